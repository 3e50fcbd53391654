// What the articles say about the chart data, recounted from the dataset's files and looked up in
// the compiled pages: every figure the prose quotes, and the claims the sentences around it make
// (a lead that holds from the first week, a gap that December can still close, a newcomer's first
// release), so that a change to the data cannot leave a page telling a different story.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/pages/compiled_pages.h"
#include "tests/app/chart_data.h"

namespace app {
namespace {

using chartdata::Entry;
using chartdata::flatText;
using chartdata::pointsIn;
using chartdata::scene;

// Indexed from zero while the data counts months from one, so lookups by a data month subtract
// one. The month of the first issue, computed further down, is already zero-based and indexes
// directly.
const std::string MONTHS[] = {"January",   "February", "March",    "April",
                              "May",       "June",     "July",     "August",
                              "September", "October",  "November", "December"};

std::string monthOfChart() {
    return MONTHS[scene().month - 1] + " " + std::to_string(scene().year);
}

// The match is exact, down to case and punctuation, so rewording a page means rewording the phrase
// here. A miss doesn't stop the test, and the later phrases are still checked.
void expectSays(int page, const std::string& phrase) {
    EXPECT_NE(flatText(page).find(phrase), std::string::npos)
        << "page " << page << " should say: " << phrase;
}

// Groups that scored in months first..last, in chart order: points, then scored releases, then
// name.
std::vector<std::string> ranked(int first, int last) {
    // Each group with a scored release in the range must have an entry here, because the sort
    // reads both maps with at(), which throws on a missing key.
    const std::map<std::string, int> points = pointsIn(first, last);
    std::map<std::string, int> releases;
    for (const Entry& e : scene().releases)
        if (e.scored && e.month >= first && e.month <= last) ++releases[e.group];
    // The order is built from the release counts, so a group with no scored release in the range
    // is left out, and a range without any gives an empty list. Callers that take the first or
    // second name depend on there being one.
    std::vector<std::string> order;
    for (const auto& [group, n] : releases) order.push_back(group);
    std::sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        if (points.at(a) != points.at(b)) return points.at(a) > points.at(b);
        if (releases.at(a) != releases.at(b)) return releases.at(a) > releases.at(b);
        // Names are unique, so this last tie-break leaves no two groups equal and the order is the
        // same on each run.
        return a < b;
    });
    return order;
}

// Matches whole words only, with case respected. For the name "Rush" in "Rushmore Rush", the first
// hit is refused because an 'm' follows it, the search resumes one character on, and the second
// hit ends the title and counts.
bool mentions(const std::string& title, const std::string& name) {
    const auto word = [&](size_t i) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        return std::isalnum(static_cast<unsigned char>(title[i])) != 0;
    };
    for (size_t at = title.find(name); at != std::string::npos; at = title.find(name, at + 1)) {
        const size_t end = at + name.size();
        // The edge tests come first, so word() is never asked about a position before the start or
        // past the end of the title.
        if ((at == 0 || !word(at - 1)) && (end == title.size() || !word(end))) return true;
    }
    return false;
}

// The game a manual names: of the scored games out before it, the longest title it mentions.
const Entry* namedGame(const Entry& manual) {
    // Stays null when no earlier game fits. Taking the longest title keeps a game called "Iron"
    // from claiming a manual for "Iron Tide"; equal lengths keep the first in data order. A game
    // released on the manual's own day doesn't count as earlier. The result points into the
    // scene's release list, so callers can compare it with other entries by address.
    const Entry* best = nullptr;
    for (const Entry& g : scene().releases)
        if (g.kind == "ISO" && g.scored && g.dayOfYear < manual.dayOfYear &&
            mentions(manual.title, g.title) && (!best || g.title.size() > best->title.size()))
            best = &g;
    return best;
}

// Unscored releases are included, so callers filter on scored where it matters.
std::vector<const Entry*> releasesOf(const std::string& group) {
    std::vector<const Entry*> out;
    for (const Entry& e : scene().releases)
        if (e.group == group) out.push_back(&e);
    // A stable sort keeps releases of the same day in data order, which settles which one counts
    // as a group's first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry* a, const Entry* b) { return a->dayOfYear < b->dayOfYear; });
    return out;
}

