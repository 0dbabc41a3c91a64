#pragma once
// The connection screen's picture archive (92): a backdrop of stripes on
// main layer 1 and sub layer 5 (tiles 2 and 10, tilemaps 5 and 11) in
// palette line 0, the screens' palette (member 3) and the four lines the
// backdrop's colours cycle through (member 4): four equal blue lines by
// default, so that a picture does not depend on the frame it is taken in,
// or blue, green, red and grey.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kOnlineConnectArchive = 92;

inline std::vector<u8> OnlineConnectStripes(u8 first)
{
    // Four tiles: tile 0 clear, tiles 1-3 of colours first .. first + 2.
    std::vector<u8> pixels(4 * 64, 0);
    for (u32 tile = 1; tile < 4; tile++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                pixels[y * 32 + tile * 8 + x] = static_cast<u8>(first + tile - 1);
            }
        }
    }
    return CharacterFile(4, 1, pixels);
}

inline std::vector<u8> OnlineConnectTilemap(u32 period)
{
    ScreenDesc screen;
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            screen.entries.push_back(static_cast<u16>(1 + (row / period + column / period) % 3));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline std::vector<std::vector<u8>> OnlineConnectMembers(bool cycling = false)
{
    std::vector<std::vector<u8>> members(12, PaletteFile({ 0 }));
    members[3] = PaletteFile({ Rgb15(0, 0, 0), Rgb15(4, 8, 20), Rgb15(6, 12, 24), Rgb15(8, 16, 28) });
    PaletteDesc cycle;
    for (u16 line = 0; line < 4; line++) {
        for (u16 c = 0; c < 16; c++) {
            const u16 v = static_cast<u16>(8 + c);
            const u16 colours[4] = { Rgb15(2, 4, v), Rgb15(2, v, 4), Rgb15(v, 4, 2), Rgb15(v, v, v) };
            cycle.colors.push_back(c == 0 ? 0 : colours[cycling ? line : 0]);
        }
    }
    members[4] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(cycle));
    members[2] = OnlineConnectStripes(1);
    members[5] = OnlineConnectTilemap(4);
    members[10] = OnlineConnectStripes(1);
    members[11] = OnlineConnectTilemap(2);
    return members;
}

inline void WriteOnlineConnectArchive(bool cycling = false)
{
    WriteDataFile(Archive_GetPath(kOnlineConnectArchive), BuildArchive(OnlineConnectMembers(cycling)));
}

// Banks 671 (titles and closing texts), 674 (connecting) and 695 (the
// questions and errors, each error text ending in slot 0: the number):
// "<word><entry>".
inline std::map<u32, std::vector<u8>> OnlineConnectBanks()
{
    const auto entries = [](u32 count, const std::string &word, bool number) {
        std::vector<Codes> texts;
        for (u32 i = 0; i < count; i++) {
            Codes text = GameChars(word + std::to_string(i) + " ");
            if (number) {
                const Codes slot = Placeholder(0);
                text.insert(text.end(), slot.begin(), slot.end());
            }
            const Codes end = GameText("");
            text.insert(text.end(), end.begin(), end.end());
            texts.push_back(text);
        }
        return texts;
    };
    return { { 671, BuildMessageBank(entries(180, "Title", false), 0x671) },
        { 674, BuildMessageBank(entries(2, "Connecting", false), 0x674) },
        { 695, BuildMessageBank(entries(28, "Error", true), 0x695) } };
}

} // namespace test
