// The chart dataset that scenegen makes, held to what a real year of the scene looks like: tools
// that stay with one group and only move forward, manuals of games that are out, titles that do
// not repeat a few stock words, groups that release from their founding year on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/chart_data.h"

namespace app {
namespace {

using chartdata::Entry;
using chartdata::scene;

// Reads the dataset's releases in list order and checks each against what came before it, kept in
// maps and sets keyed by tool, title or group. Titles are the only source for versions and for the
// game a manual covers, so splitVersion and mentions take them apart first. Several checks treat
// earlier in the list as earlier in time; the date-order test is what holds the list to that. The
// last test also sets the year's releases against the yearly counts in the archive.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// name stands in title as whole words.
bool mentions(const std::string& title, const std::string& name) {
    // A hit inside a longer word does not end the search: for "Star" in "Stars Star" the hit at 0
    // is followed by an s and passed over, and the one at 6 counts.
    for (size_t at = title.find(name); at != std::string::npos; at = title.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !wordChar(title[at - 1])) && (end == title.size() || !wordChar(title[end])))
            return true;
    }
    return false;
}

// Versions are compared through the vector, part by part as numbers: 2.10 is above 2.9, which a
// comparison of the text would get wrong, and 2.4 is below 2.4.1.
struct Version {
    std::string tool;
    std::vector<int> number;  // "v2.40" -> {2, 40}
};

// "Name 2.4", "Name v2.4" or "Name 2.40"; an empty tool name when the title has no version.
Version splitVersion(const std::string& title) {
    const size_t space = title.rfind(' ');
    if (space == std::string::npos) return {};
    std::string v = title.substr(space + 1);
    if (!v.empty() && v[0] == 'v') v.erase(0, 1);
    Version out{title.substr(0, space), {}};
    size_t at = 0;
    while (at < v.size()) {
        const size_t dot = v.find('.', at);
        const std::string part =
            v.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        // One part that is empty or not all digits means the title has no version; the check also
        // keeps stoi from throwing on a word.
        if (part.empty() || !std::all_of(part.begin(), part.end(), ::isdigit)) return {};
        out.number.push_back(std::stoi(part));
        at = dot == std::string::npos ? v.size() : dot + 1;
    }
    // A lone number, as in "Name 2", belongs to the name and is not taken for a version.
    if (out.number.size() < 2) return {};
    return out;
}

TEST(SceneData, EachToolBelongsToOneGroupAndItsVersionsRise) {
    struct Last {
        std::string group;
        std::vector<int> number;
        bool scored = false;
    };
    std::map<std::string, Last> tools;
    int toolReleases = 0;
    for (const Entry& e : scene().releases) {
        if (e.kind != "TOOL") continue;
        ++toolReleases;
        const Version v = splitVersion(e.title);
        // Stops the test here, as titles without a version would otherwise all be filed under the
        // same empty tool name.
        ASSERT_FALSE(v.tool.empty()) << "no version in " << e.title;
        const auto seen = tools.find(v.tool);
        if (seen != tools.end()) {
            const Last& last = seen->second;
            EXPECT_EQ(e.group, last.group) << v.tool << " released by two groups";
            // A rejected version may be announced again under its number; otherwise it moves on.
            if (last.scored)
                EXPECT_GT(v.number, last.number) << e.title << " after a scored " << v.tool;
            else
                EXPECT_GE(v.number, last.number) << e.title << " after a rejected " << v.tool;
        }
        // Only the latest release is kept, with its own outcome. A rejected 2.4 may be followed by
        // a scored 2.4, but a third 2.4 then fails, because the last one scored.
        tools[v.tool] = {e.group, v.number, e.scored};
    }
    // Tools are released again and again, not once each under a new name.
    EXPECT_GE(toolReleases, 2 * static_cast<int>(tools.size()));
}

TEST(SceneData, ManualsNameGamesReleasedBeforeThem) {
    std::vector<const Entry*> games;
    int manuals = 0;
    std::set<std::string> covered;
    for (const Entry& e : scene().releases) {
        if (e.kind == "DOX") {
            ++manuals;
            const auto named = std::find_if(games.begin(), games.end(), [&](const Entry* g) {
                // The list order alone would admit a game from the same day; the strict comparison
                // wants it out at least a day before its manual.
                return g->dayOfYear < e.dayOfYear && mentions(e.title, g->title);
            });
            EXPECT_TRUE(named != games.end()) << e.title << " names no game out before it";
            if (named != games.end()) covered.insert((*named)->title);
        }
        // A rejected game never joins the list, so a manual cannot rest on it.
        if (e.kind == "ISO" && e.scored) games.push_back(&e);
    }
    ASSERT_GT(manuals, 0);
    // Manuals spread over many games rather than circling a few.
    EXPECT_GT(covered.size() * 2, static_cast<size_t>(manuals));
}

