// The sound commands against a recording sound layer whose answers the test
// sets (the waits end when it says so), and against the game's own layer:
// with no driver at all, and with the synthetic archive and driver for the
// fanfare that gives the music back.
#include "game/data/creature/voice_recording.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_sound_layer.h"
#include "game/sound/sound_state.h"
#include "snd/snd_command.h"
#include "support/numbered.h"
#include "support/sound_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs short field scripts built around one or a few sound commands and compares what reaches the
// sound layer with the expected calls. Most scripts end by setting this variable to 1, so 0 means
// the command still holds the script and 1 means it was passed. The recording layer turns requests
// into text in the fixture's recorder and answers questions from fields the test sets. Start loads
// a script and runs its first frame; the test then steps frames or changes an answer. The last two
// tests swap in the game's own layer.
constexpr u16 kMark = 0x4001;
constexpr u16 kResult = 0x4002;
// Start puts this in the result variable before a script runs, so a command that answers 0 can be
// told from one that wrote nothing.
constexpr u16 kUnset = 0xFFFF;

// What the commands asked of the layer, and the answers the test gives.
struct Recorder {
    // Holds requests only, in the order made. Plain questions, such as whether a cry plays, are
    // not logged, so a wait that polls for many frames leaves this list unchanged.
    std::vector<std::string> calls;
    u32 playing = 0;
    // Starts at a value no test uses as a sequence, so a match proves that the count was really
    // asked for.
    u32 lastCounted = ~0u;
    u32 countQueries = 0;
    bool cry = false;
    s32 fanfare = 0;
    // Both fade callbacks store their frame count here and nothing counts it down. A fade
    // therefore runs until the test writes 0.
    u32 fade = 0;
    u32 bgm = 0;
    s32 captureResult = 0;
    u32 usable = 0;
    const void *lastRecord = nullptr;
};

// The layer is a table of captureless lambdas, which cannot hold the fixture, so they reach the
// current test's recorder through this pointer. It is valid only between SetUp and TearDown.
Recorder *sRecorder = nullptr;

void Log(const std::string &call)
{
    sRecorder->calls.push_back(call);
}

// Puts a space before each number, so effect with 1500 and 0 gives " 1500 0" after its name. The
// s64 type takes both the u32 and s32 arguments of the layer without narrowing, which a braced
// list would reject.
std::string Args(std::initializer_list<s64> values)
{
    std::string text;
    for (s64 v : values) {
        text += test::Numbered(" ", v);
    }
    return text;
}

// The entries are matched to the layer's members by position, so a new or moved member needs the
// same change here. Entries of the form "Log(...), 1" use the comma operator to log first and then
// return 1 as their answer.
const ScriptSoundLayer kRecordingLayer = {
    [](u32 effect) -> s32 { return Log("effect" + Args({ effect })), 1; },
    [](u32 effect, s32 fade) { Log("stop effect" + Args({ effect, fade })); },
    [](u32 sequence) -> u32 {
        sRecorder->lastCounted = sequence;
        // Counting the questions lets a test check in which frame a wait first asks, which the
        // last sequence alone would not show.
        sRecorder->countQueries++;
        return sRecorder->playing;
    },
    [](u32 species, u32 form) -> s32 { return Log("cry" + Args({ species, form })), 1; },
    []() { return sRecorder->cry; },
    [](u32 fanfare) { Log("fanfare" + Args({ fanfare })); },
    []() { return sRecorder->fanfare; },
    [](u32 music) -> s32 { return Log("music" + Args({ music })), 1; },
    [](u32 sequence, s32 fade) { Log("stop" + Args({ sequence, fade })); },
    []() { return sRecorder->bgm; },
    [](s32 volume, s32 frames, s32 keep) {
        Log("fade" + Args({ volume, frames, keep }));
        // Makes the fade count as running from this call on, so the script's own command is what
        // starts the wait.
        sRecorder->fade = static_cast<u32>(frames);
    },
    [](s32 volume, s32 frames) {
        Log("fade out" + Args({ volume, frames }));
        sRecorder->fade = static_cast<u32>(frames);
    },
    []() { return sRecorder->fade; },
    [](u32 player, s32 pause) { Log("pause" + Args({ player, pause })); },
    [](u32 handle, u32 sequence) -> s32 { return Log("player 7" + Args({ handle, sequence })), 1; },
    [](u8 lock) { Log("lock" + Args({ lock })); },
    [](const void *record) {
        // Only the address is kept, for comparison with the save's record; the recorder never
        // reads through it.
        sRecorder->lastRecord = record;
        return sRecorder->usable;
    },
    []() { return Log("capture"), sRecorder->captureResult; },
    []() { Log("capture stop"); },
    [](void *record) {
        sRecorder->lastRecord = record;
        Log("store");
    },
    [](u32 scene, u32 music, s32 flag) -> s32 { return Log("scene" + Args({ scene, music, flag })), 1; },
    [](u32 sequence, s32 volume) { Log("volume" + Args({ sequence, volume })); },
};

class SoundCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // Earlier tests in the process may leave a fanfare or fade running.
        Sound_State() = SoundState {};
        // Set before the layer is installed, because each logging callback dereferences it.
        sRecorder = &recorder_;
        ScriptSound_SetLayer(&kRecordingLayer);
    }

    void TearDown() override
    {
        test::ScriptFixture::TearDown();
        // The recording layer is taken out before the pointer is cleared, so no callback can run
        // with a null recorder. Null selects the game's own layer.
        ScriptSound_SetLayer(nullptr);
        sRecorder = nullptr;
    }

    // Runs the script as a field task; its first frame runs now.
    void Start(const ScriptBuilder &b)
    {
        // A test may call Start several times, so the previous script gets up to eight frames to
        // end first. If it does not end, the assertion below returns from Start only; the calling
        // test goes on and is reported as failed.
        RunUntilDone(8);
        ASSERT_FALSE(FieldSystem_HasTask(&field_));
        WriteMapScripts(b);
        // Cleared before the start, since the frame run below may already set the mark when the
        // command does not wait.
        Var(kMark) = 0;
        Var(kResult) = kUnset;
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
    }

    // The command, then the mark, then the end.
    static ScriptBuilder Marked(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::SetVar).Var(kMark).Value(1);
        b.Op(ScriptOp::End);
        return b;
    }

    // Tests reset it by assigning an empty value, which keeps its address, so the pointer the
    // callbacks use stays right.
    Recorder recorder_;
};

// One waiting command with the two states of the layer: busy is applied before the script starts,
// done after the wait has been seen to hold.
struct WaitCase {
    const char *name;
    std::function<void(ScriptBuilder &)> command;
    std::function<void(Recorder &)> busy;
    std::function<void(Recorder &)> done;
};

TEST_F(SoundCommandsTest, WaitsEndInTheFrameAfterTheLayerReportsDone)
{
    // The two fades have an empty busy step because the command itself stores 30 or 20 as the
    // running fade. Setting a fade beforehand would take the other path, in which a fade out
    // starts nothing.
    const WaitCase cases[] = {
        { "effect", [](ScriptBuilder &b) { b.Op(ScriptOp::WaitSoundEffect).Value(1500); },
            [](Recorder &r) { r.playing = 2; }, [](Recorder &r) { r.playing = 0; } },
        { "cry", [](ScriptBuilder &b) { b.Op(ScriptOp::WaitCry); }, [](Recorder &r) { r.cry = true; },
            [](Recorder &r) { r.cry = false; } },
        { "fanfare", [](ScriptBuilder &b) { b.Op(ScriptOp::WaitFanfare); }, [](Recorder &r) { r.fanfare = 1; },
            [](Recorder &r) { r.fanfare = 0; } },
        { "fade out", [](ScriptBuilder &b) { b.Op(ScriptOp::FadeOutMusic).U16(0).U16(30); }, [](Recorder &) {},
            [](Recorder &r) { r.fade = 0; } },
        { "fade in", [](ScriptBuilder &b) { b.Op(ScriptOp::FadeInMusic).U16(20); }, [](Recorder &) {},
            [](Recorder &r) { r.fade = 0; } },
    };
    for (const WaitCase &c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = {};
        c.busy(recorder_);
        Start(Marked(c.command));
        // Five further frames with an unchanged answer show that the wait depends on the layer and
        // does not run out by itself.
        for (int frame = 0; frame < 5; ++frame) {
            Frame();
            ASSERT_EQ(Var(kMark), 0) << frame;
        }
        c.done(recorder_);
        Frame(); // the wait test reports done here
        EXPECT_EQ(Var(kMark), 0);
        // The wait ends its frame even when it finds the sound finished, so the next command runs
        // one frame later. With done applied after frame five, the mark is still 0 in frame six
        // and becomes 1 in frame seven.
        Frame();
        EXPECT_EQ(Var(kMark), 1);
    }
}

