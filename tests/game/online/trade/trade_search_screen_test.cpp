// The search screen: the cursor and the rows' lists, the species that fix
// the gender, the search button's refusals, the records asked for by the
// two stored dates, both request forms, every answer of the service and
// the touches on the partners found. The service stands behind a scripted
// client here; the flow test talks to the real one.
#include "trade_deposit_fixture.h"

#include "game/online/trade/trade_search_screens.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/sound/sound.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include "base/hlx_server_clock.h"
#include "rtc/rtc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace deposittest;

namespace {

// Also heard when the answer is empty or is an error with a message, not just when the button
// refuses.
constexpr u32 kSoundRefused = 1523;
// Heard once when a search goes out, so its count tells a sent search from a refused one.
constexpr u32 kSoundSearching = 1535;

// The scripted service: what the last request carried, and the answer.
struct Scripted {
    // Counts both request forms, so a test can tell that a refused press sent nothing.
    s32 requests = 0;
    // 7 for the short form and 8 for the long one; this is how a test knows which function was
    // called.
    u32 size = 0;
    u8 bytes[8] {};
    s32 count = 0;
    // The number of polls that still answer "not ready" before the service is done.
    s32 busyFrames = 0;
    // What the service reports: a number of partners, or a negative code. It also limits how many
    // records are copied out.
    s32 result = 0;
    // Counts calls of the halt function. The scripted one returns to the screen, so loops in the
    // tests look at this count to know when to stop.
    s32 halts = 0;
    TradeExchangeRecord answer[TRADE_RESULTS_MAX] {};
};
// Kept at file scope because the client's lambdas capture nothing and can reach only static data.
// SearchScreen clears it, so a test sets its answer after building the screen.
Scripted sService;

void Answer(s32 count, TradeExchangeRecord *out)
{
    sService.count = count;
    sService.requests++;
    // Copies at most the smallest of the result, the count asked for and the array size. With
    // result 8 and count 3, three records are written while 8 is still reported; a negative result
    // writes none.
    for (s32 i = 0; i < sService.result && i < count && i < TRADE_RESULTS_MAX; i++) {
        out[i] = sService.answer[i];
    }
}

// In order: the short request, the long request, the poll, the result and the halt. The poll
// counts busyFrames down: with 2 it answers 0, 0 and then 1, and it stays at 1 after that.
const TradeSearchClient kScripted {
    [](const u8 *key, s32 count, TradeExchangeRecord *out) {
        sService.size = 7;
        std::memcpy(sService.bytes, key, 6);
        // The short form passes the count as an argument, so it is put after the six key bytes,
        // where the long form has its own count. Both forms can then be compared byte by byte.
        sService.bytes[6] = static_cast<u8>(count);
        // A filler, as the short form has no eighth byte; it keeps a country from an earlier
        // request from lingering there.
        sService.bytes[7] = 0xEE;
        Answer(count, out);
    },
    [](const TradeExchangeSearchRequest *request, TradeExchangeRecord *out) {
        sService.size = 8;
        std::memcpy(sService.bytes, request, 8);
        Answer(request->count, out);
    },
    [] { return sService.busyFrames-- > 0 ? 0 : 1; },
    [] { return sService.result; },
    [] { sService.halts++; },
};

s32 Search(TradeExchangeWork *work)
{
    return TradeSearchScreen_Main(work);
}

std::vector<s32> Values(const TradeList &list)
{
    return std::vector<s32>(list.values, list.values + list.count);
}

// Walks from the entry under the cursor to the wanted value and takes it with A. The current place
// is scroll + cursor. In { 2, 0, 1, back } with the cursor at the top, value 1 is at index 2, so
// DOWN is pressed twice. For an entry above, steps is negative and the second loop presses UP
// instead.
void Choose(TradeExchangeWork *work, TradeList *list, s32 value)
{
    const std::vector<s32> values = Values(*list);
    const auto at = std::find(values.begin(), values.end(), value);
    ASSERT_NE(at, values.end()) << "no entry " << value;
    const s32 steps = static_cast<s32>(at - values.begin()) - (list->scroll + list->cursor);
    for (s32 i = 0; i < steps; i++) {
        Frame(Search, work, { SIM_BUTTON_DOWN });
    }
    for (s32 i = 0; i < -steps; i++) {
        Frame(Search, work, { SIM_BUTTON_UP });
    }
    Frame(Search, work, { SIM_BUTTON_A });
}

// One frame with the pen put down at a point.
s32 Tap(TradeExchangeWork *work, u16 x, u16 y)
{
    // An update with nothing held comes first, so the pen counts as newly put down even when the
    // frame before had input.
    test::ReleaseAllInput();
    Input_Update();
    test::SetTouch(x, y, 1);
    Input_Update();
    const s32 r = Search(work);
    test::SetTouch(0, 0, 0);
    return r;
}

// At file scope because the time source is a lambda without captures.
s64 sNow = 0;

// Opens the search screen on the scripted client and brings it to input. The client, the species
// order and the seen species are set before Init, so the screen opens with them in place.
struct SearchScreen : Screens {
    SearchScreen()
    {
        test::StartPxiChannel(); // the touch panel's samples
        Input_Init();
        sService = {};
        TradeSearchScreen_SetClientForTests(&kScripted);
        // Without a service clock the screen falls back on the device's date, which a test can set
        // through the RTC time source.
        HLXi_ForgetServerClock();
        WriteSpeciesOrder(NumberOrder());
        // One species for each kind of gender row, plus two ordinary ones; species have to be seen
        // to be offered in the lists.
        for (u32 s : { 25u, 7u, kMaleOnly, kFemaleOnly, kGenderless }) {
            See(s);
        }
        EXPECT_EQ(TradeSearchScreen_Init(&work), 2);
        ToInput();
        Sound_ResetEffectLog();
    }
    ~SearchScreen()
    {
        TradeSearchScreen_Exit(&work);
        // The client and the time source are global, so both are put back for the next test.
        TradeSearchScreen_SetClientForTests(nullptr);
        RTC_SetHostTimeSource(nullptr);
    }
    // A method of its own because ASSERT_TRUE returns from the function it stands in, which gtest
    // does not allow in a constructor.
    void ToInput() { ASSERT_TRUE(RunTo(Search, &work, 1)); }
    // Works from any item. LEFT leaves the button column for row 0, and four UPs are more than the
    // three rows a cursor can be down. Items 0 to 3 are then reached by DOWN, item 4 by RIGHT, and
    // item 5 by RIGHT and DOWN.
    void MoveTo(u16 item)
    {
        // Left column top, then down; or the button column.
        Frame(Search, &work, { SIM_BUTTON_LEFT });
        for (int i = 0; i < 4; i++) {
            Frame(Search, &work, { SIM_BUTTON_UP });
        }
        if (item >= 4) {
            Frame(Search, &work, { SIM_BUTTON_RIGHT });
            if (item == 5) {
                Frame(Search, &work, { SIM_BUTTON_DOWN });
            }
        } else {
            for (u16 i = 0; i < item; i++) {
                Frame(Search, &work, { SIM_BUTTON_DOWN });
            }
        }
        // A failed ASSERT ends this helper but not the test that called it, so later failures may
        // follow from this one.
        ASSERT_EQ(work.searchItem, item);
    }
    // Goes through two lists, the group in state 5 and the species in state 7, and waits for input
    // again. The species must be one that the constructor marked as seen.
    void PickSpecies(s32 species)
    {
        MoveTo(0);
        Frame(Search, &work, { SIM_BUTTON_A });
        ASSERT_TRUE(RunTo(Search, &work, 5));
        const u32 fixedGroup = 1; // the number order puts every seen one in the first group
        Choose(&work, &work.list, static_cast<s32>(fixedGroup));
        ASSERT_TRUE(RunTo(Search, &work, 7));
        Choose(&work, &work.list, species);
        ToInput();
    }
    // The search button pressed: the frames until the answer is in.
    void Press()
    {
        MoveTo(4);
        Frame(Search, &work, { SIM_BUTTON_A });
        // Just these two frames are run, enough for a refusal or "searching" to appear. Callers go
        // on with RunUntilInput to get the answer.
        Frame(Search, &work); // the button's check
    }
    // Stops at input (1) or at leaving (2). The 200 frames leave room for two pauses of 46; if
    // they run out, the state returned is some other one and the caller's check fails.
    s32 RunUntilInput()
    {
        for (int i = 0; i < 200 && work.state != 1 && work.state != 2; i++) {
            Frame(Search, &work);
        }
        return work.state;
    }
};

TEST(TradeSearchScreen, TheCursorWalksTwoColumnsAndSoundsOnlyWhenItMoves)
{
    test::TempDir dir;
    SearchScreen s;
    struct Case {
        u16 from;
        SimButton key;
        u16 to;
    };
    // The cursor does not wrap at either end. RIGHT from a row goes to the upper button, and LEFT
    // from a button goes to row 0, not to the row it came from.
    const Case cases[] = {
        { 0, SIM_BUTTON_UP, 0 }, { 0, SIM_BUTTON_DOWN, 1 }, { 3, SIM_BUTTON_DOWN, 3 }, { 2, SIM_BUTTON_UP, 1 },
        { 2, SIM_BUTTON_RIGHT, 4 }, { 2, SIM_BUTTON_LEFT, 2 }, { 4, SIM_BUTTON_DOWN, 5 }, { 5, SIM_BUTTON_DOWN, 5 },
        { 5, SIM_BUTTON_UP, 4 }, { 4, SIM_BUTTON_UP, 4 }, { 5, SIM_BUTTON_LEFT, 0 }, { 5, SIM_BUTTON_RIGHT, 5 },
    };
    for (const Case &c : cases) {
        // Set directly, so each case starts from its own item whatever the one before did.
        s.work.searchItem = c.from;
        Sound_ResetEffectLog();
        Frame(Search, &s.work, { c.key });
        EXPECT_EQ(s.work.searchItem, c.to) << c.from << " key " << c.key;
        EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_SELECT), c.from != c.to ? 1u : 0u) << c.from;
        EXPECT_EQ(s.work.state, 1);
    }
}

