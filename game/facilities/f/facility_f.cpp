// Facility F's rules on the tower's record: records by link kind, the
// opponents of a battle, the battle counters, actor graphics and the
// battle build.
#include "game/facilities/f/facility_f.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_info.h"
#include "game/system/memory/heap.h"

#include <algorithm>

namespace {

// Installed by FacilityF_RegisterTowerCalls and read by the rules below and, through
// FacilityF_GetTowerCalls, by the script commands. The pointer itself is kept, so the table has to
// outlive its registration. While it is null, friend records use the own slot and the modes that
// draw trainers prepare no opponents.
const FacilityFTowerCalls *sCalls;

// Holds record ids, not the streak or flag values themselves. The table below is indexed by kind
// minus 1, so kind 3 reads entry 2 and gives streak record 119 and flag record 104.
struct KindRecords {
    u16 streak;
    u16 flag;
};

// Kinds 1-6: the per-friend streak and flag records.
constexpr KindRecords kKindRecords[6]
    = { { 113, 100 }, { 115, 102 }, { 119, 104 }, { 135, 108 }, { 123, 106 }, { 143, 110 } };

// Indexed by the partner bits of the tower's flags, the same index that picks the record from
// candidates for the battle. Reordering one without the other would show a different partner from
// the one who fights.
constexpr u16 kPartnerActors[TOWER_CANDIDATES] = { 141, 145, 142, 143, 144 };
constexpr u16 kFemaleActor = 97;
// Player creatures above this level are lowered to it and those below keep their own. Opponent and
// partner creatures are built with the level code for it.
constexpr u8 kLevelCap = 50;
constexpr u32 kTrainerAi = 7;
constexpr u32 kRandomMultiplier = 48'828'125;

// Both the table and its friendSlot member may be absent, and either case falls back to the own
// slot. Reads and writes go through here, so they agree on the slot.
u32 FriendSlot(u32 id)
{
    return sCalls != nullptr && sCalls->friendSlot != nullptr ? sCalls->friendSlot(id) : FACILITY_OWN_SLOT;
}

// Battle n's first trainer-id entry; n is held to 1-7.
u32 FirstEntry(const BattleTower *tower)
{
    // The lower bound keeps a battle number of 0 from wrapping in the unsigned n - 1. The upper
    // bound holds the number 8 reached after a full set to the seventh battle's entries.
    const u32 n = std::clamp<u32>(tower->battleNumber, 1, TOWER_SET_BATTLES);
    const bool twoPerBattle = tower->mode == TOWER_MODE_MULTI || tower->mode == TOWER_MODE_LINK_MULTI
        || tower->mode == TOWER_MODE_FRIEND_MULTI;
    // Two-opponent modes use the ids in pairs: battle 3 gives entry 4, with the second trainer at
    // 5, and battle 7 gives 12 and 13. Elsewhere battle 3 gives entry 2.
    return twoPerBattle ? 2 * (n - 1) : n - 1;
}

// Fills one battle slot from an opponent record, expanding each creature into a single reused
// scratch record before adding it to that slot's party. The caller must hold n to the size of the
// record's creature array, since nothing is checked here.
void AddTrainer(BattleSetup *s, const FacilityOpponent *o, u32 n, u32 slot)
{
    const FacilityBattleCalls *calls = FacilityBattle_GetCalls();
    calls->setFacilityTrainer(s, &o->trainer, static_cast<int>(n), static_cast<int>(slot), FACILITY_BATTLE_HEAP);
    CreatureRecord *scratch = Creature_New(FACILITY_BATTLE_HEAP);
    if (scratch == nullptr) {
        return;
    }
    Party_InitWithCapacity(s->parties[slot], n);
    for (u32 i = 0; i < n; ++i) {
        FacilityCreature_ToCreature(&o->creatures[i], scratch, Facility_LevelCode(kLevelCap));
        Party_AddCreature(s->parties[slot], scratch);
    }
    Heap_Free(scratch);
}

// Enters the chosen creatures for slot 0. Each is copied to scratch before its level is lowered,
// so the saved party keeps its real level and experience.
void AddPlayerCreatures(BattleSetup *s, BattleTower *tower, SaveData *save)
{
    const FacilityBattleCalls *calls = FacilityBattle_GetCalls();
    Party *party = SaveData_GetParty(save);
    const u32 n = std::min<u32>(tower->partySize, TOWER_SLOTS);
    Party_InitWithCapacity(s->parties[0], n);
    CreatureRecord *scratch = Creature_New(FACILITY_BATTLE_HEAP);
    if (scratch == nullptr || party == nullptr) {
        Heap_Free(scratch);
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        // An unfilled slot holds 255 (TOWER_NO_SLOT), which is past the end of the party and so is
        // skipped like any other bad index.
        if (tower->slots[i] >= Party_GetCount(party)) {
            continue;
        }
        Creature_Copy(Party_GetCreature(party, tower->slots[i]), scratch);
        // Level follows from experience, so a level 72 creature is given its species' experience
        // for level 50. The stats must be recalculated after that, or they would still be those of
        // level 72.
        if (Creature_GetValue(scratch, CREATURE_VALUE_LEVEL, nullptr) > kLevelCap) {
            const u32 species = Creature_GetValue(scratch, CREATURE_VALUE_SPECIES, nullptr);
            const u32 experience = Species_GetExpForLevel(species, kLevelCap);
            Creature_SetValue(scratch, CREATURE_VALUE_EXPERIENCE, &experience);
            Creature_CalcStats(scratch);
        }
        calls->addCreature(s, scratch, 0);
    }
    Heap_Free(scratch);
}

} // namespace

