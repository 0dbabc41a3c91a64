// A met friend's pages: the profile with the trainer picture, the plaza
// minigames and five battle facility pages (only the first two before
// arrival flag 53), turned with a slide; Up and Down switch to the
// previous or next met friend.
#include "game/online/roster/roster_internal.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/graphics_load.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundSlide = 1505;
constexpr u32 kSoundMove = 1509;
constexpr u8 kTextPalette = 7;
constexpr u8 kPicturePalette = 10;
constexpr u32 kArrivalFlag = 53;
constexpr u32 kMapItem = 449;
constexpr u32 kMinigameBank = 651;
constexpr u32 kMsgTitle = 13;
constexpr u32 kColours = 1u << 16 | 2u << 8;
constexpr u32 kDateColours = 15u << 16 | 2u << 8;
// An 80 x 80 picture at four bits a pixel: 80 * 80 / 2 = 3,200.
constexpr u32 kPictureBytes = 3200;
constexpr u32 kSlideSteps = 5;
// Slot 0 is the page at rest; slots 1 and 2 are the pages arriving from the right and from the
// left. Both 32 and -32 lead to column 32 through Abs, since the 64-tile map wraps and its second
// half lies on either side of the first.
constexpr s16 kSlotX[3] = { 0, 32, -32 };
// First window tile of each slot. Page 0, the largest, needs 96 + 40 + 102 + 84 + 143 = 465 tiles,
// so slot 0 stays below 501. Slots 1 and 2 can share a base because a slide uses just one of them.
// A page of more than 500 tiles would run into the next slot.
constexpr u16 kSlotBase[3] = { 1, 501, 501 };

// kOpen resets the page number and kDraw keeps it, so a switch to another friend enters at kDraw
// and stays on the same page.
enum DetailState : u8 {
    kOpen = 0,
    kDraw = 1,
    kInput = 2,
    kSlideStart = 3,
    kSlide = 4,
    kSwitch = 5,
    kLeave = 6,
};

// detail->direction holds both kinds: the first two values choose a friend and the last two a
// page. RosterDetail_FindNextMetFriend takes 1 as forward and other values as backward.
enum Direction : u32 {
    kPreviousFriend = 0,
    kNextFriend = 1,
    kToPrevious = 2,
    kToNext = 3,
};

struct WindowRect {
    u8 left, top, width, height;
};
// In tiles, relative to the slot's corner. kWindowCounts says how many entries of a page are real,
// so the two tables must change together.
constexpr WindowRect kWindows[ROSTER_DETAIL_PAGES][ROSTER_PAGE_WINDOWS] = {
    { { 14, 4, 16, 6 }, { 22, 10, 8, 5 }, { 14, 15, 17, 6 }, { 2, 21, 28, 3 }, { 1, 5, 11, 13 } },
    { { 2, 5, 22, 11 } },
    { { 2, 4, 20, 9 } },
    { { 2, 5, 14, 2 }, { 2, 8, 28, 2 }, { 2, 11, 28, 4 }, { 2, 16, 28, 2 }, { 2, 19, 28, 4 } },
    { { 2, 5, 28, 11 } },
    { { 2, 5, 20, 11 } },
    { { 2, 5, 20, 11 } },
};
constexpr u32 kWindowCounts[ROSTER_DETAIL_PAGES] = { 5, 1, 1, 5, 1, 1, 1 };

// One printed line: message m at (x, y) in window w, aligned Left, Right
// or Centre, after setting slot 0 from the line's source.
enum Source : u8 {
    kPlain,      // the message alone
    kValue,      // slot 0 := friend value arg (4 digits)
    kRecord,     // slot 0 := facility record arg (4 digits)
    kLabel,      // message 31 when record arg is not 0, else 30
    kGroupName,  // slot 0 := the group name
    kSpecies,    // the species name of record arg, no message
    kMinigame,   // slot 0 := entry arg of bank 651
};
enum Align : u8 { L, R, C };
enum Condition : u8 { kAlways, kWithMapItem, kWhenMet };

