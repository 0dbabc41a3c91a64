/*
 * Runs the day care: creatures are moved from the party into two slots, gain one experience point
 * per step, and come back with their levels and moves caught up. The stored creature isn't changed
 * while it waits; the slot only counts steps, and level, gain and price are worked out from that
 * count when asked for. The step function also rolls for an egg when two creatures are present and
 * counts down the eggs in the party at the end of each cycle. Deposits and withdrawals keep a lone
 * creature in slot 0.
 */
#include "game/field/day_care/day_care.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/box_creature_clear.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/items/item.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/records/system_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>
#include <iterator>

namespace {

// A creature whose first egg group is this one fits no partner.
constexpr u32 kEggGroupNever = 15;
// Fits a partner of another group, whatever the genders, but not a second creature of this same
// group.
constexpr u32 kEggGroupAny = 13;
constexpr u32 kSpeciesFormReset = 492;
constexpr u32 kSpeciesRecordedCry = 441;
constexpr u32 kAbilityHatchA = 40;
constexpr u32 kAbilityHatchB = 49;
constexpr u32 kMaxLevel = 100;
// Dates written as month times 100 plus day, the form DayCare_GetCycleLengthForDate builds: 112 is
// 12 January and 1214 is 14 December.
constexpr u16 kShortCycleDates[] = { 112, 214, 303, 401, 501, 611, 707, 821, 907, 928, 1121, 1214 };

u32 Box(const BoxCreatureRecord *creature, u32 field)
{
    return BoxCreature_GetValue(creature, field, nullptr);
}

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

const BoxCreatureRecord *SlotCreature(const DayCare *dayCare, u32 slot)
{
    return &dayCare->slots[slot].creature;
}

bool Holds(const DayCareSlot *slot)
{
    // Species 0 marks an empty slot; there is no separate flag.
    return Box(&slot->creature, CREATURE_VALUE_SPECIES) != 0;
}

u32 EggGroup(u32 species, u32 which)
{
    return Species_GetValue(species, which == 0 ? SPECIES_VALUE_EGG_GROUP_1 : SPECIES_VALUE_EGG_GROUP_2);
}

// Experience plus the slot's steps, without wrapping round.
u32 ExperienceNow(const DayCareSlot *slot)
{
    const u32 experience = Box(&slot->creature, CREATURE_VALUE_EXPERIENCE);
    // The addition is capped at the top of the range: experience 0xFFFFFFF0 with 0x20 steps adds
    // only 0xF and gives 0xFFFFFFFF.
    return experience + std::min(slot->steps, 0xFFFFFFFFu - experience);
}

} // namespace

u32 DayCare_CountDeposited(const DayCare *dayCare)
{
    u32 count = 0;
    for (const DayCareSlot &slot : dayCare->slots) {
        count += Holds(&slot) ? 1 : 0;
    }
    return count;
}

u32 DayCare_GetStatus(const DayCare *dayCare)
{
    // A waiting egg takes precedence over the number of creatures.
    if (DayCare_HasEgg(dayCare) != 0) {
        return DAY_CARE_STATUS_EGG;
    }
    switch (DayCare_CountDeposited(dayCare)) {
    case 0:
        return DAY_CARE_STATUS_EMPTY;
    case 1:
        return DAY_CARE_STATUS_ONE;
    default:
        return DAY_CARE_STATUS_TWO;
    }
}

