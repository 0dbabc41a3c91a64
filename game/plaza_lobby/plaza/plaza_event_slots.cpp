/*
 * Keeps the event slots in one heap block and runs the routine of each in two passes, with room
 * for one saved routine beneath the running one. A slot carries a routine, its work block, its
 * argument and its state number; a push moves these four aside, and a handler that returns 1
 * brings them back. Both passes share the same state number, so what the first pass changes is
 * what the second one sees. The work block belongs to the slot: a routine frees its own before it
 * ends or is replaced, and deleting the slots frees whatever is left.
 */
#include "game/plaza_lobby/plaza/plaza_event_slots.h"

#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include <cstring>

// The four saved fields mirror the running ones, so push and pop are plain copies. The heap id is
// repeated in each slot so that a handler can allocate work with nothing but its slot.
struct PlazaEventSlot {
    u16 heapId;
    u8 enabled;
    u8 personSlot;
    const PlazaEventRoutine *routine;
    void *work;
    void *argument;
    s32 state;
    const PlazaEventRoutine *savedRoutine;
    void *savedWork;
    void *savedArgument;
    s32 savedState;
};

struct PlazaEventSlots {
    u32 heapId;
    PlazaRoomWork *room;
    PlazaEventSlot slots[PLAZA_EVENT_SLOT_COUNT];
};

namespace {

void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza events: %s", what);
}

PlazaEventSlot *SlotOf(PlazaEventSlots *slots, u32 personSlot)
{
    if (slots == nullptr) {
        return nullptr;
    }
    if (personSlot >= PLAZA_EVENT_SLOT_COUNT) {
        Report("slot above 19");
        return nullptr;
    }
    return &slots->slots[personSlot];
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void FreeBlock(void *&block)
{
    if (block != nullptr) {
        Heap_Free(block);
        block = nullptr;
    }
}

// Frees the running and the saved work before the wipe loses their pointers. The arguments are
// only forgotten, as the slot does not own what they point to.
void Clear(PlazaEventSlot *slot)
{
    FreeBlock(slot->work);
    FreeBlock(slot->savedWork);
    std::memset(slot, 0, sizeof(*slot));
}

void Pop(PlazaEventSlot *slot)
{
    if (slot->work != nullptr) {
        // The finished routine's block would be lost under the saved one.
        Report("routine ended holding its work");
        FreeBlock(slot->work);
    }
    // With nothing saved these copies are all null, which leaves the slot empty and skipped by the
    // run loop.
    slot->routine = slot->savedRoutine;
    slot->work = slot->savedWork;
    slot->argument = slot->savedArgument;
    slot->state = slot->savedState;
    slot->savedRoutine = nullptr;
    slot->savedWork = nullptr;
    slot->savedArgument = nullptr;
    slot->savedState = 0;
}

// A push over an empty slot saves only nulls, so it does not count as a saved level and a further
// push or set is still accepted.
bool HasSaved(const PlazaEventSlot *slot)
{
    return slot->savedRoutine != nullptr || slot->savedWork != nullptr;
}

} // namespace

PlazaEventSlots *PlazaEventSlots_Create(PlazaRoomWork *room, u32 heapId)
{
    auto *slots = static_cast<PlazaEventSlots *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaEventSlots)));
    if (slots == nullptr) {
        return nullptr;
    }
    std::memset(slots, 0, sizeof(*slots));
    slots->heapId = heapId;
    slots->room = room;
    for (u32 i = 0; i < PLAZA_EVENT_SLOT_COUNT; i++) {
        slots->slots[i].heapId = static_cast<u16>(heapId);
        slots->slots[i].enabled = 1;
        slots->slots[i].personSlot = static_cast<u8>(i);
    }
    return slots;
}

void PlazaEventSlots_Delete(PlazaEventSlots *slots)
{
    if (slots == nullptr) {
        return;
    }
    // The slots lie inside the block freed below, so their work has to go first.
    for (PlazaEventSlot &slot : slots->slots) {
        Clear(&slot);
    }
    Heap_Free(slots);
}

void PlazaEventSlots_RunPhase(PlazaEventSlots *slots, u32 phase)
{
    if (slots == nullptr) {
        return;
    }
    for (PlazaEventSlot &slot : slots->slots) {
        if (slot.routine == nullptr || slot.enabled == 0) {
            continue;
        }
        // Read anew in each pass: a routine started in phase 0 can already run its phase1 handler
        // in the same frame.
        const PlazaEventHandler handler = phase == 0 ? slot.routine->phase0 : slot.routine->phase1;
        // The pop acts on whatever the slot holds after the call. A handler that has just set or
        // pushed another routine must therefore not return 1, or the new routine would be dropped
        // at once.
        if (handler != nullptr && handler(&slot, slots->room, slot.personSlot) == 1) {
            Pop(&slot);
        }
    }
}

void PlazaEventSlots_RunBefore(PlazaEventSlots *slots)
{
    PlazaEventSlots_RunPhase(slots, 0);
}

void PlazaEventSlots_RunAfter(PlazaEventSlots *slots)
{
    PlazaEventSlots_RunPhase(slots, 1);
}

