/*
 * Tests the game's Sound_ layer by the driver commands it sends and by the playing state it
 * reports. A test makes a request, takes that game frame's commands from the layer's Frame, and
 * checks which sequences were prepared, stopped, paused or given a parameter, and on which driver
 * player. RunDriver moves the driver's own time on, so lengths and tick counts are checked apart
 * from game frames. The fixture opens a new layer over a small made-up archive for a test and
 * closes it afterwards, but the loops inside a test share one layer, so a case can start with the
 * music, volume or voice chat query that the case before it left behind.
 */
#include "game/sound/sound.h"

#include "snd/snd_player.h"
#include "support/assert_counter.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test::SoundCommandList;
using test::SoundCommandsOf;

// Sequence ids in the made-up archive. Cries have the species number as their id. MISSING lies
// below SEQUENCE_COUNT, so it is an id inside the table with no sequence behind it, unlike an id
// past the end.
enum : u32 {
    CRY_1 = 1,
    CRY_25 = 25,
    MUSIC = 1000,     // player 1, for ever
    MUSIC_2 = 1001,   // player 1, for ever
    MUSIC_P7 = 1002,  // player 7, for ever
    FREE_LOOP = 1003, // player 0, for ever
    FANFARE = 1156,   // player 2, 48 ticks
    EFFECT = 1500,    // player 3, 48 ticks, volume 100
    EFFECT_LOW = 1501, // player 4, priority 50
    EFFECT_HIGH = 1502, // player 4, priority 70
    MISSING = 1503,
    SEQUENCE_COUNT = 1600,
};

// In these track commands the low byte of words[0] is the driver player, words[1] the track mask
// and words[3] the value. Player parameter commands differ: their value is in words[2].
constexpr u32 kSetTrackParam = 7;

// Rest 48 ends in driver frame 97 (two frames a tick at tempo 120).
constexpr u32 kEffectFrames = 97;

// TimedSequence takes the length in ticks, with 0 for an endless one, then the archive player, and
// optionally the volume and the priority. Ids that get no entry here, such as 7 and MISSING, stay
// unplayable, and tests rely on that.
test::SoundArchiveDesc Archive()
{
    test::SoundArchiveDesc desc = test::SparseSoundArchive(SEQUENCE_COUNT);
    desc.sequences[CRY_1] = test::TimedSequence(10, 0);
    desc.sequences[CRY_25] = test::TimedSequence(20, 0);
    desc.sequences[MUSIC] = test::TimedSequence(0, 1);
    desc.sequences[MUSIC_2] = test::TimedSequence(0, 1);
    desc.sequences[MUSIC_P7] = test::TimedSequence(0, 7);
    desc.sequences[FREE_LOOP] = test::TimedSequence(0, 0);
    desc.sequences[FANFARE] = test::TimedSequence(48, 2);
    desc.sequences[EFFECT] = test::TimedSequence(48, 3, 100);
    desc.sequences[EFFECT_LOW] = test::TimedSequence(200, 4, 127, 50);
    desc.sequences[EFFECT_HIGH] = test::TimedSequence(200, 4, 127, 70);
    // The cry and its copy play at once.
    desc.players[0].maxSequences = 2;
    return desc;
}

// Stands in as the voice chat query. Tests pass nullptr in its place to have no chat.
bool VoiceChatOn()
{
    return true;
}

// The layer is optional so that SetUp can build it and TearDown can close it at a fixed point,
// before the members are destroyed. As dir is declared first, it outlives the layer in any case.
struct SoundTest : testing::Test {
    test::TempDir dir;
    std::optional<test::SoundLayer> layer;

    void SetUp() override { layer.emplace(Archive()); }
    void TearDown() override { layer.reset(); }

    // The driver player a prepare in the commands gave the sequence.
    static std::optional<u32> PlayerOf(const test::SoundLayer &l, const SoundCommandList &commands, u32 id)
    {
        SoundCommandList prepares = SoundCommandsOf(commands, SND_COMMAND_PREPARE_SEQUENCE);
        std::vector<u32> ids = l.Prepared(commands);
        for (size_t i = 0; i < ids.size(); i++) {
            if (ids[i] == id) {
                return static_cast<u32>(prepares[i].words[0]);
            }
        }
        return std::nullopt;
    }

    // The summed volumes (tenths of a dB) sent to a driver player.
    static std::vector<s32> Volumes(const SoundCommandList &commands, u32 player)
    {
        std::vector<s32> volumes;
        for (const auto &record : SoundCommandsOf(commands, SND_COMMAND_SET_PLAYER_PARAM, 6)) {
            if (record.words[0] == player) {
                // The command word is wider than the value and unsigned. The cast takes the low 16
                // bits back to a signed number, as attenuations are negative.
                volumes.push_back(static_cast<s16>(record.words[2]));
            }
        }
        return volumes;
    }

