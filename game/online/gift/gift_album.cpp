/*
 * Runs the gift card album as a process: browsing saved cards, reading their backs, erasing them
 * and sharing one over the link. GiftAlbum_Main calls one handler per frame and stores the state
 * it returns, so questions, fades and the link's shutdown are states of their own. The handlers
 * share one AlbumWork, whose card pointers must be fetched again after a card is erased. Sharing
 * sends an altered copy; the saved card's counts change only after the link has accepted the
 * enciphered body. GiftCardView_Draw uses the same page drawing outside the process, with a
 * temporary AlbumWork.
 */
#include "game/online/gift/gift_album.h"

#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/wireless_icon.h"
#include "game/online/gift/gift_cipher.h"
#include "game/online/gift/gift_link.h"
#include "game/online/gift/gift_reception.h"
#include "game/online/gift/gift_record.h"
#include "game/online/gift/gift_save.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/title_layers.h"
#include "fs/fs_file.h"
#include "gx/gx_vram.h"
#include "rtc/rtc.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeapId = GIFT_ALBUM_HEAP_ID;
constexpr u32 kHeapSize = 0x30000;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 1;
// Tiles on kLayer are divided by hand: frame graphics from 10 and 19, page windows from 49,
// dialogs from 640. The largest page is the back, ending at 49 + 28 * 10 + 28 * 4 = 441. A layout
// row may grow only while its page stays below 640.
constexpr u16 kFrameTile = 10;
constexpr u8 kFramePalette = 14;
constexpr u16 kMessageFrameTile = 19;
constexpr u8 kMessageFramePalette = 10;
constexpr u8 kTextPalette = 15;
constexpr u16 kFirstPageTile = 49;
constexpr u16 kMessageTile = 640;
constexpr u16 kSoundChoice = 1500;
constexpr u16 kSoundMove = 1536;
constexpr u32 kStringLength = 1024;
constexpr u8 kDialogFill = 15;
constexpr u8 kMenuFill = 5;
constexpr u16 kSoundSaved = 1563;
constexpr u32 kReceiverSlots = GIFT_ALBUM_RECEIVERS;
constexpr u32 kAbsent = GIFT_ALBUM_ABSENT;
// The list window is 11 tiles, or 88 pixels, high. Four receivers start at 0, 24, 48 and 72, which
// leaves 16 pixels for the last line.
constexpr u32 kReceiverLineHeight = 24;
constexpr u32 kReceiverIdX = 80;
constexpr u32 kColorMale = 0x50600;
constexpr u32 kColorFemale = 0x30400;
constexpr u32 kColorId = 0xE0F00;
constexpr u8 kShareFont = 0;

enum Page : u32 { PAGE_FRONT = 0, PAGE_BACK = 1, PAGE_DIALOG = 2, PAGE_SHARE = 3 };

// Bank 421 entries.
enum AlbumMessage : u32 {
    MSG_WHAT_NEXT = 36,
    MSG_GIFT_WAITING = 37,
    MSG_GIFT_GIVEN = 38,
    MSG_NO_GIFT = 39,
    MSG_CARD_LABEL = 40,
    MSG_SHARES = 41,
    MSG_ASK_SOURCE = 2,
    MSG_READ_BACK = 42,
    MSG_SHARE = 43,
    MSG_SHARE_ASK = 46,
    MSG_SHARE_TITLE = 52,
    MSG_RECEIVER_NAME = 53,
    MSG_RECEIVER_ID = 54,
    MSG_SHARE_HELP = 55,
    MSG_RECEIVER_COUNT = 56,
    MSG_SEND = 57,
    MSG_CANCEL = 58,
    MSG_SENDING = 59,
    MSG_SHARED = 60,
    MSG_ERASE = 44,
    MSG_CLOSE = 45,
    MSG_RECEIVED_ON = 49,
    MSG_UNLIMITED = 51,
    MSG_ERASE_ASK = 61,
    MSG_ERASE_ASK_WAITING = 62,
    MSG_ERASING = 63,
    MSG_SAVE_FAILED = 26,
};

struct AlbumWork;
using Content = bool (*)(AlbumWork *w, Window *window);

// One window of a page, measured in tiles. If content is set, DrawPage calls it first and prints
// message only when it returns true; false means the function printed the text itself or wants the
// window blank.
struct LayoutRow {
    u32 page;
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    s32 message; // -1 none
    Content content;
};

// The state of one album. It must start zeroed, because the cleanup functions read a null pointer
// as nothing to free.
struct AlbumWork {
    // The process puts its own heap here, GiftCardView_Draw the caller's. Page drawing serves
    // both, so it must allocate from this field and not from kHeapId.
    u32 heapId;
    BgConfig *config;
    SaveData *save;
    GiftData *gifts;
    const GiftCard *cards[GIFT_CARD_COUNT]; // null for an empty slot
    MessageLoader *loader;
    StringTemplate *words;
    // Window i belongs to row i of kLayout, so a new layout row needs a larger array. Rows of
    // pages that are not on show have no window in use.
    Window page[13];
    Window message;
    Window menuWindow;
    StringList *items;
    ChoiceMenu *menu;
    ChoiceMenu *yesNo;
    // The message entry of each menu line, which is also the action HandleMenu carries out. The
    // share line can be absent, so a line's index alone does not tell its action.
    u32 menuActions[4];
    u32 menuCount;
    // Slot of the card on show, and the slot number passed to the gift data when erasing or
    // counting a share.
    u32 current;
    u32 shown; // the page on show
    // The state HandleWaitFade returns once the wipe is done.
    u32 afterFade;
    // Sharing: the copy the link advertises and sends, the receivers of
    // link ids 1-4 by join order, the cursor (0 send, 1 cancel).
    GiftPacket share;
    u8 sendBuffer[GIFT_LINK_BODY_SIZE];
    u32 joinOrder[kReceiverSlots];
    // Which link ids were present at the last ListReceivers call, kept to notice joins and
    // departures.
    bool listed[kReceiverSlots];
    u32 nextJoin;
    u32 receiversShown;
    u32 countdown;
    // The state HandleShareWaitEnd returns once the link is gone.
    u32 afterLinkEnd;
    u32 cursor;
    bool saveHook;
    // Also set when enciphering fails or the gift block does not pass its checksum test, so it
    // covers more than a failed write.
    bool saveFailed;
    // Set when the body has been enciphered, not when it was queued, so that a retry does not
    // encipher it again.
    bool sent;
    // Set once the counts have changed and the save has begun. HandleShareDone uses it to tell a
    // finished share from one nobody was left to receive.
    bool counted;
    // The message HandleShareDone has already drawn, 0 for none, so the box is not redrawn each
    // frame.
    u32 shownEntry;
    WaitIcon *waitIcon;
    // The share screen's arrows (left, right).
    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    SpriteHandle *arrows[2];
};

