// Top state 13: the battle-video search by up to three conditions (battle
// mode, one species seen in the creature index, the player's own country
// and region), its results with their icon rows, a result's detail page,
// its download, playback and saving (recorder_online_video.h). One table
// of 32 handlers; 0, 1 and the page's and saving's steps are shared with
// top state 14.
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_index_groups.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/party/country_table.h"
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

namespace {

// The message bank BuildSpeciesList opens for species names, and the highest species number this
// screen accepts. Numbers above the limit are printed as "any" and are not taken from the picker.
constexpr u32 kSpeciesBank = 412;
constexpr u32 kSpeciesMost = 493;
// Search starts this sound when a request begins and must stop it once the answer is in, whether
// the request succeeded or failed.
constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;

// Text entries of this screen. Some are bases rather than single entries: kConditionLabel + 0, 1
// and 2 label the mode, species and place conditions, in the order of the touch rectangles and the
// windows.
enum : u32 {
    kBackEntry = 3,
    kPlaceRegion = 23,
    kPlaceCountry = 22,
    kPlaceItem = 16,
    kConditionLabel = 48,
    kSaveEntry = 94,
    kHintEntry = 95,
    kSearchEntry = 111,
    kPickMode = 113,
    kPickSpecies = 114,
    kPickPlace = 115,
    kNoCondition = 116,
    kSearching = 117,
    kNoneFound = 118,
    kChooseEntry = 124,
    kAnyEntry = 125,
    kResultsTitle = 126,
    kNoCountry = 128,
};

enum : u32 {
    kConditionsTilemap = 56,
    kConditionsSubTilemap = 59,
    kPlaceTilemap = 57,
    kSpeciesTilemap = 58,
    kGroupsTilemap = 60,
    kModeTilemap = 61,
    kListTilemap = 4,
    kListSubTilemap = 7,
};

constexpr u8 kScreenPriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 2 };
// Three colour numbers packed into one word as 15, 13 and 0. The grey set differs in the first two
// and marks species groups in which nothing has been seen.
constexpr u32 kColours = 15u << 16 | 13u << 8 | 0u;
constexpr u32 kGreyColours = 12u << 16 | 11u << 8 | 0u;

// Touch rectangles {top, bottom, left, right}.
const TouchShape kConditionRects[5] = { { { 16, 48, 40, 216 } }, { { 56, 88, 40, 216 } }, { { 96, 128, 40, 216 } },
    { { 152, 184, 32, 128 } }, { { 152, 184, 128, 224 } } };
// The index is the species group number. DrawGroupLabels also derives its windows from these
// rectangles by dividing by 8, so the edges have to stay multiples of 8 and each area 32 by 24
// pixels, or the 12 tiles reserved per label no longer fit.
const TouchShape kGroupRects[RECORDER_SPECIES_GROUPS] = { { { 24, 48, 40, 72 } }, { { 24, 48, 112, 144 } },
    { { 24, 48, 184, 216 } }, { { 56, 80, 40, 72 } }, { { 56, 80, 112, 144 } }, { { 56, 80, 184, 216 } },
    { { 88, 112, 40, 72 } }, { { 88, 112, 112, 144 } }, { { 88, 112, 184, 216 } } };
// The single centred back button, polled by the pickers and the results list. It goes with the
// bar's one-button form; in the two-button form the condition screen uses the last two entries of
// kConditionRects instead.
constexpr TouchShape kBackArea { { 152, 184, 80, 176 } };
constexpr TouchShape kOpenArea { { 32, 96, 80, 176 } };
// Only the rows on screen at once have a rectangle: three of 32 pixels for modes, six of 16 pixels
// for species. Longer lists scroll beneath them, so the row count in the matching ListDescription
// must equal the array's size.
const TouchShape kModeRows[3] = { { { 24, 56, 48, 208 } }, { { 56, 88, 48, 208 } }, { { 88, 120, 48, 208 } } };
const TouchShape kSpeciesRows[6] = { { { 24, 40, 56, 192 } }, { { 40, 56, 56, 192 } }, { { 56, 72, 56, 192 } },
    { { 72, 88, 56, 192 } }, { { 88, 104, 56, 192 } }, { { 104, 120, 56, 192 } } };
const TouchShape kPlaceRows[1] = { { { 24, 56, 56, 200 } } };

// Battle-mode picker items: {label, id = filter value, value}.
constexpr ListItem kBaseModes[5] = { { 169, 250, 250 }, { 170, 251, 251 }, { 171, 252, 252 }, { 172, 253, 253 },
    { 173, 14, 14 } };
// The size of the full mode list: four values from 250 up, then nineteen from 14 up.
constexpr u32 kFullModeCount = 23;
struct FullModes {
    ListItem items[kFullModeCount];
    constexpr FullModes()
        : items {}
    {
        for (u32 i = 0; i < kFullModeCount; i++) {
            // The first four items take values 250 to 253, and the rest continue from 14. For
            // example, i = 3 gives label 172 and value 253, i = 4 gives label 173 and value 14,
            // and i = 22 gives label 191 and value 32. The first five items therefore equal
            // kBaseModes.
            const u32 v = i < 4 ? 250 + i : 14 + (i - 4);
            items[i] = ListItem { 169 + i, v, v };
        }
    }
};
constexpr FullModes kFullModes {};
// The place picker has one row, and its id is never looked at beyond being positive. It must not
// be 0, because PickerFrame returns 0 for "nothing touched".
constexpr ListItem kPlaceItems[1] = { { kPlaceItem, 13, 13 } };

// Upper-screen condition windows: three labels, then the mode, species
// and place values.
struct WindowSpot {
    u8 x, y, width, height;
};
// Width times height decides how many tiles each window takes, and DrawConditionWindows packs them
// one after another from 256. Making a window larger moves all those after it.
constexpr WindowSpot kConditionSpots[ONLINE_VIDEO_CONDITION_WINDOWS] = { { 4, 3, 15, 2 }, { 4, 9, 15, 2 },
    { 4, 13, 15, 2 }, { 5, 5, 20, 4 }, { 5, 11, 20, 2 }, { 5, 15, 20, 2 } };
