/*
 * Builds a party menu's test files: a graphics archive, an icon archive, the sprite resource lists
 * and a message archive. Small pixel functions are turned into 4-bit tiles, which are wrapped with
 * cells, animations and palettes and placed at fixed member numbers. The parts refer to each other
 * by position alone: cells hold tile numbers, animations hold cell numbers, and the lists hold
 * member numbers, so a change of order in one must be followed in the next. Some writers take a
 * count or an index to leave members or a file out, which yields incomplete data on request.
 */
#include "support/party_menu_data.h"

#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/sprite_list_builder.h"

#include "fs/fs_file.h"

#include <array>
#include <functional>
#include <string>

namespace test {

namespace {

constexpr u32 kTileBytes = 32;
constexpr u32 kMessageArchive = 26;
constexpr u32 kMessageCount = 205;
constexpr u32 kMaleMark = 27;
constexpr u32 kFemaleMark = 28;

// Sets one 4-bit pixel and keeps its neighbour in the same byte; the even x is the low half. Tile
// 1, x = 5, y = 2 is the high half of byte 32 + 8 + 2 = 42. Nothing is range-checked: x and y must
// be 0-7 and the colour at most 15, or an even pixel would spill into its neighbour.
void PutPixel(Bytes &tiles, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &pair = tiles[tile * kTileBytes + y * 4 + x / 2];
    pair = static_cast<u8>((x & 1) != 0 ? (pair & 0x0F) | colour << 4 : (pair & 0xF0) | colour);
}

// Repeats the colour in both halves of each byte, so colour 3 fills the tile with 0x33.
Bytes SolidTile(u8 colour)
{
    return Bytes(kTileBytes, static_cast<u8>(colour | colour << 4));
}

// A tile of colour a with a one-pixel rim of colour b.
Bytes RimTile(u8 a, u8 b)
{
    Bytes tile(kTileBytes, 0);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            PutPixel(tile, 0, x, y, (x == 0 || y == 0 || x == 7 || y == 7) ? b : a);
        }
    }
    return tile;
}

// The main screen's tiles, shared by the background and the panels:
// 0 clear, 1 the background, 2 a panel's body, 3 its rim, 4 the HP-bar
// frame, 5 the empty panel, 23 the hidden bar frame (the body colour).
Bytes MainTiles()
{
    // All 24 tiles start clear, so the numbers between 5 and 23 are valid but draw nothing.
    std::vector<Bytes> tiles(24, SolidTile(0));
    tiles[1] = RimTile(1, 6);
    tiles[2] = SolidTile(2);
    tiles[3] = SolidTile(3);
    tiles[4] = SolidTile(4);
    tiles[5] = RimTile(5, 3);
    tiles[23] = SolidTile(2);
    Bytes out;
    for (const Bytes &t : tiles) {
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// The size is fixed at 256 x 256, so callers must pass 32 * 32 entries.
Bytes Screen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Panel A (rows 0-5), panel B (rows 6-11) and the empty panel (12-17): a
// rim around a body, the HP-bar frame on row 3, columns 6-14.
Bytes PanelScreen()
{
    // Rows 18 and below, and columns 16-31, keep entry 0, the clear tile.
    std::vector<u16> entries(32 * 32, 0);
    for (u32 part = 0; part < 3; ++part) {
        for (u32 y = 0; y < 6; ++y) {
            for (u32 x = 0; x < 16; ++x) {
                // The later tests override this choice: the bar frame replaces body tiles inside
                // panels A and B, and the empty panel replaces everything. The bar's columns 6-14
                // stop just short of the rim at column 15.
                u16 tile = (x == 0 || y == 0 || x == 15 || y == 5) ? 3 : 2;
                if (part < 2 && y == 3 && x >= 6 && x <= 14) {
                    tile = 4;
                }
                if (part == 2) {
                    tile = 5;
                }
                // The entry is a bare tile number with palette 0. Panel B's first bar tile is at
                // (6 + 3) * 32 + 6 = 294.
                entries[(part * 6 + y) * 32 + x] = tile;
            }
        }
    }
    return Screen(entries);
}

// Line 0: the text (letter 15, shadow 14) on the background (1, rim 6);
// lines 3-10 the panels' eight looks: body 2, rim 3, bar frame 4, and the
// bar's colours 9-10 (green, yellow, red in looks 0, 1 and 2).
Bytes MainPalettes()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 11, 0);
    // Gives an iterator to the start of a 16-colour line, so line(3)[2] is entry 50 of the whole
    // palette.
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    line(0)[1] = Rgb15(4, 8, 14);
    line(0)[6] = Rgb15(6, 11, 18);
    line(0)[14] = Rgb15(8, 8, 8);
    line(0)[15] = Rgb15(31, 31, 31);
    line(1)[3] = Rgb15(12, 12, 12);
    line(1)[5] = Rgb15(7, 9, 12);
    const u16 bodies[8] = { Rgb15(6, 16, 24), Rgb15(6, 20, 12), Rgb15(14, 10, 10), 0, Rgb15(28, 18, 6),
        Rgb15(26, 22, 6), Rgb15(24, 14, 12), Rgb15(26, 8, 8) };
    const u16 bars[3][2] = { { Rgb15(4, 28, 6), Rgb15(2, 18, 4) }, { Rgb15(30, 26, 4), Rgb15(20, 16, 2) },
        { Rgb15(30, 6, 4), Rgb15(18, 2, 2) } };
    for (u32 look = 0; look < 8; ++look) {
        auto l = line(3 + look);
        l[2] = bodies[look];
        l[3] = Rgb15(31, 31, 31);
        l[4] = Rgb15(4, 4, 4);
        // Only looks 0-2 have bar colours of their own; looks 3-7 fall back to the first, green
        // pair so that the index stays inside the table.
        l[9] = bars[look < 3 ? look : 0][0];
        l[10] = bars[look < 3 ? look : 0][1];
        l[14] = Rgb15(8, 8, 8);
        l[15] = Rgb15(31, 31, 31);
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// 4-bit tiles of a w x h pixel OBJ, its tiles row by row.
Bytes ObjTiles(u32 w, u32 h, const std::function<u8(u32, u32)> &pixel)
{
    Bytes tiles(w / 8 * h / 8 * kTileBytes, 0);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            PutPixel(tiles, y / 8 * (w / 8) + x / 8, x % 8, y % 8, pixel(x, y));
        }
    }
    return tiles;
}

