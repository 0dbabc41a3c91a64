/*
 * Lets the player pick one of three species from a single-row menu and confirm it, writing the
 * result to the caller's arguments. Init builds the layers, message window and names menu, Main
 * runs fade-in, choosing, answering and fade-out, and Exit frees it all. One index links the menu
 * items, the pictures and StarterChoice_Species, so their orders must agree. The message part
 * reuses SaveMessageScreen, but its config comes from the title layers, so only
 * SaveMessageScreen_FreeMessage is used for its release.
 */
#include "game/title/starter_choice.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/save_message_screen.h"
#include "game/title/title_layers.h"

#include <cstring>

namespace {

constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 0;
constexpr u8 kFillColor = 15;
constexpr u8 kTextPalette = 1;
constexpr u8 kFrameStyle = 0;
constexpr u16 kBackdrop = 0x5294;
const WindowTemplate kMessageWindow = { kLayer, 2, 19, 27, 4, kTextPalette, 365 };
const WindowTemplate kYesNoWindow = { kLayer, 25, 13, 6, 4, kTextPalette, 341 };
constexpr u8 kNamesLeft = 2;
constexpr u8 kNamesTop = 3;
constexpr u8 kNamesWidth = 27;
// The names window takes 27 by 2 tiles, 54 in all, from tile 1 to 54. Tile 0 is left free, and the
// yes/no box starts well above, at 341.
constexpr u16 kNamesBaseTile = 1;
constexpr u8 kCursorOnYes = 0;

// Each choice's picture: characters, screen and palette of archive 82.
const TitleLayerMembers kPictures[STARTER_CHOICE_COUNT] = {
    { TITLE_LAYER_SUB_PICTURE, 0, STARTER_CHOICE_PICTURE_ARCHIVE, 0, 1, 2 },
    { TITLE_LAYER_SUB_PICTURE, 0, STARTER_CHOICE_PICTURE_ARCHIVE, 3, 4, 5 },
    { TITLE_LAYER_SUB_PICTURE, 0, STARTER_CHOICE_PICTURE_ARCHIVE, 6, 7, 8 },
};

enum StarterState : u32 {
    STARTER_FADE_IN,
    STARTER_CHOOSE,
    STARTER_ANSWER,
    STARTER_FADE_OUT,
};

struct StarterChoiceWork {
    SaveMessageScreen screen;
    StringList *names;
    Window namesWindow;
    ChoiceMenu *menu;
    ChoiceMenu *yesNo;
    // Index of the picture now loaded, or STARTER_CHOICE_COUNT when none is loaded yet.
    u32 shownPicture;
    // Index of the item picked in Choose; it means something only from STARTER_ANSWER on.
    u32 chosen;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, STARTER_CHOICE_HEAP_ID);
}

// Called every frame with the cursor's position, so the early return avoids reloading the same
// picture each time. It also keeps an index outside the table from being used.
void ShowPicture(StarterChoiceWork *work, u32 choice)
{
    if (choice >= STARTER_CHOICE_COUNT || choice == work->shownPicture) {
        return;
    }
    TitleLayers_Load(work->screen.config, &kPictures[choice], 1, STARTER_CHOICE_HEAP_ID, "starter choice");
    work->shownPicture = choice;
}

// Instant printing finishes in one call and leaves the message step at 0, so the text can be
// replaced at any time without waiting for the previous one.
void Say(StarterChoiceWork *work, u32 entry)
{
    SaveMessageScreen_Print(&work->screen, entry, TEXT_PRINTER_INSTANT, false);
}