TEST(ChartProse, TheMonthsWinnersLedFromTheFirstWeekWithGamesAndTheirOwnManuals) {
    const int m = scene().month;
    const std::vector<std::string> order = ranked(m, m);
    ASSERT_GE(order.size(), 2u);
    const std::string winner = order[0];
    const std::map<std::string, int> points = pointsIn(m, m);
    expectSays(3, "more than twice the tally of " + order[1]);
    // Strictly more than double: 200 points against 100 would not bear out the sentence.
    EXPECT_GT(points.at(winner), 2 * points.at(order[1]));

    int images = 0, followed = 0, demos = 0;
    std::vector<const Entry*> rejected;
    for (const Entry* e : releasesOf(winner)) {
        if (e->month != m) continue;
        // Rejected releases are collected before the scored filters below, which would otherwise
        // skip them.
        if (!e->scored) rejected.push_back(e);
        // The counter is raised last in the condition, so only scored demos count, and the quote
        // is looked up for the first of them alone.
        if (e->kind == "DEMO" && e->scored && ++demos == 1)
            expectSays(3, "The demo " + e->title + ": \"We made it for fun");
        if (e->kind != "ISO" || !e->scored) continue;
        ++images;
        // A game counts as followed when a scored manual by the same group names it one to seven
        // days later: for a game on day 310, a manual on day 317 counts and one on day 318
        // doesn't. The break counts a game once even if it has several manuals.
        for (const Entry& d : scene().releases)
            if (d.group == winner && d.kind == "DOX" && d.scored && d.dayOfYear > e->dayOfYear &&
                d.dayOfYear - e->dayOfYear <= 7 && namedGame(d) == e) {
                ++followed;
                break;
            }
    }
    EXPECT_EQ(demos, 1) << "one demo, made for fun in a month of images";
    expectSays(3, "something else: " + std::to_string(images) + " full images in one month");
    expectSays(3, "and " + std::to_string(followed) + " of them followed within days");
    expectSays(11, "releases " + std::to_string(images) + " full images in a month");
    // This has to stop the test on failure, since the next lines read the first rejected entry.
    ASSERT_EQ(rejected.size(), 1u) << "the desk turned down just one of their releases";
    expectSays(3, "turned down just one of their releases, " + rejected[0]->title + ",");
    EXPECT_EQ(rejected[0]->kind, "DOX") << "one that arrived with half its tables missing";

    // In front from the end of the first week to the end of the month.
    std::map<std::string, int> sofar;
    const auto& all = scene().releases;
    // Running to 31 is harmless in a shorter month, as no entry matches the extra days. Each day's
    // points are added before the comparison, so the lead is judged at the end of the day, from
    // day 7 on.
    for (int day = 1; day <= 31; ++day) {
        for (const Entry& e : all)
            if (e.month == m && e.day == day && e.scored)
                sofar[e.group] += scene().points.at(e.kind);
        if (day < 7) continue;
        for (const auto& [group, p] : sofar) {
            if (group != winner) {
                // A tie fails too. If the winner has no points yet, the lookup adds a zero entry,
                // which a std::map allows during iteration.
                EXPECT_GT(sofar[winner], p) << group << " level on day " << day;
            }
        }
    }
    expectSays(14, "From Tansy of " + winner);

    // Not their first title of the year: the editor names the months they won before.
    std::vector<std::string> won;
    for (int k = 1; k < m; ++k)
        if (ranked(k, k)[0] == winner) won.push_back(MONTHS[k - 1]);
    ASSERT_FALSE(won.empty());
    std::string list;
    // Joins the months as prose: "March", "March and May", or "March, May and June". The last name
    // gets " and " and the ones between get a comma.
    for (size_t i = 0; i < won.size(); ++i)
        list += (i == 0 ? "" : i + 1 == won.size() ? " and " : ", ") + won[i];
    expectSays(14, "This month we call you the Group Of The Month, as we did for " + list + ",");
}

