// The player's move in a trainer battle of the demonstration data makes
// its own copies of the battlers with the sprite opcodes and runs, through
// opcode 45, a dash with two grey afterimages, the defender's background
// copy (its picture laid on layer 2 by opcode 31, taken away by 32 after)
// rippling in three passes, a quake with black and white flashes, a
// quake by the move's power (90) and the scrolling overlay, in the real
// window, both compositors against PNG goldens (the dash at its turn, the
// quake on a white flash, the overlay at full weight, the ripple on a frame
// of its second pass). After each effect the battle background's layers
// keep the offsets and priorities they had before it and the windows are
// off; at the end they are as the battle had them.
#include "../engine/demo_battle_fixture.h"
#include "battle_window.h"
#include "game/battle/display/battler_display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim.h"
#include "game/system/files/archive.h"
#include "reg/reg_display.h"
#include "support/anim_script_builder.h"
#include "support/anim_sprite_data.h"
#include "support/archive_builder.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/picture_bg_data.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;

class CopyEffectsBattleGoldenTest : public test::DemoBattleFixture {};

s32 Attr(CreatureSprite *sprite, u32 id)
{
    return sprite != nullptr ? CreatureSprite_GetAttribute(sprite, id) : -1;
}

std::vector<u8> CopiesAndEffectsScript()
{
    test::AnimScript script;
    // Two copies of the attacker on graphics 0, one of the defender on 1.
    script.Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_graphics", { 1 })
        .Op("own_sprite", { 0, 0, 0, 0 })
        .Op("own_sprite", { 0, 0, 1, 0 })
        .Op("own_sprite", { 1, 0, 2, 1 });
    script.Effect(59).Op("wait_effects");
    // The defender's picture on layer 2, shown a frame before it ripples.
    script.Op("picture_bg", { 1, 0 }).Op("wait", { 1 });
    script.Effect(37).Op("wait_effects");
    script.Op("clear_picture_bg", { 0 });
    script.Effect(24).Op("wait_effects");
    script.Effect(28).Op("wait_effects");
    script.Effect(80, { 0, 1 }).Op("wait_effects");
    script.Op("delete_own_sprite", { 0 })
        .Op("delete_own_sprite", { 1 })
        .Op("delete_own_sprite", { 2 })
        .Op("free_own_manager")
        .Op("end");
    return script.Bytes();
}

// Layers 0-3: offsets and priorities, and the window enables.
std::string LayerState(const BgConfig *bg)
{
    std::string state;
    for (u32 layer = 0; layer < 4; layer++) {
        state += std::to_string(Bg_GetXOffset(bg, layer)) + "," + std::to_string(Bg_GetYOffset(bg, layer)) + "/"
            + std::to_string(Bg_GetPriority(bg, layer)) + " ";
    }
    return state + "windows " + std::to_string((DisplayRegisters.main.dispcnt >> 13) & 7);
}

