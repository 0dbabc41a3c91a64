#pragma once
// The command menu's small sprites for a test: archive 27's key cursor
// frame (four 8 x 8 corner shapes, one animation each, members 80 and
// 250-252, the tiles compressed), the party balls of both rows (8 x 8
// discs whose four animations draw them in colours 1-4, members 204-209)
// and the label palette they share (member 72, seven lines, kept when an
// earlier writer put a longer one there); archive 82's pointing hand
// (a 16 x 16 white hand, members 10-13). Header-only.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <vector>

namespace test {

inline constexpr u32 kMenuLabelPaletteMember = 72;
inline constexpr u32 kMenuFrameMembers[4] = { 80, 250, 251, 252 }; // palette, tiles, cells, animations
inline constexpr u32 kPointingHandArchive = 82;

// n cells, cell i an 8 x 8 (or 16 x 16) object on tile i x tilesPerCell,
// and n one-frame looping sequences, sequence i showing cell i.
inline std::vector<std::vector<u8>> OneCellPerAnimation(u32 n, u16 size, u16 tilesPerCell)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    const s16 half = size == 0 ? 4 : 8;
    for (u32 i = 0; i < n; i++) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams = { SquareOam(static_cast<s16>(-half), static_cast<s16>(-half), size,
            static_cast<u16>(i * tilesPerCell)) };
        bank.cells.push_back(cell);
    }
    AnimBankDesc anims;
    for (u32 i = 0; i < n; i++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = static_cast<u16>(i);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// Corner c of the frame: an L of colour 1 along its two outer edges.
inline std::vector<u8> CornerTiles()
{
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 c = 0; c < 4; c++) {
        for (u32 i = 0; i < 8; i++) {
            for (u32 w = 0; w < 2; w++) {
                const u32 edgeX = (c & 1) == 0 ? w : 7 - w;
                const u32 edgeY = (c & 2) == 0 ? w : 7 - w;
                SetCharPixel4(pixels.data(), 1, edgeX, c * 8 + i, 1);
                SetCharPixel4(pixels.data(), 1, i, c * 8 + edgeY, 1);
            }
        }
    }
    return pixels;
}

// Four discs, disc i in colour i + 1.
inline std::vector<u8> BallTiles()
{
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 b = 0; b < 4; b++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                const s32 dx = 2 * static_cast<s32>(x) - 7, dy = 2 * static_cast<s32>(y) - 7;
                if (dx * dx + dy * dy <= 49) {
                    SetCharPixel4(pixels.data(), 1, x, b * 8 + y, static_cast<u8>(b + 1));
                }
            }
        }
    }
    return pixels;
}

inline void AddMenuCursorMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() < 253) {
        members.resize(253, std::vector<u8>(4));
    }
    if (members[kMenuLabelPaletteMember].size() <= 4) {
        std::vector<u16> colours;
        for (u32 line = 0; line < 7; line++) {
            const std::vector<u16> row = { 0, Rgb15(31, 8, 8), Rgb15(8, 26, 8), Rgb15(8, 12, 31), Rgb15(31, 28, 4),
                Rgb15(31, 31, 31), Rgb15(4, 4, 4), Rgb15(20, 20, 20), 0, 0, 0, 0, 0, 0, 0, 0 };
            colours.insert(colours.end(), row.begin(), row.end());
        }
        members[kMenuLabelPaletteMember] = PaletteLinesFile(colours, 7);
    }
    members[kMenuFrameMembers[0]] = PaletteLinesFile({ 0, Rgb15(31, 31, 0) }, 1);
    members[kMenuFrameMembers[1]] = EncodeLz77(ObjCharacterFile(1, 4, CornerTiles()), false);
    const std::vector<std::vector<u8>> corners = OneCellPerAnimation(4, 0, 1);
    members[kMenuFrameMembers[2]] = corners[0];
    members[kMenuFrameMembers[3]] = corners[1];
    // The player's row (208 tiles, 207 cells, 209 animations), the
    // opponent's (205, 204, 206).
    const std::vector<u8> balls = EncodeLz77(ObjCharacterFile(1, 4, BallTiles()), false);
    const std::vector<std::vector<u8>> ballBanks = OneCellPerAnimation(4, 0, 1);
    for (u32 first : { 204u, 207u }) {
        members[first] = ballBanks[0];
        members[first + 1] = balls;
        members[first + 2] = ballBanks[1];
    }
}

// Archive 82 with the hand in members 10-13 (tiles uncompressed).
inline void WritePointingHandArchive()
{
    std::vector<std::vector<u8>> members(14, std::vector<u8>(4));
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            // A finger up the middle over a palm in the lower half.
            const bool finger = x >= 6 && x < 10 && y < 9;
            const bool palm = y >= 8 && y < 15 && x >= 3 && x < 13;
            const bool side = x == 3 || x == 12 || ((x == 6 || x == 9) && y < 9);
            const bool rim = (finger || palm) && (side || y == 14 || y == 0);
            if (finger || palm) {
                SetCharPixel4(pixels.data(), 2, x, y, rim ? 2 : 1);
            }
        }
    }
    members[10] = ObjCharacterFile(2, 2, pixels);
    members[11] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(6, 6, 6) }, 1);
    const std::vector<std::vector<u8>> banks = OneCellPerAnimation(1, 1, 4);
    members[12] = banks[0];
    members[13] = banks[1];
    WriteDataFile(Archive_GetPath(kPointingHandArchive), BuildArchive(members));
}

} // namespace test
