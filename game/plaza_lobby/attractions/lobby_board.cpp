// The questionnaire board's screen: set-up, the frame step and the two
// variants' state machines.
#include "game/plaza_lobby/attractions/lobby_board.h"
#include "game/plaza_lobby/attractions/attraction_frame.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/data/link/questionnaire_block.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "g2d_resource/g2d_records.h"

#include <cstring>
#include <iterator>
#include <initializer_list>

namespace {

constexpr u32 kHeap = LOBBY_BOARD_HEAP_ID;
constexpr u32 kArchive = 186;
constexpr u32 kSubArchive = 169;
constexpr u32 kFont = 1;
constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateChars = 64;
constexpr u8 kNoPrinter = 0xFF;

// Archive 186's members.
constexpr u32 kPalette = 199;
constexpr u32 kPaletteBytes = 128;
constexpr u32 kTiles = 200;
constexpr u32 kAnswerTilemap = 201;
constexpr u32 kCurrentTilemap = 202;
constexpr u32 kPreviousTilemap = 203;
constexpr u32 kCursorPalette = 204;
constexpr u32 kCursorChars = 205;
constexpr u32 kCursorCells = 206;
constexpr u32 kCursorAnims = 207;
constexpr s32 kCursorResource = 20;
constexpr u32 kSprites = 32;
constexpr u32 kMainScreen = 1;
// Archive 169's members.
constexpr u32 kSubPalette = 0;
constexpr u32 kSubTiles = 2;
constexpr u32 kSubTilemap = 6;

constexpr u8 kPictureLayer = 0;
constexpr u8 kTalkLayer = 1;
constexpr u8 kBoardLayer = 2;
constexpr u8 kSubLayer = 4;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 5;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 6;
constexpr u8 kFontPalette = 4;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_G, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// Also handed to AttractionFrame_FreeBg at the exit, so a layer added here is set up and given
// back from the same table.
constexpr BgTextLayer kLayers[] = {
    { kPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 2, 3 },
    { kTalkLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 0, 1 },
    { kBoardLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 4, 2 },
    { kSubLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
};
// The last number is the window's first tile. The talk window takes 27 x 4 = 108 tiles from 40, so
// the yes/no window may start at 148; both lie above the frame tiles loaded from 1 and 31 on the
// same layer. Resizing one window moves the next one's start.
const WindowTemplate kTalkWindow = { kTalkLayer, 2, 19, 27, 4, kFontPalette, 40 };
const WindowTemplate kYesNoWindow = { kTalkLayer, 25, 13, 6, 4, kFontPalette, 148 };
// Shares tile 1 onwards of the board layer with the results windows, which works because only one
// variant's windows are made in a run.
const WindowTemplate kAnswerWindow = { kBoardLayer, 11, 7, 15, 8, 3, 1 };
constexpr u32 kResultWindows = 6;
// First tiles follow from the sizes before them: 1 + 18 x 3 = 55, 55 + 12 x 9 = 163, then 22 tiles
// for each bar window. The bar windows sit at rows 5, 8 and 11, 24 pixels apart, level with
// kAnswerRows in the answers window at row 5.
const WindowTemplate kResultTemplates[kResultWindows] = {
    { kBoardLayer, 7, 1, 18, 3, 3, 1 },
    { kBoardLayer, 5, 5, 12, 9, 3, 55 },
    { kBoardLayer, 17, 5, 11, 2, 4, 163 },
    { kBoardLayer, 17, 8, 11, 2, 4, 185 },
    { kBoardLayer, 17, 11, 11, 2, 4, 207 },
    { kBoardLayer, 3, 15, 25, 2, 3, 229 },
};
constexpr u32 kTitleWindow = 0;
constexpr u32 kAnswersWindow = 1;
constexpr u32 kFirstBarWindow = 2;
constexpr u32 kOwnLineWindow = 5;

// Packs the three colour indices a byte each for the text printer: Colours(1, 2, 15) is 0x01020F.
// The indices count within the window's own palette, so the same triple looks different in another
// palette.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return (letter << 16) | (shadow << 8) | background;
}
constexpr u32 kTalkColours = Colours(1, 2, 15);
constexpr u32 kAnswerColours = Colours(1, 2, 0);
constexpr u32 kAnswerRows[LOBBY_BOARD_ANSWERS] = { 0, 24, 48 };
constexpr s32 kCursorX = 72;
// The answer window starts at pixel row 56, so each cursor position is its answer's row plus 8: 56
// + 24 + 8 = 88 for the second answer. Moving the window or kAnswerRows means changing these too.
constexpr s32 kCursorY[LOBBY_BOARD_ANSWERS] = { 64, 88, 112 };

// Sound effects.
constexpr u32 kSoundChoose = 1500;
constexpr u32 kSoundMove = 1504;
constexpr u32 kSoundSending = 1381;
constexpr u32 kSoundSent = 1508;
constexpr u32 kSoundBars = 1472;

// The bar source: a 256 x 32 picture, the bar's column at x 247, y 16.
constexpr u16 kBarSourceWidth = 256;
constexpr u16 kBarSourceHeight = 32;
constexpr u16 kBarColumnX = 247;
constexpr u16 kBarColumnY = 16;
constexpr u16 kBarHeight = 16;
constexpr u16 kBarLeft = 4;
// Two pixels to a byte: 256 x 32 / 2 = 4096 bytes, the least LoadBarSource accepts before it uses
// the picture.
constexpr u32 kBarSourceBytes = kBarSourceWidth * kBarSourceHeight / 2;

// The display string is shared by all look-ups from the banks: a text from Texts_Get lasts only
// until the next call, so it has to be printed or copied first.
struct LobbyBoardTexts {
    MessageLoader *loaders[LOBBY_BOARD_BANK_COUNT];
    StringTemplate *words;
    String *raw;
    String *display;
    LobbySystem *lobby;
};

// The window at the bottom with its one printer, wait icon and yes/no menu. Both variants talk
// through it; a null icon or menu means none is open.
struct LobbyBoardTalkWindow {
    u8 printer;
    u32 delay;
    Window window;
    // The window's own copy of the text, since a printer runs over several frames while the shared
    // display string may be formatted anew.
    String *text;
    WaitIcon *waitIcon;
    ChoiceMenu *yesNo;
    u32 shown; // LOBBY_BOARD_TALK_*, or the entry
};

struct AnswerBoard {
    Window window;
    Sprite *cursorSprite;
    u16 state;
    // Where the wait-for-print state goes once the text is out; written by AnswerPrint together
    // with each change to that state.
    u16 after;
    s32 cursor;
    u32 cursorShown;
    LobbyQuestionnaireInfo info;
};

struct ResultsBoard {
    Window windows[kResultWindows];
    void *barFile;
    const u8 *barPixels; // null without the picture: bars are filled
    LobbyQuestionnaireInfo current;
    LobbyQuestionnaireInfo previous;
    LobbyAnswerTally room;
    LobbyAnswerTally service;
    // Points at room or service in this same record, whichever the bars were last started with, so
    // it needs no freeing.
    const LobbyAnswerTally *shown;
    u16 state;
    u16 after;
    LobbyBoardBars bars;
    u32 title;
    u32 ownLine;
};

// Zeroed when the process begins, and much relies on that: both boards start in their state 0, the
// cursor at answer 0, and handles as null. Only the board that variant selects is set up, run and
// released.
struct LobbyBoardWork {
    LobbyVariantArgs *args;
    u32 variant;
    BgConfig *bg;
    SpriteSet sprites;
    u32 spritesMade;
    LobbyBoardTexts texts;
    LobbyBoardTalkWindow talk;
    u32 frameState;
    AnswerBoard answer;
    ResultsBoard results;
};

// The running board for LobbyBoard_GetView: set as the last step of the set-up, cleared at the
// exit before anything is freed.
LobbyBoardWork *sShown;

// ---- Set-up ----

bool HasMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

// Shared by both boards and by the switch to the previous questionnaire. Tiles and tilemap are
// loaded together or not at all, as a tilemap without its tiles would show whatever the layer's
// tile memory holds.
void LoadPicture(LobbyBoardWork *w, u32 tilemap)
{
    if (w->bg == nullptr) {
        return;
    }
    if (HasMember(kArchive, kPalette)) {
        Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_MAIN_BG, 0, kPaletteBytes, kHeap);
    }
    if (HasMember(kArchive, kTiles) && HasMember(kArchive, tilemap)) {
        Graphics_LoadBgTiles(kArchive, kTiles, w->bg, kPictureLayer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kArchive, tilemap, w->bg, kPictureLayer, 0, 0, 0, kHeap);
    }
}