    // Counts by command and player only. A pause and a resume are the same command with a
    // different words[1], so both count here.
    static u32 Count(const SoundCommandList &commands, u32 command, u32 player)
    {
        u32 n = 0;
        for (const auto &record : SoundCommandsOf(commands, command)) {
            n += record.words[0] == player;
        }
        return n;
    }

    // Starts the music and returns its driver player.
    u32 StartMusic(u32 id = MUSIC)
    {
        EXPECT_EQ(Sound_PlayBgm(id), 1);
        SoundCommandList sent = layer->Frame();
        std::optional<u32> player = PlayerOf(*layer, sent, id);
        EXPECT_TRUE(player.has_value());
        return player.value_or(0);
    }
};

// Expected volumes go through the driver's own conversion, so the tests pin down which volume step
// is chosen and not the decibel figures. Volume 127 is 0 dB.
s32 Db(s32 volume)
{
    return SndPlayer_VolumeToDecibel(volume);
}

TEST_F(SoundTest, FadesCountTheirFramesDownToZero)
{
    struct Case {
        const char *name;
        s32 target;
        s32 frames;
        s32 keep;
        std::vector<s32> volumes; // sent frame by frame
    };
    // Steps are whole numbers. From silence to 127 in 4 frames gives 31, 63, 95 and 127, the last
    // being 0 dB. From 127 to 0 in 2 frames gives 127 - 63 = 64, then 0. A fade from 127 to 127
    // still counts its frames but changes no volume, so no command goes out.
    const Case cases[] = {
        { "from silence", 127, 4, 0, { Db(31), Db(63), Db(95), 0 } },
        { "from the volume it has", 0, 2, 1, { Db(64), Db(0) } },
        { "keep at the target sends nothing", 127, 3, 1, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        u32 player = StartMusic();
        Sound_StartBgmFade(c.target, c.frames, c.keep);
        EXPECT_EQ(Sound_GetFadeCounter(), static_cast<u32>(c.frames));
        SoundCommandList sent;
        for (s32 f = 0; f < c.frames; f++) {
            if (f == 1) {
                // A fade-out while a fade runs is ignored.
                Sound_StartBgmFadeOut(0, 50);
            }
            SoundCommandList frame = layer->Frame();
            sent.insert(sent.end(), frame.begin(), frame.end());
            // After frame f the counter is frames - 1 - f. Had the fade-out of 50 frames been
            // accepted at f = 1, the counter would jump up here.
            EXPECT_EQ(Sound_GetFadeCounter(), static_cast<u32>(c.frames - 1 - f));
        }
        EXPECT_EQ(Volumes(sent, player), c.volumes);
        // Ends the music and sends the stop now, so the next case starts from newly started music
        // at full volume.
        Sound_StopSequence(MUSIC, 0);
        layer->Frame();
    }
    // With no fade running a fade-out starts.
    StartMusic();
    Sound_StartBgmFadeOut(0, 5);
    EXPECT_EQ(Sound_GetFadeCounter(), 5u);
}

TEST_F(SoundTest, AMusicChangeFadesOutHoldsAndFadesTheNextMusicIn)
{
    u32 first = StartMusic();
    // The two 2s are the fade-out and fade-in lengths in frames and the 1 is the hold between
    // them. Frames 1 and 2 fade out, frame 3 stops the old music, and frame 4 starts the next one
    // already at its first fade step, 127 / 2 = 63.
    Sound_FadeToBgmHeld(4, MUSIC_2, 2, 2, 1);
    EXPECT_EQ(Sound_GetNextBgm(), static_cast<u32>(MUSIC_2));
    EXPECT_EQ(Volumes(layer->Frame(), first), std::vector<s32> { Db(64) });
    EXPECT_EQ(Volumes(layer->Frame(), first), std::vector<s32> { -723 });
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    // The fade is over: the old music stops and the held frame passes.
    SoundCommandList out = layer->Frame();
    EXPECT_EQ(Count(out, SND_COMMAND_STOP_SEQUENCE, first), 1u);
    EXPECT_TRUE(layer->Prepared(out).empty());
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
    SoundCommandList in = layer->Frame();
    std::optional<u32> next = PlayerOf(*layer, in, MUSIC_2);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(Sound_GetCurrentBgm(), static_cast<u32>(MUSIC_2));
    // Once the next music has started it is the current one and no longer the next one, and the
    // scene given with the request is in force.
    EXPECT_EQ(Sound_GetNextBgm(), 0u);
    EXPECT_EQ(Sound_GetScene(), 4u);
    EXPECT_EQ(Volumes(in, *next), std::vector<s32> { Db(63) });
    EXPECT_EQ(Volumes(layer->Frame(), *next), std::vector<s32> { 0 });
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
}

TEST_F(SoundTest, StopSequenceClearsTheMusicTheNextMusicAndTheFade)
{
    u32 player = StartMusic();
    Sound_FadeToBgm(4, MUSIC_2, 10, 10);
    layer->Frame();
    Sound_StopSequence(MUSIC, 0);
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
    EXPECT_EQ(Sound_GetNextBgm(), 0u);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    SoundCommandList sent = layer->Frame();
    EXPECT_EQ(Count(sent, SND_COMMAND_STOP_SEQUENCE, player), 1u);
    // The dropped change had 10 frames of fade-out and 10 of fade-in. Thirty frames go past both,
    // so a next music left pending would show up as a prepare.
    for (int f = 0; f < 30; f++) {
        sent = layer->Frame();
        EXPECT_TRUE(layer->Prepared(sent).empty());
    }
}

TEST_F(SoundTest, TheFanfarePausesTheMusicAndResumesItExactlyOnce)
{
    u32 music = StartMusic();
    Sound_PlayFanfare(FANFARE);
    SoundCommandList sent = layer->Frame();
    EXPECT_EQ(Count(sent, SND_COMMAND_PAUSE_SEQUENCE, music), 1u);
    ASSERT_TRUE(PlayerOf(*layer, sent, FANFARE).has_value());
    EXPECT_EQ(Sound_IsFanfarePlaying(), 1);
    test::SoundLayer::RunDriver(kEffectFrames - 1);
    EXPECT_EQ(Sound_IsFanfarePlaying(), 1);
    test::SoundLayer::RunDriver(1);
    // Asked several times after the end, because game code polls this. However often it is asked,
    // one resume must go out, as the single pause command with words[1] of 0 shows, and none in
    // the frame after.
    EXPECT_EQ(Sound_IsFanfarePlaying(), 0);
    EXPECT_EQ(Sound_IsFanfarePlaying(), 0);
    sent = layer->Frame();
    auto pauses = SoundCommandsOf(sent, SND_COMMAND_PAUSE_SEQUENCE);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].words[0], music);
    EXPECT_EQ(pauses[0].words[1], 0u);
    EXPECT_EQ(Sound_GetCurrentBgm(), static_cast<u32>(MUSIC));
    EXPECT_EQ(Sound_IsFanfarePlaying(), 0);
    EXPECT_TRUE(SoundCommandsOf(layer->Frame(), SND_COMMAND_PAUSE_SEQUENCE).empty());
}

