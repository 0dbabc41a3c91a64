// A selected friend's profile on the lower screen: the page's background,
// its painter and the three touch buttons that turn and close it.
#include "game/online_club/club_panels_internal.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/graphics/sprites/char_transfer.h"

#include <algorithm>

namespace {

constexpr u32 kArchive = 92;
constexpr u32 kMessageArchive = 26;
constexpr u32 kSubLayer1 = 5;
constexpr u32 kSubLayer2 = 6;
constexpr u32 kSubLayer3 = 7;
constexpr u32 kMinigameBank = 651;
constexpr u32 kRightEdge = 232;
constexpr u32 kColours = 1u << 16 | 2u << 8;
constexpr u32 kTitleColours = 15u << 16 | 14u << 8;
constexpr s32 kButtonResourceId = 30;
// Equals no button index, so while nothing is touched PressButton takes the release path for all
// three buttons.
constexpr u8 kNoButton = 255;
constexpr u8 kNoEvent = 255;
// The label's height by the middle button's frame: a press moves it from -8 through -9 to -10, in
// step with the button.
constexpr s8 kLabelOffsets[5] = { -8, -9, -10, -10, -9 };
constexpr s16 kButtonX[3] = { 40, 128, 224 };
constexpr s16 kButtonY = 172;
constexpr u32 kLabelEntry = 73;
constexpr u32 kLabelFont = 2;
constexpr u32 kLabelColours = 1u << 16 | 2u << 8;
constexpr s32 kLabelX = -18;

// Top, bottom, left, right in pixels; the first covers 8 to 64 across and 160 to 192 down, around
// the button at 40, 172.
constexpr TouchShape kButtonShapes[3] = {
    { { 160, 192, 8, 64 } },
    { { 160, 192, 80, 176 } },
    { { 160, 192, 192, 248 } },
};

enum Source : u8 {
    kPlain,     // the entry alone
    kValue,     // slot 0 := friend value arg
    kRecord,    // slot 0 := facility record arg
    kFlag,      // entry 58 when record arg is not 0, else 57
    kGroupName, // slot 0 := the group name
    kCreatureName,   // the creature name of record arg, no entry
    kMinigame,  // slot 0 := minigame name arg
    kDate,      // slots 0-2 := year, month name, day
};
enum Align : u8 { L, R, C };
// Checked by Shown before a line fetches anything: the treat case lines need source.treatCase, the
// date line a day that is not 0.
enum Condition : u8 { kAlways, kWithTreatCase, kWhenMet };

// One piece of text on a page. What arg means depends on source: a friend value, a facility record
// or a minigame name. x is the left edge for L, the middle for C and ignored for R. entry stays 0
// where the source does not use it, as for kFlag and kCreatureName.
struct Line {
    u8 page;
    Source source;
    u16 arg;
    u16 entry;
    u8 x;
    u8 y;
    Align align;
    bool title;
    Condition condition;
};
// ClubProfile_Draw scans the whole table for the page's lines, so a new line may stand anywhere as
// long as its page is below CLUB_PROFILE_PAGES. A label and its value are separate lines that
// share a y.
constexpr Line kLines[] = {
    { 0, kPlain, 0, 43, 8, 32, L, false, kAlways },
    { 0, kGroupName, 0, 150, 0, 32, R, false, kAlways },
    { 0, kPlain, 0, 44, 8, 56, L, false, kAlways },
    { 0, kValue, FRIEND_VALUE_WINS, 45, 120, 56, L, false, kAlways },
    { 0, kValue, FRIEND_VALUE_LOSSES, 46, 0, 56, R, false, kAlways },
    { 0, kPlain, 0, 47, 8, 80, L, false, kAlways },
    { 0, kValue, FRIEND_VALUE_TRADES, 48, 0, 80, R, false, kAlways },
    { 0, kPlain, 0, 49, 8, 104, L, false, kWithTreatCase },
    { 0, kValue, FRIEND_VALUE_MIXES, 50, 0, 104, R, false, kWithTreatCase },
    { 0, kPlain, 0, 51, 8, 128, L, false, kAlways },
    { 0, kDate, 0, 74, 0, 128, R, false, kWhenMet },
    { 1, kPlain, 0, 70, 8, 0, L, true, kAlways },
    { 1, kMinigame, 0, 71, 8, 24, L, false, kAlways },
    { 1, kValue, FRIEND_VALUE_MINIGAME_0, 72, 164, 24, C, false, kAlways },
    { 1, kMinigame, 1, 71, 8, 48, L, false, kAlways },
    { 1, kValue, FRIEND_VALUE_MINIGAME_1, 72, 164, 48, C, false, kAlways },
    { 1, kMinigame, 2, 71, 8, 72, L, false, kAlways },
    { 1, kValue, FRIEND_VALUE_MINIGAME_2, 72, 164, 72, C, false, kAlways },
    { 2, kPlain, 0, 52, 8, 0, L, true, kAlways },
    { 2, kFlag, 100, 0, 8, 24, L, false, kAlways },
    { 2, kRecord, 113, 65, 120, 24, C, false, kAlways },
    { 2, kPlain, 0, 59, 8, 48, L, false, kAlways },
    { 2, kRecord, 112, 65, 120, 48, C, false, kAlways },
    { 3, kPlain, 0, 53, 8, 0, L, true, kAlways },
    { 3, kPlain, 0, 60, 8, 24, L, false, kAlways },
    { 3, kPlain, 0, 62, 0, 24, R, false, kAlways },
    { 3, kFlag, 102, 0, 8, 48, L, false, kAlways },
    { 3, kRecord, 115, 65, 104, 48, C, false, kAlways },
    { 3, kRecord, 117, 66, 212, 48, C, false, kAlways },
    { 3, kPlain, 0, 59, 8, 64, L, false, kAlways },
    { 3, kRecord, 114, 65, 104, 64, C, false, kAlways },
    { 3, kRecord, 116, 66, 212, 64, C, false, kAlways },
    { 3, kPlain, 0, 61, 8, 88, L, false, kAlways },
    { 3, kPlain, 0, 62, 0, 88, R, false, kAlways },
    { 3, kFlag, 104, 0, 8, 112, L, false, kAlways },
    { 3, kRecord, 119, 65, 104, 112, C, false, kAlways },
    { 3, kRecord, 121, 66, 212, 112, C, false, kAlways },
    { 3, kPlain, 0, 59, 8, 128, L, false, kAlways },
    { 3, kRecord, 118, 65, 104, 128, C, false, kAlways },
    { 3, kRecord, 120, 66, 212, 128, C, false, kAlways },
    { 4, kPlain, 0, 54, 8, 0, L, true, kAlways },
    { 4, kPlain, 0, 63, 180, 24, C, false, kAlways },
    { 4, kFlag, 108, 0, 8, 48, L, false, kAlways },
    { 4, kRecord, 135, 68, 104, 48, C, false, kAlways },
    { 4, kRecord, 136, 67, 212, 48, C, false, kAlways },
    { 4, kPlain, 0, 59, 8, 80, L, false, kAlways },
    { 4, kRecord, 134, 68, 104, 80, C, false, kAlways },
    { 4, kRecord, 138, 67, 212, 80, C, false, kAlways },
    { 5, kPlain, 0, 55, 8, 0, L, true, kAlways },
    { 5, kCreatureName, 124, 0, 33, 24, C, false, kAlways },
    { 5, kFlag, 106, 0, 8, 48, L, false, kAlways },
    { 5, kRecord, 123, 65, 108, 48, C, false, kAlways },
    { 5, kPlain, 0, 59, 8, 80, L, false, kAlways },
    { 5, kRecord, 122, 65, 108, 80, C, false, kAlways },
    { 6, kPlain, 0, 56, 8, 0, L, true, kAlways },
    { 6, kFlag, 110, 0, 8, 24, L, false, kAlways },
    { 6, kRecord, 143, 69, 112, 24, C, false, kAlways },
    { 6, kPlain, 0, 59, 8, 48, L, false, kAlways },
    { 6, kRecord, 142, 69, 112, 48, C, false, kAlways },
};

// selected holds the roster index plus 1. With nobody selected this gives index 0, a real friend,
// so callers have to rule that out first, as ClubProfile_Draw does.
u32 SelectedIndex(const ClubPanels *panels)
{
    return panels->selected != 0 ? panels->selected - 1u : 0;
}

u32 Value(const ClubPanels *panels, u32 id)
{
    return FriendRoster_GetFriendValue(panels->source.roster, SelectedIndex(panels), id);
}

// Without a save or its facility data each record reads as 0, so the pages still print, with zero
// counters and entry 57 for the flags.
u32 Record(const ClubPanels *panels, u32 id)
{
    const FacilityData *data
        = panels->source.save != nullptr ? SaveData_GetFacilityData(panels->source.save) : nullptr;
    return data != nullptr ? FacilityData_GetRecord(data, id, SelectedIndex(panels)) : 0;
}

void SetCounter(ClubPanels *panels, u32 value)
{
    // The limit is applied while the value is still unsigned; a huge value cast first would turn
    // negative and slip under it.
    StringTemplate_SetNumber(panels->words, 0, static_cast<s32>(std::min<u32>(value, FRIEND_RESULT_MAX)), 4,
        NUMBER_FILL_SPACES, 1);
}

// Draws into the profile window's pixels only; nothing reaches the screen until ClubProfile_Draw
// calls Window_PutAndCopy.
void Print(ClubPanels *panels, u32 font, const String *text, u32 x, u32 y, Align align, u32 colours)
{
    const u32 width = static_cast<u32>(std::max(0, Font_GetStringWidth(font, text, 0)));
    u32 left = x;
    if (align == R) {
        // The text ends at pixel 232: a width of 60 starts at 172. Text as wide as that or wider
        // starts at 0, as the unsigned subtraction would wrap.
        left = width < kRightEdge ? kRightEdge - width : 0;
    } else if (align == C) {
        // An odd width is rounded up: 45 gives 23, so text centred on 164 starts at 141. The next
        // line stops at the left edge instead of wrapping below 0.
        const u32 half = (width + 1) / 2;
        left = half < x ? x - half : 0;
    }
    TextPrinter_AddWithColors(&panels->profile, font, text, left, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

bool Shown(const ClubPanels *panels, Condition condition)
{
    switch (condition) {
    case kWithTreatCase:
        return panels->source.treatCase != 0;
    case kWhenMet:
        // A day of 0 hides only the date; its label, entry 51, is printed in either case.
        return Value(panels, FRIEND_VALUE_DAY) != 0;
    case kAlways:
        break;
    }
    return true;
}

// Fills the template slots the entry needs, formats the entry into panels->text and prints it at
// once. Slots and text are shared by all lines, so the next line may overwrite them.
void PrintLine(ClubPanels *panels, const Line &line, u32 heapId)
{
    if (!Shown(panels, line.condition)) {
        return;
    }
    u32 entry = line.entry;
    switch (line.source) {
    case kValue:
        SetCounter(panels, Value(panels, line.arg));
        break;
    case kRecord:
        SetCounter(panels, Record(panels, line.arg));
        break;
    case kFlag:
        // The record only chooses between two fixed entries; the entry in the table is ignored.
        entry = Record(panels, line.arg) != 0 ? 58 : 57;
        break;
    case kGroupName:
        ClubPanels_SetNameSlot(panels, 0, FriendRoster_GetFriendGroupName(panels->source.roster, SelectedIndex(panels)));
        break;
    case kMinigame:
        StringTemplate_SetFromBank(panels->words, 0, line.arg, kMinigameBank);
        break;
    case kDate:
        // The year and day go past SetCounter, so they are neither limited to FRIEND_RESULT_MAX
        // nor padded with spaces.
        StringTemplate_SetNumber(panels->words, 0, static_cast<s32>(Value(panels, FRIEND_VALUE_YEAR)), 4,
            NUMBER_FILL_LEFT_ALIGN, 1);
        StringTemplate_SetMonthName(panels->words, 1, Value(panels, FRIEND_VALUE_MONTH));
        StringTemplate_SetNumber(panels->words, 2, static_cast<s32>(Value(panels, FRIEND_VALUE_DAY)), 2,
            NUMBER_FILL_LEFT_ALIGN, 1);
        break;
    case kCreatureName: {
        // The name is a string of its own rather than a template entry. It is printed instantly
        // and then freed here, and no line is printed when the message archive is missing.
        String *name = Archive_Exists(ARCHIVE_ID_MESSAGES)
            ? MessageLoader_GetSpeciesName(Record(panels, line.arg) & 0xFFFF, heapId)
            : nullptr;
        if (name != nullptr) {
            Print(panels, 0, name, line.x, line.y, line.align, kColours);
            String_Free(name);
        }
        // Leaves before the formatting below, which would otherwise print entry 0 over the name.
        return;
    }
    case kPlain:
        break;
    }
    ClubPanels_Format(panels, entry, panels->text);
    Print(panels, 0, panels->text, line.x, line.y, line.align, line.title ? kTitleColours : kColours);
}

// Page 0 only: the name in the gender's colours, the status text and the two icons. panels->text
// is used for both strings in turn, so each has to be printed before the next is formatted.
void PaintProfileHeader(ClubPanels *panels)
{
    const u32 f = SelectedIndex(panels);
    ClubPanels_SetNameSlot(panels, 0, FriendRoster_GetFriendName(panels->source.roster, f));
    ClubPanels_Format(panels, 42, panels->text);
    Print(panels, 1, panels->text, 32, 8, L, ClubPanels_GenderColours(Value(panels, FRIEND_VALUE_GENDER)));
    const u32 status = ClubPanels_GetFriendStatus(panels, f);
    const ClubStatusText text = ClubStatus_GetText(status);
    ClubPanels_Format(panels, text.entry, panels->text);
    Print(panels, 0, panels->text, 104, 8, L, text.colours);
    const u8 *table = panels->source.statusTable;
    // As in the presence code, the friend's record is at index plus 1. Without a table the icon
    // for no voice is drawn.
    const bool talking = table != nullptr && table[(f + 1) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_VOICE_AT] != 0;
    // The icons go on the layer that holds the page's background, so ClubProfile_Draw has to lay
    // that down first or it would cover them.
    ClubIcons_DrawStatus(panels->source.icons, panels->source.bg, kSubLayer2, 2, 2, status);
    ClubIcons_Draw(panels->source.icons, panels->source.bg, kSubLayer2, 28, 2,
        talking ? CLUB_ICON_VOICE_ON : CLUB_ICON_VOICE_OFF, 0);
}

void PlaceLabel(ClubProfileButtons *b)
{
    if (b->label != nullptr) {
        // The position is relative to the middle button, the label's parent sprite.
        TextSprite_SetPosition(b->label, kLabelX, b->labelOffset);
    }
}

// Entry 73 in font 2, an 8 x 2-tile text sprite that follows the middle
// button.
void MakeLabel(ClubPanels *panels, u32 heapId)
{
    ClubProfileButtons *b = &panels->buttons;
    TextSpriteManager *manager = panels->source.textSprites;
    // The middle button has to exist already, as it becomes the label's parent. When anything is
    // missing the label stays null, and the other functions then work without it.
    if (manager == nullptr || b->sprites[1] == nullptr || panels->source.bg == nullptr
        || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        return;
    }
    Window window;
    Window_Init(&window);
    // The window only serves to draw the text for the sprite; it is removed at the end whether or
    // not the sprite was made.
    Window_AddOffscreen(panels->source.bg, &window, 8, 2, 0, 0);
    if (window.pixels == nullptr) {
        return;
    }
    ClubPanels_Format(panels, kLabelEntry, panels->text);
    TextPrinter_AddWithColors(&window, kLabelFont, panels->text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
        nullptr);
    CharTransferRange range {};
    const u32 size = TextSprite_GetCharSize(&window, SPRITE_SCREEN_SUB, heapId);
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_SUB, &range) != 0) {
        // The range is noted apart from the label, because ClubProfile_DeleteButtons has to give
        // the space back itself after deleting the sprite.
        b->labelChars = 1;
        b->labelCharsOffset = range.offset;
        b->labelCharsSize = range.size;
        TextSpriteTemplate t {};
        t.manager = manager;
        t.window = &window;
        t.list = SpriteSystem_GetSpriteList(panels->source.spriteManager);
        t.paletteProxy = SpriteSystem_GetPaletteProxy(panels->source.spriteManager, kButtonResourceId);
        t.parent = b->sprites[1]->sprite;
        t.charOffset = static_cast<u32>(range.offset);
        t.x = kLabelX;
        t.y = -8;
        t.bgPriority = 0;
        t.screen = SPRITE_SCREEN_SUB;
        t.heapId = heapId;
        b->label = TextSprite_New(&t);
        // Hidden, like the buttons, until ClubProfile_ShowButtons.
        TextSprite_SetDrawFlag(b->label, 0);
    }
    Window_Remove(&window);
}

// Each button has two animations, 2 * i for pressed and 2 * i + 1 for released, so the middle one
// uses 2 and 3. pressed and frames are kept even without a sprite, so the press logic does not
// depend on the graphics.
void SetButtonAnimation(ClubProfileButtons *b, u32 i, bool pressed, u32 frame)
{
    b->pressed[i] = pressed ? 1 : 0;
    b->frames[i] = static_cast<u8>(frame);
    if (b->sprites[i] != nullptr) {
        SpriteHandle_SetAnimation(b->sprites[i], 2 * i + (pressed ? 0 : 1));
        SpriteHandle_SetAnimFrame(b->sprites[i], static_cast<u16>(frame));
    }
}

void AdvanceButton(ClubProfileButtons *b, u32 i)
{
    // Frame 4 is the resting end of the count; a button that is left alone stays there.
    if (b->frames[i] < 4) {
        b->frames[i]++;
    }
    if (b->sprites[i] != nullptr) {
        SpriteHandle_UpdateAnimation(b->sprites[i], 2 * 4096);
    }
}

// The press logic of button i: true when it fires.
bool PressButton(ClubProfileButtons *b, u32 i)
{
    const u32 n = b->frames[i];
    if (b->touched != i) {
        if (b->pressed[i] != 0) {
            // The release starts at the mirrored frame, so the button comes back from where it
            // was: let go at frame 1 it continues at 3, at frame 3 it continues at 1.
            SetButtonAnimation(b, i, false, n <= 4 ? 4 - n : 0);
        }
        AdvanceButton(b, i);
        return false;
    }
    u32 event = b->event;
    if (event == TOUCH_BUTTON_PRESSED) {
        SetButtonAnimation(b, i, true, 0);
        // A new press is also handled as held in the same call, so it moves on to frame 1 at once.
        event = TOUCH_BUTTON_HELD;
    }
    if (event == TOUCH_BUTTON_HELD) {
        const u32 now = b->frames[i];
        // The button has already fired, or was at rest on frame 4; either way holding it does
        // nothing more.
        if (now > 2) {
            return false;
        }
        AdvanceButton(b, i);
        if (i == 1) {
            b->labelOffset = kLabelOffsets[std::min<u32>(b->frames[i], 4)];
            PlaceLabel(b);
        }
        // Fires once, on the step from frame 2 to 3. The press call reaches 1, the next held call
        // 2 and the third 3.
        return b->frames[i] > 2;
    }
    if (event == TOUCH_BUTTON_RELEASED) {
        // A short tap still counts: released at frame 1 or 2 it fires here. At frame 3 it has
        // fired while held, so the release must not fire again.
        return b->frames[i] < 3;
    }
    return false;
}

// Only notes the touch; PressButton acts on it later in the same ClubProfile_GetButton call. The
// notes hold one button and one event, so a later callback replaces an earlier one.
void OnButtonTouch(u32 button, u32 event, void *data)
{
    auto *b = static_cast<ClubProfileButtons *>(data);
    if (b != nullptr && button < 3) {
        b->touched = static_cast<u8>(button);
        b->event = static_cast<u8>(event);
    }
}

void LoadButtonSprites(ClubPanels *panels, ArchiveHandle *archive)
{
    SpriteSystem *s = panels->source.spriteSystem;
    SpriteManager *m = panels->source.spriteManager;
    ClubProfileButtons *b = &panels->buttons;
    if (s == nullptr || m == nullptr) {
        return;
    }
    bool loaded;
    // The same four members are loaded either way, from the caller's open archive or by archive
    // number. The palette loader reports failure with a negative number, the others with false,
    // and the first failure skips the rest.
    if (archive != nullptr) {
        loaded = SpriteSystem_LoadCharsFromOpenArchive(s, m, archive, 42, 0, SPRITE_SCREEN_SUB, kButtonResourceId)
            && SpriteSystem_LoadPaletteFromOpenArchive(s, m, archive, 43, 0, 8, SPRITE_SCREEN_SUB, kButtonResourceId)
                >= 0
            && SpriteSystem_LoadCellBankFromOpenArchive(s, m, archive, 40, 0, kButtonResourceId)
            && SpriteSystem_LoadCellAnimBankFromOpenArchive(s, m, archive, 41, 0, kButtonResourceId);
    } else {
        loaded = SpriteSystem_LoadChars(s, m, kArchive, 42, 0, SPRITE_SCREEN_SUB, kButtonResourceId)
            && SpriteSystem_LoadPalette(s, m, kArchive, 43, 0, 8, SPRITE_SCREEN_SUB, kButtonResourceId) >= 0
            && SpriteSystem_LoadCellBank(s, m, kArchive, 40, 0, kButtonResourceId)
            && SpriteSystem_LoadCellAnimBank(s, m, kArchive, 41, 0, kButtonResourceId);
    }
    // Set even after a failure, so that ClubProfile_DeleteButtons also unloads what was loaded
    // before the one that failed.
    b->resourcesLoaded = 1;
    if (!loaded) {
        return;
    }
    SpriteHandleTemplate t {};
    t.screen = SPRITE_SCREEN_SUB;
    for (u32 r = 0; r < SPRITE_RESOURCE_TYPE_COUNT; r++) {
        // The buttons have characters, a palette, cells and animations; -1 marks the other
        // resource types as unused.
        t.resourceIds[r] = r < 4 ? kButtonResourceId : -1;
    }
    t.y = kButtonY;
    t.bgPriority = 0;
    for (u32 i = 0; i < 3; i++) {
        t.x = kButtonX[i];
        // The released animation: 1, 3 and 5 for the three buttons.
        t.sequence = static_cast<u16>(2 * i + 1);
        b->sprites[i] = SpriteSystem_AddSprite(s, m, &t);
        SpriteHandle_SetDrawFlag(b->sprites[i], 0);
    }
}

} // namespace

