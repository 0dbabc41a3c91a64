/*
 * Draws and words what facility D's party and opponent screens load, then packs it into archives.
 * WriteFacilityDScreenGraphics is the driver: it writes the backgrounds, puts the sprite set into
 * the archive 151 already on disk, and adds the party marks, icons and fonts. FacilityDScreenBanks
 * only builds the message banks and returns them, so the caller has to write them. Shapes, cells
 * and animations are tied together by the numbers of FacilityDShape, and texts by their entry
 * numbers, so a change of order in one place has to be followed in the others.
 */
#pragma once
// Facility D's screen data for a test, synthetic: archive 150's members 34
// (tiles: 0 clear, 1 the backdrop's slate, 2 a column's panel, 3 the
// item list's sand panel, 4 a view's panel), 35 and 36 (the
// backdrop with three or four column panels and the exit button's), 37
// (the item list's panels), 38 and 39 (the stats and moves views' panels,
// teal and plum) and 137 (four palettes), with the opponent screen's
// 40-44 and 138 alike; archive 151's set-0 sprites
// (members 15, 16, 17, 39: cursors, arrows, the list's bar, HP markers in
// red, yellow and green, the cost flash, the effects, hidden opponents
// and bought marks, as animations 0-17); the party list's marks and
// creature icons (archives 20, 19, with the icons' palettes), item
// icons of the berries and held items the screen rents; the fonts with the
// number font's slash and level mark; and the screen's banks 199, 201, 202,
// 391-393, 412, 610 and 647, each entry a short text of its own. Header-only.
#include "game/data/items/item_data.h"
#include "game/facilities/d/facility_d_party_rules.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_bag_data.h"
#include "support/battle_gauge_data.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/facility_room_archive.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"
#include "support/party_menu_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// Takes a plain function pointer, so a lambda passed here cannot capture; the callers put their
// numbers in the lambda's body instead. x and y count tiles, and the result is cut to the 16 bits
// of a map entry: tile number low, palette from bit 12.
inline std::vector<u8> FacilityDTilemap(u32 (*tile)(u32 x, u32 y))
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(static_cast<u16>(tile(x, y)));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Columns are 7 tiles wide with a gap of 1. From 5 with three columns they cover 5-11, 13-19 and
// 21-27; from 1 with four, the last covers 25-31 and just fits the 32-tile map. The exit button
// lies in rows 18-21, below the columns' rows 4-11, so the order of the two tests does not matter.
inline u32 FacilityDBackdropTile(u32 x, u32 y, u32 first, u32 count)
{
    for (u32 c = 0; c < count; ++c) {
        const u32 left = first + 8 * c;
        if (x >= left && x < left + 7 && y >= 4 && y <= 11) {
            return 2;
        }
    }
    if (x >= 26 && x <= 31 && y >= 18 && y <= 21) {
        return 2 | 1 << 12;
    }
    return 1;
}