// Gives the chance in percent, 0, 20, 50 or 70, that one egg roll succeeds. Different owners raise
// it, and so does a shared species for ordinary pairs.
u32 DayCare_GetPairCompatibility(const BoxCreatureRecord *first, const BoxCreatureRecord *second)
{
    const u32 species[2] = { Box(first, CREATURE_VALUE_SPECIES), Box(second, CREATURE_VALUE_SPECIES) };
    for (u32 s : species) {
        // Checked before the egg groups are read, so the species tables aren't asked about an
        // empty or out-of-range species.
        if (s == 0 || s > SPECIES_COUNT) {
            return 0;
        }
    }
    const u32 groups[2][2] = { { EggGroup(species[0], 0), EggGroup(species[0], 1) },
        { EggGroup(species[1], 0), EggGroup(species[1], 1) } };
    if (groups[0][0] == kEggGroupNever || groups[1][0] == kEggGroupNever
        || (groups[0][0] == kEggGroupAny && groups[1][0] == kEggGroupAny)) {
        return 0;
    }
    const bool sameTrainer = Box(first, CREATURE_VALUE_OWNER_ID) == Box(second, CREATURE_VALUE_OWNER_ID);
    // Decided before the genders are compared, so a partner without gender is accepted here.
    if (groups[0][0] == kEggGroupAny || groups[1][0] == kEggGroupAny) {
        return sameTrainer ? 20 : 50;
    }
    const u32 genders[2] = { BoxCreature_GetGender(first), BoxCreature_GetGender(second) };
    if (genders[0] == genders[1] || genders[0] == CREATURE_GENDER_NONE || genders[1] == CREATURE_GENDER_NONE) {
        return 0;
    }
    bool shared = false;
    // One match among the four combinations of the two groups each is enough.
    for (u32 a : groups[0]) {
        for (u32 b : groups[1]) {
            shared = shared || a == b;
        }
    }
    if (!shared) {
        return 0;
    }
    const bool sameSpecies = species[0] == species[1];
    // Same owner and same species give 50, same owner and different species 20; with different
    // owners the values are 70 and 50.
    if (sameTrainer) {
        return sameSpecies ? 50 : 20;
    }
    return sameSpecies ? 70 : 50;
}

u32 DayCare_GetCompatibility(const DayCare *dayCare)
{
    if (DayCare_CountDeposited(dayCare) != DAY_CARE_SLOT_COUNT) {
        return 0;
    }
    return DayCare_GetPairCompatibility(SlotCreature(dayCare, 0), SlotCreature(dayCare, 1));
}

u32 Compatibility_MessageOf(u32 compatibility)
{
    // The cases must list exactly the non-zero values of DayCare_GetPairCompatibility; a new value
    // there would fall into message 3, the one for an incompatible pair.
    switch (compatibility) {
    case 70:
        return 0;
    case 50:
        return 1;
    case 20:
        return 2;
    default:
        return 3;
    }
}

u32 Compatibility_MessageOfPair(const DayCare *dayCare)
{
    return Compatibility_MessageOf(DayCare_GetCompatibility(dayCare));
}

u32 DayCareSlot_GetLevelNow(const DayCareSlot *slot)
{
    const u32 species = Box(&slot->creature, CREATURE_VALUE_SPECIES);
    // Without a valid species there is no growth curve to look up, so the stored level is used and
    // the gain comes out as 0.
    if (species == 0 || species > SPECIES_COUNT) {
        return BoxCreature_CalcLevel(&slot->creature);
    }
    return Species_GetLevelForExp(species, ExperienceNow(slot));
}

u32 DayCareSlot_GetLevelsGained(const DayCareSlot *slot)
{
    return static_cast<u8>(DayCareSlot_GetLevelNow(slot) - BoxCreature_CalcLevel(&slot->creature));
}

u32 DayCareSlot_GetPrice(const DayCareSlot *slot)
{
    // The base fee is due even without a gain: 0 levels cost 100, 3 levels cost 400.
    return DayCareSlot_GetLevelsGained(slot) * 100 + 100;
}

u32 DayCare_GetCycleLengthForDate(u32 month, u32 day, bool penalty)
{
    const u32 date = month * 100 + day;
    // The penalty flag of the clock rules out the short cycle even on a listed date.
    if (!penalty && std::find(std::begin(kShortCycleDates), std::end(kShortCycleDates), date)
            != std::end(kShortCycleDates)) {
        return DAY_CARE_SHORT_CYCLE_LENGTH;
    }
    return DAY_CARE_CYCLE_LENGTH;
}

