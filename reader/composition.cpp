// Screen composition: the ticker's state, the frame pacing the wipes (and the reader loop) present
// through, the skin keys, and the page wipes around the opening of a page. Main thread only.
#include "reader/composition.h"

#include <emmintrin.h>

#include <cmath>
#include <string>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "display/display_window.h"
#include "gfx/frame.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "reader/font_tables.h"
#include "reader/menus.h"
#include "reader/note_bars.h"
#include "reader/page_position.h"
#include "reader/page_text.h"
#include "reader/skin_geometry.h"

namespace reader {
namespace {

constexpr int TICKER_CHARACTERS = 58;
constexpr int TICKER_LEFT = 146, TICKER_RIGHT = 649, TICKER_TOP = 40, TICKER_BOTTOM = 145;
constexpr int TICKER_FACE = 2, TICKER_COLOUR = 2;

// Wipe geometry: stripes from x 20 (even offsets) and x 767 (odd) over rows 192 down to the
// window's last row (the skin's wipeRows below), 10 offsets further each frame.
constexpr int WIPE_LEFT = 20;
constexpr int WIPE_RIGHT = 767;
constexpr int WIPE_TOP = 192;
constexpr int WIPE_END = 747;
constexpr int WIPE_STEP = 10;

int presentOnDisplay(const uint32_t* pixels) { return display::UpdateDisplay(pixels); }

struct CompositionState {
    FramePacing pacing{presentOnDisplay, platform::now, platform::sleepMs};
    int tickerSong = 1;
    int tickerPos = 1;
    double tickerShift = 0;
};
CompositionState composition;

// Blackens every other pixel of row from `first` up to first + k (k even): four pixels at a time,
// two of them kept.
void blackenAlternate(uint32_t* row, int first, int k) {
    const __m128i keepOdd = _mm_set_epi32(-1, 0, -1, 0);
    uint32_t* p = row + first;
    int c = 0;
    for (; c + 4 <= k + 1; c += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + c);
        _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), keepOdd));
    }
    for (; c <= k; c += 2) p[c] = 0;
}

// One wipe frame with stripes up to offset k from each edge: the even offsets s <= k, from x 20
// rightwards and from x 767 leftwards (the opening wipe's k are odd: its last offset is k - 1).
void wipeFrame(int k) {
    const FramePacing& pacing = composition.pacing;
    const double t0 = pacing.now();
    redrawPageLayers();
    const int h = skinGeometry().wipeRows;
    uint32_t* frame = gfx::framePixels();
    const int last = k & ~1;
    for (int y = WIPE_TOP; y <= WIPE_TOP + h; ++y) {
        uint32_t* row = frame + y * gfx::FRAME_WIDTH;
        blackenAlternate(row, WIPE_LEFT, last);
        blackenAlternate(row, WIPE_RIGHT - last, last);
    }
    pacing.present(frame);
    pacing.sleepMs(1);
    content::shellState().readerPhase += (pacing.now() - t0) * content::READER_CLOCK_RATE;
}

}  // namespace

const FramePacing& framePacing() { return composition.pacing; }
void setFramePacing(const FramePacing& pacing) { composition.pacing = pacing; }

void resetComposition() {
    FramePacing pacing = composition.pacing;
    composition = CompositionState{};
    composition.pacing = pacing;
}

void handleSkinKeys() {
    if (platform::keyNewlyPressed(platform::VK_F1)) gfx::setActiveSkin(1);
    if (platform::keyNewlyPressed(platform::VK_F2)) gfx::setActiveSkin(2);
}

void drawTicker() {
    CompositionState& c = composition;
    const std::string& text = content::issueTexts().infoTicker[c.tickerSong];
    const size_t from = static_cast<size_t>(c.tickerPos - 1);
    const std::string piece = from < text.size() ? text.substr(from, TICKER_CHARACTERS) : "";
    drawString(piece, TICKER_LEFT - static_cast<int>(std::floor(c.tickerShift)),
               skinGeometry().tickerY, TICKER_LEFT, TICKER_RIGHT, TICKER_TOP, TICKER_BOTTOM,
               TICKER_FACE, TICKER_COLOUR);
    c.tickerShift += 1;
    if (c.tickerShift > GLYPH_WIDTH) {
        c.tickerPos += 1;
        if (c.tickerPos > static_cast<int>(text.size())) c.tickerPos = 1;
        c.tickerShift -= GLYPH_WIDTH;
    }
}

void selectTickerSong(int song) {
    composition.tickerSong = song;
    composition.tickerPos = 1;
}

int tickerSong() { return composition.tickerSong; }
int tickerPos() { return composition.tickerPos; }
double tickerShift() { return composition.tickerShift; }

void redrawPageLayers() {
    gfx::DrawBackground();
    drawButtons();
    drawMenu();
    drawPageRules(topLine());
    drawPageText(topLine());
    if (buttonState(MUTE_BUTTON) == 0) updateNoteBars();
    drawTicker();
}

void closePageWipe() {
    for (int k = 0; k < WIPE_END; k += WIPE_STEP) wipeFrame(k);
}

void openPageWipe() {
    for (int k = WIPE_END; k > 0; k -= WIPE_STEP) wipeFrame(k);
}

void openPage(int page) {
    closePageWipe();
    decodePage(page);
    openPageWipe();
}

}  // namespace reader
