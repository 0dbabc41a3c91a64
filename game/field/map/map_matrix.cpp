/*
 * Reads map matrix members from the archive into a fixed-size MapMatrix and answers lookups on its
 * cells. MapMatrix_Load and the two one-off readers go through ReadMember, which clears the
 * target, loads the raw bytes into a temporary block and has Parse check and unpack them. The
 * lookups turn coordinates into one row-by-row index, x + z * width, and clamp them before
 * touching a table. The two world patches overwrite cells in memory, so they belong after a load,
 * which would erase them.
 */
#include "game/field/map/map_matrix.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeaderSize = 5;

struct Cell {
    s32 x;
    s32 z;
};
constexpr Cell kPatch1Cells[] = { { 23, 21 }, { 24, 21 }, { 23, 22 }, { 24, 22 } };
constexpr u16 kPatch1LandData = 176;
constexpr u8 kPatch1Altitude = 2;
struct PatchCell {
    Cell cell;
    u16 landDataId;
};
constexpr PatchCell kPatch2Cells[] = { { { 28, 15 }, 119 }, { { 27, 16 }, 120 }, { { 28, 16 }, 121 }, { { 27, 17 }, 122 } };

void Clear(MapMatrix *matrix)
{
    std::memset(matrix, 0, sizeof *matrix);
}

// Joins two bytes, low byte first, so the tables may start at odd offsets: 0x34, 0x12 gives
// 0x1234.
u16 GetU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// Checks the whole member before copying any of it, so a refused member
// leaves the cleared matrix.
bool Parse(const u8 *bytes, u32 size, u16 fillMapId, MapMatrix *matrix)
{
    if (size < kHeaderSize) {
        return false;
    }
    const u32 width = bytes[0];
    const u32 height = bytes[1];
    const bool hasMapIds = bytes[2] != 0;
    const bool hasAltitudes = bytes[3] != 0;
    const u32 nameLength = bytes[4];
    if (nameLength > MAP_MATRIX_NAME_LENGTH) {
        Debug_AssertFailed();
    }
    const u32 cells = width * height;
    if (cells > MAP_MATRIX_MAX_CELLS) {
        return false;
    }
    // An absent table takes no bytes. For 30 x 30 cells, both tables and a 4-byte name, map ids
    // start at 9, altitudes at 1,809 and land-data ids at 2,709, so the member needs 4,509 bytes.
    // The full name length is skipped even when only 16 bytes of it are kept.
    const u32 mapIdsAt = kHeaderSize + nameLength;
    const u32 altitudesAt = mapIdsAt + (hasMapIds ? 2 * cells : 0);
    const u32 landDataAt = altitudesAt + (hasAltitudes ? cells : 0);
    if (landDataAt + 2 * cells > size) {
        return false;
    }
    std::memcpy(matrix->name, bytes + kHeaderSize, std::min(nameLength, MAP_MATRIX_NAME_LENGTH));
    for (u32 i = 0; i < cells; i++) {
        matrix->mapIds[i] = hasMapIds ? GetU16(bytes + mapIdsAt + 2 * i) : fillMapId;
        matrix->altitudes[i] = hasAltitudes ? bytes[altitudesAt + i] : 0;
        matrix->landDataIds[i] = GetU16(bytes + landDataAt + 2 * i);
    }
    matrix->width = static_cast<u8>(width);
    matrix->height = static_cast<u8>(height);
    return true;
}

void ReadMember(u32 matrixId, u16 fillMapId, MapMatrix *matrix)
{
    Clear(matrix);
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_MAP_MATRIX, matrixId);
    // A size of 0 leaves the matrix empty without a report, unlike a failed load or a refused
    // member.
    if (size == 0) {
        return;
    }
    auto *bytes = static_cast<u8 *>(Archive_LoadMemberById(ARCHIVE_ID_MAP_MATRIX, matrixId, HEAP_ID_FIELD));
    if (bytes == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (!Parse(bytes, size, fillMapId, matrix)) {
        Debug_AssertFailed();
        Clear(matrix);
    }
    Heap_Free(bytes);
}

