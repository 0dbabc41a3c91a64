/*
 * Turns the difference between two 16-bit longitudes into whole hours and adds them to a time of
 * day. Longitude picks the table that holds a place's value, and ReadValue fetches single values
 * from the archive, loading and freeing the member for each one.
 */
#include "game/plaza_lobby/plaza/plaza_place.h"

#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kCountryMember = 18;
constexpr u32 kCountryRowValues = 3;
constexpr u32 kRegionRowValues = 2;
// A country row whose first value is this has its longitudes by region.
constexpr s32 kHasRegions = 2;

// The found flag tells a stored 0 from a failed read, which also returns 0.
s32 ReadValue(u32 member, u32 row, u32 rowValues, u32 value, u32 heapId, bool *found)
{
    *found = false;
    if (!Archive_Exists(COUNTRY_TABLE_PLACE_ARCHIVE) || member >= Archive_GetMemberCountById(COUNTRY_TABLE_PLACE_ARCHIVE)) {
        return 0;
    }
    const u32 size = Archive_GetMemberSizeById(COUNTRY_TABLE_PLACE_ARCHIVE, member);
    // Values are two bytes each: row 5 of a three-value table, value 2, starts at byte 34.
    const u32 at = (row * rowValues + value) * 2;
    if (at + 2 > size) {
        return 0;
    }
    auto *data = static_cast<u8 *>(Archive_LoadMemberByIdFromTail(COUNTRY_TABLE_PLACE_ARCHIVE, member, heapId));
    if (data == nullptr) {
        return 0;
    }
    const s16 result = static_cast<s16>(data[at] | data[at + 1] << 8);
    Heap_Free(data);
    *found = true;
    return result;
}

u16 Longitude(u32 country, u32 region, u32 heapId)
{
    bool found = false;
    const s32 kind = ReadValue(kCountryMember, country, kCountryRowValues, 0, heapId, &found);
    if (!found) {
        Debug_AssertFailed();
        return 0;
    }
    if (kind != kHasRegions) {
        return static_cast<u16>(ReadValue(kCountryMember, country, kCountryRowValues, 2, heapId, &found));
    }
    const u32 member = CountryTable_GetPlaceMember(CountryTable_FindCountry(country));
    const s32 longitude = ReadValue(member, region, kRegionRowValues, 1, heapId, &found);
    if (found) {
        return static_cast<u16>(longitude);
    }
    Debug_AssertFailed();
    return static_cast<u16>(ReadValue(member, 0, kRegionRowValues, 1, heapId, &found));
}

} // namespace

LobbyTimeOfDay PlazaPlace_GetLocalTime(u32 country, u32 region, LobbyTimeOfDay time, u32 heapId)
{
    // Returning here keeps a missing archive from raising the failed checks in Longitude.
    if (!Archive_Exists(COUNTRY_TABLE_PLACE_ARCHIVE)) {
        return time;
    }
    const u16 reference = Longitude(PLAZA_PLACE_REFERENCE_COUNTRY, PLAZA_PLACE_REFERENCE_REGION, heapId);
    const u16 place = Longitude(country, region, heapId);
    // The 16-bit cast wraps the difference around the globe: 1000 - 60000 becomes 6536, and 6536 *
    // 24 / 65535 gives 2 whole hours. A difference of 65535 gives 24, which is folded to 0 below.
    u32 hours = static_cast<u16>(reference - place) * 24u / 65'535u;
    if (hours == 24) {
        hours = 0;
    }
    const LobbyTimeOfDay offset = LobbyTime_Make(hours, 0, 0);
    LobbyTimeOfDay result = 0;
    LobbyTime_Add(&offset, &time, &result);
    return result;
}
