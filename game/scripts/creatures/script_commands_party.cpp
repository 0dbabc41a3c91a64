// Questions about the party, gifts into it and edits of its creatures.
// Each command answers through a variable and goes on in the same frame. A
// slot past the count, or a move, condition or ribbon index past its range,
// answers "none" and touches nothing: scripts are game data and may be
// wrong.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/location_id.h"
#include "game/field/day_care/day_care.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/tv_topic_ribbon.h"
#include "game/field_events/tasks/party_gifts.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

namespace {

// What the search by move answers when no creature matches. The searches by species, event and
// nature answer kNone instead, so a script must compare with the number that belongs to its
// command.
constexpr u16 kNoSlot = 6;
// Besides "not found", this is what the item form commands answer when the bag refuses the item.
constexpr u16 kNone = 255;
constexpr u32 kMoveSlots = 4;
constexpr u32 kConditions = 6;
constexpr u32 kMaxFriendship = 255;

u32 Field(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool IsEgg(const CreatureRecord *creature)
{
    return Field(creature, CREATURE_VALUE_EGG_FLAG) != 0;
}

// The creature in a slot below the count; null otherwise.
CreatureRecord *SlotCreature(Party *party, u32 slot)
{
    // The null test stands first, so a null party is never asked for its count. With 3 creatures,
    // slots 0 to 2 give a record, while 3 or 255 gives null. Commands that take a slot rely on
    // this as their range check.
    return party == nullptr || slot >= Party_GetCount(party) ? nullptr : Party_GetCreature(party, slot);
}

bool IsNonEgg(const CreatureRecord *creature)
{
    return !IsEgg(creature);
}

bool IsNonEggOf(const CreatureRecord *creature, u32 species)
{
    return !IsEgg(creature) && Field(creature, CREATURE_VALUE_SPECIES) == species;
}

bool IsHealthyNonEgg(const CreatureRecord *creature)
{
    return !IsEgg(creature) && Field(creature, CREATURE_VALUE_HP) > 0;
}

bool IsInfected(const CreatureRecord *creature)
{
    return Field(creature, CREATURE_VALUE_INFECTION) != 0;
}

// Both fields must be set: a failed checksum on a creature without the egg flag does not count
// here.
bool IsBadEgg(const CreatureRecord *creature)
{
    return IsEgg(creature) && Field(creature, CREATURE_VALUE_BAD_CHECKSUM) != 0;
}

// Compares the four move fields in turn and stops at the first match. An empty slot holds 0, so
// asking for move 0 finds a creature with a free move slot. Eggs are not excluded here; the
// callers do that themselves.
bool KnowsMove(const CreatureRecord *creature, u32 move)
{
    for (u32 i = 0; i < kMoveSlots; ++i) {
        if (Field(creature, CREATURE_VALUE_MOVE_1 + i) == move) {
            return true;
        }
    }
    return false;
}

// Counts the creatures that pass; eggs are passed in too.
template <typename Test>
u32 CountWhere(Party *party, Test test)
{
    u32 count = 0;
    // A null party is treated as an empty one, so the questions built on this answer 0 without a
    // check of their own.
    const u32 total = party == nullptr ? 0 : Party_GetCount(party);
    for (u32 slot = 0; slot < total; ++slot) {
        if (test(Party_GetCreature(party, slot))) {
            ++count;
        }
    }
    return count;
}

// Tries the slots from 0 upwards, so the lowest matching slot wins. The caller chooses what "none"
// is, and it must lie outside the slot numbers if a script is to tell a miss from a hit in that
// slot.
template <typename Test>
u32 FindWhere(Party *party, Test test, u32 none)
{
    const u32 total = party == nullptr ? 0 : Party_GetCount(party);
    for (u32 slot = 0; slot < total; ++slot) {
        if (test(Party_GetCreature(party, slot))) {
            return slot;
        }
    }
    return none;
}

// A result variable then a value: the common shape of the party questions.
template <typename Answer>
s32 RunVarValue(ScriptContext *context, Answer answer)
{
    // The order of these two reads is the order of the operands in the script, so swapping them
    // would take one operand for the other. Both are read before the ended check, and an ended
    // script gets no answer stored. The answer function has to accept a null party as an empty
    // one.
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, answer(ScriptContext_GetSaveBlock(context, SaveData_GetParty), value));
    }
    return 0;
}

// The same pattern as RunVarValue for questions with no operand besides the result: the answer
// function receives only the party, and its return value goes straight into the variable.
template <typename Answer>
s32 RunVar(ScriptContext *context, Answer answer)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, answer(ScriptContext_GetSaveBlock(context, SaveData_GetParty)));
    }
    return 0;
}

