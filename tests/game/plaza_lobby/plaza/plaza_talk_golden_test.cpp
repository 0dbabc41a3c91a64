// The talk, the information desk and a ride in the real window, each
// picture composed by both compositors against one golden: the partner's
// greeting in two languages, the menu of four random questions, the
// information desk's topics, and the own player on a ride of the finale.
// The room runs its own routines over the plaza's synthetic data tree;
// the partner's side comes through the lobby library's callbacks. Runs in
// a forked child.
#include "game/graphics/display.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "lobby/lobby.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr s32 kOwn = 4;
constexpr s32 kPeerUser = 800;
// The cell the own player stands on once inside. The entry records below name row kRow - 1 and
// face down, and the room takes the player one step further; whatever he is to face is put at kRow
// + 1.
constexpr u16 kColumn = 10;
constexpr u16 kRow = 17;

s32 OwnSlot()
{
    return kOwn;
}

// Packs a map cell: the marker from bit 16, the attribute from bit 1 and the blocked flag in bit
// 0. Cell(0, 37, 1) is 37 * 2 + 1 = 75.
u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

// Joins the parts with numbered slots: { "", " and ", " to you!" } becomes slot 0, " and ", slot
// 1, " to you!". There is one slot fewer than there are parts, and an empty first part lets the
// message begin with a slot.
test::Codes Text(const std::vector<std::string> &parts)
{
    // Parts between the slots 0, 1, ... in turn.
    test::Codes codes;
    for (size_t i = 0; i < parts.size(); i++) {
        const test::Codes chars = test::GameChars(parts[i]);
        codes.insert(codes.end(), chars.begin(), chars.end());
        if (i + 1 < parts.size()) {
            const test::Codes slot = test::Placeholder(static_cast<u16>(i));
            codes.insert(codes.end(), slot.begin(), slot.end());
        }
    }
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

Process *gRoom;
LobbySystem *gLobby;
PlazaRoomArgs gArgs;
// The callbacks the lobby library would call. The test calls them itself to play the partner:
// entering, sending and leaving.
const ZVQ_LobbyCallbacks *gLibrary;

// Runs the room, then the lobby. When the room ends by itself the process is freed here and gRoom
// set to null, so later calls return false without touching it.
bool RoomFrame()
{
    if (gRoom == nullptr) {
        return false;
    }
    const int ended = test::RunGameFrame(gRoom);
    LobbySystem_Update(gLobby);
    if (ended != 0) {
        Process_Free(gRoom);
        gRoom = nullptr;
        return false;
    }
    return true;
}

PlazaRoomWork *Room();

bool RunUntil(const std::function<bool()> &stop, int limit = 600)
{
    for (int i = 0; i < limit; i++) {
        // The condition is tried before a frame is run, so one that already holds costs no frame.
        // It is held back until the process has its data, because the conditions reach into the
        // room through Room().
        if (gRoom != nullptr && Process_GetData(gRoom) != nullptr && stop()) {
            return true;
        }
        if (!RoomFrame()) {
            return false;
        }
    }
    return false;
}

PlazaRoomWork *Room()
{
    return static_cast<PlazaRoomWork *>(Process_GetData(gRoom));
}

PlazaRoomWindowsView View()
{
    PlazaRoomWindowsView v {};
    PlazaRoom_GetWindowsView(Room(), &v);
    return v;
}

// The newest message is last in the array. With none shown yet the result is 0xFFFF twice, which
// matches no message these tests wait for.
PlazaShownMessage LastShown()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT] {};
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    return count != 0 ? shown[count - 1] : PlazaShownMessage { 0xFFFF, 0xFFFF };
}

// Waits for the printer as well as the message, so that a picture never catches a half-printed
// text.
bool RunToMessage(u32 bank, u32 entry)
{
    return RunUntil([&] {
        const PlazaShownMessage m = LastShown();
        return m.bank == bank && m.entry == entry && PlazaRoom_IsMessageDone(Room()) != 0;
    });
}

// The settling frames let movement come to rest before the comparison, which keeps running the
// room through its callback. The result is added to the failures that Walk returns.
int Golden(const char *name, int settle = 8)
{
    for (int i = 0; i < settle; i++) {
        RoomFrame();
    }
    return test::CompareEachCompositorWithGolden([] { RoomFrame(); }, __FILE__, name);
}

void Press(SimButton button)
{
    // One frame down and one frame up, so that two presses in a row of the same button both count
    // as new.
    test::HoldButtons({ button });
    RoomFrame();
    test::ReleaseAllInput();
    RoomFrame();
}

void PeerSends(u32 kind, u32 value, u32 state)
{
    // Two 16-bit values, low byte first: value 1 and state 2 go out as 01 00 02 00.
    const u8 bytes[4] = { static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(state),
        static_cast<u8>(state >> 8) };
    gLibrary->binaryReceived(kPeerUser, ZVQ_LOBBY_CHANNEL_MAIN, kind, bytes, 4);
}