inline std::vector<std::vector<u8>> FacilityDScreenMembers150()
{
    // The members below are assigned by index without growing the list, so the room's list must
    // already reach member 138. Members not assigned here stay as the room has them.
    std::vector<std::vector<u8>> members = FacilityRoomMembers();
    // One strip of five tiles, where x / 8 is the tile number: x = 24 to 31 is tile 3 and gets
    // colour 4. Each tile is a single flat colour, so its look depends on the palette of the map
    // entry.
    const std::vector<u8> tiles = CharTiles4(40, 8, [](u32 x, u32 y) -> u8 {
        const u32 t = x / 8;
        switch (t) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 6;
        default:
            return 0;
        }
    });
    members[34] = EncodeLz77(CharacterFile(5, 1, tiles), false);
    members[35] = FacilityDTilemap([](u32 x, u32 y) { return FacilityDBackdropTile(x, y, 5, 3); });
    members[36] = FacilityDTilemap([](u32 x, u32 y) { return FacilityDBackdropTile(x, y, 1, 4); });
    // Two rectangles of the sand tile: columns 11-31 in rows 1-14, and columns 0-11 in rows 0-15.
    // Column 11 belongs to both, so no seam shows between them. Elsewhere the entry is 0, the
    // clear tile.
    members[37] = FacilityDTilemap([](u32 x, u32 y) -> u32 {
        return (x >= 11 && y >= 1 && y <= 14) || (x <= 11 && y <= 15) ? 3 : 0;
    });
    // The stats and moves views cover the same area with the same tile and differ in palette
    // alone: 4 | 2 << 12 = 0x2004 here, 0x3004 for member 39.
    members[38] = FacilityDTilemap([](u32 x, u32 y) -> u32 { return x >= 4 && x <= 29 && y >= 9 ? 4 | 2 << 12 : 0; });
    members[39] = FacilityDTilemap([](u32 x, u32 y) -> u32 { return x >= 4 && x <= 29 && y >= 9 ? 4 | 3 << 12 : 0; });
    std::vector<u16> colours(64, 0);
    const u16 rims[4] = { Rgb15(28, 28, 30), Rgb15(31, 24, 10), Rgb15(10, 26, 26), Rgb15(26, 12, 26) };
    for (u32 p = 0; p < 4; ++p) {
        colours[16 * p + 1] = Rgb15(6, 8, 12);
        // Palette 1 turns the column panel's tile brown, which is how the exit button is told
        // apart without a tile of its own.
        colours[16 * p + 2] = p == 1 ? Rgb15(20, 10, 4) : Rgb15(10, 14, 22);
        colours[16 * p + 3] = rims[p];
        colours[16 * p + 4] = Rgb15(28, 26, 18);
        colours[16 * p + 5] = Rgb15(18, 16, 10);
        colours[16 * p + 6] = p == 2 ? Rgb15(6, 18, 18) : Rgb15(18, 6, 18);
        colours[16 * p + 7] = rims[p];
    }
    members[137] = PaletteLinesFile(colours, 4);
    // The opponent screen's: the same tiles and palettes, its own maps.
    members[44] = members[34];
    // These are copies, so they must come after the originals are complete; a later change to
    // member 35 would not reach 40. The item list's map, 37, gets no copy.
    members[40] = members[35];
    members[41] = members[36];
    members[42] = members[38];
    members[43] = members[39];
    members[138] = members[137];
    return members;
}

// A shape's number is also its cell number, and its four tiles start at 4 times that number.
// GREEN, YELLOW and RED must stay in a row, because FacilityDShapePixel works out their colour
// from the distance to GREEN. FACILITY_D_SHAPE_COUNT sizes the loops and the character file, so it
// stays last.
enum FacilityDShape : u32 {
    FACILITY_D_SHAPE_CURSOR,
    FACILITY_D_SHAPE_PARTNER,
    FACILITY_D_SHAPE_BUTTON,
    FACILITY_D_SHAPE_UP,
    FACILITY_D_SHAPE_DOWN,
    FACILITY_D_SHAPE_BAR,
    FACILITY_D_SHAPE_GREEN,
    FACILITY_D_SHAPE_YELLOW,
    FACILITY_D_SHAPE_RED,
    FACILITY_D_SHAPE_FLASH,
    FACILITY_D_SHAPE_SPARKLE,
    FACILITY_D_SHAPE_HIDDEN,
    FACILITY_D_SHAPE_DOT,
    FACILITY_D_SHAPE_COUNT,
};

