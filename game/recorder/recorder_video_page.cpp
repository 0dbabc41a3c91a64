// The bar, the fades, a received video's detail page with its slot and
// yes/no buttons, and the icon grid beside a list of received videos, as
// the online video screens share them (recorder_video_page.h).
#include "game/recorder/recorder_video_page.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Builds, shows and takes down the parts of a received video's page, and keeps a grid of icons in
// step with the scrolling result list. Callers drive it frame by frame: fades and blends return
// true when finished, while the made and added flags let a create or remove call be repeated
// without effect. The page draws from its own copies of profile and header, which therefore have
// to be made before the view. Changes to sprites are bracketed by app->spritesBusy, which is a
// plain flag and not a count, so a helper that lowers it also ends its caller's bracket.
constexpr u32 kBackEntry = 3;
constexpr u32 kSlotOwner = 7;
constexpr u32 kSlotEmpty = 8;
constexpr u32 kViewLabel = 121;
constexpr u32 kYes = 130;
constexpr u32 kNo = 131;
constexpr u32 kSeWait = 1381;
constexpr u32 kProfileTilemap = 80;
constexpr u32 kScreenTilemap = 6;
// Three palette indices, one byte each: 15, 13 and 0 give 0x0F0D00. The lowest byte equals the
// colour VideoPage_PrintCentred fills the window with.
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 0u;

// The order is top, bottom, left, right in pixels. The first rectangle covers the view label, the
// last two are barB and barA: both reach from 152 to 184 around the bar's y of 168, and they meet
// at x 128.
const TouchShape kDetailRects[4] = { { { 16, 48, 64, 200 } }, { { 64, 112, 88, 168 } },
    { { 152, 184, 128, 224 } }, { { 152, 184, 32, 128 } } };
// Each rectangle reaches 16 pixels above and below its button in VideoPage_CreateSlotButtons: the
// first button is at y 41, so 25 to 57, and the next lies 36 lower. Rectangles and buttons have to
// be moved together.
const TouchShape kSlotRects[4] = { { { 25, 57, 50, 210 } }, { { 61, 93, 50, 210 } }, { { 97, 129, 50, 210 } },
    { { 133, 165, 50, 210 } } };
// Yes, then no, in the order of the windows in VideoPage_YesNoWindows: their tile columns 4 and 18
// begin at pixels 32 and 144.
const TouchShape kYesNoRects[2] = { { { 40, 72, 32, 120 } }, { { 40, 72, 144, 232 } } };

// Reads little-endian from any address, without needing alignment. It starts at the last byte, so
// 34 12 followed by six zeros gives 0x1234.
u64 ReadU64(const u8 *at)
{
    u64 v = 0;
    for (int i = 7; i >= 0; i--) {
        v = v << 8 | at[i];
    }
    return v;
}

void DeleteRow(RecorderAppContext *app, VideoIconGrid *grid, u32 row)
{
    for (VideoIconCell &cell : grid->cells[row]) {
        CreatureIcons_Delete(app, static_cast<u32>(cell.number), cell.sprite);
        cell = VideoIconCell {};
    }
}

// Overwrites the row's cells without deleting sprites. The caller must have deleted them or moved
// them to another row before. An index past the results leaves the row blank.
void BuildRow(RecorderAppContext *app, VideoIconGrid *grid, u32 row, u32 index)
{
    const u8 *entry = VideoPage_Result(app, index);
    for (VideoIconCell &cell : grid->cells[row]) {
        cell = VideoIconCell {};
    }
    if (entry == nullptr) {
        return;
    }
    u16 species[VIDEO_GRID_COLUMNS] = {};
    u8 forms[VIDEO_GRID_COLUMNS] = {};
    VideoList_LayoutRow(entry + VIDEO_ENTRY_HEADER_AT, species, forms);
    for (u32 c = 0; c < VIDEO_GRID_COLUMNS; c++) {
        VideoIconCell &cell = grid->cells[row][c];
        // Each cell takes a fresh number, even an empty one. Rows move while their icons live on,
        // so a number worked out from the row would be given out twice after a scroll.
        cell.number = grid->nextIcon++;
        if (species[c] != 0) {
            cell.sprite
                = CreatureIcons_New(app, grid->archive, static_cast<u32>(cell.number), species[c], forms[c], 0);
            if (cell.sprite != nullptr) {
                // Column 0 gets 6, column 1 gets 5 and so on. The subtraction is unsigned, so an
                // eighth column would wrap to 65535.
                SpriteHandle_SetPriority(cell.sprite, static_cast<u16>(6 - c));
            }
        }
    }
}

