/*
 * Plays sequences and effects on a fixed set of handles and remembers in sSound which sequence
 * each handle was last given. Starts go through Sound_StartOnHandle, which keeps that record in
 * step with the player; stops, pan, pitch and volume by sequence id search the record to find the
 * handle. A recorded id can outlive its sequence, so lookups that care also ask the player whether
 * the handle still plays. Sound_Init must run before the rest, except the voice chat query, which
 * may be set earlier, and Sound_Update drives cries, music, capture and the player.
 */
#include "game/sound/sound.h"

#include "game/sound/sound_state.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/game_options.h"
#include "snd/snd.h"
#include "snd/snd_archive.h"
#include "snd/snd_command.h"

#include <algorithm>

namespace {

SoundState sSound;
SoundEffectLog sEffectLog;

constexpr s32 FORCED_PAN_CENTRE = 64;

// The handle each archive player's sequences play on when a caller names no
// handle; players past the table share handle 0.
constexpr u32 kPlayerHandles[SOUND_HANDLE_COUNT] = { 0, 7, 2, 3, 4, 5, 6, 7, 8 };

// When this is false, callers must not use info.
bool RecordOf(u32 sequence, SndArcSequenceInfo *info)
{
    return SndArc_GetSequenceInfo(sequence, info);
}

// Players 1 and 7 share handle 7, so starting a sequence of one replaces what the other has there;
// handle 1 is not chosen here.
u32 HandleOfPlayer(u32 player)
{
    return player < SOUND_HANDLE_COUNT ? kPlayerHandles[player] : SOUND_HANDLE_FREE;
}

// Only handles 3-6 carry effects: player 5 keeps handle 5, while player 0 or 8 is sent to handle
// 3.
u32 EffectHandleOf(u32 player)
{
    return player >= SOUND_HANDLE_EFFECT_FIRST && player <= SOUND_HANDLE_EFFECT_LAST ? player
                                                                                       : SOUND_HANDLE_EFFECT_FIRST;
}

// The handle that plays the sequence now, else the one its player uses.
u32 HandleOfSequence(u32 sequence)
{
    for (u32 h = 0; h < SOUND_HANDLE_COUNT; h++) {
        // The id alone is not enough, because it stays recorded after a sequence ends by itself.
        // If several handles play the same sequence, the lowest one wins.
        if (sSound.handleSequences[h] == sequence && SndPlayer_IsPlaying(&sSound.handles[h])) {
            return h;
        }
    }
    SndArcSequenceInfo info {};
    return RecordOf(sequence, &info) ? HandleOfPlayer(info.player) : SOUND_HANDLE_FREE;
}

void LogEffect(u32 effect, s32 pan)
{
    if (sEffectLog.count < SOUND_EFFECT_LOG_SIZE) {
        sEffectLog.effects[sEffectLog.count] = effect;
        sEffectLog.pans[sEffectLog.count] = pan;
    }
    // Counts on when the log is full, so count can exceed the stored entries and must not be used
    // as an index unchecked.
    sEffectLog.count++;
}

s32 StartEffect(u32 effect)
{
    SndArcSequenceInfo info {};
    if (!RecordOf(effect, &info)) {
        return 0;
    }
    u32 handle = EffectHandleOf(info.player);
    if (!Sound_StartOnHandle(handle, effect, -1, -1)) {
        return 0;
    }
    // Comes after the start, since the volume is set on the handle found to be playing the effect.
    Sound_LowerForVoiceChat(effect);
    return 1;
}

bool IsHandlePlaying(u32 h)
{
    if (SndPlayer_IsPlaying(&sSound.handles[h])) {
        return true;
    }
    // The test also tidies up: a handle that has fallen silent loses its recorded id.
    sSound.handleSequences[h] = SOUND_NO_SEQUENCE;
    return false;
}

} // namespace

SoundState &Sound_State()
{
    return sSound;
}

