/*
 * Copies caller data into the palette, OAM, OBJ, BG and bank images, dropping whole a copy that
 * does not fit. Engine images are written directly, BG data at the area looked up for that BG. For
 * the bank image, a Begin call takes the purpose's banks away and records their mask and place in
 * file-level state, Load calls copy through that record, and End assigns the mask again and
 * empties the record, so the calls must come in that order. Texture and texture palette loads do
 * nothing until their Init call has run.
 */
#include "gx/gx_load.h"

#include "gx/gx_bg_address.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Compare for equality with this value, not for below zero: the clear image's colour base can be a
// real negative offset.
constexpr s32 kNone = -1;
constexpr u32 kGapUnit = 4 * 1024;
constexpr u32 kClearImagePlaneSize = 128 * 1024;
// Two 8 KiB extended-palette slots.
constexpr u32 kExtPlttSlotPair = 16 * 1024;

bool Fits(u32 offset, u32 size, u32 limit)
{
    // Subtracting keeps the test right for sizes whose sum with offset would wrap: offset 16 and
    // size 0xFFFFFFF8 add up to 8, but fail here against a limit of 1024.
    return offset <= limit && size <= limit - offset;
}

// Copies into area[offset, offset + size) of an area of areaSize bytes, or
// not at all when that range leaves the area.
void CopyInto(u8 *area, u32 areaSize, u32 offset, const void *source, u32 size)
{
    if (size == 0 || !Fits(offset, size, areaSize)) {
        return;
    }
    std::memcpy(area + offset, source, size);
}

constexpr s32 BankStart(int bank)
{
    return static_cast<s32>(VRAM_BANK_OFFSETS[bank]);
}

// A bracket's space in the bank image: [base, base + size), of which
// offsets below first have no bank (G alone holds slots 2 and 3 only).
struct Bracket {
    // Kept even when base is kNone, because End hands it back to the bank assignment.
    u32 mask;
    s32 base;
    u32 size;
    u32 first = 0;
};

void CopyIntoBank(const Bracket &bracket, u32 offset, const void *source, u32 size)
{
    if (bracket.base == kNone) {
        return;
    }
    // The lower bound matters for G alone, whose base lies before its bank.
    if (size == 0 || offset < bracket.first || !Fits(offset, size, bracket.size)) {
        return;
    }
    std::memcpy(BankImage + bracket.base + offset, source, size);
    // Reports the changed range of the bank image; a load that was dropped above reports nothing.
    Reg_NoteBankWrite(static_cast<u32>(bracket.base) + offset, size);
}

Bracket Space(u32 mask, s32 base)
{
    // Without a base the size is 0 and loads do nothing, yet the mask survives for End.
    return { mask, base, base == kNone ? 0 : GX_GetSizeOfBanks(mask) };
}

void LoadBgArea(GxEngine engine, s32 area, u32 offset, const void *source, u32 size)
{
    if (area == GX_BG_AREA_NONE) {
        return;
    }
    // The start wraps like the host's reads of the image; the copy itself
    // must fit before the end.
    u32 imageSize = GX_GetBgImageSize(engine);
    // Masking needs a power-of-two image size. With 0x20000 bytes, area 0x1F800 plus offset 0x1000
    // wraps to 0x800.
    u32 start = static_cast<u32>((static_cast<u64>(area) + offset) & (imageSize - 1));
    CopyInto(GX_GetBgImage(engine), imageSize, start, source, size);
}

void LoadBgScreen(GxEngine engine, u32 bg, const void *source, u32 offset, u32 size)
{
    LoadBgArea(engine, GX_GetBgScreenArea(engine, bg), offset, source, size);
}

void LoadBgChar(GxEngine engine, u32 bg, const void *source, u32 offset, u32 size)
{
    LoadBgArea(engine, GX_GetBgCharArea(engine, bg), offset, source, size);
}

// Maps texture offsets onto the bank image: the first gap units run from first, the rest from
// continuation. So gap is the length of the first run, not the distance between the two.
struct TexSlot {
    s32 first;
    s32 continuation;
    u32 gap; // 4 KiB units; 0 when the space is contiguous
};

