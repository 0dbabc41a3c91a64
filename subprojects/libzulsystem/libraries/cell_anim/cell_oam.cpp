/*
 * Builds OAM entries from a cell's stored attributes and edits the bit fields within them.
 * Cell_MakeOams copies each OBJ and, given a matrix or a translation, unpacks its position to
 * 20.12, moves it and packs it back as whole pixels. With a matrix it also corrects the position
 * for the OBJ's centre, using the size held in the entry's own shape and size bits.
 */
#include "cell_anim/cell_oam.h"

namespace {

constexpr s64 kHalf = 2048;

void CopyCellEntry(OamEntry *entry, const u16 *attributes)
{
    entry->attr0 = attributes[0];
    entry->attr1 = attributes[1];
    entry->attr2 = attributes[2];
}

} // namespace

void Cell_TransformPosition(const FixedVec2 *position, const FixedMtx22 *matrix, FixedVec2 *out)
{
    // Both coordinates are copied first, so that position and out may be the same object, as in
    // Cell_MakeOams. Each product brings its own half before the one shift: an identity matrix
    // turns 4096 into 4097, which the later rounding to whole pixels takes back.
    s64 x = position->x;
    s64 y = position->y;
    s64 nx = (matrix->m[0][0] * x + kHalf + matrix->m[1][0] * y + kHalf) >> 12;
    s64 ny = (matrix->m[0][1] * x + kHalf + matrix->m[1][1] * y + kHalf) >> 12;
    out->x = static_cast<s32>(nx);
    out->y = static_cast<s32>(ny);
}

void Cell_CorrectAffineCentre(FixedVec2 *position, const OamEntry *entry, const FixedMtx22 *matrix, bool doubleSize)
{
    // 64-bit sums: a large scale must wrap as 32-bit arithmetic, not overflow.
    s64 halfWidth = Oam_GetWidth(entry) / 2;
    s64 halfHeight = Oam_GetHeight(entry) / 2;
    // Adds the transformed half size and takes off the plain one: for a 16-pixel OBJ under a scale
    // of 8192 that is 16 - 8 = 8 pixels. Double size takes off 8 more, as the drawn area reaches
    // half a size further out.
    s64 x = position->x + halfWidth * matrix->m[0][0] + halfHeight * matrix->m[1][0] - halfWidth * FX_ONE;
    s64 y = position->y + halfWidth * matrix->m[0][1] + halfHeight * matrix->m[1][1] - halfHeight * FX_ONE;
    if (doubleSize) {
        x -= halfWidth * FX_ONE;
        y -= halfHeight * FX_ONE;
    }
    position->x = static_cast<s32>(static_cast<u32>(x));
    position->y = static_cast<s32>(static_cast<u32>(y));
}

u32 Cell_MakeOams(OamEntry *destination, u32 capacity, const Cell *cell, const FixedMtx22 *matrix,
    const FixedVec2 *translation, u16 affineIndex, bool doubleSize)
{
    if (cell == nullptr || (matrix != nullptr && affineIndex >= OAM_AFFINE_INDEX_LIMIT)) {
        return 0;
    }
    u32 count = cell->oamCount < capacity ? cell->oamCount : capacity;
    for (u32 i = 0; i < count; ++i) {
        OamEntry *entry = &destination[i];
        // A cell stores three attributes per OBJ, so OBJ 2 starts at oam[6].
        CopyCellEntry(entry, &cell->oam[3 * i]);
        if (matrix == nullptr && translation == nullptr) {
            continue;
        }
        FixedVec2 p;
        Oam_GetPosition(entry, &p);
        if (matrix != nullptr) {
            // A double-size entry stores the corner of its doubled area; half a size leads back to
            // the OBJ's own corner. This has to come before Oam_SetEffect replaces the effect.
            if (Oam_GetEffect(entry) == OAM_EFFECT_AFFINE_DOUBLE) {
                p.x += static_cast<s32>(Oam_GetWidth(entry) / 2) * FX_ONE;
                p.y += static_cast<s32>(Oam_GetHeight(entry) / 2) * FX_ONE;
            }
            Cell_TransformPosition(&p, matrix, &p);
            Oam_SetEffect(entry, doubleSize ? OAM_EFFECT_AFFINE_DOUBLE : OAM_EFFECT_AFFINE, affineIndex);
            Cell_CorrectAffineCentre(&p, entry, matrix, doubleSize);
        }
        if (translation != nullptr) {
            p.x = static_cast<s32>(static_cast<u32>(p.x) + static_cast<u32>(translation->x));
            p.y = static_cast<s32>(static_cast<u32>(p.y) + static_cast<u32>(translation->y));
        }
        // Rounds to the nearest pixel, 6144 to 2, in 64 bits so that adding the half cannot
        // overflow.
        Oam_SetPosition(entry, static_cast<s32>((s64 { p.x } + 2048) >> 12), static_cast<s32>((s64 { p.y } + 2048) >> 12));
    }
    return count;
}

