// The plaza room over a lobby record: the way out by the door, the closing
// path's message wait and exit code 8, and the connection watch.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

s32 SlotFour()
{
    return 4;
}

// Free floor with the door (attribute 1) on cell 6, 10.
void WriteDoorMap()
{
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    // Each cell takes four bytes, hence the offset times 4. The value is 2: attribute 1 sits just
    // above the blocked bit.
    test::PutU32(bytes, (10 * PLAZA_MAP_WIDTH + 6) * 4, 1u << 1);
    test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
}

// Unlike a full lobby frame, Frame here runs no LobbySystem_Update, so the lobby record holds what
// a test writes into it. Frame also leaves a finished process allocated; TearDown, or the test
// that replaces it, ends and frees it.
class PlazaRoomLobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WritePlazaRoomData();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        PlazaRoom_SetOwnSlotSourceForTests(SlotFour);
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        // None of the tests expects 77, so the exit code they check at the end must have been
        // written by the room.
        args.exitCode = 77;
        // Back from the questionnaire counter, one step down onto the door.
        args.entry = { 6, 9, 1, 3, 0 };
        // Has to come after the general room data and before the process is created, so that the
        // door map is the one the room starts with.
        WriteDoorMap();
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
    }
    void TearDown() override
    {
        Process_End(process);
        Process_Free(process);
        // The room is gone by now, so nothing is left that would ask for the slot or use the lobby
        // deleted next.
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }
    s32 Frame(u16 held = 0)
    {
        // Active low: held keys are cleared bits.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~held);
        Input_Update();
        const s32 done = Process_Run(process);
        ScreenWipe_Update();
        return done;
    }
    // Frames until the room has ended (at most the limit); their count.
    int RunOut(int limit = 300)
    {
        // The frame that ends the room is not counted: a room ending on its third frame gives 2. A
        // result equal to the limit means it never ended, so the upper bounds in the tests also
        // prove that it did.
        int frames = 0;
        while (frames < limit && Frame() == 0) {
            frames++;
        }
        return frames;
    }
    PlazaRoomWork *Room()
    {
        return static_cast<PlazaRoomWork *>(Process_GetData(process));
    }

    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    PlazaRoomArgs args {};
    Process *process = nullptr;
};

TEST_F(PlazaRoomLobbyTest, ThePlayerLeavesByTheDoorWithExitCodeZero)
{
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(PlazaRoom_GetOwnSlot(Room()), 4);
    EXPECT_EQ(PlazaRoom_IsLost(Room()), 0u);
    // The yes/no of the door starts on no: Up, then A.
    for (int i = 0; i < 30; i++) {
        ASSERT_EQ(Frame(), 0);
    }
    // The question has had its 30 frames to open. The released frame keeps Up and A apart as two
    // separate presses.
    ASSERT_EQ(Frame(SIM_KEY_UP), 0);
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(Frame(SIM_KEY_A), 0);
    const int frames = RunOut();
    EXPECT_LT(frames, 80) << "leaving upward, fade out";
    EXPECT_EQ(args.exitCode, LOBBY_PLAZA_EXIT_LEAVE);
}

TEST_F(PlazaRoomLobbyTest, AClosedLobbyEndsTheRoomAfterItsMessageWithExitCodeEight)
{
    ASSERT_EQ(Frame(), 0);
    // Set directly in the record, since no lobby upkeep runs in this fixture to bring the closing
    // about.
    lobby->events.flags |= LOBBY_EVENT_CLOSED;
    lobby->events.closingCountdown = 0;
    const int frames = RunOut();
    // The lower bound shows that the message kept its full time on screen before the room ended.
    EXPECT_GE(frames, static_cast<int>(PLAZA_ROOM_CLOSING_FRAMES));
    EXPECT_LT(frames, 300);
    EXPECT_EQ(args.exitCode, LOBBY_PLAZA_EXIT_CLOSED);
}

TEST_F(PlazaRoomLobbyTest, CorruptLobbyDataIsNoticedOnlyOnceTheWatchIsOn)
{
    struct Case {
        const char *what;
        u32 watch;
        bool lost;
    };
    const Case cases[] = { { "watch off", 0, false }, { "watch on", 1, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the room from SetUp and leaves it lost, so the second needs a fresh
        // one, with the exit code set back as well.
        if (c.watch != 0) {
            Process_End(process);
            Process_Free(process);
            args.exitCode = 77;
            process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        }
        ASSERT_EQ(Frame(), 0);
        lobby->corrupted = 1;
        PlazaRoom_SetConnectionWatch(Room(), c.watch);
        if (!c.lost) {
            for (int i = 0; i < 3; i++) {
                ASSERT_EQ(Frame(), 0);
                EXPECT_EQ(PlazaRoom_IsLost(Room()), 0u);
            }
            // The arrival's step switches the watch on: the loss shows then.
            int frames = 0;
            // Corruption went unseen for three frames above. The check after the loop wants more
            // than two further frames, so the loss shows on the sixth at the earliest; 60 bounds
            // the wait.
            while (PlazaRoom_IsLost(Room()) == 0 && frames < 60) {
                ASSERT_EQ(Frame(), 0);
                frames++;
            }
            EXPECT_EQ(PlazaRoom_IsLost(Room()), 1u);
            EXPECT_GT(frames, 2);
            continue;
        }
        // A lost room does not end by itself in these 30 frames. It waits for A and then has to be
        // over in fewer than 40.
        for (int i = 0; i < 30; i++) {
            ASSERT_EQ(Frame(), 0);
        }
        EXPECT_EQ(PlazaRoom_IsLost(Room()), 1u);
        ASSERT_EQ(Frame(SIM_KEY_A), 0);
        EXPECT_LT(RunOut(), 40);
        EXPECT_EQ(args.exitCode, 0u);
        lobby->corrupted = 0;
    }
}

} // namespace
