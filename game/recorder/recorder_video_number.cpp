// Top state 14: a battle video fetched by its twelve-digit number. The
// keypad runs on the main engine with the main engine kept on the touch
// screen; the data station sends the video, and the detail page (played
// or saved as in the search) opens for it (recorder_online_video.h).
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_number_pad.h"

#include "game/data/records/battle_recording.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

#include "reg/reg_display.h"

#include <cstring>

namespace {

// Runs one recorder state as a table of numbered sub-states, each split into steps spread over
// many calls. VideoNumber_Run picks the handler by app->subState, and a handler waits by returning
// without changing step or sub-state. The typed number passes from the keypad into w->enteredId,
// the download turns it into app->receivedVideo, and the page is drawn from copies of that record.
// A cancelled entry or failed download goes to sub-state 5, a received record to 7. Keypad and
// detail page share one VideoPage for bar, fade and blend, so the first is cleared away before the
// second is built.
constexpr u32 kBackEntry = 3;
constexpr u32 kOkEntry = 111;
constexpr u32 kSaveEntry = 94;
constexpr u32 kTypeNumber = 112;
constexpr u32 kFetching = 117;
constexpr u32 kRequestDownload = 8;
constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;
constexpr u32 kPageSubTilemap = 6;
constexpr u16 kBlack = 0x0000;
// One bit per palette: 0x000C is 4 + 8, bits 2 and 3, so a tint with this mask leaves the other
// palettes alone.
constexpr u16 kObjPalettes23 = 0x000C;
// Indexed by BG layer 0-7. Priority 0 is drawn in front, so layers 2 and 6 lie over the rest;
// layer 6 carries the view label of VideoPage_ToggleWindow.
constexpr u8 kPagePriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 2 };

OnlineVideoWork *WorkOf(RecorderAppContext *app)
{
    return OnlineVideo_GetWork(app);
}

// The keypad's own fade: the main engine's OBJ palettes 2-3.
bool KeypadFade(RecorderAppContext *app, OnlineVideoWork *w, u32 direction)
{
    const s32 done = FadeCounter_Step(&w->page.fade, direction);
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, kObjPalettes23, w->page.fade);
    return done != 0;
}

// Fills the same barA, barB and barMade as VideoPage_CreateBar, but on the main screen.
// VideoPage_FreeBar therefore takes this bar down as well, and until it has, VideoPage_CreateBar
// returns without making the page's own bar.
void CreateKeypadBar(RecorderAppContext *app, VideoPage *p)
{
    app->spritesBusy = 1;
    RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_MAIN);
    RecorderApp_NewLabelButton(app, &p->barA, RECORDER_SCREEN_MAIN, kBackEntry, 32, 168, 36, -8, 0, true);
    RecorderApp_NewLabelButton(app, &p->barB, RECORDER_SCREEN_MAIN, kOkEntry, 128, 168, 36, -8, 1, true);
    app->spritesBusy = 0;
    p->barMade = true;
}

// The pointer is cleared along with the block, so a second call does nothing and the other
// handlers can test it for null.
void FreeKeypad(OnlineVideoWork *w)
{
    if (w->keypad != nullptr) {
        Heap_Free(w->keypad);
        w->keypad = nullptr;
    }
}

// This and the other one-line handlers only adapt the shared steps, which take the app alone, to
// the signature that kHandlers needs.
s32 Start(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_Start(app);
}

s32 TintAndRoute(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_TintAndRoute(app);
}

