/*
 * Drives the display's creature entry, send-out, recall, faint and shrink commands and checks
 * their timing frame by frame. A typical test hands a payload to its command handler through Run,
 * which leaves a task working. RunUntilDone then steps frames up to a limit, calls a probe with
 * the frame number counted from 1, and returns the frame of the acknowledgement, or 0 if none
 * came. Probes sample the sprite, the balls and the tasks while these still exist, and the checks
 * follow once the run is over. The sound, effect and ball counters are shared logs, so a test
 * resets them or compares with a starting value, and cases in a loop delete their sprites so that
 * the next starts empty.
 */
#include "game/battle/display/creature_entry_tasks.h"

#include "creature_sprite_fixture.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/display_handlers.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/sound/sound.h"

#include <algorithm>

namespace {

using Bytes = std::vector<u8>;

// Adds to the sprite fixture a probe for picture copies, a builder for send-out payloads and a
// reader of the sound log. None of them changes the battle, so probes may call them in the middle
// of a run.
class CreatureEntryTasksTest : public test::CreatureSpriteFixture {
protected:
    // Sets of every battler hold their frames under 255 x 5000 + 55555 + b:
    // one flag for each set of copies that holds at least one.
    u32 CopySets() const
    {
        // The four ids run from 1330555 to 1330558, one for each battler. The first hit ends the
        // search, so the result is a flag of 0 or 1 and not a number of copies; a caller that
        // wants to see every set would have to go on past the first.
        for (s32 b = 0; b < 4; b++) {
            if (SpriteSystem_GetPaletteProxy(system_->spriteManager, 255 * 5000 + 55555 + b) != nullptr) {
                return 1;
            }
        }
        return 0;
    }

    // Command 4's payload: byte 1 (gender, shiny, form), ball, break-out, shield.
    static Bytes SendOut(u8 command, u8 looks, u32 ball, u32 breakOut = 0, u32 shield = 0)
    {
        // Starts from zeros, so a field the caller leaves out reads as 0. The ball, the break-out
        // and the shield are written as one byte each: a ball id above 255 would lose its upper
        // bits here, which is why the link test writes such ids over bytes 16 to 19 itself.
        Bytes p(116, 0);
        p[0] = command;
        p[1] = looks;
        p[2] = 16;
        p[16] = static_cast<u8>(ball);
        p[20] = static_cast<u8>(breakOut);
        p[76] = static_cast<u8>(shield);
        return p;
    }

