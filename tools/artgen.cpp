// artgen: the build step that turns the glyph art and skin parameters of assets/ into the
// program's embedded pictures, written as one C++ source. Same sources, same bytes.
// Usage: artgen ASSETS_DIR OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/art_fonts.h"
#include "tools/art_skins.h"

namespace {

// The bytes as one string literal of hex escapes: quick to compile even at half a megabyte.
void writeArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& bytes) {
    static const char* HEX = "0123456789abcdef";
    // The string literal brings its own terminating zero, which C++ requires the array to have
    // room for: 10 bytes make an array of 11, and the last element is not picture data.
    out << "const unsigned char " << name << "[" << bytes.size() + 1 << "] =\n";
    for (size_t i = 0; i < bytes.size(); i += 64) {
        out << "    \"";
        // Each source line holds up to 64 bytes and adjacent literals join into one. As every byte
        // is written as an escape, a hex escape is followed by a backslash or the closing quote
        // and cannot run on into the next byte.
        for (size_t j = i; j < bytes.size() && j < i + 64; ++j)
            out << "\\x" << HEX[bytes[j] >> 4] << HEX[bytes[j] & 15];
        out << "\"\n";
    }
    out << ";\n\n";
}

// Lays a picture out as 768 palette bytes followed by its pixel indices, so the first index stands
// at offset 768.
std::vector<uint8_t> skinBytes(const art::IndexedImage& image) {
    std::vector<uint8_t> bytes(image.palette, image.palette + 768);
    bytes.insert(bytes.end(), image.indices.begin(), image.indices.end());
    return bytes;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "artgen: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: artgen ASSETS_DIR OUT.cpp");
    std::string dir = argv[1], error;
    art::GlyphSet regular, bold, shapes, scroller;
    art::SkinFonts fonts;
    if (!art::readGlyphs(dir + "/fonts/reader_regular.txt", regular, error) ||
        !art::readGlyphs(dir + "/fonts/reader_bold.txt", bold, error) ||
        !art::readGlyphs(dir + "/fonts/reader_shapes.txt", shapes, error) ||
        !art::readGlyphs(dir + "/fonts/scroller.txt", scroller, error) ||
        !art::readGlyphs(dir + "/fonts/label_small.txt", fonts.small, error))
        return fail(error);
    // paintSkin is handed fonts as a whole, so these copies have to be made before the skins are
    // painted.
    fonts.bold = bold;
    fonts.lettering = scroller;
    std::vector<uint8_t> readerFont, scrollerFont;
    if (!art::buildReaderFont(regular, bold, shapes, readerFont, error) ||
        !art::buildScrollerFont(scroller, scrollerFont, error))
        return fail(error);
    art::IndexedImage grunge, carbon;
    if (!art::paintSkin(1, dir + "/skins/grunge.txt", fonts, grunge, error) ||
        !art::paintSkin(2, dir + "/skins/carbon.txt", fonts, carbon, error))
        return fail(error);

    // Opened only after every input has been read and painted, so a bad asset leaves an earlier
    // output file as it was. Binary mode keeps the newlines the same on every platform.
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    out << "// Made by artgen from assets/fonts and assets/skins; not to be edited.\n"
           "#include \"assets/art/embedded_art.h\"\n\nnamespace assets {\nnamespace {\n\n";
    writeArray(out, "GRUNGE", skinBytes(grunge));
    writeArray(out, "CARBON", skinBytes(carbon));
    writeArray(out, "READER_FONT", readerFont);
    writeArray(out, "SCROLLER_FONT", scrollerFont);
    // The skin numbers in the emitted lookup match those given to paintSkin above: 1 is grunge, 2
    // is carbon.
    out << "}  // namespace\n\n"
           "const uint8_t* skinImage(int skin) {\n"
           "    return skin == 1 ? GRUNGE : skin == 2 ? CARBON : nullptr;\n}\n"
           "const uint8_t* readerFontImage() { return READER_FONT; }\n"
           "const uint8_t* scrollerFontImage() { return SCROLLER_FONT; }\n\n"
           "}  // namespace assets\n";
    return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
