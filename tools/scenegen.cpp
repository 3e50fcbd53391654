// scenegen: invents the chart desk's dataset at build time and writes it as the four CSV files
// that pagec and the chart tests read (categories, groups, releases of the charted year, totals of
// the closed years). The charted year ends with the month before the issue's release date.
//   scenegen --facts FILE --out DIR
// Every draw comes from our own seeded generator, so the same sources give the same bytes on every
// platform. The few stories the pages tell about particular groups are written into the plan here;
// the tests recount them from the files.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/issue_facts.h"
#include "tools/scene_names.h"

namespace {

using scenegen::below;
using scenegen::chance;
using scenegen::Rng;

constexpr uint64_t SEED = 0x51C0A7E2009ull;
constexpr int MAX_TITLE = 40;  // the release lists leave 42 columns before the "rejected" mark
constexpr int REJECTED_PERMILLE = 28;

enum Kind { ISO, TOOL, DEMO, MUSIC, DOX, KINDS };

struct KindInfo {
    const char* code;
    int points;
    const char* name;
};

constexpr KindInfo KIND_INFO[KINDS] = {{"ISO", 5, "full game or program image"},
                                       {"TOOL", 3, "tool or utility"},
                                       {"DEMO", 3, "demo or intro"},
                                       {"MUSIC", 2, "music disk"},
                                       {"DOX", 1, "manual or walkthrough"}};

struct GroupPlan {
    const char* name;
    int founded;
    int perMonth;                // hundredths of a release per month in the charted year
    std::array<int, KINDS> mix;  // weights of ISO, TOOL, DEMO, MUSIC, DOX
    int history;                 // permille of a year's output the group had the year before
};

// The groups in the order the desk first listed them. Big crews pack games and document them;
// some groups are known for one kind only; the oldest small ones have faded since their start.
constexpr GroupPlan GROUPS[] = {
    {"Sablewick", 2003, 820, {46, 3, 8, 9, 34}, 860},
    {"Tinderbox Syndicate", 2003, 1260, {42, 9, 7, 7, 35}, 880},
    {"Marrowlight", 2004, 250, {10, 15, 40, 30, 5}, 900},
    {"Pewter Lane", 2003, 130, {30, 35, 35, 0, 0}, 1150},
    {"Cinderhook", 2005, 300, {30, 20, 20, 10, 20}, 850},
    {"Oxbow Crew", 2004, 300, {65, 5, 5, 5, 20}, 880},
    {"Lindenfall", 2006, 500, {20, 30, 15, 20, 15}, 800},
    {"Brackwater", 2003, 720, {6, 8, 8, 8, 70}, 900},
    {"Quaywright", 2007, 200, {20, 20, 20, 20, 20}, 800},
    {"Fennelrust", 2005, 130, {20, 30, 30, 20, 0}, 1000},
    {"Glimmerjack", 2004, 130, {10, 20, 50, 20, 0}, 1050},
    {"Velvet Anvil", 2006, 80, {0, 20, 40, 40, 0}, 1000},
    {"Northwick Ink", 2003, 160, {10, 10, 10, 10, 60}, 1100},
    {"Saltmarsh", 2008, 400, {30, 10, 25, 15, 20}, 700},
    {"Ironbark Collective", 2005, 130, {20, 40, 20, 20, 0}, 1000},
    {"Thistledown", 2007, 240, {20, 10, 20, 30, 20}, 800},
    {"Kestrel Forge", 2004, 600, {30, 10, 40, 15, 5}, 870},
    {"Copperfen", 2006, 200, {5, 10, 60, 25, 0}, 900},
    {"Mossgate", 2003, 160, {25, 25, 25, 25, 0}, 1050},
    {"Wintergild", 2008, 330, {25, 15, 20, 20, 20}, 700},
    {"Driftmoor", 2005, 330, {40, 10, 15, 15, 20}, 850},
    {"Lampblack", 2004, 330, {15, 15, 15, 15, 40}, 900},
    {"Orrery", 2007, 400, {15, 45, 15, 15, 10}, 800},
    {"Hollowpine", 2006, 640, {20, 40, 10, 15, 15}, 820},
    {"Tallowburn", 2009, 150, {30, 20, 30, 20, 0}, 0},
    {"Emberoak", 2005, 200, {5, 5, 10, 70, 10}, 900},
    {"Starling Row", 2008, 330, {20, 25, 20, 20, 15}, 700},
    {"Nettlefield", 2006, 470, {35, 10, 15, 15, 25}, 820},
    {"Bramblecast", 2004, 160, {5, 5, 20, 70, 0}, 950},
    {"Cobblewright", 2007, 240, {10, 60, 10, 10, 10}, 800},
    {"Gravelpit Five", 2003, 90, {35, 35, 30, 0, 0}, 1200},
    {"Larkspur", 2009, 560, {35, 10, 10, 25, 20}, 0},
    {"Rookery", 2005, 130, {20, 20, 20, 20, 20}, 950},
    {"Silvergrain", 2006, 80, {0, 90, 0, 0, 10}, 950},
    {"Tidemill", 2008, 470, {30, 10, 15, 20, 25}, 700},
    {"Umberline", 2004, 470, {55, 5, 5, 5, 30}, 880},
    {"Verdigris", 2007, 400, {25, 25, 20, 15, 15}, 800},
    {"Wrenfold", 2009, 150, {25, 25, 25, 25, 0}, 0},
    {"Yarrowby", 2006, 240, {20, 20, 20, 20, 20}, 900},
    {"Zephyrine", 2005, 130, {20, 20, 20, 20, 20}, 950},
};
constexpr int GROUP_COUNT = static_cast<int>(std::size(GROUPS));

// How busy the scene is in each month, in permille: the summer is slow, September is the busiest
// month of the year, and in the last weeks before December people hold work back for it.
constexpr int MONTH_PERMILLE[13] = {0,    960, 820,  960,  940, 820, 850,
                                    1000, 950, 1200, 1050, 930, 1000};

// The groups with a story of their own.
constexpr const char* WINNER = "Sablewick";            // takes the chart month by a mile
constexpr const char* LEADER = "Tinderbox Syndicate";  // leads the year, quiet at its end
constexpr const char* NEWCOMER = "Larkspur";           // new this year, starts with music
constexpr const char* LATECOMER = "Wrenfold";          // new this year, starts late
constexpr const char* LATE_START = "Tallowburn";       // new this year, starts in spring

struct Facts {
    int year = 0, month = 0;  // the charted year and its last month
};

// ----------------------------------------------------------------------------------------------
// Calendar

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    constexpr int DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : DAYS[m];
}

