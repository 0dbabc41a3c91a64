// Questions about the party and small edits of its creatures. Each command
// answers through a variable and goes on in the same frame. A slot past the
// count, or a move or condition index past its range, answers "none" and
// touches nothing: scripts are game data and may be wrong.
#include "game/data/box_creature.h"
#include "game/data/item_data.h"
#include "game/data/party.h"
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_header.h"
#include "game/scripts/script_commands.h"
#include "game/system/records/trainer_info.h"

namespace {

// The "not found" answer of the move search, while the species searches give kNone. A script must
// compare with the number that belongs to its command.
constexpr u16 kNoSlot = 6;
constexpr u16 kNone = 255;
constexpr u32 kMoveSlots = 4;
constexpr u32 kConditions = 6;
constexpr u32 kMaxFriendship = 255;

// Null without a field system or save data. The helpers below take a null party as an empty one,
// so commands pass the result on unchecked.
Party *ContextParty(ScriptContext *context)
{
    return context->fieldSystem == nullptr || context->fieldSystem->saveData == nullptr
        ? nullptr
        : SaveData_GetParty(context->fieldSystem->saveData);
}

// Keeps the low 16 bits, as script variables are u16, and drops the answer when the operand named
// no variable.
void Store(u16 *var, u32 value)
{
    if (var != nullptr) {
        *var = static_cast<u16>(value);
    }
}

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
    // The one bounds check for slots that come from scripts. With three creatures, slots 0 to 2
    // give a record and 3 or more give null, so a "not found" number passed back in as a slot is
    // harmless past the count.
    return party == nullptr || slot >= Party_GetCount(party) ? nullptr : Party_GetCreature(party, slot);
}

bool KnowsMove(const CreatureRecord *creature, u32 move)
{
    for (u32 i = 0; i < kMoveSlots; ++i) {
        // Relies on the four move field ids being consecutive; ScriptCmd_GetPartyCreatureMove and
        // the move count do too.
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
    const u32 total = party == nullptr ? 0 : Party_GetCount(party);
    for (u32 slot = 0; slot < total; ++slot) {
        if (test(Party_GetCreature(party, slot))) {
            ++count;
        }
    }
    return count;
}

// Returns the lowest matching slot. Since 0 is a real slot, the caller picks a "none" value that
// it can tell apart from a hit.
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
    // Operands must be read in the order the script stores them. Commands that take the value
    // first cannot use this helper and read their own.
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 value = ScriptContext_ReadValue(context);
    // Checked after both reads, so a script that ended partway writes no answer.
    if (!ScriptContext_HasEnded(context)) {
        Store(result, answer(ContextParty(context), value));
    }
    return 0;
}

// The same shape for questions about the whole party, with the result variable as the only
// operand.
template <typename Answer>
s32 RunVar(ScriptContext *context, Answer answer)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        Store(result, answer(ContextParty(context)));
    }
    return 0;
}

// A slot's field, 0 for a slot past the count.
u32 SlotField(Party *party, u32 slot, u32 field)
{
    const CreatureRecord *creature = SlotCreature(party, slot);
    return creature == nullptr ? 0 : Field(creature, field);
}

// A slot's field with eggs answering 0 too.
u32 SlotFieldNoEgg(Party *party, u32 slot, u32 field)
{
    const CreatureRecord *creature = SlotCreature(party, slot);
    // Used for species and level, so scripts see 0 for an egg; the other single-field questions go
    // through SlotField and answer for eggs too.
    return creature == nullptr || IsEgg(creature) ? 0 : Field(creature, field);
}

} // namespace

s32 ScriptCmd_CheckPartyCreatureKnowsMove(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 move = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        const CreatureRecord *creature = SlotCreature(ContextParty(context), slot);
        // An egg answers 0 whatever moves it holds, and so does a slot past the count.
        Store(result, creature != nullptr && !IsEgg(creature) && KnowsMove(creature, move) ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_FindPartyCreatureWithMove(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 move) {
        return FindWhere(party, [move](const CreatureRecord *c) { return !IsEgg(c) && KnowsMove(c, move); }, kNoSlot);
    });
}

