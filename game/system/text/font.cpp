/*
 * Loads fonts from an archive into a fixed set of slots and turns character codes into glyph tiles
 * and pixel widths. A GlyphFont keeps its archive open for its whole life, because glyphs are read
 * from the file one at a time unless the glyph block has been loaded into memory. The slot
 * functions check the slot and hand over to the GlyphFont ones, and a missing font gives zero or
 * an empty glyph. Font_InitManager forgets the slots without freeing them, so loaded fonts have to
 * be unloaded first. The measuring walks share one helper that steps over control sequences
 * without passing the end code.
 */
#include "game/system/text/font.h"

#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kFontRecordSize = 144;
constexpr u32 kPaletteMemberA = 6;
constexpr u32 kPaletteMemberB = 7;
constexpr u16 kControlSetX = 0x0203;

struct FontTableRow {
    u16 member;
    u16 fixedWidthFlag;
};

constexpr FontTableRow kFontTable[FONT_SLOT_COUNT] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } };

constexpr u8 kFontAttributes[FONT_SLOT_COUNT][FONT_ATTRIBUTE_COUNT] = {
    { 11, 16, 0, 0, 0, 1, 15, 2 },
    { 11, 16, 0, 0, 0, 1, 15, 2 },
    { 11, 16, 0, 0, 0, 1, 15, 2 },
    { 11, 16, 0, 0, 0, 1, 15, 2 },
};

// Buffer tile positions of each cell shape, in the file's tile order.
constexpr u8 kShapeTiles[4][4] = { { 0 }, { 0, 2 }, { 0, 1 }, { 0, 1, 2, 3 } };
// Shape 1 is one tile wide and two high: its two tiles go to positions 0 and 2, the left column of
// a buffer two tiles wide. Row entries past the count are zero filler and are not read.
constexpr u8 kShapeTileCount[4] = { 1, 2, 2, 4 };

struct FontManager {
    Glyph glyph;
    GlyphFont *slots[FONT_SLOT_COUNT];
};

FontManager sManager;

// Past the control sequence at p; a sequence cut short by the end code
// stops at that code so no walk leaves the text.
const u16 *SkipControl(const u16 *p)
{
    if (p[1] == CHAR_END) {
        return p + 1;
    }
    if (p[2] == CHAR_END) {
        return p + 2;
    }
    // A sequence is the control code, a kind, an argument count and the arguments. With a count of
    // 2 the span is 5, and the walk goes on at p + 5 unless an end code lies among the arguments.
    u32 span = 3 + p[2];
    for (u32 i = 3; i < span; i++) {
        if (p[i] == CHAR_END) {
            return p + i;
        }
    }
    return p + span;
}

// An end code in the count's place ends the text: nothing after it is read.
u16 ControlArg0(const u16 *p)
{
    // Reads p[2] at once, so the caller must know that p[1] is no end code;
    // GlyphFont_GetWidthNoSpacing does, having matched the kind first.
    return p[2] >= 1 && p[2] != CHAR_END && p[3] != CHAR_END ? p[3] : 0;
}

// The glyph index of a code, or G when there is none to draw.
u32 GlyphIndex(const GlyphFont *font, u16 code)
{
    // Codes count from 1 and glyphs from 0: in a font of 200 glyphs code 1 gives 0, code 200 gives
    // 199, and codes 0 and 201 give the fallback. If the font lacks even that, the glyph count
    // comes back, which GlyphFont_GetGlyph takes as nothing to draw.
    u32 count = font->header.glyphCount;
    if (code >= 1 && code <= count) {
        return code - 1u;
    }
    return FONT_FALLBACK_GLYPH < count ? FONT_FALLBACK_GLYPH : count;
}

void EnterMode(GlyphFont *font, u32 mode, u32 heapId)
{
    font->mode = mode;
    if (mode != GLYPH_FONT_IN_MEMORY) {
        return;
    }
    u32 size = font->header.glyphCount * font->bytesPerGlyph;
    font->glyphBlock = static_cast<u8 *>(Heap_AllocFromHead(heapId, size == 0 ? 1 : size));
    // After a failed allocation the mode stays in memory with no block, and GlyphFont_GetGlyph
    // reads from the file instead.
    if (font->glyphBlock != nullptr) {
        Archive_ReadAt(font->archive, font->memberOffset + font->header.glyphOffset, size, font->glyphBlock);
    }
}

void LeaveMode(GlyphFont *font)
{
    if (font->glyphBlock != nullptr) {
        Heap_Free(font->glyphBlock);
        font->glyphBlock = nullptr;
    }
}