// A slot's field, 0 for a slot past the count.
u32 SlotField(Party *party, u32 slot, u32 field)
{
    const CreatureRecord *creature = SlotCreature(party, slot);
    // Eggs answer with their real field here. A 0 can therefore mean a missing creature as well as
    // a field that holds 0.
    return creature == nullptr ? 0 : Field(creature, field);
}

// A slot's field with eggs answering 0 too.
u32 SlotFieldNoEgg(Party *party, u32 slot, u32 field)
{
    const CreatureRecord *creature = SlotCreature(party, slot);
    // The null test must come before IsEgg, which reads the record.
    return creature == nullptr || IsEgg(creature) ? 0 : Field(creature, field);
}

} // namespace

s32 ScriptCmd_CheckPartyCreatureKnowsMove(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 move = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        const CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot);
        // A missing creature, an egg and an unknown move all answer 0, and the order of the tests
        // keeps a null record from being read.
        ScriptVar_Store(result, creature != nullptr && !IsEgg(creature) && KnowsMove(creature, move) ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_FindPartyCreatureWithMove(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 move) {
        return FindWhere(party, [move](const CreatureRecord *c) { return !IsEgg(c) && KnowsMove(c, move); }, kNoSlot);
    });
}

// Eggs are tested as well, since IsInfected does not look at the egg flag.
s32 ScriptCmd_CheckPartyInfection(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, IsInfected) != 0 ? 1u : 0u; });
}

// The slot comes before the result in this command's operands, the reverse of RunVarValue, which
// is why it does its own reading. The same holds for the other commands here that read a value
// first.
s32 ScriptCmd_GetPartyCreatureGender(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(
            result, SlotField(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, CREATURE_VALUE_GENDER));
    }
    return 0;
}

s32 ScriptCmd_GetPartyCount(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return party == nullptr ? 0u : Party_GetCount(party); });
}

// Operands: the slot's variable, then the result.
s32 ScriptCmd_GetPartyCreatureSpecies(ScriptContext *context)
{
    const u16 *slot = ScriptContext_ReadVarPointer(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    // The slot operand is a variable, not a number, so its pointer has to be checked before the
    // slot is taken from it. A null one leaves the result unwritten.
    if (!ScriptContext_HasEnded(context) && slot != nullptr) {
        ScriptVar_Store(result,
            SlotFieldNoEgg(ScriptContext_GetSaveBlock(context, SaveData_GetParty), *slot, CREATURE_VALUE_SPECIES));
    }
    return 0;
}

s32 ScriptCmd_CheckPartyCreatureTraded(ScriptContext *context)
{
    const u16 *slot = ScriptContext_ReadVarPointer(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || slot == nullptr) {
        return 0;
    }
    const CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), *slot);
    // A missing creature answers 0, the same as one whose owner is the player.
    if (creature == nullptr) {
        ScriptVar_Store(result, 0);
        return 0;
    }
    const u32 playerId = TrainerInfo_GetId(SaveData_GetTrainerInfo(context->fieldSystem->saveData));
    // Only the low 16 bits of the two ids are compared, and the answer is 1 when they differ. Ids
    // 0x00051234 and 0x00091234 both reduce to 0x1234 and so answer 0.
    ScriptVar_Store(result, (Field(creature, CREATURE_VALUE_OWNER_ID) & 0xFFFF) == (playerId & 0xFFFF) ? 0 : 1);
    return 0;
}

s32 ScriptCmd_CountPartyNonEggs(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, IsNonEgg); });
}

// Counts non-eggs with HP above 0, leaving out one slot. It has its own loop because the test
// given to CountWhere sees the creature but not its slot. An operand past the count leaves nobody
// out.
s32 ScriptCmd_CountHealthyPartyCreaturesExcept(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 except) {
        u32 count = 0;
        const u32 total = party == nullptr ? 0 : Party_GetCount(party);
        for (u32 slot = 0; slot < total; ++slot) {
            if (slot != except && IsHealthyNonEgg(Party_GetCreature(party, slot))) {
                ++count;
            }
        }
        return count;
    });
}

s32 ScriptCmd_CountPartyEggs(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, IsEgg); });
}

s32 ScriptCmd_GetPartyCreatureFriendship(ScriptContext *context)
{
    return RunVarValue(context,
        [](Party *party, u16 slot) { return SlotField(party, slot, CREATURE_VALUE_FRIENDSHIP); });
}

