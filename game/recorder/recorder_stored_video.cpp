// Top state 2: one stored battle video, its video panel or its owner's
// profile panel, and the play button that hands the slot to the host
// (recorder_internal.h).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

#include "game/data/records/battle_recording.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <initializer_list>

namespace {

// A first visit runs OPEN, ENTER, SHOW, IDLE. From IDLE a touch leads to TOGGLE, CONFIRM, PLAY or
// CLOSE. Coming back from playback, ENTER goes to RESUME, by way of MARK when the slot may need
// its watched mark, and then to IDLE.
enum : s32 {
    SV_OPEN,
    SV_ENTER,
    SV_SHOW,
    SV_IDLE,
    SV_TOGGLE,
    SV_CONFIRM,
    SV_MARK,
    SV_PLAY,
    SV_CLOSE,
    SV_RESUME,
};

constexpr u32 kBackEntry = 3;
// The profile page's label is the next entry: TogglePage adds the page number, giving 121 or 122.
constexpr u32 kVideoLabel = 121;
constexpr u32 kSaveEntry = 130;
constexpr u32 kNoSaveEntry = 131;
constexpr u32 kQuestion = 296;
constexpr u32 kSavingBoxes = 298;
constexpr u32 kSaving = 299;
constexpr u32 kLayoutTiles = RECORDER_LAYOUT_TILES;
constexpr u32 kScreenTilemap = 6;
constexpr u32 kProfileTilemap = 80;
constexpr u32 kQuestionTilemap = 84;
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 0u;
// Indexed by background layer, and a lower number is drawn in front: layer 2 (0) covers layer 3
// (2), and layer 6 (1) covers layer 7 (2).
constexpr u8 kPriorities[8] = { 0, 3, 0, 2, 0, 3, 1, 2 };
constexpr u16 kBlack = 0x0000;
constexpr u32 kBothLayers = DISPLAY_LAYER_BG2;

// Each shape is top, bottom, left, right in pixels, so the first covers y 16 to 48 and x 64 to
// 200. Their order is the button number OnTouch receives: change page, play, back.
const TouchShape kButtons[3] = {
    { { 16, 48, 64, 200 } },
    { { 64, 112, 88, 168 } },
    { { 152, 184, 80, 176 } },
};
// The answer shapes must follow kAnswers. The left window starts at tile 4, which is pixel 32, and
// the right one at tile 18, which is pixel 144; these are the left edges used here.
const TouchShape kAnswerLeft { { 40, 72, 32, 120 } };
const TouchShape kAnswerRight { { 40, 72, 144, 232 } };

struct AnswerWindow {
    u8 x;
    u16 baseTile;
    u32 entry;
};
// An answer window is 10 by 2 tiles, so the first uses tiles 1 to 20 and the second can start at
// 21. Widening one means moving the other's base tile.
const AnswerWindow kAnswers[2] = { { 4, 1, kSaveEntry }, { 18, 21, kNoSaveEntry } };

// Lives from Open until Close or Play frees it. Open zeroes it, and the guards on windows, buttons
// and answer depend on that start.
struct StoredVideoWork {
    AlphaFade blend;
    s32 fade;
    // 0 is the video panel and 1 the profile panel. It names the panel that exists now, which is
    // how FreeShownPanel picks the right one to free.
    s32 page;
    ProfilePanel profile;
    VideoPanel video;
    MenuButtonSprite back;
    // Slot 0 serves both the page label and the left answer, so one must be removed before the
    // other is added; slot 1 holds the right answer.
    Window windows[2];
    bool windowAdded[2];
    TouchButtons *buttons;
    // 0 means no answer is pending and the page's parts still exist. 1 is the left answer, or a
    // return through MarkWatched; 2 is the right answer. Play and Resume both decide their path by
    // it.
    s32 answer;
};

StoredVideoWork *WorkOf(RecorderAppContext *app)
{
    return static_cast<StoredVideoWork *>(app->screenWork);
}

// Null stands for an empty slot as well as for a parameter outside 0 to 3, so callers need one
// test for both.
const u8 *Header(const RecorderAppContext *app)
{
    return app->chosenParam >= 0 && app->chosenParam <= 3 ? app->storedVideos[app->chosenParam] : nullptr;
}

const u8 *Profile(const RecorderAppContext *app)
{
    return app->chosenParam >= 0 && app->chosenParam <= 3 ? app->storedProfiles[app->chosenParam] : nullptr;
}

// Only another owner's saved video, not yet watched to its end, asks first.
bool AsksToSave(const RecorderAppContext *app)
{
    const u8 *header = Header(app);
    // Slot 0 plays without asking, and so does a slot without a header, which has no field to
    // read.
    return app->chosenParam != 0 && header != nullptr && BattleVideoHeader_GetField(header, 5, 0) != 1;
}

void LoadLayoutTiles(RecorderAppContext *app, u32 layer)
{
    RecorderApp_LoadTiles(app, kLayoutTiles, layer);
}

// The width is in tiles and is turned into pixels for centring: 16 tiles give 128 pixels. With no
// messages loaded, or an entry past the end, the window is still cleared and copied, so old text
// does not stay.
void PrintCentred(RecorderAppContext *app, Window *window, u32 entry, u32 width)
{
    Window_FillColor(window, 0);
    if (app->messages != nullptr && entry < MessageLoader_GetCount(app->messages)) {
        String *text = MessageLoader_GetNewString(app->messages, entry);
        if (text != nullptr) {
            const u32 x = Font_GetCenteredX(0, text, 0, width * 8);
            // The text is printed at once rather than letter by letter, which is why the string
            // can be freed on the next line. Window_PutAndCopy below then brings the finished
            // window to the screen.
            TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours, nullptr);
            String_Free(text);
        }
    }
    Window_PutAndCopy(window);
}

