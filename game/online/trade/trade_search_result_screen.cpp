// Sub-screen 3: one record of the last search, its creature and trainer,
// and below either the trainer's home place or the deposit's wish. Right
// and Left flip the lower panel, a touch on another partner shows that one,
// A asks whether to offer a creature for it.
#include "game/online/trade/trade_search_screens.h"

#include "game/online/trade/trade_deposit_screens.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_trainer_sprites.h"
#include "game/party/country_table.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/text/string_template.h"

#include <iterator>

namespace {

// Records come from a search, so their species is checked against 1 to this number before it is
// shown.
constexpr u32 kSpeciesMax = 493;
constexpr u32 kPlaceTilemap = 28;
constexpr u32 kWishTilemap = 27;
constexpr u32 kCountrySlot = 8;
constexpr u32 kRegionSlot = 9;
constexpr s32 kOfferArgument = 6;
constexpr u32 kSpeed = 1;

// The two label messages are used twice, in kWindows and as the labelMessages of the place panel.
enum ResultMessage : s32 {
    MESSAGE_OFFER = 16,
    MESSAGE_LABEL_CREATURE = 74,
    MESSAGE_LABEL_TRAINER = 78,
    MESSAGE_PLACE_COUNTRY = 79,
    MESSAGE_PLACE_REGION = 80,
};

// The values are indexes into kResultStates, so a new state needs its handler at the same position
// there. RESULT_STATES sizes that table and is the upper bound Main checks.
enum ResultState : s32 {
    RESULT_START = 0,
    RESULT_INPUT = 1,
    RESULT_LEAVE = 2,
    RESULT_WAIT_MESSAGE = 3,
    RESULT_OPEN_YES_NO = 4,
    RESULT_ANSWER = 5,
    RESULT_REPRINT = 6,
    RESULT_STATES = 7,
};

// An index outside the results array falls back to record 0, so the reference is never out of
// bounds. The test is against the array's size, not against resultCount.
const TradeExchangeRecord &Shown(const TradeExchangeWork *work)
{
    const s32 index = work->resultIndex >= 0 && work->resultIndex < TRADE_RESULTS_MAX ? work->resultIndex : 0;
    return work->results[index];
}

// Codes 1 to 3 pass through and all others become 3, so a record with gender 0 or 7 is shown like
// one with 3.
u8 ShownGender(u8 code)
{
    return code >= 1 && code <= 3 ? code : 3;
}

// Archive 104's result picture; panel windows 7 and 8 (the labels) and 9
// (the lower panel). The creature and trainer panels are not drawn yet.
constexpr TradeSearchPicture kPicture { 7, 17, kWishTilemap };
// These are positions in kWindows, so both must keep the same order.
enum ResultWindow : u32 { WINDOW_CREATURE_LABEL = 0, WINDOW_TRAINER_LABEL = 1, WINDOW_LOWER = 2 };
// The lower window has message 0 here because its text depends on showTrainerPlace; DrawLowerPanel
// prints it.
const TradeTextWindow kWindows[] = {
    { { 0, 3, 13, 9, 2, 13, 148 }, MESSAGE_LABEL_CREATURE, 0 },
    { { 0, 16, 13, 13, 2, 13, 166 }, MESSAGE_LABEL_TRAINER, 0 },
    { { 0, 2, 15, 28, 5, 13, 192 }, 0, 0 },
};

void DrawLowerPanel(TradeExchangeWork *work)
{
    TradeSearch_Print(work, WINDOW_CREATURE_LABEL, MESSAGE_LABEL_CREATURE, 0, 0, 0, true);
    TradeSearch_Print(work, WINDOW_TRAINER_LABEL, MESSAGE_LABEL_TRAINER, 0, 0, 0, true);
    if (work->display != nullptr) {
        TradeExchange_LoadTilemap(work, work->showTrainerPlace != 0 ? kPlaceTilemap : kWishTilemap, 1);
    }
    if (work->showTrainerPlace != 0) {
        TradeSearch_Print(work, WINDOW_LOWER, MESSAGE_PLACE_COUNTRY, 0, 0, 3, true);
        TradeSearch_Print(work, WINDOW_LOWER, MESSAGE_PLACE_REGION, 0, 8, 19, false);
    } else {
        TradeSearch_Print(work, WINDOW_LOWER, 0, 0, 0, 0, true);
    }
}

// Brings placePanel, wantedPanel and the drawn windows in line with showTrainerPlace. Whoever
// changes that flag or the shown record has to get here afterwards, as Input does through
// RESULT_REPRINT.
void PrintLowerPanel(TradeExchangeWork *work)
{
    TradePlacePanel &panel = work->placePanel;
    panel.labelMessages[0] = MESSAGE_LABEL_CREATURE;
    panel.labelMessages[1] = MESSAGE_LABEL_TRAINER;
    DrawLowerPanel(work);
    if (work->showTrainerPlace != 0) {
        panel.tilemap = kPlaceTilemap;
        // Emptied so that the wish printed before the flip does not stay behind the trainer's
        // place.
        work->wantedPanel = {};
        return;
    }
    panel.tilemap = kWishTilemap;
    const TradeExchangeRecord &r = Shown(work);
    // A species such as 0 or 494 is passed on as 0.
    const u32 species = r.wantedSpecies >= 1 && r.wantedSpecies <= kSpeciesMax ? r.wantedSpecies : 0;
    TradeExchange_PrintWantedPanel(work, species, ShownGender(r.wantedGender),
        TradeExchange_FindLevelRow(r.wantedMinLevel, r.wantedMaxLevel, TRADE_LEVELS_DEPOSIT));
}

// Resets the whole place panel, with the tilemap and label messages that PrintLowerPanel fills in,
// so it has to run before that one.
void SetPlaceTexts(TradeExchangeWork *work)
{
    const TradeExchangeRecord &r = Shown(work);
    TradePlacePanel &panel = work->placePanel;
    panel = {};
    panel.countryName = TradeExchange_PlaceCountry(&r);
    panel.regionName = TradeExchange_PlaceRegion(&r);
    auto *t = static_cast<StringTemplate *>(work->nicknameTemplate);
    if (t != nullptr) {
        // Without this, a partner with no known country would keep the names of the partner shown
        // before.
        StringTemplate_ClearAllSlots(t);
        if (panel.countryName != 0) {
            StringTemplate_SetCountryName(t, kCountrySlot, panel.countryName);
        }
        // The raw r.country can be used here: regionName is nonzero only if
        // TradeExchange_PlaceCountry accepted that country.
        if (panel.regionName != 0) {
            StringTemplate_SetRegionName(t, kRegionSlot, r.country, panel.regionName);
        }
    }
    panel.placeMessages[0] = MESSAGE_PLACE_COUNTRY;
    panel.placeMessages[1] = MESSAGE_PLACE_REGION;
}

s32 Start(TradeExchangeWork *work)
{
    work->state = RESULT_INPUT;
    return 3;
}

// The keys are tested in the order A, B, Right, Left, and one call acts on one of them at most.
// Touches are read only when none of the four is newly pressed.
s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        TradeApp_PrintMessage(work, MESSAGE_OFFER, kSpeed);
        // WaitMessage holds the screen until the question is fully printed, then takes the second
        // state, which opens the yes/no list.
        TradeExchange_SetState(work, RESULT_WAIT_MESSAGE, RESULT_OPEN_YES_NO);
    } else if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_SEARCH, 0);
        work->state = RESULT_LEAVE;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        // Pressing towards the panel already shown does nothing, so there is neither a sound nor a
        // reprint.
        if (work->showTrainerPlace == 0) {
            Sound_PlayEffect(TRADE_SOUND_SELECT);
            work->showTrainerPlace = 1;
            work->state = RESULT_REPRINT;
        }
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        if (work->showTrainerPlace == 1) {
            Sound_PlayEffect(TRADE_SOUND_SELECT);
            work->showTrainerPlace = 0;
            work->state = RESULT_REPRINT;
        }
    } else {
        const s32 index = TradeExchange_TouchedPartner(work->resultCount);
        // Touching the partner already shown is ignored. For another one the screen leaves and
        // names itself as the next, so that Init rebuilds the panels, picture and place names from
        // the new resultIndex.
        if (index >= 0 && index != work->resultIndex) {
            Sound_PlayEffect(TRADE_SOUND_SELECT);
            TradeExchange_TouchPartner(work, index);
            TradeExchange_SetNextScreen(work, TRADE_SCREEN_RESULT, 0);
            work->resultIndex = index;
            work->state = RESULT_LEAVE;
        }
    }
    return 3;
}

