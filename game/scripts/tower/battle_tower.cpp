/*
 * Runs a battle challenge from one heap record: creation or resume, party choice, trainer draw,
 * results, rewards and the exchange with a link partner. BattleTower_New zeroes the record and
 * fills it with a fresh state or the saved challenge, and the other calls work on it until
 * BattleTower_Free. The running streak is the stored start streak plus the wins of this set, and
 * it goes to the streak records when a set is cleared or lost. One flags byte holds completion,
 * retirement, reward, ribbon level and partner index side by side.
 */
#include "game/scripts/tower/battle_tower.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field/tv/tv_topic_ribbon.h"
#include "game/field_effects/facilities/facility_tasks.h"
#include "game/field_events/facilities/tower_services.h"
#include "game/field_events/tasks/field_task.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kGameRecordTowerWins = 29;
constexpr u32 kGameRecordFacilityBattles = 15;
constexpr u32 kScoreTowerSet = 14;
constexpr u16 kVarFriendChallenge = 0x4064;
constexpr u32 kFriendInProgressRecord = 100;
constexpr u32 kFriendBestRecord = 112;
constexpr u32 kFriendCurrentRecord = 113;
// Added to the mode to number its in-progress flag, so mode 2 uses flag 10. The trophy and rank
// reward flags below stay under 8 and do not collide with it.
constexpr u32 kProgressFlagBase = 8;
constexpr u32 kJournalTowerKind = 4;
constexpr u32 kRecordCap = 9'999;
constexpr u32 kLongStreak = 49;
constexpr u32 kPartnerIndexShift = 5;
constexpr u32 kRibbonLevelShift = 1;
constexpr u32 kPartnerGenderOffset = 5;
constexpr u32 kSetBattleLimit = 8;
constexpr u32 kTrainerDrawLimit = 1'000;
constexpr u8 kTowerSelectMode = 17;
constexpr u8 kTowerLevelCap = 100;
// Indexed by mode; BattleTower_GetPartySize answers 0 past the end.
constexpr u8 kPartySizes[7] = { 3, 4, 2, 2, 3, 3, 2 };
constexpr u8 kRankedPoints[10] = { 3, 4, 5, 6, 7, 8, 9, 10, 10, 10 };
constexpr u8 kLinkPoints[7] = { 0, 8, 9, 11, 12, 14, 15 };
constexpr u8 kSoloPoints[7] = { 0, 3, 3, 4, 4, 5, 5 };
// Indexed by rank: five losses drop a player from rank 2, three from rank 5, one from rank 10.
// Ranks 0 and 1 cannot fall, so their entries are not consulted.
constexpr u8 kRankLossLimits[11] = { 0, 0, 5, 4, 4, 3, 3, 2, 2, 1, 1 };
constexpr u32 kRibbonSingle[3] = { 0, 26, 27 };
constexpr u32 kModeRibbons[5] = { 0, 28, 29, 30, 31 };
constexpr u32 kTrophyFlagBelow100 = 0;
constexpr u32 kTrophyFlag100 = 1;
constexpr u32 kRankRewardFlag = 4;

bool IsLinkMode(u32 mode)
{
    return mode == TOWER_MODE_LINK_MULTI || mode == TOWER_MODE_FRIEND_MULTI;
}

bool HasPairs(u32 mode)
{
    return mode == TOWER_MODE_MULTI || IsLinkMode(mode);
}

FacilityData *Records(SaveData *save)
{
    return SaveData_GetFacilityData(save);
}

// The friend slot is worked out from the record id itself, so callers pass only the id. SetRecord
// must use the same lookup or it would write to a different slot than the one read here.
u32 GetRecord(SaveData *save, u32 id)
{
    return FacilityData_GetRecord(Records(save), id, FacilityRecords_GetFriendSlot(id));
}

void SetRecord(SaveData *save, u32 id, u32 value)
{
    FacilityData_SetRecord(Records(save), id, FacilityRecords_GetFriendSlot(id), value);
}

// Ordinary modes keep their records in pairs, best streak at an even id and current streak at the
// odd id after it: mode 2 has 4 and 5. The friend mode lies outside that numbering and has fixed
// ids.
u32 CurrentStreakId(u32 mode)
{
    return mode == TOWER_MODE_FRIEND_MULTI ? kFriendCurrentRecord : mode * 2 + 1;
}

u32 BestStreakId(u32 mode)
{
    return mode == TOWER_MODE_FRIEND_MULTI ? kFriendBestRecord : mode * 2;
}

// Modes 0-4 and 6 keep records; 5 and anything past 6 keep none.
bool KeepsRecords(u32 mode)
{
    return mode <= TOWER_MODE_RANKED || mode == TOWER_MODE_FRIEND_MULTI;
}

// The friend mode keeps this state in a record, the other modes in a player flag. IsInProgress
// reads from the same two places, so both must change together.
void SetInProgress(SaveData *save, u32 mode, bool on)
{
    if (mode == TOWER_MODE_FRIEND_MULTI) {
        SetRecord(save, kFriendInProgressRecord, on ? 1 : 0);
    } else {
        FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), mode + kProgressFlagBase,
            on ? FACILITY_OP_SET : FACILITY_OP_CLEAR);
    }
}

// Differs from IsInProgress only for the friend mode, where it asks a script variable instead of
// the record. BattleTower_New uses this one to decide whether the stored streak carries on;
// BattleTower_InitSeed uses the other.
bool IsInProgressAtCreation(SaveData *save, u32 mode)
{
    if (mode == TOWER_MODE_FRIEND_MULTI) {
        const u16 *var = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kVarFriendChallenge);
        return var != nullptr && *var != 0;
    }
    return FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), mode + kProgressFlagBase, FACILITY_OP_READ)
        != 0;
}

