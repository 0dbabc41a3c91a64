/*
 * Runs the challenge object of a battle streak: it copies the entered creatures out of the save,
 * sets up trainers and opponents, hands both parties to a battle, scores the result and writes
 * progress back. A new challenge starts fresh or from a suspended record, and the matching prepare
 * function must then fill the trainer ids and opponents before a battle can be built. Around a
 * battle the order is begin, create the set-up, take the results, score. Battles change the
 * challenge's own party copies, so the save party keeps its state apart from held items given
 * back. Streaks, points and ranks go through a registered table of record ids, and that part is
 * skipped when the table is absent.
 */
#include "game/facilities/d/facility_d.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_opponents.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = FACILITY_HEAP;
constexpr u32 kLevel = 50;
constexpr u32 kModes = 4;
// The row is 0 for unlinked and 1 for linked modes, the column is the number of rounds. Three
// rounds give 4 unlinked and 11 linked; column 0 gives nothing.
constexpr u16 kRewards[2][9] = { { 0, 3, 3, 4, 4, 5, 5, 7, 7 }, { 0, 8, 9, 11, 12, 14, 15, 18, 18 } };

const FacilityDRecordCalls *sRecords;

bool HaveRecords()
{
    // A table with even one null entry counts as no table, so code past this check can call any of
    // the seven functions without testing it again.
    if (sRecords == nullptr || sRecords->bestStreak == nullptr || sRecords->currentStreak == nullptr
        || sRecords->balance == nullptr || sRecords->pointsSpent == nullptr || sRecords->bestStreakPoints == nullptr
        || sRecords->rank == nullptr || sRecords->friendSlot == nullptr) {
        Facility_Log("facility D has no record ids");
        return false;
    }
    return true;
}

// Callers must have passed HaveRecords first, because friendSlot is called here without a check.
// The same holds for the two setters below.
u32 GetRecord(SaveData *save, u32 id)
{
    return FacilityData_GetRecord(SaveData_GetFacilityData(save), id, sRecords->friendSlot(id));
}

void SetRecord(SaveData *save, u32 id, u32 value)
{
    FacilityData_SetRecord(SaveData_GetFacilityData(save), id, sRecords->friendSlot(id), value);
}

u32 SetRecordToMax(SaveData *save, u32 id, u32 value)
{
    return FacilityData_SetRecordToMax(SaveData_GetFacilityData(save), id, sRecords->friendSlot(id), value);
}

SaveData *Save(const FacilityDChallenge *d)
{
    return d->owner.save;
}

u32 ValueOf(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

void SetValueOf(CreatureRecord *c, u32 field, u32 value)
{
    Creature_SetValue(c, field, &value);
}

bool LinkContinue(SaveData *save)
{
    const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
    // Without field calls, or without a variable behind the id, the answer is no, and the linked
    // streak then starts over.
    const u16 *var = calls != nullptr && calls->getSavedVar != nullptr
        ? calls->getSavedVar(save, FACILITY_D_LINK_CONTINUE_VAR)
        : nullptr;
    return var != nullptr && *var == 1;
}

// Counts this player's own creatures, not the whole side. In linked modes d->party holds the
// partner's as well, so loops over own creatures use this and not the party count.
u32 OwnCount(const FacilityDChallenge *d)
{
    return FacilityD_GetPartySize(d->mode, false);
}

// A save party creature at 50 with its damage kept and no held item.
void EnterCreature(FacilityDChallenge *d, const CreatureRecord *from)
{
    CreatureRecord *c = Creature_New(kHeap);
    if (c == nullptr) {
        Facility_Log("no room for an entered creature");
        return;
    }
    // The whole record is copied first, so the changes below stay in the copy and the save party's
    // creature keeps its item and experience.
    std::memcpy(c, from, sizeof *c);
    SetValueOf(c, CREATURE_VALUE_HELD_ITEM, 0);
    // Experience is lowered before the stats are recalculated, since the stats must come from the
    // new level. A creature at level 50 or below skips this and enters as it is.
    if (ValueOf(c, CREATURE_VALUE_LEVEL) > kLevel) {
        SetValueOf(c, CREATURE_VALUE_EXPERIENCE, Species_GetExpForLevel(ValueOf(c, CREATURE_VALUE_SPECIES), kLevel));
        Creature_CalcStats(c);
    }
    Party_AddCreature(d->party, c);
    // The party holds its own copy by now, so the temporary record is released here.
    Heap_Free(c);
}

// Converts one generated set into a full creature at level 50 and appends it. If the heap has no
// room the opponent is left out and the party ends up shorter, with a log line as the sign.
void AddOpponent(FacilityDChallenge *d, const FacilityCreature *fc)
{
    CreatureRecord *c = Creature_New(kHeap);
    if (c == nullptr) {
        Facility_Log("no room for an opponent creature");
        return;
    }
    FacilityCreature_ToCreature(fc, c, FACILITY_LEVEL_50);
    FacilityD_AddToParty(&d->owner, d->opponents, c);
    Heap_Free(c);
}

bool SetIdSound(u32 set)
{
    // Set ids are member numbers of the archive, so the count itself is already out of range.
    return set < Archive_GetMemberCountById(FACILITY_SET_ARCHIVE);
}

} // namespace

