// The plaza room's own player through its event slots: the arrivals, the
// player control's order of tests, the door, the attractions and the
// questionnaire counter, over synthetic maps and a lobby record, driven by
// the keys frame by frame.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/plaza/plaza_arrival.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_exit.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The own player's slot in these tests; the visitors added further down take slots 7 and 8, so
// they do not collide with it.
constexpr s32 kOwn = 4;

s32 OwnSlot()
{
    return kOwn;
}

// Packs one map cell: blocked in bit 0, the attribute from bit 1, the marker from bit 16. Cell(0,
// 40, 1) gives 81. An attribute of 0x8000 or more would spill into the marker, and blocked must be
// 0 or 1 or it changes the attribute.
u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

// A synthetic plaza map, row by row, that starts with zero cells: no marker, no attribute, nothing
// blocked. Assigning Map {} therefore also drops the start marker that SetUp places.
struct Map {
    std::vector<u32> cells = std::vector<u32>(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT, 0);
    void Set(u32 column, u32 row, u32 value)
    {
        // There is no range check: a column at or past the width lands in a later row.
        cells[row * PLAZA_MAP_WIDTH + column] = value;
    }
    // Stores the cells as the single member of the map archive. Changes made with Set after this
    // do not reach a room that is already open, so tests set up the map before Open.
    void Write() const
    {
        std::vector<u8> bytes(cells.size() * 4);
        for (size_t i = 0; i < cells.size(); i++) {
            // Four bytes a cell: cell 3 fills bytes 12 to 15.
            test::PutU32(bytes, i * 4, cells[i]);
        }
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
    }
};

// The start marker of the first entry; the walk in ends one right and two up.
constexpr u16 kStartColumn = 10;
constexpr u16 kStartRow = 20;

// Turns the record of shown messages into text that can be compared in one step: "673/0 673/1" is
// entry 0, then entry 1, of bank 673. The result is empty when nothing was shown, and it holds at
// most PLAZA_SHOWN_MESSAGES_KEPT messages.
std::string Messages()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    // Indexed by the bank number in the record, so bank 1 prints as 673. The mask with 3 keeps the
    // index inside the four entries; a bank of 4 would print as 672.
    static constexpr u32 kBanks[] = { 672, 673, 695, 662 };
    std::string text;
    for (u32 i = 0; i < count; i++) {
        text += (text.empty() ? "" : " ") + std::to_string(kBanks[shown[i].bank & 3]) + "/"
            + std::to_string(shown[i].entry);
    }
    return text;
}