void Oam_SetPosition(OamEntry *entry, s32 x, s32 y)
{
    // Masking wraps the position into its field: x = -8 is stored as 504, y = -8 as 248.
    entry->attr1 = static_cast<u16>((entry->attr1 & ~OAM_ATTR1_X_MASK) | (static_cast<u32>(x) & OAM_ATTR1_X_MASK));
    entry->attr0 = static_cast<u16>((entry->attr0 & ~OAM_ATTR0_Y_MASK) | (static_cast<u32>(y) & OAM_ATTR0_Y_MASK));
}

void Oam_GetPosition(const OamEntry *entry, FixedVec2 *position)
{
    s32 x = entry->attr1 & OAM_ATTR1_X_MASK;
    s32 y = entry->attr0 & OAM_ATTR0_Y_MASK;
    position->x = (x >= 256 ? x - 512 : x) * FX_ONE;
    position->y = (y >= 128 ? y - 256 : y) * FX_ONE;
}

bool Oam_SetEffect(OamEntry *entry, u32 effect, u32 affineIndex)
{
    bool affine = effect == OAM_EFFECT_AFFINE || effect == OAM_EFFECT_AFFINE_DOUBLE;
    if (affine && affineIndex >= OAM_AFFINE_INDEX_LIMIT) {
        return false;
    }
    u32 word = entry->attr0 | static_cast<u32>(entry->attr1) << 16;
    // The five index bits 0x3E000000 overlap both flip bits, so an affine entry cannot also flip,
    // and old index bits must not survive as flips. Index 3 becomes 0x06000000.
    word &= ~(0x300u | 0x3E000000u);
    word |= effect & (0x300u | OAM_EFFECT_FLIP_H | OAM_EFFECT_FLIP_V);
    if (affine) {
        word |= affineIndex << 25;
    }
    entry->attr0 = static_cast<u16>(word);
    entry->attr1 = static_cast<u16>(word >> 16);
    return true;
}

u32 Oam_GetEffect(const OamEntry *entry)
{
    // In an affine entry the flip bits belong to the index and are left out.
    if ((entry->attr0 & OAM_ATTR0_AFFINE) != 0) {
        return entry->attr0 & 0x300u;
    }
    return (entry->attr0 & 0x300u) | (static_cast<u32>(entry->attr1) << 16 & (OAM_EFFECT_FLIP_H | OAM_EFFECT_FLIP_V));
}

u32 Oam_GetWidth(const OamEntry *entry)
{
    u32 width;
    u32 height;
    Oam_GetObjSize(entry->attr0 >> OAM_ATTR0_SHAPE_SHIFT, entry->attr1 >> OAM_ATTR1_SIZE_SHIFT, &width, &height);
    return width;
}

u32 Oam_GetHeight(const OamEntry *entry)
{
    u32 width;
    u32 height;
    Oam_GetObjSize(entry->attr0 >> OAM_ATTR0_SHAPE_SHIFT, entry->attr1 >> OAM_ATTR1_SIZE_SHIFT, &width, &height);
    return height;
}

void Oam_SetMode(OamEntry *entry, u32 mode, u32 palette)
{
    entry->attr0 = static_cast<u16>((entry->attr0 & ~(3u << OAM_ATTR0_MODE_SHIFT)) | (mode & 3) << OAM_ATTR0_MODE_SHIFT);
    // The low 12 bits are kept; palette 17 wraps to 1.
    entry->attr2 = static_cast<u16>((entry->attr2 & 0x0FFFu) | (palette & 15) << OAM_ATTR2_PALETTE_SHIFT);
}

void Oam_SetMosaic(OamEntry *entry, bool on)
{
    entry->attr0 = static_cast<u16>(on ? entry->attr0 | OAM_ATTR0_MOSAIC : entry->attr0 & ~OAM_ATTR0_MOSAIC);
}
