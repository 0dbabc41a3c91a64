// The acting round in the real window from the hall's desk: a mode-8
// contest at rank 0 over synthetic archives 45 and 46. Golden at turn 0
// (the choice): the three judges on their stands, the head judge's marker
// under judge 1, the board's four row panels with names, the own
// contestant in row 6's colours. Then the four turns run and each slot's
// actingScore is the sum of its moves' appeals and judge-choice bonuses.
// Goldens of the lower screen's first move screen and judge screen.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/acting_panel_driver.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Plays one whole acting round in a forked child, from the talk in the hall to the return to the
// map, and reports through printed lines and the exit code. RunRound builds the scene, waits for
// the round and steps it frame by frame: the panel player supplies the input while the loop takes
// four screenshots and adds up its own scores from each turn's final block. After the round those
// sums are set against the manager's acting scores. The test body only reads the child's output.
constexpr u16 kPlacingVar = 0x4000;

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(8).Value(0);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacingVar);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct RoundScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        test::WriteSceneData(HallScript(), test::SceneTexts(), {}, banks);
        test::WriteDressUpScene({ 25 });
        test::ContestData data = test::DefaultContestData(25);
        const u16 entrantMoves[3] = { 51, 71, 1 };
        for (size_t i = 0; i < data.entrants.size(); ++i) {
            data.entrants[i].moves[0] = entrantMoves[i % 3];
        }
        test::WriteContestArchive(data);
        test::WriteContestGraphicsArchives();
        test::WriteContestCursorArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, HallScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // After the tree: move 10 e + c has contest effect e, category c.
        std::vector<test::Bytes> moves;
        for (u32 m = 0; m < 470; ++m) {
            moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10),
                .contestCategory = static_cast<u8>(m % 10) }));
        }
        test::WriteGameArchive(9, moves);
        // The old hook is copied out before it is replaced; a lambda that called afterFrame itself
        // would call itself without end. The blend and sound updates run ahead of it in a frame.
        auto inner = afterFrame;
        afterFrame = [inner] {
            BlendFade_Update();
            Sound_Update();
            inner();
        };
        return true;
    }
};

// Integer division drops the category and leaves the effect, so 50 and 51 give 30, 11 and 71 give
// 20, and 1 gives 0. Only the effects used here are listed; another one would count as 0 and spoil
// the comparison.
s32 AppealOf(u16 move)
{
    return move / 10 == 5 ? 30 : move / 10 == 1 || move / 10 == 7 ? 20 : 0;
}