// The modulo keeps the index inside cards. The result is null for an empty slot; DrawPage tests
// for that before it calls the content functions, which read the card without a check.
const GiftCard *Card(const AlbumWork *w)
{
    return w->cards[w->current % GIFT_CARD_COUNT];
}

void PrintString(Window *window, const String *text)
{
    TextPrinter_Add(window, kFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
}

// Copies a card's fixed-length text into a temporary string with room for one character more. If
// the string cannot be allocated, the window stays without text.
void PrintChars(AlbumWork *w, Window *window, const u16 *chars, u32 length)
{
    String *text = String_New(length + 1, w->heapId);
    if (text != nullptr) {
        String_CopyCharsN(text, chars, length);
        PrintString(window, text);
        String_Free(text);
    }
}

// Loads the entry into one string and expands its placeholders into the other, so the values must
// be set in w->words before the call. Either allocation may fail alone, hence the separate tests
// before freeing.
void PrintEntry(AlbumWork *w, Window *window, u32 entry)
{
    String *raw = String_New(kStringLength, w->heapId);
    String *text = String_New(kStringLength, w->heapId);
    if (raw != nullptr && text != nullptr && w->loader != nullptr) {
        MessageLoader_GetString(w->loader, entry, raw);
        StringTemplate_Format(w->words, text, raw);
        PrintString(window, text);
    }
    for (String *s : { raw, text }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
}

bool ShowStatus(AlbumWork *w, Window *window)
{
    const GiftCard *card = Card(w);
    u32 entry = MSG_GIFT_WAITING;
    // The flag is tested first: a card that never carried a gift has none stored either, and would
    // otherwise be reported as already given.
    if ((card->flags & GIFT_CARD_FLAG_CARRIES_GIFT) == 0) {
        entry = MSG_NO_GIFT;
    } else if (!GiftData_HasGiftOfCard(w->gifts, w->current)) {
        entry = MSG_GIFT_GIVEN;
    }
    PrintEntry(w, window, entry);
    return false;
}

bool ShowTitle(AlbumWork *w, Window *window)
{
    PrintChars(w, window, Card(w)->title, GIFT_CARD_TITLE_LENGTH);
    return false;
}

// Fills placeholders 0 to 2 and leaves the printing to DrawPage through the row's message. The
// year counts from 2000, so a year of 7 prints as 2007 and a month of 3 as 03.
bool ShowDate(AlbumWork *w, Window *)
{
    RtcDate date {};
    const u32 days = Card(w)->receivedDate;
    // A stored day count above RTC_MAX_DAYS is replaced by day 0, which keeps the conversion
    // within its range.
    RTC_DaysToDate(&date, days <= static_cast<u32>(RTC_MAX_DAYS) ? static_cast<s32>(days) : 0);
    StringTemplate_SetNumber(w->words, 0, date.year + 2000, 4, NUMBER_FILL_ZEROS, 1);
    StringTemplate_SetNumber(w->words, 1, date.month, 2, NUMBER_FILL_ZEROS, 1);
    StringTemplate_SetNumber(w->words, 2, date.day, 2, NUMBER_FILL_ZEROS, 1);
    return true;
}

bool ShowBody(AlbumWork *w, Window *window)
{
    PrintChars(w, window, Card(w)->body, GIFT_CARD_BODY_LENGTH);
    return false;
}

// Only an ordinary count uses the row's own message: 5 goes into placeholder 0, padded with spaces
// to three characters. Unlimited has a text without a number, and zero leaves the window blank.
bool ShowShares(AlbumWork *w, Window *window)
{
    const u8 left = Card(w)->sharesLeft;
    if (left == GIFT_SHARES_UNLIMITED) {
        PrintEntry(w, window, MSG_UNLIMITED);
        return false;
    }
    if (left == 0) {
        return false;
    }
    StringTemplate_SetNumber(w->words, 0, left, 3, NUMBER_FILL_SPACES, 1);
    return true;
}

// Draws the count as 0 when the page opens. This agrees with receiversShown starting at 0, so
// HandleShareInput redraws only when the number differs.
bool ShowNoReceivers(AlbumWork *w, Window *)
{
    StringTemplate_SetNumber(w->words, 0, 0, 1, NUMBER_FILL_SPACES, 1);
    return true;
}

// The last two rows have fixed places: ShowReceiverCount draws into window kLayoutRows - 2 and
// ListReceivers into kLayoutRows - 1. Insert new rows before them, whatever their page.
const LayoutRow kLayout[] = {
    { PAGE_FRONT, 2, 2, 12, 2, MSG_WHAT_NEXT, nullptr },
    { PAGE_FRONT, 6, 17, 11, 2, MSG_CARD_LABEL, nullptr },
    { PAGE_FRONT, 2, 9, 28, 4, -1, ShowStatus },
    { PAGE_FRONT, 2, 6, 28, 2, -1, ShowTitle },
    { PAGE_FRONT, 18, 17, 11, 2, MSG_RECEIVED_ON, ShowDate },
    { PAGE_BACK, 2, 3, 28, 10, -1, ShowBody },
    { PAGE_BACK, 2, 14, 28, 4, MSG_SHARES, ShowShares },
    { PAGE_SHARE, 1, 1, 25, 2, MSG_SHARE_TITLE, nullptr },
    { PAGE_SHARE, 23, 7, 9, 4, MSG_SHARE_HELP, nullptr },
    { PAGE_SHARE, 6, 20, 6, 2, MSG_SEND, nullptr },
    { PAGE_SHARE, 20, 20, 6, 2, MSG_CANCEL, nullptr },
    { PAGE_SHARE, 25, 12, 4, 2, MSG_RECEIVER_COUNT, ShowNoReceivers },
    { PAGE_SHARE, 2, 5, 19, 11, -1, nullptr },
};
constexpr u32 kLayoutRows = sizeof kLayout / sizeof kLayout[0];

const TitleLayerMembers kFront[] = { { TITLE_LAYER_MAIN_PICTURE, 0, GIFT_PICTURE_ARCHIVE, 6, 4, 3 } };
const TitleLayerMembers kBack[] = { { TITLE_LAYER_MAIN_PICTURE, 0, GIFT_PICTURE_ARCHIVE, 6, 5, 3 } };
// The share screen's own text colours (row 15, until the card comes back)
// and its picture, drawn in palette row 12.
constexpr u8 kSharePictureRow = 12;
const TitleLayerMembers kShareBackground[] = {
    { TITLE_LAYER_MAIN_PICTURE, kTextPalette, GIFT_PICTURE_ARCHIVE, TITLE_LAYER_NO_MEMBER, TITLE_LAYER_NO_MEMBER, 11 },
    { TITLE_LAYER_MAIN_PICTURE, kSharePictureRow, GIFT_PICTURE_ARCHIVE, 17, 18, 16 },
};

// Sprite transfers run only while the sprite system exists, because AddArrows and FreeArrows set
// up and free the transfers together with it.
void VBlank(void *data)
{
    auto *w = static_cast<AlbumWork *>(data);
    if (w->sprites != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    Bg_RunScheduledUpdates(w->config);
}

// The share screen's arrows: one sprite set of archive 116, members
// {characters, palette, cells, animations}; the arrow the cursor is on
// plays animation 1, the other 0.
const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 4, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// One resource each for the four arrow members and none for the last two types; AddArrows gives
// the multi cell ids -1 to match.
constexpr u32 kSpriteCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };
constexpr u32 kArrowMembers[4] = { 15, 12, 14, 13 };
constexpr s32 kArrowSet = 0;
constexpr s16 kArrowX[2] = { 72, 184 };
constexpr s16 kArrowY = 168;

// Reads only the member's first byte. On this platform 0x10 there marks LZ77 data, and the sprite
// loaders have to be told whether to unpack.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, GIFT_PICTURE_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Tests what AddArrows is about to load before any sprite memory is taken. A member shorter than 8
// bytes counts as missing.
bool ArrowMembersReadable()
{
    if (!Archive_Exists(GIFT_PICTURE_ARCHIVE) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : kArrowMembers) {
        if (member >= Archive_GetMemberCountById(GIFT_PICTURE_ARCHIVE)
            || Archive_GetMemberSizeById(GIFT_PICTURE_ARCHIVE, member) < 8) {
            std::printf("gift album: archive %u member %u is missing; no arrows\n", GIFT_PICTURE_ARCHIVE, member);
            return false;
        }
    }
    return true;
}

// Undoes AddArrows from whatever point it reached, and may be called again because each pointer is
// cleared after its free. The arrows go before their manager, and the manager before the sprite
// system.
void FreeArrows(AlbumWork *w)
{
    for (SpriteHandle *&arrow : w->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
    }
    if (w->sprites != nullptr) {
        if (w->spriteManager != nullptr) {
            SpriteSystem_FreeManager(w->sprites, w->spriteManager);
            w->spriteManager = nullptr;
        }
        SpriteSystem_Free(w->sprites);
        // Cleared before the transfers are freed, since VBlank runs them as long as this pointer
        // is set.
        w->sprites = nullptr;
        VramTransfer_Free();
    }
}

// Must be called after each cursor change. A missing arrow, or an animation number the arrow does
// not have, is passed over.
void ShowArrows(AlbumWork *w)
{
    for (u32 i = 0; i < 2; i++) {
        SpriteHandle *arrow = w->arrows[i];
        const u32 animation = i == w->cursor ? 1 : 0;
        if (arrow != nullptr && animation < SpriteHandle_GetAnimationCount(arrow)) {
            SpriteHandle_SetAnimation(arrow, animation);
        }
    }
}

// Without its members the share screen goes on without arrows.
void AddArrows(AlbumWork *w)
{
    if (w->sprites != nullptr || !ArrowMembersReadable()) {
        return;
    }
    w->sprites = SpriteSystem_New(w->heapId);
    if (w->sprites == nullptr) {
        return;
    }
    // Belongs directly after creating the sprite system: FreeArrows frees the transfers whenever
    // sprites is set, including on the failure paths below.
    VramTransfer_Init(32, w->heapId);
    SpriteSystem_InitRendering(w->sprites, &kRendering, &kChars, 16);
    w->spriteManager = SpriteSystem_NewManager(w->sprites);
    if (w->spriteManager == nullptr) {
        FreeArrows(w);
        return;
    }
    SpriteSystem_InitSpriteList(w->sprites, w->spriteManager, 4);
    SpriteSystem_InitResources(w->sprites, w->spriteManager, kSpriteCapacities);
    SpriteSystem *system = w->sprites;
    SpriteManager *manager = w->spriteManager;
    // The chain stops at the first member that fails to load. The palette loader reports with a
    // number in which 0 is also a success, hence the comparison.
    const bool loaded = SpriteSystem_LoadChars(system, manager, GIFT_PICTURE_ARCHIVE, kArrowMembers[0],
                            Compression(kArrowMembers[0]), SPRITE_SCREEN_MAIN, kArrowSet)
        && SpriteSystem_LoadPalette(system, manager, GIFT_PICTURE_ARCHIVE, kArrowMembers[1], 0, 1, SPRITE_SCREEN_MAIN,
               kArrowSet) >= 0
        && SpriteSystem_LoadCellBank(system, manager, GIFT_PICTURE_ARCHIVE, kArrowMembers[2],
            Compression(kArrowMembers[2]), kArrowSet)
        && SpriteSystem_LoadCellAnimBank(system, manager, GIFT_PICTURE_ARCHIVE, kArrowMembers[3],
            Compression(kArrowMembers[3]), kArrowSet);
    if (!loaded) {
        FreeArrows(w);
        return;
    }
    for (u32 i = 0; i < 2; i++) {
        SpriteHandleTemplate t {};
        t.x = kArrowX[i];
        t.y = kArrowY;
        t.screen = SPRITE_SCREEN_MAIN;
        for (s32 &id : t.resourceIds) {
            id = kArrowSet;
        }
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *arrow = SpriteSystem_AddSprite(system, manager, &t);
        // A handle with no sprite behind it is deleted and its slot left null, which ShowArrows
        // and FreeArrows both accept.
        if (arrow != nullptr && arrow->sprite == nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
        if (arrow != nullptr) {
            SpriteHandle_SetAutoAnimate(arrow, 1);
        }
        w->arrows[i] = arrow;
    }
    ShowArrows(w);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

// Clears the windows on screen as well as removing their records. GiftCardView_Draw removes its
// windows itself, because there the picture has to stay.
void RemovePage(AlbumWork *w)
{
    for (Window &window : w->page) {
        if (Window_IsInUse(&window)) {
            Window_ClearAndCopyToVram(&window);
            Window_Remove(&window);
        }
    }
}

// Replaces the page on show. The old windows must go first, as each page takes its tiles from
// kFirstPageTile on. If the current slot is empty, the layer is left without a page.
void DrawPage(AlbumWork *w, u32 page)
{
    RemovePage(w);
    if (Card(w) == nullptr) {
        return;
    }
    // The share page has its own background, with different text colours and palette row, which
    // HandleShareOpen loads before coming here.
    if (page != PAGE_SHARE) {
        TitleLayers_Load(w->config, page == PAGE_FRONT ? kFront : kBack, 1, w->heapId, "gift album");
    }
    u16 tile = kFirstPageTile;
    for (u32 i = 0; i < kLayoutRows; i++) {
        const LayoutRow &row = kLayout[i];
        if (row.page != page) {
            continue;
        }
        const WindowTemplate t = { kLayer, row.x, row.y, row.width, row.height, kTextPalette, tile };
        // Each window starts where the one before it ends. On the front page that gives 49, then
        // 49 + 12 * 2 = 73, then 73 + 11 * 2 = 95. Rows of other pages use up no tiles.
        tile = static_cast<u16>(tile + row.width * row.height);
        Window_AddFromTemplate(w->config, &w->page[i], &t);
        Window_FillColor(&w->page[i], 0);
        const bool print = row.content == nullptr || row.content(w, &w->page[i]);
        if (print && row.message >= 0) {
            PrintEntry(w, &w->page[i], static_cast<u32>(row.message));
        }
        Window_PutAndCopy(&w->page[i]);
    }
    w->shown = page;
}

// Reuses the message window if it is open, so one text can follow another without closing it.
// CloseDialogs takes it down.
void Say(AlbumWork *w, u32 entry)
{
    if (!Window_IsInUse(&w->message)) {
        const WindowTemplate t = { kLayer, 2, 19, 27, 4, kTextPalette, kMessageTile };
        Window_AddFromTemplate(w->config, &w->message, &t);
    }
    Window_FillColor(&w->message, kDialogFill);
    WindowFrame_DrawMessageBox(&w->message, 0, kMessageFrameTile, kMessageFramePalette);
    PrintEntry(w, &w->message, entry);
    Window_PutAndCopy(&w->message);
}

// Frees the menu before the list and the window it was built on. Each part is tested separately,
// because OpenCardMenu can stop before it has made them all.
void CloseMenu(AlbumWork *w)
{
    if (w->menu != nullptr) {
        ChoiceMenu_Free(w->menu, nullptr);
        w->menu = nullptr;
    }
    if (w->items != nullptr) {
        StringList_Free(w->items);
        w->items = nullptr;
    }
    if (Window_IsInUse(&w->menuWindow)) {
        WindowFrame_ClearStandard(&w->menuWindow, 0);
        Window_ClearAndCopyToVram(&w->menuWindow);
        Window_Remove(&w->menuWindow);
    }
}

void CloseDialogs(AlbumWork *w)
{
    CloseMenu(w);
    // Set only while a question is unanswered; the question handlers clear it as soon as an answer
    // arrives.
    if (w->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(w->yesNo, kHeapId);
        w->yesNo = nullptr;
    }
    if (Window_IsInUse(&w->message)) {
        WindowFrame_ClearMessageBox(&w->message, 0);
        Window_ClearAndCopyToVram(&w->message);
        Window_Remove(&w->message);
    }
}

// The card menu grows upward from row 17: read the back, share (while
// the card has shares left), erase, close.
void OpenCardMenu(AlbumWork *w)
{
    CloseMenu(w);
    u32 count = 0;
    w->menuActions[count++] = MSG_READ_BACK;
    if (Card(w) != nullptr && Card(w)->sharesLeft != 0) {
        w->menuActions[count++] = MSG_SHARE;
    }
    w->menuActions[count++] = MSG_ERASE;
    w->menuActions[count++] = MSG_CLOSE;
    w->menuCount = count;
    Say(w, MSG_WHAT_NEXT);
    w->items = StringList_New(count, kHeapId);
    if (w->items == nullptr || w->loader == nullptr) {
        return;
    }
    // The value stored with a line is its index. HandleMenu gets it back as the choice and looks
    // the action up in menuActions.
    for (u32 i = 0; i < count; i++) {
        StringList_AddFromMessage(w->items, w->loader, w->menuActions[i], static_cast<intptr_t>(i));
    }
    // Each line takes two tile rows and the bottom edge stays at row 17: four lines start at row 9
    // and are 8 high, three start at row 11 and are 6 high. The tiles begin behind the message
    // window's 27 * 4, at 748.
    const WindowTemplate t = { kLayer, 18, static_cast<u8>(17 - 2 * count), 12, static_cast<u8>(2 * count),
        kTextPalette, static_cast<u16>(kMessageTile + 27 * 4) };
    Window_AddFromTemplate(w->config, &w->menuWindow, &t);
    Window_FillColor(&w->menuWindow, kMenuFill);
    WindowFrame_DrawStandard(&w->menuWindow, 0, kFrameTile, kFramePalette);
    ChoiceMenuTemplate m {};
    m.items = w->items;
    m.window = &w->menuWindow;
    m.font = 0;
    m.columnCount = 1;
    m.rowCount = static_cast<u8>(count);
    w->menu = ChoiceMenu_NewSimple(&m, 0, kHeapId);
    Window_PutAndCopy(&w->menuWindow);
}

// Fetches the card pointers again, notes which slots hold a card and returns whether there is one
// at all. It has to run after a card is removed, or Card would still return the old pointer.
bool Used(AlbumWork *w, bool *used)
{
    bool any = false;
    for (u32 j = 0; j < GIFT_CARD_COUNT; j++) {
        w->cards[j] = GiftData_GetCard(w->gifts, j);
        used[j] = w->cards[j] != nullptr;
        any = any || used[j];
    }
    return any;
}

// The values index kHandlers, so both must keep the same order. ST_DONE stays last: it has no
// handler and equals kHandlerCount.
enum AlbumState : u32 {
    ST_SET_UP,
    ST_WAIT_FADE,
    ST_BROWSE,
    ST_MENU,
    ST_BACK_PAGE,
    ST_ERASE_QUESTION,
    ST_ERASE_FAILED,
    ST_LEAVE,
    ST_SHARE_QUESTION,
    ST_SHARE_CONFIRM,
    ST_SHARE_OPEN,
    ST_SHARE_START,
    ST_SHARE_INPUT,
    ST_SHARE_CLOSE,
    ST_SHARE_BACK,
    ST_SHARE_SEND,
    ST_SHARE_WAIT_END,
    ST_SHARE_SAVE,
    ST_SHARE_SAVED_SYNC,
    ST_SHARE_DONE,
    ST_DONE,
};

// Starts the wipe and notes the state that follows it. The caller must return ST_WAIT_FADE,
// otherwise next is never looked at.
void StartFade(AlbumWork *w, u32 type, u32 next)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, kHeapId);
    w->afterFade = next;
}

u32 HandleSetUp(AlbumWork *w)
{
    TextPrinter_ResetSlots();
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, kHeapId);
    WindowFrame_LoadGraphics(w->config, kLayer, kFrameTile, kFramePalette, 0, kHeapId);
    WindowFrame_LoadMessageBoxGraphics(w->config, kLayer, kMessageFrameTile, kMessageFramePalette, 0, kHeapId);
    bool used[GIFT_CARD_COUNT];
    // Without a card the album ends here, before a page is drawn or the screen fades in.
    if (!Used(w, used)) {
        return ST_DONE;
    }
    // The search steps before it looks, so slot 2 itself is the last place tried in a full turn.
    w->current = GiftAlbum_NextCard(used, 2, 1);
    DrawPage(w, PAGE_FRONT);
    Bg_ToggleLayer(kLayer, 1);
    Display_EnableBothScreens();
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, ST_BROWSE);
    return ST_WAIT_FADE;
}

