#pragma once
// The graphics move-animation scripts draw their own sprites with: member
// 12 of archives 21-24 (characters, palette, cells and animations of a
// 64 x 64 square in one colour; characters, cells and animations
// compressed as the cartridge keeps them) and archive 27's copy frame
// (members 75-78, uncompressed); and the members of effect-background set
// 5 of archive 7 (characters 65 compressed, palette 321, tilemaps 62-64
// plain, 512 x 256): blue and cyan diagonal bands drawn with palette 9.
// Header-only.
#include "game/system/files/archive.h"
#include "support/battler_copy_data.h"
#include "support/creature_picture_builder.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/trainer_picture_builder.h"

#include <algorithm>
#include <map>
#include <vector>

namespace test {

inline constexpr u32 kAnimSpriteMember = 12;

// Without the copy frame, for a tree whose archive 27 has it already.
inline void WriteAnimSpriteArchives(u16 colour = 0x03FF, bool copyFrame = true)
{
    const std::vector<std::vector<u8>> files = TrainerPictureFiles({ { { 1, 0 } } }, colour);
    const u32 archives[4] = { 21, 22, 23, 24 };
    for (u32 kind = 0; kind < 4; kind++) {
        const bool compressed = kind != 1;
        WriteArchiveMembers(Archive_GetPath(archives[kind]),
            { { kAnimSpriteMember, compressed ? EncodeLz77(files[kind], false) : files[kind] } });
    }
    if (!copyFrame) {
        return;
    }
    std::vector<std::vector<u8>> copy;
    AddBattlerCopyMembers(copy);
    std::map<u32, std::vector<u8>> members;
    for (u32 m = kCopyPaletteMember; m <= kCopyAnimsMember; m++) {
        members[m] = copy[m];
    }
    WriteArchiveMembers(Archive_GetPath(27), members);
}

// Set 5's members into an archive's member list (grown to hold them).
inline void AddAnimBgSetFiveMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() <= 321) {
        members.resize(322, std::vector<u8>(4));
    }
    std::vector<u8> pixels(2 * 32);
    std::fill(pixels.begin(), pixels.begin() + 32, static_cast<u8>(0x11));
    std::fill(pixels.begin() + 32, pixels.end(), static_cast<u8>(0x22));
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 256;
    for (u32 block = 0; block < 2; block++) {
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                screen.entries.push_back(static_cast<u16>(((x + y) / 2) % 2 | 9 << 12));
            }
        }
    }
    const std::vector<u8> tilemap = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    std::vector<u16> colours(16, 0);
    colours[1] = 0x7C84; // deep blue
    colours[2] = 0x7FE8; // cyan
    members[65] = EncodeLz77(CharacterFile(2, 1, pixels), false);
    members[321] = PaletteFile(colours);
    members[62] = tilemap;
    members[63] = tilemap;
    members[64] = tilemap;
}

// The four overlay sets of archive 7 (characters 54-61 odd-even pairs,
// palettes 287-290, tilemaps), characters and tilemaps compressed: two
// tiles in stripes of colours 1 and 2 of palette 8, set n's colour 1 a
// shade of its own so that the palette loaded names the set.
inline void AddOverlayBgSetMembers(std::map<u32, std::vector<u8>> &members)
{
    const u32 sets[4][3] = { { 60, 290, 61 }, { 54, 287, 55 }, { 56, 288, 57 }, { 58, 289, 59 } };
    std::vector<u8> pixels(2 * 32);
    std::fill(pixels.begin(), pixels.begin() + 32, static_cast<u8>(0x11));
    std::fill(pixels.begin() + 32, pixels.end(), static_cast<u8>(0x22));
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            screen.entries.push_back(static_cast<u16>((y / 2) % 2 | 8 << 12));
        }
    }
    const std::vector<u8> tilemap = EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), false);
    for (u32 set = 0; set < 4; set++) {
        std::vector<u16> colours(16, 0);
        colours[1] = static_cast<u16>(0x001F + set);
        colours[2] = 0x7FFF;
        members[sets[set][0]] = EncodeLz77(CharacterFile(2, 1, pixels), false);
        members[sets[set][1]] = PaletteFile(colours);
        members[sets[set][2]] = tilemap;
    }
}

} // namespace test