s32 ScriptCmd_CheckPartyHasSpecies(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 species) {
        const auto ofSpecies = [species](const CreatureRecord *c) { return IsNonEggOf(c, species); };
        // The slot itself is not passed on: whatever FindWhere answers other than kNone becomes 1.
        return FindWhere(party, ofSpecies, kNone) != kNone ? 1u : 0u;
    });
}

s32 ScriptCmd_CountPartyCreatureMoves(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) {
        const CreatureRecord *creature = SlotCreature(party, slot);
        u32 count = 0;
        // The loop condition carries the checks, so a missing creature or an egg ends it before
        // the first field is read and the count stays 0. Moves 33, 45, 0, 0 give 2.
        for (u32 i = 0; creature != nullptr && !IsEgg(creature) && i < kMoveSlots; ++i) {
            count += Field(creature, CREATURE_VALUE_MOVE_1 + i) != 0 ? 1 : 0;
        }
        return count;
    });
}

s32 ScriptCmd_GetPartyCreatureMove(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 index = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result,
            index < kMoveSlots
                ? SlotField(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, CREATURE_VALUE_MOVE_1 + index)
                : 0);
    }
    return 0;
}

s32 ScriptCmd_GetPartyCreatureHeldItem(ScriptContext *context)
{
    return RunVarValue(context,
        [](Party *party, u16 slot) { return SlotField(party, slot, CREATURE_VALUE_HELD_ITEM); });
}

// The bound is inclusive: for level 30 a creature at level 30 counts and one at 31 does not. Eggs
// are left out.
s32 ScriptCmd_CountPartyCreaturesUpToLevel(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 level) {
        return CountWhere(party,
            [level](const CreatureRecord *c) { return !IsEgg(c) && Field(c, CREATURE_VALUE_LEVEL) <= level; });
    });
}

// The fallback is 0, so slot 0 is answered both when its creature is no egg and when the party
// holds no such creature at all.
s32 ScriptCmd_GetFirstNonEggSlot(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return FindWhere(party, IsNonEgg, 0); });
}

// Takes two result variables before the slot. Both are written on each answered call, with 0 in
// both for a slot past the count.
s32 ScriptCmd_GetPartyCreatureTypes(ScriptContext *context)
{
    u16 *first = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
        ScriptVar_Store(first, SlotField(party, slot, CREATURE_VALUE_TYPE_1));
        ScriptVar_Store(second, SlotField(party, slot, CREATURE_VALUE_TYPE_2));
    }
    return 0;
}

// An egg answers 0, the same as an empty slot, through SlotFieldNoEgg.
s32 ScriptCmd_GetPartyCreatureLevel(ScriptContext *context)
{
    return RunVarValue(context,
        [](Party *party, u16 slot) { return SlotFieldNoEgg(party, slot, CREATURE_VALUE_LEVEL); });
}

s32 ScriptCmd_GetPartyCreatureCondition(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 index = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        // The sum may lie past the last condition field, but it is used only when the index is
        // below kConditions.
        const u32 field = CREATURE_VALUE_CONTEST_FIRST + index;
        ScriptVar_Store(result,
            index < kConditions ? SlotField(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, field) : 0);
    }
    return 0;
}

s32 ScriptCmd_CheckPartyHasBadEgg(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, IsBadEgg) != 0 ? 1u : 0u; });
}

// Two questions share this command. A species other than 0 asks how many non-eggs of it there are;
// species 0 asks whether any two non-eggs share a species, and that answer is 1 or 0, not a count.
s32 ScriptCmd_CountPartySpecies(ScriptContext *context)
{
    // The return type is spelled out because the branches return a u32 and plain int literals,
    // which the compiler would not deduce as one type.
    return RunVarValue(context, [](Party *party, u16 species) -> u32 {
        if (species != 0) {
            return CountWhere(party, [species](const CreatureRecord *c) { return IsNonEggOf(c, species); });
        }
        const u32 total = party == nullptr ? 0 : Party_GetCount(party);
        for (u32 a = 0; a < total; ++a) {
            const CreatureRecord *first = Party_GetCreature(party, a);
            // Starting at a + 1 compares each pair once and never a creature with itself. If first
            // is an egg the inner loop does not run. For species 25, 4, 25 the pair of slots 0 and
            // 2 matches and the answer is 1.
            for (u32 b = a + 1; b < total && !IsEgg(first); ++b) {
                const CreatureRecord *second = Party_GetCreature(party, b);
                if (!IsEgg(second) && Field(first, CREATURE_VALUE_SPECIES) == Field(second, CREATURE_VALUE_SPECIES)) {
                    return 1;
                }
            }
        }
        return 0;
    });
}

