/*
 * Writes the data a plaza room loads, then runs either one room or the lobby's whole screen
 * manager under a small host process that a test steps frame by frame. Open and OpenLobby write
 * the data, fill the shared host record, create the host process and wait until the player has
 * control. From then on frames run the host, which updates the room or manager, then the lobby
 * system and the text printers. Queries such as Room, Own and Routine look through the same record
 * afresh on each call, and Close takes it all down from the host inwards.
 */
#include "plaza_room_players.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_input.h"
#include "game/graphics/display.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/g3/sim_renderer.h"
#include "support/archive_builder.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/plaza_room_data.h"

#include <iterator>
#include <string>
#include <vector>

namespace room_net {

namespace {

// Open fills room and OpenLobby fills manager. Where both are looked at, manager is tested first,
// so a manager left behind would hide a room opened later.
struct RoomHost {
    Process *room;
    LobbySubAppManager *manager;
    LobbySystem *lobby;
};

// Handed to the manager by address, so it has static storage and outlives whichever RoomPlayer
// opened the lobby.
s64 sEntryTime = 0;

RoomHost sHost {};

s32 HostInit(Process *, u32 *)
{
    return 1;
}

// The text printers' list, twice as the main loop runs it: a message
// printed at a text speed never ends without it.
void RunPrinters()
{
    SysTask_RunList(SysTask_GetPrintList());
    SysTask_RunList(SysTask_GetPrintList());
}

// One frame of the lobby; 1 means finished. The lobby system and the printers still get their turn
// in the frame in which the room or manager reports its end. With neither a manager nor a room
// there is nothing to run, and the host finishes at once.
s32 HostMain(Process *, u32 *)
{
    if (sHost.manager != nullptr) {
        const u32 done = LobbySubAppManager_Update(sHost.manager);
        LobbySystem_Update(sHost.lobby);
        RunPrinters();
        return done != 0 ? 1 : 0;
    }
    if (sHost.room == nullptr) {
        return 1;
    }
    const s32 done = Process_Run(sHost.room);
    LobbySystem_Update(sHost.lobby);
    RunPrinters();
    if (done != 0) {
        // Freed and cleared here so that Room answers null from now on and Close does not end and
        // free the same process again.
        Process_Free(sHost.room);
        sHost.room = nullptr;
        return 1;
    }
    return 0;
}

// Leaves the manager and the room alone: HostMain frees a room that has finished, and Close deals
// with whatever is left.
s32 HostExit(Process *, u32 *)
{
    return 1;
}

const ProcessTemplate kHost = { HostInit, HostMain, HostExit, -1 };

// Joins the leading text, a placeholder for each slot with the gap text between them, and the
// closing codes. Slots("", { 1, 0 }, " and ") gives placeholder 1, " and ", placeholder 0. A gap
// is left out wherever the slot equals the first one by value, so the numbers in a list have to
// differ.
test::Codes Slots(const std::string &before, std::initializer_list<u16> slots, const std::string &between = "")
{
    test::Codes codes = test::GameChars(before);
    for (u16 slot : slots) {
        if (slot != *slots.begin()) {
            const test::Codes gap = test::GameChars(between);
            codes.insert(codes.end(), gap.begin(), gap.end());
        }
        const test::Codes placeholder = test::Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
    }
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

// Has to run before the room or manager is created, since they load what is written here. The keys
// of cells are row-major map indexes (row times width plus column), not the packed column and row
// that RoomPlayer::Cell returns.
void WriteData(const std::map<u32, u32> &cells, const std::map<u32, std::vector<u8>> &banks)
{
    test::PlazaRoomDataOptions options;
    options.lowerScreen = true;
    options.banks = banks;
    // The profile page's labels and a player whose name cannot be shown.
    options.named[673] = { { 44, "ID No." }, { 45, "Name" }, { 46, "Home" }, { 48, "Recent activity" },
        { 55, "Somewhere far away" }, { 63, "Touch to use your item" } };
    options.named[LOBBY_UNKNOWN_NAME_BANK][LOBBY_UNKNOWN_NAME_ENTRY] = "Someone";
    // The talk's lines that the pictures show.
    options.named[662] = { { 32, "Hello!" }, { 40, "Nice to meet you." }, { 46, "What shall we do?" },
        { 515, "Compare items" }, { 516, "Ask a question" }, { 517, "Say goodbye" } };
    // Greetings between the two languages the talk's pictures use.
    // Greetings between the two languages the talk's pictures use: each
    // joins both languages' words, the same word at every time of day.
    options.raw[662][11] = Slots("", { 0, 1 }, " and ");
    options.raw[662][12] = Slots("", { 1, 0 }, " and ");
    options.named[662][54] = "What else shall we do?";
    for (u32 daytime = 0; daytime < 3; daytime++) {
        options.named[663][daytime] = "Hello";
        options.named[664][daytime] = "Salut";
    }
    // The questions' topics: a word of their own each, told from the others in a picture.
    static const char *const kTopics[PLAZA_TALK_TOPICS] = { "Food", "Music", "Sports", "Weather", "Books",
        "Games", "Colours", "Seasons", "Pets", "Travel", "Films", "Flowers", "Stars", "Sea", "Hills", "Rivers",
        "Trains", "Shops", "Songs", "Dances", "Toys", "Clocks", "Hats", "Shoes", "Birds", "Fish", "Trees",
        "Rocks", "Clouds", "Dreams" };
    // Topic n has entry 519 + n, so "Music", topic 1, is entry 520. The array takes its size from
    // the constant: too many words would not compile, while too few would leave null pointers
    // here.
    for (u32 topic = 0; topic < PLAZA_TALK_TOPICS; topic++) {
        options.named[662][519 + topic] = kTopics[topic];
    }
    for (u32 entry : { 49u, 50u }) {
        options.raw[673][entry] = Slots("", { 0 });
    }
    // The information desk's greeting and its menu of topics.
    options.named[673][15] = "Welcome to the information desk.";
    options.named[673][16] = "What would you like to know?";
    static const char *const kDeskTopics[] = { "The plaza", "Attractions", "Rides", "Items", "Talking",
        "The finale", "Visitors", "Never mind" };
    // Paired by index with kDeskTopics. The entries are not one run: "The finale" goes to 40,
    // while "Visitors" after it goes to 36. The loop counts this array, so the words must be at
    // least as many.
    static constexpr u32 kDeskTopicEntries[] = { 31, 32, 33, 34, 35, 40, 36, 37 };
    for (u32 i = 0; i < std::size(kDeskTopicEntries); i++) {
        options.named[673][kDeskTopicEntries[i]] = kDeskTopics[i];
    }
    // A famous guest's profile: its name, then its four passphrase words.
    options.raw[673][56] = Slots("Words of ", { 0 });
    // Word n fills entry 59 + n from slot n, so the four take 59 to 62 and stop just short of the
    // item line at 63.
    for (u16 n = 0; n < 4; n++) {
        options.raw[673][59 + n] = Slots("", { n });
    }
    // Two cells a home, one above the other: wandering walks its home only.
    for (u32 slot = 0; slot < 20; slot++) {
        // Adding the map width to a cell's index moves one row down, which gives the home's second
        // cell.
        const u32 cell = HomeRow(slot) * PLAZA_MAP_WIDTH + HomeColumn(slot);
        options.cells[cell] = MapCell(PLAZA_MARKER_SLOT_HOME + slot, 0, 0);
        options.cells[cell + PLAZA_MAP_WIDTH] = MapCell(PLAZA_MARKER_SLOT_HOME + slot, 0, 0);
    }
    options.cells[(kOwnRow + 12) * PLAZA_MAP_WIDTH + kOwnColumn] = MapCell(PLAZA_MARKER_PLAYER_START, 0, 0);
    // The world clock's spot (status 7 stands there facing right).
    options.cells[kClockRow * PLAZA_MAP_WIDTH + kClockColumn] = MapCell(50, 0, 0);
    // The caller's cells go in last, so they replace a home, start or clock marker on the same
    // cell.
    for (const auto &[at, value] : cells) {
        options.cells[at] = value;
    }
    test::WritePlazaRoomData(options);
}

void LoadFonts()
{
    Display_SetMainOnTop(1);
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

} // namespace

void WritePassphraseWords()
{
    // Each word a type name of bank 624.
    std::vector<u8> words(100 * 4);
    // Four bytes a word. The values cycle through 964 to 981: word 17 gets 981 and word 18 starts
    // again at 964.
    for (u32 n = 0; n < 100; n++) {
        test::PutU32(words, n * 4, 964 + n % 18);
    }
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
}

void OpenWindow()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
}

bool RoomPlayer::Open(u32 item)
{
    return Open(item, { kOwnColumn, static_cast<u16>(kOwnRow - 1), GRID_DIR_DOWN, 3, 0 });
}

// The second frame runs with the key released, so pressing the same key twice reads as two
// presses. It is skipped if the lobby ended in the first; the result is false if either frame
// ended it.
bool RoomPlayer::Press(u16 key)
{
    return Frame(key) && Frame();
}

// Runs the room alone, without the screen manager. If the host process cannot be created, the room
// stays in the host record until Close ends it.
bool RoomPlayer::Open(u32 item, const PlazaEntryRecord &entry)
{
    WriteData(cells, banks);
    if (window) {
        LoadFonts();
    }
    LobbySystem_SetItem(p.lobby, item);
    args = PlazaRoomArgs {};
    args.save = p.save;
    args.lobby = p.lobby;
    args.exitCode = 77;
    args.entry = entry;
    sHost.lobby = p.lobby;
    // The room is given the address of the args member, so this RoomPlayer has to stay in place
    // for as long as the room runs.
    sHost.room = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    if (sHost.room == nullptr) {
        std::printf("player %d: no room\n", p.userId);
        return false;
    }
    p.process = Process_Create(&kHost, nullptr, HEAP_ID_APPLICATION);
    if (p.process == nullptr) {
        return false;
    }
    return WaitInPlaza();
}

// Ready means that both the own slot's event routine and the person's own routine have reached
// player control. Also used after coming back from another screen: the room is then a new one, so
// both slots are looked up again.
bool RoomPlayer::WaitInPlaza()
{
    const bool ready = Until([this] {
        return Room() != nullptr && Routine(PlazaRoom_GetOwnSlot(Room())) == &PlazaPlayerControl && Own() != nullptr
            && PlazaPerson_GetRoutine(Own()) == PLAZA_ROUTINE_PLAYER_KEYS;
    });
    if (!ready) {
        std::printf("player %d: the room did not hand over control\n", p.userId);
        return false;
    }
    ownSlot = PlazaRoom_GetOwnSlot(Room());
    // Published one higher so that slot 0 goes out as 1, the value the other process waits for.
    p.Publish(kBoardSlot, ownSlot + 1);
    const u32 other = p.index == 0 ? 1 : 0;
    if (waitForOther && !p.WaitFor(other, kBoardSlot, 1)) {
        return false;
    }
    // Slots are each client's own list of the room's users.
    otherSlot = LobbyClient_FindUserInRoom(p.others[0]);
    std::printf("player %d: in the plaza at slot %d, the other at slot %d\n", p.userId, ownSlot, otherSlot);
    std::fflush(stdout);
    return true;
}

// Runs the plaza as one screen of the manager, so that leaving it can lead on to other screens.
// The manager owns the room here, and the host record's room stays unset.
bool RoomPlayer::OpenLobby(u32 item, const PlazaEntryRecord &entry)
{
    WriteData(cells, banks);
    if (window) {
        LoadFonts();
    }
    LobbySystem_SetItem(p.lobby, item);
    sHost.lobby = p.lobby;
    sHost.manager = LobbySubAppManager_Create(1, p.save, &sEntryTime, p.lobby, LOBBY_SYSTEM_HEAP_ID);
    if (sHost.manager == nullptr) {
        return false;
    }
    // Set between Create and Start, so that the first plaza already opens with this entry.
    static_cast<PlazaRoomArgs *>(sHost.manager->args[LOBBY_SUBAPP_PLAZA])->entry = entry;
    LobbySubAppManager_Start(sHost.manager, LOBBY_SUBAPP_PLAZA);
    p.process = Process_Create(&kHost, nullptr, HEAP_ID_APPLICATION);
    if (p.process == nullptr) {
        return false;
    }
    return WaitInPlaza();
}

// Gives -1 while no screen's process exists, as well as when the room was opened without a
// manager. A test waiting for a certain screen therefore just keeps waiting through such a gap.
s32 RoomPlayer::Screen()
{
    if (sHost.manager == nullptr || sHost.manager->process == nullptr) {
        return -1;
    }
    return sHost.manager->current;
}

// With a manager, the process data is a PlazaRoomWork only while the plaza is the current screen,
// so any other screen gives null rather than a wrong cast. Fetch it anew each time: the pointer
// does not outlast the plaza's process.
PlazaRoomWork *RoomPlayer::Room()
{
    if (sHost.manager != nullptr) {
        return Screen() == LOBBY_SUBAPP_PLAZA ? static_cast<PlazaRoomWork *>(Process_GetData(sHost.manager->process))
                                              : nullptr;
    }
    return sHost.room != nullptr ? static_cast<PlazaRoomWork *>(Process_GetData(sHost.room)) : nullptr;
}

// Null also when the person is no longer among the plaza's people, which a test can wait for to
// see the other player leave.
PlazaPerson *RoomPlayer::Other()
{
    if (Room() == nullptr || otherSlot < 0) {
        return nullptr;
    }
    return PlazaPeople_FindById(PlazaRoom_GetPeople(Room()), static_cast<u32>(otherSlot));
}

PlazaPerson *RoomPlayer::Own()
{
    return Room() != nullptr ? PlazaPeople_GetPlayer(PlazaRoom_GetPeople(Room())) : nullptr;
}

// Tests compare the result by address with routines such as PlazaVisitor_Ride. A negative slot or
// a closed plaza gives null, which matches none of them.
const PlazaEventRoutine *RoomPlayer::Routine(s32 slot)
{
    if (Room() == nullptr || slot < 0) {
        return nullptr;
    }
    return PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), static_cast<u32>(slot));
}

