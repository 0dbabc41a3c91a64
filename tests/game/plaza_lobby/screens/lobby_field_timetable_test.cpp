// A plaza visit from the overworld that lives through a whole timetable:
// the counter's script starts the lobby; once the player is in the room,
// the service fires a short local timetable through the client's event
// callback (the lock, the lights of all three kinds, event 15, a show of
// two seconds, the finale with its rides and the closing); every event is
// seen on the lobby's record, the show runs its phases, rides 0-5 leave,
// and 900 frames after the closing event the lobby is closed, all while
// the player stands in the plaza room (logged in before the lock). The
// room then shows its closing message and ends with exit code 8, the
// manager starts the closed lobby's exit screen (sub-application 10), and
// the player is back on the field. A second visit hands out a
// schedule of layout 2, variant 3 and sees the room build its scene from
// that list. Runs in forked children.
#include "game/field/process/field_system.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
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
#include "support/plaza3d_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Script variables the counter's script writes through. The visits read kDone alone, which is 1
// once the script has run past both lobby commands.
constexpr u16 kSkip = 0x4000;
constexpr u16 kRest = 0x4001;
constexpr u16 kDone = 0x4002;

// The closing SetVar is the test's signal. It comes after StartPlazaLobby and
// CheckLobbyTimeElapsed, so kDone turns 1 when the script has control again and goes on to release
// the field.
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

// What the scripted link answers. The callbacks in kLink capture nothing, so their state has to be
// global. A visit runs in a forked child, so whatever it changes here never reaches the next test.
struct Link {
    u32 exists = 0;
    u32 loginDone = 0;
    u32 running = 0;
};
Link gLink;

// The entries go by position in LobbyScreenLink. Opening sets exists and the seventh callback
// clears it, so the exit screen sees the link go away once it has asked for that. Login and
// running stay 0 until the visit raises them, which holds the entry screen on its connecting
// message.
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

// The room's own exit runs first, so the code noted is the one it leaves behind in its arguments.
// Should the exit take several frames, the last value stays.
s32 PlazaExitRecorded(Process *process, u32 *subState)
{
    const s32 done = PlazaRoom_Exit(process, subState);
    if (const auto *args = static_cast<const PlazaRoomArgs *>(Process_GetArgs(process))) {
        gPlazaExitCode = static_cast<s32>(args->exitCode);
    }
    return done;
}
// Counts calls of the room's main step. Visit compares it with its own frame count to show that
// the room kept running while the events came in.
u32 gPlazaFrames = 0;
s32 PlazaCounted(Process *process, u32 *subState)
{
    gPlazaFrames++;
    return PlazaRoom_Main(process, subState);
}
const ProcessTemplate kPlaza = { PlazaRoom_Init, PlazaCounted, PlazaExitRecorded, -1 };

// Counts when the init step reports done, not when it is called, so an init that spans several
// frames still counts as one run of the screen.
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

// Puts the player in slot 0, in place of the slot the room would otherwise look up.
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
// Entries that share a frame are fired in list order before that frame runs. At frame 3 the kinds
// 6, 10 and 14 follow the 1, 7 and 11 of frame 2, so the lights must end on the later three.
constexpr Fire kTimetable[] = {
    { 0, 0 }, { 2, 1 }, { 2, 7 }, { 2, 11 }, { 3, 6 }, { 3, 10 }, { 3, 14 }, { 4, 15 }, { 5, 16 }, { 5, 18 },
    { 500, 17 }, { 1520, 19 }, { 1530, 250 },
};