void VBlank(void *data)
{
    // The work is passed as the callback's data, so the callback has to be removed before the work
    // is freed. Pending transfers and BG updates are written here, in the blanking period, when
    // V-RAM can change without tearing the picture.
    auto *w = static_cast<LobbyBoardWork *>(data);
    VramTransfer_RunAll();
    if (w->bg != nullptr) {
        Bg_RunScheduledUpdates(w->bg);
    }
    GlobalOam_ApplyAll();
}

void SetUpSprites(LobbyBoardWork *w)
{
    AttractionFrame_InitSpriteTransfers(kSprites, 0x8000, 0x4000, kHeap);
    SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, G2D_MAPPING_1D_32K);
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    // The flag gates the later use of the set: adding the cursor, the update in each frame and the
    // freeing. A failed set leaves the board running without sprites.
    w->spritesMade = AttractionFrame_MakeSpriteSet(&w->sprites, kSprites, kHeap) ? 1 : 0;
}

void FreeSprites(LobbyBoardWork *w)
{
    AttractionFrame_FreeSprites(&w->sprites, &w->spritesMade);
}

// The answer board's cursor, hidden; null without sprites or its art.
Sprite *AddCursor(LobbyBoardWork *w)
{
    const u32 members[] = { kCursorPalette, kCursorChars, kCursorCells, kCursorAnims };
    if (w->spritesMade == 0) {
        return nullptr;
    }
    // All four members are checked before the first load, so missing art leaves nothing half
    // loaded in the set.
    for (const u32 member : members) {
        if (!HasMember(kArchive, member)) {
            return nullptr;
        }
    }
    SpriteSet *set = &w->sprites;
    SpriteSet_LoadChars(set, kArchive, kCursorChars, 0, kMainScreen, kCursorResource);
    SpriteSet_LoadPalette(set, kArchive, kCursorPalette, 0, 1, kMainScreen, kCursorResource);
    SpriteSet_LoadCellBank(set, kArchive, kCursorCells, 0, kCursorResource);
    SpriteSet_LoadCellAnimBank(set, kArchive, kCursorAnims, 0, kCursorResource);
    SpriteSetTemplate t {};
    // The first answer's cursor position, the same as kCursorX and kCursorY[0], so the cursor is
    // already in place when it is first shown.
    t.x = 72;
    t.y = 64;
    t.vramType = kMainScreen;
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = kCursorResource;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(set, &t);
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

// Needs a BG configuration; LobbyBoard_Init skips the call without one. The layers are set up
// before fonts, frames and pictures are loaded into them, and are switched on only at the end.
void SetUpGraphics(LobbyBoardWork *w)
{
    GX_BlendNone();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(w->bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, kHeap);
    const Options *options = w->args->save != nullptr ? SaveData_GetOptions(w->args->save) : nullptr;
    // Without a save the message box takes frame style 0. The yes/no frame below uses style 0
    // whatever the player has chosen.
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(w->bg, kTalkLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
    WindowFrame_LoadGraphics(w->bg, kTalkLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    if (HasMember(kSubArchive, kSubTiles) && HasMember(kSubArchive, kSubTilemap)) {
        Graphics_LoadBgTiles(kSubArchive, kSubTiles, w->bg, kSubLayer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kSubArchive, kSubTilemap, w->bg, kSubLayer, 0, 0, 0, kHeap);
    }
    if (HasMember(kSubArchive, kSubPalette)) {
        Graphics_LoadPalette(kSubArchive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0, 1);
}

// ---- Texts ----

void Texts_Init(LobbyBoardTexts *t, LobbySystem *lobby)
{
    for (u32 n = 0; n < LOBBY_BOARD_BANK_COUNT; n++) {
        t->loaders[n] = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, LOBBY_BOARD_BANKS[n], kHeap);
    }
    t->words = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, kHeap);
    t->raw = String_New(LOBBY_BOARD_TEXT_CHARS, kHeap);
    t->display = String_New(LOBBY_BOARD_TEXT_CHARS, kHeap);
    t->lobby = lobby;
}

// The two strings are not cleared one by one because the whole record is reset at the end, which
// leaves no pointer for a second call to free.
void Texts_Free(LobbyBoardTexts *t)
{
    for (MessageLoader *&loader : t->loaders) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
            loader = nullptr;
        }
    }
    for (String *s : { t->raw, t->display }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (t->words != nullptr) {
        StringTemplate_Free(t->words);
    }
    *t = LobbyBoardTexts {};
}

// The entry formatted into the display string; empty when the bank lacks
// it. Null only without strings.
const String *Texts_Get(LobbyBoardTexts *t, u32 loader, u32 entry)
{
    if (t->display == nullptr) {
        return nullptr;
    }
    String_Clear(t->display);
    MessageLoader *l = loader < LOBBY_BOARD_BANK_COUNT ? t->loaders[loader] : nullptr;
    if (l == nullptr || t->raw == nullptr || t->words == nullptr || entry >= MessageLoader_GetCount(l)) {
        return t->display;
    }
    MessageLoader_GetString(l, entry, t->raw);
    StringTemplate_Format(t->words, t->display, t->raw);
    return t->display;
}

// A questionnaire that carries its own texts gives its own string, unformatted; otherwise the id
// leads to a bank and entry. Only the second kind passes through the shared display string, so
// callers should treat both as short-lived.
const String *QuestionText(LobbyBoardTexts *t, const LobbyQuestionnaireInfo &info)
{
    if (info.hasTexts != 0) {
        return info.question;
    }
    const LobbyBoardTextRef ref = LobbyBoard_QuestionRef(info.id);
    return Texts_Get(t, ref.loader, ref.entry);
}

const String *AnswerText(LobbyBoardTexts *t, const LobbyQuestionnaireInfo &info, u32 n)
{
    if (info.hasTexts != 0) {
        // An answer number out of range reads as the first answer, which keeps the index inside
        // the array: 3 gives answers[0].
        return info.answers[n < LOBBY_BOARD_ANSWERS ? n : 0];
    }
    const LobbyBoardTextRef ref = LobbyBoard_AnswerRef(info.id, n);
    return Texts_Get(t, ref.loader, ref.entry);
}

// ---- Talk window ----

void Talk_Init(LobbyBoardTalkWindow *k, BgConfig *bg, SaveData *save)
{
    *k = LobbyBoardTalkWindow {};
    // Set after the zeroing because 0 would be taken for a printer's id. Without a BG
    // configuration the window stays zeroed, and the functions below ask Window_IsInUse before
    // they draw.
    k->printer = kNoPrinter;
    k->shown = LOBBY_BOARD_TALK_NONE;
    k->delay = save != nullptr ? Options_GetTextFrameDelay(SaveData_GetOptions(save)) : 1;
    k->text = String_New(LOBBY_BOARD_TEXT_CHARS, kHeap);
    if (bg != nullptr) {
        Window_AddFromTemplate(bg, &k->window, &kTalkWindow);
    }
}

// Forgets the id even when the printer had already finished, since an old id could later belong to
// another window's text. Afterwards Talk_IsDone answers true.
void Talk_StopPrinter(LobbyBoardTalkWindow *k)
{
    if (k->printer != kNoPrinter && TextPrinter_IsActive(k->printer)) {
        TextPrinter_Remove(k->printer);
    }
    k->printer = kNoPrinter;
}

void Talk_HideWaitIcon(LobbyBoardTalkWindow *k)
{
    if (k->waitIcon != nullptr) {
        WindowFrame_EraseWaitIcon(k->waitIcon);
        k->waitIcon = nullptr;
    }
}

// The one way text gets into the talk window. The old printer is stopped first, as it would go on
// writing into the freshly filled window. The shown entry is noted even without a window; then no
// printer runs, Talk_IsDone is true at once and the state machines move on instead of hanging.
void Talk_Show(LobbyBoardTalkWindow *k, const String *text, u32 shown, u32 speed)
{
    Talk_StopPrinter(k);
    k->shown = shown;
    if (!Window_IsInUse(&k->window) || k->text == nullptr) {
        return;
    }
    // Colour 15 is also the background in kTalkColours, so the letters' cells do not stand out
    // from the window.
    Window_FillColor(&k->window, 15);
    if (text != nullptr) {
        String_Copy(k->text, text);
    } else {
        String_Clear(k->text);
    }
    const u8 id = TextPrinter_AddWithColors(&k->window, kFont, k->text, 0, 0, speed, kTalkColours, nullptr);
    // An instant print has finished already.
    k->printer = speed == TEXT_PRINTER_INSTANT_NO_COPY || speed == TEXT_PRINTER_INSTANT ? kNoPrinter : id;
    WindowFrame_DrawMessageBox(&k->window, 0, kMessageFrameTile, kMessageFramePalette);
    // This speed draws into the window's buffer only, so the copy to V-RAM has to be asked for
    // here.
    if (speed == TEXT_PRINTER_INSTANT_NO_COPY) {
        Window_ScheduleCopyToVram(&k->window);
    }
}

void Talk_Print(LobbyBoardTalkWindow *k, const String *text, u32 shown)
{
    // A delay of 0 would print at once without the copy.
    Talk_Show(k, text, shown, k->delay != 0 ? k->delay : 1);
}

void Talk_PrintAtOnce(LobbyBoardTalkWindow *k, const String *text, u32 shown)
{
    Talk_Show(k, text, shown, TEXT_PRINTER_INSTANT_NO_COPY);
}

// True also when nothing was ever printed, so a state waiting on it cannot get stuck for want of a
// window or string.
bool Talk_IsDone(const LobbyBoardTalkWindow *k)
{
    return k->printer == kNoPrinter || TextPrinter_IsActive(k->printer) == 0;
}

void Talk_ShowWaitIcon(LobbyBoardTalkWindow *k)
{
    if (k->waitIcon == nullptr && Window_IsInUse(&k->window)) {
        k->waitIcon = WindowFrame_NewWaitIcon(&k->window, kMessageFrameTile);
    }
}

void Talk_OpenYesNo(LobbyBoardTalkWindow *k, BgConfig *bg)
{
    if (k->yesNo == nullptr && bg != nullptr) {
        k->yesNo = ChoiceMenu_NewYesNo(bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette, kHeap);
    }
}

// -1 undecided, 0 yes, -2 no; a menu that could not be made reads as no.
s32 Talk_ProcessYesNo(LobbyBoardTalkWindow *k)
{
    if (k->yesNo == nullptr) {
        return -2;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(k->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // The pointer is dropped without a free once an answer is given, so Talk_Free frees only a
    // menu still open at the exit. Any answer other than 0 becomes -2.
    k->yesNo = nullptr;
    return answer == 0 ? 0 : -2;
}

// Empties the window but keeps it and its text string, so it can be printed to again; Talk_Free
// gives both up.
void Talk_Close(LobbyBoardTalkWindow *k)
{
    Talk_StopPrinter(k);
    Talk_HideWaitIcon(k);
    k->shown = LOBBY_BOARD_TALK_NONE;
    if (Window_IsInUse(&k->window)) {
        WindowFrame_ClearMessageBox(&k->window, 0);
        Window_ClearAndCopyToVram(&k->window);
    }
}

// The printer goes first because it draws into the window and reads the text that are released
// below. This also covers a board cut short with a menu or icon still open, and each pointer is
// cleared after its free.
void Talk_Free(LobbyBoardTalkWindow *k)
{
    Talk_StopPrinter(k);
    Talk_HideWaitIcon(k);
    if (k->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(k->yesNo, kHeap);
        k->yesNo = nullptr;
    }
    if (Window_IsInUse(&k->window)) {
        Window_Remove(&k->window);
    }
    if (k->text != nullptr) {
        String_Free(k->text);
        k->text = nullptr;
    }
}

// Letter by letter at the player's text speed, from the first bank. The entry's number is also
// noted as what the window shows.
void PrintEntry(LobbyBoardWork *w, u32 entry)
{
    Talk_Print(&w->talk, Texts_Get(&w->texts, 0, entry), entry);
}

void ShowEntryAtOnce(LobbyBoardWork *w, u32 entry)
{
    Talk_PrintAtOnce(&w->talk, Texts_Get(&w->texts, 0, entry), entry);
}

// Draws into the window's buffer without showing it: the caller follows with Window_PutAndCopy or
// Window_ScheduleCopyToVram once all its lines are in. A null text or a window not in use is
// skipped.
void PrintText(Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_AddWithColors(window, kFont, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

bool NewPress(u32 keys)
{
    return (Input_NewKeys() & keys) != 0;
}

// ---- Answer board ----

enum AnswerState : u16 {
    ANSWER_ASK = 0,
    ANSWER_OPEN_YES_NO = 1,
    ANSWER_DECIDE = 2,
    ANSWER_INTRO = 3,
    ANSWER_SHOW_ANSWERS = 4,
    ANSWER_CHOOSE = 5,
    ANSWER_SEND = 6,
    ANSWER_WAIT_SENT = 7,
    ANSWER_THANKS = 8,
    ANSWER_END = 9,
    ANSWER_WAIT_PRINT = 10,
    ANSWER_STATE_COUNT = 11,
};

// Starts a text and names the state that follows it; handlers return its result, so the board
// waits in one common state for every printed entry.
u16 AnswerPrint(LobbyBoardWork *w, u32 entry, u16 after)
{
    PrintEntry(w, entry);
    w->answer.after = after;
    return ANSWER_WAIT_PRINT;
}

using AnswerHandler = u16 (*)(LobbyBoardWork *w, u16 state);

u16 AnswerAsk(LobbyBoardWork *w, u16)
{
    return AnswerPrint(w, 94, ANSWER_OPEN_YES_NO);
}

u16 AnswerOpenYesNo(LobbyBoardWork *w, u16)
{
    Talk_OpenYesNo(&w->talk, w->bg);
    return ANSWER_DECIDE;
}

// Returning the state it was given keeps the board here for another frame, the way all waiting
// handlers work.
u16 AnswerDecide(LobbyBoardWork *w, u16 state)
{
    const s32 choice = Talk_ProcessYesNo(&w->talk);
    if (choice == -1) {
        return state;
    }
    return choice == 0 ? ANSWER_INTRO : ANSWER_END;
}

u16 AnswerIntro(LobbyBoardWork *w, u16)
{
    return AnswerPrint(w, w->answer.info.special != 0 ? 93 : 92, ANSWER_SHOW_ANSWERS);
}

// Draws the three answers, puts the question in the talk window at once and only then shows the
// cursor, so the player does not choose before the texts are there.
u16 AnswerShowAnswers(LobbyBoardWork *w, u16)
{
    AnswerBoard &a = w->answer;
    if (Window_IsInUse(&a.window)) {
        Window_FillColor(&a.window, 0);
        for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
            PrintText(&a.window, AnswerText(&w->texts, a.info, n), 0, kAnswerRows[n], kAnswerColours);
        }
        Window_PutAndCopy(&a.window);
    }
    Talk_PrintAtOnce(&w->talk, QuestionText(&w->texts, a.info), LOBBY_BOARD_TALK_QUESTION);
    a.cursorShown = 1;
    if (a.cursorSprite != nullptr) {
        Sprite_SetDrawFlag(a.cursorSprite, 1);
        Sprite_SetAutoAnimate(a.cursorSprite, 1);
    }
    return ANSWER_CHOOSE;
}

u16 AnswerChoose(LobbyBoardWork *w, u16 state)
{
    AnswerBoard &a = w->answer;
    // A is looked at before the direction keys and returns at once: A and Down in the same frame
    // send the answer the cursor was on.
    if (NewPress(INPUT_KEY_A)) {
        Sound_PlayEffect(kSoundChoose);
        return ANSWER_SEND;
    }
    // Up wins over Down in the same frame.
    if (NewPress(INPUT_KEY_UP)) {
        // The cursor stays within 0-2 without wrapping, and the sound plays only on a real move.
        // Up at the top does nothing, and Down is not looked at in that frame either.
        if (a.cursor > 0) {
            Sound_PlayEffect(kSoundMove);
            a.cursor--;
        }
    } else if (NewPress(INPUT_KEY_DOWN) && a.cursor <= 1) {
        Sound_PlayEffect(kSoundMove);
        a.cursor++;
    }
    if (a.cursorSprite != nullptr) {
        // Positions are fixed point with 4096 to a pixel: the second answer's y is 88 x 4096 =
        // 360448.
        const FixedVec3 at { kCursorX * 4096, kCursorY[a.cursor] * 4096, 0 };
        Sprite_SetPosition(a.cursorSprite, &at);
    }
    return state;
}

// The answer is noted in the lobby system under the questionnaire's number and submitted through
// the client. A submission already under way is not started again, and without a client the step
// is skipped. The text appears at once so that the wait icon can stand beside it in the same
// frame.
u16 AnswerSend(LobbyBoardWork *w, u16)
{
    AnswerBoard &a = w->answer;
    const u32 answer = static_cast<u32>(a.cursor);
    if (w->args->lobby != nullptr) {
        LobbySystem_SetQuestionnaireAnswer(w->args->lobby, a.info.number, answer);
    }
    if (LobbyClient_Exists() != 0 && LobbyClient_GetAnswerState() != LOBBY_ANSWER_SENDING) {
        LobbyClient_SubmitAnswer(answer);
    }
    ShowEntryAtOnce(w, 96);
    Talk_ShowWaitIcon(&w->talk);
    Sound_PlayEffect(kSoundSending);
    return ANSWER_WAIT_SENT;
}

u16 AnswerWaitSent(LobbyBoardWork *w, u16 state)
{
    // Any state but sending ends the wait. The icon is erased before the next text is printed into
    // the same window.
    if (LobbyClient_GetAnswerState() == LOBBY_ANSWER_SENDING) {
        return state;
    }
    Sound_PlayEffect(kSoundSent);
    Talk_HideWaitIcon(&w->talk);
    return AnswerPrint(w, 97, ANSWER_THANKS);
}

u16 AnswerThanks(LobbyBoardWork *w, u16)
{
    return AnswerPrint(w, w->answer.info.special != 0 ? 99 : 98, ANSWER_END);
}

u16 AnswerWaitPrint(LobbyBoardWork *w, u16 state)
{
    return Talk_IsDone(&w->talk) ? w->answer.after : state;
}

// Indexed by AnswerState. The null entry is never called because AnswerBoard_Main deals with the
// end state before it looks in the table.
constexpr AnswerHandler kAnswerStates[ANSWER_STATE_COUNT] = {
    AnswerAsk,
    AnswerOpenYesNo,
    AnswerDecide,
    AnswerIntro,
    AnswerShowAnswers,
    AnswerChoose,
    AnswerSend,
    AnswerWaitSent,
    AnswerThanks,
    nullptr, // the end closes the talk window and finishes the board
    AnswerWaitPrint,
};

// Runs after the sprites, texts and talk window are set up, as the cursor needs the sprite set.
// State and cursor keep the zeroes of the work: the board opens with the question whether to take
// part, the cursor on the first answer.
void AnswerBoard_Init(LobbyBoardWork *w)
{
    AnswerBoard &a = w->answer;
    LoadPicture(w, kAnswerTilemap);
    if (w->bg != nullptr) {
        Window_AddFromTemplate(w->bg, &a.window, &kAnswerWindow);
    }
    a.cursorSprite = AddCursor(w);
    LobbyQuestionnaireInfo_Load(&a.info, LOBBY_BOARD_CURRENT, kHeap);
}

s32 AnswerBoard_Main(LobbyBoardWork *w)
{
    AnswerBoard &a = w->answer;
    // A state outside the table turns into the end, which keeps the look-up below in bounds. The
    // end state is left as it is, so a further call would answer 1 again.
    if (a.state >= ANSWER_STATE_COUNT) {
        a.state = ANSWER_END;
    }
    if (a.state == ANSWER_END) {
        Talk_Close(&w->talk);
        a.cursorShown = 0;
        if (a.cursorSprite != nullptr) {
            Sprite_SetDrawFlag(a.cursorSprite, 0);
        }
        return 1;
    }
    a.state = kAnswerStates[a.state](w, a.state);
    return 0;
}

// The cursor is not released here: it belongs to the sprite set, which LobbyBoard_Exit frees next.
void AnswerBoard_Exit(LobbyBoardWork *w)
{
    if (Window_IsInUse(&w->answer.window)) {
        Window_Remove(&w->answer.window);
    }
    LobbyQuestionnaireInfo_Free(&w->answer.info);
}

// ---- Results board ----

enum ResultsState : u16 {
    RESULTS_INTRO = 0,
    RESULTS_QUESTION = 1,
    RESULTS_WAIT_A = 2,
    RESULTS_ANNOUNCE = 3,
    RESULTS_DRAW = 4,
    RESULTS_GROW = 5,
    RESULTS_ASK_PREVIOUS = 6,
    RESULTS_OFFER = 7,
    RESULTS_DECIDE = 8,
    RESULTS_WIPE_OUT = 9,
    RESULTS_REDRAW = 10,
    RESULTS_WIPE_IN = 11,
    RESULTS_WAIT_WIPE_IN = 12,
    RESULTS_PREV_INTRO = 13,
    RESULTS_PREV_QUESTION = 14,
    RESULTS_PREV_WAIT_A = 15,
    RESULTS_PREV_ANNOUNCE = 16,
    RESULTS_PREV_DRAW = 17,
    RESULTS_PREV_GROW = 18,
    RESULTS_PREV_DONE = 19,
    RESULTS_GOODBYE = 20,
    RESULTS_END = 21,
    RESULTS_WAIT_PRINT = 22,
    RESULTS_STATE_COUNT = 23,
};

// The letters of the answers and the own line; vip replaces normal for the player's name only. The
// previous questionnaire has a set of its own.
struct OwnColours {
    u32 normal;
    u32 vip;
};
constexpr OwnColours kCurrentColours = { Colours(9, 10, 0), Colours(13, 14, 0) };
constexpr OwnColours kPreviousColours = { Colours(11, 12, 0), Colours(15, 14, 0) };
// The own line is 25 tiles or 200 pixels wide: 96 for the name and 104 for the chosen answer, each
// text centred in its part.
constexpr u32 kOwnNameWidth = 96;
constexpr u32 kOwnAnswerWidth = 104;

u16 ResultsPrint(LobbyBoardWork *w, u32 entry, u16 after)
{
    PrintEntry(w, entry);
    w->results.after = after;
    return RESULTS_WAIT_PRINT;
}

u16 ResultsPrintQuestion(LobbyBoardWork *w, const LobbyQuestionnaireInfo &info, u16 after)
{
    Talk_Print(&w->talk, QuestionText(&w->texts, info), LOBBY_BOARD_TALK_QUESTION);
    w->results.after = after;
    return RESULTS_WAIT_PRINT;
}

void DrawTitle(LobbyBoardWork *w, u32 entry, u32 colours)
{
    Window *window = &w->results.windows[kTitleWindow];
    w->results.title = entry;
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 0);
    const String *text = Texts_Get(&w->texts, 0, entry);
    if (text != nullptr) {
        // Centred over 144 pixels, the title window's 18 tiles; a wider window needs this number
        // changed as well.
        PrintText(window, text, Font_GetCenteredX(kFont, text, 0, 144), 4, colours);
    }
    Window_ScheduleCopyToVram(window);
}

// Fills the answers window and, when the player's answer belongs to this questionnaire, the line
// with name and choice. Both windows are emptied first, so a line from the questionnaire before
// does not linger when the new one has none.
void DrawAnswers(LobbyBoardWork *w, const LobbyQuestionnaireInfo &info, s32 number, s32 answer, const OwnColours &c)
{
    ResultsBoard &r = w->results;
    Window *answers = &r.windows[kAnswersWindow];
    Window *own = &r.windows[kOwnLineWindow];
    for (Window *window : { answers, own }) {
        if (Window_IsInUse(window)) {
            Window_FillColor(window, 0);
        }
    }
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        PrintText(answers, AnswerText(&w->texts, info, n), 0, kAnswerRows[n], c.normal);
    }
    r.ownLine = 0;
    // Needs the same questionnaire number and an answer of 0-2. An unknown answer comes in as -1
    // and fails here whatever the number is.
    if (number == info.number && answer >= 0 && answer < static_cast<s32>(LOBBY_BOARD_ANSWERS)) {
        r.ownLine = 1;
        LobbySystem *lobby = w->args->lobby;
        const TrainerInfo *trainer = lobby != nullptr ? LobbySystem_GetOwnTrainerInfo(lobby) : nullptr;
        if (trainer != nullptr && w->texts.words != nullptr) {
            // Entry 110 is formatted with the template's words, so the name has to be in slot 0
            // before the Texts_Get below.
            StringTemplate_SetPlayerName(w->texts.words, 0, trainer);
        }
        const s32 slot = LobbySystem_GetOwnSlot();
        // The slot is tested for being negative before the cast, which would turn -1 into a huge
        // slot number.
        const bool vip = lobby != nullptr && slot >= 0 && LobbySystem_IsVip(lobby, static_cast<u32>(slot)) != 0;
        const String *name = Texts_Get(&w->texts, 0, 110);
        if (name != nullptr) {
            PrintText(own, name, Font_GetCenteredX(kFont, name, 0, kOwnNameWidth), 0, vip ? c.vip : c.normal);
        }
        const String *chosen = AnswerText(&w->texts, info, static_cast<u32>(answer));
        if (chosen != nullptr) {
            const s32 width = Font_GetStringWidth(kFont, chosen, 0);
            // An answer 60 pixels wide starts at 96 + (104 - 60) / 2 = 118. One wider than 104
            // spreads evenly to both sides, over the name's part if need be; a start left of the
            // window is moved to 0.
            const s32 x = static_cast<s32>(kOwnNameWidth) + (static_cast<s32>(kOwnAnswerWidth) - width) / 2;
            PrintText(own, chosen, static_cast<u32>(x > 0 ? x : 0), 0, c.normal);
        }
    }
    for (Window *window : { own, answers }) {
        if (Window_IsInUse(window)) {
            Window_ScheduleCopyToVram(window);
        }
    }
}

// Called back by LobbyBoardBars_Step with the columns to add to a bar. The range leaves out its
// end: from 3 to 5 draws window columns 7 and 8, after the left margin of 4. Columns already drawn
// stay in the window's buffer, so a bar grows by its new part alone.
void DrawBarColumns(void *context, u32 bar, s32 from, s32 to)
{
    auto *w = static_cast<LobbyBoardWork *>(context);
    Window *window = &w->results.windows[kFirstBarWindow + bar];
    if (!Window_IsInUse(window)) {
        return;
    }
    for (s32 x = from; x < to; x++) {
        const u16 at = static_cast<u16>(kBarLeft + x);
        if (w->results.barPixels != nullptr) {
            // The same single column of the picture, 1 x 16 pixels, is repeated for each step
            // along the bar.
            Window_BlitBitmapRect(window, w->results.barPixels, kBarColumnX, kBarColumnY, kBarSourceWidth,
                kBarSourceHeight, at, 0, 1, kBarHeight);
        } else {
            Window_FillRectWithColor(window, 1, at, 0, 1, kBarHeight);
        }
    }
    Window_ScheduleCopyToVram(window);
}

// Empties the bar windows before the bars are reset, because DrawBarColumns only adds columns and
// would leave longer old bars visible. The palette sets the two tallies apart: 1 for the room's, 2
// for the service's.
void StartBars(LobbyBoardWork *w, const LobbyAnswerTally *tally, u8 palette)
{
    ResultsBoard &r = w->results;
    r.shown = tally;
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        Window *window = &r.windows[kFirstBarWindow + n];
        if (Window_IsInUse(window)) {
            Window_SetPalette(window, palette);
            Window_FillColor(window, 0);
            Window_PutAndCopy(window);
        }
    }
    LobbyBoardBars_Start(&r.bars, tally);
}

using ResultsHandler = u16 (*)(LobbyBoardWork *w, u16 state);

u16 ResultsIntro(LobbyBoardWork *w, u16)
{
    return ResultsPrint(w, w->results.current.special != 0 ? 105 : 103, RESULTS_QUESTION);
}

u16 ResultsQuestion(LobbyBoardWork *w, u16)
{
    return ResultsPrintQuestion(w, w->results.current, RESULTS_WAIT_A);
}

// The question stays up until A is pressed; the press itself starts entry 104 in the same frame.
u16 ResultsWaitA(LobbyBoardWork *w, u16 state)
{
    return NewPress(INPUT_KEY_A) ? ResultsPrint(w, 104, RESULTS_ANNOUNCE) : state;
}

u16 ResultsAnnounce(LobbyBoardWork *w, u16)
{
    return ResultsPrint(w, 107 + (w->results.current.special != 0 ? 1 : 0), RESULTS_DRAW);
}

u16 ResultsDraw(LobbyBoardWork *w, u16)
{
    ResultsBoard &r = w->results;
    s32 number = -1;
    // One past the last answer stands for none. Without a profile it stays so and becomes -1 in
    // the call below, which leaves the own line out.
    u32 answer = LOBBY_BOARD_ANSWERS;
    const LobbyProfile *own = w->args->lobby != nullptr ? LobbySystem_GetOwnProfile(w->args->lobby) : nullptr;
    if (own != nullptr) {
        LobbyProfile_GetAnswerPair(own, &number, &answer);
    }
    DrawAnswers(w, r.current, number, answer < LOBBY_BOARD_ANSWERS ? static_cast<s32>(answer) : -1,
        kCurrentColours);
    StartBars(w, &r.room, 1);
    Sound_PlayEffect(kSoundBars);
    return RESULTS_GROW;
}

// Serves both growing states and tells them apart by the number it is given: from 5 it goes on to
// the offer, from 18 to the last wait of the previous questionnaire.
u16 ResultsGrow(LobbyBoardWork *w, u16 state)
{
    LobbyBoardBars_Step(&w->results.bars, DrawBarColumns, w);
    if (!LobbyBoardBars_IsDone(&w->results.bars)) {
        return state;
    }
    return state == RESULTS_GROW ? RESULTS_ASK_PREVIOUS : RESULTS_PREV_DONE;
}

u16 ResultsAskPrevious(LobbyBoardWork *w, u16 state)
{
    if (!NewPress(INPUT_KEY_A)) {
        return state;
    }
    // The previous questionnaire is loaded at the set-up, so its id tells here whether there is
    // anything to offer.
    if (w->results.previous.id == LOBBY_BOARD_NO_QUESTION) {
        return ResultsPrint(w, 112, RESULTS_GOODBYE);
    }
    return RESULTS_OFFER;
}

u16 ResultsOffer(LobbyBoardWork *w, u16)
{
    // Shown at once, so the menu can open in the same frame; the answer board prints its question
    // slowly and needs a state in between.
    ShowEntryAtOnce(w, 111);
    Talk_OpenYesNo(&w->talk, w->bg);
    return RESULTS_DECIDE;
}

u16 ResultsDecide(LobbyBoardWork *w, u16 state)
{
    const s32 choice = Talk_ProcessYesNo(&w->talk);
    if (choice == -1) {
        return state;
    }
    return choice == 0 ? RESULTS_WIPE_OUT : RESULTS_GOODBYE;
}

u16 ResultsWipeOut(LobbyBoardWork *, u16)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
    return RESULTS_REDRAW;
}

