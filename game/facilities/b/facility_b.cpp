/*
 * Runs a challenge with rented creatures from creation to release, including what is saved of it.
 * A FacilityBChallenge carries the state between calls: a round is drawn anew or restored, the
 * picks become the battle party, and progress goes to the facility records and the suspended
 * record. Between battles the next opponent is drawn first, then a swap is applied, then the
 * opponent party is rebuilt; each step reads what the one before left. Set ids travel beside the
 * parties, in partySets and next.sets, so whatever changes a party slot must change its set id
 * too.
 */
#include "game/facilities/b/facility_b.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_opponents.h"
#include "game/facilities/records/facility_stamp.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_HEAP;
// The first row is for the unlinked modes, the second for the linked ones. The column is the
// number of cleared rounds, capped at 8, so a third cleared round gives 5 alone and 12 linked.
constexpr u16 kRewards[2][9] = { { 0, 5, 5, 5, 5, 7, 7, 8, 9 }, { 0, 10, 11, 12, 13, 16, 17, 19, 21 } };
// Room for one side of four from the player and one from the opponent. A player party of six
// leaves only two places for the opponents.
constexpr u32 kExclusionMax = 8;
constexpr u32 kSwapRecord = 64;
// All six IVs of a facility creature are equal; the attack one is read.
constexpr u32 kIvField = CREATURE_VALUE_IV_HP + 1;
// Indexed by level. These records hold the continue flag of mode 3, next to the flag bit every
// mode writes.
constexpr u32 kFriendFlag[2] = { 102, 104 };

// The caller's table is kept by pointer, so it must outlive the challenges that use it.
const FacilityBRecordCalls *sRecords;

// The record helpers below call through sRecords without checking it, so a caller has to pass this
// test first. One missing function disables the whole set, which avoids writing a streak without
// its swap count.
bool HaveRecords()
{
    if (sRecords == nullptr || sRecords->bestStreak == nullptr || sRecords->currentStreak == nullptr
        || sRecords->countAtBest == nullptr || sRecords->currentCount == nullptr || sRecords->friendSlot == nullptr) {
        Facility_Log("facility B has no record ids");
        return false;
    }
    return true;
}

FacilityData *Records(const FacilityBChallenge *b)
{
    return SaveData_GetFacilityData(b->save);
}

u32 GetRecord(const FacilityBChallenge *b, u32 id)
{
    return FacilityData_GetRecord(Records(b), id, sRecords->friendSlot(id));
}

void SetRecord(const FacilityBChallenge *b, u32 id, u32 value)
{
    FacilityData_SetRecord(Records(b), id, sRecords->friendSlot(id), value);
}

u32 SetRecordToMax(const FacilityBChallenge *b, u32 id, u32 value)
{
    return FacilityData_SetRecordToMax(Records(b), id, sRecords->friendSlot(id), value);
}

// Each pair of mode and level has its own bit: modes 0-3 at level 0 take bits 0-3, at level 1 bits
// 4-7. Mode 2 at level 1 is bit 6. A mode past 3 would run into the other level's bits, which is
// why the mode is clamped wherever it is set.
u32 FlagBit(const FacilityBChallenge *b)
{
    return b->mode + 4u * b->level;
}

// Missing field calls or a missing variable count as "not continuing", so the streak then starts
// at 0.
bool LinkContinue(SaveData *save)
{
    const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
    const u16 *var = calls != nullptr && calls->getSavedVar != nullptr
        ? calls->getSavedVar(save, FACILITY_B_LINK_CONTINUE_VAR)
        : nullptr;
    return var != nullptr && *var == 1;
}

u8 LevelCode(const FacilityBChallenge *b)
{
    return Facility_LevelCode(FacilityB_GetLevel(b->level));
}

