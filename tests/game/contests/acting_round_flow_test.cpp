// The acting round as the contest flow runs it: home's person creates a
// contest with command 250 (type 0, rank 0) and runs it with 257; the
// round runs alone as the field's child, its commands answering at once.
// Move 10 e + c has contest effect e and category c. The player's
// creature knows moves 50 (effect 5, matching) and 11 (effect 1, a
// neighbour), the entrants one move each: 51 (effect 5), 71 (effect 7) or
// 1 (effect 0), all of category 1.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/move_animation/move_anim.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/text_sprite.h"
#include "port/port_game.h"
#include "support/acting_panel_driver.h"
#include "support/battle_graphics_data.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The contest script writes the player's placing into this variable, and RunContest reads it back
// after the field has returned.
constexpr u16 kPlaceVar = 0x4000;
constexpr u16 kPlayerA = 50;
constexpr u16 kPlayerB = 11;
// Dealt to the entrant rows in turn by index modulo 3, so row 0 gets 51, row 1 gets 71, row 2 gets
// 1 and row 3 gets 51 again.
constexpr u16 kEntrantMoves[3] = { 51, 71, 1 };
constexpr u16 kShuffle = 141; // effect 14: every row gets an order mark

// File-level because the log sink is a plain function pointer and cannot reach the fixture.
// RunContest empties it first, so a test sees its own run's lines only.
std::vector<std::string> sLog;
void CaptureLog(const char *line)
{
    sLog.emplace_back(line);
}

// What the seam saw at the moment it was called. The start value 0xFFFF for the closings keeps a
// seam that never found a running round from passing as the expected 0.
s16 sSeamScores[4];
u16 sSeamClosings = 0xFFFF;
u32 sSeamKind = 0xFF;
// Copies the scores while the contest flow is inside the seam, since later reads could not tell
// whether they were stored before or after the closing command. Each call overwrites the last
// one's values. With no acting round running, the closing count keeps its old value.
void RecordSeam(ContestManager *manager, u32 kind)
{
    sSeamKind = kind;
    for (u32 s = 0; s < 4; ++s) {
        sSeamScores[s] = manager->scores[s].actingScore;
    }
    if (ContestActingRoundData *data = ContestActingRound_GetRunning()) {
        sSeamClosings = data->shown.commands[ACTING_CMD_CLOSING];
    }
}

// The appeals of the effects these moves carry, from the effect table.
s32 AppealOf(u16 move)
{
    // The division gives back the contest effect, as WriteExtraData writes each record with effect
    // m / 10: 50 gives 5 and so 30, 11 gives 1 and so 20, 71 gives 7 and so 20, while 1 and 0 give
    // 0. A new test move with another effect needs its own case here, or HandTotals counts it as
    // 0.
    switch (move / 10) {
    case 5:
        return 30;
    case 1:
    case 7:
        return 20;
    default:
        return 0;
    }
}

// One turn's final choices, indexed by contestant slot and not by board row. Slot 0 is the player.
struct TurnSeen {
    std::array<u16, 4> moves {};
    std::array<u8, 4> judges {};
};

