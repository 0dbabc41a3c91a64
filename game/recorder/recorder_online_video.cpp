// Sub-states 0 and 1 of top states 13, 14 and 15, and the detail page's
// and the saving flow's handlers that top states 13 and 14 share
// (recorder_online_video.h).
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_number_pad.h"

#include "game/data/records/battle_recording.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"

#include <cstring>

namespace {

constexpr u32 kAskSlot = 100;
constexpr u32 kOverwrite = 102;
constexpr u32 kAlreadyStored = 277;
constexpr u32 kSaving = 278;
constexpr u32 kReporting = 280;
constexpr u32 kSaved = 281;
constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;
constexpr u32 kQuestionTilemap = 84;
constexpr u16 kBlack = 0x0000;
constexpr u32 kDownloading = 117;
constexpr u32 kPageSubTilemap = 6;
// OnlineVideo_TintAndRoute sets kOpenPriorities even when the run is resuming, and
// OnlineVideo_ComeBack then replaces them with this set. The two differ in the first, fourth,
// seventh and eighth entries.
constexpr u8 kResumePriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 1 };
constexpr u8 kOpenPriorities[8] = { 0, 3, 0, 2, 0, 3, 1, 2 };

// Top state 14 leaves for the menu where the others go back to the page;
// the others' page points into the received list.
bool PageOfNumber(const OnlineVideoWork *w)
{
    // A record without a table answers false and so counts with the pages that use the received
    // list.
    return w->states != nullptr && w->states->topState == 14;
}

// A table entry of -1 drops the request and the current sub-state goes on running. The number
// page, for example, has -1 for download and restore.
void SetSub(RecorderAppContext *app, s32 n)
{
    if (n >= 0) {
        RecorderApp_SetSubState(app, n);
    }
}

void OnDetailTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    // Event 0 is the one acted on, and the sub-state must be the table's own input state. A touch
    // that comes in while the page is fading or another handler runs is dropped here.
    if (event != 0 || w == nullptr || w->states == nullptr || app->subState != w->states->input) {
        return;
    }
    const OnlineVideoPageStates &s = *w->states;
    RecorderApp_TouchFeedback(app);
    switch (button) {
    case 0:
        SetSub(app, s.toggle);
        break;
    case 1:
    case 2: {
        // Buttons 1 and 2 both need a loaded recording. On the search page with none loaded,
        // button 1 stores 20 (play) in nextSubState and goes to 29 (download), whose last step
        // moves on to 20. With a recording loaded it goes to 20 directly. The number page has no
        // download state, so it takes the direct way in either case.
        const s32 target = button == 1 ? s.play : s.openSlots;
        // The search downloads first when no recording is loaded yet.
        if (s.download >= 0 && !BattleRecording_Exists()) {
            w->nextSubState = target;
            SetSub(app, s.download);
        } else {
            SetSub(app, target);
        }
        break;
    }
    default:
        SetSub(app, s.back);
        break;
    }
}

void OnSlotTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (event != 0 || w == nullptr || w->states == nullptr || app->subState != w->states->slotInput) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    if (button < 3) {
        // Slots count from 1 while buttons count from 0, so button 2 is slot 3. A used slot goes
        // through the overwrite question first and a free one is saved to at once. Button 3 and
        // above cancel.
        w->chosenSlot = static_cast<s32>(button) + 1;
        SetSub(app, VideoPage_SlotUsed(app, w->chosenSlot) ? w->states->ask : w->states->save);
    } else {
        SetSub(app, w->states->cancel);
    }
}

void OnYesNoTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (event != 0 || w == nullptr || w->states == nullptr || app->subState != w->states->yesNo) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    // Yes takes the question's windows down here, because OnlineVideo_Save does not do it. No
    // leaves them up for OnlineVideo_Declined, which removes them once its blend is done.
    if (button == 0) {
        VideoPage_YesNoWindows(app, &w->page, false);
        SetSub(app, w->states->save);
    } else {
        SetSub(app, w->states->declined);
    }
}

