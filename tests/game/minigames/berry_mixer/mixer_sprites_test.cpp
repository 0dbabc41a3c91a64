// The mixing game's sprites without a window: the berries' flights and
// their reports, the effect slots (a ninth takes the oldest), the burn
// smoke that turns with the pot, the sparkles' animations, the cursors,
// the signs, the treat picture, and archives whose sprite members are
// missing or short.
#include "game/minigames/berry_mixer/mixer_sprites.h"

#include "fx/fx.h"
#include "fs/fs_file.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "gx/gx_vram.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/treats/treat_pictures.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/treat_case_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Each test gets a fresh fixture: data files are written to disk first, then the test loads the
// sprites with the player count it needs. Nothing here opens a window; the tests read the sprites'
// fields and positions directly.
class MixerSpritesTest : public testing::Test {
protected:
    // The files have to exist before Load is called, so they are written here and tests that want
    // damaged or missing ones rewrite or remove them before their own Load. The fixed random seed
    // makes anything drawn from that generator repeat from run to run.
    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteTitleDataTree();
        test::WriteBerryMixerArchive();
        test::WriteBerryTagArchive();
        RandomMT_Init(5489);
        // As the screen sets them: objects on E (main) and I (sub).
        const VramBankTemplate banks { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B | GX_VRAM_C,
            GX_VRAM_F | GX_VRAM_G };
        Display_SetVramBanks(&banks);
    }

    // Several tests free the sprites at the end of a loop and then reach this call as well, so
    // MixerSprites_Free has to accept a struct that was already freed.
    void TearDown() override { MixerSprites_Free(&sprites_); }

    void Load(u32 players = 1) { MixerSprites_Load(&sprites_, players, HEAP_ID_APPLICATION); }

    // A missing sprite counts as not drawn, so EXPECT_FALSE(Drawn(...)) also passes on null. Tests
    // that mean "present but hidden" check the pointer first.
    static bool Drawn(const Sprite *sprite) { return sprite != nullptr && sprite->draw != 0; }

    // Positions are fixed point; the division gives whole pixels and rounds toward zero, also for
    // the negative heights above the screen.
    static s32 X(const Sprite *sprite) { return Sprite_GetPosition(sprite)->x / FX_ONE; }
    static s32 Y(const Sprite *sprite) { return Sprite_GetPosition(sprite)->y / FX_ONE; }

    // Each frame's report until 1 or the limit.
    std::vector<std::pair<u32, u32>> RunDrop(u32 limit = 400)
    {
        // Pairs of frame number and report, with frames counted from 1 so that they can be
        // compared directly with the delays in the tables.
        std::vector<std::pair<u32, u32>> reports;
        MixerBerryDrop_Start(&sprites_);
        for (u32 frame = 1; frame <= limit; frame++) {
            // A report of 0 means nothing happened this frame, 1 means the whole drop is over, and
            // 2 + n means flight n has just set off.
            const u32 r = MixerBerryDrop_Update(&sprites_);
            MixerSprites_Draw(&sprites_);
            if (r != 0) {
                reports.push_back({ frame, r });
            }
            // The limit keeps a drop that never reports 1 from hanging the test; the list then
            // simply lacks its closing entry and the comparison fails.
            if (r == 1) {
                break;
            }
        }
        return reports;
    }

    // As a member it is built before SetUp writes any file and destroyed after TearDown has freed
    // the sprites.
    test::TempDir dir_;
    MixerSprites sprites_ {};
};