// Runs one whole contest per test and keeps what was seen. A test sets the options (graphics_,
// cuts_, shuffleAll_, versionZero_) and hooks first, because the archives are written from them,
// then calls RunContest, then reads the copies it left behind. Those copies are needed because the
// round's own data is gone by the time RunContest returns.
class ActingRoundFlowTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        // A map merge leaves keys that already exist alone, so if both sets held the same bank
        // number the dress-up one would stay.
        banks.merge(test::ContestMessageBanks());
        return banks;
    }
    void WriteExtraData() override
    {
        // The species data and pictures the entrants are built from.
        test::WriteDressUpScene({ 25 });
        std::vector<test::Bytes> moves;
        // A record's position in the archive is its move number, so none may be skipped. The
        // largest effect is 469 / 10 = 46, which fits the u8.
        for (u32 m = 0; m < 470; ++m) {
            moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10),
                .contestCategory = static_cast<u8>(m % 10) }));
        }
        test::WriteGameArchive(9, moves);
        test::ContestData data = test::DefaultContestData(25);
        for (size_t i = 0; i < data.entrants.size(); ++i) {
            test::ContestEntrantRow &row = data.entrants[i];
            // With shuffleAll_ set all entrants get move 141, whose effect 14 marks every row;
            // otherwise the three entrant moves are dealt in turn.
            row.moves[0] = shuffleAll_ ? kShuffle : kEntrantMoves[i % 3];
            // Empty remaining slots leave each entrant a single move, so it has to repeat it every
            // turn and its appeal can be worked out by hand.
            row.moves[1] = row.moves[2] = row.moves[3] = 0;
        }
        test::WriteContestArchive(data);
        // With graphics_ at 0 neither branch runs, no contest graphics are written here and the
        // round plays undrawn. The cuts are applied in mode 1 only.
        if (graphics_ == 1) {
            test::WriteContestGraphicsArchives(true, cuts_);
            test::WriteContestCursorArchive(cuts_);
            test::WriteBattleCreaturePictures({ 25 });
        } else if (graphics_ == 2) {
            // Archives that stop short of the acting round's members.
            test::WriteGameArchive(45, std::vector<test::Bytes>(3, test::Bytes { 1, 2 }));
            // Two empty members here and three of two bytes in archive 45 let the archives open
            // but give the loader nothing it can use.
            test::WriteGameArchive(46, std::vector<test::Bytes>(2));
            // Move scripts of a byte or none: each performance still ends.
            std::vector<test::Bytes> scripts(60, test::Bytes { 7 });
            // The archive has 60 scripts, so an entrant's move 71 also lies past its end, next to
            // the one-byte scripts of moves 0, 1 and 51.
            scripts[50].clear();
            test::WriteGameArchive(8, scripts);
        }
    }

    void TearDown() override
    {
        // The base class goes first, with the sink and seam still set, so lines logged while the
        // scene closes are still caught. The hooks are global and would otherwise stay set for the
        // next test.
        SceneField::TearDown();
        Contest_RegisterFieldCalls(nullptr);
        Contest_SetLogSink(nullptr);
        ContestRounds_SetSeam(nullptr);
        test::SetTouch(0, 0, 0);
    }

    void Frame1()
    {
        // Asked again every frame, as the round appears and goes away during the run. The panel
        // can be null even while a round runs, and the player is then handed null.
        ContestActingRoundData *data = ContestActingRound_GetRunning();
        Frame(player_.Next(data != nullptr ? data->panel : nullptr));
        // The blend fade and the sound are stepped here in addition to the scene's own frame, so
        // every wait in this fixture must go through Frame1 to keep them moving.
        BlendFade_Update();
        Sound_Update();
    }

    bool RunUntil(const std::function<bool()> &done, int limit)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // test after the loop covers the last frame run; false means the limit was reached.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame1();
        }
        return done();
    }

    // A failed ASSERT in here returns from this function only and the test body goes on, which is
    // why tests check turns_.size() before they index the turns.
    void RunContest(u16 mode, std::vector<u16> playerMoves = { kPlayerA, kPlayerB })
    {
        sLog.clear();
        ScriptBuilder b;
        test::HomeScripts(b);
        // Type 0, rank 0, then the mode the test asked for.
        b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(mode).Value(0);
        b.Op(ScriptOp::RunContest);
        // Runs once the contest command has finished, so the variable holds the final placing. The
        // button wait after it keeps the script alive until RunContest presses A.
        b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlaceVar);
        b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        Port_OpenDoors();
        // The sink and the seam are set before the script starts, so nothing the contest logs or
        // reports is lost.
        Contest_SetLogSink(CaptureLog);
        ContestRounds_SetSeam(RecordSeam);
        test::StartPxiChannel();
        Input_Init();
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        // All four slots are written, with 0 for those the test gave no move, so an empty list
        // really leaves the creature without moves. The four move value ids must be consecutive
        // for the addition to work.
        for (u32 m = 0; m < 4; ++m) {
            u32 move = m < playerMoves.size() ? playerMoves[m] : 0;
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + m, &move);
        }
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        ASSERT_TRUE(RunUntil([] { return ContestActingRound_GetRunning() != nullptr; }, 900)) << "the round starts";
        // Valid only while the round runs. Everything a test needs later is copied out before the
        // wait for the round to go.
        data_ = ContestActingRound_GetRunning();
        manager_ = data_->manager;
        // Set before the loop's first frame so that the opening, which depends on this count,
        // already sees it.
        manager_->versionZeroCount = versionZero_;
        // A fixed seed makes the round's random draws, such as the entrants' judges, the same on
        // each run.
        Random_SetSeed(190);
        u16 turnStates = 0;
        int runFrame = -1;
        // Stops when the round reports its end; the frame limit turns a round that hangs into a
        // failed check below.
        for (int frame = 0; frame < 40000 && data_->ended == 0; ++frame) {
            Frame1();
            if (eachFrame_) {
                eachFrame_(data_);
            }
            // The panel exists for part of the round only, so the last drawn flag is kept while
            // there is one. The mask holds the shift to bits 0 to 7.
            if (data_->panel != nullptr) {
                panelDrawn_ = data_->panel->drawn;
                panelScreens_ |= 1u << (data_->panel->screen & 7);
            }
            // The first frame in main state 1 is the zero point from which the opening's delay is
            // counted.
            if (runFrame < 0 && data_->mainState == 1) {
                runFrame = frame;
            }
            // Called once, at step 4 of the first turn, then cleared so that later frames at the
            // same step do not repeat the checks.
            if (during_ && data_->step == 4 && data_->turnState.turn == 0) {
                during_(data_);
                during_ = nullptr;
            }
            if (openingFrame_ < 0 && data_->shown.commands[ACTING_CMD_OPENING] != 0) {
                openingFrame_ = frame - runFrame;
            }
            // The count of turn-state commands rises once a turn's result has been sent out, so a
            // change means that the final block and the new order can be read together.
            if (data_->shown.commands[ACTING_CMD_TURN_STATE] != turnStates) {
                turnStates = data_->shown.commands[ACTING_CMD_TURN_STATE];
                TurnSeen seen;
                for (u32 s = 0; s < 4; ++s) {
                    seen.moves[s] = data_->turnState.finalBlock.rows[s].move;
                    seen.judges[s] = data_->turnState.finalBlock.rows[s].judge;
                }
                turns_.push_back(seen);
                // The order goes from board row to contestant and rowOf from contestant to board
                // row, so each is the inverse of the other. Order { 2, 0, 3, 1 } goes with rowOf {
                // 1, 3, 0, 2 }.
                orders_.push_back({ data_->turnState.order[0], data_->turnState.order[1], data_->turnState.order[2],
                    data_->turnState.order[3] });
                rows_.push_back({ data_->shown.rowOf[0], data_->shown.rowOf[1], data_->shown.rowOf[2],
                    data_->shown.rowOf[3] });
                // Taken by row, looking up the contestant now standing there. Without labels
                // nothing is stored, so labelTops_ stays empty in an undrawn run.
                for (u32 r = 0; r < 4 && data_->display.labelsMade != 0; ++r) {
                    const ContestLabel &label = data_->display.nicknameLabels[data_->turnState.order[r]];
                    const ContestLabel &trainer = data_->display.trainerLabels[data_->turnState.order[r]];
                    s32 x = -1;
                    s32 y = -1;
                    s32 trainerY = -1;
                    // A label without a sprite leaves both tops at -1, which can match no row's
                    // expected position.
                    if (label.sprite != nullptr && trainer.sprite != nullptr) {
                        TextSprite_GetPosition(label.sprite, &x, &y);
                        TextSprite_GetPosition(trainer.sprite, &x, &trainerY);
                    }
                    // Rows are 48 pixels apart, so row 2 has its top at 96 and its two names are
                    // expected at 100 and 116.
                    labelTops_.push_back({ y, trainerY, static_cast<s32>(48 * r) });
                }
            }
        }
        ASSERT_EQ(data_->ended, 1) << "the round ends";
        // Copied now, between the round's end flag and its removal, since data_ must not be read
        // once the round is gone.
        effects_ = data_->effects;
        shown_ = data_->shown;
        state_ = data_->turnState;
        drawn_ = data_->drawn;
        for (u32 s = 0; s < 4; ++s) {
            acting_[s] = manager_->scores[s].actingScore;
        }
        // The round stays for some frames after its end flag; only when it no longer runs can its
        // heap be checked as released.
        ASSERT_TRUE(RunUntil([] { return ContestActingRound_GetRunning() == nullptr; }, 300));
        EXPECT_FALSE(Heap_Exists(CONTEST_ACTING_HEAP)) << "heap 21 goes with the round";
        ASSERT_TRUE(RunUntil([this] { return FieldSystem_IsMapActive(fieldSystem_); }, 600));
        // Gives the script time to go on from the contest command and store the placing before the
        // variable is read.
        for (int i = 0; i < 20; ++i) {
            Frame1();
        }
        place_ = *VarsFlags_GetVarAddress(vars_, kPlaceVar);
        Frame({ SIM_BUTTON_A });
        // The result is not checked: this only lets the script finish so that the scene is torn
        // down without a running task.
        RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 200);
    }

    bool Logged(const std::string &part) const
    {
        for (const std::string &line : sLog) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Each turn: the move's appeal and the judge-choice bonus (30, 20, 10,
    // 0 for 0-3 others on the same judge); these moves raise no judge to 50.
    std::array<s32, 4> HandTotals() const
    {
        // Works the scores out apart from the game's code, from the moves and judges recorded each
        // turn. Any effect that changes points in another way would make this sum differ, so tests
        // comparing with it must keep to plain moves.
        std::array<s32, 4> totals {};
        for (const TurnSeen &t : turns_) {
            for (u32 s = 0; s < 4; ++s) {
                u32 others = 0;
                for (u32 o = 0; o < 4; ++o) {
                    others += o != s && t.judges[o] == t.judges[s] ? 1 : 0;
                }
                // Move 50 on a judge shared with one other contestant gives 30 + 30 - 10 = 50;
                // move 1 on a judge all four chose gives 0 + 30 - 30 = 0.
                totals[s] += AppealOf(t.moves[s]) + 30 - 10 * static_cast<s32>(others);
            }
        }
        return totals;
    }

    // Run once in the first turn, while the round's display is live.
    std::function<void(ContestActingRoundData *)> during_;
    // Run after every frame of the round, before the turn records are updated.
    std::function<void(ContestActingRoundData *)> eachFrame_;
    test::ActingPanelPlayer player_;
    ContestActingEffects effects_ {};
    bool shuffleAll_ = false;
    u8 versionZero_ = 0;
    // 0 writes no contest graphics, 1 writes the synthetic archives with cuts_ applied, 2 writes
    // archives that are too short.
    int graphics_ = 0;
    std::vector<test::ContestMemberCut> cuts_;
    u8 panelDrawn_ = 0;
    u32 panelScreens_ = 0; // screens the panel showed, one bit each
    // Not to be followed after RunContest: the round it points to has ended and its heap is gone.
    ContestActingRoundData *data_ = nullptr;
    ContestManager *manager_ = nullptr;
    ContestActingShown shown_ {};
    ContestActingTurnState state_ {};
    u8 drawn_ = 0;
    // Frames from main state 1 to the opening command; -1 until the command is seen.
    int openingFrame_ = -1;
    std::vector<TurnSeen> turns_;
    std::vector<std::array<u8, 4>> orders_;
    std::vector<std::array<u8, 4>> rows_;
    std::vector<std::array<s32, 3>> labelTops_; // nickname, trainer name, the row's top
    s16 acting_[4] {};
    // Starts at a value no placing can have, so a run that broke off early cannot look like first
    // place.
    u32 place_ = 0xFFFF;
};