    // The sound effects asked for since the log was reset, with their pans.
    static std::vector<std::pair<u32, s32>> Sounds()
    {
        const SoundEffectLog *log = Sound_GetEffectLog();
        std::vector<std::pair<u32, s32>> sounds;
        // Bounded by the size of the log as well as by the count, so a count larger than the
        // arrays cannot make the loop read past them.
        for (u32 i = 0; i < log->count && i < SOUND_EFFECT_LOG_SIZE; i++) {
            sounds.emplace_back(log->effects[i], log->pans[i]);
        }
        return sounds;
    }
};

TEST_F(CreatureEntryTasksTest, AWildCreatureWaits28FramesThenRidesItsPlatformIn8PixelsAFrame)
{
    // x29 and x40 are the positions at frames 29 and 40. The enemy starts at -80, so its first
    // step gives -72 and its twelfth -80 + 12 x 8 = 16; the player's side starts at 336 and
    // mirrors this with 328 and 240. Either way home is 272 pixels off, which takes 34 frames: 28
    // of waiting and 34 of sliding end at frame 62, with the acknowledgement in frame 63. The
    // shiny case, bit 2 of the looks, plays effect 11 and ends three frames later.
    struct Case {
        const char *name;
        u32 battler;
        u8 looks;
        s32 x29;
        s32 x40;
        u32 doneAt;
        std::vector<u32> effects;
    };
    const Case cases[] = {
        { "enemy", 1, 0, -72, 16, 63, {} },
        { "player", 0, 0, 328, 240, 63, {} },
        { "shiny enemy", 1, 1 << 2, -72, 16, 66, { 11 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        MoveAnim_ResetEffectLog();
        Run(k.battler, { DISPLAY_COMMAND_WILD_APPEAR, k.looks, 16, 0 }, BattleDisplay_WildAppearCommand);
        CreatureSprite *sprite = Sprite(k.battler);
        SpriteHandle *platform = BattleSystem_GetPlatform(system_, k.battler & 1)->sprite;
        // Read before the first frame runs, as the command itself has already made the sprite and
        // put it at its starting place.
        const s32 start = Attr(sprite, CREATURE_SPRITE_X);
        std::vector<s32> xs;
        s32 fadeTargetAtArrival = -1;
        const u32 done = RunUntilDone(100, [&](u32 n) {
            xs.push_back(Attr(sprite, CREATURE_SPRITE_X));
            // Frame 62 is the arrival, and entry n - 1 of the list belongs to frame n, so xs[61]
            // is the same moment. The fade target has to be caught here, because in the shiny case
            // the run goes on after it.
            if (n == 62) {
                fadeTargetAtArrival = Attr(sprite, CREATURE_SPRITE_FADE_TARGET);
            }
        });
        EXPECT_EQ(done, k.doneAt);
        ASSERT_GE(xs.size(), 62u);
        EXPECT_EQ(xs[27], start) << "still at frame 28";
        EXPECT_EQ(xs[28], k.x29);
        EXPECT_EQ(xs[39], k.x40);
        EXPECT_EQ(xs[61], k.battler == 1 ? 192 : 64) << "home";
        EXPECT_EQ(X(platform), k.battler == 1 ? 192 : 64);
        if (k.battler == 1) {
            EXPECT_EQ(fadeTargetAtArrival, 0) << "brightens on arrival";
        }
        EXPECT_EQ(Effects(), k.effects);
        // The display lets go of the sprite before it is deleted, so it never holds a dangling
        // pointer and the next case starts with none.
        Display(k.battler)->creatureSprite = nullptr;
        CreatureSprite_Delete(sprite);
    }
}

// The flag swaps the slide for a fall: the creature is at its final x of 192 from the start, has
// no shadow, and moves in y alone. The timing is that of the slide, 28 frames of waiting and then
// 34 x 4 = 136 pixels down, acknowledged in frame 63.
TEST_F(CreatureEntryTasksTest, WithRecordFlag0x40TheWildCreatureDropsIn4PixelsAFrame)
{
    system_->recordFlags = 0x40;
    Run(1, { DISPLAY_COMMAND_WILD_APPEAR, 0, 16, 0 }, BattleDisplay_WildAppearCommand);
    CreatureSprite *sprite = Sprite(1);
    const s32 y0 = Attr(sprite, CREATURE_SPRITE_Y);
    EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_X), 192);
    EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_SHADOW_SIZE), 0);
    std::vector<s32> ys;
    const u32 done = RunUntilDone(100, [&](u32) { ys.push_back(Attr(sprite, CREATURE_SPRITE_Y)); });
    ASSERT_GE(ys.size(), 62u);
    EXPECT_EQ(ys[27], y0);
    EXPECT_EQ(ys[28], y0 + 4);
    EXPECT_EQ(ys[61], y0 + 136) << "lands after 34 frames";
    EXPECT_EQ(done, 63u);
}

