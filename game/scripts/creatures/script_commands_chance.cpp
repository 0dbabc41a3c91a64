// Creature, party and chance questions from scripts: the player's gender,
// healing, random draws and percent chances, the lottery match against the
// owned creatures, the size record, strength sums, forms and genders of a
// few species, and the clock. A party slot past the count answers 0 and
// changes nothing; so does a random draw below a maximum of 0.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field/records/size_record.h"
#include "game/field_effects/progress/creature_class_table.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/tasks/field_helpers.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <array>

namespace {

// Stored in all four variables before the list draws, so a variable whose draw gives none keeps
// 4095.
constexpr u16 kNoNumber = 4095;
constexpr u16 kListA[] = { 126, 127, 128, 129, 130, 131, 132, 133 };
constexpr u16 kListB[] = { 141, 142, 143, 144, 145 };
// Limits the rerolls in PickListIndex, so a run of excluded draws ends with no number instead of
// looping on.
constexpr u32 kListDraws = 8;
// Lies far above the list indexes 0-7, so it can also be passed as an excluded index that matches
// no draw.
constexpr u32 kNone = 0xFFFFFFFF;
constexpr u32 kLotteryDigits = 5;
constexpr u32 kStrengthFields = 6;
constexpr u32 kFormSpecies386 = 386;
constexpr u32 kFormCount386 = 4;
constexpr u32 kGenderSpecies415 = 415;
constexpr u32 kFlagSpecies486 = 486;
// Forms 1 to 5 are reported, one result variable each. Form 0 has no variable.
constexpr u32 kForm479Reported = 5;
// Both ends of the range belong to it: 299 and 313 match, 298 and 314 do not.
constexpr u16 kFirstMatchedItem = 299;
constexpr u16 kLastMatchedItem = 313;

// Returns null when there is no save or when the slot is at or past the party count: with three
// creatures, slots 0-2 are found and slot 3 is not. The commands taking a slot from a script go
// through here first, so a wrong slot number does not reach Party_GetCreature.
CreatureRecord *SlotCreature(ScriptContext *context, u32 slot)
{
    Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
    return party != nullptr && slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
}

u32 Field(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool IsEgg(const CreatureRecord *creature)
{
    return Field(creature, CREATURE_VALUE_EGG_FLAG) != 0;
}

// Every party creature that is not an egg.
template <typename Visit>
void ForPartyNoEgg(Party *party, Visit visit)
{
    // A missing party counts as empty, so callers can pass the result of
    // ScriptContext_GetSaveBlock straight on and their visitor does not run.
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 slot = 0; slot < count; ++slot) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (!IsEgg(creature)) {
            // The visitor gets the real party slot, with eggs counted. If slot 0 is an egg, the
            // first visit is for slot 1, so the number can be handed back to a script as a party
            // slot.
            visit(slot, creature);
        }
    }
}

// Every box place holding a creature that is not an egg, by place number.
template <typename Visit>
void ForBoxesNoEgg(SaveData *save, Visit visit)
{
    // The cast ties this to the layout of BoxStorage, whose creatures are indexed by box and then
    // by slot. The save must not be null.
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; ++box) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; ++slot) {
            const BoxCreatureRecord *creature = &boxes->creatures[box][slot];
            // An empty place is told by species 0. It must be tested as well as the egg flag,
            // because an empty place would otherwise pass as a creature that is not an egg.
            if (BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
                && BoxCreature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
                // Box and slot are folded into one number: slot 4 of box 2 becomes 2 *
                // BOX_STORAGE_SLOT_COUNT + 4. A reader gets the box back by dividing by the slot
                // count and the slot from the remainder.
                visit(box * BOX_STORAGE_SLOT_COUNT + slot, creature);
            }
        }
    }
}

// A draw below the maximum; 0 for a maximum of 0.
u32 RandomBelow(u32 maximum)
{
    // The draw is taken even for a maximum of 0, so the random sequence moves on by one step in
    // either case. The test before the remainder prevents a division by zero.
    const u16 random = Random_Next();
    return maximum != 0 ? random % maximum : 0;
}

