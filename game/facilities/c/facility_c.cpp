/*
 * Keeps the state of one facility C challenge and works out each battle from it.
 * FacilityCChallenge_New starts fresh or resumes from the save, then loads streak, ranks and held
 * items. For each battle the level root and chosen cell must be set before
 * FacilityCChallenge_DrawOpponent picks trainers and set, and FacilityC_CreateBattleSetup turns
 * the draw into a battle. FacilityCChallenge_Save writes progress back to the suspended record and
 * the facility records, which are reached through the registered id calls in sRecords.
 */
#include "game/facilities/c/facility_c.h"

#include "game/data/blocks/bits.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/streak_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_c_draws.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr u32 kHeap = FACILITY_HEAP;
// In mode 2 every cell gets this rank in place of a recorded one.
constexpr u8 kLinkedRank = 9;
constexpr u32 kFriendFlag = 106;
constexpr u32 kRankRecords = FACILITY_C_RANK_BYTES;
// Row 0 is for play without a link, row 1 for linked play, and the column is the round from 0 to
// 18. Round 4 gives 2 in row 0 and 8 in row 1. The column count must stay FACILITY_C_ROUND_MAX +
// 1.
constexpr u16 kAwards[2][19] = {
    { 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 6, 6, 8, 8, 10, 10, 12 },
    { 0, 6, 6, 6, 8, 8, 8, 10, 10, 10, 12, 12, 14, 15, 17, 17, 20, 20, 23 },
};

const FacilityCRecordCalls *sRecords;

// Checks just the four calls that every record access needs. modeSlot and setTvCreature may be
// null and are tested where they are used.
bool HaveRecords()
{
    if (sRecords == nullptr || sRecords->speciesStreak == nullptr || sRecords->currentStreak == nullptr
        || sRecords->lastSpecies == nullptr || sRecords->friendSlot == nullptr) {
        Facility_Log("facility C has no record ids");
        return false;
    }
    return true;
}

// Calls through sRecords without a test, so callers must have passed HaveRecords first. The same
// holds for SetRecord and RankRecord.
u32 GetRecord(SaveData *save, u32 id)
{
    return FacilityData_GetRecord(SaveData_GetFacilityData(save), id, sRecords->friendSlot(id));
}

void SetRecord(SaveData *save, u32 id, u32 value)
{
    FacilityData_SetRecord(SaveData_GetFacilityData(save), id, sRecords->friendSlot(id), value);
}

// Two cells share a record: cells 0 and 1 lie at base + 3, cell 17 at base + 11, so a mode's 18
// cells take nine records.
u32 RankRecord(u8 mode, u8 cell)
{
    return sRecords->speciesStreak(mode) + 3 + cell / 2u;
}

bool LinkContinue(SaveData *save)
{
    const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
    const u16 *var = calls != nullptr && calls->getSavedVar != nullptr
        ? calls->getSavedVar(save, FACILITY_C_LINK_CONTINUE_VAR)
        : nullptr;
    return var != nullptr && *var == 1;
}

// Mode 3 keeps its flag in a saved script variable, the other modes in the facility flags. A
// variable that can't be looked up counts as not continuing.
u8 ReadContinueFlag(SaveData *save, u8 mode)
{
    if (mode == 3) {
        return LinkContinue(save) ? 1 : 0;
    }
    return static_cast<u8>(
        FacilityFlags2_GetValue(SaveData_GetFacilityFlags2(save), FACILITY_FLAGS2_VALUE_BIT, mode));
}

CreatureRecord *SaveCreature(SaveData *save, u32 slot)
{
    Party *party = SaveData_GetParty(save);
    return party != nullptr && slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
}

// A missing creature reads as 0 for any field, which lets callers pass SaveCreature's null
// straight in.
u32 ValueOf(const CreatureRecord *c, u32 field)
{
    return c != nullptr ? Creature_GetValue(c, field, nullptr) : 0;
}

u8 ChosenRank(const FacilityCChallenge *c)
{
    return FacilityC_GetRank(c, c->chosenCell);
}

bool IsBoss(u16 trainerId)
{
    return trainerId == FACILITY_C_BOSS_FIRST || trainerId == FACILITY_C_BOSS_SECOND;
}

