/*
 * Carries one facility E challenge from entry to its last battle, with the save as its backing
 * store. A new challenge is built fresh or from the suspended record, its opponents are drawn or
 * restored, the party's statistics are noted before the board, and a battle setup is made; after
 * the battle, score, result and held items are read back and the statistics restored. The work is
 * done on the challenge's own two parties, while the player's party in the save gets its held
 * items back at the end. Streaks go through registered record calls; without them a streak starts
 * at 0 and is not saved.
 */
#include "game/facilities/e/facility_e.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_opponents.h"
#include "game/facilities/records/facility_stamp.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_command.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = FACILITY_HEAP;
// Row 0 is for the unlinked modes and row 1 for the linked ones; the column is the number of
// rounds, capped at 8. Five rounds give 4 points unlinked and 13 linked.
constexpr u16 kAwards[2][9] = { { 0, 2, 2, 2, 2, 4, 4, 5, 6 }, { 0, 7, 8, 9, 10, 13, 14, 16, 17 } };
constexpr u32 kFriendContinueFlag = 110;
// Both tables are indexed by a count of creatures capped at 4, so three or more score nothing.
constexpr u8 kHurtA[5] = { 8, 6, 4, 0, 0 };
constexpr u8 kHurtF[5] = { 6, 4, 2, 0, 0 };

// The pointer itself is kept, so the registered table has to stay valid for as long as challenges
// run.
const FacilityERecordCalls *sRecords;

// The three calls are needed together: a record id comes from one of the first two, and its slot
// from friendSlot. GetRecord and SetRecord do not check again, so callers ask here first.
bool HaveRecords()
{
    if (sRecords == nullptr || sRecords->bestStreak == nullptr || sRecords->currentStreak == nullptr
        || sRecords->friendSlot == nullptr) {
        Facility_Log("facility E has no record ids");
        return false;
    }
    return true;
}

FacilityData *Records(const FacilityEChallenge *e)
{
    return SaveData_GetFacilityData(e->save);
}

u32 GetRecord(const FacilityEChallenge *e, u32 id)
{
    return FacilityData_GetRecord(Records(e), id, sRecords->friendSlot(id));
}

void SetRecord(const FacilityEChallenge *e, u32 id, u32 value)
{
    FacilityData_SetRecord(Records(e), id, sRecords->friendSlot(id), value);
}

// The saved variable must be exactly 1. Without the field calls or the variable the answer is
// false, and the streak starts over.
bool LinkContinue(SaveData *save)
{
    const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
    const u16 *var = calls != nullptr && calls->getSavedVar != nullptr
        ? calls->getSavedVar(save, FACILITY_E_LINK_CONTINUE_VAR)
        : nullptr;
    return var != nullptr && *var == 1;
}

u32 ValueOf(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

void SetValue(CreatureRecord *c, u32 field, u32 value)
{
    Creature_SetValue(c, field, &value);
}

// Experience of the level, statistics recalculated.
void SetLevel(CreatureRecord *c, u32 level)
{
    // The level is set through experience, looked up for the creature's species, and must be in
    // place before the statistics are recalculated.
    SetValue(c, CREATURE_VALUE_EXPERIENCE, Species_GetExpForLevel(ValueOf(c, CREATURE_VALUE_SPECIES), level));
    Creature_CalcStats(c);
}

bool SetIdSound(u32 set)
{
    return set < Archive_GetMemberCountById(FACILITY_SET_ARCHIVE);
}

// The smallest of the party's real count, the wanted count and the side's size, so that loops over
// it stay inside both the party and the challenge's fixed arrays. A null party gives 0.
u32 SideCount(const Party *party, u32 wanted)
{
    return party != nullptr ? std::min({ Party_GetCount(party), wanted, FACILITY_E_SIDE }) : 0;
}

} // namespace

void FacilityE_RegisterRecordCalls(const FacilityERecordCalls *calls)
{
    sRecords = calls;
}