u32 HandleWaitFade(AlbumWork *w)
{
    return ScreenWipe_IsDone() ? w->afterFade : ST_WAIT_FADE;
}

// The tiles begin behind the tallest card menu, at 640 + 27 * 4 + 12 * 8 = 844, so the box
// overlaps neither the message window nor the menu.
const WindowTemplate kShareYesNo = { kLayer, 24, 13, 6, 4, kTextPalette,
    static_cast<u16>(kMessageTile + 27 * 4 + 12 * 8) };

// Up and down take precedence over A and B pressed in the same frame. If up and down arrive
// together, up decides the direction.
u32 HandleBrowse(AlbumWork *w)
{
    const u32 keys = Input_NewKeys();
    if (keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) {
        bool used[GIFT_CARD_COUNT];
        Used(w, used);
        const u32 next = GiftAlbum_NextCard(used, w->current, (keys & INPUT_KEY_UP) ? -1 : 1);
        // With a single card the search comes back to it, and neither sound nor redraw is needed.
        if (next != w->current) {
            w->current = next;
            Sound_PlayEffect(kSoundMove);
            DrawPage(w, PAGE_FRONT);
        }
        return ST_BROWSE;
    }
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSoundChoice);
        StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, ST_DONE);
        return ST_WAIT_FADE;
    }
    if (keys & INPUT_KEY_A) {
        Sound_PlayEffect(kSoundChoice);
        OpenCardMenu(w);
        return ST_MENU;
    }
    return ST_BROWSE;
}

