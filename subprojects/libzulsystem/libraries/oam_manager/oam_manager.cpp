/*
 * Hands out ranges of OAM entries and affine sets, gathers a frame's sprites in RAM buffers and
 * copies them to the OAM images. Setup claims slots in the owner tables before it fills in the
 * manager; appends then write at an area's next slot and advance it. The buffers and owner tables
 * are shared by all managers, which are kept apart by their reserved ranges. An affine set has no
 * storage of its own: its four parameters sit in attribute 3 of four consecutive entries, so most
 * entry copies leave that halfword alone. Software drawing reads the same buffer and has to run
 * before the reset rewinds it.
 */
#include "oam_manager/oam_manager.h"

#include "cell_anim/cell_oam.h"
#include "g3/g3_commands.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "mi/mi_dma.h"
#include "mi/mi_memory.h"
#include "reg/reg_memory.h"
#include "soft_sprite/soft_sprite.h"


namespace {

constexpr u16 kHiddenY = 192;
// First 32 above last 0 fails IsValid, so Left and Used both give 0: affine appends are refused
// and Transfer skips the affine copy.
constexpr OamArea kNoAffineArea { OAM_MANAGER_AFFINE_COUNT, 0, OAM_MANAGER_AFFINE_COUNT };

struct TargetTables {
    OamEntry buffer[OAM_MANAGER_ENTRY_COUNT];
    u16 entryOwners[OAM_MANAGER_ENTRY_COUNT];
    u16 affineOwners[OAM_MANAGER_AFFINE_COUNT];
};

// Serves both as the initial value and as what OamManager_ResetAll assigns, so the two states
// cannot drift apart.
constexpr TargetTables kResetTables = [] {
    TargetTables t {};
    for (OamEntry &entry : t.buffer) {
        entry = { kHiddenY, kHiddenY, kHiddenY, kHiddenY };
    }
    for (u16 &owner : t.entryOwners) {
        owner = OAM_MANAGER_FREE;
    }
    for (u16 &owner : t.affineOwners) {
        owner = OAM_MANAGER_FREE;
    }
    return t;
}();

// As after OamManager_ResetAll, so that a screen that forgets the reset
// still finds every range free.
TargetTables sTargets[OAM_TARGET_COUNT] = { kResetTables, kResetTables, kResetTables };
// Advances only when an entry range has been reserved. OamManager_ResetAll leaves it running, so
// ids do not start over with the tables.
s16 sNextId;

bool IsValid(const OamArea &area)
{
    // A full area has next at last + 1, which still counts as valid.
    return area.last >= area.first && area.next <= area.last + 1;
}

u32 Left(const OamArea &area)
{
    // For first 8, last 11: next 9 leaves 3 slots, and next 12 (full) gives 0.
    return IsValid(area) ? area.last - area.next + 1u : 0;
}

u32 Used(const OamArea &area)
{
    return IsValid(area) ? static_cast<u32>(area.next - area.first) : 0;
}

// [first, first + count - 1] within a table of size slots, count >= 1.
bool FitsTable(u32 first, u32 count, u32 size)
{
    // Comparing with size - first avoids the overflow first + count could have. With size 128 and
    // first 120, a count of 8 passes and 9 is refused.
    return count != 0 && first < size && count <= size - first;
}

bool Reserve(u16 *table, u32 size, u32 first, u32 count, s16 id)
{
    if (!FitsTable(first, count, size)) {
        return false;
    }
    // The whole range is checked before anything is written, so a collision on the last slot
    // leaves no partial reservation behind.
    for (u32 i = first; i < first + count; ++i) {
        if (table[i] != OAM_MANAGER_FREE) {
            return false;
        }
    }
    for (u32 i = first; i < first + count; ++i) {
        table[i] = static_cast<u16>(id);
    }
    return true;
}

OamArea AreaOf(u32 first, u32 count)
{
    // Needs a count of at least 1, which FitsTable has already ensured; 0 would put last below
    // first.
    return { static_cast<u16>(first), static_cast<u16>(first + count - 1), static_cast<u16>(first) };
}

bool ReserveEntries(OamManager *manager, u32 first, u32 count, u32 target)
{
    if (target >= OAM_TARGET_COUNT || !FitsTable(first, count, OAM_MANAGER_ENTRY_COUNT)) {
        return false;
    }
    s16 id = sNextId;
    if (!Reserve(sTargets[target].entryOwners, OAM_MANAGER_ENTRY_COUNT, first, count, id)) {
        return false;
    }
    // The manager is written only from here on, so a refused call leaves it as it was. depthStep
    // is not set here and keeps its old value.
    sNextId = static_cast<s16>(sNextId + 1);
    manager->target = target;
    manager->ownerId = id;
    manager->entries = AreaOf(first, count);
    manager->affine = kNoAffineArea;
    manager->wholeRange = 0;
    return true;
}

bool ReserveAffine(OamManager *manager, u32 first, u32 count)
{
    // Takes target and id from the manager, so its entries must have been reserved first. Affine
    // slots carry the same owner id as the entries.
    if (!Reserve(sTargets[manager->target].affineOwners, OAM_MANAGER_AFFINE_COUNT, first, count, manager->ownerId)) {
        return false;
    }
    manager->affine = AreaOf(first, count);
    return true;
}

void StoreAffine(OamEntry *buffer, u32 index, const FixedMtx22 *m)
{
    const s32 parameters[4] = { m->m[0][0], m->m[0][1], m->m[1][0], m->m[1][1] };
    for (u32 i = 0; i < 4; ++i) {
        // Turns 20.12 into the 8.8 of the hardware: 1.0 is 4096 and becomes 256. The low four
        // fraction bits are lost, and the cast keeps 16 bits, enough for -128 up to just below
        // 128.
        buffer[4 * index + i].attr3 = static_cast<u16>(parameters[i] >> 4);
    }
}

u8 *ImageOf(u32 target)
{
    return target == OAM_TARGET_MAIN ? MainOamImage : target == OAM_TARGET_SUB ? SubOamImage : nullptr;
}

void DrawEntries(const OamManager *manager, const ImageAttributes *attributes, u32 textureBase, u32 paletteBase)
{
    const OamEntry *buffer = sTargets[manager->target].buffer;
    GX_PushMatrix();
    // Stops at the appended entries; the rest of the reserved range is not visited.
    for (u32 i = manager->entries.first; i < manager->entries.first + Used(manager->entries); ++i) {
        const OamEntry *entry = &buffer[i];
        if (Oam_IsHidden(entry->attr0)) {
            continue;
        }
        s32 x = entry->attr1 & OAM_ATTR1_X_MASK;
        s32 y = entry->attr0 & OAM_ATTR0_Y_MASK;
        // OAM coordinates wrap, so large values mean a position left of or above the screen: x 511
        // becomes -1 and y 200 becomes -56.
        x = x >= 256 ? x - 512 : x;
        y = y >= 192 ? y - 256 : y;
        // Each entry starts from the identity, so nothing the previous draw left in the matrix
        // carries over.
        GX_Identity();
        if ((entry->attr0 & OAM_ATTR0_AFFINE) != 0) {
            FixedMtx22 matrix;
            OamManager_GetAffine(manager->target, (entry->attr1 & OAM_ATTR1_AFFINE_MASK) >> OAM_ATTR1_AFFINE_SHIFT, &matrix);
            Sprite2D_DrawAffineObj(x, y, -1, entry, attributes, textureBase, paletteBase, &matrix);
        } else {
            Sprite2D_DrawObj(x, y, -1, entry, attributes, textureBase, paletteBase);
        }
    }
    GX_PopMatrix(1);
}

} // namespace

