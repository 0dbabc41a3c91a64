/*
 * Starts the sound modules, emptying the alarm handlers before installing the dispatcher that
 * looks them up.
 */
#include "snd/snd.h"

#include "snd/snd_alarm.h"
#include "snd/snd_capture.h"
#include "snd/snd_command.h"
#include "snd/snd_player.h"
#include "snd/snd_stream.h"

void SND_Init()
{
    SndAlarm_Init();
    SndLock_Init();
    SndCapture_Init();
    PXI_SetSoundAlarmDispatcher(SndAlarm_Dispatch);
    SndCmd_Init();
    SndPlayer_Init();
}
