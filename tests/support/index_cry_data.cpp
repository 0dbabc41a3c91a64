#include "support/index_cry_data.h"

#include "game/data/items/item_data.h"
#include "game/sound/sound.h"
#include "support/archive_builder.h"
#include "support/bag_archive.h"
#include "support/battle_screen_data.h"
#include "support/g2d_file_builder.h"
#include "support/sound_archive_builder.h"
#include "support/sound_layer.h"

#include <cmath>
#include <functional>

namespace test {

namespace {

constexpr u32 kSequences = 601;
constexpr u32 kAnimFrames = 9;

u16 Tile(u16 tile, u16 palette)
{
    return static_cast<u16>(tile | palette << 12);
}

std::vector<u8> FullScreen(const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Cells of one OAM each, one sequence per cell, frames of the same cell.
std::vector<std::vector<u8>> OneCellEach(u32 count, s16 d, u16 size, u16 tilesPerCell, u16 radius)
{
    std::vector<std::vector<std::array<u16, 3>>> cells;
    for (u32 k = 0; k < count; k++) {
        cells.push_back({ BagOam(d, d, 0, size, static_cast<u16>(tilesPerCell * k)) });
    }
    return BagCellsAndAnims(cells, radius, count, kAnimFrames);
}

bool InCircle(s32 x, s32 y, s32 cx, s32 cy, s32 r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

} // namespace

u16 IndexCryPadColour(bool active)
{
    return active ? Rgb15(8, 30, 30) : Rgb15(3, 12, 13);
}

void AddCryGraphics(std::vector<std::vector<u8>> &m)
{
    // Main layer 3 (tiles of member 33 are solid colour n): the ground,
    // the picture panel, the trace's band.
    m[70] = FullScreen([](u32 x, u32 y) {
        if (y >= 15 && y < 23) {
            return Tile(7, 1);
        }
        return x < 12 && y >= 3 && y < 15 ? Tile(2, 1) : Tile(1, 1);
    });
    // Meter sprites: peak (sequence 0) a yellow bar, cell (1) a green square.
    m[19] = PaletteLinesFile({ 0, Rgb15(6, 28, 8), Rgb15(31, 28, 4), Rgb15(2, 8, 3) }, 1);
    m[116] = BagSpriteTiles(2, 8, 8, [](u32 x, u32 y) {
        const u32 piece = x / 8;
        const u32 px = x % 8;
        if (piece == 0) {
            return static_cast<u8>(y >= 3 && y < 5 && px < 7 ? 2 : 0);
        }
        if (px >= 7 || y >= 7) {
            return u8 { 0 };
        }
        return static_cast<u8>(px == 0 || y == 0 || px == 6 || y == 6 ? 3 : 1);
    });
    auto meter = OneCellEach(2, -4, 0, 1, 2);
    m[117] = meter[0];
    m[115] = meter[1];
    // Sub layer 6 (member 34's solid tiles): the switch's bed, the dial's,
    // the pad in palette 7 colour 5.
    m[71] = FullScreen([](u32 x, u32 y) {
        const s32 px = static_cast<s32>(x * 8 + 4);
        const s32 py = static_cast<s32>(y * 8 + 4);
        if (y < 6) {
            return Tile(0, 0);
        }
        if (px >= 22 && px < 106 && py >= 53 && py < 81) {
            return Tile(3, 1);
        }
        if (InCircle(px, py, 51, 157, 32)) {
            return Tile(9, 1);
        }
        // The pad is a ring: the reel shows through its middle.
        return InCircle(px, py, 179, 123, 72) && !InCircle(px, py, 179, 115, 46) ? Tile(5, 7) : Tile(0, 0);
    });
    // Sub layer 7, affine and of 256 colours: a ring of spokes around its
    // centre (131, 99), green and dark green.
    CharacterDesc reelChars;
    reelChars.height = 3;
    reelChars.width = 1;
    reelChars.pixelFormat = 4;
    reelChars.pixels.assign(3 * 64, 0);
    std::fill(reelChars.pixels.begin() + 64, reelChars.pixels.begin() + 128, u8 { 200 });
    std::fill(reelChars.pixels.begin() + 128, reelChars.pixels.end(), u8 { 201 });
    m[35] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(reelChars));
    std::vector<u8> reel(1024, 0);
    for (u32 row = 0; row < 32; row++) {
        for (u32 column = 0; column < 32; column++) {
            const double dx = column * 8.0 + 4 - 131;
            const double dy = row * 8.0 + 4 - 99;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 20 || r > 44) {
                continue;
            }
            const double turn = std::atan2(dy, dx) / (2 * 3.14159265358979) * 12 + 12;
            reel[row * 32 + column] = static_cast<u8>(static_cast<int>(turn) % 2 == 0 ? 2 : 1);
        }
    }
    std::vector<u16> packed(512);
    for (u32 i = 0; i < 512; i++) {
        packed[i] = static_cast<u16>(reel[2 * i] | reel[2 * i + 1] << 8);
    }
    m[72] = BagScreenFile(packed);
    // Sub sprites, 32 x 32 each: 0 switch knob right, 1 dial knob, 2 play
    // on, 3 play off, 4 switch knob left, 5 repeat on, 6 repeat off.
    m[18] = PaletteLinesFile({ 0, Rgb15(31, 18, 4), Rgb15(31, 31, 31), Rgb15(4, 4, 6), Rgb15(10, 31, 10),
                                 Rgb15(4, 16, 4), Rgb15(31, 24, 10), Rgb15(22, 10, 2) },
        3);
    m[113] = BagSpriteTiles(7, 32, 32, [](u32 x, u32 y) {
        const u32 piece = x / 32;
        const s32 px = static_cast<s32>(x % 32);
        const s32 py = static_cast<s32>(y);
        switch (piece) {
        case 0:
        case 4: {
            const s32 left = piece == 4 ? 2 : 16;
            return static_cast<u8>(py >= 10 && py < 22 && px >= left && px < left + 14 ? 1 : 0);
        }
        case 1:
            if (!InCircle(px, py, 16, 16, 12)) {
                return u8 { 0 };
            }
            return static_cast<u8>(px >= 15 && px <= 17 && py < 12 ? 3 : 2);
        case 2:
        case 3:
            return static_cast<u8>(InCircle(px, py, 16, 16, 14) ? (piece == 2 ? 4 : 5) : 0);
        default:
            return static_cast<u8>(px >= 4 && px < 28 && py >= 8 && py < 24 ? (piece == 5 ? 6 : 7) : 0);
        }
    });
    auto buttons = OneCellEach(7, -16, 2, 16, 6);
    m[114] = buttons[0];
    m[112] = buttons[1];
    // The pad's two looks for sub BG palette 7: touched, then idle.
    std::vector<u16> pad(32, 0);
    pad[5] = IndexCryPadColour(true);
    pad[16 + 5] = IndexCryPadColour(false);
    m[20] = PaletteLinesFile(pad, 2);
}

std::vector<u8> IndexCryWave()
{
    // Runs of 2 to 20 samples on alternate sides, the length sweeping with
    // the position.
    std::vector<u8> wave;
    bool high = true;
    while (wave.size() < kIndexCryWaveSamples) {
        const u32 run = 2 + (wave.size() / 60) % 19;
        for (u32 i = 0; i < run && wave.size() < kIndexCryWaveSamples; i++) {
            wave.push_back(static_cast<u8>(high ? 0x60 - 4 * (i % 8) : 0xA0 + 4 * (i % 8)));
        }
        high = !high;
    }
    return wave;
}

void WriteIndexSoundArchive(const IndexSoundOptions &options)
{
    SoundArchiveDesc desc = SparseSoundArchive(kSequences);
    // The cry and its chorus voice play together.
    desc.players[0].maxSequences = 2;
    SoundBankDesc shared;
    shared.waveArchives[0] = 0;
    desc.banks.push_back(shared);
    desc.banks.push_back(SoundBankDesc {});
    SoundWaveDesc wave;
    wave.format = 0;
    wave.data = IndexCryWave();
    desc.waveArchives.push_back({ { wave } });
    for (u32 species = SOUND_SPECIES_FIRST; species <= SOUND_SPECIES_LAST; species++) {
        desc.sequences[species] = TimedSequence(kIndexCryTicks, 0);
        desc.sequences[species].bank = options.withoutWave.count(species) != 0 ? 1 : 0;
    }
    for (const auto &[species, bytes] : options.waves) {
        if (species >= kSequences) {
            continue;
        }
        SoundBankDesc own;
        own.waveArchives[0] = static_cast<s16>(desc.waveArchives.size());
        SoundWaveDesc ownWave;
        ownWave.format = 0;
        ownWave.data = bytes;
        desc.waveArchives.push_back({ { ownWave } });
        desc.sequences[species].bank = static_cast<u16>(desc.banks.size());
        desc.banks.push_back(own);
    }
    desc.sequences[kIndexCryMusic] = TimedSequence(0, 1);
    WriteDataFile(SOUND_ARCHIVE_PATH, BuildSoundArchive(desc));
}

} // namespace test
