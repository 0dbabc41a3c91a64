// The bounce effects as state: tweens, the own fall's course, sparks,
// the run meter's stages winding up and down, the group meter, and every
// effect ending at once with a wipe.
#include "game/plaza_games/bounce/bounce_game.h"

#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the effects without the application: a two-player game whose fields the tests set by hand,
// as play would, followed by single steps. Passing false to BounceEffects_Step is an ordinary
// frame, and true is a frame with a wipe, which ends everything that is running.
class BounceEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        game_ = BounceGame_New(2, 0, nullptr, HEAP_ID_APPLICATION);
        ASSERT_NE(game_, nullptr);
    }

    void TearDown() override { BounceGame_Free(game_); }

    BounceGame *game_ = nullptr;
};

// A step returns 0 while the tween runs. For n = 4, four steps return 0 and the fifth reports the
// end, by which time the value has to be exactly the target and not a rounded neighbour. Values
// are in 4096ths, so the target is 32.0.
TEST_F(BounceEffectsTest, ATweenOfNFramesEndsOnItsNextStepWithTheEndValue)
{
    for (s32 n : { 1, 4, 16 }) {
        BounceTween tween {};
        BounceTween_Init(&tween, 0, 32 * 4096, n);
        // Starts at 1 because the step that ends the loop is not counted in its body.
        s32 steps = 1;
        while (BounceTween_Step(&tween) == 0 && steps < 100) {
            steps++;
        }
        EXPECT_EQ(steps, n + 1) << n;
        EXPECT_EQ(tween.value, 32 * 4096) << n;
    }
}

TEST_F(BounceEffectsTest, TheOwnFallTipsLiesAndRisesBackOntoTheBall)
{
    game_->top = { 0, 40 * 4096, -3 * 4096 };
    BounceEffects_StartFall(game_);
    std::vector<s32> variants;
    s32 frames = 0;
    while (game_->fx.fall.active != 0 && frames < 200) {
        BounceEffects_Step(game_, false);
        // Only changes are recorded, so the check fixes the order of the figures but not how long
        // each one shows. The variant is read after the step that ends the fall, so the closing 0
        // must be set by then.
        if (variants.empty() || variants.back() != game_->figureVariant) {
            variants.push_back(game_->figureVariant);
        }
        frames++;
    }
    EXPECT_LT(frames, 92) << "over before the own state plays again";
    EXPECT_EQ(variants, (std::vector<s32> { 0, 1, 2, 0 }));
    EXPECT_EQ(game_->figure.position.y, -20 * 4096);
    // The fall began at a top with z at -3. The figure must end at 0 and not keep that offset.
    EXPECT_EQ(game_->figure.position.z, 0);
}

TEST_F(BounceEffectsTest, ANinthSparkIsNotShownAndSparksEndAfterTheirArcs)
{
    // There are eight slots. A start returns 1 when it found a free one and 0 when all are in use,
    // and the refused spark must not push out a flying one.
    for (s32 i = 0; i < 8; i++) {
        EXPECT_EQ(BounceEffects_StartSpark(game_, 100 + i, 120), 1);
    }
    EXPECT_EQ(BounceEffects_StartSpark(game_, 50, 50), 0);
    s32 frames = 0;
    // The first step comes before the count is looked at, so the loop takes at least one frame.
    do {
        BounceEffects_Step(game_, false);
        frames++;
    } while (game_->effects.sparksFlying != 0 && frames < 100);
    EXPECT_EQ(frames, 10) << "a start frame and nine arc steps";
    EXPECT_EQ(BounceEffects_StartSpark(game_, 50, 50), 1) << "slots free again";
}