constexpr WindowSpot kLabelSpots[3] = { { 7, 3, 20, 2 }, { 7, 8, 20, 2 }, { 7, 13, 20, 2 } };
// Each label window is 20 by 2, so it needs 40 tiles: 256, 296 and 336 follow on without overlap
// and end before 376.
constexpr u16 kLabelBases[3] = { 256, 296, 336 };

// The result can be null, so the touch callbacks and the entry points test it before use. The
// handlers after sub-state 0 rely on VideoSearch_Run having done so.
OnlineVideoWork *WorkOf(RecorderAppContext *app)
{
    return OnlineVideo_GetWork(app);
}

// Decides both which mode list is offered and which value stands for "any mode" in a request.
bool FullModeList(const RecorderAppContext *app)
{
    return RecorderHost_IsFullMenu(app) != 0;
}


// The search button is refused while this is false. Country and region are tested separately
// although the place picker sets them together.
bool AnyConditionSet(const OnlineVideoWork *w)
{
    return w->species != ONLINE_VIDEO_ANY_SPECIES || w->mode != ONLINE_VIDEO_ANY || w->country != ONLINE_VIDEO_ANY
        || w->region != ONLINE_VIDEO_ANY;
}

// Called when the condition screen is first built, not when the user comes back to it, so the
// chosen conditions survive a look at the results.
void ResetConditions(OnlineVideoWork *w)
{
    w->species = ONLINE_VIDEO_ANY_SPECIES;
    w->mode = w->country = w->region = ONLINE_VIDEO_ANY;
}

bool Fade(RecorderAppContext *app, OnlineVideoWork *w, u32 direction)
{
    return VideoPage_Fade(app, &w->page, direction);
}

// Both engines' OBJ palettes 2-3 tinted (the results list).
bool FadeBoth(RecorderAppContext *app, OnlineVideoWork *w, u32 direction)
{
    const bool done = VideoPage_Fade(app, &w->page, direction);
    // The mask 0x000C has bits 2 and 3 set, for palettes 2 and 3. VideoPage_Fade has already moved
    // page.fade this frame, so the main engine gets the same tint level as the sub engine; calling
    // this first would leave it one step behind.
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, w->page.fade);
    return done;
}

bool Blend(OnlineVideoWork *w, u32 direction, u32 screens)
{
    return VideoPage_Blend(&w->page, direction, screens);
}

// A null text still clears the window and copies it out, so a failed string leaves a blank and not
// the previous value. The string stays the caller's to free.
void PrintText(Window *window, const String *text, u32 x, u32 colours)
{
    Window_FillColor(window, 0);
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
    Window_PutAndCopy(window);
}

// VideoPage_Entry hands over a new string, which is freed here once printed. An entry out of range
// gives null and so an empty window.
void PrintEntry(RecorderAppContext *app, Window *window, u32 entry)
{
    String *text = VideoPage_Entry(app, entry);
    PrintText(window, text, 0, kColours);
    if (text != nullptr) {
        String_Free(text);
    }
}

// The chosen mode is shown with other entries than the picker's rows, which begin at 169. Values
// 14 to 32 map to 146 to 164, and 250 to 253 go on from there as 165 to 168. Without the separate
// first case, 250 would become 382.
u32 ModeTextEntry(u8 mode)
{
    if (mode >= 250 && mode <= 253) {
        return mode - 85u;
    }
    return mode == ONLINE_VIDEO_ANY ? kAnyEntry : mode + 132u;
}

// Compares with the full count and not with zero, because the results list borrows the first
// window for its title and sets the count to 1. Printing a value then would write to windows that
// were not added.
bool ConditionWindowsShown(const OnlineVideoWork *w)
{
    return w->conditionWindowCount == ONLINE_VIDEO_CONDITION_WINDOWS;
}

void PrintMode(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (ConditionWindowsShown(w)) {
        PrintEntry(app, &w->conditionWindows[3], ModeTextEntry(w->mode));
    }
}

// Number 0 and numbers above the limit are shown as "any" instead of being looked up by name.
void PrintSpecies(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (!ConditionWindowsShown(w)) {
        return;
    }
    if (w->species == ONLINE_VIDEO_ANY_SPECIES || w->species == 0 || w->species > kSpeciesMost) {
        PrintEntry(app, &w->conditionWindows[4], kAnyEntry);
        return;
    }
    String *name = MessageLoader_GetSpeciesName(w->species, RECORDER_HEAP);
    PrintText(&w->conditionWindows[4], name, 0, kColours);
    if (name != nullptr) {
        String_Free(name);
    }
}

// Prints "any", the country alone, or the region through a template. If one of the three
// allocations fails the window keeps its old content, and whatever was made is still freed.
void PrintPlace(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (!ConditionWindowsShown(w)) {
        return;
    }
    if (w->country == ONLINE_VIDEO_ANY && w->region == ONLINE_VIDEO_ANY) {
        PrintEntry(app, &w->conditionWindows[5], kAnyEntry);
        return;
    }
    // TakeOwnPlace stores region 0 for a profile without a usable region, so 0 has to select the
    // country pattern here.
    const bool region = w->region != 0 && w->region != ONLINE_VIDEO_ANY;
    String *pattern = VideoPage_Entry(app, region ? kPlaceRegion : kPlaceCountry);
    String *out = String_New(160, RECORDER_HEAP);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    if (pattern != nullptr && out != nullptr && t != nullptr) {
        if (region) {
            StringTemplate_SetRegionName(t, 0, w->country, w->region);
        } else {
            StringTemplate_SetCountryName(t, 0, w->country);
        }
        StringTemplate_Format(t, out, pattern);
        PrintText(&w->conditionWindows[5], out, 0, kColours);
    }
    for (String *s : { pattern, out }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
}

// Adds and fills the six windows on layer 2. The call does nothing while any condition window
// exists, so the results title, which uses the same array, must be removed first.
void DrawConditionWindows(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->bgConfig == nullptr || w->conditionWindowCount != 0) {
        return;
    }
    // The base advances by the area of each window: 256, 286, 316, 346, 426 and 466, ending at
    // 506.
    u16 base = 256;
    for (u32 k = 0; k < ONLINE_VIDEO_CONDITION_WINDOWS; k++) {
        const WindowSpot &s = kConditionSpots[k];
        Window_Add(app->bgConfig, &w->conditionWindows[k], 2, s.x, s.y, s.width, s.height, 14, base);
        base = static_cast<u16>(base + s.width * s.height);
    }
    // The count has to be set before the three value printers run. They test it through
    // ConditionWindowsShown and would return without printing otherwise.
    w->conditionWindowCount = ONLINE_VIDEO_CONDITION_WINDOWS;
    for (u32 k = 0; k < 3; k++) {
        PrintEntry(app, &w->conditionWindows[k], kConditionLabel + k);
    }
    PrintMode(app, w);
    PrintSpecies(app, w);
    PrintPlace(app, w);
}

