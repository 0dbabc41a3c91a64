/*
 * Reads the lobby's fixed visitor record and builds the player's own from the saved game. The
 * readers keep no state: a value out of range is replaced on the way out, while the record stays
 * as received. Gender and look back each other up, and region depends on country, so those readers
 * call one another. LobbyProfile_BuildOwn works in the other direction, and the checksum has to be
 * taken once the record is filled, since it covers all of it.
 */
#include "game/plaza_lobby/system/lobby_profile.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/files/archive.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

// One row of the look table. A profile carries the row's index, not the look number, so the order
// of the rows is part of the record's format.
struct Appearance {
    u8 value;
    u8 gender;
};

// Index 16 and above stands for a look outside the table.
constexpr Appearance kAppearances[LOBBY_APPEARANCES] = {
    { 3, 0 }, { 5, 0 }, { 11, 0 }, { 31, 0 }, { 50, 0 }, { 51, 0 }, { 62, 0 }, { 70, 0 },
    { 6, 1 }, { 7, 1 }, { 13, 1 }, { 14, 1 }, { 35, 1 }, { 37, 1 }, { 42, 1 }, { 63, 1 },
};
// Both defaults are rows of the table, 0 and 8, so a profile with an absent look still gets a
// usable index.
constexpr u32 kDefaultLookMale = 3;
constexpr u32 kDefaultLookFemale = 6;
constexpr u32 kDefaultLanguage = 2;

// Turns a look number into its row; a look without a row gives 16, which LobbyProfile_BuildOwn
// stores as the absent index.
u32 FindAppearance(u32 value)
{
    for (u32 i = 0; i < LOBBY_APPEARANCES; i++) {
        if (kAppearances[i].value == value) {
            return i;
        }
    }
    return LOBBY_APPEARANCES;
}

bool IsLanguageValid(u32 language)
{
    return (language >= 1 && language <= 5) || language == 7;
}

// Index of the n-th entry whose kind is not empty, LOBBY_PROFILE_LOG_ENTRIES when none.
u32 FindLogEntry(const LobbyProfile *profile, u32 n)
{
    // n is a position among the used entries, not an array index. With kinds 24, 5, 24, 9 and n =
    // 1, entry 1 raises seen to 1 and index 3 is returned.
    u32 seen = 0;
    for (u32 i = 0; i < LOBBY_PROFILE_LOG_ENTRIES; i++) {
        // A peer's kind above the empty value reads as empty.
        if (profile->logKinds[i] >= LOBBY_LOG_KIND_EMPTY) {
            continue;
        }
        if (seen == n) {
            return i;
        }
        seen++;
    }
    return LOBBY_PROFILE_LOG_ENTRIES;
}

// Gives info the stock name from the message archive. If that string cannot be had, the name
// becomes a lone end code.
void SetUnknownName(TrainerInfo *info, u32 heapId)
{
    String *name = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, LOBBY_UNKNOWN_NAME_BANK,
        LOBBY_UNKNOWN_NAME_ENTRY, heapId);
    if (name == nullptr) {
        const u16 empty[1] = { LOBBY_NAME_END };
        TrainerInfo_SetNameChars(info, empty);
        return;
    }
    TrainerInfo_SetNameFromString(info, name);
    String_Free(name);
}

// name must already be known to hold an end code, since the copy is given no length. A failed
// allocation counts as not printable, so the caller falls back to the stock name.
bool IsNamePrintable(const u16 *name, u32 heapId)
{
    String *copy = String_New(LOBBY_PROFILE_NAME_LENGTH * 2, heapId);
    String *scratch = String_New(LOBBY_PROFILE_NAME_LENGTH * 4, heapId);
    bool printable = false;
    if (copy != nullptr && scratch != nullptr) {
        String_CopyChars(copy, name);
        printable = Font_CanPrintString(0, copy, scratch) != 0;
    }
    if (scratch != nullptr) {
        String_Free(scratch);
    }
    if (copy != nullptr) {
        String_Free(copy);
    }
    return printable;
}

} // namespace

s32 LobbyProfile_GetUserId(const LobbyProfile *profile)
{
    return profile->userId;
}