TEST_F(SoundCommandsTest, TheEffectWaitAsksForTheSoundItWasGiven)
{
    recorder_.playing = 1;
    Var(0x4005) = 1507;
    // The operand 0x4005 is a variable's number and is read through, so the layer must be asked
    // about 1507 and not 0x4005.
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::WaitSoundEffect).Value(0x4005); }));
    Frame();
    EXPECT_EQ(recorder_.lastCounted, 1507u);
    // Two frames have run but only one question was asked: the first frame sets up the wait, and
    // the polling begins in the second.
    EXPECT_EQ(recorder_.countQueries, 1u);
    recorder_.playing = 0;
    RunUntilDone(4);
    EXPECT_EQ(Var(kMark), 1);
}

TEST_F(SoundCommandsTest, AFadeOutDuringAFadeStartsNoneAndWaitsForTheRunningOne)
{
    // Set before the start, so the command finds a fade with frames left. It must ask for no
    // second fade, yet still hold the script until this one is over.
    recorder_.fade = 12;
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::FadeOutMusic).U16(0).U16(30); }));
    EXPECT_TRUE(recorder_.calls.empty());
    Frame();
    EXPECT_EQ(Var(kMark), 0);
    recorder_.fade = 0;
    RunUntilDone(4);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_TRUE(recorder_.calls.empty());

    // The reset also puts the fade back to 0, which lets the same command start its own fade this
    // time, to volume 40 over 30 frames.
    recorder_ = {};
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::FadeOutMusic).U16(40).U16(30); }));
    EXPECT_EQ(recorder_.calls, std::vector<std::string> { "fade out 40 30" });
    recorder_.fade = 0;
    RunUntilDone(4);
    EXPECT_EQ(Var(kMark), 1);
}

TEST_F(SoundCommandsTest, AFadeInStartsFromSilenceToFullVolume)
{
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::FadeInMusic).U16(15); }));
    // The script gives only the 15 frames; the target volume 127 and the final 0 come from the
    // command.
    EXPECT_EQ(recorder_.calls, std::vector<std::string> { "fade 127 15 0" });
    EXPECT_EQ(Var(kMark), 0) << "the wait runs while the fade does";
    recorder_.fade = 0;
    RunUntilDone(4);
    EXPECT_EQ(Var(kMark), 1);
}

TEST_F(SoundCommandsTest, OnlyTheTwoMusicPlayersPause)
{
    // Players 1 and 7 are passed on with their pause flag, 1 to pause and 0 to resume. The rest
    // have no expected call, with 0, 2 and 255 testing numbers beside and far from the accepted
    // ones.
    const struct {
        u8 player;
        u8 pause;
        const char *call;
    } cases[] = {
        { 1, 1, "pause 1 1" },
        { 7, 0, "pause 7 0" },
        { 3, 1, nullptr },
        { 0, 1, nullptr },
        { 2, 0, nullptr },
        { 255, 1, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.player);
        recorder_ = {};
        Start(Marked([&](ScriptBuilder &b) { b.Op(ScriptOp::PauseSoundPlayer).U8(c.player).U8(c.pause); }));
        // The mark is set in the first frame for refused players too, so an ignored number neither
        // stops the script nor costs it a frame.
        EXPECT_EQ(Var(kMark), 1);
        EXPECT_EQ(recorder_.calls, c.call != nullptr ? std::vector<std::string> { c.call } : std::vector<std::string> {});
    }
}

struct CallCase {
    const char *name;
    std::function<void(ScriptBuilder &)> command;
    std::vector<std::string> calls;
    // True when the command gives up the rest of its frame, which leaves the mark at 0 after the
    // first frame and sets it in the second.
    bool yields = false;
};