// Mode 8 unlinked: four turns with the commands looped back; the player
// touches its first selectable move and judge 2 on the panel; the
// entrants repeat their only move; actingScore is the hand-made sum, in
// before the closing, and the placing follows it.
TEST_F(ActingRoundFlowTest, FourTurnsGiveTheActingScoresTheRulesMakeByHand)
{
    player_.SetJudge(2);
    RunContest(8);
    ASSERT_EQ(turns_.size(), 4u);
    // The player touches the first selectable move and may not repeat the last one, so with two
    // moves the choice alternates.
    const u16 playerMoves[4] = { kPlayerA, kPlayerB, kPlayerA, kPlayerB };
    for (u32 t = 0; t < 4; ++t) {
        EXPECT_EQ(turns_[t].moves[0], playerMoves[t]) << "turn " << t << ": the last move is blocked";
        EXPECT_EQ(turns_[t].judges[0], 2);
        for (u32 s = 1; s < 4; ++s) {
            EXPECT_NE(turns_[t].moves[s], 0) << "slot " << s << " repeats its one move";
            EXPECT_LE(turns_[t].judges[s], 2);
        }
    }
    const std::array<s32, 4> hand = HandTotals();
    for (u32 s = 0; s < 4; ++s) {
        EXPECT_EQ(acting_[s], hand[s]) << "slot " << s;
        EXPECT_EQ(state_.totals[s], hand[s]);
        EXPECT_EQ(sSeamScores[s], hand[s]) << "the totals are in before the closing";
    }
    EXPECT_EQ(sSeamKind, CONTEST_ROUND_ACTING);
    EXPECT_EQ(sSeamClosings, 0) << "the seam runs before the closing command";
    EXPECT_EQ(state_.voltages[2], 20) << "move 50 raised judge 2 in turns 1 and 3";
    EXPECT_EQ(state_.turn, 4);
    // Placings count from 0. Only entrants strictly above the player count as ahead, so hand
    // totals { 190, 200, 150, 190 } would give placing 1.
    u32 ahead = 0;
    for (u32 s = 1; s < 4; ++s) {
        ahead += hand[s] > hand[0] ? 1 : 0;
    }
    EXPECT_EQ(place_, ahead);
    EXPECT_EQ(shown_.commands[ACTING_CMD_CHOOSE], 4);
    // Four performers in each of four turns make 16, whereas the choice is asked for once a turn.
    EXPECT_EQ(shown_.commands[ACTING_CMD_PERFORM], 16);
    EXPECT_EQ(shown_.commands[ACTING_CMD_JUDGE_REACTION], 16);
    EXPECT_EQ(shown_.commands[ACTING_CMD_FINISH], 1);
    EXPECT_EQ(shown_.commands[ACTING_CMD_TIMING4_EFFECTS], 0);
    EXPECT_EQ(shown_.commands[ACTING_CMD_SYNC], 0);
    EXPECT_EQ(effects_.moveAnims, 16) << "each performance plays its move";
    EXPECT_GE(effects_.cheers, 2) << "the opening and the closing cheer";
    EXPECT_GE(shown_.effectMessages, 2u) << "effect 1's result message read from the table";
    // Intro by type 0 (row 41), then row 42 after turns 1-3 only.
    const u8 rows[5] = { 41, 42, 42, 42, 0 };
    // One intro and one message after each of the four turns. The last entry is 0 because the
    // fourth turn has no next turn to announce.
    ASSERT_EQ(shown_.messageCount, 5);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(shown_.messageRows[i], rows[i]) << i;
    }
    EXPECT_TRUE(Logged("runs undrawn"));
    EXPECT_EQ(drawn_, 0);
    // The board's rows follow each new order.
    for (size_t t = 0; t < orders_.size(); ++t) {
        // Checks that the shown rows are the inverse of the order for each turn, so a board left
        // in the previous turn's order fails.
        for (u32 r = 0; r < 4; ++r) {
            EXPECT_EQ(rows_[t][orders_[t][r]], r) << "turn " << t;
        }
    }
}