// Returns a colour number for one pixel of a 16 x 16 shape, 0 being transparent. The sparkle has
// no case of its own and is drawn by the default branch, as would be a new shape without one.
inline u8 FacilityDShapePixel(u32 shape, u32 x, u32 y)
{
    // Distances are doubled so that the centre falls between pixels 7 and 8: a limit of 100 means
    // a doubled radius of 10, or 5 pixels, and 196 means 7 pixels.
    const s32 dx = 2 * static_cast<s32>(x) - 15;
    const s32 dy = 2 * static_cast<s32>(y) - 15;
    switch (shape) {
    case FACILITY_D_SHAPE_CURSOR:
    case FACILITY_D_SHAPE_PARTNER: {
        // A triangle pointing up at the creature above.
        const bool in = y >= 4 && y <= 12 && static_cast<s32>(x) >= 8 - static_cast<s32>(y - 4)
            && static_cast<s32>(x) <= 7 + static_cast<s32>(y - 4);
        // Both cursors share one triangle and differ in colour, 3 or 7. Its row 4 is empty, since
        // x would have to be at least 8 and at most 7; row 5 has pixels 7 and 8, and row 12 all
        // 16.
        return in ? (shape == FACILITY_D_SHAPE_CURSOR ? 3 : 7) : 0;
    }
    case FACILITY_D_SHAPE_BUTTON:
        return x <= 1 || y <= 1 || x >= 14 || y >= 14 ? 3 : 0;
    case FACILITY_D_SHAPE_UP:
        // The coordinates are unsigned, so the row test has to come first: y - 4 would wrap for y
        // below 4. Within rows 4-11 the left bound 8 - (y - 4) goes from 8 down to 1, so it cannot
        // wrap either.
        return y >= 4 && y <= 11 && x >= 8 - (y - 4) && x <= 7 + (y - 4) ? 6 : 0;
    case FACILITY_D_SHAPE_DOWN:
        // The up arrow mirrored: row 4 is the widest, pixels 1-14, and row 11 is empty.
        return y >= 4 && y <= 11 && x >= 8 - (11 - y) && x <= 7 + (11 - y) ? 6 : 0;
    case FACILITY_D_SHAPE_BAR:
        // Just two lines, at rows 1 and 14 and as wide as the sprite, so that copies set side by
        // side join into one long frame.
        return y == 1 || y == 14 ? 6 : 0;
    case FACILITY_D_SHAPE_GREEN:
    case FACILITY_D_SHAPE_YELLOW:
    case FACILITY_D_SHAPE_RED:
        // Gives 4 for green, 5 for yellow and 6 for red, the entries that hold those colours in
        // the palette AddFacilityDSetZero writes.
        return y >= 6 && y <= 9 && x >= 2 && x <= 13 ? static_cast<u8>(4 + shape - FACILITY_D_SHAPE_GREEN) : 0;
    case FACILITY_D_SHAPE_FLASH:
        return dx * dx + dy * dy <= 100 ? 3 : 0;
    case FACILITY_D_SHAPE_HIDDEN:
        return dx * dx + dy * dy <= 120 ? 7 : dx * dx + dy * dy <= 196 ? 1 : 0;
    case FACILITY_D_SHAPE_DOT:
        return x >= 5 && x <= 10 && y >= 5 && y <= 10 ? 3 : 0;
    default:
        return (x == 7 || y == 7 || x == y) && dx * dx + dy * dy <= 196 ? 1 : 0;
    }
}

