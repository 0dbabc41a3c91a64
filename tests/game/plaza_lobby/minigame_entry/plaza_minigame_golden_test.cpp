// The minigame entrance and a sign in the real window, each picture
// composed by both compositors against one golden: the offer with its join
// menu, the recruit window with its places and seconds, the owner's cancel
// question, the last call, and a sign beside a closed recruit. The room is
// the real one over the synthetic plaza data; the link is scripted and the
// lobby library's recruit calls are a fake. Runs in a forked child.
#include "game/graphics/display.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

constexpr s32 kOwn = 4;
constexpr s32 kPeer = 60;

// Given to the room as its own-slot source, so the room runs the player on slot 4, the slot
// OwnRoutineIs reads.
s32 OwnSlot()
{
    return kOwn;
}

// Packs a map cell: bit 0 is the blocked flag and the attribute starts at bit 1. Cell(30, 0) is 60
// and Cell(41, 1) is 83.
u32 Cell(u32 attribute, u32 blocked)
{
    return attribute << 1 | blocked;
}

// Cells are numbered row by row, so (12, 6) is 6 * PLAZA_MAP_WIDTH + 12.
u32 At(u32 column, u32 row)
{
    return row * PLAZA_MAP_WIDTH + column;
}

// The scripted link's whole state: 0 is idle and 1 is a match being sought. It does not go further
// here, so no match ever connects.
u32 gPhase = 0;
u32 Phase() { return gPhase; }
u32 Step() { return 0; }
u32 Waiting() { return gPhase == 0 ? 1 : 0; }
// Joins when somebody already recruits for the minigame and opens a recruit otherwise. In Walk
// nobody recruits for the entrance's minigame, so the player becomes the owner.
void StartMatch(u32 g)
{
    if (LobbyClient_HasRecruit(g) != 0) {
        LobbyClient_JoinRecruit(g);
    } else {
        LobbyClient_StartRecruit(g, LOBBY_RECRUIT_PLACES);
    }
    gPhase = 1;
}
// Putting the phase back to 0 makes Waiting answer 1 at once, so the link is released without
// delay.
void EndMatch()
{
    LobbyClient_StopRecruit();
    LobbyClient_ResetMatch();
    gPhase = 0;
}

s32 LibraryStart(u8 *record)
{
    // Five bytes are the four letters and their terminating zero.
    std::memcpy(record + LOBBY_RECRUIT_KEY_AT, "Mown", 5);
    return 0;
}
s32 LibraryUpdate(const u8 *) { return 0; }
s32 LibraryStop() { return 0; }
u32 Match(const char *, u32, u32, u32) { return 1; }
void Callbacks(void (*)(s32, void *), void (*)(u32, void *)) {}
u32 Peers() { return 0; }
// The members are filled by position, so this order must follow the struct's.
const LobbyRecruitOps kRecruitOps { LibraryStart, LibraryUpdate, LibraryStop, Match, Callbacks, Peers };

// Joins the parts into one message. A slot of 0 or more puts that placeholder after the part's
// text and -1 puts none: { "Play ", 0 }, { "?", -1 } gives "Play ", placeholder 0, "?". The end is
// appended once, after the last part.
test::Codes Text(const std::vector<std::pair<std::string, int>> &parts)
{
    test::Codes codes;
    for (const auto &[text, slot] : parts) {
        const test::Codes chars = test::GameChars(text);
        codes.insert(codes.end(), chars.begin(), chars.end());
        if (slot >= 0) {
            const test::Codes placeholder = test::Placeholder(static_cast<u16>(slot));
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        }
    }
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

// The running room, or null once it has ended; Frame, Room and OwnRoutineIs all rely on the null.
Process *gRoom = nullptr;

// Returns true only while the room goes on. A room that finishes is freed here and the pointer
// cleared, so further calls do nothing.
bool Frame()
{
    if (gRoom == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gRoom) != 0) {
        Process_Free(gRoom);
        gRoom = nullptr;
        return false;
    }
    return true;
}