// 0 = Monday .. 6 = Sunday.
int weekday(int y, int m, int d) {
    constexpr int OFFSET[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) --y;
    return (y + y / 4 - y / 100 + y / 400 + OFFSET[m - 1] + d + 6) % 7;
}

constexpr int FRIDAY = 4;

int groupIndex(const char* name) {
    for (int g = 0; g < GROUP_COUNT; ++g)
        if (std::string(GROUPS[g].name) == name) return g;
    std::fprintf(stderr, "scenegen: no group %s\n", name);
    std::exit(1);
}

// ----------------------------------------------------------------------------------------------
// The charted year: who releases what on which day

struct Slot {
    int month = 0, day = 0;
    int group = 0;
    Kind kind = ISO;
    bool rejected = false;
    int id = 0;
    int documents = -1;  // id of the game slot a scripted manual names
    std::string title;
};

int drawCount(Rng& rng, long expectedHundredths) {
    const long spread = expectedHundredths * (650 + below(rng, 701)) / 1000;
    return static_cast<int>((spread + below(rng, 100)) / 100);
}

Kind drawKind(Rng& rng, const std::array<int, KINDS>& mix) {
    int total = 0;
    for (int w : mix) total += w;
    int r = below(rng, total);
    for (int k = 0; k < KINDS; ++k) {
        if (r < mix[k]) return static_cast<Kind>(k);
        r -= mix[k];
    }
    return ISO;
}

