/*
 * Runs sequence bytecode through the driver and checks its timing, arithmetic and limits, mostly
 * without sound. Play prepares and starts a player with no bank, and FramesToEnd steps the driver
 * until that player is over, so the number of frames shows which commands ran and how long they
 * waited. Other tests read the tick counts, the tracks in use and the shared work block. Malformed
 * bytecode goes the same way and must end in a known frame. The last tests compare the driver's
 * tables and helper functions with fixed values. Driver state belongs to the process, so the
 * fixture resets it before each test.
 */
#include "sim7/src/snd/snd_driver.h"

#include "support/fork_run.h"
#include "support/sound_archive_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using test::SequenceCode;

constexpr s32 kPlaysOn = -1;
// About 104 seconds of playing at 192 frames a second, so a player that never ends fails its test
// and does not hang it.
constexpr u32 kFrameLimit = 20000;

// The bytecode in a block of its own size, so that a read past it is caught.
struct Sequence {
    std::unique_ptr<u8[]> bytes;
    SndSequenceData data;

    // Empty bytecode gets one byte of storage but keeps size 0, so the pointer is real while the
    // length says there is nothing to read.
    explicit Sequence(const std::vector<u8> &code)
        : bytes(new u8[code.size() == 0 ? 1 : code.size()])
    {
        std::copy(code.begin(), code.end(), bytes.get());
        data = { bytes.get(), static_cast<u32>(code.size()) };
    }
};

// Frames until the player is over (the frame in which it ends), or kPlaysOn.
s32 FramesToEnd(u32 player, u32 limit = kFrameLimit)
{
    // Counts from 1, so a player that ends in the very next frame gives 1. One that was not active
    // to begin with gives 1 as well, so callers must check that case themselves.
    for (u32 frame = 1; frame <= limit; frame++) {
        SndDrv_RunFrame();
        if (!SndDrv_IsPlayerActive(player)) {
            return static_cast<s32>(frame);
        }
    }
    return kPlaysOn;
}

void Play(u32 player, const Sequence &sequence, u16 ratio = SND_DEFAULT_TEMPO_RATIO)
{
    // Without a bank the notes make no sound but still take their length. The ratio is set between
    // prepare and start, so it counts from the first frame.
    SndDrv_PreparePlayer(player, &sequence.data, 0, nullptr);
    if (ratio != SND_DEFAULT_TEMPO_RATIO) {
        SndDrv_SetPlayerParam(player, SND_PLAYER_PARAM_TEMPO_RATIO, ratio, 2);
    }
    SndDrv_StartPlayer(player);
}

class SndDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
    }
    void TearDown() override { SndDrv_ResetPlayers(); }
};

struct TimingCase {
    const char *name;
    SequenceCode code;
    u16 ratio;
    s32 frames; // the frame the player ends in, or kPlaysOn
    u32 ticks;  // ticks run by then (checked when it ends)
};

std::ostream &operator<<(std::ostream &out, const TimingCase &c)
{
    return out << c.name;
}