// Up to eight draws of random mod 9 for an index of list A that is not
// excluded; 8, or eight excluded draws, give none.
u32 PickListIndex(u32 excludedA, u32 excludedB)
{
    // The result is an index into list A, not a number from it. With index 3 excluded, the draws
    // 3, 3, 6 return 6, while 3, 8 stops at the second draw and returns kNone.
    for (u32 draw = 0; draw < kListDraws; ++draw) {
        const u32 index = Random_Next() % 9;
        // List A has indexes 0-7, so 8 is the one remainder out of nine that stands for no number.
        // It must be caught here, before it could be used as an index.
        if (index == 8) {
            return kNone;
        }
        if (index != excludedA && index != excludedB) {
            return index;
        }
    }
    return kNone;
}

// Trailing decimal digits the two 16-bit numbers share, 0-5.
u32 SharedTrailingDigits(u16 a, u16 b)
{
    u32 count = 0;
    // Compares from the last digit backwards and stops at the first difference: 12345 and 54345
    // share 5, 4 and 3, then 2 differs from 4, giving 3. Shorter numbers act as if padded with
    // zeros, so 45 and 10045 share four digits. The limit of five ends the loop when the numbers
    // are equal, since both then stay at 0.
    for (u32 a1 = a, b1 = b; count < kLotteryDigits && a1 % 10 == b1 % 10; a1 /= 10, b1 /= 10) {
        ++count;
    }
    return count;
}

// Shared by the two random commands. The result variable comes before the maximum in the script,
// and a maximum of 10 stores 0 to 9. It yields after the store, and returns 0 without storing if
// the script ended while reading.
s32 RunRandom(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 maximum = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, RandomBelow(maximum));
    return 1;
}

// A result var only, answered in the same frame (or yielding after it).
template <typename Answer>
s32 RunVar(ScriptContext *context, s32 yield, Answer answer)
{
    // The variable is read first and the answer is worked out after the end check, so a script
    // that ended while reading costs no lookup and no store. An answer that needs the save has to
    // test for it itself.
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, answer());
    return yield;
}

void MarkCaught(SaveData *save, const CreatureRecord *creature)
{
    IndexProgress_MarkCaught(SaveData_GetIndexProgress(save), creature);
}

} // namespace

// Stores 0 when there is no save, so 0 alone does not tell a script that a save was found.
s32 ScriptCmd_GetPlayerGender(ScriptContext *context)
{
    return RunVar(context, 0, [context] {
        SaveData *save = ScriptContext_GetSaveData(context);
        return save != nullptr ? TrainerInfo_GetGender(SaveData_GetTrainerInfo(save)) : 0;
    });
}

s32 ScriptCmd_HealParty(ScriptContext *context)
{
    if (Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty); party != nullptr) {
        Party_HealAll(party);
    }
    return 0;
}

s32 ScriptCmd_GetRandom(ScriptContext *context)
{
    return RunRandom(context);
}

// Behaves exactly like ScriptCmd_GetRandom, including the yield. A change to RunRandom changes
// both commands.
s32 ScriptCmd_GetRandom440(ScriptContext *context)
{
    return RunRandom(context);
}