// Weekends are busiest; the winners of the chart month never release on a Friday.
int drawDay(Rng& rng, int year, int month, int group, int from) {
    constexpr int WEEKDAY_WEIGHT[7] = {8, 8, 9, 9, 12, 15, 13};
    const bool noFridays = group == groupIndex(WINNER);
    int total = 0;
    std::array<int, 32> weight{};
    for (int d = from; d <= daysIn(year, month); ++d) {
        const int w = weekday(year, month, d);
        weight[d] = noFridays && w == FRIDAY ? 0 : WEEKDAY_WEIGHT[w];
        total += weight[d];
    }
    int r = below(rng, total);
    for (int d = from;; ++d) {
        if (r < weight[d]) return d;
        r -= weight[d];
    }
}

// Permille of a group's usual output in a month: the year's leader goes quiet in February and at
// the end of the year, the month's winners warm up through the autumn.
int monthFactor(int group, int month, const Facts& f) {
    if (group == groupIndex(LEADER) && (month == 2 || month >= f.month - 1)) return 300;
    if (group == groupIndex(WINNER) && month >= f.month - 2) return 1450;
    return 1000;
}

int firstMonth(int group) {
    if (group == groupIndex(NEWCOMER)) return 6;
    if (group == groupIndex(LATECOMER)) return 8;
    if (group == groupIndex(LATE_START)) return 4;
    return 1;
}

// The winners' chart month, release by release: a run of games from the first week on, most of
// them followed within days by their own walkthrough or reference card, one demo made for fun,
// and one walkthrough the listing desk turned down.
void scriptWinnersMonth(const Facts& f, std::vector<Slot>& slots, int& nextId) {
    struct Line {
        int day;
        Kind kind;
        int documents;  // index of the line whose game this manual names, or -1
        bool rejected;
    };
    const Line LINES[] = {
        {1, ISO, -1, false},  {2, ISO, -1, false},  {3, DOX, 0, false},   {4, ISO, -1, false},
        {7, ISO, -1, false},  {8, DOX, 3, false},   {9, ISO, -1, false},  {10, DEMO, -1, false},
        {11, DOX, 4, false},  {14, ISO, -1, false}, {15, ISO, -1, false}, {16, DOX, 9, false},
        {18, ISO, -1, false}, {19, DOX, 6, true},   {21, ISO, -1, false}, {22, MUSIC, -1, false},
        {23, DOX, 14, false}, {25, ISO, -1, false}, {28, ISO, -1, false}, {29, DOX, 17, false}};
    const int group = groupIndex(WINNER), first = nextId;
    for (const Line& l : LINES) {
        // They keep off Fridays; a manual still comes after its game, as each is two days on.
        const int day = l.day + (weekday(f.year, f.month, l.day) == FRIDAY ? 1 : 0);
        slots.push_back({f.month, day, group, l.kind, l.rejected, nextId++,
                         l.documents < 0 ? -1 : first + l.documents, ""});
    }
}

std::vector<Slot> planYear(const Facts& f) {
    std::vector<Slot> slots;
    int nextId = 0;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        Rng rng = scenegen::streamFor(SEED, std::string("year ") + GROUPS[g].name);
        for (int m = firstMonth(g); m <= f.month; ++m) {
            if (g == groupIndex(WINNER) && m == f.month) continue;
            const long expected = static_cast<long>(GROUPS[g].perMonth) * MONTH_PERMILLE[m] / 1000 *
                                  monthFactor(g, m, f) / 1000;
            int n = drawCount(rng, expected);
            int from = 1;
            if (m == firstMonth(g) && m > 1) {
                // A new group's first release opens its account; the late one follows up a week on.
                const Kind opener =
                    g == groupIndex(NEWCOMER) ? MUSIC : drawKind(rng, GROUPS[g].mix);
                const int day = 3 + below(rng, 10);
                slots.push_back({m, day, g, opener, false, nextId++, -1, ""});
                if (g == groupIndex(LATECOMER)) {
                    slots.push_back(
                        {m, day + 7, g, drawKind(rng, GROUPS[g].mix), false, nextId++, -1, ""});
                    from = day + 8;
                    n = std::min(n, 1);
                } else {
                    from = day + 1;
                }
            }
            for (int i = 0; i < n; ++i) {
                const Kind kind = drawKind(rng, GROUPS[g].mix);
                // Manuals need a game out before them.
                const int day =
                    drawDay(rng, f.year, m, g, kind == DOX && m == 1 ? std::max(from, 5) : from);
                slots.push_back(
                    {m, day, g, kind, chance(rng, REJECTED_PERMILLE), nextId++, -1, ""});
            }
        }
    }
    scriptWinnersMonth(f, slots, nextId);
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        if (a.month != b.month) return a.month < b.month;
        if (a.day != b.day) return a.day < b.day;
        const std::string an = GROUPS[a.group].name, bn = GROUPS[b.group].name;
        if (an != bn) return an < bn;
        return a.id < b.id;
    });
    return slots;
}