void FacilityD_RegisterRecordCalls(const FacilityDRecordCalls *calls)
{
    // The pointer is kept, not the contents, so the table must stay alive for as long as records
    // are used.
    sRecords = calls;
}

u8 FacilityD_GetOpponentPartySize(u8 mode, bool wholeSide)
{
    return FacilityD_GetPartySize(mode, wholeSide);
}

u32 FacilityD_GetOwnFirstSlot()
{
    // Both consoles keep the shared party in one order, the pair of net id 0 in slots 0-1 and the
    // other pair in slots 2-3, so a slot number means the same creature on either side.
    return Comm_GetCurrentNetId() != 0 ? 2 : 0;
}

bool FacilityD_IsSavedRecordSound(SaveData *save, const FacilityDSavedChallenge *saved)
{
    // The mode is tested before anything else because the slot loop below uses it to look up the
    // party size.
    if (saved == nullptr || FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_MODE, 0) >= kModes
        || FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_BATTLE_INDEX, 0) >= FACILITY_D_BATTLES) {
        return false;
    }
    const u32 partyCount = Party_GetCount(SaveData_GetParty(save));
    const u8 mode = static_cast<u8>(FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_MODE, 0));
    // Just the slots this mode uses are checked; in a linked mode the third slot may hold
    // anything.
    for (u32 i = 0; i < FacilityD_GetPartySize(mode, false); ++i) {
        if (FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_SLOTS, i) >= partyCount) {
            return false;
        }
    }
    for (u32 i = 0; i < FACILITY_D_TRAINER_IDS; ++i) {
        if (!FacilityTrainer_Exists(FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_TRAINER_IDS, i),
                FACILITY_TRAINER_ARCHIVE)) {
            return false;
        }
    }
    for (u32 i = 0; i < FACILITY_D_SIDE; ++i) {
        if (!SetIdSound(FacilityDSaved_GetValue(saved, FACILITY_D_SAVED_SETS, i))) {
            return false;
        }
    }
    return true;
}