TEST(ChartProse, TheMonthsWinnersAreRegularsWhoseAutumnStandsOut) {
    const int m = scene().month;
    const std::string winner = ranked(m, m)[0];
    // Never outside the top ten of a year since they began.
    std::map<int, std::map<std::string, int>> years;
    // Archive rows hold year, group, kind and number of releases, so a row is worth its number
    // times the points for its kind.
    for (const auto& f : chartdata::rows("archive.csv"))
        years[std::stoi(f[0])][f[1]] += std::stoi(f[3]) * scene().points.at(f[2]);
    // The running year comes from the release list and replaces whatever the archive gave for it.
    years[scene().year] = pointsIn(1, m);
    for (const auto& [year, points] : years) {
        if (year < scene().founded.at(winner)) continue;
        int above = 0;
        // Only groups strictly ahead are counted, so a tie doesn't cost a place, and fewer than
        // ten ahead means tenth or better. The at() also requires the winner to have an entry in
        // each year since its founding.
        for (const auto& [group, p] : points) above += p > points.at(winner) ? 1 : 0;
        EXPECT_LT(above, 10) << year;
    }
    // Their two best months of the year are the last two.
    std::vector<std::pair<int, int>> months;
    for (int k = 1; k <= m; ++k) {
        const auto p = pointsIn(k, k);
        // Points come first in the pair so that the sort goes by them. A month without points is
        // entered as zero.
        months.push_back({p.count(winner) ? p.at(winner) : 0, k});
    }
    // Sorting through reverse iterators puts the highest first, and of two equal months the later
    // one.
    std::sort(months.rbegin(), months.rend());
    EXPECT_EQ(months[0].second, m);
    EXPECT_EQ(months[1].second, m - 1);
    // No other month of the year was won by as wide a margin.
    auto margin = [](int k) {
        // Every month up to the charted one needs at least two scoring groups, because the margin
        // is taken between the first two.
        const auto order = ranked(k, k);
        const auto p = pointsIn(k, k);
        return p.at(order[0]) - p.at(order[1]);
    };
    for (int k = 1; k < m; ++k) EXPECT_GT(margin(m), margin(k)) << MONTHS[k - 1];
    expectSays(11, "No month of the year was won by a wider margin.");
}

TEST(ChartProse, TheYearsLeadersWentQuietAndTheRaceIsOpen) {
    const int m = scene().month;
    const std::vector<std::string> order = ranked(1, m);
    const std::map<std::string, int> year = pointsIn(1, m), month = pointsIn(m, m);
    const std::string top = order[0], second = order[1];
    // The ranking runs from January through month k, so this checks who led the year at each
    // month's end, not who won the month.
    for (int k = 1; k < m; ++k)
        EXPECT_EQ(ranked(1, k)[0], top) << "one name at the top, " << MONTHS[k - 1];
    const int gap = year.at(top) - year.at(second);
    expectSays(5, "a gap of " + std::to_string(gap) + " points, and " + second + " scored " +
                      std::to_string(month.at(second)) + " in " + monthOfChart() + " alone.");
    // Strictly less: if the second group repeated its month while the leaders scored nothing, it
    // would pass them and not just draw level.
    EXPECT_LT(gap, month.at(second)) << "one month like the last could turn the order";
    // The standing two months ago. With November charted it covers January to September, and the
    // lead then must have been larger than it is now.
    const std::map<std::string, int> before = pointsIn(1, m - 2);
    EXPECT_GT(before.at(top) - before.at(second), gap) << second << " closed in";

    // Quiet months: under half of the leaders' average month.
    std::vector<std::string> quiet;
    for (int k = 1; k <= m; ++k) {
        const auto p = pointsIn(k, k);
        // Multiplied out to avoid integer division. With 2200 points in 11 months the average is
        // 200: a month of 99 gives 2178 and is quiet, a month of 100 gives 2200 and isn't. A month
        // without points is quiet as well.
        if (2 * (p.count(top) ? p.at(top) : 0) * m < year.at(top)) quiet.push_back(MONTHS[k - 1]);
    }
    // Guards the reads of the last two entries below. The quiet months are in calendar order, so
    // those two must be the charted month and the one before.
    ASSERT_GE(quiet.size(), 2u);
    EXPECT_EQ(quiet.back(), MONTHS[m - 1]) << "a quiet end of the year";
    EXPECT_EQ(quiet[quiet.size() - 2], MONTHS[m - 2]);
    std::string list;
    for (size_t i = 0; i < quiet.size(); ++i)
        list += (i == 0 ? "" : i + 1 == quiet.size() ? " and " : ", ") + quiet[i];
    // The strong months are what the quiet ones leave: with 3 quiet out of 11 the page must say 8
    // months of 11.
    expectSays(7, "strong in " + std::to_string(m - static_cast<int>(quiet.size())) +
                      " months of " + std::to_string(m) + ", quiet only in " + list + ",");

    // A catalogue heavy with full images.
    std::map<std::string, int> kinds;
    for (const Entry& e : scene().releases)
        if (e.group == top && e.scored) ++kinds[e.kind];
    for (const auto& [kind, n] : kinds) {
        if (kind != "ISO") {
            // Full images must outnumber each other kind taken singly, not all of them together.
            // With no images at all the lookup yields zero and the check fails.
            EXPECT_GT(kinds["ISO"], n) << kind;
        }
    }
}