TEST_F(CreatureEntryTasksTest, ASendOutGrowsBy32AFrameInTheBallsColour)
{
    Sound_ResetEffectLog();
    Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 4), BattleDisplay_SendOutCommand);
    std::vector<s32> scales;
    u32 shownAt = 0;
    // The scale is recorded from the first frame on, while the sprite is still hidden. The checks
    // below take entry n - 1 as frame n, which holds only if the sprite is there from frame 1: a
    // frame that returned early would shift every later index.
    const u32 done = RunUntilDone(90, [&](u32 n) {
        CreatureSprite *sprite = Sprite(0);
        if (sprite == nullptr) {
            return;
        }
        // Frame numbers start at 1, so 0 can mean not shown yet. The fade colour is compared in
        // the very frame the creature appears, when it must already be that of ball 4.
        if (shownAt == 0 && Attr(sprite, CREATURE_SPRITE_HIDDEN) == 0) {
            shownAt = n;
            EXPECT_EQ(static_cast<u32>(Attr(sprite, CREATURE_SPRITE_FADE_COLOR)), 0x7ADFu);
        }
        scales.push_back(Attr(sprite, CREATURE_SPRITE_SCALE_X));
    });
    EXPECT_NE(done, 0u);
    // The throw's arc of 20 frames, 4 held at the top, lands on its 27th.
    EXPECT_EQ(shownAt, 29u) << "throw, capsule, then the ball opens";
    // Full size is 256, reached in eight steps of 32. The first entry is 0 because the frame that
    // shows the creature does not grow it yet.
    const std::vector<s32> grow { 0, 32, 64, 96, 128, 160, 192, 224, 256 };
    ASSERT_GE(scales.size(), shownAt - 1 + grow.size());
    EXPECT_EQ(std::vector<s32>(scales.begin() + shownAt - 1, scales.begin() + shownAt - 1 + grow.size()), grow);
    EXPECT_EQ(scales[shownAt - 2], 0) << "nothing grows before the ball has opened";
    EXPECT_EQ(BallSeal_GetLiveCount(), 0u);
    EXPECT_EQ(BallThrow_GetUsage()->started, ballsAtStart_ + 1);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, s32>> { { 1798, -117 } })) << "as the ball opens";
}

// A send-out throws in the mode of its battler type and opens with the
// throw; a recall opens in the type's own place with the burst.
TEST_F(CreatureEntryTasksTest, SendOutsAndRecallsThrowInTheModesOfTheirBattlerTypes)
{
    // Indexed by battler type: type 2, for example, throws in mode 8. A recall needs no such
    // table, since its mode is the battler type itself, as the second half of the loop checks.
    const u32 modes[6] = { 6, 1, 8, 3, 7, 5 };
    const u8 type = Display(0)->battlerType;
    for (u32 t = 0; t < 6; t++) {
        SCOPED_TRACE(t);
        Display(0)->battlerType = static_cast<u8>(t);
        Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 4), BattleDisplay_SendOutCommand);
        BallThrow *ball = nullptr;
        const u32 done = RunUntilDone(120, [&](u32) {
            for (u32 i = 0; i < std::size(system_->creatureTasks) && ball == nullptr; i++) {
                SysTask *task = system_->creatureTasks[i];
                // The task's function is compared before its data is cast, because the list holds
                // tasks of several kinds and the data is a SendOutRecord just for this one. Once a
                // ball is found the loop stops looking, so mode and motion are checked as first
                // seen, before the throw can move on to another motion.
                if (task != nullptr && system_->creatureTaskFuncs[i] == BattleDisplay_SendOutTask) {
                    ball = static_cast<SendOutRecord *>(SysTask_GetData(task))->ballThrow;
                    ASSERT_NE(ball, nullptr);
                    EXPECT_EQ(ball->params.mode, static_cast<s32>(modes[t]));
                    EXPECT_EQ(BallThrow_GetMotion(ball), BALL_THROW_MOTION_THROW);
                }
            }
        });
        EXPECT_NE(done, 0u);
        // By now the task has ended and no throw may be live, so the pointer serves only as a sign
        // that one was seen; it must not be followed here.
        EXPECT_NE(ball, nullptr);
        if (Sprite(0) != nullptr) {
            CreatureSprite_Delete(Sprite(0));
            Display(0)->creatureSprite = nullptr;
        }

        // A recall works on a creature that is already out, so one is placed first. The sprite
        // left by the send-out was deleted above to make room for it.
        PlaceSprite(0);
        Bytes p(44, 0);
        p[0] = DISPLAY_COMMAND_RECALL;
        p[2] = 4;
        Run(0, p, BattleDisplay_RecallCommand);
        bool seen = false;
        EXPECT_NE(RunUntilDone(120, [&](u32) {
            for (u32 i = 0; i < std::size(system_->creatureTasks); i++) {
                if (system_->creatureTasks[i] != nullptr && system_->creatureTaskFuncs[i] == BattleDisplay_RecallTask) {
                    const auto *record = static_cast<RecallRecord *>(SysTask_GetData(system_->creatureTasks[i]));
                    const BallThrow *recall = record->ballThrow;
                    // Unlike the send-out's record, which must hold its ball when first seen, the
                    // recall's may still be without one in its early frames. These are passed
                    // over, and the check after the run makes sure that a ball did turn up.
                    if (recall != nullptr && !seen) {
                        seen = true;
                        EXPECT_EQ(recall->params.mode, static_cast<s32>(t));
                        EXPECT_EQ(BallThrow_GetMotion(recall), BALL_THROW_MOTION_OPEN_BURST);
                    }
                }
            }
        }), 0u);
        EXPECT_TRUE(seen);
    }
    Display(0)->battlerType = type;
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
}