// Flights are packed: a link id without a berry takes no flight and costs no time. With { 0, 150,
// 0, 151 } ids 1 and 3 become flights 0 and 1, so the reports are 2 at frame 10 and 3 at frame 42,
// and the end comes at 42 + 32 + 16 = 90.
TEST_F(MixerSpritesTest, BerriesStartTheirFlightsInSlotOrderAndEndAfterTheLastSplash)
{
    struct Case {
        u32 players;
        std::vector<u32> berries; // by link id
        std::vector<std::pair<u32, u32>> reports;
    };
    // Berry 0 after 10 frames, each next 32 later; a flight takes 32 more
    // frames and the splash 16.
    const Case cases[] = {
        { 1, { 149, 0, 0, 0 }, { { 10, 2 }, { 10 + 32 + 16, 1 } } },
        { 2, { 0, 150, 0, 151 }, { { 10, 2 }, { 42, 3 }, { 42 + 32 + 16, 1 } } },
        { 4, { 149, 150, 151, 152 }, { { 10, 2 }, { 42, 3 }, { 74, 4 }, { 106, 5 }, { 106 + 32 + 16, 1 } } },
        // A player count below the berries given drops only that many.
        { 1, { 149, 150, 0, 0 }, { { 10, 2 }, { 10 + 32 + 16, 1 } } },
        // No berries at all: done at once.
        { 2, { 0, 0, 0, 0 }, { { 1, 1 } } },
    };
    for (const Case &c : cases) {
        Load(c.players);
        const u32 berries[4] = { c.berries[0], c.berries[1], c.berries[2], c.berries[3] };
        MixerSprites_LoadBerries(&sprites_, berries);
        // The complete list is compared, so an extra, missing or late report fails as well as a
        // wrong one.
        EXPECT_EQ(RunDrop(), c.reports) << c.players << " players, first " << c.berries[0];
        MixerSprites_Free(&sprites_);
    }
}

// Follows flight 0 by update count: 9 updates hidden, the 10th sets it off, 16 more reach frame
// 26, half way through its 32 frames, and 17 more reach frame 43, one past the landing at 42.
TEST_F(MixerSpritesTest, AFlyingBerryIsShownOnItsWayAndItsSplashLandsInThePot)
{
    Load(2);
    const u32 berries[4] = { 149, 150, 0, 0 };
    MixerSprites_LoadBerries(&sprites_, berries);
    MixerFlight &first = sprites_.flights[0];
    // Both pointers must be real, since X and Y below read through them and Drawn would hide a
    // null.
    ASSERT_NE(first.sprite, nullptr);
    ASSERT_NE(first.splash, nullptr);
    MixerBerryDrop_Start(&sprites_);
    for (u32 f = 0; f < 9; f++) {
        MixerBerryDrop_Update(&sprites_);
    }
    EXPECT_FALSE(Drawn(first.sprite)) << "shown before its delay";
    EXPECT_EQ(MixerBerryDrop_Update(&sprites_), 2u);
    EXPECT_TRUE(Drawn(first.sprite));
    // Half way: between its start (64, -32) and the landing point (96, 88).
    for (u32 f = 0; f < 16; f++) {
        MixerBerryDrop_Update(&sprites_);
    }
    // The bounds are strict, so a berry still at its start or already at the landing point fails;
    // the exact shape of the path is left open.
    EXPECT_GT(X(first.sprite), 64);
    EXPECT_LT(X(first.sprite), 96);
    EXPECT_GT(Y(first.sprite), -32);
    EXPECT_LT(Y(first.sprite), 88);
    for (u32 f = 0; f < 17; f++) {
        MixerBerryDrop_Update(&sprites_);
    }
    EXPECT_FALSE(Drawn(first.sprite));
    EXPECT_TRUE(Drawn(first.splash));
    EXPECT_EQ(X(first.splash), 96);
    EXPECT_EQ(Y(first.splash), 88);
}

