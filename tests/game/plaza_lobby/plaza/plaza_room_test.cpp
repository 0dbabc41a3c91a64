// The plaza room's frame without a lobby: the room's own heaps, the lost
// path for a missing own slot, and the per-slot marks' bounds.
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/scene3d/camera.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "reg/reg_input.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/plaza_room_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The room keeps using args in place and writes its exit code back there, so args has to outlive
// the process. The process is created here but not run, which leaves the first frame, and with it
// the room's start, to each test.
class PlazaRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WritePlazaRoomData();
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        // A marker value: the lost-path test expects 1 at the end, so 77 would show that the room
        // never wrote its code.
        args.exitCode = 77;
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
    }
    void TearDown() override
    {
        Process_End(process);
        Process_Free(process);
        KeypadImage = SIM_KEYPAD_RELEASED;
    }
    // One game frame with the keys held; 1 once the room has ended.
    s32 Frame(u16 held = 0)
    {
        // The keypad register is active low: a held key is a cleared bit, so SIM_KEY_A held means
        // every bit of the released state except that one.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~held);
        Input_Update();
        const s32 done = Process_Run(process);
        ScreenWipe_Update();
        return done;
    }
    PlazaRoomWork *Room()
    {
        return static_cast<PlazaRoomWork *>(Process_GetData(process));
    }

    test::TempDir dir;
    PlazaRoomArgs args {};
    Process *process = nullptr;
};

// The args carry neither a lobby nor a save, and no test source for the own slot is set, so the
// slot comes out as -1 on the first frame.
TEST_F(PlazaRoomTest, WithoutAnOwnSlotTheRoomIsLostAtOnceAndEndsAfterANewPressOfA)
{
    test::AssertCounter asserts;
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(asserts.count(), 1);
    PlazaRoomWork *room = Room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(PlazaRoom_IsLost(room), 1u);
    EXPECT_EQ(PlazaRoom_GetOwnSlot(room), -1);
    EXPECT_EQ(PlazaRoom_GetEntryRecord(room), &args.entry);
    EXPECT_NE(PlazaRoom_GetPeople(room), nullptr);
    EXPECT_EQ(PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room)), nullptr) << "no person for slot -1";
    EXPECT_EQ(Heap_Exists(PLAZA_ROOM_HEAP), true);

    // A held from before the message does not continue.
    int frames = 0;
    for (; frames < 60; frames++) {
        // A goes down on the first of these frames and stays down, so there is a single new press
        // and it is spent before the room accepts one.
        ASSERT_EQ(Frame(SIM_KEY_A), 0);
    }
    PlazaRoomWindowsView windows {};
    PlazaRoom_GetWindowsView(room, &windows);
    EXPECT_EQ(windows.endShown, 1u) << "the lost path explains itself";
    PlazaRoom_SetExitCode(room, LOBBY_PLAZA_EXIT_WORLD_CLOCK);
    // One frame with the key up makes the A of the next frame a new press.
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(Frame(SIM_KEY_A), 0);
    frames = 0;
    while (Frame() == 0 && frames < 100) {
        frames++;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(args.exitCode, 1u);
    // The heaps are already gone although Process_End has not run yet: the room destroys them
    // itself before it reports its end.
    EXPECT_EQ(Heap_Exists(PLAZA_ROOM_HEAP), false);
    EXPECT_EQ(Heap_Exists(PLAZA_ROOM_WORK_HEAP), false);
}

TEST_F(PlazaRoomTest, MarksExistForTheTwentyPlayerSlotsOnly)
{
    ASSERT_EQ(Frame(), 0);
    PlazaRoomWork *room = Room();
    test::AssertCounter asserts;
    PlazaRoom_SetTalkBlocked(room, 19, 1);
    PlazaRoom_SetProfileBlocked(room, 0, 1);
    // Slot 20 is the first past the end. Both refused writes pass 0, yet the table below still
    // reads 1 for those slots, so nothing was stored.
    PlazaRoom_SetTalkBlocked(room, 20, 0);
    PlazaRoom_SetProfileBlocked(room, 254, 0);
    EXPECT_EQ(asserts.count(), 2);
    struct Case {
        u32 slot, talk, profile;
    };
    // Slots 0 and 19 each carry one mark, which shows that the two kinds are kept apart. Outside 0
    // to 19 both read as blocked.
    const Case cases[] = { { 0, 0, 1 }, { 19, 1, 0 }, { 20, 1, 1 }, { 254, 1, 1 }, { 255, 1, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(PlazaRoom_IsTalkBlocked(room, c.slot), c.talk);
        EXPECT_EQ(PlazaRoom_IsProfileBlocked(room, c.slot), c.profile);
    }
    EXPECT_EQ(PlazaRoom_TakeItemTouched(room), 0u);
    EXPECT_EQ(Process_End(process), 1);
}

TEST_F(PlazaRoomTest, TheCameraIsActiveWhileTheRoomLivesAndFollowsAFigure)
{
    ASSERT_EQ(Frame(), 0);
    PlazaCamera *camera = PlazaRoom_GetCamera(Room());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(Camera_GetActive(), nullptr);
    EXPECT_EQ(Camera_GetDistance(Camera_GetActive()), PLAZA_CAMERA_DISTANCE);
    EXPECT_EQ(Camera_GetAngle(Camera_GetActive()).x, PLAZA_CAMERA_ANGLE_X);

    PlazaPeople *people = PlazaRoom_GetPeople(Room());
    PlazaPerson *person = PlazaPeople_AddPlayerAt(people, 3, 4, 6);
    ASSERT_NE(person, nullptr);
    PlazaCamera_Follow(camera, person);
    PlazaCamera_Update(camera);
    FixedVec3 target = PlazaCamera_GetTarget(camera);
    // Cells are 16 units wide. Column 4 gives 4 * 16 + 8 = 72, the middle of the cell; row 6 gives
    // 6 * 16 + 16 - 32 = 80, the cell's far edge moved back by 32.
    EXPECT_EQ(target.x, (4 * 16 + 8) * FX_ONE);
    EXPECT_EQ(target.y, 0);
    EXPECT_EQ(target.z, (6 * 16 + 16 - 32) * FX_ONE);
    // The camera's own target moved with it.
    EXPECT_EQ(Camera_GetTarget(Camera_GetActive()).x, target.x);

    PlazaCamera_StopFollow(camera);
    // A camera still following would now go to x = 0 * 16 + 8 = 8; the check below expects the old
    // 72.
    PlazaPerson_Warp(person, GridPos_Pack(0, 0));
    PlazaPeople_Update(people);
    PlazaCamera_Update(camera);
    EXPECT_EQ(PlazaCamera_GetTarget(camera).x, target.x);
    EXPECT_EQ(Process_End(process), 1);
    EXPECT_EQ(Camera_GetActive(), nullptr);
}

} // namespace
