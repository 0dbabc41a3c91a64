// Top states 10-12: the data station's battle-video lists (the 30 newest,
// the 30 most reported, the fixed search), a video's detail in team or
// profile view, its download and playback through the host, and saving it
// into a stored slot (recorder_internal.h). One table of 21 handlers; the
// list kind comes from the menu's parameter.
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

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

constexpr u32 kRows = 5;
constexpr u32 kColumns = 6;
constexpr s32 kFirstIcon = 500;
constexpr u32 kSpeciesLimit = 494;
constexpr u32 kHeaderAt = 128;
constexpr u32 kProfileSize = 128;
constexpr u32 kHeaderSize = 100;
constexpr u32 kIdAt = 88;

constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;

enum : u32 {
    kBackEntry = 3,
    kSlotOwner = 7,
    kSlotEmpty = 8,
    kSaveEntry = 94,
    kHintEntry = 95,
    kSeparator = 99,
    kAskSlot = 100,
    kOverwrite = 102,
    kNextEntry = 111,
    kDownloading = 117,
    kNoneFound = 118,
    kViewLabel = 121,
    kYes = 130,
    kNo = 131,
    kAlreadyStored = 277,
    kSaving = 278,
    kSearching = 279,
    kReporting = 280,
    kSaved = 281,
    kSearchingFixed = 292,
    kNoneListed = 300,
};

constexpr u32 kTitles[3] = { 97, 98, 123 };
constexpr u32 kLayoutTiles = 62;
constexpr u32 kListTilemap = 4;
constexpr u32 kListSubTilemap = 7;
constexpr u32 kScreenTilemap = 6;
constexpr u32 kProfileTilemap = 80;
constexpr u32 kQuestionTilemap = 84;
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 0u;
constexpr u8 kListPriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 2 };
constexpr u8 kResumePriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 1 };
constexpr u16 kBlack = 0x0000;

// Touch rectangles {top, bottom, left, right}.
constexpr TouchShape kViewArea { { 32, 96, 80, 176 } };
constexpr TouchShape kBackArea { { 152, 184, 80, 176 } };
const TouchShape kDetailRects[4] = { { { 16, 48, 64, 200 } }, { { 64, 112, 88, 168 } },
    { { 152, 184, 128, 224 } }, { { 152, 184, 32, 128 } } };
const TouchShape kSlotRects[4] = { { { 25, 57, 50, 210 } }, { { 61, 93, 50, 210 } }, { { 97, 129, 50, 210 } },
    { { 133, 165, 50, 210 } } };
const TouchShape kYesNoRects[2] = { { { 40, 72, 32, 120 } }, { { 40, 72, 144, 232 } } };

struct IconCell {
    s32 number;
    SpriteHandle *sprite;
};

struct VideoListWork {
    AlphaFade blend;
    s32 fade;
    s32 kind;
    s32 detailView;
    Window title;
    Window hint;
    u32 titleCount;
    u32 hintCount;
    MenuButtonSprite barA;
    MenuButtonSprite barB;
    bool barMade;
    ListDescription list;
    ArchiveHandle *iconArchive;
    s32 nextIcon;
    s32 drawnTop;
    IconCell grid[kRows][kColumns];
    s32 next;
    // The detail.
    TouchButtons *detailButtons;
    TouchButtons *slotButtons;
    TouchButtons *yesNoButtons;
    u8 *detailProfile;
    u8 *detailHeader;
    ProfilePanel profile;
    VideoPanel video;
    bool panelMade;
    Window toggle;
    bool toggleAdded;
    Window yesNo[2];
    bool yesNoAdded[2];
    MenuButtonSprite slots[4];
    bool slotsMade;
    s32 chosenSlot;
    s32 nextAfterDownload;
    s32 downloadDone;
    u32 storeOutcome;
};

VideoListWork *WorkOf(RecorderAppContext *app)
{
    return static_cast<VideoListWork *>(app->screenWork);
}

const u8 *Result(const RecorderAppContext *app, u32 index)
{
    return index < app->receivedCount && index < RECORDER_RECEIVED_MOST ? app->receivedEntries[index] : nullptr;
}

const u8 *CursorResult(const RecorderAppContext *app)
{
    return Result(app, app->listWindow.cursor);
}

u64 ReadU64(const u8 *at)
{
    u64 v = 0;
    for (int i = 7; i >= 0; i--) {
        v = v << 8 | at[i];
    }
    return v;
}

u64 ResultId(const u8 *entry)
{
    return entry != nullptr ? ReadU64(entry + kHeaderAt + kIdAt) : 0;
}

void ThemeTintSub(RecorderAppContext *app, s32 fade)
{
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, fade);
}

// Fade up (away) or down (back) a step; true once there.
bool FadeStep(RecorderAppContext *app, VideoListWork *w, u32 direction)
{
    const s32 done = FadeCounter_Step(&w->fade, direction);
    ThemeTintSub(app, w->fade);
    return done != 0;
}

bool Blend(VideoListWork *w, u32 direction, u32 screens)
{
    return AlphaFade_Step(&w->blend, direction, screens) != 0;
}

