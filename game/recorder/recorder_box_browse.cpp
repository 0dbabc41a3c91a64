// Top state 7: the boxes others sent to the data station. A category is
// chosen, up to 20 boxes of it come back and are listed by box and owner
// name; the owner's profile or the box itself (in the shared box view,
// with the creatures' cries) can be shown (recorder_box_view.h).
#include "game/recorder/recorder_box_view.h"

#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

// A received record starts with the owner's profile of this size. The box data follows directly
// and begins with the box name, which is why MakeRows and OpenBox add kProfileSize to the record's
// address.
constexpr u32 kProfileSize = DATA_STATION_PROFILE_SIZE;
constexpr u32 kLayoutTiles = RECORDER_LAYOUT_TILES;
constexpr u32 kListGround = 3;
constexpr u32 kListSubTilemap = 78;
constexpr u32 kCategoryTilemap = 79;
constexpr u32 kProfileTilemap = 80;
constexpr u32 kViewTilemap = 75;
constexpr s32 kNoBoxFrames = 60;

constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;

enum : u32 {
    kOwnerMessage = 28, // + category
    kNextCreature = 34,
    kOpenBox = 59,
    kProfileToggle = 121, // + shown
    kChooseCategory = 275,
    kFetching = 289,
    kNoBoxes = 294,
    kCategoryTitle = 310, // + category
};

// Three colour numbers packed a byte apart, 15, 13 and 0, giving 0x0F0D00. The lowest, 0, matches
// the colour TextWindow fills the window with.
constexpr u32 kColours = 15u << 16 | 13u << 8 | 0u;

void LoadTiles(RecorderAppContext *app, u32 member, u32 layer)
{
    BoxView_LoadTiles(app, member, layer);
}

void LoadPanelAlt(RecorderAppContext *app)
{
    BoxView_LoadPanelAlt(app, 2);
}

void ListGround(RecorderAppContext *app)
{
    LoadTiles(app, kLayoutTiles, 3);
    RecorderApp_LoadTilemap(app, kListGround, 3);
}

String *Entry(RecorderAppContext *app, u32 entry)
{
    return BoxView_GetEntry(app, entry);
}