// Fills the client's work directly, so the client has to exist already. The image is a head of 16
// bytes and three records of 8 bytes, 40 in all. Each record is a time and an event kind; byte 14
// agrees with the number of records.
void WriteSchedule()
{
    LobbyClientWork *work = LobbyClient_GetWork();
    std::vector<u8> image(16 + 3 * 8, 0);
    image[12] = 2; // variant
    image[13] = 1; // layout
    image[14] = 3;
    // Kind 16 at 10 and kind 17 at 12 make the show two seconds long. The times in kTimetable are
    // separate: they are frames of the test's loop, and they decide when the events really arrive.
    const s32 records[3][2] = { { 10, 16 }, { 12, 17 }, { 50, 19 } };
    for (u32 i = 0; i < 3; i++) {
        test::PutU32(image, 16 + i * 8, static_cast<u32>(records[i][0]));
        test::PutU32(image, 16 + i * 8 + 4, static_cast<u32>(records[i][1]));
    }
    std::memcpy(work->schedule, image.data(), image.size());
    work->scheduleSize = static_cast<u32>(image.size());
    // The schedule and its size are in place before the state says connected, so no frame can see
    // a connected client without them.
    work->state = LOBBY_CLIENT_CONNECTED;
    work->serverTime = 900'000'000;
}

struct CounterScene : test::SceneWindow {
    // Writes the data files before the window opens on them. False means that the window could not
    // be opened.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::LobbyScreenBanks();
        test::WriteSceneData(CounterScript(), test::SceneTexts(), {}, banks);
        test::WriteOnlineConnectArchive();
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The same script goes into member 0 of the field's scripts, so the person the test talks
        // to runs it.
        test::PlaceMember(tree.scripts, 0, CounterScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        RunUntilOpen(60);
        // Needs the save of the opened scene, hence its place after RunUntilOpen.
        test::SetOnlineProfile(save, 77);
        return true;
    }
    u16 Var(u16 id) { return *ScriptManager_GetVarPointer(field, nullptr, id); }
    // Asks the entry screen first and the exit screen when that one is not up. With neither up the
    // view is all zero, so a wait for a message or a yes/no box simply goes on.
    static LobbyScreenView View()
    {
        LobbyScreenView v {};
        if (LobbyEntry_GetView(&v) == 0 && LobbyLeave_GetView(&v) == 0) {
            return LobbyScreenView {};
        }
        return v;
    }
    // Tests before each frame and once more after the last, so a condition that already holds
    // costs no frame and one met by the final frame still counts.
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

// Leaves the calling function with a code of its own for the step, which becomes the child's exit
// code. The flush gets the text out before the child ends.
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
    // The link, the templates and the slot source are replaced before the player talks to the
    // counter, since the lobby takes them up from there on.
    LobbyScreens_SetLinkForTests(&kLink);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &kPlaza);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, &kLeaveClosed);
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlotZero);

    scene.TalkToPersonOne();
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 91);
    scene.Press(SIM_BUTTON_A);
    // Message 23 of bank 695 is the connecting message. The client exists from here on, and with
    // login still 0 the screen stays put while the schedule is written.
    STEP(scene.FrameUntil([] { return CounterScene::View().bank == 695 && CounterScene::View().entry == 23; }), 92);
    STEP(LobbyClient_Exists() != 0, 93);
    WriteSchedule();
    // The client's context is the lobby record that the service's callbacks act on, so the test
    // watches the very record the events change.
    auto *lobby = static_cast<LobbySystem *>(LobbyClient_GetWork()->context);
    const ZVQ_LobbyCallbacks *service = LobbyClient_GetLibraryCallbacks();
    // Logged in: the timetable runs while the player is in the plaza room.
    gLink.loginDone = 1;
    gLink.running = 1;
    // Waits for the room's first main step. Event frame 0 is therefore counted from a moment when
    // the player is already inside.
    STEP(scene.FrameUntil([] { return gPlazaFrames > 0; }, 600), 97);
    u32 roomFramesWhileClosed = 0;

    std::set<u32> bits;
    std::vector<u32> phases;
    u32 ridesMoving = 0;
    u32 closedAt = 0;
    // The limit of 2600 leaves room beyond the expected close at frame 2419. If the lobby never
    // closes, closedAt stays 0 and the printed line does not match.
    for (u32 frame = 0; frame < 2600 && closedAt == 0; frame++) {
        for (const Fire &fire : kTimetable) {
            if (fire.frame == frame) {
                // Fired ahead of scene.Frame(), so the lobby handles the event within the same
                // loop frame.
                service->scheduleEvent(static_cast<int>(fire.kind));
            }
        }
        scene.Frame();
        for (u32 bit = 0; bit < 8; bit++) {
            if (LobbySystem_IsEventBitSet(lobby, bit) != 0) {
                // Bits may be cleared again later, so the set gathers those seen after any frame.
                // The test expects 0 and 4 to be missing from it.
                bits.insert(bit);
            }
        }
        const u32 phase = LobbySystem_GetShowPhase(lobby);
        // Notes a phase when it differs from the last one noted. A phase that comes back later is
        // listed again, as 1 is in "2 1 3 1 4".
        if (phases.empty() || phases.back() != phase) {
            phases.push_back(phase);
        }
        u32 moving = 0;
        for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
            moving += LobbyRides_GetState(lobby, ride) != LOBBY_RIDE_WAITING ? 1 : 0;
        }
        // Keeps the highest number of rides seen away from waiting at one time, so a ride that
        // returned later would not lower it.
        ridesMoving = moving > ridesMoving ? moving : ridesMoving;
        if (LobbySystem_IsClosed(lobby) != 0) {
            closedAt = frame;
            // Taken in the frame of the closing, as the base for counting how long the room goes
            // on afterwards.
            roomFramesWhileClosed = gPlazaFrames;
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

    // Closing at frame 2419 means 2420 loop frames, and the room had at least one step before
    // them. Its count is above 2419 if it never paused; a room that stopped early falls short.
    std::printf("room ran through the timetable %d\n", roomFramesWhileClosed > closedAt && gPlazaExitCode < 0 ? 1 : 0);
    STEP(scene.FrameUntil([] { return gPlazaExitCode >= 0; }, 600), 94);
    // The mask keeps the 15 colour bits. The expected 0 is black.
    std::printf("plaza exit %d light 2 %u\n", gPlazaExitCode, Global3D_Get()->lightColors[2] & 0x7FFF);
    // The closing message stands 60 frames before the fade out.
    std::printf("room frames after the closing %d\n",
        gPlazaFrames - roomFramesWhileClosed >= PLAZA_ROOM_CLOSING_FRAMES ? 1 : 0);
    // kDone shows that the script went on, but its ReleaseAll and End may still be due. The next
    // wait therefore asks for an active map with no task left on the field.
    STEP(scene.FrameUntil([&] { return scene.Var(kDone) == 1; }, 1200), 95);
    STEP(scene.FrameUntil([&] { return FieldSystem_IsMapActive(scene.field) && !FieldSystem_HasTask(scene.field); }),
        96);
    std::printf("closed exit screen %u, back on the field %d\n", gLeaveClosedRuns,
        FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::fflush(stdout);
    // Passing null takes the replacements out again before the scene is closed.
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, nullptr);
    LobbyScreens_SetLinkForTests(nullptr);
    scene.CloseWindowScene();
    return 0;
}

