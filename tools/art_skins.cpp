// Skin painting of the artwork generator. Each skin is built in layers: the base material over
// the whole picture, then frames, bays and lettering, then the dark panels, then the buttons, so
// that later layers keep the layout's regions exact. Panel interiors stay near black so every
// text colour reads on them and the reader's black glyph cells do not show as boxes.
#include "tools/art_skins.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "gfx/image_tables.h"
#include "tools/quilltool_files.h"

namespace art {
namespace {

// Paints an 800 x 600 picture in code from a seed and named colours in a text file, then reduces
// it to indexed colour. paintSkin checks the file through readParams, copies the values into a
// Grunge or Carbon and passes that to the matching painter. The painters work in full colour on
// one canvas, where later layers overwrite or blend over earlier ones, so the order of their calls
// is part of the design. The material functions take only a position and the skin's parameters, so
// a helper can recompute the plate at a pixel instead of reading the canvas. Panel and track
// positions are literals here, while button rectangles come from the gfx tables.
constexpr int W = 800, H = 600;

using Params = std::map<std::string, std::vector<float>>;

// Reads lines of a key followed by numbers. Values append, so a colour given on two lines ends up
// with six numbers and fails the count check below. A word that is not a number silently ends its
// line, and unknown keys are kept but not reported.
bool readParams(const std::string& path, const std::vector<std::string>& colours, Params& p,
                std::string& error) {
    std::string source;
    if (!tools::readSource(path, source, error)) return false;
    std::istringstream in(source);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string key;
        fields >> key;
        float v;
        while (fields >> v) p[key].push_back(v);
    }
    // Indexing the map creates an empty entry for an absent key, so a missing value and a wrong
    // count fail the same test.
    if (p["seed"].size() != 1) {
        error = path + ": needs one seed";
        return false;
    }
    for (const std::string& name : colours)
        if (p[name].size() != 3) {
            error = path + ": '" + name + "' needs red, green and blue";
            return false;
        }
    return true;
}

// Valid only for names that readParams has checked: an absent name would yield an empty vector,
// and reading its elements would be out of range. The map is not const because indexing may
// insert.
Rgb colourOf(Params& p, const std::string& name) {
    return {p[name][0], p[name][1], p[name][2]};
}

// Eased step from 0 at a to 1 at b, flat outside that range; a and b must differ. With 0.50 and
// 0.64, v = 0.57 gives t = 0.5 and a result of 0.5.
float smooth(float a, float b, float v) {
    float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A round head lit from the top left, with a soft shadow to the bottom right.
void rivet(Canvas& c, int cx, int cy, float r, Rgb base) {
    // The box reaches one pixel further right and down because the shadow is shifted that way. It
    // also limits the size: from r = 5.5 on, the shadow would be cut off.
    for (int dy = -5; dy <= 6; ++dy)
        for (int dx = -5; dx <= 6; ++dx) {
            float d = std::sqrt(float(dx * dx + dy * dy));
            float ds = std::sqrt(float((dx - 1) * (dx - 1) + (dy - 1) * (dy - 1)));
            if (d <= r) {
                // dx + dy spans about -1.41r to 1.41r along the diagonal, so light runs from 1.0
                // at the top left through 0.62 in the centre to 0.24 at the bottom right. The
                // factor 1.5 below turns these into 1.5, 0.93 and 0.36.
                float light = 0.62f - 0.38f * (dx + dy) / (r * 1.41f);
                if (d > r - 0.9f) light *= 0.7f;
                blend(c, cx + dx, cy + dy, scale(base, light * 1.5f), 1.0f);
            } else if (ds <= r + 0.5f) {
                blend(c, cx + dx, cy + dy, Rgb{0, 0, 0}, 0.45f);
            }
        }
}

// A cross-head screw for the metal skin: a rivet with a cross cut in it.
void screw(Canvas& c, int cx, int cy, Rgb base) {
    rivet(c, cx, cy, 3.6f, base);
    for (int k = -2; k <= 2; ++k) {
        blend(c, cx + k, cy + k, scale(base, 0.25f), 0.85f);
        blend(c, cx + k, cy - k, scale(base, 0.25f), 0.85f);
    }
}

// Both corners are inclusive, so a caller that wants the frame around an area passes the area
// grown by one pixel.
void outline(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour) {
    fillRect(c, x0, y0, x1, y0, colour);
    fillRect(c, x0, y1, x1, y1, colour);
    fillRect(c, x0, y0, x0, y1, colour);
    fillRect(c, x1, y0, x1, y1, colour);
}

// Button labels: the bold face where the button is tall enough, else the small face. The small
// face's five rows fill the plate between its bevels, so it gets no relief: an embossed edge
// would merge with the strokes and grey them out.
void buttonLabel(Canvas& c, const SkinFonts& fonts, const gfx::ButtonRect& r, const char* text,
                 Rgb ink, Rgb relief, int reliefDy) {
    // r.h is the offset of the last row, so a button covers r.h + 1 rows. carbonButton repeats
    // this limit for its plate style; change both together or plate and label will disagree.
    bool small = r.h < 14;
    const GlyphSet& face = small ? fonts.small : fonts.bold;
    int gap = 1;
    int lw = labelWidth(face, text, gap), lh = labelHeight(face, text);
    // Centres over r.w + 1 by r.h + 1 pixels. The extra 1 in the vertical sum puts an odd spare
    // row above the text: 19 rows with an 8-row label leave 6 above and 5 below.
    int lx = r.x + (r.w + 1 - lw) / 2, ly = r.y + (r.h + 1 - lh + 1) / 2;
    // The relief goes first, one pixel to the right, so that the ink drawn next covers it wherever
    // they overlap.
    if (!small) drawLabel(c, face, text, lx + 1, ly + reliefDy, gap, relief, 0.75f);
    drawLabel(c, face, text, lx, ly, gap, ink, 1.0f);
}

// ------------------------------------------------------------------------------------------
// "Grunge"

struct Grunge {
    Params p;
    // Each noise layer adds its own offset to this seed so that the layers do not repeat one
    // pattern. A new layer needs an offset not yet in use; those taken run up to 42.
    uint32_t seed = 0;
    Rgb metalDark, metalLight, rustDark, rustLight, dirt, panel, button, label, edge, stencil,
        hazard;
};

// Builds the colour in the order the wear would lie: plate, rolling marks, stains, rust, pits,
// dirt runs, then fine grain. Moving a step changes what covers what; the grain stays last so that
// it breaks up all the layers.
Rgb grungeMetal(const Grunge& g, int x, int y) {
    float m = fbm(x, y, 90, 70, 5, g.seed);
    Rgb c = mix(g.metalDark, g.metalLight, m);
    c = add(c, (fbm(x, y, 60, 2.5f, 2, g.seed + 7) - 0.5f) * 16);  // rolling marks of the plate
    float stain = fbm(x, y, 210, 160, 3, g.seed + 1);
    c = scale(c, 0.7f + 0.55f * stain);
    float r = fbm(x, y, 64, 50, 5, g.seed + 2) * 0.8f + fbm(x, y, 8, 8, 2, g.seed + 3) * 0.2f;
    // Below 0.50 the plate stays bare and above 0.64 it is fully rusted, though the 0.9 weight
    // still lets a tenth of the metal through. The pitting chance scales with the same value, so
    // clean metal gets no pits.
    float rust = smooth(0.50f, 0.64f, r);
    Rgb rc = mix(g.rustDark, g.rustLight, fbm(x, y, 12, 12, 3, g.seed + 4));
    c = mix(c, rc, rust * 0.9f);
    if (hash01(x, y, g.seed + 5) < 0.018f * rust) c = scale(c, 0.6f);  // pitting
    // Noise 4 pixels wide and 120 high gives vertical runs. Dirt starts at 0.6 and levels off near
    // 0.89; a drip of 0.8 gives 0.7 * 0.65, a weight of about 0.46.
    float drip = fbm(x, y, 4, 120, 3, g.seed + 6);
    if (drip > 0.6f) c = mix(c, g.dirt, std::min(1.0f, (drip - 0.6f) * 3.5f) * 0.65f);
    return add(c, (hash01(x, y, g.seed + 8) - 0.5f) * 12);
}

// Rust bleeding from a rivet down the plate, thinning and fading as it runs.
void rustStreak(Canvas& c, const Grunge& g, int x, int y) {
    // The length, 10 to 32 pixels, is hashed from the position, so a rivet keeps its streak when
    // others are added or removed.
    float length = 10 + 22 * hash01(x, y, g.seed + 41);
    for (int dy = 2; dy < length; ++dy) {
        float fade = 1.0f - dy / length;
        // Three pixels wide for the first 40 percent, then one. A length of 20 is wide for dy 2 to
        // 7 and narrow from 8 to 19.
        int half = dy < length * 0.4f ? 1 : 0;
        for (int dx = -half; dx <= half; ++dx) blend(c, x + dx, y + dy, g.rustDark, 0.45f * fade);
    }
}

// Darkens towards the picture's edges and corners, where dirt collects.
void vignette(Canvas& c, float strength) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float dx = (x - W / 2.0f) / (W / 2.0f), dy = (y - H / 2.0f) / (H / 2.0f);
            // The squared distance is 2 in a corner, hence the division. At strength 0.45 a corner
            // keeps 0.55 of its brightness, the middle of an edge about 0.84 and the centre all of
            // it.
            float k = 1.0f - strength * std::pow(std::min(1.0f, (dx * dx + dy * dy) / 2.0f), 1.5f);
            at(c, x, y) = scale(at(c, x, y), k);
        }
}

