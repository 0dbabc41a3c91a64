// The application around the engine: how a room ends, its child
// applications and their blocks, and the two kinds of restart.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/battle_recording.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/system/memory/process.h"

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

int sChildFrames;
int sChildRuns;
void *sSeenBlock;
int sCallbacks;

s32 ChildInit(Process *, u32 *)
{
    ++sChildRuns;
    return 1;
}

s32 ChildMain(Process *, u32 *)
{
    return ++sChildFrames >= 3 ? 1 : 0;
}

s32 ChildExit(Process *, u32 *)
{
    return 1;
}

const ProcessTemplate kChild { ChildInit, ChildMain, ChildExit, -1 };

void SeeBlock(void *block)
{
    ++sCallbacks;
    sSeenBlock = block;
}

class FacilityAppTest : public test::FacilityAppFixture {
protected:
    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        sChildFrames = 0;
        sChildRuns = 0;
        sSeenBlock = nullptr;
        sCallbacks = 0;
    }

    void TearDown() override
    {
        EndApp();
        FacilityAppFixture::TearDown();
    }

    bool Start(const FacilityScriptBuilder &b, std::map<u32, std::vector<u8>> others = {}, u8 scene = 1)
    {
        others[test::kRoomScript] = b.Build();
        test::WriteFacilityScripts(others);
        return StartApp(scene);
    }

    // A run that did not end is ended as a script's exit would.
    void EndApp()
    {
        if (process_ != nullptr && Process_GetData(process_) != nullptr) {
            System()->end = 1;
        }
        DrainApp(30);
    }

    int RunApp(int limit)
    {
        int frames = 0;
        while (frames < limit && !AppFrame()) {
            ++frames;
        }
        return frames;
    }
};

// The last thread's end leaves the room up; B then closes it.
TEST_F(FacilityAppTest, BClosesARoomWithoutThreads)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::End);
    ASSERT_TRUE(Start(b));
    for (int i = 0; i < 10; ++i) {
        ASSERT_FALSE(AppFrame()) << i;
    }
    EXPECT_EQ(System()->engine->threadCount, 0);
    EXPECT_FALSE(AppFrame({ SIM_BUTTON_A }));
    EXPECT_FALSE(AppFrame());
    AppFrame({ SIM_BUTTON_B });
    EXPECT_LT(RunApp(3), 3);
}

// B does nothing while a thread runs.
TEST_F(FacilityAppTest, BIsIgnoredWhileAThreadRuns)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitFrames).U16(20).Var(0x8000).Op(FacilityOp::Exit);
    ASSERT_TRUE(Start(b));
    AppFrame();
    EXPECT_FALSE(AppFrame({ SIM_BUTTON_B }));
    EXPECT_FALSE(AppFrame());
    EXPECT_LT(RunApp(40), 40) << "the script's exit ended it";
}

// A scene id above 16 opens no room: the application ends by itself.
TEST_F(FacilityAppTest, ASceneAboveSixteenOpensNoRoom)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitButton);
    ASSERT_TRUE(Start(b, {}, 17));
    EXPECT_LT(RunApp(5), 5);
    EXPECT_EQ(LogCount("opens no room"), 1u);
}

// A child and an end in one frame: the child runs first, then the end.
TEST_F(FacilityAppTest, AChildStartedWithTheEndRunsBeforeTheEnd)
{
    FacilityApp_SetNamingTemplate(&kChild);
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::OpenNamingScreen).Op(FacilityOp::End);
    b.Label().Op(FacilityOp::Exit);
    ASSERT_TRUE(Start(b));
    AppFrame(); // init
    ASSERT_NE(FacilityScriptEngine_StartThread(System()->engine, FACILITY_SCRIPT_ANY, 1), nullptr);
    AppFrame(); // state 0
    AppFrame(); // both threads: the child and the end
    EXPECT_EQ(System()->end, 1);
    EXPECT_NE(System()->child, nullptr);
    const int frames = RunApp(20);
    EXPECT_LT(frames, 20);
    EXPECT_EQ(sChildRuns, 1);
    EXPECT_EQ(sChildFrames, 3);
}

// The free flag: without a callback the block is freed after the child;
// with one, the callback sees it first. A second start is refused and its
// block freed.
TEST_F(FacilityAppTest, ChildBlocksAreFreedAsTheirFlagSays)
{
    struct Case {
        bool callback;
        u8 freeFlag;
    };
    const Case cases[] = { { false, 1 }, { true, 1 }, { true, 0 } };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
        ASSERT_TRUE(Start(b));
        AppFrame();
        AppFrame();
        const u32 blocks = Heap_GetBlockCount(FACILITY_HEAP);
        void *block = Heap_AllocFromHead(FACILITY_HEAP, 16);
        sCallbacks = 0;
        sSeenBlock = nullptr;
        ASSERT_TRUE(FacilitySystem_StartChildApp(System(), &kChild, block, c.freeFlag, c.callback ? SeeBlock : nullptr));
        void *second = Heap_AllocFromHead(FACILITY_HEAP, 16);
        EXPECT_FALSE(FacilitySystem_StartChildApp(System(), &kChild, second, 1, nullptr)) << "refused";
        sChildFrames = 0;
        for (int i = 0; i < 8 && System()->child != nullptr; ++i) {
            AppFrame();
        }
        EXPECT_EQ(System()->child, nullptr);
        EXPECT_EQ(sCallbacks, c.callback ? 1 : 0);
        if (c.callback) {
            EXPECT_EQ(sSeenBlock, block);
        }
        EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), blocks + (c.freeFlag ? 0 : 1)) << c.callback;
        if (!c.freeFlag) {
            Heap_Free(block);
        }
        EXPECT_TRUE(System()->sceneExists) << "the scene is back";
        EndApp();
        ASSERT_EQ(process_, nullptr);
    }
}

