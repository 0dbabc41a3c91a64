/*
 * Serialises glyph pictures into a font file and supplies simple made-up glyphs for tests.
 * BuildFontFile cuts each glyph into 8 x 8 tiles through PutTile, then appends the widths and
 * fills in the header. BuildPatternFont chooses a glyph for each character code and hands the
 * whole set to BuildFontFile.
 */
#include "support/font_file_builder.h"

#include "support/archive_builder.h"

namespace test {

namespace {

// Appends 16 bytes, two bits a pixel; pixels outside the picture count as 0, so short or empty
// glyphs still fill their tiles.
void PutTile(std::vector<u8> &out, const std::vector<std::vector<u8>> &pixels, u32 column, u32 row)
{
    for (u32 y = 0; y < 8; y++) {
        u8 left = 0;
        u8 right = 0;
        for (u32 x = 0; x < 8; x++) {
            u8 value = 0;
            if (row * 8 + y < pixels.size() && column * 8 + x < pixels[row * 8 + y].size()) {
                value = pixels[row * 8 + y][column * 8 + x] & 3;
            }
            u32 shift = 6 - 2 * (x % 4);
            (x < 4 ? left : right) |= static_cast<u8>(value << shift);
        }
        // The right half goes first, making each row a little-endian u16 with the leftmost pixel
        // on top: 1, 2, 3, 0, 0, 0, 0, 1 gives left 0x6C and right 0x01, stored as 01 6C.
        out.push_back(right);
        out.push_back(left);
    }
}

} // namespace

std::vector<u8> BuildFontFile(const FontFileDesc &desc)
{
    std::vector<u8> file(16);
    for (const FontGlyphDesc &glyph : desc.glyphs) {
        for (u32 row = 0; row < desc.heightTiles; row++) {
            for (u32 column = 0; column < desc.widthTiles; column++) {
                PutTile(file, glyph.pixels, column, row);
            }
        }
    }
    // Taken before the widths are appended, so it is their offset. Three glyphs of 2 x 2 tiles put
    // it at 16 + 3 * 64 = 208.
    u32 widthTable = static_cast<u32>(file.size());
    for (const FontGlyphDesc &glyph : desc.glyphs) {
        file.push_back(glyph.width);
    }
    PutU32(file, 0, 16);
    PutU32(file, 4, widthTable);
    PutU32(file, 8, static_cast<u32>(desc.glyphs.size()));
    file[12] = desc.fixedWidth;
    file[13] = desc.glyphHeight;
    file[14] = desc.widthTiles;
    file[15] = desc.heightTiles;
    return file;
}

FontGlyphDesc SolidGlyph(u8 width, u8 value, u8 widthTiles, u8 heightTiles)
{
    return { width, std::vector<std::vector<u8>>(heightTiles * 8u, std::vector<u8>(widthTiles * 8u, value)) };
}

namespace {

constexpr u32 kPatternFirstCode = 289;  // the half-width digits, then both cases of letters
constexpr u32 kPatternEndCode = 351;
constexpr u32 kPatternArrowCode = 287;

FontGlyphDesc PatternGlyph(u32 code)
{
    FontGlyphDesc glyph;
    glyph.width = 7;
    glyph.pixels.assign(16, std::vector<u8>(16, 0));
    for (u32 r = 0; r < 9; r++) {
        for (u32 c = 0; c < 5; c++) {
            // The top and bottom rows are solid. Between them code 289 lights columns 2 and 3 in
            // row 1. Only code modulo 4 matters, so 289 and 293 look alike.
            bool on = r == 0 || r == 8 || ((code * 7 + r * 3 + c * 5) % 4) < 2;
            if (on) {
                glyph.pixels[3 + r][c] = 1;
                if (glyph.pixels[4 + r][c + 1] == 0) {
                    // A shadow one pixel down and right; ink from the next row may overwrite it.
                    glyph.pixels[4 + r][c + 1] = 2;
                }
            }
        }
    }
    return glyph;
}

FontGlyphDesc ArrowGlyph()
{
    FontGlyphDesc glyph;
    glyph.width = 8;
    glyph.pixels.assign(16, std::vector<u8>(16, 0));
    for (u32 r = 0; r < 9; r++) {
        // Grows from 1 to 5 at the middle row and shrinks back to 1, a triangle pointing right.
        u32 length = r < 5 ? r + 1 : 9 - r;
        for (u32 c = 0; c < length; c++) {
            glyph.pixels[3 + r][1 + c] = 1;
        }
        glyph.pixels[3 + r][1 + length] = 2;
    }
    return glyph;
}

} // namespace

std::vector<u8> BuildPatternFont(u32 glyphCount)
{
    FontFileDesc font;
    // Codes start at 1, so code c is stored at index c - 1, and blanks must be kept to hold later
    // glyphs in place.
    for (u32 code = 1; code <= glyphCount; code++) {
        if (code >= kPatternFirstCode && code < kPatternEndCode) {
            font.glyphs.push_back(PatternGlyph(code));
        } else if (code == kPatternArrowCode) {
            font.glyphs.push_back(ArrowGlyph());
        } else {
            font.glyphs.push_back(FontGlyphDesc { 4, {} });
        }
    }
    return BuildFontFile(font);
}

} // namespace test
