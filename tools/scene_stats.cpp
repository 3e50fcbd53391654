// The chart desk's dataset and everything the chart pages print from it. Every figure on the chart,
// overview and stats pages is computed here from the same rows, so the pages cannot disagree.
#include "tools/scene_stats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <sstream>

#include "reader/scrolling.h"

namespace pagec {
namespace {

// Zero-based, so a calendar month m of 1..12 is MONTHS[m - 1]; only the month count in
// addTimelineVariables is already zero-based and indexes it directly.
constexpr const char* MONTHS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November",
                                    "December"};
// Blocks in the longest bar of a table; bar() scales the others against it.
constexpr int BAR_WIDTH = 40;

// ----------------------------------------------------------------------------------------------
// CSV reading

std::vector<std::string> splitCsv(const std::string& line) {
    // A plain split at commas, with no quoting: a title that contains a comma yields an extra
    // field, and the row then fails its parser's field count.
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline reports nothing after a final comma, so "a,b," would come out as two fields. The
    // empty third one is added here, so that the field counts the parsers test are right.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Data rows of a CSV text: comments, blank lines and the header line skipped; row numbers kept.
std::vector<std::pair<int, std::vector<std::string>>> csvRows(const std::string& text) {
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    std::stringstream in(text);
    std::string line;
    // The first line that is neither blank nor a comment is dropped as the header without looking
    // at its content, so a text without a header would lose its first data row.
    bool header = true;
    // n counts the skipped lines too, so that the number in an error message is the line's real
    // place in the text.
    for (int n = 1; std::getline(in, line); ++n) {
        // With CRLF line ends getline leaves the '\r' on the line. It has to go before the blank
        // test, or an empty line would count as data, and a status would read "ok\r" and be
        // refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        rows.push_back({n, splitCsv(line)});
    }
    return rows;
}

// Digits only: signs, spaces and empty strings are refused. The limit of six characters keeps
// std::stoi far from overflowing an int. On failure v keeps its old value.
bool toInt(const std::string& s, int& v) {
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
    v = std::stoi(s);
    return true;
}

// The index returned here is a group's identity everywhere else: releases, archive rows and
// tallies refer to groups by it. If a name stands twice, the first entry is found. The parsers
// turn -1 into a row error.
int findGroup(const SceneData& scene, const std::string& name) {
    for (size_t i = 0; i < scene.groups.size(); ++i)
        if (scene.groups[i].name == name) return static_cast<int>(i);
    return -1;
}

// Also used later to look up fixed codes such as "ISO". If the data has no such category the
// result is -1, which no parsed release carries, so the comparisons simply match nothing.
int findCategory(const SceneData& scene, const std::string& code) {
    for (size_t i = 0; i < scene.categories.size(); ++i)
        if (scene.categories[i].code == code) return static_cast<int>(i);
    return -1;
}

// Expects YYYY-MM-DD. The length is tested first, so the fixed positions exist before they are
// read. On failure r may already be partly filled, which is why both callers give up on it.
bool parseDate(const std::string& s, Release& r) {
    return s.size() == 10 && s[4] == '-' && s[7] == '-' && toInt(s.substr(0, 4), r.year)
           && toInt(s.substr(5, 2), r.month) && toInt(s.substr(8, 2), r.day) && r.month >= 1
           && r.month <= 12 && r.day >= 1 && r.day <= 31;
}

bool rowError(std::string& error, const char* file, int line, const std::string& why) {
    error = std::string(file) + " line " + std::to_string(line) + ": " + why;
    return false;
}

// Fills the two lists that findGroup and findCategory search, so it has to run before the releases
// and the archive are parsed. Entries keep their order in the file; the position is the index
// stored in the other rows, so neither list may be reordered afterwards.
bool parseCategoriesAndGroups(const std::string& categoriesCsv, const std::string& groupsCsv,
                              SceneData& scene, std::string& error) {
    for (const auto& [n, f] : csvRows(categoriesCsv)) {
        Category c;
        if (f.size() != 3 || !toInt(f[1], c.points))
            return rowError(error, "categories", n, "expected category,points,name");
        c.code = f[0];
        c.name = f[2];
        scene.categories.push_back(c);
    }
    for (const auto& [n, f] : csvRows(groupsCsv)) {
        Group g;
        if (f.size() != 2 || !toInt(f[1], g.founded))
            return rowError(error, "groups", n, "expected group,founded");
        g.name = f[0];
        scene.groups.push_back(g);
    }
    return true;
}

// Keeps the rows in file order, which later code relies on: the "first" rejected release or demo
// of the month is the first such row, not one found by sorting. The scene's chart year and month
// must be set before this is called.
bool parseReleases(const std::string& releasesCsv, SceneData& scene, std::string& error) {
    for (const auto& [n, f] : csvRows(releasesCsv)) {
        Release r;
        if (f.size() != 5) return rowError(error, "releases", n, "expected 5 fields");
        if (!parseDate(f[0], r)) return rowError(error, "releases", n, "bad date " + f[0]);
        // Both indices are checked before the row is stored, so the tallies can use them as
        // subscripts without testing them again.
        r.group = findGroup(scene, f[1]);
        r.category = findCategory(scene, f[2]);
        if (r.group < 0) return rowError(error, "releases", n, "unknown group " + f[1]);
        if (r.category < 0) return rowError(error, "releases", n, "unknown category " + f[2]);
        if (f[4] != "ok" && f[4] != "rejected")
            return rowError(error, "releases", n, "status is ok or rejected");
        // Since no release lies outside the chart year or after the chart month, a loop over
        // months 1..chartMonth meets every release, and the months add up to the year.
        if (r.year != scene.chartYear || r.month > scene.chartMonth)
            return rowError(error, "releases", n, "outside the charted year");
        r.title = f[3];
        r.scored = f[4] == "ok";
        scene.releases.push_back(r);
    }
    return true;
}

// Archive rows are yearly totals per group and category, not single releases.
bool parseArchive(const std::string& archiveCsv, SceneData& scene, std::string& error) {
    for (const auto& [n, f] : csvRows(archiveCsv)) {
        ArchiveTotal a;
        if (f.size() != 4 || !toInt(f[0], a.year) || !toInt(f[3], a.count))
            return rowError(error, "archive", n, "expected year,group,category,count");
        a.group = findGroup(scene, f[1]);
        a.category = findCategory(scene, f[2]);
        // The chart year itself is refused here, as its figures come from the releases.
        // tallyAlltime adds the two sources together and would otherwise count that year twice.
        if (a.group < 0 || a.category < 0 || a.year >= scene.chartYear)
            return rowError(error, "archive", n, "unknown group or category, or an open year");
        scene.archive.push_back(a);
    }
    return true;
}

// ----------------------------------------------------------------------------------------------
// Tallies

struct Tally {
    int releases = 0;  // scored releases
    // Rejected releases are counted here and nowhere else in the tally: they bring no points and
    // no category count.
    int rejected = 0;
    int points = 0;
    // Indexed by category. The eight slots are the reason parseScene refuses more than eight
    // categories; the two limits must change together.
    std::array<int, 8> perCategory{};
};

using Tallies = std::vector<Tally>;

// The result has one Tally per group, in the order of s.groups, including groups with nothing to
// count, so a group index is valid in any tally. take decides which releases are looked at;
// whether they score is settled here.
Tallies tallyReleases(const SceneData& s, const std::function<bool(const Release&)>& take) {
    Tallies t(s.groups.size());
    for (const Release& r : s.releases) {
        if (!take(r)) continue;
        Tally& g = t[r.group];
        if (!r.scored) {
            ++g.rejected;
            continue;
        }
        ++g.releases;
        ++g.perCategory[r.category];
        g.points += s.categories[r.category].points;
    }
    return t;
}

// A month without releases gives a tally of zeros for each group, not an empty vector. That also
// holds for month 0, which the month chart asks for in January.
Tallies tallyMonth(const SceneData& s, int month) {
    return tallyReleases(s, [month](const Release& r) { return r.month == month; });
}

// Needs no test of the year, because parseReleases admits the chart year alone.
Tallies tallyYear(const SceneData& s) {
    return tallyReleases(s, [](const Release&) { return true; });
}

// Several rows for the same group and category add up. The archive knows no rejections, so
// rejected stays 0, and points follow from the counts and the current category values: 3 releases
// of a 5-point category give 15.
Tallies tallyArchiveYear(const SceneData& s, int year) {
    Tallies t(s.groups.size());
    for (const ArchiveTotal& a : s.archive) {
        if (a.year != year) continue;
        t[a.group].releases += a.count;
        t[a.group].perCategory[a.category] += a.count;
        t[a.group].points += a.count * s.categories[a.category].points;
    }
    return t;
}

// Starts from the chart year and adds the archive's releases and points on top. perCategory and
// rejected are not extended by the loop, so in this tally they still cover the chart year alone.
Tallies tallyAlltime(const SceneData& s) {
    Tallies t = tallyYear(s);
    for (const ArchiveTotal& a : s.archive) {
        t[a.group].releases += a.count;
        t[a.group].points += a.count * s.categories[a.category].points;
    }
    return t;
}

// Groups that scored, by points, then scored releases, then name.
std::vector<int> ranking(const SceneData& s, const Tallies& t) {
    // Holds group indices, best first. A group whose releases were all rejected is left out, so
    // the length of the result is the number of groups that scored.
    std::vector<int> order;
    for (size_t g = 0; g < t.size(); ++g)
        if (t[g].releases > 0) order.push_back(static_cast<int>(g));
    // The name as last key gives groups with equal points and releases a fixed order; std::sort
    // alone does not promise one for equal elements, and the pages could then differ between
    // builds.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (t[a].points != t[b].points) return t[a].points > t[b].points;
        if (t[a].releases != t[b].releases) return t[a].releases > t[b].releases;
        return s.groups[a].name < s.groups[b].name;
    });
    return order;
}