void Append(Bytes &to, const Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The menu's sprite characters, in the order of PartyMenuSpriteTile.
Bytes SpriteTiles()
{
    Bytes all;
    auto corner = [](u8 colour) {
        // An L three pixels thick for the top left corner only. The cells flip it for the other
        // three.
        return [colour](u32 x, u32 y) -> u8 { return (x < 3 || y < 3) && x < 14 && y < 14 ? colour : 0; };
    };
    Append(all, ObjTiles(16, 16, corner(1)));
    Append(all, ObjTiles(16, 16, corner(2)));
    auto ball = [](bool open) {
        return [open](u32 x, u32 y) -> u8 {
            // Doubling the coordinates puts the centre between pixels 7 and 8 without fractions,
            // so the ball is symmetrical. The limit 196 is 14 squared, a radius of 7 pixels, and d
            // < 20 leaves the 4 x 4 pixels in the middle.
            const int dx = static_cast<int>(x) * 2 - 15;
            const int dy = static_cast<int>(y) * 2 - 15;
            const int d = dx * dx + dy * dy;
            if (d > 196) {
                return 0;
            }
            if (d < 20) {
                // The middle's colour is the only difference between the open and the closed ball.
                return open ? 5 : 15;
            }
            return y < 8 ? 3 : 4;
        };
    };
    Append(all, ObjTiles(16, 16, ball(false)));
    Append(all, ObjTiles(16, 16, ball(true)));
    auto button = [](u8 body) {
        return [body](u32 x, u32 y) -> u8 { return x == 0 || y == 0 || x == 31 || y == 15 ? 1 : body; };
    };
    Append(all, ObjTiles(32, 16, button(6)));
    Append(all, ObjTiles(32, 16, button(7)));
    for (u8 kind = 1; kind <= 6; ++kind) {
        Append(all, ObjTiles(16, 8, [kind](u32 x, u32 y) -> u8 {
            // The fill colour equals the kind, 1-6, so each status mark takes its colour from the
            // matching entry of the status palette line.
            return x == 0 || y == 0 || x == 15 || y == 7 ? 15 : static_cast<u8>(kind);
        }));
    }
    for (u8 mark = 1; mark <= 3; ++mark) {
        Append(all, ObjTiles(8, 8, [mark](u32 x, u32 y) -> u8 { return x > 0 && y > 0 && x < 7 && y < 7 ? mark : 4; }));
    }
    Append(all, ObjTiles(16, 16, [](u32 x, u32 y) -> u8 {
        const int dx = static_cast<int>(x) * 2 - 15;
        const int dy = static_cast<int>(y) * 2 - 15;
        const int d = dx * dx + dy * dy;
        // Both limits together leave a ring, empty in the middle and at the corners.
        return d > 120 && d < 225 ? 8 : 0;
    }));
    return all;
}

// attr0, attr1, attr2 of one OBJ: shape and size as the hardware packs them.
std::array<u16, 3> Obj(s32 x, s32 y, u16 shape, u16 size, u16 tile, u16 flip = 0)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | flip << 12 | size << 14),
        tile };
}