void LoadLayoutTiles(RecorderAppContext *app)
{
    if (app->bgConfig == nullptr || app->archive == nullptr || kLayoutTiles >= Archive_GetMemberCount(app->archive)
        || Archive_GetMemberSize(app->archive, kLayoutTiles) < 8) {
        return;
    }
    for (u32 layer : { 3u, 7u }) {
        Graphics_LoadBgTilesFromOpenArchive(app->archive, kLayoutTiles, app->bgConfig, layer, 0, 0, 0, RECORDER_HEAP);
    }
}

String *Entry(RecorderAppContext *app, u32 entry)
{
    if (app->messages == nullptr || entry >= MessageLoader_GetCount(app->messages)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(app->messages, entry);
}

// The entry with the profile's owner (made printable) in slot 0.
String *Named(RecorderAppContext *app, u32 entry, const u8 *profile)
{
    String *pattern = Entry(app, entry);
    String *out = String_New(160, RECORDER_HEAP);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    if (pattern != nullptr && out != nullptr && t != nullptr) {
        String *name = ShareProfile_GetName(profile, RECORDER_HEAP);
        RecorderApp_FixName(app, name);
        if (name != nullptr) {
            StringTemplate_SetStringWithAttributes(t, 0, name, 0, 1, 0);
            String_Free(name);
        }
        StringTemplate_Format(t, out, pattern);
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
    if (pattern != nullptr) {
        String_Free(pattern);
    }
    return out;
}

void ShowNamedMessage(RecorderAppContext *app, u32 entry, const u8 *profile)
{
    RecorderApp_ShowMessage(app, entry);
    String *text = Named(app, entry, profile);
    RecorderApp_ReprintMessageText(app, entry, text);
    if (text != nullptr) {
        String_Free(text);
    }
}

void PrintCentred(RecorderAppContext *app, Window *window, u32 entry, u32 width)
{
    Window_FillColor(window, 0);
    String *text = Entry(app, entry);
    if (text != nullptr) {
        const u32 x = Font_GetCenteredX(0, text, 0, width);
        TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(window);
}

void AddTextWindow(RecorderAppContext *app, Window *window, bool *added, u8 layer, u8 x, u8 y, u8 width, u8 height,
    u16 baseTile, u32 entry, u32 pixels)
{
    if (app->bgConfig == nullptr || *added) {
        return;
    }
    Window_Add(app->bgConfig, window, layer, x, y, width, height, 14, baseTile);
    *added = true;
    PrintCentred(app, window, entry, pixels);
}

void RemoveTextWindow(Window *window, bool *added)
{
    if (!*added) {
        return;
    }
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
    *added = false;
}

// The title and the hint, counted so that leaving removes what was drawn.
void DrawTitleAndHint(RecorderAppContext *app, VideoListWork *w)
{
    bool title = w->titleCount != 0;
    bool hint = w->hintCount != 0;
    AddTextWindow(app, &w->title, &title, 2, 3, 3, 20, 4, 32, kTitles[w->kind], 160);
    AddTextWindow(app, &w->hint, &hint, 6, 11, 6, 10, 4, 256, kHintEntry, 80);
    w->titleCount = title ? 1 : 0;
    w->hintCount = hint ? 1 : 0;
}

void RemoveTitleAndHint(VideoListWork *w)
{
    bool title = w->titleCount != 0;
    bool hint = w->hintCount != 0;
    RemoveTextWindow(&w->title, &title);
    RemoveTextWindow(&w->hint, &hint);
    w->titleCount = 0;
    w->hintCount = 0;
}

void ToggleWindow(RecorderAppContext *app, VideoListWork *w, bool shown)
{
    RemoveTextWindow(&w->toggle, &w->toggleAdded);
    if (shown) {
        AddTextWindow(app, &w->toggle, &w->toggleAdded, 6, 8, 3, 16, 2, 1,
            kViewLabel + static_cast<u32>(w->detailView), 128);
    }
}

void YesNoWindows(RecorderAppContext *app, VideoListWork *w, bool shown)
{
    constexpr u8 kX[2] = { 4, 18 };
    constexpr u16 kBase[2] = { 1, 21 };
    constexpr u32 kEntries[2] = { kYes, kNo };
    for (u32 k = 0; k < 2; k++) {
        RemoveTextWindow(&w->yesNo[k], &w->yesNoAdded[k]);
        if (shown) {
            AddTextWindow(app, &w->yesNo[k], &w->yesNoAdded[k], 6, kX[k], 6, 10, 2, kBase[k], kEntries[k], 80);
        }
    }
}

// Bar buttons.
void CreateBar(RecorderAppContext *app, VideoListWork *w)
{
    RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_SUB);
    RecorderApp_NewLabelButton(app, &w->barA, RECORDER_SCREEN_SUB, kBackEntry, 32, 168, 36, -8, 0, true);
    RecorderApp_NewLabelButton(app, &w->barB, RECORDER_SCREEN_SUB, kSaveEntry, 128, 168, 36, -8, 3, true);
    w->barMade = true;
}

void FreeBar(RecorderAppContext *app, VideoListWork *w)
{
    if (!w->barMade) {
        return;
    }
    app->spritesBusy = 1;
    LabelButton_Free(&w->barA);
    LabelButton_Free(&w->barB);
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    w->barMade = false;
}

void BarForm(VideoListWork *w, bool twoButtons)
{
    if (!w->barMade) {
        return;
    }
    LabelButton_Place(&w->barA, twoButtons ? 32 : 80, 168, 36, -8);
    LabelButton_Place(&w->barB, 128, 168, 36, -8);
    LabelButton_Show(&w->barB, twoButtons, twoButtons);
}

void Relabel(RecorderAppContext *app, MenuButtonSprite *button, u32 entry, u32 animation)
{
    if (button->sprite == nullptr && button->label == nullptr) {
        button->animation = animation;
        return;
    }
    LabelButton_SetLabel(button, app, entry);
    button->animation = animation;
}

// Icon rows.
void DeleteRow(RecorderAppContext *app, VideoListWork *w, u32 row)
{
    for (IconCell &cell : w->grid[row]) {
        CreatureIcons_Delete(app, static_cast<u32>(cell.number), cell.sprite);
        cell = IconCell {};
    }
}

void BuildRow(RecorderAppContext *app, VideoListWork *w, u32 row, u32 index)
{
    const u8 *entry = Result(app, index);
    for (IconCell &cell : w->grid[row]) {
        cell = IconCell {};
    }
    if (entry == nullptr) {
        return;
    }
    u16 species[kColumns] = {};
    u8 forms[kColumns] = {};
    VideoList_LayoutRow(entry + kHeaderAt, species, forms);
    for (u32 c = 0; c < kColumns; c++) {
        IconCell &cell = w->grid[row][c];
        cell.number = w->nextIcon++;
        if (species[c] != 0) {
            cell.sprite = CreatureIcons_New(app, w->iconArchive, static_cast<u32>(cell.number), species[c], forms[c], 0);
            if (cell.sprite != nullptr) {
                SpriteHandle_SetPriority(cell.sprite, static_cast<u16>(6 - c));
            }
        }
    }
}

void PlaceGrid(VideoListWork *w)
{
    for (u32 r = 0; r < kRows; r++) {
        for (u32 c = 0; c < kColumns; c++) {
            if (w->grid[r][c].sprite != nullptr) {
                SpriteHandle_SetPositionFx(w->grid[r][c].sprite, (104 + 24 * static_cast<s32>(c)) << 12,
                    (72 + 24 * static_cast<s32>(r)) << 12);
            }
        }
    }
}

void ShowGrid(VideoListWork *w, bool shown)
{
    for (auto &row : w->grid) {
        for (IconCell &cell : row) {
            if (cell.sprite != nullptr) {
                SpriteHandle_SetDrawFlag(cell.sprite, shown ? 1 : 0);
            }
        }
    }
}

void BuildGrid(RecorderAppContext *app, VideoListWork *w)
{
    app->spritesBusy = 1;
    for (u32 r = 0; r < kRows; r++) {
        BuildRow(app, w, r, static_cast<u32>(app->listWindow.top) + r);
    }
    PlaceGrid(w);
    app->spritesBusy = 0;
}

void FreeGrid(RecorderAppContext *app, VideoListWork *w)
{
    app->spritesBusy = 1;
    for (u32 r = 0; r < kRows; r++) {
        DeleteRow(app, w, r);
    }
    app->spritesBusy = 0;
}

// One row rebuilt per step of the scroll top.
void ScrollGrid(RecorderAppContext *app, VideoListWork *w)
{
    const s32 top = app->listWindow.top;
    if (top == w->drawnTop) {
        return;
    }
    app->spritesBusy = 1;
    if (top < w->drawnTop) {
        DeleteRow(app, w, kRows - 1);
        for (u32 r = kRows - 1; r > 0; r--) {
            std::memcpy(w->grid[r], w->grid[r - 1], sizeof w->grid[r]);
        }
        BuildRow(app, w, 0, static_cast<u32>(top));
    } else {
        DeleteRow(app, w, 0);
        for (u32 r = 0; r + 1 < kRows; r++) {
            std::memcpy(w->grid[r], w->grid[r + 1], sizeof w->grid[r]);
        }
        BuildRow(app, w, kRows - 1, static_cast<u32>(top) + kRows - 1);
    }
    PlaceGrid(w);
    w->drawnTop = top;
    app->spritesBusy = 0;
}

void PlaceListRing(RecorderAppContext *app)
{
    RecorderCursor *ring = app->cursorRingMain;
    const s32 y = static_cast<s32>(app->listWindow.cursorRow) * 24 + 76;
    RecorderApp_PlaceCursorRing(app, ring, 16, y);
    RecorderCursor_SetVisible(ring, 1);
    RecorderCursor_SetRadius(ring, 12, 12);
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

void FreeWork(RecorderAppContext *app)
{
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
}

// The detail.
void FreeDetailCopies(VideoListWork *w)
{
    for (u8 **copy : { &w->detailProfile, &w->detailHeader }) {
        if (*copy != nullptr) {
            Heap_Free(*copy);
            *copy = nullptr;
        }
    }
}

bool CopyDetail(RecorderAppContext *app, VideoListWork *w)
{
    FreeDetailCopies(w);
    const u8 *entry = CursorResult(app);
    w->detailProfile = static_cast<u8 *>(Heap_AllocFromHead(RECORDER_HEAP, kProfileSize));
    w->detailHeader = static_cast<u8 *>(Heap_AllocFromHead(RECORDER_HEAP, kHeaderSize));
    if (entry == nullptr || w->detailProfile == nullptr || w->detailHeader == nullptr) {
        FreeDetailCopies(w);
        return false;
    }
    std::memcpy(w->detailProfile, entry, kProfileSize);
    std::memcpy(w->detailHeader, entry + kHeaderAt, kHeaderSize);
    return true;
}

void DrawPanel(RecorderAppContext *app, VideoListWork *w)
{
    if (w->panelMade || w->detailProfile == nullptr) {
        return;
    }
    app->spritesBusy = 1;
    if (w->detailView == 1) {
        ProfilePanel_Create(&w->profile, app, w->detailProfile);
        ProfilePanel_Show(&w->profile, 0);
        RecorderApp_LoadTilemap(app, kProfileTilemap, 3);
    } else {
        VideoPanel_Create(&w->video, app, w->detailProfile, w->detailHeader);
        VideoPanel_ShowIcons(&w->video, 0);
        RecorderApp_LoadTilemap(app, VideoPanel_GetTilemap(&w->video), 3);
    }
    app->spritesBusy = 0;
    w->panelMade = true;
}

void ShowPanel(VideoListWork *w, bool shown)
{
    if (!w->panelMade) {
        return;
    }
    if (w->detailView == 1) {
        ProfilePanel_Show(&w->profile, shown ? 1 : 0);
    } else {
        VideoPanel_ShowIcons(&w->video, shown ? 1 : 0);
    }
}

void RemovePanel(RecorderAppContext *app, VideoListWork *w)
{
    if (!w->panelMade) {
        return;
    }
    app->spritesBusy = 1;
    if (w->detailView == 1) {
        ProfilePanel_Free(&w->profile, app);
    } else {
        VideoPanel_Free(&w->video, app);
    }
    app->spritesBusy = 0;
    w->panelMade = false;
}

void OnDetailTouch(u32 button, u32 event, void *data);
void OnSlotTouch(u32 button, u32 event, void *data);
void OnYesNoTouch(u32 button, u32 event, void *data);

void CreateManagers(RecorderAppContext *app, VideoListWork *w)
{
    if (w->detailButtons == nullptr) {
        w->detailButtons = TouchButtons_New(kDetailRects, 4, OnDetailTouch, app, RECORDER_HEAP);
    }
    if (w->slotButtons == nullptr) {
        w->slotButtons = TouchButtons_New(kSlotRects, 4, OnSlotTouch, app, RECORDER_HEAP);
    }
    if (w->yesNoButtons == nullptr) {
        w->yesNoButtons = TouchButtons_New(kYesNoRects, 2, OnYesNoTouch, app, RECORDER_HEAP);
    }
}

void FreeManagers(VideoListWork *w)
{
    for (TouchButtons **m : { &w->detailButtons, &w->slotButtons, &w->yesNoButtons }) {
        if (*m != nullptr) {
            TouchButtons_Free(*m);
            *m = nullptr;
        }
    }
}

bool RecordingLoaded()
{
    return BattleRecording_Exists();
}

void OnDetailTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    VideoListWork *w = WorkOf(app);
    if (event != 0 || w == nullptr || app->subState != 7) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    switch (button) {
    case 0:
        RecorderApp_SetSubState(app, 8);
        break;
    case 1:
    case 2: {
        const s32 target = button == 1 ? 9 : 11;
        if (RecordingLoaded()) {
            RecorderApp_SetSubState(app, target);
        } else {
            w->nextAfterDownload = target;
            RecorderApp_SetSubState(app, 18);
        }
        break;
    }
    default:
        RecorderApp_SetSubState(app, 10);
        break;
    }
}

bool SlotUsed(const RecorderAppContext *app, s32 slot)
{
    return slot >= 1 && slot <= 3 && app->storedProfiles[slot] != nullptr;
}

void OnSlotTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    VideoListWork *w = WorkOf(app);
    if (event != 0 || w == nullptr || app->subState != 12) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    if (button < 3) {
        w->chosenSlot = static_cast<s32>(button) + 1;
        RecorderApp_SetSubState(app, SlotUsed(app, w->chosenSlot) ? 14 : 17);
    } else {
        RecorderApp_HideMessage(app);
        RecorderApp_SetSubState(app, 13);
    }
}

void OnYesNoTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    VideoListWork *w = WorkOf(app);
    if (event != 0 || w == nullptr || app->subState != 15) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    if (button == 0) {
        YesNoWindows(app, w, false);
        RecorderApp_SetSubState(app, 17);
    } else {
        RecorderApp_SetSubState(app, 16);
    }
}