TEST_F(SoundTest, OnlyTheMusicKindsPauseAndAResumeRestoresTheCurrentMusic)
{
    struct Case {
        u32 kind;
        bool pauses;
    };
    // Kinds 1 and 7 reach the music's player and the others must leave it alone. Resuming is
    // expected to send one command as well, so the count is the same on both sides.
    for (Case c : { Case { 1, true }, Case { 7, true }, Case { 2, false }, Case { 3, false }, Case { 8, false } }) {
        SCOPED_TRACE(c.kind);
        u32 music = StartMusic();
        Sound_PausePlayer(c.kind, 1);
        SoundCommandList sent = layer->Frame();
        EXPECT_EQ(Count(sent, SND_COMMAND_PAUSE_SEQUENCE, music), c.pauses ? 1u : 0u);
        // A music that fails to start leaves the paused one on its handle.
        EXPECT_EQ(Sound_PlayBgm(MISSING), 0);
        Sound_PausePlayer(c.kind, 0);
        sent = layer->Frame();
        EXPECT_EQ(Count(sent, SND_COMMAND_PAUSE_SEQUENCE, music), c.pauses ? 1u : 0u);
        EXPECT_EQ(Sound_GetCurrentBgm(), static_cast<u32>(MUSIC));
    }
}

TEST_F(SoundTest, ScenesAreCurrentOnceAndSubScenesLieAbove50)
{
    struct Step {
        u32 scene;
        u32 music;
        s32 result;
        u32 main;
        u32 sub;
    };
    // The result is 1 when the scene changes and 0 when it is current already, in which case the
    // music given is ignored. A scene above 50 is kept beside the main one: 54 leaves main at 4.
    // Asking for 4 again changes nothing and keeps sub-scene 52, while the new main scene 5 resets
    // the sub-scene to 0.
    const Step steps[] = {
        { 4, MUSIC, 1, 4, 0 },
        { 4, MUSIC_2, 0, 4, 0 },
        { 54, 0, 1, 4, 54 },
        { 54, 0, 0, 4, 54 },
        { 52, 0, 1, 4, 52 },
        { 4, 0, 0, 4, 52 },
        { 5, MUSIC_2, 1, 5, 0 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.scene);
        EXPECT_EQ(Sound_SetSceneAndPlayBgm(s.scene, s.music, 1), s.result);
        EXPECT_EQ(Sound_GetScene(), s.main);
        EXPECT_EQ(Sound_GetSubScene(), s.sub);
    }
    // Only the changes with music started it.
    EXPECT_EQ(Sound_GetCurrentBgm(), static_cast<u32>(MUSIC_2));
    Sound_StoreScene(0);
    EXPECT_EQ(Sound_GetScene(), 0u);
    Sound_StoreScene(60);
    EXPECT_EQ(Sound_GetScene(), 0u);
    EXPECT_EQ(Sound_GetSubScene(), 60u);
}

