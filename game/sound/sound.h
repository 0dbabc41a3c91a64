#pragma once
// The game's sound layer: scene music, effects, fanfares that pause the
// music, music changes with fades, creature cries, volumes and the waits on
// each, over nine sequence handles of the sound library:
//   0       free for callers that name a handle
//   1, 8    the cry and its second copy
//   2       the fanfare
//   3-6     the effects (an effect of archive player 3-6 takes that handle,
//           any other the first)
//   7       the music (archive players 1 and 7)
// Sequence ids index the archive's sequence table; an id without a record
// starts nothing and its wait is over at once, and without the archive
// nothing plays at all. Players named by callers are archive players (the
// sequence records'). Fades count game frames, stepped by Sound_Update.
// Game thread only.
// Sources: sound.cpp, sound_music.cpp, sound_cry.cpp, sound_voice.cpp,
// sound_cry_wave.cpp, sound_capture.cpp.
#include "zul/types.h"

struct Options;

inline constexpr const char *SOUND_ARCHIVE_PATH = "data/sound/vd_sound_data.sdat";

enum SoundHandleIndex : u32 {
    SOUND_HANDLE_FREE = 0,
    SOUND_HANDLE_CRY = 1,
    SOUND_HANDLE_FANFARE = 2,
    SOUND_HANDLE_EFFECT_FIRST = 3,
    SOUND_HANDLE_EFFECT_LAST = 6,
    SOUND_HANDLE_MUSIC = 7,
    SOUND_HANDLE_CRY_COPY = 8,
    SOUND_HANDLE_COUNT = 9,
};

inline constexpr u32 SOUND_ALL_TRACKS = 0xFFFF;
inline constexpr u32 SOUND_SCENE_SUB_FIRST = 51;
inline constexpr u32 SOUND_SPECIES_FIRST = 1;
inline constexpr u32 SOUND_SPECIES_LAST = 495;
// Cry variants 0-12 take the pitch of their table row; 13 is the chorus of
// handles 1 and 8.
inline constexpr u32 SOUND_CRY_VARIANT_CHORUS = 13;
// 14: the species' plain cry at full volume, centre pan, whatever the
// caller passes.
inline constexpr u32 SOUND_CRY_VARIANT_PLAIN = 14;
inline constexpr s32 SOUND_CRY_CHORUS_PITCH = 20;
// No sequence holds the cry.
inline constexpr u32 SOUND_NO_SEQUENCE = 0xFFFFFFFF;

// Start-up with the saved options and the saved voice recording (either
// may be null before a save is loaded): opens the archive, applies the
// sound mode.
void Sound_Init(const Options *options, const void *voiceRecording);
// Once per game frame after the V-blank wait: delayed cries, fades and
// music changes, then the sound library's frame step.
void Sound_Update();

// Whether the link layer's online voice transfer is on; effects and cries
// are lowered to a fifth while it is. Off until one is registered.
void Sound_SetVoiceChatQuery(bool (*isVoiceChatOn)());

// Effects.
s32 Sound_PlayEffect(u32 effect);
s32 Sound_PlayEffectWithPan(u32 effect, s32 pan);
s32 Sound_PlayEffectOnPlayer(u32 effect, u32 player);
void Sound_StopEffect(u32 effect, s32 fadeFrames);
bool Sound_IsAnyEffectPlaying();
void Sound_StopHandles3To6();
void Sound_SetEffectPan(u32 sequence, u32 trackMask, s32 pan);
void Sound_SetAllEffectsPan(s32 pan);
void Sound_SetEffectPitch(u32 sequence, u32 trackMask, s32 pitch);
inline constexpr auto Sound_SetEffectTrackPitch = Sound_SetEffectPitch;

// For tests: every effect asked for through the three calls above, whether
// or not it could start (a tree without the sound archive plays nothing),
// with the pan it was given (0 without one); the first 64 are kept.
inline constexpr u32 SOUND_EFFECT_LOG_SIZE = 64;
struct SoundEffectLog {
    u32 count;
    u32 effects[SOUND_EFFECT_LOG_SIZE];
    s32 pans[SOUND_EFFECT_LOG_SIZE];
};
const SoundEffectLog *Sound_GetEffectLog();
void Sound_ResetEffectLog();
// How many times the log holds the effect.
u32 Sound_CountLoggedEffect(u32 effect);

// Sequences on handles and players.
s32 Sound_PlaySequence(u32 sequence);
s32 Sound_PlayOnHandle(u32 handle, u32 player, u32 sequence);
// Only sequences of archive player 7; others start nothing.
s32 Sound_PlaySequenceOnPlayer7(u32 handle, u32 sequence);
void Sound_StopSequence(u32 sequence, s32 fadeFrames);
void Sound_StopAll();
u32 Sound_CountPlayingOnPlayer(u32 player);
u32 Sound_CountPlayingOnPlayerOf(u32 sequence);
inline constexpr auto Sound_CountPlayingOnPlayerOfSequence = Sound_CountPlayingOnPlayerOf;
// Handles past 8 use handle 0.
u32 Sound_GetHandleTickCount(u32 handle);
void Sound_SetHandlePitch(u32 handle, u32 trackMask, s32 pitch);
inline constexpr auto Sound_SetHandleTrackPitch = Sound_SetHandlePitch;
void Sound_SetHandleTrackPan(u32 handle, u32 trackMask, s32 pan);
void Sound_SetHandleTempoRatio(u32 handle, s32 ratio);