u16 ResultsRedraw(LobbyBoardWork *w, u16 state)
{
    // The picture and windows are changed only once the wipe out has ended and the screen is
    // black, so the swap is not seen. Windows are put back after the new tilemap is loaded.
    if (!ScreenWipe_IsDone()) {
        return state;
    }
    ResultsBoard &r = w->results;
    LoadPicture(w, kPreviousTilemap);
    for (Window &window : r.windows) {
        if (Window_IsInUse(&window)) {
            Window_FillColor(&window, 0);
            Window_PutAndCopy(&window);
        }
    }
    r.ownLine = 0;
    // Back to empty bars until RESULTS_PREV_DRAW starts them with the service's tally.
    r.bars = LobbyBoardBars {};
    DrawTitle(w, 119, Colours(5, 6, 0));
    return RESULTS_WIPE_IN;
}

u16 ResultsWipeIn(LobbyBoardWork *, u16)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
    return RESULTS_WAIT_WIPE_IN;
}

u16 ResultsWaitWipeIn(LobbyBoardWork *, u16 state)
{
    return ScreenWipe_IsDone() ? u16 { RESULTS_PREV_INTRO } : state;
}

u16 ResultsPrevIntro(LobbyBoardWork *w, u16)
{
    return ResultsPrint(w, w->results.previous.special != 0 ? 115 : 113, RESULTS_PREV_QUESTION);
}