TEST(TradeSearchScreen, ASpeciesOfOneGenderFixesTheGenderRow)
{
    test::TempDir dir;
    struct Case {
        u32 species;
        u8 gender; // 0: the row stays open
    };
    const Case cases[] = { { kMaleOnly, 1 }, { kFemaleOnly, 2 }, { kGenderless, 3 }, { 25, 0 } };
    for (const Case &c : cases) {
        // A new screen for each case, so that a gender fixed by one species cannot carry over to
        // the next.
        SearchScreen s;
        s.PickSpecies(static_cast<s32>(c.species));
        EXPECT_EQ(s.work.searchWanted.species, c.species);
        EXPECT_EQ(s.work.searchPanels.speciesName, c.species);
        s.MoveTo(1);
        Sound_ResetEffectLog();
        Frame(Search, &s.work, { SIM_BUTTON_A });
        // A is taken in one frame and its effect is looked at after a second one, by which time an
        // open row has reached state 23 with message 10.
        Frame(Search, &s.work);
        if (c.gender != 0) {
            EXPECT_EQ(s.work.searchWanted.gender, c.gender) << c.species;
            EXPECT_EQ(s.work.searchPanels.gender, c.gender);
            EXPECT_EQ(s.work.state, 1) << "A on the fixed gender does nothing";
            EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_SELECT), 0u);
            EXPECT_EQ(s.work.list.open, 0);
        } else {
            EXPECT_EQ(s.work.state, 23) << c.species;
            EXPECT_EQ(s.work.message, 10);
            ASSERT_TRUE(RunTo(Search, &s.work, 10));
            // The list's values are not the stored genders: entry 1, chosen below, is stored as 2.
            EXPECT_EQ(Values(s.work.list), (std::vector<s32> { 2, 0, 1, TRADE_LIST_BACK }));
            Choose(&s.work, &s.work.list, 1);
            EXPECT_EQ(s.work.searchWanted.gender, 2) << "female";
            EXPECT_EQ(s.work.state, 0);
        }
    }
}

