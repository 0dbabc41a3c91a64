#include "support/facility_room_archive.h"

#include "g2d_resource/resource_file.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/grid_world_archives.h"
#include "support/lz77_encoder.h"

namespace test {

namespace {

constexpr u32 kTileCount = 8;
// Map tiles are numbered from here, so that their 4-bit and 8-bit copies
// lie apart in the one member (MapTiles).
constexpr u16 kMapTileBase = 8;

// Colour of pixel (x, y) of picture t: 0 clear, 1-5 plain, 6 a checker of
// 2 and 3, 7 a framed 4.
u8 Pixel(u32 t, u32 x, u32 y)
{
    if (t == 6) {
        return ((x / 2 + y / 2) & 1) ? 2 : 3;
    }
    if (t == 7) {
        return x == 0 || y == 0 || x == 7 || y == 7 ? 5 : 4;
    }
    return static_cast<u8>(t);
}

std::vector<u8> Compressed(const std::vector<u8> &bytes)
{
    return EncodeLz77(bytes, false);
}

// The lower screen's tiles: pictures 0-7 as tiles 0-7, 4 bits a pixel.
std::vector<u8> Tiles()
{
    std::vector<u8> tiles;
    for (u32 t = 0; t < kTileCount; t++) {
        const std::vector<u8> one = CharTiles4(8, 8, [t](u32 x, u32 y) { return Pixel(t, x, y); });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return Compressed(CharacterFile(kTileCount, 1, tiles));
}

// The map tiles. Member 0 serves the 16-colour text layers of mode 0 and
// the 256-colour layers of mode 5 alike, and a layer reads tile n at 32 n
// bytes (4 bits) or 64 n (8 bits): picture t is tile 8 + t both ways, its
// 4-bit copy at 32 (8 + t) and its 8-bit copy (colours 17 c) at 64 (8 + t),
// and tile 0 is clear in both.
// swapped: scene 10's second tile frame, each picture in another colour.
std::vector<u8> MapTiles(bool swapped = false, u32 tiles = 2 * kMapTileBase)
{
    std::vector<u8> bytes(tiles * 64, 0);
    for (u32 t = 1; t < kTileCount; t++) {
        const u32 tile = kMapTileBase + t;
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                const u8 plain = Pixel(t, x, y);
                const u8 c = swapped && plain != 0 ? static_cast<u8>(6 - plain) : plain;
                bytes[tile * 32 + y * 4 + x / 2] |= static_cast<u8>(x % 2 == 0 ? c : c << 4);
                bytes[tile * 64 + y * 8 + x] = static_cast<u8>(17 * c);
            }
        }
    }
    return bytes;
}

std::vector<u8> TileFile(const std::vector<u8> &bytes)
{
    CharacterDesc desc;
    desc.width = static_cast<u16>(bytes.size() / 64);
    desc.height = 1;
    desc.pixelFormat = 4;
    desc.pixels = bytes;
    return Compressed(G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc)));
}

// Scene 14's tiles: the map tiles, and its blinking 2 x 2 patch (tiles 108,
// 109, 124, 125 when off, clear; 110, 111, 126, 127 when on, framed) at 8
// bits a pixel.
std::vector<u8> BlinkTiles()
{
    std::vector<u8> bytes = MapTiles(false, 128);
    for (u32 tile : { 110u, 111u, 126u, 127u }) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                bytes[tile * 64 + y * 8 + x] = static_cast<u8>(17 * Pixel(7, x, y));
            }
        }
    }
    return TileFile(bytes);
}

// Scene 11's tiles: the map tiles, then facility D's round panel for round
// 0 at 8 bits a pixel (tiles 16-20, 48-52 and 80-84, the left half of the
// block; the layer mirrors it for the right). Each has a bar on its left
// and a diagonal from its top left, so a mirrored tile shows as one.
std::vector<u8> PanelTiles()
{
    std::vector<u8> bytes = MapTiles(false, 96);
    for (u32 row = 0; row < 3; row++) {
        for (u32 column = 0; column < 5; column++) {
            const u32 tile = 16 + 32 * row + column;
            const u8 fill = static_cast<u8>(1 + (row + column) % 3);
            for (u32 y = 0; y < 8; y++) {
                for (u32 x = 0; x < 8; x++) {
                    const u8 c = x < 2 ? 5 : x == y ? 4 : fill;
                    bytes[tile * 64 + y * 8 + x] = static_cast<u8>(17 * c);
                }
            }
        }
    }
    return TileFile(bytes);
}

u16 Hue(u32 seed, u32 c)
{
    return Rgb15((seed * 5 + c * 6) % 32, (seed * 11 + c * 3 + 8) % 32, (seed * 3 + 31 - c * 4) % 32);
}