// Glyph data and width table inside the member, tile sizes 1 or 2.
bool HeaderFits(const FontHeader &header, u32 memberSize, u32 fixedWidthFlag)
{
    if (header.widthTiles < 1 || header.widthTiles > 2 || header.heightTiles < 1 || header.heightTiles > 2) {
        return false;
    }
    // Sixteen bytes per tile: 500 glyphs of 2 by 2 tiles need 32000. The 64-bit product keeps a
    // huge count from wrapping round to a size that seems to fit.
    u64 glyphBytes = u64 { header.glyphCount } * header.widthTiles * header.heightTiles * 16;
    if (header.glyphOffset < FONT_HEADER_SIZE || header.glyphOffset + glyphBytes > memberSize) {
        return false;
    }
    if (fixedWidthFlag == 0) {
        if (header.widthTableOffset == 0 || u64 { header.widthTableOffset } + header.glyphCount > memberSize) {
            return false;
        }
    }
    return true;
}

GlyphFont *SlotFont(u32 font)
{
    if (font >= FONT_SLOT_COUNT || sManager.slots[font] == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return sManager.slots[font];
}

const u16 *StringCodes(const String *string)
{
    static const u16 kEmpty[] = { CHAR_END };
    const u16 *codes = String_GetChars(string);
    return codes != nullptr ? codes : kEmpty;
}

} // namespace

GlyphFont *GlyphFont_New(u32 archiveId, u32 member, u32 mode, u32 fixedWidthFlag, u32 heapId)
{
    static_assert(sizeof(GlyphFont) <= kFontRecordSize);
    auto *font = static_cast<GlyphFont *>(Heap_AllocFromHead(heapId, kFontRecordSize));
    if (font == nullptr) {
        return nullptr;
    }
    std::memset(font, 0, sizeof(GlyphFont));
    font->archive = Archive_Open(archiveId, heapId);
    u32 memberSize = 0;
    if (font->archive == nullptr || !Archive_LocateMember(font->archive, member, &font->memberOffset, &memberSize)
        || memberSize < FONT_HEADER_SIZE
        || Archive_ReadAt(font->archive, font->memberOffset, FONT_HEADER_SIZE, &font->header) != FONT_HEADER_SIZE
        || !HeaderFits(font->header, memberSize, fixedWidthFlag)) {
        Debug_AssertFailed();
        if (font->archive != nullptr) {
            Archive_Close(font->archive);
        }
        Heap_Free(font);
        return nullptr;
    }
    font->member = member;
    font->fixedWidthFlag = fixedWidthFlag;
    if (fixedWidthFlag == 0) {
        u32 count = font->header.glyphCount;
        font->widthTable = static_cast<u8 *>(Heap_AllocFromHead(heapId, count == 0 ? 1 : count));
        // Not fatal when it fails: the font still loads, and its widths read as 0.
        if (font->widthTable != nullptr) {
            Archive_ReadAt(font->archive, font->memberOffset + font->header.widthTableOffset, count, font->widthTable);
        }
    }
    // One by one tile gives shape 0 and 16 bytes a glyph; two by two gives 2 + 1 = 3 and 64 bytes.
    font->cellShape = (font->header.widthTiles - 1u) * 2 + (font->header.heightTiles - 1u);
    font->bytesPerGlyph = font->header.widthTiles * font->header.heightTiles * 16u;
    // Set to the opposite of the wanted mode first, since GlyphFont_SetMode returns early when the
    // mode is unchanged and would then not load the glyph block.
    font->mode = mode == GLYPH_FONT_IN_MEMORY ? GLYPH_FONT_FROM_FILE : GLYPH_FONT_IN_MEMORY;
    GlyphFont_SetMode(font, mode, heapId);
    return font;
}

void GlyphFont_SetMode(GlyphFont *font, u32 mode, u32 heapId)
{
    if (font == nullptr || font->mode == mode) {
        return;
    }
    LeaveMode(font);
    EnterMode(font, mode == GLYPH_FONT_IN_MEMORY ? GLYPH_FONT_IN_MEMORY : GLYPH_FONT_FROM_FILE, heapId);
}

void GlyphFont_Free(GlyphFont *font)
{
    if (font == nullptr) {
        return;
    }
    LeaveMode(font);
    if (font->widthTable != nullptr) {
        Heap_Free(font->widthTable);
    }
    Archive_Close(font->archive);
    Heap_Free(font);
}

u32 GlyphFont_GetWidth(const GlyphFont *font, u32 glyphIndex)
{
    if (font->fixedWidthFlag != 0) {
        return font->header.fixedWidth;
    }
    u32 count = font->header.glyphCount;
    if (glyphIndex >= count) {
        glyphIndex = FONT_FALLBACK_GLYPH;
    }
    if (font->widthTable == nullptr || glyphIndex >= count) {
        return 0;
    }
    return font->widthTable[glyphIndex];
}

