// The plaza's 3D map drawn in the real window over synthetic scene data and
// compared with PNG goldens by both compositors: the plaza room's own frame
// with the player's figure among the booths; the whole plaza with its
// booths, counters, touch objects and two rides; a touch object spinning
// after A; a booth whose counter blinks. Also what drawing leaves behind:
// the alpha override's after-value on the kind's model, and a ride whose
// texture variant does not bind, which is not drawn.
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g3/g3_engine.h"
#include "global3d/global3d.h"
#include "tex_vram/tex_vram.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/plaza3d_data.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = FX_ONE;

PlazaMap *sMap = nullptr;
PlazaMap3D *sMap3D = nullptr;
PlazaCamera *sCamera = nullptr;
Render3DState *sRender = nullptr;

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_C, GX_VRAM_E };

void Setup3D()
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Render3D_SetBg0Priority(1);
    GX_SetShading(1);
    GX_SetAntiAlias(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(1);
    const u16 edges[8] = { 0x0000, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084 };
    GX_SetEdgeColorTable(edges);
    GX_SetFog(0, 0, 0, 0);
    GX_SetClearColor(0x6B5A, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

// The room's order: the map's update, then its draw under the camera.
void Frame()
{
    PlazaMap3D_Update(sMap3D);
    Render3D_ResetGeometry();
    PlazaCamera_Update(sCamera);
    PlazaMap3D_Draw(sMap3D);
    Render3D_RequestSwapBuffers(0, 0);
    SysTask_RunList(SysTask_GetMainList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
    SIM_EndVBlank();
    PlazaMap3D_VBlank(sMap3D);
    SysTask_RunList(SysTask_GetVBlankList());
}

// Booths 6-8 with their counters in front, touch objects, a gate pair, the
// lamp post and a plain object.
test::PlazaGrid PlazaFloor()
{
    test::PlazaGrid grid;
    grid.Mark(13, 16, 70);
    grid.Mark(17, 16, 71);
    grid.Mark(21, 16, 72);
    grid.Mark(13, 18, 73);
    grid.Mark(17, 18, 74);
    grid.Mark(21, 18, 75);
    for (u32 column = 12; column <= 22; column += 2) {
        grid.Mark(column, 22, 25 + (column / 2) % 4);
    }
    grid.Mark(16, 25, 77);
    grid.Mark(18, 25, 78);
    grid.Mark(11, 20, 24);
    grid.Mark(23, 20, 33);
    return grid;
}

void Open(u32 variant)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Display_SetVramBanks(&kBanks);
    GX_SetDisplaySelect(1);
    const BgGraphicsModes modes { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    sRender = Render3D_New(kHeap, 0, 2, 0, 4, Setup3D);
    std::vector<u32> list = test::PlazaResourceList();
    // Ride model 0's third variant is a texture file whose texture has another name.
    list[74 + 2] = test::kPlazaWrongTexture;
    test::WritePlazaMapArchive(PlazaFloor(), { { 1 * 5 + variant + 1, list } });
    test::WritePlazaSceneArchive();
    sMap = PlazaMap_Create(kHeap);
    sMap3D = PlazaMap3D_Create(1, variant, sMap, kHeap, kHeap);
    sCamera = PlazaCamera_Create(kHeap);
    PlazaCamera_SetTarget(sCamera, 17 * 16 * kOne, 0, 20 * 16 * kOne);
}

void Close()
{
    PlazaCamera_Delete(sCamera);
    PlazaMap3D_Delete(sMap3D);
    PlazaMap_Delete(sMap);
    Render3D_Free(sRender);
    Gfd_ResetVramHooks();
}

void ShowRide(u32 ride, s32 x)
{
    PlazaMap3D_SetRideBase(sMap3D, ride, x);
    const FixedVec3 offset { 0, 0, 12 * 16 * kOne };
    PlazaMap3D_SetRideOffset(sMap3D, ride, &offset);
    PlazaMap3D_SetRideVisible(sMap3D, ride, 1);
}

int RunGolden(const char *golden)
{
    const std::string name = golden;
    Open(0);
    ShowRide(0, 12 * 16 * kOne);
    ShowRide(5, 19 * 16 * kOne);
    PlazaMap3D_SetGateState(sMap3D, PLAZA_GATE_OPENED);
    for (u32 f = 0; f < 3; ++f) {
        Frame();
    }
    std::function<void()> step = Frame;
    if (name == "plaza_touch_spin.png") {
        // A below the object at (14, 22); (13, 22) holds none, so it spins alone.
        PlazaCamera_SetTarget(sCamera, 14 * 16 * kOne, 0, 22 * 16 * kOne);
        PlazaMap3D_TouchObjectsAt(sMap3D, 14, 23);
        for (u32 f = 0; f < 3; ++f) {
            Frame();
        }
        for (u32 i = 0; i < PlazaMap3D_GetObjectCount(sMap3D); ++i) {
            PlazaObject3D *object = PlazaMap3D_GetObject(sMap3D, i);
            if (PlazaObject3D_GetGridPos(object) == (14u * 16 | (22u * 16) << 16)) {
                std::printf("spin frame %d\n", PlazaObject3D_GetAnimFrame(object, 0));
            }
        }
    } else if (name == "plaza_booth_blink.png") {
        PlazaCamera_SetTarget(sCamera, 17 * 16 * kOne, 0, 17 * 16 * kOne);
        step = [] {
            PlazaMap3D_UpdateAttraction(sMap3D, 1, 2, 1, 0, 0);
            Frame();
        };
        // 30 frames in: the second period's shown half.
        for (u32 f = 0; f < 30; ++f) {
            step();
        }
        std::printf("counter frame %d\n", PlazaObject3D_GetAnimFrame(PlazaMap3D_GetCounter(sMap3D, 1), 0));
    }
    const int match = test::CompareEachCompositorWithGolden(step, __FILE__, golden);
    Close();
    std::fflush(stdout);
    return match;
}

TEST(PlazaMap3DGoldenTest, ThePlazaATouchObjectMidSpinAndABlinkingCounter)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        const char *reached;
    };
    const Case cases[] = {
        { "plaza_scene.png", "plaza_scene.png: shader" },
        { "plaza_touch_spin.png", "spin frame 12288" },
        { "plaza_booth_blink.png", "counter frame 32768" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunGolden(c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.reached), std::string::npos) << c.golden << "\n" << child.output;
    }
}

// 0 when the ride of the unbound variant leaves the picture as if hidden,
// a good variant changes it, and the kind model keeps the after-value.
int RunDrawChecks()
{
    Open(0);
    for (u32 f = 0; f < 3; ++f) {
        Frame();
    }
    const test::RgbImage empty = test::CaptureFrame(Frame);
    ShowRide(6, 16 * 16 * kOne); // model 0, variant 2: does not bind
    const test::RgbImage unbound = test::CaptureFrame(Frame);
    PlazaMap3D_SetRideVisible(sMap3D, 6, 0);
    ShowRide(3, 16 * 16 * kOne); // model 0, variant 1
    const test::RgbImage bound = test::CaptureFrame(Frame);
    int failures = 0;
    if (empty.rgb.empty() || unbound.rgb != empty.rgb) {
        std::printf("the unbound ride changed the picture\n");
        failures++;
    }
    if (bound.rgb == empty.rgb) {
        std::printf("the bound ride is not drawn\n");
        failures++;
    }
    PlazaScene3D *scene = PlazaMap3D_GetScene(sMap3D);
    PlazaObject3D *touch = nullptr;
    for (u32 i = 0; i < PlazaMap3D_GetObjectCount(sMap3D) && touch == nullptr; ++i) {
        PlazaObject3D *object = PlazaMap3D_GetObject(sMap3D, i);
        touch = PlazaObject3D_GetKind(object) == 1 ? object : nullptr;
    }
    PlazaObject3D_SetAlphaOverride(touch, 6, 20);
    Frame();
    Model *model = scene->kindModels[1].model;
    const u32 alpha = Model_GetMaterialAlpha(model, 0);
    std::printf("kind 1 alpha after drawing %u\n", alpha);
    failures += alpha == 20 ? 0 : 1;
    PlazaObject3D_ClearAlphaOverride(touch);
    Frame();
    failures += Model_GetMaterialAlpha(model, 0) == 20 ? 0 : 1;
    Close();
    std::fflush(stdout);
    return failures;
}

TEST(PlazaMap3DDrawTest, AnUnboundRideIsSkippedAndTheAlphaOverrideLeavesItsAfterValue)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDrawChecks, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("alpha after drawing 20"), std::string::npos) << child.output;
}

