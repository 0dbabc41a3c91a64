#pragma once
// Archive 27's frame of the battlers' sprite copies (members 75-78): a
// 16-colour palette, 100 tiles of characters (the copy's 80 x 80 picture,
// which the copy overwrites with the battler's own) and one cell of six
// pieces covering it, with its one-frame animation. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace test {

inline constexpr u32 kCopyPaletteMember = 75;
inline constexpr u32 kCopyCharsMember = 76;
inline constexpr u32 kCopyCellsMember = 77;
inline constexpr u32 kCopyAnimsMember = 78;

inline std::vector<u8> CopyCellFile()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    CellDesc cell;
    // The 80 x 80 picture in the order the picture loader writes its
    // characters: 64 x 64, two 16 x 32 beside it, two 32 x 16 below and a
    // 16 x 16 in the corner (no object is 16 x 64).
    struct Piece {
        s16 x, y;
        u16 shape, size, firstTile;
    };
    constexpr Piece kPieces[] = { { -40, -40, 0, 3, 0 }, { 24, -40, 2, 2, 64 }, { 24, -8, 2, 2, 72 },
        { -40, 24, 1, 2, 80 }, { -8, 24, 1, 2, 88 }, { 24, 24, 0, 1, 96 } };
    for (const Piece &p : kPieces) {
        cell.oams.push_back({ static_cast<u16>((p.y & 0xFF) | p.shape << 14),
            static_cast<u16>((p.x & 0x1FF) | p.size << 14), p.firstTile });
    }
    bank.cells.push_back(cell);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// An 80 x 80 picture frame at the four members (palette of magenta,
// characters of colour 1), as archive 27 keeps the copies' frame and the
// rooms' creature pictures.
inline void AddPictureFrameMembers(std::vector<std::vector<u8>> &members, u32 palette, u32 chars, u32 cells,
    u32 anims)
{
    const u32 last = std::max({ palette, chars, cells, anims });
    if (members.size() <= last) {
        members.resize(last + 1, std::vector<u8>(4));
    }
    PaletteDesc colours;
    colours.colors.assign(16, Rgb15(31, 0, 31));
    members[palette] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(colours));
    members[chars] = ObjCharacterFile(10, 10, std::vector<u8>(3200, 0x11));
    members[cells] = CopyCellFile();
    AnimBankDesc bank;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
    sequence.frames.push_back(AnimFrameDesc {});
    bank.sequences.push_back(sequence);
    members[anims] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(bank));
}

inline void AddBattlerCopyMembers(std::vector<std::vector<u8>> &members)
{
    AddPictureFrameMembers(members, kCopyPaletteMember, kCopyCharsMember, kCopyCellsMember, kCopyAnimsMember);
}

} // namespace test
