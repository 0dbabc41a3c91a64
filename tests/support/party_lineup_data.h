#pragma once
// The party lineup's members of archive 27, small enough for a test: one
// palette (110), the characters (340, compressed as the cartridge keeps
// them), the cells (341) and the animations (342). Five 16 x 16 pieces: a
// slate bar band and four balls (a red-and-white one for a creature that
// can fight, a purple-topped one for a status, a grey one for a fainted
// creature, an empty ring for an empty slot). Cell 0 is the 128-pixel bar
// (eight pieces side by side around the sprite's centre), cells 1-4 the
// balls centred on the sprite. Sequences 0-2 (the opponent's) and 3-5 (the
// player's) show the healthy, status and fainted balls, 6 the empty slot,
// 7 and 8 the bar. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <array>
#include <vector>

namespace test {

inline constexpr u32 kLineupPaletteMember = 110;
inline constexpr u32 kLineupCharsMember = 340;
inline constexpr u32 kLineupCellsMember = 341;
inline constexpr u32 kLineupAnimsMember = 342;
inline constexpr u32 kLineupMembers = 343;

enum LineupColour : u8 {
    LINEUP_OUTLINE = 1,
    LINEUP_RED = 2,
    LINEUP_WHITE = 3,
    LINEUP_PURPLE = 4,
    LINEUP_GREY = 5,
    LINEUP_BAR = 6,
    LINEUP_BAR_EDGE = 7,
    LINEUP_RING = 8,
};

// A 16 x 16 OAM entry at (x, y) from tile `firstTile`.
inline std::array<u16, 3> LineupOam(s16 x, s16 y, u16 firstTile)
{
    return { static_cast<u16>(y & 0xFF), static_cast<u16>((x & 0x1FF) | 1u << 14), firstTile };
}

inline std::vector<u8> LineupPieces()
{
    constexpr u32 kPieces = 5;
    std::vector<u8> pixels(2 * 2 * 32 * kPieces, 0);
    auto set = [&](u32 piece, u32 x, u32 y, u8 colour) { SetCharPixel4(pixels.data(), 2, x, piece * 16 + y, colour); };
    for (u32 y = 4; y < 12; y++) {
        for (u32 x = 0; x < 16; x++) {
            set(0, x, y, y == 4 || y == 11 ? LINEUP_BAR_EDGE : LINEUP_BAR);
        }
    }
    for (u32 piece = 1; piece < kPieces; piece++) {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                const double dx = x - 7.5;
                const double dy = y - 7.5;
                const double d = dx * dx + dy * dy;
                if (d > 56.0) {
                    continue;
                }
                const bool rim = d > 36.0;
                if (piece == 4) {
                    if (rim) {
                        set(piece, x, y, LINEUP_RING);
                    }
                    continue;
                }
                u8 colour = LINEUP_WHITE;
                if (rim || y == 7 || y == 8) {
                    colour = LINEUP_OUTLINE;
                } else if (piece == 3) {
                    colour = LINEUP_GREY;
                } else if (y < 7) {
                    colour = piece == 1 ? LINEUP_RED : LINEUP_PURPLE;
                }
                set(piece, x, y, colour);
            }
        }
    }
    return pixels;
}

inline std::vector<u8> LineupCellFile()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    CellDesc bar;
    bar.attributes = 20;
    for (s16 j = 0; j < 8; j++) {
        bar.oams.push_back(LineupOam(static_cast<s16>(-64 + 16 * j), -8, 0));
    }
    bank.cells.push_back(bar);
    for (u16 piece = 1; piece < 5; piece++) {
        CellDesc ball;
        ball.attributes = 4;
        ball.oams.push_back(LineupOam(-8, -8, static_cast<u16>(piece * 4)));
        bank.cells.push_back(ball);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

inline std::vector<u8> LineupAnimFile()
{
    const u16 cells[9] = { 1, 2, 3, 1, 2, 3, 4, 0, 0 };
    AnimBankDesc anims;
    for (u16 cell : cells) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = cell;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// Adds the lineup's members (growing the archive to 343 members); the
// members named in `shortMembers` are left 4 bytes long.
inline void AddPartyLineupMembers(std::vector<std::vector<u8>> &members, const std::vector<u32> &shortMembers = {})
{
    if (members.size() < kLineupMembers) {
        members.resize(kLineupMembers, std::vector<u8>(4));
    }
    PaletteDesc palette;
    palette.colors = { 0, Rgb15(3, 3, 5), Rgb15(29, 5, 4), Rgb15(30, 30, 30), Rgb15(20, 8, 26), Rgb15(15, 15, 16),
        Rgb15(6, 9, 14), Rgb15(20, 24, 29), Rgb15(10, 10, 12), 0, 0, 0, 0, 0, 0, 0 };
    members[kLineupPaletteMember] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    members[kLineupCharsMember] = EncodeLz77(ObjCharacterFile(2, 10, LineupPieces()), false);
    members[kLineupCellsMember] = LineupCellFile();
    members[kLineupAnimsMember] = LineupAnimFile();
    for (u32 m : shortMembers) {
        members[m] = std::vector<u8>(4);
    }
}

} // namespace test
