// The dance round's rules over a bare round record: the music and level
// tables, the tempo, the beat clock and its drift rule, the turn timeline,
// judging, applying moves (scores, leader slots, team effects, sounds),
// the computer dancers, the standing, the display records, the panel and
// the checks on a peer's moves; and the owner's steps that send nothing.
#include "game/contests/dance_round.h"
#include "game/sound/sound.h"
#include "game/system/frame/game_port.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class DanceRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        std::memset(&manager_, 0, sizeof manager_);
        manager_.playerCount = 1;
        manager_.rank = 2;
        std::memset(&round_, 0, sizeof round_);
        round_.manager = &manager_;
        UseRow(2, 1);
        Sound_ResetEffectLog();
        Random_SetSeed(99);
    }

    void UseRow(u32 row, u32 level)
    {
        DanceRound_ComputeTempo(&round_.state, DanceRound_GetMusicRow(row), level);
        round_.turn.music = *DanceRound_GetMusicRow(row);
    }

    DanceMove Move(u8 contestant, u8 kind, u8 judgement, u8 grade, u8 slot, u8 order, u8 flags = DANCE_MOVE_VALID)
    {
        DanceMove m {};
        m.contestant = contestant;
        m.kind = kind;
        m.judgement = judgement;
        m.grade = grade;
        m.slot = slot;
        m.orderPosition = order;
        m.flags = flags;
        return m;
    }

    ContestManager manager_;
    ContestDanceRoundWork round_;
};

TEST(DanceTablesTest, TempoAndSegmentLengthPerMusicRow)
{
    struct Case {
        u32 row;
        u32 level;
        u32 beat;
        u32 segment;
        u32 intro;
        u32 moves;
        u32 sequence;
    };
    const Case cases[] = {
        { 0, 0, 150000, 240, 600000, 3, 1177 },
        { 1, 0, 150000, 240, 600000, 4, 1179 },
        { 2, 1, 180000, 216, 540000, 4, 1205 },
        { 3, 1, 300000, 360, 900000, 4, 1209 },
        { 4, 0, 120000, 192, 480000, 4, 1207 },
        { 5, 0, 136363, 218, 545452, 4, 1206 },
        { 6, 0, 128571, 206, 514284, 4, 1208 },
    };
    for (const Case &c : cases) {
        DanceRoundState state {};
        DanceRound_ComputeTempo(&state, DanceRound_GetMusicRow(c.row), c.level);
        EXPECT_EQ(state.beat, c.beat) << "row " << c.row;
        EXPECT_EQ(state.segment, c.segment) << "row " << c.row;
        EXPECT_EQ(state.intro, c.intro) << "row " << c.row;
        EXPECT_EQ(state.outro, c.intro) << "row " << c.row;
        EXPECT_EQ(state.ticksFactor, c.beat / 48) << "row " << c.row;
        EXPECT_EQ(state.moves, c.moves) << "row " << c.row << ": rank 0's row has 3";
        EXPECT_EQ(state.sequence, c.sequence) << "row " << c.row;
        // 48 music ticks are one beat of the clock: P / 10,000 frames, rounded.
        EXPECT_EQ(DanceRound_ExpectedClock(48, state.ticksFactor) - 1, (c.beat + 5000) / 10000) << "row " << c.row;
    }
}

TEST(DanceTablesTest, MusicAndLevelByRankAndTypeAndTheFixedLevelOfVersionZeroPlayers)
{
    ContestManager m {};
    struct Case {
        u8 rank;
        u8 type;
        u8 linked;
        u8 versionZero;
        u32 row;
        u32 level;
        u8 fixed;
    };
    const Case cases[] = {
        { 0, 3, 0, 0, 0, 0, 0 },
        { 1, 4, 0, 0, 1, 0, 0 },
        { 2, 0, 0, 0, 2, 1, 0 },
        { 3, 1, 0, 0, 3, 1, 0 },
        { 2, 2, 0, 0, 4, 0, 0 },
        { 3, 3, 0, 0, 5, 0, 0 },
        { 2, 4, 0, 0, 6, 0, 0 },
        { 3, 0, 1, 1, 1, 0, 1 },
        { 2, 0, 1, 0, 2, 1, 0 },
        { 3, 0, 0, 2, 2, 1, 0 }, // unlinked: the count is not read
    };
    for (const Case &c : cases) {
        m.rank = c.rank;
        m.type = c.type;
        m.linked = c.linked;
        m.versionZeroCount = c.versionZero;
        u32 row = 99;
        u32 level = 99;
        u8 fixed = 99;
        ContestDanceRound_GetMusicAndLevel(&m, &row, &level, &fixed);
        EXPECT_EQ(row, c.row) << int(c.rank) << "/" << int(c.type);
        EXPECT_EQ(level, c.level) << int(c.rank) << "/" << int(c.type);
        EXPECT_EQ(fixed, c.fixed) << int(c.rank) << "/" << int(c.type);
    }
    EXPECT_EQ(ContestDanceRound_GetLevelValue(0, 0), 14u);
    EXPECT_EQ(ContestDanceRound_GetLevelValue(1, 0), 15u);
    EXPECT_EQ(ContestDanceRound_GetLevelValue(0, 3), 256u);
    EXPECT_EQ(ContestDanceRound_GetLevelValue(1, 3), 240u);
    EXPECT_EQ(ContestDanceRound_GetLevelValue(0, 4), 32u);
    EXPECT_EQ(ContestDanceRound_GetLevelValue(1, 4), 24u);
}

TEST_F(DanceRulesTest, TurnsStartAfterTheIntroAndEachFormerTurnsSegmentsOutroAndIntro)
{
    // Row 2: intro and outro 3 beats of 18 frames, L 216.
    const u32 expected[4] = { 54, 594, 1134, 1674 };
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_EQ(DanceRound_TurnStart(&round_.state, 2, n), expected[n]) << n;
    }
    UseRow(5, 0); // 132: P 136363 does not divide evenly
    EXPECT_EQ(DanceRound_TurnStart(&round_.state, 2, 1), (2 * 545452u + 545452u) / 10000 + 2 * 218u);
}

// The smallest tick count whose clock is the target.
u32 TicksFor(u32 target, u32 factor)
{
    u32 ticks = 0;
    while (DanceRound_ExpectedClock(ticks, factor) < target) {
        ticks++;
    }
    return ticks;
}

