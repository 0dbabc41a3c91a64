// Top states 10-12: the data station's battle-video lists (the 30 newest,
// the 30 most reported, the fixed search), a video's detail in team or
// profile view, its download and playback through the host, and saving it
// into a stored slot (recorder_internal.h). One table of 21 handlers; the
// list kind comes from the menu's parameter. The work record, the page's
// toggle, hand-over and saving steps are those of the online video
// screens (recorder_online_video.h).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_video_page.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr s32 kFirstIcon = 500;
// The first number that is too high: species 1 to 493 are drawn, while 0 and anything from 494 up
// count as empty.
constexpr u32 kSpeciesLimit = 494;

constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;

enum : u32 {
    kBackEntry = 3,
    kSaveEntry = 94,
    kHintEntry = 95,
    kNextEntry = 111,
    kNoneFound = 118,
    kSearching = 279,
    kSearchingFixed = 292,
    kNoneListed = 300,
};

// Indexed by listKind: 0 uses entry 97, 1 uses 98 and 2 uses 123.
constexpr u32 kTitles[3] = { 97, 98, 123 };
constexpr u32 kListTilemap = 4;
constexpr u32 kListSubTilemap = 7;
// One priority for each layer, lower in front: layer 2 (0) lies over layer 3 (1), and layer 6 (0)
// over layer 7 (2).
constexpr u8 kListPriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 2 };

// Touch rectangles {top, bottom, left, right}.
constexpr TouchShape kViewArea { { 32, 96, 80, 176 } };
constexpr TouchShape kBackArea { { 152, 184, 80, 176 } };

using VideoListWork = OnlineVideoWork;

VideoListWork *WorkOf(RecorderAppContext *app)
{
    return static_cast<VideoListWork *>(app->screenWork);
}

void FreeWork(RecorderAppContext *app)
{
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
}

// The shared page's steps on this screen's record.
const u8 *CursorResult(const RecorderAppContext *app)
{
    return VideoPage_CursorResult(app);
}
bool FadeStep(RecorderAppContext *app, VideoListWork *w, u32 direction)
{
    return VideoPage_Fade(app, &w->page, direction);
}
bool Blend(VideoListWork *w, u32 direction, u32 screens)
{
    return VideoPage_Blend(&w->page, direction, screens);
}
void LoadLayoutTiles(RecorderAppContext *app)
{
    VideoPage_LoadLayoutTiles(app);
}
void AddTextWindow(RecorderAppContext *app, Window *window, bool *added, u8 layer, u8 x, u8 y, u8 width, u8 height,
    u16 baseTile, u32 entry, u32 pixels)
{
    VideoPage_AddTextWindow(app, window, added, layer, x, y, width, height, baseTile, entry, pixels);
}
void RemoveTextWindow(Window *window, bool *added)
{
    VideoPage_RemoveTextWindow(window, added);
}
void ToggleWindow(RecorderAppContext *app, VideoListWork *w, bool shown)
{
    VideoPage_ToggleWindow(app, &w->page, shown);
}
void CreateBar(RecorderAppContext *app, VideoListWork *w)
{
    // The second button starts with the save label; the handlers relabel it later with barB as
    // they move between list and detail.
    VideoPage_CreateBar(app, &w->page, kSaveEntry, 3);
}
void FreeBar(RecorderAppContext *app, VideoListWork *w)
{
    VideoPage_FreeBar(app, &w->page);
}
void BarForm(VideoListWork *w, bool twoButtons)
{
    VideoPage_BarForm(&w->page, twoButtons);
}
void Relabel(RecorderAppContext *app, MenuButtonSprite *button, u32 entry, u32 animation)
{
    VideoPage_Relabel(app, button, entry, animation);
}
void WaitRing(RecorderAppContext *app, bool shown)
{
    VideoPage_WaitRing(app, shown);
}
void FreeDetailCopies(VideoListWork *w)
{
    VideoPage_FreeDetailCopies(&w->page);
}
void RemovePanel(RecorderAppContext *app, VideoListWork *w)
{
    VideoPage_RemoveView(app, &w->page);
}
void FreeManagers(VideoListWork *w)
{
    VideoPage_FreeManagers(&w->page);
}
void RebuildMenu(RecorderAppContext *app, VideoListWork *w)
{
    VideoPage_RebuildMenu(app, &w->page);
}
void BackToMenuFrame(RecorderAppContext *app, VideoListWork *w)
{
    // The work record is freed only when the shared step reports that the menu is back. The
    // calling handler must not touch w after this call, and both callers end right after it.
    if (VideoPage_BackToMenuFrame(app, &w->page)) {
        FreeWork(app);
    }
}
void ErrorOf(RecorderAppContext *app, u32 requestType)
{
    VideoPage_Error(app, requestType);
}
void BuildGrid(RecorderAppContext *app, VideoListWork *w)
{
    VideoIconGrid_Build(app, &w->grid);
}
void FreeGrid(RecorderAppContext *app, VideoListWork *w)
{
    VideoIconGrid_Free(app, &w->grid);
}
void ShowGrid(VideoListWork *w, bool shown)
{
    VideoIconGrid_Show(&w->grid, shown);
}
void ScrollGrid(RecorderAppContext *app, VideoListWork *w)
{
    VideoIconGrid_Scroll(app, &w->grid);
}