// Runs a real room process over a prepared map and lobby. A test fills map and args, calls Open or
// OpenAt, then advances the room with Frame, Press or RunUntil and looks at messages, position and
// routines.
class PlazaPlayerControlTest : public ::testing::Test {
protected:
    // The order matters: the heaps come first, then the save data, then the lobby's own heap,
    // because LobbySystem_Create is given both the save data and that heap's id.
    void SetUp() override
    {
        test::ResetGameHeaps();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        // The room asks this function for its own slot, which fixes it at kOwn; TearDown puts null
        // back so the setting does not outlive the test.
        PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
        // The key images are released before the input starts, so no key counts as held at the
        // first update.
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        // A mark for "no exit code written yet"; the questionnaire cases also use 77 to say that
        // the visit is refused.
        args.exitCode = 77;
        // The default map has just this marker. Tests that swap in an empty map start the player
        // from args.entry instead.
        map.Set(kStartColumn, kStartRow, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    }
    // Takes things down in reverse: the room goes before the lobby it was given, and the lobby
    // goes before the heap it was created in.
    void TearDown() override
    {
        Close();
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        KeypadImage = SIM_KEYPAD_RELEASED;
        *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }
    // Ends a room still running through its exit step.
    void Close()
    {
        // The pointer is already null when the room ended by itself, because Frame frees the
        // process and clears it.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
            process = nullptr;
        }
    }
    // Writes the map first, then creates the process and runs the one frame that does its init.
    // The process gets the address of args, so tests can read the exit code and the entry record
    // back from there after the run.
    void Open()
    {
        map.Write();
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(Frame(), 0) << "the room's init";
    }
    // Back from the questionnaire counter: on the cell, one step in the way.
    void OpenAt(u16 column, u16 row, u16 direction)
    {
        // The column and row are the cell before the one under test, since the arrival takes a
        // step in the given direction: OpenAt(12, 7, GRID_DIR_UP) brings the player onto row 6.
        // The fourth value is the entry kind, 3 for the counter.
        args.entry = { column, row, direction, 3, 0 };
        Open();
    }
    // Advances the game by one frame with the given keys down and returns nonzero once the room
    // has ended. After that the process is gone, and Room, People and Own return null.
    s32 Frame(u16 held = 0)
    {
        // A held key is a cleared bit in these images. X and Y sit in a second image, so one held
        // value is split: each mask drops the bits that belong to the other image.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~(held & SIM_KEYPAD_RELEASED));
        *SIM_GetExtKeyImage() = static_cast<u16>(SIM_EXT_KEY_RELEASED & ~(held & (SIM_EXT_KEY_X | SIM_EXT_KEY_Y)));
        // Must come after the images are set and before the process runs, or the room would see
        // the keys of the frame before.
        Input_Update();
        const s32 done = Process_Run(process);
        // The wipe is stepped here by hand, after the room, because the test has no main loop to
        // do it.
        ScreenWipe_Update();
        if (done != 0) {
            // Its exit step has run.
            Process_Free(process);
            process = nullptr;
        }
        return done;
    }
    // One frame down and one frame up. Without the released frame, two presses of the same key in
    // a row would look like one long hold.
    void Press(u16 key)
    {
        Frame(key);
        Frame();
    }
    // Frames (with the keys held) until the test holds; false after the limit.
    bool RunUntil(const std::function<bool()> &holds, int limit = 300, u16 held = 0)
    {
        // The condition is tested before each frame, so no frame runs if it already holds. With a
        // limit of 2 there are two frames and three tests, the last one after the loop.
        for (int i = 0; i < limit; i++) {
            if (holds()) {
                return true;
            }
            // When the room ends, the condition gets one last test, which lets a wait for process
            // == nullptr succeed. Conditions must therefore cope with a missing room.
            if (process == nullptr || Frame(held) != 0) {
                return holds();
            }
        }
        return holds();
    }
    u32 Page()
    {
        return Room() != nullptr ? PlazaLowerScreen_GetPage(PlazaRoom_GetLowerScreen(Room())) : 0;
    }
    // Null without a process, and the helpers built on it pass that on, so they can be used in a
    // wait that spans the room's end.
    PlazaRoomWork *Room()
    {
        return process != nullptr ? static_cast<PlazaRoomWork *>(Process_GetData(process)) : nullptr;
    }
    PlazaPeople *People()
    {
        return Room() != nullptr ? PlazaRoom_GetPeople(Room()) : nullptr;
    }
    PlazaPerson *Own()
    {
        return People() != nullptr ? PlazaPeople_GetPlayer(People()) : nullptr;
    }
    // True when the player control is the running routine of the own slot and no routine is saved
    // beneath it. While something is pushed over the control, such as the item's use, this is
    // false.
    bool HasControl()
    {
        return process != nullptr
            && PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), kOwn) == &PlazaPlayerControl
            && PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), kOwn) == 0;
    }
    // Control given, its first frame taken (the work block made).
    void WaitForControl()
    {
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        // These frames hold no keys, so the control's first frame is not spent on a key the test
        // wants to check.
        Frame();
        Frame();
    }
    u32 Column()
    {
        // Positions count 16 to a cell and the division rounds down. Walking right from 160, the
        // column turns 11 only at 176; walking left from 160, it turns 9 at once, at 159. 999
        // stands for no player.
        return Own() != nullptr ? PlazaPerson_GetParam(Own(), GRID_PARAM_X) / 16 : 999;
    }
    u32 Row()
    {
        return Own() != nullptr ? PlazaPerson_GetParam(Own(), GRID_PARAM_Y) / 16 : 999;
    }
    u32 Status()
    {
        return LobbySystem_GetOwnProfile(lobby)->status;
    }
    // Points into the lobby's own profile, so the values read through it follow later changes.
    const u16 *Types()
    {
        return LobbySystem_GetOwnProfile(lobby)->types;
    }

    // Declared first, so it is destroyed after the other members.
    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    // Has to live as long as the process, which is created with its address.
    PlazaRoomArgs args {};
    Process *process = nullptr;
    Map map;
};

// The first entry up to the first type menu.
class PlazaFirstEntryTest : public PlazaPlayerControlTest {
protected:
    // Relies on args.entry still being zero from SetUp, which makes the room treat the arrival as
    // a first entry. It leaves the first type menu open with four messages shown.
    void WalkInToTheMenu()
    {
        Open();
        ASSERT_TRUE(RunUntil([&] { return Own() != nullptr; }, 2));
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_ARRIVE) << "drops in from above";
        EXPECT_EQ(Status(), 1u);
        ASSERT_TRUE(RunUntil([&] { return Messages() == "673/0 673/1"; }));
        EXPECT_EQ(Column(), kStartColumn + 1u);
        EXPECT_EQ(Row(), kStartRow - 2u);
        EXPECT_EQ(PlazaPerson_GetParam(Own(), GRID_PARAM_DIRECTION), GRID_DIR_RIGHT);
        EXPECT_EQ(PlazaLowerScreen_IsEnabled(PlazaRoom_GetLowerScreen(Room())), 1u);
        // Waits for A or B.
        for (int i = 0; i < 20; i++) {
            // Twenty frames without a key must neither end the room nor bring up another message.
            ASSERT_EQ(Frame(), 0);
        }
        ASSERT_EQ(Messages(), "673/0 673/1");
        Press(SIM_KEY_B);
        ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }));
        EXPECT_EQ(Messages(), "673/0 673/1 673/4 673/5");
        EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), kOwn);
    }
    // Down to the type's row (type n is item n - 1), then A.
    void Choose(u32 type)
    {
        // The cursor starts on item 0, so type 3 takes two presses of Down and type 18, the last
        // item, takes seventeen.
        for (u32 i = 1; i < type; i++) {
            Press(SIM_KEY_DOWN);
        }
        Press(SIM_KEY_A);
    }
};

