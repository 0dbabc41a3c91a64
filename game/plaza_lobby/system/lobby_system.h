#pragma once
// The lobby system record: the spine of one plaza visit, from the lobby
// application's init step to its exit step, shared by every lobby screen.
// It holds the own lobby profile (under a checksum; see lobby_profile.h),
// mirrors of the twenty player slots of the lobby's main channel, per-frame
// event bits, the VIP phrases, the item draw, the activity log and the
// small flags the screens share. It owns the lobby service client and the
// news store and receives the client's five callbacks.
//
// A player slot is a user's index 0-19 in the client's main-channel list.
// Slots, kinds, items and positions are checked where they enter: a value
// outside its range is a failed check that stores nothing and reads the
// empty value (0, null or -1), and no operation reads or writes outside
// its tables, whatever a peer sends. A failed check of the own profile's
// checksum (or of the activity log's) sets the corrupted flag for good and
// the operation that found it stores nothing; every screen that sees
// LobbySystem_IsDataCorrupted must leave the lobby.
//
// Main thread. Sources: lobby_system.cpp, lobby_system_users.cpp,
// lobby_system_own.cpp, lobby_system_misc.cpp, lobby_system_result_news.cpp.
#include "game/plaza_lobby/news/lobby_news.h"
#include "zul/types.h"

struct LobbyProfile;
struct LobbyUserList;
struct LobbySystem;
struct SaveData;
struct TrainerInfo;

inline constexpr u32 LOBBY_SYSTEM_HEAP_ID = 104;
inline constexpr u32 LOBBY_SYSTEM_HEAP_SIZE = 20'480;
inline constexpr u32 LOBBY_SLOTS = 20;
inline constexpr s32 LOBBY_NO_SLOT = -1;
inline constexpr u32 LOBBY_ITEM_KINDS = 9;
inline constexpr u32 LOBBY_ITEM_WEIGHT_START = 100;
inline constexpr u32 LOBBY_PHRASE_WORDS = 4;
inline constexpr u32 LOBBY_GUIDE_TOPICS = 8;
inline constexpr u32 LOBBY_GUIDE_NONE = 8;
inline constexpr u32 LOBBY_MINIGAME_POSITIONS = 4;
inline constexpr u32 LOBBY_CONVERSION_BUFFERS = 4;
inline constexpr s16 LOBBY_COOLDOWN_FRAMES = 900;
inline constexpr u32 LOBBY_BOARD_CACHE_WORDS = 3;
// The plaza room's heap, where the journal entries are made.
inline constexpr u32 LOBBY_JOURNAL_HEAP_ID = 112;

enum LobbyStatus : u32 {
    LOBBY_STATUS_NONE = 0,
    LOBBY_STATUS_FREE = 1,        // may be talked to
    LOBBY_STATUS_BUSY_FIRST = 2,  // 2-8: in an attraction
    LOBBY_STATUS_BUSY_LAST = 8,
    LOBBY_STATUS_TALKING = 9,
};

// The presence record the friends see is made by a module above this one;
// port/ registers its maker at start-up. Without it no presence is made.
using LobbyPresenceNewFn = void *(*)(const TrainerInfo *info, u32 heapId);
using LobbyPresenceFreeFn = void (*)(void *record);
void LobbySystem_SetPresenceCalls(LobbyPresenceNewFn make, LobbyPresenceFreeFn free);

// Null when the heap cannot hold the record or a client already exists.
LobbySystem *LobbySystem_Create(SaveData *save, u32 heapId);
void LobbySystem_Delete(LobbySystem *lobby);
// Once per frame, after the current screen's step.
void LobbySystem_Update(LobbySystem *lobby);
void LobbySystem_VBlank(LobbySystem *lobby);

// The own slot's local profile, a used slot's stored profile, null for an
// empty slot or one above 19.
const LobbyProfile *LobbySystem_GetProfile(LobbySystem *lobby, u32 slot);
// After a checksum check (a failure sets corrupted and still returns it).
const LobbyProfile *LobbySystem_GetOwnProfile(LobbySystem *lobby);
u32 LobbySystem_IsSlotUsed(u32 slot);
s32 LobbySystem_GetOwnSlot();
s32 LobbySystem_GetOwnUserId();

// Own-profile changes: each checks the checksum, stores, recomputes and
// sends the profile. Out-of-range values store nothing.
void LobbySystem_SetStatus(LobbySystem *lobby, u32 status);
void LobbySystem_LogActivity(LobbySystem *lobby, u32 kind, s32 value);
void LobbySystem_SetItem(LobbySystem *lobby, u32 item);
void LobbySystem_SetTypes(LobbySystem *lobby, u32 typeA, u32 typeB);
void LobbySystem_SetQuestionnaireAnswer(LobbySystem *lobby, s32 number, u32 answer);
// The activity log into the profile, the approved name for the others.
void LobbySystem_SendOwnProfile(LobbySystem *lobby);

// 1 (and the bit cleared) when the slot's bit was set.
u32 LobbySystem_TakePlayerEntered(LobbySystem *lobby, u32 slot);
u32 LobbySystem_TakePlayerLeft(LobbySystem *lobby, u32 slot);
u32 LobbySystem_TakeProfileChanged(LobbySystem *lobby, u32 slot);
u32 LobbySystem_IsDataCorrupted(const LobbySystem *lobby);

