// The box view shared by the recorder's box screens and top state 6:
// stepping through the player's 18 storage boxes and sending one to the
// data station under one of six categories (recorder_box_view.h).
#include "game/recorder/recorder_box_view.h"

#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/game_records.h"
#include "game/data/records/share_profile.h"
#include "game/data/storage/box_storage.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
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
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

// Byte offsets into a box snapshot. The name fills bytes 0 to 39 as 20 two-byte characters. Then
// come species (2 bytes a slot), personality and owner id (4 bytes a slot each), one word of egg
// bits, a form byte a slot and the wallpaper byte. The gaps fit 30 slots: 40 + 60 = 100, 100 + 120
// = 220, 220 + 120 = 340, 344 + 30 = 374.
constexpr u32 kSnapshotSpecies = 40;
constexpr u32 kSnapshotPersonality = 100;
constexpr u32 kSnapshotOwner = 220;
constexpr u32 kSnapshotEggs = 340;
constexpr u32 kSnapshotForms = 344;
constexpr u32 kSnapshotWallpaper = 374;
constexpr u32 kLastSpecies = 493;
constexpr u32 kEggOf490 = 490;

// Each wallpaper takes three neighbouring archive members, in the order tiles, palette, tilemap,
// so DrawWallpaper steps all three bases by 3 per wallpaper.
constexpr u32 kWallpaperTiles = 138;
constexpr u32 kWallpaperPalette = 139;
constexpr u32 kWallpaperTilemap = 140;
constexpr u32 kExtraWallpapers = 24;
constexpr u32 kWallpaperLimit = 32;

constexpr u32 kPanelTiles = 45;
constexpr u32 kPanelAltTilemap = 1;
constexpr u32 kLayoutTiles = RECORDER_LAYOUT_TILES;
constexpr u32 kBoxTilemap = 77;
constexpr u32 kCategoryTilemap = 79;

constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;
constexpr u32 kScoreBoxSent = 48;

// Entries in the app's message bank. The six category names follow each other from kFirstCategory,
// so category k is entry 60 + k.
enum : u32 {
    kBackEntry = 3,
    kSendEntry = 53,
    kFirstCategory = 60,
    kViewHint = 270,
    kEmptyBox = 271,
    kChooseCategory = 272,
    kSending = 288,
};

constexpr u32 kNameColours = 15u << 16 | 13u << 8 | 0u;
constexpr u32 kBoxNameColours = 15u << 16 | 1u << 8 | 0u;
// Indexed by layer, with 0 to 3 on the main screen and 4 to 7 on the sub screen. A lower number is
// drawn in front, so layers 2 and 6, which hold the text windows, lie over the wallpaper on 3 and
// the layout on 7.
constexpr u8 kPriorities[8] = { 1, 3, 0, 1, 1, 3, 0, 1 };

// Touch rectangles {top, bottom, left, right}.
const TouchShape kBoxRects[4] = { { { 32, 64, 24, 72 } }, { { 32, 64, 184, 224 } }, { { 152, 184, 32, 128 } },
    { { 152, 184, 128, 224 } } };
// The first six rectangles are in category order, since the button index is stored directly as the
// category; the seventh is the button that backs out. Their corners follow the category windows,
// for example tile (18, 3) is pixel (144, 24).
const TouchShape kCategoryRects[7] = { { { 24, 40, 24, 104 } }, { { 24, 40, 144, 208 } }, { { 64, 80, 24, 104 } },
    { { 64, 80, 144, 208 } }, { { 104, 120, 24, 104 } }, { { 104, 120, 144, 208 } }, { { 152, 184, 80, 176 } } };
const TouchShape kListRects[3] = { { { 16, 48, 88, 168 } }, { { 64, 112, 88, 168 } }, { { 152, 184, 80, 176 } } };
const TouchShape kViewRects[2] = { { { 32, 96, 72, 184 } }, { { 152, 184, 80, 176 } } };

// Reads low byte first, one byte at a time, so fields can be taken from a plain byte buffer
// whatever its alignment.
u16 GetU16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

u32 GetU32(const u8 *at)
{
    // Each byte is widened before the shift; a top byte of 0x80 or more shifted by 24 as a signed
    // int would not fit.
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24;
}

void PutU16(u8 *at, u16 v)
{
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
}

u32 Personality(const u8 *snapshot, u32 slot)
{
    return GetU32(snapshot + kSnapshotPersonality + 4 * slot);
}

u32 OwnerId(const u8 *snapshot, u32 slot)
{
    return GetU32(snapshot + kSnapshotOwner + 4 * slot);
}

bool Readable(ArchiveHandle *archive, u32 member)
{
    return BoxView_IsReadable(archive, member);
}

String *Entry(RecorderAppContext *app, u32 entry)
{
    return BoxView_GetEntry(app, entry);
}

// Window widths are in tiles of 8 pixels, hence the factor. This only draws into the window's own
// pixels: callers fill the window first and push it with Window_PutAndCopy afterwards, so null
// text simply leaves the fill.
void PrintCentred(Window *window, const String *text, u32 y, u32 colours)
{
    if (text == nullptr) {
        return;
    }
    const u32 x = Font_GetCenteredX(0, text, 0, static_cast<u32>(window->width) * 8);
    TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

void LoadPanelAlt(RecorderAppContext *app, u32 layer)
{
    BoxView_LoadTiles(app, kPanelTiles, layer);
    RecorderApp_LoadTilemap(app, kPanelAltTilemap, layer);
}

void LoadLayoutTiles(RecorderAppContext *app, u32 layer)
{
    BoxView_LoadTiles(app, kLayoutTiles, layer);
}

void SetPriorities(RecorderAppContext *app)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 layer = 0; layer < 8; ++layer) {
        Bg_SetPriority(layer, kPriorities[layer]);
    }
}

void MainBlendOff()
{
    GX_SetMainBlendAlpha(0, 0, 0, 31);
}

