// The visual round in the real window from the hall's desk: a practice
// contest of mode 4 at rank 0; done ends the studio at once, the round runs
// over synthetic archives 45 and 46 with the entrants' dress-up photos.
// Goldens: slot 3 as a black silhouette behind the curtain (row 2's frame
// 4), the curtain half raised (its group 2) and the hearts on the lower
// screen (row 6 of the last turn); back on the map the
// placing read by 263 follows hearts + bonus.
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/numbers/random.h"
#include "support/contest_hall_scene.h"
#include "support/display_scene.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kPlacingVar = 0x4000;

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::ContestHallScript(b, 0, 0, 4);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacingVar);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

int RunRound()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    test::ContestHallScene scene;
    if (!scene.Open({ .script = HallScript(), .data = test::ContestHallVisualData(), .graphics = true })) {
        return 90;
    }
    SaveData *save = scene.field->saveData;
    scene.AddEntrant(25);
    scene.TalkToPersonOne();
    DressUpStudio *studio = scene.WaitForStudio();
    if (studio == nullptr) {
        return 91;
    }
    scene.TouchDoneWhenDressing(studio);
    ContestVisualRoundWork *round = scene.WaitForVisualRound();
    if (round == nullptr) {
        return 92;
    }
    // The hearts' places are drawn from the game's generator: a fixed seed
    // keeps the hearts golden's places.
    Random_SetSeed(186);
    std::printf("round drawn %u sprites %d\n", round->drawn, round->spriteManager != nullptr ? 1 : 0);
    // The stage sprites: six, turning by their steps each frame.
    u32 stageSprites = 0;
    for (SpriteHandle *h : round->stage.sprites) {
        stageSprites += h != nullptr && h->sprite != nullptr ? 1 : 0;
    }
    const u16 turnBefore = round->stage.sprites[1] != nullptr ? round->stage.sprites[1]->sprite->rotation : 0;
    scene.Frame();
    const u16 turnAfter = round->stage.sprites[1] != nullptr ? round->stage.sprites[1]->sprite->rotation : 0;
    u32 affine = 0;
    const OamEntry *mainOam = test::OamEntries(0);
    for (u32 k = 0; k < OAM_ENTRY_COUNT; ++k) {
        affine += (mainOam[k].attr0 & 0x300) == 0x100 ? 1 : 0;
    }
    std::printf("stage sprites %u turn %u affine %u\n", stageSprites, static_cast<u16>(turnAfter - turnBefore), affine);
    int failures = 0;
    bool silhouette = false;
    bool curtain = false;
    bool hearts = false;
    bool heartOam = false;
    u16 heartsBefore = 0;
    for (int i = 0; i < 3000 && round->ended == 0; ++i) {
        scene.Frame();
        if (!silhouette && round->shown.presented == 3 && round->shown.silhouette == 1) {
            silhouette = true;
            failures += scene.Compare(__FILE__, "visual_round_silhouette.png") != 0;
        }
        // Row 6 of the last turn (slot 0): a heart made on the frame before
        // must hold a sub OAM entry at its place (cell offset -8, -8; one
        // pixel risen) in the hearts' palette, on screen.
        if (!hearts && round->shown.presented == 0 && round->shown.curtainsRaised == 4 && round->liveHearts >= 2
            && round->shown.heartsMade != heartsBefore) {
            hearts = true;
            const ContestVisualHeartMark &mark
                = round->shown.hearts[(round->shown.heartsMade - 1) % CONTEST_VISUAL_HEART_LOG];
            scene.Frame();
            const OamEntry *oam = test::OamEntries(1);
            for (u32 k = 0; k < OAM_ENTRY_COUNT; ++k) {
                const s32 y = oam[k].attr0 & 0xFF;
                const s32 x = oam[k].attr1 & 0x1FF;
                if ((oam[k].attr0 & 0x300) == 0 && y >= mark.y - 10 && y <= mark.y - 7 && x >= mark.x - 17
                    && x <= mark.x + 1 && (oam[k].attr2 >> 12) == 0) {
                    heartOam = true;
                }
            }
            u16 red = 0;
            std::memcpy(&red, PaletteImage + SUB_OBJ_PALETTE_OFFSET + 2, sizeof red);
            std::printf("heart at %d %d oam %d colour %04x\n", mark.x, mark.y, heartOam ? 1 : 0, red);
            failures += scene.Compare(__FILE__, "visual_round_hearts.png") != 0;
        }
        heartsBefore = round->shown.heartsMade;
        if (silhouette && !curtain && round->shown.curtainGroup == 2) {
            curtain = true;
            failures += scene.Compare(__FILE__, "visual_round_curtain.png") != 0;
        }
    }
    std::printf("seen silhouette %d curtain %d hearts %d ended %u curtains %u\n", silhouette ? 1 : 0,
        curtain ? 1 : 0, hearts ? 1 : 0, round->ended, round->shown.curtainsRaised);
    const ContestManager *manager = round->manager;
    s32 visual[4] {};
    for (u32 slot = 0; slot < 4; ++slot) {
        visual[slot] = Contest_GetVisualHearts(manager, slot) + Contest_GetVisualBonus(manager, slot);
    }
    u32 expected = 0;
    for (u32 slot = 1; slot < 4; ++slot) {
        expected += visual[slot] > visual[0] ? 1 : 0;
    }
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    std::printf("placing %u expected %u\n", *VarsFlags_GetVarAddress(vars, kPlacingVar), expected);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(VisualRoundGoldenTest, TheCurtainedStageShowsEachFigureAndTheHeartsPlace)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunRound(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("round drawn 1 sprites 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stage sprites 6 turn 768 affine 6\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" oam 1 colour 28df\n"), std::string::npos) << out;
    EXPECT_NE(out.find("seen silhouette 1 curtain 1 hearts 1 ended 1 curtains 4\n"), std::string::npos) << out;
    const size_t at = out.find("placing ");
    ASSERT_NE(at, std::string::npos) << out;
    u32 placing = 99;
    u32 expected = 98;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "placing %u expected %u", &placing, &expected), 2) << out;
    EXPECT_EQ(placing, expected) << out;
}

} // namespace
