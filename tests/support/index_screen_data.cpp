/*
 * Builds the creature index's test data in memory: palettes, tiles, sprite cells, tilemaps,
 * species lists and texts. WriteIndexArchives is the widest entry point; it has the graphics and
 * data members made, packs them into archives and writes those at the paths the game reads, while
 * IndexTextBanks hands its message banks back for the caller to write. The graphics helpers each
 * fill fixed slots of one shared member vector, so that vector must have its full size before the
 * first of them runs. Within a sprite set, pieces are joined into one tile run, and the cells name
 * tiles by their place in that run, so piece order and tile numbers have to change together.
 * Options from a test are applied after the defaults, which lets them replace a list or empty a
 * member.
 */
#include "support/index_screen_data.h"

#include "game/data/kinds/regional_index.h"
#include "game/system/files/archive.h"
#include "game/data/items/item_data.h"
#include "support/archive_builder.h"
#include "support/bag_archive.h"
#include "support/battle_screen_data.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/index_area_data.h"
#include "support/index_cry_data.h"
#include "support/index_data_builder.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace test {

namespace {

// The highest species number, itself included: species lists run from 1 to 493, and a table that
// also has an entry 0 needs kSpecies + 1 entries.
constexpr u32 kSpecies = 493;
// The regional numbering starts at this species and wraps past 493.
constexpr u32 kFirstRegional = 387;

// Writes each value low byte first, so 0x0183 becomes 83 01. No count or end mark is added: a
// list's length is half the member's size, and an empty list gives an empty member.
std::vector<u8> U16s(const std::vector<u16> &values)
{
    std::vector<u8> bytes;
    for (u16 v : values) {
        bytes.push_back(static_cast<u8>(v));
        bytes.push_back(static_cast<u8>(v >> 8));
    }
    return bytes;
}

// The list comes out in ascending order and the predicate is never asked about species 0, so a
// test such as s % 9 == 0 first matches 9.
std::vector<u16> SpeciesWhere(const std::function<bool(u32)> &keep)
{
    std::vector<u16> list;
    for (u32 s = 1; s <= kSpecies; s++) {
        if (keep(s)) {
            list.push_back(static_cast<u16>(s));
        }
    }
    return list;
}

// Tiles of one piece of w x h pixels, row by row, from a pixel function.
std::vector<u8> PieceTiles(u32 w, u32 h, const std::function<u8(u32, u32)> &pixel)
{
    // Sixteen-colour tiles take 32 bytes each. Both w and h must be multiples of 8: the divisions
    // drop a partial tile, and its pixels would then be written past the end of the buffer.
    std::vector<u8> bytes((w / 8) * (h / 8) * 32, 0);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            // Tiles run row by row within the piece. For a 32 x 16 piece, pixel (9, 10) lies in
            // tile 1 * 4 + 1 = 5, at byte 5 * 32 + 2 * 4 + 0 = 168.
            const u32 tile = (y / 8) * (w / 8) + x / 8;
            u8 &pair = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            const u8 value = pixel(x, y);
            // Two pixels share a byte, the even column in the low half and the odd one in the high
            // half, so each write keeps its neighbour's half. Colours are 0 to 15.
            pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | value) : static_cast<u8>((pair & 0x0F) | value << 4);
        }
    }
    return bytes;
}