// Step 0 allocates and fills everything in one call; the following calls fade the keypad in and
// then pass on to RunKeypad.
s32 SetUpEntry(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->step == 0) {
        Options *options = app->saveData != nullptr ? SaveData_GetOptions(app->saveData) : nullptr;
        w->numberEntry = VideoNumberEntry_New(RECORDER_HEAP, 12, 2, 5, 5, options);
        w->keypad = static_cast<VideoNumberPad *>(Heap_TryAllocFromHead(RECORDER_HEAP, sizeof(VideoNumberPad)));
        // Either allocation can fail alone, so both are given back and cleared before leaving.
        if (w->numberEntry == nullptr || w->keypad == nullptr) {
            // No room for the keypad: back to the menu as from a cancel.
            VideoNumberEntry_Free(w->numberEntry);
            w->numberEntry = nullptr;
            FreeKeypad(w);
            RecorderApp_SetSubState(app, 5);
            return 0;
        }
        *w->keypad = VideoNumberPad {};
        VideoNumberPad &pad = *w->keypad;
        pad.archive = app->archive;
        pad.spriteSystem = app->spriteSystem;
        pad.spriteManager = app->spriteManager;
        pad.bgConfig = app->bgConfig;
        pad.paletteData = app->paletteData;
        // The pad holds its own entry object: w->numberEntry is freed in step 0 of CloseKeypad,
        // while the pad lives until that handler's last step.
        pad.entry = *w->numberEntry;
        pad.app = app;
        CreateKeypadBar(app, &w->page);
        AlphaFade_Init(&w->page.blend, 0);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG3, 1);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    // The fade is stepped into a variable first so that fade and blend both advance in each call.
    // Joined directly with &&, the second would stand still until the first had finished.
    const bool faded = KeypadFade(app, w, 0);
    if (VideoPage_Blend(&w->page, 0, 0) && faded) {
        RecorderApp_ShowSubMessage(app, kTypeNumber);
        RecorderApp_SetSubState(app, 3);
    }
    return 0;
}

s32 RunKeypad(RecorderAppContext *app, OnlineVideoWork *w)
{
    // A nonzero result only says that the keypad is finished. CloseKeypad finds out from the pad
    // whether a number was confirmed or the entry cancelled.
    if (w->keypad == nullptr || VideoNumberPad_Run(w->keypad) != 0) {
        RecorderApp_SetSubState(app, 4);
    }
    return 0;
}

s32 CloseKeypad(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_HideSubMessage(app);
        VideoNumberEntry_Free(w->numberEntry);
        w->numberEntry = nullptr;
        // The step is set before falling through, so the fade starts in this same call and the
        // next one does not repeat the frees above.
        RecorderApp_SetStep(app, 1);
        [[fallthrough]];
    case 1: {
        const bool faded = KeypadFade(app, w, 1);
        if (VideoPage_Blend(&w->page, 1, 0) && faded) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG3, 0);
            VideoPage_FreeBar(app, &w->page);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    default: {
        // Both results live inside the pad, so they are read before FreeKeypad. With no pad the
        // number is 0 and the way leads to sub-state 5, as for a cancel.
        const bool confirmed = w->keypad != nullptr && w->keypad->confirmed == 1;
        w->enteredId = w->keypad != nullptr ? w->keypad->enteredId : 0;
        FreeKeypad(w);
        RecorderApp_SetSubState(app, confirmed ? 6 : 5);
        break;
    }
    }
    return 0;
}

// Back to the menu without a request (or after a failed download); the
// main engine never left the touch screen.
s32 LeaveToMenu(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    if (app->step == 0) {
        // 16 is the full tint. The menu is rebuilt under it, and the lines below bring the counter
        // down to 0 over the next calls, starting with this one.
        p.fade = 16;
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_SetStep(app, 1);
    }
    FadeCounter_Step(&p.fade, 0);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, kObjPalettes23, p.fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, p.fade);
    if (p.fade > 0) {
        return 0;
    }
    RecorderApp_ClearTints(app);
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, kObjPalettes23, 16);
    RecorderApp_BackToMenu(app);
    RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
    // This comes last because p refers into the work being freed; neither p nor w may be used
    // after it.
    OnlineVideo_FreeWork(app);
    return 0;
}

void SubRing(RecorderAppContext *app, bool shown)
{
    RecorderCursor *ring = app->cursorRingSub;
    if (shown) {
        RecorderApp_PlaceCursorRing(app, ring, 128, 96);
        RecorderCursor_SetVisible(ring, 1);
        RecorderCursor_SetRadius(ring, 24, 24);
    } else {
        RecorderCursor_SetVisible(ring, 0);
        RecorderCursor_SetRadius(ring, 0, 0);
    }
}

