/*
 * Runs the lower screen as a small state machine over one ClubPanels record. ClubPanels_Create
 * loads the graphics and texts and paints the first page; after that ClubPanels_Update is called
 * once per step, follows the player's floor mark, takes touches, plays the press animation and
 * opens, turns or closes the profile. Changes are mostly not painted where they happen: they set
 * changed and all, and ClubPanels_RedrawPending paints them once no profile is in the way. The
 * selection is kept as roster index + 1, so 0 can mean nobody. ClubPanels_Delete releases what
 * Create made and leaves the record zeroed.
 */
#include "game/online_club/club_panels.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/online_club/club_panels_internal.h"
#include "game/online_club/club_room_view.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 92;
constexpr u32 kMessageArchive = 26;
constexpr u32 kBank = 674;
constexpr u32 kMinigameBank = 651;
constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundPage = 1505;
constexpr u32 kArrivalFacility = 53;
constexpr u32 kTreatCase = 449;
constexpr u32 kStringLength = 256;
// Used both as the place where the image tiles are loaded on sub layer 2 and as the amount added
// to the tile numbers in LoadImage; the two must stay equal or the frames show the wrong tiles.
constexpr u32 kImageTileOffset = 48;
constexpr u32 kSubLayer0 = 4;
constexpr u32 kSubLayer1 = 5;
constexpr u32 kSubLayer2 = 6;
constexpr u32 kSubLayer3 = 7;
constexpr u32 kMsgName = 42;
// Text and icon height within a panel for press frames 0-3. The contents move with the frame: from
// 8 up to 5 at frame 2, the deepest point of the press, then back to 7.
constexpr u8 kNameY[4] = { 8, 7, 5, 7 };
// Steps that each press frame lasts. The 0 makes frame 0 give way in the very step that sees a new
// selection, so the press shows at once.
constexpr u8 kFrameFrames[4] = { 0, 1, 2, 1 };

// Pixel bounds, both ends included, in the order top, bottom, left, right. Entries 0-3 go down the
// left column and 4-7 down the right, the same order that AddWindows and DrawFrame get from i / 4
// and i % 4; reorder one and touches pick the wrong friend. A panel is 48 pixels or 6 tiles high,
// and x 120-127 belongs to neither column.
constexpr TouchShape kPanelShapes[CLUB_PANELS_PER_PAGE] = {
    { { 0, 47, 0, 119 } },
    { { 48, 95, 0, 119 } },
    { { 96, 143, 0, 119 } },
    { { 144, 191, 0, 119 } },
    { { 0, 47, 128, 255 } },
    { { 48, 95, 128, 255 } },
    { { 96, 143, 128, 255 } },
    { { 144, 191, 128, 255 } },
};

bool ValidFriend(u32 friendNumber)
{
    return friendNumber >= 1 && friendNumber <= CLUB_PANEL_FRIENDS;
}