// x and y are pixels inside the window. Depending on align, x is the left edge, the right edge or
// the centre of the text.
struct Line {
    u8 page;
    u8 window;
    Source source;
    u16 arg;
    u16 message;
    u16 x;
    u8 y;
    Align align;
    Condition condition;
    bool dateColours;
};
// Window 1 of page 0 is 8 tiles or 64 pixels wide, so x = 64 with R sets a number flush with its
// right side. On page 3 the centre column at 112 is half of a 224-pixel window. A row's page and
// window must exist in kWindows.
constexpr Line kLines[] = {
    { 0, 0, kPlain, 0, 14, 0, 4, L, kAlways, false },
    { 0, 0, kGroupName, 0, 61, 128, 4, R, kAlways, false },
    { 0, 0, kPlain, 0, 15, 0, 28, L, kAlways, false },
    { 0, 1, kPlain, 0, 16, 0, 4, L, kAlways, false },
    { 0, 1, kValue, FRIEND_VALUE_WINS, 18, 64, 4, R, kAlways, false },
    { 0, 1, kPlain, 0, 17, 0, 20, L, kAlways, false },
    { 0, 1, kValue, FRIEND_VALUE_LOSSES, 18, 64, 20, R, kAlways, false },
    { 0, 2, kPlain, 0, 19, 0, 4, L, kAlways, false },
    { 0, 2, kValue, FRIEND_VALUE_TRADES, 20, 128, 4, R, kAlways, false },
    { 0, 2, kPlain, 0, 21, 0, 20, L, kWithMapItem, false },
    { 0, 2, kValue, FRIEND_VALUE_MIXES, 22, 128, 20, R, kWithMapItem, false },
    { 0, 3, kPlain, 0, 23, 0, 6, L, kAlways, true },
    { 0, 3, kPlain, 0, 24, 224, 6, R, kWhenMet, true },
    { 1, 0, kPlain, 0, 43, 0, 0, L, kAlways, false },
    { 1, 0, kMinigame, 0, 44, 0, 24, L, kAlways, false },
    { 1, 0, kValue, FRIEND_VALUE_MINIGAME_0, 45, 160, 24, R, kAlways, false },
    { 1, 0, kMinigame, 1, 44, 0, 48, L, kAlways, false },
    { 1, 0, kValue, FRIEND_VALUE_MINIGAME_1, 45, 160, 48, R, kAlways, false },
    { 1, 0, kMinigame, 2, 44, 0, 72, L, kAlways, false },
    { 1, 0, kValue, FRIEND_VALUE_MINIGAME_2, 45, 160, 72, R, kAlways, false },
    { 2, 0, kPlain, 0, 25, 0, 8, L, kAlways, false },
    { 2, 0, kLabel, 100, 0, 0, 32, L, kAlways, false },
    { 2, 0, kRecord, 113, 38, 160, 32, R, kAlways, false },
    { 2, 0, kPlain, 0, 32, 0, 56, L, kAlways, false },
    { 2, 0, kRecord, 112, 38, 160, 56, R, kAlways, false },
    { 3, 0, kPlain, 0, 26, 0, 0, L, kAlways, false },
    { 3, 1, kPlain, 0, 33, 0, 0, L, kAlways, false },
    { 3, 1, kPlain, 0, 35, 224, 0, R, kAlways, false },
    { 3, 2, kLabel, 102, 0, 0, 0, L, kAlways, false },
    { 3, 2, kRecord, 115, 38, 112, 0, C, kAlways, false },
    { 3, 2, kRecord, 117, 39, 224, 0, R, kAlways, false },
    { 3, 2, kPlain, 0, 32, 0, 16, L, kAlways, false },
    { 3, 2, kRecord, 114, 38, 112, 16, C, kAlways, false },
    { 3, 2, kRecord, 116, 39, 224, 16, R, kAlways, false },
    { 3, 3, kPlain, 0, 34, 0, 0, L, kAlways, false },
    { 3, 3, kPlain, 0, 35, 224, 0, R, kAlways, false },
    { 3, 4, kLabel, 104, 0, 0, 0, L, kAlways, false },
    { 3, 4, kRecord, 119, 38, 112, 0, C, kAlways, false },
    { 3, 4, kRecord, 121, 39, 224, 0, R, kAlways, false },
    { 3, 4, kPlain, 0, 32, 0, 16, L, kAlways, false },
    { 3, 4, kRecord, 118, 38, 112, 16, C, kAlways, false },
    { 3, 4, kRecord, 120, 39, 224, 16, R, kAlways, false },
    { 4, 0, kPlain, 0, 27, 0, 0, L, kAlways, false },
    { 4, 0, kPlain, 0, 36, 224, 20, R, kAlways, false },
    { 4, 0, kLabel, 108, 0, 0, 48, L, kAlways, false },
    { 4, 0, kRecord, 135, 41, 112, 48, C, kAlways, false },
    { 4, 0, kRecord, 136, 40, 224, 48, R, kAlways, false },
    { 4, 0, kPlain, 0, 32, 0, 72, L, kAlways, false },
    { 4, 0, kRecord, 134, 41, 112, 72, C, kAlways, false },
    { 4, 0, kRecord, 138, 40, 224, 72, R, kAlways, false },
    { 5, 0, kPlain, 0, 28, 0, 0, L, kAlways, false },
    { 5, 0, kSpecies, 124, 0, 0, 24, L, kAlways, false },
    { 5, 0, kLabel, 106, 0, 0, 48, L, kAlways, false },
    { 5, 0, kRecord, 123, 38, 160, 48, R, kAlways, false },
    { 5, 0, kPlain, 0, 32, 0, 72, L, kAlways, false },
    { 5, 0, kRecord, 122, 38, 160, 72, R, kAlways, false },
    { 6, 0, kPlain, 0, 29, 0, 0, L, kAlways, false },
    { 6, 0, kLabel, 110, 0, 0, 24, L, kAlways, false },
    { 6, 0, kRecord, 143, 42, 160, 24, R, kAlways, false },
    { 6, 0, kPlain, 0, 32, 0, 48, L, kAlways, false },
    { 6, 0, kRecord, 142, 42, 160, 48, R, kAlways, false },
};