// Step 1 sends the request, step 2 waits for the answer. Success jumps from step 2 to 5, while an
// error passes through 3 and 4 to bring the screens back first; the default step then chooses the
// next sub-state from downloadSucceeded.
s32 Download(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ShowSubMessage(app, kFetching);
        SubRing(app, true);
        w->downloadSucceeded = 0;
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // Tried again in each call until the station is idle and accepts the request. The idle
        // test stands first so that no request is made while it is busy.
        if (RecorderStation_IsIdle(app) != 0
            && DataStation_DownloadRecording(RecorderStation_Get(app), w->enteredId) == 1) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        if (RecorderStation_IsIdle(app) == 0) {
            break;
        }
        RecorderApp_HideSubMessage(app);
        SubRing(app, false);
        Sound_StopEffect(kSeWait, 0);
        DataStationResult r {};
        // A result without a record counts as a failure too, since the page has nothing to draw
        // from.
        if (RecorderStation_GetResult(app, &r) != 0 || app->receivedVideo == nullptr) {
            // The error shows on the upper screen, without the blend.
            DisplayRegisters.main.blend.bldcnt = 0;
            RecorderApp_SetStep(app, 3);
            RecorderApp_ShowError(app, kRequestDownload, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
            RecorderApp_RequestScreenSwap(app, 0);
            w->downloadSucceeded = 0;
            break;
        }
        Sound_PlayEffect(kSeDone);
        w->downloadSucceeded = 1;
        // The flag lies in the app and not in the work, so the pointer stays good after the work
        // is freed. ComeBack reads the same field into watchedToSave.
        app->hostEndFlag = &app->receivedWatched;
        // The buffer keeps the record over the playback's restart.
        if (app->receivedVideo != app->receivedVideoBuffer) {
            std::memcpy(app->receivedVideoBuffer, app->receivedVideo, RECORDER_RECEIVED_VIDEO);
        }
        app->receivedVideo = app->receivedVideoBuffer;
        w->videoSource = app->receivedVideo;
        RecorderApp_SetStep(app, 5);
        break;
    }
    case 3:
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        RecorderApp_SetStep(app, 5);
        break;
    default:
        RecorderApp_SetSubState(app, w->downloadSucceeded == 1 ? 7 : 5);
        break;
    }
    return 0;
}

void LoadPageGround(RecorderAppContext *app)
{
    VideoPage_LoadLayoutTiles(app);
    RecorderApp_LoadTilemap(app, kPageSubTilemap, 7);
}

// Drawn, then faded in: true once shown.
bool BringInView(RecorderAppContext *app, OnlineVideoWork *w, s32 drawStep)
{
    VideoPage &p = w->page;
    // The drawing takes one call and leaves the icons hidden. They, the view label and BG2 appear
    // only once fade and blend have both ended, so nothing pops up at full strength during the
    // fade.
    if (app->step == drawStep) {
        p.detailView = 0;
        VideoPage_DrawView(app, &p);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, drawStep + 1);
        return false;
    }
    const bool faded = VideoPage_Fade(app, &p, 0);
    if (!(VideoPage_Blend(&p, 0, 0) && faded)) {
        return false;
    }
    VideoPage_ShowView(&p, true);
    VideoPage_ToggleWindow(app, &p, true);
    RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
    return true;
}

// Nothing is loaded until the screen swap is done. From step 2 on BringInView owns the step: it
// draws at 2 and fades at 3.
s32 BuildPage(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderApp_SetStep(app, 1);
        return 0;
    case 1:
        if (!RecorderApp_IsScreenSwapDone(app)) {
            return 0;
        }
        LoadPageGround(app);
        VideoPage_SetBgPriorities(app, kPagePriorities);
        // This must come before BringInView, because VideoPage_DrawView makes no panel while
        // detailProfile is null.
        VideoPage_CopyDetail(&p, w->videoSource);
        VideoPage_CreateBar(app, &p, kSaveEntry, 3);
        VideoPage_BarForm(&p, true);
        OnlineVideo_CreatePageManagers(app, w);
        RecorderApp_SetStep(app, 2);
        return 0;
    default:
        if (BringInView(app, w, 2)) {
            RecorderApp_SetSubState(app, 8);
        }
        return 0;
    }
}

s32 PageInput(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_PageInput(app);
}

s32 Toggle(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_Toggle(app);
}

s32 Play(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_HandToPlayback(app);
}

// Takes the page down in the reverse sense of BuildPage: first input and view, then the bar once
// it has faded out, then the menu is rebuilt and the shared leaving step runs in each further
// call.
s32 BackToMenu(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        VideoPage_FreeManagers(&p);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        VideoPage_FreeDetailCopies(&p);
        VideoPage_RemoveView(app, &p);
        VideoPage_ToggleWindow(app, &p, false);
        RecorderApp_SetStep(app, 1);
        return 0;
    case 1: {
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            VideoPage_FreeBar(app, &p);
            RecorderApp_SetStep(app, 2);
        }
        return 0;
    }
    case 2:
        VideoPage_RebuildMenu(app, &p);
        RecorderApp_SetStep(app, 3);
        return 0;
    default:
        OnlineVideo_LeaveToMenuFrame(app);
        return 0;
    }
}