TEST(TradeSearchScreen, ComingBackTheGenderRowFollowsTheChosenSpecies)
{
    test::TempDir dir;
    SearchScreen s;
    s.PickSpecies(25);
    TradeSearchScreen_Exit(&s.work);
    // The work is shared between screens, so genderRatio may hold what another screen left. Init
    // has to set it anew from species 25; if it kept this 1, the row would stay fixed and message
    // 10 would not come.
    s.work.genderRatio = 1; // the wish screen's species fixed its gender
    TradeSearchScreen_Init(&s.work);
    s.ToInput();
    s.MoveTo(1);
    Frame(Search, &s.work, { SIM_BUTTON_A });
    Frame(Search, &s.work);
    EXPECT_EQ(s.work.message, 10) << "species 25 has two genders";
}

TEST(TradeSearchScreen, TheLevelAndCountryRowsSetTheirCriteriaAndBackLeavesThem)
{
    test::TempDir dir;
    SearchScreen s;
    s.MoveTo(2);
    Frame(Search, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Search, &s.work, 13));
    EXPECT_EQ(s.work.list.count, 12);
    // The entries go in tens: entry 3 gives (3 - 1) * 10 + 1 = 21 up to 30.
    Choose(&s.work, &s.work.list, 3); // 21-30
    EXPECT_EQ(s.work.searchWanted.minLevel, 21);
    EXPECT_EQ(s.work.searchWanted.maxLevel, 30);
    EXPECT_EQ(s.work.searchPanels.levelMessage, 156);
    s.ToInput();
    s.MoveTo(2);
    Frame(Search, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Search, &s.work, 13));
    // B leaves the list without taking the entry under the cursor, so the earlier 21-30 must still
    // stand.
    Frame(Search, &s.work, { SIM_BUTTON_B });
    EXPECT_EQ(s.work.searchWanted.minLevel, 21) << "B keeps the row";
    EXPECT_EQ(s.work.list.open, 0);
    s.ToInput();
    s.MoveTo(3);
    Frame(Search, &s.work, { SIM_BUTTON_A });
    Frame(Search, &s.work);
    EXPECT_EQ(s.work.message, 169);
    ASSERT_TRUE(RunTo(Search, &s.work, 16));
    // The country list ends with its own back entry, 131. Below it is chosen with A, which must
    // leave the country as B would.
    const s32 back = s.work.list.values[s.work.list.count - 1];
    EXPECT_EQ(back, 131);
    Choose(&s.work, &s.work.list, 1);
    EXPECT_NE(s.work.searchCountry, 0);
    EXPECT_EQ(s.work.searchPanels.country, static_cast<u32>(s.work.searchCountry));
    const s32 chosen = s.work.searchCountry;
    s.ToInput();
    s.MoveTo(3);
    Frame(Search, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Search, &s.work, 16));
    Choose(&s.work, &s.work.list, 131);
    EXPECT_EQ(s.work.searchCountry, chosen) << "back keeps the country";
    EXPECT_EQ(s.work.state, 0);
}

