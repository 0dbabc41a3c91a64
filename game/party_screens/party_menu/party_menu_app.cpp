// The party menu application: its lifetime on heap 12 and the main state
// machine that leads from the opening wipe through the panel choice, the
// command sub-menu, switching and HP sharing to the closing fade.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/menu/string_list.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kParentHeap = 3;
constexpr u32 kNicknameLength = 11;
constexpr u32 kLongString = 256;
constexpr u32 kLabelLength = 32;
constexpr u32 kMessageArchive = 26;
constexpr u32 kWipeType = 3;
constexpr u32 kWipeSteps = 6;

PartyMenu *MenuOf(Process *process)
{
    return static_cast<PartyMenu *>(Process_GetData(process));
}

// Everything here is taken from the menu's own heap. FreeStrings releases the same fields one by
// one, so an object added here needs its counterpart there.
void CreateStrings(PartyMenu *menu)
{
    menu->messages = MessageLoader_New(0, kMessageArchive, PARTY_MENU_MESSAGE_BANK, PARTY_MENU_HEAP);
    menu->stringTemplate = StringTemplate_New(PARTY_MENU_HEAP);
    // Without the fonts' archive the panels print their numbers in the text font.
    menu->numberFont = Archive_Exists(ARCHIVE_ID_FONTS) ? NumberFont_New(15, 14, 0, PARTY_MENU_HEAP) : nullptr;
    for (PartyMenuPanel &panel : menu->panels) {
        panel.nickname = String_New(kNicknameLength, PARTY_MENU_HEAP);
    }
    menu->message = String_New(kLongString, PARTY_MENU_HEAP);
    menu->scratch = String_New(kLongString, PARTY_MENU_HEAP);
    for (String *&label : menu->labels) {
        label = String_New(kLabelLength, PARTY_MENU_HEAP);
    }
}

void FreeStrings(PartyMenu *menu)
{
    for (PartyMenuPanel &panel : menu->panels) {
        if (panel.nickname != nullptr) {
            String_Free(panel.nickname);
        }
    }
    for (String *label : menu->labels) {
        if (label != nullptr) {
            String_Free(label);
        }
    }
    for (String *text : { menu->message, menu->scratch }) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (menu->messages != nullptr) {
        MessageLoader_Free(menu->messages);
    }
    if (menu->stringTemplate != nullptr) {
        StringTemplate_Free(menu->stringTemplate);
    }
    NumberFont_Free(menu->numberFont);
    menu->numberFont = nullptr;
}

// Picks the message number that Init passes to PartyMenu_ShowPrompt; -1 is the value Init also
// uses for no message. A revive-all item asks for no target, and the two learn modes resume a move
// already under way, so these open without a question.
s16 OpeningPrompt(const PartyMenuArgs *args, u8 mode)
{
    switch (mode) {
    case PARTY_MENU_MODE_FOR_ITEM:
    case PARTY_MENU_MODE_EVOLUTION_ITEM:
        return PartyMenu_IsReviveAllItem(args->item) ? -1 : 32;
    case PARTY_MENU_MODE_TEACH_ITEM:
        return 33;
    case PARTY_MENU_MODE_LEARN_ITEM:
    case PARTY_MENU_MODE_LEARN_MOVE:
        return -1;
    case PARTY_MENU_MODE_CHOOSE_EGG:
        return 197;
    case PARTY_MENU_MODE_SELECT:
    case PARTY_MENU_MODE_FACILITY:
    case PARTY_MENU_MODE_FACILITY_C:
    case PARTY_MENU_MODE_FACILITY_DE:
        return 34;
    default:
        return 29;
    }
}

// A launch slot off the panels, or on one without a creature, starts on
// the first creature.
u8 StartCursor(const PartyMenu *menu, u8 slot)
{
    // The range test has to come first because slot indexes the panels. A relaunch with slot 7,
    // left by the cancel button, must not reach the array. The present flags are read here, so the
    // panels have to be filled in before this runs.
    if (slot < PARTY_MENU_SLOTS && menu->panels[slot].present != 0) {
        return slot;
    }
    return PartyMenu_FirstCreature(menu);
}