// A facility creature built at the facility level joins the party as a loan.
void AddRental(FacilityBChallenge *b, Party *party, const FacilityCreature *fc)
{
    // A scratch record, filled, handed to the party and released within this call. If it can't be
    // allocated the party gets no entry, so code walking a party goes by Party_GetCount and not by
    // the size of the mode.
    CreatureRecord *c = Creature_New(kHeap);
    if (c == nullptr) {
        Facility_Log("no room for a rental creature");
        return;
    }
    FacilityCreature_ToCreature(fc, c, LevelCode(b));
    Facility_AddRentalToParty(b->save, party, c);
    Heap_Free(c);
}

// Exchanges slot i with a random slot, possibly itself. The four arrays are parallel, so they must
// move together: a set id left behind would describe another creature than the one in its slot.
void ShuffleRental(FacilityBRentalBlock *r, u32 i)
{
    const u32 j = Random_Next() % FACILITY_B_RENTALS;
    std::swap(r->sets[i], r->sets[j]);
    std::swap(r->ivs[i], r->ivs[j]);
    std::swap(r->personalities[i], r->personalities[j]);
    std::swap(r->creatures[i], r->creatures[j]);
}

u32 ValueOf(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

// A set id is a member index of the set archive, so the first id refused equals the member count.
bool SetIdSound(u32 set)
{
    return set < Archive_GetMemberCountById(FACILITY_SET_ARCHIVE);
}

} // namespace

void FacilityB_RegisterRecordCalls(const FacilityBRecordCalls *calls)
{
    sRecords = calls;
}

// Checks the values that later serve as indices or archive members, before anything is restored
// from them. One bad id among the 14 trainers or the eight sets refuses the whole record, as a
// round can't be restored in part.
bool FacilityB_IsSavedRecordSound(const FacilityBSavedChallenge *saved)
{
    if (saved == nullptr || FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_MODE, 0) > 3
        || FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_BATTLE_INDEX, 0) >= FACILITY_B_BATTLES) {
        return false;
    }
    for (u32 i = 0; i < FACILITY_B_TRAINER_IDS; ++i) {
        if (!FacilityTrainer_Exists(FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_TRAINER_IDS, i),
                FACILITY_TRAINER_ARCHIVE)) {
            return false;
        }
    }
    for (u32 i = 0; i < FACILITY_B_SIDE; ++i) {
        if (!SetIdSound(FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_PLAYER_SETS, i))
            || !SetIdSound(FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_OPPONENT_SETS, i))) {
            return false;
        }
    }
    return true;
}

