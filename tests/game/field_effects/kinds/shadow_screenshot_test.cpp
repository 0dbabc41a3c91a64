// Shadows and a reflection in the real window, at home (map 415) with the
// full effect archive: the player and home's people with their shadows in
// the morning; the same after the clock moves to late night and 80 frames,
// the shadows fainter and smaller; and home's first person on a tile of
// behaviour 0x10 (ice) with its reflection lying south of it.
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/sys_task.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/home_window.h"
#include "support/host_clock.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct EffectHome : test::HomeWindow {
    int Compare(const char *name) { return HomeWindow::Compare(test::GoldenPath(__FILE__, name)); }

    // Home's tree with the effect archive, and the tile given a behaviour.
    void Open(s32 tileX = -1, s32 tileZ = -1, u16 behavior = 0)
    {
        HomeWindow::Open();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        tree.fieldEffects = test::FieldEffectArchiveMembers();
        if (tileX >= 0) {
            test::LandDataParts floor = test::CheckeredFloor();
            floor.heights = test::FlatHeightSection(8 * 4096);
            floor.attributes[tileZ * 32 + tileX] = behavior;
            tree.landData[10] = test::BuildLandData(floor);
        }
        test::WriteFieldDataTree(tree);
    }

    void Frames(int count)
    {
        for (int n = 0; n < count; n++) {
            Frame();
        }
    }

    u32 CountLive() const
    {
        const FieldEffectManager *manager = FieldSystem_GetFieldEffects(&field);
        return manager != nullptr ? static_cast<u32>(ObjectPool_GetActiveCount(manager->pool)) : 0;
    }

    const ShadowResource *Shadow() const
    {
        return static_cast<const ShadowResource *>(
            FieldEffectManager_GetKindResource(FieldSystem_GetFieldEffects(&field), 0));
    }
};

void SetHour(test::HostClock &clock, int hour)
{
    clock.SetUtc(2008, 9, 28, hour, 0, 0);
    Clock_Init();
}

TEST(ShadowScreenshot, ShadowsInTheMorningAndFainterSmallerOnesLateAtNight)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::HostClock clock { "UTC0" };
        SetHour(clock, 6);
        EffectHome home;
        home.Open();
        std::printf("init frames %d\n", home.OpenMap());
        home.Frames(2);
        std::printf("effects %u\n", home.CountLive());
        // The map's own tasks: all but one per object and one per effect.
        const u32 objects = MapObjectManager_GetCount(static_cast<MapObjectManager *>(home.field.mapObjectManager));
        std::printf("map tasks %u\n", SysTask_GetUsedCount(SysTask_GetMainList()) - objects - home.CountLive());
        const ShadowResource *shadow = home.Shadow();
        if (shadow == nullptr) {
            std::printf("no shadow kind\n");
            return 1;
        }
        std::printf("morning alpha %d scale %d\n", shadow->alpha >> 12, shadow->scale.x);
        int failures = home.Compare("shadows_morning.png") != 0;
        SetHour(clock, 2);
        home.Frames(80);
        std::printf("late alpha %d scale %d state %u\n", shadow->alpha >> 12, shadow->scale.x, shadow->state);
        failures += home.Compare("shadows_late_night.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("morning alpha 14 scale 4096\n"), std::string::npos) << child.output;
    // A frame of 64 objects and 80 effects on this map gets every task it
    // asks for from the main list.
    const size_t at = child.output.find("map tasks ");
    ASSERT_NE(at, std::string::npos) << child.output;
    const int mapTasks = std::stoi(child.output.substr(at + 10));
    std::printf("main list: %d map tasks + 64 objects + 80 effects, %d entries free\n", mapTasks,
        SYSTASK_MAIN_CAPACITY - mapTasks - 64 - 80);
    EXPECT_LE(mapTasks + 64 + 80, SYSTASK_MAIN_CAPACITY);
    EXPECT_NE(child.output.find("late alpha 4 scale 3584 state 1\n"), std::string::npos) << child.output;
}

TEST(ShadowScreenshot, APersonOnIceShowsItsReflection)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::HostClock clock { "UTC0" };
        SetHour(clock, 6);
        EffectHome home;
        // Home's first person stands on (2, 3).
        home.Open(2, 3, 0x10);
        std::printf("init frames %d\n", home.OpenMap());
        home.Frames(2);
        auto *objects = static_cast<MapObjectManager *>(home.field.mapObjectManager);
        MapObject *person = MapObjectManager_FindByLocalId(objects, 1);
        if (person == nullptr) {
            std::printf("no person\n");
            return 1;
        }
        std::printf("person on %d %d behaviour %u reflection %d\n", person->x, person->z, person->tileBehavior,
            MapObject_HasStatus(person, MAP_OBJECT_REFLECTION_MADE) ? 1 : 0);
        std::printf("effects %u\n", home.CountLive());
        const int failures = home.Compare("reflection_on_ice.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("person on 2 3 behaviour 16 reflection 1\n"), std::string::npos) << child.output;
}

} // namespace
