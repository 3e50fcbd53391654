// Font and shade tables: not built yet; start-up already calls the builder in its place.
#include "reader/font_tables.h"

namespace reader {

void buildShadeTable() {}

}  // namespace reader