void AddWindow(RecorderAppContext *app, StoredVideoWork *w, u32 k, u8 x, u8 y, u8 width, u16 baseTile, u32 entry)
{
    // A slot already in use is left alone, text included, so a new window does not appear until
    // RemoveWindow has emptied the slot.
    if (app->bgConfig == nullptr || w->windowAdded[k]) {
        return;
    }
    Window_Add(app->bgConfig, &w->windows[k], 6, x, y, width, 2, 14, baseTile);
    w->windowAdded[k] = true;
    PrintCentred(app, &w->windows[k], entry, width);
}

void RemoveWindow(StoredVideoWork *w, u32 k)
{
    // Lets the closing paths call this without knowing which windows were made.
    if (!w->windowAdded[k]) {
        return;
    }
    // Cleared on screen while the window still exists; after its removal nothing here could erase
    // the text.
    Window_ClearAndCopyToVram(&w->windows[k]);
    Window_Remove(&w->windows[k]);
    w->windowAdded[k] = false;
}

// The label is that of page 0, since BringInPanel, its caller, builds the video panel first.
void CreatePageLabel(RecorderAppContext *app, StoredVideoWork *w)
{
    app->shownMessage = kVideoLabel;
    AddWindow(app, w, 0, 8, 3, 16, 1, kVideoLabel);
}

void SetPageLabel(RecorderAppContext *app, StoredVideoWork *w, u32 entry)
{
    app->shownMessage = entry;
    if (w->windowAdded[0]) {
        // The width must match the 16 tiles given by CreatePageLabel, or the new text would be
        // centred for another window.
        PrintCentred(app, &w->windows[0], entry, 16);
    }
}

// Needs both window slots free. ConfirmSave removes the page label beforehand; otherwise the left
// answer would be skipped.
void CreateYesNo(RecorderAppContext *app, StoredVideoWork *w)
{
    for (u32 k = 0; k < 2; ++k) {
        AddWindow(app, w, k, kAnswers[k].x, 6, 10, kAnswers[k].baseTile, kAnswers[k].entry);
    }
}

void FreeWindows(StoredVideoWork *w)
{
    RemoveWindow(w, 0);
    RemoveWindow(w, 1);
}

void CreateBackButton(RecorderAppContext *app, StoredVideoWork *w)
{
    // The button set is loaded before the button that is made from it, and FreeBackButton undoes
    // the two in reverse.
    RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_SUB);
    // On its touch rectangle: (80, 232) on the sub surface.
    RecorderApp_NewLabelButton(app, &w->back, RECORDER_SCREEN_SUB, kBackEntry, 80, 168, 36, -8, 0, true);
}

void FreeBackButton(RecorderAppContext *app, StoredVideoWork *w)
{
    LabelButton_Free(&w->back);
    RecorderApp_UnloadButtonSet(app);
}