// Ranks count from 1, which leaves 0 free to mean that the group is not in the order. movement()
// shows that as "new", and addGroupVariables leaves out the rank.
int rankOf(const std::vector<int>& order, int group) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == group) return static_cast<int>(i) + 1;
    return 0;
}

// ----------------------------------------------------------------------------------------------
// Figures for the articles: what their prose says about the data, computed from it

int dayOfYear(const Release& r) {
    // Days before each month in a common year; slot 0 is padding so that r.month is the index. 5
    // March of a leap year gives 59 + 1 + 5 = 65.
    constexpr int BEFORE[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (r.year % 4 == 0 && r.year % 100 != 0) || r.year % 400 == 0;
    return BEFORE[r.month] + (leap && r.month > 2 ? 1 : 0) + r.day;
}

// True when name stands in title as whole words.
bool mentions(const std::string& title, const std::string& name) {
    // Letters and digits belong to a word, all else ends one. So "Run" is not found in "Runner",
    // while "Harbour Run" is found in "Harbour Run 2", as a space follows it.
    const auto word = [&](size_t i) {
        return std::isalnum(static_cast<unsigned char>(title[i])) != 0;
    };
    // Goes on from at + 1 after an occurrence inside a longer word, because a whole one may still
    // follow later in the title.
    for (size_t at = title.find(name); at != std::string::npos; at = title.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !word(at - 1)) && (end == title.size() || !word(end))) return true;
    }
    return false;
}

// The game a manual names: the longest title among the scored games out before it that the
// manual's title mentions; -1 if it names none.
int namedGame(const SceneData& s, const Release& manual) {
    // Games of any group are candidates, not just those of the manual's own group; callers that
    // care compare further. The whole release list is scanned on each call.
    const int iso = findCategory(s, "ISO");
    int best = -1;
    for (size_t i = 0; i < s.releases.size(); ++i) {
        const Release& g = s.releases[i];
        // A game released on the same day as the manual does not count as being out before it.
        if (g.category != iso || !g.scored || dayOfYear(g) >= dayOfYear(manual)
            || !mentions(manual.title, g.title))
            continue;
        // A manual for "Harbour Run 2" also mentions "Harbour Run"; the 13 characters of the first
        // beat the 11 of the second, so the sequel is chosen. With equal lengths the earlier row
        // stays.
        if (best < 0 || g.title.size() > s.releases[best].title.size()) best = static_cast<int>(i);
    }
    return best;
}