// Makes a private copy of a screen file with its tile numbers shifted, then frees the file. On
// failure the image stays all zero, which DrawFrame recognises by the null tiles pointer.
void LoadImage(ClubImage *image, ArchiveHandle *archive, u32 member, u32 heapId)
{
    *image = {};
    ScreenBlock *screen = nullptr;
    void *file = archive != nullptr ? Graphics_GetScreenDataFromOpenArchive(archive, member, 0, &screen, heapId)
                                    : Graphics_GetScreenData(kArchive, member, 0, &screen, heapId);
    if (file == nullptr || screen == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    const u32 width = screen->width / 8u;
    // Counts the rows really stored, at two bytes per entry, and the smaller of this and the
    // stated height wins, so the copy stays within the data. With a width of 256 pixels (32 tiles)
    // and 1536 bytes there are 768 entries, or 24 rows, even if the header says 32.
    const u32 stored = width != 0 ? screen->size / 2 / width : 0;
    const u32 height = stored < screen->height / 8u ? stored : screen->height / 8u;
    auto *tiles = width * height != 0 ? static_cast<u16 *>(Heap_AllocFromHead(heapId, width * height * 2)) : nullptr;
    if (tiles != nullptr) {
        // The images' tiles sit at tile 48 of sub layer 2.
        for (u32 i = 0; i < width * height; i++) {
            const u16 e = screen->entries[i];
            // The low ten bits are the tile number; the upper six hold the flips and the palette
            // and must survive. 0x1005 becomes 0x1035, and the mask keeps a sum above 1023 from
            // spilling into the flip bits.
            tiles[i] = static_cast<u16>((e & 0xFC00) | (((e & 0x03FF) + kImageTileOffset) & 0x03FF));
        }
        // Both pointers name the same block: file is the owner that FreeImage releases, tiles the
        // read-only view used for drawing.
        image->file = tiles;
        image->tiles = tiles;
        image->width = width;
        image->height = height;
    }
    Heap_Free(file);
}

void FreeImage(ClubImage *image)
{
    if (image->file != nullptr) {
        Heap_Free(image->file);
    }
    *image = {};
}

const u8 *StatusRecord(const ClubPanels *panels, u32 index)
{
    if (panels->source.statusTable == nullptr || index >= CLUB_PANEL_FRIENDS) {
        return nullptr;
    }
    // Record 0 is the player's, so friends start one record in: roster index 0 is at byte 36, and
    // index 31 at byte 1152, the last of the 33 records.
    return panels->source.statusTable + (index + 1) * CLUB_STATUS_RECORD_SIZE;
}

u32 Gender(const ClubPanels *panels, u32 index)
{
    return FriendRoster_GetFriendValue(panels->source.roster, index, FRIEND_VALUE_GENDER);
}

void ApplyPagePalette(ClubPanels *panels)
{
    // The page number doubles as the palette number, so pages 0-3 use the four palettes that
    // LoadGraphics puts at the start of the sub background palette.
    Bg_SetTilemapRectPalette(panels->source.bg, kSubLayer0, 0, 0, 32, 24, panels->page);
    Bg_ScheduleTilemapCopy(panels->source.bg, kSubLayer0);
}

void AddWindows(ClubPanels *panels)
{
    BgConfig *bg = panels->source.bg;
    for (u32 i = 0; i < CLUB_PANELS_PER_PAGE; i++) {
        const u8 column = static_cast<u8>(16 * (i / 4));
        const u8 row = static_cast<u8>(6 * (i % 4));
        Window_Init(&panels->names[i]);
        // Nine by three tiles take 27, so the name windows fill tiles 1-216 of the layer. The icon
        // windows below start at 218 and take 6 tiles each, ending at 313. A larger window means
        // new base tiles for all that follow, or they overwrite each other's pixels.
        Window_Add(bg, &panels->names[i], kSubLayer1, static_cast<u8>(column + 4), static_cast<u8>(row + 1), 9, 3, 15,
            static_cast<u16>(27 * i + 1));
        Window_FillColor(&panels->names[i], 0);
        for (u32 j = 0; j < 2; j++) {
            Window *w = &panels->icons[i][j];
            Window_Init(w);
            // Status and voice icon stand on either side of the name: for panel 5 (column 16, row
            // 6) they are at columns 17 and 29, with the name at 20-28.
            Window_Add(bg, w, kSubLayer1, static_cast<u8>(column + 12 * j + 1), static_cast<u8>(row + 1), 2, 3, 13,
                static_cast<u16>(12 * i + 6 * j + 218));
            Window_FillColor(w, 0);
        }
    }
    Window_Init(&panels->profile);
    Window_Add(bg, &panels->profile, kSubLayer3, 1, 1, 30, 21, 15, 1);
    Window_FillColor(&panels->profile, 0);
}

void RemoveWindows(ClubPanels *panels)
{
    for (u32 i = 0; i < CLUB_PANELS_PER_PAGE; i++) {
        Window_Remove(&panels->names[i]);
        Window_Remove(&panels->icons[i][0]);
        Window_Remove(&panels->icons[i][1]);
    }
    Window_Remove(&panels->profile);
}

// Both branches load the same members to the same places, once through an open archive and once by
// id, so a change to one has to be made in the other. Sizes are in bytes: 128 fills palettes 0-3
// for the pages, and 160 fills 4-8, from which DrawFrame takes its look + 4.
void LoadGraphics(ClubPanels *panels, ArchiveHandle *archive, u32 heapId)
{
    BgConfig *bg = panels->source.bg;
    Bg_ClearTilemap(bg, kSubLayer0);
    if (archive != nullptr) {
        Graphics_LoadPaletteFromOpenArchive(archive, 16, GRAPHICS_PALETTE_SUB_BG, 0, 128, heapId);
        Graphics_LoadPaletteFromOpenArchive(archive, 19, GRAPHICS_PALETTE_SUB_BG, 4 * 32, 160, heapId);
        Graphics_LoadBgTilesFromOpenArchive(archive, 15, bg, kSubLayer0, 0, 0, 0, heapId);
        Graphics_LoadBgTilesFromOpenArchive(archive, 18, bg, kSubLayer2, kImageTileOffset, 0, 0, heapId);
        Graphics_LoadBgTilemapFromOpenArchive(archive, 17, bg, kSubLayer0, 0, 0, 0, heapId);
    } else {
        Graphics_LoadPalette(kArchive, 16, GRAPHICS_PALETTE_SUB_BG, 0, 128, heapId);
        Graphics_LoadPalette(kArchive, 19, GRAPHICS_PALETTE_SUB_BG, 4 * 32, 160, heapId);
        Graphics_LoadBgTiles(kArchive, 15, bg, kSubLayer0, 0, 0, 0, heapId);
        Graphics_LoadBgTiles(kArchive, 18, bg, kSubLayer2, kImageTileOffset, 0, 0, heapId);
        Graphics_LoadBgTilemap(kArchive, 17, bg, kSubLayer0, 0, 0, 0, heapId);
    }
    LoadImage(&panels->frameImage, archive, 20, heapId);
    for (u32 p = 0; p < CLUB_PROFILE_PAGES; p++) {
        // The seven profile pages use members 21-27, directly before the page mark at 28; an
        // eighth page would run into it.
        LoadImage(&panels->backgrounds[p], archive, 21 + p, heapId);
    }
    LoadImage(&panels->pageMark, archive, 28, heapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 15 * 32, heapId);
}

// Works on the panels' own copy of the source, so the owner's struct is not changed. Without a
// save the two flags keep the values the owner passed in.
void ReadFlags(ClubPanelsSource *source, u32 heapId)
{
    if (source->save == nullptr) {
        return;
    }
    VarsFlags *flags = SaveData_GetVarsFlags(source->save);
    source->facilityOpen = flags != nullptr && SystemFlags_ArrivalFlagOp(flags, 2, kArrivalFacility) != 0 ? 1 : 0;
    source->treatCase = Bag_GetItemQuantity(SaveData_GetBag(source->save), kTreatCase, heapId) != 0 ? 1 : 0;
}

// The frame image's 16 x 6 tiles of a frame and look at the panel's place.
void DrawFrame(ClubPanels *panels, u32 panel, u32 frame, u32 look)
{
    const ClubImage *image = frame == 2 ? &panels->pageMark : &panels->frameImage;
    // The frame image holds frames 0 and 1 side by side, 16 tiles apart. Frame 3 shows frame 1
    // again on the way back up, and frame 2 comes from the left edge of the page mark image.
    const u32 column = frame == 2 ? 0 : 16 * (frame == 3 ? 1 : frame);
    const u8 x = static_cast<u8>(16 * (panel / 4));
    const u8 y = static_cast<u8>(6 * (panel % 4));
    // An image that failed to load or is too small for the wanted frame and look is skipped, not
    // read past its end. Looks are stacked 6 rows apart, so look 2 needs at least 18 rows.
    if (image->tiles != nullptr && column + 16 <= image->width && 6 * look + 6 <= image->height) {
        Bg_CopyTilemapRect(panels->source.bg, kSubLayer2, x, y, 16, 6, image->tiles, static_cast<u8>(column),
            static_cast<u8>(6 * look), static_cast<u8>(image->width), static_cast<u8>(image->height));
    }
    Bg_SetTilemapRectPalette(panels->source.bg, kSubLayer2, x, y, 16, 6, static_cast<u8>(look + 4));
}

void DrawPanelText(ClubPanels *panels, u32 panel, u32 j, u32 frame)
{
    // Here panel is the place on the screen, 0-7, and j the roster index, 0-31; windows go by the
    // first and friend data by the second.
    const u32 gender = Gender(panels, j);
    const u32 y = kNameY[frame & 3];
    Window *name = &panels->names[panel];
    Window_FillColor(name, 0);
    ClubPanels_SetNameSlot(panels, 0, FriendRoster_GetFriendName(panels->source.roster, j));
    ClubPanels_Format(panels, kMsgName, panels->text);
    if (Window_IsInUse(name)) {
        TextPrinter_AddWithColors(name, 1, panels->text, 0, y, TEXT_PRINTER_INSTANT_NO_COPY,
            ClubPanels_GenderColours(gender), nullptr);
    }
    Window_PutAndCopy(name);
    const u8 *record = StatusRecord(panels, j);
    Window *status = &panels->icons[panel][0];
    Window *voice = &panels->icons[panel][1];
    Window_FillColor(status, 0);
    Window_FillColor(voice, 0);
    ClubIcons_DrawStatusInWindow(panels->source.icons, status, 0, y, ClubPanels_GetFriendStatus(panels, j));
    // A friend without a status record is drawn with the voice icon off.
    const bool talking = record != nullptr && record[CLUB_STATUS_VOICE_AT] != 0;
    ClubIcons_DrawInWindow(panels->source.icons, voice, 0, y, talking ? CLUB_ICON_VOICE_ON : CLUB_ICON_VOICE_OFF, 0);
    Window_PutAndCopy(status);
    Window_PutAndCopy(voice);
}

// Advances once per step while a friend is selected. From the first step with a selection, frame 1
// shows for one step, frame 2 for two and frame 3 for one; the fifth step sets
// CLUB_PROFILE_OPENING, and the sixth Update draws the profile.
void RunPressAnimation(ClubPanels *panels)
{
    if (panels->selected == 0) {
        return;
    }
    if (++panels->frameCounter < kFrameFrames[panels->frame & 3]) {
        return;
    }
    panels->frameCounter = 0;
    panels->changed = 1;
    if (panels->frame >= 3) {
        panels->frame = 0;
        // With the mode no longer closed, ClubPanels_RedrawPending holds back the repaint, so the
        // unpressed panel does not flash up just before the profile.
        panels->profileMode = CLUB_PROFILE_OPENING;
        return;
    }
    panels->frame++;
}

// Nothing is painted here. The flags make the next ClubPanels_Update repaint the whole page, and
// its ClubPanels_Draw also switches the profile's layer off.
void CloseProfile(ClubPanels *panels)
{
    panels->previous = panels->selected;
    panels->selected = 0;
    panels->frame = 0;
    panels->frameCounter = 0;
    panels->changed = 1;
    panels->all = 1;
    panels->profileMode = CLUB_PROFILE_CLOSED;
    ClubProfile_HideButtons(panels);
    Sound_PlayEffect(kSoundDecide);
}

void FollowFloorMark(ClubPanels *panels)
{
    const u32 c0 = ClubMatchRoom_GetCellUnderPlayer(panels->source.room);
    const u32 c1 = ClubMatchRoom_GetCellBelowPlayer(panels->source.room);
    const auto isMark = [](u32 c) { return c >= CLUB_CELL_MARK_FIRST && c <= CLUB_CELL_MARK_LAST; };
    // The cell below the player wins if both cells carry a mark.
    const u32 code = isMark(c1) ? c1 : c0;
    // Stops here while the player stays at the same group; otherwise the page sound and a full
    // repaint would come every step.
    if (!isMark(code) || code == panels->page + CLUB_CELL_MARK_FIRST) {
        return;
    }
    panels->page = static_cast<u8>(code - CLUB_CELL_MARK_FIRST);
    Sound_PlayEffect(kSoundPage);
    ApplyPagePalette(panels);
    // The page can change while a profile is open. The panels then wait for the profile to close,
    // and the selection still holds, since it is a roster number and not a place on the page.
    panels->changed = 1;
    panels->all = 1;
}

} // namespace

