/*
 * Clears the save and fills in a new player's gender, names, ID, appearance and starting place
 * before the field takes over. Main steps through the welcome, the gender menu and two runs of the
 * naming screen as a child process, then sets the remaining data. The message screen is torn down
 * before the first child starts, and the naming arguments stay owned here until the name has been
 * copied into the save. When the work block or a naming screen cannot be had, the steps that need
 * it are skipped and Exit still queues the field.
 */
#include "game/title/new_game.h"

#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/save_message_screen.h"
#include "game/title/title_layers.h"

#include <cstring>

namespace {

constexpr s32 kFieldOverlay = -1;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 0;
constexpr u8 kFillColor = 15;
constexpr u8 kTextPalette = 1;
constexpr u8 kFrameStyle = 0;
constexpr u16 kBackdrop = 0x4E73;
// 27 by 4 tiles starting at tile 365, so the message text occupies tiles 365 to 472.
const WindowTemplate kMessageWindow = { kLayer, 2, 19, 27, 4, kTextPalette, 365 };
// The gender choice: two rows at the upper right, below the frames' tiles.
constexpr u8 kGenderLeft = 21;
constexpr u8 kGenderTop = 9;
constexpr u8 kGenderWidth = 7;
// The window is 7 by 4 tiles and so uses tiles 1 to 28, far below the message window's at 365.
// Tile 0 is left out, as SetUpScreen clears it.
constexpr u16 kGenderBaseTile = 1;

// One picture for each screen. SetUpScreen passes the count 2 by hand, so it has to change along
// with the rows.
const TitleLayerMembers kPictures[] = {
    { TITLE_LAYER_MAIN_PICTURE, 0, 125, 0, 1, 2 },
    { TITLE_LAYER_SUB_PICTURE, 0, 136, 0, 1, 2 },
};

// OpenGenderMenu writes the row count separately in the list size, the window height (two tiles a
// row) and the menu template; a change here must reach all three.
const struct {
    u32 message;
    u32 gender;
} kGenders[] = {
    { NEW_GAME_MESSAGE_BOY, 0 },
    { NEW_GAME_MESSAGE_GIRL, 1 },
};

enum NewGameState : u32 {
    NEW_GAME_FADE_IN,
    NEW_GAME_WELCOME,
    NEW_GAME_ASK_GENDER,
    NEW_GAME_CHOOSE_GENDER,
    NEW_GAME_FADE_OUT,
    NEW_GAME_PLAYER_NAME,
    NEW_GAME_RIVAL_NAME,
    NEW_GAME_SET_UP,
};

struct NewGameWork {
    SaveMessageScreen screen;
    StringList *genderItems;
    Window genderWindow;
    ChoiceMenu *genderMenu;
    // Owned by this application and lent to the child, so it has to outlive the child.
    NamingScreenArgs *naming;
    // Set only while a naming screen is running. RunNaming frees it when it ends, and Exit frees
    // one that is still there.
    Process *child;
    u32 gender;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, NEW_GAME_HEAP_ID);
}

bool SetUpScreen(NewGameWork *work)
{
    SaveMessageScreen &screen = work->screen;
    screen.config = TitleLayers_NewConfig(NEW_GAME_HEAP_ID);
    if (screen.config == nullptr) {
        return false;
    }
    TitleLayers_Load(screen.config, kPictures, 2, NEW_GAME_HEAP_ID, "introduction");
    WindowFrame_LoadMessageBoxGraphics(screen.config, kLayer, SAVE_SCREEN_MESSAGE_FRAME_TILE,
        SAVE_SCREEN_MESSAGE_FRAME_PALETTE, kFrameStyle, NEW_GAME_HEAP_ID);
    WindowFrame_LoadGraphics(screen.config, kLayer, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE, kFrameStyle, NEW_GAME_HEAP_ID);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, NEW_GAME_HEAP_ID);
    Bg_ClearTilesRange(kLayer, 32, 0, NEW_GAME_HEAP_ID);
    ScreenWipe_SetBackdropColor(kBackdrop);
    // Kept open after set-up, unlike the main menu's loader, because the gender rows are read from
    // it later.
    screen.loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, NEW_GAME_MESSAGE_BANK,
        NEW_GAME_HEAP_ID);
    TextPrinter_ResetSlots();
    Window_Init(&screen.window);
    Window_AddFromTemplate(screen.config, &screen.window, &kMessageWindow);
    Window_FillColor(&screen.window, kFillColor);
    // The window is only added in OpenGenderMenu. Until then its config is what tells
    // CloseGenderMenu that there is nothing to remove.
    Window_Init(&work->genderWindow);
    Bg_ToggleLayer(kLayer, 1);
    return true;
}

