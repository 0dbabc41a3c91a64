// The link rooms' and the union room's commands: the reception, sync
// points, the partner's words, the union room's answers and waits, the
// beacon, the link room, the union room's entry and looks, the online
// profile, club and lobby, and the wireless icon. Waits that hang on a
// peer end once the link is gone. A question about a partner without a
// profile gets the no-partner answer.
#include "game/data/link/friend_roster.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/screens/plaza_lobby_launch.h"
#include "game/field_events/warps/map_change.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/link_reception.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/online/host/online_club_host.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

// Commands here start link work or ask about it, and those that must wait install a function that
// is polled until it returns 1. A waiter gets only the context, so its command first parks a
// number in registers[0]: a variable id for the reception and union room waits, a sync point for
// WaitSync. Waits that report an outcome store it through RegisterVar. Room and Visitors look up
// the union room's state afresh on each call. The field system's plazaLeftSeconds ties the
// reception to the lobby rest check, and the club and lobby starts test the online profile before
// they launch anything.
constexpr s64 kLobbyRestSeconds = 120;
constexpr u32 kArrivalFlagTest = 2;
constexpr u32 kFullListsFlag = 53;

// The manager returns an untyped address, so T must match what the field id really holds; nothing
// here checks it.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// Gives null both without a field system and when that system holds no union room, so callers
// cannot tell the two apart.
UnionRoom *Room(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? static_cast<UnionRoom *>(context->fieldSystem->unionRoomState) : nullptr;
}

UnionRoomVisitors *Visitors(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? static_cast<UnionRoomVisitors *>(context->fieldSystem->unionRoomPlayers)
                                           : nullptr;
}

// The local id of the object talked to; 0 (nobody) without one.
u32 TargetLocalId(ScriptContext *context)
{
    // The field holds a pointer to the object, so two things can be missing: the field's address
    // and the object it names.
    MapObject *const *target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    return target != nullptr && *target != nullptr ? (*target)->localId : 0;
}

// Turns the parked id into an address at each poll, so no pointer has to survive from one poll to
// the next. It is right only in waits whose command stored a variable id; after ScriptCmd_LinkSync
// the register holds a sync point instead.
u16 *RegisterVar(ScriptContext *context)
{
    return ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
}

// Zero means the reception is still running. The variable is written once, on the poll that ends
// the wait, so the script never reads an unfinished result from it.
s32 WaitReception(ScriptContext *context)
{
    const u32 result = LinkReception_GetResult();
    if (result == 0) {
        return 0;
    }
    ScriptVar_Store(RegisterVar(context), result);
    return 1;
}

// Both reception commands come through here and differ only in the side they start. All four
// operands are read before any state changes, so a script that has ended neither resets the lobby
// time nor starts a link.
s32 OpenReception(ScriptContext *context, bool parent)
{
    const u16 kind = ScriptContext_ReadValue(context);
    const u16 a = ScriptContext_ReadValue(context);
    const u16 b = ScriptContext_ReadValue(context);
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (context->fieldSystem != nullptr && (kind == 3 || kind == 4)) {
        // This is the time ScriptCmd_CheckLobbyTimeElapsed counts from. With 0 here, a clock
        // reading of 120 or more already counts as a full rest, so these two kinds lift the
        // lobby's waiting time.
        context->fieldSystem->plazaLeftSeconds = 0;
    }
    // Must be set before the wait is installed, since WaitReception finds its variable through
    // this register.
    context->registers[0] = varId;
    if (parent) {
        LinkReception_StartParent(context->fieldSystem, kind, a, b);
    } else {
        LinkReception_StartChild(context->fieldSystem, kind, a, b);
    }
    ScriptContext_WaitFor(context, WaitReception);
    return 1;
}

s32 WaitSync(ScriptContext *context)
{
    // The test groups as (alone or reached) ? 1 : 0. With a count of 0 or 1 there is no peer left
    // to sync with, so the wait ends although the point was not reached; with 2 connected, only
    // the sync ends it.
    return Comm_GetConnectedCount() <= 1 || CommTiming_IsSyncReached(context->registers[0]) != 0 ? 1 : 0;
}

s32 WaitFewerThanTwo(ScriptContext *)
{
    return Comm_GetConnectedCount() < 2 ? 1 : 0;
}