FacilityDChallenge *FacilityDChallenge_New(SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2, u8 slot3)
{
    if (save == nullptr) {
        return nullptr;
    }
    auto *d = static_cast<FacilityDChallenge *>(Heap_AllocFromHead(kHeap, sizeof(FacilityDChallenge)));
    if (d == nullptr) {
        Facility_Log("no room for facility D's challenge");
        return nullptr;
    }
    // The zero fill is what lets FacilityDChallenge_Free run on a half-built challenge: pointers
    // not yet set are null and get skipped. It also gives a streak of 0 when no records can be
    // read.
    std::memset(d, 0, sizeof *d);
    d->heapId = kHeap;
    d->owner.save = save;
    d->saved = SaveData_GetFacilityDSavedChallenge(save);
    d->party = Party_New(kHeap);
    d->opponents = Party_New(kHeap);
    if (d->party == nullptr || d->opponents == nullptr) {
        Facility_Log("no room for facility D's parties");
        FacilityDChallenge_Free(d);
        return nullptr;
    }
    // This must come before the fresh branch, which clears the saved record. After a refusal the
    // mode and slots come from the arguments, not from the record.
    if (resume != 0 && !FacilityD_IsSavedRecordSound(save, d->saved)) {
        Facility_Log("facility D's suspended record is unsound: a fresh challenge starts");
        resume = 0;
    }
    Party *saveParty = SaveData_GetParty(save);
    if (resume == 0) {
        if (mode >= kModes) {
            Facility_Log("facility D mode %u taken as 3", mode);
        }
        d->mode = static_cast<u8>(std::min<u32>(mode, kModes - 1));
        d->battleIndex = 0;
        FacilityDSaved_Clear(d->saved);
        // Mode 3 keeps its continue mark in a field variable, the other modes in a flag bit of
        // their own.
        const bool continuing = d->mode == 3
            ? LinkContinue(save)
            : FacilityFlags3_GetValue(SaveData_GetFacilityFlags3(save), FACILITY_FLAG3_BIT, d->mode) == 1;
        if (HaveRecords()) {
            if (continuing) {
                d->streak = static_cast<u16>(GetRecord(save, sRecords->currentStreak(d->mode)));
            } else {
                // A broken streak loses its balance and spent points, and all three ranks return
                // to 1. When the streak continues, these stay as they were.
                SetRecord(save, sRecords->balance(d->mode), 0);
                SetRecord(save, sRecords->pointsSpent(d->mode), 0);
                for (u32 k = 0; k < FACILITY_D_RANKS; ++k) {
                    SetRecord(save, sRecords->rank(d->mode, k), 1);
                }
            }
        }
        const u8 slots[FACILITY_D_ENTRANTS] = { slot1, slot2, slot3 };
        std::memcpy(d->slots, slots, sizeof slots);
        // Read before the bonus is added, so startPoints is the balance from before this
        // challenge: a continued balance of 120 is kept as 120 while the record moves on to 130.
        d->startPoints = FacilityD_GetPoints(save, d->mode);
        FacilityD_EarnPoints(save, d->mode, FACILITY_D_START_BONUS);
    } else {
        d->mode = static_cast<u8>(FacilityDSaved_GetValue(d->saved, FACILITY_D_SAVED_MODE, 0));
        d->battleIndex = static_cast<u8>(FacilityDSaved_GetValue(d->saved, FACILITY_D_SAVED_BATTLE_INDEX, 0));
        if (HaveRecords()) {
            d->streak = static_cast<u16>(GetRecord(save, sRecords->currentStreak(d->mode)));
        }
        for (u32 i = 0; i < FACILITY_D_ENTRANTS; ++i) {
            d->slots[i] = static_cast<u8>(FacilityDSaved_GetValue(d->saved, FACILITY_D_SAVED_SLOTS, i));
        }
    }
    // Whole rounds of seven battles: a streak of 21 gives 3, and 20 gives 2.
    d->rounds = static_cast<u16>(d->streak / FACILITY_D_BATTLES);
    const u32 partyCount = Party_GetCount(saveParty);
    for (u32 i = 0; i < FACILITY_D_ENTRANTS; ++i) {
        // Items are read from the save party because EnterCreature strips them from the copies. A
        // slot past the party yields 0 instead of an out-of-range read.
        d->heldItems[i] = d->slots[i] < partyCount
            ? static_cast<u16>(ValueOf(Party_GetCreature(saveParty, d->slots[i]), CREATURE_VALUE_HELD_ITEM))
            : 0;
    }
    for (u32 i = 0; i < OwnCount(d); ++i) {
        if (d->slots[i] >= partyCount) {
            Facility_Log("entered slot %u is past the party of %u", d->slots[i], partyCount);
            continue;
        }
        EnterCreature(d, Party_GetCreature(saveParty, d->slots[i]));
    }
    if (Facility_IsLinkMode(d->mode)) {
        Facility_RecordMetPlayers(save);
    }
    // Done last, so that a challenge that failed halfway is never made live.
    FacilityD_SetLive(d);
    return d;
}

void FacilityDChallenge_Free(FacilityDChallenge *d)
{
    if (d == nullptr) {
        return;
    }
    FacilityLink_ReleaseContext(d);
    // The live pointer is dropped before the memory goes, and just when it points at this
    // challenge. Freeing one that was never made live leaves another's registration alone.
    if (FacilityD_IsLive(d)) {
        FacilityD_SetLive(nullptr);
    }
    if (d->setup != nullptr) {
        FacilityBattle_Free(d->setup);
    }
    if (d->party != nullptr) {
        Heap_Free(d->party);
    }
    if (d->opponents != nullptr) {
        Heap_Free(d->opponents);
    }
    Heap_Free(d);
}

