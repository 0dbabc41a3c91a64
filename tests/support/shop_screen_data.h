#pragma once
// The shop's screen data for a test: archive 62 (its backdrop: a cream
// stock panel with a brown rim at the right, a cream description panel at
// the bottom, the map showing through the rest; a green palette for the
// facility shop), bank 543 (the shop's messages with their slots), item
// names and descriptions (banks 392, 391) and seal names (banks 12, 13)
// for the wares the tests sell; the shop's sprite lists (dark red arrows,
// an orange cursor, dimmed in palette 1, and the item icon, from archive
// 62's members 4-15) and item icons (archive 16: a disc in a colour of
// each item's own). Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "game/data/items/item_data.h"
#include "support/menu_sprite_data.h"
#include "support/message_bank_builder.h"
#include "support/sprite_list_builder.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kShopArchive = 62;
inline constexpr u32 kShopTextBank = 543;

inline Codes ShopJoin(std::vector<Codes> parts)
{
    Codes joined;
    for (Codes &part : parts) {
        if (!part.empty() && part.back() == 0xFFFF) {
            part.pop_back();
        }
        joined.insert(joined.end(), part.begin(), part.end());
    }
    joined.push_back(0xFFFF);
    return joined;
}

// Tile 1 the panel's cream, tile 2 its brown rim.
inline std::vector<u16> ShopBackdropMap(u32 descriptionLeft)
{
    std::vector<u16> map(32 * 24, 0);
    const auto put = [&](u32 x, u32 y, u16 tile) { map[y * 32 + x] = tile; };
    for (u32 y = 1; y <= 16; y++) {
        for (u32 x = 11; x < 32; x++) {
            put(x, y, (y == 1 || y == 16 || x == 11) ? 2 : 1);
        }
    }
    for (u32 y = 17; y < 24; y++) {
        for (u32 x = descriptionLeft; x < 32; x++) {
            put(x, y, (y == 17 || x == descriptionLeft) ? 2 : 1);
        }
    }
    return map;
}

// Pixel (x, y) of a sprite w tiles wide in 1D tile order from tile base.
inline void SetObjPixel(std::vector<u8> &tiles, u32 base, u32 w, u32 x, u32 y, u8 colour)
{
    const u32 tile = base + (y / 8) * w + x / 8;
    u8 &byte = tiles[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
    byte = static_cast<u8>((x % 2) == 0 ? (byte & 0xF0) | colour : (byte & 0x0F) | colour << 4);
}

inline u16 ShopIconColour(u32 item)
{
    return Rgb15(static_cast<u8>(8 + item * 7 % 24), static_cast<u8>(item * 11 % 32), static_cast<u8>(31 - item % 24));
}

// Archive 62's sprite members, the lists naming them and archive 16's icons.
inline void AddShopSprites(std::vector<std::vector<u8>> &members)
{
    members.resize(16, std::vector<u8>(4));
    // Arrows: an up and a down triangle of colour 1, 16 x 16 each.
    std::vector<u8> arrows(8 * 32, 0);
    for (u32 y = 2; y < 14; y++) {
        const u32 half = (y - 2) / 2;
        for (u32 x = 8 - half - 1; x <= 8 + half; x++) {
            SetObjPixel(arrows, 0, 2, x, y, 1);
            SetObjPixel(arrows, 4, 2, x, 15 - y, 1);
        }
    }
    members[4] = ObjCharacterFile(8, 1, arrows);
    PaletteDesc two;
    two.colors = std::vector<u16>(32, 0);
    two.colors[1] = Rgb15(20, 2, 2);
    two.colors[2] = Rgb15(31, 18, 0);
    two.colors[16 + 1] = Rgb15(10, 6, 6);
    two.colors[16 + 2] = Rgb15(14, 12, 10);
    members[5] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(two));
    const std::vector<std::vector<u8>> arrowCells = OneCellPerAnimation(2, 1, 4);
    members[6] = arrowCells[0];
    members[7] = arrowCells[1];
    // The cursor: a right-pointing triangle of colour 2.
    std::vector<u8> cursor(4 * 32, 0);
    for (u32 x = 3; x < 13; x++) {
        const u32 half = (13 - x) / 2;
        for (u32 y = 8 - half - 1; y <= 8 + half; y++) {
            SetObjPixel(cursor, 0, 2, x, y, 2);
        }
    }
    members[8] = ObjCharacterFile(4, 1, cursor);
    const std::vector<std::vector<u8>> cursorCells = OneCellPerAnimation(1, 1, 4);
    members[9] = cursorCells[0];
    members[10] = cursorCells[1];
    members[12] = ObjCharacterFile(16, 1, std::vector<u8>(16 * 32, 0));
    members[13] = PaletteFile({ 0, 0 });
    const std::vector<std::vector<u8>> iconCells = OneCellPerAnimation(1, 2, 16);
    members[14] = iconCells[0];
    members[15] = iconCells[1];

    const s32 a = static_cast<s32>(kShopArchive);
    WriteDataFile("data/shop_chr.resdat", ResourceListFile(0, { { a, 4, 0, 0, 1, 0 }, { a, 8, 0, 1, 1, 0 },
        { a, 12, 0, 2, 1, 0 } }));
    WriteDataFile("data/shop_pal.resdat", ResourceListFile(1, { { a, 5, 0, 0, 1, 2 }, { a, 13, 0, 1, 1, 1 } }));
    WriteDataFile("data/shop_cell.resdat", ResourceListFile(2, { { a, 6, 0, 0, 0, 0 }, { a, 9, 0, 1, 0, 0 },
        { a, 14, 0, 2, 0, 0 } }));
    WriteDataFile("data/shop_canm.resdat", ResourceListFile(3, { { a, 7, 0, 0, 0, 0 }, { a, 10, 0, 1, 0, 0 },
        { a, 15, 0, 2, 0, 0 } }));
    WriteDataFile("data/shop_h.cldat", HeaderListFile({ { 0, 0, 0, 0, -1, -1, 0, 0 }, { 1, 0, 1, 1, -1, -1, 0, 0 },
        { 2, 1, 2, 2, -1, -1, 0, 0 } }));

    // Item icons: every item a disc of its own colour.
    u32 count = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        count = std::max({ count, ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER) + 1,
            ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER) + 1 });
    }
    std::vector<std::vector<u8>> icons(count, std::vector<u8>(4));
    std::vector<u8> disc(16 * 32, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const int dx = static_cast<int>(x) - 16;
            const int dy = static_cast<int>(y) - 16;
            if (dx * dx + dy * dy < 12 * 12) {
                SetObjPixel(disc, 0, 4, x, y, 1);
            }
        }
    }
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        icons[ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER)] = ObjCharacterFile(16, 1, disc);
    }
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        icons[ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER)] = PaletteFile({ 0, ShopIconColour(item) });
    }
    WriteDataFile(Archive_GetPath(ITEM_ICON_ARCHIVE), BuildArchive(icons));
}