TEST_F(CopyEffectsBattleGoldenTest, TheMoveDashesRipplesQuakesAndLaysTheOverlay)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::WriteBattleDemoMoves(90);
    // The effect graphics beside the battle's own in archives 7 and 27.
    test::WriteAnimSpriteArchives(0x03FF, false);
    std::vector<std::vector<u8>> backgrounds = test::BattleBackgroundMembers();
    std::map<u32, std::vector<u8>> overlays;
    test::AddOverlayBgSetMembers(overlays);
    test::AddPictureBgMembers(backgrounds);
    for (const auto &[member, bytes] : overlays) {
        if (backgrounds.size() <= member) {
            backgrounds.resize(member + 1, std::vector<u8>(4));
        }
        backgrounds[member] = bytes;
    }
    test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(backgrounds));
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, CopiesAndEffectsScript() } });
    test::ChildResult child = test::ForkRun([&] {
        test::OpenBattleWindow();
        test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
        test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        for (int turn = 0; turn < 4; turn++) {
            BattleDisplay_QueueReply(1);
            BattleDisplay_QueueReply(1);
        }
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        BattleSystem *system = nullptr;
        bool fadedIn = false;
        int frames = 0;
        int result = 0;
        u32 lineFrames = 0;
        // The layers on the last frame without an effect, and as an effect found them.
        std::string idle;
        std::string found;
        bool inEffect = false;
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            system = static_cast<BattleSystem *>(Process_GetData(process));
            if (system != nullptr && system->moveAnim != nullptr && MoveAnim_IsRunning(system->moveAnim)) {
                const bool busy = MoveAnim_GetEffectTaskCount(system->moveAnim) != 0;
                if (busy && !inEffect) {
                    found = idle;
                }
                inEffect = busy;
                if (!busy) {
                    idle = LayerState(system->bgConfig);
                }
            }
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            lineFrames += MoveEffect_GetLineTable() != nullptr ? 1 : 0;
            return ended;
        };
        auto until = [&](const std::function<bool()> &ready) {
            while (frames < 5000 && frame() == 0) {
                if (ready()) {
                    return true;
                }
            }
            return false;
        };
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        auto running = [&] { return system != nullptr && MoveAnim_IsRunning(system->moveAnim); };
        auto tasks = [&] { return MoveAnim_GetEffectTaskCount(system->moveAnim); };
        until(running);
        const std::string before = LayerState(system->bgConfig);
        std::printf("before %s\n", before.c_str());
        CreatureSprite *own = system->battlers[0]->creatureSprite;
        CreatureSprite *foe = system->battlers[1]->creatureSprite;
        const s32 x = Attr(own, CREATURE_SPRITE_X);
        const s32 foeX = Attr(foe, CREATURE_SPRITE_X);
        // The state on a frame between two effects, against the layers as
        // the effect found them (or as the battle has them).
        auto report = [&](const char *name, const std::string &expected) {
            std::printf("%s: layers as before %d, pictures back %d\n", name, LayerState(system->bgConfig) == expected,
                Attr(own, CREATURE_SPRITE_X) == x && Attr(foe, CREATURE_SPRITE_X) == foeX);
        };
        auto after = [&](const char *name, const std::string *expected = nullptr) {
            until([&] { return tasks() == 0; });
            report(name, expected != nullptr ? *expected : found);
        };

        // 59: the attacker at its turn, the last afterimage still on its way.
        until([&] {
            SpriteHandle *last = MoveAnim_GetOwnSprite(system->moveAnim, 1);
            s16 lx = 0;
            s16 ly = 0;
            if (last != nullptr) {
                SpriteHandle_GetPosition(last, &lx, &ly);
            }
            return tasks() != 0 && Attr(own, CREATURE_SPRITE_X) == x + 48 && lx > x + 24 && lx < x + 48;
        });
        golden("copy_effects_dash_turn.png");
        after("dash");
        // 37: three passes of the ripple through the per-line table, whose
        // words start from the offsets that put the copy under the picture.
        until([&] { return tasks() == 0; });
        until([&] { return (Display_GetMainLayers() & 0x04) != 0 && Bg_GetXOffset(system->bgConfig, 2) != 0; });
        const s32 copyX = Bg_GetXOffset(system->bgConfig, 2);
        const s32 copyY = Bg_GetYOffset(system->bgConfig, 2);
        const s32 top = Attr(foe, CREATURE_SPRITE_Y) - Attr(foe, CREATURE_SPRITE_ELEVATION) - 40;
        std::printf("copy at %d %d under the picture %d\n", copyX, copyY, copyX == 40 - foeX && copyY == -top);
        lineFrames = 0;
        until([&] { return lineFrames == 24; });
        const u32 *table = MoveEffect_GetLineTable();
        u32 rows = 0;
        u32 moved = 0;
        u32 strays = 0;
        for (s32 line = 0; table != nullptr && line < 192; line++) {
            const u32 word = table[line == 0 ? 191 : line - 1];
            const s16 wx = static_cast<s16>(word & 0xFFFF);
            const s16 wy = static_cast<s16>(word >> 16);
            rows += wy == copyY;
            const bool band = line >= std::max(top - 8, 0) && line < std::min(top + 88, 192);
            moved += band && wx != copyX;
            strays += !band && wx != copyX;
        }
        std::printf("ripple words: y at the copy %u, moved in the band %d, moved outside %u, picture hidden %d\n", rows,
            moved > 40, strays, Attr(foe, CREATURE_SPRITE_HIDDEN));
        golden("copy_effects_ripple_pass.png");
        after("ripple");
        std::printf("ripple tables %u\n", lineFrames);
        // 24: on a white flash.
        u16 base = 0;
        until([&] {
            const u16 unfaded = PaletteData_GetColor(system->paletteData, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 1);
            u16 white = 0;
            Palette_BlendColors(&unfaded, &white, 1, 10, 0x7FFF);
            base = unfaded;
            return PaletteData_GetFadedBuffer(system->paletteData, PALETTE_KIND_MAIN_BG)[1] == white && white != unfaded;
        });
        golden("copy_effects_quake_white_flash.png");
        std::printf("flash colour over %04x\n", base);
        after("quake");
        // 28: by power 90, 6 pixels in x and 4 in y.
        s32 widest = 0;
        s32 tallest = 0;
        until([&] {
            widest = std::max(widest, std::abs(Bg_GetXOffset(system->bgConfig, 3)));
            tallest = std::max(tallest, std::abs(Bg_GetYOffset(system->bgConfig, 3)));
            return tasks() == 0;
        });
        std::printf("power quake %d %d\n", widest, tallest);
        report("power quake", found);
        // 80: at full weight, scrolled down.
        until([&] {
            return (DisplayRegisters.main.blend.bldalpha & 0x1F1F) == (12u | 4u << 8) && Bg_GetYOffset(system->bgConfig, 2) >= 30;
        });
        golden("copy_effects_overlay_full.png");
        s16 windowX = 0;
        s16 windowY = 0;
        SpriteHandle_GetPosition(MoveAnim_GetOwnSprite(system->moveAnim, 1), &windowX, &windowY);
        std::printf("overlay window at the attacker %d\n", windowX == x);
        // The overlay leaves layer 2 at 0, 0, where the battle keeps it
        // (opcode 32 left it under the defender's picture).
        std::printf("the overlay found layer 2 under the picture %d\n",
            found.find(" " + std::to_string(copyX) + "," + std::to_string(copyY) + "/") != std::string::npos);
        after("overlay", &before);
        until([&] { return !running(); });
        std::printf("end: layers as before %d\n", LayerState(system->bgConfig) == before);
        while (frames < 7000 && frame() == 0) {
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "dash: layers as before 1, pictures back 1\n", "ripple: layers as before 1, pictures back 1\n",
             "ripple tables 54\n",
             "under the picture 1\n", "ripple words: y at the copy 192, moved in the band 1, moved outside 0, picture hidden 1\n", "quake: layers as before 1, pictures back 1\n", "power quake 6 4\n",
             "power quake: layers as before 1, pictures back 1\n", "overlay window at the attacker 1\n",
             "the overlay found layer 2 under the picture 1\n",
             "overlay: layers as before 1, pictures back 1\n",
             "end: layers as before 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
