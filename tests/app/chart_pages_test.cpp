// The chart, overview and stats pages against the dataset they are printed from: the figures are
// recounted here from the CSV files, independently of the page compiler, and looked up in the
// compiled pages' text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "content/content_store.h"
#include "tests/app/chart_data.h"

namespace app {
namespace {

// One group's tally over a period. The releases, points and perKind figures cover scored releases
// only; rejected ones are counted apart and earn nothing. Archive rows add to releases and points
// but not to perKind, so the all-time tally has no full split by kind.
struct Count {
    int releases = 0, rejected = 0, points = 0;
    std::map<std::string, int> perKind;
};

struct Dataset {
    std::vector<std::string> kinds;  // in file order
    std::map<std::string, int> points;
    std::map<std::string, int> founded;
    // Keyed by group. A group whose releases were all rejected still has an entry, with 0
    // releases.
    std::map<std::string, Count> month, year, alltime;
    std::map<std::string, std::map<int, int>> pointsPerYear;
    // The charted month and year, and the number of rows in releases.csv, rejected ones included.
    int month0 = 0, year0 = 0, releaseRows = 0;
};

using chartdata::pageLines;
using chartdata::rows;

// The chart month is the month before the release date.
void chartMonth(Dataset& d) {
    std::ifstream in(QM_ASSETS_DIR "/issue_facts.txt");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("release_date: ", 0) == 0) {
            // The month sits at offset 17 and the year at 20, behind the 14-character label and
            // three more characters. A release date in January 2025 gives month 12 of 2024.
            const int m = std::stoi(line.substr(17, 2)), y = std::stoi(line.substr(20, 4));
            d.month0 = m == 1 ? 12 : m - 1;
            d.year0 = m == 1 ? y - 1 : y;
        }
}

// Built once, on the first call. The order of the steps matters: the release loop compares with
// month0 and books under year0, so chartMonth runs first, and both the release and the archive
// loop look up a kind's points, so the categories come before them.
const Dataset& dataset() {
    static const Dataset data = [] {
        Dataset d;
        chartMonth(d);
        for (const auto& f : rows("categories.csv")) {
            d.kinds.push_back(f[0]);
            d.points[f[0]] = std::stoi(f[1]);
        }
        for (const auto& f : rows("groups.csv")) d.founded[f[0]] = std::stoi(f[1]);
        for (const auto& f : rows("releases.csv")) {
            ++d.releaseRows;
            const bool ok = f[4] == "ok";
            const int month = std::stoi(f[0].substr(5, 2));
            // One row is booked into up to three tallies by the same code. The month's pointer is
            // null when the row belongs to another month, and is then skipped. The row's own year
            // is not looked at: the whole file counts as the charted year.
            for (auto* c : {&d.year, &d.alltime, month == d.month0 ? &d.month : nullptr}) {
                if (!c) continue;
                Count& g = (*c)[f[1]];
                if (!ok) {
                    ++g.rejected;
                    continue;
                }
                ++g.releases;
                ++g.perKind[f[2]];
                // A kind that categories.csv lacks throws here, so a misspelt kind cannot pass as
                // worth 0 points.
                g.points += d.points.at(f[2]);
            }
            if (ok) d.pointsPerYear[f[1]][d.year0] += d.points.at(f[2]);
        }
        for (const auto& f : rows("archive.csv")) {
            // An archive row holds year, group, kind and a number of releases. Three releases of a
            // kind worth 5 points add 3 to the releases and 15 to the points, both to the all-time
            // tally and to that year.
            const int n = std::stoi(f[3]);
            d.alltime[f[1]].releases += n;
            d.alltime[f[1]].points += n * d.points.at(f[2]);
            d.pointsPerYear[f[1]][std::stoi(f[0])] += n * d.points.at(f[2]);
        }
        return d;
    }();
    return data;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Every run of digits in s, in order.
std::vector<long> numbers(const std::string& s) {
    // Anything but a digit only separates, signs and punctuation included: "1,234 -5" gives 1, 234
    // and 5.
    std::vector<long> out;
    for (size_t i = 0; i < s.size();) {
        if (!digit(s[i])) {
            ++i;
            continue;
        }
        long n = 0;
        for (; i < s.size() && digit(s[i]); ++i) n = n * 10 + (s[i] - '0');
        out.push_back(n);
    }
    return out;
}

// Chart rows: "   12.  Group name   ..." -> the numbers after the name, rank first; by group.
std::map<std::string, std::vector<long>> chartRows(int page) {
    std::map<std::string, std::vector<long>> out;
    for (const std::string& line : pageLines(page)) {
        const size_t rank = line.find_first_not_of(' ');
        const size_t dot = line.find_first_not_of("0123456789", rank);
        // A chart row is indented, so a number in column 0 does not count as a rank. The rank must
        // be digits followed directly by a full stop; any other line is passed over.
        if (rank == 0 || rank == std::string::npos || dot == rank || dot == std::string::npos
            || line[dot] != '.')
            continue;
        const size_t name = line.find_first_not_of(' ', dot + 1);
        // Two spaces end the name, so a name may contain single ones. At least one space must
        // separate it from the full stop.
        const size_t gap = line.find("  ", name);
        if (name == dot + 1 || name == std::string::npos || gap == std::string::npos) continue;
        // Digits inside the name stay out, because the search for numbers starts at the gap: "
        // 12.  Group 7   40  95" gives 12, 40 and 95 under "Group 7".
        std::vector<long> n{std::stol(line.substr(rank, dot - rank))};
        for (long x : numbers(line.substr(gap))) n.push_back(x);
        out[line.substr(name, gap - name)] = n;
    }
    return out;
}

// Rows that begin with two spaces and a known group (or label) -> the numbers after it.
std::vector<long> rowAfter(int page, const std::string& label) {
    // The two spaces after the label keep a name from matching a longer one that begins with it.
    // Indent and label are cut off before the numbers are read, so digits in a name do not count.
    // Without such a row the result is empty, which fails a comparison with any expected figures.
    for (const std::string& line : pageLines(page))
        if (line.rfind("  " + label + "  ", 0) == 0) return numbers(line.substr(label.size() + 2));
    return {};
}

// Groups without a scored release are left out. More points come first, then more releases; groups
// equal in both keep the map's order, which is by name, because the sort is stable.
std::vector<std::string> ranked(const std::map<std::string, Count>& counts) {
    std::vector<std::string> order;
    for (const auto& [g, c] : counts)
        if (c.releases > 0) order.push_back(g);
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        const Count &x = counts.at(a), &y = counts.at(b);
        return x.points != y.points ? x.points > y.points : x.releases > y.releases;
    });
    return order;
}

