// The dance round as the contest flow runs it: home's person creates a
// rehearsal dance contest (mode 6) at rank 2 of type 0 with command 250 and
// runs it with 257; the round runs as the field's child with the music of
// row 2 at level 1, the player's key presses are judged by their frame
// offsets from the half-beat grid, the stage rotates, the dance scores and
// the standing are written and the map comes back. The test tree holds no
// dance music: the clock counts frames alone after the intro's length.
#include "game/contests/contest.h"
#include "game/contests/dance_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "port/port_config.h"
#include "reg/reg_memory.h"
#include "port/port_game.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/display_scene.h"
#include "support/dress_up_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

std::vector<std::string> sLog;
void CaptureLog(const char *line)
{
    sLog.emplace_back(line);
}

constexpr SimButton kButtonOf[4] = { SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT };

class DanceRoundFlowTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        return banks;
    }
    void WriteExtraData() override
    {
        test::WriteDressUpScene({ species_ });
        test::WriteContestArchive(test::DefaultContestData(species_));
        if (spritesMissing_) {
            // Archive 46 without the dance round's sprites.
            std::vector<test::ContestMemberCut> cuts;
            for (u32 member : { 6u, 55u, 56u, 57u, 58u, 59u, 60u, 61u, 62u, 63u, 76u, 77u, 78u, 88u, 89u, 90u, 97u, 98u, 99u }) {
                cuts.push_back({ 46, member, 0 });
            }
            test::WriteContestGraphicsArchives(true, cuts);
        }
        if (shortGraphics_) {
            // Archive 45 ends before the stage's members; archive 46 as usual.
            test::WriteContestGraphicsArchives();
            test::WriteGameArchive(45, std::vector<std::vector<u8>>(10));
        }
    }

    void TearDown() override
    {
        PortConfig_Get()->fps60 = savedFps60_;
        SceneField::TearDown();
        Contest_RegisterFieldCalls(nullptr);
        Contest_SetLogSink(nullptr);
    }

    void Frame1(const std::vector<SimButton> &buttons = {})
    {
        Frame(buttons);
        VBlank_RunCallback();
        BlendFade_Update();
        Sound_Update();
    }

    bool RunUntil(const std::function<bool()> &done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame1();
        }
        return done();
    }

    void StartContest(u16 mode, u16 rank, u16 type)
    {
        sLog.clear();
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::CreateContest).Value(rank).Value(type).Value(mode).Value(0);
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        Port_OpenDoors();
        Contest_SetLogSink(CaptureLog);
        test::StartPxiChannel();
        Input_Init();
        CreatureRecord creature = test::MakeCreature({ .species = species_ });
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        ASSERT_TRUE(RunUntil([] { return ContestDanceRound_GetRunning() != nullptr; }, 900)) << "the round starts";
        round_ = ContestDanceRound_GetRunning();
        manager_ = round_->manager;
    }

    // Frames until the round's own contestant follows in the second half of
    // a segment with the leader's moves known.
    bool ToFollowersHalf(u32 turn)
    {
        return RunUntil(
            [this, turn] {
                return round_->turnTask != nullptr && round_->turn.turnIndex == turn
                    && round_->segmentStart > 0 && DanceRound_Elapsed(round_) >= round_->state.segment / 2 + 1
                    && DanceRound_Elapsed(round_) < round_->state.segment / 2 + 4;
            },
            3000);
    }

    // Presses the button so that the turn judges it at elapsed e.
    void PressAt(u32 e, u32 button)
    {
        while (DanceRound_Elapsed(round_) < e) {
            Frame1();
        }
        Frame1({ kButtonOf[button & 3] });
        Frame1();
    }

    void FinishRound()
    {
        ASSERT_TRUE(RunUntil([this] { return round_->ended == 1; }, 6000)) << "the round ends";
        state_ = round_->state;
        shown_ = round_->shown;
        applied_.assign(round_->applied, round_->applied + std::min<u32>(round_->appliedCount, DANCE_APPLIED_LOG));
        appliedCount_ = round_->appliedCount;
        for (u32 i = 0; i < 4; ++i) {
            order_[i] = manager_->order[i];
            danceScores_[i] = manager_->scores[i].danceScore;
        }
        ASSERT_TRUE(RunUntil([] { return ContestDanceRound_GetRunning() == nullptr; }, 300));
        EXPECT_FALSE(Heap_Exists(CONTEST_DANCE_HEAP)) << "heap 23 goes with the round";
        ASSERT_TRUE(RunUntil([this] { return FieldSystem_IsMapActive(fieldSystem_); }, 600)) << "back on the map";
        for (int i = 0; i < 20; ++i) {
            Frame1();
        }
        Frame({ SIM_BUTTON_A });
        RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 200);
    }

    // The own move judged last.
    DanceMove LastOwnMove() const
    {
        for (u32 i = round_->appliedCount; i-- > 0;) {
            const DanceMove &m = round_->applied[i % DANCE_APPLIED_LOG];
            if (m.contestant == 0) {
                return m;
            }
        }
        return {};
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

    u16 species_ = 25;
    s32 savedFps60_ = PortConfig_Get()->fps60;
    bool shortGraphics_ = false;
    bool spritesMissing_ = false;
    ContestDanceRoundWork *round_ = nullptr;
    ContestManager *manager_ = nullptr;
    DanceRoundState state_ {};
    DanceShown shown_ {};
    std::vector<DanceMove> applied_;
    u32 appliedCount_ = 0;
    u8 order_[4] {};
    s16 danceScores_[4] {};
};