TEST(SceneData, TitlesVaryLikeRealOnes) {
    const auto& releases = scene().releases;
    std::map<std::string, int> firstWords;
    std::map<std::string, std::set<std::string>> firstWordsOfKind;
    for (const Entry& e : releases) {
        // For a title of one word, find returns npos and substr takes the whole title.
        // Lower-casing then keeps two spellings of a word from being counted apart.
        std::string word = e.title.substr(0, e.title.find(' '));
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ++firstWords[word];
        firstWordsOfKind[e.kind].insert(word);
    }
    const int n = static_cast<int>(releases.size());
    // Over a quarter of the titles must start with a word of their own kind, counted once each;
    // below, no word may start 8 in 100 or more. With 500 titles that means at least 126 first
    // words and at most 39 titles for any one.
    EXPECT_GT(static_cast<int>(firstWords.size()) * 4, n) << firstWords.size() << " first words";
    for (const auto& [word, count] : firstWords)
        EXPECT_LT(count * 100, n * 8) << "'" << word << "' starts " << count << " titles";
    for (const auto& [kind, words] : firstWordsOfKind) EXPECT_GE(words.size(), 30u) << kind;
}

TEST(SceneData, TitlesRepeatOnlyWhenARejectedReleaseIsAnnouncedAgain) {
    std::map<std::string, const Entry*> seen;
    for (const Entry& e : scene().releases) {
        EXPECT_LE(e.title.size(), 40u) << e.title;  // the release lists leave no more room
        const auto before = seen.find(e.title);
        if (before != seen.end()) {
            EXPECT_FALSE(before->second->scored) << e.title << " released twice";
            EXPECT_EQ(before->second->group, e.group) << e.title;
            EXPECT_EQ(before->second->kind, e.kind) << e.title;
        }
        // The newest entry replaces the older one, so a title may return after each rejection but
        // not once it has scored.
        seen[e.title] = &e;
    }
}

// Gregorian leap years: 1996 and 2000 have 29 days in February, 1900 has 28. Expects a month from
// 1 to 12.
int daysIn(int year, int month) {
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

TEST(SceneData, ReleasesAreRealDaysInDateOrderAndSomeAreRejected) {
    const auto& releases = scene().releases;
    int rejected = 0;
    for (size_t i = 0; i < releases.size(); ++i) {
        const Entry& e = releases[i];
        EXPECT_LE(e.month, scene().month) << e.title;
        // The last entry has no successor and is compared with the day after its own, which always
        // passes. Equal days are allowed.
        const int next = i + 1 < releases.size() ? releases[i + 1].dayOfYear : e.dayOfYear + 1;
        EXPECT_LE(e.dayOfYear, next) << e.title << " is out of date order";
        EXPECT_GE(e.day, 1);
        EXPECT_LE(e.day, daysIn(scene().year, e.month)) << e.title;
        EXPECT_TRUE(scene().founded.count(e.group)) << e.group;
        rejected += e.scored ? 0 : 1;
    }
    EXPECT_GT(rejected * 100, static_cast<int>(releases.size()));      // over 1 in 100
    EXPECT_LT(rejected * 100, static_cast<int>(releases.size()) * 6);  // under 6 in 100
}

TEST(SceneData, GroupsReleaseFromTheirFoundingYearOnAndTheSceneGrows) {
    const auto& s = scene();
    std::map<std::string, std::set<int>> years;
    std::map<int, int> perYear;
    // In each archive row, column 0 is the year, column 1 the group and column 3 the number added
    // to that year's total.
    for (const auto& f : chartdata::rows("archive.csv")) {
        years[f[1]].insert(std::stoi(f[0]));
        perYear[std::stoi(f[0])] += std::stoi(f[3]);
    }
    std::set<std::string> releasedThisYear;
    for (const Entry& e : s.releases) releasedThisYear.insert(e.group);
    for (const auto& [group, founded] : s.founded) {
        SCOPED_TRACE(group);
        if (founded < s.year) {
            // Must stop the test when the group is absent: years[group] would then insert an empty
            // set, and begin() of that has nothing to read. The set is sorted, so begin() is the
            // group's first year.
            ASSERT_TRUE(years.count(group));
            EXPECT_EQ(*years[group].begin(), founded);
        } else {
            EXPECT_FALSE(years.count(group));
        }
        EXPECT_TRUE(founded < s.year || releasedThisYear.count(group));
    }
    for (const auto& [year, n] : perYear) {
        // The count check skips the first year and any year after a gap, and keeps operator[] from
        // adding entries to the map while it is being walked.
        if (perYear.count(year - 1)) {
            EXPECT_GT(n, perYear[year - 1]) << year;
        }
    }
    int scored = 0;
    for (const Entry& e : s.releases) scored += e.scored ? 1 : 0;
    ASSERT_TRUE(perYear.count(s.year - 1));
    // Compares monthly averages without dividing: if last year had 1200 releases and the data runs
    // to month 6, more than 600 must have scored.
    EXPECT_GT(scored * 12, perYear[s.year - 1] * s.month) << "months run slower than last year";
}

}  // namespace
}  // namespace app
