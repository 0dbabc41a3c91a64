#pragma once
// A linked window console's trip underground, once OpenLinked has started
// its field: the sound and blend fades join each frame, the player stands at
// (40, 200) and takes the transfer, and A every other frame (counted in
// frame) answers the question and the save until the radar runs. False when
// it does not within the time. Header-only: its users link the underground.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/sound/sound.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_radar.h"
#include "support/link_scene_window.h"

#include <functional>
#include <vector>

namespace test {

inline bool GoUndergroundInWindow(LinkSceneWindow &scene, u32 &frame, int milliseconds = 30000)
{
    const std::function<void()> host = scene.afterFrame;
    scene.afterFrame = [host] {
        Sound_Update();
        BlendFade_Update();
        host();
    };
    UndergroundLink_Set(nullptr);
    MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
    player->x = 40;
    player->z = 200;
    FieldSystem_StartUndergroundTransfer(scene.field);
    scene.held = {};
    scene.watch = [&] { scene.held = ++frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {}; };
    const bool running = scene.Until([&] {
        const auto *radar = static_cast<const UndergroundRadar *>(scene.field->undergroundState);
        return !FieldSystem_HasTask(scene.field) && radar != nullptr && radar->state == UNDERGROUND_RADAR_RUNNING;
    }, milliseconds);
    scene.watch = nullptr;
    scene.held = {};
    return running;
}

} // namespace test