TEST_F(SoundCommandsTest, EachCommandMakesItsOneCallAndYieldsWhereItShould)
{
    // Start resets only the mark and the result, so this value lasts through all cases and serves
    // each one that passes 0x4006 as an operand.
    Var(0x4006) = 1400;
    // Some expected arguments do not come from the script: the cry's second operand 9 is dropped
    // and form 0 sent, the effect stop gets fade 0, and player 7 gets handle 4. These would change
    // if the command began to pass its operands through.
    const CallCase cases[] = {
        { "73", [](ScriptBuilder &b) { b.Op(ScriptOp::PlaySoundEffect).Value(1500); }, { "effect 1500" } },
        { "73 var", [](ScriptBuilder &b) { b.Op(ScriptOp::PlaySoundEffect).Value(0x4006); }, { "effect 1400" } },
        { "74", [](ScriptBuilder &b) { b.Op(ScriptOp::StopSoundEffect).Value(1500); }, { "stop effect 1500 0" } },
        { "76", [](ScriptBuilder &b) { b.Op(ScriptOp::PlayCry).Value(25).Value(9); }, { "cry 25 0" } },
        { "78", [](ScriptBuilder &b) { b.Op(ScriptOp::PlayFanfare).U16(1156); }, { "fanfare 1156" } },
        { "80", [](ScriptBuilder &b) { b.Op(ScriptOp::PlayMusic).U16(1021); }, { "music 1021" } },
        { "87", [](ScriptBuilder &b) { b.Op(ScriptOp::PlaySequenceOnPlayer7).U16(1002); }, { "player 7 4 1002" } },
        { "88", [](ScriptBuilder &b) { b.Op(ScriptOp::SetFieldMusicLock).U8(1); }, { "lock 1" } },
        { "91", [](ScriptBuilder &b) { b.Op(ScriptOp::StopVoiceRecording); }, { "capture stop" }, true },
        { "92", [](ScriptBuilder &b) { b.Op(ScriptOp::StoreVoiceRecording); }, { "store" }, true },
        { "93", [](ScriptBuilder &b) { b.Op(ScriptOp::SetSoundScene63); }, { "scene 63 0 1" }, true },
        { "643", [](ScriptBuilder &b) { b.Op(ScriptOp::SetSequenceVolume).Value(1500).Value(90); },
            { "volume 1500 90" } },
        { "760", [](ScriptBuilder &b) { b.Op(ScriptOp::SetSoundScene22); }, { "scene 22 1218 1" }, true },
        { "761", [](ScriptBuilder &b) { b.Op(ScriptOp::SetSoundScene4Music).Value(0x4006); }, { "scene 4 1400 1" },
            true },
    };
    for (const CallCase &c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = {};
        Start(Marked(c.command));
        EXPECT_EQ(recorder_.calls, c.calls);
        EXPECT_EQ(Var(kMark), c.yields ? 0 : 1);
        // For a command that yields, this frame sets the mark; for the others it only confirms
        // that the mark stays 1.
        Frame();
        EXPECT_EQ(Var(kMark), 1);
        RunUntilDone(4);
    }
}

TEST_F(SoundCommandsTest, StopMusicStopsWhatPlaysNowAndNothingWhenNothingPlays)
{
    recorder_.bgm = 1021;
    // The operand 77 has no effect. The sequence to stop is the one the layer names as current,
    // 1021, and with 0 as the current music no stop is sent at all.
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::StopMusic).U16(77); }));
    EXPECT_EQ(recorder_.calls, std::vector<std::string> { "stop 1021 0" });
    recorder_ = {};
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::StopMusic).U16(77); }));
    EXPECT_TRUE(recorder_.calls.empty());
    EXPECT_EQ(Var(kMark), 1);
}

TEST_F(SoundCommandsTest, AnswersAreWrittenToTheirVariables)
{
    recorder_.bgm = 1033;
    recorder_.playing = 3;
    Start(Marked([](ScriptBuilder &b) {
        b.Op(ScriptOp::GetCurrentMusic).Var(kResult);
        b.Op(ScriptOp::GetPlayingCountOnPlayer).U16(1500).Var(0x4003);
    }));
    EXPECT_EQ(Var(kResult), 1033);
    EXPECT_EQ(Var(0x4003), 3);
    EXPECT_EQ(recorder_.lastCounted, 1500u);
}