void FacilityDChallenge_PrepareFresh(FacilityDChallenge *d)
{
    const u32 n = std::min<u32>(Party_GetCount(d->party), FACILITY_D_SIDE);
    for (u32 i = 0; i < n; ++i) {
        for (u32 j = 0; j < 4; ++j) {
            d->startPp[i][j] = static_cast<u16>(ValueOf(Party_GetCreature(d->party, i), CREATURE_VALUE_PP_1 + j));
        }
    }
    // Trainers are drawn before the opponents because opponent generation reads their ids. The 14
    // ids form two runs of seven: battle 2 uses ids 2 and 9.
    FacilityD_DrawTrainerIds(d->mode, FacilityD_GetEffectiveWins(d), d->trainerIds, FACILITY_D_TRAINER_IDS);
    FacilityDChallenge_PrepareNextOpponents(d);
}

// Expects a challenge made by resuming, with its party already entered from the save. It puts the
// suspended HP, PP, status and item over those copies, then rebuilds the same opponents from the
// stored set ids.
void FacilityDChallenge_PrepareResumed(FacilityDChallenge *d)
{
    const FacilityDSavedChallenge *s = d->saved;
    const u32 n = std::min<u32>(Party_GetCount(d->party), FACILITY_D_SIDE);
    for (u32 i = 0; i < n; ++i) {
        CreatureRecord *c = Party_GetCreature(d->party, i);
        SetValueOf(c, CREATURE_VALUE_HP, FacilityDSaved_GetValue(s, FACILITY_D_SAVED_HP, i));
        for (u32 j = 0; j < 4; ++j) {
            SetValueOf(c, CREATURE_VALUE_PP_1 + j, FacilityDSaved_GetValue(s, FACILITY_D_SAVED_PP, 4 * i + j));
        }
        SetValueOf(c, CREATURE_VALUE_STATUS, FacilityDSaved_GetValue(s, FACILITY_D_SAVED_STATUS, i));
        SetValueOf(c, CREATURE_VALUE_HELD_ITEM, FacilityDSaved_GetValue(s, FACILITY_D_SAVED_ITEM, i));
    }
    // The trainer ids have to be back before the loop below, which takes the IVs from them.
    for (u32 i = 0; i < FACILITY_D_TRAINER_IDS; ++i) {
        d->trainerIds[i] = static_cast<u16>(FacilityDSaved_GetValue(s, FACILITY_D_SAVED_TRAINER_IDS, i));
    }
    u16 sets[FACILITY_D_SIDE];
    u8 ivs[FACILITY_D_SIDE];
    for (u32 i = 0; i < FACILITY_D_SIDE; ++i) {
        sets[i] = static_cast<u16>(FacilityDSaved_GetValue(s, FACILITY_D_SAVED_SETS, i));
        // Kept in the challenge too, because a later save writes the set ids from d->sets.
        d->sets[i] = sets[i];
        // The second opponent's creatures follow its own trainer's IVs.
        const u32 trainer = d->battleIndex % FACILITY_D_BATTLES + (i >= 2 && Facility_IsLinkMode(d->mode) ? 7 : 0);
        ivs[i] = Facility_GetIvsForTrainer(d->trainerIds[trainer]);
    }
    FacilityCreature creatures[FACILITY_D_SIDE];
    u32 personalities[FACILITY_D_SIDE];
    FacilityCreature_FromSets(creatures, sets, ivs, nullptr, personalities, FACILITY_D_SIDE, kHeap,
        FACILITY_SET_ARCHIVE);
    // Empties the party first; otherwise the creatures would be appended behind the previous
    // opponents.
    Party_Init(d->opponents);
    for (const FacilityCreature &c : creatures) {
        AddOpponent(d, &c);
    }
}

void FacilityDChallenge_PrepareNextOpponents(FacilityDChallenge *d)
{
    const u32 index = d->battleIndex % FACILITY_D_BATTLES;
    Facility_GenerateOpponents(FacilityD_GetOpponentPartySize(d->mode, true), d->trainerIds[index],
        d->trainerIds[index + FACILITY_D_BATTLES], d->sets, d->creatures, d->ivs, d->personalities,
        Facility_IsLinkMode(d->mode) ? 1 : 0);
    FacilityD_BuildOpponentParty(d);
}

