// A move whose script makes its own sprites and changes the effect
// background, in a trainer battle of the demonstration data through the
// battle's own command-22 task, in the real window, both compositors
// against PNG goldens: mid-blend (eva 17, evb 14) with the scroll running,
// and after the end with the battle background, priorities and scroll
// restored.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/system/text/font.h"
#include "support/anim_script_builder.h"
#include "support/anim_sprite_data.h"
#include "support/archive_builder.h"
#include "game/system/files/archive.h"
#include "reg/reg_display.h"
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

// Plays a demonstration battle in a forked child, frame by frame, until the channel log shows the
// move animation command for battler 0, then until the wanted blend weights are near, then until
// the command is logged as done. At the last two points the screen is compared with a golden, and
// the comparison itself runs the battle on. The child prints the state it finds, and the parent
// checks the exit code and searches those lines.
constexpr u32 kTrainerClass = 65;
// Wraps round to 4294962295, so that adding 5000 in 32 bits gives 0xFFFFFFFF, which is -1. The
// script passes it for the last two ids of script_sprite.
constexpr u32 kNone = static_cast<u32>(-1 - 5000);
constexpr u32 kM = test::kAnimSpriteMember;

class MoveAnimSpritesBattleGoldenTest : public test::DemoBattleFixture {};

// Reads the log from *seen to its end and moves *seen along, so each entry is looked at once. It
// does not stop at a match: entries after it are used up as well, and a later call finds only what
// was logged since.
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

std::vector<u8> SpritesAndBackgroundScript()
{
    // Order matters here: the resources are loaded into manager 0 before script_sprite names them,
    // and the script's own sprite goes before the manager that holds it. The second wait_bg_change
    // keeps the sprites until the battle background is back.
    test::AnimScript script;
    script.Op("sprite_manager", { 0, 4, 2, 2, 2, 2, 0, 0 })
        .Op("sprite_chars", { 0, kM })
        .Op("sprite_palette", { 0, kM, 1 })
        .Op("sprite_cells", { 0, kM })
        .Op("sprite_anims", { 0, kM })
        .Op("script_sprite", { 0, 0, kM, kM, kM, kM, kNone, kNone })
        .Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_sprite", { 0, 1, 0, 0 })
        .Op("set_arg", { 0, 2 })
        .Op("change_bg", { 5, 2u << 16 })
        .Op("wait_new_bg")
        .Op("wait_bg_change")
        .Op("wait", { 20 })
        .Op("change_bg_back", { 5, 4u << 16 })
        .Op("wait_bg_change")
        .Op("delete_own_sprite", { 0 })
        .Op("free_own_manager")
        .Op("free_sprite_manager", { 0 })
        .Op("end");
    return script.Bytes();
}

u32 BlendWeights()
{
    // Keeps eva in bits 0 to 4 and evb in bits 8 to 12, so (17, 14) reads as 0x0E11.
    return DisplayRegisters.main.blend.bldalpha & 0x1F1F;
}

TEST_F(MoveAnimSpritesBattleGoldenTest, TheMoveBlendsInSetFiveWithAScrollAndRestoresTheBattleBackground)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    // The effect graphics beside the battle's own in archives 7 and 27.
    test::WriteAnimSpriteArchives(0x03FF, false);
    std::vector<std::vector<u8>> backgrounds = test::BattleBackgroundMembers();
    test::AddAnimBgSetFiveMembers(backgrounds);
    test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(backgrounds));
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, SpritesAndBackgroundScript() } });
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
        // Emptied before the process exists, so that seen = 0 points at this battle's first entry.
        BattleChannel_ResetLog();
        process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            system = static_cast<BattleSystem *>(Process_GetData(process));
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            // The larger result is kept, so a match later on cannot hide an earlier mismatch. Each
            // picture comes from frame(), so frames and the battle advance during the comparison.
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        bool commanded = false;
        while (!commanded && frames < 2000 && frame() == 0) {
            commanded = Delivered(&seen, BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        }
        // The frame before the one whose weights are (17, 14).
        while (frames < 2500 && BlendWeights() != (19u | 12u << 8) && frame() == 0) {
        }
        std::printf("commanded %d own sprite %d manager %d\n", commanded,
            MoveAnim_GetOwnSprite(system->moveAnim, 0) != nullptr, MoveAnim_GetFirstSpriteManager(system->moveAnim) != nullptr);
        // The wait above stops at weights (19, 12) because the comparison runs a frame before it
        // takes its picture, and that frame brings (17, 14). The weights printed afterwards must
        // therefore be e11.
        golden("move_anim_sprites_battle_blend.png");
        std::printf("weights %x scroll %d\n", BlendWeights(), Bg_GetXOffset(system->bgConfig, 3));
        bool done = false;
        // The limit is on frames since the battle began, not since this wait.
        while (!done && frames < 3500 && frame() == 0) {
            done = Delivered(&seen, BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        }
        golden("move_anim_sprites_battle_after.png");
        std::printf("done %d running %d blend %x scroll %d %d\n", done, MoveAnim_IsRunning(system->moveAnim),
            DisplayRegisters.main.blend.bldcnt, Bg_GetXOffset(system->bgConfig, 3), Bg_GetXOffset(system->bgConfig, 2));
        // Plays the remaining turns until the process reports its end, or up to frame 4000, before
        // it is freed.
        while (frames < 4000 && frame() == 0) {
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("commanded 1 own sprite 1 manager 1\n"), std::string::npos) << child.output;
    // The space after e11 closes the number; the scroll printed behind it is not compared.
    EXPECT_NE(child.output.find("weights e11 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("done 1 running 0 blend 0 scroll 0 0\n"), std::string::npos) << child.output;
}

} // namespace