void FacilityF_RegisterTowerCalls(const FacilityFTowerCalls *calls)
{
    sCalls = calls;
}

const FacilityFTowerCalls *FacilityF_GetTowerCalls()
{
    return sCalls;
}

u32 FacilityRecordId_FriendStreakByKind(u32 kind)
{
    return kind >= 1 && kind <= 6 ? kKindRecords[kind - 1].streak : 0;
}

u32 FacilityRecordId_FriendFlagByKind(u32 kind)
{
    return kind >= 1 && kind <= 6 ? kKindRecords[kind - 1].flag : 0;
}

u32 FacilityF_GetFriendRecord(SaveData *save, u32 id)
{
    // Id 0 is what the lookups by kind return outside 1-6, so their result can be passed straight
    // in without a check.
    if (id == 0 || save == nullptr) {
        return 0;
    }
    return FacilityData_GetRecord(SaveData_GetFacilityData(save), id, FriendSlot(id));
}

void FacilityF_SetFriendRecord(SaveData *save, u32 id, u32 value)
{
    if (id != 0 && save != nullptr) {
        FacilityData_SetRecord(SaveData_GetFacilityData(save), id, FriendSlot(id), value);
    }
}

// Fills tower->opponents for the current battle, which the graphics, intro and battle build then
// read. It must run again after the battle number changes, or those would still use the previous
// trainers.
void FacilityF_PrepareOpponents(BattleTower *tower, SaveData *save)
{
    const u8 p = static_cast<u8>(std::min<u32>(tower->partySize, FACILITY_OPPONENT_CREATURES));
    const u32 first = FirstEntry(tower);
    switch (tower->mode) {
    case TOWER_MODE_RANKED:
    case TOWER_MODE_UNRECORDED:
        // These two modes load opponents from the save by zero-based battle index, so they need
        // neither the tower calls nor trainerIds.
        FacilityF_LoadOpponentBlock(save, &tower->opponents[0], static_cast<u8>(first), tower->heapId);
        return;
    default:
        break;
    }
    if (sCalls == nullptr || sCalls->getDraw == nullptr) {
        Facility_Log("facility F draws no opponents without the tower");
        return;
    }
    const FacilityFDraw draw = sCalls->getDraw(tower);
    FacilityF_LoadTrainerAndParty(
        &draw, &tower->opponents[0], tower->trainerIds[first], p, nullptr, nullptr, nullptr, tower->heapId);
    if (tower->mode != TOWER_MODE_MULTI && tower->mode != TOWER_MODE_LINK_MULTI
        && tower->mode != TOWER_MODE_FRIEND_MULTI) {
        return;
    }
    // The second opponent shares no species and no held item with the first.
    u16 species[FACILITY_OPPONENT_CREATURES] {};
    // Both lists start zeroed because only the first p entries are filled from the first opponent.
    u16 items[FACILITY_OPPONENT_CREATURES] {};
    for (u32 i = 0; i < p; ++i) {
        species[i] = static_cast<u16>(FacilityCreature_GetSpecies(&tower->opponents[0].creatures[i]));
        items[i] = tower->opponents[0].creatures[i].item;
    }
    // This load must follow the first one, because the lists it has to avoid come from that
    // opponent's finished creatures.
    FacilityF_LoadTrainerAndParty(
        &draw, &tower->opponents[1], tower->trainerIds[first + 1], p, species, items, nullptr, tower->heapId);
}

// Counts a win and moves to the next battle. Both byte counters stop at 255 instead of wrapping to
// 0, which would lose the streak's wins or restart the set.
u16 FacilityF_NextBattle(BattleTower *tower)
{
    if (tower->wins < 0xFF) {
        tower->wins++;
    }
    if (tower->mode != TOWER_MODE_FRIEND_MULTI) {
        // One step of a linear congruential generator, wrapping at 32 bits. Mode 6 keeps its seed
        // unchanged here.
        tower->seed = tower->seed * kRandomMultiplier + 1;
    }
    if (tower->battleNumber < 0xFF) {
        tower->battleNumber++;
    }
    return tower->battleNumber;
}