u32 HandleMenu(AlbumWork *w)
{
    const intptr_t choice = ChoiceMenu_ProcessInputWithSound(w->menu, kSoundChoice);
    if (choice == MENU_NOTHING_CHOSEN) {
        return ST_MENU;
    }
    Sound_PlayEffect(kSoundChoice);
    // A choice outside the menu's lines is treated as close.
    const u32 action = choice >= 0 && static_cast<u32>(choice) < w->menuCount ? w->menuActions[choice] : MSG_CLOSE;
    if (action == MSG_SHARE) {
        CloseMenu(w);
        Say(w, MSG_SHARE_ASK);
        w->yesNo = ChoiceMenu_NewYesNoWithPos(w->config, &kShareYesNo, kFrameTile, kFramePalette, 0, kHeapId);
        return ST_SHARE_QUESTION;
    }
    if (action == MSG_READ_BACK) {
        CloseDialogs(w);
        Sound_PlayEffect(kSoundMove);
        DrawPage(w, PAGE_BACK);
        return ST_BACK_PAGE;
    }
    if (action == MSG_ERASE) {
        CloseMenu(w);
        // Erasing also removes a gift that is still waiting, so the player gets a different
        // question in that case.
        Say(w, GiftData_HasGiftOfCard(w->gifts, w->current) ? MSG_ERASE_ASK_WAITING : MSG_ERASE_ASK);
        const WindowTemplate t = { kLayer, 24, 13, 6, 4, kTextPalette,
            static_cast<u16>(kMessageTile + 27 * 4 + 12 * 8) };
        w->yesNo = ChoiceMenu_NewYesNoWithPos(w->config, &t, kFrameTile, kFramePalette, 1, kHeapId);
        return ST_ERASE_QUESTION;
    }
    CloseDialogs(w);
    return ST_BROWSE;
}

