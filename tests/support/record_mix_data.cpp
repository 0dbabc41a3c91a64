/*
 * Draws small test pictures in code, packs them into the two archives the corner's screens load,
 * and builds the message bank. WriteRecordMixGraphics() makes the palettes, grounds and figures
 * itself and takes the sprite sheet, cells and animations from Sprites(). The drawings use colour
 * indexes 0 to 3, and Palettes() sets those same few colours in each line, so the two must change
 * together. The files are written to the data paths, while the bank is only returned, for the
 * caller to install.
 */
#include "support/record_mix_data.h"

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
#include <functional>
#include <string>

namespace test {
namespace {

std::vector<u8> ObjSheet(const std::vector<u8> &bytes)
{
    // A 16-colour tile is 64 pixels of 4 bits, or 32 bytes, which makes the tile count the length
    // over 32.
    return ObjCharacterFile(static_cast<u16>(bytes.size() / 32), 1, bytes);
}

// A square of size code 1 (16 x 16) or 2 (32 x 32) centred on the sprite.
std::array<u16, 3> Square(u16 size, u16 name, u16 palette)
{
    const s16 half = size == 1 ? 8 : 16;
    // The offsets are negative and must be cut to their fields, 8 bits for y and 9 for x, or the
    // sign bits would spill into the shape and size bits. Size 1 has half 8: y becomes 0xF8, and x
    // becomes 0x1F8, or 0x41F8 with the size in bits 14-15.
    return { static_cast<u16>((-half) & 0xFF), static_cast<u16>(((-half) & 0x1FF) | size << 14),
        static_cast<u16>(name | palette << 12) };
}

// The distance stays squared, so shapes compare it with squared radii: 25 stands for a radius of
// 5.
s32 Distance2(u32 x, u32 y, s32 cx, s32 cy)
{
    const s32 dx = static_cast<s32>(x) - cx;
    const s32 dy = static_cast<s32>(y) - cy;
    return dx * dx + dy * dy;
}

// A person: a head and a body, a band at the feet of the figure's width.
u8 Person(u32 x, u32 y, u32 band)
{
    // The head is a disc of radius 5 around (16, 8); from radius 4 outwards it takes the dark
    // outline colour.
    if (Distance2(x, y, 16, 8) <= 25) {
        return Distance2(x, y, 16, 8) >= 16 ? 3 : 1;
    }
    if (y >= 14 && y < 28 && x >= 9 && x < 23) {
        return x == 9 || x == 22 || y == 27 ? 3 : 1;
    }
    // The band reaches this far to each side of x = 16: with 3 it covers x 13 to 18, on rows 28
    // and 29.
    if (y >= 28 && y < 30 && x >= 16 - band && x < 16 + band) {
        return 2;
    }
    return 0;
}

std::vector<std::vector<u8>> Sprites()
{
    // Tiles 0-3 the disc, 4-7 the star, 8-11 the own ring, then the
    // figures' room up to tile 13 + 48 * 5.
    std::vector<u8> sheet = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        const s32 d = Distance2(x, y, 8, 8);
        return d <= 36 ? (d >= 25 ? 3 : 1) : 0;
    });
    const std::vector<u8> star = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        const s32 dx = std::abs(static_cast<s32>(x) - 8);
        const s32 dy = std::abs(static_cast<s32>(y) - 8);
        return dx + dy <= 7 || (dx <= 1 && dy <= 8) || (dy <= 1 && dx <= 8) ? (dx + dy <= 3 ? 2 : 1) : 0;
    });
    const std::vector<u8> ring = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        const s32 d = Distance2(x, y, 8, 8);
        return d <= 49 && d >= 20 ? 2 : 0;
    });
    sheet.insert(sheet.end(), star.begin(), star.end());
    sheet.insert(sheet.end(), ring.begin(), ring.end());
    // This gives 253 tiles. The added zeros are transparent, so the figure sprites are blank until
    // characters are written to their tiles.
    sheet.resize((13 + 48 * 5) * 32, 0);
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
        // Read before the push below, the size is the index the new cell is about to get.
        frame.index = static_cast<u16>(cells.cells.size());
        sequence.frames.push_back(frame);
        cells.cells.push_back(cell);
        anims.sequences.push_back(sequence);
    };
    // Each pass adds exactly one cell and one sequence, so a is also the animation number. Numbers
    // without a picture get an empty cell to hold their place.
    for (u32 a = 0; a < 42; ++a) {
        if (a == 0) {
            add({ Square(1, 0, 0) }, 8);
        } else if (a == 37) {
            add({ Square(1, 4, 0) }, 8);
        } else if (a == 38 || a == 40) {
            add({ Square(1, 8, 1) }, 8);
        } else if (a >= 27 && a <= 35 && (a - 27) % 2 == 0) {
            // Only odd numbers from 27 to 35 get here: 31 gives n = 2, so tile 109 and palette 9.
            const u16 n = static_cast<u16>((a - 27) / 2);
            add({ Square(2, static_cast<u16>(13 + 48 * n), static_cast<u16>(n + 7)) }, 16);
        } else {
            add({}, 0);
        }
    }
    return { ObjSheet(sheet), G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

std::vector<u16> Palettes(u32 count, const std::function<u16(u32)> &hue)
{
    std::vector<u16> colours;
    for (u32 k = 0; k < count; ++k) {
        // Sixteen entries make one palette line; colour 0 is the transparent one, and only colour
        // 1 differs from line to line.
        std::vector<u16> line(16, 0);
        line[1] = hue(k);
        line[2] = Rgb15(31, 31, 31);
        line[3] = Rgb15(3, 3, 6);
        colours.insert(colours.end(), line.begin(), line.end());
    }
    return colours;
}

} // namespace