// The suspended record is cleared either way. With the continue flag at 1 the recorded streak
// carries on and the recorded ranks stay. Otherwise both start at zero, and the ranks are zeroed
// in the records because New loads them from there afterwards.
void StartFresh(FacilityCChallenge *c, u8 mode)
{
    c->mode = mode;
    c->battleIndex = 0;
    FacilityCSavedChallenge_Clear(c->saved);
    if (ReadContinueFlag(c->save, mode) == 1 && HaveRecords()) {
        c->streak = static_cast<u16>(GetRecord(c->save, sRecords->currentStreak(mode)));
        return;
    }
    c->streak = 0;
    if (HaveRecords()) {
        for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
            FacilityC_SetSavedTypeRank(c->save, mode, n, 0);
        }
    }
}

// Trusts the stored mode, index and slots, so FacilityCChallenge_IsSavedRecordSound must have
// passed first. The streak comes from the facility records, where Save puts it, and is 0 without
// them.
void Resume(FacilityCChallenge *c)
{
    const FacilityCSavedChallenge *s = c->saved;
    c->mode = static_cast<u8>(FacilityCSavedChallenge_GetValue(s, FACILITY_C_SAVED_MODE, 0));
    c->battleIndex = static_cast<u8>(FacilityCSavedChallenge_GetValue(s, FACILITY_C_SAVED_BATTLE_INDEX, 0));
    c->streak = HaveRecords() ? static_cast<u16>(GetRecord(c->save, sRecords->currentStreak(c->mode))) : 0;
    for (u32 i = 0; i < FacilityC_GetPartySize(c->mode); ++i) {
        c->enteredSlots[i] = static_cast<u8>(FacilityCSavedChallenge_GetValue(s, FACILITY_C_SAVED_ENTERED_SLOTS, i));
    }
    for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
        c->trainerIds[i] = static_cast<u16>(FacilityCSavedChallenge_GetValue(s, FACILITY_C_SAVED_TRAINER_IDS, i));
        c->setIds[i] = static_cast<u16>(FacilityCSavedChallenge_GetValue(s, FACILITY_C_SAVED_SET_IDS, i));
    }
}

} // namespace

void FacilityC_RegisterRecordCalls(const FacilityCRecordCalls *calls)
{
    sRecords = calls;
}

u8 FacilityC_GetRank(const FacilityCChallenge *c, u8 cell)
{
    // Boss cell 19 therefore reads cell 17, the spare cell after the 17 types. The mask keeps the
    // row inside the four modes.
    return static_cast<u8>(NibbleArray_Get(std::min(cell, FACILITY_C_LAST_CELL), c->ranks[c->mode & 3]));
}

void FacilityC_SetRank(FacilityCChallenge *c, u8 cell, u8 rank)
{
    NibbleArray_Set(std::min(cell, FACILITY_C_LAST_CELL), c->ranks[c->mode & 3], std::min(rank, FACILITY_C_RANK_MAX));
}

u8 FacilityC_GetSavedTypeRank(SaveData *save, u8 mode, u8 cell)
{
    if (!HaveRecords() || mode >= FACILITY_C_MODES || cell >= FACILITY_C_RANK_CELLS) {
        return 0;
    }
    const u32 value = GetRecord(save, RankRecord(mode, cell));
    // The even cell has the low four bits, the odd cell the high four. A record of 0x72 gives rank
    // 2 for cell 4 and rank 7 for cell 5.
    return static_cast<u8>((cell % 2 == 0 ? value : value >> 4) & 0xF);
}

void FacilityC_SetSavedTypeRank(SaveData *save, u8 mode, u8 cell, u8 rank)
{
    if (!HaveRecords() || mode >= FACILITY_C_MODES || cell >= FACILITY_C_RANK_CELLS) {
        return;
    }
    const u32 id = RankRecord(mode, cell);
    const u32 value = GetRecord(save, id);
    // The neighbour's half is kept: in 0x72, rank 5 for cell 4 gives 0x75, and rank 3 for cell 5
    // gives 0x32. Only the low four bits of the rank are stored, without a cap at 10.
    const u32 packed = cell % 2 == 0 ? (value & 0xF0) | (rank & 0xF) : (value & 0x0F) | (rank & 0xF) << 4;
    SetRecord(save, id, packed & 0xFF);
}

