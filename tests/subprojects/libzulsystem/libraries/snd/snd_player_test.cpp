#include "snd/snd_player.h"

#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "support/archive_builder.h"
#include "support/pxi_channel.h"
#include "support/sound_archive_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using test::SequenceCode;

constexpr const char *kPath = "data/sound/test.sdat";

enum : u32 {
    SEQUENCE_EFFECT,   // rest 48: over in driver frame 97
    SEQUENCE_MUSIC,    // loops for ever
    SEQUENCE_LOW,      // player 1, priority 50
    SEQUENCE_HIGH,     // player 1, priority 70
    SEQUENCE_MISSING,  // no record
    SEQUENCE_BAD_FILE, // a record whose file is no sequence
};

test::SoundSequenceDesc Sequence(const SequenceCode &code, u8 player = 0, u8 priority = 64)
{
    test::SoundSequenceDesc sequence;
    sequence.bytecode = code.Bytes();
    sequence.player = player;
    sequence.playerPriority = priority;
    return sequence;
}

// The archive, the real driver behind "PXI" and the library started; the
// test runs the driver's frames itself.
struct SndPlayerTest : testing::Test {
    test::TempDir dir;
    SndHandle handle { -1 };

    void SetUp() override
    {
        test::SoundArchiveDesc desc;
        test::SoundSequenceDesc missing;
        missing.present = false;
        desc.sequences = {
            Sequence(SequenceCode().Rest(48).End()),
            Sequence(SequenceCode().Label("loop").Rest(24).Jump("loop")),
            Sequence(SequenceCode().Rest(200).End(), 1, 50),
            Sequence(SequenceCode().Rest(200).End(), 1, 70),
            missing,
            Sequence(SequenceCode().End()),
        };
        test::SoundSequenceArchiveDesc archive;
        archive.bytecode = SequenceCode().Rest(100).End().Label("short").Rest(4).End().Bytes();
        test::SoundSequenceArchiveEntry entry;
        entry.start = 3;
        archive.entries = { entry };
        desc.sequenceArchives = { archive };
        desc.players = { { 4, 0xFFFF }, { 1, 0xFFFF } };
        test::SoundArchiveLayout layout;
        std::vector<u8> bytes = test::BuildSoundArchive(desc, &layout);
        bytes[layout.fileOffsets[layout.sequenceFiles[SEQUENCE_BAD_FILE]]] = 'X';
        test::WriteDataFile(kPath, bytes);

        test::StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        SND_Init();
        ASSERT_TRUE(SndArc_Open(kPath));
        SndHandle_Init(&handle);
    }

    void TearDown() override
    {
        SndPlayer_StopAll();
        SndCmd_WaitForDriver();
        SndArc_Close();
    }

    // One game frame's hand-over, then the driver has seen it.
    void Step()
    {
        SndPlayer_Main();
        SndCmd_WaitForDriver();
    }

    void RunFrames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            SndDrv_RunFrame();
        }
    }
};

TEST_F(SndPlayerTest, AnEffectsWaitEndsAfterItsLength)
{
    ASSERT_TRUE(SndPlayer_StartSequence(&handle, SEQUENCE_EFFECT));
    // Playing from the start, before the driver has seen it.
    EXPECT_TRUE(SndPlayer_IsPlaying(&handle));
    EXPECT_EQ(SndPlayer_CountPlaying(0), 1u);
    Step();
    RunFrames(96);
    EXPECT_TRUE(SndPlayer_IsPlaying(&handle));
    EXPECT_EQ(SndPlayer_GetTickCount(&handle), 48u);
    RunFrames(1);
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    EXPECT_EQ(SndPlayer_CountPlaying(0), 0u);
    EXPECT_EQ(handle.player, -1);
}

TEST_F(SndPlayerTest, MusicPlaysOnUntilStopped)
{
    ASSERT_TRUE(SndPlayer_StartSequence(&handle, SEQUENCE_MUSIC));
    Step();
    RunFrames(5000);
    EXPECT_TRUE(SndPlayer_IsPlaying(&handle));
    SndPlayer_PauseSequence(&handle, true);
    Step();
    u32 paused = SndPlayer_GetTickCount(&handle);
    RunFrames(100);
    EXPECT_EQ(SndPlayer_GetTickCount(&handle), paused);
    SndPlayer_StopSequence(&handle);
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    Step();
    EXPECT_EQ(SndDrv_GetUsedTrackCount(), 0u);
}