// Volumes, 0-127.
void Sound_SetPlayerVolume(u32 player, s32 volume);
s32 Sound_GetPlayerVolume(u32 player);
void Sound_SetHandleVolume(u32 handle, s32 volume);
void Sound_MoveHandleVolume(u32 handle, s32 volume, s32 frames);
void Sound_SetSequenceVolume(u32 sequence, s32 volume);
void Sound_SetMasterVolume(s32 volume);
// While voice chat is on: the sequence's handle to a fifth of its record's
// volume (of 127 for archive players 1 and 8).
void Sound_LowerForVoiceChat(u32 sequence);
inline constexpr auto Sound_DuckForVoiceChat = Sound_LowerForVoiceChat;
// Mode 0 lets every channel pan; any other centres them all.
void Sound_ApplySoundMode(u32 mode);
// The mode last applied (0 at start).
u32 Sound_GetSoundMode();

// Scenes: 1-50 main scenes, above 50 sub-scenes over the main one.
void Sound_StoreScene(u32 scene);

// Effects on the whole output through the sound library's captures, one
// at a time, over a 4,096-byte buffer of the layer. The filter (22,000 Hz)
// replaces each sample of both sides by the average (rounded towards zero)
// of it and the n - 1 mixed samples before it, carried from part to part,
// n 0-8 (0 passes the mix); it is heard one buffer half (1,024 samples)
// late. The reverb (16,000 Hz) adds the mix back one half (1,024 samples,
// 64 ms) later at its volume 0-127, and that again, each time fainter.
// Starting the filter while any capture runs does nothing; starting the
// reverb first stops a running reverb and does nothing while the filter
// runs. Volume moves and the reverb's fade-out count game frames.
inline constexpr u32 SOUND_CAPTURE_FILTER_MAX = 8;
void Sound_SetCaptureFilterSize(s32 n);
u32 Sound_GetCaptureFilterSize();
void Sound_StartCaptureFilter();
void Sound_StopCaptureFilter();
bool Sound_IsCaptureFilterRunning();
void Sound_StartCaptureReverb(s32 volume);
// Fades the reverb out over the frames, then stops it (0: at once).
void Sound_StopCaptureReverb(s32 frames);
// Only while the reverb runs.
void Sound_SetCaptureReverbVolume(s32 volume, s32 frames);
bool Sound_IsCaptureReverbRunning();
// The switch of the voice features: 0 stops either effect, 1 switches to
// the reverb (volume 63), 2 to the filter; the query tells which runs.
enum SoundCaptureEffect : u32 {
    SOUND_CAPTURE_EFFECT_OFF = 0,
    SOUND_CAPTURE_EFFECT_REVERB = 1,
    SOUND_CAPTURE_EFFECT_FILTER = 2,
};
void Sound_SetCaptureEffect(u32 mode);
u32 Sound_GetCaptureEffect();
// 0 when the scene is current already; otherwise stores it, plays the music
// (none for 0) and returns 1.
s32 Sound_SetSceneAndPlayBgm(u32 scene, u32 music, s32 flag);
u32 Sound_GetScene();
u32 Sound_GetSubScene();

// Music.
s32 Sound_PlayBgm(u32 music);
void Sound_PlayBgmAfterStop(u32 music);
u32 Sound_GetCurrentBgm();
u32 Sound_GetNextBgm();
void Sound_SetFieldBgm(u32 music);
u32 Sound_GetFieldBgm();
// Kinds 1 and 7 are the music; others are ignored. A resume makes the
// music handle's sequence the current music again.
void Sound_PausePlayer(u32 kind, s32 pause);
// Keep 0 first silences the music.
void Sound_StartBgmFade(s32 volume, s32 frames, s32 keepVolume);
// Ignored while a fade runs.
void Sound_StartBgmFadeOut(s32 volume, s32 frames);
u32 Sound_GetFadeCounter();
// The music fades out, then (after the held frames) the new music fades in
// from silence to full volume.
void Sound_FadeToBgm(u32 scene, u32 music, s32 fadeOutFrames, s32 fadeInFrames);
void Sound_FadeToBgmHeld(u32 scene, u32 music, s32 fadeOutFrames, s32 fadeInFrames, s32 heldFrames);
void Sound_FadeOutThenPlayBgm(u32 kind, u32 music, s32 fadeOutFrames, s32 fadeInFrames, s32 volume);
// While the lock is 1 the field makes no music change of its own.
void Sound_SetFieldMusicLock(u8 lock);
bool Sound_IsBgmHeld();
// Pauses the music and plays the fanfare on handle 2.
void Sound_PlayFanfare(u32 fanfare);
// 1 while the fanfare plays; the first call that finds it over resumes the
// music and returns 0.
s32 Sound_IsFanfarePlaying();