// A tick runs whenever the tempo counter (240 at the start) has 240; the
// counter then grows by tempo x ratio / 256 a frame. A rest of n ticks that
// starts in tick 1 lets the next command run in tick n + 1.
std::vector<TimingCase> TimingCases()
{
    std::vector<TimingCase> cases;
    cases.push_back({ "EndAtOnce", SequenceCode().End(), 256, 1, 1 });
    // Tempo 120: a tick every other frame, tick k in frame 2k - 1.
    cases.push_back({ "RestAtTempo120", SequenceCode().Rest(48).End(), 256, 97, 49 });
    cases.push_back({ "RestAtTempo240", SequenceCode().Tempo(240).Rest(48).End(), 256, 49, 49 });
    // 60 a frame needs four frames for 240, so tick k runs in frame 4k - 3: 4 x 49 - 3 = 193.
    cases.push_back({ "RestAtTempo60", SequenceCode().Tempo(60).Rest(48).End(), 256, 193, 49 });
    // 100 a frame: ticks fall unevenly, tick 49 in frame 117.
    cases.push_back({ "RestAtTempo100", SequenceCode().Tempo(100).Rest(48).End(), 256, 117, 49 });
    // 120 x 128 / 256 = 60 a frame, so the result must equal that of tempo 60.
    cases.push_back({ "HalfRatioIsHalfTempo", SequenceCode().Rest(48).End(), 128, 193, 49 });
    // 120 x 384 / 256 = 180 a frame. 48 more ticks need 48 x 240 / 180 = 64 frames after the
    // first, which gives 65.
    cases.push_back({ "RatioAndAHalf", SequenceCode().Rest(48).End(), 384, 65, 49 });
    cases.push_back({ "NotesWaitTheirLength", SequenceCode().Note(60, 100, 24).Note(62, 100, 24).End(), 256, 97, 49 });
    // Only the rest of 10 counts: it ends in tick 11, frame 21. The 96 ticks of the note hold up
    // neither the track nor the end of the player.
    cases.push_back({ "WithoutNoteWaitNotesDoNotWait",
        SequenceCode().NoteWait(false).Note(60, 100, 96).Rest(10).End(), 256, 21, 11 });
    // A group of a length carries 7 bits, up to 127, so 300 needs more than one.
    cases.push_back({ "LongLengthsUseSeveralGroups", SequenceCode().Tempo(240).Rest(300).End(), 256, 301, 301 });
    cases.push_back({ "CountedLoopRunsItsCount", SequenceCode().LoopStart(3).Rest(10).LoopEnd().End(), 256, 61, 31 });
    // The inner loop rests 3 x 2 = 6 ticks and the outer adds 1; twice 7 is 14, so the end comes
    // in tick 15, frame 29.
    cases.push_back({ "LoopsNest",
        SequenceCode().LoopStart(2).LoopStart(3).Rest(2).LoopEnd().Rest(1).LoopEnd().End(), 256, 29, 15 });
    cases.push_back({ "CallsReturn",
        SequenceCode().Call("sub").Call("sub").End().Label("sub").Rest(12).Return(), 256, 49, 25 });
    // The first track ends in tick 11, but the player goes on until the second has rested 30
    // ticks, tick 31 and frame 61.
    cases.push_back({ "LastTrackEndsThePlayer",
        SequenceCode().TrackMask(0x0003).OpenTrack(1, "second").Rest(10).End().Label("second").Rest(30).End(),
        256, 61, 31 });
    cases.push_back({ "TracksOpenWithoutAMask",
        SequenceCode().OpenTrack(2, "second").Rest(10).End().Label("second").Rest(20).End(), 256, 41, 21 });
    // 5 + 3 = 8, x 4 = 32, / 2 = 16, >> 2 = 4, - 1 = 3: a rest of 3.
    cases.push_back({ "VariablesDoTheirArithmetic",
        SequenceCode()
            .Variable(0, 0, 5)
            .Variable(1, 0, 3)
            .Variable(3, 0, 4)
            .Variable(4, 0, 2)
            .Variable(5, 0, -2)
            .Variable(2, 0, 1)
            .VariableRest(0)
            .End(),
        256, 7, 4 });
    // Variable 16 is the first of the shared ones. It starts at -1, and -1 x -10 gives a rest of
    // 10.
    cases.push_back({ "SharedVariablesStartAtMinusOne",
        SequenceCode().Variable(3, 16, -10).VariableRest(16).End(), 256, 21, 11 });
    cases.push_back({ "DivisionByZeroLeavesTheVariable",
        SequenceCode().Variable(0, 3, 8).Variable(4, 3, 0).VariableRest(3).End(), 256, 17, 9 });
    // The first comparison holds (2 with 2) and lets the rest of 20 run, the second fails and
    // skips the 50, the third holds for 2 against 3 and adds 4. 24 ticks of rest end in tick 25,
    // frame 49.
    cases.push_back({ "IfRunsOnlyOnTheFlag",
        SequenceCode()
            .Variable(0, 1, 2)
            .Variable(8, 1, 2)
            .If()
            .Rest(20)
            .Variable(8, 1, 3)
            .If()
            .Rest(50)
            .Variable(12, 1, 3)
            .If()
            .Rest(4)
            .End(),
        256, 49, 25 });
    cases.push_back({ "RandomOfOneValue", SequenceCode().RandomRest(10, 10).End(), 256, 21, 11 });
    // A loop count of 0 means without end. The rest inside lets frames pass; a loop with no wait
    // is among the malformed sequences below.
    cases.push_back({ "ForeverLoopPlaysOn", SequenceCode().LoopStart(0).Rest(10).LoopEnd().End(), 256, kPlaysOn, 0 });
    // Tick 1 still runs, as the counter starts at 240. After that it grows by 0 and never reaches
    // 240 again.
    cases.push_back({ "TempoZeroPlaysOn", SequenceCode().Tempo(0).Rest(1).End(), 256, kPlaysOn, 0 });
    return cases;
}

