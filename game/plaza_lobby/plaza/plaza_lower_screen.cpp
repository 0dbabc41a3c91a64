/*
 * Runs the touch screen's pages through a table of step functions. Each update loads a palette
 * left pending, runs the step for the current state and moves on when that step returns non-zero.
 * Page requests from the room only store a page, slot and mode in the shared record; Idle notices
 * them, and OpenPage reads them once the old page has been closed behind a black fade. The page,
 * profile and touch board functions work on the same record, so deletion closes the open page
 * before the archive and the record go.
 */
#include "game/plaza_lobby/plaza/plaza_lower_screen_internal.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"

#include <cstring>

#include <initializer_list>

namespace {

constexpr u32 kMalePalette = 86;
constexpr u32 kFemalePalette = 87;
constexpr u32 kBaseChars = 54;
constexpr u32 kFontPaletteOffset = 5 * 32;
constexpr u32 kSubLayers = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2;

struct Frame {
    PlazaLowerScreen *screen;
    PlazaRoomWork *room;
    u32 ending;
};

// Returns 1 to advance to the next state.
using StateStep = u32 (*)(Frame &f);

// The wipe is given the room's heap, so PlazaLowerScreen_Delete has to abort one that has not
// finished.
void StartSubWipe(u32 type, u16 colour, u32 steps)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_ONLY, type, type, colour, steps, 1, PLAZA_ROOM_HEAP);
}

// A re-entry leaves the layers as the last application left them; the
// pages use sub BG0-BG2 and sprites, and sub BG3 is no layer of theirs.
void ShowPageLayers()
{
    Display_ToggleSubLayers(DISPLAY_LAYER_BG3, 0);
    Display_ToggleSubLayers(kSubLayers | DISPLAY_LAYER_OBJ, 1);
}

// Holds state 0 until PlazaRoom_EnableLowerScreen raises the flag; a re-entry starts in idle and
// never passes here.
u32 WaitEnable(Frame &f)
{
    return f.screen->enabled;
}

u32 StartWhiteOut(Frame &)
{
    StartSubWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, 4);
    return 1;
}

const LobbyProfile *OwnProfile(PlazaRoomWork *room)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    return lobby != nullptr ? LobbySystem_GetOwnProfile(lobby) : nullptr;
}

// An item number of 27 or more, a missing lobby or a missing profile falls back to item 0, so the
// page opener gets 0 to 26.
u32 OwnItem(PlazaRoomWork *room)
{
    const LobbyProfile *own = OwnProfile(room);
    const u32 item = own != nullptr ? LobbyProfile_GetItem(own) : 0;
    return item < PLAZA_LOWER_ITEM_COUNT ? item : 0;
}

u32 OpenFirstPage(Frame &f)
{
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // The layers' maps go to VRAM whole: what the last application left
    // there must not show through a page drawn without some of its art.
    if (f.screen->bg != nullptr) {
        for (u32 layer : { PLAZA_LOWER_BG0, PLAZA_LOWER_BG1, PLAZA_LOWER_BG2 }) {
            Bg_ScheduleTilemapCopy(f.screen->bg, layer);
        }
    }
    PlazaLower_OpenItemPage(f.screen, OwnItem(f.room));
    // Written after the page is opened, so that this value is the one that stays. It is 4, and
    // Idle serves the button on pages 1 and 3 only.
    f.screen->page = PLAZA_LOWER_PAGE_OPENING_ITEM;
    ShowPageLayers();
    return 1;
}

u32 StartWhiteIn(Frame &)
{
    StartSubWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_WHITE, 6);
    return 1;
}

u32 WaitWipe(Frame &)
{
    return ScreenWipe_IsDone() ? 1 : 0;
}