bool IsInProgress(SaveData *save, u32 mode)
{
    if (mode == TOWER_MODE_FRIEND_MULTI) {
        return GetRecord(save, kFriendInProgressRecord) != 0;
    }
    return FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), mode + kProgressFlagBase, FACILITY_OP_READ)
        != 0;
}

GameRecords *GameRecordsOf(SaveData *save)
{
    return SaveData_GetGameRecords(save);
}

// Returns null when the chosen slot is not below the current party count, which GiveRibbon and
// StorePartyCopy rely on to skip empty choices.
CreatureRecord *ChosenCreature(const BattleTower *tower, u32 i)
{
    Party *party = SaveData_GetParty(tower->save);
    const u8 slot = tower->slots[i];
    return slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
}

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// The position counts 16-bit words, not bytes, and the value is cut to its low 16 bits. Copying
// with memcpy avoids any demand on the buffer's alignment. Get16 is the matching reader.
void Put16(u8 *buffer, u32 word, u32 value)
{
    const u16 stored = static_cast<u16>(value);
    std::memcpy(buffer + word * 2, &stored, sizeof stored);
}

u32 Get16(const u8 *buffer, u32 word)
{
    u16 value;
    std::memcpy(&value, buffer + word * 2, sizeof value);
    return value;
}

void FacilityCreature_FromCreature(const CreatureRecord *creature, FacilityCreature *out)
{
    // Must come first: the PP-up bits are ORed in move by move below and need a zero start.
    std::memset(out, 0, sizeof *out);
    // Species takes the low 11 bits and form the 5 above them, so species 25 in form 1 is stored
    // as 25 + 2048 = 2073.
    out->speciesForm = static_cast<u16>((Value(creature, CREATURE_VALUE_SPECIES) & 0x7FF)
        | ((Value(creature, CREATURE_VALUE_FORM) & 0x1F) << 11));
    out->item = static_cast<u16>(Value(creature, CREATURE_VALUE_HELD_ITEM));
    for (u32 i = 0; i < 4; ++i) {
        out->moves[i] = static_cast<u16>(Value(creature, CREATURE_VALUE_MOVE_1 + i));
        // Two bits per move, the first move lowest: counts of 3, 0, 1, 0 pack to 3 + 16 = 19.
        out->ppUps = static_cast<u8>(out->ppUps | (Value(creature, CREATURE_VALUE_PP_UPS_1 + i) & 3) << (i * 2));
    }
    out->language = static_cast<u8>(Value(creature, CREATURE_VALUE_LANGUAGE));
    out->ownerId = Value(creature, CREATURE_VALUE_OWNER_ID);
    out->personality = Value(creature, CREATURE_VALUE_PERSONALITY);
    // Only the low 30 bits are kept; the top two bits of the word are dropped.
    out->ivs = Value(creature, CREATURE_VALUE_IV_WORD) & 0x3FFFFFFF;
    for (u32 i = 0; i < 6; ++i) {
        out->effort[i] = static_cast<u8>(Value(creature, CREATURE_VALUE_EFFORT_HP + i));
    }
    out->ability = static_cast<u8>(Value(creature, CREATURE_VALUE_ABILITY));
    out->friendship = static_cast<u8>(Value(creature, CREATURE_VALUE_FRIENDSHIP));
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, out->nickname);
}

// Builds a temporary array of three packed creatures for the player data. A choice without a
// creature leaves its entry zeroed, and if the allocation fails nothing is stored.
void StorePartyCopy(BattleTower *tower, u32 slot)
{
    auto *copy = static_cast<FacilityCreature *>(Heap_AllocFromHead(tower->heapId, 3 * sizeof(FacilityCreature)));
    if (copy == nullptr) {
        return;
    }
    std::memset(copy, 0, 3 * sizeof(FacilityCreature));
    for (u32 i = 0; i < 3; ++i) {
        if (const CreatureRecord *creature = ChosenCreature(tower, i)) {
            FacilityCreature_FromCreature(creature, &copy[i]);
        }
    }
    FacilityPlayer_StorePartyCopy(tower->player, slot, copy);
    std::memset(copy, 0, 3 * sizeof(FacilityCreature));
    Heap_Free(copy);
}

// For a cleared set the value is the new streak; for a loss it is the streak plus one, counting
// the lost battle. The single mode stores its party and then shares the streak report with the
// double mode.
void RecordResult(BattleTower *tower, u32 won, u32 value)
{
    switch (tower->mode) {
    case TOWER_MODE_SINGLE:
        StorePartyCopy(tower, 0);
        [[fallthrough]];
    case TOWER_MODE_DOUBLE:
        // Reports begin at 7. A loss after six straight wins also passes, because it arrives here
        // as 7.
        if (value > 6) {
            TvTopic_RecordTowerStreak(tower->save, won, value);
        }
        break;
    case TOWER_MODE_RANKED:
        StorePartyCopy(tower, 1);
        // The score call below is given the challenge save, so the tallies, mode and battle number
        // are written there beforehand.
        TowerChallengeSave_AddTallies(tower->challengeSave, tower->byteTally, tower->tallyA, tower->tallyB);
        TowerChallengeSave_SetValue(tower->challengeSave, TOWER_SAVE_MODE, &tower->mode);
        TowerChallengeSave_SetValue(tower->challengeSave, TOWER_SAVE_BATTLE, &tower->battleNumber);
        FacilityPlayer_ComputeRoomScore(tower->player, tower->challengeSave);
        break;
    default:
        break;
    }
}

