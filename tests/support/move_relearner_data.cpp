#include "support/move_relearner_data.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/party_list_data.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

namespace test {
namespace {

// One tile of a 16 x 16 heart drawn across a quarter (qx, qy).
std::vector<u8> HeartQuarter(u32 qx, u32 qy, bool full)
{
    return CharTiles4(8, 8, [=](u32 x, u32 y) -> u8 {
        // Position in the whole 16 x 16 heart, signed because the edge test below looks at px - 1
        // and py - 1, which can be -1.
        const s32 px = static_cast<s32>(qx * 8 + x);
        const s32 py = static_cast<s32>(qy * 8 + y);
        // Two discs over a triangle.
        auto inside = [](s32 cx, s32 cy) {
            const bool lobes = (cx - 4) * (cx - 4) + (cy - 5) * (cy - 5) <= 13
                || (cx - 11) * (cx - 11) + (cy - 5) * (cy - 5) <= 13;
            // Narrows by one pixel a side per row: row 13 allows a distance of 2, which leaves
            // columns 7 and 8. Row 14 allows 0, which the odd 2 * cx - 15 never meets, so the tip
            // is on row 13.
            const bool point = cy >= 5 && cy <= 14 && std::abs(2 * cx - 15) <= 2 * (14 - cy);
            return lobes || point;
        };
        if (!inside(px, py)) {
            return 3;
        }
        // An inside pixel with an outside neighbour is outline. Neighbours may lie in another
        // quarter; whole-heart coordinates keep the outline unbroken across tiles.
        const bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
        if (edge) {
            return 5;
        }
        return full ? 4 : 2;
    });
}

// The sheet is 32 tiles wide, so a heart's lower half lies 32 tiles after its upper half: the full
// heart is tiles 14, 15, 46 and 47, the empty one 18, 19, 50 and 51.
std::vector<u8> PictureTiles()
{
    std::vector<u8> sheet;
    for (u32 t = 0; t < 64; ++t) {
        std::vector<u8> tile;
        const u32 column = t % 32;
        const u32 row = t / 32;
        if ((column == 14 || column == 15 || column == 18 || column == 19) && row < 2) {
            tile = HeartQuarter(column % 2, row, column < 16);
        } else {
            // Tiles 0, 1 and 2 are the plain fills the tilemap uses, in colours 1, 2 and 3.
            const u8 colour = t == 1 ? 2 : t == 2 ? 3 : 1;
            tile = CharTiles4(8, 8, [colour](u32, u32) { return colour; });
        }
        sheet.insert(sheet.end(), tile.begin(), tile.end());
    }
    return sheet;
}

// Two 32-column screens side by side, each with a panel at columns 20-31, rows 2-18. Column 52 is
// 20 in the right screen and gets tile 1; column 40 is 8 there and gets tile 2. No hearts are
// placed here.
std::vector<u8> PictureTilemap()
{
    std::vector<u16> entries(64 * 32, 0);
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 64; ++x) {
            const bool panel = x % 32 >= 20 && y >= 2 && y <= 18;
            const u16 tile = panel ? 1 : x >= 32 ? 2 : 0;
            // The game's own index function decides where an entry goes, as a 64 x 32 map is not
            // stored in plain row order.
            entries[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_64x32)] = tile;
        }
    }
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Line 0 the picture's; line 15 the windows' text: dark letters on grey
// shadows, white headings on navy shadows.
std::vector<u8> PicturePalette()
{
    std::vector<u16> colours(16 * 16, 0);
    // Colours 1-5 are the ones the tiles use: 1-3 the fills, 2 also the empty heart's inside, 4
    // the full heart's, 5 the outline.
    colours[1] = Rgb15(20, 26, 31);
    colours[2] = Rgb15(30, 30, 30);
    colours[3] = Rgb15(31, 24, 26);
    colours[4] = Rgb15(30, 4, 6);
    colours[5] = Rgb15(8, 4, 6);
    colours[15 * 16 + 1] = Rgb15(4, 4, 8);
    colours[15 * 16 + 2] = Rgb15(16, 16, 20);
    colours[15 * 16 + 14] = Rgb15(6, 10, 20);
    colours[15 * 16 + 15] = Rgb15(31, 31, 31);
    return PaletteLinesFile(colours, 16);
}

