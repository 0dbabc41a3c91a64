// The story cutscene in the real window, compared with PNG goldens by both
// compositors: the first scene after the camera glide with message 14, its
// growers at full scale, the second scene's lights after figure 1 has
// vanished, and the third scene with message 22 and the player's name.
// The motion blur runs through the port's capture hooks; the host does not
// compose captures or per-line offsets, so no trail or wave shows.
#include "game/scenes/story_cutscene/story_cutscene_internal.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/script_scene_apps.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "port/port_game.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/story_cutscene_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Plays the cutscene in a forked child until a chosen moment, then holds the picture there while
// each compositor is compared with a golden image. RunToGolden sets up window, heaps, fonts and
// player, then alternates the process with HostFrame until the case's predicate holds. From then
// on HeldFrame takes over and redraws the scene without running the process. The process pointer
// is global because HeldFrame is handed over as a function without arguments. The parent judges a
// child by its exit code and by the scene and state it printed.
Process *sProcess = nullptr;

// The result can be null until the process has set up its data, so RunToGolden tests it before
// use.
const StoryCutsceneApp_Data *App()
{
    return static_cast<const StoryCutsceneApp_Data *>(Process_GetData(sProcess));
}

// Stands in for the part of the main loop that follows the process. The print list gets two
// passes, one on each side of the swap request, and the fades, the wipe and the V-blank work come
// after the host frame.
void HostFrame()
{
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

// The scene drawn again as it stands: objects without a step of the scene.
void HeldFrame()
{
    // The rest of the code only reads the app, but a redraw has to update its sprites and objects.
    auto *app = const_cast<StoryCutsceneApp_Data *>(App());
    CutsceneFrame *frame = &app->frame;
    if (frame->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(frame->spriteManager);
    }
    CutsceneFrame_BeginDraw(frame);
    SceneObject *objects = nullptr;
    u32 count = 0;
    // The type behind state depends on the scene number, so the cast and the object count have to
    // be chosen together.
    switch (app->scene) {
    case 0:
        objects = static_cast<CutsceneScene1 *>(app->state)->objects;
        count = S1_OBJECTS;
        break;
    case 1:
        objects = static_cast<CutsceneScene2 *>(app->state)->objects;
        count = S2_OBJECTS;
        break;
    default:
        objects = static_cast<CutsceneScene3 *>(app->state)->objects;
        count = S3_OBJECTS;
        break;
    }
    for (u32 i = 0; i < count; ++i) {
        const s32 playing = objects[i].playing;
        // With playing at 0 the update places and draws the object but leaves its animation where
        // it is. The old value is put back afterwards, so HeldFrame can be repeated for both
        // compositors with the same picture.
        objects[i].playing = 0;
        SceneObject_Update(&objects[i]);
        objects[i].playing = playing;
    }
    CutsceneFrame_EndDraw();
    HostFrame();
}

// Gives -1 when there is no scene to ask. Any scene number other than 0 and 1 is read as the third
// scene.
s32 SceneState(const StoryCutsceneApp_Data *app)
{
    if (app == nullptr || app->state == nullptr) {
        return -1;
    }
    switch (app->scene) {
    case 0:
        return static_cast<const CutsceneScene1 *>(app->state)->state;
    case 1:
        return static_cast<const CutsceneScene2 *>(app->state)->state;
    default:
        return static_cast<const CutsceneScene3 *>(app->state)->state;
    }
}

int RunToGolden(u32 gender, const std::function<bool(const StoryCutsceneApp_Data *)> &moment, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteStoryCutsceneData();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Port_OpenDoors();
    System_SetTopScreen(0);
    static Options options;
    Options_Init(&options);
    TrainerInfo *info = TrainerInfo_New(HEAP_ID_APPLICATION);
    TrainerInfo_Init(info);
    test::Codes name = test::GameChars("ANA");
    // Only a pointer is passed on, without a length, so the name needs its end code.
    name.push_back(0xFFFF);
    TrainerInfo_SetNameChars(info, name.data());
    // The process is given the address of args, which in turn points at options and info, so all
    // three have to outlive the last frame drawn.
    static StoryCutsceneArgs args;
    args = { gender, &options, info };
    sProcess = Process_Create(&StoryCutsceneApp, &args, HEAP_ID_APPLICATION);
    int frames = 0;
    for (; frames < 6000; ++frames) {
        const StoryCutsceneApp_Data *app = App();
        // The moment is tested before the process runs, so the scene stops exactly on the matching
        // step. The null tests come first because the predicates read the state. If nothing
        // matches in 6000 frames, the loop simply ends and the scene reached by then is printed
        // and compared.
        if (app != nullptr && app->state != nullptr && moment(app)) {
            break;
        }
        Process_Run(sProcess);
        HostFrame();
    }
    const StoryCutsceneApp_Data *app = App();
    if (app == nullptr || app->state == nullptr) {
        std::printf("no scene after %d frames\n", frames);
        return 1;
    }
    // The test searches the child's output for the start of this line, such as "scene 0 state 14".
    std::printf("scene %d state %d frames %d\n", app->scene, SceneState(app), frames);
    const int result = test::CompareEachCompositorWithGolden(HeldFrame, __FILE__, golden);
    // Pushes the buffered text out before the child ends, so the parent can read it.
    std::fflush(stdout);
    return result;
}

TEST(StoryCutsceneGoldenTest, TheGlideTheGrowersTheLightsAndTheName)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        u32 gender;
        std::function<bool(const StoryCutsceneApp_Data *)> moment;
        const char *expected;
    };
    const Case cases[] = {
        // Message 14 printed in full, the box not yet cleared.
        { "story_cutscene_glide.png", 0,
            [](const StoryCutsceneApp_Data *a) {
                // The state alone is not enough, since it also covers the frames in which the
                // message is still being printed.
                return a->scene == 0 && SceneState(a) == 3 && !CutsceneFrame_IsPrinting(&a->frame);
            },
            "scene 0 state 3" },
        { "story_cutscene_growers.png", 0,
            [](const StoryCutsceneApp_Data *a) {
                return a->scene == 0 && SceneState(a) == 14 && !CutsceneFrame_IsPrinting(&a->frame);
            },
            "scene 0 state 14" },
        // The third member halfway through: figures 1 and 2 gone, their
        // lights (scales 0.1 and 0.3) gone up to the circle.
        { "story_cutscene_lights.png", 0,
            [](const StoryCutsceneApp_Data *a) {
                const auto *s = static_cast<const CutsceneScene2 *>(a->state);
                // The scene number is checked first, so s is read only when state really holds the
                // second scene. Members count from 0, so 2 is the third.
                return a->scene == 1 && s->member == 2 && s->state == 3 && s->counter == 60;
            },
            "scene 1 state 3" },
        // The female figure for gender 1.
        { "story_cutscene_name.png", 1,
            [](const StoryCutsceneApp_Data *a) {
                return a->scene == 2 && SceneState(a) == 8 && !CutsceneFrame_IsPrinting(&a->frame);
            },
            "scene 2 state 8" },
    };
    for (const Case &c : cases) {
        // A child for each case gives it its own window and static data, and a crash fails that
        // case with its output instead of taking the test program down.
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.gender, c.moment, c.golden); }, 240);
        // The exit code means something only if the child ended by itself, so this is asserted
        // first.
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        // Tells a wrong moment from a wrong picture: a run that missed its moment shows here which
        // scene and state it was in.
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
