/*
 * Turns a height section into a record that gives the ground height under a point, and keeps a
 * separate list of rectangular height areas. HeightData_Load reads the header, lays six arrays out
 * in the caller's buffer, fills the buffer and checks the indexes before it sets loaded. The steps
 * can also be run apart, in the order layout, read, validate. The record points into the buffer,
 * which must outlive it and is not freed with it. A lookup goes from z to a strip, then to its
 * plates, their corners and their planes.
 */
#include "game/field/map/terrain_heights.h"

#include "fx/fx.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct HeightCounts {
    u32 points;
    u32 normals;
    u32 constants;
    u32 plates;
    u32 strips;
    u32 indices;
};

u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// The counts are six 16-bit values from byte 4 on; the first four header bytes are not looked at.
HeightCounts ReadCounts(const u8 *header)
{
    return { ReadU16(header + 4), ReadU16(header + 6), ReadU16(header + 8), ReadU16(header + 10),
        ReadU16(header + 12), ReadU16(header + 14) };
}

// With 4 points, 1 normal, 1 constant, 2 plates, 1 strip and 2 indices this is 32 + 12 + 4 + 16 +
// 8 + 4 = 76 bytes.
u32 ArraysSize(const HeightCounts &c)
{
    return c.points * sizeof(HeightPoint) + c.normals * sizeof(HeightNormal) + c.constants * sizeof(s32)
        + c.plates * sizeof(HeightPlate) + c.strips * sizeof(HeightStrip) + c.indices * sizeof(u16);
}

