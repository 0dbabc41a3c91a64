#pragma once
// The capsule editor's graphics archive (91) and its text banks (8: the
// menu items, prompts and questions; 12: the seal names), for a test. The
// upper screen is navy with a teal box at each of the twelve grid places
// (layer 2; layer 3 is left clear);
// the lower screen has the brown case at the left and the capsule's white
// disc of radius 60 around (190, 70) in the editing layout, both over a
// navy backdrop. Sprites: the capsule icon a 16 x 16 grey ball, gold once
// decorated; the cursor a red 16 x 16 ring; seal n a solid 16 x 16 square
// in colour 1 + n mod 3 of a red, green and blue palette; the done and
// cancel buttons red squares, the page and preview buttons blue ones, the
// corner markers yellow. Bank 8 entry n
// reads as its role ("EDIT", "CLOSE", ...), bank 12 entry n as "SEAL n".
// Archive 99 (WriteCapsuleSealParticles): seal kind n bursts into a ring
// of discs in colour 1 + n mod 3 (red, green, blue) that live 40 frames.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/seal_table.h"
#include "game/system/files/archive.h"
#include "fs/fs_file.h"
#include "game/graphics/sprites/sprite.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/menu_sprite_data.h"
#include "support/message_bank_builder.h"
#include "support/move_particle_data.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kCapsuleEditorArchive = 91;
inline constexpr u32 kCapsuleEditorTextBank = 8;
inline constexpr u32 kSealNameBank = 12;

inline std::vector<u8> CapsuleEditorScreen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void WriteCapsuleEditorArchive()
{
    std::vector<std::vector<u8>> members(300, std::vector<u8>(4));
    // Tiles 1-3 filled with colours 1-3.
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 tile = 1; tile < 4; ++tile) {
        std::fill(pixels.begin() + 32 * tile, pixels.begin() + 32 * (tile + 1), static_cast<u8>(tile * 0x11));
    }
    for (u32 member : { 267u, 268u, 269u }) {
        members[member] = CharacterFile(4, 1, pixels);
    }
    std::vector<u16> back(32 * 32, 1);
    std::vector<u16> grid(32 * 32, 0);
    for (u32 i = 0; i < 12; ++i) {
        const u32 column = ((i % 4) * 56 + 40) / 8;
        const u32 row = ((i / 4) * 53 + 27) / 8;
        for (u32 y = row - 2; y <= row + 1; ++y) {
            for (u32 x = column - 2; x <= column + 1; ++x) {
                grid[32 * y + x] = 2;
            }
        }
    }
    std::vector<u16> caseMap(32 * 32, 0);
    std::vector<u16> disc(32 * 32, 0);
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            const int dx = static_cast<int>(x * 8 + 4) - 190;
            const int dy = static_cast<int>(y * 8 + 4) - 70;
            if (x < 12) {
                caseMap[32 * y + x] = 2;
            }
            if (dx * dx + dy * dy <= 60 * 60) {
                disc[32 * y + x] = 3;
            }
        }
    }
    for (u32 i = 0; i < back.size(); ++i) {
        back[i] = grid[i] != 0 ? grid[i] : back[i];
    }
    members[284] = CapsuleEditorScreen(back);
    members[285] = CapsuleEditorScreen(std::vector<u16>(32 * 32, 0));
    members[282] = CapsuleEditorScreen(caseMap);
    members[283] = CapsuleEditorScreen(disc);
    members[288] = PaletteFile({ 0, Rgb15(2, 4, 12), Rgb15(4, 20, 20), Rgb15(28, 28, 28) });
    // Colour 0 is the lower screen's backdrop behind both clear layers.
    members[287] = PaletteFile({ Rgb15(4, 6, 10), Rgb15(4, 6, 10), Rgb15(18, 10, 4), Rgb15(30, 30, 30) });
    members[294] = PaletteFile({ 0, Rgb15(30, 30, 30), Rgb15(10, 10, 10) });
    // The sprites: {chars, palette, cells, animations}.
    auto square = [](u32 colour) { return std::vector<u8>(4 * 32, static_cast<u8>(colour * 0x11)); };
    std::vector<u8> icons = square(1);
    const std::vector<u8> gold = square(2);
    icons.insert(icons.end(), gold.begin(), gold.end());
    members[266] = ObjCharacterFile(2, 4, icons);
    members[286] = PaletteLinesFile({ 0, Rgb15(20, 20, 20), Rgb15(30, 24, 4) }, 1);
    const std::vector<std::vector<u8>> iconBanks = OneCellPerAnimation(2, 1, 4);
    members[174] = iconBanks[0];
    members[82] = iconBanks[1];
    std::vector<u8> ring(8 * 32, 0);
    for (u32 i = 0; i < 16; ++i) {
        for (u32 edge : { 0u, 1u, 14u, 15u }) {
            SetCharPixel4(ring.data(), 2, i, edge, 3);
            SetCharPixel4(ring.data(), 2, edge, i, 3);
            SetCharPixel4(ring.data(), 2, i, 16 + edge, 3);
            SetCharPixel4(ring.data(), 2, edge, 16 + i, 3);
        }
    }
    members[275] = ObjCharacterFile(2, 4, ring);
    members[291] = PaletteLinesFile({ 0, 0, 0, Rgb15(31, 4, 4) }, 1);
    members[179] = iconBanks[0];
    members[87] = iconBanks[1];
    for (u32 seal = 1; seal <= 80; ++seal) {
        members[SealTable_GetCharMember(seal)] = ObjCharacterFile(2, 2, square(1 + seal % 3));
    }
    members[293] = PaletteLinesFile({ 0, Rgb15(31, 8, 8), Rgb15(8, 28, 8), Rgb15(8, 8, 31) }, 1);
    const std::vector<std::vector<u8>> sealBanks = OneCellPerAnimation(1, 1, 4);
    members[93] = sealBanks[0];
    members[1] = sealBanks[1];
    members[180] = sealBanks[0];
    members[88] = sealBanks[1];
    // The buttons (palette lines 0 and 1) and corner markers (line 2): a
    // 16 x 16 square of colour 1, 2 and 3 for done and cancel, the page and
    // preview buttons, the markers.
    std::vector<u16> lines(48, 0);
    for (u32 line = 0; line < 3; ++line) {
        lines[16 * line + 1] = Rgb15(28, 6, 6);
        lines[16 * line + 2] = Rgb15(6, 20, 28);
        lines[16 * line + 3] = Rgb15(30, 30, 10);
    }
    members[290] = PaletteLinesFile(lines, 3);
    for (const auto &[chars, colour] : { std::pair { 270u, 1u }, { 272u, 2u }, { 273u, 2u }, { 274u, 2u }, { 265u, 3u } }) {
        members[chars] = ObjCharacterFile(2, 2, square(colour));
    }
    for (const auto &[cells, anims] : { std::pair { 173u, 81u }, { 175u, 83u }, { 176u, 84u }, { 177u, 85u }, { 178u, 86u } }) {
        members[cells] = sealBanks[0];
        members[anims] = sealBanks[1];
    }
    WriteDataFile(Archive_GetPath(kCapsuleEditorArchive), BuildArchive(members));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, sealBanks[1]);
}