// Practice (mode 7): row 1 exchanges one message that shows nothing and
// the intro is row 45; with a version-zero machine counted the opening
// waits 120 frames and the last wait needs none.
TEST_F(ActingRoundFlowTest, PracticeAddsAnEmptyMessageAndVersionZeroDelaysTheOpening)
{
    versionZero_ = 1;
    RunContest(7);
    ASSERT_GE(shown_.messageCount, 2);
    EXPECT_EQ(shown_.messageRows[0], 0);
    EXPECT_EQ(shown_.messageRows[1], 45);
    // The five messages of a normal round and the empty one in front.
    EXPECT_EQ(shown_.messageCount, 6);
    // Counted from main state 1. The few frames of slack cover the steps between the end of the
    // wait and the command being shown.
    EXPECT_GE(openingFrame_, 120);
    EXPECT_LE(openingFrame_, 125);
    EXPECT_EQ(turns_.size(), 4u);
}

// With every row carrying an order mark row 42 is never shown.
TEST_F(ActingRoundFlowTest, WhenAllFourRowsCarryAnOrderMarkRowFortyTwoIsLeftOut)
{
    shuffleAll_ = true;
    // The player gets the same marking move as the entrants, so no row is left without a mark.
    RunContest(8, { kShuffle });
    ASSERT_EQ(shown_.messageCount, 5);
    // Entry 0 is the intro; the four after it are the turns' messages, all empty here.
    for (u32 i = 1; i < 5; ++i) {
        EXPECT_EQ(shown_.messageRows[i], 0) << i;
    }
    for (u32 s = 0; s < 4; ++s) {
        // The shift binds tighter than the mask, so this reads bits 4 and 5 of the marks, where
        // the kind of order change is kept.
        EXPECT_EQ(state_.finalBlock.rows[s].marks >> 4 & 3, ORDER_KIND_SHUFFLED) << s;
    }
}