// Prints one message centred in a window, adding the window only when it has no config yet. A
// later call on the same window therefore reprints in the first call's place and size, and its
// position arguments have no effect. The callers pass pixels as 8 times the width in tiles, for
// example 128 for 16. If the entry cannot be had, the window is shown blank.
void TextWindow(RecorderAppContext *app, Window *window, u8 layer, u8 x, u8 y, u8 width, u8 height, u16 base,
    u32 entry, u32 pixels)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    if (window->config == nullptr) {
        Window_Add(app->bgConfig, window, layer, x, y, width, height, 14, base);
    }
    Window_FillColor(window, 0);
    if (String *text = Entry(app, entry)) {
        const u32 at = Font_GetCenteredX(0, text, 0, pixels);
        // The text is printed at once, within the call, so the string can be freed right after it.
        TextPrinter_AddWithColors(window, 0, text, at, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(window);
}

// Resetting the window to its empty value clears config, which is what makes the next TextWindow
// call add it again. A window that was never added is only reset, so callers need not test first.
void RemoveWindow(Window *window)
{
    if (window->config != nullptr) {
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    *window = Window {};
}

// Returns the record under the list cursor, or null when the cursor is past what was received.
// ShowProfile and OpenBox call it after FreeList, so listWindow.cursor must keep its value when
// the list is freed.
const u8 *CursorResult(const RecorderAppContext *app, const BoxViewWork *w)
{
    const u32 k = app->listWindow.cursor;
    return k < BOX_VIEW_RECEIVED_MOST && static_cast<s32>(k) < w->receivedCount ? w->received[k] : nullptr;
}

// Shows or removes both sub-screen button texts. The first window covers 16 x 2 = 32 tiles from
// tile 1, so the second starts at tile 33; widening the first would make the two overwrite each
// other.
void SideWindows(RecorderAppContext *app, BoxViewWork *w, bool shown)
{
    if (!shown) {
        RemoveWindow(&w->sideWindows[0]);
        RemoveWindow(&w->sideWindows[1]);
        w->sideShown = false;
        return;
    }
    // profileShown is 0 or 1, so the toggle reads message 121 over the list and 122 over the
    // profile.
    w->sideEntry = kProfileToggle + static_cast<u32>(w->profileShown);
    TextWindow(app, &w->sideWindows[0], 6, 8, 3, 16, 2, 1, w->sideEntry, 128);
    TextWindow(app, &w->sideWindows[1], 6, 9, 10, 14, 2, 33, kOpenBox, 112);
    w->sideShown = true;
}

void CategoryTitle(RecorderAppContext *app, BoxViewWork *w, bool shown)
{
    if (shown) {
        // 24 x 2 tiles from tile 1 end at tile 48, below the list's first tile, 64, on the same
        // layer.
        TextWindow(app, &w->titleWindow, 2, 4, 3, 24, 2, 1, kCategoryTitle + static_cast<u32>(w->category), 192);
    } else {
        RemoveWindow(&w->titleWindow);
    }
    w->titleShown = shown;
}

// Goes through the whole array rather than receivedCount entries, and skips nulls, so it can be
// repeated and does not depend on the count still being right.
void FreeRows(BoxViewWork *w)
{
    for (u32 i = 0; i < BOX_VIEW_RECEIVED_MOST; i++) {
        for (String **s : { &w->rowBox[i], &w->rowOwner[i] }) {
            if (*s != nullptr) {
                String_Free(*s);
                *s = nullptr;
            }
        }
    }
}

// The pairs {box name, owner name}; a name is cut at its 20 characters.
void MakeRows(RecorderAppContext *app, BoxViewWork *w)
{
    // Rows of an earlier fetch are freed first, or their strings would be lost when the pointers
    // are overwritten.
    FreeRows(w);
    for (s32 i = 0; i < w->receivedCount; i++) {
        const u8 *record = w->received[i];
        u16 chars[BOX_VIEW_NAME_LENGTH];
        for (u32 c = 0; c < BOX_VIEW_NAME_LENGTH; c++) {
            // The name is read byte by byte, low byte first, so the record needs no alignment:
            // bytes 0x41, 0x01 give 0x0141.
            const u8 *at = record + kProfileSize + 2 * c;
            chars[c] = static_cast<u16>(at[0] | at[1] << 8);
        }
        // The last place is forced to the end mark, so a name that arrives without one still ends
        // inside the array.
        chars[BOX_VIEW_NAME_LENGTH - 1] = 0xFFFF;
        w->rowBox[i] = String_New(30, RECORDER_HEAP);
        if (w->rowBox[i] != nullptr) {
            String_CopyCharsN(w->rowBox[i], chars, BOX_VIEW_NAME_LENGTH);
        }
        w->rowOwner[i] = ShareProfile_GetName(record, RECORDER_HEAP);
        RecorderApp_FixName(app, w->rowOwner[i]);
    }
}

// Interleaves the two string arrays for the list window: row 3 gives pairs[6], the box, and
// pairs[7], the owner. The result lives in the work, not on the stack, and rows beyond those
// received are null.
const String *const *PairsOf(BoxViewWork *w)
{
    for (u32 i = 0; i < BOX_VIEW_RECEIVED_MOST; i++) {
        w->pairs[2 * i] = w->rowBox[i];
        w->pairs[2 * i + 1] = w->rowOwner[i];
    }
    return w->pairs;
}

void PlaceListRing(RecorderAppContext *app)
{
    // A row is 3 tiles or 24 pixels high and the list starts at tile 7, pixel 56, so 68 is the
    // middle of the first row. Row 2 gives 2 * 24 + 68 = 116.
    RecorderApp_PlaceCursorRing(app, app->cursorRingMain, 16, static_cast<s32>(app->listWindow.cursorRow) * 24 + 68);
}

// Makes the title, the list, its arrows and the ring in one go. The list window is cleared on the
// way, so the functions that return to an existing list save its position before calling this and
// put it back afterwards.
void BuildList(RecorderAppContext *app, BoxViewWork *w)
{
    // Arrow sprites are created below; the flag keeps SpriteTask away until the list is complete.
    app->spritesBusy = 1;
    CategoryTitle(app, w, true);
    DragScroller_CreateArrowsWithAnim(&app->scroller, app, 2);
    w->list = ListDescription {};
    w->list.items = nullptr;
    w->list.count = static_cast<u32>(w->receivedCount);
    w->list.rowHeight = 3;
    w->list.left = 3;
    w->list.top = 7;
    w->list.width = 26;
    // 15 tiles are 5 visible rows of 3.
    w->list.height = 15;
    w->list.firstTile = 64;
    w->list.layer = 2;
    w->list.visibleRows = 5;
    ListWindow_Clear(&app->listWindow);
    ListWindow_InitPairs(&app->listWindow, app, &w->list, PairsOf(w));
    DragScroller_SetEnabled(&app->scroller, &app->listWindow);
    ListWindow_CreateArrows(&app->listWindow, app, RECORDER_SCREEN_MAIN);
    // The arrows sit at the list's edges: tile 7 is pixel 56, and 7 + 15 = 22 tiles down is pixel
    // 176.
    ListWindow_PlaceArrows(&app->listWindow, 56, 176);
    w->listMade = true;
    PlaceListRing(app);
    RecorderCursor_SetVisible(app->cursorRingMain, 1);
    RecorderCursor_SetRadius(app->cursorRingMain, 12, 12);
    app->spritesBusy = 0;
}

// listMade makes a second call do nothing, so the arrows and the list are freed once for each
// BuildList.
void FreeList(RecorderAppContext *app, BoxViewWork *w)
{
    if (!w->listMade) {
        return;
    }
    app->spritesBusy = 1;
    DragScroller_FreeArrows(&app->scroller);
    ListWindow_Free(&app->listWindow);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    w->listMade = false;
}

void FreePanel(RecorderAppContext *app, BoxViewWork *w)
{
    // The panel is freed before the profile copy it was created from. The copy is tested
    // separately because ShowProfile can allocate it and still create no panel.
    if (w->panel.created) {
        app->spritesBusy = 1;
        ProfilePanel_Free(&w->panel, app);
        app->spritesBusy = 0;
    }
    if (w->panelProfile != nullptr) {
        Heap_Free(w->panelProfile);
        w->panelProfile = nullptr;
    }
}

void ListInputStep(RecorderAppContext *app, BoxViewWork *w)
{
    // While a profile is shown the list has been freed by ShowProfile, so there is nothing to
    // scroll or draw.
    if (w->profileShown != 0) {
        return;
    }
    // The scroller's update yields the direction that moves the cursor; only then are the rows
    // redrawn and the ring put on the new row.
    DragScroller_Update(&app->scroller);
    ListWindow_MoveCursor(&app->listWindow, app->scroller.direction);
    ListWindow_RedrawPairs(&app->listWindow, app, PairsOf(w));
    PlaceListRing(app);
}

// The box is a grid six columns wide. Slot 8 is column 2, row 1, which puts the ring at x = 110 +
// 48 = 158 and y = 52 + 22 = 74.
void PlaceViewRing(RecorderAppContext *app, BoxViewWork *w)
{
    w->cursorColumn = w->cursorSlot % 6;
    w->cursorRow = w->cursorSlot / 6;
    RecorderApp_PlaceCursorRing(app, app->cursorRingMain, 110 + 24 * w->cursorColumn, 52 + 22 * w->cursorRow);
}

void Cry(BoxViewWork *w)
{
    const u32 slot = static_cast<u32>(w->cursorSlot);
    // Empty slots and eggs stay silent and leave the cry count unchanged.
    if (!BoxView_HasCreature(w->shown, slot) || BoxView_IsEgg(w->shown, slot)) {
        return;
    }
    const u32 species = BoxView_GetSpecies(w->shown, slot);
    Sound_PlayCreatureCry(species, BoxView_GetForm(w->shown, slot));
    w->cries++;
    w->lastCrySpecies = species;
}

// The clean-up after a failed or empty fetch.
void AfterFetch(RecorderAppContext *app, BoxViewWork *w)
{
    // BackToCategories uses this too. Setting the count to 0 makes CursorResult return null from
    // here on, so no old record can be picked.
    w->receivedCount = 0;
    w->profileShown = 0;
    app->spritesBusy = 1;
    // Fetch removed these windows in its first step, so they are made again for the category
    // screen.
    BoxView_CreateWindows(app, w);
    RecorderCursor_SetVisible(app->cursorRingSub, 0);
    RecorderCursor_SetActive(app->cursorRingMain, 0);
    RecorderCursor_SetVisible(app->cursorRingMain, 0);
    RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
    app->spritesBusy = 0;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
    RecorderApp_ClearTilemaps(app, { 3 });
}

// Puts the category buttons back without going through CategoryScreen, whose blends and fades the
// callers have already done themselves. The button set and sub-state 3 are set together, since
// BoxBrowse_OnTouch accepts category buttons in that sub-state only.
void CategoriesAgain(RecorderAppContext *app, BoxViewWork *w)
{
    LoadPanelAlt(app);
    BoxView_CreateWindows(app, w);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
    BoxView_PrintMessage(app, w, kChooseCategory);
    BoxView_ShowCategories(app, w);
    w->current = w->managers[BOX_VIEW_BROWSE_CATEGORIES];
    RecorderApp_SetSubState(app, 3);
}

// Sub-state handlers.
s32 CategoryScreen(RecorderAppContext *app, BoxViewWork *w)
{
    // Step 0 loads everything, step 1 blends the backgrounds in, and the last step fades and then
    // hands over to the buttons.
    switch (app->step) {
    case 0:
        app->spritesBusy = 1;
        LoadPanelAlt(app);
        BoxView_CreateWindows(app, w);
        BoxView_PrintMessage(app, w, kChooseCategory);
        LoadTiles(app, kLayoutTiles, 7);
        RecorderApp_LoadTilemap(app, kCategoryTilemap, 7);
        BoxView_ShowCategories(app, w);
        BoxView_BarForm(w, false);
        app->spritesBusy = 0;
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        // BG2 stays hidden until the blend in step 1 is over.
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 1, 0)) {
            Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            // With no layers named, blending is switched off once the transition has ended.
            GX_SetMainBlendAlpha(0, 0, 0, 31);
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (BoxView_Fade(app, w, 0)) {
            w->current = w->managers[BOX_VIEW_BROWSE_CATEGORIES];
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    return 0;
}

// Serves sub-states 3 and 10 and the end of ListInput. It only updates the current button set; the
// move to another sub-state is made in BoxBrowse_OnTouch, so w->current has to match the sub-state
// being waited in.
s32 UpdateManager(RecorderAppContext *, BoxViewWork *w)
{
    if (w->current != nullptr) {
        TouchButtons_Update(w->current);
    }
    return 0;
}

s32 Fetch(RecorderAppContext *app, BoxViewWork *w)
{
    // No step advances while the station is busy, so step 4 does not read a result before the
    // request sent in step 3 has finished.
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        BoxView_RemoveWindows(w);
        BoxView_RemoveCategories(w);
        RecorderApp_ClearTilemaps(app, { 2 });
        AlphaFade_Init(&w->blend, 1);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        // Both calls are made each frame and their results joined afterwards. Written as one &&
        // expression, the blend would not start until the fade had ended.
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 0);
        if (faded && blended) {
            ListGround(app);
            RecorderApp_LoadTilemap(app, kListSubTilemap, 7);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RecorderApp_PlaceCursorRing(app, app->cursorRingMain, 128, 96);
        RecorderCursor_SetVisible(app->cursorRingMain, 1);
        RecorderCursor_SetRadius(app->cursorRingMain, 24, 24);
        RecorderApp_ShowMessage(app, kFetching);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        // Repeated each frame until the station accepts the request.
        if (DataStation_GetBoxes(RecorderStation_Get(app), static_cast<u8>(w->category)) != 0) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4: {
        // The message and the waiting sound end here for success and failure alike, before the
        // result is looked at.
        RecorderApp_HideMessage(app);
        Sound_StopEffect(kSeWait, 0);
        DataStationResult r {};
        // A nonzero result is an error. The category screen is prepared again through steps 7 and
        // 8, and the list path of the default step is not taken.
        if (RecorderStation_GetResult(app, &r) != 0) {
            AfterFetch(app, w);
            RecorderApp_SetStep(app, 7);
            RecorderApp_ShowError(app, 3, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
            break;
        }
        Sound_PlayEffect(kSeDone);
        RecorderApp_SetStep(app, 5);
        break;
    }
    case 5:
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
        // BoxBrowse_TakeList sets the count. A successful request may still bring no boxes, which
        // gets a message of its own instead of an empty list.
        if (w->receivedCount > 0) {
            RecorderApp_SetStep(app, 9);
        } else {
            RecorderApp_ShowMessage(app, kNoBoxes);
            w->frames = 0;
            RecorderApp_SetStep(app, 6);
        }
        break;
    case 6:
        // The message stays for 60 frames, about a second, or until the screen is touched.
        if (++w->frames >= kNoBoxFrames || Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            AfterFetch(app, w);
            RecorderApp_SetStep(app, 7);
        }
        break;
    case 7:
        // Steps 7 and 8 lead from an error or an empty answer back to the categories: blend out,
        // change the tilemap, blend in.
        if (BoxView_Blend(w, 0, 0)) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
            RecorderApp_LoadTilemap(app, kCategoryTilemap, 7);
            RecorderApp_SetStep(app, 8);
        }
        break;
    case 8: {
        const bool faded = BoxView_Fade(app, w, 0);
        const bool blended = BoxView_Blend(w, 1, 2);
        if (faded && blended) {
            CategoriesAgain(app, w);
        }
        break;
    }
    default: {
        const bool faded = BoxView_Fade(app, w, 0);
        const bool blended = BoxView_Blend(w, 1, 0);
        if (faded && blended) {
            // The strings must exist before BuildList, which hands them to the list window through
            // PairsOf.
            MakeRows(app, w);
            BuildList(app, w);
            SideWindows(app, w, true);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            w->current = w->managers[BOX_VIEW_LIST_BUTTONS];
            RecorderApp_SetSubState(app, 5);
        }
        break;
    }
    }
    return 0;
}

s32 ListInput(RecorderAppContext *app, BoxViewWork *w)
{
    ListInputStep(app, w);
    return UpdateManager(app, w);
}

s32 BackToCategories(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        FreeRows(w);
        SideWindows(app, w, false);
        // With a profile open, ShowProfile has already removed the title and the list, so only the
        // panel is left to free. The test must come before AfterFetch, which sets profileShown to
        // 0.
        if (w->profileShown != 0) {
            FreePanel(app, w);
        } else {
            CategoryTitle(app, w, false);
            FreeList(app, w);
        }
        AfterFetch(app, w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 0, 0)) {
            RecorderApp_LoadTilemap(app, kCategoryTilemap, 7);
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (BoxView_Blend(w, 1, 2)) {
            CategoriesAgain(app, w);
        }
        break;
    }
    return 0;
}

// Replaces the list with the owner's profile. The button set stays the list's and the end is
// sub-state 5 again, where profileShown tells the two views apart.
s32 ShowProfile(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        CategoryTitle(app, w, false);
        FreeList(app, w);
        w->profileShown = 1;
        RecorderApp_ClearTilemaps(app, { 2 });
        AlphaFade_Init(&w->blend, 1);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 0, 1)) {
            const u8 *result = CursorResult(app, w);
            // The panel works on a copy of the profile, owned by the work until FreePanel. If the
            // allocation fails or no record is under the cursor, no panel is made and the steps
            // still run to the end.
            w->panelProfile = static_cast<u8 *>(Heap_AllocFromHead(RECORDER_HEAP, kProfileSize));
            if (w->panelProfile != nullptr && result != nullptr) {
                std::memcpy(w->panelProfile, result, kProfileSize);
                app->spritesBusy = 1;
                ProfilePanel_Create(&w->panel, app, w->panelProfile);
                // Hidden until the blend in the last step has finished.
                ProfilePanel_Show(&w->panel, 0);
                app->spritesBusy = 0;
            }
            LoadTiles(app, kLayoutTiles, 3);
            RecorderApp_LoadTilemap(app, kProfileTilemap, 3);
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (BoxView_Blend(w, 1, 1)) {
            if (w->panel.created) {
                ProfilePanel_Show(&w->panel, 1);
            }
            w->sideEntry = kProfileToggle + static_cast<u32>(w->profileShown);
            // The window already exists, so this call only changes its text, to message 122.
            TextWindow(app, &w->sideWindows[0], 6, 8, 3, 16, 2, 1, w->sideEntry, 128);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            RecorderApp_SetSubState(app, 5);
        }
        break;
    }
    return 0;
}

