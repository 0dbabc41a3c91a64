#pragma once
// The voice-chat library of online play, present as its interface only:
// every operation does nothing and returns 0 (or null), no call is ever
// created and the event handler is never called. The game's voice-chat code
// runs over it unchanged: voice packets are not taken, peers are added,
// calls fail to open and no voice activity is reported.
#include "zul/types.h"

using VoiceChatEventHandler = void (*)(s32 event, void *argument);

// Filled by the game before VoiceChat_Init; the library reads none of it.
struct VoiceChatConfig {
    void *work;
    s32 peerCount;
    s32 ownStation;
    void *buffer;
    s32 bufferSize; // peers x 9,152 + 32
    VoiceChatEventHandler eventHandler;
    u32 reserved;
};

// A call with one peer, owned by the library; none is ever made here.
struct VoiceChatCall;

// Four activity values; VoiceChat_GetStatus leaves them as the caller set them.
struct VoiceChatStatus {
    s32 values[4];
};

s32 VoiceChat_Init(VoiceChatConfig *config);
s32 VoiceChat_SetMode(s32 mode);
void VoiceChat_SetEnabled(s32 flag);
void VoiceChat_SetConfigValue(s32 value);
void VoiceChat_Tick();
s32 VoiceChat_SubmitCapture(const void *block, u32 length, s32 reserved);
s32 VoiceChat_FillPlayback(void *buffer, u32 length);
s32 VoiceChat_ReceivePacket(s32 peer, const void *data, u32 length);
s32 VoiceChat_AddPeer(s32 peer);
VoiceChatCall *VoiceChat_CreateCall(s32 peer);
s32 VoiceChat_SendRequest(VoiceChatCall *call, s32 kind);
s32 VoiceChat_Reply(VoiceChatCall *call, s32 code);
s32 VoiceChat_AcceptCall(VoiceChatCall *call);
void VoiceChat_EndCall(VoiceChatCall *call);
s32 VoiceChat_ReleaseCall(VoiceChatCall *call);
void VoiceChat_GetStatus(VoiceChatStatus *status);
void VoiceChat_Shutdown();