// The scene the room built from the schedule, noted after ten frames of
// the room's own steps; the room then leaves by the door (exit code 0).
struct SceneSeen {
    s32 layout = -1;
    s32 variant = -1;
    u32 floor = 0;
    u32 wall = 0;
    u32 objects = 0;
};
SceneSeen gSceneSeen;
u32 gRoomFrames = 0;

// Calls one to nine run the room's own step. The tenth notes the scene and returns 1, which ends
// the main step, and PlazaRoom_Exit then cleans up as usual.
s32 PlazaNotingScene(Process *process, u32 *subState)
{
    if (++gRoomFrames < 10) {
        return PlazaRoom_Main(process, subState);
    }
    PlazaMap3D *map = PlazaRoom_GetMap3D(static_cast<PlazaRoomWork *>(Process_GetData(process)));
    if (const PlazaScene3D *scene = PlazaMap3D_GetScene(map)) {
        gSceneSeen = { scene->layout, scene->variant, scene->mapModels[0].model != nullptr ? 1u : 0u,
            scene->mapModels[1].model != nullptr ? 1u : 0u, PlazaMap3D_GetObjectCount(map) };
    }
    // The manager picks the next screen by this code, so it has to be set before the step reports
    // done.
    static_cast<PlazaRoomArgs *>(Process_GetArgs(process))->exitCode = LOBBY_PLAZA_EXIT_LEAVE;
    return 1;
}
const ProcessTemplate kPlazaNotingScene = { PlazaRoom_Init, PlazaNotingScene, PlazaRoom_Exit, -1 };