// The bar freed for the slot buttons, ground cleared; true once faded.
bool OpenSlotMenuStep(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        VideoPage_RemoveView(app, &p);
        VideoPage_ToggleWindow(app, &p, false);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        return false;
    default: {
        // The fade is called on its own line so that both effects get their call in each frame.
        // Joined directly with &&, the second would not be called until the first had finished.
        // The same pattern is used wherever a fade and a blend run together.
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            // The bar goes and the slot buttons come only when both effects have finished, so the
            // exchange is not seen. From here on, whoever leaves the slot menu has to free the
            // slot buttons.
            VideoPage_FreeBar(app, &p);
            VideoPage_CreateSlotButtons(app, &p);
            RecorderApp_ClearTilemaps(app, { 3, 7 });
            return true;
        }
        return false;
    }
    }
}

// The page back after the slot menu: faded in, view and BG2 shown.
bool PageBackStep(RecorderAppContext *app, OnlineVideoWork *w)
{
    const bool faded = VideoPage_Fade(app, &w->page, 0);
    if (VideoPage_Blend(&w->page, 0, 0) && faded) {
        VideoPage_ShowView(&w->page, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
        if (!PageOfNumber(w)) {
            RecorderApp_ResetReceived(app);
        }
        SetSub(app, w->states->input);
        return true;
    }
    return false;
}

void RebuildPage(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage_Rebuild(app, &w->page);
    // Top state 14 keeps whatever labels the rebuild gives its bar. The other pages get the same
    // two labels that OnlineVideo_ComeBack and OnlineVideo_RestorePage give them, so a change to
    // the numbers has to be made in all three places.
    if (!PageOfNumber(w)) {
        VideoPage_Relabel(app, &w->page.barA, 3, 0);
        VideoPage_Relabel(app, &w->page.barB, 94, 3);
    }
}

// Managers freed, the menu rebuilt under full tint, screens swapped back.
void CloseToMenu(RecorderAppContext *app, OnlineVideoWork *w, bool reloadIcon)
{
    VideoPage_FreeManagers(&w->page);
    w->page.fade = 16;
    // The flag is up just for the length of the menu rebuild, as it is around the other menu calls
    // in this source. An early return between the two assignments would leave it raised.
    app->spritesBusy = 1;
    VideoPage_FreeDetailCopies(&w->page);
    RecorderMenu_Rebuild(app);
    app->spritesBusy = 0;
    if (reloadIcon) {
        WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    }
    RecorderApp_RequestScreenSwap(app, 1);
}

// Steps first.. first+2 of building the page: copies and managers, the
// view drawn, then faded in. True once shown.
bool BringInPage(RecorderAppContext *app, OnlineVideoWork *w, s32 first)
{
    VideoPage &p = w->page;
    // The caller's step is made relative to first. OnlineVideo_BuildPage and OnlineVideo_ComeBack
    // both pass 1, so their steps 1, 2 and 3 become cases 0, 1 and default. Calling this before
    // the step has reached first would land in default and fade in a page that was not built.
    switch (app->step - first) {
    case 0:
        VideoPage_CopyDetail(&p, VideoPage_CursorResult(app));
        OnlineVideo_CreatePageManagers(app, w);
        RecorderApp_SetStep(app, app->step + 1);
        return false;
    case 1:
        // A page opens on view 0 whatever view was shown last. OnlineVideo_Toggle flips between 0
        // and 1 from there.
        p.detailView = 0;
        VideoPage_DrawView(app, &p);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, app->step + 1);
        return false;
    default: {
        const bool faded = VideoPage_Fade(app, &p, 0);
        if (!(VideoPage_Blend(&p, 0, 0) && faded)) {
            return false;
        }
        // The step is not advanced here: it stays at first+2 and the caller must leave it on true,
        // or the view would be shown and the window toggled again in the next frame.
        VideoPage_ShowView(&p, true);
        VideoPage_ToggleWindow(app, &p, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
        return true;
    }
    }
}

} // namespace

// The cast is not checked, so this is to be called just while an online video screen owns
// screenWork. It gives null before OnlineVideo_Start has made the record and after
// OnlineVideo_FreeWork, which is why the handlers test the result.
OnlineVideoWork *OnlineVideo_GetWork(RecorderAppContext *app)
{
    return static_cast<OnlineVideoWork *>(app->screenWork);
}