void PlaceGrid(VideoIconGrid *grid)
{
    for (u32 r = 0; r < VIDEO_GRID_ROWS; r++) {
        for (u32 c = 0; c < VIDEO_GRID_COLUMNS; c++) {
            if (grid->cells[r][c].sprite != nullptr) {
                // Positions are fixed point with 12 fraction bits. Row 1, column 2 is at x 104 +
                // 48 = 152 and y 72 + 24 = 96, each shifted left by 12.
                SpriteHandle_SetPositionFx(grid->cells[r][c].sprite, (104 + 24 * static_cast<s32>(c)) << 12,
                    (72 + 24 * static_cast<s32>(r)) << 12);
            }
        }
    }
}

} // namespace

// The index is held against both the count and the array size. A negative list position cast to
// u32 becomes huge and so gives null as well.
const u8 *VideoPage_Result(const RecorderAppContext *app, u32 index)
{
    return index < app->receivedCount && index < RECORDER_RECEIVED_MOST ? app->receivedEntries[index] : nullptr;
}

const u8 *VideoPage_CursorResult(const RecorderAppContext *app)
{
    // The cursor is used as a position in the whole list; it is not added to listWindow.top.
    return VideoPage_Result(app, app->listWindow.cursor);
}

// Returns 0 when there is no entry, so 0 has to be read as "no video".
u64 VideoPage_ResultId(const u8 *entry)
{
    return entry != nullptr ? ReadU64(entry + VIDEO_ENTRY_HEADER_AT + VIDEO_HEADER_ID_AT) : 0;
}

// The sub screen's fade. It shares page->fade with the keypad's fade and the menu's, so only one
// of them can run at a time.
bool VideoPage_Fade(RecorderAppContext *app, VideoPage *page, u32 direction)
{
    const s32 done = FadeCounter_Step(&page->fade, direction);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, page->fade);
    return done != 0;
}

bool VideoPage_Blend(VideoPage *page, u32 direction, u32 screens)
{
    return AlphaFade_Step(&page->blend, direction, screens) != 0;
}

void VideoPage_LoadLayoutTiles(RecorderAppContext *app)
{
    RecorderApp_LoadLayoutTiles(app);
}

void VideoPage_SetBgPriorities(RecorderAppContext *app, const u8 priorities[8])
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 layer = 0; layer < 8; ++layer) {
        Bg_SetPriority(layer, priorities[layer]);
    }
}