// Shape 0 square, 1 wide; size 0-3.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    // Negative positions wrap into 8 bits of y and 9 bits of x: Oam(-8, -8, 0, 1, 0) gives 0x00F8,
    // 0x41F8, 0.
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// A set's {characters, cells, animations}: one still cell a sequence.
struct SetFiles {
    ObjTileSheet sheet;
    CellBankDesc cells;
    AnimBankDesc anims;
    SetFiles() { cells.mapping = G2D_MAPPING_1D_32K; }
    // The pieces name tiles by number, so their tiles must be added to the sheet first.
    void Add(std::vector<std::array<u16, 3>> oams, u16 radius)
    {
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = std::move(oams);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        // Read before the cell is pushed, so the size is the new cell's own index: sequence n
        // shows cell n.
        frame.index = static_cast<u16>(cells.cells.size());
        sequence.frames.push_back(frame);
        cells.cells.push_back(cell);
        anims.sequences.push_back(sequence);
    }
    // Overwrites existing elements, so `members` must already be long enough for all three
    // indices.
    void Place(std::vector<std::vector<u8>> &members, u32 chars, u32 cellMember, u32 animMember) const
    {
        members[chars] = sheet.File();
        members[cellMember] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
        members[animMember] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    }
};

// A 16 x 16 triangle pointing 0 left, 1 right, 2 up, 3 down.
std::vector<u8> Triangle(u32 direction)
{
    return CharTiles4(16, 16, [direction](u32 x, u32 y) -> u8 {
        s32 along = 0;
        s32 across = 0;
        switch (direction) {
        case 0: along = static_cast<s32>(x); across = static_cast<s32>(y); break;
        case 1: along = 15 - static_cast<s32>(x); across = static_cast<s32>(y); break;
        case 2: along = static_cast<s32>(y); across = static_cast<s32>(x); break;
        default: along = 15 - static_cast<s32>(y); across = static_cast<s32>(x); break;
        }
        // `along` counts from the side the triangle points to and `across` runs over its width. At
        // 4 only pixels 7 and 8 are set, at 10 pixels 1-14; at 3 the odd left side can't be 0, so
        // nothing is.
        return along >= 3 && along <= 12 && std::abs(2 * across - 15) <= 2 * (along - 3) ? 2 : 0;
    });
}

// Two opposite arrows from direction `first`: 0 gives left and right, 2 gives up and down, as
// sequences 0 and 1. The -8 offsets centre them on the sprite's position.
SetFiles ArrowSet(u32 first)
{
    SetFiles set;
    for (u32 d = first; d < first + 2; ++d) {
        const u16 name = set.sheet.Add(Triangle(d));
        set.Add({ Oam(-8, -8, 0, 1, name) }, 8);
    }
    return set;
}

// The cursor: a 2-pixel frame of 120 x 16 from x -60, in four 32 x 16 pieces.
SetFiles CursorSet()
{
    SetFiles set;
    std::vector<std::array<u16, 3>> oams;
    for (u32 piece = 0; piece < 4; ++piece) {
        const u16 name = set.sheet.Add(CharTiles4(32, 16, [piece](u32 x, u32 y) -> u8 {
            const u32 px = piece * 32 + x;
            // The four pieces span 128 pixels; the last 8 stay transparent to end the frame at
            // 120.
            if (px >= 120) {
                return 0;
            }
            return y < 2 || y >= 14 || px < 2 || px >= 118 ? 1 : 0;
        }));
        // The sum is unsigned and wraps for the first two pieces; the cast to s16 brings back -60
        // and -28.
        oams.push_back(Oam(static_cast<s16>(-60 + 32 * piece), -8, 1, 2, name));
    }
    set.Add(oams, 16);
    return set;
}

