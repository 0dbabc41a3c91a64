#pragma once
// The berry mixer's data for a test: archive 122 and message banks 464
// and 465. Upper screen (sub BG1): tiles 0-3 solid in colours 0-3, palette
// rows 2 (the name plates: cream inside a brown edge) and 3 (one player:
// a sky of colour 1 under a deep blue band, tilemap 2; several: the sky
// under a white band, tilemap 3); tilemap 4 holds four 10 x 4 plates.
// Lower screen (main BG1, row 4, shown with the stirring messages): a
// wooden board (colour 1 inside a dark edge) behind the message window,
// tiles 7-24 across and 10-15 down. The pot: a dark grey body (member 40, radius 84), a
// light rim (38, radii 76-84), the still batter (34, radius 76: pale
// yellow, orange and brown by phase in palettes 35-37) and the turning
// layers (42, 44, 46: 128 x 128, three, two and four blobs 40 pixels out
// from the centre in white, cream and gold). Sprites (members 8-33, one
// 32 x 32 object per cell, MixerSpriteMembers): set 0 the countdown's
// three shrinking yellow discs (animation 0, 12 frames of 8), the
// splash's blue ring (1, 4 frames of 4) and the ready sign's green bar
// (2, 30 frames); set 1 the sparkles' small diamonds (0-3) and the
// cursors' rings (4-7) in the players' colours; sets 2-4 a phase's
// spill drop, warning puff and burn smoke (32 frames each); set 5 the
// finish sign's red bar (40 frames); the arrows a big and a small
// triangle. Bank 464 reads "MIX n" but for the entries the game prints;
// bank 465 names treat kind k "TREAT k".
// Tests that need a hostile archive drop or empty members of the list.
#include "game/system/files/archive.h"
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kBerryMixerArchive = 122;
inline constexpr u32 kBerryMixerMembers = 48;

inline u16 MixerRgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