// Indexed by the mask itself, A = 1 to D = 8. A+B+D has one run of 64 units (256 KiB) through A
// and B, then continues in D; A+C+D leaves A after 32 units and runs on through C and D.
constexpr TexSlot kTexSlots[16] = {
    { kNone, kNone, 0 },                                  // none
    { BankStart(VRAM_BANK_A), kNone, 0 },                 // A
    { BankStart(VRAM_BANK_B), kNone, 0 },                 // B
    { BankStart(VRAM_BANK_A), kNone, 0 },                 // A+B
    { BankStart(VRAM_BANK_C), kNone, 0 },                 // C
    { BankStart(VRAM_BANK_A), BankStart(VRAM_BANK_C), 32 }, // A+C
    { BankStart(VRAM_BANK_B), kNone, 0 },                 // B+C
    { BankStart(VRAM_BANK_A), kNone, 0 },                 // A+B+C
    { BankStart(VRAM_BANK_D), kNone, 0 },                 // D
    { BankStart(VRAM_BANK_A), BankStart(VRAM_BANK_D), 32 }, // A+D
    { BankStart(VRAM_BANK_B), BankStart(VRAM_BANK_D), 32 }, // B+D
    { BankStart(VRAM_BANK_A), BankStart(VRAM_BANK_D), 64 }, // A+B+D
    { BankStart(VRAM_BANK_C), kNone, 0 },                 // C+D
    { BankStart(VRAM_BANK_A), BankStart(VRAM_BANK_C), 32 }, // A+C+D
    { BankStart(VRAM_BANK_B), kNone, 0 },                 // B+C+D
    { BankStart(VRAM_BANK_A), kNone, 0 },                 // A+B+C+D
};

// By texture palette mask / 16: E = 1, F = 2, G = 4.
constexpr s32 kTexPlttSlots[8] = {
    kNone,
    BankStart(VRAM_BANK_E),
    BankStart(VRAM_BANK_F),
    BankStart(VRAM_BANK_E),
    BankStart(VRAM_BANK_G),
    kNone, // E+G
    BankStart(VRAM_BANK_F),
    BankStart(VRAM_BANK_E),
};

// Until the host fills them, no mask has a texture or palette space.
bool sTexSlotsFilled;
bool sTexPlttSlotsFilled;

struct TexBracket {
    u32 mask;
    TexSlot slot;
    u32 size;
};

constexpr TexSlot kNoTexSlot = { kNone, kNone, 0 };
constexpr Bracket kNoBracket = { 0, kNone, 0 };

// One bracket per purpose, so different purposes can be open at once, but a second Begin for the
// same purpose replaces its record.
Bracket sMainBgExtPltt = kNoBracket;
Bracket sMainObjExtPltt = kNoBracket;
Bracket sSubBgExtPltt = kNoBracket;
Bracket sSubObjExtPltt = kNoBracket;
TexBracket sTex = { 0, kNoTexSlot, 0 };
Bracket sTexPltt = kNoBracket;
u32 sClearImageMask;
// Start of the colour plane; the depth plane is found 128 KiB after it, also when only depth has a
// bank.
s32 sClearImageColorBase = kNone;

} // namespace

void GX_LoadMainBgPalette(const void *source, u32 offset, u32 size)
{
    CopyInto(PaletteImage + MAIN_BG_PALETTE_OFFSET, PALETTE_SIZE, offset, source, size);
}

void GX_LoadMainObjPalette(const void *source, u32 offset, u32 size)
{
    CopyInto(PaletteImage + MAIN_OBJ_PALETTE_OFFSET, PALETTE_SIZE, offset, source, size);
}

void GX_LoadSubBgPalette(const void *source, u32 offset, u32 size)
{
    CopyInto(PaletteImage + SUB_BG_PALETTE_OFFSET, PALETTE_SIZE, offset, source, size);
}

void GX_LoadSubObjPalette(const void *source, u32 offset, u32 size)
{
    CopyInto(PaletteImage + SUB_OBJ_PALETTE_OFFSET, PALETTE_SIZE, offset, source, size);
}