bool FacilityCChallenge_IsSavedRecordSound(SaveData *save, const FacilityCSavedChallenge *saved)
{
    if (saved == nullptr) {
        return false;
    }
    const u32 mode = FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_MODE, 0);
    // The mode is tested before it is used to look up the party size. Battle index 10, which the
    // script can reach after the tenth battle, is refused as well.
    if (mode >= FACILITY_C_MODES
        || FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_BATTLE_INDEX, 0) >= FACILITY_C_BATTLES) {
        return false;
    }
    const Party *party = SaveData_GetParty(save);
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 i = 0; i < FacilityC_GetPartySize(static_cast<u8>(mode)); ++i) {
        // Each slot must be below the party count, so a missing or empty party fails at the first
        // slot.
        if (FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_ENTERED_SLOTS, i) >= count) {
            return false;
        }
    }
    const u32 sets = Archive_GetMemberCountById(FACILITY_C_SET_ARCHIVE);
    // All 20 ids are tested, including those of battles not reached yet, since Resume copies them
    // all.
    for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
        if (!FacilityTrainer_Exists(FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_TRAINER_IDS, i),
                FACILITY_TRAINER_ARCHIVE)
            || FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_SET_IDS, i) >= sets) {
            return false;
        }
    }
    return true;
}

FacilityCChallenge *FacilityCChallenge_New(SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2)
{
    auto *c = static_cast<FacilityCChallenge *>(Heap_AllocFromHead(kHeap, sizeof(FacilityCChallenge)));
    if (c == nullptr) {
        Facility_Log("no room for facility C's challenge");
        return nullptr;
    }
    // Zeroing makes every pointer null, so FacilityCChallenge_Free can take a challenge that is
    // only half built.
    std::memset(c, 0, sizeof *c);
    c->heapId = kHeap;
    c->save = save;
    // Points at the record that belongs to the save. The challenge writes through it but does not
    // free it.
    c->saved = SaveData_GetFacilityCSavedChallenge(save);
    c->enteredParty = Party_New(kHeap);
    c->partnerCreature = Creature_New(kHeap);
    if (c->enteredParty == nullptr || c->partnerCreature == nullptr) {
        Facility_Log("no room for facility C's parties");
        FacilityCChallenge_Free(c);
        return nullptr;
    }
    if (mode >= FACILITY_C_MODES) {
        Facility_Log("facility C mode %u is no mode: mode 0", mode);
        mode = 0;
    }
    // Refusing the record here sends the call down the fresh path, which uses the mode and slots
    // passed in. A real resume ignores those operands and takes its own from the record.
    if (resume != 0 && !FacilityCChallenge_IsSavedRecordSound(save, c->saved)) {
        Facility_Log("facility C's suspended record is unsound: a fresh start");
        resume = 0;
    }
    if (resume == 0) {
        StartFresh(c, mode);
        c->enteredSlots[0] = slot1;
        c->enteredSlots[1] = slot2;
    } else {
        Resume(c);
    }
    // Remembers what each entered creature held at the start, so that the script can put the items
    // back later. An empty slot records 0.
    for (u32 i = 0; i < FacilityC_GetPartySize(c->mode); ++i) {
        c->heldItems[i] = static_cast<u16>(ValueOf(SaveCreature(save, c->enteredSlots[i]), CREATURE_VALUE_HELD_ITEM));
    }
    // The round is not saved but derived: a streak of 23 gives round 2. A long streak can exceed
    // round 18, so the award table caps its index itself.
    c->round = static_cast<u16>(c->streak / 10);
    // Must follow StartFresh, which may just have zeroed the recorded ranks, and needs the final
    // mode, which picks the row.
    for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
        FacilityC_SetRank(c, n, c->mode == 2 ? kLinkedRank : FacilityC_GetSavedTypeRank(save, c->mode, n));
    }
    if (Facility_IsLinkMode(c->mode)) {
        Facility_RecordMetPlayers(save);
    }
    // Done last, so link messages can't reach a challenge that is still being filled.
    FacilityC_SetLive(c);
    return c;
}