FacilityBChallenge *FacilityB_CreateChallenge(SaveData *save, u8 resume, u8 mode, u8 level)
{
    if (save == nullptr) {
        return nullptr;
    }
    auto *b = static_cast<FacilityBChallenge *>(Heap_AllocFromHead(kHeap, sizeof(FacilityBChallenge)));
    if (b == nullptr) {
        Facility_Log("no room for facility B's challenge");
        return nullptr;
    }
    // The zeroed block lets FacilityB_FreeChallenge run on a half-built challenge, since it skips
    // null pointers. It also gives streak, swapCount and continueFlag their starting value of 0.
    std::memset(b, 0, sizeof *b);
    b->heapId = kHeap;
    b->save = save;
    b->saved = SaveData_GetFacilityBSaved(save);
    b->playerParty = Party_New(kHeap);
    b->opponentParty = Party_New(kHeap);
    if (b->playerParty == nullptr || b->opponentParty == nullptr) {
        Facility_Log("no room for facility B's parties");
        FacilityB_FreeChallenge(b);
        return nullptr;
    }
    // freshRound outlives this function on purpose. The script may still ask for a restore
    // afterwards, and FacilityB_PrepareRound then uses the flag to draw a new round instead of
    // reading the refused record.
    if (resume != 0 && !FacilityB_IsSavedRecordSound(b->saved)) {
        Facility_Log("facility B's suspended record is unsound: a fresh round starts");
        resume = 0;
        b->freshRound = 1;
    }
    if (resume == 0) {
        if (mode > 3) {
            Facility_Log("facility B mode %u taken as 3", mode);
        }
        b->mode = static_cast<u8>(std::min<u32>(mode, 3));
        b->level = level != 0 ? 1 : 0;
        b->battleIndex = 0;
        FacilityBSaved_Clear(b->saved);
        // Mode 3 takes its permission to continue from a saved script variable, the other modes
        // from their flag bit. Without it the streak and swap count stay 0, whatever the records
        // hold.
        const bool continuing = b->mode == 3
            ? LinkContinue(save)
            : FacilityFlags1_GetValue(SaveData_GetFacilityFlags1(save), FACILITY_FLAG_VALUE_BIT, FlagBit(b)) == 1;
        if (continuing && HaveRecords()) {
            b->streak = static_cast<u16>(GetRecord(b, sRecords->currentStreak(b->mode, b->level)));
            b->swapCount = static_cast<u16>(GetRecord(b, sRecords->currentCount(b->mode, b->level)));
        }
    } else {
        // A suspended round takes mode and level from the record and ignores the arguments. Its
        // streak is read back without asking for the continue flag, because the round was
        // interrupted and not ended.
        b->mode = static_cast<u8>(FacilityBSaved_GetValue(b->saved, FACILITY_B_SAVED_MODE, 0));
        b->level = static_cast<u8>(FacilityBSaved_GetValue(b->saved, FACILITY_B_SAVED_LEVEL, 0));
        b->battleIndex = static_cast<u8>(FacilityBSaved_GetValue(b->saved, FACILITY_B_SAVED_BATTLE_INDEX, 0));
        if (HaveRecords()) {
            b->streak = static_cast<u16>(GetRecord(b, sRecords->currentStreak(b->mode, b->level)));
            b->swapCount = static_cast<u16>(GetRecord(b, sRecords->currentCount(b->mode, b->level)));
        }
    }
    // The round count isn't stored but derived from the streak: 23 wins give 23 / 7 = 3 cleared
    // rounds, with the remainder dropped.
    b->roundCount = static_cast<u16>(b->streak / FACILITY_B_BATTLES);
    if (Facility_IsLinkMode(b->mode)) {
        Facility_RecordMetPlayers(save);
    }
    // Done last, so link messages and script commands can't reach a challenge that is still being
    // filled.
    FacilityB_SetLive(b);
    return b;
}

void FacilityB_FreeChallenge(FacilityBChallenge *b)
{
    if (b == nullptr) {
        return;
    }
    // The link context and the live pointer go first, so that nothing can look the challenge up
    // while its parts are being released.
    FacilityLink_ReleaseContext(b);
    FacilityB_SetLive(nullptr);
    // The task holds the challenge as its data and would run on freed memory if it outlived it.
    if (b->scrollTask != nullptr) {
        SysTask_Remove(b->scrollTask);
    }
    if (b->setup != nullptr) {
        FacilityBattle_Free(b->setup);
    }
    if (b->playerParty != nullptr) {
        Heap_Free(b->playerParty);
    }
    if (b->opponentParty != nullptr) {
        Heap_Free(b->opponentParty);
    }
    Heap_Free(b);
}

void FacilityB_PrepareRound(FacilityBChallenge *b, u16 restore)
{
    // The restore asked for is overruled when the suspended record was refused at creation.
    if (restore != 0 && !b->freshRound) {
        FacilityB_RestoreRound(b);
    } else {
        FacilityB_StartNewRound(b);
    }
}