// Mode 6, rank 2, type 0: row 2 (tempo 100, P 180,000, L 216) at level 1.
// In turn 0 the player stands at the back right and follows contestant 3:
// its first copy exactly on the grid point is perfect (grade 0), the second
// 2 frames late still perfect at grade 1 (the row's good is a frame wider
// than its perfect), the third in the wrong direction a miss with 1778 and
// the fourth 3 frames late a plain miss. The game runs at 60 frames a second
// here, its default: the clock's frames, and so the offsets, are two of them.
TEST_F(DanceRoundFlowTest, ARehearsalDanceJudgesThePressesByTheirOffsetsAndWritesTheStanding)
{
    PortConfig_Get()->fps60 = 1;
    ASSERT_EQ(DanceRound_VBlanksPerClockFrame(), 2u);
    StartContest(6, 2, 0);
    EXPECT_TRUE(Logged("runs undrawn")) << "no archive 45 here";
    // A peer's moves that name no contestant of its own, or come short, are dropped before use.
    DanceMove hostile {};
    hostile.contestant = 200;
    hostile.kind = 1;
    hostile.flags = DANCE_MOVE_VALID;
    ContestDanceRound_OnMove(0, sizeof hostile, &hostile, nullptr);
    hostile.contestant = 2; // a computer's slot, sent by the player's machine
    ContestDanceRound_OnMove(0, sizeof hostile, &hostile, nullptr);
    ContestDanceRound_OnMove(0, 4, &hostile, nullptr);
    EXPECT_EQ(round_->movesDropped, 2u);
    EXPECT_EQ(round_->appliedCount, 0u);
    ASSERT_TRUE(ToFollowersHalf(0));
    EXPECT_EQ(round_->state.beat, 180000u);
    EXPECT_EQ(round_->state.segment, 216u);
    EXPECT_EQ(round_->state.level, 1);
    EXPECT_EQ(round_->state.sequence, 1205u);
    EXPECT_EQ(round_->ownOrder, 3) << "the player starts at the back right";
    EXPECT_EQ(round_->turn.leader, 3);
    EXPECT_EQ(round_->panel.layout, 1) << "the buttons are up during a turn";
    DanceMove leads[4];
    for (u32 k = 0; k < 4; ++k) {
        leads[k] = round_->leaderSlots[k];
        ASSERT_NE(leads[k].flags & DANCE_MOVE_VALID, 0) << "the computer leader made four moves, " << k;
    }
    auto target = [](u32 slot) { return ((slot + 12) * 90000 + 5000) / 10000; };
    const u32 offsets[4] = { 0, 2, 0, 3 };
    const u8 judgements[4] = { 0, 0, 2, 2 };
    const u8 grades[4] = { 0, 1, 4, 4 };
    for (u32 k = 0; k < 4; ++k) {
        const u32 leaderButton = leads[k].kind - 1u;
        const u32 button = k == 2 ? (leaderButton + 1) & 3 : leaderButton;
        Sound_ResetEffectLog();
        PressAt(target(leads[k].slot) + offsets[k], button);
        const DanceMove m = LastOwnMove();
        EXPECT_EQ(m.elapsed, target(leads[k].slot) + offsets[k]) << k;
        EXPECT_EQ(m.judgement, judgements[k]) << k;
        EXPECT_EQ(m.grade, grades[k]) << k;
        EXPECT_EQ(m.orderPosition, 3) << k;
        if (k == 2) {
            EXPECT_NE(m.flags & DANCE_MOVE_WRONG_KIND, 0);
            EXPECT_EQ(Sound_CountLoggedEffect(1778), 1u);
        }
        if (k == 3) {
            EXPECT_EQ(Sound_CountLoggedEffect(1526), 1u);
            EXPECT_NE(m.flags & DANCE_MOVE_LAST, 0);
        }
    }
    const u16 afterTurn0 = round_->state.danceScore[0];
    EXPECT_EQ(afterTurn0, 4) << "2 + 2 + 0 + 0";
    ASSERT_TRUE(RunUntil([this] { return round_->shown.rotations == 1; }, 1200)) << "the stage rotates";
    FinishRound();
    const CreatureRecord *own = Party_GetCreature(SaveData_GetParty(save_), 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Creature_GetValue(own, CREATURE_VALUE_SPECIES, nullptr), species_)
        << "the party is as it was";
    EXPECT_EQ(shown_.rotations, 3) << "no rotation after the fourth turn";
    EXPECT_EQ(state_.turn, 4);
    // The player led turn 3 without a press: only its copies of turn 0 scored.
    EXPECT_EQ(danceScores_[0], static_cast<s16>(state_.danceScore[0]));
    EXPECT_EQ(danceScores_[0], 4);
    for (u32 c = 1; c < 4; ++c) {
        EXPECT_EQ(danceScores_[c], static_cast<s16>(state_.danceScore[c])) << c;
        EXPECT_GT(danceScores_[c], 0) << "computer dancers score, " << c;
    }
    // The order is the standing: each slot once, the best first.
    u32 seen = 0;
    for (u8 o : order_) {
        seen |= 1u << o;
    }
    EXPECT_EQ(seen, 0xFu);
    u8 places[4];
    DanceRound_TintPlaces(state_.danceScore, places);
    for (u32 c = 0; c < 4; ++c) {
        EXPECT_EQ(shown_.dancerFade[c], places[c] * 4) << "the final tint by place, " << c;
    }
    // Turns 0-2: a computer leader and two computer followers, 4 moves each in
    // each segment; turn 3's followers have no lead to copy; the player's 4.
    EXPECT_EQ(appliedCount_, 3u * 2 * 12 + 4);
}

