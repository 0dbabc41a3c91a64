#pragma once
// The battle's sprite pictures, small enough for a test: archive 27's
// party lineup (party_lineup_data.h) and ground platforms (a 64 x 32 ellipse per terrain and side, compressed as
// the cartridge keeps them, with palettes whose colour 15 names their
// member; colours 0 and 1 are the ground's, as the platform palette also
// takes BG palette 7, where the background's ground lies) and the trainer pictures of archives 60 (fronts) and 6 (backs),
// five members per class, whose animation frames carry the user attributes
// the trainer tasks read (1 starts the flash, 0xFFF ends, 0x1nn jumps to
// sequence nn - 1), with the gauges' members (battle_gauge_data.h) and the
// command menu's cursor frame, party balls and pointing hand
// (menu_sprite_data.h). Members can be left short or missing for the
// hostile cases. Header-only.
#include "g2d_resource/g2d_records.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_gauge_data.h"
#include "support/battler_copy_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/party_lineup_data.h"
#include "support/trainer_picture_builder.h"
#include "support/menu_sprite_data.h"

#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace test {

inline constexpr u32 kPlatformArchive = 27;
inline constexpr u32 kPlatformArchiveMembers = 177;
inline constexpr u32 kTrainerFrontArchive = 60;
inline constexpr u32 kTrainerBackArchive = 6;

inline u16 PlatformPaletteMark(u32 member)
{
    return static_cast<u16>(0x0400 + member);
}

// A 64 x 32 ellipse of colour 3 with a rim of 4, in 1D sprite tiles.
inline std::vector<u8> PlatformPixels()
{
    std::vector<u8> pixels(8 * 4 * 32, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 64; x++) {
            const double dx = (static_cast<double>(x) - 31.5) / 32.0;
            const double dy = (static_cast<double>(y) - 15.5) / 16.0;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) {
                continue;
            }
            const u8 colour = d > 0.75 ? 4 : 3;
            const u32 at = ((y / 8) * 8 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
            pixels[at] |= static_cast<u8>(x % 2 == 0 ? colour : colour << 4);
        }
    }
    return pixels;
}

// One 64 x 32 OAM centred on the sprite.
inline CellDesc WideCell()
{
    CellDesc cell;
    cell.oams.push_back({ static_cast<u16>(0x4000 | 0x00F0), static_cast<u16>(0xC000 | 0x01E0), 0 });
    cell.minX = -32;
    cell.maxX = 32;
    cell.minY = -16;
    cell.maxY = 16;
    return cell;
}

inline std::vector<u8> Compressed(const std::vector<u8> &file)
{
    return EncodeLz77(file, false);
}

// The platforms' members of archive 27 (characters, cells, animations and
// palettes) into an archive's member list, grown to hold them.
inline void AddPlatformMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() < kPlatformArchiveMembers) {
        members.resize(kPlatformArchiveMembers, std::vector<u8>(4));
    }
    const std::vector<u8> chars = Compressed(ObjCharacterFile(8, 4, PlatformPixels()));
    for (u32 m = 127; m < kPlatformArchiveMembers; m++) {
        members[m] = chars;
    }
    CellBankDesc cells;
    cells.cells.push_back(WideCell());
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    for (u32 m : { 128u, 131u }) {
        members[m] = Compressed(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)));
    }
    for (u32 m : { 129u, 132u }) {
        members[m] = Compressed(G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
    }
    for (u32 m = 1; m < 70; m++) {
        std::vector<u16> colours(16, 0);
        colours[0] = Rgb15(9, 21, 7);
        colours[1] = Rgb15(7, 17, 5);
        colours[3] = Rgb15(26, 21, 12);
        colours[4] = Rgb15(16, 11, 6);
        colours[15] = PlatformPaletteMark(m);
        members[m] = PaletteFile(colours);
    }
}

