/*
 * Draws numbers and small symbols from one character file, into a window or straight into a tile
 * buffer. NumberFont_New loads the file and recolors its pixels in place, so drawing is a plain
 * copy. A number is first written as character codes into a buffer inside the font, then each code
 * becomes a digit tile or a cell of background color. The number functions share that buffer, so
 * each call replaces the codes of the one before.
 */
#include "g2d_resource/resource_file.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kTileBytes = 32;
constexpr u32 kDigitCount = 10;
constexpr u32 kNumberFontMember = 4;

struct NumberSymbol {
    u16 offset;
    u16 width;
};

// The symbols follow the ten digit tiles, so the first starts at 10 x 32 = 320. Each takes width x
// 4 bytes: 352 + 16 x 4 = 416 is the next offset.
constexpr NumberSymbol kSymbols[NUMBER_FONT_SYMBOL_COUNT] = {
    { 320, 8 }, { 352, 16 }, { 416, 16 }, { 480, 16 }, { 544, 16 }, { 608, 16 }, { 672, 16 },
};

u8 Recolor(u8 pixel, u32 color0, u32 color1, u32 color2)
{
    return static_cast<u8>(pixel == 0 ? color0 : pixel == 1 ? color1 : color2) & 15;
}

// The tile of a full-width digit code, or null for any other code or a
// digit file too short to hold it.
const u8 *DigitTile(const NumberFont *font, u16 code)
{
    if (code < CHAR_FULL_WIDTH_DIGIT_0 || code >= CHAR_FULL_WIDTH_DIGIT_0 + kDigitCount) {
        return nullptr;
    }
    u32 offset = (code - CHAR_FULL_WIDTH_DIGIT_0) * kTileBytes;
    return offset + kTileBytes <= font->pixelsSize ? font->pixels + offset : nullptr;
}

void FormatNumber(NumberFont *font, u32 value, u32 digits, u32 fillMode)
{
    // Ending the text first makes a digit count of 16 or more an empty number. Counts of 0 and 9
    // to 15 come out empty too, as CharArray_FromNumber refuses them.
    font->codes[0] = CHAR_END;
    if (digits < 16) {
        CharArray_FromNumber(font->codes, value, fillMode, digits);
    }
    font->codes[15] = CHAR_END;
}

} // namespace

NumberFont *NumberFont_New(u32 color1, u32 color2, u32 color0, u32 heapId)
{
    auto *font = static_cast<NumberFont *>(Heap_AllocFromHead(heapId, sizeof(NumberFont)));
    if (font == nullptr) {
        return nullptr;
    }
    std::memset(font, 0, sizeof(NumberFont));
    CharacterData *chars = nullptr;
    font->file = Graphics_GetCharData(ARCHIVE_ID_FONTS, kNumberFontMember, 0, &chars, heapId);
    if (font->file == nullptr || chars == nullptr) {
        if (font->file != nullptr) {
            Heap_Free(font->file);
        }
        Heap_Free(font);
        return nullptr;
    }
    font->pixels = static_cast<u8 *>(chars->data);
    font->pixelsSize = chars->size;
    // The pixels stay in the file; the record was only a view of its header.
    ResourceFile_ReleaseHolder(&chars);
    font->backgroundColor = color0;
    for (u32 i = 0; i < font->pixelsSize; i++) {
        u8 low = font->pixels[i] & 15;
        u8 high = font->pixels[i] >> 4;
        // A byte holds two pixels and is recolored only if both are 0 to 2: with color1 = 5 and
        // color2 = 6, 0x21 becomes 0x65. A byte with either pixel above 2 stays as it is.
        if (low <= 2 && high <= 2) {
            font->pixels[i] = static_cast<u8>(Recolor(low, color0, color1, color2)
                | Recolor(high, color0, color1, color2) << 4);
        }
    }
    return font;
}

void NumberFont_Free(NumberFont *font)
{
    if (font == nullptr) {
        return;
    }
    Heap_Free(font->file);
    Heap_Free(font);
}

void NumberFont_DrawSymbol(NumberFont *font, u32 symbol, Window *window, u32 x, u32 y)
{
    if (symbol >= NUMBER_FONT_SYMBOL_COUNT) {
        return;
    }
    const NumberSymbol &s = kSymbols[symbol];
    // The bitmap is width pixels across and 8 high: width x 4 bytes.
    if (s.offset + s.width * 4u > font->pixelsSize) {
        return;
    }
    Window_BlitBitmapRect(window, font->pixels + s.offset, 0, 0, s.width, 8, static_cast<u16>(x),
        static_cast<u16>(y), s.width, 8);
}

void NumberFont_DrawNumber(NumberFont *font, u32 value, u32 digits, u32 fillMode, Window *window, u32 x, u32 y)
{
    FormatNumber(font, value, digits, fillMode);
    // Each code takes 8 pixels, digit or not, so padding spaces keep the digits in their columns.
    for (const u16 *p = font->codes; *p != CHAR_END; p++, x += 8) {
        if (const u8 *tile = DigitTile(font, *p)) {
            Window_BlitBitmapRect(window, tile, 0, 0, 8, 8, static_cast<u16>(x), static_cast<u16>(y), 8, 8);
        } else {
            Window_FillRectWithColor(window, static_cast<u8>(font->backgroundColor), static_cast<u16>(x),
                static_cast<u16>(y), 8, 8);
        }
    }
}

void NumberFont_DrawSymbolAndNumber(NumberFont *font, u32 symbol, u32 value, u32 digits, u32 fillMode,
    Window *window, u32 x, u32 y)
{
    NumberFont_DrawSymbol(font, symbol, window, x, y);
    // The number starts 16 pixels on, the widest symbol's width, even after the 8-pixel symbol 0.
    NumberFont_DrawNumber(font, value, digits, fillMode, window, x + 16, y);
}

// The destination needs 32 bytes for each code written, at most 8 x 32 = 256.
void NumberFont_RenderNumberToTiles(NumberFont *font, u32 value, u32 digits, u32 fillMode, void *destination)
{
    FormatNumber(font, value, digits, fillMode);
    auto *out = static_cast<u8 *>(destination);
    u8 fill = static_cast<u8>((font->backgroundColor & 15) | (font->backgroundColor & 15) << 4);
    for (const u16 *p = font->codes; *p != CHAR_END; p++, out += kTileBytes) {
        if (const u8 *tile = DigitTile(font, *p)) {
            std::memcpy(out, tile, kTileBytes);
        } else {
            std::memset(out, fill, kTileBytes);
        }
    }
}