// ----------------------------------------------------------------------------------------------
// Titles, given in date order so that a manual can name a game that is already out, a tool's
// versions rise and a music series counts up

struct Tool {
    std::string name;
    int major = 1, minor = 0;
    int style = 0;      // 0 "2.4", 1 "v2.4", 2 "2.40"
    bool used = false;  // the current number is out; the next release takes a higher one
};

struct Game {
    std::string title;
    int group = 0;
    int date = 0;  // month * 100 + day
    std::set<int> documentedBy;
};

struct GroupTitles {
    std::vector<Tool> tools;
    std::string series;
    int volume = 0;
    std::array<int, 3> docForms{};
    int retryTool = -1;                // a tool whose last version was rejected
    std::map<int, std::string> retry;  // kind -> title of a rejected release to announce again
};

struct Titler {
    Rng rng;
    std::vector<GroupTitles> groups;
    std::vector<Game> games;
    std::set<std::string> taken;  // lower case, without a leading "The "
    std::map<int, std::string> byId;
};

std::string key(const std::string& title) {
    std::string k = title.starts_with("The ") ? title.substr(4) : title;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

bool isFree(const Titler& t, const std::string& title) {
    return static_cast<int>(title.size()) <= MAX_TITLE && !t.taken.count(key(title));
}

template <typename Make>
std::string freshTitle(Titler& t, Make make) {
    for (;;) {
        const std::string title = make();
        if (isFree(t, title)) return title;
    }
}

std::string versionText(const Tool& tool) {
    char text[16];
    if (tool.style == 2)
        std::snprintf(text, sizeof text, "%d.%02d", tool.major, tool.minor);
    else
        std::snprintf(text, sizeof text, "%s%d.%d", tool.style == 1 ? "v" : "", tool.major,
                      tool.minor);
    return text;
}

// A tool the group has kept since an earlier year already has a few versions behind it.
Tool newTool(Titler& t, bool inherited) {
    Tool tool;
    tool.name = freshTitle(t, [&] { return scenegen::toolName(t.rng); });
    t.taken.insert(key(tool.name));
    tool.style = below(t.rng, 3);
    const int minors = tool.style == 2 ? 100 : 10;
    if (inherited) {
        tool.major = 1 + below(t.rng, 4);
        tool.minor = below(t.rng, minors);
        tool.used = true;
    } else if (chance(t.rng, 300)) {
        tool.major = 0;
        tool.minor = minors - minors / 10;
    }
    return tool;
}

void nextVersion(Rng& rng, Tool& tool) {
    const int minors = tool.style == 2 ? 100 : 10;
    tool.minor += tool.style == 2 ? 1 + below(rng, 9) : chance(rng, 200) ? 2 : 1;
    if (tool.minor >= minors || chance(rng, 80)) {
        ++tool.major;
        tool.minor = 0;
    }
}

std::string toolRelease(Titler& t, int group, bool rejected, bool groupIsNew) {
    GroupTitles& g = t.groups[group];
    if (g.tools.empty() || (g.tools.size() < 4 && chance(t.rng, 120)))
        g.tools.push_back(newTool(t, !groupIsNew && g.tools.empty()));
    // A rejected version is announced again, under the same number, before anything else.
    const int pickTool =
        g.retryTool >= 0 ? g.retryTool : below(t.rng, static_cast<int>(g.tools.size()));
    Tool& tool = g.tools[pickTool];
    if (tool.used) nextVersion(t.rng, tool);
    tool.used = !rejected;
    g.retryTool = rejected ? pickTool : -1;
    return tool.name + " " + versionText(tool);
}

// A title names a game when the game's title stands in it as whole words.
bool mentions(const std::string& title, const std::string& game) {
    for (size_t at = title.find(game); at != std::string::npos; at = title.find(game, at + 1)) {
        const size_t end = at + game.size();
        const auto word = [&](size_t i) {
            return std::isalnum(static_cast<unsigned char>(title[i]));
        };
        if ((at == 0 || !word(at - 1)) && (end == title.size() || !word(end))) return true;
    }
    return false;
}

// The game a manual's title names: the longest title of a game out before it that it mentions.
const Game* namedGame(const Titler& t, const std::string& title, int date) {
    const Game* best = nullptr;
    for (const Game& g : t.games)
        if (g.date < date && mentions(title, g.title) &&
            (!best || g.title.size() > best->title.size()))
            best = &g;
    return best;
}

// Which game a manual covers: the group's own recent games first, then whatever came out lately,
// then anything it has not covered yet.
Game* chooseGame(Titler& t, int group, int date) {
    std::vector<Game*> own, recent, any;
    const int monthAgo = date - 100, sixWeeksAgo = date - 150;  // dates are month * 100 + day
    for (Game& g : t.games) {
        if (g.date >= date || g.documentedBy.count(group)) continue;
        if (g.group == group && g.date >= monthAgo) own.push_back(&g);
        if (g.date >= sixWeeksAgo) recent.push_back(&g);
        any.push_back(&g);
    }
    for (auto* pool : {&own, &recent, &any})
        if (!pool->empty() && (pool != &own || chance(t.rng, 600)))
            return (*pool)[below(t.rng, static_cast<int>(pool->size()))];
    return nullptr;
}

std::string docRelease(Titler& t, const Slot& s, int date) {
    GroupTitles& g = t.groups[s.group];
    for (int attempt = 0; attempt < 20; ++attempt) {
        Game* game = nullptr;
        if (s.documents >= 0) {
            for (Game& candidate : t.games)
                if (candidate.title == t.byId.at(s.documents)) game = &candidate;
        } else {
            game = chooseGame(t, s.group, date);
        }
        if (!game) break;
        // Mostly one of the group's own forms, always for the winners' own games; now and then
        // anything that fits the game.
        std::vector<int> forms;
        const int first = below(t.rng, static_cast<int>(g.docForms.size()));
        if (s.documents >= 0 || chance(t.rng, 750))
            for (size_t i = 0; i < g.docForms.size(); ++i)
                forms.push_back(g.docForms[(first + i) % g.docForms.size()]);
        const int any = below(t.rng, scenegen::DOC_FORMS);
        for (int f = 0; f < scenegen::DOC_FORMS; ++f)
            forms.push_back((any + f) % scenegen::DOC_FORMS);
        for (int form : forms) {
            const std::string title = scenegen::docTitle(form, game->title, MAX_TITLE);
            if (!title.empty() && isFree(t, title) && namedGame(t, title, date) == game) {
                game->documentedBy.insert(s.group);
                return title;
            }
        }
        game->documentedBy.insert(s.group);  // nothing fits: leave this game to the others
    }
    std::fprintf(stderr, "scenegen: no game for a manual of %s on %d\n", GROUPS[s.group].name,
                 date);
    std::exit(1);
}

std::string gameRelease(Titler& t, const Slot& s, int date) {
    std::vector<const Game*> older;
    for (const Game& g : t.games)
        if (g.group == s.group && g.date <= date - 200) older.push_back(&g);
    if (!older.empty() && chance(t.rng, 120)) {
        const std::string sequel = scenegen::sequelTitle(
            t.rng, older[below(t.rng, static_cast<int>(older.size()))]->title);
        if (isFree(t, sequel)) return sequel;
    }
    return freshTitle(t, [&] { return scenegen::gameTitle(t.rng); });
}

std::string musicRelease(Titler& t, const Slot& s) {
    GroupTitles& g = t.groups[s.group];
    if (!g.series.empty() && chance(t.rng, 550))
        return g.series + " Vol. " + std::to_string(++g.volume);
    const std::string soundtrack =
        t.games.empty() ? "" : t.games[below(t.rng, static_cast<int>(t.games.size()))].title;
    return freshTitle(t, [&] { return scenegen::musicTitle(t.rng, soundtrack); });
}

void startTitles(Titler& t, const Facts& f) {
    t.rng = scenegen::streamFor(SEED, "titles");
    t.groups.resize(GROUP_COUNT);
    for (int g = 0; g < GROUP_COUNT; ++g) {
        GroupTitles& gt = t.groups[g];
        if (GROUPS[g].mix[MUSIC] > 0 && chance(t.rng, 700)) {
            gt.series = freshTitle(t, [&] { return scenegen::musicSeries(t.rng, GROUPS[g].name); });
            t.taken.insert(key(gt.series));
            gt.volume = GROUPS[g].founded < f.year ? below(t.rng, 9) : 0;
        }
        for (int& form : gt.docForms) form = below(t.rng, scenegen::DOC_FORMS);
    }
    // The winners document their games in walkthroughs and reference cards.
    t.groups[groupIndex(WINNER)].docForms = {0, 3, 0};
}

void giveTitles(std::vector<Slot>& slots, const Facts& f) {
    Titler t;
    startTitles(t, f);
    for (Slot& s : slots) {
        const int date = s.month * 100 + s.day;
        GroupTitles& g = t.groups[s.group];
        const bool groupIsNew = GROUPS[s.group].founded == f.year;
        auto retry = g.retry.find(s.kind);
        if (retry != g.retry.end() && s.documents < 0 && chance(t.rng, 700)) {
            s.title = retry->second;
        } else if (s.kind == TOOL) {
            s.title = toolRelease(t, s.group, s.rejected, groupIsNew);
        } else if (s.kind == DOX) {
            s.title = docRelease(t, s, date);
        } else if (s.kind == ISO) {
            s.title = gameRelease(t, s, date);
        } else if (s.kind == MUSIC) {
            s.title = musicRelease(t, s);
        } else {
            s.title = freshTitle(t, [&] { return scenegen::demoTitle(t.rng, f.year); });
        }
        if (retry != g.retry.end()) g.retry.erase(retry);
        if (s.rejected && s.kind != TOOL) g.retry[s.kind] = s.title;
        if (s.kind == ISO && !s.rejected) t.games.push_back({s.title, s.group, date, {}});
        t.taken.insert(key(s.title));
        t.byId[s.id] = s.title;
    }
}

// ----------------------------------------------------------------------------------------------
// The closed years: totals per group, year and kind, walked back from the charted year's pace

struct ArchiveRow {
    int year = 0, group = 0, kind = 0, count = 0;
};

std::vector<ArchiveRow> planArchive(const Facts& f) {
    std::vector<ArchiveRow> rows;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        if (GROUPS[g].founded >= f.year) continue;
        Rng rng = scenegen::streamFor(SEED, std::string("archive ") + GROUPS[g].name);
        long level = GROUPS[g].perMonth * 12L;  // hundredths of a release per year
        for (int y = f.year - 1; y >= GROUPS[g].founded; --y) {
            level = level * GROUPS[g].history / 1000 * (900 + below(rng, 201)) / 1000;
            // The first year counts from the month of the group's first release.
            const long expected =
                y == GROUPS[g].founded ? level * (1 + below(rng, 12)) / 12 : level;
            const int n = std::max(y == GROUPS[g].founded ? 1 : 0, drawCount(rng, expected));
            std::array<int, KINDS> perKind{};
            for (int i = 0; i < n; ++i) ++perKind[drawKind(rng, GROUPS[g].mix)];
            for (int k = 0; k < KINDS; ++k)
                if (perKind[k] > 0) rows.push_back({y, g, k, perKind[k]});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ArchiveRow& a, const ArchiveRow& b) {
        return a.year != b.year     ? a.year < b.year
               : a.group != b.group ? a.group < b.group
                                    : a.kind < b.kind;
    });
    return rows;
}