// Turns a touch into a change of sub-state and does none of the work itself; the chosen handler
// starts on a later call of StoredVideo_Run. Events other than 0 are dropped, so one touch cannot
// act twice through them.
void OnTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    if (event != 0 || button > 2) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    switch (button) {
    case 0:
        RecorderApp_SetSubState(app, SV_TOGGLE);
        break;
    case 1:
        // The question is asked only where AsksToSave says so; otherwise playback starts with the
        // page still up, which Play recognises by answer being 0.
        RecorderApp_SetSubState(app, AsksToSave(app) ? SV_CONFIRM : SV_PLAY);
        break;
    default:
        RecorderApp_SetSubState(app, SV_CLOSE);
        break;
    }
}

void CreateTouchButtons(RecorderAppContext *app, StoredVideoWork *w)
{
    // The null checks here and in FreeTouchButtons make both calls repeatable without a leak or a
    // double free.
    if (w->buttons == nullptr) {
        w->buttons = TouchButtons_New(kButtons, 3, OnTouch, app, RECORDER_HEAP);
    }
}

void FreeTouchButtons(StoredVideoWork *w)
{
    if (w->buttons != nullptr) {
        TouchButtons_Free(w->buttons);
        w->buttons = nullptr;
    }
}

// The panel of the page, built hidden with its ground on BG3.
void CreatePanel(RecorderAppContext *app, StoredVideoWork *w, s32 page)
{
    // Raised around the creation and freeing of sprites throughout this screen; each raise must be
    // matched by a reset before the step ends.
    app->spritesBusy = 1;
    if (page == 0) {
        VideoPanel_Create(&w->video, app, Profile(app), Header(app));
        VideoPanel_ShowIcons(&w->video, 0);
        app->panelsDrawn = 0;
        // Counts the icons that were really created, as a null entry has no sprite. The profile
        // page leaves the last count as it is.
        for (const SpriteHandle *icon : w->video.icons) {
            app->panelsDrawn += icon != nullptr ? 1 : 0;
        }
        RecorderApp_LoadTilemap(app, VideoPanel_GetTilemap(&w->video), 3);
    } else {
        ProfilePanel_Create(&w->profile, app, Profile(app));
        ProfilePanel_Show(&w->profile, 0);
        RecorderApp_LoadTilemap(app, kProfileTilemap, 3);
    }
    app->spritesBusy = 0;
}

// Takes the page as an argument because TogglePage shows the new panel before w->page has been
// changed to it.
void ShowPanel(StoredVideoWork *w, s32 page)
{
    if (page == 0) {
        VideoPanel_ShowIcons(&w->video, 1);
    } else {
        ProfilePanel_Show(&w->profile, 1);
    }
}

void FreeShownPanel(RecorderAppContext *app, StoredVideoWork *w)
{
    app->spritesBusy = 1;
    // Goes by w->page, so the call must come before the page number changes and while that panel
    // exists.
    if (w->page == 1) {
        ProfilePanel_Free(&w->profile, app);
    } else {
        VideoPanel_Free(&w->video, app);
    }
    app->spritesBusy = 0;
}

void FreeWork(RecorderAppContext *app)
{
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
}

s32 Open(RecorderAppContext *app)
{
    // An empty slot (erased since the menu was drawn) has no screen.
    const bool empty = Header(app) == nullptr && app->resumeRequested != 1;
    // An empty slot asks for no memory and then shares the way out with a failed allocation. A
    // return from playback is let through even without a header, because Enter has to restore the
    // menu depth for it.
    auto *w = empty ? nullptr
                    : static_cast<StoredVideoWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(StoredVideoWork)));
    if (w == nullptr) {
        // No room for the screen: straight back to the menu.
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // Gives page 0, no answer, no windows and null buttons, the state the guards above expect.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->blend, 0);
    RecorderApp_SetSubState(app, SV_ENTER);
    return 0;
}