// Needs both the slot's event routine and the person's walking routine, so a visitor that is still
// arriving or is on a ride does not count.
bool RoomPlayer::Wandering(s32 slot)
{
    PlazaPerson *person = Room() != nullptr ? PlazaPeople_FindById(PlazaRoom_GetPeople(Room()), slot) : nullptr;
    return person != nullptr && Routine(slot) == &PlazaVisitor_Present
        && PlazaPerson_GetRoutine(person) == PLAZA_ROUTINE_WANDER;
}

// Holds the keys for this one frame. X and Y travel in an image of their own where a pressed key
// is a cleared bit, hence the inverted mask. Everything is released again afterwards, so a key
// held over several frames must be passed each time. False means the lobby has ended.
bool RoomPlayer::Frame(u16 held)
{
    // The harness writes the pad from its held keys each frame.
    p.keys = held;
    *SIM_GetExtKeyImage() = static_cast<u16>(SIM_EXT_KEY_RELEASED & ~(held & (SIM_EXT_KEY_X | SIM_EXT_KEY_Y)));
    const bool running = p.Frame();
    p.keys = 0;
    KeypadImage = SIM_KEYPAD_RELEASED;
    *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
    return running;
}

bool RoomPlayer::Until(const std::function<bool()> &done, int limitMs)
{
    KeypadImage = SIM_KEYPAD_RELEASED;
    *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
    // Watch runs ahead of the test's condition, so the condition can rely on arrivals seen in the
    // same pass.
    return p.FramesUntil([&] {
        Watch();
        return done();
    }, limitMs);
}

