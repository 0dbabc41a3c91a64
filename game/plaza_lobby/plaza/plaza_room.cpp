/*
 * Runs the plaza room as a process. Init creates the heaps, the work and the room's subsystems;
 * each call of Main then takes one step in a state table, from fade-in through a watch state to
 * fade-out, and updates and draws the room. Event routines do not set that state themselves: they
 * leave flags through the setters, and the watch state turns these, a lost connection or a closed
 * lobby into the next state. A lost or closing room stops its people and event slots but is still
 * drawn. Exit hands back the exit code and deletes the subsystems before their heaps.
 */
#include "game/plaza_lobby/plaza/plaza_room.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room_graphics.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_printer.h"

#include <cstring>

struct PlazaRoomWork {
    u8 endRequested;
    u8 exitCode;
    // -1 when Init got no valid slot; such a room is lost from the start.
    s8 ownSlot;
    // 1 from StartWipe until the matching wait state finds the wipe done.
    u8 fading;
    // The halves are independent: 0x01 is watched, 0x11 was lost while watched, 0x10 is lost with
    // the watch off.
    u8 status; // low nibble: watch on; high nibble: lost
    u8 lastEventAttribute;
    u8 closing;
    u8 closingCheckOff;
    s32 countdown;
    u8 talkBlocked[PLAZA_PLAYER_SLOT_COUNT];
    u8 profileBlocked[PLAZA_PLAYER_SLOT_COUNT];
    LobbySystem *lobby;
    // Points into the process arguments, which must outlive the room; null without arguments.
    PlazaEntryRecord *entry;
    u32 itemTouched;
    PlazaPeople *people;
    PlazaMap *map;
    PlazaMap3D *map3d;
    PlazaCamera *camera;
    PlazaEventSlots *eventSlots;
    PlazaLowerScreen *lowerScreen;
    TrainerInfo *trainerInfo;
    // Null in a room without a lobby.
    PlazaAmbience *ambience;
    PlazaGraphics *graphics;
    PlazaRoomWindows *windows;
};

namespace {

constexpr u8 kWatchMask = 0x0F;
constexpr u8 kLostMask = 0xF0;
constexpr u8 kLost = 0x10;
constexpr u32 kWipeSteps = 6;
constexpr u32 kWipeFramesPerStep = 1;

void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza room: %s", what);
}

bool IsLost(const PlazaRoomWork *room)
{
    return (room->status & kLostMask) != 0;
}

// A requested end does not count as stopped. Event routines thus go on through the fade-out, which
// is how a rider stays on its seat until the screen is dark.
bool IsStopped(const PlazaRoomWork *room)
{
    return IsLost(room) || room->closing != 0;
}

void StartWipe(PlazaRoomWork *room, u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeSteps, kWipeFramesPerStep,
        PLAZA_ROOM_HEAP);
    // Keeps UpdateFrame away from the lower screen while the room's own wipe runs.
    room->fading = 1;
}

using StateStep = u32 (*)(PlazaRoomWork *room);

