#pragma once
// The globe's data tree for its tests: the place archive (102) with a
// country record per code and each region row's records, the model
// archive (129) with a two-coloured solid globe, a white pointer, a
// yellow, an orange and a red mark and a striped background, the message
// banks of the globe (356), the country names (694), the region names
// (676-693) and the yes/no answers, and the fonts and window frames.
//
// Places: country c at u = c x 256, v = c x 300; region j of a country C
// at u = C x 256 + 130, v = C x 300 + j x 200. Country 5 is of kind 2 (no
// place).
#include "game/online/globe/globe_internal.h"

#include "g3/g3_params.h"
#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "support/archive_builder.h"
#include "support/creature_picture_builder.h"
#include "support/geometry_list_builder.h"
#include "support/message_bank_builder.h"
#include "support/model_file_builder.h"
#include "support/title_data_tree.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kGlobeCountryCodes = 234;
inline constexpr u32 kGlobeSkippedCountry = 5;

inline u16 GlobeCountryU(u32 country)
{
    return static_cast<u16>(country * 256);
}

inline u16 GlobeCountryV(u32 country)
{
    return static_cast<u16>(country * 300);
}

inline u16 GlobeRegionU(u32 country)
{
    return static_cast<u16>(country * 256 + 130);
}

inline u16 GlobeRegionV(u32 country, u32 region)
{
    return static_cast<u16>(country * 300 + region * 200);
}