s32 ScriptCmd_CheckPartyInfection(ScriptContext *context)
{
    return RunVar(context, [](Party *party) {
        // Eggs are not left out here: one non-zero infection value anywhere in the party gives 1.
        return CountWhere(party, [](const CreatureRecord *c) { return Field(c, CREATURE_VALUE_INFECTION) != 0; }) != 0 ? 1u : 0u;
    });
}

s32 ScriptCmd_GetPartyCreatureGender(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        Store(result, SlotField(ContextParty(context), slot, CREATURE_VALUE_GENDER));
    }
    return 0;
}

s32 ScriptCmd_GetPartyCount(ScriptContext *context)
{
    // Counts eggs as well. The null test is needed because this calls Party_GetCount directly
    // instead of going through CountWhere.
    return RunVar(context, [](Party *party) { return party == nullptr ? 0u : Party_GetCount(party); });
}

// Operands: the slot's variable, then the result.
s32 ScriptCmd_GetPartyCreatureSpecies(ScriptContext *context)
{
    const u16 *slot = ScriptContext_ReadVarPointer(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    // Without a slot variable the result is left as it was, whereas an egg or a slot past the
    // count stores 0.
    if (!ScriptContext_HasEnded(context) && slot != nullptr) {
        Store(result, SlotFieldNoEgg(ContextParty(context), *slot, CREATURE_VALUE_SPECIES));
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
    const CreatureRecord *creature = SlotCreature(ContextParty(context), *slot);
    if (creature == nullptr) {
        Store(result, 0);
        return 0;
    }
    // A creature was found, so ContextParty has already shown that the field system and the save
    // data exist.
    const u32 playerId = TrainerInfo_GetId(SaveData_GetTrainerInfo(context->fieldSystem->saveData));
    // Only the low 16 bits of the two ids are compared: owner 0x51234 and player 0x91234 both give
    // 0x1234 and count as not traded.
    Store(result, (Field(creature, CREATURE_VALUE_OWNER_ID) & 0xFFFF) == (playerId & 0xFFFF) ? 0 : 1);
    return 0;
}

s32 ScriptCmd_CountPartyNonEggs(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, [](const CreatureRecord *c) { return !IsEgg(c); }); });
}

s32 ScriptCmd_CountHealthyPartyCreaturesExcept(ScriptContext *context)
{
    // Has its own loop because CountWhere hands its test the creature but not the slot. With HP
    // 10, 0, 20 and an egg in slots 0 to 3, leaving out slot 0 gives 1. An excluded slot past the
    // count leaves out nobody.
    return RunVarValue(context, [](Party *party, u16 except) {
        u32 count = 0;
        const u32 total = party == nullptr ? 0 : Party_GetCount(party);
        for (u32 slot = 0; slot < total; ++slot) {
            const CreatureRecord *c = Party_GetCreature(party, slot);
            if (slot != except && !IsEgg(c) && Field(c, CREATURE_VALUE_HP) > 0) {
                ++count;
            }
        }
        return count;
    });
}

s32 ScriptCmd_CountPartyEggs(ScriptContext *context)
{
    return RunVar(context, [](Party *party) { return CountWhere(party, [](const CreatureRecord *c) { return IsEgg(c); }); });
}

s32 ScriptCmd_GetPartyCreatureFriendship(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) { return SlotField(party, slot, CREATURE_VALUE_FRIENDSHIP); });
}

s32 ScriptCmd_CheckPartyHasSpecies(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 species) {
        // Compared with kNone rather than 0, since a match in slot 0 is a valid find.
        return FindWhere(party, [species](const CreatureRecord *c) { return !IsEgg(c) && Field(c, CREATURE_VALUE_SPECIES) == species; }, kNone)
                != kNone
            ? 1u
            : 0u;
    });
}

