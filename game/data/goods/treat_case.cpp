/*
 * Builds treats from flavour strengths, reads them back and keeps them in a case of fixed slots. A
 * slot counts as empty by its kind byte alone, so a merely zeroed slot would pass for a treat of
 * kind 0. Making a treat clears it, copies the strengths and then derives the kind from them; the
 * level is worked out from kind and strengths on each request. Clearing a slot leaves a gap until
 * the case is compacted.
 */
#include "game/data/goods/treat_case.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockTreatCase = 16;
constexpr u32 kFirstBlendedKind = 25;

bool IsEmpty(const Treat &treat)
{
    return treat.kind == TREAT_KIND_EMPTY;
}

} // namespace

TreatCase *SaveData_GetTreatCase(SaveData *save)
{
    return save != nullptr ? static_cast<TreatCase *>(SaveData_GetBlock(save, kSaveBlockTreatCase)) : nullptr;
}

u32 Treat_GetSize()
{
    return sizeof(Treat);
}

void Treat_Clear(Treat *treat)
{
    if (treat != nullptr) {
        std::memset(treat, 0, sizeof *treat);
        treat->kind = TREAT_KIND_EMPTY;
    }
}

Treat *Treat_New(u32 heapId)
{
    auto *treat = static_cast<Treat *>(Heap_AllocFromHead(heapId, sizeof(Treat)));
    // Treat_Clear ignores null, so a failed allocation passes straight through to the caller as
    // null.
    Treat_Clear(treat);
    return treat;
}

u32 Treat_GetLevel(const Treat *treat)
{
    if (treat == nullptr) {
        return 0;
    }
    u32 level = 0;
    if (treat->kind < kFirstBlendedKind) {
        // The division undoes the kind formula: kind 13 is 5 x 2 + 3, so flavour 2 is the main
        // one.
        level = treat->flavours[treat->kind / TREAT_FLAVOURS];
    } else {
        for (u8 strength : treat->flavours) {
            level = strength > level ? strength : level;
        }
    }
    return level > TREAT_LEVEL_MAX ? TREAT_LEVEL_MAX : level;
}

u32 Treat_GetValue(const Treat *treat, u32 field)
{
    if (treat == nullptr) {
        return 0;
    }
    if (field == 0) {
        return treat->kind;
    }
    if (field <= TREAT_FLAVOURS) {
        return treat->flavours[field - 1];
    }
    return field == TREAT_FLAVOURS + 1 ? treat->quality : 0;
}

namespace {

u32 MakeFoul(Treat *treat)
{
    // Drops the strengths Treat_Make copied in, while the quality byte stays. The zeros also mark
    // flavours not picked yet for the search below.
    std::memset(treat->flavours, 0, sizeof treat->flavours);
    // At most two flavours are taken when a pick is made, so each search ends.
    for (u32 n = 0; n < 3; n++) {
        u32 flavour;
        do {
            flavour = Random_Next() % TREAT_FLAVOURS;
        } while (treat->flavours[flavour] != 0);
        treat->flavours[flavour] = 2;
    }
    return TREAT_KIND_FOUL;
}

u32 KindOfFlavours(const u8 *flavours)
{
    u32 present[TREAT_FLAVOURS];
    u32 count = 0;
    bool rich = false;
    for (u32 f = 0; f < TREAT_FLAVOURS; f++) {
        if (flavours[f] != 0) {
            present[count++] = f;
            rich = rich || flavours[f] >= TREAT_RICH_STRENGTH;
        }
    }
    u32 kind;
    switch (count) {
    case 1:
        // This is 5f + f, so that kind / 5 still gives the flavour: flavour 3 alone is kind 18,
        // and 18 / 5 is 3.
        kind = 6 * present[0];
        break;
    case 2: {
        u32 a = present[0];
        u32 b = present[1];
        // Indexes were collected in ascending order, so a is the earlier flavour. Strengths 10 in
        // flavour 1 and 20 in flavour 3 give 5 x 3 + 1 = 16.
        kind = flavours[a] < flavours[b] ? 5 * b + a : 5 * a + b;
        break;
    }
    case 3:
        kind = TREAT_KIND_BLEND_OF_THREE;
        break;
    default:
        kind = TREAT_KIND_BLEND_OF_MORE;
        break;
    }
    // Richness overrides the count: a single flavour of 50 is kind 28 rather than 6f, and its
    // level then comes from the strongest strength.
    return rich ? TREAT_KIND_RICH : kind;
}

} // namespace