// The title and the hint, counted so that leaving removes what was drawn.
void DrawTitleAndHint(RecorderAppContext *app, VideoListWork *w)
{
    // The shared window helpers keep a flag for each window, while the work record keeps counts.
    // The flags are made from the counts here and turned back afterwards.
    bool title = w->conditionWindowCount != 0;
    bool hint = w->touchWindowCount != 0;
    // The last argument is the window's width in pixels: 20 tiles are 160 and the hint's 10 tiles
    // are 80. Change the two together.
    AddTextWindow(app, &w->conditionWindows[0], &title, 2, 3, 3, 20, 4, 32, kTitles[w->listKind], 160);
    AddTextWindow(app, &w->touchWindows[0], &hint, 6, 11, 6, 10, 4, 256, kHintEntry, 80);
    w->conditionWindowCount = title ? 1 : 0;
    w->touchWindowCount = hint ? 1 : 0;
}

void RemoveTitleAndHint(VideoListWork *w)
{
    bool title = w->conditionWindowCount != 0;
    bool hint = w->touchWindowCount != 0;
    RemoveTextWindow(&w->conditionWindows[0], &title);
    RemoveTextWindow(&w->touchWindows[0], &hint);
    // With both counts at zero, DrawTitleAndHint will add the windows again when the list is
    // rebuilt.
    w->conditionWindowCount = 0;
    w->touchWindowCount = 0;
}

void PlaceListRing(RecorderAppContext *app)
{
    RecorderCursor *ring = app->cursorRingMain;
    // Rows are 24 pixels apart and the first is at 76, so row 2 gives 124. ListInput uses the same
    // formula for the ring's target; the two must agree or the ring jumps when it first moves.
    const s32 y = static_cast<s32>(app->listWindow.cursorRow) * 24 + 76;
    RecorderApp_PlaceCursorRing(app, ring, 16, y);
    RecorderCursor_SetVisible(ring, 1);
    RecorderCursor_SetRadius(ring, 12, 12);
}


