/*
 * Runs the screen that receives a gift over the companion link, as a process with init, main and
 * exit. Main looks up a handler by step number, and the handler gives the next step. Screen
 * changes go through StartFade, which parks the target step until the wipe is done. The link step
 * brings up the driver, then the transport, then drives CompanionGiftLink, which calls back into
 * this screen through a table of operations. All state hangs on one data record in the
 * application's heap.
 */
#include "game/online/companion/companion_gift_app.h"

#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/companion/companion_gift_link.h"
#include "game/online/companion/companion_gift_store.h"
#include "game/online/companion/companion_identity.h"
#include "game/online/companion/companion_link.h"
#include "game/online/gift/gift_save.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/title_gift_picture.h"
#include "game/title/title_layers.h"
#include "game/title/title_screen.h"
#include "fs/fs_file.h"
#include "gx/gx_vram.h"
#include "os/os_system.h"
#include "os/os_tick.h"
#include "os/startup/os_reset.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kHeapId = COMPANION_APP_HEAP_ID;
constexpr u32 kHeapSize = 0x20000;
constexpr u32 kSmallHeapId = 91;
constexpr u32 kSmallHeapSize = 768;
constexpr u32 kSoundScene = 9;
constexpr u32 kMusic = 1174;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 0;
constexpr u32 kMessageFont = 1;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 1;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 2;
constexpr u8 kTextPalette = 0;
constexpr u8 kFillColor = 15;
// Window tiles are handed out upwards from here, above the places where the two frames' graphics
// are loaded (tiles 1 and 10).
constexpr u16 kFirstWindowTile = 40;
constexpr u32 kStringLength = 1024;
constexpr u32 kLetterSpeed = 1;
constexpr u32 kIdDigits = 5;
constexpr u32 kDeviceDigits = 4;
constexpr u16 kBackdrop = 0x7D8C;

// Bank 421 entries.
enum CompanionMessage : u32 {
    MSG_TITLE = 11,
    MSG_NO_GIFT_SLOT = 21,
    MSG_IDENTITY = 66,
    MSG_DEVICE_LABEL = 68,
    MSG_DEVICE_NUMBER = 69,
    MSG_SEARCHING = 70,
    MSG_GIFT_BODY = 75,
    MSG_GIFT_TITLE = 76,
};

// {left, top, width, height} of each window; tiles are handed out in the
// order the windows are added.
struct WindowPlace {
    u8 left, top, width, height;
};
constexpr WindowPlace kNoticePlace = { 5, 4, 22, 16 };
constexpr WindowPlace kMessagePlace = { 2, 19, 27, 4 };
constexpr WindowPlace kTitlePlace = { 1, 1, 30, 4 };
constexpr WindowPlace kIdentityPlace = { 3, 13, 26, 4 };

// The title layers' banks, with object memory for the picture sprite and
// the wireless icon.
const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 4, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kSpriteCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };
constexpr u32 kSpriteArchive = 116;
// Members {characters, palette, cells, animations}.
constexpr u32 kSpriteMembers[4] = { 10, 7, 9, 8 };
constexpr s32 kSpriteSet = 0;
constexpr s16 kSpriteX = 128;
constexpr s16 kSpriteY = 76;
constexpr u16 kSpriteAnimation = 1;

const TitleLayerMembers kPictureLayers[] = {
    { TITLE_LAYER_MAIN_PICTURE, 8, 116, 1, 2, 0 },
    { TITLE_LAYER_SUB_PICTURE, 8, 116, 1, 2, 0 },
};

// The values index kSteps. Numbers 5 to 12 have no handler there, and Main takes a step without
// one, ST_END among them, as the end of the application.
enum ScreenStep : u32 {
    ST_SET_UP = 0,
    ST_NOTICE = 1,
    ST_DRAW = 2,
    ST_NO_GIFT_SLOT = 3,
    ST_LINK = 4,
    ST_END = 12,
    ST_WAIT_FADE = 13,
    ST_COUNT = 14,
};