// Recreates d->creatures from the sets, IVs and personalities held in the challenge. The opponents
// party is not touched, so FacilityD_BuildOpponentParty must run afterwards for a battle to see
// the change.
void FacilityDChallenge_RebuildOpponents(FacilityDChallenge *d)
{
    FacilityCreature_FromSets(d->creatures, d->sets, d->ivs, d->personalities, nullptr, FACILITY_D_SIDE, kHeap,
        FACILITY_SET_ARCHIVE);
}

void FacilityD_BuildOpponentParty(FacilityDChallenge *d)
{
    Party_Init(d->opponents);
    const u32 n = FacilityD_GetOpponentPartySize(d->mode, true);
    for (u32 i = 0; i < n; ++i) {
        AddOpponent(d, &d->creatures[i]);
    }
}

void FacilityD_ReviveParty(Party *party)
{
    const u32 n = Party_GetCount(party);
    for (u32 i = 0; i < n; ++i) {
        CreatureRecord *c = Party_GetCreature(party, i);
        if (ValueOf(c, CREATURE_VALUE_HAS_SPECIES) == 0) {
            continue;
        }
        // A fainted creature comes back with 1 HP so it can take part in the next battle; others
        // keep their damage. Status is cleared for both, while PP stays spent.
        if (ValueOf(c, CREATURE_VALUE_HP) == 0) {
            SetValueOf(c, CREATURE_VALUE_HP, 1);
        }
        SetValueOf(c, CREATURE_VALUE_STATUS, 0);
    }
}

void FacilityDChallenge_Save(FacilityDChallenge *d, u32 kind)
{
    FacilityDSavedChallenge *s = d->saved;
    SaveData *save = Save(d);
    FacilityDSaved_SetValue(s, FACILITY_D_SAVED_MODE, 0, d->mode);
    FacilityDSaved_SetSuspended(s, true);
    FacilityDSaved_SetValue(s, FACILITY_D_SAVED_BATTLE_INDEX, 0, d->battleIndex);
    if (HaveRecords()) {
        SetRecord(save, sRecords->currentStreak(d->mode), d->streak);
        if (kind != 2) {
            const u32 bestId = sRecords->bestStreak(d->mode);
            // The old best has to be read before the next line raises it, since the comparison
            // below needs both values.
            const u32 oldBest = GetRecord(save, bestId);
            const u32 newBest = SetRecordToMax(save, bestId, d->streak);
            const u32 balance = GetRecord(save, sRecords->balance(d->mode));
            const u32 pointsId = sRecords->bestStreakPoints(d->mode);
            // A tied best keeps the higher balance. A new best takes the current balance even when
            // it is lower, so the points belong to that streak. With best 14, a streak of 14 can
            // only raise the points, 21 replaces them and 7 leaves them alone.
            if (oldBest == d->streak) {
                SetRecordToMax(save, pointsId, balance);
            } else if (oldBest < newBest) {
                SetRecord(save, pointsId, balance);
            }
        }
    }
    if (kind != 2) {
        FacilityFlags3_SetValue(SaveData_GetFacilityFlags3(save), FACILITY_FLAG3_BIT, d->mode, d->continueFlag);
        // Setting this record also goes through the registered table, hence the second check.
        if (d->mode == 3 && HaveRecords()) {
            SetRecord(save, FACILITY_D_FRIEND_FLAG, d->continueFlag);
        }
    }
    for (u32 i = 0; i < FACILITY_D_TRAINER_IDS; ++i) {
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_TRAINER_IDS, i, d->trainerIds[i]);
    }
    for (u32 i = 0; i < FACILITY_D_ENTRANTS; ++i) {
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_SLOTS, i, d->slots[i]);
    }
    const u32 n = std::min<u32>(Party_GetCount(d->party), FACILITY_D_SIDE);
    for (u32 i = 0; i < n; ++i) {
        const CreatureRecord *c = Party_GetCreature(d->party, i);
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_HP, i, ValueOf(c, CREATURE_VALUE_HP));
        for (u32 j = 0; j < 4; ++j) {
            // PP values lie flat, four to a creature: move 3 of creature 2 is entry 11.
            // FacilityDChallenge_PrepareResumed reads them with the same formula.
            FacilityDSaved_SetValue(s, FACILITY_D_SAVED_PP, 4 * i + j, ValueOf(c, CREATURE_VALUE_PP_1 + j));
        }
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_STATUS, i, ValueOf(c, CREATURE_VALUE_STATUS));
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_ITEM, i, ValueOf(c, CREATURE_VALUE_HELD_ITEM));
    }
    const u32 m = std::min<u32>(Party_GetCount(d->opponents), FACILITY_D_SIDE);
    for (u32 i = 0; i < m; ++i) {
        FacilityDSaved_SetValue(s, FACILITY_D_SAVED_SETS, i, d->sets[i]);
    }
}