TEST_F(BounceEffectsTest, ALongRunStacksEveryStageAndAFallWindsThemDown)
{
    BounceEffects_StartMeters(game_);
    // Stands for a long run reached in play. The 60 steps leave the stages enough time to come in
    // and settle.
    game_->runStage = 5;
    for (s32 i = 0; i < 60; i++) {
        BounceEffects_Step(game_, false);
    }
    const BounceEffectsState &fx = game_->fx;
    for (const BounceRunStage &stage : fx.stages) {
        EXPECT_EQ(stage.active, 1);
    }
    EXPECT_EQ(fx.glowDim, 4);
    EXPECT_EQ(fx.glowShown, 1);
    EXPECT_EQ(fx.decorationsShown, 1);
    EXPECT_EQ(fx.particlesRunning, 1);
    // Curtains rest at 224 and move up to cover. The first pair stops at 188 and the second is not
    // clamped to 180, so it comes to lie at 176.
    EXPECT_EQ(fx.curtainY[0], 188);
    EXPECT_EQ(fx.curtainY[1], 188);
    EXPECT_EQ(fx.curtainY[2], 176) << "the last step passes 180";
    EXPECT_EQ(fx.curtainY[3], 176);
    // A fall is seen here only as the stage dropping to 0. The stages wind down over several
    // frames, so the result is checked after another 60 steps.
    game_->runStage = 0;
    for (s32 i = 0; i < 60; i++) {
        BounceEffects_Step(game_, false);
    }
    for (const BounceRunStage &stage : fx.stages) {
        EXPECT_EQ(stage.active, 0);
    }
    EXPECT_EQ(fx.glowDim, 0);
    EXPECT_EQ(fx.particlesRunning, 0);
    EXPECT_EQ(fx.curtainY[0], 224);
    EXPECT_EQ(fx.curtainY[3], 224);
    // A later long run shows them again.
    game_->runStage = 5;
    BounceEffects_Step(game_, false);
    // One step has to be enough to bring the fifth stage back, which fails if winding down left
    // anything blocking it.
    EXPECT_EQ(fx.stages[4].active, 1);
}

TEST_F(BounceEffectsTest, TheGroupMeterDarkensAtMostSixAndStartsNoBannerAtLevelEight)
{
    struct Case {
        s32 level;
        s32 banners;
    };
    // Level 7 is the last with a banner. Level 8 still takes the backgrounds out and darkens
    // fully, so only the banner count differs.
    for (const Case &c : { Case { 1, 1 }, Case { 7, 1 }, Case { 8, 0 } }) {
        BounceEffects_StartMeters(game_);
        game_->groupLevel = c.level;
        game_->groupRaised = 1;
        game_->runStage = 5;
        for (s32 i = 0; i < 100; i++) {
            BounceEffects_Step(game_, false);
            // The glow darkens by up to 4 and the group by up to 6, so together they may reach 10
            // but not pass it, not even for a single frame.
            EXPECT_LE(game_->fx.glowDim + game_->fx.groupDim, 10);
        }
        EXPECT_EQ(game_->fx.bannersStarted, c.banners) << c.level;
        EXPECT_EQ(game_->fx.backgroundOut, 1) << c.level;
        EXPECT_EQ(game_->fx.groupDim, 6) << c.level;
        // A fall clears the flag: the backgrounds come back once the banner is over.
        game_->groupRaised = 0;
        // Longer than the wait above, because the banner has to run out before the backgrounds
        // return.
        for (s32 i = 0; i < 200; i++) {
            BounceEffects_Step(game_, false);
        }
        EXPECT_EQ(game_->fx.backgroundOut, 0) << c.level;
        EXPECT_EQ(game_->fx.groupDim, 0) << c.level;
        // The step with a wipe clears what is left, so the next level starts from rest.
        BounceEffects_Step(game_, true);
    }
}

