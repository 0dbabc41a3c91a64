#include "support/encounter_effect_archive.h"

#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"

#include <cstdlib>

namespace test {

namespace {

constexpr u32 kSide = 32;
constexpr u32 kCellBankKind = 0x4345424B;
constexpr u32 kAnimBankKind = 0x41424E4B;
// Tiles 0-3 stay clear (an unused OAM entry shows tile 0); the picture's
// 16 tiles follow in 1D order.
constexpr u32 kFirstTile = 4;
constexpr u32 kTileBytes = 32;

// The 32 x 32 picture as packed 4-bit sprite characters.
template <typename Inside>
std::vector<u8> Picture(Inside inside)
{
    std::vector<u8> chars((kFirstTile + 16) * kTileBytes, 0);
    for (u32 y = 0; y < kSide; y++) {
        for (u32 x = 0; x < kSide; x++) {
            const u8 colour = inside(static_cast<s32>(x) - 16, static_cast<s32>(y) - 16) & 0xF;
            const u32 tile = kFirstTile + (y / 8) * 4 + x / 8;
            u8 &byte = chars[tile * kTileBytes + (y % 8) * 4 + (x % 8) / 2];
            byte = static_cast<u8>(x % 2 == 0 ? (byte & 0xF0) | colour : (byte & 0x0F) | colour << 4);
        }
    }
    return ObjCharacterFile(4, 5, chars);
}

std::vector<u8> Cells()
{
    CellBankDesc desc;
    // One 32 x 32 square OBJ centred on the sprite: attr0 y -16, attr1 size
    // 2 with x -16, attr2 the picture's first tile.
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

} // namespace

std::vector<std::vector<u8>> EncounterEffectMembers()
{
    std::vector<std::vector<u8>> m(11);
    m[0] = PaletteFile({ 0, 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0000 });
    m[1] = PaletteFile({ 0, 0x7FFF, 0x4210 });
    m[2] = Picture([](s32 x, s32 y) -> u8 { return std::abs(x) + std::abs(y) < 15 ? 2 : 0; });
    m[3] = Animations(3);
    m[4] = Cells();
    m[5] = Picture([](s32 x, s32 y) -> u8 {
        const s32 r = x * x + y * y;
        return r < 225 && r > 64 ? 1 : 0;
    });
    m[6] = Animations(3);
    m[7] = Cells();
    m[8] = Picture([](s32, s32 y) -> u8 { return std::abs(y) < 4 ? 1 : 0; });
    m[9] = Animations(1);
    m[10] = Cells();
    return m;
}

void WriteEncounterEffectArchive(const std::vector<std::vector<u8>> &members)
{
    WriteGameArchive(112, members);
    // The sprite lists' default animation file.
    WriteDataFile("data/clact_default.NANR", Animations(1));
}

} // namespace test
