// The union room's context, its per-frame state machine and the services
// the room's scripts call.
#include "game/link/union/union_room.h"

#include "game/link/drawing/drawing_board.h"

#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_partner_check.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/string_template.h"

#include "sim7/src/wm/wmsp_shared.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 10;
constexpr s32 kStartWait = 40;
// A linked figure whose profile never comes fails the talk instead of
// holding the room (and the script waiting for it) for ever.
constexpr s32 kProfileWait = 600;
constexpr u32 kMemberFirstLocalId = 11;
constexpr u32 kLocalIdMax = 50;
constexpr u32 kTalkBank = 635;
constexpr u32 kClassNameBank = 619;
constexpr u32 kLanguageEntryFirst = 211;
constexpr u32 kLanguageEntryOther = 217;

UnionRoom *sRoom;
UnionRoomFieldHooks sHooks;

// A room lives on heap 31; once the heaps were set up afresh (a reset)
// the old pointer is gone with them.
UnionRoom *Live()
{
    if (sRoom != nullptr && !Heap_Exists(HEAP_ID_UNION_ROOM)) {
        sRoom = nullptr;
    }
    return sRoom;
}

// What wait means depends on the state: Parent and End count it down before they act, and
// ChildLinked uses it as the limit for the profile. The other handlers do not read it.
void Go(UnionRoom *room, UnionRoomStateId state, s32 wait)
{
    room->state = state;
    room->wait = wait;
}

// Leaves connectResult alone, so a script can still read how the last join ended after the room
// went back to idle. The greeting itself stays too; only its mark as changed is dropped.
void ResetInteraction(UnionRoom *room)
{
    room->request = 0;
    room->spare = 0;
    room->answerArrived = 0;
    room->activity = 0;
    room->answer = 0;
    room->cancelled = 0;
    room->greetingChanged = 0;
    room->spareWord = 0;
}

// A talk that ended: the link back to its idle cycle, the beacon to code 0.
void BackToIdle(UnionRoom *room, bool clearActivity)
{
    CommState_ReturnToIdleCycle();
    ResetInteraction(room);
    // Passed as true after hosting or a failed join, and as false when a linked child falls back,
    // which leaves the beacon's code as it is.
    if (clearActivity) {
        FieldComm_SetBeaconActivity(0);
    }
    Go(room, UnionRoomStateId::BackToScan, 2);
}

// Without a hook no task counts as running, so StepFailed does not wait.
bool FieldTaskRuns(const UnionRoom *room)
{
    return sHooks.isFieldTaskRunning != nullptr && sHooks.isFieldTaskRunning(room->fieldSystem);
}

bool AnyChildInfo()
{
    // Starts at 1 because link id 0 is the parent, which is this console when it asks.
    for (u32 id = 1; id <= UNION_ROOM_MEMBERS; id++) {
        if (CommInfo_GetPlayerProfile(id) != nullptr) {
            return true;
        }
    }
    return false;
}

void RefreshBeacons(UnionRoom *room)
{
    for (u32 slot = 0; slot < UNION_ROOM_BEACONS; slot++) {
        const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
        if (parent == nullptr) {
            // An empty slot is read as well, so the beacon of a console that went away does not
            // stay in it.
            UnionBeacon_Read(nullptr, 0, &room->beacons[slot]);
            continue;
        }
        u32 length = parent->bytes[WM_ND_USER_INFO_LENGTH];
        // The length arrives with the other console's description, so it is limited to the bytes
        // that follow the user info's offset; a larger value would read past the description.
        length = length <= WM_DESCRIPTION_SIZE - WM_ND_USER_INFO ? length : WM_DESCRIPTION_SIZE - WM_ND_USER_INFO;
        UnionBeacon_Read(parent->bytes + WM_ND_USER_INFO, length, &room->beacons[slot]);
    }
}

// Waits for the wireless to be up, then gives the beacon and the room the same default greeting.
// Storing it marks it as changed, so the next UnionRoom_TakeChangedGreeting returns it.
void StepStart(UnionRoom *room)
{
    if (CommWireless_IsActive() == 0) {
        return;
    }
    Sentence greeting;
    Sentence_InitDefault(&greeting);
    UnionRoom_SetBeaconGreeting(&greeting);
    UnionRoom_StoreGreeting(room, &greeting);
    Go(room, UnionRoomStateId::Idle, kStartWait);
}