// Checks the values that later serve as indexes or archive members: mode, battle index, party
// slots, trainers and creature sets. The board speed is not covered here and is clamped where it
// is read.
bool FacilityE_IsSavedRecordSound(const FacilityESavedChallenge *saved, SaveData *save)
{
    if (saved == nullptr || (saved->modeFlags & 7u) > 3
        || FacilityESaved_GetValue(saved, FACILITY_E_SAVED_BATTLE_INDEX, 0) >= FACILITY_E_BATTLES) {
        return false;
    }
    const Party *own = save != nullptr ? SaveData_GetParty(save) : nullptr;
    // With no save or no party the count is 0, so the first entered slot already fails the check.
    const u32 owned = own != nullptr ? Party_GetCount(own) : 0;
    // Unentered slots are left out of the check, as a smaller mode may store a slot there that the
    // party lacks.
    const u8 entered = FacilityE_GetPartySize(static_cast<u8>(saved->modeFlags & 7u), false);
    for (u32 i = 0; i < entered; ++i) {
        if (FacilityESaved_GetValue(saved, FACILITY_E_SAVED_SLOTS, i) >= owned) {
            return false;
        }
    }
    for (u32 i = 0; i < FACILITY_E_TRAINER_IDS; ++i) {
        if (!FacilityTrainer_Exists(
                FacilityESaved_GetValue(saved, FACILITY_E_SAVED_TRAINER_IDS, i), FACILITY_TRAINER_ARCHIVE)) {
            return false;
        }
    }
    for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
        if (!SetIdSound(FacilityESaved_GetValue(saved, FACILITY_E_SAVED_OPPONENT_SETS, i))) {
            return false;
        }
    }
    return true;
}