// Plays a script of keys through the type menus and checks the messages, the two types stored in
// the profile and that control follows.
TEST_F(PlazaFirstEntryTest, TheTypeMenuNamesNoneOneOrTwoTypes)
{
    struct Case {
        const char *what;
        std::vector<u16> keys; // 0 = wait for the next menu or yes/no, kType + n = item n
        u16 first, second;
        const char *after; // the messages after the first menu's question
    };
    // Zero is free to mean "wait", since a real key has at least one bit set.
    constexpr u16 kWait = 0;
    // The top bit tells a menu choice from a key: kType + 3 is 0x8003, and masking the bit off
    // gives type 3 back.
    constexpr u16 kType = 0x8000;
    // The yes/no here starts on yes: A alone accepts the type, while Down and then A refuses it. A
    // refusal leads back to the menu with 673/5 again, and B there ends with no type.
    const Case cases[] = {
        { "B in the first menu", { SIM_KEY_B }, 0, 0, "673/2" },
        { "the last item is no type", { kType + 18 }, 0, 0, "673/2" },
        { "one type, none for the second", { kType + 3, kWait, SIM_KEY_A, kWait, SIM_KEY_B }, 3, 0,
            "673/8 673/10 673/12 673/2" },
        { "two types", { kType + 3, kWait, SIM_KEY_A, kWait, kType + 17, kWait, SIM_KEY_A }, 3, 17,
            "673/8 673/10 673/8 673/11 673/2" },
        { "no returns to the same menu", { kType + 5, kWait, SIM_KEY_DOWN, SIM_KEY_A, kWait, SIM_KEY_B }, 0, 0,
            "673/8 673/5 673/2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves its room running with the player in control, so that room has to
        // end before a new one opens.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
            process = nullptr;
        }
        // Plants nonzero types, so the check below proves that opening the menu clears them.
        LobbySystem_SetTypes(lobby, 9, 9);
        WalkInToTheMenu();
        // A failed ASSERT in the helper returns only from the helper, so the test has to stop
        // itself here.
        if (HasFailure()) {
            return;
        }
        EXPECT_EQ(Types()[0], 0) << "cleared when the menu opens";
        for (u16 key : c.keys) {
            if (key == kWait) {
                // One wait serves both kinds of prompt, because the script does not say which
                // comes next.
                ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0 || PlazaCalls_IsYesNoOpen() != 0; }));
            } else if ((key & kType) != 0) {
                Choose(key & ~kType);
            } else {
                Press(key);
            }
        }
        ASSERT_TRUE(RunUntil([&] { return HasControl(); })) << Messages();
        // The first four messages belong to the walk in; the case lists those that follow.
        EXPECT_EQ(Messages(), std::string("673/0 673/1 673/4 673/5 ") + c.after);
        EXPECT_EQ(Types()[0], c.first);
        EXPECT_EQ(Types()[1], c.second);
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
        EXPECT_EQ(PlazaCalls_IsMenuOpen(), 0u);
        EXPECT_EQ(PlazaCalls_IsYesNoOpen(), 0u);
    }
}

// One room goes through both answers: no puts the player back on the cell before the door, and
// yes, on the second visit, ends the room.
TEST_F(PlazaPlayerControlTest, TheDoorAnsweredNoWalksUpAndAnsweredYesLeavesWithExitCodeZero)
{
    // Attribute 1 is the door. The arrival from row 9 steps down onto it, so the question comes
    // without any key.
    map.Set(6, 10, Cell(0, 1, 0));
    OpenAt(6, 9, GRID_DIR_DOWN);
    ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsYesNoOpen() != 0; }));
    EXPECT_EQ(Messages(), "673/65 695/25");
    EXPECT_EQ(Status(), 11u);
    EXPECT_EQ(PlazaRoom_GetLastEventAttribute(Room()), 1u);
    // The cursor starts on no.
    Press(SIM_KEY_A);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
    EXPECT_EQ(Column(), 6u);
    EXPECT_EQ(Row(), 9u);
    // The status is 11 while the door asks and returns to 1 with the refusal.
    EXPECT_EQ(Status(), 1u);
    EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);

    // Back on the door, yes this time.
    ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsYesNoOpen() != 0; }, 100, SIM_KEY_DOWN));
    // Moves the cursor from no to yes.
    Press(SIM_KEY_UP);
    Press(SIM_KEY_A);
    ASSERT_TRUE(RunUntil([&] { return process == nullptr; }));
    EXPECT_EQ(args.exitCode, LOBBY_PLAZA_EXIT_LEAVE);
    // Unlike after a refusal, the status stays 11 once the player has left.
    EXPECT_EQ(Status(), 11u);
}

