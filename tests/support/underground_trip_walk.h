#pragma once
// Steps for tests that take the underground trip in a walking field: the
// start from the way down at home, a number of frames, frames until a condition holds, and the way down (A on
// every other frame, which answers the kit's question and the save, until
// the transfer is over and the radar runs). Header-only.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/underground/underground_radar.h"
#include "support/walk_field.h"

#include <functional>
#include <vector>

namespace test {

// The player on the way down at home (40, 200) and the transfer started.
inline void StartTheTripDown(WalkField &scene)
{
    MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
    player->x = 40;
    player->z = 200;
    FieldSystem_StartUndergroundTransfer(scene.field);
}

inline void RunFrames(WalkField &scene, int n)
{
    for (int i = 0; i < n; ++i) {
        scene.Frame();
    }
}

// The frames it took; the limit when the condition never held.
inline int RunFramesUntil(WalkField &scene, const std::function<bool()> &done, int limit)
{
    int n = 0;
    for (; !done() && n < limit; ++n) {
        scene.Frame();
    }
    return n;
}

inline UndergroundRadar *TripRadar(const WalkField &scene)
{
    return static_cast<UndergroundRadar *>(scene.field->undergroundState);
}

// The frames it took; the limit when the radar never came up.
inline int WalkDownToTheRadar(WalkField &scene, int limit = 900)
{
    int down = 0;
    for (; down < limit
         && !(!FieldSystem_HasTask(scene.field) && TripRadar(scene) != nullptr
             && TripRadar(scene)->state == UNDERGROUND_RADAR_RUNNING);
         ++down) {
        scene.Frame(down % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_A });
    }
    return down;
}

} // namespace test
