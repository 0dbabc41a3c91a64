/*
 * Builds the graphics archives that a battle party list reads and writes them as data files, and
 * hands back its message banks as a map for the caller to write. The functions that write an
 * archive fill a vector of members by index and pack it as their last step, because a member's
 * place in the vector is its number in the archive. Pictures are flat colours or simple shapes, so
 * a pixel tells which tile and palette produced it. The functions keep no state between calls, so
 * their order matters only where two of them write the same archive.
 */
#pragma once
// The battle party list's test data: archive 72 (page tilemaps of solid
// tiles, the two screen files the button pictures are cut from, with a
// panel's HP frame in rows 2-3 of columns 6-14, the layer tiles with the
// experience bar's partial tiles 22-30 and the heart tiles, and sixteen
// palettes: 1 green for the partner, 2 red for fainted, 9 the window
// text colours with the HP bar's; the chart points' sprite members), and
// the texts of banks 3, 610, 612 and
// 646 with the move names, for WriteMenuCaptions. Header-only.
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/data/creature/creature_icon.h"
#include "game/system/window/small_ui.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 PARTY_LIST_TEST_ARCHIVE = 72;
inline constexpr u16 PARTY_LIST_TEST_HP_FRAME_TILE = 12;

// Height is in pixels and must match the entry count at 32 entries per row: 256 goes with 1024
// entries, and 512 with the 2048 of a picture sheet.
inline std::vector<u8> PartyListScreenFile(const std::vector<u16> &entries, u16 height = 256)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = height;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Fills a rectangle, measured in tiles, of a map 32 entries wide. Columns past 31 are cut off
// instead of wrapping to the next row, and rows past the end of the map are dropped, so a
// rectangle may overhang either edge.
inline void PartyListRect(std::vector<u16> &map, u32 x, u32 y, u32 width, u32 height, u16 entry)
{
    for (u32 row = y; row < y + height; row++) {
        for (u32 column = x; column < x + width && column < 32; column++) {
            if (row * 32 + column < map.size()) {
                map[row * 32 + column] = entry;
            }
        }
    }
}

// Packs a text background map entry: tile in bits 0-9, palette in bits 12-15. Tile 10 in palette 3
// gives 0x300A. A tile of 1024 or more would run into the flip bits 10 and 11, and a palette above
// 15 loses its high bits in the cast.
inline u16 PartyListEntry(u16 tile, u16 palette)
{
    return static_cast<u16>(tile | palette << 12);
}

// Member 20: every picture state its own tile (2 + state); the panels
// framed in tile 10 with the HP frame, panel variant 0 in palette 3 and
// variant 1 in palette 4; member 21 the other buttons in palettes 5-7.
inline std::vector<u16> PartyListPictureSheet(u32 member)
{
    // Places that no rectangle below covers keep tile 4 in palette 5, so a piece cut from the
    // wrong place shows up as a colour of its own.
    std::vector<u16> sheet(32 * 64, PartyListEntry(4, 5));
    if (member == 20) {
        for (u32 variant = 0; variant < 2; variant++) {
            for (u32 state = 0; state < 4; state++) {
                const u32 x = 16 * variant;
                const u32 y = 6 * state;
                const u16 palette = static_cast<u16>(3 + variant);
                // The three rectangles are nested and must be drawn from the outside in: the
                // frame, then the state's tile inside its one-tile rim, then the HP frame over
                // part of that. State 2 of variant 1 starts at column 16, row 12, so its HP frame
                // covers rows 14-15 of columns 22-30.
                PartyListRect(sheet, x, y, 16, 6, PartyListEntry(10, palette));
                PartyListRect(sheet, x + 1, y + 1, 14, 4, PartyListEntry(static_cast<u16>(2 + state), palette));
                PartyListRect(sheet, x + 6, y + 2, 9, 2, PartyListEntry(PARTY_LIST_TEST_HP_FRAME_TILE, palette));
            }
        }
        for (u32 state = 0; state < 4; state++) {
            // These 5 x 5 buttons start below the four panel rows, which end at row 23. States 0-3
            // begin at rows 24, 29, 34 and 39, in columns 26-30.
            PartyListRect(sheet, 26, 24 + 5 * state, 5, 5, PartyListEntry(static_cast<u16>(2 + state), 6));
        }
    } else {
        // The two areas meet at row 51 without overlapping. Row 63, and columns 30-31 above row
        // 51, keep the fill entry.
        PartyListRect(sheet, 0, 0, 30, 51, PartyListEntry(7, 7));
        PartyListRect(sheet, 0, 51, 32, 12, PartyListEntry(8, 6));
    }
    return sheet;
}