TEST_F(SoundTest, StopAllStopsEverySequenceAndTheFade)
{
    StartMusic();
    Sound_PlayEffect(EFFECT);
    Sound_PlayCreatureCry(CRY_25, 0);
    Sound_StartBgmFade(0, 30, 1);
    SoundCommandList sent = layer->Frame();
    // Two and not three: the music was prepared in the frame that StartMusic took. The three stops
    // expected below are the music, the effect and the cry.
    ASSERT_EQ(layer->Prepared(sent).size(), 2u);
    Sound_StopAll();
    // Read before the next frame: the state must be clear as soon as Sound_StopAll returns,
    // although the stop commands only show in that frame.
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT), 0u);
    EXPECT_EQ(Sound_CountPlayingOnPlayer(1), 0u);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    sent = layer->Frame();
    EXPECT_EQ(SoundCommandsOf(sent, SND_COMMAND_STOP_SEQUENCE).size(), 3u);
}

TEST_F(SoundTest, CriesOutsideTheSpeciesRangeCryAsSpecies1AndStopThePreviousUnlessKept)
{
    struct Case {
        u32 species;
        u32 expected;
    };
    // 496 is already outside the range. Species 0 and numbers past the end fall back to species 1
    // and do not fail.
    for (Case c : { Case { 0, CRY_1 }, Case { 496, CRY_1 }, Case { 0xFFFF, CRY_1 }, Case { 25, CRY_25 } }) {
        SCOPED_TRACE(c.species);
        EXPECT_EQ(Sound_PlayCreatureCry(c.species, 0), 1);
        SoundCommandList sent = layer->Frame();
        EXPECT_EQ(layer->Prepared(sent), std::vector<u32> { c.expected });
        EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    }
    // The previous cry is stopped before the next starts...
    Sound_PlayCreatureCry(25, 0);
    SoundCommandList sent = layer->Frame();
    std::optional<u32> first = PlayerOf(*layer, sent, CRY_25);
    ASSERT_TRUE(first.has_value());
    Sound_PlayCreatureCry(1, 0);
    sent = layer->Frame();
    EXPECT_EQ(Count(sent, SND_COMMAND_STOP_SEQUENCE, *first), 1u);
    // ...unless kept: then both play.
    Sound_SetKeepPreviousCry(true);
    Sound_PlayCreatureCry(25, 0);
    sent = layer->Frame();
    EXPECT_TRUE(SoundCommandsOf(sent, SND_COMMAND_STOP_SEQUENCE).empty());
    EXPECT_EQ(layer->Prepared(sent), std::vector<u32> { CRY_25 });
    // The cry of 10 ticks is over after 2 x 10 + 1 = 21 driver frames and the one of 20 ticks
    // after 41. At 21 the kept cry has ended and the newer one still sounds, so the answer must
    // cover both; after 20 more, neither is left.
    test::SoundLayer::RunDriver(21);
    EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    test::SoundLayer::RunDriver(20);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
}