TEST_F(BounceEffectsTest, EachGroupLevelPlaysItsBannerScriptToItsEnd)
{
    // Parts 0 and 1 of a banner are the fronts, 2 and 3 the backs. Level 1 uses a single front, so
    // its second one must stay hidden to the end. Level 8 is absent because it starts no banner.
    struct Case {
        s32 level;
        bool secondFront;
        s32 frontPalettes[2];
        s32 backPalettes[2];
    };
    const Case cases[] = {
        { 1, false, { 4, 4 }, { 0, 0 } },
        { 2, true, { 4, 4 }, { 0, 0 } },
        { 4, true, { 4, 5 }, { 2, 0 } },
        { 6, true, { 6, 5 }, { 1, 0 } },
        { 7, true, { 6, 5 }, { 2, 0 } },
    };
    for (const Case &c : cases) {
        BounceEffects_StartMeters(game_);
        game_->groupLevel = c.level;
        game_->groupRaised = 1;
        BounceEffects_Step(game_, false);
        // A reference into the game, so the loop below sees each step's changes.
        const BounceBanner &banner = game_->fx.banner;
        ASSERT_EQ(banner.active, 1) << c.level;
        for (u32 i = 0; i < 2; i++) {
            EXPECT_EQ(banner.parts[i].palette, c.frontPalettes[i]) << c.level;
            EXPECT_EQ(banner.parts[2 + i].palette, c.backPalettes[i]) << c.level;
        }
        EXPECT_EQ(banner.parts[1].shown, 0) << "the second front waits for step 1";
        bool secondShown = false;
        s32 frames = 0;
        while (banner.active != 0 && frames < 5000) {
            BounceEffects_Step(game_, false);
            // Latched, because every part is hidden again once the script ends and a look
            // afterwards would miss it.
            secondShown = secondShown || banner.parts[1].shown != 0;
            frames++;
        }
        EXPECT_EQ(banner.active, 0) << c.level << ": still running after " << frames;
        EXPECT_EQ(secondShown, c.secondFront) << c.level;
        for (const BounceBannerPart &part : banner.parts) {
            EXPECT_EQ(part.shown, 0) << c.level;
        }
        BounceEffects_Step(game_, true);
    }
    EXPECT_EQ(BounceBanner_Frames(1), 28);
    EXPECT_EQ(BounceBanner_Frames(7), 14);
    EXPECT_EQ(BounceBanner_Frames(10), 11);
    EXPECT_EQ(BounceBanner_Frames(5), 9);
}

TEST_F(BounceEffectsTest, AWipeEndsEveryRunningEffectAtOnce)
{
    BounceEffects_StartMeters(game_);
    game_->runStage = 5;
    BounceEffects_StartFall(game_);
    BounceEffects_StartSpark(game_, 128, 128);
    BounceEffects_StartIconDrop(game_, 1);
    // Lets the run meter get going first, so that the wipe has something to stop. Without the wipe
    // it would take many frames to wind down.
    for (s32 i = 0; i < 30; i++) {
        BounceEffects_Step(game_, false);
    }
    BounceEffects_Step(game_, true);
    const BounceEffectsState &fx = game_->fx;
    EXPECT_EQ(fx.fall.active, 0);
    EXPECT_EQ(fx.drops[1].active, 0);
    EXPECT_EQ(fx.particlesRunning, 0);
    EXPECT_EQ(fx.glowDim, 0);
    EXPECT_EQ(fx.metersOn, 0);
    EXPECT_EQ(game_->effects.sparksFlying, 0u);
    // Out-of-range ids start nothing.
    BounceEffects_StartIconDrop(game_, 4);
    BounceEffects_StartBadge(game_, 200);
}

// The palette is the level minus one, and a scale of 4096 is full size. A pop peaks at twice that,
// 8192, and the badge then pulses below full size until its player's level drops to 0.
TEST_F(BounceEffectsTest, ABadgePopsPulsesPopsAgainOnANewLevelAndEndsWithAFall)
{
    game_->otherLevel[1] = 1;
    BounceEffects_StartBadge(game_, 1);
    const BounceBadge &badge = game_->fx.badges[1];
    s32 peak = 0;
    for (s32 i = 0; i < 8; i++) {
        BounceEffects_Step(game_, false);
        peak = badge.scale > peak ? badge.scale : peak;
    }
    EXPECT_EQ(peak, 2 * 4096);
    EXPECT_EQ(badge.palette, 0);
    // Begins above any scale that can occur, so the first sample replaces it.
    s32 low = 1 << 30;
    s32 high = 0;
    for (s32 i = 0; i < 30; i++) {
        BounceEffects_Step(game_, false);
        low = badge.scale < low ? badge.scale : low;
        high = badge.scale > high ? badge.scale : high;
    }
    // 0.4 times 4096 is 1638, or 0x666, and 0.8 times 4096 rounds to 3277, or 0xCCD.
    EXPECT_EQ(low, 0x666) << "pulsing between 0.4 and 0.8";
    EXPECT_EQ(high, 0xCCD);
    game_->otherLevel[1] = 2;
    BounceEffects_StartBadge(game_, 1); // already running: the running one pops
    // Cleared so that the peak of the first pop cannot pass for the second.
    peak = 0;
    for (s32 i = 0; i < 12; i++) {
        BounceEffects_Step(game_, false);
        peak = badge.scale > peak ? badge.scale : peak;
    }
    EXPECT_EQ(peak, 2 * 4096);
    EXPECT_EQ(badge.palette, 1);
    // No call ends the badge: it watches the level itself and puts its scale back to 4096 when it
    // stops.
    game_->otherLevel[1] = 0;
    for (s32 i = 0; i < 12; i++) {
        BounceEffects_Step(game_, false);
    }
    EXPECT_EQ(badge.active, 0);
    EXPECT_EQ(badge.scale, 4096);
}

