/*
 * Feeds hand-built packets for the move-animation, restore-picture and swap-picture commands to
 * their handlers and checks what the battle does with them. A typical test places a creature
 * sprite, calls Run with a request, steps the tasks with RunUntilDone and then reads the animation
 * logs, the display's swapPictureShown or the sprite's decoy state. The logs and that flag outlast
 * a request, so tests that compare them case by case set them anew each time. The shielded
 * sequence is run first without scripts, to count its own frames, and then with waiting scripts,
 * to show that each start is held back by the script before it.
 */
#include "game/battle/display/move_animation_commands.h"

#include "creature_sprite_fixture.h"
#include "game/battle/battle_context.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_command.h"
#include "game/battle/presentation_log.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "support/anim_script_builder.h"

#include <array>

namespace {

using Bytes = std::vector<u8>;

class MoveAnimationCommandsTest : public test::CreatureSpriteFixture {
protected:
    // Command 22's request: a move (kind 0) or an effect (kind 1), the
    // attacker's flags (bit 0 its shield), the looks of battler 0.
    static Bytes Request(u32 kind, u32 id, u32 attacker = 0, u32 flags = 0)
    {
        // The packet starts zeroed, so whatever a test doesn't set is 0. The looks block fills
        // bytes 24 to 59, the battlers' effect flags follow at 60, and the kind, effect id and
        // background come at 76, 80 and 84.
        Bytes p(88, 0);
        p[0] = DISPLAY_COMMAND_MOVE_ANIMATION;
        if (kind == ANIM_KIND_MOVE) {
            // A move's id takes two bytes, low one first: 600 is 0x258 and is stored as 0x58,
            // 0x02. An effect's id is written as one byte at 80 and so has to stay below 256.
            p[2] = static_cast<u8>(id);
            p[3] = static_cast<u8>(id >> 8);
        } else {
            p[80] = static_cast<u8>(id);
        }
        p[14] = static_cast<u8>(flags);
        p[20] = static_cast<u8>(attacker);
        p[22] = static_cast<u8>(attacker);
        p[24] = 7; // battler 0's kind
        p[24 + 20] = 0x78; // its personality
        p[60] = 0x21; // battler 0's effect flags
        p[76] = static_cast<u8>(kind);
        // The background number, which the graphics test expects to find again as 3 in the
        // animation's parameters.
        p[84] = 3;
        return p;
    }

    // Writes straight into the battle's move table without a range check, so the caller has to
    // keep move below MOVE_COUNT. The entry keeps its new flags for the rest of the test.
    void SetMoveFlags(u32 move, u8 flags) { system_->ctx->aiArea.moveTable[move].bytes[11] = flags; }