void FacilityDChallenge_ClearRound(FacilityDChallenge *d)
{
    d->continueFlag = 1;
    // Stops counting at 8, the last column of the reward table.
    if (d->rounds <= 7) {
        d->rounds++;
    }
    // Reset before the save, so the stored record points at the first battle of the next round.
    d->battleIndex = 0;
    FacilityDChallenge_Save(d, 0);
}

void FacilityDChallenge_End(FacilityDChallenge *d)
{
    if (HaveRecords()) {
        for (u32 k = 0; k < FACILITY_D_RANKS; ++k) {
            SetRecord(Save(d), sRecords->rank(d->mode, k), 1);
        }
    }
    FacilityDChallenge_Save(d, 1);
}

// Call before the battle: the score compares PP against the snapshot taken here. Rows count from
// the player's own first creature, so on the child row 0 is party slot 2. A slot with no creature
// is stored as 0 and adds nothing to the PP total.
void FacilityDChallenge_BeginBattle(FacilityDChallenge *d)
{
    const u32 f = FacilityD_GetOwnFirstSlot();
    const u32 n = Party_GetCount(d->party);
    for (u32 i = 0; i < OwnCount(d); ++i) {
        for (u32 j = 0; j < 4; ++j) {
            d->startPp[i][j] = f + i < n
                ? static_cast<u16>(ValueOf(Party_GetCreature(d->party, f + i), CREATURE_VALUE_PP_1 + j))
                : 0;
        }
    }
    FacilityD_ReviveParty(d->party);
    // Clears the marks too, so opponents marked earlier do not add to the next score.
    std::memset(d->arrays, 0, sizeof d->arrays);
}

void FacilityDChallenge_TakeBattleResults(FacilityDChallenge *d)
{
    BattleSetup *s = d->setup;
    if (s == nullptr) {
        return;
    }
    // Copies a creature back just when both the battle party and the challenge party have that
    // position; otherwise the slot keeps its state from before the battle.
    auto take = [&](u32 slot, Party *from, u32 index) {
        if (from != nullptr && index < Party_GetCount(from) && slot < Party_GetCount(d->party)) {
            Party_ReplaceCreature(d->party, slot, Party_GetCreature(from, index));
        }
    };
    take(0, s->parties[0], 0);
    take(1, s->parties[0], 1);
    // Linked, battle parties 0 and 2 bring two creatures each; unlinked, party 0 brings all three.
    if (Facility_IsLinkMode(d->mode)) {
        take(2, s->parties[2], 0);
        take(3, s->parties[2], 1);
    } else {
        take(2, s->parties[0], 2);
    }
    // The result is read before the set-up is freed. Clearing the pointer then keeps
    // FacilityDChallenge_Free from freeing it again and makes a second call do nothing.
    d->lastWon = FacilityBattle_IsWin(s->result) ? 1 : 0;
    FacilityBattle_Free(s);
    d->setup = nullptr;
}

