// The other players in the plaza, driven through the room's frame and the
// lobby library's callbacks: arriving from above, wandering, moving to an
// attraction's spot and back, talking beside the own player, using the
// item and leaving.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_item_effect_graphics.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/model_file_builder.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The own player is known by its slot, 4, while the partner is known to the callbacks by its user
// id, 800, and to the room by slot 0. Columns and rows count map cells of 16 units.
constexpr s32 kOwn = 4;
constexpr s32 kPeer = 800; // slot 0
constexpr u16 kHomeColumn = 20;
constexpr u16 kHomeRow = 12;
constexpr u16 kClockColumn = 26;
constexpr u16 kClockRow = 8;
constexpr u16 kGameColumn = 14;
constexpr u16 kGameRow = 6;
constexpr u16 kOwnColumn = 10;
constexpr u16 kOwnRow = 16; // entry cell; it steps down one on arrival

// A plain function, because the room takes its source of the own slot as a pointer that TearDown
// sets back to null.
s32 OwnSlot()
{
    return kOwn;
}

// The blocked flag is bit 0, the attribute starts at bit 1 and the marker at bit 16. Attribute 42
// alone gives 84. Nothing is masked, so an attribute has to stay below 32768 or it would run into
// the marker.
u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

// The profile goes to the callbacks as raw bytes, so it is zeroed first to give the unset fields a
// defined value. The status decides where the visitor goes: 1 lets it wander, 2 sends it to the
// minigame spot, 7 to the clock, and 9 beside the own player after a talk request.
LobbyProfile Peer(u8 status)
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'B', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.language = 2;
    profile.item = 11;
    profile.status = status;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Turns a position in units into a cell, with the row in the upper half. The division drops the
// place within the cell, so x from 320 to 335 is column 20. CellOf packs the same way, and the two
// results can be compared directly.
u32 Cells(u32 position)
{
    return (GridPos_Y(position) / 16) << 16 | GridPos_X(position) / 16;
}

u32 CellOf(u16 column, u16 row)
{
    return static_cast<u32>(row) << 16 | column;
}

// SetUp builds the lobby and a map in memory, but no room yet. A test may change cells with Set
// until it calls Open, which writes the map and creates the room; from then on Frame moves the
// plaza, and the callbacks in cb stand for what the lobby library reports.
class PlazaVisitorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        // A talk's journal names the partner, whose name may be unknown.
        std::vector<test::Codes> names(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("Someone"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(names, 0x2B1) } });
        // The lobby system is created in this heap, so the heap comes first here and is destroyed
        // last in TearDown.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        cb = LobbyClient_GetLibraryCallbacks();
        // This tap drops what the lobby sends. A test that wants to see the messages puts its own
        // in its place.
        LobbySystem_SetMessageTap([](s32, u32, const u8 *, u32) {});
        PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        // Back from the questionnaire counter: already standing.
        args.entry = { kOwnColumn, kOwnRow, GRID_DIR_DOWN, 3, 0 };
        // A zero cell has no marker, no attribute and no block, so the map is open floor apart
        // from the cells set below.
        cells.assign(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT, 0);
        Set(kOwnColumn, kOwnRow + 4, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
        Set(kHomeColumn, kHomeRow, Cell(PLAZA_MARKER_SLOT_HOME + 0, 0, 0));
        Set(kClockColumn, kClockRow, Cell(50, 0, 0));
        Set(kGameColumn, kGameRow, Cell(79, 0, 0));
    }
    void TearDown() override
    {
        // The process stays null when Open was not reached. The room holds the lobby through its
        // arguments, so it ends before the lobby is deleted. The two hooks are cleared because
        // they are set outside the fixture and would last into the next test.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
        }
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        LobbySystem_SetMessageTap(nullptr);
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }
    // Cells are stored row by row. A change counts only before Open, which copies them into the
    // map file; the test does not check the column and row against the map's size.
    void Set(u32 column, u32 row, u32 value)
    {
        cells[row * PLAZA_MAP_WIDTH + column] = value;
    }
    void Open()
    {
        if (cellsReady) {
            cellsReady();
        }
        // Each cell takes four bytes in the map file.
        std::vector<u8> bytes(cells.size() * 4);
        for (size_t i = 0; i < cells.size(); i++) {
            test::PutU32(bytes, i * 4, cells[i]);
        }
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        for (int i = 0; i < 40; i++) {
            Frame();
        }
        // A re-entry's own item page comes through the touch screen's fade.
        PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(static_cast<PlazaRoomWork *>(Process_GetData(process)));
        // The wait needs both an idle screen and no pending page, since a page that was asked for
        // may still be waiting for the fade. It gives up after 120 frames.
        for (int i = 0; i < 120 && args.entry.entryKind != 0
             && (PlazaLowerScreen_GetState(lower) != PLAZA_LOWER_IDLE
                 || PlazaLowerScreen_GetPendingPage(lower) != PLAZA_LOWER_PAGE_NONE);
             i++) {
            Frame();
        }
    }
    // One frame of the visit: the room's step, then the lobby's upkeep.
    void Frame()
    {
        Input_Update();
        Process_Run(process);
        ScreenWipe_Update();
        LobbySystem_Update(lobby);
    }
    // The condition is tested before each frame and once more after the last, so one that already
    // holds runs no frame. A limit of 5 means at most five frames.
    bool RunUntil(const std::function<bool()> &holds, int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            if (holds()) {
                return true;
            }
            Frame();
        }
        return holds();
    }
    void Enter(const LobbyProfile &profile)
    {
        ZVQ_LobbySystemInfo info { 100, 5 };
        cb->userEntered(kPeer, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    void Change(const LobbyProfile &profile)
    {
        cb->profileChanged(kPeer, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    PlazaRoomWork *Room()
    {
        return static_cast<PlazaRoomWork *>(Process_GetData(process));
    }
    // Null until the visitor is shown and again after it has left, so waits test it before they
    // use the person.
    PlazaPerson *Visitor()
    {
        return PlazaPeople_FindById(PlazaRoom_GetPeople(Room()), 0);
    }
    PlazaPerson *Own()
    {
        return PlazaPeople_GetPlayer(PlazaRoom_GetPeople(Room()));
    }
    // This is the script that runs in the visitor's event slot, compared by its address.
    // PlazaPerson_GetRoutine is the level below, the movement that the script has given the
    // person, so a test often looks at both.
    const PlazaEventRoutine *Routine()
    {
        return PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), 0);
    }
    // The visitor is settled: shown, in its normal script, walking about, and open to both a talk
    // and a look at its profile.
    bool Wandering()
    {
        return Visitor() != nullptr && Routine() == &PlazaVisitor_Present
            && PlazaPerson_GetRoutine(Visitor()) == PLAZA_ROUTINE_WANDER && PlazaRoom_IsTalkBlocked(Room(), 0) == 0
            && PlazaRoom_IsProfileBlocked(Room(), 0) == 0;
    }
    // Asks for both blocks at once. During an item use only the talk is blocked, so neither
    // Blocked nor Wandering holds then.
    bool Blocked()
    {
        return PlazaRoom_IsTalkBlocked(Room(), 0) != 0 && PlazaRoom_IsProfileBlocked(Room(), 0) != 0;
    }
    u32 VisitorCell()
    {
        return Cells(PlazaPerson_GetDrawPosition(Visitor()));
    }
    u32 VisitorDirection()
    {
        return PlazaPerson_GetParam(Visitor(), GRID_PARAM_DIRECTION);
    }

    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    const ZVQ_LobbyCallbacks *cb = nullptr;
    PlazaRoomArgs args {};
    Process *process = nullptr;
    std::vector<u32> cells;
    // Called at the start of Open, for a derived fixture whose SetUp opens the room itself and
    // leaves the test no moment to change the map.
    std::function<void()> cellsReady;
};

TEST_F(PlazaVisitorsTest, AVisitorDropsInWandersAndLeavesUpward)
{
    Open();
    EXPECT_EQ(Routine(), &PlazaVisitor_Watch);
    EXPECT_EQ(Visitor(), nullptr);
    // Without an item the player is not shown yet.
    LobbyProfile profile = Peer(1);
    profile.item = LOBBY_ITEM_NONE;
    Enter(profile);
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(Visitor(), nullptr);
    profile.item = 11;
    Change(profile);
    // The item arriving in the profile makes the visitor appear, within five frames. The slot's
    // script then goes from Watch to Present, to Leave when the user goes, and back to Watch for
    // the next one.
    ASSERT_TRUE(RunUntil(
        [&] { return Visitor() != nullptr && PlazaPerson_GetRoutine(Visitor()) == PLAZA_ROUTINE_ARRIVE; }, 5));
    EXPECT_EQ(VisitorCell(), CellOf(kHomeColumn, kHomeRow));
    EXPECT_TRUE(Blocked()) << "busy while arriving";
    EXPECT_EQ(PlazaPerson_GetVisibility(Visitor()), 1u);
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));

    cb->userLeft(kPeer);
    Frame();
    EXPECT_EQ(Routine(), &PlazaVisitor_Leave);
    EXPECT_TRUE(Blocked());
    ASSERT_TRUE(RunUntil([&] { return Visitor() == nullptr; }));
    EXPECT_EQ(Routine(), &PlazaVisitor_Watch);
}

