// Sub-screen 6: what the player wants for the deposited creature. A letter
// group, a seen species of it, the gender when the species has two, a
// level range, and the confirmation that builds the deposit record.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/online/trade/trade_deposit_drawing.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"

#include <cstring>
#include <iterator>

namespace {

// Placeholder in wanted.gender while the species leaves the choice open. Gender overwrites it with
// the chosen row plus one.
constexpr s32 kGenderOpen = 3;

// Entries of the trade text bank, passed by Print to the message window.
enum WantedMessage : s32 {
    MESSAGE_CHOOSE_SPECIES = 9,
    MESSAGE_CHOOSE_GENDER = 10,
    MESSAGE_CHOOSE_LEVEL = 11,
    MESSAGE_CONFIRM = 23,
};

// The values index kWantedStates, so a new state needs its handler at the same position there and
// WANTED_STATES moved past it.
enum WantedState : s32 {
    WANTED_START = 0,
    WANTED_ADD_LISTS = 1,
    WANTED_LEAVE = 2,
    WANTED_OPEN_LETTERS = 3,
    WANTED_LETTER = 4,
    WANTED_OPEN_SPECIES = 5,
    WANTED_SPECIES = 6,
    WANTED_ASK_GENDER = 7,
    WANTED_OPEN_GENDERS = 8,
    WANTED_GENDER = 9,
    WANTED_ASK_LEVEL = 10,
    WANTED_OPEN_LEVELS = 11,
    WANTED_LEVEL = 12,
    WANTED_ASK_CONFIRM = 13,
    WANTED_OPEN_YES_NO = 14,
    WANTED_CONFIRM = 15,
    WANTED_WAIT_MESSAGE = 16,
    WANTED_STATES = 17,
};

// The drawing: the title, the wanted and offered panels, and the lists in
// their windows (the letters stay drawn while a group's species show).
constexpr u32 kSpeed = 1;
constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 1, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 0 } };
constexpr TradeDepositPicture kPicture { 1, 96, 11, 23, 0 };
constexpr u32 kTitle = 90;
// Indices into kWindows. The windows after a panel's first one belong to the same block: 1 to 3
// lie at rows 4, 6 and 8, and 4 to 6 at rows 13, 15 and 17.
enum WantedWindow : u32 { WINDOW_TITLE = 0, WINDOW_WANTED = 1, WINDOW_OFFERED = 4 };
// Base tiles past the message window's (40-147) on layer 0.
const WindowTemplate kWindows[] = { { 0, 1, 1, 28, 2, TRADE_TEXT_PALETTE, 150 },
    { 0, 1, 4, 11, 2, TRADE_TEXT_PALETTE, 206 }, { 0, 3, 6, 11, 2, TRADE_TEXT_PALETTE, 228 },
    { 0, 1, 8, 11, 2, TRADE_TEXT_PALETTE, 250 }, { 0, 1, 13, 11, 2, TRADE_TEXT_PALETTE, 272 },
    { 0, 3, 15, 11, 2, TRADE_TEXT_PALETTE, 294 }, { 0, 1, 17, 11, 2, TRADE_TEXT_PALETTE, 316 } };
// Base tiles run on from the last panel window: 316 + 11 x 2 = 338, so 340 is free. The 4 x 13
// tiles here end at 392, where the next list begins, so letters and species can be on screen
// together.
const WindowTemplate kLetterPlace = { 0, 15, 5, 4, 13, TRADE_TEXT_PALETTE, 340 };
// Species, gender and level lists share base tile 392. They can, because all three run on
// work->list and so one of them at most is open.
const WindowTemplate kSpeciesPlace = { 0, 21, 5, 10, 13, TRADE_TEXT_PALETTE, 392 };
const WindowTemplate kGenderPlace = { 0, 21, 10, 10, 8, TRADE_TEXT_PALETTE, 392 };
// The largest user of the shared tiles: 392 + 16 x 13 = 600, exactly where the yes/no window
// starts. A wider or taller list would overwrite that window's tiles.
const WindowTemplate kLevelPlace = { 0, 15, 5, 16, 13, TRADE_TEXT_PALETTE, 392 };
const WindowTemplate kYesNoPlace = { 0, 23, 15, 7, 4, TRADE_TEXT_PALETTE, 600 };
// ShowLists walks these from first to last, so the yes/no view has to stay at the end of the
// range.
enum WantedView : u32 { VIEW_LETTERS = 0, VIEW_LIST = 1, VIEW_YES_NO = 2 };