// releasesAt and pointsAt are indexes into a row's numbers, where 0 is the rank. pointsAt must be
// the larger of the two, as the length check covers only that one.
void expectChart(int page, const std::map<std::string, Count>& counts, int releasesAt,
                 int pointsAt) {
    const auto chart = chartRows(page);
    const std::vector<std::string> order = ranked(counts);
    // Equal sizes, together with finding each expected group below, mean that the page lists no
    // group beyond the expected ones.
    ASSERT_EQ(chart.size(), order.size()) << "page " << page;
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(page) + ", " + order[i]);
        ASSERT_TRUE(chart.count(order[i]));
        const std::vector<long>& n = chart.at(order[i]);
        ASSERT_GT(n.size(), static_cast<size_t>(pointsAt));
        // Ranks run on without sharing: two groups level on points and releases still take, say, 3
        // and 4, in order of name.
        EXPECT_EQ(n[0], static_cast<long>(i + 1));
        EXPECT_EQ(n[releasesAt], counts.at(order[i]).releases);
        EXPECT_EQ(n[pointsAt], counts.at(order[i]).points);
    }
}

TEST(ChartPages, MonthlyChartRanksTheMonthsPoints) {
    expectChart(1, dataset().month, 1, 2);
}

TEST(ChartPages, YearlyChartRanksTheYearsPoints) {
    expectChart(5, dataset().year, 1, 2);
}

