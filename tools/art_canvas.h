// Raster helpers of the build's artwork generator: a floating-point RGB canvas, deterministic
// value noise, shaded shapes, and the reduction of a canvas to a 256-colour palette and indices.
// Host-side only: nothing here is linked into the program.
#pragma once
#include <cstdint>
#include <vector>

namespace art {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float k);
Rgb add(Rgb c, float v);

struct Canvas {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

Canvas makeCanvas(int width, int height, Rgb fill);
Rgb& at(Canvas& c, int x, int y);
bool inside(const Canvas& c, int x, int y);
// Blends colour into (x, y) with weight t (0..1); outside the canvas nothing happens.
void blend(Canvas& c, int x, int y, Rgb colour, float t);
void fillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour);  // inclusive corners
// Adds v to every channel of the rectangle's pixels (negative darkens).
void shadeRect(Canvas& c, int x0, int y0, int x1, int y1, float v);
// A bevel of the given width inside the rectangle: light on top and left, dark on bottom and
// right (raised), or the other way round (sunken) when depth is negative.
void bevel(Canvas& c, int x0, int y0, int x1, int y1, int width, float depth);
// A line of single pixels blended with weight t.
void line(Canvas& c, float x0, float y0, float x1, float y1, Rgb colour, float t);

// Deterministic noise in 0..1: hash of a lattice point, smooth value noise, and a sum of octaves
// (cell size in pixels, separate x and y stretch).
float hash01(int x, int y, uint32_t seed);
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, float cellX, float cellY, int octaves, uint32_t seed);

// A tiny deterministic generator for placing scratches, rivets and stains.
struct Random {
    uint32_t state = 1;
};
float uniform(Random& r);  // 0..1

struct IndexedImage {
    int width = 0, height = 0;
    uint8_t palette[768]{};
    std::vector<uint8_t> indices;
};

// Reduces the canvas to 256 colours: the reserved colours keep entries 0.. in order, exactly;
// the rest of the palette is chosen by median cut over the canvas's other colours.
IndexedImage quantize(const Canvas& c, const std::vector<Rgb>& reserved);

}  // namespace art
