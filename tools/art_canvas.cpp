// Raster helpers of the artwork generator. Every random choice comes from a hash or the small
// generator below, so the same parameters always give the same bytes.
#include "tools/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace art {

// Paints on a canvas of float channels and then reduces it to a palette image. Shading and
// blending leave channels unclamped, so values may stray outside 0..255 while layers build up;
// quantize rounds and clamps them to bytes. Shapes and lines test inside for each pixel, so they
// may hang over the canvas edge. quantize sets the reserved colours apart, lets medianCut choose
// the other entries from the colour counts, and then maps each pixel to an entry.
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb add(Rgb c, float v) {
    return {c.r + v, c.g + v, c.b + v};
}

Canvas makeCanvas(int width, int height, Rgb fill) {
    return {width, height, std::vector<Rgb>(static_cast<size_t>(width) * height, fill)};
}
// Pixels lie row by row and the index is not checked: x equal to the width would land on the next
// row's first pixel, so the drawing functions here ask inside first.
Rgb& at(Canvas& c, int x, int y) {
    return c.pixels[static_cast<size_t>(y) * c.width + x];
}
bool inside(const Canvas& c, int x, int y) {
    return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

void blend(Canvas& c, int x, int y, Rgb colour, float t) {
    if (inside(c, x, y)) at(c, x, y) = mix(at(c, x, y), colour, t);
}

void fillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inside(c, x, y)) at(c, x, y) = colour;
}

void shadeRect(Canvas& c, int x0, int y0, int x1, int y1, float v) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inside(c, x, y)) at(c, x, y) = add(at(c, x, y), v);
}

void bevel(Canvas& c, int x0, int y0, int x1, int y1, int width, float depth) {
    for (int i = 0; i < width; ++i) {
        // Outer rings carry the strongest light, inner ones fade towards the face.
        float k = depth * (1.0f - 0.35f * i);
        shadeRect(c, x0 + i, y0 + i, x1 - i, y0 + i, k);
        // The side columns start below the top row, so the top corners get light once. The
        // bottom-left corner gets the left column's +0.8k and the bottom row's -k, which leaves
        // -0.2k there.
        shadeRect(c, x0 + i, y0 + i + 1, x0 + i, y1 - i, k * 0.8f);
        shadeRect(c, x0 + i, y1 - i, x1 - i, y1 - i, -k);
        shadeRect(c, x1 - i, y0 + i + 1, x1 - i, y1 - i - 1, -k * 0.8f);
    }
}

void line(Canvas& c, float x0, float y0, float x1, float y1, Rgb colour, float t) {
    // The extra step keeps the divisor above zero and the points less than a pixel apart, so the
    // line has no gaps. Two points can round to one pixel, which is then blended twice: from x = 0
    // to 3, both 1.5 and 2.25 give 2.
    int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        float f = static_cast<float>(i) / steps;
        blend(c, static_cast<int>(std::lround(x0 + (x1 - x0) * f)),
              static_cast<int>(std::lround(y0 + (y1 - y0) * f)), colour, t);
    }
}

float hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 seed * 0xCB1AB31Fu;
    // The shifts bring high bits down, because the result is taken from the low 24 bits. Those fit
    // a float exactly, so the value stays below 1.
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0xC2B2AE35u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    // This curve has zero slope at 0 and 1, so neighbouring cells join without a crease; 0.25
    // becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
    float c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float fbm(float x, float y, float cellX, float cellY, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x / cellX, y / cellY, seed + o * 101) * weight;
        total += weight;
        weight *= 0.5f;
        cellX *= 0.5f;
        cellY *= 0.5f;
    }
    // Dividing by the weights keeps the sum in the range of one octave: three octaves weigh 1 +
    // 0.5 + 0.25 = 1.75. There must be at least one octave, or this is 0 / 0.
    return sum / total;
}

float uniform(Random& r) {
    // Each call advances the state modulo 2^32, so the order of calls decides the values. The
    // result uses the top 24 bits, as the low bits of such a generator repeat after short periods.
    r.state = r.state * 1664525u + 1013904223u;
    return static_cast<float>(r.state >> 8) / 16777216.0f;
}

