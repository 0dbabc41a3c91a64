// The ambience driving the real 3D map over synthetic scene data, drawn
// in the real window and compared with PNG goldens by both compositors:
// a show and the finale started together; 888 frames later the show's
// chase (phase 3) has lit nine of the 17 show lights along row 10 (three
// of them in view, two more fading out after the last step) and the first
// ride crosses the plaza above them. The finale's first three rides under
// way together. And the plaza dimmed: a floor lit by
// light 0 after light A's level 6 and its 60-frame fade.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g3/g3_engine.h"
#include "g3/g3_params.h"
#include "global3d/global3d.h"
#include "gx/gx_display.h"
#include "tex_vram/tex_vram.h"
#include "gx/gx_vram.h"
#include "lobby/lobby.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_list_builder.h"
#include "support/golden_screenshot.h"
#include "support/model_file_builder.h"
#include "support/plaza3d_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = FX_ONE;
constexpr u32 kShowLights = 17;

// Kept in one global because the capture helpers and the forked runs take plain functions without
// arguments. Open fills it, Step and Frame use it, and Close frees what it points to.
struct Scene {
    LobbySystem *lobby = nullptr;
    PlazaMap *map = nullptr;
    PlazaMap3D *map3d = nullptr;
    PlazaCamera *camera = nullptr;
    PlazaAmbience *ambience = nullptr;
    Render3DState *render = nullptr;
};
Scene sScene;

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_C, GX_VRAM_E };

