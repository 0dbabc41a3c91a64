/*
 * Frame pictures are drawn pixel by pixel and paired with a palette for each style, while the
 * place names become a message bank whose entry numbers are the ids used in map header rows.
 * WriteAreaNameData puts both on disk, and OutdoorWalkFieldDataTree supplies the maps that refer
 * to them.
 */
#include "support/area_name_builder.h"

#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <filesystem>

namespace test {

std::vector<u8> AreaFrameCharacterFile(u32 tiles)
{
    constexpr u32 kColumns = 17;
    const u32 width = kColumns * 8;
    // Rounds up to whole tile rows: 85 tiles give 5 rows or 40 pixels, 86 would give 6 rows.
    const u32 height = (tiles + kColumns - 1) / kColumns * 8;
    std::vector<u8> pixels(tiles * 32, 0);
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            const u32 tile = (y / 8) * kColumns + x / 8;
            // A last row that is not full has cells without a tile, and drawing them would write
            // past the pixel buffer.
            if (tile >= tiles) {
                continue;
            }
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // Two pixels of border on each side win over the band, which leaves rows 2-5 for
            // colour 4.
            const u8 color = border ? 1 : (y < 6 ? 4 : 0);
            u8 &byte = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            // Two pixels share a byte, the even one in the low half, so the other half is kept.
            // Pixel (9, 10) lies in tile 18 and sets the high half of byte 584.
            byte = static_cast<u8>((x % 2) == 0 ? (byte & 0xF0) | color : (byte & 0x0F) | (color << 4));
        }
    }
    return CharacterFile(static_cast<u16>(kColumns), static_cast<u16>(height / 8), pixels);
}

std::vector<u8> AreaFramePaletteFile()
{
    // 0 clear, 1 navy border, 2 grey shadow, 3 white letters, 4 sky band.
    return PaletteFile({ 0x0000, 0x4C63, 0x294A, 0x7FFF, 0x7E8C });
}

std::vector<std::vector<u8>> AreaFrameMembers(u32 styles)
{
    std::vector<std::vector<u8>> members;
    for (u32 i = 0; i < styles; ++i) {
        // Style n has its frame at member 2n and its palette at 2n + 1, so the push order matters.
        members.push_back(AreaFrameCharacterFile());
        members.push_back(AreaFramePaletteFile());
    }
    return members;
}

std::vector<std::string> PlaceNames()
{
    return { "", "NORTH SHORE", "PINE HILL", "ROUTE 2", "OLD MILL", "SANDY BAY", "LAKE VIEW", "STONE GATE",
        "MISTY WOODS", "HOME TOWN" };
}

std::vector<u8> PlaceNameBank(const std::vector<std::string> &names)
{
    std::vector<Codes> entries;
    for (const std::string &name : names) {
        entries.push_back(GameText(name));
    }
    return BuildMessageBank(entries, 0x1234);
}

FieldDataTree OutdoorWalkFieldDataTree(u8 secondStyle)
{
    FieldDataTree tree = WalkFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    // Rows start as copies, so matrix 2 has to be set before this point; the last two rows keep
    // it.
    MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    home.placeNameId = 9;
    home.bits = 4 | 1 << 7;
    MapHeaderRow second = other;
    second.matrixId = 3;
    second.eventDataId = 2;
    second.placeNameId = 5;
    second.popupStyle = secondStyle;
    MapHeaderRow noStyle = other;
    noStyle.popupStyle = 0;
    MapHeaderRow otherBuilding = other;
    otherBuilding.bits = 5;
    tree.headerTable = BuildMapHeaderTable(other, { { 415, home }, { kWalkSecondMap, second },
        { kAreaNameNoStyleMap, noStyle }, { kAreaNameBuildingMap, otherBuilding } });
    return tree;
}

void WriteAreaNameData()
{
    WriteDataFile(kAreaFramePath, BuildArchive(AreaFrameMembers()));
    // An existing archive is left as it is, since writing this single bank over it would lose the
    // others.
    if (!std::filesystem::exists(kMessageArchivePath)) {
        WriteMessageArchive(kMessageArchivePath, { { kPlaceNameBank, PlaceNameBank() } });
    }
}

} // namespace test