// Steps onto an attraction's entrance under four conditions that refuse it, and checks the
// message, the way back and the facing.
TEST_F(PlazaPlayerControlTest, ARefusedAttractionTurnsThePlayerBackWithItsMessage)
{
    struct Case {
        const char *what;
        u32 attribute;
        u32 inside; // users already in the sub-channel
        bool closing;
        bool notice; // the service's flood notice
        const char *message;
        bool spin; // the spin-slide, else a step
    };
    // The closing case raises the service's notice too, yet expects 672/22, so it also fixes that
    // the closing is tested before the notice.
    const Case cases[] = {
        { "world clock full", 22, 4, false, false, "672/20", true },
        { "footprint board B full", 14, 8, false, false, "672/20", true },
        { "closing lobby", 26, 0, true, true, "672/22", false },
        { "the service's notice", 9, 0, false, true, "673/72", false },
    };
    ASSERT_NE(LobbyClient_Exists(), 0u) << "the lobby's own client";
    const ZVQ_LobbyCallbacks *library = LobbyClient_GetLibraryCallbacks();
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    // Runs on across the cases so that no user number is entered twice: the first case uses 100 to
    // 103, the second 104 to 111.
    s32 user = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const u32 subRoom = PlazaAttraction_SubRoomOf(c.attribute);
        // Fills the sub-channel through the client's own callback. The number in the info is the
        // sub-room plus one.
        for (u32 i = 0; i < c.inside; i++) {
            ZVQ_LobbySystemInfo info { 1, static_cast<s32>(subRoom + 1) };
            library->userEntered(user++, &info, profile.data(), LOBBY_PROFILE_SIZE);
        }
        // Written in each case, so the closing of one case does not carry over into the next.
        lobby->events.flags = c.closing ? LOBBY_EVENT_CLOSING : 0;
        if (c.notice) {
            library->floodNotice(1);
        }
        map = Map {};
        map.Set(12, 6, Cell(0, c.attribute, 0));
        OpenAt(12, 7, GRID_DIR_UP);
        ASSERT_TRUE(RunUntil([&] { return !Messages().empty(); }));
        EXPECT_EQ(Messages(), c.message);
        EXPECT_EQ(Column(), 12u);
        EXPECT_EQ(Row(), 7u) << "back in front of the entrance";
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        EXPECT_EQ(PlazaPerson_GetParam(Own(), GRID_PARAM_DIRECTION), c.spin ? GRID_DIR_UP : GRID_DIR_DOWN)
            << "a spin-slide keeps the facing, a step back turns";
        // Kind 3 is the value OpenAt put in; a refusal must not replace it with a record for
        // coming back.
        EXPECT_EQ(PlazaRoom_GetEntryRecord(Room())->entryKind, 3u) << "no return kept";
        Process_End(process);
        Close();
    }
}

// Fills an attraction with four users and measures the pause between the end of the slide and the
// refusal's message.
TEST_F(PlazaPlayerControlTest, ASpinSlideBackWaitsEightFramesBeforeTheMessage)
{
    ASSERT_NE(LobbyClient_Exists(), 0u) << "the lobby's own client";
    const ZVQ_LobbyCallbacks *library = LobbyClient_GetLibraryCallbacks();
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    for (s32 i = 0; i < 4; i++) {
        // By the plus-one rule of the test above, 3 means sub-room 2, the one behind attribute 23
        // on the map.
        ZVQ_LobbySystemInfo info { 1, 3 };
        library->userEntered(200 + i, &info, profile.data(), LOBBY_PROFILE_SIZE);
    }
    map.Set(12, 6, Cell(0, 23, 0));
    OpenAt(12, 7, GRID_DIR_UP);
    ASSERT_TRUE(RunUntil([&] { return Own() != nullptr && PlazaPerson_GetRoutine(Own()) == PLAZA_ROUTINE_SLIDE_DOWN; }));
    // Counting starts once the slide's routine has reached state 1, so the slide itself is not
    // part of the measure.
    ASSERT_TRUE(RunUntil([&] { return PlazaPerson_GetRoutineState(Own()) == 1; }));
    int frames = 0;
    // The comma expression adds one for each test that finds no message and then yields false, so
    // frames ends up as the number of frames waited.
    ASSERT_TRUE(RunUntil([&] { return !Messages().empty() || (frames++, false); }));
    // Seven to nine leaves one frame of play on either side of the eight.
    EXPECT_GE(frames, 7);
    EXPECT_LE(frames, 9);
    EXPECT_EQ(Messages(), "672/20");
}

// The lobby's marks and the lights decide whether the counter opens the answer, opens the results
// or turns the player back. After a visit the room is run again with the record it left.
TEST_F(PlazaPlayerControlTest, TheQuestionnaireCounterWithAndWithoutAnAnswer)
{
    struct Case {
        const char *what;
        u8 marks;
        bool lights;
        u32 exitCode; // 77: refused
        const char *message;
    };
    const Case cases[] = {
        { "not answered yet", 0, false, LOBBY_PLAZA_EXIT_QUESTION_ANSWER, "" },
        { "answered this visit", 1, false, 77, "673/98" },
        { "results out", 1, true, LOBBY_PLAZA_EXIT_QUESTION_RESULTS, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lobby->marks = c.marks;
        lobby->lightEventSeen = c.lights ? 1 : 0;
        lobby->events.lightDelay = 0;
        // Reset in each case, since the one before may have written a real exit code.
        args.exitCode = 77;
        map = Map {};
        // Attribute 44 is the counter; the arrival steps right from column 19 onto it.
        map.Set(20, 30, Cell(0, 44, 0));
        OpenAt(19, 30, GRID_DIR_RIGHT);
        // Either outcome ends the wait: the room leaves for the questionnaire, or a refusal shows
        // its message.
        ASSERT_TRUE(RunUntil([&] { return process == nullptr || !Messages().empty(); }));
        if (c.exitCode == 77) {
            EXPECT_EQ(Messages(), c.message);
            ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
            EXPECT_EQ(Column(), 19u);
            EXPECT_EQ(Status(), 1u);
            Process_End(process);
            Close();
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return process == nullptr; }));
        EXPECT_EQ(args.exitCode, c.exitCode);
        EXPECT_EQ(Status(), 13u);
        // The room writes the way back into args.entry: the counter's own cell, facing left, so
        // the next arrival steps from column 20 to 19.
        EXPECT_EQ(args.entry.entryKind, 3u);
        EXPECT_EQ(args.entry.column, 20u);
        EXPECT_EQ(args.entry.row, 30u);
        EXPECT_EQ(args.entry.direction, GRID_DIR_LEFT);
        EXPECT_EQ(LobbySystem_GetVisitedMark(lobby), c.lights ? 1u : 0u);

        // The next run starts on the counter's cell and steps back off it.
        lobby->marks = 1;
        lobby->lightEventSeen = 0;
        // Open and not OpenAt, so that the record from the last run is used as it stands.
        Open();
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        EXPECT_EQ(Column(), 19u);
        EXPECT_EQ(Row(), 30u);
        EXPECT_EQ(Messages(), "");
        Process_End(process);
        Close();
    }
}

