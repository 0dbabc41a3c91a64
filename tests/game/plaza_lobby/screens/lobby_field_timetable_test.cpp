// A plaza visit from the overworld that lives through a whole timetable:
// the counter's script starts the lobby; while the entry screen connects,
// the service fires a short local timetable through the client's event
// callback (the lock, the lights of all three kinds, event 15, a show of
// two seconds, the finale with its rides and the closing); every event is
// seen on the lobby's record, the show runs its phases, rides 0-5 leave,
// and 900 frames after the closing event the lobby is closed. Logged in
// then, the plaza room sees the closing at once: it ends with exit code 8,
// the manager starts the closed lobby's exit screen (sub-application 10),
// and the player is back on the field. Runs in a forked child.
#include "game/field/process/field_system.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/screens/lobby_screen_internal.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/files/archive.h"
#include "global3d/global3d.h"
#include "lobby/lobby.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/lobby_screen_data.h"
#include "support/online_user_record_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kSkip = 0x4000;
constexpr u16 kRest = 0x4001;
constexpr u16 kDone = 0x4002;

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
    u32 exists = 0;
    u32 loginDone = 0;
    u32 running = 0;
};
Link gLink;

const LobbyScreenLink kLink = {
    [](SaveData *, void *) { gLink.exists = 1; },
    [] { return 0u; },
    [] { return 0u; },
    [] { return gLink.loginDone; },
    [] { return gLink.running; },
    [](s32 *code, s32 *type) -> u32 {
        *code = 0;
        *type = 1;
        return 0;
    },
    [] { gLink.exists = 0; },
    [] { return gLink.exists; },
    [] {},
};

// What the plaza room and the closed lobby's exit screen were left with.
s32 gPlazaExitCode = -1;
u32 gLeaveClosedRuns = 0;

s32 PlazaExitRecorded(Process *process, u32 *subState)
{
    const s32 done = PlazaRoom_Exit(process, subState);
    if (const auto *args = static_cast<const PlazaRoomArgs *>(Process_GetArgs(process))) {
        gPlazaExitCode = static_cast<s32>(args->exitCode);
    }
    return done;
}
const ProcessTemplate kPlaza = { PlazaRoom_Init, PlazaRoom_Main, PlazaExitRecorded, -1 };

s32 LeaveClosedCounted(Process *process, u32 *subState)
{
    const s32 done = LobbyLeave_ProcessTemplate.init(process, subState);
    if (done != 0) {
        gLeaveClosedRuns++;
    }
    return done;
}
const ProcessTemplate kLeaveClosed = { LeaveClosedCounted, LobbyLeave_ProcessTemplate.main,
    LobbyLeave_ProcessTemplate.exit, -1 };

s32 OwnSlotZero()
{
    return 0;
}

// The local timetable: the frame (after the connecting message) at which
// the service fires each event; the schedule names the show's two seconds.
struct Fire {
    u32 frame;
    u32 kind;
};
constexpr Fire kTimetable[] = {
    { 0, 0 }, { 2, 1 }, { 2, 7 }, { 2, 11 }, { 3, 6 }, { 3, 10 }, { 3, 14 }, { 4, 15 }, { 5, 16 }, { 5, 18 },
    { 500, 17 }, { 1520, 19 }, { 1530, 250 },
};

