// The entrances, signs and the link's release as the plaza room reaches
// them: the player control's tables start the routines on the own event
// slot, the entry is pushed and pops back, the player steps off or the
// room ends with the minigame's exit code. The room's own calls are bound;
// only the link and the menu answers are the test's.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr s32 kOwn = 4;

// Stands in for the slot source until TearDown clears it; Routine and HasControl look at the same
// slot 4.
s32 OwnSlot()
{
    return kOwn;
}

// The marker fills the upper 16 bits, the attribute starts at bit 1 and bit 0 blocks the cell.
// Cell(0, 31, 0) is 62 and Cell(0, 39, 1) is 79.
u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

// The link as its minigame states answer; the menus as a player answers.
struct Link {
    // 0 is idle and 1 follows Start; a test sets 2 itself to say that the match has connected.
    u32 phase = 0;
    bool waiting = true;
    // The link winds down over frames instead of at once.
    bool slowEnd = false;
    // Counts the calls to End, which shows whether and how often the link was released.
    u32 ends = 0;
    // The answer to the join menu only; unless a test changes it, the player declines.
    s32 menu = PLAZA_MENU_CANCEL;
    // Sync points in the order they were started.
    std::vector<u32> syncs;
};
Link gLink;

u32 Phase() { return gLink.phase; }
u32 Step() { return 0; }
u32 Waiting() { return gLink.waiting ? 1 : 0; }
// Besides the lobby's part, moves the link out of its waiting state, as a real search would; only
// End or a test puts it back.
void Start(u32 g)
{
    if (LobbyClient_HasRecruit(g) != 0) {
        LobbyClient_JoinRecruit(g);
    } else {
        LobbyClient_StartRecruit(g, LOBBY_RECRUIT_PLACES);
    }
    gLink.phase = 1;
    gLink.waiting = false;
}
void End()
{
    gLink.ends++;
    LobbyClient_StopRecruit();
    LobbyClient_ResetMatch();
    gLink.phase = 0;
    // With slowEnd the link stays busy after the call, until the test sets waiting itself.
    gLink.waiting = !gLink.slowEnd;
}
void Nothing() {}
void NothingU32(u32) {}
// Answers both the connected and the accepted count, so the two agree and the exchange can go on.
u32 Two() { return 2; }
u32 One() { return 1; }
u32 None() { return PLAZA_NO_PENDING_PLAYER; }
void NoInfo(SaveData *, const TrainerInfo *) {}
u32 Sent(u32, const void *) { return 1; }
// Link id 0 is the other player (user 60).
const void *Block(u32 id)
{
    // The first four bytes are the user id with its low byte first, giving 60. Static, because the
    // caller receives a pointer to it.
    static const u8 kUser60[70] = { 60, 0, 0, 0 };
    return id == 0 ? kUser60 : nullptr;
}
void Sync(u32 point) { gLink.syncs.push_back(point); }
// Every sync point counts as reached at once, so the entry never waits for a partner that does not
// exist.
u32 Reached(u32) { return 1; }
s32 Menu(PlazaRoomWork *, u32 menu) { return menu == PLAZA_MINIGAME_MENU_JOIN ? gLink.menu : 1; }

s32 LibraryOk(u8 *record)
{
    std::memcpy(record + LOBBY_RECRUIT_KEY_AT, "Mroom", 6);
    return 0;
}
s32 UpdateOk(const u8 *) { return 0; }
s32 StopOk() { return 0; }
u32 MatchOk(const char *, u32, u32, u32) { return 1; }
void Callbacks(void (*)(s32, void *), void (*)(u32, void *)) {}
u32 NoPeers() { return 0; }
const LobbyRecruitOps kRecruitOps { LibraryOk, UpdateOk, StopOk, MatchOk, Callbacks, NoPeers };

