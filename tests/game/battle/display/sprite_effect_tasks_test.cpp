/*
 * Runs the commands for sprite visibility, mosaic steps and picture copies frame by frame, and
 * checks in which frame each is acknowledged and what it leaves behind. Run hands a battler its
 * message and calls the command, and RunUntilDone counts the frames up to the acknowledgement. A
 * copy made by the show command stays in the display's pictureCopy until a hide command takes it
 * down. Other tests build copy sets directly from a BattlerSpriteSource, and those they have to
 * free themselves.
 */
#include "game/battle/display/sprite_effect_tasks.h"

#include "creature_sprite_fixture.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/system/frame/vram_transfer.h"
#include "support/assert_counter.h"
#include "support/battle_graphics_data.h"

namespace {

using Bytes = std::vector<u8>;

class SpriteEffectTasksTest : public test::CreatureSpriteFixture {
protected:
    void SetUp() override
    {
        CreatureSpriteFixture::SetUp();
    }

    // Byte 1 is the value the sprite's hidden attribute is to end with, and byte 2 tells whether
    // the creature is behind its shield.
    static Bytes Visibility(u32 hidden, u32 shield)
    {
        Bytes p(40, 0);
        p[0] = DISPLAY_COMMAND_SPRITE_VISIBILITY;
        p[1] = static_cast<u8>(hidden);
        p[2] = static_cast<u8>(shield);
        p[4] = 7;
        return p;
    }
};

TEST_F(SpriteEffectTasksTest, ShowingAShieldedCreaturePutsItsSwapPictureUpWhenItIsNotShownYet)
{
    struct Case {
        const char *name;
        u32 hidden;
        u32 shield;
        u32 shownBefore;
        s32 hiddenAfter;
        std::vector<u32> effects;
        u32 shownAfter;
        u32 doneAt;
    };
    // Only the third row runs effects: the creature is to be shown, has a shield and its swap
    // picture is not up yet. That takes 4 frames, where a plain show takes 2 and a hide 1.
    const Case cases[] = {
        { "hide", 1, 1, 0, 1, {}, 0, 1 },
        { "show without the shield", 0, 0, 0, 0, {}, 0, 2 },
        { "show behind the shield", 0, 1, 0, 0, { 15, 16 }, 1, 4 }, // scriptless effects end as they start
        { "show, swap picture already up", 0, 1, 1, 0, {}, 1, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Without this the last row, which expects no effects, would still find 15 and 16 from the
        // row before.
        MoveAnim_ResetEffectLog();
        CreatureSprite *sprite = PlaceSprite(0);
        // The sprite starts in the opposite state to the one asked for, so the check afterwards
        // proves that the command changed it.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1 - static_cast<s32>(k.hidden));
        Display(0)->swapPictureShown = k.shownBefore;
        Run(0, Visibility(k.hidden, k.shield), BattleDisplay_SpriteVisibilityCommand);
        EXPECT_EQ(RunUntilDone(20), k.doneAt);
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_HIDDEN), k.hiddenAfter);
        EXPECT_EQ(Effects(), k.effects);
        // In the last row only the flag says the swap picture is up; the sprite itself was never
        // given it, so no decoy is expected there.
        EXPECT_EQ(ShowsDecoy(sprite), !k.effects.empty()) << "the swap picture put up";
        EXPECT_EQ(Display(0)->swapPictureShown, k.shownAfter);
        CreatureSprite_Delete(sprite);
        // The display still points at the deleted sprite, so the pointer is cleared before the
        // next round places a new one.
        Display(0)->creatureSprite = nullptr;
    }
}

// Battler 1 has no sprite here. The message asks for a show behind the shield, which would run two
// effects if there were one.
TEST_F(SpriteEffectTasksTest, VisibilityForABattlerWithoutASpriteEndsInItsFirstFrame)
{
    Run(1, Visibility(0, 1), BattleDisplay_SpriteVisibilityCommand);
    EXPECT_EQ(RunUntilDone(10), 1u);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(SpriteEffectTasksTest, TheMosaicMovesOneStepEveryFramesPerStepPlusOneFrames)
{
    struct Case {
        s32 from;
        u32 target;
        u32 framesPerStep;
        std::vector<s32> trace;
    };
    // With 2 frames per step the value moves on frames 3, 6 and 9, and frame 10 acknowledges. With
    // 0 it moves on each frame, so 3 to 1 is acknowledged on frame 3. A value already at its
    // target ends in the first frame, whatever the pace.
    const Case cases[] = {
        { 0, 3, 2, { 0, 0, 1, 1, 1, 2, 2, 2, 3, 3 } },
        { 3, 1, 0, { 2, 1, 1 } },
        { 2, 2, 4, { 2 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.trace.size());
        CreatureSprite *sprite = PlaceSprite(0);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_MOSAIC, k.from);
        Run(0, { DISPLAY_COMMAND_MOSAIC_STEP, static_cast<u8>(k.target), static_cast<u8>(k.framesPerStep), 0 },
            BattleDisplay_MosaicStepCommand);
        std::vector<s32> trace;
        const u32 done = RunUntilDone(30, [&](u32) { trace.push_back(Attr(sprite, CREATURE_SPRITE_MOSAIC)); });
        EXPECT_EQ(trace, k.trace);
        EXPECT_EQ(done, k.trace.size()) << "the frame after the target is reached";
        CreatureSprite_Delete(sprite);
        Display(0)->creatureSprite = nullptr;
    }
}

TEST_F(SpriteEffectTasksTest, AMosaicStepWithoutASpriteIsAcknowledgedAtOnce)
{
    Run(0, { DISPLAY_COMMAND_MOSAIC_STEP, 3, 2, 0 }, BattleDisplay_MosaicStepCommand);
    // No frame has run yet, so the acknowledgement came from the command itself and not from a
    // task.
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { DISPLAY_COMMAND_MOSAIC_STEP });
    EXPECT_EQ(BattleDisplay_GetMissingSpriteCount(), 1u);
    RunTasks(5);
    EXPECT_TRUE(Acks(Sent()).empty()) << "no task was started";
}

