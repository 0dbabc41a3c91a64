// Top state 5: photos other players sent, by species. The player opens one
// of the nine species groups that holds a seen species, picks a species,
// and the first five photos the station answers are shown one at a time
// with their caption, or their sender's profile (recorder_photo.h).
#include "game/recorder/recorder_photo.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

namespace {

// Runs one handler per frame, picked from a table by app->subState, while app->step counts the
// stages inside it. A normal visit goes from group choice to species choice, then to the download,
// the shown photo and an idle state that branches to paging, stepping or leaving; leaving returns
// to the groups, and button A on the group screen leads to the closing handler. The handlers share
// PhotoWork: listBuilt, chosenSpecies, receivedCount, shown and page carry each decision to the
// handler that follows. The received entries are pointers into the station's reply, filled by the
// callback at the end while the download handler waits.
constexpr u32 kChooseEntry = 114;
// Text of page 0; page 1 uses the entry right after it (122), so the two must stay next to each
// other.
constexpr u32 kPageEntry = 121;
constexpr u32 kReceivingEntry = 287;
constexpr u32 kNoneEntry = 293;
constexpr u32 kSpeciesBank = 412;
// Counted in calls of the download handler, after which the "none" message goes away by itself.
constexpr s32 kNoneFrames = 60;
constexpr u32 kGroupTilemap = 60;
constexpr u32 kSpeciesTilemap = 58;
constexpr u32 kPhotoTilemap = 35;
constexpr u32 kBrowseSubTilemap = 36;
constexpr u32 kProfileTilemap = 80;
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 0u;
constexpr u32 kGreyColours = 12u << 16 | 11u << 8 | 0u;

// Touch rectangles {top, bottom, left, right}.
const TouchShape kGroupRects[RECORDER_SPECIES_GROUPS] = { { { 24, 48, 40, 72 } }, { { 24, 48, 112, 144 } },
    { { 24, 48, 184, 216 } }, { { 56, 80, 40, 72 } }, { { 56, 80, 112, 144 } }, { { 56, 80, 184, 216 } },
    { { 88, 112, 40, 72 } }, { { 88, 112, 112, 144 } }, { { 88, 112, 184, 216 } } };
// Six rows of 16 pixels that meet without a gap, from y 24 to 120. OpenSpeciesList hands this
// array to the list, which keeps working from it while it is open.
const TouchShape kRowRects[6] = { { { 24, 40, 56, 192 } }, { { 40, 56, 56, 192 } }, { { 56, 72, 56, 192 } },
    { { 72, 88, 56, 192 } }, { { 88, 104, 56, 192 } }, { { 104, 120, 56, 192 } } };
// Reaches 8 pixels beyond the page label on each side: the label window covers x 64-192 and y
// 24-40.
constexpr TouchShape kPageRect { { 16, 48, 56, 200 } };
constexpr TouchShape kPreviousRect { { 72, 104, 24, 72 } };
constexpr TouchShape kNextRect { { 72, 104, 184, 232 } };

// Null when nothing was received or shown lies outside the received entries, so the page builders
// can skip their work instead of reading a stale pointer.
const u8 *ShownEntry(const PhotoWork *w)
{
    return w->shown >= 0 && w->shown < w->receivedCount ? w->received[w->shown] : nullptr;
}

void WaitRing(RecorderAppContext *app, bool shown)
{
    RecorderCursor *ring = app->cursorRingMain;
    if (shown) {
        RecorderApp_PlaceCursorRing(app, ring, 128, 96);
        RecorderCursor_SetVisible(ring, 1);
        RecorderCursor_SetRadius(ring, 24, 24);
    } else {
        RecorderCursor_SetVisible(ring, 0);
        RecorderCursor_SetRadius(ring, 0, 0);
    }
}

// Blanks the window first and copies it even when the entry is out of range or no string comes
// back, so old text does not stay on screen. The string is freed straight after printing, so the
// text has to be drawn at once by the call.
void PrintCentred(RecorderAppContext *app, Window *window, u32 entry, u32 width, u32 y, u32 colours)
{
    Window_FillColor(window, 0);
    if (app->messages != nullptr && entry < MessageLoader_GetCount(app->messages)) {
        if (String *text = MessageLoader_GetNewString(app->messages, entry)) {
            const u32 x = Font_GetCenteredX(0, text, 0, width);
            TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
            String_Free(text);
        }
    }
    Window_PutAndCopy(window);
}

} // namespace