    // The log's archives and members since the last reset, as (archive, id).
    static std::vector<std::pair<u32, u32>> Starts()
    {
        const MoveAnimEffectLog *log = MoveAnim_GetEffectLog();
        std::vector<std::pair<u32, u32>> v;
        // The count is held to the log's capacity, so a count beyond it can't lead to reading past
        // the two arrays.
        for (u32 i = 0; i < std::min(log->count, MOVE_ANIM_EFFECT_LOG); i++) {
            v.emplace_back(log->archives[i], log->effects[i]);
        }
        return v;
    }
};

TEST_F(MoveAnimationCommandsTest, SwapFlagsFollowTheMovesFlagBits6And7AndTheEffect)
{
    struct Case {
        const char *name;
        u32 kind;
        u32 id;
        u8 moveFlags;
        u8 hideGauges;
        u8 hideShadows;
    };
    // The two bits work in opposite senses: a set bit 6 keeps the gauges on screen, while a set
    // bit 7 hides the shadows. So 0x80 gives 1 and 1, and 0x40 gives 0 and 0. A move outside the
    // table behaves as one with no bits set, and effects follow a fixed list of ids.
    const Case cases[] = {
        { "move without bits 6 and 7", 0, 33, 0x00, 1, 0 },
        { "move with bit 6", 0, 33, 0x40, 0, 0 },
        { "move with bits 6 and 7", 0, 33, 0xC0, 0, 1 },
        { "move with bit 7", 0, 33, 0x80, 1, 1 },
        { "move outside the data", 0, 600, 0xC0, 1, 0 },
        { "effect 18", 1, 18, 0, 1, 0 },
        { "effect 22", 1, 22, 0, 1, 0 },
        { "effect 31", 1, 31, 0, 1, 0 },
        { "effect 35", 1, 35, 0, 1, 0 },
        { "effect 36", 1, 36, 0, 1, 1 },
        { "effect 37", 1, 37, 0, 1, 0 },
        { "effect 38", 1, 38, 0, 1, 1 },
        { "effect 39", 1, 39, 0, 1, 0 },
        { "effect 23", 1, 23, 0, 0, 0 },
        { "effect 33", 1, 33, 0, 0, 0 },
        { "effect 15", 1, 15, 0, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Keeps id 600 from being written past the table. The effect cases write 0 to the move of
        // the same number, so effect 36 hiding the shadows can't come from move 36's flags.
        if (k.id < MOVE_COUNT) {
            SetMoveFlags(k.id, k.moveFlags);
        }
        // The id is passed in both places, and the kind decides whether it is looked up as a move
        // or as an effect.
        const AnimSwapFlags flags = BattleDisplay_GetSwapFlags(system_, k.kind, k.id, k.id);
        EXPECT_EQ(flags.hideGauges, k.hideGauges);
        EXPECT_EQ(flags.hideShadows, k.hideShadows);
    }
}

TEST_F(MoveAnimationCommandsTest, TheAnimationIsHandedTheBattlesGraphicsAndItsRestoreBackground)
{
    // The expected members follow from the background and the palette variant: tiles are 3 +
    // background, palettes 172 + 3 * background + variant. Background 2 at time 2 gives 5 and 172
    // + 6 + 1 = 179; background 5 at time 3 gives 8 and 172 + 15 + 2 = 189; background 9 keeps
    // variant 0 and gives 12 and 172 + 27 = 199.
    struct Case {
        u32 background;
        u32 timeOfDay;
        u32 kind;
        u32 archive;
        u32 tilesMember;
        u32 paletteMember;
    };
    // Time of day 2 is palette variant 1, 3 variant 2; backgrounds past 5 keep variant 0.
    const Case cases[] = {
        { 2, 2, 0, 8, 5, 179 },
        { 0, 0, 1, 63, 3, 172 },
        { 5, 3, 0, 8, 8, 189 },
        { 9, 2, 1, 63, 12, 199 },
    };
    PlaceSprite(0);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.background);
        // Cleared for each case, so that Starts() holds this request's single entry and not those
        // of the cases before.
        MoveAnim_ResetEffectLog();
        system_->background = k.background;
        system_->timeOfDay = k.timeOfDay;
        Run(0, Request(k.kind, 40), BattleDisplay_MoveAnimationCommand);
        // RunUntilDone gives the frame on which the command was acknowledged, so nonzero here
        // means that it finished within the 20 frames allowed.
        EXPECT_NE(RunUntilDone(20), 0u);
        const MoveAnimEnvironment *env = MoveAnim_GetLastEnvironment();
        EXPECT_EQ(env->archive, k.archive);
        const u32 restore[6] = { 7, k.tilesMember, k.paletteMember, 2, 0, 8 };
        EXPECT_TRUE(std::equal(restore, restore + 6, env->restoreBackground));
        EXPECT_EQ(env->spriteSystem, system_->spriteSystem);
        EXPECT_EQ(env->paletteData, system_->paletteData);
        EXPECT_EQ(env->creatureSprites[0], Sprite(0));
        EXPECT_EQ(env->pictures[1], &system_->creaturePictures[1]);
        const u8 types[4] = { 0, 1, 255, 255 };
        EXPECT_TRUE(std::equal(types, types + 4, env->battlerTypes)) << "absent battlers are 255";
        EXPECT_EQ(env->species[0], 7u);
        EXPECT_EQ(env->personality[0], 0x78u);
        EXPECT_EQ(env->statusWord[0], 0x21u);
        EXPECT_EQ(env->battleType, system_->battleType);
        EXPECT_EQ(Starts(), (std::vector<std::pair<u32, u32>> { { k.archive, 40 } }));
        EXPECT_EQ(MoveAnim_GetLastParams()->background, 3u);
    }
}