TEST(TradeSearchScreen, TheSearchButtonRefusesNoSpeciesAndTheSameCriteriaTwice)
{
    test::TempDir dir;
    struct Case {
        s32 firstResult;
        bool again; // the same criteria go out a second time
        s32 firstMessage;
    };
    // An answered search is remembered even when it found nobody, so results 0 and 3 block a
    // repeat with message 33. The errors -15 and -12 are not remembered, and the same criteria may
    // go out again.
    const Case cases[] = {
        { 0, false, 14 }, { 3, false, 32 }, { -15, true, 38 }, { -12, true, 38 },
    };
    for (const Case &c : cases) {
        SearchScreen s;
        s.Press();
        EXPECT_EQ(s.work.message, 12) << "no species";
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundRefused), 1u);
        s.ToInput();
        EXPECT_EQ(sService.requests, 0);
        s.PickSpecies(25);
        sService.result = c.firstResult;
        s.Press();
        EXPECT_EQ(s.work.message, 13);
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundSearching), 1u);
        EXPECT_EQ(s.RunUntilInput(), 1);
        EXPECT_EQ(sService.requests, 1);
        EXPECT_EQ(s.work.message, c.firstMessage) << c.firstResult;
        // The service now finds nobody, so a repeat that is really sent ends in 14, while a
        // refused one shows 33.
        sService.result = 0;
        Sound_ResetEffectLog();
        s.Press();
        s.RunUntilInput();
        EXPECT_EQ(sService.requests, c.again ? 2 : 1) << c.firstResult;
        EXPECT_EQ(s.work.message, c.again ? 14 : 33) << c.firstResult;
        // Any change of a criterion is a new search.
        s.work.searchWanted.maxLevel = 10;
        // Levels 1 to 10 are written straight into the criteria. The new search adds one request
        // in both kinds of case: 1 becomes 2, or 2 becomes 3.
        s.work.searchWanted.minLevel = 1;
        s.Press();
        s.RunUntilInput();
        EXPECT_EQ(sService.requests, c.again ? 3 : 2) << c.firstResult;
    }
}