// Adds up health, PP thrift and marked opponents. With one creature untouched (3 + 3 + 1), one
// poisoned at 40 of 100 HP (3 + 1), one fainted (0) and 12 PP used (4), the score is 15, plus 7
// for each marked opponent. Run it after the results are taken, or it measures the party from
// before the battle.
u16 FacilityDChallenge_CalcBattleScore(FacilityDChallenge *d)
{
    d->faintedFlag = 0;
    const u32 f = FacilityD_GetOwnFirstSlot();
    const u32 have = Party_GetCount(d->party);
    s32 score = 0;
    u32 ppLeft = 0;
    u32 ppStart = 0;
    for (u32 i = 0; i < OwnCount(d); ++i) {
        for (u32 j = 0; j < 4; ++j) {
            ppStart += d->startPp[i][j];
        }
        if (f + i >= have) {
            continue;
        }
        const CreatureRecord *c = Party_GetCreature(d->party, f + i);
        if (ValueOf(c, CREATURE_VALUE_HAS_SPECIES) == 0) {
            continue;
        }
        const u32 hp = ValueOf(c, CREATURE_VALUE_HP);
        const u32 max = ValueOf(c, CREATURE_VALUE_MAX_HP);
        if (hp == 0) {
            d->faintedFlag = 1;
        } else {
            score += 3;
            // Full HP gives 3, at least half gives 2, less gives 1. Half is rounded down: with 101
            // max HP, 50 still gives 2.
            score += hp == max ? 3 : hp < max / 2 ? 1 : 2;
            if (ValueOf(c, CREATURE_VALUE_STATUS) == 0) {
                score += 1;
            }
        }
        // A fainted creature's remaining PP is counted as well; leaving it out would make its
        // unused PP look spent.
        for (u32 j = 0; j < 4; ++j) {
            ppLeft += ValueOf(c, CREATURE_VALUE_PP_1 + j);
        }
    }
    // PP restored during the battle counts as none used.
    const u32 used = ppStart > ppLeft ? ppStart - ppLeft : 0;
    score += used < 6 ? 8 : used <= 10 ? 6 : used <= 15 ? 4 : 0;
    for (u32 i = 0; i < FacilityD_GetOpponentPartySize(d->mode, true); ++i) {
        if (d->arrays[1][i] == 1) {
            score += 7;
        }
    }
    // Even the worst battle is worth one point.
    return static_cast<u16>(std::max(score, 1));
}

void FacilityDChallenge_GiveBackItems(FacilityDChallenge *d)
{
    Party *party = SaveData_GetParty(Save(d));
    const u32 n = Party_GetCount(party);
    // Writes to the save party, not to the challenge's copies. The slots must still name the same
    // creatures as when the challenge was made.
    for (u32 i = 0; i < OwnCount(d); ++i) {
        if (d->slots[i] < n) {
            SetValueOf(Party_GetCreature(party, d->slots[i]), CREATURE_VALUE_HELD_ITEM, d->heldItems[i]);
        }
    }
}

u16 FacilityD_GetEffectiveWins(const FacilityDChallenge *d)
{
    return d != nullptr ? Facility_GetEffectiveWins(d->mode, d->rounds, d->partnerRounds) : 0;
}

u16 FacilityD_GetTrainerAiFlags(const FacilityDChallenge *d)
{
    return Facility_GetTrainerAiFlags(FACILITY_BATTLE_D, d->mode, d->trainerIds[d->battleIndex % FACILITY_D_BATTLES],
        FacilityD_GetEffectiveWins(d));
}

u16 FacilityD_GetRoundReward(const FacilityDChallenge *d)
{
    // These two streaks, the battles right after the boss cues at 20 and 48, pay 20 in place of
    // the table value.
    if (d->mode == 0 && (d->streak == 21 || d->streak == 49)) {
        return 20;
    }
    // The column is capped because rounds taken from a long streak can pass the table: a streak of
    // 70 gives 10 and reads column 8.
    return kRewards[Facility_IsLinkMode(d->mode) ? 1 : 0][std::min<u32>(d->rounds, 8)];
}

u16 FacilityD_GetBossCue(const FacilityDChallenge *d)
{
    if (d->mode != 0) {
        return 0;
    }
    return d->streak == 20 ? 1 : d->streak == 48 ? 2 : 0;
}