void StepIdle(UnionRoom *room)
{
    // A console that joined us goes before a request of our own, which is not started in that
    // case.
    if (CommState_HasJoinedChildren() == 1) {
        Go(room, UnionRoomStateId::Parent, 0);
        return;
    }
    if (room->request == 0) {
        return;
    }
    room->started = 2;
    // UnionRoom_RequestTalk stored the beacon slot here, which is the local id less one.
    const u32 slot = static_cast<u32>(room->target);
    // Request 1 is a join with a handshake, and the activity set by RequestTalk picks which one: 5
    // and 6 have their own calls, anything else takes the plain join.
    if (room->request == 1) {
        if (room->activity == 5) {
            CommState_JoinParent7(slot);
        } else if (room->activity == 6) {
            CommState_JoinParent26(slot);
        } else {
            CommState_JoinParent(slot);
        }
    } else {
        // A running board: its commands parse (and drop) until the board
        // opens here; no handshake.
        DrawingComm_SetTable(nullptr);
        CommState_JoinDirect(slot);
    }
    Go(room, UnionRoomStateId::ChildConnecting, 12);
}

void StepBackToScan(UnionRoom *room)
{
    if (CommState_IsNotRejoining() == 0) {
        return;
    }
    // A talk may have put another command table in place, so the room's own is set again before
    // new requests are taken.
    FieldComm_SetCommandTable(room->fieldSystem);
    Go(room, UnionRoomStateId::Idle, 2);
}

void StepParent(UnionRoom *room)
{
    if (room->wait > 0) {
        room->wait--;
        return;
    }
    // Goes on only when a child is connected, its profile has arrived and the own activity is not
    // 4. Until then the test is repeated each step, and the room returns to idle if the child
    // leaves.
    if (Comm_GetChildBitmap() != 0 && AnyChildInfo() && UnionRoom_GetOwnActivity() != 4) {
        // The child waits for a profile in StepChildLinked, so the own info has to go out now.
        CommInfo_SendOwnInfo();
        CommState_SetErrorCheck(1, 0);
        FieldComm_SetBeaconActivity(11);
        Go(room, UnionRoomStateId::ParentLinked, 0);
        return;
    }
    if (CommState_HasJoinedChildren() != 1) {
        BackToIdle(room, true);
    }
}

void StepParentLinked(UnionRoom *room)
{
    // The talk counts as over only when no child is left and the error check is no longer armed;
    // either one alone keeps the room here.
    if (Comm_GetChildBitmap() != 0 || CommState_IsErrorCheckArmed() != 0) {
        return;
    }
    BackToIdle(room, true);
}

void StepChildConnecting(UnionRoom *room)
{
    const s32 status = CommState_GetJoinResult();
    if (status == 1) {
        CommInfo_SendOwnInfo();
        // From here the profile has kProfileWait steps to arrive.
        Go(room, UnionRoomStateId::ChildLinked, kProfileWait);
        return;
    }
    // A child bitmap that is not the own join's: another console joined us.
    if (CommState_HasJoinedChildren() == 1) {
        // The own request is dropped, so the room does not start it by itself after the other
        // console's talk, and the result tells the script that someone else came first.
        room->request = 0;
        room->connectResult = UNION_CONNECT_OTHER;
        Go(room, UnionRoomStateId::Parent, 0);
    }
    if (status == -1) {
        room->connectResult = UNION_CONNECT_FAILED;
        room->request = 0;
        room->spare = 0;
        room->cancelled = 0;
        Go(room, UnionRoomStateId::Failed, 2);
    }
}

void StepFailed(UnionRoom *room)
{
    // Holds the failed state while a field task runs, so that the script can finish with the
    // failure before the room takes up its idle cycle again.
    if (!FieldTaskRuns(room)) {
        BackToIdle(room, true);
    }
}

void StepChildLinked(UnionRoom *room)
{
    const s32 status = CommState_GetJoinResult();
    if (status == 1) {
        // Looks for the profile stored under the own link id, not under the parent's.
        if (CommInfo_GetPlayerProfile(Comm_GetCurrentNetId()) != nullptr) {
            room->request = 0;
            room->connectResult = UNION_CONNECT_TARGET;
            room->cancelled = 0;
            CommState_SetErrorCheck(1, 0);
            Go(room, UnionRoomStateId::ChildTalk, 3);
        } else if (--room->wait <= 0) {
            BackToIdle(room, false);
            room->connectResult = UNION_CONNECT_FAILED;
        }
    } else if (status == 0) {
        BackToIdle(room, false);
        room->connectResult = UNION_CONNECT_FAILED;
    }
}