// Packs a date as the trade block stores it: year, month, day and weekday from the top byte down.
// The year is counted from 2000, so 2024 is 24 and fits its byte.
u32 Packed(s32 days)
{
    RtcDate date {};
    RTC_DaysToDate(&date, days);
    return static_cast<u32>(date.year) << 24 | static_cast<u32>(date.month) << 16 | static_cast<u32>(date.day) << 8
        | static_cast<u32>(date.weekday);
}

TEST(TradeSearchScreen, TheRecordsAskedForFollowTheTwoDates)
{
    test::TempDir dir;
    RtcDate today {};
    const s32 day = 9000; // in 2024
    RTC_DaysToDate(&today, day);
    struct Case {
        s32 exchangeBack; // days before today; -1 never
        s32 receptionBack;
        s32 count;
    };
    // A date counts as recent from today to two days back. Both recent ask for 7 records, one for
    // 5, none for 3: { 2, 2 } gives 7, { 0, 3 } gives 5 and { 3, 3 } gives 3.
    const Case cases[] = {
        { 0, 0, 7 }, { 2, 2, 7 }, { 0, 3, 5 }, { 3, 1, 5 }, { 3, 3, 3 }, { -1, -1, 3 }, { -1, 0, 5 },
        { -2, 0, 5 }, // a date after today is not a recent one
    };
    for (const Case &c : cases) {
        // -1 becomes a stored 0, which means never. -2 is not special here: it gives day 9002, two
        // days after today.
        const u32 exchange = c.exchangeBack == -1 ? 0 : Packed(day - c.exchangeBack);
        const u32 reception = c.receptionBack == -1 ? 0 : Packed(day - c.receptionBack);
        EXPECT_EQ(TradeExchange_SearchCount(exchange, reception, &today), c.count)
            << c.exchangeBack << " " << c.receptionBack;
    }
    // Through the screen: the device's date while the service gave none.
    SearchScreen s;
    // The first number is the start of 2000 in Unix seconds, from which the RTC's days are
    // counted. Noon keeps the time well away from a change of day.
    sNow = 946'684'800 + s64 { day } * 86'400 + 12 * 3'600; // noon of that day
    RTC_SetHostTimeSource([] { return sNow; });
    // Two days back is recent and three is not, so one date counts and 5 records are asked for.
    s.args.tradeBlock->exchangeDate = Packed(day - 2);
    s.args.tradeBlock->receptionDate = Packed(day - 3);
    s.PickSpecies(25);
    s.Press();
    s.RunUntilInput();
    EXPECT_EQ(sService.count, 5);
    EXPECT_EQ(s.work.searchCount, 5);
}