TEST_F(PlazaVisitorsTest, ABusyVisitorsProfileGivesWayToTheItemPage)
{
    Open();
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    PlazaRoom_ShowProfilePage(Room(), 0, 0);
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 1u);
    cb->userLeft(kPeer);
    Frame();
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 0u) << "the request is replaced at once";
    // The request for the item page replaces the profile at once, but the page itself changes
    // after the touch screen's fade, so it is waited for.
    EXPECT_TRUE(RunUntil([&] {
        return PlazaLowerScreen_GetPage(PlazaRoom_GetLowerScreen(Room())) == PLAZA_LOWER_PAGE_ITEM;
    }));
}

TEST_F(PlazaVisitorsTest, AVisitorStandsAtTheWorldClockAndComesBackToItsCell)
{
    Open();
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    // A change while wandering is consumed without effect.
    Change(Peer(1));
    Frame();
    EXPECT_EQ(LobbySystem_TakeProfileChanged(lobby, 0), 0u);
    // The cell is kept because the visitor has wandered off its home by now; coming back from the
    // clock must lead here and not to the home cell.
    const u32 from = VisitorCell();

    Change(Peer(7));
    Frame();
    EXPECT_EQ(Routine(), &PlazaVisitor_AtAttraction);
    // The position is already that of the clock after one frame, although the rise from the old
    // cell is still to be played. The blocks stay on until the visitor has landed.
    EXPECT_EQ(VisitorCell(), CellOf(kClockColumn, kClockRow));
    EXPECT_EQ(VisitorDirection(), GRID_DIR_RIGHT);
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(RunUntil([&] { return PlazaPerson_GetRoutine(Visitor()) == PLAZA_ROUTINE_LEAVE_UP; }, 3))
        << "rises from where it walked";
    ASSERT_TRUE(RunUntil([&] { return !Blocked(); }));
    EXPECT_EQ(PlazaPerson_GetRoutine(Visitor()), PLAZA_ROUTINE_NONE) << "stands at its spot";
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_EQ(VisitorCell(), CellOf(kClockColumn, kClockRow));

    Change(Peer(1));
    Frame();
    EXPECT_TRUE(Blocked());
    ASSERT_TRUE(RunUntil([&] { return Routine() == &PlazaVisitor_Present; }));
    EXPECT_EQ(VisitorCell(), from) << "arrives again where it stood";
    EXPECT_TRUE(Wandering());
    // The place saved for the way back is used up by the return, so a later trip saves a new one.
    EXPECT_FALSE(PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), 0));
}

