#pragma once
// What a room's creature picture needs: archive 27's picture frame
// (members 111-114, which the cases can damage) and the builder pictures
// of archive 4, with species 1's front pictures (body 1, both genders)
// and its cool palette. Header-only.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battler_copy_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"

#include <vector>

namespace test {

inline constexpr u32 kFacilityPictureArchive = 27;
inline constexpr u32 kFacilityPicturePalette = 111;
inline constexpr u32 kFacilityPictureChars = 112;
inline constexpr u32 kFacilityPictureCells = 113;
inline constexpr u32 kFacilityPictureAnims = 114;
inline constexpr u32 kFacilityPictureSpecies = 1;

inline std::vector<std::vector<u8>> FacilityPictureMembers()
{
    std::vector<std::vector<u8>> members(kFacilityPictureAnims + 1, std::vector<u8>(4));
    AddPictureFrameMembers(members, kFacilityPicturePalette, kFacilityPictureChars, kFacilityPictureCells,
        kFacilityPictureAnims);
    return members;
}

inline void WriteFacilityPictureArchives(const std::vector<std::vector<u8>> &frame = FacilityPictureMembers())
{
    WriteDataFile(Archive_GetPath(kFacilityPictureArchive), BuildArchive(frame));
    const u32 base = 6 * kFacilityPictureSpecies;
    WriteArchiveMembers(Archive_GetPath(4), {
        { base + 2, CreaturePictureFile(BodyPicture(1), 0xBEEF, false) },
        { base + 3, CreaturePictureFile(BodyPicture(1), 0xBEEF, false) },
        { base + 4, PaletteFile(CreaturePalette(false)) },
        { base + 5, PaletteFile(CreaturePalette(false)) },
    });
}

} // namespace test
