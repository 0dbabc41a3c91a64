#include "game/battle/battle_app.h"

#include "game/battle/battle_system.h"
#include "game/battle/battler_display.h"
#include "game/data/creature/creature.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstdio>

namespace {

constexpr u32 kBackgroundArchive = 7;
constexpr u32 kObjectArchive = 27;
constexpr u32 kPictureBytes = 3'200;
constexpr s32 kSlideStart = -51;

bool ArchivePresent(u32 archiveId)
{
    ArchiveHandle *handle = Archive_Exists(archiveId) ? Archive_Open(archiveId, BATTLE_HEAP) : nullptr;
    if (handle == nullptr) {
        return false;
    }
    Archive_Close(handle);
    return true;
}

void InitBattlers(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount; i++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, i, system->ctx->partySlot[i]);
        const u32 ball = i < BATTLE_MAX_BATTLERS && system->ctx->partySlot[i] < BattleSystem_GetPartyCount(system, i)
            ? Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr)
            : 0;
        BattlerDisplay_CreateBallThrow(system, system->battlers[i], ball);
    }
}

// The colour the background's palette starts from, by background and
// time-of-day class.
constexpr u16 kStartColours[6][3] = { { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 },
    { 5'803, 5'803, 5'803 }, { 31'569, 574, 24'064 }, { 32'607, 23'391, 23'256 } };

} // namespace

u16 BattleApp_GetStartColour(const BattleSystem *system)
{
    const u32 background = system->background > 5 ? 0 : system->background;
    return kStartColours[background][BattleSystem_GetTimeOfDayClass(system)];
}

bool BattleApp_InitGraphics(BattleSystem *system)
{
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        picture.tiles = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, kPictureBytes));
    }
    system->slideOffset = kSlideStart;
    system->undrawn = !ArchivePresent(kBackgroundArchive) || !ArchivePresent(kObjectArchive);
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (system->battlers[i]->animArchive == nullptr) {
            system->undrawn = true;
        }
    }
    if (system->undrawn) {
        std::fprintf(stderr, "battle: graphics archives missing; the battle runs undrawn\n");
    }
    InitBattlers(system);
    return !system->undrawn;
}

void BattleApp_FreeGraphics(BattleSystem *system)
{
    BattleSystem_FreeBgTileCopy(system);
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        if (picture.tiles != nullptr) {
            Heap_Free(picture.tiles);
            picture.tiles = nullptr;
        }
    }
}
