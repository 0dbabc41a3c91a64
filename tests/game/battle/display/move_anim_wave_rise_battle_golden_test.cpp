// A move whose script waves the battle background (effect 76) and lets the
// foe's picture sink into its line and rise out of it again (effect 64),
// in a trainer battle of the demonstration data through the battle's own
// move-animation command, in the real window, both compositors against
// PNG goldens on fixed frames of each effect. The host draws a layer at
// one scroll per frame, so the wave's line table is traced as words.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_effects.h"
#include "reg/reg_display.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;
constexpr u32 kDefenderCode = 8;

class MoveAnimWaveRiseBattleGoldenTest : public test::DemoBattleFixture {};

// Reads on to the log's end even after a match, so *seen ends at log->count and the next call
// looks at newer entries alone. Whatever else arrived in the same frame is consumed too, so a
// caller waiting for two messages can find them only if they come in different frames.
bool Delivered(u32 *seen, u8 kind, u8 command, u8 battler)
{
    const BattleChannelLog *log = BattleChannel_GetLog();
    bool found = false;
    for (; *seen < log->count; ++*seen) {
        const BattleChannelLogEntry &e = log->entries[*seen];
        found = found || (e.kind == kind && e.bytes[0] == command && e.battler == battler);
    }
    return found;
}

// The three effects run one after another, because each wait_effects holds the script until the
// effect before it is over. Without them the wave and the picture's sinking would overlap and the
// test could not time its two goldens. The two calls of effect 64 differ in their second argument
// alone: with 0 the foe's picture sinks, with 1 it rises.
std::vector<u8> WaveAndRiseScript()
{
    test::AnimScript script;
    script.Effect(76, { 40 })
        .Op("wait_effects")
        .Effect(64, { kDefenderCode, 0, 0, 8, 1 })
        .Op("wait_effects")
        .Effect(64, { kDefenderCode, 1, 0, 8, 1 })
        .Op("wait_effects")
        .Op("end");
    return script.Bytes();
}

// Folds the 192 line words into one number by xor and then multiply, so the order of the lines
// counts as well as their values. The product wraps as unsigned 64-bit arithmetic does. The digest
// is printed for comparing runs by eye; no expectation reads it.
u64 Digest(const u32 *lines)
{
    u64 digest = 1469598103934665603ull;
    for (u32 line = 0; line < 192; line++) {
        digest = (digest ^ lines[line]) * 1099511628211ull;
    }
    return digest;
}