// Layout 2, variant 3: member 14 of the plaza map archive is the only list
// naming the map models (the others name members the scene lacks), and
// one touch object stands on the floor.
void WriteSceneForLayoutTwoVariantThree()
{
    test::PlazaGrid grid;
    grid.Mark(12, 10, 25);
    // A copy of the full list with entries 96 and 97, the map models, set to 0xFFFF. A room that
    // opened any member but 14 would show floor 0 and wall 0.
    std::vector<u32> bare = test::PlazaResourceList();
    bare[96] = 0xFFFF;
    bare[97] = 0xFFFF;
    std::map<u32, std::vector<u32>> lists;
    for (u32 member = 1; member <= 25; ++member) {
        lists[member] = member == 14 ? test::PlazaResourceList() : bare;
    }
    test::WritePlazaMapArchive(grid, lists);
    test::WritePlazaSceneArchive();
}

int EnterLayoutTwoVariantThree()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    CounterScene scene;
    STEP(scene.Open(), 90);
    WriteSceneForLayoutTwoVariantThree();
    LobbyScreens_SetLinkForTests(&kLink);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &kPlazaNotingScene);
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlotZero);

    scene.TalkToPersonOne();
    STEP(scene.FrameUntil([] { return CounterScene::View().yesNo != 0; }), 91);
    scene.Press(SIM_BUTTON_A);
    STEP(scene.FrameUntil([] { return CounterScene::View().bank == 695 && CounterScene::View().entry == 23; }), 92);
    STEP(LobbyClient_Exists() != 0, 93);
    LobbyClientWork *work = LobbyClient_GetWork();
    // A schedule of the 16-byte head alone, with no records: layout and variant are what matters
    // here, and this visit fires no events.
    std::memset(work->schedule, 0, 16);
    work->schedule[12] = 3; // variant
    work->schedule[13] = 2; // layout
    work->scheduleSize = 16;
    work->state = LOBBY_CLIENT_CONNECTED;
    gLink.loginDone = 1;
    gLink.running = 1;
    // At the tenth call the scene has been noted, so gSceneSeen is final when it is printed.
    STEP(scene.FrameUntil([] { return gRoomFrames >= 10; }, 600), 94);
    std::printf("scene layout %d variant %d floor %u wall %u objects %u\n", gSceneSeen.layout, gSceneSeen.variant,
        gSceneSeen.floor, gSceneSeen.wall, gSceneSeen.objects);
    STEP(scene.FrameUntil([&] { return scene.Var(kDone) == 1; }, 1200), 95);
    STEP(scene.FrameUntil([&] { return FieldSystem_IsMapActive(scene.field) && !FieldSystem_HasTask(scene.field); }),
        96);
    std::printf("back on the field %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::fflush(stdout);
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbyScreens_SetLinkForTests(nullptr);
    scene.CloseWindowScene();
    return 0;
}

// The child's findings come back as printed text and an exit code. Whether it exited at all is
// asserted first, since the code means nothing otherwise.
TEST(LobbyFieldTimetable, TheCountersVisitBuildsThePlazaOfTheSchedulesLayoutAndVariant)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(EnterLayoutTwoVariantThree, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Only member 14's list names the floor and the wall.
    EXPECT_NE(child.output.find("scene layout 2 variant 3 floor 1 wall 1 objects 3\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("back on the field 1\n"), std::string::npos) << child.output;
}

// Event 19 is fired before frame 1520 runs, so that frame is the first of the 900 and 2419 is the
// last: 1520 + 900 - 1. Moving the event in kTimetable moves the expected number with it.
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
    EXPECT_NE(child.output.find("room ran through the timetable 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("plaza exit 8 light 2 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("room frames after the closing 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closed exit screen 1, back on the field 1\n"), std::string::npos) << child.output;
}

} // namespace