// Builds the whole picture once, from Init. When no drawing can be had it stops here, and the
// states still run without one.
void Draw(TradeExchangeWork *work)
{
    if (TradeDeposit_Draw(work, kLayers, static_cast<u32>(std::size(kLayers)), kPicture, kWindows,
            static_cast<u32>(std::size(kWindows)))
        == nullptr) {
        return;
    }
    TradeDeposit_PrintEntry(work, WINDOW_TITLE, kTitle, 0, 1, 0, TradeColours(15, 14, 0), true);
    TradeDeposit_DrawWantedPanel(work, WINDOW_WANTED);
    TradeDeposit_DrawOfferedPanel(work, WINDOW_OFFERED);
}

// Ties a state that waits for list input to the view, window and text bank its list is drawn with.
struct ListPlace {
    s32 state;
    u32 view;
    const WindowTemplate *place;
    u32 bank;
};
// The opening states are missing on purpose: their handlers move on to the input state before
// ShowLists runs, so the list appears in the same frame. A state without a row shows no list of
// its own.
const ListPlace kListPlaces[] = {
    { WANTED_LETTER, VIEW_LETTERS, &kLetterPlace, TRADE_LIST_TRADE_BANK },
    { WANTED_SPECIES, VIEW_LIST, &kSpeciesPlace, TRADE_LIST_SPECIES_BANK },
    { WANTED_GENDER, VIEW_LIST, &kGenderPlace, TRADE_LIST_TRADE_BANK },
    { WANTED_LEVEL, VIEW_LIST, &kLevelPlace, TRADE_LIST_TRADE_BANK },
    { WANTED_CONFIRM, VIEW_YES_NO, &kYesNoPlace, TRADE_LIST_YES_NO },
};

// The views follow the logic's lists.
void ShowLists(TradeExchangeWork *work)
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    const ListPlace *shown = nullptr;
    for (const ListPlace &p : kListPlaces) {
        if (p.state == work->state) {
            shown = &p;
        }
    }
    // The letters are kept from the frame Letter picks a group, when the state is already
    // WANTED_OPEN_SPECIES. Without that state here they would vanish for a frame before the
    // species list opens.
    const bool keepLetters = work->state == WANTED_OPEN_SPECIES || work->state == WANTED_SPECIES;
    for (u32 view = VIEW_LETTERS; view <= VIEW_YES_NO; view++) {
        const bool mine = shown != nullptr && shown->view == view;
        // The yes/no question has its own list in work->choice; the other two views read
        // work->list. Views that don't belong to the current state are passed null.
        const TradeList *list = mine ? (view == VIEW_YES_NO ? &work->choice : &work->list) : nullptr;
        TradeDeposit_ShowList(work, view, list, mine ? shown->place : nullptr, mine ? shown->bank : 0,
            view == VIEW_LETTERS && keepLetters);
    }
}

// Prints a message and parks the screen in WANTED_WAIT_MESSAGE; once the text is done, WaitMessage
// moves on to the state given in then.
void Print(TradeExchangeWork *work, s32 message, s32 then)
{
    TradeExchange_UseMessageLine(work, true);
    TradeApp_PrintMessage(work, static_cast<u32>(message), kSpeed);
    TradeExchange_SetState(work, WANTED_WAIT_MESSAGE, then);
}

// Keeps the place in a group's species list. listPositions holds the scrolls of all groups first,
// then the cursors, so group 2 uses entries 2 and TRADE_LETTER_GROUPS + 2. A group out of range
// falls back to 0 instead of writing outside the array.
void RememberSpeciesRows(TradeExchangeWork *work)
{
    const s32 g = work->letterGroup >= 0 && work->letterGroup < TRADE_LETTER_GROUPS ? work->letterGroup : 0;
    work->listPositions[g] = work->list.scroll;
    work->listPositions[TRADE_LETTER_GROUPS + g] = work->list.cursor;
}

// Prints the wanted panel's text and then draws it. A levelRow of -1 stands for no level chosen
// yet.
void PrintWanted(TradeExchangeWork *work, s32 levelRow)
{
    TradeExchange_PrintWantedPanel(work, work->wanted.species, work->wanted.gender, levelRow);
    TradeDeposit_DrawWantedPanel(work, WINDOW_WANTED);
}