void StepChildTalk(UnionRoom *room)
{
    // Nothing else ends this state: the talk lasts until the join result falls to 0.
    if (CommState_GetJoinResult() == 0) {
        BackToIdle(room, false);
    }
}

void StepEnd(UnionRoom *room)
{
    // UnionRoom_End sets 5, so five steps pass for open menus to see the close flag, and the sixth
    // ends the link.
    if (room->wait > 0) {
        room->wait--;
        return;
    }
    CommState_End();
    Go(room, UnionRoomStateId::Free, 0);
}

void StepFree(UnionRoom *room)
{
    // Both must be down first, since freeing the room destroys its heap.
    if (CommState_Exists() == 0 && CommWireless_IsActive() == 0) {
        // The room and its task are gone after this call, so nothing may touch the room on the way
        // back through UnionRoom_Step.
        UnionRoom_Free(room);
    }
}

using StateFn = void (*)(UnionRoom *room);
// Indexed by UnionRoomStateId, so the order must follow that enum. State 0 has no handler and does
// nothing.
constexpr StateFn kStates[] = {
    nullptr,
    StepStart,
    StepIdle,
    StepBackToScan,
    StepParent,
    StepParentLinked,
    StepChildConnecting,
    StepFailed,
    StepChildLinked,
    StepChildTalk,
    StepEnd,
    StepFree,
};
// Catches a missing or extra handler, but not two that are swapped.
static_assert(std::size(kStates) == static_cast<u32>(UnionRoomStateId::Free) + 1);

void UnionRoom_Task(SysTask *task, void *data)
{
    auto *room = static_cast<UnionRoom *>(data);
    if (room == nullptr) {
        SysTask_Remove(task);
        return;
    }
    UnionRoom_Step(room);
}

// Takes only visitor ids, where id 1 is slot 0. Other ids and empty slots give null, which callers
// read as nobody to talk to.
const UnionBeacon *BeaconOfLocalId(const UnionRoom *room, u32 localId)
{
    if (room == nullptr || localId < 1 || localId > UNION_ROOM_VISITOR_SLOTS) {
        return nullptr;
    }
    return UnionRoom_GetBeacon(room, localId - 1);
}

} // namespace

void UnionRoom_SetFieldHooks(const UnionRoomFieldHooks *hooks)
{
    // Copied by value, so the caller's table need not live on; null empties every hook.
    sHooks = hooks != nullptr ? *hooks : UnionRoomFieldHooks {};
}

const UnionRoomFieldHooks *UnionRoom_GetFieldHooks()
{
    return &sHooks;
}

UnionRoom *UnionRoom_New(FieldSystem *fieldSystem, SaveData *save)
{
    if (Live() != nullptr || fieldSystem == nullptr) {
        return nullptr;
    }
    // There is no room at this point, so a heap that already exists under this id belongs to
    // something else and is left alone.
    if (Heap_Exists(HEAP_ID_UNION_ROOM) || Heap_CreateAtEnd(HEAP_ID_APPLICATION, HEAP_ID_UNION_ROOM, UNION_ROOM_HEAP_SIZE) == 0) {
        return nullptr;
    }
    CommState_StartUnionRoom(save);
    auto *room = static_cast<UnionRoom *>(Heap_AllocFromHead(HEAP_ID_UNION_ROOM, sizeof(UnionRoom)));
    if (room == nullptr) {
        Heap_Destroy(HEAP_ID_UNION_ROOM);
        return nullptr;
    }
    std::memset(room, 0, sizeof *room);
    // Puts the slots into the state that an empty slot gets in RefreshBeacons.
    for (UnionBeacon &beacon : room->beacons) {
        UnionBeacon_Read(nullptr, 0, &beacon);
    }
    room->greeting.kind = SENTENCE_KIND_NONE;
    room->wait = kStartWait;
    room->fieldSystem = fieldSystem;
    room->saveData = save;
    // Keeps a pointer and no copy, so the save must outlive the room.
    room->ownTrainer = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    ResetInteraction(room);
    Comm_SetRandomSeedFromClock(&room->random);
    room->task = SysTask_Create(UnionRoom_Task, room, kTaskPriority);
    sRoom = room;
    FieldComm_SetCommandTable(fieldSystem);
    CommState_SetServiceParam(2);
    Go(room, UnionRoomStateId::Start, kStartWait);
    return room;
}