// The talk's outcome: 1 linked to the figure, 2 failed, 3 another player
// linked to us. Without a room nothing will link: failed.
s32 WaitUnionConnect(ScriptContext *context)
{
    const UnionRoom *room = Room(context);
    const s32 result = room != nullptr ? UnionRoom_GetConnectResult(room) : UNION_CONNECT_FAILED;
    if (result == UNION_CONNECT_NONE) {
        return 0;
    }
    ScriptVar_Store(RegisterVar(context), static_cast<u16>(result));
    return 1;
}

// Stores the answer at each poll, so the variable reads 0 while the wait goes on and an old value
// is overwritten at the first poll.
s32 WaitUnionReply(ScriptContext *context)
{
    UnionRoom *room = Room(context);
    const u32 code = UnionRoom_GetAnswer(room);
    u16 *var = RegisterVar(context);
    ScriptVar_Store(var, code);
    if (code == 0) {
        return 0;
    }
    // The answer has been stored by now. Clearing only at this point leaves a request that is
    // still unanswered in place.
    UnionRoom_ClearRequest(room);
    return 1;
}

// Ends on a partner's request or on the player's own cancel. Unlike WaitUnionReply, it writes the
// variable only when the wait ends and does not clear the request.
s32 WaitUnionChoice(ScriptContext *context)
{
    UnionRoom *room = Room(context);
    u32 code = UnionRoom_GetRequest(room);
    if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        // What the cancel returns replaces the code read above, even a nonzero one. Should it
        // return 0, the wait goes on despite the key press.
        code = UnionRoom_CancelRequest(room, UNION_ROOM_CANCELLED);
    }
    if (code == 0) {
        return 0;
    }
    ScriptVar_Store(RegisterVar(context), code);
    return 1;
}

// The link state and the wireless are asked separately, and the wait holds while either of them is
// still up.
s32 WaitLinkGone(ScriptContext *)
{
    return CommState_Exists() == 0 && CommWireless_IsActive() == 0 ? 1 : 0;
}

// One lookup yields both halves, so the two appearance questions share Choice and each stores the
// half it needs.
struct AppearanceChoice {
    u32 appearance;
    u32 trainerClass;
};

// A choice above 3 counts as choice 0.
AppearanceChoice Choice(ScriptContext *context, u32 choice)
{
    // Without trainer info, gender and id both count as 0, so the lookup still yields an answer.
    const TrainerInfo *player = ScriptContext_GetSaveBlock(context, SaveData_GetTrainerInfo);
    const u32 gender = player != nullptr ? TrainerInfo_GetGender(player) : 0;
    const u32 trainerId = player != nullptr ? TrainerInfo_GetId(player) : 0;
    const u32 appearance
        = TrainerAppearance_GetChoice(trainerId, gender, choice < TRAINER_APPEARANCE_CHOICES ? choice : 0);
    // The class is looked up from the appearance just found, not from the choice number, so the
    // two halves always belong together.
    return { appearance, TrainerAppearance_Get(gender, appearance, TRAINER_APPEARANCE_NAME_CLASS) };
}

} // namespace

s32 ScriptCmd_LinkReceptionHost(ScriptContext *context)
{
    return OpenReception(context, true);
}

s32 ScriptCmd_LinkReceptionGuest(ScriptContext *context)
{
    return OpenReception(context, false);
}

s32 ScriptCmd_LinkSync(ScriptContext *context)
{
    const u16 point = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // WaitSync compares against this point at each poll. No variable is involved, so the script
    // learns only that the wait is over, not whether the peer arrived or left.
    context->registers[0] = point;
    CommTiming_StartSync(point);
    ScriptContext_WaitFor(context, WaitSync);
    return 1;
}

s32 ScriptCmd_LinkClearSharedData(ScriptContext *)
{
    CommTiming_ClearSharedData();
    return 0;
}

s32 ScriptCmd_SetPartnerPlaceWords(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, LinkPartner_SetPlaceWords(ScriptContext_GetStringTemplate(context)));
    }
    return 0;
}

s32 ScriptCmd_GetUnionRoomGreeting(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, UnionRoom_GetGreetingMessage(Room(context), ScriptContext_GetStringTemplate(context)));
    }
    return 0;
}

