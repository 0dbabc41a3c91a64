// Sub-screen 4: the search's criteria, the request and its answer. The
// cursor walks two columns (four rows, two buttons); each row opens its
// list; the search button checks the criteria, sends them and waits.
#include "game/online/trade/trade_search_screens.h"

#include "game/data/link/trade_exchange_save.h"
#include "game/online/trade/trade_deposit_screens.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_trainer_sprites.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/sound/sound.h"
#include "game/system/frame/error_screen.h"
#include "game/system/input/input.h"

#include "base/hlx_server_clock.h"
#include "rtc/rtc.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSoundRefused = 1523;
constexpr u32 kSoundSearching = 1535;
// Counted in calls of the state handlers, not in seconds.
constexpr s32 kResultsPause = 46;
// A search asks for 3 records, plus kRecentBonus for each of the two saved dates that is recent:
// 3, 5 or 7.
constexpr s32 kBaseCount = 3;
constexpr s32 kRecentBonus = 2;
constexpr s32 kRecentDays = 2;
constexpr s32 kRows = 4;
// searchItem runs through both columns: 0 to 3 are the rows, 4 and 5 the buttons. CursorMove
// relies on the buttons coming after the rows.
constexpr u16 kSearchButton = 4;
constexpr u16 kBackButton = 5;
// The entry of the country list that leaves the country as it was.
constexpr s32 kCountryBack = 131;
constexpr u32 kSpeciesMax = 493;
constexpr u32 kSpeed = 1;
constexpr u32 kLeavingSpeed = 4;

enum SearchMessage : s32 {
    MESSAGE_CHOOSE = 8,
    MESSAGE_CHOOSE_SPECIES = 9,
    MESSAGE_CHOOSE_GENDER = 10,
    MESSAGE_CHOOSE_LEVEL = 11,
    MESSAGE_NO_SPECIES = 12,
    MESSAGE_SEARCHING = 13,
    MESSAGE_NONE_FOUND = 14,
    MESSAGE_QUIT = 15,
    MESSAGE_FOUND = 30,
    MESSAGE_TOUCH_ONE = 32,
    MESSAGE_SAME_SEARCH = 33,
    MESSAGE_NOT_REACHED = 38,
    MESSAGE_CONNECTION_LOST = 147,
    MESSAGE_LEAVING = 152,
    MESSAGE_CHOOSE_COUNTRY = 169,
};

// The values index kSearchStates. 28 has no name here, but it still takes up a slot in the table,
// which keeps 29 and 30 in place.
enum SearchState : s32 {
    SEARCH_START = 0,
    SEARCH_INPUT = 1,
    SEARCH_LEAVE = 2,
    SEARCH_ASK_SPECIES = 3,
    SEARCH_OPEN_LETTERS = 4,
    SEARCH_LETTER = 5,
    SEARCH_OPEN_SPECIES = 6,
    SEARCH_SPECIES = 7,
    SEARCH_ASK_GENDER = 8,
    SEARCH_OPEN_GENDERS = 9,
    SEARCH_GENDER = 10,
    SEARCH_ASK_LEVEL = 11,
    SEARCH_OPEN_LEVELS = 12,
    SEARCH_LEVEL = 13,
    SEARCH_ASK_COUNTRY = 14,
    SEARCH_OPEN_COUNTRIES = 15,
    SEARCH_COUNTRY = 16,
    SEARCH_BUTTON = 17,
    SEARCH_SEND = 18,
    SEARCH_WAIT = 19,
    SEARCH_ANSWERED = 20,
    SEARCH_PAUSE = 21,
    SEARCH_NOT_REACHED = 22,
    SEARCH_WAIT_MESSAGE = 23,
    SEARCH_WAIT_PAUSE = 24,
    SEARCH_ASK_QUIT = 25,
    SEARCH_QUIT = 26,
    SEARCH_HELD = 27, // a stop that returns holds the screen here
    SEARCH_LOST = 29,
    SEARCH_LEAVING = 30,
    SEARCH_STATES = 31,
};

// The fatal error in the form of a client call, so that a replaced client can bring its own stop,
// which may return.
void Halt()
{
    ErrorScreen_Fatal();
}