s32 ScriptCmd_FindPartySpecies(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 species) {
        return FindWhere(party, [species](const CreatureRecord *c) { return IsNonEggOf(c, species); }, kNone);
    });
}

s32 ScriptCmd_GetPartyCreatureForm(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(
            result, SlotField(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, CREATURE_VALUE_FORM));
    }
    return 0;
}

// Like the search by species, but the event field must also be exactly 1. The lowest such slot is
// answered, or 255 if there is none.
s32 ScriptCmd_FindPartyEventSpecies(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 species) {
        return FindWhere(party,
            [species](const CreatureRecord *c) {
                return !IsEgg(c) && Field(c, CREATURE_VALUE_SPECIES) == species && Field(c, CREATURE_VALUE_EVENT) == 1;
            },
            kNone);
    });
}

s32 ScriptCmd_CheckPartyHoldsItem(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
        // Eggs are included. An empty hand is stored as item 0, so asking for item 0 is true as
        // soon as one creature holds nothing.
        const auto holds = [item](const CreatureRecord *c) { return Field(c, CREATURE_VALUE_HELD_ITEM) == item; };
        ScriptVar_Store(result, CountWhere(party, holds) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_SubtractPartyCreatureFriendship(ScriptContext *context)
{
    const u16 amount = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    // This command makes no ended check of its own, and neither do the other edits that use the
    // live block: a null party becomes a null creature in SlotCreature, and then nothing is
    // written.
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    if (creature != nullptr) {
        const u32 friendship = Field(creature, CREATURE_VALUE_FRIENDSHIP);
        // The subtraction is unsigned, so it is done only when it cannot wrap. Friendship 70 less
        // 20 gives 50, while 10 less 20 gives 0 instead of a huge number.
        const u32 value = friendship > amount ? friendship - amount : 0;
        Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &value);
    }
    return 0;
}

s32 ScriptCmd_ClearPartyCreatureHeldItem(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    if (creature != nullptr) {
        const u32 none = 0;
        Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &none);
    }
    return 0;
}

// Writes the form field alone. ResetItemForm, in contrast, goes through a separate function for
// each species it handles.
s32 ScriptCmd_SetPartyCreatureForm(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 form = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    if (creature != nullptr) {
        // The value is passed by address and the operand is a u16, so it is widened to a u32
        // first, as in the other edits here.
        const u32 value = form;
        Creature_SetValue(creature, CREATURE_VALUE_FORM, &value);
    }
    return 0;
}

// Operands: amount, slot. A soothing held item, the friend ball and the
// creature's home place each sweeten a non-zero gift.
s32 ScriptCmd_AddPartyCreatureFriendship(ScriptContext *context)
{
    constexpr u32 kHeapQuery = 11;
    constexpr s32 kHoldEffectFriendship = 53;
    constexpr u32 kFriendBall = 11;
    u32 amount = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    if (creature == nullptr) {
        return 0;
    }
    // An amount of 0 skips the bonuses too, so such a call cannot raise friendship through the
    // ball or the place.
    if (amount != 0) {
        const u32 item = Field(creature, CREATURE_VALUE_HELD_ITEM);
        if (Item_GetParam(item, ITEM_PARAM_HOLD_EFFECT, kHeapQuery) == kHoldEffectFriendship) {
            // Multiplying before dividing keeps the half step, and the division rounds down: 3
            // becomes 450 / 100 = 4, and 1 stays 1. The ball and place points are added afterwards
            // and are not scaled by the item.
            amount = amount * 150 / 100;
        }
        if (Field(creature, CREATURE_VALUE_BALL) == kFriendBall) {
            ++amount;
        }
        const Location *location = context->fieldSystem->location;
        const u32 place = location == nullptr ? 0 : MapHeader_GetPlaceNameId(static_cast<u32>(location->mapId));
        // The location is tested again because place is 0 without one, and a creature whose egg
        // location is 0 would otherwise earn the extra point.
        if (location != nullptr && Field(creature, CREATURE_VALUE_EGG_LOCATION) == place) {
            ++amount;
        }
    }
    u32 friendship = Field(creature, CREATURE_VALUE_FRIENDSHIP) + amount;
    // The sum is capped before it is written: 250 plus 8 is 258 and is stored as 255.
    if (friendship > kMaxFriendship) {
        friendship = kMaxFriendship;
    }
    Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &friendship);
    return 0;
}