// Marks the reward that BattleTower_GiveModeRibbon later hands out. The total must reach 50: a
// start streak of 42 plus 7 wins is 49 and earns nothing. The ranked mode is left out because
// BattleTower_UpdateRank sets the same flag for it.
void CheckLongStreak(BattleTower *tower)
{
    const u32 mode = tower->mode;
    if ((mode == TOWER_MODE_DOUBLE || mode == TOWER_MODE_MULTI || mode == TOWER_MODE_LINK_MULTI)
        && tower->wins + tower->startStreak > kLongStreak) {
        tower->flags |= TOWER_FLAG_REWARD_DUE;
    }
}

// The ribbon number doubles as the creature value that is read and written. Creatures that already
// have it are passed over, and the result is 1 if at least one creature was newly given it.
u32 GiveRibbon(BattleTower *tower, SaveData *save, u32 ribbon)
{
    u32 given = 0;
    for (u32 i = 0; i < tower->partySize && i < TOWER_SLOTS; ++i) {
        CreatureRecord *creature = ChosenCreature(tower, i);
        if (creature == nullptr || Value(creature, ribbon) != 0) {
            continue;
        }
        const u32 one = 1;
        Creature_SetValue(creature, ribbon, &one);
        TvTopic_RecordRibbon(save, creature, ribbon);
        given = 1;
    }
    return given;
}

struct Listed {
    u16 species;
    u16 item;
};

// Some choice of count listed creatures with pairwise different species
// and no two equal non-zero items; the first among the first n - count + 1.
bool CanChoose(const Listed *listed, u32 n, u32 count, u32 start, u32 depth, u32 *chosen)
{
    if (depth == count) {
        return true;
    }
    // The bound stops the search once too few entries are left: choosing 3 of 5, the first pick
    // goes no further than index 2.
    for (u32 i = start; i + (count - depth) <= n; ++i) {
        bool clash = false;
        for (u32 j = 0; j < depth && !clash; ++j) {
            const Listed &other = listed[chosen[j]];
            // Item 0 never clashes, so several creatures may hold nothing. It also lets a caller
            // switch the item rule off by listing all items as 0.
            clash = other.species == listed[i].species || (other.item != 0 && other.item == listed[i].item);
        }
        if (clash) {
            continue;
        }
        // Written before recursing because the deeper call compares against chosen[0] to
        // chosen[depth]. A failed branch needs no undo; the next candidate overwrites the entry.
        chosen[depth] = i;
        if (CanChoose(listed, n, count, i + 1, depth + 1, chosen)) {
            return true;
        }
    }
    return false;
}

} // namespace

u32 BattleTower_GetPartySize(u32 mode)
{
    return mode < std::size(kPartySizes) ? kPartySizes[mode] : 0;
}

// A zero resume starts a fresh challenge in the given mode; otherwise the mode comes from the save
// and the argument is ignored. Returns null if the heap has no room. The caller owns the record
// and gives it back through BattleTower_Free.
BattleTower *BattleTower_New(SaveData *save, u32 resume, u32 mode)
{
    auto *tower = static_cast<BattleTower *>(Heap_AllocFromHead(BATTLE_TOWER_HEAP, sizeof(BattleTower)));
    if (tower == nullptr) {
        return nullptr;
    }
    std::memset(tower, 0, sizeof *tower);
    tower->heapId = BATTLE_TOWER_HEAP;
    tower->magic = BATTLE_TOWER_MAGIC;
    tower->save = save;
    tower->challengeSave = SaveData_GetTowerChallengeSave(save);
    tower->player = SaveData_GetFacilityPlayer(save);
    // Cleared on both paths, and set again only by BattleTower_SaveChallenge, so the save stops
    // counting as suspended as soon as it is opened.
    TowerChallengeSave_SetSaved(tower->challengeSave, false);
    if (resume == 0) {
        tower->mode = static_cast<u8>(mode);
        tower->battleNumber = 1;
        std::fill(std::begin(tower->slots), std::end(tower->slots), TOWER_NO_SLOT);
        std::fill(std::begin(tower->trainerIds), std::end(tower->trainerIds), TOWER_NO_TRAINER);
        // Clearing comes before the mode is written, or the mode would be wiped with the rest.
        TowerChallengeSave_Clear(tower->challengeSave);
        TowerChallengeSave_SetValue(tower->challengeSave, TOWER_SAVE_MODE, &tower->mode);
    } else {
        TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_MODE, &tower->mode);
        TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_BATTLE, &tower->battleNumber);
        TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_SEED, &tower->seed);
        // Battle numbers start at 1, so a challenge saved at battle 4 has 3 wins behind it. The
        // test keeps a stored 0 from wrapping round.
        tower->wins = static_cast<u8>(tower->battleNumber > 0 ? tower->battleNumber - 1 : 0);
        TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_SLOTS, tower->slots);
        TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_TRAINERS, tower->trainerIds);
        if (tower->mode == TOWER_MODE_MULTI) {
            u8 index = 0;
            u8 fixedItems = 0;
            TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_PARTNER_INDEX, &index);
            TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_FIXED_ITEMS, &fixedItems);
            // The index selects entries in the partner, candidate and item arrays, so a stored
            // value past the last candidate is pulled back before use.
            index = static_cast<u8>(std::min<u32>(index, TOWER_CANDIDATES - 1));
            BattleTower_SetPartnerIndex(tower, index);
            TowerChallengeSave_GetValue(tower->challengeSave, TOWER_SAVE_PARTNER, &tower->partners[index]);
            tower->fixedItems[index] = fixedItems;
            BattleTower_RestorePartnerParty(tower, &tower->candidates[index], 300 + index, fixedItems,
                &tower->partners[index], tower->heapId);
        }
    }
    // Party size and the records below depend on the mode, which is settled only after the fresh
    // or resumed branch has run.
    tower->partySize = static_cast<u8>(BattleTower_GetPartySize(tower->mode));
    tower->gender = static_cast<u8>(TrainerInfo_GetGender(SaveData_GetTrainerInfo(save)));
    if (tower->mode != TOWER_MODE_UNRECORDED && KeepsRecords(tower->mode)) {
        // Without a challenge in progress, the start streak and counter keep the zeros from the
        // memset, so an old streak left in the records does not carry over.
        if (IsInProgressAtCreation(save, tower->mode)) {
            tower->startStreak = static_cast<u16>(GetRecord(save, CurrentStreakId(tower->mode)));
            tower->counter = static_cast<u16>(
                FacilityPlayer_UpdateCounter(tower->player, tower->mode, FACILITY_OP_READ));
        }
        tower->towerWins = GameRecords_Get(GameRecordsOf(save), kGameRecordTowerWins);
    }
    if (tower->mode == TOWER_MODE_FRIEND_MULTI) {
        // The friend mode derives its counter from the streak and writes it back to the player
        // data; with sets of seven battles, a streak of 21 gives 3.
        tower->counter = static_cast<u16>(tower->startStreak / TOWER_SET_BATTLES);
        FacilityPlayer_SetCounter(tower->player, tower->mode, tower->counter);
    }
    return tower;
}