s32 BackFromProfile(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        // Cleared at the start because ListInputStep does nothing while it is set, and the last
        // step needs it to redraw the list.
        w->profileShown = 0;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        FreePanel(app, w);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        if (BoxView_Blend(w, 0, 1)) {
            RecorderApp_ClearTilemaps(app, { 2 });
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
            ListGround(app);
            RecorderApp_SetStep(app, 3);
        }
        break;
    default:
        if (BoxView_Blend(w, 1, 1)) {
            w->sideEntry = kProfileToggle;
            TextWindow(app, &w->sideWindows[0], 6, 8, 3, 16, 2, 1, w->sideEntry, 128);
            // BuildList clears the list window, so cursor, row and scroll position are saved
            // before it.
            const u32 cursor = app->listWindow.cursor;
            const u32 row = app->listWindow.cursorRow;
            const s16 top = app->listWindow.top;
            BuildList(app, w);
            // The list comes back where it was left.
            app->listWindow.cursor = cursor;
            app->listWindow.cursorRow = row;
            app->listWindow.top = top;
            // -1 matches no real position, so the next redraw draws the rows anew.
            app->listWindow.lastDrawn = -1;
            // Draws the restored position and moves the ring there before BG2 is switched on.
            ListInputStep(app, w);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            RecorderApp_SetSubState(app, 5);
        }
        break;
    }
    return 0;
}