void FacilityB_StartNewRound(FacilityBChallenge *b)
{
    // Cleared here so that the refusal affects a single round; a later restore request is honoured
    // again.
    b->freshRound = 0;
    const u16 r = FacilityB_GetEffectiveWins(b);
    FacilityB_DrawTrainerIds(b->mode, r, b->trainerIds, FACILITY_B_TRAINER_IDS);
    FacilityBRentalBlock &own = b->rentals;
    FacilityB_GenerateRentals(r, b->level, own.sets, own.creatures, own.ivs, own.personalities, b->swapCount, nullptr,
        nullptr);
    // Slots 4 and 5 each trade places with a random slot, so the last two creatures drawn don't
    // always stand at the end of the choice.
    ShuffleRental(&own, 4);
    ShuffleRental(&own, 5);
    const bool linked = Facility_IsLinkMode(b->mode);
    if (linked) {
        u16 species[FACILITY_B_RENTALS];
        u16 items[FACILITY_B_RENTALS];
        for (u32 i = 0; i < FACILITY_B_RENTALS; ++i) {
            species[i] = static_cast<u16>(FacilityCreature_GetSpecies(&own.creatures[i]));
            items[i] = own.creatures[i].item;
        }
        // The partner's six use the partner's own swap count. The species and items of the
        // player's six are passed in as well, so this draw has to come after the first one and
        // after its shuffle.
        FacilityBRentalBlock &p = b->partner;
        FacilityB_GenerateRentals(r, b->level, p.sets, p.creatures, p.ivs, p.personalities, b->partnerSwaps, species,
            items);
        ShuffleRental(&p, 4);
        ShuffleRental(&p, 5);
    }
    // The player's six come first, the partner's six behind them. Alone, only the first 6 are
    // passed as valid; the partner half is copied all the same but lies past that count.
    FacilityCreature known[2 * FACILITY_B_RENTALS];
    std::copy(std::begin(own.creatures), std::end(own.creatures), known);
    std::copy(std::begin(b->partner.creatures), std::end(b->partner.creatures), known + FACILITY_B_RENTALS);
    FacilityBOpponentBlock &n = b->next;
    FacilityB_GenerateOpponentParty(FacilityB_GetOpponentPartySize(b->mode, true), b->trainerIds[b->battleIndex % FACILITY_B_BATTLES],
        b->level, known, n.sets, n.creatures, n.ivs, n.personalities, linked ? 12 : 6);
    // All six rentals enter the party for now. FacilityB_BuildBattleParties starts it over and
    // keeps just the picks.
    for (u32 i = 0; i < FACILITY_B_RENTALS; ++i) {
        AddRental(b, b->playerParty, &own.creatures[i]);
    }
}

void FacilityB_RestoreRound(FacilityBChallenge *b)
{
    const FacilityBSavedChallenge *s = b->saved;
    for (u32 i = 0; i < FACILITY_B_TRAINER_IDS; ++i) {
        b->trainerIds[i] = static_cast<u16>(FacilityBSaved_GetValue(s, FACILITY_B_SAVED_TRAINER_IDS, i));
    }
    u16 sets[FACILITY_B_SIDE];
    u8 ivs[FACILITY_B_SIDE];
    u32 personalities[FACILITY_B_SIDE];
    FacilityCreature creatures[FACILITY_B_SIDE];
    for (u32 side = 0; side < 2; ++side) {
        // Relies on the saved fields being numbered in a row for each side: set ids at base, IVs
        // at base + 1, personalities at base + 2. Reordering that enumeration would break the
        // loop.
        const u32 base = side == 0 ? FACILITY_B_SAVED_PLAYER_SETS : FACILITY_B_SAVED_OPPONENT_SETS;
        for (u32 i = 0; i < FACILITY_B_SIDE; ++i) {
            sets[i] = static_cast<u16>(FacilityBSaved_GetValue(s, base, i));
            ivs[i] = static_cast<u8>(FacilityBSaved_GetValue(s, base + 1, i));
            personalities[i] = FacilityBSaved_GetValue(s, base + 2, i);
        }
        FacilityCreature_FromSets(creatures, sets, ivs, personalities, nullptr, FACILITY_B_SIDE, kHeap,
            FACILITY_SET_ARCHIVE);
        Party *party = side == 0 ? b->playerParty : b->opponentParty;
        for (u32 i = 0; i < FACILITY_B_SIDE; ++i) {
            AddRental(b, party, &creatures[i]);
            // For the opponents only next.sets is refilled. That is enough for
            // FacilityB_DrawNextOpponent, which keeps those ids for a swap, reads species and
            // items from the party and then fills the rest of next itself.
            if (side == 0) {
                b->partySets[i] = sets[i];
            } else {
                b->next.sets[i] = sets[i];
            }
        }
    }
}