void BattleTower_Free(BattleTower *tower)
{
    if (tower == nullptr) {
        return;
    }
    // A record without the right magic is reported and left alone: nothing is detached, wiped or
    // freed.
    if (tower->magic != BATTLE_TOWER_MAGIC) {
        Debug_AssertFailed();
        return;
    }
    // The link table's handlers must not reach a freed record.
    FacilityLink_ReleaseContext(tower);
    // The command table is dropped only while it still points at this record; a table set up for
    // another context stays.
    if (CommCmd_GetContext() == tower) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
    std::memset(tower, 0, sizeof *tower);
    Heap_Free(tower);
}

// Only nulls the cell and frees nothing. It expects the cell to be null already and raises an
// assertion if it is not.
void BattleTower_ClearPointer(BattleTower **cell)
{
    if (cell == nullptr) {
        return;
    }
    if (*cell != nullptr) {
        Debug_AssertFailed();
    }
    *cell = nullptr;
}

// Returns 1 if some choice of count party members meets the entry rules, leaving out eggs and
// banned species. With item checks on, three species of which two hold the same item fail for a
// count of 3; with checks off they pass.
u32 BattleTower_CanPartyEnter(u32 count, SaveData *save, bool checkItems)
{
    Party *party = SaveData_GetParty(save);
    const u32 partyCount = Party_GetCount(party);
    if (partyCount < count) {
        return 0;
    }
    Listed listed[6] {};
    u32 n = 0;
    for (u32 i = 0; i < partyCount && i < 6; ++i) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        if (Value(creature, CREATURE_VALUE_EGG_FLAG) != 0) {
            continue;
        }
        const u16 species = static_cast<u16>(Value(creature, CREATURE_VALUE_SPECIES));
        if (Species_IsBanned(species)) {
            continue;
        }
        const u16 item = checkItems ? static_cast<u16>(Value(creature, CREATURE_VALUE_HELD_ITEM)) : 0;
        bool duplicate = false;
        for (u32 j = 0; j < n && checkItems && !duplicate; ++j) {
            // An entry with the same species and item as a listed one can never widen the choice,
            // so it is left out to shorten the search.
            duplicate = listed[j].species == species && item != 0 && listed[j].item == item;
        }
        if (!duplicate) {
            listed[n++] = { species, item };
        }
    }
    if (n < count) {
        return 0;
    }
    u32 chosen[6] {};
    return CanChoose(listed, n, count, 0, 0, chosen) ? 1 : 0;
}

void BattleTower_StartPartySelect(BattleTower *tower, FieldTask *task, void **resultCell)
{
    if (tower == nullptr) {
        return;
    }
    FacilityPartySelect_Start(FieldTask_GetFieldSystem(task), resultCell, kTowerSelectMode, 0, tower->partySize,
        tower->partySize, kTowerLevelCap, 0);
}

