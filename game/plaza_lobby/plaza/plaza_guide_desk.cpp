/*
 * Runs the talk at the guide's counter as a state machine, stepped until it returns 1. Each
 * message is printed together with the state that follows it, kept in the slot's work word; a
 * waiting state holds until the message is done and then goes there. The lobby's schedule picks
 * the first line, and only the offer leads on to the yes/no. The branches meet in the end state,
 * which closes the windows, gives the player its keys back and turns the guide down again.
 */
#include "game/plaza_lobby/plaza/plaza_guide_desk.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kSoundDesk = 1500;
constexpr u32 kGridFace = 0;

enum CounterState : s32 {
    COUNTER_START = 0,
    COUNTER_OPEN_YES_NO = 1,
    COUNTER_ANSWER = 2,
    COUNTER_YES = 3,
    COUNTER_END = 4,
    COUNTER_WAIT_MESSAGE = 5,
};

// A message entry and the CounterState to enter once the message is done.
struct Line {
    u8 entry;
    u8 next;
};

// The order of the tests is their priority: a closing lobby wins over settled lights, and those
// over a questionnaire already answered. Without a lobby the offer is made.
Line ChooseLine(const LobbySystem *lobby)
{
    if (lobby == nullptr) {
        return { 81, COUNTER_OPEN_YES_NO };
    }
    if (LobbySystem_IsClosing(lobby) != 0) {
        return { 3, COUNTER_END };
    }
    if (LobbySystem_IsLightsSettled(lobby) != 0) {
        return { 88, COUNTER_END };
    }
    if (LobbySystem_GetAnsweredMark(lobby) == 1) {
        return { 87, COUNTER_END };
    }
    return { 81, COUNTER_OPEN_YES_NO };
}

// after must be the slot's own work word, since COUNTER_WAIT_MESSAGE reads it in a later step.
void Print(PlazaEventSlot *slot, PlazaRoomWork *room, u32 *after, u32 entry, u32 next)
{
    PlazaCalls_PrintMessage(room, PLAZA_BANK_673, entry, 0);
    *after = next;
    PlazaEventSlot_SetState(slot, COUNTER_WAIT_MESSAGE);
}

// Returns 0 to be stepped again and 1 when over. The people are looked up afresh at each step and
// may be null, so each use is guarded.
s32 CounterStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    PlazaPerson *guide = people != nullptr ? PlazaPeople_GetGuide(people) : nullptr;
    PlazaPerson *own = people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr;
    auto *after = static_cast<u32 *>(PlazaEventSlot_GetWork(slot));
    const s32 state = PlazaEventSlot_GetState(slot);
    // The states after the first rely on the work word allocated in COUNTER_START.
    if (state != COUNTER_START && after == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    switch (state) {
    case COUNTER_START: {
        after = static_cast<u32 *>(PlazaEventSlot_AllocWork(slot, sizeof(u32)));
        // Without memory the state is unchanged, so the next step tries again.
        if (after == nullptr) {
            return 0;
        }
        Sound_PlayEffect(kSoundDesk);
        // A map without a guide has no one to turn: the line is still said.
        if (guide != nullptr && own != nullptr) {
            // The guide's routine and animation are stopped first so that it holds the pose. It
            // faces against the player: a player looking up makes it look down.
            PlazaPeople_SetRoutine(people, guide, PLAZA_ROUTINE_NONE);
            PlazaPerson_SetAnimMode(guide, 0);
            PlazaPerson_ShowDirectionPose(guide,
                GridDir_Opposite(PlazaPerson_GetParam(own, GRID_PARAM_DIRECTION)));
        }
        const Line line = ChooseLine(PlazaRoom_GetLobby(room));
        Print(slot, room, after, line.entry, line.next);
        return 0;
    }
    case COUNTER_OPEN_YES_NO:
        PlazaCalls_OpenYesNo(room, 0);
        PlazaEventSlot_SetState(slot, COUNTER_ANSWER);
        return 0;
    case COUNTER_ANSWER: {
        const u32 answer = PlazaCalls_ProcessYesNo(room);
        // 0 is yes and 1 is no; with another value the question is still open and the state stays.
        if (answer == 0 || answer == 1) {
            PlazaCalls_CloseYesNo(room);
            PlazaEventSlot_SetState(slot, answer == 0 ? COUNTER_YES : COUNTER_END);
        }
        return 0;
    }
    case COUNTER_YES:
        Print(slot, room, after, 85, COUNTER_END);
        return 0;
    case COUNTER_END:
        PlazaCalls_CloseMessage(room);
        // Lines that never opened a yes/no also come through here.
        PlazaCalls_CloseYesNo(room);
        if (own != nullptr) {
            PlazaPeople_SetRoutine(people, own, PLAZA_ROUTINE_PLAYER_KEYS);
        }
        // No step follows the return of 1, so the work has to be freed now.
        PlazaEventSlot_FreeWork(slot);
        if (guide != nullptr) {
            PlazaPerson_SetAnimMode(guide, 1);
            PlazaPeople_ApplyCommand(people, guide, kGridFace, GRID_DIR_DOWN);
        }
        return 1;
    case COUNTER_WAIT_MESSAGE:
        if (PlazaCalls_IsMessageDone(room) != 0) {
            PlazaEventSlot_SetState(slot, static_cast<s32>(*after));
        }
        return 0;
    default:
        // Not a state of this routine: end it rather than stay in it.
        Debug_AssertFailed();
        PlazaEventSlot_SetState(slot, COUNTER_END);
        return 0;
    }
}

} // namespace

const PlazaEventRoutine PlazaEvent_CounterDesk = { CounterStep, nullptr };