// Returns 0 when all four goldens match, otherwise the number that differ, at most 4; 90 and 92
// are kept apart from that count for a window that did not open and a round that never started.
int RunRound()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    RoundScene scene;
    if (!scene.Open()) {
        return 90;
    }
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    Input_Init();
    SaveData *save = scene.field->saveData;
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    const u32 moves[2] = { 50, 11 };
    for (u32 m = 0; m < 2; ++m) {
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + m, &moves[m]);
    }
    Party_AddCreature(SaveData_GetParty(save), &creature);
    test::ActingPanelPlayer player(2);
    scene.TalkToPersonOne();
    for (int i = 0; i < 900 && ContestActingRound_GetRunning() == nullptr; ++i) {
        scene.Frame();
    }
    ContestActingRoundData *data = ContestActingRound_GetRunning();
    if (data == nullptr) {
        return 92;
    }
    // Seeded once the round is running, so the draws from here on do not depend on how many were
    // made on the way in.
    Random_SetSeed(190);
    int failures = 0;
    bool board = false;
    int boardIn = -1;
    u16 turnStates = 0;
    int gathering = 0;
    s32 hand[4] {};
    // The first move and judge screens, held still for two frames so their
    // tilemaps reach the lower screen before the player touches.
    int shownScreens = 0;
    int still = 0;
    for (int i = 0; i < 40000 && data->ended == 0; ++i) {
        const ContestPanel *panel = data->panel;
        const int want = shownScreens == 0 ? PANEL_SCREEN_MOVES : shownScreens == 1 ? PANEL_SCREEN_JUDGES : -1;
        if (panel != nullptr && panel->screen == want && ContestPanel_IsIdle(panel)) {
            // Two passes draw a frame without input, the third compares. The player is not asked
            // for input meanwhile, as a choice would start the button's animation.
            if (++still < 3) {
                scene.Frame();
                continue;
            }
            still = 0;
            ++shownScreens;
            std::printf("panel drawn %u screen %u\n", panel->drawn, panel->screen);
            failures += scene.Compare(__FILE__, want == PANEL_SCREEN_MOVES ? "acting_panel_moves.png"
                                                                            : "acting_panel_judges.png")
                != 0;
            // No frame is drawn here: shownScreens has moved on, so the next pass falls through to
            // the player's input on this same screen.
            continue;
        }
        scene.Frame(player.Next(data->panel));
        // Two frames into the choice, once the lower screen's new tilemap
        // and labels have reached it.
        if (boardIn < 0 && !board && data->step == 4 && data->turnState.turn == 0) {
            boardIn = 2;
        }
        // Armed at 2, this reads 2, 1, 0 over three passes, so the picture is taken two frames
        // after the arming one; board then keeps it from being armed again.
        if (!board && boardIn >= 0 && boardIn-- == 0) {
            board = true;
            std::printf("drawn %u labels %u judges %d marker %d\n", data->drawn, data->display.labelsMade,
                data->display.judgeFigures[2] != nullptr ? 1 : 0, data->display.headJudgeMarker != nullptr ? 1 : 0);
            failures += scene.Compare(__FILE__, "acting_round_board.png") != 0;
        }
        // The first turn's hearts spiralling into their rows' panels.
        if (gathering >= 0 && data->shown.commands[ACTING_CMD_HEARTS_TO_PANELS] == 1 && ++gathering == 12) {
            gathering = -1;
            u32 flying = 0;
            for (const auto &row : data->effects.hearts) {
                for (const ContestActingObject &h : row) {
                    // Hearts at rest lie at y 43 + 48 * row: 91 gives 0, while 100 gives 57 % 48 =
                    // 9 and counts as flying. One just crossing a rest line is missed, so the
                    // print says only whether there were any.
                    flying += h.exists != 0 && h.visible != 0 && (h.y - 43) % 48 != 0 ? 1 : 0;
                }
            }
            std::printf("hearts flying %u\n", flying > 0 ? 1 : 0);
            failures += scene.Compare(__FILE__, "acting_round_hearts_gathering.png") != 0;
        }
        if (data->shown.commands[ACTING_CMD_TURN_STATE] != turnStates) {
            turnStates = data->shown.commands[ACTING_CMD_TURN_STATE];
            const ContestJudgingBlock &b = data->turnState.finalBlock;
            for (u32 s = 0; s < 4; ++s) {
                s32 others = 0;
                for (u32 o = 0; o < 4; ++o) {
                    others += o != s && b.rows[o].judge == b.rows[s].judge ? 1 : 0;
                }
                // The judge bonus is 30 for a contestant alone with its judge, less 10 for each
                // rival there. Move 71 with one rival gives 20 + 30 - 10 = 40; with all four at
                // one judge the bonus is 0.
                hand[s] += AppealOf(b.rows[s].move) + 30 - 10 * others;
            }
        }
    }
    const ContestManager *manager = data->manager;
    u32 matches = 0;
    for (u32 s = 0; s < 4; ++s) {
        matches += manager->scores[s].actingScore == hand[s] ? 1 : 0;
        std::printf("slot %u acting %d hand %d\n", s, manager->scores[s].actingScore, hand[s]);
    }
    std::printf("turns %u ended %u matches %u\n", turnStates, data->ended, matches);
    // Gives the script time to run through its wipe and FinishContest back to the map, and then to
    // its end, before the scene is closed. Both waits have a limit, so neither can hang the child.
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

TEST(ActingRoundGoldenTest, TheBoardAtTurnZeroAndFourTurnsScoredAsTheRulesSay)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunRound(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("drawn 1 labels 1 judges 1 marker 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("turns 4 ended 1 matches 4\n"), std::string::npos) << out;
    EXPECT_NE(out.find("hearts flying 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("panel drawn 1 screen 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("panel drawn 1 screen 3\n"), std::string::npos) << out;
}

} // namespace