TEST_F(CreatureEntryTasksTest, BehindItsShieldASendOutPutsItsSwapPictureUp)
{
    // With the shield up, effects 15 and 16 play and the display is marked as showing the swap
    // picture; without it neither happens. The shiny effect 11 comes before the pair, so the order
    // of the list matters and not just its contents.
    struct Case {
        u32 shield;
        u8 looks;
        std::vector<u32> effects;
        u32 swap;
    };
    for (const Case &k : { Case { 0, 0, {}, 0 }, Case { 1, 0, { 15, 16 }, 1 }, Case { 1, 1 << 2, { 11, 15, 16 }, 1 } }) {
        SCOPED_TRACE(k.effects.size());
        MoveAnim_ResetEffectLog();
        // Cleared for each case, as the mark left by one with a shield would otherwise hide a
        // send-out that fails to set it.
        Display(0)->swapPictureShown = 0;
        Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT, k.looks, 4, 0, k.shield), BattleDisplay_SendOutCommand);
        EXPECT_NE(RunUntilDone(80), 0u);
        EXPECT_EQ(Effects(), k.effects);
        EXPECT_EQ(Display(0)->swapPictureShown, k.swap);
        CreatureSprite_Delete(Sprite(0));
        Display(0)->creatureSprite = nullptr;
    }
}

TEST_F(CreatureEntryTasksTest, AtTheOpeningBattlerType4ComesOut12FramesLater)
{
    // Holds the first frame in which the creature is visible, for type 0 and then type 4. Both
    // runs use the same payload, so the difference of 15 - 3 = 12 frames comes from the battler
    // type alone.
    u32 shown[2] = {};
    for (u32 i = 0; i < 2; i++) {
        Display(0)->battlerType = i == 0 ? 0 : 4;
        Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 4), BattleDisplay_SendOutAtStartCommand);
        RunUntilDone(80, [&](u32 n) {
            if (shown[i] == 0 && Sprite(0) != nullptr && Attr(Sprite(0), CREATURE_SPRITE_HIDDEN) == 0) {
                shown[i] = n;
            }
        });
        CreatureSprite_Delete(Sprite(0));
        Display(0)->creatureSprite = nullptr;
    }
    Display(0)->battlerType = 0;
    EXPECT_EQ(shown[0], 3u);
    EXPECT_EQ(shown[1], 15u);
}

