#pragma once
// One command of the alternate world's event runner played by hand, as the
// runner plays it: each frame the step at the current index is called, again
// at once while it answers 1, until it waits (0) or has finished (2); either
// called directly or from a field task of its own. Also a
// walk field set up in kind 9 on a layer of floors and a ceiling around the
// player, with the water mount under the player. Header-only.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/alt_water_mount.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "support/gimmick_field.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace test {

struct TornCommand {
    const TornWorldEventSteps &steps;
    const void *args = nullptr;
    u16 step = 0;
    bool done = false;
    int frames = 0; // frames run so far
    TornWorldSystem *system = nullptr;
    std::function<void()> beforeFrame; // around each frame's calls, in the task
    std::function<void()> afterFrame;

    // One frame's calls; the result of the last call.
    u32 Frame(TornWorldSystem *on)
    {
        ++frames;
        for (int calls = 0; calls < 16; ++calls) {
            if (step >= steps.count) {
                ADD_FAILURE() << "step " << step << " past the array";
                done = true;
                return TORN_WORLD_STEP_DONE;
            }
            const u32 result = steps.steps[step](on, nullptr, &step, args);
            if (result != TORN_WORLD_STEP_AGAIN) {
                done = result == TORN_WORLD_STEP_DONE;
                return result;
            }
        }
        ADD_FAILURE() << "step " << step << " asks again without end";
        done = true;
        return TORN_WORLD_STEP_DONE;
    }

    // As the runner: inside a field task, so the player's own control waits.
    static s32 Task(FieldTask *task)
    {
        auto *command = static_cast<TornCommand *>(FieldTask_GetEnv(task));
        if (command->beforeFrame) {
            command->beforeFrame();
        }
        command->Frame(command->system);
        if (command->afterFrame) {
            command->afterFrame();
        }
        return command->done ? 1 : 0;
    }
    void Start(FieldSystem *field, TornWorldSystem *on)
    {
        system = on;
        FieldTask_Start(field, Task, this);
    }
};

inline constexpr u32 kTornHome = 415;

// Planes: 0 the floor under the player (height top), 1 a floor about 42
// tiles below, 2 a ceiling about 42 tiles above; each over tiles x 0-8, z 0-20.
struct TornLayerField : GimmickField {
    TornWorldSystem *system = nullptr;
    s32 top = 0;

    // edit runs on the written tree before the map is set up in kind 9.
    bool Open(std::vector<u8> objects = {}, const std::function<void()> &edit = {})
    {
        if (!Start()) {
            return false;
        }
        RunUntilOpen(60);
        top = Player()->y / 2;
        const s16 y = static_cast<s16>(top);
        TornLayerRecord layer;
        layer.planes = {
            { 0, 0, { 0, static_cast<s16>(y - 1), 0, 8, 1, 20 }, 9 },
            { 0, 0, { 0, static_cast<s16>(y - 44), 0, 8, 4, 20 }, 9 },
            { 3, 0, { 0, static_cast<s16>(y + 40), 0, 8, 4, 20 }, 9 },
        };
        layer.objects = std::move(objects);
        WriteTornWorldArchives({ TornDirectory({ { kTornHome, 0, 0, 0, 0 } }), TornLayerFile(layer) },
            { TornGrid(9, 21, 0x0001) });
        if (edit) {
            edit();
        }
        ReopenWith(TORN_WORLD_GIMMICK_KIND);
        system = TornWorld_Get(field);
        return system != nullptr;
    }

    // The water mount under the player, as a surfing player in the mode has.
    PoolObject *Mount(u32 orientation)
    {
        FieldEffectManager *effects = FieldSystem_GetFieldEffects(field);
        if (!FieldEffectManager_IsKindLoaded(effects, FIELD_EFFECT_KIND_ALT_MOUNT)) {
            FieldEffectManager_LoadKind(effects, FIELD_EFFECT_KIND_ALT_MOUNT);
        }
        MapObject *player = Player();
        PoolObject *mount = AltWaterMount_Create(Avatar(), player->x, player->y / 2, player->z,
            player->facingDirection, 1, orientation);
        PlayerAvatar_SetSurfBlob(Avatar(), mount);
        return mount;
    }

    // A list through the mode's runner: the field frames until its event
    // task has ended (at most limit), each followed by each().
    int RunList(const TornWorldEventCommand *list, int limit, const std::function<void(int)> &each = {})
    {
        TornWorld_StartEventCommands(system, list);
        int frames = 0;
        while (FieldSystem_HasTask(field) && frames < limit) {
            Frame();
            ++frames;
            if (each) {
                each(frames);
            }
        }
        return frames;
    }

    // The command in its field task until it ends (at most limit frames of
    // its own), then the frames until the task is gone.
    void Play(TornCommand &command, int limit)
    {
        if (command.system == nullptr) {
            command.Start(field, system);
        }
        for (int i = 0; i < limit + 4 && !command.done && command.frames < limit; ++i) {
            Frame();
        }
        for (int i = 0; i < 4 && FieldSystem_HasTask(field); ++i) {
            Frame();
        }
    }
};

} // namespace test
