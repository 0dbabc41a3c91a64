// Top states 8 and 9: the data station's rankings (recorder_rankings.h).
#include "game/recorder/recorder_rankings.h"

#include "game/data/records/game_records.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/link/wireless_icon.h"
#include "game/recorder/recorder_panels.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Asks the data station which kinds of ranking are current, submits the player's scores for them
// and shows the rankings that come back. Rankings_Run calls one handler per sub-state, and all of
// them share the block Start hangs on app->screenWork. Replies enter through Rankings_TakeKinds
// and Rankings_TakeRankings, which set flags that FetchAndExchange tests. DrawScreen then builds
// the display and Input runs it; a touch leads to Switch, which redraws for another kind or group,
// or to Leave and LeaveToMenu. An error or empty reply returns to the menu from FetchAndExchange
// itself.
constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;
constexpr u32 kSeScroll = 1370;
constexpr u32 kMainTilemap = 33;
constexpr u32 kSubTilemap = 34;
constexpr u32 kGroups = 3;
// Rows per group: 16 trainer looks, 12 months, 20 species. The offsets in Rankings_BuildRows
// depend on these counts.
constexpr u32 kRowsOfGroup[kGroups] = { 16, 12, 20 };
constexpr u32 kLooks = 16;
constexpr u32 kLastSpecies = 493;
constexpr u32 kEgg = 494;

enum : u32 {
    kBackEntry = 3,
    kNoFavourite = 21,
    kNextEntry = 53,
    kNextKindLabel = 80,
    kNextGroupLabel = 81,
    kPlacesHeading = 82, // + group
    kOwnLine = 85, // + group
    kValuesHeading = 91,
    kFetching = 279,
    kEmptyRankings = 300,
    kFirstLook = 316,
    kFirstKindTitle = 0, // bank 20, + kind - 1
    kFirstUnit = 94, // bank 20, + kind
};

constexpr u32 kColours = 15u << 16 | 13u << 8 | 0u;
constexpr u8 kPriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 2 };

// The index of a rectangle is the button number OnTouch gets: 0 next kind, 1 next group, 2 back.
// The last one covers the back button that CreateBar places at 80, 168.
const TouchShape kRects[3] = { { { 24, 56, 48, 208 } }, { { 80, 112, 48, 208 } }, { { 152, 184, 80, 176 } } };

// Kind to game record, in runs: kinds first..last score records from
// record on (-1: none).
struct KindRun {
    // Both ends belong to the run.
    u8 first, last;
    s16 record;
};
// The runs follow one another without a gap from 1 to 87. Keep it so: a kind that falls between
// two runs would have no record and score 0.
constexpr KindRun kKindRecords[] = { { 1, 1, 73 }, { 2, 2, 76 }, { 3, 3, 78 }, { 4, 4, 79 }, { 5, 14, -1 },
    { 15, 25, 90 }, { 26, 26, 4 }, { 27, 27, 0 }, { 28, 28, 7 }, { 29, 33, 8 }, { 34, 34, 14 }, { 35, 35, 15 },
    { 36, 36, 19 }, { 37, 40, 21 }, { 41, 44, 26 }, { 45, 45, 35 }, { 46, 46, 40 }, { 47, 47, 41 }, { 48, 48, 44 },
    { 49, 52, 113 }, { 53, 53, 45 }, { 54, 54, 117 }, { 55, 78, 46 }, { 79, 79, 118 }, { 80, 80, 119 },
    { 81, 81, 70 }, { 82, 87, -1 } };

// Replaces 0 and anything past the last kind by 1, so that a number from the station can safely
// index titles, units and records.
u32 KnownKind(u32 kind)
{
    return kind >= 1 && kind <= RANKING_LAST_KIND ? kind : 1;
}

// Lowest byte first, read singly so that the address needs no alignment: 01 02 followed by six
// zeroes gives 0x0201 = 513.
u64 GetU64(const u8 *at)
{
    u64 v = 0;
    for (int i = 7; i >= 0; i--) {
        v = v << 8 | at[i];
    }
    return v;
}