TEST_F(MixerSpritesTest, ANinthEffectTakesTheOldestOnesSlot)
{
    Load(1);
    for (u32 k = 0; k < MIXER_EFFECT_SLOTS; k++) {
        // Kinds 1 and 2 both make an effect in phase 0, so the loop fills the slots exactly, with
        // serials 0 to 7.
        MixerEffects_Spawn(&sprites_, 0, k % 2 == 0 ? 1 : 2);
    }
    EXPECT_EQ(MixerEffects_CountActive(&sprites_), MIXER_EFFECT_SLOTS);
    const MixerEffect *oldest = &sprites_.effects[0];
    ASSERT_EQ(oldest->serial, 0u);
    // The count must stay at the maximum after each extra spawn: one effect leaves for each that
    // comes.
    for (u32 more = 0; more < 3; more++) {
        MixerEffects_Spawn(&sprites_, 1, 0);
        EXPECT_EQ(MixerEffects_CountActive(&sprites_), MIXER_EFFECT_SLOTS);
    }
    // Collected in slot order, not by age, which shows where each new effect was put.
    std::vector<u32> serials;
    for (const MixerEffect &effect : sprites_.effects) {
        serials.push_back(effect.serial);
        EXPECT_NE(effect.sprite, nullptr);
    }
    // Serials 0-2 made room for 8-10, in their slots.
    EXPECT_EQ(serials, (std::vector<u32> { 8, 9, 10, 3, 4, 5, 6, 7 }));
}

// Phase 2 has no kind 2, and a phase of 3 or a kind of 7 lies outside the table and makes nothing.
// Lingering belongs to kind 1 in phases 0 and 1; the same kind in phase 2 is made but does not
// linger.
TEST_F(MixerSpritesTest, EffectRowsFollowPhaseAndKindAndPhaseTwoHasNoSpill)
{
    struct Case {
        u32 phase;
        u32 kind;
        bool made;
        u32 lingers;
    };
    const Case cases[] = {
        { 0, 0, true, 0 }, { 0, 1, true, 1 }, { 0, 2, true, 0 }, { 1, 1, true, 1 }, { 2, 0, true, 0 },
        { 2, 1, true, 0 }, { 2, 2, false, 0 }, { 3, 0, false, 0 }, { 0, 7, false, 0 },
    };
    for (const Case &c : cases) {
        Load(1);
        MixerEffects_Spawn(&sprites_, c.phase, c.kind);
        EXPECT_EQ(MixerEffects_CountActive(&sprites_), c.made ? 1u : 0u) << c.phase << "/" << c.kind;
        // The fresh Load puts the effect in slot 0. Where none is made, this reads the slot as
        // Load left it, hence the 0 expected there.
        EXPECT_EQ(sprites_.effects[0].lingers, c.lingers) << c.phase << "/" << c.kind;
        MixerSprites_Free(&sprites_);
    }
}

TEST_F(MixerSpritesTest, BurnSmokeTurnsWithThePotUntilItIsNoLongerSlow)
{
    Load(1);
    MixerStirState stir {};
    // The event is set for one update and then cleared, so the steps that follow work on this one
    // puff of smoke.
    stir.burnEvent = 1;
    MixerSprites_UpdateEffects(&sprites_, &stir);
    stir.burnEvent = 0;
    MixerEffect &smoke = sprites_.effects[0];
    ASSERT_TRUE(smoke.active);
    // With the speed at 0 the smoke first has to settle; its distance from the centre is taken as
    // the reference only after that.
    for (u32 f = 0; f < 20; f++) {
        MixerSprites_UpdateEffects(&sprites_, &stir);
        MixerEffects_Step(&sprites_, &stir);
    }
    ASSERT_TRUE(smoke.settled);
    const s32 distance = smoke.distance;
    // Slow but turning: it circles the centre at the same distance.
    stir.speed = 200;
    // Guards the test's own premise: 200 must count as slow, or the loop below would be checking
    // the wrong behaviour.
    ASSERT_TRUE(MixerStir_IsSlow(stir.speed));
    const s32 x0 = smoke.shownX;
    const s32 y0 = smoke.shownY;
    for (u32 f = 0; f < 60; f++) {
        MixerSprites_UpdateEffects(&sprites_, &stir);
        MixerEffects_Step(&sprites_, &stir);
        // The centre is (128, 96), the middle of a 256 by 192 screen. The tolerance of 2 allows
        // for positions rounded to whole pixels.
        const s32 d = Mixer_Distance(smoke.shownX, smoke.shownY, 128, 96);
        EXPECT_NEAR(d, distance, 2) << f;
    }
    EXPECT_TRUE(smoke.active);
    // Smoke that stood still would also keep its distance, so the position has to have changed
    // too.
    EXPECT_NE(std::make_pair(smoke.shownX, smoke.shownY), std::make_pair(x0, y0));
    // Fast: it shrinks and goes once its animation has ended.
    stir.speed = 0x1000;
    ASSERT_FALSE(MixerStir_IsSlow(stir.speed));
    u32 frames = 0;
    // Drawing is part of this loop because the smoke leaves when its animation ends; the cap of
    // 200 stops the loop if it never does.
    while (smoke.active && frames < 200) {
        MixerSprites_UpdateEffects(&sprites_, &stir);
        MixerEffects_Step(&sprites_, &stir);
        MixerSprites_Draw(&sprites_);
        frames++;
    }
    EXPECT_FALSE(smoke.active);
    EXPECT_LE(frames, 40u);
}