// Returns null without a save or without room. On success the caller owns the challenge and gives
// it to FacilityEChallenge_Free; the save, its suspended record and resultVar are borrowed.
FacilityEChallenge *FacilityEChallenge_New(
    SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2, u8 slot3, u16 *resultVar)
{
    if (save == nullptr) {
        return nullptr;
    }
    auto *e = static_cast<FacilityEChallenge *>(Heap_AllocFromHead(kHeap, sizeof(FacilityEChallenge)));
    if (e == nullptr) {
        Facility_Log("no room for facility E's challenge");
        return nullptr;
    }
    // The zeroes matter beyond tidiness: they let FacilityEChallenge_Free take a half-built
    // challenge, and they are the streak of a player who is not continuing one.
    std::memset(e, 0, sizeof *e);
    e->heapId = kHeap;
    e->save = save;
    e->saved = SaveData_GetFacilityESaved(save);
    e->resultVar = resultVar;
    e->party = Party_New(kHeap);
    e->opponentParty = Party_New(kHeap);
    e->event = FACILITY_E_NO_EVENT;
    if (e->party == nullptr || e->opponentParty == nullptr) {
        Facility_Log("no room for facility E's parties");
        FacilityEChallenge_Free(e);
        return nullptr;
    }
    if (resume != 0 && !FacilityE_IsSavedRecordSound(e->saved, save)) {
        Facility_Log("facility E's suspended record is unsound: a fresh challenge starts");
        // Changing the argument sends an unsound record down the fresh path below, which also
        // clears it.
        resume = 0;
    }
    if (resume == 0) {
        if (mode > 3) {
            Facility_Log("facility E mode %u taken as 3", mode);
        }
        e->mode = static_cast<u8>(std::min<u32>(mode, 3));
        e->battleIndex = 0;
        e->boardSpeed = 3;
        e->randomCursor = 0;
        FacilityESaved_Clear(e->saved);
        // Mode 3 keeps its continue mark in a saved variable, modes 0-2 in a flag per mode.
        // Without the mark the stored streak is ignored and stays 0.
        const bool continuing = e->mode == 3
            ? LinkContinue(save)
            : FacilityFlags4_GetValue(SaveData_GetFacilityFlags4(save), FACILITY_FLAGS4_VALUE_BIT, e->mode) == 1;
        if (continuing && HaveRecords()) {
            e->streak = static_cast<u16>(GetRecord(e, sRecords->currentStreak(e->mode)));
        }
        e->slots[0] = slot1;
        e->slots[1] = slot2;
        e->slots[2] = slot3;
    } else {
        const FacilityESavedChallenge *s = e->saved;
        e->mode = static_cast<u8>(FacilityESaved_GetValue(s, FACILITY_E_SAVED_MODE, 0));
        e->battleIndex = static_cast<u8>(FacilityESaved_GetValue(s, FACILITY_E_SAVED_BATTLE_INDEX, 0));
        e->boardSpeed = static_cast<u8>(
            std::min<u32>(FacilityESaved_GetValue(s, FACILITY_E_SAVED_BOARD_SPEED, 0), FACILITY_E_SPEED_MAX));
        e->randomCursor = static_cast<u8>(FacilityESaved_GetValue(s, FACILITY_E_SAVED_RANDOM_CURSOR, 0));
        // A resumed challenge takes its streak without asking for the continue mark, as it is
        // still under way.
        if (HaveRecords()) {
            e->streak = static_cast<u16>(GetRecord(e, sRecords->currentStreak(e->mode)));
        }
        for (u32 i = 0; i < FACILITY_E_ENTERED; ++i) {
            e->slots[i] = static_cast<u8>(FacilityESaved_GetValue(s, FACILITY_E_SAVED_SLOTS, i));
        }
    }
    // Rounds are not stored but derived from the streak, so the clamp comes first. The division
    // drops the wins of an unfinished round.
    e->streak = static_cast<u16>(std::min<u32>(e->streak, FACILITY_E_COUNT_MAX));
    e->rounds = static_cast<u16>(e->streak / FACILITY_E_BATTLES);
    Party *own = SaveData_GetParty(save);
    const u32 owned = own != nullptr ? Party_GetCount(own) : 0;
    // Notes the items held in the player's own party before the challenge strips them from its
    // working party; FacilityEChallenge_GiveBackHeldItems writes them back. A slot past the party
    // notes 0.
    for (u32 i = 0; i < FACILITY_E_ENTERED; ++i) {
        e->heldItems[i] = e->slots[i] < owned
            ? static_cast<u16>(ValueOf(Party_GetCreature(own, e->slots[i]), CREATURE_VALUE_HELD_ITEM))
            : 0;
    }
    const u8 entered = FacilityE_GetPartySize(e->mode, false);
    for (u32 i = 0; i < entered; ++i) {
        if (e->slots[i] >= owned) {
            Facility_Log("facility E slot %u past the party: not entered", e->slots[i]);
            continue;
        }
        if (Party_AddCreature(e->party, Party_GetCreature(own, e->slots[i])) == 0) {
            continue;
        }
        // The creature just added is the last one, hence count - 1. Indexing by i would be off as
        // soon as an earlier slot was skipped.
        CreatureRecord *c = Party_GetCreature(e->party, Party_GetCount(e->party) - 1);
        SetValue(c, CREATURE_VALUE_HELD_ITEM, 0);
        // Levels are lowered to the facility's level but not raised: a creature below it keeps its
        // own.
        if (ValueOf(c, CREATURE_VALUE_LEVEL) > FACILITY_E_LEVEL) {
            SetLevel(c, FACILITY_E_LEVEL);
        }
    }
    if (Facility_IsLinkMode(e->mode)) {
        Facility_RecordMetPlayers(save);
    }
    // Comes last, so the live challenge is a finished one.
    FacilityE_SetLive(e);
    return e;
}