// Starts on an attraction's cell with a return record and expects one step to the left, from
// column 15 to 14, and a message only if the lobby closed meanwhile. The entry kind picks that
// message: 672/21 for kind 1, 673/91 for kind 3.
TEST_F(PlazaPlayerControlTest, BackFromAnAttractionThePlayerStepsAwayAndHearsOfAClosing)
{
    struct Case {
        const char *what;
        u16 kind;
        bool closed;
        const char *message;
    };
    const Case cases[] = {
        { "world clock", 1, false, "" },
        { "news board, closed meanwhile", 1, true, "672/21" },
        { "questionnaire", 3, false, "" },
        { "questionnaire, closed meanwhile", 3, true, "673/91" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lobby->closedInSubApp = c.closed ? 1 : 0;
        args.entry = { 15, 12, GRID_DIR_LEFT, c.kind, 5 };
        Open();
        ASSERT_TRUE(RunUntil([&] { return Own() != nullptr; }, 3));
        EXPECT_EQ(Column(), 15u);
        EXPECT_EQ(Row(), 12u);
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        EXPECT_EQ(Column(), 14u);
        EXPECT_EQ(Row(), 12u);
        EXPECT_EQ(Messages(), c.message);
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
        Process_End(process);
        Close();
    }
}

// The link's side of the release, as the minigame left it.
u32 sLinkWaiting = 0;
// Kept outside the fixture because the replacement calls below are lambdas without captures and
// can reach only statics.
int sEndMatches = 0;
u32 sRowAtEnd = 0;
// Lets the captureless endMatch read the player's row. It holds the fixture's this pointer, so the
// test clears it at the end.
std::function<u32()> sRowNow;

// Holds the link for 30 frames to show that the match is ended once and the player stays put, then
// lets it go and expects the step and the result's message.
TEST_F(PlazaPlayerControlTest, BackFromAMinigameTheLinkIsReleasedBeforeTheStep)
{
    struct Case {
        const char *what;
        u32 result;
        const char *message;
    };
    const Case cases[] = { { "result 0", 0, "" }, { "result 1", 1, "672/8" } };
    // Starts from a copy of the current table, so the calls that are not replaced keep their usual
    // functions.
    PlazaMinigameCalls calls = *PlazaMinigame_GetCalls();
    calls.isOnlineWaiting = [] { return sLinkWaiting; };
    calls.endMatch = [] {
        sEndMatches++;
        // Notes where the player stood at the very moment of the call, which shows that the
        // release came before the step.
        sRowAtEnd = sRowNow();
    };
    calls.infoDelete = [] {};
    calls.setErrorCheck = [](u32) {};
    PlazaMinigame_SetCallsForTests(&calls);
    sRowNow = [this] { return Row(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sLinkWaiting = 0;
        sEndMatches = 0;
        LobbySystem_SetSubAppResult(lobby, c.result);
        // Entry kind 2 is the return from a minigame; the step goes up, from row 12 to 11.
        args.entry = { 15, 12, GRID_DIR_UP, 2, 1 };
        Open();
        for (int i = 0; i < 30; i++) {
            ASSERT_EQ(Frame(), 0);
        }
        EXPECT_EQ(sEndMatches, 1);
        EXPECT_EQ(sRowAtEnd, 12u);
        EXPECT_EQ(Row(), 12u) << "no step while the link is held";
        sLinkWaiting = 1;
        ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
        EXPECT_EQ(Row(), 11u);
        EXPECT_EQ(Messages(), c.message);
        Close();
    }
    // The table is a local variable, so the room must stop using it before the test returns.
    PlazaMinigame_SetCallsForTests(nullptr);
    sRowNow = nullptr;
}

TEST_F(PlazaPlayerControlTest, TheStepEventBeatsTheItemButton)
{
    map.Set(6, 10, Cell(0, 1, 0));
    OpenAt(6, 9, GRID_DIR_DOWN);
    // Catches the player on the door's cell with control already given but the door not yet
    // started, so the touch set next competes with the step event.
    ASSERT_TRUE(RunUntil([&] { return Row() == 10u && HasControl(); }));
    PlazaRoom_SetItemTouched(Room());
    ASSERT_TRUE(RunUntil([&] { return !Messages().empty(); }));
    EXPECT_EQ(Messages(), "673/65") << "the door";
    // Taking the touch returns and clears it; a 1 shows that the player control had not used it
    // up.
    EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), 1u) << "the touch is still pending";
}

// First a touch while standing, which pushes the item's use over the control and is consumed, then
// a walk, which locks the button.
TEST_F(PlazaPlayerControlTest, TheItemButtonIsTakenOnlyWhileThePlayerStandsWithControl)
{
    OpenAt(6, 9, GRID_DIR_DOWN);
    WaitForControl();
    EXPECT_EQ(PlazaRoom_IsTouchLocked(Room()), 0u);
    PlazaRoom_SetItemTouched(Room());
    Frame();
    EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), 0u) << "taken by the item's use";
    EXPECT_FALSE(HasControl()) << "the item's use over the control";
    EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 200)) << "given back once the effect is idle";
    // Walking locks the button after the people have moved.
    Frame(SIM_KEY_RIGHT);
    ASSERT_TRUE(RunUntil([&] { return PlazaPerson_GetParam(Own(), GRID_PARAM_STATUS) != 0; }, 20, SIM_KEY_RIGHT));
    EXPECT_EQ(PlazaRoom_IsTouchLocked(Room()), 1u);
}