TEST_F(SoundTest, TheChorusPlaysOnHandles1And8)
{
    struct Case {
        bool voiceChat;
        s32 firstVolume;
    };
    // Voice chat lowers the first cry to a fifth, 127 / 5 = 25 in whole numbers, but the copy
    // keeps the volume of 90 it was asked for. Without chat the first cry is at full volume and
    // needs no volume command. Species 700 is out of range, so both are species 1's cry.
    for (Case c : { Case { false, 127 }, Case { true, 25 } }) {
        SCOPED_TRACE(c.voiceChat);
        Sound_SetVoiceChatQuery(c.voiceChat ? VoiceChatOn : nullptr);
        EXPECT_EQ(Sound_PlayCreatureCryEx(SOUND_CRY_VARIANT_CHORUS, 700, -64, 90, 0, 0), 1);
        SoundCommandList sent = layer->Frame();
        EXPECT_EQ(layer->Prepared(sent), (std::vector<u32> { CRY_1, CRY_1 }));
        auto prepares = SoundCommandsOf(sent, SND_COMMAND_PREPARE_SEQUENCE);
        ASSERT_EQ(prepares.size(), 2u);
        u32 first = static_cast<u32>(prepares[0].words[0]);
        u32 copy = static_cast<u32>(prepares[1].words[0]);
        EXPECT_EQ(Volumes(sent, first), c.firstVolume == 127 ? std::vector<s32> {} : std::vector<s32> { Db(25) });
        EXPECT_EQ(Volumes(sent, copy), std::vector<s32> { Db(90) });
        auto pitches = SoundCommandsOf(sent, kSetTrackParam, 12);
        ASSERT_EQ(pitches.size(), 1u);
        // Pitch and pan belong to the copy alone; the first cry gets neither command.
        EXPECT_EQ(pitches[0].words[0] & 0xFF, copy);
        EXPECT_EQ(pitches[0].words[1], SOUND_ALL_TRACKS);
        EXPECT_EQ(pitches[0].words[3], 20u);
        auto pans = SoundCommandsOf(sent, kSetTrackParam, 9);
        ASSERT_EQ(pans.size(), 1u);
        EXPECT_EQ(pans[0].words[0] & 0xFF, copy);
        EXPECT_EQ(static_cast<s8>(pans[0].words[3]), -64);
        // No driver frame has run since the start, so no tick has passed.
        EXPECT_EQ(Sound_GetHandleTickCount(SOUND_HANDLE_CRY), 0u);
        Sound_StopCreatureCry(0);
        layer->Frame();
    }
}

TEST_F(SoundTest, ThePlainCryIgnoresPanAndVolume)
{
    // Kind 14 with the index's 511s: the species' cry, full volume, centre.
    const u32 asked = Sound_CountCryRequests();
    EXPECT_EQ(Sound_PlayCreatureCryEx(SOUND_CRY_VARIANT_PLAIN, 25, 511, 511, 511, 0), 1);
    SoundCommandList sent = layer->Frame();
    EXPECT_EQ(layer->Prepared(sent), std::vector<u32> { CRY_25 });
    std::optional<u32> player = PlayerOf(*layer, sent, CRY_25);
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(Volumes(sent, *player), std::vector<s32> {});
    // A pan command is allowed here, but if one is sent it must be the centre. No volume command
    // at all means full volume.
    for (const auto &pan : SoundCommandsOf(sent, kSetTrackParam, 9)) {
        EXPECT_EQ(static_cast<s8>(pan.words[3]), 0);
    }
    EXPECT_TRUE(SoundCommandsOf(sent, kSetTrackParam, 12).empty());
    EXPECT_EQ(Sound_CountCryRequests(), asked + 1);
    Sound_StopCreatureCry(0);
    layer->Frame();
}

TEST_F(SoundTest, ADelayedCryStartsInItsFrameAndCountsAsPlaying)
{
    // A delay of 3 starts the cry in the third frame from the request, so two frames pass without
    // a prepare. It counts as playing from the request on, so that a wait for the cry does not end
    // before the cry begins.
    EXPECT_EQ(Sound_PlayCreatureCryDelayed(25, 3, 0), 1);
    EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    EXPECT_TRUE(layer->Prepared(layer->Frame()).empty());
    EXPECT_TRUE(layer->Prepared(layer->Frame()).empty());
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_25 });
    // Delay 0 plays at once; a stop also drops a waiting cry.
    EXPECT_EQ(Sound_PlayCry(1, 0, 0), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_1 });
    Sound_PlayCreatureCryDelayed(25, 5, 0);
    Sound_StopCreatureCry(0);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    // Six frames go past the delay of 5, so a cry that was still waiting would have started.
    layer->Frames(6);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
}