// ----------------------------------------------------------------------------------------------
// Files

constexpr const char* MONTH_NAMES[13] = {"",        "January",  "February", "March",  "April",
                                         "May",     "June",     "July",     "August", "September",
                                         "October", "November", "December"};
constexpr const char* MADE_BY = "# Made by scenegen (tools/scenegen.cpp) at build time.\n";

std::string categoriesCsv() {
    std::string s = MADE_BY;
    s += "# What each kind of release scores in the charts.\ncategory,points,name\n";
    for (const KindInfo& k : KIND_INFO)
        s += std::string(k.code) + "," + std::to_string(k.points) + "," + k.name + "\n";
    return s;
}

std::string groupsCsv() {
    std::string s = MADE_BY;
    s += "# The groups the charts follow and the year each first released.\ngroup,founded\n";
    for (const GroupPlan& g : GROUPS)
        s += std::string(g.name) + "," + std::to_string(g.founded) + "\n";
    return s;
}

std::string releasesCsv(const std::vector<Slot>& slots, const Facts& f) {
    std::string s = MADE_BY;
    s += "# Every release the chart desk logged from 1 January to " +
         std::to_string(daysIn(f.year, f.month)) + " " + MONTH_NAMES[f.month] + " " +
         std::to_string(f.year) + ".\n" +
         "# status: ok, or rejected when the listing desk turned it down (it scores nothing).\n" +
         "date,group,category,title,status\n";
    for (const Slot& r : slots) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", f.year, r.month, r.day);
        s += std::string(date) + "," + GROUPS[r.group].name + "," + KIND_INFO[r.kind].code + "," +
             r.title + "," + (r.rejected ? "rejected" : "ok") + "\n";
    }
    return s;
}

