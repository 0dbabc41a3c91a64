#pragma once
// What the start menu reads, from builders: bank 367 with its entry names
// and zone texts, bank 534 of the save summary, the icon archive 66 (a
// cursor and one 16 x 16 icon per entry, three animations each, two
// palettes) and script file 211 (scripts 2000-2034) with its bank 213.
// The save script 2005 saves the game into variable 0x4050 and yields a few frames
// before it ends, so that a test can answer through its result word.
// Header-only.
#include "g2d_resource/g2d_records.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/display_scene.h"
#include "support/script_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kStartMenuScriptFile = 211;
inline constexpr u32 kStartMenuScriptBank = 213;
inline constexpr u32 kStartMenuIconEntries = 9;
inline constexpr u32 kStartMenuSaveYields = 4;
inline constexpr u16 kStartMenuSavedVar = 0x4050;

inline std::vector<u8> StartMenuScripts()
{
    ScriptBuilder b;
    for (u32 id = 2000; id <= 2034; ++id) {
        b.Script();
        if (id == 2005) {
            b.Op(ScriptOp::SaveGame).Var(kStartMenuSavedVar);
            for (u32 i = 0; i < kStartMenuSaveYields; ++i) {
                b.Op(ScriptOp::YieldFrame);
            }
        }
        b.Op(ScriptOp::End);
    }
    return b.Build();
}

inline void AddStartMenuScripts(FieldDataTree &tree)
{
    PlaceMember(tree.scripts, kStartMenuScriptFile, StartMenuScripts());
}

inline std::map<u32, std::vector<u8>> StartMenuBanks()
{
    std::vector<Codes> names;
    for (const char *name : { "INDEX", "PARTY", "BAG", "CARD", "SAVE", "OPTIONS", "EXIT", "GREETING", "RETIRE",
             "ZONE", "PARK", "LEFT" }) {
        names.push_back(GameText(name));
    }
    return { { 367, BuildMessageBank(names, 0x3671) },
        { 534, BuildMessageBank(std::vector<Codes>(9, GameText("INFO")), 0x5341) },
        { kStartMenuScriptBank, BuildMessageBank({ GameText("SAVED") }, 0x2131) } };
}

// 16 x 16 in 4 bits: four tiles of one colour.
inline std::vector<u8> SolidSquare(u8 colour)
{
    return std::vector<u8>(4 * 32, static_cast<u8>(colour | colour << 4));
}

// An OAM-sized cell of a 16 x 16 square centred on the sprite, from tile
// 4 x n.
inline CellDesc SquareCell(u16 n)
{
    CellDesc cell;
    cell.oams.push_back({ 0x00F8, 0x41F8, static_cast<u16>(4 * n) });
    cell.maxX = 8;
    cell.maxY = 8;
    cell.minX = -8;
    cell.minY = -8;
    return cell;
}

// Members 0-2 the cursor (animation, cell, chars), 3, 4 and 6 the icons
// (animation 3 n + k shows cell n; k = 1 plays two frames once), 5 the
// palettes: 0 normal, 1 chosen.
inline void WriteStartMenuIconArchive()
{
    std::vector<std::vector<u8>> members(7);
    AnimBankDesc cursorAnims;
    cursorAnims.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[0] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(cursorAnims));
    CellBankDesc cursorCells;
    cursorCells.cells.push_back(SquareCell(0));
    members[1] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cursorCells));
    std::vector<u8> cursor = SolidSquare(0);
    // An arrow pointing left: a wedge of colour 15.
    for (u32 y = 0; y < 16; ++y) {
        const u32 half = y < 8 ? y : 15 - y;
        for (u32 x = 8 - half; x < 16 && x < 10 + half; ++x) {
            const u32 tile = (y / 8) * 2 + x / 8;
            const u32 at = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
            cursor[at] = static_cast<u8>((x % 2) == 0 ? (cursor[at] & 0xF0) | 15 : (cursor[at] & 0x0F) | 15 << 4);
        }
    }
    members[2] = ObjCharacterFile(2, 2, cursor);

    AnimBankDesc iconAnims;
    CellBankDesc iconCells;
    std::vector<u8> icons;
    for (u16 n = 0; n < kStartMenuIconEntries + 1; ++n) {
        for (u32 k = 0; k < 3; ++k) {
            AnimSequenceDesc sequence = SequenceOfDurations(k == 1 ? std::initializer_list<u16> { 2, 2 }
                                                                    : std::initializer_list<u16> { 1 },
                k == 1 ? ANIM_PLAY_FORWARD : ANIM_PLAY_FORWARD_LOOP);
            for (AnimFrameDesc &frame : sequence.frames) {
                frame.index = n;
            }
            iconAnims.sequences.push_back(sequence);
        }
        iconCells.cells.push_back(SquareCell(n));
        const std::vector<u8> square = SolidSquare(static_cast<u8>(1 + n % 9));
        icons.insert(icons.end(), square.begin(), square.end());
    }
    members[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(iconAnims));
    members[4] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(iconCells));
    std::vector<u16> colours(32, 0);
    for (u32 i = 1; i < 10; ++i) {
        colours[i] = Rgb15(static_cast<u8>(4 + 2 * i), 8, static_cast<u8>(24 - 2 * i));
        colours[16 + i] = Rgb15(31, static_cast<u8>(18 + i), 6);
    }
    colours[15] = Rgb15(31, 31, 31);
    colours[16 + 15] = Rgb15(31, 31, 31);
    members[5] = PaletteFile(colours);
    members[6] = ObjCharacterFile(2, static_cast<u16>(2 * (kStartMenuIconEntries + 1)), icons);
    WriteDataFile(Archive_GetPath(66), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", members[0]);
}

} // namespace test