TEST_F(SoundTest, HandleTickCountsAndTheTempoRatio)
{
    test::AssertCounter asserts;
    EXPECT_EQ(Sound_PlayOnHandle(SOUND_HANDLE_FREE, 0, FREE_LOOP), 1);
    SoundCommandList sent = layer->Frame();
    test::SoundLayer::RunDriver(20);
    // Two driver frames make a tick, so 20 frames give 10 ticks. The loop keeps the sequence going
    // while the handles are read.
    EXPECT_EQ(Sound_GetHandleTickCount(SOUND_HANDLE_FREE), 10u);
    EXPECT_EQ(asserts.count(), 0);
    // Past the last handle: asserted, handle 0 read.
    EXPECT_EQ(Sound_GetHandleTickCount(9), 10u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Sound_GetHandleTickCount(SOUND_HANDLE_MUSIC), 0u);

    // The dance round reads the music's ticks as its tempo rises.
    u32 music = StartMusic();
    Sound_SetHandleTempoRatio(SOUND_HANDLE_MUSIC, 512);
    sent = layer->Frame();
    auto ratio = SoundCommandsOf(sent, SND_COMMAND_SET_PLAYER_PARAM, 26);
    ASSERT_EQ(ratio.size(), 1u);
    EXPECT_EQ(ratio[0].words[0], music);
    EXPECT_EQ(ratio[0].words[2], 512u);
    // A ratio of 512 doubles the tempo: the same 20 driver frames now give 20 ticks where they
    // gave 10 above. Only the difference is compared, so ticks from before the change do not
    // matter.
    u32 before = Sound_GetHandleTickCount(SOUND_HANDLE_MUSIC);
    test::SoundLayer::RunDriver(20);
    EXPECT_EQ(Sound_GetHandleTickCount(SOUND_HANDLE_MUSIC) - before, 20u);
}

TEST_F(SoundTest, VoiceChatLowersEffectsToAFifth)
{
    struct Case {
        bool on;
        std::vector<s32> volumes;
    };
    // The effect's own volume is 100, so under voice chat it goes out at 100 / 5 = 20. The order
    // of the cases matters: the query set by the last one stays on for the music below.
    for (const Case &c : { Case { false, { Db(100) } }, Case { true, { Db(20) } } }) {
        SCOPED_TRACE(c.on);
        Sound_SetVoiceChatQuery(c.on ? VoiceChatOn : nullptr);
        EXPECT_EQ(Sound_PlayEffect(EFFECT), 1);
        SoundCommandList sent = layer->Frame();
        std::optional<u32> player = PlayerOf(*layer, sent, EFFECT);
        ASSERT_TRUE(player.has_value());
        EXPECT_EQ(Volumes(sent, *player), c.volumes);
    }
    // Music of player 1 under the chat: a fifth of 127.
    u32 music = StartMusic();
    Sound_LowerForVoiceChat(MUSIC);
    EXPECT_EQ(Volumes(layer->Frame(), music), std::vector<s32> { Db(25) });
}

TEST_F(SoundTest, PansPitchesAndTheMasterVolumeGoToTheDriver)
{
    EXPECT_EQ(Sound_PlayEffectWithPan(EFFECT, -117), 1);
    Sound_SetEffectPitch(EFFECT, 0x3, -224);
    Sound_SetMasterVolume(200);
    SoundCommandList sent = layer->Frame();
    std::optional<u32> player = PlayerOf(*layer, sent, EFFECT);
    ASSERT_TRUE(player.has_value());
    struct Expected {
        u32 offset;
        u32 mask;
        s32 value;
    };
    for (Expected e : { Expected { 9, SOUND_ALL_TRACKS, -117 }, Expected { 12, 0x3, -224 } }) {
        SCOPED_TRACE(e.offset);
        auto found = SoundCommandsOf(sent, kSetTrackParam, e.offset);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].words[0] & 0xFF, *player);
        EXPECT_EQ(found[0].words[1], e.mask);
        // The value sits in the low bits of an unsigned word: a pan is read back as 8 bits and a
        // pitch as 16. Cast to the wrong width, -224 would not come back as itself.
        u64 value = found[0].words[3];
        EXPECT_EQ(e.offset == 9 ? static_cast<s8>(value) : static_cast<s16>(value), e.value);
    }
    auto master = SoundCommandsOf(sent, 23);
    ASSERT_EQ(master.size(), 1u);
    // 200 is past the top of the range and arrives as 127.
    EXPECT_EQ(master[0].words[0], 127u);
}

TEST_F(SoundTest, MusicIsDuckedTo42OnPlayers1And7)
{
    for (u32 id : { MUSIC, MUSIC_P7 }) {
        SCOPED_TRACE(id);
        u32 archivePlayer = id == MUSIC ? 1 : 7;
        u32 player = StartMusic(id);
        Sound_SetPlayerVolume(archivePlayer, 42);
        EXPECT_EQ(Volumes(layer->Frame(), player), std::vector<s32> { Db(42) });
        Sound_SetPlayerVolume(archivePlayer, 127);
        EXPECT_EQ(Volumes(layer->Frame(), player), std::vector<s32> { 0 });
        // A volume past the range is clamped.
        Sound_SetPlayerVolume(archivePlayer, 300);
        // 300 becomes 127, which the player already has, so nothing is sent. A value that was not
        // clamped would appear here as a volume command.
        EXPECT_TRUE(Volumes(layer->Frame(), player).empty());
    }
}