s32 OpenBox(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        SideWindows(app, w, false);
        // As in BackToCategories, either the panel or the title and list exist, depending on the
        // view the box was opened from.
        if (w->profileShown != 0) {
            FreePanel(app, w);
        } else {
            CategoryTitle(app, w, false);
            FreeList(app, w);
        }
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        RecorderCursor_SetActive(app->cursorRingMain, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 0, 0)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        const u8 *result = CursorResult(app, w);
        app->spritesBusy = 1;
        // Without a record under the cursor no new snapshot is taken and the owner's message is
        // left out; the steps continue all the same.
        if (result != nullptr) {
            BoxView_TakeSnapshot(w, result + kProfileSize);
        }
        w->cursorSlot = 0;
        BoxView_FirstSlot(w);
        LoadPanelAlt(app);
        BoxView_CreateWindows(app, w);
        BoxView_Draw(app, w);
        if (result != nullptr) {
            BoxView_PrintOwnerMessage(app, w, kOwnerMessage + static_cast<u32>(w->category), result);
        }
        // Picture and icons are made now but stay hidden until the backgrounds have blended in.
        BoxView_ShowPicture(w, false);
        BoxView_ShowIcons(w, false);
        app->spritesBusy = 0;
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_LoadTilemap(app, kViewTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_SetStep(app, 3);
        break;
    }
    case 3:
        if (BoxView_Blend(w, 1, 0)) {
            BoxView_ShowPicture(w, true);
            BoxView_ShowIcons(w, true);
            // This window starts at tile 1 of layer 6, as the side windows did, so it relies on
            // step 0 having removed them.
            TextWindow(app, &w->viewWindow, 6, 12, 6, 8, 4, 1, kNextCreature, 64);
            w->viewWindowShown = true;
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1);
            GX_SetMainBlendAlpha(0, 0, 0, 31);
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        if (BoxView_Fade(app, w, 0)) {
            BoxView_FirstSlot(w);
            PlaceViewRing(app, w);
            RecorderCursor_SetActive(app->cursorRingMain, 1);
            RecorderCursor_SetVisible(app->cursorRingMain, 1);
            RecorderCursor_SetRadius(app->cursorRingMain, 12, 12);
            // The first creature cries once the fade has ended; later cries come from the next
            // button in BoxBrowse_OnTouch.
            Cry(w);
            w->current = w->managers[BOX_VIEW_VIEW_BUTTONS];
            RecorderApp_SetSubState(app, 10);
        }
        break;
    }
    return 0;
}