// Set 0 of facility D's sprite context: archive 151's members 15, 16, 17
// and 39, other members kept.
inline void AddFacilityDSetZero(std::vector<std::vector<u8>> &members)
{
    // Members up to 39 are assigned below, so a shorter list is grown first. The added places hold
    // four zero bytes instead of being empty; a list that is already long enough is not touched.
    if (members.size() < 40) {
        members.resize(40, std::vector<u8>(4));
    }
    std::vector<u8> pixels;
    for (u32 shape = 0; shape < FACILITY_D_SHAPE_COUNT; ++shape) {
        const std::vector<u8> one
            = CharTiles4(16, 16, [shape](u32 x, u32 y) { return FacilityDShapePixel(shape, x, y); });
        pixels.insert(pixels.end(), one.begin(), one.end());
    }
    // Two tiles wide and 2 * 13 = 26 high makes 52 tiles, four for each of the 13 shapes.
    members[15] = EncodeLz77(ObjCharacterFile(2, static_cast<u16>(2 * FACILITY_D_SHAPE_COUNT), pixels), false);
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (u32 shape = 0; shape < FACILITY_D_SHAPE_COUNT; ++shape) {
        CellDesc cell;
        cell.attributes = shape == FACILITY_D_SHAPE_BAR ? 24 : 8;
        // The bar is wider than a sprite of 16 pixels, so its cell repeats the same tiles: x from
        // -64 to 48 in steps of 16 gives eight pieces, 128 pixels in all. The other shapes need
        // one piece, placed at -8 to be centred.
        if (shape == FACILITY_D_SHAPE_BAR) {
            // The row's width, centred on the sprite.
            for (s16 x = -64; x < 64; x += 16) {
                cell.oams.push_back(SquareOam(x, -8, 1, static_cast<u16>(shape * 4)));
            }
        } else {
            cell.oams = { SquareOam(-8, -8, 1, static_cast<u16>(shape * 4)) };
        }
        // Cells are added in shape order, which lets the animations below use a shape's number as
        // their frame index.
        bank.cells.push_back(cell);
    }
    members[17] = EncodeLz77(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)), false);
    // 13-15: the HP markers from the lowest band to full HP (15 also the
    // opponents' bases); 7 a hidden opponent; 9 and 10 a level raised or
    // lowered; 12 a bought view's mark.
    constexpr u32 kShapeOf[18] = { FACILITY_D_SHAPE_BUTTON, FACILITY_D_SHAPE_CURSOR, FACILITY_D_SHAPE_PARTNER,
        FACILITY_D_SHAPE_BAR, FACILITY_D_SHAPE_UP, FACILITY_D_SHAPE_DOWN, FACILITY_D_SHAPE_SPARKLE,
        FACILITY_D_SHAPE_HIDDEN, FACILITY_D_SHAPE_SPARKLE, FACILITY_D_SHAPE_UP, FACILITY_D_SHAPE_DOWN,
        FACILITY_D_SHAPE_FLASH, FACILITY_D_SHAPE_DOT, FACILITY_D_SHAPE_RED, FACILITY_D_SHAPE_YELLOW,
        FACILITY_D_SHAPE_GREEN, FACILITY_D_SHAPE_SPARKLE, FACILITY_D_SHAPE_BUTTON };
    AnimBankDesc anims;
    for (u32 n = 0; n < 18; ++n) {
        AnimSequenceDesc sequence;
        // The flash and the effects play once; the rest loop.
        const bool once = n == 8 || n == 9 || n == 10 || n == 11 || n == 16;
        // Animations may share a shape and still play differently: 4 and 9 both show the up arrow,
        // but 4 loops while 9 runs its 12 frames once. Each has a single frame, so the picture
        // itself does not change.
        sequence.playMode = once ? ANIM_PLAY_FORWARD : ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = once ? 12 : 8;
        frame.index = static_cast<u16>(kShapeOf[n]);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[16] = EncodeLz77(G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)), false);
    std::vector<u16> colours(64, 0);
    // All four lines get the same colours, so a sprite of this set looks the same whichever of
    // them it is given.
    for (u32 p = 0; p < 4; ++p) {
        colours[16 * p + 1] = Rgb15(31, 31, 31);
        colours[16 * p + 3] = Rgb15(31, 28, 4);
        colours[16 * p + 4] = Rgb15(6, 28, 6);
        colours[16 * p + 5] = Rgb15(31, 26, 2);
        colours[16 * p + 6] = Rgb15(30, 6, 4);
        colours[16 * p + 7] = Rgb15(8, 20, 31);
    }
    members[39] = PaletteLinesFile(colours, 4);
}

// The items the screen lists and shows: each rented one with an icon of its
// own colours, item 17 (the icon's start) and the list's end (0xFFFF).
inline void WriteFacilityDItemIcons()
{
    // Keyed by item id, so an item met twice gets one icon, with the colours set last. A held item
    // that was also among the berries would end up blue.
    std::map<u32, std::pair<u16, u16>> icons;
    icons[0] = { Rgb15(16, 16, 16), Rgb15(8, 8, 8) };
    icons[17] = { Rgb15(31, 31, 31), Rgb15(10, 10, 10) };
    icons[ITEM_CLOSE_ICON] = { Rgb15(31, 4, 4), Rgb15(31, 31, 31) };
    for (u32 i = 0; i < 32; ++i) {
        const u16 item = FacilityDParty_GetRentalItem(FACILITY_D_ACTION_BERRY, i);
        // The remainders keep the channels within 5 bits: red is 8 to 31 and green 10 to 29.
        // Berries 0 and 24 share the first colour's red of 8, but their second colours have green
        // 10 and 14, so no two of the 32 pairs are alike.
        icons[item] = { Rgb15(static_cast<u16>(8 + i % 24), 4, 6), Rgb15(31, static_cast<u16>(10 + i % 20), 10) };
    }
    for (u32 i = 0; i < 27; ++i) {
        icons[FacilityDParty_GetRentalItem(FACILITY_D_ACTION_HELD_ITEM, i)] = { Rgb15(4, 10, 28), Rgb15(24, 28, 31) };
    }
    WriteItemIconArchive(icons);
}