SaveData *LobbySystem_GetSaveData(LobbySystem *lobby);
LobbyNews *LobbySystem_GetNews(LobbySystem *lobby);
LobbyTimeOfDay *LobbySystem_GetTimeOfDay(LobbySystem *lobby);
s64 LobbySystem_GetServerTime(const LobbySystem *lobby);
// Own place and every present player's with tag 0, then the room's shared
// world places with tag 1.
LobbyPlaceList *LobbySystem_BuildPlaceList(LobbySystem *lobby);
u32 LobbySystem_GetAnsweredMark(const LobbySystem *lobby);
u32 LobbySystem_GetVisitedMark(const LobbySystem *lobby);
void LobbySystem_SetVisitedMark(LobbySystem *lobby);
u32 LobbySystem_GetSubAppResult(const LobbySystem *lobby);
void LobbySystem_SetSubAppResult(LobbySystem *lobby, u32 result);
void LobbySystem_ClearMinigameMembers(LobbySystem *lobby);
// A user absent from the main channel or a position above 3 stores nothing.
void LobbySystem_SetMinigameMember(LobbySystem *lobby, s32 userId, u32 position);
void LobbySystem_SetOwnMinigameMember(LobbySystem *lobby, u32 position);
void LobbySystem_GetMinigameMembers(const LobbySystem *lobby, u8 *out);
void LobbySystem_SetClosedInSubApp(LobbySystem *lobby);
u32 LobbySystem_WasClosedInSubApp(const LobbySystem *lobby);
void LobbySystem_StartCooldown(LobbySystem *lobby);
u32 LobbySystem_IsCooldownRunning(const LobbySystem *lobby);
u32 LobbySystem_IsVip(const LobbySystem *lobby, u32 slot);
void LobbySystem_GetVipFlags(const LobbySystem *lobby, u8 *out);
u32 LobbySystem_HasVipPhrase(const LobbySystem *lobby, u32 slot);
// The slot's four phrase-word ids, null when it has none.
const u16 *LobbySystem_GetVipPhrase(const LobbySystem *lobby, u32 slot);
const TrainerInfo *LobbySystem_GetOwnTrainerInfo(const LobbySystem *lobby);
void LobbySystem_SetGuideDone(LobbySystem *lobby, u32 topic);
// The first guide topic not done that is still current; 8 when none is.
u32 LobbySystem_GetNextGuide(const LobbySystem *lobby);
// An item 0-26 by the weights of the items seen this visit (+2 for a VIP).
u32 LobbySystem_DrawItem(LobbySystem *lobby);
void LobbySystem_GetSubRoomUsers(LobbySystem *lobby, LobbyUserList *out);
s32 LobbySystem_GetSubRoomSlot(LobbySystem *lobby, u32 index);
void LobbySystem_SetBoardCache(LobbySystem *lobby, const u64 *words);
u32 LobbySystem_GetBoardCache(const LobbySystem *lobby, u64 *out);
void LobbySystem_PublishPresence(LobbySystem *lobby);
void LobbySystem_FreePresence(LobbySystem *lobby);
u32 LobbySystem_TakeServiceNotice(LobbySystem *lobby);
void LobbySystem_JournalTalkA(LobbySystem *lobby, u32 slot);
void LobbySystem_JournalTalkB(LobbySystem *lobby, u32 slot);
void LobbySystem_JournalMinigame(LobbySystem *lobby, u32 kind);
// A minigame's winners (slots of the room, count of them valid) as news to
// everyone; a minigame above 2 sends nothing. The 20-byte message is
// built by the second call (user ids little-endian, then count, sub-kind
// 8, 0, the minigame); 0 when nothing is sent.
inline constexpr u32 LOBBY_NEWS_MESSAGE_SIZE = 20;
void LobbySystem_SendMinigameResultNews(LobbySystem *lobby, u32 minigame, u32 count, u8 slot0, u8 slot1, u8 slot2,
    u8 slot3);
u32 LobbySystem_BuildMinigameResultNews(u32 minigame, u32 count, const s32 *userIds, u8 *out);
void LobbySystem_JournalVisit(LobbySystem *lobby);
void LobbySystem_CountRecord46(LobbySystem *lobby);
void LobbySystem_CountRecord118(LobbySystem *lobby);

// The schedule's state as the screens read it; the timetable's other
// readers, the music and the rides are in timetable/lobby_timetable.h.
u32 LobbySystem_IsLocked(const LobbySystem *lobby);
u32 LobbySystem_IsClosing(const LobbySystem *lobby);
u32 LobbySystem_IsClosed(const LobbySystem *lobby);
u32 LobbySystem_GetEvent15State(const LobbySystem *lobby);
u32 LobbySystem_IsLightsSettled(const LobbySystem *lobby);
u32 LobbySystem_IsEventBitSet(const LobbySystem *lobby, u32 bit);
// The schedule's layout and variant when below 5, else 0.
u32 LobbySystem_GetPlazaLayout(const LobbySystem *lobby);
u32 LobbySystem_GetPlazaVariant(const LobbySystem *lobby);