namespace {

struct Colour {
    uint8_t c[3];
    uint32_t count;
};

uint32_t pack(const uint8_t* c) {
    return c[0] << 16 | c[1] << 8 | c[2];
}

uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

// Splits the box with the widest channel range (weighted by its pixel count) at the weighted
// median of that channel until there are `wanted` boxes; each box's mean becomes one entry.
std::vector<Rgb> medianCut(std::vector<Colour> colours, int wanted) {
    struct Box {
        size_t begin, end;
    };
    // The boxes are half-open ranges that together cover colours; splitting one sorts only its own
    // range, so the others stay valid.
    std::vector<Box> boxes{{0, colours.size()}};
    auto widest = [&](const Box& b, int& channel) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        uint64_t n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            n += colours[i].count;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min<int>(lo[k], colours[i].c[k]);
                hi[k] = std::max<int>(hi[k], colours[i].c[k]);
            }
        }
        channel = 0;
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[channel] - lo[channel]) channel = k;
        // The square root dampens the pixel count: a range of 40 over 100 pixels scores 400, a
        // range of 100 over 4 pixels scores 200.
        return static_cast<double>(hi[channel] - lo[channel]) * std::sqrt(static_cast<double>(n));
    };
    while (static_cast<int>(boxes.size()) < wanted) {
        int best = -1, bestChannel = 0;
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int channel = 0;
            double score = boxes[i].end - boxes[i].begin > 1 ? widest(boxes[i], channel) : 0;
            if (score > bestScore)
                best = static_cast<int>(i), bestScore = score, bestChannel = channel;
        }
        // No box holds two different colours any more, so fewer than the wanted entries come back.
        if (best < 0) break;
        Box b = boxes[best];
        std::sort(colours.begin() + b.begin, colours.begin() + b.end,
                  [&](const Colour& p, const Colour& q) {
                      if (p.c[bestChannel] != q.c[bestChannel])
                          return p.c[bestChannel] < q.c[bestChannel];
                      // std::sort leaves equal elements in no fixed order; comparing the whole
                      // colour makes the cut repeatable.
                      return pack(p.c) < pack(q.c);
                  });
        uint64_t total = 0, run = 0;
        for (size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
        size_t cut = b.begin + 1;
        // The loop stops before the last colour, so both halves keep at least one: counts 1, 1, 6
        // cut before the 6, while 5, 1, 1 cut after the 5.
        for (size_t i = b.begin; i < b.end - 1; ++i) {
            run += colours[i].count;
            cut = i + 1;
            if (run * 2 >= total) break;
        }
        boxes[best] = {b.begin, cut};
        boxes.push_back({cut, b.end});
    }
    std::vector<Rgb> entries;
    for (const Box& b : boxes) {
        double s[3] = {0, 0, 0}, n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int k = 0; k < 3; ++k) s[k] += colours[i].c[k] * double(colours[i].count);
            n += colours[i].count;
        }
        // A canvas with reserved colours alone gives one empty box, which adds no entry.
        if (n > 0) entries.push_back({float(s[0] / n), float(s[1] / n), float(s[2] / n)});
    }
    return entries;
}

}  // namespace

IndexedImage quantize(const Canvas& c, const std::vector<Rgb>& reserved) {
    IndexedImage out{c.width, c.height, {}, std::vector<uint8_t>(c.pixels.size())};
    std::vector<uint32_t> packed(c.pixels.size());
    std::unordered_map<uint32_t, uint32_t> counts;
    std::unordered_map<uint32_t, int> exact;
    for (size_t i = 0; i < reserved.size(); ++i) {
        uint8_t rgb[3] = {clampByte(reserved[i].r), clampByte(reserved[i].g),
                          clampByte(reserved[i].b)};
        // emplace keeps the first index when two reserved colours round to the same bytes; the
        // later one still fills its palette entry.
        exact.emplace(pack(rgb), static_cast<int>(i));
        std::copy(rgb, rgb + 3, out.palette + i * 3);
    }
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        uint8_t rgb[3] = {clampByte(c.pixels[i].r), clampByte(c.pixels[i].g),
                          clampByte(c.pixels[i].b)};
        packed[i] = pack(rgb);
        // Reserved colours are not counted, so they take no share of the median cut's entries.
        if (!exact.count(packed[i])) ++counts[packed[i]];
    }
    std::vector<Colour> colours;
    for (auto [word, n] : counts)
        colours.push_back({{uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)}, n});
    // Hash-map order is not fixed: sort so the cut is the same on every build.
    std::sort(colours.begin(), colours.end(),
              [](const Colour& p, const Colour& q) { return pack(p.c) < pack(q.c); });
    std::vector<Rgb> entries = medianCut(colours, 256 - static_cast<int>(reserved.size()));
    int used = static_cast<int>(reserved.size());
    for (const Rgb& e : entries) {
        out.palette[used * 3] = clampByte(e.r);
        out.palette[used * 3 + 1] = clampByte(e.g);
        out.palette[used * 3 + 2] = clampByte(e.b);
        ++used;
    }
    std::unordered_map<uint32_t, uint8_t> cache;
    for (size_t i = 0; i < packed.size(); ++i) {
        auto hit = exact.find(packed[i]);
        if (hit != exact.end()) {
            out.indices[i] = static_cast<uint8_t>(hit->second);
            continue;
        }
        auto cached = cache.find(packed[i]);
        if (cached != cache.end()) {
            out.indices[i] = cached->second;
            continue;
        }
        int r = packed[i] >> 16, g = packed[i] >> 8 & 0xFF, b = packed[i] & 0xFF, best = 0;
        long bestDistance = -1;
        // Reserved entries are exact colours only: the rest map to the median-cut entries.
        for (int e = static_cast<int>(reserved.size()); e < used; ++e) {
            long dr = r - out.palette[e * 3], dg = g - out.palette[e * 3 + 1],
                 db = b - out.palette[e * 3 + 2];
            // Weighted squared distance: an error of 2 costs 16 in green, 12 in red and 8 in blue.
            // On a tie the lower entry stays.
            long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = e;
        }
        cache.emplace(packed[i], static_cast<uint8_t>(best));
        out.indices[i] = static_cast<uint8_t>(best);
    }
    return out;
}

}  // namespace art
