#include "support/map_object_archive.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/tex_pattern_fixture.h"

#include <algorithm>

namespace test {

void WriteMapObjectArchive(const std::vector<u32> &emptyMembers)
{
    constexpr u32 kTextures = 421;
    constexpr u32 kModels = 24;
    constexpr u32 kAnimations = 23;
    const std::vector<u8> texture = BuildTextureFile(PictureTextures(1, 1)).bytes;
    const std::vector<u8> model = FaceModelFile(4096).bytes;
    const std::vector<u8> animation = TexAnimTableBytes({ 0 }, { 0 }, { 0 });
    std::vector<std::vector<u8>> members;
    members.insert(members.end(), kTextures, texture);
    members.insert(members.end(), kModels, model);
    members.insert(members.end(), kAnimations, animation);
    for (u32 member : emptyMembers) {
        if (member < members.size()) {
            members[member].clear();
        }
    }
    WriteDataFile(Archive_GetPath(81), BuildArchive(members));
}

} // namespace test