// A test places its cells with SetCell, opens the room with OpenAt, which writes the map file, and
// then drives it through Frame and RunUntil. Cells set after OpenAt would not reach the map.
class PlazaMinigameRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
        // Released keys first, so that input starts with nothing held over from an earlier test.
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        // A value the room would not give by itself: still 77 afterwards means that no exit code
        // was written.
        args.exitCode = 77;
        gLink = {};
        calls = *PlazaMinigame_GetBoundCalls();
        calls.matchPhase = Phase;
        calls.onlineStep = Step;
        calls.isOnlineWaiting = Waiting;
        calls.startMatch = Start;
        calls.endMatch = End;
        calls.prepareLink = Nothing;
        calls.setErrorCheck = NothingU32;
        calls.connectedCount = Two;
        calls.currentNetId = One;
        calls.setTransferMode = NothingU32;
        calls.infoCreate = NoInfo;
        calls.infoSendOwn = Nothing;
        calls.infoAccept = NothingU32;
        calls.infoFindPending = None;
        calls.infoCountAccepted = Two;
        calls.infoDelete = Nothing;
        calls.clearShared = Nothing;
        calls.sendShared = Sent;
        calls.getShared = Block;
        calls.startSync = Sync;
        calls.isSyncReached = Reached;
        calls.processMenu = Menu;
        PlazaMinigame_SetCallsForTests(&calls);
        LobbyClient_SetRecruitOpsForTests(&kRecruitOps);
    }

    void TearDown() override
    {
        // Frame clears the pointer when the room ends by itself, so only a room still running is
        // ended and freed here.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
        }
        PlazaMinigame_SetCallsForTests(nullptr);
        LobbyClient_SetRecruitOpsForTests(nullptr);
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        KeypadImage = SIM_KEYPAD_RELEASED;
        // The room works on the lobby, and the lobby lives in its own heap, so they go in this
        // order: room, lobby, heap.
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }

    // The player comes back (kind 3, or 2 from a minigame) on a cell facing
    // a way; one cell away in that direction lies the given attribute.
    void OpenAt(u16 column, u16 row, u16 direction, u16 kind = 3)
    {
        // Four bytes a cell, all zero except those set, so the rest of the map is plain open floor
        // without attributes.
        std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4);
        for (const auto &[cell, value] : cells) {
            test::PutU32(bytes, cell * 4, value);
        }
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
        args.entry = { column, row, direction, kind, 0 };
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(Frame(), 0);
    }

    // Of two values for the same cell the later one wins, as OpenAt writes them in order.
    void SetCell(u32 column, u32 row, u32 value) { cells.emplace_back(row * PLAZA_MAP_WIDTH + column, value); }

    s32 Frame(u16 held = 0)
    {
        // A held key reads as a cleared bit, so the held keys are taken out of the released image.
        // The mask keeps bits that are not keys out of it.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~(held & SIM_KEYPAD_RELEASED));
        Input_Update();
        const s32 done = Process_Run(process);
        ScreenWipe_Update();
        // A finished room is freed and forgotten at once; RunUntil, Room and TearDown go by the
        // null pointer.
        if (done != 0) {
            Process_Free(process);
            process = nullptr;
        }
        return done;
    }

    // When the room ends, the condition is asked once more, so a test can wait for the end itself
    // with process == nullptr.
    bool RunUntil(const std::function<bool()> &holds, int limit = 600, u16 held = 0)
    {
        for (int i = 0; i < limit; i++) {
            if (holds()) {
                return true;
            }
            if (process == nullptr || Frame(held) != 0) {
                return holds();
            }
        }
        return holds();
    }

    PlazaRoomWork *Room() { return process != nullptr ? static_cast<PlazaRoomWork *>(Process_GetData(process)) : nullptr; }
    PlazaPerson *Own() { return Room() != nullptr ? PlazaPeople_GetPlayer(PlazaRoom_GetPeople(Room())) : nullptr; }
    // Needs a running room; HasControl checks the process before it asks.
    const PlazaEventRoutine *Routine() { return PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), kOwn); }
    // The routine alone is not enough: a saved one means that something is still pushed on the
    // slot, so the player does not have control yet.
    bool HasControl()
    {
        return process != nullptr && Routine() == &PlazaPlayerControl
            && PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), kOwn) == 0;
    }
    // The position is in pixels, 16 to a cell: y from 96 to 111 is row 6. Without a player it
    // gives 999, which matches no row a test waits for.
    u32 Row() { return Own() != nullptr ? PlazaPerson_GetParam(Own(), GRID_PARAM_Y) / 16 : 999; }

    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    PlazaRoomArgs args {};
    Process *process = nullptr;
    std::vector<std::pair<u32, u32>> cells;
    PlazaMinigameCalls calls {};
};

TEST_F(PlazaMinigameRoomTest, DecliningAtTheEntranceStepsThePlayerOffItAndGivesControlBack)
{
    // The room's own menu, answered with B.
    calls.processMenu = PlazaMinigame_GetBoundCalls()->processMenu;
    SetCell(12, 6, Cell(0, 31, 0));
    OpenAt(12, 7, GRID_DIR_UP);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
    ASSERT_TRUE(RunUntil([&] { return Row() == 6; }, 60, SIM_KEY_UP));
    EXPECT_TRUE(RunUntil([&] { return LobbySystem_GetOwnProfile(lobby)->status == 12; }, 30)) << "busy at the entrance";
    EXPECT_FALSE(HasControl());
    ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }, 30));
    // Ten frames without a key, to see that the offer does not close by itself.
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_NE(PlazaCalls_IsMenuOpen(), 0u) << "the offer waits for the player";
    Frame(SIM_KEY_B);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
    EXPECT_EQ(PlazaCalls_IsMenuOpen(), 0u);
    EXPECT_EQ(Row(), 7u) << "a step back off the entrance";
    EXPECT_EQ(LobbySystem_GetOwnProfile(lobby)->status, LOBBY_STATUS_FREE);
    EXPECT_EQ(gLink.ends, 0u) << "no match was asked for";
    EXPECT_EQ(args.exitCode, 77u);
}

