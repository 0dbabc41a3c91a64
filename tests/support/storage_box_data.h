#pragma once
// Banks 18 (menu labels, entry id + 24) and 19 (box messages) of the
// message archive: "YES" and "NO" for the question items, "CONTINUE?" and
// "EXIT THE BOX?" for messages 12 and 11, "NOTHING" for the empty item.
//
// Archive 18 of the storage box screen: the frame layer's tilemap and
// characters (members 0 and 1), the text layer's characters (4), the BG
// palettes (5), the hand's palettes (26) and the 32 wallpapers (palette
// 28 + 3w, characters 29 + 3w, tilemap 30 + 3w). Wallpaper w is a 21 x 20
// picture of 8 tiles in diagonal stripes, coloured by w so that two
// wallpapers never look alike. Header-only.
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/lz77_encoder.h"
#include "support/menu_screen_archive.h"
#include "support/message_bank_builder.h"
#include "game/system/files/archive.h"

#include <map>

#include <vector>

namespace test {

inline constexpr u32 kStorageBoxArchive = 18;
inline constexpr u32 kStorageBoxWallpaperTiles = 84 + 8;

// Tiles of one colour index each, two 4-bit pixels a byte.
inline std::vector<u8> StorageBoxSolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

inline std::vector<u16> StorageBoxWallpaperColours(u32 w)
{
    return { 0, Rgb15((w * 7) % 32, (w * 13 + 8) % 32, (w * 5 + 20) % 32), Rgb15(31 - w / 2, 28, w),
        Rgb15(6, 6, 10 + w / 2), Rgb15(31, 31, 31) };
}

inline std::vector<u8> StorageBoxWallpaperScreen()
{
    ScreenDesc desc;
    desc.width = 21 * 8;
    desc.height = 20 * 8;
    for (u32 row = 0; row < 20; row++) {
        for (u32 column = 0; column < 21; column++) {
            // Banner tiles on the top four rows, stripes below.
            desc.entries.push_back(static_cast<u16>(row < 4 ? row * 21 + column : 84 + (row + column) % 8));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc));
}

inline std::vector<u8> StorageBoxWallpaperCharacters()
{
    std::vector<u8> colours(84, 4);
    for (u32 k = 0; k < 8; k++) {
        colours.push_back(static_cast<u8>(1 + k % 3));
    }
    return EncodeLz77(CharacterFile(kStorageBoxWallpaperTiles, 1, StorageBoxSolidTiles(colours)), false);
}

inline void WriteStorageBoxArchive()
{
    std::vector<Bytes> members(30 + 3 * 31 + 1);
    std::vector<u16> frame(1024, 0);
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 6; column++) {
            frame[row * 32 + column] = 1; // the left panel
        }
    }
    members[0] = MenuScreenFile(frame);
    members[1] = EncodeLz77(CharacterFile(2, 1, StorageBoxSolidTiles({ 0, 1 })), false);
    members[4] = EncodeLz77(CharacterFile(1, 1, StorageBoxSolidTiles({ 0 })), false);
    // Lines 0-6: the frame layer's blue, and line 4 the windows' white
    // ground with dark letters (1, 11) and grey shadows (2, 12).
    PaletteDesc screenPalettes;
    screenPalettes.colors.assign(7 * 16, 0);
    screenPalettes.colors[1] = Rgb15(8, 12, 20);
    for (u32 c : { 1u, 11u }) {
        screenPalettes.colors[4 * 16 + c] = Rgb15(4, 4, 6);
    }
    for (u32 c : { 2u, 12u }) {
        screenPalettes.colors[4 * 16 + c] = Rgb15(20, 20, 22);
    }
    screenPalettes.colors[4 * 16 + 15] = Rgb15(31, 31, 31);
    members[5] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(screenPalettes));
    members[26] = PaletteFile({ 0, Rgb15(31, 31, 31), Rgb15(0, 0, 0) });
    for (u32 w = 0; w < 32; w++) {
        members[28 + 3 * w] = PaletteFile(StorageBoxWallpaperColours(w));
        members[29 + 3 * w] = StorageBoxWallpaperCharacters();
        members[30 + 3 * w] = StorageBoxWallpaperScreen();
    }
    WriteGameArchive(kStorageBoxArchive, members);
}

inline std::map<u32, std::vector<u8>> StorageBoxBanks()
{
    std::vector<Codes> labels(80, GameText("ITEM"));
    labels[78] = GameText("YES");
    labels[79] = GameText("NO");
    std::vector<Codes> messages(31, GameText("BOX"));
    messages[11] = GameText("EXIT THE BOX?");
    messages[12] = GameText("CONTINUE?");
    messages[17] = GameText("HANDS FULL");
    messages[18] = GameText("NO PARTY HERE");
    messages[20] = GameText("NOTHING");
    return { { 18, BuildMessageBank(labels, 0x1818) }, { 19, BuildMessageBank(messages, 0x1919) } };
}

inline void WriteStorageBoxBanks()
{
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), StorageBoxBanks());
}

} // namespace test