void grungeScratches(Canvas& c, const Grunge& g) {
    // The scratches share one random sequence, so adding or removing a draw inside the loop moves
    // all the scratches after it.
    Random r{g.seed};
    for (int i = 0; i < 420; ++i) {
        float x = uniform(r) * W, y = uniform(r) * H;
        // Within 0.6 radians of horizontal, with about three in ten turned a quarter circle.
        float angle = (uniform(r) - 0.5f) * 1.2f + (uniform(r) < 0.3f ? 1.57f : 0.0f);
        // The product of two draws favours short scratches; the longest stay under 116 pixels.
        float length = 6 + uniform(r) * uniform(r) * 110;
        float x1 = x + std::cos(angle) * length, y1 = y + std::sin(angle) * length;
        // The dark line lies one pixel lower and is drawn first, so the bright one reads as the
        // lit edge of a groove.
        line(c, x, y + 1, x1, y1 + 1, Rgb{0, 0, 0}, 0.22f);
        line(c, x, y, x1, y1, Rgb{230, 210, 180}, 0.18f + uniform(r) * 0.2f);
    }
}

// A raised lip of plate around a sunken, near-black interior.
void grungePanel(Canvas& c, const Grunge& g, int x0, int y0, int x1, int y1, int lip) {
    // The coordinates name the interior; lip and outline lie outside it and need lip + 1 pixels of
    // room. The text panel, with x1 = 790 and a lip of 6, reaches x = 797. The lip is recomputed,
    // which wipes scratches and vignette beneath it.
    for (int y = y0 - lip; y <= y1 + lip; ++y)
        for (int x = x0 - lip; x <= x1 + lip; ++x) at(c, x, y) = scale(grungeMetal(g, x, y), 1.12f);
    bevel(c, x0 - lip, y0 - lip, x1 + lip, y1 + lip, 2, 42);
    outline(c, x0 - lip - 1, y0 - lip - 1, x1 + lip + 1, y1 + lip + 1, scale(g.edge, 1.2f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float grime = fbm(x, y, 40, 30, 3, g.seed + 11);
            at(c, x, y) =
                add(scale(g.panel, 0.85f + 0.3f * grime), (hash01(x, y, g.seed + 12) - 0.5f) * 2);
        }
    bevel(c, x0 - 2, y0 - 2, x1 + 2, y1 + 2, 2, -34);
    for (int x = x0 - lip + 14; x <= x1 + lip - 10; x += 64) {
        // The streak comes before the rivet so that the head covers its start. About half the
        // lower rivets get one.
        if (hash01(x, y1, g.seed + 42) < 0.5f) rustStreak(c, g, x, y1 + lip / 2 + 1);
        rivet(c, x, y0 - lip / 2 - 1, 2.6f, g.metalLight);
        rivet(c, x, y1 + lip / 2 + 1, 2.6f, g.metalLight);
    }
}

void grungeBay(Canvas& c, const Grunge& g, int x0, int y0, int x1, int y1) {
    // The same plate at half brightness, so stains and rust continue across the bay's edge.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) at(c, x, y) = scale(grungeMetal(g, x, y), 0.5f);
    bevel(c, x0, y0, x1, y1, 2, -30);
    rivet(c, x0 + 4, y0 + 4, 2.2f, g.metalLight);
    rivet(c, x1 - 4, y0 + 4, 2.2f, g.metalLight);
    rivet(c, x0 + 4, y1 - 4, 2.2f, g.metalLight);
    rivet(c, x1 - 4, y1 - 4, 2.2f, g.metalLight);
}

void grungeButton(Canvas& c, const Grunge& g, const SkinFonts& fonts, int i) {
    gfx::ButtonRect r = gfx::initialButtonRect(1, i);
    // The two shadow strips meet without overlapping; a shared corner would be darkened twice.
    shadeRect(c, r.x + 2, r.y + r.h + 1, r.x + r.w + 2, r.y + r.h + 2, -40);
    shadeRect(c, r.x + r.w + 1, r.y + 2, r.x + r.w + 2, r.y + r.h, -40);
    for (int y = r.y; y <= r.y + r.h; ++y)
        for (int x = r.x; x <= r.x + r.w; ++x) {
            // Sampling at three times the position shrinks the pattern to a third, so a small
            // button still shows some variation.
            Rgb plate = mix(g.button, grungeMetal(g, x * 3, y * 3), 0.35f);
            // Runs from +10 in the top row to -10 in the bottom one; r.h must not be zero.
            at(c, x, y) = add(plate, 10 - 20.0f * (y - r.y) / r.h);
        }
    bevel(c, r.x + 1, r.y + 1, r.x + r.w - 1, r.y + r.h - 1, 2, 36);
    outline(c, r.x, r.y, r.x + r.w, r.y + r.h, g.edge);
    buttonLabel(c, fonts, r, gfx::BUTTON_LABELS[i], g.label, Rgb{20, 12, 6}, 1);
}

// Sprayed stencil lettering: paint falls unevenly and mists around the letters.
void grungeStencil(Canvas& c, const Grunge& g, const GlyphSet& art, const std::string& text, int x,
                   int y) {
    for (char ch : text) {
        // The cast keeps codes above 127 from turning negative where char is signed. A character
        // without art is skipped and takes no width.
        auto found = art.find(static_cast<unsigned char>(ch));
        if (found == art.end()) continue;
        // One doubling turns 8 x 8 art into the 16 x 16 that the loops index without a check, so
        // the lettering must have that size.
        std::vector<std::string> big = doubledGlyph(found->second, 1);
        for (int yy = 0; yy < 16; ++yy)
            for (int xx = 0; xx < 16; ++xx) {
                if (big[yy][xx] == '.') continue;
                // Stencil bridges: a gap across the middle of every letter.
                if (yy == 6) continue;
                float t = 0.5f + 0.4f * fbm(x + xx, y + yy, 6, 6, 2, g.seed + 21);
                blend(c, x + xx, y + yy, g.stencil, t);
                // A faint mist on the left and lower right neighbours. From row 5 it also falls
                // into the bridge row, which is therefore tinted rather than bare.
                for (int k = 0; k < 2; ++k)
                    blend(c, x + xx + (k ? 1 : -1), y + yy + (k ? 1 : 0), g.stencil, 0.07f);
            }
        x += 16;
    }
}

void grungeHazard(Canvas& c, const Grunge& g, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Integer division makes diagonal bands 9 pixels wide. At the corner (500, 162) the
            // sum 662 gives 73, a dark band; the next coloured one starts at 666.
            bool stripe = ((x + y) / 9) % 2 == 0;
            float wear =
                fbm(x, y, 7, 5, 3, g.seed + 31) * 0.6f + fbm(x, y, 40, 20, 2, g.seed + 32) * 0.4f;
            if (wear > 0.6f) continue;  // paint chipped off down to the plate
            Rgb paint = stripe ? g.hazard : Rgb{24, 20, 16};
            blend(c, x, y, scale(paint, 0.8f + 0.3f * wear), 0.85f);
        }
    outline(c, x0 - 1, y0 - 1, x1 + 1, y1 + 1, scale(g.edge, 1.5f));
}