u32 ClubPanels_GenderColours(u32 gender)
{
    // Packs three colour numbers, one per byte: 3, 4, 0 (0x030400) for a nonzero gender and 5, 6,
    // 0 (0x050600) for gender 0.
    return gender != 0 ? (3u << 16 | 4u << 8) : (5u << 16 | 6u << 8);
}

// Uses panels->format as scratch space, so whatever it held is lost. A null name puts an empty
// string in the slot.
void ClubPanels_SetNameSlot(ClubPanels *panels, u32 slot, const u16 *chars)
{
    // Saved names hold 8 characters and need not end in a terminator.
    String_Clear(panels->format);
    if (chars != nullptr) {
        String_CopyCharsN(panels->format, chars, FRIEND_NAME_LENGTH);
    }
    StringTemplate_SetSlot(panels->words, slot, panels->format, nullptr);
}

// Fill the name slots first, as this call reads the message into panels->format, the same buffer
// that ClubPanels_SetNameSlot uses. For that reason out must be another string, such as
// panels->text. Without a message bank out is left empty.
void ClubPanels_Format(ClubPanels *panels, u32 entry, String *out)
{
    String_Clear(out);
    if (panels->messages == nullptr) {
        return;
    }
    MessageLoader_GetString(panels->messages, entry, panels->format);
    StringTemplate_Format(panels->words, out, panels->format);
}