// The count is the only record of which windows exist. Setting it to zero makes a second call
// harmless and lets the draw functions add windows again.
void RemoveWindows(Window *windows, u32 *count)
{
    for (u32 k = 0; k < *count; k++) {
        Window_ClearAndCopyToVram(&windows[k]);
        Window_Remove(&windows[k]);
    }
    *count = 0;
}

void RemoveConditionWindows(OnlineVideoWork *w)
{
    RemoveWindows(w->conditionWindows, &w->conditionWindowCount);
}

void RemoveTouchWindows(OnlineVideoWork *w)
{
    RemoveWindows(w->touchWindows, &w->touchWindowCount);
}

// These labels, the group labels and the results hint share touchWindows. Each of them draws only
// when the count is zero, so a screen that skips RemoveTouchWindows on the way out leaves the next
// one without its labels.
void DrawConditionLabels(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->bgConfig == nullptr || w->touchWindowCount != 0) {
        return;
    }
    for (u32 k = 0; k < 3; k++) {
        const WindowSpot &s = kLabelSpots[k];
        Window_Add(app->bgConfig, &w->touchWindows[k], 6, s.x, s.y, s.width, s.height, 14, kLabelBases[k]);
        PrintEntry(app, &w->touchWindows[k], kConditionLabel + k);
    }
    w->touchWindowCount = 3;
}

void OnConditionTouch(u32 button, u32 event, void *data);
void OnGroupTouch(u32 button, u32 event, void *data);

// Makes both managers together, skipping one that exists, so they last through all the pickers
// until the search succeeds or the screen is left. The app record is the callback data and is cast
// back in the callbacks.
void CreateConditionManagers(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (w->conditionButtons == nullptr) {
        w->conditionButtons = TouchButtons_New(kConditionRects, 5, OnConditionTouch, app, RECORDER_HEAP);
    }
    if (w->groupButtons == nullptr) {
        w->groupButtons
            = TouchButtons_New(kGroupRects, RECORDER_SPECIES_GROUPS, OnGroupTouch, app, RECORDER_HEAP);
    }
}

void FreeConditionManagers(OnlineVideoWork *w)
{
    for (TouchButtons **m : { &w->conditionButtons, &w->groupButtons }) {
        if (*m != nullptr) {
            TouchButtons_Free(*m);
            *m = nullptr;
        }
    }
}

// Takes touches on the condition screen. It acts on event 0 in sub-state 3 alone and merely picks
// the next sub-state; windows and managers are freed by that sub-state's own first step, not from
// inside the callback.
void OnConditionTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    OnlineVideoWork *w = WorkOf(app);
    if (event != 0 || w == nullptr || app->subState != 3) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    switch (button) {
    case 0:
    case 1:
        w->chosenCondition = static_cast<u8>(button);
        RecorderApp_SetSubState(app, 5);
        break;
    case 2: {
        // Country 0 means the player has no place to search by. The touch is then refused with a
        // message and the sub-state stays at 3, so TakeOwnPlace is normally reached with a country
        // set.
        const u8 *own = app->storedProfiles[0];
        if (own == nullptr || ShareProfile_GetCountry(own) == 0) {
            Sound_PlayEffect(RECORDER_SE_REFUSED);
            RecorderApp_ReprintMessage(app, kNoCountry);
            break;
        }
        w->chosenCondition = 2;
        RecorderApp_SetSubState(app, 5);
        break;
    }
    case 3:
        RecorderApp_SetSubState(app, 4);
        break;
    // The remaining rectangle is the search button. At least one condition is required; otherwise
    // the screen stays and says so.
    default:
        if (AnyConditionSet(w)) {
            RecorderApp_SetSubState(app, 12);
        } else {
            Sound_PlayEffect(RECORDER_SE_REFUSED);
            RecorderApp_ReprintMessage(app, kNoCondition);
        }
        break;
    }
}

// Releases the names, the items and the species numbers, and lowers speciesListReady. The open
// list window works on the items and names, so ClosePicker has to run before this.
void FreeSpeciesList(OnlineVideoWork *w)
{
    if (w->speciesNames != nullptr) {
        MessageLoader_Free(w->speciesNames);
        w->speciesNames = nullptr;
    }
    for (void **p : { reinterpret_cast<void **>(&w->speciesItems), reinterpret_cast<void **>(&w->groupSpecies) }) {
        if (*p != nullptr) {
            Heap_Free(*p);
            *p = nullptr;
        }
    }
    w->groupSpeciesCount = 0;
    w->speciesListReady = 0;
}