Canvas paintGrunge(Grunge& g, const SkinFonts& fonts) {
    Canvas c = makeCanvas(W, H, {});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(c, x, y) = grungeMetal(g, x, y);
    // Plate seams, then the weathering that runs over them.
    for (int x : {138, 400, 660}) {
        shadeRect(c, x, 0, x, 30, -45);
        shadeRect(c, x + 1, 0, x + 1, 30, 22);
    }
    shadeRect(c, 0, 182, 799, 182, -45);
    shadeRect(c, 0, 183, 799, 183, 22);
    for (int x = 24; x < W; x += 88) {
        rustStreak(c, g, x, 13);
        rivet(c, x, 13, 2.8f, g.metalLight);
        rivet(c, x, 590, 2.8f, g.metalLight);
    }
    grungeScratches(c, g);
    // Rescales the whole canvas, so it must precede the bays, panels and buttons, which are to
    // keep their own brightness.
    vignette(c, 0.45f);
    grungeBay(c, g, 26, 31, 133, 118);
    grungeBay(c, g, 662, 31, 769, 118);
    grungeBay(c, g, 2, 125, 137, 158);
    grungeBay(c, g, 658, 125, 793, 158);
    grungeStencil(c, g, fonts.lettering, "QUILLMARK", 146, 161);
    grungeHazard(c, g, 500, 162, 652, 176);
    // Top panel, then the text panel and scroll track recessed together behind one lip.
    grungePanel(c, g, 144, 37, 652, 148, 6);
    grungePanel(c, g, 20, 192, 790, 577, 6);
    // Two rows more than the interior at each end, so the divider crosses the inner bevel and
    // joins the lip.
    for (int y = 190; y <= 579; ++y) {
        // Columns 772 to 775 are raised metal that splits the recess into the text area on the
        // left and the scroll track on the right. It has to follow grungePanel, which fills the
        // full width.
        for (int x = 772; x <= 775; ++x) at(c, x, y) = scale(grungeMetal(g, x, y), 1.1f);
        blend(c, 772, y, Rgb{255, 230, 200}, 0.25f);
        blend(c, 775, y, Rgb{0, 0, 0}, 0.5f);
        at(c, 776, y) = scale(g.panel, 0.6f);
        for (int x = 777; x <= 789; ++x)
            at(c, x, y) = add(scale(g.panel, 1.6f), x == 777 || x == 789 ? 8 : 0);
        at(c, 790, y) = add(g.panel, 14);
    }
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) grungeButton(c, g, fonts, i);
    return c;
}