TEST_F(BounceEffectsTest, ParticleBurstsSpreadFromFiveCentresInTurnAndStopHidden)
{
    BounceEffects_StartMeters(game_);
    game_->runStage = 5;
    BounceEffectsState &fx = game_->fx;
    s32 frames = 0;
    // The particles start a few steps after the stage is set. The bound keeps a start that never
    // comes from hanging the test.
    while (fx.particlesRunning == 0 && frames < 10) {
        BounceEffects_Step(game_, false);
        frames++;
    }
    ASSERT_EQ(fx.particlesRunning, 1);
    BounceEffects_Step(game_, false);
    u32 shown = 0;
    for (const BounceParticle &p : fx.particles) {
        // The flag is 0 or 1, so the sum is the number of particles shown.
        shown += p.visible;
        EXPECT_EQ(p.centreX, 96);
    }
    EXPECT_EQ(shown, BOUNCE_PARTICLES);
    const s32 startRadius = fx.particles[0].radiusX;
    for (s32 i = 0; i < 20; i++) {
        BounceEffects_Step(game_, false);
    }
    EXPECT_GT(fx.particles[0].radiusX, startRadius) << "the burst spreads";
    EXPECT_GT(fx.particles[0].fallY, 0) << "and falls";
    // With the 1 and 20 steps before, these 12 make 33, just past the burst's 31 frames. By then
    // the next burst has moved on to centre 1, at x 230.
    for (s32 i = 0; i < 12; i++) {
        BounceEffects_Step(game_, false);
    }
    EXPECT_EQ(fx.particleCentre, 1);
    EXPECT_EQ(fx.particles[0].centreX, 230);
    game_->runStage = 0;
    for (s32 i = 0; i < 30; i++) {
        BounceEffects_Step(game_, false);
    }
    EXPECT_EQ(fx.particlesRunning, 0);
    // The request to stop has to be cleared along with the particles, or it would still stand
    // after they are gone.
    EXPECT_EQ(fx.particlesStop, 0);
    for (const BounceParticle &p : fx.particles) {
        EXPECT_EQ(p.visible, 0);
    }
}

TEST_F(BounceEffectsTest, ParticlesShowTheirColoursInTheFirstBurstAndTheirFadedLookAfter)
{
    BounceEffects_StartMeters(game_);
    game_->runStage = 5;
    BounceEffectsState &fx = game_->fx;
    s32 frames = 0;
    while (fx.particlesRunning == 0 && frames < 10) {
        BounceEffects_Step(game_, false);
        frames++;
    }
    BounceEffects_Step(game_, false);
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        // The coloured looks 1 to 11 repeat: particle 0 has 1, particle 10 has 11 and particle 11
        // has 1 again. The 0 is left for the faded look checked below.
        EXPECT_EQ(fx.particles[i].animation, i % 11 + 1) << i;
    }
    // Every particle reaches its fading age within the burst's 31 frames
    // and the next burst starts from that look.
    while (fx.particleCentre == 0 && frames < 80) {
        BounceEffects_Step(game_, false);
        frames++;
    }
    ASSERT_EQ(fx.particleCentre, 1);
    // One step further, as above, so that the new burst has set its particles before they are
    // looked at.
    BounceEffects_Step(game_, false);
    u32 shown = 0;
    for (const BounceParticle &p : fx.particles) {
        EXPECT_EQ(p.animation, 0);
        shown += p.visible;
    }
    EXPECT_EQ(shown, BOUNCE_PARTICLES);
}

} // namespace
