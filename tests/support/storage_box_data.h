#pragma once
// Banks 18 (menu labels, entry id + 24) and 19 (box messages) of the
// message archive: "YES" and "NO" for the question items, "CONTINUE?" and
// "EXIT THE BOX?" for messages 12 and 11, the item, wallpaper and markings
// messages (those naming an item through slot 0) and the compare labels
// (35-44), "NOTHING" for the empty item,
// "M" and "F" for the gender signs (21, 22); the info panel's names: kinds
// (412, "KIND" and a letter by the kind), items (392, "NONE" for 0, else
// "ITEM"), natures (202, "HARDY" for 0, else "CALM"), abilities (610,
// "GUARD").
//
// Archive 18 of the storage box screen: the frame layer's tilemap and
// characters (members 0 and 1, with the info panel's marks), the text layer's characters (4), the BG
// palettes (5), the hand's palettes (26) and the 32 wallpapers (palette
// 28 + 3w, characters 29 + 3w, tilemap 30 + 3w). Wallpaper w is a 21 x 20
// picture of 8 tiles in diagonal stripes, coloured by w so that two
// wallpapers never look alike. The lower screen's dial ground: tiles
// (127: clear, pale ground, teal face, dark body), its palettes (128) and
// maps for sub BG3 (124: all ground), BG2 (125: the wheel's face, a disc
// on the left edge) and BG1 (126: the body, a strip of 3 columns); the
// dial's corner buttons (characters 138, cells 139 with the button's 32 x
// 16 picture right of and above its place and a bounding circle over it,
// animations 140: plain, lit;
// sub OBJ palette 144); the marking wheel's buttons (141-143). The item
// icons' cells (23) and animations (24).
//
// The info panel's graphics (WriteStorageBoxInfoGraphics): the creature
// pictures of the kinds given (archives 4, 5, 94 and 117), archive 27's
// type icons and the fonts archive with the number font's digits.
// Header-only.
#include "support/archive_builder.h"
#include "support/battle_gauge_data.h"
#include "support/battle_graphics_data.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/lz77_encoder.h"
#include "support/menu_screen.h"
#include "support/menu_screen_archive.h"
#include "support/message_bank_builder.h"
#include "support/party_list_data.h"
#include "support/party_menu_data.h"
#include "game/data/creature/creature_icon.h"
#include "game/system/files/archive.h"

#include <array>
#include <string>
#include <map>
#include <utility>

#include <vector>