u32 Abs(s32 v)
{
    return static_cast<u32>(v < 0 ? -v : v);
}

u32 FriendSlot(const FriendRosterContext *context)
{
    return FriendRosterContext_GetSlot(context, context->selected);
}

u32 PageCount(const RosterDetail *detail)
{
    return detail->pageCountMode == 1 ? ROSTER_DETAIL_PAGES : 2;
}

// Records are kept per friend, so the roster slot goes along with the id. The mask keeps the low
// 16 bits, and missing save data counts as 0.
u32 FacilityRecord(const FriendRosterContext *context, u32 id)
{
    const FacilityData *data = context->save != nullptr ? SaveData_GetFacilityData(context->save) : nullptr;
    return data != nullptr ? FacilityData_GetRecord(data, id, FriendSlot(context)) & 0xFFFF : 0;
}

bool HasMapItem(const FriendRosterContext *context)
{
    return context->save != nullptr
        && Bag_GetItemQuantity(SaveData_GetBag(context->save), kMapItem, FRIEND_ROSTER_HEAP_ID) != 0;
}

void SetCounter(FriendRosterDisplay *display, u32 value)
{
    // Saved counters above 9,999 show as 9,999, the most the link writes.
    StringTemplate_SetNumber(display->words, 0, static_cast<s32>(std::min<u32>(value, FRIEND_RESULT_MAX)), 4,
        NUMBER_FILL_SPACES, 1);
}