u16 ResultsPrevQuestion(LobbyBoardWork *w, u16)
{
    return ResultsPrintQuestion(w, w->results.previous, RESULTS_PREV_WAIT_A);
}

u16 ResultsPrevWaitA(LobbyBoardWork *w, u16 state)
{
    return NewPress(INPUT_KEY_A) ? ResultsPrint(w, 114, RESULTS_PREV_ANNOUNCE) : state;
}

u16 ResultsPrevAnnounce(LobbyBoardWork *w, u16)
{
    return ResultsPrint(w, 117 + (w->results.previous.special != 0 ? 1 : 0), RESULTS_PREV_DRAW);
}

// Here the player's own answer comes from the save's questionnaire block, while ResultsDraw takes
// it from the lobby profile. Without a save both values stay -1 and no own line is drawn.
u16 ResultsPrevDraw(LobbyBoardWork *w, u16)
{
    ResultsBoard &r = w->results;
    s32 number = -1;
    s32 answer = -1;
    if (QuestionnaireBlock *block = w->args->save != nullptr ? SaveData_GetQuestionnaireBlock(w->args->save) : nullptr) {
        number = QuestionnaireBlock_GetNumber(block);
        answer = QuestionnaireBlock_GetAnswer(block);
    }
    DrawAnswers(w, r.previous, number, answer, kPreviousColours);
    StartBars(w, &r.service, 2);
    Sound_PlayEffect(kSoundBars);
    return RESULTS_PREV_GROW;
}