TEST_F(PlazaVisitorsTest, APlayerAlreadyInAMinigameShowsUpAtItsSpotWithoutWalking)
{
    Open();
    Enter(Peer(2));
    // A visitor whose first status is 2 skips the wandering. It has no earlier cell to rise from,
    // so it drops in at the spot with the arrive movement, and it has none to return to
    // afterwards.
    ASSERT_TRUE(RunUntil([&] { return Visitor() != nullptr && Routine() == &PlazaVisitor_AtAttraction; }, 5));
    EXPECT_EQ(VisitorCell(), CellOf(kGameColumn, kGameRow));
    EXPECT_EQ(VisitorDirection(), GRID_DIR_DOWN);
    EXPECT_TRUE(RunUntil([&] { return PlazaPerson_GetRoutine(Visitor()) == PLAZA_ROUTINE_ARRIVE; }, 3));
    EXPECT_NE(PlazaPerson_GetVisibility(Visitor()), 0u);
    ASSERT_TRUE(RunUntil([&] { return !Blocked(); }));
    EXPECT_EQ(VisitorCell(), CellOf(kGameColumn, kGameRow));
    // Back from the minigame it drops in at its home cell.
    Change(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    EXPECT_EQ(VisitorCell(), CellOf(kHomeColumn, kHomeRow));
}

TEST_F(PlazaVisitorsTest, TheVisitorWaitsWhileTheOwnPlayerStandsOnItsCell)
{
    // Walled in at home, the visitor cannot wander off its cell.
    Set(kHomeColumn + 1, kHomeRow, Cell(0, 0, 1));
    // With its four neighbours blocked, the visitor leaves for the clock from its home, so the
    // cell it must return to is known.
    Set(kHomeColumn - 1, kHomeRow, Cell(0, 0, 1));
    Set(kHomeColumn, kHomeRow + 1, Cell(0, 0, 1));
    Set(kHomeColumn, kHomeRow - 1, Cell(0, 0, 1));
    Open();
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    // Packed in units: column 20 and row 12 become 320 and 192.
    const u32 from = GridPos_Pack(kHomeColumn * 16, kHomeRow * 16);
    Change(Peer(7));
    ASSERT_TRUE(RunUntil([&] { return Routine() == &PlazaVisitor_AtAttraction && !Blocked(); }));
    EXPECT_EQ(VisitorCell(), CellOf(kClockColumn, kClockRow));
    // The own player takes the cell the visitor came from.
    const u32 back = PlazaPerson_GetDrawPosition(Own());
    PlazaPerson_Warp(Own(), from);
    Change(Peer(1));
    // The return waits as long as someone stands on the cell, here for 120 frames, and goes on
    // once the own player is moved away.
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    EXPECT_EQ(Routine(), &PlazaVisitor_AtAttraction) << "still waiting";
    EXPECT_NE(PlazaPerson_GetRoutine(Visitor()), PLAZA_ROUTINE_ARRIVE);
    PlazaPerson_Warp(Own(), back);
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
}

TEST_F(PlazaVisitorsTest, AnItemUsePlaysTheEffectAndTheVisitorWandersOn)
{
    Open();
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    const u32 started = PlazaRoom_GetItemEffectsStarted();
    // The first byte is the item's number; the other three are zero.
    const std::vector<u8> item { 11, 0, 0, 0 };
    cb->binaryReceived(kPeer, ZVQ_LOBBY_CHANNEL_MAIN, LOBBY_MESSAGE_ITEM_USE, item.data(), 4);
    Frame();
    EXPECT_EQ(PlazaRoom_IsTalkBlocked(Room(), 0), 1u) << "no talk while it plays";
    EXPECT_EQ(PlazaRoom_IsProfileBlocked(Room(), 0), 0u);
    EXPECT_EQ(Routine(), &PlazaItemUse);
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }, 200));
    EXPECT_EQ(PlazaRoom_GetItemEffectsStarted(), started + 1) << "one message, one effect";
}

// Asks the own player (slot 4) to talk from slot 0 and shows it talking.
void AskToTalk(const ZVQ_LobbyCallbacks *cb, LobbySystem *lobby)
{
    LobbySystem_SetStatus(lobby, LOBBY_STATUS_FREE);
    // The bytes are two 16-bit numbers with the low byte first: value 0 and state 1, the state a
    // request carries.
    const std::vector<u8> request { 0, 0, 1, 0 };
    cb->binaryReceived(kPeer, ZVQ_LOBBY_CHANNEL_MAIN, LOBBY_MESSAGE_TALK_REQUEST, request.data(), 4);
}

struct SentItem {
    s32 userId;
    u32 kind;
    std::vector<u8> bytes;
};
// The tap has no captures and cannot reach the fixture, so the messages are kept here. They
// outlast a test and have to be cleared before use.
std::vector<SentItem> gSent;

TEST_F(PlazaVisitorsTest, TheItemButtonPlaysTheOwnEffectAndTellsEveryone)
{
    LobbySystem_SetMessageTap(
        [](s32 userId, u32 kind, const u8 *bytes, u32 size) { gSent.push_back({ userId, kind, { bytes, bytes + size } }); });
    // Cleared before the item is set and the room opened, so the count of one below also shows
    // that neither of these sent a message.
    gSent.clear();
    LobbySystem_SetItem(lobby, 20);
    Open();
    ASSERT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
    const u32 started = PlazaRoom_GetItemEffectsStarted();
    PlazaRoom_SetItemTouched(Room());
    ASSERT_TRUE(RunUntil([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5));
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].userId, -1);
    EXPECT_EQ(gSent[0].kind, LOBBY_MESSAGE_ITEM_USE);
    EXPECT_EQ(gSent[0].bytes, (std::vector<u8> { 20, 0, 0, 0 }));
    EXPECT_TRUE(RunUntil([&] { return PlazaPerson_GetRoutine(Own()) == PLAZA_ROUTINE_PLAYER_KEYS; }, 200));
    // The touch has been consumed; left set, it would start the effect again.
    EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), 0u);
}