// Before the link steps proper: the driver, then the transport.
enum LinkSetUp : u32 {
    LINK_START_DRIVER = 0,
    LINK_WAIT_DRIVER = 1,
    LINK_RUNNING = 2,
};

struct CompanionGiftAppData {
    BgConfig *config;
    SaveData *save;
    TrainerInfo *trainer;
    GiftData *gifts;
    MessageLoader *loader;
    StringTemplate *words;
    // The message box's text. It is kept after printing starts, because a letter-by-letter printer
    // still needs it on later frames.
    String *pending;
    // Only ever grows; the tiles of a removed window are not handed out again.
    u16 nextTile;
    Window message;
    Window title;
    Window identity;
    u8 printerId;
    // The step that HandleWaitFade goes on to once the running wipe has ended.
    u32 afterFade;
    u32 linkSetUp;
    bool driverRunning;
    // Set once the transport is initialised and not cleared again; it allows the per-frame update
    // and tells exit that there may be a transport to end.
    bool transportUpdate;
    WaitIcon *waitIcon;
    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    SpriteHandle *sprite;
    GiftCard card;
    // This screen's own copy of kLinkOps, with the user pointer filled in. It lives in the record
    // because the link is started with its address.
    CompanionGiftLinkOps ops;
    CompanionGiftLink link;
    // The configuration given to the transport points into these two buffers.
    u16 nameText[COMPANION_TEXT_CHARS];
    u16 idText[COMPANION_TEXT_CHARS];
    // The transport rounds its start up to 32 itself.
    u8 work[COMPANION_WORK_SIZE + 32];
};