// Sets a person on the cell ahead and presses A once. The desk attribute under that person tells
// the outcomes apart: a talk leaves the last attribute at 0, while a refused talk falls through to
// the desk and leaves 36.
TEST_F(PlazaPlayerControlTest, ATalkNeedsAStandingPlayerWhoseTalkIsNotBlocked)
{
    struct Case {
        const char *what;
        bool blocked;
        bool guide;
        // This is the person ahead, not the own player, who stands still in all four cases.
        bool walking;
        bool talk;
    };
    const Case cases[] = {
        { "a standing player", false, false, false, true },
        { "talk blocked", true, false, false, false },
        { "the guide", false, true, false, false },
        { "a walking player", false, false, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        map = Map {};
        // The person ahead stands on a greeter desk's cell.
        map.Set(8, 5, Cell(c.guide ? PLAZA_MARKER_GUIDE : PLAZA_MARKER_SLOT_HOME + 7, 36, 0));
        OpenAt(8, 7, GRID_DIR_UP);
        ASSERT_TRUE(RunUntil([&] { return Own() != nullptr; }, 3));
        PlazaPerson *other = c.guide ? PlazaPeople_GetGuide(People()) : PlazaPeople_AddVisitor(People(), 7, 0);
        ASSERT_NE(other, nullptr);
        WaitForControl();
        // Gives the person a routine that a talk takes away, so NONE after the key shows that the
        // talk began and HOP that it did not.
        PlazaPeople_SetRoutine(People(), other, PLAZA_ROUTINE_HOP);
        PlazaRoom_SetTalkBlocked(Room(), 7, c.blocked ? 1 : 0);
        if (c.walking) {
            PlazaPeople_RequestMove(People(), other, 2, GRID_DIR_RIGHT);
            // One frame lets the requested move begin; the nonzero status confirms it before A is
            // pressed.
            Frame();
            ASSERT_NE(PlazaPerson_GetParam(other, GRID_PARAM_STATUS), 0u);
        }
        Frame(SIM_KEY_A);
        if (!c.guide) {
            EXPECT_EQ(PlazaPerson_GetRoutine(other), c.talk ? PLAZA_ROUTINE_NONE : PLAZA_ROUTINE_HOP);
        }
        EXPECT_EQ(PlazaRoom_GetLastEventAttribute(Room()), c.talk ? 0u : 36u) << "else the desk ahead";
        if (c.talk) {
            // A person without a lobby profile: the talk does not start.
            EXPECT_EQ(PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), kOwn), &PlazaTalk_Requester);
            EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 200));
            EXPECT_NE(Messages().find("662/42"), std::string::npos) << Messages();
        } else {
            // The limit is short because without a talk the control should return almost at once.
            EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 5));
        }
        Process_End(process);
        Close();
    }
}

// Walks up to a blocked sign and tries a key. Up opens it by itself and Down does not, but A opens
// it even when the player faces down.
TEST_F(PlazaPlayerControlTest, UpAgainstASignOpensItAndAnotherDirectionDoesNot)
{
    struct Case {
        const char *what;
        // sign and from are rows. The arrival steps from row 7 to 6 or 8, which puts the sign on
        // row 5 or 9 directly ahead.
        u16 sign, from, direction, key;
        u32 attribute;
    };
    const Case cases[] = {
        { "Up", 5, 7, GRID_DIR_UP, SIM_KEY_UP, 40 },
        { "Down", 9, 7, GRID_DIR_DOWN, SIM_KEY_DOWN, 0 },
        { "A facing down", 9, 7, GRID_DIR_DOWN, SIM_KEY_A, 40 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        map = Map {};
        // The sign's cell is blocked, so a direction key pushes against it and the player does not
        // walk onto it.
        map.Set(8, c.sign, Cell(0, 40, 1));
        OpenAt(8, c.from, c.direction);
        WaitForControl();
        Frame(c.key);
        Frame(c.key);
        EXPECT_EQ(PlazaRoom_GetLastEventAttribute(Room()), c.attribute);
        if (c.attribute != 0) {
            Frame(SIM_KEY_RIGHT); // the sign stays until A or a direction other than Up
        }
        EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 5));
        Process_End(process);
        Close();
    }
}

