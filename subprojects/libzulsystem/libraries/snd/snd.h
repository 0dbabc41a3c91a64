#pragma once
// The sound library's start-up: alarms, the command pool with the shared
// work record, the sequence handles, the channel locks of streams, and the
// alarm dispatcher behind the "PXI" thread's alarm notices. The frame step
// is SndPlayer_Main.
// Sources: snd.cpp.

void SND_Init();