// A fresh motion slot is never finished (only an animation run in it
// finishes it), and a ball still in the trainer's hand runs for as long
// as nobody throws it: the opening creature must wait for neither, or the
// battle never gets past its send-out. Frame limits keep a fault from
// hanging the test.
TEST_F(CreatureEntryTasksTest, TheOpeningCreatureWaitsNeitherForAMotionItCannotHaveNorForABallNobodyThrows)
{
    // Without a sprite or a ball in hand the task is through in frame 6. A ball that stays in the
    // hand holds it back by 60 frames, giving 66, and a drawn creature adds its 256 / 32 = 8
    // frames of growth, giving 74.
    struct Case {
        const char *name;
        bool drawn;
        bool heldBall;
        u32 doneAt;
    };
    const Case cases[] = {
        { "undrawn, fresh motion slots", false, false, 6 },
        // 60 frames held back, then 8 frames' growth when drawn.
        { "drawn, the ball kept in the hand", true, true, 74 },
        { "undrawn, the ball kept in the hand", false, true, 66 },
    };
    CreatureSpriteManager *manager = system_->creatureSprites;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The undrawn cases take the sprite manager away and supply a player with fresh motion
        // slots instead, so the task has slots to look at but no creature whose animation could
        // ever finish one.
        system_->creatureAnimPlayer = k.drawn ? nullptr : CreatureSpriteAnim_NewPlayer(BATTLE_HEAP, 4, 0);
        system_->creatureSprites = k.drawn ? manager : nullptr;
        if (k.heldBall) {
            const BallThrowParams params { 6, BATTLE_HEAP, BALL_THROW_MOTION_FOLLOW, 0, 4, 1, 0, system_->spriteSystem,
                system_->paletteData, nullptr };
            Display(0)->ballThrow = BallThrow_Start(&params);
            ASSERT_TRUE(BallThrow_IsRunning(Display(0)->ballThrow));
        }
        Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 4), BattleDisplay_SendOutAtStartCommand);
        // The limit of 200 lies well above the longest expected run, so a task that waits forever
        // returns 0 and fails the comparison instead of blocking the test.
        EXPECT_EQ(RunUntilDone(200), k.doneAt);
        EXPECT_EQ(Display(0)->ballThrow, nullptr) << "the display's ball is let go";
        if (Sprite(0) != nullptr) {
            CreatureSprite_Delete(Sprite(0));
            Display(0)->creatureSprite = nullptr;
        }
        if (system_->creatureAnimPlayer != nullptr) {
            CreatureSpriteAnim_FreePlayer(system_->creatureAnimPlayer);
            system_->creatureAnimPlayer = nullptr;
        }
    }
    // Put back because the undrawn cases leave the system without its sprite manager.
    system_->creatureSprites = manager;
}

TEST_F(CreatureEntryTasksTest, PictureCopiesStandInUntilTheBallOpens)
{
    // A plain send-out makes copies even with record flag 0x20, while that flag stops them at the
    // opening. For type 2 the opening makes them on the engine's machine alone, unless bit 0x08
    // marks four players: then type 2 makes them elsewhere too, and type 0 makes none.
    struct Case {
        const char *name;
        u8 command;
        u8 battlerType;
        u32 battleBits;
        u32 recordFlags;
        u8 host;
        u32 made;
    };
    const Case cases[] = {
        { "send-out", DISPLAY_COMMAND_SEND_OUT, 0, 0, 0x20, 0, 1 },
        { "opening, type 0", DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 0, 0, 0, 1 },
        { "opening, type 0, record flag 0x20", DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 0, 0x20, 1, 0 },
        { "opening, type 2 on the engine's machine", DISPLAY_COMMAND_SEND_OUT_AT_START, 2, 0, 0, 1, 1 },
        { "opening, type 2 elsewhere", DISPLAY_COMMAND_SEND_OUT_AT_START, 2, 0, 0, 0, 0 },
        { "opening, four players, type 2", DISPLAY_COMMAND_SEND_OUT_AT_START, 2, 0x08, 0, 0, 1 },
        { "opening, four players, type 0", DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 0x08, 0, 1, 0 },
        { "opening, type 1", DISPLAY_COMMAND_SEND_OUT_AT_START, 1, 0, 0, 1, 0 },
    };
    const u32 type = system_->battleType;
    const u8 kind = Display(0)->battlerType;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The foe stands already: a set of copies holds its copy.
        PlaceSprite(1, 192, 50);
        system_->battleType = type | k.battleBits;
        system_->recordFlags = k.recordFlags;
        system_->isHost = k.host;
        Display(0)->battlerType = k.battlerType;
        const auto handler = k.command == DISPLAY_COMMAND_SEND_OUT ? BattleDisplay_SendOutCommand
                                                                   : BattleDisplay_SendOutAtStartCommand;
        Run(0, SendOut(k.command, 0, 4), handler);
        u32 heldWhileShown = 0;
        u32 made = 0;
        EXPECT_NE(RunUntilDone(80, [&](u32) {
            // The copies are gone again by the end of the run, so the highest value over all
            // frames is kept; a look afterwards could not tell copies that were freed from copies
            // never made.
            made = std::max(made, CopySets());
            // Goes on sampling in every frame that shows the creature until a copy is found, so
            // one that lingers or appears late is caught as well as one present in the first
            // visible frame.
            if (Sprite(0) != nullptr && Attr(Sprite(0), CREATURE_SPRITE_HIDDEN) == 0 && heldWhileShown == 0) {
                heldWhileShown = CopySets();
            }
        }),
            0u);
        EXPECT_EQ(made, k.made);
        EXPECT_EQ(CopySets(), 0u) << "freed with the send-out";
        EXPECT_EQ(heldWhileShown, 0u) << "gone once the ball opens";
        CreatureSprite_Delete(Sprite(0));
        Display(0)->creatureSprite = nullptr;
        CreatureSprite_Delete(Sprite(1));
        Display(1)->creatureSprite = nullptr;
    }
    // The battle type, the record flags and the battler type steer which copies are made, so they
    // are set back after the last case.
    system_->battleType = type;
    system_->recordFlags = 0;
    Display(0)->battlerType = kind;
}