// Hostile: a creature with no move performs move 0 every turn; archives
// 45 and 46 short of every member the stage needs, archive 8's move
// scripts a byte long or empty: undrawn, every performance played out,
// still judged.
TEST_F(ActingRoundFlowTest, NoMovesAndShortArchivesStillGiveJudgedTurns)
{
    graphics_ = 2;
    // The explicit empty list replaces the default two moves, so all four of the creature's slots
    // are 0.
    RunContest(8, {});
    ASSERT_EQ(turns_.size(), 4u);
    for (const TurnSeen &t : turns_) {
        EXPECT_EQ(t.moves[0], 0);
    }
    EXPECT_TRUE(Logged("member 1 missing or short"));
    // A script that is empty, too short or out of the archive's range must still count as a played
    // animation, or the round would wait on it.
    EXPECT_EQ(effects_.moveAnims, 16);
    EXPECT_EQ(shown_.commands[ACTING_CMD_PERFORM], 16);
    const std::array<s32, 4> hand = HandTotals();
    for (u32 s = 0; s < 4; ++s) {
        EXPECT_EQ(acting_[s], hand[s]) << s;
    }
}

// One move that repeats the last turn's: the player performs it again.
TEST_F(ActingRoundFlowTest, AnOnlyMoveRepeatsForThePlayer)
{
    // The block on the last move gives way when the creature has no other to choose.
    RunContest(8, { kPlayerA });
    ASSERT_EQ(turns_.size(), 4u);
    for (const TurnSeen &t : turns_) {
        EXPECT_EQ(t.moves[0], kPlayerA);
    }
}

// The synthetic archives: the stage is drawn, its sprites and labels made.
TEST_F(ActingRoundFlowTest, WithTheArchivesTheStageIsDrawnAndTheRoundStillScores)
{
    graphics_ = 1;
    bool ran = false;
    during_ = [&ran](ContestActingRoundData *data) {
        // Set before the checks, as an ASSERT in the lambda leaves only the lambda; the test can
        // then tell a hook that failed from one never called.
        ran = true;
        ASSERT_NE(data->display.moveAnim, nullptr);
        EXPECT_EQ(MoveAnim_GetMode(data->display.moveAnim), 1u);
        ASSERT_NE(data->display.pictureManager, nullptr) << "the tree has the picture archives";
        for (u32 k = 0; k < 4; ++k) {
            CreatureSprite *picture = data->display.pictures[k];
            ASSERT_NE(picture, nullptr) << k;
            EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_HIDDEN), 1) << "only a performer shows";
            // Each contestant's picture is 32 pixels further left than the one before: 216, 184,
            // 152, 120.
            EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X), 216 - 32 * static_cast<s32>(k));
            const CreatureRecord *creature = data->manager->creatures[k];
            // The expected flip comes from the creature's own species and form, so the check holds
            // for whichever species the entrants are built from.
            const u32 flip = CreatureSpriteData_CanFlip(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
                Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
            EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_FLIP_H), flip == 1 ? 1 : 0) << k;
        }
    };
    RunContest(8);
    EXPECT_TRUE(ran);
    EXPECT_EQ(drawn_, 1);
    EXPECT_EQ(panelDrawn_, 1);
    EXPECT_FALSE(Logged("panel runs undrawn"));
    // The labels follow their contestants to each turn's rows.
    ASSERT_EQ(labelTops_.size(), 16u);
    for (const std::array<s32, 3> &top : labelTops_) {
        EXPECT_EQ(top[0], top[2] + 4);
        EXPECT_EQ(top[1], top[2] + 20);
    }
    EXPECT_FALSE(Logged("cannot be shown"));
    const std::array<s32, 4> hand = HandTotals();
    for (u32 s = 0; s < 4; ++s) {
        EXPECT_EQ(acting_[s], hand[s]) << s;
    }
}

s32 LabelLeft(const ContestLabel &label)
{
    // The start value lies far off the screen, so a label without a sprite fails a position check
    // and is not followed through a null pointer.
    s32 x = -1000;
    s32 y = -1000;
    if (label.sprite != nullptr) {
        TextSprite_GetPosition(label.sprite, &x, &y);
    }
    return x;
}

s32 LabelTop(const ContestLabel &label)
{
    s32 x = -1000;
    s32 y = -1000;
    if (label.sprite != nullptr) {
        TextSprite_GetPosition(label.sprite, &x, &y);
    }
    return y;
}

std::array<s16, 2> SpriteAt(SpriteHandle *sprite)
{
    // Sprite handles report s16 positions, unlike the text sprites above. A null sprite gives {
    // -1000, -1000 }.
    s16 x = -1000;
    s16 y = -1000;
    if (sprite != nullptr) {
        SpriteHandle_GetPosition(sprite, &x, &y);
    }
    return { x, y };
}