void OamManager_ResetAll()
{
    for (TargetTables &t : sTargets) {
        t = kResetTables;
    }
}

int OamManager_Init(OamManager *manager, u32 firstEntry, u32 entryCount, u32 firstAffine, u32 affineCount, u32 target)
{
    if (!ReserveEntries(manager, firstEntry, entryCount, target)) {
        return 0;
    }
    // With an affine count of 0 the manager keeps the empty affine area and setup succeeds. If the
    // affine range is refused, the entries stay reserved.
    if (affineCount != 0 && !ReserveAffine(manager, firstAffine, affineCount)) {
        return 0;
    }
    return 1;
}

int OamManager_InitRange(OamManager *manager, u32 firstEntry, u32 lastEntry, u32 target)
{
    if (lastEntry < firstEntry) {
        return 0;
    }
    // For first 0 and last 0xFFFFFFFF the count wraps to 0, which FitsTable refuses.
    return ReserveEntries(manager, firstEntry, lastEntry - firstEntry + 1, target) ? 1 : 0;
}

int OamManager_InitAffine(OamManager *manager, u32 firstAffine, u32 lastAffine)
{
    if (manager->target >= OAM_TARGET_COUNT || lastAffine < firstAffine) {
        return 0;
    }
    if (!ReserveAffine(manager, firstAffine, lastAffine - firstAffine + 1)) {
        return 0;
    }
    // The new sets need not lie inside the manager's entries, so Transfer has to copy the
    // parameters one by one instead of as part of a block.
    manager->wholeRange = 0;
    return 1;
}

