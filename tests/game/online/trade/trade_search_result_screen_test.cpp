// The search-result screen: the place texts and the lower panel's two
// faces, the partners' touches, the offer that opens the box screen, and
// records from the service whose display fields are out of every table.
#include "trade_deposit_fixture.h"

#include "game/online/trade/trade_search_screens.h"
#include "game/online/trade/trade_trainer_sprites.h"
#include "game/party/country_table.h"
#include "game/sound/sound.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace deposittest;

namespace {

// Frame takes a step function as its argument, so this wrapper is what both Frame and Tap run. It
// adds nothing, so a value returned through it is Main's own.
s32 Result(TradeExchangeWork *work)
{
    return TradeResultScreen_Main(work);
}

// The first update runs with nothing held and the second with the pen down, so the screen sees a
// new touch at (x, y). The touch is cleared again after Main has run, and the next input update
// picks that up.
s32 Tap(TradeExchangeWork *work, u16 x, u16 y)
{
    test::ReleaseAllInput();
    Input_Update();
    test::SetTouch(x, y, 1);
    Input_Update();
    const s32 r = Result(work);
    test::SetTouch(0, 0, 0);
    return r;
}

// A partner's record: species 7 at level 20, wanting a 25 of 11-20.
TradeExchangeRecord Partner(u8 country, u8 region)
{
    TradeExchangeRecord r {};
    r.creature = Creature(7, 20);
    r.offeredSpecies = 7;
    r.offeredGender = 1;
    r.offeredLevel = 20;
    r.wantedSpecies = 25;
    r.wantedGender = 3;
    r.wantedMinLevel = 11;
    r.wantedMaxLevel = 20;
    r.trainerGender = 1;
    // Three values are given and the language zeroes the other five, so the copy moves 16 bytes.
    // 0xFFFF ends the name after two characters.
    const u16 name[8] = { 0x121, 0x122, 0xFFFF };
    std::memcpy(r.trainerName, name, sizeof name);
    r.country = country;
    r.region = region;
    r.trainerAppearance = 3;
    return r;
}

// A country of the list with named regions, and its region count + 1.
u8 RegionCountry()
{
    // What comes back is the id alone; the region limit is asked for separately from
    // CountryTable_GetRegionLimit. The cast fits the id to the record's one-byte country field.
    return static_cast<u8>(CountryTable_GetCountryId(1));
}

// Brings a screen with `count` partners to state 1, where it takes input, before a test body
// starts. The results must be filled before Init, since the panels show the record at resultIndex.
struct ResultScreen : Screens {
    explicit ResultScreen(s32 index = 1, s32 count = 3)
    {
        test::StartPxiChannel(); // the touch panel's samples
        Input_Init();
        for (s32 i = 0; i < count; i++) {
            // The regions run 1, 2, 3, so regionName tells which record is on the panel: index 1
            // shows region 2.
            work.results[i] = Partner(RegionCountry(), static_cast<u8>(i + 1));
        }
        work.resultCount = count;
        work.resultIndex = index;
        EXPECT_EQ(TradeResultScreen_Init(&work), 2);
        Frame(Result, &work);
        EXPECT_EQ(work.state, 1);
        // Cleared last, so that sounds from opening the screen do not count in a test.
        Sound_ResetEffectLog();
    }
    // Exit runs once more when the test ends, so a test that calls Exit itself has to call Init
    // again first.
    ~ResultScreen() { TradeResultScreen_Exit(&work); }
};

TEST(TradeResultScreen, ThePlaceTextsNameOnlyListedCountriesAndTheirRegions)
{
    test::TempDir dir;
    const u8 withRegions = RegionCountry();
    // The limit is exclusive: limit - 1 is still a region, while limit itself reads as 0.
    const u32 limit = CountryTable_GetRegionLimit(withRegions);
    const u8 listedOnly = CountryTable_GetRegionOrder(0)[0];
    ASSERT_EQ(CountryTable_FindCountry(listedOnly) == 0 || listedOnly == withRegions, true);
    struct Case {
        u8 country;
        u8 region;
        u32 countryName;
        u32 regionName;
    };
    // Country and region are judged separately. A bad region keeps its country and drops to 0, but
    // without a valid country the region is 0 as well, however valid its own number may look.
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 0, 3, 0, 0 }, // a region without a country
        { withRegions, 0, withRegions, 0 },
        { withRegions, 1, withRegions, 1 },
        { withRegions, static_cast<u8>(limit - 1), withRegions, limit - 1 },
        { withRegions, static_cast<u8>(limit), withRegions, 0 },
        { withRegions, 255, withRegions, 0 },
        { 255, 1, 0, 0 }, // no such country
        { 254, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const TradeExchangeRecord r = Partner(c.country, c.region);
        // The casts to int make a failure print numbers; a u8 would be streamed as a character.
        EXPECT_EQ(TradeExchange_PlaceCountry(&r), c.countryName) << int(c.country) << "/" << int(c.region);
        EXPECT_EQ(TradeExchange_PlaceRegion(&r), c.regionName) << int(c.country) << "/" << int(c.region);
    }
    // On the screen: country 0 and region 0 leave both slots empty, the
    // texts are printed with them so.
    Screens s;
    // The plain Screens is used here because the record with no place must be in the work before
    // Init. This part therefore has to call Exit itself.
    s.work.results[0] = Partner(0, 0);
    s.work.resultCount = 1;
    TradeResultScreen_Init(&s.work);
    EXPECT_EQ(s.work.placePanel.countryName, 0u);
    EXPECT_EQ(s.work.placePanel.regionName, 0u);
    EXPECT_EQ(s.work.placePanel.placeMessages[0], 79);
    EXPECT_EQ(s.work.placePanel.placeMessages[1], 80);
    TradeResultScreen_Exit(&s.work);
}