namespace {

constexpr u32 kHeapGift = 11;
constexpr u32 kHeapBag = 4;
constexpr u32 kEncounterGift = 24;
constexpr u32 kEggLocationGift = 1;
constexpr u32 kEggMetMode = 3;
constexpr u32 kEggLocationRange = 1;
constexpr u32 kSpeciesLast = 493;
constexpr u32 kIvCount = 6;

// Ribbons are numbered by their row in the table, and the table gives the creature field that
// holds each one. The ribbon must be below RIBBON_COUNT, which callers ensure by a check or by
// their loop bound.
u32 RibbonField(u32 ribbon)
{
    return RibbonTable_GetValue(ribbon, RIBBON_COLUMN_FIELD);
}

bool HoldsRibbon(const CreatureRecord *creature, u32 ribbon)
{
    return Field(creature, RibbonField(ribbon)) != 0;
}

// Asks for each ribbon in turn, so the result lies between 0 and RIBBON_COUNT. Eggs are not
// excluded.
u32 CountCreatureRibbons(const CreatureRecord *creature)
{
    u32 count = 0;
    for (u32 ribbon = 0; ribbon < RIBBON_COUNT; ++ribbon) {
        count += HoldsRibbon(creature, ribbon) ? 1 : 0;
    }
    return count;
}

// True for a non-egg SPECIES_FORM_MOVES creature in any form other than 0. Used both to count such
// creatures and to find the first.
bool IsAltForm479(const CreatureRecord *creature)
{
    return !IsEgg(creature) && Field(creature, CREATURE_VALUE_SPECIES) == SPECIES_FORM_MOVES
        && Field(creature, CREATURE_VALUE_FORM) != 0;
}

// Species whose individual-value type is not asked: the answer is 0xFFFF.
constexpr u16 kNoIvTypeSpecies[] = { 10, 11, 13, 14, 129, 132, 202, 235, 265, 266, 268, 360, 374, 401, 412, 415 };

u32 IvType(const CreatureRecord *creature)
{
    const u32 species = Field(creature, CREATURE_VALUE_SPECIES);
    for (u16 excluded : kNoIvTypeSpecies) {
        // The exclusion applies only to hatched creatures; an egg of a listed species goes on to
        // the calculation. 0xFFFF cannot be mistaken for a type, since the calculation ends at 17.
        if (!IsEgg(creature) && species == excluded) {
            return 0xFFFF;
        }
    }
    u32 bits = 0;
    for (u32 i = 0; i < kIvCount; ++i) {
        // Only the lowest bit of each value is used, placed at the position of its index, so bits
        // runs from 0 (all even) to 63 (all odd).
        bits |= (Field(creature, CREATURE_VALUE_IV_HP + i) & 1) << i;
    }
    // Scales 0 to 63 onto 1 to 16 with the division rounding down; the next line then moves 9 and
    // up by one. With bits 33, 495 / 63 is 7 and the type is 8; with 34, 510 / 63 is 8, which
    // gives 9 and is answered as 10; 63 gives 16 and is answered as 17.
    const u32 type = bits * 15 / 63 + 1;
    return type >= 9 ? type + 1 : type; // type 9 is never given
}

// Back to form 0 as the species' own rule says; other species keep theirs.
void ResetItemForm(CreatureRecord *creature)
{
    // A creature already in form 0 is left alone, so none of the functions below is run for it.
    if (Field(creature, CREATURE_VALUE_FORM) == 0) {
        return;
    }
    switch (Field(creature, CREATURE_VALUE_SPECIES)) {
    case SPECIES_TWO_FORMS:
        Creature_SetFormAndRecalc(creature, 0);
        break;
    case SPECIES_FORM_MOVES:
        Creature_ChangeForm479(creature, 0, 0);
        break;
    case SPECIES_ITEM_FORM:
        // No form is passed here, only the creature, which is why both callers take the form item
        // away before they come to this function.
        Creature_UpdateItemForm(creature);
        break;
    default:
        break;
    }
}

void ClearHeldItem(CreatureRecord *creature)
{
    const u32 none = 0;
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &none);
}

// Eggs are not excluded, so an egg holding the item is counted and cleared like any other holder.
bool HoldsFormItem(const CreatureRecord *creature)
{
    return Field(creature, CREATURE_VALUE_HELD_ITEM) == ITEM_FORM_ITEM;
}

} // namespace