// Slot buttons: the owners of slots 1-3 (or "empty"), then cancel.
void CreateSlotButtons(RecorderAppContext *app, VideoListWork *w)
{
    app->spritesBusy = 1;
    RecorderApp_LoadButtonSetC(app, RECORDER_SCREEN_SUB);
    for (u32 p = 0; p < 4; p++) {
        MenuButtonSprite &b = w->slots[p];
        const s16 y = static_cast<s16>(41 + 36 * p);
        const u32 entry = p == 3 ? kBackEntry : (SlotUsed(app, static_cast<s32>(p) + 1) ? kSlotOwner : kSlotEmpty);
        RecorderApp_NewLabelButton(app, &b, RECORDER_SCREEN_SUB, entry, 50, y, 36, -8, p == 3 ? 1 : 0, true);
        if (p < 3 && SlotUsed(app, static_cast<s32>(p) + 1) && b.labelText != nullptr) {
            String *text = Named(app, kSlotOwner, app->storedProfiles[p + 1]);
            if (text != nullptr) {
                String_Copy(b.labelText, text);
                String_Free(text);
                LabelButton_PrintLabel(&b, app);
            }
        }
    }
    app->spritesBusy = 0;
    w->slotsMade = true;
}

void FreeSlotButtons(RecorderAppContext *app, VideoListWork *w)
{
    if (!w->slotsMade) {
        return;
    }
    app->spritesBusy = 1;
    for (MenuButtonSprite &b : w->slots) {
        LabelButton_Free(&b);
    }
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    w->slotsMade = false;
}