TEST(TradeResultScreen, RightAndLeftTurnTheLowerPanelBetweenWishAndPlace)
{
    test::TempDir dir;
    ResultScreen s;
    EXPECT_EQ(s.work.placePanel.tilemap, 27u) << "the wish first";
    EXPECT_EQ(s.work.wantedPanel.speciesName, 25u);
    EXPECT_EQ(s.work.placePanel.regionName, 2u) << "the second partner's";
    struct Step {
        SimButton key;
        u32 tilemap;
        u32 sounds;
    };
    // The steps build on one another, each starting from the panel the last one left. LEFT on the
    // wish (27) is silent, RIGHT turns to the place (28) with one sound, a second RIGHT is silent,
    // and LEFT turns back with one sound.
    const Step steps[] = {
        { SIM_BUTTON_LEFT, 27, 0 }, { SIM_BUTTON_RIGHT, 28, 1 }, { SIM_BUTTON_RIGHT, 28, 0 }, { SIM_BUTTON_LEFT, 27, 1 },
    };
    for (const Step &step : steps) {
        Sound_ResetEffectLog();
        Frame(Result, &s.work, { step.key });
        // This frame without a key is inside the sound count too, so a second turn or sound after
        // the key press would fail the step.
        Frame(Result, &s.work);
        EXPECT_EQ(s.work.placePanel.tilemap, step.tilemap) << step.key;
        EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_SELECT), step.sounds) << step.key;
        EXPECT_EQ(s.work.state, 1);
    }
}

TEST(TradeResultScreen, TouchingAnotherPartnerShowsItAndTheShownOneDoesNothing)
{
    test::TempDir dir;
    ResultScreen s(1, 3);
    Tap(&s.work, 96, 55); // partner 2: the one shown
    EXPECT_EQ(s.work.state, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_SELECT), 0u);
    Tap(&s.work, 64, 70); // slot 4 of three
    EXPECT_EQ(s.work.state, 1);
    Tap(&s.work, 160, 55); // partner 3
    EXPECT_EQ(s.work.state, 2);
    // resultIndex counts from 0 while trainerSprites counts partners from 1, so the third partner
    // is index 2 here and sprite 3 below.
    EXPECT_EQ(s.work.resultIndex, 2);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_RESULT);
    EXPECT_EQ(s.work.trainerSprites[3].animation, 4 * 6);
    // The touch has only set state 2 and the next screen. The following frame returns 4, and the
    // test calls Exit after that.
    EXPECT_EQ(Frame(Result, &s.work), 4);
    TradeResultScreen_Exit(&s.work);
    EXPECT_EQ(s.work.screen, TRADE_SCREEN_RESULT);
    // Opening the screen again must read results[2], whose region is 3. It also gives the
    // fixture's destructor an open screen to exit.
    TradeResultScreen_Init(&s.work);
    EXPECT_EQ(s.work.placePanel.regionName, 3u) << "the third partner's record";
}