TEST_F(CreatureEntryTasksTest, ABattleEndingMidSendOutTakesTheTaskAndItsBallDown)
{
    // Counted before the command, so that whatever the send-out allocates shows up as a
    // difference. Two frames are enough for the count to rise while the throw, which lands much
    // later, is still under way.
    const u32 blocks = Heap_GetBlockCount(BATTLE_HEAP);
    Run(0, SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 4), BattleDisplay_SendOutCommand);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_GT(Heap_GetBlockCount(BATTLE_HEAP), blocks);
    CreatureSprite *sprite = Sprite(0);
    BattleDisplay_EndCreatureTasks(system_);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
    EXPECT_EQ(BallSeal_GetLiveCount(), 0u);
    // Ending the tasks does not take the creature's sprite along, so the test deletes it before
    // the blocks are compared; otherwise its memory could be mistaken for a leak of the task.
    if (sprite != nullptr) {
        CreatureSprite_Delete(sprite);
        Display(0)->creatureSprite = nullptr;
    }
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), blocks) << "record, throw and capsule freed";
    EXPECT_EQ(RunUntilDone(10), 0u) << "the task no longer runs";
}

TEST_F(CreatureEntryTasksTest, ARecallFadesThenShrinks32AFrameAndDeletesTheSprite)
{
    struct Case {
        u32 shield;
        std::vector<u32> effects;
    };
    for (const Case &k : { Case { 0, {} }, Case { 1, { 15, 16 } } }) {
        SCOPED_TRACE(k.shield);
        MoveAnim_ResetEffectLog();
        Display(0)->swapPictureShown = 1;
        CreatureSprite *sprite = PlaceSprite(0);
        Bytes p(44, 0);
        p[0] = DISPLAY_COMMAND_RECALL;
        p[2] = 4;
        p[4] = static_cast<u8>(k.shield);
        Sound_ResetEffectLog();
        Run(0, p, BattleDisplay_RecallCommand);
        std::vector<s32> scales;
        const u32 done = RunUntilDone(80, [&](u32) {
            // The display's pointer is tested although the local one is read: the recall deletes
            // the sprite and clears the display's pointer, after which the local copy is stale.
            if (Sprite(0) != nullptr) {
                scales.push_back(Attr(sprite, CREATURE_SPRITE_SCALE_X));
            }
        });
        EXPECT_NE(done, 0u);
        EXPECT_EQ(Sprite(0), nullptr);
        EXPECT_EQ(Effects(), k.effects);
        // Mirrors the send-out: a recall with the shield byte set takes the swap picture down, and
        // one without it leaves the mark as it was, here 1.
        EXPECT_EQ(Display(0)->swapPictureShown, k.shield != 0 ? 0u : 1u);
        ASSERT_GE(scales.size(), 8u);
        // Eight steps of 32 lead from 256 to 0, yet only seven values are seen, because the sprite
        // is already gone when the probe looks after the last step. The list is compared from its
        // end, so the length of the fade before it does not matter.
        const std::vector<s32> tail { 224, 192, 160, 128, 96, 64, 32 };
        EXPECT_EQ(std::vector<s32>(scales.end() - 7, scales.end()), tail);
        EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
        EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, s32>> { { 1798, -117 } })) << "the ball, on the player's side";
    }
}

