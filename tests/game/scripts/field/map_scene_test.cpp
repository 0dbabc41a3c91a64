// Map, warp, player and starter commands on a running field at home: each
// flow's run is recorded frame by frame to show that the script goes on in
// the frame its child flow ends; the map process closes and opens for real;
// the starter choice (a stand-in screen that writes the species chosen)
// opens over the closed map, and the map opens again.
#include "game/field_events/warps/map_change.h"
#include "game/link/union/union_room.h"
#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_state.h"
#include "game/system/memory/sys_task.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_forms.h"
#include "game/field_events/tasks/field_music.h"
#include "game/scripts/engine/script_commands.h"
#include "game/sound/sound.h"
#include "support/assert_counter.h"
#include "support/field_cut_in_archive.h"
#include "support/scene_field.h"
#include "support/screen_wipe_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// Runs script 100 on a complete home field and checks when things happen as well as how they end.
// OpenWith opens the field with the script. Record then starts the script as a field task and
// notes after each frame whether a child task is innermost, how the map stands and which marks are
// set. Scripts set a mark right after the command under test, so the frame of the mark tells when
// the command let go. FirstFrame finds that frame and ExpectGoesOnWhenTheChildEnds looks at the
// one before it. Tests that need the state in the middle of a script step the frames themselves.
constexpr u16 kStarterVar = 0x4030;
constexpr u16 kMark = 0x4040;  // kept across map changes
constexpr u16 kMark2 = 0x4041;
constexpr u16 kMark3 = 0x4042;

struct FrameRecord {
    bool childRuns; // the chain's innermost task is not the run
    // Differs from mapActive while the map opens: the process can already run when the map is not
    // yet active.
    bool mapRunning;
    bool mapActive;
    // Marks are read after the frame, so a mark first seen in record i was set during that frame.
    u16 mark;
    u16 mark2;
};

u32 sChosenSpecies;
u32 sChoiceFrames;
// Stays true once it has been set, so a test clears it before each choice.
bool sMapRanDuringChoice;

s32 ChoiceStep(Process *, u32 *)
{
    return 1;
}

s32 ChoiceMain(Process *process, u32 *)
{
    ++sChoiceFrames;
    // The or keeps a true from an earlier frame. The process receives only its own arguments, so
    // the field is fetched through the global getter.
    sMapRanDuringChoice = sMapRanDuringChoice || FieldSystem_IsMapProcessRunning(FieldSystem_GetCurrent());
    static_cast<ScriptStarterChoiceArgs *>(Process_GetArgs(process))->species = sChosenSpecies;
    return 1;
}

const ProcessTemplate kStandInChoice = { ChoiceStep, ChoiceMain, ChoiceStep, -1 };

std::vector<std::string> sLog;
// The sink is a plain function, so the lines go to a file-level vector. Each line is copied and
// need not outlive the call.
void KeepLog(const char *line)
{
    sLog.emplace_back(line);
}

class MapSceneTest : public test::SceneField {
protected:
    // Only hooks up the log. The field does not exist until a test calls OpenWith, so anything
    // that touches the player comes after that.
    void SetUp() override
    {
        sLog.clear();
        Script_SetLogSink(KeepLog);
    }
    void TearDown() override
    {
        // A failed run's frames and log lines, to see where it went.
        if (HasFailure()) {
            for (const FrameRecord &f : lastFrames_) {
                std::printf("child %d map %d active %d marks %u %u\n", f.childRuns, f.mapRunning, f.mapActive,
                    f.mark, f.mark2);
            }
            for (const std::string &line : sLog) {
                std::printf("log: %s\n", line.c_str());
            }
        }
        // The choice and the log sink are global, so both are taken off before the field goes and
        // the next test starts.
        ScriptCommands_SetStarterChoiceApp(nullptr);
        Script_SetLogSink(nullptr);
        test::SceneField::TearDown();
    }

    // Home with script 100 as given. The program's set-up (made with the
    // save) hands over the real choice; the stand-in replaces it.
    void OpenWith(const ScriptBuilder &b)
    {
        Open(b.Build(), test::SceneTexts());
        test::WriteFieldCutInArchive(); // a warp as a new task arrives by flight
        ScriptCommands_SetStarterChoiceApp(&kStandInChoice);
    }
    // HomeScripts fills the builder up to the start of script 100, so the operations a caller
    // appends become that script's body.
    static ScriptBuilder Script100()
    {
        ScriptBuilder b;
        HomeScripts(b);
        return b;
    }

