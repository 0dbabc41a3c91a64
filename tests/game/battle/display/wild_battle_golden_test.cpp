// Wild battles of the demonstration data in the real window, both
// compositors against PNG goldens, through the battle's own flow: a ball
// from the bag that the creature breaks out of (the capture task's
// command 6, then 4 with the break-out flag), and a shiny wild creature
// whose arrival plays effect 11 on the battle's move-animation system.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_script_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/input_registers.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The kind ids pick which creature pictures SetUp writes and which creatures Open creates, so both
// places must use the same ones.
constexpr u32 kPlayerKind = 7;
constexpr u32 kWildKind = 16;
constexpr u32 kBall = 4;
constexpr u32 kBallPage = 2;
constexpr u32 kBagCommand = 2;
constexpr u32 kFight = 1;
constexpr u32 kShinyEffect = 11;
// Position of the break-out flag in a logged send-out command. LastSendOutBreakOut reads a field
// of size 2 there, so the offset must follow that command's layout.
constexpr u32 kSendOutBreakOutOffset = 20;

// Drives one whole battle per test. SetUp writes the archives first; then, inside the forked
// child, come Open, any number of RunUntil and Golden calls, and Close. Members changed in the
// child do not reach the parent, which sees just the exit code and the printed text.
class WildBattleGoldenTest : public test::DemoBattleFixture {
protected:
    Process *process_ = nullptr;
    // Null until the first Frame, and fetched again after every frame from the process, which owns
    // the data.
    BattleSystem *system_ = nullptr;
    // Counts every frame since the fixture was made, those run by Golden included. Its parity
    // drives the A button, and both frame limits are measured with it.
    int frames_ = 0;
    bool fadedIn_ = false;
    // The highest result of the golden comparisons, returned as the child's exit code.
    int result_ = 0;