u32 ClubPanels_GetFriendStatus(const ClubPanels *panels, u32 index)
{
    const u8 *record = StatusRecord(panels, index);
    if (record == nullptr) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    const u32 code = ClubStatus_Clamp(record[CLUB_STATUS_CODE_AT]);
    // The player's own progress decides what is shown of a friend: code 20 or 21 counts as
    // unavailable while facilityOpen is 0, and 18 or 19 while the bag lacks the item behind
    // treatCase.
    if ((code == 20 || code == 21) && panels->source.facilityOpen == 0) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    if ((code == 18 || code == 19) && panels->source.treatCase == 0) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    return code;
}

void ClubPanels_Create(ClubPanels *panels, const ClubPanelsSource *source, ArchiveHandle *archive, u32 heapId)
{
    // Zero is a valid start: all friends absent, page 0, nobody selected, profile closed. Nothing
    // held before is released, so live panels must go through ClubPanels_Delete first.
    std::memset(static_cast<void *>(panels), 0, sizeof *panels);
    // Copies the struct, not what it points to. The background, roster, status table and room stay
    // with the owner, must outlive the panels, and are not freed by ClubPanels_Delete.
    panels->source = *source;
    ReadFlags(&panels->source, heapId);
    Bg_ToggleLayer(kSubLayer0, 1);
    Bg_ToggleLayer(kSubLayer1, 1);
    Bg_ToggleLayer(kSubLayer2, 1);
    Bg_ToggleLayer(kSubLayer3, 0);
    panels->touch = TouchButtons_New(kPanelShapes, CLUB_PANELS_PER_PAGE, ClubPanels_OnTouch, panels, heapId);
    panels->words = StringTemplate_New(heapId);
    panels->messages = Archive_Exists(kMessageArchive)
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, kBank, heapId)
        : nullptr;
    panels->minigameNames = Archive_Exists(kMessageArchive)
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, kMinigameBank, heapId)
        : nullptr;
    panels->text = String_New(kStringLength, heapId);
    panels->format = String_New(kStringLength, heapId);
    if (panels->source.bg != nullptr) {
        LoadGraphics(panels, archive, heapId);
        AddWindows(panels);
    }
    ClubProfile_CreateButtons(panels, archive, heapId);
    panels->created = 1;
    // Needed for the first paint: with all at 0 and nobody selected, ClubPanels_Draw would skip
    // all eight panels.
    panels->all = 1;
    if (panels->source.bg != nullptr) {
        ApplyPagePalette(panels);
        ClubPanels_Draw(panels);
    }
}