// A piece's first tile number is the sum of the tiles of the pieces before it. Inserting or
// resizing a piece therefore moves the later ones, and the tile numbers in their cells must
// follow.
std::vector<u8> ObjTiles(const std::vector<std::vector<u8>> &pieces)
{
    std::vector<u8> bytes;
    for (const auto &piece : pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return ObjCharacterFile(1, static_cast<u16>(bytes.size() / 32), bytes);
}

// Cells with their own bounding radii (4-pixel units: a radius reaching
// past the lower screen's top would draw the sprite on the upper one too)
// and sequences of frames of one cell each.
std::vector<std::vector<u8>> CellsAndAnims(const std::vector<std::vector<std::array<u16, 3>>> &cells,
    const std::vector<u16> &radii, u16 frames)
{
    CellBankDesc bank;
    // With this mapping an OAM's tile number counts steps of 32 bytes, one sixteen-colour tile,
    // which is why the callers can use plain tile counts such as 8 for a 32 x 16 piece.
    bank.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    // Cell i takes radii[i], so radii needs at least as many entries as cells.
    for (size_t i = 0; i < cells.size(); i++) {
        CellDesc cell;
        // The radius fills the low bits and leaves the other attributes zero. A 64 x 64 box
        // centred on its origin reaches about 45 pixels at its corners, so the value 12, meaning
        // 48 pixels, covers it.
        cell.attributes = radii[i];
        cell.oams = cells[i];
        bank.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        // Sequence i shows cell i in each of its frames. Moving such a sprite to another frame is
        // valid up to the frame count but does not change its look; CellsAndFrames is for looks
        // that differ.
        for (u16 f = 0; f < frames; f++) {
            AnimFrameDesc frame;
            frame.duration = 1;
            frame.index = static_cast<u16>(i);
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    // The cell bank comes first and the animation bank second. The callers rely on that, since the
    // member numbers the two go to are not in a fixed order: 79 and 80 for the plates, but 120 and
    // 118 for the corners.
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// The position is that within the whole picture. A picture cut into several pieces passes x plus
// the piece's offset and the full width, so that the side rims appear on the outer pieces and the
// inner seams stay filled.
u8 Framed(u32 x, u32 y, u32 w, u32 h, u8 rim, u8 fill)
{
    return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? rim : fill;
}

// Calls the function with tile positions, not pixels, and stores the results row by row: 32 x 32 =
// 1024 entries.
std::vector<u16> Screen(const std::function<u16(u32, u32)> &entry)
{
    std::vector<u16> entries(1024);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            entries[y * 32 + x] = entry(x, y);
        }
    }
    return entries;
}

// A whole 32 x 32 tilemap (the frame slides its last rows in).
std::vector<u8> FullScreenFile(const std::vector<u16> &entries)
{
    // The size is fixed at 256 x 256 pixels, so the entries passed in must be the 1024 that Screen
    // makes.
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The palette number sits in the top four bits: Tile(4, 3) is 0x3004. Tile numbers have to stay
// below 1024, because the two bits between them and the palette flip the tile.
u16 Tile(u16 tile, u16 palette)
{
    return static_cast<u16>(tile | palette << 12);
}

// Sixteen palettes of 16 colours in one run, so c[16 * p + n] is colour n of palette p. The entry
// pages start from this set and add their own colours to it.
std::vector<u16> MainColours()
{
    std::vector<u16> c(256, 0);
    // Colour 0 of the first background palette is the backdrop, seen wherever no layer draws a
    // pixel.
    c[0] = Rgb15(1, 1, 4);
    c[1] = Rgb15(8, 8, 10);  // text shadow
    c[2] = Rgb15(31, 31, 31); // text
    c[16 + 1] = Rgb15(4, 7, 16);  // background
    c[16 + 2] = Rgb15(10, 15, 24); // picture panel
    c[16 + 3] = Rgb15(8, 8, 14);   // sub screen column
    // Palettes 2 and 3 use the same two positions, 3 and 4. The regional and the national frame
    // can thus share their tiles and differ by palette alone.
    c[32 + 3] = Rgb15(26, 6, 6);   // regional frame
    c[32 + 4] = Rgb15(16, 3, 3);
    c[48 + 3] = Rgb15(4, 22, 8);   // national frame
    c[48 + 4] = Rgb15(2, 13, 5);
    c[112 + 1] = Rgb15(8, 8, 10);  // the search's text window (palette 7)
    c[112 + 2] = Rgb15(31, 31, 31);
    c[112 + 3] = Rgb15(4, 6, 12);
    c[112 + 4] = Rgb15(31, 29, 16);
    // These two are addressed directly by the wheel's 256-colour tiles. They also lie in palette
    // 12 as its colours 8 and 9, so a user of that palette must keep clear of them; the entry
    // pages take its colours 1 to 4.
    c[200] = Rgb15(6, 24, 10);     // the wheel (256 colours)
    c[201] = Rgb15(2, 9, 4);
    return c;
}

// Twelve rows with the same colour numbers. Position 0 stays unset because sprites treat it as
// transparent.
std::vector<u16> ObjColours()
{
    std::vector<u16> c(16 * 12, 0);
    for (u32 row = 0; row < 12; row++) {
        // Colour 1 alone depends on the row: yellow in row 0, light grey in rows 1 to 8, dark grey
        // from row 9. A plate filled with colour 1 thus shows which palette it was given, while
        // pieces in other colours look the same in every row.
        const u16 fill = row == 0 ? Rgb15(31, 27, 10) : row <= 8 ? Rgb15(22, 22, 22) : Rgb15(12, 12, 14);
        c[row * 16 + 1] = fill;
        c[row * 16 + 2] = Rgb15(16, 16, 16);
        c[row * 16 + 3] = Rgb15(2, 2, 4);
        c[row * 16 + 4] = Rgb15(31, 31, 31);
        c[row * 16 + 5] = Rgb15(30, 4, 4);
        c[row * 16 + 6] = Rgb15(31, 26, 2);
        c[row * 16 + 7] = Rgb15(14, 14, 14);
        c[row * 16 + 8] = Rgb15(30, 16, 2);
        c[row * 16 + 9] = Rgb15(4, 22, 22);
        c[row * 16 + 10] = Rgb15(20, 8, 28);
        c[row * 16 + 11] = Rgb15(6, 12, 30);
        c[row * 16 + 12] = Rgb15(30, 14, 22);
    }
    return c;
}

void AddMainScreen(std::vector<std::vector<u8>> &m)
{
    m[0] = BagPaletteFile(MainColours());
    // The search's text palette differs from the list's in colour 2, yellowish instead of white,
    // so a screenshot tells which of the two is loaded. Just the first 16 colours are stored.
    std::vector<u16> search = MainColours();
    search[2] = Rgb15(31, 31, 12);
    m[4] = BagPaletteFile(std::vector<u16>(search.begin(), search.begin() + 16));
    // Tile n is filled with colour n, so a tilemap entry chooses its colour by tile number:
    // Tile(2, 1) shows colour 2 of palette 1, the picture panel's.
    m[28] = BagTiles4(16, [](u32 t) { return static_cast<u8>(t); });
    m[38] = BagScreenFile(Screen([](u32, u32) { return Tile(1, 1); }));
    // A tilemap of 12 x 12 entries has to be declared as 96 x 96 pixels, as below.
    std::vector<u16> panel(12 * 12, Tile(2, 1));
    ScreenDesc small;
    small.entries = panel;
    small.width = 96;
    small.height = 96;
    m[39] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(small));
    // The regional frame goes to member 40 with palette 2 and the national one to 42 with palette
    // 3. Member 41 between them belongs to the touch screen, so the number is chosen and not
    // counted up.
    for (u32 national = 0; national < 2; national++) {
        const u16 palette = static_cast<u16>(2 + national);
        // Rows 29-31 come down as the top band, rows 0-13 come up as the
        // bottom one: a bar, then the count panel.
        m[national != 0 ? 42 : 40] = FullScreenFile(Screen([palette](u32, u32 y) {
            // Row 0 joins rows 29 to 31 as bar, and rows 1 to 13 hold the panel. Rows 14 to 28
            // stay on tile 0, which is transparent, so that the layers behind show between the two
            // bands.
            if (y >= 29 || y == 0) {
                return Tile(3, palette);
            }
            return y <= 13 ? Tile(4, palette) : Tile(0, 0);
        }));
    }
}

void AddSprites(std::vector<std::vector<u8>> &m)
{
    m[3] = PaletteLinesFile(ObjColours(), 12);
    // Plates: four 32 x 16 pieces; the caught mark 8 x 8; the thumb 8 x 16.
    std::vector<std::vector<u8>> pieces;
    // Each quarter holds 8 tiles, so the plate takes tiles 0 to 31. The mark then falls on tile 32
    // and the thumb on 33 and 34, which is where the 35 used for the icons comes from.
    for (u32 k = 0; k < 4; k++) {
        pieces.push_back(PieceTiles(32, 16, [k](u32 x, u32 y) {
            return Framed(x + 32 * k, y, 128, 16, 4, 1);
        }));
    }
    pieces.push_back(PieceTiles(8, 8, [](u32 x, u32 y) {
        // Coordinates are doubled so that the centre can lie between two pixels: x = 3 gives -1
        // and x = 4 gives 1, which keeps the disc symmetric. Its radius is half the root of 40,
        // about 3 pixels.
        const int dx = 2 * static_cast<int>(x) - 7;
        const int dy = 2 * static_cast<int>(y) - 7;
        return static_cast<u8>(dx * dx + dy * dy <= 40 ? 5 : 0);
    }));
    pieces.push_back(PieceTiles(8, 16, [](u32, u32) { return u8 { 6 }; }));
    // The search's main-screen sprites share these members (tiles 35 on):
    // shape icons as bars counting the shape, and a ring spinner with one
    // red quarter.
    for (u32 shape = 1; shape <= 14; shape++) {
        pieces.push_back(PieceTiles(16, 16, [shape](u32 x, u32 y) {
            // The icon is cut into sixteen 4 x 4 squares numbered row by row, and the first
            // "shape" of them are red. Shape 5 fills the top row and one square of the second, so
            // an icon can be read by counting.
            return static_cast<u8>(x / 4 + 4 * (y / 4) < shape ? 5 : 4);
        }));
    }
    pieces.push_back(PieceTiles(32, 32, [](u32 x, u32 y) {
        const int dx = 2 * static_cast<int>(x) - 31;
        const int dy = 2 * static_cast<int>(y) - 31;
        const int r = dx * dx + dy * dy;
        // In doubled units again: the ring runs from 9 to 15.5 pixels from the centre, and pixels
        // outside it are transparent.
        if (r > 31 * 31 || r < 18 * 18) {
            return u8 { 0 };
        }
        // The red quarter is the upper right one, as y grows downwards. Without it a turning ring
        // would look the same at each angle.
        return static_cast<u8>(dx > 0 && dy < 0 ? 5 : 4);
    }));
    m[81] = ObjTiles(pieces);
    std::vector<std::array<u16, 3>> plate;
    for (u16 k = 0; k < 4; k++) {
        // The four pieces start at x = -64, -32, 0 and 32 with tiles 0, 8, 16 and 24, so the plate
        // is centred on the sprite's position.
        plate.push_back(BagOam(static_cast<s16>(-64 + 32 * k), -8, 1, 2, static_cast<u16>(8 * k)));
    }
    std::vector<std::vector<std::array<u16, 3>>> cells = { plate, { BagOam(-4, -4, 0, 0, 32) },
        { BagOam(-4, -8, 2, 0, 33) } };
    std::vector<u16> radii = { 4, 2, 3 };
    // Sequences 3-16: the icons of shapes 1-14 (shown as shape + 2; 3 is
    // the icon's first look); 17: the spinner.
    for (u16 shape = 1; shape <= 14; shape++) {
        // An icon has 4 tiles: shape 1 starts at tile 35 and shape 14 at 87. The three cells
        // already in the list make shape s cell s + 2, so a cell added before this loop would
        // shift the icon numbers.
        cells.push_back({ BagOam(-8, -8, 0, 1, static_cast<u16>(35 + 4 * (shape - 1))) });
        radii.push_back(3);
    }
    // The spinner follows the fourteen icons, at tile 35 + 56 = 91.
    cells.push_back({ BagOam(-16, -16, 0, 2, 35 + 4 * 14) });
    radii.push_back(6);
    auto plates = CellsAndAnims(cells, radii, 1);
    m[79] = plates[0];
    m[80] = plates[1];
    // The picture's placeholder: a 64 x 64 grey box.
    m[111] = ObjTiles({ PieceTiles(64, 64, [](u32 x, u32 y) { return Framed(x, y, 64, 64, 4, 7); }) });
    auto placeholder = CellsAndAnims({ { BagOam(-32, -32, 0, 3, 0) } }, { 12 }, 1);
    m[109] = placeholder[0];
    m[110] = placeholder[1];
    // The species label: one plate.
    m[78] = ObjTiles({ PieceTiles(32, 16, [](u32 x, u32 y) { return Framed(x, y, 32, 16, 4, 1); }),
        PieceTiles(8, 8, [](u32, u32) { return u8 { 5 }; }) });
    auto label = CellsAndAnims({ { BagOam(-16, -8, 1, 2, 0) }, { BagOam(-4, -4, 0, 0, 8) } }, { 4, 2 }, 1);
    m[76] = label[0];
    m[77] = label[1];
    // The selection frame's corners.
    m[21] = PaletteLinesFile({ 0, Rgb15(31, 31, 31) }, 1);
    m[119] = ObjTiles({ PieceTiles(8, 8, [](u32 x, u32 y) { return static_cast<u8>(x < 2 || y < 2 ? 1 : 0); }) });
    // The four corners are separate cells with the same picture, a top and left edge. A test can
    // tell them apart by position, not by look.
    auto corners = CellsAndAnims({ { BagOam(-4, -4, 0, 0, 0) }, { BagOam(-4, -4, 0, 0, 0) },
                                     { BagOam(-4, -4, 0, 0, 0) }, { BagOam(-4, -4, 0, 0, 0) } },
        { 2, 2, 2, 2 }, 1);
    m[120] = corners[0];
    m[118] = corners[1];
}

void AddTouchScreen(std::vector<std::vector<u8>> &m)
{
    std::vector<u16> sub = MainColours();
    // The whole palette is one yellow, so a tile drawn with it turns yellow whichever of the
    // colours 1 to 15 its pixels name.
    m[1] = BagPaletteFile(std::vector<u16>(16, Rgb15(28, 28, 6)));
    m[25] = BagPaletteFile({ 0, Rgb15(4, 20, 8), Rgb15(2, 12, 5), Rgb15(4, 20, 8) });
    m[29] = BagTiles4(4, [](u32 t) { return static_cast<u8>(t); });
    m[41] = BagScreenFile(Screen([](u32 x, u32 y) { return x < 12 && y >= 2 ? Tile(3, 1) : Tile(0, 0); }));
    CharacterDesc wheelChars;
    wheelChars.height = 3;
    wheelChars.width = 1;
    wheelChars.pixelFormat = 4;
    // One byte a pixel, 64 bytes a tile. Tile 0 stays transparent, and tiles 1 and 2 are filled
    // with the wheel's light and dark green, colours 200 and 201.
    wheelChars.pixels.assign(3 * 64, 0);
    std::fill(wheelChars.pixels.begin() + 64, wheelChars.pixels.begin() + 128, u8 { 200 });
    std::fill(wheelChars.pixels.begin() + 128, wheelChars.pixels.end(), u8 { 201 });
    m[27] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(wheelChars));
    std::vector<u8> wheel(1024, 0);
    for (u32 row = 0; row < 32; row++) {
        for (u32 column = 0; column < 32; column++) {
            // The distance is measured from the tile's middle, hence the + 4, to the wheel's
            // centre at (128, 104). Each tile is one flat colour, so the wheel's edges are
            // stepped.
            const double dx = column * 8.0 + 4 - 128;
            const double dy = row * 8.0 + 4 - 104;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Tiles nearer than 40 or farther than 100 pixels keep tile 0, which leaves a hole in
            // the middle and nothing around the rim.
            if (r < 40 || r > 100) {
                continue;
            }
            // Splits the circle into 24 sectors of 15 degrees, every third one dark. At 20 degrees
            // the result is 1.33 + 24 = 25.33, sector 25, light. The added 24 keeps the value
            // positive: the cast cuts towards zero, so without it the sectors on both sides of
            // angle 0 would merge into one.
            const double turn = std::atan2(dy, dx) / (2 * 3.14159265358979) * 24 + 24;
            wheel[row * 32 + column] = static_cast<u8>(static_cast<int>(turn) % 3 == 0 ? 2 : 1);
        }
    }
    std::vector<u16> packed(512);
    for (u32 i = 0; i < 512; i++) {
        // This map has one byte per entry while the screen file takes 16-bit values, so two
        // neighbours are packed together, the left one in the low byte.
        packed[i] = static_cast<u16>(wheel[2 * i] | wheel[2 * i + 1] << 8);
    }
    m[37] = BagScreenFile(packed);
    // Buttons: search, numbering, entry (64 x 32), the jump buttons
    // (16 x 16) and the bar (64 x 16); four frames each.
    std::vector<std::vector<u8>> pieces;
    for (u8 colour : { u8 { 8 }, u8 { 9 }, u8 { 10 } }) {
        pieces.push_back(PieceTiles(64, 32, [colour](u32 x, u32 y) { return Framed(x, y, 64, 32, 4, colour); }));
    }
    for (u32 down = 0; down < 2; down++) {
        pieces.push_back(PieceTiles(16, 16, [down](u32 x, u32 y) {
            // Counting rows from the bottom turns the arrow over. Row 0 covers columns 7 and 8 and
            // row 15 covers all 16, so the first arrow points up and the second down.
            const u32 row = down != 0 ? 15 - y : y;
            return static_cast<u8>(x + 1 >= 8 - row / 2 && x <= 8 + row / 2 ? 11 : 0);
        }));
    }
    pieces.push_back(PieceTiles(32, 16, [](u32 x, u32 y) { return Framed(x, y, 32, 16, 4, 12); }));
    pieces.push_back(PieceTiles(32, 16, [](u32 x, u32 y) { return Framed(x + 32, y, 64, 16, 4, 12); }));
    m[84] = ObjTiles(pieces);
    // The cells are not in the order of the pieces: the orange piece at tile 0 is cell 2, while
    // cells 0 and 1 use the teal and violet ones at tiles 32 and 64. The arrows start at tiles 96
    // and 100, the bar's halves at 104 and 112.
    auto buttons = CellsAndAnims({ { BagOam(-32, -16, 1, 3, 32) }, { BagOam(-32, -16, 1, 3, 64) },
                                     { BagOam(-32, -16, 1, 3, 0) }, { BagOam(-8, -8, 0, 1, 96) },
                                     { BagOam(-8, -8, 0, 1, 100) },
                                     { BagOam(-32, -8, 1, 2, 104), BagOam(0, -8, 1, 2, 112) } },
        { 9, 9, 9, 3, 3, 9 }, 4);
    m[82] = buttons[0];
    m[83] = buttons[1];
}

// Sequences whose frames name cells of their own (a button's rest and lit
// looks).
std::vector<std::vector<u8>> CellsAndFrames(const std::vector<std::vector<std::array<u16, 3>>> &cells,
    const std::vector<u16> &radii, const std::vector<std::vector<u16>> &sequences)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (size_t i = 0; i < cells.size(); i++) {
        CellDesc cell;
        cell.attributes = radii[i];
        cell.oams = cells[i];
        bank.cells.push_back(cell);
    }
    AnimBankDesc anims;
    // The number of sequences does not depend on the number of cells, but each frame's index must
    // name a cell of the bank. With { 0, 0, 1, 0 }, setting frame 2 shows cell 1 and the other
    // frames cell 0.
    for (const auto &frames : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 index : frames) {
            AnimFrameDesc frame;
            frame.duration = 1;
            frame.index = index;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// The size is given in tiles and stored in pixels: 20 x 8 becomes 160 x 64 with 160 equal entries.
std::vector<u8> SizedScreen(u32 w, u32 h, u16 entry)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(w * 8);
    screen.height = static_cast<u16>(h * 8);
    screen.entries.assign(w * h, entry);
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

void AddEntryPages(std::vector<std::vector<u8>> &m)
{
    // Main screen: a blue top bar, the grey picture panel, a dark panel for
    // height and weight, a mid-grey description band (violet and teal on
    // the language page); the frame's red title bar.
    std::vector<u16> entryColours = MainColours();
    const u16 extra[] = { 0, 0, 0, 0, Rgb15(31, 31, 31), Rgb15(26, 6, 6), 0, Rgb15(14, 14, 16), 0, Rgb15(4, 20, 20),
        Rgb15(18, 8, 26), Rgb15(6, 12, 30) };
    // Starts at 4 so that the ground, panel and column colours from MainColours stay. Positions 6
    // and 8 become black because the table has 0 there.
    for (u32 i = 4; i < 12; i++) {
        entryColours[16 + i] = extra[i];
    }
    // Palette 12: the new entry's text window, white on shadow, the heading yellow.
    entryColours[192 + 1] = Rgb15(8, 8, 10);
    entryColours[192 + 2] = Rgb15(31, 31, 31);
    entryColours[192 + 3] = Rgb15(31, 28, 8);
    entryColours[192 + 4] = Rgb15(12, 8, 2);
    // The area map's grid art (palette 8): fill and rim by time, the others.
    entryColours[128 + 1] = Rgb15(31, 18, 4);
    entryColours[128 + 2] = Rgb15(14, 6, 2);
    entryColours[128 + 3] = Rgb15(6, 24, 22);
    entryColours[128 + 4] = Rgb15(2, 10, 10);
    // The cry trace (main palette 9) and the cry pad at rest (sub palette 7).
    entryColours[144 + 6] = Rgb15(8, 31, 12);
    // Colour 5 is the one the pad's tiles draw with. Taking it from the same function as the idle
    // look in member 20 keeps the two equal.
    entryColours[112 + 5] = IndexCryPadColour(false);
    m[6] = BagPaletteFile(entryColours);
    m[33] = BagTiles4(16, [](u32 t) { return static_cast<u8>(t); });
    m[50] = SizedScreen(32, 3, Tile(11, 1));
    // Needs two different entries, so it cannot come from SizedScreen: the left 12 of the 32
    // columns are grey panel, the rest is transparent.
    m[51] = G2dFile(G2D_BLOCK_SCREEN, [] {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 13 * 8;
        for (u32 y = 0; y < 13; y++) {
            for (u32 x = 0; x < 32; x++) {
                screen.entries.push_back(x < 12 ? Tile(7, 1) : Tile(0, 0));
            }
        }
        return ScreenBlockData(screen);
    }());
    // Members 52 and 56 have one size, and so have 54 and 55. They differ in tile number only, so
    // the colour on screen shows which of a pair was loaded.
    m[52] = SizedScreen(20, 8, Tile(3, 1));
    m[54] = SizedScreen(32, 8, Tile(2, 1));
    m[55] = SizedScreen(32, 8, Tile(10, 1));
    m[56] = SizedScreen(20, 8, Tile(9, 1));
    m[57] = FullScreenFile(Screen([](u32, u32 y) { return y < 2 ? Tile(5, 1) : Tile(0, 0); }));
    // Touch screen: the tab bar's grey strip, the panel's dark ground with
    // the two large buttons' beds in palettes 4 and 5.
    m[34] = BagTiles4(16, [](u32 t) { return static_cast<u8>(t); });
    m[59] = FullScreenFile(Screen([](u32, u32 y) { return y < 6 ? Tile(7, 1) : Tile(0, 0); }));
    m[62] = FullScreenFile(Screen([](u32, u32 y) { return y >= 6 ? Tile(3, 1) : Tile(0, 0); }));
    m[63] = SizedScreen(20, 6, Tile(2, 5));
    m[60] = SizedScreen(20, 6, Tile(2, 4));
    for (const auto &[member, colour] : { std::pair<u32, u16> { 8, Rgb15(31, 31, 31) },
             std::pair<u32, u16> { 9, Rgb15(8, 10, 24) }, std::pair<u32, u16> { 10, Rgb15(31, 26, 2) } }) {
        std::vector<u16> look(16, 0);
        // Colour 2 is what the button beds draw, as their maps use tile 2 in palettes 4 and 5.
        // Putting one of these three looks into such a palette therefore recolours a whole bed.
        look[2] = colour;
        m[member] = BagPaletteFile(look);
    }
    // Tabs: 32 x 32, a colour each; the lit look has a yellow fill.
    m[11] = PaletteLinesFile(ObjColours(), 6);
    std::vector<std::vector<u8>> tabs;
    // The values are colour numbers of ObjColours. Six resting pieces of 16 tiles each come first,
    // and the single lit piece that the tabs share follows as the seventh, at tile 96.
    const u8 tabColours[6] = { 8, 9, 10, 11, 12, 2 };
    for (u8 colour : tabColours) {
        tabs.push_back(PieceTiles(32, 32, [colour](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, colour); }));
    }
    tabs.push_back(PieceTiles(32, 32, [](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, 6); }));
    m[96] = ObjTiles(tabs);
    std::vector<std::vector<std::array<u16, 3>>> tabCells;
    std::vector<std::vector<u16>> tabFrames;
    for (u16 k = 0; k < 7; k++) {
        tabCells.push_back({ BagOam(-16, -16, 0, 2, static_cast<u16>(16 * k)) });
    }
    for (u16 k = 0; k < 6; k++) {
        // Tab k shows its own cell in frames 0 to 2 and the shared yellow cell 6 in frame 3.
        tabFrames.push_back({ k, k, k, 6 });
    }
    auto tabBanks = CellsAndFrames(tabCells, std::vector<u16>(7, 6), tabFrames);
    m[94] = tabBanks[0];
    m[95] = tabBanks[1];
    // Type icons 32 x 16 in three colours and the 128 x 16 category plate.
    m[13] = PaletteLinesFile(ObjColours(), 5);
    std::vector<std::vector<u8>> icons;
    for (u8 colour : { u8 { 8 }, u8 { 9 }, u8 { 12 } }) {
        icons.push_back(PieceTiles(32, 16, [colour](u32 x, u32 y) { return Framed(x, y, 32, 16, 4, colour); }));
    }
    for (u32 k = 0; k < 4; k++) {
        icons.push_back(PieceTiles(32, 16, [k](u32 x, u32 y) { return Framed(x + 32 * k, y, 128, 16, 4, 1); }));
    }
    m[90] = ObjTiles(icons);
    std::vector<std::vector<std::array<u16, 3>>> iconCells;
    for (u16 k = 0; k < 17; k++) {
        // Seventeen icon cells share three pictures: cell 4 uses picture 4 % 3 = 1, at tile 8.
        // Icons whose numbers differ by a multiple of three look alike, so a test should compare
        // types of different remainders.
        iconCells.push_back({ BagOam(-16, -8, 1, 2, static_cast<u16>(8 * (k % 3))) });
    }
    std::vector<std::array<u16, 3>> plate;
    for (u16 k = 0; k < 4; k++) {
        // The plate's pieces follow the three icons of 8 tiles, so they start at tiles 24, 32, 40
        // and 48.
        plate.push_back(BagOam(static_cast<s16>(-64 + 32 * k), -8, 1, 2, static_cast<u16>(24 + 8 * k)));
    }
    // The plate becomes cell 17, after the icons. Its radius of 9 has to be appended in the same
    // place, since cells and radii are matched by position.
    iconCells.push_back(plate);
    std::vector<u16> iconRadii(17, 4);
    iconRadii.push_back(9);
    auto iconBanks = CellsAndAnims(iconCells, iconRadii, 1);
    m[88] = iconBanks[0];
    m[89] = iconBanks[1];
    // Large buttons: 128 x 32 in two halves; four frames, the third (held)
    // drawn lit.
    m[102] = ObjTiles({ PieceTiles(64, 32, [](u32 x, u32 y) { return Framed(x, y, 128, 32, 4, 11); }),
        PieceTiles(64, 32, [](u32 x, u32 y) { return Framed(x + 64, y, 128, 32, 4, 11); }),
        PieceTiles(64, 32, [](u32 x, u32 y) { return Framed(x, y, 128, 32, 4, 6); }),
        PieceTiles(64, 32, [](u32 x, u32 y) { return Framed(x + 64, y, 128, 32, 4, 6); }) });
    // A half is 64 x 32 pixels, 32 tiles, so the resting button uses tiles 0 and 32 and the lit
    // one tiles 64 and 96.
    auto large = CellsAndFrames({ { BagOam(-64, -16, 1, 3, 0), BagOam(0, -16, 1, 3, 32) },
                                    { BagOam(-64, -16, 1, 3, 64), BagOam(0, -16, 1, 3, 96) } },
        { 9, 9 }, { { 0, 0, 1, 0 } });
    m[100] = large[0];
    m[101] = large[1];
    // Small buttons: 32 x 32 language buttons, a colour each, yellow when
    // shown; two 16 x 16 arrow marks.
    std::vector<std::vector<u8>> small;
    const u8 languageColours[6] = { 8, 9, 10, 11, 12, 5 };
    // Each language adds two pieces, the resting one and a yellow one, so button k owns cells 2k
    // and 2k + 1.
    for (u8 colour : languageColours) {
        small.push_back(PieceTiles(32, 32, [colour](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, colour); }));
        small.push_back(PieceTiles(32, 32, [](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, 6); }));
    }
    for (u32 down = 0; down < 2; down++) {
        small.push_back(PieceTiles(16, 16, [down](u32 x, u32 y) {
            const u32 row = down != 0 ? 15 - y : y;
            return static_cast<u8>(x + 1 >= 8 - row / 2 && x <= 8 + row / 2 ? 4 : 0);
        }));
    }
    m[99] = ObjTiles(small);
    std::vector<std::vector<std::array<u16, 3>>> smallCells;
    for (u16 k = 0; k < 12; k++) {
        smallCells.push_back({ BagOam(-16, -16, 0, 2, static_cast<u16>(16 * k)) });
    }
    // The twelve button pieces of 16 tiles end at tile 192, where the two arrows of 4 tiles each
    // begin.
    smallCells.push_back({ BagOam(-8, -8, 0, 1, 192) });
    smallCells.push_back({ BagOam(-8, -8, 0, 1, 196) });
    // Language button k: animations 2k+2 (rest) and 2k+3 (shown), button 5 at 0 and 1.
    std::vector<std::vector<u16>> smallFrames(14);
    for (u16 k = 0; k < 6; k++) {
        const u16 base = k == 5 ? 0 : static_cast<u16>(2 * k + 2);
        // The resting sequence has four equal frames and the shown one a single frame. For k = 3
        // the base is 8: sequence 8 shows cell 6 and sequence 9 shows cell 7. Together with the
        // arrows' sequences 12 and 13 this fills the fourteen slots.
        smallFrames[base] = { static_cast<u16>(2 * k), static_cast<u16>(2 * k), static_cast<u16>(2 * k),
            static_cast<u16>(2 * k) };
        smallFrames[base + 1] = { static_cast<u16>(2 * k + 1) };
    }
    smallFrames[12] = { 12 };
    smallFrames[13] = { 13 };
    auto smallBanks = CellsAndFrames(smallCells, std::vector<u16>(14, 6), smallFrames);
    m[97] = smallBanks[0];
    m[98] = smallBanks[1];
}

