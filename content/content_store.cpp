// The content store, filled from the pages compiled at build time, the section table of the menus,
// and the ticker, scroller and title texts, built from the issue facts. The store is allocated once
// (four tables of 5001 x 21 strings) and lives for the whole run. Main thread, at start-up.
#include "content/content_store.h"

#include <algorithm>
#include <memory>

#include "assets/pages/compiled_pages.h"

namespace content {
namespace {

// Keeps the one instance of the issue's content and hands it out by reference. The string tables
// sit behind a pointer that is empty until allocateContentStore runs, so that call has to come
// before fillContentStore and contentStore. buildIssueTexts needs no store: it writes the section
// table and the texts, which are ordinary members, from the issue facts. Each builder starts from
// a cleared record, so a second build gives the same result instead of appending to the first.
struct ContentState {
    std::unique_ptr<ContentStore> store;
    SectionTable sections;
    IssueTexts texts;
};
ContentState content;

struct SectionDefinition {
    const char* title;
    int enabled;
};

// Entries 10 (Help) and 12 (Rules) are reached through their buttons only; 17..20 are placeholders
// that cannot be opened.
constexpr SectionDefinition SECTIONS[SECTION_COUNT] = {
    {"> Monthly Chart", 1},           {"> Monthly Overview", 1},
    {"> Group Of The Month", 1},      {"> Group Release Stats", 1},
    {"> Yearly Stats", 1},            {"> Yearly Overview", 1},
    {"> Group Of The Year", 1},       {"> Alltime Stats", 1},
    {"> Alltime Overview", 1},        {"Help", 1},
    {"> This Issues Editorial", 1},   {"Rules", 1},
    {"> Credits For The Charts", 1},  {"> Letters To The Editor", 1},
    {"> This Issues Music", 1},       {"> Interview with you?", 1},
    {"> No Good Games for Xmas09?", 0}, {"> Interview with you?", 0},
    {"> New ISO/DOX rules Status!", 0}, {"> Article here", 0},
};

void buildSectionTable() {
    SectionTable& t = content.sections;
    // Clearing the whole table also empties issueTitle, which is why buildIssueTexts sets that
    // title only after this call.
    t = SectionTable{};
    for (int i = 1; i <= SECTION_COUNT; ++i) {
        // The definitions count from 0 and the table from 1: SECTIONS[9], Help, becomes entry 10.
        // Entry 0 stays untitled and disabled.
        t.title[i] = SECTIONS[i - 1].title;
        t.enabled[i] = SECTIONS[i - 1].enabled;
    }
}

constexpr char PRODUCT[] = "QUILLMARK";
constexpr int TICKER_LEAD = 65;
constexpr int SCROLLER_LEAD = 66;
constexpr char TICKER_KEYS[] =
    "F1 To select 'Grunge' skin    F2 To select 'Carbon' skin   Selected song: ";

// The scroller draws only capitals; a lower-case "a" would be read as its pause mark.
std::string upper(std::string s) {
    // Only ASCII a to z change; digits, punctuation and bytes above 127 pass through as they are.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// A credit the scroller holds still on: pause mark, then the name between asterisks.
std::string pausedCredit(const std::string& name) { return "a      *" + upper(name) + "*       "; }

void buildTicker(IssueTexts& t, const assets::IssueFacts& f) {
    const std::string head = std::string(TICKER_LEAD, ' ') + TICKER_KEYS;
    // Slots 1 to 4 take songs 0 to 3 of the facts; slot 0 stays empty.
    for (int song = 1; song <= 4; ++song)
        t.infoTicker[song] = head + f.songTitle[song - 1] + " composed by "
                             + f.songComposer[song - 1] + "....";
    // Has to follow the loop, whose assignment would overwrite the extra blank.
    t.infoTicker[1] += " ";
    // Slot 5 is the bare head, ending after "Selected song: " with no song named.
    t.infoTicker[5] = head;
}

// The lower-case "a" that opens some segments is the pause mark, so names and dates from the facts
// go through upper first; otherwise an "a" inside them would count as a pause too.
void buildScroller(IssueTexts& t, const assets::IssueFacts& f) {
    const std::string dashes(18, '-');
    const std::string segments[] = {
        "a     ** WELCOME **        ---------------------------------------------- ",
        std::string("a") + PRODUCT + " " + f.issueNumber + " ",
        " " + dashes + " RELEASED BY " + PRODUCT + " STAFF ON " + upper(f.releaseDateWords) + "!! "
            + dashes + " ",
        "THIS TIME I BRING YOU:     ",
        "TWELVE CLASSIC SID TUNES BY " + upper(f.sidComposer) + "! ----- ",
        "ANOTHER BUNCH OF LETTERS TO THE EDITOR! ----- ",
        "ALLWAYS THE BEST IN SCENE STATS! ----- ",
        "FOUR HANDPICKED TUNES FOR YOU! ----- ",
        "TWO SKINS TO CHOOSE FROM!      ",
        "AND SO MUCH MORE............              ",
        "INTRO CREDITS ----- MUSIC BY: ",
        pausedCredit(f.sidComposer),
        "PROGRAMMING BY: ",
        pausedCredit("Brackenway"),
        "SID REPLAY ROUTINE BY: ",
        pausedCredit(f.sidReplayAuthor),
        " PLEASE PRESS THE -LEFT MOUSE- BUTTON OR -ESCAPE- TO BEGIN   ----   WE HOPE YOU ENJOY IT   ",
        "   *******************************************************",
    };
    // Assigning here, then appending, puts the blanks ahead of the segments, which follow in array
    // order.
    t.introScroller = std::string(SCROLLER_LEAD, ' ');
    for (const std::string& s : segments) t.introScroller += s;
}

void buildTitleLines(IssueTexts& t, const assets::IssueFacts& f) {
    // The star rows take their length from this string: nine letters and two asterisks give rows
    // of 11.
    const std::string name = std::string("*") + PRODUCT + "*";
    t.introInfoLines = {"",
                        std::string(name.size(), '*'),
                        name,
                        std::string(name.size(), '*'),
                        "",
                        std::string("issue number ") + f.issueNumber,
                        "Released on",
                        f.releaseDate,
                        "",
                        "= TRY F1 TO F12 ="};
}

}  // namespace

// The 4 x 5001 x 21 = 420,084 strings are far too many for a stack, hence the heap. A second call
// destroys the old tables and leaves earlier contentStore references dangling.
void allocateContentStore() { content.store = std::make_unique<ContentStore>(); }

ContentStore& contentStore() { return *content.store; }

// Rows past a page's count are left untouched, so they are empty only if the store was fresh.
void fillContentStore() {
    ContentStore& s = *content.store;
    // Pages index the columns directly, so PAGE_COUNT must stay below CONTENT_PAGES.
    for (int page = 1; page <= assets::PAGE_COUNT; ++page) {
        const assets::PageLine* rows = assets::pageRows(page);
        // Rows beyond the table's 5001 are dropped rather than written past its end.
        const int count = std::min(assets::pageRowCount(page), CONTENT_ROWS);
        for (int r = 0; r < count; ++r) {
            s.lineText[r][page] = rows[r].text;
            s.lineColours[r][page] = rows[r].colours;
            s.lineFaces[r][page] = rows[r].faces;
            s.lineRule[r][page] = rows[r].rule;
        }
    }
}

void buildIssueTexts() {
    buildSectionTable();
    const assets::IssueFacts& f = assets::issueFacts();
    content.sections.issueTitle = std::string(PRODUCT) + " ISSUE " + f.issueNumber;
    content.texts = IssueTexts{};
    buildTicker(content.texts, f);
    buildScroller(content.texts, f);
    buildTitleLines(content.texts, f);
}

// Both getters return the live records, so a later buildIssueTexts changes what an earlier
// reference shows.
const SectionTable& sectionTable() { return content.sections; }
const IssueTexts& issueTexts() { return content.texts; }

}  // namespace content