TEST_F(CreatureEntryTasksTest, AFaintLandsALiftedCreatureThenSinksIt8PixelsAFrame)
{
    // The landing takes off 8 a frame and stops at the ground: 20 goes to 12, 4 and then 0 instead
    // of -4, and 5 goes straight to 0. A creature already on the ground spends no frame on
    // landing.
    struct Case {
        s32 elevation;
        std::vector<s32> landing;
    };
    for (const Case &k : { Case { 20, { 12, 4, 0 } }, Case { 0, {} }, Case { 5, { 0 } } }) {
        SCOPED_TRACE(k.elevation);
        CreatureSprite *sprite = PlaceSprite(1, 192, 50);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ELEVATION, k.elevation);
        Bytes p(48, 0);
        p[0] = DISPLAY_COMMAND_FAINT;
        p[2] = 16;
        Sound_ResetEffectLog();
        Run(1, p, BattleDisplay_FaintCommand);
        std::vector<s32> elevations;
        std::vector<s32> ys;
        const u32 done = RunUntilDone(80, [&](u32) {
            if (Sprite(1) == nullptr) {
                return;
            }
            elevations.push_back(Attr(sprite, CREATURE_SPRITE_ELEVATION));
            ys.push_back(Attr(sprite, CREATURE_SPRITE_Y));
        });
        EXPECT_NE(done, 0u);
        EXPECT_EQ(Sprite(1), nullptr) << "deleted once sunk";
        // Frames: cry, wait for it, the faint sound, then the landing.
        ASSERT_GE(elevations.size(), 3 + k.landing.size());
        EXPECT_EQ(std::vector<s32>(elevations.begin() + 3, elevations.begin() + 3 + k.landing.size()), k.landing);
        // Entries 0 to 2 are the cry, the wait and the sound, and the landing follows. For an
        // elevation of 20 that fills entries 3 to 5, so the step is measured from entry 6 to entry
        // 7; with no landing it is measured from 3 to 4.
        const s32 sinkStart = static_cast<s32>(3 + k.landing.size() + 1);
        ASSERT_GT(ys.size(), static_cast<size_t>(sinkStart));
        EXPECT_EQ(ys[sinkStart] - ys[sinkStart - 1], 8) << "sinks 8 a frame";
        EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, s32>> { { 1795, 117 } })) << "on the enemy's side";
    }
}

