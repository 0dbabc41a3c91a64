#pragma once
// The capsule editor's graphics archive (91) and its text banks (8: the
// menu items, prompts and questions; 12: the seal names), for a test. The
// upper screen is navy with a teal box at each of the twelve grid places
// (layer 2; layer 3 is left clear);
// the lower screen has the brown case at the left and the capsule's white
// disc of radius 60 around (190, 70) in the editing layout, both over a
// navy backdrop. Bank 8 entry n
// reads as its role ("EDIT", "CLOSE", ...), bank 12 entry n as "SEAL n".
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kCapsuleEditorArchive = 91;
inline constexpr u32 kCapsuleEditorTextBank = 8;
inline constexpr u32 kSealNameBank = 12;

inline std::vector<u8> CapsuleEditorScreen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void WriteCapsuleEditorArchive()
{
    std::vector<std::vector<u8>> members(300, std::vector<u8>(4));
    // Tiles 1-3 filled with colours 1-3.
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 tile = 1; tile < 4; ++tile) {
        std::fill(pixels.begin() + 32 * tile, pixels.begin() + 32 * (tile + 1), static_cast<u8>(tile * 0x11));
    }
    for (u32 member : { 267u, 268u, 269u }) {
        members[member] = CharacterFile(4, 1, pixels);
    }
    std::vector<u16> back(32 * 32, 1);
    std::vector<u16> grid(32 * 32, 0);
    for (u32 i = 0; i < 12; ++i) {
        const u32 column = ((i % 4) * 56 + 40) / 8;
        const u32 row = ((i / 4) * 53 + 27) / 8;
        for (u32 y = row - 2; y <= row + 1; ++y) {
            for (u32 x = column - 2; x <= column + 1; ++x) {
                grid[32 * y + x] = 2;
            }
        }
    }
    std::vector<u16> caseMap(32 * 32, 0);
    std::vector<u16> disc(32 * 32, 0);
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            const int dx = static_cast<int>(x * 8 + 4) - 190;
            const int dy = static_cast<int>(y * 8 + 4) - 70;
            if (x < 12) {
                caseMap[32 * y + x] = 2;
            }
            if (dx * dx + dy * dy <= 60 * 60) {
                disc[32 * y + x] = 3;
            }
        }
    }
    for (u32 i = 0; i < back.size(); ++i) {
        back[i] = grid[i] != 0 ? grid[i] : back[i];
    }
    members[284] = CapsuleEditorScreen(back);
    members[285] = CapsuleEditorScreen(std::vector<u16>(32 * 32, 0));
    members[282] = CapsuleEditorScreen(caseMap);
    members[283] = CapsuleEditorScreen(disc);
    members[288] = PaletteFile({ 0, Rgb15(2, 4, 12), Rgb15(4, 20, 20), Rgb15(28, 28, 28) });
    // Colour 0 is the lower screen's backdrop behind both clear layers.
    members[287] = PaletteFile({ Rgb15(4, 6, 10), Rgb15(4, 6, 10), Rgb15(18, 10, 4), Rgb15(30, 30, 30) });
    members[294] = PaletteFile({ 0, Rgb15(30, 30, 30), Rgb15(10, 10, 10) });
    WriteDataFile(Archive_GetPath(kCapsuleEditorArchive), BuildArchive(members));
}

inline std::map<u32, std::vector<u8>> CapsuleEditorBanks()
{
    const char *texts[] = { "EDIT", "CLOSE", "ATTACH", "DETACH", "SWAP", "DONE", "CANCEL", "CHOOSE A CAPSULE",
        "WHAT WILL YOU DO", "DETACHED", "SWAP WITH WHICH", "SWAPPED", "DECORATED", "COMING OUT", "QUIT EDITING",
        "THE CAPSULE IS FULL", "NONE LEFT" };
    std::vector<Codes> entries;
    for (const char *text : texts) {
        entries.push_back(GameText(text));
    }
    std::vector<Codes> names;
    for (u32 n = 0; n <= 80; ++n) {
        names.push_back(GameText("SEAL " + std::to_string(n)));
    }
    return { { kCapsuleEditorTextBank, BuildMessageBank(entries, 0x0808) }, { kSealNameBank, BuildMessageBank(names, 0x1212) } };
}

} // namespace test