u16 ResultsPrevDone(LobbyBoardWork *, u16 state)
{
    return NewPress(INPUT_KEY_A) ? u16 { RESULTS_GOODBYE } : state;
}

u16 ResultsGoodbye(LobbyBoardWork *w, u16)
{
    return ResultsPrint(w, 120, RESULTS_END);
}

u16 ResultsWaitPrint(LobbyBoardWork *w, u16 state)
{
    return Talk_IsDone(&w->talk) ? w->results.after : state;
}

// Indexed by ResultsState. ResultsGrow stands in it twice, at 5 and 18. As on the answer board,
// the null entry is caught before the look-up.
constexpr ResultsHandler kResultsStates[RESULTS_STATE_COUNT] = {
    ResultsIntro,
    ResultsQuestion,
    ResultsWaitA,
    ResultsAnnounce,
    ResultsDraw,
    ResultsGrow,
    ResultsAskPrevious,
    ResultsOffer,
    ResultsDecide,
    ResultsWipeOut,
    ResultsRedraw,
    ResultsWipeIn,
    ResultsWaitWipeIn,
    ResultsPrevIntro,
    ResultsPrevQuestion,
    ResultsPrevWaitA,
    ResultsPrevAnnounce,
    ResultsPrevDraw,
    ResultsGrow,
    ResultsPrevDone,
    ResultsGoodbye,
    nullptr, // the end closes the talk window and finishes the board
    ResultsWaitPrint,
};