s32 ScriptCmd_CountHealthyCreaturesAndBoxed(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
    u32 count = CountWhere(party, IsHealthyNonEgg);
    // The boxes are added only when there is a party to count; otherwise 0 is stored. Party
    // members must be non-eggs with HP above 0, while the number from the boxes is added as it
    // comes.
    if (party != nullptr) {
        const auto *boxes = static_cast<const BoxStorage *>(SaveData_GetBoxStorage(ScriptContext_GetSaveData(context)));
        count += BoxStorage_CountCreatures(boxes);
    }
    ScriptVar_Store(result, count);
    return 0;
}

s32 ScriptCmd_GetPartyCreatureNature(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) {
        const CreatureRecord *creature = SlotCreature(party, slot);
        // The nature is asked only of a creature that exists and is no egg; the others answer 0.
        return creature == nullptr || IsEgg(creature) ? 0u : Creature_GetNature(creature);
    });
}

// Answers the lowest slot whose non-egg has the nature, or 255. The egg test comes first, so the
// nature of an egg is never asked for.
s32 ScriptCmd_FindPartyCreatureWithNature(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 nature) {
        const auto ofNature = [nature](const CreatureRecord *c) {
            return IsNonEgg(c) && Creature_GetNature(c) == nature;
        };
        return FindWhere(party, ofNature, kNone);
    });
}

s32 ScriptCmd_CountPartyCreatureRibbons(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) {
        const CreatureRecord *creature = SlotCreature(party, slot);
        return creature == nullptr ? 0u : CountCreatureRibbons(creature);
    });
}

// The outer loop runs over ribbons, not creatures, so a ribbon held by several creatures counts
// once. If two creatures hold ribbon 3 and one of them also holds ribbon 7, the answer is 2. Eggs
// add nothing here, unlike in the count for a single slot.
s32 ScriptCmd_CountPartyRibbonKinds(ScriptContext *context)
{
    return RunVar(context, [](Party *party) {
        u32 kinds = 0;
        for (u32 ribbon = 0; ribbon < RIBBON_COUNT; ++ribbon) {
            const auto holds = [ribbon](const CreatureRecord *c) { return !IsEgg(c) && HoldsRibbon(c, ribbon); };
            kinds += FindWhere(party, holds, kNone) != kNone ? 1 : 0;
        }
        return kinds;
    });
}

s32 ScriptCmd_CheckPartyCreatureRibbon(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 ribbon = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result,
            ribbon < RIBBON_COUNT
                ? SlotField(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, RibbonField(ribbon))
                : 0);
    }
    return 0;
}

// Operands: slot, then the sum, message and highest value variables. Ties
// go to the later value on an even draw.
s32 ScriptCmd_GetPartyCreatureCharacteristic(ScriptContext *context)
{
    // Indexed by the position of the highest value. The table is needed because the ids do not
    // rise with that position: index 3 gives 127 while 4 gives 125 and 5 gives 126.
    constexpr u16 kMessageOfBest[kIvCount] = { 122, 123, 124, 127, 125, 126 };
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *sum = ScriptContext_ReadVarPointer(context);
    u16 *message = ScriptContext_ReadVarPointer(context);
    u16 *highest = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot);
    // All three variables are set to 0, so a script does not go on with values left from an
    // earlier call.
    if (creature == nullptr) {
        ScriptVar_Store(sum, 0);
        ScriptVar_Store(message, 0);
        ScriptVar_Store(highest, 0);
        return 0;
    }
    u32 values[kIvCount];
    u32 total = 0;
    for (u32 i = 0; i < kIvCount; ++i) {
        values[i] = Field(creature, CREATURE_VALUE_IV_HP + i);
        total += values[i];
    }
    u32 best = 0;
    for (u32 i = 1; i < kIvCount; ++i) {
        // A random number is drawn only on a tie, so the number of draws depends on the values.
        // For 31, 10, 31 and lower values after them, index 2 replaces index 0 on an even draw.
        // The highest value is the same either way; only the message can change.
        if (values[i] > values[best] || (values[i] == values[best] && Random_Next() % 2 == 0)) {
            best = i;
        }
    }
    ScriptVar_Store(sum, total);
    ScriptVar_Store(message, kMessageOfBest[best]);
    ScriptVar_Store(highest, values[best]);
    return 0;
}

s32 ScriptCmd_GetPartyCreatureIvType(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        const CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot);
        // A script can get three kinds of answer: 0 for a missing creature, 0xFFFF for an excluded
        // species, or a type from 1 to 17 other than 9.
        ScriptVar_Store(result, creature == nullptr ? 0 : IvType(creature));
    }
    return 0;
}