// Only starts the shutdown; the room stays valid until StepFree finds the link down. A second call
// is ignored and does not restart the countdown.
void UnionRoom_End(UnionRoom *room)
{
    if (room != nullptr && room->state != UnionRoomStateId::End && room->state != UnionRoomStateId::Free) {
        room->menusMustClose = 1;
        Go(room, UnionRoomStateId::End, 5);
    }
}

// Frees the memory at once and does not end the link, which is the work of StepEnd.
void UnionRoom_Free(UnionRoom *room)
{
    if (room == nullptr) {
        return;
    }
    if (room->task != nullptr) {
        // The task holds the room's pointer, so it goes before the memory does.
        SysTask_Remove(room->task);
    }
    // The room's heap is destroyed last, after the cards and the room itself were freed.
    UnionRoom_FreeCards(room);
    if (sRoom == room) {
        sRoom = nullptr;
    }
    Heap_Free(room);
    Heap_Destroy(HEAP_ID_UNION_ROOM);
}

UnionRoom *UnionRoom_GetCurrent()
{
    return Live();
}

FieldSystem *UnionRoom_GetFieldSystem(const UnionRoom *room)
{
    return room != nullptr ? room->fieldSystem : nullptr;
}

const UnionBeacon *UnionRoom_GetBeacon(const UnionRoom *room, u32 slot)
{
    return room != nullptr && slot < UNION_ROOM_BEACONS && room->beacons[slot].present != 0 ? &room->beacons[slot]
                                                                                          : nullptr;
}

void UnionRoom_Step(UnionRoom *room)
{
    // Read ahead of the handler in every state, so handlers and scripts see this step's beacons.
    RefreshBeacons(room);
    const auto index = static_cast<u32>(room->state);
    if (index < std::size(kStates) && kStates[index] != nullptr) {
        kStates[index](room);
    }
}

s32 UnionRoom_SlotOfLocalId(u32 localId)
{
    if (localId >= 1 && localId <= UNION_ROOM_VISITOR_SLOTS) {
        return static_cast<s32>(localId - 1);
    }
    if (localId >= kMemberFirstLocalId && localId <= kLocalIdMax) {
        // Members are numbered in groups of UNION_ROOM_MEMBERS, one group to a beacon slot: id 11
        // opens the group of slot 0, and id 11 + UNION_ROOM_MEMBERS that of slot 1.
        return static_cast<s32>((localId - kMemberFirstLocalId) / UNION_ROOM_MEMBERS);
    }
    return -1;
}

u32 UnionRoom_GetTalkType(UnionRoom *room, u32 localId)
{
    if (room == nullptr) {
        return UNION_ROOM_NO_TALK;
    }
    // Clears what the previous talk left before the beacon is even looked up, so this happens for
    // an id with nobody there too.
    room->activity = 0;
    room->answer = 0;
    room->cancelled = 0;
    const UnionBeacon *beacon = BeaconOfLocalId(room, localId);
    return beacon != nullptr ? UnionBeacon_TalkTypeFor(beacon->activity.code) : UNION_ROOM_NO_TALK;
}

// Only records the request; StepIdle starts the join on a later step. The beacon is read again
// because its code may have changed since the talk type was asked, and a code that no longer fits
// the type is refused with the room unchanged.
u32 UnionRoom_RequestTalk(UnionRoom *room, u32 localId, u32 talkType)
{
    const UnionBeacon *beacon = BeaconOfLocalId(room, localId);
    if (beacon == nullptr) {
        return UNION_ROOM_NO_TALK;
    }
    const u32 code = beacon->activity.code;
    if (code == 0 && talkType == 1) {
        room->request = 1;
    } else if (code == 1 && talkType == 2) {
        // Leads to the direct join into a running board, without a handshake.
        room->request = 2;
    } else if (code == 2 && talkType == 3) {
        room->activity = 5;
        room->request = 1;
    } else if ((code == 3 || code == 13) && talkType == 4) {
        room->activity = 6;
        room->request = 1;
    } else {
        return UNION_ROOM_NO_TALK;
    }
    if (code <= 2) {
        room->spare = 0;
    }
    room->target = static_cast<s32>(localId - 1);
    // Clears the last result, so a script that polls for this join does not read the old one.
    room->connectResult = UNION_CONNECT_NONE;
    return 1;
}