// Zero becomes "no" so that it reads well before a noun. Words go up to twenty; larger and
// negative numbers are written in digits.
std::string numberWords(int n) {
    constexpr const char* WORDS[] = {"no",      "one",     "two",       "three",    "four",
                                     "five",    "six",     "seven",     "eight",    "nine",
                                     "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                     "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                     "twenty"};
    return n >= 0 && n <= 20 ? WORDS[n] : std::to_string(n);
}

// Whole weeks are named as such up to four: 14 gives "two weeks", 10 gives "ten days" and 35,
// being over 28, gives "35 days". The caller passes gaps of at least one day.
std::string daysWords(int n) {
    if (n == 1) return "a day";
    if (n == 7) return "a week";
    if (n % 7 == 0 && n <= 28) return numberWords(n / 7) + " weeks";
    return numberWords(n) + " days";
}

// Three items come out as "a, b and c", two as "a and b", one stands alone and an empty list gives
// an empty string.
std::string listWords(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i)
        s += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return s;
}

// A group's months of the year with less than half its average monthly points.
std::vector<std::string> quietMonths(const SceneData& s, int group) {
    // Slot 0 is unused, so that the month is the index.
    std::vector<int> points(s.chartMonth + 1);
    int total = 0;
    // The inner assignment stores the month's points while the outer one adds them to the total.
    for (int m = 1; m <= s.chartMonth; ++m) total += points[m] = tallyMonth(s, m)[group].points;
    std::vector<std::string> quiet;
    // The test is points < average / 2 with both sides multiplied out, which avoids rounding. With
    // 600 points in 6 months the average is 100: 49 is quiet, as 2 * 49 * 6 = 588 < 600, but 50
    // gives exactly 600 and is not.
    for (int m = 1; m <= s.chartMonth; ++m)
        if (2 * points[m] * s.chartMonth < total) quiet.push_back(MONTHS[m - 1]);
    return quiet;
}

// The month's winners: their games of the month, how many of them their own manual followed
// within a week, the title of their first demo of the month and of their first rejected release.
void addWinnerVariables(const SceneData& s, int group, Variables& vars) {
    // A code missing from the data gives -1 here and the counts below stay 0.
    const int iso = findCategory(s, "ISO"), dox = findCategory(s, "DOX"),
              demo = findCategory(s, "DEMO");
    int images = 0, followed = 0;
    for (const Release& g : s.releases) {
        // Rejected games are passed over, so month_top_images counts only those that scored.
        if (g.group != group || g.month != s.chartMonth || g.category != iso || !g.scored) continue;
        ++images;
        for (const Release& d : s.releases) {
            // All releases are of one year, so the difference of the two days of the year is the
            // number of days between them; it is negative for a manual that came first.
            const int after = dayOfYear(d) - dayOfYear(g);
            // The manual must come one to seven days after the game, and the game it names must be
            // this very row, hence the comparison of addresses instead of titles. The cheap tests
            // stand first because namedGame scans all releases.
            if (d.group == group && d.category == dox && d.scored && after > 0 && after <= 7
                && namedGame(s, d) >= 0 && &s.releases[namedGame(s, d)] == &g) {
                ++followed;
                // One manual is enough: without the break a game with two manuals would be counted
                // twice, and followed could exceed images.
                break;
            }
        }
    }
    for (const Release& r : s.releases)
        if (r.group == group && r.month == s.chartMonth && !r.scored) {
            // Set only if there is such a release; otherwise the key is not touched. The same goes
            // for month_top_demo below.
            vars["month_top_rejected"] = r.title;
            break;
        }
    vars["month_top_images"] = std::to_string(images);
    vars["month_top_followed"] = std::to_string(followed);
    for (const Release& r : s.releases)
        if (r.group == group && r.month == s.chartMonth && r.category == demo && r.scored) {
            vars["month_top_demo"] = r.title;
            break;
        }
}

// Per group, as "Name.key": the founding year, the month of the first release of the year, the
// days to the second, the place on the year's chart, and the first scored manual that names a
// game, with that game.
void addGroupVariables(const SceneData& s, const std::vector<int>& yearOrder, Variables& vars) {
    // The keys of a group depend on its data: only "founded" is written for each group, the others
    // just when there is something to say.
    const int dox = findCategory(s, "DOX");
    for (size_t g = 0; g < s.groups.size(); ++g) {
        const std::string prefix = s.groups[g].name + ".";
        vars[prefix + "founded"] = std::to_string(s.groups[g].founded);
        // Pointers into s.releases, which stays unchanged here. Rejected releases are included, so
        // they too count for the first month and the gap to the second release.
        std::vector<const Release*> own;
        for (const Release& r : s.releases)
            if (r.group == static_cast<int>(g)) own.push_back(&r);
        // A stable sort keeps releases of the same day in file order, so that which one is first
        // does not vary.
        std::stable_sort(own.begin(), own.end(), [](const Release* a, const Release* b) {
            return dayOfYear(*a) < dayOfYear(*b);
        });
        if (!own.empty()) vars[prefix + "first_month"] = MONTHS[own[0]->month - 1];
        // Two releases on the first day have no gap to speak of, so the key is left out instead of
        // giving a gap of zero days.
        if (own.size() > 1 && dayOfYear(*own[1]) > dayOfYear(*own[0]))
            vars[prefix + "second_gap"] = daysWords(dayOfYear(*own[1]) - dayOfYear(*own[0]));
        if (const int rank = rankOf(yearOrder, static_cast<int>(g)); rank > 0)
            vars[prefix + "year_rank"] = std::to_string(rank);
        // own is sorted by date, so the first match is the group's earliest such manual. The game
        // it names may be another group's.
        for (const Release* r : own)
            if (r->category == dox && r->scored && namedGame(s, *r) >= 0) {
                vars[prefix + "manual_game"] = s.releases[namedGame(s, *r)].title;
                vars[prefix + "manual_title"] = r->title;
                break;
            }
    }
}

