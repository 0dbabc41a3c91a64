// An emote icon in the real window, at home (map 415) with the full effect
// archive: home's first person with a set-0 icon at the top of its arc, the
// third and fourth updates after it was made (both 12.0 up).
#include "game/field/objects/map_object.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/system/frame/clock.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/home_window.h"
#include "support/host_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(EmoteScreenshot, AnIconStandsAboveThePersonAtTheTopOfItsArc)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::HostClock clock { "UTC0" };
        clock.SetUtc(2008, 9, 28, 12, 0, 0);
        Clock_Init();
        test::HomeWindow home;
        home.Open();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        tree.fieldEffects = test::FieldEffectArchiveMembers();
        test::WriteFieldDataTree(tree);
        std::printf("init frames %d\n", home.OpenMap());
        home.Frame();
        home.Frame();
        auto *objects = static_cast<MapObjectManager *>(home.field.mapObjectManager);
        MapObject *person = MapObjectManager_FindByLocalId(objects, 1);
        if (person == nullptr) {
            std::printf("no person\n");
            return 1;
        }
        PoolObject *icon = FieldEffect_AddEmote(person, 0, 0, 0);
        if (icon == nullptr || EmoteEffect_GetActor(icon) == nullptr) {
            std::printf("no icon\n");
            return 1;
        }
        // A frame shows where the last one's update put the icon: the two
        // captured frames show updates 3 and 4.
        home.Frame();
        home.Frame();
        home.Frame();
        std::printf("rise %d\n", EmoteEffect_GetOffsetY(icon) >> 12);
        const int failures = home.Compare(test::GoldenPath(__FILE__, "emote_top_of_arc.png")) != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("rise 12\n"), std::string::npos) << child.output;
}

} // namespace
