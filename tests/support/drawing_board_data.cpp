/*
 * Generates the drawing board's test graphics and messages in code: palettes, two backgrounds, a
 * sprite sheet with its cells and animations, and a message bank. Shapes are functions from a
 * texel position to a colour index, which Sprites turns into tiles. Positions carry meaning
 * throughout: sequence, archive member and message entry numbers all come from the order in which
 * things are appended, so an insertion shifts everything after it.
 */
#include "support/drawing_board_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <array>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>

namespace test {
namespace {

using Pixel = std::function<u8(u32 x, u32 y)>;

// Indices into the palette line set up in DrawingBoardGraphicsMembers; the pens use 1-8 of the
// same line, so reordering its colours changes the sprites too.
constexpr u8 kBlack = 1;
constexpr u8 kLight = 9;
constexpr u8 kDark = 10;
constexpr u8 kSlate = 11;
constexpr u8 kGlow = 12;

// Shape 0 square, 1 wide; size 0-3.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    // The masks wrap negative positions into their fields and keep sign bits out of shape and
    // size: -8 becomes 0xF8 for y and 0x1F8 for x.
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// A 16 x 16 button: a dark rim round a face; glowing ones have a frame of
// the glow's colour outside the rim.
Pixel Button(const Pixel &face, bool glowing)
{
    // The face is captured by value because the returned function outlives the argument, often a
    // temporary.
    return [face, glowing](u32 x, u32 y) -> u8 {
        // Distance to the nearest side: 0-1 is the outer frame, 2 the rim, and 3 or more the face,
        // which leaves 10 x 10 texels for it. Coordinates above 15 would wrap the unsigned
        // subtraction.
        const u32 edge = std::min(std::min(x, y), std::min(15 - x, 15 - y));
        if (edge < 2) {
            return glowing ? kGlow : 0;
        }
        return edge < 3 ? kDark : face(x, y);
    };
}

// A dot of the given width at the middle of a pale face.
Pixel Dot(u32 width)
{
    return [width](u32 x, u32 y) -> u8 {
        // Even widths centre exactly: 4 covers texels 6-9 of 16.
        const u32 from = 8 - width / 2;
        return x >= from && x < from + width && y >= from && y < from + width ? kBlack : kLight;
    };
}

std::vector<std::vector<u8>> Sprites()
{
    ObjTileSheet sheet;
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    auto add = [&](const std::vector<std::array<u16, 3>> &oams, u16 radius) {
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = oams;
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        // Read before the cell is pushed, so it is the new cell's own number; sequence n thus
        // always shows cell n.
        frame.index = static_cast<u16>(cells.cells.size());
        sequence.frames.push_back(frame);
        cells.cells.push_back(cell);
        anims.sequences.push_back(sequence);
    };
    auto square = [&](const Pixel &pixel) {
        add({ Oam(-8, -8, 0, 1, sheet.Add(CharTiles4(16, 16, pixel))) }, 8);
    };
    // 0-4: an arrow pointing down, its tip at the centre's foot.
    for (u8 n = 0; n < 5; ++n) {
        const u8 colour = static_cast<u8>(3 + n);
        square([colour](u32 x, u32 y) -> u8 {
            // The shaft is 2 texels either side of the middle; from row 6 the head starts at 4 and
            // narrows to 1 by row 13. The outline lies one texel further out, and row 14 is all
            // outline.
            const s32 half = y < 6 ? 2 : static_cast<s32>(15 - y) / 2;
            const s32 dx = std::abs(static_cast<s32>(x) - 8);
            if (y > 14 || dx > half + 1) {
                return 0;
            }
            return dx > half || y == 14 ? kBlack : colour;
        });
    }
    // Sequences 5-20, two for each pen: pen n is 5 + 2 * (n - 1), and its glowing form is the next
    // number.
    for (u8 n = 0; n < 8; ++n) {
        const u8 pen = static_cast<u8>(n + 1);
        for (bool glowing : { false, true }) {
            square(Button([pen](u32, u32) { return pen; }, glowing));
        }
    }
    // 21, 22: the quit bar, 56 x 24 inside a 64 x 32 object.
    for (u8 face : { kSlate, kLight }) {
        const u16 name = sheet.Add(CharTiles4(64, 32, [face](u32 x, u32 y) -> u8 {
            if (x < 4 || x >= 60 || y < 4 || y >= 28) {
                return 0;
            }
            return x < 5 || x >= 59 || y < 5 || y >= 27 ? kBlack : face;
        }));
        add({ Oam(-32, -16, 1, 3, name) }, 32);
    }
    // 23-28 are not shown.
    while (anims.sequences.size() < 29) {
        // Cells without objects take up these numbers so that the dot buttons land on 29-34, plain
        // before glowing for each width.
        add({}, 0);
    }
    for (u32 width : { 2u, 4u, 6u }) {
        for (bool glowing : { false, true }) {
            square(Button(Dot(width), glowing));
        }
    }
    return { sheet.File(), G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

} // namespace

std::vector<std::vector<u8>> DrawingBoardGraphicsMembers()
{
    const std::vector<u16> line = { 0, Rgb15(2, 2, 3), Rgb15(31, 31, 30), Rgb15(29, 4, 4), Rgb15(31, 17, 3),
        Rgb15(30, 27, 4), Rgb15(5, 22, 7), Rgb15(5, 10, 29), Rgb15(20, 7, 24), Rgb15(24, 25, 26), Rgb15(9, 10, 12),
        Rgb15(12, 16, 21), Rgb15(31, 31, 0) };
    std::vector<u16> seven;
    for (u32 n = 0; n < 7; ++n) {
        std::vector<u16> one = line;
        // The 13 colours are padded to a full line of 16; without this the second copy would start
        // at index 13 and every later line would be shifted.
        one.resize(16, 0);
        seven.insert(seven.end(), one.begin(), one.end());
    }
    const std::vector<u16> members = { Rgb15(28, 29, 31), Rgb15(28, 29, 31), Rgb15(18, 24, 31) };
    // The drawing screen: a band at the top (brush buttons), the slate
    // round the canvas, a dark tray from row 20 (colour and quit buttons).
    const std::vector<std::vector<u8>> lower = PlainGround({ 0, kSlate, kDark, kLight }, [](u32, u32 y) -> u16 {
        return y < 2 ? 3 : y >= 20 ? 2 : 1;
    });
    // The members screen: a strip behind each name row (rows 3 + 4n, two
    // tall, from column 2).
    const std::vector<std::vector<u8>> upper = PlainGround({ 0, 1, 2 }, [](u32 x, u32 y) -> u16 {
        // Testing y >= 3 first keeps the unsigned y - 3 from wrapping. The strips fall on rows
        // 3-4, 7-8, 11-12, 15-16 and 19-20.
        const bool strip = y >= 3 && y < 23 && (y - 3) % 4 < 2 && x >= 1 && x < 17;
        return strip ? 2 : 1;
    });
    const std::vector<std::vector<u8>> sprites = Sprites();
    // The order sets the member numbers: 0 and 1 are the palettes, 2 and 4 belong to the drawing
    // screen, 3 and 5 to the members screen, and 6-8 are the sprite sheet, cell bank and animation
    // bank.
    return { PaletteLinesFile(seven, 7), PaletteLinesFile(members, 2), lower[0], upper[0], lower[1], upper[1],
        sprites[0], sprites[1], sprites[2] };
}

void WriteDrawingBoardGraphics()
{
    WriteDataFile(Archive_GetPath(kDrawingBoardArchive), BuildArchive(DrawingBoardGraphicsMembers()));
    // An animation file already in the tree is left as it is.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

std::map<u32, std::vector<u8>> DrawingBoardMessageBanks()
{
    auto named = [](const std::string &rest) {
        Codes codes = Placeholder(0);
        const Codes tail = GameText(rest);
        codes.insert(codes.end(), tail.begin(), tail.end());
        return codes;
    };
    std::vector<Codes> entries = { named(" joined."), GameText("Stop drawing?"), named(" left."),
        named(" ended the board."), GameText("End it for all?"), GameText("Everyone left."),
        GameText("Leaving the board."), GameText("QUIT") };
    // Entries 8-12 are blank fillers that put the last message at number 13.
    while (entries.size() < 13) {
        entries.push_back(GameText(""));
    }
    entries.push_back(GameText("You joined. The picture comes."));
    return { { kDrawingBoardBank, BuildMessageBank(entries, 0x3131) } };
}

} // namespace test
