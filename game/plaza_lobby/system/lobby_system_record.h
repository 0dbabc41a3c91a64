#pragma once
// The lobby system record's layout, for this module's sources and the
// plaza's timetable and talk code that work on its parts. Code outside the
// lobby uses lobby_system.h.
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "zul/types.h"

struct PassphraseList;

inline constexpr u32 LOBBY_RIDES = 9;
inline constexpr u32 LOBBY_RIDE_SEATS = 27;

// The schedule's effects: flags bit 0 locked, 1 closed, 2-3 show state,
// 4 finale on, 5-6 event-15 state, 7 closing.
struct LobbyEventState {
    u8 flags;
    u8 lightA;
    u8 lightB;
    u8 lightC;
    s16 closingCountdown; // frames; -1 idle
    s16 lightDelay;
    s16 showDelay;
    s16 finaleDelay;
    u8 musicLock;
    u8 volumeMode;
};

inline constexpr u8 LOBBY_EVENT_LOCKED = 0x01;
inline constexpr u8 LOBBY_EVENT_CLOSED = 0x02;
inline constexpr u8 LOBBY_EVENT_CLOSING = 0x80;
inline constexpr u8 LOBBY_LIGHT_A_START = 1;
inline constexpr u8 LOBBY_LIGHT_B_START = 7;
inline constexpr u8 LOBBY_LIGHT_C_START = 11;

struct LobbyRides {
    s32 enabled;
    s32 runTime;
    s32 rideFrames[LOBBY_RIDES];
    s32 rideState[LOBBY_RIDES];
    s32 seatHolder[LOBBY_RIDE_SEATS]; // player slot, -1 free
    s32 seatPassed[LOBBY_RIDE_SEATS];
    s32 seatTriggered[LOBBY_RIDE_SEATS];
};

struct LobbyShow {
    u32 running;
    s64 startTime;
    u32 frames;
    u32 duration;
    u32 phase;
    u32 phaseFrames;
};

// The talk between two visitors (states 0 none, 1 request sent, 2 and 3
// the turns, 4 ended; roles 0 none, 1 requester, 2 responder).
struct LobbyTalk {
    u32 talkedWith;
    u16 partner;
    u8 state;
    u8 flag;
    u16 receivedValue;
    u8 role;
    u8 firstTalk;
    u8 talkCounts[LOBBY_SLOTS];
    s16 sentValue;
    s16 sentState;
    s16 timerRunning;
    u16 timerFrames;
};

inline constexpr u8 LOBBY_TALK_ENDED = 4;

struct LobbyOwnProfile {
    u16 localName[LOBBY_PROFILE_NAME_LENGTH];
    u16 approvedName[LOBBY_PROFILE_NAME_LENGTH];
    LobbyProfile profile;
    u32 checksum;
};

struct LobbySystem {
    SaveData *save;
    LobbyNews *news;
    u32 lightEventSeen;
    LobbyPlaceList placeList;
    LobbyTimeOfDay timeOfDay;
    s64 serverTime;
    s64 lockTime;
    TrainerInfo *conversion[LOBBY_CONVERSION_BUFFERS];
    u32 enteredBits;
    u32 leftBits;
    u32 eventChangeBits;
    u32 profileChangedBits;
    LobbyOwnProfile own;
    LobbyTalk talk;
    u8 itemUsed[LOBBY_SLOTS];
    LobbyEventState events;
    u8 marks; // low nibble answered this visit, high nibble visited
    LobbyRides rides;
    s16 cooldown;
    u8 closedInSubApp;
    u8 guideDone[LOBBY_GUIDE_TOPICS];
    u8 itemWeights[LOBBY_ITEM_KINDS];
    u8 itemCounted[LOBBY_SLOTS];
    u8 vipFlags[LOBBY_SLOTS];
    u8 minigameMembers[LOBBY_MINIGAME_POSITIONS];
    u8 hasPhrase[LOBBY_SLOTS];
    u16 phrases[LOBBY_SLOTS][LOBBY_PHRASE_WORDS];
    PassphraseList *passphrases;
    LobbyShow show;
    void *presence;
    LobbyActivityLog log;
    TrainerInfo *ownTrainer;
    u32 subAppResult;
    u64 boardCache[LOBBY_BOARD_CACHE_WORDS];
    u8 boardCacheStored;
    u32 heapId;
    u32 corrupted;
    u32 sentProfiles; // profiles handed to the client this visit
};

// The client's five callbacks, in the client's order.
void LobbySystem_OnUserEntered(s32 userId, const u8 *profile, void *context, u32 own);
void LobbySystem_OnUserLeft(s32 userId, void *context);
void LobbySystem_OnProfileChanged(s32 userId, const u8 *profile, void *context);
void LobbySystem_OnScheduledEvent(u32 eventKind, void *context);
void LobbySystem_OnProfileApproved(const u8 *profile, u32 size, void *context);

// 1 when the own profile's checksum holds; else corrupted is set.
u32 LobbySystem_CheckOwnProfile(LobbySystem *lobby);
void LobbySystem_UpdateOwnChecksum(LobbySystem *lobby);
// The VIP phrase words of a seed over a list of count words (count > 0).
void LobbySystem_MakeVipPhrase(u32 seed, const PassphraseList *list, u16 *words);
// A slot's item counted once per visit: its kind's weight halves.
void LobbySystem_CountItem(LobbySystem *lobby, u32 slot, u32 item);