TEST_F(PlazaVisitorsTest, AVisitorWhoAsksUsToTalkStandsBesideUsFacingUs)
{
    Open();
    ASSERT_EQ(Cells(PlazaPerson_GetDrawPosition(Own())), CellOf(kOwnColumn, kOwnRow + 1));
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    AskToTalk(cb, lobby);
    ASSERT_EQ(LobbySystem_IsTalkResponder(lobby), 1u);
    Change(Peer(9));
    Frame();
    EXPECT_EQ(Routine(), &PlazaVisitor_AtAttraction);
    EXPECT_EQ(VisitorCell(), CellOf(kOwnColumn + 1, kOwnRow + 1)) << "right is tried first";
    EXPECT_EQ(VisitorDirection(), GRID_DIR_LEFT);
    ASSERT_TRUE(RunUntil([&] { return !Blocked(); }));
    // The partner is in place, but the talk flag waits until the own status is talking too.
    // Setting the status by hand here stands for the own player's side of the talk, which then
    // turns to face the visitor.
    EXPECT_EQ(LobbySystem_GetTalkFlag(lobby), 0u) << "waits for the own status";
    LobbySystem_SetStatus(lobby, LOBBY_STATUS_TALKING);
    Frame();
    Frame();
    EXPECT_EQ(LobbySystem_GetTalkFlag(lobby), 1u);
    EXPECT_EQ(PlazaPerson_GetParam(Own(), GRID_PARAM_DIRECTION), GRID_DIR_RIGHT);
    // The talk ends: back to its cell.
    LobbySystem_ResetTalk(lobby);
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
}

TEST_F(PlazaVisitorsTest, AVisitorIsNotPlacedForATalkWhenTheOwnPlayerIsBoxedIn)
{
    // Three neighbours of the own player are blocked. The fourth, above it, is the entry cell the
    // player has just stepped off, and it is ruled out by attribute 36 instead. With no side left,
    // the request changes nothing for the visitor.
    Set(kOwnColumn + 1, kOwnRow + 1, Cell(0, 0, 1));
    Set(kOwnColumn - 1, kOwnRow + 1, Cell(0, 0, 1));
    Set(kOwnColumn, kOwnRow + 2, Cell(0, 0, 1));
    Set(kOwnColumn, kOwnRow, Cell(0, 36, 0));
    Open();
    ASSERT_EQ(Cells(PlazaPerson_GetDrawPosition(Own())), CellOf(kOwnColumn, kOwnRow + 1));
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    AskToTalk(cb, lobby);
    ASSERT_EQ(LobbySystem_IsTalkResponder(lobby), 1u);
    Change(Peer(9));
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(Routine(), &PlazaVisitor_Present) << "not placed, keeps wandering";
}

TEST_F(PlazaVisitorsTest, DuringTheFinaleASeatWinsOverTheAttraction)
{
    Open();
    Enter(Peer(1));
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    // The flag turns the finale on, and seat 3 is given to slot 0. Both are in place before the
    // profile changes, since status 7 would otherwise send the visitor to the clock.
    lobby->events.flags |= 0x10;
    lobby->rides.seatHolder[3] = 0;
    ASSERT_EQ(LobbySystem_IsFinaleOn(lobby), 1u);
    Change(Peer(7));
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(Routine(), &PlazaVisitor_Ride) << "a seat: onto the ride";
    EXPECT_NE(VisitorCell(), CellOf(kClockColumn, kClockRow));
}

TEST_F(PlazaVisitorsTest, HostileProfilesGiveDefinedResults)
{
    Open();
    LobbyProfile profile = Peer(200);
    profile.appearance = 255;
    Enter(profile);
    ASSERT_TRUE(RunUntil([&] { return Wandering(); }));
    // These statuses have no place in the plaza, so the visitor's script must stay the same after
    // each change.
    for (u32 status : { 0u, 10u, 14u, 15u, 255u }) {
        profile.status = static_cast<u8>(status);
        Change(profile);
        Frame();
        EXPECT_EQ(Routine(), &PlazaVisitor_Present) << status;
    }
    // No free spot at the attraction: it stays and keeps wandering.
    profile.status = 8;
    Change(profile);
    Frame();
    EXPECT_EQ(Routine(), &PlazaVisitor_Present);
}

// The effects over the room's own person (slot 4), stepped by hand.
class PlazaItemEffectsTest : public PlazaVisitorsTest {
protected:
    void SetUp() override
    {
        PlazaVisitorsTest::SetUp();
        Open();
        // These effects are separate from the room's own. The tests step them without running
        // frames, so the person moves by the effect alone.
        effects = PlazaItemEffects_Create(PlazaRoom_GetPeople(Room()), PlazaRoom_GetCamera(Room()), HEAP_ID_APPLICATION);
        ASSERT_NE(effects, nullptr);
    }
    void TearDown() override
    {
        // The effects work on the room's people and camera, so they go before the base class ends
        // the room.
        PlazaItemEffects_Delete(effects);
        PlazaVisitorsTest::TearDown();
    }
    // Steps until the slot is free; the number of steps (or the limit).
    u32 StepsToEnd(u32 limit = 200)
    {
        u32 steps = 0;
        // A slot that is already free gives 0. An effect that does not end gives the limit, which
        // lies above the ranges the tests accept.
        while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && steps < limit) {
            PlazaItemEffects_Update(effects);
            steps++;
        }
        return steps;
    }
    // With a null position, GetPiece just tells whether the piece is shown.
    bool Shown(u32 piece)
    {
        return PlazaItemEffects_GetPiece(effects, kOwn, piece, nullptr) != 0;
    }
    PlazaItemEffects *effects = nullptr;
};

