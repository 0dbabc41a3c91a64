// The size tab reached as a player reaches it: the start menu's index, A
// on a caught row, the size tab, then the switch's buttons. Block 7 has
// regional species 1-8 seen and caught; the male trainer weighs 380 and
// each creature's weight picks one row of the tilt table.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_screen.h"
#include "game/creature_index/size/index_size_pages.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/index_progress.h"
#include "support/field_overlay.h"
#include "support/index_entry_scene.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr u32 kCaught = 8;
// Weights of regional species 1-8: equal to the trainer's, 11 and 10 more,
// 1,500 more (row 13), 4,000 more (row 16), 1,000 more (row 12), past
// 65,535, and 600 more (row 11: a tilt without a throw).
constexpr u32 kWeights[kCaught] = { 380, 391, 390, 1880, 4380, 1380, 70000, 980 };

void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

struct SizeScene : test::IndexEntryScene {
    SizeScene()
    {
        for (u32 n = 1; n <= kCaught; n++) {
            const u32 s = test::IndexRegionalSpecies(n);
            pictures.push_back(s);
            options.weights[s] = kWeights[n - 1];
        }
        // Regional 2: the creature at half size 16 pixels lower, the trainer
        // at full size 8 pixels higher. Regional 7: hostile tables, scales of
        // 0 and offsets at the ends of the 16-bit range.
        const u32 second = test::IndexRegionalSpecies(2);
        const u32 seventh = test::IndexRegionalSpecies(7);
        options.sizeTables[6][second] = 512;
        options.sizeTables[10][second] = 16;
        options.sizeTables[9][second] = static_cast<u16>(-8);
        options.sizeTables[5][seventh] = 0;
        options.sizeTables[6][seventh] = 0;
        options.sizeTables[9][seventh] = 0x8000;
        options.sizeTables[10][seventh] = 0x7FFF;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

IndexApp *App()
{
    return IndexApp_GetRunning();
}

bool OnLogic(u32 module)
{
    return test::IndexEntryScene::OnLogic(module);
}

IndexWeightView *WeightView()
{
    return OnLogic(9) ? static_cast<IndexWeightView *>(App()->runners[0]->displayContext.work) : nullptr;
}

s32 BeamAngle()
{
    auto *beam = static_cast<IndexWeightBeam *>(App()->logicModules[9].displayData);
    return beam != nullptr && beam->beam != nullptr ? static_cast<s16>(beam->beam->rotation) : 9999;
}

// The size tab from the text tab, then the weight button.
bool ToWeight(SizeScene &scene)
{
    scene.Hold(148, 24, 2);
    if (!scene.Settle() || !OnLogic(8)) {
        return false;
    }
    scene.Hold(188, 120, 2);
    return scene.Settle() && OnLogic(9);
}

// Back to the text tab and on to the next entry.
bool ToNextEntry(SizeScene &scene)
{
    scene.Hold(28, 24, 2);
    scene.Settle();
    scene.Press(SIM_BUTTON_DOWN);
    return scene.Settle() && OnLogic(2);
}

// What the beam and the thrown icon did from the view's first free frame
// until the motion ended: the row, the extremes the beam reached in turn,
// its last angle, the thrown icon's rise (pixels, frames) and its shakes.
std::string RecordMotion(SizeScene &scene)
{
    IndexWeightView *view = WeightView();
    if (view == nullptr) {
        return "no view";
    }
    std::string turns;
    s32 last = BeamAngle();
    s32 direction = 0;
    s32 baseY = 0, baseX = 0, top = 0, riseFrames = 0, shakes = 0;
    bool thrown = false;
    for (int i = 0; i < 400 && view->motion != 7; ++i) {
        scene.Frame();
        const s32 angle = BeamAngle();
        const s32 d = angle > last ? 1 : angle < last ? -1 : direction;
        if (d != direction && direction != 0) {
            turns += " " + std::to_string(last);
        }
        direction = d;
        last = angle;
        if (view->motion == 6 && view->launch.icon != nullptr) {
            if (!thrown) {
                thrown = true;
                baseX = view->launch.baseX;
                baseY = view->launch.baseY;
            }
            s16 x = 0, y = 0;
            SpriteHandle_GetPosition(view->launch.icon, &x, &y);
            if (y < baseY) {
                riseFrames++;
                top = std::max(top, baseY - y);
            }
            shakes += x == baseX + 2 && view->launch.phase == 1 ? 1 : 0;
        }
    }
    // The rise lasts until the frame the icon is back on its pan.
    if (riseFrames > 0) {
        riseFrames++;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "row %u turns%s end %d rise %d over %d shakes %d",
        view->row != nullptr ? IndexBalance_RowIndex(view->row) : 99, turns.c_str(), last, top, riseFrames,
        shakes);
    return line;
}

int RunSizeTab()
{
    test::FieldOverlayScope overlays;
    SizeScene scene;
    if (!scene.Open()) {
        return 90;
    }
    test::StartPxiChannelInChild();
    Input_Init();
    scene.RunUntilOpen(60);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), START_MENU_VAR_STARTER) = 1;
    IndexProgress *progress = SaveData_GetIndexProgress(scene.save);
    IndexProgress_SetObtained(progress);
    for (u32 n = 1; n <= kCaught; n++) {
        SetBit(progress->seen, test::IndexRegionalSpecies(n));
        SetBit(progress->caught, test::IndexRegionalSpecies(n));
    }
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    if (!scene.OpenFirstEntry()) {
        return 92;
    }
    int failures = 0;
    // Regional 1, equal weights.
    if (!ToWeight(scene)) {
        return 93;
    }
    std::printf("equal: %s\n", RecordMotion(scene).c_str());

