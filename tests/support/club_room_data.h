#pragma once
// The online club's picture archive (92) and banks, synthetic: the status
// icon sheet (members 12-14: twelve 16 x 16 squares of their own colours
// with a dark rim, laid out two tiles each), the lower screen (a chequered
// ground, the panel frames in three looks and two frames, seven profile
// backgrounds with a header band, the page marks), the room (tiles of
// plain colours by cell code and each size's tilemap drawn from the
// layouts, the lamp palette) and the room's and the profile buttons'
// sprites (squares), the gathering room's ground and cycling colours
// (members 44-46). Bank 674's entries read "E<n>" with their slots;
// entries 42, 129 and 130 are the slot alone; bank 651 names three minigames "GAMEn".
// Header-only.
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/online_club/club_room_view.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/start_menu_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kClubArchive = 92;

// 4-bit tiles of one colour each.
inline std::vector<u8> ClubSolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> bytes;
    for (u8 c : colours) {
        bytes.insert(bytes.end(), 32, static_cast<u8>(c | c << 4));
    }
    return bytes;
}

inline std::vector<u8> ClubScreen(u32 widthTiles, u32 heightTiles, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(widthTiles * 8);
    screen.height = static_cast<u16>(heightTiles * 8);
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline std::vector<u8> ClubPaletteLines(u32 lines, u16 (*colour)(u32 line, u32 index))
{
    PaletteDesc desc;
    for (u32 line = 0; line < lines; line++) {
        for (u32 i = 0; i < 16; i++) {
            desc.colors.push_back(i == 0 ? 0 : colour(line, i));
        }
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// Icon n: a square of colour 1 + n % 14 inside a rim of colour 15. Icon 0
// (no status shows it) is left clear: its first tile is the layers' blank.
inline std::vector<u8> ClubIconTiles()
{
    std::vector<u8> bytes(48 * 32, 0);
    for (u32 n = 1; n < 12; n++) {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                const bool rim = x == 1 || x == 14 || y == 1 || y == 14;
                const bool inside = x > 1 && x < 14 && y > 1 && y < 14;
                const u8 c = rim ? 15 : inside ? static_cast<u8>(1 + n % 14) : 0;
                const u32 tile = 4 * n + (y / 8) * 2 + x / 8;
                u8 &pair = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                pair = static_cast<u8>((x % 2) == 0 ? (pair & 0xF0) | c : (pair & 0x0F) | c << 4);
            }
        }
    }
    return bytes;
}

inline std::vector<u8> ClubCellBank(u32 cells)
{
    CellBankDesc desc;
    for (u32 i = 0; i < cells; i++) {
        desc.cells.push_back(SquareCell(static_cast<u16>(i)));
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

inline std::vector<u8> ClubAnimBank(u32 sequences, u32 cells, u32 frames)
{
    AnimBankDesc anims;
    for (u32 s = 0; s < sequences; s++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u32 f = 0; f < frames; f++) {
            AnimFrameDesc frame;
            frame.duration = 2;
            frame.index = static_cast<u16>(s % cells);
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// Room tiles by cell code: floor, wall, terminal (palette 7, colour 1 = the
// first lamp), floor mark, seat, entrance.
inline u16 ClubRoomTile(u32 code)
{
    if (code == CLUB_CELL_TERMINAL) {
        return 3 | 7 << 12;
    }
    if (code >= CLUB_CELL_MARK_FIRST && code <= CLUB_CELL_MARK_LAST) {
        return 4;
    }
    if (code >= CLUB_CELL_SEAT_FIRST && code < CLUB_CELL_ENTRANCE) {
        return 5;
    }
    return code == CLUB_CELL_ENTRANCE ? 6 : code == CLUB_CELL_WALL ? 2 : 1;
}

inline std::vector<u8> ClubRoomTilemap(u32 size)
{
    const u32 width = ClubMatchRoom_LayoutWidth(size);
    std::vector<u16> entries;
    for (u32 row = 0; row < 2 * CLUB_ROOM_HEIGHT; row++) {
        for (u32 column = 0; column < 2 * width; column++) {
            entries.push_back(ClubRoomTile(ClubMatchRoom_LayoutCode(size, column / 2, row / 2)));
        }
    }
    return ClubScreen(2 * width, 2 * CLUB_ROOM_HEIGHT, entries);
}

// The panel frames: looks 0-2 in rows of 6 tiles, frames 0 and 1 side by
// side; a rim (tile 1) around a fill (tile 2, tile 3 when pressed).
inline std::vector<u16> ClubFrameEntries(u32 width, u32 frames)
{
    std::vector<u16> entries;
    for (u32 row = 0; row < 18; row++) {
        for (u32 column = 0; column < width; column++) {
            const u32 x = column % 16;
            const u32 y = row % 6;
            const bool rim = x == 0 || x == 15 || y == 0 || y == 5;
            const u32 frame = frames == 1 ? 2 : column / 16;
            entries.push_back(static_cast<u16>(rim ? 1 : frame == 0 ? 2 : 3));
        }
    }
    return entries;
}

inline std::vector<std::vector<u8>> ClubArchiveMembers()
{
    std::vector<std::vector<u8>> members(44, PaletteFile({ 0 }));
    members[12] = CharacterFile(48, 1, ClubIconTiles());
    members[13] = ClubPaletteLines(2, [](u32 line, u32 i) {
        return i == 15 ? Rgb15(2, 2, 2) : Rgb15(4 + 2 * i, line == 0 ? 28 - i : 6, line == 0 ? 6 : 28 - i);
    });
    std::vector<u16> layout;
    for (u32 dy = 0; dy < 2; dy++) {
        for (u32 column = 0; column < 24; column++) {
            layout.push_back(static_cast<u16>(4 * (column / 2) + 2 * dy + column % 2));
        }
    }
    members[14] = ClubScreen(24, 2, layout);
    // The lower screen's ground: two tiles in a chequer, a colour per page.
    members[15] = CharacterFile(3, 1, ClubSolidTiles({ 0, 1, 2 }));
    members[16] = ClubPaletteLines(4, [](u32 line, u32 i) {
        return Rgb15(6 + 4 * line, 10 + i, 20 - 3 * line);
    });
    std::vector<u16> ground;
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            ground.push_back(static_cast<u16>(1 + (row / 2 + column / 2) % 2));
        }
    }
    members[17] = ClubScreen(32, 24, ground);
    // From tile 48 of sub layer 2: clear, rim, fill, pressed fill, mark,
    // band.
    members[18] = CharacterFile(6, 1, ClubSolidTiles({ 0, 1, 2, 3, 4, 5 }));
    members[19] = ClubPaletteLines(5, [](u32 line, u32 i) {
        const u16 looks[5][6] = {
            { 0, Rgb15(4, 8, 20), Rgb15(20, 26, 31), Rgb15(10, 18, 31), Rgb15(31, 24, 4), Rgb15(8, 8, 8) },
            { 0, Rgb15(20, 4, 8), Rgb15(31, 22, 24), Rgb15(31, 12, 16), Rgb15(31, 24, 4), Rgb15(8, 8, 8) },
            { 0, Rgb15(8, 8, 8), Rgb15(16, 16, 16), Rgb15(12, 12, 12), Rgb15(31, 24, 4), Rgb15(8, 8, 8) },
            { 0, Rgb15(20, 4, 8), Rgb15(31, 26, 26), Rgb15(31, 12, 16), Rgb15(31, 24, 4), Rgb15(24, 8, 12) },
            { 0, Rgb15(4, 8, 20), Rgb15(26, 28, 31), Rgb15(10, 18, 31), Rgb15(31, 24, 4), Rgb15(8, 12, 24) },
        };
        return i < 6 ? looks[line][i] : Rgb15(31, 31, 31);
    });
    members[20] = ClubScreen(32, 18, ClubFrameEntries(32, 2));
    for (u32 page = 0; page < 7; page++) {
        std::vector<u16> background;
        for (u32 row = 0; row < 24; row++) {
            for (u32 column = 0; column < 32; column++) {
                const bool mark = row == 0 && column >= 24 && column - 24 == page + 1;
                background.push_back(static_cast<u16>(mark ? 4 : row < 3 ? 5 : 2));
            }
        }
        members[21 + page] = ClubScreen(32, 24, background);
    }
    members[28] = ClubScreen(16, 18, ClubFrameEntries(16, 1));
    members[29] = CharacterFile(7, 1, ClubSolidTiles({ 0, 1, 2, 3, 4, 5, 6 }));
    members[30] = ClubPaletteLines(8, [](u32, u32 i) {
        const u16 colours[7] = { 0, Rgb15(24, 22, 16), Rgb15(10, 8, 6), Rgb15(6, 20, 10), Rgb15(28, 14, 10),
            Rgb15(12, 16, 28), Rgb15(28, 28, 8) };
        return i < 7 ? colours[i] : Rgb15(31, 31, 31);
    });
    members[31] = PaletteFile({ 0, Rgb15(31, 31, 31), Rgb15(6, 20, 10), Rgb15(12, 31, 16), Rgb15(31, 8, 8) });
    for (u32 size = 0; size < CLUB_ROOM_SIZES; size++) {
        members[32 + size] = ClubRoomTilemap(size);
    }
    // The exit marker and the cursor: a yellow and a white square.
    members[36] = PaletteFile({ 0, Rgb15(31, 28, 4), Rgb15(31, 31, 31) });
    std::vector<u8> markers = SolidSquare(1);
    const std::vector<u8> cursor = SolidSquare(2);
    markers.insert(markers.end(), cursor.begin(), cursor.end());
    members[37] = ObjCharacterFile(2, 4, markers);
    members[38] = ClubCellBank(2);
    members[39] = ClubAnimBank(2, 2, 1);
    // The profile buttons: three squares, normal and pressed sequences.
    members[40] = ClubCellBank(3);
    members[41] = ClubAnimBank(6, 3, 5);
    std::vector<u8> buttons;
    for (u8 c = 1; c <= 3; c++) {
        const std::vector<u8> square = SolidSquare(c);
        buttons.insert(buttons.end(), square.begin(), square.end());
    }
    members[42] = ObjCharacterFile(2, 6, buttons);
    members[43] = ClubPaletteLines(8, [](u32, u32 i) { return Rgb15(8 * i % 32, 31, 8); });
    // The gathering room: six rows of cycling colours (darker to lighter
    // teal), a clear and two ground tiles, and the ground in diagonal bands.
    members.resize(47);
    members[44] = ClubPaletteLines(6, [](u32 line, u32 i) {
        return i == 1 ? Rgb15(2 + 2 * line, 10 + 2 * line, 14 + 2 * line) : Rgb15(6 + 3 * line, 18 + 2 * line, 20 + 2 * line);
    });
    members[45] = CharacterFile(3, 1, ClubSolidTiles({ 0, 1, 2 }));
    std::vector<u16> room;
    for (u32 row = 0; row < 32; row++) {
        for (u32 column = 0; column < 32; column++) {
            room.push_back(static_cast<u16>(1 + ((row + column) / 3) % 2));
        }
    }
    members[46] = ClubScreen(32, 32, room);
    return members;
}

inline std::vector<u8> ClubArchive()
{
    return BuildArchive(ClubArchiveMembers());
}

inline void WriteClubArchive()
{
    WriteDataFile(Archive_GetPath(kClubArchive), ClubArchive());
}

// Bank 674: "E<n>" followed by its slots; entries 42, 129 and 130 the
// slot alone.
inline std::map<u32, std::vector<u8>> ClubMessageBanks()
{
    std::vector<Codes> entries;
    for (u32 n = 0; n < 160; n++) {
        Codes text;
        // The name and number alone: entry 42, and the player list's 129
        // and 130.
        const bool alone = n == 42 || n == 129 || n == 130;
        if (!alone) {
            text = GameChars("E" + std::to_string(n));
        }
        const u32 slots = n == 74 ? 3 : n == 131 ? 2 : alone || n == 150 || n == 127 || (n >= 114 && n <= 116) || n == 132 || n == 71 || n == 45 || n == 46 || n == 48 || n == 50
                || n == 72 || (n >= 65 && n <= 69)
            ? 1
            : 0;
        for (u32 s = 0; s < slots; s++) {
            if (!text.empty()) {
                const Codes space = GameChars(" ");
                text.insert(text.end(), space.begin(), space.end());
            }
            const Codes slot = Placeholder(static_cast<u16>(s));
            text.insert(text.end(), slot.begin(), slot.end());
        }
        const Codes end = GameText("");
        text.insert(text.end(), end.begin(), end.end());
        entries.push_back(text);
    }
    return { { 674, BuildMessageBank(entries, 0x674) },
        { 651, BuildMessageBank({ GameText("GAME0"), GameText("GAME1"), GameText("GAME2") }, 0x651) },
        { 695, BuildMessageBank(std::vector<Codes>(30, GameText("SYS")), 0x695) } };
}

} // namespace test