    // The window's archives: the screens, platforms, trainers and both
    // kinds' pictures; a ball from the bag starts the capture (11); the
    // shiny sparkle (effect 11) greys the background for 30 frames.
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        test::WriteBattleScreenData();
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteBattleCreaturePictures({ kPlayerKind, kWildKind });
        // The break-out test depends on the ball failing at this catch rate, and checks that by
        // the party count at the end.
        test::WriteCreatureKindArchives({ .catchRate = 3, .growthRate = 1 });
        // Entry 11 is added to the demonstration's own sub scripts, replacing any script already
        // there, before the whole set is written.
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[11] = test::BattleScriptBuilder()
                       .Op(test::kBtlStartCaptureSequence, { 0 })
                       .Op(test::kBtlWaitForEngineTask)
                       .Return()
                       .Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        u32 members = 0;
        // The item archive needs one member more than the highest index any item refers to: if
        // that were 5, six blank records would be written. A shorter archive would leave some
        // items without a record.
        for (u32 i = 0; i < ITEM_COUNT; i++) {
            members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, std::vector<test::Bytes>(members, test::ItemRecord({})));
        test::AnimScript sparkle;
        // The 30-frame wait sits between switching effect 74 on and off, which leaves room for a
        // golden on the tenth script frame.
        sparkle.Effect(74, { 1 }).Op("wait", { 30 }).Effect(74, { 0 }).Op("wait_effects").Op("end");
        test::WriteAnimScripts(MOVE_ANIM_EFFECT_ARCHIVE, { { kShinyEffect, sparkle.Bytes() } });
    }

    // A wild battle of one creature a side; the replies are queued.
    void Open(bool shiny, std::initializer_list<u32> replies)
    {
        NewSetup(BATTLE_TYPE_WILD);
        test::GiveBattleDemoBadges(setup_);
        test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 200, 100, 100, 10, test::kDemoMove, 50 });
        test::AddBattleDemoFighter(setup_, 1, { kWildKind, 30, 10, 100, 10 });
        CreatureRecord *wild = Party_GetCreature(setup_->parties[1], 0);
        // An owner id equal to the personality makes the creature shiny.
        const u32 owner = shiny ? Creature_GetValue(wild, CREATURE_VALUE_PERSONALITY, nullptr)
                                : ~Creature_GetValue(wild, CREATURE_VALUE_PERSONALITY, nullptr);
        Creature_SetValue(wild, CREATURE_VALUE_OWNER_ID, &owner);
        // The ball must be in the bag before the battle runs, because the queued bag reply names
        // it.
        Bag_TryAddItem(setup_->bag, kBall, 1, HEAP_ID_APPLICATION);
        for (u32 reply : replies) {
            BattleDisplay_QueueReply(reply);
        }
        // Cleared before the process exists, so that entry 0 of the log is the first effect of
        // this battle.
        MoveAnim_ResetEffectLog();
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    }

    // One game frame, A held every other frame for the battle's waits.
    int Frame()
    {
        // Even frames hold A and odd frames release it, so each hold is a new press; a button held
        // throughout would give a single press.
        test::HoldButtons(frames_ % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        frames_++;
        const int ended = test::RunGameFrame(process_);
        system_ = static_cast<BattleSystem *>(Process_GetData(process_));
        // Runs once, on the first frame seen in the run state. Repeating it every frame would
        // overwrite later palette changes, such as the greying during the sparkle.
        if (!fadedIn_ && process_->subState == BATTLE_APP_RUN) {
            // The colours the intro's fade leaves.
            PaletteData_LoadBuffer(system_->paletteData, system_->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                sizeof system_->bgPaletteBackup);
            PaletteData_CopyPart(system_->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
            fadedIn_ = true;
        }
        // Nonzero once the process has ended; RunUntil and Close stop on it.
        return ended;
    }

    // Frames until `ready` holds (at most `limit`, each frame asked once);
    // false when it never did.
    bool RunUntil(const char *what, const std::function<bool()> &ready, int limit = 2000)
    {
        const int from = frames_;
        bool held = false;
        // The condition is asked before each frame, so one that already holds runs no frame. When
        // a frame ends the battle, the loop stops without asking again and reports false.
        // Conditions that count frames rely on being asked once per frame.
        while (!(held = ready()) && frames_ - from < limit && Frame() == 0) {
        }
        // The "(never)" mark is how a timeout reaches the parent, which searches the output for
        // it. The number is the total frame count, not the frames since the call.
        std::printf("%s at frame %d%s\n", what, frames_, held ? "" : " (never)");
        return held;
    }

    // Compares the picture with the golden of that name, found relative to this source file. The
    // comparison runs Frame itself, so the battle moves on past the point where RunUntil stopped.
    void Golden(const char *name)
    {
        // Taking the maximum keeps a later match, with result 0, from hiding an earlier mismatch.
        result_ = std::max(result_,
            test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__, name)));
    }

    // Null before the battle reaches its run state or after it leaves it, as well as when the
    // battler has no sprite. A caller waiting for a sprite to vanish therefore needs a second
    // condition.
    CreatureSprite *Creature(u32 battler)
    {
        return system_ != nullptr && process_->subState == BATTLE_APP_RUN ? system_->battlers[battler]->creatureSprite
                                                                           : nullptr;
    }

    // Gives -1 when there is no sprite, so a polling condition can compare the value without
    // checking for null first.
    s32 Attr(u32 battler, u32 id)
    {
        CreatureSprite *sprite = Creature(battler);
        return sprite != nullptr ? CreatureSprite_GetAttribute(sprite, id) : -1;
    }

    // The break-out flag of the last command 4 sent to the battler; -1
    // when none was.
    static s32 LastSendOutBreakOut(u32 battler)
    {
        s32 flag = -1;
        // Goes through the whole log and overwrites the flag at each match, so the latest send-out
        // wins over the creature's earlier ones.
        for (const test::DisplayCommandEntry &e : test::DisplayLog()->entries) {
            if (e.command == DISPLAY_COMMAND_SEND_OUT && e.battler == battler) {
                flag = static_cast<s32>(test::ReadField(e, kSendOutBreakOutOffset, 2));
            }
        }
        return flag;
    }

    // How many times the command was sent to the battler, taken from the display log.
    static u32 Sent(u32 command, u32 battler)
    {
        const test::DisplayCommandLog *log = test::DisplayLog();
        return static_cast<u32>(std::count_if(log->entries.begin(), log->entries.end(),
            [&](const test::DisplayCommandEntry &e) { return e.command == command && e.battler == battler; }));
    }

    // True once the display acknowledged `command` for `battler`.
    static bool Acked(u32 battler, u32 command)
    {
        const BattleChannelLog *log = BattleChannel_GetLog();
        // The count may exceed the entries the log can hold, so the size bounds the loop too.
        for (u32 i = 0; i < log->count && i < BATTLE_CHANNEL_LOG_SIZE; i++) {
            const BattleChannelLogEntry &e = log->entries[i];
            // An acknowledgement carries the command it answers in its first byte.
            if (e.kind == BATTLE_CHANNEL_DONE && e.battler == battler && e.bytes[0] == command) {
                return true;
            }
        }
        return false;
    }

    void Close()
    {
        // The 6000 frames are counted from the start of the battle, not from this call, so a
        // battle that does not end still stops here.
        while (frames_ < 6000 && Frame() == 0) {
        }
        Process_Free(process_);
        // Pushes the printed lines out before the child ends, since the parent's checks read them.
        std::fflush(stdout);
    }
};