// Prepares the species list of one group: the seen species numbers, one list item for each, and
// the names. An empty group or a failed allocation frees everything and returns false, so the
// ready flag is set only for a list with at least one item.
bool BuildSpeciesList(RecorderAppContext *app, OnlineVideoWork *w, u32 group)
{
    FreeSpeciesList(w);
    u32 count = 0;
    w->groupSpecies = RecorderApp_LoadSeenSpeciesOfGroup(app->saveData, group, RECORDER_HEAP, &count);
    if (w->groupSpecies == nullptr || count == 0) {
        FreeSpeciesList(w);
        return false;
    }
    w->speciesItems = static_cast<ListItem *>(Heap_AllocFromHead(RECORDER_HEAP, count * sizeof(ListItem)));
    if (w->speciesItems == nullptr) {
        FreeSpeciesList(w);
        return false;
    }
    for (u32 i = 0; i < count; i++) {
        // Label, id and value are all the species number. The label therefore picks the name from
        // the species bank, and the id that PickerFrame returns is the species itself.
        w->speciesItems[i] = ListItem { w->groupSpecies[i], w->groupSpecies[i], w->groupSpecies[i] };
    }
    w->groupSpeciesCount = count;
    // Without the message archive the names stay null and the list still counts as ready;
    // OpenPicker then takes its branch without names.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        w->speciesNames = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kSpeciesBank, RECORDER_HEAP);
    }
    w->speciesListReady = 1;
    return true;
}

// Does not change the step itself. A successful build raises speciesListReady, which GroupGrid
// reads right after updating the buttons, in the same frame. The range test protects the index
// into groupSeen.
void OnGroupTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    OnlineVideoWork *w = WorkOf(app);
    if (event != 0 || w == nullptr || app->subState != 8 || app->step != 2 || button >= RECORDER_SPECIES_GROUPS) {
        return;
    }
    // The seen flag is tested first, so a grey group is refused without loading any species.
    if (!w->groupSeen[button] || !BuildSpeciesList(app, w, button)) {
        Sound_PlayEffect(RECORDER_SE_REFUSED);
    }
}

void DrawGroupLabels(RecorderAppContext *app, OnlineVideoWork *w)
{
    // The flags are refreshed before the window checks below, because OnGroupTouch depends on them
    // even when no labels can be drawn.
    for (u32 n = 0; n < RECORDER_SPECIES_GROUPS; n++) {
        w->groupSeen[n] = RecorderApp_GroupHasSeenSpecies(app->saveData, n, RECORDER_HEAP);
    }
    if (app->bgConfig == nullptr || w->touchWindowCount != 0) {
        return;
    }
    for (u32 n = 0; n < RECORDER_SPECIES_GROUPS; n++) {
        const TouchShape &r = kGroupRects[n];
        // Turns pixels into tiles. The first rectangle, top 24, bottom 48, left 40 and right 72,
        // gives left 5, top 3, width 4 and height 3.
        const u8 left = static_cast<u8>(r.rect.left / 8);
        const u8 top = static_cast<u8>(r.rect.top / 8);
        const u8 width = static_cast<u8>(r.rect.right / 8 - left);
        const u8 height = static_cast<u8>(r.rect.bottom / 8 - top);
        Window *window = &w->touchWindows[n];
        // Each label takes 4 x 3 = 12 tiles, starting from tile 1: group 0 has 1 to 12 and group 8
        // has 97 to 108.
        Window_Add(app->bgConfig, window, 6, left, top, width, height, 14, static_cast<u16>(1 + 12 * n));
        Window_FillColor(window, 0);
        String *text = VideoPage_Entry(app, RECORDER_SPECIES_GROUP_LABEL + n);
        if (text != nullptr) {
            const u32 x = Font_GetCenteredX(0, text, 0, width * 8u);
            TextPrinter_AddWithColors(window, 0, text, x, 4, TEXT_PRINTER_INSTANT_NO_COPY,
                w->groupSeen[n] ? kColours : kGreyColours, nullptr);
            String_Free(text);
        }
        Window_PutAndCopy(window);
    }
    w->touchWindowCount = RECORDER_SPECIES_GROUPS;
}

// The picker's list window and scroller.
void OpenPicker(RecorderAppContext *app, OnlineVideoWork *w, MessageLoader *names)
{
    // spritesBusy is raised around the creation and release of the arrow sprites and lowered again
    // before the function ends. Keep new sprite work here inside the pair.
    app->spritesBusy = 1;
    DragScroller_CreateArrows(&app->scroller, app);
    // A picker starts from a cleared list window. BuildResults leaves this out on purpose of its
    // kept cursor.
    ListWindow_Clear(&app->listWindow);
    if (names != nullptr) {
        ListWindow_InitNames(&app->listWindow, app, names, &w->list);
        app->listWindow.pairs = 0;
    } else {
        ListWindow_Init(&app->listWindow, app, &w->list);
    }
    DragScroller_SetEnabled(&app->scroller, &app->listWindow);
    ListWindow_CreateArrows(&app->listWindow, app, RECORDER_SCREEN_SUB);
    app->spritesBusy = 0;
}

// One frame of a picker: the id of a touched row, -1 for the back area,
// 0 for nothing.
s32 PickerFrame(RecorderAppContext *app)
{
    // Scrolling is applied before the list looks for a touched row. A touched row wins over the
    // back area, and its id is returned as it is, so no item may use id 0.
    DragScroller_Update(&app->scroller);
    if (app->scroller.direction != 0) {
        ListWindow_Scroll(&app->listWindow, app->scroller.direction);
    }
    const u32 id = ListWindow_Update(&app->listWindow, app);
    if (id != 0) {
        return static_cast<s32>(id);
    }
    if (Touch_IsShapePressed(&kBackArea) != 0) {
        RecorderApp_TouchFeedback(app);
        return -1;
    }
    return 0;
}

// Undoes OpenPicker. The records are cleared last, since the free calls still need the arrows and
// windows stored in them.
void ClosePicker(RecorderAppContext *app)
{
    app->spritesBusy = 1;
    DragScroller_FreeArrows(&app->scroller);
    ListWindow_Free(&app->listWindow);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    DragScroller_Clear(&app->scroller);
    ListWindow_Clear(&app->listWindow);
}