    // Starts script 100 as a field task and records every frame until no
    // task runs (at most limit frames).
    std::vector<FrameRecord> Record(int limit)
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        // The run's own task is kept for comparison. While it waits for a child, the field's task
        // is the child and the two pointers differ.
        FieldTask *run = fieldSystem_->task;
        std::vector<FrameRecord> frames;
        for (int i = 0; i < limit && FieldSystem_HasTask(fieldSystem_); ++i) {
            Frame();
            // The null check matters in the last frame: the run has ended by then, and a null task
            // must not count as a child.
            frames.push_back({ fieldSystem_->task != nullptr && fieldSystem_->task != run,
                FieldSystem_IsMapProcessRunning(fieldSystem_), FieldSystem_IsMapActive(fieldSystem_), Var(kMark),
                Var(kMark2) });
        }
        // Kept for TearDown, which prints the frames if the test fails.
        lastFrames_ = frames;
        return frames;
    }
    // Gives -1 when no frame matches, which the callers' checks on the index then turn into a
    // failure.
    static int FirstFrame(const std::vector<FrameRecord> &frames, bool (*test)(const FrameRecord &))
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (test(frames[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The mark appeared in the frame the child flow before it ended: a
    // child still ran at the end of the frame before.
    static void ExpectGoesOnWhenTheChildEnds(const std::vector<FrameRecord> &frames, int at, const char *what)
    {
        // Refuses -1, where the mark did not appear, and also 0, since the next check reads the
        // frame before.
        ASSERT_GT(at, 0) << what;
        EXPECT_TRUE(frames[at - 1].childRuns) << what << ": a child flow ran the frame before";
    }
    PlayerAvatar *Avatar() { return FieldSystem_GetPlayerAvatar(fieldSystem_); }
    // Counts lines, not matches, so a line that holds the text twice adds 1.
    size_t LogCount(const std::string &part)
    {
        size_t n = 0;
        for (const std::string &line : sLog) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::vector<FrameRecord> lastFrames_;
};

TEST_F(MapSceneTest, CloseThenOpenEndsAndRemakesTheMapProcessAndGoesOnAsEachEnds)
{
    ScriptBuilder b = Script100();
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::SetVar).Var(kMark2).U16(1).Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    OpenWith(b);
    test::AssertCounter asserts;
    const std::vector<FrameRecord> frames = Record(60);
    ASSERT_FALSE(FieldSystem_HasTask(fieldSystem_));

    const int closed = FirstFrame(frames, [](const FrameRecord &f) { return !f.mapRunning; });
    const int afterClose = FirstFrame(frames, [](const FrameRecord &f) { return f.mark == 1; });
    ASSERT_GE(closed, 0) << "the map process ended";
    // If the map process is first gone in frame 3, the mark has to appear in frame 4: frame 3
    // still belongs to the closing task, and the script resumes in the next.
    EXPECT_EQ(afterClose, closed + 1) << "the script went on in the first frame without the map";
    ExpectGoesOnWhenTheChildEnds(frames, afterClose, "504");

    const int afterOpen = FirstFrame(frames, [](const FrameRecord &f) { return f.mark2 == 1; });
    ASSERT_GT(afterOpen, afterClose);
    EXPECT_TRUE(frames[afterOpen - 1].mapActive) << "the map was active the frame before";
    // The index cannot fall below 0 when the checks above hold: the first mark is in frame 1 or
    // later and the second mark comes after it.
    EXPECT_FALSE(frames[afterOpen - 2].mapActive) << "and not before that: no frame was lost";
    ExpectGoesOnWhenTheChildEnds(frames, afterOpen, "161");
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_NE(fieldSystem_->processBlock->mapProcess, nullptr);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(MapSceneTest, OpenWithTheMapOpenAndCloseWithItClosedGoOnAtOnce)
{
    ScriptBuilder b = Script100();
    // The map is already open, so this starts no child, and the mark and the CloseMap after it
    // fall into the same frame.
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    // Only the first CloseMap has work to do. The second finds the map closed, so the mark has to
    // come as early as after a single one.
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::CloseMap).Op(ScriptOp::SetVar).Var(kMark2).U16(1);
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::OpenMap).Op(ScriptOp::SetVar).Var(kMark3).U16(1).Op(ScriptOp::End);
    OpenWith(b);
    test::AssertCounter asserts;
    const std::vector<FrameRecord> frames = Record(60);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].mark, 1) << "161 on the open map went on in the run's first frame";
    EXPECT_TRUE(frames[0].childRuns) << "and 504 then started closing it";
    const int closed = FirstFrame(frames, [](const FrameRecord &f) { return !f.mapRunning; });
    const int afterClose = FirstFrame(frames, [](const FrameRecord &f) { return f.mark2 == 1; });
    EXPECT_EQ(afterClose, closed + 1) << "the second 504 did not wait";
    EXPECT_EQ(Var(kMark3), 1);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_EQ(fieldSystem_->processBlock->childProcess, nullptr);
    EXPECT_EQ(asserts.count(), 0) << "no flow met the map in the wrong state";
}