TEST_F(SoundTest, AnEffectsWaitEndsAfterItsLengthWhileTheMusicPlaysOn)
{
    StartMusic();
    EXPECT_EQ(Sound_PlayEffect(EFFECT), 1);
    // Asked before the frame is sent: a script that plays an effect and waits for it at once must
    // already find it playing.
    EXPECT_NE(Sound_CountPlayingOnPlayerOf(EFFECT), 0u);
    EXPECT_TRUE(Sound_IsAnyEffectPlaying());
    layer->Frame();
    test::SoundLayer::RunDriver(kEffectFrames - 1);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT), 1u);
    test::SoundLayer::RunDriver(1);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT), 0u);
    // The music plays on through this check, so music does not count as an effect.
    EXPECT_FALSE(Sound_IsAnyEffectPlaying());
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(MUSIC), 1u);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOfSequence(MUSIC), 1u);
}

TEST_F(SoundTest, AStoppedEffectFadesToSilenceThenStops)
{
    Sound_PlayEffect(EFFECT);
    std::optional<u32> player = PlayerOf(*layer, layer->Frame(), EFFECT);
    ASSERT_TRUE(player.has_value());
    Sound_StopEffect(EFFECT, 2);
    // The fade's volume is added to the effect's own in decibels: halfway from 127 to 0 is 64, on
    // top of the effect's 100.
    EXPECT_EQ(Volumes(layer->Frame(), *player), std::vector<s32> { Db(100) + Db(64) });
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT), 1u);
    SoundCommandList sent = layer->Frame();
    // The sum ends at -723, with no share of the effect's own volume added to it. The stop goes
    // out in this same frame, unlike the music change above, where it comes one frame after the
    // fade.
    EXPECT_EQ(Volumes(sent, *player), std::vector<s32> { -723 });
    EXPECT_EQ(Count(sent, SND_COMMAND_STOP_SEQUENCE, *player), 1u);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT), 0u);
}

TEST_F(SoundTest, AFullPlayerKeepsItsSequenceAgainstALowerPriority)
{
    EXPECT_EQ(Sound_PlayEffect(EFFECT_HIGH), 1);
    // Priority 50 loses to the 70 already on player 4, and the request returns 0 without
    // disturbing what plays. An equal priority does take the player over, so the count stays 1.
    EXPECT_EQ(Sound_PlayEffect(EFFECT_LOW), 0);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { EFFECT_HIGH });
    EXPECT_EQ(Sound_PlayEffect(EFFECT_HIGH), 1);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EFFECT_HIGH), 1u);
}

TEST_F(SoundTest, UnplayableRequestsNeverHangAWait)
{
    // Two ways to be unplayable: an id within the table without a sequence, and an id far past its
    // end. Both return 0 and leave nothing that counts as playing, so a wait loop ends at once.
    EXPECT_EQ(Sound_PlayEffect(MISSING), 0);
    EXPECT_EQ(Sound_PlayEffect(0xFFFFFFFF), 0);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(MISSING), 0u);
    Sound_PlayFanfare(MISSING);
    EXPECT_EQ(Sound_IsFanfarePlaying(), 0);
    // No cry sequence for the species: nothing plays and the cry is over.
    EXPECT_EQ(Sound_PlayCreatureCry(7, 0), 0);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    EXPECT_EQ(Sound_PlayBgm(MISSING), 0);
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
    // The change runs through its one-frame fades without a music to start. The counter must still
    // reach 0, or code waiting for the fade would not go on.
    Sound_FadeToBgm(4, MISSING, 1, 1);
    layer->Frames(3);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    EXPECT_TRUE(layer->Prepared(layer->Frame()).empty());
}

TEST(SoundWithoutArchive, ADamagedArchivePlaysNothingAndNothingWaits)
{
    test::TempDir dir;
    // Uses a layer of its own and not the fixture's, which opens a valid archive. The last check
    // is the strictest: the requests leave no driver command behind.
    test::SoundLayer layer(test::SoundArchiveDesc {}, false);
    EXPECT_EQ(Sound_PlayEffect(1500), 0);
    EXPECT_EQ(Sound_CountPlayingOnPlayerOf(1500), 0u);
    Sound_PlayFanfare(1156);
    EXPECT_EQ(Sound_IsFanfarePlaying(), 0);
    EXPECT_EQ(Sound_PlayCreatureCry(25, 0), 0);
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    EXPECT_FALSE(Sound_IsAnyEffectPlaying());
    EXPECT_TRUE(layer.Frame().empty());
}