// Run just before a fade-out, that is before w->blend is stepped in direction 0. The very first
// fade-in starts from the other end instead, set up with 0 in BoxView_Start.
void ApplyMainBlend(BoxViewWork *w)
{
    AlphaFade_Init(&w->blend, 1);
}

// Puts the main screen's ring in the middle of the 256 by 192 screen while an upload runs. Hiding
// it also sets the radius back to 0.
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

// Declared ahead because CreateManagers registers these two callbacks, while their bodies sit with
// the other handlers of top state 6.
void Upload_OnBoxButtons(u32 button, u32 event, void *data);
void Upload_OnCategories(u32 button, u32 event, void *data);

// This callback and the next two pass on presses alone, and add which manager was touched, because
// BoxBrowse_OnTouch takes the events of all three.
void OnBrowseCategories(u32 button, u32 event, void *data)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        BoxBrowse_OnTouch(BOX_VIEW_BROWSE_CATEGORIES, button, static_cast<RecorderAppContext *>(data));
    }
}

void OnListButtons(u32 button, u32 event, void *data)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        BoxBrowse_OnTouch(BOX_VIEW_LIST_BUTTONS, button, static_cast<RecorderAppContext *>(data));
    }
}

void OnViewButtons(u32 button, u32 event, void *data)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        BoxBrowse_OnTouch(BOX_VIEW_VIEW_BUTTONS, button, static_cast<RecorderAppContext *>(data));
    }
}

// Builds every manager up front, each with the app as callback data. Which one reacts is decided
// by w->current, the only one BoxInput updates. Each count must match the length of its rectangle
// array.
void CreateManagers(RecorderAppContext *app, BoxViewWork *w)
{
    w->managers[BOX_VIEW_BOX_BUTTONS] = TouchButtons_New(kBoxRects, 4, Upload_OnBoxButtons, app, RECORDER_HEAP);
    w->managers[BOX_VIEW_UPLOAD_CATEGORIES]
        = TouchButtons_New(kCategoryRects, 7, Upload_OnCategories, app, RECORDER_HEAP);
    w->managers[BOX_VIEW_BROWSE_CATEGORIES]
        = TouchButtons_New(kCategoryRects, 7, OnBrowseCategories, app, RECORDER_HEAP);
    w->managers[BOX_VIEW_LIST_BUTTONS] = TouchButtons_New(kListRects, 3, OnListButtons, app, RECORDER_HEAP);
    w->managers[BOX_VIEW_VIEW_BUTTONS] = TouchButtons_New(kViewRects, 2, OnViewButtons, app, RECORDER_HEAP);
}

} // namespace

// The order of the tests matters: the archive must exist before it is asked for its count, and the
// index must be in range before its size is looked up. Members shorter than 8 bytes count as
// unreadable.
bool BoxView_IsReadable(ArchiveHandle *archive, u32 member)
{
    return archive != nullptr && member < Archive_GetMemberCount(archive) && Archive_GetMemberSize(archive, member) >= 8;
}