void GX_LoadMainOam(const void *source, u32 offset, u32 size)
{
    CopyInto(MainOamImage, OAM_IMAGE_SIZE, offset, source, size);
}

void GX_LoadSubOam(const void *source, u32 offset, u32 size)
{
    CopyInto(SubOamImage, OAM_IMAGE_SIZE, offset, source, size);
}

void GX_LoadMainObjChar(const void *source, u32 offset, u32 size)
{
    CopyInto(MainObjImage, MAIN_OBJ_IMAGE_SIZE, offset, source, size);
}

void GX_LoadSubObjChar(const void *source, u32 offset, u32 size)
{
    CopyInto(SubObjImage, SUB_OBJ_IMAGE_SIZE, offset, source, size);
}

// The offset counts from the BG's own area, so the same call lands elsewhere once that area moves;
// a BG without an area ignores the load.
void GX_LoadMainBg0Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_MAIN, 0, source, offset, size); }
void GX_LoadMainBg1Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_MAIN, 1, source, offset, size); }
void GX_LoadMainBg2Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_MAIN, 2, source, offset, size); }
void GX_LoadMainBg3Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_MAIN, 3, source, offset, size); }
void GX_LoadSubBg0Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_SUB, 0, source, offset, size); }
void GX_LoadSubBg1Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_SUB, 1, source, offset, size); }
void GX_LoadSubBg2Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_SUB, 2, source, offset, size); }
void GX_LoadSubBg3Screen(const void *source, u32 offset, u32 size) { LoadBgScreen(GX_ENGINE_SUB, 3, source, offset, size); }

void GX_LoadMainBg0Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_MAIN, 0, source, offset, size); }
void GX_LoadMainBg1Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_MAIN, 1, source, offset, size); }
void GX_LoadMainBg2Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_MAIN, 2, source, offset, size); }
void GX_LoadMainBg3Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_MAIN, 3, source, offset, size); }
void GX_LoadSubBg0Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_SUB, 0, source, offset, size); }
void GX_LoadSubBg1Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_SUB, 1, source, offset, size); }
void GX_LoadSubBg2Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_SUB, 2, source, offset, size); }
void GX_LoadSubBg3Char(const void *source, u32 offset, u32 size) { LoadBgChar(GX_ENGINE_SUB, 3, source, offset, size); }

void GX_BeginLoadMainBgExtPalette()
{
    // The mask has to be caught here: the banks leave the purpose until End, and its own record no
    // longer names them.
    u32 mask = GX_ResetBankForBgExtPltt();
    s32 base = kNone;
    if (mask == GX_VRAM_E) {
        base = BankStart(VRAM_BANK_E);
    } else if (mask == GX_VRAM_F || mask == (GX_VRAM_F | GX_VRAM_G)) {
        // F+G loads as one space from F, with G's part following directly in the bank image.
        base = BankStart(VRAM_BANK_F);
    } else if (mask == GX_VRAM_G) {
        // G alone is mapped at slots 2 and 3 (its bank control's offset 1).
        sMainBgExtPltt = { mask, BankStart(VRAM_BANK_G) - static_cast<s32>(kExtPlttSlotPair), 2 * kExtPlttSlotPair,
            kExtPlttSlotPair };
        return;
    }
    sMainBgExtPltt = Space(mask, base);
}

void GX_LoadMainBgExtPalette(const void *source, u32 offset, u32 size)
{
    CopyIntoBank(sMainBgExtPltt, offset, source, size);
}

void GX_EndLoadMainBgExtPalette()
{
    // Has to run before the bracket is emptied, since the mask comes from it.
    GX_SetBankForBgExtPltt(sMainBgExtPltt.mask);
    sMainBgExtPltt = kNoBracket;
}

void GX_BeginLoadMainObjExtPalette()
{
    u32 mask = GX_ResetBankForObjExtPltt();
    // F and G are each accepted alone; F+G gets no base, so its loads are dropped.
    s32 base = kNone;
    if (mask == GX_VRAM_F) {
        base = BankStart(VRAM_BANK_F);
    } else if (mask == GX_VRAM_G) {
        base = BankStart(VRAM_BANK_G);
    }
    sMainObjExtPltt = Space(mask, base);
}