u32 FadeIn(PlazaRoomWork *room)
{
    StartWipe(room, SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    return PLAZA_ROOM_WAIT_FADE_IN;
}

u32 WaitFadeIn(PlazaRoomWork *room)
{
    if (!ScreenWipe_IsDone()) {
        return PLAZA_ROOM_WAIT_FADE_IN;
    }
    room->fading = 0;
    return PLAZA_ROOM_WATCH;
}

// The order of the returns is the priority: lost, then closing, then a requested end. The
// connection and the data are looked at only with the watch on, but a lost mark that is already
// set, as by Init, counts either way.
u32 Watch(PlazaRoomWork *room)
{
    const bool corrupted = room->lobby != nullptr && LobbySystem_IsDataCorrupted(room->lobby) != 0;
    if ((room->status & kWatchMask) == 1 && (Lobby_IsConnectionLost() == 1 || corrupted)) {
        room->status = static_cast<u8>((room->status & kWatchMask) | kLost);
    }
    // Closing replaces an exit code set earlier by an event. Once marked it stays, since nothing
    // here clears it.
    if (room->closingCheckOff == 0 && room->lobby != nullptr && LobbySystem_IsClosed(room->lobby) == 1) {
        room->closing = 1;
        room->exitCode = LOBBY_PLAZA_EXIT_CLOSED;
    }
    if (IsLost(room)) {
        return PLAZA_ROOM_SHOW_LOST;
    }
    if (room->closing != 0) {
        return PLAZA_ROOM_SHOW_CLOSING;
    }
    return room->endRequested != 0 ? PLAZA_ROOM_FADE_OUT : PLAZA_ROOM_WATCH;
}

// The routines that opened these windows no longer run in a lost or closing room, so the windows
// have to be closed here before the end message goes up.
void CloseWindows(PlazaRoomWork *room)
{
    PlazaRoom_CloseMessage(room);
    PlazaRoom_CloseMenu(room);
    PlazaRoom_CloseInfoWindow(room);
    PlazaRoom_FreeYesNoList(room);
}

u32 ShowLost(PlazaRoomWork *room)
{
    CloseWindows(room);
    PlazaRoom_PrintEndMessage(room);
    return PLAZA_ROOM_WAIT_LOST;
}

u32 WaitLost(PlazaRoomWork *)
{
    return (Input_NewKeys() & INPUT_KEY_A) != 0 ? PLAZA_ROOM_FADE_OUT : PLAZA_ROOM_WAIT_LOST;
}

u32 ShowClosing(PlazaRoomWork *room)
{
    CloseWindows(room);
    PlazaRoom_PrintClosingMessage(room);
    room->countdown = PLAZA_ROOM_CLOSING_FRAMES;
    return PLAZA_ROOM_WAIT_CLOSING;
}

// The countdown begins to fall once the message is done, not when it is opened. With a count of 3,
// the third call after that starts the fade-out.
u32 WaitClosing(PlazaRoomWork *room)
{
    if (PlazaRoom_IsMessageDone(room) == 0) {
        return PLAZA_ROOM_WAIT_CLOSING;
    }
    return --room->countdown <= 0 ? PLAZA_ROOM_FADE_OUT : PLAZA_ROOM_WAIT_CLOSING;
}

u32 FadeOut(PlazaRoomWork *room)
{
    // The lower screen's own fades share the wipe: wait until it rests.
    const u32 lower = PlazaLowerScreen_GetState(room->lowerScreen);
    // The room is not fading yet, so UpdateFrame goes on updating the lower screen during this
    // wait and it can come to rest.
    if (room->lowerScreen != nullptr && lower != PLAZA_LOWER_WAIT_ENABLE && lower != PLAZA_LOWER_IDLE) {
        return PLAZA_ROOM_FADE_OUT;
    }
    StartWipe(room, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    return PLAZA_ROOM_WAIT_FADE_OUT;
}

u32 WaitFadeOut(PlazaRoomWork *room)
{
    if (!ScreenWipe_IsDone()) {
        return PLAZA_ROOM_WAIT_FADE_OUT;
    }
    room->fading = 0;
    // One past the last index of kStates, which PlazaRoom_Main takes as the end of the process.
    return PLAZA_ROOM_WAIT_FADE_OUT + 1;
}

// Indexed by the PLAZA_ROOM_ state numbers that the steps return, so the order must follow them.
const StateStep kStates[] = { FadeIn, WaitFadeIn, Watch, ShowLost, WaitLost, ShowClosing, WaitClosing, FadeOut,
    WaitFadeOut };
constexpr u32 kStateCount = sizeof(kStates) / sizeof(kStates[0]);

void UpdateFrame(PlazaRoomWork *room)
{
    PlazaPeople_UpdateObjects(room->people);
    if (!IsStopped(room)) {
        PlazaEventSlots_RunBefore(room->eventSlots);
    }
    // The map moves on even in a stopped room. It sits between the two runs of the event slots:
    // routines in the first see the rides where the last frame left them, those in the second
    // where they are now.
    PlazaMap3D_Update(room->map3d);
    if (!IsStopped(room)) {
        PlazaPeople_Update(room->people);
        PlazaEventSlots_RunAfter(room->eventSlots);
        PlazaRoom_UpdateItemEffects(room);
        if (room->ambience != nullptr) {
            PlazaAmbience_Update(room->ambience);
        }
    }
    if (room->fading == 0) {
        PlazaLowerScreen_Update(room->lowerScreen, room, IsStopped(room) || room->endRequested != 0 ? 1 : 0);
    }
    // Read once before the loop, so all attractions get the same value in a frame; 0 without a
    // lobby.
    const u32 event15 = room->lobby != nullptr ? LobbySystem_GetEvent15State(room->lobby) : 0;
    for (u32 n = 0; n < PLAZA_MAP3D_ATTRACTION_COUNT; ++n) {
        const LobbyRecruitState recruit = LobbyClient_GetRecruitState(n);
        // Open and full recruits set the first flag, closed ones the second: full gives 1 and 0,
        // closed gives 0 and 1, and any other state gives 0 for both.
        PlazaMap3D_UpdateAttraction(room->map3d, n, LobbyClient_GetRecruitJoined(n),
            recruit == LOBBY_RECRUIT_STATE_OPEN || recruit == LOBBY_RECRUIT_STATE_FULL ? 1 : 0,
            recruit == LOBBY_RECRUIT_STATE_CLOSED ? 1 : 0, event15);
    }
}

// Runs after UpdateFrame, so a camera target that an event routine set in this frame is already
// used for this picture. Everything drawn has to lie between the begin and end calls.
void DrawFrame(PlazaRoomWork *room)
{
    PlazaGraphics_BeginDraw(room->graphics);
    PlazaCamera_Update(room->camera);
    PlazaMap3D_Draw(room->map3d);
    PlazaPeople_Draw(room->people);
    PlazaRoom_DrawItemEffects(room);
    PlazaGraphics_EndDraw(room->graphics);
}

// Uses the subsystems without a test. It is therefore registered at the end of Init and taken out
// in Exit before the first delete.
void RoomVBlank(void *data)
{
    auto *room = static_cast<PlazaRoomWork *>(data);
    PlazaMap3D_VBlank(room->map3d);
    PlazaPeople_VBlank(room->people);
    PlazaGraphics_VBlank(room->graphics);
}

s32 (*sOwnSlotSource)() = LobbySystem_GetOwnSlot;

} // namespace

// Init reads the source once, so a replacement must be set before the room starts. Null puts the
// lobby's own function back.
void PlazaRoom_SetOwnSlotSourceForTests(s32 (*source)())
{
    sOwnSlotSource = source != nullptr ? source : LobbySystem_GetOwnSlot;
}

// Runs without arguments too: entry, lobby and save are then null, layout and variant 0, and there
// is no ambience.
s32 PlazaRoom_Init(Process *process, u32 *)
{
    auto *args = static_cast<PlazaRoomArgs *>(Process_GetArgs(process));
    Heap_Create(HEAP_ID_APPLICATION, PLAZA_ROOM_HEAP, PLAZA_ROOM_HEAP_SIZE);
    Heap_Create(HEAP_ID_APPLICATION, PLAZA_ROOM_WORK_HEAP, PLAZA_ROOM_WORK_HEAP_SIZE);
    // The work lies in the heap created just above, so the heaps have to come first. The zeroing
    // after it gives the flags and the per-slot marks their off state.
    auto *room = static_cast<PlazaRoomWork *>(Process_AllocData(process, sizeof(PlazaRoomWork), PLAZA_ROOM_HEAP));
    std::memset(room, 0, sizeof(*room));
    room->entry = args != nullptr ? &args->entry : nullptr;
    room->lobby = args != nullptr ? args->lobby : nullptr;

    const s32 ownSlot = sOwnSlotSource();
    if (ownSlot < 0 || ownSlot >= static_cast<s32>(PLAZA_PLAYER_SLOT_COUNT)) {
        // Every per-slot table would be indexed with it: the room is lost.
        Report("no own slot");
        room->ownSlot = -1;
        room->status = kLost;
    } else {
        room->ownSlot = static_cast<s8>(ownSlot);
    }
    room->trainerInfo = args != nullptr && args->save != nullptr ? SaveData_GetTrainerInfo(args->save) : nullptr;
    const u32 gender = room->trainerInfo != nullptr ? TrainerInfo_GetGender(room->trainerInfo) : 0;
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    SaveData *save = args != nullptr ? args->save : nullptr;
    // Comes before the windows and the lower screen, which take its background setup and sprites.
    room->graphics = PlazaGraphics_Create(save, PLAZA_ROOM_HEAP);

    // Comes before the people and the 3D map, which are both given this map.
    room->map = PlazaMap_Create(PLAZA_ROOM_HEAP);
    room->people = PlazaPeople_Create(PLAZA_PEOPLE_ROOM_COUNT, gender, room->map, PLAZA_ROOM_HEAP,
        PLAZA_ROOM_WORK_HEAP);
    room->map3d = PlazaMap3D_Create(args != nullptr ? args->layout : 0, args != nullptr ? args->variant : 0, room->map,
        PLAZA_ROOM_HEAP, PLAZA_ROOM_WORK_HEAP);
    room->camera = PlazaCamera_Create(PLAZA_ROOM_HEAP);
    const PlazaRoomWindowsSetup windows = { PlazaGraphics_GetBgConfig(room->graphics), save,
        PlazaGraphics_GetSprites(room->graphics), PLAZA_ROOM_HEAP, PLAZA_ROOM_WORK_HEAP };
    room->windows = PlazaRoomWindows_Create(&windows);
    const PlazaLowerScreenSetup lower = { PlazaGraphics_GetBgConfig(room->graphics),
        PlazaGraphics_GetSprites(room->graphics), gender, room->entry != nullptr ? room->entry->entryKind : 0u,
        PLAZA_ROOM_HEAP };
    room->lowerScreen = PlazaLowerScreen_Create(&lower);
    room->eventSlots = PlazaEventSlots_Create(room, PLAZA_ROOM_HEAP);
    PlazaRoom_OpenItemEffects(room, PLAZA_ROOM_HEAP, PLAZA_ROOM_WORK_HEAP);
    room->ambience = room->lobby != nullptr ? PlazaAmbience_Create(PLAZA_ROOM_HEAP, room) : nullptr;
    // A lost room gets no arrival and no visitors, as it may have no own slot. It still fades in
    // and then goes to the end message.
    if (!IsLost(room)) {
        PlazaPlayer_StartArrival(room);
        PlazaVisitors_StartAll(room);
    }
    VBlank_SetCallback(RoomVBlank, room);
    HBlank_SetCallback(nullptr, nullptr);
    return 1;
}

// The state step comes before the update, so a room just found lost or closing is already stopped
// in the same frame. Past the end of the table it returns without drawing, and the faded picture
// is the last one.
s32 PlazaRoom_Main(Process *process, u32 *subState)
{
    auto *room = static_cast<PlazaRoomWork *>(Process_GetData(process));
    if (*subState >= kStateCount) {
        return 1;
    }
    *subState = kStates[*subState](room);
    if (*subState >= kStateCount) {
        return 1;
    }
    UpdateFrame(room);
    DrawFrame(room);
    return 0;
}

s32 PlazaRoom_Exit(Process *process, u32 *)
{
    auto *room = static_cast<PlazaRoomWork *>(Process_GetData(process));
    if (room == nullptr) {
        return 1;
    }
    // Copied while the work still exists; it is freed further down.
    if (auto *args = static_cast<PlazaRoomArgs *>(Process_GetArgs(process))) {
        args->exitCode = room->exitCode;
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    // Users go before what they use: the windows and the lower screen before the graphics, the
    // people and the 3D map before the map.
    PlazaAmbience_Delete(room->ambience);
    PlazaEventSlots_Delete(room->eventSlots);
    PlazaRoom_CloseItemEffects(room);
    PlazaLowerScreen_Delete(room->lowerScreen);
    PlazaRoomWindows_Delete(room->windows);
    PlazaCamera_Delete(room->camera);
    PlazaMap3D_Delete(room->map3d);
    PlazaPeople_Delete(room->people);
    PlazaMap_Delete(room->map);
    PlazaGraphics_Delete(room->graphics);
    // The work lies in PLAZA_ROOM_HEAP, so it is freed before that heap is destroyed.
    Process_FreeData(process);
    Heap_Destroy(PLAZA_ROOM_HEAP);
    Heap_Destroy(PLAZA_ROOM_WORK_HEAP);
    Sound_StopHandles3To6();
    return 1;
}

const ProcessTemplate PlazaRoom_ProcessTemplate = { PlazaRoom_Init, PlazaRoom_Main, PlazaRoom_Exit, -1 };

LobbySystem *PlazaRoom_GetLobby(PlazaRoomWork *room)
{
    return room->lobby;
}

PlazaEntryRecord *PlazaRoom_GetEntryRecord(PlazaRoomWork *room)
{
    return room->entry;
}

PlazaPeople *PlazaRoom_GetPeople(PlazaRoomWork *room)
{
    return room->people;
}

PlazaMap *PlazaRoom_GetMap(PlazaRoomWork *room)
{
    return room->map;
}

PlazaMap3D *PlazaRoom_GetMap3D(PlazaRoomWork *room)
{
    return room->map3d;
}

PlazaCamera *PlazaRoom_GetCamera(PlazaRoomWork *room)
{
    return room->camera;
}

PlazaRoomWindows *PlazaRoom_GetWindows(PlazaRoomWork *room)
{
    return room->windows;
}

PlazaEventSlots *PlazaRoom_GetEventSlots(PlazaRoomWork *room)
{
    return room->eventSlots;
}

PlazaLowerScreen *PlazaRoom_GetLowerScreen(PlazaRoomWork *room)
{
    return room->lowerScreen;
}

s32 PlazaRoom_GetOwnSlot(const PlazaRoomWork *room)
{
    return room->ownSlot;
}

u32 PlazaRoom_IsFading(const PlazaRoomWork *room)
{
    return room->fading;
}

u32 PlazaRoom_IsLost(const PlazaRoomWork *room)
{
    return IsLost(room) ? 1 : 0;
}

// Leaves the lost half alone: switching the watch off at 0x11 gives 0x10, and the room is still
// lost.
void PlazaRoom_SetConnectionWatch(PlazaRoomWork *room, u32 on)
{
    room->status = static_cast<u8>((room->status & kLostMask) | (on != 0 ? 1 : 0));
}

// Acted on in the watch state, so a request made during the fade-in waits until that is over. A
// lost or closing room shows its message first.
void PlazaRoom_RequestEnd(PlazaRoomWork *room)
{
    room->endRequested = 1;
}

void PlazaRoom_SetExitCode(PlazaRoomWork *room, u32 code)
{
    room->exitCode = static_cast<u8>(code);
}

// Kept in 8 bits. The ride boarding reads it to choose its boarding point, so it has to be set
// before that routine takes its first step.
void PlazaRoom_SetLastEventAttribute(PlazaRoomWork *room, u32 attribute)
{
    room->lastEventAttribute = static_cast<u8>(attribute);
}

u32 PlazaRoom_GetLastEventAttribute(const PlazaRoomWork *room)
{
    return room->lastEventAttribute;
}

// Holds until the room ends. It keeps a closed lobby from being noticed, but does not undo a
// closing that is already marked.
void PlazaRoom_SuppressClosingCheck(PlazaRoomWork *room)
{
    room->closingCheckOff = 1;
}

void PlazaRoom_SetTalkBlocked(PlazaRoomWork *room, u32 slot, u32 mark)
{
    if (slot >= PLAZA_PLAYER_SLOT_COUNT) {
        Report("talk mark for a slot above 19");
        return;
    }
    room->talkBlocked[slot] = static_cast<u8>(mark);
}

// A slot out of range counts as blocked. This also covers an own slot of -1, which turns into a
// huge number as u32.
u32 PlazaRoom_IsTalkBlocked(const PlazaRoomWork *room, u32 slot)
{
    return slot < PLAZA_PLAYER_SLOT_COUNT ? room->talkBlocked[slot] : 1;
}

void PlazaRoom_SetProfileBlocked(PlazaRoomWork *room, u32 slot, u32 mark)
{
    if (slot >= PLAZA_PLAYER_SLOT_COUNT) {
        Report("profile mark for a slot above 19");
        return;
    }
    room->profileBlocked[slot] = static_cast<u8>(mark);
}

u32 PlazaRoom_IsProfileBlocked(const PlazaRoomWork *room, u32 slot)
{
    return slot < PLAZA_PLAYER_SLOT_COUNT ? room->profileBlocked[slot] : 1;
}

void PlazaRoom_SetItemTouched(PlazaRoomWork *room)
{
    room->itemTouched = 1;
}

// Reads and clears in one go, so several touches between two calls count as one.
u32 PlazaRoom_TakeItemTouched(PlazaRoomWork *room)
{
    const u32 touched = room->itemTouched;
    room->itemTouched = 0;
    return touched;
}

// Takes a null room, unlike the getters above, which read through the pointer directly.
PlazaAmbience *PlazaRoom_GetAmbience(PlazaRoomWork *room)
{
    return room != nullptr ? room->ambience : nullptr;
}

// Without ambience the cue is 0. PlazaRide_StepHop starts hops on 1, so the passengers of such a
// room sit still.
u32 PlazaRoom_GetRideCue(const PlazaRoomWork *room, u32 ride)
{
    return room->ambience != nullptr ? PlazaAmbience_GetRideCue(room->ambience, ride, 1) : 0;
}
