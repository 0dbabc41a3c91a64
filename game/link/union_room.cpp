/*
 * Holds the state of the union room's conversation and answers queries about it, with one static
 * UnionRoomState behind the untyped pointers that callers pass. Choices and answers go out through
 * Comm_SendCommand, and incoming ones are fetched from CommSession and kept in the state until
 * UnionRoom_ClearReply. The visitor functions map a local id to a link player and fill names into
 * string templates. Most calls accept a null state and then return a neutral value or the
 * link-ended code.
 */
#include "game/link/union_room.h"

#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/system/text/string_template.h"

namespace {

UnionRoomState sRoom;

UnionRoomState *StateOf(void *unionRoomState)
{
    return static_cast<UnionRoomState *>(unionRoomState);
}

// Local id n stands for link player n - 1; local id 0 for nobody.
const TrainerInfo *VisitorProfile(u32 localId)
{
    return localId >= 1 && localId <= COMM_MAX_PLAYERS ? CommInfo_GetPlayerProfile(localId - 1) : nullptr;
}

} // namespace

// Returns the same object each time, so a new call also resets the state seen through pointers
// handed out earlier.
UnionRoomState *UnionRoom_New()
{
    sRoom = {};
    return &sRoom;
}

u32 UnionRoom_MenusMustClose(const void *unionRoomState)
{
    const auto *state = static_cast<const UnionRoomState *>(unionRoomState);
    return state != nullptr && state->menusMustClose != 0 ? 1 : 0;
}

// The flag stays set once raised: UnionRoom_ClearReply does not touch it, while UnionRoom_New does
// reset it.
void UnionRoom_RequestMenusClose(void *unionRoomState)
{
    if (unionRoomState != nullptr) {
        StateOf(unionRoomState)->menusMustClose = 1;
    }
}

void UnionRoom_SetPartyChoice(void *unionRoomState, u32 choice)
{
    if (unionRoomState != nullptr) {
        StateOf(unionRoomState)->partyChoice = choice;
    }
}

u32 UnionRoom_GetPartyChoice(const void *unionRoomState)
{
    return unionRoomState != nullptr ? static_cast<const UnionRoomState *>(unionRoomState)->partyChoice : 0;
}

// Kind 0 sends v as the answer unless the state is busy; kind 1 sends a request; other kinds do
// nothing. The value travels as one byte, so just its low eight bits arrive.
void UnionRoom_SendAnswer(void *unionRoomState, u32 kind, u32 v)
{
    UnionRoomState *state = StateOf(unionRoomState);
    if (state == nullptr) {
        return;
    }
    if (kind == 0) {
        if (state->busy == 0) {
            state->answer = v;
            const u8 byte = static_cast<u8>(v);
            Comm_SendCommand(COMM_CMD_UNION_ANSWER, &byte, 1);
        }
    } else if (kind == 1) {
        // A v of 0 sends the current choice, which is itself the link-ended code when the link is
        // down. lastRequest keeps v, not the byte sent.
        const u8 byte = static_cast<u8>(v != 0 ? UNION_ROOM_LINK_ENDED : UnionRoom_GetChoice(state));
        Comm_SendCommand(COMM_CMD_UNION_REQUEST, &byte, 1);
        state->lastRequest = v;
    }
}

u32 UnionRoom_GetReply(void *unionRoomState)
{
    UnionRoomState *state = StateOf(unionRoomState);
    if (state == nullptr || state->busy != 0 || Comm_GetConnectedCount() <= 1 || !CommState_IsConnected()) {
        return UNION_ROOM_LINK_ENDED;
    }
    // The first non-zero answer is stored and returned by later calls without asking the session
    // again. The link-ended result above is not stored, so it depends on the link at each call.
    if (state->reply == 0) {
        state->reply = CommSession_TakeUnionAnswer();
    }
    return state->reply;
}

void UnionRoom_ClearReply(void *unionRoomState)
{
    if (UnionRoomState *state = StateOf(unionRoomState)) {
        state->selection = 0;
        state->reply = 0;
        state->busy = 0;
    }
    // Runs even when there is no state.
    CommSession_ClearUnionWords();
}

u32 UnionRoom_GetChoice(void *unionRoomState)
{
    UnionRoomState *state = StateOf(unionRoomState);
    if (state == nullptr || !CommState_IsConnected()) {
        return UNION_ROOM_LINK_ENDED;
    }
    // Zero means no choice yet, so the session is asked again on each call until it has one. A
    // stored choice also makes UnionRoom_Cancel refuse.
    if (state->selection == 0) {
        state->selection = CommSession_PeekUnionChoice();
    }
    return state->selection;
}