// Returns 1 when a selection was accepted and 0 when there was none or the player backed out. The
// species and items noted here are what BattleTower_CheckSelection and BattleTower_PackPartnerInfo
// use later, so this must run before them.
u32 BattleTower_ReadPartySelection(BattleTower *tower, void **resultCell, SaveData *save)
{
    if (resultCell == nullptr || *resultCell == nullptr) {
        return 0;
    }
    // Ownership moves here from the cell, which is nulled at once; both paths below free the
    // result.
    auto *result = static_cast<PartyMenuArgs *>(*resultCell);
    *resultCell = nullptr;
    if (tower == nullptr || result->byte != 0 || result->slot == FACILITY_PARTY_LEFT) {
        Heap_Free(result);
        return 0;
    }
    Party *party = SaveData_GetParty(save);
    for (u32 i = 0; i < tower->partySize && i < TOWER_SLOTS; ++i) {
        // Selections count from 1 with 0 for none, so a selection of 3 becomes slot 2.
        const u32 slot = result->selection[i] > 0 ? result->selection[i] - 1u : TOWER_NO_SLOT;
        tower->slots[i] = static_cast<u8>(slot);
        const CreatureRecord *creature = slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
        tower->species[i] = creature != nullptr ? static_cast<u16>(Value(creature, CREATURE_VALUE_SPECIES)) : 0;
        tower->items[i] = creature != nullptr ? static_cast<u16>(Value(creature, CREATURE_VALUE_HELD_ITEM)) : 0;
    }
    Heap_Free(result);
    return 1;
}

// Returns 0 for a valid selection, 1 for a repeated species and 2 for a repeated held item. Pairs
// are tested in turn, so an item shared by the first two is reported before a species shared by
// the first and third.
u32 BattleTower_CheckSelection(const BattleTower *tower, SaveData *)
{
    if (tower == nullptr) {
        return 0;
    }
    for (u32 i = 1; i < tower->partySize && i < TOWER_SLOTS; ++i) {
        for (u32 j = 0; j < i; ++j) {
            if (tower->species[i] == tower->species[j]) {
                return 1;
            }
            if (tower->items[i] != 0 && tower->items[i] == tower->items[j]) {
                return 2;
            }
        }
    }
    return 0;
}