// The drawn panel: the title's rank and type lines and the type's colours,
// the move screen's three labels, category icon and hearts per move, the
// judge screen's names, back label and head-judge mark, the labels and
// sprites of a pressed button 2 then 1 pixel up, and the cursor's corner
// sprites 8 pixels inside the button the keys point at. The move
// animation gets the performer's picture buffer and the spare.
TEST_F(ActingRoundFlowTest, ThePanelDrawsItsLabelsIconsHeartsMarkAndCursor)
{
    graphics_ = 1;
    // The cursor is looked for while the panel is played with keys, so this run uses them in place
    // of touches.
    player_.UseKeys(true);
    player_.SetJudge(2);
    bool title = false;
    bool moves = false;
    bool judges = false;
    bool cursor = false;
    std::vector<s32> pressTops;
    bool buffers = false;
    // Each block below checks its screen once, on the first frame where that screen is complete.
    // The flags are set before the checks, so a failed ASSERT is reported once and not on every
    // later frame.
    eachFrame_ = [&](ContestActingRoundData *data) {
        const ContestPanel *p = data->panel;
        if (p == nullptr) {
            return;
        }
        if (!title && p->screen == PANEL_SCREEN_TITLE && p->labels == 2) {
            title = true;
            for (u32 i = 0; i < 2; ++i) {
                ASSERT_NE(p->labelSlots[i].sprite, nullptr) << i;
                // The left edge depends on the text: a label 60 pixels wide starts at 98.
                EXPECT_EQ(LabelLeft(p->labelSlots[i]), 128 - p->labelSlots[i].width / 2) << "centred on 128";
                EXPECT_EQ(LabelTop(p->labelSlots[i]), (i == 0 ? 127 : 159) - 8);
            }
            EXPECT_EQ(p->typeRow, data->manager->type) << "the type's row of member 38";
        }
        if (!moves && p->screen == PANEL_SCREEN_MOVES && ContestPanel_IsIdle(p)) {
            moves = true;
            EXPECT_EQ(p->labels, 6) << "three per move";
            for (u32 m = 0; m < 2; ++m) {
                const s32 x = m == 0 ? 19 : 147;
                for (u32 l = 0; l < 3; ++l) {
                    ASSERT_NE(p->labelSlots[3 * m + l].sprite, nullptr) << m << " " << l;
                    EXPECT_EQ(LabelLeft(p->labelSlots[3 * m + l]), x);
                    // Label tops lie 8 pixels above the line they are centred on, so the three
                    // lines of a move start at 24, 56 and 72.
                    EXPECT_EQ(LabelTop(p->labelSlots[3 * m + l]), (l == 0 ? 32 : l == 1 ? 64 : 80) - 8);
                }
                EXPECT_EQ(SpriteAt(p->sprites[m]), (std::array<s16, 2> { static_cast<s16>(m == 0 ? 39 : 167), 48 }));
            }
            EXPECT_EQ(p->sprites[2], nullptr) << "empty slots have no icon";
            // Move 50 appeals with 30 (three hearts), move 11 with 20 (two).
            for (u32 h = 0; h < 6; ++h) {
                // Each move owns six heart slots in a row, used or not, so the second move's
                // hearts start six further on. One heart stands for 10 points of appeal.
                SpriteHandle *a = p->sprites[CONTEST_PANEL_FIRST_HEART + h];
                SpriteHandle *b = p->sprites[CONTEST_PANEL_FIRST_HEART + 6 + h];
                EXPECT_EQ(a != nullptr, h < 3) << h;
                EXPECT_EQ(b != nullptr, h < 2) << h;
                if (a != nullptr) {
                    EXPECT_EQ(SpriteAt(a), (std::array<s16, 2> { static_cast<s16>(63 + 8 * h), 52 }));
                }
                if (b != nullptr) {
                    EXPECT_EQ(SpriteAt(b), (std::array<s16, 2> { static_cast<s16>(191 + 8 * h), 52 }));
                }
            }
        }
        if (!cursor && p->cursorShown != 0 && p->screen == PANEL_SCREEN_MOVES) {
            cursor = true;
            for (u32 c = 0; c < 4; ++c) {
                ASSERT_NE(p->cursorSprites[c], nullptr) << c;
                EXPECT_EQ(SpriteHandle_GetDrawFlag(p->cursorSprites[c]), 1);
                // The rectangle holds its two y values first and its two x values after them. Bit
                // 0 of c picks the x and bit 1 the y, so sprite 1 is at { rect[3], rect[0] } and
                // sprite 2 at { rect[2], rect[1] }.
                EXPECT_EQ(SpriteAt(p->cursorSprites[c]),
                    (std::array<s16, 2> { p->cursorRect[2 + (c & 1)], p->cursorRect[c >> 1] }));
            }
            EXPECT_EQ(SpriteHandle_GetDrawFlag(p->cursorSprites[4]), 0) << "the fifth stays hidden";
        }
        if (!judges && p->screen == PANEL_SCREEN_JUDGES && ContestPanel_IsIdle(p)) {
            judges = true;
            EXPECT_EQ(p->labels, 4);
            for (u32 j = 0; j < 4; ++j) {
                ASSERT_NE(p->labelSlots[j].sprite, nullptr) << j;
                // The three judges are centred on 40, 128 and 216; the fourth label is the back
                // button, centred lower on the screen.
                const s32 centre = j < 3 ? static_cast<s32>(40 + 88 * j) : 128;
                EXPECT_EQ(LabelLeft(p->labelSlots[j]), centre - p->labelSlots[j].width / 2) << j;
                EXPECT_EQ(LabelTop(p->labelSlots[j]), (j < 3 ? 72 : 164) - 8) << j;
            }
            EXPECT_EQ(SpriteAt(p->sprites[CONTEST_PANEL_MARK]),
                (std::array<s16, 2> { static_cast<s16>(88 * data->manager->headJudgeSlot + 40), 96 }));
        }
        // The first pressed move: its name label's top, frame by frame.
        if (p->screen == PANEL_SCREEN_MOVES && p->pressTask != nullptr && pressTops.size() < 2 && p->pressFrame >= 1) {
            pressTops.push_back(LabelTop(p->labelSlots[3 * p->pressValue]));
        }
        // The buffers are filled for a performance, so they are looked at once the first move
        // animation has been counted.
        if (!buffers && data->effects.moveAnims > 0) {
            buffers = true;
            const ContestActingDisplay &d = data->display;
            for (u32 k = 0; k < 4; ++k) {
                EXPECT_NE(d.pictureBuffers[k].tiles, nullptr) << k;
                EXPECT_NE(d.pictureBuffers[k].paletteMember, 0) << k;
            }
            EXPECT_NE(d.spareBuffer.tiles, nullptr);
            ASSERT_NE(d.moveAnim, nullptr);
            ASSERT_NE(d.moveAnim->context, nullptr);
            const BattleCreaturePicture *own = d.moveAnim->context->pictures[0];
            // Checked as a range because the first performer can be any of the four, depending on
            // the order.
            EXPECT_TRUE(own >= d.pictureBuffers && own < d.pictureBuffers + 4) << "the performer's buffer";
            EXPECT_EQ(d.moveAnim->context->pictures[1], &d.spareBuffer);
            EXPECT_EQ(d.spareBuffer.member, d.pictureBuffers[0].member);
            EXPECT_EQ(d.spareBuffer.paletteMember, d.pictureBuffers[0].paletteMember);
        }
    };
    RunContest(8);
    EXPECT_TRUE(title);
    EXPECT_TRUE(moves);
    EXPECT_TRUE(judges);
    EXPECT_TRUE(cursor);
    EXPECT_TRUE(buffers);
    ASSERT_EQ(pressTops.size(), 2u);
    // The name rests at 24, so the two recorded tops are 22 and then 23.
    EXPECT_EQ(pressTops[0], 32 - 8 - 2) << "2 pixels up on the press";
    EXPECT_EQ(pressTops[1], 32 - 8 - 1) << "then 1 down";
    EXPECT_FALSE(Logged("panel sprite member"));
    EXPECT_FALSE(Logged("cursor (archive 27"));
}