TEST_F(SndPlayerTest, WhatCannotPlayNeverWaits)
{
    EXPECT_FALSE(SndPlayer_StartSequence(&handle, SEQUENCE_MISSING));
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    EXPECT_FALSE(SndPlayer_StartSequence(&handle, SEQUENCE_BAD_FILE));
    EXPECT_FALSE(SndPlayer_StartSequence(&handle, 0xFFFFFFFF));
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    SndArc_Close();
    EXPECT_FALSE(SndPlayer_StartSequence(&handle, SEQUENCE_EFFECT));
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    EXPECT_EQ(SndPlayer_CountPlaying(0), 0u);
}

TEST_F(SndPlayerTest, AFullPlayerGivesWayOnlyToEqualOrHigherPriority)
{
    SndHandle high { -1 };
    SndHandle low { -1 };
    ASSERT_TRUE(SndPlayer_StartSequence(&high, SEQUENCE_HIGH));
    EXPECT_FALSE(SndPlayer_StartSequence(&low, SEQUENCE_LOW));
    EXPECT_TRUE(SndPlayer_IsPlaying(&high));
    EXPECT_FALSE(SndPlayer_IsPlaying(&low));
    ASSERT_TRUE(SndPlayer_StartSequence(&low, SEQUENCE_HIGH));
    EXPECT_FALSE(SndPlayer_IsPlaying(&high));
    EXPECT_TRUE(SndPlayer_IsPlaying(&low));
    EXPECT_EQ(SndPlayer_CountPlaying(1), 1u);
    Step();
    RunFrames(10);
    EXPECT_TRUE(SndPlayer_IsPlaying(&low));
}

TEST_F(SndPlayerTest, ASequenceArchiveEntryPlaysFromItsStart)
{
    ASSERT_TRUE(SndPlayer_StartSequenceArchiveEntry(&handle, 0, 0));
    Step();
    // Rest 4: over in tick 5, frame 9.
    RunFrames(8);
    EXPECT_TRUE(SndPlayer_IsPlaying(&handle));
    RunFrames(1);
    EXPECT_FALSE(SndPlayer_IsPlaying(&handle));
    EXPECT_FALSE(SndPlayer_StartSequenceArchiveEntry(&handle, 0, 1));
    EXPECT_FALSE(SndPlayer_StartSequenceArchiveEntry(&handle, 1, 0));
}

TEST(SndPlayerVolume, VolumesBecomeTenthsOfADecibel)
{
    struct Case {
        s32 volume;
        s32 decibel;
    };
    for (Case c : { Case { 127, 0 }, Case { 200, 0 }, Case { 64, -60 }, Case { 1, -421 }, Case { 0, -723 },
             Case { -5, -723 } }) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(SndPlayer_VolumeToDecibel(c.volume), c.decibel);
    }
}

// The game thread builds commands and reads the shared work while the audio
// thread runs the driver; checked for races by the thread sanitizer build.
TEST_F(SndPlayerTest, TheAudioThreadAndPxiShareTheDriverSafely)
{
    std::atomic<bool> done { false };
    std::thread audio([&done] {
        s16 stereo[2 * 64];
        while (!done.load()) {
            SndDrv_RunSamples(64, 44100);
            SndDrv_Mix(stereo, 64, 44100, 127);
        }
    });
    SndHandle handles[4] = { { -1 }, { -1 }, { -1 }, { -1 } };
    for (u32 round = 0; round < 400; round++) {
        SndHandle &h = handles[round % 4];
        if (round % 3 == 0) {
            SndPlayer_StopSequence(&h);
        } else {
            SndPlayer_StartSequence(&h, round % 2 == 0 ? SEQUENCE_EFFECT : SEQUENCE_MUSIC);
        }
        SndPlayer_Main();
        SndPlayer_IsPlaying(&h);
        SndPlayer_GetTickCount(&h);
    }
    done = true;
    audio.join();
    SndPlayer_StopAll();
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndDrv_GetUsedTrackCount(), 0u);
}