// ------------------------------------------------------------------------------------------
// "Carbon"

struct Carbon {
    Params p;
    uint32_t seed = 0;
    Rgb weaveDark, weaveLight, metalDark, metalLight, panel, accent, button, label, edge;
};

// A 2/2 twill: tows six pixels wide pass over two tiles, then under two, shifting one tile per
// row, so each visible stretch is a twelve-pixel pill that bulges across its width, dims towards
// its ends and carries fine fibre streaks along its length.
Rgb carbonWeave(const Carbon& k, int x, int y) {
    constexpr int T = 6;
    // The phase repeats every four tiles, 24 pixels: 0 and 1 show a horizontal tow, 2 and 3 a
    // vertical one.
    int tx = x / T, ty = y / T, phase = (tx + ty) % 4;
    bool across = phase < 2;
    int u = across ? y % T : x % T;
    // Position 0 to 11 along the visible stretch, joined over its two tiles. At x = 8, y = 0 the
    // phase is 1, so along = 6 + 2 = 8; at x = 8, y = 7 it is 2, so the tow is vertical and along
    // = 1.
    int along = (across ? phase : phase - 2) * T + (across ? x % T : y % T);
    float bulge = std::sin(3.14159f * (u + 0.5f) / T);
    float ends = 0.45f + 0.55f * std::sin(3.14159f * (along + 0.5f) / (2 * T));
    float fibre =
        across ? valueNoise(x / 14.0f, y * 1.3f, k.seed) : valueNoise(x * 1.3f, y / 14.0f, k.seed);
    // Vertical tows are held to 0.68 of the brightness so that the two directions can be told
    // apart.
    float b = bulge * ends * (0.72f + 0.28f * fibre) * (across ? 1.0f : 0.68f);
    Rgb c = mix(k.weaveDark, k.weaveLight, b);
    // A soft diagonal highlight, strongest where y = 0.55x + 120 and down to about 0.37 at 240
    // pixels above or below. Multiplying by b in the next line keeps the gaps between tows dark.
    float sheen = std::exp(-std::pow((x * 0.55f - y + 120) / 240.0f, 2.0f));
    return add(c, 30 * sheen * b);
}