void GlyphFont_GetGlyph(GlyphFont *font, u16 code, Glyph *glyph)
{
    // Shapes smaller than two by two fill only some tiles, so the others must not keep the last
    // glyph's pixels.
    std::memset(glyph->tiles, 0, sizeof(glyph->tiles));
    u32 index = GlyphIndex(font, code);
    glyph->height = font->header.glyphHeight;
    if (index >= font->header.glyphCount) {
        glyph->width = 0;
        return;
    }
    const u8 *tiles;
    if (font->mode == GLYPH_FONT_IN_MEMORY && font->glyphBlock != nullptr) {
        tiles = font->glyphBlock + index * font->bytesPerGlyph;
    } else {
        u32 offset = font->memberOffset + font->header.glyphOffset + index * font->bytesPerGlyph;
        if (Archive_ReadAt(font->archive, offset, font->bytesPerGlyph, font->tileBuffer) != font->bytesPerGlyph) {
            // A short read shows an empty glyph instead of stale or partial tiles; its width is
            // still reported.
            std::memset(font->tileBuffer, 0, sizeof(font->tileBuffer));
        }
        tiles = font->tileBuffer;
    }
    for (u32 i = 0; i < kShapeTileCount[font->cellShape]; i++) {
        TextPrinter_ExpandTile(tiles + i * 16, glyph->tiles[kShapeTiles[font->cellShape][i]]);
    }
    glyph->width = static_cast<u8>(GlyphFont_GetWidth(font, index));
}

s32 GlyphFont_GetCharsWidth(const GlyphFont *font, const u16 *codes, u32 spacing)
{
    s32 width = 0;
    for (const u16 *p = codes; *p != CHAR_END;) {
        if (*p == CHAR_CONTROL) {
            p = SkipControl(p);
            continue;
        }
        width += static_cast<s32>(spacing + GlyphFont_GetWidth(font, static_cast<u16>(*p - 1)));
        p++;
    }
    // Takes off the spacing after the last glyph: widths 6, 5 and 6 with spacing 1 add up to 20
    // and give 19. Text without glyphs gives minus the spacing, so the result is signed.
    return width - static_cast<s32>(spacing);
}

int GlyphFont_HasAllGlyphs(const GlyphFont *font, const u16 *codes)
{
    for (const u16 *p = codes; *p != CHAR_END;) {
        if (*p == CHAR_CONTROL) {
            p = SkipControl(p);
            continue;
        }
        if (*p > font->header.glyphCount) {
            return 0;
        }
        p++;
    }
    return 1;
}

u32 GlyphFont_GetMaxLineWidth(const GlyphFont *font, const u16 *codes, u32 spacing)
{
    s32 best = 0;
    s32 line = 0;
    for (const u16 *p = codes;; p++) {
        if (*p == CHAR_CONTROL) {
            // One back, because the loop's own p++ follows; an end code that cut the sequence
            // short is still seen.
            p = SkipControl(p) - 1;
            continue;
        }
        if (*p == CHAR_NEWLINE || *p == CHAR_END) {
            // An empty line comes out at zero or below and cannot beat best, which starts at 0.
            s32 width = line - static_cast<s32>(spacing);
            best = width > best ? width : best;
            line = 0;
            if (*p == CHAR_END) {
                return static_cast<u32>(best);
            }
            continue;
        }
        line += static_cast<s32>(spacing + GlyphFont_GetWidth(font, static_cast<u16>(*p - 1)));
    }
}

u32 GlyphFont_GetWidthNoSpacing(const GlyphFont *font, const u16 *codes)
{
    s32 width = 0;
    for (const u16 *p = codes; *p != CHAR_END;) {
        if (*p == CHAR_CONTROL) {
            if (p[1] == kControlSetX) {
                // The position replaces the width so far, less 12: an argument of 52 restarts the
                // count at 40. A missing argument gives -12, which the return lifts to 0 unless
                // later glyphs make up for it.
                width = static_cast<s32>(ControlArg0(p)) - 12;
            }
            p = SkipControl(p);
            continue;
        }
        width += static_cast<s32>(GlyphFont_GetWidth(font, static_cast<u16>(*p - 1)));
        p++;
    }
    return width > 0 ? static_cast<u32>(width) : 0;
}

void Font_InitManager()
{
    for (GlyphFont *&slot : sManager.slots) {
        slot = nullptr;
    }
    TextPrinter_SetFontAttributes(kFontAttributes);
}