// Null is a no-op. The live pointer is cleared when it names this challenge and left alone when it
// names another; a battle setup still attached is freed too.
void FacilityEChallenge_Free(FacilityEChallenge *e)
{
    if (e == nullptr) {
        return;
    }
    FacilityLink_ReleaseContext(e);
    if (FacilityE_IsLive(e)) {
        FacilityE_SetLive(nullptr);
    }
    if (e->setup != nullptr) {
        FacilityBattle_Free(e->setup);
    }
    if (e->party != nullptr) {
        Heap_Free(e->party);
    }
    if (e->opponentParty != nullptr) {
        Heap_Free(e->opponentParty);
    }
    Heap_Free(e);
}

// The trainer ids lie in two halves: the battle's first trainer at index, the second at index +
// FACILITY_E_BATTLES. The opponent party is rebuilt at once from the creatures drawn.
void FacilityEChallenge_DrawOpponents(FacilityEChallenge *e)
{
    const u32 index = e->battleIndex % FACILITY_E_BATTLES;
    Facility_GenerateOpponents(FacilityE_GetOpponentPartySize(e->mode, true), e->trainerIds[index],
        e->trainerIds[index + FACILITY_E_BATTLES], e->opponentSets, e->opponents, e->opponentIvs,
        e->opponentPersonalities, Facility_IsLinkMode(e->mode) ? 1 : 0);
    FacilityE_BuildOpponentParty(e);
}

void FacilityEChallenge_PrepareNew(FacilityEChallenge *e)
{
    const u16 w = FacilityE_GetEffectiveWins(e);
    // Trainer ids must be drawn before the opponents, which are generated from them. Unlike
    // FacilityEChallenge_DrawOpponents this leaves the opponent party unbuilt.
    FacilityE_DrawTrainerIds(e->mode, w, e->trainerIds, FACILITY_E_TRAINER_IDS);
    const u32 index = e->battleIndex % FACILITY_E_BATTLES;
    Facility_GenerateOpponents(FacilityE_GetOpponentPartySize(e->mode, true), e->trainerIds[index],
        e->trainerIds[index + FACILITY_E_BATTLES], e->opponentSets, e->opponents, e->opponentIvs,
        e->opponentPersonalities, Facility_IsLinkMode(e->mode) ? 1 : 0);
    // Effective wins set the speed: 0-3 give 3, 4-6 give 4, and 7 or more give 5.
    e->boardSpeed = w >= 7 ? 5 : w >= 4 ? 4 : 3;
}

// Takes the items from the suspended record, not from e->heldItems, which holds what the player's
// own party carried at entry.
void FacilityEChallenge_RestoreHeldItems(FacilityEChallenge *e)
{
    const u32 n = SideCount(e->party, FACILITY_E_SIDE);
    for (u32 i = 0; i < n; ++i) {
        SetValue(Party_GetCreature(e->party, i), CREATURE_VALUE_HELD_ITEM,
            FacilityESaved_GetValue(e->saved, FACILITY_E_SAVED_HELD_ITEMS, i));
    }
}

void FacilityEChallenge_PrepareResumed(FacilityEChallenge *e)
{
    FacilityEChallenge_RestoreHeldItems(e);
    // The ids have to be back before the next loop, which looks up each creature's IVs through its
    // trainer.
    for (u32 i = 0; i < FACILITY_E_TRAINER_IDS; ++i) {
        e->trainerIds[i] = static_cast<u16>(FacilityESaved_GetValue(e->saved, FACILITY_E_SAVED_TRAINER_IDS, i));
    }
    u16 sets[FACILITY_E_SIDE];
    u8 ivs[FACILITY_E_SIDE];
    for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
        sets[i] = static_cast<u16>(FacilityESaved_GetValue(e->saved, FACILITY_E_SAVED_OPPONENT_SETS, i));
        e->opponentSets[i] = sets[i];
        // The record keeps no IVs: each gets its trainer's.
        const u32 trainer = e->battleIndex % FACILITY_E_BATTLES
            + (i < FacilityE_GetOpponentPartySize(e->mode, false) ? 0 : FACILITY_E_BATTLES);
        ivs[i] = Facility_GetIvsForTrainer(e->trainerIds[trainer]);
    }
    FacilityCreature creatures[FACILITY_E_SIDE];
    FacilityCreature_FromSets(creatures, sets, ivs, nullptr, nullptr, FACILITY_E_SIDE, kHeap, FACILITY_SET_ARCHIVE);
    Party_Init(e->opponentParty);
    const FacilityChallengeSave state { e->save };
    for (const FacilityCreature &fc : creatures) {
        CreatureRecord *c = Creature_New(kHeap);
        if (c == nullptr) {
            Facility_Log("no room for an opponent creature");
            // Running out of room leaves a shorter opponent party, not an empty one.
            return;
        }
        FacilityCreature_ToCreature(&fc, c, Facility_LevelCode(FACILITY_E_LEVEL));
        FacilityE_AddToParty(&state, e->opponentParty, c);
        Heap_Free(c);
    }
}