s32 BackFromBox(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        AlphaFade_Init(&w->blend, 1);
        app->spritesBusy = 1;
        BoxView_DeletePicture(w);
        BoxView_DeleteIcons(app, w);
        app->spritesBusy = 0;
        BoxView_ClearNames(w);
        RecorderApp_ClearTilemaps(app, { 2 });
        BoxView_RemoveWindows(w);
        RemoveWindow(&w->viewWindow);
        w->viewWindowShown = false;
        // A box opened from a profile therefore returns to the list, not to the profile.
        w->profileShown = 0;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 0, 0)) {
            ListGround(app);
            RecorderApp_LoadTilemap(app, kListSubTilemap, 7);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (BoxView_Blend(w, 1, 0)) {
            // The position is carried over BuildList in the same way as in BackFromProfile.
            const u32 cursor = app->listWindow.cursor;
            const u32 row = app->listWindow.cursorRow;
            const s16 top = app->listWindow.top;
            RecorderCursor_SetActive(app->cursorRingMain, 1);
            BuildList(app, w);
            app->listWindow.cursor = cursor;
            app->listWindow.cursorRow = row;
            app->listWindow.top = top;
            app->listWindow.lastDrawn = -1;
            // OpenBox removed both windows, so they are added anew; with profileShown at 0 the
            // toggle reads message 121.
            SideWindows(app, w, true);
            ListInputStep(app, w);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            w->current = w->managers[BOX_VIEW_LIST_BUTTONS];
            RecorderApp_SetSubState(app, 5);
        }
        break;
    }
    return 0;
}

