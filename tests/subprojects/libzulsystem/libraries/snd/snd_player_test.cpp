#include "snd/snd_player.h"

#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "support/archive_builder.h"
#include "support/pxi_channel.h"
#include "support/sound_archive_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// A mixed buffer's ticks arrive at once; the count the game reads spreads
// them over the time the buffer plays, and keeps the driver's own count
// without a mixing thread, once the buffer's time is over, or when a new
// sequence began inside the buffer (fewer ticks than at its start).
TEST(SndPlayerTickTest, TheTicksOfAMixedBufferAreSpreadOverItsTime)
{
    SndSharedWork work {};
    work.players[3].tickCounter = 148;
    work.players[3].mixStartTicks = 100;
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
        { 62500000, at - 5, 148 },           // a clock read before the buffer
    };
    work.mixStartNanos = at;
    for (const Case &c : cases) {
        work.mixNanos = c.length;
        EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, c.now), c.ticks) << c.length << " " << c.now;
    }
    work.mixNanos = 62500000;
    work.players[3].tickCounter = 6; // a new sequence inside the buffer
    EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, at + 31250000), 6u);
    work.mixSequence = 7; // being written (a reader gives up after a few tries)
    work.players[3].tickCounter = 148;
    EXPECT_EQ(SndPlayer_TickCountAt(&work, 3, at + 31250000), 148u);
    EXPECT_EQ(SndPlayer_TickCountAt(&work, SND_PLAYER_COUNT, at), 0u);
    EXPECT_EQ(SndPlayer_TickCountAt(nullptr, 0, at), 0u);
}

} // namespace