TEST_F(MapSceneTest, TheNewGamesMapRunsTheStarterChoiceStoresTheSpeciesAndReopens)
{
    ScriptBuilder b = Script100();
    // The script has no CloseMap: opening the choice closes the map by itself. It stays closed
    // afterwards, so the OpenMap at the end is needed.
    b.Op(ScriptOp::OpenStarterChoice).Op(ScriptOp::StoreChosenStarter).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    OpenWith(b);
    // The script runs again on the same field for each species, so each pass relies on the one
    // before having reopened the map and freed its record.
    for (const u32 species : { 387u, 390u, 393u }) {
        sChosenSpecies = species;
        sChoiceFrames = 0;
        sMapRanDuringChoice = false;
        *VarsFlags_GetVarAddress(vars_, kMark) = 0;
        // Measured anew in each pass, so a record that was kept is reported for the species that
        // caused it.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
        const std::vector<FrameRecord> frames = Record(120);
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << species;
        EXPECT_EQ(sChoiceFrames, 1u) << species << ": the choice opened once";
        EXPECT_FALSE(sMapRanDuringChoice) << "the choice ran on the closed map";
        EXPECT_EQ(Var(kStarterVar), species);
        EXPECT_EQ(Var(kMark), 1);
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << species << ": the map reopened";
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks) << species << ": the choice's record went back";
        const int afterOpen = FirstFrame(frames, [](const FrameRecord &f) { return f.mark == 1; });
        ExpectGoesOnWhenTheChildEnds(frames, afterOpen, "161 after the choice");
    }
}

TEST_F(MapSceneTest, AWarpTakesThePlayerThereAndTheScriptGoesOnWhenItEnds)
{
    ScriptBuilder b = Script100();
    // The operands after the map and the 0 are x 3, z 5 and direction 2. Map 415 is home itself,
    // so the position and the facing, not the map number, show that the warp took place.
    b.Op(ScriptOp::Warp).Value(415).U16(0).Value(3).Value(5).Value(2);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::GetPreviousMap).Var(kMark2);
    b.Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    OpenWith(b);
    const std::vector<FrameRecord> frames = Record(200);
    ASSERT_FALSE(FieldSystem_HasTask(fieldSystem_));
    const int after = FirstFrame(frames, [](const FrameRecord &f) { return f.mark == 1; });
    ExpectGoesOnWhenTheChildEnds(frames, after, "190");
    EXPECT_TRUE(frames[after].mapActive);
    EXPECT_EQ(Var(kMark2), 415) << "the previous location is home's";
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), 3);
    EXPECT_EQ(PlayerAvatar_GetZ(Avatar()), 5);
    EXPECT_EQ(PlayerAvatar_GetDirection(Avatar()), 2);
}

