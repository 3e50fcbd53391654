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
#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace tools {
namespace {

// A page of 32 lines or fewer is shown at this offset from its second frame on.
constexpr int SHORT_PAGE_LINES = 32;
constexpr int SHORT_PAGE_OFFSET = 5;

constexpr const char* COMMAND = "pageframe";
constexpr long PAGES = 20;
constexpr long MAX_OFFSET = 12;

struct Options {
    long page = 0;
    const char* top = "0";  // checked once the page is decoded and its last line known
    long skin = 1;
    long offset = -1;  // -1: as the reader shows the page once it has settled
    std::string out;
};

void printHelp() {
    std::printf(
        "usage: quilltool pageframe --page N [--top T] [--skin 1|2] [--offset P] --out FILE.png\n"
        "  --page N    page 1-20 of the issue\n"
        "  --top T     page line in the first visible row, 0 to max(0, lines - 33) (default 0)\n"
        "  --skin S    1 \"Grunge\" (default) or 2 \"Carbon\"\n"
        "  --offset P  pixel offset 0-12 of the rows (default 5 on pages of 32 lines or\n"
        "              fewer, else 0)\n"
        "Draws the skin background, the page's rules and its text, and writes the frame.\n");
}

// Fills options from the arguments; an empty string, or the one-line complaint.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (arg == "--page" && hasValue) {
            if (!parseWhole(argv[++i], 1, PAGES, o.page)) return rangeRule("--page", 1, PAGES);
        } else if (arg == "--top" && hasValue) {
            o.top = argv[++i];
        } else if (arg == "--skin" && hasValue) {
            if (!parseWhole(argv[++i], 1, 2, o.skin)) return rangeRule("--skin", 1, 2);
        } else if (arg == "--offset" && hasValue) {
            if (!parseWhole(argv[++i], 0, MAX_OFFSET, o.offset))
                return rangeRule("--offset", 0, MAX_OFFSET);
        } else {
            return unexpected(argv[i]);
        }
    }
    if (o.page == 0) return "--page is required";
    if (o.out.empty()) return "--out is required";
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
    if (wantsHelp(argc, argv)) {
        printHelp();
        return 0;
    }
    Options o;
    if (std::string why = parse(argc, argv, o); !why.empty()) return usageError(COMMAND, why);

    prepare();
    reader::decodePage(static_cast<int>(o.page));
    const int lines = reader::lineCount();
    const int maxTop = lines > reader::VISIBLE_ROWS ? lines - reader::VISIBLE_ROWS : 0;
    long top = 0;
    if (!parseWhole(o.top, 0, maxTop, top))
        return usageError(COMMAND, rangeRule("--top", 0, maxTop) + " on page " +
                                       std::to_string(o.page));
    reader::setTopLine(static_cast<int>(top));
    if (o.offset < 0) o.offset = lines <= SHORT_PAGE_LINES ? SHORT_PAGE_OFFSET : 0;
    reader::setPixelOffset(static_cast<int>(o.offset));
    gfx::setActiveSkin(static_cast<int>(o.skin));

    gfx::DrawBackground();
    reader::drawPageRules(reader::topLine());
    reader::drawPageText(reader::topLine());
    return writePng(COMMAND, o.out, nullptr, gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT,
                    gfx::framePixels(), false);
}

}  // namespace tools