// Sub-state handlers.
s32 BuildConditions(RecorderAppContext *app, OnlineVideoWork *w)
{
    // Step 0 loads everything once; the following frames fade in, and the windows are drawn only
    // when both fades have finished.
    if (app->step == 0) {
        VideoPage_SetBgPriorities(app, kScreenPriorities);
        AlphaFade_Init(&w->page.blend, 0);
        VideoPage_LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kConditionsTilemap, 3);
        RecorderApp_LoadTilemap(app, kConditionsSubTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        VideoPage_CreateBar(app, &w->page, kSearchEntry, 1);
        VideoPage_BarForm(&w->page, true);
        w->grid.nextIcon = VIDEO_GRID_FIRST_ICON;
        CreateConditionManagers(app, w);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    // The fade result is kept in a variable so that the tint and the blend both advance in every
    // frame. Joined directly in one condition, the second would wait until the first had finished.
    // The other handlers follow the same pattern.
    const bool faded = Fade(app, w, 0);
    if (Blend(w, 0, 0) && faded) {
        RecorderApp_ShowMessage(app, kChooseEntry);
        // The reset comes before the windows are drawn, so all three values first appear as "any".
        ResetConditions(w);
        DrawConditionWindows(app, w);
        DrawConditionLabels(app, w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
        RecorderApp_SetSubState(app, 3);
    }
    return 0;
}

// Runs the condition buttons; every way out of this sub-state is chosen by OnConditionTouch.
s32 ConditionInput(RecorderAppContext *, OnlineVideoWork *w)
{
    if (w->conditionButtons != nullptr) {
        TouchButtons_Update(w->conditionButtons);
    }
    return 0;
}

// Sub-state 4 removes the windows and buttons, fades out, swaps the bar for the rebuilt menu, and
// then leaves the remaining frames to the shared step.
s32 LeaveToMenu(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RemoveConditionWindows(w);
        RemoveTouchWindows(w);
        RecorderApp_HideMessage(app);
        FreeConditionManagers(w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = Fade(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        // The bar is freed only after the fade, because it is still on screen and being tinted
        // until then.
        VideoPage_FreeBar(app, &w->page);
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        OnlineVideo_LeaveToMenuFrame(app);
        break;
    }
    return 0;
}

// Sub-state 5 clears the touch screen before a picker. Only the sub screen is blended (2), so the
// condition values on the other screen stay visible and can be updated while the user chooses.
s32 ClosePickerOpen(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RemoveTouchWindows(w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = Fade(app, w, 1);
        if (Blend(w, 1, 2) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    default:
        // Condition 0 goes to the mode picker (6), 1 to the species picker (7) and 2 to the place
        // picker (10).
        RecorderApp_SetSubState(app, w->chosenCondition == 0 ? 6 : (w->chosenCondition == 1 ? 7 : 10));
        break;
    }
    return 0;
}

// Steps shared by the mode and place pickers: 0 set-up done by the caller,
// 1 faded in and opened, 2 input (the caller's), 3 closed, 4 faded away.
bool PickerFadeIn(RecorderAppContext *app, OnlineVideoWork *w, MessageLoader *names, bool fade)
{
    // Without the fade the bar keeps its current tint and only the screen blends. The species list
    // uses this because the group grid left the bar in view.
    const bool faded = fade ? Fade(app, w, 0) : true;
    if (Blend(w, 0, 2) && faded) {
        OpenPicker(app, w, names);
        return true;
    }
    return false;
}

// Pass fade as true when the next screen is the condition screen. The bar then darkens and changes
// to its two-button form while it cannot be seen; with false it stays as a single back button for
// the next picker step.
bool PickerFadeOut(RecorderAppContext *app, OnlineVideoWork *w, bool fade)
{
    const bool faded = fade ? Fade(app, w, 1) : true;
    if (Blend(w, 1, 2) && faded) {
        if (fade) {
            VideoPage_BarForm(&w->page, true);
        }
        return true;
    }
    return false;
}

// Sub-state 6. The mode is set to "any" on entry, so leaving by the back button clears an earlier
// choice rather than keeping it.
s32 ModePicker(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0: {
        RecorderApp_ReprintMessage(app, kPickMode);
        w->mode = ONLINE_VIDEO_ANY;
        PrintMode(app, w);
        VideoPage_BarForm(&w->page, false);
        RecorderApp_LoadTilemap(app, kModeTilemap, 7);
        const bool full = FullModeList(app);
        w->list = ListDescription { full ? kFullModes.items : kBaseModes, full ? kFullModeCount : 5, 2, 7, 3, 18, 12,
            32, 6, 3, kModeRows };
        RecorderApp_SetStep(app, 1);
        break;
    }
    case 1:
        if (PickerFadeIn(app, w, nullptr, true)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        const s32 id = PickerFrame(app);
        // Back arrives as -1 and fails this test, which leaves the mode at "any"; the upper bound
        // keeps the id within the u8 field. Both outcomes then close the picker.
        if (id > 0 && id <= 255) {
            w->mode = static_cast<u8>(id);
            PrintMode(app, w);
        }
        if (id != 0) {
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        ClosePicker(app);
        RecorderApp_SetStep(app, 4);
        break;
    default:
        if (PickerFadeOut(app, w, true)) {
            RecorderApp_SetSubState(app, 11);
        }
        break;
    }
    return 0;
}

// Sub-state 7 runs once per visit and clears the species. Coming back from a species list goes to
// the group grid in 8, not through here.
s32 SpeciesPickerStart(RecorderAppContext *app, OnlineVideoWork *w)
{
    RecorderApp_ReprintMessage(app, kPickSpecies);
    w->species = ONLINE_VIDEO_ANY_SPECIES;
    PrintSpecies(app, w);
    VideoPage_BarForm(&w->page, false);
    RecorderApp_SetSubState(app, 8);
    return 0;
}

// Sub-state 8 shows the nine groups. It ends with a list ready, going on to the species list, or
// by the back area, returning to the conditions.
s32 GroupGrid(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_LoadTilemap(app, kGroupsTilemap, 7);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = Fade(app, w, 0);
        if (Blend(w, 0, 2) && faded) {
            DrawGroupLabels(app, w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        if (w->groupButtons != nullptr) {
            TouchButtons_Update(w->groupButtons);
        }
        // OnGroupTouch may have built the list during the update just above, so the flag is
        // checked afterwards and the grid can leave in the same frame.
        if (w->speciesListReady != 0 || Touch_IsShapePressed(&kBackArea) != 0) {
            RecorderApp_TouchFeedback(app);
            RecorderApp_SetStep(app, 3);
        }
        break;
    case 3:
        RemoveTouchWindows(w);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
        // With a list ready the bar stays as it is for the species list; without one it fades and
        // changes for the condition screen.
        const bool list = w->speciesListReady != 0;
        if (PickerFadeOut(app, w, !list)) {
            RecorderApp_SetSubState(app, list ? 9 : 11);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Sub-state 9 lists the species of the chosen group. A choice returns to the conditions, while
// back returns to the group grid.
s32 SpeciesList(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ReprintMessage(app, kPickSpecies);
        VideoPage_BarForm(&w->page, false);
        RecorderApp_LoadTilemap(app, kSpeciesTilemap, 7);
        w->list = ListDescription { w->speciesItems, w->groupSpeciesCount, 1, 9, 3, 14, 12, 32, 6, 6, kSpeciesRows };
        // Cleared on each entry, because the last step reads it both to decide on the bar fade and
        // to choose the next sub-state.
        w->speciesChosen = false;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PickerFadeIn(app, w, w->speciesNames, false)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        const s32 id = PickerFrame(app);
        // A row sets the species and prints it at once on the upper screen. Back puts it at "any",
        // which is what the window already shows since SpeciesPickerStart.
        if (id > 0 && static_cast<u32>(id) <= kSpeciesMost) {
            w->species = static_cast<u16>(id);
            w->speciesChosen = true;
            PrintSpecies(app, w);
        } else if (id < 0) {
            w->species = ONLINE_VIDEO_ANY_SPECIES;
        }
        if (id != 0) {
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        ClosePicker(app);
        RecorderApp_SetStep(app, 4);
        break;
    default:
        if (PickerFadeOut(app, w, w->speciesChosen)) {
            // The list has to be freed before going back to the grid. With speciesListReady still
            // raised, the grid would leave again in its first input frame. The list window using
            // the items was closed two steps earlier.
            FreeSpeciesList(w);
            RecorderApp_SetSubState(app, w->speciesChosen ? 11 : 8);
        }
        break;
    }
    return 0;
}

// Fills the place condition from the player's own profile; with no profile both values become 0.
// With a region limit of 10, region 9 is kept and region 10 becomes 0.
void TakeOwnPlace(RecorderAppContext *app, OnlineVideoWork *w)
{
    const u8 *own = app->storedProfiles[0];
    const u32 country = own != nullptr ? ShareProfile_GetCountry(own) : 0;
    const u32 region = own != nullptr ? own[SHARE_PROFILE_REGION] : 0;
    w->country = static_cast<u8>(country);
    // A region the country does not have counts as none.
    w->region = static_cast<u8>(region < CountryTable_GetRegionLimit(country) ? region : 0);
}

// Sub-state 10 offers one row, the player's own place. As in the mode picker, entering clears the
// condition and back leaves it cleared.
s32 PlacePicker(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ReprintMessage(app, kPickPlace);
        w->country = w->region = ONLINE_VIDEO_ANY;
        PrintPlace(app, w);
        VideoPage_BarForm(&w->page, false);
        RecorderApp_LoadTilemap(app, kPlaceTilemap, 7);
        w->list = ListDescription { kPlaceItems, 1, 2, 8, 2, 16, 12, 32, 6, 1, kPlaceRows };
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PickerFadeIn(app, w, nullptr, true)) {
            // Drawn after PickerFadeIn reports success, because the list window it draws into is
            // opened there.
            ProfilePanel_DrawPlace(&app->listWindow, app);
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        const s32 id = PickerFrame(app);
        if (id > 0) {
            TakeOwnPlace(app, w);
            PrintPlace(app, w);
        }
        if (id != 0) {
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        ClosePicker(app);
        RecorderApp_SetStep(app, 4);
        break;
    default:
        if (PickerFadeOut(app, w, true)) {
            RecorderApp_SetSubState(app, 11);
        }
        break;
    }
    return 0;
}

// Sub-state 11 restores the touch side after a picker. The condition windows were never removed,
// so only the labels and the message are drawn again.
s32 BackToConditions(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->step == 0) {
        RecorderApp_LoadTilemap(app, kConditionsTilemap, 3);
        RecorderApp_LoadTilemap(app, kConditionsSubTilemap, 7);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    const bool faded = Fade(app, w, 0);
    if (Blend(w, 0, 2) && faded) {
        RecorderApp_ReprintMessage(app, kChooseEntry);
        DrawConditionLabels(app, w);
        RecorderApp_SetSubState(app, 3);
    }
    return 0;
}

// Sub-state 12 sends the request and takes its answer. Success with results goes on to 13; an
// error or an empty answer returns to 3 with the conditions, windows and buttons still in place.
s32 Search(RecorderAppContext *app, OnlineVideoWork *w)
{
    // This gate covers every step: a new search waits for the station to be free, and the last
    // step does not read the result until the request has ended.
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        RecorderApp_ReprintMessage(app, kSearching);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        // An open species is sent as -1. Chosen ones are at most 493 and fit the signed 16-bit
        // value.
        const s16 species = w->species == ONLINE_VIDEO_ANY_SPECIES ? -1 : static_cast<s16>(w->species);
        const u8 mode = VideoSearch_ModeToSend(app, w->mode);
        // A request that is not accepted leaves the step at 1, so it is tried again in the next
        // idle frame.
        if (DataStation_SearchRecordings(RecorderStation_Get(app), species, mode, w->country, w->region) == 1) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    default: {
        DataStationResult r {};
        Sound_StopEffect(kSeWait, 0);
        if (RecorderStation_GetResult(app, &r) != 0 || r.error != 0) {
            // The error's text in this screen's window; no error screen.
            app->errorMessage = RecorderApp_GetErrorMessage(app, 7, static_cast<u32>(r.detail),
                static_cast<u32>(r.kind));
            // Entries counted for an earlier search must not be shown after an error, so the count
            // is dropped and the refusal path below is taken.
            app->receivedCount = 0;
        } else {
            app->errorMessage = kNoneFound;
        }
        if (app->receivedCount > 0) {
            Sound_PlayEffect(kSeDone);
        } else {
            Sound_PlayEffect(RECORDER_SE_REFUSED);
            RecorderApp_ReprintMessage(app, app->errorMessage);
        }
        // New results start with the cursor at the top. Only this and the way back to the
        // conditions reset it; a visit to a detail page does not.
        ListWindow_Clear(&app->listWindow);
        RecorderApp_SetSubState(app, app->receivedCount > 0 ? 13 : 3);
        break;
    }
    }
    return 0;
}

// Sub-state 13 takes the condition screen down once results have arrived. The bar becomes a single
// back button while faded out, ready for the list.
s32 CloseConditions(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->step == 0) {
        RemoveConditionWindows(w);
        RemoveTouchWindows(w);
        RecorderApp_HideMessage(app);
        FreeConditionManagers(w);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    const bool faded = Fade(app, w, 1);
    if (Blend(w, 1, 0) && faded) {
        VideoPage_BarForm(&w->page, false);
        RecorderApp_SetSubState(app, 14);
    }
    return 0;
}

void PlaceListRing(RecorderAppContext *app)
{
    RecorderCursor *ring = app->cursorRingMain;
    // Rows are 24 pixels apart from 76, so row 0 is at 76 and row 4 at 172. ResultsInput uses the
    // same formula for its target, and the two must change together.
    RecorderApp_PlaceCursorRing(app, ring, 16, static_cast<s32>(app->listWindow.cursorRow) * 24 + 76);
    RecorderCursor_SetVisible(ring, 1);
    RecorderCursor_SetRadius(ring, 12, 12);
}

// Borrows the first window of each array for the title and the hint, and sets the counts to 1 so
// that the usual remove functions take them away.
void DrawTitleAndHint(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    if (w->conditionWindowCount == 0) {
        Window_Add(app->bgConfig, &w->conditionWindows[0], 2, 3, 3, 20, 4, 14, 32);
        PrintEntry(app, &w->conditionWindows[0], kResultsTitle);
        w->conditionWindowCount = 1;
    }
    if (w->touchWindowCount == 0) {
        // The helper reports through this flag whether it added the window; the flag becomes the
        // count, so RemoveTouchWindows never touches a window that was not made.
        bool added = false;
        VideoPage_AddTextWindow(app, &w->touchWindows[0], &added, 6, 11, 6, 10, 4, 256, kHintEntry, 80);
        w->touchWindowCount = added ? 1 : 0;
    }
}

// Sub-state 14, entered after a search and again from a detail page. It builds the list, arrows
// and icons over several frames while the screen is dark, then shows them when the fade ends.
s32 BuildResults(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        w->list = ListDescription { nullptr, app->receivedCount, 3, 2, 8, 10, 15, 128, 2, 5, nullptr };
        VideoIconGrid_Open(app, &w->grid);
        VideoPage_LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kListTilemap, 3);
        RecorderApp_LoadTilemap(app, kListSubTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        // The text layer stays hidden while its windows are drawn, and is shown again together
        // with the icons when the fade is over.
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        DrawTitleAndHint(app, w);
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        ListWindow &list = app->listWindow;
        // The cursor kept from the detail page, when still a result.
        if (list.cursor >= app->receivedCount) {
            list.cursor = 0;
            list.cursorRow = 0;
        }
        app->spritesBusy = 1;
        DragScroller_CreateArrows(&app->scroller, app);
        ListWindow_InitNames(&list, app, nullptr, &w->list);
        list.pairs = 1;
        DragScroller_SetEnabled(&app->scroller, &list);
        ListWindow_CreateArrows(&list, app, RECORDER_SCREEN_MAIN);
        app->spritesBusy = 0;
        ListWindow_PlaceArrows(&list, 64, 184);
        ListWindow_UpdateArrowsFull(&list);
        ListWindow_RedrawNames(&list, app);
        VideoIconGrid_Build(app, &w->grid);
        // Records the scroll top the icons were just built for, so VideoIconGrid_Scroll has
        // nothing to rebuild until the list moves.
        w->grid.drawnTop = list.top;
        VideoIconGrid_Show(&w->grid, false);
        RecorderApp_SetStep(app, 3);
        break;
    }
    default: {
        const bool faded = FadeBoth(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            VideoIconGrid_Show(&w->grid, true);
            PlaceListRing(app);
            RecorderApp_SetSubState(app, 15);
        }
        break;
    }
    }
    return 0;
}

// Sub-state 15. Step 0 takes input, the next steps take the list down and fade, and the last one
// moves to nextSubState: 17 for the detail page or 16 for the conditions.
s32 ResultsInput(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0: {
        ListWindow &list = app->listWindow;
        DragScroller_Update(&app->scroller);
        if (app->scroller.direction != 0) {
            ListWindow_MoveCursor(&list, app->scroller.direction);
        }
        ListWindow_RedrawNames(&list, app);
        RecorderCursor_SetTarget(app->cursorRingMain, 16, static_cast<s32>(list.cursorRow) * 24 + 76);
        // Follows the cursor movement above, since a changed scroll top is what makes an icon row
        // be rebuilt.
        VideoIconGrid_Scroll(app, &w->grid);
        // The open area counts only when the cursor stands on a received entry.
        if (Touch_IsShapePressed(&kOpenArea) != 0 && VideoPage_CursorResult(app) != nullptr) {
            RecorderApp_TouchFeedback(app);
            w->nextSubState = 17;
            RecorderApp_SetStep(app, 1);
        } else if (Touch_IsShapePressed(&kBackArea) != 0) {
            RecorderApp_TouchFeedback(app);
            w->nextSubState = 16;
            RecorderApp_SetStep(app, 1);
        }
        break;
    }
    case 1:
        app->spritesBusy = 1;
        DragScroller_FreeArrows(&app->scroller);
        ListWindow_Free(&app->listWindow);
        ListWindow_FreeArrows(&app->listWindow, app);
        app->spritesBusy = 0;
        VideoIconGrid_Close(app, &w->grid);
        RemoveConditionWindows(w);
        RemoveTouchWindows(w);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
        // Going back to the conditions forgets the list position. On the way to the detail page it
        // is kept, so BuildResults can restore the same cursor.
        if (w->nextSubState == 16) {
            DragScroller_Clear(&app->scroller);
            ListWindow_Clear(&app->listWindow);
            w->grid.drawnTop = 0;
        }
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        const bool faded = FadeBoth(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            VideoPage_BarForm(&w->page, true);
            // The labels change while the bar is faded out. BackToResults puts the search label
            // back on the second button, which the condition screen needs later.
            if (w->nextSubState == 17) {
                VideoPage_Relabel(app, &w->page.barA, kBackEntry, 0);
                VideoPage_Relabel(app, &w->page.barB, kSaveEntry, 3);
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

// Sub-state 16 rebuilds the condition screen after the results. The buttons are made anew because
// CloseConditions freed them, and the windows print the conditions still held in the work record.
s32 ResultsToConditions(RecorderAppContext *app, OnlineVideoWork *w)
{
    if (app->step == 0) {
        RecorderApp_LoadTilemap(app, kConditionsTilemap, 3);
        RecorderApp_LoadTilemap(app, kConditionsSubTilemap, 7);
        VideoPage_BarForm(&w->page, true);
        CreateConditionManagers(app, w);
        DrawConditionLabels(app, w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    const bool faded = Fade(app, w, 0);
    if (Blend(w, 0, 0) && faded) {
        RecorderApp_ShowMessage(app, kChooseEntry);
        DrawConditionWindows(app, w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
        RecorderApp_SetSubState(app, 3);
    }
    return 0;
}



// Sub-state 21 removes the detail page and returns to 14. The view is taken down before the copied
// profile and header are freed.
s32 BackToResults(RecorderAppContext *app, OnlineVideoWork *w)
{
    VideoPage &p = w->page;
    if (app->step == 0) {
        VideoPage_FreeManagers(&p);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        VideoPage_RemoveView(app, &p);
        VideoPage_FreeDetailCopies(&p);
        VideoPage_ToggleWindow(app, &p, false);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    const bool faded = Fade(app, w, 1);
    if (Blend(w, 1, 0) && faded) {
        VideoPage_Relabel(app, &p.barA, kBackEntry, 0);
        VideoPage_Relabel(app, &p.barB, kSearchEntry, 1);
        // The labels are restored in both buttons, but the list shows the single-button form;
        // ResultsToConditions brings the second button back.
        VideoPage_BarForm(&p, false);
        RecorderApp_SetSubState(app, 14);
    }
    return 0;
}




using Handler = s32 (*)(RecorderAppContext *, OnlineVideoWork *);
// Adapts a shared step, which takes the app alone, to the two-argument Handler type, so shared and
// local steps can stand in one table.
template <s32 (*Shared)(RecorderAppContext *)> constexpr Handler kShared = OnlineVideo_Step<Shared>;

// Sub-states 0, 1 and 17-31 are the shared steps (the page's build and
// input, toggle, hand-over, the saving flow, download, come-back, restore).
constexpr Handler kHandlers[32] = { kShared<OnlineVideo_Start>, kShared<OnlineVideo_TintAndRoute>, BuildConditions,
    ConditionInput, LeaveToMenu, ClosePickerOpen, ModePicker, SpeciesPickerStart, GroupGrid, SpeciesList,
    PlacePicker, BackToConditions, Search, CloseConditions, BuildResults, ResultsInput, ResultsToConditions,
    kShared<OnlineVideo_BuildPage>, kShared<OnlineVideo_PageInput>, kShared<OnlineVideo_Toggle>,
    kShared<OnlineVideo_HandToPlayback>, BackToResults, kShared<OnlineVideo_OpenSlots>,
    kShared<OnlineVideo_SlotInput>, kShared<OnlineVideo_CancelSave>, kShared<OnlineVideo_AskOverwrite>,
    kShared<OnlineVideo_YesNoInput>, kShared<OnlineVideo_Declined>, kShared<OnlineVideo_Save>,
    kShared<OnlineVideo_DownloadForPage>, kShared<OnlineVideo_ComeBack>, kShared<OnlineVideo_RestorePage> };

} // namespace

// "Any mode" is sent as 255 when the full mode list is available and as 254 when it is not. A
// chosen mode is sent unchanged.
u8 VideoSearch_ModeToSend(const RecorderAppContext *app, u8 mode)
{
    if (mode != ONLINE_VIDEO_ANY) {
        return mode;
    }
    return FullModeList(app) ? 255 : 254;
}

// Gives a cell's icon number in sub-states 14 and 15, where the list is built and used, and -1
// elsewhere or for a cell outside the grid. On -1, hasSprite is left untouched, so the caller
// should check the return value first.
s32 VideoSearch_GetIconNumber(RecorderAppContext *app, u32 row, u32 column, bool *hasSprite)
{
    OnlineVideoWork *w = app->subState >= 14 && app->subState <= 15 ? WorkOf(app) : nullptr;
    if (w == nullptr || row >= VIDEO_GRID_ROWS || column >= VIDEO_GRID_COLUMNS) {
        return -1;
    }
    if (hasSprite != nullptr) {
        *hasSprite = w->grid.cells[row][column].sprite != nullptr;
    }
    return w->grid.cells[row][column].number;
}

// Runs one step of the current sub-state. Conditions go 3, 5, a picker, 11 and back to 3; a search
// goes 12, 13, 14, 15 and then 17 or 16. The bound must match the size of kHandlers.
s32 VideoSearch_Run(RecorderAppContext *app)
{
    if (app->subState < 0 || app->subState >= 32) {
        return 0;
    }
    OnlineVideoWork *w = WorkOf(app);
    // Only the start step may run without a work record; the other handlers use w without testing
    // it.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