TEST_F(DanceRulesTest, TheClockFollowsTheMusicAndForgivesAOneFrameLagFor19Frames)
{
    round_.counting = 1;
    const u32 factor = round_.state.ticksFactor;
    round_.clock = 0;
    DanceRound_StepClock(&round_, 0);
    EXPECT_EQ(round_.clock, 1) << "on time";
    // The music a frame ahead of the clock: tolerated 19 frames, set on the 20th.
    round_.clock = 10;
    for (int f = 0; f < 19; ++f) {
        const s64 before = round_.clock;
        DanceRound_StepClock(&round_, TicksFor(static_cast<u32>(before + 2), factor));
        EXPECT_EQ(round_.clock, before + 1) << "lag tolerated, frame " << f;
    }
    const s64 before = round_.clock;
    DanceRound_StepClock(&round_, TicksFor(static_cast<u32>(before + 2), factor));
    EXPECT_EQ(round_.clock, before + 2) << "the twentieth frame behind sets it";
    EXPECT_EQ(round_.drift, 0u);
    // Two frames behind: set at once.
    round_.clock = 100;
    DanceRound_StepClock(&round_, TicksFor(104, factor));
    EXPECT_EQ(round_.clock, 104);
    // Ahead of the music: set back.
    round_.clock = 300;
    DanceRound_StepClock(&round_, TicksFor(120, factor));
    EXPECT_EQ(round_.clock, 120);
}

// The music's tick count after v V-blanks of a host running at 60 a second:
// the sound driver's frames (64 x 2,728 cycles of its 33,513,982 Hz clock)
// each add the tempo to a counter that ticks at 240, so a beat of 48 ticks
// lasts 60 / tempo seconds.
u32 MusicTicksAt(u64 vblanks, u32 tempo)
{
    const u64 driverFrames = vblanks * 33513982ull / (60ull * 64 * 2728);
    return static_cast<u32>(driverFrames * tempo / 240);
}

class GamePortSwitch {
public:
    explicit GamePortSwitch(s32 fps60)
        : saved_(GamePort_Get())
        , fps60_(fps60)
    {
        port_ = *saved_;
        port_.fps60 = &fps60_;
        GamePort_Register(&port_);
    }
    ~GamePortSwitch() { GamePort_Register(saved_); }
    GamePortSwitch(const GamePortSwitch &) = delete;
    GamePortSwitch &operator=(const GamePortSwitch &) = delete;

private:
    const GamePort *saved_;
    GamePort port_ {};
    s32 fps60_;
};

// The clock's frames are the game's 30 a second (a beat, 60 / tempo s, is
// P / 10,000 = 1,800 / tempo of them). At 60 game frames a second it steps
// on every other V-blank and follows each row's music, hardly ever set back
// after the intro; stepping on every V-blank it ran ahead and was set back
// about every other frame. With "60Fps" off each V-blank steps it.
TEST_F(DanceRulesTest, TheClockStepsEveryOtherVBlankAt60FramesASecondAndKeepsToTheMusic)
{
    {
    GamePortSwitch fullRate(1);
    ASSERT_EQ(DanceRound_VBlanksPerClockFrame(), 2u);
    for (u32 row = 0; row < DANCE_MUSIC_ROWS; ++row) {
        UseRow(row, 0);
        const u32 tempo = DanceRound_GetMusicRow(row)->tempo;
        const u32 intro = round_.state.intro / 10000;
        for (const bool everyVBlank : { false, true }) {
            std::memset(&round_.clock, 0, sizeof round_.clock);
            round_.clockPhase = 0;
            round_.clockSteps = 0;
            round_.drift = 0;
            round_.silentFrames = 0;
            u32 resyncs = 0;
            u32 steps = 0;
            for (u64 v = 1; v <= 60 * 40; ++v) {
                const s64 before = round_.clock;
                const u32 ticks = MusicTicksAt(v, tempo);
                if (everyVBlank) {
                    DanceRound_StepClock(&round_, ticks);
                    steps++;
                } else {
                    const bool due = round_.clockPhase == 0;
                    DanceRound_RunClock(&round_, ticks);
                    const u32 taken = DanceRound_TakeClockSteps(&round_);
                    if (!due) {
                        EXPECT_EQ(taken, 0u);
                        EXPECT_EQ(round_.clock, before) << "row " << row << ", V-blank " << v;
                        continue;
                    }
                    EXPECT_EQ(taken, static_cast<u32>(std::max<s64>(0, round_.clock - before)));
                    steps++;
                }
                if (round_.clock != before + 1 && before > intro) {
                    resyncs++;
                }
            }
            if (everyVBlank) {
                EXPECT_GT(resyncs, steps / 4) << "row " << row << ": a clock of 60 a second runs ahead";
            } else {
                EXPECT_EQ(steps, 60u * 20) << "row " << row;
                // Left: the rare set-back where the truncated factor and the
                // driver's 191.96 frames a second let the clock creep ahead.
                EXPECT_LE(resyncs, steps / 100) << "row " << row;
                const s64 expected = DanceRound_ExpectedClock(MusicTicksAt(60 * 40, tempo), round_.state.ticksFactor);
                EXPECT_LE(std::abs(round_.clock - expected), 1) << "row " << row;
            }
        }
    }
    }
    GamePortSwitch halfRate(0);
    EXPECT_EQ(DanceRound_VBlanksPerClockFrame(), 1u);
    round_.clock = 5;
    round_.clockPhase = 0;
    round_.state.intro = 0;
    DanceRound_RunClock(&round_, 0);
    EXPECT_EQ(DanceRound_TakeClockSteps(&round_), 1u) << "a game frame of two V-blanks steps the clock each time";
}

// The music's tick count at a time of a host that runs its V-blanks at any
// rate (the sound driver's frames as in MusicTicksAt).
u32 MusicTicksAtMicros(u64 micros, u32 tempo)
{
    const u64 driverFrames = micros * 33513982ull / (1000000ull * 64 * 2728);
    return static_cast<u32>(driverFrames * tempo / 240);
}