// While the board fades, its sprites (hearts, round marks, name labels)
// are semi-transparent and blend with BG1-BG3; otherwise they are normal.
TEST_F(ActingRoundFlowTest, TheBoardsSpritesAreSemiTransparentWhileItFades)
{
    graphics_ = 1;
    u32 semiFrames = 0;
    u32 normalFrames = 0;
    u32 wrong = 0;
    u8 wasSemi = 0;
    eachFrame_ = [&](ContestActingRoundData *data) {
        const ContestActingDisplay &d = data->display;
        const u8 semi = data->effects.boardSpritesSemi;
        // The frame on which the flag changes is skipped, as the sprites may not have followed it
        // yet; only frames with a steady flag are compared.
        if (semi == wasSemi) {
            const s32 want = semi != 0 ? 1 : 0;
            for (u32 k = 0; k < 4; ++k) {
                for (SpriteHandle *h : d.hearts[k]) {
                    // Mismatches are added up and checked once at the end, so a lasting error
                    // gives one failure and not one for each sprite and frame.
                    wrong += h != nullptr && h->sprite->objMode != want ? 1 : 0;
                }
                wrong += d.roundMarks[k] != nullptr && d.roundMarks[k]->sprite->objMode != want ? 1 : 0;
                const TextSprite *label = d.nicknameLabels[k].sprite;
                // A label is made of several sprites and each has its own mode, so all pieces are
                // checked.
                for (s32 i = 0; label != nullptr && i < label->pieceCount; ++i) {
                    wrong += label->pieces[i].sprite->objMode != want ? 1 : 0;
                }
            }
            (semi != 0 ? semiFrames : normalFrames)++;
        }
        wasSemi = semi;
    };
    RunContest(8);
    // Both counts must be above 0, or the comparison would pass without having seen one of the two
    // states.
    EXPECT_GT(semiFrames, 0u) << "the board faded";
    EXPECT_GT(normalFrames, 0u);
    EXPECT_EQ(wrong, 0u);
}

// The panel's sprite members missing or short: the sprites are left out
// and said so, and the round is played with the panel's screens.
struct SpriteCut {
    u32 archive;
    u32 member;
    // Part of the line the game must log when this member is cut.
    const char *log;
};

// Adds only the parameter interface, because the fixture already derives from the test base class
// and may not inherit it twice.
class ActingPanelSpriteCutTest : public ActingRoundFlowTest, public ::testing::WithParamInterface<SpriteCut> {};

