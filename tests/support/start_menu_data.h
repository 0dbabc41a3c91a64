#pragma once
// What the start menu reads, from builders: bank 367 with its entry names
// and zone texts, bank 534 of the save summary, the icon archive 66 (a
// cursor framing the row and one 16 x 16 icon per entry, three animations
// each, two palettes) and script file 211 (scripts 2000-2034) with its bank 213.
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

// The cursor's four 8 x 8 tiles in colour 1: a top, a bottom, a left and a
// right edge two pixels thick, the rest clear.
inline std::vector<u8> CursorFrameTiles()
{
    std::vector<u8> tiles(4 * 32, 0);
    auto set = [&](u32 tile, u32 x, u32 y) {
        u8 &pair = tiles[tile * 32 + y * 4 + x / 2];
        pair = static_cast<u8>(x % 2 == 0 ? (pair & 0xF0) | 1 : (pair & 0x0F) | 1 << 4);
    };
    for (u32 i = 0; i < 8; ++i) {
        for (u32 t = 0; t < 2; ++t) {
            set(0, i, t);
            set(1, i, 6 + t);
            set(2, t, i);
            set(3, 6 + t, i);
        }
    }
    return tiles;
}

// The cursor: a frame round the whole row of the entry window, 88 x 24
// centred on the sprite, so that it never covers the entry's letters.
inline CellDesc CursorFrameCell()
{
    CellDesc cell;
    auto piece = [&](s16 x, s16 y, u16 tile) {
        cell.oams.push_back({ static_cast<u16>(y & 0xFF), static_cast<u16>(x & 0x1FF), tile });
    };
    for (s16 x = -44; x < 44; x += 8) {
        piece(x, -12, 0);
        piece(x, 4, 1);
    }
    for (s16 y = -12; y < 12; y += 8) {
        piece(-44, y, 2);
        piece(36, y, 3);
    }
    cell.maxX = 44;
    cell.maxY = 12;
    cell.minX = -44;
    cell.minY = -12;
    return cell;
}

// Members 0-2 the cursor (animation, cell, chars), 3, 4 and 6 the icons
// (animation 3 n + k shows cell n; k = 1 plays two frames once), 5 the
// palettes: 0 normal, 1 chosen.
inline std::vector<std::vector<u8>> StartMenuIconMembers()
{
    std::vector<std::vector<u8>> members(7);
    AnimBankDesc cursorAnims;
    cursorAnims.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[0] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(cursorAnims));
    CellBankDesc cursorCells;
    cursorCells.cells.push_back(CursorFrameCell());
    members[1] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cursorCells));
    members[2] = ObjCharacterFile(2, 2, CursorFrameTiles());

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
    return members;
}

inline void WriteStartMenuIconArchive()
{
    const std::vector<std::vector<u8>> members = StartMenuIconMembers();
    WriteDataFile(Archive_GetPath(66), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", members[0]);
}

// The same archive with the underground's start menu icons after it: 7 the
// animations, 8 the cells, 9 the palettes, 10 the characters of its seven
// icons (the field's icons reused).
inline void WriteUndergroundMenuIconArchive()
{
    std::vector<std::vector<u8>> members = StartMenuIconMembers();
    members.push_back(members[3]);
    members.push_back(members[4]);
    members.push_back(members[5]);
    members.push_back(members[6]);
    WriteDataFile(Archive_GetPath(66), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", members[0]);
}

} // namespace test
