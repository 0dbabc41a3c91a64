/*
 * Builds synthetic tiles, maps, palettes, cells and animations for the facility's board and puts
 * them into the game's archives for tests. Pictures come from small per-pixel functions, which the
 * helpers turn into 4-bit tiles and wrap as G2D blocks, some of them LZ77-packed. Each writer
 * gathers its members in a map keyed by member number and hands it to
 * FacilityEBoardReplaceMembers, which merges it into what the archive already holds. Tile numbers,
 * cell numbers and palette indices have to agree between the pieces, so a change to a picture's
 * size or colour usually touches several of them.
 */
#include "support/facility_e_board_data.h"

#include "game/data/creature/creature_icon.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/lz77_encoder.h"
#include "g2d_resource/g2d_records.h"

#include <functional>
#include <utility>

namespace test {

namespace {

// Animations below kEvents are event panels. kCursorAnim is also the number of 32 x 32 pictures
// stored before the cursor's larger one, so the cursor's first tile is worked out from it.
constexpr u32 kEvents = 32;
constexpr u32 kCursorAnim = 35;
constexpr u32 kPanelAnims = 36;

// Packs a map entry with the palette line in the top four bits: tile 2 in palette 1 gives 0x1002.
// The tile has to stay below 1024 to keep clear of the flip bits.
u16 Entry(u16 tile, u16 palette)
{
    return static_cast<u16>(tile | palette << 12);
}

std::vector<u8> Tilemap(const std::function<u16(u32 x, u32 y)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    // Entries are pushed row by row, so x has to be the inner loop.
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The well under the panels (columns 6-25, rows 2-21) in a frame a tile wide.
std::vector<u8> BoardMap(u16 frameTile, u16 palette)
{
    // The well is tested first because the frame's rectangle contains it; what the second test
    // still catches is the ring at columns 5 and 26 and rows 1 and 22.
    return EncodeLz77(Tilemap([=](u32 x, u32 y) -> u16 {
        if (x >= 6 && x <= 25 && y >= 2 && y <= 21) {
            return Entry(3, palette);
        }
        if (x >= 5 && x <= 26 && y >= 1 && y <= 22) {
            return Entry(frameTile, palette);
        }
        return Entry(1, palette);
    }),
        false);
}

u8 BoardTilePixel(u32 t, u32 x, u32 y)
{
    switch (t) {
    case 1:
        return 1;
    case 2:
    case 4:
        // Both frame tiles share the edge colour 5 and differ inside, where the tile number
        // doubles as the colour: 2 for the plain frame, 4 for the lit one.
        return x == 0 || y == 0 || x == 7 || y == 7 ? 5 : static_cast<u8>(t);
    case 3:
        return x == 0 && y == 0 ? 6 : 3;
    default:
        return 0;
    }
}

// Draws the tiles one after another, so tile t starts at byte 32 * t. The pixel function is a
// plain pointer, which a lambda converts to only if it captures nothing.
std::vector<u8> Tiles(u32 count, u8 (*pixel)(u32 t, u32 x, u32 y))
{
    std::vector<u8> tiles;
    for (u32 t = 0; t < count; ++t) {
        const std::vector<u8> one = CharTiles4(8, 8, [t, pixel](u32 x, u32 y) { return pixel(t, x, y); });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return tiles;
}

std::vector<u8> Palette(std::vector<u16> colours, u32 lines)
{
    // Pads with black to whole lines of 16 colours; a longer list would be cut to that size.
    colours.resize(16 * lines, 0);
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// One cell a picture: a square object of the size at the sprite's middle.
std::vector<u8> Cells(u32 count, u16 size, u16 tilesEach, u16 radius)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    // Half the object's side in pixels, for square sizes 0 to 3: size 0 gives 4 (8 x 8), size 2
    // gives 16 (32 x 32), size 3 gives 32 (64 x 64).
    const s16 half = static_cast<s16>(4 << size);
    for (u32 c = 0; c < count; ++c) {
        CellDesc cell;
        cell.attributes = radius;
        // Picture c starts at tile c * tilesEach, so tilesEach has to match the picture's size: 16
        // tiles for 32 x 32, 64 for 64 x 64.
        cell.oams = { SquareOam(static_cast<s16>(-half), static_cast<s16>(-half), size,
            static_cast<u16>(c * tilesEach)) };
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// Animation n shows cell n, or cell 0 for every one when still.
std::vector<u8> Anims(u32 count, bool still = false)
{
    AnimBankDesc anims;
    for (u32 n = 0; n < count; ++n) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = static_cast<u16>(still ? 0 : n);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

u8 PanelPixel(u32 a, u32 x, u32 y)
{
    const bool edge = x <= 1 || y <= 1 || x >= 30 || y >= 30;
    if (a < kEvents) {
        if (edge) {
            return 1;
        }
        // e / 8 + 1 white bars in the lower half.
        const u32 bars = a / 8 + 1;
        // A bar is two rows followed by a gap row. Event 13 has 13 / 8 + 1 = 2 bars, on rows 16-17
        // and 19-20, over colour 3 + 13 % 8 = 8. The largest count, 4, ends at row 26, clear of
        // the edge.
        if (y >= 16 && y < 16 + 3 * bars && (y - 16) % 3 != 2 && x >= 6 && x <= 25) {
            return 1;
        }
        return static_cast<u8>(3 + a % 8);
    }
    switch (a) {
    case 32: // the back
        return edge ? 1 : (x + y) % 8 < 2 ? 1 : 2;
    case 33: // half turned
        return x < 8 || x > 23 ? 0 : x == 8 || x == 23 || y <= 1 || y >= 30 ? 1 : 2;
    case 34: // on edge
        return x >= 14 && x <= 17 ? 1 : 0;
    default:
        return 0;
    }
}

// The cursor: a ring 4 pixels wide round the panel, in a 64 x 64 object.
u8 CursorPixel(u32 x, u32 y)
{
    const bool outer = x >= 12 && x <= 51 && y >= 12 && y <= 51;
    const bool inner = x >= 16 && x <= 47 && y >= 16 && y <= 47;
    return outer && !inner ? 15 : 0;
}

u8 ButtonPixel(u32 look, u32 x, u32 y)
{
    // Coordinates are doubled because the centre falls between pixels 31 and 32. The radii are
    // therefore in half pixels: the disc reaches 31 pixels and its white rim starts beyond 27.
    const s32 dx = 2 * static_cast<s32>(x) - 63;
    const s32 dy = 2 * static_cast<s32>(y) - 63;
    const s32 d = dx * dx + dy * dy;
    if (d > 62 * 62) {
        return 0;
    }
    if (d > 54 * 54) {
        return 1;
    }
    if (y >= 29 && y <= 34 && x >= 16 && x <= 47) {
        return 5;
    }
    // Looks 0 to 2 take colours 2 to 4, so colour 5 is free for the bar across the middle.
    return static_cast<u8>(2 + look);
}

void WriteBoardLayers()
{
    std::map<u32, std::vector<u8>> bg;
    bg[120] = EncodeLz77(CharacterFile(5, 1, Tiles(5, BoardTilePixel)), false);
    bg[116] = BoardMap(2, 0);
    bg[117] = BoardMap(4, 0);
    bg[118] = BoardMap(2, 1);
    bg[119] = BoardMap(4, 1);
    std::vector<u16> colours(16 * 7, 0);
    const u16 lines[2][6] = {
        { Rgb15(4, 6, 12), Rgb15(22, 16, 6), Rgb15(2, 3, 6), Rgb15(31, 27, 8), Rgb15(12, 8, 2), Rgb15(6, 8, 14) },
        { Rgb15(4, 12, 6), Rgb15(10, 22, 10), Rgb15(2, 6, 3), Rgb15(16, 31, 16), Rgb15(4, 12, 4), Rgb15(6, 14, 8) },
    };
    for (u32 l = 0; l < 2; ++l) {
        for (u32 c = 0; c < 6; ++c) {
            colours[l * 16 + 1 + c] = lines[l][c];
        }
    }
    bg[167] = Palette(colours, 7);
    bg[122] = EncodeLz77(CharacterFile(3, 1, Tiles(3, [](u32 t, u32, u32) -> u8 { return static_cast<u8>(t); })),
        false);
    bg[121] = EncodeLz77(Tilemap([](u32, u32 y) -> u16 { return y >= 20 && y <= 23 ? 2 : 1; }), false);
    bg[168] = Palette({ 0, Rgb15(6, 4, 10), Rgb15(12, 10, 18) }, 2);
    FacilityEBoardReplaceMembers(150, bg);
}

void WriteBoardSprites()
{
    std::map<u32, std::vector<u8>> obj;
    std::vector<u8> panels;
    // Panel pictures take 16 tiles each and come in animation order, with the cursor's 64 tiles
    // after them. The cell bank below counts on this layout.
    for (u32 a = 0; a < kCursorAnim; ++a) {
        const std::vector<u8> one = CharTiles4(32, 32, [a](u32 x, u32 y) { return PanelPixel(a, x, y); });
        panels.insert(panels.end(), one.begin(), one.end());
    }
    const std::vector<u8> cursor = CharTiles4(64, 64, CursorPixel);
    panels.insert(panels.end(), cursor.begin(), cursor.end());
    // A row of 4 tiles is 128 bytes, so the size divided by 128 is the height in tiles: 35 * 16 +
    // 64 = 624 tiles make 156 rows.
    obj[18] = EncodeLz77(ObjCharacterFile(4, static_cast<u16>(panels.size() / 128), panels), false);
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (u32 c = 0; c < kCursorAnim; ++c) {
        CellDesc cell;
        cell.attributes = 6;
        cell.oams = { SquareOam(-16, -16, 2, static_cast<u16>(c * 16)) };
        bank.cells.push_back(cell);
    }
    CellDesc ring;
    ring.attributes = 10;
    // The cursor starts at tile 35 * 16 = 560, right after the last panel picture.
    ring.oams = { SquareOam(-32, -32, 3, static_cast<u16>(kCursorAnim * 16)) };
    bank.cells.push_back(ring);
    obj[20] = EncodeLz77(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)), false);
    obj[19] = EncodeLz77(Anims(kPanelAnims), false);
    // Colours 3 to 10 are the eight event colours PanelPixel picks with a % 8; 1 is the white of
    // edges and bars, 2 the dark fill of the back.
    std::vector<u16> colours = { 0, Rgb15(31, 31, 31), Rgb15(6, 8, 20), Rgb15(30, 6, 6), Rgb15(30, 18, 4),
        Rgb15(28, 28, 4), Rgb15(6, 24, 6), Rgb15(4, 24, 24), Rgb15(6, 10, 30), Rgb15(20, 6, 28), Rgb15(28, 10, 20) };
    colours.resize(16, 0);
    // Set after the resize, since index 15 doesn't exist in the shorter list. CursorPixel draws
    // with it.
    colours[15] = Rgb15(31, 31, 0);
    obj[40] = Palette(colours, 8);
    std::vector<u8> buttons;
    for (u32 look = 0; look < 3; ++look) {
        const std::vector<u8> one = CharTiles4(64, 64, [look](u32 x, u32 y) { return ButtonPixel(look, x, y); });
        buttons.insert(buttons.end(), one.begin(), one.end());
    }
    // Three discs of 64 tiles each fill 8 x 24 tiles, matching the 64 tiles a picture given to
    // Cells.
    obj[21] = EncodeLz77(ObjCharacterFile(8, 24, buttons), false);
    obj[23] = EncodeLz77(Cells(3, 3, 64, 10), false);
    obj[22] = EncodeLz77(Anims(3), false);
    obj[41] = Palette({ 0, Rgb15(31, 31, 31), Rgb15(30, 4, 4), Rgb15(14, 2, 2), Rgb15(14, 14, 14), Rgb15(31, 31, 31) },
        2);
    FacilityEBoardReplaceMembers(151, obj);
}

void WriteMarkers()
{
    const std::vector<u8> square = CharTiles4(8, 8, [](u32 x, u32 y) -> u8 {
        return x == 0 || y == 0 || x == 7 || y == 7 ? 1 : 2;
    });
    // These members go in unpacked, and in another order than the board's sprites: animations,
    // cells, tiles, palette.
    FacilityEBoardReplaceMembers(20, {
        { 18, Anims(1) },
        { 19, Cells(1, 0, 1, 2) },
        { 20, ObjCharacterFile(1, 1, square) },
        { 21, Palette({ 0, Rgb15(8, 6, 0), Rgb15(31, 28, 4) }, 3) },
    });
}

} // namespace

void WriteFacilityCreatureIcons()
{
    std::map<u32, std::vector<u8>> icons;
    for (u32 species = 0; species <= 493; ++species) {
        // Bodies use colours 2 to 6, the last five of the palette written below; species 493 gets
        // 2 + 493 % 5 = 5. Colour 1 is kept for outline and eyes.
        const u8 body = static_cast<u8>(2 + species % 5);
        const std::vector<u8> pixels = CharTiles4(32, 32, [body](u32 x, u32 y) -> u8 {
            const s32 dx = 2 * static_cast<s32>(x) - 31;
            const s32 dy = 2 * static_cast<s32>(y) - 31;
            const s32 d = dx * dx + dy * dy;
            if (d > 26 * 26) {
                return 0;
            }
            const bool eye = y >= 11 && y <= 13 && ((x >= 10 && x <= 12) || (x >= 19 && x <= 21));
            return d > 22 * 22 || eye ? 1 : body;
        });
        icons[CreatureIcon_GetMemberIndex(species, 0, 0)] = ObjCharacterFile(4, 4, pixels);
    }
    icons[CreatureIcon_GetPaletteMemberIndex()] = Palette({ 0, Rgb15(3, 3, 5), Rgb15(30, 12, 8), Rgb15(8, 26, 10),
                                                              Rgb15(10, 14, 31), Rgb15(28, 24, 6), Rgb15(26, 10, 28) },
        3);
    icons[CreatureIcon_GetCellMemberIndex2()] = Cells(1, 2, 16, 6);
    // Both animations show cell 0, the only cell in the icon bank.
    icons[CreatureIcon_GetAnimMemberIndex2()] = Anims(2, true);
    FacilityEBoardReplaceMembers(CREATURE_ICON_ARCHIVE, icons);
}

// Reads every present member, overlays the new ones and rebuilds the whole archive, so successive
// calls add up. A number given again replaces the earlier bytes, and a missing archive starts out
// empty.
void FacilityEBoardReplaceMembers(u32 archive, const std::map<u32, std::vector<u8>> &add)
{
    std::vector<std::vector<u8>> members;
    if (Archive_Exists(archive)) {
        const u32 count = Archive_GetMemberCountById(archive);
        for (u32 m = 0; m < count; ++m) {
            std::vector<u8> bytes(Archive_GetMemberSizeById(archive, m));
            // An empty member has nothing to read but is still pushed, so that later members keep
            // their numbers.
            if (!bytes.empty()) {
                Archive_ReadMemberById(bytes.data(), archive, m);
            }
            members.push_back(std::move(bytes));
        }
    }
    for (const auto &[m, bytes] : add) {
        // Writing past the end fills the gap with empty members: putting member 18 into an empty
        // archive creates 0 to 17 as well.
        if (members.size() <= m) {
            members.resize(m + 1);
        }
        members[m] = bytes;
    }
    WriteDataFile(Archive_GetPath(archive), BuildArchive(members));
}

// The three member numbers must differ, because they are keys of one map and a repeated key would
// lose a member.
void WriteFacilityEBackdrop(u32 tiles, u32 tilemap, u32 palette)
{
    CharacterDesc chars;
    chars.width = 3;
    chars.height = 1;
    chars.pixelFormat = 4;
    chars.pixels.assign(3 * 64, 0);
    // At 8 bits a pixel a tile is 64 bytes. Tile 0 stays clear, tile 1 is solid, and tile 2 has
    // colour 2 in its first 8 bytes, its top row, which draws the line along row 9 of the map.
    for (u32 i = 0; i < 64; ++i) {
        chars.pixels[64 + i] = 1;
        chars.pixels[128 + i] = i < 8 ? 2 : 1;
    }
    const std::vector<u8> map = Tilemap([](u32 x, u32 y) -> u16 {
        if (x < 8 || x > 23) {
            return 0;
        }
        if (y == 9) {
            return 2;
        }
        return y >= 10 && y <= 14 ? 1 : 0;
    });
    std::vector<u16> colours(256, 0);
    colours[1] = Rgb15(20, 4, 6);
    colours[2] = Rgb15(31, 26, 6);
    PaletteDesc desc;
    desc.format = 4;
    desc.colors = colours;
    FacilityEBoardReplaceMembers(150, {
        { tiles, EncodeLz77(G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)), false) },
        { tilemap, EncodeLz77(map, false) },
        { palette, G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc)) },
    });
}

// Gives tests the file's own bank builder, leaving still at its default so that cell numbers
// follow animation numbers.
std::vector<u8> FacilityEBoardAnims(u32 count)
{
    return Anims(count);
}

// The steps share no data and merge into their archives, so none depends on another having run
// first.
void WriteFacilityEBoardGraphics()
{
    WriteBoardLayers();
    WriteBoardSprites();
    WriteMarkers();
    WriteFacilityCreatureIcons();
}

} // namespace test
