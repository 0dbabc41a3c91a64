// The voice chat's smallest version until its module is merged: no chat
// ever runs. Weak, so that the voice chat's own definitions take over.
#include "game/online/online_voice_chat.h"

#define ZUL_WEAK __attribute__((weak))

ZUL_WEAK void OnlineMatch_VoiceStart(u32, s32, s32) {}
ZUL_WEAK s32 OnlineMatch_VoiceStop()
{
    return 0;
}
ZUL_WEAK void OnlineMatch_VoiceFrame() {}
ZUL_WEAK void OnlineMatch_VoiceMute() {}
ZUL_WEAK void OnlineMatch_VoiceUnmute() {}
ZUL_WEAK u32 OnlineMatch_VoiceSetPeers(u32, u32)
{
    return 0;
}
ZUL_WEAK u32 OnlineMatch_VoiceReceive(u32, const void *, u32)
{
    return 0;
}
ZUL_WEAK void OnlineMatch_VoiceStopIfCallEnded() {}
ZUL_WEAK void OnlineMatch_VoiceSetEndCallback(OnlineVoiceEndCallback) {}