s32 ScriptCmd_SetLinkActivity(ScriptContext *context)
{
    const u16 activity = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Six activities move the link to the activity service and 11 moves it back to idle. Any other
    // number leaves the service alone but can still reach the beacon: activity 8 on net id 0
    // changes no service, yet the beacon is set to 8.
    switch (activity) {
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
        CommState_SetActivityService();
        break;
    case 11:
        CommState_SetIdleService();
        break;
    default:
        break;
    }
    // Only the player with net id 0 sets the beacon, so the others in a link run the same command
    // without touching theirs.
    if (Comm_GetCurrentNetId() == 0) {
        FieldComm_SetBeaconActivity(activity);
    }
    return 0;
}

s32 ScriptCmd_ClearLinkActivity(ScriptContext *)
{
    // The beacon is set whether or not a link exists, while the idle cycle needs a link state to
    // act on. ScriptCmd_EndLinkSession goes further: it ends the link and sets the beacon to 0.
    FieldComm_SetBeaconActivity(4);
    if (CommState_Exists() != 0) {
        CommState_ReturnToIdleCycle();
    }
    return 0;
}

s32 ScriptCmd_EndLinkSession(ScriptContext *)
{
    // The service is changed while the link state still stands, because the next call ends it.
    CommState_SetIdleService();
    CommState_End();
    FieldComm_SetBeaconActivity(0);
    return 0;
}

s32 ScriptCmd_SetVisitorWords(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadU16(context);
    if (!ScriptContext_HasEnded(context)) {
        UnionRoom_SetTalkNames(ScriptContext_GetStringTemplate(context), kind, TargetLocalId(context),
            ScriptContext_GetSaveBlock(context, SaveData_GetTrainerInfo),
            ScriptContext_GetSaveBlock(context, SaveData_GetPhraseUnlocks));
    }
    return 0;
}

s32 ScriptCmd_RegisterLinkCommands(ScriptContext *context)
{
    FieldComm_SetCommandTable(context->fieldSystem);
    return 0;
}

s32 ScriptCmd_ShutDownLink(ScriptContext *context)
{
    UnionRoomVisitors_RemoveAll(Visitors(context));
    if (CommState_GetState() != CommStateId::None) {
        CommState_ReturnToIdleCycle();
    } else {
        CommState_End();
    }
    // A partner may still be connected after either branch, so the script waits until the count is
    // down to 1 or 0.
    ScriptContext_WaitFor(context, WaitFewerThanTwo);
    return 1;
}

s32 ScriptCmd_GetVisitorMessage(ScriptContext *context)
{
    const u16 topic = ScriptContext_ReadU16(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result,
            UnionRoom_GetTalkMessage(
                Room(context), TargetLocalId(context), topic, ScriptContext_GetStringTemplate(context)));
    }
    return 0;
}

s32 ScriptCmd_GetVisitorActivity(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, UnionRoom_GetTalkType(Room(context), TargetLocalId(context)));
    }
    return 0;
}

// Hands the script's kind to UnionRoom_RequestTalk and stores its return value, where
// ScriptCmd_GetVisitorActivity asks only for the figure's talk type.
s32 ScriptCmd_GetVisitorActivityFor(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, UnionRoom_RequestTalk(Room(context), TargetLocalId(context), kind));
    }
    return 0;
}

// Waits for the outcome of connecting, not for the reply to a sent request, which
// ScriptCmd_WaitUnionRoomReply handles. The variable receives one of the codes listed at
// WaitUnionConnect.
s32 ScriptCmd_WaitUnionRoomAnswer(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitUnionConnect);
    return 1;
}

s32 ScriptCmd_RefreshUnionRoomPlayers(ScriptContext *context)
{
    // The object manager is read straight from the field system, so without one nothing is
    // restored.
    if (context->fieldSystem != nullptr) {
        UnionRoomVisitors_Restore(context->fieldSystem->mapObjectManager, Visitors(context));
    }
    return 0;
}

s32 ScriptCmd_SendUnionRoomAnswer(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    const u16 v = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        UnionRoom_SendRequest(Room(context), kind, v);
    }
    return 0;
}

// Polls for the answer to a request and clears that request once the answer is in, so a script
// that needs the code must take it from the variable.
s32 ScriptCmd_WaitUnionRoomReply(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitUnionReply);
    return 1;
}

// The player can end this wait with the B button, which neither of the other two union room waits
// allows.
s32 ScriptCmd_WaitUnionRoomChoice(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitUnionChoice);
    return 1;
}