// When the magazine began: a monthly, one issue back per month from this one.
void addTimelineVariables(const SceneData& s, Variables& vars) {
    // first starts at the chart year and moves back to the oldest archive year. With an empty
    // archive it stays there and the count is 0.
    int firstYearReleases = 0, first = s.chartYear;
    for (const ArchiveTotal& a : s.archive) first = std::min(first, a.year);
    for (const ArchiveTotal& a : s.archive)
        if (a.year == first) firstYearReleases += a.count;
    vars["first_year_releases"] = std::to_string(firstYearReleases);
    // Adding 6, half of 12, rounds to the nearest whole number: 100 releases give 106 / 12 = 8 and
    // 102 give 108 / 12 = 9.
    vars["first_year_per_month"] = std::to_string((firstYearReleases + 6) / 12);
    const auto issue = vars.find("issue_number");
    int number = 0;
    // The issue number has to be among the variables before this runs. If it is missing, not a
    // plain number or below 1, first_issue_month is not set.
    if (issue == vars.end() || !toInt(issue->second, number) || number < 1) return;
    // The issue appears in the month after the chart month, and a one-based chart month is just
    // the zero-based number of the next one. Charts for June 2001 give 2001 * 12 + 6, which is
    // July; December gives 12, which carries over into January of the next year.
    const int released = s.chartYear * 12 + s.chartMonth;  // months from year 0, zero-based
    // Issue 1 is the current month itself when number is 1. With issue 10 in July 2001, nine
    // months back gives 2000 * 12 + 9, so October 2000.
    const int firstIssue = released - (number - 1);
    vars["first_issue_month"] =
        std::string(MONTHS[firstIssue % 12]) + " " + std::to_string(firstIssue / 12);
}

void addStoryVariables(const SceneData& s, Variables& vars) {
    const Tallies year = tallyYear(s), month = tallyMonth(s, s.chartMonth);
    const std::vector<int> yearOrder = ranking(s, year), monthOrder = ranking(s, month);
    // The gap needs a runner-up, so with fewer than two scoring groups none of these variables is
    // set.
    if (yearOrder.size() >= 2) {
        // Not negative, since ranking() puts the group with more points first.
        vars["year_gap"] = std::to_string(year[yearOrder[0]].points - year[yearOrder[1]].points);
        vars["year_second_month_points"] = std::to_string(month[yearOrder[1]].points);
        // These are the quiet months of the year's leader; the remaining months up to the chart
        // month count as busy below.
        const std::vector<std::string> quiet = quietMonths(s, yearOrder[0]);
        vars["year_top_quiet_months"] = listWords(quiet);
        vars["year_top_busy_months"] =
            std::to_string(s.chartMonth - static_cast<int>(quiet.size()));
    }
    // In a month in which no group scored there is no winner, and the winner's variables are left
    // out.
    if (!monthOrder.empty()) {
        addWinnerVariables(s, monthOrder[0], vars);
        std::vector<std::string> won;
        // Stops before the chart month, as that win is the one being reported. In January the loop
        // does not run and the list is empty.
        for (int m = 1; m < s.chartMonth; ++m) {
            const std::vector<int> order = ranking(s, tallyMonth(s, m));
            // A month without any scoring group has no front element, so this is tested first.
            if (!order.empty() && order.front() == monthOrder[0]) won.push_back(MONTHS[m - 1]);
        }
        vars["month_top_earlier_wins"] = listWords(won);
    }
    // Indexed by month, with slot 0 unused.
    std::array<int, 13> perMonth{};
    for (const Release& r : s.releases)
        if (r.scored) ++perMonth[r.month];
    // max_element returns the first of equal maxima, so in a tie the earlier month is named.
    const auto busiest = std::max_element(perMonth.begin(), perMonth.end());
    vars["year_busiest_month"] = MONTHS[busiest - perMonth.begin() - 1];
    vars["year_busiest_releases"] = std::to_string(*busiest);
    // Counts all rows, rejected ones included, unlike the figures above that count scored
    // releases.
    vars["year_logged"] = std::to_string(s.releases.size());
    vars["chart_months"] = std::to_string(s.chartMonth);
    addGroupVariables(s, yearOrder, vars);
    addTimelineVariables(s, vars);
}

// ----------------------------------------------------------------------------------------------
// Markup helpers

std::string rj(long value, int width) {
    // A value wider than the field is printed in full and not cut; it then pushes what follows to
    // the right.
    std::string s = std::to_string(value);
    return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, ' ') + s;
}

std::string at(int column) { return "{>" + std::to_string(column) + "}"; }

// month must be 1..12.
std::string monthName(int month) { return MONTHS[month - 1]; }

// Bright colours for the podium, plain ones below it.
std::string rankColour(int rank) {
    return rank == 1 ? "{c13 f2}" : rank == 2 ? "{c1 f2}" : rank == 3 ? "{c22 f2}" : "{c2 f1}";
}

std::string categoryColour(int category) {
    constexpr const char* COLOURS[] = {"{c22}", "{c16}", "{c7}", "{c19}", "{c25}", "{c28}",
                                       "{c23}", "{c4}"};
    return COLOURS[category % 8];
}

// A count of nothing in quiet grey, so that the counts that matter stand out.
std::string count(int n, const std::string& colour, int width) {
    return (n == 0 ? std::string("{c3}") : colour) + rj(n, width);
}

std::string bar(int value, int maximum, const std::string& colour) {
    // Rounds up, so that a value above zero shows at least one block: 1 of 200 gives (40 + 199) /
    // 200 = 1, while the maximum gives exactly 40. The test of maximum avoids a division by zero
    // when there is nothing to show.
    const int n = maximum > 0 ? (value * BAR_WIDTH + maximum - 1) / maximum : 0;
    return n > 0 ? colour + "{*" + std::to_string(n) + " █}" : "";
}

// Both arguments are ranks, so a smaller number is better: from 4 to 2 is "up 2". A before of 0
// means not ranked and has to be tested first, or it would read as a move down from rank 0.
std::string movement(int now, int before) {
    if (before == 0) return "{c16}new";
    if (before == now) return "{c3}same";
    if (before > now) return "{c8}up " + std::to_string(before - now);
    return "{c4}down " + std::to_string(now - before);
}

// ----------------------------------------------------------------------------------------------
// Tables