void GX_LoadMainObjExtPalette(const void *source, u32 offset, u32 size)
{
    CopyIntoBank(sMainObjExtPltt, offset, source, size);
}

void GX_EndLoadMainObjExtPalette()
{
    GX_SetBankForObjExtPltt(sMainObjExtPltt.mask);
    sMainObjExtPltt = kNoBracket;
}

void GX_BeginLoadSubBgExtPalette()
{
    u32 mask = GX_ResetBankForSubBgExtPltt();
    // Only H by itself gives a place to load to; another mask is just carried to End.
    sSubBgExtPltt = Space(mask, mask == GX_VRAM_H ? BankStart(VRAM_BANK_H) : kNone);
}

void GX_LoadSubBgExtPalette(const void *source, u32 offset, u32 size)
{
    CopyIntoBank(sSubBgExtPltt, offset, source, size);
}

void GX_EndLoadSubBgExtPalette()
{
    GX_SetBankForSubBgExtPltt(sSubBgExtPltt.mask);
    sSubBgExtPltt = kNoBracket;
}

void GX_BeginLoadSubObjExtPalette()
{
    u32 mask = GX_ResetBankForSubObjExtPltt();
    sSubObjExtPltt = Space(mask, mask == GX_VRAM_I ? BankStart(VRAM_BANK_I) : kNone);
}

void GX_LoadSubObjExtPalette(const void *source, u32 offset, u32 size)
{
    CopyIntoBank(sSubObjExtPltt, offset, source, size);
}

void GX_EndLoadSubObjExtPalette()
{
    GX_SetBankForSubObjExtPltt(sSubObjExtPltt.mask);
    sSubObjExtPltt = kNoBracket;
}

void GX_BeginLoadTex()
{
    u32 mask = GX_ResetBankForTex();
    // A mask with banks beyond A-D was never mapped: nothing to load into.
    bool mapped = sTexSlotsFilled && mask <= 0xF;
    sTex.mask = mask;
    sTex.slot = mapped ? kTexSlots[mask] : kNoTexSlot;
    // Mask 0 selects the table's empty first entry and ends up with size 0, like an unmapped mask.
    sTex.size = mapped && sTex.slot.first != kNone ? GX_GetSizeOfBanks(mask) : 0;
}

void GX_LoadTex(const void *source, u32 offset, u32 size)
{
    const TexSlot &slot = sTex.slot;
    if (slot.first == kNone || size == 0 || !Fits(offset, size, sTex.size)) {
        return;
    }
    const u8 *bytes = static_cast<const u8 *>(source);
    // Counted as a whole: a copy split across the gap lies in the mask's banks.
    Reg_NoteBanksWritten(sTex.mask);
    if (slot.continuation == kNone) {
        std::memcpy(BankImage + slot.first + offset, bytes, size);
        return;
    }
    u32 gap = slot.gap * kGapUnit;
    // The sum cannot overflow, as the range already passed Fits.
    if (offset + size <= gap) {
        std::memcpy(BankImage + slot.first + offset, bytes, size);
    } else if (offset < gap) {
        // With A+C, gap is 0x20000. A load of 0x3000 bytes at 0x1F000 puts a head of 0x1000 at the
        // end of A and the other 0x2000 at the start of C.
        u32 head = gap - offset;
        std::memcpy(BankImage + slot.first + offset, bytes, head);
        std::memcpy(BankImage + slot.continuation, bytes + head, size - head);
    } else {
        // The continuation starts at texture offset gap, so 0x21000 with A+C is byte 0x1000 of C.
        std::memcpy(BankImage + slot.continuation + (offset - gap), bytes, size);
    }
}

void GX_EndLoadTex()
{
    GX_SetBankForTex(sTex.mask);
    sTex = { 0, kNoTexSlot, 0 };
}

void GX_BeginLoadTexPltt()
{
    u32 mask = GX_ResetBankForTexPltt();
    // Keeps mask >> 4 within the 8 table entries; a bank beyond G would index past them.
    bool paletteBanksOnly = (mask & ~(GX_VRAM_E | GX_VRAM_F | GX_VRAM_G)) == 0;
    // E+F gives index 3 and starts at E; E+G gives 5, which has no place to load into.
    s32 base = sTexPlttSlotsFilled && paletteBanksOnly ? kTexPlttSlots[mask >> 4] : kNone;
    sTexPltt = Space(mask, base);
}