// The back is opened from the card menu, so turning the card over again leads to the menu and not
// to browsing.
u32 HandleBackPage(AlbumWork *w)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return ST_BACK_PAGE;
    }
    Sound_PlayEffect(kSoundMove);
    DrawPage(w, PAGE_FRONT);
    OpenCardMenu(w);
    return ST_MENU;
}

// Answer 0 is yes. After the removal the next state depends on whether the save worked and whether
// a card is left: back to the menu, a failure message first, a failure message and then out, or
// straight out.
u32 HandleEraseQuestion(AlbumWork *w)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(w->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_ERASE_QUESTION;
    }
    // Cleared so that CloseDialogs does not pass an answered box to ChoiceMenu_FreeYesNo.
    w->yesNo = nullptr;
    if (answer != 0) {
        OpenCardMenu(w);
        return ST_MENU;
    }
    Say(w, MSG_ERASING);
    if (GiftData_HasGiftOfCard(w->gifts, w->current)) {
        GiftData_RemoveCardAndGift(w->gifts, w->current);
    } else {
        GiftData_RemoveCard(w->gifts, w->current);
    }
    const s32 saved = SaveData_Save(w->save);
    // The pointers in cards must be renewed before anything is drawn. The erased slot now reads as
    // empty, so the search below moves on to another card.
    bool used[GIFT_CARD_COUNT];
    const bool any = Used(w, used);
    if (any) {
        w->current = GiftAlbum_NextCard(used, w->current, 1);
        DrawPage(w, PAGE_FRONT);
    }
    // A failed save is told before going on: the card is gone in memory
    // only, and the player should know.
    if (saved != SAVE_RESULT_SUCCESS) {
        Say(w, MSG_SAVE_FAILED);
        return any ? ST_ERASE_FAILED : ST_LEAVE;
    }
    if (!any) {
        CloseDialogs(w);
        StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, ST_DONE);
        return ST_WAIT_FADE;
    }
    OpenCardMenu(w);
    return ST_MENU;
}

u32 HandleEraseFailed(AlbumWork *w)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return ST_ERASE_FAILED;
    }
    OpenCardMenu(w);
    return ST_MENU;
}

// Reached when the last card was erased but the save failed. There is no card to return to, so a
// key press ends the album.
u32 HandleLeave(AlbumWork *w)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return ST_LEAVE;
    }
    CloseDialogs(w);
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, ST_DONE);
    return ST_WAIT_FADE;
}

// Needs an open message window and makes no second icon while one exists.
void ShowWaitIcon(AlbumWork *w)
{
    if (w->waitIcon == nullptr && Window_IsInUse(&w->message)) {
        w->waitIcon = WindowFrame_NewWaitIcon(&w->message, kMessageFrameTile);
    }
}

// Call this before the message window is redrawn or removed, because the icon was made on that
// window.
void HideWaitIcon(AlbumWork *w)
{
    if (w->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(w->waitIcon);
        w->waitIcon = nullptr;
    }
}

// The save hook: steps the gift save once a frame. A failed save is told
// and plays no success sound.
void StepSaveHook(AlbumWork *w)
{
    // GiftAlbum_Main calls this after the state handler whatever the state, so the save goes on
    // while the link shuts down. A waiting save leaves the hook set; only done or failed ends it.
    if (!w->saveHook) {
        return;
    }
    GiftSave_Step();
    const u32 state = GiftSave_GetState();
    if (state == GIFT_SAVE_DONE) {
        w->saveHook = false;
        Sound_PlayEffect(kSoundSaved);
    } else if (state == GIFT_SAVE_FAILED) {
        w->saveHook = false;
        w->saveFailed = true;
    }
}

