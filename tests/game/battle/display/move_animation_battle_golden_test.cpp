// The fixture move's animation in a trainer battle of the demonstration
// data, in the real window, both compositors against PNG goldens: the
// player's creature uses the move through the battle's own command-22
// task. Goldens on the frame the animation starts (before its first
// script frame), on its 10th frame (background grey, the defender hidden)
// and on the frame after its end (both undone).
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/system/text/font.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "support/golden_screenshot.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;

class MoveAnimationBattleGoldenTest : public test::DemoBattleFixture {};

// True once the channel has delivered a message of that kind and command
// for the battler since *seen; *seen moves to the log's end.
bool Delivered(u32 *seen, u8 kind, u8 command, u8 battler)
{
    // The log pointer is taken afresh in each call while the position lives with the caller, so
    // resetting the log also means setting the caller's position back to 0, as open() does.
    const BattleChannelLog *log = BattleChannel_GetLog();
    bool found = false;
    for (; *seen < log->count; ++*seen) {
        const BattleChannelLogEntry &e = log->entries[*seen];
        found = found || (e.kind == kind && e.bytes[0] == command && e.battler == battler);
    }
    return found;
}

TEST_F(MoveAnimationBattleGoldenTest, ThePlayersMoveGreysTheBackgroundAndHidesTheFoeThenUndoesBoth)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, test::FixtureMoveAnimScript() } });
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        Process *process = nullptr;
        BattleSystem *system = nullptr;
        int result = 0;
        bool fadedIn = false;
        u32 seen = 0;
        int frames = 0;
        // Starts a battle from nothing and can be called twice. Replies are queued and the log
        // cleared before the process exists, and the counters go back to 0 so that frame numbers
        // from the first battle hold in the second.
        auto open = [&] {
            test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
            test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
            setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
            for (int turn = 0; turn < 4; turn++) {
                BattleDisplay_QueueReply(1);
                BattleDisplay_QueueReply(1);
            }
            BattleChannel_ResetLog();
            process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
            fadedIn = false;
            seen = 0;
            frames = 0;
        };
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            system = static_cast<BattleSystem *>(Process_GetData(process));
            // Tied to fadedIn so that it happens once per battle. Repeated on later frames, it
            // would undo the grey that the move's script puts on the background.
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                // The colours the intro's fade leaves.
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        // Plays the battle to its end, or to frame 4000, before freeing the process, so the first
        // battle is over when the second is opened.
        auto close = [&] {
            while (frames < 4000 && frame() == 0) {
            }
            Process_Free(process);
        };
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        // Gives false when the battle ends or reaches frame 2000 without the message. It looks for
        // battler 0, the player's side, so the foe's own command of the same number doesn't match.
        auto toDelivery = [&](u8 kind, u8 command) {
            bool found = false;
            while (!found && frames < 2000 && frame() == 0) {
                found = Delivered(&seen, kind, command, 0);
            }
            return found;
        };
        // The player's command 22 arrives on the frame that starts the
        // animation: a first run finds that frame, the second stops short
        // of it for the picture before the move.
        open();
        toDelivery(BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION);
        // This number is good for the second battle only because both are opened with the same
        // fighters and replies and so reach the command on the same frame.
        const int commandFrame = frames;
        close();
        open();
        // The margin of two leaves room for the golden, which runs the battle itself: with the
        // command on frame 500 the loop stops at 498 and the picture is taken from there. The line
        // printed next records where it ended and that no animation was running yet.
        while (frames < commandFrame - 2 && frame() == 0) {
        }
        golden("move_animation_battle_before.png");
        std::printf("before at %d of %d running %d\n", frames, commandFrame, MoveAnim_IsRunning(system->moveAnim));
        const bool commanded = toDelivery(BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION);
        std::printf("commanded %d at %d started %d\n", commanded, frames, MoveAnim_IsRunning(system->moveAnim));
        // These nine frames and the golden's own make up the ten from which animFrames starts
        // counting.
        for (int f = 0; f < 9; f++) {
            frame();
        }
        golden("move_animation_battle_frame10.png");
        const CreatureSprite *foe = system->battlers[1]->creatureSprite;
        // A missing sprite prints -1, which matches neither of the expected lines, so it fails the
        // test instead of crashing the child.
        std::printf("foe hidden %d\n",
            foe != nullptr ? CreatureSprite_GetAttribute(const_cast<CreatureSprite *>(foe), CREATURE_SPRITE_HIDDEN) : -1);
        bool done = false;
        int animFrames = 10;
        // Counts on until battler 0's acknowledgement. The line after it prints the machine's
        // state on that very frame, before the golden runs the battle any further.
        while (!done && frames < 3000 && frame() == 0) {
            animFrames++;
            done = Delivered(&seen, BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        }
        std::printf("acknowledged %d after %d frames running %d counts %u %u\n", done, animFrames,
            MoveAnim_IsRunning(system->moveAnim), MoveAnim_GetEffectTaskCount(system->moveAnim),
            MoveAnim_GetSoundTaskCount(system->moveAnim));
        golden("move_animation_battle_after.png");
        std::printf("foe hidden %d\n",
            foe != nullptr ? CreatureSprite_GetAttribute(const_cast<CreatureSprite *>(foe), CREATURE_SPRITE_HIDDEN) : -1);
        close();
        std::fflush(stdout);
        // The worst of the three comparisons becomes the child's exit code, which the parent
        // expects to be 0.
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // With its line break this text fits only the line printed before the command, as the
    // acknowledgement's line goes on with its counts after "running 0".
    EXPECT_NE(child.output.find("running 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("commanded 1 at "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find(" started 1\n"), std::string::npos) << child.output;
    // The foe's state is printed twice, during the animation and after it. Finding both this value
    // and the 0 below means that it changed between the two.
    EXPECT_NE(child.output.find("foe hidden 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("running 0 counts 0 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("foe hidden 0\n"), std::string::npos) << child.output;
}

} // namespace