class SndDriverTiming : public SndDriverTest, public testing::WithParamInterface<TimingCase> { };

TEST_P(SndDriverTiming, EndsOnTheFrameTheTempoGives)
{
    const TimingCase &c = GetParam();
    Sequence sequence(c.code.Bytes());
    Play(3, sequence, c.ratio);
    EXPECT_TRUE(SndDrv_IsPlayerActive(3));
    // Sequences that play on are watched for 2,000 frames only, which keeps the test short.
    EXPECT_EQ(FramesToEnd(3, c.frames == kPlaysOn ? 2000 : kFrameLimit), c.frames);
    if (c.frames != kPlaysOn) {
        // The tick count can still be read after the player has ended, while its tracks must
        // already be given back.
        EXPECT_EQ(SndDrv_GetTickCount(3), c.ticks);
        EXPECT_EQ(SndDrv_GetUsedTrackCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, SndDriverTiming, testing::ValuesIn(TimingCases()),
    [](const testing::TestParamInfo<TimingCase> &info) { return std::string(info.param.name); });

TEST_F(SndDriverTest, RandomRestsStayInTheirRange)
{
    Sequence sequence(SequenceCode().RandomRest(5, 8).End().Bytes());
    std::set<s32> seen;
    for (int run = 0; run < 60; run++) {
        Play(0, sequence);
        s32 frames = FramesToEnd(0);
        // A rest of 5-8 ends in tick 6-9, frame 11-17.
        EXPECT_TRUE(frames == 11 || frames == 13 || frames == 15 || frames == 17) << frames;
        seen.insert(frames);
    }
    // Four outcomes are possible. Asking for three of them in 60 runs shows that the value varies
    // without depending on a lucky draw.
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(SndDriverTest, RandomIntoAVariableStaysInItsRange)
{
    // var 0 = random(0..3); rest var + 1.
    Sequence sequence(SequenceCode().Variable(6, 0, 3).Variable(1, 0, 1).VariableRest(0).End().Bytes());
    std::set<s32> seen;
    for (int run = 0; run < 60; run++) {
        Play(0, sequence);
        s32 frames = FramesToEnd(0);
        // The variable is 1 to 4 after the addition, so the end falls in ticks 2 to 5, which at
        // tempo 120 are frames 3, 5, 7 and 9.
        EXPECT_TRUE(frames >= 3 && frames <= 9 && frames % 2 == 1) << frames;
        seen.insert(frames);
    }
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(SndDriverTest, PlayersKeepTimeApartAndPauseHoldsTheTick)
{
    Sequence fast(SequenceCode().Tempo(240).Rest(20).End().Bytes());
    Sequence slow(SequenceCode().Rest(20).End().Bytes());
    Play(0, fast);
    Play(1, slow);
    for (int frame = 0; frame < 10; frame++) {
        SndDrv_RunFrame();
    }
    // The same ten frames give ten ticks at tempo 240 but five at 120, in frames 1, 3, 5, 7 and 9.
    EXPECT_EQ(SndDrv_GetTickCount(0), 10u);
    EXPECT_EQ(SndDrv_GetTickCount(1), 5u);
    SndDrv_PausePlayer(0, 1);
    for (int frame = 0; frame < 10; frame++) {
        SndDrv_RunFrame();
    }
    EXPECT_EQ(SndDrv_GetTickCount(0), 10u);
    EXPECT_EQ(SndDrv_GetTickCount(1), 10u);
    SndDrv_PausePlayer(0, 0);
    SndDrv_StopPlayer(1);
    EXPECT_FALSE(SndDrv_IsPlayerActive(1));
    // The rest of 20 ends in tick 21. Ten ticks ran before the pause and none during it, so 11 are
    // left at one a frame.
    EXPECT_EQ(FramesToEnd(0), 11);
}

TEST_F(SndDriverTest, ThirtyTwoTracksAreShared)
{
    Sequence wide(SequenceCode().TrackMask(0xFFFF).Rest(5).End().Bytes());
    Sequence narrow(SequenceCode().Rest(5).End().Bytes());
    Play(0, wide);
    Play(1, wide);
    // Each wide player claims 16 tracks. No frame has run yet, so they are taken while preparing
    // and starting.
    EXPECT_EQ(SndDrv_GetUsedTrackCount(), 32u);
    Play(2, narrow);
    // With all 32 tracks in use there is none even for a single-track sequence, so the player does
    // not start. Stopping player 1 frees its 16 at once.
    EXPECT_FALSE(SndDrv_IsPlayerActive(2));
    SndDrv_StopPlayer(1);
    Play(2, narrow);
    EXPECT_TRUE(SndDrv_IsPlayerActive(2));
}

TEST_F(SndDriverTest, SamplesRunFramesAtTheDriversPace)
{
    Sequence sequence(SequenceCode().Tempo(240).Rest(1000).End().Bytes());
    Play(0, sequence);
    // One second: 33,513,982 / 174,592 = 191.95 frames.
    for (int i = 0; i < 100; i++) {
        // At tempo 240 a tick runs in each frame, so the tick count is the number of frames the
        // samples were worth. Spread over 100 calls, the part of a frame left by one call must
        // carry over to the next.
        SndDrv_RunSamples(441, 44100);
    }
    EXPECT_EQ(SndDrv_GetTickCount(0), 191u);
    // About 0.96 of a frame is left over here, and one sample adds only 0.004, so no new frame may
    // run yet.
    SndDrv_RunSamples(1, 44100);
    EXPECT_EQ(SndDrv_GetTickCount(0), 191u);
    // The host clock counts in milliseconds: 5.2095 ms a frame.
    for (int i = 0; i < 1000; i++) {
        SndDrv_RunSamples(1, 1000);
    }
    // The second 191 starts from nothing: if the 0.96 left at the old rate were carried into the
    // new one, the total would be 383.
    EXPECT_EQ(SndDrv_GetTickCount(0), 191u + 191u);
}

TEST_F(SndDriverTest, SharedWorkCarriesStatesTicksAndVariables)
{
    SndSharedWork work {};
    SndDrv_SetSharedWork(&work);
    Sequence sequence(SequenceCode().Variable(0, 2, 7).Variable(0, 20, 300).Rest(3).End().Bytes());
    Play(5, sequence);
    EXPECT_EQ(work.playerStatus, 1u << 5);
    EXPECT_EQ(work.players[5].variables[0], -1);
    SndDrv_RunFrame();
    EXPECT_EQ(work.players[5].tickCounter, 1u);
    EXPECT_EQ(work.players[5].variables[2], 7);
    // Variables from 16 up are the shared ones, so number 20 is found at index 20 - 16 = 4.
    EXPECT_EQ(work.globalVariables[4], 300);
    SndDrv_PausePlayer(5, 1);
    EXPECT_EQ(work.pauseStatus, 1u << 5);
    SndDrv_PausePlayer(5, 0);
    FramesToEnd(5);
    EXPECT_EQ(work.playerStatus, 0u);
    // The rest of 3 ends in tick 4, and the count stays in the block after the player is over.
    EXPECT_EQ(work.players[5].tickCounter, 4u);
    // The block is on this test's stack, so the driver must let go of it before the function
    // returns, or later tests would have it write to dead memory.
    SndDrv_SetSharedWork(nullptr);
}

struct HostileCase {
    const char *name;
    std::vector<u8> code;
    s32 frames; // frames until the player is over; 0 = never prepared
};

std::ostream &operator<<(std::ostream &out, const HostileCase &c)
{
    return out << c.name;
}

std::vector<HostileCase> HostileCases()
{
    // Frame 1 means the player is ended within its first tick, which also covers the loops that
    // never wait. Higher numbers show that the commands around the fault still ran: a return on an
    // empty stack is passed over, and the rest of 5 after it ends in tick 6, frame 11. A rest of 1
    // before the end of the data leads to tick 2, frame 3.
    return {
        { "Empty", {}, 0 },
        { "JumpPastTheEnd", SequenceCode().Rest(2).Jump("far").Label("far").Bytes(), 5 },
        { "JumpOutside", { 0x94, 0xFF, 0xFF, 0x00 }, 1 },
        { "JumpToItself", SequenceCode().Label("self").Jump("self").Bytes(), 1 },
        { "CallsPastTheStack", SequenceCode().Label("self").Call("self").Bytes(), 1 },
        { "CallOutside", { 0x95, 0x00, 0x10, 0x00, 0xFF }, 1 },
        { "ReturnOnAnEmptyStack", SequenceCode().Return().Rest(5).End().Bytes(), 11 },
        { "LoopEndWithoutStart", SequenceCode().LoopEnd().Rest(1).End().Bytes(), 3 },
        { "ForeverLoopWithoutWait", SequenceCode().LoopStart(0).Variable(1, 0, 1).LoopEnd().End().Bytes(), 1 },
        { "UnknownOpcode", { 0x90, 0x80, 0x05, 0xFF }, 1 },
        { "RunsOffTheEnd", SequenceCode().Rest(1).Bytes(), 3 },
        { "CutNote", { 0x3C }, 1 },
        { "CutLength", { 0x80, 0x81 }, 1 },
        { "LengthOfFiveGroups", { 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF }, 1 },
        { "CutJump", { 0x94, 0x01 }, 1 },
        { "CutRandomPrefix", { 0xA0, 0x80, 0x01 }, 1 },
        { "CutVariablePrefix", { 0xA1, 0x80 }, 1 },
        { "PrefixWithoutCommand", { 0xA0 }, 1 },
        { "PrefixOnACommandWithoutArguments", { 0xA0, 0xFF, 0x00, 0x00, 0x00, 0x00 }, 1 },
        { "PrefixOnAPrefix", { 0xA1, 0xA1, 0x80, 0x00, 0x00 }, 1 },
        { "VariablesPastTheTables", { 0xB0, 0x40, 0x05, 0x00, 0xA1, 0x80, 0x40, 0xFF }, 1 },
        { "NegativeRandomRest", SequenceCode().RandomRest(-5, -5).End().Bytes(), 1 },
        { "OpenTrackOutside", { 0xFE, 0x03, 0x00, 0x93, 0x01, 0xFF, 0xFF, 0x00, 0xFF }, 1 },
        { "OpenTrackPastSixteen", { 0x93, 0x20, 0x00, 0x00, 0x00, 0xFF }, 1 },
        { "TrackOpensItself", { 0x93, 0x00, 0x00, 0x00, 0x00, 0xFF }, 1 },
        { "CutTrackMask", { 0xFE, 0x03 }, 1 },
        { "ShiftsPastTheWidth", { 0xB0, 0x00, 0x01, 0x00, 0xB5, 0x00, 0x40, 0x00, 0xB5, 0x00, 0x00, 0x80, 0xFF }, 1 },
    };
}

class SndDriverHostile : public SndDriverTest, public testing::WithParamInterface<HostileCase> { };

TEST_P(SndDriverHostile, NeverReadsOutsideOrHangs)
{
    const HostileCase &c = GetParam();
    Sequence sequence(c.code);
    Play(0, sequence);
    // Handled apart because FramesToEnd would report 1 for a player that was never active.
    if (c.frames == 0) {
        EXPECT_FALSE(SndDrv_IsPlayerActive(0));
        return;
    }
    EXPECT_EQ(FramesToEnd(0), c.frames);
    EXPECT_EQ(SndDrv_GetUsedTrackCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bytecode, SndDriverHostile, testing::ValuesIn(HostileCases()),
    [](const testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(SndDriverTest, PrepareRefusesWhatItCannotPlay)
{
    Sequence sequence(SequenceCode().Rest(1).End().Bytes());
    SndDrv_PreparePlayer(0, nullptr, 0, nullptr);
    // An offset equal to the size leaves no byte to start from, and SND_PLAYER_COUNT in the next
    // call is one past the last player.
    SndDrv_PreparePlayer(1, &sequence.data, sequence.data.size, nullptr);
    SndDrv_PreparePlayer(SND_PLAYER_COUNT, &sequence.data, 0, nullptr);
    SndDrv_StartPlayer(0);
    SndDrv_StartPlayer(1);
    SndDrv_StartPlayer(SND_PLAYER_COUNT);
    EXPECT_FALSE(SndDrv_IsPlayerActive(0));
    EXPECT_FALSE(SndDrv_IsPlayerActive(1));
    EXPECT_EQ(SndDrv_GetUsedTrackCount(), 0u);
    // Starting without a prepare plays nothing either.
    SndDrv_StartPlayer(2);
    EXPECT_FALSE(SndDrv_IsPlayerActive(2));
}

struct ArithmeticCase {
    const char *name;
    // 64 bits wide, so that an unsigned 0xFFFFFFFF and a negative sine both keep their value in
    // the comparison.
    s64 got;
    s64 expected;
};

TEST(SndDriverArithmetic, TablesHoldTheirFormulasRows)
{
    // Row k is 65,536 x (2^(k / 768) - 1), rounded, with 768 rows to the octave. Row 1 is 59.2,
    // stored as 59.
    EXPECT_EQ(SndPitchTable[0], 0);
    EXPECT_EQ(SndPitchTable[1], 59);
    EXPECT_EQ(SndPitchTable[2], 118);
    EXPECT_EQ(SndPitchTable[767], 65418);
    // The index is the level in tenths of a decibel plus 723. Quieter rows are scaled up to keep
    // precision: -61 is 62.9 of 127, stored doubled as 126, and -241 is 7.9, stored sixteenfold as
    // 127.
    EXPECT_EQ(SndVolumeTable[0], 0);          // -723
    EXPECT_EQ(SndVolumeTable[723 - 60], 64);  // -60
    EXPECT_EQ(SndVolumeTable[723 - 61], 126); // -61
    EXPECT_EQ(SndVolumeTable[723 - 240], 32); // -240
    EXPECT_EQ(SndVolumeTable[723 - 241], 127);
    EXPECT_EQ(SndVolumeTable[723 - 1], 126);
    EXPECT_EQ(SndVolumeTable[723 - 121], 126);
    EXPECT_EQ(SndVolumeTable[723], 127);      // 0
    // A quarter wave, 127 x sin(k x pi / 64), rounded: row 3 is 18.6, stored as 19. The driver's
    // sine makes the other three quarters of its 128 steps out of it.
    const s8 firstSines[] = { 0, 6, 12, 19 };
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(SndSineTable[k], firstSines[k]) << k;
    }
    EXPECT_EQ(SndSineTable[30], 126);
    EXPECT_EQ(SndSineTable[31], 127);
    EXPECT_EQ(SndSineTable[32], 127);
}

TEST(SndDriverArithmetic, MatchesTheDriversTables)
{
    // One step of the generator from its starting seed, wrapping at 32 bits. The number handed out
    // is the upper half of the new seed.
    u32 firstSeed = 0x12345678u * 1664525u + 1013904223u;
    // A timer is the base divided by 2^(pitch / 768): 0x8000 at 64 is 30,928.9, cut to 30,928.
    // Results are held between 16 and 0xFFFF, but 20 octaves down gives all ones instead. A volume
    // has its scale in the upper byte: 0x17E is 126 at one half, 0x220 is 32 at a quarter and
    // 0x37F is 127 at a sixteenth.
    ArithmeticCase cases[] = {
        { "timer 0x8000 at 0", SndDrv_CalcTimer(0x8000, 0), 0x8000 },
        { "timer an octave up", SndDrv_CalcTimer(0x8000, 768), 0x4000 },
        { "timer an octave down is bounded", SndDrv_CalcTimer(0x8000, -768), 0xFFFF },
        { "timer of base 0", SndDrv_CalcTimer(0, 0), 16 },
        { "timer overflowing early", SndDrv_CalcTimer(0xFFFF, -768 * 20), 0xFFFFFFFF },
        { "timer a semitone up", SndDrv_CalcTimer(0x8000, 64), 30928 },
        { "volume 0", SndDrv_DecibelToVolume(0), 127 },
        { "volume -60", SndDrv_DecibelToVolume(-60), 64 },
        { "volume -61", SndDrv_DecibelToVolume(-61), 0x17E },
        { "volume -240", SndDrv_DecibelToVolume(-240), 0x220 },
        { "volume -241", SndDrv_DecibelToVolume(-241), 0x37F },
        { "volume -723", SndDrv_DecibelToVolume(-723), 0x300 },
        { "volume -1000", SndDrv_DecibelToVolume(-1000), 0x300 },
        { "volume 5", SndDrv_DecibelToVolume(5), 127 },
        { "sine 0", SndDrv_Sine(0), 0 },
        { "sine 32", SndDrv_Sine(32), 127 },
        { "sine 64", SndDrv_Sine(64), 0 },
        { "sine 96", SndDrv_Sine(96), -127 },
        { "sine 127", SndDrv_Sine(127), -6 },
    };
    for (const ArithmeticCase &c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
    // The seed is the process's: its first number needs a fresh process.
    if (test::InFreshProcess()) {
        // Reached only in the child process. Returning here keeps the child from starting another
        // child of its own.
        EXPECT_EQ(SndDrv_Random(), firstSeed >> 16);
        return;
    }
    // Earlier tests in this process may have drawn random numbers already, so the test runs once
    // more in a new process, and its output is shown if that run fails.
    test::ChildResult child = test::RerunInFreshProcess();
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

} // namespace