s32 ScriptCmd_CheckPercentChance(ScriptContext *context)
{
    const u8 percent = ScriptContext_ReadByte(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The draw runs from 0 to 100 and succeeds when it is not above the percentage: 30 succeeds
    // for the 31 draws 0-30 out of 101. Percentages above 100 are cut to 100, which succeeds for
    // every draw.
    ScriptVar_Store(result, std::min<u32>(percent, 100) >= Random_Next() % 101 ? 1 : 0);
    return 0;
}

// Fills three variables with different numbers from list A and a fourth with one from list B. Only
// the first is sure to get a number; the others may stay at 4095.
s32 ScriptCmd_DrawRandomListNumbers(ScriptContext *context)
{
    std::array<u16 *, 4> vars {};
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    // All four pointers are collected before the first store, so a script that ends partway
    // through them leaves every variable as it was.
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    for (u16 *var : vars) {
        ScriptVar_Store(var, kNoNumber);
    }
    // The first pick uses the plain list size, so it gives an index from 0 to 7 and has no outcome
    // for none.
    const u32 a = Random_Next() % std::size(kListA);
    ScriptVar_Store(vars[0], kListA[a]);
    // One index is to be excluded here, so it is passed twice.
    const u32 b = PickListIndex(a, a);
    if (b != kNone) {
        ScriptVar_Store(vars[1], kListA[b]);
    }
    // When the second pick gave none, b is kNone and excludes nothing, so just the first index is
    // barred. The third variable can hold a number while the second holds 4095.
    const u32 c = PickListIndex(a, b);
    if (c != kNone) {
        ScriptVar_Store(vars[2], kListA[c]);
    }
    // Six outcomes for five numbers: 0-4 pick from list B, and 5 leaves 4095 in the last variable.
    const u32 d = Random_Next() % (std::size(kListB) + 1);
    if (d < std::size(kListB)) {
        ScriptVar_Store(vars[3], kListB[d]);
    }
    return 0;
}

// Finds the owned creature whose owner id shares the most trailing digits with the number. Party
// and boxes are searched separately, because the place stored means a party slot in one case and a
// box place number in the other; the third variable says which.
s32 ScriptCmd_FindLotteryMatch(ScriptContext *context)
{
    u16 *place = ScriptContext_ReadVarPointer(context);
    u16 *digits = ScriptContext_ReadVarPointer(context);
    u16 *inBox = ScriptContext_ReadVarPointer(context);
    const u16 number = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    u32 partyBest = 0;
    u32 partySlot = 0;
    ForPartyNoEgg(SaveData_GetParty(save), [&](u32 slot, const CreatureRecord *creature) {
        // The cast keeps the low 16 bits of the owner id, the part that is compared with the
        // 16-bit number.
        const u32 count = SharedTrailingDigits(static_cast<u16>(Field(creature, CREATURE_VALUE_OWNER_ID)), number);
        // The strict comparison keeps the first of several equal matches, and a creature sharing
        // no digit does not count as a match.
        if (count > partyBest) {
            partyBest = count;
            partySlot = slot;
        }
    });
    u32 boxBest = 0;
    u32 boxPlace = 0;
    ForBoxesNoEgg(save, [&](u32 at, const BoxCreatureRecord *creature) {
        const u32 count = SharedTrailingDigits(
            static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr)), number);
        if (count > boxBest) {
            boxBest = count;
            boxPlace = at;
        }
    });
    // A tie goes to the party: three digits in both places report the party slot with 0 in the box
    // variable. A box creature must share more digits to be chosen.
    if (boxBest > partyBest) {
        ScriptVar_Store(place, boxPlace);
        ScriptVar_Store(digits, boxBest);
        ScriptVar_Store(inBox, 1);
    } else {
        // Neither matching gives slot 0 with no digits.
        ScriptVar_Store(place, partyBest > 0 ? partySlot : 0);
        ScriptVar_Store(digits, partyBest);
        ScriptVar_Store(inBox, 0);
    }
    return 0;
}

s32 ScriptCmd_CompareSizeRecord(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The slot is checked here because the size code is handed the slot number, not the creature.
    // A wrong slot stores 0 without calling it.
    ScriptVar_Store(result,
        SlotCreature(context, slot) != nullptr ? CreatureSize_CompareWithRecord(context->fieldSystem, slot) : 0);
    return 0;
}

s32 ScriptCmd_SetSizeRecord(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context) && SlotCreature(context, slot) != nullptr) {
        CreatureSize_SetRecord(context->fieldSystem, slot);
    }
    return 0;
}

s32 ScriptCmd_SetWordsCreatureSize(ScriptContext *context)
{
    // The first two operands are handed on as the placeholders for the two parts of the size, and
    // the party slot comes last.
    const u16 whole = ScriptContext_ReadValue(context);
    const u16 tenths = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context) && SlotCreature(context, slot) != nullptr) {
        CreatureSize_FormatCreature(context->fieldSystem, whole, tenths, slot);
    }
    return 0;
}

