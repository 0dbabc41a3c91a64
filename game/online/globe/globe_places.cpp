// The places of the globe: countries and regions read from the place
// archive, their rotations on the sphere, their marks and the search for
// the marked place nearest the view.
#include "game/online/globe/globe_internal.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "game/data/world/globe_place.h"
#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstdio>

namespace {

constexpr u32 kCountryRecord = 6;
constexpr u32 kRegionRecord = 4;
constexpr u16 kSkippedKind = 2;
constexpr s32 kNearLimit = 128;
constexpr s32 kDistanceLimit = 256;
constexpr s32 kReduce = 0xFFFF;
constexpr s32 kHalfTurn = 0x8000;

u16 Le16(const u8 *at)
{
    // Built from single bytes, so the record needs no alignment and the host's byte order does not
    // matter.
    return static_cast<u16>(at[0] | at[1] << 8);
}

// 0 when the list is full.
int Add(GlobePlaceList *list, u32 country, u32 region, u16 u, u16 v)
{
    if (list->count >= GLOBE_PLACE_MAX) {
        return 0;
    }
    GlobePlace &place = list->places[list->count++];
    // The 16 bits are kept and read as signed: 0xC000 becomes -16,384, a quarter turn the other
    // way.
    place.u = static_cast<s16>(u);
    place.v = static_cast<s16>(v);
    place.mark = 0;
    place.country = static_cast<u16>(country);
    place.region = static_cast<u16>(region);
    GlobePlaces_MakeRotation(&place.rotation, place.u, place.v);
    return 1;
}

// The member's bytes from the heap's tail (null when it cannot be read).
u8 *LoadMember(u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    // Existence and member number are checked before the size is asked for. On every failure size
    // stays 0 and the result is null, which the Add functions take as no records. The caller frees
    // the buffer.
    if (!Archive_Exists(GLOBE_PLACE_ARCHIVE) || member >= Archive_GetMemberCountById(GLOBE_PLACE_ARCHIVE)) {
        return nullptr;
    }
    const u32 bytes = Archive_GetMemberSizeById(GLOBE_PLACE_ARCHIVE, member);
    if (bytes == 0) {
        return nullptr;
    }
    auto *data = static_cast<u8 *>(Archive_LoadMemberByIdFromTail(GLOBE_PLACE_ARCHIVE, member, heapId));
    if (data != nullptr) {
        *size = bytes;
    }
    return data;
}

void ReportCut(u32 member)
{
    std::printf("archive %u member %u: places past %u are not loaded\n", GLOBE_PLACE_ARCHIVE, member,
        GLOBE_PLACE_MAX);
    std::fflush(stdout);
}

// Into [0, 0xFFFF), the way the comparison wants it.
s32 Reduce(s32 angle)
{
    // The remainder keeps the sign of the angle, so a negative one is lifted once: -100 becomes
    // 65,435.
    const s32 r = angle % kReduce;
    return r < 0 ? r + kReduce : r;
}

s32 AngleDistance(s32 a, s32 b)
{
    s32 d = Reduce(a) - Reduce(b);
    d = d < 0 ? -d : d;
    // Takes the shorter way round. For 65,000 and 100 the plain difference is 64,900, more than
    // half a turn, so the result is 635.
    return d > kHalfTurn ? kReduce - d : d;
}

// Rounds down by counting up from 0. That is affordable because the search passes two squares of
// values below 256, which keeps the root at 360 or less.
s32 IntSqrt(s32 value)
{
    s32 root = 0;
    while ((root + 1) * (root + 1) <= value) {
        root++;
    }
    return root;
}

} // namespace

void GlobePlaces_MakeRotation(FixedMtx33 *out, s16 u, s16 v)
{
    FixedMtx33 y;
    FixedMtx33 x;
    FixedMtx33 z;
    const u16 uAngle = static_cast<u16>(u);
    // Negated as an int before the cast, so even v = -32,768 gives a valid angle, 0x8000.
    const u16 vAngle = static_cast<u16>(-v);
    FX_Mtx33RotY(&y, FX_SinAngle(uAngle), FX_CosAngle(uAngle));
    FX_Mtx33RotX(&x, FX_SinAngle(vAngle), FX_CosAngle(vAngle));
    // Sine 1 and cosine 0 make the fixed quarter turn without a table lookup.
    FX_Mtx33RotZ(&z, FX_ONE, 0);
    FX_Mtx33Concat(&y, &x, out);
    FX_Mtx33Concat(out, &z, out);
}