void AddSizeTab(std::vector<std::vector<u8>> &m)
{
    // Height: sky (blue) above, green ground from row 18; weight: the same
    // sky over a sand floor. Tiles of member 33 draw their own number.
    m[74] = FullScreenFile(Screen([](u32, u32 y) { return y >= 18 ? Tile(9, 1) : Tile(11, 1); }));
    m[73] = FullScreenFile(Screen([](u32, u32 y) { return y >= 17 ? Tile(7, 1) : Tile(11, 1); }));
    m[61] = FullScreenFile(Screen([](u32 x, u32 y) {
        // The bed spans rows 6 to 21 and columns 1 to 30. Its halves meet at column 16 and use
        // palettes 4 and 5, so each can change colour without the other.
        if (y >= 6 && y < 22 && x >= 1 && x < 31) {
            return Tile(2, x < 16 ? 4 : 5);
        }
        return y >= 6 ? Tile(3, 1) : Tile(0, 0);
    }));
    // The balance and the figure: pan 32 x 8, stand 16 x 32, an unused
    // cell, trainer icons 32 x 32 (blue, pink), figures 32 x 64 (blue, pink).
    m[14] = PaletteLinesFile(ObjColours(), 5);
    auto disc = [](u8 colour) {
        return PieceTiles(32, 32, [colour](u32 x, u32 y) {
            const int dx = 2 * static_cast<int>(x) - 31;
            const int dy = 2 * static_cast<int>(y) - 31;
            const int d = dx * dx + dy * dy;
            // Doubled coordinates once more: the fill reaches 12 pixels from the centre and a dark
            // rim goes on to 15.
            return static_cast<u8>(d <= 24 * 24 ? colour : d <= 30 * 30 ? 3 : 0);
        });
    };
    auto figure = [](u8 colour) {
        return PieceTiles(32, 64, [colour](u32 x, u32 y) {
            const int dx = 2 * static_cast<int>(x) - 31;
            const int dy = 2 * static_cast<int>(y) - 15;
            // The top 16 rows hold a round head with its own centre. From row 16 down to row 63
            // the body is a plain bar over columns 6 to 25, so the feet touch the picture's last
            // row.
            if (y < 16) {
                return static_cast<u8>(dx * dx + dy * dy <= 14 * 14 ? 4 : 0);
            }
            return static_cast<u8>(x >= 6 && x < 26 ? colour : 0);
        });
    };
    m[93] = ObjTiles({ PieceTiles(32, 8, [](u32 x, u32 y) { return Framed(x, y, 32, 8, 3, 7); }),
        PieceTiles(16, 32, [](u32 x, u32 y) { return static_cast<u8>(x >= 4 && x < 12 ? 2 : y >= 28 ? 3 : 0); }),
        PieceTiles(8, 8, [](u32, u32) { return u8 { 0 }; }), disc(8), disc(12), figure(8), figure(12) });
    // Tile numbers follow the piece sizes: 4 for the pan, 8 for the stand, 1 for the blank, 16 for
    // a disc and 32 for a figure give starts of 0, 4, 12, 13, 29, 45 and 77. The figures lie
    // wholly above their origin, from y = -64 to 0, so one scaled about its origin keeps its feet
    // in place. Radius 17, or 68 pixels, covers that height.
    auto balance = CellsAndAnims({ { BagOam(-16, -4, 1, 1, 0) }, { BagOam(-8, -16, 2, 2, 4) },
                                     { BagOam(-4, -4, 0, 0, 12) }, { BagOam(-16, -16, 0, 2, 13) },
                                     { BagOam(-16, -16, 0, 2, 29) }, { BagOam(-16, -64, 2, 3, 45) },
                                     { BagOam(-16, -64, 2, 3, 77) } },
        { 4, 4, 2, 6, 6, 17, 17 }, 1);
    m[91] = balance[0];
    m[92] = balance[1];
    // The beam: a linear 128 x 16 texture, a white bar across its middle.
    std::vector<u8> beam(128 * 16 / 2, 0);
    for (u32 y = 6; y < 10; y++) {
        for (u32 x = 0; x < 128; x++) {
            // The texture is stored line by line, unlike the 8 x 8 tiles of PieceTiles. Pixel (3,
            // 6) is nibble 771, the high half of byte 385. The buffer starts at zero, so OR is
            // enough to set a pixel.
            const u32 nibble = y * 128 + x;
            beam[nibble / 2] |= static_cast<u8>((nibble & 1) != 0 ? 2 << 4 : 2);
        }
    }
    // 16 x 2 tiles of 32 bytes match the 1024 bytes of the 128 x 16 texture.
    m[36] = CharacterFile(16, 2, beam);
}