// A bad handle is reported and replaced, so the result can index the handle array directly.
u32 Sound_CheckHandle(u32 handle)
{
    if (handle >= SOUND_HANDLE_COUNT) {
        Debug_AssertFailed();
        return SOUND_HANDLE_FREE;
    }
    return handle;
}

// With no query installed, voice chat counts as off.
bool Sound_IsVoiceChatOn()
{
    return sSound.isVoiceChatOn != nullptr && sSound.isVoiceChatOn();
}

// The handle indexes the arrays unchecked, so callers must pass one in range, from
// Sound_CheckHandle or the player lookups.
bool Sound_StartOnHandle(u32 handle, u32 sequence, s32 player, s32 volume)
{
    SndArcSequenceInfo info {};
    // An id without a record leaves what the handle plays alone.
    if (!RecordOf(sequence, &info)) {
        return false;
    }
    SndHandle *h = &sSound.handles[handle];
    if (!SndPlayer_StartSequenceOn(h, sequence, player, volume)) {
        // The record was found but the player refused the start, so the handle's former id is
        // dropped as well.
        sSound.handleSequences[handle] = SOUND_NO_SEQUENCE;
        return false;
    }
    sSound.handleSequences[handle] = sequence;
    return true;
}

void Sound_Init(const Options *options, const void *voiceRecording)
{
    // Kept across the reset below, so a query installed before Sound_Init, or before a second
    // call, still works.
    bool (*query)() = sSound.isVoiceChatOn;
    SND_Init();
    sSound = {};
    sSound.isVoiceChatOn = query;
    for (u32 h = 0; h < SOUND_HANDLE_COUNT; h++) {
        SndHandle_Init(&sSound.handles[h]);
        sSound.handleSequences[h] = SOUND_NO_SEQUENCE;
    }
    sSound.ownVoice = voiceRecording;
    Sound_ForgetCryWave();
    SndArc_Open(SOUND_ARCHIVE_PATH);
    // Without options the mode is 0, which leaves the pan unforced.
    Sound_ApplySoundMode(options != nullptr ? Options_GetSoundMode(options) : 0);
}

void Sound_Update()
{
    Sound_UpdateCries();
    Sound_UpdateMusic();
    Sound_UpdateCapture();
    // Runs last, so that what the three updates above ask of the player is in place when it runs.
    SndPlayer_Main();
}

void Sound_SetVoiceChatQuery(bool (*isVoiceChatOn)())
{
    sSound.isVoiceChatOn = isVoiceChatOn;
}

s32 Sound_PlayEffect(u32 effect)
{
    // Logged before the start, so effects that fail to start are counted too.
    LogEffect(effect, 0);
    return StartEffect(effect);
}

s32 Sound_PlayEffectWithPan(u32 effect, s32 pan)
{
    LogEffect(effect, pan);
    s32 result = StartEffect(effect);
    // Set after the start, so that the lookup by id can find the handle the effect has just taken.
    Sound_SetEffectPan(effect, SOUND_ALL_TRACKS, pan);
    return result;
}

s32 Sound_PlayEffectOnPlayer(u32 effect, u32 player)
{
    LogEffect(effect, 0);
    u32 handle = EffectHandleOf(player);
    // The player number is passed on even when the handle falls back: player 7 gives handle 3 but
    // still asks for player 7.
    if (!Sound_StartOnHandle(handle, effect, static_cast<s32>(player), -1)) {
        return 0;
    }
    Sound_LowerForVoiceChat(effect);
    return 1;
}

void Sound_StopEffect(u32 effect, s32 fadeFrames)
{
    for (u32 h = 0; h < SOUND_HANDLE_COUNT; h++) {
        // Matches by recorded id on all handles, so each copy of the effect fades. The ids stay
        // recorded during the fade.
        if (sSound.handleSequences[h] == effect) {
            SndPlayer_StopSequenceFade(&sSound.handles[h], fadeFrames);
        }
    }
}