// Takes the menu away and then chooses the path: a first visit shows the page, while a return from
// playback either marks the video as watched or goes straight back to the page.
s32 Enter(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        // Called again on each run until the tint has finished; w->fade holds how far it has come
        // between calls.
        if (RecorderApp_TintMenuAway(app, &w->fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        app->spritesBusy = 0;
        if (app->bgConfig != nullptr) {
            for (u32 layer = 0; layer < 8; ++layer) {
                Bg_SetPriority(layer, kPriorities[layer]);
            }
        }
        LoadLayoutTiles(app, 3);
        LoadLayoutTiles(app, 7);
        RecorderApp_SetStep(app, 2);
        break;
    default:
        RecorderApp_RequestScreenSwap(app, 0);
        if (app->resumeRequested != 1) {
            RecorderApp_SetSubState(app, SV_SHOW);
        } else if (Header(app) == nullptr) {
            // The slot no longer loads (damaged or gone): back to the menu
            // at the depth the screen runs at.
            ++app->menuDepth;
            RecorderApp_ClearResume(app);
            // Close frees the back button, so one is made here even though the page is not shown.
            CreateBackButton(app, w);
            RecorderApp_SetSubState(app, SV_CLOSE);
        } else if (!AsksToSave(app) || app->playbackResult == 1) {
            // Nothing needs marking here: the video does not ask, or playback ended with result 1.
            // Resume relies on the button being there, since its own steps do not make one.
            CreateBackButton(app, w);
            // With 0, Resume runs its own wipe to bring the screens in.
            w->answer = 0;
            RecorderApp_SetSubState(app, SV_RESUME);
        } else {
            // With 1, Resume skips that wipe, because MarkWatched has already done one.
            w->answer = 1;
            RecorderApp_SetSubState(app, SV_MARK);
        }
        break;
    }
    return 0;
}

// Steps 1-3 of showing the screen: touch buttons, the first page's panel,
// then the fade-in; true once the panel is in.
bool BringInPanel(RecorderAppContext *app, StoredVideoWork *w)
{
    // Show and Resume both hand their steps 1 to 3 to this function, so those numbers are reserved
    // in each of them. It advances the step itself up to 3, and the caller chooses the next one
    // when it returns true.
    switch (app->step) {
    case 1:
        CreateTouchButtons(app, w);
        RecorderApp_SetStep(app, 2);
        return false;
    case 2:
        // Builds page 0, so w->page must be 0 here. It is after Open, and ConfirmSave resets it
        // before showing the page again.
        CreatePanel(app, w, 0);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        // BG2 stays hidden during the fade and is shown once the panel is in.
        RecorderApp_ShowLayers(kBothLayers, false);
        RecorderApp_SetStep(app, 3);
        return false;
    default:
        FadeCounter_Step(&w->fade, 0);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        // The blend decides when the fade is over; the tint beside it is simply stepped along on
        // each call.
        if (AlphaFade_Step(&w->blend, 0, 0) == 0) {
            return false;
        }
        // Icons and label wait for the end of the fade, so they do not appear over a half-faded
        // ground.
        ShowPanel(w, 0);
        CreatePageLabel(app, w);
        RecorderApp_ShowLayers(kBothLayers, true);
        return true;
    }
}

s32 Show(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        CreateBackButton(app, w);
        RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
    case 2:
    case 3:
        // False keeps the step BringInPanel has set; true moves on to the last step, which enters
        // SV_IDLE on the next call.
        if (BringInPanel(app, w)) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        RecorderApp_SetSubState(app, SV_IDLE);
        break;
    }
    return 0;
}

// Leaves this state only through OnTouch. As the buttons are updated nowhere else, touches made
// during a page change have no effect.
s32 Idle(RecorderAppContext *, StoredVideoWork *w)
{
    if (w->buttons != nullptr) {
        TouchButtons_Update(w->buttons);
    }
    return 0;
}

// Swaps one panel for the other. w->page keeps the old number until the last step, so 1 - w->page
// means the incoming page throughout: from page 0, panel 1 is built and shown before the number
// becomes 1.
s32 TogglePage(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        // Has to run while w->page still names the old panel.
        FreeShownPanel(app, w);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (AlphaFade_Step(&w->blend, 1, 1) != 0) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        CreatePanel(app, w, 1 - w->page);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (AlphaFade_Step(&w->blend, 0, 1) != 0) {
            ShowPanel(w, 1 - w->page);
            RecorderApp_ShowLayers(kBothLayers, true);
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        // The number changes before the label is drawn: going to page 1 prints entry 121 + 1 =
        // 122.
        w->page = 1 - w->page;
        SetPageLabel(app, w, kVideoLabel + static_cast<u32>(w->page));
        RecorderApp_SetSubState(app, SV_IDLE);
        break;
    }
    return 0;
}