void AskSlot(RecorderAppContext *app, VideoListWork *w)
{
    ShowNamedMessage(app, kAskSlot, w->detailProfile);
}

// The detail again after the slot menu or a failed download.
void RebuildDetail(RecorderAppContext *app, VideoListWork *w)
{
    if (!w->barMade) {
        app->spritesBusy = 1;
        CreateBar(app, w);
        app->spritesBusy = 0;
    }
    BarForm(w, true);
    ToggleWindow(app, w, true);
    LoadLayoutTiles(app);
    DrawPanel(app, w);
    RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
}

void BackToMenuFrame(RecorderAppContext *app, VideoListWork *w)
{
    if (!RecorderApp_IsScreenSwapDone(app)) {
        return;
    }
    FadeCounter_Step(&w->fade, 0);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, w->fade);
    ThemeTintSub(app, w->fade);
    if (w->fade > 0) {
        return;
    }
    RecorderApp_ClearTints(app);
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
    RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
    FreeDetailCopies(w);
    FreeWork(app);
    RecorderApp_BackToMenu(app);
}

void RebuildMenu(RecorderAppContext *app, VideoListWork *w)
{
    w->fade = 16;
    app->spritesBusy = 1;
    RecorderMenu_Rebuild(app);
    app->spritesBusy = 0;
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    RecorderApp_RequestScreenSwap(app, 1);
}

