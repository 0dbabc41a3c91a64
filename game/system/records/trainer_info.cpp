/*
 * Creates, fills and queries the trainer record, either as part of the player block or as a
 * separate heap copy. TrainerInfo_Init gives a record its defaults, and the setters then change
 * one field at a time. Names are held as an array of 16-bit codes with room for a terminator, and
 * badges and progress flags as single bits. Money changes are limited so that the amount neither
 * wraps nor passes its maximum.
 */
#include "game/system/records/trainer_info.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/player_data.h"
#include "game/system/text/string.h"

#include <bit>
#include <cstring>

namespace {

constexpr u8 kFlagGameCompleted = 1 << 0;
constexpr u8 kFlagNationalIndex = 1 << 1;
constexpr u32 kBadgeCount = 8;

} // namespace

u32 TrainerInfo_GetSize()
{
    return sizeof(TrainerInfo);
}

// Returns null when the allocation fails; otherwise the record is already initialised.
TrainerInfo *TrainerInfo_New(u32 heapId)
{
    TrainerInfo *info = static_cast<TrainerInfo *>(Heap_AllocFromHead(heapId, sizeof(TrainerInfo)));
    if (info != nullptr) {
        TrainerInfo_Init(info);
    }
    return info;
}

// The source comes first here, the reverse of memcpy.
void TrainerInfo_Copy(const TrainerInfo *source, TrainerInfo *destination)
{
    std::memcpy(destination, source, sizeof(TrainerInfo));
}

void TrainerInfo_Init(TrainerInfo *info)
{
    std::memset(info, 0, sizeof *info);
    info->language = TRAINER_LANGUAGE_DEFAULT;
    info->gameVersion = TRAINER_GAME_VERSION;
}

TrainerInfo *SaveData_GetTrainerInfo(SaveData *save)
{
    return &SaveData_GetPlayerData(save)->trainer;
}

// Empty means that every code is zero, as TrainerInfo_Init leaves the array; the test does not
// look for CHAR_END.
u32 TrainerInfo_IsNameEmpty(const TrainerInfo *info)
{
    for (u16 code : info->name) {
        if (code != 0) {
            return 0;
        }
    }
    return 1;
}

void TrainerInfo_SetNameChars(TrainerInfo *info, const u16 *chars)
{
    u32 length = 0;
    // Looks at no more than 8 codes, so an unterminated array isn't read without end. A length of
    // 8 means that no terminator was found in time.
    while (length <= TRAINER_NAME_LENGTH && chars[length] != CHAR_END) {
        length++;
    }
    if (length > TRAINER_NAME_LENGTH) {
        Debug_AssertFailed();
        length = TRAINER_NAME_LENGTH;
    }
    std::memcpy(info->name, chars, length * sizeof(u16));
    // The length is at most 7 here, so the terminator fits in the eighth slot.
    info->name[length] = CHAR_END;
}

void TrainerInfo_SetNameFromString(TrainerInfo *info, const String *name)
{
    // The extra one makes the limit the whole array, including the terminator's slot.
    String_CopyToChars(name, info->name, TRAINER_NAME_LENGTH + 1);
}

const u16 *TrainerInfo_GetNameChars(const TrainerInfo *info)
{
    return info->name;
}

void TrainerInfo_CopyNameToString(const TrainerInfo *info, String *name)
{
    String_CopyCharsN(name, info->name, TRAINER_NAME_LENGTH + 1);
}

// Returns a newly created String, not a view of the record, or null if String_New gives none.
String *TrainerInfo_NewNameString(const TrainerInfo *info, u32 heapId)
{
    String *name = String_New(TRAINER_NAME_LENGTH + 1, heapId);
    if (name != nullptr) {
        TrainerInfo_CopyNameToString(info, name);
    }
    return name;
}

void TrainerInfo_SetId(TrainerInfo *info, u32 id)
{
    info->id = id;
}

u32 TrainerInfo_GetId(const TrainerInfo *info)
{
    return info->id;
}

u32 TrainerInfo_GetPublicId(const TrainerInfo *info)
{
    return info->id;
}

void TrainerInfo_SetGender(TrainerInfo *info, u32 gender)
{
    // Stored in one byte, as are language, appearance and version, so only the low 8 bits of the
    // argument are kept.
    info->gender = static_cast<u8>(gender);
}