TEST_F(SoundCommandsTest, VoiceRecordingAnswersComeFromTheLayerForTheSavesRecord)
{
    VoiceRecording *saved = SaveData_GetVoiceRecording(save_);
    const struct {
        u32 usable;
        s32 capture;
        u16 checked;
        u16 started;
    } cases[] = { { 1, 0, 1, 1 }, { 0, 1, 0, 0 }, { 1, 3, 1, 0 } };
    // A nonzero usable answer reads as 1. The capture result is turned round: 0 means started and
    // gives 1, while 1 and 3 are failures and give 0. In the third case a usable record and a
    // failed start occur together, so the two answers are independent.
    for (const auto &c : cases) {
        recorder_ = {};
        recorder_.usable = c.usable;
        recorder_.captureResult = c.capture;
        Start(Marked([](ScriptBuilder &b) {
            b.Op(ScriptOp::CheckVoiceRecording).Var(kResult);
            b.Op(ScriptOp::StartVoiceRecording).Var(0x4003);
        }));
        EXPECT_EQ(Var(kResult), c.checked);
        EXPECT_EQ(Var(0x4003), c.started);
        // The check must hand over the record inside this save, not a copy, so the addresses are
        // compared.
        EXPECT_EQ(recorder_.lastRecord, saved);
    }
}

TEST_F(SoundCommandsTest, MapMusicIsTheMapsOwnAndTheOverrideIsOnlyStored)
{
    test::MapHeaderRow other;
    test::MapHeaderRow map = other;
    map.scriptFileId = test::kMapScriptFile;
    map.messageBankId = test::kMapMessageBank;
    map.initScriptFileId = test::kMapInitScripts;
    // Day and night share one sequence, so the result does not depend on the clock when the test
    // runs.
    map.dayMusic = 1041;
    map.nightMusic = 1041;
    // The table is kept in the fixture's member because the header code is given a bare pointer to
    // its data and must find it there while scripts run.
    headers_ = test::BuildMapHeaderTable(other, { { static_cast<u32>(test::kScriptTestMap), map } });
    MapHeader_SetTables(headers_.data(), nullptr);
    // The override is set first on purpose. If map music took it into account, the call would be
    // 1222 and not 1041.
    Start(Marked([](ScriptBuilder &b) {
        b.Op(ScriptOp::SetMusicOverride).U16(1222);
        b.Op(ScriptOp::PlayMapMusic);
    }));
    EXPECT_EQ(recorder_.calls, std::vector<std::string> { "music 1041" });
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save_)), 1222);
    Start(Marked([](ScriptBuilder &b) { b.Op(ScriptOp::SetMusicOverride).U16(0); }));
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save_)), 0);
}