void ClubPanels_Delete(ClubPanels *panels)
{
    // The memset at the end clears created along with the freed pointers, so a second call returns
    // here instead of freeing twice.
    if (panels->created == 0) {
        return;
    }
    ClubProfile_DeleteButtons(panels);
    RemoveWindows(panels);
    FreeImage(&panels->frameImage);
    for (ClubImage &image : panels->backgrounds) {
        FreeImage(&image);
    }
    FreeImage(&panels->pageMark);
    if (panels->touch != nullptr) {
        TouchButtons_Free(panels->touch);
    }
    if (panels->messages != nullptr) {
        MessageLoader_Free(panels->messages);
    }
    if (panels->minigameNames != nullptr) {
        MessageLoader_Free(panels->minigameNames);
    }
    if (panels->words != nullptr) {
        StringTemplate_Free(panels->words);
    }
    if (panels->text != nullptr) {
        String_Free(panels->text);
    }
    if (panels->format != nullptr) {
        String_Free(panels->format);
    }
    std::memset(static_cast<void *>(panels), 0, sizeof *panels);
}

void ClubPanels_Draw(ClubPanels *panels)
{
    BgConfig *bg = panels->source.bg;
    if (bg == nullptr) {
        return;
    }
    // Taken and cleared before the loop, so a full repaint happens once per request. A null
    // background returns earlier and leaves the request standing.
    const bool all = panels->all != 0;
    if (all) {
        panels->all = 0;
        Bg_FillTilemapRect(bg, kSubLayer2, 0, 0, 0, 32, 24, 0);
    }
    for (u32 i = 0; i < CLUB_PANELS_PER_PAGE; i++) {
        const u32 j = i + CLUB_PANELS_PER_PAGE * panels->page;
        // A partial repaint covers the selected friend and the one before him, which is enough for
        // the press animation. On page 2, panel 3 is j = 19, friend number 20.
        if (!all && j + 1 != panels->selected && j + 1 != panels->previous) {
            continue;
        }
        const u32 look = panels->state[j] == CLUB_PANEL_ABSENT ? 2 : Gender(panels, j) == 0 ? 1 : 0;
        const u32 frame = j + 1 == panels->selected ? panels->frame : 0;
        DrawFrame(panels, i, frame, look);
        if (look == 2) {
            // Name and icons lie on another layer than the frame, so they must be wiped separately
            // or the text of a friend who left would stay on the empty panel.
            Window_ClearAndCopyToVram(&panels->names[i]);
            Window_ClearAndCopyToVram(&panels->icons[i][0]);
            Window_ClearAndCopyToVram(&panels->icons[i][1]);
        } else {
            DrawPanelText(panels, i, j, frame);
        }
    }
    Bg_ScheduleTilemapCopy(bg, kSubLayer2);
    Bg_ToggleLayer(kSubLayer1, 1);
    Bg_ToggleLayer(kSubLayer3, 0);
}

