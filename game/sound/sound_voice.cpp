// The recorded cry: voice capture, the voice record and its playback on a
// locked wave channel.
#include "game/data/creature/voice_record.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "mic/mic.h"
#include "snd/snd_command.h"
#include "snd/snd_stream.h"

#include <algorithm>

namespace {

constexpr u32 CAPTURE_TYPE = 2;
// Cycles of the 33,513,982 Hz clock between samples: about 2,000 a second.
constexpr u32 CAPTURE_RATE = 16756;
// The channels count at half that clock.
constexpr u32 RECORDED_CRY_TIMER = CAPTURE_RATE / 2;
constexpr u32 RECORDED_CRY_FORMAT = 0; // 8-bit PCM
constexpr u32 RECORDED_CRY_ONCE = 2;
constexpr u32 PAN_CENTRE = 64;
constexpr u32 RECORDED_CRY_MASK = 1u << SOUND_RECORDED_CRY_CHANNEL;
constexpr u32 SAMPLES_PER_WORD = 4;
// The driver answers within a frame; one that has not after this long is
// taken as gone, and the cry is not worth a hung game.
constexpr u32 DRIVER_WAIT_MS = 2000;

// The sampler takes only buffers on a 32-byte boundary.
alignas(32) s8 sCapture[SOUND_CAPTURE_BYTES];
// What the channel plays; rewritten only with the channel stopped.
s8 sPlayback[VOICE_RECORD_SAMPLES];

bool PlayRecording(const VoiceRecord *record, s32 pan, s32 volume)
{
    SoundState &s = Sound_State();
    Sound_StopRecordedCry();
    if (!s.keepPreviousCry) {
        SndPlayer_StopSequence(&s.handles[SOUND_HANDLE_CRY]);
        SndPlayer_StopSequence(&s.handles[SOUND_HANDLE_CRY_COPY]);
    }
    if (!SndLock_ReserveChannels(RECORDED_CRY_MASK)) {
        return false;
    }
    // Stopped, so the channel reads nothing while the samples change.
    if (!SndCmd_WaitForDriverWithin(DRIVER_WAIT_MS)) {
        SndLock_ReleaseChannels(RECORDED_CRY_MASK);
        return false;
    }
    s.recordedCryHeld = true;
    VoiceRecord_UnpackSamples(record, sPlayback);
    if (Sound_IsVoiceChatOn()) {
        volume /= 5;
    }
    u32 channelPan = static_cast<u32>(std::clamp(static_cast<s32>(PAN_CENTRE) + pan / 2, 0, 127));
    SndCmd_SetupWaveChannel(SOUND_RECORDED_CRY_CHANNEL, RECORDED_CRY_FORMAT, sPlayback, RECORDED_CRY_ONCE, 0,
        VOICE_RECORD_SAMPLES / SAMPLES_PER_WORD, static_cast<u32>(std::clamp(volume, 0, 127)), 0, RECORDED_CRY_TIMER,
        channelPan);
    SndCmd_StartTimers(RECORDED_CRY_MASK, 0, 0, 0);
    SndCmd_Flush(SND_FLUSH_BLOCK);
    s.recordedCryList = SndCmd_GetLastSentList();
    return true;
}

const VoiceRecord *Recording(const void *voiceRecord)
{
    return static_cast<const VoiceRecord *>(voiceRecord != nullptr ? voiceRecord : Sound_State().ownVoice);
}

bool UsesRecording(u32 kind)
{
    return kind == 0 || kind == 1 || kind == 5 || kind == 11 || kind == 12;
}

} // namespace

s32 Sound_StartVoiceCapture()
{
    MicAutoParams params {};
    params.type = CAPTURE_TYPE;
    params.buffer = sCapture;
    params.size = SOUND_CAPTURE_SAMPLES;
    params.rate = CAPTURE_RATE;
    return MIC_StartAutoSampling(&params);
}

void Sound_StopVoiceCapture()
{
    MIC_StopAutoSampling();
}

const s8 *Sound_GetCaptureBuffer()
{
    return sCapture;
}

void Sound_StoreVoiceCapture(void *voiceRecord)
{
    if (voiceRecord != nullptr) {
        VoiceRecord_PackSamples(static_cast<VoiceRecord *>(voiceRecord), sCapture, SOUND_CAPTURE_SAMPLES);
    }
}

u32 Sound_IsVoiceRecordingUsable(const void *voiceRecord)
{
    const SoundState &s = Sound_State();
    const VoiceRecord *record = static_cast<const VoiceRecord *>(voiceRecord);
    return record != nullptr && record->recorded != 0 && !s.standardCryOnly && s.playbackFlag == 0 ? 1 : 0;
}

s32 Sound_PlayRecordedCry(const void *voiceRecord, s32 pan, s32 volume, u32 heapId, s32 delayFrames)
{
    SoundState &s = Sound_State();
    if (delayFrames > 0) {
        s.delayedRecordedCry = { true, voiceRecord, pan, volume, delayFrames };
        return 1;
    }
    const VoiceRecord *record = Recording(voiceRecord);
    if (Sound_IsVoiceRecordingUsable(record) && PlayRecording(record, pan, volume)) {
        return 1;
    }
    Sound_PlayCreatureCryEx(0, SOUND_RECORDED_CRY_SPECIES, pan, volume, heapId, 0);
    return 1;
}

s32 Sound_PlayVoiceRecording(const void *voiceRecord, s32 pan, s32 volume, s32 delayFrames)
{
    return Sound_PlayRecordedCry(voiceRecord, pan, volume, 0, delayFrames);
}

s32 Sound_PlayCryForAnimation(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    s32 flag, u32 heapId)
{
    if (species != SOUND_RECORDED_CRY_SPECIES) {
        return Sound_PlayCreatureCryEx(kind, species, pan, volume, heapId, form);
    }
    if (!UsesRecording(kind)) {
        s32 started = Sound_PlayCreatureCryEx(kind, species, pan, volume, heapId, form);
        Sound_State().standardCryOnly = true;
        return started;
    }
    if (flag != 0) {
        Sound_State().standardCryOnly = true;
    }
    return Sound_PlayRecordedCry(voiceRecord, pan, volume, heapId, 0);
}

bool Sound_IsRecordedCryPlaying()
{
    const SoundState &s = Sound_State();
    if (s.delayedRecordedCry.active) {
        return true;
    }
    if (!s.recordedCryHeld) {
        return false;
    }
    // Until the driver has the start, the channel's status is not yet its.
    return !SndCmd_IsListFinished(s.recordedCryList) || (SndCmd_GetChannelStatus() & RECORDED_CRY_MASK) != 0;
}

void Sound_StopRecordedCry()
{
    SoundState &s = Sound_State();
    s.delayedRecordedCry = {};
    if (!s.recordedCryHeld) {
        return;
    }
    s.recordedCryHeld = false;
    SndCmd_StopTimers(RECORDED_CRY_MASK, 0, 0, 0);
    SndLock_ReleaseChannels(RECORDED_CRY_MASK);
}

void Sound_UpdateRecordedCry()
{
    SoundDelayedRecordedCry &cry = Sound_State().delayedRecordedCry;
    if (!cry.active || --cry.delay > 0) {
        return;
    }
    SoundDelayedRecordedCry due = cry;
    cry = {};
    Sound_PlayRecordedCry(due.voice, due.pan, due.volume, 0, 0);
}
