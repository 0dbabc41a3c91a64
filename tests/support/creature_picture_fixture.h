#pragma once
// The data tree a creature picture test needs: builder pictures and
// palettes in archive 4 (forward pass) and 165 (backward pass), the shadow
// strip and its colours in archive 117, and animation scripts in archive
// 94. Header-only, so that a test program links it with the game's core.
#include "game/system/files/archive.h"
#include "support/creature_picture_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <map>
#include <vector>

namespace test {

enum CreaturePictureMember : u16 {
    PICTURE_BODY_0 = 0,   // BodyPicture(0)
    PICTURE_BODY_1 = 1,   // BodyPicture(1)
    PICTURE_SHORT = 2,    // BodyPicture(0) two bytes short
    PICTURE_PALETTE_WARM = 3,
    PICTURE_PALETTE_COOL = 4,
    PICTURE_BODY_2 = 5,   // BodyPicture(2)
    PICTURE_MISSING = 40, // beyond the archive
};

inline constexpr u16 kBackwardPictureArchive = 165;
inline constexpr u16 kBackwardBody = 0;  // BodyPicture(3)
inline constexpr u16 kBackwardPalette = 1;

// Colours 1-3 body shades, 4 rim, 5 eyes, 6-8 spots, 9-14 marks.
inline std::vector<u16> CreaturePalette(bool warm)
{
    std::vector<u16> colours(16, 0);
    colours[0] = Rgb15(31, 0, 31);
    if (warm) {
        colours[1] = Rgb15(31, 24, 8);
        colours[2] = Rgb15(28, 18, 4);
        colours[3] = Rgb15(24, 12, 2);
    } else {
        colours[1] = Rgb15(10, 22, 31);
        colours[2] = Rgb15(6, 16, 28);
        colours[3] = Rgb15(4, 10, 22);
    }
    colours[4] = Rgb15(6, 4, 4);
    colours[5] = Rgb15(2, 2, 2);
    colours[6] = Rgb15(31, 6, 6);
    colours[7] = Rgb15(24, 2, 4);
    colours[8] = Rgb15(16, 0, 2);
    for (u32 i = 9; i < 15; ++i) {
        colours[i] = Rgb15(4 * (i - 8), 31, 31 - 4 * (i - 8));
    }
    return colours;
}

inline const std::vector<u16> kShadowColours = { 0, Rgb15(4, 4, 6) };

inline std::vector<u8> PlainPicture(u16 archive, u16 member)
{
    if (archive == kBackwardPictureArchive) {
        return BodyPicture(3);
    }
    return BodyPicture(member == PICTURE_BODY_1 ? 1 : member == PICTURE_BODY_2 ? 2 : 0);
}

inline void WriteCreaturePictureArchives(const std::map<u32, std::vector<u8>> &scripts = {})
{
    WriteArchiveMembers(Archive_GetPath(4), {
        { PICTURE_BODY_0, CreaturePictureFile(BodyPicture(0), 0x1234, false) },
        { PICTURE_BODY_1, CreaturePictureFile(BodyPicture(1), 0xBEEF, false) },
        { PICTURE_SHORT, CreaturePictureFile(BodyPicture(0), 0x1234, false, 2) },
        { PICTURE_PALETTE_WARM, PaletteFile(CreaturePalette(true)) },
        { PICTURE_PALETTE_COOL, PaletteFile(CreaturePalette(false)) },
        { PICTURE_BODY_2, CreaturePictureFile(BodyPicture(2), 0x0042, false) },
    });
    WriteArchiveMembers(Archive_GetPath(kBackwardPictureArchive), {
        { kBackwardBody, CreaturePictureFile(BodyPicture(3), 0x7A5C, true) },
        { kBackwardPalette, PaletteFile(CreaturePalette(false)) },
    });
    WriteArchiveMembers(Archive_GetPath(117), {
        { 251, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
        { 252, PaletteFile(kShadowColours) },
    });
    if (!scripts.empty()) {
        WriteArchiveMembers(Archive_GetPath(94), scripts);
    }
}

} // namespace test