const TradeSearchClient kWebClient { TradeExchangeClient_Search, TradeExchangeClient_SearchRecord,
    TradeExchangeClient_IsIdle, TradeExchangeClient_GetResult, Halt };
// Send and Wait reach the network only through this copy, so replacing it redirects the whole
// search.
TradeSearchClient sClient = kWebClient;

// Starts a message and parks the screen in SEARCH_WAIT_MESSAGE; `then` is the state entered once
// the text is done. A caller wanting another waiting state has to set it after this call.
void Print(TradeExchangeWork *work, s32 message, s32 then, u32 speed = kSpeed)
{
    TradeApp_PrintMessage(work, static_cast<u32>(message), speed);
    TradeExchange_SetState(work, SEARCH_WAIT_MESSAGE, then);
}

// Plays the refusal sound and returns to input after the message, with the criteria untouched.
void Refuse(TradeExchangeWork *work, s32 message)
{
    Sound_PlayEffect(kSoundRefused);
    Print(work, message, SEARCH_INPUT);
}

// The stored dates are the trade block's packed ones; 0 was never set.
s32 DaysOf(u32 packed)
{
    // From the top byte down: year, month, day, weekday. 0x0A030502 gives year 10, month 3, day 5,
    // weekday 2.
    RtcDate date {};
    date.year = static_cast<s32>(packed >> 24);
    date.month = static_cast<s32>(packed >> 16 & 0xFF);
    date.day = static_cast<s32>(packed >> 8 & 0xFF);
    date.weekday = static_cast<s32>(packed & 0xFF);
    return RTC_DateToDays(&date);
}

// With today as day 100, days 98, 99 and 100 are recent. Day 97 is too old, day 101 lies in the
// future, and a negative day number means the date was not valid.
bool Recent(u32 packed, s32 today)
{
    const s32 days = DaysOf(packed);
    return days >= 0 && today >= days && today - days <= kRecentDays;
}

// Like the three functions after it, this only copies a criterion into searchPanels. It has to be
// called again whenever the criterion changes.
void PrintSpecies(TradeExchangeWork *work)
{
    const u32 species = work->searchWanted.species;
    work->searchPanels.speciesName = species >= 1 && species <= kSpeciesMax ? species : 0;
}

// An unset gender, 0, is shown as 3, while searchWanted keeps the 0.
void PrintGender(TradeExchangeWork *work)
{
    const u8 gender = work->searchWanted.gender;
    work->searchPanels.gender = gender >= 1 && gender <= 3 ? gender : 3;
}

// Levels that match no row of the search's list are shown with the message of row 0.
void PrintLevel(TradeExchangeWork *work)
{
    const s32 row = TradeExchange_FindLevelRow(work->searchWanted.minLevel, work->searchWanted.maxLevel,
        TRADE_LEVELS_SEARCH);
    work->searchPanels.levelMessage = TradeExchange_LevelRowMessage(row < 0 ? 0 : row, TRADE_LEVELS_SEARCH);
}

void PrintCountry(TradeExchangeWork *work)
{
    work->searchPanels.country = static_cast<u32>(work->searchCountry);
}

// The message is kept when another list follows at once or when the caller clears it itself.
void CloseList(TradeExchangeWork *work, bool clearMessage)
{
    TradeExchange_CloseList(&work->list);
    if (clearMessage) {
        work->message = 0;
    }
}

// Nothing wraps around. Right goes from any row to the search button, and Left from either button
// to the first row: from row 2, Right gives 4, Down gives 5, Left gives 0.
void CursorMove(TradeExchangeWork *work, u32 keys)
{
    const u16 item = work->searchItem;
    u16 next = item;
    const bool buttons = item >= kSearchButton;
    if ((keys & INPUT_KEY_UP) != 0) {
        next = buttons ? kSearchButton : static_cast<u16>(item > 0 ? item - 1 : item);
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        next = buttons ? kBackButton : static_cast<u16>(item + 1 < kRows ? item + 1 : item);
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        next = buttons ? item : kSearchButton;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        next = buttons ? 0 : item;
    }
    // At the end of a column next equals item, so the key makes no sound.
    if (next != item) {
        work->searchItem = next;
        Sound_PlayEffect(TRADE_SOUND_SELECT);
    }
}