// Also the way back from the species, gender and level lists: the first question is asked again.
// Handlers return 3 to be called again; Leave alone returns 4.
s32 Start(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_SPECIES, WANTED_ADD_LISTS);
    return 3;
}

s32 AddLists(TradeExchangeWork *work)
{
    work->state = WANTED_OPEN_LETTERS;
    return 3;
}

// Ends the screen. SetNextScreen must have been called before, as the wipe depends on nextScreen.
// The state goes back to the start, and Exit does the actual change of screen.
s32 Leave(TradeExchangeWork *work)
{
    if (work->nextScreen == TRADE_SCREEN_CONNECTION) {
        work->wipeBoth = 1;
    }
    TradeExchange_StartWipe(work, 0, static_cast<u32>(work->nextScreen == TRADE_SCREEN_CONNECTION));
    work->state = WANTED_START;
    return 4;
}

s32 OpenLetters(TradeExchangeWork *work)
{
    TradeExchange_OpenLetterList(work);
    work->state = WANTED_LETTER;
    return 3;
}

// Takes the letter group. The rows count from 1, so row 1 becomes group 0. Cancel leaves for the
// box screen.
s32 Letter(TradeExchangeWork *work)
{
    const s32 letter = TradeExchange_ListInput(&work->list);
    if (letter == TRADE_LIST_NONE) {
        return 3;
    }
    // Scroll and cursor are saved while the list is still open, before CloseList.
    work->letterScroll = work->list.scroll;
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    work->letterCursor = work->list.cursor;
    TradeExchange_CloseList(&work->list);
    if (letter == TRADE_LIST_CANCEL) {
        TradeExchange_ClearMessage(work);
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, 5);
        work->state = WANTED_LEAVE;
        return 3;
    }
    work->letterGroup = letter - 1;
    work->state = WANTED_OPEN_SPECIES;
    return 3;
}

s32 OpenSpecies(TradeExchangeWork *work)
{
    TradeExchange_OpenSpeciesList(work, work->letterGroup);
    work->state = WANTED_SPECIES;
    return 3;
}

// Takes the species and decides whether the gender has to be asked for.
s32 Species(TradeExchangeWork *work)
{
    const s32 species = TradeExchange_ListInput(&work->list);
    if (species == TRADE_LIST_NONE) {
        return 3;
    }
    RememberSpeciesRows(work);
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    TradeExchange_CloseList(&work->list);
    // Back and cancel both return to the letters, through the first message.
    if (species == TRADE_LIST_BACK || species == TRADE_LIST_CANCEL) {
        work->state = WANTED_START;
        return 3;
    }
    work->wanted.species = static_cast<u16>(species);
    // Nonzero is the one gender the species can have, 0 means a choice. A fixed 2 is stored as
    // gender 2 and goes straight to the level; a 0 is stored as 3 and goes to the gender question.
    const u32 fixed = TradeExchange_FixedGender(work->wanted.species);
    // Kept beyond this handler because Level needs it to find the right way back.
    work->genderRatio = static_cast<u8>(fixed);
    work->wanted.gender = static_cast<u8>(fixed != 0 ? fixed : kGenderOpen);
    PrintWanted(work, -1);
    work->state = fixed != 0 ? WANTED_ASK_LEVEL : WANTED_ASK_GENDER;
    return 3;
}

s32 AskGender(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_GENDER, WANTED_OPEN_GENDERS);
    return 3;
}

s32 OpenGenders(TradeExchangeWork *work)
{
    TradeExchange_OpenGenderList(work);
    work->state = WANTED_GENDER;
    return 3;
}

s32 Gender(TradeExchangeWork *work)
{
    const s32 gender = TradeExchange_ListInput(&work->list);
    if (gender == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    TradeExchange_CloseList(&work->list);
    // TRADE_LIST_NONE was handled above, so a negative value here is a way out of the list and
    // leads back to the letters.
    if (gender < 0) {
        TradeExchange_ClearMessage(work);
        work->state = WANTED_START;
        return 3;
    }
    // Rows count from 0 and genders from 1: row 0 stores 1.
    work->wanted.gender = static_cast<u8>(gender + 1);
    PrintWanted(work, -1);
    work->state = WANTED_ASK_LEVEL;
    return 3;
}

s32 AskLevel(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_LEVEL, WANTED_OPEN_LEVELS);
    return 3;
}