BattleSetup *FacilityD_CreateBattleSetup(FacilityDChallenge *d, const FacilityAppArgs *args)
{
    // Opponents start at full health; the player's party is passed on with its damage.
    Party_HealAll(d->opponents);
    const u32 index = d->battleIndex % FACILITY_D_BATTLES;
    FacilityBattlePlan plan {};
    plan.battleType = FacilityD_GetBattleType(d->mode);
    plan.background = Facility_GetBattleBackground(FACILITY_BATTLE_D);
    plan.players = d->party;
    plan.playerFirst = FacilityD_GetOwnFirstSlot();
    plan.playerCount = OwnCount(d);
    plan.opponents = d->opponents;
    // The count per opposing trainer, unlike the whole side used when the party is built.
    plan.opponentCount = FacilityD_GetOpponentPartySize(d->mode, false);
    plan.trainerIds[0] = d->trainerIds[index];
    plan.trainerIds[1] = d->trainerIds[index + FACILITY_D_BATTLES];
    plan.aiFlags = FacilityD_GetTrainerAiFlags(d);
    plan.linked = Facility_IsLinkMode(d->mode);
    // The set-up is returned and not stored here. FacilityDChallenge_TakeBattleResults looks for
    // it in d->setup.
    return FacilityBattle_Build(args, &plan);
}

u16 FacilityD_ReadRank(SaveData *save, u8 mode, u8 kind)
{
    // The result 0 lies outside the valid ranks 1-3, so a caller can tell a refused read from a
    // real rank.
    if (mode >= kModes || kind >= FACILITY_D_RANKS || save == nullptr || !HaveRecords()) {
        return 0;
    }
    return static_cast<u16>(GetRecord(save, sRecords->rank(mode, kind)));
}

void FacilityD_WriteRank(SaveData *save, u8 mode, u8 kind, u16 rank)
{
    if (mode >= kModes || kind >= FACILITY_D_RANKS || save == nullptr || !HaveRecords()) {
        return;
    }
    // Rank 0 is stored as 1 and rank 5 as 3. The constant serves here as the highest rank, above
    // as the number of kinds.
    SetRecord(save, sRecords->rank(mode, kind), std::clamp<u16>(rank, 1, FACILITY_D_RANKS));
}

u16 FacilityD_GetPoints(SaveData *save, u8 mode)
{
    if (save == nullptr || mode >= kModes || !HaveRecords()) {
        return 0;
    }
    return static_cast<u16>(GetRecord(save, sRecords->balance(mode)));
}

void FacilityD_EarnPoints(SaveData *save, u8 mode, u16 n)
{
    if (save == nullptr || mode >= kModes || !HaveRecords()) {
        Facility_Log("facility D points: mode %u earns nothing", mode);
        return;
    }
    const u32 id = sRecords->balance(mode);
    const u32 balance = GetRecord(save, id);
    // A balance of 9,995 plus 10 is stored as 9,999. The game record below still gains the full
    // 10.
    SetRecord(save, id, balance + n < 10'000 ? balance + n : FACILITY_D_COUNT_MAX);
    GameRecords_Add(SaveData_GetGameRecords(save), FACILITY_D_POINTS_RECORD, n);
}

void FacilityD_Spend(SaveData *save, u8 mode, u16 n)
{
    if (save == nullptr) {
        return;
    }
    FacilityD_SpendPoints(SaveData_GetFacilityData(save), mode, n);
}

void FacilityDChallenge_ChargeDecision(FacilityDChallenge *d)
{
    const bool byChild = d->decision >= 6;
    // True when the side that decided is this console. Decision 7 is the child's, so the child
    // pays from its own balance and the parent lowers its copy of the partner's points; with
    // decision 3 the roles swap.
    const bool mine = byChild == (Comm_GetCurrentNetId() != 0);
    if (mine) {
        FacilityD_Spend(Save(d), d->mode, FACILITY_D_DECISION_CHARGE);
    } else {
        d->partnerPoints = d->partnerPoints > FACILITY_D_DECISION_CHARGE
            ? static_cast<u16>(d->partnerPoints - FACILITY_D_DECISION_CHARGE)
            : 0;
    }
}

void FacilityDChallenge_SwapBalance(FacilityDChallenge *d, u8 a)
{
    if (d->mode != 3 || !HaveRecords()) {
        return;
    }
    const u32 id = sRecords->balance(d->mode);
    // Call with 0 first: it backs up the current balance and puts the starting one in its place.
    // Any other value writes the backup back. With 120 at the start and 145 now, the record reads
    // 120 in between and 145 again afterwards.
    if (a == 0) {
        d->pointsBackup = static_cast<u16>(GetRecord(Save(d), id));
        SetRecord(Save(d), id, d->startPoints);
    } else {
        SetRecord(Save(d), id, d->pointsBackup);
    }
}