bool Sound_IsAnyEffectPlaying()
{
    bool playing = false;
    for (u32 h = SOUND_HANDLE_EFFECT_FIRST; h <= SOUND_HANDLE_EFFECT_LAST; h++) {
        // The |= does not short-circuit, so IsHandlePlaying visits each handle and clears its
        // stale id even after one is found playing.
        playing |= IsHandlePlaying(h);
    }
    return playing;
}

void Sound_StopHandles3To6()
{
    for (u32 h = SOUND_HANDLE_EFFECT_FIRST; h <= SOUND_HANDLE_EFFECT_LAST; h++) {
        SndPlayer_StopSequence(&sSound.handles[h]);
        sSound.handleSequences[h] = SOUND_NO_SEQUENCE;
    }
}

void Sound_SetEffectPan(u32 sequence, u32 trackMask, s32 pan)
{
    // If the sequence is not playing, this reaches the handle its player normally uses, whatever
    // plays there.
    SndPlayer_SetTrackPan(&sSound.handles[HandleOfSequence(sequence)], trackMask, pan);
}

void Sound_SetAllEffectsPan(s32 pan)
{
    for (u32 h = SOUND_HANDLE_EFFECT_FIRST; h <= SOUND_HANDLE_EFFECT_LAST; h++) {
        SndPlayer_SetTrackPan(&sSound.handles[h], SOUND_ALL_TRACKS, pan);
    }
}

void Sound_SetEffectPitch(u32 sequence, u32 trackMask, s32 pitch)
{
    SndPlayer_SetTrackPitch(&sSound.handles[HandleOfSequence(sequence)], trackMask, pitch);
}

s32 Sound_PlaySequence(u32 sequence)
{
    SndArcSequenceInfo info {};
    if (!RecordOf(sequence, &info)) {
        return 0;
    }
    u32 handle = HandleOfPlayer(info.player);
    if (!Sound_StartOnHandle(handle, sequence, -1, -1)) {
        return 0;
    }
    // currentBgm changes only after a successful start on the music handle; other sequences leave
    // it alone.
    if (handle == SOUND_HANDLE_MUSIC) {
        sSound.currentBgm = sequence;
    }
    return 1;
}

s32 Sound_PlayOnHandle(u32 handle, u32 player, u32 sequence)
{
    // An out-of-range handle is reported, yet the sequence still starts, on SOUND_HANDLE_FREE.
    return Sound_StartOnHandle(Sound_CheckHandle(handle), sequence, static_cast<s32>(player), -1) ? 1 : 0;
}

s32 Sound_PlaySequenceOnPlayer7(u32 handle, u32 sequence)
{
    SndArcSequenceInfo info {};
    if (!RecordOf(sequence, &info)) {
        return 0;
    }
    // A sequence recorded for another player is reported and not started.
    if (info.player != 7) {
        Debug_AssertFailed();
        return 0;
    }
    return Sound_StartOnHandle(Sound_CheckHandle(handle), sequence, -1, -1) ? 1 : 0;
}

void Sound_StopSequence(u32 sequence, s32 fadeFrames)
{
    for (u32 h = 0; h < SOUND_HANDLE_COUNT; h++) {
        if (sSound.handleSequences[h] == sequence) {
            SndPlayer_StopSequenceFade(&sSound.handles[h], fadeFrames);
        }
    }
    // Done even when no handle held the sequence.
    Sound_ResetMusic();
}

void Sound_StopAll()
{
    SndPlayer_StopAll();
    for (u32 h = 0; h < SOUND_HANDLE_COUNT; h++) {
        // The player has stopped everything, so no handle may keep an id that a later stop by id
        // would match.
        sSound.handleSequences[h] = SOUND_NO_SEQUENCE;
    }
    Sound_ResetMusic();
    sSound.fanfarePlaying = false;
    sSound.delayedCry = {};
    Sound_StopRecordedCry();
}

u32 Sound_CountPlayingOnPlayer(u32 player)
{
    return SndPlayer_CountPlaying(player);
}

