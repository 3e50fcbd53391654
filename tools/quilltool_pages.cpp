// quilltool pages: prints the compiled content store as JSON (every page's four tables up to its
// end marker, the section table, the ticker, scroller and title texts). Texts are converted from
// code page 437 to UTF-8 so that any JSON reader shows the box and block characters.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/content_store.h"
#include "tools/page_markup.h"
#include "tools/quilltool_commands.h"

namespace {

std::string jsonString(const std::string& cp437) {
    std::string out = "\"";
    for (char ch : pagec::cp437ToUtf8(cp437)) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", b);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Rows of page p up to and including the end marker (all 5000 when it has none).
int pageRows(const app::ContentStore& s, int page) {
    for (int r = 0; r < app::CONTENT_ROWS - 1; ++r)
        if (s.lineText[r][page].compare(0, 5, app::END_MARKER) == 0) return r + 1;
    return app::CONTENT_ROWS - 1;
}

void printPages(const app::ContentStore& s) {
    std::printf("  \"pages\": [\n");
    for (int p = 1; p < app::CONTENT_PAGES; ++p) {
        const int rows = pageRows(s, p);
        std::printf("    {\"page\": %d, \"lineCount\": %d, \"lines\": [\n", p, rows - 1);
        for (int r = 0; r < rows; ++r)
            std::printf("      {\"text\": %s, \"colours\": %s, \"faces\": %s, \"rule\": %s}%s\n",
                        jsonString(s.lineText[r][p]).c_str(), jsonString(s.lineColours[r][p]).c_str(),
                        jsonString(s.lineFaces[r][p]).c_str(), jsonString(s.lineRule[r][p]).c_str(),
                        r + 1 < rows ? "," : "");
        std::printf("    ]}%s\n", p + 1 < app::CONTENT_PAGES ? "," : "");
    }
    std::printf("  ],\n");
}

void printSections(const app::SectionTable& t) {
    std::printf("  \"issueTitle\": %s,\n  \"sections\": [\n", jsonString(t.issueTitle).c_str());
    for (int i = 1; i <= app::SECTION_COUNT; ++i)
        std::printf("    {\"entry\": %d, \"title\": %s, \"enabled\": %d, \"selected\": %d},\n", i,
                    jsonString(t.title[i]).c_str(), t.enabled[i], t.selected[i]);
    std::printf("    {\"entry\": %d, \"title\": \"\", \"enabled\": 0, \"selected\": %d}\n  ],\n",
                app::SWITCH_SLOT, t.selected[app::SWITCH_SLOT]);
}

template <size_t N>
void printList(const char* name, const std::array<std::string, N>& texts, const char* tail) {
    std::printf("  \"%s\": [", name);
    for (size_t i = 1; i < N; ++i)
        std::printf("%s%s", jsonString(texts[i]).c_str(), i + 1 < N ? ", " : "");
    std::printf("]%s\n", tail);
}

}  // namespace

namespace tools {

int runPages(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: quilltool pages --json\n"
                    "  prints the compiled content store as JSON on standard output: every page's\n"
                    "  text, colour, face and rule tables up to its end marker (texts in UTF-8),\n"
                    "  the section table, the five ticker texts, the scroller and the title lines\n");
        return 0;
    }
    if (argc != 2 || std::strcmp(argv[1], "--json") != 0) {
        std::fprintf(stderr, "quilltool pages: expected --json (see quilltool pages --help)\n");
        return 2;
    }
    app::allocateContentStore();
    app::fillContentStore();
    app::buildIssueTexts();
    const app::IssueTexts& t = app::issueTexts();
    std::printf("{\n");
    printSections(app::sectionTable());
    printList("infoTicker", t.infoTicker, ",");
    std::printf("  \"introScroller\": %s,\n", jsonString(t.introScroller).c_str());
    printList("introInfoLines", t.introInfoLines, ",");
    printPages(app::contentStore());
    std::printf("  \"rows\": %d\n}\n", app::CONTENT_ROWS);
    return 0;
}

}  // namespace tools
