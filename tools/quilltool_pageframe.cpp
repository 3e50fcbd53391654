// quilltool pageframe: one reader frame's page layers, composed offline and written as PNG: the
// skin background, then the rules and the text of a page scrolled to a chosen line, prepared the
// way the program's start-up prepares them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/content_store.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "reader/font_tables.h"
#include "reader/page_text.h"
#include "reader/scrolling.h"
#include "tools/png_writer.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace tools {
namespace {

// A page of 32 lines or fewer is shown at this offset from its second frame on.
constexpr int SHORT_PAGE_LINES = 32;
constexpr int SHORT_PAGE_OFFSET = 5;

struct Options {
    int page = 0;
    int top = 0;
    int skin = 1;
    int offset = -1;  // -1: as the reader shows the page once it has settled
    std::string out;
};

int usage(const std::string& why) {
    std::fprintf(stderr, "quilltool pageframe: %s (try quilltool pageframe --help)\n", why.c_str());
    return 2;
}

void printHelp() {
    std::printf(
        "usage: quilltool pageframe --page N [--top T] [--skin 1|2] [--offset P] --out FILE.png\n"
        "  --page N    page 1..20 of the issue\n"
        "  --top T     page line in the first visible row, 0..max(0, lines - 33) (default 0)\n"
        "  --skin S    1 \"Grunge\" (default) or 2 \"Carbon\"\n"
        "  --offset P  pixel offset 0..12 of the rows (default 5 on pages of 32 lines or\n"
        "              fewer, else 0)\n"
        "Draws the skin background, the page's rules and its text, and writes the frame.\n");
}

// A whole decimal number in [low, high], or false.
bool number(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// Fills options from the arguments; an empty string, or the one-line complaint.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            o.out = argv[++i];
        else if (arg == "--page" && hasValue) {
            if (!number(argv[++i], 1, 20, o.page)) return "--page takes 1 to 20";
        } else if (arg == "--top" && hasValue) {
            if (!number(argv[++i], 0, reader::NO_END_MARKER_LINES, o.top))
                return "--top takes a line number";
        } else if (arg == "--skin" && hasValue) {
            if (!number(argv[++i], 1, 2, o.skin)) return "--skin takes 1 or 2";
        } else if (arg == "--offset" && hasValue) {
            if (!number(argv[++i], 0, 12, o.offset)) return "--offset takes 0 to 12";
        } else
            return "unexpected argument '" + arg + "'";
    }
    if (o.page == 0 || o.out.empty()) return "needs --page N and --out FILE.png";
    return "";
}

void prepare() {
    content::allocateContentStore();
    content::fillContentStore();
    gfx::DecodeSkinPalettes();
    reader::buildShadeTable();
    gfx::ConvertSkinImages(0, 0, 799, 599, 0, 0);
}

}  // namespace

int runPageFrame(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            printHelp();
            return 0;
        }
    Options o;
    std::string why = parse(argc, argv, o);
    if (!why.empty()) return usage(why);

    prepare();
    reader::decodePage(o.page);
    int lines = reader::lineCount();
    int maxTop = lines > reader::VISIBLE_ROWS ? lines - reader::VISIBLE_ROWS : 0;
    if (o.top > maxTop)
        return usage("page " + std::to_string(o.page) + " scrolls to line " +
                     std::to_string(maxTop) + " at most");
    reader::setTopLine(o.top);
    if (o.offset < 0) o.offset = lines <= SHORT_PAGE_LINES ? SHORT_PAGE_OFFSET : 0;
    reader::setPixelOffset(o.offset);
    gfx::setActiveSkin(o.skin);

    gfx::DrawBackground();
    reader::drawPageRules(reader::topLine());
    reader::drawPageText(reader::topLine());
    const std::vector<uint8_t> png =
        encodePng(gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT, gfx::framePixels(), false, 0);
    if (std::string error; !writeOutput(o.out, nullptr, png.data(), png.size(), error)) {
        std::fprintf(stderr, "quilltool pageframe: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tools