// Tests the condition before each frame, so one that holds already costs no frame. A room that
// ends on the way gives false without asking again.
bool RunUntil(const std::function<bool()> &holds, int limit = 600)
{
    for (int i = 0; i < limit; i++) {
        if (holds()) {
            return true;
        }
        if (!Frame()) {
            return false;
        }
    }
    return holds();
}

// The second frame, with nothing held, lets the next Press count as a new press even for the same
// button.
void Press(SimButton button)
{
    test::HoldButtons({ button });
    Frame();
    test::ReleaseAllInput();
    Frame();
}

// Lets the picture settle first, then hands over a way to run further frames, since each
// compositor needs its own drawing of the scene.
int Golden(const char *name, int settle = 8)
{
    for (int i = 0; i < settle; i++) {
        Frame();
    }
    return test::CompareEachCompositorWithGolden([] { Frame(); }, __FILE__, name);
}

PlazaRoomWork *Room()
{
    return gRoom != nullptr ? static_cast<PlazaRoomWork *>(Process_GetData(gRoom)) : nullptr;
}

bool OwnRoutineIs(const PlazaEventRoutine *routine)
{
    return Room() != nullptr && PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), kOwn) == routine;
}

// The child's exit code is the result. A picture that differs adds to the failures and the walk
// goes on; a step that is not reached returns its own code from 10 up, which tells where it
// stopped.
int Walk()
{
    test::OpenCaptureWindow();
    Display_SetMainOnTop(1);
    SaveData *save = test::StartSaveContainer();
    test::PlazaRoomDataOptions data;
    // The entrance at (12, 6) can be walked onto; the sign at (20, 5) is blocked, so the player
    // stops in front of it.
    data.cells = { { At(12, 6), Cell(30, 0) }, { At(20, 5), Cell(41, 1) } };
    data.named[651] = { { 0, "Toss" }, { 1, "Bounce" }, { 2, "Pop" } };
    data.named[672] = { { 1, "Join" }, { 2, "Rules" }, { 3, "Leave" }, { 10, "Waiting for players" },
        { 11, "Last call" }, { 26, "Stop recruiting?" } };
    data.named[673] = { { 63, "Touch to use your item" }, { 69, "Closed" } };
    data.raw[672] = { { 0, Text({ { "Play ", 0 }, { "?", -1 } }) }, { 15, Text({ { "", 0 }, { " s", -1 } }) } };
    data.raw[673] = { { 43, Text({ { "The ", 0 }, { " desk", -1 } }) }, { 54, Text({ { "", 0 } }) },
        { 68, Text({ { "In ", 0 }, { "  Free ", 1 } }) } };
    test::WritePlazaRoomData(data);
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (lobby == nullptr) {
        return 21;
    }
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
    // Starts from the bound calls, so everything not replaced below, the menus included, stays the
    // room's own.
    PlazaMinigameCalls calls = *PlazaMinigame_GetBoundCalls();
    calls.matchPhase = Phase;
    calls.onlineStep = Step;
    calls.isOnlineWaiting = Waiting;
    calls.startMatch = StartMatch;
    calls.endMatch = EndMatch;
    PlazaMinigame_SetCallsForTests(&calls);
    LobbyClient_SetRecruitOpsForTests(&kRecruitOps);
    ZVQ_LobbySystemInfo info { 1, 5 };
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    // User 60 has to be in the lobby before its recruit can arrive later in the walk.
    LobbyClient_GetLibraryCallbacks()->userEntered(kPeer, &info, profile.data(), LOBBY_PROFILE_SIZE);
    int failures = 0;

    // Back on (12, 7) facing up: the first step is onto the entrance.
    PlazaRoomArgs args {};
    args.save = save;
    args.lobby = lobby;
    args.entry = { 12, 7, 0, 3, 0 };
    gRoom = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    if (gRoom == nullptr || !RunUntil([] { return OwnRoutineIs(&PlazaMinigameEntry); })) {
        return 10;
    }
    if (!RunUntil([] { return PlazaRoom_IsMenuOpen(Room()) != 0; })) {
        return 11;
    }
    failures += Golden("minigame_join_menu.png");
    Press(SIM_BUTTON_A);
    if (!RunUntil([] { return LobbyClient_IsMatching() != 0; })) {
        return 12;
    }
    failures += Golden("minigame_recruit_window.png");
    Press(SIM_BUTTON_B);
    if (!RunUntil([] { return PlazaCalls_IsYesNoOpen() != 0; })) {
        return 13;
    }
    failures += Golden("minigame_cancel_question.png");
    // No: recruiting goes on until the last call.
    Press(SIM_BUTTON_DOWN);
    // Down has moved the cursor from Yes to No, and A takes it.
    Press(SIM_BUTTON_A);
    if (!RunUntil([] { return PlazaCalls_IsYesNoOpen() == 0; })) {
        return 14;
    }
    // The clock is set by hand, which spares running the whole recruiting time. Entry 0 belongs to
    // the minigame of this entrance.
    LobbyClient_GetWork()->recruits[0].timeLeft = 310;
    failures += Golden("minigame_last_call.png");
    // Time runs out with the owner alone.
    LobbyClient_GetWork()->recruits[0].timeLeft = 0;
    // Its message is read with A; then the player walks again.
    for (int i = 0; i < 200 && !OwnRoutineIs(&PlazaPlayerControl); i++) {
        Press(SIM_BUTTON_A);
    }
    if (!OwnRoutineIs(&PlazaPlayerControl)) {
        return 15;
    }

    // A peer's closed recruit for minigame 2, read at its sign.
    LobbyRecruitRecord closed {};
    closed.minigame = 2;
    closed.peerLimit = 4;
    // Three of four leaves a place free, so the recruit is closed by its flag and not by being
    // full.
    closed.joined = 3;
    closed.closed = 1;
    closed.startTime = LobbyClient_GetWork()->serverTime;
    u8 bytes[LOBBY_RECRUIT_RECORD_SIZE];
    LobbyRecruitRecord_Write(&closed, bytes);
    LobbyClient_GetLibraryCallbacks()->recruitReceived(kPeer, bytes);
    // This room is still running, so it needs Process_End before it is freed, unlike one that
    // finished in Frame. The lobby stays, and with it the peer's recruit.
    Process_End(gRoom);
    Process_Free(gRoom);
    // Two cells below the sign: one step up to row 6 brings the player against it.
    args.entry = { 20, 7, 0, 3, 0 };
    gRoom = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    if (gRoom == nullptr || !RunUntil([] { return OwnRoutineIs(&PlazaPlayerControl); })) {
        return 17;
    }
    Frame();
    test::HoldButtons({ SIM_BUTTON_UP });
    // OwnRoutineIs is also false without a room, so the room is checked first; otherwise a room
    // that ended would pass for an opened sign.
    if (!RunUntil([] { return Room() != nullptr && !OwnRoutineIs(&PlazaPlayerControl); }, 60)) {
        return 18;
    }
    test::ReleaseAllInput();
    // The sign's text comes at text speed.
    failures += Golden("minigame_sign_closed.png", 90);
    Press(SIM_BUTTON_A);
    if (!RunUntil([] { return OwnRoutineIs(&PlazaPlayerControl); }, 30)) {
        return 19;
    }
    Process_End(gRoom);
    Process_Free(gRoom);
    gRoom = nullptr;
    PlazaMinigame_SetCallsForTests(nullptr);
    LobbyClient_SetRecruitOpsForTests(nullptr);
    return failures;
}

TEST(PlazaMinigameGolden, TheOfferTheRecruitWindowTheCancelQuestionTheLastCallAndAClosedSign)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
