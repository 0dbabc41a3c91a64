// The ship cut-scenes run headless as the ship ride starts them: which row
// of its variant's table a scene number plays (told by the length of the
// row's first animation), shorter animations held on their last frame,
// nothing drawn in the frame that ends the scene, and the ends of hostile
// or empty data.
#include "game/scenes/demos/ship_scenes.h"

#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/ship_scene_archive.h"
#include "support/temp_dir.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The door building's door colour: the door is drawn when it is sent.
constexpr u32 kDoorColour = 18 | 10 << 5 | 4 << 10;

bool SendsDoor(const std::vector<test::PostedCommand> &commands)
{
    for (const test::PostedCommand &c : commands) {
        if (std::find(c.list.begin(), c.list.end(), kDoorColour) != c.list.end()
            || std::find(std::begin(c.words), std::end(c.words), kDoorColour) != std::end(c.words)) {
            return true;
        }
    }
    return false;
}

struct SceneRun {
    int mainFrames = 0;
    std::vector<bool> doorShown; // by main frame
    bool drewInLastFrame = true;
    bool ended = false;
};

class ShipScenesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
    }
    // The scene's VRAM managers stay installed after it, as the game's
    // next application replaces them; their work memory went with heap 72.
    void TearDown() override { Gfd_ResetVramHooks(); }

    // The scene from init to exit, at most 200 frames, in the main loop's order.
    SceneRun Play(const ProcessTemplate &scene, u8 number, const FieldLighting *lighting = nullptr)
    {
        ShipCutsceneArgs args { number, lighting };
        Process *process = Process_Create(&scene, &args, HEAP_ID_APPLICATION);
        SceneRun run;
        test::GeometryRecorder recorder;
        for (int frame = 0; frame < 200 && !run.ended; ++frame) {
            recorder.Clear();
            const bool inMain = process->state == PROCESS_STATE_MAIN;
            run.ended = Process_Run(process) != 0;
            SysTask_RunList(SysTask_GetMainList());
            Render3D_ProcessSwapRequest();
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
            if (inMain) {
                ++run.mainFrames;
                const bool door = SendsDoor(recorder.Commands());
                run.doorShown.push_back(door);
                run.drewInLastFrame = !recorder.OfType(GEOMETRY_COMMAND_LIST).empty() || door;
            }
        }
        Process_Free(process);
        return run;
    }

    test::TempDir dir;
};

TEST_F(ShipScenesTest, TheSceneNumberPicksItsVariantsRowAndANumberPastTheTablePlaysRowZero)
{
    // Each first animation lasts 20 frames more than its member number.
    test::WriteShipSceneArchives([](u32 archive, u32 member) {
        return test::IsShipFirstAnimMember(archive, member) ? static_cast<int>(20 + member) : -1;
    });
    struct Case {
        const ProcessTemplate *scene;
        u8 number;
        u32 firstAnimMember;
    };
    const Case cases[] = {
        { &ShipScene_FirstProcessTemplate, 0, 0 },
        { &ShipScene_FirstProcessTemplate, 1, 5 },
        { &ShipScene_FirstProcessTemplate, 3, 15 },
        { &ShipScene_FirstProcessTemplate, 4, 0 },
        { &ShipScene_FirstProcessTemplate, 255, 0 },
        { &ShipScene_SecondProcessTemplate, 0, 3 },
        { &ShipScene_SecondProcessTemplate, 1, 7 },
        { &ShipScene_SecondProcessTemplate, 2, 3 }, // row 2 names row 0's members
        { &ShipScene_SecondProcessTemplate, 7, 3 },
    };
    int fadeFrames = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.scene == &ShipScene_FirstProcessTemplate ? "first" : "second")
                                        << " scene " << int(c.number));
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
        const SceneRun run = Play(*c.scene, c.number);
        ASSERT_TRUE(run.ended);
        // The fade starts in the frame the first animation first shows its
        // last frame; the fade's frames are the same in every case.
        const int fade = run.mainFrames - static_cast<int>(20 + c.firstAnimMember);
        if (fadeFrames < 0) {
            fadeFrames = fade;
        }
        EXPECT_EQ(fade, fadeFrames);
        EXPECT_GT(fade, 0);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks) << "heap 72 gone";
    }
}

