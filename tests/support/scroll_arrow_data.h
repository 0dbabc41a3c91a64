#pragma once
// Archive 85 as the scroll arrows read it: member 0 two palettes, 1 the
// characters (two 16 x 16 squares: the up arrow colour 1, the down arrow
// colour 2), 2 the cells, 3 the animations (0 the up arrow, 1 the down
// arrow, each two frames looping). Header-only.
#include "game/system/files/archive.h"
#include "support/start_menu_data.h"

#include <vector>

namespace test {

inline std::vector<std::vector<u8>> ScrollArrowMembers()
{
    std::vector<std::vector<u8>> members(4);
    std::vector<u16> colours(32, 0);
    colours[1] = Rgb15(31, 20, 4);
    colours[2] = Rgb15(4, 20, 31);
    members[0] = PaletteFile(colours);
    std::vector<u8> chars = SolidSquare(1);
    const std::vector<u8> down = SolidSquare(2);
    chars.insert(chars.end(), down.begin(), down.end());
    members[1] = ObjCharacterFile(2, 4, chars);
    CellBankDesc cells;
    cells.cells.push_back(SquareCell(0));
    cells.cells.push_back(SquareCell(1));
    members[2] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u16 n = 0; n < 2; ++n) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 8, 8 }, ANIM_PLAY_FORWARD_LOOP);
        for (AnimFrameDesc &frame : sequence.frames) {
            frame.index = n;
        }
        anims.sequences.push_back(sequence);
    }
    members[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    return members;
}

// With the sprite list's default animation file.
inline void WriteScrollArrowArchive(const std::vector<std::vector<u8>> &members = ScrollArrowMembers())
{
    WriteDataFile(Archive_GetPath(85), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", ScrollArrowMembers()[3]);
}

} // namespace test