namespace test {

inline constexpr u32 kStorageBoxArchive = 18;
inline constexpr u32 kStorageBoxWallpaperTiles = 84 + 8;

// Tiles of one colour index each, two 4-bit pixels a byte.
inline std::vector<u8> StorageBoxSolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

// The frame layer's tiles: 0 clear, 1 the panel's blue, and the six marks
// of the info panel, a dot in a ring: clear at 132-137 (grey ring), set at
// 152-157 (dark ring, filled), in palette line 2.
inline std::vector<u8> StorageBoxFrameTiles()
{
    std::vector<u8> pixels = StorageBoxSolidTiles(std::vector<u8>(158, 0));
    for (u32 i = 0; i < 32; i++) {
        pixels[32 + i] = 0x11;
    }
    for (u32 mark = 0; mark < 6; mark++) {
        for (u32 set = 0; set < 2; set++) {
            const u32 tile = (set != 0 ? 152 : 132) + mark;
            for (u32 y = 0; y < 8; y++) {
                for (u32 x = 0; x < 8; x++) {
                    const int dx = static_cast<int>(x) * 2 - 7;
                    const int dy = static_cast<int>(y) * 2 - 7;
                    const int d = dx * dx + dy * dy;
                    const u8 colour = d > 49 ? 15 : (d > 25 ? (set != 0 ? 2 : 1) : (set != 0 ? 2 : 15));
                    u8 &byte = pixels[tile * 32 + y * 4 + x / 2];
                    byte = static_cast<u8>(x % 2 == 0 ? (byte & 0xF0) | colour : (byte & 0x0F) | colour << 4);
                }
            }
        }
    }
    return pixels;
}

inline std::vector<u16> StorageBoxWallpaperColours(u32 w)
{
    // Colour 2 dark: the banner's name is printed in it.
    return { 0, Rgb15((w * 7) % 32, (w * 13 + 8) % 32, (w * 5 + 20) % 32), Rgb15(6, 6, 10 + w / 2),
        Rgb15(31 - w / 2, 28, w), Rgb15(31, 31, 31) };
}

inline std::vector<u8> StorageBoxWallpaperScreen()
{
    ScreenDesc desc;
    desc.width = 21 * 8;
    desc.height = 20 * 8;
    for (u32 row = 0; row < 20; row++) {
        for (u32 column = 0; column < 21; column++) {
            // Banner tiles on the top four rows, stripes below.
            desc.entries.push_back(static_cast<u16>(row < 4 ? row * 21 + column : 84 + (row + column) % 8));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc));
}

inline std::vector<u8> StorageBoxWallpaperCharacters()
{
    std::vector<u8> colours(84, 4);
    for (u32 k = 0; k < 8; k++) {
        colours.push_back(static_cast<u8>(1 + k % 3));
    }
    return EncodeLz77(CharacterFile(kStorageBoxWallpaperTiles, 1, StorageBoxSolidTiles(colours)), false);
}

// One 4-bit OBJ of w x h pixels, its tiles row by row.
template <typename Pixel>
inline std::vector<u8> StorageBoxObjTiles(u32 w, u32 h, Pixel pixel)
{
    std::vector<u8> tiles(w / 8 * h / 8 * 32, 0);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            const u32 tile = y / 8 * (w / 8) + x / 8;
            u8 &byte = tiles[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            byte = static_cast<u8>(x % 2 == 0 ? (byte & 0xF0) | pixel(x, y) : (byte & 0x0F) | pixel(x, y) << 4);
        }
    }
    return tiles;
}