void ErrorOf(RecorderAppContext *app, u32 requestType)
{
    DataStationResult r {};
    RecorderStation_GetResult(app, &r);
    Sound_StopEffect(kSeWait, 0);
    RecorderApp_ShowError(app, requestType, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
}

// Sub-state handlers.
s32 Start(RecorderAppContext *app, VideoListWork *)
{
    auto *w = static_cast<VideoListWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(VideoListWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    w->kind = app->chosenParam == 301 ? 1 : (app->chosenParam == 200 ? 2 : 0);
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->blend, 0);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

s32 DimMenu(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        if (RecorderApp_TintMenuAway(app, &w->fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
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
        RecorderApp_SetSubState(app, app->resumeRequested == 1 ? 19 : 2);
        break;
    }
    return 0;
}

s32 SendListRequest(RecorderAppContext *app, VideoListWork *w)
{
    DataStationRequest *client = RecorderStation_Get(app);
    switch (w->kind) {
    case 0:
        return DataStation_ListRecordings1(client);
    case 1:
        return DataStation_ListRecordings2(client);
    default:
        return DataStation_SearchRecordings(client, -1, RecorderHost_IsFullMenu(app) != 0 ? 255 : 254, 255, 255);
    }
}

s32 Search(RecorderAppContext *app, VideoListWork *w)
{
    if (app->step <= 3 && RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, w->kind == 2 ? kSearchingFixed : kSearching);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (SendListRequest(app, w) == 1) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2: {
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        RecorderStation_GetResult(app, &r);
        RecorderApp_SetStep(app, 3);
        if (r.error != 0) {
            ErrorOf(app, 7);
            break;
        }
        Sound_StopEffect(kSeWait, 0);
        Sound_PlayEffect(kSeDone);
        if (app->receivedCount > 0) {
            WaitRing(app, false);
            RecorderApp_SetSubState(app, 3);
            break;
        }
        RecorderApp_ShowError(app, 5, 0, 0);
        app->errorMessage = w->kind == 2 ? kNoneFound : kNoneListed;
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        break;
    }
    case 3:
        WaitRing(app, false);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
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

s32 BuildList(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        w->list = ListDescription { nullptr, app->receivedCount, 3, 2, 8, 10, 15, 128, 2, 5, nullptr };
        app->spritesBusy = 1;
        w->iconArchive = CreatureIcons_OpenArchive();
        if (w->iconArchive != nullptr) {
            CreatureIcons_Load(app, w->iconArchive);
        }
        app->spritesBusy = 0;
        w->nextIcon = kFirstIcon;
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
        w->drawnTop = list.top;
        ShowGrid(w, false);
        RecorderApp_SetStep(app, 4);
        break;
    }
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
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

void FreeList(RecorderAppContext *app, VideoListWork *w, bool leaving)
{
    app->spritesBusy = 1;
    DragScroller_FreeArrows(&app->scroller);
    ListWindow_Free(&app->listWindow);
    ListWindow_FreeArrows(&app->listWindow, app);
    app->spritesBusy = 0;
    FreeGrid(app, w);
    CreatureIcons_CloseArchive(w->iconArchive);
    w->iconArchive = nullptr;
    CreatureIcons_Unload(app);
    RemoveTitleAndHint(w);
    RecorderCursor_SetVisible(app->cursorRingMain, 0);
    RecorderCursor_SetRadius(app->cursorRingMain, 0, 0);
    if (leaving) {
        DragScroller_Clear(&app->scroller);
        ListWindow_Clear(&app->listWindow);
        w->drawnTop = 0;
    }
}

s32 ListInput(RecorderAppContext *app, VideoListWork *w)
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
        ScrollGrid(app, w);
        if (Touch_IsShapePressed(&kViewArea) != 0) {
            RecorderApp_TouchFeedback(app);
            if (CursorResult(app) != nullptr) {
                w->next = 6;
                w->detailView = 0;
                RecorderApp_SetStep(app, 1);
            }
        } else if (Touch_IsShapePressed(&kBackArea) != 0) {
            RecorderApp_TouchFeedback(app);
            w->next = 5;
            RecorderApp_SetStep(app, 1);
        }
        break;
    }
    case 1:
        FreeList(app, w, w->next == 5);
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            BarForm(w, true);
            if (w->next == 6) {
                Relabel(app, &w->barA, kBackEntry, 0);
                Relabel(app, &w->barB, kSaveEntry, 3);
            }
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    default:
        RecorderApp_SetSubState(app, w->next);
        break;
    }
    return 0;
}

s32 Leave(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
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

// Steps 1-3 of building the detail (also after the playback).
bool BringInDetail(RecorderAppContext *app, VideoListWork *w, s32 first)
{
    switch (app->step - first) {
    case 0:
        CopyDetail(app, w);
        CreateManagers(app, w);
        RecorderApp_SetStep(app, app->step + 1);
        return false;
    case 1:
        DrawPanel(app, w);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, app->step + 1);
        return false;
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (!(Blend(w, 0, 0) && faded)) {
            return false;
        }
        ShowPanel(w, true);
        ToggleWindow(app, w, true);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
        return true;
    }
    }
}