// A suspended round (kind 2) stores the current streak and swaps but leaves the best records and
// the continue flag alone, because the round's outcome is still open.
void FacilityB_SaveProgress(FacilityBChallenge *b, u32 kind)
{
    FacilityBSavedChallenge *s = b->saved;
    FacilityBSaved_SetValue(s, FACILITY_B_SAVED_LEVEL, 0, b->level);
    FacilityBSaved_SetValue(s, FACILITY_B_SAVED_MODE, 0, b->mode);
    FacilityBSaved_SetSaved(s, true);
    FacilityBSaved_SetValue(s, FACILITY_B_SAVED_BATTLE_INDEX, 0, b->battleIndex);
    if (HaveRecords()) {
        SetRecord(b, sRecords->currentCount(b->mode, b->level), b->swapCount);
        SetRecord(b, sRecords->currentStreak(b->mode, b->level), b->streak);
        if (kind != 2) {
            const u32 bestId = sRecords->bestStreak(b->mode, b->level);
            // The old best must be read before the next line raises it, or a new best couldn't be
            // told from an equal one.
            const u32 oldBest = GetRecord(b, bestId);
            const u32 newBest = SetRecordToMax(b, bestId, b->streak);
            const u32 countId = sRecords->countAtBest(b->mode, b->level);
            // The swap count belongs to the best streak. With a best of 21, a streak of 21 keeps
            // the higher of the two counts, a streak of 22 replaces the count even by a lower one,
            // and a streak of 10 changes neither.
            if (oldBest == b->streak) {
                SetRecordToMax(b, countId, b->swapCount);
            } else if (oldBest < newBest) {
                SetRecord(b, countId, b->swapCount);
            }
        }
    }
    if (kind != 2) {
        // continueFlag is 0 in a new challenge and becomes 1 in FacilityB_ClearRound. A save after
        // a battle therefore withdraws the right to continue until the round is cleared.
        FacilityFlags1_SetValue(SaveData_GetFacilityFlags1(b->save), FACILITY_FLAG_VALUE_BIT, FlagBit(b),
            b->continueFlag);
        // This write falls back to the own slot when no friendSlot is registered, so it doesn't
        // depend on HaveRecords.
        if (b->mode == 3) {
            FacilityData_SetRecord(Records(b), kFriendFlag[b->level & 1],
                sRecords != nullptr && sRecords->friendSlot != nullptr ? sRecords->friendSlot(kFriendFlag[b->level & 1])
                                                                         : FACILITY_OWN_SLOT,
                b->continueFlag);
        }
    }
    for (u32 i = 0; i < FACILITY_B_TRAINER_IDS; ++i) {
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_TRAINER_IDS, i, b->trainerIds[i]);
    }
    // The record keeps four a side; the party may hold six after 93.
    const u32 players = std::min<u32>(Party_GetCount(b->playerParty), FACILITY_B_SIDE);
    // The set id comes from partySets, while IV and personality are read back from the creature
    // itself. With fewer than four creatures the remaining entries keep what they held.
    for (u32 i = 0; i < players; ++i) {
        const CreatureRecord *c = Party_GetCreature(b->playerParty, i);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_SETS, i, b->partySets[i]);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_IVS, i, ValueOf(c, kIvField));
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_PERSONALITIES, i, ValueOf(c, CREATURE_VALUE_PERSONALITY));
    }
    const u32 opponents = std::min<u32>(Party_GetCount(b->opponentParty), FACILITY_B_SIDE);
    for (u32 i = 0; i < opponents; ++i) {
        const CreatureRecord *c = Party_GetCreature(b->opponentParty, i);
        // The set id comes from next, the other two values from the party, so both must describe
        // the same opponents. That doesn't hold between FacilityB_DrawNextOpponent and
        // FacilityB_RebuildOpponentParty.
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_SETS, i, b->next.sets[i]);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_IVS, i, ValueOf(c, kIvField));
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_PERSONALITIES, i, ValueOf(c, CREATURE_VALUE_PERSONALITY));
    }
}