void WriteRecordMixGraphics()
{
    WriteRecordMixGraphics({});
}

void WriteRecordMixGraphics(const std::map<u32, std::vector<u8>> &replaced)
{
    static const u16 kHues[16] = { Rgb15(31, 28, 4), Rgb15(8, 28, 31), Rgb15(31, 16, 2), Rgb15(31, 4, 4),
        Rgb15(26, 6, 28), Rgb15(6, 26, 8), Rgb15(10, 12, 31), Rgb15(31, 20, 24), Rgb15(20, 31, 10),
        Rgb15(31, 31, 12), Rgb15(12, 24, 24), Rgb15(24, 12, 8), Rgb15(16, 16, 16), Rgb15(28, 20, 8),
        Rgb15(8, 20, 28), Rgb15(20, 8, 28) };
    std::vector<std::vector<u8>> members(15);
    std::vector<u16> bg(16, 0);
    bg[1] = Rgb15(4, 6, 14);
    bg[2] = Rgb15(9, 13, 24);
    bg[3] = Rgb15(14, 19, 28);
    members[0] = PaletteLinesFile(bg, 1);
    members[1] = PaletteLinesFile(Palettes(15, [](u32 k) { return kHues[k]; }), 15);
    // The main ground: a band behind the title, the plate of the figures.
    const std::vector<std::vector<u8>> ground = PlainGround({ 0, 1, 2, 3 }, [](u32 x, u32 y) -> u16 {
        if (y < 4) {
            return 2;
        }
        // The callback gets tile positions, so the tile's centre in pixels is measured: tile (25,
        // 9) is (204, 76), distance squared 16, well inside the plate. Tiles from radius 44 to 48
        // form its lighter rim.
        const s32 d = Distance2(x * 8 + 4, y * 8 + 4, 204, 80);
        return d <= 48 * 48 ? (d >= 44 * 44 ? 3 : 2) : 1;
    });
    members[2] = ground[0];
    members[3] = ground[1];
    // The hues run backwards here: figure 0 takes the last one, figure 15 the first.
    members[7] = PaletteLinesFile(Palettes(16, [](u32 k) { return kHues[15 - k]; }), 16);
    std::vector<u8> figures;
    for (u32 k = 0; k < 16; ++k) {
        // Band widths repeat after eight figures, so figures 0 and 8 have the same shape and
        // differ by palette alone.
        std::vector<u8> one = CharTiles4(32, 32, [k](u32 x, u32 y) { return Person(x, y, 1 + k % 8); });
        // The drawing fills 16 tiles (512 bytes). Padding to 1,536 bytes gives each figure 48
        // tiles, the same spacing the sprite cells use, so figure k starts at tile 48 * k.
        one.resize(1'536, 0);
        figures.insert(figures.end(), one.begin(), one.end());
    }
    members[9] = CharacterFile(static_cast<u16>(figures.size() / 32), 1, figures);
    const std::vector<std::vector<u8>> sprites = Sprites();
    members[12] = sprites[0];
    members[13] = sprites[1];
    members[14] = sprites[2];
    for (u32 m : { 4u, 5u, 6u, 8u, 10u, 11u }) {
        members[m] = std::vector<u8>(8, 0);
    }
    // Replacements come last so that they win over any member made above, an empty one included;
    // numbers past 14 are ignored.
    for (const auto &[member, bytes] : replaced) {
        if (member < members.size()) {
            members[member] = bytes;
        }
    }
    WriteDataFile(Archive_GetPath(kRecordMixArchive), BuildArchive(members));
    // The sub screen: a plain ground with a lighter frame.
    std::vector<std::vector<u8>> sub(13);
    for (u32 m = 0; m < 10; ++m) {
        sub[m] = std::vector<u8>(8, 0);
    }
    const std::vector<std::vector<u8>> lower = PlainGround({ 0, 1, 2 }, [](u32 x, u32 y) -> u16 {
        // The screen is 32 by 24 tiles, and its outermost tiles make the frame.
        return x == 0 || x == 31 || y == 0 || y == 23 ? 2 : 1;
    });
    sub[10] = lower[0];
    sub[11] = lower[1];
    std::vector<u16> subColours(16, 0);
    subColours[1] = Rgb15(6, 10, 16);
    subColours[2] = Rgb15(14, 19, 28);
    sub[12] = PaletteLinesFile(subColours, 1);
    WriteDataFile(Archive_GetPath(kRecordMixSubArchive), BuildArchive(sub));
    // A default animation file that is already there is kept as it is.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

std::map<u32, std::vector<u8>> RecordMixMessageBanks()
{
    auto named = [](const std::string &rest) {
        Codes codes = Placeholder(0);
        const Codes tail = GameText(rest);
        codes.insert(codes.end(), tail.begin(), tail.end());
        return codes;
    };
    Codes row = GameText("ID ");
    const Codes number = Placeholder(0);
    row.insert(row.end(), number.begin(), number.end());
    // An entry's position is its message number, so adding or dropping one shifts those after it:
    // "Saved." has to stay at 13.
    const std::vector<Codes> entries = { GameText(""), row, GameText("Mix records when all are here."),
        GameText("Mix now?"), GameText("Leave?"), GameText("Leaving."), GameText(""), GameText(""),
        GameText("Waiting for the leader."), GameText("Everyone left."), GameText(""), GameText(""),
        GameText("Mixing records..."), GameText("Saved."), GameText("End for all?"), named(" left."),
        named(" ended it."), GameText("RECORD CORNER"), GameText("MIXING RECORDS") };
    return { { kRecordMixBank, BuildMessageBank(entries, 0x2121) } };
}

} // namespace test