s32 BuildDetail(RecorderAppContext *app, VideoListWork *w)
{
    if (app->step == 0) {
        RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    if (BringInDetail(app, w, 1)) {
        RecorderApp_SetSubState(app, 7);
    }
    return 0;
}

s32 DetailInput(RecorderAppContext *, VideoListWork *w)
{
    if (w->detailButtons != nullptr) {
        TouchButtons_Update(w->detailButtons);
    }
    return 0;
}

s32 Toggle(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        RemovePanel(app, w);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (Blend(w, 1, 1)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        w->detailView = 1 - w->detailView;
        DrawPanel(app, w);
        w->detailView = 1 - w->detailView;
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (Blend(w, 0, 1)) {
            w->detailView = 1 - w->detailView;
            ShowPanel(w, true);
            w->detailView = 1 - w->detailView;
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        w->detailView = 1 - w->detailView;
        ToggleWindow(app, w, true);
        RecorderApp_SetSubState(app, 7);
        break;
    }
    return 0;
}

s32 Play(RecorderAppContext *app, VideoListWork *w)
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
        RemovePanel(app, w);
        FreeManagers(w);
        FreeDetailCopies(w);
        ToggleWindow(app, w, false);
        FreeBar(app, w);
        app->spritesBusy = 1;
        RecorderMenu_RebuildDeeper(app);
        app->spritesBusy = 0;
        RecorderApp_RequestResume(app, app->topState != nullptr ? *app->topState : 1);
        RecorderHost_SetPlayRequest(app->playRequest, 1, 0);
        RecorderApp_SetStep(app, 3);
        return 0;
    default:
        FreeWork(app);
        return 1;
    }
}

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
            Relabel(app, &w->barA, kBackEntry, 0);
            Relabel(app, &w->barB, kNextEntry, 1);
            BarForm(w, false);
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    }
    return 0;
}

bool AlreadyStored(const RecorderAppContext *app)
{
    const u8 *header = BattleRecording_GetHeader();
    return header != nullptr && RecorderApp_IsVideoStored(app, BattleVideoHeader_GetVideoId(header)) != 0;
}