s32 ScriptCmd_CountPartyCreatureMoves(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) {
        const CreatureRecord *creature = SlotCreature(party, slot);
        u32 count = 0;
        // The null and egg tests sit in the loop condition, so either case runs no pass and
        // answers 0. Empty slots may lie between moves: 33, 0, 45, 0 counts 2.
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
        // The index is checked before it is added to the field id, because 4 or more would read
        // some other field of the creature.
        Store(result, index < kMoveSlots ? SlotField(ContextParty(context), slot, CREATURE_VALUE_MOVE_1 + index) : 0);
    }
    return 0;
}

s32 ScriptCmd_GetPartyCreatureHeldItem(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) { return SlotField(party, slot, CREATURE_VALUE_HELD_ITEM); });
}

s32 ScriptCmd_CountPartyCreaturesUpToLevel(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 level) {
        // The limit is included: for 10, a party at levels 5, 10 and 11 gives 2.
        return CountWhere(party, [level](const CreatureRecord *c) { return !IsEgg(c) && Field(c, CREATURE_VALUE_LEVEL) <= level; });
    });
}

s32 ScriptCmd_GetFirstNonEggSlot(ScriptContext *context)
{
    // Here "none" is 0, so a party of eggs alone answers the same as one with a hatched creature
    // in slot 0.
    return RunVar(context, [](Party *party) { return FindWhere(party, [](const CreatureRecord *c) { return !IsEgg(c); }, 0); });
}

s32 ScriptCmd_GetPartyCreatureTypes(ScriptContext *context)
{
    // Both result variables come before the slot in the script, so this order of reads is fixed.
    u16 *first = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        Party *party = ContextParty(context);
        Store(first, SlotField(party, slot, CREATURE_VALUE_TYPE_1));
        Store(second, SlotField(party, slot, CREATURE_VALUE_TYPE_2));
    }
    return 0;
}

s32 ScriptCmd_GetPartyCreatureLevel(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 slot) { return SlotFieldNoEgg(party, slot, CREATURE_VALUE_LEVEL); });
}

s32 ScriptCmd_GetPartyCreatureCondition(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 index = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        // The six condition fields follow one another from CREATURE_VALUE_CONTEST_FIRST, so index
        // 5 is the last one and 6 answers 0.
        Store(result, index < kConditions ? SlotField(ContextParty(context), slot, CREATURE_VALUE_CONTEST_FIRST + index) : 0);
    }
    return 0;
}

s32 ScriptCmd_CheckPartyHasBadEgg(ScriptContext *context)
{
    return RunVar(context, [](Party *party) {
        // Both marks are required: a creature with the checksum flag but no egg flag is not
        // reported.
        return CountWhere(party, [](const CreatureRecord *c) { return IsEgg(c) && Field(c, CREATURE_VALUE_BAD_CHECKSUM) != 0; }) != 0 ? 1u : 0u;
    });
}

s32 ScriptCmd_CountPartySpecies(ScriptContext *context)
{
    // The return type is spelled out because the branches return both u32 and int, which a lambda
    // cannot deduce as one type.
    return RunVarValue(context, [](Party *party, u16 species) -> u32 {
        // Species 0 asks another question: whether any two hatched creatures share a species. That
        // answer is 1 or 0, not a count.
        if (species != 0) {
            return CountWhere(party, [species](const CreatureRecord *c) { return !IsEgg(c) && Field(c, CREATURE_VALUE_SPECIES) == species; });
        }
        const u32 total = party == nullptr ? 0 : Party_GetCount(party);
        for (u32 a = 0; a < total; ++a) {
            const CreatureRecord *first = Party_GetCreature(party, a);
            // Starting at a + 1 compares each pair once and never a creature with itself; an egg
            // in the first place skips the whole inner loop. For species 10, 7, 10 the match comes
            // at slots 0 and 2.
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
        // Gives the slot itself, or 255 when no hatched creature matches;
        // ScriptCmd_CheckPartyHasSpecies runs the same search for a yes or no.
        return FindWhere(party, [species](const CreatureRecord *c) { return !IsEgg(c) && Field(c, CREATURE_VALUE_SPECIES) == species; }, kNone);
    });
}

s32 ScriptCmd_GetPartyCreatureForm(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        Store(result, SlotField(ContextParty(context), slot, CREATURE_VALUE_FORM));
    }
    return 0;
}