inline std::array<u16, 3> StorageBoxObj(s32 x, s32 y, u16 shape, u16 size, u16 name)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// Radius: the cells' bounding circle in units of 4 pixels, which the sprite
// renderer culls by; 0 keeps only a cell whose place is inside the screen.
inline Bytes StorageBoxCells(const std::vector<std::vector<std::array<u16, 3>>> &cells, u16 radius = 0)
{
    CellBankDesc desc;
    for (const auto &oams : cells) {
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = oams;
        desc.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

// Sequence n shows cell cells[n], still.
inline Bytes StorageBoxAnims(const std::vector<u16> &cells)
{
    AnimBankDesc desc;
    for (u16 cell : cells) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 1;
        frame.index = cell;
        sequence.frames.push_back(frame);
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// The item icons' seven animations (cells of member 23: 0 the icon, 1
// nothing): 0 in the hand and 6 standing hold the icon; 1 appear, 3 lift
// and 4 drop show it 6 frames and end; 2 and 5 vanish after 6 frames.
inline Bytes StorageBoxItemIconAnims()
{
    AnimBankDesc desc;
    for (u32 n = 0; n < 7; n++) {
        AnimSequenceDesc sequence;
        const bool still = n == 0 || n == 6;
        sequence.playMode = still ? ANIM_PLAY_FORWARD_LOOP : ANIM_PLAY_FORWARD;
        AnimFrameDesc frame;
        frame.duration = still ? 1 : 6;
        frame.index = 0;
        sequence.frames.push_back(frame);
        if (n == 2 || n == 5) {
            AnimFrameDesc gone;
            gone.duration = 1;
            gone.index = 1;
            sequence.frames.push_back(gone);
        }
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// Names count 64-byte units: the box maps its sprites 1D over 64 KiB.
inline void PutStorageBoxSprites(std::vector<Bytes> &members)
{
    std::vector<u8> cursor = StorageBoxObjTiles(16, 16, [](u32 x, u32 y) -> u8 {
        // A pointing hand: a finger down the middle over a palm.
        const bool finger = x >= 6 && x <= 9 && y <= 8;
        const bool palm = x >= 2 && x <= 13 && y >= 7 && y <= 14;
        const bool inner = (x >= 7 && x <= 8 && y >= 1 && y <= 8) || (x >= 3 && x <= 12 && y >= 8 && y <= 13);
        return inner ? 1 : (finger || palm ? 2 : 0);
    });
    const std::vector<u8> shadow = StorageBoxObjTiles(16, 8, [](u32 x, u32 y) -> u8 {
        const int dx = static_cast<int>(x) * 2 - 15;
        const int dy = static_cast<int>(y) * 4 - 14;
        return dx * dx + dy * dy < 200 ? 2 : 0;
    });
    auto arrow = [](bool right) {
        return StorageBoxObjTiles(8, 16, [right](u32 x, u32 y) -> u8 {
            const int reach = 7 - (y < 8 ? 7 - static_cast<int>(y) : static_cast<int>(y) - 8);
            const int along = right ? static_cast<int>(x) : 7 - static_cast<int>(x);
            return along <= reach ? (along == reach ? 2 : 1) : 0;
        });
    };
    cursor.insert(cursor.end(), shadow.begin(), shadow.end()); // unit 2
    const std::vector<u8> left = arrow(false);
    const std::vector<u8> right = arrow(true);
    cursor.insert(cursor.end(), left.begin(), left.end()); // unit 3
    cursor.insert(cursor.end(), right.begin(), right.end()); // unit 4
    members[12] = ObjCharacterFile(1, static_cast<u16>(cursor.size() / 32), cursor);
    members[13] = StorageBoxCells({ { StorageBoxObj(-8, -8, 0, 1, 0) }, { StorageBoxObj(-8, -4, 1, 0, 2) },
        { StorageBoxObj(-4, -8, 2, 0, 3) }, { StorageBoxObj(-4, -8, 2, 0, 4) } });
    members[14] = StorageBoxAnims({ 0, 0, 0, 0, 0, 1, 2, 3, 2, 3 });

    auto button = [](u8 fill) {
        return StorageBoxObjTiles(32, 16, [fill](u32 x, u32 y) -> u8 {
            return x == 0 || x == 31 || y == 0 || y == 15 ? 2 : fill;
        });
    };
    std::vector<u8> buttons = button(3);
    const std::vector<u8> pressed = button(4);
    buttons.insert(buttons.end(), pressed.begin(), pressed.end()); // unit 4
    members[9] = ObjCharacterFile(1, static_cast<u16>(buttons.size() / 32), buttons);
    // The party button under the hand's place at 159, the close button
    // under 235.
    members[10] = StorageBoxCells({ { StorageBoxObj(-40, -8, 1, 2, 0), StorageBoxObj(36, -8, 1, 2, 0) },
        { StorageBoxObj(-40, -8, 1, 2, 4), StorageBoxObj(36, -8, 1, 2, 0) },
        { StorageBoxObj(-40, -8, 1, 2, 0), StorageBoxObj(36, -8, 1, 2, 4) } });
    members[11] = StorageBoxAnims({ 0, 1, 2 });
    // The info panel's decoration (15, 16): clear pixels, so it shows in no
    // picture while its sprite is there to check.
    const std::vector<u8> clear(4 * 32, 0);
    members[15] = ObjCharacterFile(1, static_cast<u16>(clear.size() / 32), clear);
    members[16] = StorageBoxCells({ { StorageBoxObj(-8, -8, 0, 1, 0) } });
    members[21] = PartyMenuIconCells();
    members[22] = PartyMenuIconAnims();
    members[23] = StorageBoxCells({ { StorageBoxObj(-8, -8, 0, 1, 0) }, {} }, 4);
    members[24] = StorageBoxItemIconAnims();
}

// Kind k's icon body colour is 2 + k % 5 of palette 0.
inline void WriteStorageBoxIcons(u32 count = kPartyMenuIconMembers)
{
    std::vector<Bytes> members(count);
    std::vector<u16> colours(48, 0);
    const u16 bodies[] = { Rgb15(30, 8, 6), Rgb15(6, 22, 8), Rgb15(28, 24, 4), Rgb15(20, 8, 28), Rgb15(4, 18, 30),
        Rgb15(30, 16, 24), Rgb15(31, 31, 28) };
    for (u32 p = 0; p < 3; p++) {
        colours[p * 16 + 1] = Rgb15(3, 3, 5);
        for (u32 c = 0; c < 7; c++) {
            colours[p * 16 + 2 + c] = bodies[c];
        }
    }
    PaletteDesc palettes;
    palettes.colors = colours;
    members[0] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palettes));
    for (u32 m = 7; m < count; m++) {
        members[m] = PartyMenuIconFile(m - 7, m >= 501);
    }
    WriteGameArchive(CREATURE_ICON_ARCHIVE, members);
}

// A box name as the save stores it: 20 characters, terminated when shorter.
inline void NameStorageBox(u16 (&name)[20], const char *text)
{
    const Codes codes = GameChars(text);
    u32 length = 0;
    for (; length < codes.size() && length < 20; length++) {
        name[length] = codes[length];
    }
    if (length < 20) {
        name[length] = 0xFFFF;
    }
}

// The party tray (member 6, 15 x 26 entries: a blue frame round a grey
// ground) and the box list strip: its 32 x 10 band (3, text layer tile 1
// in line 4), the miniature canvas (17: 32 x 32 of 256 colours, a frame of
// colour 240 round the inside the miniature fills), its 32 x 32 cell (18),
// the dots' colours (20 at 240-255) and the miniatures' (27 at 208-239).
inline void PutStorageBoxTrayAndStrip(std::vector<Bytes> &members)
{
    ScreenDesc tray;
    tray.width = 15 * 8;
    tray.height = 26 * 8;
    tray.entries.assign(15 * 26, 1 | 2 << 12);
    for (u32 row = 0; row < 26; row++) {
        for (u32 column = 0; column < 15; column++) {
            if (row < 3 || column == 0 || column == 14) {
                tray.entries[row * 15 + column] = 1 | 1 << 12;
            }
        }
    }
    members[6] = EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(tray)), false);
    ScreenDesc strip;
    strip.width = 256;
    strip.height = 80;
    strip.entries.assign(32 * 10, 1 | 4 << 12);
    members[3] = EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(strip)), false);
    // The item bar (2): 32 x 7 entries of text layer tile 1 in line 3.
    ScreenDesc bar;
    bar.width = 256;
    bar.height = 56;
    bar.entries.assign(32 * 7, 1 | 3 << 12);
    members[2] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(bar));
    CharacterDesc canvas;
    canvas.width = 4;
    canvas.height = 4;
    canvas.pixelFormat = 4;
    canvas.mapping = G2D_MAPPING_1D_64K;
    canvas.pixels.assign(1024, 0);
    for (u32 y = 8; y < 24; y++) {
        for (u32 x = 7; x < 25; x++) {
            canvas.pixels[(y / 8 * 4 + x / 8) * 64 + (y % 8) * 8 + x % 8] = 240;
        }
    }
    members[17] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(canvas));
    members[18] = StorageBoxCells({ { { static_cast<u16>((-16 & 0xFF) | 1 << 13), static_cast<u16>((-16 & 0x1FF) | 2 << 14), 0 } } }, 8);
    std::vector<u16> dots(16, Rgb15(8, 8, 10));
    const u16 dotColours[10] = { Rgb15(31, 0, 0), Rgb15(0, 0, 31), Rgb15(31, 31, 0), Rgb15(0, 31, 0),
        Rgb15(0, 0, 0), Rgb15(20, 0, 20), Rgb15(31, 16, 0), Rgb15(16, 16, 16), Rgb15(31, 31, 31), Rgb15(31, 20, 24) };
    members[20] = PaletteFile(dots);
    std::vector<u16> minis(32, 0);
    for (u32 c = 0; c < 16; c++) {
        minis[c] = Rgb15(static_cast<u8>(4 + c), static_cast<u8>(12 + c / 2), static_cast<u8>(31 - c));
    }
    // The dots' colours 224-239.
    for (u32 c = 16; c < 32; c++) {
        minis[c] = dotColours[(c - 16) % 10];
    }
    members[27] = PaletteFile(minis);
}

