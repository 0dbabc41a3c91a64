/*
 * Extends the members from EncounterEffectMembers with bands, portraits, small sprites, palette
 * sets and particle files, and writes them all as archive 112. The drawing functions take
 * coordinates measured from the picture's centre and return a colour number; SpriteChars samples
 * them into tiles. SquareCells and Animations supply the matching cell and sequences, so a
 * sprite's side must be the same in both calls.
 */
#include "support/encounter_full_archive.h"

#include "game/graphics/particles/particle_file.h"
#include "support/char_layout.h"
#include "support/encounter_effect_archive.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/particle_file_builder.h"

#include <array>
#include <cstdlib>

namespace test {

namespace {

constexpr u32 kCellBankKind = 0x4345424B;
constexpr u32 kAnimBankKind = 0x41424E4B;
constexpr u32 kScreenKind = 0x5343524E;
constexpr u32 kPaletteKind = 0x504C5454;

// Sprite characters of a side x side picture drawn below one transparent
// row of tiles, so the picture starts at character (side / 8).
template <typename Inside>
std::vector<u8> SpriteChars(u32 side, Inside inside)
{
    const u32 tiles = side / 8;
    // Side 32 gives 4 x 5 tiles, 640 bytes, with the picture from tile 4 on. As the sheet is
    // exactly as wide as the object, its tiles are already in the order 1D mapping reads them.
    std::vector<u8> bytes(tiles * (tiles + 1) * 32, 0);
    for (u32 y = 0; y < side; y++) {
        for (u32 x = 0; x < side; x++) {
            const s32 half = static_cast<s32>(side / 2);
            const u8 pixel = inside(static_cast<s32>(x) - half, static_cast<s32>(y) - half);
            SetCharPixel4(bytes.data(), tiles, x, y + 8, pixel);
        }
    }
    return ObjCharacterFile(static_cast<u16>(tiles), static_cast<u16>(tiles + 1), bytes);
}

// One square OBJ of the side, centred, from character side / 8.
std::vector<u8> SquareCells(u32 side)
{
    // Any side other than 16 or 32 is taken as 64.
    const u16 size = side == 16 ? 1 : side == 32 ? 2 : 3;
    const s16 half = static_cast<s16>(side / 2);
    const u16 corner = static_cast<u16>(-half);
    // Side 64 has its corner at -32, which wraps to 0xE0 for y and 0x1E0 for x; with size 3 the
    // second value is 0xC1E0. The last value skips the clear row that SpriteChars leaves, so the
    // two must change together.
    const std::array<u16, 3> oam = { static_cast<u16>(corner & 0xFF), static_cast<u16>(size << 14 | (corner & 0x1FF)),
                                     static_cast<u16>(side / 8) };
    CellBankDesc desc;
    desc.cells.push_back({ 0, { oam }, static_cast<s16>(half - 1), static_cast<s16>(half - 1),
                           static_cast<s16>(-half), static_cast<s16>(-half) });
    return G2dFile(kCellBankKind, CellBankBlockData(desc));
}

std::vector<u8> Animations(u32 count)
{
    AnimBankDesc desc;
    for (u32 i = 0; i < count; i++) {
        // One frame per sequence, always on cell 0; the count only decides which sequence numbers
        // exist.
        desc.sequences.push_back({ 0, 0, 2, { AnimFrameDesc { 4, 0, 0 } } });
    }
    return G2dFile(kAnimBankKind, AnimBankBlockData(desc));
}

// A head over shoulders in colours 1 (outline side) and 2.
u8 Figure(s32 x, s32 y)
{
    // The head is a circle of radius 14 around (0, -12). Its lowest row is y 1, so it never meets
    // the shoulders.
    if (x * x + (y + 12) * (y + 12) < 14 * 14) {
        return x < 0 ? 1 : 2;
    }
    // The shoulders widen downwards: the limit on the distance from the centre is 20 at y 7 and 28
    // at y 31.
    if (y > 6 && std::abs(x) < 28 - (31 - y) / 3) {
        return x < 0 ? 2 : 3;
    }
    return 0;
}

u8 Star(s32 x, s32 y)
{
    const s32 ax = std::abs(x);
    const s32 ay = std::abs(y);
    // A diamond reaching 13 pixels along the axes, with points 5 pixels wide that go one pixel
    // further.
    return ax + ay < 14 || (ax < 3 && ay < 15) || (ay < 3 && ax < 15) ? 1 : 0;
}

u8 Cross(s32 x, s32 y)
{
    return (std::abs(x) < 2 && std::abs(y) < 7) || (std::abs(y) < 2 && std::abs(x) < 7) ? 1 : 0;
}

std::vector<u8> PaletteSet(u32 palettes, u16 base)
{
    PaletteDesc desc;
    for (u32 p = 0; p < palettes; p++) {
        // Each palette's hue is 2 above the one before, so a wrong palette number shows. Member 39
        // has base 0x37, hence 0x37, 0x39 and so on.
        const u16 hue = static_cast<u16>(base + p * 2);
        const std::vector<u16> line = { 0, hue, static_cast<u16>(hue | 0x0210), 0x7FFF };
        for (u32 i = 0; i < 16; i++) {
            // Padding to 16 entries keeps palette p at entry 16 * p.
            desc.colors.push_back(i < line.size() ? line[i] : 0);
        }
    }
    return G2dFile(kPaletteKind, PaletteBlockData(desc));
}

// A band across the middle rows (6-17) of diagonal stripes; the rest of
// the screen entries show the transparent tile 0.
void AddBand(std::vector<std::vector<u8>> &m, u32 first, u16 colour)
{
    // Halves each colour channel; the mask removes the bit that the shift carries into the channel
    // below. 0x7FE0 becomes 0x3DE0.
    m[first] = PaletteFile({ 0, colour, static_cast<u16>(colour >> 1 & 0x3DEF) });
    std::vector<u8> tiles(2 * 32, 0);
    for (u32 y = 0; y < 8; y++) {
        for (u32 x = 0; x < 8; x++) {
            // The x offset of 8 draws into tile 1 and leaves tile 0 clear for the rest of the
            // screen. Stripes repeat every 8 pixels, so neighbouring tiles join.
            SetCharPixel4(tiles.data(), 2, 8 + x, y, (x + y) % 8 < 4 ? 1 : 2);
        }
    }
    m[first + 1] = CharacterFile(2, 1, tiles);
    ScreenDesc screen;
    for (u32 row = 0; row < 24; row++) {
        for (u32 col = 0; col < 32; col++) {
            screen.entries.push_back(row >= 6 && row < 18 ? 1 : 0);
        }
    }
    m[first + 2] = G2dFile(kScreenKind, ScreenBlockData(screen));
}

void AddPortrait(std::vector<std::vector<u8>> &m, u32 first, u16 colour)
{
    // Takes four members in a row: palette, characters, cells, animations. Figure uses colours 1
    // to 3, all set here.
    m[first] = PaletteFile({ 0, colour, static_cast<u16>(colour ^ 0x1CE7), 0x7FFF });
    m[first + 1] = SpriteChars(64, Figure);
    m[first + 2] = SquareCells(64);
    m[first + 3] = Animations(1);
}

std::vector<u8> Particles(u32 emitters)
{
    std::vector<ParticleDefinitionSpec> definitions;
    for (u32 i = 0; i < emitters; i++) {
        // A sphere's surface bursting outward, four particles a frame.
        ParticleDefinitionSpec spec = ParticleDefinitionOf(1, 0);
        spec.base.flags |= PARTICLE_DEF_ONE_SHOT;
        spec.base.perEmission = 4 * 4096;
        // Each further emitter starts from a wider sphere: 512, 1024, 1536.
        spec.base.radius = 512 + 512 * static_cast<s32>(i);
        spec.base.speedDirection = 300;
        spec.base.duration = 12;
        spec.base.lifetime = 20;
        spec.base.baseScale = 1024;
        // The shift moves the full channel from blue to green to red and then starts again at
        // emitter 3. The OR lifts the other channels to at least half, giving pale tints.
        spec.base.color = static_cast<u16>(0x7C00 >> (i * 5 % 15) | 0x4210);
        definitions.push_back(spec);
    }
    return BuildParticleFile(definitions, { DiscTexture(1, 1, 0x7FFF) }).bytes;
}

} // namespace

std::vector<std::vector<u8>> EncounterFullMembers()
{
    std::vector<std::vector<u8>> m = EncounterEffectMembers();
    // Must precede the assignments below, which index up to 154 without growing the list. Members
    // that get no data, such as 12-14 and 47-50, stay empty.
    m.resize(kEncounterFullMembers);
    m[11] = PaletteFile({ 0, 0x7FFF, 0x2108 });
    const u16 bandColours[8] = { 0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7C1F, 0x7FE0, 0x021F, 0x4A52 };
    // Bands fill 15-38 in steps of three and portraits 55-86 in steps of four, so the blocks do
    // not overlap.
    for (u32 r = 0; r < 8; r++) {
        AddBand(m, 15 + 3 * r, bandColours[r]);
        AddPortrait(m, 55 + 4 * r, bandColours[r]);
    }
    for (u32 member : { 39u, 43u, 44u, 45u, 46u }) {
        m[member] = PaletteSet(12, static_cast<u16>(0x0010 + member));
    }
    m[40] = SpriteChars(32, Star);
    m[41] = SquareCells(32);
    m[42] = Animations(2);
    m[51] = PaletteFile({ 0, 0x7FFF });
    m[52] = SpriteChars(16, Cross);
    m[53] = SquareCells(16);
    m[54] = Animations(2);
    for (u32 r = 0; r < 5; r++) {
        // Reuses colours 1 to 5 for members 87-106.
        AddPortrait(m, 87 + 4 * r, bandColours[r + 1]);
    }
    m[107] = Particles(3);
    m[108] = Particles(4);
    AddPortrait(m, 147, 0x5EF7);
    AddPortrait(m, 151, 0x7EB5);
    return m;
}

// Unlike WriteEncounterEffectArchive, this does not write the sprite lists' default animation
// file.
void WriteEncounterFullArchive(const std::vector<std::vector<u8>> &members)
{
    WriteGameArchive(112, members);
}

} // namespace test
