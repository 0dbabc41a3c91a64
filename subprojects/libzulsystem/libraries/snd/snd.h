#pragma once
// The sound library's start-up: alarms, the command pool with the shared
// work record, the sequence handles, the channel locks of streams and
// captures, and the alarm dispatcher behind the "PXI" thread's alarm
// notices. The frame steps are SndPlayer_Main and SndCapture_Main.
// Sources: snd.cpp.

void SND_Init();