CellDesc Cell(std::vector<std::array<u16, 3>> oams)
{
    CellDesc cell;
    cell.oams = std::move(oams);
    return cell;
}

// Cells are numbered by the order they are added, and the animations use those numbers: 0-1 the
// cursors, 2-3 the balls, 4-5 the buttons, 6-11 the status marks, 12-14 the small marks and 15 the
// press ring. A cell put in between would shift all that follow.
Bytes SpriteCells()
{
    CellBankDesc desc;
    for (u16 tile : { kPartyMenuCursorTile, kPartyMenuSwitchCursorTile }) {
        // Four corners around a 128 x 48 panel.
        desc.cells.push_back(Cell({ Obj(-64, -24, 0, 1, tile), Obj(48, -24, 0, 1, tile, 1), Obj(-64, 8, 0, 1, tile, 2),
            Obj(48, 8, 0, 1, tile, 3) }));
    }
    desc.cells.push_back(Cell({ Obj(-8, -8, 0, 1, kPartyMenuBallTile) }));
    desc.cells.push_back(Cell({ Obj(-8, -8, 0, 1, kPartyMenuBallTile + 4) }));
    desc.cells.push_back(Cell({ Obj(-16, -8, 1, 2, kPartyMenuButtonTile) }));
    desc.cells.push_back(Cell({ Obj(-16, -8, 1, 2, kPartyMenuButtonTile + 8) }));
    for (u16 kind = 0; kind < 6; ++kind) {
        // Shape 1 with size 0 is 16 x 8, two tiles, hence the step of 2 per kind.
        desc.cells.push_back(Cell({ Obj(-8, -4, 1, 0, static_cast<u16>(kPartyMenuStatusTile + 2 * kind)) }));
    }
    for (u16 mark = 0; mark < 3; ++mark) {
        desc.cells.push_back(Cell({ Obj(-4, -4, 0, 0, static_cast<u16>(kPartyMenuMarkTile + mark)) }));
    }
    desc.cells.push_back(Cell({ Obj(-8, -8, 0, 1, kPartyMenuPressTile) }));
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

// An animation bank whose sequence n shows cells[n] still; frames > 1
// make a sequence of that many one-frame steps.
Bytes StillAnims(const std::vector<u16> &cells, u16 frames = 1)
{
    AnimBankDesc desc;
    for (u16 cell : cells) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 i = 0; i < frames; ++i) {
            AnimFrameDesc frame;
            frame.duration = 1;
            frame.index = cell;
            sequence.frames.push_back(frame);
        }
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// Line 0 the cursor, 1 its command-menu look, 2 the status marks, 3-5 the
// icons' three lines, 6 the held-item and capsule marks.
Bytes SpritePalettes()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 7, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    line(0)[1] = Rgb15(31, 6, 6);
    line(0)[2] = Rgb15(6, 24, 31);
    line(0)[3] = Rgb15(30, 4, 4);
    line(0)[4] = Rgb15(31, 31, 31);
    line(0)[5] = Rgb15(31, 28, 4);
    line(0)[6] = Rgb15(8, 14, 28);
    line(0)[7] = Rgb15(30, 20, 4);
    line(0)[8] = Rgb15(31, 31, 20);
    line(0)[15] = Rgb15(4, 4, 4);
    // Both cursor colours are the same grey here, so the normal and the switch cursor look alike
    // in this line.
    line(1)[1] = Rgb15(14, 14, 14);
    line(1)[2] = Rgb15(14, 14, 14);
    const u16 marks[6] = { Rgb15(30, 28, 0), Rgb15(12, 24, 31), Rgb15(20, 20, 20), Rgb15(24, 6, 28),
        Rgb15(31, 10, 2), Rgb15(12, 12, 12) };
    for (u32 k = 0; k < 6; ++k) {
        // Entry 1 + k matches the fill colour that the status mark tiles are drawn with.
        line(2)[1 + k] = marks[k];
    }
    line(2)[15] = Rgb15(2, 2, 2);
    // The three icon lines are identical, so an icon's colours do not depend on which of them it
    // uses.
    for (u32 l = 3; l < 6; ++l) {
        line(l)[1] = Rgb15(2, 2, 2);
        line(l)[2] = Rgb15(31, 31, 31);
        line(l)[3] = Rgb15(31, 18, 6);
        line(l)[4] = Rgb15(8, 26, 8);
        line(l)[5] = Rgb15(26, 10, 28);
        line(l)[6] = Rgb15(10, 20, 31);
        line(l)[7] = Rgb15(30, 28, 20);
        line(l)[8] = Rgb15(10, 22, 10);
    }
    line(6)[1] = Rgb15(31, 24, 4);
    line(6)[2] = Rgb15(31, 31, 31);
    line(6)[3] = Rgb15(28, 4, 20);
    line(6)[4] = Rgb15(2, 2, 2);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// A 32 x 32 round creature of one body colour with two eyes, and a
// second frame 2 pixels higher; an egg is an oval with spots.
Bytes IconTiles(u8 body, bool egg)
{
    Bytes all;
    for (u32 frame = 0; frame < 2; ++frame) {
        // Adding the lift to y before the shape is tested moves the picture up: row 10 of the
        // second frame shows what row 12 of the first does.
        const int lift = frame == 1 ? 2 : 0;
        Append(all, ObjTiles(32, 32, [&](u32 x, u32 y) -> u8 {
            // Coordinates are doubled again, with the centre at x = 15.5, y = 18.5. The limit 576
            // is 24 squared, a body radius of 12 pixels.
            const int dx = static_cast<int>(x) * 2 - 31;
            const int dy = (static_cast<int>(y) + lift) * 2 - 37;
            if (egg) {
                // Counting dx twice makes the oval taller than it is wide.
                const int d = dx * dx * 2 + dy * dy;
                if (d > 1100) {
                    return 0;
                }
                return d > 900 ? 1 : ((x / 5 + y / 5) % 3 == 0 ? 8 : 7);
            }
            const int d = dx * dx + dy * dy;
            if (d > 576) {
                return 0;
            }
            if (d > 460) {
                return 1;
            }
            // The eyes lie five pixels above the centre and four and a half to either side; each
            // is a small disc in the outline colour.
            const int ey = dy + 10;
            if (ey * ey + (dx - 9) * (dx - 9) < 12 || ey * ey + (dx + 9) * (dx + 9) < 12) {
                return 1;
            }
            return body;
        }));
    }
    return all;
}

} // namespace