// Outside the friend mode the draw depends only on the tower's own seed, so a seed restored from
// the save continues the same sequence.
u16 BattleTower_Random(BattleTower *tower)
{
    if (tower->mode == TOWER_MODE_FRIEND_MULTI) {
        return Random_Next();
    }
    tower->seed = TowerSeed_Step(tower->seed);
    // Dividing by 65535 is not the same as taking the upper 16 bits: seed 131070 gives 2 here,
    // while a shift by 16 would give 1. Changing it would change the draws for a given seed.
    return static_cast<u16>(tower->seed / 65'535);
}

// Takes the continuing seed during a streak and a new one otherwise, and stores it in the
// challenge save at once. The result comes from the seed as it stands, without stepping it.
u32 BattleTower_InitSeed(BattleTower *tower, SaveData *save)
{
    tower->seed = IsInProgress(save, tower->mode) ? TowerSeed_Continue(save) : TowerSeed_New(save);
    TowerChallengeSave_SetValue(tower->challengeSave, TOWER_SAVE_SEED, &tower->seed);
    return static_cast<u16>(tower->seed / 65'535);
}

// Fills the list for the whole set. Paired modes need two trainers per battle, so entries 4 and 5
// both belong to battle 2, counted from 0.
void BattleTower_ChooseTrainers(BattleTower *tower, SaveData *)
{
    u32 level = tower->counter;
    if (IsLinkMode(tower->mode)) {
        // Link modes go by the higher of the two players' counters, so the partner's info must
        // have been received before this call.
        level = std::max<u32>(level, tower->partnerCounter);
    }
    const u32 count = HasPairs(tower->mode) ? TOWER_TRAINERS : TOWER_SET_BATTLES;
    for (u32 i = 0; i < count; ++i) {
        const u32 battle = HasPairs(tower->mode) ? i / 2 : i;
        u32 id = 0;
        // Redraws while the id is already in the list. After 1000 tries the last id is kept even
        // if it repeats, so the loop cannot run forever.
        for (u32 tries = 0; tries < kTrainerDrawLimit; ++tries) {
            id = BattleTower_ChooseTrainerId(tower, level, battle, tower->mode);
            bool repeated = false;
            for (u32 j = 0; j < i && !repeated; ++j) {
                repeated = tower->trainerIds[j] == id;
            }
            if (!repeated) {
                break;
            }
        }
        tower->trainerIds[i] = static_cast<u16>(id);
    }
}

u32 BattleTower_GetBattleNumber(const BattleTower *tower)
{
    return tower->battleNumber;
}

// Battle numbers start at 1, so 8 means seven battles are done. The answer is latched in a flag
// and stays 1 from then on.
u32 BattleTower_IsSetComplete(BattleTower *tower)
{
    if ((tower->flags & TOWER_FLAG_SET_COMPLETE) != 0) {
        return 1;
    }
    if (tower->battleNumber < kSetBattleLimit) {
        return 0;
    }
    tower->flags |= TOWER_FLAG_SET_COMPLETE;
    return 1;
}

u32 BattleTower_GetMode(const BattleTower *tower)
{
    return tower->mode;
}

u32 BattleTower_GetSingleRibbonLevel(const BattleTower *tower)
{
    return (tower->flags & TOWER_FLAG_RIBBON_LEVEL) >> kRibbonLevelShift;
}

void BattleTower_SetSingleRibbonLevel(BattleTower *tower, u32 level)
{
    // Only the ribbon bits change; the mask keeps a large level from spilling into neighbouring
    // flags. Level 2 is stored as 4.
    tower->flags = static_cast<u8>((tower->flags & ~TOWER_FLAG_RIBBON_LEVEL)
        | ((level << kRibbonLevelShift) & TOWER_FLAG_RIBBON_LEVEL));
}

u32 BattleTower_GetPartnerIndex(const BattleTower *tower)
{
    return tower->flags >> kPartnerIndexShift;
}

void BattleTower_SetPartnerIndex(BattleTower *tower, u32 index)
{
    // The index is cut to three bits and sits in the top of the byte, so 6 is stored as 192. The
    // other flags are kept.
    tower->flags = static_cast<u8>((tower->flags & ~TOWER_FLAG_PARTNER_INDEX) | ((index & 7) << kPartnerIndexShift));
}

u32 BattleTower_GetCurrentStreak(SaveData *save, u32 mode)
{
    if (!KeepsRecords(mode)) {
        return 0;
    }
    return GetRecord(save, CurrentStreakId(mode));
}

// Call once per cleared set: a second call would add the wins, the battle and the counter step
// again. Modes without records change nothing.
void BattleTower_RecordSetCleared(BattleTower *tower, SaveData *save, JournalPage *journal)
{
    if (!KeepsRecords(tower->mode)) {
        return;
    }
    const u32 mode = tower->mode;
    // Seven wins on a start streak of 14 give 21, which becomes the start streak of the next tower
    // created while the challenge is in progress.
    const u32 value = tower->wins + tower->startStreak;
    SetRecord(save, CurrentStreakId(mode), value);
    SetInProgress(save, mode, true);
    FacilityData_SetRecordToMax(Records(save), BestStreakId(mode), FacilityRecords_GetFriendSlot(BestStreakId(mode)),
        value);
    GameRecords *records = GameRecordsOf(save);
    GameRecords_Add(records, kGameRecordTowerWins, TOWER_SET_BATTLES);
    // This steps the stored counter, not tower->counter, so BattleTower_AwardPoints still pays by
    // the value loaded when the tower was created.
    FacilityPlayer_UpdateCounter(tower->player, mode, FACILITY_OP_INCREMENT);
    if (mode != TOWER_MODE_FRIEND_MULTI) {
        GameRecords_Add(records, kGameRecordFacilityBattles, 1);
    }
    GameRecords_AddScore(records, kScoreTowerSet);
    CheckLongStreak(tower);
    RecordResult(tower, 1, value);
    if (mode == TOWER_MODE_RANKED) {
        if (JournalEntry *entry = JournalEntry_New(tower->heapId)) {
            Journal_AddEntry(journal, entry, kJournalTowerKind);
        }
    }
}

void BattleTower_RecordLoss(BattleTower *tower, SaveData *save)
{
    if (!KeepsRecords(tower->mode)) {
        return;
    }
    const u32 mode = tower->mode;
    const u32 value = tower->wins + tower->startStreak;
    const u32 bestId = BestStreakId(mode);
    // Read before the next call, which may replace the record.
    const u32 oldBest = GetRecord(save, bestId);
    const u32 best = FacilityData_SetRecordToMax(Records(save), bestId, FacilityRecords_GetFriendSlot(bestId), value);
    // An unchanged best also qualifies if it is a whole number of sets: with sets of seven, 21
    // does and 20 does not. A best of 1 or less is never reported.
    if (best > 1 && (oldBest < best || (oldBest == best && best % TOWER_SET_BATTLES == 0))
        && (mode == TOWER_MODE_SINGLE || mode == TOWER_MODE_DOUBLE)) {
        TvTopic_RecordTowerBest(save, best, ChosenCreature(tower, 0), mode == TOWER_MODE_SINGLE ? 1 : 0);
    }
    SetRecord(save, CurrentStreakId(mode), value);
    // The streak just written stays readable, but with this cleared the next challenge in an
    // ordinary mode starts from 0.
    SetInProgress(save, mode, false);
    GameRecords *records = GameRecordsOf(save);
    // Only this set's wins are added, because earlier sets were counted when they were cleared.
    GameRecords_Add(records, kGameRecordTowerWins, tower->wins);
    FacilityPlayer_UpdateCounter(tower->player, mode, FACILITY_OP_RESET);
    if (mode != TOWER_MODE_FRIEND_MULTI) {
        GameRecords_Add(records, kGameRecordFacilityBattles, 1);
    }
    CheckLongStreak(tower);
    RecordResult(tower, 0, std::min(value + 1, kRecordCap));
}

// Writes what BattleTower_New reads on resume, so a value added to one belongs in the other. The
// partner fields are written only in the multi mode, the one mode that restores them.
void BattleTower_SaveChallenge(BattleTower *tower)
{
    TowerChallengeSave *save = tower->challengeSave;
    TowerChallengeSave_SetValue(save, TOWER_SAVE_MODE, &tower->mode);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_BATTLE, &tower->battleNumber);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_SLOTS, tower->slots);
    TowerChallengeSave_AddTallies(save, tower->byteTally, tower->tallyA, tower->tallyB);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_TRAINERS, tower->trainerIds);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_SEED, &tower->seed);
    if (tower->mode == TOWER_MODE_MULTI) {
        // Clamped because the partner bits can hold up to 7, and the index selects array entries
        // below.
        const u8 index = static_cast<u8>(std::min<u32>(BattleTower_GetPartnerIndex(tower), TOWER_CANDIDATES - 1));
        TowerChallengeSave_SetValue(save, TOWER_SAVE_PARTNER_INDEX, &index);
        TowerChallengeSave_SetValue(save, TOWER_SAVE_PARTNER, &tower->partners[index]);
        TowerChallengeSave_SetValue(save, TOWER_SAVE_FIXED_ITEMS, &tower->fixedItems[index]);
    }
    // Set last, once all the values are in place.
    TowerChallengeSave_SetSaved(save, true);
}