TEST_F(PlazaItemEffectsTest, GroupEffectsEndOnceTheirEndFrameHasPassedAndEveryGroupIsIdle)
{
    struct Case {
        u32 item;
        u32 least, most;
    };
    // Item 4 cues a group at frame 40, which keeps it well past its end frame 41.
    // Without graphics every animation counts no frames: item 9's sixth pop,
    // due at frame 54, ends at once; item 15's only piece and item 18's
    // launch and shot too (the shot then fades for eight frames).
    const Case cases[] = { { 0, 34, 50 }, { 4, 55, 80 }, { 6, 34, 60 }, { 9, 55, 55 }, { 12, 48, 48 }, { 15, 1, 1 },
        { 18, 9, 9 }, { 21, 20, 30 }, { 23, 40, 56 }, { 26, 150, 170 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        PlazaItemEffects_Start(effects, kOwn, c.item);
        ASSERT_EQ(PlazaItemEffects_IsFree(effects, kOwn), 0u);
        const u32 steps = StepsToEnd();
        EXPECT_GE(steps, c.least);
        EXPECT_LE(steps, c.most);
    }
}

TEST_F(PlazaItemEffectsTest, PiecesShowByTheirCuesAndAGroupShowsAnewWhenCuedAgain)
{
    PlazaItemEffects_Start(effects, kOwn, 2);
    EXPECT_FALSE(Shown(0)) << "hidden until its cue";
    PlazaItemEffects_Update(effects);
    FixedVec3 first {};
    ASSERT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 0, &first), 1u);
    EXPECT_TRUE(Shown(3));
    // Groups have four pieces: 0 to 3 are group 0, and piece 8 is the first of group 2.
    EXPECT_FALSE(Shown(8)) << "group 2 waits for frame 16";
    for (u32 i = 0; i < 10; i++) {
        PlazaItemEffects_Update(effects);
    }
    FixedVec3 later {};
    ASSERT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 0, &later), 1u);
    EXPECT_LT(later.x, first.x) << "piece 0 moves left";
    EXPECT_GT(later.y, first.y) << "and up";
    u32 hiddenAt = 0;
    // The first Update was frame 0 and the loop above ran frames 1 to 10, so this one runs 11 to
    // 31. Piece 0 must vanish somewhere in it, or the cue at frame 32 would prove nothing.
    for (u32 frame = 11; frame < 32; frame++) {
        PlazaItemEffects_Update(effects);
        if (hiddenAt == 0 && !Shown(0)) {
            hiddenAt = frame;
        }
    }
    EXPECT_GT(hiddenAt, 0u);
    PlazaItemEffects_Update(effects); // frame 32: group 0 again
    EXPECT_TRUE(Shown(0));
}

TEST_F(PlazaItemEffectsTest, AThreeLegGroupHidesOnlyAfterItsLastLegAndTheExtraPiecesFlashOnEachStart)
{
    PlazaItemEffects_Start(effects, kOwn, 8);
    PlazaItemEffects_Update(effects);
    EXPECT_TRUE(Shown(16));
    EXPECT_TRUE(Shown(17));
    u32 lastShown = 0;
    u32 extraShown = 0;
    // Frame 0 was played above and is not counted here, so extraShown is one less than the 13
    // frames in which the extra pieces show.
    for (u32 frame = 1; frame < 20; frame++) {
        PlazaItemEffects_Update(effects);
        lastShown = Shown(0) ? frame : lastShown;
        extraShown += Shown(16) ? 1 : 0;
    }
    // Legs of 8, 3 and 4 frames, each ending one frame after its length.
    EXPECT_GE(lastShown, 15u);
    EXPECT_LE(lastShown, 19u);
    EXPECT_EQ(extraShown, 12u) << "13 frames from the first start";
    PlazaItemEffects_Update(effects); // frame 20: group 2
    EXPECT_TRUE(Shown(8));
    EXPECT_TRUE(Shown(16));
}

TEST_F(PlazaItemEffectsTest, ItemTwelveFlashesPieceZeroFourFramesOnFourOff)
{
    PlazaItemEffects_Start(effects, kOwn, 12);
    std::string pattern;
    // One character is added per step, and the 48 steps make six rounds of eight. The bound of 60
    // keeps an endless effect from hanging the test.
    while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && pattern.size() < 60) {
        PlazaItemEffects_Update(effects);
        EXPECT_FALSE(Shown(1));
        EXPECT_FALSE(Shown(2));
        pattern += Shown(0) ? '#' : '.';
    }
    EXPECT_EQ(pattern.substr(0, 16), "####....####....");
    EXPECT_EQ(pattern.size(), 48u);
}

TEST_F(PlazaItemEffectsTest, RingsLeaveOneAfterAnotherAndEachPieceSpreadsOutward)
{
    PlazaItemEffects_Start(effects, kOwn, 22);
    FixedVec3 start {};
    u32 shownMost = 0;
    bool ringTwoBeforeEight = false;
    for (u32 frame = 0; frame < 40; frame++) {
        PlazaItemEffects_Update(effects);
        if (frame == 2) {
            ASSERT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 0, &start), 1u);
        }
        if (frame == 12) {
            FixedVec3 now {};
            ASSERT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 0, &now), 1u);
            EXPECT_GT(now.z, start.z) << "piece 0 spreads toward +z";
            EXPECT_LT(now.y, start.y) << "and sinks";
        }
        // Piece 4 is the first of the second ring. It must stay hidden through frames 0 to 7.
        ringTwoBeforeEight = ringTwoBeforeEight || (frame < 8 && Shown(4));
        u32 shown = 0;
        for (u32 i = 0; i < 18; i++) {
            shown += Shown(i) ? 1 : 0;
        }
        shownMost = shown > shownMost ? shown : shownMost;
        EXPECT_FALSE(Shown(8)) << "two rings only";
    }
    EXPECT_FALSE(ringTwoBeforeEight);
    // A ring has four pieces, so five shown at once means that both rings were in the air
    // together.
    EXPECT_GE(shownMost, 5u);
    EXPECT_EQ(PlazaItemEffects_IsFree(effects, kOwn), 1u);
}