test::PlazaRoomDataOptions Texts()
{
    test::PlazaRoomDataOptions data;
    data.named[673] = { { 15, "Welcome to the information desk." }, { 16, "What would you like to know?" },
        { 31, "The plaza" }, { 32, "Minigames" }, { 33, "The world clock" }, { 34, "The news board" },
        { 35, "Footprints" }, { 40, "The parade" }, { 36, "Other things" }, { 37, "Nothing, thanks" },
        { 63, "Touch to use your item" } };
    // The greetings for three times of day, in one bank for each of two languages. "Bonjour"
    // stands twice because the entry number follows the time of day, not the wording.
    data.named[663] = { { 0, "Good morning" }, { 1, "Hello" }, { 2, "Good evening" } };
    data.named[664] = { { 0, "Bonjour" }, { 1, "Bonjour" }, { 2, "Bonsoir" } };
    data.raw[662][12] = Text({ "", " and ", " to you!" });
    data.named[662] = { { 40, "Nice to meet you." }, { 46, "What shall we do?" }, { 515, "Compare items" },
        { 516, "Ask a question" }, { 517, "Say goodbye" }, { 672, "" } };
    // Fills entries 519 to 548 with "Question 1" to "Question 30", so whichever four are drawn,
    // each has its own text.
    for (u32 topic = 0; topic < 30; topic++) {
        data.named[662][519 + topic] = "Question " + std::to_string(topic + 1);
    }
    data.named[672] = { { 31, "Wait for the ride to come by." } };
    return data;
}

// Ends a room that is still running before its data files are replaced. The save and the lobby in
// gArgs are kept, so the lobby's state carries over from one scene to the next.
void Open(const test::PlazaRoomDataOptions &data, PlazaEntryRecord entry)
{
    if (gRoom != nullptr) {
        Process_End(gRoom);
        Process_Free(gRoom);
    }
    test::WritePlazaRoomData(data);
    gArgs.entry = entry;
    gArgs.exitCode = 77;
    gRoom = Process_Create(&PlazaRoom_ProcessTemplate, &gArgs, HEAP_ID_APPLICATION);
}

