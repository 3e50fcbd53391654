// Sharp scaling for the video backend: tables per size, then a pass over the target per frame.
#include "platform/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// a and b mixed byte by byte, b weighing w 256ths (0..256), rounded: two bytes at a time, each in
// a 16-bit lane wide enough for its product.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    constexpr uint32_t HALF = 0x00800080;
    const uint32_t v = 256 - w;
    const uint32_t evens = ((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w + HALF) >> 8;
    const uint32_t odds = ((a >> 8) & 0x00FF00FF) * v + ((b >> 8) & 0x00FF00FF) * w + HALF;
    return (evens & 0x00FF00FF) | (odds & 0xFF00FF00);
}

void scaleLine(const SharpScale& s, const uint32_t* source, uint32_t* line) {
    for (int32_t x = 0; x < s.targetWidth; ++x) {
        const ScaleTap& c = s.columns[x];
        line[x] = c.weight == 0 ? source[c.near] : mix(source[c.near], source[c.far], c.weight);
    }
}

// Source row `row` scaled across. Target rows go down the source, so when a row must come in, the
// lower of the two held (or an empty slot) is the one no longer needed.
const uint32_t* scaledRow(SharpScale& s, const uint8_t* source, int32_t pitch, int32_t row) {
    for (int slot = 0; slot < 2; ++slot)
        if (s.lineRow[slot] == row) return s.lines[slot].data();
    const int slot = s.lineRow[0] <= s.lineRow[1] ? 0 : 1;
    scaleLine(s, reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(row) * pitch),
              s.lines[slot].data());
    s.lineRow[slot] = row;
    return s.lines[slot].data();
}

}  // namespace

int32_t enlargementFactor(double scale) {
    return std::max(1, static_cast<int32_t>(std::ceil(scale - 1e-9)));
}

// A linear filter reads the two enlarged pixels whose centres surround the target pixel's centre;
// they are pixels of one block except across a block's edge.
std::vector<ScaleTap> sharpScaleTaps(int32_t source, int32_t target) {
    const int32_t factor = enlargementFactor(double(target) / source);
    const int32_t enlarged = source * factor;
    std::vector<ScaleTap> taps(static_cast<size_t>(target));
    for (int32_t t = 0; t < target; ++t) {
        const double u = std::max(0.0, (t + 0.5) * enlarged / target - 0.5);
        const auto first = static_cast<int32_t>(u);
        const int32_t second = std::min(first + 1, enlarged - 1);
        ScaleTap& tap = taps[static_cast<size_t>(t)];
        tap.near = first / factor;
        tap.far = second / factor;
        if (tap.far != tap.near) tap.weight = static_cast<uint32_t>(std::lround((u - first) * 256));
    }
    return taps;
}

void sharpScaleSetup(SharpScale& scale, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t targetWidth, int32_t targetHeight) {
    scale = SharpScale{};
    scale.sourceWidth = sourceWidth;
    scale.sourceHeight = sourceHeight;
    scale.targetWidth = targetWidth;
    scale.targetHeight = targetHeight;
    scale.columns = sharpScaleTaps(sourceWidth, targetWidth);
    scale.rows = sharpScaleTaps(sourceHeight, targetHeight);
    for (auto& line : scale.lines) line.resize(static_cast<size_t>(targetWidth));
}

void sharpScale(SharpScale& scale, const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                int32_t targetPitch) {
    scale.lineRow[0] = scale.lineRow[1] = -1;  // a new picture
    const size_t rowBytes = static_cast<size_t>(scale.targetWidth) * 4;
    for (int32_t y = 0; y < scale.targetHeight; ++y) {
        const ScaleTap& r = scale.rows[static_cast<size_t>(y)];
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * targetPitch);
        const uint32_t* a = scaledRow(scale, source, sourcePitch, r.near);
        if (r.weight == 0) {
            std::memcpy(out, a, rowBytes);
            continue;
        }
        const uint32_t* b = scaledRow(scale, source, sourcePitch, r.far);
        for (int32_t x = 0; x < scale.targetWidth; ++x) out[x] = mix(a[x], b[x], r.weight);
    }
}

}  // namespace platform