// Starts from an emptied party, so it can be called again for each battle. It reads e->opponents,
// which must have been generated or rebuilt before.
void FacilityE_BuildOpponentParty(FacilityEChallenge *e)
{
    Party_Init(e->opponentParty);
    const FacilityChallengeSave state { e->save };
    const u32 n = std::min<u32>(FacilityE_GetOpponentPartySize(e->mode, true), FACILITY_E_SIDE);
    for (u32 i = 0; i < n; ++i) {
        CreatureRecord *c = Creature_New(kHeap);
        if (c == nullptr) {
            Facility_Log("no room for an opponent creature");
            return;
        }
        FacilityCreature_ToCreature(&e->opponents[i], c, Facility_LevelCode(FACILITY_E_LEVEL));
        // The opponents enter without items, like the player's creatures in
        // FacilityEChallenge_New.
        SetValue(c, CREATURE_VALUE_HELD_ITEM, 0);
        FacilityE_AddToParty(&state, e->opponentParty, c);
        Heap_Free(c);
    }
}

// Makes e->opponents again from the kept sets, IVs and personalities, so the same creatures come
// out. The opponent party is not touched.
void FacilityEChallenge_RebuildOpponents(FacilityEChallenge *e)
{
    FacilityCreature_FromSets(e->opponents, e->opponentSets, e->opponentIvs, e->opponentPersonalities, nullptr,
        FACILITY_E_SIDE, kHeap, FACILITY_SET_ARCHIVE);
}

// Writes the challenge into the suspended record and its streak into the current-streak record.
// Kind 2 leaves the best streak and the continue marks as they were; other kinds update them too.
void FacilityEChallenge_Save(FacilityEChallenge *e, u32 kind)
{
    FacilityESavedChallenge *s = e->saved;
    FacilityESaved_SetValue(s, FACILITY_E_SAVED_MODE, 0, e->mode);
    FacilityESaved_SetSaved(s, true);
    FacilityESaved_SetValue(s, FACILITY_E_SAVED_BATTLE_INDEX, 0, e->battleIndex);
    FacilityESaved_SetValue(s, FACILITY_E_SAVED_BOARD_SPEED, 0, e->boardSpeed);
    FacilityESaved_SetValue(s, FACILITY_E_SAVED_RANDOM_CURSOR, 0, e->randomCursor);
    const bool records = HaveRecords();
    if (records) {
        SetRecord(e, sRecords->currentStreak(e->mode), e->streak);
    }
    if (kind != 2) {
        if (records) {
            const u32 best = sRecords->bestStreak(e->mode);
            // The record is raised to the streak but not lowered: a streak of 5 leaves a best of
            // 12 alone.
            FacilityData_SetRecordToMax(Records(e), best, sRecords->friendSlot(best), e->streak);
        }
        FacilityFlags4_SetValue(SaveData_GetFacilityFlags4(e->save), FACILITY_FLAGS4_VALUE_BIT, e->mode, e->continueFlag);
        if (e->mode == 3) {
            // Mode 3 has a second copy of the mark among the records. It is written even without
            // the record calls, then into the player's own slot.
            FacilityData_SetRecord(Records(e), kFriendContinueFlag,
                records ? sRecords->friendSlot(kFriendContinueFlag) : FACILITY_OWN_SLOT, e->continueFlag);
        }
    }
    for (u32 i = 0; i < FACILITY_E_TRAINER_IDS; ++i) {
        FacilityESaved_SetValue(s, FACILITY_E_SAVED_TRAINER_IDS, i, e->trainerIds[i]);
    }
    for (u32 i = 0; i < FACILITY_E_ENTERED; ++i) {
        FacilityESaved_SetValue(s, FACILITY_E_SAVED_SLOTS, i, e->slots[i]);
    }
    // The items saved are those held in the working party now. Entries past the party's count keep
    // what the record held before.
    const u32 players = SideCount(e->party, FACILITY_E_SIDE);
    for (u32 i = 0; i < players; ++i) {
        FacilityESaved_SetValue(
            s, FACILITY_E_SAVED_HELD_ITEMS, i, ValueOf(Party_GetCreature(e->party, i), CREATURE_VALUE_HELD_ITEM));
    }
    const u32 opponents = SideCount(e->opponentParty, FACILITY_E_SIDE);
    for (u32 i = 0; i < opponents; ++i) {
        FacilityESaved_SetValue(s, FACILITY_E_SAVED_OPPONENT_SETS, i, e->opponentSets[i]);
    }
}