// Starts the fade of both screens and moves on to PARTY_MENU_STATE_CLOSING, which PartyMenu_Main
// handles itself instead of passing it to RunState.
void StartClose(PartyMenu *menu, u32 *state)
{
    (void)menu;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, kWipeSteps, 1, PARTY_MENU_HEAP);
    *state = PARTY_MENU_STATE_CLOSING;
}

// Returns to the panel choice from a finished message or a question without a follow-up. It shows
// prompt 29 whatever the mode, not the one OpeningPrompt chose.
void BackToInput(PartyMenu *menu, u32 *state)
{
    PartyMenu_ShowMessage(menu, -1);
    PartyMenu_ShowPrompt(menu, 29);
    menu->cursorPalette = 0;
    *state = PARTY_MENU_STATE_INPUT;
}

// Without screens there is no window to ask in: the question answers no.
void AnswerYesNo(PartyMenu *menu, u32 *state)
{
    // Answer 0 is yes; any other finished answer, MENU_CANCELLED included, takes the no branch.
    const intptr_t answer = menu->yesNo != nullptr ? PartyMenu_ProcessYesNo(menu->yesNo) : MENU_CANCELLED;
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    // Cleared before the follow-up runs, so PartyMenu_Exit does not hand the finished window to
    // PartyMenu_CloseYesNo.
    menu->yesNo = nullptr;
    u32 (*next)(PartyMenu *) = answer == 0 ? menu->onYes : menu->onNo;
    // The follow-up is held in next and both fields are emptied before it is called. It may ask a
    // further question through PartyMenu_AskYesNo, and clearing the fields afterwards would wipe
    // that question's answers.
    menu->onYes = nullptr;
    menu->onNo = nullptr;
    if (next == nullptr) {
        BackToInput(menu, state);
        return;
    }
    *state = next(menu);
}

void RunInput(PartyMenu *menu, u32 *state)
{
    switch (PartyMenu_HandleInput(menu)) {
    case PARTY_MENU_INPUT_PANEL:
        // These modes only report a panel. The result stays none and the launcher learns the
        // choice from the slot field, which PartyMenu_Main fills from the cursor after the fade.
        if (menu->mode == PARTY_MENU_MODE_CHOOSE || menu->mode == PARTY_MENU_MODE_CHOOSE_NO_EGG) {
            menu->args->resultAction = PARTY_MENU_RESULT_NONE;
            *state = PARTY_MENU_STATE_CLOSE;
            return;
        }
        if (menu->mode == PARTY_MENU_MODE_GIVE_STORED_MAIL) {
            *state = PartyMenu_GiveStoredMail(menu);
            return;
        }
        if (menu->mode == PARTY_MENU_MODE_REMOVE_CAPSULE) {
            PartyMenu_RemoveCapsule(menu, state);
            return;
        }
        PartyMenu_OpenCommandMenu(menu);
        *state = PARTY_MENU_STATE_COMMANDS;
        return;
    case PARTY_MENU_INPUT_CONFIRM:
        *state = PartyMenu_ConfirmSelection(menu);
        return;
    case PARTY_MENU_INPUT_CANCEL:
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        *state = PARTY_MENU_STATE_CLOSE;
        return;
    case PARTY_MENU_INPUT_TOUCHED:
        if (menu->mode == PARTY_MENU_MODE_ATTACH_CAPSULE) {
            menu->cursorPalette = 1;
            PartyMenu_AttachCapsule(menu, state);
            return;
        }
        // Outside the capsule mode a touch closes the menu with the summary result, and the
        // launcher finds the creature through the slot field.
        menu->args->resultAction = PARTY_MENU_RESULT_SUMMARY;
        *state = PARTY_MENU_STATE_CLOSE;
        return;
    default:
        return;
    }
}