// The only handler that returns 4; the others return 3 and so stay on this screen.
s32 Leave(TradeExchangeWork *work)
{
    work->state = RESULT_START;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 OpenYesNo(TradeExchangeWork *work)
{
    TradeExchange_OpenYesNo(&work->choice);
    work->state = RESULT_ANSWER;
    return 3;
}

// Polled until the list gives an answer. 1 goes on to the box to pick a creature, and any other
// answer goes back to the search screen.
s32 Answer(TradeExchangeWork *work)
{
    const s32 answer = TradeExchange_ListInput(&work->choice);
    if (answer == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (answer == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, kOfferArgument);
    } else {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_SEARCH, 0);
    }
    work->message = 0;
    PrintLowerPanel(work);
    work->state = RESULT_LEAVE;
    return 3;
}

// Input only flips the flag; the printing happens here on the next call, before keys are read
// again.
s32 Reprint(TradeExchangeWork *work)
{
    PrintLowerPanel(work);
    work->state = RESULT_INPUT;
    return 3;
}

using ResultFn = s32 (*)(TradeExchangeWork *work);
const ResultFn kResultStates[RESULT_STATES] = { Start, Input, Leave, WaitMessage, OpenYesNo, Answer, Reprint };

// A country the list of countries names.
bool Listed(u32 country)
{
    // Region order 0 serves as the list of countries, and the count for 0 is its length.
    const u8 *order = CountryTable_GetRegionOrder(0);
    const u32 count = CountryTable_GetRegionCount(0);
    for (u32 i = 0; i < count; i++) {
        if (order[i] == country) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns 0 for "no country to show", both for an unset code and for one the list does not name.
u32 TradeExchange_PlaceCountry(const TradeExchangeRecord *record)
{
    return record->country != 0 && Listed(record->country) ? record->country : 0;
}

// A region counts only with a valid country. The limit is exclusive: with a limit of 10, region 9
// is returned and region 10 gives 0.
u32 TradeExchange_PlaceRegion(const TradeExchangeRecord *record)
{
    if (TradeExchange_PlaceCountry(record) == 0 || record->region == 0) {
        return 0;
    }
    // Only countries with a row of their own name their regions.
    const u32 country = record->country;
    if (CountryTable_FindCountry(country) == 0 || record->region >= CountryTable_GetRegionLimit(country)) {
        return 0;
    }
    return record->region;
}

// SetPlaceTexts comes before PrintLowerPanel because it clears the panel the latter completes.
// showTrainerPlace is left alone, so the chosen lower panel survives a change of partner.
s32 TradeResultScreen_Init(TradeExchangeWork *work)
{
    work->message = 0;
    TradeExchange_CloseList(&work->choice);
    SetPlaceTexts(work);
    const TradeExchangeRecord &r = Shown(work);
    TradeExchange_PrintCreaturePanel(work, &r);
    TradeExchange_PrintTrainerPanel(work, &r);
    TradeExchange_DrawCreaturePicture(work, &r);
    TradeSearch_Draw(work, kPicture, kWindows, static_cast<u32>(std::size(kWindows)));
    PrintLowerPanel(work);
    TradeExchange_StartWipe(work, 1, 0);
    work->state = RESULT_START;
    return 2;
}

s32 TradeResultScreen_Main(TradeExchangeWork *work)
{
    // The state indexes the handler table directly, so a value out of range is turned into
    // RESULT_INPUT first.
    if (work->state < 0 || work->state >= RESULT_STATES) {
        work->state = RESULT_INPUT;
    }
    return kResultStates[work->state](work);
}

// Closes the yes/no list as well, whichever state the screen was left from.
s32 TradeResultScreen_Exit(TradeExchangeWork *work)
{
    TradeSearch_Undraw(work);
    TradeExchange_CloseList(&work->choice);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