// Two answers from two passes over the party with the same test: how many match and the lowest
// slot that does. When the count is 0, the slot is 255.
s32 ScriptCmd_CountPartyAltForm479(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    u16 *first = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        Party *party = ScriptContext_GetSaveBlock(context, SaveData_GetParty);
        ScriptVar_Store(count, CountWhere(party, IsAltForm479));
        ScriptVar_Store(first, FindWhere(party, IsAltForm479, kNone));
    }
    return 0;
}

s32 ScriptCmd_CheckSpeciesSeen(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    // Species 1 to 493 inclusive are looked up. For 0, 494 or a missing save the progress record
    // is not asked and the answer is 0.
    const bool known = save != nullptr && species >= 1 && species <= kSpeciesLast;
    ScriptVar_Store(result, known ? IndexProgress_IsSeen(SaveData_GetIndexProgress(save), species) : 0);
    return 0;
}

// Operands: species, level, item, result. The player is the trainer, met
// at the current map's place.
s32 ScriptCmd_GiveCreature(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    const u16 level = ScriptContext_ReadValue(context);
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    // An ended script and a missing save are folded into one null, so a single test covers both.
    // The egg, the item form and the favourite commands use the same device.
    SaveData *save = ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    const Location *location = context->fieldSystem->location;
    const u32 place = location == nullptr ? 0 : MapHeader_GetPlaceNameId(static_cast<u32>(location->mapId));
    // The script receives the return value of Party_GiveNewCreature unchanged; no check of the
    // species, level or party room is made before the call.
    ScriptVar_Store(result, Party_GiveNewCreature(kHeapGift, save, species, level, item, place, kEncounterGift));
    return 0;
}

// Operands: species, location index. A full party or a species outside the
// data takes nothing, silently.
s32 ScriptCmd_GiveEgg(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    const u16 index = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetSaveData(context);
    Party *party = save == nullptr ? nullptr : SaveData_GetParty(save);
    // All refusals are made before the egg is allocated, so none of them has a record to free.
    // With no result operand, a script cannot learn from this command whether the egg was taken.
    if (party == nullptr || Party_GetCount(party) >= PARTY_CAPACITY || species < 1 || species > kSpeciesLast) {
        return 0;
    }
    CreatureRecord *egg = Creature_New(kHeapGift);
    if (egg == nullptr) {
        return 0;
    }
    // The egg must be filled in before it is added. The script's index becomes a full location id
    // within range kEggLocationRange.
    DayCare_InitEgg(egg, species, kEggLocationGift, SaveData_GetTrainerInfo(save), kEggMetMode,
        LocationId_FromRange(kEggLocationRange, index), kHeapGift);
    Party_AddCreature(party, egg);
    // This function owns the temporary record and frees it once the party has been given the egg;
    // freeing it earlier would hand over released memory.
    Heap_Free(egg);
    return 0;
}

// Operands: slot, move slot, move. The tutor's command is the same.
s32 ScriptCmd_SetPartyCreatureMove(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 moveSlot = ScriptContext_ReadValue(context);
    const u16 move = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        Party_SetCreatureMove(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot, moveSlot, move);
    }
    return 0;
}

// Nothing may be read from the script before this call, because the other command reads all three
// operands itself.
s32 ScriptCmd_TutorSetMove(ScriptContext *context)
{
    return ScriptCmd_SetPartyCreatureMove(context);
}

s32 ScriptCmd_ForgetPartyCreatureMove(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 moveSlot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    // The move slot is checked here, as SlotCreature covers only the party slot. A move slot of 4
    // or more leaves the creature unchanged.
    if (creature != nullptr && moveSlot < kMoveSlots) {
        Creature_DeleteMoveSlot(creature, moveSlot);
    }
    return 0;
}

s32 ScriptCmd_SurvivePoison(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot);
        // The return value of Creature_SurvivePoison goes to the script as it is, and a missing
        // creature answers 0 without the call.
        ScriptVar_Store(result, creature == nullptr ? 0 : Creature_SurvivePoison(creature));
    }
    return 0;
}

s32 ScriptCmd_GivePartyCreatureRibbon(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 ribbon = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    // Both tests come before RibbonField is used, so a ribbon past the range neither reads the
    // table nor writes a creature field.
    if (creature == nullptr || ribbon >= RIBBON_COUNT) {
        return 0;
    }
    const u32 held = 1;
    Creature_SetValue(creature, RibbonField(ribbon), &held);
    // The topic is given the creature field of the ribbon, not the ribbon's index from the script,
    // and it is recorded after the ribbon has been set.
    TvTopic_RecordRibbon(ScriptContext_GetSaveData(context), creature, RibbonField(ribbon));
    return 0;
}