s32 SlotFour()
{
    return 4;
}

// The room over the floor of the goldens above: the player back at
// (17, 21) from an attraction, stepping down one cell, under the room's
// camera with its own graphics.
int RunRoomGolden()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WritePlazaRoomData();
    test::WritePlazaMapArchive(PlazaFloor(), { { 1, test::PlazaResourceList() } });
    test::WritePlazaSceneArchive();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    SaveData *save = test::StartSaveContainer();
    constexpr u32 kLobbyHeap = 104;
    Heap_Create(HEAP_ID_APPLICATION, kLobbyHeap, LOBBY_SYSTEM_HEAP_SIZE);
    LobbySystem *lobby = LobbySystem_Create(save, kLobbyHeap);
    PlazaRoom_SetOwnSlotSourceForTests(SlotFour);
    PlazaRoomArgs args {};
    args.save = save;
    args.lobby = lobby;
    args.entry = { 17, 21, 1, 3, 0 };
    Process *process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (u32 f = 0; f < 40; ++f) {
        test::RunGameFrame(process);
    }
    auto *room = static_cast<PlazaRoomWork *>(Process_GetData(process));
    PlazaPerson *own = PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room));
    std::printf("player at %u,%u, %u objects\n", own != nullptr ? PlazaPerson_GetParam(own, 0) / 16 : 999,
        own != nullptr ? PlazaPerson_GetParam(own, 1) / 16 : 999, PlazaMap3D_GetObjectCount(PlazaRoom_GetMap3D(room)));
    const int match = test::CompareEachCompositorWithGolden([process] { test::RunGameFrame(process); }, __FILE__,
        "plaza_room_scene.png");
    Process_End(process);
    Process_Free(process);
    std::fflush(stdout);
    return match;
}

TEST(PlazaMap3DGoldenTest, TheRoomsFrameShowsThePlayersFigureInThePlaza)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunRoomGolden, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player at 17,22, 38 objects"), std::string::npos) << child.output;
}

} // namespace