TEST(TradeResultScreen, AAsksToOfferAndBGoesBackToTheSearch)
{
    test::TempDir dir;
    struct Case {
        std::vector<std::vector<SimButton>> keys;
        s32 screen;
        s32 argument;
    };
    // The empty lists are frames without a key, which bring the question up to where it takes an
    // answer. A accepts and leads to the box with argument 6; DOWN then A, or B, leads to the
    // search, as does B without any question.
    const Case cases[] = {
        { { { SIM_BUTTON_A }, {}, {}, { SIM_BUTTON_A } }, TRADE_SCREEN_BOX, 6 },
        { { { SIM_BUTTON_A }, {}, {}, { SIM_BUTTON_DOWN }, { SIM_BUTTON_A } }, TRADE_SCREEN_SEARCH, 0 },
        { { { SIM_BUTTON_A }, {}, {}, { SIM_BUTTON_B } }, TRADE_SCREEN_SEARCH, 0 },
        { { { SIM_BUTTON_B } }, TRADE_SCREEN_SEARCH, 0 },
    };
    for (const Case &c : cases) {
        ResultScreen s;
        s32 r = 3;
        for (const auto &keys : c.keys) {
            r = Frame(Result, &s.work, keys);
            // Message 16 is the question, and it may stand only while the screen is in states 3 to
            // 5.
            if (s.work.message == 16) {
                EXPECT_EQ(s.work.state == 3 || s.work.state == 4 || s.work.state == 5, true);
            }
        }
        EXPECT_EQ(s.work.state, 2) << c.screen;
        // r holds the return of the last key frame: still 3 although state 2 is already set. The
        // extra frame below gives 4.
        EXPECT_EQ(r, 3);
        EXPECT_EQ(s.work.nextScreen, c.screen);
        EXPECT_EQ(s.work.screenArg, c.argument);
        EXPECT_EQ(Frame(Result, &s.work), 4);
    }
}

TEST(TradeResultScreen, AHostileRecordIsShownWithinEveryTable)
{
    test::TempDir dir;
    Screens s;
    TradeExchangeRecord &r = s.work.results[0];
    std::memset(&r, 0xFF, sizeof r); // every field at its top
    // All entries become 0x0121, so there is no 0xFFFF to stop a copy; the panel must stop by
    // length, with entries 0 to 7 and the end mark at 8.
    for (u16 &c : r.trainerName) {
        c = 0x0121; // a name without its end
    }
    r.offeredSpecies = 600;
    r.offeredGender = 9;
    r.wantedSpecies = 0xFFFF;
    r.wantedGender = 200;
    r.trainerGender = 7;
    r.trainerAppearance = 200;
    r.country = 250;
    r.region = 99;
    s.work.resultCount = 1;
    s.work.resultIndex = 0;
    ASSERT_EQ(TradeResultScreen_Init(&s.work), 2);
    Frame(Result, &s.work);
    // Values outside the tables fall back to 0, so species 600 gives neither a name nor a picture.
    EXPECT_EQ(s.work.creaturePanel.speciesName, 0u);
    EXPECT_EQ(s.work.creaturePanel.genderMessage, 0);
    EXPECT_EQ(s.work.pictureSpecies, 0u);
    EXPECT_EQ(s.work.trainerPanel.gender, 0);
    EXPECT_EQ(s.work.trainerPanel.name[7], 0x0121);
    EXPECT_EQ(s.work.trainerPanel.name[8], 0xFFFF) << "the name stops at 8";
    EXPECT_EQ(s.work.wantedPanel.speciesName, 0u);
    EXPECT_EQ(s.work.placePanel.countryName, 0u);
    EXPECT_EQ(s.work.placePanel.regionName, 0u);
    // The stored appearance is 200, yet the index given for the picture must stay below 16.
    EXPECT_LT(TradeExchange_PartnerPicture(0, &r).appearanceIndex, 16u);
    Frame(Result, &s.work, { SIM_BUTTON_RIGHT });
    Frame(Result, &s.work);
    EXPECT_EQ(s.work.placePanel.tilemap, 28u);
    // An index outside the seven reads the first record.
    s.work.resultIndex = 40;
    // Turning back to the wish makes the screen work with index 40 in place; the 27 below shows
    // that the turn still completes.
    Frame(Result, &s.work, { SIM_BUTTON_LEFT });
    Frame(Result, &s.work);
    EXPECT_EQ(s.work.placePanel.tilemap, 27u);
    TradeResultScreen_Exit(&s.work);
}

} // namespace
