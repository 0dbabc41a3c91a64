#pragma once
// Builds the overworld's map data: header rows and the 593-row header
// table (holding the rows the game knows, so that the program-file search
// accepts it), the weather calendar, program images with those tables at a
// chosen offset, map matrix members and zone event members, serialised
// field by field; and a data tree of them for tests that run the field.
#include "zul/types.h"

#include <string>
#include <map>
#include <utility>
#include <vector>

namespace test {

struct MapHeaderRow {
    u8 areaDataId = 0;
    u8 moveModelListId = 0;
    u16 matrixId = 0;
    u16 scriptFileId = 0;
    u16 initScriptFileId = 0;
    u16 messageBankId = 0;
    u16 dayMusic = 0;
    u16 nightMusic = 0;
    u16 encounterDataId = 0xFFFF;
    u16 eventDataId = 0;
    u8 placeNameId = 0;
    u8 popupStyle = 1;
    u8 weather = 0;
    u8 cameraId = 0;
    u16 bits = 0; // type, battle background << 7, permission bits 12-15
};

std::vector<u8> EncodeMapHeaderRow(const MapHeaderRow &row);
// Every map the filler, then the known rows, then the overrides.
std::vector<u8> BuildMapHeaderTable(const MapHeaderRow &filler,
    const std::vector<std::pair<u32, MapHeaderRow>> &overrides = {});
// The known days, every other day the usual weather of its column, then overrides
// {row, column, weather}.
struct CalendarDay {
    u32 row;
    u32 column;
    u8 weather;
};
std::vector<u8> BuildWeatherCalendar(const std::vector<CalendarDay> &overrides = {});
// Filler bytes with each table placed at its offset (skipped when empty).
std::vector<u8> BuildProgramImage(u32 size, const std::vector<std::pair<u32, std::vector<u8>>> &tables);

struct MatrixMember {
    u8 width = 0;
    u8 height = 0;
    std::string name;
    std::vector<u16> mapIds;   // empty: no map-id table
    std::vector<u8> altitudes; // empty: no altitude table
    std::vector<u16> landDataIds;
    int nameLength = -1; // the stored length when not -1
};
std::vector<u8> BuildMatrixMember(const MatrixMember &matrix);

struct BgRecord {
    u16 scriptId;
    u16 kind;
    s32 x;
    s32 z;
    u16 facing;
};
struct ObjectRecord {
    u16 localId;
    u16 graphicsId;
    u16 movementType;
    u16 scriptId;
    s16 direction;
    u16 x;
    u16 z;
    u16 trainerType = 0; // 1: a trainer who looks out for the player
    u16 hideFlag = 0;
    u16 sight = 0; // a trainer's sight range in tiles
};
struct WarpRecord {
    u16 x;
    u16 z;
    u16 destMapId;
    u16 destWarpId;
};
struct CoordRecord {
    u16 scriptId;
    u16 x;
    u16 z;
    u16 width;
    u16 depth;
    u16 value;
    u16 varId;
};
struct ZoneEvents {
    std::vector<BgRecord> bgs;
    std::vector<ObjectRecord> objects;
    std::vector<WarpRecord> warps;
    std::vector<CoordRecord> coords;
};
std::vector<u8> BuildZoneEvents(const ZoneEvents &events);

// A field data tree: "arm9.bin" holding the header table and calendar at
// odd offsets, an empty overlay table, and archives 41 (matrices), 32
// (zone events), 10 (scripts), 161 (encounters), 67 (land data), 42 (area
// records), 176 (area lighting), 96 (move-model lists), 40 (building
// models), 43 (building lists), 44 (map texture sets), 71 (building texture
// sets), 110 and 111 (building animations and their lists) and 155
// (texture animations) with these members, and the material-shape table.
struct FieldDataTree {
    std::vector<u8> headerTable;
    std::vector<u8> calendar;
    std::vector<std::vector<u8>> matrices;
    std::vector<std::vector<u8>> zoneEvents;
    std::vector<std::vector<u8>> scripts;
    std::vector<std::vector<u8>> encounters;
    std::vector<std::vector<u8>> landData;
    std::vector<std::vector<u8>> areas;
    std::vector<std::vector<u8>> lighting;
    std::vector<std::vector<u8>> moveModelLists;
    std::vector<std::vector<u8>> buildingModels;
    std::vector<std::vector<u8>> buildingLists;
    std::vector<std::vector<u8>> mapTextureSets;
    std::vector<std::vector<u8>> buildingTextureSets;
    std::vector<std::vector<u8>> buildingAnimations;
    std::vector<std::vector<u8>> buildingAnimationLists;
    std::vector<std::vector<u8>> textureAnimations;
    std::vector<u8> matShapeTable;
    // Figure texture members (archive 81) drawn with another picture.
    std::map<u32, u32> figurePictures;
    // The effect archive (107); none: the berry data's, whose one model
    // (17) draws nothing (support/field_effect_archive.h has the full one).
    std::vector<std::vector<u8>> fieldEffects;
    // "data/tmap_flags.dat", the town map's condition file (none by default).
    std::vector<u8> townMapConditions = std::vector<u8>(4, 0);
};

// A lighting text of one entry for the whole day: light 0 white from above
// and in front, diffuse and ambient grey.
std::string DaylightText();
void WriteFieldDataTree(const FieldDataTree &tree);

// The tree the field's flows need for a new game at home (map 415: matrix
// 1 of 2 x 2 cells named "home" on land data 10-13, 3 bg events, 2
// objects, 1 warp, 1 coord event) and for every other map (matrix 2 of 1 x
// 1, no events). Land data 10 is a checkered floor; the others are flat
// ground without a model file of their own shape. Home's area (0) lists no
// buildings; building 0 is a small block; its map texture set holds one
// texture ("ground") that no land model uses.
inline constexpr u32 kHomeMatrixWidth = 2;
// Home's row of the header table (map 415).
MapHeaderRow HomeHeaderRow();
inline constexpr u32 kHomeMatrixHeight = 2;
FieldDataTree HomeFieldDataTree();

// Home as above for a walk to a second map: on home's first block the tile
// (9, 6) has the collision bit and (8, 7) behaviour 0x6E with home's one
// warp, to map 411 warp 0. Map 411 (place name 5) lies on matrix 3, one
// cell "second" of land data 21, a floor of other colours, with one warp
// at (12, 20) back to home.
inline constexpr s32 kWalkWallX = 9;
inline constexpr s32 kWalkWallZ = 6;
inline constexpr s32 kWalkWarpX = 8;
inline constexpr s32 kWalkWarpZ = 7;
inline constexpr u32 kWalkSecondMap = 411;
inline constexpr s32 kWalkArrivalX = 12;
inline constexpr s32 kWalkArrivalZ = 20;
FieldDataTree WalkFieldDataTree();

} // namespace test
