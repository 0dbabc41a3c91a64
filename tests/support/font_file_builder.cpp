#include "support/font_file_builder.h"

#include "support/archive_builder.h"

namespace test {

namespace {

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

} // namespace test
