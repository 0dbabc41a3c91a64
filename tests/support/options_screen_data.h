#pragma once
// Archive 73 (the options screen's palette, tiles and bar), bank 220 (its
// labels, values, help and question) and a window-frame archive whose
// twenty message-box styles each have their own line colour, for a test.
// The backdrop is tile 1 in dark teal, the bar tile 2 in amber lines. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <string>
#include <vector>

namespace test {

inline constexpr u32 kOptionsArchive = 73;
inline constexpr u32 kOptionsTextBank = 220;

// The line colour of message-box style s.
inline u16 OptionsFrameColour(u32 style)
{
    return Rgb15(static_cast<u8>(31 - style), static_cast<u8>(style * 3 % 32), static_cast<u8>(4 + style));
}

inline void WriteOptionsArchive()
{
    std::vector<std::vector<u8>> members(3);
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(26, 18, 4);
    colours[2] = Rgb15(2, 10, 12);
    members[0] = PaletteFile(colours);
    std::vector<u8> pixels(3 * 32);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x22);
    // The bar's tile: an amber line along its top and bottom rows only, so
    // the row it marks stays readable through it.
    std::fill(pixels.begin() + 64, pixels.begin() + 68, 0x11);
    std::fill(pixels.begin() + 92, pixels.end(), 0x11);
    members[1] = CharacterFile(3, 1, pixels);
    ScreenDesc bar;
    bar.width = 256;
    bar.height = 16;
    bar.entries = std::vector<u16>(64, 2);
    members[2] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(bar));
    WriteDataFile(Archive_GetPath(kOptionsArchive), BuildArchive(members));
}

inline void WriteOptionsFrameArchive()
{
    std::vector<std::vector<u8>> frames(80, std::vector<u8>(4));
    std::vector<u8> frame = FrameSheetPixels(3, 3);
    frames[0] = CharacterFile(9, 1, frame);
    std::vector<u8> box = frame;
    box.insert(box.end(), frame.begin(), frame.end());
    for (u32 style = 0; style < 20; style++) {
        frames[WindowFrame_GetMessageBoxTilesMember(style)] = CharacterFile(18, 1, box);
        frames[WindowFrame_GetMessageBoxPaletteMember(style)]
            = PaletteFile({ 0, OptionsFrameColour(style), Rgb15(28, 28, 30) });
    }
    frames[23] = CharacterFile(2, 16, std::vector<u8>(32 * 32, 0x11));
    frames[WindowFrame_GetStandardPaletteMember()] = PaletteFile({ 0, Rgb15(20, 6, 4), Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), BuildArchive(frames));
}

inline std::vector<u8> OptionsTextBank()
{
    std::vector<Codes> entries(53, GameText(""));
    entries[0] = GameText("OPTIONS");
    const char *labels[] = { "TEXT SPEED", "BATTLE SCENE", "BATTLE STYLE", "SOUND", "BUTTONS", "FRAME" };
    for (u32 i = 0; i < 6; i++) {
        entries[3 + i] = GameText(labels[i]);
    }
    const char *values[] = { "SLOW", "MID", "FAST", "ON", "OFF", "SHIFT", "SET", "STEREO", "MONO", "NORMAL", "START",
        "L A" };
    for (u32 i = 0; i < 12; i++) {
        entries[10 + i] = GameText(values[i]);
    }
    for (u32 style = 0; style < 20; style++) {
        entries[22 + style] = GameText("TYPE " + std::to_string(style + 1));
    }
    entries[42] = GameText("CANCEL");
    const char *help[] = { "Text speed", "Battle scene", "Battle style", "Sound", "Buttons", "Frame" };
    for (u32 i = 0; i < 6; i++) {
        entries[43 + i] = GameText(help[i]);
    }
    entries[49] = GameText("Keep the changes");
    entries[52] = GameText("Back to the map");
    return BuildMessageBank(entries, 0x220);
}

} // namespace test
