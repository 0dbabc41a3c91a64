#pragma once
// What the club matching application asks of the layers around it: the
// link layer's online club link, the online match glue (own and friends'
// status records, partner, roster save request, error classes), the online
// user record, and the room and the friend panels. One table of calls so
// that the application's states can be driven over a scripted link in
// tests; ClubMatchCalls_Default binds each to the layer that provides it.
//
// Sources: club_match_calls.cpp.
#include "zul/types.h"

struct BgConfig;
struct ClubPanels;
struct ClubPanelsSource;
struct ClubPresence;
struct ClubMatchCharacter;
struct ClubMatchRoom;
struct FriendRoster;
struct SaveData;

struct ClubMatchCalls {
    // Link layer.
    s32 (*isOnlineService)();
    void *(*startClubLink)(SaveData *save, u32 tableSize); // the status table
    void *(*getClubStatusTable)();
    void (*closeOnlineLink)();
    u32 (*linkExists)();
    u32 (*getOnlineStep)();
    u32 (*isOnlineWaiting)();
    u32 (*isMatchStarting)();
    u32 (*isError)();
    void (*getErrorInfo)(s32 *code, s32 *type);
    void (*setErrorCheck)(u32 on, u32 autoCheck);
    void (*startSync)(u32 point);
    void (*deleteInfo)();
    void (*restartAfterActivity)();
    void (*restartMatching)();
    void (*setServiceClub)();
    u32 (*isDriverStarted)();
    u32 (*isPlayerConnected)(u32 netId);
    // Online match glue.
    void (*setOwnStatus)(const void *record, u32 size);
    void (*setFriendStatusBuffer)(void *records, u32 size);
    s32 (*getPartnerIndex)();
    u32 (*isRosterSaveRequested)();
    void (*clearRosterSaveRequest)();
    void (*setFriendFilter)(u32 (*accepts)(u32 friendIndex));
    void (*setVoiceChat)(u32 on);
    u32 (*getFriendState)(u32 friendIndex);
    s32 (*classifyError)(s32 code, s32 type);
    // Online user record (the roster's user data).
    u32 (*hasProfile)(FriendRoster *roster);
    u32 (*isProfileOfThisDevice)(FriendRoster *roster);
    // The room and the lower screen (null when they cannot be made).
    ClubMatchRoom *(*createRoom)(BgConfig *bg, u32 usedSlots, u32 appearanceSet, u32 heapId);
    void (*deleteRoom)(ClubMatchRoom *room);
    ClubMatchCharacter *(*addPlayer)(ClubMatchRoom *room, u32 appearanceSet);
    u32 (*updateRoom)(ClubMatchRoom *room); // 1: the player walked out through the door
    void (*drawRoom)(ClubMatchRoom *room);
    ClubPanels *(*createPanels)(const ClubPanelsSource *source, u32 heapId);
    void (*deletePanels)(ClubPanels *panels);
    void (*redrawPanels)(ClubPanels *panels);
    // Friends come into and go out of the room as their records say.
    void (*refreshRoom)(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels, u32 heapId);
    // Recruiting, joining and the activity handshake.
    s32 (*getConnectingFriend)(); // roster index, -1 none
    // Opens the own recruitment (-1) or connects to a friend; 1 started.
    u32 (*startMatch)(s32 friendIndex, u32 code, u8 voice);
    void (*setServiceKind)(u32 code);
    u32 (*isSyncReached)(u32 point);
    void (*clearSharedData)();
    u32 (*sendSharedData)(u32 ownNetId, u16 value); // 1 sent
    s32 (*getSharedData)(u32 netId);                // the 16-bit value, -1 until it came
    u32 (*ownNetId)();
    void (*initInfo)(SaveData *save);
    void (*sendOwnInfo)();
    u32 (*isOnlineLinkUp)();
    void (*setTransferMode)(u32 on);
    void (*updateFriendRoster)(SaveData *save);
    // The friend whose character the player faces (roster index + 1, 0
    // none), whether a friend has a character, and holding it still facing
    // the player or letting it go.
    u32 (*facedFriend)(ClubMatchRoom *room);
    u32 (*hasCharacter)(ClubMatchRoom *room, u32 friendId);
    void (*holdFriend)(ClubMatchRoom *room, u32 friendId);
    void (*releaseFriend)(ClubMatchRoom *room, u32 friendId);
    // Tells the partner the player ends the link (a call hung up, no
    // second battle).
    void (*sendCancel)();
    // The lower screen's step (the selected friend, roster index + 1, 0
    // none), its pending redraw and clearing its selection; the room's
    // cursor above a friend (0 hides it), its terminal flash and lamps.
    u32 (*updatePanels)(ClubPanels *panels, u32 heapId);
    void (*redrawPanelsPending)(ClubPanels *panels);
    void (*deselectPanels)(ClubPanels *panels, u32 heapId);
    void (*showCursor)(ClubMatchRoom *room, u32 friendId);
    void (*flashTerminal)(ClubMatchRoom *room);
    void (*keepFlashing)(ClubMatchRoom *room);
    void (*updateLamps)(ClubMatchRoom *room);
    // The voice chat's speaking indicator during a call (0 silent).
    s32 (*isPartnerSpeaking)();
};

const ClubMatchCalls *ClubMatchCalls_Default();