void MakeNames(StarterChoiceWork *work)
{
    work->names = StringList_New(STARTER_CHOICE_COUNT, STARTER_CHOICE_HEAP_ID);
    if (work->names == nullptr) {
        return;
    }
    for (u32 i = 0; i < STARTER_CHOICE_COUNT; i++) {
        String *name = MessageLoader_GetSpeciesName(StarterChoice_Species[i], STARTER_CHOICE_HEAP_ID);
        // An empty string takes the place of a missing name, so the item still fills its column
        // and the cursor positions keep matching the pictures.
        if (name == nullptr) {
            name = String_New(1, STARTER_CHOICE_HEAP_ID);
        }
        if (name != nullptr) {
            // The item's value is its index, which Choose later gets back as the choice.
            StringList_AddString(work->names, name, static_cast<intptr_t>(i));
            String_Free(name);
        }
    }
    Window_Add(work->screen.config, &work->namesWindow, kLayer, kNamesLeft, kNamesTop, kNamesWidth, 2,
        kTextPalette, kNamesBaseTile);
    Window_FillColor(&work->namesWindow, kFillColor);
    WindowFrame_DrawStandard(&work->namesWindow, 0, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE);
    ChoiceMenuTemplate t {};
    t.items = work->names;
    t.window = &work->namesWindow;
    t.font = kFont;
    // Three columns and one row put the names side by side.
    t.columnCount = STARTER_CHOICE_COUNT;
    t.rowCount = 1;
    work->menu = ChoiceMenu_NewSimple(&t, 0, STARTER_CHOICE_HEAP_ID);
}

bool SetUp(StarterChoiceWork *work)
{
    SaveMessageScreen &screen = work->screen;
    screen.heapId = STARTER_CHOICE_HEAP_ID;
    screen.config = TitleLayers_NewConfig(STARTER_CHOICE_HEAP_ID);
    if (screen.config == nullptr) {
        return false;
    }
    WindowFrame_LoadMessageBoxGraphics(screen.config, kLayer, SAVE_SCREEN_MESSAGE_FRAME_TILE,
        SAVE_SCREEN_MESSAGE_FRAME_PALETTE, kFrameStyle, STARTER_CHOICE_HEAP_ID);
    WindowFrame_LoadGraphics(screen.config, kLayer, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE, kFrameStyle, STARTER_CHOICE_HEAP_ID);
    // Palette 1 times 32 bytes is offset 32, the palette that the windows here name.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, STARTER_CHOICE_HEAP_ID);
    Bg_ClearTilesRange(kLayer, 32, 0, STARTER_CHOICE_HEAP_ID);
    ScreenWipe_SetBackdropColor(kBackdrop);
    screen.loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, STARTER_CHOICE_MESSAGE_BANK,
        STARTER_CHOICE_HEAP_ID);
    TextPrinter_ResetSlots();
    Window_Init(&screen.window);
    Window_AddFromTemplate(screen.config, &screen.window, &kMessageWindow);
    Window_Init(&work->namesWindow);
    MakeNames(work);
    // The zeroed field would read as picture 0 already loaded, and the call below would then do
    // nothing. The count matches no choice, so the first picture does load.
    work->shownPicture = STARTER_CHOICE_COUNT;
    ShowPicture(work, 0);
    Say(work, STARTER_CHOICE_MESSAGE_CHOOSE);
    Bg_ToggleLayer(kLayer, 1);
    return true;
}

void TearDown(StarterChoiceWork *work)
{
    SaveMessageScreen &screen = work->screen;
    // The menus go before the names and the window they were built on, and the windows go before
    // the config.
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, STARTER_CHOICE_HEAP_ID);
        work->yesNo = nullptr;
    }
    if (work->menu != nullptr) {
        ChoiceMenu_Free(work->menu, nullptr);
        work->menu = nullptr;
    }
    if (work->names != nullptr) {
        StringList_Free(work->names);
        work->names = nullptr;
    }
    Window_Remove(&work->namesWindow);
    SaveMessageScreen_FreeMessage(&screen);
    // The callback uses the config, so it is removed before the config is freed.
    VBlank_SetCallback(nullptr, nullptr);
    TitleLayers_FreeConfig(screen.config);
    screen.config = nullptr;
}