// The frames the turn task counts its cooldowns in are the clock's, which
// follow the music whatever the V-blank rate: at the 60 fps cap, a host
// without the cap (250 V-blanks a second, the clock set back most steps)
// and a slow one, ten seconds of music pass the same 300 frames or so, and
// every frame taken is one the clock moved.
TEST_F(DanceRulesTest, TheCooldownFramesAreTheMusicsWhateverTheVBlankRate)
{
    GamePortSwitch fullRate(1);
    const u32 tempo = DanceRound_GetMusicRow(2)->tempo;
    for (const u32 perSecond : { 60u, 250u, 45u }) {
        SCOPED_TRACE(perSecond);
        std::memset(&round_.clock, 0, sizeof round_.clock);
        round_.clockPhase = 0;
        round_.clockSteps = 0;
        round_.drift = 0;
        round_.silentFrames = 0;
        u32 taken = 0;
        s64 moved = 0;
        for (u64 v = 1; v <= perSecond * 10ull; ++v) {
            const s64 before = round_.clock;
            DanceRound_RunClock(&round_, MusicTicksAtMicros(v * 1000000 / perSecond, tempo));
            moved += std::max<s64>(0, round_.clock - before);
            taken += DanceRound_TakeClockSteps(&round_);
        }
        EXPECT_EQ(static_cast<s64>(taken), moved);
        EXPECT_NEAR(static_cast<double>(taken), 300.0, 3.0) << "ten seconds of the music's 30 frames";
    }
}

// The clock stepping on time, 30 a second, against a music started at any
// point of a clock frame: the whole-tick count shows a tick late by up to a
// tick's time, and that alone (row 5's 3.52 ticks a frame fall at a new
// point of each frame) must not set the clock back. A music running really
// slow or fast still moves it, and it stays within a frame of the music.
TEST_F(DanceRulesTest, TheClockOnTimeIsNotSetBackByTheWholeTickCountButADriftStillMovesIt)
{
    struct Case {
        u32 row;
        double pace; // the music's seconds per second of the clock's
        u32 fewest;  // resyncs after the intro in 20 s, over the phases
        u32 most;
    };
    const Case cases[] = {
        { 0, 1.0, 0, 1 }, { 1, 1.0, 0, 1 }, { 2, 1.0, 0, 1 }, { 3, 1.0, 0, 1 },
        { 4, 1.0, 0, 1 }, { 5, 1.0, 0, 1 }, { 6, 1.0, 0, 1 },
        // 1 % slow: the clock gains 6 frames in 20 s and is set back each.
        { 5, 0.99, 5, 7 }, { 3, 0.99, 5, 7 },
        // 1 % fast: the music gains 6 frames; each is caught up.
        { 5, 1.01, 5, 7 }, { 3, 1.01, 5, 7 },
    };
    for (const Case &c : cases) {
        UseRow(c.row, 0);
        const u32 tempo = DanceRound_GetMusicRow(c.row)->tempo;
        const u32 intro = round_.state.intro / 10000;
        for (u64 phase = 0; phase < 33333; phase += 1111) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << ", pace " << c.pace << ", phase " << phase << " us");
            std::memset(&round_.clock, 0, sizeof round_.clock);
            round_.drift = 0;
            round_.silentFrames = 0;
            u32 resyncs = 0;
            s64 worst = 0;
            for (u64 k = 1; k <= 30 * 20; ++k) {
                const u64 micros = static_cast<u64>(static_cast<double>(k * 1000000 / 30) * c.pace) + phase;
                const u32 ticks = MusicTicksAtMicros(micros, tempo);
                const s64 before = round_.clock;
                DanceRound_StepClock(&round_, ticks);
                if (before > intro) {
                    resyncs += round_.clock != before + 1 ? 1 : 0;
                    worst = std::max<s64>(worst,
                        std::abs(round_.clock - DanceRound_ExpectedClock(ticks, round_.state.ticksFactor)));
                }
            }
            EXPECT_GE(resyncs, c.fewest);
            EXPECT_LE(resyncs, c.most);
            EXPECT_LE(worst, 1);
        }
    }
}

// The input's cooldown after a press lasts P / 10,000 - 2 clock frames
// however many game frames they take.
TEST_F(DanceRulesTest, TheInputCooldownCountsClockFrames)
{
    test::StartPxiChannel();
    test::ReleaseAllInput();
    Input_Init();
    Input_Update();
    DancePanel_Init(&round_.panel);
    DancePanel_Show(&round_.panel, 1, 1);
    DanceInput input {};
    s32 button = -1;
    round_.turnClockSteps = 0;
    DanceInput_Poll(&round_, &input, &button, 0, 0);
    ASSERT_EQ(input.state, 1);
    input.state = 1;
    input.cooldown = static_cast<u8>(round_.state.beat / 10000 - 2); // 16 at row 2
    const u8 start = input.cooldown;
    u32 frames = 0;
    while (input.cooldown > 0 && frames < 200) {
        // Two game frames a clock frame at 60 a second.
        round_.turnClockSteps = static_cast<u8>(frames % 2);
        DanceInput_Poll(&round_, &input, &button, 0, 0);
        frames++;
    }
    EXPECT_EQ(frames, 2u * start);
    EXPECT_EQ(round_.panel.dim, 0) << "undimmed when it ends";
}

// A music that never plays: the clock is set back to 1 during the intro's
// length, then counts frames alone, so the first turn still starts.
TEST_F(DanceRulesTest, ASilentMusicLetsTheClockCountFramesAfterTheIntrosLength)
{
    round_.counting = 1;
    const u32 intro = round_.state.intro / 10000; // 54
    for (u32 f = 0; f < intro; ++f) {
        DanceRound_StepClock(&round_, 0);
        EXPECT_EQ(round_.clock, 1) << f;
    }
    for (u32 f = 0; f < 200; ++f) {
        DanceRound_StepClock(&round_, 0);
    }
    EXPECT_EQ(round_.clock, 201) << "1, then a frame more each frame";
    EXPECT_GE(static_cast<u32>(round_.clock), DanceRound_TurnStart(&round_.state, 2, 0));
    // The music coming in later is followed again.
    const u32 ticks = (500 * 10000) / round_.state.ticksFactor;
    DanceRound_StepClock(&round_, ticks);
    EXPECT_EQ(round_.clock, DanceRound_ExpectedClock(ticks, round_.state.ticksFactor));
}

