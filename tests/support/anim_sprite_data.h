#pragma once
// The graphics move-animation scripts draw their own sprites with: member
// 12 of archives 21-24 (characters, palette, cells and animations of a
// 64 x 64 square in one colour; characters, cells and animations
// compressed as the cartridge keeps them) and archive 27's copy frame
// (members 75-78, uncompressed). Header-only.
#include "game/system/files/archive.h"
#include "support/battler_copy_data.h"
#include "support/creature_picture_builder.h"
#include "support/lz77_encoder.h"
#include "support/trainer_picture_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kAnimSpriteMember = 12;

inline void WriteAnimSpriteArchives(u16 colour = 0x03FF)
{
    const std::vector<std::vector<u8>> files = TrainerPictureFiles({ { { 1, 0 } } }, colour);
    const u32 archives[4] = { 21, 22, 23, 24 };
    for (u32 kind = 0; kind < 4; kind++) {
        const bool compressed = kind != 1;
        WriteArchiveMembers(Archive_GetPath(archives[kind]),
            { { kAnimSpriteMember, compressed ? EncodeLz77(files[kind], false) : files[kind] } });
    }
    std::vector<std::vector<u8>> copy;
    AddBattlerCopyMembers(copy);
    std::map<u32, std::vector<u8>> members;
    for (u32 m = kCopyPaletteMember; m <= kCopyAnimsMember; m++) {
        members[m] = copy[m];
    }
    WriteArchiveMembers(Archive_GetPath(27), members);
}

} // namespace test
