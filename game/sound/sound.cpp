#include "game/sound/sound.h"

void Sound_Init(const Options *options, const void *voiceRecording)
{
}

void Sound_Update()
{
}

void Sound_PlayEffect(u32 effect)
{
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