s32 OpenSlots(RecorderAppContext *app, VideoListWork *w)
{
    const bool stored = AlreadyStored(app);
    switch (app->step) {
    case 0:
        RemovePanel(app, w);
        FreeBar(app, w);
        ToggleWindow(app, w, false);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            CreateSlotButtons(app, w);
            RecorderApp_ClearTilemaps(app, { 3, 7 });
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        if (!stored) {
            const bool faded = FadeStep(app, w, 0);
            if (Blend(w, 0, 1) && faded) {
                AskSlot(app, w);
                RecorderApp_SetSubState(app, 12);
            }
            break;
        }
        RecorderApp_ShowMessage(app, kAlreadyStored);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            RecorderApp_ClearTilemaps(app, { 2, 6 });
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4:
        if (Blend(w, 1, 0)) {
            FreeSlotButtons(app, w);
            RecorderApp_SetStep(app, 5);
        }
        break;
    case 5:
        RebuildDetail(app, w);
        RecorderApp_SetStep(app, 6);
        break;
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
            ShowPanel(w, true);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_ResetReceived(app);
            RecorderApp_SetSubState(app, 7);
        }
        break;
    }
    }
    return 0;
}

s32 SlotInput(RecorderAppContext *, VideoListWork *w)
{
    if (w->slotButtons != nullptr) {
        TouchButtons_Update(w->slotButtons);
    }
    return 0;
}

s32 CancelSave(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            FreeSlotButtons(app, w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RebuildDetail(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
            ShowPanel(w, true);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_ResetReceived(app);
            RecorderApp_SetSubState(app, 7);
        }
        break;
    }
    }
    return 0;
}

s32 AskOverwrite(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0: {
        // Faded up here and kept up through the question: the slot buttons
        // stay dimmed behind it.
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 2) && faded) {
            RecorderApp_LoadTilemap(app, kQuestionTilemap, 7);
            const s32 slot = w->chosenSlot >= 1 && w->chosenSlot <= 3 ? w->chosenSlot : 1;
            ShowNamedMessage(app, kOverwrite, app->storedProfiles[slot]);
            RecorderApp_SetStep(app, 1);
        }
        break;
    }
    default:
        // The fade level stays up: the slot buttons stay dimmed.
        if (Blend(w, 0, 2)) {
            YesNoWindows(app, w, true);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            RecorderApp_SetSubState(app, 15);
        }
        break;
    }
    return 0;
}

s32 YesNoInput(RecorderAppContext *, VideoListWork *w)
{
    if (w->yesNoButtons != nullptr) {
        TouchButtons_Update(w->yesNoButtons);
    }
    return 0;
}

s32 Declined(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (Blend(w, 1, 2)) {
            YesNoWindows(app, w, false);
            RecorderApp_ClearTilemaps(app, { 6, 7 });
            RecorderApp_SetStep(app, 2);
        }
        break;
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 2) && faded) {
            AskSlot(app, w);
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            RecorderApp_SetSubState(app, 12);
        }
        break;
    }
    }
    return 0;
}

u8 CursorWatched(const RecorderAppContext *app)
{
    const u32 k = app->listWindow.cursor;
    return k < RECORDER_RECEIVED_MOST ? app->receivedFlags[k] : 0;
}

s32 Save(RecorderAppContext *app, VideoListWork *w)
{
    if ((app->step == 4 || app->step == 5) && RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 2) && faded) {
            RecorderApp_ClearTilemaps(app, { 6 });
            RecorderApp_ShowMessage(app, kSaving);
            RecorderApp_ReprintMessage(app, kSaving);
            RecorderApp_ClearCheck(app);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        if (RecorderApp_CheckVideo(app, w->chosenSlot, CursorWatched(app), &w->storeOutcome) == 1) {
            // A store that failed is no saved video: nothing is reported.
            RecorderApp_SetStep(app, w->storeOutcome == BATTLE_RECORDING_SAVE_FAILED ? 6 : 3);
        }
        break;
    case 3:
        WaitRing(app, true);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 4);
        break;
    case 4: {
        RecorderApp_ReprintMessage(app, kReporting);
        const u8 *header = BattleRecording_GetHeader();
        const u64 id = header != nullptr ? BattleVideoHeader_GetVideoId(header) : ResultId(CursorResult(app));
        if (DataStation_MarkRecording(RecorderStation_Get(app), id) == 1) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    }
    case 5: {
        Sound_StopEffect(kSeWait, 0);
        DataStationResult r {};
        if (RecorderStation_GetResult(app, &r) == 0) {
            Sound_PlayEffect(kSeDone);
        }
        RecorderApp_ReprintMessage(app, kSaved);
        RecorderApp_SetStep(app, 6);
        break;
    }
    case 6:
        if (w->storeOutcome == BATTLE_RECORDING_SAVE_FAILED || Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            FreeSlotButtons(app, w);
            WaitRing(app, false);
            RecorderApp_FreeStoredVideos(app);
            RecorderApp_LoadStoredVideos(app);
            ListWindow_Clear(&app->listWindow);
            RecorderApp_SetStep(app, 7);
        }
        break;
    case 7:
        FreeManagers(w);
        FreeDetailCopies(w);
        RebuildMenu(app, w);
        RecorderApp_SetStep(app, 8);
        break;
    default:
        BackToMenuFrame(app, w);
        if (app->screenWork == nullptr && BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        break;
    }
    return 0;
}