// Bank 199's texts: entry n "T<n>" unless named here.
inline std::vector<Codes> FacilityDPartyTexts()
{
    // Appends the parts as they are and adds no end mark, so the last part has to be a GameText,
    // which brings one. Parts before it use GameChars or Placeholder; a GameText in the middle
    // would end the text early.
    const auto join = [](std::vector<Codes> parts) {
        Codes codes;
        for (const Codes &part : parts) {
            codes.insert(codes.end(), part.begin(), part.end());
        }
        return codes;
    };
    const auto slot = [&](u32 n, const std::string &after) { return join({ Placeholder(n), GameText(after) }); };
    std::vector<Codes> t;
    // Fills all 100 entries before any is named, so an entry the screen prints without a wording
    // here still shows its own number, such as "T7".
    for (u32 i = 0; i < 100; ++i) {
        t.push_back(GameText("T" + std::to_string(i)));
    }
    t[2] = slot(0, "BP");
    t[3] = slot(0, "BP");
    t[4] = slot(0, "BP");
    t[5] = GameText("Choose a creature.");
    t[6] = GameText("EXIT");
    t[8] = slot(0, " has left.");
    const char *menus[] = { "RESTORE", "RENT", "STATS", "MOVES", "BACK" };
    // The menu takes entries 9-13, and the help lines for its five choices follow in the same
    // order at 14-18.
    for (u32 i = 0; i < 5; ++i) {
        t[9 + i] = GameText(menus[i]);
    }
    t[14] = GameText("Restore HP or PP.");
    t[15] = GameText("Rent an item.");
    t[16] = GameText("See its stats.");
    t[17] = GameText("See its moves.");
    t[18] = GameText("Choose another.");
    const char *restores[] = { "HP", "PP", "HP+PP", "RANK UP", "BACK" };
    // Entries 19-23. Their help does not go one to one: the three restores share 24, and the rank
    // choice has 25, 26 or 27 depending on the rank.
    for (u32 i = 0; i < 5; ++i) {
        t[19 + i] = GameText(restores[i]);
    }
    t[24] = GameText("Restore the creature.");
    t[25] = GameText("Raise to rank 2.");
    t[26] = GameText("Raise to rank 3.");
    t[27] = GameText("The rank is at its top.");
    t[28] = GameText("Back to the menu.");
    t[30] = GameText("YES");
    t[31] = GameText("NO");
    t[32] = GameText("Not enough points.");
    t[33] = GameText("The rank is too low.");
    t[34] = slot(0, "'s HP came back!");
    t[35] = slot(0, "'s PP came back!");
    t[36] = slot(0, " is restored!");
    t[37] = GameText("There is nothing to restore.");
    t[38] = join({ GameChars("Spend "), Placeholder(0), GameText(" BP on the rank?") });
    t[41] = GameText("Not enough points.");
    t[42] = GameText("The restore rank rose to 2!");
    t[43] = GameText("The restore rank rose to 3!");
    const char *rentals[] = { "BERRIES", "ITEMS", "RANK UP", "BACK" };
    for (u32 i = 0; i < 4; ++i) {
        t[44 + i] = GameText(rentals[i]);
    }
    t[48] = GameText("Rent a berry.");
    t[49] = GameText("Rent a held item.");
    t[50] = GameText("Raise to rank 2.");
    t[51] = GameText("Raise to rank 3.");
    t[52] = GameText("The rank is at its top.");
    t[53] = GameText("Back to the menu.");
    t[54] = GameText("The rental rank is too low.");
    t[55] = join({ GameChars("Spend "), Placeholder(0), GameText(" BP?") });
    t[59] = join({ Placeholder(0), GameChars(" got the "), Placeholder(1), GameText("!") });
    t[60] = join({ Placeholder(0), GameChars(" holds "), Placeholder(1), GameText(".") });
    t[61] = GameText("Replace it?");
    t[68] = GameText("The rental rank rose to 2!");
    t[69] = GameText("The rental rank rose to 3!");
    const char *labels[] = { "ITEM", "NATURE", "ABILITY" };
    // Labels and values alternate: 70 is "ITEM" and 71 its value, up to 74 and 75. The stats go on
    // in the same way from 76 to 85. slot(0, "") is a bare placeholder with an end mark.
    for (u32 i = 0; i < 3; ++i) {
        t[70 + 2 * i] = GameText(labels[i]);
        t[71 + 2 * i] = slot(0, "");
    }
    const char *stats[] = { "ATTACK", "DEFENCE", "SP.ATK", "SP.DEF", "SPEED" };
    for (u32 i = 0; i < 5; ++i) {
        t[76 + 2 * i] = GameText(stats[i]);
        t[77 + 2 * i] = slot(0, "");
    }
    t[86] = GameText("M");
    t[87] = GameText("F");
    // Each of the four entries has a slot of its own, 0-3, and entry 92 uses 4 and 5, so a value
    // put in one slot does not show up in another text.
    for (u32 j = 0; j < 4; ++j) {
        t[88 + j] = slot(j, "");
    }
    t[92] = join({ Placeholder(4), GameChars("/"), Placeholder(5), GameText("") });
    return t;
}