void Font_Load(u32 font, u32 heapId)
{
    if (font >= FONT_SLOT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    if (sManager.slots[font] != nullptr) {
        // Freed before the new font is loaded, so the two never hold heap space at once. If
        // loading fails the slot ends up null and Font_IsLoaded reports false.
        GlyphFont_Free(sManager.slots[font]);
    }
    sManager.slots[font] = GlyphFont_New(ARCHIVE_ID_FONTS, kFontTable[font].member, GLYPH_FONT_FROM_FILE,
        kFontTable[font].fixedWidthFlag, heapId);
}

bool Font_IsLoaded(u32 font)
{
    return font < FONT_SLOT_COUNT && sManager.slots[font] != nullptr;
}

void Font_UseGlyphsInMemory(u32 font, u32 heapId)
{
    if (GlyphFont *glyphFont = SlotFont(font)) {
        GlyphFont_SetMode(glyphFont, GLYPH_FONT_IN_MEMORY, heapId);
    }
}

void Font_UseGlyphsFromFile(u32 font)
{
    if (GlyphFont *glyphFont = SlotFont(font)) {
        // This mode allocates nothing, so the heap id goes unused.
        GlyphFont_SetMode(glyphFont, GLYPH_FONT_FROM_FILE, 0);
    }
}

void Font_Unload(u32 font)
{
    if (font >= FONT_SLOT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    GlyphFont_Free(sManager.slots[font]);
    sManager.slots[font] = nullptr;
}

const Glyph *Font_GetGlyph(u32 font, u16 code)
{
    if (GlyphFont *glyphFont = SlotFont(font)) {
        GlyphFont_GetGlyph(glyphFont, code, &sManager.glyph);
    } else {
        std::memset(&sManager.glyph, 0, sizeof(sManager.glyph));
    }
    // One glyph serves all slots: the next call overwrites what this pointer shows, so use or copy
    // it first.
    return &sManager.glyph;
}

u8 Font_GetAttribute(u32 font, u32 index)
{
    if (font >= FONT_SLOT_COUNT || index >= FONT_ATTRIBUTE_COUNT) {
        return 0;
    }
    return kFontAttributes[font][index];
}

s32 Font_GetCharsWidth(u32 font, const u16 *codes, u32 spacing)
{
    GlyphFont *glyphFont = SlotFont(font);
    return glyphFont != nullptr ? GlyphFont_GetCharsWidth(glyphFont, codes, spacing) : 0;
}

s32 Font_GetStringWidth(u32 font, const String *string, u32 spacing)
{
    return Font_GetCharsWidth(font, StringCodes(string), spacing);
}

u32 Font_GetMaxLineWidth(u32 font, const String *string, u32 spacing)
{
    GlyphFont *glyphFont = SlotFont(font);
    return glyphFont != nullptr ? GlyphFont_GetMaxLineWidth(glyphFont, StringCodes(string), spacing) : 0;
}

u32 Font_GetStringWidthNoSpacing(u32 font, const String *string)
{
    GlyphFont *glyphFont = SlotFont(font);
    return glyphFont != nullptr ? GlyphFont_GetWidthNoSpacing(glyphFont, StringCodes(string)) : 0;
}

u32 Font_GetCenteredX(u32 font, const String *string, u32 spacing, u32 fieldWidth)
{
    s32 width = Font_GetStringWidth(font, string, spacing);
    if (width < static_cast<s32>(fieldWidth)) {
        // Text 41 wide in a field of 100 starts at 59 >> 1 = 29; text as wide as the field or
        // wider starts at 0.
        return static_cast<u32>(static_cast<s32>(fieldWidth) - width) >> 1;
    }
    return 0;
}

int Font_CanPrintString(u32 font, const String *string, String *scratch)
{
    GlyphFont *glyphFont = SlotFont(font);
    if (glyphFont == nullptr) {
        return 0;
    }
    // Whatever scratch held is lost. The check runs on the unpacked copy, which leaves the string
    // itself untouched.
    String_Clear(scratch);
    String_ConcatUnpacking(scratch, string);
    return GlyphFont_HasAllGlyphs(glyphFont, StringCodes(scratch));
}

void Font_LoadPaletteA(u32 target, u32 byteOffset, u32 heapId)
{
    Graphics_LoadPalette(ARCHIVE_ID_FONTS, kPaletteMemberA, target, byteOffset, 32, heapId);
}

void Font_LoadPaletteB(u32 target, u32 byteOffset, u32 heapId)
{
    Graphics_LoadPalette(ARCHIVE_ID_FONTS, kPaletteMemberB, target, byteOffset, 32, heapId);
}