TEST_F(WildBattleGoldenTest, TheCreatureBreaksOutOfTheBallAndComesOutAgainInItsColour)
{
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        // The bag reply packs the item into the low half and the page into the high half: 4 | 2 <<
        // 16 is 0x20004. The fights after it carry the battle to its end.
        Open(false, { kBagCommand, kBall | kBallPage << 16, kFight, kFight, kFight, kFight, kFight, kFight });
        // The shrink takes the sprite away; the break-out makes it anew,
        // half out on the golden's frame.
        RunUntil("shrunk into the ball",
            [&] { return Sent(DISPLAY_COMMAND_FADE_INTO_BALL, 1) == 1 && Creature(1) == nullptr; });
        // Waits for 96 rather than 128 because Golden runs the battle on. The line printed after
        // it expects 128, half of the full 256.
        RunUntil("breaking out", [&] { return Attr(1, CREATURE_SPRITE_SCALE_X) == 96; });
        Golden("battle_catch_break_out.png");
        std::printf("break-out scale %d fade %d flag %d\n", Attr(1, CREATURE_SPRITE_SCALE_X),
            Attr(1, CREATURE_SPRITE_FADE_TARGET), LastSendOutBreakOut(1));
        // The acknowledgement is tested first, so the sprite is looked at only after the send-out
        // has finished.
        RunUntil("out again", [&] { return Acked(1, DISPLAY_COMMAND_SEND_OUT) && !CreatureSprite_IsFading(Creature(1)); });
        std::printf("out again scale %d fade %d\n", Attr(1, CREATURE_SPRITE_SCALE_X),
            Attr(1, CREATURE_SPRITE_FADE_TARGET));
        Close();
        std::printf("outcome %u party %u\n", setup_->result, Party_GetCount(setup_->parties[0]));
        return result_;
    }, 300);
    // Asserted first, because the exit code means nothing unless the child exited by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The results of RunUntil are dropped in the child, so this search is what fails the test on a
    // timeout.
    EXPECT_EQ(child.output.find("(never)"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("break-out scale 128 fade 16 flag 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("out again scale 256 fade 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("party 1\n"), std::string::npos) << "not caught\n" << child.output;
}

TEST_F(WildBattleGoldenTest, AShinyWildCreaturePlaysItsSparkleOnceItHasArrived)
{
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        Open(true, { kFight, kFight, kFight, kFight, kFight, kFight });
        int sparkleFrames = 0;
        // The start's frame, then one script frame each.
        RunUntil("the sparkle's 10th frame", [&] {
            const MoveAnimSystem *anim = system_ != nullptr ? system_->moveAnim : nullptr;
            // The archive check keeps animations from other archives out of the count. Eleven
            // counted frames are the starting one plus ten of the script.
            if (anim != nullptr && MoveAnim_IsRunning(anim) && anim->scriptArchive == MOVE_ANIM_EFFECT_ARCHIVE) {
                sparkleFrames++;
            }
            return sparkleFrames == 11;
        });
        Golden("battle_wild_shiny_sparkle.png");
        const MoveAnimEffectLog *log = MoveAnim_GetEffectLog();
        // An empty log prints effect 0, archive 0 and battler 9, which cannot match the expected
        // line.
        std::printf("first effect %u archive %u battler %u, at x %d fade %d\n", log->count > 0 ? log->effects[0] : 0,
            log->count > 0 ? log->archives[0] : 0, log->count > 0 ? log->battlers[0] : 9, Attr(1, CREATURE_SPRITE_X),
            Attr(1, CREATURE_SPRITE_FADE_TARGET));
        // Expected to print 0: the display holds back its acknowledgement of the arrival until the
        // sparkle is over.
        std::printf("wild appear acknowledged while it plays %d\n", Acked(1, DISPLAY_COMMAND_WILD_APPEAR));
        Close();
        return result_;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("(never)"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("first effect 11 archive 63 battler 1, at x 192 fade 0\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("wild appear acknowledged while it plays 0\n"), std::string::npos) << child.output;
}

} // namespace