// Takes the page down, asks whether to save the game before playing, and ends either in SV_PLAY or
// back in SV_SHOW. Playback in this state starts only after the left answer.
s32 ConfirmSave(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        FreeTouchButtons(w);
        RecorderApp_ShowLayers(kBothLayers, false);
        FreeShownPanel(app, w);
        // Frees window slot 0, which the left answer needs in step 2.
        RemoveWindow(w, 0);
        w->answer = 0;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        FadeCounter_Step(&w->fade, 1);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (AlphaFade_Step(&w->blend, 1, 0) != 0) {
            app->spritesBusy = 1;
            // The button goes only after the fade has ended, so it does not vanish in view.
            FreeBackButton(app, w);
            app->spritesBusy = 0;
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        CreateYesNo(app, w);
        // Question, answers and ground are prepared while faded out; step 3 then fades them in,
        // and touches are read from step 4 on.
        RecorderApp_ShowMessage(app, kQuestion);
        RecorderApp_LoadTilemap(app, kQuestionTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        FadeCounter_Step(&w->fade, 0);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (AlphaFade_Step(&w->blend, 0, 2) != 0) {
            RecorderApp_ShowLayers(kBothLayers, true);
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4:
        if (Touch_IsShapePressed(&kAnswerLeft) != 0) {
            w->answer = 1;
            RecorderApp_TouchFeedback(app);
            // Changed boxes get a message of their own; without save data the plain one is used.
            const bool boxes = app->saveData != nullptr && SaveData_AreBoxesChanged(app->saveData) != 0;
            RecorderApp_ReprintMessage(app, boxes ? kSavingBoxes : kSaving);
            // Saving has a step to itself, so the message is printed in an earlier call than the
            // one that saves.
            RecorderApp_SetStep(app, 5);
        } else if (Touch_IsShapePressed(&kAnswerRight) != 0) {
            w->answer = 2;
            RecorderApp_TouchFeedback(app);
            RecorderApp_SetStep(app, 6);
        }
        break;
    case 5:
        // A failing save.bin stops the game on its error screen; the video
        // plays either way.
        if (app->saveData != nullptr) {
            SaveData_Save(app->saveData);
        }
        RecorderApp_SetStep(app, 6);
        break;
    case 6:
        // Both answers meet here, the right one having skipped the save.
        RecorderApp_HideMessage(app);
        FreeWindows(w);
        RecorderApp_SetStep(app, 7);
        break;
    case 7:
        if (AlphaFade_Step(&w->blend, 1, 2) != 0) {
            RecorderApp_SetStep(app, 8);
        }
        break;
    default:
        // The answer is left at 1 for Play, telling it that the panel, buttons and windows are
        // already gone. Otherwise page and answer return to 0, because Show builds the video panel
        // from the start.
        if (w->answer == 1) {
            RecorderApp_SetSubState(app, SV_PLAY);
        } else {
            w->answer = 0;
            w->page = 0;
            RecorderApp_SetSubState(app, SV_SHOW);
        }
        break;
    }
    return 0;
}

// Reached only on the return from playback, for a video that would still ask. It brings the
// screens in with a message, writes the watched mark if playback ended with result 0, and passes
// on to Resume.
s32 MarkWatched(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ShowMessage(app, kSaving);
        // The wipe comes before the work, so the message can be seen while the slot is written.
        ScreenWipe_Start(0, 1, 1, kBlack, 6, 1, RECORDER_HEAP);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        if (app->playbackResult == 0 && app->saveData != nullptr) {
            // Starts as failed, so nothing is marked unless the check itself reports a valid
            // recording.
            u32 result = BATTLE_RECORDING_LOAD_FAILED;
            const u32 slot = static_cast<u32>(app->chosenParam);
            BattleRecording_LoadAndCheck(app->saveData, RECORDER_HEAP, &result, nullptr, slot);
            if (result == BATTLE_RECORDING_LOAD_VALID) {
                BattleRecording_MarkWatchedAndSave(app->saveData, slot);
            }
            // Loading may leave a recording behind whether or not it was valid; it was needed only
            // for the mark and is freed in both cases.
            if (BattleRecording_Exists()) {
                BattleRecording_Free();
            }
            // The headers in memory were read before the mark was written. Reloading them lets
            // AsksToSave see the new state.
            RecorderApp_FreeStoredVideos(app);
            RecorderApp_LoadStoredVideos(app);
        }
        RecorderApp_SetStep(app, 3);
        break;
    default:
        RecorderApp_HideMessage(app);
        // Made here because Resume expects the back button to exist already.
        CreateBackButton(app, w);
        RecorderApp_SetSubState(app, SV_RESUME);
        break;
    }
    return 0;
}

// Wipes the screen out, frees the page, leaves the slot number and a play request for the host,
// and returns 1. No other handler of this screen returns 1.
s32 Play(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        ScreenWipe_Start(0, 0, 0, kBlack, 6, 1, RECORDER_HEAP);
        RecorderApp_SetStep(app, 1);
        return 0;
    case 1:
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 2);
        }
        return 0;
    case 2:
        // After the save question, ConfirmSave has already freed all four, so freeing them again
        // would be a second release. Coming straight from the page, the answer is 0 and they are
        // freed here.
        if (w->answer == 0) {
            FreeShownPanel(app, w);
            FreeTouchButtons(w);
            RemoveWindow(w, 0);
            FreeBackButton(app, w);
        }
        app->spritesBusy = 1;
        RecorderMenu_RebuildDeeper(app);
        app->spritesBusy = 0;
        RecorderApp_RequestResume(app, 2);
        app->videoSlot = app->chosenParam;
        RecorderHost_SetPlayRequest(app->playRequest, 1, 0);
        RecorderApp_SetStep(app, 3);
        return 0;
    default:
        // The work record goes last, one step after the request is set, and nothing may use w
        // after it.
        FreeWork(app);
        return 1;
    }
}