void chartTable(const SceneData& s, const Tallies& now, const Tallies* before,
                std::vector<std::string>& out) {
    // before may be null; the column for the last month is then left out of the heading and the
    // rows alike.
    out.push_back(std::string("{c25 f2}  Pos") + at(9) + "Group" + at(36) + "Releases" + at(47)
                  + "Points" + (before ? at(57) + "Last month" : ""));
    out.push_back("@rule 4");
    out.push_back("");
    const std::vector<int> order = ranking(s, now);
    // The earlier ranks are worked out by the same rules, ties included, so a movement reflects
    // the figures and not a different way of ranking.
    const std::vector<int> old = before ? ranking(s, *before) : std::vector<int>();
    for (size_t i = 0; i < order.size(); ++i) {
        const int g = order[i], rank = static_cast<int>(i) + 1;
        std::string line = rankColour(rank) + rj(rank, 5) + "." + at(9) + s.groups[g].name + "{-}"
                           + at(37) + "{c17}" + rj(now[g].releases, 7) + at(47) + "{c14}"
                           + rj(now[g].points, 6);
        if (before) line += at(57) + movement(rank, rankOf(old, g));
        out.push_back(line);
        // Sets the first three apart, but only when a fourth row follows.
        if (rank == 3 && order.size() > 3) {
            out.push_back("@rule 5");
            out.push_back("");
        }
    }
}

// The column positions here and in categoryRow belong together. Code c stands at 30 + 6c, its
// figures start one column earlier and are 4 wide; the totals start after the last category, at
// column 48 with three of them.
void categoryHeader(const SceneData& s, std::vector<std::string>& out, const std::string& first) {
    std::string head = "{c25 f2}  " + first;
    for (size_t c = 0; c < s.categories.size(); ++c)
        head += at(30 + 6 * static_cast<int>(c)) + s.categories[c].code;
    const int end = 30 + 6 * static_cast<int>(s.categories.size());
    out.push_back(head + at(end) + "Total" + at(end + 7) + "Rej." + at(end + 13) + "Points");
    out.push_back("@rule 4");
    out.push_back("");
}

// label brings its own colour markup. It serves both the group rows and the total row, so that
// these line up.
std::string categoryRow(const SceneData& s, const std::string& label, const Tally& t) {
    std::string line = "  " + label + "{-}";
    for (size_t c = 0; c < s.categories.size(); ++c)
        line += at(29 + 6 * static_cast<int>(c))
                + count(t.perCategory[c], categoryColour(static_cast<int>(c)), 4);
    const int end = 30 + 6 * static_cast<int>(s.categories.size());
    return line + at(end) + count(t.releases, "{c2}", 5) + at(end + 7)
           + count(t.rejected, "{c4}", 4) + at(end + 13) + count(t.points, "{c14}", 6);
}

void overviewTable(const SceneData& s, const Tallies& t, std::vector<std::string>& out) {
    categoryHeader(s, out, "Group");
    Tally sum;
    std::vector<int> groups;
    // Unlike the ranking, this table also lists groups that had nothing but rejected releases;
    // otherwise their rejections would be missing from the total row.
    for (size_t g = 0; g < t.size(); ++g)
        if (t[g].releases + t[g].rejected > 0) groups.push_back(static_cast<int>(g));
    std::sort(groups.begin(), groups.end(),
              [&](int a, int b) { return s.groups[a].name < s.groups[b].name; });
    for (int g : groups) {
        out.push_back(categoryRow(s, "{c1}" + s.groups[g].name, t[g]));
        // The total is summed from the printed rows, so it agrees with the columns above it.
        sum.releases += t[g].releases;
        sum.rejected += t[g].rejected;
        sum.points += t[g].points;
        for (size_t c = 0; c < s.categories.size(); ++c) sum.perCategory[c] += t[g].perCategory[c];
    }
    out.push_back("@rule 4");
    out.push_back("");
    out.push_back(categoryRow(s, "{c13 f2}The whole scene", sum));
}

void monthBars(const SceneData& s, std::vector<std::string>& out) {
    std::array<int, 13> perMonth{};
    for (const Release& r : s.releases)
        if (r.scored) ++perMonth[r.month];
    // The maximum belongs to one of the months printed below, since parseReleases allows no
    // release after the chart month and slot 0 stays 0.
    const int top = *std::max_element(perMonth.begin(), perMonth.end());
    for (int m = 1; m <= s.chartMonth; ++m)
        out.push_back("  {c25}" + monthName(m) + at(15) + count(perMonth[m], "{c2}", 4) + "  "
                      + bar(perMonth[m], top, m == s.chartMonth ? "{c13}" : "{c12}"));
}

void weekBars(const SceneData& s, std::vector<std::string>& out) {
    std::array<int, 5> perWeek{};
    // Days 1 to 7 give 0, as 6 / 7 = 0, and day 8 starts the next week with 7 / 7 = 1. Days 29 to
    // 31 fall in the fifth slot.
    for (const Release& r : s.releases)
        if (r.scored && r.month == s.chartMonth) ++perWeek[std::min(4, (r.day - 1) / 7)];
    const int top = *std::max_element(perWeek.begin(), perWeek.end());
    for (int w = 0; w < 5; ++w) {
        // The last slot is open-ended and labelled "29 on", so its value of to is not printed.
        const int from = w * 7 + 1, to = w == 4 ? 31 : from + 6;
        const std::string days = std::to_string(from) + (w == 4 ? " on" : "-" + std::to_string(to));
        out.push_back("  {c25}Days " + days + at(15) + count(perWeek[w], "{c2}", 4) + "  "
                      + bar(perWeek[w], top, "{c20}"));
    }
}

// Shared by the month's winner table and the group listing, whose headings use the same columns 11
// and 19. A rejected release keeps its place in the list, with a grey title and a note.
std::string releaseLine(const SceneData& s, const Release& r) {
    return "  {c14}" + rj(r.day, 2) + " " + monthName(r.month).substr(0, 3) + at(11)
           + categoryColour(r.category) + s.categories[r.category].code + at(19)
           + (r.scored ? "{c1}" + r.title : "{c3}" + r.title + at(62) + "{c4 f2}rejected");
}

// Where the reader's window stands after Page Down from the top: screen n (0-based) shows page
// rows SCREEN_LINES * n on, and of its rows the window shows WHOLE_FIRST..WHOLE_LAST uncut (and
// two more, which the next screen begins with).
constexpr int SCREEN_LINES = reader::PAGE_KEY_LINES;
constexpr int WHOLE_FIRST = MARGIN_LINES, WHOLE_LAST = SCREEN_LINES - 1;
// Releases between two repeats of a group's name: the window shows 30 whole rows, so a name every
// two dozen lines keeps it on every screen, wherever the page is scrolled to.
constexpr int NAME_EVERY = 22;