s32 CancelCategories(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        BoxView_RemoveCategories(w);
        AlphaFade_Init(&w->blend, 1);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    default: {
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 0);
        if (faded && blended) {
            // Sub-state 13 is Leave, the last entry of kHandlers.
            RecorderApp_SetSubState(app, 13);
        }
        break;
    }
    }
    return 0;
}

// The first frame frees what belongs to this screen and asks for the screen swap. From step 1 on,
// BoxView_LeaveSteps does the rest, one call a frame.
s32 Leave(RecorderAppContext *app, BoxViewWork *w)
{
    if (app->step == 0) {
        app->spritesBusy = 1;
        BoxView_RemoveWindows(w);
        BoxView_FreeBar(app, w);
        RecorderCursor_SetActive(app->cursorRingSub, 0);
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        RecorderCursor_SetActive(app->cursorRingMain, 1);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        app->spritesBusy = 0;
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    BoxView_LeaveSteps(app, w);
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, BoxViewWork *);
// Indexed by subState, so the order is fixed: the numbers passed to RecorderApp_SetSubState in
// these functions are positions in this table. UpdateManager stands at 3 for the categories and at
// 10 for the box view, where only buttons are awaited.
constexpr Handler kHandlers[] = { BoxView_Start, BoxView_DimMenu, CategoryScreen, UpdateManager, Fetch, ListInput,
    BackToCategories, ShowProfile, BackFromProfile, OpenBox, UpdateManager, BackFromBox, CancelCategories, Leave };

} // namespace