TEST_F(MoveAnimationCommandsTest, Effects25And26PutTheSwapPictureUpAndDownBeforeTheTaskRuns)
{
    struct Case {
        u32 kind;
        u32 id;
        u32 before;
        u32 after;
    };
    // The starting value is the opposite of what effects 25 and 26 leave, so that a change shows.
    // Effects 24 and 27 and the move numbered 25 have to leave the flag as it was, which pins the
    // rule to those two ids and to the effect kind.
    const Case cases[] = {
        { 1, 25, 0, 1 },
        { 1, 26, 1, 0 },
        { 1, 24, 1, 1 },
        { 1, 27, 0, 0 },
        { 0, 25, 0, 0 },
    };
    PlaceSprite(0);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        Display(0)->swapPictureShown = k.before;
        Run(0, Request(k.kind, k.id), BattleDisplay_MoveAnimationCommand);
        // Read before any task has run, so the value can only come from the handler itself. The
        // check after RunUntilDone then shows that the task leaves it alone.
        EXPECT_EQ(Display(0)->swapPictureShown, k.after) << "set by the command";
        EXPECT_NE(RunUntilDone(20), 0u);
        EXPECT_EQ(Display(0)->swapPictureShown, k.after);
    }
}

TEST_F(MoveAnimationCommandsTest, AroundAShieldedCreaturesMoveTheSwapPictureComesDownAndGoesBackUp)
{
    struct Case {
        const char *name;
        u32 kind;
        u32 flags;
        s32 hidden;
        bool sprite;
        std::vector<std::pair<u32, u32>> starts;
        u32 restored;
        u32 swapsShown;
        u32 doneAt;
    };
    // The fixture holds no scripts for these ids: each animation ends in the
    // frame it starts, so the counts are the sequence's own frames. The
    // sprite starts behind its swap picture; `restored` and `swapsShown`
    // count the frames it came down and went up.
    const Case cases[] = {
        { "shielded move", 0, 1, 0, true, { { 63, 15 }, { 63, 16 }, { 8, 40 }, { 63, 15 }, { 63, 16 } }, 1, 1, 7 },
        { "shielded move, sprite hidden", 0, 1, 1, true, { { 8, 40 } }, 0, 0, 2 },
        { "shielded move, no sprite", 0, 1, 0, false, { { 8, 40 } }, 0, 0, 2 },
        { "move without the shield", 0, 0, 0, true, { { 8, 40 } }, 0, 0, 2 },
        { "effect whatever the shield bit", 1, 1, 0, true, { { 63, 40 } }, 0, 0, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        MoveAnim_ResetEffectLog();
        Display(0)->swapPictureShown = 1;
        CreatureSprite *sprite = k.sprite ? PlaceSprite(0) : nullptr;
        if (sprite != nullptr) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, k.hidden);
            // Puts the sprite behind its decoy before the command runs. The record picks up the
            // battler's sprite from the display, so PlaceSprite has to come first.
            PictureChangeRecord up;
            BattleDisplay_BuildPictureChangeRecord(system_, Request(0, 0).data() + ANIM_REQUEST_APPEARANCE, &up, 0);
            CreatureSpriteData_SetDecoy(&up, BATTLE_HEAP);
        }
        Run(0, Request(k.kind, 40, 0, k.flags), BattleDisplay_MoveAnimationCommand);
        std::vector<u32> shownByFrame;
        u32 restored = 0;
        u32 swapsShown = 0;
        // The counts are of changes between frames, not of frames: going from decoy to picture
        // adds to restored, going back adds to swapsShown. The state before the first frame is
        // needed so that a change on that frame is counted too.
        bool decoy = ShowsDecoy(sprite);
        const u32 done = RunUntilDone(30, [&](u32) {
            shownByFrame.push_back(Display(0)->swapPictureShown);
            restored += decoy && !ShowsDecoy(sprite) ? 1 : 0;
            swapsShown += !decoy && ShowsDecoy(sprite) ? 1 : 0;
            decoy = ShowsDecoy(sprite);
        });
        EXPECT_EQ(done, k.doneAt);
        EXPECT_EQ(Starts(), k.starts);
        EXPECT_EQ(restored, k.restored);
        EXPECT_EQ(swapsShown, k.swapsShown);
        if (sprite != nullptr) {
            EXPECT_TRUE(ShowsDecoy(sprite)) << "behind the swap picture again";
        }
        EXPECT_EQ(Display(0)->swapPictureShown, 1u) << "up again at the end";
        if (k.restored != 0) {
            // One value is stored per frame, so index 4 is the fifth of the sequence's 7 frames.
            // The size is asserted first because a sequence that ended early would leave nothing
            // to index.
            ASSERT_GE(shownByFrame.size(), 6u);
            EXPECT_EQ(shownByFrame[4], 0u) << "down while the move plays";
        }
        // The display's pointer is cleared along with the sprite, or the case without a sprite
        // would still find the deleted one there.
        if (sprite != nullptr) {
            CreatureSprite_Delete(sprite);
            Display(0)->creatureSprite = nullptr;
        }
    }
}