u32 FieldSystem_GetEggCycleLength(FieldSystem *fieldSystem)
{
    const SaveClock *clock = SaveData_GetSaveClock(FieldSystem_GetSaveData(fieldSystem));
    // Without a clock the normal length applies, so eggs still hatch.
    if (clock == nullptr) {
        return DAY_CARE_CYCLE_LENGTH;
    }
    return DayCare_GetCycleLengthForDate(static_cast<u32>(clock->date.month), static_cast<u32>(clock->date.day),
        SaveClock_HasPenalty(clock) != 0);
}

u32 DayCare_StepWithCycle(DayCare *dayCare, Party *party, u32 cycleLength)
{
    for (DayCareSlot &slot : dayCare->slots) {
        if (Holds(&slot)) {
            slot.steps++;
        }
    }
    // The roll comes once per 256 steps, when the second slot's count reaches 255, 511 and so on,
    // and only while no egg is waiting.
    if (DayCare_HasEgg(dayCare) == 0 && DayCare_CountDeposited(dayCare) == DAY_CARE_SLOT_COUNT
        && (dayCare->slots[1].steps & 0xFF) == 255) {
        // Scales the draw to a percentage. A draw of 32767 gives 49, which succeeds at a
        // compatibility of 50 but not at 20; a compatibility of 0 can't succeed.
        const u32 r = (Random_Next() * 100u) / 65535u;
        if (r < DayCare_GetCompatibility(dayCare)) {
            DayCare_RollEggPersonality(dayCare);
        }
    }
    // Added as a 32-bit value, so 255 becomes 256 and isn't wrapped before the comparison. The
    // counter is stored in one byte, so a cycle longer than 256 could never be completed.
    const u32 counter = DayCare_GetStepCounter(dayCare) + 1u;
    // At least, not equal: a date that shortens the cycle must not stop hatching.
    if (counter < cycleLength) {
        DayCare_SetStepCounter(dayCare, static_cast<u8>(counter));
        return 0;
    }
    DayCare_SetStepCounter(dayCare, 0);
    u32 bonus = 1;
    const u32 count = Party_GetCount(party);
    for (u32 i = 0; i < count; i++) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        const u32 ability = Get(creature, CREATURE_VALUE_ABILITY);
        // Eggs don't count for the ability. One creature with either ability is enough, and a
        // second adds nothing.
        if (Get(creature, CREATURE_VALUE_IS_EGG) == 0 && (ability == kAbilityHatchA || ability == kAbilityHatchB)) {
            bonus = 2;
            break;
        }
    }
    for (u32 i = 0; i < count; i++) {
        CreatureRecord *creature = Party_GetCreature(party, i);
        if (Get(creature, CREATURE_VALUE_IS_EGG) == 0 || Get(creature, CREATURE_VALUE_BAD_CHECKSUM) != 0) {
            continue;
        }
        // For an egg the friendship field holds the cycles left until it hatches.
        const u32 hatch = Get(creature, CREATURE_VALUE_FRIENDSHIP);
        // The first egg already at 0 ends the loop: eggs before it in the party have been counted
        // down in this cycle, those after it haven't. The value stays 0, so Party_FindHatchableEgg
        // can find the egg afterwards.
        if (hatch == 0) {
            return 1;
        }
        // Keeps the unsigned value from wrapping: 5 with a bonus of 2 becomes 3, and 1 with a
        // bonus of 2 becomes 0. An egg that reaches 0 here is reported at the end of the next
        // cycle.
        const u32 left = hatch < bonus ? hatch - 1 : hatch - bonus;
        Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &left);
    }
    return 0;
}

u32 DayCare_OnStep(DayCare *dayCare, Party *party, FieldSystem *fieldSystem)
{
    return DayCare_StepWithCycle(dayCare, party, FieldSystem_GetEggCycleLength(fieldSystem));
}

