#pragma once
// The game's proportional bitmap fonts (members 0-3 of the font archive),
// the four font slots with their glyph buffer, width queries for layout,
// and the fixed 8x8 number font (number_font.cpp).
//
// A font file is checked once when it is opened: its glyph data and width
// table must lie inside the member, else the font is not made. A code with
// no glyph of its own uses glyph 427, or an empty glyph of width 0 when the
// font has no glyph 427.
#include "zul/types.h"

struct ArchiveHandle;
struct String;
struct Window;

inline constexpr u32 FONT_SLOT_COUNT = 4;
inline constexpr u32 FONT_ATTRIBUTE_COUNT = 8;
inline constexpr u32 FONT_FALLBACK_GLYPH = 427;
inline constexpr u32 FONT_GLYPH_BUFFER_SIZE = 130;
inline constexpr u32 FONT_HEADER_SIZE = 16;

enum FontAttribute : u32 {
    FONT_ATTRIBUTE_MAX_WIDTH = 0,
    FONT_ATTRIBUTE_HEIGHT = 1,
    FONT_ATTRIBUTE_LETTER_SPACING = 2,
    FONT_ATTRIBUTE_LINE_SPACING = 3,
    FONT_ATTRIBUTE_UNUSED = 4,
    FONT_ATTRIBUTE_LETTER_COLOR = 5,
    FONT_ATTRIBUTE_BACKGROUND_COLOR = 6,
    FONT_ATTRIBUTE_SHADOW_COLOR = 7,
};

enum GlyphFontMode : u32 {
    GLYPH_FONT_IN_MEMORY = 0,
    GLYPH_FONT_FROM_FILE = 1,
};

// The glyph buffer: four 32-byte 4-bit tiles (top-left, top-right,
// bottom-left, bottom-right), then the width and height in pixels.
struct Glyph {
    u8 tiles[4][32];
    u8 width;
    u8 height;
};
static_assert(sizeof(Glyph) == FONT_GLYPH_BUFFER_SIZE);

struct FontHeader {
    u32 glyphOffset;
    u32 widthTableOffset;
    u32 glyphCount;
    u8 fixedWidth;
    u8 glyphHeight;
    u8 widthTiles;
    u8 heightTiles;
};
static_assert(sizeof(FontHeader) == FONT_HEADER_SIZE);

struct GlyphFont {
    u32 mode;
    u32 cellShape;
    u32 bytesPerGlyph;
    u8 *glyphBlock;
    u8 tileBuffer[4 * 16];
    ArchiveHandle *archive;
    u32 member;
    u32 memberOffset;  // file offset of the member's first byte
    FontHeader header;
    u32 fixedWidthFlag;
    u8 *widthTable;
};

// Null after the assertion routine when the record cannot be had, the
// archive cannot be opened, or the header does not describe the member.
GlyphFont *GlyphFont_New(u32 archiveId, u32 member, u32 mode, u32 fixedWidthFlag, u32 heapId);
void GlyphFont_SetMode(GlyphFont *font, u32 mode, u32 heapId);
void GlyphFont_Free(GlyphFont *font);
void GlyphFont_GetGlyph(GlyphFont *font, u16 code, Glyph *glyph);
u32 GlyphFont_GetWidth(const GlyphFont *font, u32 glyphIndex);
// Codes are ended by 0xFFFF; control sequences are skipped.
s32 GlyphFont_GetCharsWidth(const GlyphFont *font, const u16 *codes, u32 spacing);
int GlyphFont_HasAllGlyphs(const GlyphFont *font, const u16 *codes);
u32 GlyphFont_GetMaxLineWidth(const GlyphFont *font, const u16 *codes, u32 spacing);
u32 GlyphFont_GetWidthNoSpacing(const GlyphFont *font, const u16 *codes);

void Font_InitManager();
void Font_Load(u32 font, u32 heapId);
bool Font_IsLoaded(u32 font);
void Font_UseGlyphsInMemory(u32 font, u32 heapId);
void Font_UseGlyphsFromFile(u32 font);
void Font_Unload(u32 font);
// The manager's glyph buffer, overwritten by the next request; an empty
// slot gives an empty glyph.
const Glyph *Font_GetGlyph(u32 font, u16 code);
u8 Font_GetAttribute(u32 font, u32 index);
s32 Font_GetCharsWidth(u32 font, const u16 *codes, u32 spacing);
s32 Font_GetStringWidth(u32 font, const String *string, u32 spacing);
u32 Font_GetMaxLineWidth(u32 font, const String *string, u32 spacing);
u32 Font_GetStringWidthNoSpacing(u32 font, const String *string);
u32 Font_GetCenteredX(u32 font, const String *string, u32 spacing, u32 fieldWidth);
int Font_CanPrintString(u32 font, const String *string, String *scratch);
void Font_LoadPaletteA(u32 target, u32 byteOffset, u32 heapId);
void Font_LoadPaletteB(u32 target, u32 byteOffset, u32 heapId);

struct NumberFont {
    void *file;
    u8 *pixels;
    u32 pixelsSize;
    u16 codes[16];
    u32 backgroundColor;
};

inline constexpr u32 NUMBER_FONT_SYMBOL_COUNT = 7;

// Null when the digit file cannot be had.
NumberFont *NumberFont_New(u32 color1, u32 color2, u32 color0, u32 heapId);
void NumberFont_Free(NumberFont *font);
void NumberFont_DrawSymbol(NumberFont *font, u32 symbol, Window *window, u32 x, u32 y);
void NumberFont_DrawNumber(NumberFont *font, u32 value, u32 digits, u32 fillMode, Window *window, u32 x, u32 y);
void NumberFont_DrawSymbolAndNumber(NumberFont *font, u32 symbol, u32 value, u32 digits, u32 fillMode,
    Window *window, u32 x, u32 y);
// Digits x 32 bytes.
void NumberFont_RenderNumberToTiles(NumberFont *font, u32 value, u32 digits, u32 fillMode, void *destination);