// Widths are subtracted only when they fit, because the unsigned result would otherwise wrap. With
// x = 128, a right-aligned text of 50 pixels starts at 78; with x = 112, a centred text of 31
// pixels has a rounded half of 16 and starts at 96. Text too wide for its place starts at 0.
void PrintAligned(Window *window, String *text, u32 x, u32 y, Align align, u32 colours)
{
    const u32 width = static_cast<u32>(std::max(0, Font_GetStringWidth(0, text, 0)));
    u32 left = x;
    if (align == R) {
        left = width < x ? x - width : 0;
    } else if (align == C) {
        const u32 half = (width + 1) / 2;
        left = half < x ? x - half : 0;
    }
    TextPrinter_AddWithColors(window, 0, text, left, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Prints one table row. The row's source fills template slot 0 or picks the message, then
// RosterDisplay_Format expands it into detail->text and PrintAligned places it.
void PrintLine(RosterDetail *detail, RosterDetailSlot *slot, const Line &line, FriendRosterContext *context,
    FriendRosterDisplay *display)
{
    const FriendRoster *roster = RosterContext_GetRoster(context);
    const u32 friendSlot = FriendSlot(context);
    // A row that fails its condition leaves its place blank, and the other rows do not move up. A
    // stored day of 0 means there is no meeting date to show.
    if ((line.condition == kWithMapItem && !HasMapItem(context))
        || (line.condition == kWhenMet && FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_DAY) == 0)) {
        return;
    }
    u32 message = line.message;
    switch (line.source) {
    case kValue:
        SetCounter(display, FriendRoster_GetFriendValue(roster, friendSlot, line.arg));
        break;
    case kRecord:
        SetCounter(display, FacilityRecord(context, line.arg));
        break;
    case kLabel:
        message = FacilityRecord(context, line.arg) != 0 ? 31 : 30;
        break;
    case kGroupName:
        RosterDisplay_SetNameSlot(display, 0, FriendRoster_GetFriendGroupName(roster, friendSlot));
        break;
    case kMinigame:
        StringTemplate_SetFromBank(display->words, 0, line.arg, kMinigameBank);
        break;
    case kSpecies: {
        // A species name is finished text and not a message with slots, so it is printed directly
        // and skips the formatting below.
        String *name = Archive_Exists(ARCHIVE_ID_MESSAGES)
            ? MessageLoader_GetSpeciesName(FacilityRecord(context, line.arg), FRIEND_ROSTER_HEAP_ID)
            : nullptr;
        if (name != nullptr) {
            PrintAligned(&slot->windows[line.window], name, line.x, line.y, line.align, kColours);
            String_Free(name);
        }
        return;
    }
    case kPlain:
        break;
    }
    // Message 24 is the date and needs three slots at once: year, month name and day. Its row is
    // kPlain, so the switch has not filled slot 0 for it.
    if (line.message == 24) {
        StringTemplate_SetNumber(display->words, 0,
            static_cast<s32>(FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_YEAR)), 4,
            NUMBER_FILL_LEFT_ALIGN, 1);
        StringTemplate_SetMonthName(display->words, 1,
            FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_MONTH));
        StringTemplate_SetNumber(display->words, 2,
            static_cast<s32>(FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_DAY)), 2,
            NUMBER_FILL_LEFT_ALIGN, 1);
    }
    RosterDisplay_Format(display, message, detail->text);
    PrintAligned(&slot->windows[line.window], detail->text, line.x, line.y, line.align,
        line.dateColours ? kDateColours : kColours);
}

// Draws the trainer picture and the friend's name into window 4 of page 0. Without the registered
// class function, or without the picture's archive, the picture is left out and the name is still
// printed.
void DrawPicture(RosterDetail *detail, RosterDetailSlot *slot, FriendRosterContext *context,
    FriendRosterDisplay *display)
{
    const FriendRoster *roster = RosterContext_GetRoster(context);
    const u32 friendSlot = FriendSlot(context);
    const u32 gender = FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_GENDER);
    Window *w4 = &slot->windows[4];
    detail->pictureClass = -1;
    const FriendRosterFieldCalls *calls = FriendRosterApp_GetFieldCalls();
    if (calls != nullptr && calls->trainerClass != nullptr) {
        const u32 trainerClass = calls->trainerClass(gender,
            FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_APPEARANCE));
        detail->pictureClass = static_cast<s32>(trainerClass);
        TrainerPictureMembers members {};
        TrainerSprite_GetPictureMembers(trainerClass, TRAINER_PICTURE_FRONT, &members);
        void *picture = Heap_AllocFromTail(FRIEND_ROSTER_HEAP_ID, kPictureBytes);
        if (picture != nullptr && Archive_Exists(members.archive)) {
            std::memset(picture, 0, kPictureBytes);
            Graphics_LoadCreaturePictureCharsNoSpots(members.archive, members.picture, FRIEND_ROSTER_HEAP_ID, 0, 0,
                10, 10, picture);
            // The picture starts 4 pixels in, so it covers pixels 4 to 83 and touches 11 tiles
            // each way. DrawPage gives exactly that 11 x 11 area the picture palette.
            Window_BlitBitmapRect(w4, picture, 0, 0, 80, 80, 4, 4, 80, 80);
            Graphics_LoadPalette(members.archive, members.palette, GRAPHICS_PALETTE_MAIN_BG, kPicturePalette * 32, 32,
                FRIEND_ROSTER_HEAP_ID);
            slot->picture = true;
        }
        if (picture != nullptr) {
            Heap_Free(picture);
        }
    }
    RosterDisplay_SetNameSlot(display, 0, FriendRoster_GetFriendName(roster, friendSlot));
    RosterDisplay_Format(display, 6, detail->text);
    // x = 44 is the middle of the 88-pixel window. y = 88 is tile row 11, just below the
    // recoloured rows, so the name keeps the text palette.
    PrintAligned(w4, detail->text, 44, 88, C, RosterList_GenderColours(gender));
}