TEST_F(PlazaMinigameRoomTest, AMatchedEntranceEndsTheRoomWithTheExitCodeAndKeepsTheWayBack)
{
    ZVQ_LobbySystemInfo info { 1, 5 };
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    // The other player must be known to the lobby, since the shared block of link id 0 names user
    // 60.
    LobbyClient_GetLibraryCallbacks()->userEntered(60, &info, profile.data(), LOBBY_PROFILE_SIZE);
    // The first entry of the join menu, which accepts the offer.
    gLink.menu = 0;
    // Attribute 32 leads to minigame 2, hence recruits[2] and attraction 2 below.
    SetCell(12, 6, Cell(0, 32, 0));
    OpenAt(12, 7, GRID_DIR_UP);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
    ASSERT_TRUE(RunUntil([&] { return Row() == 6; }, 60, SIM_KEY_UP));
    ASSERT_TRUE(RunUntil([&] { return LobbyClient_IsMatching() != 0; }));
    EXPECT_EQ(PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), kOwn), 1u) << "the entry over the entrance";
    // A second player joins and the match connects.
    std::vector<u8> joined(LobbyClient_GetWork()->recruits[2].record, LobbyClient_GetWork()->recruits[2].record + 68);
    // Byte 8 holds the number of players joined: the owner and one more make 2. The rest of the
    // record, its key included, is written back as it was.
    joined[8] = 2;
    std::memcpy(LobbyClient_GetWork()->recruits[2].record, joined.data(), joined.size());
    // Set only after the record, so the count already reads 2 when the entry sees the connection.
    gLink.phase = 2;
    ASSERT_TRUE(RunUntil([&] { return process == nullptr; }));
    EXPECT_EQ(args.exitCode, 5u);
    // Kind 2 is the return from a minigame. The player will stand on the entrance at row 6 facing
    // down, away from it.
    EXPECT_EQ(args.entry.entryKind, 2u);
    EXPECT_EQ(args.entry.attraction, 2u);
    EXPECT_EQ(args.entry.row, 6u);
    EXPECT_EQ(args.entry.direction, static_cast<u16>(GRID_DIR_DOWN));
    const std::vector<u32> points = { 17, 14, 18 };
    // Compares the whole list, so a missing, extra or swapped sync point fails.
    EXPECT_EQ(gLink.syncs, points);
}

TEST_F(PlazaMinigameRoomTest, BackFromAMinigameTheLinkIsReleasedBeforeThePlayerMoves)
{
    gLink.waiting = false;
    gLink.slowEnd = true;
    // The player returns with the link still connected, and with slowEnd one call to End does not
    // finish it.
    gLink.phase = 2;
    OpenAt(12, 7, GRID_DIR_DOWN, 2);
    ASSERT_TRUE(RunUntil([&] { return gLink.ends == 1; }));
    // Thirty frames after the release was asked for, the player must still be held, because
    // waiting has stayed false.
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_FALSE(HasControl()) << "the link still winds down";
    gLink.waiting = true;
    EXPECT_TRUE(RunUntil([&] { return HasControl(); }));
}

TEST_F(PlazaMinigameRoomTest, UpAgainstASignShowsItUntilADirectionOtherThanUp)
{
    // Back on (12, 7), the player's first step up ends facing the sign.
    SetCell(12, 5, Cell(0, 39, 1));
    OpenAt(12, 7, GRID_DIR_UP);
    ASSERT_TRUE(RunUntil([&] { return HasControl(); }));
    ASSERT_TRUE(RunUntil([&] { return !HasControl(); }, 10, SIM_KEY_UP));
    // Neither Up, still held, nor B afterwards takes the sign away.
    for (int i = 0; i < 20; i++) {
        Frame(SIM_KEY_UP);
    }
    Frame(SIM_KEY_B);
    EXPECT_FALSE(HasControl());
    // A frame with no key held, so that Left comes as a new press.
    Frame();
    Frame(SIM_KEY_LEFT);
    EXPECT_TRUE(RunUntil([&] { return HasControl(); }, 5));
    EXPECT_EQ(Row(), 6u);
}

} // namespace