// Steps the client and the host itself instead of going through Frame, so it takes no keys and
// does not report whether the lobby has ended.
void RoomPlayer::DrawnFrame()
{
    LobbyClient_Update();
    test::RunGameFrameWith([this] { return p.process != nullptr ? Process_Run(p.process) : 1; });
    p.Pace();
}

// The limit counts frames, not milliseconds as in Until. The condition is tested after each frame,
// so a limit of 0 draws nothing and returns false.
bool RoomPlayer::DrawnUntil(const std::function<bool()> &done, int limitFrames)
{
    for (int i = 0; i < limitFrames; i++) {
        DrawnFrame();
        Watch();
        if (done()) {
            return true;
        }
    }
    return false;
}

// The comparison draws more frames through the callback, so the plaza moves on between pictures;
// settle has to be long enough for the scene to have come to rest.
int RoomPlayer::Golden(const char *testSource, const char *name, int settle)
{
    for (int i = 0; i < settle; i++) {
        DrawnFrame();
    }
    return test::CompareEachCompositorWithGolden([this] { DrawnFrame(); }, testSource, name);
}

// Notes where each other person was first seen and whether it was ever in the arrive routine.
// Until and DrawnUntil call it, but Frame and DrawnFrame do not, so an arrival that falls wholly
// within bare frames goes unnoticed.
void RoomPlayer::Watch()
{
    if (Room() == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < 20; slot++) {
        PlazaPerson *person = PlazaPeople_FindById(PlazaRoom_GetPeople(Room()), slot);
        if (person == nullptr || static_cast<s32>(slot) == PlazaRoom_GetOwnSlot(Room())) {
            continue;
        }
        // All ones marks a slot not seen yet. Once a cell is stored it stays, even if the person
        // leaves and the slot is taken again.
        if (arrivalCell[slot] == 0xFFFF'FFFF) {
            arrivalCell[slot] = Cell(person);
        }
        if (PlazaPerson_GetRoutine(person) == PLAZA_ROUTINE_ARRIVE) {
            arrivedSlots[slot] = 1;
        }
    }
}