void FacilityB_ClearRound(FacilityBChallenge *b)
{
    b->continueFlag = 1;
    // Stops at 8, the last column of kRewards. The streak isn't touched here; the script counts
    // each win on its own.
    if (b->roundCount <= 7) {
        b->roundCount++;
    }
    // Has to be zeroed before the save: an index of 7 would make FacilityB_IsSavedRecordSound
    // refuse the record.
    b->battleIndex = 0;
    FacilityB_SaveProgress(b, 0);
}

void FacilityB_BuildBattleParties(FacilityBChallenge *b)
{
    Party_Init(b->playerParty);
    const u32 n = FacilityB_GetPartySize(b->mode);
    for (u32 i = 0; i < n; ++i) {
        const u16 pick = b->screenResults[i];
        // A pick indexes the six rentals, so it is checked before either array is read.
        if (pick >= FACILITY_B_RENTALS) {
            Facility_Log("rental %u chosen: none taken", pick);
            continue;
        }
        AddRental(b, b->playerParty, &b->rentals.creatures[pick]);
        // Remembers which set fills the party slot; saving and swapping both depend on it.
        b->partySets[i] = b->rentals.sets[pick];
    }
    const u32 m = FacilityB_GetOpponentPartySize(b->mode, true);
    for (u32 i = 0; i < m; ++i) {
        AddRental(b, b->opponentParty, &b->next.creatures[i]);
    }
}

// Gathers the species and items of both current parties and passes them to the draw of the next
// opponent. Only next is redrawn: opponentParty still holds the opponents just met, so that
// FacilityB_ApplySwap can take one of them.
void FacilityB_DrawNextOpponent(FacilityBChallenge *b)
{
    u16 species[kExclusionMax] {};
    u16 items[kExclusionMax] {};
    u32 count = 0;
    const u32 players = Party_GetCount(b->playerParty);
    for (u32 i = 0; i < players && count < kExclusionMax; ++i, ++count) {
        const CreatureRecord *c = Party_GetCreature(b->playerParty, i);
        species[count] = static_cast<u16>(ValueOf(c, CREATURE_VALUE_SPECIES));
        items[count] = static_cast<u16>(ValueOf(c, CREATURE_VALUE_HELD_ITEM));
    }
    const u32 opponents = std::min<u32>(Party_GetCount(b->opponentParty), FACILITY_B_SIDE);
    for (u32 i = 0; i < opponents; ++i) {
        // Saves the current opponents' set ids before the draw overwrites next.sets;
        // FacilityB_ApplySwap looks them up here. It happens even when the lists are full. From
        // here on the first four rentals.sets no longer match rentals.creatures.
        b->rentals.sets[i] = b->next.sets[i];
        if (count < kExclusionMax) {
            const CreatureRecord *c = Party_GetCreature(b->opponentParty, i);
            species[count] = static_cast<u16>(ValueOf(c, CREATURE_VALUE_SPECIES));
            items[count] = static_cast<u16>(ValueOf(c, CREATURE_VALUE_HELD_ITEM));
            count++;
        }
    }
    const u32 n = FacilityB_GetOpponentPartySize(b->mode, true);
    const FacilityBSetRow *range
        = FacilityB_GetOpponentSetRange(b->trainerIds[b->battleIndex % FACILITY_B_BATTLES], b->level);
    FacilityB_DrawSets(species, items, static_cast<int>(count), static_cast<int>(n), b->next.sets, range, 0, b->next.ivs);
    FacilityCreature_FromSets(b->next.creatures, b->next.sets, b->next.ivs, nullptr, b->next.personalities,
        static_cast<int>(n), kHeap, FACILITY_SET_ARCHIVE);
}