void FacilityCChallenge_Free(FacilityCChallenge *c)
{
    if (c == nullptr) {
        return;
    }
    // The link context and the live pointer go first, so that neither still refers to the
    // challenge when its memory is returned. Only the live challenge clears the pointer, which
    // leaves another one's registration alone.
    FacilityLink_ReleaseContext(c);
    if (FacilityC_IsLive(c)) {
        FacilityC_SetLive(nullptr);
    }
    if (c->setup != nullptr) {
        FacilityBattle_Free(c->setup);
    }
    if (c->enteredParty != nullptr) {
        Heap_Free(c->enteredParty);
    }
    if (c->partnerCreature != nullptr) {
        Heap_Free(c->partnerCreature);
    }
    std::memset(c, 0, sizeof *c);
    Heap_Free(c);
}

// Stores the streak, the ranks and everything Resume reads back. Kinds 0 and 1 also write the
// species streak and the continue flag, which kind 2 leaves as they were. Without the record ids
// it returns before touching the suspended record too.
void FacilityCChallenge_Save(FacilityCChallenge *c, u32 kind)
{
    if (!HaveRecords()) {
        return;
    }
    FacilityCSavedChallenge_SetValue(c->saved, FACILITY_C_SAVED_MODE, 0, c->mode);
    FacilityCSavedChallenge_SetSuspended(c->saved, true);
    const u32 species = ValueOf(FacilityC_GetEnteredCreature(c, 0), CREATURE_VALUE_SPECIES);
    const u32 lastId = sRecords->lastSpecies(c->mode);
    // Read before the last line of this function replaces it, since mode 3 compares the old
    // species with the current one.
    const u32 previous = GetRecord(c->save, lastId);
    FacilityCSavedChallenge_SetValue(c->saved, FACILITY_C_SAVED_BATTLE_INDEX, 0, c->battleIndex);
    SetRecord(c->save, sRecords->currentStreak(c->mode), c->streak);
    if (kind == 0 || kind == 1) {
        const u32 id = sRecords->speciesStreak(c->mode);
        // In mode 3 the same species keeps its best streak: a recorded 30 stays when the streak is
        // now 12. A different species, or another mode, overwrites the record.
        if (c->mode == 3 && species == previous) {
            FacilityData_SetRecordToMax(SaveData_GetFacilityData(c->save), id, sRecords->friendSlot(id), c->streak);
        } else {
            SetRecord(c->save, id, c->streak);
        }
        // New leaves the flag at 0 and ClearRound sets it to 1. A kind 1 save before any cleared
        // round therefore stores 0, and the next fresh start begins from nothing.
        FacilityFlags2_SetValue(SaveData_GetFacilityFlags2(c->save), FACILITY_FLAGS2_VALUE_BIT, c->mode,
            c->continueFlag);
        if (c->mode == 3) {
            SetRecord(c->save, kFriendFlag, c->continueFlag);
        }
    }
    for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
        FacilityCSavedChallenge_SetValue(c->saved, FACILITY_C_SAVED_TRAINER_IDS, i, c->trainerIds[i]);
        FacilityCSavedChallenge_SetValue(c->saved, FACILITY_C_SAVED_SET_IDS, i, c->setIds[i]);
    }
    for (u32 i = 0; i < 2; ++i) {
        FacilityCSavedChallenge_SetValue(c->saved, FACILITY_C_SAVED_ENTERED_SLOTS, i, c->enteredSlots[i]);
    }
    for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
        FacilityC_SetSavedTypeRank(c->save, c->mode, n, FacilityC_GetRank(c, n));
    }
    SetRecord(c->save, lastId, species);
}

CreatureRecord *FacilityC_GetEnteredCreature(const FacilityCChallenge *c, u32 i)
{
    return i < 2 ? SaveCreature(c->save, c->enteredSlots[i]) : nullptr;
}

