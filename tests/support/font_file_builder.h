#pragma once
// Builds font files: a 16-byte header (glyph data offset, width table
// offset, glyph count, fixed width, glyph height, tile width and height),
// the glyphs as 2-bit tiles and the width table. Pixels of a 2-bit tile
// row: the second byte holds pixels 0-3, the first 4-7, the leftmost pixel
// in the top two bits.
#include "zul/types.h"

#include <vector>

namespace test {

struct FontGlyphDesc {
    u8 width = 0;
    // widthTiles x 8 columns by heightTiles x 8 rows of values 0-3; empty
    // for a blank glyph.
    std::vector<std::vector<u8>> pixels {};
};

struct FontFileDesc {
    u8 widthTiles = 2;
    u8 heightTiles = 2;
    u8 glyphHeight = 16;
    u8 fixedWidth = 0;
    std::vector<FontGlyphDesc> glyphs;
};

// The file; the header's offsets are 16 and 16 + glyph bytes.
std::vector<u8> BuildFontFile(const FontFileDesc &desc);
// A glyph whose every pixel has the value.
FontGlyphDesc SolidGlyph(u8 width, u8 value, u8 widthTiles = 2, u8 heightTiles = 2);
// A font for screenshots in which each digit and letter reads as itself:
// a letterform of its own in a 5 x 9 cell with a shadow, 7 pixels wide, so
// a glyph shifted by any number of codes shows; code 287 (the menu cursor)
// is a right-pointing arrow and every other code a blank 4 pixels wide.
std::vector<u8> BuildPatternFont(u32 glyphCount = 478);

} // namespace test