// A spawn fills two slots with the same animation, and the next spawn moves on to the next
// player's, wrapping at the player count. For 2 players three spawns give 0 0, 1 1, then 0 0
// again.
TEST_F(MixerSpritesTest, SparklesTakeTheNextPlayersAnimationAndNeverOverrunTheirSlots)
{
    struct Case {
        u32 players;
        std::vector<u32> animations; // of the first six sparkles
    };
    const Case cases[] = {
        { 1, { 0, 0, 0, 0, 0, 0 } },
        { 2, { 0, 0, 1, 1, 0, 0 } },
        { 3, { 0, 0, 1, 1, 2, 2 } },
    };
    for (const Case &c : cases) {
        Load(c.players);
        for (u32 k = 0; k < 3; k++) {
            MixerSparkles_Spawn(&sprites_, 160, 96);
        }
        std::vector<u32> animations;
        for (u32 k = 0; k < 6; k++) {
            EXPECT_TRUE(sprites_.sparkles[k].active);
            animations.push_back(sprites_.sparkles[k].animation);
        }
        EXPECT_EQ(animations, c.animations) << c.players << " players";
        MixerSprites_Free(&sprites_);
    }
    Load(1);
    // Forty spawns ask for 80 sparkles with no step in between, so the slots run out; the surplus
    // must not raise the count past MIXER_SPARKLES.
    for (u32 k = 0; k < 40; k++) {
        MixerSparkles_Spawn(&sprites_, 100, 60);
    }
    u32 active = 0;
    for (const MixerSparkle &sparkle : sprites_.sparkles) {
        active += sparkle.active;
    }
    EXPECT_EQ(active, MIXER_SPARKLES);
    // All of them were spawned before the first step, so they share one age and must all be gone
    // together after 17 steps.
    for (u32 f = 0; f < 17; f++) {
        MixerSparkles_Step(&sprites_);
    }
    for (const MixerSparkle &sparkle : sprites_.sparkles) {
        EXPECT_FALSE(sparkle.active);
        EXPECT_FALSE(Drawn(sparkle.sprite));
    }
}

