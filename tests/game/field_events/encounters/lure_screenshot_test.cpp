// The lure's wash in the real window on the walking map (with encounter
// data, the player off the grass) in clear weather:
// started as the bag starts it, BG2 fades pink in over the map and the
// golden shows it at full weight (10 of 16 over the map) while the effect
// waits on the player's tile.
#include "game/field_events/encounters/lure_effect.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "support/fork_run.h"
#include "support/grass_field.h"
#include "support/scene_field.h"
#include "support/scene_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    const test::FieldDataTree tree = test::GrassFieldDataTree();
    test::WriteSceneData({}, {}, [&tree](test::FieldDataTree &t) { t = tree; });
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    scene.RunUntilOpen(60);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    void *env = Heap_AllocFromHead(HEAP_ID_FIELD, LureEffect_GetEnvSize());
    std::memset(env, 0, LureEffect_GetEnvSize());
    FieldTask_Start(scene.field, LureEffect_Task, env);
    // Choose, add, then 20 updates of the weight.
    for (int i = 0; i < 23; ++i) {
        scene.Frame();
    }
    const bool waiting = FieldSystem_HasTask(scene.field) && scene.field->task->function == LureEffect_Task &&
        LureEffect_GetState(FieldTask_GetEnv(scene.field->task)) == 3;
    std::printf("waiting on the tile %d\n", waiting ? 1 : 0);
    const int failures = scene.Compare(__FILE__, "lure_full_weight.png") != 0;
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(LureScreenshot, TheWashCoversTheMapAtFullWeight)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("waiting on the tile 1\n"), std::string::npos) << child.output;
}

} // namespace
