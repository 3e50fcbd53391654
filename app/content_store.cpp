// The content store and the section table with the titles and flags of the issue's menus.
// The store is allocated once (four tables of 5001 x 21 strings) and lives for the whole run.
#include "app/content_store.h"

#include <memory>

namespace app {
namespace {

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

constexpr int FIRST_PAGE = 11;

void buildSectionTable() {
    SectionTable& t = content.sections;
    t = SectionTable{};
    for (int i = 1; i <= SECTION_COUNT; ++i) {
        t.title[i] = SECTIONS[i - 1].title;
        t.enabled[i] = SECTIONS[i - 1].enabled;
    }
    t.selected[FIRST_PAGE] = 1;
}

}  // namespace

void allocateContentStore() { content.store = std::make_unique<ContentStore>(); }

ContentStore& contentStore() { return *content.store; }

void fillContentStore() {}

void buildIssueTexts() { buildSectionTable(); }

SectionTable& sectionTable() { return content.sections; }
const IssueTexts& issueTexts() { return content.texts; }

}  // namespace app