int OamManager_InitWholeRange(OamManager *manager, u32 firstEntry, u32 entryCount, u32 target)
{
    if (!ReserveEntries(manager, firstEntry, entryCount, target)) {
        return 0;
    }
    // A set spans four entries, so entries 8 to 23 bring sets 2 to 5. Fewer than four entries
    // bring no set at all.
    if (entryCount / 4 != 0 && !ReserveAffine(manager, firstEntry / 4, entryCount / 4)) {
        return 0;
    }
    manager->wholeRange = 1;
    return 1;
}

int OamManager_EntryAttrs(OamManager *manager, const OamEntry *entries, u32 count)
{
    if (Left(manager->entries) < count) {
        return 0;
    }
    OamEntry *buffer = sTargets[manager->target].buffer;
    for (u32 i = 0; i < count; ++i) {
        OamEntry &slot = buffer[manager->entries.next + i];
        // Attribute 3 is left out because it may hold a parameter of an affine set, possibly one
        // that belongs to another manager.
        slot.attr0 = entries[i].attr0;
        slot.attr1 = entries[i].attr1;
        slot.attr2 = entries[i].attr2;
    }
    manager->entries.next = static_cast<u16>(manager->entries.next + count);
    return 1;
}

int OamManager_EntryAttrWithAffine(OamManager *manager, const OamEntry *entry, u16 affineIndex)
{
    bool withIndex = affineIndex != OAM_MANAGER_NO_AFFINE;
    if (Left(manager->entries) == 0 || (withIndex && affineIndex >= OAM_MANAGER_AFFINE_COUNT)) {
        return 0;
    }
    OamEntry &slot = sTargets[manager->target].buffer[manager->entries.next++];
    slot.attr0 = entry->attr0;
    slot.attr1 = entry->attr1;
    slot.attr2 = entry->attr2;
    // For a non-affine entry the index is dropped, since the same bits of attribute 1 then have
    // other uses, the flips among them.
    if (withIndex && (entry->attr0 & OAM_ATTR0_AFFINE) != 0) {
        slot.attr1 = static_cast<u16>((slot.attr1 & ~OAM_ATTR1_AFFINE_MASK) | (affineIndex & 31) << OAM_ATTR1_AFFINE_SHIFT);
    }
    return 1;
}

u16 OamManager_EntryAffine(OamManager *manager, const FixedMtx22 *matrix)
{
    if (Left(manager->affine) == 0) {
        return OAM_MANAGER_NO_AFFINE;
    }
    // The index counts from the start of the target's table, not of the manager's range, so it can
    // go straight to OamManager_EntryAttrWithAffine.
    u16 index = manager->affine.next++;
    StoreAffine(sTargets[manager->target].buffer, index, matrix);
    return index;
}

bool OamManager_SetAffine(u32 target, const FixedMtx22 *matrix, u32 index)
{
    if (target >= OAM_TARGET_COUNT || index >= OAM_MANAGER_AFFINE_COUNT) {
        return false;
    }
    // Addresses the set by its number in the target; no manager's next position moves.
    StoreAffine(sTargets[target].buffer, index, matrix);
    return true;
}

bool OamManager_GetAffine(u32 target, u32 index, FixedMtx22 *matrix)
{
    if (target >= OAM_TARGET_COUNT || index >= OAM_MANAGER_AFFINE_COUNT) {
        return false;
    }
    const OamEntry *set = &sTargets[target].buffer[4 * index];
    // The s16 cast restores the sign before scaling: 0xFF00 is -256 and becomes -4096, or -1.0.
    matrix->m[0][0] = static_cast<s16>(set[0].attr3) * 16;
    matrix->m[0][1] = static_cast<s16>(set[1].attr3) * 16;
    matrix->m[1][0] = static_cast<s16>(set[2].attr3) * 16;
    matrix->m[1][1] = static_cast<s16>(set[3].attr3) * 16;
    return true;
}