TEST(DanceJudgingTest, NearestSlotTiesGoToTheEarlierPointAndGradesFollowTheThresholds)
{
    struct Case {
        u32 e;
        u32 beat;
        u32 error;
        u32 slot;
    };
    const Case cases[] = {
        { 9, 120000, 3, 1 },  // between 6 and 12: the earlier
        { 10, 120000, 2, 2 }, // nearer 12
        { 12, 120000, 0, 2 },
        { 0, 180000, 0, 0 },  // the segment's first frame
        { 13, 180000, 4, 1 }, // 9 and 18: 13 is nearer 9
        { 14, 180000, 4, 2 },
        { 216, 180000, 0, 24 },
    };
    for (const Case &c : cases) {
        u32 error = 99;
        u32 slot = 99;
        DanceMove_NearestSlot(c.e, c.beat, &error, &slot);
        EXPECT_EQ(error, c.error) << "e " << c.e;
        EXPECT_EQ(slot, c.slot) << "e " << c.e;
    }
    const u8 th[4] = { 1, 2, 2, 2 };
    const u8 wide[4] = { 1, 2, 3, 4 };
    struct Grade {
        u32 error;
        const u8 *th;
        u8 judgement;
        u8 grade;
    };
    const Grade grades[] = {
        { 0, th, 0, 0 },
        { 1, th, 0, 0 },
        { 2, th, 0, 1 },
        { 3, th, 2, 4 },
        { 255, th, 2, 4 },
        { 3, wide, 1, 2 },
        { 4, wide, 1, 3 },
        { 5, wide, 2, 4 },
    };
    for (const Grade &g : grades) {
        u8 judgement = 9;
        u8 grade = 9;
        DanceMove_Grade(g.error, g.th, &judgement, &grade);
        EXPECT_EQ(judgement, g.judgement) << g.error;
        EXPECT_EQ(grade, g.grade) << g.error;
    }
}

TEST_F(DanceRulesTest, AFollowerMatchesTheLeaderHalfASegmentLaterOrMisses)
{
    const u8 *th = round_.turn.music.thresholds; // 1, 2, 2, 2
    round_.leaderSlots[0] = Move(3, 2, 0, 0, 4, 0);
    round_.leaderSlots[1] = Move(3, 3, 0, 0, 7, 0, 0); // not used
    // S = 24: the copy of slot 4 is slot 16, at (16 x 90,000 + 5,000) / 10,000 = 144.
    struct Case {
        u32 e;
        u32 button;
        u8 judgement;
        u8 grade;
        u8 flags;
        u8 slot;
    };
    const Case cases[] = {
        { 144, 1, 0, 0, DANCE_MOVE_VALID, 16 },
        { 146, 1, 0, 1, DANCE_MOVE_VALID, 16 },
        { 147, 1, 2, 4, DANCE_MOVE_VALID, 16 },                         // too far off
        { 144, 0, 2, 4, DANCE_MOVE_VALID | DANCE_MOVE_WRONG_KIND, 16 }, // right time, wrong way
        { 153, 1, 2, 4, DANCE_MOVE_VALID, 17 },                         // a slot late: nothing to copy there
        { 135, 1, 2, 4, DANCE_MOVE_VALID, 15 },                         // a slot early
        { 171, 2, 2, 4, DANCE_MOVE_VALID, 19 },                         // slot 7's leader move is not in use
    };
    for (const Case &c : cases) {
        DanceMove move {};
        DanceMove_Judge(0, c.button, c.e, round_.state.beat, th, &move, round_.leaderSlots, 2, 0, 4, 1);
        EXPECT_EQ(move.judgement, c.judgement) << "e " << c.e;
        EXPECT_EQ(move.grade, c.grade) << "e " << c.e;
        EXPECT_EQ(move.flags, c.flags) << "e " << c.e;
        EXPECT_EQ(move.slot, c.slot) << "e " << c.e;
        EXPECT_EQ(move.kind, c.button + 1);
        EXPECT_EQ(move.orderPosition, 2);
    }
    DanceMove last {};
    DanceMove_Judge(0, 3, 36, round_.state.beat, th, &last, nullptr, 0, 3, 4, 1);
    EXPECT_EQ(last.flags, DANCE_MOVE_VALID | DANCE_MOVE_LAST) << "the fourth of four";
    EXPECT_EQ(last.judgement, 0);
}

TEST(DanceTurnWindowTest, TheLeaderInputsUntilAQuarterBeatBeforeMidSegmentAFollowerBeforeTheEnd)
{
    // Row 2: L 216, P 180,000: a quarter beat is 4 frames.
    struct Case {
        bool leads;
        u32 e;
        u32 made;
        bool open;
    };
    const Case cases[] = {
        { true, 0, 0, true },
        { true, 103, 0, true },
        { true, 104, 0, false },
        { true, 110, 0, false },
        { false, 107, 0, false }, // the leader's half
        { false, 108, 0, true },
        { false, 211, 0, true },
        { false, 212, 0, false },
        { true, 50, 4, false }, // N moves made
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DanceTurn_InputOpen(c.leads, c.e, 216, 180000, c.made, 4), c.open)
            << (c.leads ? "leader" : "follower") << " at " << c.e;
    }
}

TEST_F(DanceRulesTest, ScoresLeaderSlotsCountersAndSounds)
{
    manager_.ownId = 0;
    round_.ownOrder = 2;
    // A leader's perfect: +2, stored, tints, judgement sound (the leader's move).
    DanceMove lead = Move(3, 1, 0, 0, 4, 0);
    ContestDanceRound_ApplyMove(&round_, &lead);
    EXPECT_EQ(round_.state.danceScore[3], 2);
    EXPECT_EQ(round_.leaderSlots[0].slot, 4);
    EXPECT_EQ(round_.shown.stageTint, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1780), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1774), 1u);
    // The same point again is not stored twice.
    ContestDanceRound_ApplyMove(&round_, &lead);
    EXPECT_EQ(round_.leaderSlots[1].flags & DANCE_MOVE_VALID, 0);
    // Grade 2 and 3 score 1, a miss 0.
    DanceMove good = Move(2, 1, 1, 3, 16, 1);
    DanceMove miss = Move(1, 1, 2, 4, 16, 2);
    ContestDanceRound_ApplyMove(&round_, &good);
    ContestDanceRound_ApplyMove(&round_, &miss);
    EXPECT_EQ(round_.state.danceScore[2], 1);
    EXPECT_EQ(round_.state.danceScore[1], 0);
    EXPECT_EQ(round_.followerGood, 1);
    EXPECT_EQ(round_.followerMiss, 1);
    EXPECT_EQ(round_.misses[1], 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1777), 0u) << "another follower's good sounds nothing";
    // The own follower move: a wrong kind sounds 1778, a plain miss 1526.
    DanceMove wrong = Move(0, 2, 2, 4, 16, 3, DANCE_MOVE_VALID | DANCE_MOVE_WRONG_KIND);
    ContestDanceRound_ApplyMove(&round_, &wrong);
    EXPECT_EQ(Sound_CountLoggedEffect(1778), 1u);
    DanceMove plain = Move(0, 2, 2, 4, 17, 3);
    ContestDanceRound_ApplyMove(&round_, &plain);
    EXPECT_EQ(Sound_CountLoggedEffect(1526), 1u);
    EXPECT_EQ(round_.shown.stageTint, 1) << "followers' moves do not tint";
    DanceMove leadMiss = Move(3, 2, 2, 4, 8, 0);
    ContestDanceRound_ApplyMove(&round_, &leadMiss);
    EXPECT_EQ(round_.shown.stageTint, 5) << "a leader's miss tints black";
}