// What the record owns goes before the record itself. screenWork is cleared last, so a second call
// finds null and returns, and no handler gets the freed record from OnlineVideo_GetWork.
void OnlineVideo_FreeWork(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr) {
        return;
    }
    VideoPage_FreeDetailCopies(&w->page);
    // A run that ends with the keypad up leaves nothing of it behind.
    if (w->keypad != nullptr) {
        // A keypad that is still up gets one more run in its FREE state to release what it holds.
        // One that has finished skips that run and only its own memory is given back.
        if (w->keypad->state != VIDEO_NUMBER_PAD_FINISHED) {
            w->keypad->state = VIDEO_NUMBER_PAD_FREE;
            VideoNumberPad_Run(w->keypad);
        }
        Heap_Free(w->keypad);
    }
    VideoNumberEntry_Free(w->numberEntry);
    Heap_Free(w);
    app->screenWork = nullptr;
}

s32 OnlineVideo_Start(RecorderAppContext *app)
{
    auto *w = static_cast<OnlineVideoWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(OnlineVideoWork)));
    // Without room no record is made and the sub-state is not moved on from here.
    // RecorderApp_NoRoomForScreen takes over.
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // The zeroes matter: the handlers and OnlineVideo_FreeWork take a null pointer to mean that a
    // part was not made. A parameter other than 210 or 220 also keeps states null, and the three
    // touch callbacks do nothing without a table.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    if (app->chosenParam == ONLINE_VIDEO_PARAM_SEARCH) {
        w->states = &ONLINE_VIDEO_SEARCH_PAGE;
    } else if (app->chosenParam == ONLINE_VIDEO_PARAM_NUMBER) {
        w->states = &ONLINE_VIDEO_NUMBER_PAGE;
    }
    // Zero from the memset would be a definite choice, so the search conditions need their "any"
    // values set one by one: 0xFFFF for the species, 255 for the others.
    w->species = ONLINE_VIDEO_ANY_SPECIES;
    w->mode = w->country = w->region = ONLINE_VIDEO_ANY;
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->page.blend, 0);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

s32 OnlineVideo_TintAndRoute(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr) {
        return 0;
    }
    // Step 0 repeats until the tint is complete. The menu is hidden and the route chosen in a
    // later frame, so the menu does not vanish while still visible.
    if (app->step == 0) {
        if (RecorderApp_TintMenuAway(app, &w->page.fade)) {
            RecorderApp_SetStep(app, 1);
        }
        return 0;
    }
    app->spritesBusy = 1;
    RecorderMenu_Hide(app);
    app->spritesBusy = 0;
    VideoPage_SetBgPriorities(app, kOpenPriorities);
    // Resuming replaces sub-state 2 with the table's resume entry: 30 for the search, 19 for the
    // number page. The default branch does not look at it and starts at 2 in both cases.
    const bool resuming = app->resumeRequested == 1;
    switch (app->chosenParam) {
    case ONLINE_VIDEO_PARAM_SEARCH:
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetSubState(app, resuming ? ONLINE_VIDEO_SEARCH_PAGE.resume : 2);
        break;
    case ONLINE_VIDEO_PARAM_NUMBER:
        // The main engine stays on the touch screen for the keypad.
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetSubState(app, resuming ? ONLINE_VIDEO_NUMBER_PAGE.resume : 2);
        break;
    default:
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetSubState(app, 2);
        break;
    }
    return 0;
}

// The three callbacks are private to this source, so another source that builds the page gets them
// through here. They read the record's table when a touch arrives, which lets one set of callbacks
// serve several top states.
void OnlineVideo_CreatePageManagers(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage_CreateManagers(app, &w->page, OnDetailTouch, OnSlotTouch, OnYesNoTouch);
}

// This handler changes no state itself. The update reports touches to OnDetailTouch, which picks
// the next sub-state, and until then the page stays here. The slot and yes/no input handlers work
// in the same way with their own buttons.
s32 OnlineVideo_PageInput(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w != nullptr && w->page.detailButtons != nullptr) {
        TouchButtons_Update(w->page.detailButtons);
    }
    return 0;
}

