#pragma once
// The lobby profile: the fixed 152-byte record by which the lobby service
// describes every visitor of the plaza to the others, and the activity log,
// a checksummed ring of the player's twelve newest activities that the own
// profile carries.
//
// Readers take any player's profile as it came from a peer: every stored
// value outside its range reads as a safe default (status above 14 as 14,
// an item outside 0-26 as 0, a type of 18 or more as 0, an invalid language
// as 2, an invalid place as 0, an appearance index of 16 or more as the
// gender's default look, a log kind above 24 as 24), so no reader indexes a
// table with a peer's byte.
//
// Main thread. Sources: lobby_profile.cpp, lobby_activity_log.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct TrainerInfo;

inline constexpr u32 LOBBY_PROFILE_SIZE = 152;
inline constexpr u32 LOBBY_PROFILE_NAME_LENGTH = 8;
inline constexpr u32 LOBBY_PROFILE_PARTY = 6;
inline constexpr u32 LOBBY_PROFILE_LOG_ENTRIES = 12;
inline constexpr u32 LOBBY_PROFILE_TYPES = 2;
inline constexpr u16 LOBBY_PROFILE_EMPTY_SPECIES = 495;
inline constexpr u16 LOBBY_NAME_END = 0xFFFF;
inline constexpr u8 LOBBY_ITEM_NONE = 255;
inline constexpr u32 LOBBY_ITEM_MAX = 26;
inline constexpr u32 LOBBY_STATUS_MAX = 14;
inline constexpr u32 LOBBY_TYPE_COUNT = 18;
inline constexpr u32 LOBBY_LOG_KIND_MAX = 23;
inline constexpr u8 LOBBY_LOG_KIND_EMPTY = 24;
inline constexpr s32 LOBBY_LOG_NO_USER = -1;
inline constexpr u32 LOBBY_APPEARANCES = 16;
inline constexpr u32 LOBBY_APPEARANCE_ABSENT = 24;
inline constexpr u32 LOBBY_COUNTRY_LIMIT = 234;
inline constexpr u8 LOBBY_PROFILE_MARK = 12;
inline constexpr s32 LOBBY_QUESTIONNAIRE_NONE = -1;
inline constexpr u32 LOBBY_ANSWER_NONE = 3;
// The name given to a profile whose name cannot be shown.
inline constexpr u32 LOBBY_UNKNOWN_NAME_BANK = 673;
inline constexpr u32 LOBBY_UNKNOWN_NAME_ENTRY = 64;

// As the service stores and relays it (little-endian on every host this
// runs on; the layout is pinned below).
struct LobbyProfile {
    s32 userId;    // -1 until the own entry is confirmed
    u32 trainerId;
    u16 name[LOBBY_PROFILE_NAME_LENGTH]; // ended by 0xFFFF when shorter
    u8 entryTime[4]; // hour, minute, second, 0
    u8 homeTime[4];  // local time at the player's place at entry
    u16 species[LOBBY_PROFILE_PARTY]; // 495 for an empty place
    u8 forms[LOBBY_PROFILE_PARTY];
    u8 eggs[LOBBY_PROFILE_PARTY];
    u8 gender;
    u8 language;
    u16 appearance; // index 0-15 in the appearance table, 16 absent
    u16 country;
    u8 region;
    u8 nationalIndex;
    u8 gameCompleted;
    u8 item; // 0-26, 255 none
    u8 mark; // 12
    u8 status;
    u8 zero[4];
    u8 saveStartTime[8]; // the save clock's seconds, as stored
    u8 logKinds[LOBBY_PROFILE_LOG_ENTRIES]; // newest first, 24 empty
    s32 logUsers[LOBBY_PROFILE_LOG_ENTRIES];
    u16 types[LOBBY_PROFILE_TYPES];
    s32 questionnaireNumber;
    u32 questionnaireAnswer;
};
static_assert(sizeof(LobbyProfile) == LOBBY_PROFILE_SIZE);
static_assert(offsetof(LobbyProfile, trainerId) == 4);
static_assert(offsetof(LobbyProfile, name) == 8);
static_assert(offsetof(LobbyProfile, entryTime) == 24);
static_assert(offsetof(LobbyProfile, homeTime) == 28);
static_assert(offsetof(LobbyProfile, species) == 32);
static_assert(offsetof(LobbyProfile, forms) == 44);
static_assert(offsetof(LobbyProfile, eggs) == 50);
static_assert(offsetof(LobbyProfile, gender) == 56);
static_assert(offsetof(LobbyProfile, language) == 57);
static_assert(offsetof(LobbyProfile, appearance) == 58);
static_assert(offsetof(LobbyProfile, country) == 60);
static_assert(offsetof(LobbyProfile, region) == 62);
static_assert(offsetof(LobbyProfile, nationalIndex) == 63);
static_assert(offsetof(LobbyProfile, gameCompleted) == 64);
static_assert(offsetof(LobbyProfile, item) == 65);
static_assert(offsetof(LobbyProfile, mark) == 66);
static_assert(offsetof(LobbyProfile, status) == 67);
static_assert(offsetof(LobbyProfile, saveStartTime) == 72);
static_assert(offsetof(LobbyProfile, logKinds) == 80);
static_assert(offsetof(LobbyProfile, logUsers) == 92);
static_assert(offsetof(LobbyProfile, types) == 140);
static_assert(offsetof(LobbyProfile, questionnaireNumber) == 144);
static_assert(offsetof(LobbyProfile, questionnaireAnswer) == 148);

