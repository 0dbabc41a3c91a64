#pragma once
// The ship cut-scenes' archives 120 (four animations a scene) and 156
// (three): every model member is the door building (a body and a door
// node), every animation member a visibility animation of its door. By
// default each scene's first animation runs three frames with the door
// hidden and the others two frames, the door shown on their last frame
// only: a scene that holds its shorter animations on their last frame
// shows the door from its second frame on. framesOf overrides the length
// of animation members (the door then shown on the last frame only).
// Header-only.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/building_builder.h"

#include <functional>
#include <vector>

namespace test {

inline constexpr u32 kShipFirstArchive = 120;
inline constexpr u32 kShipSecondArchive = 156;
inline constexpr u32 kShipFirstMembers = 20;
inline constexpr u32 kShipSecondMembers = 8;

// A visibility animation of the door: hidden until its last frame.
inline std::vector<u8> ShipDoorAnim(u32 frames, bool shownAtLast)
{
    std::vector<bool> visible(frames, false);
    if (frames != 0 && shownAtLast) {
        visible.back() = true;
    }
    return DoorVisibilityAnimFile(visible);
}

// Model members and each row's first animation by variant.
inline bool IsShipModelMember(u32 archive, u32 member)
{
    return archive == kShipFirstArchive ? member % 5 == 2 : member == 1 || member == 5;
}
inline bool IsShipFirstAnimMember(u32 archive, u32 member)
{
    return archive == kShipFirstArchive ? member % 5 == 0 : member == 3 || member == 7;
}

inline std::vector<std::vector<u8>> ShipSceneMembers(u32 archive, const std::function<int(u32 member)> &framesOf = {})
{
    const u32 count = archive == kShipFirstArchive ? kShipFirstMembers : kShipSecondMembers;
    std::vector<std::vector<u8>> members(count);
    for (u32 m = 0; m < count; ++m) {
        if (IsShipModelMember(archive, m)) {
            members[m] = DoorBuildingModelFile();
            continue;
        }
        const bool first = IsShipFirstAnimMember(archive, m);
        const int given = framesOf ? framesOf(m) : -1;
        const u32 frames = given >= 0 ? static_cast<u32>(given) : first ? 3 : 2;
        members[m] = ShipDoorAnim(frames, given >= 0 || !first);
    }
    return members;
}

inline void WriteShipSceneArchives(const std::function<int(u32 archive, u32 member)> &framesOf = {})
{
    for (u32 archive : { kShipFirstArchive, kShipSecondArchive }) {
        std::function<int(u32)> of;
        if (framesOf) {
            of = [&](u32 member) { return framesOf(archive, member); };
        }
        WriteDataFile(Archive_GetPath(archive), BuildArchive(ShipSceneMembers(archive, of)));
    }
}

} // namespace test