// Highest model height above the start over the whole lift, and its steps.
struct Lift {
    // Heights are in 1/4096 of a unit. endDrop is the height above the start at the last step, so
    // 0 means back on the floor.
    s32 highest;
    s32 endDrop;
    u32 steps;
};

Lift RunLift(PlazaItemEffects *effects, PlazaPerson *person, u32 item)
{
    FixedVec3 start {};
    PlazaPerson_GetModelPos(person, &start);
    PlazaItemEffects_Start(effects, kOwn, item);
    Lift lift { 0, 0, 0 };
    // The start height is read before the effect begins, and the loop stops after 400 steps if the
    // effect does not end.
    while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && lift.steps < 400) {
        PlazaItemEffects_Update(effects);
        FixedVec3 at {};
        PlazaPerson_GetModelPos(person, &at);
        lift.highest = at.y - start.y > lift.highest ? at.y - start.y : lift.highest;
        lift.endDrop = at.y - start.y;
        lift.steps++;
    }
    return lift;
}

TEST_F(PlazaItemEffectsTest, ABalloonLiftRisesByTheBalloonsCountLetsGoAndLands)
{
    struct Case {
        u32 item;
        s32 height;
    };
    for (const Case c : { Case { 24, 48 }, Case { 26, 128 } }) {
        SCOPED_TRACE(c.item);
        const Lift lift = RunLift(effects, Own(), c.item);
        // The top must be reached exactly, 48 * 4096 or 128 * 4096. The landing is given an eighth
        // of a unit, as the bounce need not end right on the floor.
        EXPECT_EQ(lift.highest, c.height * 4096);
        EXPECT_NEAR(lift.endDrop, 0, 4096 / 8) << "back on the floor after the bounce";
        EXPECT_GT(lift.steps, 150u);
        EXPECT_LT(lift.steps, 170u);
    }
}

TEST_F(PlazaItemEffectsTest, ADirectionKeyTurnsTheLiftedPlayerOnItsCell)
{
    const u32 cell = Cells(PlazaPerson_GetDrawPosition(Own()));
    PlazaItemEffects_Start(effects, kOwn, 24);
    PlazaItemEffects_Update(effects);
    // A pressed key is a cleared bit in the keypad image. No frame runs here, so Input_Update is
    // called by hand to take the image over, and again after the release.
    KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~SIM_KEY_LEFT);
    Input_Update();
    PlazaItemEffects_Update(effects);
    KeypadImage = SIM_KEYPAD_RELEASED;
    Input_Update();
    EXPECT_EQ(PlazaPerson_GetParam(Own(), GRID_PARAM_DIRECTION), GRID_DIR_LEFT);
    EXPECT_EQ(Cells(PlazaPerson_GetDrawPosition(Own())), cell);
    PlazaItemEffects_Update(effects);
    EXPECT_EQ(PlazaItemEffects_IsFree(effects, kOwn), 0u) << "still rising";
}

class PlazaLowLiftTest : public PlazaItemEffectsTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which fills the map and then opens the room. A cell written
        // directly at this point would be lost when the map is filled. The cell is the one the own
        // player steps onto on arrival.
        cellsReady = [this] { Set(kOwnColumn, kOwnRow + 1, Cell(0, 42, 0)); };
        PlazaItemEffectsTest::SetUp();
    }
};

TEST_F(PlazaLowLiftTest, OnAttribute42TheLiftRisesTwoUnitsAndEndsWithoutTheBounce)
{
    ASSERT_EQ(Cells(PlazaPerson_GetDrawPosition(Own())), CellOf(kOwnColumn, kOwnRow + 1));
    const Lift lift = RunLift(effects, Own(), 25);
    EXPECT_EQ(lift.highest, 2 * 4096);
    EXPECT_EQ(lift.endDrop, 0);
    // The ordinary lifts of items 24 and 26 take more than 150 steps.
    EXPECT_LT(lift.steps, 20u);
}

TEST_F(PlazaItemEffectsTest, StartsOutsideTheTablesOrWithoutAPersonDoNothing)
{
    // Slot 20 and items 27 and 255 lie outside the tables, and slot 7 has no person. The loop
    // below also asks for slot 20, which must read as free.
    PlazaItemEffects_Start(effects, 20, 0);
    PlazaItemEffects_Start(effects, kOwn, 27);
    PlazaItemEffects_Start(effects, kOwn, 255);
    PlazaItemEffects_Start(effects, 7, 0); // nobody in slot 7
    for (u32 slot = 0; slot < 21; slot++) {
        EXPECT_EQ(PlazaItemEffects_IsFree(effects, slot), 1u) << slot;
    }
    EXPECT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 18, nullptr), 0u);
    // A second start replaces a running effect at once.
    PlazaItemEffects_Start(effects, kOwn, 0);
    // Item 0 runs for 34 to 50 steps, so it is still playing after 30 and would have at most 20
    // left. Reaching 34 again shows that the second start began anew.
    for (u32 i = 0; i < 30; i++) {
        PlazaItemEffects_Update(effects);
    }
    PlazaItemEffects_Start(effects, kOwn, 0);
    EXPECT_GE(StepsToEnd(), 34u);
}