s32 OpenSlots(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_OpenSlots(app);
}

s32 SlotInput(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_SlotInput(app);
}

s32 CancelSave(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_CancelSave(app);
}

s32 AskOverwrite(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_AskOverwrite(app);
}

s32 YesNoInput(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_YesNoInput(app);
}

s32 Declined(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_Declined(app);
}

s32 Save(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_Save(app);
}

// After a playback the recorder starts afresh: the received record comes
// back from the buffer as the current recording and the page is rebuilt.
s32 ComeBack(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        if (!RecorderApp_IsScreenSwapDone(app)) {
            return 0;
        }
        AlphaFade_Init(&p.blend, 0);
        w->watchedToSave = app->receivedWatched;
        // The pointer is set anew to the app's buffer, where Download had placed the record before
        // the playback.
        app->receivedVideo = app->receivedVideoBuffer;
        w->videoSource = app->receivedVideo;
        // A recording that is already loaded is left as it is; the received one is put in only
        // when there is none.
        if (!BattleRecording_Exists()) {
            RecorderApp_UseReceivedVideo(app);
        }
        app->hostEndFlag = &app->receivedWatched;
        VideoPage_CopyDetail(&p, w->videoSource);
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        VideoPage_LoadLayoutTiles(app);
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderApp_SetStep(app, 1);
        return 0;
    case 1:
        // The swap is tested first, so the blend does not begin to move before the screens are in
        // place.
        if (RecorderApp_IsScreenSwapDone(app) && VideoPage_Blend(&p, 0, 1)) {
            VideoPage_SetBgPriorities(app, kPagePriorities);
            OnlineVideo_CreatePageManagers(app, w);
            RecorderApp_SetStep(app, 2);
        }
        return 0;
    case 2:
        VideoPage_CreateBar(app, &p, kSaveEntry, 3);
        VideoPage_BarForm(&p, true);
        VideoPage_ToggleWindow(app, &p, true);
        p.detailView = 0;
        LoadPageGround(app);
        VideoPage_DrawView(app, &p);
        // Counter and tint are set straight to 0, no tint, because here the screen wipe of step 3
        // uncovers the page instead of the palette fade.
        p.fade = 0;
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, kObjPalettes23, 0);
        RecorderApp_SetStep(app, 3);
        return 0;
    case 3:
        if (VideoPage_Blend(&p, 0, 0)) {
            VideoPage_ShowView(&p, true);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, true);
            ScreenWipe_Start(0, 1, 1, kBlack, 6, 1, RECORDER_HEAP);
            RecorderApp_SetStep(app, 4);
        }
        return 0;
    case 4:
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 5);
        }
        return 0;
    default:
        // The depth stops at the last menu level, RECORDER_MENU_SIZE - 1. The cast keeps the
        // comparison signed.
        if (app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1) {
            ++app->menuDepth;
        }
        RecorderApp_ClearResume(app);
        RecorderApp_SetSubState(app, 8);
        return 0;
    }
}

using Handler = s32 (*)(RecorderAppContext *, OnlineVideoWork *);
// The position is the sub-state number used in RecorderApp_SetSubState: 5 is LeaveToMenu, 8
// PageInput, 19 ComeBack. Moving an entry means changing those calls, and a new one also needs the
// bound in VideoNumber_Run raised.
constexpr Handler kHandlers[20] = { Start, TintAndRoute, SetUpEntry, RunKeypad, CloseKeypad, LeaveToMenu, Download,
    BuildPage, PageInput, Toggle, Play, BackToMenu, OpenSlots, SlotInput, CancelSave, AskOverwrite, YesNoInput,
    Declined, Save, ComeBack };

} // namespace

// Does one call's worth of work. A sub-state outside 0-19 is ignored, which keeps the table lookup
// in range.
s32 VideoNumber_Run(RecorderAppContext *app)
{
    if (app->subState < 0 || app->subState >= 20) {
        return 0;
    }
    OnlineVideoWork *w = WorkOf(app);
    // Only sub-state 0 may run without the work, as Start does not use the pointer; the handlers
    // that do use it may then take it as non-null.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
