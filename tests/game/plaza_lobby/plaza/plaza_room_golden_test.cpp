// The plaza room in the real window, each picture composed by both
// compositors against one golden: the first entry's greeting over the
// player's figure, the type menu with its scroll arrows, the door's yes/no
// and an attraction's refusal after the spin-slide back, and the closing
// message once the lobby has closed. The room runs its
// own arrival and player routines over a synthetic data tree (fonts,
// frames, the arrows of archive 62, banks 672/673/695/662, the figures of
// archives 81 and 186, an open map of archive 174). Runs in a forked child.
#include "game/graphics/display.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_exit.h"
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
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "sim/sim_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr s32 kOwn = 4;
constexpr u16 kStartColumn = 10;
constexpr u16 kStartRow = 20;

s32 OwnSlot()
{
    return kOwn;
}

u32 Cell(u32 marker, u32 attribute)
{
    return marker << 16 | attribute << 1;
}

test::Codes Slot0(const std::string &before)
{
    test::Codes codes = test::GameChars(before);
    const test::Codes slot = test::Placeholder(0);
    codes.insert(codes.end(), slot.begin(), slot.end());
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

Process *gRoom;
LobbySystem *gLobby;
PlazaRoomArgs gArgs;

bool RoomFrame()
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

bool RunUntil(const std::function<bool()> &stop, int limit = 600)
{
    for (int i = 0; i < limit; i++) {
        if (gRoom != nullptr && stop()) {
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

u32 ShownCount()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    return PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
}

PlazaShownMessage LastShown()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT] {};
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    return count != 0 ? shown[count - 1] : PlazaShownMessage { 0xFFFF, 0xFFFF };
}

bool RunToMessage(u32 bank, u32 entry)
{
    return RunUntil([&] {
        const PlazaShownMessage m = LastShown();
        return m.bank == bank && m.entry == entry && PlazaRoom_IsMessageDone(Room()) != 0;
    });
}

int Golden(const char *name, int settle = 8)
{
    // Settled: the text and the window copies in VRAM.
    for (int i = 0; i < settle; i++) {
        RoomFrame();
    }
    return test::CompareEachCompositorWithGolden([] { RoomFrame(); }, __FILE__, name);
}

void Press(SimButton button)
{
    test::HoldButtons({ button });
    RoomFrame();
    test::ReleaseAllInput();
    RoomFrame();
}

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

test::PlazaRoomDataOptions Texts()
{
    test::PlazaRoomDataOptions data;
    data.named[673] = { { 0, "Welcome to the plaza!" }, { 1, "Walk about and meet people." },
        { 4, "Which type do you like?" }, { 5, "Choose one." }, { 7, "No type" },
        { 63, "Touch to use your item" }, { 65, "Leave the plaza?" } };
    data.named[695] = { { 25, "Leave the plaza?" } };
    data.named[672] = { { 20, "It is full. Please wait a while." } };
    data.raw[673][6] = Slot0("");
    return data;
}

int Walk()
{
    // The figures are drawn by the 3D engine.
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
    if (gLobby == nullptr) {
        return 21;
    }
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
    gArgs = PlazaRoomArgs {};
    gArgs.save = save;
    gArgs.lobby = gLobby;
    int failures = 0;

    // The first entry: dropped in at the start marker, walked in, greeted.
    test::PlazaRoomDataOptions first = Texts();
    first.cells[kStartRow * PLAZA_MAP_WIDTH + kStartColumn] = Cell(PLAZA_MARKER_PLAYER_START, 0);
    Open(first, PlazaEntryRecord {});
    if (!RunToMessage(PLAZA_BANK_673, 1)) {
        return 10;
    }
    failures += Golden("plaza_first_entry_greeting.png");
    // B to the type menu; down past the seventh row scrolls (both arrows).
    Press(SIM_BUTTON_B);
    if (!RunUntil([] { return View().menuOpen != 0 && View().arrowDown != 0; })) {
        return 11;
    }
    for (int i = 0; i < 8; i++) {
        Press(SIM_BUTTON_DOWN);
    }
    if (View().arrowUp == 0 || View().arrowDown == 0) {
        return 12;
    }
    failures += Golden("plaza_type_menu.png");

    // Back in front of the door, facing it: the question.
    test::PlazaRoomDataOptions door = Texts();
    door.cells[10 * PLAZA_MAP_WIDTH + 6] = Cell(0, 1);
    Open(door, PlazaEntryRecord { 6, 9, GRID_DIR_DOWN, 3, 0 });
    if (!RunUntil([] { return View().yesNoOpen != 0 && PlazaRoom_IsMessageDone(Room()) != 0; })) {
        return 13;
    }
    failures += Golden("plaza_door_yes_no.png");

    // The world clock's entrance with its sub-channel full.
    const ZVQ_LobbyCallbacks *library = LobbyClient_GetLibraryCallbacks();
    if (library == nullptr) {
        return 14;
    }
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    const u32 subRoom = PlazaAttraction_SubRoomOf(22);
    for (s32 i = 0; i < 4; i++) {
        ZVQ_LobbySystemInfo info { 1, static_cast<s32>(subRoom + 1) };
        library->userEntered(300 + i, &info, profile.data(), LOBBY_PROFILE_SIZE);
    }
    test::PlazaRoomDataOptions clock = Texts();
    clock.cells[6 * PLAZA_MAP_WIDTH + 12] = Cell(0, 22);
    Open(clock, PlazaEntryRecord { 12, 7, GRID_DIR_UP, 3, 0 });
    // The routine closes this message once it is printed: the picture is
    // taken while it prints.
    if (!RunUntil([] { return LastShown().bank == PLAZA_BANK_672 && LastShown().entry == 20; })) {
        return 15;
    }
    failures += Golden("plaza_refused_entrance.png", 50);

    // The lobby closes under a player standing on the floor: the lock, the
    // closing event and its 900 frames of the lobby's own countdown; the
    // room's watch closes its windows and prints the closing message.
    Open(Texts(), PlazaEntryRecord { 12, 12, GRID_DIR_DOWN, 3, 0 });
    if (!RoomFrame() || !RunUntil([] { return PlazaRoom_IsFading(Room()) == 0; }, 60)) {
        return 16;
    }
    for (int i = 0; i < 20; i++) {
        RoomFrame();
    }
    LobbyClientWork *client = LobbyClient_GetWork();
    client->state = LOBBY_CLIENT_CONNECTED;
    library->scheduleEvent(0);
    library->scheduleEvent(19);
    for (u32 i = 0; i < 900 && LobbySystem_IsClosed(gLobby) == 0; i++) {
        LobbySystem_Update(gLobby);
    }
    if (LobbySystem_IsClosed(gLobby) == 0
        || !RunUntil([] { return View().messageShown != 0 && PlazaRoom_IsMessageDone(Room()) != 0; }, 200)) {
        return 17;
    }
    failures += Golden("plaza_closing.png");
    int frames = 0;
    while (RoomFrame() && frames < 200) {
        frames++;
    }
    std::printf("closing: ended %d, code %u\n", gRoom == nullptr ? 1 : 0, gArgs.exitCode);
    client->state = LOBBY_CLIENT_NONE;
    (void)ShownCount;
    if (gRoom != nullptr) {
        Process_End(gRoom);
        Process_Free(gRoom);
        gRoom = nullptr;
    }
    return failures;
}

TEST(PlazaRoomGolden, TheGreetingTheTypeMenuTheDoorARefusedEntranceAndTheClosing)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The closing message stands its 60 frames, then the room fades out
    // and ends with the closed lobby's code.
    EXPECT_NE(child.output.find("closing: ended 1, code 8\n"), std::string::npos) << child.output;
}

} // namespace