// Adds one 0xFFFF after the last part, so parts must come without an end mark of their own.
Codes Join(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

// Goes between the two lines of a message.
const Codes kLine { 0xE000 };

// Eleven messages whose order is their place in the bank; the empty one at 9 keeps the last at 10.
// The prefix goes only on messages that open with fixed words, so those opening with a placeholder
// read the same for every prefix.
std::vector<Codes> Dialogue(const std::string &prefix)
{
    auto t = [&](const std::string &s) { return GameChars(prefix + s); };
    auto c = [](const std::string &s) { return GameChars(s); };
    return {
        Join({ t("TEACH "), Placeholder(0), c(" WHICH"), kLine, c("MOVE?") }),
        Join({ t("TEACH "), Placeholder(1), c("?") }),
        Join({ t("GIVE UP ON "), Placeholder(0), c("?") }),
        Join({ Placeholder(0), c(" LEARNED"), kLine, Placeholder(1), c("!") }),
        Join({ t("FORGET A MOVE OF "), Placeholder(0), kLine, c("FOR "), Placeholder(1), c("?") }),
        Join({ Placeholder(0), c(" FORGOT "), Placeholder(1) }),
        Join({ Placeholder(0), c(" LEARNED "), Placeholder(1), c("!") }),
        Join({ t("STOP LEARNING "), Placeholder(1), c("?") }),
        Join({ Placeholder(0), c(" DID NOT LEARN"), kLine, Placeholder(1) }),
        GameText(""),
        Join({ t("FORGET "), Placeholder(0), c("?") }),
    };
}

} // namespace

std::vector<std::vector<u8>> RelearnerGraphicsMembers()
{
    // Thirteen members, each replaced below. A sprite set's come in the order animations, cells,
    // characters, the reverse of Place's arguments.
    std::vector<std::vector<u8>> members(13, std::vector<u8>(4));
    CursorSet().Place(members, 2, 1, 0);
    ArrowSet(0).Place(members, 5, 4, 3);
    ArrowSet(2).Place(members, 8, 7, 6);
    std::vector<u16> lines(32, 0);
    // Two lines for the sprites: the cursor's colour 1 is orange in the first and grey in the
    // second, while the arrows' colour 2 is the same in both.
    lines[1] = Rgb15(31, 16, 2);
    lines[2] = Rgb15(4, 6, 16);
    lines[16 + 1] = Rgb15(18, 18, 20);
    lines[16 + 2] = Rgb15(4, 6, 16);
    members[9] = PaletteLinesFile(lines, 2);
    const std::vector<u8> tiles = PictureTiles();
    // A 4-bit tile takes 32 bytes, so this passes 64 tiles.
    members[10] = CharacterFile(static_cast<u16>(tiles.size() / 32), 1, tiles);
    members[11] = PictureTilemap();
    members[12] = PicturePalette();
    return members;
}

void WriteRelearnerGraphics()
{
    WriteGameArchive(kRelearnerArchive, RelearnerGraphicsMembers());
}

void WriteRelearnerIcons()
{
    // Member 0 is a filler of 32 bytes, in the list before the type icons are added.
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    AddTypeIconMembers(objects);
    WriteGameArchive(27, objects);
}

// Bank 645 holds the plain dialogue at 0-10, the "R " one at 11-21, labels at 22-28, three
// messages of just a placeholder at 29-31, then QUIT and NO at 32 and 33. An insertion shifts
// everything after it.
std::map<u32, std::vector<u8>> RelearnerMessageBanks(u32 moveCount)
{
    std::vector<Codes> texts = Dialogue("");
    const std::vector<Codes> relearn = Dialogue("R ");
    texts.insert(texts.end(), relearn.begin(), relearn.end());
    for (const char *label : { "KIND", "POWER", "ACCURACY", "PP", "BATTLE MOVES", "APPEAL", "CONTEST MOVES" }) {
        texts.push_back(GameText(label));
    }
    for (int i = 0; i < 3; ++i) {
        texts.push_back(Join({ Placeholder(0) }));
    }
    texts.push_back(GameText("QUIT"));
    texts.push_back(GameText("NO"));
    std::vector<Codes> names;
    std::vector<Codes> moveTexts;
    // Entry m of both banks belongs to move m, and a count of 0 leaves both empty.
    for (u32 m = 0; m < moveCount; ++m) {
        names.push_back(GameText("MOVE " + std::to_string(m)));
        moveTexts.push_back(Join({ GameChars("WHAT MOVE " + std::to_string(m)), kLine, GameChars("DOES") }));
    }
    std::vector<Codes> contest;
    for (u32 e = 0; e < 80; ++e) {
        contest.push_back(GameText("APPEAL TEXT " + std::to_string(e)));
    }
    return { { 645, BuildMessageBank(texts, 0x6451) }, { 646, BuildMessageBank(moveTexts, 0x6462) },
        { 647, BuildMessageBank(names, 0x6473) }, { 210, BuildMessageBank(contest, 0x2104) } };
}

} // namespace test