s32 ScriptCmd_SetWordsRecordSize(ScriptContext *context)
{
    const u16 whole = ScriptContext_ReadValue(context);
    const u16 tenths = ScriptContext_ReadValue(context);
    // The last operand is a species, not a party slot, so there is no slot check here. The save is
    // required instead.
    const u16 species = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        CreatureSize_FormatRecord(context->fieldSystem, whole, tenths, species);
    }
    return 0;
}

s32 ScriptCmd_SumStrengthValues(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const CreatureRecord *creature = SlotCreature(context, slot);
    u32 sum = 0;
    for (u32 i = 0; creature != nullptr && i < kStrengthFields; ++i) {
        // Relies on the six effort values having consecutive field numbers starting at
        // CREATURE_VALUE_EFFORT_HP. Values of 252, 252, 4, 0, 0 and 0 store 508. Without a
        // creature the loop does not start and the sum stays 0.
        sum += Field(creature, CREATURE_VALUE_EFFORT_HP + i);
    }
    ScriptVar_Store(result, sum);
    return 0;
}

s32 ScriptCmd_GetSpeciesTableValues(ScriptContext *context)
{
    u16 *first = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const CreatureRecord *creature = SlotCreature(context, slot);
    // A wrong slot is looked up as species 0, form 0, so both variables are still written. The
    // form matters to the first value; the second depends on the species alone.
    const u32 species = creature != nullptr ? Field(creature, CREATURE_VALUE_SPECIES) : 0;
    const u32 form = creature != nullptr ? Field(creature, CREATURE_VALUE_FORM) : 0;
    ScriptVar_Store(first, SpeciesClass_GetFlag(species, form));
    ScriptVar_Store(second, SpeciesClass_GetClass(species));
    return 0;
}

s32 ScriptCmd_CheckPartyHasSpecies610(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
    ScriptVar_Store(result, party != nullptr && Party_HasSpecies(party, species) != 0 ? 1 : 0);
    return 1;
}

// A form the species does not have changes nothing.
s32 ScriptCmd_SetSpecies386Form(ScriptContext *context)
{
    const u16 form = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // Tested before the party is touched. Forms 0-3 pass; from 4 on the command still yields, but
    // changes no creature.
    if (form >= kFormCount386) {
        return 1;
    }
    Party *party = SaveData_GetParty(save);
    // Goes over every party slot, eggs included, unlike the commands built on ForPartyNoEgg.
    for (u32 slot = 0; slot < Party_GetCount(party); ++slot) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (Field(creature, CREATURE_VALUE_SPECIES) == kFormSpecies386) {
            const u32 value = form;
            Creature_SetValue(creature, CREATURE_VALUE_FORM, &value);
            // The stats are worked out again once the new form is stored, and the progress record
            // is updated after that, so both see the new form.
            Creature_CalcStats(creature);
            MarkCaught(save, creature);
        }
    }
    return 1;
}

s32 ScriptCmd_CheckSpecies415Genders(ScriptContext *context)
{
    return RunVar(context, 1, [context] {
        bool genders[2] = {};
        ForPartyNoEgg(ScriptContext_GetSaveBlock(context, SaveData_GetParty), [&](u32, const CreatureRecord *creature) {
            const u32 gender = Field(creature, CREATURE_VALUE_GENDER);
            // The gender serves as an array index, so values from 2 up must be kept out.
            if (Field(creature, CREATURE_VALUE_SPECIES) == kGenderSpecies415 && gender < 2) {
                genders[gender] = true;
            }
        });
        // Counts the different genders present, not the creatures: two of the same gender give 1,
        // one of each gives 2, and none gives 0.
        return static_cast<u32>(genders[0]) + static_cast<u32>(genders[1]);
    });
}

s32 ScriptCmd_CheckPartyHasSpeciesTrio(ScriptContext *context)
{
    return RunVar(context, 0, [context] {
        SaveData *save = ScriptContext_GetSaveData(context);
        return save != nullptr && Party_HasSpeciesTrio(save) ? 1u : 0u;
    });
}

