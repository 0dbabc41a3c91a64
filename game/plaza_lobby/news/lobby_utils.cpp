// Small utilities of the lobby: times of day, the place list, types,
// errors, the connection test and model colours.
#include "game/link/comm_state.h"
#include "game/online/online_error.h"
#include "game/party/country_table.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/frame/debug_assert.h"
#include "model_file/model_file.h"
#include "rtc/rtc.h"

namespace {

constexpr u32 kSecondsPerMinute = 60;
constexpr u32 kMinutesPerHour = 60;
constexpr u32 kHoursPerDay = 24;

// Material flags by which a material brings its own diffuse, ambient,
// specular and emission colours.
constexpr u32 kOwnColourFlags[4] = { 64, 128, 512, 1024 };

// Asserts as well as refusing, so a bad index shows up in debugging while the caller still gets
// its 0.
bool IndexOk(const LobbyPlaceList *list, u32 n)
{
    if (list == nullptr || n >= LOBBY_PLACE_LIST_SIZE) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// The index is checked before the entry is read. Asking for a free entry counts as a failed check
// too, so callers that walk the list should ask LobbyPlaceList_GetState first.
bool InUse(const LobbyPlaceList *list, u32 n)
{
    if (!IndexOk(list, n)) {
        return false;
    }
    if ((list->entries[n].state >> 4) == 0) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

// Each field is cut to its byte but not checked against the clock: 13:05:09 packs to 0x09050D, and
// byte 3 is 0.
LobbyTimeOfDay LobbyTime_Make(u32 hour, u32 minute, u32 second)
{
    return (hour & 0xFF) | (minute & 0xFF) << 8 | (second & 0xFF) << 16;
}

u32 LobbyTime_GetHour(LobbyTimeOfDay time)
{
    return time & 0xFF;
}

u32 LobbyTime_GetMinute(LobbyTimeOfDay time)
{
    return time >> 8 & 0xFF;
}

u32 LobbyTime_GetSecond(LobbyTimeOfDay time)
{
    return time >> 16 & 0xFF;
}

void LobbyTime_FromSeconds(LobbyTimeOfDay *out, s64 seconds)
{
    if (out == nullptr) {
        return;
    }
    RtcDate date {};
    RtcTime time {};
    // The conversion yields a date as well; it is dropped, so whole days in the input do not show
    // in the result.
    RTC_SecondsToDateTime(&date, &time, seconds);
    // Only the low three bytes are the time.
    *out = (*out & 0xFF000000u) | LobbyTime_Make(static_cast<u32>(time.hour), static_cast<u32>(time.minute),
                                      static_cast<u32>(time.second));
}

// Carries seconds into minutes and minutes into hours, then drops full days: 23:50:40 plus 0:15:30
// gives 0:06:10. The output is written last, so it may be the same variable as either input.
void LobbyTime_Add(const LobbyTimeOfDay *a, const LobbyTimeOfDay *b, LobbyTimeOfDay *out)
{
    if (a == nullptr || b == nullptr || out == nullptr) {
        return;
    }
    const u32 seconds = LobbyTime_GetSecond(*a) + LobbyTime_GetSecond(*b);
    const u32 minutes = LobbyTime_GetMinute(*a) + LobbyTime_GetMinute(*b) + seconds / kSecondsPerMinute;
    const u32 hours = LobbyTime_GetHour(*a) + LobbyTime_GetHour(*b) + minutes / kMinutesPerHour;
    *out = LobbyTime_Make(hours % kHoursPerDay, minutes % kMinutesPerHour, seconds % kSecondsPerMinute);
}

// Gives a minus b, wrapped round midnight: 0:10:00 minus 23:50:30 gives 30 seconds after one
// borrow, 19 minutes after another, and hours of -24 that wrap to 0, so 0:19:30.
void LobbyTime_Diff(const LobbyTimeOfDay *a, const LobbyTimeOfDay *b, LobbyTimeOfDay *out)
{
    if (a == nullptr || b == nullptr || out == nullptr) {
        return;
    }
    s32 seconds = static_cast<s32>(LobbyTime_GetSecond(*a)) - static_cast<s32>(LobbyTime_GetSecond(*b));
    s32 minutes = static_cast<s32>(LobbyTime_GetMinute(*a)) - static_cast<s32>(LobbyTime_GetMinute(*b));
    s32 hours = static_cast<s32>(LobbyTime_GetHour(*a)) - static_cast<s32>(LobbyTime_GetHour(*b));
    // Borrow as many units of the next field as the difference needs.
    if (seconds < 0) {
        // Rounds the shortfall up to whole minutes. Fields are bytes and may exceed 59, so one
        // borrow is not always enough: -61 borrows 2 and becomes 59.
        const s32 borrow = (-seconds + 59) / 60;
        seconds += 60 * borrow;
        minutes -= borrow;
    }
    if (minutes < 0) {
        const s32 borrow = (-minutes + 59) / 60;
        minutes += 60 * borrow;
        hours -= borrow;
    }
    // The remainder keeps the sign of its left side in C++, so -1 stays -1 here and the next step
    // turns it into 23.
    hours %= 24;
    if (hours < 0) {
        hours += 24;
    }
    *out = LobbyTime_Make(static_cast<u32>(hours), static_cast<u32>(minutes % 60), static_cast<u32>(seconds % 60));
}

u32 GlobeRegions_GetCount(u32 country)
{
    const u32 row = CountryTable_FindCountry(country);
    return row != 0 ? CountryTable_GetRegionCount(row) : 0;
}

// Takes the first entry that is free or already holds this place. Region 0 is accepted for every
// country, also for one with named regions, and when all 50 entries hold other places the new one
// is dropped.
void LobbyPlaceList_Add(LobbyPlaceList *list, u32 country, u32 region, u32 tag)
{
    if (list == nullptr || country == 0 || country > 0xFFFF || region > GlobeRegions_GetCount(country)) {
        return;
    }
    for (LobbyPlaceEntry &entry : list->entries) {
        const bool used = (entry.state >> 4) != 0;
        if (used && (entry.country != country || entry.region != region)) {
            continue;
        }
        // A place already listed keeps its tag when the new one is 1.
        if (used && tag == 1) {
            return;
        }
        entry.country = static_cast<u16>(country);
        entry.region = static_cast<u8>(region);
        // The 1 in the high nibble marks the entry as used, and the tag is cut to four bits: tag 3
        // is stored as 0x13.
        entry.state = static_cast<u8>(0x10 | (tag & 15));
        return;
    }
}

u32 LobbyPlaceList_GetCountry(const LobbyPlaceList *list, u32 n)
{
    return InUse(list, n) ? list->entries[n].country : 0;
}

u32 LobbyPlaceList_GetRegion(const LobbyPlaceList *list, u32 n)
{
    return InUse(list, n) ? list->entries[n].region : 0;
}

u32 LobbyPlaceList_GetTag(const LobbyPlaceList *list, u32 n)
{
    return InUse(list, n) ? list->entries[n].state & 15u : 0;
}

// Unlike the other getters this one accepts a free entry, for which it returns 0 without an
// assert.
u32 LobbyPlaceList_GetState(const LobbyPlaceList *list, u32 n)
{
    return IndexOk(list, n) ? static_cast<u32>(list->entries[n].state >> 4) : 0;
}

// A country with named regions needs one of them: with 5 regions, 1 to 5 pass while 0 and 6 fail.
// A country without any, or one the table does not find, passes with region 0 alone.
u32 LobbyPlace_IsValid(u32 country, u32 region)
{
    const u32 regions = GlobeRegions_GetCount(country);
    return (regions == 0 && region == 0) || (region != 0 && region <= regions) ? 1 : 0;
}

// Number 0 maps to 9, 1 to 9 map to one less, and 10 to 17 stay as they are. The bound is sizeof,
// which equals the entry count because the entries are single bytes.
u32 LobbyType_ToGameType(u32 n)
{
    static constexpr u8 kTypes[18] = { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17 };
    if (n >= sizeof kTypes) {
        Debug_AssertFailed();
        return kTypes[0];
    }
    return kTypes[n];
}

// The order of the tests matters: an index of 11 gives entry 14 even when the code is 26. Since 11
// is caught there, entry 11 is reached through a negative index.
s32 LobbyError_GetMessageEntry(s32 code, s32 type)
{
    const s32 c = OnlineError_GetMessageIndex(code, type);
    if (c == 11 || code == 25) {
        return 14;
    }
    if (code == 26) {
        return 13;
    }
    return c < 0 ? 11 : c;
}

// Codes 25 and 26 replace the looked-up index by 11 and 12, so 25 is not fatal and 26 is. Index 1
// and 4 to 11 are not fatal; the rest are, negative ones included.
u32 LobbyError_IsFatal(s32 code, s32 type)
{
    s32 c = OnlineError_GetMessageIndex(code, type);
    if (code == 25) {
        c = 11;
    } else if (code == 26) {
        c = 12;
    }
    return c == 1 || (c >= 4 && c <= 11) ? 0 : 1;
}

u32 Lobby_IsConnectionLost()
{
    return CommState_IsError() != 0 || CommState_IsLobbyFailed() != 0 ? 1 : 0;
}

void Model_ClearMaterialColorFlags(void *modelFile)
{
    if (modelFile == nullptr || ModelFile_GetModelSet(modelFile) == nullptr) {
        return;
    }
    Model *model = ModelFile_GetModelByIndex(modelFile, 0);
    if (model == nullptr) {
        return;
    }
    // The flags go one per call, each with the value 0.
    for (u32 flag : kOwnColourFlags) {
        Model_SetMaterialFlags(model, 0, flag);
    }
}