// A press triggers the ride, notes its ride and seat and sets awaitingCue; later frames poll the
// cue for that ride and seat and free the button once it reads 0.
void ServeProcession(Frame &f)
{
    PlazaLowerScreen *s = f.screen;
    LobbySystem *lobby = PlazaRoom_GetLobby(f.room);
    PlazaAmbience *ambience = PlazaRoom_GetAmbience(f.room);
    // The release comes before the board is stepped, so the step already sees the cleared latch.
    // Without an ambience there is no cue to wait for.
    if (s->awaitingCue != 0 && (ambience == nullptr || PlazaAmbience_GetRideCue(ambience, s->ride, s->seat) == 0)) {
        s->awaitingCue = 0;
        s->board.latch = 0;
    }
    if (PlazaBoard_Step(s) == 0 || lobby == nullptr) {
        return;
    }
    const s32 own = PlazaRoom_GetOwnSlot(f.room);
    LobbyRides_SetSeatTriggered(lobby, static_cast<u32>(own));
    LobbySystem_SendRideTrigger(lobby);
    const s32 seat = LobbyRides_FindSeat(lobby, static_cast<u32>(own));
    u32 ride = 0;
    u32 inRide = 0;
    LobbyRides_SplitSeat(seat >= 0 ? static_cast<u32>(seat) : 0, &ride, &inRide);
    s->ride = static_cast<u16>(ride);
    s->seat = static_cast<u8>(inRide);
    s->awaitingCue = 1;
}

// Returning 1 leaves idle for the fade to black. While the room is ending neither buttons nor
// requests are served, and a stored request stays where it is.
u32 Idle(Frame &f)
{
    PlazaLowerScreen *s = f.screen;
    if (f.ending != 0) {
        return 0;
    }
    if (s->page == PLAZA_LOWER_PAGE_ITEM) {
        if (PlazaBoard_Step(s) != 0) {
            PlazaRoom_SetItemTouched(f.room);
        }
    } else if (s->page == PLAZA_LOWER_PAGE_PROCESSION) {
        ServeProcession(f);
    }
    return s->requestedPage != PLAZA_LOWER_PAGE_NONE ? 1 : 0;
}

u32 StartBlackOut(Frame &)
{
    StartSubWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 3);
    return 1;
}

u32 ClosePage(Frame &f)
{
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    if (f.screen->page == PLAZA_LOWER_PAGE_PROFILE) {
        PlazaProfile_Close(f.screen);
    } else if (f.screen->page != PLAZA_LOWER_PAGE_NONE) {
        PlazaLower_CloseItemPage(f.screen);
    }
    return 1;
}

// Looks the player up now and not when the request was made, because the fade lies between.
// PlazaRoom_ShowProfilePage stores slot and page together, so requestedSlot is no longer -1 here.
void OpenProfile(Frame &f)
{
    PlazaLowerScreen *s = f.screen;
    LobbySystem *lobby = PlazaRoom_GetLobby(f.room);
    const u32 slot = static_cast<u32>(s->requestedSlot);
    const bool own = static_cast<s32>(slot) == PlazaRoom_GetOwnSlot(f.room);
    // Zeroed, so phrase stays null unless mode 1 was asked for and the lobby has a phrase for the
    // slot.
    PlazaProfileView view {};
    view.viewer = OwnProfile(f.room);
    view.profile = own ? view.viewer : (lobby != nullptr ? LobbySystem_GetProfile(lobby, slot) : nullptr);
    // A null lobby gives a null profile on both paths above, so the calls after this test have a
    // lobby to work with.
    if (view.profile == nullptr) {
        // The player left between the request and now.
        PlazaLower_OpenItemPage(s, OwnItem(f.room));
        return;
    }
    view.own = own ? 1 : 0;
    view.vip = LobbySystem_IsVip(lobby, slot);
    if (s->requestedMode == 1 && LobbySystem_HasVipPhrase(lobby, slot) != 0) {
        view.phrase = LobbySystem_GetVipPhrase(lobby, slot);
    }
    PlazaProfile_Open(s, &view);
}