// Mode 1 takes the higher of its two creatures, linked play the higher of the own lead and the
// partner. A partner level still at 0 changes nothing. The clamp makes a missing creature count as
// level 1, so callers never see 0.
u8 FacilityC_GetPartyLevel(const FacilityCChallenge *c)
{
    u32 level = ValueOf(FacilityC_GetEnteredCreature(c, 0), CREATURE_VALUE_LEVEL);
    if (c->mode == 1) {
        level = std::max(level, ValueOf(FacilityC_GetEnteredCreature(c, 1), CREATURE_VALUE_LEVEL));
    } else if (Facility_IsLinkMode(c->mode)) {
        level = std::max<u32>(level, c->partnerLevel);
    }
    return static_cast<u8>(std::clamp<u32>(level, 1, 100));
}

void FacilityCChallenge_StoreLevelRoot(FacilityCChallenge *c)
{
    // The root of the level as it is now, scaled by 4096: level 64 gives 8.0, stored as 32768. It
    // must be stored before the first draw, or the level calculation falls back to the party
    // level.
    c->levelRoot = Facility_FxSqrtInt(FacilityC_GetPartyLevel(c));
}

u8 FacilityCChallenge_CalcOpponentLevel(const FacilityCChallenge *c)
{
    const u8 party = FacilityC_GetPartyLevel(c);
    // Without a stored root the formula would divide by zero.
    if (c->mode == 2 || c->levelRoot <= 0) {
        if (c->mode != 2) {
            Facility_Log("facility C's level root was never stored: the party level");
        }
        return party;
    }
    const float level = party;
    const float root = static_cast<float>(c->levelRoot);
    const float rank = ChosenRank(c);
    // Base is the level less three times its root, and the rank adds to it, scaled by the root
    // over 5 from level 25 up. At level 64 with root 8.0 the base is 40. A rank of 5 adds 5 * 64 /
    // 40 = 8, and three cells in use add 1, so the opponent gets level 49. At level 16 the ratio
    // is 0.8, below 1, and the rank is added unscaled.
    const float base = (level * 4096.0f - 3.0f * root) / 4096.0f;
    const float u = root / 4096.0f * 5.0f;
    const float e = level / u < 1.0f ? rank : rank * level / u;
    u32 used = 0;
    for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
        // The chosen cell counts even at rank 0, and one cell is taken off again below. Each
        // further type with a rank thus adds half a level.
        if (n == c->chosenCell || FacilityC_GetRank(c, n) != 0) {
            used++;
        }
    }
    const float g = static_cast<float>(used != 0 ? used - 1 : 0) * 0.5f;
    const float t = std::ceil(base + e + g);
    // A low level and root can drive the sum below 1.
    return static_cast<u8>(std::clamp<float>(t, 1.0f, std::min<float>(level, 100.0f)));
}

// Fills the current battle's entries in trainerIds and setIds, two per battle: battle 3 owns
// entries 6 and 7. The chosen type and cell must be in place before the call.
void FacilityCChallenge_DrawOpponent(FacilityCChallenge *c)
{
    const u8 b = c->battleIndex % FACILITY_C_BATTLES;
    const u8 n = c->mode == 0 ? 1 : 2;
    u8 rank = ChosenRank(c);
    c->opponentLevel = FacilityCChallenge_CalcOpponentLevel(c);
    // Classes come before ids, as both draws work on the same trainerIds array. Mode 0 asks for
    // one trainer, the other modes for two.
    FacilityC_DrawTrainerClasses(c->chosenCell, n, rank, b, c->trainerIds);
    FacilityC_DrawTrainerIds(c->mode, n, c->round, rank, b, c->trainerIds);
    u8 bossKind = FACILITY_C_ORDINARY;
    const u16 first = c->trainerIds[2 * b];
    if (IsBoss(first)) {
        // Against a boss the set is drawn by the lead's level, not by the rank of the chosen cell.
        // The replaced rank is local and the stored one stays.
        rank = FacilityC_GetLeadLevelTenth(SaveData_GetParty(c->save), c->enteredSlots[0]);
        bossKind = first == FACILITY_C_BOSS_FIRST ? FACILITY_C_BOSS_BY_SPECIES : FACILITY_C_BOSS_LAST_RANGE;
    }
    // The species comes from the entered party once that has been filled, and until then from the
    // save's creature at entered slot 0.
    const u16 species = Party_GetCount(c->enteredParty) != 0
        ? static_cast<u16>(ValueOf(Party_GetCreature(c->enteredParty, 0), CREATURE_VALUE_SPECIES))
        : static_cast<u16>(ValueOf(FacilityC_GetEnteredCreature(c, 0), CREATURE_VALUE_SPECIES));
    FacilityC_DrawOpponentSet(1, c->chosenType, rank, b, species, c->setIds, bossKind);
}

