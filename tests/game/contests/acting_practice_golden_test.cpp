// An acting practice (mode 7) from the hall's desk in the real window,
// over synthetic archives 45, 46 and 27 and a move-animation script in
// archive 8 for every move played. The player's creature knows four moves
// of categories 0, 1, 2 and 4; it chooses turn 0 by touch and turns 1-3
// with the keys and the cursor. The entrants perform moves of the
// contest's category too, so judges 1 and 0 reach 50. Goldens: the title
// screen, the move screen with four moves, their icons and hearts, the
// judge screen, the key cursor on turn 1's move screen, the player's
// performance with its animation greying the stage, the first full judge's
// points flying to the board, and the closing cheer. actingScore is the
// acting round's table with the full-voltage bonuses.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/move_animation/move_anim.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/acting_panel_driver.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/contest_graphics.h"
#include "support/contest_hall_scene.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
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
constexpr u32 kOwnMoves[4] = { 50, 11, 72, 14 };

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::ContestHallScript(b, 0, 0, 7);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacingVar);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Effects 5, 1 and 7 of these moves appeal with 30, 20 and 20; category 0
// is the contest's own.
s32 AppealOf(u16 move)
{
    return move / 10 == 5 ? 30 : move / 10 == 1 || move / 10 == 7 ? 20 : 0;
}