void GX_LoadTexPltt(const void *source, u32 offset, u32 size)
{
    CopyIntoBank(sTexPltt, offset, source, size);
}

void GX_EndLoadTexPltt()
{
    GX_SetBankForTexPltt(sTexPltt.mask);
    sTexPltt = kNoBracket;
}

// A single bank holds depth only, so the base is set one plane before it: B alone gives A's start,
// and adding 128 KiB in the depth load returns to B.
void GX_BeginLoadClearImage()
{
    u32 mask = GX_ResetBankForClearImage();
    sClearImageMask = mask;
    // The colour plane lies one bank before the depth plane.
    switch (mask) {
    case GX_VRAM_A | GX_VRAM_B:
    case GX_VRAM_B:
        sClearImageColorBase = BankStart(VRAM_BANK_A);
        break;
    case GX_VRAM_C | GX_VRAM_D:
        sClearImageColorBase = BankStart(VRAM_BANK_C);
        break;
    case GX_VRAM_C:
        sClearImageColorBase = BankStart(VRAM_BANK_B);
        break;
    case GX_VRAM_D:
        sClearImageColorBase = BankStart(VRAM_BANK_C);
        break;
    case GX_VRAM_A:
        // May come out negative; only the depth load uses it, after adding the plane size back.
        sClearImageColorBase = BankStart(VRAM_BANK_A) - static_cast<s32>(kClearImagePlaneSize);
        break;
    default:
        sClearImageColorBase = kNone;
        break;
    }
}

void GX_LoadClearImageColor(const void *source, u32 size)
{
    // Only a two-bank clear image owns its colour plane; with one bank the
    // plane would be another purpose's bank, or before the bank image.
    bool twoBanks = sClearImageMask == (GX_VRAM_A | GX_VRAM_B) || sClearImageMask == (GX_VRAM_C | GX_VRAM_D);
    if (!twoBanks) {
        return;
    }
    CopyInto(BankImage + sClearImageColorBase, kClearImagePlaneSize, 0, source, size);
    // Capped at the plane so that the note does not spread into the depth bank.
    Reg_NoteBankWrite(static_cast<u32>(sClearImageColorBase), std::min(size, kClearImagePlaneSize));
}

void GX_LoadClearImageDepth(const void *source, u32 size)
{
    if (sClearImageColorBase == kNone) {
        return;
    }
    // For A alone this cancels the subtraction made in Begin and gives A's start.
    s32 depthBase = sClearImageColorBase + static_cast<s32>(kClearImagePlaneSize);
    CopyInto(BankImage + depthBase, kClearImagePlaneSize, 0, source, size);
    Reg_NoteBankWrite(static_cast<u32>(depthBase), std::min(size, kClearImagePlaneSize));
}

void GX_EndLoadClearImage()
{
    GX_SetBankForClearImage(sClearImageMask);
    sClearImageMask = 0;
    sClearImageColorBase = kNone;
}

void GX_InitTexSlotTable()
{
    // The table is constant; this flag is what opens it to GX_BeginLoadTex. A bracket begun
    // earlier stays empty.
    sTexSlotsFilled = true;
}

void GX_InitTexPlttSlotTable()
{
    sTexPlttSlotsFilled = true;
}

void GX_ResetLoadState()
{
    // Drops the recorded masks without handing the banks back, so an open bracket's assignment is
    // forgotten; the two table flags stay as they were. GX_ResetHardwareImages clears the bank
    // assignments before calling this.
    sMainBgExtPltt = kNoBracket;
    sMainObjExtPltt = kNoBracket;
    sSubBgExtPltt = kNoBracket;
    sSubObjExtPltt = kNoBracket;
    sTex = { 0, kNoTexSlot, 0 };
    sTexPltt = kNoBracket;
    sClearImageMask = 0;
    sClearImageColorBase = kNone;
}