void RemoveWindows(RosterDetailSlot *slot)
{
    for (u32 i = 0; i < slot->windowCount; i++) {
        Window_ClearAndCopyToVram(&slot->windows[i]);
        Window_Remove(&slot->windows[i]);
    }
    slot->windowCount = 0;
    slot->page = -1;
    slot->picture = false;
}

// Removes a slot's windows and blanks its 32 x 24 tiles on both page layers. It also works on a
// slot without windows. Slots 1 and 2 cover the same area.
void ClearSlot(RosterDetail *detail, FriendRosterDisplay *display, u32 s)
{
    RosterDetailSlot *slot = &detail->slots[s];
    RemoveWindows(slot);
    for (u32 layer : { 2u, 3u }) {
        Bg_FillTilemapRect(display->bg, layer, 0, static_cast<u8>(Abs(slot->x)), static_cast<u8>(Abs(slot->y)), 32,
            24, 0);
        Bg_ScheduleTilemapCopy(display->bg, layer);
    }
}

// The strip comes from row 4 of the pieces for seven pages and from row 7 for two. The current
// page's marker goes on top, at column 23 for page 0 up to 29 for page 6, so the strip must be
// copied first.
void DrawTabs(RosterDetail *detail, FriendRosterDisplay *display, u32 page)
{
    const u32 stripY = detail->pageCountMode == 1 ? 4 : 7;
    RosterPiece_Copy(&display->pieces, display->bg, 0, 16, stripY, 9, 3, 22, 0);
    RosterPiece_Copy(&display->pieces, display->bg, 0, 5, 0, 1, 1, page + 23, 1);
}

// Draws a whole page into slot s. Only slot 0 updates the tabs, so they show the old page until a
// slide ends. The order matters: the slot is cleared before its windows are set up again, the text
// is drawn before the windows are put on the map, and the picture's palette comes after that.
void DrawPage(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *display, u32 s, u32 page)
{
    page %= ROSTER_DETAIL_PAGES;
    if (s == 0) {
        detail->page = static_cast<u16>(page);
        DrawTabs(detail, display, page);
    }
    ClearSlot(detail, display, s);
    RosterDetailSlot *slot = &detail->slots[s];
    RosterPiece_Put(&detail->backgrounds[page], display->bg, 2, Abs(slot->x), Abs(slot->y));
    u16 tile = slot->baseTile;
    for (u32 i = 0; i < kWindowCounts[page]; i++) {
        const WindowRect &r = kWindows[page][i];
        Window_Init(&slot->windows[i]);
        Window_Add(display->bg, &slot->windows[i], 3, static_cast<u8>(r.left + Abs(slot->x)),
            static_cast<u8>(r.top + Abs(slot->y)), r.width, r.height, kTextPalette, tile);
        Window_FillColor(&slot->windows[i], 0);
        // Each window takes the tiles after the one before: in slot 0, the windows of page 0 start
        // at 1, 97, 137, 239 and 323.
        tile = static_cast<u16>(tile + r.width * r.height);
    }
    slot->windowCount = kWindowCounts[page];
    slot->page = static_cast<s32>(page);
    for (const Line &line : kLines) {
        if (line.page == page) {
            PrintLine(detail, slot, line, context, display);
        }
    }
    if (page == 0) {
        DrawPicture(detail, slot, context, display);
    }
    for (u32 i = 0; i < slot->windowCount; i++) {
        Window_PutAndCopy(&slot->windows[i]);
    }
    if (slot->picture) {
        // The picture's tiles take its own palette once the window is put.
        const Window *w4 = &slot->windows[4];
        Bg_SetTilemapRectPalette(display->bg, 3, Window_GetLeft(w4), Window_GetTop(w4), 11, 11, kPicturePalette);
    }
    Bg_ScheduleTilemapCopy(display->bg, 2);
    Bg_ScheduleTilemapCopy(display->bg, 3);
}