void FacilityEChallenge_ClearRound(FacilityEChallenge *e)
{
    e->continueFlag = 1;
    // The count goes up while it is 7 or less, so 7 becomes 8 and 8 stays. Both this mark and the
    // battle index are set before the save call, which stores the index and the continue flag.
    if (e->rounds <= 7) {
        e->rounds++;
    }
    e->battleIndex = 0;
    FacilityEChallenge_Save(e, 0);
}

// Writes into the player's party in the save by slot number, so that party must still be in the
// order it had at entry.
void FacilityEChallenge_GiveBackHeldItems(FacilityEChallenge *e)
{
    Party *own = SaveData_GetParty(e->save);
    const u32 owned = own != nullptr ? Party_GetCount(own) : 0;
    for (u32 i = 0; i < FACILITY_E_ENTERED; ++i) {
        if (e->slots[i] < owned) {
            SetValue(Party_GetCreature(own, e->slots[i]), CREATURE_VALUE_HELD_ITEM, e->heldItems[i]);
        }
    }
}

u16 FacilityE_GetEffectiveWins(const FacilityEChallenge *e)
{
    return e != nullptr ? Facility_GetEffectiveWins(e->mode, e->rounds, e->partnerRounds) : 0;
}

u16 FacilityEChallenge_GetRoundAward(const FacilityEChallenge *e)
{
    // In mode 0 these two streaks replace the table's award; they are the wins that follow the
    // boss cues at 20 and 48.
    if (e->mode == 0 && (e->streak == 21 || e->streak == 49)) {
        return 20;
    }
    return kAwards[Facility_IsLinkMode(e->mode) ? 1 : 0][std::min<u32>(e->rounds, 8)];
}

u16 FacilityE_GetBossCue(const FacilityEChallenge *e)
{
    if (e->mode != 0) {
        return 0;
    }
    // The cue looks at the streak before the battle: 20 wins announce the 21st battle and 48 the
    // 49th.
    return e->streak == 20 ? 1 : e->streak == 48 ? 2 : 0;
}

// One afflicted and no fainted creature give 6 + 6 = 12; an unhurt party gives 8 + 6 = 14.
u8 FacilityE_HurtPoints(u32 afflicted, u32 fainted)
{
    return static_cast<u8>(kHurtA[std::min<u32>(afflicted, 4)] + kHurtF[std::min<u32>(fainted, 4)]);
}