// Runs after the choice and again from TearDownScreen. The menu and list pointers are set to null
// so that the second call does not free them twice.
void CloseGenderMenu(NewGameWork *work)
{
    if (work->genderMenu != nullptr) {
        // The menu was built on the list and the window, so it goes before either of them.
        ChoiceMenu_Free(work->genderMenu, nullptr);
        work->genderMenu = nullptr;
    }
    if (work->genderItems != nullptr) {
        StringList_Free(work->genderItems);
        work->genderItems = nullptr;
    }
    if (work->genderWindow.config != nullptr) {
        WindowFrame_ClearStandard(&work->genderWindow, 0);
        Window_Remove(&work->genderWindow);
    }
}

void TearDownScreen(NewGameWork *work)
{
    SaveMessageScreen &screen = work->screen;
    CloseGenderMenu(work);
    SaveMessageScreen_FreeMessage(&screen);
    // The callback holds the config as its data and must be gone before the config is freed.
    VBlank_SetCallback(nullptr, nullptr);
    TitleLayers_FreeConfig(screen.config);
    // Tells Exit that the screen is already down, so it does not repeat the teardown.
    screen.config = nullptr;
}

void OpenGenderMenu(NewGameWork *work)
{
    work->genderItems = StringList_New(2, NEW_GAME_HEAP_ID);
    // Leaves genderMenu null, which Main takes as choice 0. A list that was made is still freed by
    // CloseGenderMenu.
    if (work->genderItems == nullptr || work->screen.loader == nullptr) {
        return;
    }
    for (const auto &row : kGenders) {
        // The gender is stored as the row's value, so the menu's result is the gender itself and
        // not a position in the list.
        StringList_AddFromMessage(work->genderItems, work->screen.loader, row.message, row.gender);
    }
    Window_Add(work->screen.config, &work->genderWindow, kLayer, kGenderLeft, kGenderTop, kGenderWidth, 4,
        kTextPalette, kGenderBaseTile);
    Window_FillColor(&work->genderWindow, kFillColor);
    WindowFrame_DrawStandard(&work->genderWindow, 0, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE);
    ChoiceMenuTemplate t {};
    t.items = work->genderItems;
    t.window = &work->genderWindow;
    t.font = kFont;
    t.columnCount = 1;
    t.rowCount = 2;
    work->genderMenu = ChoiceMenu_NewSimple(&t, 0, NEW_GAME_HEAP_ID);
}

// Starts the naming screen for a kind as this application's child; false
// when it could not be made (the default name is then left empty).
bool StartNaming(NewGameWork *work, SaveData *save, u32 kind, u32 param)
{
    // The parameter is the chosen gender for the player and 0 for the rival.
    work->naming = NamingScreen_NewArgs(NEW_GAME_HEAP_ID, kind, param, NEW_GAME_NAME_LENGTH, SaveData_GetOptions(save));
    if (work->naming == nullptr) {
        return false;
    }
    work->child = Process_Create(&NamingScreenApp, work->naming, NEW_GAME_HEAP_ID);
    return work->child != nullptr;
}