TEST_F(MoveAnimationCommandsTest, TheMachinePlaysTheSwapEffectsScriptsAroundAShieldedCreaturesMove)
{
    // Effect 15 waits 3 frames, 16 waits 5, the move 2: each step of the
    // swap waits for the script before it to end.
    test::AnimScript down;
    // The three waits differ, so the gap after each start shows which script was being waited for.
    down.Op("wait", { 3 }).Op("end");
    test::AnimScript up;
    up.Op("wait", { 5 }).Op("end");
    test::AnimScript move;
    move.Op("wait", { 2 }).Op("end");
    test::WriteAnimScripts(MOVE_ANIM_EFFECT_ARCHIVE, { { 15, down.Bytes() }, { 16, up.Bytes() } });
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 40, move.Bytes() } });
    MoveAnim_ResetEffectLog();
    MoveAnim_ResetFaultLog();
    Display(0)->swapPictureShown = 1;
    CreatureSprite *sprite = PlaceSprite(0);
    PictureChangeRecord behind;
    BattleDisplay_BuildPictureChangeRecord(system_, Request(0, 0).data() + ANIM_REQUEST_APPEARANCE, &behind, 0);
    CreatureSpriteData_SetDecoy(&behind, BATTLE_HEAP);
    Run(0, Request(0, 40, 0, 1), BattleDisplay_MoveAnimationCommand);
    // Per frame: the starts so far, pictures restored and swaps shown (the
    // frames the sprite came out from behind its swap picture and went back).
    std::vector<std::array<u32, 3>> byFrame;
    u32 runningFrames = 0;
    u32 restored = 0;
    u32 swapsShown = 0;
    bool decoy = ShowsDecoy(sprite);
    // The callback runs once per frame and stores running totals, so byFrame[0] is the state after
    // frame 1 and an entry's three numbers never fall from one frame to the next.
    const u32 done = RunUntilDone(80, [&](u32) {
        restored += decoy && !ShowsDecoy(sprite) ? 1 : 0;
        swapsShown += !decoy && ShowsDecoy(sprite) ? 1 : 0;
        decoy = ShowsDecoy(sprite);
        byFrame.push_back({ MoveAnim_GetEffectLog()->count, restored, swapsShown });
        runningFrames += MoveAnim_IsRunning(system_->moveAnim) ? 1 : 0;
    });
    // Without scripts the sequence takes 7 frames; here each start waits
    // for the script before it, the picture restored as effect 15 ends and
    // the swap picture shown as the second 15 ends.
    EXPECT_EQ(done, 45u);
    // The 38 frames with a script running and the 7 of the sequence without scripts add up to the
    // 45 above. The scripts' own waits make 3 + 5 + 2 + 3 + 5 = 18 of the 38.
    EXPECT_EQ(runningFrames, 38u);
    // Each row is a frame counted from 1 and the totals reached on it: starts, pictures restored,
    // swap pictures shown. On frame 9 the second animation starts and the picture comes back
    // together; on frame 35 the fifth starts and the swap picture returns.
    const std::pair<u32, std::array<u32, 3>> changes[] = {
        { 1, { 1, 0, 0 } },
        { 9, { 2, 1, 0 } },
        { 20, { 3, 1, 0 } },
        { 27, { 4, 1, 0 } },
        { 35, { 5, 1, 1 } },
    };
    // Asserted before the loop, since its indexes come from the frame numbers in the table and
    // would run past a shorter vector.
    ASSERT_EQ(byFrame.size(), done);
    for (const auto &[frame, counts] : changes) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(byFrame[frame - 1], counts);
        // Frame 1 has no frame before it to compare with. For the others the previous entry has to
        // differ, so a change that came early fails as well as one that came late.
        if (frame > 1) {
            EXPECT_NE(byFrame[frame - 2], counts) << "changed on that frame";
        }
    }
    EXPECT_EQ(Starts(), (std::vector<std::pair<u32, u32>> { { 63, 15 }, { 63, 16 }, { 8, 40 }, { 63, 15 }, { 63, 16 } }));
    EXPECT_FALSE(MoveAnim_IsRunning(system_->moveAnim));
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_->moveAnim) + MoveAnim_GetSoundTaskCount(system_->moveAnim), 0u);
    EXPECT_EQ(Display(0)->swapPictureShown, 1u);
    const MoveAnimFaultLog *faults = MoveAnim_GetFaultLog();
    for (u32 kind = 0; kind < MOVE_ANIM_FAULT_KINDS; kind++) {
        EXPECT_EQ(faults->counts[kind], 0u) << "fault " << kind;
    }
    CreatureSprite_Delete(sprite);
    Display(0)->creatureSprite = nullptr;
}

