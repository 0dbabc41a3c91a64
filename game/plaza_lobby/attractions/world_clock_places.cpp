// The world clock's place table, the choice of a place and its hour.
#include "game/plaza_lobby/attractions/world_clock.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"

#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstdlib>

namespace {

constexpr u32 kCountryRecord = 6;
constexpr u32 kRegionRecord = 4;
constexpr u16 kRegionCountry = 2;

u16 Read16(const u8 *p)
{
    // Joins the bytes low first, so the tables can be read at odd addresses too.
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u16 TagFromList(const LobbyPlaceList *list, u32 country, u32 region)
{
    if (list == nullptr) {
        return WORLD_CLOCK_TAG_NONE;
    }
    for (u32 n = 0; n < LOBBY_PLACE_LIST_SIZE; n++) {
        // The first used entry for the place decides the tag; later duplicates are not looked at.
        // Countries without regions are matched as region 0.
        if (LobbyPlaceList_GetState(list, n) == 1 && LobbyPlaceList_GetCountry(list, n) == country
            && LobbyPlaceList_GetRegion(list, n) == region) {
            return LobbyPlaceList_GetTag(list, n) == 1 ? WORLD_CLOCK_TAG_SHARED : WORLD_CLOCK_TAG_PRESENT;
        }
    }
    return WORLD_CLOCK_TAG_NONE;
}

// RotY(latitude) x RotX(-longitude) x a quarter turn about z.
void MakeRotation(FixedMtx33 *out, s16 latitude, s16 longitude)
{
    FixedMtx33 y;
    FixedMtx33 x;
    FixedMtx33 z;
    // Angles are 16-bit circles, so the casts turn a negative angle into the same direction:
    // -16384 becomes 49152.
    const u16 a = static_cast<u16>(latitude);
    const u16 b = static_cast<u16>(-longitude);
    FX_Mtx33RotY(&y, FX_SinAngle(a), FX_CosAngle(a));
    FX_Mtx33RotX(&x, FX_SinAngle(b), FX_CosAngle(b));
    // A sine of one and a cosine of 0 make the quarter turn directly. The order of the products
    // matters, as Draw puts the globe's own rotation after this one.
    FX_Mtx33RotZ(&z, FX_ONE, 0);
    FX_Mtx33Concat(&y, &x, out);
    FX_Mtx33Concat(out, &z, out);
}

void Add(WorldClockPlaceTable *table, const LobbyPlaceList *list, u32 country, u32 region, s16 latitude,
    s16 longitude)
{
    // Once the table is full, further places are dropped without an error. Countries are added
    // before regions, so regions are the first to go.
    if (table->count >= static_cast<s32>(WORLD_CLOCK_MAX_PLACES)) {
        return;
    }
    WorldClockPlace &p = table->places[table->count++];
    p.latitude = latitude;
    p.longitude = longitude;
    MakeRotation(&p.rotation, latitude, longitude);
    p.tag = TagFromList(list, country, region);
    p.country = static_cast<u16>(country);
    p.region = static_cast<u16>(region);
}

// The member whole, or null; size in bytes.
u8 *LoadMember(u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    // Each check keeps the next call within the archive. A result that is not null belongs to the
    // caller, who frees it with Heap_Free.
    if (!Archive_Exists(WORLD_CLOCK_PLACE_ARCHIVE) || member >= Archive_GetMemberCountById(WORLD_CLOCK_PLACE_ARCHIVE)) {
        return nullptr;
    }
    *size = Archive_GetMemberSizeById(WORLD_CLOCK_PLACE_ARCHIVE, member);
    if (*size == 0) {
        return nullptr;
    }
    auto *bytes = static_cast<u8 *>(Archive_LoadMemberById(WORLD_CLOCK_PLACE_ARCHIVE, member, heapId));
    if (bytes == nullptr) {
        *size = 0;
    }
    return bytes;
}

bool InTable(const WorldClockPlaceTable *table, s32 index)
{
    return index >= 0 && index < table->count;
}

// Into 0-65534, as the pick rule measures.
s32 Normalised(s32 angle)
{
    return ((angle % 65535) + 65535) % 65535;
}

s32 Difference(s32 a, s32 b)
{
    // Takes the shorter way round the circle: 100 and -100 become 100 and 65435, 65335 apart,
    // which gives 200.
    s32 d = std::abs(Normalised(a) - Normalised(b));
    return d > 32768 ? 65535 - d : d;
}

u32 IntegerSqrt(u64 value)
{
    // Works bit by bit and rounds down. For 10 the first bit is 4: the rest becomes 6 and root 4;
    // then bit 1 leaves 1 and root 3. For 0 the bit runs out at once and the result is 0.
    u64 root = 0;
    u64 bit = 1ull << 62;
    while (bit > value) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<u32>(root);
}

} // namespace

void WorldClockPlaceTable_Load(WorldClockPlaceTable *table, const LobbyPlaceList *list, u32 heapId)
{
    table->count = 0;
    u32 size = 0;
    if (u8 *countries = LoadMember(WORLD_CLOCK_COUNTRY_MEMBER, heapId, &size)) {
        // Record 0 is skipped, and a partial record at the end is cut off by the division.
        // Countries whose first field is 2 get no place of their own.
        for (u32 n = 1; n < size / kCountryRecord; n++) {
            const u8 *r = countries + n * kCountryRecord;
            if (Read16(r) != kRegionCountry) {
                Add(table, list, n, 0, static_cast<s16>(Read16(r + 2)), static_cast<s16>(Read16(r + 4)));
            }
        }
        Heap_Free(countries);
    }
    for (u32 row = 1; row < CountryTable_GetCount(); row++) {
        u8 *regions = LoadMember(CountryTable_GetPlaceMember(row), heapId, &size);
        if (regions == nullptr) {
            continue;
        }
        const u32 country = CountryTable_GetCountryId(row);
        for (u32 j = 1; j < size / kRegionRecord; j++) {
            const u8 *r = regions + j * kRegionRecord;
            Add(table, list, country, j, static_cast<s16>(Read16(r)), static_cast<s16>(Read16(r + 2)));
        }
        Heap_Free(regions);
    }
}

s32 WorldClockPlaceTable_Find(const WorldClockPlaceTable *table, u32 country, u32 region)
{
    // A missing place gives the count, an index that InTable refuses, so callers must check the
    // result before using it.
    for (s32 i = 0; i < table->count; i++) {
        if (table->places[i].country == country && table->places[i].region == region) {
            return i;
        }
    }
    return table->count;
}

u16 WorldClockPlaceTable_GetTag(const WorldClockPlaceTable *table, s32 index)
{
    if (!InTable(table, index)) {
        Debug_AssertFailed();
        return WORLD_CLOCK_TAG_NONE;
    }
    return table->places[index].tag;
}

void WorldClockPlaceTable_GetAngles(const WorldClockPlaceTable *table, s32 index, s16 *latitude, s16 *longitude)
{
    if (!InTable(table, index)) {
        Debug_AssertFailed();
        *latitude = 0;
        *longitude = 0;
        return;
    }
    *latitude = table->places[index].latitude;
    *longitude = table->places[index].longitude;
}

u16 WorldClockPlaceTable_GetCountry(const WorldClockPlaceTable *table, s32 index)
{
    if (!InTable(table, index)) {
        Debug_AssertFailed();
        return 0;
    }
    return table->places[index].country;
}

u16 WorldClockPlaceTable_GetRegion(const WorldClockPlaceTable *table, s32 index)
{
    if (!InTable(table, index)) {
        Debug_AssertFailed();
        return 0;
    }
    return table->places[index].region;
}

u32 WorldClock_TurnToPlace(const WorldClockPlaceTable *table, WorldClockAngles *angles, u32 country, u32 region)
{
    const s32 index = WorldClockPlaceTable_Find(table, country, region);
    // A place without a tag is refused like a missing one, and the angles stay as they were.
    if (!InTable(table, index) || table->places[index].tag == WORLD_CLOCK_TAG_NONE) {
        return 0;
    }
    angles->x = table->places[index].latitude;
    angles->y = static_cast<u16>(table->places[index].longitude);
    return 1;
}

s32 WorldClock_ChoosePlace(const WorldClockPlaceTable *table, const WorldClockAngles *angles)
{
    const s16 x = static_cast<s16>(angles->x);
    const s16 y = static_cast<s16>(angles->y);
    // The window's edges compare as 16-bit angles, as the globe keeps them.
    const s16 xLow = static_cast<s16>(x - static_cast<s32>(WORLD_CLOCK_PICK_RANGE));
    const s16 xHigh = static_cast<s16>(x + static_cast<s32>(WORLD_CLOCK_PICK_RANGE));
    const s16 yLow = static_cast<s16>(y - static_cast<s32>(WORLD_CLOCK_PICK_RANGE));
    const s16 yHigh = static_cast<s16>(y + static_cast<s32>(WORLD_CLOCK_PICK_RANGE));
    s32 best = -1;
    u32 bestDistance = WORLD_CLOCK_PICK_DISTANCE;
    for (s32 i = 0; i < table->count; i++) {
        const WorldClockPlace &p = table->places[i];
        // The cheap window test comes first, so the square root is worked out just for marked
        // places close to the view on both axes.
        if (p.tag == WORLD_CLOCK_TAG_NONE || !(xLow < p.latitude && p.latitude < xHigh) || !(yLow < p.longitude
                && p.longitude < yHigh)) {
            continue;
        }
        // 64 bits are needed: two differences of 32768 give a sum of squares of 2^31, one more
        // than s32 can hold.
        const s64 dx = Difference(x, p.latitude);
        const s64 dy = Difference(y, p.longitude);
        const u32 distance = IntegerSqrt(static_cast<u64>(dx * dx + dy * dy));
        // The strict comparison keeps the earlier place on a tie and refuses one exactly at the
        // limit. The result is -1 when nothing is near enough.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

u32 WorldClock_GetLocalHour(const WorldClockPlaceTable *table, s32 index, LobbyTimeOfDay time)
{
    const s32 reference = WorldClockPlaceTable_Find(table, WORLD_CLOCK_REFERENCE_COUNTRY, WORLD_CLOCK_REFERENCE_REGION);
    u32 d = 0;
    if (!InTable(table, reference) || !InTable(table, index)) {
        Debug_AssertFailed();
    } else {
        // The difference wraps to 0-65535, so it counts one way round from the reference place. A
        // quarter turn, 16384, adds 6 hours: at 10 o'clock the result is 10 - 4 + 6 = 12.
        d = static_cast<u16>(table->places[reference].longitude - table->places[index].longitude);
    }
    // The sum lies between -4 and 43, so adding 24 once is enough below 0: hour 2 at the reference
    // gives -2, then 22. If either place is missing, the hour minus 4 is still returned.
    s32 h = static_cast<s32>(LobbyTime_GetHour(time)) - 4 + static_cast<s32>(d * 24 / 65535);
    if (h < 0) {
        h += 24;
    }
    if (h > 23) {
        h %= 24;
    }
    return static_cast<u32>(h);
}