// Bank 201's texts (the opponent screen's): entry n "O<n>" unless named.
inline std::vector<Codes> FacilityDOpponentTexts()
{
    const auto join = [](std::vector<Codes> parts) {
        Codes codes;
        for (const Codes &part : parts) {
            codes.insert(codes.end(), part.begin(), part.end());
        }
        return codes;
    };
    const auto slot = [&](u32 n, const std::string &after) { return join({ Placeholder(n), GameText(after) }); };
    // Puts slot 0 between two pieces of text: price("Reveal it for ", " BP?") reads "Reveal it
    // for", the number, then "BP?". The spaces around the number have to be in the pieces.
    const auto price = [&](const std::string &before, const std::string &after) {
        return join({ GameChars(before), Placeholder(0), GameText(after) });
    };
    std::vector<Codes> t;
    for (u32 i = 0; i < 90; ++i) {
        t.push_back(GameText("O" + std::to_string(i)));
    }
    t[1] = slot(0, "");
    t[2] = slot(0, "BP");
    t[4] = GameText("Choose an opponent.");
    t[5] = GameText("EXIT");
    t[7] = slot(0, " has finished.");
    const char *actions[] = { "REVEAL", "LEVEL", "INFO", "BACK" };
    const char *infos[] = { "STATS", "MOVES", "RANK UP", "BACK" };
    // One pass fills two menus of four: the actions at 8-11 and the information menu at 33-36.
    for (u32 i = 0; i < 4; ++i) {
        t[8 + i] = GameText(actions[i]);
        t[33 + i] = GameText(infos[i]);
    }
    t[12] = GameText("See who it is.");
    t[13] = GameText("Change its level.");
    t[14] = GameText("Learn more about it.");
    t[15] = GameText("Back to the choice.");
    t[16] = price("Reveal it for ", " BP?");
    t[20] = slot(0, " is revealed!");
    t[21] = slot(0, ": raise or lower?");
    t[22] = GameText("RAISE");
    t[23] = GameText("LOWER");
    t[24] = GameText("CANCEL");
    t[25] = price("That costs ", " BP. OK?");
    t[26] = GameText("YES");
    t[27] = GameText("NO");
    t[28] = GameText("Not enough points.");
    t[31] = slot(0, "'s level rose!");
    t[32] = slot(0, "'s level fell!");
    t[37] = GameText("Its stats.");
    t[43] = price("Its stats for ", " BP?");
    t[47] = slot(0, "'s stats are yours!");
    const char *labels[] = { "ITEM", "NATURE", "ABILITY", "ATTACK", "DEFENCE", "SP.ATK", "SP.DEF", "SPEED" };
    // Eight label and value pairs, from 48 and 49 for the item to 62 and 63 for the speed, so the
    // run stops right before the "M" of entry 64.
    for (u32 i = 0; i < 8; ++i) {
        t[48 + 2 * i] = GameText(labels[i]);
        t[49 + 2 * i] = slot(0, "");
    }
    t[64] = GameText("M");
    t[65] = GameText("F");
    t[66] = price("Its moves for ", " BP?");
    t[70] = slot(0, "'s moves are yours!");
    for (u32 k = 0; k < 4; ++k) {
        t[71 + k] = slot(k, "");
    }
    t[75] = join({ Placeholder(4), GameChars("/"), Placeholder(5), GameText("") });
    t[76] = price("Raise the rank for ", " BP?");
    t[80] = GameText("The information rank rose!");
    return t;
}