// The sprites come before the label, which hangs on the middle one. The reset at the start forgets
// any earlier handles without freeing them, so ClubProfile_DeleteButtons has to come before a
// second call.
void ClubProfile_CreateButtons(ClubPanels *panels, ArchiveHandle *archive, u32 heapId)
{
    ClubProfileButtons *b = &panels->buttons;
    *b = {};
    // After the reset 0 would mean the first button, so "none" has to be set explicitly.
    b->touched = kNoButton;
    b->event = kNoEvent;
    // The touch buttons get the address of panels->buttons for their callback, so panels must not
    // move or go away before ClubProfile_DeleteButtons.
    b->touch = TouchButtons_New(kButtonShapes, 3, OnButtonTouch, b, heapId);
    LoadButtonSprites(panels, archive);
    MakeLabel(panels, heapId);
}

// Takes things down in the reverse order of use: the label before its character space and its
// parent button, the sprites before their resources. The reset at the end means a second call
// finds nothing to free.
void ClubProfile_DeleteButtons(ClubPanels *panels)
{
    ClubProfileButtons *b = &panels->buttons;
    if (b->label != nullptr) {
        TextSprite_Delete(b->label);
    }
    if (b->labelChars != 0) {
        const CharTransferRange range { b->labelCharsSize, b->labelCharsOffset, SPRITE_SCREEN_SUB, 1 };
        CharTransfer_FreeSpace(&range);
    }
    // Taken by reference so that the handle in the array itself is cleared.
    for (SpriteHandle *&sprite : b->sprites) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
            sprite = nullptr;
        }
    }
    if (b->resourcesLoaded != 0 && panels->source.spriteManager != nullptr) {
        SpriteManager *m = panels->source.spriteManager;
        SpriteSystem_UnloadChars(m, kButtonResourceId);
        SpriteSystem_UnloadPalette(m, kButtonResourceId);
        SpriteSystem_UnloadCellBank(m, kButtonResourceId);
        SpriteSystem_UnloadCellAnimBank(m, kButtonResourceId);
    }
    if (b->touch != nullptr) {
        TouchButtons_Free(b->touch);
    }
    *b = {};
}