// Returns a new string that the caller must free, or null if there is no message bank or the entry
// is past its end.
String *BoxView_GetEntry(RecorderAppContext *app, u32 entry)
{
    if (app->messages == nullptr || entry >= MessageLoader_GetCount(app->messages)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(app->messages, entry);
}

void BoxView_LoadTiles(RecorderAppContext *app, u32 member, u32 layer)
{
    RecorderApp_LoadTiles(app, member, layer);
}

void BoxView_LoadPanelAlt(RecorderAppContext *app, u32 layer)
{
    LoadPanelAlt(app, layer);
}

// Snapshot fields.
u32 BoxView_GetSpecies(const u8 *snapshot, u32 slot)
{
    // A slot out of range reads as 0, the same as an empty one, so callers need no check of their
    // own. Slot 3 is read from bytes 46 and 47.
    return slot < BOX_VIEW_SLOTS ? GetU16(snapshot + kSnapshotSpecies + 2 * slot) : 0;
}

u32 BoxView_GetForm(const u8 *snapshot, u32 slot)
{
    return slot < BOX_VIEW_SLOTS ? snapshot[kSnapshotForms + slot] : 0;
}

bool BoxView_IsEgg(const u8 *snapshot, u32 slot)
{
    // Bit n belongs to slot n, so a word of 5 marks slots 0 and 2. The slot test comes first
    // because shifting a 32-bit word by 32 or more is undefined.
    return slot < BOX_VIEW_SLOTS && (GetU32(snapshot + kSnapshotEggs) >> slot & 1) != 0;
}

bool BoxView_HasCreature(const u8 *snapshot, u32 slot)
{
    return BoxView_GetSpecies(snapshot, slot) != 0;
}

u32 BoxView_CountCreatures(const u8 *snapshot)
{
    u32 n = 0;
    for (u32 slot = 0; slot < BOX_VIEW_SLOTS; slot++) {
        n += BoxView_HasCreature(snapshot, slot) ? 1 : 0;
    }
    return n;
}

// Turns a slot into what should be drawn and named. An egg gives BOX_VIEW_EGG instead of the
// species inside, with form 1 if that species is 490 and form 0 otherwise; an empty slot gives
// species 0. The form must be chosen before the species is overwritten.
void BoxView_PictureOf(const u8 *snapshot, u32 slot, u32 *species, u32 *form)
{
    *species = BoxView_GetSpecies(snapshot, slot);
    *form = BoxView_GetForm(snapshot, slot);
    if (*species != 0 && BoxView_IsEgg(snapshot, slot)) {
        *form = *species == kEggOf490 ? 1 : 0;
        *species = BOX_VIEW_EGG;
    }
}

// Maps any stored wallpaper byte to one that may be drawn, with 0 as the fallback. 0 to 15 pass
// unchanged, 16 to 23 and everything from 32 up become 0, and 24 to 31 pass only if unlocked in
// this player's storage: 26 asks for unlock 2. Without storage the extra ones all become 0.
u32 BoxView_ResolveWallpaper(const BoxStorage *boxes, u32 wallpaper)
{
    if (wallpaper >= kWallpaperLimit || (wallpaper >= 16 && wallpaper < kExtraWallpapers)) {
        return 0;
    }
    if (wallpaper >= kExtraWallpapers
        && (boxes == nullptr || BoxStorage_IsWallpaperUnlocked(boxes, wallpaper - kExtraWallpapers) == 0)) {
        return 0;
    }
    return wallpaper;
}

// Copies the snapshot into w->shown and then tidies the copy in place, so that drawing and naming
// can use species and form as indexes. The source must hold at least sizeof w->shown bytes.
void BoxView_TakeSnapshot(BoxViewWork *w, const u8 *snapshot)
{
    std::memcpy(w->shown, snapshot, sizeof w->shown);
    u32 eggs = GetU32(w->shown + kSnapshotEggs);
    for (u32 slot = 0; slot < BOX_VIEW_SLOTS; slot++) {
        const u32 species = BoxView_GetSpecies(w->shown, slot);
        const bool egg = (eggs >> slot & 1) != 0;
        // An egg shows the egg whatever it holds; anything else outside
        // the species table is no creature at all.
        if (species == 0 || (!egg && species > kLastSpecies) || (egg && species > BOX_VIEW_EGG)) {
            PutU16(w->shown + kSnapshotSpecies + 2 * slot, 0);
            w->shown[kSnapshotForms + slot] = 0;
            // The egg bit goes along with the species and form, so an emptied slot cannot still
            // count as an egg.
            eggs &= ~(1u << slot);
            continue;
        }
        const u32 form = w->shown[kSnapshotForms + slot];
        // A form is kept only if it has an icon of its own. If its icon member equals that of form
        // 0 the form becomes 0, and an egg always loses its form here, since PictureOf picks the
        // egg's form from the species.
        if (form != 0 && (egg || CreatureIcon_GetMemberIndex(species, 0, form) == CreatureIcon_GetMemberIndex(species, 0, 0))) {
            w->shown[kSnapshotForms + slot] = 0;
        }
    }
    // The loop above worked on a local copy of the egg word; this writes it back low byte first,
    // the order GetU32 reads.
    for (u32 i = 0; i < 4; i++) {
        w->shown[kSnapshotEggs + i] = static_cast<u8>(eggs >> (8 * i));
    }
    // The name ends at its 20th character whatever was sent.
    PutU16(w->shown + 2 * (BOX_VIEW_NAME_LENGTH - 1), 0xFFFF);
}

// The player's own box goes through the same tidying as any other snapshot. Nothing is drawn here;
// the caller picks a slot and draws afterwards.
void BoxView_BuildSnapshot(RecorderAppContext *, BoxViewWork *w, s32 box)
{
    u8 snapshot[DATA_STATION_BOX_SNAPSHOT_SIZE];
    DataStation_BuildBoxSnapshot(w->boxes, box, snapshot, RECORDER_HEAP);
    BoxView_TakeSnapshot(w, snapshot);
}

// Leaves cursorSlot as it was if the box is empty, which is why ChangeBox sets it to 0 first.
void BoxView_FirstSlot(BoxViewWork *w)
{
    for (u32 slot = 0; slot < BOX_VIEW_SLOTS; slot++) {
        if (BoxView_HasCreature(w->shown, slot)) {
            w->cursorSlot = static_cast<s32>(slot);
            return;
        }
    }
}

void BoxView_NextSlot(BoxViewWork *w)
{
    // The search begins at the cursor slot itself and stays there if it is occupied, so to move on
    // the cursor must be advanced beforehand. The remainder folds an advance past the last slot
    // back to the start: with 30 slots, 30 becomes 0. After the last slot the search goes on from
    // 0 up to where it began.
    const u32 from = static_cast<u32>(w->cursorSlot) % BOX_VIEW_SLOTS;
    for (u32 slot = from; slot < BOX_VIEW_SLOTS; slot++) {
        if (BoxView_HasCreature(w->shown, slot)) {
            w->cursorSlot = static_cast<s32>(slot);
            return;
        }
    }
    for (u32 slot = 0; slot < from; slot++) {
        if (BoxView_HasCreature(w->shown, slot)) {
            w->cursorSlot = static_cast<s32>(slot);
            return;
        }
    }
}

// Windows and texts.
void BoxView_CreateWindows(RecorderAppContext *app, BoxViewWork *w)
{
    // Does nothing if the windows already exist, so they are not added twice. Without a background
    // config viewWindows stays false, and the print functions then skip drawing.
    if (w->viewWindows || app->bgConfig == nullptr) {
        return;
    }
    // The last argument is each window's first tile, and the three areas follow each other without
    // overlap: 9 x 3 = 27 tiles from 257, 13 x 3 = 39 from 284, then 30 x 2 = 60 from 323.
    Window_Add(app->bgConfig, &w->speciesWindow, 2, 1, 2, 9, 3, 14, 257);
    Window_Add(app->bgConfig, &w->nameWindow, 2, 15, 1, 13, 3, 14, 257 + 27);
    Window_Add(app->bgConfig, &w->messageWindow, 2, 1, 21, 30, 2, 14, 257 + 27 + 39);
    Window_FillColor(&w->speciesWindow, 0);
    Window_FillColor(&w->nameWindow, 0);
    Window_FillColor(&w->messageWindow, 12);
    w->viewWindows = true;
}

void BoxView_RemoveWindows(BoxViewWork *w)
{
    if (!w->viewWindows) {
        return;
    }
    for (Window *window : { &w->speciesWindow, &w->nameWindow, &w->messageWindow }) {
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    w->viewWindows = false;
}

namespace {

void PrintInMessageWindow(BoxViewWork *w, u32 entry, const String *text)
{
    // Recorded before the window check, so viewMessage tells the current entry even while no
    // windows exist.
    w->viewMessage = entry;
    if (!w->viewWindows) {
        return;
    }
    Window_FillColor(&w->messageWindow, 12);
    if (text != nullptr) {
        TextPrinter_AddWithColors(&w->messageWindow, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kNameColours,
            nullptr);
    }
    Window_PutAndCopy(&w->messageWindow);
}

} // namespace

void BoxView_PrintMessage(RecorderAppContext *app, BoxViewWork *w, u32 entry)
{
    String *text = Entry(app, entry);
    PrintInMessageWindow(w, entry, text);
    if (text != nullptr) {
        String_Free(text);
    }
}

// Fills the pattern's field 0 with the name from the given profile. Every temporary is freed at
// the end whichever of them could not be made.
void BoxView_PrintOwnerMessage(RecorderAppContext *app, BoxViewWork *w, u32 entry, const u8 *profile)
{
    String *pattern = Entry(app, entry);
    String *out = String_New(160, RECORDER_HEAP);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    if (pattern != nullptr && out != nullptr && t != nullptr) {
        String *name = ShareProfile_GetName(profile, RECORDER_HEAP);
        RecorderApp_FixName(app, name);
        if (name != nullptr) {
            StringTemplate_SetStringWithAttributes(t, 0, name, 0, 1, 0);
            // The name is freed before the template is formatted, so the template must not depend
            // on this string after it has been set.
            String_Free(name);
        }
        StringTemplate_Format(t, out, pattern);
    }
    PrintInMessageWindow(w, entry, out);
    for (String *s : { pattern, out }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
}

void BoxView_PrintBoxName(RecorderAppContext *, BoxViewWork *w)
{
    if (!w->viewWindows) {
        return;
    }
    Window_FillColor(&w->nameWindow, 0);
    u16 chars[BOX_VIEW_NAME_LENGTH];
    // The characters are put together from bytes because w->shown is a byte buffer.
    // BoxView_TakeSnapshot has already set the 20th to 0xFFFF, so the name always ends within the
    // array.
    for (u32 i = 0; i < BOX_VIEW_NAME_LENGTH; i++) {
        chars[i] = GetU16(w->shown + 2 * i);
    }
    if (String *name = String_New(30, RECORDER_HEAP)) {
        String_CopyCharsN(name, chars, BOX_VIEW_NAME_LENGTH);
        PrintCentred(&w->nameWindow, name, 4, kBoxNameColours);
        String_Free(name);
    }
    Window_PutAndCopy(&w->nameWindow);
}

void BoxView_PrintSpeciesName(RecorderAppContext *, BoxViewWork *w)
{
    u32 species = 0;
    u32 form = 0;
    // Going through PictureOf means an egg is labelled as an egg and the species inside is not
    // given away. An empty slot gives 0 and leaves the window blank.
    BoxView_PictureOf(w->shown, static_cast<u32>(w->cursorSlot), &species, &form);
    w->shownSpeciesName = species;
    if (!w->viewWindows) {
        return;
    }
    Window_FillColor(&w->speciesWindow, 0);
    if (species != 0) {
        if (String *name = MessageLoader_GetSpeciesName(species, RECORDER_HEAP)) {
            PrintCentred(&w->speciesWindow, name, 6, kNameColours);
            String_Free(name);
        }
    }
    Window_PutAndCopy(&w->speciesWindow);
}

// Blanks the two name windows but keeps the message window, whose text stays while the box
// changes.
void BoxView_ClearNames(BoxViewWork *w)
{
    w->shownSpeciesName = 0;
    if (!w->viewWindows) {
        return;
    }
    for (Window *window : { &w->speciesWindow, &w->nameWindow }) {
        Window_FillColor(window, 0);
        Window_PutAndCopy(window);
    }
}

// The graphics.
namespace {

// The resolved number is stored in w->wallpaper even if nothing can be loaded. Each of the three
// members is checked separately, so an unreadable one is skipped and the others still load.
void DrawWallpaper(RecorderAppContext *app, BoxViewWork *w)
{
    const u32 wallpaper = BoxView_ResolveWallpaper(w->boxes, w->shown[kSnapshotWallpaper]);
    w->wallpaper = wallpaper;
    if (app->bgConfig == nullptr || app->archive == nullptr) {
        return;
    }
    // Wallpaper 2 uses tiles 144, palette 145 and tilemap 146.
    const u32 tiles = kWallpaperTiles + 3 * wallpaper;
    const u32 tilemap = kWallpaperTilemap + 3 * wallpaper;
    const u32 palette = kWallpaperPalette + 3 * wallpaper;
    if (Readable(app->archive, tiles)) {
        Graphics_LoadBgTilesFromOpenArchive(app->archive, tiles, app->bgConfig, 3, 0, 0, 0, RECORDER_HEAP);
    }
    if (Readable(app->archive, tilemap)) {
        Graphics_LoadBgTilemapFromOpenArchive(app->archive, tilemap, app->bgConfig, 3, 0, 0, 0, RECORDER_HEAP);
    }
    // Only 64 bytes are loaded, from byte 384 to the same place in palette memory. At 32 bytes a
    // row these are rows 12 and 13, so row 14, which the text windows use, is left alone. The file
    // must reach byte 448 for that read.
    if (Readable(app->archive, palette) && Archive_GetMemberSize(app->archive, palette) >= 192 * 2 + 64) {
        Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(app->archive, palette, GRAPHICS_PALETTE_MAIN_BG, 192 * 2,
            192 * 2, 64, RECORDER_HEAP);
    }
}

void DrawIcons(RecorderAppContext *app, BoxViewWork *w)
{
    // Set before anything can fail, so it says that drawing was tried, not that icons exist;
    // w->icons tells which do.
    w->iconsMade = true;
    // The archive stays open from box to box and is closed by BoxView_FreeWork. The icon resources
    // are loaded anew after each BoxView_DeleteIcons.
    if (w->iconArchive == nullptr) {
        w->iconArchive = CreatureIcons_OpenArchive();
    }
    if (!w->iconResources) {
        w->iconResources = CreatureIcons_Load(app, w->iconArchive);
    }
    if (!w->iconResources) {
        return;
    }
    for (u32 slot = 0; slot < BOX_VIEW_SLOTS; slot++) {
        const u32 species = BoxView_GetSpecies(w->shown, slot);
        if (species == 0) {
            continue;
        }
        SpriteHandle *icon = CreatureIcons_New(app, w->iconArchive, slot, species, BoxView_GetForm(w->shown, slot),
            BoxView_IsEgg(w->shown, slot) ? 1 : 0);
        w->icons[slot] = icon;
        if (icon != nullptr) {
            // Six icons a row, 24 pixels apart across and 22 down, in fixed point with 12 fraction
            // bits. Slot 8 is column 2 of row 1, so it goes to x = 110 + 48 = 158 and y = 48 + 22
            // = 70.
            SpriteHandle_SetPositionFx(icon, (110 + 24 * static_cast<s32>(slot % 6)) << 12,
                (48 + 22 * static_cast<s32>(slot / 6)) << 12);
            SpriteHandle_SetAnimation(icon, 1);
            // Counts down from 30, so no two icons share a priority and their order is fixed where
            // they overlap.
            SpriteHandle_SetPriority(icon, static_cast<u16>(30 - slot));
        }
    }
}

} // namespace

// Removes the old picture first, so it can be called again whenever the cursor moves. pictureMade
// only says that the slot had something to show; w->picture may still be null without a sprite
// system.
void BoxView_DrawPicture(RecorderAppContext *app, BoxViewWork *w)
{
    BoxView_DeletePicture(w);
    const u32 slot = static_cast<u32>(w->cursorSlot);
    u32 species = 0;
    u32 form = 0;
    BoxView_PictureOf(w->shown, slot, &species, &form);
    w->pictureSpecies = species;
    w->pictureForm = form;
    w->pictureMade = species != 0;
    if (species == 0 || app->creatureSprites == nullptr) {
        return;
    }
    const u32 personality = Personality(w->shown, slot);
    const u32 gender = Species_GetGenderForPersonality(species, personality);
    const u32 shiny = Personality_IsShiny(OwnerId(w->shown, slot), personality) ? 1 : 0;
    CreaturePictureSpec spec {};
    CreatureSprite_MakeTemplate(&spec, species, gender, 2, shiny, form, personality);
    w->picture = CreatureSprite_Add(app->creatureSprites, &spec, 42, 91, 0, 0, nullptr, nullptr);
}

// Graphics without text, so ChangeBox can hold the names back until its fade has ended.
void BoxView_DrawGraphics(RecorderAppContext *app, BoxViewWork *w)
{
    DrawWallpaper(app, w);
    BoxView_DrawPicture(app, w);
    DrawIcons(app, w);
}

void BoxView_Draw(RecorderAppContext *app, BoxViewWork *w)
{
    BoxView_DrawGraphics(app, w);
    BoxView_PrintSpeciesName(app, w);
    BoxView_PrintBoxName(app, w);
    BoxView_PrintMessage(app, w, kViewHint);
}

void BoxView_DeleteIcons(RecorderAppContext *app, BoxViewWork *w)
{
    // The sprites go before the resources they were made from are unloaded. Null slots are skipped
    // and the flags reset, so calling this twice does no harm.
    for (u32 slot = 0; slot < BOX_VIEW_SLOTS; slot++) {
        if (w->icons[slot] != nullptr) {
            CreatureIcons_Delete(app, slot, w->icons[slot]);
            w->icons[slot] = nullptr;
        }
    }
    if (w->iconResources) {
        CreatureIcons_Unload(app);
        w->iconResources = false;
    }
    w->iconsMade = false;
}

void BoxView_DeletePicture(BoxViewWork *w)
{
    if (w->picture != nullptr) {
        CreatureSprite_Delete(w->picture);
        w->picture = nullptr;
    }
    w->pictureMade = false;
    w->pictureSpecies = 0;
    w->pictureForm = 0;
}

// Hides or shows the icons without deleting them. The fades keep icons and picture hidden until
// the background is fully in.
void BoxView_ShowIcons(BoxViewWork *w, bool shown)
{
    for (SpriteHandle *icon : w->icons) {
        if (icon != nullptr) {
            SpriteHandle_SetDrawFlag(icon, shown ? 1 : 0);
        }
    }
}

void BoxView_ShowPicture(BoxViewWork *w, bool shown)
{
    if (w->picture != nullptr) {
        CreatureSprite_SetAttribute(w->picture, CREATURE_SPRITE_HIDDEN, shown ? 0 : 1);
    }
}

// Shared steps.
void BoxView_CreateBar(RecorderAppContext *app, BoxViewWork *w)
{
    // A second call does nothing. Sprites are made here, so the caller sets spritesBusy around the
    // call, whereas BoxView_FreeBar sets and clears it itself.
    if (w->barMade) {
        return;
    }
    RecorderApp_LoadButtonSetB(app, RECORDER_SCREEN_SUB);
    RecorderApp_NewLabelButton(app, &w->barA, RECORDER_SCREEN_SUB, kBackEntry, 32, 168, 36, -8, 0, true);
    RecorderApp_NewLabelButton(app, &w->barB, RECORDER_SCREEN_SUB, kSendEntry, 128, 168, 36, -8, 1, true);
    w->barMade = true;
    w->barTwoButtons = true;
}

void BoxView_FreeBar(RecorderAppContext *app, BoxViewWork *w)
{
    if (!w->barMade) {
        return;
    }
    app->spritesBusy = 1;
    // Both buttons must be freed before the button set they draw from is unloaded.
    LabelButton_Free(&w->barA);
    LabelButton_Free(&w->barB);
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    w->barMade = false;
}

// With one button, the first moves from x = 32 to x = 80 to match the single touch rectangle of 80
// to 176, and the second is hidden. The choice is recorded even when there is no bar yet.
void BoxView_BarForm(BoxViewWork *w, bool twoButtons)
{
    w->barTwoButtons = twoButtons;
    if (!w->barMade) {
        return;
    }
    LabelButton_Place(&w->barA, twoButtons ? 32 : 80, 168, 36, -8);
    LabelButton_Show(&w->barB, twoButtons, twoButtons);
}

void BoxView_ShowCategories(RecorderAppContext *app, BoxViewWork *w)
{
    w->categoryShown = true;
    if (app->bgConfig == nullptr) {
        return;
    }
    constexpr u8 kX[BOX_VIEW_CATEGORIES] = { 3, 18, 3, 18, 3, 18 };
    constexpr u8 kY[BOX_VIEW_CATEGORIES] = { 3, 3, 8, 8, 13, 13 };
    for (u32 k = 0; k < BOX_VIEW_CATEGORIES; k++) {
        Window *window = &w->categoryWindows[k];
        // Each window is 11 x 2 = 22 tiles, so the first tiles run 1, 23, 45 and so on up to 111
        // and no two windows share tiles.
        Window_Add(app->bgConfig, window, 6, kX[k], kY[k], 11, 2, 14, static_cast<u16>(1 + 22 * k));
        Window_FillColor(window, 0);
        String *text = Entry(app, kFirstCategory + k);
        PrintCentred(window, text, 0, kNameColours);
        if (text != nullptr) {
            String_Free(text);
        }
        Window_PutAndCopy(window);
    }
}

void BoxView_RemoveCategories(BoxViewWork *w)
{
    if (!w->categoryShown) {
        return;
    }
    w->categoryShown = false;
    for (Window &window : w->categoryWindows) {
        // categoryShown is also set when there was no background config, so a window may never
        // have been added; its null config tells. Resetting each window to empty keeps it from
        // being removed again.
        if (window.config != nullptr) {
            Window_ClearAndCopyToVram(&window);
            Window_Remove(&window);
        }
        window = Window {};
    }
}

// One step per call, so it is called every frame until it returns true. Direction 1 dims the sub
// screen's objects and direction 0 brings them back, with w->fade counting down to 0.
bool BoxView_Fade(RecorderAppContext *app, BoxViewWork *w, u32 direction)
{
    const s32 done = FadeCounter_Step(&w->fade, direction);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
    return done != 0;
}

// Steps w->blend once and returns true when it has arrived. In this file screens is 1 for changing
// the box on the main screen, 2 for the categories on the sub screen, and 0 where the whole view
// comes or goes.
bool BoxView_Blend(BoxViewWork *w, u32 direction, u32 screens)
{
    return AlphaFade_Step(&w->blend, direction, screens) != 0;
}

void BoxView_FreeManagers(BoxViewWork *w)
{
    // The loop variable is a reference to the pointer, so the array entry itself is cleared.
    // w->current points at one of these managers and has to be dropped with them.
    for (TouchButtons *&m : w->managers) {
        if (m != nullptr) {
            TouchButtons_Free(m);
            m = nullptr;
        }
    }
    w->current = nullptr;
}

// Frees what the work owns on the heap. Icons, picture, windows and bar need the app and must
// already be gone. w->boxes is not freed, as it belongs to the save data.
void BoxView_FreeWork(RecorderAppContext *app)
{
    BoxViewWork *w = BoxView_WorkOf(app);
    if (w == nullptr) {
        return;
    }
    if (w->profile != nullptr) {
        ShareProfile_Free(w->profile);
    }
    if (w->panelProfile != nullptr) {
        Heap_Free(w->panelProfile);
    }
    for (u32 i = 0; i < BOX_VIEW_RECEIVED_MOST; i++) {
        for (String *s : { w->rowBox[i], w->rowOwner[i] }) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
    }
    if (w->iconArchive != nullptr) {
        CreatureIcons_CloseArchive(w->iconArchive);
    }
    BoxView_FreeManagers(w);
    Heap_Free(w);
    app->screenWork = nullptr;
}

// The common end of leaving, entered at step 1: the caller does its own clean-up at step 0 and
// asks for the screen swap there. Once this returns true, w has been freed and must not be
// touched.
bool BoxView_LeaveSteps(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 1:
        if (!RecorderApp_IsScreenSwapDone(app)) {
            return false;
        }
        BoxView_FreeManagers(w);
        // Starts the menu's fade fully dimmed. The default step then takes it down to 0 one call
        // at a time, and the work is freed only after that.
        w->fade = 16;
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
        RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
        RecorderApp_SetStep(app, 2);
        return false;
    default:
        FadeCounter_Step(&w->fade, 0);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, w->fade);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (w->fade > 0) {
            return false;
        }
        RecorderApp_ClearTints(app);
        RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
        BoxView_FreeWork(app);
        RecorderApp_BackToMenu(app);
        return true;
    }
}

// Sub-states 0 and 1 of both screens.
s32 BoxView_Start(RecorderAppContext *app, BoxViewWork *)
{
    // The work pointer passed in is ignored, since this is where the work is made. If there is no
    // room, the app is told and no work is left behind.
    auto *w = static_cast<BoxViewWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(BoxViewWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // The rest relies on this zeroing: null pointers, flags that say nothing has been made, fade 0
    // and box number 0, which matches the box 0 snapshot taken below.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    w->boxes = app->saveData != nullptr ? static_cast<BoxStorage *>(SaveData_GetBoxStorage(app->saveData)) : nullptr;
    BoxView_BuildSnapshot(app, w, 0);
    BoxView_FirstSlot(w);
    AlphaFade_Init(&w->blend, 0);
    CreateManagers(app, w);
    w->profile = ShareProfile_New(RECORDER_HEAP);
    if (w->profile == nullptr) {
        // Without it nothing could be sent: the upload would wait for ever.
        BoxView_FreeWork(app);
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    if (app->saveData != nullptr) {
        ShareProfile_FillFromSave(w->profile, app->saveData);
    }
    RecorderApp_SetSubState(app, 1);
    return 0;
}

// Step 0 tints the menu away, step 1 hides it and asks for the screen swap, and step 2 waits for
// the swap before making the bar, so the new buttons do not appear over the menu.
s32 BoxView_DimMenu(RecorderAppContext *app, BoxViewWork *w)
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
        app->spritesBusy = 0;
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetStep(app, 2);
        break;
    default:
        if (!RecorderApp_IsScreenSwapDone(app)) {
            break;
        }
        app->spritesBusy = 1;
        BoxView_CreateBar(app, w);
        app->spritesBusy = 0;
        SetPriorities(app);
        RecorderApp_SetSubState(app, 2);
        break;
    }
    return 0;
}

// Top state 6.
namespace {

void Upload_OnBoxButtons(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    BoxViewWork *w = BoxView_WorkOf(app);
    // Touches count in sub-state 3 only, so a second event cannot interrupt a change that has just
    // begun.
    if (w == nullptr || app->subState != 3) {
        return;
    }
    if (button <= 1) {
        // The two arrows act on held events, so keeping a finger down goes on through the boxes,
        // one each time sub-state 3 is reached again. Going back and sending need a fresh press.
        if (event != TOUCH_BUTTON_HELD) {
            return;
        }
        RecorderApp_TouchFeedback(app);
        const s32 n = static_cast<s32>(BOX_VIEW_BOXES);
        // Wraps both ways. Adding n before subtracting keeps the remainder from going negative:
        // with 18 boxes, box 0 goes back to (0 + 17) % 18 = 17, and box 17 goes forward to 0.
        w->boxNumber = button == 0 ? (w->boxNumber + n - 1) % n : (w->boxNumber + 1) % n;
        RecorderApp_SetSubState(app, 4);
        return;
    }
    if (event != TOUCH_BUTTON_PRESSED) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    if (button == 2) {
        RecorderApp_SetSubState(app, 9);
    } else if (BoxView_CountCreatures(w->shown) != 0) {
        RecorderApp_SetSubState(app, 5);
    } else {
        // An empty box cannot be sent; the sub-state stays 3, so the player can go straight on to
        // another box.
        BoxView_PrintMessage(app, w, kEmptyBox);
    }
}

void Upload_OnCategories(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    BoxViewWork *w = BoxView_WorkOf(app);
    if (event != TOUCH_BUTTON_PRESSED || w == nullptr || app->subState != 6) {
        return;
    }
    RecorderApp_TouchFeedback(app);
    // Buttons 0 to 5 are the categories themselves and start the upload at once. Button 6 returns
    // to the box.
    if (button < BOX_VIEW_CATEGORIES) {
        w->category = static_cast<s32>(button);
        RecorderApp_SetSubState(app, 8);
    } else {
        RecorderApp_SetSubState(app, 7);
    }
}

// Everything is drawn in step 0 with the sprites hidden, since only the backgrounds take part in
// the blend. The sprites appear when the blend is done, and then the sub screen's objects fade in.
s32 ShowFirstBox(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        LoadPanelAlt(app, 2);
        app->spritesBusy = 1;
        BoxView_CreateWindows(app, w);
        BoxView_Draw(app, w);
        BoxView_ShowPicture(w, false);
        BoxView_ShowIcons(w, false);
        app->spritesBusy = 0;
        LoadLayoutTiles(app, 7);
        RecorderApp_LoadTilemap(app, kBoxTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 1, 0)) {
            BoxView_ShowPicture(w, true);
            BoxView_ShowIcons(w, true);
            Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1);
            MainBlendOff();
            RecorderApp_SetStep(app, 2);
        }
        break;
    default:
        if (BoxView_Fade(app, w, 0)) {
            // Set last, so no touch is read until the screen has fully appeared.
            w->current = w->managers[BOX_VIEW_BOX_BUTTONS];
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    return 0;
}

// Serves both waiting sub-states, 3 and 6. The handler that leads to either one puts the right
// manager in w->current first.
s32 BoxInput(RecorderAppContext *, BoxViewWork *w)
{
    if (w->current != nullptr) {
        TouchButtons_Update(w->current);
    }
    return 0;
}

// The old sprites and names go first, then the background fades out, and only then is w->shown
// replaced. The new box is drawn with hidden sprites and fades in before its names and sprites
// show.
s32 ChangeBox(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        ApplyMainBlend(w);
        app->spritesBusy = 1;
        BoxView_DeletePicture(w);
        BoxView_DeleteIcons(app, w);
        app->spritesBusy = 0;
        BoxView_ClearNames(w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (BoxView_Blend(w, 0, 1)) {
            BoxView_BuildSnapshot(app, w, w->boxNumber);
            w->cursorSlot = 0;
            BoxView_FirstSlot(w);
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        app->spritesBusy = 1;
        BoxView_DrawGraphics(app, w);
        BoxView_ShowPicture(w, false);
        BoxView_ShowIcons(w, false);
        app->spritesBusy = 0;
        RecorderApp_SetStep(app, 3);
        break;
    default:
        if (BoxView_Blend(w, 1, 1)) {
            BoxView_PrintSpeciesName(app, w);
            BoxView_PrintBoxName(app, w);
            BoxView_PrintMessage(app, w, kViewHint);
            BoxView_ShowPicture(w, true);
            BoxView_ShowIcons(w, true);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
            MainBlendOff();
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    return 0;
}

s32 OpenCategories(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0: {
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        // Both fades are stepped into variables before they are compared. Calling them inside the
        // && would leave the second standing still until the first had finished.
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 2);
        if (faded && blended) {
            RecorderApp_LoadTilemap(app, kCategoryTilemap, 7);
            BoxView_ShowCategories(app, w);
            BoxView_BarForm(w, false);
            RecorderApp_SetStep(app, 1);
        }
        break;
    }
    default: {
        const bool faded = BoxView_Fade(app, w, 0);
        const bool blended = BoxView_Blend(w, 1, 2);
        if (faded && blended) {
            Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
            w->current = w->managers[BOX_VIEW_UPLOAD_CATEGORIES];
            RecorderApp_SetSubState(app, 6);
            BoxView_PrintMessage(app, w, kChooseCategory);
        }
        break;
    }
    }
    return 0;
}

s32 CancelCategories(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        // The category texts go before the fade starts, and the box layout is loaded only once the
        // fade-out is complete, so the tilemap never changes in plain view.
        BoxView_RemoveCategories(w);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 2);
        if (faded && blended) {
            BoxView_BarForm(w, true);
            RecorderApp_LoadTilemap(app, kBoxTilemap, 7);
            RecorderApp_SetStep(app, 2);
        }
        break;
    }
    default: {
        const bool faded = BoxView_Fade(app, w, 0);
        const bool blended = BoxView_Blend(w, 1, 2);
        if (faded && blended) {
            BoxView_PrintMessage(app, w, kViewHint);
            w->current = w->managers[BOX_VIEW_BOX_BUTTONS];
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    }
    return 0;
}

s32 SendBox(RecorderAppContext *app, BoxViewWork *w)
{
    // Holds back every step, not just the upload, while the station is busy. This is also what
    // makes step 5 wait: after the upload has been accepted, the result is read only once the
    // station is idle again.
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        BoxView_RemoveCategories(w);
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        ApplyMainBlend(w);
        BoxView_DeletePicture(w);
        app->spritesBusy = 1;
        BoxView_DeleteIcons(app, w);
        app->spritesBusy = 0;
        BoxView_ClearNames(w);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 0);
        if (faded && blended) {
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    case 3:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, kSending);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        // A return of 0 means the upload was not started, and the same step tries again on the
        // next call. The box is sent from storage by its number, not from the tidied copy in
        // w->shown.
        if (DataStation_UploadBox(RecorderStation_Get(app), static_cast<u8>(w->category), w->profile, w->boxes,
                w->boxNumber)
            != 0) {
            RecorderApp_SetStep(app, 5);
        }
        break;
    case 5: {
        RecorderApp_HideMessage(app);
        // Ends the waiting sound begun in step 3, before the success sound or the error.
        Sound_StopEffect(kSeWait, 0);
        // The step is set before the result is looked at, so success and failure both go on to
        // step 6 and from there to leaving. Only a success adds score and sets uploadDone.
        RecorderApp_SetStep(app, 6);
        DataStationResult r {};
        if (RecorderStation_GetResult(app, &r) == 0) {
            RecorderApp_AddScore(app, kScoreBoxSent);
            app->uploadDone = 1;
            Sound_PlayEffect(kSeDone);
        } else {
            RecorderApp_ShowError(app, 2, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
        }
        break;
    }
    default:
        WaitRing(app, false);
        RecorderApp_SetSubState(app, 10);
        break;
    }
    return 0;
}

