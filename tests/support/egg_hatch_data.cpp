/*
 * Builds the egg hatch screen's test data in memory and writes it as archives and data files. The
 * small helpers turn pixels, sprite entries, sequences and colours into G2D files, and
 * EggHatchGraphicsMembers puts those files in the member slots of archive 118. Characters, cells
 * and sequences share one numbering: sequence n shows cell n, and egg cell n points at the tiles
 * of egg frame n. WriteEggHatchData writes the whole tree, while WriteEggHatchScreenFiles writes
 * just archives 118 and 119.
 */
#include "support/egg_hatch_data.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/battle_graphics_data.h"
#include "support/char_tiles.h"
#include "support/evolution_scene_data.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/move_particle_data.h"
#include "support/particle_file_builder.h"
#include "support/text_screen.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace test {

namespace {

// Names are made for kinds 0 to 495, so kEggHatchSpecialKind (490) has one too.
constexpr u32 kKinds = 496;
// Characters, cells and sequences of the egg are all counted by this, so they stay in step when it
// changes.
constexpr u32 kEggFrames = 6;

std::vector<u8> ObjChars(const std::vector<u8> &pixels)
{
    // A 4-bit tile takes 32 bytes, and the tiles are laid out as a single row. The pixel data must
    // therefore be a whole number of tiles.
    return ObjCharacterFile(static_cast<u16>(pixels.size() / 32), 1, pixels);
}

// Shape 0 square, 1 wide; size 0-3.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    // The masks wrap negative positions into the 8-bit y and 9-bit x fields: -16 becomes 0xF0 and
    // 0x1F0, and with size 2 the second value is 0x81F0.
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

std::vector<u8> Cells(const std::vector<std::vector<std::array<u16, 3>>> &cells, u16 radius)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (const auto &oams : cells) {
        CellDesc cell;
        // The radius is stored in units of 4 pixels, so the egg's 16 stands for 64 pixels.
        cell.attributes = radius;
        cell.oams = oams;
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// Sequence n shows cell n.
std::vector<u8> Anims(u32 count)
{
    AnimBankDesc anims;
    for (u32 n = 0; n < count; ++n) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = static_cast<u16>(n);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

std::vector<u8> Palette(const std::vector<u16> &colours)
{
    PaletteDesc palette;
    palette.colors = colours;
    // Makes exactly one 16-colour palette: shorter lists are filled with 0, longer ones lose what
    // follows entry 15.
    palette.colors.resize(16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// The egg: a cream oval, its outline, and `cracks` zigzag cracks across it.
u8 EggPixel(u32 cracks, u32 x, u32 y)
{
    const int dx = static_cast<int>(x) - 16;
    const int dy = static_cast<int>(y) - 17;
    // Scaled ellipse test around (16, 17) without division: the half width is 10 and the half
    // height 12. The point (26, 17) gives 100 * 144 = 14400, which is still inside.
    const int r = dx * dx * 144 + dy * dy * 100;
    if (r > 144 * 100) {
        return 0;
    }
    // Comes after the oval test, so a crack stops at the egg's edge, and before the outline test,
    // so it cuts through the outline. Lines start at y 8 and are 4 apart; the fifth lies at 24 and
    // 25, still inside the oval, which ends at 29.
    for (u32 c = 0; c < cracks; ++c) {
        const int line = 8 + static_cast<int>(c) * 4;
        // The line drops by one pixel in every second group of three columns: x 0-2 stay, x 3-5
        // are one lower.
        const int zig = (static_cast<int>(x) / 3 % 2 == 0) ? 0 : 1;
        if (static_cast<int>(y) == line + zig) {
            return 3;
        }
    }
    // The outline is the outer fifth of the scaled value. On the middle row, dx 9 gives 11664,
    // above 11520, and is outline; dx 8 gives 9216 and is fill.
    return r > 144 * 80 ? 2 : 1;
}

std::vector<u8> EggChars()
{
    std::vector<u8> pixels;
    for (u32 f = 0; f < kEggFrames; ++f) {
        const std::vector<u8> frame = CharTiles4(32, 32, [f](u32 x, u32 y) { return EggPixel(f, x, y); });
        pixels.insert(pixels.end(), frame.begin(), frame.end());
    }
    return ObjChars(pixels);
}

std::vector<u8> EggCells()
{
    std::vector<std::vector<std::array<u16, 3>>> cells;
    for (u32 f = 0; f < kEggFrames; ++f) {
        // A 32 x 32 frame is 16 tiles, so frame 5 starts at tile 80. The offset of -16 centres the
        // egg on the sprite's position.
        cells.push_back({ Oam(-16, -16, 0, 2, static_cast<u16>(f * 16)) });
    }
    return Cells(cells, 16);
}

std::vector<u8> PanelCells()
{
    std::vector<std::array<u16, 3>> oams;
    // Four 64 x 32 objects side by side, all showing the same tiles from 0, make up the 256-pixel
    // panel. Its origin is the top left corner, not the centre.
    for (s16 x = 0; x < 256; x += 64) {
        oams.push_back(Oam(x, 0, 1, 3, 0));
    }
    return Cells({ oams }, 63); // the largest radius: 252 pixels
}

// Diagonal bands of tiles 0 and 1 over the whole screen.
std::vector<u8> Bands()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Adding 31 before subtracting y keeps the unsigned sum from going below zero. At x 0,
            // row 31 gives tile 0 and row 27 gives 4 / 4 = tile 1. The pattern repeats every 8
            // tiles, so it joins up when the 32-tile screen wraps.
            screen.entries.push_back(static_cast<u16>((x + 31 - y) / 4 % 2));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u8> SolidTiles(std::initializer_list<u8> colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        // One tile per colour, with the colour in both halves of each byte: colour 2 gives 32
        // bytes of 0x22. Colours must be below 16.
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

void WriteTexts(bool bank)
{
    std::vector<Codes> names;
    for (u32 kind = 0; kind < kKinds; ++kind) {
        names.push_back(GameText("Kind " + std::to_string(kind)));
    }
    std::map<u32, std::vector<u8>> banks;
    banks[MESSAGE_BANK_SPECIES_NAMES] = BuildMessageBank(names, 0x4321);
    // Without the flag the bank is left out of the map altogether, not added as an empty bank.
    if (bank) {
        banks[kEggHatchBank] = EggHatchBank();
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

std::vector<u8> Bursts(u16 frames)
{
    std::vector<ParticleDefinitionSpec> bursts;
    // The four emitters are identical; just their number in the file tells them apart.
    for (u32 i = 0; i < 4; ++i) {
        ParticleDefinitionSpec burst = ParticleDefinitionOf(2, 0);
        ParticleDefinition &d = burst.base;
        d.flags |= PARTICLE_DEF_ONE_SHOT;
        d.perEmission = 2 * FX_ONE;
        d.radius = FX_ONE / 2;
        d.speedDirection = FX_ONE / 16;
        d.baseScale = FX_ONE / 3;
        d.duration = frames;
        d.lifetime = 12;
        d.color = 0x7FFF;
        d.airResistance = 124;
        bursts.push_back(burst);
    }
    return BuildParticleFile(bursts, { DiscTexture(1, 1, 0x7FFF) }).bytes;
}

} // namespace

std::vector<std::vector<u8>> EggHatchGraphicsMembers()
{
    std::vector<std::vector<u8>> m(11, std::vector<u8>(4));
    // Members 0, 1 and 8 are the background, 2, 3, 4 and 9 the egg, and 5, 6, 7 and 10 the panel.
    // Two tiles suffice here because Bands uses no tile number above 1.
    m[0] = CharacterFile(2, 1, SolidTiles({ 1, 2 }));
    m[1] = Bands();
    std::vector<u16> bg(32, 0);
    bg[1] = Rgb15(28, 18, 8);
    bg[2] = Rgb15(30, 24, 12);
    m[8] = Palette(bg);
    m[2] = Anims(kEggFrames);
    m[3] = EggCells();
    m[4] = EggChars();
    // Entries 1, 2 and 3 are the fill, outline and crack values that EggPixel returns; 0 is the
    // clear surround.
    m[9] = Palette({ 0, Rgb15(30, 29, 24), Rgb15(20, 14, 8), Rgb15(8, 5, 2) });
    m[5] = Anims(1);
    m[6] = PanelCells();
    // The darker edge runs along the top and bottom two rows only. Side edges would show as seams
    // where PanelCells joins its four copies.
    m[7] = ObjChars(CharTiles4(64, 32, [](u32, u32 y) { return static_cast<u8>(y < 2 || y > 29 ? 2 : 1); }));
    m[10] = Palette({ 0, Rgb15(6, 20, 10), Rgb15(2, 10, 4) });
    return m;
}

void WriteEggHatchGraphics(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(118), BuildArchive(members));
}

void WriteEggHatchScreenFiles(u16 burstFrames)
{
    WriteEggHatchGraphics(EggHatchGraphicsMembers());
    WriteParticleArchive(119, { { 0, Bursts(burstFrames) }, { 1, Bursts(burstFrames) } });
}

std::vector<u8> EggHatchBank()
{
    // Puts placeholder 0 between the two pieces and closes the text with 0xFFFF itself, since the
    // text is joined from separate character runs.
    auto withName = [](const char *before, const char *after) {
        Codes codes = GameChars(before);
        const Codes slot = Placeholder(0);
        codes.insert(codes.end(), slot.begin(), slot.end());
        const Codes rest = GameChars(after);
        codes.insert(codes.end(), rest.begin(), rest.end());
        codes.push_back(0xFFFF);
        return codes;
    };
    // The order sets the message numbers: 0 hatched, 1 the name question, 2 yes, 3 no.
    return BuildMessageBank({ withName("HATCHED ", ""), withName("NAME ", "?"), GameText("YES"), GameText("NO") },
        0x3571);
}

void WriteEggHatchData(const EggHatchDataOptions &options)
{
    // Goes first, so that the more specific writes below have the last word on any file both
    // produce.
    WriteEvolutionSceneData({}, false);
    WriteBattleCreaturePictures({ kEvolutionOldKind, kEvolutionNewKind, 292, kEggHatchSpecialKind });
    WriteTexts(options.bank);
    WriteEggHatchGraphics(EggHatchGraphicsMembers());
    AnimBankDesc still;
    AnimSequenceDesc sequence;
    sequence.frames.push_back(AnimFrameDesc {});
    still.sequences.push_back(sequence);
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(still)));
    if (options.particles) {
        WriteParticleArchive(119, { { 0, Bursts(options.burstFrames) }, { 1, Bursts(options.burstFrames) } });
    } else {
        // The archive is still written, but with no members, so a test meets an empty archive 119
        // and not a leftover one.
        WriteDataFile(Archive_GetPath(119), BuildArchive({}));
    }
}

} // namespace test
