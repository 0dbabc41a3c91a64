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
