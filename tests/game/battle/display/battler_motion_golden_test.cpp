// The player's move in a trainer battle of the demonstration data runs
// five picture effects in turn through opcode 45 (rear back, grow with the
// feet kept, the foe stretched and shaken, resize with red flashes, a run
// around the field), in the real window, both compositors against PNG
// goldens: one on a fixed pose of each, chosen by the pictures' own
// attributes, and after each a check that the picture is back.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;

class BattlerMotionGoldenTest : public test::DemoBattleFixture {};

// A missing sprite reads as -1, so a wait on an attribute such as scale 384 just goes on instead
// of following a null pointer.
s32 Attr(CreatureSprite *sprite, u32 id)
{
    return sprite != nullptr ? CreatureSprite_GetAttribute(sprite, id) : -1;
}

// The data files are written first, then the game runs in a child process. The child can't report
// through the test's own checks, so it prints a line with 1 or 0 for each state and returns the
// worst picture comparison as its exit code; the parent checks both at the end.
TEST_F(BattlerMotionGoldenTest, TheMovesPicturesTiltGrowStretchFlashAndRunAround)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::AnimScript script;
    // Each effect is followed by a wait, so two never overlap and a task count of 0 marks the gap
    // between them. The waits further down follow this same order and must change with it.
    script.Effect(9).Op("wait_effects");
    script.Effect(31).Op("wait_effects");
    script.Effect(43).Op("wait_effects");
    script.Effect(5, { 130, 100, 8, 8 }).Op("wait_effects");
    script.Effect(71, { 2 }).Op("wait_effects").Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, script.Bytes() } });
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
        test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        // Two answers for each of four turns, eight in all, are queued before the battle starts,
        // so that it never has to wait for a player.
        for (int turn = 0; turn < 4; turn++) {
            BattleDisplay_QueueReply(1);
            BattleDisplay_QueueReply(1);
        }
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        BattleSystem *system = nullptr;
        bool fadedIn = false;
        int frames = 0;
        int result = 0;
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            // Fetched again after each frame, because the battle's data doesn't exist until the
            // process has set it up.
            system = static_cast<BattleSystem *>(Process_GetData(process));
            // The battle palette is loaded once, on the first frame in the running state. The flag
            // keeps later frames from overwriting colours that the battle has changed since.
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        // A frame is run before each test of the condition, so a state that already holds is seen
        // one frame later. The 4000 frames are shared by all waits: once one wait uses them up,
        // the rest return false at once. The results are ignored, since a missed state shows up as
        // a wrong picture or a 0 in the output.
        auto until = [&](const std::function<bool()> &ready) {
            while (frames < 4000 && frame() == 0) {
                if (ready()) {
                    return true;
                }
            }
            return false;
        };
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            // The comparison runs game frames itself through the callback, so the battle moves on
            // while pictures are taken. Keeping the maximum stops a later match from hiding an
            // earlier mismatch.
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        // The null check covers the first frames, before the battle exists. The task counter below
        // has none, so it may be used only after this has been true.
        auto running = [&] { return system != nullptr && MoveAnim_IsRunning(system->moveAnim); };
        until(running);
        CreatureSprite *own = system->battlers[0]->creatureSprite;
        CreatureSprite *foe = system->battlers[1]->creatureSprite;
        // These rest values are read as the animation starts, before an effect has moved a
        // picture, and each later check compares with them.
        const s32 x = Attr(own, CREATURE_SPRITE_X);
        const s32 y = Attr(own, CREATURE_SPRITE_Y);
        const s32 foeX = Attr(foe, CREATURE_SPRITE_X);
        const s32 foeY = Attr(foe, CREATURE_SPRITE_Y);
        const u16 ownMember = CreatureSprite_GetSpec(own)->characterMember;
        // At rest a picture has its old position, no rotation and scale 256, which is its normal
        // size; 384 is thus one and a half times that.
        auto back = [&](const char *name, CreatureSprite *sprite, s32 wantX, s32 wantY) {
            std::printf("%s back %d\n", name,
                Attr(sprite, CREATURE_SPRITE_X) == wantX && Attr(sprite, CREATURE_SPRITE_Y) == wantY
                    && Attr(sprite, CREATURE_SPRITE_ROTATION_Z) == 0 && Attr(sprite, CREATURE_SPRITE_SCALE_X) == 256
                    && Attr(sprite, CREATURE_SPRITE_SCALE_Y) == 256);
        };
        auto tasks = [&] { return MoveAnim_GetEffectTaskCount(system->moveAnim); };

        // 9: held at its full tilt, the pull-back undone.
        until([&] { return Attr(own, CREATURE_SPRITE_ROTATION_Z) == 3640 && Attr(own, CREATURE_SPRITE_X) == x; });
        golden("battler_motion_rear_back.png");
        until([&] { return tasks() == 0; });
        back("rear back", own, x, y);
        // 31: at one and a half times its size.
        until([&] { return Attr(own, CREATURE_SPRITE_SCALE_X) == 384; });
        golden("battler_motion_grow.png");
        // The scale is waited for as well as the task count, so the check below sees the picture
        // only at its normal size.
        until([&] { return tasks() == 0 && Attr(own, CREATURE_SPRITE_SCALE_X) == 256; });
        back("grow", own, x, y);
        // 43: the foe at its tallest.
        until([&] { return Attr(foe, CREATURE_SPRITE_SCALE_Y) >= 600; });
        golden("battler_motion_stretch.png");
        until([&] { return tasks() == 0 && Attr(foe, CREATURE_SPRITE_SCALE_Y) == 256; });
        back("stretch", foe, foeX, foeY);
        // 5: the second red flash at its height.
        int flashes = 0;
        s32 last = 0;
        // Only a change to 10 counts, so a flash held for several frames is counted once:
        // fractions 0, 10, 10, 8, 10 give counts 0, 1, 1, 1, 2, and the wait ends on the last.
        // Both variables live outside the lambda because it is called anew on every frame.
        until([&] {
            const s32 f = Attr(own, CREATURE_SPRITE_FADE_FRACTION);
            flashes += f == 10 && last != 10 ? 1 : 0;
            last = f;
            return flashes == 2;
        });
        golden("battler_motion_flash.png");
        until([&] { return tasks() == 0 && Attr(own, CREATURE_SPRITE_FADE_FRACTION) == 0; });
        back("flash", own, x, y);
        // 71: the far leg, its other side showing.
        until([&] {
            // The other picture member alone would already match when the picture is swapped; the
            // limit on x narrows the wait to the left part of the run.
            return CreatureSprite_GetSpec(own)->characterMember != ownMember && Attr(own, CREATURE_SPRITE_X) < 128;
        });
        golden("battler_motion_run_around.png");
        // This is the last effect, so the wait is for the whole animation to end. Besides the
        // position, the original picture member must be back.
        until([&] { return !running(); });
        std::printf("run around home %d member %d\n", Attr(own, CREATURE_SPRITE_X) == x,
            CreatureSprite_GetSpec(own)->characterMember == ownMember);
        // The battle plays on to its end before it is freed. The limit is higher than that of the
        // waits, so frames remain even if one of them ran out.
        while (frames < 6000 && frame() == 0) {
        }
        Process_Free(process);
        // Output still held in the buffer could be lost when the child ends, and the parent would
        // then miss lines that were printed.
        std::fflush(stdout);
        return result;
    }, 280);
    // An exit code means something only after a normal exit, so this is asserted first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Each line includes its 1 and the line end, so a state that printed 0 isn't found and fails
    // the test.
    for (const char *line : { "rear back back 1\n", "grow back 1\n", "stretch back 1\n", "flash back 1\n",
             "run around home 1 member 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