// Sub-state handlers.
s32 Start(RecorderAppContext *app, VideoListWork *)
{
    // Start is the one handler called without a work record, because it makes it. If there is no
    // room it goes back through RecorderApp_NoRoomForScreen.
    auto *w = static_cast<VideoListWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(VideoListWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // Zeroing matters for the window counts and the archive pointer, which later steps read before
    // writing.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    // Parameter 301 gives kind 1, 200 gives kind 2 and any other value kind 0. The kind then picks
    // the title, the request and the message for an empty list.
    w->listKind = app->chosenParam == 301 ? 1 : (app->chosenParam == 200 ? 2 : 0);
    // The page steps are shared with other online video screens; this table fits them to the
    // sub-state numbers used here.
    w->states = &ONLINE_VIDEO_LIST_PAGE;
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->page.blend, 0);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

s32 DimMenu(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        if (RecorderApp_TintMenuAway(app, &w->page.fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
        // The priorities are skipped without a background configuration, but the swap and the
        // steps after it still run.
        if (app->bgConfig != nullptr) {
            for (u32 layer = 0; layer < 8; ++layer) {
                Bg_SetPriority(layer, kListPriorities[layer]);
            }
        }
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        // The menu is hidden only after the swap has finished, so it does not vanish while it is
        // still in view.
        if (!RecorderApp_IsScreenSwapDone(app)) {
            break;
        }
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        CreateBar(app, w);
        app->spritesBusy = 0;
        BarForm(w, true);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        // A return from playback goes to sub-state 19, OnlineVideo_ComeBack, and so skips the
        // search; a first visit goes to 2, Search.
        RecorderApp_SetSubState(app, app->resumeRequested == 1 ? 19 : 2);
        break;
    }
    return 0;
}

// Returns the client's answer to the request; Search takes 1 to mean it was accepted.
s32 SendListRequest(RecorderAppContext *app, VideoListWork *w)
{
    DataStationRequest *client = RecorderStation_Get(app);
    switch (w->listKind) {
    case 0:
        return DataStation_ListRecordings1(client);
    case 1:
        return DataStation_ListRecordings2(client);
    default:
        return DataStation_SearchRecordings(client, -1, RecorderHost_IsFullMenu(app) != 0 ? 255 : 254, 255, 255);
    }
}

// Sends the request for the list, waits for the reply and goes on to BuildList. An error or an
// empty list is shown instead, and then the screen fades back to the menu through steps 3 to 6.
s32 Search(RecorderAppContext *app, VideoListWork *w)
{
    // One test covers two waits: before sending, until the client is free, and after it, until the
    // request has finished. Steps 4 and up only return to the menu and do not depend on the
    // station.
    if (app->step <= 3 && RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, w->listKind == 2 ? kSearchingFixed : kSearching);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // If the request is not accepted, the step stays and sending is tried again on the next
        // call.
        if (SendListRequest(app, w) == 1) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        RecorderStation_GetResult(app, &r);
        // Set before the outcome is known, so an error and an empty list both leave through step
        // 3. A list with entries overrides it by changing the sub-state.
        RecorderApp_SetStep(app, 3);
        if (r.error != 0) {
            ErrorOf(app, 7);
            break;
        }
        Sound_StopEffect(kSeWait, 0);
        Sound_PlayEffect(kSeDone);
        // The count was filled in by RecorderApp_OnReceivedList. Zero is no station error, yet
        // there is nothing to list, so it is shown as a message and followed by the way back.
        if (app->receivedCount > 0) {
            WaitRing(app, false);
            RecorderApp_SetSubState(app, 3);
            break;
        }
        RecorderApp_ShowError(app, 5, 0, 0);
        // Written after RecorderApp_ShowError, so that the text for an empty list is the one that
        // remains.
        app->errorMessage = w->listKind == 2 ? kNoneFound : kNoneListed;
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        break;
    }
    case 3:
        WaitRing(app, false);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
        // The fade is stepped into a variable first. Written inside the condition after Blend, it
        // would be skipped on each call where the blend is unfinished, and the two would drift
        // apart.
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    }
    case 5:
        FreeBar(app, w);
        RebuildMenu(app, w);
        RecorderApp_SetStep(app, 6);
        break;
    default:
        BackToMenuFrame(app, w);
        break;
    }
    return 0;
}

// Reached from Search with a new list and from BackToList with the one already received.
// Everything is built hidden and shown together after the fade.
s32 BuildList(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        // A detail page may have left its downloaded recording loaded, so it is released before
        // the list takes memory again.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        w->list = ListDescription { nullptr, app->receivedCount, 3, 2, 8, 10, 15, 128, 2, 5, nullptr };
        app->spritesBusy = 1;
        w->grid.archive = CreatureIcons_OpenArchive();
        if (w->grid.archive != nullptr) {
            CreatureIcons_Load(app, w->grid.archive);
        }
        app->spritesBusy = 0;
        // Restarted for each build, so the icon numbers do not climb with every return from a
        // detail page.
        w->grid.nextIcon = kFirstIcon;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kListTilemap, 3);
        RecorderApp_LoadTilemap(app, kListSubTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        BarForm(w, false);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        DrawTitleAndHint(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    case 3: {
        app->spritesBusy = 1;
        DragScroller_CreateArrows(&app->scroller, app);
        app->spritesBusy = 0;
        // The cursor and its row stay from the last visit (the detail).
        ListWindow &list = app->listWindow;
        // Cursor and row are reset together when the list is now too short: cursor 12 with 10
        // entries goes back to 0. A position that still exists is kept.
        if (list.cursor >= app->receivedCount) {
            list.cursor = 0;
            list.cursorRow = 0;
        }
        ListWindow_InitNames(&list, app, nullptr, &w->list);
        list.pairs = 1;
        DragScroller_SetEnabled(&app->scroller, &list);
        app->spritesBusy = 1;
        ListWindow_CreateArrows(&list, app, RECORDER_SCREEN_MAIN);
        app->spritesBusy = 0;
        ListWindow_PlaceArrows(&list, 64, 184);
        ListWindow_UpdateArrowsFull(&list);
        ListWindow_RedrawNames(&list, app);
        BuildGrid(app, w);
        // Records the top row the grid was built for, so it agrees with the list when scrolling
        // begins.
        w->grid.drawnTop = list.top;
        ShowGrid(w, false);
        RecorderApp_SetStep(app, 4);
        break;
    }
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
            // Names, icons and ring become visible together, once both fades are finished.
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            ShowGrid(w, true);
            PlaceListRing(app);
            RecorderApp_SetSubState(app, 4);
        }
        break;
    }
    }
    return 0;
}