inline void PutLe16(std::vector<u8> &bytes, u16 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

inline std::vector<u8> GlobeCountryMember(u32 codes = kGlobeCountryCodes)
{
    std::vector<u8> bytes;
    for (u32 c = 0; c < codes; c++) {
        PutLe16(bytes, c == kGlobeSkippedCountry ? 2 : static_cast<u16>(c % 2));
        PutLe16(bytes, GlobeCountryU(c));
        PutLe16(bytes, GlobeCountryV(c));
    }
    return bytes;
}

inline std::vector<u8> GlobeRegionMember(u32 row)
{
    const u32 country = CountryTable_GetCountryId(row);
    std::vector<u8> bytes;
    for (u32 j = 0; j <= CountryTable_GetRegionCount(row); j++) {
        PutLe16(bytes, GlobeRegionU(country));
        PutLe16(bytes, GlobeRegionV(country, j));
    }
    return bytes;
}

// The places a full archive 102 gives: every country but record 0 and the
// skipped one, then every region.
inline u32 GlobePlaceCount()
{
    u32 count = kGlobeCountryCodes - 2;
    for (u32 row = 1; row < CountryTable_GetCount(); row++) {
        count += CountryTable_GetRegionCount(row);
    }
    return count;
}

inline void WriteGlobePlaceArchive()
{
    std::vector<std::vector<u8>> members(19);
    for (u32 row = 1; row < CountryTable_GetCount(); row++) {
        members[CountryTable_GetPlaceMember(row)] = GlobeRegionMember(row);
    }
    members[GLOBE_COUNTRY_MEMBER] = GlobeCountryMember();
    WriteDataFile(Archive_GetPath(GLOBE_PLACE_ARCHIVE), BuildArchive(members));
}

// Node visibility, matrix, material 0, shape 0, end.
inline const std::vector<u8> kGlobeRenderCommands { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B,
    0x01 };

struct GlobeTriangle {
    s32 corners[3][3];  // model units of 8.0, 20.12
    u16 colour;
};

inline std::vector<u8> GlobeModelOf(const std::string &name, const std::vector<GlobeTriangle> &triangles)
{
    GeometryListBuilder list;
    list.Command(0x40, { 0 });
    for (const GlobeTriangle &t : triangles) {
        list.Command(0x20, { t.colour });
        for (const auto &c : t.corners) {
            list.Command(0x23, { GX_PackVertexPair(c[0], c[1]), static_cast<u32>(c[2]) & 0xFFFF });
        }
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = name;
    model.nodes = { { "root" } };
    model.positionScale = 8 * FX_ONE;
    model.inversePositionScale = FX_ONE / 8;
    model.shapes = { { name, list.words() } };
    model.renderCommands = kGlobeRenderCommands;
    MaterialSpec plain { "plain" };
    plain.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 1, 31, 0);
    plain.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { plain };
    return BuildModelFile({ model }, nullptr).bytes;
}

// An octahedron of radius 36.0: its eight faces blue and green by turns.
inline std::vector<u8> GlobeBallModel()
{
    constexpr s32 r = 36 * FX_ONE / 8;
    const s32 axes[6][3] = { { r, 0, 0 }, { 0, r, 0 }, { -r, 0, 0 }, { 0, -r, 0 }, { 0, 0, r }, { 0, 0, -r } };
    std::vector<GlobeTriangle> faces;
    for (u32 i = 0; i < 4; i++) {
        for (u32 pole : { 4u, 5u }) {
            GlobeTriangle t {};
            const s32 *points[3] = { axes[i], axes[(i + 1) % 4], axes[pole] };
            for (u32 k = 0; k < 3; k++) {
                for (u32 a = 0; a < 3; a++) {
                    t.corners[k][a] = points[k][a];
                }
            }
            t.colour = (i + pole) % 2 == 0 ? 0x6180 : 0x0300 | 0x0004;
            faces.push_back(t);
        }
    }
    return GlobeModelOf("ball", faces);
}

// A square of half size h in front of the globe's surface at z, facing +z.
inline std::vector<u8> GlobeSquareModel(const std::string &name, s32 h, s32 z, u16 colour)
{
    const s32 a = h * FX_ONE / 8;
    const s32 d = z * FX_ONE / 8;
    return GlobeModelOf(name,
        { { { { -a, -a, d }, { a, -a, d }, { a, a, d } }, colour }, { { { -a, -a, d }, { a, a, d }, { -a, a, d } }, colour } });
}

inline constexpr u16 kGlobeMetColour = 0x03FF;    // yellow
inline constexpr u16 kGlobeOtherColour = 0x021F;  // orange
inline constexpr u16 kGlobeOwnColour = 0x001F;    // red

inline void WriteGlobeModelArchive()
{
    std::vector<std::vector<u8>> members(8);
    members[0] = GlobeBallModel();
    members[1] = GlobeSquareModel("own", 4, 38, kGlobeOwnColour);
    members[2] = GlobeSquareModel("pointer", 1, 44, 0x7FFF);
    members[3] = GlobeSquareModel("met", 3, 38, kGlobeMetColour);
    members[4] = GlobeSquareModel("other", 3, 38, kGlobeOtherColour);
    std::vector<std::vector<u8>> background = TitlePictureMembers(2);
    members[5] = background[0];
    members[6] = background[2];
    members[7] = background[1];
    WriteDataFile(Archive_GetPath(GLOBE_MODEL_ARCHIVE), BuildArchive(members));
}

inline std::string GlobeMessageText(u32 message)
{
    return "Globe" + std::to_string(message);
}

inline std::string CountryNameText(u32 country)
{
    return "Land" + std::to_string(country);
}

inline std::string RegionNameText(u32 country, u32 region)
{
    return "Area" + std::to_string(country) + "x" + std::to_string(region);
}

inline std::map<u32, std::vector<u8>> GlobeMessageBanks()
{
    std::map<u32, std::vector<u8>> banks;
    std::vector<Codes> globe;
    for (u32 m = 0; m < 15; m++) {
        globe.push_back(GameText(GlobeMessageText(m)));
    }
    Codes home = GameChars("Home ");
    for (u16 slot : { 0, 1 }) {
        const Codes p = Placeholder(slot);
        home.insert(home.end(), p.begin(), p.end());
        home.push_back(GameChars(" ")[0]);
    }
    home.push_back(0xFFFF);
    globe[13] = home;
    banks[GLOBE_MESSAGE_BANK] = BuildMessageBank(globe, 0x0356);
    std::vector<Codes> yesNo(YES_NO_MESSAGE_NO + 1, GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = GameText("Yes");
    yesNo[YES_NO_MESSAGE_NO] = GameText("No");
    banks[YES_NO_MESSAGE_BANK] = BuildMessageBank(yesNo, 0x0361);
    std::vector<Codes> countries;
    for (u32 c = 0; c < kGlobeCountryCodes; c++) {
        countries.push_back(GameText(CountryNameText(c)));
    }
    banks[COUNTRY_NAMES_BANK] = BuildMessageBank(countries, 0x0694);
    for (u32 row = 1; row < CountryTable_GetCount(); row++) {
        const u32 country = CountryTable_GetCountryId(row);
        std::vector<Codes> regions;
        for (u32 j = 0; j <= CountryTable_GetRegionCount(row); j++) {
            regions.push_back(GameText(RegionNameText(country, j)));
        }
        banks[CountryTable_GetRegionBank(row)] = BuildMessageBank(regions, static_cast<u16>(row));
    }
    return banks;
}

inline void WriteGlobeDataTree()
{
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), GlobeMessageBanks());
    WriteGlobePlaceArchive();
    WriteGlobeModelArchive();
}

} // namespace test