s32 ScriptCmd_FindPartyEventSpecies(ScriptContext *context)
{
    return RunVarValue(context, [](Party *party, u16 species) {
        return FindWhere(party,
            [species](const CreatureRecord *c) {
                // All three must hold for one creature, and the event value must be exactly 1, not
                // merely non-zero.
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
        Party *party = ContextParty(context);
        // Eggs are searched too. Item 0 is what ScriptCmd_ClearPartyCreatureHeldItem writes, so
        // asking for 0 finds a creature that holds nothing.
        Store(result, CountWhere(party, [item](const CreatureRecord *c) { return Field(c, CREATURE_VALUE_HELD_ITEM) == item; }) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_SubtractPartyCreatureFriendship(ScriptContext *context)
{
    const u16 amount = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    // An ended script gives a null creature, so one test below covers both a cut-off command and a
    // bad slot. The other edits use the same form.
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : SlotCreature(ContextParty(context), slot);
    if (creature != nullptr) {
        const u32 friendship = Field(creature, CREATURE_VALUE_FRIENDSHIP);
        // Compared before subtracting because the values are unsigned: 20 less 30 would wrap to a
        // huge number instead of stopping at 0.
        const u32 value = friendship > amount ? friendship - amount : 0;
        Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &value);
    }
    return 0;
}

s32 ScriptCmd_ClearPartyCreatureHeldItem(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : SlotCreature(ContextParty(context), slot);
    if (creature != nullptr) {
        // Creature_SetValue takes the address of its value, so even a constant 0 needs a variable.
        const u32 none = 0;
        Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &none);
    }
    return 0;
}

s32 ScriptCmd_SetPartyCreatureForm(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 form = ScriptContext_ReadValue(context);
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : SlotCreature(ContextParty(context), slot);
    if (creature != nullptr) {
        // Widened so that the address passed on is that of a u32, as in the other edits.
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
    // Kept as u32 for the scaling below: 65535 * 150 is 9830250, which a u16 could not hold.
    u32 amount = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : SlotCreature(ContextParty(context), slot);
    if (creature == nullptr) {
        return 0;
    }
    // A gift of 0 stays 0, since the bonuses raise a gift but do not create one.
    if (amount != 0) {
        if (Item_GetParam(Field(creature, CREATURE_VALUE_HELD_ITEM), ITEM_PARAM_HOLD_EFFECT, kHeapQuery) == kHoldEffectFriendship) {
            // Whole-number division rounds down, so 5 becomes 7 and 1 stays 1.
            amount = amount * 150 / 100;
        }
        // The flat bonuses come after the scaling so that they are not scaled themselves. A gift
        // of 5 with all three goes 5, 7, 8, 9; adding the ball's point first would turn 6 into 9
        // before the place bonus.
        if (Field(creature, CREATURE_VALUE_BALL) == kFriendBall) {
            ++amount;
        }
        const Location *location = context->fieldSystem->location;
        // Without a current location only this bonus is lost. The creature's egg location is
        // compared with the place name of the map the player is on, not with the map id, so maps
        // that share a name count alike.
        if (location != nullptr
            && Field(creature, CREATURE_VALUE_EGG_LOCATION) == MapHeader_GetPlaceNameId(static_cast<u32>(location->mapId))) {
            ++amount;
        }
    }
    u32 friendship = Field(creature, CREATURE_VALUE_FRIENDSHIP) + amount;
    // The sum is capped while still a u32, before it is written: 250 plus 9 is 259 and is stored
    // as 255.
    if (friendship > kMaxFriendship) {
        friendship = kMaxFriendship;
    }
    Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &friendship);
    return 0;
}