s32 Download(RecorderAppContext *app, VideoListWork *w)
{
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        ShowPanel(w, false);
        ToggleWindow(app, w, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        RecorderApp_ShowMessage(app, kDownloading);
        WaitRing(app, true);
        w->downloadDone = 0;
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (DataStation_DownloadRecording(RecorderStation_Get(app), ResultId(CursorResult(app))) == 1) {
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4: {
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        RecorderApp_SetStep(app, 5);
        if (RecorderStation_GetResult(app, &r) != 0 || app->receivedVideo == nullptr) {
            w->downloadDone = 0;
            WaitRing(app, false);
            ErrorOf(app, 8);
            break;
        }
        Sound_StopEffect(kSeWait, 0);
        w->downloadDone = 1;
        const u32 k = app->listWindow.cursor;
        app->hostEndFlag = k < RECORDER_RECEIVED_MOST ? &app->receivedFlags[k] : nullptr;
        std::memcpy(app->receivedVideoBuffer, app->receivedVideo, RECORDER_RECEIVED_VIDEO);
        app->receivedVideo = app->receivedVideoBuffer;
        WaitRing(app, false);
        break;
    }
    default:
        if (w->downloadDone == 1) {
            Sound_PlayEffect(kSeDone);
            RecorderApp_SetPlaybackResult(app, 1);
            RecorderApp_SetSubState(app, w->nextAfterDownload);
        } else {
            RecorderApp_SetSubState(app, 20);
        }
        break;
    }
    return 0;
}

s32 Resume(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        if (app->bgConfig != nullptr) {
            for (u32 layer = 0; layer < 8; ++layer) {
                Bg_SetPriority(layer, kResumePriorities[layer]);
            }
        }
        AlphaFade_Init(&w->blend, 0);
        RecorderApp_ResetReceived(app);
        // The recording went with the last run; the buffer keeps it.
        if (!BattleRecording_Exists() && app->receivedVideo == app->receivedVideoBuffer) {
            RecorderApp_UseReceivedVideo(app);
        }
        LoadLayoutTiles(app);
        RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        Relabel(app, &w->barA, kBackEntry, 0);
        Relabel(app, &w->barB, kSaveEntry, 3);
        w->nextIcon = kFirstIcon;
        w->drawnTop = app->listWindow.top;
        w->detailView = 0;
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
    case 2:
    case 3:
        if (BringInDetail(app, w, 1)) {
            RecorderApp_SetStep(app, 4);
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
        if (app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1) {
            ++app->menuDepth;
        }
        RecorderApp_ClearResume(app);
        RecorderApp_SetSubState(app, 7);
        break;
    }
    return 0;
}

s32 RestoreDetail(RecorderAppContext *app, VideoListWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ClearTilemaps(app, { 2, 6 });
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = FadeStep(app, w, 1);
        if (Blend(w, 1, 0) && faded) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    case 2:
        ToggleWindow(app, w, true);
        LoadLayoutTiles(app);
        RemovePanel(app, w);
        DrawPanel(app, w);
        RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
        RecorderApp_SetStep(app, 3);
        break;
    default: {
        const bool faded = FadeStep(app, w, 0);
        if (Blend(w, 0, 0) && faded) {
            ShowPanel(w, true);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_ResetReceived(app);
            RecorderApp_SetSubState(app, 7);
        }
        break;
    }
    }
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, VideoListWork *);
constexpr Handler kHandlers[21] = { Start, DimMenu, Search, BuildList, ListInput, Leave, BuildDetail, DetailInput,
    Toggle, Play, BackToList, OpenSlots, SlotInput, CancelSave, AskOverwrite, YesNoInput, Declined, Save, Download,
    Resume, RestoreDetail };

} // namespace

s32 VideoList_GetIconNumber(RecorderAppContext *app, u32 row, u32 column, bool *hasSprite)
{
    VideoListWork *w = app->subState >= 3 && app->subState <= 4 ? WorkOf(app) : nullptr;
    if (w == nullptr || row >= kRows || column >= kColumns) {
        return -1;
    }
    if (hasSprite != nullptr) {
        *hasSprite = w->grid[row][column].sprite != nullptr;
    }
    return w->grid[row][column].number;
}

void VideoList_LayoutRow(const u8 *header, u16 species[6], u8 forms[6])
{
    for (u32 c = 0; c < kColumns; c++) {
        species[c] = 0;
        forms[c] = 0;
    }
    u32 column = 0;
    const bool four = VideoPanel_IsTeamMode(header) != 0;
    for (u32 side = 0; side < 2; side++) {
        if (side == 1 && four) {
            column = 3;
        }
        for (u32 p = side * 3; p < side * 3 + 3 && column < kColumns; p++) {
            const u16 s = static_cast<u16>(header[2 * p] | header[2 * p + 1] << 8);
            // Out-of-range species from the station are empty cells.
            if (s == 0 || s >= kSpeciesLimit) {
                continue;
            }
            species[column] = s;
            forms[column] = header[24 + p];
            column++;
        }
    }
}

s32 VideoList_Run(RecorderAppContext *app)
{
    if (app->subState < 0 || app->subState >= 21) {
        return 0;
    }
    VideoListWork *w = WorkOf(app);
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