// The compare panel (129-137): the pages' grounds on sub BG1-3 (129 a
// light blue, 130 a pale yellow, 131 a pale green; tiles 132, palettes
// 133 with white letters in colour 15 and grey shadows in 14), and its
// sprites (characters 134, cells 135, animations 136, palettes 137): the
// side markers (0 live, 1 and 2 dimmed), the page button (3, 4 pressed),
// and the condition markers (5 side 0, 6 side 1) as 8 x 8 dots in colour
// 1 of the side's line (0 red, 1 blue; line 2 the button's yellow).
inline void PutStorageBoxComparePanel(std::vector<Bytes> &members)
{
    members[132] = CharacterFile(4, 1, StorageBoxSolidTiles({ 0, 1, 2, 3 }));
    for (u32 page = 0; page < 3; page++) {
        members[129 + page] = MenuScreenFile(std::vector<u16>(1024, static_cast<u16>((1 + page) | page << 12)));
    }
    std::vector<u16> ground(64, 0);
    const u16 grounds[3] = { Rgb15(22, 26, 31), Rgb15(31, 30, 20), Rgb15(22, 30, 22) };
    for (u32 line = 0; line < 4; line++) {
        for (u32 c = 1; c <= 3; c++) {
            ground[line * 16 + c] = grounds[(line + c - 1) % 3];
        }
        ground[line * 16 + 14] = Rgb15(12, 12, 14);
        ground[line * 16 + 15] = Rgb15(2, 2, 4);
    }
    members[133] = PaletteLinesFile(ground, 4);
    std::vector<u8> pictures;
    for (u32 n = 0; n < 7; n++) {
        const std::vector<u8> picture = StorageBoxObjTiles(16, 16, [n](u32 x, u32 y) -> u8 {
            if (n >= 5) {
                return x >= 4 && x < 12 && y >= 4 && y < 12 ? 1 : 0;
            }
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            return rim ? 2 : (n == 1 || n == 2 || n == 4 ? 3 : 1);
        });
        pictures.insert(pictures.end(), picture.begin(), picture.end());
    }
    members[134] = EncodeLz77(ObjCharacterFile(1, static_cast<u16>(pictures.size() / 32), pictures), false);
    std::vector<std::vector<std::array<u16, 3>>> cells;
    std::vector<u16> anims;
    for (u16 n = 0; n < 7; n++) {
        cells.push_back({ StorageBoxObj(-8, -8, 0, 1, static_cast<u16>(4 * n)) });
        anims.push_back(n);
    }
    members[135] = StorageBoxCells(cells, 4);
    members[136] = StorageBoxAnims(anims);
    std::vector<u16> marks(48, 0);
    const u16 sides[3] = { Rgb15(30, 6, 6), Rgb15(6, 10, 30), Rgb15(30, 26, 4) };
    for (u32 line = 0; line < 3; line++) {
        marks[line * 16 + 1] = sides[line];
        marks[line * 16 + 2] = Rgb15(2, 2, 4);
        marks[line * 16 + 3] = Rgb15(16, 16, 18);
    }
    members[137] = PaletteLinesFile(marks, 3);
}

