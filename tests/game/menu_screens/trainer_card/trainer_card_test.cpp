// The card screen run as an application on a record built here: the flip
// and its face swap, the lid button and the lid's run, chimes and rubs on
// the own card only, the ticking play time and B closing.
#include "game/menu_screens/trainer_card/trainer_card.h"

#include "game/link/comm_field.h"
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/sound/sound.h"
#include "game/system/records/play_time.h"
#include "game/system/frame/top_screen.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "reg/reg_display.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A point on the lid button, used both to open and to close the case.
constexpr u16 kButtonX = 130;
constexpr u16 kButtonY = 160;

// An own card with the index, seven owned badges and a name that ends at once. Tests change single
// fields from here.
TrainerCardRecord OwnCard()
{
    TrainerCardRecord card {};
    card.version = TRAINER_CARD_VERSION;
    card.flags = TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX;
    card.appearance = TRAINER_CARD_NO_APPEARANCE;
    card.stars = 1;
    card.name[0] = 0xFFFF;
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // Bit 0 marks the badge as owned and the bits above hold its polish: 140 << 1 | 1 is 281.
        card.badges[badge] = 140 << 1 | 1;
    }
    // 99 is one short of the next level, so a single stroke changes the badge's look.
    card.badges[0] = 99 << 1 | 1;
    card.badges[5] = 0; // not owned
    // The low four bits are the four leftmost pixels of the first line; the flip test looks for
    // ink at 0 and 3 and paper at 4.
    card.signature[0] = 0x0F;
    return card;
}

class TrainerCardTest : public testing::Test {
protected:
    // The screen gets a pointer to this record and works on it in place, so tests can read the
    // polish here while the screen runs.
    TrainerCardRecord card_ = OwnCard();

    // The data pointer is null while the application has none, so it is tested before the state is
    // read.
    static bool Ready(const test::MenuAppRunner &run)
    {
        const auto *screen = run.Data<TrainerCardScreen>();
        return screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT;
    }

    // Leaves the lid fully open and the screen taking input. It serves only a closed lid, since
    // the same touch closes an open one.
    static void OpenLid(test::MenuAppRunner &run)
    {
        run.Touch(kButtonX, kButtonY);
        // Without this check a touch that did nothing would leave the screen ready and end the
        // wait below at once.
        ASSERT_EQ(run.Data<TrainerCardScreen>()->state, TRAINER_CARD_STATE_LID);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }, 60));
        ASSERT_EQ(run.Data<TrainerCardScreen>()->lidOpen, 1);
    }
};

TEST_F(TrainerCardTest, AFlipsToTheBackWithTheSignatureAndBackToTheFront)
{
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    EXPECT_EQ(screen->side, 0);
    run.Press(SIM_BUTTON_A);
    EXPECT_EQ(screen->state, TRAINER_CARD_STATE_FLIP);
    int frames = 0;
    // The limit of 100 frames stops the loop if the flip never leaves its state.
    while (screen->state == TRAINER_CARD_STATE_FLIP && frames < 100) {
        run.Frame();
        frames++;
    }
    EXPECT_EQ(screen->side, 1);
    // 15 steps, each waiting for a V-blank of its own.
    EXPECT_GE(frames, 28);
    // Two frames a step make about 30 for 15 steps; the range leaves room for the frames at either
    // end.
    EXPECT_LE(frames, 31);
    EXPECT_EQ(screen->signature[0], 1);
    EXPECT_EQ(screen->signature[3], 1);
    EXPECT_EQ(screen->signature[4], 0);
    run.Press(SIM_BUTTON_A);
    EXPECT_TRUE(run.RunUntil([&] { return Ready(run); }));
    EXPECT_EQ(screen->side, 0);
    // The second flip must finish at full width, 4096, or the front would stay squeezed.
    EXPECT_EQ(screen->flip.xScale, 4096);
    run.Press(SIM_BUTTON_B);
    EXPECT_TRUE(run.RunToEnd(30));
}

