/*
 * Creates, fills and frees the battle set-up record. Creation zeroes the record and then allocates
 * the blocks it owns, so a null pointer means a block was not made, and the freeing code relies on
 * that to undo a partial creation. The copy functions write into those owned blocks, never
 * replacing the pointers, so the caller keeps its source. Pointers that creation leaves null, such
 * as the save, are not released here.
 */
#include "game/field/battles/battle_setup.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

struct MapEffect {
    u16 mapId;
    u8 effect;
};

// Searched by map id, so the order of the entries does not matter.
constexpr MapEffect kMapEffects[] = {
    { 385, 26 }, { 203, 25 }, { 207, 24 }, { 208, 24 }, { 209, 24 }, { 210, 24 }, { 211, 24 },
    { 212, 24 }, { 213, 24 }, { 214, 24 }, { 215, 24 }, { 216, 24 }, { 217, 24 }, { 218, 24 },
    { 219, 24 }, { 220, 24 }, { 221, 24 }, { 510, 24 }, { 511, 24 }, { 584, 24 }, { 585, 24 },
};

// The mixed date and time value lands in the top byte and the hour in the next, with the year and
// frame counter added below. On 10 March at 14:20:05 the mix is 3 * 10 + 20 + 5 = 55, giving
// 0x370E0000 before those additions. A mix above 255 loses its upper bits, as the unsigned
// arithmetic wraps.
u32 SeedFromClock()
{
    RtcDate date{};
    RtcTime time{};
    Clock_GetDateTime(&date, &time);
    const u32 mixed = static_cast<u32>(date.month * date.day + time.minute + time.second);
    return static_cast<u32>(date.year) + (((mixed * 256) + static_cast<u32>(time.hour)) * 65'536)
        + System_GetFrameCounter();
}

bool CheckSlot(u32 slot)
{
    if (slot < BATTLE_SETUP_SLOTS) {
        return true;
    }
    Debug_AssertFailed();
    return false;
}

// Takes the pointer by reference so that the field itself is cleared along with the block.
template <typename T> void FreeIfPresent(T *&block)
{
    if (block != nullptr) {
        Heap_Free(block);
        block = nullptr;
    }
}

// Stops at the first failure and releases nothing itself; what was already allocated stays in the
// record for BattleSetup_Free.
bool AllocateOwned(BattleSetup *setup, u32 heapId)
{
    for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
        setup->parties[slot] = Party_New(heapId);
        setup->trainerInfos[slot] = TrainerInfo_New(heapId);
        setup->voiceRecordings[slot] = VoiceRecording_New(heapId);
        if (setup->parties[slot] == nullptr || setup->trainerInfos[slot] == nullptr
            || setup->voiceRecordings[slot] == nullptr) {
            return false;
        }
    }
    setup->bag = Bag_New(heapId);
    setup->indexProgress = IndexProgress_New(heapId);
    setup->options = Options_New(heapId);
    setup->rankingRecord = static_cast<u8 *>(Heap_AllocFromHead(heapId, BATTLE_SETUP_RANKING_RECORD_SIZE));
    setup->tvRecord = BattleTvRecord_New(heapId);
    if (setup->bag == nullptr || setup->indexProgress == nullptr || setup->options == nullptr
        || setup->rankingRecord == nullptr || setup->tvRecord == nullptr) {
        return false;
    }
    std::memset(setup->rankingRecord, 0, BATTLE_SETUP_RANKING_RECORD_SIZE);
    return true;
}

} // namespace