inline std::vector<u8> MixerPalette(std::vector<u16> colours, u32 count = 16)
{
    PaletteDesc palette;
    colours.resize(count, 0);
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

inline std::vector<u8> MixerTiles(u32 count)
{
    CharacterDesc chars;
    chars.height = static_cast<u16>(count);
    chars.width = 1;
    chars.pixels.resize(count * 32);
    for (u32 tile = 0; tile < count; tile++) {
        std::fill(chars.pixels.begin() + tile * 32, chars.pixels.begin() + tile * 32 + 32,
            static_cast<u8>(tile | tile << 4));
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> MixerScreenFile(u32 width, u32 height, const std::function<u16(u32, u32)> &tile)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(width * 8);
    screen.height = static_cast<u16>(height * 8);
    for (u32 y = 0; y < height; y++) {
        for (u32 x = 0; x < width; x++) {
            screen.entries.push_back(tile(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// A linear 16-colour texture of size x size from a pixel function.
inline std::vector<u8> MixerTexture(u32 size, const std::function<u8(s32, s32)> &pixel)
{
    std::vector<u8> pixels(size * size / 2, 0);
    for (u32 y = 0; y < size; y++) {
        for (u32 x = 0; x < size; x++) {
            const u8 c = pixel(static_cast<s32>(x), static_cast<s32>(y));
            const u32 nibble = x + y * size;
            pixels[nibble / 2] |= static_cast<u8>((nibble & 1) != 0 ? c << 4 : c);
        }
    }
    return CharacterFile(static_cast<u16>(size / 8), static_cast<u16>(size / 8), pixels);
}

inline bool MixerWithin(s32 x, s32 y, s32 cx, s32 cy, s32 r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

// blobs of radius 12 at 40 pixels from the centre of a 128 x 128 texture.
inline std::vector<u8> MixerBlobs(u32 count)
{
    static constexpr s32 kAt[4][2] = { { 40, 0 }, { -20, 35 }, { -20, -35 }, { 0, -40 } };
    static constexpr s32 kTwo[2][2] = { { 40, 0 }, { -40, 0 } };
    static constexpr s32 kFour[4][2] = { { 40, 0 }, { 0, 40 }, { -40, 0 }, { 0, -40 } };
    return MixerTexture(128, [count](s32 x, s32 y) -> u8 {
        for (u32 i = 0; i < count; i++) {
            const s32 *p = count == 2 ? kTwo[i] : count == 4 ? kFour[i] : kAt[i];
            if (MixerWithin(x, y, 64 + p[0], 64 + p[1], 12)) {
                return 1;
            }
        }
        return 0;
    });
}

// A sprite shape's colour at (x, y) of its 32 x 32 square, 0 clear.
using MixerShape = std::function<u8(s32, s32)>;

// Characters for one 32 x 32 object per shape, 16 tiles each in order,
// for the game's 64 KiB mapping.
inline std::vector<u8> MixerSpriteChars(const std::vector<MixerShape> &shapes)
{
    const u32 count = static_cast<u32>(shapes.size());
    std::vector<u8> pixels(count * 16 * 32, 0);
    for (u32 i = 0; i < count; i++) {
        for (s32 y = 0; y < 32; y++) {
            for (s32 x = 0; x < 32; x++) {
                const u8 c = shapes[i](x - 16, y - 16);
                const u32 tile = i * 16 + static_cast<u32>(y / 8) * 4 + static_cast<u32>(x / 8);
                u8 &pair = pixels[tile * 32 + static_cast<u32>(y % 8) * 4 + static_cast<u32>(x % 8) / 2];
                pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | c) : static_cast<u8>((pair & 0x0F) | c << 4);
            }
        }
    }
    CharacterDesc chars;
    chars.width = 4;
    chars.height = static_cast<u16>(count * 4);
    chars.mapping = G2D_MAPPING_1D_64K;
    chars.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

// Cells of one centred 32 x 32 object each, on the shapes' tiles (in the
// game's 64 KiB mapping, whose tile numbers count 64 bytes).
inline std::vector<u8> MixerSpriteCells(u32 count, u32 tilesPerCell = 8, u16 sizeCode = 2)
{
    const s16 half = static_cast<s16>(4 << sizeCode);
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    for (u32 i = 0; i < count; i++) {
        CellDesc cell;
        cell.attributes = static_cast<u16>(half / 2 + 2);
        cell.oams = { { static_cast<u16>(-half & 0xFF), static_cast<u16>((-half & 0x1FF) | sizeCode << 14),
            static_cast<u16>(i * tilesPerCell) } };
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// Sequence k: {cell, duration} frames, played once unless it loops; a
// sprite's animation moves on by 2 a frame.
struct MixerSequence {
    std::vector<std::pair<u16, u16>> frames;
    bool loops = false;
};

inline std::vector<u8> MixerSpriteAnims(const std::vector<MixerSequence> &sequences)
{
    AnimBankDesc anims;
    for (const MixerSequence &s : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = s.loops ? ANIM_PLAY_FORWARD_LOOP : ANIM_PLAY_FORWARD;
        for (auto [cell, duration] : s.frames) {
            AnimFrameDesc frame;
            frame.index = cell;
            frame.duration = duration;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline MixerShape MixerDisc(s32 r, u8 c)
{
    return [r, c](s32 x, s32 y) { return static_cast<u8>(x * x + y * y < r * r ? c : 0); };
}

inline MixerShape MixerRing(s32 r, s32 inner, u8 c)
{
    return [r, inner, c](s32 x, s32 y) {
        const s32 d = x * x + y * y;
        return static_cast<u8>(d < r * r && d >= inner * inner ? c : 0);
    };
}

inline MixerShape MixerBar(u8 c)
{
    return [c](s32 x, s32 y) { return static_cast<u8>(y >= -6 && y < 6 && x >= -15 ? (y == -6 || y == 5 ? 1 : c) : 0); };
}

// A triangle pointing right (big) or a small one.
inline MixerShape MixerTriangle(s32 size, u8 c)
{
    return [size, c](s32 x, s32 y) {
        return static_cast<u8>(x >= -size && x < size && std::abs(y) * 2 < size - x ? c : 0);
    };
}

inline void AddMixerSpriteMembers(std::vector<std::vector<u8>> &m)
{
    // Colours: 1 black edge, 2 yellow, 3 blue, 4 green, 5 red, 6 white, 7 pink,
    // 8 cyan, 9 brown batter, 10 grey, 11 dark smoke.
    m[8] = MixerPalette({ 0, MixerRgb(2, 2, 2), MixerRgb(31, 28, 4), MixerRgb(6, 12, 31), MixerRgb(6, 26, 8),
                              MixerRgb(30, 6, 6), MixerRgb(31, 31, 31), MixerRgb(31, 16, 24), MixerRgb(8, 28, 30) },
        32);
    m[14] = MixerSpriteChars({ MixerDisc(15, 2), MixerDisc(11, 2), MixerDisc(7, 2), MixerRing(14, 10, 3), MixerBar(4) });
    m[13] = MixerSpriteCells(5);
    m[12] = MixerSpriteAnims({
        { { { 0, 16 }, { 0, 16 }, { 0, 16 }, { 0, 16 }, { 1, 16 }, { 1, 16 }, { 1, 16 }, { 1, 16 }, { 2, 16 }, { 2, 16 }, { 2, 16 },
            { 2, 16 } } },
        { { { 3, 8 }, { 3, 8 }, { 3, 8 }, { 3, 8 } } },
        { { { 4, 60 } } },
    });
    const u8 players[4] = { 5, 3, 4, 7 };
    std::vector<MixerShape> set1;
    for (u8 c : players) {
        set1.push_back([c](s32 x, s32 y) { return static_cast<u8>(std::abs(x) + std::abs(y) < 5 ? c : 0); });
    }
    for (u8 c : players) {
        set1.push_back(MixerRing(7, 4, c));
    }
    m[17] = MixerSpriteChars(set1);
    m[16] = MixerSpriteCells(8);
    std::vector<MixerSequence> set1Anims;
    for (u16 k = 0; k < 8; k++) {
        set1Anims.push_back({ { { k, 16 } }, true });
    }
    m[15] = MixerSpriteAnims(set1Anims);
    for (u32 phase = 0; phase < 3; phase++) {
        const u32 at = 18 + phase * 3;
        m[9 + phase] = MixerPalette({ 0, MixerRgb(2, 2, 2), MixerRgb(20 + 5 * phase, 12, 4), MixerRgb(22, 22, 22),
                                          MixerRgb(6, 6, 6) },
            32);
        m[at + 2] = MixerSpriteChars({ MixerDisc(5, 2), MixerDisc(8, 3), MixerDisc(10, 4) });
        m[at + 1] = MixerSpriteCells(3);
        m[at] = MixerSpriteAnims({ { { { 0, 32 } } }, { { { 1, 64 } } }, { { { 2, 32 } } } });
    }
    m[29] = MixerSpriteChars({ MixerBar(5) });
    m[28] = MixerSpriteCells(1);
    m[27] = MixerSpriteAnims({ { { { 0, 80 } } } });
    m[33] = MixerPalette({ 0, MixerRgb(2, 2, 2), MixerRgb(31, 31, 31), MixerRgb(31, 12, 0) }, 32);
    m[32] = MixerSpriteChars({ MixerTriangle(14, 2), MixerTriangle(8, 3) });
    m[31] = MixerSpriteCells(2);
    m[30] = MixerSpriteAnims({ { { { 0, 16 } }, true }, { { { 1, 16 } }, true } });
}

inline std::vector<std::vector<u8>> BerryMixerArchiveMembers()
{
    std::vector<std::vector<u8>> m(kBerryMixerMembers);
    m[0] = MixerTiles(4);
    m[1] = MixerPalette({ 0, MixerRgb(30, 28, 20), MixerRgb(16, 9, 3), MixerRgb(31, 31, 31), 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, MixerRgb(14, 22, 31), MixerRgb(4, 6, 20), MixerRgb(31, 31, 31) },
        32);
    m[2] = MixerScreenFile(32, 24, [](u32, u32 y) { return static_cast<u16>(y < 3 ? 2 : 1); });
    m[3] = MixerScreenFile(32, 24, [](u32, u32 y) { return static_cast<u16>(y < 3 ? 3 : 1); });
    m[4] = MixerScreenFile(20, 8, [](u32 x, u32 y) {
        const u32 px = x % 10;
        const u32 py = y % 4;
        return static_cast<u16>(px == 0 || px == 9 || py == 0 || py == 3 ? 2 : 1);
    });
    m[5] = MixerTiles(3);
    m[6] = MixerPalette({ 0, MixerRgb(22, 14, 6), MixerRgb(10, 5, 2) });
    m[7] = MixerScreenFile(32, 24, [](u32 x, u32 y) {
        if (x < 7 || x > 24 || y < 10 || y > 15) {
            return static_cast<u16>(0);
        }
        return static_cast<u16>(x == 7 || x == 24 || y == 10 || y == 15 ? 2 : 1);
    });
    m[34] = MixerTexture(256, [](s32 x, s32 y) { return static_cast<u8>(MixerWithin(x, y, 128, 96, 76) ? 1 : 0); });
    m[35] = MixerPalette({ 0, MixerRgb(31, 29, 18) });
    m[36] = MixerPalette({ 0, MixerRgb(31, 20, 6) });
    m[37] = MixerPalette({ 0, MixerRgb(18, 10, 4) });
    m[38] = MixerTexture(256, [](s32 x, s32 y) {
        return static_cast<u8>(MixerWithin(x, y, 128, 96, 84) && !MixerWithin(x, y, 128, 96, 76) ? 1 : 0);
    });
    m[39] = MixerPalette({ 0, MixerRgb(26, 26, 28) });
    m[40] = MixerTexture(256, [](s32 x, s32 y) { return static_cast<u8>(MixerWithin(x, y, 128, 96, 84) ? 1 : 0); });
    m[41] = MixerPalette({ 0, MixerRgb(8, 8, 9) });
    m[42] = MixerBlobs(3);
    m[43] = MixerPalette({ 0, MixerRgb(31, 31, 31) });
    m[44] = MixerBlobs(2);
    m[45] = MixerPalette({ 0, MixerRgb(31, 27, 20) });
    m[46] = MixerBlobs(4);
    m[47] = MixerPalette({ 0, MixerRgb(31, 24, 2) });
    AddMixerSpriteMembers(m);
    return m;
}

inline void WriteBerryMixerArchive(const std::vector<std::vector<u8>> &members = BerryMixerArchiveMembers())
{
    WriteDataFile(Archive_GetPath(kBerryMixerArchive), BuildArchive(members));
}

inline Codes MixerText(std::initializer_list<Codes> parts)
{
    Codes codes;
    for (const Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

// Banks 464 and 465, added to the given banks.
inline void AddBerryMixerBanks(std::map<u32, std::vector<u8>> &banks)
{
    std::vector<Codes> texts;
    for (u32 i = 0; i < 26; i++) {
        texts.push_back(GameText("MIX " + std::to_string(i)));
    }
    texts[0] = GameText("Waiting for the others");
    texts[1] = MixerText({ Placeholder(0), GameChars(" went in") });
    texts[2] = MixerText({ Placeholder(0) });
    texts[3] = GameText("Burning");
    texts[4] = GameText("Spilling");
    texts[5] = GameText("Burning more");
    texts[6] = GameText("Spilling more");
    texts[7] = GameText("Burnt");
    texts[9] = GameText("RESULTS");
    texts[10] = GameText("Time");
    texts[11] = MixerText({ Placeholder(0), GameChars(" "), Placeholder(1), GameChars(" "), Placeholder(2) });
    texts[12] = GameText("Spills");
    texts[13] = MixerText({ Placeholder(0), GameChars(" time") });
    texts[14] = GameText("Burns");
    texts[15] = MixerText({ Placeholder(0), GameChars(" times") });
    texts[16] = GameText("Made");
    texts[17] = MixerText({ Placeholder(3), GameChars(" L"), Placeholder(1), GameChars(" x"), Placeholder(2) });
    texts[20] = MixerText({ Placeholder(0), GameChars(" put them away") });
    texts[21] = GameText("Mix again");
    texts[22] = GameText("The mixing ends");
    texts[23] = GameText("Everybody goes on");
    texts[24] = GameText("The case is full");
    texts[25] = GameText("No berries left");
    banks[464] = BuildMessageBank(texts, 464);
    std::vector<Codes> names;
    for (u32 k = 0; k < 29; k++) {
        names.push_back(GameText("TREAT " + std::to_string(k)));
    }
    banks[465] = BuildMessageBank(names, 465);
}

} // namespace test