// The forms tab: grey stands 64 x 16 (a darker one for the back picture),
// a red arrow 16 x 16; the touch screen's wide bed in palette 4.
void AddFormsTab(std::vector<std::vector<u8>> &m)
{
    m[22] = PaletteLinesFile(ObjColours(), 1);
    auto stand = [](u8 colour) {
        return PieceTiles(64, 16, [colour](u32 x, u32 y) {
            const int dx = 2 * static_cast<int>(x) - 63;
            // The vertical distance counts double, which flattens the circle into an ellipse. The
            // middle rows are 62 pixels wide and the top and bottom rows still 54, so the stand
            // looks cut off there.
            const int dy = 4 * static_cast<int>(y) - 30;
            return static_cast<u8>(dx * dx + dy * dy <= 62 * 62 ? colour : 0);
        });
    };
    m[122] = ObjTiles({ stand(2), PieceTiles(16, 16, [](u32 x, u32 y) {
        // The width grows from 1 pixel in row 0 to 15 in rows 7 and 8 and shrinks again, which
        // gives an arrow pointing right.
        const u32 half = y < 8 ? y : 15 - y;
        return static_cast<u8>(x <= half * 2 ? 5 : 0);
    }), stand(7) });
    // The stands have 16 tiles and the arrow 4, hence the starts 0, 16 and 20.
    auto banks = CellsAndAnims({ { BagOam(-32, -8, 1, 2, 0) }, { BagOam(-8, -8, 0, 1, 16) },
                                   { BagOam(-32, -8, 1, 2, 20) } },
        { 9, 3, 9 }, 1);
    m[123] = banks[0];
    m[121] = banks[1];
    m[58] = FullScreenFile(Screen([](u32 x, u32 y) {
        if (y >= 13 && y < 23 && x >= 1 && x < 31) {
            return Tile(2, 4);
        }
        return y >= 6 ? Tile(3, 1) : Tile(0, 0);
    }));
}

