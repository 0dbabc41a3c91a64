#pragma once
// Archive 97 as the field cut-in and the flight arrival read it:
// 0-2 the band background (two tiles, deep blue and a pale stripe, a 32 x 32
// screen of them, their colours); 3 and 4 the sprite palettes (male, female:
// colour 1 white streaks, 2 the figure's body, blue or red, 3 its light top,
// 4 the flying creature's orange); 5 and 6 the creature picture's stand-in
// characters (10 x 10 tiles, overwritten) and its 80 x 80 cell in the
// picture loader's block order; 7 and 8 the flying creature (a 32 x 32
// orange square); 10-12 the streaks (cell 0 a 32 x 8 white bar, cell 1 a
// 16 x 8 one; sequence 0 shows cell 0, sequence 1 cell 1); 13-15 and 16-18
// the player figure (a 16 x 16 square; sequences 0-6 all show it). Every
// character file starts with a transparent tile. `members` keeps only the
// first n members; the sprite lists' default animation file is written
// beside it. WriteCutInPicture puts a creature's front picture (a warm
// round body) where the picture look-up finds it. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/creature_picture_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <array>
#include <cstring>
#include <vector>

namespace test {

inline constexpr u32 kFieldCutInArchive = 97;
inline constexpr size_t kFieldCutInMembers = 19;

inline std::array<u16, 3> CutInOam(s32 x, s32 y, u32 shape, u32 size, u16 tile)
{
    return { static_cast<u16>((static_cast<u32>(y) & 0xFF) | shape << 14),
        static_cast<u16>((static_cast<u32>(x) & 0x1FF) | size << 14), tile };
}

inline CellDesc CutInCell(std::vector<std::array<u16, 3>> oams, s16 half)
{
    CellDesc cell;
    cell.oams = std::move(oams);
    cell.maxX = half;
    cell.maxY = half;
    cell.minX = static_cast<s16>(-half);
    cell.minY = static_cast<s16>(-half);
    return cell;
}

// A transparent tile, then `tiles` tiles of one colour.
inline std::vector<u8> CutInTiles(u32 tiles, u8 colour)
{
    std::vector<u8> pixels((tiles + 1) * 32, static_cast<u8>(colour | colour << 4));
    std::memset(pixels.data(), 0, 32);
    return pixels;
}

inline std::vector<u8> CutInAnims(u32 sequences, const std::vector<u16> &cells)
{
    AnimBankDesc bank;
    for (u32 s = 0; s < sequences; ++s) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = cells[s < cells.size() ? s : cells.size() - 1];
        bank.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(bank));
}

inline std::vector<u16> CutInObjColours(u16 body)
{
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(31, 31, 31);
    colours[2] = body;
    colours[3] = Rgb15(30, 30, 20);
    colours[4] = Rgb15(31, 16, 2);
    colours[5] = Rgb15(31, 28, 10);
    return colours;
}

inline std::vector<std::vector<u8>> FieldCutInArchiveMembers()
{
    std::vector<std::vector<u8>> members(kFieldCutInMembers, std::vector<u8>(4, 0));

    std::vector<u8> bgTiles(2 * 32, 0x11);
    std::memset(bgTiles.data() + 32 + 12, 0x22, 8); // tile 1: rows 3 and 4 pale
    members[0] = CharacterFile(2, 1, bgTiles);
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(static_cast<u16>((x + 2 * y) % 5 == 0 ? 1 : 0));
        }
    }
    members[1] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    std::vector<u16> bgColours(16, 0);
    bgColours[1] = Rgb15(3, 5, 16);
    bgColours[2] = Rgb15(14, 20, 31);
    members[2] = PaletteFile(bgColours);

    members[3] = PaletteFile(CutInObjColours(Rgb15(4, 8, 28)));
    members[4] = PaletteFile(CutInObjColours(Rgb15(28, 6, 6)));

    members[5] = ObjCharacterFile(10, 10, std::vector<u8>(100 * 32, 0));
    CellBankDesc picture;
    picture.cells.push_back(CutInCell({ CutInOam(-40, -40, 0, 3, 0), CutInOam(24, -40, 2, 2, 64),
        CutInOam(24, -8, 2, 2, 72), CutInOam(-40, 24, 1, 2, 80), CutInOam(-8, 24, 1, 2, 88),
        CutInOam(24, 24, 0, 1, 96) }, 40));
    members[6] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(picture));

    members[7] = ObjCharacterFile(17, 1, CutInTiles(16, 4));
    CellBankDesc flyer;
    flyer.cells.push_back(CutInCell({ CutInOam(-16, -16, 0, 2, 1) }, 16));
    members[8] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(flyer));

    std::vector<u8> streakTiles = CutInTiles(6, 1);
    std::memset(streakTiles.data() + 5 * 32, 0x55, 2 * 32);
    members[10] = ObjCharacterFile(7, 1, streakTiles);
    CellBankDesc streaks;
    streaks.cells.push_back(CutInCell({ CutInOam(-16, -4, 1, 1, 1) }, 16));
    streaks.cells.push_back(CutInCell({ CutInOam(-8, -4, 1, 0, 5) }, 8));
    members[11] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(streaks));
    members[12] = CutInAnims(2, { 0, 1 });

    std::vector<u8> figureTiles = CutInTiles(4, 2);
    for (u32 tile = 1; tile <= 2; ++tile) {
        std::memset(figureTiles.data() + tile * 32, 0x33, 8); // the top two rows light
    }
    CellBankDesc figure;
    figure.cells.push_back(CutInCell({ CutInOam(-8, -8, 0, 1, 1) }, 8));
    for (u32 gender = 0; gender < 2; ++gender) {
        members[13 + 3 * gender] = ObjCharacterFile(5, 1, figureTiles);
        members[14 + 3 * gender] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(figure));
        members[15 + 3 * gender] = CutInAnims(7, { 0 });
    }
    return members;
}

inline void WriteFieldCutInArchive(size_t members = kFieldCutInMembers)
{
    std::vector<std::vector<u8>> all = FieldCutInArchiveMembers();
    all.resize(members < all.size() ? members : all.size());
    WriteDataFile(Archive_GetPath(kFieldCutInArchive), BuildArchive(all));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, CutInAnims(1, { 0 }));
}

inline void WriteCutInPicture(const CreatureRecord &creature)
{
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, &creature, CREATURE_FACE_FRONT);
    WriteArchiveMembers(Archive_GetPath(spec.archive), {
        { spec.characterMember, CreaturePictureFile(BodyPicture(0), 0x1234, false) },
        { spec.paletteMember, PaletteFile(CreaturePalette(true)) },
    });
}

} // namespace test
