/*
 * Builds the binary tables and archives of a small field world and writes them where the game
 * reads its data. The encoders turn plain records into little-endian bytes; HomeFieldDataTree and
 * WalkFieldDataTree gather their results in a FieldDataTree, and WriteFieldDataTree puts that on
 * disk. Records refer to one another by member index (a header row to its matrix and events, a
 * matrix to its land data), so the order in which a tree's lists are filled matters.
 */
#include "support/map_data_builder.h"
#include "support/weather_archive_builder.h"

#include "support/archive_builder.h"
#include "support/area_name_builder.h"
#include "support/berry_patch_builder.h"
#include "support/building_builder.h"
#include "support/encounter_effect_archive.h"
#include "support/field_effect_archive.h"
#include "support/hidden_move_effect_archive.h"
#include "support/land_data_builder.h"
#include "support/map_object_archive.h"

#include <cstring>

namespace test {

namespace {

constexpr u32 kMaps = 593;
constexpr u32 kRowSize = 24;
constexpr u32 kDays = 366;
constexpr u32 kColumns = 5;

// Packs type into bits 0-6, background into 7-11 and permissions into 12-15. Bits(2, 3, 7) is 2 |
// 0x180 | 0x7000 = 0x7182. Nothing is masked, so a value too wide for its field spills into the
// next one.
constexpr u16 Bits(u32 type, u32 background, u32 permissions)
{
    return static_cast<u16>(type | background << 7 | permissions << 12);
}

// The rows the game recognises its table by (permissions: cycling 1, the
// unread bit 2, escape 4, travel 8).
const std::pair<u32, MapHeaderRow> kKnownRows[] = {
    { 0, { 0, 0, 0, 401, 897, 23, 1000, 1000, 0xFFFF, 0, 0, 6, 0, 0, Bits(2, 3, 7) } },
    { 1, { 0, 0, 0, 401, 897, 23, 1000, 1000, 0xFFFF, 0, 0, 6, 0, 0, Bits(0, 3, 0) } },
    { 3, { 6, 0, 0, 2, 502, 23, 1010, 1039, 0xFFFF, 2, 6, 1, 0, 0, Bits(1, 2, 11) } },
    { 4, { 22, 15, 122, 3, 503, 24, 1090, 1090, 0xFFFF, 3, 6, 6, 0, 4, Bits(4, 6, 0) } },
    { 588, { 72, 15, 284, 392, 889, 322, 1063, 1063, 0xFFFF, 529, 123, 4, 0, 12, Bits(3, 11, 7) } },
};

// One calendar row that replaces the usual weather, all five columns at once.
struct KnownDay {
    u32 row;
    u8 weather[kColumns];
};
const KnownDay kKnownDays[] = {
    { 0, { 2, 0, 6, 5, 5 } },
    { 1, { 2, 0, 6, 6, 5 } },
    { 59, { 3, 1, 7, 5, 11 } },
    { 365, { 4, 2, 7, 6, 5 } },
};
// Fills each row that kKnownDays does not name; known row 0 differs from it only in column 3.
const u8 kUsual[kColumns] = { 2, 0, 6, 6, 5 };

void Append16(std::vector<u8> &bytes, u16 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

// Low half first, so the four bytes come out little-endian like those of Append16.
void Append32(std::vector<u8> &bytes, u32 value)
{
    Append16(bytes, static_cast<u16>(value));
    Append16(bytes, static_cast<u16>(value >> 16));
}

} // namespace

// The fields come to 2 + 8 * 2 + 4 + 2 = 24 bytes, which must stay equal to kRowSize:
// BuildMapHeaderTable copies exactly that many from the result. The order of the pushes is the
// row's layout.
std::vector<u8> EncodeMapHeaderRow(const MapHeaderRow &row)
{
    std::vector<u8> bytes;
    bytes.push_back(row.areaDataId);
    bytes.push_back(row.moveModelListId);
    for (u16 value : { row.matrixId, row.scriptFileId, row.initScriptFileId, row.messageBankId, row.dayMusic,
             row.nightMusic, row.encounterDataId, row.eventDataId }) {
        Append16(bytes, value);
    }
    bytes.push_back(row.placeNameId);
    bytes.push_back(row.popupStyle);
    bytes.push_back(row.weather);
    bytes.push_back(row.cameraId);
    Append16(bytes, row.bits);
    return bytes;
}

// Later writes win: the filler goes into all 593 rows, then come the known rows, map 165's byte
// and the caller's overrides. An override can therefore replace even a known row. Map numbers must
// be below kMaps, as put does not check them.
std::vector<u8> BuildMapHeaderTable(const MapHeaderRow &filler, const std::vector<std::pair<u32, MapHeaderRow>> &overrides)
{
    std::vector<u8> table(kMaps * kRowSize);
    auto put = [&table](u32 map, const MapHeaderRow &row) {
        std::vector<u8> bytes = EncodeMapHeaderRow(row);
        std::memcpy(table.data() + map * kRowSize, bytes.data(), kRowSize);
    };
    for (u32 map = 0; map < kMaps; map++) {
        put(map, filler);
    }
    for (const auto &[map, row] : kKnownRows) {
        put(map, row);
    }
    // Byte 20 of a row is its weather (2 + 16 + 2 bytes come before it), so this sets map 165's
    // weather to 36 and leaves the rest of its row as the filler.
    table[165 * kRowSize + 20] = 36;
    for (const auto &[map, row] : overrides) {
        put(map, row);
    }
    return table;
}

// Gives 366 rows of 5 bytes, 1830 in all. Unlike a known day, an override changes a single column
// of its row; its row must be below 366 and its column below 5, or it lands in another day or
// outside the table.
std::vector<u8> BuildWeatherCalendar(const std::vector<CalendarDay> &overrides)
{
    std::vector<u8> calendar(kDays * kColumns);
    for (u32 row = 0; row < kDays; row++) {
        std::memcpy(calendar.data() + row * kColumns, kUsual, kColumns);
    }
    for (const KnownDay &day : kKnownDays) {
        std::memcpy(calendar.data() + day.row * kColumns, day.weather, kColumns);
    }
    for (const CalendarDay &day : overrides) {
        calendar[day.row * kColumns + day.column] = day.weather;
    }
    return calendar;
}

// Places each table at its byte offset in an image of at least size bytes. Tables are copied in
// the given order, so where two overlap the later one wins.
std::vector<u8> BuildProgramImage(u32 size, const std::vector<std::pair<u32, std::vector<u8>>> &tables)
{
    std::vector<u8> image(size);
    for (u32 i = 0; i < size; i++) {
        // A varying pattern, repeating every 256 bytes, surrounds the tables instead of zeros.
        image[i] = static_cast<u8>(i * 7 + 3);
    }
    for (const auto &[offset, table] : tables) {
        if (offset + table.size() > image.size()) {
            // A table that ends past the image makes it grow to fit; any gap this opens before the
            // table is zero, not patterned.
            image.resize(offset + table.size());
        }
        std::memcpy(image.data() + offset, table.data(), table.size());
    }
    return image;
}

// Layout: five header bytes, the name, the optional map ids and altitudes, then the land data ids.
// The list sizes are not checked against width and height. The 2 x 2 "home" matrix with altitudes
// and no map ids takes 5 + 4 + 4 + 8 = 21 bytes.
std::vector<u8> BuildMatrixMember(const MatrixMember &matrix)
{
    std::vector<u8> bytes;
    bytes.push_back(matrix.width);
    bytes.push_back(matrix.height);
    // These two flags tell whether the map ids and the altitudes follow; the land data ids have no
    // flag and are written regardless.
    bytes.push_back(matrix.mapIds.empty() ? 0 : 1);
    bytes.push_back(matrix.altitudes.empty() ? 0 : 1);
    // A nameLength of 0 or more overrides the real length, so a test can state a length that
    // disagrees with the name bytes that follow.
    bytes.push_back(static_cast<u8>(matrix.nameLength >= 0 ? matrix.nameLength : matrix.name.size()));
    bytes.insert(bytes.end(), matrix.name.begin(), matrix.name.end());
    for (u16 id : matrix.mapIds) {
        Append16(bytes, id);
    }
    bytes.insert(bytes.end(), matrix.altitudes.begin(), matrix.altitudes.end());
    for (u16 id : matrix.landDataIds) {
        Append16(bytes, id);
    }
    return bytes;
}

// Four sections in fixed order, each a 32-bit count and its records: 20 bytes for a bg, 32 for an
// object, 12 for a warp and 16 for a coord. With no events at all the member is just the four zero
// counts, 16 bytes.
std::vector<u8> BuildZoneEvents(const ZoneEvents &events)
{
    std::vector<u8> bytes;
    Append32(bytes, static_cast<u32>(events.bgs.size()));
    for (const BgRecord &bg : events.bgs) {
        Append16(bytes, bg.scriptId);
        Append16(bytes, bg.kind);
        Append32(bytes, static_cast<u32>(bg.x));
        Append32(bytes, static_cast<u32>(bg.z));
        Append32(bytes, 0);
        Append16(bytes, bg.facing);
        Append16(bytes, 0);
    }
    Append32(bytes, static_cast<u32>(events.objects.size()));
    for (const ObjectRecord &object : events.objects) {
        // A trainer's range words of -1 leave its sight to the first data word.
        const u16 range = object.trainerType != 0 ? u16 { 0xFFFF } : u16 { 0 };
        // The order of this list is the record's layout: fourteen 16-bit words, then a zero 32-bit
        // word. The cast keeps a negative direction's low 16 bits.
        for (u16 value : { object.localId, object.graphicsId, object.movementType, object.trainerType,
                 object.hideFlag, object.scriptId, static_cast<u16>(object.direction), object.sight, u16 { 0 },
                 u16 { 0 }, range, range, object.x, object.z }) {
            Append16(bytes, value);
        }
        Append32(bytes, 0);
    }
    Append32(bytes, static_cast<u32>(events.warps.size()));
    for (const WarpRecord &warp : events.warps) {
        for (u16 value : { warp.x, warp.z, warp.destMapId, warp.destWarpId }) {
            Append16(bytes, value);
        }
        Append32(bytes, 0);
    }
    Append32(bytes, static_cast<u32>(events.coords.size()));
    for (const CoordRecord &coord : events.coords) {
        for (u16 value : { coord.scriptId, coord.x, coord.z, coord.width, coord.depth, u16 { 0 }, coord.value,
                 coord.varId }) {
            Append16(bytes, value);
        }
    }
    return bytes;
}

void WriteFieldDataTree(const FieldDataTree &tree)
{
    // The calendar fills bytes 3-1832 and a full header table starts at 2001. Its 14232 bytes run
    // past 4001, so the image grows to 16233. Both offsets are odd, so neither table is aligned.
    WriteDataFile("arm9.bin", BuildProgramImage(4001, { { 3, tree.calendar }, { 2001, tree.headerTable } }));
    WriteDataFile("arm9ovt.bin", {});
    WriteDataFile("data/tmap_flags.dat", tree.townMapConditions);
    WriteDataFile("fielddata/mapmatrix/map_matrix.narc", BuildArchive(tree.matrices));
    WriteDataFile("fielddata/eventdata/zone_event.narc", BuildArchive(tree.zoneEvents));
    WriteDataFile("fielddata/script/scr_seq.narc", BuildArchive(tree.scripts));
    WriteDataFile("fielddata/encountdata/vd_enc_data.narc", BuildArchive(tree.encounters));
    WriteDataFile("fielddata/land_data/land_data.narc", BuildArchive(tree.landData));
    WriteDataFile("fielddata/areadata/area_data.narc", BuildArchive(tree.areas));
    WriteDataFile("data/arealight.narc", BuildArchive(tree.lighting));
    WriteDataFile("fielddata/mm_list/move_model_list.narc", BuildArchive(tree.moveModelLists));
    WriteDataFile("fielddata/build_model/build_model.narc", BuildArchive(tree.buildingModels));
    WriteDataFile("fielddata/areadata/area_build_model/area_build.narc", BuildArchive(tree.buildingLists));
    WriteDataFile("fielddata/areadata/area_map_tex/map_tex_set.narc", BuildArchive(tree.mapTextureSets));
    WriteDataFile("fielddata/areadata/area_build_model/areabm_texset.narc", BuildArchive(tree.buildingTextureSets));
    WriteDataFile("arc/bm_anime.narc", BuildArchive(tree.buildingAnimations));
    WriteDataFile("arc/bm_anime_list.narc", BuildArchive(tree.buildingAnimationLists));
    WriteDataFile("data/fldtanime.narc", BuildArchive(tree.textureAnimations));
    WriteDataFile("fielddata/build_model/build_model_matshp.dat", tree.matShapeTable);
    WriteMapObjectArchive({}, tree.figurePictures);
    WriteBerryPatchData();
    WriteAreaNameData();
    // Every battle started on a map plays a transition from it.
    WriteEncounterEffectArchive();
    // With no effects given the archive is not written at all, rather than written empty.
    if (!tree.fieldEffects.empty()) {
        WriteFieldEffectArchive(tree.fieldEffects);
    }
    WriteHiddenMoveEffectArchive(); // the field actions' climb and trail effects
    WriteWeatherArchive(); // every map runs a weather
}

// Lines end in a carriage return alone, without a newline. One block closed by "end" comes before
// the final "EOF".
std::string DaylightText()
{
    return std::string("43200\r") + "1,31,31,31,0,-2896,-2896\r" + "0\r" + "0\r" + "0\r" + "16,16,16\r" + "10,10,10\r"
        + "0,0,0\r" + "0,0,0\r" + "end\r" + "EOF\r";
}

// Matrix 1 and event member 1 are the "home" entries of the trees below, which both give this row
// to map 415. Fields not set here keep the defaults of MapHeaderRow.
MapHeaderRow HomeHeaderRow()
{
    MapHeaderRow home;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    home.placeNameId = 9;
    home.bits = Bits(4, 1, 0);
    return home;
}

FieldDataTree HomeFieldDataTree()
{
    // The filler row: maps that are neither known nor overridden share matrix 2, "other", and the
    // empty event member 0.
    MapHeaderRow other;
    other.matrixId = 2;
    other.eventDataId = 0;
    other.initScriptFileId = 0;
    FieldDataTree tree;
    tree.headerTable = BuildMapHeaderTable(other, { { 415, HomeHeaderRow() } });
    tree.calendar = BuildWeatherCalendar();
    // The known rows name members that the field tree lacks; those maps
    // read as refused, empty members.
    tree.matrices = {
        BuildMatrixMember({ 1, 1, "world", {}, {}, { 0xFFFF } }),
        BuildMatrixMember({ 2, 2, "home", {}, { 1, 2, 3, 4 }, { 10, 11, 12, 13 } }),
        BuildMatrixMember({ 1, 1, "other", {}, {}, { 20 } }),
    };
    ZoneEvents homeEvents;
    homeEvents.bgs = { { 5, 0, 1, 1, 4 }, { 6, 1, 2, 1, 0 }, { 8001, 2, 3, 3, 4 } };
    homeEvents.objects = { { 1, 11, 2, 100, 1, 2, 3 }, { 2, 12, 2, 101, 0, 5, 5 } };
    homeEvents.warps = { { 4, 7, 411, 0 } };
    homeEvents.coords = { { 200, 0, 0, 8, 1, 0, 0x4000 } };
    tree.zoneEvents = { BuildZoneEvents({}), BuildZoneEvents(homeEvents) };
    tree.scripts = { {}, { 1, 2, 3, 4, 0, 0 } };
    tree.encounters = { std::vector<u8>(424, 0) };
    // Members 0-20, so that 20, the land of matrix "other", is the last. The 0xFFFF in matrix
    // "world" names no member.
    tree.landData.assign(21, BuildLandData(LandDataParts {}));
    // Home's ground lies at its block's altitude (1: 8.0 units), where the
    // floor is drawn.
    LandDataParts floor = CheckeredFloor();
    floor.heights = FlatHeightSection(8 * 4096);
    tree.landData[10] = BuildLandData(floor);
    tree.areas = { std::vector<u8>(8, 0) };
    const std::string daylight = DaylightText();
    // Four equal copies, each holding the text's bytes without a terminating zero.
    tree.lighting.assign(4, std::vector<u8>(daylight.begin(), daylight.end()));
    tree.moveModelLists = { { 0xFF, 0xFF } };
    tree.buildingModels = { PlainBlockModelFile() };
    tree.buildingLists = { BuildBuildingList({}) };
    tree.mapTextureSets = { CheckerTextureFile("ground", 0x5294, 0x2108) };
    tree.buildingTextureSets = { CheckerTextureFile("wall", 0x6318, 0x4A52) };
    tree.textureAnimations = { { 0, 0, 0, 0 } };
    tree.matShapeTable = BuildMatShapeTable({}, {});
    return tree;
}

// Starts from the home tree and replaces or extends what a walk between two maps needs: map 415
// and kWalkSecondMap, joined by a warp each way.
FieldDataTree WalkFieldDataTree()
{
    FieldDataTree tree = HomeFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow second = other;
    second.matrixId = 3;
    second.eventDataId = 2;
    second.placeNameId = 5;
    second.bits = Bits(4, 1, 0);
    tree.headerTable = BuildMapHeaderTable(other, { { 415, HomeHeaderRow() }, { kWalkSecondMap, second } });
    // Becomes member 3, the matrixId set in second, because the home tree has three matrices. Its
    // land id 21 is likewise the member appended to landData below, after 0-20.
    tree.matrices.push_back(BuildMatrixMember({ 1, 1, "second", {}, {}, { 21 } }));

    // Home's floor is built anew because the home tree holds it already encoded. Attributes run
    // row by row, 32 to a row, so a tile is at z * 32 + x.
    LandDataParts floor = CheckeredFloor();
    floor.heights = FlatHeightSection(8 * 4096); // home's altitude, as in the home tree
    floor.attributes[kWalkWallZ * 32 + kWalkWallX] = 0x8000;
    // This tile and the warp record in homeEvents must share their coordinates, which is why both
    // use the same constants.
    floor.attributes[kWalkWarpZ * 32 + kWalkWarpX] = 0x6E;
    tree.landData[10] = BuildLandData(floor);
    tree.landData.push_back(BuildLandData(CheckeredFloor(0x3BEE, 0x1DE7)));

    ZoneEvents homeEvents;
    homeEvents.warps = { { kWalkWarpX, kWalkWarpZ, static_cast<u16>(kWalkSecondMap), 0 } };
    ZoneEvents secondEvents;
    secondEvents.warps = { { kWalkArrivalX, kWalkArrivalZ, 415, 0 } };
    // Replaces home's events outright, so the bgs, objects and coords of the home tree are gone
    // here. The order must match the eventDataId values: 0 for the filler, 1 for home, 2 for the
    // second map. Each warp names warp 0 of the other map, the only one there.
    tree.zoneEvents = { BuildZoneEvents({}), BuildZoneEvents(homeEvents), BuildZoneEvents(secondEvents) };
    return tree;
}

} // namespace test