// Takes the page down, brings the menu back and frees the work record at the end.
s32 Close(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        FreeTouchButtons(w);
        RecorderApp_ShowLayers(kBothLayers, false);
        FreeShownPanel(app, w);
        RemoveWindow(w, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        FadeCounter_Step(&w->fade, 1);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (AlphaFade_Step(&w->blend, 1, 0) != 0) {
            app->spritesBusy = 1;
            FreeBackButton(app, w);
            app->spritesBusy = 0;
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        // The swap is only requested here; the last step waits for it before tinting the menu
        // back.
        RecorderApp_RequestScreenSwap(app, 1);
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
        RecorderApp_SetStep(app, 3);
        break;
    default:
        // Both waits leave the step unchanged, so this branch is entered again on each call until
        // the swap and then the tint are finished.
        if (!RecorderApp_IsScreenSwapDone(app)) {
            break;
        }
        if (!RecorderApp_TintScreenBack(app, &w->fade)) {
            break;
        }
        // Still uses w->fade, so it has to come before the work record is freed.
        RecorderApp_EndTintedScreen(app, &w->fade);
        FreeWork(app);
        break;
    }
    return 0;
}

// Rebuilds the page after playback with the same panel steps as Show, but with a wipe of its own
// where none has run yet.
s32 Resume(RecorderAppContext *app, StoredVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
    case 2:
    case 3:
        if (BringInPanel(app, w)) {
            // The watched mark's wipe has already brought the screens in.
            RecorderApp_SetStep(app, w->answer == 1 ? 6 : 4);
            // Reset after the step has been chosen from it. Left at 1, the next Play would skip
            // freeing the page.
            w->answer = 0;
        }
        break;
    case 4:
        ScreenWipe_Start(0, 1, 1, kBlack, 6, 1, RECORDER_HEAP);
        RecorderApp_SetStep(app, 5);
        break;
    case 5:
        if (ScreenWipe_IsDone()) {
            RecorderApp_SetStep(app, 6);
        }
        break;
    default:
        // The restart popped the level this screen runs at.
        if (app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1) {
            ++app->menuDepth;
        }
        // The return is complete, so the request is dropped; otherwise Enter would take the next
        // visit for another return.
        RecorderApp_ClearResume(app);
        RecorderApp_SetSubState(app, SV_IDLE);
        break;
    }
    return 0;
}

} // namespace

// Runs one step of the current sub-state per call. The result is 0 while the screen goes on and 1
// when Play has handed over to the host.
s32 StoredVideo_Run(RecorderAppContext *app)
{
    // Handled before the work record is fetched, since Open is what creates it.
    if (app->subState == SV_OPEN) {
        return Open(app);
    }
    StoredVideoWork *w = WorkOf(app);
    // Covers the calls that may still come after Close or Play has freed the record.
    if (w == nullptr) {
        return 0;
    }
    switch (app->subState) {
    case SV_ENTER:
        return Enter(app, w);
    case SV_SHOW:
        return Show(app, w);
    case SV_IDLE:
        return Idle(app, w);
    case SV_TOGGLE:
        return TogglePage(app, w);
    case SV_CONFIRM:
        return ConfirmSave(app, w);
    case SV_MARK:
        return MarkWatched(app, w);
    case SV_PLAY:
        return Play(app, w);
    case SV_CLOSE:
        return Close(app, w);
    case SV_RESUME:
        return Resume(app, w);
    default:
        return 0;
    }
}