Bytes PartyMenuIconCells()
{
    CellBankDesc desc;
    desc.cells.push_back(Cell({ Obj(-16, -16, 0, 2, 0) }));
    // A 32 x 32 frame takes 16 tiles, so the second frame starts at tile 16.
    desc.cells.push_back(Cell({ Obj(-16, -16, 0, 2, 16) }));
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

// Sequence 0 still; 1-4 hopping faster the fuller the HP; 5 slow (a status).
Bytes PartyMenuIconAnims()
{
    AnimBankDesc desc;
    desc.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    // One sequence is added per length, so the order of that table decides which sequence number
    // gets which speed.
    for (u16 d : kPartyMenuIconFrameLengths) {
        desc.sequences.push_back(SequenceOfDurations({ d, d }, ANIM_PLAY_FORWARD_LOOP));
    }
    desc.sequences.push_back(SequenceOfDurations({ 24, 24 }, ANIM_PLAY_FORWARD_LOOP));
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// The body colour cycles through 2-6, which keeps clear of the outline 1 and the egg's 7 and 8:
// kind 7 gives 2 + 2 = 4. The picture is 4 x 8 tiles, its two frames one above the other.
Bytes PartyMenuIconFile(u32 kind, bool egg)
{
    return ObjCharacterFile(4, 8, IconTiles(static_cast<u8>(2 + kind % 5), egg));
}

void WritePartyMenuIcons(u32 count)
{
    std::vector<Bytes> members(count);
    // A count of 2 or less has no room for both shared members, so neither is written and they
    // stay empty.
    if (count > 2) {
        members[1] = PartyMenuIconAnims();
        members[2] = PartyMenuIconCells();
    }
    // Icons begin at member 7, so member 10 is kind 3, and members from 501 up are drawn as eggs.
    // With a count of 7 or less there are no icons at all.
    for (u32 m = 7; m < count; ++m) {
        members[m] = PartyMenuIconFile(m - 7, m >= 501);
    }
    WriteGameArchive(kPartyMenuIconArchive, members);
}

// Writes the resource lists and the header list that ties them together. The argument is the index
// of one file, 0-4, to leave out; a larger value writes all five. A file left out is not deleted,
// so a copy written earlier remains.
void WritePartyMenuSpriteLists(u32 dropped)
{
    const s32 a = static_cast<s32>(kPartyMenuGraphicsArchive);
    const s32 icons = static_cast<s32>(kPartyMenuIconArchive);
    std::vector<ResourceListRow> chars { { a, 20, 0, 0, 1, 0 } };
    for (s32 slot = 0; slot < 6; ++slot) {
        // The six icon slots get character ids 1-6 of their own, though all start from the same
        // member 7. The headers below name these ids.
        chars.push_back({ icons, 7, 0, 1 + slot, 1, 0 });
    }
    std::vector<ResourceListRow> cells { { a, 19, 0, 0, 0, 0 }, { icons, 2, 0, 1, 0, 0 } };
    std::vector<ResourceListRow> anims;
    for (s32 i = 0; i < 6; ++i) {
        // Ids 0-5 map to members 23-28 in the order ball, cursor, buttons, status marks, small
        // marks, press effect.
        anims.push_back({ a, 23 + i, 0, i, 0, 0 });
    }
    anims.push_back({ icons, 1, 0, 6, 0, 0 });
    // Characters, palette, cells, animations, then no multi-cells.
    std::vector<HeaderListRow> headers {
        { 0, 0, 0, 0, -1, -1, 0, 0 }, // ball
        { 0, 0, 0, 1, -1, -1, 0, 0 }, // cursor
        { 0, 0, 0, 2, -1, -1, 0, 1 }, // buttons, under the menus' layer
        { 0, 0, 0, 3, -1, -1, 0, 0 }, // status marks
    };
    for (s32 slot = 0; slot < 6; ++slot) {
        // Each slot has its own characters but shares palette 0, the icon cells (id 1) and the
        // icon animations (id 6). These become headers 4-9, so the two added afterwards are 10 and
        // 11.
        headers.push_back({ 1 + slot, 0, 1, 6, -1, -1, 0, 0 });
    }
    headers.push_back({ 0, 0, 0, 4, -1, -1, 0, 0 }); // held-item and capsule marks
    headers.push_back({ 0, 0, 0, 5, -1, -1, 0, 0 }); // press effect
    const std::pair<const char *, Bytes> files[] = {
        { "data/plist_chr.resdat", ResourceListFile(0, chars) },
        { "data/plist_pal.resdat", ResourceListFile(1, { { a, 21, 0, 0, 1, 7 } }) },
        { "data/plist_cell.resdat", ResourceListFile(2, cells) },
        { "data/plist_canm.resdat", ResourceListFile(3, anims) },
        { "data/plist_h.cldat", HeaderListFile(headers) },
    };
    for (u32 i = 0; i < 5; ++i) {
        if (i != dropped) {
            WriteDataFile(files[i].first, files[i].second);
        }
    }
    // Written only when absent, so a file that is already in place is kept.
    if (!FS_DataFileExists("data/clact_default.NANR")) {
        WriteDataFile("data/clact_default.NANR", StillAnims({ 0 }));
    }
}

void WritePartyMenuSprites()
{
    WritePartyMenuIcons();
    WritePartyMenuSpriteLists();
}

Bytes PartyMenuButtonTiles()
{
    constexpr u32 kStates = 3;
    // Five blank tiles come first, then 25 tiles, a 5 x 5 block, for each state: 80 in all.
    Bytes tiles((5 + 25 * kStates) * kTileBytes, 0);
    for (u32 state = 0; state < kStates; ++state) {
        for (u32 py = 0; py < 40; ++py) {
            for (u32 px = 0; px < 40; ++px) {
                const int dx = static_cast<int>(px) * 2 - 39;
                const int dy = static_cast<int>(py) * 2 - 39;
                const int r = static_cast<int>(kPartyMenuButtonRadius) * 2;
                if (dx * dx + dy * dy > r * r) {
                    continue;
                }
                // The tile is found row by row inside the state's block. State 1, pixel (17, 9)
                // falls in tile 5 + 25 + 5 + 2 = 37. Pixels outside the circle were skipped and
                // stay 0.
                const u32 tile = 5 + 25 * state + 5 * (py / 8) + px / 8;
                PutPixel(tiles, tile, px % 8, py % 8, static_cast<u8>(1 + state));
            }
        }
    }
    return tiles;
}

// Builds the full set first and cuts it to the count at the end, so the fixed indices are valid
// even for a short archive. A count above the full size adds empty members.
std::vector<Bytes> PartyMenuGraphicsMembers(u32 count)
{
    std::vector<Bytes> all(kPartyMenuGraphicsMembers);
    const Bytes buttons = PartyMenuButtonTiles();
    all[3] = CharacterFile(static_cast<u16>(buttons.size() / kTileBytes), 1, buttons);
    all[4] = PaletteFile({ 0, Rgb15(28, 6, 6), Rgb15(31, 16, 8), Rgb15(31, 28, 10) });
    // Tile 0 is clear and tile 1 solid; the screen in member 14 repeats tile 1 over the whole map.
    all[12] = CharacterFile(2, 1, [] {
        Bytes t = SolidTile(0);
        const Bytes one = SolidTile(1);
        t.insert(t.end(), one.begin(), one.end());
        return t;
    }());
    all[13] = PaletteFile({ 0, Rgb15(3, 6, 12) });
    all[14] = Screen(std::vector<u16>(32 * 32, 1));
    const Bytes main = MainTiles();
    all[15] = CharacterFile(static_cast<u16>(main.size() / kTileBytes), 1, main);
    all[16] = MainPalettes();
    all[17] = Screen(std::vector<u16>(32 * 32, 1));
    all[22] = PanelScreen();
    // The sprites: animations of the ball (18), then cursor, buttons,
    // status marks, held-item marks and press effect (23-27).
    const Bytes sprites = SpriteTiles();
    all[20] = ObjCharacterFile(static_cast<u16>(sprites.size() / kTileBytes), 1, sprites);
    all[21] = SpritePalettes();
    all[19] = SpriteCells();
    all[23] = StillAnims({ 2, 3 });
    all[24] = StillAnims({ 0, 0, 1, 1 });
    all[25] = StillAnims({ 4, 5, 4, 5 });
    // Sequences 1-5 show the first five status marks, cells 6-10, while sequences 0, 6 and 7 all
    // show the sixth.
    all[26] = StillAnims({ 11, 6, 7, 8, 9, 10, 11, 11 });
    all[27] = StillAnims({ 12, 13, 14 });
    all[28] = StillAnims({ 15 }, 3);
    // A copy of the ball's animations, so it must come after member 23 is set.
    all[18] = all[23];
    all.resize(count);
    return all;
}

void WritePartyMenuGraphics(u32 count)
{
    WriteGameArchive(kPartyMenuGraphicsArchive, PartyMenuGraphicsMembers(count));
}

// Each text names its own index, for example "M30" for entry 30, so a test can tell from the text
// which message was used. The two gender marks are the exceptions.
std::vector<Codes> PartyMenuMessages()
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < kMessageCount; ++i) {
        // The gender marks: a letter that fits beside the name.
        if (i == kMaleMark || i == kFemaleMark) {
            entries.push_back(GameText(i == kMaleMark ? "M" : "F"));
            continue;
        }
        // Appended, not "M" + ...: the optimiser's overlap check misfires on that.
        std::string text = "M";
        text += std::to_string(i);
        entries.push_back(GameText(text));
    }
    return entries;
}

Bytes PartyMenuMessageBank()
{
    return BuildMessageBank(PartyMenuMessages(), 0x1234);
}

// Writes the whole set with the default counts: graphics, icons with the sprite lists, and a
// message archive holding a single bank.
void WritePartyMenuData()
{
    WritePartyMenuGraphics();
    WritePartyMenuSprites();
    WriteMessageArchive(Archive_GetPath(kMessageArchive), { { kPartyMenuMessageBank, PartyMenuMessageBank() } });
}

} // namespace test