// Families 3, 5 and 6 over the effects' graphics of a small archive: every
// model a flat quad, the animations of parts 0-2 six frames long, of parts
// 6-8 eight, of the launcher six and of the shots five.
class PlazaEffectFamiliesTest : public PlazaItemEffectsTest {
protected:
    void SetUp() override
    {
        PlazaItemEffectsTest::SetUp();
        // Members start as four empty bytes. Numbers 129 to 182 become models, and an animation
        // lies at 183 plus its number, so the missing animation 8 is member 191.
        std::vector<std::vector<u8>> members(199, std::vector<u8>(4));
        for (u32 m = 129; m < 183; m++) {
            members[m] = test::PlazaShadowModelFile();
        }
        // Animation 8 stays missing; the others not named are two frames long.
        std::vector<std::pair<u32, u32>> lengths = { { 0, 6 }, { 3, 8 }, { 7, 6 }, { 6, 5 }, { 4, 5 }, { 5, 5 } };
        for (u32 anim : { 1u, 2u, 9u, 10u, 11u, 12u, 13u, 14u, 15u }) {
            lengths.push_back({ anim, 2 });
        }
        for (const auto &[anim, frames] : lengths) {
            // One entry per frame with a single visible flag, so the size of the outer vector is
            // the animation's length.
            members[183 + anim]
                = test::BuildVisibilityAnimFile(std::vector<std::vector<bool>>(frames, std::vector<bool>(1, true))).bytes;
        }
        test::WriteDataFile(Archive_GetPath(186), test::BuildArchive(members));
        graphics = PlazaEffectGraphics_Create(HEAP_ID_APPLICATION);
        ASSERT_NE(graphics, nullptr);
        PlazaItemEffects_SetGraphics(effects, graphics);
    }
    void TearDown() override
    {
        // The effects hold the graphics by pointer, so they let go of them before the graphics are
        // deleted.
        PlazaItemEffects_SetGraphics(effects, nullptr);
        PlazaEffectGraphics_Delete(graphics);
        PlazaItemEffectsTest::TearDown();
    }
    // Per step, the pieces that turned from hidden to shown.
    std::vector<u32> NewlyShown(u32 item, u32 pieces, u32 *steps)
    {
        PlazaItemEffects_Start(effects, kOwn, item);
        std::vector<bool> was(pieces, false);
        std::vector<u32> shown;
        *steps = 0;
        while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && *steps < 300) {
            PlazaItemEffects_Update(effects);
            ++*steps;
            for (u32 p = 0; p < pieces; p++) {
                const bool now = Shown(p);
                // Only the change from hidden to shown is noted. A piece that is cued again while
                // it still shows adds nothing.
                if (now && !was[p]) {
                    shown.push_back(p);
                }
                was[p] = now;
            }
        }
        return shown;
    }
    PlazaEffectGraphics *graphics = nullptr;
};

// Counts are in 1/4096 of a frame, so six frames read as 24576. Parts without an animation and
// numbers outside the tables give 0 instead of failing.
TEST_F(PlazaEffectFamiliesTest, TheGraphicsCountEachPartsAnimationFrames)
{
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 0, 0), 6 * 4096);
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 7, 0), 8 * 4096);
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 12, 0), 6 * 4096) << "the launcher, animation 7";
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 9, 0), 5 * 4096) << "shot 1, animation 6";
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 20, 0), 0) << "parts 19-36 have no animation";
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 13, 0), 0) << "animation 8 is missing from the archive";
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 39, 0), 0);
    EXPECT_EQ(PlazaEffectGraphics_GetFrameCount(graphics, 0, 2), 0);
    EXPECT_EQ(PlazaEffectGraphics_HasModel(graphics, 38), 1u);
    EXPECT_EQ(PlazaEffectGraphics_HasModel(graphics, 39), 0u);
}