TEST_F(DanceRulesTest, FourPerfectLeaderMovesGiveTheBigEffectAGoodWithoutMissesTheSmall)
{
    manager_.ownId = 3;
    round_.ownOrder = 0;
    for (u8 i = 0; i < 4; ++i) {
        DanceMove m = Move(3, 1, 0, i == 2 ? 1 : 0, static_cast<u8>(2 + 2 * i), 0,
            static_cast<u8>(DANCE_MOVE_VALID | (i == 3 ? DANCE_MOVE_LAST : 0)));
        ContestDanceRound_ApplyMove(&round_, &m);
    }
    EXPECT_EQ(round_.shown.bigEffects, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1776), 1u) << "the fourth perfect in a row";
    EXPECT_EQ(Sound_CountLoggedEffect(1775), 1u) << "the third";
    EXPECT_EQ(Sound_CountLoggedEffect(1781), 1u);
    EXPECT_EQ(round_.shown.perfectParticles, 4u);

    // Next segment: a good (judgement 1) among them, no miss.
    std::memset(round_.perfectInARow, 0, 4);
    std::memset(round_.misses, 0, 4);
    std::memset(round_.leaderSlots, 0, sizeof round_.leaderSlots);
    for (u8 i = 0; i < 4; ++i) {
        const u8 j = i == 1 ? 1 : 0;
        DanceMove m = Move(3, 1, j, j == 1 ? 2 : 0, static_cast<u8>(2 + 2 * i), 0,
            static_cast<u8>(DANCE_MOVE_VALID | (i == 3 ? DANCE_MOVE_LAST : 0)));
        ContestDanceRound_ApplyMove(&round_, &m);
    }
    EXPECT_EQ(round_.shown.bigEffects, 1);
    EXPECT_EQ(round_.shown.smallEffects, 1);
    EXPECT_EQ(round_.shown.goodParticles, 1u);

    // Followers: all 3 x N perfect gives the big effect on the last.
    round_.followerPerfect = 11;
    DanceMove follow = Move(1, 1, 0, 0, 16, 2, DANCE_MOVE_VALID | DANCE_MOVE_LAST);
    ContestDanceRound_ApplyMove(&round_, &follow);
    EXPECT_EQ(round_.shown.bigEffects, 2);
    // With a miss among them: nothing.
    round_.followerPerfect = 10;
    round_.followerGood = 0;
    round_.followerMiss = 1;
    ContestDanceRound_ApplyMove(&round_, &follow);
    EXPECT_EQ(round_.shown.bigEffects, 2);
    EXPECT_EQ(round_.shown.smallEffects, 1);
}

TEST_F(DanceRulesTest, RankZeroComputerLeadersRepeatNineTimesInTenButNeverByRuleOnTheLast)
{
    manager_.rank = 0;
    UseRow(0, 0);
    u32 middle = 0;
    u32 middleRepeats = 0;
    u32 lastRepeats = 0;
    const u32 runs = 2000;
    for (u32 seed = 1; seed <= runs; ++seed) {
        DanceComputerDancer d {};
        d.seed = seed * 7919;
        DanceComputer_PlanLead(&round_, &d, round_.state.segment, round_.state.beat);
        ASSERT_EQ(d.pending[0] + d.pending[1] + d.pending[2], 3) << "rank 0 plans 3 moves";
        EXPECT_EQ(d.pending[3], 0);
        for (u32 i = 0; i + 1 < 3; ++i) {
            EXPECT_LT(d.times[i], d.times[i + 1] + 4) << "ascending points, within the jitter";
        }
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_LT(d.times[i], round_.state.segment / 2) << "in the first half";
        }
        middle++;
        middleRepeats += d.buttons[1] == d.buttons[0] ? 1 : 0;
        lastRepeats += d.buttons[2] == d.buttons[1] ? 1 : 0;
    }
    // 90 % plus a quarter of the other 10 % by chance; the last only by chance.
    EXPECT_NEAR(static_cast<double>(middleRepeats) / middle, 0.925, 0.03);
    EXPECT_NEAR(static_cast<double>(lastRepeats) / runs, 0.25, 0.04);
    // The same seed plans the same moves (every machine).
    DanceComputerDancer a {};
    DanceComputerDancer b {};
    a.seed = b.seed = 4242;
    DanceComputer_PlanLead(&round_, &a, round_.state.segment, round_.state.beat);
    DanceComputer_PlanLead(&round_, &b, round_.state.segment, round_.state.beat);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST_F(DanceRulesTest, DenseLeadersNeverTakeNeighbouringHalfBeatsOrPointZero)
{
    manager_.rank = 3;
    for (u32 seed = 1; seed <= 500; ++seed) {
        DanceComputerDancer d {};
        d.seed = seed;
        d.skill = static_cast<u8>(seed & 3);
        DanceComputer_PlanLead(&round_, &d, round_.state.segment, round_.state.beat);
        u32 planned = 0;
        for (u32 i = 0; i < 8; ++i) {
            planned += d.pending[i];
        }
        ASSERT_EQ(planned, 4u);
        for (u32 i = 0; i < 4; ++i) {
            u32 error = 0;
            u32 slot = 0;
            DanceMove_NearestSlot(d.times[i], round_.state.beat, &error, &slot);
            EXPECT_GT(slot, 0u) << seed;
            if (i > 0) {
                u32 e0 = 0;
                u32 prev = 0;
                DanceMove_NearestSlot(d.times[i - 1], round_.state.beat, &e0, &prev);
                EXPECT_GE(slot, prev + 2) << "seed " << seed;
            }
        }
    }
}