s32 OnlineVideo_Toggle(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        VideoPage_RemoveView(app, &p);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (VideoPage_Blend(&p, 1, 1)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        // The view number flips 0 to 1 and 1 to 0. It is changed and redrawn between the two
        // blends, so the old view is gone before the new one is drawn.
        p.detailView = 1 - p.detailView;
        VideoPage_DrawView(app, &p);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (VideoPage_Blend(&p, 0, 1)) {
            VideoPage_ShowView(&p, true);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        VideoPage_ToggleWindow(app, &p, true);
        SetSub(app, w->states->input);
        break;
    }
    return 0;
}

// The one handler here that returns 1, which ends the run for the playback. It returns 0 until the
// screen is black, the page is taken down, and the resume and play requests are made.
s32 OnlineVideo_HandToPlayback(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        ScreenWipe_Start(0, 0, 0, kBlack, 6, 1, RECORDER_HEAP);
        RecorderApp_SetStep(app, 1);
        return 0;
    case 1:
        // The page must not be taken down before the wipe has covered the screen, or its removal
        // would be seen.
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 2);
        }
        return 0;
    case 2:
        VideoPage_RemoveView(app, &p);
        VideoPage_FreeManagers(&p);
        VideoPage_FreeDetailCopies(&p);
        VideoPage_ToggleWindow(app, &p, false);
        VideoPage_FreeBar(app, &p);
        app->spritesBusy = 1;
        RecorderMenu_RebuildDeeper(app);
        app->spritesBusy = 0;
        // The resume request names the top state to come back to, or 1 when there is no topState
        // pointer. OnlineVideo_ComeBack clears the request once the page is up again.
        RecorderApp_RequestResume(app, app->topState != nullptr ? *app->topState : 1);
        RecorderHost_SetPlayRequest(app->playRequest, 1, 0);
        RecorderApp_SetStep(app, 3);
        return 0;
    default:
        // The record is freed but the loaded recording is left alone, unlike in
        // OnlineVideo_LeaveToMenuFrame, because the playback is about to use it. Nothing stored in
        // the record lasts over the playback.
        OnlineVideo_FreeWork(app);
        return 1;
    }
}

s32 OnlineVideo_OpenSlots(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    const bool stored = VideoPage_AlreadyStored(app);
    // Steps 0 and 1 are the same whether or not the video is already stored, so the slot buttons
    // exist in both cases. The already stored branch has to free them although they were not
    // offered.
    if (app->step <= 1) {
        if (OpenSlotMenuStep(app, w)) {
            RecorderApp_SetStep(app, 2);
        }
        return 0;
    }
    if (!stored) {
        const bool faded = VideoPage_Fade(app, &p, 0);
        if (VideoPage_Blend(&p, 0, 1) && faded) {
            VideoPage_ShowNamedMessage(app, kAskSlot, p.detailProfile);
            SetSub(app, w->states->slotInput);
        }
        return 0;
    }
    // Already stored: say so, then back to the page (search) or the menu.
    switch (app->step) {
    case 2:
        RecorderApp_ShowMessage(app, kAlreadyStored);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (Touch_IsPressed() != 0) {
            // The received list's pages free the slot buttons now and rebuild the page in step 4.
            // Top state 14 goes to step 5 instead and keeps them until the fade is over, then
            // closes to the menu.
            if (!PageOfNumber(w)) {
                VideoPage_FreeSlotButtons(app, &p);
            }
            RecorderApp_HideMessage(app);
            RecorderApp_ClearTilemaps(app, { 2, 6 });
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
            RecorderApp_SetStep(app, !PageOfNumber(w) ? 4 : 5);
        }
        break;
    case 4:
        RebuildPage(app, w);
        // Any step without a case of its own reaches default. Step 10 stays there, calling
        // PageBackStep each frame until that sets the input sub-state.
        RecorderApp_SetStep(app, 10);
        break;
    case 5: {
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            VideoPage_FreeSlotButtons(app, &p);
            CloseToMenu(app, w, false);
            RecorderApp_SetStep(app, 6);
        }
        break;
    }
    case 6:
        // The record is freed inside this call in the frame that ends it, so w and p must not be
        // used after it.
        OnlineVideo_LeaveToMenuFrame(app);
        break;
    default:
        PageBackStep(app, w);
        break;
    }
    return 0;
}