// --- the state handlers ---

s32 Start(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE, SEARCH_INPUT);
    return 3;
}

s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    // The cursor moves before A is looked at, so Down and A in the same frame act on the item just
    // reached.
    CursorMove(work, keys);
    if ((keys & INPUT_KEY_A) != 0) {
        switch (work->searchItem) {
        case 0:
            work->state = SEARCH_ASK_SPECIES;
            break;
        case 1:
            // A nonzero genderRatio means the chosen species has one fixed gender. The row then
            // stays shut, without a sound.
            if (work->searchWanted.species != 0 && work->genderRatio != 0) {
                return 3; // the species fixed the gender
            }
            work->state = SEARCH_ASK_GENDER;
            break;
        case 2:
            work->state = SEARCH_ASK_LEVEL;
            break;
        case 3:
            work->state = SEARCH_ASK_COUNTRY;
            break;
        // Returns before the common select sound because SearchButton plays its own, for a refusal
        // or for the search.
        case kSearchButton:
            work->state = SEARCH_BUTTON;
            return 3;
        // The back button asks the same question as B.
        default:
            Print(work, MESSAGE_QUIT, SEARCH_ASK_QUIT);
            break;
        }
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        return 3;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        Print(work, MESSAGE_QUIT, SEARCH_ASK_QUIT);
        return 3;
    }
    // Set only after the pause that follows a successful search. Until then touches on partners
    // are ignored.
    if (work->resultsSelectable != 0) {
        const s32 index = TradeExchange_TouchedPartner(work->resultCount);
        if (index >= 0) {
            Sound_PlayEffect(TRADE_SOUND_SELECT);
            TradeExchange_TouchPartner(work, index);
            TradeExchange_SetNextScreen(work, TRADE_SCREEN_RESULT, 0);
            // The result screen reads its record through this index, so it is set before leaving.
            work->resultIndex = index;
            work->state = SEARCH_LEAVE;
        }
    }
    return 3;
}

s32 Leave(TradeExchangeWork *work)
{
    // The flag outlives this screen: an Init passes it to its wipe and then clears it.
    if (work->nextScreen == TRADE_SCREEN_CONNECTION) {
        work->wipeBoth = 1;
    }
    work->state = SEARCH_START;
    return 4;
}

s32 AskSpecies(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_SPECIES, SEARCH_OPEN_LETTERS);
    return 3;
}

// The remembered scroll and cursor are put in after the list is opened, so that it starts where
// the player last chose.
s32 OpenLetters(TradeExchangeWork *work)
{
    TradeExchange_OpenLetterList(work);
    work->list.scroll = work->letterScroll;
    work->list.cursor = work->letterCursor;
    work->state = SEARCH_LETTER;
    return 3;
}