// Runs once, when the opening wipe is done. Modes that already have their target, such as giving
// to a slot or attaching written mail, act here at once and return the state that follows, without
// passing through the panel choice. They set cursorPalette to 1 here, while the learn modes had it
// set in PartyMenu_Init.
u32 StateAfterOpening(PartyMenu *menu)
{
    switch (menu->mode) {
    case PARTY_MENU_MODE_FOR_ITEM:
    case PARTY_MENU_MODE_EVOLUTION_ITEM:
        return PartyMenu_FirstItemState(menu);
    case PARTY_MENU_MODE_TEACH_ITEM:
        return PARTY_MENU_STATE_MACHINE_TARGET;
    case PARTY_MENU_MODE_LEARN_ITEM:
        return PartyMenu_ResumeMachineMove(menu);
    case PARTY_MENU_MODE_LEARN_MOVE:
        return PartyMenu_ResumeLevelUpMove(menu);
    case PARTY_MENU_MODE_GIVE_ITEM:
        return PARTY_MENU_STATE_GIVE_TARGET;
    case PARTY_MENU_MODE_GIVE_TO_SLOT:
        menu->cursorPalette = 1;
        return PartyMenu_GiveItem(menu);
    case PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG:
    case PARTY_MENU_MODE_MAIL_GIVEN:
        menu->cursorPalette = 1;
        return PartyMenu_AttachWrittenMail(menu);
    default:
        return PARTY_MENU_STATE_INPUT;
    }
}

// Handles the states RunState forwards. A new item state has to be listed in both switches:
// missing from RunState it closes the menu there, missing here it closes the menu in the default
// branch.
void RunItemStates(PartyMenu *menu, u32 *state)
{
    switch (*state) {
    case PARTY_MENU_STATE_ITEM_TARGET:
        *state = PartyMenu_ChooseItemTarget(menu);
        return;
    // The step runs once a frame and returns the next state, so an effect lasting several frames
    // has to return PARTY_MENU_STATE_ITEM_EFFECT until it is finished. Without a step the menu
    // closes.
    case PARTY_MENU_STATE_ITEM_EFFECT:
        *state = menu->effectStep != nullptr ? menu->effectStep(menu) : PARTY_MENU_STATE_CLOSE;
        return;
    case PARTY_MENU_STATE_PP_LIST:
        *state = PartyMenu_PpMoveInput(menu);
        return;
    case PARTY_MENU_STATE_REVIVE_ALL:
        *state = PartyMenu_ReviveAll(menu);
        return;
    case PARTY_MENU_STATE_MACHINE_TARGET:
        *state = PartyMenu_ChooseMachineTarget(menu);
        return;
    case PARTY_MENU_STATE_WRITE_MOVE:
        *state = PartyMenu_WriteLearnedMove(menu);
        return;
    case PARTY_MENU_STATE_WAIT_AND_CLOSE:
        if (PartyMenu_IsPressedAOrB()) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            *state = PARTY_MENU_STATE_CLOSE;
        }
        return;
    case PARTY_MENU_STATE_FORM_CHANGE_ITEM:
        if (FormChangeEffect_Run(menu) != 0) {
            *state = PARTY_MENU_STATE_WAIT_AND_CLOSE;
        }
        return;
    case PARTY_MENU_STATE_GIVE_TARGET:
        *state = PartyMenu_ChooseGiveTarget(menu);
        return;
    default:
        *state = PARTY_MENU_STATE_CLOSE;
        return;
    }
}

