/*
 * Shows a framed list of start-up choices and hands control to the application behind the chosen
 * one. Init filters a fixed table by the save and by the registered applications, builds the menu
 * and starts the fade-in. Main waits for the fade, polls the menu, records the successor in the
 * work block and fades out. Exit tears the screen down and queues that successor, which stays the
 * title screen unless a choice replaced it. An application has to be registered before Init runs
 * for its entry to appear.
 */
#include "game/title/main_menu.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"
#include "game/title/continue_game.h"
#include "game/title/new_game.h"
#include "game/title/save_message_screen.h"
#include "game/title/title_layers.h"
#include "game/title/title_screen.h"

#include <cstring>

namespace {

constexpr u32 kHeapId = 87;
constexpr u32 kHeapSize = 0x20000;
constexpr s32 kNextOverlay = 0;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 0;
// The window's own tiles start at 1. With all five entries it is 14 by 10 tiles, so it fills tiles
// 1 to 140 and stays clear of the frame here.
constexpr u16 kFrameTile = 473;
constexpr u8 kFramePalette = 3;
constexpr u8 kTextPalette = 1;
constexpr u8 kFillColor = 15;
constexpr u16 kBackdrop = 0x6C21;
constexpr u32 kMaxEntries = 5;

// The bank and its entries are this program's own choice, made here: each
// row the entry's text, its value, whether a saved game must exist and
// whether the gift menu must be enabled. An entry whose application is not
// registered is not offered.
constexpr u32 kMessageBank = 408;
struct MenuEntry {
    u32 message;
    MainMenuEntry value;
    bool needsSave;
    bool needsGiftMenu;
};
const MenuEntry kEntries[kMaxEntries] = {
    { 0, MAIN_MENU_CONTINUE, true, false },
    { 2, MAIN_MENU_GIFT, true, true },
    { 1, MAIN_MENU_NEW_GAME, false, false },
    // Last, so that the rows above keep their places.
    { 3, MAIN_MENU_COMPANION, true, false },
    { 4, MAIN_MENU_MAIL, true, false },
};

// These outlive a run of the menu. Only the pointer is kept, so a registered template must stay
// valid for as long as the menu may queue it.
const ProcessTemplate *sGiftApp = nullptr;
const ProcessTemplate *sCompanionApp = nullptr;
const ProcessTemplate *sMailApp = nullptr;

// Init does not write the sub-state, so Main relies on it starting at 0, the fade-in wait.
enum MainMenuState : u32 {
    MAIN_MENU_WAIT_FADE_IN,
    MAIN_MENU_CHOOSE,
    MAIN_MENU_WAIT_FADE_OUT,
};

struct MainMenuWork {
    BgConfig *config;
    StringList *items;
    Window window;
    ChoiceMenu *menu;
    const ProcessTemplate *next;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, kHeapId);
}

bool IsOffered(const MenuEntry &entry, SaveData *save)
{
    if (entry.needsSave && SaveData_Exists(save) == 0) {
        return false;
    }
    if (entry.value == MAIN_MENU_COMPANION && sCompanionApp == nullptr) {
        return false;
    }
    if (entry.value == MAIN_MENU_MAIL && sMailApp == nullptr) {
        return false;
    }
    // The gift row also needs a save, so the system data flag is read for it only after the save
    // test above has passed.
    return !entry.needsGiftMenu
        || (sGiftApp != nullptr && SystemData_IsGiftMenuEnabled(SaveData_GetSystemData(save)) != 0);
}

// Returns the number of entries added, which sets the window's height. Without a save only New
// Game passes, giving 1; with a save and no registered applications, Continue and New Game give 2.
u32 LoadItems(MainMenuWork *work, SaveData *save)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMessageBank, kHeapId);
    work->items = StringList_New(kMaxEntries, kHeapId);
    u32 count = 0;
    if (loader != nullptr && work->items != nullptr) {
        for (const MenuEntry &entry : kEntries) {
            if (IsOffered(entry, save)) {
                StringList_AddFromMessage(work->items, loader, entry.message, entry.value);
                count++;
            }
        }
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return count;
}