void PlazaEventSlots_SetRoutine(PlazaEventSlots *slots, u32 personSlot, const PlazaEventRoutine *routine,
    void *argument)
{
    PlazaEventSlot *slot = SlotOf(slots, personSlot);
    if (slot == nullptr) {
        return;
    }
    // A pushed routine gives way by returning 1, not by being replaced; the refused call leaves
    // the slot and its work as they were.
    if (HasSaved(slot)) {
        Report("set over a saved routine");
        return;
    }
    if (slot->work != nullptr) {
        // A set routine starts without work; the old block is not leaked.
        Report("set while work is held");
        FreeBlock(slot->work);
    }
    slot->routine = routine;
    slot->argument = argument;
    slot->state = 0;
}

void PlazaEventSlots_PushRoutine(PlazaEventSlots *slots, u32 personSlot, const PlazaEventRoutine *routine,
    void *argument)
{
    PlazaEventSlot *slot = SlotOf(slots, personSlot);
    if (slot == nullptr) {
        return;
    }
    // There is one saved level only: a second push would overwrite it and lose the saved work
    // block.
    if (HasSaved(slot)) {
        Report("second push");
        return;
    }
    slot->savedRoutine = slot->routine;
    slot->savedWork = slot->work;
    slot->savedArgument = slot->argument;
    slot->savedState = slot->state;
    slot->routine = routine;
    // The old block now belongs to the saved routine, so the pushed one can allocate its own.
    slot->work = nullptr;
    slot->argument = argument;
    slot->state = 0;
}

// A disabled slot keeps its routine, state and work, and goes on from the same state once enabled
// again.
void PlazaEventSlots_SetEnabled(PlazaEventSlots *slots, u32 personSlot, u32 on)
{
    if (PlazaEventSlot *slot = SlotOf(slots, personSlot)) {
        slot->enabled = static_cast<u8>(on != 0 ? 1 : 0);
    }
}

const PlazaEventRoutine *PlazaEventSlots_GetRoutine(const PlazaEventSlots *slots, u32 personSlot)
{
    return slots != nullptr && personSlot < PLAZA_EVENT_SLOT_COUNT ? slots->slots[personSlot].routine : nullptr;
}

u32 PlazaEventSlots_HasSaved(const PlazaEventSlots *slots, u32 personSlot)
{
    return slots != nullptr && personSlot < PLAZA_EVENT_SLOT_COUNT && HasSaved(&slots->slots[personSlot]) ? 1 : 0;
}

// The new block is zeroed. When one is already held, that block is returned whatever size is asked
// for now, so a routine allocates once and fetches it with GetWork afterwards.
void *PlazaEventSlot_AllocWork(PlazaEventSlot *slot, u32 size)
{
    if (slot->work != nullptr) {
        Report("second work block");
        return slot->work;
    }
    slot->work = Heap_TryAllocFromHead(slot->heapId, size);
    if (slot->work == nullptr) {
        Report("no room for work");
        return nullptr;
    }
    std::memset(slot->work, 0, size);
    return slot->work;
}

void PlazaEventSlot_FreeWork(PlazaEventSlot *slot)
{
    if (slot->work == nullptr) {
        Report("no work to free");
        return;
    }
    FreeBlock(slot->work);
}

void *PlazaEventSlot_GetWork(PlazaEventSlot *slot)
{
    return slot->work;
}

void *PlazaEventSlot_GetArgument(PlazaEventSlot *slot)
{
    return slot->argument;
}

s32 PlazaEventSlot_GetState(const PlazaEventSlot *slot)
{
    return slot->state;
}

void PlazaEventSlot_SetState(PlazaEventSlot *slot, s32 state)
{
    slot->state = state;
}

void PlazaEventSlot_NextState(PlazaEventSlot *slot)
{
    slot->state++;
}

// The first row holding the attribute wins. A list of 6, 7, 0xFF matches 6 and 7, and nothing
// after the 0xFF is looked at.
u32 PlazaEventTable_Dispatch(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot,
    const PlazaEventTableRow *table, u32 attribute)
{
    PlazaEventSlots *slots = PlazaRoom_GetEventSlots(room);
    for (const PlazaEventTableRow *row = table; row->mode != PLAZA_EVENT_TABLE_END; row++) {
        for (u8 code : row->attributes) {
            if (code == 0xFF) {
                break;
            }
            if (code != attribute) {
                continue;
            }
            if (row->mode == PLAZA_EVENT_SET) {
                // SetRoutine reports a block still held, so it is freed here first. A push needs
                // no such step, because the block is saved along with its routine.
                if (slot->work != nullptr) {
                    PlazaEventSlot_FreeWork(slot);
                }
                PlazaEventSlots_SetRoutine(slots, personSlot, row->routine, nullptr);
            } else {
                PlazaEventSlots_PushRoutine(slots, personSlot, row->routine, nullptr);
            }
            return 1;
        }
    }
    // Map data come from the data tree: an unknown code leaves control as is.
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza events: attribute %u in no table", attribute);
    return 0;
}