TEST(DanceComputerTest, FollowSpreadAndWrongButtonChanceByRankAndDistance)
{
    struct Case {
        u32 rank;
        u32 type;
        u32 skill;
        s32 slot;
        s32 prev;
        u32 level;
        u32 fixed;
        s32 spread;
    };
    const Case spreads[] = {
        { 0, 0, 0, 4, -1, 0, 0, 2 },  // base 1 doubled
        { 1, 0, 3, 9, 4, 0, 0, 14 },  // 4 + 3 (parity), 9 - 4 = 5 neither near nor far, x2
        { 2, 0, 1, 5, 2, 0, 0, 6 },   // 2 + 3 - 1 = 4, + 2
        { 2, 2, 1, 5, 2, 0, 1, 12 },  // fixed, type 2: x3
        { 3, 3, 2, 12, 2, 1, 1, 15 }, // 3 + 3 (distance 10) = 6, x2.5
        { 3, 0, 0, 3, 2, 1, 0, 0 },   // 1 - 1 = 0
    };
    for (const Case &c : spreads) {
        EXPECT_EQ(DanceComputer_FollowSpread(c.rank, c.type, c.skill, c.slot, c.prev, c.level, c.fixed), c.spread)
            << c.rank << " " << c.skill << " " << c.slot << " " << c.prev;
    }
    EXPECT_EQ(DanceComputer_FollowWrongChance(0, 0, 0, 4, -1, 1, 0, 0), 6) << "hard kind 3, doubled";
    EXPECT_EQ(DanceComputer_FollowWrongChance(2, 0, 1, 13, 4, 1, 2, 0), 22) << "8 + 2 + 5 = 15, + 7";
    EXPECT_EQ(DanceComputer_FollowWrongChance(3, 2, 3, 6, 4, 3, 3, 1), 4) << "3, + half";
    EXPECT_EQ(DanceComputer_LeadSpread(0, 1), 4u);
    EXPECT_EQ(DanceComputer_LeadSpread(3, 3), 1u);
}

TEST(DanceStandingTest, HighestFirstAndEqualSumsKeepTheLowerIndexAhead)
{
    struct Case {
        u16 sums[4];
        u8 order[4];
    };
    const Case cases[] = {
        { { 10, 40, 20, 30 }, { 1, 3, 2, 0 } },
        { { 30, 30, 30, 30 }, { 0, 1, 2, 3 } },
        { { 5, 9, 9, 1 }, { 1, 2, 0, 3 } },
        { { 0, 0, 7, 7 }, { 2, 3, 0, 1 } },
    };
    for (const Case &c : cases) {
        u8 order[4] {};
        DanceRound_SortStanding(c.sums, order);
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(order[i], c.order[i]) << c.sums[0] << "," << c.sums[1] << "," << c.sums[2] << "," << c.sums[3];
        }
    }
    const u16 scores[4] = { 12, 30, 12, 4 };
    u8 places[4] {};
    DanceRound_TintPlaces(scores, places);
    EXPECT_EQ(places[0], 1);
    EXPECT_EQ(places[1], 0);
    EXPECT_EQ(places[2], 1) << "equal scores share a place";
    EXPECT_EQ(places[3], 3);
}

TEST_F(DanceRulesTest, GaugeMarkersAreNotDoubledAndStopAt68)
{
    manager_.ownId = 0;
    round_.ownOrder = 1;
    DanceMove lead = Move(3, 1, 0, 0, 4, 0);
    ContestDanceRound_AddGaugeMarker(&round_, &lead);
    ASSERT_EQ(round_.shown.markerCount, 2) << "another's leader move also marks the own copy";
    // Level 1: x = 4 x (256 / 24) + 8 = 48 at the leader's y; the copy at + 128 - 8 on the own row.
    EXPECT_EQ(round_.shown.markers[0].x, 48);
    EXPECT_EQ(round_.shown.markers[0].y, 176);
    EXPECT_EQ(round_.shown.markers[1].x, 168);
    EXPECT_EQ(round_.shown.markers[1].y, 168);
    EXPECT_EQ(round_.shown.markers[1].animation, 2);
    ContestDanceRound_AddGaugeMarker(&round_, &lead);
    EXPECT_EQ(round_.shown.markerCount, 3) << "the same place adds none; the copy mark (animation 2) does not count";
    for (u8 slot = 0; slot < 24; ++slot) {
        for (u8 order = 1; order < 4; ++order) {
            DanceMove m = Move(static_cast<u8>(order), 1, 0, 0, slot, order);
            ContestDanceRound_AddGaugeMarker(&round_, &m);
        }
    }
    EXPECT_EQ(round_.shown.markerCount, DANCE_GAUGE_MARKERS) << "no marker past the 68th";
}

TEST_F(DanceRulesTest, ASecondJudgementInItsSlotCancelsTheFirstAndItHidesAfter20Frames)
{
    ContestDanceRound_ShowJudgement(&round_, 0, 0);
    for (int f = 0; f < 10; ++f) {
        ContestDanceRound_AnimateShown(&round_);
    }
    ContestDanceRound_ShowJudgement(&round_, 2, 1); // order 1 shares slot 0
    EXPECT_EQ(round_.shown.judgements[0].cancelled, 1);
    EXPECT_EQ(round_.shown.judgements[0].judgement, 2);
    EXPECT_EQ(round_.shown.judgements[0].frame, 0);
    ContestDanceRound_ShowJudgement(&round_, 1, 3);
    EXPECT_EQ(round_.shown.judgements[2].cancelled, 0) << "order 3 has a slot of its own";
    for (int f = 0; f < 19; ++f) {
        ContestDanceRound_AnimateShown(&round_);
    }
    EXPECT_EQ(round_.shown.judgements[0].shown, 1);
    ContestDanceRound_AnimateShown(&round_);
    EXPECT_EQ(round_.shown.judgements[0].shown, 0);
}

TEST_F(DanceRulesTest, SparklesByScoreUpTo16AndNoneForAMiss)
{
    struct Case {
        u32 judgement;
        u32 score;
        u32 made;
    };
    const Case cases[] = { { 0, 0, 0 }, { 2, 40, 0 }, { 0, 2, 1 }, { 1, 9, 4 }, { 0, 32, 16 }, { 0, 200, 16 } };
    for (const Case &c : cases) {
        round_.shown = {};
        ContestDanceRound_AddSparkles(&round_, 1, c.judgement, c.score);
        EXPECT_EQ(round_.shown.sparklesMade[1], c.made) << c.judgement << " " << c.score;
    }
    round_.shown = {};
    ContestDanceRound_AddSparkles(&round_, 2, 0, 40);
    ContestDanceRound_AddSparkles(&round_, 2, 0, 40);
    EXPECT_EQ(round_.shown.sparkles[2], 16) << "at most 16 alive per contestant";
}

