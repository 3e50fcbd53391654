// Sharp scaling of a 32-bit picture whose channels are a byte each. The picture is enlarged without
// filtering by the whole factor that reaches the target's size, so each of its pixels becomes a
// uniform block, and only that is brought to the target's size with linear filtering, which then
// blends no more than the blocks' edges. Both steps are done at once, from the picture. Used by the
// video backend on the main thread; tables hold for one pair of sizes.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Where one target column (or row) takes its colour from: source pixels `near` and `far` (the same
// one inside a block), with `far` weighing `weight` 256ths.
struct ScaleTap {
    int32_t near = 0;
    int32_t far = 0;
    uint32_t weight = 0;
};

struct SharpScale {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    std::vector<ScaleTap> columns;
    std::vector<ScaleTap> rows;
    std::vector<uint32_t> lines[2];  // source rows scaled across, reused between target rows
    int32_t lineRow[2] = {-1, -1};   // the source row each holds, -1 for none
};

// The whole factor that reaches `scale` (1 when it is smaller), forgiving the rounding of a
// quotient that is a whole number. The renderer's enlargement pass uses it too.
int32_t enlargementFactor(double scale);

// The taps of one axis: `target` pixels from `source` ones, enlarged by the whole factor that
// reaches the target (1 when the target is smaller) before the linear step.
std::vector<ScaleTap> sharpScaleTaps(int32_t source, int32_t target);

// Prepares `scale` for a source of sourceWidth x sourceHeight shown at targetWidth x targetHeight.
void sharpScaleSetup(SharpScale& scale, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t targetWidth, int32_t targetHeight);

// Writes every target pixel from the source; pitches are row strides in bytes.
void sharpScale(SharpScale& scale, const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                int32_t targetPitch);

}  // namespace platform