s32 OnlineVideo_SlotInput(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w != nullptr && w->page.slotButtons != nullptr) {
        TouchButtons_Update(w->page.slotButtons);
    }
    return 0;
}

// Undoes the slot menu in order: message away, fade, slot buttons freed, page rebuilt, page faded
// in. The buttons wait for the fade to finish, and they go before the rebuild brings back the bar
// that OpenSlotMenuStep freed.
s32 OnlineVideo_CancelSave(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        RecorderApp_HideMessage(app);
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            VideoPage_FreeSlotButtons(app, &p);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RebuildPage(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        PageBackStep(app, w);
        break;
    }
    return 0;
}

s32 OnlineVideo_AskOverwrite(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    if (app->step == 0) {
        // Faded up and kept up through the question: the slot buttons stay
        // dimmed behind it.
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 2) && faded) {
            RecorderApp_LoadTilemap(app, kQuestionTilemap, 7);
            // storedProfiles is indexed by the slot number itself, so slot 3 reads entry 3. A slot
            // outside 1-3, such as the 0 of a fresh record, falls back to 1. The question is given
            // the profile of the video that would be replaced, not that of the page's video.
            const s32 slot = w->chosenSlot >= 1 && w->chosenSlot <= 3 ? w->chosenSlot : 1;
            VideoPage_ShowNamedMessage(app, kOverwrite, app->storedProfiles[slot]);
            RecorderApp_SetStep(app, 1);
        }
        return 0;
    }
    // Only the blend is brought back, not the fade, so OnlineVideo_Declined has to undo the fade
    // later.
    if (VideoPage_Blend(&p, 0, 2)) {
        VideoPage_YesNoWindows(app, &p, true);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
        SetSub(app, w->states->yesNo);
    }
    return 0;
}

s32 OnlineVideo_YesNoInput(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w != nullptr && w->page.yesNoButtons != nullptr) {
        TouchButtons_Update(w->page.yesNoButtons);
    }
    return 0;
}

// No leads back to choosing a slot, not to the page. The slot buttons were kept through the
// question, so only the windows and tilemaps go, the fade is taken back, and the first message is
// shown again.
s32 OnlineVideo_Declined(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (VideoPage_Blend(&p, 1, 2)) {
            VideoPage_YesNoWindows(app, &p, false);
            RecorderApp_ClearTilemaps(app, { 6, 7 });
            RecorderApp_SetStep(app, 2);
        }
        break;
    default: {
        const bool faded = VideoPage_Fade(app, &p, 0);
        if (VideoPage_Blend(&p, 0, 2) && faded) {
            VideoPage_ShowNamedMessage(app, kAskSlot, p.detailProfile);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            SetSub(app, w->states->slotInput);
        }
        break;
    }
    }
    return 0;
}