BattleSetup *BattleSetup_New(u32 heapId, u32 battleType)
{
    auto *setup = static_cast<BattleSetup *>(Heap_AllocFromHead(heapId, sizeof(BattleSetup)));
    if (setup == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Must come before AllocateOwned: if that fails halfway, the blocks not reached have to read
    // as null when the record is freed.
    std::memset(setup, 0, sizeof *setup);
    setup->battleType = battleType;
    if (!AllocateOwned(setup, heapId)) {
        BattleSetup_Free(setup);
        return nullptr;
    }
    // These defaults are non-zero, so the clearing above does not cover them.
    setup->terrain = BATTLE_TERRAIN_NONE;
    setup->contestPagesUnlocked = 1;
    setup->flag2430 = 1;
    setup->randomSeed = SeedFromClock();
    // The link's stand-in peer is a link too: the own id is its.
    if (Comm_IsLinkActive()) {
        // Stand numbers wait for the link's position service.
        setup->ownNetId = static_cast<u16>(Comm_GetCurrentNetId());
    }
    return setup;
}

// The battle type is fixed by this call; only the ball count is added to the ordinary record.
BattleSetup *BattleSetup_NewCatchingZone(u32 heapId, u32 ballCount)
{
    BattleSetup *setup = BattleSetup_New(heapId, BATTLE_TYPE_CATCHING_ZONE);
    if (setup != nullptr) {
        setup->ballCount = ballCount;
    }
    return setup;
}

BattleSetup *BattleSetup_NewParkCatch(u32 heapId, u32 ballCount)
{
    BattleSetup *setup = BattleSetup_New(heapId, BATTLE_TYPE_PARK);
    if (setup != nullptr) {
        setup->ballCount = ballCount;
    }
    return setup;
}

// Also the clean-up path of a failed BattleSetup_New, so a slot with a missing block is reported
// by the assertion but its other blocks are still freed.
void BattleSetup_Free(BattleSetup *setup)
{
    if (setup == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
        if (setup->parties[slot] == nullptr || setup->trainerInfos[slot] == nullptr
            || setup->voiceRecordings[slot] == nullptr) {
            Debug_AssertFailed();
        }
        FreeIfPresent(setup->parties[slot]);
        FreeIfPresent(setup->trainerInfos[slot]);
        FreeIfPresent(setup->voiceRecordings[slot]);
    }
    FreeIfPresent(setup->bag);
    FreeIfPresent(setup->indexProgress);
    FreeIfPresent(setup->options);
    FreeIfPresent(setup->rankingRecord);
    BattleTvRecord_Free(setup->tvRecord);
    // The record goes last because the pointers to its blocks are stored in it.
    Heap_Free(setup);
}

u32 BattleSetup_AddCreatureToParty(BattleSetup *setup, const CreatureRecord *creature, u32 slot)
{
    // CheckSlot stands before the array access so that a slot above 3 never indexes the parties.
    if (setup == nullptr || creature == nullptr || !CheckSlot(slot) || setup->parties[slot] == nullptr) {
        return 0;
    }
    Party *party = setup->parties[slot];
    // A full party is refused here with an assertion, before the party code is asked to add
    // anything.
    if (Party_GetCount(party) >= Party_GetCapacity(party)) {
        Debug_AssertFailed();
        return 0;
    }
    return Party_AddCreature(party, creature);
}

// Overwrites the slot's own party with the contents of the given one; later changes in battle do
// not go through the caller's pointer.
u32 BattleSetup_CopyParty(BattleSetup *setup, const Party *party, u32 slot)
{
    if (setup == nullptr || party == nullptr || !CheckSlot(slot) || setup->parties[slot] == nullptr) {
        return 0;
    }
    Party_Copy(party, setup->parties[slot]);
    return 1;
}

u32 BattleSetup_CopyTrainerInfo(BattleSetup *setup, const TrainerInfo *info, u32 slot)
{
    if (setup == nullptr || info == nullptr || !CheckSlot(slot) || setup->trainerInfos[slot] == nullptr) {
        return 0;
    }
    TrainerInfo_Copy(info, setup->trainerInfos[slot]);
    return 1;
}

u32 BattleSetup_CopyVoiceRecording(BattleSetup *setup, const VoiceRecording *recording, u32 slot)
{
    if (setup == nullptr || recording == nullptr || !CheckSlot(slot) || setup->voiceRecordings[slot] == nullptr) {
        return 0;
    }
    // The destination comes first here, the reverse of Party_Copy and TrainerInfo_Copy.
    VoiceRecording_Copy(setup->voiceRecordings[slot], recording);
    return 1;
}

// Reads the profile in slot 0, so BattleSetup_CopyTrainerInfo has to have filled that slot first;
// otherwise the values of the newly created profile are used.
void BattleSetup_SetPlayerSideTrainers(BattleSetup *setup)
{
    if (setup == nullptr || setup->trainerInfos[0] == nullptr) {
        return;
    }
    BattleTrainer &player = setup->trainers[0];
    player.data.trainerClass = static_cast<u8>(TrainerInfo_GetGender(setup->trainerInfos[0]));
    std::memcpy(player.name, TrainerInfo_GetNameChars(setup->trainerInfos[0]), sizeof player.name);
    // Replaces the whole trainer entry of slot 2, including its messages, but leaves trainerIds[2]
    // as it was.
    setup->trainers[2] = player;
}

// Call it after creation, which sets the terrain to BATTLE_TERRAIN_NONE; setup must not be null.
void BattleSetup_SetSpecialTerrain(BattleSetup *setup)
{
    setup->terrain = BATTLE_TERRAIN_SPECIAL;
}

u32 BattleSetup_GetMapBattleEffect(u32 mapId)
{
    for (const MapEffect &entry : kMapEffects) {
        if (entry.mapId == mapId) {
            return entry.effect;
        }
    }
    return 0;
}

// BATTLE_RESULT_NONE passes too, so true does not by itself mean the battle was won.
bool BattleResult_IsNotLoss(u32 result)
{
    return result != BATTLE_RESULT_LOST && result != BATTLE_RESULT_DRAW_LOST;
}

// Not the opposite of BattleResult_IsNotLoss: for BATTLE_RESULT_NONE both are true.
bool BattleResult_IsNotWinOrCatch(u32 result)
{
    return result != BATTLE_RESULT_WON && result != BATTLE_RESULT_CAUGHT;
}

bool BattleResult_IsNotCaught(u32 result)
{
    return result != BATTLE_RESULT_CAUGHT;
}