// row is a page row counted from 0 at the top of the page, so the remainder is its place on the
// screen it falls on.
bool wholeOnItsScreen(int row) {
    const int r = row % SCREEN_LINES;
    return r >= WHOLE_FIRST && r <= WHOLE_LAST;
}

// Lines of markup counted by the page rows they print; directives print none.
struct Printer {
    std::vector<std::string>& out;
    // The page row on which the next printed line will land. It is right only if text goes through
    // print() and directives through directive(); a line pushed straight into out would shift all
    // screen numbers after it.
    int row;
    void print(const std::string& line) {
        out.push_back(line);
        ++row;
    }
    void directive(const std::string& line) { out.push_back(line); }
};

std::string groupHeader(const std::string& name, const std::string& right) {
    return "{c13 f2}▐█▌ {c16 f2}" + name + at(40) + right;
}

// One group's releases; returns the row of its header.
int groupSection(const SceneData& s, int g, const Tally& t, Printer& p) {
    const std::string& name = s.groups[g].name;
    p.directive("@rule 7");
    p.print("");
    while (!wholeOnItsScreen(p.row)) p.print("");
    // Taken after the padding above and before the header is printed, so it is the header's own
    // row and one that its screen shows uncut.
    const int header = p.row;
    p.print(groupHeader(name, "{c3 f1}first release in {c2}"
                                  + std::to_string(s.groups[g].founded)));
    p.print("");
    std::vector<const Release*> own;
    for (const Release& r : s.releases)
        if (r.group == g) own.push_back(&r);
    const int n = static_cast<int>(own.size());
    // The first header stands above, so repeats come at releases 22, 44 and so on. With 26
    // releases the name is repeated before the last 4; with 24 only 2 would follow, so it is not.
    for (int i = 0; i < n; ++i) {
        // No repeat just before the total, which names the group anyway.
        if (i > 0 && i % NAME_EVERY == 0 && n - i > 3)
            p.print(groupHeader(name, "{c3 f1}continued"));
        p.print(releaseLine(s, *own[i]));
    }
    // Groups without a release in the year still get a section, so that the index entry for them
    // leads somewhere.
    if (n == 0) p.print("  {c3}Nothing released this year.");
    p.print("");
    p.print("  {c8 f2}Total for " + name + ":{c2 f1} " + std::to_string(t.releases) + " releases, "
            + std::to_string(t.rejected) + " rejected, " + std::to_string(t.points) + " points");
    return header;
}

// Every group's releases of the year in alphabetical order, after an index of the screen (one
// Page Down each from the top) on which each group's section begins.
void groupReleases(const SceneData& s, int firstRow, std::vector<std::string>& out) {
    // The index stands above the listing but needs the listing's row numbers. The sections are
    // therefore laid out first, into a buffer of their own, starting from the row they will have
    // once the index is in front; this works because the height of the index depends on the number
    // of groups alone.
    std::vector<int> groups(s.groups.size());
    for (size_t g = 0; g < groups.size(); ++g) groups[g] = static_cast<int>(g);
    std::sort(groups.begin(), groups.end(),
              [&](int a, int b) { return s.groups[a].name < s.groups[b].name; });
    const Tallies t = tallyYear(s);
    // Two entries a row, rounded up: 7 groups need 4 rows, with 4 names on the left and 3 on the
    // right.
    const int indexRows = (static_cast<int>(groups.size()) + 1) / 2;
    // These must equal the lines pushed around the index below. If a line is added there without
    // changing them, the section headers lose their place on the screen and the index may name the
    // wrong one.
    constexpr int INDEX_HEAD = 3, INDEX_FOOT = 2;  // title, note, blank; blank, column heads
    std::vector<std::string> listing;
    // firstRow is the page row at which this whole table starts.
    Printer p{listing, firstRow + INDEX_HEAD + indexRows + INDEX_FOOT};
    std::vector<int> screen(s.groups.size());
    // The rows of the first screen divide to 0, so adding 1 makes the top screen 1, as the note on
    // the page says. screen is indexed by group, not by alphabetical place.
    for (int g : groups) screen[g] = groupSection(s, g, t[g], p) / SCREEN_LINES + 1;

    out.push_back("{c13 f2}▐█▌ {c16 f2}Groups on this page");
    out.push_back("  {c2}The number is the screen: the top is screen 1, and each {c14}Page Down{c2}"
                  " is one more.");
    out.push_back("");
    auto entry = [&](int g) {
        const std::string& name = s.groups[g].name;
        // Name and dots together take 30 characters, so the numbers line up; a longer name still
        // gets one dot.
        const int dots = std::max(1, 30 - static_cast<int>(name.size()));
        return "{c1}" + name + " {c3}{*" + std::to_string(dots) + " ·}{c14}" + rj(screen[g], 4);
    };
    for (int i = 0; i < indexRows; ++i) {
        std::string line = "  " + entry(groups[i]);
        // With an odd number of groups the last row has no right-hand entry.
        if (i + indexRows < static_cast<int>(groups.size()))
            line += at(43) + entry(groups[i + indexRows]);
        out.push_back(line);
    }
    out.push_back("");
    out.push_back("{c25 f2}  Date" + at(11) + "Kind" + at(19) + "Title");
    // The listing must follow directly, as its rows were counted on that basis.
    out.insert(out.end(), listing.begin(), listing.end());
}

void topGroupMonth(const SceneData& s, std::vector<std::string>& out) {
    const Tallies t = tallyMonth(s, s.chartMonth);
    const int g = ranking(s, t).front();
    out.push_back("  {c25 f2}Date" + at(11) + "Kind" + at(19) + "Title");
    out.push_back("@rule 3");
    out.push_back("");
    // Shows the winner's rejected releases as well, in file order.
    for (const Release& r : s.releases)
        if (r.group == g && r.month == s.chartMonth) out.push_back(releaseLine(s, r));
}