s32 OnlineVideo_Save(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr) {
        return 0;
    }
    // Steps 4 and 5 use the station and wait until it is idle. For step 5 this also means that the
    // request made in step 4 has ended before its result is read. The other steps run without
    // waiting.
    if ((app->step == 4 || app->step == 5) && RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        // Save is reached straight from a free slot or after the overwrite question. In the second
        // case the fade is already up, but the first still needs it, so both pass through here.
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 2) && faded) {
            RecorderApp_ClearTilemaps(app, { 6 });
            RecorderApp_ShowMessage(app, kSaving);
            RecorderApp_ReprintMessage(app, kSaving);
            RecorderApp_ClearCheck(app);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2: {
        u32 outcome = 0;
        // Called again each frame until it answers 1, and the outcome is taken only then. The
        // watched mark is cleared after use so that it counts for one store. A good store goes
        // through steps 3, 4 and 5 to 6, a failed one directly to 6.
        if (RecorderApp_CheckVideo(app, w->chosenSlot, w->watchedToSave, &outcome) == 1) {
            w->watchedToSave = 0;
            w->storeOutcome = outcome;
            // A store that failed is no saved video: nothing is reported.
            RecorderApp_SetStep(app, outcome == BATTLE_RECORDING_SAVE_FAILED ? 6 : 3);
        }
        break;
    }
    case 3:
        VideoPage_WaitRing(app, true);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
        RecorderApp_ReprintMessage(app, kReporting);
        const u8 *header = BattleRecording_GetHeader();
        // The id comes from the loaded recording when there is one, else from the list entry at
        // the cursor. A request that is not accepted leaves the step at 4 and is tried again in a
        // later frame.
        const u64 id = header != nullptr ? BattleVideoHeader_GetVideoId(header)
                                         : VideoPage_ResultId(VideoPage_CursorResult(app));
        if (DataStation_MarkRecording(RecorderStation_Get(app), id) == 1) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    }
    case 5: {
        Sound_StopEffect(kSeWait, 0);
        DataStationResult r {};
        // Result 0 means that the report went through, and it decides only about the sound. The
        // saved message follows either way, because the store itself had already succeeded in step
        // 2.
        if (RecorderStation_GetResult(app, &r) == 0) {
            Sound_PlayEffect(kSeDone);
        }
        RecorderApp_ReprintMessage(app, kSaved);
        RecorderApp_SetStep(app, 6);
        break;
    }
    case 6:
        // A failed store moves on at once, while a good one keeps its message until the screen is
        // touched.
        if (w->storeOutcome == BATTLE_RECORDING_SAVE_FAILED || Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            VideoPage_FreeSlotButtons(app, &p);
            VideoPage_WaitRing(app, false);
            // The stored videos are read again because a slot has just been written. The old
            // copies are freed first, and all this comes before CloseToMenu rebuilds the menu in
            // the next step.
            RecorderApp_FreeStoredVideos(app);
            RecorderApp_LoadStoredVideos(app);
            ListWindow_Clear(&app->listWindow);
            RecorderApp_SetStep(app, 7);
        }
        break;
    case 7:
        CloseToMenu(app, w, true);
        RecorderApp_SetStep(app, 8);
        break;
    default:
        OnlineVideo_LeaveToMenuFrame(app);
        break;
    }
    return 0;
}

bool OnlineVideo_LeaveToMenuFrame(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    // To be called every frame until it returns true. In that frame the record is gone, so a
    // caller must not touch its own pointer to it afterwards. The loaded recording goes along with
    // the record.
    if (w == nullptr || !VideoPage_BackToMenuFrame(app, &w->page)) {
        return false;
    }
    OnlineVideo_FreeWork(app);
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    return true;
}