// Turns a button press into the next sub-state. Each button set is heard only in the sub-state
// that waits for it, so a press during a transition, or a second one after the sub-state has
// changed, is ignored.
void BoxBrowse_OnTouch(u32 manager, u32 button, RecorderAppContext *app)
{
    BoxViewWork *w = BoxView_WorkOf(app);
    if (w == nullptr || app->topState == nullptr || *app->topState != 7) {
        return;
    }
    switch (manager) {
    case BOX_VIEW_BROWSE_CATEGORIES:
        if (app->subState != 3) {
            return;
        }
        RecorderApp_TouchFeedback(app);
        // Buttons from 0 up to BOX_VIEW_CATEGORIES - 1 choose a category and start the fetch;
        // higher numbers cancel.
        if (button < BOX_VIEW_CATEGORIES) {
            w->category = static_cast<s32>(button);
            RecorderApp_SetSubState(app, 4);
        } else {
            RecorderApp_SetSubState(app, 12);
        }
        break;
    case BOX_VIEW_LIST_BUTTONS:
        if (app->subState != 5) {
            return;
        }
        RecorderApp_TouchFeedback(app);
        if (button == 0) {
            // Button 0 toggles: from the list it opens the profile (7), from the profile it goes
            // back (8).
            RecorderApp_SetSubState(app, w->profileShown != 0 ? 8 : 7);
        } else if (button == 1) {
            RecorderApp_SetSubState(app, 9);
        } else {
            RecorderApp_SetSubState(app, 6);
        }
        break;
    default:
        if (app->subState != 10) {
            return;
        }
        RecorderApp_TouchFeedback(app);
        if (button == 0) {
            // The slot wraps from the last one to 0 before BoxView_NextSlot gets its turn.
            w->cursorSlot = (w->cursorSlot + 1) % static_cast<s32>(BOX_VIEW_SLOTS);
            BoxView_NextSlot(w);
            PlaceViewRing(app, w);
            // The picture is replaced here, so SpriteTask is held off meanwhile.
            app->spritesBusy = 1;
            BoxView_DrawPicture(app, w);
            app->spritesBusy = 0;
            BoxView_PrintSpeciesName(app, w);
            Cry(w);
        } else {
            RecorderCursor_SetVisible(app->cursorRingMain, 0);
            RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
            RecorderApp_SetSubState(app, 11);
        }
        break;
    }
}