void ClubPanels_RedrawPending(ClubPanels *panels)
{
    // While a profile is opening or open the request stays pending in changed, as painting now
    // would switch the profile's layer off.
    if (panels->profileMode == CLUB_PROFILE_CLOSED && panels->changed != 0) {
        panels->changed = 0;
        ClubPanels_Draw(panels);
    }
}

void ClubPanels_OnTouch(u32 button, u32 event, void *data)
{
    auto *panels = static_cast<ClubPanels *>(data);
    if (panels == nullptr || button >= CLUB_PANELS_PER_PAGE) {
        return;
    }
    const u32 j = button + CLUB_PANELS_PER_PAGE * panels->page;
    // A friend who is present but has no character in the room cannot be picked, and a second
    // touch is ignored until the current selection ends.
    if (panels->state[j] == CLUB_PANEL_IN_ROOM && panels->selected == 0 && event == TOUCH_BUTTON_PRESSED) {
        // Does not ask for a repaint; RunPressAnimation does so when it moves to the first pressed
        // frame.
        panels->selected = static_cast<u8>(j + 1);
        Sound_PlayEffect(kSoundDecide);
    }
}

// The floor mark comes first, so a touch in the same step is matched against the page the player
// now stands at. The result stays nonzero from the touch through the animation and the open
// profile, and is 0 again in the step that closes it.
u32 ClubPanels_Update(ClubPanels *panels, u32 heapId)
{
    FollowFloorMark(panels);
    if (panels->profileMode == CLUB_PROFILE_OPENING) {
        panels->profileMode = CLUB_PROFILE_OPEN;
        panels->profilePage = 0;
        ClubProfile_Draw(panels, heapId);
        ClubProfile_ShowButtons(panels);
    }
    if (panels->profileMode == CLUB_PROFILE_CLOSED) {
        if (panels->touch != nullptr) {
            TouchButtons_Update(panels->touch);
        }
        RunPressAnimation(panels);
        ClubPanels_RedrawPending(panels);
    } else if (panels->profileMode == CLUB_PROFILE_OPEN) {
        const u32 d = ClubProfile_GetButton(panels);
        const u32 directions = INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
        // Directions count while held, the other keys only when newly pressed. The test already
        // runs in the step that opened the profile, so a player still walking closes it at once.
        if ((Input_HeldKeys() & directions) != 0 || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X)) != 0
            || d == 2) {
            CloseProfile(panels);
        } else if (d == 1 || d == 3) {
            const u32 count = panels->source.facilityOpen != 0 ? CLUB_PROFILE_PAGES : 2;
            Sound_PlayEffect(kSoundDecide);
            // Adding count - 1 steps back without going below zero: from page 0 of 7 it gives 6,
            // and of 2 it gives 1. Button 3 steps forward, and the last page wraps to 0.
            panels->profilePage = static_cast<u8>((panels->profilePage + (d == 3 ? 1 : count - 1)) % count);
            ClubProfile_Draw(panels, heapId);
        }
    }
    return panels->selected;
}