// True once the child has ended; the name is then the args' (cut to fit).
bool RunNaming(NewGameWork *work)
{
    // Call once a frame until it returns true. With no child, because it could not be made or has
    // already ended, it returns true at once, so Main does not wait for a screen that never
    // started.
    if (work->child != nullptr) {
        if (Process_Run(work->child) == 0) {
            return false;
        }
        Process_Free(work->child);
        work->child = nullptr;
    }
    if (work->naming != nullptr) {
        // Done before Main copies the name into the save.
        NewGame_CutName(work->naming->name, NEW_GAME_NAME_LENGTH);
    }
    return true;
}

void FinishNaming(NewGameWork *work)
{
    if (work->naming != nullptr) {
        NamingScreen_FreeArgs(work->naming);
        work->naming = nullptr;
    }
}

// The ID comes first because the appearance is picked from the ID and the gender. The gender must
// therefore be in the save already, which Main sees to in the menu step.
void SetUpNewGameData(SaveData *save)
{
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    TrainerInfo_SetId(info, RandomMT_Next());
    TrainerInfo_SetAppearance(info,
        TrainerAppearance_GetChoice(TrainerInfo_GetId(info), TrainerInfo_GetGender(info), 0));
    FieldSaveState_SetNewGameLocation(SaveData_GetFieldSaveState(save));
}