int DayCare_Step(FieldSystem *fieldSystem)
{
    SaveData *save = FieldSystem_GetSaveData(fieldSystem);
    DayCare *dayCare = SaveData_GetDayCare(save);
    Party *party = SaveData_GetParty(save);
    if (dayCare == nullptr || party == nullptr) {
        return 0;
    }
    return static_cast<int>(DayCare_OnStep(dayCare, party, fieldSystem));
}

u32 DayCare_Deposit(SaveData *save, u32 partySlot)
{
    DayCare *dayCare = SaveData_GetDayCare(save);
    Party *party = SaveData_GetParty(save);
    // Both refusals, a bad party slot and a full day care, come before the first change to the
    // save.
    if (partySlot >= Party_GetCount(party)) {
        return 0;
    }
    DayCareSlot *slot = nullptr;
    for (DayCareSlot &candidate : dayCare->slots) {
        if (!Holds(&candidate)) {
            slot = &candidate;
            break;
        }
    }
    // Both slots full: refused while the creature is still in the party.
    if (slot == nullptr) {
        return 0;
    }
    GameRecords_Increment(SaveData_GetGameRecords(save), GAME_RECORD_DEPOSITS);
    CreatureRecord *creature = Party_GetCreature(party, partySlot);
    // Only the box part of the creature goes into the slot, so its mail is saved separately in
    // extra and put back by DayCare_Withdraw. This has to happen before the creature leaves the
    // party.
    if (Item_IsMail(Get(creature, CREATURE_VALUE_HELD_ITEM))) {
        Creature_GetValue(creature, CREATURE_VALUE_MAIL, slot->extra);
    }
    Creature_CopyBoxPart(creature, &slot->creature);
    if (Box(&slot->creature, CREATURE_VALUE_SPECIES) == kSpeciesFormReset) {
        BoxCreature_ResetFormForDayCare(&slot->creature, 0);
    }
    // The count starts afresh, since it stands for the experience gained during this stay.
    slot->steps = 0;
    Party_RemoveCreature(party, partySlot);
    // Asked after the removal, so the recording is cleared only when no creature of this species
    // remains in the party.
    if (Party_HasSpecies(party, kSpeciesRecordedCry) == 0) {
        VoiceRecording_Clear(SaveData_GetVoiceRecording(save));
    }
    return 1;
}

u32 DayCare_Withdraw(SaveData *save, u32 slotIndex, StringTemplate *words)
{
    DayCare *dayCare = SaveData_GetDayCare(save);
    Party *party = SaveData_GetParty(save);
    if (slotIndex >= DAY_CARE_SLOT_COUNT) {
        return 0;
    }
    DayCareSlot *slot = &dayCare->slots[slotIndex];
    // An empty slot or a full party: nothing moves, nothing is lost.
    if (!Holds(slot) || Party_GetCount(party) >= Party_GetCapacity(party)) {
        return 0;
    }
    // The nickname is read from the slot and so must be taken before the slot is cleared.
    if (words != nullptr) {
        StringTemplate_SetNickname(words, 0, &slot->creature);
    }
    const u32 species = Box(&slot->creature, CREATURE_VALUE_SPECIES);
    CreatureRecord creature;
    BoxCreature_ToCreature(&slot->creature, &creature);
    // A creature already at level 100 gains no experience from its steps.
    if (Get(&creature, CREATURE_VALUE_LEVEL) != kMaxLevel) {
        const u32 experience = ExperienceNow(slot);
        Creature_SetValue(&creature, CREATURE_VALUE_EXPERIENCE, &experience);
        // Levels are raised one at a time so that the moves of each level passed are offered, not
        // just those of the final one. The bound ends the loop even if the level-up call kept
        // succeeding.
        for (u32 n = 0; n < kMaxLevel && Creature_TryLevelUp(&creature) != 0; n++) {
            u32 position = 0;
            u16 move = 0;
            // The position carries over between calls and lets the search go on behind the last
            // move; 0 ends it. With full move slots the new move is pushed in without asking.
            for (u32 r = Creature_TryLearnLevelMove(&creature, &position, &move); r != 0;
                 r = Creature_TryLearnLevelMove(&creature, &position, &move)) {
                if (r == CREATURE_MOVE_SLOTS_FULL) {
                    BoxCreature_PushMove(Creature_GetBoxForm(&creature), move);
                }
            }
        }
        // Stats follow from the level, so they are recalculated after the last level-up.
        Creature_CalcStats(&creature);
    }
    if (Item_IsMail(Get(&creature, CREATURE_VALUE_HELD_ITEM))) {
        Creature_SetValue(&creature, CREATURE_VALUE_MAIL, slot->extra);
    }
    Party_AddCreature(party, &creature);
    // Cleared only after the party has received its copy.
    BoxCreature_Clear(&slot->creature);
    slot->steps = 0;
    // Closes the gap when slot 0 was taken. Slot 1 is then reset, or the same creature would be
    // held twice.
    if (!Holds(&dayCare->slots[0]) && Holds(&dayCare->slots[1])) {
        DayCareSlot_Copy(&dayCare->slots[1], &dayCare->slots[0]);
        DayCareSlot_Init(&dayCare->slots[1]);
    }
    return species;
}

