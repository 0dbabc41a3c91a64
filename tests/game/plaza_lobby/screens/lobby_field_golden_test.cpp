// A plaza visit from the overworld in the real window: on the home field
// person 1's script runs command 759; the lobby application's entry screen
// asks (golden) and connects with the wait icon (golden); the link
// (scripted) logs in and reaches the lobby room, the plaza room (the
// scripted lobby gives no own slot: the lobby error) ends on A, the exit
// screen says goodbye (golden), and the script goes on finding the entry
// time noted (command 803: no rest yet), on the map opened again and faded
// in, the lower screen cleared (golden). A second visit finds the lobby
// service stopped while connecting: the error window shows entry 32 with
// the client's 5-digit number (golden), A asks whether to connect again
// (golden), "no" leaves and the player is back on the field. Runs in a
// forked child.
#include "game/field/process/field_system.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/plaza_lobby/screens/lobby_screen_internal.h"
#include "lobby/lobby.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/lobby_screen_data.h"
#include "support/online_user_record_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kSkip = 0x4000;
constexpr u16 kRest = 0x4001;
constexpr u16 kDone = 0x4002;

// The lobby's own calls, but for the client's error number: the chat
// connection's loss as the lobby library numbers it.
LobbyScreenLobby gLobby;
s32 StoppedServiceNumber(LobbySystem *)
{
    return ZVQ_LobbyToDisplayErrorCode(1);
}

std::vector<u8> CounterScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::StartPlazaLobby).Var(kSkip);
    b.Op(ScriptOp::CheckLobbyTimeElapsed).Var(kRest);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct Link {
    u32 error = 0;
    u32 lobbyError = 0;
    u32 exists = 0;
    u32 loginDone = 0;
    u32 running = 0;
    u32 hasRecord = 0;
    s32 code = 0;
};
Link gLink;

const LobbyScreenLink kLink = {
    [](SaveData *, void *) { gLink.exists = 1; },
    [] { return gLink.error; },
    [] { return gLink.lobbyError; },
    [] { return gLink.loginDone; },
    [] { return gLink.running; },
    [](s32 *code, s32 *type) -> u32 {
        *code = gLink.code;
        *type = 1;
        return gLink.hasRecord;
    },
    [] { gLink.exists = 0; },
    [] { return gLink.exists; },
    [] {},
};

struct CounterScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::LobbyScreenBanks();
        test::WriteSceneData(CounterScript(), test::SceneTexts(), {}, banks);
        test::WriteOnlineConnectArchive();
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, CounterScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        RunUntilOpen(60);
        test::SetOnlineProfile(save, 77);
        return true;
    }
    u16 Var(u16 id) { return *ScriptManager_GetVarPointer(field, nullptr, id); }
    static LobbyScreenView View()
    {
        LobbyScreenView v {};
        if (LobbyEntry_GetView(&v) == 0 && LobbyLeave_GetView(&v) == 0) {
            return LobbyScreenView {};
        }
        return v;
    }
    bool FrameUntil(const std::function<bool()> &done, int limit = 900)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    bool UntilMessage(u32 bank, u32 entry)
    {
        return FrameUntil([&] { return View().bank == bank && View().entry == entry; });
    }
    int Golden(const char *name)
    {
        for (int i = 0; i < 8; ++i) {
            Frame();
        }
        return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name) != 0;
    }
};

#define STEP(cond, code)                                                                                          \
    do {                                                                                                          \
        if (!(cond)) {                                                                                            \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);                                              \
            std::fflush(stdout);                                                                                  \
            return code;                                                                                          \
        }                                                                                                         \
    } while (0)

int Visit()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    CounterScene scene;
    STEP(scene.Open(), 90);
    LobbyScreens_SetLinkForTests(&kLink);
    scene.field->plazaLeftSeconds = 5;
    int failures = 0;

    scene.TalkToPersonOne();
    STEP(scene.UntilMessage(695, 17), 91);
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 92);
    failures += scene.Golden("lobby_field_question.png");
    scene.Press(SIM_BUTTON_A);
    STEP(scene.UntilMessage(695, 23), 93);
    failures += scene.Golden("lobby_field_connecting.png");
    gLink.loginDone = 1;
    gLink.running = 1;
    const s64 before = Clock_GetSeconds();
    const auto goodbye = [&] { return scene.View().bank == 695 && scene.View().entry == 27; };
    STEP(scene.FrameUntil([&] { return goodbye() || (scene.Press(SIM_BUTTON_A), false); }, 300), 101);
    failures += scene.Golden("lobby_field_goodbye.png");
    STEP(scene.FrameUntil([&] { return scene.Var(kDone) == 1; }), 102);
    std::printf("entered: noted %d, rest %u\n", scene.field->plazaLeftSeconds >= before ? 1 : 0, scene.Var(kRest));
    STEP(scene.FrameUntil([&] { return FieldSystem_IsMapActive(scene.field) && !FieldSystem_HasTask(scene.field); }), 103);
    std::printf("back on the field: map %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    failures += scene.Golden("lobby_field_back.png");

    // Again, with the lobby service stopping while the player connects.
    gLink = {};
    gLobby = LobbyScreen_Lobby();
    gLobby.getClientErrorNumber = StoppedServiceNumber;
    LobbyScreens_SetLobbyForTests(&gLobby);
    *ScriptManager_GetVarPointer(scene.field, nullptr, kDone) = 0;
    scene.TalkToPersonOne();
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 104);
    scene.Press(SIM_BUTTON_A);
    STEP(scene.UntilMessage(695, 23), 105);
    gLink.lobbyError = 1;
    STEP(scene.UntilMessage(695, 32), 106);
    STEP(scene.FrameUntil([] { return CounterScene::View().errorNumber == ZVQ_LobbyToDisplayErrorCode(1); }), 107);
    std::printf("service stopped: number %d\n", CounterScene::View().errorNumber);
    failures += scene.Golden("lobby_field_service_error.png");
    scene.Press(SIM_BUTTON_A);
    STEP(scene.UntilMessage(674, 88), 108);
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 109);
    failures += scene.Golden("lobby_field_retry_question.png");
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    STEP(scene.FrameUntil([&] { return scene.Var(kDone) == 1; }), 110);
    STEP(scene.FrameUntil([&] { return FieldSystem_IsMapActive(scene.field) && !FieldSystem_HasTask(scene.field); }), 111);
    std::printf("left after the error: map %d, lobby %u\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0, gLink.exists);
    LobbyScreens_SetLobbyForTests(nullptr);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    LobbyScreens_SetLinkForTests(nullptr);
    scene.CloseWindowScene();
    return failures;
}

TEST(LobbyFieldGolden, ThePlazaCounterAsksConnectsGetsInAndSaysGoodbye)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Visit, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("entered: noted 1, rest 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back on the field: map 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("left after the error: map 1, lobby 0\n"), std::string::npos) << child.output;
}

} // namespace
