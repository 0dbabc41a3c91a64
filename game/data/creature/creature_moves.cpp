/*
 * Edits the four move slots on a creature's box form, handling a move, its PP and its PP-ups as
 * one unit so that they stay together when slots shift or swap. The Creature functions fetch the
 * box form and then work as the BoxCreature ones do. Each edit decodes the record, changes slots
 * through ReadSlot and WriteSlot, and encodes it again with the value the decoding returned. Slot
 * numbers are checked before decoding.
 */
#include "game/data/creature/creature_moves.h"

#include "game/data/kinds/move_data.h"

namespace {

struct MoveSlot {
    u32 move;
    u32 pp;
    u32 ppUps;
};

// Relies on the values of the four slots being consecutive: slot 2 reads values 56, 60 and 64.
// Callers keep the slot below CREATURE_MOVE_SLOTS.
MoveSlot ReadSlot(const BoxCreatureRecord *creature, u32 slot)
{
    return { BoxCreature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr),
        BoxCreature_GetValue(creature, CREATURE_VALUE_PP_1 + slot, nullptr),
        BoxCreature_GetValue(creature, CREATURE_VALUE_PP_UPS_1 + slot, nullptr) };
}

void WriteSlot(BoxCreatureRecord *creature, u32 slot, const MoveSlot &moveSlot)
{
    BoxCreature_SetValue(creature, CREATURE_VALUE_MOVE_1 + slot, &moveSlot.move);
    BoxCreature_SetValue(creature, CREATURE_VALUE_PP_1 + slot, &moveSlot.pp);
    BoxCreature_SetValue(creature, CREATURE_VALUE_PP_UPS_1 + slot, &moveSlot.ppUps);
}

// The PP is the maximum for this move with these PP-ups, so a move placed this way starts full.
MoveSlot FreshSlot(u32 move, u32 ppUps)
{
    return { move, Move_GetMaxPp(move, ppUps), ppUps };
}

} // namespace

// Slots are searched in order and the first empty one ends the search, so moves are expected
// without gaps. The loop is left with break, not return, so that the record is encoded again on
// each path.
u32 BoxCreature_AddMove(BoxCreatureRecord *creature, u32 move)
{
    u32 decoded = BoxCreature_Decode(creature);
    u32 result = CREATURE_MOVE_SLOTS_FULL;
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
        u32 known = BoxCreature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr);
        // Tested before the empty case, so move 0 matches an empty slot and gives
        // CREATURE_MOVE_KNOWN.
        if (known == move) {
            result = CREATURE_MOVE_KNOWN;
            break;
        }
        if (known == 0) {
            WriteSlot(creature, slot, FreshSlot(move, 0));
            result = move;
            break;
        }
    }
    BoxCreature_Encode(creature, decoded);
    return result;
}

void BoxCreature_PushMove(BoxCreatureRecord *creature, u32 move)
{
    u32 decoded = BoxCreature_Decode(creature);
    // Going upwards, each slot is read before it is overwritten: A B C D with E pushed becomes B C
    // D E.
    for (u32 slot = 0; slot + 1 < CREATURE_MOVE_SLOTS; slot++) {
        WriteSlot(creature, slot, ReadSlot(creature, slot + 1));
    }
    WriteSlot(creature, CREATURE_MOVE_SLOTS - 1, FreshSlot(move, 0));
    BoxCreature_Encode(creature, decoded);
}

void BoxCreature_SwapMoves(BoxCreatureRecord *creature, u32 slotA, u32 slotB)
{
    if (slotA >= CREATURE_MOVE_SLOTS || slotB >= CREATURE_MOVE_SLOTS) {
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    // Slot A is held by value, since the next line overwrites it. Equal slot numbers write the
    // same contents back.
    MoveSlot a = ReadSlot(creature, slotA);
    WriteSlot(creature, slotA, ReadSlot(creature, slotB));
    WriteSlot(creature, slotB, a);
    BoxCreature_Encode(creature, decoded);
}

void Creature_SwapMoves(CreatureRecord *creature, u32 slotA, u32 slotB)
{
    BoxCreature_SwapMoves(Creature_GetBoxForm(creature), slotA, slotB);
}

void Creature_SetMoveSlot(CreatureRecord *creature, u32 move, u32 slot)
{
    if (slot >= CREATURE_MOVE_SLOTS) {
        return;
    }
    BoxCreatureRecord *boxed = Creature_GetBoxForm(creature);
    u32 decoded = BoxCreature_Decode(boxed);
    WriteSlot(boxed, slot, FreshSlot(move, 0));
    BoxCreature_Encode(boxed, decoded);
}

void Creature_SetMoveInSlot(CreatureRecord *creature, u32 move, u32 slot)
{
    if (slot >= CREATURE_MOVE_SLOTS) {
        return;
    }
    BoxCreatureRecord *boxed = Creature_GetBoxForm(creature);
    u32 decoded = BoxCreature_Decode(boxed);
    // The old PP-ups are read before the write replaces them. A slot with 2 PP-ups keeps 2, and
    // the new move gets its maximum PP for 2.
    WriteSlot(boxed, slot, FreshSlot(move, ReadSlot(boxed, slot).ppUps));
    BoxCreature_Encode(boxed, decoded);
}

void Creature_ReplaceMoveInSlot(CreatureRecord *creature, u32 move, u32 slot)
{
    Creature_SetMoveInSlot(creature, move, slot);
}

void Creature_DeleteMoveSlot(CreatureRecord *creature, u32 slot)
{
    if (slot >= CREATURE_MOVE_SLOTS) {
        return;
    }
    BoxCreatureRecord *boxed = Creature_GetBoxForm(creature);
    u32 decoded = BoxCreature_Decode(boxed);
    // Deleting slot 1 of A B C D gives A C D and an empty slot. For slot 3 the loop does not run
    // and only the clearing below applies.
    for (u32 s = slot; s + 1 < CREATURE_MOVE_SLOTS; s++) {
        WriteSlot(boxed, s, ReadSlot(boxed, s + 1));
    }
    // Without this the last move would stand in both of the final slots.
    WriteSlot(boxed, CREATURE_MOVE_SLOTS - 1, { 0, 0, 0 });
    BoxCreature_Encode(boxed, decoded);
}