// Takes down all that BuildList made. With leaving false the cursor and scroll position survive
// for the return from the detail page; with true they are cleared for the next visit.
void FreeList(RecorderAppContext *app, VideoListWork *w, bool leaving)
{
    app->spritesBusy = 1;
    DragScroller_FreeArrows(&app->scroller);
    ListWindow_Free(&app->listWindow);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    FreeGrid(app, w);
    CreatureIcons_CloseArchive(w->grid.archive);
    // Nulled after closing, so no stale pointer is left before BuildList opens the archive again.
    w->grid.archive = nullptr;
    CreatureIcons_Unload(app);
    RemoveTitleAndHint(w);
    RecorderCursor_SetVisible(app->cursorRingMain, 0);
    RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
    if (leaving) {
        DragScroller_Clear(&app->scroller);
        ListWindow_Clear(&app->listWindow);
        w->grid.drawnTop = 0;
    }
}

// Step 0 handles scrolling and touches, and the later steps take the list down and fade out before
// going to the sub-state chosen in step 0.
s32 ListInput(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0: {
        ListWindow &list = app->listWindow;
        DragScroller_Update(&app->scroller);
        if (app->scroller.direction != 0) {
            ListWindow_MoveCursor(&list, app->scroller.direction);
        }
        // Names, ring and icons are updated after the cursor has moved, so all three show the same
        // position.
        ListWindow_RedrawNames(&list, app);
        RecorderCursor_SetTarget(app->cursorRingMain, 16, static_cast<s32>(list.cursorRow) * 24 + 76);
        ScrollGrid(app, w);
        if (Touch_IsShapePressed(&kViewArea) != 0) {
            RecorderApp_TouchFeedback(app);
            // Without a result under the cursor the touch gives its feedback, but the list stays
            // open.
            if (CursorResult(app) != nullptr) {
                w->nextSubState = 6;
                w->page.detailView = 0;
                RecorderApp_SetStep(app, 1);
            }
        } else if (Touch_IsShapePressed(&kBackArea) != 0) {
            RecorderApp_TouchFeedback(app);
            w->nextSubState = 5;
            RecorderApp_SetStep(app, 1);
        }
        break;
    }
    case 1:
        // Sub-state 5 goes back to the menu and clears the list state; 6 opens the detail page and
        // keeps it.
        FreeList(app, w, w->nextSubState == 5);
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            BarForm(w, true);
            // Only the detail page needs other labels. They are changed here, after the fade has
            // ended, so the old ones are not seen changing.
            if (w->nextSubState == 6) {
                Relabel(app, &w->page.barA, kBackEntry, 0);
                Relabel(app, &w->page.barB, kSaveEntry, 3);
            }
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    default:
        RecorderApp_SetSubState(app, w->nextSubState);
        break;
    }
    return 0;
}