// Leaves from the box screen without sending: sprites and names go first, then both fades must
// finish before sub-state 10 takes over.
s32 Back(RecorderAppContext *app, BoxViewWork *w)
{
    switch (app->step) {
    case 0:
        ApplyMainBlend(w);
        app->spritesBusy = 1;
        BoxView_DeletePicture(w);
        BoxView_DeleteIcons(app, w);
        app->spritesBusy = 0;
        BoxView_ClearNames(w);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        RecorderApp_SetStep(app, 1);
        break;
    default: {
        const bool faded = BoxView_Fade(app, w, 1);
        const bool blended = BoxView_Blend(w, 0, 0);
        if (faded && blended) {
            RecorderApp_SetSubState(app, 10);
        }
        break;
    }
    }
    return 0;
}

s32 Leave(RecorderAppContext *app, BoxViewWork *w)
{
    // Everything that needs w and the sprite system is taken down here, before the swap is
    // requested, because BoxView_LeaveSteps later frees w. Nothing after that call may use w.
    if (app->step == 0) {
        app->spritesBusy = 1;
        BoxView_DeleteIcons(app, w);
        BoxView_DeletePicture(w);
        app->spritesBusy = 0;
        BoxView_RemoveWindows(w);
        BoxView_FreeBar(app, w);
        RecorderCursor_SetActive(app->cursorRingSub, 0);
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    BoxView_LeaveSteps(app, w);
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, BoxViewWork *);
// Indexed by subState, so the order is fixed: 3 and 6 wait for input, 4 changes the box, 5 opens
// the categories, 7 cancels them, 8 sends, 9 goes back and 10 leaves. A handler moved here would
// need every RecorderApp_SetSubState call changed to match.
constexpr Handler kHandlers[] = { BoxView_Start, BoxView_DimMenu, ShowFirstBox, BoxInput, ChangeBox,
    OpenCategories, BoxInput, CancelCategories, SendBox, Back, Leave };

} // namespace

s32 BoxUpload_Run(RecorderAppContext *app)
{
    constexpr s32 kCount = static_cast<s32>(sizeof kHandlers / sizeof kHandlers[0]);
    // A sub-state outside the table does nothing instead of reading past its end.
    if (app->subState < 0 || app->subState >= kCount) {
        return 0;
    }
    BoxViewWork *w = BoxView_WorkOf(app);
    // Only sub-state 0 may run without work, since it allocates it; every other handler uses w
    // without checking it.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