namespace {

// Without the room's flow (a link of another feature) the link ends at
// once, in order.
void EndLinkNow()
{
    CommState_SetErrorCheck(0, 0);
    CommState_End();
}

} // namespace

s32 ScriptCmd_LeaveLinkRoom(ScriptContext *context)
{
    // A flow returned here takes over the ending; null means there is none, so the link is ended
    // on the spot. The wait below covers both ways, and the script goes on only when the link is
    // really down.
    if (FieldComm_EndLink() == nullptr) {
        EndLinkNow();
    }
    ScriptContext_WaitFor(context, WaitLinkGone);
    return 1;
}

// Differs from ScriptCmd_LeaveLinkRoom only in asking FieldComm_LeaveRoom for the flow; the
// fallback and the wait are the same.
s32 ScriptCmd_LeaveLinkRoomSynced(ScriptContext *context)
{
    if (FieldComm_LeaveRoom() == nullptr) {
        EndLinkNow();
    }
    ScriptContext_WaitFor(context, WaitLinkGone);
    return 1;
}

s32 ScriptCmd_StartLinkRoom(ScriptContext *context)
{
    FieldComm_EnterBattleRoom(context->fieldSystem);
    return 0;
}

s32 ScriptCmd_SetLinkRoomDirection(ScriptContext *context)
{
    const u16 direction = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // With a link room figure the direction goes to that figure. Otherwise the field avatar is
    // turned, and there only directions 0 to 3 are taken; 4 and above do nothing.
    if (CommPlayer_GetMan() != nullptr) {
        CommPlayer_SetOwnDirection(direction);
    } else if (PlayerAvatar *avatar
        = context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem) : nullptr;
        avatar != nullptr && direction < 4) {
        PlayerAvatar_SetDirection(avatar, direction);
    }
    return 0;
}

s32 ScriptCmd_EnterUnionRoom(ScriptContext *context)
{
    if (context->fieldSystem == nullptr || context->fieldSystem->processBlock == nullptr) {
        Script_Log("script %u: no field process for the union room", context->scriptId);
        return 0;
    }
    // The entry runs on the script's flow task, so without one the command returns 0 and the
    // player stays on the current map.
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    // The room's context comes with the map entry.
    FieldTask_EnterLinkRoom(task);
    return 1;
}

s32 ScriptCmd_SetWordsUnionAppearances(ScriptContext *context)
{
    const TrainerInfo *player = ScriptContext_GetSaveBlock(context, SaveData_GetTrainerInfo);
    // Uses the same id and gender as Choice, with the same fallback to 0, so the names match the
    // looks offered for each choice.
    TrainerAppearance_SetChoiceNames(player != nullptr ? TrainerInfo_GetId(player) : 0,
        player != nullptr ? TrainerInfo_GetGender(player) : 0, ScriptContext_GetStringTemplate(context));
    return 0;
}

s32 ScriptCmd_GetUnionAppearanceClass(ScriptContext *context)
{
    const u16 choice = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, Choice(context, choice).trainerClass);
    }
    return 0;
}

s32 ScriptCmd_GetUnionAppearanceId(ScriptContext *context)
{
    const u16 choice = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, Choice(context, choice).appearance);
    }
    return 0;
}

// Stores the operand as an appearance as it stands. A choice number has to go through
// ScriptCmd_GetUnionAppearanceId first, since no mapping happens here.
s32 ScriptCmd_SetPlayerAppearance(ScriptContext *context)
{
    const u16 appearance = ScriptContext_ReadValue(context);
    if (TrainerInfo *player = ScriptContext_GetSaveBlock(context, SaveData_GetTrainerInfo);
        player != nullptr && !ScriptContext_HasEnded(context)) {
        TrainerInfo_SetAppearance(player, appearance);
    }
    return 0;
}

s32 ScriptCmd_GetOwnLinkId(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, Comm_GetCurrentNetId());
    // Returns 1 after storing, unlike the neighbouring questions, which return 0.
    return 1;
}

s32 ScriptCmd_CheckOnlineProfile(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, Comm_IsOnlineProfileValid(ScriptContext_GetSaveData(context)));
    }
    return 0;
}

s32 ScriptCmd_CountFriends(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    const FriendRoster *roster = SaveData_GetFriendRoster(save);
    u32 n = 0;
    for (const FriendKey &key : roster->keys) {
        // A slot whose bytes equal a value-initialised key counts as free. The whole list is
        // walked, so gaps do no harm: used, free, used gives 2.
        const FriendKey empty {};
        n += std::memcmp(&key, &empty, sizeof key) != 0 ? 1 : 0;
    }
    ScriptVar_Store(count, n);
    return 0;
}