void SetUpMenu(MainMenuWork *work, SaveData *save)
{
    WindowFrame_LoadGraphics(work->config, kLayer, kFrameTile, kFramePalette, 0, kHeapId);
    // A palette is 16 colours of two bytes, so slot 1 starts at byte 32.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, kHeapId);
    Bg_ClearTilesRange(kLayer, 32, 0, kHeapId);
    ScreenWipe_SetBackdropColor(kBackdrop);
    u32 count = LoadItems(work, save);
    // New Game passes every test in IsOffered, so zero means that the loader or the list could not
    // be made.
    if (count == 0) {
        return;
    }
    Window_Init(&work->window);
    // An entry takes two tile rows: three entries give a height of 6, covering rows 3 to 8.
    Window_Add(work->config, &work->window, kLayer, 3, 3, 14, static_cast<u8>(count * 2), kTextPalette, 1);
    Window_FillColor(&work->window, kFillColor);
    WindowFrame_DrawStandard(&work->window, 0, kFrameTile, kFramePalette);
    ChoiceMenuTemplate t {};
    t.items = work->items;
    t.window = &work->window;
    t.font = kFont;
    t.columnCount = 1;
    t.rowCount = static_cast<u8>(count);
    work->menu = ChoiceMenu_NewSimple(&t, 0, kHeapId);
    Bg_ToggleLayer(kLayer, 1);
}

const ProcessTemplate *NextFor(intptr_t choice)
{
    switch (choice) {
    case MAIN_MENU_CONTINUE:
        return &ContinueGame_ProcessTemplate;
    case MAIN_MENU_NEW_GAME:
        return &NewGame_ProcessTemplate;
    case MAIN_MENU_GIFT:
        // The entry is listed only while its application is registered; the title screen covers a
        // pointer set back to null since then.
        return sGiftApp != nullptr ? sGiftApp : &TitleScreen_ProcessTemplate;
    case MAIN_MENU_COMPANION:
        return sCompanionApp != nullptr ? sCompanionApp : &TitleScreen_ProcessTemplate;
    case MAIN_MENU_MAIL:
        return sMailApp != nullptr ? sMailApp : &TitleScreen_ProcessTemplate;
    default:
        return &TitleScreen_ProcessTemplate;
    }
}

s32 MainMenu_Init(Process *process, u32 *subState)
{
    SaveMessageScreen_Blank();
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        return 1;
    }
    auto *work = static_cast<MainMenuWork *>(Process_AllocData(process, sizeof(MainMenuWork), kHeapId));
    // The heap is destroyed here because Exit does so only when there is a work block. Main ends
    // at once without one, and Exit then queues the title screen.
    if (work == nullptr) {
        Heap_Destroy(kHeapId);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    // Has to follow the memset, which would clear it. Backing out of the menu leads to the same
    // template through NextFor.
    work->next = &TitleScreen_ProcessTemplate;
    work->config = TitleLayers_NewConfig(kHeapId);
    if (work->config != nullptr) {
        SetUpMenu(work, static_cast<MainArgs *>(Process_GetArgs(process))->saveData);
        VBlank_SetCallback(RunScheduledBgUpdates, work->config);
    }
    Display_EnableBothScreens();
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    return 1;
}

s32 MainMenu_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<MainMenuWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case MAIN_MENU_WAIT_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *subState = MAIN_MENU_CHOOSE;
        }
        return 0;
    case MAIN_MENU_CHOOSE: {
        intptr_t choice = ChoiceMenu_ProcessInput(work->menu);
        // Still waiting for the player. Cancelling is a different value and goes on to NextFor,
        // whose default is the title screen.
        if (choice == MENU_NOTHING_CHOSEN) {
            return 0;
        }
        work->next = NextFor(choice);
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        *subState = MAIN_MENU_WAIT_FADE_OUT;
        return 0;
    }
    // The fade-out wait. Main ends only when the wipe is done, so Exit does not take the screen
    // apart while it is still visible.
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 MainMenu_Exit(Process *process, u32 *subState)
{
    const ProcessTemplate *next = &TitleScreen_ProcessTemplate;
    auto *work = static_cast<MainMenuWork *>(Process_GetData(process));
    if (work != nullptr) {
        // Copied out first, since the work block is gone by the time the successor is queued.
        next = work->next;
        // The callback works on the config, so it is removed before the config is freed.
        VBlank_SetCallback(nullptr, nullptr);
        ChoiceMenu_Free(work->menu, nullptr);
        if (work->items != nullptr) {
            StringList_Free(work->items);
        }
        Window_Remove(&work->window);
        TitleLayers_FreeConfig(work->config);
        Process_FreeData(process);
        // Comes last because the objects released above were made with this heap.
        Heap_Destroy(kHeapId);
    }
    Main_SetNextProcess(kNextOverlay, next);
    return 1;
}

} // namespace

void MainMenu_SetGiftApp(const ProcessTemplate *app)
{
    sGiftApp = app;
}

void MainMenu_SetCompanionApp(const ProcessTemplate *app)
{
    sCompanionApp = app;
}

void MainMenu_SetMailApp(const ProcessTemplate *app)
{
    sMailApp = app;
}

const ProcessTemplate MainMenuApp = {
    MainMenu_Init,
    MainMenu_Main,
    MainMenu_Exit,
    -1,
};