// Cries. Species outside 1-495 cry as species 1.
u32 Sound_GetCrySequence(u32 species, u32 form);
s32 Sound_PlayCreatureCry(u32 species, u32 form);
s32 Sound_PlayCreatureCryEx(u32 variant, u32 species, s32 pan, s32 volume, u32 heapId, u32 form);
// Plays at once for delay 0, otherwise after the delay; always 1.
s32 Sound_PlayCreatureCryDelayed(u32 species, s32 delayFrames, u32 form);
inline constexpr auto Sound_PlayCry = Sound_PlayCreatureCryDelayed;
s32 Sound_PlayCryWithAnimation(u32 species, u32 animationKind, u32 form);
void Sound_StopCreatureCry(s32 fadeFrames);
// Also true while a delayed cry waits for its frame.
bool Sound_IsCreatureCryPlaying();
// Cries asked for since the process began, whether their sequence exists
// or not (for tests and tools).
u32 Sound_CountCryRequests();
// The species of the last cry asked for (0 before any).
u32 Sound_GetLastCrySpecies();
void Sound_SetKeepPreviousCry(bool keep);
void Sound_SetStandardCryOnly(bool standardOnly);
bool Sound_IsStandardCryOnly();

// The player's recorded cry (species 441). Capture goes to a 2,000-byte
// buffer of the layer; on this host the microphone never answers, so the
// buffer keeps what it held. A recording plays once on wave channel 14
// (locked while it plays) as 2,000 8-bit samples at about 2,000 a second,
// and counts as a cry: the cry queries, stops and Sound_StopAll see it.
inline constexpr u32 SOUND_RECORDED_CRY_SPECIES = 441;
inline constexpr u32 SOUND_RECORDED_CRY_CHANNEL = 14;
inline constexpr u32 SOUND_CAPTURE_BYTES = 2000;
// The sampler writes the buffer's first 1,984 bytes; the rest never holds
// a sample.
inline constexpr u32 SOUND_CAPTURE_SAMPLES = 1984;
// 0 when sampling started.
s32 Sound_StartVoiceCapture();
void Sound_StopVoiceCapture();
const s8 *Sound_GetCaptureBuffer();
// Packs the samples the capture buffer holds into the voice record (null:
// nothing); the record's last 16 samples are silence.
void Sound_StoreVoiceCapture(void *voiceRecord);
// 1 when the record holds a recording and flags 31 (standard cries only)
// and 54 (a recorded battle) are both clear.
u32 Sound_IsVoiceRecordingUsable(const void *voiceRecord);
// Plays the recording (null: the one given to Sound_Init) as species 441's
// cry, or species 441's own cry when it is not usable; after the delay
// when it is above 0. Pan -128..127 and volume 0-127 as for cries.
s32 Sound_PlayRecordedCry(const void *voiceRecord, s32 pan, s32 volume, u32 heapId, s32 delayFrames);
// Species 441 with kinds 0, 1, 5, 11 and 12 plays the recording (with the
// flag set, flag 31 first); with other kinds flag 31 is set and the cry of
// the species plays; other species play their cry of the kind.
// The trade screen's form: pan, volume and delay as above.
s32 Sound_PlayVoiceRecording(const void *voiceRecord, s32 pan, s32 volume, s32 delayFrames);
s32 Sound_PlayCryForAnimation(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    s32 flag, u32 heapId);

// Cry waves, drawn by the creature index: the first wave of the archive in
// the first slot of the bank of the species' cry (species 0 and 496 on as
// species 1), kept until the next load of another species (a load of the
// species kept returns the kept record). Null when any of it is missing;
// every accessor takes null.
struct SoundCryWave {
    const u8 *samples; // the wave block's samples, 12 bytes into it
    u32 sampleCount;   // bytes, clamped to the archive file
};
inline constexpr u32 SOUND_CRY_WAVE_BANDS = 9;
const SoundCryWave *Sound_LoadCryWave(u32 species);
// Its sample count and its 8-bit samples; 0 and null for null.
u32 Sound_GetWaveLength(const SoundCryWave *wave);
const s8 *Sound_GetWaveSamples(const SoundCryWave *wave);
// The sample the cry on handle 1 has reached: its ticks x 32 samples at
// pitch 0, 64 x the octaves up, 32 / (2 x the octaves) down; 0 past the
// wave's end. The player is ignored.
u32 Sound_GetCryWavePosition(u32 player, const SoundCryWave *wave, s32 pitch);
// Adds the histogram of how long the wave stays on one side of 128 over
// every second byte of the 100 samples before the position into the
// buffer's bands (8 - band, of limits 2-10), then caps the bands at 9 and
// gives the first empty band of 0-7 left of a filled one half of it. The
// buffer holds bandCount bytes; bands past it are not written.
void Sound_GetCryWaveBands(const SoundCryWave *wave, u8 *buffer, u32 bandCount, s32 pitch);

// State field 54, set while a recorded battle plays.
void Sound_SetPlaybackFlag(u8 flag);
u8 Sound_GetPlaybackFlag();