// May be called repeatedly and on a half-built list, since each pointer is tested and then nulled.
// It also resets listBuilt, so it must not run between a group being opened and ChooseGroup
// choosing its next sub-state.
void PhotoBrowse_FreeSpeciesList(PhotoWork *w)
{
    if (w->species != nullptr) {
        Heap_Free(w->species);
    }
    if (w->items != nullptr) {
        Heap_Free(w->items);
    }
    if (w->speciesNames != nullptr) {
        MessageLoader_Free(w->speciesNames);
    }
    w->species = nullptr;
    w->items = nullptr;
    w->speciesNames = nullptr;
    w->speciesCount = 0;
    w->listBuilt = 0;
}

namespace {

// Replaces an earlier list with that of the group. On an empty group or a failed allocation it
// leaves everything freed and listBuilt at 0, so the player simply stays on the group screen.
void BuildSpeciesList(RecorderAppContext *app, PhotoWork *w, u32 group)
{
    PhotoBrowse_FreeSpeciesList(w);
    u32 count = 0;
    w->species = RecorderApp_LoadSeenSpeciesOfGroup(app->saveData, group, RECORDER_HEAP, &count);
    if (w->species == nullptr || count == 0) {
        PhotoBrowse_FreeSpeciesList(w);
        return;
    }
    w->items = static_cast<ListItem *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(ListItem) * count));
    if (w->items == nullptr) {
        PhotoBrowse_FreeSpeciesList(w);
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        // The species number goes into every field of the item, so what ListWindow_Update returns
        // for a picked row can be used directly as the species.
        w->items[i] = ListItem { w->species[i], w->species[i], w->species[i] };
    }
    w->speciesCount = count;
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        w->speciesNames = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kSpeciesBank, RECORDER_HEAP);
    }
    // Set last, as ChooseGroup takes it as the signal to move on. It is set even when the message
    // archive does not exist; speciesNames is then null.
    w->listBuilt = 1;
}

// Called back through TouchButtons_Update with the app as data. Once a list is built, further
// touches are ignored, so a second group cannot replace the list while the screen is already on
// its way out.
void OnGroupTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    PhotoWork *w = PhotoScreen_Work(app);
    if (event != 0 || w == nullptr || button >= RECORDER_SPECIES_GROUPS || w->listBuilt == 1) {
        return;
    }
    if (w->groupSeen[button]) {
        BuildSpeciesList(app, w, button);
    } else {
        Sound_PlayEffect(RECORDER_SE_REFUSED);
    }
}

void DrawGroupLabels(RecorderAppContext *app, PhotoWork *w)
{
    if (w->groupLabelsAdded || app->bgConfig == nullptr) {
        return;
    }
    for (u32 g = 0; g < RECORDER_SPECIES_GROUPS; ++g) {
        const TouchShape &r = kGroupRects[g];
        // The label covers its touch rectangle exactly, 4 by 3 tiles for 32 by 24 pixels, and so
        // takes 12 tiles of character space. Group 4, at left 112 and top 56, lands on tile (14,
        // 7) with base tile 1 + 48 = 49. A larger label needs a larger step than 12, or neighbours
        // overwrite each other.
        Window_Add(app->bgConfig, &w->groupLabels[g], 6, static_cast<u8>(r.rect.left / 8),
            static_cast<u8>(r.rect.top / 8), 4, 3, 14, static_cast<u16>(1 + 12 * g));
        PrintCentred(app, &w->groupLabels[g], RECORDER_SPECIES_GROUP_LABEL + g, 32, 4,
            w->groupSeen[g] ? kLabelColours : kGreyColours);
    }
    w->groupLabelsAdded = true;
}