TEST_P(ActingPanelSpriteCutTest, LeavesTheSpritesOutAndTheRoundPlayed)
{
    graphics_ = 1;
    // The last number is the bytes kept, so the member exists but is too short to be read.
    cuts_ = { { GetParam().archive, GetParam().member, 2 } };
    player_.UseKeys(true);
    RunContest(8);
    EXPECT_TRUE(Logged(GetParam().log));
    EXPECT_EQ(drawn_, 1);
    ASSERT_EQ(turns_.size(), 4u);
    for (const TurnSeen &t : turns_) {
        // The default moves are never 0, so this shows the player still made a real choice through
        // the panel.
        EXPECT_TRUE(t.moves[0] == kPlayerA || t.moves[0] == kPlayerB) << t.moves[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ActingPanelSpriteCutTest,
    ::testing::Values(SpriteCut { 46, 4, "panel's sprite palettes" },
        SpriteCut { 46, 45, "panel sprite member 45 of archive 46" },
        SpriteCut { 46, 43, "panel sprite member 43 of archive 46" },
        SpriteCut { 27, 250, "cursor (archive 27" },
        SpriteCut { 27, 80, "cursor (archive 27" }));

// The panel's members of archive 45 missing, short or unreadable: the
// panel runs undrawn, says so, and the player still chooses every turn.
struct PanelCut {
    u32 member;
    // Bytes left of the member; 0 leaves it empty.
    u32 keep;
    const char *log;
};

class ActingPanelCutTest : public ActingRoundFlowTest, public ::testing::WithParamInterface<PanelCut> {};

TEST_P(ActingPanelCutTest, LeavesThePanelUndrawnAndTheRoundPlayed)
{
    graphics_ = 1;
    cuts_ = { { 45, GetParam().member, GetParam().keep } };
    // Set to 1 first, so the 0 expected below must have been read from a panel that existed during
    // the round.
    panelDrawn_ = 1;
    RunContest(8);
    EXPECT_EQ(panelDrawn_, 0);
    EXPECT_TRUE(Logged(GetParam().log));
    EXPECT_EQ(drawn_, 1) << "the stage is drawn without the panel";
    // Bits 2 and 3 stand for the move and judge screens, 4 + 8 = 0xC; both must have been shown at
    // some point, in whatever order.
    EXPECT_EQ(panelScreens_ & 0xC, 0xCu) << "move and judge screens shown";
    ASSERT_EQ(turns_.size(), 4u);
    for (const TurnSeen &t : turns_) {
        EXPECT_TRUE(t.moves[0] == kPlayerA || t.moves[0] == kPlayerB) << t.moves[0];
    }
}

// The first two are rejected for their size alone, while the members kept to 24 bytes are found
// but fail when read as a tilemap or palette, which gives another log line.
INSTANTIATE_TEST_SUITE_P(Members, ActingPanelCutTest,
    ::testing::Values(PanelCut { 11, 0, "panel member 11 of archive 45 missing or short" },
        PanelCut { 40, 6, "panel member 40 of archive 45 missing or short" },
        PanelCut { 6, 24, "panel tilemap 6 of archive 45 unreadable" },
        PanelCut { 31, 24, "panel palette 31 of archive 45 unreadable" }));

// Printing: an at-once row (46) is done in its frame, another (41) still
// prints unlinked at the saved speed; linked every other row prints at
// speed 1. The template kinds fill their slots: kind 28 from its list up
// to the end mark, kind 4 even for move 0; a bad kind or missing
// placeholders fill nothing.
TEST_F(ActingRoundFlowTest, MessagesPrintAtOnceOnlyWhenTheirRowSaysAndKindsFillTheirSlots)
{
    graphics_ = 1;
    bool ran = false;
    during_ = [&ran](ContestActingRoundData *data) {
        ran = true;
        // Done inside the running round because printing needs its windows, fonts and message
        // data. The second message is still printing when the hook returns, and the round must go
        // on from there to its fourth turn.
        ContestActingDisplay_PrintRoundMessage(data, 46, &data->payload.params, nullptr);
        EXPECT_FALSE(ContestActingDisplay_IsPrinting(data)) << "row 46 is printed at once";
        ContestActingDisplay_PrintRoundMessage(data, 41, &data->payload.params, nullptr);
        EXPECT_TRUE(ContestActingDisplay_IsPrinting(data)) << "row 41 prints letter by letter";
        EXPECT_EQ(ContestActingDisplay_GetPrintSpeed(data->manager, 1), 0u);
        EXPECT_GE(ContestActingDisplay_GetPrintSpeed(data->manager, 0), 1u);
        // A copy, so that the linked flag changes the print speed asked for here but not the round
        // still being played.
        ContestManager linked = *data->manager;
        linked.linked = 1;
        EXPECT_EQ(ContestActingDisplay_GetPrintSpeed(&linked, 0), 1u);
        StringTemplate *words = data->display.words;
        ASSERT_NE(words, nullptr);
        const ContestMessageParams params { 1, 2, 0, 3, 1 };
        // The value 4 ends the list, since contestants are numbered 0 to 3. This one stops after
        // two names, so the later entries are ignored; the next has five before its mark, and its
        // 0 entries count as contestants.
        const u8 list[6] = { 1, 2, 4, 0, 0, 4 };
        const u8 full[6] = { 0, 3, 2, 1, 0, 4 };
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 28, nullptr, list), 2u);
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 28, nullptr, full), 5u);
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 4, &params, nullptr), 1u) << "move 0 is named";
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 27, &params, nullptr), 3u);
        // Kind 1 fills its slot without any parameters, whereas kind 5 needs them and fills
        // nothing when given null.
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 1, nullptr, nullptr), 1u);
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 0, nullptr, nullptr), 0u);
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 5, nullptr, nullptr), 0u);
        EXPECT_EQ(ContestActingDisplay_FillMessageTemplate(data, words, 29, &params, nullptr), 0u);
    };
    RunContest(8);
    EXPECT_TRUE(ran);
    // The extra messages printed by the hook must not have stalled or shortened the round.
    EXPECT_EQ(turns_.size(), 4u);
}

} // namespace