// Sparkles start at the dancer, fly out at their speeds, fall by 2 pixels
// a frame each frame and are gone on the tenth frame (or past the screen),
// freeing their places; the cue flash falls from 10/16 by one a frame.
TEST_F(DanceRulesTest, SparklesFlyFallAndGoAfterTenFramesAndTheCueFlashFades)
{
    round_.dancers[1] = { 48, 40, -640, 0 };
    round_.dancers[0] = { 128, 96, -512, 1 };
    ContestDanceRound_AddSparkles(&round_, 1, 0, 40);
    ContestDanceRound_AddSparkles(&round_, 0, 1, 4);
    ASSERT_EQ(round_.shown.sparkles[1], 16);
    ASSERT_EQ(round_.shown.sparkles[0], 2);
    DanceSparkle start[16];
    std::memcpy(start, round_.shown.sparkle[1], sizeof start);
    for (const DanceSparkle &s : start) {
        EXPECT_EQ(s.x, 48);
        EXPECT_EQ(s.y, 40);
        EXPECT_LT(std::abs(s.vx), 5);
        EXPECT_GE(-s.vy, 4);
        EXPECT_LE(-s.vy, 19);
        EXPECT_EQ(s.follower, 1) << "a back dancer's sparkles take the followers' look";
    }
    EXPECT_EQ(round_.shown.sparkle[0][0].follower, 0);
    round_.shown.cueFlash = 10;
    for (u32 f = 1; f <= 3; ++f) {
        ContestDanceRound_AnimateShown(&round_);
        for (u32 i = 0; i < 16; ++i) {
            const DanceSparkle &s = round_.shown.sparkle[1][i];
            // After f frames: x + f vx, y + f vy + 2 (0 + 1 + ... + f - 1).
            EXPECT_EQ(s.x, start[i].x + static_cast<s32>(f) * start[i].vx) << i;
            EXPECT_EQ(s.y, start[i].y + static_cast<s32>(f) * start[i].vy + static_cast<s32>(f * (f - 1))) << i;
        }
    }
    EXPECT_EQ(round_.shown.cueFlash, 7);
    for (u32 f = 4; f <= 9; ++f) {
        ContestDanceRound_AnimateShown(&round_);
    }
    EXPECT_EQ(round_.shown.sparkles[1], 16) << "flying for 9 frames";
    ContestDanceRound_AnimateShown(&round_);
    EXPECT_EQ(round_.shown.cueFlash, 0);
    EXPECT_EQ(round_.shown.sparkles[1], 0) << "gone on the tenth";
    EXPECT_EQ(round_.shown.sparkles[0], 0);
    ContestDanceRound_AddSparkles(&round_, 1, 0, 4);
    EXPECT_EQ(round_.shown.sparkles[1], 2) << "their places are free again";
    // One off the screen's side goes at once.
    round_.shown = {};
    round_.dancers[3] = { 270, 40, -640, 0 };
    ContestDanceRound_AddSparkles(&round_, 3, 0, 2);
    DanceSparkle &s = round_.shown.sparkle[3][0];
    s.vx = 4;
    ContestDanceRound_AnimateShown(&round_);
    EXPECT_EQ(round_.shown.sparkles[3], 0);
    EXPECT_EQ(s.age, 0);
}

TEST(DanceParticlesTest, MoveParticlesStandAtTheSlotsXByLevel)
{
    struct Case {
        u32 level;
        u32 slot;
        s32 x;
    };
    // Level 0: -30,200 + 1,787.5 x slot truncated toward zero, slot 7 apart;
    // level 1: -28,412 + 2,234 x slot; slots past the table take its last.
    const Case cases[] = { { 0, 0, -30200 }, { 0, 1, -28412 }, { 0, 6, -19475 }, { 0, 7, -17887 }, { 0, 8, -15900 },
        { 0, 17, 187 }, { 0, 32, 27000 }, { 0, 40, 27000 }, { 1, 0, -28412 }, { 1, 12, -1604 }, { 1, 24, 25204 },
        { 1, 30, 25204 } };
    for (const Case &c : cases) {
        EXPECT_EQ(ContestDanceRound_ParticleX(c.level, c.slot), c.x) << c.level << " " << c.slot;
    }
}

TEST_F(DanceRulesTest, DancersOfSpecies50And51RiseInsteadOfJumpingAndAFullRingTakesNoMore)
{
    round_.canJump[0] = 1;
    round_.canJump[1] = 0;
    ASSERT_TRUE(ContestDanceRound_QueueMotion(&round_, 0, 1, 0, 2));
    ASSERT_TRUE(ContestDanceRound_QueueMotion(&round_, 1, 1, 0, 2));
    for (int f = 0; f < 40; ++f) {
        ContestDanceRound_AnimateShown(&round_);
    }
    EXPECT_EQ(round_.shown.motion[0].jumps, 1);
    EXPECT_EQ(round_.shown.motion[1].jumps, 0);
    EXPECT_EQ(round_.shown.motion[1].rises, 1);
    for (u32 i = 0; i < DANCE_MOTION_RING; ++i) {
        EXPECT_TRUE(ContestDanceRound_QueueMotion(&round_, 2, 3, 0, 1)) << i;
    }
    EXPECT_FALSE(ContestDanceRound_QueueMotion(&round_, 2, 3, 0, 1)) << "the 33rd waiting move";
    EXPECT_EQ(round_.shown.motion[2].read, 0) << "the ring is untouched";
}

TEST_F(DanceRulesTest, LeaderTintsReplayHalfASegmentLater)
{
    round_.leaderSlots[0] = Move(3, 4, 0, 0, 6, 0);
    round_.leaderSlots[1] = Move(3, 2, 2, 4, 10, 0);
    round_.shown.stageTint = 0;
    // (12 + 6) x 90,000 / 10,000 = 162.
    ContestDanceRound_ReplayTints(&round_, 161);
    EXPECT_EQ(round_.shown.stageTint, 0);
    ContestDanceRound_ReplayTints(&round_, 162);
    EXPECT_EQ(round_.shown.stageTint, 4);
    ContestDanceRound_ReplayTints(&round_, 198);
    EXPECT_EQ(round_.shown.stageTint, 5) << "a leader's miss replays black";
}