s32 UnionRoom_GetConnectResult(const UnionRoom *room)
{
    return room != nullptr ? room->connectResult : UNION_CONNECT_NONE;
}

u32 UnionRoom_GetAnswer(UnionRoom *room)
{
    // Fewer than two connected means the partner is gone, which reads as declined, so a script
    // does not wait for an answer that cannot come.
    if (room == nullptr || room->cancelled != 0 || Comm_GetConnectedCount() < 2) {
        return UNION_ROOM_DECLINED;
    }
    // Link id 0 is the parent and looks at its children; a child looks at its own join. In both
    // cases 1 means the link stands.
    const u32 status = Comm_GetCurrentNetId() == 0 ? CommState_HasJoinedChildren()
                                                  : static_cast<u32>(CommState_GetJoinResult());
    if (status != 1) {
        return UNION_ROOM_DECLINED;
    }
    return static_cast<u32>(room->answer);
}

u32 UnionRoom_GetRequest(UnionRoom *room)
{
    // The parent's side: the request counts only while a child is joined.
    if (room == nullptr || CommState_HasJoinedChildren() != 1) {
        return UNION_ROOM_DECLINED;
    }
    return static_cast<u32>(room->activity);
}

void UnionRoom_SendRequest(UnionRoom *room, u32 kind, u32 value)
{
    if (room == nullptr) {
        return;
    }
    // Kind 0 sends a request and kind 1 answers one; other kinds do nothing.
    if (kind == 0) {
        if (room->cancelled != 0) {
            return;
        }
        // Kept because UnionRoom_GetTalkMessage picks the texts for an answer by the request last
        // sent.
        room->ownRequest = static_cast<s32>(value);
        const u8 byte = static_cast<u8>(value);
        Comm_SendCommand(UNION_CMD_REQUEST, &byte, 1);
    } else if (kind == 1) {
        // Any value other than 0 declines. Zero accepts by sending the requested activity back, so
        // activity must still hold the request at this point.
        const u8 byte = static_cast<u8>(value != 0 ? UNION_ROOM_DECLINED : static_cast<u32>(room->activity));
        Comm_SendServerCommand(UNION_CMD_ANSWER, &byte, 1);
        // Set to 1 for a declined request and 0 for an accepted one.
        room->answerGiven = value != 0 ? 1 : 0;
    }
}

u32 UnionRoom_CancelRequest(UnionRoom *room, u32 value)
{
    // Once an activity is set the cancel comes too late: nothing is sent and the result is 0.
    // Otherwise value comes back, so a caller needs a value other than 0 to tell the two apart.
    if (room != nullptr && room->activity != 0) {
        return 0;
    }
    Comm_SendCommand(UNION_CMD_CANCEL, nullptr, 0);
    return value;
}

u32 UnionRoom_IsCancelled(const UnionRoom *room)
{
    return room != nullptr && room->cancelled != 0 ? 1 : 0;
}

void UnionRoom_SendChoice(u32 value)
{
    const u8 byte = static_cast<u8>(value);
    Comm_SendCommand(UNION_CMD_CHOICE, &byte, 1);
}

// Returns 1 if the own entry is 2, 2 if the partner's is, and 0 if neither; with both at 2 the own
// one wins.
u32 UnionRoom_GetChoiceResult(const UnionRoom *room)
{
    if (room == nullptr) {
        return 0;
    }
    // The lowest bit of the link id picks one of two entries: id 0 owns entry 0, and its partner
    // is at 0 ^ 1 = 1.
    const u32 own = Comm_GetCurrentNetId() & 1;
    if (room->choiceResults[own] == 2) {
        return 1;
    }
    return room->choiceResults[own ^ 1] == 2 ? 2 : 0;
}

void UnionRoom_ClearRequest(UnionRoom *room)
{
    if (room != nullptr) {
        room->activity = 0;
        room->answer = 0;
        room->cancelled = 0;
    }
}