void VBlank(void *data)
{
    auto *d = static_cast<CompanionGiftAppData *>(data);
    // The sprite system and the transfer queue are created and dropped together, so this one
    // pointer stands for both. Without sprites only the backgrounds are updated.
    if (d->sprites != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    Bg_RunScheduledUpdates(d->config);
}

int Compression(u32 member)
{
    // Stays 0 if the read delivers nothing, and the member then counts as not compressed.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kSpriteArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// The picture sprite; without its members (or the default animation) the
// screen goes on without it.
bool SpriteMembersReadable()
{
    if (!Archive_Exists(kSpriteArchive) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : kSpriteMembers) {
        // The member number is compared with the count first, so the size is asked only for a
        // member that exists. Anything under 8 bytes counts as missing.
        if (member >= Archive_GetMemberCountById(kSpriteArchive) || Archive_GetMemberSizeById(kSpriteArchive, member) < 8) {
            std::printf("companion gift: archive %u member %u is missing; no sprite\n", kSpriteArchive, member);
            return false;
        }
    }
    return true;
}

// Goes from the handle to the manager to the system, the reverse of creation. Each pointer is
// cleared, so it also serves a half-built set in AddSprite and a second call from exit.
void FreeSprites(CompanionGiftAppData *d)
{
    if (d->sprite != nullptr) {
        SpriteHandle_Delete(d->sprite);
        d->sprite = nullptr;
    }
    if (d->sprites != nullptr) {
        if (d->spriteManager != nullptr) {
            SpriteSystem_FreeManager(d->sprites, d->spriteManager);
            d->spriteManager = nullptr;
        }
        SpriteSystem_Free(d->sprites);
        d->sprites = nullptr;
        VramTransfer_Free();
    }
}

void AddSprite(CompanionGiftAppData *d)
{
    if (!SpriteMembersReadable()) {
        return;
    }
    d->sprites = SpriteSystem_New(kHeapId);
    if (d->sprites == nullptr) {
        return;
    }
    VramTransfer_Init(32, kHeapId);
    SpriteSystem_InitRendering(d->sprites, &kRendering, &kChars, 16);
    d->spriteManager = SpriteSystem_NewManager(d->sprites);
    if (d->spriteManager == nullptr) {
        FreeSprites(d);
        return;
    }
    SpriteSystem_InitSpriteList(d->sprites, d->spriteManager, 4);
    SpriteSystem_InitResources(d->sprites, d->spriteManager, kSpriteCapacities);
    SpriteSystem *system = d->sprites;
    SpriteManager *manager = d->spriteManager;
    // The chain stops at the first load that fails, and what was loaded before it is dropped with
    // the whole sprite system.
    const bool loaded = SpriteSystem_LoadChars(system, manager, kSpriteArchive, kSpriteMembers[0],
                            Compression(kSpriteMembers[0]), SPRITE_SCREEN_MAIN, kSpriteSet)
        && SpriteSystem_LoadPalette(system, manager, kSpriteArchive, kSpriteMembers[1], 0, 1, SPRITE_SCREEN_MAIN,
               kSpriteSet) >= 0
        && SpriteSystem_LoadCellBank(system, manager, kSpriteArchive, kSpriteMembers[2],
            Compression(kSpriteMembers[2]), kSpriteSet)
        && SpriteSystem_LoadCellAnimBank(system, manager, kSpriteArchive, kSpriteMembers[3],
            Compression(kSpriteMembers[3]), kSpriteSet);
    if (!loaded) {
        FreeSprites(d);
        return;
    }
    SpriteHandleTemplate t {};
    t.x = kSpriteX;
    t.y = kSpriteY;
    t.sequence = kSpriteAnimation;
    t.screen = SPRITE_SCREEN_MAIN;
    for (s32 &id : t.resourceIds) {
        id = kSpriteSet;
    }
    // The loop above gave all resource kinds the same set; the multi-cell kinds were never loaded
    // and must be marked absent.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    d->sprite = SpriteSystem_AddSprite(system, manager, &t);
    // A handle that holds no sprite is dropped here, so the rest of the code need only test
    // d->sprite.
    if (d->sprite != nullptr && d->sprite->sprite == nullptr) {
        SpriteHandle_Delete(d->sprite);
        d->sprite = nullptr;
    }
    if (d->sprite != nullptr) {
        // Animation 1 is wanted, but a bank with a single animation only has number 0.
        if (kSpriteAnimation >= SpriteHandle_GetAnimationCount(d->sprite)) {
            SpriteHandle_SetAnimation(d->sprite, 0);
        }
        SpriteHandle_SetAutoAnimate(d->sprite, 1);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

void ShowSprite(CompanionGiftAppData *d, bool shown)
{
    if (d->sprite != nullptr) {
        SpriteHandle_SetDrawFlag(d->sprite, shown ? 1 : 0);
    }
}

// Starts a wipe on both screens and sends the step machine to ST_WAIT_FADE. It writes the step
// itself, so a handler must return *step afterwards; any other value would be stored over it by
// Main and skip the wait.
void StartFade(CompanionGiftAppData *d, u32 type, u16 color, u32 next, u32 *step)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, color, 6, 1, kHeapId);
    d->afterFade = next;
    *step = ST_WAIT_FADE;
}

// Does nothing for a window already in use, so drawing functions can call it on each redraw. On
// the normal path the message takes tiles 40 to 147 (27 x 4 = 108), the title starts at 148 and
// the identity window at 268.
void AddWindow(CompanionGiftAppData *d, Window *window, const WindowPlace &at)
{
    if (Window_IsInUse(window)) {
        return;
    }
    Window_Add(d->config, window, kLayer, at.left, at.top, at.width, at.height, kTextPalette, d->nextTile);
    d->nextTile = static_cast<u16>(d->nextTile + at.width * at.height);
}

void RemoveWindow(Window *window, bool messageBox)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    // The frame is cleared while the window still exists, and by the function that matches the
    // kind of frame drawn around it.
    if (messageBox) {
        WindowFrame_ClearMessageBox(window, 0);
    } else {
        WindowFrame_ClearStandard(window, 0);
    }
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
}

// An entry of the bank, formatted with the template's slots.
String *FormatEntry(CompanionGiftAppData *d, u32 entry)
{
    // The caller owns the result and must free it. The template's slots have to be filled before
    // the call, since the formatting happens here.
    String *raw = String_New(kStringLength, kHeapId);
    String *text = String_New(kStringLength, kHeapId);
    // One of the two strings may exist while the other failed, so each is checked before it is
    // freed.
    if (raw == nullptr || text == nullptr || d->loader == nullptr) {
        if (raw != nullptr) {
            String_Free(raw);
        }
        if (text != nullptr) {
            String_Free(text);
        }
        return nullptr;
    }
    MessageLoader_GetString(d->loader, entry, raw);
    StringTemplate_Format(d->words, text, raw);
    String_Free(raw);
    return text;
}

// The text is freed right after the call, which works only for instant printing; ShowMessage,
// which can print slowly, keeps its text in pending.
void PrintInstant(CompanionGiftAppData *d, Window *window, u32 entry, u32 x, u32 y)
{
    if (String *text = FormatEntry(d, entry)) {
        TextPrinter_Add(window, kMessageFont, text, x, y, TEXT_PRINTER_INSTANT, nullptr);
        String_Free(text);
    }
}

// The lower message box; letter by letter when asked.
void ShowMessage(CompanionGiftAppData *d, u32 entry, bool letters)
{
    if (d->pending != nullptr) {
        String_Free(d->pending);
        d->pending = nullptr;
    }
    AddWindow(d, &d->message, kMessagePlace);
    Window_FillColor(&d->message, kFillColor);
    WindowFrame_DrawMessageBox(&d->message, 0, kMessageFrameTile, kMessageFramePalette);
    d->pending = FormatEntry(d, entry);
    // If the text could not be made, the printer id says so, and HandleNoGiftSlot then does not
    // wait for any printing.
    d->printerId = d->pending == nullptr
        ? TEXT_PRINTER_NONE
        : TextPrinter_Add(&d->message, kMessageFont, d->pending, 0, 0,
              letters ? kLetterSpeed : TEXT_PRINTER_INSTANT, nullptr);
    Window_PutAndCopy(&d->message);
}

void ShowWaitIcon(CompanionGiftAppData *d, bool shown)
{
    // Both directions test the pointer, so repeated calls neither make a second icon nor remove
    // one twice. The message window must exist before the icon is shown.
    if (shown && d->waitIcon == nullptr) {
        d->waitIcon = WindowFrame_NewWaitIcon(&d->message, kMessageFrameTile);
    } else if (!shown && d->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(d->waitIcon);
        d->waitIcon = nullptr;
    }
}

// The notice shown instead of everything else when the player has no
// creature index yet.
void ShowNotice(CompanionGiftAppData *d)
{
    // Borrows the title window, which is free because the notice path never reaches DrawScreens;
    // HandleNotice removes it under that name.
    AddWindow(d, &d->title, kNoticePlace);
    Window_FillColor(&d->title, kFillColor);
    WindowFrame_DrawStandard(&d->title, 0, kFrameTile, kFramePalette);
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, COMPANION_NOTICE_BANK,
        COMPANION_NOTICE_ENTRY, kHeapId);
    if (text != nullptr) {
        TextPrinter_Add(&d->title, kMessageFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(&d->title);
}

// The player's name and public id, and under them the device number: the
// own MAC address's bytes 2-5 as two groups of four digits.
void DrawIdentity(CompanionGiftAppData *d)
{
    AddWindow(d, &d->identity, kIdentityPlace);
    // On a redraw asked for by the link the window already exists, and this fill wipes the old
    // text before the new is printed.
    Window_FillColor(&d->identity, kFillColor);
    WindowFrame_DrawStandard(&d->identity, 0, kFrameTile, kFramePalette);
    StringTemplate_SetPlayerName(d->words, 0, d->trainer);
    // The low 16 bits go up to 65535, hence five digits: 123 is shown as 00123.
    StringTemplate_SetNumber(d->words, 1, static_cast<s32>(TrainerInfo_GetPublicId(d->trainer) & 0xFFFF), kIdDigits,
        NUMBER_FILL_ZEROS, 1);
    PrintInstant(d, &d->identity, MSG_IDENTITY, 0, 0);
    const u32 line = Font_GetAttribute(kMessageFont, FONT_ATTRIBUTE_HEIGHT);
    PrintInstant(d, &d->identity, MSG_DEVICE_LABEL, 0, line);
    u8 mac[6] = {};
    OS_GetMacAddress(mac);
    u16 low = 0;
    u16 high = 0;
    CompanionLink_SplitId(CompanionLink_MacToId(mac), &low, &high);
    // Slots 0 and 1 held the name and public id until now. The identity line has to be printed
    // before they are overwritten with the two halves of the device number.
    StringTemplate_SetNumber(d->words, 0, low, kDeviceDigits, NUMBER_FILL_ZEROS, 1);
    StringTemplate_SetNumber(d->words, 1, high, kDeviceDigits, NUMBER_FILL_ZEROS, 1);
    if (String *number = FormatEntry(d, MSG_DEVICE_NUMBER)) {
        const u32 width = static_cast<u32>(Window_GetWidth(&d->identity)) * 8;
        const u32 textWidth = static_cast<u32>(Font_GetStringWidth(kMessageFont, number, 0));
        // Aligned to the right edge: the window is 26 x 8 = 208 pixels wide, so a text of 60
        // starts at 148. A text wider than the window starts at 0 and the subtraction cannot wrap.
        TextPrinter_Add(&d->identity, kMessageFont, number, textWidth < width ? width - textWidth : 0, line,
            TEXT_PRINTER_INSTANT, nullptr);
        String_Free(number);
    }
    Window_PutAndCopy(&d->identity);
}

void DrawScreens(CompanionGiftAppData *d)
{
    // Creates the message window first, which gives it the lowest tiles. HandleDraw may replace
    // this text at once when there is no room for a gift.
    ShowMessage(d, MSG_SEARCHING, false);
    AddWindow(d, &d->title, kTitlePlace);
    Window_FillColor(&d->title, kFillColor);
    WindowFrame_DrawStandard(&d->title, 0, kFrameTile, kFramePalette);
    PrintInstant(d, &d->title, MSG_TITLE, 0, 0);
    Window_PutAndCopy(&d->title);
    AddSprite(d);
    ShowSprite(d, true);
    DrawIdentity(d);
}

void SetUpGraphics(CompanionGiftAppData *d)
{
    // The banks have to be mapped before the palettes, frames and pictures below are loaded into
    // them.
    Display_SetVramBanks(&kBanks);
    TextPrinter_ResetSlots();
    // A palette is 16 colours of two bytes, so palette n starts at byte n x 32.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, kHeapId);
    WindowFrame_LoadGraphics(d->config, kLayer, kFrameTile, kFramePalette, 0, kHeapId);
    WindowFrame_LoadMessageBoxGraphics(d->config, kLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(Options_GetFrame(SaveData_GetOptions(d->save))), kHeapId);
    Bg_ClearTilesRange(kLayer, 32, 0, kHeapId);
    ScreenWipe_SetBackdropColor(kBackdrop);
    TitleLayers_Load(d->config, kPictureLayers, 2, kHeapId, "companion gift");
    Bg_ToggleLayer(kLayer, 1);
    Display_EnableBothScreens();
}

// The link's operations over the transport, the gift save and this screen.
CompanionGiftAppData *From(void *user)
{
    return static_cast<CompanionGiftAppData *>(user);
}

void OpShowMessage(void *user, u32 entry)
{
    ShowMessage(From(user), entry, false);
}

void OpShowSprite(void *user, bool shown)
{
    ShowSprite(From(user), shown);
}

void OpShowWaitIcon(void *user, bool shown)
{
    ShowWaitIcon(From(user), shown);
}

void OpPlaySound(void *, u32 effect)
{
    Sound_PlayEffect(effect);
}

void OpStopDriver(void *user)
{
    CompanionGiftAppData *d = From(user);
    // The flag lets this be called both by the link and again by exit; the driver and its icon are
    // taken down once.
    if (d->driverRunning) {
        d->driverRunning = false;
        CommWireless_StopDriver();
        WirelessIcon_Destroy();
    }
}

void OpSoftReset(void *)
{
    // A save held before its last footer is given up, never finished.
    const u32 state = GiftSave_GetState();
    if (state == GIFT_SAVE_SAVING || state == GIFT_SAVE_WAITING) {
        GiftSave_Cancel();
    }
    OS_ResetSystem(0);
}

u32 OpTimerLow(void *)
{
    return OS_GetTickLo();
}

void OpSaveStart(void *user)
{
    GiftSave_Start(From(user)->save);
}

s32 OpSaveStep(void *)
{
    return GiftSave_Step();
}

void OpSaveResume(void *)
{
    GiftSave_Resume();
}

u32 OpSaveState(void *)
{
    return GiftSave_GetState();
}

// The card's texts from the bank, up to the card's lengths.
void LoadCardText(CompanionGiftAppData *d, u32 entry, u16 *chars, u32 capacity)
{
    // Puts a terminator first, so a text that cannot be formatted leaves an empty string and not
    // stack contents.
    chars[0] = 0xFFFF;
    String *text = FormatEntry(d, entry);
    if (text == nullptr) {
        return;
    }
    String_CopyToChars(text, chars, capacity);
    // Guarantees an end within the buffer even when the text fills it.
    chars[capacity - 1] = 0xFFFF;
    String_Free(text);
}

s32 OpStoreGift(void *user)
{
    CompanionGiftAppData *d = From(user);
    u16 title[GIFT_CARD_TITLE_LENGTH + 1];
    u16 body[GIFT_CARD_BODY_LENGTH + 1];
    LoadCardText(d, MSG_GIFT_TITLE, title, GIFT_CARD_TITLE_LENGTH + 1);
    LoadCardText(d, MSG_GIFT_BODY, body, GIFT_CARD_BODY_LENGTH + 1);
    CompanionGift_BuildCard(&d->card, title, body, GiftSave_Today());
    // With 0 the gift was not stored, and the picture is left alone; it is shown only for a card
    // that went in.
    if (CompanionGift_Store(d->gifts, &d->card) == 0) {
        return 0;
    }
    TitleMenuUi_ShowGiftPicture(d->config, &d->card.gift, kHeapId);
    return 1;
}

void OpRedrawIdentity(void *user)
{
    DrawIdentity(From(user));
}

// Filled by position, so the order must follow the members of CompanionGiftLinkOps exactly. The
// null entry is replaced in the record's copy, not here.
const CompanionGiftLinkOps kLinkOps = {
    CompanionLink_StartChild,
    CompanionLink_GetFoundCount,
    CompanionLink_CanSelectParent,
    CompanionLink_SelectParent,
    CompanionLink_IsConnected,
    CompanionLink_StartAnnounce,
    CompanionLink_StartSendInfo,
    CompanionLink_StartReceive,
    CompanionLink_IsTransferDone,
    CompanionLink_HasReceivedData,
    CompanionLink_End,
    CompanionLink_IsFinished,
    OpSaveStart,
    OpSaveStep,
    OpSaveResume,
    OpSaveState,
    OpStoreGift,
    OpShowMessage,
    OpShowSprite,
    OpShowWaitIcon,
    OpPlaySound,
    OpStopDriver,
    OpSoftReset,
    OpTimerLow,
    nullptr,
    OpRedrawIdentity,
};

// Every link frame first lets the transport run, once it is initialised.
s32 RunLink(CompanionGiftAppData *d)
{
    if (d->transportUpdate) {
        const u32 level = CompanionLink_GetLinkLevel();
        // Turns the level round for the icon: level 0 gives 3, level 3 gives 0, and higher levels
        // also give 0 where the subtraction would wrap.
        WirelessIcon_SetStrength(level <= 3 ? 3 - level : 0);
        CompanionLink_Update();
        CompanionLink_SetStartChannel(1);
    }
    switch (d->linkSetUp) {
    case LINK_START_DRIVER:
        // Builds the name and id texts well before the next state hands out pointers to them.
        CompanionText_BuildIdentity(TrainerInfo_GetNameChars(d->trainer), TrainerInfo_GetPublicId(d->trainer),
            d->nameText, d->idText);
        CommWireless_StartDriver();
        d->driverRunning = true;
        d->linkSetUp = LINK_WAIT_DRIVER;
        return COMPANION_GIFT_LINK_RUNNING;
    case LINK_WAIT_DRIVER: {
        // Polled once a frame; the transport is not touched until the driver reports that it has
        // started.
        if (CommWireless_IsDriverStarted() == 0) {
            return COMPANION_GIFT_LINK_RUNNING;
        }
        const CompanionLinkConfig config = { 0x16, 0x01, 0x0015, d->idText, d->nameText };
        CompanionLink_Init(&config, d->work, sizeof d->work);
        // Takes effect on the next frame, as the update at the top of this function has already
        // been passed for this one.
        d->transportUpdate = true;
        WirelessIcon_Show();
        d->ops = kLinkOps;
        d->ops.user = d;
        CompanionGiftLink_Start(&d->link, &d->ops);
        d->linkSetUp = LINK_RUNNING;
        return COMPANION_GIFT_LINK_RUNNING;
    }
    default: {
        const u32 keys = Input_NewKeys();
        // Only newly pressed keys are passed on, so a key held down counts once.
        return CompanionGiftLink_Step(&d->link, (keys & INPUT_KEY_A) != 0, (keys & INPUT_KEY_B) != 0);
    }
    }
}

using Handler = u32 (*)(CompanionGiftAppData *d, u32 *step);

u32 HandleSetUp(CompanionGiftAppData *d, u32 *step)
{
    SetUpGraphics(d);
    // With the index the screen stays black for now and HandleDraw does the fade in. Without it
    // the notice is the whole application: it fades in, waits for a key and leaves.
    if (IndexProgress_IsObtained(SaveData_GetIndexProgress(d->save)) != 0) {
        return ST_DRAW;
    }
    ShowNotice(d);
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, ST_NOTICE, step);
    return *step;
}

u32 HandleNotice(CompanionGiftAppData *d, u32 *step)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return ST_NOTICE;
    }
    RemoveWindow(&d->title, false);
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, ST_END, step);
    return *step;
}