void ClubProfile_ShowButtons(ClubPanels *panels)
{
    ClubProfileButtons *b = &panels->buttons;
    b->shown = 1;
    b->touched = kNoButton;
    b->event = kNoEvent;
    b->labelOffset = -8;
    for (u32 i = 0; i < 3; i++) {
        // Frame 4 of the released animation is the resting state, so a press left half done when
        // the page was closed does not show again.
        SetButtonAnimation(b, i, false, 4);
        if (b->sprites[i] != nullptr) {
            SpriteHandle_SetDrawFlag(b->sprites[i], 1);
        }
    }
    PlaceLabel(b);
    if (b->label != nullptr) {
        TextSprite_SetDrawFlag(b->label, 1);
    }
    // The lower screen's sprites are only the buttons: its sprite layer goes with them.
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// Only hides: sprites, label and touch shapes stay for the next ClubProfile_ShowButtons, while
// shown at 0 makes ClubProfile_GetButton return 0.
void ClubProfile_HideButtons(ClubPanels *panels)
{
    ClubProfileButtons *b = &panels->buttons;
    b->shown = 0;
    for (SpriteHandle *sprite : b->sprites) {
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
    }
    if (b->label != nullptr) {
        TextSprite_SetDrawFlag(b->label, 0);
    }
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 0);
}