// Readers, safe on any peer's profile.
s32 LobbyProfile_GetUserId(const LobbyProfile *profile);
u32 LobbyProfile_GetTrainerId(const LobbyProfile *profile);
u32 LobbyProfile_GetStatus(const LobbyProfile *profile);
// The n-th used activity entry (empty entries skipped): 24 and -1 without one.
u32 LobbyProfile_GetLogKind(const LobbyProfile *profile, u32 n);
s32 LobbyProfile_GetLogUser(const LobbyProfile *profile, u32 n);
// 0-15, 24 when the look is not in the table.
u32 LobbyProfile_GetAppearanceIndex(const LobbyProfile *profile);
u32 LobbyProfile_GetAppearance(const LobbyProfile *profile);
u32 LobbyProfile_GetGender(const LobbyProfile *profile);
// Hour, minute, second in bytes 0-2.
u32 LobbyProfile_GetHomeTime(const LobbyProfile *profile);
u32 LobbyProfile_GetLanguage(const LobbyProfile *profile);
u32 LobbyProfile_IsLanguageValid(const LobbyProfile *profile);
u32 LobbyProfile_GetRawLanguage(const LobbyProfile *profile);
u32 LobbyProfile_GetCountry(const LobbyProfile *profile);
u32 LobbyProfile_GetRegion(const LobbyProfile *profile);
u32 LobbyProfile_GetItem(const LobbyProfile *profile);
u32 LobbyProfile_HasItem(const LobbyProfile *profile);
u32 LobbyProfile_GetType(const LobbyProfile *profile, u32 n);
// Questionnaire number and answer.
void LobbyProfile_GetAnswerPair(const LobbyProfile *profile, s32 *number, u32 *answer);
// Name (bank 673 entry 64 when it has no end code or cannot be printed),
// id, gender, look, language and the game-completed mark.
void LobbyProfile_ToTrainerInfo(const LobbyProfile *profile, TrainerInfo *info, u32 heapId);
// 1 when the name holds an end code within its 8 characters.
u32 LobbyProfile_HasTerminatedName(const LobbyProfile *profile);

// The own profile as the saved game gives it (user id -1, no item, status
// 0, an empty log); the name is copied into localName too.
void LobbyProfile_BuildOwn(LobbyProfile *profile, u16 *localName, SaveData *save);
// The CRC-16 of the 152 bytes.
u32 LobbyProfile_ComputeChecksum(const LobbyProfile *profile);

// The activity log: 13 entries of which at most 12 are used. The checksum
// covers everything before it; a mismatch sets broken and the operation
// that found it changes nothing.
inline constexpr u32 LOBBY_LOG_RING = 13;
struct LobbyActivityLog {
    s32 values[LOBBY_LOG_RING];
    u8 kinds[LOBBY_LOG_RING];
    u8 readIndex;
    u8 writeIndex;
    SaveData *save;
    u16 checksum;
    u16 broken;
};

void LobbyActivityLog_Init(LobbyActivityLog *log, SaveData *save);
// 1 when the log holds.
u32 LobbyActivityLog_Check(LobbyActivityLog *log);
// Kind 0-23 (another kind stores nothing); a full log drops its oldest.
void LobbyActivityLog_Add(LobbyActivityLog *log, u32 kind, s32 value);
// Entry i (0-11) counted from the newest: kind 24 and value -1 when empty.
u32 LobbyActivityLog_GetKind(const LobbyActivityLog *log, u32 i);
s32 LobbyActivityLog_GetValue(const LobbyActivityLog *log, u32 i);
// Every value equal to oldValue becomes newValue; 1 when one did.
u32 LobbyActivityLog_ReplaceUser(LobbyActivityLog *log, s32 oldValue, s32 newValue);
// The 12 newest entries into the profile, newest first.
void LobbyActivityLog_CopyToProfile(const LobbyActivityLog *log, LobbyProfile *profile);