u8 FacilityE_TurnPoints(u32 turns)
{
    // Four turns give 6 points, and nine or more give none.
    return turns < 3 ? 10 : turns < 5 ? 6 : turns < 7 ? 4 : turns < 9 ? 2 : 0;
}

// Adds the hurt points and the turn points, 24 at best. With one fainted, one afflicted and 6
// turns the score is 6 + 4 + 4 = 14. A null setup scores 0.
u8 FacilityEChallenge_BattleScore(u8 mode, const BattleSetup *setup)
{
    if (setup == nullptr) {
        return 0;
    }
    u32 afflicted = 0;
    u32 fainted = 0;
    const u32 n = FacilityE_GetPartySize(mode, false);
    // Party 2 is the partner's and counts in the linked modes alone, where both players' losses
    // lower the same score.
    for (u32 side : { 0u, 2u }) {
        if (side == 2 && !Facility_IsLinkMode(mode)) {
            break;
        }
        const Party *p = setup->parties[side];
        const u32 count = p != nullptr ? std::min(Party_GetCount(p), n) : 0;
        for (u32 i = 0; i < count; ++i) {
            const CreatureRecord *c = Party_GetCreature(p, i);
            if (ValueOf(c, CREATURE_VALUE_HAS_SPECIES) == 0) {
                continue;
            }
            if (ValueOf(c, CREATURE_VALUE_HP) == 0) {
                fainted++;
            }
            // Not an else: a fainted creature that still has a status counts in both tables.
            if (ValueOf(c, CREATURE_VALUE_STATUS) != 0) {
                afflicted++;
            }
        }
    }
    return static_cast<u8>(FacilityE_HurtPoints(afflicted, fainted) + FacilityE_TurnPoints(setup->battleStatB));
}

// Must run before the battle, as FacilityEChallenge_EndBattle writes these statistics back
// whatever the board or the battle did to them.
void FacilityE_PrepareBoard(FacilityEChallenge *e)
{
    e->weather = 0;
    e->randomCursor = 0;
    e->noEffect = 0;
    const u32 n = SideCount(e->party, FACILITY_E_SIDE);
    for (u32 i = 0; i < n; ++i) {
        const CreatureRecord *c = Party_GetCreature(e->party, i);
        for (u32 k = 0; k < FACILITY_E_STATS; ++k) {
            // The statistics are read as consecutive value ids from maximum HP on, so
            // savedStats[i][0] is maximum HP.
            e->savedStats[i][k] = static_cast<s32>(ValueOf(c, CREATURE_VALUE_MAX_HP + k));
        }
    }
}

// Returns the setup without storing it in e->setup, which is where FacilityEChallenge_EndBattle
// looks for it. Event 27 makes the two parties change sides.
BattleSetup *FacilityE_CreateBattleSetup(FacilityEChallenge *e, const FacilityAppArgs *args)
{
    const bool exchanged = e->event == 27;
    const u32 index = e->battleIndex % FACILITY_E_BATTLES;
    FacilityBattlePlan plan {};
    plan.battleType = FacilityE_GetBattleType(e->mode);
    plan.background = Facility_GetBattleBackground(FACILITY_BATTLE_E);
    plan.players = exchanged ? e->opponentParty : e->party;
    // Linked, both machines hold the parent's two first: the child fields
    // its own (from slot 2) and the battle brings the partner's over.
    plan.playerFirst = Facility_IsLinkMode(e->mode) && Comm_GetCurrentNetId() != 0 ? 2 : 0;
    plan.playerCount = FacilityE_GetPartySize(e->mode, false);
    plan.opponents = exchanged ? e->party : e->opponentParty;
    plan.opponentCount = FacilityE_GetOpponentPartySize(e->mode, false);
    plan.trainerIds[0] = e->trainerIds[index];
    plan.trainerIds[1] = e->trainerIds[index + FACILITY_E_BATTLES];
    // The AI flags come from the first trainer, also when there are two.
    plan.aiFlags = Facility_GetTrainerAiFlags(FACILITY_BATTLE_E, e->mode, e->trainerIds[index], FacilityE_GetEffectiveWins(e));
    plan.linked = Facility_IsLinkMode(e->mode);
    BattleSetup *s = FacilityBattle_Build(args, &plan);
    if (s != nullptr) {
        s->weather = static_cast<u32>(e->weather);
    }
    Party_HealAll(e->party);
    Party_HealAll(e->opponentParty);
    return s;
}