inline std::vector<u16> PartyListPalettes()
{
    // Colour 0 of a palette is transparent in tiles, so the loops start at colour 1 and leave it
    // black.
    std::vector<u16> colours(256, 0);
    for (u32 p = 0; p < 16; p++) {
        for (u32 c = 1; c < 16; c++) {
            // A default ramp for all sixteen palettes: green tells the palette and red the colour
            // index, both within the five bits of a channel. Palette 5, colour 3 becomes (9, 13,
            // 17). The special palettes are written afterwards and replace their part of it.
            colours[p * 16 + c] = Rgb15(static_cast<u8>(6 + c), static_cast<u8>(8 + p), static_cast<u8>(20 - c));
        }
    }
    for (u32 c = 1; c < 16; c++) {
        // The ramps start at 16 + c so that the last colour, c = 15, lands exactly on 31, the
        // largest channel value.
        colours[1 * 16 + c] = Rgb15(4, static_cast<u8>(16 + c), 6);  // partner: green
        colours[2 * 16 + c] = Rgb15(static_cast<u8>(16 + c), 4, 4);  // fainted: red
        colours[3 * 16 + c] = Rgb15(6, 10, static_cast<u8>(16 + c)); // in battle: blue
        colours[4 * 16 + c] = Rgb15(static_cast<u8>(10 + c), static_cast<u8>(10 + c), 8); // reserve: tan
    }
    // Palette 9: the HP bar's colours 1-6 and the text colours.
    const u16 text[16] = { 0, Rgb15(4, 24, 6), Rgb15(10, 31, 12), Rgb15(26, 22, 2), Rgb15(31, 29, 8), Rgb15(24, 4, 4),
        Rgb15(31, 10, 10), Rgb15(2, 2, 4), Rgb15(14, 14, 16), Rgb15(30, 30, 30), Rgb15(2, 8, 28), Rgb15(12, 18, 30),
        Rgb15(28, 4, 10), Rgb15(31, 16, 20), Rgb15(14, 14, 16), Rgb15(2, 2, 4) };
    for (u32 c = 0; c < 16; c++) {
        colours[9 * 16 + c] = text[c];
    }
    // Colour 0 of palette 0 is the backdrop, seen wherever no layer has an opaque pixel, so it
    // gets a dark blue instead of black.
    colours[0] = Rgb15(4, 6, 10);
    return colours;
}

inline void WritePartyListArchive()
{
    // Members that nothing below fills stay four zero bytes, which keeps the numbering without
    // gaps.
    std::vector<std::vector<u8>> members(28, std::vector<u8>(4));
    for (u32 page = 0; page < 10; page++) {
        // Layer 7 a solid background per page, layer 6 clear.
        members[2 * page] = PartyListScreenFile(std::vector<u16>(1024, PartyListEntry(1, 0)));
        members[2 * page + 1] = PartyListScreenFile(std::vector<u16>(1024, 0));
    }
    members[20] = PartyListScreenFile(PartyListPictureSheet(20), 512);
    members[21] = PartyListScreenFile(PartyListPictureSheet(21), 512);
    constexpr u32 kTiles = 400;
    // Tile 0 is skipped by the loop and stays all zero, because the clear layer maps depend on it.
    std::vector<u8> pixels(kTiles * 32, 0);
    for (u32 tile = 1; tile < kTiles; tile++) {
        // The colour runs from 1 to 15 and never becomes the transparent 0: tile 14 gives 15, and
        // tile 15 starts again at 1.
        u8 colour = static_cast<u8>(1 + tile % 15);
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                u8 c = colour;
                if (tile >= 22 && tile <= 30) {
                    // The tile number less 22 is the count of filled columns from the left: tile
                    // 22 is empty, tile 26 has columns 0-3 in colour 6, and tile 30 is full.
                    c = x < tile - 22 ? 6 : 1; // the bar's filled columns
                } else if (tile == 10) {
                    // A rim in colour 15 around a body of 14 makes single tiles of the panel frame
                    // visible in a screenshot.
                    c = (x == 0 || y == 0 || x == 7 || y == 7) ? 15 : 14;
                }
                // Two 4-bit pixels share a byte, the left one in the low half. Pixel x = 5, y = 2
                // of a tile is the high half of its byte 10, and the mask keeps the neighbour
                // already written there.
                u8 &byte = pixels[tile * 32 + y * 4 + x / 2];
                byte = static_cast<u8>(x % 2 == 0 ? (byte & 0xF0) | c : (byte & 0x0F) | c << 4);
            }
        }
    }
    members[22] = CharacterFile(1, kTiles, pixels);
    PaletteDesc palette;
    palette.format = 3;
    palette.colors = PartyListPalettes();
    members[23] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    // The contest chart's points: animations 24, cells 25, characters 26,
    // palette 27.
    AnimBankDesc anims;
    for (u32 i = 0; i < 5; i++) {
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    }
    members[24] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    members[25] = CellBankFile({ SquareOam(-4, -4, 0, 0) }, 3);
    // The byte 0x11 holds two pixels of colour 1, so the whole tile shows the second entry of the
    // palette below.
    members[26] = ObjCharacterFile(1, 1, std::vector<u8>(32, 0x11));
    members[27] = PaletteLinesFile({ 0, Rgb15(31, 20, 0) }, 1);
    WriteDataFile(Archive_GetPath(PARTY_LIST_TEST_ARCHIVE), BuildArchive(members));
}