void ClearScreen(RosterDetail *detail, FriendRosterDisplay *display)
{
    RosterDisplay_ShowArrows(display, false);
    for (u32 s = 0; s < 3; s++) {
        ClearSlot(detail, display, s);
    }
    RosterPiece_Copy(&display->pieces, display->bg, 0, 16, 0, 9, 3, 22, 0);
    Bg_ScheduleTilemapCopy(display->bg, 0);
    RosterDisplay_ClearTitle(display);
}

// Layer 2 holds the page background and layer 3 the windows, so both must move together.
void SetSlide(RosterDetail *detail, FriendRosterDisplay *display, s32 offset)
{
    detail->slideOffset = offset;
    Bg_SetOffset(display->bg, 2, BG_OP_SET_X, offset);
    Bg_SetOffset(display->bg, 3, BG_OP_SET_X, offset);
}

void TurnPage(RosterDetail *detail, FriendRosterContext *context, u32 page, u32 direction)
{
    detail->previousPage = detail->page;
    detail->page = static_cast<u16>(page);
    detail->direction = direction;
    context->state = kSlideStart;
}

// One action is taken per call, in the order A or B, Left, Right, Up, Down. Letting go of both Up
// and Down clears holdFlag, so the next press switches friends without a wait.
s32 Input(RosterDetail *detail, FriendRosterContext *context)
{
    const u32 pressed = Input_NewKeys();
    const u32 repeat = Input_RepeatKeys();
    const u32 held = Input_HeldKeys();
    const u32 count = PageCount(detail);
    if ((held & (INPUT_KEY_UP | INPUT_KEY_DOWN)) == 0) {
        detail->holdFlag = 0;
    }
    if ((pressed & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        Sound_PlayEffect(kSoundDecide);
        context->state = kLeave;
    } else if ((repeat & INPUT_KEY_LEFT) != 0) {
        // Page 0 is handled apart because it wraps to the last page, 1 of two or 6 of seven. The
        // unsigned 0 - 1 would leave 3 when divided by 7, not 6.
        TurnPage(detail, context, detail->page == 0 ? count - 1 : (detail->page - 1u) % count, kToPrevious);
    } else if ((repeat & INPUT_KEY_RIGHT) != 0) {
        TurnPage(detail, context, (detail->page + 1u) % count, kToNext);
    } else if ((held & INPUT_KEY_UP) != 0 || (held & INPUT_KEY_DOWN) != 0) {
        detail->direction = (held & INPUT_KEY_UP) != 0 ? kPreviousFriend : kNextFriend;
        detail->holdCountdown = 4;
        context->state = kSwitch;
    }
    return 0;
}

// A first press switches at once. While the key stays down holdFlag is 1 and each further switch
// waits: the counter, set to 4 by Input, passes 3, 2 and 1 on three calls and lets the switch
// through on the fourth.
s32 Switch(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *display)
{
    if (detail->holdFlag != 0 && detail->holdCountdown > 0) {
        if (--detail->holdCountdown > 0) {
            return 0;
        }
    }
    if (RosterDetail_FindNextMetFriend(context, detail->direction) == 0) {
        context->state = kInput;
        return 0;
    }
    Sound_PlayEffect(kSoundMove);
    ClearScreen(detail, display);
    // The screen names itself as its successor, so the main loop puts its idle frames between two
    // friends.
    context->nextScreen = ROSTER_SCREEN_DETAIL;
    context->nextState = kDraw;
    detail->holdFlag = 1;
    return 1;
}

} // namespace

// Walks the valid list in a circle from the selection and stops at the first friend whose gender
// is known. With five friends and position 0 selected, going back tries 4, 3, 2 and 1. The
// starting friend is not tried, so a result of 0 means there is no other met friend, and the
// selection is unchanged.
u32 RosterDetail_FindNextMetFriend(FriendRosterContext *context, u32 direction)
{
    const u32 count = context->validCount;
    if (count == 0 || count > FRIEND_ROSTER_SIZE) {
        return 0;
    }
    const FriendRoster *roster = RosterContext_GetRoster(context);
    u32 n = context->selected % count;
    for (u32 step = 1; step < count; step++) {
        n = direction == 1 ? (n + 1) % count : (n + count - 1) % count;
        if (FriendRoster_GetFriendValue(roster, context->valid[n], FRIEND_VALUE_GENDER) != FRIEND_GENDER_UNKNOWN) {
            context->selected = static_cast<u8>(n);
            return 1;
        }
    }
    return 0;
}