u32 Treat_Make(Treat *treat, const u8 *flavours, u32 quality, u32 foul)
{
    if (treat == nullptr) {
        Debug_AssertFailed();
        return TREAT_KIND_EMPTY;
    }
    // The clear comes before the strengths are read, so flavours must not point into this same
    // treat.
    Treat_Clear(treat);
    treat->quality = static_cast<u8>(quality);
    bool any = false;
    if (flavours != nullptr) {
        std::memcpy(treat->flavours, flavours, TREAT_FLAVOURS);
        for (u32 f = 0; f < TREAT_FLAVOURS; f++) {
            any = any || flavours[f] != 0;
        }
    }
    // KindOfFlavours runs only with at least one nonzero strength; a null flavours pointer leaves
    // any false and takes the foul path.
    u32 kind = foul != 0 || !any ? MakeFoul(treat) : KindOfFlavours(treat->flavours);
    treat->kind = static_cast<u8>(kind);
    return kind;
}

u32 Treat_MakeFromFlavours(Treat *treat, const u8 *flavours, u32 quality, u32 foul)
{
    return Treat_Make(treat, flavours, quality, foul);
}

void TreatCase_Init(TreatCase *treatCase)
{
    if (treatCase == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (Treat &treat : treatCase->treats) {
        Treat_Clear(&treat);
    }
}

u32 TreatCase_CountTreats(const TreatCase *treatCase)
{
    // Without the null check a missing case would report 100 treats, because its free count is 0.
    return treatCase != nullptr ? TREAT_CASE_SLOTS - TreatCase_CountFree(treatCase) : 0;
}

u32 TreatCase_CountFree(const TreatCase *treatCase)
{
    u32 free = 0;
    if (treatCase != nullptr) {
        for (const Treat &treat : treatCase->treats) {
            free += IsEmpty(treat) ? 1 : 0;
        }
    }
    return free;
}

s32 TreatCase_FindFreeSlot(const TreatCase *treatCase)
{
    if (treatCase == nullptr) {
        return -1;
    }
    for (u32 slot = 0; slot < TREAT_CASE_SLOTS; slot++) {
        if (IsEmpty(treatCase->treats[slot])) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

s32 TreatCase_AddTreat(TreatCase *treatCase, const Treat *treat)
{
    s32 slot = TreatCase_FindFreeSlot(treatCase);
    if (slot >= 0 && treat != nullptr) {
        treatCase->treats[slot] = *treat;
        return slot;
    }
    return -1;
}

void TreatCase_ClearSlot(TreatCase *treatCase, u32 slot)
{
    if (treatCase != nullptr && slot < TREAT_CASE_SLOTS) {
        Treat_Clear(&treatCase->treats[slot]);
    }
}

void TreatCase_Compact(TreatCase *treatCase)
{
    if (treatCase == nullptr) {
        return;
    }
    u32 kept = 0;
    for (u32 slot = 0; slot < TREAT_CASE_SLOTS; slot++) {
        if (!IsEmpty(treatCase->treats[slot])) {
            // kept never passes slot, so a copy overwrites only slots already read. Treats in
            // slots 0, 2 and 5 end in 0, 1 and 2.
            treatCase->treats[kept++] = treatCase->treats[slot];
        }
    }
    // Slots past the kept ones may still hold the old copies of moved treats, which would
    // otherwise count twice.
    for (u32 slot = kept; slot < TREAT_CASE_SLOTS; slot++) {
        Treat_Clear(&treatCase->treats[slot]);
    }
}
