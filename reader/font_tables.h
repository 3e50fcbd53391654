// The reader font widened to levels and the shade table of ready pixel values per level and
// colour. Built once at start-up; read by the text drawing.
#pragma once

namespace reader {

// Widens the reader font's index bytes into the font table and fills the shade table from the
// font's palette.
void buildShadeTable();

}  // namespace reader