// Commands as a link peer sends them (the wire's header, then the
// payload), delivered by the link's receive path and dispatched: a ball id
// past the colour table fades the creature to colour 0, counted once where
// it enters; the task still ends with its acknowledgement.
TEST_F(CreatureEntryTasksTest, LinkPayloadsWithBallIdsAbove16FadeToColourZeroAndAreCounted)
{
    // Writes the id with its lowest byte first and stops at the end of the payload. In the
    // four-byte shrink command only bytes 2 and 3 exist, which is enough for 999. In a recall the
    // upper half falls on byte 4, the shield, so an id above 65535 would raise it.
    auto withBall = [](Bytes p, u32 at, u32 ball) {
        for (u32 i = 0; i < 4 && at + i < p.size(); i++) {
            p[at + i] = static_cast<u8>(ball >> (8 * i));
        }
        return p;
    };
    Bytes recall(44, 0);
    recall[0] = DISPLAY_COMMAND_RECALL;
    Bytes shrink { DISPLAY_COMMAND_FADE_INTO_BALL, 0, 0, 0 };
    // Ids up to 16 have a colour, so 17 is the first to be counted. 0x10004 keeps 4 as its low 16
    // bits, hence the colour of ball 4 and no count.
    struct Case {
        const char *name;
        u32 battler;
        Bytes payload;
        bool placed; // the command needs a sprite already there
        u32 colour;
        u32 counted;
    };
    const Case cases[] = {
        { "a send-out in a known ball", 0, SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 4), false, 0x7ADF, 0 },
        { "a send-out in ball 17", 0, SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 17), false, 0, 1 },
        { "a send-out in ball 65535", 1, withBall(SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 0), 16, 0xFFFF), false, 0, 1 },
        // Only the low 16 bits are the ball, as the record keeps it.
        { "a send-out in ball 0x10004", 0, withBall(SendOut(DISPLAY_COMMAND_SEND_OUT, 0, 0), 16, 0x10004), false,
            0x7ADF, 0 },
        { "an opening send-out in ball 300", 1, withBall(SendOut(DISPLAY_COMMAND_SEND_OUT_AT_START, 0, 0), 16, 300),
            false, 0, 1 },
        { "a recall into ball 4660", 0, withBall(recall, 2, 0x1234), true, 0, 1 },
        { "a shrink into ball 999", 1, withBall(shrink, 2, 999), true, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleDisplay_ResetUnknownBallCount();
        if (k.placed) {
            PlaceSprite(k.battler);
        }
        // The header is the kind, the battler and the payload's length in two bytes, low byte
        // first: a send-out of 116 bytes gives 116 and 0.
        std::vector<u8> wire { BATTLE_CHANNEL_COMMAND, static_cast<u8>(k.battler),
            static_cast<u8>(k.payload.size()), static_cast<u8>(k.payload.size() >> 8) };
        wire.insert(wire.end(), k.payload.begin(), k.payload.end());
        Display(k.battler)->deliveredThisFrame = 0;
        ASSERT_EQ(BattleChannel_DeliverLinked(system_, wire.data()), 1u);
        BattleDisplay_Dispatch(system_, Display(k.battler));
        // Starts at -1 because 0 is a colour that some cases expect. It is taken once, in the
        // first frame with a visible creature whose fade heads for 16; before that the sprite may
        // not have its ball's colour yet.
        s32 colour = -1;
        const u32 done = RunUntilDone(120, [&](u32) {
            CreatureSprite *sprite = Sprite(k.battler);
            if (colour < 0 && sprite != nullptr && Attr(sprite, CREATURE_SPRITE_HIDDEN) == 0
                && Attr(sprite, CREATURE_SPRITE_FADE_TARGET) == 16) {
                colour = Attr(sprite, CREATURE_SPRITE_FADE_COLOR);
            }
        });
        EXPECT_NE(done, 0u) << "acknowledged";
        EXPECT_EQ(colour, static_cast<s32>(k.colour));
        EXPECT_EQ(BattleDisplay_GetUnknownBallCount(), k.counted);
        if (Sprite(k.battler) != nullptr) {
            CreatureSprite_Delete(Sprite(k.battler));
            Display(k.battler)->creatureSprite = nullptr;
        }
        BallThrow_Free(Display(k.battler)->ballThrow);
        Display(k.battler)->ballThrow = nullptr;
    }
}

TEST_F(CreatureEntryTasksTest, ShrinkingIntoTheBallRisesAPixelAFrameWhileTheRiseLasts)
{
    CreatureSprite *sprite = PlaceSprite(1, 192, 50);
    // Byte 1 is the rise, here 3 frames, and the ball id 4 starts at byte 2. The creature climbs
    // from 50 to 47 and stays there while it goes on shrinking.
    Run(1, { DISPLAY_COMMAND_FADE_INTO_BALL, 3, 4, 0 }, BattleDisplay_FadeIntoBallCommand);
    std::vector<s32> ys;
    const u32 done = RunUntilDone(20, [&](u32) {
        if (Sprite(1) != nullptr) {
            ys.push_back(Attr(sprite, CREATURE_SPRITE_Y));
        }
    });
    // Seven entries for eight frames of shrinking, as the sprite no longer exists when the eighth
    // is sampled.
    EXPECT_EQ(ys, (std::vector<s32> { 49, 48, 47, 47, 47, 47, 47 }));
    EXPECT_EQ(done, 9u) << "8 frames to shrink, acknowledged in the next";
    EXPECT_EQ(Sprite(1), nullptr);
}

} // namespace
