// A person's script run as a field task on a running field: the new-game
// flow opens home (map 415) with its two people, and talking to person 1
// starts its script 100 with the person as the target.
#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Set by the first talk, so that a second one takes the "again" branch.
constexpr u16 kTalkedFlag = 500;

// Home's script file is member 0; scripts 100 and 101 are its people's.
std::vector<u8> HomeScripts()
{
    ScriptBuilder b;
    // Scripts 1 to 99 hold no commands of their own and all start at the single End that follows.
    // The next Script call therefore makes number 100, and the last one 101.
    for (int i = 0; i < 99; ++i) {
        b.Script();
    }
    b.Op(ScriptOp::End);
    // A set flag compares as 1 and code 1 means equal, so the jump is taken from the second talk
    // on.
    b.Script().Op(ScriptOp::CheckFlag).U16(kTalkedFlag).Op(ScriptOp::JumpIf).U8(1).To("again");
    b.Op(ScriptOp::SetFlag).U16(kTalkedFlag).Op(ScriptOp::CopyVar).Var(0x4020).Var(0x800D);
    // 0x4021 is 1 while the script waits and 2 once it has gone on, which lets the test see the
    // wait from outside.
    b.Op(ScriptOp::SetVar).Var(0x4021).U16(1).Op(ScriptOp::WaitFrames).U16(2).Var(0x8001);
    b.Op(ScriptOp::SetVar).Var(0x4021).U16(2).Op(ScriptOp::End);
    // Counts repeated talks in a variable of its own, so the two branches can't be confused.
    b.Label("again").Op(ScriptOp::AddVar).Var(0x4022).Value(1).Op(ScriptOp::End);
    b.Script().Op(ScriptOp::End);
    return b.Build();
}

class PersonScriptTest : public testing::Test {
protected:
    // Builds the field as a new game does: data files first, then the save, the task runners and
    // the process. The files have to be in place before the tables are located and the map opens.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, HomeScripts());
        test::WriteFieldDataTree(tree);
        MapHeader_LocateTables();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        FieldTask_RegisterRunner();
        FieldFlow_Register();
        FieldProcess_SetTitleTemplate(nullptr);
        FieldSaveState_SetNewGameLocation(SaveData_GetFieldSaveState(save_));
        // The process is given the address of args_, which is a member so that it lives as long as
        // the process does.
        args_.saveData = save_;
        process_ = Process_Create(&FieldProcess_NewGameTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_EQ(Process_Run(process_), 0);
        fieldSystem_ = FieldSystem_GetCurrent();
        ASSERT_NE(fieldSystem_, nullptr);
        // Opening the map is itself a field task. A test may start its script when that task is
        // over, which has to happen within 40 frames.
        for (int i = 0; i < 40 && FieldSystem_HasTask(fieldSystem_); ++i) {
            Frame();
        }
        ASSERT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
        vars_ = SaveData_GetVarsFlags(save_);
    }
    // Asks the map to end and steps the process until it has, ten times at most. The field system
    // is freed through the process, so it has to go before the process itself.
    void TearDown() override
    {
        FieldSystem_RequestMapEnd(fieldSystem_);
        for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem_); ++i) {
            Process_Run(process_);
        }
        FieldSystem_Free(process_);
        Process_Free(process_);
        // Drops the tables located in SetUp, so the next test starts without them.
        MapHeader_SetTables(nullptr, nullptr);
    }

    // One frame of the game: buttons, input, process, main tasks, screen wipe, then the vertical
    // blank tasks. Input is updated before the process so that it sees this frame's buttons, and a
    // call without arguments lets go of the buttons held before.
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        test::HoldButtons(buttons);
        Input_Update();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    u16 Var(u16 id) { return *VarsFlags_GetVarAddress(vars_, id); }

    // Members are destroyed in reverse order, so the directory outlasts everything declared below
    // it.
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    MainArgs args_ { -1, 0, nullptr };
    Process *process_ = nullptr;
    FieldSystem *fieldSystem_ = nullptr;
};

