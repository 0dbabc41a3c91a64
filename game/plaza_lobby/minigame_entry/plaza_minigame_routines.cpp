// The entrance's routines on the room's event slots: each frame the slot's
// state, work block and argument are handed to the state machine and its
// state is written back, unless the machine pushed the entry or gave the
// slot back to the player control.
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_room.h"

#include <cstddef>

// Only the phase-0 handler is set in these four; the second member stays null.
const PlazaEventRoutine PlazaExit_Minigame { PlazaExit_MinigameStep, nullptr };
const PlazaEventRoutine PlazaMinigameEntry { PlazaMinigameEntry_Step, nullptr };
const PlazaEventRoutine PlazaLinkRelease { PlazaLinkRelease_Step, nullptr };
const PlazaEventRoutine PlazaMinigameSign { PlazaMinigameSign_Step, nullptr };

namespace {

// Wraps the frame the state machines see with what only the callbacks below need. run must stay
// the first member, because Of casts a pointer to it back to the whole struct.
struct SlotRun {
    PlazaRoutineRun run;
    u32 personSlot;
    bool handedOver;
};

// Valid only for a frame built by RunOnSlot; a PlazaRoutineRun standing on its own has no SlotRun
// around it, so these callbacks must not be installed on one.
SlotRun &Of(PlazaRoutineRun *run)
{
    return *reinterpret_cast<SlotRun *>(run);
}

void *AllocWork(PlazaRoutineRun *run, u32 size)
{
    return PlazaEventSlot_AllocWork(static_cast<PlazaEventSlot *>(run->slot), size);
}

void FreeWork(PlazaRoutineRun *run)
{
    PlazaEventSlot_FreeWork(static_cast<PlazaEventSlot *>(run->slot));
}

void PushEntry(PlazaRoutineRun *run, PlazaMinigameEntryArgs *args)
{
    // The entrance's state is kept with it while the entry runs.
    PlazaEventSlot_SetState(static_cast<PlazaEventSlot *>(run->slot), run->state);
    // The state is saved before this call, while the slot still belongs to the entrance.
    // handedOver then keeps RunOnSlot from writing the entrance's state over the entry's.
    PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(run->room), Of(run).personSlot, &PlazaMinigameEntry, args);
    Of(run).handedOver = true;
}

// No state is saved here: the running routine is replaced and will not resume.
void BackToControl(PlazaRoutineRun *run)
{
    PlazaPlayer_ReturnControl(run->room, Of(run).personSlot);
    Of(run).handedOver = true;
}

// Builds a fresh frame from the slot on each step, so nothing in it outlives the call. Of its
// fields only state is copied back; changes to run.work stay local, and the block itself is
// managed through the alloc and free callbacks.
s32 RunOnSlot(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot, s32 (*machine)(PlazaRoutineRun *))
{
    static_assert(offsetof(SlotRun, run) == 0);
    // Value initialisation starts handedOver at false, so a step that hands nothing over has its
    // state saved.
    SlotRun s {};
    s.run.state = PlazaEventSlot_GetState(slot);
    s.run.work = PlazaEventSlot_GetWork(slot);
    s.run.argument = PlazaEventSlot_GetArgument(slot);
    s.run.room = room;
    s.run.lobby = PlazaRoom_GetLobby(room);
    s.run.attribute = PlazaRoom_GetLastEventAttribute(room);
    s.run.allocWork = AllocWork;
    s.run.freeWork = FreeWork;
    s.run.pushEntry = PushEntry;
    s.run.backToControl = BackToControl;
    s.run.slot = slot;
    s.personSlot = personSlot;
    const s32 result = machine(&s.run);
    // After a push or a return to control the slot's state is another routine's. Writing the old
    // one, say EXIT_AFTER_ENTRY (1), would start that routine in the wrong state.
    if (!s.handedOver) {
        PlazaEventSlot_SetState(slot, s.run.state);
    }
    return result;
}

} // namespace

s32 PlazaExit_MinigameStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return RunOnSlot(slot, room, personSlot, PlazaExit_MinigameRun);
}

s32 PlazaMinigameEntry_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return RunOnSlot(slot, room, personSlot, PlazaMinigameEntry_Run);
}

s32 PlazaLinkRelease_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return RunOnSlot(slot, room, personSlot, PlazaLinkRelease_Run);
}

s32 PlazaMinigameSign_Step(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return RunOnSlot(slot, room, personSlot, PlazaMinigameSign_Run);
}