TEST_F(SpriteEffectTasksTest, APictureCopyOfBattlerType3IsTakenDown5FramesLate)
{
    struct Case {
        u8 battlerType;
        u32 hideDoneAt;
    };
    // Types 1 and 0 are acknowledged in the first frame of the hide; type 3 waits 5 frames more,
    // so in the sixth.
    for (const Case &k : { Case { 1, 1 }, Case { 0, 1 }, Case { 3, 6 } }) {
        SCOPED_TRACE(static_cast<u32>(k.battlerType));
        // The type is changed on the live display, so the old one is kept and put back at the end
        // of the round.
        const u8 type = Display(1)->battlerType;
        Display(1)->battlerType = k.battlerType;
        Run(1, { DISPLAY_COMMAND_PICTURE_COPY_SHOW }, BattleDisplay_PictureCopyShowCommand);
        EXPECT_EQ(RunUntilDone(10), 2u) << "made, then acknowledged the next frame";
        ASSERT_NE(Display(1)->pictureCopy, nullptr);
        EXPECT_EQ(BattlerSpriteCopies_GetType(Display(1)->pictureCopy), k.battlerType);
        Run(1, { DISPLAY_COMMAND_PICTURE_COPY_HIDE }, BattleDisplay_PictureCopyHideCommand);
        EXPECT_EQ(RunUntilDone(10), k.hideDoneAt);
        EXPECT_EQ(Display(1)->pictureCopy, nullptr);
        Display(1)->battlerType = type;
    }
}

TEST_F(SpriteEffectTasksTest, APictureCopyIsASpriteOfTheBattlersPictureUnderItsOwnIds)
{
    CreatureSprite *sprite = PlaceSprite(1, 192, 50);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ELEVATION, 6);
    std::vector<u8> tiles(3200, 0x22);
    BattleCreaturePicture *picture = BattleSystem_GetCreaturePicture(system_, 1);
    ASSERT_NE(picture, nullptr);
    u8 *ownTiles = picture->tiles;
    // The picture borrows a buffer that lives only as long as this test, so its own pointer has to
    // be put back before the end.
    picture->tiles = tiles.data();
    VramTransfer_Init(8, BATTLE_HEAP);
    // Counted after the transfer queue has taken its memory from the same heap, so the count has
    // to be the same again after each round.
    const u32 blocks = Heap_GetBlockCount(BATTLE_HEAP);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        const u32 queued = VramTransfer_GetUsedCount();
        Run(1, { DISPLAY_COMMAND_PICTURE_COPY_SHOW }, BattleDisplay_PictureCopyShowCommand);
        EXPECT_EQ(RunUntilDone(10), 2u);
        const BattlerSpriteCopies *copies = Display(1)->pictureCopy;
        ASSERT_NE(copies, nullptr);
        // A copy's id is its set's number times 5000, plus 55555, plus the battler: 5000 + 55555 +
        // 1 = 60556. A slot without a copy holds -1.
        EXPECT_EQ(copies->resourceIds[1], 1 * 5000 + 55555 + 1);
        EXPECT_EQ(copies->resourceIds[0], -1) << "only the battler asked for";
        SpriteHandle *copy = BattlerSpriteCopies_GetSprite(copies, 1);
        ASSERT_NE(copy, nullptr) << "the second round finds the first's ids given back";
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(copy, &x, &y);
        EXPECT_EQ(x, 192);
        EXPECT_EQ(y, 50 - 6) << "at the picture, less its elevation";
        EXPECT_GT(VramTransfer_GetUsedCount(), queued) << "the battler's characters sent to the copy";
        Run(1, { DISPLAY_COMMAND_PICTURE_COPY_HIDE }, BattleDisplay_PictureCopyHideCommand);
        // Any frame will do here, since how long a hide takes depends on the battler's type.
        EXPECT_NE(RunUntilDone(10), 0u);
        EXPECT_EQ(Display(1)->pictureCopy, nullptr);
        EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), blocks);
        // Empties the queue of 8, so the second round starts with room and its count can be seen
        // to rise.
        VramTransfer_RunAll();
    }
    VramTransfer_Free();
    picture->tiles = ownTiles;
}

