#pragma once
// The lobby's news store: the table of the 20 player slots (present, own,
// senior, last joined) and a queue of at most eight news items the news
// board shows one after the other, each a sentence of message bank 653.
// Items are ordered by their priority number (lower first; equal numbers
// put the newer item in front) and expire after their lifetime; the first
// ageing sets every number to 0, so an item can be displaced only in the
// frame it was posted.
//
// Beside it, small lobby utilities: time-of-day arithmetic, the 50-entry
// place list of the world clock, the place check, the lobby's creature type
// numbers, the mapping of lobby errors to bank 695 entries, the
// connection-lost test and a model's material colour flags.
//
// Slots outside 0-19 and list indexes outside 0-49 are failed checks that
// read "absent"/0 and write nothing; posts whose input fails their check
// are dropped.
//
// Sources: lobby_news.cpp, lobby_news_format.cpp, lobby_utils.cpp.
#include "zul/types.h"

struct String;
struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 LOBBY_NEWS_SLOTS = 20;
inline constexpr u32 LOBBY_NEWS_POOL = 8;
inline constexpr u32 LOBBY_NEWS_NAMES = 4;
inline constexpr u32 LOBBY_NEWS_NAME_CAPACITY = 8;
inline constexpr u32 LOBBY_NEWS_BANK = 653;
inline constexpr u32 LOBBY_NEWS_NO_PLAYER = 20;
inline constexpr u16 LOBBY_NEWS_NO_GENDER = 2;
inline constexpr u16 LOBBY_NEWS_FLAG_OWN = 1;
inline constexpr u16 LOBBY_NEWS_FLAG_SENIOR = 2;
inline constexpr u32 LOBBY_PLACE_LIST_SIZE = 50;
inline constexpr u32 LOBBY_ERROR_BANK = 695;

// Hour, minute, second in bytes 0, 1, 2.
using LobbyTimeOfDay = u32;

enum LobbyNewsType : u32 {
    LOBBY_NEWS_PAIR = 0,
    LOBBY_NEWS_PAIR_ITEM = 1,
    LOBBY_NEWS_MINIGAME = 2,
    LOBBY_NEWS_BOARD = 3,
    LOBBY_NEWS_WORLD_CLOCK = 4,
    LOBBY_NEWS_NEWS_BOARD = 5,
    LOBBY_NEWS_EVENT = 6,
    LOBBY_NEWS_VIP = 7,
    LOBBY_NEWS_MINIGAME_RESULT = 8,
};

enum LobbyNewsChange : u16 {
    LOBBY_NEWS_CHANGE_NONE = 0,
    LOBBY_NEWS_CHANGE_JOINED = 1,
    LOBBY_NEWS_CHANGE_LEFT = 2,
};

struct LobbyNewsPlayer {
    u16 gender; // 0, 1; 2 no player
    u16 flags;
};

struct LobbyNewsItem {
    u32 type;
    u32 valueA;
    u32 valueB;
    u32 valueC;
    String *names[LOBBY_NEWS_NAMES];
    u16 slots[LOBBY_NEWS_NAMES];
    u16 priority;
    u16 framesLeft;
    LobbyNewsItem *next;
    LobbyNewsItem *previous;
};

struct LobbyNewsLinks {
    LobbyNewsItem *next;
    LobbyNewsItem *previous;
};

struct LobbyNews {
    LobbyTimeOfDay lockTime;
    u32 lockTimeValid;
    LobbyNewsPlayer players[LOBBY_NEWS_SLOTS];
    u16 changeMark;
    u16 lastJoined;
    LobbyNewsItem pool[LOBBY_NEWS_POOL];
    LobbyNewsItem head; // the ring's anchor; only its links are used
    u32 heapId;
};

// The players a post names: up to four records (null entries name nobody).
struct LobbyNewsNames {
    const TrainerInfo *info[LOBBY_NEWS_NAMES];
};

LobbyNews *LobbyNews_New(u32 heapId);
void LobbyNews_Free(LobbyNews *news);
void LobbyNews_Update(LobbyNews *news);
void LobbyNews_SetLockTime(LobbyNews *news, const LobbyTimeOfDay *time);
u32 LobbyNews_GetLockTime(const LobbyNews *news, LobbyTimeOfDay *out);

