/*
 * Answers each voice-chat call with a fixed result or none; no argument is read and no state is
 * kept, so the calls may come in any order.
 */
#include "voice_chat/voice_chat.h"

s32 VoiceChat_Init(VoiceChatConfig *)
{
    return 0;
}

s32 VoiceChat_SetMode(s32)
{
    return 0;
}

void VoiceChat_SetEnabled(s32)
{
}

void VoiceChat_SetConfigValue(s32)
{
}

void VoiceChat_Tick()
{
}

s32 VoiceChat_SubmitCapture(const void *, u32, s32)
{
    return 0;
}

// The buffer is left as it was, so the caller supplies any silence itself.
s32 VoiceChat_FillPlayback(void *, u32)
{
    return 0;
}

s32 VoiceChat_ReceivePacket(s32, const void *, u32)
{
    return 0;
}

s32 VoiceChat_AddPeer(s32)
{
    return 0;
}

VoiceChatCall *VoiceChat_CreateCall(s32)
{
    return nullptr;
}

s32 VoiceChat_SendRequest(VoiceChatCall *, s32)
{
    return 0;
}

s32 VoiceChat_Reply(VoiceChatCall *, s32)
{
    return 0;
}

s32 VoiceChat_AcceptCall(VoiceChatCall *)
{
    return 0;
}

void VoiceChat_EndCall(VoiceChatCall *)
{
}

s32 VoiceChat_ReleaseCall(VoiceChatCall *)
{
    return 0;
}

void VoiceChat_GetStatus(VoiceChatStatus *)
{
}

void VoiceChat_Shutdown()
{
}