u16 FacilityF_GetStreakTotal(const BattleTower *tower)
{
    // The sum is made in 32 bits so that it can pass the limit before the test: 65530 plus 7 wins
    // is 65537 and returns 65535, not 1.
    const u32 total = static_cast<u32>(tower->startStreak) + tower->wins;
    return total > FACILITY_F_STREAK_MAX ? FACILITY_F_STREAK_MAX : static_cast<u16>(total);
}

void FacilityF_SetScriptBits(BattleTower *tower, u16 value)
{
    // Replaces bits 1-2 and keeps the other flags: a value of 2 sets 0x04, and bits of the value
    // above the low two are dropped.
    tower->flags = static_cast<u8>((tower->flags & ~TOWER_FLAG_RIBBON_LEVEL) | ((value & 3) << 1));
}

u16 FacilityF_GetOpponentGraphics(const BattleTower *tower, u16 n)
{
    if (n > 1) {
        Facility_Log("facility F: no opponent %u", n);
        return 0;
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(tower->opponents[n].trainer.trainerClass));
}

u16 FacilityF_GetPartnerGraphics(const BattleTower *tower, u16 v)
{
    // Three bits can hold 0-7 but there are five candidates, so the table lookup below checks the
    // index. Flags of 0x60 give index 3 and actor 143.
    const u32 index = (tower->flags & TOWER_FLAG_PARTNER_INDEX) >> 5;
    switch (v) {
    case 2:
        return static_cast<u16>(index);
    case 1:
        if (tower->mode == TOWER_MODE_MULTI) {
            return index < TOWER_CANDIDATES ? kPartnerActors[index] : 0;
        }
        return tower->partnerGender != 0 ? kFemaleActor : 0;
    default:
        return tower->gender != 0 ? kFemaleActor : 0;
    }
}

u32 FacilityF_UsesCurrentData(u8 mode)
{
    const bool linked = mode == TOWER_MODE_LINK_MULTI || mode == TOWER_MODE_FRIEND_MULTI;
    // The result is 0 for just one case, a linked mode whose link reports version zero. Unlinked
    // modes give 1 without asking the link.
    return !linked || CommInfo_IsVersionZeroLink() == 0 ? 1 : 0;
}

u32 FacilityF_GetMessageBank(u8 mode)
{
    return FacilityF_UsesCurrentData(mode) != 0 ? 614 : 613;
}

// Builds the battle for tower->opponents as they stand, so the opponents must be prepared first.
// Slot 0 is the player, 1 and 3 the opponents, and 2 the chosen partner of mode 2. The caller owns
// the result.
BattleSetup *FacilityF_CreateBattleSetup(BattleTower *tower, const FacilityAppArgs *args)
{
    const FacilityBattleCalls *calls = FacilityBattle_GetCalls();
    if (calls == nullptr || calls->newSetup == nullptr || calls->initFromSave == nullptr
        || calls->addCreature == nullptr || calls->setPlayerSideTrainers == nullptr
        || calls->setFacilityTrainer == nullptr || args == nullptr || args->save == nullptr) {
        Facility_Log("no battle set-up can be built here");
        return nullptr;
    }
    BattleSetup *s = calls->newSetup(FACILITY_BATTLE_HEAP, FacilityF_GetBattleType(tower->mode));
    if (s == nullptr) {
        Facility_Log("no room for a facility battle");
        return nullptr;
    }
    calls->initFromSave(s, args->save, args->mapId, static_cast<JournalPage *>(args->journalPage),
        static_cast<BagCursor *>(args->bagCursor), args->battleExtraState);
    s->background = s->terrain = Facility_GetBattleBackground(FACILITY_BATTLE_F);
    AddPlayerCreatures(s, tower, args->save);
    calls->setPlayerSideTrainers(s);
    const u32 p = std::min<u32>(tower->partySize, FACILITY_OPPONENT_CREATURES);
    AddTrainer(s, &tower->opponents[0], p, 1);
    if (tower->mode == TOWER_MODE_MULTI) {
        // Unlike the graphics lookup, an index past the last candidate is held to 4 here, so slot
        // 2 gets a trainer from within the array.
        const u32 index = std::min<u32>((tower->flags & TOWER_FLAG_PARTNER_INDEX) >> 5, TOWER_CANDIDATES - 1);
        AddTrainer(s, &tower->candidates[index], p, 2);
    }
    if (tower->mode == TOWER_MODE_MULTI || tower->mode == TOWER_MODE_LINK_MULTI
        || tower->mode == TOWER_MODE_FRIEND_MULTI) {
        AddTrainer(s, &tower->opponents[1], p, 3);
    }
    for (BattleTrainer &t : s->trainers) {
        t.data.aiFlags = kTrainerAi;
    }
    return s;
}