// Returns the next sub-state. The picture follows the cursor on every call, before the choice is
// examined, so the picked species is on show when the question appears.
u32 Choose(StarterChoiceWork *work)
{
    if (work->menu == nullptr) {
        return STARTER_CHOOSE;
    }
    intptr_t choice = ChoiceMenu_ProcessInput(work->menu);
    ShowPicture(work, ChoiceMenu_GetCursorPos(work->menu));
    // The player cannot leave by cancelling: a cancel, like no choice or a value outside 0 to 2,
    // stays in this state.
    if (choice == MENU_NOTHING_CHOSEN || choice == MENU_CANCELLED || choice < 0
        || choice >= static_cast<intptr_t>(STARTER_CHOICE_COUNT)) {
        return STARTER_CHOOSE;
    }
    // Stored before the question because Answer needs it frames later, after the menu's result is
    // gone.
    work->chosen = static_cast<u32>(choice);
    Say(work, STARTER_CHOICE_MESSAGE_ASK);
    work->yesNo = ChoiceMenu_NewYesNoWithPos(work->screen.config, &kYesNoWindow, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE, kCursorOnYes, STARTER_CHOICE_HEAP_ID);
    return work->yesNo != nullptr ? STARTER_ANSWER : STARTER_CHOOSE;
}

u32 Answer(StarterChoiceWork *work, StarterChoiceArgs *args)
{
    intptr_t answer = ChoiceMenu_ProcessYesNo(work->yesNo, STARTER_CHOICE_HEAP_ID);
    if (answer == MENU_NOTHING_CHOSEN) {
        return STARTER_ANSWER;
    }
    work->yesNo = nullptr;
    // Only 0 is yes. Any other answer restores the first message and returns to the names menu,
    // which was never freed.
    if (answer != 0) {
        Say(work, STARTER_CHOICE_MESSAGE_CHOOSE);
        return STARTER_CHOOSE;
    }
    if (args != nullptr) {
        // The species is written only here, after a yes, so the caller's value is untouched when
        // the scene ends early.
        args->species = StarterChoice_Species[work->chosen];
    }
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    return STARTER_FADE_OUT;
}

s32 StarterChoice_Init(Process *process, u32 *subState)
{
    SaveMessageScreen_Blank();
    if (Heap_Create(HEAP_ID_APPLICATION, STARTER_CHOICE_HEAP_ID, STARTER_CHOICE_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<StarterChoiceWork *>(
        Process_AllocData(process, sizeof(StarterChoiceWork), STARTER_CHOICE_HEAP_ID));
    if (work == nullptr) {
        Heap_Destroy(STARTER_CHOICE_HEAP_ID);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    // A failed set-up still goes on to the fade-in; the first sub-state then sees the null config
    // and ends the scene.
    if (SetUp(work)) {
        VBlank_SetCallback(RunScheduledBgUpdates, work->screen.config);
    }
    Display_EnableBothScreens();
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    return 1;
}

s32 StarterChoice_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<StarterChoiceWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    auto *args = static_cast<StarterChoiceArgs *>(Process_GetArgs(process));
    switch (*subState) {
    case STARTER_FADE_IN:
        if (ScreenWipe_IsDone()) {
            // Without its screen the scene cannot offer anything; it ends
            // with no species rather than waiting for ever.
            *subState = work->screen.config != nullptr ? STARTER_CHOOSE : STARTER_FADE_OUT;
        }
        return 0;
    case STARTER_CHOOSE:
        *subState = Choose(work);
        return 0;
    case STARTER_ANSWER:
        *subState = Answer(work, args);
        return 0;
    default:
        // After a failed set-up no second wipe was started, so the finished fade-in already
        // satisfies this test.
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 StarterChoice_Exit(Process *process, u32 *subState)
{
    auto *work = static_cast<StarterChoiceWork *>(Process_GetData(process));
    if (work != nullptr) {
        // Everything freed here came from the scene's heap, so it all goes before Heap_Destroy,
        // with the work block last.
        TearDown(work);
        Process_FreeData(process);
        Heap_Destroy(STARTER_CHOICE_HEAP_ID);
    }
    return 1;
}

} // namespace

// Indexed by the menu choice: picking the second name gives 1, which stores 390. Changing the
// order here means changing kPictures to match.
const u16 StarterChoice_Species[STARTER_CHOICE_COUNT] = { 387, 390, 393 };

const ProcessTemplate StarterChoiceApp = {
    StarterChoice_Init,
    StarterChoice_Main,
    StarterChoice_Exit,
    -1,
};