// Archive 19's three icon palettes (lines green, orange, violet) and its
// third cell layout with the icons of the kinds given: each a 16 x 16
// square of colour 1 in both animation frames.
inline void WriteCapsuleEditorIcons(const std::vector<u16> &kinds)
{
    u32 count = 8;
    for (u16 kind : kinds) {
        count = std::max(count, CreatureIcon_GetMemberIndex(kind, 0, 0) + 1);
    }
    std::vector<std::vector<u8>> members(count, std::vector<u8>(4));
    std::vector<u16> lines(48, 0);
    const u16 colours[3] = { Rgb15(6, 26, 6), Rgb15(30, 16, 2), Rgb15(20, 6, 28) };
    for (u32 line = 0; line < 3; ++line) {
        lines[16 * line + 1] = colours[line];
    }
    members[CreatureIcon_GetPaletteMemberIndex()] = PaletteLinesFile(lines, 3);
    const std::vector<std::vector<u8>> banks = OneCellPerAnimation(2, 1, 4);
    members[CreatureIcon_GetCellMemberIndex3()] = banks[0];
    members[CreatureIcon_GetAnimMemberIndex3()] = banks[1];
    for (u16 kind : kinds) {
        members[CreatureIcon_GetMemberIndex(kind, 0, 0)] = ObjCharacterFile(2, 4, std::vector<u8>(8 * 32, 0x11));
    }
    WriteDataFile(Archive_GetPath(CREATURE_ICON_ARCHIVE), BuildArchive(members));
}

inline std::map<u32, std::vector<u8>> CapsuleEditorBanks()
{
    const char *texts[] = { "EDIT", "CLOSE", "ATTACH", "DETACH", "SWAP", "DONE", "CANCEL", "CHOOSE A CAPSULE",
        "WHAT WILL YOU DO", "DETACHED", "SWAP WITH WHICH", "SWAPPED", "DECORATED", "COMING OUT", "QUIT EDITING",
        "THE CAPSULE IS FULL", "NONE LEFT" };
    std::vector<Codes> entries;
    for (const char *text : texts) {
        entries.push_back(GameText(text));
    }
    std::vector<Codes> names;
    for (u32 n = 0; n <= 80; ++n) {
        names.push_back(GameText("SEAL " + std::to_string(n)));
    }
    return { { kCapsuleEditorTextBank, BuildMessageBank(entries, 0x0808) }, { kSealNameBank, BuildMessageBank(names, 0x1212) } };
}

// The seal effects of the given kinds in archive 99, each one ring of
// discs emitted at once that lives long enough to be seen.
inline void WriteCapsuleSealParticles(const std::vector<u32> &seals)
{
    constexpr u16 kColours[] = { 0x001F, 0x03E0, 0x7C00 };
    std::map<u32, std::vector<u8>> members;
    for (u32 seal : seals) {
        ParticleDefinitionSpec ring = ParticleDefinitionOf(2, 0);
        ParticleDefinition &d = ring.base;
        d.flags |= PARTICLE_DEF_ONE_SHOT;
        d.perEmission = 8 * FX_ONE;
        d.radius = 2 * FX_ONE;
        d.speedDirection = FX_ONE / 32;
        d.baseScale = FX_ONE / 4;
        d.duration = 1;
        d.lifetime = 40;
        d.color = kColours[(1 + seal) % 3];
        d.airResistance = 128;
        members[SealTable_GetEffectMember(seal)] = BuildParticleFile({ ring }, { DiscTexture(1, 1, 0x7FFF) }).bytes;
    }
    WriteParticleArchive(99, members);
}

} // namespace test