u32 TrainerInfo_GetGender(const TrainerInfo *info)
{
    return info->gender;
}

void TrainerInfo_SetLanguage(TrainerInfo *info, u32 language)
{
    info->language = static_cast<u8>(language);
}

u32 TrainerInfo_GetLanguage(const TrainerInfo *info)
{
    return info->language;
}

void TrainerInfo_SetAppearance(TrainerInfo *info, u32 appearance)
{
    info->appearance = static_cast<u8>(appearance);
}

u32 TrainerInfo_GetAppearance(const TrainerInfo *info)
{
    return info->appearance;
}

void TrainerInfo_SetGameVersion(TrainerInfo *info, u32 version)
{
    info->gameVersion = static_cast<u8>(version);
}

u32 TrainerInfo_GetGameVersion(const TrainerInfo *info)
{
    return info->gameVersion;
}

u32 TrainerInfo_HasBadge(const TrainerInfo *info, u32 badge)
{
    // Badges are numbered 0-7, one for each bit of the byte; a higher number has no bit to test.
    if (badge >= kBadgeCount) {
        Debug_AssertFailed();
        return 0;
    }
    return (info->badges >> badge) & 1;
}

void TrainerInfo_SetBadge(TrainerInfo *info, u32 badge)
{
    if (badge >= kBadgeCount) {
        Debug_AssertFailed();
        return;
    }
    // Sets one bit and keeps the rest: badge 3 adds 0x08, and setting it again changes nothing.
    info->badges = static_cast<u8>(info->badges | (1 << badge));
}

u32 TrainerInfo_CountBadges(const TrainerInfo *info)
{
    // Counts the set bits, so 0x0B gives 3 badges.
    return static_cast<u32>(std::popcount(info->badges));
}

u32 TrainerInfo_GetMoney(const TrainerInfo *info)
{
    return info->money;
}

void TrainerInfo_SetMoney(TrainerInfo *info, u32 money)
{
    info->money = money > TRAINER_MONEY_MAX ? TRAINER_MONEY_MAX : money;
}

u32 TrainerInfo_AddMoney(TrainerInfo *info, u32 amount)
{
    // A huge amount goes straight to the maximum, because adding it could wrap. Otherwise the sum
    // of two amounts within the cap is at most 1,999,998, which TrainerInfo_SetMoney cuts to
    // 999,999.
    if (amount > TRAINER_MONEY_MAX) {
        info->money = TRAINER_MONEY_MAX;
    } else {
        TrainerInfo_SetMoney(info, info->money + amount);
    }
    return info->money;
}

u32 TrainerInfo_SubtractMoney(TrainerInfo *info, u32 amount)
{
    // Spending more than is held leaves 0; a plain unsigned subtraction would wrap to a huge
    // amount.
    info->money = amount >= info->money ? 0 : info->money - amount;
    return info->money;
}

void TrainerInfo_SetGameCompleted(TrainerInfo *info)
{
    // OR keeps the other progress flag, which shares this byte.
    info->flags |= kFlagGameCompleted;
}

u32 TrainerInfo_IsGameCompleted(const TrainerInfo *info)
{
    return (info->flags & kFlagGameCompleted) != 0 ? 1 : 0;
}

void TrainerInfo_SetNationalIndexFlag(TrainerInfo *info)
{
    info->flags |= kFlagNationalIndex;
}

u32 TrainerInfo_HasNationalIndexFlag(const TrainerInfo *info)
{
    return (info->flags & kFlagNationalIndex) != 0 ? 1 : 0;
}

u32 TrainerInfo_IsSamePlayer(const TrainerInfo *a, const TrainerInfo *b)
{
    // Compares the raw codes without stopping at a terminator, so all seven positions must match.
    return std::memcmp(a->name, b->name, TRAINER_NAME_LENGTH * sizeof(u16)) == 0 && a->id == b->id ? 1 : 0;
}

u32 TrainerInfo_GetScriptValue()
{
    return 0;
}

u32 TrainerInfo_GetLinkRecordSize()
{
    // Equals TrainerInfo_GetSize, so a change to the struct changes both sizes.
    return sizeof(TrainerInfo);
}