u16 GetU16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

RankingWork *WorkOf(RecorderAppContext *app)
{
    return static_cast<RankingWork *>(app->screenWork);
}

// A reply may come in after the screen has changed. screenWork is shared by the screens as an
// untyped pointer, so the top state has to confirm that it really is a RankingWork.
bool OnThisScreen(const RecorderAppContext *app)
{
    return app->topState != nullptr && (*app->topState == 8 || *app->topState == 9) && app->screenWork != nullptr;
}

// The caller owns the string and frees it. Null stands for a missing loader or an entry past the
// end of its bank.
String *EntryOf(MessageLoader *loader, u32 entry)
{
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(loader, entry);
}

// Mode 1 reads the table of values, any other mode the table of places; the two have records of
// different size.
const u8 *RecordOf(const RankingWork *w, s32 kindIndex)
{
    const u32 k = static_cast<u32>(kindIndex) % RANKING_KINDS;
    return w->mode == 1 ? w->values + RANKING_VALUES_RECORD * k : w->positions + RANKING_POSITIONS_RECORD * k;
}

u32 ShownKind(const RankingWork *w)
{
    return KnownKind(w->kinds[static_cast<u32>(w->kindIndex) % RANKING_KINDS]);
}

void BuildCurrentRows(RankingWork *w)
{
    const u32 k = static_cast<u32>(w->kindIndex) % RANKING_KINDS;
    // The groups differ in length: going from 20 species to 12 months would leave eight old rows
    // behind the new ones.
    std::memset(w->rows[k], 0, sizeof w->rows[k]);
    Rankings_BuildRows(RecordOf(w, w->kindIndex), w->mode, w->groupIndex, w->rows[k]);
    w->rowCount = static_cast<s32>(kRowsOfGroup[static_cast<u32>(w->groupIndex) % kGroups]);
}

// Steps the tint once and applies it to the sub screen's sprites, and with mainToo to the main
// screen's as well. Returns true at the end of the count.
bool Fade(RecorderAppContext *app, RankingWork *w, u32 direction, bool mainToo)
{
    const s32 done = FadeCounter_Step(&w->fade, direction);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
    if (mainToo) {
        RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, w->fade);
    }
    return done != 0;
}

bool Blend(RankingWork *w, u32 direction, u32 screens)
{
    return AlphaFade_Step(&w->blend, direction, screens) != 0;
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

// Called from TouchButtons_Update within Input. Presses count only in sub-state 6, so a touch
// cannot change the indices while a switch or fade is under way.
void OnTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    RankingWork *w = WorkOf(app);
    if (event != TOUCH_BUTTON_PRESSED || w == nullptr || app->subState != 6) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    switch (button) {
    case 0:
        // Wraps round: with two kinds 0, 1, 0; with three 0, 1, 2, 0.
        w->kindIndex = (w->kindIndex + 1) % w->kindCount;
        RecorderApp_SetSubState(app, 4);
        break;
    case 1:
        w->groupIndex = (w->groupIndex + 1) % static_cast<s32>(kGroups);
        RecorderApp_SetSubState(app, 4);
        break;
    default:
        RecorderApp_SetSubState(app, 7);
        break;
    }
}

// Both buttons are made although one is shown, so FreeBar always has a pair to free.
void CreateBar(RecorderAppContext *app, RankingWork *w)
{
    if (w->barMade) {
        return;
    }
    RecorderApp_LoadButtonSetB(app, RECORDER_SCREEN_SUB);
    RecorderApp_NewLabelButton(app, &w->barA, RECORDER_SCREEN_SUB, kNextEntry, 32, 168, 36, -8, 0, false);
    RecorderApp_NewLabelButton(app, &w->barB, RECORDER_SCREEN_SUB, kBackEntry, 128, 168, 36, -8, 1, true);
    // One-button form: only B, centred.
    LabelButton_Show(&w->barA, false, false);
    LabelButton_Place(&w->barB, 80, 168, 36, -8);
    w->barMade = true;
}