u32 LobbyProfile_GetTrainerId(const LobbyProfile *profile)
{
    return profile->trainerId;
}

u32 LobbyProfile_GetStatus(const LobbyProfile *profile)
{
    return profile->status > LOBBY_STATUS_MAX ? LOBBY_STATUS_MAX : profile->status;
}

u32 LobbyProfile_GetLogKind(const LobbyProfile *profile, u32 n)
{
    // The kind and user readers share this search, so the same n gives the two halves of one
    // entry.
    const u32 i = FindLogEntry(profile, n);
    return i < LOBBY_PROFILE_LOG_ENTRIES ? profile->logKinds[i] : LOBBY_LOG_KIND_EMPTY;
}

s32 LobbyProfile_GetLogUser(const LobbyProfile *profile, u32 n)
{
    const u32 i = FindLogEntry(profile, n);
    return i < LOBBY_PROFILE_LOG_ENTRIES ? profile->logUsers[i] : LOBBY_LOG_NO_USER;
}

u32 LobbyProfile_GetAppearance(const LobbyProfile *profile)
{
    if (profile->appearance < LOBBY_APPEARANCES) {
        return kAppearances[profile->appearance].value;
    }
    return LobbyProfile_GetGender(profile) == 1 ? kDefaultLookFemale : kDefaultLookMale;
}

// Starts from the cleaned look, so an absent appearance comes out as a default's row: 16 with
// gender 0 gives look 3 and index 0.
u32 LobbyProfile_GetAppearanceIndex(const LobbyProfile *profile)
{
    const u32 index = FindAppearance(LobbyProfile_GetAppearance(profile));
    return index < LOBBY_APPEARANCES ? index : LOBBY_APPEARANCE_ABSENT;
}

// A stored gender above 1 is replaced by that of the look's row, or by 1 when the look is absent
// too. It reads the stored index because LobbyProfile_GetAppearance calls this function and would
// recurse. Gender 9 with appearance 2 gives 0, with appearance 16 it gives 1.
u32 LobbyProfile_GetGender(const LobbyProfile *profile)
{
    if (profile->gender <= 1) {
        return profile->gender;
    }
    return profile->appearance < LOBBY_APPEARANCES ? kAppearances[profile->appearance].gender : 1;
}

// At 14:30:05 the bytes 14, 30 and 5 give 0x051E0E; the fourth byte of homeTime is left out.
u32 LobbyProfile_GetHomeTime(const LobbyProfile *profile)
{
    return static_cast<u32>(profile->homeTime[0]) | static_cast<u32>(profile->homeTime[1]) << 8
        | static_cast<u32>(profile->homeTime[2]) << 16;
}

u32 LobbyProfile_GetLanguage(const LobbyProfile *profile)
{
    return IsLanguageValid(profile->language) ? profile->language : kDefaultLanguage;
}

// Lets a caller tell a stored 2 from the 2 that LobbyProfile_GetLanguage substitutes.
u32 LobbyProfile_IsLanguageValid(const LobbyProfile *profile)
{
    return IsLanguageValid(profile->language) ? 1 : 0;
}

u32 LobbyProfile_GetRawLanguage(const LobbyProfile *profile)
{
    return profile->language;
}

// Country and region are judged as a pair, so a bad region turns the country into 0 as well. The
// limit is tested first, which keeps larger numbers from reaching LobbyPlace_IsValid.
u32 LobbyProfile_GetCountry(const LobbyProfile *profile)
{
    if (profile->country >= LOBBY_COUNTRY_LIMIT || LobbyPlace_IsValid(profile->country, profile->region) == 0) {
        return 0;
    }
    return profile->country;
}

u32 LobbyProfile_GetRegion(const LobbyProfile *profile)
{
    // The region is only as good as its country.
    return LobbyProfile_GetCountry(profile) != 0 ? profile->region : 0;
}

u32 LobbyProfile_GetItem(const LobbyProfile *profile)
{
    return profile->item <= LOBBY_ITEM_MAX ? profile->item : 0;
}

// LobbyProfile_GetItem returns 0 for item 0 and for no item alike; this test on the stored 255
// tells the two apart.
u32 LobbyProfile_HasItem(const LobbyProfile *profile)
{
    return profile->item != LOBBY_ITEM_NONE ? 1 : 0;
}