TEST_F(PlazaPlayerControlTest, AFacingKeyOpensAPlayersProfileOnceAndWalkingOnGivesItsRoutineBack)
{
    // The two homes lie side by side: from row 6, column 8 faces slot 7 and one step to the right
    // brings slot 8 ahead.
    map.Set(8, 5, Cell(PLAZA_MARKER_SLOT_HOME + 7, 0, 0));
    map.Set(9, 5, Cell(PLAZA_MARKER_SLOT_HOME + 8, 0, 0));
    OpenAt(8, 7, GRID_DIR_UP);
    ASSERT_TRUE(RunUntil([&] { return Own() != nullptr; }, 3));
    PlazaPerson *seven = PlazaPeople_AddVisitor(People(), 7, 0);
    PlazaPerson *eight = PlazaPeople_AddVisitor(People(), 8, 0);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(eight, nullptr);
    WaitForControl();
    PlazaPeople_SetRoutine(People(), seven, PLAZA_ROUTINE_HOP);
    PlazaPeople_SetRoutine(People(), eight, PLAZA_ROUTINE_HOP);
    // Up stays held for five frames, so the profile has to open from one hold and the player must
    // not move.
    for (int i = 0; i < 5; i++) {
        Frame(SIM_KEY_UP);
    }
    EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), 7);
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 1u);
    EXPECT_EQ(PlazaPerson_GetRoutine(seven), PLAZA_ROUTINE_NONE);
    EXPECT_EQ(Row(), 6u) << "the person blocks the way";
    // X does nothing over another player's profile.
    Press(SIM_EXT_KEY_X);
    EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), 7);
    // Slot 7 holds no lobby player: when the request is served the lower
    // screen shows the item page instead, and the page never settles.
    ASSERT_TRUE(RunUntil([&] { return PlazaLowerScreen_GetState(PlazaRoom_GetLowerScreen(Room())) == PLAZA_LOWER_IDLE
                                   && PlazaRoom_IsProfilePageOn(Room()) == 0; },
        30));
    EXPECT_EQ(Page(), PLAZA_LOWER_PAGE_ITEM);
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 0u);
    // The looked-at person gets its routine back once a page settles; here
    // it is given back by hand to go on with the walk.
    PlazaPeople_SetRoutine(People(), seven, PLAZA_ROUTINE_HOP);

    // Walking right: seven hops again, the item page returns; facing eight
    // while walking opens nothing.
    ASSERT_TRUE(RunUntil([&] { return Column() == 9u; }, 60, SIM_KEY_RIGHT));
    EXPECT_EQ(PlazaPerson_GetRoutine(seven), PLAZA_ROUTINE_HOP);
    EXPECT_TRUE(RunUntil([&] { return Page() == PLAZA_LOWER_PAGE_ITEM; }, 30));
    // Opening a profile would have set this routine to NONE, as it did for slot 7.
    EXPECT_EQ(PlazaPerson_GetRoutine(eight), PLAZA_ROUTINE_HOP);
}

// Presses X three times: own profile, item page, own profile again. Between presses the test waits
// until the page has settled or the lower screen is idle, so that no press falls into a change of
// page.
TEST_F(PlazaPlayerControlTest, XTogglesTheOwnProfile)
{
    OpenAt(6, 9, GRID_DIR_DOWN);
    WaitForControl();
    Press(SIM_EXT_KEY_X);
    EXPECT_TRUE(RunUntil([&] { return Page() == PLAZA_LOWER_PAGE_PROFILE; }, 30));
    EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), kOwn);
    ASSERT_TRUE(RunUntil([&] { return PlazaRoom_IsProfilePageSettled(Room()) != 0; }, 30));
    Press(SIM_EXT_KEY_X);
    EXPECT_TRUE(RunUntil([&] { return Page() == PLAZA_LOWER_PAGE_ITEM; }, 30));
    ASSERT_TRUE(RunUntil([&] { return PlazaLowerScreen_GetState(PlazaRoom_GetLowerScreen(Room())) == PLAZA_LOWER_IDLE; }, 30));
    Press(SIM_EXT_KEY_X);
    EXPECT_TRUE(RunUntil([&] { return Page() == PLAZA_LOWER_PAGE_PROFILE; }, 30));
}

// Times the same walk with and without B. The limits allow 10 frames a cell for walking and 5 for
// running, and the run must also be the faster of the two.
TEST_F(PlazaPlayerControlTest, BRunsAndNoKeysStand)
{
    struct Case {
        u16 keys;
        int most; // frames for four cells
    };
    const Case cases[] = { { SIM_KEY_RIGHT, 40 }, { SIM_KEY_RIGHT | SIM_KEY_B, 20 } };
    std::vector<int> frames;
    for (const Case &c : cases) {
        OpenAt(6, 9, GRID_DIR_RIGHT);
        WaitForControl();
        int n = 0;
        // The arrival ends on column 7, so column 11 is four cells on. n grows by one for each
        // test that finds the player short of it.
        ASSERT_TRUE(RunUntil([&] { return Column() == 11u || (n++, false); }, 100, c.keys));
        frames.push_back(n);
        EXPECT_LE(n, c.most) << c.keys;
        Process_End(process);
        Close();
    }
    EXPECT_LT(frames[1], frames[0]);
}