void DayCare_FormatNames(DayCare *dayCare, StringTemplate *words)
{
    // Word 0 is the first nickname, word 1 the second and word 2 the first creature's original
    // trainer. An empty slot leaves its words as they were.
    if (Holds(&dayCare->slots[0])) {
        StringTemplate_SetNickname(words, 0, &dayCare->slots[0].creature);
        StringTemplate_SetOriginalTrainerName(words, 2, &dayCare->slots[0].creature);
    }
    if (Holds(&dayCare->slots[1])) {
        StringTemplate_SetNickname(words, 1, &dayCare->slots[1].creature);
    }
}

u32 DayCare_FormatPrice(DayCare *dayCare, u32 slotIndex, StringTemplate *words)
{
    const DayCareSlot *slot = DayCare_GetSlot(dayCare, slotIndex);
    const u32 price = DayCareSlot_GetPrice(slot);
    if (words != nullptr) {
        StringTemplate_SetNickname(words, 0, &slot->creature);
        // Five digits are enough: the largest gain, from level 1 to 100, costs 99 * 100 + 100 =
        // 10000.
        StringTemplate_SetNumber(words, 1, static_cast<s32>(price), 5, NUMBER_FILL_LEFT_ALIGN, 1);
    }
    return price;
}

u32 DayCare_FormatLevelsGained(DayCare *dayCare, u32 slotIndex, StringTemplate *words)
{
    const DayCareSlot *slot = DayCare_GetSlot(dayCare, slotIndex);
    // An empty slot answers 0 and leaves the words unset, so a caller can't tell it from a
    // creature that gained nothing.
    if (!Holds(slot)) {
        return 0;
    }
    const u32 gained = DayCareSlot_GetLevelsGained(slot);
    if (words != nullptr) {
        StringTemplate_SetNickname(words, 0, &slot->creature);
        StringTemplate_SetNumber(words, 1, static_cast<s32>(gained), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    }
    return gained;
}

CreatureRecord *Party_FindHatchableEgg(Party *party)
{
    const u32 count = Party_GetCount(party);
    for (u32 i = 0; i < count; i++) {
        CreatureRecord *creature = Party_GetCreature(party, i);
        // The same test that makes DayCare_StepWithCycle answer 1. With several such eggs the
        // first in party order is returned, and null means that none is due.
        if (Get(creature, CREATURE_VALUE_IS_EGG) != 0 && Get(creature, CREATURE_VALUE_FRIENDSHIP) == 0) {
            return creature;
        }
    }
    return nullptr;
}