void FreeBar(RecorderAppContext *app, RankingWork *w)
{
    if (!w->barMade) {
        return;
    }
    LabelButton_Free(&w->barA);
    LabelButton_Free(&w->barB);
    RecorderApp_UnloadButtonSet(app);
    w->barMade = false;
}

void FreeButtons(RankingWork *w)
{
    if (w->buttons != nullptr) {
        TouchButtons_Free(w->buttons);
        w->buttons = nullptr;
    }
}

// A null config marks a window that does not exist yet. An existing one is only cleared, so
// drawing again does not add it twice, and without a background config it stays null and the
// printing is skipped.
void AddWindow(RecorderAppContext *app, Window *window, u8 layer, u8 x, u8 y, u8 width, u8 height, u16 base)
{
    if (app->bgConfig != nullptr && window->config == nullptr) {
        Window_Add(app->bgConfig, window, layer, x, y, width, height, 14, base);
    }
    if (window->config != nullptr) {
        Window_FillColor(window, 0);
    }
}

// The window is reset to empty at the end, which makes its config null and lets AddWindow add it
// afresh.
void RemoveWindow(Window *window)
{
    if (window->config != nullptr) {
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    *window = Window {};
}

void Print(Window *window, const String *text, u32 x, u32 y)
{
    if (window->config != nullptr && text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
}

// The player's own line: the group's entry with the look, month or
// favourite in slot 0 and the name in slot 1.
String *OwnLine(RecorderAppContext *app, RankingWork *w, const u8 *profile)
{
    // The pattern, like the heading of the places, follows the group: entry 85, 86 or 87.
    w->ownLineEntry = kOwnLine + static_cast<u32>(w->groupIndex);
    String *pattern = EntryOf(app->messages, w->ownLineEntry);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    String *out = String_New(160, RECORDER_HEAP);
    if (t != nullptr && profile != nullptr) {
        String *slot0 = nullptr;
        if (w->groupIndex == 0) {
            const u32 look = ShareProfile_GetTrainerLook(profile);
            // A look outside 0 to 15 counts as look 0; look 5 gives entry 316 + 5 = 321.
            w->ownLineSlot = kFirstLook + (look < kLooks ? look : 0);
            slot0 = EntryOf(app->messages, w->ownLineSlot);
        } else if (w->groupIndex == 1) {
            const u32 month = profile[SHARE_PROFILE_MONTH];
            // A month outside 1 to 12 counts as 1.
            w->ownLineSlot = month >= 1 && month <= 12 ? month : 1;
            StringTemplate_SetMonthName(t, 0, w->ownLineSlot);
        } else {
            const u32 species = GetU16(profile + SHARE_PROFILE_SPECIES);
            const bool egg = (profile[SHARE_PROFILE_EGG] & 1) != 0;
            // The egg flag comes before the species, so an egg is named as such whatever species
            // is stored with it.
            if (egg) {
                w->ownLineSlot = kEgg;
                StringTemplate_SetSpeciesWord(t, 0, kEgg);
            } else if (species >= 1 && species <= kLastSpecies) {
                w->ownLineSlot = species;
                StringTemplate_SetSpeciesWord(t, 0, species);
            } else {
                w->ownLineSlot = 0;
                slot0 = EntryOf(app->messages, kNoFavourite);
            }
        }
        if (slot0 != nullptr) {
            StringTemplate_SetStringWithAttributes(t, 0, slot0, 0, 1, 0);
            String_Free(slot0);
        }
        if (String *name = ShareProfile_GetName(profile, RECORDER_HEAP)) {
            RecorderApp_FixName(app, name);
            StringTemplate_SetStringWithAttributes(t, 1, name, 0, 1, 0);
            String_Free(name);
        }
        if (pattern != nullptr && out != nullptr) {
            StringTemplate_Format(t, out, pattern);
        }
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
    if (pattern != nullptr) {
        String_Free(pattern);
    }
    // Owned by the caller. It may be null, and it is empty if there was no profile or pattern to
    // format.
    return out;
}

void DrawTitles(RecorderAppContext *app, RankingWork *w)
{
    // Tiles of layer 2: each title takes 24 * 4 = 96, so the first has 1 to 96 and the second 97
    // to 192. The list begins at 256, clear of both.
    AddWindow(app, &w->titles[0], 2, 4, 3, 24, 4, 1);
    AddWindow(app, &w->titles[1], 2, 4, 9, 24, 4, 1 + 96);
    w->titlesShown = true;
    w->titleEntry = kFirstKindTitle + ShownKind(w) - 1;
    if (String *title = EntryOf(app->messages2, w->titleEntry)) {
        Print(&w->titles[0], title, 0, 0);
        String_Free(title);
    }
    // In mode 1 the groups share one heading; otherwise each has its own, 82 to 84.
    w->headingEntry = w->mode == 1 ? kValuesHeading : kPlacesHeading + static_cast<u32>(w->groupIndex);
    if (String *heading = EntryOf(app->messages, w->headingEntry)) {
        Print(&w->titles[1], heading, 0, 0);
        String_Free(heading);
    }
    if (String *own = OwnLine(app, w, app->storedProfiles[0])) {
        Print(&w->titles[1], own, 0, 16);
        String_Free(own);
    }
    for (Window &window : w->titles) {
        if (window.config != nullptr) {
            Window_PutAndCopy(&window);
        }
    }
}

void RemoveTitles(RankingWork *w)
{
    RemoveWindow(&w->titles[0]);
    RemoveWindow(&w->titles[1]);
    w->titlesShown = false;
}

// The labels lie on the touch rectangles of the sub screen. The first is at y 4 * 8 = 32 within 24
// to 56, the second at 11 * 8 = 88 within 80 to 112. Their 18 tiles make the 144 pixels used for
// centring.
void DrawLabels(RecorderAppContext *app, RankingWork *w)
{
    AddWindow(app, &w->labels[0], 6, 7, 4, 18, 2, 1);
    AddWindow(app, &w->labels[1], 6, 7, 11, 18, 2, 37);
    const u32 entries[2] = { kNextKindLabel, kNextGroupLabel };
    for (u32 k = 0; k < 2; k++) {
        String *text = EntryOf(app->messages, entries[k]);
        if (text != nullptr) {
            Print(&w->labels[k], text, Font_GetCenteredX(0, text, 0, 144), 0);
            String_Free(text);
        }
        if (w->labels[k].config != nullptr) {
            Window_PutAndCopy(&w->labels[k]);
        }
    }
    w->labelsShown = true;
}

void FreeUnit(RankingWork *w)
{
    if (w->unit != nullptr) {
        String_Free(w->unit);
        w->unit = nullptr;
    }
}

// Describes the rows made by BuildCurrentRows and hands them to the app's list window. Rows,
// description and unit stay in the work block, as they are passed on by pointer.
void DrawList(RecorderAppContext *app, RankingWork *w)
{
    app->spritesBusy = 1;
    const bool values = w->mode == 1;
    w->list = ListDescription {};
    w->list.items = w->rows[static_cast<u32>(w->kindIndex) % RANKING_KINDS];
    w->list.count = static_cast<u32>(w->rowCount);
    w->list.rowHeight = values ? 2 : 1;
    w->list.left = 4;
    w->list.top = 15;
    w->list.width = 24;
    w->list.height = 8;
    w->list.firstTile = 256;
    w->list.layer = 2;
    // Either way four units of row height are in view: two rows of 2 or four rows of 1.
    w->list.visibleRows = values ? 2 : 4;
    FreeUnit(w);
    if (values) {
        // Kept until the list is freed, because Input passes it along at each redraw.
        w->unit = EntryOf(app->messages2, ShownKind(w) + kFirstUnit);
    }
    ListWindow_Clear(&app->listWindow);
    ListWindow_InitRanking(&app->listWindow, app, app->messages, &w->list, static_cast<u32>(w->kindIndex),
        static_cast<u32>(w->groupIndex), w->unit);
    DragScroller_SetEnabled(&app->scroller, &app->listWindow);
    ListWindow_CreateArrows(&app->listWindow, app, RECORDER_SCREEN_MAIN);
    ListWindow_PlaceArrows(&app->listWindow, 112, 184);
    w->listMade = true;
    app->spritesBusy = 0;
}

// Does nothing unless a list was made, so it can be called from any way out. The unit goes after
// the list window that was given it.
void FreeList(RecorderAppContext *app, RankingWork *w)
{
    if (!w->listMade) {
        return;
    }
    app->spritesBusy = 1;
    ListWindow_Free(&app->listWindow);
    FreeUnit(w);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    w->listMade = false;
}

// Frees only what hangs on the block by pointer, then the block. Windows, bar and list must be
// gone before, as the flags that tell of them are lost here.
void FreeWork(RecorderAppContext *app)
{
    RankingWork *w = WorkOf(app);
    if (w != nullptr) {
        FreeUnit(w);
        FreeButtons(w);
        Heap_Free(w);
        app->screenWork = nullptr;
    }
}

void ErrorOf(RecorderAppContext *app, u32 requestType)
{
    DataStationResult r {};
    RecorderStation_GetResult(app, &r);
    Sound_StopEffect(kSeWait, 0);
    RecorderApp_ShowError(app, requestType, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
}

// One kind whose record starts with a zero byte is enough to call the whole reply empty. All
// RANKING_KINDS are looked at, even when the player can page through only two.
bool EmptyReply(const RankingWork *w)
{
    if (!w->rankingsTaken) {
        return true;
    }
    for (u32 k = 0; k < RANKING_KINDS; k++) {
        const u8 *record = w->mode == 1 ? w->values + RANKING_VALUES_RECORD * k
                                        : w->positions + RANKING_POSITIONS_RECORD * k;
        if (record[0] == 0) {
            return true;
        }
    }
    return false;
}

// Sub-state handlers.
s32 Start(RecorderAppContext *app, RankingWork *)
{
    auto *w = static_cast<RankingWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(RankingWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // Null pointers, null window configs and false flags are what the making and freeing functions
    // take as not made yet.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    w->mode = app->chosenParam == 1 ? 1 : 0;
    // The number of kinds the first button pages through; OnTouch divides by it, so it must not be
    // 0.
    w->kindCount = RecorderHost_IsFullMenu(app) != 0 ? 3 : 2;
    w->groupCount = static_cast<s32>(kGroups);
    w->rowCount = static_cast<s32>(kRowsOfGroup[0]);
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->blend, 0);
    w->buttons = TouchButtons_New(kRects, 3, OnTouch, app, RECORDER_HEAP);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

// Tints the menu away, then hides it, puts up the bar and asks for the screen swap, and goes on to
// the fetch once the swap is done.
s32 DimMenu(RecorderAppContext *app, RankingWork *w)
{
    switch (app->step) {
    case 0:
        if (RecorderApp_TintMenuAway(app, &w->fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        CreateBar(app, w);
        app->spritesBusy = 0;
        if (app->bgConfig != nullptr) {
            for (u32 layer = 0; layer < 8; ++layer) {
                Bg_SetPriority(layer, kPriorities[layer]);
            }
        }
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetStep(app, 2);
        break;
    default:
        if (RecorderApp_IsScreenSwapDone(app)) {
            RecorderApp_SetSubState(app, 2);
        }
        break;
    }
    return 0;
}

// The way back to the menu after an error or an empty reply, and after
// the leaving steps.
bool BackToMenu(RecorderAppContext *app, RankingWork *w)
{
    if (!RecorderApp_IsScreenSwapDone(app)) {
        return false;
    }
    FadeCounter_Step(&w->fade, 0);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, w->fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
    if (w->fade > 0) {
        return false;
    }
    RecorderApp_ClearTints(app);
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
    FreeWork(app);
    RecorderApp_BackToMenu(app);
    return true;
}

void RebuildMenu(RecorderAppContext *app, RankingWork *w)
{
    // Starts at full tint, which BackToMenu counts down.
    w->fade = 16;
    app->spritesBusy = 1;
    RecorderMenu_Rebuild(app);
    app->spritesBusy = 0;
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
    RecorderApp_RequestScreenSwap(app, 1);
}

// Two requests in turn: the kinds first, then the player's scores for exactly those kinds. The
// idle test at the top stops every step while a request runs, so steps 2 and 4 find a finished
// result. Failures meet at step 5, which takes the screen down and goes back to the menu.
s32 FetchAndExchange(RecorderAppContext *app, RankingWork *w)
{
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, kFetching);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // An answer of 0 means not started; the step stays and asks again on the next call.
        if (DataStation_GetRankingInfo(RecorderStation_Get(app)) != 0) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        DataStationResult r {};
        // The kinds must also have been stored by Rankings_TakeKinds: a good result with too short
        // a reply ends as an error here.
        if (RecorderStation_GetResult(app, &r) != 0 || !w->kindsTaken) {
            RecorderApp_HideMessage(app);
            WaitRing(app, false);
            // Set before the error is shown, so that the leaving steps are next when this handler
            // runs again.
            RecorderApp_SetStep(app, 5);
            ErrorOf(app, 4);
            break;
        }
        const GameRecords *records = app->saveData != nullptr ? SaveData_GetGameRecords(app->saveData) : nullptr;
        for (u32 k = 0; k < RANKING_KINDS; k++) {
            w->scores[k].category = w->kinds[k];
            // Kinds without a game record, and a missing save, submit 0.
            w->scores[k].value = static_cast<s32>(Rankings_ScoreOfKind(records, w->kinds[k]));
        }
        Sound_StopEffect(kSeWait, 0);
        RecorderApp_SetStep(app, 3);
        break;
    }
    case 3:
        if (DataStation_SubmitRanking(RecorderStation_Get(app), app->storedProfiles[0], w->scores) != 0) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4: {
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        if (RecorderStation_GetResult(app, &r) != 0) {
            WaitRing(app, false);
            RecorderApp_SetStep(app, 5);
            ErrorOf(app, 5);
            break;
        }
        if (EmptyReply(w)) {
            WaitRing(app, false);
            RecorderApp_SetStep(app, 5);
            Sound_StopEffect(kSeWait, 0);
            RecorderApp_ShowError(app, 5, 0, 0);
            // Written after RecorderApp_ShowError, so that this entry is the one left standing.
            app->errorMessage = kEmptyRankings;
            break;
        }
        Sound_StopEffect(kSeWait, 0);
        Sound_PlayEffect(kSeDone);
        // DrawScreen takes its list from these rows, so they must be built before the sub-state
        // changes.
        BuildCurrentRows(w);
        WaitRing(app, false);
        RecorderApp_SetSubState(app, 5);
        break;
    }
    case 5:
        app->spritesBusy = 1;
        FreeBar(app, w);
        app->spritesBusy = 0;
        FreeButtons(w);
        RebuildMenu(app, w);
        RecorderApp_SetStep(app, 6);
        break;
    default:
        BackToMenu(app, w);
        break;
    }
    return 0;
}

s32 Unused(RecorderAppContext *, RankingWork *)
{
    return 0;
}

// Redraws for a new kind or group: old texts and list go at once, the blend runs one way and back,
// and the new ones are drawn when it has ended.
s32 Switch(RecorderAppContext *app, RankingWork *w)
{
    switch (app->step) {
    case 0:
        BuildCurrentRows(w);
        RemoveTitles(w);
        FreeList(app, w);
        AlphaFade_Init(&w->blend, 1);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (Blend(w, 0, 1)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (Blend(w, 1, 1)) {
            DrawTitles(app, w);
            DrawList(app, w);
            RecorderApp_SetSubState(app, 6);
        }
        break;
    }
    return 0;
}

// Everything is drawn in one step, then tint and blend bring it in. Layer 2 of both screens, with
// the titles, the list and the labels, is switched on only after both have ended.
s32 DrawScreen(RecorderAppContext *app, RankingWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kMainTilemap, 3);
        RecorderApp_LoadTilemap(app, kSubTilemap, 7);
        DrawTitles(app, w);
        app->spritesBusy = 1;
        DragScroller_CreateArrowsWithAnim(&app->scroller, app, 2);
        app->spritesBusy = 0;
        DrawList(app, w);
        DrawLabels(app, w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_SetStep(app, 1);
        break;
    default: {
        // Both results go into locals so that neither fade waits for the other.
        const bool faded = Fade(app, w, 0, true);
        const bool blended = Blend(w, 1, 0);
        if (faded && blended) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            RecorderApp_SetSubState(app, 6);
        }
        break;
    }
    }
    return 0;
}

s32 Input(RecorderAppContext *app, RankingWork *w)
{
    DragScroller_Update(&app->scroller);
    const s16 top = app->listWindow.top;
    ListWindow_Scroll(&app->listWindow, app->scroller.direction);
    // The sound needs a list that really moved, so dragging past either end is silent.
    if (app->listWindow.top != top) {
        Sound_PlayEffect(kSeScroll);
    }
    ListWindow_RedrawRanking(&app->listWindow, app, static_cast<u32>(w->kindIndex), static_cast<u32>(w->groupIndex),
        w->unit);
    if (w->buttons != nullptr) {
        // Must come last: a press may change kindIndex or groupIndex, and the rows for the new
        // pair are built only by Switch, so the redraw above still has to use the old pair.
        TouchButtons_Update(w->buttons);
    }
    return 0;
}

// The list and layer 2 go first, then the rest fades with the directions of DrawScreen reversed.
// The titles and labels are hidden by then and are removed in LeaveToMenu.
s32 Leave(RecorderAppContext *app, RankingWork *w)
{
    switch (app->step) {
    case 0:
        app->spritesBusy = 1;
        DragScroller_FreeArrows(&app->scroller);
        app->spritesBusy = 0;
        FreeList(app, w);
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    default: {
        const bool faded = Fade(app, w, 1, true);
        const bool blended = Blend(w, 0, 0);
        if (faded && blended) {
            RecorderApp_SetSubState(app, 8);
        }
        break;
    }
    }
    return 0;
}

// Windows, bar and touch buttons go before the menu is rebuilt, since BackToMenu frees the block
// that holds them.
s32 LeaveToMenu(RecorderAppContext *app, RankingWork *w)
{
    switch (app->step) {
    case 0:
        for (Window &window : w->labels) {
            RemoveWindow(&window);
        }
        RemoveTitles(w);
        app->spritesBusy = 1;
        FreeBar(app, w);
        app->spritesBusy = 0;
        FreeButtons(w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        RebuildMenu(app, w);
        RecorderApp_SetStep(app, 2);
        break;
    default:
        BackToMenu(app, w);
        break;
    }
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, RankingWork *);
// The position is the sub-state number that the handlers pass to RecorderApp_SetSubState, so
// entries cannot be moved or dropped on their own.
constexpr Handler kHandlers[] = { Start, DimMenu, FetchAndExchange, Unused, Switch, DrawScreen, Input, Leave,
    LeaveToMenu };

} // namespace

// An unknown kind is treated as kind 1. Returns -1 for a kind that no game record backs.
s32 Rankings_RecordOfKind(u32 kind)
{
    kind = KnownKind(kind);
    for (const KindRun &run : kKindRecords) {
        if (kind >= run.first && kind <= run.last) {
            // Records run on with the kinds: kind 17 lies in the run from 15 that starts at record
            // 90, so it is 90 + (17 - 15) = 92.
            return run.record < 0 ? -1 : run.record + static_cast<s32>(kind - run.first);
        }
    }
    return -1;
}

u32 Rankings_ScoreOfKind(const GameRecords *records, u32 kind)
{
    const s32 record = Rankings_RecordOfKind(kind);
    return records != nullptr && record >= 0 ? GameRecords_Get(records, static_cast<u32>(record)) : 0;
}

// Turns one kind's raw record into list rows for the group and returns their number. The array
// must hold 20 rows, the longest group.
u32 Rankings_BuildRows(const u8 *record, s32 mode, s32 group, ListItem *rows)
{
    const u32 g = static_cast<u32>(group) % kGroups;
    const u32 n = kRowsOfGroup[g];
    for (u32 i = 0; i < n; i++) {
        u32 label = 0;
        // Outside mode 1 the record holds no figures, and the row's own index, counted from 0,
        // serves as its value.
        u64 value = i;
        if (mode == 1) {
            // Each group has its labels first, then 8 bytes of value per row: 16 labels from 4 end
            // at 20, values from 24 end at 24 + 16 * 8 = 152, where the months begin. Species
            // labels take 2 bytes, so 20 of them run from 264 to 304.
            constexpr u32 kNumbers[kGroups] = { 4, 152, 264 };
            constexpr u32 kValues[kGroups] = { 24, 168, 304 };
            label = g == 2 ? GetU16(record + kNumbers[g] + 2 * i) : record[kNumbers[g] + i];
            value = GetU64(record + kValues[g] + 8 * i);
            if (value > RANKING_VALUE_MOST) {
                value = RANKING_VALUE_MOST;
            }
        } else {
            // Labels only, packed without gaps: 4 + 16 = 20, 20 + 12 = 32.
            constexpr u32 kNumbers[kGroups] = { 4, 20, 32 };
            label = g == 2 ? GetU16(record + kNumbers[g] + 2 * i) : record[kNumbers[g] + i];
        }
        if (g == 0) {
            // Labels from the station are forced into range, as they go on to pick a text: looks
            // past 15 become look 0, entry 316.
            label = kFirstLook + (label < kLooks ? label : 0);
        } else if (g == 1 && (label < 1 || label > 12)) {
            label = 1;
        } else if (g == 2 && label > kLastSpecies) {
            label = 0; // shown as no favourite
        }
        rows[i] = ListItem { label, label, value };
    }
    return n;
}

s32 Rankings_Run(RecorderAppContext *app)
{
    constexpr s32 kCount = static_cast<s32>(sizeof kHandlers / sizeof kHandlers[0]);
    if (app->subState < 0 || app->subState >= kCount) {
        return 0;
    }
    RankingWork *w = WorkOf(app);
    // Only Start may run without a block. This also covers a call that comes after FreeWork.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}

// Stores the kinds from the first reply. It has to run before step 2 of FetchAndExchange, which
// takes kindsTaken as proof that they arrived.
void Rankings_TakeKinds(RecorderAppContext *app)
{
    if (!OnThisScreen(app)) {
        return;
    }
    RankingWork *w = WorkOf(app);
    u32 length = 0;
    const u8 *data = DataStation_GetRankingInfoData(RecorderStation_Get(app), &length);
    w->kindsTaken = data != nullptr && length >= RANKING_KINDS;
    if (w->kindsTaken) {
        // Never reads past the reply: four bytes only if there are four, otherwise the
        // RANKING_KINDS already checked for.
        std::memcpy(w->kinds, data, length >= 4 ? 4 : RANKING_KINDS);
    }
}

// Stores the second reply, values first and places second. EmptyReply reads rankingsTaken before
// it looks at either table.
void Rankings_TakeRankings(RecorderAppContext *app)
{
    if (!OnThisScreen(app)) {
        return;
    }
    RankingWork *w = WorkOf(app);
    const u8 *second = nullptr;
    const u8 *values = DataStation_GetRankingData(RecorderStation_Get(app), &second);
    // Both parts whole, or nothing taken (an empty reply then).
    w->rankingsTaken = values != nullptr && second != nullptr
        && RecorderStation_Get(app)->replyLength >= sizeof w->values + sizeof w->positions;
    if (w->rankingsTaken) {
        std::memcpy(w->values, values, sizeof w->values);
        std::memcpy(w->positions, second, sizeof w->positions);
    }
}