// The first strip whose bound lies above z; the last strip takes the rest.
u32 FindStrip(const HeightData *data, s32 z)
{
    u32 low = 0;
    // Needs at least one strip, or the subtraction wraps, and bounds in ascending order. With
    // bounds 10, 20, 30, a z of 20 is not below 20, so low moves to 2 and the third strip is
    // returned; a z of 50 ends there too.
    u32 high = data->stripCount - 1;
    while (low < high) {
        const u32 middle = (low + high) / 2;
        if (z < data->strips[middle].zBound) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The two points are opposite corners in either order. Edges count as inside, so neighbouring
// plates can both hold a point on their shared edge.
bool PlateHolds(const HeightData *data, const HeightPlate &plate, s32 x, s32 z)
{
    const HeightPoint &a = data->points[plate.pointA];
    const HeightPoint &b = data->points[plate.pointB];
    return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && z >= std::min(a.z, b.z) && z <= std::max(a.z, b.z);
}

// An area at x 10 with width 3 holds tiles 10 to 12; a width or depth of 0 holds none.
bool AreaHolds(const HeightArea &area, s32 x, s32 z)
{
    return area.used && x >= area.x && x <= area.x + area.width - 1 && z >= area.z && z <= area.z + area.depth - 1;
}

} // namespace

// With 64 tiles per row, index 2580 is column 20, row 40. Column 20 adds 1, and row 40 is row 8 of
// its block and adds nothing, so the quadrant is 1.
u32 LandData_GetTileQuadrant(u32 tileIndex, u32 tilesPerRow)
{
    if (tilesPerRow == 0) {
        Debug_AssertFailed();
        return 0;
    }
    u32 quadrant = 0;
    if ((tileIndex % tilesPerRow) % LAND_DATA_BLOCK_TILES >= LAND_DATA_BLOCK_TILES / 2) {
        quadrant += 1;
    }
    if ((tileIndex / tilesPerRow) % LAND_DATA_BLOCK_TILES >= LAND_DATA_BLOCK_TILES / 2) {
        quadrant += 2;
    }
    return quadrant;
}

HeightData *HeightData_New(u32 heapId)
{
    auto *data = static_cast<HeightData *>(Heap_AllocFromHead(heapId, sizeof(HeightData)));
    if (data != nullptr) {
        HeightData_Clear(data);
    }
    return data;
}

void HeightData_Free(HeightData *data)
{
    if (data != nullptr) {
        Heap_Free(data);
    }
}

void HeightData_Clear(HeightData *data)
{
    *data = HeightData {};
}

// Pointers and counts stay as they were; HeightData_GetHeight refuses the record by the flag
// alone.
void HeightData_MarkUnloaded(HeightData *data)
{
    data->loaded = 0;
}

// The output is written on success alone, so a caller's value survives a 0. Array indexes are used
// unchecked here because HeightData_Validate tested them before loaded was set.
int HeightData_GetHeight(s32 currentHeight, s32 x, s32 z, const HeightData *data, s32 *height)
{
    if (data == nullptr || !data->loaded || data->stripCount == 0) {
        return 0;
    }
    const HeightStrip &strip = data->strips[FindStrip(data, z)];
    s32 found[HEIGHT_MAX_CANDIDATES];
    u32 count = 0;
    for (u32 i = 0; i < strip.plateCount && count < HEIGHT_MAX_CANDIDATES; ++i) {
        const HeightPlate &plate = data->plates[data->plateIndices[strip.firstIndex + i]];
        const HeightNormal &normal = data->normals[plate.normal];
        // A vertical plate has no height to give.
        if (normal.y == 0 || !PlateHolds(data, plate, x, z)) {
            continue;
        }
        // Solves the plane equation normal.x * x + normal.y * y + normal.z * z + constant = 0 for
        // y. A flat plate with normal (0, 1, 0) and constant -5 gives height 5.
        const s32 sum = data->constants[plate.constant] + FX_Mul(normal.x, x) + FX_Mul(normal.z, z);
        found[count++] = FX_Div(-sum, normal.y);
    }
    if (count == 0) {
        return 0;
    }
    s32 best = found[0];
    for (u32 i = 1; i < count; ++i) {
        // The difference of two s32 values may not fit in 32 bits, so it is taken in 64. The
        // strict comparison keeps the earlier plate on a tie.
        if (std::llabs(s64 { found[i] } - currentHeight) < std::llabs(s64 { best } - currentHeight)) {
            best = found[i];
        }
    }
    *height = best;
    return 1;
}

u32 HeightData_GetArraysSize(const u8 *header)
{
    return ArraysSize(ReadCounts(header));
}

int HeightData_Layout(const u8 *header, u32 sectionSize, HeightData *data, void *buffer)
{
    const HeightCounts counts = ReadCounts(header);
    const u32 size = ArraysSize(counts);
    // The header size is tested before it is subtracted, so the subtraction cannot wrap.
    if (size > HEIGHT_BUFFER_SIZE || sectionSize < HEIGHT_SECTION_HEADER_SIZE
        || size > sectionSize - HEIGHT_SECTION_HEADER_SIZE) {
        Debug_AssertFailed();
        return 0;
    }
    auto *bytes = static_cast<u8 *>(buffer);
    data->loaded = 0;
    data->stripCount = counts.strips;
    // The arrays follow one another without padding. Element sizes up to the strips are multiples
    // of 4, so a 4-byte aligned buffer keeps each s32 aligned; the 16-bit indices come last, where
    // an odd count shifts nothing.
    data->points = reinterpret_cast<const HeightPoint *>(bytes);
    bytes += counts.points * sizeof(HeightPoint);
    data->normals = reinterpret_cast<const HeightNormal *>(bytes);
    bytes += counts.normals * sizeof(HeightNormal);
    data->constants = reinterpret_cast<const s32 *>(bytes);
    bytes += counts.constants * sizeof(s32);
    data->plates = reinterpret_cast<const HeightPlate *>(bytes);
    bytes += counts.plates * sizeof(HeightPlate);
    data->strips = reinterpret_cast<const HeightStrip *>(bytes);
    bytes += counts.strips * sizeof(HeightStrip);
    data->plateIndices = reinterpret_cast<const u16 *>(bytes);
    return 1;
}

// Needs the same header that HeightData_Layout was given, since the record itself stores no count
// but that of the strips.
int HeightData_Validate(HeightData *data, const u8 *header)
{
    const HeightCounts counts = ReadCounts(header);
    bool sound = true;
    for (u32 i = 0; i < counts.plates && sound; ++i) {
        const HeightPlate &plate = data->plates[i];
        sound = plate.pointA < counts.points && plate.pointB < counts.points && plate.normal < counts.normals
            && plate.constant < counts.constants;
    }
    for (u32 i = 0; i < counts.strips && sound; ++i) {
        // The sum is taken in 32 bits, so two large 16-bit values cannot wrap round to a small
        // one.
        sound = u32 { data->strips[i].firstIndex } + data->strips[i].plateCount <= counts.indices;
    }
    for (u32 i = 0; i < counts.indices && sound; ++i) {
        sound = data->plateIndices[i] < counts.plates;
    }
    if (!sound) {
        Debug_AssertFailed();
        data->loaded = 0;
        return 0;
    }
    data->loaded = 1;
    return 1;
}

int HeightData_Load(ArchiveHandle *archive, u32 fileOffset, u32 sectionSize, HeightData *data, void *buffer)
{
    u8 header[HEIGHT_SECTION_HEADER_SIZE];
    if (sectionSize < HEIGHT_SECTION_HEADER_SIZE
        || Archive_ReadAt(archive, fileOffset, sizeof header, header) != sizeof header
        || !HeightData_Layout(header, sectionSize, data, buffer)) {
        return 0;
    }
    const u32 size = ArraysSize(ReadCounts(header));
    // HeightData_Layout has already cleared loaded, so a short read here leaves the record
    // unloaded. A section with no array bytes skips the read.
    if (size != 0 && Archive_ReadAt(archive, fileOffset + HEIGHT_SECTION_HEADER_SIZE, size, buffer) != size) {
        return 0;
    }
    return HeightData_Validate(data, header);
}

// A count of 0 gives a valid list with null entries. If the entries cannot be allocated, the list
// is freed again and null is returned.
HeightAreas *HeightAreas_New(u32 count, u32 heapId)
{
    auto *areas = static_cast<HeightAreas *>(Heap_AllocFromHead(heapId, sizeof(HeightAreas)));
    if (areas == nullptr) {
        return nullptr;
    }
    areas->count = count;
    areas->entries = count == 0 ? nullptr : static_cast<HeightArea *>(Heap_AllocFromHead(heapId, count * sizeof(HeightArea)));
    if (count != 0 && areas->entries == nullptr) {
        Heap_Free(areas);
        return nullptr;
    }
    if (count != 0) {
        // Clears used, which keeps HeightAreas_Find from matching an entry before HeightAreas_Set
        // fills it.
        std::memset(areas->entries, 0, count * sizeof(HeightArea));
    }
    return areas;
}

void HeightAreas_Set(u32 n, s32 x, s32 z, s32 width, s32 depth, s32 height, HeightAreas *areas)
{
    if (areas == nullptr || n >= areas->count) {
        Debug_AssertFailed();
        return;
    }
    areas->entries[n] = HeightArea { x, z, width, depth, height, 1 };
}

// Leaves used alone, so an entry that was not set before remains hidden from HeightAreas_Find.
void HeightAreas_SetHeight(u32 n, s32 height, HeightAreas *areas)
{
    if (areas == nullptr || n >= areas->count) {
        Debug_AssertFailed();
        return;
    }
    areas->entries[n].height = height;
}

s32 HeightAreas_GetHeight(u32 n, const HeightAreas *areas)
{
    if (areas == nullptr || n >= areas->count || !areas->entries[n].used) {
        Debug_AssertFailed();
        return 0;
    }
    return areas->entries[n].height;
}

// The lowest index wins where areas overlap. Finding nothing is a normal answer without an assert,
// and *n is then left unchanged.
int HeightAreas_Find(s32 x, s32 z, const HeightAreas *areas, u32 *n)
{
    if (areas == nullptr || n == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    for (u32 i = 0; i < areas->count; ++i) {
        if (AreaHolds(areas->entries[i], x, z)) {
            *n = i;
            return 1;
        }
    }
    return 0;
}

void HeightAreas_Free(HeightAreas *areas)
{
    if (areas == nullptr) {
        return;
    }
    if (areas->entries != nullptr) {
        Heap_Free(areas->entries);
    }
    Heap_Free(areas);
}