Rgb carbonMetal(const Carbon& k, int x, int y) {
    // Noise stretched 260 pixels across but little over one down gives the look of horizontal
    // brushing.
    float n = fbm(x, y, 260, 1.3f, 3, k.seed + 3) * 0.6f +
              valueNoise(x / 70.0f, y * 1.0f, k.seed + 4) * 0.4f;
    return add(mix(k.metalDark, k.metalLight, 0.3f + 0.55f * n),
               (hash01(x, y, k.seed + 5) - 0.5f) * 6);
}

void carbonPlate(Canvas& c, const Carbon& k, int x0, int y0, int x1, int y1, bool screws) {
    // Shades from +14 at the top to -16 at the bottom; the max keeps a plate of a single row from
    // dividing by zero.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            at(c, x, y) = add(carbonMetal(k, x, y), 14 - 30.0f * (y - y0) / std::max(1, y1 - y0));
    bevel(c, x0, y0, x1, y1, 2, 40);
    outline(c, x0 - 1, y0 - 1, x1 + 1, y1 + 1, k.edge);
    if (!screws) return;
    screw(c, x0 + 5, y0 + 5, k.metalLight);
    screw(c, x1 - 5, y0 + 5, k.metalLight);
    screw(c, x0 + 5, y1 - 5, k.metalLight);
    screw(c, x1 - 5, y1 - 5, k.metalLight);
}