u32 CellCount(const MapMatrix *matrix)
{
    return static_cast<u32>(matrix->width) * matrix->height;
}

// A cell index kept inside the matrix (cell 0 of an empty one, which the
// cleared tables hold as zero).
u32 ClampCell(const MapMatrix *matrix, s32 cell)
{
    // With 900 cells the last index is 899; with none, the -1 is raised to 0 so that the clamp
    // below has a valid range.
    const s32 last = std::max<s32>(static_cast<s32>(CellCount(matrix)) - 1, 0);
    if (cell < 0 || cell > last) {
        Debug_AssertFailed();
        return static_cast<u32>(std::clamp(cell, 0, last));
    }
    return static_cast<u32>(cell);
}

// Clamps x and z separately, so an x past the edge stays in its own row instead of running into
// the next: in a 30-wide matrix (30, 2) reads cell 89, not 90.
u32 ClampXZ(const MapMatrix *matrix, s32 x, s32 z)
{
    const s32 lastX = std::max<s32>(matrix->width - 1, 0);
    const s32 lastZ = std::max<s32>(matrix->height - 1, 0);
    if (x < 0 || x > lastX || z < 0 || z > lastZ) {
        Debug_AssertFailed();
        x = std::clamp(x, 0, lastX);
        z = std::clamp(z, 0, lastZ);
    }
    return static_cast<u32>(x + z * matrix->width);
}

bool InMatrix(const MapMatrix *matrix, Cell cell)
{
    return cell.x < matrix->width && cell.z < matrix->height;
}

} // namespace

MapMatrix *MapMatrix_New()
{
    return MapMatrix_NewFromHeap(HEAP_ID_FIELD);
}