// A mixed buffer's ticks arrive at once; the count the game reads follows
// the line the driver set, from the count heard as the buffer was mixed to
// its new count when the buffer has played. Without a mixing thread, or
// when a new sequence began since (a count below the line's start), it is
// the driver's own count; read before the line begins, the line's start.
TEST(SndPlayerTickTest, TheTicksOfAMixedBufferAreSpreadOverItsTime)
{
    SndSharedWork work {};
    work.players[3].tickCounter = 148;
    work.players[3].heardFrom = 100;
    work.players[3].heardTo = 148;
    struct Case {
        u64 length;
        u64 now;
        u32 ticks;
    };
    const u64 at = 5000000000ull;
    const Case cases[] = {
        { 0, at + 10, 148 },                 // nothing mixes: the driver's count
        { 62500000, at, 100 },               // the buffer begins
        { 62500000, at + 31250000, 124 },    // half-way
        { 62500000, at + 62499999, 147 },
        { 62500000, at + 62500000, 148 },    // its time over
        { 62500000, at + 900000000, 148 },   // a late next buffer: held
        { 62500000, at - 5, 100 },           // a clock read before the line: never ahead of it
    };
    work.heardFromNanos = at;
    for (const Case &c : cases) {
        work.heardToNanos = c.length != 0 ? at + c.length : 0;
        EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, c.now), c.ticks) << c.length << " " << c.now;
    }
    work.heardToNanos = at + 62500000;
    work.players[3].tickCounter = 6; // a new sequence since the line
    EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, at + 31250000), 6u);
    work.players[3].tickCounter = 148;
    work.players[3].heardTo = 40; // a new sequence inside the buffer
    EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, at + 31250000), 40u);
    work.players[3].heardTo = 148;
    work.mixSequence = 7; // being written (a reader gives up after a few tries)
    EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, at + 31250000), 148u);
    EXPECT_EQ(SndPlayer_TickCountAt(&work, SND_PLAYER_COUNT, at), 0u);
    EXPECT_EQ(SndPlayer_TickCountAt(nullptr, 0, at), 0u);
}

// A modelled output pulls buffers of 2,048 samples at 32,768 Hz (62.5 ms,
// about six ticks of the looping music) on a schedule; the game reads the
// count every millisecond. Whether the output takes its buffers on time,
// two at once, 3 % fast (a host pacing by whole milliseconds) or stalls,
// the count never falls back, never leaps (a tick at most between reads),
// is never ahead of what was mixed and never more than the ticks of the
// two buffers the output may hold behind it; nor does it fall back when
// the output takes over from the host clock.
TEST_F(SndPlayerTest, TheHeardCountGrowsSmoothlyWhateverTheOutputsPace)
{
    constexpr u32 kRate = 32768;
    constexpr u32 kSamples = 2048;
    constexpr u64 kLength = 62500000;
    constexpr u64 kMs = 1000000;
    struct Case {
        const char *name;
        u64 period;   // between pulls (a pair's first pulls for a pair)
        bool pairs;   // two buffers at once, the second 0.1 ms later
        u64 stallAt;  // a pull that comes late by stallFor (0: none)
        u64 stallFor;
    };
    const Case cases[] = {
        { "on time", kLength, false, 0, 0 },
        { "in pairs", 2 * kLength, true, 0, 0 },
        { "3 % fast", kLength * 97 / 100, false, 0, 0 },
        { "stalled", kLength, false, 10, 3 * kLength },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SndPlayer_StopAll();
        ASSERT_TRUE(SndPlayer_StartSequence(&handle, SEQUENCE_MUSIC));
        Step();
        RunFrames(40); // first on the host clock, without an output
        const u32 player = static_cast<u32>(handle.player);
        SndSharedWork *work = SndCmd_GetSharedWork();
        std::vector<u64> pulls;
        u64 t = 1000 * kMs;
        for (u64 n = 0; pulls.size() < 48; n++) {
            if (c.stallAt != 0 && n == c.stallAt) {
                t += c.stallFor;
            }
            pulls.push_back(t);
            if (c.pairs) {
                pulls.push_back(t + kMs / 10);
            }
            t += c.period;
        }
        static s16 stereo[2 * kSamples];
        const u32 perBuffer = static_cast<u32>(kSamples * 120ull * SND_SYSTEM_CLOCK / (kRate * 240ull * SND_FRAME_CYCLES)) + 1;
        size_t next = 0;
        u32 last = SndPlayer_TickCountAt(work, player, pulls.front());
        EXPECT_EQ(last, 20u);
        u32 worstStep = 0;
        for (u64 now = pulls.front(); now < pulls.back(); now += kMs) {
            while (next < pulls.size() && pulls[next] <= now) {
                SndDrv_MixAt(stereo, kSamples, kRate, 127, pulls[next]);
                next++;
            }
            const u32 ticks = SndPlayer_TickCountAt(work, player, now);
            const u32 mixed = SndDrv_GetTickCount(player);
            ASSERT_GE(ticks, last) << "fell back at " << (now - pulls.front()) / kMs << " ms";
            worstStep = std::max(worstStep, ticks - last);
            EXPECT_LE(ticks, mixed);
            EXPECT_LE(mixed - ticks, 2 * perBuffer + 1) << (now - pulls.front()) / kMs << " ms";
            last = ticks;
        }
        EXPECT_LE(worstStep, 1u) << "a leap between reads a millisecond apart";
        EXPECT_GT(last, 40u * perBuffer / 2) << "the count went on";
    }
}

} // namespace