std::vector<std::vector<u8>> FootprintMembers()
{
    // Every species' footprint: a 16 x 16 white paw print on palette 0.
    std::vector<std::vector<u8>> m(kSpecies + 4, std::vector<u8>(4));
    m[0] = PaletteLinesFile({ 0, Rgb15(31, 31, 31) }, 1);
    auto banks = CellsAndAnims({ { BagOam(-8, -8, 0, 1, 0) } }, { 3 }, 1);
    // Here the animation bank comes before the cell bank, the reverse of what CellsAndAnims
    // returns.
    m[1] = banks[1];
    m[2] = banks[0];
    const std::vector<u8> chars = ObjTiles({ PieceTiles(16, 16, [](u32 x, u32 y) {
        const int dx = 2 * static_cast<int>(x) - 15;
        const int dy = 2 * static_cast<int>(y) - 17;
        const bool pad = dx * dx + dy * dy <= 60;
        // The remainder makes three toes of three pixels, at columns 1 to 3, 6 to 8 and 11 to 13,
        // in the top five rows.
        const bool toe = y < 5 && (x % 5) >= 1 && (x % 5) <= 3;
        return static_cast<u8>(pad || toe ? 1 : 0);
    }) });
    // Members 3 to 496 get the same print, so a picture on screen shows that a footprint was
    // loaded but not whose it is.
    for (u32 s = 3; s < m.size(); s++) {
        m[s] = chars;
    }
    return m;
}