// Runs at the start and again after a child application. The page, holdFlag and the page-count
// mode are carried across the reset. The text and backgrounds must have been freed before, as
// their pointers are cleared here.
void RosterDetail_Build(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *, u32 heapId)
{
    // The page-count mode is read once, at the application's start.
    const bool read = detail->pageCountRead;
    const u32 mode = detail->pageCountMode;
    const u16 page = detail->page;
    const u16 hold = detail->holdFlag;
    *detail = {};
    detail->page = page;
    detail->holdFlag = hold;
    detail->pageCountRead = true;
    if (read) {
        detail->pageCountMode = mode;
    } else {
        const FriendRosterFieldCalls *calls = FriendRosterApp_GetFieldCalls();
        detail->pageCountMode = calls != nullptr && calls->isArrived != nullptr && context->save != nullptr
                && calls->isArrived(context->save, kArrivalFlag) != 0
            ? 1
            : 0;
    }
    for (u32 s = 0; s < 3; s++) {
        detail->slots[s].x = kSlotX[s];
        detail->slots[s].baseTile = kSlotBase[s];
        detail->slots[s].page = -1;
    }
    for (u32 p = 0; p < ROSTER_DETAIL_PAGES; p++) {
        // Page p uses member 4 + p, so the seven pages take members 4 to 10.
        RosterPiece_Load(&detail->backgrounds[p], 4 + p, heapId);
    }
    detail->text = String_New(ROSTER_STRING_LENGTH, heapId);
    detail->pictureClass = -1;
}

// text doubles as the mark of a built screen, so a second call returns at once. The windows belong
// to the display's background, which is why the screens are freed before the display.
void RosterDetail_Free(RosterDetail *detail)
{
    if (detail->text == nullptr) {
        return;
    }
    for (RosterDetailSlot &slot : detail->slots) {
        for (u32 i = 0; i < slot.windowCount; i++) {
            Window_Remove(&slot.windows[i]);
        }
        slot.windowCount = 0;
    }
    for (RosterPiece &piece : detail->backgrounds) {
        RosterPiece_Free(&piece);
    }
    String_Free(detail->text);
    detail->text = nullptr;
}

s32 RosterDetail_Main(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    switch (context->state) {
    case kOpen:
        detail->holdFlag = 0;
        detail->page = 0;
        [[fallthrough]];
    case kDraw:
        RosterDisplay_SetNameSlot(display, 0,
            FriendRoster_GetFriendName(RosterContext_GetRoster(context), FriendSlot(context)));
        RosterDisplay_PrintTitle(display, kMsgTitle);
        DrawPage(detail, context, display, 0, detail->page % PageCount(detail));
        RosterDisplay_ShowArrows(display, true);
        context->state = kInput;
        return 0;
    case kInput:
        return Input(detail, context);
    case kSlideStart:
        detail->slideStep = 0;
        RosterDisplay_AnimateArrows(display, false);
        DrawPage(detail, context, display, detail->direction == kToPrevious ? 2 : 1, detail->page);
        Sound_PlayEffect(kSoundSlide);
        context->state = kSlide;
        [[fallthrough]];
    case kSlide:
        if (detail->slideStep < kSlideSteps) {
            // The offsets are 0, 64, 128, 192 and 256 over five frames, negative when going back.
            // At 256 the second half of the map fills the screen, and since the map is 512 pixels
            // wide, -256 shows the same half.
            const s32 offset = 64 * detail->slideStep;
            SetSlide(detail, display, detail->direction == kToPrevious ? -offset : offset);
            detail->slideStep++;
            return 0;
        }
        // With the offset back at 0, the new page is drawn again in slot 0. This leaves slots 1
        // and 2 free, and the next slide starts from the same position.
        SetSlide(detail, display, 0);
        ClearSlot(detail, display, detail->direction == kToPrevious ? 2 : 1);
        DrawPage(detail, context, display, 0, detail->page);
        RosterDisplay_AnimateArrows(display, display->arrowsShown);
        context->state = kInput;
        return 0;
    case kSwitch:
        return Switch(detail, context, display);
    case kLeave:
    default:
        ClearScreen(detail, display);
        context->nextScreen = ROSTER_SCREEN_LIST;
        context->nextState = 9;
        return 1;
    }
}