u32 Sound_CountPlayingOnPlayerOf(u32 sequence)
{
    SndArcSequenceInfo info {};
    if (!RecordOf(sequence, &info)) {
        // 0 therefore means either no record or nothing playing.
        return 0;
    }
    return SndPlayer_CountPlaying(info.player);
}

u32 Sound_GetHandleTickCount(u32 handle)
{
    return SndPlayer_GetTickCount(&sSound.handles[Sound_CheckHandle(handle)]);
}

void Sound_SetHandlePitch(u32 handle, u32 trackMask, s32 pitch)
{
    SndPlayer_SetTrackPitch(&sSound.handles[Sound_CheckHandle(handle)], trackMask, pitch);
}

void Sound_SetHandleTrackPan(u32 handle, u32 trackMask, s32 pan)
{
    SndPlayer_SetTrackPan(&sSound.handles[Sound_CheckHandle(handle)], trackMask, pan);
}

void Sound_SetHandleTempoRatio(u32 handle, s32 ratio)
{
    SndPlayer_SetTempoRatio(&sSound.handles[Sound_CheckHandle(handle)], ratio);
}

void Sound_SetPlayerVolume(u32 player, s32 volume)
{
    // Volumes are held to 0-127: 200 becomes 127 and -5 becomes 0.
    SndPlayer_SetPlayerVolume(player, std::clamp(volume, 0, 127));
}

s32 Sound_GetPlayerVolume(u32 player)
{
    return SndPlayer_GetPlayerVolume(player);
}

void Sound_SetHandleVolume(u32 handle, s32 volume)
{
    // Zero frames asks for the change at once instead of a slide.
    Sound_MoveHandleVolume(handle, volume, 0);
}

void Sound_MoveHandleVolume(u32 handle, s32 volume, s32 frames)
{
    SndPlayer_MoveVolume(&sSound.handles[Sound_CheckHandle(handle)], std::clamp(volume, 0, 127), frames);
}

void Sound_SetSequenceVolume(u32 sequence, s32 volume)
{
    SndPlayer_MoveVolume(&sSound.handles[HandleOfSequence(sequence)], std::clamp(volume, 0, 127), 0);
}

void Sound_SetMasterVolume(s32 volume)
{
    SndCmd_SetMasterVolume(static_cast<u32>(std::clamp(volume, 0, 127)));
}

void Sound_LowerForVoiceChat(u32 sequence)
{
    SndArcSequenceInfo info {};
    if (!Sound_IsVoiceChatOn() || !RecordOf(sequence, &info)) {
        return;
    }
    // Sequences on players 1 and 8 are lowered from full volume, not from their recorded one. 127
    // / 5 gives 25, while a recorded volume of 100 on another player gives 20.
    s32 base = info.player == 1 || info.player == 8 ? 127 : info.volume;
    Sound_SetSequenceVolume(sequence, base / 5);
}

void Sound_ApplySoundMode(u32 mode)
{
    sSound.soundMode = mode;
    // Any nonzero mode forces the centre pan; only 0 lets sounds keep their own.
    if (mode != 0) {
        SndCmd_SetForcedPan(FORCED_PAN_CENTRE);
    } else {
        SndCmd_ClearForcedPan();
    }
}

u32 Sound_GetSoundMode()
{
    return sSound.soundMode;
}

void Sound_SetPlaybackFlag(u8 flag)
{
    sSound.playbackFlag = flag;
}

u8 Sound_GetPlaybackFlag()
{
    return sSound.playbackFlag;
}

const SoundEffectLog *Sound_GetEffectLog()
{
    // Points at the live log, so its contents change with the next effect or reset.
    return &sEffectLog;
}

void Sound_ResetEffectLog()
{
    sEffectLog = {};
}

u32 Sound_CountLoggedEffect(u32 effect)
{
    // count may have run past the array, so the search is limited to the entries stored; effects
    // logged after it filled are not found.
    const u32 kept = std::min(sEffectLog.count, SOUND_EFFECT_LOG_SIZE);
    return static_cast<u32>(std::count(sEffectLog.effects, sEffectLog.effects + kept, effect));
}
