/*
 * Builds small graphics, text and model files in memory and writes them as archives at the paths
 * Archive_GetPath gives. The helpers make flat-coloured tiles, tilemaps computed cell by cell and
 * 16-colour palettes, and each writer puts the results at fixed member numbers. Tile order,
 * tilemap values and palette entries depend on each other, so a change to one must be followed
 * through the others.
 */
#include "support/scene_demo_data.h"

#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/building_builder.h"
#include "support/g2d_file_builder.h"
#include "support/text_screen.h"

#include <functional>
#include <initializer_list>

namespace test {

namespace {

std::vector<u8> SolidTiles(std::initializer_list<u8> colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        // A 4-bit tile is 32 bytes with two pixels in each, so colour 3 becomes 0x33. Colours must
        // stay below 16.
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

std::vector<u8> Tilemap(u32 rows, const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = static_cast<u16>(rows * 8);
    for (u32 y = 0; y < rows; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u8> Palette(std::initializer_list<u16> colours)
{
    PaletteDesc palette;
    palette.colors = colours;
    // A short list is padded with black and a longer one is cut.
    palette.colors.resize(16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// The page's frame on rows 1-22 of the 64-row layer, where the texts are:
// on the main screen at the start, on the sub screen once slid.
u16 FrameEntry(u32 x, u32 y)
{
    // Cells outside the frame take tile 0. Inside, (1, 5) gives the edge tile 1 and (2, 5) the
    // inner tile 2.
    if (y < 1 || y > 22 || x < 1 || x > 30) {
        return 0;
    }
    return (y == 1 || y == 22 || x == 1 || x == 30) ? 1 : 2;
}

} // namespace

std::vector<u8> CertificateBank()
{
    Codes to = GameChars("TO ");
    const Codes slot = Placeholder(0);
    to.insert(to.end(), slot.begin(), slot.end());
    // This text is joined from parts, so its end code is appended by hand.
    to.push_back(0xFFFF);
    return BuildMessageBank({ to, GameText("FOR BRAVERY"), GameText("FOR KINDNESS"), GameText("SIGNED") }, 0x0101);
}

void WriteCertificateData(bool texts, std::map<u32, std::vector<u8>> banks)
{
    std::vector<std::vector<u8>> m(12);
    for (u32 variant = 0; variant < 2; ++variant) {
        // Each kind of file sits in an even and odd pair: variant 0 fills members 0, 2, 4, 6, 8
        // and 10, variant 1 the odd ones up to 11.
        const u32 a = 4 + variant;
        m[a & 1] = CharacterFile(3, 1, SolidTiles({ 0, 1, 2 }));
        m[a] = Palette({ 0, Rgb15(28, 22, 4), Rgb15(31, 30, 26) });
        m[a - 2] = CharacterFile(2, 1, SolidTiles({ 1, 2 }));
        m[a + 2] = Palette({ 0, variant == 0 ? Rgb15(4, 8, 20) : Rgb15(20, 4, 8), Rgb15(8, 12, 24) });
        m[a + 4] = Tilemap(64, FrameEntry);
        // Diagonal bands two cells wide: x + y of 0 or 1 gives tile 0, 2 or 3 gives tile 1.
        m[a + 6] = Tilemap(32, [](u32 x, u32 y) { return static_cast<u16>((x + y) / 2 % 2); });
    }
    WriteDataFile(Archive_GetPath(132), BuildArchive(m));
    if (texts) {
        // Replaces any bank 1 the caller passed; without texts, banks goes unused.
        banks[1] = CertificateBank();
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
}

void WriteTvClipData()
{
    // Members 0 and 3 keep these four zero bytes.
    std::vector<std::vector<u8>> clip(6, std::vector<u8>(4));
    clip[1] = CharacterFile(3, 1, SolidTiles({ 0, 3, 4 }));
    clip[4] = Tilemap(32, [](u32 x, u32 y) -> u16 {
        if (x >= 6 && x < 26 && y >= 4 && y < 20) {
            return (x == 6 || x == 25 || y == 4 || y == 19) ? 1 : 2;
        }
        return 0;
    });
    clip[2] = CharacterFile(2, 1, SolidTiles({ 0, 5 }));
    clip[5] = Tilemap(32, [](u32, u32 y) { return static_cast<u16>(y % 4 == 0 ? 1 : 0); });
    WriteDataFile(Archive_GetPath(136), BuildArchive(clip));
    std::vector<std::vector<u8>> room(5, std::vector<u8>(4));
    // 256-colour tiles: 64 bytes each.
    std::vector<u8> pixels(64, 6);
    pixels.insert(pixels.end(), 64, 7);
    CharacterDesc chars;
    chars.width = 2;
    chars.height = 1;
    chars.pixelFormat = 4;
    chars.pixels = pixels;
    room[2] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    room[4] = Tilemap(32, [](u32 x, u32 y) { return static_cast<u16>(y > 20 || x % 8 == 0 ? 1 : 0); });
    PaletteDesc palette;
    palette.colors.assign(256, 0);
    // Entries 3 to 5 are the colours the tiles of archive 136 name, as no palette is written
    // there; 6 and 7 are the room's own.
    palette.colors[3] = Rgb15(10, 10, 12);
    palette.colors[4] = Rgb15(24, 28, 31);
    palette.colors[5] = Rgb15(31, 31, 31);
    palette.colors[6] = Rgb15(16, 10, 6);
    palette.colors[7] = Rgb15(10, 6, 3);
    room[3] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    WriteDataFile(Archive_GetPath(193), BuildArchive(room));
}

void WriteTitleDemoData()
{
    std::vector<std::vector<u8>> members(19);
    members[16] = DoorBuildingModelFile();
    std::vector<bool> blink(24);
    for (size_t i = 0; i < blink.size(); ++i) {
        // Even frames are true, so the door is visible on frame 0.
        blink[i] = i % 2 == 0;
    }
    members[18] = DoorVisibilityAnimFile(blink);
    std::vector<bool> late(40, true);
    for (size_t i = 0; i < 20; ++i) {
        late[i] = false;
    }
    members[17] = DoorVisibilityAnimFile(late);
    WriteDataFile(Archive_GetPath(48), BuildArchive(members));
}

} // namespace test