// The search: a row bar with four criterion bands and a yellow overlay on
// the current one; on the touch screen a grey page beside a slate column,
// blue page buttons, an orange search button, teal tabs, a pink back
// button, violet half arrows, grey shape buttons, and red bar icons
// counting each shape.
void AddSearchScreens(std::vector<std::vector<u8>> &m)
{
    // The search has a palette of 16 colours of its own. Ground, overlay and bands use its colours
    // 1, 6 and 7, and the tile numbers below match them.
    std::vector<u16> main(16, 0);
    main[1] = Rgb15(6, 10, 18);
    main[6] = Rgb15(30, 24, 6);
    main[7] = Rgb15(12, 14, 20);
    m[5] = BagPaletteFile(main);
    // First row and height of each criterion's band, in tiles. The bands and their overlays are
    // both built from this table, so an overlay has exactly the size of the band it covers; the 20
    // columns match the range from 6 to 25 in the map.
    const u32 bands[4][2] = { { 6, 2 }, { 9, 2 }, { 12, 4 }, { 17, 2 } };
    m[43] = FullScreenFile(Screen([&bands](u32 x, u32 y) {
        for (const auto &band : bands) {
            if (x >= 6 && x < 26 && y >= band[0] && y < band[0] + band[1]) {
                return Tile(7, 0);
            }
        }
        return Tile(1, 0);
    }));
    for (u32 row = 0; row < 4; row++) {
        ScreenDesc overlay;
        overlay.width = 20 * 8;
        overlay.height = static_cast<u16>(bands[row][1] * 8);
        overlay.entries.assign(20 * bands[row][1], Tile(6, 0));
        // Overlays go to members 44 to 47 in the order of the bands. The third one, four rows
        // high, is 160 x 32 pixels in member 46.
        m[44 + row] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(overlay));
    }
    m[75] = FullScreenFile(Screen([](u32 x, u32) { return x >= 23 ? Tile(3, 1) : Tile(1, 9); }));
    std::vector<std::vector<u8>> buttons;
    for (u8 colour : { u8 { 11 }, u8 { 8 }, u8 { 9 } }) {
        buttons.push_back(PieceTiles(64, 32, [colour](u32 x, u32 y) { return Framed(x, y, 64, 32, 4, colour); }));
    }
    buttons.push_back(PieceTiles(32, 32, [](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, 12); }));
    for (u32 right = 0; right < 2; right++) {
        buttons.push_back(PieceTiles(16, 16, [right](u32 x, u32 y) {
            // The formula draws an arrow pointing right; counting columns from the other side
            // mirrors it for the left one.
            const u32 column = right != 0 ? x : 15 - x;
            const u32 half = y < 8 ? y : 15 - y;
            return static_cast<u8>(column <= half * 2 ? 10 : 0);
        }));
    }
    buttons.push_back(PieceTiles(32, 32, [](u32 x, u32 y) { return Framed(x, y, 32, 32, 4, 7); }));
    m[125] = ObjTiles(buttons);
    // The pieces start at tiles 0, 32, 64, 96, 112, 116 and 120. Each button has four equal
    // frames, so a press runs through valid frames without a change in the picture.
    auto panel = CellsAndAnims({ { BagOam(-32, -16, 1, 3, 0) }, { BagOam(-32, -16, 1, 3, 32) },
                                   { BagOam(-32, -16, 1, 3, 64) }, { BagOam(-16, -16, 0, 2, 96) },
                                   { BagOam(-8, -8, 0, 1, 112) }, { BagOam(-8, -8, 0, 1, 116) },
                                   { BagOam(-16, -16, 0, 2, 120) } },
        { 4, 4, 4, 4, 2, 2, 4 }, 4);
    m[126] = panel[0];
    m[124] = panel[1];
    std::vector<std::vector<u8>> icons;
    std::vector<std::vector<std::array<u16, 3>>> iconCells;
    for (u32 i = 0; i < 14; i++) {
        icons.push_back(PieceTiles(16, 16, [i](u32 x, u32 y) {
            // The index starts at 0 here, so icon i has i + 1 red squares, the same count as the
            // main screen's icon for that shape. The other squares are transparent instead of
            // white.
            return static_cast<u8>(x / 4 + 4 * (y / 4) <= i ? 5 : 0);
        }));
        iconCells.push_back({ BagOam(-8, -8, 0, 1, static_cast<u16>(4 * i)) });
    }
    m[128] = ObjTiles(icons);
    auto iconBank = CellsAndAnims(iconCells, std::vector<u16>(14, 2), 4);
    m[129] = iconBank[0];
    m[127] = iconBank[1];
}

} // namespace