// A missing seat is reported, but the page still opens as if for seat 0, so the fade does not end
// on an empty screen.
void OpenProcession(Frame &f)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(f.room);
    const s32 seat = lobby != nullptr ? LobbyRides_FindSeat(lobby, static_cast<u32>(PlazaRoom_GetOwnSlot(f.room))) : -1;
    if (seat < 0) {
        PlazaLower_Report("a procession page without a seat");
    }
    u32 ride = 0;
    u32 inRide = 0;
    LobbyRides_SplitSeat(seat >= 0 ? static_cast<u32>(seat) : 0, &ride, &inRide);
    PlazaLower_OpenProcessionPage(f.screen, inRide);
}

// Reads the request as it stands now, so a later one replaces the one that started the fade: item
// asked for in idle, then procession before this step, opens only the procession page.
u32 OpenPage(Frame &f)
{
    PlazaLowerScreen *s = f.screen;
    if (s->bg != nullptr) {
        for (u32 layer : { PLAZA_LOWER_BG0, PLAZA_LOWER_BG1, PLAZA_LOWER_BG2 }) {
            Bg_ScheduleTilemapCopy(s->bg, layer);
        }
    }
    switch (s->requestedPage) {
    case PLAZA_LOWER_PAGE_PROFILE:
        OpenProfile(f);
        break;
    case PLAZA_LOWER_PAGE_PROCESSION:
        OpenProcession(f);
        break;
    default:
        PlazaLower_OpenItemPage(s, OwnItem(f.room));
        break;
    }
    // Cleared even when a profile request ended in the item page; left set, it would make Idle
    // start another fade as soon as this one is over.
    s->requestedPage = PLAZA_LOWER_PAGE_NONE;
    ShowPageLayers();
    return 1;
}

u32 StartBlackIn(Frame &)
{
    StartSubWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, 3);
    return 1;
}

// Indexed by PlazaLowerState, so the order must match the enum. WaitWipe stands at 4 and 10: from
// 4 the state counts up to Idle at 5, from 10 PlazaLowerScreen_Update sends it back to 5.
const StateStep kStates[] = { WaitEnable, StartWhiteOut, OpenFirstPage, StartWhiteIn, WaitWipe, Idle, StartBlackOut,
    ClosePage, OpenPage, StartBlackIn, WaitWipe };

void LoadPendingPalette(PlazaLowerScreen *s)
{
    if (s->palettePending == 0) {
        return;
    }
    // Dropped before the load, so a member that is missing is not tried again every frame.
    s->palettePending = 0;
    if (PlazaLower_HasMember(s, s->pendingPalette)) {
        Graphics_LoadPaletteFromOpenArchive(s->archive, s->pendingPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, s->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kFontPaletteOffset, s->heapId);
    }
}

PlazaLowerScreen *Of(PlazaRoomWork *room)
{
    return room != nullptr ? PlazaRoom_GetLowerScreen(room) : nullptr;
}

} // namespace

void PlazaLower_Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza lower screen: %s", what);
}

// The size is asked only for a number within the archive, hence the order of the tests. A member
// of 4 bytes counts as missing, one of 5 as present.
bool PlazaLower_HasMember(const PlazaLowerScreen *screen, u32 member)
{
    return screen->archive != nullptr && member < Archive_GetMemberCountById(PLAZA_LOWER_ARCHIVE)
        && Archive_GetMemberSizeById(PLAZA_LOWER_ARCHIVE, member) > 4;
}

