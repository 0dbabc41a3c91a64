/*
 * Changes the form of the species that have special ones and keeps the values that depend on it in
 * step. The boxed functions do the work inside their own decode bracket; most party functions
 * reach them through Creature_GetBoxForm and then call Creature_CalcStats, because the statistics
 * lie in the party part. A form write is followed by BoxCreature_UpdateAbility, which reads the
 * new form back from the record. The plate form is the exception: there the ability is a condition
 * and is not rewritten.
 */
#include "game/data/creature/creature_forms.h"

#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/memory/heap.h"

namespace {

// Indexed by form. The 0 at form 0 means that no move is bound to it.
constexpr u32 kFormMoves[FORM_MOVES_FORM_COUNT] = { 0, 315, 56, 59, 403, 437 };

u32 AbilityFor(u32 species, u32 form, u32 personality)
{
    u32 second = Species_GetFormValue(species, form, SPECIES_VALUE_ABILITY_2);
    // Personality 7 is odd and takes the second ability, 8 takes the first. A second ability of 0
    // means there is none, so an odd personality then falls through to the first.
    if ((personality & 1) != 0 && second != 0) {
        return second;
    }
    return Species_GetFormValue(species, form, SPECIES_VALUE_ABILITY_1);
}

bool IsFormMove(u32 move)
{
    // Starts at form 1 because entry 0 is 0, which would make an empty move slot count as a form
    // move.
    for (u32 form = 1; form < FORM_MOVES_FORM_COUNT; form++) {
        if (kFormMoves[form] == move) {
            return true;
        }
    }
    return false;
}

// Form and ability on the boxed part; the caller brackets it.
void SetFormAndAbility(BoxCreatureRecord *creature, u32 form)
{
    // The form has to be stored first: the ability update looks it up in the record, and in the
    // other order would choose the old form's ability.
    BoxCreature_SetValue(creature, CREATURE_VALUE_FORM, &form);
    BoxCreature_UpdateAbility(creature);
}

u32 SpeciesOf(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
}

} // namespace

void BoxCreature_UpdateAbility(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    u32 species = SpeciesOf(creature);
    u32 form = BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    u32 personality = BoxCreature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
    u32 ability = AbilityFor(species, form, personality);
    BoxCreature_SetValue(creature, CREATURE_VALUE_ABILITY, &ability);
    BoxCreature_Encode(creature, decoded);
}

void Creature_UpdateAbility(CreatureRecord *creature)
{
    if (creature != nullptr) {
        BoxCreature_UpdateAbility(Creature_GetBoxForm(creature));
    }
}

void Creature_RecalcAbility(CreatureRecord *creature)
{
    Creature_UpdateAbility(creature);
}

void BoxCreature_SetForm(BoxCreatureRecord *creature, u32 form)
{
    if (creature == nullptr || form > 1) {
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    if (SpeciesOf(creature) == SPECIES_TWO_FORMS) {
        SetFormAndAbility(creature, form);
    }
    BoxCreature_Encode(creature, decoded);
}

void BoxCreature_ResetFormForDayCare(BoxCreatureRecord *creature, u32 form)
{
    BoxCreature_SetForm(creature, form);
}

void Creature_SetFormAndRecalc(CreatureRecord *creature, u32 form)
{
    if (creature == nullptr || form > 1) {
        return;
    }
    BoxCreature_SetForm(Creature_GetBoxForm(creature), form);
    Creature_CalcStats(creature);
}

u32 Form479_GetMove(u32 form)
{
    return form < FORM_MOVES_FORM_COUNT ? kFormMoves[form] : 0;
}

u32 Creature_ChangeForm479(CreatureRecord *creature, u32 form, u32 fallbackSlot)
{
    // Everything is checked before the decode, so a refused call leaves the record untouched and
    // needs no encode.
    if (creature == nullptr || form >= FORM_MOVES_FORM_COUNT || fallbackSlot >= CREATURE_MOVE_SLOTS
        || Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != SPECIES_FORM_MOVES) {
        return 0;
    }
    u32 decoded = Creature_Decode(creature);
    // The move still to be placed; 0 once it is placed or when the form has none. Going to form 2
    // with moves 315, 10, 437, 20: slot 0 becomes 56, 10 stays, 437 is deleted, and 20 moves up
    // into slot 2, leaving 56, 10, 20 and an empty slot.
    u32 pending = kFormMoves[form];
    u32 slot = 0;
    // A deleted slot pulls the later moves up, so the same slot is looked at
    // again; the slot count bounds the deletions.
    for (u32 steps = 0; slot < CREATURE_MOVE_SLOTS && steps < 2 * CREATURE_MOVE_SLOTS; steps++) {
        // Each step either goes on a slot or deletes a move, at most four of each, so the limit of
        // eight steps does not cut a normal pass short.
        u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr);
        if (!IsFormMove(move)) {
            slot++;
        } else if (pending != 0) {
            Creature_SetMoveSlot(creature, pending, slot);
            pending = 0;
            slot++;
        } else {
            Creature_DeleteMoveSlot(creature, slot);
        }
    }
    // Still pending means that no old form move was there to replace. With all four slots taken,
    // the move in the fallback slot is overwritten.
    if (pending != 0) {
        u32 target = fallbackSlot;
        for (u32 s = 0; s < CREATURE_MOVE_SLOTS; s++) {
            if (Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + s, nullptr) == 0) {
                target = s;
                break;
            }
        }
        Creature_SetMoveSlot(creature, pending, target);
    }
    // Going to form 0 with a form move as the only move deletes it and would leave the creature
    // with no moves.
    if (Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr) == 0) {
        Creature_SetMoveSlot(creature, FORM_MOVES_DEFAULT_MOVE, 0);
    }
    SetFormAndAbility(Creature_GetBoxForm(creature), form);
    Creature_CalcStats(creature);
    Creature_Encode(creature, decoded);
    return 1;
}