// Copies the item and leaves the source holding it. A null party or a slot past either count does
// nothing, so callers need not check sizes.
void FacilityE_CopyHeldItem(Party *source, Party *destination, u32 sourceSlot, u32 destinationSlot)
{
    if (source == nullptr || destination == nullptr || sourceSlot >= Party_GetCount(source)
        || destinationSlot >= Party_GetCount(destination)) {
        return;
    }
    SetValue(Party_GetCreature(destination, destinationSlot), CREATURE_VALUE_HELD_ITEM,
        ValueOf(Party_GetCreature(source, sourceSlot), CREATURE_VALUE_HELD_ITEM));
}

void FacilityEChallenge_EndBattle(FacilityEChallenge *e)
{
    BattleSetup *b = e->setup;
    if (b == nullptr) {
        return;
    }
    // Score and result are read first, while the setup still exists.
    e->battleScore = FacilityEChallenge_BattleScore(e->mode, b);
    e->lastWon = FacilityBattle_IsWin(b->result) ? 1 : 0;
    const bool exchanged = e->event == 27;
    // After event 27 the player's creatures fought on the opposing side, so their items are in
    // parties 1 and 3 in place of 0 and 2.
    Party *s = b->parties[exchanged ? 1 : 0];
    Party *s2 = b->parties[exchanged ? 3 : 2];
    FacilityE_CopyHeldItem(s, e->party, 0, 0);
    FacilityE_CopyHeldItem(s, e->party, 1, 1);
    if (Facility_IsLinkMode(e->mode)) {
        // Linked, two parties bring two creatures apiece: the second party's slots 0 and 1 land in
        // slots 2 and 3. Unlinked, one party holds the first three.
        FacilityE_CopyHeldItem(s2, e->party, 0, 2);
        FacilityE_CopyHeldItem(s2, e->party, 1, 3);
    } else {
        FacilityE_CopyHeldItem(s, e->party, 2, 2);
    }
    if (e->event == 17) {
        const u32 n = SideCount(e->party, FacilityE_GetPartySize(e->mode, true));
        for (u32 i = 0; i < n; ++i) {
            CreatureRecord *c = Party_GetCreature(e->party, i);
            const u32 level = ValueOf(c, CREATURE_VALUE_LEVEL);
            // Takes off three levels with a floor of 1: 50 becomes 47, and 3 becomes 1. This has
            // to precede the loop below, because SetLevel recalculates the statistics that the
            // loop restores.
            SetLevel(c, level > 3 ? level - 3 : 1);
        }
    }
    const u32 n = SideCount(e->party, FACILITY_E_SIDE);
    for (u32 i = 0; i < n; ++i) {
        CreatureRecord *c = Party_GetCreature(e->party, i);
        SetValue(c, CREATURE_VALUE_MAX_HP, static_cast<u32>(e->savedStats[i][0]));
        // Current HP is set to the noted maximum, so the party leaves the battle at full health.
        // The loop starts at 1 because entry 0 was just written.
        SetValue(c, CREATURE_VALUE_HP, static_cast<u32>(e->savedStats[i][0]));
        for (u32 k = 1; k < FACILITY_E_STATS; ++k) {
            SetValue(c, CREATURE_VALUE_MAX_HP + k, static_cast<u32>(e->savedStats[i][k]));
        }
    }
    FacilityBattle_Free(b);
    // Cleared so that FacilityEChallenge_Free does not free the setup again and a second call here
    // does nothing.
    e->setup = nullptr;
}