// The last column names the best month; a tie of two names both and a wider tie says how many
// months tied, so that no month is picked where the data does not pick one.
TEST(ChartPages, YearlyChartSaysWhenTheBestMonthIsTied) {
    const Dataset& d = dataset();
    const std::string MONTHS[] = {"January", "February", "March",     "April",   "May",
                                  "June",    "July",     "August",    "September", "October",
                                  "November", "December"};
    // Indexed by the number of tied months. The first three stay empty because one and two months
    // are worded by name.
    const std::string COUNTS[] = {"", "", "", "three", "four", "five", "six", "seven", "eight",
                                  "nine", "ten", "eleven"};
    std::map<std::string, std::vector<int>> best;  // the months of each group's highest score
    std::map<std::string, int> top;
    for (int m = 1; m <= d.month0; ++m)
        for (const auto& [group, p] : chartdata::pointsIn(m, m)) {
            // A higher score starts the list afresh, and the next line then adds the month that
            // set it. Scores of 10, 14 and 14 for January to March leave February and March, so
            // the row must end in "February and March".
            if (p > top[group]) best[group].clear(), top[group] = p;
            if (p == top[group]) best[group].push_back(m);
        }
    int ties = 0;
    for (const std::string& line : pageLines(5)) {
        const size_t dot = line.find(". "), name = line.find_first_not_of(' ', dot + 1);
        if (dot == std::string::npos || name == std::string::npos) continue;
        // Lines that happen to contain a full stop and a space but name no group with a score are
        // skipped here.
        const auto group = best.find(line.substr(name, line.find("  ", name) - name));
        if (group == best.end()) continue;
        const std::vector<int>& months = group->second;
        ties += months.size() > 1 ? 1 : 0;
        const std::string expected =
            months.size() == 1   ? MONTHS[months[0] - 1]
            : months.size() == 2 ? MONTHS[months[0] - 1] + " and " + MONTHS[months[1] - 1]
                                 : "tied in " + COUNTS[months.size()] + " months";
        // The month column is the last on the line, so the text is taken from the end, trailing
        // spaces left out, at the length of the expected wording.
        const std::string shown = line.substr(line.find_last_not_of(' ') + 1 - expected.size());
        EXPECT_EQ(shown, expected) << group->first;
        // What remains in best after the loop are the groups without a row. The erase comes last
        // because months and group refer into the erased entry.
        best.erase(group);
    }
    EXPECT_TRUE(best.empty()) << best.size() << " groups have no row on the yearly chart";
    EXPECT_GT(ties, 0) << "the data holds no tie, so the case goes unchecked";
}

TEST(ChartPages, AlltimeChartAddsTheArchive) {
    expectChart(8, dataset().alltime, 2, 3);
    // This chart has the founding year between the rank and the releases, which is why its
    // releases and points stand at 2 and 3 rather than 1 and 2.
    for (const auto& [group, n] : chartRows(8)) EXPECT_EQ(n[1], dataset().founded.at(group));
}

// Expects a row to hold one number per kind, in the order of categories.csv, then releases,
// rejected and points. The group rows are summed along the way and compared with the page's total
// row.
void expectOverview(int page, const std::map<std::string, Count>& counts) {
    const Dataset& d = dataset();
    Count sum;
    for (const auto& [group, c] : counts) {
        SCOPED_TRACE("page " + std::to_string(page) + ", " + group);
        std::vector<long> expected;
        // A kind the group did not release must be printed as 0, or the later figures would shift
        // to the left.
        for (const std::string& k : d.kinds) expected.push_back(c.perKind.count(k) ? c.perKind.at(k) : 0);
        expected.insert(expected.end(), {c.releases, c.rejected, c.points});
        EXPECT_EQ(rowAfter(page, group), expected);
        sum.releases += c.releases;
        sum.rejected += c.rejected;
        sum.points += c.points;
    }
    const std::vector<long> total = rowAfter(page, "The whole scene");
    ASSERT_EQ(total.size(), d.kinds.size() + 3);
    // The sums follow the kind columns: with 7 kinds they stand at 7, 8 and 9.
    EXPECT_EQ(total[d.kinds.size()], sum.releases);
    EXPECT_EQ(total[d.kinds.size() + 1], sum.rejected);
    EXPECT_EQ(total[d.kinds.size() + 2], sum.points);
}

TEST(ChartPages, OverviewsCountEachKind) {
    expectOverview(2, dataset().month);
    expectOverview(6, dataset().year);
}

TEST(ChartPages, MonthBarsCountTheYearsScoredReleases) {
    const Dataset& d = dataset();
    constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",
                                      "June",    "July",     "August",    "September", "October",
                                      "November", "December"};
    std::map<int, long> perMonth;
    for (const auto& f : rows("releases.csv"))
        if (f[4] == "ok") ++perMonth[std::stoi(f[0].substr(5, 2))];
    long sum = 0;
    for (int m = 1; m <= d.month0; ++m) {
        // The row must hold exactly one number. A month without scored releases still needs its
        // row, with 0, since the map lookup creates a zero for it.
        EXPECT_EQ(rowAfter(6, MONTHS[m - 1]), std::vector<long>{perMonth[m]}) << MONTHS[m - 1];
        sum += perMonth[m];
    }
    // The bars must add up to the releases column of the same page's total row, the first column
    // after the kinds.
    EXPECT_EQ(rowAfter(6, "The whole scene")[d.kinds.size()], sum);
}