u32 UnionRoom_GetVisitorGreeting(const UnionRoom *room, u32 n)
{
    // n counts from 0 and local ids from 1.
    const s32 slot = UnionRoom_SlotOfLocalId(n + 1);
    const UnionBeacon *beacon = slot >= 0 ? UnionRoom_GetBeacon(room, static_cast<u32>(slot)) : nullptr;
    if (beacon == nullptr) {
        return UNION_ROOM_GREETING_DEFAULT;
    }
    // A visitor's gender comes from the trainer in the beacon. For a member it is the top bit of
    // the byte in the beacon's member list: 0x83 gives 1 and 0x03 gives 0.
    const u32 gender = n < UNION_ROOM_VISITOR_SLOTS
        ? beacon->trainer.gender
        : (beacon->activity.members[(n - UNION_ROOM_VISITOR_SLOTS) % UNION_ROOM_MEMBERS] >> 7) & 1;
    return UnionBeacon_GreetingFor(beacon->activity.code, gender, Random_Next());
}

u32 UnionRoom_GetTalkMessage(UnionRoom *room, u32 localId, u32 situation, StringTemplate *stringTemplate)
{
    // The greeting is handled first because it works for members as well, while the situations
    // below need a visitor's beacon.
    if (situation == 0) {
        return localId >= 1 ? UnionRoom_GetVisitorGreeting(room, localId - 1) : UNION_ROOM_GREETING_DEFAULT;
    }
    const UnionBeacon *beacon = BeaconOfLocalId(room, localId);
    // The partner's beacon is gone in the middle of a talk, so the link's error check is switched
    // on and no text is chosen.
    if (beacon == nullptr) {
        CommState_SetErrorCheck(1, 0);
        CommState_SetAuxFlag(1);
        return 0;
    }
    const u32 g = beacon->trainer.gender;
    // Chosen by the partner's gender, not the player's. Apart from the 0 pairs, the female entry
    // is 60 above the male one.
    const auto pair = [g](u32 male, u32 female) { return g != 0 ? female : male; };
    const s32 r = room->ownRequest;
    switch (situation) {
    case 1: {
        static constexpr u16 kAsked[][2] = { { 0, 0 }, { 0, 0 }, { 58, 118 }, { 66, 126 }, { 47, 107 }, { 73, 133 },
            { 84, 144 }, { 84, 144 }, { 37, 97 } };
        // Request 1 is answered with the partner's place, so its text comes from the place words
        // and its table row is not used.
        if (r == 1) {
            return UnionRoom_GetCountryMessage(stringTemplate);
        }
        // Request 4 gives 47 for a male partner and 107 for a female one.
        return r >= 2 && r <= 8 ? pair(kAsked[r][0], kAsked[r][1]) : UNION_ROOM_GREETING_DEFAULT;
    }
    case 2:
        return pair(37, 97);
    case 9: {
        static constexpr u16 kDeclined[][2] = { { 0, 0 }, { 42, 102 }, { 57, 117 }, { 65, 125 }, { 46, 106 },
            { 72, 132 }, { 83, 143 }, { 83, 143 }, { 0, 0 } };
        // Request 2 gives 57 or 117. The 0 pairs at both ends only keep the index equal to the
        // request.
        return r >= 0 && r <= 8 ? pair(kDeclined[r][0], kDeclined[r][1]) : UNION_ROOM_GREETING_DEFAULT;
    }
    case 25:
        return 218;
    case 26:
        return pair(92, 152);
    default:
        break;
    }
    // Starts at situation 3. The 0 pair for 9, which has its own case above, keeps the later rows
    // in place: situation 12 is index 9 and gives 87 or 147.
    static constexpr u16 kSituations[][2] = {
        { 43, 103 }, { 48, 108 }, { 59, 119 }, { 67, 127 }, { 85, 145 }, { 74, 134 }, // 3-8
        { 0, 0 }, // 9
        { 49, 109 }, { 75, 135 }, { 87, 147 }, { 51, 111 }, { 77, 137 }, { 89, 149 }, // 10-15
        { 50, 110 }, { 76, 136 }, { 88, 148 }, { 60, 120 }, { 70, 130 }, { 86, 146 }, // 16-21
        { 39, 99 }, { 71, 131 }, { 38, 98 }, // 22-24
    };
    if (situation >= 3 && situation <= 24) {
        return pair(kSituations[situation - 3][0], kSituations[situation - 3][1]);
    }
    return UNION_ROOM_GREETING_DEFAULT;
}

u32 UnionRoom_GetCountryMessage(StringTemplate *stringTemplate)
{
    return LinkPartner_SetPlaceWords(stringTemplate);
}

