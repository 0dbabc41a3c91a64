/*
 * Builds the transition's archive members in memory on top of the encounter effect builder's list,
 * so a test can alter single members before writing them. FacilityTransitionMembers widens that
 * list and fills the name palette, the burst and each row's picture and background from the small
 * generators above it. Picture and Cells must agree on where the drawing starts in the tile data,
 * and the colour numbers they draw with must match the palettes set beside them.
 */
#include "support/facility_transition_archive.h"

#include "support/archive_builder.h"
#include "support/encounter_effect_archive.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"

#include <cstdlib>
#include <functional>

namespace test {

namespace {

constexpr u32 kCellBankKind = 0x4345424B;
constexpr u32 kAnimBankKind = 0x41424E4B;
constexpr u32 kPaletteKind = 0x504C5454;
constexpr u32 kScreenKind = 0x5343524E;
constexpr u32 kSide = 32;
// Tiles 0-3 stay blank; the cell in Cells names this tile as its first, so both move together.
constexpr u32 kFirstTile = 4;
constexpr u32 kTileBytes = 32;

struct RowMembers {
    u32 palette, chars, cells, animation, bgPalette, bgTiles, bgTilemap;
};

// The index here is the row number, which also sets colours and diamond size; member numbers do
// not follow it. The rows fill 109-128 and 129-143 without overlap.
const RowMembers kRowMembers[] = {
    { 125, 126, 127, 128, 143, 142, 141 },
    { 113, 114, 115, 116, 134, 133, 132 },
    { 109, 110, 111, 112, 131, 130, 129 },
    { 121, 122, 123, 124, 140, 139, 138 },
    { 117, 118, 119, 120, 137, 136, 135 },
};

// Calls inside with coordinates from -16 to 15, so shapes are centred on 0, and keeps the low four
// bits of its answer.
std::vector<u8> Picture(const std::function<u8(s32, s32)> &inside)
{
    std::vector<u8> chars((kFirstTile + 16) * kTileBytes, 0);
    for (u32 y = 0; y < kSide; y++) {
        for (u32 x = 0; x < kSide; x++) {
            const u8 colour = inside(static_cast<s32>(x) - 16, static_cast<s32>(y) - 16) & 0xF;
            // Four tiles to a row of the picture: x 9, y 17 falls in tile 4 + 2 * 4 + 1 = 13, at
            // byte 4 of it.
            const u32 tile = kFirstTile + (y / 8) * 4 + x / 8;
            u8 &byte = chars[tile * kTileBytes + (y % 8) * 4 + (x % 8) / 2];
            // Two pixels share a byte, the left one in the low half, so the other half has to be
            // kept.
            byte = static_cast<u8>(x % 2 == 0 ? (byte & 0xF0) | colour : (byte & 0x0F) | colour << 4);
        }
    }
    return ObjCharacterFile(4, 5, chars);
}

std::vector<u8> Cells()
{
    CellBankDesc desc;
    // One 32 x 32 object centred on the origin: 0xF0 is y -16 in eight bits, 0x1F0 is x -16 in
    // nine, and 0x8000 selects the size.
    desc.cells.push_back({ 0, { { 0x00F0, 0x81F0, static_cast<u16>(kFirstTile) } }, 15, 15, -16, -16 });
    return G2dFile(kCellBankKind, CellBankBlockData(desc));
}

std::vector<u8> Animations(u32 count)
{
    AnimBankDesc desc;
    for (u32 i = 0; i < count; i++) {
        desc.sequences.push_back({ 0, 0, 2, { AnimFrameDesc { 4, 0, 0 } } });
    }
    return G2dFile(kAnimBankKind, AnimBankBlockData(desc));
}

// Five bits a channel; a value above 31 would spill into the next one. Rgb(31, 28, 4) gives
// 0x139F.
u16 Rgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

// 8 lines: colour 1 a band colour that moves with the line, colour 2 dark.
std::vector<u8> CyclePalettes(u32 row)
{
    PaletteDesc desc;
    for (u32 line = 0; line < 8; line++) {
        std::vector<u16> colours(16, 0);
        colours[1] = Rgb(8 + 2 * line, 4 + row * 4, 20 - line);
        colours[2] = Rgb(2, 2, 6 + row);
        desc.colors.insert(desc.colors.end(), colours.begin(), colours.end());
    }
    return G2dFile(kPaletteKind, PaletteBlockData(desc));
}

// Tile 0 clear, tile 1 colour 1, tile 2 colour 2.
std::vector<u8> BackgroundTiles()
{
    std::vector<u8> pixels(3 * kTileBytes, 0);
    for (u32 i = 0; i < kTileBytes; i++) {
        pixels[kTileBytes + i] = 0x11;
        pixels[2 * kTileBytes + i] = 0x22;
    }
    return CharacterFile(3, 1, pixels);
}

// Diagonal stripes of tiles 1 and 2.
std::vector<u8> BackgroundTilemap()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            // Stripes are two tiles wide: x + y of 0 and 1 give tile 1, 2 and 3 give tile 2, 4
            // gives tile 1 again.
            screen.entries.push_back(static_cast<u16>((x + y) / 2 % 2 == 0 ? 1 : 2));
        }
    }
    return G2dFile(kScreenKind, ScreenBlockData(screen));
}

} // namespace

std::vector<std::vector<u8>> FacilityTransitionMembers()
{
    std::vector<std::vector<u8>> m = EncounterEffectMembers();
    m.resize(kFacilityTransitionMembers);
    m[11] = PaletteFile({ 0, 0x7FFF, 0x2108 });
    m[51] = PaletteFile({ 0, Rgb(31, 28, 4), Rgb(31, 16, 0) });
    m[144] = Picture([](s32 x, s32 y) -> u8 {
        const s32 r = x * x + y * y;
        // Distances are squared: (10, 0) gives 100, on the ring; (6, 0) gives 36, the clear gap;
        // (4, 0) gives 16, the edge of the centre dot.
        return r < 200 && r > 90 ? 1 : (r <= 16 ? 2 : 0);
    });
    m[145] = Cells();
    m[146] = Animations(2);
    for (u32 row = 0; row < 5; row++) {
        const RowMembers &r = kRowMembers[row];
        m[r.palette] = PaletteFile({ 0, Rgb(31, 8 + 5 * row, 8), Rgb(6, 6, 6 + 5 * row) });
        m[r.chars] = Picture([row](s32 x, s32 y) -> u8 {
            const s32 d = std::abs(x) + std::abs(y);
            // The diamond shrinks by one pixel a row, from d < 15 in row 0 to d < 11 in row 4, so
            // rows differ in shape as well as colour.
            return d < 15 - static_cast<s32>(row) ? (d < 5 ? 2 : 1) : 0;
        });
        m[r.cells] = Cells();
        m[r.animation] = Animations(1);
        m[r.bgPalette] = CyclePalettes(row);
        m[r.bgTiles] = BackgroundTiles();
        m[r.bgTilemap] = BackgroundTilemap();
    }
    return m;
}

void WriteFacilityTransitionArchive(const std::vector<std::vector<u8>> &members)
{
    WriteEncounterEffectArchive(members);
}

std::vector<std::string> FacilityTrainerNames()
{
    // 906 entries make 905 the last valid index.
    std::vector<std::string> names(906, "x");
    names[826] = "MARA";
    names[902] = "OSKIN";
    names[903] = "TEVANDRI";
    names[904] = "RUUL";
    names[905] = "DANNET";
    return names;
}

} // namespace test