TEST_F(MoveAnimationCommandsTest, WhileAMovePlaysTheAlarmPausesAndTheGaugesAndShadowsHideAsItsFlagsAsk)
{
    struct Case {
        u8 moveFlags;
        u32 gaugeDuring;
        bool shadowsHiddenDuring;
    };
    BattleSystem_CreateAllGauges(system_);
    BattleGauge *gauges[2] = { BattleSystem_GetBattlerGauge(system_, 0), BattleSystem_GetBattlerGauge(system_, 1) };
    ASSERT_NE(gauges[0]->sprite, nullptr);
    ASSERT_NE(gauges[1]->sprite, nullptr);
    gauges[0]->hp = gauges[1]->hp = 10;
    PlaceSprite(0);
    // The three flag bytes cover gauges hidden, gauges kept, and gauges kept with shadows hidden.
    // Bit 6 is what keeps the gauges, so 0x00 is the case that expects draw flag 0.
    for (const Case &k : { Case { 0x00, 0, false }, Case { 0x40, 1, false }, Case { 0xC0, 1, true } }) {
        SCOPED_TRACE(k.moveFlags);
        SetMoveFlags(40, k.moveFlags);
        // Each case starts with the gauges shown, so a draw flag of 0 one frame later is the
        // command's doing.
        BattleSystem_ShowAllGauges(system_);
        Run(0, Request(0, 40), BattleDisplay_MoveAnimationCommand);
        // One frame is enough to be inside the animation but not past its end, which is when the
        // alarm state is 2. After the acknowledgement the alarm, gauges and shadows have to be
        // back, whatever the flags were.
        RunTasks(1);
        EXPECT_EQ(BattleSystem_GetAlarmState(system_), 2u);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(gauges[0]->sprite), k.gaugeDuring);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(gauges[1]->sprite), k.gaugeDuring);
        EXPECT_EQ((system_->creatureSprites->flags & 1) != 0, k.shadowsHiddenDuring);
        EXPECT_NE(RunUntilDone(10), 0u);
        EXPECT_EQ(BattleSystem_GetAlarmState(system_), 0u);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(gauges[0]->sprite), 1u);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(gauges[1]->sprite), 1u);
        EXPECT_EQ(system_->creatureSprites->flags & 1, 0u);
    }
    BattleSystem_DeleteAllGauges(system_);
}

TEST_F(MoveAnimationCommandsTest, WithoutAnAnimationSystemTheMoveEndsAtOnceAndAnEndingBattleTakesTheTask)
{
    // The pointer is kept and put back below, because the second half of the test needs a working
    // animation system. With null the command still has to be acknowledged, and with nothing
    // started, even for a shielded move.
    MoveAnimSystem *anim = system_->moveAnim;
    system_->moveAnim = nullptr;
    PlaceSprite(0);
    Run(0, Request(0, 40, 0, 1), BattleDisplay_MoveAnimationCommand);
    EXPECT_NE(RunUntilDone(10), 0u);
    EXPECT_TRUE(Starts().empty());
    system_->moveAnim = anim;

    Run(0, Request(0, 40, 0, 1), BattleDisplay_MoveAnimationCommand);
    RunTasks(2);
    // Ends the battle's creature tasks while the command is still under way. The 20 frames that
    // follow are well beyond the 7 the whole shielded sequence takes without scripts, so a missing
    // acknowledgement means that the task is gone and not merely slow.
    BattleDisplay_EndCreatureTasks(system_);
    RunTasks(20);
    EXPECT_TRUE(Acks(Sent()).empty()) << "the task went with the battle";
}