void FreeGroupLabels(PhotoWork *w)
{
    if (!w->groupLabelsAdded) {
        return;
    }
    for (Window &label : w->groupLabels) {
        // The label is wiped from the screen before its window is removed, because removing comes
        // last in the window's life.
        Window_ClearAndCopyToVram(&label);
        Window_Remove(&label);
    }
    w->groupLabelsAdded = false;
}

void FreeGroupButtons(PhotoWork *w)
{
    if (w->groupButtons != nullptr) {
        TouchButtons_Free(w->groupButtons);
        w->groupButtons = nullptr;
    }
}

void SetPageLabel(RecorderAppContext *app, PhotoWork *w, u32 entry)
{
    if (w->pageLabelAdded) {
        PrintCentred(app, &w->pageLabel, entry, 128, 0, kLabelColours);
    }
}

void CreatePageLabel(RecorderAppContext *app, PhotoWork *w)
{
    if (w->pageLabelAdded || app->bgConfig == nullptr) {
        return;
    }
    // Uses base tiles 1 to 32 on layer 6, the same range the first group labels occupy. This works
    // because ChooseGroup frees its labels before a photo is shown, and LeavePhoto frees this one
    // before the groups return.
    Window_Add(app->bgConfig, &w->pageLabel, 6, 8, 3, 16, 2, 14, 1);
    // Must be set before SetPageLabel, which prints nothing while the flag is false.
    w->pageLabelAdded = true;
    SetPageLabel(app, w, kPageEntry);
}

void FreePageLabel(PhotoWork *w)
{
    if (!w->pageLabelAdded) {
        return;
    }
    Window_ClearAndCopyToVram(&w->pageLabel);
    Window_Remove(&w->pageLabel);
    w->pageLabelAdded = false;
}

// The shown entry's photo into the buffer, then its display object.
void MakeShownPhoto(RecorderAppContext *app, PhotoWork *w)
{
    const u8 *entry = ShownEntry(w);
    if (entry == nullptr || w->photo == nullptr) {
        return;
    }
    // An entry starts with the sender's profile and the photo follows it. The photo is converted
    // into the one buffer w->photo, which the display also uses, so the previous display has to be
    // deleted before this runs.
    DataStation_ApplyPhotoForm(entry + DATA_STATION_PROFILE_SIZE, w->photo);
    PhotoScreen_NewDisplay(app, w, w->photo);
}

void MakeShownProfile(RecorderAppContext *app, PhotoWork *w)
{
    const u8 *entry = ShownEntry(w);
    if (entry == nullptr || w->profile == nullptr || w->panelMade) {
        return;
    }
    app->spritesBusy = 1;
    // The panel keeps a pointer to its profile, so it gets a copy in the work block instead of one
    // that points into the station's reply.
    DataStation_CopyProfile(w->profile, entry);
    ProfilePanel_Create(&w->panel, app, w->profile);
    // Built hidden; RebuildPage shows it once the main screen has blended in.
    ProfilePanel_Show(&w->panel, 0);
    app->spritesBusy = 0;
    w->panelMade = true;
}

void FreeProfilePanel(RecorderAppContext *app, PhotoWork *w)
{
    if (!w->panelMade) {
        return;
    }
    app->spritesBusy = 1;
    ProfilePanel_Free(&w->panel, app);
    app->spritesBusy = 0;
    w->panelMade = false;
}

// Both effects advance on each call, and the result is true when both report their end. Folding
// FadeStep into the && behind the blend would hold the fade back until the blend was over.
bool FadeAndBlend(RecorderAppContext *app, PhotoWork *w, u32 direction)
{
    const bool faded = PhotoScreen_FadeStep(app, w, direction);
    return PhotoScreen_Blend(w, direction, 0) && faded;
}

// Sub-state handlers.
s32 Start(RecorderAppContext *app, PhotoWork *w)
{
    if (app->step == 0) {
        PhotoScreen_LayoutButtons(w, true);
        RecorderApp_SetStep(app, 1);
    } else {
        RecorderApp_SetSubState(app, 3);
    }
    return 0;
}