MapMatrix *MapMatrix_NewFromHeap(u32 heapId)
{
    auto *matrix = static_cast<MapMatrix *>(Heap_AllocFromHead(heapId, sizeof(MapMatrix)));
    if (matrix == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    Clear(matrix);
    return matrix;
}

void MapMatrix_Free(MapMatrix *matrix)
{
    if (matrix != nullptr) {
        Heap_Free(matrix);
    }
}

void MapMatrix_Load(u32 mapId, MapMatrix *matrix)
{
    if (matrix == nullptr) {
        Debug_AssertFailed();
        return;
    }
    const u32 matrixId = MapHeader_GetMatrixId(mapId);
    ReadMember(matrixId, static_cast<u16>(MapHeader_ClampId(mapId)), matrix);
    // Set last because ReadMember clears the whole struct, id included. The id is stored even when
    // the member was refused and the grid is 0 x 0.
    matrix->matrixId = static_cast<u16>(matrixId);
}

void MapMatrix_Copy(const MapMatrix *source, MapMatrix *destination)
{
    if (source == nullptr || destination == nullptr || source == destination) {
        Debug_AssertFailed();
        return;
    }
    std::memcpy(destination, source, sizeof *destination);
}

u8 MapMatrix_GetWidth(const MapMatrix *matrix)
{
    if (matrix == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return matrix->width;
}

u8 MapMatrix_GetHeight(const MapMatrix *matrix)
{
    if (matrix == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return matrix->height;
}

u16 MapMatrix_GetId(const MapMatrix *matrix)
{
    return matrix->matrixId;
}

u16 MapMatrix_GetLandDataId(const MapMatrix *matrix, s32 cell)
{
    return matrix->landDataIds[ClampCell(matrix, cell)];
}

u16 MapMatrix_GetLandDataIdChecked(s32 cell, const MapMatrix *matrix)
{
    if (matrix == nullptr) {
        Debug_AssertFailed();
        return MAP_MATRIX_NO_LAND_DATA;
    }
    return MapMatrix_GetLandDataId(matrix, cell);
}

u16 MapMatrix_GetMapIdAt(const MapMatrix *matrix, s32 x, s32 z)
{
    return matrix->mapIds[ClampXZ(matrix, x, z)];
}

u16 MapMatrix_GetMapIdAtIndex(const MapMatrix *matrix, s32 cell)
{
    return matrix->mapIds[ClampCell(matrix, cell)];
}

// The caller supplies the row width, and the index is checked against the full 900-entry table
// instead of this matrix's own size. With rows of 30, (4, 3) reads entry 94.
u8 MapMatrix_GetAltitude(const MapMatrix *matrix, s32 x, s32 z, s32 rowWidth)
{
    if (rowWidth <= 0 || x < 0 || x >= rowWidth) {
        Debug_AssertFailed();
        rowWidth = std::max(rowWidth, 1);
        x = std::clamp(x, 0, rowWidth - 1);
    }
    // Computed in 64 bits so that a large z cannot overflow before the range check.
    const s64 cell = static_cast<s64>(x) + static_cast<s64>(z) * rowWidth;
    const s64 last = MAP_MATRIX_MAX_CELLS - 1;
    if (cell < 0 || cell > last) {
        Debug_AssertFailed();
        return matrix->altitudes[std::clamp<s64>(cell, 0, last)];
    }
    return matrix->altitudes[cell];
}

// Returns 0 both when no temporary matrix can be allocated and when the member has no map-id
// table, so callers cannot tell these from a stored id of 0.
u16 MapMatrix_GetMapIdInMatrix(u32 matrixId, s32 x, s32 z)
{
    MapMatrix *copy = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
    if (copy == nullptr) {
        return 0;
    }
    ReadMember(matrixId, 0, copy);
    const u16 mapId = MapMatrix_GetMapIdAt(copy, x, z);
    MapMatrix_Free(copy);
    return mapId;
}

// The caller owns the returned block and releases it with MapMatrix_FreeWorldMapIds. Null means
// the table itself could not be allocated; if only the temporary matrix fails, the table comes
// back filled with zeros.
u16 *MapMatrix_LoadWorldMapIds(u32 heapId)
{
    auto *table = static_cast<u16 *>(Heap_AllocFromHead(heapId, MAP_MATRIX_MAX_CELLS * sizeof(u16)));
    if (table == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    MapMatrix *world = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
    if (world == nullptr) {
        std::memset(table, 0, MAP_MATRIX_MAX_CELLS * sizeof(u16));
        return table;
    }
    ReadMember(0, 0, world);
    std::memcpy(table, world->mapIds, MAP_MATRIX_MAX_CELLS * sizeof(u16));
    MapMatrix_Free(world);
    return table;
}

// The bare table carries no dimensions, so rows of 30 are assumed: (5, 2) reads entry 65.
u16 MapMatrix_GetWorldMapId(const u16 *table, s32 x, s32 z)
{
    const s32 side = static_cast<s32>(MAP_MATRIX_WORLD_WIDTH);
    if (x < 0 || x >= side || z < 0 || z >= side) {
        Debug_AssertFailed();
        x = std::clamp(x, 0, side - 1);
        z = std::clamp(z, 0, side - 1);
    }
    return table[x + z * side];
}

void MapMatrix_FreeWorldMapIds(u16 *table)
{
    if (table == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Heap_Free(table);
}

// Changes land data and altitude together in a 2 x 2 group of cells; in a 30-wide matrix the
// first, (23, 21), is index 653.
void MapMatrix_ApplyWorldPatch1(MapMatrix *matrix)
{
    for (Cell cell : kPatch1Cells) {
        if (InMatrix(matrix, cell)) {
            matrix->landDataIds[cell.x + cell.z * matrix->width] = kPatch1LandData;
            matrix->altitudes[cell.x + cell.z * matrix->width] = kPatch1Altitude;
        }
    }
}

// Changes land data alone and leaves altitudes as loaded; (28, 15) is index 478 in a 30-wide
// matrix.
void MapMatrix_ApplyWorldPatch2(MapMatrix *matrix)
{
    for (const PatchCell &patch : kPatch2Cells) {
        if (InMatrix(matrix, patch.cell)) {
            matrix->landDataIds[patch.cell.x + patch.cell.z * matrix->width] = patch.landDataId;
        }
    }
}
