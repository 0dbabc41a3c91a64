#pragma once
// The voice chat of an online match: samples the microphone, hands the
// samples to the voice library, plays what it decodes on a sound stream on
// channel 13 and places the call of a pair (AID 0 calls AID 1) or adds the
// peers of a group. One context at a time, from VoiceStart to VoiceStop.
// Everything runs on the game's main thread except the stream's fill, which
// the sound service calls on its own thread; it touches only the stream's
// parts, the microphone ring, the muted flag and the fill state.
// The platform's voice library is empty, so the stream plays silence, no
// call is ever placed and the speaking level stays 0; the library is reached
// through a table so that a working one (or a test's) can stand behind it.
// Sources: online_voice_chat.cpp.
#include "zul/types.h"

struct VoiceChatCall;
struct VoiceChatConfig;
struct VoiceChatStatus;

inline constexpr u32 ONLINE_VOICE_CHANNEL = 13;
inline constexpr u32 ONLINE_VOICE_RING_BYTES = 2'176;
inline constexpr u32 ONLINE_VOICE_PEER_BYTES = 9'152;
inline constexpr u32 ONLINE_VOICE_PEERS = 4;
// One 60 Hz frame, in microseconds.
inline constexpr s32 ONLINE_VOICE_STEP_US = 16'666;
inline constexpr u32 ONLINE_VOICE_MODE_PAIR = 1;
inline constexpr u32 ONLINE_VOICE_MODE_GROUP = 3;
inline constexpr u32 ONLINE_VOICE_CALL_FRAMES = 60;

// What the glue asks of a call (the library's query kinds).
enum OnlineVoiceCallQuery : s32 {
    ONLINE_VOICE_CALL_STATE = 0, // 4 once set up with the peer
    ONLINE_VOICE_CALL_REFUSED = 1,
    ONLINE_VOICE_CALL_CONNECTED = 2,
    ONLINE_VOICE_CALL_FAILED = 3,
    ONLINE_VOICE_CALL_ENDED = 4,
};

// The voice library's operations as the glue uses them.
struct OnlineVoiceLibrary {
    void (*initialise)();
    void (*setEnabled)(s32 flag);
    s32 (*setUp)(VoiceChatConfig *config);
    void (*setCodec)(s32 codec);
    void (*step)();
    s32 (*takeSamples)(const void *block, u32 length);
    s32 (*fillOutput)(void *buffer, u32 length);
    s32 (*receive)(s32 sender, const void *data, u32 length);
    s32 (*addPeer)(s32 aid);
    VoiceChatCall *(*placeCall)(s32 aid);
    s32 (*queryCall)(VoiceChatCall *call, s32 query);
    s32 (*answer)(VoiceChatCall *call, s32 reason);
    void (*hangUp)(VoiceChatCall *call);
    void (*release)(VoiceChatCall *call);
    void (*readLevels)(VoiceChatStatus *levels);
    void (*end)();
};

// The platform's library; a null table restores it. Tests put their own in.
const OnlineVoiceLibrary *OnlineVoice_PlatformLibrary();
void OnlineVoice_SetLibrary(const OnlineVoiceLibrary *library);

// Services of the layers above and around: the clock (OS ticks), the own
// AID of the match and whether the link runs a group service. Null entries
// take the platform's clock, the match library's AID and "not a group".
// port/ registers the link's group test at start-up.
struct OnlineVoiceServices {
    u64 (*tick)();
    u32 (*ownAid)();
    u32 (*isGroupService)();
};
void OnlineVoice_SetServices(const OnlineVoiceServices &services);

using OnlineVoiceEndCallback = s32 (*)();

// Creates the context (from heapId) when none exists and starts the chat;
// a second start only sets the microphone, stream and library up again.
void OnlineMatch_VoiceStart(u32 heapId, s32 codec, s32 peerCount);
// Stops and frees everything: the end callback's result, 1 without one;
// 0 without a context.
s32 OnlineMatch_VoiceStop();
void OnlineMatch_VoiceFrame();
void OnlineMatch_VoiceMute();
void OnlineMatch_VoiceUnmute();
// Group mode: adds each AID 0-3 of the bitmap (not the own, not yet added)
// to the library; 0 as soon as one is refused, 1 when all are in; 0 outside
// group mode or without a context.
u32 OnlineMatch_VoiceSetPeers(u32 aidBitmap, u32 ownAid);
// 1 when a context exists and the library took the message.
u32 OnlineMatch_VoiceReceive(u32 senderAid, const void *message, u32 length);
// Stops the chat through OnlineMatch_StopVoiceChat when there is no call,
// it never connected or the library says it ended.
void OnlineMatch_VoiceStopIfCallEnded();
// The partner's level while the library says they speak, else 0.
s32 OnlineMatch_IsPartnerSpeaking();
void OnlineMatch_VoiceSetEndCallback(OnlineVoiceEndCallback callback);

// For checks and the debug panel.
u32 OnlineMatch_IsVoiceRunning();
u32 OnlineMatch_VoiceIsMuted();
u32 OnlineMatch_VoiceGetMode();
// Placing state of a pair: 0 idle, 1 a call placed, 2 connected.
u32 OnlineMatch_VoiceGetPlacingState();
// The stream of the running chat, or null.
const struct SndStream *OnlineMatch_VoiceGetStream();
// Fill state: 2 after each playback fill (0 before the first).
u32 OnlineMatch_VoiceGetFillState();