// Number 1 gives (1 + 385) % 493 + 1 = 387, 107 gives 493, and 108 wraps to species 1. Taking the
// remainder before adding 1 keeps the result off 0, which is left to mean that the number has no
// species.
u16 IndexRegionalSpecies(u32 n)
{
    if (n == 0 || n > REGIONAL_INDEX_COUNT) {
        return 0;
    }
    return static_cast<u16>((n + kFirstRegional - 2) % kSpecies + 1);
}

std::vector<std::vector<u8>> IndexDataMembers(const IndexDataOptions &options)
{
    // The layout: 0 to 10 size tables, 11 the national order, 12 the regional one, 13 to 17
    // further orders, 18 to 26 name groups, 27 to 43 types and 44 to 57 shapes.
    std::vector<std::vector<u8>> m(58);
    // The size tables as the index data tables' own builder writes them.
    m[0] = IndexSizeTable({}, 10);
    m[1] = IndexSizeTable(options.weights, 100);
    // Offsets (7-10) 0, scales (3-6) 256: figures at full size on the base line.
    for (u32 table = 2; table <= 10; table++) {
        std::vector<u16> values(496, table >= 7 ? 0 : 256);
        const auto it = options.sizeTables.find(table);
        if (it != options.sizeTables.end()) {
            for (const auto &[species, value] : it->second) {
                // Values for species 496 and above are dropped, as the table has no room for them.
                if (species < values.size()) {
                    values[species] = value;
                }
            }
        }
        m[table] = U16s(values);
    }
    m[11] = U16s(SpeciesWhere([](u32) { return true; }));
    std::vector<u16> regional;
    for (u32 n = 1; n <= kSpecies; n++) {
        const u16 s = IndexRegionalSpecies(n);
        // The first 0 marks the end of the regional numbering, so the list stops there and has no
        // gaps.
        if (s == 0) {
            break;
        }
        regional.push_back(s);
    }
    m[12] = U16s(regional);
    std::vector<u16> reverse = SpeciesWhere([](u32) { return true; });
    std::reverse(reverse.begin(), reverse.end());
    m[13] = U16s(reverse);
    for (u32 sort = 2; sort <= 5; sort++) {
        // Each order drops the species with remainder 1, so the lists differ in length: 246, 328,
        // 369 and 394 species for 2 to 5. Species 1 is in none of them, which makes the order in
        // use easy to recognise.
        m[12 + sort] = U16s(SpeciesWhere([sort](u32 s) { return s % sort != 1; }));
    }
    for (u32 g = 1; g <= 9; g++) {
        // Each species falls into exactly one name group by its remainder: 9 goes to group 1 and
        // 10 to group 2. Types and shapes are dealt out the same way by 17 and 14, so combined
        // results can be worked out by hand: group 1 with type 1 leaves the multiples of 153,
        // which are 153, 306 and 459.
        m[17 + g] = U16s(SpeciesWhere([g](u32 s) { return s % 9 == g - 1; }));
    }
    for (u32 t = 1; t <= 17; t++) {
        m[26 + t] = U16s(SpeciesWhere([t](u32 s) { return s % 17 == t - 1; }));
    }
    for (u32 shape = 1; shape <= 14; shape++) {
        m[43 + shape] = U16s(SpeciesWhere([shape](u32 s) { return s % 14 == shape - 1; }));
    }
    // Comes last so that a test's list replaces the default one. Numbers beyond the 58 members are
    // ignored.
    for (const auto &[member, list] : options.lists) {
        if (member < m.size()) {
            m[member] = U16s(list);
        }
    }
    return m;
}

void WriteIndexGraphicsArchives(const IndexDataOptions &options)
{
    // Each slot starts as four zero bytes and the helpers overwrite theirs by number. Slots that
    // no helper fills still hold a member, which keeps the numbering intact.
    std::vector<std::vector<u8>> graphics(130, std::vector<u8>(4));
    AddMainScreen(graphics);
    AddSprites(graphics);
    AddTouchScreen(graphics);
    AddEntryPages(graphics);
    AddSearchScreens(graphics);
    AddAreaGraphics(graphics);
    AddCryGraphics(graphics);
    AddSizeTab(graphics);
    AddFormsTab(graphics);
    // Has to follow the helpers, or they would fill the member again. The member shrinks to zero
    // bytes but keeps its slot, so later numbers do not move.
    for (u32 member : options.emptyGraphics) {
        if (member < graphics.size()) {
            graphics[member].clear();
        }
    }
    WriteDataFile(Archive_GetPath(69), BuildArchive(graphics));
    std::vector<std::vector<u8>> footprints = FootprintMembers();
    for (u32 member : options.emptyFootprints) {
        if (member < footprints.size()) {
            footprints[member].clear();
        }
    }
    WriteDataFile(Archive_GetPath(70), BuildArchive(footprints));
}

// Replaces whole archives, so a test that wants its own areas, cries or icons must write them
// after this call.
void WriteIndexArchives(const IndexDataOptions &options)
{
    WriteIndexGraphicsArchives(options);
    // The same members go to archives 75 and 194, so lists and sizes agree whichever of the two is
    // read.
    const std::vector<std::vector<u8>> data = IndexDataMembers(options);
    WriteDataFile(Archive_GetPath(75), BuildArchive(data));
    WriteDataFile(Archive_GetPath(194), BuildArchive(data));
    WriteTextSpriteCellArchive();
    // No areas for any species unless a test writes its own.
    WriteAreaArchive({});
    // With default options each species has a cry on the shared wave.
    WriteIndexSoundArchive();
    // The weight view's icons: every species a violet disc in palette 0.
    std::vector<std::vector<u8>> icons(560, std::vector<u8>(4));
    icons[0] = PaletteLinesFile(ObjColours(), 3);
    auto iconBanks = CellsAndAnims({ { BagOam(-16, -16, 0, 2, 0) } }, { 6 }, 1);
    icons[1] = iconBanks[1];
    icons[2] = iconBanks[0];
    icons[3] = iconBanks[1];
    icons[4] = iconBanks[0];
    const std::vector<u8> disc = ObjTiles({ PieceTiles(32, 32, [](u32 x, u32 y) {
        const int dx = 2 * static_cast<int>(x) - 31;
        const int dy = 2 * static_cast<int>(y) - 31;
        return static_cast<u8>(dx * dx + dy * dy <= 26 * 26 ? 10 : 0);
    }) });
    for (u32 member = 7; member < icons.size(); member++) {
        icons[member] = disc;
    }
    WriteDataFile(Archive_GetPath(19), BuildArchive(icons));
    // Uses the same function as member 12 of the index data, so the regional numbers and the
    // regional list cannot drift apart.
    std::vector<u16> regional;
    for (u32 n = 1; n <= REGIONAL_INDEX_COUNT; n++) {
        regional.push_back(IndexRegionalSpecies(n));
    }
    WriteGameArchive(145, { RegionalIndexMember(regional) });
}

