#pragma once
// Archive 27's frame of the battlers' sprite copies (members 75-78): a
// 16-colour palette, 100 tiles of characters (the copy's 80 x 80 picture,
// which the copy overwrites with the battler's own) and one cell of a
// 64 x 64 and a 16 x 64 piece with its one-frame animation. Header-only.
#include "g2d_resource/g2d_records.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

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
    // 64 x 64 (square, size 3) then 16 x 64 (tall, size 3) beside it.
    cell.oams.push_back({ static_cast<u16>(-40 & 0xFF), static_cast<u16>((-40 & 0x1FF) | 3u << 14), 0 });
    cell.oams.push_back({ static_cast<u16>((-40 & 0xFF) | 2u << 14), static_cast<u16>((24 & 0x1FF) | 3u << 14), 64 });
    bank.cells.push_back(cell);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

inline void AddBattlerCopyMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() <= kCopyAnimsMember) {
        members.resize(kCopyAnimsMember + 1, std::vector<u8>(4));
    }
    PaletteDesc palette;
    palette.colors.assign(16, Rgb15(31, 0, 31));
    members[kCopyPaletteMember] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    members[kCopyCharsMember] = ObjCharacterFile(10, 10, std::vector<u8>(3200, 0x11));
    members[kCopyCellsMember] = CopyCellFile();
    AnimBankDesc anims;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
    sequence.frames.push_back(AnimFrameDesc {});
    anims.sequences.push_back(sequence);
    members[kCopyAnimsMember] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

} // namespace test