TEST_F(MoveAnimWaveRiseBattleGoldenTest, TheBackgroundWavesAndTheFoeSinksIntoItsLineAndRisesAgain)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, WaveAndRiseScript() } });
    // The battle runs in a child process, which reports through its printed lines and the returned
    // result. The parent's expectations at the end look for those exact lines, so a change to a
    // printf format here needs the same change there.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        Process *process = nullptr;
        BattleSystem *system = nullptr;
        int result = 0;
        bool fadedIn = false;
        u32 seen = 0;
        int frames = 0;
        test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
        test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        for (int turn = 0; turn < 4; turn++) {
            BattleDisplay_QueueReply(1);
            BattleDisplay_QueueReply(1);
        }
        BattleChannel_ResetLog();
        process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            system = static_cast<BattleSystem *>(Process_GetData(process));
            // Done once, on the first frame the battle is in its run state. Without fadedIn the
            // reload would repeat every frame and write over palette changes made later.
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        // std::max keeps the worst result, so a passing second golden can't hide a failing first
        // one. The comparison calls frame() itself, so taking a picture also moves the battle on.
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        bool commanded = false;
        // The limits in these loops are totals since the battle began, not counts per loop, which
        // is why they grow from 2000 to 4000. The limit is tested before frame(), and a nonzero
        // return from frame() means the process has ended, so no loop can hang.
        while (!commanded && frames < 2000 && frame() == 0) {
            commanded = Delivered(&seen, BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        }
        // The wave: its table on its first frames, then the picture on its 10th.
        while (frames < 2500 && MoveEffect_GetWaveEffectBgLines(system->moveAnim) == nullptr && frame() == 0) {
        }
        s32 widest = 0;
        u32 outside = 0; // lines past 160 away from the base word
        for (u32 n = 0; n < 10; n++) {
            // The table is fetched again for each of the ten samples, since the pointer is null
            // while no wave runs. The first sample is taken before another frame() and so shows
            // the table as it first appeared.
            if (const u32 *lines = MoveEffect_GetWaveEffectBgLines(system->moveAnim)) {
                for (u32 line = 0; line < 192; line++) {
                    // The low half of a line's word is a signed horizontal offset: 0xFFE0 reads as
                    // -32 and counts as 32 in widest.
                    const s32 x = static_cast<s16>(lines[line] & 0xFFFF);
                    widest = line <= 160 ? std::max(widest, std::abs(x)) : widest;
                    outside += line > 161 && line < 191 && lines[line] != 0 ? 1 : 0;
                }
                std::printf("wave %u: digest %016llx lines 0 %08x 40 %08x 80 %08x 120 %08x 160 %08x 170 %08x\n", n,
                    static_cast<unsigned long long>(Digest(lines)), lines[0], lines[40], lines[80], lines[120],
                    lines[160], lines[170]);
            }
            frame();
        }
        std::printf("wave widest %d outside %u\n", widest, outside);
        golden("move_anim_wave_battle.png");
        // The foe sinks, then rises: the picture when 40 of its 80 rows show again.
        CreatureSprite *foe = system->battlers[1]->creatureSprite;
        u32 phase = 0; // 1 sinking, 2 sunk
        while (frames < 3000 && frame() == 0) {
            const s32 height = CreatureSprite_GetAttribute(foe, CREATURE_SPRITE_PARTIAL_HEIGHT);
            // A height of 32 passes twice, once on the way down and once on the way up, so the
            // phase tells them apart: 80 moves it to 1, the following 0 to 2, and only then does
            // 32 end the loop. Asking for 80 first also keeps a 0 read before the sinking from
            // counting as sunk.
            if ((phase == 0 && height == 80) || (phase == 1 && height == 0)) {
                phase++;
            }
            if (phase == 2 && height == 32) {
                break;
            }
        }
        // The wave's transfer left line 0's word in BG3's register: its end put the layer's scroll back.
        const u32 scroll = static_cast<u32>(Bg_GetXOffset(system->bgConfig, 3) & 0x1FF)
            | static_cast<u32>(Bg_GetYOffset(system->bgConfig, 3) & 0x1FF) << 16;
        std::printf("scroll back %d\n", (DisplayRegisters.main.bgofs[3].ofs & 0x01FF01FF) == scroll);
        golden("move_anim_rise_battle.png");
        // The loop stopped at height 32, and the golden's own running of the battle brings it to
        // the 40 the parent expects.
        std::printf("rising height %d partial %d\n", CreatureSprite_GetAttribute(foe, CREATURE_SPRITE_PARTIAL_HEIGHT),
            CreatureSprite_GetAttribute(foe, CREATURE_SPRITE_PARTIAL_DRAW));
        bool done = false;
        while (!done && frames < 3500 && frame() == 0) {
            done = Delivered(&seen, BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        }
        std::printf("done %d running %d height %d\n", done, MoveAnim_IsRunning(system->moveAnim),
            CreatureSprite_GetAttribute(foe, CREATURE_SPRITE_PARTIAL_HEIGHT));
        while (frames < 4000 && frame() == 0) {
        }
        Process_Free(process);
        // The parent searches this output, so buffered lines have to be written out before the
        // child is finished.
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("wave widest 32 outside 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("rising height 40 partial 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("scroll back 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("done 1 running 0 height 80\n"), std::string::npos) << child.output;
}

} // namespace