void LobbyNews_SetPlayerIn(LobbyNews *news, u32 slot, u32 gender, u32 flags);
// The senior bit the slot had.
u32 LobbyNews_SetPlayerOut(LobbyNews *news, u32 slot);
void LobbyNews_SetSeniorPlayer(LobbyNews *news, u32 slot);
u32 LobbyNews_IsPlayerPresent(const LobbyNews *news, u32 slot);
u32 LobbyNews_GetPlayerGender(const LobbyNews *news, u32 slot);
u32 LobbyNews_IsOwnPlayer(const LobbyNews *news, u32 slot);
u32 LobbyNews_IsSeniorPlayer(const LobbyNews *news, u32 slot);
u32 LobbyNews_IsLastJoined(const LobbyNews *news, u32 slot);
u32 LobbyNews_GetChangeKind(const LobbyNews *news);

// Posting: 1 when queued, 0 when dropped.
u32 LobbyNews_PostPair(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots);
u32 LobbyNews_PostPairValue(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 item);
u32 LobbyNews_PostMinigame(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 activity,
    u32 count, u32 startFlag);
u32 LobbyNews_PostBoardActivity(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 activity,
    u32 count);
u32 LobbyNews_PostActivity5(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 count);
u32 LobbyNews_PostActivity6(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 count);
u32 LobbyNews_PostEvent(LobbyNews *news, const LobbyTimeOfDay *time, u32 eventKind);
u32 LobbyNews_PostVipEntered(LobbyNews *news, u32 slot, const u8 *vipFlags);
u32 LobbyNews_PostMinigameResult(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 minigame,
    u32 count);
u32 LobbyNews_IsMinigameCountValid(u32 minigame, u32 count);

u32 LobbyNews_HasItems(const LobbyNews *news);
// On an empty queue: type 9, 0, player 20, nothing removed (failed checks).
u32 LobbyNews_GetFirstType(const LobbyNews *news);
u32 LobbyNews_FormatFirst(const LobbyNews *news, const u8 *vipFlags, String *destination, u32 heapId);
u32 LobbyNews_GetFirstPlayer(const LobbyNews *news, u32 n);
void LobbyNews_RemoveFirst(LobbyNews *news);
// The first item's bank 653 entry with its slots set (0: nothing to show).
u32 LobbyNews_GetFirstEntry(const LobbyNews *news, const u8 *vipFlags, StringTemplate *t);
// Null on an empty queue.
const LobbyNewsItem *LobbyNews_GetFirstItem(const LobbyNews *news);

// Utilities.
void LobbyTime_FromSeconds(LobbyTimeOfDay *out, s64 seconds);
void LobbyTime_Add(const LobbyTimeOfDay *a, const LobbyTimeOfDay *b, LobbyTimeOfDay *out);
void LobbyTime_Diff(const LobbyTimeOfDay *a, const LobbyTimeOfDay *b, LobbyTimeOfDay *out);
LobbyTimeOfDay LobbyTime_Make(u32 hour, u32 minute, u32 second);
u32 LobbyTime_GetHour(LobbyTimeOfDay time);
u32 LobbyTime_GetMinute(LobbyTimeOfDay time);
u32 LobbyTime_GetSecond(LobbyTimeOfDay time);

struct LobbyPlaceEntry {
    u16 country;
    u8 region;
    u8 state; // high nibble 1 in use, low nibble the tag
};

struct LobbyPlaceList {
    LobbyPlaceEntry entries[LOBBY_PLACE_LIST_SIZE];
};

void LobbyPlaceList_Add(LobbyPlaceList *list, u32 country, u32 region, u32 tag);
u32 LobbyPlaceList_GetCountry(const LobbyPlaceList *list, u32 n);
u32 LobbyPlaceList_GetRegion(const LobbyPlaceList *list, u32 n);
u32 LobbyPlaceList_GetTag(const LobbyPlaceList *list, u32 n);
u32 LobbyPlaceList_GetState(const LobbyPlaceList *list, u32 n);
// Named regions of a country (0 for a country without them).
u32 GlobeRegions_GetCount(u32 country);
u32 LobbyPlace_IsValid(u32 country, u32 region);
u32 LobbyType_ToGameType(u32 n);
s32 LobbyError_GetMessageEntry(s32 code, s32 type);
u32 LobbyError_IsFatal(s32 code, s32 type);
u32 Lobby_IsConnectionLost();
// Materials of model 0 take the scene's colours, not their own.
void Model_ClearMaterialColorFlags(void *modelFile);