TEST_F(TrainerCardTest, TheLidButtonOpensAndClosesTheCaseAndIgnoresPressesWhileItMoves)
{
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    // Clears the log so that the counts below cover this test's own touches.
    Sound_ResetEffectLog();
    run.Touch(kButtonX, kButtonY);
    EXPECT_EQ(screen->state, TRAINER_CARD_STATE_LID);
    EXPECT_EQ(screen->lidSpriteShown, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1689), 1u);
    // Presses while the lid runs animate the button only.
    for (int i = 0; i < 6; i++) {
        run.Frame();
        run.Touch(kButtonX, kButtonY);
    }
    EXPECT_EQ(screen->state, TRAINER_CARD_STATE_LID);
    // A press taken as a toggle would have turned the lid round and cleared this.
    EXPECT_EQ(screen->lid.opening, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1689), 1u) << "the lid did not restart";
    EXPECT_TRUE(run.RunUntil([&] { return Ready(run); }, 60));
    EXPECT_EQ(screen->lidOpen, 1);
    // 128 is the scale at the end of opening and 4096 that of a closed lid, the two ends of the
    // fourteen steps.
    EXPECT_EQ(screen->lid.scale, 128);
    EXPECT_EQ(screen->buttonFrame, 0) << "released";
    run.Touch(kButtonX, kButtonY);
    EXPECT_TRUE(run.RunUntil([&] { return Ready(run); }, 60));
    EXPECT_EQ(screen->lidOpen, 0);
    EXPECT_EQ(screen->lid.scale, 4096);
}

TEST_F(TrainerCardTest, RubbingTheOwnCardRaisesPolishAndTapsChime)
{
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    // The same point is tapped with the lid closed and then open, so only the lid can explain the
    // different result.
    run.Tap(40, 60);
    EXPECT_EQ(screen->badges.chimes[0].badge, BADGE_CHIME_NONE) << "the lid is closed";
    OpenLid(run);
    run.Tap(40, 60);
    EXPECT_EQ(screen->badges.chimes[0].badge, 0) << "badge 0 chimed";
    run.Tap(100, 120);
    // The first slot may still hold badge 0 from the tap before, so the check rules out 5 instead
    // of asking for an empty slot.
    EXPECT_NE(screen->badges.chimes[0].badge, 5) << "badge 5 is not owned";
    // A stroke: press, then held moves of 10 pixels.
    run.Touch(40, 60);
    run.Touch(50, 60);
    run.Frame();
    EXPECT_EQ(card_.badges[0] >> 1, 100u) << "99 takes one stroke";
    // 100 is the first polish of the next level, and the look follows while the screen is still
    // running.
    EXPECT_EQ(screen->badges.looks[0].paletteRow, 2);
    run.Press(SIM_BUTTON_B);
    EXPECT_TRUE(run.RunToEnd(30));
    EXPECT_EQ(card_.badges[0], 100u << 1 | 1) << "the polish stays in the record for the caller";
}

TEST_F(TrainerCardTest, APartnersCardOpensTheLidButHasNoBadgeAreas)
{
    // Dropping the own flag is the only change from the card that chimes and takes polish above.
    card_.flags = TRAINER_CARD_FLAG_INDEX;
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    OpenLid(run);
    run.Tap(40, 60);
    run.Touch(40, 60);
    run.Touch(50, 60);
    run.Touch(40, 60);
    run.Frame();
    EXPECT_EQ(screen->badges.chimes[0].badge, BADGE_CHIME_NONE);
    EXPECT_EQ(card_.badges[0] >> 1, 99u);
    // 99 keeps row 3. The looks are still drawn from the record; only touching the badges has no
    // effect.
    EXPECT_EQ(screen->badges.looks[0].paletteRow, 3) << "its badges show the record's polish";
}

TEST_F(TrainerCardTest, OnlyTheOwnLiveCardTicksAndShowsTheColon)
{
    PlayTime playTime { 12, 34, 0 };
    card_.flags |= TRAINER_CARD_FLAG_LIVE_TIME;
    // The record carries the address as an integer, so playTime has to outlive the run that reads
    // it.
    card_.liveTime = reinterpret_cast<uintptr_t>(&playTime);
    {
        // The inner block ends this run before the record is changed for the second one.
        test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
        EXPECT_EQ(screen->shownHours, 12);
        playTime.minutes = 35;
        bool off = false;
        bool on = false;
        // The clock already says 35, but the shown minutes are refreshed only when the colon
        // reappears.
        EXPECT_EQ(screen->shownMinutes, 34) << "until the colon comes back";
        for (int i = 0; i < 45; i++) {
            run.Frame();
            off = off || screen->colonShown == 0;
            // On counts only after off has been seen, so the two together prove a full blink and
            // not just the colon's first state.
            on = on || (off && screen->colonShown == 1);
        }
        EXPECT_TRUE(off && on) << "the colon blinks";
        EXPECT_EQ(screen->shownMinutes, 35);
        run.Press(SIM_BUTTON_B);
    }
    // The flag and address stay while the own flag goes. The card must show 7:08 from the record
    // and not 12:35 from the live clock.
    card_.flags = TRAINER_CARD_FLAG_INDEX | TRAINER_CARD_FLAG_LIVE_TIME; // a partner's, address kept
    card_.hours = 7;
    card_.minutes = 8;
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    for (int i = 0; i < 31; i++) {
        run.Frame();
        EXPECT_EQ(screen->colonShown, 0);
    }
    EXPECT_EQ(screen->shownHours, 7);
    EXPECT_EQ(screen->shownMinutes, 8);
}