void WriteSchedule()
{
    LobbyClientWork *work = LobbyClient_GetWork();
    std::vector<u8> image(16 + 3 * 8, 0);
    image[12] = 2; // variant
    image[13] = 1; // layout
    image[14] = 3;
    const s32 records[3][2] = { { 10, 16 }, { 12, 17 }, { 50, 19 } };
    for (u32 i = 0; i < 3; i++) {
        test::PutU32(image, 16 + i * 8, static_cast<u32>(records[i][0]));
        test::PutU32(image, 16 + i * 8 + 4, static_cast<u32>(records[i][1]));
    }
    std::memcpy(work->schedule, image.data(), image.size());
    work->scheduleSize = static_cast<u32>(image.size());
    work->state = LOBBY_CLIENT_CONNECTED;
    work->serverTime = 900'000'000;
}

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
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &kPlaza);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, &kLeaveClosed);
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlotZero);

    scene.TalkToPersonOne();
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 91);
    scene.Press(SIM_BUTTON_A);
    STEP(scene.FrameUntil([] { return CounterScene::View().bank == 695 && CounterScene::View().entry == 23; }), 92);
    STEP(LobbyClient_Exists() != 0, 93);
    WriteSchedule();
    auto *lobby = static_cast<LobbySystem *>(LobbyClient_GetWork()->context);
    const ZVQ_LobbyCallbacks *service = LobbyClient_GetLibraryCallbacks();

    std::set<u32> bits;
    std::vector<u32> phases;
    u32 ridesMoving = 0;
    u32 closedAt = 0;
    for (u32 frame = 0; frame < 2600 && closedAt == 0; frame++) {
        for (const Fire &fire : kTimetable) {
            if (fire.frame == frame) {
                service->scheduleEvent(static_cast<int>(fire.kind));
            }
        }
        scene.Frame();
        for (u32 bit = 0; bit < 8; bit++) {
            if (LobbySystem_IsEventBitSet(lobby, bit) != 0) {
                bits.insert(bit);
            }
        }
        const u32 phase = LobbySystem_GetShowPhase(lobby);
        if (phases.empty() || phases.back() != phase) {
            phases.push_back(phase);
        }
        u32 moving = 0;
        for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
            moving += LobbyRides_GetState(lobby, ride) != LOBBY_RIDE_WAITING ? 1 : 0;
        }
        ridesMoving = moving > ridesMoving ? moving : ridesMoving;
        if (LobbySystem_IsClosed(lobby) != 0) {
            closedAt = frame;
        }
    }
    std::printf("locked %u lights %u %u %u settled %u event15 %u\n", LobbySystem_IsLocked(lobby),
        LobbySystem_GetLightA(lobby), LobbySystem_GetLightB(lobby), LobbySystem_GetLightC(lobby),
        LobbySystem_IsLightsSettled(lobby), LobbySystem_GetEvent15State(lobby));
    std::printf("bits");
    for (u32 bit : bits) {
        std::printf(" %u", bit);
    }
    std::printf("\nphases");
    for (u32 phase : phases) {
        std::printf(" %u", phase);
    }
    std::printf("\nshow %u finale %u rides %u closed at %u\n", LobbySystem_GetShowState(lobby),
        LobbySystem_IsFinaleOn(lobby), ridesMoving, closedAt);

    // The room's ambience, created on a closing lobby, turns light 2 black.
    Global3D_SetLightColor(2, 0x7FFF);
    gLink.loginDone = 1;
    gLink.running = 1;
    STEP(scene.FrameUntil([] { return gPlazaExitCode >= 0; }, 600), 94);
    std::printf("plaza exit %d light 2 %u\n", gPlazaExitCode, Global3D_Get()->lightColors[2] & 0x7FFF);
    STEP(scene.FrameUntil([&] { return scene.Var(kDone) == 1; }, 1200), 95);
    STEP(scene.FrameUntil([&] { return FieldSystem_IsMapActive(scene.field) && !FieldSystem_HasTask(scene.field); }),
        96);
    std::printf("closed exit screen %u, back on the field %d\n", gLeaveClosedRuns,
        FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::fflush(stdout);
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, nullptr);
    LobbyScreens_SetLinkForTests(nullptr);
    scene.CloseWindowScene();
    return 0;
}

TEST(LobbyFieldTimetable, AVisitLivesThroughTheTimetableAndLeavesByTheClosedLobbysExitScreen)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Visit, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("locked 1 lights 6 10 14 settled 1 event15 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("bits 1 2 3 5 6 7\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("phases 0 2 1 3 1 4 5 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("show 2 finale 1 rides 6 closed at 2419\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("plaza exit 8 light 2 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closed exit screen 1, back on the field 1\n"), std::string::npos) << child.output;
}

} // namespace