// The first of two questions before sharing. Answer 0 is yes; another answer to either one leads
// back to the card menu.
u32 HandleShareQuestion(AlbumWork *w)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(w->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_SHARE_QUESTION;
    }
    w->yesNo = nullptr;
    if (answer != 0) {
        OpenCardMenu(w);
        return ST_MENU;
    }
    Say(w, MSG_ASK_SOURCE);
    w->yesNo = ChoiceMenu_NewYesNoWithPos(w->config, &kShareYesNo, kFrameTile, kFramePalette, 0, kHeapId);
    return ST_SHARE_CONFIRM;
}

u32 HandleShareConfirm(AlbumWork *w)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(w->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_SHARE_CONFIRM;
    }
    w->yesNo = nullptr;
    if (answer != 0) {
        OpenCardMenu(w);
        return ST_MENU;
    }
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, ST_SHARE_OPEN);
    return ST_WAIT_FADE;
}

// Runs behind the black screen, where background, palettes and sprites can change unseen.
// HandleShareStart fades back in.
u32 HandleShareOpen(AlbumWork *w)
{
    CloseDialogs(w);
    TitleLayers_Load(w->config, kShareBackground, 2, w->heapId, "gift album share");
    // The background's colours went into row 12, so all 32 by 24 map entries must point to that
    // row before the map is copied to video memory.
    Bg_SetTilemapRectPalette(w->config, TITLE_LAYER_MAIN_PICTURE, 0, 0, 32, 24, kSharePictureRow);
    Bg_CopyTilemapToVram(w->config, TITLE_LAYER_MAIN_PICTURE);
    DrawPage(w, PAGE_SHARE);
    w->cursor = 0;
    AddArrows(w);
    return ST_SHARE_START;
}

// The copy: the card, its header from bytes 260-339, no shares of its own;
// the header says a shared copy that keeps no allowance.
void PrepareShare(AlbumWork *w)
{
    // The changes below are made to this copy, so the saved card keeps its own share count and
    // flags.
    std::memcpy(&w->share.card, Card(w), sizeof w->share.card);
    std::memcpy(&w->share.header, reinterpret_cast<const u8 *>(Card(w)) + offsetof(GiftCard, title),
        sizeof w->share.header);
    w->share.card.sharesLeft = 0;
    // Has to follow the header copy, which would overwrite it. Flags other than these two pass
    // through unchanged.
    w->share.header.flags = static_cast<u8>(
        (w->share.header.flags & ~GIFT_CARD_FLAG_KEEP_SHARES) | GIFT_CARD_FLAG_SHARED_COPY);
    for (u32 &order : w->joinOrder) {
        order = kAbsent;
    }
    std::memset(w->listed, 0, sizeof w->listed);
    // Join numbers start at 1 and only rise during a share, so a receiver that leaves and comes
    // back goes to the end of the list.
    w->nextJoin = 1;
    w->receiversShown = 0;
    w->cursor = 0;
    w->saveFailed = false;
    w->sent = false;
    w->counted = false;
}

u32 HandleShareStart(AlbumWork *w)
{
    // The link is given the address of share, so the copy must be complete before the sender
    // starts.
    PrepareShare(w);
    GiftLink_StartSender(&w->share, w->save, GIFT_LINK_MODE, kHeapId);
    WirelessIcon_Show();
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, ST_SHARE_INPUT);
    return ST_WAIT_FADE;
}

// Receivers of link ids 1-4 in join order; the count of those present.
u32 ListReceivers(AlbumWork *w)
{
    // Without a join or a departure the window is left alone and only the count is returned. Slot
    // n stands for link id n + 1, since id 0 is this console.
    bool changed = false;
    for (u32 n = 0; n < kReceiverSlots; n++) {
        const bool here = GiftLink_GetProfile(n + 1) != nullptr;
        if (here && !w->listed[n]) {
            w->joinOrder[n] = w->nextJoin++;
            changed = true;
        } else if (!here && w->listed[n]) {
            w->joinOrder[n] = kAbsent;
            changed = true;
        }
        w->listed[n] = here;
    }
    u32 count = 0;
    for (bool here : w->listed) {
        count += here ? 1 : 0;
    }
    if (!changed) {
        return count;
    }
    u32 order[GIFT_ALBUM_RECEIVERS];
    GiftAlbum_OrderReceivers(w->joinOrder, order);
    Window *list = &w->page[kLayoutRows - 1];
    Window_FillColor(list, 0);
    u32 line = 0;
    for (u32 n : order) {
        const TrainerInfo *profile = GiftLink_GetProfile(n + 1);
        // The order also contains absent slots. They are skipped without using up a line, so the
        // list has no gaps.
        if (!w->listed[n] || profile == nullptr) {
            continue;
        }
        String *raw = String_New(kStringLength, w->heapId);
        String *text = String_New(kStringLength, w->heapId);
        if (raw != nullptr && text != nullptr && w->loader != nullptr) {
            // Placeholder 0 serves the name and then the id, so the name must be formatted before
            // the number is set.
            StringTemplate_SetPlayerName(w->words, 0, profile);
            MessageLoader_GetString(w->loader, MSG_RECEIVER_NAME, raw);
            StringTemplate_Format(w->words, text, raw);
            TextPrinter_AddWithColors(list, kShareFont, text, 0, line * kReceiverLineHeight, TEXT_PRINTER_INSTANT,
                profile->gender == 0 ? kColorMale : kColorFemale, nullptr);
            // Only the low 16 bits of the id are shown, as five digits: 0x00010007 prints as
            // 00007.
            StringTemplate_SetNumber(w->words, 0, static_cast<s32>(profile->id & 0xFFFF), 5, NUMBER_FILL_ZEROS, 1);
            MessageLoader_GetString(w->loader, MSG_RECEIVER_ID, raw);
            StringTemplate_Format(w->words, text, raw);
            TextPrinter_AddWithColors(list, kShareFont, text, kReceiverIdX, line * kReceiverLineHeight,
                TEXT_PRINTER_INSTANT, kColorId, nullptr);
        }
        for (String *str : { raw, text }) {
            if (str != nullptr) {
                String_Free(str);
            }
        }
        line++;
    }
    Window_PutAndCopy(list);
    return count;
}

void ShowReceiverCount(AlbumWork *w, u32 count)
{
    Window *window = &w->page[kLayoutRows - 2];
    Window_FillColor(window, 0);
    StringTemplate_SetNumber(w->words, 0, static_cast<s32>(count), 1, NUMBER_FILL_SPACES, 1);
    PrintEntry(w, window, MSG_RECEIVER_COUNT);
    Window_PutAndCopy(window);
}

// The link may need further frames to shut down. The caller returns ST_SHARE_WAIT_END, which goes
// on to next afterwards.
void EndShareLink(AlbumWork *w, u32 next)
{
    GiftLink_Destroy();
    w->afterLinkEnd = next;
}