// Returns null for a missing loader or an entry past its end. Otherwise the caller owns the string
// and frees it.
String *VideoPage_Entry(RecorderAppContext *app, u32 entry)
{
    if (app->messages == nullptr || entry >= MessageLoader_GetCount(app->messages)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(app->messages, entry);
}

// Puts the profile's owner name into placeholder 0 of the entry. The caller frees the result. If
// the entry is missing, the string comes back unformatted, and without a name the pattern is
// formatted with the placeholder unset.
String *VideoPage_Named(RecorderAppContext *app, u32 entry, const u8 *profile)
{
    String *pattern = VideoPage_Entry(app, entry);
    String *out = String_New(160, RECORDER_HEAP);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    if (pattern != nullptr && out != nullptr && t != nullptr) {
        String *name = profile != nullptr ? ShareProfile_GetName(profile, RECORDER_HEAP) : nullptr;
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

void VideoPage_ShowNamedMessage(RecorderAppContext *app, u32 entry, const u8 *profile)
{
    // The message is put up with its plain entry first, then its text is printed again with the
    // name filled in.
    RecorderApp_ShowMessage(app, entry);
    String *text = VideoPage_Named(app, entry, profile);
    RecorderApp_ReprintMessageText(app, entry, text);
    if (text != nullptr) {
        String_Free(text);
    }
}

void VideoPage_PrintCentred(RecorderAppContext *app, Window *window, u32 entry, u32 width)
{
    Window_FillColor(window, 0);
    String *text = VideoPage_Entry(app, entry);
    if (text != nullptr) {
        const u32 x = Font_GetCenteredX(0, text, 0, width);
        TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours, nullptr);
        String_Free(text);
    }
    // The text was printed without a copy to video memory, so this call is what makes it visible.
    // It also runs when there is no text and then shows an empty window.
    Window_PutAndCopy(window);
}

// Position and size are in tiles, but pixels is the width for centring, so it should be eight
// times width: 16 tiles go with 128. A window already added is left untouched, with its old text.
void VideoPage_AddTextWindow(RecorderAppContext *app, Window *window, bool *added, u8 layer, u8 x, u8 y, u8 width,
    u8 height, u16 baseTile, u32 entry, u32 pixels)
{
    if (app->bgConfig == nullptr || *added) {
        return;
    }
    Window_Add(app->bgConfig, window, layer, x, y, width, height, 14, baseTile);
    *added = true;
    VideoPage_PrintCentred(app, window, entry, pixels);
}

void VideoPage_RemoveTextWindow(Window *window, bool *added)
{
    if (!*added) {
        return;
    }
    // The tiles are cleared while the window still exists; once removed it can no longer say which
    // area to wipe.
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
    *added = false;
}

// barB takes its label and animation from the caller, barA is the back button. With a bar already
// made nothing changes, so other labels need VideoPage_Relabel or a VideoPage_FreeBar first.
void VideoPage_CreateBar(RecorderAppContext *app, VideoPage *page, u32 entryB, u32 animationB)
{
    if (page->barMade) {
        return;
    }
    app->spritesBusy = 1;
    RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_SUB);
    RecorderApp_NewLabelButton(app, &page->barA, RECORDER_SCREEN_SUB, kBackEntry, 32, 168, 36, -8, 0, true);
    RecorderApp_NewLabelButton(app, &page->barB, RECORDER_SCREEN_SUB, entryB, 128, 168, 36, -8, animationB, true);
    app->spritesBusy = 0;
    page->barMade = true;
}

void VideoPage_FreeBar(RecorderAppContext *app, VideoPage *page)
{
    if (!page->barMade) {
        return;
    }
    app->spritesBusy = 1;
    LabelButton_Free(&page->barA);
    LabelButton_Free(&page->barB);
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    page->barMade = false;
}

void VideoPage_BarForm(VideoPage *page, bool twoButtons)
{
    if (!page->barMade) {
        return;
    }
    // A button is 96 pixels wide, from 32 to 128, so alone on the 256-pixel screen it is centred
    // at (256 - 96) / 2 = 80.
    LabelButton_Place(&page->barA, twoButtons ? 32 : 80, 168, 36, -8);
    LabelButton_Place(&page->barB, 128, 168, 36, -8);
    LabelButton_Show(&page->barB, twoButtons, twoButtons);
}

void VideoPage_Relabel(RecorderAppContext *app, MenuButtonSprite *button, u32 entry, u32 animation)
{
    // A button not yet built has nothing to print on, so only the animation is noted.
    if (button->sprite == nullptr && button->label == nullptr) {
        button->animation = animation;
        return;
    }
    LabelButton_SetLabel(button, app, entry);
    button->animation = animation;
}

void VideoPage_FreeDetailCopies(VideoPage *page)
{
    for (u8 **copy : { &page->detailProfile, &page->detailHeader }) {
        if (*copy != nullptr) {
            Heap_Free(*copy);
            *copy = nullptr;
        }
    }
}

// Either both copies exist afterwards or neither does. The source holds the profile at its start
// and the header at VIDEO_ENTRY_HEADER_AT. It must not point into the page's own copies, as these
// are freed before it is read.
bool VideoPage_CopyDetail(VideoPage *page, const u8 *source)
{
    VideoPage_FreeDetailCopies(page);
    if (source == nullptr) {
        return false;
    }
    page->detailProfile = static_cast<u8 *>(Heap_AllocFromHead(RECORDER_HEAP, VIDEO_PROFILE_SIZE));
    page->detailHeader = static_cast<u8 *>(Heap_AllocFromHead(RECORDER_HEAP, VIDEO_HEADER_SIZE));
    if (page->detailProfile == nullptr || page->detailHeader == nullptr) {
        VideoPage_FreeDetailCopies(page);
        return false;
    }
    std::memcpy(page->detailProfile, source, VIDEO_PROFILE_SIZE);
    std::memcpy(page->detailHeader, source + VIDEO_ENTRY_HEADER_AT, VIDEO_HEADER_SIZE);
    return true;
}

// Makes the profile panel for detailView 1 and the video panel otherwise, with its icons hidden
// until VideoPage_ShowView. Only one can exist, and detailView must not change while panelMade is
// set: showing and removing pick the panel by it and would reach for the one never made.
void VideoPage_DrawView(RecorderAppContext *app, VideoPage *page)
{
    if (page->panelMade || page->detailProfile == nullptr) {
        return;
    }
    app->spritesBusy = 1;
    if (page->detailView == 1) {
        ProfilePanel_Create(&page->profile, app, page->detailProfile);
        ProfilePanel_Show(&page->profile, 0);
        RecorderApp_LoadTilemap(app, kProfileTilemap, 3);
    } else {
        VideoPanel_Create(&page->video, app, page->detailProfile, page->detailHeader);
        VideoPanel_ShowIcons(&page->video, 0);
        RecorderApp_LoadTilemap(app, VideoPanel_GetTilemap(&page->video), 3);
    }
    app->spritesBusy = 0;
    page->panelMade = true;
}

void VideoPage_ShowView(VideoPage *page, bool shown)
{
    if (!page->panelMade) {
        return;
    }
    if (page->detailView == 1) {
        ProfilePanel_Show(&page->profile, shown ? 1 : 0);
    } else {
        VideoPanel_ShowIcons(&page->video, shown ? 1 : 0);
    }
}

// Call this before changing detailView, then draw the other view.
void VideoPage_RemoveView(RecorderAppContext *app, VideoPage *page)
{
    if (!page->panelMade) {
        return;
    }
    app->spritesBusy = 1;
    if (page->detailView == 1) {
        ProfilePanel_Free(&page->profile, app);
    } else {
        VideoPanel_Free(&page->video, app);
    }
    app->spritesBusy = 0;
    page->panelMade = false;
}

void VideoPage_ToggleWindow(RecorderAppContext *app, VideoPage *page, bool shown)
{
    // Removing first lets a call with shown set also renew the label after detailView has changed.
    // View 0 uses entry 121, the other 122.
    VideoPage_RemoveTextWindow(&page->toggle, &page->toggleAdded);
    if (shown) {
        VideoPage_AddTextWindow(app, &page->toggle, &page->toggleAdded, 6, 8, 3, 16, 2, 1,
            kViewLabel + static_cast<u32>(page->detailView != 0 ? 1 : 0), 128);
    }
}

void VideoPage_YesNoWindows(RecorderAppContext *app, VideoPage *page, bool shown)
{
    constexpr u8 kX[2] = { 4, 18 };
    // Each window takes 10 * 2 = 20 tiles, so the second starts at 1 + 20 = 21. The view label
    // uses tiles 1-32 of the same layer 6, so the two kinds of window must not be up together.
    constexpr u16 kBase[2] = { 1, 21 };
    constexpr u32 kEntries[2] = { kYes, kNo };
    for (u32 k = 0; k < 2; k++) {
        VideoPage_RemoveTextWindow(&page->yesNo[k], &page->yesNoAdded[k]);
        if (shown) {
            VideoPage_AddTextWindow(app, &page->yesNo[k], &page->yesNoAdded[k], 6, kX[k], 6, 10, 2, kBase[k],
                kEntries[k], 80);
        }
    }
}

// Managers that already exist keep their old callbacks; to change these, call
// VideoPage_FreeManagers first. The app is handed over as the callbacks' argument.
void VideoPage_CreateManagers(RecorderAppContext *app, VideoPage *page, VideoPageTouch detail, VideoPageTouch slots,
    VideoPageTouch yesNo)
{
    if (page->detailButtons == nullptr) {
        page->detailButtons = TouchButtons_New(kDetailRects, 4, detail, app, RECORDER_HEAP);
    }
    if (page->slotButtons == nullptr) {
        page->slotButtons = TouchButtons_New(kSlotRects, 4, slots, app, RECORDER_HEAP);
    }
    if (page->yesNoButtons == nullptr) {
        page->yesNoButtons = TouchButtons_New(kYesNoRects, 2, yesNo, app, RECORDER_HEAP);
    }
}

void VideoPage_FreeManagers(VideoPage *page)
{
    for (TouchButtons **m : { &page->detailButtons, &page->slotButtons, &page->yesNoButtons }) {
        if (*m != nullptr) {
            TouchButtons_Free(*m);
            *m = nullptr;
        }
    }
}

// Slots count from 1, and storedProfiles is indexed by that number, so 0 and anything above 3 is
// never used.
bool VideoPage_SlotUsed(const RecorderAppContext *app, s32 slot)
{
    return slot >= 1 && slot <= 3 && app->storedProfiles[slot] != nullptr;
}

// Compares the current recording's video id with the stored ones. With no recording loaded the
// answer is false.
bool VideoPage_AlreadyStored(const RecorderAppContext *app)
{
    const u8 *header = BattleRecording_GetHeader();
    return header != nullptr && RecorderApp_IsVideoStored(app, BattleVideoHeader_GetVideoId(header)) != 0;
}

// The owners of slots 1-3 (or "empty"), then cancel.
void VideoPage_CreateSlotButtons(RecorderAppContext *app, VideoPage *page)
{
    if (page->slotsMade) {
        return;
    }
    app->spritesBusy = 1;
    RecorderApp_LoadButtonSetC(app, RECORDER_SCREEN_SUB);
    for (u32 p = 0; p < 4; p++) {
        MenuButtonSprite &b = page->slots[p];
        const s16 y = static_cast<s16>(41 + 36 * p);
        // The test p < 3 stands first, so the cancel button never looks up a slot. Button 0 stands
        // for slot 1.
        const bool used = p < 3 && VideoPage_SlotUsed(app, static_cast<s32>(p) + 1);
        const u32 entry = p == 3 ? kBackEntry : (used ? kSlotOwner : kSlotEmpty);
        RecorderApp_NewLabelButton(app, &b, RECORDER_SCREEN_SUB, entry, 50, y, 36, -8, p == 3 ? 1 : 0, true);
        if (used && b.labelText != nullptr) {
            // The button was made with the raw entry, placeholder included; the finished text
            // replaces it and is printed again. If no text could be made, the raw label stays.
            String *text = VideoPage_Named(app, kSlotOwner, app->storedProfiles[p + 1]);
            if (text != nullptr) {
                String_Copy(b.labelText, text);
                String_Free(text);
                LabelButton_PrintLabel(&b, app);
            }
        }
    }
    app->spritesBusy = 0;
    page->slotsMade = true;
}

void VideoPage_FreeSlotButtons(RecorderAppContext *app, VideoPage *page)
{
    if (!page->slotsMade) {
        return;
    }
    app->spritesBusy = 1;
    for (MenuButtonSprite &b : page->slots) {
        LabelButton_Free(&b);
    }
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    page->slotsMade = false;
}

// Brings the page back with two buttons. Bar and view are skipped if they still exist, and a newly
// made view stays hidden until VideoPage_ShowView.
void VideoPage_Rebuild(RecorderAppContext *app, VideoPage *page)
{
    VideoPage_CreateBar(app, page, 94, 3);
    VideoPage_BarForm(page, true);
    VideoPage_ToggleWindow(app, page, true);
    VideoPage_LoadLayoutTiles(app);
    VideoPage_DrawView(app, page);
    RecorderApp_LoadTilemap(app, kScreenTilemap, 7);
}

// Shows the ring at 128, 96, the middle of the 256 by 192 screen. When hidden, its radius goes
// back to 0 too.
void VideoPage_WaitRing(RecorderAppContext *app, bool shown)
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

// First half of the way back: sets the full tint of 16 and asks for the swap.
// VideoPage_BackToMenuFrame must follow in each frame until it returns true.
void VideoPage_RebuildMenu(RecorderAppContext *app, VideoPage *page)
{
    page->fade = 16;
    app->spritesBusy = 1;
    RecorderMenu_Rebuild(app);
    app->spritesBusy = 0;
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    RecorderApp_RequestScreenSwap(app, 1);
}

bool VideoPage_BackToMenuFrame(RecorderAppContext *app, VideoPage *page)
{
    // The tint is held at 16 until the swap is done, so the menu fades in on the right screen.
    if (!RecorderApp_IsScreenSwapDone(app)) {
        return false;
    }
    FadeCounter_Step(&page->fade, 0);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, page->fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, page->fade);
    if (page->fade > 0) {
        return false;
    }
    RecorderApp_ClearTints(app);
    // Set after the tints are cleared, so that this full tint on the main OBJ palettes is the one
    // that remains.
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
    RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
    VideoPage_FreeDetailCopies(page);
    RecorderApp_BackToMenu(app);
    return true;
}