// The loaded file stays in memory for as long as the board runs, because barPixels points into it.
// A file that is refused for its size is kept too and freed at the exit.
void LoadBarSource(ResultsBoard &r)
{
    if (!HasMember(kArchive, kTiles)) {
        return;
    }
    CharacterData *chars = nullptr;
    r.barFile = Graphics_GetCharData(kArchive, kTiles, 0, &chars, kHeap);
    // A picture smaller than 256 x 32 would be read past its end: fill.
    if (r.barFile != nullptr && chars != nullptr && chars->data != nullptr && chars->size >= kBarSourceBytes) {
        r.barPixels = static_cast<const u8 *>(chars->data);
    }
}

// Windows come before the title, which is drawn into the first of them. Both tallies are read once
// here, so the bars show the counts from the moment the board was opened.
void ResultsBoard_Init(LobbyBoardWork *w)
{
    ResultsBoard &r = w->results;
    LoadPicture(w, kCurrentTilemap);
    for (u32 n = 0; n < kResultWindows; n++) {
        if (w->bg != nullptr) {
            Window_AddFromTemplate(w->bg, &r.windows[n], &kResultTemplates[n]);
        }
    }
    DrawTitle(w, 109, Colours(3, 4, 0));
    LoadBarSource(r);
    LobbyQuestionnaireInfo_Load(&r.current, LOBBY_BOARD_CURRENT, kHeap);
    LobbyQuestionnaireInfo_Load(&r.previous, LOBBY_BOARD_PREVIOUS, kHeap);
    LobbyBoard_GetRoomTally(w->args->lobby, &r.room);
    LobbyBoard_GetServiceTally(&r.service);
    r.shown = &r.room;
}

