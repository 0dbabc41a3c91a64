#pragma once
// The plaza minigames' recruits, kept by the lobby client: one record per
// minigame 0-2 that every visitor of the main channel sees, started,
// joined, closed and ended by the own player, published by others, timed
// down from 1,800 frames (60 s) by the frame and by the server clock, and
// the peer match that links the joined players (the online match context,
// started with the record's match key).
//
// Peers' records are checked where they arrive: a record naming a minigame
// outside 0-2 is dropped, its match key always ends inside its 20 bytes,
// and a joined count or peer limit above 4 reads as 4 (a peer count above 4
// from the match is stored as 4). Every reader takes any minigame number:
// one above 2 reads as no recruit (start and join assert on it). Without the
// client's work record every operation gives its failure value.
//
// The link layer starts, joins and ends the own recruit (its minigame match
// states); the plaza's entry routine and signs read the records; the room's
// frame passes LobbyClient_GetRecruitState to the 3D booths and counters.
//
// Main thread. Sources: lobby_recruits.cpp.
#include "zul/types.h"

inline constexpr u32 LOBBY_RECRUIT_RECORD_SIZE = 68;
inline constexpr u32 LOBBY_RECRUIT_KEY_AT = 48;
inline constexpr u32 LOBBY_RECRUIT_KEY_SIZE = 20;
inline constexpr u32 LOBBY_RECRUIT_FRAMES = 1'800;
inline constexpr u32 LOBBY_RECRUIT_SECONDS = 30;
inline constexpr u32 LOBBY_RECRUIT_PLACES = 4;

// What the booths, counters and signs show of one minigame's recruit.
enum LobbyRecruitState : u32 {
    LOBBY_RECRUIT_STATE_NONE = 0,
    LOBBY_RECRUIT_STATE_OPEN = 1,
    LOBBY_RECRUIT_STATE_FULL = 2,
    LOBBY_RECRUIT_STATE_CLOSED = 3,
};

// The 68-byte service record, little-endian: 0 minigame, 4 peer limit,
// 8 joined count, 12 closed (u32 each), 16 start time (s64 server seconds),
// 24-47 the library's, 48-67 the match key (19 characters and a 0).
struct LobbyRecruitRecord {
    u32 minigame;
    u32 peerLimit;
    u32 joined;
    u32 closed;
    s64 startTime;
    u8 library[24];
    char matchKey[LOBBY_RECRUIT_KEY_SIZE];
};

void LobbyRecruitRecord_Write(const LobbyRecruitRecord *record, u8 *out);
// 0 (out untouched) when the minigame is outside 0-2.
u32 LobbyRecruitRecord_Read(const u8 *bytes, LobbyRecruitRecord *out);

// 1 started (and the peer match asked for as host); 0 when the minigame has
// a live recruit or the own player already has an active one.
u32 LobbyClient_StartRecruit(u32 minigame, u32 peerLimit);
// 1 joined (the peer match asked for); 0 for a missing or closed recruit or
// while the own player has an active one.
u32 LobbyClient_JoinRecruit(u32 minigame);
// Ends the own recruit (frees the record when the own player owns it).
void LobbyClient_StopRecruit();
// The owner closes the running recruit for everyone.
void LobbyClient_CloseRecruit();
// Forgets the active recruit and removes the match callbacks.
void LobbyClient_ResetMatch();
u32 LobbyClient_IsRecruitClosed();
u32 LobbyClient_IsMatchEnded();
// 1 while the own player runs the active recruit.
u32 LobbyClient_IsMatching();
// The active record's owner; -1 without one.
s32 LobbyClient_GetRecruitOwner();
// 0-2, or 3 without an active recruit.
u32 LobbyClient_GetActiveRecruit();

u32 LobbyClient_HasRecruit(u32 minigame);
u32 LobbyClient_IsRecruitOpen(u32 minigame);
u32 LobbyClient_GetRecruitFree(u32 minigame);
u32 LobbyClient_GetRecruitJoined(u32 minigame);
// Frames; 1,800 when there is no recruit.
u32 LobbyClient_GetRecruitTimeLeft(u32 minigame);
LobbyRecruitState LobbyClient_GetRecruitState(u32 minigame);

// Once a frame while connected: the joined count from the match, the time
// left by frame and by clock.
void LobbyClient_UpdateRecruits();
// The library's two recruit callbacks (slots 8 and 9) and a user leaving.
void LobbyClient_ReceiveRecruit(s32 userId, const u8 *record);
void LobbyClient_ReceiveRecruitEnd(s32 userId, const u8 *record);
void LobbyClient_EndRecruitsOf(s32 userId);

// The services the recruits use: the lobby library's recruit calls and the
// online match context. Tests put their own in (null: the real ones).
struct LobbyRecruitOps {
    s32 (*libraryStart)(u8 *record);
    s32 (*libraryUpdate)(const u8 *record);
    s32 (*libraryStop)();
    u32 (*startMatch)(const char *key, u32 peerLimit, u32 asHost, u32 seconds);
    void (*setMatchCallbacks)(void (*connected)(s32 value, void *param), void (*closed)(u32 peer, void *param));
    // Peers connected in the match, the own player included.
    u32 (*peerCount)();
};
void LobbyClient_SetRecruitOpsForTests(const LobbyRecruitOps *ops);