// A dark interior with a thin accent line that glows into the metal around it.
void carbonWell(Canvas& c, const Carbon& k, int x0, int y0, int x1, int y1) {
    // The three rings lie outside the given rectangle, so the metal must be painted first and
    // leave three pixels around it.
    for (int ring = 1; ring <= 3; ++ring)
        outline(c, x0 - ring, y0 - ring, x1 + ring, y1 + ring,
                ring == 2 ? k.accent : mix(k.accent, Rgb{10, 12, 16}, 0.6f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            at(c, x, y) = add(k.panel, 2 * (1.0f - float(y - y0) / (y1 - y0 + 1)) +
                                           (hash01(x, y, k.seed + 9) - 0.5f) * 1.5f);
    bevel(c, x0, y0, x1, y1, 1, -4);
}

// The song buttons are only eight pixels high: their plate is the lightest flat metal and their
// label the darkest ink, so the small letters keep their shapes also under the blue of the
// active state.
void carbonButton(Canvas& c, const Carbon& k, const SkinFonts& fonts, int i) {
    gfx::ButtonRect r = gfx::initialButtonRect(2, i);
    bool small = r.h < 14;
    shadeRect(c, r.x + 1, r.y + r.h + 1, r.x + r.w + 2, r.y + r.h + 2, -30);
    for (int y = r.y; y <= r.y + r.h; ++y)
        for (int x = r.x; x <= r.x + r.w; ++x)
            at(c, x, y) = small ? add(k.metalLight, 10 - 8.0f * (y - r.y) / r.h)
                                : add(mix(k.button, carbonMetal(k, x, y), 0.4f),
                                      12 - 26.0f * (y - r.y) / r.h);
    bevel(c, r.x + 1, r.y + 1, r.x + r.w - 1, r.y + r.h - 1, small ? 1 : 2, small ? 18 : 34);
    outline(c, r.x, r.y, r.x + r.w, r.y + r.h, k.edge);
    // The light relief is passed for every button, but buttonLabel ignores it for the small ones.
    buttonLabel(c, fonts, r, gfx::BUTTON_LABELS[i], small ? k.edge : k.label, Rgb{236, 242, 250},
                1);
}

void carbonLettering(Canvas& c, const Carbon& k, const GlyphSet& art, const std::string& text,
                     int x, int y) {
    for (char ch : text) {
        auto found = art.find(static_cast<unsigned char>(ch));
        if (found == art.end()) continue;
        std::vector<std::string> big = doubledGlyph(found->second, 1);
        for (int yy = 0; yy < 16; ++yy)
            for (int xx = 0; xx < 16; ++xx) {
                if (big[yy][xx] == '.') continue;
                // Each ink pixel tints a 5 x 5 square by 5 percent. The tints add up where squares
                // overlap, so the glow is strong near strokes and fades within two pixels.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        blend(c, x + xx + dx, y + yy + dy, k.accent, 0.05f);
                blend(c, x + xx, y + yy, mix(k.accent, Rgb{230, 245, 255}, 0.2f + 0.03f * yy),
                      1.0f);
            }
        x += 16;
    }
}

// Vent slots pressed into a metal bar: dark openings with a lit lower lip.
void carbonVents(Canvas& c, const Carbon& k, int x0, int y0, int count) {
    for (int i = 0; i < count; ++i) {
        // Slots are six pixels wide at a pitch of nine, which leaves three pixels of metal between
        // them.
        int x = x0 + i * 9;
        fillRect(c, x, y0, x + 5, y0 + 9, scale(k.panel, 1.5f));
        shadeRect(c, x - 1, y0 - 1, x + 6, y0 - 1, -40);
        shadeRect(c, x - 1, y0 + 10, x + 6, y0 + 10, 45);
        for (int y = y0; y <= y0 + 9; ++y) blend(c, x + 2, y, k.accent, 0.10f);
    }
}

Canvas paintCarbon(Carbon& k, const SkinFonts& fonts) {
    Canvas c = makeCanvas(W, H, {});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(c, x, y) = carbonWeave(k, x, y);
    // Darkens only the weave, since the metal plates are painted afterwards.
    vignette(c, 0.5f);
    carbonPlate(c, k, 1, 1, 798, 24, false);
    // Screws fall at 30, 178, 326, 474, 622 and 770. The vents below span 340 to 462 and so fit
    // between the third and fourth; changing either spacing may make them collide.
    for (int x = 30; x < W; x += 148) screw(c, x, 12, k.metalLight);
    carbonVents(c, k, 340, 8, 14);
    carbonPlate(c, k, 1, 586, 798, 598, false);
    carbonPlate(c, k, 13, 40, 113, 126, true);
    carbonPlate(c, k, 686, 40, 786, 126, true);
    carbonPlate(c, k, 10, 131, 131, 152, false);
    carbonPlate(c, k, 661, 131, 784, 152, false);
    carbonPlate(c, k, 136, 29, 660, 158, false);
    carbonWell(c, k, 144, 37, 652, 150);
    carbonLettering(c, k, fonts.lettering, "QUILLMARK", 150, 164);
    for (int x = 310; x <= 780; ++x) {
        // Fades from 0.9 at x = 310 to about 0.09 at x = 780; the divisor exceeds the line's
        // length, so it does not quite vanish.
        blend(c, x, 171, k.accent, 0.9f * (1.0f - (x - 310) / 520.0f));
        blend(c, x, 170, k.accent, 0.2f);
        blend(c, x, 172, k.accent, 0.2f);
    }
    carbonPlate(c, k, 12, 184, 799, 583, true);
    // The two wells share one plate. With their rings they end at 774 and begin at 778, leaving
    // three columns of metal between text and scroll track.
    carbonWell(c, k, 20, 192, 771, 576);
    carbonWell(c, k, 781, 192, 795, 578);
    for (int y = 192; y <= 578; ++y) {
        blend(c, 783, y, k.accent, 0.12f);
        blend(c, 793, y, k.accent, 0.12f);
    }
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) carbonButton(c, k, fonts, i);
    return c;
}

}  // namespace