// Returns 1 to 3 for the button that fired, or 0. It also moves the animations on, so call it once
// per frame while the buttons are shown, even if the result is not needed.
u32 ClubProfile_GetButton(ClubPanels *panels)
{
    ClubProfileButtons *b = &panels->buttons;
    if (b->shown == 0) {
        return 0;
    }
    // The callback writes only when there is a touch; without this reset the last event would be
    // handled again on each frame.
    b->touched = kNoButton;
    b->event = kNoEvent;
    if (b->touch != nullptr) {
        TouchButtons_Update(b->touch);
    }
    u32 fired = 0;
    for (u32 i = 0; i < 3; i++) {
        // PressButton stands first in the condition so that it runs for each button even after one
        // has fired; otherwise the remaining buttons would stop animating for that frame.
        if (PressButton(b, i) && fired == 0) {
            fired = i + 1;
        }
    }
    return fired;
}

// Paints the current page from scratch: background tiles, palette, page marks, then text. The
// tilemap steps build on each other, so their order matters.
void ClubProfile_Draw(ClubPanels *panels, u32 heapId)
{
    BgConfig *bg = panels->source.bg;
    if (bg == nullptr || panels->selected == 0) {
        return;
    }
    // The remainder keeps any page number inside the backgrounds array.
    const u32 page = panels->profilePage % CLUB_PROFILE_PAGES;
    const ClubImage &background = panels->backgrounds[page];
    if (background.tiles != nullptr) {
        // Copies at most the visible 32 x 24 tiles, while the full width and height still describe
        // the source, so rows of a wider image are found correctly.
        Bg_CopyTilemapRect(bg, kSubLayer2, 0, 0, static_cast<u8>(std::min<u32>(background.width, 32)),
            static_cast<u8>(std::min<u32>(background.height, 24)), background.tiles, 0, 0,
            static_cast<u8>(background.width), static_cast<u8>(background.height));
    }
    // Has to follow the copy, because each tilemap entry carries its own palette number and the
    // copied ones would replace it.
    Bg_SetTilemapRectPalette(bg, kSubLayer2, 0, 0, 32, 24, Value(panels, FRIEND_VALUE_GENDER) == 1 ? 7 : 8);
    Bg_ClearTilemap(bg, kSubLayer3);
    if (panels->source.facilityOpen == 0 && panels->pageMark.tiles != nullptr) {
        // The marks of the facility pages are covered.
        const u16 tile = static_cast<u16>(panels->pageMark.tiles[0] & 0x03FF);
        Bg_FillTilemapRect(bg, kSubLayer2, tile, 26, 0, 5, 1, 6);
    }
    // Clears the previous page's text, which would otherwise show through the new lines.
    Window_FillColor(&panels->profile, 0);
    if (page == 0) {
        PaintProfileHeader(panels);
    }
    for (const Line &line : kLines) {
        if (line.page == page) {
            PrintLine(panels, line, heapId);
        }
    }
    Window_PutAndCopy(&panels->profile);
    Bg_ScheduleTilemapCopy(bg, kSubLayer2);
    Bg_ScheduleTilemapCopy(bg, kSubLayer3);
    // Layer 5 is switched off and the text layer on, once the page is ready.
    Bg_ToggleLayer(kSubLayer1, 0);
    Bg_ToggleLayer(kSubLayer3, 1);
}