// Copies a screen file into the layer's map buffer with tileShift added to each tile number. A
// file that cannot be read leaves the buffer unchanged, while a missing member empties it.
void PlazaLower_LoadTilemap(PlazaLowerScreen *s, u32 member, u32 layer, u16 tileShift)
{
    if (s->bg == nullptr) {
        return;
    }
    // Without the member the layer is emptied: the screen below it may
    // still hold the last application's map.
    if (!PlazaLower_HasMember(s, member)) {
        Bg_FillTilemap(s->bg, layer, 0);
        Bg_ScheduleTilemapCopy(s->bg, layer);
        return;
    }
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(s->archive, member, 0, &block, s->heapId);
    if (file == nullptr || block == nullptr) {
        Heap_Free(file);
        return;
    }
    u16 *map = static_cast<u16 *>(Bg_GetTilemapBuffer(s->bg, layer));
    // The block size is in bytes and an entry takes two: 0x600 bytes give 768 entries, and a
    // larger block is cut at the 1024 of a 32 by 32 map.
    const u32 count = block->size / 2 < 32u * 32u ? block->size / 2 : 32u * 32u;
    if (map != nullptr) {
        for (u32 n = 0; n < count; n++) {
            const u16 entry = block->entries[n];
            // The low ten bits are the tile number, the upper six flip and palette. Masking the
            // sum keeps a carry out of the flip bits: 0x53F0 with shift 0x20 gives 0x5000 | 0x010
            // = 0x5010.
            map[n] = static_cast<u16>((entry & 0xFC00) | ((entry + tileShift) & 0x03FF));
        }
        Bg_ScheduleTilemapCopy(s->bg, layer);
    }
    Heap_Free(file);
}

PlazaLowerScreen *PlazaLowerScreen_Create(const PlazaLowerScreenSetup *setup)
{
    auto *s = static_cast<PlazaLowerScreen *>(Heap_TryAllocFromHead(setup->heapId, sizeof(PlazaLowerScreen)));
    if (s == nullptr) {
        return nullptr;
    }
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    // Zero already means no page, no request and not enabled in the other fields, but slot 0 is a
    // player's, so "none" needs -1.
    s->requestedSlot = -1;
    s->bg = setup->bg;
    s->sprites = setup->sprites;
    s->gender = setup->gender;
    s->heapId = setup->heapId;
    s->archive = Archive_Exists(PLAZA_LOWER_ARCHIVE) ? Archive_Open(PLAZA_LOWER_ARCHIVE, setup->heapId) : nullptr;
    const u32 palette = setup->gender == 1 ? kFemalePalette : kMalePalette;
    if (PlazaLower_HasMember(s, palette)) {
        Graphics_LoadPaletteFromOpenArchive(s->archive, palette, GRAPHICS_PALETTE_SUB_BG, 0, 32, s->heapId);
    }
    if (s->bg != nullptr && PlazaLower_HasMember(s, kBaseChars)) {
        Graphics_LoadBgTilesFromOpenArchive(s->archive, kBaseChars, s->bg, PLAZA_LOWER_BG0, 0, 0, 0, s->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kFontPaletteOffset, s->heapId);
    }
    PlazaProfile_Create(s);
    PlazaBoard_Create(s);
    if (setup->entryKind != 0) {
        // Coming back from an attraction: idle at once, no white opening,
        // but the own item page asked for, so that the touch screen is not
        // left empty until the player asks for a page.
        s->state = PLAZA_LOWER_IDLE;
        // Idle sees this request and takes the usual way through the black fade; ClosePage then
        // finds page 0 and has nothing to close.
        s->requestedPage = PLAZA_LOWER_PAGE_ITEM;
    } else {
        s->state = PLAZA_LOWER_WAIT_ENABLE;
        Bg_SetBackdropColor(PLAZA_LOWER_BG0, 0);
        Display_ToggleSubLayers(kSubLayers | DISPLAY_LAYER_BG3, 0);
    }
    return s;
}

// At most one step runs per update, so a request seen by Idle starts its fade in the next update
// and is closed, opened and faded in over later ones.
void PlazaLowerScreen_Update(PlazaLowerScreen *screen, PlazaRoomWork *room, u32 ending)
{
    if (screen == nullptr || room == nullptr || screen->state >= sizeof(kStates) / sizeof(kStates[0])) {
        return;
    }
    LoadPendingPalette(screen);
    Frame f { screen, room, ending };
    const u32 state = screen->state;
    if (kStates[state](f) != 0) {
        screen->state = static_cast<u8>(state == PLAZA_LOWER_WAIT_BLACK_IN ? u32 { PLAZA_LOWER_IDLE } : state + 1);
    }
}