TEST_F(MixerSpritesTest, OthersCursorsFollowTheStirStateAndTheOwnIsNeverShown)
{
    Load(3);
    // Maps link id to cursor slot: id 1 uses cursor 2 and id 2 uses cursor 1. The 4 for id 3 lies
    // past the last cursor, 3, so that player has none.
    const u8 slots[4] = { 0, 2, 1, 4 };
    MixerStirState stir {};
    for (u32 id = 0; id < 4; id++) {
        stir.cursorX[id] = 128;
        stir.cursorY[id] = 96;
    }
    stir.cursorX[1] = 40;
    stir.cursorY[1] = 150;
    // The last argument is the own link id. Id 2 maps to slot 1, so cursor 1 is the one that stays
    // hidden even after ShowCursors.
    MixerSprites_PlaceCursors(&sprites_, &stir, slots, 2);
    for (const Sprite *cursor : sprites_.cursors) {
        EXPECT_FALSE(Drawn(cursor)) << "shown before the countdown ended";
    }
    MixerSprites_ShowCursors(&sprites_);
    MixerSprites_PlaceCursors(&sprites_, &stir, slots, 2);
    EXPECT_TRUE(Drawn(sprites_.cursors[0]));
    EXPECT_EQ(X(sprites_.cursors[0]), 128) << "a player who never touches stays at the centre";
    EXPECT_EQ(Y(sprites_.cursors[0]), 96);
    EXPECT_FALSE(Drawn(sprites_.cursors[1])) << "the own cursor";
    EXPECT_TRUE(Drawn(sprites_.cursors[2]));
    // Cursor 2 stands at (40, 150), the position of link id 1, which proves the lookup goes
    // through the slots and not straight by id.
    EXPECT_EQ(X(sprites_.cursors[2]), 40);
    EXPECT_EQ(Y(sprites_.cursors[2]), 150);
    EXPECT_FALSE(Drawn(sprites_.cursors[3]));
}

TEST_F(MixerSpritesTest, SignsEndWithTheirAnimationsOrTheirFramesWithoutSprites)
{
    struct Case {
        u32 sign;
        u32 frames;
    };
    const Case cases[] = { { MIXER_SIGN_READY, 30 }, { MIXER_SIGN_COUNTDOWN, 96 }, { MIXER_SIGN_FINISH, 40 } };
    // The order matters: the first pass uses the whole archive from SetUp, and the second
    // overwrites it before its loads.
    for (bool withSprites : { true, false }) {
        if (!withSprites) {
            std::vector<std::vector<u8>> members = test::BerryMixerArchiveMembers();
            // Even members become empty and odd ones keep 6 bytes, so both an absent and a
            // truncated member are tried.
            for (u32 m = 8; m <= 33; m++) {
                members[m].resize(m % 2 == 0 ? 0 : 6);
            }
            test::WriteBerryMixerArchive(members);
        }
        for (const Case &c : cases) {
            Load(1);
            EXPECT_EQ(sprites_.signs[c.sign] != nullptr, withSprites);
            MixerSprites_StartSign(&sprites_, c.sign);
            EXPECT_EQ(Drawn(sprites_.signs[c.sign]), withSprites);
            u32 frames = 0;
            while (frames < 300) {
                MixerSprites_Draw(&sprites_);
                frames++;
                if (MixerSprites_SignEnded(&sprites_, c.sign)) {
                    break;
                }
            }
            // Without sprites a sign is timed by a frame count of its own. For the countdown that
            // is 90 instead of the animation's 96; the other two last the same either way.
            EXPECT_NEAR(frames, withSprites ? c.frames : (c.sign == MIXER_SIGN_COUNTDOWN ? 90 : c.frames), 2)
                << c.sign << (withSprites ? " drawn" : " without sprites");
            MixerSprites_Free(&sprites_);
        }
    }
}