s32 BoxCreature_UpdateItemForm(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return -1;
    }
    u32 decoded = BoxCreature_Decode(creature);
    s32 result = -1;
    if (SpeciesOf(creature) == SPECIES_ITEM_FORM) {
        u32 form = BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr) == ITEM_FORM_ITEM ? 1 : 0;
        SetFormAndAbility(creature, form);
        result = static_cast<s32>(form);
    }
    BoxCreature_Encode(creature, decoded);
    return result;
}

s32 Creature_UpdateItemForm(CreatureRecord *creature)
{
    if (creature == nullptr) {
        return -1;
    }
    s32 form = BoxCreature_UpdateItemForm(Creature_GetBoxForm(creature));
    // Form 0 is a real result that needs new statistics, as after the item is taken away; -1 marks
    // another species.
    if (form >= 0) {
        Creature_CalcStats(creature);
    }
    return form;
}

void Creature_SetSpecies487Form1(CreatureRecord *creature)
{
    if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != SPECIES_ITEM_FORM) {
        return;
    }
    u32 decoded = Creature_Decode(creature);
    // The held item is not looked at, so a later Creature_UpdateItemForm puts form 0 back unless
    // item 112 is held.
    SetFormAndAbility(Creature_GetBoxForm(creature), 1);
    Creature_CalcStats(creature);
    Creature_Encode(creature, decoded);
}

void Party_RefreshSpecies487Forms(Party *party, u32 mode)
{
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        // Both calls leave other species alone, so the loop needs no species test.
        if (mode != 0) {
            Creature_SetSpecies487Form1(creature);
        } else {
            Creature_UpdateItemForm(creature);
        }
    }
}

u32 Item_GetPlateForm(u32 item)
{
    if (item == 0) {
        return 0;
    }
    s32 holdEffect = Item_GetParam(item, ITEM_PARAM_HOLD_EFFECT, HEAP_ID_SYSTEM);
    // Tested while still signed, so that a negative value is not cast to a huge hold effect
    // number.
    return holdEffect > 0 ? Item_GetTypeForHoldEffect(static_cast<u32>(holdEffect)) : 0;
}

void BoxCreature_UpdatePlateForm(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    if (SpeciesOf(creature) == SPECIES_PLATE_FORMS
        && BoxCreature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr) == ABILITY_PLATE_FORMS) {
        u32 form = Item_GetPlateForm(BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
        BoxCreature_SetValue(creature, CREATURE_VALUE_FORM, &form);
    }
    BoxCreature_Encode(creature, decoded);
}

void Creature_UpdateHeldItemForm(CreatureRecord *creature)
{
    if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != SPECIES_PLATE_FORMS) {
        return;
    }
    BoxCreature_UpdatePlateForm(Creature_GetBoxForm(creature));
    // Runs even when the ability test kept the form as it was.
    Creature_CalcStats(creature);
}

u32 Personality_GetLetterForm(u32 personality)
{
    // The shifts bring each byte's low two bits side by side. Personality 0x03020100 gives 0xC0,
    // 0x20, 0x04 and 0, together 228, and 228 mod 28 is form 4. As 256 is not a multiple of 28,
    // forms 0-3 come from ten of the 8-bit values and the others from nine.
    u32 letter = (personality >> 18 & 0xC0) | (personality >> 12 & 0x30) | (personality >> 6 & 0x0C)
        | (personality & 0x03);
    return letter % LETTER_FORM_COUNT;
}
