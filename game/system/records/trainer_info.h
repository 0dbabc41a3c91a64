#pragma once
// The player's trainer record (32 bytes, in save block 1): name, id, money,
// gender, language, badges, look, game version and two progress flags.
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct String;

inline constexpr u32 TRAINER_NAME_LENGTH = 7;
inline constexpr u32 TRAINER_MONEY_MAX = 999999;
inline constexpr u8 TRAINER_LANGUAGE_DEFAULT = 2;
inline constexpr u8 TRAINER_GAME_VERSION = 12;

struct TrainerInfo {
    u16 name[TRAINER_NAME_LENGTH + 1];
    u32 id;
    u32 money;
    u8 gender;
    u8 language;
    u8 badges;
    u8 appearance;
    u8 gameVersion;
    u8 flags; // bit 0 game completed, bit 1 national index
    u8 reserved[2];
};
static_assert(sizeof(TrainerInfo) == 32);
static_assert(offsetof(TrainerInfo, id) == 16);
static_assert(offsetof(TrainerInfo, money) == 20);
static_assert(offsetof(TrainerInfo, gender) == 24);
static_assert(offsetof(TrainerInfo, language) == 25);
static_assert(offsetof(TrainerInfo, badges) == 26);
static_assert(offsetof(TrainerInfo, appearance) == 27);
static_assert(offsetof(TrainerInfo, gameVersion) == 28);
static_assert(offsetof(TrainerInfo, flags) == 29);

u32 TrainerInfo_GetSize();
TrainerInfo *TrainerInfo_New(u32 heapId);
void TrainerInfo_Copy(const TrainerInfo *source, TrainerInfo *destination);
void TrainerInfo_Init(TrainerInfo *info);
TrainerInfo *SaveData_GetTrainerInfo(SaveData *save);

u32 TrainerInfo_IsNameEmpty(const TrainerInfo *info);
// At most 7 codes before the terminator; a longer name is a failed check and
// is cut to 7.
void TrainerInfo_SetNameChars(TrainerInfo *info, const u16 *chars);
void TrainerInfo_SetNameFromString(TrainerInfo *info, const String *name);
const u16 *TrainerInfo_GetNameChars(const TrainerInfo *info);
void TrainerInfo_CopyNameToString(const TrainerInfo *info, String *name);
String *TrainerInfo_NewNameString(const TrainerInfo *info, u32 heapId);

void TrainerInfo_SetId(TrainerInfo *info, u32 id);
u32 TrainerInfo_GetId(const TrainerInfo *info);
// The same word; screens show its low 16 bits.
u32 TrainerInfo_GetPublicId(const TrainerInfo *info);
void TrainerInfo_SetGender(TrainerInfo *info, u32 gender);
u32 TrainerInfo_GetGender(const TrainerInfo *info);
void TrainerInfo_SetLanguage(TrainerInfo *info, u32 language);
u32 TrainerInfo_GetLanguage(const TrainerInfo *info);
void TrainerInfo_SetAppearance(TrainerInfo *info, u32 appearance);
u32 TrainerInfo_GetAppearance(const TrainerInfo *info);
void TrainerInfo_SetGameVersion(TrainerInfo *info, u32 version);
u32 TrainerInfo_GetGameVersion(const TrainerInfo *info);

u32 TrainerInfo_HasBadge(const TrainerInfo *info, u32 badge);
void TrainerInfo_SetBadge(TrainerInfo *info, u32 badge);
u32 TrainerInfo_CountBadges(const TrainerInfo *info);

u32 TrainerInfo_GetMoney(const TrainerInfo *info);
void TrainerInfo_SetMoney(TrainerInfo *info, u32 money);
// Both return the new amount, kept within 0-999,999.
u32 TrainerInfo_AddMoney(TrainerInfo *info, u32 amount);
u32 TrainerInfo_SubtractMoney(TrainerInfo *info, u32 amount);

void TrainerInfo_SetGameCompleted(TrainerInfo *info);
u32 TrainerInfo_IsGameCompleted(const TrainerInfo *info);
void TrainerInfo_SetNationalIndexFlag(TrainerInfo *info);
u32 TrainerInfo_HasNationalIndexFlag(const TrainerInfo *info);

// The first 7 name codes and the ids are equal.
u32 TrainerInfo_IsSamePlayer(const TrainerInfo *a, const TrainerInfo *b);

// A value one script command reads (always 0), and the record's size as the
// link layer sends it.
u32 TrainerInfo_GetScriptValue();
u32 TrainerInfo_GetLinkRecordSize();