void PlazaLowerScreen_Delete(PlazaLowerScreen *screen)
{
    if (screen == nullptr) {
        return;
    }
    // A fade of its own still running would outlive the room's heap.
    if (screen->state != PLAZA_LOWER_WAIT_ENABLE && screen->state != PLAZA_LOWER_IDLE && !ScreenWipe_IsDone()) {
        // Not reached while waiting or idle: a fade running then was started elsewhere and is left
        // alone.
        ScreenWipe_Abort();
    }
    if (screen->page == PLAZA_LOWER_PAGE_PROFILE) {
        PlazaProfile_Close(screen);
    } else if (screen->page != PLAZA_LOWER_PAGE_NONE) {
        PlazaLower_CloseItemPage(screen);
    }
    // The board and profile parts go while the archive is still open, and the record goes last
    // because the calls before it still use it.
    PlazaBoard_Delete(screen);
    PlazaProfile_Delete(screen);
    if (screen->archive != nullptr) {
        Archive_Close(screen->archive);
    }
    Heap_Free(screen);
}

u32 PlazaLowerScreen_GetPage(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->page : u32 { PLAZA_LOWER_PAGE_NONE };
}

u32 PlazaLowerScreen_GetState(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->state : u32 { PLAZA_LOWER_WAIT_ENABLE };
}

u32 PlazaLowerScreen_IsEnabled(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->enabled : 0;
}

u32 PlazaLowerScreen_GetPendingPage(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->requestedPage : u32 { PLAZA_LOWER_PAGE_NONE };
}

u32 PlazaLowerScreen_GetButtonLook(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->board.look : u32 { PLAZA_LOWER_BUTTON_NORMAL };
}

u32 PlazaLowerScreen_IsPhraseLayout(const PlazaLowerScreen *screen)
{
    return screen != nullptr && screen->page == PLAZA_LOWER_PAGE_PROFILE ? screen->profile.mode : 0;
}

// Places 0 to 11 exist, so place 12 gives -1, the same answer as an empty place.
s32 PlazaLowerScreen_GetLogIcon(const PlazaLowerScreen *screen, u32 place)
{
    if (screen == nullptr || place >= PLAZA_LOWER_LOG_PLACES || screen->page != PLAZA_LOWER_PAGE_PROFILE) {
        return -1;
    }
    return screen->profile.logIcons[place];
}

void PlazaRoom_EnableLowerScreen(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *s = Of(room)) {
        s->enabled = 1;
    }
}

void PlazaRoom_ShowProfilePage(PlazaRoomWork *room, u32 slot, u32 mode)
{
    PlazaLowerScreen *s = Of(room);
    if (s == nullptr || slot >= PLAZA_PLAYER_SLOT_COUNT) {
        return;
    }
    const bool profileOn = s->requestedPage == PLAZA_LOWER_PAGE_PROFILE || s->page == PLAZA_LOWER_PAGE_PROFILE;
    // The mode is compared with the layout on the page, not with requestedMode. A pending request
    // makes the call a new one even for the same slot.
    const bool same = s->requestedSlot == static_cast<s32>(slot) && profileOn
        && s->requestedPage == PLAZA_LOWER_PAGE_NONE && mode == s->profile.mode;
    if (!same) {
        s->requestedPage = PLAZA_LOWER_PAGE_PROFILE;
        s->requestedSlot = static_cast<s8>(slot);
        s->requestedMode = static_cast<u8>(mode);
    }
}