s32 ResultsBoard_Main(LobbyBoardWork *w)
{
    ResultsBoard &r = w->results;
    if (r.state >= RESULTS_STATE_COUNT) {
        r.state = RESULTS_END;
    }
    if (r.state == RESULTS_END) {
        Talk_Close(&w->talk);
        return 1;
    }
    r.state = kResultsStates[r.state](w, r.state);
    return 0;
}

// Freeing the file also ends barPixels, so both are cleared together. The windows are removed
// while the BG configuration they belong to still exists.
void ResultsBoard_Exit(LobbyBoardWork *w)
{
    ResultsBoard &r = w->results;
    for (Window &window : r.windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (r.barFile != nullptr) {
        Heap_Free(r.barFile);
        r.barFile = nullptr;
        r.barPixels = nullptr;
    }
    LobbyQuestionnaireInfo_Free(&r.current);
    LobbyQuestionnaireInfo_Free(&r.previous);
}

// ---- The frame step ----

using VariantInit = void (*)(LobbyBoardWork *w);
using VariantMain = s32 (*)(LobbyBoardWork *w);
using VariantExit = void (*)(LobbyBoardWork *w);
// What a variant supplies to the common process: init is called once, main in each running frame
// until it answers non-zero, exit once before the shared parts are freed.
struct VariantSteps {
    VariantInit init;
    VariantMain main;
    VariantExit exit;
};
constexpr VariantSteps kVariants[2] = {
    { AnswerBoard_Init, AnswerBoard_Main, AnswerBoard_Exit },
    { ResultsBoard_Init, ResultsBoard_Main, ResultsBoard_Exit },
};

// The first number after the frame's shared states 0-2; the wait for the wipe out is therefore 4.
constexpr u32 kWipeOut = 3;

// The variant's own wipes run it on; otherwise a closing lobby or a lost
// connection ends the board first.
bool RunFrame(void *work)
{
    auto *w = static_cast<LobbyBoardWork *>(work);
    // When this ends the board, the variant's end state is not reached and Talk_Close does not
    // run; LobbyBoard_Main hides the wait icon and the exit frees the rest.
    if (ScreenWipe_IsDone() && AttractionFrame_IsLobbyGone(w->args->lobby)) {
        return true;
    }
    return kVariants[w->variant].main(w) != 0;
}

const AttractionFrame kFrame = { kHeap, kWipeOut, RunFrame };

} // namespace