TEST_F(MixerSpritesTest, ShortSpriteMembersLeaveTheSpritesOutAndTheDropStillEnds)
{
    std::vector<std::vector<u8>> members = test::BerryMixerArchiveMembers();
    // Members divisible by 3 become empty and the rest are cut to 9 bytes, a different mix from
    // the signs' test.
    for (u32 m = 8; m <= 33; m++) {
        members[m].resize(m % 3 == 0 ? 0 : 9);
    }
    test::WriteBerryMixerArchive(members);
    Load(2);
    // A berry outside the 64 berry items flies undrawn.
    const u32 berries[4] = { 149, 3000, 0, 0 };
    MixerSprites_LoadBerries(&sprites_, berries);
    EXPECT_NE(sprites_.flights[0].sprite, nullptr) << "the berry archive is whole";
    EXPECT_EQ(sprites_.flights[1].sprite, nullptr);
    EXPECT_EQ(sprites_.flights[0].splash, nullptr);
    const auto reports = RunDrop();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(reports.empty());
    // The last berry lands after 32 frames; its missing splash ends the next.
    EXPECT_EQ(reports.back(), std::make_pair(42u + 32 + 1, 1u));
    // Effects and sparkles keep their bookkeeping without sprites: the count at the end still
    // finds this effect active after a step.
    MixerEffects_Spawn(&sprites_, 0, 1);
    MixerSparkles_Spawn(&sprites_, 10, 10);
    MixerStirState stir {};
    MixerEffects_Step(&sprites_, &stir);
    MixerSparkles_Step(&sprites_);
    // Without the treat pictures' archive the result shows no picture.
    MixerSprites_ShowTreat(&sprites_, 255);
    MixerSprites_Draw(&sprites_);
    EXPECT_EQ(sprites_.treat, nullptr);
    EXPECT_EQ(MixerEffects_CountActive(&sprites_), 1u);
}

TEST_F(MixerSpritesTest, TheResultsTreatPictureShowsKindsAbove28As27)
{
    // SetUp does not write this archive, so a test that expects a picture has to do it before
    // asking for one.
    test::WriteTreatPictureArchive();
    Load(1);
    struct Case {
        u32 kind;
        u32 shown;
    };
    // The cases sit on both sides of the limit: 28 is still shown as itself, while 29 and 255 fall
    // back to 27.
    for (const Case &c : { Case { 0, 0 }, Case { 12, 12 }, Case { 28, 28 }, Case { 29, 27 }, Case { 255, 27 } }) {
        // Called again without removing the previous picture, so each call must replace what the
        // last one showed.
        MixerSprites_ShowTreat(&sprites_, c.kind);
        ASSERT_NE(sprites_.treat, nullptr) << c.kind;
        EXPECT_EQ(sprites_.treatSet->slots[sprites_.treat->slot].kind, c.shown) << c.kind;
        const Sprite *sprite = TreatPicture_GetSprite(sprites_.treat);
        EXPECT_EQ(X(sprite), 128);
        EXPECT_EQ(Y(sprite), 144);
        MixerSprites_Draw(&sprites_);
    }
    // Removing the picture gives up its set too, and TearDown's Free then runs with the set
    // already gone.
    MixerSprites_RemoveTreat(&sprites_);
    EXPECT_EQ(sprites_.treatSet, nullptr);
}

} // namespace

namespace {

TEST_F(MixerSpritesTest, WithoutTheDefaultAnimationFileThereAreNoSpritesAndTheGameGoesOn)
{
    // Checked before and after the removal, so the test cannot pass merely because the path was
    // wrong from the start.
    ASSERT_TRUE(FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH));
    std::remove(SPRITE_DEFAULT_ANIM_PATH);
    ASSERT_FALSE(FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH));
    Load(2);
    EXPECT_FALSE(sprites_.made);
    EXPECT_EQ(sprites_.signs[MIXER_SIGN_READY], nullptr);
    const u32 berries[4] = { 149, 150, 0, 0 };
    MixerSprites_LoadBerries(&sprites_, berries);
    EXPECT_EQ(sprites_.flights[0].sprite, nullptr);
    // Flights are timed without their sprites, so the drop still reaches its closing report of 1
    // and a game waiting for it can move on.
    const auto reports = RunDrop();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, 1u);
    MixerEffects_Spawn(&sprites_, 0, 1);
    EXPECT_EQ(MixerEffects_CountActive(&sprites_), 1u);
}

} // namespace