u32 HandleShareInput(AlbumWork *w)
{
    u32 count = 0;
    // Until the link is up with this console as id 0, the count stays 0. A on send then only plays
    // its sound, while B and cancel still work.
    if (GiftLink_Exists() != 0 && Comm_GetCurrentNetId() == 0 && Comm_IsPlayerConnected(0) != 0) {
        GiftLink_SetBeaconData(reinterpret_cast<const u8 *>(&w->share));
        count = ListReceivers(w);
        if (count != w->receiversShown) {
            ShowReceiverCount(w, count);
            w->receiversShown = count;
        }
    }
    const u32 keys = Input_NewKeys();
    const u32 was = w->cursor;
    if (keys & INPUT_KEY_RIGHT) {
        w->cursor = 1;
    } else if (keys & INPUT_KEY_LEFT) {
        w->cursor = 0;
    }
    if (w->cursor != was) {
        ShowArrows(w);
    }
    if ((keys & INPUT_KEY_B) || ((keys & INPUT_KEY_A) && w->cursor == 1)) {
        Sound_PlayEffect(kSoundChoice);
        EndShareLink(w, ST_SHARE_CLOSE);
        return ST_SHARE_WAIT_END;
    }
    if ((keys & INPUT_KEY_A) == 0) {
        return ST_SHARE_INPUT;
    }
    Sound_PlayEffect(kSoundChoice);
    if (count == 0) {
        return ST_SHARE_INPUT;
    }
    CommTiming_StartSync(GIFT_LINK_SYNC_CONNECTED);
    // The first HandleShareSend call lowers this to 0 and returns; the next one makes the first
    // attempt to send.
    w->countdown = 1;
    Say(w, MSG_SENDING);
    ShowWaitIcon(w);
    return ST_SHARE_SEND;
}

// One send counts once, whatever the number of receivers. A damaged gift
// block is neither counted nor saved: the save is taken as failed.
void CountShare(AlbumWork *w)
{
    // This is the card in the gift data, not the copy in w->share, whose share count was set to 0.
    GiftCard *card = GiftData_GetCard(w->gifts, w->current);
    if (w->current >= GIFT_CARD_COUNT || card == nullptr || GiftData_IsCrcValid(w->save) == 0) {
        w->saveFailed = true;
        return;
    }
    // Counting stops at GIFT_SHARES_UNLIMITED. In sharesLeft the same value means no limit and
    // must not be lowered; 0 is left alone too, as it would wrap around.
    if (card->timesShared != GIFT_SHARES_UNLIMITED) {
        card->timesShared++;
    }
    if (card->sharesLeft != GIFT_SHARES_UNLIMITED && card->sharesLeft != 0) {
        card->sharesLeft--;
    }
    // The checksum must be renewed after the counts change and before the save starts, or the
    // stored block would not pass the test above.
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
    GiftSave_Start(w->save);
    w->saveHook = true;
    w->counted = true;
}

u32 HandleShareSend(AlbumWork *w)
{
    if (w->countdown > 0) {
        w->countdown--;
        return ST_SHARE_SEND;
    }
    if (!w->sent) {
        // If this fails nothing is sent or counted. The flag makes the following states skip the
        // sync and show the failure message.
        if (!GiftCipher_EncipherForSend(&w->share, w->sendBuffer, kHeapId)) {
            w->saveFailed = true;
            return ST_SHARE_SAVED_SYNC;
        }
        w->sent = true;
    }
    // The queue may be full this frame; the body waits in the send buffer.
    if (GiftLink_SendGift(w->sendBuffer, sizeof w->sendBuffer) == 0) {
        // The connected count includes this console, so more than 1 means a receiver is still
        // there and the send is worth another try.
        return GiftLink_Exists() != 0 && Comm_GetConnectedCount() > 1 ? ST_SHARE_SEND : ST_SHARE_SAVED_SYNC;
    }
    CountShare(w);
    return ST_SHARE_SAVE;
}

// The save pauses in its waiting state, and only then is the saved sync started.
// HandleShareSavedSync lets it continue.
u32 HandleShareSave(AlbumWork *w)
{
    if (w->saveFailed) {
        return ST_SHARE_SAVED_SYNC;
    }
    const u32 state = GiftSave_GetState();
    if (state == GIFT_SAVE_WAITING) {
        CommTiming_StartSync(GIFT_LINK_SYNC_SAVED);
        return ST_SHARE_SAVED_SYNC;
    }
    return state == GIFT_SAVE_DONE ? ST_SHARE_SAVED_SYNC : ST_SHARE_SAVE;
}

// Receivers that left do not hold the sender back.
u32 HandleShareSavedSync(AlbumWork *w)
{
    if (!w->saveFailed && Comm_GetConnectedCount() > 1 && CommTiming_IsSyncReached(GIFT_LINK_SYNC_SAVED) == 0) {
        return ST_SHARE_SAVED_SYNC;
    }
    // Only here does the save leave its waiting state. StepSaveHook then carries it to its end
    // while the link is being shut down.
    if (!w->saveFailed && GiftSave_GetState() == GIFT_SAVE_WAITING) {
        GiftSave_Resume();
    }
    // Must come before HandleShareDone draws its message into the same window.
    HideWaitIcon(w);
    EndShareLink(w, ST_SHARE_DONE);
    return ST_SHARE_WAIT_END;
}

// Keeps a new share, or the end of this one, from starting while the communication state still
// exists.
u32 HandleShareWaitEnd(AlbumWork *w)
{
    return CommState_Exists() == 0 ? w->afterLinkEnd : ST_SHARE_WAIT_END;
}

u32 HandleShareDone(AlbumWork *w)
{
    // The last footer goes on after the link ended; its result decides
    // the message.
    if (w->saveHook) {
        return ST_SHARE_DONE;
    }
    // Every receiver left before the body went out: nothing was shared.
    if (!w->counted && !w->saveFailed) {
        return ST_SHARE_CLOSE;
    }
    const u32 entry = w->saveFailed ? MSG_SAVE_FAILED : MSG_SHARED;
    if (w->shownEntry != entry) {
        Say(w, entry);
        w->shownEntry = entry;
    }
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return ST_SHARE_DONE;
    }
    // Reset so that the next share in this album shows its result again.
    w->shownEntry = 0;
    return ST_SHARE_CLOSE;
}

// Both a cancelled and a finished share come through here, after the link has ended.
u32 HandleShareClose(AlbumWork *w)
{
    WirelessIcon_Destroy();
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, ST_SHARE_BACK);
    return ST_WAIT_FADE;
}

u32 HandleShareBack(AlbumWork *w)
{
    FreeArrows(w);
    CloseDialogs(w);
    bool used[GIFT_CARD_COUNT];
    Used(w, used);
    DrawPage(w, PAGE_FRONT);
    // The share screen loaded its own colours into the text palette row, so the font's colours
    // have to be put back before the fade in.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, kHeapId);
    // Built anew because the card may have given away its last share; the share line is then left
    // out.
    OpenCardMenu(w);
    StartFade(w, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, ST_MENU);
    return ST_WAIT_FADE;
}