TEST(DancePanelTest, LayoutZeroNeverAnswersKeysInOrderAndLayoutOneTwiceDoesNotReload)
{
    DancePanel panel;
    DancePanel_Init(&panel);
    DancePanel_Show(&panel, 0, 1);
    test::StartPxiChannel();
    test::ReleaseAllInput();
    Input_Init();
    test::HoldButtons({ SIM_BUTTON_A });
    test::SetTouch(120, 40, 1);
    Input_Update();
    EXPECT_EQ(DancePanel_Poll(&panel), -1) << "layout 0 has no buttons";
    EXPECT_EQ(panel.labelsShown, 0x03);

    EXPECT_EQ(DancePanel_KeyButton(INPUT_KEY_A | INPUT_KEY_LEFT), 3);
    EXPECT_EQ(DancePanel_KeyButton(INPUT_KEY_Y | INPUT_KEY_DOWN), 1);
    EXPECT_EQ(DancePanel_KeyButton(INPUT_KEY_X), 0);
    EXPECT_EQ(DancePanel_KeyButton(INPUT_KEY_LEFT), 2);
    EXPECT_EQ(DancePanel_KeyButton(INPUT_KEY_START), -1);
    struct Touch {
        u32 x;
        u32 y;
        s32 button;
    };
    const Touch touches[] = { { 120, 40, 0 }, { 120, 150, 1 }, { 20, 80, 2 }, { 200, 80, 3 }, { 4, 4, -1 },
        { 168, 40, 3 }, { 88, 0, 0 } };
    for (const Touch &t : touches) {
        EXPECT_EQ(DancePanel_TouchButton(t.x, t.y), t.button) << t.x << "," << t.y;
    }

    const u16 palettes = panel.paletteLoads;
    const u16 tilemaps = panel.tilemapLoads;
    DancePanel_Show(&panel, 1, 0);
    EXPECT_EQ(panel.paletteLoads, palettes + 1);
    EXPECT_EQ(panel.tilemapLoads, tilemaps + 2);
    DancePanel_Show(&panel, 1, 0);
    EXPECT_EQ(panel.paletteLoads, palettes + 1) << "the same palette set is not copied again";
    EXPECT_EQ(panel.tilemapLoads, tilemaps + 2);
    EXPECT_EQ(panel.labelsShown, 0x3C);

    // A touch begun this frame on a button; held on the next frame: nothing; A and Left: right.
    test::HoldButtons({});
    test::SetTouch(0, 0, 0);
    Input_Update();
    test::SetTouch(120, 150, 1);
    Input_Update();
    EXPECT_EQ(DancePanel_Poll(&panel), 1);
    while (!DancePanel_IsIdle(&panel)) {
        DancePanel_Animate(&panel);
    }
    Input_Update();
    EXPECT_EQ(DancePanel_Poll(&panel), -1) << "a held touch";
    test::SetTouch(0, 0, 0);
    Input_Update();
    test::HoldButtons({ SIM_BUTTON_A, SIM_BUTTON_LEFT });
    Input_Update();
    EXPECT_EQ(DancePanel_Poll(&panel), 3);
    test::ReleaseAllInput();
    Input_Update();
}

TEST_F(DanceRulesTest, PeersMovesThatCouldScoreForOthersOrOutsideTheTablesAreDropped)
{
    manager_.playerCount = 2;
    manager_.linked = 1;
    round_.turn.positions[0] = 3;
    round_.turn.positions[1] = 2;
    round_.turn.positions[2] = 1;
    round_.turn.positions[3] = 0;
    struct Case {
        const char *what;
        DanceMove move;
        u32 sender;
        bool kept;
    };
    const Case cases[] = {
        { "a sound move", Move(1, 2, 0, 1, 16, 2), 1, true },
        { "contestant 200", Move(200, 2, 0, 1, 16, 2), 200, false },
        { "another's slot", Move(0, 2, 0, 1, 16, 3), 1, false },
        { "a computer's slot", Move(3, 2, 0, 0, 4, 0), 3, false },
        { "kind 0", Move(1, 0, 0, 0, 16, 2), 1, false },
        { "kind 5", Move(1, 5, 0, 0, 16, 2), 1, false },
        { "judgement 3", Move(1, 1, 3, 4, 16, 2), 1, false },
        { "grade 5", Move(1, 1, 2, 5, 16, 2), 1, false },
        { "a miss graded perfect", Move(1, 1, 2, 0, 16, 2), 1, false },
        { "slot 24 at level 1", Move(1, 1, 0, 0, 24, 2), 1, false },
        { "claiming to lead", Move(1, 1, 0, 0, 4, 0), 1, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DanceMove_IsAcceptable(&round_, &c.move, c.sender), c.kept) << c.what;
    }
}

} // namespace

namespace {

// The owner's steps over the round's own channel table, linked as the host
// with one version-zero player among three.
class DanceStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        std::memset(&manager_, 0, sizeof manager_);
        manager_.linked = 1;
        manager_.playerCount = 3;
        manager_.versionZeroCount = 1;
        manager_.rank = 3;
        manager_.type = 4;
        std::memset(&round_, 0, sizeof round_);
        round_.manager = &manager_;
        const ContestChannelInit init { ContestDanceRound_GetRows(), CONTEST_DANCE_ROWS, 0, 1, 0 };
        ContestChannel_Init(&round_.channel, &init);
    }

    ContestManager manager_;
    ContestDanceRoundWork round_;
};

TEST_F(DanceStepsTest, VersionZeroPlayersDelayTheFirstStepFixTheMusicAndAnswerTheEndOneFewer)
{
    for (int f = 0; f < 119; ++f) {
        EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0);
        ASSERT_FALSE(ContestChannel_HasPending(&round_.channel)) << "frame " << f;
    }
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0);
    EXPECT_TRUE(ContestChannel_HasPending(&round_.channel)) << "the round state goes out on the 120th frame";
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0) << "then waits for the three players' answers";
    // The music: row 1 at level 0 whatever the rank and type.
    round_.step = 3;
    round_.stepState = {};
    ContestDanceRound_RunStep(&round_);
    EXPECT_EQ(round_.fixedLevel, 1);
    EXPECT_EQ(round_.state.sequence, 1179u);
    EXPECT_EQ(round_.state.level, 0);
    EXPECT_EQ(round_.turn.music.tempo, 120);
    // The fourth turn's rotation step is done at once and sends nothing; the third's sends.
    const ContestChannelInit init { ContestDanceRound_GetRows(), CONTEST_DANCE_ROWS, 0, 1, 0 };
    ContestChannel_Init(&round_.channel, &init);
    round_.step = 8;
    round_.stepState = {};
    round_.state.turn = 3;
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 1);
    EXPECT_FALSE(ContestChannel_HasPending(&round_.channel));
    round_.state.turn = 2;
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0);
    EXPECT_TRUE(ContestChannel_HasPending(&round_.channel));
    // The end waits for playerCount - versionZeroCount - 1 answers: one here.
    ContestChannel_Init(&round_.channel, &init);
    round_.step = 12;
    round_.stepState = {};
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0);
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 0);
    round_.channel.ackCount = 1;
    EXPECT_EQ(ContestDanceRound_RunStep(&round_), 3);
}

} // namespace