// Carries out one frame of the current state and stores the state for the next frame. An unknown
// value closes the menu. PARTY_MENU_STATE_CLOSING must not arrive here, since the default branch
// would send it back to PARTY_MENU_STATE_CLOSE and start the fade again.
void RunState(PartyMenu *menu, u32 *state)
{
    switch (*state) {
    case PARTY_MENU_STATE_OPEN:
        if (ScreenWipe_IsDone()) {
            *state = StateAfterOpening(menu);
        }
        return;
    case PARTY_MENU_STATE_ITEM_TARGET:
    case PARTY_MENU_STATE_ITEM_EFFECT:
    case PARTY_MENU_STATE_PP_LIST:
    case PARTY_MENU_STATE_REVIVE_ALL:
    case PARTY_MENU_STATE_MACHINE_TARGET:
    case PARTY_MENU_STATE_WRITE_MOVE:
    case PARTY_MENU_STATE_WAIT_AND_CLOSE:
    case PARTY_MENU_STATE_FORM_CHANGE_ITEM:
    case PARTY_MENU_STATE_GIVE_TARGET:
        RunItemStates(menu, state);
        return;
    case PARTY_MENU_STATE_INPUT:
        RunInput(menu, state);
        return;
    case PARTY_MENU_STATE_COMMANDS:
        PartyMenu_CommandMenuInput(menu, state);
        return;
    case PARTY_MENU_STATE_MESSAGE_TO_INPUT:
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            BackToInput(menu, state);
        }
        return;
    case PARTY_MENU_STATE_SUB_MENU:
        PartyMenu_SubMenuInput(menu, state);
        return;
    // Whoever enters this state must have set nextState first, as it is taken over without a
    // check.
    case PARTY_MENU_STATE_WAIT_PRINTER:
        // Messages print at once; the next state follows.
        menu->messageBusy = false;
        *state = menu->nextState;
        return;
    // The window is opened in one frame and first asked for an answer in the next.
    case PARTY_MENU_STATE_YES_NO_OPEN:
        menu->yesNo = PartyMenu_OpenYesNo(menu);
        *state = PARTY_MENU_STATE_YES_NO;
        return;
    case PARTY_MENU_STATE_YES_NO:
        AnswerYesNo(menu, state);
        return;
    case PARTY_MENU_STATE_SWITCH_CHOICE:
        *state = PartyMenu_SwitchInput(menu);
        return;
    case PARTY_MENU_STATE_SWITCH_ANIMATION:
        *state = PartyMenu_SwitchAnimate(menu);
        return;
    case PARTY_MENU_STATE_HP_SHARE:
        *state = PartyMenu_HpShareInput(menu);
        return;
    case PARTY_MENU_STATE_CLOSE:
        StartClose(menu, state);
        return;
    default:
        *state = PARTY_MENU_STATE_CLOSE;
        return;
    }
}

// Brings the finished frame to the display during vertical blank. It works on the menu record, so
// PartyMenu_Init registers it last and PartyMenu_Exit removes it before freeing anything.
void VBlank(void *data)
{
    PartyMenu_RunScreenUpdates(static_cast<PartyMenu *>(data));
    PartyMenu_TransferSprites(static_cast<PartyMenu *>(data));
}

} // namespace

// Opens nothing itself: the caller has to make the returned value the next state. AnswerYesNo
// later calls the chosen function once and takes its return value as the state to go on with; a
// null function leads back to the panel choice.
u32 PartyMenu_AskYesNo(PartyMenu *menu, u32 (*onYes)(PartyMenu *menu), u32 (*onNo)(PartyMenu *menu))
{
    menu->onYes = onYes;
    menu->onNo = onNo;
    return PARTY_MENU_STATE_YES_NO_OPEN;
}

