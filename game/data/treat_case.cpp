/*
 * Keeps the player's treats in a fixed array of slots inside the save, where a slot is free
 * exactly when its kind is the empty kind. Counting, searching, adding and compacting all rest on
 * that one mark, so a slot must be emptied through the clear function and not by zeroing it alone.
 */
#include "game/data/treat_case.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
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

// The kind is written after the memset, which would otherwise wipe the empty mark.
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
    Treat_Clear(treat);
    return treat;
}

u32 Treat_GetLevel(const Treat *treat)
{
    if (treat == nullptr) {
        return 0;
    }
    u32 level = 0;
    // Kinds below 25 take their level from the one flavour their number selects; from 25 on the
    // strongest flavour counts, so strengths 10, 30 and 20 give 30.
    if (treat->kind < kFirstBlendedKind) {
        level = treat->flavours[treat->kind / TREAT_FLAVOURS];
    } else {
        for (u8 strength : treat->flavours) {
            level = strength > level ? strength : level;
        }
    }
    return level > TREAT_LEVEL_MAX ? TREAT_LEVEL_MAX : level;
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
    // The null test is needed here: the free count of a null case is 0, which the subtraction
    // would turn into a full case.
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
    // A null case has already given slot -1, so it is not dereferenced below.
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

// Moves the treats to the front in their old order. The write index never passes the read index,
// so no unread treat is overwritten: A, empty, B becomes A, B.
void TreatCase_Compact(TreatCase *treatCase)
{
    if (treatCase == nullptr) {
        return;
    }
    u32 kept = 0;
    for (u32 slot = 0; slot < TREAT_CASE_SLOTS; slot++) {
        if (!IsEmpty(treatCase->treats[slot])) {
            treatCase->treats[kept++] = treatCase->treats[slot];
        }
    }
    // The slots behind the kept treats still hold old copies; without this pass moved treats would
    // appear twice.
    for (u32 slot = kept; slot < TREAT_CASE_SLOTS; slot++) {
        Treat_Clear(&treatCase->treats[slot]);
    }
}