// Ends a suspended challenge without building a tower, working from the mode in the save. The
// streak and counter go to 0 and the in-progress mark is cleared. The ranked and friend modes get
// no new seed. The mode is returned in every case.
u32 BattleTower_DropSavedChallenge(SaveData *save)
{
    u8 mode = 0;
    TowerChallengeSave_GetValue(SaveData_GetTowerChallengeSave(save), TOWER_SAVE_MODE, &mode);
    if (!KeepsRecords(mode)) {
        return mode;
    }
    SetInProgress(save, mode, false);
    FacilityPlayer_UpdateCounter(SaveData_GetFacilityPlayer(save), mode, FACILITY_OP_RESET);
    SetRecord(save, CurrentStreakId(mode), 0);
    if (mode != TOWER_MODE_RANKED && mode != TOWER_MODE_FRIEND_MULTI) {
        TowerSeed_New(save);
    }
    return mode;
}

u32 BattleTower_AwardPoints(BattleTower *tower)
{
    u32 points = 0;
    const u32 counter = tower->counter;
    switch (tower->mode) {
    case TOWER_MODE_RANKED: {
        const u32 rank = FacilityPlayer_UpdateRank(tower->player, FACILITY_OP_READ);
        // The rank is held to 1 to 10 and then shifted to an index from 0: rank 3 pays 5, and
        // ranks 8 to 10 all pay 10.
        points = kRankedPoints[std::clamp<u32>(rank, 1, 10) - 1];
        break;
    }
    case TOWER_MODE_LINK_MULTI:
    case TOWER_MODE_FRIEND_MULTI:
        // A counter of 3 pays 11; from 7 upwards the payment stays at 18.
        points = counter < std::size(kLinkPoints) ? kLinkPoints[counter] : 18;
        break;
    case TOWER_MODE_SINGLE:
    case TOWER_MODE_DOUBLE:
    case TOWER_MODE_MULTI:
        // A ribbon level set for this challenge outranks the counter and pays a flat 20. Otherwise
        // a counter of 3 pays 4, and 7 or more pays 7.
        if (BattleTower_GetSingleRibbonLevel(tower) != 0) {
            points = 20;
        } else {
            points = counter < std::size(kSoloPoints) ? kSoloPoints[counter] : 7;
        }
        break;
    default:
        return 0;
    }
    FacilityPlayer_UpdatePoints(tower->player, points, FACILITY_POINTS_ADD);
    return points;
}

// Op 1 handles a rise and op 2 a loss, each returning 1 only if the rank was changed; any other op
// returns the current rank. The tower may be null, in which case the reward flag is not set.
u32 BattleTower_UpdateRank(BattleTower *tower, SaveData *save, u32 op)
{
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const u32 rank = FacilityPlayer_UpdateRank(player, FACILITY_OP_READ);
    if (op == 1) {
        FacilityPlayer_UpdateFlag(player, kRankRewardFlag, FACILITY_OP_CLEAR);
        if (rank >= FACILITY_RANK_MAX) {
            if (tower != nullptr) {
                tower->flags |= TOWER_FLAG_REWARD_DUE;
            }
            return 0;
        }
        FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
        // This tests the rank from before the rise, so going from 4 to 5 earns the reward and
        // going from 3 to 4 does not.
        if (rank > 3 && tower != nullptr) {
            tower->flags |= TOWER_FLAG_REWARD_DUE;
        }
        return 1;
    }
    if (op == 2) {
        // The loss is counted even at the lowest rank, where the rank itself cannot drop.
        const u32 losses = FacilityPlayer_UpdateLossCount(player, FACILITY_OP_INCREMENT);
        if (rank <= 1) {
            return 0;
        }
        if (losses >= kRankLossLimits[std::min<u32>(rank, 10)]) {
            FacilityPlayer_UpdateRank(player, FACILITY_OP_LOWER);
            // The count restarts after a drop, so losses already spent do not count against the
            // lower rank.
            FacilityPlayer_UpdateLossCount(player, FACILITY_OP_RESET);
            FacilityPlayer_UpdateFlag(player, kRankRewardFlag, FACILITY_OP_CLEAR);
            return 1;
        }
        return 0;
    }
    return rank;
}

u32 BattleTower_GiveSingleRibbon(BattleTower *tower, SaveData *save)
{
    const u32 level = BattleTower_GetSingleRibbonLevel(tower);
    // Level 0 means no ribbon is due. The upper bound keeps the lookup inside the three-entry
    // table, where levels 1 and 2 give 26 and 27.
    if (tower->mode != TOWER_MODE_SINGLE || level == 0 || level > 2) {
        return 0;
    }
    return GiveRibbon(tower, save, kRibbonSingle[level]);
}

u32 BattleTower_GiveModeRibbon(BattleTower *tower, SaveData *save)
{
    // The flag comes from CheckLongStreak or BattleTower_UpdateRank, so one of them must have run
    // first. The mode test also keeps the index within the five-entry ribbon table.
    if ((tower->flags & TOWER_FLAG_REWARD_DUE) == 0 || tower->mode == TOWER_MODE_SINGLE
        || tower->mode > TOWER_MODE_RANKED) {
        return 0;
    }
    return GiveRibbon(tower, save, kModeRibbons[tower->mode]);
}

// Reads the stored streak, so the set's result must be recorded first. Streaks of 50 to 99 are
// checked against one flag and 100 or more against another. The flag is only read here; handing
// out the trophy must mark it elsewhere.
u32 BattleTower_IsTrophyDue(const BattleTower *tower, SaveData *save)
{
    const u32 streak = BattleTower_GetCurrentStreak(save, tower->mode);
    if (streak < 50) {
        return 0;
    }
    const u32 flag = streak < 100 ? kTrophyFlagBelow100 : kTrophyFlag100;
    return FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), flag, FACILITY_OP_READ) == 0 ? 1 : 0;
}