inline void WriteStorageBoxArchive()
{
    std::vector<Bytes> members(145);
    std::vector<u16> frame(1024, 0);
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 6; column++) {
            frame[row * 32 + column] = 1; // the left panel
        }
    }
    members[0] = MenuScreenFile(frame);
    // The compare mode's side frames: the live side's columns blue (line 0),
    // the other side's grey (line 2).
    for (u32 live = 0; live < 2; live++) {
        std::vector<u16> sides(1024, 0);
        for (u32 row = 0; row < 24; row++) {
            for (u32 column = 0; column < 6; column++) {
                sides[row * 32 + column] = live == 0 ? 0x0001 : 0x2001;
                sides[row * 32 + 26 + column] = live == 1 ? 0x0001 : 0x2001;
            }
        }
        members[7 + live] = MenuScreenFile(sides);
    }
    members[1] = EncodeLz77(CharacterFile(158, 1, StorageBoxFrameTiles()), false);
    // Tile 1 of the text layer: the box list strip's white band.
    members[4] = EncodeLz77(CharacterFile(2, 1, StorageBoxSolidTiles({ 0, 15 })), false);
    // Lines 0-6: the frame layer's blue, and line 4 the windows' white
    // ground with dark letters (1, 11) and grey shadows (2, 12).
    PaletteDesc screenPalettes;
    screenPalettes.colors.assign(7 * 16, 0);
    screenPalettes.colors[1] = Rgb15(8, 12, 20);
    for (u32 c : { 1u, 11u }) {
        screenPalettes.colors[4 * 16 + c] = Rgb15(4, 4, 6);
    }
    for (u32 c : { 2u, 12u }) {
        screenPalettes.colors[4 * 16 + c] = Rgb15(20, 20, 22);
    }
    screenPalettes.colors[4 * 16 + 15] = Rgb15(31, 31, 31);
    // Lines 1 and 3: the info panel's windows, white with dark letters.
    for (u32 line : { 1u, 3u }) {
        screenPalettes.colors[line * 16 + 15] = Rgb15(31, 31, 31);
        screenPalettes.colors[line * 16 + 9] = Rgb15(4, 4, 8);
        screenPalettes.colors[line * 16 + 6] = Rgb15(18, 18, 22);
    }
    screenPalettes.colors[1 * 16 + 1] = Rgb15(8, 12, 20);
    // Line 2: the marks, grey when clear and dark when set, on white.
    screenPalettes.colors[2 * 16 + 1] = Rgb15(20, 20, 22);
    screenPalettes.colors[2 * 16 + 2] = Rgb15(4, 4, 8);
    screenPalettes.colors[2 * 16 + 15] = Rgb15(31, 31, 31);
    // The strip's windows: light blue ground, dark letters, grey shadow.
    for (u32 c : { 4u, 7u }) {
        screenPalettes.colors[2 * 16 + c] = Rgb15(24, 28, 31);
    }
    for (u32 c : { 8u, 13u }) {
        screenPalettes.colors[2 * 16 + c] = Rgb15(16, 16, 18);
    }
    screenPalettes.colors[3 * 16 + 1] = Rgb15(4, 4, 8);
    screenPalettes.colors[3 * 16 + 2] = Rgb15(18, 18, 22);
    screenPalettes.colors[3 * 16 + 7] = Rgb15(4, 10, 30);
    screenPalettes.colors[3 * 16 + 3] = Rgb15(30, 6, 6);
    members[5] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(screenPalettes));
    // Line 0 the hand, line 1 the quick mode's hand and the buttons.
    std::vector<u16> objColours(32, 0);
    objColours[1] = Rgb15(31, 31, 31);
    objColours[2] = Rgb15(0, 0, 0);
    objColours[16 + 1] = Rgb15(31, 20, 4);
    objColours[16 + 2] = Rgb15(2, 2, 6);
    objColours[16 + 3] = Rgb15(20, 26, 31);
    objColours[16 + 4] = Rgb15(6, 10, 22);
    PaletteDesc objPalettes;
    objPalettes.colors = objColours;
    members[26] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(objPalettes));
    PutStorageBoxSprites(members);
    PutStorageBoxTrayAndStrip(members);
    std::vector<u16> ground(1024, 1);
    std::vector<u16> face(1024, 0);
    std::vector<u16> body(1024, 0);
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            const s32 dy = static_cast<s32>(row) - 12;
            if (static_cast<s32>(column * column) + dy * dy < 11 * 11) {
                face[row * 32 + column] = 2;
            }
            if (column < 3) {
                body[row * 32 + column] = 3;
            }
        }
    }
    members[124] = MenuScreenFile(ground);
    members[125] = MenuScreenFile(face);
    members[126] = MenuScreenFile(body);
    members[127] = EncodeLz77(CharacterFile(4, 1, StorageBoxSolidTiles({ 0, 1, 2, 3 })), false);
    std::vector<u16> dialColours(48, 0);
    dialColours[1] = Rgb15(26, 28, 24);
    dialColours[2] = Rgb15(6, 20, 20);
    dialColours[3] = Rgb15(4, 6, 14);
    members[128] = PaletteLinesFile(dialColours, 3);
    std::vector<u8> corner = StorageBoxObjTiles(32, 16, [](u32 x, u32 y) -> u8 {
        return x == 31 || y == 0 ? 2 : (x + y) % 8 < 4 ? 1 : 3;
    });
    const std::vector<u8> lit = StorageBoxObjTiles(32, 16, [](u32 x, u32 y) -> u8 { return x == 31 || y == 0 ? 2 : 4; });
    corner.insert(corner.end(), lit.begin(), lit.end()); // unit 8
    members[138] = EncodeLz77(ObjCharacterFile(1, static_cast<u16>(corner.size() / 32), corner), false);
    // The buttons sit on the screen's edges: a circle of 36 pixels reaches
    // the picture's far corner, so culling keeps them.
    members[139] = StorageBoxCells({ { StorageBoxObj(0, -16, 1, 2, 0) }, { StorageBoxObj(0, -16, 1, 2, 8) } }, 9);
    members[140] = StorageBoxAnims({ 0, 1 });
    // The marking wheel's eight buttons (141-143): button i dull (cell 2i)
    // or lit (2i + 1), a dark bar of i + 1 pixels across its top row.
    std::vector<u8> marks;
    for (u32 look = 0; look < 16; look++) {
        const u32 button = look / 2;
        const bool lit = look % 2 == 1;
        const std::vector<u8> picture = StorageBoxObjTiles(16, 16, [button, lit](u32 x, u32 y) -> u8 {
            const int dx = static_cast<int>(x) * 2 - 15;
            const int dy = static_cast<int>(y) * 2 - 15;
            if (dx * dx + dy * dy > 225) {
                return 0;
            }
            if (y >= 6 && y <= 8 && x >= 3 && x < 4 + button) {
                return 2;
            }
            return dx * dx + dy * dy > 150 ? 2 : (lit ? 4 : 3);
        });
        marks.insert(marks.end(), picture.begin(), picture.end());
    }
    PutStorageBoxComparePanel(members);
    members[141] = EncodeLz77(ObjCharacterFile(1, static_cast<u16>(marks.size() / 32), marks), false);
    std::vector<std::vector<std::array<u16, 3>>> markCells;
    std::vector<u16> markAnims;
    for (u16 look = 0; look < 16; look++) {
        markCells.push_back({ StorageBoxObj(-8, -8, 0, 1, static_cast<u16>(4 * look)) });
        markAnims.push_back(look);
    }
    members[142] = StorageBoxCells(markCells, 4);
    members[143] = StorageBoxAnims(markAnims);
    std::vector<u16> buttonColours(16, 0);
    buttonColours[1] = Rgb15(30, 22, 8);
    buttonColours[2] = Rgb15(6, 4, 2);
    buttonColours[3] = Rgb15(26, 14, 4);
    buttonColours[4] = Rgb15(31, 31, 12);
    PaletteDesc buttonPalette;
    buttonPalette.colors = buttonColours;
    members[144] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(buttonPalette));
    WriteDataFile("data/clact_default.NANR", StorageBoxAnims({ 0 }));
    for (u32 w = 0; w < 32; w++) {
        members[28 + 3 * w] = PaletteFile(StorageBoxWallpaperColours(w));
        members[29 + 3 * w] = StorageBoxWallpaperCharacters();
        members[30 + 3 * w] = StorageBoxWallpaperScreen();
    }
    WriteGameArchive(kStorageBoxArchive, members);
}

