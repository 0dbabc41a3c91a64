// The ship ride's cut-scene in the real window, started by the script's
// ship departure on the walk field at a fixed midday: kind 0 plays the first
// scene (archive 120), kind 1 the second (156). Both models are the door
// building (a blue-grey body, its door hidden by animation 0 and shown by
// the shorter others on their last frame), seen from 667 units above and in
// front. The picture is the scene's fifth frame, near the end of its fade
// in; the scene fades out once its three-frame animation 0 has shown its
// last frame, and the player then arrives.
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/ship_departure.h"
#include "game/scenes/demos/ship_scenes.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/clock.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/message_bank_builder.h"
#include "support/script_builder.h"
#include "support/ship_scene_archive.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u8 kArrivalDirection = 2;
constexpr int kPictureFrame = 5;

std::vector<u8> DepartureScript(u8 kind)
{
    test::ScriptBuilder b;
    b.Script();
    b.Op(test::ScriptOp::SetVar).Var(0x8001).U16(test::kWalkSecondMap);
    b.Op(test::ScriptOp::SetVar).Var(0x8002).U16(test::kWalkArrivalX);
    b.Op(test::ScriptOp::SetVar).Var(0x8003).U16(test::kWalkArrivalZ);
    b.Op(test::ScriptOp::StartShipDeparture).U8(kind).U8(kArrivalDirection).Var(0x8001).Var(0x8002).Var(0x8003);
    b.Op(test::ScriptOp::End);
    return b.Build();
}

int RunCutscene(u8 kind, const char *golden)
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2008, 9, 28, 12, 0, 0);
    Clock_Init();
    test::SoundLayer sound { test::SparseSoundArchive(SHIP_SCENE_SOUND_START + 1) };
    test::WindowWalkField field;
    field.OpenWindow();
    test::FieldDataTree tree = test::WalkFieldDataTree();
    test::PlaceMember(tree.scripts, 0, DepartureScript(kind));
    if (!field.StartInWindow(tree)) {
        return 90;
    }
    test::WriteMessageArchive(Archive_GetPath(26), { { 0, test::BuildMessageBank({ test::GameText("x") }, 1) } });
    test::WriteShipSceneArchives();
    field.RunUntilOpen(60);
    ScriptManager_Start(field.field, 1, nullptr);
    const ProcessTemplate &expected = kind == 1 ? ShipScene_SecondProcessTemplate : ShipScene_FirstProcessTemplate;
    int sceneFrames = 0;
    int failures = 0;
    bool faded = false;
    bool wrongScene = false;
    for (int i = 0; i < 600 && FieldSystem_HasTask(field.field); ++i) {
        const Process *child = field.field->processBlock->childProcess;
        if (child != nullptr && child->state == PROCESS_STATE_MAIN) {
            wrongScene |= child->steps.main != expected.main;
            if (++sceneFrames == kPictureFrame) {
                failures += field.Compare(__FILE__, golden) != 0;
                sound.Frame();
                continue;
            }
            faded |= sceneFrames > kPictureFrame && !ScreenWipe_IsDone();
        }
        field.Frame();
        sound.Frame();
    }
    const bool arrived = field.field->location->mapId == static_cast<s32>(test::kWalkSecondMap)
        && PlayerAvatar_GetX(field.Avatar()) == test::kWalkArrivalX;
    std::printf("scene frames %d wrong scene %d faded %d arrived %d\n", sceneFrames, wrongScene ? 1 : 0,
        faded ? 1 : 0, arrived ? 1 : 0);
    std::fflush(stdout);
    field.Close();
    return failures;
}

TEST(ShipCutsceneScreenshot, KindsZeroAndOnePlayTheirSceneFadeOutAndArrive)
{
    struct Case {
        u8 kind;
        const char *golden;
    };
    for (const Case c : { Case { 0, "ship_cutscene_first.png" }, Case { 1, "ship_cutscene_second.png" } }) {
        SCOPED_TRACE(c.golden);
        test::TempDir dir;
        test::ChildResult child = test::ForkRun([&] { return RunCutscene(c.kind, c.golden); }, 180);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("wrong scene 0 faded 1 arrived 1"), std::string::npos) << child.output;
    }
}

} // namespace