// Handed to Render3D_New as its setup callback, so Open does not call it directly.
void Setup3D()
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Render3D_SetBg0Priority(1);
    GX_SetShading(1);
    GX_SetAntiAlias(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(1);
    // 0x1084 is 4 in each of the three 5-bit channels, a dark grey, and the first entry is black.
    // The clear colour below, 0x6B5A, is a light grey with 26 in each channel.
    const u16 edges[8] = { 0x0000, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084 };
    GX_SetEdgeColorTable(edges);
    GX_SetFog(0, 0, 0, 0);
    GX_SetClearColor(0x6B5A, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

// The room's order without the people: the map, the ambience, the lobby.
void Step()
{
    PlazaMap3D_Update(sScene.map3d);
    PlazaAmbience_Update(sScene.ambience);
    LobbySystem_Update(sScene.lobby);
}

// One full frame: the state moves on first, then the camera is updated before the map is drawn
// with it. The swap is requested after the drawing and processed after the main tasks, and the
// vertical blank work of the map and the task list comes last.
void Frame()
{
    Step();
    Render3D_ResetGeometry();
    PlazaCamera_Update(sScene.camera);
    PlazaMap3D_Draw(sScene.map3d);
    Render3D_RequestSwapBuffers(0, 0);
    SysTask_RunList(SysTask_GetMainList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
    SIM_EndVBlank();
    PlazaMap3D_VBlank(sScene.map3d);
    SysTask_RunList(SysTask_GetVBlankList());
}

// The show lights (marker 77: a gate, a show light and a burst each) along
// row 10, the stage markers of the rides on row 26.
test::PlazaGrid ShowFloor()
{
    test::PlazaGrid grid;
    // The lights stand on every second column, from 1 to 33, so their index follows their place
    // from left to right.
    for (u32 i = 0; i < kShowLights; i++) {
        grid.Mark(1 + i * 2, 10, 77);
    }
    grid.Mark(25, 26, 63);
    grid.Mark(17, 26, 62);
    grid.Mark(9, 26, 61);
    return grid;
}

void WriteSchedule()
{
    LobbyClientWork *work = LobbyClient_GetWork();
    // A 16-byte header followed by two records of 8 bytes, each a time and an event kind. The 2 at
    // byte 14 matches the two records. Events 16 at 100 and 17 at 140 give a show of 40 seconds,
    // or 1,200 frames.
    std::vector<u8> image(16 + 2 * 8, 0);
    image[14] = 2;
    test::PutU32(image, 16, 100);
    test::PutU32(image, 20, 16);
    test::PutU32(image, 24, 140);
    test::PutU32(image, 28, 17);
    std::memcpy(work->schedule, image.data(), image.size());
    work->scheduleSize = static_cast<u32>(image.size());
    work->state = LOBBY_CLIENT_CONNECTED;
    work->serverTime = 5000;
}

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Red sits in the lowest five bits. Nothing is masked, so a channel above 31 would spill into
    // the next one.
    return static_cast<u16>(r | g << 5 | b << 10);
}

// The floor of the scene data, lit: each square's ambient colour lit by
// light 0 alone, its normal straight up.
std::vector<u8> LitFloor()
{
    // The model's positions are scaled by 128, so 7 * 16 * 4096 / 128 = 3,584 stands for 112
    // units, seven squares of 16. Six rows reach 21,504, which still fits the signed 16 bits of a
    // vertex.
    constexpr s32 kSquare = 7 * 16 * 4096 / 128;
    test::GeometryListBuilder list;
    list.Command(0x40, { 1 });
    for (s32 row = 0; row < 6; ++row) {
        for (s32 column = 0; column < 5; ++column) {
            const u16 green = (row + column) % 2 == 0 ? Rgb(20, 31, 20) : Rgb(26, 31, 22);
            // The colour goes into the upper half, the ambient one. The lower half, the diffuse
            // colour, stays 0, so the direction of the light adds nothing and its colour alone
            // tints the floor.
            list.Command(0x30, { static_cast<u32>(green) << 16 });
            // The normal has ten signed bits for each axis; 511 in the middle field is the largest
            // positive y, straight up.
            list.Command(0x21, { 511u << 10 });
            const s32 x0 = column * kSquare;
            const s32 z0 = row * kSquare;
            // The corners run counterclockwise seen from above, in line with the normal that
            // points up.
            const s32 corners[4][2] = { { x0, z0 + kSquare }, { x0 + kSquare, z0 + kSquare }, { x0 + kSquare, z0 },
                { x0, z0 } };
            for (const auto &corner : corners) {
                list.Command(0x23, { GX_PackVertexPair(corner[0], 0), static_cast<u16>(static_cast<s16>(corner[1])) });
            }
        }
    }
    list.Command(0x41);
    test::ModelSpec model;
    model.name = "floor";
    model.positionScale = 128 * 4096;
    // The inverse of the scale above in the same fixed point: 32 / 4096 = 1 / 128. The two must be
    // changed together.
    model.inversePositionScale = 4096 * 4096 / (128 * 4096);
    model.boxScale = 128 * 4096;
    model.nodes = { { "map" }, { "unused" } };
    test::MaterialSpec material { "map" };
    material.diffuseAmbient = 0;
    material.polygonAttr = GX_PackPolygonAttr(1, 0, 3, 0, 31, 0);
    material.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { material };
    model.shapes = { { "map", list.words() } };
    model.box = { 0, 0, static_cast<s16>(-4096 / 16), static_cast<s16>(5 * kSquare), static_cast<s16>(4096 / 2),
        static_cast<s16>(6 * kSquare) };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return test::BuildModelFile({ model }, nullptr).bytes;
}

// Returns 0, or a number from 89 to 92 that names the step that failed. The runs pass it on as
// their result, so it turns up as the child's exit code.
int Open(bool litFloor)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    SaveData *save = test::StartSaveContainer();
    // The lobby system lives in this heap, so the heap has to exist before LobbySystem_Create and
    // is destroyed only after LobbySystem_Delete.
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 89;
    }
    sScene.lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (sScene.lobby == nullptr) {
        return 90;
    }
    SysTask_InitSystemLists();
    Display_SetVramBanks(&kBanks);
    GX_SetDisplaySelect(1);
    const BgGraphicsModes modes { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    sScene.render = Render3D_New(kHeap, 0, 2, 0, 4, Setup3D);
    // The archives and the schedule are written before the map, the 3D map and the ambience are
    // created from them.
    test::WritePlazaMapArchive(ShowFloor(), { { 1, test::PlazaResourceList() } });
    std::map<u32, std::vector<u8>> members = test::PlazaSceneMembers();
    if (litFloor) {
        // Only the floor model is swapped; the other scene members stay as they are in the unlit
        // runs.
        members[test::kPlazaFloorModel] = LitFloor();
    }
    test::WritePlazaSceneArchive(members);
    WriteSchedule();
    // The room's two heaps.
    Heap_Create(HEAP_ID_APPLICATION, PLAZA_ROOM_HEAP, PLAZA_ROOM_HEAP_SIZE);
    Heap_Create(HEAP_ID_APPLICATION, PLAZA_ROOM_WORK_HEAP, PLAZA_ROOM_WORK_HEAP_SIZE);
    sScene.map = PlazaMap_Create(PLAZA_ROOM_HEAP);
    sScene.map3d = PlazaMap3D_Create(0, 0, sScene.map, PLAZA_ROOM_HEAP, PLAZA_ROOM_WORK_HEAP);
    if (sScene.map3d == nullptr) {
        return 92;
    }
    sScene.camera = PlazaCamera_Create(PLAZA_ROOM_HEAP);
    PlazaCamera_SetTarget(sScene.camera, 17 * 16 * kOne, 0, 8 * 16 * kOne);
    const PlazaAmbienceParts parts { sScene.lobby, sScene.map3d, nullptr, sScene.map, -1 };
    sScene.ambience = PlazaAmbience_CreateWith(PLAZA_ROOM_HEAP, &parts);
    return sScene.ambience != nullptr ? 0 : 91;
}

void Close()
{
    // Goes backwards through Open: the ambience works on the 3D map, which was made from the map,
    // and each heap goes only after the objects created in it.
    PlazaAmbience_Delete(sScene.ambience);
    PlazaCamera_Delete(sScene.camera);
    PlazaMap3D_Delete(sScene.map3d);
    PlazaMap_Delete(sScene.map);
    Heap_Destroy(PLAZA_ROOM_WORK_HEAP);
    Heap_Destroy(PLAZA_ROOM_HEAP);
    LobbySystem_Delete(sScene.lobby);
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    Render3D_Free(sScene.render);
    Gfd_ResetVramHooks();
    // The test searches the child's printed lines, so they are flushed here in case the child ends
    // without emptying its buffers.
    std::fflush(stdout);
}

// The service's clock moves a second every 30 frames.
void Run(u32 frames)
{
    // Runs one frame fewer than asked: Run(888) steps 887 times. Counts printed afterwards are
    // therefore one lower than the argument suggests.
    for (u32 frame = 1; frame < frames; frame++) {
        if (frame % 30 == 0) {
            LobbyClient_GetWork()->serverTime++;
        }
        // The last eight frames are drawn in full and the earlier ones only move the state. For
        // Run(888), frames 1 to 879 are steps and 880 to 887 are drawn.
        frame + 8 < frames ? Step() : Frame();
    }
}

int RunChase()
{
    if (const int failed = Open(false)) {
        return failed;
    }
    const ZVQ_LobbyCallbacks *service = LobbyClient_GetLibraryCallbacks();
    // Event 0 opens the timetable before the show and the finale are started. The events go
    // through the callbacks the lobby library would call, not straight to the lobby system.
    service->scheduleEvent(0);
    service->scheduleEvent(16);
    service->scheduleEvent(18);
    Run(888);
    // Printed before the comparison, which is handed Frame and so can move the state on. The
    // lights below are printed after it and belong to the later state.
    std::printf("phase %u ride 0 at %d frames, ride 1 at %d\n", LobbySystem_GetShowPhase(sScene.lobby),
        LobbyRides_GetFrames(sScene.lobby, 0), LobbyRides_GetFrames(sScene.lobby, 1));
    const int match = test::CompareEachCompositorWithGolden(Frame, __FILE__, "plaza_show_chase.png");
    std::printf("phase frames %u, show lights lit:", LobbySystem_GetShowPhaseFrames(sScene.lobby));
    // List 13 holds the show lights, and state 2 is counted as lit. The indexes printed are their
    // places in the row, counted from 0.
    for (u32 i = 0; i < PlazaMap3D_GetListCount(sScene.map3d, 13); i++) {
        if (PlazaMap3D_GetReactionState(sScene.map3d, 13, i) == 2) {
            std::printf(" %u", i);
        }
    }
    std::printf("\n");
    Close();
    return match;
}

// The finale alone: 900 frames after its delay, rides 0, 1 and 2 are out
// on the floor (ride 3 waits for frame 1,200); the camera stands between
// rides 0 and 1, a ride's start time apart (235 units), and ride 2 is
// beyond the right edge.
int RunRides()
{
    if (const int failed = Open(false)) {
        return failed;
    }
    const ZVQ_LobbyCallbacks *service = LobbyClient_GetLibraryCallbacks();
    service->scheduleEvent(0);
    service->scheduleEvent(18);
    // Of the 300 + 900 frames asked for, 1,199 run. Ride 0 leaves on frame 301 and so reads 899,
    // and rides 1 and 2 leave 360 frames apart and read 539 and 179.
    Run(LOBBY_FINALE_DELAY_FRAMES + 900);
    u32 moving = 0;
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        // Counts the rides that have left, whether they still move or are done.
        moving += LobbyRides_GetState(sScene.lobby, ride) != LOBBY_RIDE_WAITING ? 1 : 0;
    }
    std::printf("rides moving %u, at %d %d %d frames, ride 3 at %d\n", moving, LobbyRides_GetFrames(sScene.lobby, 0),
        LobbyRides_GetFrames(sScene.lobby, 1), LobbyRides_GetFrames(sScene.lobby, 2),
        LobbyRides_GetFrames(sScene.lobby, 3));
    // The new target takes effect in the frames drawn for the comparison, since Frame updates the
    // camera before it draws.
    PlazaCamera_SetTarget(sScene.camera, 200 * kOne, 0, 72 * kOne);
    const int match = test::CompareEachCompositorWithGolden(Frame, __FILE__, "plaza_finale_rides.png");
    Close();
    return match;
}