TEST(SoundNames, DuplicatesAreAliasesOfOneFunction)
{
    // Compares addresses, so a separate function that merely does the same would fail. A change to
    // one of a pair therefore changes both names.
    EXPECT_EQ(Sound_CountPlayingOnPlayerOfSequence, &Sound_CountPlayingOnPlayerOf);
    EXPECT_EQ(Sound_SetEffectTrackPitch, &Sound_SetEffectPitch);
    EXPECT_EQ(Sound_SetHandleTrackPitch, &Sound_SetHandlePitch);
    EXPECT_EQ(Sound_DuckForVoiceChat, &Sound_LowerForVoiceChat);
    EXPECT_EQ(Sound_PlayCry, &Sound_PlayCreatureCryDelayed);
}

TEST_F(SoundTest, WrongPlayersAndHandlesTakeASafePath)
{
    test::AssertCounter asserts;
    // EFFECT belongs to player 3, so it is refused with an assert. The next call is valid and adds
    // none. With 40 in place of 4 the assert is raised but the music still plays.
    EXPECT_EQ(Sound_PlaySequenceOnPlayer7(4, EFFECT), 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Sound_PlaySequenceOnPlayer7(4, MUSIC_P7), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { MUSIC_P7 });
    EXPECT_EQ(Sound_PlaySequenceOnPlayer7(40, MUSIC_P7), 1);
    EXPECT_EQ(asserts.count(), 2);
    Sound_SetHandlePitch(12, SOUND_ALL_TRACKS, 100);
    Sound_SetHandleTrackPan(12, SOUND_ALL_TRACKS, 10);
    Sound_MoveHandleVolume(12, 50, 3);
    Sound_SetHandleTempoRatio(12, 300);
    EXPECT_EQ(Sound_PlayOnHandle(12, 0, FREE_LOOP), 1);
    // The 2 asserts so far plus one for each of the five calls on handle 12. The calls carry on
    // after the assert, and the play request still returns 1.
    EXPECT_EQ(asserts.count(), 7);
}

} // namespace

TEST_F(SoundTest, TheEffectLogKeepsEveryEffectAskedForWithItsPanPlayedOrNot)
{
    // Empties the log first, so the counts below hold whatever was logged before.
    Sound_ResetEffectLog();
    EXPECT_EQ(Sound_PlayEffect(EFFECT), 1);
    EXPECT_EQ(Sound_PlayEffectWithPan(EFFECT, -117), 1);
    EXPECT_EQ(Sound_PlayEffectWithPan(MISSING, 117), 0);
    Sound_PlayEffectOnPlayer(EFFECT, 4);
    const SoundEffectLog *log = Sound_GetEffectLog();
    ASSERT_EQ(log->count, 4u);
    EXPECT_EQ(std::vector<u32>(log->effects, log->effects + 4), (std::vector<u32> { EFFECT, EFFECT, MISSING, EFFECT }));
    // An effect played without a pan is logged with pan 0, the one sent to a chosen player
    // included.
    EXPECT_EQ(std::vector<s32>(log->pans, log->pans + 4), (std::vector<s32> { 0, -117, 117, 0 }));
    EXPECT_EQ(Sound_CountLoggedEffect(EFFECT), 3u);
    EXPECT_EQ(Sound_CountLoggedEffect(MISSING), 1u);
    // Past its room the log still counts, and keeps the first ones.
    for (u32 i = 0; i < SOUND_EFFECT_LOG_SIZE; i++) {
        Sound_PlayEffect(MISSING);
    }
    EXPECT_EQ(log->count, 4u + SOUND_EFFECT_LOG_SIZE);
    EXPECT_EQ(Sound_CountLoggedEffect(EFFECT), 3u);
    // Four entries were there already, so SOUND_EFFECT_LOG_SIZE - 4 of the new ones fit. With the
    // MISSING logged earlier that makes SOUND_EFFECT_LOG_SIZE - 3, while count goes on past the
    // stored entries and must not be used as an index limit.
    EXPECT_EQ(Sound_CountLoggedEffect(MISSING), SOUND_EFFECT_LOG_SIZE - 3);
    Sound_ResetEffectLog();
    EXPECT_EQ(log->count, 0u);
    EXPECT_EQ(Sound_CountLoggedEffect(EFFECT), 0u);
}