TEST(ChartPages, ReleaseStatsListEveryReleaseAndTotalEachGroup) {
    const Dataset& d = dataset();
    // "  dd Mon  KIND ..." with the day right-aligned in two columns.
    auto isRelease = [](const std::string& l) {
        // The kind starts at column 10, after two spaces, the day in columns 2 and 3, a space, the
        // month's three letters and two more spaces. The casts are needed because page text holds
        // bytes above $7F, which may be negative as char and are then no valid argument for
        // isupper and islower.
        return l.size() > 10 && l.compare(0, 2, "  ") == 0 && (l[2] == ' ' || digit(l[2]))
               && digit(l[3]) && l[4] == ' ' && std::isupper(static_cast<unsigned char>(l[5]))
               && std::islower(static_cast<unsigned char>(l[6]))
               && std::islower(static_cast<unsigned char>(l[7])) && l.compare(8, 2, "  ") == 0;
    };
    const std::vector<std::string> lines = pageLines(4);
    // Rejected releases are listed too, so the count is of all rows of the file.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isRelease), d.releaseRows);
    for (const auto& [group, founded] : d.founded) {
        // A group with no release in the charted year still gets a total line, made of zeros. The
        // whole line must match, not just a part of it.
        const Count c = d.year.count(group) ? d.year.at(group) : Count{};
        const std::string total = "  Total for " + group + ": " + std::to_string(c.releases)
                                  + " releases, " + std::to_string(c.rejected) + " rejected, "
                                  + std::to_string(c.points) + " points";
        EXPECT_NE(std::find(lines.begin(), lines.end(), total), lines.end()) << total;
    }
}

// Page 4 as the reader moves through it: the window shows 30 whole lines, from row 2 of the 33
// on, and Page Down moves 30 lines.
constexpr int SCREEN = 30, WHOLE_FROM = 2, WHOLE_TO = 31, WHOLE_LINES = 30;
const std::string HEADER_MARK = "\xDE\xDB\xDD ";  // the ▐█▌ that opens a group's header

// The group a header line names ("▐█▌ Name" up to two spaces or the end), or "".
std::string headerName(const std::string& line) {
    if (line.rfind(HEADER_MARK, 0) != 0) return "";
    const size_t from = HEADER_MARK.size(), gap = line.find("  ", from);
    return line.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
}

// The index at the top of page 4: "Name ····· 12" entries, two to a line, before the first group.
std::map<std::string, int> releaseStatsIndex(const std::vector<std::string>& lines) {
    std::map<std::string, int> index;
    for (const std::string& line : lines) {
        // Only a header that names a known group ends the index, so a header with another title
        // above it does not cut it short.
        if (!headerName(line).empty() && dataset().founded.count(headerName(line))) break;
        size_t from = 0;
        // Each turn reads one entry around its row of leader dots (byte $FA) and goes on after its
        // number, so "Abc ··· 3   Xy ··· 12" gives Abc 3 and Xy 12. Dots without a name before
        // them or a number after them end the line.
        for (size_t dots; (dots = line.find("\xFA", from)) != std::string::npos;) {
            const size_t name = line.find_first_not_of(' ', from);
            const size_t number = line.find_first_not_of("\xFA ", dots);
            const size_t end = line.find_first_not_of("0123456789", number);
            if (name >= dots || number == std::string::npos || end == number) break;
            index[line.substr(name, line.find_last_not_of(' ', dots - 1) + 1 - name)] =
                std::stoi(line.substr(number, end - number));
            from = end;
        }
    }
    return index;
}

TEST(ChartPages, ReleaseStatsIndexGivesTheScreenOfEachGroup) {
    const std::vector<std::string> lines = pageLines(4);
    const int maxTop = static_cast<int>(lines.size()) - SCREEN;
    const std::map<std::string, int> index = releaseStatsIndex(lines);
    ASSERT_EQ(index.size(), dataset().founded.size()) << "every group, each once";
    for (const auto& entry : index) {
        // Named, not bound: the lambda below captures it, which not every compiler allows of a
        // structured binding.
        const std::string& group = entry.first;
        const int screen = entry.second;
        SCOPED_TRACE(group + " on screen " + std::to_string(screen));
        ASSERT_TRUE(dataset().founded.count(group));
        const auto header = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return headerName(l) == group;
        });
        ASSERT_NE(header, lines.end());
        // Page Down screen - 1 times from the top; the last presses stop at the end of the page.
        const int top = std::min(SCREEN * (screen - 1), maxTop);
        const int row = static_cast<int>(header - lines.begin()) - top;
        EXPECT_GE(row, WHOLE_FROM);
        EXPECT_LE(row, WHOLE_TO);
    }
}