s32 ScriptCmd_GetSpecies479Forms(ScriptContext *context)
{
    std::array<u16 *, kForm479Reported> vars {};
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // One bit for each form seen, gathered from party, day care and boxes, so several creatures of
    // one form count once. Forms 1 and 4 give 18, which is stored as 1, 0, 0, 1, 0.
    u32 marks = 0;
    auto mark = [&marks](u32 species, u32 form) {
        if (species == SPECIES_FORM_MOVES) {
            // The remainder keeps the shift below 32, since shifting a 32-bit value by its full
            // width or more is undefined in C++.
            marks |= 1u << (form % 32);
        }
    };
    ForPartyNoEgg(SaveData_GetParty(save), [&](u32, const CreatureRecord *creature) {
        mark(Field(creature, CREATURE_VALUE_SPECIES), Field(creature, CREATURE_VALUE_FORM));
    });
    DayCare *dayCare = SaveData_GetDayCare(save);
    for (u32 slot = 0; slot < DAY_CARE_SLOT_COUNT; ++slot) {
        const BoxCreatureRecord *creature = DayCareSlot_GetCreature(DayCare_GetSlot(dayCare, slot));
        // Day-care slots are not covered by the party and box helpers, so the egg test is repeated
        // here. An empty slot needs no test of its own, because species 0 does not match in mark.
        if (BoxCreature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
            mark(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
                BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        }
    }
    ForBoxesNoEgg(save, [&](u32, const BoxCreatureRecord *creature) {
        mark(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
            BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    });
    for (u32 n = 1; n <= kForm479Reported; ++n) {
        ScriptVar_Store(vars[n - 1], (marks >> n) & 1);
    }
    return 1;
}

s32 ScriptCmd_RefreshSpecies487Forms(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    Party *party = SaveData_GetParty(save);
    // The forms are refreshed before the creatures are marked as caught. In the other order the
    // progress record would be given the old forms.
    Party_RefreshSpecies487Forms(party, mode);
    ForPartyNoEgg(party, [save](u32, const CreatureRecord *creature) {
        if (Field(creature, CREATURE_VALUE_SPECIES) == SPECIES_ITEM_FORM) {
            MarkCaught(save, creature);
        }
    });
    return 0;
}

s32 ScriptCmd_CheckSpecies486Flag(ScriptContext *context)
{
    return RunVar(context, 0, [context] {
        u32 found = 0;
        ForPartyNoEgg(
            ScriptContext_GetSaveBlock(context, SaveData_GetParty), [&found](u32, const CreatureRecord *creature) {
                // Both conditions must hold for the same creature: the species is 486 and its
                // event value is 1. Further matches leave the answer at 1.
                if (Field(creature, CREATURE_VALUE_SPECIES) == kFlagSpecies486
                    && Field(creature, CREATURE_VALUE_EVENT) == 1) {
                    found = 1;
                }
            });
        return found;
    });
}

s32 ScriptCmd_CheckItemIn299To313(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, item >= kFirstMatchedItem && item <= kLastMatchedItem ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_GetConstant12(ScriptContext *context)
{
    return RunVar(context, 0, [] { return 12u; });
}

s32 ScriptCmd_GetSecondSlotGameKind(ScriptContext *context)
{
    return RunVar(context, 1, [] { return static_cast<u32>(System_GetSecondSlotGameKind()); });
}

s32 ScriptCmd_GetTimeOfDay(ScriptContext *context)
{
    return RunVar(context, 0, [context] {
        // The save is tested before the field system is asked for the time, and without one the
        // answer is 0.
        return ScriptContext_GetSaveData(context) != nullptr ? FieldSystem_GetTimeOfDay(context->fieldSystem) : 0u;
    });
}

s32 ScriptCmd_GetClockHour(ScriptContext *context)
{
    return RunVar(context, 0, [context] {
        return ScriptContext_GetSaveData(context) != nullptr
            ? static_cast<u32>(FieldSystem_GetHour(context->fieldSystem))
            : 0u;
    });
}

s32 ScriptCmd_GetWeekday(ScriptContext *context)
{
    return RunVar(context, 0, [] {
        // Reads the clock directly and so needs no save, unlike the time of day and the hour.
        RtcDate date {};
        Clock_GetDate(&date);
        return static_cast<u32>(date.weekday);
    });
}