TEST_F(PlazaEffectFamiliesTest, PopsShowTheirPiecesByTurnAndEndAfterTheSixth)
{
    struct Case {
        u32 item;
        std::vector<u32> pops;
        u32 steps;
    };
    // The sixth pop is due at frame 54; when it shows a piece, that piece
    // plays six frames by two before the effect ends.
    const Case cases[] = {
        { 9, { 0, 0 }, 55 }, // pop numbers 0 and 3
        { 10, { 0, 1, 0, 1 }, 55 },
        { 11, { 0, 1, 2, 0, 1, 2 }, 57 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        u32 steps = 0;
        EXPECT_EQ(NewlyShown(c.item, 3, &steps), c.pops);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(PlazaEffectFamiliesTest, PiecesInTurnShowOneAtATimeAndTheLastEndsTheEffect)
{
    struct Case {
        u32 item;
        std::vector<u32> order;
        u32 steps;
    };
    // Piece k shows from the frame where k = frame * 3 / 32; the last plays
    // eight frames by two (four steps).
    const Case cases[] = { { 15, { 0 }, 4 }, { 16, { 0, 1 }, 11 + 4 }, { 17, { 0, 1, 2 }, 22 + 4 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        PlazaItemEffects_Start(effects, kOwn, c.item);
        std::vector<u32> order;
        u32 steps = 0;
        while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && steps < 100) {
            PlazaItemEffects_Update(effects);
            steps++;
            u32 shown = 0;
            for (u32 p = 0; p < 3; p++) {
                if (Shown(p)) {
                    shown++;
                    // A piece is noted when it differs from the last one, so the list holds the
                    // order of the pieces and not their frames.
                    if (order.empty() || order.back() != p) {
                        order.push_back(p);
                    }
                }
            }
            EXPECT_LE(shown, 1u) << "step " << steps;
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(PlazaEffectFamiliesTest, TheLauncherFiresOnceOrThriceWithAPauseAndEachShotFades)
{
    struct Case {
        u32 item;
        u32 launches;
    };
    const Case cases[] = { { 18, 1 }, { 19, 2 }, { 20, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        PlazaItemEffects_Start(effects, kOwn, c.item);
        std::string launcher;
        u32 steps = 0;
        while (PlazaItemEffects_IsFree(effects, kOwn) == 0 && steps < 200) {
            PlazaItemEffects_Update(effects);
            steps++;
            launcher += Shown(0) ? '#' : '.';
        }
        // Six frames by two: three steps, the launcher shown; a pause of
        // three between; the third launch hides it in its last step.
        std::string expected;
        // One launch gives "###", two give "###...###" and three give "###...###...##.", which are
        // 3, 9 and 15 steps. With the 9 steps of the last shot the effects take 12, 18 and 24.
        for (u32 n = 0; n < c.launches; n++) {
            expected += std::string(n == 0 ? "" : "...") + (n == 2 ? "##." : "###");
        }
        ASSERT_GE(launcher.size(), expected.size());
        EXPECT_EQ(launcher.substr(0, expected.size()), expected);
        EXPECT_EQ(launcher.find('#', expected.size()), std::string::npos) << launcher;
        // The last shot flies from its launch's last step for two steps
        // (five frames by 2.5), then fades for eight.
        EXPECT_EQ(steps, expected.size() + 1u + 8u) << launcher;
    }
}

TEST_F(PlazaEffectFamiliesTest, ShotsStandByTheLaunchersDirectionAndFadeOut)
{
    // The own player faces down (direction 1): level 1's shot at (+8, +16, +24).
    PlazaItemEffects_Start(effects, kOwn, 18);
    FixedVec3 person {};
    PlazaPerson_GetModelPos(Own(), &person);
    for (int i = 0; i < 4; i++) {
        PlazaItemEffects_Update(effects); // three steps of launch, then the shot flies
    }
    FixedVec3 shot {};
    // Piece 0 is the launcher, and the shots start at piece 1. The offset is measured from the
    // person's model position, in 1/4096 of a unit.
    ASSERT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 1, &shot), 1u);
    EXPECT_EQ(shot.x - person.x, 8 * 4096);
    EXPECT_EQ(shot.y - person.y, 16 * 4096);
    EXPECT_EQ(shot.z - person.z, 24 * 4096);
    EXPECT_EQ(PlazaItemEffects_GetPiece(effects, kOwn, 2, nullptr), 0u) << "level 1 has one shot";
}

TEST_F(PlazaEffectFamiliesTest, ShownPiecesAreDrawnOnlyWithGraphics)
{
    PlazaItemEffects_Start(effects, kOwn, 11);
    for (int i = 0; i < 10; i++) {
        PlazaItemEffects_Update(effects);
    }
    // The first pop's piece is up by now, so the draw of 0 after the graphics are taken away comes
    // from their absence and not from a hidden piece.
    ASSERT_TRUE(Shown(0));
    EXPECT_EQ(PlazaItemEffects_Draw(effects), 1u);
    PlazaItemEffects_SetGraphics(effects, nullptr);
    EXPECT_EQ(PlazaItemEffects_Draw(effects), 0u);
}

TEST_F(PlazaEffectFamiliesTest, ABalloonsPoseShowsItsTwoFramesInTurnByItsPartsLastDrawnFrame)
{
    // Item 26: three balloons in poses 0, 2 and 1 (parts 16-18, whose
    // animations are two frames long here).
    struct Case {
        const char *what;
        bool drawn;
        // Balloon 0's and 1's frames (in units) over the first 20 rising steps.
        std::vector<s32> first;
        std::vector<s32> second;
    };
    std::vector<s32> alternating0;
    std::vector<s32> alternating2;
    for (u32 step = 0; step < 20; step++) {
        // Checked at steps 0, 9 and 18. Pose 0: the record's frame 0 is the
        // pose's, so the next (1), then back. Pose 2: nothing of part 17 drawn
        // yet at step 0, so it stays at 4; at 9 the drawn 4 gives 5; then 4.
        const u32 turn = step / 9;
        // Steps 0 to 8 give turn 0, steps 9 to 17 turn 1, and steps 18 and 19 turn 2. Pose p owns
        // the frames 2p and 2p + 1, so pose 0 alternates between 0 and 1 and pose 2 between 4 and
        // 5.
        alternating0.push_back(turn % 2 == 0 ? 1 : 0);
        alternating2.push_back(turn % 2 == 0 ? 4 : 5);
    }
    const Case cases[] = {
        { "drawn every step", true, alternating0, alternating2 },
        // Never drawn: the record still holds frame 0, pose 0's own.
        { "never drawn", false, std::vector<s32>(20, 1), std::vector<s32>(20, 4) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared and outlives an effect: a fresh one per case.
        PlazaItemEffects_SetGraphics(effects, nullptr);
        // The effects have let go of the old graphics by now, so these can be deleted and made
        // anew with an empty record.
        PlazaEffectGraphics_Delete(graphics);
        graphics = PlazaEffectGraphics_Create(HEAP_ID_APPLICATION);
        ASSERT_NE(graphics, nullptr);
        PlazaItemEffects_SetGraphics(effects, graphics);
        PlazaItemEffects_Start(effects, kOwn, 26);
        std::vector<s32> first;
        std::vector<s32> second;
        for (u32 step = 0; step < 20; step++) {
            PlazaItemEffects_Update(effects);
            first.push_back(PlazaItemEffects_GetShownFrame(effects, kOwn, 0) / 4096);
            second.push_back(PlazaItemEffects_GetShownFrame(effects, kOwn, 1) / 4096);
            // Drawing comes after the frame was noted, so it affects the next check and not the
            // step just recorded.
            if (c.drawn) {
                PlazaItemEffects_Draw(effects);
            }
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // The effect runs to its end before the next case replaces the graphics it uses.
        while (PlazaItemEffects_IsFree(effects, kOwn) == 0) {
            PlazaItemEffects_Update(effects);
        }
    }
    // A slot outside the table gives -1, which cannot be mistaken for frame 0.
    EXPECT_EQ(PlazaItemEffects_GetShownFrame(effects, PLAZA_ITEM_EFFECT_SLOTS, 0), -1);
}

} // namespace