s32 Letter(TradeExchangeWork *work)
{
    const s32 letter = TradeExchange_ListInput(&work->list);
    if (letter == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    // Stored before the list is closed, and also when the player backs out.
    work->letterScroll = work->list.scroll;
    work->letterCursor = work->list.cursor;
    // Entries 1 to TRADE_LETTER_GROUPS are letter groups, kept from 0: entry 3 becomes group 2.
    // Any other entry gives up the choice and goes back to the first prompt.
    if (letter >= 1 && letter <= TRADE_LETTER_GROUPS) {
        CloseList(work, false);
        work->letterGroup = letter - 1;
        work->state = SEARCH_OPEN_SPECIES;
    } else {
        CloseList(work, true);
        work->state = SEARCH_START;
    }
    return 3;
}

s32 OpenSpecies(TradeExchangeWork *work)
{
    TradeExchange_OpenSpeciesList(work, work->letterGroup);
    // An index for listPositions has to lie inside the groups, so a group out of range uses the
    // place of group 0.
    const s32 g = work->letterGroup >= 0 && work->letterGroup < TRADE_LETTER_GROUPS ? work->letterGroup : 0;
    // listPositions holds the scrolls of all groups first, then their cursors: group 2 uses
    // entries 2 and TRADE_LETTER_GROUPS + 2. A stored cursor past the end of the list is not
    // restored.
    if (work->listPositions[TRADE_LETTER_GROUPS + g] < work->list.count) {
        work->list.scroll = work->listPositions[g];
        work->list.cursor = work->listPositions[TRADE_LETTER_GROUPS + g];
    }
    work->state = SEARCH_SPECIES;
    return 3;
}

// Stores the list position, then either returns to the letters or takes the species. The message
// is kept on the way back and cleared only once a species is set.
s32 Species(TradeExchangeWork *work)
{
    const s32 species = TradeExchange_ListInput(&work->list);
    if (species == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    const s32 g = work->letterGroup >= 0 && work->letterGroup < TRADE_LETTER_GROUPS ? work->letterGroup : 0;
    work->listPositions[g] = work->list.scroll;
    work->listPositions[TRADE_LETTER_GROUPS + g] = work->list.cursor;
    CloseList(work, false);
    if (species < 1 || species > static_cast<s32>(kSpeciesMax)) {
        work->state = SEARCH_OPEN_LETTERS; // back to the letters
        return 3;
    }
    work->searchWanted.species = static_cast<u16>(species);
    PrintSpecies(work);
    const u32 fixed = TradeExchange_FixedGender(work->searchWanted.species);
    work->genderRatio = static_cast<u8>(fixed);
    // A species with a fixed gender overwrites the one chosen earlier. With 0 the earlier choice
    // stays, and the gender row can be opened again.
    if (fixed != 0) {
        work->searchWanted.gender = static_cast<u8>(fixed);
        PrintGender(work);
    }
    work->message = 0;
    work->state = SEARCH_START;
    return 3;
}

s32 AskGender(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_GENDER, SEARCH_OPEN_GENDERS);
    return 3;
}

s32 OpenGenders(TradeExchangeWork *work)
{
    TradeExchange_OpenGenderList(work);
    work->state = SEARCH_GENDER;
    return 3;
}

s32 Gender(TradeExchangeWork *work)
{
    const s32 gender = TradeExchange_ListInput(&work->list);
    if (gender == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    // List entries 0 to 2 are stored as genders 1 to 3. Any other entry closes the list and
    // changes nothing.
    if (gender >= 0 && gender <= 2) {
        work->searchWanted.gender = static_cast<u8>(gender + 1);
        PrintGender(work);
    }
    CloseList(work, true);
    work->state = SEARCH_START;
    return 3;
}

s32 AskLevel(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_LEVEL, SEARCH_OPEN_LEVELS);
    return 3;
}

s32 OpenLevels(TradeExchangeWork *work)
{
    TradeExchange_OpenLevelList(work, TRADE_LEVELS_SEARCH);
    work->state = SEARCH_LEVEL;
    return 3;
}

s32 Level(TradeExchangeWork *work)
{
    const s32 row = TradeExchange_ListInput(&work->list);
    if (row == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    // A result of 0 means the row set no levels, so the shown level stays as it is.
    if (TradeExchange_SetLevelRow(&work->searchWanted, row, TRADE_LEVELS_SEARCH) != 0) {
        PrintLevel(work);
    }
    CloseList(work, true);
    work->state = SEARCH_START;
    return 3;
}

s32 AskCountry(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE_COUNTRY, SEARCH_OPEN_COUNTRIES);
    return 3;
}

s32 OpenCountries(TradeExchangeWork *work)
{
    TradeExchange_OpenCountryList(work);
    work->state = SEARCH_COUNTRY;
    return 3;
}

s32 Country(TradeExchangeWork *work)
{
    const s32 entry = TradeExchange_ListInput(&work->list);
    if (entry == TRADE_LIST_NONE) {
        return 3;
    }
    Sound_PlayEffect(TRADE_SOUND_SELECT);
    // Only a real entry changes searchCountry. Its value 0 stands for no particular country, and
    // Send then uses the shorter request.
    if (entry >= 0 && entry != kCountryBack) {
        TradeExchange_SetCountryFromList(work, entry);
        PrintCountry(work);
    }
    CloseList(work, true);
    work->state = SEARCH_START;
    return 3;
}

// Compares all five criteria with those of the last search sent. Changing just one of them, the
// country included, makes it a new search.
bool SameAsLast(const TradeExchangeWork *work)
{
    const TradeWanted &a = work->searchWanted;
    const TradeWanted &b = work->lastSearchWanted;
    return a.species == b.species && a.gender == b.gender && a.minLevel == b.minLevel && a.maxLevel == b.maxLevel
        && work->searchCountry == work->lastSearchCountry;
}

// The species check comes first, so a search without a species gets that message even if the last
// stored one is 0 too. The searching sound started here runs on until Wait stops it.
s32 SearchButton(TradeExchangeWork *work)
{
    if (work->searchWanted.species == 0) {
        Refuse(work, MESSAGE_NO_SPECIES);
    } else if (SameAsLast(work)) {
        Refuse(work, MESSAGE_SAME_SEARCH);
    } else {
        Sound_PlayEffect(kSoundSearching);
        TradeExchange_SettlePartners(work);
        Print(work, MESSAGE_SEARCHING, SEARCH_SEND);
    }
    return 3;
}

// Works out how many records to ask for, starts one of two requests and returns at once; Wait then
// polls for the end.
s32 Send(TradeExchangeWork *work)
{
    RtcDate today {};
    RtcTime time {};
    if (HLX_GetServerDateTime(&today, &time) == 0) {
        RTC_GetDate(&today); // no service date yet: the device's
    }
    const TradeExchangeSaveBlock *block = work->args->tradeBlock;
    // Without a trade block there are no dates to reward, so the base count of 3 is used.
    const s32 count = block != nullptr
        ? TradeExchange_SearchCount(block->exchangeDate, block->receptionDate, &today)
        : kBaseCount;
    const TradeWanted &w = work->searchWanted;
    // Cleared before the request, so that records of the previous search cannot show up behind a
    // shorter answer.
    std::memset(work->results, 0, sizeof work->results);
    if (work->searchCountry != 0) {
        TradeExchangeSearchRequest request {};
        request.wantedSpecies = w.species;
        request.wantedGender = w.gender;
        request.minLevel = w.minLevel;
        request.maxLevel = w.maxLevel;
        request.count = static_cast<s8>(count);
        request.country = static_cast<u8>(work->searchCountry);
        work->searchFormSize = sizeof request;
        sClient.searchRecord(&request, work->results);
    } else {
        // The species goes in low byte first: 493 is 0x01ED, so key[0] is 0xED and key[1] is 0x01.
        // key[5] stays 0.
        u8 key[6] {};
        key[0] = static_cast<u8>(w.species);
        key[1] = static_cast<u8>(w.species >> 8);
        key[2] = w.gender;
        key[3] = w.minLevel;
        key[4] = w.maxLevel;
        work->searchFormSize = sizeof key + 1;
        sClient.search(key, count, work->results);
    }
    // Kept because Wait checks the answer against the number asked for.
    work->searchCount = count;
    // Remembered when the request is sent, not when it succeeds, so repeating a search that found
    // nothing is refused as well. NotReached undoes this for a service that could not be reached.
    work->lastSearchWanted = work->searchWanted;
    work->lastSearchCountry = work->searchCountry;
    work->pollFrames = 0;
    // Partners of the previous search must not be touched while their records are being replaced.
    work->resultsSelectable = 0;
    work->state = SEARCH_WAIT;
    return 3;
}

// Called once a frame while the client is busy, and reads the result only when it is idle. Each
// way out of the wait stops the searching sound.
s32 Wait(TradeExchangeWork *work)
{
    if (sClient.isIdle() == 0) {
        if (++work->pollFrames >= TRADE_POLL_LIMIT) {
            Sound_StopEffect(kSoundSearching, 0);
            // The state is set before the halt because a replaced client's halt may return; the
            // screen then stays in Held instead of polling on.
            work->state = SEARCH_HELD;
            sClient.halt();
        }
        return 3;
    }
    const s32 result = sClient.getResult();
    Sound_StopEffect(kSoundSearching, 0);
    // The result is a number of records and must fit both the count asked for and the array. After
    // asking for 5, results 0 to 5 are accepted and 6 falls through to the halt.
    if (result >= 0 && result <= work->searchCount && result <= TRADE_RESULTS_MAX) {
        work->resultCount = result;
        TradeExchange_ShowPartners(work, result, 1);
        work->state = SEARCH_ANSWERED;
    } else if (result == TRADE_RESULT_UNREACHABLE || result == TRADE_RESULT_CLIENT_FAULT) {
        work->state = SEARCH_NOT_REACHED;
    } else if (result == TRADE_RESULT_CONNECTION_LOST || result == TRADE_RESULT_SERVER_ERROR) {
        work->state = SEARCH_LOST;
    } else {
        // -13, or more records than were asked for: the service is not one
        // this game can talk to.
        work->resultCount = 0;
        work->state = SEARCH_HELD;
        sClient.halt();
    }
    return 3;
}

// Finding nothing is a valid answer: it is refused with a message, and resultsSelectable stays 0.
// Otherwise the frame counter is reset here for Pause.
s32 Answered(TradeExchangeWork *work)
{
    if (work->resultCount > 0) {
        work->waitFrames = 0;
        Print(work, MESSAGE_FOUND, SEARCH_PAUSE);
    } else {
        Refuse(work, MESSAGE_NONE_FOUND);
    }
    return 3;
}

// Entered after the found message is done. The 46th call makes the partners selectable and asks
// the player to touch one.
s32 Pause(TradeExchangeWork *work)
{
    if (++work->waitFrames >= kResultsPause) {
        work->resultsSelectable = 1;
        Print(work, MESSAGE_TOUCH_ONE, SEARCH_INPUT);
    }
    return 3;
}

s32 NotReached(TradeExchangeWork *work)
{
    // SearchButton refuses species 0 before it compares, so a stored 0 can never match a search
    // that gets that far.
    work->lastSearchWanted.species = 0; // the same search may go again
    Refuse(work, MESSAGE_NOT_REACHED);
    return 3;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 WaitPause(TradeExchangeWork *work)
{
    // The second half runs only once the message is done, so frames spent printing are not
    // counted.
    if (TradeExchange_MessageDone(work) && ++work->waitFrames >= kResultsPause) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 AskQuit(TradeExchangeWork *work)
{
    TradeExchange_OpenYesNo(&work->choice);
    work->state = SEARCH_QUIT;
    return 3;
}

// Only 1 leaves for the menu. Any other answer goes to SEARCH_START, which prints the first prompt
// again and keeps the partners.
s32 Quit(TradeExchangeWork *work)
{
    const s32 answer = TradeExchange_ListInput(&work->choice);
    if (answer == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (answer == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
        TradeExchange_SettlePartners(work);
        // The search's partners go with the screen, so coming back later offers none to touch.
        work->resultCount = 0;
        work->resultsSelectable = 0;
        work->state = SEARCH_LEAVE;
    } else {
        work->state = SEARCH_START;
    }
    return 3;
}

s32 Lost(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CONNECTION_LOST, SEARCH_LEAVING, kLeavingSpeed);
    Sound_PlayEffect(kSoundRefused);
    // Print has just set SEARCH_WAIT_MESSAGE. This replaces it with the wait that adds a pause,
    // while the state to follow stays SEARCH_LEAVING; placed before Print it would be lost.
    work->state = SEARCH_WAIT_PAUSE;
    return 3;
}

// The second of the two messages after a lost connection. It names the connection screen as the
// next one, which Leave recognises and answers by setting wipeBoth.
s32 Leaving(TradeExchangeWork *work)
{
    Print(work, MESSAGE_LEAVING, SEARCH_LEAVE, kLeavingSpeed);
    Sound_PlayEffect(kSoundRefused);
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
    work->state = SEARCH_WAIT_PAUSE;
    return 3;
}

// Leaves the state alone, so the screen stays here on every further call.
s32 Held(TradeExchangeWork *)
{
    return 3;
}

// Fills slot 28 of the table; a state of 28 therefore leads back to input.
s32 Unused(TradeExchangeWork *work)
{
    work->state = SEARCH_INPUT;
    return 3;
}

using SearchFn = s32 (*)(TradeExchangeWork *work);
// The position of a handler is its SearchState value, so Held, Unused, Lost and Leaving have to
// stay at 27 to 30.
const SearchFn kSearchStates[SEARCH_STATES] = { Start, Input, Leave, AskSpecies, OpenLetters, Letter, OpenSpecies,
    Species, AskGender, OpenGenders, Gender, AskLevel, OpenLevels, Level, AskCountry, OpenCountries, Country,
    SearchButton, Send, Wait, Answered, Pause, NotReached, WaitMessage, WaitPause, AskQuit, Quit, Held, Unused,
    Lost, Leaving };

// Archive 104's search picture; the title, the four labels and the two
// buttons (the values are not printed yet).
constexpr TradeSearchPicture kPicture { 3, 13, 26 };
const TradeTextWindow kWindows[] = {
    { { 0, 1, 1, 28, 2, 13, 148 }, 41, 0 },
    { { 0, 3, 5, 11, 2, 13, 204 }, 59, 0 },
    { { 0, 3, 8, 11, 2, 13, 226 }, 61, 0 },
    { { 0, 3, 11, 11, 2, 13, 248 }, 63, 0 },
    { { 0, 3, 14, 28, 2, 13, 270 }, 165, 0 },
    { { 0, 22, 6, 8, 2, 13, 326 }, 65, 1 },
    { { 0, 22, 11, 8, 2, 13, 342 }, 66, 1 },
};

} // namespace

// The two dates count separately, even if they are the same day: both recent gives 3 + 2 + 2 = 7,
// one gives 5. If today cannot be turned into a day number, the count stays 3.
s32 TradeExchange_SearchCount(u32 exchangeDate, u32 receptionDate, const RtcDate *today)
{
    const s32 days = RTC_DateToDays(today);
    s32 count = kBaseCount;
    if (days >= 0 && Recent(exchangeDate, days)) {
        count += kRecentBonus;
    }
    if (days >= 0 && Recent(receptionDate, days)) {
        count += kRecentBonus;
    }
    return count;
}

// The client is copied, so the caller's object need not outlive the call. Null brings the web
// client back.
void TradeSearchScreen_SetClientForTests(const TradeSearchClient *client)
{
    sClient = client != nullptr ? *client : kWebClient;
}

// Criteria and cursor are kept from the last visit and only brought into the panels again. The
// species order loaded here is released in Exit.
s32 TradeSearchScreen_Init(TradeExchangeWork *work)
{
    TradeExchange_LoadSpeciesOrder(work);
    work->message = 0;
    // Items end at the back button, so a larger value starts again at the first row.
    if (work->searchItem > kBackButton) {
        work->searchItem = 0;
    }
    TradeExchange_CloseList(&work->list);
    TradeExchange_CloseList(&work->choice);
    // The deposit's wish screen keeps its own species' ratio in the same place.
    work->genderRatio = static_cast<u8>(TradeExchange_FixedGender(work->searchWanted.species));
    PrintSpecies(work);
    PrintGender(work);
    PrintLevel(work);
    PrintCountry(work);
    TradeSearch_Draw(work, kPicture, kWindows, static_cast<u32>(std::size(kWindows)));
    TradeExchange_StartWipe(work, 1, static_cast<u32>(work->wipeBoth == 1));
    // Cleared after use, so that it changes the wipe of one entry only.
    work->wipeBoth = 0;
    work->state = SEARCH_START;
    return 2;
}

s32 TradeSearchScreen_Main(TradeExchangeWork *work)
{
    // The handler table is indexed by this value, so anything outside it becomes SEARCH_INPUT.
    if (work->state < 0 || work->state >= SEARCH_STATES) {
        work->state = SEARCH_INPUT;
    }
    return kSearchStates[work->state](work);
}

// Gives back what Init loaded and closes both lists, since the screen can be left from several
// states, before moving on to the next screen.
s32 TradeSearchScreen_Exit(TradeExchangeWork *work)
{
    TradeSearch_Undraw(work);
    TradeExchange_FreeSpeciesOrder(work);
    TradeExchange_CloseList(&work->list);
    TradeExchange_CloseList(&work->choice);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