LobbyProfile Partner()
{
    LobbyProfile profile;
    // The profile is handed to the library callback as raw bytes, so the whole struct is cleared,
    // fields not set below included.
    std::memset(&profile, 0, sizeof profile);
    const test::Codes name = test::GameText("Bea");
    std::memcpy(profile.name, name.data(), name.size() * sizeof(u16));
    profile.language = 3;
    profile.item = 11;
    profile.status = LOBBY_STATUS_FREE;
    profile.homeTime[0] = 20;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Runs in the child process and reports through its exit code: 0 when all pictures match, a count
// of failures when some do not, and a number from 10 up naming the step that could not be reached.
int Walk()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    Display_SetMainOnTop(1);
    SaveData *save = test::StartSaveContainer();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    test::WritePlazaRoomData(Texts());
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
    gLobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    gLibrary = LobbyClient_GetLibraryCallbacks();
    if (gLobby == nullptr || gLibrary == nullptr) {
        return 21;
    }
    LobbySystem_SetMessageTap([](s32, u32, const u8 *, u32) {});
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
    gArgs = PlazaRoomArgs {};
    gArgs.save = save;
    gArgs.lobby = gLobby;
    int failures = 0;

    // The partner stands walled in below the own player.
    test::PlazaRoomDataOptions talk = Texts();
    // The partner's home cell for slot 0, with blocked cells to the left, to the right and below.
    // The own player stands above, so the partner cannot wander off before the talk begins.
    talk.cells[(kRow + 1) * PLAZA_MAP_WIDTH + kColumn] = Cell(PLAZA_MARKER_SLOT_HOME + 0, 0, 0);
    talk.cells[(kRow + 1) * PLAZA_MAP_WIDTH + kColumn - 1] = Cell(0, 0, 1);
    talk.cells[(kRow + 1) * PLAZA_MAP_WIDTH + kColumn + 1] = Cell(0, 0, 1);
    talk.cells[(kRow + 2) * PLAZA_MAP_WIDTH + kColumn] = Cell(0, 0, 1);
    Open(talk, PlazaEntryRecord { kColumn, kRow - 1, GRID_DIR_DOWN, 3, 0 });
    const LobbyProfile partner = Partner();
    ZVQ_LobbySystemInfo info { 100, 5 };
    gLibrary->userEntered(kPeerUser, &info, reinterpret_cast<const u8 *>(&partner), sizeof partner);
    PlazaPerson *peer = nullptr;
    // All four conditions are needed before A is pressed: the partner has been placed, talking to
    // slot 0 is not blocked, the partner's status is free and the own player obeys the keys.
    if (!RunUntil([&] {
            PlazaPeople *people = PlazaRoom_GetPeople(Room());
            peer = PlazaPeople_FindById(people, 0);
            return peer != nullptr && PlazaRoom_IsTalkBlocked(Room(), 0) == 0
                && PlazaPerson_GetParam(peer, GRID_PARAM_STATUS) == 0
                && PlazaPerson_GetRoutine(PlazaPeople_GetPlayer(people)) == PLAZA_ROUTINE_PLAYER_KEYS;
        })) {
        return 10;
    }
    for (int i = 0; i < 4; i++) {
        RoomFrame();
    }
    Press(SIM_BUTTON_A);
    RoomFrame();
    // Answers in the partner's name, after a further frame in which the request can go out.
    PeerSends(LOBBY_MESSAGE_TALK_ANSWER, 1, 2);
    // The partner's greeting: its evening in its language, then the own
    // player's language.
    if (!RunToMessage(PLAZA_BANK_662, 12)) {
        return 11;
    }
    failures += Golden("plaza_talk_greeting.png");
    PeerSends(LOBBY_MESSAGE_TALK_TURN, 0, 2);
    if (!RunUntil([] { return View().menuOpen != 0 && PlazaRoom_IsMessageDone(Room()) != 0; })) {
        return 12;
    }
    // Seeded just before the questions are drawn, so that the same four come up on each run. A
    // change in how many random numbers are drawn from here on would change the golden picture.
    RandomMT_Init(2027);
    // Down and A take the second entry of the menu, the one for asking a question.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    PeerSends(LOBBY_MESSAGE_TALK_TURN, 1, 2);
    if (!RunUntil([] { return View().menuOpen != 0; })) {
        return 13;
    }
    failures += Golden("plaza_talk_questions.png");

    // The information desk below the own player.
    test::PlazaRoomDataOptions desk = Texts();
    // The desk is a blocked cell straight below the player, who arrives facing down and so needs
    // no turn before pressing A.
    desk.cells[(kRow + 1) * PLAZA_MAP_WIDTH + kColumn] = Cell(0, 37, 1);
    // The lobby outlives the room, so the partner, the talk and the own status have to be put back
    // by hand; otherwise the next room would start in the middle of the old talk.
    gLibrary->userLeft(kPeerUser);
    LobbySystem_ResetTalk(gLobby);
    LobbySystem_SetStatus(gLobby, LOBBY_STATUS_FREE);
    Open(desk, PlazaEntryRecord { kColumn, kRow - 1, GRID_DIR_DOWN, 3, 0 });
    LobbySystem_TakePlayerLeft(gLobby, 0);
    if (!RunUntil([] {
            return PlazaPerson_GetRoutine(PlazaPeople_GetPlayer(PlazaRoom_GetPeople(Room())))
                == PLAZA_ROUTINE_PLAYER_KEYS;
        })) {
        return 14;
    }
    RoomFrame();
    Press(SIM_BUTTON_A);
    if (!RunUntil([] { return View().menuOpen != 0 && PlazaRoom_IsMessageDone(Room()) != 0; })) {
        return 15;
    }
    failures += Golden("plaza_information_menu.png");

    // The finale: the own player on a boarding cell, picked up by the
    // first ride, the touch screen showing its seat in the procession.
    test::PlazaRoomDataOptions ride = Texts();
    ride.lowerScreen = true;
    // Unlike the desk this is the player's own cell and not a blocked one: he has to stand on it
    // to be picked up.
    ride.cells[kRow * PLAZA_MAP_WIDTH + kColumn] = Cell(0, 34, 0);
    // Set before the room opens, so that the finale is already on when the room starts.
    gLobby->events.flags |= 0x10;
    Open(ride, PlazaEntryRecord { kColumn, kRow - 1, GRID_DIR_DOWN, 3, 0 });
    // The rides are switched on only after the own player's slot has a seat, so the ride that
    // comes by finds him waiting for it.
    if (!RunUntil([] { return LobbyRides_FindSeat(gLobby, kOwn) >= 0; })) {
        return 16;
    }
    gLobby->rides.enabled = 1;
    // Status 10 in the own profile is the sign that he is riding. The limit is longer than usual
    // because the ride first has to travel to his cell.
    if (!RunUntil([] { return LobbyProfile_GetStatus(LobbySystem_GetOwnProfile(gLobby)) == 10; }, 1500)) {
        return 17;
    }
    if (!RunUntil([] { return PlazaRoom_IsTouchLocked(Room()) == 0; }, 60)) {
        return 18;
    }
    // The page must be the procession and no other page may be pending, or the picture could fall
    // into the middle of a change.
    if (!RunUntil([] {
            const PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(Room());
            return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_PROCESSION
                && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE;
        }, 120)) {
        return 19;
    }
    failures += Golden("plaza_riding.png", 30);
    // The room may have ended during the last frames, in which case RoomFrame has already freed
    // it.
    if (gRoom != nullptr) {
        Process_End(gRoom);
        Process_Free(gRoom);
        gRoom = nullptr;
    }
    LobbySystem_SetMessageTap(nullptr);
    return failures;
}

TEST(PlazaTalkGolden, AGreetingTheQuestionsTheInformationDeskAndARide)
{
    test::TempDir dir;
    // The child keeps the window, the renderer and the many globals away from other tests. Its
    // output is attached to both checks, since the exit code alone gives just a step number or a
    // count.
    const test::ChildResult child = test::ForkRun(Walk, 180);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