u32 LobbyProfile_GetType(const LobbyProfile *profile, u32 n)
{
    if (n >= LOBBY_PROFILE_TYPES || profile->types[n] >= LOBBY_TYPE_COUNT) {
        return 0;
    }
    return profile->types[n];
}

void LobbyProfile_GetAnswerPair(const LobbyProfile *profile, s32 *number, u32 *answer)
{
    *number = profile->questionnaireNumber;
    *answer = profile->questionnaireAnswer;
}

u32 LobbyProfile_HasTerminatedName(const LobbyProfile *profile)
{
    for (u16 code : profile->name) {
        if (code == LOBBY_NAME_END) {
            return 1;
        }
    }
    return 0;
}

void LobbyProfile_ToTrainerInfo(const LobbyProfile *profile, TrainerInfo *info, u32 heapId)
{
    // A name without its end code is never copied: it would run past the record.
    if (LobbyProfile_HasTerminatedName(profile) && IsNamePrintable(profile->name, heapId)) {
        TrainerInfo_SetNameChars(info, profile->name);
    } else {
        SetUnknownName(info, heapId);
    }
    TrainerInfo_SetId(info, profile->trainerId);
    TrainerInfo_SetGender(info, LobbyProfile_GetGender(profile));
    TrainerInfo_SetAppearance(info, LobbyProfile_GetAppearance(profile));
    TrainerInfo_SetLanguage(info, LobbyProfile_GetLanguage(profile));
    if (profile->gameCompleted != 0) {
        TrainerInfo_SetGameCompleted(info);
    }
}

void LobbyProfile_BuildOwn(LobbyProfile *profile, u16 *localName, SaveData *save)
{
    // Gives a fixed value to what is not filled below: entry and home time, types, the zero bytes,
    // and the forms and eggs of empty party places.
    std::memset(profile, 0, sizeof *profile);
    const TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    const u16 *name = TrainerInfo_GetNameChars(trainer);
    // Copies all eight units whatever the name's length, so an end code comes along with it;
    // localName needs room for eight units.
    std::memcpy(profile->name, name, sizeof profile->name);
    std::memcpy(localName, name, sizeof profile->name);
    profile->userId = -1;
    profile->trainerId = TrainerInfo_GetId(trainer);

    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    for (u32 i = 0; i < LOBBY_PROFILE_PARTY; i++) {
        // The cleared record holds species 0 here, which does not mark an empty place; 495 does.
        if (i >= count) {
            profile->species[i] = LOBBY_PROFILE_EMPTY_SPECIES;
            continue;
        }
        const CreatureRecord *creature = Party_GetCreature(party, i);
        profile->species[i] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
        profile->forms[i] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        profile->eggs[i] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr));
    }

    profile->gender = static_cast<u8>(TrainerInfo_GetGender(trainer));
    profile->language = static_cast<u8>(TrainerInfo_GetLanguage(trainer));
    profile->appearance = static_cast<u16>(FindAppearance(TrainerInfo_GetAppearance(trainer)));
    const GlobeData *globe = SaveData_GetGlobeData(save);
    profile->country = GlobeData_GetOwnCountry(globe);
    profile->region = GlobeData_GetOwnRegion(globe);
    profile->nationalIndex = IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0;
    profile->gameCompleted = TrainerInfo_IsGameCompleted(trainer) != 0 ? 1 : 0;
    profile->item = LOBBY_ITEM_NONE;
    profile->mark = LOBBY_PROFILE_MARK;
    profile->status = 0;
    const u64 seconds = SaveData_GetSaveClock(save)->seconds;
    std::memcpy(profile->saveStartTime, &seconds, sizeof seconds);
    std::memset(profile->logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile->logKinds);
    for (s32 &user : profile->logUsers) {
        user = LOBBY_LOG_NO_USER;
    }
    profile->questionnaireNumber = LOBBY_QUESTIONNAIRE_NONE;
    profile->questionnaireAnswer = LOBBY_ANSWER_NONE;
}

u32 LobbyProfile_ComputeChecksum(const LobbyProfile *profile)
{
    return SaveData_ComputeCrc(nullptr, profile, sizeof *profile);
}