u32 HandleDraw(CompanionGiftAppData *d, u32 *step)
{
    DrawScreens(d);
    // Checked after the screen is drawn, so both cases fade in on a complete picture. A full gift
    // store swaps the searching text for a letter-by-letter message and never starts the driver.
    if (GiftData_HasFreeGiftSlot(d->gifts) != 0) {
        StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, ST_LINK, step);
        return *step;
    }
    ShowMessage(d, MSG_NO_GIFT_SLOT, true);
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, ST_NO_GIFT_SLOT, step);
    return *step;
}

u32 HandleNoGiftSlot(CompanionGiftAppData *d, u32 *step)
{
    const bool printing = d->printerId != TEXT_PRINTER_NONE && TextPrinter_IsActive(d->printerId);
    // A press while letters are still being printed is ignored; the player has to press A again
    // once the text is complete.
    if (printing || (Input_NewKeys() & INPUT_KEY_A) == 0) {
        return ST_NO_GIFT_SLOT;
    }
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, ST_END, step);
    return *step;
}

u32 HandleLink(CompanionGiftAppData *d, u32 *step)
{
    const s32 result = RunLink(d);
    // Any result other than done or cancelled keeps the step, so the link is run again next frame.
    if (result != COMPANION_GIFT_LINK_DONE && result != COMPANION_GIFT_LINK_CANCELLED) {
        return ST_LINK;
    }
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, ST_END, step);
    return *step;
}