s32 Leave(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        // After ListInput both counts are already zero, because FreeList has removed the windows.
        RemoveTitleAndHint(w);
        RecorderApp_HideMessage(app);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            FreeBar(app, w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RebuildMenu(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        BackToMenuFrame(app, w);
        break;
    }
    return 0;
}

// Takes the detail page down and returns to BuildList without a new request; the received entries
// are still held.
s32 BackToList(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        FreeManagers(w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RemovePanel(app, w);
        FreeDetailCopies(w);
        ToggleWindow(app, w, false);
        RecorderApp_SetStep(app, 1);
        break;
    default: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            // Undoes the relabelling ListInput did for the detail page, again only once the fade
            // is over.
            Relabel(app, &w->page.barA, kBackEntry, 0);
            Relabel(app, &w->page.barB, kNextEntry, 1);
            BarForm(w, false);
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    }
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, VideoListWork *);
// The shared steps take just the application record, while this table's handlers also get the work
// record; the wrapper bridges the two signatures.
template <s32 (*Shared)(RecorderAppContext *)> constexpr Handler kShared = OnlineVideo_Step<Shared>;

// Sub-states 6-20 are the page's and saving's shared steps but the way
// back to the list.
constexpr Handler kHandlers[21] = { Start, DimMenu, Search, BuildList, ListInput, Leave,
    kShared<OnlineVideo_BuildPage>, kShared<OnlineVideo_PageInput>, kShared<OnlineVideo_Toggle>,
    kShared<OnlineVideo_HandToPlayback>, BackToList, kShared<OnlineVideo_OpenSlots>, kShared<OnlineVideo_SlotInput>,
    kShared<OnlineVideo_CancelSave>, kShared<OnlineVideo_AskOverwrite>, kShared<OnlineVideo_YesNoInput>,
    kShared<OnlineVideo_Declined>, kShared<OnlineVideo_Save>, kShared<OnlineVideo_DownloadForPage>,
    kShared<OnlineVideo_ComeBack>, kShared<OnlineVideo_RestorePage> };

} // namespace

s32 VideoList_GetIconNumber(RecorderAppContext *app, u32 row, u32 column, bool *hasSprite)
{
    // The grid exists only in sub-states 3 and 4. Elsewhere, or for a cell outside it, the answer
    // is -1 and hasSprite is not written.
    VideoListWork *w = app->subState >= 3 && app->subState <= 4 ? WorkOf(app) : nullptr;
    if (w == nullptr || row >= VIDEO_GRID_ROWS || column >= VIDEO_GRID_COLUMNS) {
        return -1;
    }
    if (hasSprite != nullptr) {
        *hasSprite = w->grid.cells[row][column].sprite != nullptr;
    }
    return w->grid.cells[row][column].number;
}

// Spreads the six team entries of a header over one row of icons, closing gaps within a side. If
// side 0 holds two valid species, they take columns 0 and 1. Side 1 then starts at column 3 in
// team mode and at column 2 otherwise.
void VideoList_LayoutRow(const u8 *header, u16 species[6], u8 forms[6])
{
    // The whole row is cleared first, so cells that get no entry read as species 0.
    for (u32 c = 0; c < VIDEO_GRID_COLUMNS; c++) {
        species[c] = 0;
        forms[c] = 0;
    }
    u32 column = 0;
    const bool four = VideoPanel_IsTeamMode(header) != 0;
    for (u32 side = 0; side < 2; side++) {
        if (side == 1 && four) {
            // Fixes the second side to the right half, however many of the first side's entries
            // were empty.
            column = 3;
        }
        for (u32 p = side * 3; p < side * 3 + 3 && column < VIDEO_GRID_COLUMNS; p++) {
            // Species are stored as two bytes, low byte first: for p = 1, bytes 2 and 3 holding
            // 0x19 and 0x01 give 0x0119, or 281.
            const u16 s = static_cast<u16>(header[2 * p] | header[2 * p + 1] << 8);
            // Out-of-range species from the station are empty cells.
            if (s == 0 || s >= kSpeciesLimit) {
                continue;
            }
            species[column] = s;
            // The form is read by the entry's place in the header, not by its column, since the
            // two differ as soon as an empty entry has been skipped.
            forms[column] = header[24 + p];
            column++;
        }
    }
}

s32 VideoList_Run(RecorderAppContext *app)
{
    // The sub-state indexes the table directly, so it is checked against the 21 handlers first.
    if (app->subState < 0 || app->subState >= 21) {
        return 0;
    }
    VideoListWork *w = WorkOf(app);
    // Start alone may run without a work record; for the others its absence means the screen has
    // already been freed.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