void FacilityB_ApplySwap(FacilityBChallenge *b)
{
    u16 mine = b->screenResults[0];
    u16 theirs = b->screenResults[1];
    // The partner's swap stood: the same creature changes in this room.
    const bool partners = mine == FACILITY_B_NO_SWAP && Facility_IsLinkMode(b->mode)
        && b->screenResults[FACILITY_B_PARTNER_SWAP_RESULT] >= 2;
    if (partners) {
        mine = b->screenResults[FACILITY_B_PARTNER_SWAP_RESULT];
        theirs = b->screenResults[FACILITY_B_PARTNER_SWAP_RESULT + 1];
    } else if (mine == FACILITY_B_NO_SWAP) {
        return;
    }
    // The party counts guard the two lookups in the parties, the comparisons with six guard
    // partySets and rentals.sets.
    if (mine >= Party_GetCount(b->playerParty) || theirs >= Party_GetCount(b->opponentParty)
        || theirs >= FACILITY_B_RENTALS || mine >= FACILITY_B_RENTALS) {
        Facility_Log("swap %u for %u refused", mine, theirs);
        return;
    }
    Party_ReplaceCreature(b->playerParty, mine, Party_GetCreature(b->opponentParty, theirs));
    // Without this the slot would be saved under the set id of the creature given away, and a
    // restore would bring that one back. The id is the one FacilityB_DrawNextOpponent put aside.
    b->partySets[mine] = b->rentals.sets[theirs];
    if (partners) {
        return; // the partner counts its own swap
    }
    if (b->swapCount < FACILITY_B_COUNT_MAX) {
        b->swapCount++;
    }
    GameRecords_Increment(SaveData_GetGameRecords(b->save), kSwapRecord);
}

// Starts the party over with the creatures in next. It must follow FacilityB_ApplySwap, as the
// opponents a swap picks from are gone afterwards.
void FacilityB_RebuildOpponentParty(FacilityBChallenge *b)
{
    Party_Init(b->opponentParty);
    const u32 n = FacilityB_GetOpponentPartySize(b->mode, true);
    for (u32 i = 0; i < n; ++i) {
        AddRental(b, b->opponentParty, &b->next.creatures[i]);
    }
}

void FacilityB_BuildRentalParty(FacilityBChallenge *b)
{
    FacilityBRentalBlock &r = b->rentals;
    // Recomputes the creatures from the ids, IVs and personalities in the block, so changes to
    // those arrays take effect here. It belongs before FacilityB_DrawNextOpponent, which reuses
    // the first four set ids.
    FacilityCreature_FromSets(r.creatures, r.sets, r.ivs, r.personalities, nullptr, FACILITY_B_RENTALS, kHeap,
        FACILITY_SET_ARCHIVE);
    Party_Init(b->playerParty);
    for (const FacilityCreature &c : r.creatures) {
        AddRental(b, b->playerParty, &c);
    }
}

void FacilityB_AppendPartnerCreatures(FacilityBChallenge *b)
{
    // Removes from the end, so the player's two picks keep slots 0 and 1 and the partner's two
    // always land in slots 2 and 3.
    while (Party_GetCount(b->playerParty) > 2) {
        Party_RemoveCreature(b->playerParty, Party_GetCount(b->playerParty) - 1);
    }
    FacilityBRentalBlock &p = b->partner;
    FacilityCreature_FromSets(p.creatures, p.sets, p.ivs, p.personalities, nullptr, 2, kHeap, FACILITY_SET_ARCHIVE);
    for (u32 i = 0; i < 2; ++i) {
        AddRental(b, b->playerParty, &p.creatures[i]);
        b->partySets[2 + i] = p.sets[i];
    }
}

void FacilityB_RebuildNextOpponents(FacilityBChallenge *b)
{
    FacilityBOpponentBlock &n = b->next;
    // Recomputes all four places whatever the mode; those reading next limit themselves to the
    // opponent party size.
    FacilityCreature_FromSets(n.creatures, n.sets, n.ivs, n.personalities, nullptr, FACILITY_B_SIDE, kHeap,
        FACILITY_SET_ARCHIVE);
}