int RunPractice()
{
    // The record's creation reseeds the generator from the clock and its
    // last value: both pinned, the entrants are the same each run.
    test::HostClock clock;
    clock.SetUtc(2027, 1, 1, 10, 0, 0);
    Random_SetSeed(0);
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    test::ContestHallScene scene;
    test::ContestHallSetup setup { .script = HallScript(), .graphics = true };
    const u16 entrantMoves[3] = { 50, 70, 10 };
    for (size_t i = 0; i < setup.data.entrants.size(); ++i) {
        setup.data.entrants[i].moves[0] = entrantMoves[i % 3];
    }
    if (!scene.Open(setup)) {
        return 90;
    }
    test::WriteContestCursorArchive();
    // The performers' stage pictures and their shadows.
    test::WriteBattleCreaturePictures({ test::kContestHallSpecies });
    // After the tree: move 10 e + c has contest effect e, category c.
    std::vector<test::Bytes> moves;
    for (u32 m = 0; m < 470; ++m) {
        moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10),
            .contestCategory = static_cast<u8>(m % 10) }));
    }
    test::WriteGameArchive(9, moves);
    std::map<u32, std::vector<u8>> scripts;
    for (u32 move : { 10u, 11u, 14u, 50u, 70u, 72u }) {
        scripts[move] = test::FixtureMoveAnimScript();
    }
    test::WriteAnimScripts(8, scripts);
    CreatureRecord creature = test::MakeCreature({ .species = test::kContestHallSpecies });
    for (u32 m = 0; m < 4; ++m) {
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + m, &kOwnMoves[m]);
    }
    Party_AddCreature(SaveData_GetParty(scene.field->saveData), &creature);
    test::ActingPanelPlayer player(2);
    scene.TalkToPersonOne();
    for (int i = 0; i < 900 && ContestActingRound_GetRunning() == nullptr; ++i) {
        scene.Frame();
    }
    ContestActingRoundData *data = ContestActingRound_GetRunning();
    if (data == nullptr) {
        return 92;
    }
    Random_SetSeed(191);
    int failures = 0;
    const auto compare = [&](const char *name) { failures += scene.Compare(__FILE__, name) != 0; };
    bool title = false;
    int shown = 0; // 0 moves, 1 judges, 2 the key cursor, 3 done
    int still = 0;
    int performing = -1;
    u16 turnStates = 0;
    s32 hand[4] {};
    u32 keyTurns = 0;
    // The judges' voltage by the rules: a move of the contest's category
    // raises its judge by 10, one two steps off lowers it; the performer
    // reaching 50 gains 50, 80 before the head judge, and the judge starts
    // again from 0.
    s32 voltage[3] {};
    u8 order[4] { 0, 1, 2, 3 };
    u16 entrances = 0;
    bool flightShown = false;
    int flightJudge = -1;
    s16 flightFrom = 0;
    int closingCheer = -1;
    u8 cheersAtClosing = 0;
    for (int i = 0; i < 40000 && data->ended == 0; ++i) {
        const ContestPanel *panel = data->panel;
        if (!title && panel != nullptr && panel->screen == PANEL_SCREEN_TITLE && data->mainState == 1 && ++still == 3) {
            title = true;
            still = 0;
            std::printf("title labels %u type row %u\n", panel->labels, panel->typeRow);
            compare("acting_practice_title.png");
        }
        // Turn 0's screens held still two frames so their tilemaps and
        // labels reach the lower screen before the player touches.
        const int want = shown == 0 ? PANEL_SCREEN_MOVES : shown == 1 ? PANEL_SCREEN_JUDGES : -1;
        if (panel != nullptr && panel->screen == want && ContestPanel_IsIdle(panel) && data->turnState.turn == 0) {
            if (++still < 3) {
                scene.Frame();
                continue;
            }
            still = 0;
            ++shown;
            u32 sprites = 0;
            for (SpriteHandle *s : panel->sprites) {
                sprites += s != nullptr ? 1 : 0;
            }
            std::printf("screen %u labels %u sprites %u\n", panel->screen, panel->labels, sprites);
            compare(want == PANEL_SCREEN_MOVES ? "acting_practice_moves.png" : "acting_practice_judges.png");
            continue;
        }
        // Turn 1's move screen once the keys have moved the cursor.
        if (shown == 2 && panel != nullptr && panel->screen == PANEL_SCREEN_MOVES && panel->cursorShown != 0
            && data->turnState.turn == 1 && ContestPanel_IsIdle(panel) && ++still == 3) {
            ++shown;
            std::printf("cursor at %u %u\n", panel->cursorRect[2], panel->cursorRect[0]);
            compare("acting_practice_cursor.png");
        }
        // Turn 0 by touch, the others with the keys.
        player.UseKeys(data->turnState.turn >= 1);
        const u16 choicesBefore = panel != nullptr ? panel->keyChoices : 0;
        scene.Frame(player.Next(panel));
        if (data->panel != nullptr && data->panel->keyChoices != choicesBefore) {
            ++keyTurns;
        }
        // The player's first performance, 12 frames into its animation.
        if (performing < 0 && data->effects.moveAnims > 0 && data->effects.lastAnimMove == kOwnMoves[0]) {
            performing = 0;
        }
        if (performing >= 0 && ++performing == 12) {
            performing = 1000;
            std::printf("animation running %d\n",
                data->display.moveAnim != nullptr && MoveAnim_IsRunning(data->display.moveAnim) ? 1 : 0);
            compare("acting_practice_performance.png");
        }
        if (data->shown.commands[ACTING_CMD_ENTRANCE] != entrances) {
            if (entrances % 4 == 0) {
                std::memcpy(order, data->turnState.order, sizeof order);
            }
            entrances = data->shown.commands[ACTING_CMD_ENTRANCE];
        }
        // The first judge to reach 50: its points once they fly off left.
        if (flightJudge < 0 && data->effects.twinkles > 0) {
            for (u32 j = 0; j < 3; ++j) {
                if (data->payload.block.voltage[j] >= 50) {
                    flightJudge = static_cast<int>(j);
                    flightFrom = data->effects.points[j][0].x;
                }
            }
        }
        if (!flightShown && flightJudge >= 0 && data->effects.points[flightJudge][0].x <= flightFrom - 30) {
            flightShown = true;
            std::printf("points flying judge %d x %d -> %d\n", flightJudge, flightFrom,
                data->effects.points[flightJudge][0].x);
            compare("acting_practice_points.png");
        }
        // The closing scene's cheer, on the frame its other stage member shows.
        if (closingCheer < 0 && data->shown.commands[ACTING_CMD_CLOSING] != 0) {
            closingCheer = 0;
            cheersAtClosing = data->effects.cheers;
        }
        if (closingCheer >= 0 && closingCheer < 1000 && data->effects.cheers != cheersAtClosing
            && ++closingCheer == 3) {
            closingCheer = 1000;
            std::printf("closing cheer stage member %u\n", data->effects.stageMember);
            compare("acting_practice_cheer.png");
        }
        if (data->shown.commands[ACTING_CMD_TURN_STATE] != turnStates) {
            turnStates = data->shown.commands[ACTING_CMD_TURN_STATE];
            const ContestJudgingBlock &b = data->turnState.finalBlock;
            for (u32 s = 0; s < 4; ++s) {
                s32 others = 0;
                for (u32 o = 0; o < 4; ++o) {
                    others += o != s && b.rows[o].judge == b.rows[s].judge ? 1 : 0;
                }
                hand[s] += AppealOf(b.rows[s].move) + 30 - 10 * others;
            }
            for (u32 p = 0; p < 4; ++p) {
                const u32 s = order[p] & 3;
                const u32 j = b.rows[s].judge % 3;
                const u32 category = b.rows[s].move % 10;
                if (category == 0) {
                    voltage[j] += 10;
                } else if ((category == 2 || category == 3) && voltage[j] > 0) {
                    voltage[j] -= 10;
                }
                if (voltage[j] >= 50) {
                    hand[s] += j == data->manager->headJudgeSlot ? 80 : 50;
                    voltage[j] = 0;
                    std::printf("judge %u full in turn %u for slot %u\n", j, turnStates - 1u, s);
                }
            }
        }
    }
    const ContestManager *manager = data->manager;
    u32 matches = 0;
    for (u32 s = 0; s < 4; ++s) {
        matches += manager->scores[s].actingScore == hand[s] ? 1 : 0;
        std::printf("slot %u acting %d hand %d\n", s, manager->scores[s].actingScore, hand[s]);
    }
    std::printf("turns %u ended %u matches %u key turns %u animations %u cheers %u\n", turnStates, data->ended,
        matches, keyTurns, data->effects.moveAnims, data->effects.cheers);
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(ActingPracticeGoldenTest, FromTheHallsDeskByTouchThenKeysWithAnimatedPerformances)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunPractice(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("title labels 2 type row 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("screen 2 labels 12 sprites 13\n"), std::string::npos) << "four moves, icons, 9 hearts" << out;
    EXPECT_NE(out.find("screen 3 labels 4 sprites 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("cursor at "), std::string::npos) << out;
    EXPECT_NE(out.find("animation running 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("judge 1 full in turn 2 for slot 1\n"), std::string::npos) << "the head judge's 80" << out;
    EXPECT_NE(out.find("judge 0 full in turn 3 for slot 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("points flying judge 1 "), std::string::npos) << out;
    EXPECT_NE(out.find("closing cheer stage member 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("turns 4 ended 1 matches 4 key turns 6 animations 16"), std::string::npos) << out;
}

} // namespace