TEST_F(MapSceneTest, TheLinkRoomIsEnteredAndLeftForTheSpecialLocation)
{
    ScriptBuilder b = Script100();
    b.Op(ScriptOp::EnterLinkRoom).U16(415).U16(0).Value(2).Value(7).U16(3);
    // The YieldFrame holds the script inside the room for a frame. Without it the return would
    // start in the frame of the mark, before the room could be checked.
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::ReturnFromLinkRoom).Op(ScriptOp::SetVar).Var(kMark2).U16(1).Op(ScriptOp::End);
    OpenWith(b);
    // Read before the script starts, because the special location has to hold the place the player
    // left.
    const s32 homeX = PlayerAvatar_GetX(Avatar());
    const s32 homeZ = PlayerAvatar_GetZ(Avatar());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    // Stops at the first mark and not at the end of the run, while the player is still in the
    // room.
    for (int i = 0; i < 200 && Var(kMark) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(kMark), 1);
    const Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(special->mapId, 415);
    // The way back is kept as a position, with no warp: -1 here, and the player's own x and z
    // below.
    EXPECT_EQ(special->warpId, -1);
    EXPECT_EQ(special->x, homeX);
    EXPECT_EQ(special->z, homeZ);
    EXPECT_EQ(special->direction, 1);
    EXPECT_EQ(fieldSystem_->locationMode, LOCATION_MODE_LINK_ROOM);
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), 2);
    EXPECT_EQ(PlayerAvatar_GetZ(Avatar()), 7);
    EXPECT_EQ(PlayerAvatar_GetDirection(Avatar()), 3);
    RunUntilFree(200);
    EXPECT_EQ(Var(kMark2), 1);
    // Leaving undoes the link room mode as well as the position; the player comes back to the
    // stored x and z facing 1.
    EXPECT_EQ(fieldSystem_->locationMode, LOCATION_MODE_NORMAL);
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), homeX);
    EXPECT_EQ(PlayerAvatar_GetZ(Avatar()), homeZ);
    EXPECT_EQ(PlayerAvatar_GetDirection(Avatar()), 1);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
}

TEST_F(MapSceneTest, TheUnionRoomIsEnteredWithItsStateAndTheHomeAsTheSpecialLocation)
{
    ScriptBuilder b = Script100();
    // Takes no operands. Map 466 and the position 8, 14 checked below come from the command.
    b.Op(ScriptOp::EnterUnionRoom);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    OpenWith(b);
    const s32 homeX = PlayerAvatar_GetX(Avatar());
    const s32 homeZ = PlayerAvatar_GetZ(Avatar());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 200 && Var(kMark) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(kMark), 1);
    const Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(special->mapId, 415);
    EXPECT_EQ(special->x, homeX);
    EXPECT_EQ(special->z, homeZ);
    EXPECT_EQ(fieldSystem_->locationMode, LOCATION_MODE_UNION_ROOM);
    EXPECT_NE(fieldSystem_->unionRoomState, nullptr);
    EXPECT_NE(fieldSystem_->unionRoomPlayers, nullptr) << "the visitors display comes with the room";
    EXPECT_EQ(FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save_))->mapId, 466);
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), 8);
    EXPECT_EQ(PlayerAvatar_GetZ(Avatar()), 14);
    // The saved location keeps direction 0 from the entry, while the avatar is checked separately
    // because the spin turns it.
    EXPECT_EQ(FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save_))->direction, 0);
    EXPECT_EQ(PlayerAvatar_GetDirection(Avatar()), DIRECTION_DOWN) << "the spin in ends facing down";
    RunUntilFree(200);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    // Leaving forgets the room at once; without a radio here its link is
    // taken down by hand, so that nothing of it outlives this test's heaps.
    FieldSystem_CloseUnionRoom(fieldSystem_);
    EXPECT_EQ(fieldSystem_->unionRoomState, nullptr);
    EXPECT_EQ(fieldSystem_->unionRoomPlayers, nullptr);
    // The field's pointer is already null at this point, but the room itself still exists and is
    // reached through its own getter.
    UnionRoom_Free(UnionRoom_GetCurrent());
    // The communication system may not have been started, so it is ended only if it exists. The
    // room goes first and the link state last.
    if (CommSys_Exists() != 0) {
        CommSys_End();
    }
    CommWireless_Free();
    CommState_Destroy();
}

TEST_F(MapSceneTest, AWarpAsANewTaskRunsFromARunAtOnceAndIsRefusedFromAFieldTask)
{
    ScriptBuilder b = Script100();
    b.Op(ScriptOp::WarpAsNewTask).U16(415).Value(6).Value(4).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::End);
    OpenWith(b);
    // Starts the script as a field task, so the warp finds the slot taken. That run has ended
    // before the second one below.
    Record(10);
    EXPECT_EQ(LogCount("while a field task runs is refused"), 1u);
    EXPECT_EQ(Var(kMark), 1) << "the run went on";
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), LOCATION_HOME.x) << "no warp";

    *VarsFlags_GetVarAddress(vars_, kMark) = 0;
    // The same script now has no task of its own. The slot is free, so the warp takes it and is
    // still there after the run has returned.
    FieldSystem_RunScriptNow(fieldSystem_, 100);
    EXPECT_TRUE(FieldSystem_HasTask(fieldSystem_)) << "the warp is the field's task";
    RunUntilFree(200);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_EQ(PlayerAvatar_GetX(Avatar()), 6);
    EXPECT_EQ(PlayerAvatar_GetZ(Avatar()), 4);
    // The script gives only x 6 and z 4; the direction of 1 comes with the warp.
    EXPECT_EQ(PlayerAvatar_GetDirection(Avatar()), 1);
}