TEST_F(TrainerCardTest, AHostileRecordOpensAndClosesSafely)
{
    std::memset(&card_, 0xFF, sizeof card_);
    // The fill set every flag bit, so the flags are replaced: own and index stay, and live time
    // must be off because the address is cleared next.
    card_.flags = TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX;
    card_.liveTime = 0;
    card_.stars = 9;
    card_.appearance = 40;
    card_.clearDate[1] = 14;
    for (u32 i = 0; i < 8; i++) {
        card_.name[i] = 0x1234; // no terminator
    }
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // 250 lies above the 199 at which strokes stop counting. It still shows the highest shine,
        // as shine4 below checks.
        card_.badges[badge] = 250 << 1 | 1;
    }
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    EXPECT_EQ(screen->face.stars, 5);
    EXPECT_EQ(screen->face.cardPalette, 5);
    EXPECT_EQ(screen->face.appearance, TRAINER_CARD_NO_APPEARANCE);
    EXPECT_EQ(screen->face.nameLength, 8);
    EXPECT_EQ(screen->face.hasClearDate, 0);
    EXPECT_EQ(screen->badges.looks[0].shine4, 1);
    OpenLid(run);
    run.Touch(40, 60);
    run.Touch(50, 60);
    run.Frame();
    // The value is neither raised nor cut back to 199: 250 << 1 | 1 = 501 stays in the record.
    EXPECT_EQ(card_.badges[0], 250u << 1 | 1) << "above 199 takes no polish";
    run.Press(SIM_BUTTON_A);
    EXPECT_TRUE(run.RunUntil([&] { return Ready(run); }));
    run.Press(SIM_BUTTON_B);
    EXPECT_TRUE(run.RunToEnd(30));
}

TEST(TrainerCardNoRecordTest, WithoutARecordTheScreenEndsAtOnce)
{
    // With a null record the application has to end by itself within five frames, without any
    // button.
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, nullptr);
    EXPECT_TRUE(run.RunToEnd(5));
}

} // namespace

namespace {

// Both screens of the card's family set sound scene 56, put the main
// engine on the lower screen while they run and the system's choice back
// after; neither shows the wireless icon without a link.
TEST(CardFamilySoundSceneTest, TheCardAndThePadSetSceneFiftySixAndNoIconWithoutALink)
{
    struct Case {
        const ProcessTemplate *app;
        const char *name;
    };
    for (const Case &c : { Case { &TrainerCard_ProcessTemplate, "card" }, Case { &Signature_ProcessTemplate, "pad" } }) {
        SCOPED_TRACE(c.name);
        test::SilentSound sound;
        // The icon is removed and another scene set first, so the checks below cannot pass on
        // state left by an earlier test.
        WirelessIcon_Destroy();
        Sound_SetSceneAndPlayBgm(1, 0, 0);
        TrainerCardRecord card {};
        // A zeroed record would hold appearance 0, which selects a picture of its own.
        card.appearance = TRAINER_CARD_NO_APPEARANCE;
        // The card needs its record as the argument; the pad is started with none.
        test::MenuAppRunner run(c.app, c.app == &TrainerCard_ProcessTemplate ? static_cast<void *>(&card) : nullptr,
            &sound);
        run.Frame();
        run.Frame();
        EXPECT_EQ(Sound_GetSubScene(), 56u);
        EXPECT_FALSE(WirelessIcon_IsShown());
        EXPECT_EQ(DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP, 0);
        // Each application is left in its own way: the card with B, the pad with a tap, a wait for
        // its answers to be ready and a second tap.
        if (c.app == &TrainerCard_ProcessTemplate) {
            ASSERT_TRUE(run.RunUntil([&] { return run.Data<TrainerCardScreen>()->state == TRAINER_CARD_STATE_INPUT; }));
            run.Press(SIM_BUTTON_B);
        } else {
            ASSERT_TRUE(run.RunUntil([&] { return run.Data<SignaturePad>()->state == 1; }));
            run.Tap(220, 170);
            ASSERT_TRUE(run.RunUntil([&] { return run.Data<SignaturePad>()->step == SIGNATURE_PAD_ANSWER_DONE; }));
            run.Tap(220, 60);
        }
        EXPECT_TRUE(run.RunToEnd(60));
        // The bit was clear while the application ran. Afterwards it must match the system's
        // setting again, where top screen 0 means the main engine is on top.
        EXPECT_EQ((DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0, System_GetTopScreen() == 0);
    }
}

} // namespace
