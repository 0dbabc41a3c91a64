// The dance round in the real window from the hall's desk: a rehearsal
// dance (mode 6) at rank 2 of type 0 (music row 2 at level 1) over
// synthetic archives 45 and 46 with the entrants' photos. Goldens: the
// stage with the four dancers as turn 0 starts (the panel's buttons below,
// dimmed while the leader dances), the panel undimmed in the followers'
// half with the gauge half full, the press of the copy (the button's
// pressed look, the judgement, the sparkles), and the stage half-way
// through the leader's run off the front in the first rotation; back on
// the map.
#include "game/contests/contest.h"
#include "game/contests/dance_round.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/particles/particle_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/display_scene.h"
#include "support/dress_up_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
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

// Gives the desk's person a script that runs the whole contest in one talk. CreateContest takes
// rank, type, mode and a last 0, so 2, 0, 6 is the rehearsal dance. The wipe has to finish before
// FinishContest, and ReleaseAll comes last because LockAll holds the field until then.
std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(2).Value(0).Value(6).Value(0);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// A field window with the contest's data under it. Open writes the banks, archives and scripts
// first and opens the window last, and returns false if the window fails to open.
struct RoundScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        // merge leaves an entry in place when both maps hold the same bank number, so the dress-up
        // bank wins over the message bank.
        banks.merge(test::ContestMessageBanks());
        test::WriteSceneData(HallScript(), test::SceneTexts(), {}, banks);
        test::WriteDressUpScene({ 25 });
        test::WriteContestArchive(test::DefaultContestData(25));
        test::WriteContestGraphicsArchives();
        test::WriteDanceParticles();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, HallScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The hook is copied before it is replaced, and the lambda holds that copy: calling
        // afterFrame from inside itself would recurse without end. It is called without a check,
        // so a hook must already be set here.
        auto inner = afterFrame;
        afterFrame = [inner] {
            BlendFade_Update();
            Sound_Update();
            inner();
        };
        return true;
    }
};