void PlazaRoom_ShowItemPage(PlazaRoomWork *room)
{
    PlazaLowerScreen *s = Of(room);
    if (s == nullptr) {
        return;
    }
    // The opening item page is 4 and so counts as another page: asking while it shows goes through
    // a fade and brings up the item page with a served button.
    if (s->page != PLAZA_LOWER_PAGE_ITEM) {
        s->requestedPage = PLAZA_LOWER_PAGE_ITEM;
        return;
    }
    // The item page shown and another asked for (a profile whose player
    // has since left, X pressed twice): the request is withdrawn before its
    // fade begins, or turned back to the item page once it has.
    if (s->requestedPage != PLAZA_LOWER_PAGE_NONE) {
        s->requestedPage = s->state == PLAZA_LOWER_IDLE ? u8 { PLAZA_LOWER_PAGE_NONE } : u8 { PLAZA_LOWER_PAGE_ITEM };
    }
}

void PlazaRoom_ShowProcessionPage(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *s = Of(room); s != nullptr && s->page != PLAZA_LOWER_PAGE_PROCESSION) {
        s->requestedPage = PLAZA_LOWER_PAGE_PROCESSION;
    }
}

void PlazaRoom_SetProfileItemIcon(PlazaRoomWork *room, u32 item)
{
    PlazaLowerScreen *s = Of(room);
    if (s == nullptr) {
        return;
    }
    if (item >= PLAZA_LOWER_ITEM_COUNT || s->page != PLAZA_LOWER_PAGE_PROFILE) {
        PlazaLower_Report("an item icon for no profile page");
        return;
    }
    PlazaProfile_SetItemIcon(s, item);
}

void PlazaRoom_RedrawProfileTypes(PlazaRoomWork *room)
{
    PlazaLowerScreen *s = Of(room);
    if (s == nullptr || PlazaRoom_IsProfilePageOn(room) == 0 || s->requestedSlot < 0) {
        return;
    }
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    const u32 slot = static_cast<u32>(s->requestedSlot);
    const LobbyProfile *profile = static_cast<s32>(slot) == PlazaRoom_GetOwnSlot(room)
        ? OwnProfile(room)
        : (lobby != nullptr ? LobbySystem_GetProfile(lobby, slot) : nullptr);
    // A profile page asked for but not open yet passes the first test. It is not drawn here, as
    // OpenProfile fetches the profile itself when its turn comes.
    if (profile != nullptr && s->page == PLAZA_LOWER_PAGE_PROFILE) {
        PlazaProfile_DrawTypes(s, profile);
    }
}

u32 PlazaRoom_IsProfilePageOn(PlazaRoomWork *room)
{
    const PlazaLowerScreen *s = Of(room);
    return s != nullptr && (s->requestedPage == PLAZA_LOWER_PAGE_PROFILE || s->page == PLAZA_LOWER_PAGE_PROFILE) ? 1
                                                                                                                 : 0;
}

// Differs from PlazaRoom_IsProfilePageOn while a request is pending: with the profile shown and
// the item page asked for, that one gives 1 and this one 0.
u32 PlazaRoom_IsProfilePageSettled(PlazaRoomWork *room)
{
    const PlazaLowerScreen *s = Of(room);
    return s != nullptr && s->page == PLAZA_LOWER_PAGE_PROFILE && s->requestedPage == PLAZA_LOWER_PAGE_NONE ? 1 : 0;
}

s32 PlazaRoom_GetProfileSlot(PlazaRoomWork *room)
{
    const PlazaLowerScreen *s = Of(room);
    return s != nullptr ? s->requestedSlot : -1;
}

void PlazaRoom_LockTouch(PlazaRoomWork *room, u32 on)
{
    if (PlazaLowerScreen *s = Of(room)) {
        s->board.locked = static_cast<u16>(on != 0 ? 1 : 0);
    }
}

// Without a lower screen the answer is 1, locked.
u32 PlazaRoom_IsTouchLocked(PlazaRoomWork *room)
{
    const PlazaLowerScreen *s = Of(room);
    return s != nullptr ? s->board.locked : 1;
}

void PlazaRoom_ResetTouchButton(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *s = Of(room)) {
        s->board.latch = 0;
    }
}