// Shows the nine groups and waits for one that holds a seen species, or for button A. listBuilt
// decides the exit: 1 leads to the species list (sub-state 4), otherwise the screen closes
// (sub-state 5).
s32 ChooseGroup(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_LoadTilemap(app, kGroupTilemap, 7);
        Display_ShowMainLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 1);
        Display_ShowSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 1);
        PhotoBrowse_FreeSpeciesList(w);
        for (u32 g = 0; g < RECORDER_SPECIES_GROUPS; ++g) {
            // Worked out once on entry; both the label colours and the answer to a touch rely on
            // it.
            w->groupSeen[g] = PhotoBrowse_HasSeenSpecies(app, g) != 0;
        }
        if (w->groupButtons == nullptr) {
            w->groupButtons = TouchButtons_New(kGroupRects, RECORDER_SPECIES_GROUPS, OnGroupTouch, app, RECORDER_HEAP);
        }
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (FadeAndBlend(app, w, 0)) {
            RecorderApp_ShowMessage(app, kChooseEntry);
            DrawGroupLabels(app, w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        if (w->groupButtons != nullptr) {
            TouchButtons_Update(w->groupButtons);
        }
        if (w->listBuilt == 1 || PhotoScreen_IsButtonATouched(w)) {
            RecorderApp_TouchFeedback(app);
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        FreeGroupLabels(w);
        FreeGroupButtons(w);
        RecorderApp_HideMessage(app);
        RecorderApp_SetStep(app, 4);
        // Falls through so that the first blend step happens in the same call that frees the
        // labels.
        [[fallthrough]];
    case 4: {
        const bool blended = PhotoScreen_Blend(w, 1, 2);
        bool faded = true;
        // With a list built just the sub screen blends out, because the species screen follows and
        // blends only that screen back in. The fade level moves only when the whole screen is
        // being left.
        if (w->listBuilt != 1) {
            faded = PhotoScreen_FadeStep(app, w, 1);
        }
        if (blended && faded) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    }
    default:
        RecorderApp_SetSubState(app, w->listBuilt == 1 ? 4 : 5);
        break;
    }
    return 0;
}

// The list works on w->items, w->speciesNames and w->list, so those must stay alive until
// CloseSpeciesList has run.
void OpenSpeciesList(RecorderAppContext *app, PhotoWork *w)
{
    RecorderApp_ShowMessage(app, kChooseEntry);
    app->spritesBusy = 1;
    DragScroller_Clear(&app->scroller);
    DragScroller_CreateArrows(&app->scroller, app);
    w->list = ListDescription { w->items, w->speciesCount, 1, 9, 3, 14, 12, 32, 6, 6, kRowRects };
    ListWindow &list = app->listWindow;
    ListWindow_Clear(&list);
    ListWindow_InitNames(&list, app, w->speciesNames, &w->list);
    DragScroller_SetEnabled(&app->scroller, &list);
    ListWindow_CreateArrows(&list, app, RECORDER_SCREEN_SUB);
    ListWindow_UpdateArrowsFull(&list);
    app->spritesBusy = 0;
    // 0 stands for "nothing chosen" and is what remains if the player leaves with button A.
    w->chosenSpecies = 0;
}

// Arrows and windows are freed first and the two records cleared afterwards, since the frees still
// need what the records hold.
void CloseSpeciesList(RecorderAppContext *app)
{
    app->spritesBusy = 1;
    DragScroller_FreeArrows(&app->scroller);
    ListWindow_Free(&app->listWindow);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    DragScroller_Clear(&app->scroller);
    ListWindow_Clear(&app->listWindow);
}

// Runs the scrolling list and leaves with either a species or 0 in chosenSpecies. A picked row
// takes precedence over a touch on button A in the same frame. The exit fades both screens, unlike
// the entry, because the download and the group screen each start from there.
s32 ChooseSpecies(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        PhotoScreen_LayoutButtons(w, true);
        RecorderApp_LoadTilemap(app, kSpeciesTilemap, 7);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PhotoScreen_Blend(w, 0, 2)) {
            OpenSpeciesList(app, w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        ListWindow &list = app->listWindow;
        DragScroller_Update(&app->scroller);
        if (app->scroller.direction != 0) {
            ListWindow_Scroll(&list, app->scroller.direction);
        }
        const u32 species = ListWindow_Update(&list, app);
        if (species != 0) {
            w->chosenSpecies = static_cast<s32>(species);
            RecorderApp_SetStep(app, 3);
        } else if (PhotoScreen_IsButtonATouched(w)) {
            RecorderApp_TouchFeedback(app);
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        RecorderApp_HideMessage(app);
        CloseSpeciesList(app);
        RecorderApp_SetStep(app, 4);
        [[fallthrough]];
    case 4:
        if (FadeAndBlend(app, w, 1)) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    default:
        // Comes after step 3 has closed the list window, which was reading these items and names.
        PhotoBrowse_FreeSpeciesList(w);
        RecorderApp_SetSubState(app, w->chosenSpecies != 0 ? 6 : 3);
        break;
    }
    return 0;
}

// Spreads the shared way back to the menu over several frames, one stage per step.
s32 Close(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        PhotoScreen_Strip(app, w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PhotoScreen_FadeOut(app, w)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        PhotoScreen_Rebuild(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        // Called again each frame until it has reached the menu. Its result is not needed here,
        // but the work may be freed by this call, so w must not be used after it.
        PhotoScreen_Finish(app, w);
        break;
    }
    return 0;
}

// Requests photos of chosenSpecies and waits for the answer. Nothing in here advances while the
// station is busy, so step 2 reads the result only after the request has ended.
s32 Download(RecorderAppContext *app, PhotoWork *w)
{
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, kReceivingEntry);
        Sound_PlayEffect(PHOTO_SE_WAIT);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // Cleared before the request because PhotoBrowse_OnPhotosReceived fills it in; an earlier
        // species' count would otherwise survive a failed answer. If the request is not accepted
        // the step stays, and it is tried again on the next call.
        w->receivedCount = 0;
        if (DataStation_GetPhotos(RecorderStation_Get(app), static_cast<u16>(w->chosenSpecies)) == 1) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        RecorderStation_GetResult(app, &r);
        Sound_StopEffect(PHOTO_SE_WAIT, 0);
        if (r.error != 0) {
            // Drops whatever the callback may have stored, so a failed reply is not shown.
            w->receivedCount = 0;
            WaitRing(app, false);
            // The error screen comes back to the groups.
            RecorderApp_SetSubState(app, 3);
            RecorderApp_ShowError(app, 1, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
            break;
        }
        Sound_PlayEffect(PHOTO_SE_DONE);
        RecorderApp_SetStep(app, 3);
        break;
    }
    case 3:
        Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 0);
        Display_ShowSubLayers(DISPLAY_LAYER_BG2, 0);
        WaitRing(app, false);
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        if (w->receivedCount > 0) {
            w->shown = 0;
            RecorderApp_SetSubState(app, 7);
            break;
        }
        RecorderApp_ShowMessage(app, kNoneEntry);
        // subStep serves as the frame counter of the next step and has to start from 0.
        app->subStep = 0;
        RecorderApp_SetStep(app, 5);
        break;
    default:
        // The message ends on the 60th call or at the first touch, whichever comes first.
        if (++app->subStep >= kNoneFrames || Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    return 0;
}

// Builds the photo page with its backdrop and 3D layers hidden, blends the screens in, and only
// then turns on the layers, the caption and the animation. The display is updated after every
// step, not just the last.
s32 ShowPhoto(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        w->page = 0;
        MakeShownPhoto(app, w);
        PhotoScreen_EnableWindow();
        RecorderApp_LoadTilemap(app, kPhotoTilemap, 3);
        RecorderApp_LoadTilemap(app, kBrowseSubTilemap, 7);
        Display_ShowSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG2, 1);
        Display_ShowMainLayers(DISPLAY_LAYER_BG3, 1);
        Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 0);
        VBlank_SetCallback(PhotoScreen_VBlank, app);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // A step of its own, so the colours are read back on a later call than the one that set up
        // the display and the tilemaps.
        PhotoScreen_CopyMainColours(app);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        if (FadeAndBlend(app, w, 0)) {
            if (w->display != nullptr) {
                DressUpDisplay_SetAnimating(w->display, 1);
            }
            Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 1);
            PhotoScreen_DrawCaption(app, w, w->photo);
            CreatePageLabel(app, w);
            RecorderApp_SetStep(app, 3);
        }
        break;
    default:
        RecorderApp_SetSubState(app, 8);
        break;
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