// Species 50 cannot jump: its entrance is a shake.
TEST_F(DanceRoundFlowTest, ADancerThatCannotJumpShakesOnItsEntrance)
{
    species_ = 50;
    StartContest(6, 0, 1);
    ASSERT_TRUE(RunUntil([this] { return round_->shown.entrance != 0; }, 600));
    EXPECT_EQ(round_->shown.entrance, 2);
    EXPECT_EQ(round_->canJump[0], 0);
    FinishRound();
    EXPECT_EQ(state_.moves, 3) << "rank 0 dances 3 moves a segment";
    EXPECT_EQ(appliedCount_, 3u * 2 * 3 * 3) << "3 computer dancers, 3 moves";
}

// Archive 45 without the stage's members: logged, the round runs undrawn
// to its end and the standing is written.
TEST_F(DanceRoundFlowTest, WithoutTheStageMembersTheRoundRunsUndrawnToItsEnd)
{
    shortGraphics_ = true;
    StartContest(6, 2, 0);
    EXPECT_TRUE(Logged("runs undrawn"));
    EXPECT_EQ(round_->drawnScreens, 0);
    FinishRound();
    EXPECT_EQ(state_.turn, 4);
    EXPECT_EQ(appliedCount_, 3u * 2 * 12);
}

u16 MainBgColour(u32 index)
{
    u16 colour = 0;
    std::memcpy(&colour, PaletteImage + MAIN_BG_PALETTE_OFFSET + index * 2, 2);
    return colour;
}