u32 HandleWaitFade(CompanionGiftAppData *d, u32 *)
{
    return ScreenWipe_IsDone() ? d->afterFade : ST_WAIT_FADE;
}

// Must stay in the order of ScreenStep: HandleWaitFade sits at index 13 because ST_WAIT_FADE is
// 13.
constexpr Handler kSteps[ST_COUNT] = {
    HandleSetUp, HandleNotice, HandleDraw, HandleNoGiftSlot, HandleLink, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, HandleWaitFade,
};

// Runs when Main ends and again in exit, so each part tests or clears what it frees. The wait icon
// goes before the message window it was made on.
void FreeScreen(CompanionGiftAppData *d)
{
    FreeSprites(d);
    ShowWaitIcon(d, false);
    RemoveWindow(&d->message, true);
    RemoveWindow(&d->title, false);
    RemoveWindow(&d->identity, false);
    if (d->pending != nullptr) {
        String_Free(d->pending);
        d->pending = nullptr;
    }
}

s32 CompanionGiftApp_Init(Process *process, u32 *)
{
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        return 1;
    }
    auto *d = static_cast<CompanionGiftAppData *>(Process_AllocData(process, sizeof(CompanionGiftAppData), kHeapId));
    // Init still reports that it is done; the null test in Main then ends the application without
    // running a step.
    if (d == nullptr) {
        return 1;
    }
    // The zeroes matter: null pointers and false flags are what the drawing and clean-up functions
    // take as "not made yet", and step and link set-up start from 0.
    std::memset(d, 0, sizeof *d);
    d->save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    d->trainer = SaveData_GetTrainerInfo(d->save);
    d->gifts = GiftData_FromSave(d->save);
    d->nextTile = kFirstWindowTile;
    d->config = TitleLayers_NewConfig(kHeapId);
    d->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, COMPANION_APP_MESSAGE_BANK, kHeapId);
    d->words = StringTemplate_New(kHeapId);
    Window_Init(&d->message);
    Window_Init(&d->title);
    Window_Init(&d->identity);
    // The callback uses the configuration on each run, so it is installed only when there is one.
    if (d->config != nullptr) {
        VBlank_SetCallback(VBlank, d);
    }
    Heap_Create(HEAP_ID_SYSTEM, kSmallHeapId, kSmallHeapSize);
    Sound_SetSceneAndPlayBgm(kSoundScene, kMusic, 1);
    return 1;
}