TEST(TradeSearchScreen, CountryZeroSendsTheShortFormAndAnyOtherTheLongOne)
{
    test::TempDir dir;
    for (const s32 country : { 0, 9, 105 }) {
        SearchScreen s;
        s.PickSpecies(25);
        // The criteria are written directly, after the species has been picked, because picking it
        // through the lists can set the gender.
        s.work.searchWanted.gender = 2;
        s.work.searchWanted.minLevel = 11;
        s.work.searchWanted.maxLevel = 20;
        s.work.searchCountry = country;
        s.Press();
        s.RunUntilInput();
        ASSERT_EQ(sService.requests, 1);
        if (country == 0) {
            // The seven bytes are the species 25 with its low byte first, gender 2, levels 11 and
            // 20, a 0 and the count 3. The long form has the same seven and then the country.
            EXPECT_EQ(sService.size, 7u);
            EXPECT_EQ(std::vector<u8>(sService.bytes, sService.bytes + 7),
                (std::vector<u8> { 25, 0, 2, 11, 20, 0, 3 }));
        } else {
            EXPECT_EQ(sService.size, 8u);
            EXPECT_EQ(std::vector<u8>(sService.bytes, sService.bytes + 8),
                (std::vector<u8> { 25, 0, 2, 11, 20, 0, 3, static_cast<u8>(country) }));
        }
        EXPECT_EQ(s.work.searchFormSize, country == 0 ? 7u : 8u);
        EXPECT_EQ(s.work.lastSearchCountry, country);
    }
}

TEST(TradeSearchScreen, EveryAnswerOfTheServiceHasItsMessagesAndWay)
{
    test::TempDir dir;
    struct Case {
        s32 result;
        std::vector<s32> messages; // after "searching"
        s32 nextScreen;            // -1: stays on the screen
        s32 halts;
    };
    // With three asked for, 4 is already too many and halts the game, as do 8, -13 and -7. The
    // other errors show a message, and -14 and -2 also lead to the connection screen.
    const Case cases[] = {
        { 0, { 14 }, -1, 0 },
        { 3, { 30, 32 }, -1, 0 },
        { 4, {}, -1, 1 }, // more than the three asked for
        { -15, { 38 }, -1, 0 },
        { -12, { 38 }, -1, 0 },
        { -14, { 147, 152 }, TRADE_SCREEN_CONNECTION, 0 },
        { -2, { 147, 152 }, TRADE_SCREEN_CONNECTION, 0 },
        { -13, {}, -1, 1 },
        { 8, {}, -1, 1 }, // more than were asked for
        { -7, {}, -1, 1 },
    };
    for (const Case &c : cases) {
        SearchScreen s;
        s.args.tradeBlock->exchangeDate = 0;
        s.PickSpecies(25);
        sService.result = c.result;
        s.Press();
        std::vector<s32> shown;
        // Press leaves "searching" on the screen, so starting from it keeps it out of the list.
        s32 last = s.work.message;
        s32 waited = 0;
        // A halt has to end the loop as well, because the scripted halt returns and the screen
        // need not reach state 1 or 2 after it.
        for (int i = 0; i < 300 && s.work.state != 1 && s.work.state != 2 && sService.halts == 0; i++) {
            // States 21 and 24 are the pauses. Their frames are counted here and compared below:
            // 46 for partners found, 92 for the way to the connection screen.
            waited += s.work.state == 21 || s.work.state == 24 ? 1 : 0;
            Frame(Search, &s.work);
            if (s.work.message != last && s.work.message != 0) {
                shown.push_back(s.work.message);
            }
            last = s.work.message;
        }
        EXPECT_EQ(shown, c.messages) << c.result;
        EXPECT_EQ(sService.halts, c.halts) << c.result;
        if (c.nextScreen >= 0) {
            EXPECT_EQ(s.work.state, 2) << c.result;
            EXPECT_EQ(s.work.nextScreen, c.nextScreen);
            EXPECT_EQ(waited, 2 * 46) << "two pauses of 46 frames";
        } else if (c.halts == 0) {
            EXPECT_EQ(s.work.state, 1) << c.result;
            EXPECT_EQ(s.work.resultCount, c.result > 0 ? c.result : 0);
            // The last partner found must be visible, for 3 results sprite 3; with none found,
            // sprite 1 must be hidden.
            EXPECT_EQ(s.work.trainerSprites[c.result > 0 ? c.result : 1].shown, c.result > 0 ? 1 : 0);
            EXPECT_EQ(s.work.resultsSelectable, c.result > 0 ? 1 : 0);
            if (c.result > 0) {
                EXPECT_EQ(waited, 46);
            }
        }
        // An empty answer or an error that stays on the screen sounds once. -14 and -2 sound
        // twice, as they show two messages. Partners found, and answers that halt, do not make
        // this sound.
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundRefused), c.result == 0 || (c.result < 0 && c.halts == 0)
                ? (c.result == -14 || c.result == -2 ? 2u : 1u)
                : 0u)
            << c.result;
    }
}