// Skin 1 is Grunge and any other number paints Carbon. When the parameters fail the check, out is
// left as it was.
bool paintSkin(int skin, const std::string& paramsPath, const SkinFonts& fonts, IndexedImage& out,
               std::string& error) {
    if (skin == 1) {
        Grunge g;
        // Each name that colourOf reads below has to be in this list, because only listed names
        // are checked for three values.
        if (!readParams(paramsPath,
                        {"metal_dark", "metal_light", "rust_dark", "rust_light", "dirt", "panel",
                         "button", "label", "outline", "stencil", "hazard"},
                        g.p, error))
            return false;
        // The seed passes through a float, so whole numbers above 16777216 may be rounded and two
        // nearby seeds can give the same picture. It must not be negative.
        g.seed = static_cast<uint32_t>(g.p["seed"][0]);
        g.metalDark = colourOf(g.p, "metal_dark"), g.metalLight = colourOf(g.p, "metal_light");
        g.rustDark = colourOf(g.p, "rust_dark"), g.rustLight = colourOf(g.p, "rust_light");
        g.dirt = colourOf(g.p, "dirt"), g.panel = colourOf(g.p, "panel");
        g.button = colourOf(g.p, "button"), g.label = colourOf(g.p, "label");
        g.edge = colourOf(g.p, "outline"), g.stencil = colourOf(g.p, "stencil");
        g.hazard = colourOf(g.p, "hazard");
        out = quantize(paintGrunge(g, fonts), {g.edge, g.label});
        return true;
    }
    Carbon k;
    if (!readParams(paramsPath,
                    {"weave_dark", "weave_light", "metal_dark", "metal_light", "panel", "accent",
                     "button", "label", "outline"},
                    k.p, error))
        return false;
    k.seed = static_cast<uint32_t>(k.p["seed"][0]);
    k.weaveDark = colourOf(k.p, "weave_dark"), k.weaveLight = colourOf(k.p, "weave_light");
    k.metalDark = colourOf(k.p, "metal_dark"), k.metalLight = colourOf(k.p, "metal_light");
    k.panel = colourOf(k.p, "panel"), k.accent = colourOf(k.p, "accent");
    k.button = colourOf(k.p, "button"), k.label = colourOf(k.p, "label");
    k.edge = colourOf(k.p, "outline");
    // Reduction to indexed colour comes last because all the blending needs full colour.
    out = quantize(paintCarbon(k, fonts), {k.edge, k.label});
    return true;
}

}  // namespace art