// Forwards the whole command, so it reads the same operand and stores the same answer as
// ScriptCmd_SetPartnerPlaceWords.
s32 ScriptCmd_SetWordsPartnerPlace(ScriptContext *context)
{
    return ScriptCmd_SetPartnerPlaceWords(context);
}

s32 ScriptCmd_ShowWirelessIcon(ScriptContext *)
{
    WirelessIcon_Show();
    return 0;
}

s32 ScriptCmd_HideWirelessIcon(ScriptContext *)
{
    WirelessIcon_Destroy();
    return 0;
}

s32 ScriptCmd_GetUnionRoomEntryState(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const u32 state = UnionRoom_GetChoiceResult(Room(context));
    ScriptVar_Store(result, state);
    // State 0 keeps the held block, so a script can ask again while the choice is open; any other
    // state releases it.
    if (state != 0) {
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    return 0;
}

s32 ScriptCmd_IsPartnerOtherVersion(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(LinkPartner_GetNetId());
    // The profile test comes first, so without a partner profile the version is not asked at all.
    // The answer is then 0, the same as for a partner with this version.
    ScriptVar_Store(result, partner != nullptr && UnionRoom_GetPartnerVersion() != TRAINER_GAME_VERSION ? 1 : 0);
    return 0;
}

// The variable gets 0 when the profile is not valid and 1 when the start is attempted. If no app
// can start, it keeps its old value.
s32 ScriptCmd_StartOnlineClub(ScriptContext *context)
{
    const u16 a = ScriptContext_ReadValue(context);
    const u16 b = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    if (Comm_IsOnlineProfileValid(save) == 0) {
        ScriptVar_Store(result, 0);
        return 1;
    }
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    ScriptVar_Store(result, 1);
    // The heap block is not cleared here, so the assignment below has to write the whole record.
    // Note its order: the script's second value goes in ahead of the first.
    auto *args = static_cast<OnlineClubArgs *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(OnlineClubArgs)));
    if (args != nullptr) {
        *args = OnlineClubArgs { context->fieldSystem, save, b, a };
        // The recorder's online lists follow arrival flag 53 as from the
        // field's own recorder.
        args->fullMenu = SystemFlags_ArrivalFlagOp(SaveData_GetVarsFlags(save), kArrivalFlagTest, kFullListsFlag);
    }
    return ScriptApp_StartHeld(context, SCRIPT_APP_ONLINE_CLUB, &OnlineClubHost_ProcessTemplate, args,
               ScriptApp_WaitAndFree)
        ? 1
        : 0;
}

s32 ScriptCmd_StartPlazaLobby(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadVarIn(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The command has no result variable, so a script that must know about a bad profile has to
    // ask ScriptCmd_CheckOnlineProfile beforehand.
    if (Comm_IsOnlineProfileValid(ScriptContext_GetSaveData(context)) == 0) {
        return 1;
    }
    // The task serves only as a test here, since the lobby call below takes the field system.
    if (ScriptApp_GetFlowTask(context) == nullptr) {
        return 0;
    }
    FieldTask_RunPlazaLobby(context->fieldSystem, value);
    return 1;
}

s32 ScriptCmd_CheckLobbyTimeElapsed(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr) {
        return 0;
    }
    // After leaving at 1000, a reading of 1119 gives 119 seconds and the answer 0, while 1120
    // gives 120 and the answer 1. A reading behind the leaving time goes through
    // Clock_SecondsBetween, because plain subtraction would turn negative and never count as rest.
    const s64 left = context->fieldSystem->plazaLeftSeconds;
    const s64 now = Clock_GetSeconds();
    // The same second is no time at all, not a turn of the clock.
    const s64 since = now >= left ? now - left : Clock_SecondsBetween(left, now);
    ScriptVar_Store(result, since >= kLobbyRestSeconds ? 1 : 0);
    return 0;
}

s32 ScriptCmd_CheckABHeld(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        // Reads held keys rather than new presses, so a button kept down gives 1 each time the
        // script asks. Either button is enough.
        ScriptVar_Store(result, (Input_HeldKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? 1 : 0);
    }
    return 0;
}