u32 (*const kHandlers[])(AlbumWork *) = {
    HandleSetUp,
    HandleWaitFade,
    HandleBrowse,
    HandleMenu,
    HandleBackPage,
    HandleEraseQuestion,
    HandleEraseFailed,
    HandleLeave,
    HandleShareQuestion,
    HandleShareConfirm,
    HandleShareOpen,
    HandleShareStart,
    HandleShareInput,
    HandleShareClose,
    HandleShareBack,
    HandleShareSend,
    HandleShareWaitEnd,
    HandleShareSave,
    HandleShareSavedSync,
    HandleShareDone,
};
constexpr u32 kHandlerCount = sizeof kHandlers / sizeof kHandlers[0];

// Returns 1 on failure as well. GiftAlbum_Main then ends the process if the work data, config or
// string template is null.
s32 GiftAlbum_Init(Process *process, u32 *)
{
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        return 1;
    }
    auto *w = static_cast<AlbumWork *>(Process_AllocData(process, sizeof(AlbumWork), kHeapId));
    if (w == nullptr) {
        return 1;
    }
    std::memset(w, 0, sizeof *w);
    w->heapId = kHeapId;
    w->save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    w->gifts = GiftData_FromSave(w->save);
    w->config = TitleLayers_NewConfig(kHeapId);
    w->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, GIFT_RECEPTION_MESSAGE_BANK, kHeapId);
    w->words = StringTemplate_New(kHeapId);
    // Later code asks Window_IsInUse about these windows before they are added, so each needs its
    // initial state first.
    for (Window &window : w->page) {
        Window_Init(&window);
    }
    Window_Init(&w->message);
    Window_Init(&w->menuWindow);
    if (w->config != nullptr) {
        // Object memory for the share screen's arrows beside the title
        // layers' banks.
        Display_SetVramBanks(&kBanks);
        VBlank_SetCallback(VBlank, w);
    }
    return 1;
}

s32 GiftAlbum_Main(Process *process, u32 *state)
{
    auto *w = static_cast<AlbumWork *>(Process_GetData(process));
    // The range test also protects the table lookup below, as ST_DONE has no entry in kHandlers.
    if (w == nullptr || w->config == nullptr || w->words == nullptr || *state >= kHandlerCount) {
        return 1;
    }
    *state = kHandlers[*state](w);
    if (w->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(w->spriteManager);
    }
    StepSaveHook(w);
    // ST_DONE ends the process in the same frame a handler returns it.
    return *state == ST_DONE ? 1 : 0;
}

// The VBlank callback goes first because it reads the work data. Arrows, link, icons and windows
// follow while the config still exists, and the heap they were allocated from is destroyed last.
s32 GiftAlbum_Exit(Process *process, u32 *)
{
    auto *w = static_cast<AlbumWork *>(Process_GetData(process));
    if (w != nullptr) {
        VBlank_SetCallback(nullptr, nullptr);
        FreeArrows(w);
        GiftLink_Destroy();
        WirelessIcon_Destroy();
        HideWaitIcon(w);
        CloseDialogs(w);
        RemovePage(w);
        if (w->loader != nullptr) {
            MessageLoader_Free(w->loader);
        }
        if (w->words != nullptr) {
            StringTemplate_Free(w->words);
        }
        TitleLayers_FreeConfig(w->config);
        Process_FreeData(process);
    }
    Heap_Destroy(kHeapId);
    Main_SetNextProcess(0, &GiftReception_ProcessTemplate);
    return 1;
}

} // namespace

// Draws the front of a single card onto the caller's layer and keeps nothing afterwards. The card
// goes into slot 0, which the zeroed current selects. A null card draws no page, and without
// memory for the work data the function returns at once.
void GiftCardView_Draw(BgConfig *config, SaveData *save, const GiftCard *card, u32 heapId)
{
    auto *w = static_cast<AlbumWork *>(Heap_TryAllocFromTail(heapId, sizeof(AlbumWork)));
    if (w == nullptr) {
        return;
    }
    std::memset(w, 0, sizeof *w);
    w->heapId = heapId;
    w->config = config;
    w->save = save;
    w->gifts = GiftData_FromSave(save);
    w->cards[0] = card;
    w->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, GIFT_RECEPTION_MESSAGE_BANK, heapId);
    w->words = StringTemplate_New(heapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, heapId);
    for (Window &window : w->page) {
        Window_Init(&window);
    }
    // The date and the message entries are formatted through words, so without it no page is
    // drawn.
    if (w->words != nullptr) {
        DrawPage(w, PAGE_FRONT);
    }
    // The windows' pixels stay on the layer; only the records go.
    for (Window &window : w->page) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (w->loader != nullptr) {
        MessageLoader_Free(w->loader);
    }
    if (w->words != nullptr) {
        StringTemplate_Free(w->words);
    }
    Heap_Free(w);
}

// Fills order with slot indices sorted by rising join number. For joinOrder {3, 1, 2, 4} the
// result is {1, 2, 0, 3}: slot 1 joined first, then slots 2, 0 and 3. joinOrder itself is not
// changed.
void GiftAlbum_OrderReceivers(const u32 *joinOrder, u32 *order)
{
    for (u32 i = 0; i < GIFT_ALBUM_RECEIVERS; i++) {
        order[i] = i;
    }
    // A stable insertion sort: equal numbers keep the lower link id first.
    for (u32 i = 1; i < GIFT_ALBUM_RECEIVERS; i++) {
        // The strict comparison is what keeps equal entries in place.
        for (u32 j = i; j > 0 && joinOrder[order[j]] < joinOrder[order[j - 1]]; j--) {
            const u32 t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    }
}

// Steps before it looks, and tries from itself last, after a full turn. The result is therefore
// from when it holds the only card, and also when there is no card at all, so a caller must check
// for an empty album itself.
u32 GiftAlbum_NextCard(const bool *used, u32 from, s32 step)
{
    u32 at = from % GIFT_CARD_COUNT;
    for (u32 n = 0; n < GIFT_CARD_COUNT; n++) {
        // Adding the count keeps the sum from going negative: from slot 0 with step -1 it is
        // GIFT_CARD_COUNT - 1, the last slot. This holds for steps down to -GIFT_CARD_COUNT.
        at = static_cast<u32>((static_cast<s32>(at) + step + static_cast<s32>(GIFT_CARD_COUNT)) % GIFT_CARD_COUNT);
        if (used[at]) {
            return at;
        }
    }
    return from;
}

const ProcessTemplate GiftAlbum_ProcessTemplate = {
    GiftAlbum_Init,
    GiftAlbum_Main,
    GiftAlbum_Exit,
    -1,
};