// Takes over the received boxes, and only while top state 7 is running. The work keeps pointers to
// the records, so these must stay valid for as long as the list, a profile or OpenBox still reads
// them.
void BoxBrowse_TakeList(RecorderAppContext *app)
{
    BoxViewWork *w = BoxView_WorkOf(app);
    if (w == nullptr || app->topState == nullptr || *app->topState != 7) {
        return;
    }
    const u8 *records[BOX_VIEW_RECEIVED_MOST] = {};
    const u32 n = DataStation_GetBoxList(RecorderStation_Get(app), records, BOX_VIEW_RECEIVED_MOST);
    w->receivedCount = 0;
    for (u32 i = 0; i < BOX_VIEW_RECEIVED_MOST; i++) {
        // Places past the answer are set to null, so nothing of an earlier fetch remains.
        w->received[i] = i < n ? records[i] : nullptr;
        if (i < n && records[i] != nullptr) {
            // The count ends up one past the last record that is not null: three records in places
            // 0 to 2 give 3.
            w->receivedCount = static_cast<s32>(i) + 1;
        }
    }
}

s32 BoxBrowse_Run(RecorderAppContext *app)
{
    constexpr s32 kCount = static_cast<s32>(sizeof kHandlers / sizeof kHandlers[0]);
    // A sub-state outside the table does nothing, which keeps the index below within bounds.
    if (app->subState < 0 || app->subState >= kCount) {
        return 0;
    }
    BoxViewWork *w = BoxView_WorkOf(app);
    // Only sub-state 0, BoxView_Start, may run without the work; the other handlers read it
    // without testing.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