u32 UnionRoom_Cancel(void *unionRoomState, u32 code)
{
    const UnionRoomState *state = StateOf(unionRoomState);
    // Once a choice is stored, nothing is sent and 0 is returned; otherwise the caller gets its
    // full code back.
    if (state != nullptr && state->selection != 0) {
        return 0;
    }
    const u8 byte = static_cast<u8>(code);
    Comm_SendCommand(COMM_CMD_UNION_CANCEL, &byte, 1);
    return code;
}

u32 UnionRoom_GetEntryState(const void *unionRoomState)
{
    const auto *state = static_cast<const UnionRoomState *>(unionRoomState);
    if (state == nullptr) {
        return 0;
    }
    // The own state is tested first, so the result is 1 even when both sides are at 2.
    if (state->entryState[0] == 2) {
        return 1;
    }
    // A partner state held locally takes precedence; 0 there means the session is asked for it.
    const u32 partner = state->entryState[1] != 0 ? state->entryState[1] : CommSession_GetEntryState(LinkPartner_GetNetId());
    return partner == 2 ? 2 : 0;
}

u32 UnionRoom_GetGreeting(void *unionRoomState, StringTemplate *stringTemplate)
{
    UnionRoomState *state = StateOf(unionRoomState);
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(LinkPartner_GetNetId());
    if (state == nullptr || partner == nullptr) {
        return UNION_ROOM_GREETING_NEW;
    }
    StringTemplate_SetPlayerName(stringTemplate, 0, partner);
    // The count rises only when a partner profile exists. The first greeting depends on the
    // partner's gender, the second takes table entry 0, and after the last entry the table starts
    // over.
    const u32 greetings = state->greetings++;
    if (greetings == 0) {
        return UNION_ROOM_GREETING_FIRST + (TrainerInfo_GetGender(partner) != 0 ? 1 : 0);
    }
    return UNION_ROOM_GREETING_TABLE + (greetings - 1) % UNION_ROOM_GREETING_TABLE_SIZE;
}

u32 UnionRoom_GetVisitorActivity(const void *unionRoomState, u32 localId)
{
    return UnionRoom_GetVisitorActivityFor(unionRoomState, localId, 0);
}

// Kind 0 accepts any activity from 1 to 4, and another kind must match: a visitor with activity 3
// gives no activity for kind 2. Local id 3 reads link player 2.
u32 UnionRoom_GetVisitorActivityFor(const void *unionRoomState, u32 localId, u32 kind)
{
    if (unionRoomState == nullptr || VisitorProfile(localId) == nullptr) {
        return UNION_ROOM_NO_ACTIVITY;
    }
    const u32 activity = FieldComm_GetPlayerActivity(localId - 1);
    if (activity < 1 || activity > 4 || (kind != 0 && kind != activity)) {
        return UNION_ROOM_NO_ACTIVITY;
    }
    return activity;
}

u32 UnionRoom_GetVisitorMessage(const void *unionRoomState, u32 localId, u32 topic, StringTemplate *stringTemplate)
{
    const TrainerInfo *visitor = VisitorProfile(localId);
    // Returns 0 for no message and leaves the template untouched; UNION_ROOM_TOPIC_MAX itself is
    // still a valid topic.
    if (unionRoomState == nullptr || visitor == nullptr || topic > UNION_ROOM_TOPIC_MAX) {
        return 0;
    }
    StringTemplate_SetPlayerName(stringTemplate, 0, visitor);
    return UNION_ROOM_VISITOR_MESSAGE_BASE + topic;
}

void UnionRoom_SetVisitorWords(StringTemplate *stringTemplate, u32 kind, u32 localId, const TrainerInfo *player,
    const void *)
{
    const TrainerInfo *visitor = VisitorProfile(localId);
    if (kind != 0 || visitor == nullptr) {
        return;
    }
    // The visitor's name goes into field 0 and the player's into field 1.
    StringTemplate_SetPlayerName(stringTemplate, 0, visitor);
    StringTemplate_SetPlayerName(stringTemplate, 1, player);
}

void UnionRoom_UpdatePlayerObjects(void *, void *) {}

void UnionPlayers_ResetDisplay(void *) {}