TEST_F(MapSceneTest, TheSpinPoseRunsAsAChildAndTheScriptGoesOnWhenItEnds)
{
    ScriptBuilder b = Script100();
    b.Op(ScriptOp::SpinPose).Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    OpenWith(b);
    const std::vector<FrameRecord> frames = Record(200);
    ASSERT_FALSE(FieldSystem_HasTask(fieldSystem_));
    // If the mark did not appear, FirstFrame gives -1 and the helper reports it.
    ExpectGoesOnWhenTheChildEnds(frames, FirstFrame(frames, [](const FrameRecord &f) { return f.mark == 1; }),
        "198");
}

// 191, 192 and 193 with the first party slot.
class MapActionTest : public MapSceneTest, public testing::WithParamInterface<ScriptOp> {};

// The script is the same for each action: the operation from the parameter with operand 0, the
// first party slot, then the mark. Only the timing is checked, not what the action does to the
// map.
TEST_P(MapActionTest, TheFieldActionRunsAsAChildAndTheScriptGoesOnWhenItEnds)
{
    ScriptBuilder b = Script100();
    b.Op(GetParam()).Value(0).Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    OpenWith(b);
    const std::vector<FrameRecord> frames = Record(400);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    ExpectGoesOnWhenTheChildEnds(frames, FirstFrame(frames, [](const FrameRecord &f) { return f.mark == 1; }),
        "the action");
}

// An operation added here has to take a single value and start a child flow, since the shared
// script and its check assume both.
INSTANTIATE_TEST_SUITE_P(Actions, MapActionTest,
    testing::Values(ScriptOp::WallClimb, ScriptOp::StartSurf, ScriptOp::Waterfall));

TEST_F(MapSceneTest, AWipeCoversBothScreensAndTheScriptWaitsForItsEnd)
{
    ScriptBuilder b = Script100();
    // The leading 4 and 2 are the divisions and the frames of each, so the wipe takes 4 * 2 = 8
    // frames.
    b.Op(ScriptOp::StartScreenWipe).U16(4).U16(2).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::StartScreenWipe).U16(4).U16(2).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_IN).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::SetVar).Var(kMark2).U16(1).Op(ScriptOp::End);
    OpenWith(b);
    for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
        // Bits 13 to 15 of the display control switch on the two windows and the object window.
        // They are set here so that the zeros checked after the first frame show the wipe turning
        // them off.
        test::EngineOf(screen).dispcnt |= 7u << 13;
    }
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame();
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), 0u) << "the windows are off on both screens";
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_SUB), 0u);
    int frame = 1;
    int doneAt = -1;
    for (; Var(kMark) == 0 && frame < 100; ++frame) {
        Frame();
        // Keeps only the first frame in which the wipe was done; the test for a negative value
        // stops later frames from replacing it.
        if (doneAt < 0 && ScreenWipe_IsDone()) {
            doneAt = frame;
        }
    }
    // The loop raises frame once more after the frame that set the mark, so the mark belongs to
    // the number before.
    const int markAt = frame - 1;
    // One frame ran before the loop, so number 7 is the eighth frame, which matches the 8 frames
    // of the wipe.
    EXPECT_GE(doneAt, 7) << "four divisions of two frames";
    EXPECT_GT(markAt, doneAt) << "the script waited for the wipe";
    // A wipe done at 7 allows the mark at 8 or 9, and nothing later.
    EXPECT_LE(markAt, doneAt + 2) << "the wait's frame, then the next command";
    EXPECT_FALSE(ScreenWipe_IsDone()) << "the second wipe started";
    RunUntilFree(100);
    EXPECT_EQ(Var(kMark2), 1);
    EXPECT_TRUE(ScreenWipe_IsDone());
}