int GlobePlaces_AddCountries(GlobePlaceList *list, const u8 *data, u32 size)
{
    // The division drops a trailing part record: 20 bytes give 3 records, of which codes 1 and 2
    // are read.
    const u32 records = data != nullptr ? size / kCountryRecord : 0;
    for (u32 code = 1; code < records; code++) {
        const u8 *record = data + code * kCountryRecord;
        // The code is the record's index, so a skipped country leaves a gap and does not shift the
        // codes after it.
        if (Le16(record) == kSkippedKind) {
            continue;
        }
        // Returns at the first place that does not fit; those added before it stay. A list filled
        // exactly by the last record still gives 0.
        if (Add(list, code, 0, Le16(record + 2), Le16(record + 4)) == 0) {
            return 1;
        }
    }
    return 0;
}

int GlobePlaces_AddRegions(GlobePlaceList *list, u32 country, const u8 *data, u32 size)
{
    const u32 records = data != nullptr ? size / kRegionRecord : 0;
    for (u32 region = 1; region < records; region++) {
        const u8 *record = data + region * kRegionRecord;
        if (Add(list, country, region, Le16(record), Le16(record + 2)) == 0) {
            return 1;
        }
    }
    return 0;
}

void GlobePlaces_Load(GlobePlaceList *list, u32 heapId)
{
    list->count = 0;
    u32 size = 0;
    u8 *data = LoadMember(GLOBE_COUNTRY_MEMBER, heapId, &size);
    if (GlobePlaces_AddCountries(list, data, size) != 0) {
        ReportCut(GLOBE_COUNTRY_MEMBER);
    }
    // Each member is freed before the next is loaded, so the heap holds no more than one of them
    // at a time.
    Heap_Free(data);
    for (u32 row = 1; row < CountryTable_GetCount(); row++) {
        const u32 member = CountryTable_GetPlaceMember(row);
        data = LoadMember(member, heapId, &size);
        // Regions are stored under the country id from the table, not the row number, because
        // marks are looked up by that id.
        if (GlobePlaces_AddRegions(list, CountryTable_GetCountryId(row), data, size) != 0) {
            ReportCut(member);
        }
        Heap_Free(data);
        // Once the list is full no later row can add a place, so the remaining members are not
        // loaded.
        if (list->count >= GLOBE_PLACE_MAX) {
            break;
        }
    }
}

s32 GlobePlaces_ApplyMarks(GlobePlaceList *list, const GlobeData *globe, u32 ownCountry, u32 ownRegion)
{
    s32 own = -1;
    const u32 count = list->count < GLOBE_PLACE_MAX ? list->count : GLOBE_PLACE_MAX;
    for (u32 i = 0; i < count; i++) {
        GlobePlace &place = list->places[i];
        // Overwrites the old mark, so the function can run again after the block or the own place
        // has changed.
        place.mark = static_cast<u16>(GlobeData_GetMark(globe, place.country, place.region));
        // Country 0 means no own place. Both codes must match, so an own region of 0 finds the
        // country's own entry.
        if (ownCountry != 0 && place.country == ownCountry && place.region == ownRegion) {
            place.mark = 3;
            // If several entries match, all get mark 3 and the first index is returned.
            if (own < 0) {
                own = static_cast<s32>(i);
            }
        }
    }
    return own;
}

s32 GlobePlaces_FindNearest(const GlobePlaceList *list, s32 rotationX, s32 rotationY)
{
    s32 best = -1;
    s32 bestDistance = kDistanceLimit;
    const u32 count = list->count < GLOBE_PLACE_MAX ? list->count : GLOBE_PLACE_MAX;
    for (u32 i = 0; i < count; i++) {
        const GlobePlace &place = list->places[i];
        if (place.mark == 0) {
            continue;
        }
        // The difference wraps in 16 bits, so a signed place angle can be compared with an
        // unsigned view angle: v = -16 against 0xFFF0 gives -65,536, which becomes 0.
        const s32 du = static_cast<s16>(static_cast<u16>(place.u - rotationX));
        const s32 dv = static_cast<s16>(static_cast<u16>(place.v - rotationY));
        if (du <= -kNearLimit || du >= kNearLimit || dv <= -kNearLimit || dv >= kNearLimit) {
            continue;
        }
        const s32 a = AngleDistance(place.u, rotationX);
        const s32 b = AngleDistance(place.v, rotationY);
        if (a >= kDistanceLimit || b >= kDistanceLimit) {
            continue;
        }
        const s32 distance = IntSqrt(a * a + b * b);
        // Strictly less keeps the earlier place on a tie. Rounding makes ties more common: offsets
        // (3, 4) and (5, 1) both give 5.
        if (distance < bestDistance) {
            best = static_cast<s32>(i);
            bestDistance = distance;
        }
    }
    return best;
}