void FacilityCChallenge_ResetRanks(FacilityCChallenge *c)
{
    FacilityCRanks_Clear(c->ranks[c->mode & 3]);
    FacilityCChallenge_Save(c, 1);
}

// A type at rank 10 can no longer be picked, so once all 17 have reached it nothing would be left
// to choose. Then all of them drop to 9, while one type at 9 or less leaves every rank alone. Only
// the live ranks change, and the next Save stores them.
void FacilityCChallenge_ResetClearedRanks(FacilityCChallenge *c)
{
    if (c->mode == 2) {
        return;
    }
    for (u8 n = 0; n < FACILITY_C_TYPE_CELLS; ++n) {
        if (FacilityC_GetRank(c, n) < FACILITY_C_RANK_MAX) {
            return;
        }
    }
    for (u8 n = 0; n < FACILITY_C_TYPE_CELLS; ++n) {
        FacilityC_SetRank(c, n, FACILITY_C_RANK_MAX - 1);
    }
}

// All three fields are set before the save, so the record holds battle 0 of the next round with
// the continue flag on. The streak is not touched here, as the script raises it after each win.
void FacilityCChallenge_ClearRound(FacilityCChallenge *c)
{
    c->continueFlag = 1;
    if (c->round < FACILITY_C_ROUND_MAX) {
        c->round++;
    }
    c->battleIndex = 0;
    FacilityCChallenge_Save(c, 0);
}

u32 FacilityCChallenge_UpdateSpeciesRecord(FacilityCChallenge *c)
{
    // Mode 3 returns 0 because Save handles its best streak itself.
    if (c->mode == 3 || !HaveRecords() || sRecords->modeSlot == nullptr) {
        return 0;
    }
    const u32 id = sRecords->speciesStreak(c->mode);
    return FacilitySpeciesRecords_Update(
        c->save, id, sRecords->lastSpecies(c->mode), sRecords->friendSlot(id), sRecords->modeSlot(c->mode), kHeap);
}

u16 FacilityC_GetRoundAward(const FacilityCChallenge *c)
{
    // The boss cue shows at streaks 49 and 169, so these are the streaks just after those battles
    // are won. They come before the table, where round 5 would give only 2.
    if (c->mode == 0 && (c->streak == 50 || c->streak == 170)) {
        return 20;
    }
    if (c->mode == 2) {
        return 12;
    }
    return kAwards[Facility_IsLinkMode(c->mode) ? 1 : 0][std::min<u16>(c->round, 18)];
}

u16 FacilityC_GetBossCue(const FacilityCChallenge *c)
{
    if (c->mode != 0) {
        return 0;
    }
    return c->streak == 49 ? 1 : c->streak == 169 ? 2 : 0;
}

u8 FacilityC_GetOpponentLevel(const FacilityCChallenge *c)
{
    return IsBoss(c->trainerIds[2 * (c->battleIndex % FACILITY_C_BATTLES)]) ? FacilityC_GetPartyLevel(c)
                                                                            : c->opponentLevel;
}

u16 FacilityC_GetTrainerAiFlags(const FacilityCChallenge *c, u8 rank)
{
    // Ranks 0 to 2 give 0, ranks 3 to 6 give 1, and rank 7 or more gives 7. A boss in mode 0 and
    // every mode 2 battle get 7 whatever the rank.
    u16 flags = rank >= 7 ? 7 : rank >= 3 ? 1 : 0;
    if (c->mode == 0 && IsBoss(c->trainerIds[2 * (c->battleIndex % FACILITY_C_BATTLES)])) {
        flags = 7;
    }
    if (c->mode == 2) {
        flags = 7;
    }
    return flags;
}

