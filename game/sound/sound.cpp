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