// Every bank the party and opponent screens read, built.
inline std::map<u32, std::vector<u8>> FacilityDScreenBanks()
{
    // An entry's text ends in its own number, so what the screen prints tells which id it looked
    // up: item 5 is "ITEM5" in bank 392 and "HELD5" in 393. The different prefixes also tell the
    // banks apart.
    const auto numbered = [](const std::string &prefix, u32 count) {
        std::vector<Codes> texts;
        for (u32 i = 0; i < count; ++i) {
            texts.push_back(GameText(prefix + std::to_string(i)));
        }
        return texts;
    };
    std::map<u32, std::vector<u8>> banks;
    banks[199] = BuildMessageBank(FacilityDPartyTexts(), 0x1990);
    banks[201] = BuildMessageBank(FacilityDOpponentTexts(), 0x2010);
    banks[202] = BuildMessageBank(numbered("NATURE ", 25), 0x2020);
    banks[391] = BuildMessageBank(numbered("About item ", ITEM_COUNT), 0x3910);
    banks[392] = BuildMessageBank(numbered("ITEM", ITEM_COUNT), 0x3920);
    banks[393] = BuildMessageBank(numbered("HELD", ITEM_COUNT), 0x3930);
    banks[412] = BuildMessageBank(numbered("S", 494), 0x4120);
    banks[610] = BuildMessageBank(numbered("ABILITY ", 124), 0x6100);
    banks[647] = BuildMessageBank(numbered("MOVE ", 468), 0x6470);
    return banks;
}

// The graphics archives (the banks go with the scene's).
inline void WriteFacilityDScreenGraphics()
{
    WriteFacilityRoomArchive(FacilityDScreenMembers150());
    std::vector<std::vector<u8>> obj;
    // The archive is read back first because the set joins members others may have written.
    // Without an archive the list stays empty and AddFacilityDSetZero grows it to 40.
    if (Archive_Exists(151)) {
        for (u32 m = 0; m < Archive_GetMemberCountById(151); ++m) {
            std::vector<u8> bytes(Archive_GetMemberSizeById(151, m));
            if (!bytes.empty()) {
                Archive_ReadMemberById(bytes.data(), 151, m);
            }
            obj.push_back(std::move(bytes));
        }
    }
    AddFacilityDSetZero(obj);
    WriteDataFile(Archive_GetPath(151), BuildArchive(obj));
    WritePartyMenuGraphics();
    // The party list's icons with their palettes (colours 2-6 of the icons).
    std::vector<Bytes> icons(kPartyMenuIconMembers);
    icons[0] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(30, 10, 8), Rgb15(8, 24, 8), Rgb15(8, 12, 30),
                                    Rgb15(30, 26, 4), Rgb15(24, 8, 28) },
        3);
    icons[1] = PartyMenuIconAnims();
    icons[2] = PartyMenuIconCells();
    // A disc of its own colour, the same in both frames: a still picture
    // however far its animation has run.
    for (u32 m = 7; m < icons.size(); ++m) {
        // Five colours in turn, 2 to 6: member 7 gets 2, member 11 gets 6 and member 12 gets 2
        // again.
        const u8 colour = static_cast<u8>(2 + (m - 7) % 5);
        const std::vector<u8> frame = CharTiles4(32, 32, [colour](u32 x, u32 y) -> u8 {
            const s32 dx = 2 * static_cast<s32>(x) - 31;
            // 35 where dx has 31 moves the disc's centre 2 pixels down in the 32 x 32 picture.
            const s32 dy = 2 * static_cast<s32>(y) - 35;
            return dx * dx + dy * dy <= 380 ? colour : dx * dx + dy * dy <= 520 ? 1 : 0;
        });
        std::vector<u8> pixels = frame;
        pixels.insert(pixels.end(), frame.begin(), frame.end());
        // Two frames of 4 x 4 tiles one below the other, hence 4 wide and 8 high.
        icons[m] = ObjCharacterFile(4, 8, pixels);
    }
    // Written after WritePartyMenuGraphics, so whatever that leaves in the icon archive gives way
    // to these icons.
    WriteGameArchive(kPartyMenuIconArchive, icons);
    WriteFacilityDItemIcons();
    const std::vector<u8> font = MenuFontFile();
    const std::vector<u8> palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), Rgb15(28, 8, 8),
        Rgb15(18, 4, 4), 0, 0, Rgb15(6, 10, 30), Rgb15(2, 4, 16), 0, 0, 0, 0, 0, 0, Rgb15(30, 30, 28) });
    // Members go by position: the same letter font at 0-3, the number font at 4, a blank character
    // file at 5 (3 x 16 tiles of 32 bytes, 1536 in all) and the palette at 6 and 7.
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), BuildArchive({ font, font, font, font, NumberFontFile(true),
        CharacterFile(3, 16, std::vector<u8>(1536)), palette, palette }));
}

} // namespace test