s32 LobbyBoard_Init(Process *process, u32 *)
{
    auto *w = static_cast<LobbyBoardWork *>(
        AttractionFrame_Begin(process, kHeap, LOBBY_BOARD_HEAP_SIZE, sizeof(LobbyBoardWork)));
    // Reporting the set-up as done is enough: the main and exit steps find no work and finish at
    // once.
    if (w == nullptr) {
        return 1;
    }
    auto *args = static_cast<LobbyVariantArgs *>(Process_GetArgs(process));
    w->args = args;
    // Variants above 1 cannot be asked for: the results board shows them.
    w->variant = args->variant == 0 ? 0 : 1;
    // Comes before all the graphics set-up, since it resets the layers of both screens and makes
    // the V-RAM transfer list, here of 32 tasks.
    AttractionFrame_ResetDisplay(32, kHeap);
    w->bg = Bg_NewConfig(kHeap);
    if (w->bg != nullptr) {
        SetUpGraphics(w);
    }
    SetUpSprites(w);
    WirelessIcon_Show();
    Texts_Init(&w->texts, args->lobby);
    Talk_Init(&w->talk, w->bg, args->save);
    // The variant comes after the texts and talk window: the results board prints its title during
    // its own set-up.
    kVariants[w->variant].init(w);
    // Installed last, when everything the callback reads is in place.
    VBlank_SetCallback(VBlank, w);
    sShown = w;
    return 1;
}

s32 LobbyBoard_Main(Process *process, u32 *state)
{
    auto *w = static_cast<LobbyBoardWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    // The wipes and the end are the frame's business; RunFrame is called only in its running
    // state, so key presses during the opening and closing wipes do not reach the boards.
    const s32 done = AttractionFrame_Step(kFrame, state, w->args->lobby, w);
    if (done != 0) {
        Talk_HideWaitIcon(&w->talk);
    }
    w->frameState = *state;
    if (w->spritesMade != 0) {
        // Runs in every state, wipes included, so the cursor goes on animating while the screen
        // fades.
        SpriteList_Update(w->sprites.spriteList);
    }
    return done;
}

s32 LobbyBoard_Exit(Process *process, u32 *)
{
    auto *w = static_cast<LobbyBoardWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    // Taken away first, because a V-blank during the freeing below would still use the work and
    // its BG configuration.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    if (sShown == w) {
        sShown = nullptr;
    }
    // From here the order runs from user to owner: the variant's windows and the talk window go
    // before the BG configuration, and the heap they were all made on is destroyed last.
    kVariants[w->variant].exit(w);
    FreeSprites(w);
    Talk_Free(&w->talk);
    Texts_Free(&w->texts);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0, 0);
    AttractionFrame_FreeBg(&w->bg, kLayers, static_cast<u32>(std::size(kLayers)));
    AttractionFrame_End(process, kHeap);
    Sound_StopHandles3To6();
    return 1;
}

const ProcessTemplate LobbyBoard_ProcessTemplate = { LobbyBoard_Init, LobbyBoard_Main, LobbyBoard_Exit, -1 };

// A snapshot of the running board; 0 and an untouched view when none runs. Fields that belong to
// the other variant stay zero, apart from previousId, which the answer board sets to no question.
u32 LobbyBoard_GetView(LobbyBoardView *view)
{
    if (sShown == nullptr || view == nullptr) {
        return 0;
    }
    const LobbyBoardWork *w = sShown;
    *view = LobbyBoardView {};
    view->variant = w->variant;
    view->frameState = w->frameState;
    view->talkEntry = w->talk.shown;
    view->yesNo = w->talk.yesNo != nullptr ? 1 : 0;
    view->waitIcon = w->talk.waitIcon != nullptr ? 1 : 0;
    if (w->variant == 0) {
        const AnswerBoard &a = w->answer;
        view->state = a.state;
        view->cursor = a.cursor;
        view->cursorShown = a.cursorShown;
        view->cursorX = kCursorX;
        // Reads the table only for 0-2 and falls back to the first answer's row, so an odd cursor
        // value cannot index past it.
        view->cursorY = kCursorY[a.cursor >= 0 && a.cursor < 3 ? a.cursor : 0];
        view->currentId = a.info.id;
        view->previousId = LOBBY_BOARD_NO_QUESTION;
    } else {
        const ResultsBoard &r = w->results;
        view->state = r.state;
        view->titleEntry = r.title;
        view->ownLine = r.ownLine;
        // Copied by value, so the view stays valid after the board and its tallies are gone.
        view->tally = r.shown != nullptr ? *r.shown : LobbyAnswerTally {};
        view->bars = r.bars;
        view->currentId = r.current.id;
        view->previousId = r.previous.id;
    }
    return 1;
}