// Goes by the drawn position in 16-unit tiles: x 440, y 136 is column 27, row 8. No person gives
// all ones, the same value as a slot not seen yet.
u32 RoomPlayer::Cell(PlazaPerson *person)
{
    if (person == nullptr) {
        return 0xFFFF'FFFF;
    }
    const u32 position = PlazaPerson_GetDrawPosition(person);
    return CellOf(GridPos_X(position) / 16, GridPos_Y(position) / 16);
}

// The host goes first, as its main step uses the manager and the room. A room still present has
// not finished by itself, so it is ended before it is freed. Clearing the pointers lets Close be
// called again and keeps the shared record from leaking into the next lobby.
void RoomPlayer::Close()
{
    if (p.process != nullptr) {
        Process_Free(p.process);
        p.process = nullptr;
    }
    if (sHost.manager != nullptr) {
        LobbySubAppManager_Delete(sHost.manager);
        sHost.manager = nullptr;
    }
    if (sHost.room != nullptr) {
        Process_End(sHost.room);
        Process_Free(sHost.room);
        sHost.room = nullptr;
    }
}

// Passes on the children's lines that begin with "player " or "failed at " and drops the rest of
// their output.
void PrintPlayerLines(const std::vector<test::ChildResult> &players)
{
    for (const test::ChildResult &child : players) {
        size_t at = 0;
        while (at < child.output.size()) {
            size_t end = child.output.find('\n', at);
            // A last line without a newline ends with the output; the next start is then past the
            // end and the loop stops.
            if (end == std::string::npos) {
                end = child.output.size();
            }
            if (child.output.compare(at, 7, "player ") == 0 || child.output.compare(at, 10, "failed at ") == 0) {
                std::printf("%s\n", child.output.substr(at, end - at).c_str());
            }
            at = end + 1;
        }
    }
    std::fflush(stdout);
}

} // namespace room_net