// However far the page is scrolled, the whole lines on screen name the group they belong to.
TEST(ChartPages, ReleaseStatsNameTheGroupOnEveryScreen) {
    const std::vector<std::string> lines = pageLines(4);
    const int n = static_cast<int>(lines.size());
    // A group's lines run from its header to its total; other lines belong to no group.
    std::vector<std::string> owner(n);
    std::vector<bool> names(n);  // the line names its owner
    std::string open;
    int groups = 0;
    for (int i = 0; i < n; ++i) {
        const std::string header = headerName(lines[i]);
        if (dataset().founded.count(header)) {
            // A header repeated inside its own group's lines does not count as another group. One
            // that comes after the group's total does, and the count below would then be too high.
            groups += open != header;
            open = header;
        }
        // The owner is noted before the total line closes the group, so that line still belongs to
        // it and can name it.
        owner[i] = open;
        names[i] = !open.empty()
                   && (header == open || lines[i].rfind("  Total for " + open + ":", 0) == 0);
        if (lines[i].rfind("  Total for ", 0) == 0) open.clear();
    }
    EXPECT_EQ(groups, static_cast<int>(dataset().founded.size()));
    // Tries each scroll position that fills the window, not only those Page Down reaches.
    for (int first = 0; first + WHOLE_LINES <= n; ++first) {
        int i = first;
        while (i < first + WHOLE_LINES && lines[i].find_first_not_of(' ') == std::string::npos) ++i;
        // Only the group of the first line with text needs checking: one that starts further down
        // brings its header into the window with it. A window that is blank, or starts with text
        // outside any group, has nothing to check.
        if (i == first + WHOLE_LINES || owner[i].empty()) continue;
        bool named = false;
        // A header or a total will do, as long as it belongs to the same group.
        for (int k = first; k < first + WHOLE_LINES; ++k)
            named = named || (names[k] && owner[k] == owner[i]);
        EXPECT_TRUE(named) << "lines " << first << " to " << first + WHOLE_LINES - 1 << " show "
                           << owner[i] << " without its name";
    }
}

TEST(ChartPages, AlltimeOverviewSplitsPointsByYear) {
    const Dataset& d = dataset();
    int first = d.year0;
    // The earliest year in which any group has an entry. The inner map is sorted by year, so its
    // first key is that group's earliest.
    for (const auto& [group, years] : d.pointsPerYear) first = std::min(first, years.begin()->first);
    for (const auto& [group, founded] : d.founded) {
        SCOPED_TRACE(group);
        std::vector<long> expected;
        // A row starts at the group's founding year or the first year of the data, whichever is
        // later. With data from 1988, a group founded in 1990 and charts for 1992, it holds three
        // years and the total. Years without points count as 0.
        for (int y = std::max(first, founded); y <= d.year0; ++y) {
            const auto& years = d.pointsPerYear.at(group);
            expected.push_back(years.count(y) ? years.at(y) : 0);
        }
        expected.push_back(d.alltime.at(group).points);
        EXPECT_EQ(rowAfter(9, group), expected);
    }
}

TEST(ChartPages, GroupPagesNameTheChartLeaders) {
    const Dataset& d = dataset();
    // Needs at least one scored release in the charted month, as front() requires a non-empty
    // ranking.
    const std::string monthTop = ranked(d.month).front(), yearTop = ranked(d.year).front();
    auto mentions = [](int page, const std::string& what) {
        for (const std::string& l : pageLines(page))
            if (l.find(what) != std::string::npos) return true;
        return false;
    };
    // The search goes line by line, so name, points and releases must stand together on one line
    // of the page.
    EXPECT_TRUE(mentions(3, monthTop + ", with " + std::to_string(d.month.at(monthTop).points)
                                + " points from " + std::to_string(d.month.at(monthTop).releases)));
    EXPECT_TRUE(mentions(7, yearTop + ", " + std::to_string(d.year.at(yearTop).points)
                                + " points from " + std::to_string(d.year.at(yearTop).releases)));
}

}  // namespace
}  // namespace app
