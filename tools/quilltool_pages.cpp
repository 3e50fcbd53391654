// quilltool pages: the compiled content store outside the program. As JSON (every page's four
// tables up to its end marker, the section table, the ticker, scroller and title texts), as plain
// text to search and quote, or as one HTML file of the whole issue to read in any browser. Texts
// are converted from code page 437 to UTF-8, so box and block characters stay what they are.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "assets/pages/compiled_pages.h"
#include "content/content_store.h"
#include "reader/font_tables.h"
#include "reader/menus.h"
#include "reader/page_text.h"
#include "tools/page_markup.h"
#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace {

// The text is turned into UTF-8 first and escaped afterwards, byte by byte, so the bytes of a
// multi-byte character pass through unchanged and the output stays UTF-8.
std::string jsonString(const std::string& cp437) {
    std::string out = "\"";
    for (char ch : pagec::cp437ToUtf8(cp437)) {
        // Compared as unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be
        // negative and would be taken for control characters.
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
int pageRows(const content::ContentStore& s, int page) {
    // The first five characters of the text are compared, so a row counts as the marker even with
    // more text after them. Empty and shorter rows are no problem, as position 0 is valid in any
    // string. A marker in row 40 gives 41 rows.
    for (int r = 0; r < content::CONTENT_ROWS - 1; ++r)
        if (s.lineText[r][page].compare(0, 5, content::END_MARKER) == 0) return r + 1;
    return content::CONTENT_ROWS - 1;
}

void printPages(const content::ContentStore& s) {
    std::printf("  \"pages\": [\n");
    for (int p = 1; p < content::CONTENT_PAGES; ++p) {
        // The count includes the marker row, so the marker is printed among the lines while
        // lineCount leaves it out: with the marker in row 40, lineCount is 40 and 41 rows follow.
        const int rows = pageRows(s, p);
        std::printf("    {\"page\": %d, \"lineCount\": %d, \"lines\": [\n", p, rows - 1);
        for (int r = 0; r < rows; ++r)
            std::printf("      {\"text\": %s, \"colours\": %s, \"faces\": %s, \"rule\": %s}%s\n",
                        jsonString(s.lineText[r][p]).c_str(),
                        jsonString(s.lineColours[r][p]).c_str(),
                        jsonString(s.lineFaces[r][p]).c_str(), jsonString(s.lineRule[r][p]).c_str(),
                        r + 1 < rows ? "," : "");
        std::printf("    ]}%s\n", p + 1 < content::CONTENT_PAGES ? "," : "");
    }
    std::printf("  ],\n");
}

// Each entry's mark is the one the reader starts with.
void printSections(const content::SectionTable& t) {
    // The marks are read from the menus' own state, so the reset has to come before the first
    // entrySelected call.
    reader::resetMenus();
    std::printf("  \"issueTitle\": %s,\n  \"sections\": [\n", jsonString(t.issueTitle).c_str());
    for (int i = 1; i <= content::SECTION_COUNT; ++i)
        std::printf("    {\"entry\": %d, \"title\": %s, \"enabled\": %d, \"selected\": %d},\n", i,
                    jsonString(t.title[i]).c_str(), t.enabled[i], reader::entrySelected(i));
    // The switch slot has no title or enabled flag taken from the table. Written last and without
    // a comma, it lets every entry in the loop above end with one.
    std::printf("    {\"entry\": %d, \"title\": \"\", \"enabled\": 0, \"selected\": %d}\n  ],\n",
                content::SWITCH_SLOT, reader::entrySelected(content::SWITCH_SLOT));
}

// Slot 0 of the array is skipped: an array of 6 prints texts 1 to 5 with commas after the first
// four. The tail is what follows the closing bracket, so the caller decides whether another member
// comes next.
template <size_t N>
void printList(const char* name, const std::array<std::string, N>& texts, const char* tail) {
    std::printf("  \"%s\": [", name);
    for (size_t i = 1; i < N; ++i)
        std::printf("%s%s", jsonString(texts[i]).c_str(), i + 1 < N ? ", " : "");
    std::printf("]%s\n", tail);
}

// The page's lines (its rows before the end marker) as UTF-8, one per line.
std::string pageText(const content::ContentStore& s, int page) {
    std::string out;
    // One less than pageRows, which counts the marker row as well.
    const int lines = pageRows(s, page) - 1;
    for (int r = 0; r < lines; ++r) out += pagec::cp437ToUtf8(s.lineText[r][page]) + "\n";
    return out;
}

// One pass over the bytes, so the ampersand of an entity just written is not escaped again. It
// expects UTF-8, where no byte of a multi-byte character can equal one of the four ASCII
// characters replaced here.
std::string htmlEscaped(const std::string& utf8) {
    std::string out;
    for (char ch : utf8) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else
            out += ch;
    }
    return out;
}

std::string cssColour(uint32_t rgb) {
    // A hash, six digits and the terminator fill the eight bytes exactly. The mask keeps it so:
    // 0xFF12AB34 gives #12ab34, where the unmasked value would print eight digits and be cut
    // short.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

// Text colour n as the reader draws a full block in it: the shade of the font's deepest ink.
uint32_t textColour(int n) {
    // Glyph 219 is code page 437's full block, taken in face 1. The pixel read is row 6, column 4
    // of the cell. The shade table has to be built before this is called.
    const uint32_t* cell = reader::resolvedGlyph(219, 1, n);
    return cell[6 * reader::GLYPH_WIDTH + 4];
}

// The colour classes c1..c31, the alternate face, and the rules drawn through the middle of a line
// (the animated rainbow of style 8 as a still gradient).
std::string styleSheet() {
    std::string css =
        "body{background:#000;color:#ccc;margin:0;padding:1em;"
        "font-family:'DejaVu Sans Mono','Liberation Mono',Menlo,Consolas,monospace}\n"
        "a{color:#8cf}h1,h2{font-size:1.1em;color:#eee}nav ul{margin:.3em 0 "
        "1em;padding-left:1.2em}\n"
        ".page{font-size:clamp(7px,1.9vw,16px);line-height:1.25;white-space:pre;overflow-x:auto;"
        "margin-bottom:2em}\n"
        ".l{width:80ch;min-height:1.25em}.f2{font-weight:bold}\n";
    // Colour 31 is written as black without asking for its glyph. A cell whose colour has no class
    // here falls back to the grey set on the body.
    for (int n = 1; n <= 31; ++n)
        css +=
            ".c" + std::to_string(n) + "{color:" + cssColour(n == 31 ? 0 : textColour(n)) + "}\n";
    for (int style = 1; style <= 8; ++style) {
        std::string middle;
        if (style == 8) {
            middle = "linear-gradient(90deg,#f44,#fd4,#4f4,#4ff,#44f,#f4f,#f44)";
        } else {
            const reader::RuleColours c = reader::ruleColours(style);
            middle = "linear-gradient(transparent 42%," + cssColour(c.dark) + " 42%," +
                     cssColour(c.bright) + " 46%," + cssColour(c.bright) + " 54%," +
                     cssColour(c.dark) + " 54%," + cssColour(c.dark) + " 58%,transparent 58%)";
        }
        css += ".r" + std::to_string(style) + "{background:" + middle;
        // The rainbow runs from left to right and would fill the whole height of the line, so it
        // is sized to a 12% strip, centred and kept from repeating.
        if (style == 8) css += " center/100% 12% no-repeat";
        css += "}\n";
    }
    return css;
}

// One page line: runs of cells of the same colour and face as spans.
std::string htmlLine(const reader::PageGrid& g, int row) {
    // The rule is the background of the line's div, so the text lies over it. A style outside 1 to
    // 8 adds no class, since the style sheet has none for it.
    std::string out = "<div class=\"l";
    if (g.ruleStyle[row] >= 1 && g.ruleStyle[row] <= 8)
        out += " r" + std::to_string(g.ruleStyle[row]);
    out += "\">";
    // Trailing blanks, whether 0 or a space, are dropped. A blank row ends at 0, which gives a div
    // without spans; the style sheet's min-height keeps its place on the page.
    int last = reader::GRID_COLUMNS - 1;
    while (last > 0 && (g.glyphs[row][last] == 0 || g.glyphs[row][last] == ' ')) --last;
    // Output starts at column 1; column 0 is not printed.
    for (int c = 1; c <= last;) {
        const int colour = g.colours[row][c], face = g.faces[row][c];
        std::string run;
        int k = c;
        // The first cell matches itself, so a run holds at least one cell and the outer loop moves
        // on. If columns 1 to 3 have colour 4 and columns 4 to 6 colour 7, two spans come out.
        // Glyph 0 becomes a space to keep later cells in their columns.
        for (; k <= last && g.colours[row][k] == colour && g.faces[row][k] == face; ++k)
            run += g.glyphs[row][k] == 0 ? ' ' : static_cast<char>(g.glyphs[row][k]);
        out += "<span class=\"c" + std::to_string(colour) + (face == 2 ? " f2" : "") + "\">" +
               htmlEscaped(pagec::cp437ToUtf8(run)) + "</span>";
        c = k;
    }
    return out + "</div>\n";
}

// Walks the menu column by column, five rows each, so a list has at most ten links. Their targets
// are the section ids that issueHtml writes.
std::string menuLinks(const content::SectionTable& t, int menu) {
    std::string out = "<ul>\n";
    for (int column = 0; column < 2; ++column)
        for (int row = 1; row <= 5; ++row) {
            // Entry 0 stands for an empty place and is ruled out before the number is used as an
            // index. Disabled entries get no link, though issueHtml still writes their pages.
            const int entry = reader::menuEntryAt(menu, column, row);
            if (entry != 0 && t.enabled[entry] == 1)
                out += "<li><a href=\"#page-" + std::to_string(entry) + "\">" +
                       htmlEscaped(pagec::cp437ToUtf8(t.title[entry])) + "</a></li>\n";
        }
    return out + "</ul>\n";
}

// Needs the content store filled and the shade table built, as runPages does before calling it.
std::string issueHtml() {
    const content::SectionTable& t = content::sectionTable();
    const std::string title = htmlEscaped(pagec::cp437ToUtf8(t.issueTitle));
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        title + "</title>\n<style>\n" + styleSheet() + "</style>\n</head>\n<body>\n" + "<h1>" +
        title + "</h1>\n<nav>\n<h2>Charts</h2>\n" + menuLinks(t, reader::CHARTS_MENU) +
        "<h2>Articles</h2>\n" + menuLinks(t, reader::ARTICLES_MENU) +
        "<p><a href=\"#page-12\">Rules</a> &middot; <a href=\"#page-10\">Help</a></p>\n"
        "</nav>\n";
    for (int p = 1; p <= content::SECTION_COUNT; ++p) {
        // Decoding replaces the page in the shared grid, so each page is turned into HTML before
        // the next one is decoded.
        reader::decodePage(p);
        const reader::PageGrid& g = reader::pageGrid();
        // Leading '>' and spaces are stripped from the title, so ">> News" is headed "News". A
        // title with nothing left becomes "Page 3" or the like.
        std::string heading = pagec::cp437ToUtf8(t.title[p]);
        while (!heading.empty() && (heading[0] == '>' || heading[0] == ' ')) heading.erase(0, 1);
        html += "<section id=\"page-" + std::to_string(p) + "\">\n<h2>" +
                htmlEscaped(heading.empty() ? "Page " + std::to_string(p) : heading) +
                "</h2>\n<div class=\"page\">\n";
        for (int r = 0; r < g.lineCount; ++r) html += htmlLine(g, r);
        html += "</div>\n<p><a href=\"#\">Back to the menus</a></p>\n</section>\n";
    }
    return html + "</body>\n</html>\n";
}

int usage() {
    std::printf(
        "usage: quilltool pages --json\n"
        "       quilltool pages --text [--page N]\n"
        "       quilltool pages --html --out DIR\n"
        "  --json   the compiled content store on standard output: every page's text, colour,\n"
        "           face and rule tables up to its end marker (texts in UTF-8), the section\n"
        "           table, the five ticker texts, the scroller and the title lines\n"
        "  --text   the pages' lines as UTF-8 text, the code page's box and block characters\n"
        "           as their Unicode equivalents; pages are separated by a form feed line;\n"
        "           --page N prints page N (1..20) alone\n"
        "  --html   the whole issue as one self-contained HTML file in DIR, named after the\n"
        "           issue: both menus as links, every page in its colours and faces\n");
    return 0;
}

constexpr const char* COMMAND = "pages";

}  // namespace

namespace tools {

int runPages(int argc, char** argv) {
    if (wantsHelp(argc, argv)) return usage();
    std::string mode, outDir;
    long page = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A second mode fails the empty test and ends up in the last branch as an unexpected
        // argument. So does an option that lacks its value.
        if ((arg == "--json" || arg == "--text" || arg == "--html") && mode.empty()) {
            mode = arg;
        } else if (arg == "--page" && i + 1 < argc) {
            if (!parseWhole(argv[++i], 1, content::SECTION_COUNT, page))
                return usageError(COMMAND, rangeRule("--page", 1, content::SECTION_COUNT));
        } else if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            return usageError(COMMAND, unexpected(argv[i]));
        }
    }
    if (mode.empty()) return usageError(COMMAND, "--json, --text or --html is required");
    // Page 0 means that none was given; parseWhole accepts no number below 1.
    if (page != 0 && mode != "--text") return usageError(COMMAND, "--page goes with --text");
    // True when just one of the two is present: --html without a directory, or a directory with
    // another mode. An empty directory name counts as none.
    if ((mode == "--html") != !outDir.empty())
        return usageError(COMMAND, "--out DIR goes with --html");

    // The store has to be allocated before it is filled, and the arguments are checked first, so a
    // wrong command line does none of this work.
    content::allocateContentStore();
    content::fillContentStore();
    content::buildIssueTexts();
    const content::ContentStore& store = content::contentStore();
    if (mode == "--text") {
        // With a page given, the loop starts and ends on it and prints no form feed. Otherwise a
        // form feed line goes before every page but the first.
        for (long p = page ? page : 1; p <= (page ? page : content::SECTION_COUNT); ++p)
            std::printf("%s%s", p > 1 && !page ? "\f\n" : "",
                        pageText(store, static_cast<int>(p)).c_str());
        return 0;
    }
    if (mode == "--html") {
        reader::buildShadeTable();
        std::error_code error;
        // The error code overload keeps a failure from throwing. If the directory cannot be made,
        // writing the file into it fails below, and that is what gets reported.
        std::filesystem::create_directories(outDir, error);
        const std::string path =
            (std::filesystem::path(outDir) /
             ("quillmark-" + std::string(assets::issueFacts().issueNumber) + ".html"))
                .string();
        // The document is complete in memory before the output is opened.
        const std::string html = issueHtml();
        if (std::string why; !writeOutput(path, nullptr, html.data(), html.size(), why))
            return failure(COMMAND, why);
        return 0;
    }
    const content::IssueTexts& t = content::issueTexts();
    std::printf("{\n");
    printSections(content::sectionTable());
    printList("infoTicker", t.infoTicker, ",");
    std::printf("  \"introScroller\": %s,\n", jsonString(t.introScroller).c_str());
    printList("introInfoLines", t.introInfoLines, ",");
    // Like the calls before it, this ends its member with a comma, so "rows" has to come last.
    // That value is the size of the store's tables, not a count of the lines printed.
    printPages(store);
    std::printf("  \"rows\": %d\n}\n", content::CONTENT_ROWS);
    return 0;
}

}  // namespace tools