// c + (to - c) x n / 16 per component.
u16 Toward(u16 from, u16 to, s32 n)
{
    u16 out = 0;
    for (u32 shift = 0; shift <= 10; shift += 5) {
        const s32 a = (from >> shift) & 31;
        const s32 b = (to >> shift) & 31;
        out = static_cast<u16>(out | ((a + (b - a) * n / 16) & 31) << shift);
    }
    return out;
}

// Archive 46 without the dance round's sprites: the stage and dancers are
// drawn without them (logged) and the round ends as ever. The stage's
// palettes show the leader's tints, the followers' cue flash and the
// rotation's fade toward black.
TEST_F(DanceRoundFlowTest, WithoutItsSpritesTheStageIsDrawnWithoutThemAndTheRoundEnds)
{
    spritesMissing_ = true;
    StartContest(6, 2, 0);
    EXPECT_EQ(round_->drawnScreens, 1);
    EXPECT_EQ(round_->drawn.spriteManager, nullptr);
    EXPECT_TRUE(Logged("drawn without them"));
    EXPECT_TRUE(Logged("particles missing")) << "no archive 61 here";
    const u16 backdrop = round_->drawn.stagePalette[4]; // palette 0, a tinted one
    const u16 flashed = round_->drawn.stagePalette[3 * 16 + 4]; // palette 3, the followers' cue
    ASSERT_NE(backdrop, 0);
    EXPECT_EQ(MainBgColour(4), backdrop) << "untinted before the turn";
    // {tint colour, sixteenths} by stage tint 1-5.
    const u16 tints[6][2] = { { 0, 0 }, { 0x001F, 7 }, { 0x7C00, 7 }, { 0x03E0, 7 }, { 0x27FF, 8 }, { 0, 7 } };
    bool tinted = false;
    bool flash = false;
    bool dark = false;
    for (int i = 0; i < 3000 && !(tinted && flash && dark); ++i) {
        Frame1();
        const u32 tint = round_->shown.stageTint;
        if (tint != 0 && round_->shown.stageDark == 0 && !tinted) {
            EXPECT_EQ(MainBgColour(4), Toward(backdrop, tints[tint][0], tints[tint][1])) << "tint " << tint;
            EXPECT_EQ(MainBgColour(3 * 16 + 4), flashed) << "palette 3 takes no tint";
            tinted = true;
        }
        if (round_->shown.cueFlash == 9 && round_->shown.cueFlashFollower == 1 && !flash) {
            EXPECT_EQ(MainBgColour(3 * 16 + 4), Toward(flashed, 0x7FFF, 9)) << "the followers' palette toward white";
            flash = true;
        }
        if (round_->shown.stageDark == 6 && round_->shown.stageTint == 0 && !dark) {
            EXPECT_EQ(MainBgColour(4), Toward(backdrop, 0, 6)) << "6/16 toward black while rotating";
            dark = true;
        }
    }
    EXPECT_TRUE(tinted && flash && dark) << tinted << flash << dark;
    // A press shows the button's looks in turn in layer 4's characters (its
    // tiles from row 0, column 18 for down): pressed, half-way back, released.
    ASSERT_TRUE(ToFollowersHalf(round_->turn.turnIndex == 0 ? 1 : round_->turn.turnIndex + 1));
    const auto look = [] {
        const u8 *tile = test::BgImage(1) + 18 * 32;
        return static_cast<u32>(tile[0] << 8 | tile[3 * 4]);
    };
    EXPECT_EQ(look(), 0x3322u) << "released";
    std::vector<u32> seen;
    Frame1({ SIM_BUTTON_DOWN });
    for (int i = 0; i < 16; ++i) {
        if (seen.empty() || seen.back() != look()) {
            seen.push_back(look());
        }
        Frame1();
    }
    EXPECT_EQ(seen, (std::vector<u32> { 0x3333u, 0x2233u, 0x3322u }));
    FinishRound();
    EXPECT_EQ(state_.turn, 4);
    EXPECT_EQ(appliedCount_, 3u * 2 * 12 + 1) << "the computers' moves and the press";
}

} // namespace