std::vector<u8> Palette(u32 seed)
{
    std::vector<u16> colours(4096, 0);
    for (u32 c = 1; c < 6; c++) {
        colours[c] = Hue(seed, c);             // line 0 of a text layer
        colours[c * 17] = Hue(seed + 7, c);    // the 256-colour layers
    }
    PaletteDesc desc;
    desc.format = 4;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// A size x size room in rows of size entries, as a layer of that size
// reads it. The map view reads a room over 32 tiles in 32 x 32 blocks,
// that is rows 2y and 2y + 1 of its first block are halves of row y here;
// as every row repeats after 32 tiles, it shows the same room twice as tall.
std::vector<u8> Room(u32 size, bool second)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(size * 8);
    screen.height = static_cast<u16>(size * 8);
    for (u32 y = 0; y < size; y++) {
        for (u32 x = 0; x < size; x++) {
            u32 picture = 0;
            if (second) {
                picture = (x % 8 == 1 && y % 6 <= 1) || y == 1 ? 7 : 0;
            } else {
                picture = (x / 4 + y / 4) % 2 == 0 ? 1 + (x / 8 + y / 8) % 4 : 6;
            }
            screen.entries.push_back(static_cast<u16>(picture != 0 ? kMapTileBase + picture : 0));
        }
    }
    return Compressed(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)));
}

// Scene 10's second tilemap: the 64 x 64 room's first 32 rows (what a frame
// copies) in diagonal bands of framed and checked tiles.
std::vector<u8> BandedRoom()
{
    ScreenDesc screen;
    screen.width = 64 * 8;
    screen.height = 32 * 8;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 64; x++) {
            const u32 picture = (x + y) / 3 % 2 == 0 ? 7 : 6;
            screen.entries.push_back(static_cast<u16>(kMapTileBase + picture));
        }
    }
    return Compressed(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)));
}

std::vector<u8> LowerScreen()
{
    ScreenDesc screen;
    for (u32 y = 0; y < 24; y++) {
        for (u32 x = 0; x < 32; x++) {
            const bool band = y >= 8 && y < 16;
            const bool frame = x == 0 || y == 0 || x == 31 || y == 23;
            screen.entries.push_back(static_cast<u16>(frame ? 7 : band ? 6 : (x + y) % 2 ? 1 : 2));
        }
    }
    return Compressed(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)));
}

} // namespace

std::vector<std::vector<u8>> FacilityRoomMembers()
{
    std::vector<std::vector<u8>> members(kFacilityRoomMembers);
    // Tiles, palettes, then the tilemaps of the scene table's rows, each as
    // large as the layers of its rooms: 64 x 64 for screen size code 4, 32 x
    // 32 for code 1. Members 1-3 serve rooms of both modes; the map view of
    // mode 0 takes any size.
    for (u32 m : { 0u, 45u, 16u, 14u, 19u, 25u, 29u, 27u, 127u, 56u, 54u, 89u }) {
        members[m] = TileFile(MapTiles());
    }
    for (u32 m : { 129u, 141u, 132u, 131u, 133u, 135u, 140u, 136u, 172u, 143u, 142u, 169u }) {
        members[m] = Palette(m);
    }
    for (u32 m : { 1u, 49u, 46u, 17u, 30u, 28u, 128u, 55u }) {
        members[m] = Room(32, false);
    }
    for (u32 m : { 2u, 50u, 47u, 20u, 26u, 52u }) {
        members[m] = Room(64, false);
    }
    members[33] = Room(32, true);
    for (u32 m : { 3u, 51u, 48u, 22u, 57u }) {
        members[m] = Room(64, true);
    }
    // Scene 10's second tile frame and tilemap (its first are 14 and 20).
    members[15] = TileFile(MapTiles(true));
    members[21] = BandedRoom();
    // Facility E's linked backdrop, a second map for its room's map layer.
    members[53] = BandedRoom();
    members[127] = BlinkTiles();
    members[25] = PanelTiles();
    members[125] = Tiles();
    members[126] = LowerScreen();
    members[171] = PaletteFile({ 0, Rgb15(6, 10, 20), Rgb15(10, 16, 28), Rgb15(24, 24, 30), Rgb15(30, 28, 8),
        Rgb15(20, 6, 6) });
    return members;
}

void WriteFacilityRoomArchive(const std::vector<std::vector<u8>> &members)
{
    WriteGameArchive(150, members);
}

void WriteFacilityRoomArchives()
{
    WriteFacilityRoomArchive(FacilityRoomMembers());
    WriteGridCharacterArchive({ { 0 }, { 97 }, { 3 }, { 5 }, { 11 }, { 31 } });
    WriteGridRoomArchive();
}

} // namespace test