// A restart at a label: a new engine whose shared variables are the old
// ones, locals from 0; other threads ended first, their files freed.
TEST_F(FacilityAppTest, ALabelledRestartKeepsOnlyTheSharedVariables)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(7).Op(FacilityOp::SetVar).Var(0x8000).U16(9);
    b.Op(FacilityOp::SetVar).Var(0x8010).U16(4).Op(FacilityOp::RestartInRoom).Value(2).Value(1);
    b.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptBuilder other;
    other.Label().Op(FacilityOp::End);
    other.Label().Op(FacilityOp::CopyVar).Var(0x8009).Var(0x8000).Op(FacilityOp::CopyVar).Var(0x800A).Var(0x8010);
    other.Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    ASSERT_TRUE(Start(b, { { test::kOtherRoomScript, other.Build() } }));
    AppFrame();
    // A waiting thread of another scene: it must go with the old engine.
    ASSERT_NE(FacilityScriptEngine_StartThread(System()->engine, 2, 1), nullptr);
    for (int i = 0; i < 5; ++i) {
        AppFrame();
    }
    FacilityScriptEngine *now = System()->engine;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(args_.sceneId, 2);
    EXPECT_EQ(now->sceneId, 2);
    EXPECT_EQ(now->threadCount, 1);
    EXPECT_EQ(now->sharedVars[0], 7);
    EXPECT_EQ(now->sharedVars[1], 0) << "locals start at 0";
    EXPECT_EQ(now->sharedVars[2], 0) << "wait variables start at 0";
}

// 0xFFFF keeps the engine and its threads; only the bank changes.
TEST_F(FacilityAppTest, ARoomChangeKeepsTheThreadsRunning)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::SetVar).Var(0x8000).U16(3).Op(FacilityOp::ChangeRoom).Value(11);
    b.Op(FacilityOp::CopyVar).Var(0x8008).Var(0x8000).Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    ASSERT_TRUE(Start(b));
    AppFrame();
    FacilityScriptEngine *engine = System()->engine;
    MessageLoader *loader = engine->loader;
    // Run, restart seen, scene down, scene up and bank, the wait's poll, on.
    for (int i = 0; i < 7; ++i) {
        AppFrame();
    }
    EXPECT_EQ(System()->engine, engine);
    EXPECT_EQ(args_.sceneId, 11);
    EXPECT_EQ(engine->sharedVars[0], 3) << "the same thread went on";
    EXPECT_NE(engine->loader, loader) << "bank 200 replaced 204";
    EXPECT_TRUE(System()->sceneExists);
}

// The scene goes while the naming keyboard runs and comes back after it;
// the thread goes on in the frame after.
TEST_F(FacilityAppTest, TheNamingKeyboardRunsWhileTheSceneIsDown)
{
    FacilityApp_SetNamingTemplate(&kChild);
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::OpenNamingScreen).Op(FacilityOp::SetVar).Var(0x8008).U16(1);
    b.Op(FacilityOp::Exit);
    ASSERT_TRUE(Start(b));
    AppFrame();
    AppFrame();
    AppFrame();
    EXPECT_NE(System()->child, nullptr);
    AppFrame();
    EXPECT_FALSE(System()->sceneExists);
    EXPECT_LT(RunApp(20), 20);
    EXPECT_EQ(sChildRuns, 1);
}

// A recording made and never freed lives on heap 11: the complex frees it
// as it closes.
TEST_F(FacilityAppTest, ARecordingLeftMadeIsFreedWhenTheComplexCloses)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::Exit);
    ASSERT_TRUE(Start(b));
    EXPECT_LT(RunApp(10), 10);
    EXPECT_FALSE(BattleRecording_Exists());
    EXPECT_EQ(LogCount("recording left made"), 1u);
}

// The port's record ids reach facility D's spending: the player's own
// balance and total, and nothing for a linked mode without an online friend.
TEST_F(FacilityAppTest, FacilityDSpendsThroughThePortsRecordIds)
{
    FacilityData *records = SaveData_GetFacilityData(save_);
    FacilityData_SetRecord(records, 80, FACILITY_OWN_SLOT, 25);
    FacilityD_SpendPoints(records, 1, 10);
    EXPECT_EQ(FacilityData_GetRecord(records, 80, FACILITY_OWN_SLOT), 15u);
    EXPECT_EQ(FacilityData_GetRecord(records, 81, FACILITY_OWN_SLOT), 10u);
    const auto before = std::make_unique<FacilityData>(*records);
    FacilityD_SpendPoints(records, 3, 10);
    EXPECT_EQ(std::memcmp(before.get(), records, sizeof(FacilityData)), 0);
}

} // namespace
