/*
 * Draws the radar's graphics in code and packs them as the seven members of its archive.
 * Background tiles, tilemap and marker sprites refer to each other by position, so the order in
 * which tiles, cells and palette colours are appended is what the indices elsewhere rely on. The
 * writer stores the archive and adds a default sprite animation file only when none exists yet.
 */
#include "support/underground_radar_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <array>
#include <cstdlib>

namespace test {
namespace {

constexpr u8 kFrame = 1;
constexpr u8 kFloor = 2;
constexpr u8 kGrid = 3;

std::vector<u8> Tiles()
{
    std::vector<u8> tiles;
    // A tile's number is its place in this buffer, so the tilemap's entries 1 to 3 depend on this
    // order, with the grid tile last.
    for (u8 colour : { u8 { 0 }, kFrame, kFloor }) {
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32, u32) { return colour; });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    const std::vector<u8> grid = CharTiles4(8, 8, [](u32 x, u32 y) { return x == 0 || y == 0 ? kGrid : kFloor; });
    tiles.insert(tiles.end(), grid.begin(), grid.end());
    return tiles;
}

std::vector<u8> Tilemap()
{
    ScreenDesc screen;
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            const bool floor = x >= 7 && x <= 24 && y >= 1 && y <= 16;
            // Counted from the floor's corner, not the screen's: lines fall on columns 7, 11, 15,
            // 19 and 23 and rows 1, 5, 9 and 13.
            const bool grid = floor && (x - 7) % 4 == 0 && (y - 1) % 4 == 0;
            screen.entries.push_back(static_cast<u16>(grid ? 3 : floor ? 2 : 1));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::array<u16, 3> Oam(s16 x, s16 y, u16 name)
{
    // Negative offsets wrap into the 8-bit y and 9-bit x fields: -4 becomes 0xFC and 0x1FC. The
    // bits left zero mean a square 8 x 8 sprite in 16 colours.
    return { static_cast<u16>(y & 0xFF), static_cast<u16>(x & 0x1FF), name };
}

std::vector<std::vector<u8>> Sprites()
{
    std::vector<u8> sheet;
    auto diamond = [&sheet](u8 colour) {
        // Taken before the tile is appended, so the three diamonds get names 0, 1 and 2.
        const u16 name = static_cast<u16>(sheet.size() / 32);
        const std::vector<u8> tiles = CharTiles4(8, 8, [colour](u32 x, u32 y) -> u8 {
            // Doubling the coordinates puts the centre between pixels 3 and 4. Pixel (3, 3) gives
            // 2 and is filled, (0, 3) gives 8 and is outline, (0, 0) gives 14 and stays
            // transparent.
            const u32 d = static_cast<u32>(std::abs(static_cast<int>(2 * x) - 7) + std::abs(static_cast<int>(2 * y) - 7));
            return d <= 6 ? colour : d <= 8 ? 1 : 0;
        });
        sheet.insert(sheet.end(), tiles.begin(), tiles.end());
        return name;
    };
    const u16 other = diamond(2);
    const u16 own = diamond(3);
    const u16 object = diamond(4);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (u16 name : { other, own, object }) {
        CellDesc c;
        c.attributes = 4;
        c.oams = { Oam(-4, -4, name) };
        cells.cells.push_back(c);
    }
    AnimBankDesc anims;
    for (u16 sequence = 0; sequence < 13; ++sequence) {
        AnimSequenceDesc s;
        s.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc f;
        f.duration = 4;
        // Sequences 0 and 1 show their own cells; 2 to 12 share the object's cell.
        f.index = static_cast<u16>(sequence < 2 ? sequence : 2);
        s.frames.push_back(f);
        anims.sequences.push_back(s);
    }
    return { ObjCharacterFile(static_cast<u16>(sheet.size() / 32), 1, sheet),
        G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

} // namespace

std::vector<std::vector<u8>> UndergroundRadarMembers()
{
    std::vector<u16> background = { 0, Rgb15(4, 5, 8), Rgb15(12, 9, 6), Rgb15(16, 13, 9) };
    background.resize(16, 0);
    std::vector<u16> markers = { 0, Rgb15(2, 2, 3), Rgb15(30, 6, 6), Rgb15(31, 29, 6), Rgb15(8, 28, 10) };
    // Two full lines of 16 colours, matching the count given to the palette file below; the second
    // is all zero.
    markers.resize(32, 0);
    const std::vector<u8> tiles = Tiles();
    const std::vector<std::vector<u8>> sprites = Sprites();
    return { PaletteLinesFile(background, 1), CharacterFile(static_cast<u16>(tiles.size() / 32), 1, tiles), Tilemap(),
        PaletteLinesFile(markers, 2), sprites[0], sprites[1], sprites[2] };
}

void WriteUndergroundRadarGraphics()
{
    WriteDataFile(Archive_GetPath(kUndergroundRadarArchive), BuildArchive(UndergroundRadarMembers()));
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

} // namespace test