namespace {

// AvoidShiny moves the personality by a step that keeps the nature; the
// bound only guards against a record that stays shiny.
constexpr u32 kShinySteps = 64;

void AddOpponent(FacilityCChallenge *c, Party *party, FacilityCreature *record, CreatureRecord *scratch)
{
    // The body is empty because the call in the condition changes the record itself. It runs until
    // it returns 0 or the steps run out.
    for (u32 i = 0; i < kShinySteps && FacilityC_AvoidShiny(record) != 0; ++i) {
    }
    // Levels 1-100 stand for themselves; only 120 and 121 are codes.
    FacilityCreature_ToCreature(record, scratch, FacilityC_GetOpponentLevel(c));
    // Has to follow the conversion, which fills scratch from the record.
    Creature_RecalcAbility(scratch);
    Party_AddCreature(party, scratch);
}

} // namespace

void FacilityC_RecordTvTopic(FacilityCChallenge *c)
{
    const CreatureRecord *lead = FacilityC_GetEnteredCreature(c, 0);
    if (sRecords != nullptr && sRecords->setTvCreature != nullptr && lead != nullptr) {
        sRecords->setTvCreature(c->save, lead);
    }
}

// Builds two temporary parties, has the setup made from them, and frees them on every path. The
// setup is null when memory or the battle calls are lacking, and otherwise the caller must free
// it.
BattleSetup *FacilityC_CreateBattleSetup(FacilityCChallenge *c, const FacilityAppArgs *args)
{
    // Healing comes before the entered creatures are added, so they go into battle restored.
    Party_HealAll(SaveData_GetParty(c->save));
    const u8 b = c->battleIndex % FACILITY_C_BATTLES;
    const bool linked = Facility_IsLinkMode(c->mode);
    const u8 rank = c->mode == 2 ? kLinkedRank : ChosenRank(c);
    Party *players = Party_New(kHeap);
    Party *opponents = Party_New(kHeap);
    CreatureRecord *scratch = Creature_New(kHeap);
    BattleSetup *setup = nullptr;
    if (players == nullptr || opponents == nullptr || scratch == nullptr) {
        Facility_Log("no room for facility C's battle");
    } else {
        const u32 own = FacilityC_GetPartySize(c->mode);
        for (u32 i = 0; i < own; ++i) {
            const CreatureRecord *creature = FacilityC_GetEnteredCreature(c, i);
            if (creature != nullptr) {
                Party_AddCreature(players, creature);
            }
        }
        // Only the first of the battle's two record entries is used, even when two creatures are
        // fielded.
        FacilityCreature *record = &c->opponentCreatures[2 * b];
        FacilityC_BuildOpponentCreature(record, rank, c->trainerIds[2 * b], &c->setIds[2 * b], 1, kHeap,
            FACILITY_C_SET_ARCHIVE);
        // The double battle's second creature and the linked second
        // trainer's come from the same record.
        const u32 count = c->mode == 0 ? 1 : 2;
        for (u32 i = 0; i < count; ++i) {
            AddOpponent(c, opponents, record, scratch);
        }
        FacilityBattlePlan plan {};
        plan.battleType = FacilityC_GetBattleType(c->mode);
        plan.background = Facility_GetBattleBackground(FACILITY_BATTLE_C);
        plan.players = players;
        plan.playerCount = own;
        plan.opponents = opponents;
        // A count per trainer: linked, the party holds two creatures but each trainer gets one. In
        // mode 1 a single trainer gets both.
        plan.opponentCount = linked ? 1 : count;
        plan.trainerIds[0] = c->trainerIds[2 * b];
        plan.trainerIds[1] = c->trainerIds[2 * b + 1];
        plan.aiFlags = FacilityC_GetTrainerAiFlags(c, rank);
        plan.linked = linked;
        setup = FacilityBattle_Build(args, &plan);
    }
    if (scratch != nullptr) {
        Heap_Free(scratch);
    }
    if (opponents != nullptr) {
        Heap_Free(opponents);
    }
    if (players != nullptr) {
        Heap_Free(players);
    }
    return setup;
}