// Repaints whichever view is showing, at once and without waiting for ClubPanels_Update; meant for
// changed friend data.
void ClubPanels_Refresh(ClubPanels *panels, u32 heapId)
{
    if (panels->profileMode == CLUB_PROFILE_OPEN) {
        ClubProfile_Draw(panels, heapId);
        return;
    }
    panels->all = 1;
    ClubPanels_Draw(panels);
}

void ClubPanels_Deselect(ClubPanels *panels, u32 heapId)
{
    panels->selected = 0;
    panels->frame = 0;
    panels->frameCounter = 0;
    // Must be set before ClubPanels_Refresh below, which would otherwise draw the profile of a
    // friend who is no longer selected.
    panels->profileMode = CLUB_PROFILE_CLOSED;
    panels->changed = 1;
    panels->all = 1;
    ClubProfile_HideButtons(panels);
    ClubMatchRoom_HideCursor(panels->source.room);
    ClubPanels_Refresh(panels, heapId);
}

void ClubPanels_DeselectIf(ClubPanels *panels, u32 friendNumber, u32 heapId)
{
    // The test for 0 matters: 0 also means no selection, so it would match idle panels and repaint
    // them for nothing.
    if (friendNumber != 0 && panels->selected == friendNumber) {
        ClubPanels_Deselect(panels, heapId);
    }
}

void ClubPanels_SetState(ClubPanels *panels, u32 friendNumber, u32 state)
{
    // CLUB_PANEL_ABSENT is refused here; ClubPanels_ClearState is the call for a friend who
    // leaves.
    if (!ValidFriend(friendNumber) || state < CLUB_PANEL_PRESENT || state > CLUB_PANEL_IN_ROOM) {
        Debug_AssertFailed();
        return;
    }
    panels->state[friendNumber - 1] = static_cast<u8>(state);
    // The changed panel need not be a selected one: all are drawn again.
    panels->changed = 1;
    panels->all = 1;
}

void ClubPanels_ClearState(ClubPanels *panels, u32 friendNumber)
{
    if (!ValidFriend(friendNumber)) {
        Debug_AssertFailed();
        return;
    }
    // The selection is left as it is, even if this friend is the selected one;
    // ClubPanels_DeselectIf is what drops it.
    panels->state[friendNumber - 1] = CLUB_PANEL_ABSENT;
    panels->changed = 1;
    panels->all = 1;
}

u32 ClubPanels_GetState(const ClubPanels *panels, u32 friendNumber)
{
    if (!ValidFriend(friendNumber)) {
        Debug_AssertFailed();
        return CLUB_PANEL_ABSENT;
    }
    return panels->state[friendNumber - 1];
}