// The game's layer with no driver and no archive: nothing may go to the
// driver (no pool is set up, so a command would wait for ever), and the
// recording store still marks the record present.
TEST_F(SoundCommandsTest, TheGameLayerWithNoDriverSendsNothingAndStoresTheRecord)
{
    ScriptSound_SetLayer(nullptr);
    VoiceRecording *saved = SaveData_GetVoiceRecording(save_);
    saved->recorded = 0;
    // Any filler other than 0x88 would do; it makes sure the check at the end sees bytes written
    // by the store and not ones that were already there.
    std::fill(std::begin(saved->packed), std::end(saved->packed), 0x13);
    ScriptBuilder b = Marked([](ScriptBuilder &s) {
        s.Op(ScriptOp::PlaySoundEffect).Value(1500);
        s.Op(ScriptOp::StopSoundEffect).Value(1500);
        s.Op(ScriptOp::WaitSoundEffect).Value(1500);
        s.Op(ScriptOp::PlayCry).Value(441).Value(0);
        s.Op(ScriptOp::WaitCry);
        s.Op(ScriptOp::PlayFanfare).U16(1156);
        s.Op(ScriptOp::WaitFanfare);
        s.Op(ScriptOp::PlayMusic).U16(1000);
        s.Op(ScriptOp::StopMusic).U16(0);
        s.Op(ScriptOp::PlayMapMusic);
        s.Op(ScriptOp::FadeOutMusic).U16(0).U16(0);
        s.Op(ScriptOp::FadeInMusic).U16(0);
        s.Op(ScriptOp::PauseSoundPlayer).U8(1).U8(1);
        s.Op(ScriptOp::PauseSoundPlayer).U8(1).U8(0);
        s.Op(ScriptOp::PlaySequenceOnPlayer7).U16(1002);
        s.Op(ScriptOp::SetFieldMusicLock).U8(0);
        // Comes before the store, while the record is still marked absent, so the answer must be
        // 0.
        s.Op(ScriptOp::CheckVoiceRecording).Var(kResult);
        s.Op(ScriptOp::StoreVoiceRecording);
        s.Op(ScriptOp::SetSoundScene63);
        s.Op(ScriptOp::SetSequenceVolume).Value(1500).Value(60);
        s.Op(ScriptOp::GetPlayingCountOnPlayer).U16(1500).Var(0x4003);
        s.Op(ScriptOp::SetSoundScene22);
        s.Op(ScriptOp::SetSoundScene4Music).Value(1000);
        s.Op(ScriptOp::GetCurrentMusic).Var(0x4004);
    });
    Start(b);
    // Several of these commands wait or yield, so the script needs many frames. The limit of 40
    // makes a wait that never ends show up as a mark of 0.
    RunUntilDone(40);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_EQ(Var(0x4003), 0);
    // A queued command would leave a pending node, so 0 shows that none of the requests above got
    // as far as the driver queue.
    EXPECT_EQ(SndCmd_GetPendingNodeCount(), 0u);
    EXPECT_EQ(saved->recorded, 1u);
    for (u8 pair : saved->packed) {
        ASSERT_EQ(pair, 0x88);
    }
}

// The game's layer over the synthetic archive and the real driver: the
// script's fanfare pauses the music, and the wait's end gives it back.
TEST_F(SoundCommandsTest, TheFanfareWaitGivesTheMusicBack)
{
    constexpr u32 kMusic = 1000;
    constexpr u32 kFanfare = 1156;
    ScriptSound_SetLayer(nullptr);
    // The size 1200 covers both sequence numbers used here, 1000 and 1156, which are then given
    // contents of their own.
    test::SoundArchiveDesc desc = test::SparseSoundArchive(1200);
    desc.sequences[kMusic] = test::TimedSequence(0, 1);
    desc.sequences[kFanfare] = test::TimedSequence(8, 2);
    std::optional<test::SoundLayer> layer;
    layer.emplace(desc);
    Start(Marked([](ScriptBuilder &b) {
        b.Op(ScriptOp::PlayMusic).U16(kMusic);
        b.Op(ScriptOp::PlayFanfare).U16(kFanfare);
        b.Op(ScriptOp::WaitFanfare);
        b.Op(ScriptOp::GetCurrentMusic).Var(kResult);
    }));
    std::vector<u32> pauses;
    for (int frame = 0; frame < 60 && Var(kMark) == 0; ++frame) {
        // The commands are read each frame before the driver runs and the script goes on. Only
        // pauses are kept, and their second word tells pause, 1, from resume, 0.
        for (const test::SoundCommandRecord &r : test::SoundCommandsOf(layer->Frame(), SND_COMMAND_PAUSE_SEQUENCE)) {
            pauses.push_back(static_cast<u32>(r.words[1]));
        }
        // The driver has to advance along with the script, or the fanfare would never finish and
        // the wait would use up all 60 frames.
        test::SoundLayer::RunDriver(1);
        Frame();
    }
    EXPECT_EQ(Var(kMark), 1);
    // Exactly one pause and one resume, in that order. A missing 0 would mean the music stayed
    // paused after the fanfare, and a repeated 1 that it was paused twice.
    EXPECT_EQ(pauses, (std::vector<u32> { 1, 0 }));
    EXPECT_EQ(Var(kResult), kMusic);
    EXPECT_FALSE(Sound_State().fanfarePlaying);
    // Takes the sound layer down while the fixture is still set up, ahead of TearDown.
    layer.reset();
}

} // namespace
