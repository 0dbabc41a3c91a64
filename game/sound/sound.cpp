#include "game/sound/sound.h"

#include "snd/snd.h"
#include "snd/snd_archive.h"
#include "snd/snd_player.h"

namespace {

SndHandle sEffectHandle { -1 };

} // namespace

void Sound_Init(const Options *options, const void *voiceRecording)
{
    SND_Init();
    SndHandle_Init(&sEffectHandle);
    SndArc_Open(SOUND_ARCHIVE_PATH);
}

void Sound_Update()
{
    SndPlayer_Main();
}

void Sound_PlayEffect(u32 effect)
{
    SndPlayer_StartSequence(&sEffectHandle, effect);
}

u32 Sound_CountPlayingOnPlayerOf(u32 sequence)
{
    SndArcSequenceInfo info;
    if (!SndArc_GetSequenceInfo(sequence, &info)) {
        return 0;
    }
    return SndPlayer_CountPlaying(info.player);
}

namespace {

struct SoundState {
    u32 sequence;
    u32 captureEffect;
    u32 storedScene;
};

SoundState sSound;

} // namespace

s32 Sound_PlaySequence(u32 sequence)
{
    sSound.sequence = sequence;
    return 1;
}

void Sound_StopSequence(u32 sequence, u32 fadeFrames)
{
    if (sSound.sequence == sequence) {
        sSound.sequence = 0;
    }
}

u32 Sound_GetPlayingSequence()
{
    return sSound.sequence;
}

void Sound_SetCaptureEffect(u32 mode)
{
    sSound.captureEffect = mode;
}

void Sound_StoreScene(u32 scene)
{
    sSound.storedScene = scene;
}
