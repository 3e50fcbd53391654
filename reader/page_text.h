// The page on show, decoded into cells, and the drawing of its rules and text into the frame.
// Main thread only.
#pragma once

namespace reader {

// Rebuilds the page grid from page 1..20 of the content store and scrolls to its top.
void decodePage(int page);

// Number of lines of the page on show (4999 when it has no end marker).
int lineCount();

// The rules, then the text, of the 33 visible rows starting at page line topLine.
void drawPageRules(int topLine);
void drawPageText(int topLine);

}  // namespace reader