// Runs in the forked child and reports in two ways. The return value becomes the exit code: 90 for
// no window, 92 for no round, otherwise the number of goldens that differ, at most 4. The printed
// lines carry the rest, since a moment that does not come adds nothing to that number.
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
    Party_AddCreature(SaveData_GetParty(save), &creature);
    scene.TalkToPersonOne();
    for (int i = 0; i < 900 && ContestDanceRound_GetRunning() == nullptr; ++i) {
        scene.Frame();
    }
    ContestDanceRoundWork *round = ContestDanceRound_GetRunning();
    if (round == nullptr) {
        return 92;
    }
    // The computer dancers' seeds are drawn from the game's generator: a fixed seed keeps the goldens' moves.
    Random_SetSeed(189);
    u32 figures = 0;
    for (DressUpDisplay *d : round->drawn.displays) {
        figures += d != nullptr ? 1 : 0;
    }
    std::printf("round drawn %u figures %u level %u\n", round->drawnScreens, figures, round->state.level);
    int failures = 0;
    bool start = false;
    bool follow = false;
    bool followShot = false;
    bool rotation = false;
    u32 press = 0;
    // Each pass looks at the round first and then runs one frame, so the exact matches on e below
    // see each elapsed value between comparisons. The cap of 6000 passes ends a round that hangs,
    // which then shows as ended 0.
    for (int i = 0; i < 6000 && round->ended == 0; ++i) {
        const bool turning = round->turnTask != nullptr && round->segmentStart > 0;
        const u32 e = DanceRound_Elapsed(round);
        // e keeps its value of 1 through the comparison below, so the followers' branch, which
        // needs at least 108 here, is not entered in the same pass.
        if (!start && turning && round->turn.turnIndex == 0 && e == 1) {
            start = true;
            std::printf("turn 0 leader %u tints %04x %04x %04x %04x panel %u dim %u\n", round->turn.leader,
                round->shown.dancerTint[0], round->shown.dancerTint[1], round->shown.dancerTint[2],
                round->shown.dancerTint[3], round->panel.layout, round->panel.dim);
            u32 labels = 0;
            for (const ContestLabel &label : round->drawn.labels) {
                labels += label.sprite != nullptr ? 1 : 0;
            }
            std::printf("labels %u drawn %02x\n", labels, round->drawn.labelsDrawn);
            failures += scene.Compare(__FILE__, "dance_round_turn_start.png") != 0;
        }
        // The followers' half of turn 0's first segment: the player copies the leader's first move.
        if (start && !follow && turning && round->turn.turnIndex == 0 && e >= round->state.segment / 2) {
            const DanceMove &lead = round->leaderSlots[press];
            // The grid is 90000 ten-thousandths of a frame, so 9 frames a slot, and the 12 slots
            // added move the lead into the segment's second half. A lead on slot 1 gives (13 x
            // 90000 + 5000) / 10000 = 117.
            const u32 target = ((lead.slot + 12u) * 90000 + 5000) / 10000;
            // Four frames ahead of the press. This needs a lead on slot 1 or later: slot 0's
            // target is 108, the first frame of this half, and e + 4 is already past it.
            if ((lead.flags & DANCE_MOVE_VALID) != 0 && e + 4 == target && !followShot) {
                // Input open: the buttons undimmed, the gauge half full (the comparison runs its own frames).
                std::printf("gauge %u panel %u dim %u\n", round->shown.gaugeFill, round->panel.layout,
                    round->panel.dim);
                failures += scene.Compare(__FILE__, "dance_round_follow.png") != 0;
                followShot = true;
                // e is out of date after the comparison, so the loop reads it again. The
                // comparison may use up four frames at most, or the exact match on the target
                // below is missed and follow stays 0.
                continue;
            }
            if ((lead.flags & DANCE_MOVE_VALID) != 0 && e == target) {
                const SimButton keys[4] = { SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT };
                // Kinds count from 1 in the order of keys: kind 2 gives index 1, down.
                scene.Frame({ keys[(lead.kind - 1) & 3] });
                // applied is a ring, so the newest move lies at the count less one, modulo its
                // size. It is read straight after the press's frame, before later moves of the
                // other dancers follow it.
                const DanceMove &own = round->applied[(round->appliedCount - 1) % DANCE_APPLIED_LOG];
                std::printf("copy of slot %u judged %u grade %u\n", lead.slot, own.judgement, own.grade);
                press++;
                follow = true;
                // Two frames on: the pressed button's look, the judgement rising, the sparkles flying.
                scene.Frame();
                std::printf("label offset %d\n", round->drawn.labelOffsets[round->panel.pressButton & 3]);
                std::printf("pressed %u frame %u sparkles %u particles %d\n", round->panel.pressButton,
                    round->panel.pressFrame, round->shown.sparkles[0],
                    round->drawn.particles != nullptr ? ParticleSystem_GetActiveEmitterCount(round->drawn.particles) : -1);
                failures += scene.Compare(__FILE__, "dance_round_press.png") != 0;
                continue;
            }
        }
        // Half-way along the leader's run off to the right.
        const DanceDancer &leader = round->dancers[round->turn.leader & 3];
        // A range of 20 pixels instead of one position, so a run that moves several pixels a frame
        // still lands in it. The flag keeps the shot to the first rotation.
        if (!rotation && round->shown.rotating == 1 && leader.y == 96 && leader.x >= 236 && leader.x < 256) {
            rotation = true;
            std::printf("rotation labels drawn %02x\n", round->drawn.labelsDrawn);
            failures += scene.Compare(__FILE__, "dance_round_rotation.png") != 0;
        }
        scene.Frame();
    }
    std::printf("seen start %d follow %d rotation %d ended %u rotations %u\n", start ? 1 : 0, follow ? 1 : 0,
        rotation ? 1 : 0, round->ended, round->shown.rotations);
    // The scores are read before another frame runs: the round's work goes away soon after ended
    // is set, so round is not used in the loops below.
    const ContestManager *manager = round->manager;
    std::printf("scores %d %d %d %d order %u %u %u %u\n", manager->scores[0].danceScore,
        manager->scores[1].danceScore, manager->scores[2].danceScore, manager->scores[3].danceScore,
        manager->order[0], manager->order[1], manager->order[2], manager->order[3]);
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    std::printf("map %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    // The map is active before the script is through, so its last commands get their frames before
    // the window closes.
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    std::printf("failures %d\n", failures);
    // Output to a pipe is held in a buffer; flushing it here hands the lines over before the
    // window is taken down.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(DanceRoundGoldenTest, TheStageTheButtonsAndTheRotationAsTheRoundRunsFromTheDesk)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunRound(); }, 240);
    // Checked first, as the exit code means something only for a child that exited by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("round drawn 1 figures 4 level 1\n"), std::string::npos) << out;
    // The leader, contestant 3, has 7fff, which is 31 in each colour component; the three
    // followers have 254a, which is 10, 10 and 9.
    EXPECT_NE(out.find("turn 0 leader 3 tints 254a 254a 254a 7fff panel 1 dim 6\n"), std::string::npos) << out;
    // Matched from the word judged on, so the slot of the lead is left open.
    EXPECT_NE(out.find("judged 0 grade 0\n"), std::string::npos) << out;
    // 3c is bits 2 to 5, the four buttons; the names are bits 0 and 1, the 03 expected during the
    // rotation.
    EXPECT_NE(out.find("labels 6 drawn 3c\n"), std::string::npos) << "the buttons' labels in a turn\n" << out;
    EXPECT_NE(out.find("label offset 16\n"), std::string::npos) << "the pressed button's label moves down\n" << out;
    EXPECT_NE(out.find("rotation labels drawn 03\n"), std::string::npos) << "the names between turns\n" << out;
    EXPECT_NE(out.find("pressed 0 frame 2 sparkles 1 particles 2\n"), std::string::npos)
        << "the perfect copy's two emitters\n" << out;
    // Only the line of the followers' shot can end this way, as the turn's start prints dim 6, so
    // this also proves that the shot was taken.
    EXPECT_NE(out.find(" panel 1 dim 0\n"), std::string::npos) << "undimmed while input is open\n" << out;
    EXPECT_NE(out.find("seen start 1 follow 1 rotation 1 ended 1 rotations 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("map 1\n"), std::string::npos) << out;
}

} // namespace