void topGroupYear(const SceneData& s, std::vector<std::string>& out) {
    const int g = ranking(s, tallyYear(s)).front();
    // Indexed by month; slot 0 is unused.
    std::array<Tally, 13> months;
    int top = 0;
    for (int m = 1; m <= s.chartMonth; ++m) {
        months[m] = tallyMonth(s, m)[g];
        // The bars follow points, not releases, so the scale has to be the best month by points,
        // and it must be known before the first row is printed.
        top = std::max(top, months[m].points);
    }
    out.push_back("  {c25 f2}Month" + at(14) + "Releases" + at(24) + "Points");
    out.push_back("@rule 3");
    out.push_back("");
    for (int m = 1; m <= s.chartMonth; ++m)
        out.push_back("  {c25}" + monthName(m) + at(16) + count(months[m].releases, "{c17}", 4)
                      + at(25) + count(months[m].points, "{c14}", 5) + "  "
                      + bar(months[m].points, top, "{c7}"));
}

// The month in which group g scored most; a tie is never settled silently: two months are both
// named, more are counted.
std::string bestMonths(const SceneData& s, const std::vector<Tallies>& months, int g) {
    std::vector<std::string> best;
    int top = 0;
    for (int m = 1; m <= s.chartMonth; ++m) {
        // A better month clears the list and raises top; the next line then adds that month, and
        // later equal ones join it. With 10, 30 and 30 points January is dropped and the result is
        // "February and March"; a third month with 30 would make it "tied in three months".
        if (months[m][g].points > top) best.clear(), top = months[m][g].points;
        if (months[m][g].points == top) best.push_back(monthName(m));
    }
    if (best.size() <= 2) return listWords(best);
    return "tied in " + numberWords(static_cast<int>(best.size())) + " months";
}

void yearChart(const SceneData& s, std::vector<std::string>& out) {
    const Tallies t = tallyYear(s);
    // The monthly tallies cover all groups at once, so they are made a single time here and reused
    // for each row of the chart.
    std::vector<Tallies> months(13);
    for (int m = 1; m <= s.chartMonth; ++m) months[m] = tallyMonth(s, m);
    out.push_back(std::string("{c25 f2}  Pos") + at(9) + "Group" + at(36) + "Releases" + at(47)
                  + "Points" + at(57) + "Best month");
    out.push_back("@rule 4");
    out.push_back("");
    const std::vector<int> order = ranking(s, t);
    for (size_t i = 0; i < order.size(); ++i) {
        const int g = order[i], rank = static_cast<int>(i) + 1;
        out.push_back(rankColour(rank) + rj(rank, 5) + "." + at(9) + s.groups[g].name + "{-}"
                      + at(37) + "{c17}" + rj(t[g].releases, 7) + at(47) + "{c14}"
                      + rj(t[g].points, 6) + at(57) + "{c19}" + bestMonths(s, months, g));
        if (rank == 3 && order.size() > 3) {
            out.push_back("@rule 5");
            out.push_back("");
        }
    }
}

void alltimeChart(const SceneData& s, std::vector<std::string>& out) {
    // Includes groups that scored only in archived years, even if they released nothing in the
    // chart year.
    const Tallies t = tallyAlltime(s);
    out.push_back(std::string("{c25 f2}  Pos") + at(9) + "Group" + at(32) + "Since" + at(42)
                  + "Releases" + at(53) + "Points");
    out.push_back("@rule 4");
    out.push_back("");
    const std::vector<int> order = ranking(s, t);
    for (size_t i = 0; i < order.size(); ++i) {
        const int g = order[i], rank = static_cast<int>(i) + 1;
        out.push_back(rankColour(rank) + rj(rank, 5) + "." + at(9) + s.groups[g].name + "{-}"
                      + at(32) + "{c23}" + std::to_string(s.groups[g].founded) + at(43) + "{c17}"
                      + rj(t[g].releases, 7) + at(52) + "{c14}" + rj(t[g].points, 7));
        if (rank == 3 && order.size() > 3) {
            out.push_back("@rule 5");
            out.push_back("");
        }
    }
}

int firstYear(const SceneData& s) {
    // Without archive rows the first year is the chart year itself.
    int first = s.chartYear;
    for (const ArchiveTotal& a : s.archive) first = std::min(first, a.year);
    return first;
}

void alltimeOverview(const SceneData& s, std::vector<std::string>& out) {
    const int first = firstYear(s);
    std::vector<Tallies> years;
    // One entry per year, so years[y - first] is the tally of year y. A year without archive rows
    // gets zeros, which keeps the positions right.
    for (int y = first; y < s.chartYear; ++y) years.push_back(tallyArchiveYear(s, y));
    // The chart year has no archive rows and is tallied from the releases; it must come last to
    // match its index.
    years.push_back(tallyYear(s));
    std::string head = "{c25 f2}  Group";
    for (int y = first; y <= s.chartYear; ++y) head += at(23 + 7 * (y - first)) + std::to_string(y);
    // The column after the last year: with four years 23 + 7 * 4 = 51.
    const int totalAt = 23 + 7 * (s.chartYear - first + 1);
    out.push_back(head + at(totalAt) + "Total");
    out.push_back("@rule 4");
    out.push_back("");
    const Tallies all = tallyAlltime(s);
    for (int g : ranking(s, all)) {
        std::string line = "  {c1}" + s.groups[g].name;
        for (int y = first; y <= s.chartYear; ++y) {
            // Points are 5 wide and the year above them has 4 characters, so starting one column
            // earlier lines up their right edges. The total does the same with 6 against the 5
            // letters of its heading.
            const int column = 23 + 7 * (y - first) - 1;
            // A dash marks the years before the group was founded, so that they differ from years
            // in which it scored 0.
            line += at(column) + (y < s.groups[g].founded
                                      ? "{c3}    -"
                                      : "{c25}" + rj(years[y - first][g].points, 5));
        }
        out.push_back(line + at(totalAt - 1) + "{c14}" + rj(all[g].points, 6));
    }
}

void pointsTable(const SceneData& s, std::vector<std::string>& out) {
    out.push_back("  {c25 f2}Kind" + at(12) + "Points" + at(22) + "What it is");
    out.push_back("@rule 3");
    out.push_back("");
    for (size_t c = 0; c < s.categories.size(); ++c)
        out.push_back("  " + categoryColour(static_cast<int>(c)) + s.categories[c].code + at(14)
                      + "{c14}" + rj(s.categories[c].points, 2) + at(22) + "{c1}"
                      + s.categories[c].name);
}