TEST(ChartProse, OnlyTheSecondGroupIsWithinAThousandPointsOfTheAlltimeLeaders) {
    std::map<std::string, int> points = pointsIn(1, scene().month);
    // These rows are added to the running year's points, so the archive must hold earlier years
    // only, or a year would count twice.
    for (const auto& f : chartdata::rows("archive.csv"))
        points[f[1]] += std::stoi(f[3]) * scene().points.at(f[2]);
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [group, p] : points) order.push_back({p, group});
    std::sort(order.rbegin(), order.rend());
    ASSERT_GE(order.size(), 3u);
    EXPECT_LT(order[0].first - order[1].first, 1000);
    // A gap of 999 is within a thousand and a gap of 1000 isn't. The list is sorted, so if the
    // third group is outside, so are those below it.
    EXPECT_GE(order[0].first - order[2].first, 1000);
    expectSays(8, "only " + order[1].second + " are within a thousand points of them");
}

TEST(ChartProse, TimelineOfTheDeskAndTheMagazine) {
    const auto& s = scene();
    std::map<int, int> perYear;
    // Adds up numbers of releases, not points, as the article speaks of releases shipped.
    for (const auto& f : chartdata::rows("archive.csv"))
        perYear[std::stoi(f[0])] += std::stoi(f[3]);
    ASSERT_FALSE(perYear.empty());
    // The map is ordered by year, so its first entry is the earliest year in the archive.
    const auto [first, count] = *perYear.begin();
    // A monthly: issue 1 came out as many months before this one as it has issues after it.
    const int issueMonths = s.year * 12 + s.month - (s.issueNumber - 1);  // zero-based month
    expectSays(11, "counted releases since " + std::to_string(first) +
                       ", long before the first issue of this magazine came out in " +
                       MONTHS[issueMonths % 12] + " " + std::to_string(issueMonths / 12) + ".");
    EXPECT_LT(first, issueMonths / 12);
    // Adding 6 before dividing rounds to the nearest whole number: 126 releases give 11 a month,
    // 125 give 10.
    expectSays(11, "In that first year the whole scene shipped " + std::to_string(count) +
                       " scored releases, about " + std::to_string((count + 6) / 12) + " a month");

    int scored = 0;
    std::set<std::string> groups;
    std::map<int, int> perMonth;
    // The commas keep all three updates under the one condition, so unscored releases add neither
    // a group nor a month.
    for (const Entry& e : s.releases)
        if (e.scored) ++scored, groups.insert(e.group), ++perMonth[e.month];
    expectSays(11, "logged " + std::to_string(scored) +
                       " scored releases before December had even "
                       "begun, from " +
                       std::to_string(groups.size()) + " groups");
    // This figure takes in the rejected releases too, unlike the scored count above.
    expectSays(14, "Nobody reads " + std::to_string(s.releases.size()) + " releases.");

    // On a tie the earliest month is taken, as max_element returns the first of equals.
    const auto busiest = std::max_element(perMonth.begin(), perMonth.end(),
                                          [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_NE(busiest->first, s.month);
    expectSays(16, MONTHS[busiest->first - 1] + " was busier, with " +
                       std::to_string(busiest->second) + ",");
    expectSays(12, "Zephyrine have written to us about it every year since " +
                       std::to_string(s.founded.at("Zephyrine")) + ".");
}

std::string daysInWords(int days) {
    // Indexed by the number of days, with an unused slot for zero. Seven reads "a week", and
    // anything outside one to ten falls back to digits, as in "12 days".
    const char* const WORDS[] = {"",           "a day",     "two days", "three days",
                                 "four days",  "five days", "six days", "a week",
                                 "eight days", "nine days", "ten days"};
    return days >= 1 && days <= 10 ? WORDS[days] : std::to_string(days) + " days";
}

TEST(ChartProse, LettersFromTheYearsNewGroups) {
    const auto& s = scene();
    const std::vector<std::string> year = ranked(1, s.month);
    auto rank = [&](const std::string& g) {
        // Places count from one. A group not on the chart gets one more than the chart's length,
        // which the check on Wrenfold's place relies on.
        return std::find(year.begin(), year.end(), g) - year.begin() + 1;
    };

    // Larkspur began with a music disk and wrote a walkthrough.
    EXPECT_EQ(s.founded.at("Larkspur"), s.year);
    const auto larkspur = releasesOf("Larkspur");
    ASSERT_FALSE(larkspur.empty());
    // The earliest release counts here whether or not it scored.
    EXPECT_EQ(larkspur[0]->kind, "MUSIC");
    expectSays(14, "our first music disk in " + MONTHS[larkspur[0]->month - 1] +
                       ", and we are number " + std::to_string(rank("Larkspur")) +
                       " on the yearly chart");
    // The list is in day order, so this finds their first scored manual.
    const auto manual = std::find_if(larkspur.begin(), larkspur.end(),
                                     [](const Entry* e) { return e->kind == "DOX" && e->scored; });
    ASSERT_NE(manual, larkspur.end()) << "Larkspur wrote no walkthrough";
    // Any scored game out before the manual will do; the letter only needs the manual to be about
    // a real one.
    ASSERT_NE(namedGame(**manual), nullptr);
    expectSays(14, "why does a manual score only one point? Ours, the " + (*manual)->title +
                       ", took longer to write");

    // Wrenfold started late, and is on the chart.
    EXPECT_EQ(s.founded.at("Wrenfold"), s.year);
    const auto wrenfold = releasesOf("Wrenfold");
    // The letter tells of a first and a second release, and both are read below.
    ASSERT_GE(wrenfold.size(), 2u);
    EXPECT_LE(rank("Wrenfold"), static_cast<long>(year.size()));
    expectSays(14, "Our first release came out in " + MONTHS[wrenfold[0]->month - 1] +
                       " and nobody noticed. Our second came out " +
                       daysInWords(wrenfold[1]->dayOfYear - wrenfold[0]->dayOfYear) + " later");
}

// The music page thanks its musicians by number, and the replay routine's author, who composed
// nothing, apart from them.
TEST(ChartProse, TheMusicPageCountsItsMusicians) {
    const assets::IssueFacts& f = assets::issueFacts();
    // A set, so a musician with several tunes is thanked once, and the SID composer isn't counted
    // again if also credited with a song.
    std::set<std::string> musicians{f.sidComposer};
    for (const char* composer : f.songComposer) musicians.insert(composer);
    const char* const WORDS[] = {"no", "one", "two", "three", "four", "five", "six", "seven"};
    // Keeps the lookup inside the word list, which ends at seven. An eighth musician needs another
    // word here.
    ASSERT_LT(musicians.size(), std::size(WORDS));
    EXPECT_EQ(musicians.count(f.sidReplayAuthor), 0u);
    expectSays(15, std::string("Our thanks to all ") + WORDS[musicians.size()] +
                       " musicians, and to " + f.sidReplayAuthor + " for the replay routine.");
}

// The rules promise the next issue's chart pages a correction; the chart page has the place for it.
TEST(ChartProse, CorrectionsHaveTheirPlaceOnTheChartPages) {
    // These phrases are fixed text and not worked out from the data. Once a correction is printed,
    // the "None" on page 1 and the "needed none" on page 13 stop being true together, and both
    // have to change here as well.
    expectSays(12, "the next issue prints the correction on its chart pages");
    expectSays(1, "Corrections None to the last issue's charts.");
    expectSays(13, "each corrected in the issue after it (the last issue needed none)");
}

}  // namespace
}  // namespace app