TEST_F(SpriteEffectTasksTest, CopiesOfEveryBattlerTakeTheirIdsFromBattler255AndSkipThoseWithoutSprites)
{
    PlaceSprite(0);
    BattlerSpriteSource source;
    BattleDisplay_FillSpriteSource(system_, &source);
    BattlerSpriteCopies *all = BattlerSpriteCopies_NewAll(&source, BATTLE_HEAP);
    ASSERT_NE(all, nullptr);
    // A set of all battlers uses 255 as its number, which gives battler 0 the id 1330555, well
    // away from the sets of single battlers.
    EXPECT_EQ(all->resourceIds[0], 255 * 5000 + 55555);
    EXPECT_NE(BattlerSpriteCopies_GetSprite(all, 0), nullptr);
    EXPECT_EQ(BattlerSpriteCopies_GetSprite(all, 1), nullptr) << "no creature sprite";
    EXPECT_EQ(all->resourceIds[1], -1);
    EXPECT_EQ(BattlerSpriteCopies_GetType(all), 255u);
    BattlerSpriteCopies_Free(all);
    // Battler 2's set registers its frame under 65557.
    source.creatureSprites[2] = source.creatureSprites[0];
    // Battler 2 borrows battler 0's sprite through the source alone, with no change to the battle.
    // Its id is 2 * 5000 + 55555 + 2 = 65557.
    BattlerSpriteCopies *two = BattlerSpriteCopies_New(&source, BATTLE_HEAP, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->resourceIds[2], 65557);
    EXPECT_NE(SpriteSystem_GetPaletteProxy(system_->spriteManager, 65557), nullptr);
    BattlerSpriteCopies_Free(two);
    EXPECT_EQ(SpriteSystem_GetPaletteProxy(system_->spriteManager, 65557), nullptr) << "unloaded with the set";
}

TEST_F(SpriteEffectTasksTest, AHiddenBattlerGetsAHiddenCopyAndAShortFrameGetsNone)
{
    CreatureSprite *sprite = PlaceSprite(0);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    BattlerSpriteSource source;
    BattleDisplay_FillSpriteSource(system_, &source);
    BattlerSpriteCopies *hidden = BattlerSpriteCopies_New(&source, BATTLE_HEAP, 0);
    ASSERT_NE(BattlerSpriteCopies_GetSprite(hidden, 0), nullptr);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(BattlerSpriteCopies_GetSprite(hidden, 0)), 0u);
    BattlerSpriteCopies_Free(hidden);
    // The hidden copy has been freed by now, so this is the level each failed load has to return
    // to.
    const u32 blocks = Heap_GetBlockCount(BATTLE_HEAP);
    for (u32 member : { 75u, 76u, 77u, 78u }) {
        SCOPED_TRACE(member);
        test::WritePlatformArchive({ member });
        // A set still comes back when its frame cannot be loaded, but the battler's slot is empty,
        // and the set has to be freed like any other.
        BattlerSpriteCopies *copies = BattlerSpriteCopies_New(&source, BATTLE_HEAP, 0);
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(BattlerSpriteCopies_GetSprite(copies, 0), nullptr);
        EXPECT_EQ(copies->resourceIds[0], -1);
        BattlerSpriteCopies_Free(copies);
        EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), blocks) << "what did load went back";
    }
}

TEST_F(SpriteEffectTasksTest, ASecondShowKeepsTheFirstCopyAndAHideWithoutOneFreesNothing)
{
    // Has to exist before the commands run, as the test expects asserts and counts them.
    test::AssertCounter asserts;
    Run(0, { DISPLAY_COMMAND_PICTURE_COPY_SHOW }, BattleDisplay_PictureCopyShowCommand);
    RunUntilDone(10);
    BattlerSpriteCopies *first = Display(0)->pictureCopy;
    Run(0, { DISPLAY_COMMAND_PICTURE_COPY_SHOW }, BattleDisplay_PictureCopyShowCommand);
    EXPECT_EQ(RunUntilDone(10), 2u);
    EXPECT_EQ(Display(0)->pictureCopy, first);
    Run(0, { DISPLAY_COMMAND_PICTURE_COPY_HIDE }, BattleDisplay_PictureCopyHideCommand);
    EXPECT_EQ(RunUntilDone(10), 1u);
    Run(0, { DISPLAY_COMMAND_PICTURE_COPY_HIDE }, BattleDisplay_PictureCopyHideCommand);
    EXPECT_EQ(RunUntilDone(10), 1u) << "acknowledged all the same";
    EXPECT_EQ(Display(0)->pictureCopy, nullptr);
    // One assert for the show over an existing copy and one for the hide without a copy.
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