inline std::map<u32, std::vector<u8>> StorageBoxBanks()
{
    std::vector<Codes> labels(80, GameText("ITEM"));
    const std::pair<u32, const char *> commands[] = { { 0, "JUMP" }, { 1, "WALLPAPER" }, { 2, "NAME" },
        { 3, "CANCEL" }, { 34, "MOVE" }, { 37, "SUMMARY" }, { 40, "ITEM" }, { 41, "MARK" }, { 42, "RELEASE" },
        { 43, "CANCEL" }, { 44, "OK" }, { 45, "CANCEL" }, { 46, "GIVE" }, { 47, "TAKE" }, { 48, "INFO" },
        { 49, "SWAP" }, { 50, "TO BAG" }, { 51, "CANCEL" } };
    for (const auto &[command, text] : commands) {
        labels[command + 24] = GameText(text);
    }
    labels[78] = GameText("YES");
    labels[79] = GameText("NO");
    std::vector<Codes> messages(46, GameText("BOX"));
    auto withItem = [](const char *before, const char *after) {
        Codes codes = GameChars(before);
        const Codes slot = Placeholder(0);
        codes.insert(codes.end(), slot.begin(), slot.end());
        const Codes rest = GameChars(after);
        codes.insert(codes.end(), rest.begin(), rest.end());
        codes.push_back(0xFFFF);
        return codes;
    };
    messages[1] = GameText("MARK IT");
    messages[7] = GameText("WHAT FOR THE BOX?");
    messages[8] = GameText("JUMP TO?");
    messages[9] = GameText("WHICH KIND?");
    messages[10] = GameText("WHICH PAPER?");
    messages[14] = GameText("THE BAG IS FULL");
    messages[15] = GameText("PUT IN THE BAG");
    messages[16] = withItem("GAVE ", "");
    messages[23] = withItem("TAKE ", "?");
    messages[24] = GameText("MAIL STAYS");
    messages[25] = withItem("", " IS SELECTED");
    messages[26] = withItem("STORE ", "?");
    messages[27] = GameText("STORED IN THE BAG");
    messages[28] = GameText("NO ITEM");
    messages[34] = GameText("AN EGG HOLDS NONE");
    const char *compareLabels[] = { "LEVEL", "HP", "ATTACK", "DEFENSE", "SP. ATK", "SP. DEF", "SPEED", "NATURE" };
    for (u32 i = 0; i < 8; i++) {
        messages[35 + i] = GameText(compareLabels[i]);
    }
    messages[43] = GameText("MOVES");
    messages[44] = GameText("EGG");
    messages[45] = withItem("", " CANNOT BE HELD");
    messages[19] = GameText("WHICH BOX?");
    messages[32] = GameText("IT IS NEEDED");
    messages[33] = GameText("IT STAYS");
    messages[11] = GameText("EXIT THE BOX?");
    messages[12] = GameText("CONTINUE?");
    messages[17] = GameText("HANDS FULL");
    messages[18] = GameText("NO PARTY HERE");
    messages[20] = GameText("NOTHING");
    messages[21] = GameText("M");
    messages[22] = GameText("F");
    std::vector<Codes> kinds(500, GameText("KIND"));
    for (u32 k = 1; k < 500; k++) {
        kinds[k] = GameText(std::string("KIND") + static_cast<char>('A' + k % 26));
    }
    std::vector<Codes> items(120, GameText("ITEM"));
    items[0] = GameText("NONE");
    std::vector<Codes> natures(25, GameText("CALM"));
    natures[0] = GameText("HARDY");
    std::vector<Codes> abilities(124, GameText("GUARD"));
    // Move names (the compare panel's moves page): "TACKLE" for 33, "GROWL" for 45.
    std::vector<Codes> moves(470, GameText("MOVE"));
    moves[33] = GameText("TACKLE");
    moves[45] = GameText("GROWL");
    return { { 18, BuildMessageBank(labels, 0x1818) }, { 19, BuildMessageBank(messages, 0x1919) },
        { 412, BuildMessageBank(kinds, 0x4120) }, { 392, BuildMessageBank(items, 0x3920) },
        { 202, BuildMessageBank(natures, 0x2020) }, { 610, BuildMessageBank(abilities, 0x6100) },
        { 391, BuildMessageBank(std::vector<Codes>(120, GameText("IT HEALS")), 0x3910) },
        { 647, BuildMessageBank(moves, 0x6470) } };
}

inline void WriteStorageBoxBanks()
{
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), StorageBoxBanks());
}

inline void WriteStorageBoxInfoGraphics(const std::vector<u32> &kinds)
{
    WriteBattleCreaturePictures(kinds);
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    AddTypeIconMembers(objects);
    WriteDataFile(Archive_GetPath(TypeIcon_GetArchiveId()), BuildArchive(objects));
    const std::vector<u8> font = MenuFontFile();
    const std::vector<u8> palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        BuildArchive({ font, font, font, font, NumberFontFile(), CharacterFile(3, 16, std::vector<u8>(1536)),
            palette, palette }));
}

} // namespace test