s32 NewGame_Init(Process *process, u32 *subState)
{
    SaveMessageScreen_Blank();
    SaveData *save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    // Happens before any allocation, so a failure below still leaves a cleared save. The device
    // identity is stored afterwards, as the clear would otherwise wipe it.
    SaveData_Clear(save);
    SystemData_StoreDeviceIdentity(SaveData_GetSystemData(save));
    if (Heap_Create(HEAP_ID_APPLICATION, NEW_GAME_HEAP_ID, NEW_GAME_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<NewGameWork *>(Process_AllocData(process, sizeof(NewGameWork), NEW_GAME_HEAP_ID));
    if (work == nullptr) {
        Heap_Destroy(NEW_GAME_HEAP_ID);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    work->screen.heapId = NEW_GAME_HEAP_ID;
    work->screen.saveData = save;
    // The callback is set only when there is a config to update. Without one the fade still runs,
    // since Main waits for it before moving on.
    if (SetUpScreen(work)) {
        VBlank_SetCallback(RunScheduledBgUpdates, work->screen.config);
    }
    Display_EnableBothScreens();
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    return 1;
}

s32 NewGame_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<NewGameWork *>(Process_GetData(process));
    SaveData *save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    // No screen could be set up: the ID, appearance and starting place are still filled in, while
    // the gender and names stay as the clear left them.
    if (work == nullptr) {
        SetUpNewGameData(save);
        return 1;
    }
    SaveMessageScreen &screen = work->screen;
    switch (*subState) {
    case NEW_GAME_FADE_IN:
        // With no config there is nothing to print on, so the messages and the gender question are
        // skipped and the gender stays 0 from the memset.
        if (ScreenWipe_IsDone()) {
            *subState = screen.config != nullptr ? NEW_GAME_WELCOME : NEW_GAME_FADE_OUT;
        }
        return 0;
    case NEW_GAME_WELCOME:
        // Called again each frame until it reports that the message is finished.
        if (SaveMessageScreen_Print(&screen, NEW_GAME_MESSAGE_WELCOME, SAVE_SCREEN_TEXT_SPEED, true)) {
            *subState = NEW_GAME_ASK_GENDER;
        }
        return 0;
    case NEW_GAME_ASK_GENDER:
        if (SaveMessageScreen_Print(&screen, NEW_GAME_MESSAGE_ASK_GENDER, SAVE_SCREEN_TEXT_SPEED, false)) {
            OpenGenderMenu(work);
            *subState = NEW_GAME_CHOOSE_GENDER;
        }
        return 0;
    case NEW_GAME_CHOOSE_GENDER: {
        // Two choices and no way back: B does nothing here.
        intptr_t choice = work->genderMenu != nullptr ? ChoiceMenu_ProcessInput(work->genderMenu) : 0;
        if (choice == MENU_NOTHING_CHOSEN || choice == MENU_CANCELLED) {
            return 0;
        }
        // Brings the result down to 0 or 1: 1 gives 1, and anything else, including the 0 used
        // when there is no menu, gives 0.
        work->gender = choice == 1 ? 1 : 0;
        TrainerInfo_SetGender(SaveData_GetTrainerInfo(save), work->gender);
        CloseGenderMenu(work);
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        *subState = NEW_GAME_FADE_OUT;
        return 0;
    }
    case NEW_GAME_FADE_OUT:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // The layers and the V-blank callback are given up before the naming screen starts, and
        // only once the fade has hidden them.
        TearDownScreen(work);
        // The result can be ignored: RunNaming returns true when there is no child, and the next
        // state skips the name when there are no arguments.
        StartNaming(work, save, NAMING_KIND_PLAYER, work->gender);
        *subState = NEW_GAME_PLAYER_NAME;
        return 0;
    case NEW_GAME_PLAYER_NAME:
        if (!RunNaming(work)) {
            return 0;
        }
        if (work->naming != nullptr) {
            TrainerInfo_SetNameFromString(SaveData_GetTrainerInfo(save), work->naming->name);
        }
        // Must follow the copy into the save, since it frees the name, and precede the next
        // StartNaming, which overwrites the pointer.
        FinishNaming(work);
        StartNaming(work, save, NAMING_KIND_RIVAL, 0);
        *subState = NEW_GAME_RIVAL_NAME;
        return 0;
    case NEW_GAME_RIVAL_NAME:
        if (!RunNaming(work)) {
            return 0;
        }
        if (work->naming != nullptr) {
            MiscData_SetRivalName(SaveData_GetMiscData(save), work->naming->name);
        }
        FinishNaming(work);
        *subState = NEW_GAME_SET_UP;
        return 0;
    // NEW_GAME_SET_UP, reached once both names are dealt with. Ending here leads to Exit, which
    // queues the field.
    default:
        SetUpNewGameData(save);
        return 1;
    }
}

s32 NewGame_Exit(Process *process, u32 *subState)
{
    auto *work = static_cast<NewGameWork *>(Process_GetData(process));
    if (work != nullptr) {
        // A child cut short is freed before its arguments, because it was created with a pointer
        // to them.
        if (work->child != nullptr) {
            Process_Free(work->child);
        }
        FinishNaming(work);
        // Still set only when Main has not yet passed the fade-out, which tears the screen down
        // itself.
        if (work->screen.config != nullptr) {
            TearDownScreen(work);
        }
        Process_FreeData(process);
        Heap_Destroy(NEW_GAME_HEAP_ID);
    }
    Main_SetNextProcess(kFieldOverlay, &FieldProcess_NewGameTemplate);
    return 1;
}

} // namespace

// Shortens the string in place. With maxLength 7, a ten-character name keeps its first seven codes
// and gets CHAR_END at index 7; a name of seven or fewer is left alone.
void NewGame_CutName(String *name, u32 maxLength)
{
    if (name == nullptr || String_GetLength(name) <= maxLength) {
        return;
    }
    // The extra element holds CHAR_END when the full capacity is copied. Capping n at the capacity
    // keeps a larger maxLength from overrunning the buffer.
    u16 codes[NAMING_SCREEN_NAME_CAPACITY + 1];
    u32 n = maxLength < NAMING_SCREEN_NAME_CAPACITY ? maxLength : NAMING_SCREEN_NAME_CAPACITY;
    std::memcpy(codes, String_GetChars(name), n * sizeof(u16));
    codes[n] = CHAR_END;
    // The shortened copy is built in a separate buffer because the string being written is also
    // the one it was read from.
    String_CopyChars(name, codes);
}

const ProcessTemplate NewGame_ProcessTemplate = {
    NewGame_Init,
    NewGame_Main,
    NewGame_Exit,
    -1,
};