// Returns 1 on failure as well as on success. What marks a failed start is the null process data,
// on which PartyMenu_Main and PartyMenu_Exit both return 1 at once, leaving the launch record's
// slot as it was.
s32 PartyMenu_Init(Process *process, u32 *)
{
    auto *args = static_cast<PartyMenuArgs *>(Process_GetArgs(process));
    process->data = nullptr;
    if (args == nullptr) {
        return 1;
    }
    // Bit 7 is split off before the range check: 0x83 gives mode 3 here, and the bit itself is
    // read again below for the cancel flag.
    const u8 mode = args->mode & static_cast<u8>(~PARTY_MENU_MODE_NO_CANCEL);
    // A mode past the table ends at once.
    if (mode >= PARTY_MENU_MODE_COUNT) {
        return 1;
    }
    // The heap comes before everything else because the menu record itself lies in it.
    if (Heap_Create(kParentHeap, PARTY_MENU_HEAP, PARTY_MENU_HEAP_SIZE) == 0) {
        std::fprintf(stderr, "party menu: heap %u could not be made\n", PARTY_MENU_HEAP);
        return 1;
    }
    auto *menu = static_cast<PartyMenu *>(Process_AllocData(process, sizeof(PartyMenu), PARTY_MENU_HEAP));
    if (menu == nullptr) {
        // PartyMenu_Exit returns early without a menu record, so the heap has to be given back
        // here.
        Heap_Destroy(PARTY_MENU_HEAP);
        return 1;
    }
    // The teardown relies on this clear: FreeStrings skips null pointers, and fields not yet set
    // must read as null.
    std::memset(menu, 0, sizeof(*menu));
    menu->args = args;
    menu->mode = mode;
    menu->layout = args->byte <= 2 ? args->byte : 0;
    // A relaunch's slot past the four moves is none chosen.
    if (args->moveSlot > 4) {
        args->moveSlot = 4;
    }
    // The egg choice cannot be cancelled even when the launcher left bit 7 clear.
    const bool noCancel = (args->mode & PARTY_MENU_MODE_NO_CANCEL) != 0 || mode == PARTY_MENU_MODE_CHOOSE_EGG;
    menu->flags = noCancel ? PARTY_MENU_FLAG_NO_CANCEL : 0;
    // After the clear these would read as message 0, so -1 marks that nothing is shown yet.
    menu->prompt = -1;
    menu->header = -1;
    menu->shownMessage = -1;
    // The former callback goes first, so that it cannot run while the layers are reset and the
    // menu is being built.
    VBlank_SetCallback(nullptr, nullptr);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    CreateStrings(menu);
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, kWipeType, kWipeType, SCREEN_WIPE_BLACK, kWipeSteps, 1,
        PARTY_MENU_HEAP);
    PartyMenu_InitSelection(menu);
    PartyMenu_InitScreens(menu);
    PartyMenu_SetupButtons(menu);
    PartyMenu_DrawPanels(menu);
    PartyMenu_InitSprites(menu);
    // The cursor needs the panels' present flags, and the palettes, highlight and cursor sprite
    // below need the cursor, so this order has to stay.
    menu->cursor = StartCursor(menu, args->slot);
    menu->lastPanel = menu->cursor;
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        PartyMenu_SetPanelPalette(menu, slot);
    }
    PartyMenu_Highlight(menu, menu->cursor, true);
    PartyMenu_PlaceCursor(menu);
    PartyMenu_ShowPrompt(menu, OpeningPrompt(args, mode));
    if (mode == PARTY_MENU_MODE_LEARN_ITEM || mode == PARTY_MENU_MODE_LEARN_MOVE) {
        menu->cursorPalette = 1;
    }
    PartyMenu_DrawScreens(menu);
    // Modes without touch buttons show no buttons to touch.
    if (!PartyMenu_HasTouchButtons(mode) && menu->screen != nullptr) {
        Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
    }
    PartyMenu_UpdateSprites(menu);
    VBlank_SetCallback(VBlank, menu);
    return 1;
}

// Returns 0 while the menu runs and 1 when it is done. In a normal frame the state acts first and
// the icons, sprites and screens follow, so they show what it has just changed.
s32 PartyMenu_Main(Process *process, u32 *subState)
{
    PartyMenu *menu = MenuOf(process);
    if (menu == nullptr) {
        return 1;
    }
    if (*subState == PARTY_MENU_STATE_CLOSING) {
        // The icons and marks go on moving while the screen fades out.
        PartyMenu_UpdateIcons(menu);
        PartyMenu_UpdateSprites(menu);
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // The only place that writes the cursor back, shared by every way out. Until the fade ends
        // the record still holds the launch slot.
        menu->args->slot = menu->cursor;
        return 1;
    }
    RunState(menu, subState);
    PartyMenu_UpdateIcons(menu);
    PartyMenu_UpdateSprites(menu);
    PartyMenu_UpdateTouchFeedback(menu);
    PartyMenu_DrawScreens(menu);
    return 0;
}

s32 PartyMenu_Exit(Process *process, u32 *)
{
    PartyMenu *menu = MenuOf(process);
    if (menu == nullptr) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    PartyMenu_CloseYesNo(menu->yesNo);
    menu->yesNo = nullptr;
    FormChangeEffect_Free(menu);
    PartyMenu_FreeSelection(menu);
    // A wipe still running holds blocks of heap 12.
    if (!ScreenWipe_IsDone()) {
        ScreenWipe_Abort();
    }
    PartyMenu_FreeSprites(menu);
    PartyMenu_FreeScreens(menu);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    FreeStrings(menu);
    // The record holds the pointers released above and lies in the menu's heap, so it goes after
    // them and the heap goes last.
    Process_FreeData(process);
    Heap_Destroy(PARTY_MENU_HEAP);
    return 1;
}

const ProcessTemplate PartyMenu_ProcessTemplate { PartyMenu_Init, PartyMenu_Main, PartyMenu_Exit, -1 };