std::string archiveCsv(const std::vector<ArchiveRow>& rows) {
    std::string s = MADE_BY;
    s += "# Closed years keep only totals: releases that scored, per group, year and category.\n"
         "year,group,category,count\n";
    for (const ArchiveRow& a : rows)
        s += std::to_string(a.year) + "," + GROUPS[a.group].name + "," + KIND_INFO[a.kind].code +
             "," + std::to_string(a.count) + "\n";
    return s;
}

// The charted month is the one before the issue's release date (DD-MM-YYYY).
bool readFacts(const std::string& path, Facts& f, std::string& error) {
    tools::IssueFacts facts;
    if (!tools::readIssueFacts(path, facts, error)) return false;
    const std::string date = facts["release_date"];
    if (date.size() != 10) return error = path + ": release_date is not DD-MM-YYYY", false;
    const int month = std::atoi(date.substr(3, 2).c_str()),
              year = std::atoi(date.substr(6).c_str());
    if (month < 1 || month > 12 || year < 2000) return error = path + ": bad release_date", false;
    f.month = month == 1 ? 12 : month - 1;
    f.year = month == 1 ? year - 1 : year;
    // The stories need the year's last weeks and a newcomer from the summer on.
    if (f.month < 9) return error = "the charted year must run to September at least", false;
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    return static_cast<bool>(out << text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--facts" || std::string(argv[3]) != "--out") {
        std::fprintf(stderr, "usage: scenegen --facts FILE --out DIR\n");
        return 1;
    }
    Facts f;
    std::string error;
    if (!readFacts(argv[2], f, error)) {
        std::fprintf(stderr, "scenegen: %s\n", error.c_str());
        return 1;
    }
    std::vector<Slot> slots = planYear(f);
    giveTitles(slots, f);
    const std::string dir = argv[4];
    const std::pair<const char*, std::string> files[] = {
        {"categories.csv", categoriesCsv()},
        {"groups.csv", groupsCsv()},
        {"releases.csv", releasesCsv(slots, f)},
        {"archive.csv", archiveCsv(planArchive(f))}};
    for (const auto& [name, text] : files)
        if (!writeFile(dir + "/" + name, text)) {
            std::fprintf(stderr, "scenegen: cannot write %s/%s\n", dir.c_str(), name);
            return 1;
        }
    return 0;
}