TEST_F(MoveAnimationCommandsTest, RestoreAndSwapPictureActAtOnceForTheDisplaysBattler)
{
    struct Case {
        u8 command;
        Command handler;
        u32 restored;
        u32 swapsShown;
    };
    // The same steps serve both commands with opposite outcomes: restoring takes the sprite out
    // from behind its decoy, swapping puts it there.
    const Case cases[] = {
        { DISPLAY_COMMAND_RESTORE_PICTURE, BattleDisplay_RestorePictureCommand, 1, 0 },
        { DISPLAY_COMMAND_SWAP_PICTURE, BattleDisplay_SwapPictureCommand, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(static_cast<u32>(k.command));
        MoveAnim_ResetEffectLog();
        BattleDisplay_ResetMissingSpriteCount();
        Bytes p = Request(0, 0);
        // Request fills in the move-animation command's number, so it is replaced here; the
        // acknowledgement is expected to carry the new one.
        p[0] = k.command;
        // The first call is made with no sprite on the display. It still has to be acknowledged,
        // or the battle would wait for an answer, and the missing sprite is counted.
        Run(1, p, k.handler);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.command }) << "no sprite: acknowledged at once";
        EXPECT_EQ(BattleDisplay_GetMissingSpriteCount(), 1u);

        CreatureSprite *sprite = PlaceSprite(1, 192, 50);
        // Only the restore case starts behind the decoy. Each command thus begins in the state
        // opposite to the one it should leave, and a handler that did nothing would fail.
        if (k.restored != 0) {
            PictureChangeRecord behind;
            BattleDisplay_BuildPictureChangeRecord(system_, p.data() + ANIM_REQUEST_APPEARANCE, &behind, 1);
            CreatureSpriteData_SetDecoy(&behind, BATTLE_HEAP);
        }
        Run(1, p, k.handler);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.command }) << "acknowledged in the call";
        EXPECT_EQ(ShowsDecoy(sprite), k.swapsShown != 0);
        if (k.swapsShown != 0) {
            EXPECT_EQ(sprite->spec.characterMember, 249u) << "the far side's front picture";
            EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_SHADOW_SIZE), 1);
        }
        CreatureSprite_Delete(Sprite(1));
        Display(1)->creatureSprite = nullptr;
    }
}

TEST_F(MoveAnimationCommandsTest, TheBattlerRecordCarriesTheLooksBlockAndTheBattlesPictures)
{
    // The block holds one array per field, with four battlers in each: kinds of two bytes at 0,
    // then single bytes for gender at 8, shiny at 12 and form at 16, then personalities of four
    // bytes at 20. Battler 1 is therefore at 2, 9, 13, 17 and 24, and the whole takes 20 + 16 = 36
    // bytes.
    Bytes looks(36, 0);
    looks[2] = 16; // battler 1's kind
    looks[9] = 1; // its gender
    looks[13] = 1; // shiny
    looks[17] = 2; // form
    looks[24] = 0x44; // its personality
    // The top byte of battler 1's personality, which starts at 24 with its low byte: 44 00 00 11
    // reads as 0x11000044. Setting both ends shows that all four bytes are taken in the right
    // order.
    looks[27] = 0x11;
    CreatureSprite *sprite = PlaceSprite(1, 192, 50);
    PictureChangeRecord data;
    BattleDisplay_BuildPictureChangeRecord(system_, looks.data(), &data, 1);
    EXPECT_EQ(data.battler, 1);
    EXPECT_EQ(data.source, 1);
    EXPECT_EQ(data.species[1], 16u);
    EXPECT_EQ(data.gender[1], 1u);
    EXPECT_EQ(data.shiny[1], 1u);
    EXPECT_EQ(data.form[1], 2u);
    EXPECT_EQ(data.personality[1], 0x11000044u);
    EXPECT_EQ(data.creatureSprites[1], sprite);
    // Battler 0 has had no sprite placed, so its entry has to be null rather than left unset.
    EXPECT_EQ(data.creatureSprites[0], nullptr);
    EXPECT_EQ(data.pictures[3], &system_->creaturePictures[3]);
    EXPECT_EQ(data.battlerTypes[1], 1u);
    EXPECT_EQ(data.battlerTypes[2], 255u);
}

} // namespace