// Archive 27 with the platforms; the listed members are left 4 bytes long;
// `more` adds members of its own.
inline void WritePlatformArchive(const std::set<u32> &shortMembers = {},
    void (*more)(std::vector<std::vector<u8>> &members) = nullptr)
{
    std::vector<std::vector<u8>> members(kPlatformArchiveMembers, std::vector<u8>(4));
    AddPlatformMembers(members);
    AddPartyLineupMembers(members);
    AddMenuCursorMembers(members);
    AddBattlerCopyMembers(members);
    for (u32 m : shortMembers) {
        members[m] = std::vector<u8>(4);
    }
    AddGaugeMembers(members);
    if (more != nullptr) {
        more(members);
    }
    WriteDataFile(Archive_GetPath(kPlatformArchive), BuildArchive(members));
}

// Sequence 0 stands; sequence 1 throws (frames 0-5, 2 frames each,
// played once); sequence 2 is the entry pose. Enemies' sequence 1 lights
// the flash at its second frame and ends at its fourth.
inline std::vector<TrainerSequence> TrainerSequences(bool front)
{
    if (front) {
        return { { { 4, 0 } }, { { 2, 0 }, { 2, 1 }, { 2, 0 }, { 2, 0xFFF } }, { { 4, 0 } } };
    }
    return { { { 4, 0 } }, { { 2, 0 }, { 2, 0 }, { 2, 0 }, { 2, 0 }, { 2, 0 }, { 2, 0 } }, { { 4, 0 } } };
}

// Both picture archives with the classes up to `classes`; a class in
// `missing` has 4-byte members.
inline void WriteTrainerPictureArchives(u32 classes = 2, const std::set<u32> &missing = {})
{
    for (bool front : { true, false }) {
        std::vector<std::vector<u8>> members;
        for (u32 c = 0; c < classes; c++) {
            std::vector<std::vector<u8>> picture
                = TrainerPictureFiles(TrainerSequences(front), front ? Rgb15(28, 6, 6) : Rgb15(6, 10, 28));
            if (missing.count(c) != 0) {
                picture.assign(5, std::vector<u8>(4));
            }
            members.insert(members.end(), picture.begin(), picture.end());
        }
        WriteDataFile(Archive_GetPath(front ? kTrainerFrontArchive : kTrainerBackArchive), BuildArchive(members));
    }
}

// The pictures of the battle fixtures' creature kinds (both faces, both
// genders, plain and shiny palettes, heights 0) and the shadow strip: one
// body from behind, another from the front.
inline void WriteBattleCreaturePictures(const std::vector<u32> &kinds = { 7, 16 })
{
    std::map<u32, std::vector<u8>> members;
    for (u32 kind : kinds) {
        for (u32 picture = 0; picture < 4; picture++) {
            members[kind * 6 + picture] = CreaturePictureFile(BodyPicture(picture < 2 ? 0 : 1), 0x1234, false);
        }
        members[kind * 6 + 4] = PaletteFile(CreaturePalette(kind % 2 != 0));
        members[kind * 6 + 5] = PaletteFile(CreaturePalette(kind % 2 == 0));
    }
    WriteArchiveMembers(Archive_GetPath(4), members);
    std::map<u32, std::vector<u8>> heights;
    for (u32 kind : kinds) {
        for (u32 picture = 0; picture < 4; picture++) {
            heights[kind * 4 + picture] = { 0 };
        }
    }
    WriteArchiveMembers(Archive_GetPath(5), heights);
    // No motion scripts: every motion ends as it starts.
    WriteDataFile(Archive_GetPath(94), BuildArchive({ std::vector<u8> {} }));
    WriteArchiveMembers(Archive_GetPath(117), {
        { 251, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
        { 252, PaletteFile(kShadowColours) },
    });
}

// Everything the trainer tasks and platforms draw from, with the sprite
// lists' default animation.
inline void WriteBattleGraphicsData()
{
    WritePlatformArchive();
    WriteTrainerPictureArchives();
    WritePointingHandArchive();
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
}

} // namespace test