TEST_F(MapSceneTest, TheBicycleFormFacingAndStateRequestsFollowTheCommands)
{
    ScriptBuilder b = Script100();
    // These two read the form before anything changes it, so they see the surfing set by the test
    // below.
    b.Op(ScriptOp::IsCycling).Var(0x4049).Op(ScriptOp::GetPlayerForm).Var(0x404A);
    // A request takes effect through the apply operation that follows it. This pair takes the
    // player out of surfing before the bicycle commands.
    b.Op(ScriptOp::RequestPlayerState).U16(PLAYER_REQUEST_WALK).Op(ScriptOp::ApplyPlayerStateRequests);
    b.Op(ScriptOp::SetCycling).U8(1).Op(ScriptOp::IsCycling).Var(0x4043).Op(ScriptOp::GetPlayerForm).Var(0x4044);
    b.Op(ScriptOp::SetCycling).U8(0).Op(ScriptOp::IsCycling).Var(0x4045).Op(ScriptOp::GetPlayerForm).Var(0x4046);
    b.Op(ScriptOp::GetPlayerDirection).Var(0x4047).Op(ScriptOp::SetRollDownSlopes).U8(1);
    b.Op(ScriptOp::RequestPlayerState).U16(PLAYER_REQUEST_CYCLE).Op(ScriptOp::ApplyPlayerStateRequests);
    // The form is read after the apply and shows cycling by request, without SetCycling. The music
    // override comes last because SetCycling with 0 would clear it, as MapMusicTest shows.
    b.Op(ScriptOp::GetPlayerForm).Var(0x4048).Op(ScriptOp::SetMusicOverride1189).Op(ScriptOp::End);
    OpenWith(b);
    MapObject_SetDirection(Player(), 3);
    // Set after OpenWith, since the avatar exists only on the open field, and before the run,
    // whose first operations read it.
    PlayerAvatar_SetForm(Avatar(), PLAYER_FORM_SURFING);
    Record(10);
    EXPECT_EQ(Var(0x4049), 0) << "surfing is not cycling";
    EXPECT_EQ(Var(0x404A), PLAYER_FORM_SURFING);
    EXPECT_EQ(Var(0x4043), 1);
    EXPECT_EQ(Var(0x4044), PLAYER_FORM_CYCLING);
    EXPECT_EQ(Var(0x4045), 0);
    EXPECT_EQ(Var(0x4046), PLAYER_FORM_WALKING);
    EXPECT_EQ(Var(0x4047), 3);
    EXPECT_TRUE(PlayerAvatar_HasStateBits(Avatar(), PLAYER_STATE_ROLL_DOWN_SLOPES));
    EXPECT_EQ(Var(0x4048), PLAYER_FORM_CYCLING) << "the requested state was applied";
    EXPECT_EQ(FieldMusic_GetOverride(fieldSystem_), 1189);
}

} // namespace

// Home with music of its own.
class MapMusicTest : public MapSceneTest {
protected:
    // In hexadecimal this is 0x044C, so the row gets 0x4C and then 0x04, low byte first.
    static constexpr u16 kHomeMusic = 1100;
    void EditTree(test::FieldDataTree &tree) override
    {
        constexpr u32 kRowSize = 24;
        constexpr u32 kDayMusicAt = 10;
        constexpr u32 kNightMusicAt = 12;
        // Rows are 24 bytes long, so home's row, number 415, starts at byte 9960.
        u8 *row = tree.headerTable.data() + 415 * kRowSize;
        // Day and night get the same music, so the result does not depend on the time at which the
        // test runs.
        for (u32 at : { kDayMusicAt, kNightMusicAt }) {
            row[at] = kHomeMusic & 0xFF;
            row[at + 1] = kHomeMusic >> 8;
        }
    }
};

TEST_F(MapMusicTest, GettingOffTheBicycleWhileWalkingStillRestoresTheMapsMusic)
{
    ScriptBuilder b = Script100();
    // SetCycling 0 is given to a player who is already walking, so the form has nothing to change
    // and only the music can show the command's effect.
    b.Op(ScriptOp::SetMusicOverride1189).Op(ScriptOp::SetCycling).U8(0).Op(ScriptOp::End);
    OpenWith(b);
    // Puts on music other than home's, and the assertion below confirms it. Otherwise the final
    // check could pass without anything having been restored.
    Sound_PlayBgm(1152);
    ASSERT_NE(Sound_GetNextBgm(), kHomeMusic);
    ASSERT_EQ(PlayerAvatar_GetForm(Avatar()), PLAYER_FORM_WALKING);
    Record(10);
    EXPECT_EQ(FieldMusic_GetOverride(fieldSystem_), 0) << "the override is cleared";
    EXPECT_EQ(Sound_GetNextBgm(), kHomeMusic) << "the map's music comes back";
    EXPECT_EQ(PlayerAvatar_GetForm(Avatar()), PLAYER_FORM_WALKING);
}