// Takes one touch per frame, in the order button A, page label, previous, next. Stepping works on
// either page: shown changes here and sub-state 11 then rebuilds whichever page is open. With a
// single photo the index stays 0 and the same page is built again.
s32 Idle(RecorderAppContext *app, PhotoWork *w)
{
    if (PhotoScreen_IsButtonATouched(w)) {
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 9);
    } else if (Touch_IsShapePressed(&kPageRect) != 0) {
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 10);
    } else if (Touch_IsShapePressed(&kPreviousRect) != 0) {
        w->shown = PhotoBrowse_StepIndex(w->shown, w->receivedCount, -1);
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 11);
    } else if (Touch_IsShapePressed(&kNextRect) != 0) {
        w->shown = PhotoBrowse_StepIndex(w->shown, w->receivedCount, 1);
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 11);
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

// Takes down what the current page holds, fades out, and returns to the groups.
s32 LeavePhoto(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        // On the profile page there is no caption to remove, since RebuildPage freed it when it
        // left the photo page.
        if (w->page == 1) {
            FreeProfilePanel(app, w);
        } else {
            RecorderApp_ClearTilemaps(app, { 2, 6 });
            PhotoScreen_FreeCaption(w);
        }
        FreePageLabel(w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (FadeAndBlend(app, w, 1)) {
            // Kept until the fade is over, so the photo remains visible while the screen goes
            // dark.
            PhotoScreen_DeleteDisplay(app, w);
            RecorderApp_ClearTilemaps(app, { 3, 7, 2, 6 });
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        RecorderApp_SetSubState(app, 3);
        break;
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

// Sub-states 10 and 11: the page taken down and built again, the other
// page (toggle) or the same one for the new shown index.
s32 RebuildPage(RecorderAppContext *app, PhotoWork *w, bool toggle)
{
    // Worked out anew on each call from w->page, so w->page must keep its old value until the last
    // step. If it went from 0 to 1 halfway through a toggle, target would flip back to 0 and the
    // wrong page would be finished.
    const s32 target = toggle ? 1 - w->page : w->page;
    switch (app->step) {
    case 0:
        if (w->page == 1) {
            FreeProfilePanel(app, w);
        } else {
            PhotoScreen_FreeCaption(w);
            RecorderApp_ClearTilemaps(app, { 2 });
        }
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // Blends the main screen alone; the sub screen with its buttons and page label stays up
        // during the change.
        if (PhotoScreen_Blend(w, 1, 1)) {
            if (w->page == 0) {
                // The old display goes before step 2 converts the next photo into the same buffer.
                PhotoScreen_DeleteDisplay(app, w);
                RecorderApp_ClearTilemaps(app, { 2, 3 });
                Display_ShowMainLayers(DISPLAY_LAYER_BG2, 0);
            }
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        if (target == 0) {
            MakeShownPhoto(app, w);
            PhotoScreen_EnableWindow();
            RecorderApp_LoadTilemap(app, kPhotoTilemap, 3);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
            // The backdrop and the 3D layer stay off until step 4 has blended the new photo in.
            Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 0);
        } else {
            MakeShownProfile(app, w);
            RecorderApp_LoadTilemap(app, kProfileTilemap, 3);
        }
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (target == 0) {
            PhotoScreen_CopyMainColours(app);
        }
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        if (PhotoScreen_Blend(w, 0, 1)) {
            if (target == 0) {
                PhotoScreen_DrawCaption(app, w, w->photo);
                if (w->display != nullptr) {
                    DressUpDisplay_SetAnimating(w->display, 1);
                }
                Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 1);
            } else {
                // The panel is missing if there was no entry or no profile buffer; the page then
                // appears without it.
                if (w->panelMade) {
                    ProfilePanel_Show(&w->panel, 1);
                }
                Display_ShowMainLayers(DISPLAY_LAYER_BG2, 1);
            }
            RecorderApp_SetStep(app, 5);
        }
        break;
    default:
        // The change is recorded only now that the new page stands. The label follows on a toggle,
        // with entry 121 for page 0 and 122 for page 1; a change of photo keeps its text.
        w->page = target;
        if (toggle) {
            SetPageLabel(app, w, kPageEntry + static_cast<u32>(w->page));
        }
        RecorderApp_SetSubState(app, 8);
        break;
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

s32 TogglePage(RecorderAppContext *app, PhotoWork *w)
{
    return RebuildPage(app, w, true);
}

s32 ChangePhoto(RecorderAppContext *app, PhotoWork *w)
{
    return RebuildPage(app, w, false);
}

using Handler = s32 (*)(RecorderAppContext *app, PhotoWork *w);
// Indexed by sub-state, so the order is fixed by the numbers the handlers pass to
// RecorderApp_SetSubState. Entries 0 and 1 are null because PhotoBrowse_Run deals with them before
// it looks here.
const Handler kHandlers[] = { nullptr, nullptr, Start, ChooseGroup, ChooseSpecies, Close, Download, ShowPhoto, Idle,
    LeavePhoto, TogglePage, ChangePhoto };

} // namespace

s32 PhotoBrowse_Run(RecorderAppContext *app)
{
    switch (app->subState) {
    case 0:
        return PhotoScreen_Open(app);
    case 1:
        return PhotoScreen_Enter(app);
    default:
        break;
    }
    PhotoWork *w = PhotoScreen_Work(app);
    // As an unsigned value a negative sub-state becomes very large, so the one bounds test rejects
    // it as well.
    const u32 sub = static_cast<u32>(app->subState);
    if (w == nullptr || sub >= sizeof(kHandlers) / sizeof(kHandlers[0])) {
        return 0;
    }
    return kHandlers[sub](app, w);
}

s32 PhotoBrowse_HasSeenSpecies(RecorderAppContext *app, u32 group)
{
    return RecorderApp_GroupHasSeenSpecies(app->saveData, group, RECORDER_HEAP) ? 1 : 0;
}

// Wraps at both ends: with 5 photos, previous from 0 gives 4 and next from 4 gives 0. Previous
// from an index out of range, such as 7, gives the last photo. A count of 0 returns early, which
// also keeps the remainder from dividing by zero.
s32 PhotoBrowse_StepIndex(s32 shown, s32 count, s32 delta)
{
    if (count <= 0) {
        return 0;
    }
    if (delta < 0) {
        return (shown > 0 && shown < count ? shown : count) - 1;
    }
    return (shown + 1) % count;
}

// Takes the reply's entries for the download handler. On error 1 it returns without touching
// receivedCount, which Download has already set to 0.
void PhotoBrowse_OnPhotosReceived(void *data, const DataStationResult *result)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    // The work block is shared with the upload screen, so it is used only when the browse screen
    // is the current top state.
    PhotoWork *w = app->topState != nullptr && *app->topState == PHOTO_TOP_BROWSE ? PhotoScreen_Work(app) : nullptr;
    if (w == nullptr || result->error == 1) {
        return;
    }
    const u8 *entries[PHOTO_RECEIVED_MOST] = {};
    const u32 count = DataStation_GetPhotoList(RecorderStation_Get(app), entries, PHOTO_RECEIVED_MOST);
    w->receivedCount = 0;
    // Stops at the first null entry, so received has no gaps and every index below receivedCount
    // is valid. With a null at index 2 the count ends as 2, even if later entries are set.
    for (u32 i = 0; i < count && entries[i] != nullptr; ++i) {
        w->received[i] = entries[i];
        w->receivedCount = static_cast<s32>(i) + 1;
    }
}