s32 CompanionGiftApp_Main(Process *process, u32 *step)
{
    auto *d = static_cast<CompanionGiftAppData *>(Process_GetData(process));
    // The message loader is left out of this test because FormatEntry copes without it; the screen
    // then runs with its formatted texts missing.
    if (d == nullptr || d->config == nullptr || d->words == nullptr || d->trainer == nullptr || d->gifts == nullptr) {
        return 1;
    }
    // An out-of-range step is handled like one without a handler and ends the application.
    const Handler handler = *step < ST_COUNT ? kSteps[*step] : nullptr;
    if (handler == nullptr) {
        FreeScreen(d);
        return 1;
    }
    *step = handler(d, step);
    // Advances the sprites after the handler on each frame, fades included, so the picture sprite
    // keeps animating.
    if (d->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(d->spriteManager);
    }
    return 0;
}

s32 CompanionGiftApp_Exit(Process *process, u32 *)
{
    auto *d = static_cast<CompanionGiftAppData *>(Process_GetData(process));
    if (d != nullptr) {
        // Comes first, because the callback reads the sprites and the configuration freed below.
        VBlank_SetCallback(nullptr, nullptr);
        FreeScreen(d);
        // Every way out of the link ends the transport and stops the driver
        // first; an application left early still leaves the radio down.
        if (d->transportUpdate && CompanionLink_IsFinished() == 0) {
            CompanionLink_End();
        }
        OpStopDriver(d);
        if (d->loader != nullptr) {
            MessageLoader_Free(d->loader);
        }
        if (d->words != nullptr) {
            StringTemplate_Free(d->words);
        }
        TitleLayers_FreeConfig(d->config);
        Process_FreeData(process);
    }
    // The heaps go last, since the record and everything freed above lived in kHeapId.
    Heap_Destroy(kSmallHeapId);
    Heap_Destroy(kHeapId);
    Main_SetNextProcess(0, &TitleScreen_ProcessTemplate);
    return 1;
}

} // namespace

const ProcessTemplate CompanionGiftApp_ProcessTemplate = {
    CompanionGiftApp_Init,
    CompanionGiftApp_Main,
    CompanionGiftApp_Exit,
    -1,
};