TEST_F(PersonScriptTest, TalkingToAPersonRunsItsScriptAsAFieldTaskFrameByFrame)
{
    auto *objects = static_cast<MapObjectManager *>(fieldSystem_->mapObjectManager);
    ASSERT_NE(objects, nullptr);
    MapObject *person = MapObjectManager_FindByLocalId(objects, 1);
    ASSERT_NE(person, nullptr);
    ASSERT_EQ(person->scriptId, 100u);
    // Counted before the start, so an equal count after the end shows that the run gave back all
    // it took from the field heap.
    const u32 heapBlocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    test::AssertCounter asserts;
    ScriptManager_Start(fieldSystem_, static_cast<u16>(person->scriptId), person);
    // Frame 1: the flag, the target's local id and the wait's start; frames
    // 2-3 count it down; frame 4 goes on and ends.
    const u16 progress[] = { 1, 1, 1, 2 };
    for (int frame = 0; frame < 4; ++frame) {
        // Checked before the frame is run: the task must still be there at the start of frame 4
        // and be gone after it.
        EXPECT_TRUE(FieldSystem_HasTask(fieldSystem_)) << "frame " << frame + 1;
        Frame();
        EXPECT_EQ(Var(0x4021), progress[frame]) << "frame " << frame + 1;
    }
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, kTalkedFlag));
    EXPECT_EQ(Var(0x4020), 1) << "0x800D held the person's local id";
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the field is free for the player's next step";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), heapBlocks);
    // Talking again takes the flag's branch and ends in its first frame.
    ScriptManager_Start(fieldSystem_, static_cast<u16>(person->scriptId), person);
    Frame();
    EXPECT_EQ(Var(0x4022), 1);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(PersonScriptTest, APressOfAFacingAPersonRunsItsScriptAndThePlayerWalksTheNextFrame)
{
    auto *objects = static_cast<MapObjectManager *>(fieldSystem_->mapObjectManager);
    MapObject *person = MapObjectManager_FindByLocalId(objects, 2); // at (5, 5), script 101: end
    ASSERT_NE(person, nullptr);
    MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem_));
    ASSERT_NE(player, nullptr);
    // Column 4 with direction 3 looks towards column 5, where the person stands. The height stays
    // as it was.
    MapObject_SetTilePositionAndDirection(player, 4, player->y, 5, 3); // facing the person
    // A frame with no button held makes the A below a new press, and shows that standing here
    // starts no script.
    Frame();
    ASSERT_FALSE(FieldSystem_HasTask(fieldSystem_));
    std::vector<std::pair<u16, const MapObject *>> starts;
    // The hook is a plain function pointer, so its lambda can't capture. It reaches the local
    // vector through this static pointer.
    static std::vector<std::pair<u16, const MapObject *>> *sStarts;
    sStarts = &starts;
    ScriptManager_SetStartHook([](u16 id, MapObject *target) { sStarts->push_back({ id, target }); });
    Frame({ SIM_BUTTON_A });
    // Taken out before an ASSERT can leave the test, since the hook writes to a vector that dies
    // with it.
    ScriptManager_SetStartHook(nullptr);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first, 101);
    EXPECT_EQ(starts[0].second, person);
    // The run ends in its first frame; in the next one the player steps.
    int frames = 0;
    while (FieldSystem_HasTask(fieldSystem_) && frames < 5) {
        Frame();
        ++frames;
    }
    EXPECT_LE(frames, 1);
    // Step control takes the key at once (a new direction turns first),
    // then the player walks.
    const s32 x = player->position.x;
    // The player faces 3, so the first frame of Left has to turn them to 2, even if the position
    // has not changed yet.
    Frame({ SIM_BUTTON_LEFT });
    EXPECT_EQ(player->facingDirection, 2) << "the key is handled in the frame after the run";
    int walkFrames = 1;
    // Left stays held until the position changes, for ten frames at most. The check below asks for
    // a smaller x, so a step the other way fails too.
    while (player->position.x == x && walkFrames < 10) {
        Frame({ SIM_BUTTON_LEFT });
        ++walkFrames;
    }
    EXPECT_LT(player->position.x, x) << "the player walks";
    std::printf("walking after %d frames\n", walkFrames);
}

} // namespace