void OamManager_Transfer(const OamManager *manager)
{
    u8 *image = ImageOf(manager->target);
    // The software target has no OAM image, so nothing is copied for it; neither is anything for a
    // target out of range.
    if (image == nullptr || !IsValid(manager->entries)) {
        return;
    }
    const OamEntry *buffer = sTargets[manager->target].buffer;
    const OamArea &e = manager->entries;
    // One block copy carries attribute 3 along, and with it the affine sets lying in the range.
    if (manager->wholeRange != 0) {
        u32 size = (e.last - e.first + 1u) * sizeof(OamEntry);
        if (manager->target == OAM_TARGET_MAIN) {
            GX_LoadMainOam(&buffer[e.first], e.first * sizeof(OamEntry), size);
        } else {
            GX_LoadSubOam(&buffer[e.first], e.first * sizeof(OamEntry), size);
        }
        return;
    }
    // Runs over the full reserved range, not just the appended part, so hidden entries replace
    // what the last frame showed. Six bytes cover attributes 0 to 2 and spare attribute 3.
    for (u32 i = e.first; i <= e.last; ++i) {
        MIi_CpuCopy16(&buffer[i], image + i * sizeof(OamEntry), 6);
    }
    if (IsValid(manager->affine)) {
        for (u32 i = manager->affine.first; i <= manager->affine.last; ++i) {
            for (u32 p = 0; p < 4; ++p) {
                // An entry is 8 bytes and attribute 3 starts at byte 6. Set 2, parameter 1 goes to
                // 64 + 8 + 6 = 78, which is attribute 3 of entry 9.
                MIi_CpuCopy16(&buffer[4 * i + p].attr3, image + 32 * i + 8 * p + 6, 2);
            }
        }
    }
}

void OamManager_Reset(OamManager *manager)
{
    if (manager->target >= OAM_TARGET_COUNT || !IsValid(manager->entries)) {
        return;
    }
    OamEntry *buffer = sTargets[manager->target].buffer;
    const OamArea &e = manager->entries;
    if (manager->wholeRange != 0) {
        u32 size = (e.last - e.first + 1u) * sizeof(OamEntry);
        u32 channel = GX_GetDmaChannel();
        if (channel == GX_DMA_NOT_USE) {
            // The 32-bit fill puts 192 in attributes 0 and 2 and 0 in attributes 1 and 3, so
            // affine parameters in the range are cleared too.
            MIi_CpuClear32(kHiddenY, &buffer[e.first], size);
        } else {
            MI_DmaFill32(channel, &buffer[e.first], kHiddenY, size);
        }
    } else {
        for (u32 i = e.first; i <= e.last; ++i) {
            // Setting only attribute 0 hides the entry and keeps any affine parameter stored in
            // its attribute 3.
            buffer[i].attr0 = kHiddenY;
        }
    }
    // Rewinds for the next frame; the reservation itself stays.
    manager->entries.next = manager->entries.first;
    manager->affine.next = manager->affine.first;
}

void OamManager_Apply(OamManager *manager)
{
    // The copy must come first, as the reset hides the very entries it reads.
    OamManager_Transfer(manager);
    OamManager_Reset(manager);
}

u32 OamManager_GetEntriesLeft(const OamManager *manager)
{
    return Left(manager->entries);
}

u32 OamManager_GetAffineLeft(const OamManager *manager)
{
    return Left(manager->affine);
}

OamEntry *OamManager_GetBuffer(u32 target)
{
    return target < OAM_TARGET_COUNT ? sTargets[target].buffer : nullptr;
}

void OamManager_DrawSoftware(const OamManager *manager, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase)
{
    if (manager->target >= OAM_TARGET_COUNT) {
        return;
    }
    if (manager->depthStep == 0) {
        DrawEntries(manager, attributes, textureBase, paletteBase);
        return;
    }
    // The step is global to the sprite drawing, so the earlier one is put back afterwards.
    // Automatic depth always ends switched off, and the offset is cleared so that later drawing
    // does not start further back.
    s32 savedStep = Sprite2D_GetDepthStep();
    Sprite2D_SetAutoDepth(true);
    Sprite2D_SetDepthStep(static_cast<s32>(manager->depthStep));
    DrawEntries(manager, attributes, textureBase, paletteBase);
    Sprite2D_SetAutoDepth(false);
    Sprite2D_SetDepthStep(savedStep);
    Sprite2D_ClearDepthOffset();
}