// The lit floor at level 1, then light A's level 6 after the first light
// event's 300 frames and the 60-frame fade.
int RunDimmed()
{
    if (const int failed = Open(true)) {
        return failed;
    }
    // The bright picture has to be taken before event 6, while the floor still has its starting
    // light.
    Run(10);
    const test::RgbImage bright = test::CaptureFrame(Frame);
    const ZVQ_LobbyCallbacks *service = LobbyClient_GetLibraryCallbacks();
    service->scheduleEvent(0);
    service->scheduleEvent(6);
    // The 369 frames that run cover the 300 of the hold and the 60 of the fade, with nine to
    // spare.
    Run(370);
    // The mask keeps the 15 colour bits. The expected 1800 is 6 << 10: no red or green, and 6 of
    // 31 in blue.
    std::printf("light A %u, light 0 %04x\n", LobbySystem_GetLightA(sScene.lobby),
        Global3D_Get()->lightColors[0] & 0x7FFF);
    const test::RgbImage dimmed = test::CaptureFrame(Frame);
    // An empty first capture would also differ from the second, so it is ruled out before the two
    // are compared.
    std::printf("dimmed differs %d\n", !bright.rgb.empty() && bright.rgb != dimmed.rgb ? 1 : 0);
    const int match = test::CompareEachCompositorWithGolden(Frame, __FILE__, "plaza_dimmed.png");
    Close();
    return match;
}

TEST(PlazaAmbienceGolden, TheShowsChaseTheFinalesRidesAndThePlazaDimmed)
{
    test::TempDir dir;
    struct Case {
        int (*run)();
        // Pieces of text the child must have printed. They show that the scene got to the moment
        // meant for the picture, which a matching picture alone does not tell.
        std::vector<const char *> reached;
    };
    const Case cases[] = {
        { RunChase, { "phase 3 ride 0 at 587 frames, ride 1 at 227\n", "show lights lit: 0 1 6 7 9 13 14 15 16\n" } },
        { RunDimmed, { "light A 6, light 0 1800\n", "dimmed differs 1\n" } },
        { RunRides, { "rides moving 3, at 899 539 179 frames, ride 3 at 0\n" } },
    };
    for (const Case &c : cases) {
        // Each run has a process of its own, so the global scene, the heaps and the lobby's clock
        // start fresh and a crash ends only the child.
        const test::ChildResult child = test::ForkRun(c.run, 120);
        // The exit code means something only if the child ended by itself, so this is checked
        // first and stops the test.
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        for (const char *line : c.reached) {
            EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
        }
    }
}

} // namespace