// Archive 19 as the list reads it (palettes 0, animations 3, cells 4): a
// round 32 x 32 icon for kinds 1-12 and the egg, six animations.
inline void WritePartyListIconArchive()
{
    // Finds the highest member number in use first, so that the vector can be sized once and each
    // later write by index stays inside it. The fixed members 0, 3 and 4 rely on that number being
    // at least 4.
    u32 last = CreatureIcon_GetMemberIndex(0, 1, 0);
    for (u32 kind = 1; kind <= 12; kind++) {
        last = std::max(last, CreatureIcon_GetMemberIndex(kind, 0, 0));
    }
    std::vector<std::vector<u8>> members(last + 1, std::vector<u8>(4));
    std::vector<u8> pixels(16 * 32);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 16;
            const s32 d = dx * dx + dy * dy;
            // Squared distance from (16, 16) avoids a root: radius 8 is the body in colour 2,
            // radius 11 the rim in colour 1. Pixel (26, 16) has d = 100 and is rim; (27, 16) has
            // 121 and is clear.
            SetCharPixel4(pixels.data(), 4, x, y, d < 64 ? 2 : d < 121 ? 1 : 0);
        }
    }
    const std::vector<u8> icon = ObjCharacterFile(4, 4, pixels);
    members[CreatureIcon_GetMemberIndex(0, 1, 0)] = icon;
    for (u32 kind = 1; kind <= 12; kind++) {
        members[CreatureIcon_GetMemberIndex(kind, 0, 0)] = icon;
    }
    members[0] = PaletteLinesFile({ 0, Rgb15(12, 8, 0), Rgb15(31, 25, 4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      Rgb15(4, 12, 4), Rgb15(8, 30, 8) },
        3);
    AnimBankDesc anims;
    for (u32 i = 0; i < 6; i++) {
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    }
    members[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    // The offset of -16 centres the 32 x 32 object on the sprite's position.
    members[4] = CellBankFile({ SquareOam(-16, -16, 2, 0) }, 12);
    WriteDataFile(Archive_GetPath(19), BuildArchive(members));
}

// Archive 39's status icons (animations 62, cells 63, characters 64,
// palette 65): a 16 x 8 bar, one animation per status id 0-7.
inline void WritePartyListStatusArchive()
{
    // Sized to 66 because the palette, member 65, is the highest one filled.
    std::vector<std::vector<u8>> members(66, std::vector<u8>(4));
    AnimBankDesc anims;
    for (u32 i = 0; i < 8; i++) {
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    }
    members[62] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    members[63] = CellBankFile({ SquareOam(-8, -8, 1, 0) }, 6);
    // Each byte 0x33 is two pixels of colour 3, the last of the four palette entries below.
    std::vector<u8> pixels(8 * 32, 0x33);
    members[64] = ObjCharacterFile(2, 2, pixels);
    members[65] = PaletteLinesFile({ 0, Rgb15(31, 0, 31), Rgb15(20, 0, 20), Rgb15(31, 12, 31) }, 1);
    WriteDataFile(Archive_GetPath(39), BuildArchive(members));
}

// The type and move category icons among archive 27's members
// (compressed, as they are read): each type's 32 x 16 icon one solid colour
// of three palettes.
inline void AddTypeIconMembers(std::vector<std::vector<u8>> &objects)
{
    u32 last = std::max({ TypeIcon_GetPaletteMember(), TypeIcon_GetCellMember(), TypeIcon_GetAnimMember() });
    for (u32 type = 0; type < TYPE_ICON_COUNT; type++) {
        last = std::max(last, TypeIcon_GetCharMember(type));
    }
    // Grows the caller's vector but never shrinks it, so members added before this call survive
    // unless an icon has the same index.
    if (objects.size() <= last) {
        objects.resize(last + 1, std::vector<u8>(4));
    }
    for (u32 type = 0; type < TYPE_ICON_COUNT; type++) {
        // Types 15 apart share a colour index; type 0 and type 15 both get 1. Colour 0 is avoided
        // because the icon would be invisible.
        const u8 colour = static_cast<u8>(1 + type % 15);
        objects[TypeIcon_GetCharMember(type)]
            = EncodeLz77(ObjCharacterFile(4, 2, std::vector<u8>(8 * 32, colour | colour << 4)), false);
    }
    std::vector<u16> colours(48, 0);
    for (u32 c = 1; c < 48; c++) {
        colours[c] = Rgb15(static_cast<u8>(c % 16 * 2), static_cast<u8>(31 - c % 16), static_cast<u8>(c / 16 * 10));
    }
    // Stored as it is, while the characters, cells and animation of the icons go through the LZ77
    // encoder.
    objects[TypeIcon_GetPaletteMember()] = PaletteLinesFile(colours, 3);
    // One 32 x 16 object centred on its position, packed as the hardware's attributes: y -8 in
    // eight bits with the wide shape gives 0x40F8, x -16 in nine bits with size 2 gives 0x81F0.
    // The masks keep the sign bits out of the shape, flip and size fields.
    const std::array<u16, 3> wide = { static_cast<u16>((-8 & 0xFF) | 1 << 14), static_cast<u16>((-16 & 0x1FF) | 2 << 14),
        0 };
    for (u32 category = 0; category < CATEGORY_ICON_COUNT; category++) {
        // The colour must fit a 4-bit pixel, which holds for categories 0-2 (13, 14 and 15).
        const u8 colour = static_cast<u8>(13 + category);
        // Category members were not part of the size worked out above, so each is checked by
        // itself before it is written.
        if (objects.size() <= CategoryIcon_GetCharMember(category)) {
            objects.resize(CategoryIcon_GetCharMember(category) + 1, std::vector<u8>(4));
        }
        objects[CategoryIcon_GetCharMember(category)]
            = EncodeLz77(ObjCharacterFile(4, 2, std::vector<u8>(8 * 32, colour | colour << 4)), false);
    }
    objects[TypeIcon_GetCellMember()] = EncodeLz77(CellBankFile({ wide }, 8), false);
    objects[TypeIcon_GetAnimMember()] = EncodeLz77(StillAnimFile(), false);
}

// Archive 27 as the battle's builder writes it, with the type and move
// category icons added.
inline void WritePartyListObjectArchive()
{
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    AddLevelUpPanelMembers(objects);
    AddPartyLineupMembers(objects);
    AddGaugeMembers(objects);
    // Runs last because it writes by index: the icons take their places whatever the earlier
    // helpers have put in the vector.
    AddTypeIconMembers(objects);
    WriteDataFile(Archive_GetPath(27), BuildArchive(objects));
}

// Archive 20's marks (animations 18: item, mail, capsule; cells 19;
// characters 20; palette 21): an 8 x 8 square.
inline void WritePartyListMarkArchive()
{
    std::vector<std::vector<u8>> members(22, std::vector<u8>(4));
    AnimBankDesc anims;
    for (u32 i = 0; i < 3; i++) {
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    }
    members[18] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    members[19] = CellBankFile({ SquareOam(-4, -4, 0, 0) }, 3);
    members[20] = ObjCharacterFile(1, 1, std::vector<u8>(32, 0x11));
    members[21] = PaletteLinesFile({ 0, Rgb15(31, 31, 31) }, 1);
    WriteDataFile(Archive_GetPath(20), BuildArchive(members));
}

// Joins the pieces and adds the one 0xFFFF that ends a message. A piece must not bring its own
// terminator, since the text would end there. An empty list gives an empty message.
inline Codes PartyListJoin(std::vector<Codes> parts)
{
    Codes joined;
    for (const Codes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    joined.push_back(0xFFFF);
    return joined;
}

// Bank 3's texts (slot 0 the nickname or the first value, slot 1 the
// second), 610/612 the ability's name and text, 646 the move texts and
// the move names; passed to WriteMenuCaptions.
inline std::map<u32, std::vector<u8>> PartyListBanks()
{
    // Each id starts as an empty text, so those never set below still read as valid messages. Ids
    // must stay below 100.
    std::vector<Codes> list(100, GameText(""));
    const Codes name = PartyListJoin({ Placeholder(0) });
    for (u32 i = 0; i < 6; i++) {
        list[i] = name;
    }
    // Builds a text in the order before, slot, after, slot2, end, where a slot of -1 leaves its
    // placeholder out. Id 82 becomes placeholder 0, " got ", placeholder 1, " HP back". Setting an
    // id again replaces its text.
    auto text = [&](u32 id, const std::string &before, int slot = -1, const std::string &after = "",
                    int slot2 = -1, const std::string &end = "") {
        std::vector<Codes> parts { GameChars(before) };
        if (slot >= 0) {
            parts.push_back(Placeholder(static_cast<u16>(slot)));
        }
        parts.push_back(GameChars(after));
        if (slot2 >= 0) {
            parts.push_back(Placeholder(static_cast<u16>(slot2)));
        }
        parts.push_back(GameChars(end));
        list[id] = PartyListJoin(parts);
    };
    text(6, "Choose a creature");
    text(7, "Use on which one");
    text(8, "", 0);
    text(9, "", 0);
    text(14, "PP");
    text(15, "SEND IN");
    text(16, "M");
    text(17, "F");
    text(18, "SUMMARY");
    text(19, "MOVES");
    text(20, "NONE");
    text(23, "Lv");
    text(24, "", 0);
    text(25, "NEXT");
    text(26, "", 0);
    text(28, "HP");
    text(29, "", 0);
    text(30, "", 0);
    text(31, "/");
    const char *stats[5] = { "ATTACK", "DEFENSE", "SP ATK", "SP DEF", "SPEED" };
    // Labels and values alternate from id 32: for i = 2 the label "SP ATK" is 36 and its value 37.
    for (u32 i = 0; i < 5; i++) {
        text(32 + 2 * i, stats[i]);
        text(33 + 2 * i, "", 0);
    }
    text(43, "PP");
    text(44, "", 0);
    text(45, "", 0);
    text(46, "/");
    text(48, "POWER");
    text(49, "", 0);
    text(50, "---");
    text(51, "ACCURACY");
    text(52, "", 0);
    text(53, "CATEGORY");
    text(54, "PHYSICAL");
    text(55, "STATUS");
    text(56, "SPECIAL");
    text(57, "APPEAL");
    text(58, "FORGET");
    text(59, "KEEP OLD");
    text(60, "It cannot be forgotten");
    for (u32 id : { 61u, 64u, 67u, 70u, 73u }) {
        text(id, "", 0);
    }
    text(76, "", 0, " is already out");
    text(77, "", 0, " has no energy left");
    text(78, "", 0, " cannot be switched out");
    text(79, "An egg cannot fight");
    text(80, "", 0, " is not yours");
    text(81, "It had no effect");
    text(82, "", 0, " got ", 1, " HP back");
    // The loop also covers 87 and 88, so their own texts must be set after it or they would be
    // overwritten.
    for (u32 id = 83; id <= 92; id++) {
        text(id, "", 0, " is better");
    }
    text(87, "The PP came back");
    text(88, "", 0, " is up again");
    text(93, "", 0, " is kept out");
    text(94, "Restore which move");
    text(95, "", 0, " is held by ", 1);
    std::vector<Codes> abilities(10, GameText("STURDY"));
    std::vector<Codes> abilityTexts(10, GameText("Stands its ground"));
    std::vector<Codes> moveTexts(50, GameText("A plain hit"));
    // Move names are looked up by move id; ids other than the five set here have an empty name.
    std::vector<Codes> moves(50, GameText(""));
    moves[1] = GameText("POUND");
    moves[10] = GameText("SCRATCH");
    moves[15] = GameText("CUT");
    moves[33] = GameText("TACKLE");
    moves[45] = GameText("GROWL");
    return { { 3, BuildMessageBank(list, 0x33) }, { 610, BuildMessageBank(abilities, 0x610) },
        { 612, BuildMessageBank(abilityTexts, 0x612) }, { 646, BuildMessageBank(moveTexts, 0x646) },
        { MESSAGE_BANK_MOVE_NAMES, BuildMessageBank(moves, 0x647) } };
}

} // namespace test