TEST_F(ShipScenesTest, ShorterAnimationsHoldTheirLastFrameAndTheLastFrameDrawsNothing)
{
    // The first animation (3 frames) keeps the door hidden; the others (2
    // frames) show it on their last frame only.
    test::WriteShipSceneArchives();
    for (const ProcessTemplate *scene : { &ShipScene_FirstProcessTemplate, &ShipScene_SecondProcessTemplate }) {
        const SceneRun run = Play(*scene, 0);
        ASSERT_TRUE(run.ended);
        ASSERT_GE(run.mainFrames, 4);
        // Every frame before the last draws the door: the shorter animations
        // stand on their last frame from the first drawn frame to the fade's end.
        for (int f = 0; f + 1 < run.mainFrames; ++f) {
            EXPECT_TRUE(run.doorShown[f]) << "frame " << f;
        }
        EXPECT_FALSE(run.drewInLastFrame);
    }
}

TEST_F(ShipScenesTest, AFirstAnimationOfNoFramesOrNoArchiveMembersEndTheSceneAfterItsFades)
{
    struct Case {
        const char *name;
        std::function<int(u32, u32)> framesOf;
        bool emptyArchives;
    };
    const Case cases[] = {
        { "no frames", [](u32 archive, u32 member) { return test::IsShipFirstAnimMember(archive, member) ? 0 : -1; },
            false },
        { "nothing to read", {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.emptyArchives) {
            for (u32 archive : { test::kShipFirstArchive, test::kShipSecondArchive }) {
                test::WriteDataFile(Archive_GetPath(archive),
                    test::BuildArchive(std::vector<std::vector<u8>>(test::kShipFirstMembers, { 1, 2, 3, 4 })));
            }
        } else {
            test::WriteShipSceneArchives(c.framesOf);
        }
        for (const ProcessTemplate *scene : { &ShipScene_FirstProcessTemplate, &ShipScene_SecondProcessTemplate }) {
            test::AssertCounter asserts;
            const SceneRun run = Play(*scene, 1);
            EXPECT_TRUE(run.ended);
            EXPECT_LT(run.mainFrames, 40);
            EXPECT_EQ(asserts.count(), 0) << "the fade out waits for the fade in";
        }
    }
}

TEST_F(ShipScenesTest, TheModelIsLitByTheLightingItIsGiven)
{
    test::WriteShipSceneArchives();
    FieldLighting lighting {};
    const s16 vectors[4][3] = { { 0, -4095, 0 }, { 4095, 0, 0 }, { 0, 0, -4095 }, { -2896, -2896, 0 } };
    std::memcpy(lighting.lightVectors, vectors, sizeof vectors);
    const u16 colours[4] = { 0x7FFF, 0x001F, 0x03E0, 0x7C00 };
    std::memcpy(lighting.lightColors, colours, sizeof colours);
    lighting.diffuse = 0x1234;
    lighting.ambient = 0x0421;
    lighting.lightMask = 0xF;
    lighting.cullMode = 3;
    lighting.alpha = 31;
    ShipCutsceneArgs args { 0, &lighting };
    Process *process = Process_Create(&ShipScene_FirstProcessTemplate, &args, HEAP_ID_APPLICATION);
    Process_Run(process);
    Process_Run(process);
    const Global3DState *state = Global3D_Get();
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_EQ(state->lightColors[n] & 0x7FFF, colours[n]) << n;
    }
    EXPECT_EQ(state->diffuseAmbient & 0x7FFF, 0x1234u);
    EXPECT_EQ((state->diffuseAmbient >> 16) & 0x7FFF, 0x0421u);
    EXPECT_EQ(state->polygonAttr & 0xF, 0xFu);
    EXPECT_EQ((state->polygonAttr >> 6) & 3, 3u);
    for (int i = 0; i < 200 && Process_Run(process) == 0; ++i) {
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    Process_Free(process);
}

} // namespace