u16 FacilityB_GetEffectiveWins(const FacilityBChallenge *b)
{
    return b != nullptr ? Facility_GetEffectiveWins(b->mode, b->roundCount, b->partnerRounds) : 0;
}

u16 FacilityB_GetTrainerAiFlags(const FacilityBChallenge *b)
{
    return Facility_GetTrainerAiFlags(FACILITY_BATTLE_B, b->mode, b->trainerIds[b->battleIndex % FACILITY_B_BATTLES],
        FacilityB_GetEffectiveWins(b));
}

u16 FacilityB_GetRoundAward(const FacilityBChallenge *b)
{
    // Replaces the table's value at the two boss streaks. Streaks of 21 and 49 mean 3 and 7
    // rounds, which would otherwise give 5 and 8.
    if (b->mode == 0 && (b->streak == 21 || b->streak == 49)) {
        return 20;
    }
    return kRewards[Facility_IsLinkMode(b->mode) ? 1 : 0][std::min<u32>(b->roundCount, 8)];
}

u16 FacilityB_GetBossCue(const FacilityBChallenge *b)
{
    if (b->mode != 0) {
        return 0;
    }
    // A streak of 20 is two rounds and six wins, so the seventh battle of the third round comes
    // next; 48 is the same point in the seventh round.
    return b->streak == 20 ? 1 : b->streak == 48 ? 2 : 0;
}

u16 FacilityB_GetCommonType(const FacilityBChallenge *b)
{
    constexpr u32 kTypes = 18;
    u32 counts[kTypes] {};
    CreatureRecord *c = Creature_New(kHeap);
    if (c == nullptr) {
        return 255;
    }
    const u32 n = FacilityB_GetOpponentPartySize(b->mode, true);
    for (u32 i = 0; i < n; ++i) {
        FacilityCreature_ToCreature(&b->next.creatures[i], c, LevelCode(b));
        const u32 t1 = ValueOf(c, CREATURE_VALUE_TYPE_1);
        u32 t2 = ValueOf(c, CREATURE_VALUE_TYPE_2);
        // A creature whose two types are equal must count once, or it would pass for a shared type
        // by itself. 255 lies past the counters and is skipped below.
        if (t2 == t1) {
            t2 = 255;
        }
        if (t1 < kTypes) {
            counts[t1]++;
        }
        if (t2 < kTypes) {
            counts[t2]++;
        }
    }
    Heap_Free(c);
    // max_element returns the first of equal maxima, hence the lowest type. Three opponents with
    // types 10/10, 10/2 and 2/11 give types 2 and 10 two counts each, and the result is 2. A
    // maximum of 1 means nothing is shared.
    const u32 *best = std::max_element(std::begin(counts), std::end(counts));
    return *best <= 1 ? 255 : static_cast<u16>(best - counts);
}

BattleSetup *FacilityB_CreateBattleSetup(FacilityBChallenge *b, const FacilityAppArgs *args)
{
    // Both parties enter the battle healed, so damage from the battle before doesn't carry over.
    Party_HealAll(b->playerParty);
    Party_HealAll(b->opponentParty);
    const bool linked = Facility_IsLinkMode(b->mode);
    const u32 index = b->battleIndex % FACILITY_B_BATTLES;
    FacilityBattlePlan plan {};
    plan.battleType = FacilityB_GetBattleType(b->mode);
    plan.background = Facility_GetBattleBackground(FACILITY_BATTLE_B);
    plan.players = b->playerParty;
    plan.playerCount = FacilityB_GetPartySize(b->mode);
    plan.opponents = b->opponentParty;
    plan.opponentCount = FacilityB_GetOpponentPartySize(b->mode, false);
    plan.trainerIds[0] = b->trainerIds[index];
    // The 14 ids are two runs of seven, the second one for the second trainer. Battle index 3 uses
    // entries 3 and 10.
    plan.trainerIds[1] = b->trainerIds[index + FACILITY_B_BATTLES];
    plan.aiFlags = FacilityB_GetTrainerAiFlags(b);
    plan.linked = linked;
    return FacilityBattle_Build(args, &plan);
}