TEST(TradeSearchScreen, AServiceThatNeverAnswersStopsTheGameAtTheLimit)
{
    test::TempDir dir;
    SearchScreen s;
    s.PickSpecies(25);
    // Far more polls than the limit, so the service never becomes ready within the test.
    sService.busyFrames = 1 << 20;
    s.Press();
    // The ten spare frames cover the steps before polling starts, and the loop ends at the first
    // halt. pollFrames must then be exactly the limit.
    for (int i = 0; i < TRADE_POLL_LIMIT + 10 && sService.halts == 0; i++) {
        Frame(Search, &s.work);
    }
    EXPECT_EQ(sService.halts, 1);
    EXPECT_EQ(s.work.pollFrames, TRADE_POLL_LIMIT);
}

TEST(TradeSearchScreen, TouchesOpenAFoundPartnerOnlyOnceTheyMayBeChosen)
{
    test::TempDir dir;
    SearchScreen s;
    s.PickSpecies(25);
    sService.result = 3;
    s.Press();
    // In state 21 the partners are found but the pause is still running. The same touch at (96,
    // 55) must do nothing now and open partner 2 later.
    ASSERT_TRUE(RunTo(Search, &s.work, 21));
    Tap(&s.work, 96, 55); // partner 2, before the results may be chosen
    EXPECT_EQ(s.work.state, 21);
    s.RunUntilInput();
    ASSERT_EQ(s.work.resultsSelectable, 1);
    Tap(&s.work, 64, 70); // slot 4 of three
    EXPECT_EQ(s.work.state, 1);
    Tap(&s.work, 128, 130); // the player's own trainer
    EXPECT_EQ(s.work.state, 1);
    Sound_ResetEffectLog();
    Tap(&s.work, 96, 55);
    EXPECT_EQ(s.work.state, 2);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_RESULT);
    EXPECT_EQ(s.work.resultIndex, 1);
    // Partner 2 is index 1 in the results and sprite 2 here, as sprite 0 is not one of the
    // partners.
    EXPECT_EQ(s.work.trainerSprites[2].animation, 4 * 5);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_SELECT), 1u);
    EXPECT_EQ(Frame(Search, &s.work), 4);
}

TEST(TradeSearchScreen, BackAsksAndYesReturnsToTheMenuForgettingThePartners)
{
    test::TempDir dir;
    for (const bool yes : { false, true }) {
        SearchScreen s;
        s.PickSpecies(25);
        sService.result = 2;
        s.Press();
        s.RunUntilInput();
        Frame(Search, &s.work, { SIM_BUTTON_B });
        EXPECT_EQ(s.work.message, 15);
        ASSERT_TRUE(RunTo(Search, &s.work, 26));
        // The question opens on yes, so A alone accepts. DOWN only moves to no, and the A that
        // confirms it follows below.
        Frame(Search, &s.work, yes ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> { SIM_BUTTON_DOWN });
        if (!yes) {
            Frame(Search, &s.work, { SIM_BUTTON_A });
            EXPECT_EQ(s.work.state, 0);
            // Declining keeps both partners found and returns to the screen, whereas leaving for
            // the menu sets the count to 0.
            EXPECT_EQ(s.work.resultCount, 2);
            continue;
        }
        EXPECT_EQ(s.work.state, 2);
        EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_MENU);
        EXPECT_EQ(s.work.resultCount, 0);
    }
}

} // namespace