u32 UnionRoom_GetGreetingMessage(const UnionRoom *room, StringTemplate *stringTemplate)
{
    if (room == nullptr) {
        return UNION_ROOM_GREETING_UNSET;
    }
    // One visitor in view is enough for this text; the own greeting is described only when nobody
    // is there.
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        if (UnionRoom_GetBeacon(room, slot) != nullptr) {
            return UNION_ROOM_GREETING_SEEN;
        }
    }
    if (Sentence_IsSet(&room->greeting) == 0) {
        return UNION_ROOM_GREETING_UNSET;
    }
    if (room->greeting.kind == 4) {
        const u16 word = room->greeting.words[0];
        if (word != PHRASE_WORD_NONE && stringTemplate != nullptr) {
            StringTemplate_SetPhraseWord(stringTemplate, 0, word);
        }
        // A template id out of range falls back to 0, so the result stays within the block of
        // template texts.
        const u32 templateId = room->greeting.templateId < SENTENCE_TEMPLATE_COUNT ? room->greeting.templateId : 0;
        return UNION_ROOM_GREETING_TEMPLATE + templateId;
    }
    if (stringTemplate != nullptr && room->ownTrainer != nullptr) {
        // Without the hook, class 0 is named.
        const u32 trainerClass = sHooks.trainerClassOf != nullptr
            ? sHooks.trainerClassOf(TrainerInfo_GetGender(room->ownTrainer), TrainerInfo_GetAppearance(room->ownTrainer))
            : 0;
        StringTemplate_SetFromBank(stringTemplate, 0, trainerClass, kClassNameBank);
    }
    return UNION_ROOM_GREETING_LOOK;
}

void UnionRoom_SetTalkNames(StringTemplate *stringTemplate, u32 usePartner, u32 localId, const TrainerInfo *own,
    PhraseUnlocks *greetingBits)
{
    const TrainerInfo *other = nullptr;
    // During a link the partner's name comes from the received profile; before that it is read
    // from the beacon of the figure addressed.
    if (usePartner != 0) {
        other = CommInfo_GetPlayerProfile(LinkPartner_GetNetId());
    } else if (const UnionBeacon *beacon = BeaconOfLocalId(Live(), localId)) {
        other = &beacon->trainer;
    }
    // With nobody found, no slot is written and the template keeps its earlier words.
    if (other == nullptr || stringTemplate == nullptr) {
        return;
    }
    StringTemplate_SetPlayerName(stringTemplate, 0, other);
    if (own != nullptr) {
        StringTemplate_SetPlayerName(stringTemplate, 1, own);
    }
    const u32 language = TrainerInfo_GetLanguage(other);
    u32 entry = kLanguageEntryOther;
    // Languages 1 to 5 map to entries 211 to 215 and to greeting bits 0 to 4: language 3 gives 213
    // and bit 2. Language 7 takes entry 216 and bit 5, and any other gets 217 and unlocks nothing.
    if (language >= 1 && language <= 5) {
        entry = kLanguageEntryFirst + language - 1;
        if (greetingBits != nullptr) {
            PhraseUnlocks_SetGreeting(greetingBits, language - 1);
        }
    } else if (language == 7) {
        entry = kLanguageEntryFirst + 5;
        if (greetingBits != nullptr) {
            PhraseUnlocks_SetGreeting(greetingBits, 5);
        }
    }
    StringTemplate_SetFromBank(stringTemplate, 2, entry, kTalkBank);
}

u32 UnionRoom_GetPartnerVersion()
{
    return LinkPartner_GetGameVersion();
}

void UnionRoom_StoreGreeting(UnionRoom *room, const Sentence *sentence)
{
    if (room != nullptr && sentence != nullptr) {
        room->greeting = *sentence;
        room->greetingChanged = 1;
    }
}

// Hands out each stored greeting once. The pointer leads into the room, so a later StoreGreeting
// changes what it shows.
const Sentence *UnionRoom_TakeChangedGreeting(UnionRoom *room)
{
    if (room == nullptr || room->greetingChanged == 0) {
        return nullptr;
    }
    room->greetingChanged = 0;
    return &room->greeting;
}

// For menus to poll while they are open; End raises the flag before its countdown so that they can
// close while the link still runs.
u32 UnionRoom_MenusMustClose(const UnionRoom *room)
{
    return room != nullptr && room->menusMustClose != 0 ? 1 : 0;
}

void UnionRoom_RequestMenusClose(UnionRoom *room)
{
    if (room != nullptr) {
        room->menusMustClose = 1;
    }
}