s32 OnlineVideo_BuildPage(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    if (app->step == 0) {
        RecorderApp_LoadTilemap(app, kPageSubTilemap, 7);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    if (BringInPage(app, w, 1)) {
        SetSub(app, w->states->input);
    }
    return 0;
}

s32 OnlineVideo_DownloadForPage(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    // The idle test covers every step, so step 4 is not reached until the transfer begun in step 3
    // has ended, and the result it reads is that of this download.
    if (w == nullptr || w->states == nullptr || RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        VideoPage_ShowView(&p, false);
        VideoPage_ToggleWindow(app, &p, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RecorderApp_ShowMessage(app, kDownloading);
        VideoPage_WaitRing(app, true);
        w->downloadSucceeded = 0;
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (DataStation_DownloadRecording(RecorderStation_Get(app), VideoPage_ResultId(VideoPage_CursorResult(app)))
            == 1) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4: {
        DataStationResult r {};
        RecorderApp_HideMessage(app);
        // The step moves on before the result is known, so success and failure both end in
        // default. There downloadSucceeded chooses between the sub-state the touch asked for and
        // the restore state.
        RecorderApp_SetStep(app, 5);
        if (RecorderStation_GetResult(app, &r) != 0 || app->receivedVideo == nullptr) {
            w->downloadSucceeded = 0;
            VideoPage_WaitRing(app, false);
            VideoPage_Error(app, 8);
            break;
        }
        Sound_StopEffect(kSeWait, 0);
        w->downloadSucceeded = 1;
        const u32 k = app->listWindow.cursor;
        // The host gets the address of this entry's flag, or null when the cursor is beyond the
        // list. After the playback OnlineVideo_ComeBack reads the same flag by the cursor into
        // watchedToSave.
        app->hostEndFlag = k < RECORDER_RECEIVED_MOST ? &app->receivedFlags[k] : nullptr;
        // The buffer keeps the record over the playback's restart.
        std::memcpy(app->receivedVideoBuffer, app->receivedVideo, RECORDER_RECEIVED_VIDEO);
        // Besides keeping the record reachable, pointing at the buffer is the sign by which
        // OnlineVideo_ComeBack knows that it can load the recording from there.
        app->receivedVideo = app->receivedVideoBuffer;
        w->videoSource = app->receivedVideo;
        VideoPage_WaitRing(app, false);
        break;
    }
    default:
        if (w->downloadSucceeded == 1) {
            Sound_PlayEffect(kSeDone);
            RecorderApp_SetPlaybackResult(app, 1);
            SetSub(app, w->nextSubState);
        } else {
            SetSub(app, w->states->restore);
        }
        break;
    }
    return 0;
}

// The record is a fresh one, since OnlineVideo_HandToPlayback freed the old. The page is therefore
// rebuilt from what the app context kept: the list's cursor and scroll, the received flags and the
// video buffer.
s32 OnlineVideo_ComeBack(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0: {
        VideoPage_SetBgPriorities(app, kResumePriorities);
        AlphaFade_Init(&p.blend, 0);
        RecorderApp_ResetReceived(app);
        const u32 k = app->listWindow.cursor;
        w->watchedToSave = k < RECORDER_RECEIVED_MOST ? app->receivedFlags[k] : 0;
        // The recording went with the last run; the buffer keeps it.
        if (!BattleRecording_Exists() && app->receivedVideo == app->receivedVideoBuffer) {
            RecorderApp_UseReceivedVideo(app);
        }
        VideoPage_LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kPageSubTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        VideoPage_CreateBar(app, &p, 94, 3);
        VideoPage_BarForm(&p, true);
        VideoPage_Relabel(app, &p.barA, 3, 0);
        VideoPage_Relabel(app, &p.barB, 94, 3);
        // The search's conditions start again; the list rebuilds its icons
        // from the first number over the scroll it kept.
        w->species = ONLINE_VIDEO_ANY_SPECIES;
        w->mode = w->country = w->region = ONLINE_VIDEO_ANY;
        w->grid.nextIcon = VIDEO_GRID_FIRST_ICON;
        w->grid.drawnTop = app->listWindow.top;
        RecorderApp_SetStep(app, 1);
        break;
    }
    case 1:
    case 2:
    case 3:
        // These three steps belong to BringInPage, whose first step must be the 1 passed here.
        // Another step added before them would have to shift both the cases and the argument.
        if (BringInPage(app, w, 1)) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4:
        // The wipe that uncovers the screen starts only now, when the page is complete, so its
        // building stays hidden.
        ScreenWipe_Start(0, 1, 1, kBlack, 6, 1, RECORDER_HEAP);
        RecorderApp_SetStep(app, 5);
        break;
    case 5:
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 6);
        }
        break;
    default:
        // The menu depth goes one deeper but stops at the last index, RECORDER_MENU_SIZE - 1.
        if (app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1) {
            ++app->menuDepth;
        }
        RecorderApp_ClearResume(app);
        SetSub(app, w->states->input);
        break;
    }
    return 0;
}

// The download did not free the page's managers or copies, so none are made again here. It did
// clear tilemaps, hide the view and toggle the window, so after a fade the labels, tiles and view
// are put back and PageBackStep returns to input.
s32 OnlineVideo_RestorePage(RecorderAppContext *app)
{
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    if (w == nullptr || w->states == nullptr) {
        return 0;
    }
    VideoPage &p = w->page;
    switch (app->step) {
    case 0:
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = VideoPage_Fade(app, &p, 1);
        if (VideoPage_Blend(&p, 1, 0) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        VideoPage_Relabel(app, &p.barA, 3, 0);
        VideoPage_Relabel(app, &p.barB, 94, 3);
        VideoPage_ToggleWindow(app, &p, true);
        VideoPage_LoadLayoutTiles(app);
        // The old view is removed before the new one is drawn, because the download had only
        // hidden it.
        VideoPage_RemoveView(app, &p);
        VideoPage_DrawView(app, &p);
        RecorderApp_LoadTilemap(app, kPageSubTilemap, 7);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        PageBackStep(app, w);
        break;
    }
    return 0;
}
