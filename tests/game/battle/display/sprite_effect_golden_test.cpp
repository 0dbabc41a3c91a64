// The player's move in a trainer battle of the demonstration data makes a
// sprite with opcode 78 four times and runs sprite effects 26 (the swing
// round the defender), 21 (the sparkles), 16 (the stream of fifteen) and
// 24 (the line of eight to the defender) through the battle's own
// move-animation task, in the real window, both compositors against PNG
// goldens on fixed frames of each; after each its sprites are gone.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/system/numbers/random.h"
#include "support/anim_script_builder.h"
#include "support/anim_sprite_data.h"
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
// The cast wraps -5001 to 4294962295, and adding 5000 to that gives -1 again in 32 bits. The
// script's arguments are unsigned, so the negative value has to be passed this way.
constexpr u32 kNone = static_cast<u32>(-1 - 5000);
constexpr u32 kM = test::kAnimSpriteMember;

class SpriteEffectGoldenTest : public test::DemoBattleFixture {};

// Loads one set of sprite resources under manager 0, then runs the four effects one after another.
// wait_effects keeps an effect from starting before the last one's tasks have ended, and the wait
// of 2 leaves a gap in which the test can count no sprites.
std::vector<u8> SpriteEffectsScript()
{
    test::AnimScript script;
    script.Op("sprite_manager", { 0, 20, 2, 2, 2, 2, 0, 0 })
        .Op("sprite_chars", { 0, kM })
        .Op("sprite_palette", { 0, kM, 1 })
        .Op("sprite_cells", { 0, kM })
        .Op("sprite_anims", { 0, kM });
    // The order has to match the waits in the test below, which look for 1 sprite, then 12 shown,
    // then 15, then 8.
    for (u32 id : { 26u, 21u, 16u, 24u }) {
        script.Op("sprite_effect", { 0, id, kM, kM, kM, kM, kNone, kNone, 1, 12 }).Op("wait_effects").Op("wait", { 2 });
    }
    script.Op("end");
    return script.Bytes();
}

struct Census {
    u32 made = 0;
    u32 shown = 0;
    s32 firstX = 0;
    u32 firstOam = 0;
};

// Counts the sprites of manager 0 and notes the position and priority of the first. It gives all
// zeros while the animation, its manager or the sprite list does not exist, so it can be asked on
// any frame.
Census Count(MoveAnimSystem *anim)
{
    Census c;
    SpriteManager *manager = anim != nullptr ? anim->spriteManagers[0] : nullptr;
    if (manager == nullptr || manager->spriteList == nullptr) {
        return c;
    }
    SpriteList *list = manager->spriteList;
    // The head is a marker inside the list and not a sprite, so the walk starts after it and ends
    // on coming back to it.
    for (Sprite *s = list->head.next; s != nullptr && s != &list->head; s = s->next) {
        if (c.made == 0) {
            // Positions are fixed point with 12 fraction bits: 41 pixels are stored as 167936, and
            // the shift gives 41 again.
            c.firstX = Sprite_GetPosition(s)->x >> 12;
            c.firstOam = Sprite_GetOamPriority(s);
        }
        c.made++;
        c.shown += Sprite_GetDrawFlag(s) != 0 ? 1 : 0;
    }
    return c;
}

TEST_F(SpriteEffectGoldenTest, TheMoveSwingsSparklesStreamsAndLinesUpItsSprites)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::WriteAnimSpriteArchives(0x03FF, false);
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, SpriteEffectsScript() } });
    // The battle runs in a child process, so its findings reach the parent only as the exit code
    // and the printed lines.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
        test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        // Two replies a turn, both 1: fight, then the move in the first slot.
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
            system = static_cast<BattleSystem *>(Process_GetData(process));
            // Done once, on the first frame in BATTLE_APP_RUN. The flag keeps later frames from
            // writing over palette changes the animation makes.
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        // A frame runs before the condition is asked, so a state already reached is only seen one
        // frame on. It gives up at frame 5000 or when the process ends; callers ignore the result,
        // and a missed moment shows up as a wrong picture or a missing line.
        auto until = [&](const std::function<bool()> &ready) {
            while (frames < 5000 && frame() == 0) {
                if (ready()) {
                    return true;
                }
            }
            return false;
        };
        // The golden's frame is the one after the call.
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            // The maximum is kept so that a later match cannot hide an earlier mismatch.
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        auto anim = [&] { return system != nullptr ? system->moveAnim : nullptr; };
        auto census = [&] { return Count(anim()); };
        // Waits until no effect task is left, or the animation itself has gone, then prints how
        // many sprites remain.
        auto gone = [&](const char *name) {
            until([&] { return anim() == nullptr || MoveAnim_GetEffectTaskCount(anim()) == 0; });
            std::printf("%s sprites left %u\n", name, census().made);
        };
        auto after = [&](int n) {
            for (int i = 0; i < n; i++) {
                frame();
            }
        };
        until([&] { return anim() != nullptr && MoveAnim_IsRunning(anim()); });
        // Seeded only once the animation is running, so random numbers drawn earlier in the battle
        // cannot shift what the effects draw.
        Random_SetSeed(125);

        // 26: its 10th frame 41 pixels right of the defender, the 11th
        // swaps it behind the background.
        const s32 home = MoveAnim_GetHomeCoord(anim(), 1, 0);
        // This stops on the 10th frame with priority 1; the golden then runs the 11th, after which
        // the priority reads 3.
        until([&] { return census().made == 1 && census().firstX == home + 41; });
        std::printf("swing oam before %u\n", census().firstOam);
        golden("sprite_effect_swing.png");
        std::printf("swing oam after %u\n", census().firstOam);
        gone("swing");
        // 21: all twelve shown.
        until([&] { return census().shown == 12; });
        golden("sprite_effect_sparkles.png");
        gone("sparkles");
        // 16: the opcode's frame (frame 0) makes the fifteen; its 60th frame.
        until([&] { return census().made == 15; });
        // Frame 0 and 59 more reach frame 59, and the golden's own frame is the 60th.
        after(59);
        golden("sprite_effect_stream.png");
        std::printf("stream shown %u\n", census().shown);
        gone("stream");
        // 24: its 40th frame.
        until([&] { return census().made == 8; });
        // In the same way, 39 more frames and the golden's own make 40.
        after(39);
        golden("sprite_effect_line.png");
        gone("line");
        until([&] { return !MoveAnim_IsRunning(anim()); });
        // The battle is played out to its end under a higher limit, which leaves at least 2000
        // frames even if a wait above ran to its own.
        while (frames < 7000 && frame() == 0) {
        }
        Process_Free(process);
        // Printed lines may still sit in the buffer when the child ends, and the parent searches
        // for them.
        std::fflush(stdout);
        return result;
    }, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The newline is part of each search, so that 8 cannot match the start of 80.
    for (const char *line : { "swing oam before 1\n", "swing oam after 3\n", "swing sprites left 0\n",
             "sparkles sprites left 0\n", "stream shown 8\n", "stream sprites left 0\n", "line sprites left 0\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