inline void WriteShopArchive()
{
    std::vector<std::vector<u8>> members(12, std::vector<u8>(4));
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[0] = CharacterFile(3, 1, pixels);
    members[1] = PaletteFile({ 0, Rgb15(30, 28, 22), Rgb15(16, 9, 4) });
    members[11] = PaletteFile({ 0, Rgb15(22, 30, 22), Rgb15(4, 14, 6) });
    for (u32 member : { 2u, 3u }) {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 192;
        screen.entries = ShopBackdropMap(member == 2 ? 4 : 0);
        members[member] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    }
    AddShopSprites(members);
    WriteDataFile(Archive_GetPath(kShopArchive), BuildArchive(members));
}

inline std::vector<u8> ShopTextBank()
{
    std::vector<Codes> e(40, GameText(""));
    e[1] = GameText("Please come again");
    e[2] = GameText("Anything else");
    e[3] = GameText("Not enough money");
    e[4] = ShopJoin({ Placeholder(0), GameText(" How many") });
    e[5] = ShopJoin({ Placeholder(0), GameText(" x"), Placeholder(1), GameText(" is "), Placeholder(2),
        GameText(" OK") });
    e[6] = ShopJoin({ GameText("Here is your "), Placeholder(0) });
    e[7] = GameText("No room");
    e[8] = GameText("CANCEL");
    e[9] = ShopJoin({ Placeholder(0), GameText("P") });
    e[10] = GameText("A bonus for you");
    e[13] = ShopJoin({ GameText("Here are your "), Placeholder(0) });
    e[14] = GameText("No room for seals");
    e[15] = GameText("BUY");
    e[16] = GameText("SELL");
    e[17] = GameText("QUIT");
    e[18] = GameText("MONEY");
    e[19] = ShopJoin({ Placeholder(0), GameText("P") });
    e[20] = ShopJoin({ GameText("IN BAG "), Placeholder(0) });
    e[21] = ShopJoin({ GameText("x"), Placeholder(0) });
    e[22] = ShopJoin({ Placeholder(0), GameText("P") });
    e[26] = GameText("CANCEL");
    return BuildMessageBank(e, 0x543);
}

// Names (and plurals for seals) of the listed ids; every other entry "x".
inline std::vector<u8> ShopNameBank(const std::map<u32, std::string> &names, u32 count, u16 key)
{
    std::vector<Codes> entries(count, GameText("x"));
    for (const auto &[id, name] : names) {
        if (id < count) {
            entries[id] = GameText(name);
        }
    }
    return BuildMessageBank(entries, key);
}

} // namespace test