void VideoPage_Error(RecorderAppContext *app, u32 requestType)
{
    // Starts at zero, so the error shown has defined numbers even if no result is written.
    DataStationResult r {};
    RecorderStation_GetResult(app, &r);
    Sound_StopEffect(kSeWait, 0);
    RecorderApp_ShowError(app, requestType, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
}

// Returns false when the archive cannot be opened; the icons are then not loaded, and no rows
// should be built.
bool VideoIconGrid_Open(RecorderAppContext *app, VideoIconGrid *grid)
{
    app->spritesBusy = 1;
    grid->archive = CreatureIcons_OpenArchive();
    if (grid->archive != nullptr) {
        CreatureIcons_Load(app, grid->archive);
    }
    app->spritesBusy = 0;
    return grid->archive != nullptr;
}

void VideoIconGrid_Close(RecorderAppContext *app, VideoIconGrid *grid)
{
    // The sprites go first, as they use the icon graphics unloaded at the end.
    VideoIconGrid_Free(app, grid);
    CreatureIcons_CloseArchive(grid->archive);
    grid->archive = nullptr;
    CreatureIcons_Unload(app);
}

// Fills all rows from listWindow.top on. It deletes nothing, so the grid has to be empty.
void VideoIconGrid_Build(RecorderAppContext *app, VideoIconGrid *grid)
{
    app->spritesBusy = 1;
    for (u32 r = 0; r < VIDEO_GRID_ROWS; r++) {
        BuildRow(app, grid, r, static_cast<u32>(app->listWindow.top) + r);
    }
    PlaceGrid(grid);
    app->spritesBusy = 0;
}

void VideoIconGrid_Free(RecorderAppContext *app, VideoIconGrid *grid)
{
    app->spritesBusy = 1;
    for (u32 r = 0; r < VIDEO_GRID_ROWS; r++) {
        DeleteRow(app, grid, r);
    }
    app->spritesBusy = 0;
}

void VideoIconGrid_Show(VideoIconGrid *grid, bool shown)
{
    for (auto &row : grid->cells) {
        for (VideoIconCell &cell : row) {
            if (cell.sprite != nullptr) {
                SpriteHandle_SetDrawFlag(cell.sprite, shown ? 1 : 0);
            }
        }
    }
}

// Moves the rows by one and builds only the row that came into view. However far top has moved,
// just one row is shifted, so call this after each single-row step.
void VideoIconGrid_Scroll(RecorderAppContext *app, VideoIconGrid *grid)
{
    const s32 top = app->listWindow.top;
    if (top == grid->drawnTop) {
        return;
    }
    app->spritesBusy = 1;
    if (top < grid->drawnTop) {
        DeleteRow(app, grid, VIDEO_GRID_ROWS - 1);
        // Goes from the last row upwards, so each row is read before it is overwritten. Row 0 then
        // still holds the same sprites as row 1, and BuildRow clears it without deleting them.
        for (u32 r = VIDEO_GRID_ROWS - 1; r > 0; r--) {
            std::memcpy(grid->cells[r], grid->cells[r - 1], sizeof grid->cells[r]);
        }
        BuildRow(app, grid, 0, static_cast<u32>(top));
    } else {
        DeleteRow(app, grid, 0);
        for (u32 r = 0; r + 1 < VIDEO_GRID_ROWS; r++) {
            std::memcpy(grid->cells[r], grid->cells[r + 1], sizeof grid->cells[r]);
        }
        // The last row shows result top + VIDEO_GRID_ROWS - 1; past the end of the list it stays
        // blank.
        BuildRow(app, grid, VIDEO_GRID_ROWS - 1, static_cast<u32>(top) + VIDEO_GRID_ROWS - 1);
    }
    // Moved rows still stand at their old height on screen, so the whole grid is placed again.
    PlaceGrid(grid);
    grid->drawnTop = top;
    app->spritesBusy = 0;
}