// Operands: slot, fallback move slot, a word read and ignored, form.
s32 ScriptCmd_ChangeForm479(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 moveSlot = ScriptContext_ReadValue(context);
    // The word is dropped but must still be read; without this the next read would take it for the
    // form.
    ScriptContext_ReadValue(context);
    const u16 form = ScriptContext_ReadValue(context);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetLiveSaveBlock(context, SaveData_GetParty), slot);
    if (creature != nullptr) {
        // The script gives the move slot before the form, while this call takes the form first.
        Creature_ChangeForm479(creature, form, moveSlot);
        // Marked after the change, so the progress record is given the creature in its new form.
        IndexProgress_MarkCaught(SaveData_GetIndexProgress(ScriptContext_GetSaveData(context)), creature);
    }
    return 0;
}

// Every holder gives item 112 back to the bag, or, when the bag cannot take
// them all, nothing changes and the result is 255.
s32 ScriptCmd_ResetPartyItemForms(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    Party *party = ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetSaveBlock(context, SaveData_GetParty);
    if (party == nullptr) {
        return 0;
    }
    // Eggs are counted too, just as the loop below clears them, so the number handed to the bag
    // equals the number of items taken away.
    const u32 holders = CountWhere(party, HoldsFormItem);
    // All items go to the bag in one call before any creature is changed. With 3 holders, 3 are
    // added at once, and a refusal leaves all three holding theirs. With no holders the bag is
    // skipped, but the forms are still reset.
    if (holders > 0
        && Bag_TryAddItem(SaveData_GetBag(ScriptContext_GetSaveData(context)), ITEM_FORM_ITEM, holders, kHeapBag)
            == 0) {
        ScriptVar_Store(result, kNone);
        return 0;
    }
    for (u32 slot = 0; slot < Party_GetCount(party); ++slot) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (HoldsFormItem(creature)) {
            ClearHeldItem(creature);
        }
        // Runs for every creature, not just the holders, and after the item is gone, so the item
        // no longer counts when the form is worked out.
        ResetItemForm(creature);
    }
    ScriptVar_Store(result, 0);
    return 0;
}

// Operands: slot (255: nothing), result.
s32 ScriptCmd_ResetPartyCreatureItemForm(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The answer is set to 0 in advance, so an empty slot counts as success. Slot 255 needs no
    // case of its own, because SlotCreature gives null for it; only a refusal by the bag replaces
    // the 0.
    ScriptVar_Store(result, 0);
    CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), slot);
    if (creature == nullptr) {
        return 0;
    }
    if (HoldsFormItem(creature)) {
        // The item is added to the bag before it is taken from the creature, so a full bag leaves
        // both the item and the form as they were.
        if (Bag_TryAddItem(SaveData_GetBag(ScriptContext_GetSaveData(context)), ITEM_FORM_ITEM, 1, kHeapBag) == 0) {
            ScriptVar_Store(result, kNone);
            return 0;
        }
        ClearHeldItem(creature);
    }
    ResetItemForm(creature);
    return 0;
}

// Records the creature in slot 0 by species, form and whether it is an egg. An empty party leaves
// the earlier favourite in place.
s32 ScriptCmd_SetFavouriteCreature(ScriptContext *context)
{
    const CreatureRecord *creature = SlotCreature(ScriptContext_GetSaveBlock(context, SaveData_GetParty), 0);
    if (creature != nullptr) {
        const u32 species = Field(creature, CREATURE_VALUE_SPECIES);
        const u32 form = Field(creature, CREATURE_VALUE_FORM);
        MiscData_SetFavourite(SaveData_GetMiscData(ScriptContext_GetSaveData(context)), static_cast<u16>(species),
            static_cast<u8>(form), IsEgg(creature) ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_GetFavouriteCreature(ScriptContext *context)
{
    u16 *species = ScriptContext_ReadVarPointer(context);
    u16 *form = ScriptContext_ReadVarPointer(context);
    u16 *egg = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    // The locals are needed because the favourite is returned in three different widths, while
    // script variables are u16. Writing through the script pointers directly would not match the
    // u8 and u32 outputs.
    u16 favourite = 0;
    u8 favouriteForm = 0;
    u32 favouriteEgg = 0;
    MiscData_GetFavourite(SaveData_GetMiscData(save), &favourite, &favouriteForm, &favouriteEgg);
    ScriptVar_Store(species, favourite);
    ScriptVar_Store(form, favouriteForm);
    ScriptVar_Store(egg, favouriteEgg);
    return 0;
}
