#include "game/online_club/club_match_calls.h"

#include "game/online_club/club_match_app.h"
#include "game/online_club/club_match_room.h"
#include "game/online_club/club_panels.h"
#include "game/online_club/club_presence.h"
#include "game/online_club/club_room_view.h"
#include "game/system/memory/heap.h"
#include "game/plaza_lobby/grid_world/grid_world.h"

#include "game/data/link/friend_roster.h"
#include "game/link/club_room_comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_error_class.h"
#include "game/online/online_match.h"
#include "game/online/online_voice_chat.h"

#include "base/hlx_user_record.h"

#include <cstring>

namespace {

constexpr u32 CLUB_STATUS_FRIENDS_MAX = 32;

// The link layer's error record is {code, handling type, class}.
void GetErrorInfo(s32 *code, s32 *type)
{
    s32 record[3] = {};
    CommState_GetOnlineErrorRecord(record);
    *code = record[0];
    *type = record[1];
}

// The link layer has no restart of its own after an activity yet: the
// matchmaking is opened again.
void RestartAfterActivity()
{
    CommState_RestartMatch();
}

void SetServiceClub()
{
    CommState_SetOnlineMode(COMM_SERVICE_ONLINE_CLUB);
}

void SetOwnStatus(const void *record, u32 size)
{
    OnlineMatch_SetOwnStatus(record, size);
}

s32 GetPartnerIndex()
{
    return static_cast<s32>(OnlineMatch_GetPartnerIndex());
}

u32 FriendState(u32 rosterIndex)
{
    return OnlineMatch_GetFriendState(rosterIndex);
}

// The club's filter takes roster slots; the glue hands friend indexes,
// -1 for none.
u32 (*sFriendFilter)(u32) = nullptr;

u32 FilterFriend(s32 friendIndex)
{
    return sFriendFilter != nullptr && friendIndex >= 0 ? sFriendFilter(static_cast<u32>(friendIndex)) : 0;
}

void SetFriendFilter(u32 (*filter)(u32))
{
    sFriendFilter = filter;
    OnlineMatch_SetFriendFilter(filter != nullptr ? FilterFriend : nullptr);
}

u32 HasProfile(FriendRoster *roster)
{
    return roster != nullptr ? HLX_CheckHasProfile(FriendRoster_GetUserData(roster)) : 0;
}

u32 IsProfileOfThisDevice(FriendRoster *roster)
{
    return roster != nullptr ? HLX_IsOwnConsoleRecord(FriendRoster_GetUserData(roster)) : 0;
}

ClubMatchRoom *CreateRoom(BgConfig *bg, u32 usedSlots, u32 appearanceSet, u32 heapId)
{
    auto *room = static_cast<ClubMatchRoom *>(Heap_AllocFromHead(heapId, sizeof(ClubMatchRoom)));
    if (room == nullptr) {
        return nullptr;
    }
    std::memset(room, 0, sizeof *room);
    ClubMatchRoom_Create(room, heapId, nullptr, bg, appearanceSet, usedSlots);
    return room;
}

void DeleteRoom(ClubMatchRoom *room)
{
    ClubMatchRoom_Delete(room);
    Heap_Free(room);
}

ClubPanels *CreatePanels(const ClubPanelsSource *source, u32 heapId)
{
    auto *panels = static_cast<ClubPanels *>(Heap_AllocFromHead(heapId, sizeof(ClubPanels)));
    if (panels == nullptr) {
        return nullptr;
    }
    std::memset(panels, 0, sizeof *panels);
    ClubPanels_Create(panels, source, nullptr, heapId);
    return panels;
}

void DeletePanels(ClubPanels *panels)
{
    ClubPanels_Delete(panels);
    Heap_Free(panels);
}

// The context reads 0 without a context, which would be roster slot 0:
// without one nobody connects.
s32 ConnectingFriend()
{
    return OnlineMatch_Exists() != 0 ? OnlineMatch_GetConnectingFriend() : -1;
}

// The link part of starting a match: a fresh sync buffer, the voice chat
// as the player set it, the group activities' extra match memory (taken
// from the club's heap 121, given back otherwise), the club's commands
// (the room's set, bare until a gathering room installs its work), then
// the link layer's match.
u32 StartMatch(s32 friendIndex, u32 code, u8 voice)
{
    CommTiming_Init(15);
    OnlineMatch_SetVoiceChat(voice);
    OnlineMatch_SetGroupMemory(ClubStatus_IsGroupActivity(code) ? 1 : 0, CLUB_GROUP_HEAP);
    ClubRoomComm_SetTableBare();
    return CommState_StartMatchWith(static_cast<u32>(friendIndex));
}

// The link kind the next match is for, which decides how many players it
// admits and the match layer's receivers.
void SetServiceKind(u32 code)
{
    const ClubServiceKind kind = ClubMatch_ServiceKindOf(code);
    if (kind.transferMode >= 0) {
        Comm_SetOnlineTransferMode(static_cast<u32>(kind.transferMode));
    }
    CommState_SetOnlineMode(kind.service);
}

// The status goes as the first two bytes (little-endian) of the shared
// block; the block stays put until the link packed it.
u8 sSharedOut[COMM_SHARED_BLOCK_SIZE];

u32 SendSharedData(u32 ownNetId, u16 value)
{
    std::memset(sSharedOut, 0, sizeof sSharedOut);
    sSharedOut[0] = static_cast<u8>(value);
    sSharedOut[1] = static_cast<u8>(value >> 8);
    return CommTiming_SendSharedData(ownNetId, sSharedOut);
}

s32 GetSharedData(u32 netId)
{
    const auto *block = static_cast<const u8 *>(CommTiming_GetSharedData(netId));
    return block != nullptr ? static_cast<s32>(block[0] | block[1] << 8) : -1;
}

void InitInfo(SaveData *save)
{
    CommInfo_Init(save, nullptr);
}

u32 IsOnlineLinkUp()
{
    return CommState_Exists();
}

void UpdateFriendRoster(SaveData *save)
{
    u32 results[CLUB_STATUS_FRIENDS_MAX] = {};
    Comm_UpdateFriendRoster(save, results, 54);
}

u32 FacedFriend(ClubMatchRoom *room)
{
    return room != nullptr ? ClubMatchRoom_GetFacedFriend(room) : 0;
}

u32 HasCharacter(ClubMatchRoom *room, u32 friendId)
{
    return friendId != 0 && room != nullptr && ClubMatchRoom_FindFriend(room, friendId) != nullptr ? 1 : 0;
}

// The friend turns to the player: the direction opposite to the player's.
void HoldFriend(ClubMatchRoom *room, u32 friendId)
{
    if (room == nullptr || friendId == 0 || room->player == nullptr || room->player->object == nullptr) {
        return;
    }
    const u32 facing = GridObject_GetParam(room->player->object, GRID_PARAM_DIRECTION) & 3;
    ClubMatchRoom_HoldFriend(room, ClubMatchRoom_FindFriend(room, friendId), facing ^ 1);
}

void ReleaseFriend(ClubMatchRoom *room, u32 friendId)
{
    if (room != nullptr && friendId != 0) {
        ClubMatchRoom_ReleaseFriend(room, ClubMatchRoom_FindFriend(room, friendId));
    }
}

// The link layer has no cancel message yet: the matchmaking opens again,
// which drops the partner as well.
void SendCancel()
{
    CommState_RestartMatch();
}

void ShowCursor(ClubMatchRoom *room, u32 friendId)
{
    const ClubMatchCharacter *c = friendId != 0 ? ClubMatchRoom_FindFriend(room, friendId) : nullptr;
    if (c != nullptr) {
        ClubMatchRoom_ShowCursor(room, c);
    } else {
        ClubMatchRoom_HideCursor(room);
    }
}

const ClubMatchCalls kDefault = {
    CommState_IsOnlineService,
    CommState_StartOnlineClub,
    CommState_GetWorkBlock,
    CommState_EndOnline,
    CommState_Exists,
    CommState_GetOnlineStep,
    CommState_IsOnlineWaiting,
    CommState_IsOnlineRestarting,
    CommState_IsError,
    GetErrorInfo,
    CommState_SetErrorCheck,
    CommTiming_StartSync,
    CommInfo_Delete,
    RestartAfterActivity,
    CommState_RestartMatch,
    SetServiceClub,
    CommWireless_IsDriverStarted,
    Comm_IsPlayerConnected,
    SetOwnStatus,
    OnlineMatch_SetFriendStatusBuffer,
    GetPartnerIndex,
    OnlineMatch_IsRosterSaveRequested,
    OnlineMatch_ClearRosterSaveRequest,
    SetFriendFilter,
    OnlineMatch_SetVoiceChat,
    FriendState,
    OnlineMatch_ClassifyError,
    HasProfile,
    IsProfileOfThisDevice,
    CreateRoom,
    DeleteRoom,
    ClubMatchRoom_AddPlayer,
    ClubMatchRoom_Update,
    ClubMatchRoom_DrawSprites,
    CreatePanels,
    DeletePanels,
    ClubPanels_Draw,
    ClubPresence_Refresh,
    ConnectingFriend,
    StartMatch,
    SetServiceKind,
    CommTiming_IsSyncReached,
    CommTiming_ClearSharedData,
    SendSharedData,
    GetSharedData,
    Comm_GetCurrentNetId,
    InitInfo,
    CommInfo_SendOwnInfo,
    IsOnlineLinkUp,
    Comm_SetOnlineTransferMode,
    UpdateFriendRoster,
    FacedFriend,
    HasCharacter,
    HoldFriend,
    ReleaseFriend,
    SendCancel,
    ClubPanels_Update,
    ClubPanels_RedrawPending,
    ClubPanels_Deselect,
    ShowCursor,
    ClubMatchRoom_FlashTerminal,
    ClubMatchRoom_KeepFlashing,
    ClubMatchRoom_UpdateLamps,
    OnlineMatch_IsPartnerSpeaking,
};

} // namespace

const ClubMatchCalls *ClubMatchCalls_Default()
{
    return &kDefault;
}