    // Regional 2: the height view (golden), then the switch's cases.
    ToNextEntry(scene);
    scene.Hold(148, 24, 2);
    scene.Settle();
    IndexApp *app = App();
    CreatureSprite *picture = IndexDrawing_GetCreature(&app->drawing, 0);
    std::printf("height view %d picture y %d scale %d\n", OnLogic(8) ? 1 : 0,
        picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y) : -1,
        picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_SCALE_X) : -1);
    failures += scene.Compare("index_size_height.png") != 0;
    auto *sw = static_cast<IndexSizeSwitchState *>(app->displayModules[6].logicData);
    Sound_ResetEffectLog();
    scene.Hold(68, 120, 4);
    std::printf("shown view's button: sounds %u view %d busy %d\n", Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        sw->selectedView, IndexRequestDispatcher_IsBusy(app->dispatchers[1]) ? 1 : 0);
    // A touch that slides off before its second frame does not switch.
    test::SetTouch(188, 120, 1);
    scene.Frame();
    test::SetTouch(250, 190, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    scene.Frame();
    std::printf("slid off: sounds %u view %d height %d\n", Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        sw->selectedView, OnLogic(8) ? 1 : 0);
    // The switch comes on the touch's second frame; touches are ignored
    // while the view changes.
    test::SetTouch(188, 120, 1);
    scene.Frame();
    const bool first = IndexRequestDispatcher_IsBusy(app->dispatchers[1]);
    test::SetTouch(188, 120, 1);
    scene.Frame();
    const bool second = IndexRequestDispatcher_IsBusy(app->dispatchers[1]);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    scene.Hold(68, 120, 3);
    scene.Settle();
    std::printf("switch first %d second %d sounds %u then view %d weight %d\n", first ? 1 : 0, second ? 1 : 0,
        Sound_CountLoggedEffect(INDEX_SOUND_ACTION), sw->selectedView, OnLogic(9) ? 1 : 0);
    std::printf("diff 11: %s\n", RecordMotion(scene).c_str());
    // Keys: A without key focus does nothing; Down gives the focus, then A
    // always takes the other view.
    Sound_ResetEffectLog();
    scene.Press(SIM_BUTTON_A);
    scene.Settle();
    const bool stayed = OnLogic(9);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    scene.Settle();
    const bool toHeight = OnLogic(8);
    scene.Press(SIM_BUTTON_A);
    scene.Settle();
    std::printf("keys: unfocused stays %d a to height %d a to weight %d sounds %u\n", stayed ? 1 : 0,
        toHeight ? 1 : 0, OnLogic(9) ? 1 : 0, Sound_CountLoggedEffect(INDEX_SOUND_ACTION));
    RecordMotion(scene);

    // Regional 3 to 8.
    const char *names[] = { "diff 10", "diff 1500", "diff 4000", "diff 1000", "past 65535", "heavier" };
    for (u32 k = 0; k < 6; ++k) {
        if (!ToNextEntry(scene) || !ToWeight(scene)) {
            std::printf("%s: not reached\n", names[k]);
            continue;
        }
        if (k == 2) {
            // The top of the throw (golden), then leaving mid-motion.
            IndexWeightView *view = WeightView();
            for (int i = 0; i < 300 && !(view->motion == 6 && view->launch.phase == 0 && view->launch.count == 15);
                 ++i) {
                scene.Frame();
            }
            failures += scene.Compare("index_size_throw.png") != 0;
            s16 x = 0, y = 0;
            SpriteHandle_GetPosition(view->launch.icon, &x, &y);
            std::printf("top of the throw %d\n", view->launch.baseY - y);
            const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
            scene.Hold(68, 120, 2);
            scene.Settle();
            std::printf("left mid-throw: tasks %d\n", SysTask_GetUsedCount(SysTask_GetMainList()) - tasks);
            scene.Hold(188, 120, 2);
            scene.Settle();
            std::printf("back: angle %d\n", BeamAngle());
        }
        if (k == 4) {
            // The hostile tables: the height view still stands (scales of 0 at full size).
            scene.Hold(68, 120, 2);
            scene.Settle();
            picture = IndexDrawing_GetCreature(&app->drawing, 0);
            auto *height = static_cast<IndexHeightView *>(app->runners[0]->displayContext.work);
            float sx = 0, sy = 0;
            if (height != nullptr && height->trainer != nullptr) {
                SpriteHandle_GetAffineScale(height->trainer, &sx, &sy);
            }
            std::printf("hostile height: picture y %d scale %d trainer scale %.2f\n",
                picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y) : -1,
                picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_SCALE_X) : -1, sx);
            scene.Hold(188, 120, 2);
            scene.Settle();
        }
        if (k == 5) {
            IndexWeightView *view = WeightView();
            for (int i = 0; i < 300 && view->motion != 7; ++i) {
                scene.Frame();
            }
            std::printf("heavier: row %u end %d\n", IndexBalance_RowIndex(view->row), BeamAngle());
            failures += scene.Compare("index_size_tilt.png") != 0;
            continue;
        }
        std::printf("%s: %s\n", names[k], RecordMotion(scene).c_str());
    }
    // B from the weight view: the list again, no picture glide from this tab.
    scene.Press(SIM_BUTTON_B);
    scene.Settle();
    std::printf("b to the list %d\n", OnLogic(0) ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexSizeGolden, TheSizeTabComparesHeightAndWeighsOnTheBeamAsItsTableSays)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunSizeTab, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        // Equal weights: two rocks of 546 each way, first to the creature's side, level at the end.
        "equal: row 0 turns -546 546 -546 546 end 0 rise 0 over 0 shakes 0\n",
        // Half size (65,536 / 512) at offset 16 + 88, held black.
        "height view 1 picture y 104 scale 128\n",
        "shown view's button: sounds 0 view 0 busy 0\n",
        "slid off: sounds 0 view 0 height 1\n",
        "switch first 0 second 1 sounds 1 then view 1 weight 1\n",
        "diff 11: row 2 turns -546 546 -546 546 end -546 rise 0 over 0 shakes 0\n",
        "keys: unfocused stays 1 a to height 1 a to weight 1 sounds 2\n",
        "diff 10: row 1 turns -546 546 -546 546 end -728 rise 0 over 0 shakes 0\n",
        "diff 1500: row 13 turns end -2730 rise 2 over 4 shakes 1\n",
        "top of the throw 128\n",
        "left mid-throw: tasks -1\n",
        "back: angle 0\n",
        "diff 1000: row 12 turns end -2730 rise 0 over 0 shakes 1\n",
        // Offsets past the screen's coordinate range are held at its edge.
        "hostile height: picture y 32767 scale 256 trainer scale 1.00\n",
        "diff 4000: row 16 turns end -2730 rise 128 over 32 shakes 1\n",
        "past 65535: row 16 turns end -2730 rise 128 over 32 shakes 1\n",
        "heavier: row 11 end -2730\n",
        "b to the list 1\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
