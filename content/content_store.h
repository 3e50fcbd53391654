// The issue's content: the twenty pages as [line][page] string tables, the section table of the
// menus, the ticker texts, the intro scroller and the intro's title lines. Filled once at start-up
// on the main thread; afterwards only read (tests write pages of their own into the store).
#pragma once
#include <array>
#include <string>

namespace content {

constexpr int CONTENT_ROWS = 5001;   // line rows 0..5000
constexpr int CONTENT_PAGES = 21;    // page columns 0..20; column 0 is never used
constexpr int SECTION_COUNT = 20;
constexpr int SWITCH_SLOT = 21;      // the menu switch row's selection slot, never set
constexpr int FIRST_PAGE = 11;       // the page the reader opens on
constexpr char COLOUR_ALPHABET[] = "123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr char END_MARKER[] = "<END>";

using PageTable = std::array<std::array<std::string, CONTENT_PAGES>, CONTENT_ROWS>;

// Four parallel tables: text (code page 437, up to 80 characters), 80 colour characters, 80 face
// characters ("1" regular, "2" alternate) and the rule style as a decimal string.
struct ContentStore {
    PageTable lineText;
    PageTable lineColours;
    PageTable lineFaces;
    PageTable lineRule;
};

// Entry i (1..20) describes page i. Which entry the menu marks is the menus' own state.
struct SectionTable {
    std::string issueTitle;
    std::array<std::string, SECTION_COUNT + 1> title{};
    std::array<int, SECTION_COUNT + 1> enabled{};
};

// Ticker texts 1..5, the scroller text and the title lines 1..9 (index 0 unused).
struct IssueTexts {
    std::array<std::string, 6> infoTicker;
    std::string introScroller;
    std::array<std::string, 10> introInfoLines;
};

// Creates the four tables at full size, every element empty.
void allocateContentStore();
ContentStore& contentStore();

// Writes every row of every page of the issue into the allocated store.
void fillContentStore();

// Builds the section table, the ticker texts, the scroller text and the title lines.
void buildIssueTexts();

const SectionTable& sectionTable();
const IssueTexts& issueTexts();

}  // namespace content
