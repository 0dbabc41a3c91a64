/*
 * Holds a battler index and a private copy of the four battler types in a heap record, and counts
 * makes and frees in the shared sLog.
 */
#include "game/move_animation/battler_sprite_copies.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

BattlerSpriteCopiesLog sLog;

} // namespace

BattlerSpriteCopies *BattlerSpriteCopies_New(u32 heapId, u32 battler, const u8 *battlerTypes)
{
    auto *copies = static_cast<BattlerSpriteCopies *>(Heap_AllocFromHead(heapId, sizeof(BattlerSpriteCopies)));
    if (copies == nullptr) {
        return nullptr;
    }
    std::memset(copies, 0, sizeof *copies);
    copies->heapId = heapId;
    copies->battler = battler;
    // Without a type list the zeroed array stays, so battlers 0 to 3 report type 0.
    if (battlerTypes != nullptr) {
        std::memcpy(copies->battlerTypes, battlerTypes, sizeof copies->battlerTypes);
    }
    sLog.made++;
    return copies;
}

u32 BattlerSpriteCopies_GetType(const BattlerSpriteCopies *copies)
{
    // An index of 4 or more would read past battlerTypes, so it gives 255, as does a null set.
    if (copies == nullptr || copies->battler >= 4) {
        return BATTLER_SPRITE_COPIES_ALL;
    }
    return copies->battlerTypes[copies->battler];
}

void BattlerSpriteCopies_Free(BattlerSpriteCopies *copies)
{
    if (copies != nullptr) {
        sLog.freed++;
        Heap_Free(copies);
    }
}

const BattlerSpriteCopiesLog *BattlerSpriteCopies_GetLog()
{
    return &sLog;
}

void BattlerSpriteCopies_ResetLog()
{
    sLog = {};
}