struct NamedTable {
    const char* name;
    // A plain function pointer, which takes the table functions above and lambdas without a
    // capture.
    void (*build)(const SceneData&, std::vector<std::string>&);
};

const NamedTable TABLES[] = {
    {"month-chart",
     [](const SceneData& s, std::vector<std::string>& out) {
         // In January this is the empty month 0 and is not used: chartTable gets null and leaves
         // out the comparison, as the archive holds the previous December only within a yearly
         // total.
         const Tallies before = tallyMonth(s, s.chartMonth - 1);
         chartTable(s, tallyMonth(s, s.chartMonth), s.chartMonth > 1 ? &before : nullptr, out);
     }},
    {"month-overview",
     [](const SceneData& s, std::vector<std::string>& out) {
         overviewTable(s, tallyMonth(s, s.chartMonth), out);
     }},
    {"month-weeks", weekBars},
    {"month-top", topGroupMonth},
    {"year-chart", yearChart},
    {"year-overview",
     [](const SceneData& s, std::vector<std::string>& out) { overviewTable(s, tallyYear(s), out); }},
    {"year-months", monthBars},
    {"year-top", topGroupYear},
    {"alltime-chart", alltimeChart},
    {"alltime-overview", alltimeOverview},
    {"points", pointsTable},
};

// Tables that print page rows of their own parts, so need to know where they start.
struct PlacedTable {
    const char* name;
    // firstRow is the page row on which the table's first line will be printed.
    void (*build)(const SceneData&, int firstRow, std::vector<std::string>&);
};

const PlacedTable PLACED_TABLES[] = {
    {"group-releases", groupReleases},
};

}  // namespace

bool parseScene(const std::string& categoriesCsv, const std::string& groupsCsv,
                const std::string& releasesCsv, const std::string& archiveCsv,
                const std::string& releaseDate, SceneData& scene, std::string& error) {
    // Clears whatever an earlier call left behind. When the function fails, scene may be partly
    // filled and only error is meaningful.
    scene = SceneData{};
    Release issue;
    // Turns DD-MM-YYYY round into the form parseDate reads. Any other length becomes an empty
    // string, which parseDate refuses.
    const std::string iso = releaseDate.size() == 10
                                ? releaseDate.substr(6, 4) + "-" + releaseDate.substr(3, 2) + "-"
                                      + releaseDate.substr(0, 2)
                                : std::string();
    if (!parseDate(iso, issue)) return error = "release date is not DD-MM-YYYY", false;
    // The charts cover the month before the issue. An issue of January 2002 charts December 2001,
    // so the year steps back with the month.
    scene.chartYear = issue.month == 1 ? issue.year - 1 : issue.year;
    scene.chartMonth = issue.month == 1 ? 12 : issue.month - 1;
    // The order matters: chart year and month are set above because the release and archive rows
    // are checked against them, and groups and categories are read first because those rows name
    // them.
    if (!parseCategoriesAndGroups(categoriesCsv, groupsCsv, scene, error)) return false;
    if (scene.categories.empty() || scene.categories.size() > 8 || scene.groups.empty())
        return error = "need 1..8 categories and at least one group", false;
    return parseReleases(releasesCsv, scene, error) && parseArchive(archiveCsv, scene, error);
}

// Sets many keys and overwrites those of the same name. issue_number is read from vars on the way,
// so it has to be there already for the date of the first issue to be worked out.
void addSceneVariables(const SceneData& s, Variables& vars) {
    const Tallies month = tallyMonth(s, s.chartMonth), year = tallyYear(s),
                  alltime = tallyAlltime(s);
    const std::vector<int> monthOrder = ranking(s, month), yearOrder = ranking(s, year),
                           alltimeOrder = ranking(s, alltime);
    // The pointer to member picks which count is added up over all groups, so one function serves
    // releases and rejected.
    auto sum = [](const Tallies& t, int Tally::*field) {
        int n = 0;
        for (const Tally& x : t) n += x.*field;
        return std::to_string(n);
    };
    auto describe = [&](const std::string& prefix, const Tallies& t, const std::vector<int>& o) {
        // Writes keys such as month_top, month_top_points and month_second_founded. A place that
        // no group took gets no keys.
        for (size_t i = 0; i < 2 && i < o.size(); ++i) {
            const std::string key = prefix + (i == 0 ? "_top" : "_second");
            vars[key] = s.groups[o[i]].name;
            vars[key + "_points"] = std::to_string(t[o[i]].points);
            vars[key + "_releases"] = std::to_string(t[o[i]].releases);
            vars[key + "_founded"] = std::to_string(s.groups[o[i]].founded);
        }
        vars[prefix + "_releases"] = sum(t, &Tally::releases);
        vars[prefix + "_rejected"] = sum(t, &Tally::rejected);
        // The number of groups that scored in the period, not of all groups, which is group_count
        // below.
        vars[prefix + "_groups"] = std::to_string(o.size());
    };
    describe("month", month, monthOrder);
    describe("year", year, yearOrder);
    describe("alltime", alltime, alltimeOrder);
    vars["month_name"] = monthName(s.chartMonth) + " " + std::to_string(s.chartYear);
    vars["chart_year"] = std::to_string(s.chartYear);
    vars["first_year"] = std::to_string(firstYear(s));
    vars["group_count"] = std::to_string(s.groups.size());
    addStoryVariables(s, vars);
}

bool sceneTable(const SceneData& scene, const std::string& name, int firstRow,
                std::vector<std::string>& lines, std::string& why) {
    // The caller gets this table alone, and an empty list when the name is unknown. why is written
    // only in that case.
    lines.clear();
    for (const NamedTable& t : TABLES) {
        if (name != t.name) continue;
        t.build(scene, lines);
        return true;
    }
    // Only these tables use firstRow; for the ones above its value makes no difference.
    for (const PlacedTable& t : PLACED_TABLES) {
        if (name != t.name) continue;
        t.build(scene, firstRow, lines);
        return true;
    }
    why = "unknown table '" + name + "'";
    return false;
}

}  // namespace pagec
