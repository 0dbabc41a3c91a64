#pragma once
// The ball animation's sprite members of archive 27 for a test, for ball
// rows of the game's tables (given by their four members: characters,
// palette, cells, animations): three 16 x 16 pieces side by side (a closed
// ball, the same with its seam lit, the ball split open with its top
// lifted), characters, cells and animations compressed as the cartridge
// keeps them. Cells 0-2 are the pieces centred on the sprite; sequence 0
// shows the closed ball, sequence 1 opens it over three frames of 2 and
// stays open. The top half takes the row's own colour. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace test {

struct BallSpriteMembers {
    u32 chars;
    u32 palette;
    u32 cells;
    u32 anims;
    u16 colour; // the top half
};

// Ball 1's row and ball 4's (the standard ball).
inline constexpr BallSpriteMembers kMasterBallSprite { 288, 92, 287, 286, 0x5C0F };
inline constexpr BallSpriteMembers kStandardBallSprite { 285, 91, 284, 283, 0x0C1F };

inline std::vector<u8> BallPieces()
{
    constexpr u32 kPieces = 3;
    std::vector<u8> pixels(2 * 2 * 32 * kPieces, 0);
    for (u32 piece = 0; piece < kPieces; piece++) {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                // The open ball's top sits 3 pixels higher.
                const s32 shift = piece == 2 && y < 8 ? 3 : 0;
                const u32 sy = y + static_cast<u32>(shift);
                const double dx = x - 7.5;
                const double dy = static_cast<double>(sy) - 7.5;
                const double d = dx * dx + dy * dy;
                if (sy >= 16 || d > 56.0 || (piece == 2 && y >= 5 && y < 8)) {
                    continue;
                }
                u8 colour = sy < 7 ? 2 : 3; // top, bottom
                if (d > 40.0 || sy == 7 || sy == 8) {
                    colour = piece == 1 && (sy == 7 || sy == 8) ? 4 : 1;
                }
                SetCharPixel4(pixels.data(), 2, x, piece * 16 + y, colour);
            }
        }
    }
    return pixels;
}

// The ball is drawn with VRAM transfer: each cell streams its own piece
// into one 128-byte area.
inline std::vector<u8> BallCellFile()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    bank.transfer = true;
    bank.transferAreaSize = 0x80;
    for (u16 piece = 0; piece < 3; piece++) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams.push_back(SquareOam(-8, -8, 1, 0));
        cell.transferOffset = piece * 0x80u;
        cell.transferSize = 0x80;
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

inline std::vector<u8> BallAnimFile()
{
    AnimBankDesc anims;
    AnimSequenceDesc closed;
    closed.playMode = ANIM_PLAY_FORWARD_LOOP;
    closed.frames.push_back({ .duration = 8, .index = 0 });
    anims.sequences.push_back(closed);
    AnimSequenceDesc opening;
    opening.playMode = ANIM_PLAY_FORWARD;
    for (u16 cell = 0; cell < 3; cell++) {
        opening.frames.push_back({ .duration = 2, .index = cell });
    }
    anims.sequences.push_back(opening);
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline void AddBallSpriteMembers(std::vector<std::vector<u8>> &members, const std::vector<BallSpriteMembers> &rows)
{
    for (const BallSpriteMembers &row : rows) {
        const u32 last = std::max({ row.chars, row.palette, row.cells, row.anims });
        if (members.size() <= last) {
            members.resize(last + 1, std::vector<u8>(4));
        }
        members[row.chars] = EncodeLz77(ObjCharacterFile(2, 6, BallPieces()), false);
        members[row.palette]
            = PaletteLinesFile({ 0, Rgb15(3, 3, 4), row.colour, Rgb15(30, 30, 30), Rgb15(31, 31, 12) }, 1);
        members[row.cells] = EncodeLz77(BallCellFile(), false);
        members[row.anims] = EncodeLz77(BallAnimFile(), false);
    }
}

} // namespace test
