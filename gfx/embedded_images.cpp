// Embedded pictures and tables: not built yet; the shell already calls every operation in its place.
#include "gfx/embedded_images.h"

namespace gfx {

void DecodeSkinPalettes() {}
void ConvertSkinImages(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void BuildPointerImages() {}
void LoadButtonTable() {}
void PrepareScrollerFont() {}

}  // namespace gfx