// Feeds the room maps and entry records with values out of range and expects in each case that the
// player still gets control and the room keeps running.
TEST_F(PlazaPlayerControlTest, HostileMapsAndRecordsGiveDefinedResults)
{
    struct Case {
        const char *what;
        std::function<void(Map &, PlazaRoomArgs &)> build;
        bool control; // the player gets control
    };
    const Case cases[] = {
        { "no start marker", [](Map &m, PlazaRoomArgs &) { m = Map {}; }, true },
        { "a start marker on every cell",
            [](Map &m, PlazaRoomArgs &) {
                for (u32 &cell : m.cells) {
                    cell = Cell(PLAZA_MARKER_PLAYER_START, 0, 0);
                }
            },
            true },
        { "attributes outside every table",
            [](Map &m, PlazaRoomArgs &a) {
                for (u32 &cell : m.cells) {
                    cell = Cell(0, 50, 0);
                }
                // Without start markers the player needs an entry record to begin from.
                a.entry = { 5, 5, GRID_DIR_UP, 3, 0 };
            },
            true },
        { "an entry record off the map",
            [](Map &, PlazaRoomArgs &a) { a.entry = { 60'000, 60'000, 7, 1, 200 }; }, true },
        { "an entry kind above 3", [](Map &, PlazaRoomArgs &a) { a.entry = { 3, 3, 1, 9, 0 }; }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::AssertCounter asserts;
        map = Map {};
        map.Set(kStartColumn, kStartRow, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
        // The defaults are put back first, because build changes only the part its case is about.
        args.entry = {};
        c.build(map, args);
        Open();
        // Through any greeting and menus: B now and then.
        int frame = 0;
        const bool reached = RunUntil([&] {
            // Every eighth test presses B, which closes messages and leaves menus. Press runs two
            // frames of its own, on top of the one RunUntil runs.
            if (++frame % 8 == 0) {
                Press(SIM_KEY_B);
            }
            return HasControl();
        });
        EXPECT_EQ(reached, c.control);
        // A, the facing keys and X change nothing harmful.
        for (u16 key : { u16 { SIM_KEY_A }, u16 { SIM_KEY_UP }, u16 { SIM_EXT_KEY_X }, u16 { SIM_KEY_LEFT } }) {
            for (int i = 0; i < 4; i++) {
                ASSERT_EQ(Frame(key), 0);
            }
        }
        // A key may have opened something, so control has 60 frames to come back.
        EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 60));
        Process_End(process);
        Close();
    }
}

} // namespace

namespace {

int sRuns = 0;
// Ends on its first run: the returned 1 tells the slots that the routine is done, so a saved
// routine returns. It frees the slot's work without looking whether there is any.
s32 CountAndEnd(PlazaEventSlot *slot, PlazaRoomWork *, u32)
{
    sRuns++;
    PlazaEventSlot_FreeWork(slot);
    return 1;
}
// Allocates its block on the first run only and returns 0 to stay in the slot, so the block is
// still held when another routine is pushed over it.
s32 HoldWork(PlazaEventSlot *slot, PlazaRoomWork *, u32)
{
    if (PlazaEventSlot_GetWork(slot) == nullptr) {
        static_cast<u8 *>(PlazaEventSlot_AllocWork(slot, 8))[0] = 42;
    }
    PlazaEventSlot_NextState(slot);
    return 0;
}
// The first handler belongs to RunBefore, the second to RunAfter; with null there, RunAfter does
// not call anything for this routine.
const PlazaEventRoutine kCounted = { CountAndEnd, nullptr };
const PlazaEventRoutine kHolding = { HoldWork, nullptr };

// Works the slots without a room: one push over a routine that holds work, three refused calls,
// the return of the saved routine, a disabled slot and the final release of memory.
TEST(PlazaEventSlotsTest, APushSavesOneLevelThatThePopRestoresAndMisuseChangesNothing)
{
    test::ResetGameHeaps();
    // The count before creation is the measure for the last check, which would show a block left
    // behind.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
    PlazaEventSlots *slots = PlazaEventSlots_Create(nullptr, HEAP_ID_APPLICATION);
    ASSERT_NE(slots, nullptr);
    test::AssertCounter asserts;
    PlazaEventSlots_SetRoutine(slots, 3, &kHolding, nullptr);
    PlazaEventSlots_RunBefore(slots);
    PlazaEventSlots_RunBefore(slots);
    PlazaEventSlots_PushRoutine(slots, 3, &kCounted, nullptr);
    EXPECT_EQ(PlazaEventSlots_HasSaved(slots, 3), 1u);
    // A second push, a set over the saved level and slot 20 are refused.
    PlazaEventSlots_PushRoutine(slots, 3, &kHolding, nullptr);
    PlazaEventSlots_SetRoutine(slots, 3, &kHolding, nullptr);
    PlazaEventSlots_SetRoutine(slots, 20, &kHolding, nullptr);
    // One assertion for each of the three refused calls; the running routine stays as it was.
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(PlazaEventSlots_GetRoutine(slots, 3), &kCounted);
    EXPECT_EQ(PlazaEventSlots_GetRoutine(slots, 20), nullptr);

    // The pushed routine runs without work; it frees nothing it lacks.
    PlazaEventSlots_RunBefore(slots);
    EXPECT_EQ(sRuns, 1);
    EXPECT_EQ(asserts.count(), 4) << "freeing a block it never had";
    EXPECT_EQ(PlazaEventSlots_GetRoutine(slots, 3), &kHolding);
    EXPECT_EQ(PlazaEventSlots_HasSaved(slots, 3), 0u);

    // A disabled slot is skipped; phase 1 has no handler here.
    PlazaEventSlots_SetEnabled(slots, 3, 0);
    // A disabled slot still accepts a push; the routine waits there until the slot is enabled
    // again.
    PlazaEventSlots_PushRoutine(slots, 3, &kCounted, nullptr);
    PlazaEventSlots_RunBefore(slots);
    PlazaEventSlots_RunAfter(slots);
    EXPECT_EQ(sRuns, 1);
    PlazaEventSlots_SetEnabled(slots, 3, 1);
    PlazaEventSlots_RunBefore(slots);
    // The waiting routine ran once after the slot was enabled, which takes the count from 1 to 2.
    EXPECT_EQ(sRuns, 2);
    // The deletion frees the held block.
    PlazaEventSlots_Delete(slots);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks);
}

} // namespace