// Returns the banks by number without writing them, so a caller can merge them with those of other
// screens before it writes the message archive.
std::map<u32, std::vector<u8>> IndexTextBanks()
{
    // Entries not named below stay empty texts. The tables index this vector directly, so an entry
    // number has to be below 128.
    std::vector<Codes> texts(128, GameText(""));
    const std::pair<u32, const char *> entries[] = { { 0, "SEEN" }, { 1, "CAUGHT" }, { 5, "NUMBERS" },
        { 7, "SEARCH" }, { 9, "HT" }, { 10, "WT" }, { 22, "OWN" }, { 23, "SECOND" }, { 24, "FOURTH" },
        { 25, "THIRD" }, { 26, "FIFTH" }, { 29, "OPEN" }, { 33, "NEXT" },
        { 35, "NOT FOUND THEN" }, { 36, "MORNING" }, { 37, "DAY" }, { 38, "NIGHT" }, { 41, "CHORUS" }, { 42, "PAN" }, { 34, "PREVIOUS" }, { 99, "-----" },
        { 100, "---" }, { 102, "TEXT" }, { 103, "AREA" }, { 104, "CRY" }, { 105, "SIZE" }, { 106, "FORMS" },
        { 107, "CLOSE" }, { 108, "BACK" }, { 109, "FOUND" }, { 110, "NEW ENTRY" }, { 125, "FIRST" } };
    for (const auto &[entry, text] : entries) {
        texts[entry] = GameText(text);
    }
    // The search's tabs, values, headers and messages.
    const std::pair<u32, const char *> search[] = { { 47, "NAME" }, { 48, "TYPE" }, { 49, "SHAPE" },
        { 50, "ORDER" }, { 51, "GO" }, { 53, "-" }, { 54, "ABC" }, { 55, "DEF" }, { 56, "GHI" }, { 57, "JKL" },
        { 58, "MNO" }, { 59, "PQR" }, { 60, "STU" }, { 61, "VWX" }, { 62, "YZ" }, { 64, "T1" }, { 65, "T10" },
        { 66, "T11" }, { 67, "T13" }, { 68, "T12" }, { 69, "T15" }, { 70, "T2" }, { 71, "T4" }, { 72, "T5" },
        { 73, "T3" }, { 74, "T14" }, { 75, "T7" }, { 76, "T6" }, { 77, "T8" }, { 78, "T16" }, { 79, "T17" },
        { 80, "T9" }, { 81, "NUMBER" }, { 82, "A TO Z" }, { 83, "HEAVY" }, { 84, "LIGHT" }, { 85, "TALL" },
        { 86, "SHORT" }, { 87, "PICK A NAME GROUP" }, { 88, "PICK ONE OR TWO TYPES" }, { 89, "PICK A SHAPE" },
        { 90, "PICK AN ORDER" }, { 93, "NOTHING FOUND" }, { 94, "SEARCHING" }, { 126, "ANY" }, { 127, "NONE" } };
    for (const auto &[entry, text] : search) {
        texts[entry] = GameText(text);
    }
    // The size tab's titles, buttons and the trainer's measures; the forms
    // tab's labels and its button.
    const std::pair<u32, const char *> tabs[] = { { 43, "HOW TALL" }, { 44, "HOW HEAVY" }, { 45, "HEIGHT" },
        { 46, "WEIGHT" }, { 95, "1.6 M" }, { 96, "1.5 M" }, { 97, "38.0 KG" }, { 98, "34.0 KG" }, { 13, "MALE" },
        { 14, "FEMALE" }, { 15, "PLAIN" }, { 16, "STRIPED" }, { 17, "FIRST CLOAK" }, { 18, "SECOND CLOAK" },
        { 19, "THIRD CLOAK" }, { 20, "ONE OF MANY" }, { 21, "NO GENDER" }, { 101, "NEXT FORM" }, { 111, "PLAIN" },
        { 112, "STRONG" }, { 113, "GUARD" }, { 114, "QUICK" }, { 115, "LAND" }, { 116, "SKY" }, { 117, "FIRST" },
        { 118, "OTHER" }, { 119, "A" }, { 120, "B" }, { 121, "C" }, { 122, "D" }, { 123, "E" }, { 124, "F" } };
    for (const auto &[entry, text] : tabs) {
        texts[entry] = GameText(text);
    }
    std::vector<Codes> names;
    // Goes one past the last species, which gives 495 names with entry 0 included.
    for (u32 s = 0; s <= kSpecies + 1; s++) {
        names.push_back(GameText("KIND " + std::to_string(s)));
    }
    std::map<u32, std::vector<u8>> banks = { { kIndexTextBank, BuildMessageBank(texts, 0x697) },
        { kIndexSpeciesNameBank, BuildMessageBank(names, 0x412) } };
    // Entry 0 of each bank stands for a creature only seen.
    auto bank = [](u32 id, const std::function<std::string(u32)> &text) {
        std::vector<Codes> list;
        for (u32 s = 0; s <= kSpecies; s++) {
            // The function is asked for species 1 and up; entry 0 never reaches it.
            list.push_back(GameText(s == 0 ? std::string("?????") : text(s)));
        }
        return BuildMessageBank(list, static_cast<u16>(id));
    };
    std::vector<Codes> descriptions;
    for (u32 s = 0; s <= kSpecies; s++) {
        // Built from bare characters because the text goes on after the line break; the end mark
        // 0xFFFF is added by hand after the second line.
        Codes codes = GameChars(s == 0 ? std::string("?????") : "WORDS ON KIND " + std::to_string(s));
        codes.push_back(0xE000); // a second line
        const Codes second = GameChars("ITS SECOND LINE");
        codes.insert(codes.end(), second.begin(), second.end());
        codes.push_back(0xFFFF);
        descriptions.push_back(codes);
    }
    banks[706] = BuildMessageBank(descriptions, 0x706);
    banks[711] = bank(711, [](u32 s) { return "SORT " + std::to_string(s); });
    for (u32 id : { 709u, 710u }) {
        // The digits after the point come from the bank number: species 25 reads 5.9 M in bank 709
        // and 5.10 M in 710, so a test sees which bank a height came from. The weights below do
        // the same, 25.7 KG against 25.8 KG.
        banks[id] = bank(id, [id](u32 s) { return std::to_string(s % 10) + "." + std::to_string(id - 700) + " M"; });
    }
    for (u32 id : { 707u, 708u }) {
        banks[id] = bank(id, [id](u32 s) { return std::to_string(s % 100) + "." + std::to_string(id - 700) + " KG"; });
    }
    // The other languages: names 713-717, categories 719-723, descriptions 701-705.
    for (u32 slot = 0; slot < 5; slot++) {
        // Appended, not "L" + string: the optimiser's overlap warning misfires on that form.
        std::string tag = "L";
        tag += std::to_string(slot + 1);
        // The tag names the language slot and the number the species: slot 2 fills bank 715, where
        // species 25 reads L3 NAME 25. A text from the wrong language or the wrong kind of bank is
        // thus visible at once.
        banks[713 + slot] = bank(713 + slot, [tag](u32 s) { return tag + " NAME " + std::to_string(s); });
        banks[719 + slot] = bank(719 + slot, [tag](u32 s) { return tag + " SORT " + std::to_string(s); });
        banks[701 + slot] = bank(701 + slot, [tag](u32 s) { return tag + " WORDS ON " + std::to_string(s) + "."; });
    }
    return banks;
}

} // namespace test