u32 BattleTower_GetOpponentGraphicsId(const BattleTower *tower, u32 slot)
{
    if (tower == nullptr || slot > 1) {
        return 0;
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(tower->opponents[slot].trainer.trainerClass));
}

bool BattleTower_GetOpponentMessage(const void *record, u32 slot, u16 words[4])
{
    const auto *tower = static_cast<const BattleTower *>(record);
    // The record arrives as an untyped pointer, so the magic confirms that it is a tower before
    // the opponents are read. On failure the caller's words stay untouched.
    if (tower == nullptr || slot > 1 || tower->magic != BATTLE_TOWER_MAGIC) {
        return false;
    }
    std::memcpy(words, &tower->opponents[slot].trainer.intro, sizeof tower->opponents[slot].trainer.intro);
    return true;
}

// Word order is gender, two species, counter, and BattleTower_ReceivePartnerInfo reads the same
// positions. Clearing the buffer first sends the unused remainder as zeros.
void BattleTower_PackPartnerInfo(BattleTower *tower, u32)
{
    std::memset(tower->sendBuffer, 0, sizeof tower->sendBuffer);
    Put16(tower->sendBuffer, 0, tower->gender);
    Put16(tower->sendBuffer, 1, tower->species[0]);
    Put16(tower->sendBuffer, 2, tower->species[1]);
    Put16(tower->sendBuffer, 3, FacilityPlayer_UpdateCounter(tower->player, TOWER_MODE_LINK_MULTI, FACILITY_OP_READ));
}

void BattleTower_PackTrainerIds(BattleTower *tower, u32)
{
    std::memset(tower->sendBuffer, 0, sizeof tower->sendBuffer);
    std::memcpy(tower->sendBuffer, tower->trainerIds, sizeof tower->trainerIds);
}

void BattleTower_PackRetire(BattleTower *tower, u32 answer)
{
    std::memset(tower->sendBuffer, 0, sizeof tower->sendBuffer);
    Put16(tower->sendBuffer, 0, answer);
    // The own answer is kept in the flags because BattleTower_ReceiveRetire combines it with the
    // partner's, so this must run first.
    tower->flags = static_cast<u8>((answer & 1) != 0 ? tower->flags | TOWER_FLAG_RETIRE
                                                     : tower->flags & ~TOWER_FLAG_RETIRE);
}

// Stores the partner's details and returns a bit mask of the player's own species that the partner
// also chose: 1 for the first, 2 for the second, 3 for both. A missing or short block returns 0
// and stores nothing.
u16 BattleTower_ReceivePartnerInfo(BattleTower *tower, const void *block, u32 size)
{
    if (tower == nullptr || block == nullptr || size < TOWER_LINK_BLOCK_SIZE) {
        return 0;
    }
    const auto *words = static_cast<const u8 *>(block);
    tower->partnerGender = static_cast<u8>(Get16(words, 0));
    tower->partnerSpecies[0] = static_cast<u16>(Get16(words, 1));
    tower->partnerSpecies[1] = static_cast<u16>(Get16(words, 2));
    tower->partnerCounter = static_cast<u16>(Get16(words, 3));
    // Picks the partner entry by gender: 0 gives index 5 and 1 gives index 6.
    BattleTower_SetPartnerIndex(tower, (tower->partnerGender + kPartnerGenderOffset) & 7);
    u16 answer = 0;
    for (u32 i = 0; i < 2; ++i) {
        if (tower->species[i] == tower->partnerSpecies[0] || tower->species[i] == tower->partnerSpecies[1]) {
            answer = static_cast<u16>(answer | (1u << i));
        }
    }
    return answer;
}

// Net id 0 keeps its own list and the other side takes it over, so both fight the same trainers.
// Returns 1 once a block has been handled, even if its ids were refused.
u16 BattleTower_ReceiveTrainerIds(BattleTower *tower, const void *block, u32 size, u32 ownNetId)
{
    // The 70-byte block, or the complex's 28 bytes of ids alone.
    const bool whole = size == TOWER_LINK_BLOCK_SIZE || size == sizeof tower->trainerIds;
    if (tower == nullptr || block == nullptr || !whole || ownNetId == 0) {
        return 0;
    }
    u16 ids[TOWER_TRAINERS];
    std::memcpy(ids, block, sizeof ids);
    const u32 archive = BattleTower_GetDraw(tower).trainerArchive;
    // All ids are checked before any is copied, so the list is replaced as a whole or not at all.
    for (u16 id : ids) {
        if (!FacilityTrainer_Exists(id, archive)) {
            Script_Log("tower: partner sent trainer id %u, which names no trainer; own ids kept", id);
            return 1;
        }
    }
    std::memcpy(tower->trainerIds, ids, sizeof ids);
    return 1;
}

u16 BattleTower_ReceiveRetire(BattleTower *tower, const void *block, u32 size)
{
    if (tower == nullptr || block == nullptr || size < TOWER_LINK_BLOCK_SIZE) {
        return 0;
    }
    // One player is enough: the result is 1 if either side chose to retire.
    return ((tower->flags & TOWER_FLAG_RETIRE) != 0 || Get16(static_cast<const u8 *>(block), 0) != 0) ? 1 : 0;
}
