#include "support/scratch_board_data.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace test {

namespace {

std::vector<u8> Solid(std::vector<u8> colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

std::vector<u8> Map64(const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 256;
    for (u32 block = 0; block < 2; ++block) {
        for (u32 y = 0; y < 32; ++y) {
            for (u32 x = 0; x < 32; ++x) {
                screen.entries.push_back(entry(block * 32 + x, y));
            }
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u8> Map32(const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u8> Palette(std::vector<u16> colours, bool shortened)
{
    PaletteDesc palette;
    palette.colors = colours;
    if (shortened) {
        palette.colors.resize(2, 0);
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Lines of 16 colours: line n takes a shade that tells it apart.
std::vector<u16> Lines(u32 lines)
{
    std::vector<u16> colours;
    for (u32 line = 0; line < lines; ++line) {
        for (u32 i = 0; i < 16; ++i) {
            colours.push_back(i == 0 ? 0 : Rgb15((line * 5 + i) % 32, (line * 3 + 8) % 32, (31 - line * 2) % 32));
        }
    }
    return colours;
}

bool OverPanel(u32 x, u32 y)
{
    const bool column = (x >= 4 && x < 12) || (x >= 13 && x < 20) || (x >= 21 && x < 29);
    const bool row = (y >= 2 && y < 7) || (y >= 8 && y < 13) || (y >= 14 && y < 19);
    return column && row;
}

// Entries from first on carry slot 0 after their name.
std::vector<u8> Entries(const std::string &prefix, u32 count, u16 key, u32 firstWithSlot = 0xFFFF)
{
    std::vector<Codes> entries;
    for (u32 n = 0; n < count; ++n) {
        Codes codes = GameChars(prefix + std::to_string(n) + (n >= firstWithSlot ? " " : ""));
        if (n >= firstWithSlot) {
            const Codes p = Placeholder(0);
            codes.insert(codes.end(), p.begin(), p.end());
        }
        codes.push_back(0xFFFF);
        entries.push_back(codes);
    }
    return BuildMessageBank(entries, key);
}

// How a set of square sprites is drawn: 16-pixel squares repeated across
// and down (one image each, to stay inside a small character budget),
// where the top-left corner lies from the sprite's point, and how the
// sequences play (a one-shot of duration frames, or an endless loop).
struct SquareShape {
    u32 across = 1;
    u32 down = 1;
    s32 left = -8;
    s32 top = 12;
    u32 playMode = ANIM_PLAY_FORWARD_LOOP;
    u16 duration = 1;
    u32 paletteLines = 1;
};

// 16-pixel squares in 4 bits, each of character block n of 128 bytes, as
// 1D 128 KiB mapping counts them.
CellDesc SquareCell(u16 n, const SquareShape &shape)
{
    CellDesc cell;
    for (u32 row = 0; row < shape.down; ++row) {
        for (u32 column = 0; column < shape.across; ++column) {
            const s32 x = shape.left + static_cast<s32>(column * 16);
            const s32 y = shape.top + static_cast<s32>(row * 16);
            cell.oams.push_back({ static_cast<u16>(y & 0xFF), static_cast<u16>(0x4000 | (x & 0x1FF)), n });
        }
    }
    cell.minX = static_cast<s16>(shape.left);
    cell.minY = static_cast<s16>(shape.top);
    cell.maxX = static_cast<s16>(shape.left + static_cast<s32>(16 * shape.across));
    cell.maxY = static_cast<s16>(shape.top + static_cast<s32>(16 * shape.down));
    return cell;
}

// Cells 0 .. count - 1 of squares of colours 1 .. count (a column of
// n + 1 light pixels at the left tells them apart), sequence n showing
// cell n.
void PutSquareSprites(std::vector<std::vector<u8>> &m, u32 chars, u32 palette, u32 cells, u32 anims, u16 count,
    u16 paletteColour, const SquareShape &shape = {})
{
    const u32 tiles = 4;
    std::vector<u8> pixels;
    for (u16 n = 0; n < count; ++n) {
        std::vector<u8> square(tiles * 32, static_cast<u8>((n + 1) | (n + 1) << 4));
        for (u32 dot = 0; dot <= n; ++dot) {
            square[dot * 4] = 0xFF;
        }
        pixels.insert(pixels.end(), square.begin(), square.end());
    }
    CharacterDesc desc;
    desc.width = static_cast<u16>(tiles * count);
    desc.height = 1;
    desc.mapping = G2D_MAPPING_1D_128K;
    desc.pixels = pixels;
    m[chars] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_128K;
    AnimBankDesc animBank;
    for (u16 n = 0; n < count; ++n) {
        bank.cells.push_back(SquareCell(n, shape));
        AnimSequenceDesc sequence;
        sequence.playMode = shape.playMode;
        AnimFrameDesc frame;
        frame.duration = shape.duration;
        frame.index = n;
        sequence.frames.push_back(frame);
        animBank.sequences.push_back(sequence);
    }
    m[cells] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
    m[anims] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(animBank));
    std::vector<u16> colours(16, 0);
    const u16 shades[] = { Rgb15(31, 8, 8), Rgb15(8, 28, 8), Rgb15(8, 8, 31), Rgb15(31, 28, 4), Rgb15(28, 8, 28) };
    for (u32 i = 0; i < 5; ++i) {
        colours[1 + i] = paletteColour != 0 ? paletteColour : shades[i];
    }
    colours[15] = Rgb15(31, 31, 31);
    // As many lines as the resource loads, all alike.
    std::vector<u16> lines;
    for (u32 line = 0; line < shape.paletteLines; ++line) {
        lines.insert(lines.end(), colours.begin(), colours.end());
    }
    m[palette] = Palette(lines, false);
}

} // namespace

std::vector<u8> ScratchSurfaceCharacters()
{
    // Tile 0 blank, then one tile of its own for every cell of the screen,
    // so that scratching one panel leaves the others covered.
    std::vector<u8> pixels(32 * (1 + 32 * 24), 0x11);
    std::fill_n(pixels.begin(), 32, u8 { 0 });
    return pixels;
}

void WriteScratchCardData(const ScratchCardDataOptions &options)
{
    std::vector<std::vector<u8>> m(41, std::vector<u8>(4));
    m[0] = Palette(Lines(10), options.shortPalettes);
    m[34] = Palette(Lines(5), options.shortPalettes);
    m[4] = CharacterFile(3, 1, Solid({ 0, 2, 3 }));
    m[6] = Map64([](u32 x, u32 y) { return static_cast<u16>(y < 24 && x % 32 < 32 ? ((x + y) % 2 + 1) : 0); });
    std::vector<u8> surface = ScratchSurfaceCharacters();
    if (options.surfaceBytes > surface.size()) {
        surface.resize(options.surfaceBytes, 0);
    }
    m[7] = CharacterFile(static_cast<u16>(surface.size() / 32), 1, surface);
    const bool past = options.mapPastTiles;
    m[9] = Map64([past](u32 x, u32 y) {
        if (past) {
            return static_cast<u16>(1000);
        }
        return static_cast<u16>(x < 32 && y < 24 && OverPanel(x, y) ? 1 + y * 32 + x : 0);
    });
    m[35] = CharacterFile(2, 1, Solid({ 0, 4 }));
    m[37] = Map32([](u32, u32 y) { return static_cast<u16>(y % 3 == 0 ? 1 : 0); });
    m[38] = CharacterFile(2, 1, Solid({ 0, 5 }));
    m[40] = Map64([](u32 x, u32 y) { return static_cast<u16>(x % 32 == 1 || x % 32 == 30 || y == 1 || y == 22); });
    PutSquareSprites(m, 32, 33, 31, 30, 5, 0, { .paletteLines = 5 });
    // The four cards, 32 x 64 pixels below and right of their points.
    PutSquareSprites(m, 12, 13, 11, 10, 4, 0, { .across = 2, .down = 4, .left = 8, .top = 24, .paletteLines = 4 });
    // The buttons, the near-win ring and the cover.
    PutSquareSprites(m, 16, 17, 15, 14, 4, 0, { .paletteLines = 4 });
    // The banner plays once for 60 frames.
    PutSquareSprites(m, 20, 21, 19, 18, 1, Rgb15(31, 24, 0), { .playMode = ANIM_PLAY_FORWARD, .duration = 60 });
    // The ring's eight palettes of four lines: colour 3 of line 3 (the
    // lit ring's) steps from green to yellow.
    for (u32 member = 22; member <= 29; ++member) {
        std::vector<u16> colours(64, Rgb15(4, 4, 4));
        for (u32 line = 0; line < 4; ++line) {
            colours[line * 16] = 0;
        }
        colours[3 * 16 + 3] = Rgb15((member - 22) * 4, 31, 0);
        m[member] = Palette(colours, options.shortPalettes);
    }
    if (options.shortPalettes) {
        for (u32 member : { 13u, 17u, 21u, 33u }) {
            m[member] = Palette(Lines(1), true);
        }
    }
    if (options.noSprites) {
        for (u32 member = 10; member <= 33; ++member) {
            m[member].clear();
        }
    }
    WriteDataFile(Archive_GetPath(184), BuildArchive(m));
    if (options.texts) {
        WriteScratchBoardBanks();
    }
    // The sprite list's default animation.
    if (!options.noSprites) {
        WriteDataFile("data/clact_default.NANR", m[30]);
    }
}

void WriteRecordsBoardData(bool withArchive)
{
    if (withArchive) {
        std::vector<std::vector<u8>> m(171, std::vector<u8>(4));
        m[124] = EncodeLz77(CharacterFile(2, 1, Solid({ 0, 3 })), false);
        m[123] = EncodeLz77(Map32([](u32 x, u32 y) { return static_cast<u16>((x / 2 + y / 2) % 2); }), false);
        m[170] = Palette(Lines(2), false);
        WriteDataFile(Archive_GetPath(150), BuildArchive(m));
    }
    std::vector<std::vector<u8>> sub(13, std::vector<u8>(4));
    sub[10] = EncodeLz77(CharacterFile(2, 1, Solid({ 0, 2 })), false);
    sub[11] = EncodeLz77(Map32([](u32 x, u32) { return static_cast<u16>(x % 4 == 0 ? 1 : 0); }), false);
    sub[12] = Palette(Lines(1), false);
    WriteDataFile(Archive_GetPath(12), BuildArchive(sub));
}

std::map<u32, std::vector<u8>> ScratchBoardBanks()
{
    std::map<u32, std::vector<u8>> banks;
    banks[16] = Entries("E", 44, 0x16, 38);
    banks[412] = Entries("S", 494, 0x412);
    banks[540] = Entries("C", 13, 0x540, 0);
    return banks;
}

void WriteScratchBoardBanks()
{
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), ScratchBoardBanks());
}

} // namespace test