s32 OpenLevels(TradeExchangeWork *work)
{
    TradeExchange_OpenLevelList(work, TRADE_LEVELS_DEPOSIT);
    work->state = WANTED_LEVEL;
    return 3;
}

s32 Level(TradeExchangeWork *work)
{
    const s32 row = TradeExchange_ListInput(&work->list);
    if (row == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    TradeExchange_CloseList(&work->list);
    // SetLevelRow returns 0 when the row picks no level range, which is treated as going back.
    if (TradeExchange_SetLevelRow(&work->wanted, row, TRADE_LEVELS_DEPOSIT) == 0) {
        // Back: to the letters when the species fixed the gender.
        TradeExchange_ClearMessage(work);
        work->state = work->genderRatio != 0 ? WANTED_START : WANTED_ASK_GENDER;
        return 3;
    }
    PrintWanted(work, row);
    work->state = WANTED_ASK_CONFIRM;
    return 3;
}

s32 AskConfirm(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CONFIRM, WANTED_OPEN_YES_NO);
    return 3;
}

s32 OpenYesNo(TradeExchangeWork *work)
{
    TradeExchange_OpenYesNo(&work->choice);
    work->state = WANTED_CONFIRM;
    return 3;
}

// Answer 1 builds the deposit record and goes on to the transfer screen with argument 7, its
// deposit sequence. Other answers return to the box screen.
s32 Confirm(TradeExchangeWork *work)
{
    const s32 answer = TradeExchange_ListInput(&work->choice);
    if (answer == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (answer == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, 7);
        work->wipeBoth = 1;
        // Cleared first, so nothing of an earlier record stays in a field the builder leaves
        // alone.
        work->ownRecord = {};
        TradeExchange_BuildDepositRecord(&work->ownRecord, work);
    } else {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, 5);
    }
    work->state = WANTED_LEAVE;
    return 3;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

using WantedFn = s32 (*)(TradeExchangeWork *work);
// Indexed by WantedState; the order must match the enum.
const WantedFn kWantedStates[WANTED_STATES] = { Start, AddLists, Leave, OpenLetters, Letter, OpenSpecies, Species,
    AskGender, OpenGenders, Gender, AskLevel, OpenLevels, Level, AskConfirm, OpenYesNo, Confirm, WaitMessage };

} // namespace

// Starts with no choice made. The species order loaded here is released by Exit, and both panels'
// texts are printed before Draw shows them. wipeBoth comes from the screen before: it shapes this
// wipe and is then cleared so that it counts once.
s32 TradeWantedScreen_Init(TradeExchangeWork *work)
{
    TradeExchange_LoadSpeciesOrder(work);
    std::memset(work->listPositions, 0, sizeof work->listPositions);
    work->letterScroll = 0;
    work->letterCursor = 0;
    work->letterGroup = 0;
    work->genderRatio = 0;
    work->wanted = {};
    work->message = 0;
    TradeExchange_CloseList(&work->list);
    TradeExchange_CloseList(&work->choice);
    TradeExchange_PrintWantedPanel(work, 0, 0, -1);
    TradeExchange_PrintOfferedPanel(work, work->offered);
    Draw(work);
    TradeExchange_StartWipe(work, 1, static_cast<u32>(work->wipeBoth == 1));
    work->wipeBoth = 0;
    work->state = WANTED_START;
    return 2;
}

s32 TradeWantedScreen_Main(TradeExchangeWork *work)
{
    // A state outside the table restarts the screen instead of calling through a bad entry.
    if (work->state < 0 || work->state >= WANTED_STATES) {
        work->state = WANTED_START;
    }
    const s32 result = kWantedStates[work->state](work);
    // Runs after the handler so that the views match the state it has just set.
    ShowLists(work);
    return result;
}

// Undoes Init, closing lists that may still be open, and advances to the screen chosen by
// SetNextScreen last.
s32 TradeWantedScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_FreeSpeciesOrder(work);
    TradeExchange_CloseList(&work->list);
    TradeExchange_CloseList(&work->choice);
    TradeDeposit_Undraw(work);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
