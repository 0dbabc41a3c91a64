/*
 * Runs one voice chat out of a heap context that sVoice points to; a null sVoice means no chat.
 * Once the stream is started, Fill on the sound thread passes microphone samples to the library
 * and fetches playback, while OnlineMatch_VoiceFrame on the main thread steps the library in real
 * time and moves a pair's call through the placing states. Library events come back through
 * OnPairEvent or OnGroupEvent and may end the chat in the middle of a step. Flags that both
 * threads touch are atomics, and stopping must finish with the stream before the memory goes.
 */
#include "game/online/online_voice_chat.h"

#include "game/online/online_match.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "match/hlx_friends_match.h"
#include "mic/mic.h"
#include "os/os_tick.h"
#include "pm/pm.h"
#include "snd/snd_stream.h"
#include "voice_chat/voice_chat.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr u32 kAlignment = 32;
// 1,088 bytes, or 544 samples: the amount Fill hands to the library at a time.
constexpr u32 kHalfRing = ONLINE_VOICE_RING_BYTES / 2;
// Signed 16-bit samples, as the microphone writes them with type 3.
constexpr u32 kSampleType = 3;
constexpr u32 kSamplingPeriod = 4'160;
constexpr u32 kStreamFormat = 1;
constexpr u32 kStreamTimer = 65;
constexpr u32 kStreamParts = 2;
constexpr u32 kMicAmpOn = 1;
constexpr u32 kMicGain = 3;
constexpr u32 kFilled = 2;
// The step never runs more than this far ahead of real time.
constexpr s32 kAheadLimitUs = -10'000;
constexpr s32 kCallSetUp = 4;
constexpr s32 kSpeakingThreshold = 2;

enum PlacingState : u32 {
    PLACING_IDLE = 0,
    PLACING_WAITING = 1,
    PLACING_CONNECTED = 2,
};

enum CallState : s32 {
    CALL_NOT_CONNECTED = 0,
    CALL_CONNECTED = 2,
};

enum VoiceEvent : s32 {
    EVENT_INCOMING = 1,
    EVENT_CLOSED = 2,
    EVENT_LOST = 3,
    EVENT_REFUSED = 4,
    EVENT_CONNECTED = 7,
    EVENT_HUNG_UP = 8,
    EVENT_ENDED = 9,
    EVENT_TIMED_OUT = 11,
    EVENT_CANCELLED = 12,
};

constexpr s32 kReasonBusy = 3;
constexpr s32 kReasonRefused = 4;
constexpr s32 kReasonAnswer = 0;

// Lives at an aligned address inside a larger heap block. The context owns that block and the peer
// block, and OnlineMatch_VoiceStop frees both.
struct VoiceChatContext {
    alignas(kAlignment) u8 ring[ONLINE_VOICE_RING_BYTES];
    alignas(kAlignment) u8 silence[ONLINE_VOICE_RING_BYTES];
    alignas(kAlignment) u8 playback[ONLINE_VOICE_RING_BYTES];
    u8 *peerBuffer;
    // The pointer as the heap gave it, needed for freeing; peerBuffer is the same memory rounded
    // up and may differ.
    void *peerBlock;
    u32 peerBufferSize;
    SndStream stream;
    MicAutoParams sampling;
    // Set by each StartChat and consumed by the first active fill, so the microphone starts once
    // per start.
    std::atomic<u32> micNotStarted;
    VoiceChatCall *call;
    s32 callState;
    u32 mode;
    u32 peerTable[ONLINE_VOICE_PEERS];
    // Nonzero once the library has accepted that AID, so it is not added twice.
    u32 peerMarks[ONLINE_VOICE_PEERS];
    std::atomic<u32> muted;
    // The lid as the main thread last read it: the input state is the main
    // thread's, and the stream's fill runs on the sound thread.
    std::atomic<u32> lidClosed;
    std::atomic<u32> fillState;
    u32 placingState;
    u16 countdown;
    // Time not yet turned into steps: below one step, and negative when the library runs slightly
    // ahead.
    s32 accumulatorUs;
    u64 previousTick;
    u32 heapId;
    OnlineVoiceEndCallback endCallback;
    VoiceChatConfig config;
    void *block;
};

VoiceChatContext *sVoice;

// The platform's library has no call queries nor a start-up of its own; with
// no call ever made, these are never reached through it.
void PlatformInitialise()
{
}

s32 PlatformSetUp(VoiceChatConfig *config)
{
    return VoiceChat_Init(config);
}

void PlatformSetCodec(s32 codec)
{
    VoiceChat_SetMode(codec);
}

s32 PlatformTakeSamples(const void *block, u32 length)
{
    return VoiceChat_SubmitCapture(block, length, 0);
}

s32 PlatformQueryCall(VoiceChatCall *call, s32 query)
{
    // Without a call every query answers 0.
    return call != nullptr ? VoiceChat_SendRequest(call, query) : 0;
}

s32 PlatformAnswer(VoiceChatCall *call, s32 reason)
{
    return VoiceChat_Reply(call, reason);
}

void PlatformRelease(VoiceChatCall *call)
{
    VoiceChat_ReleaseCall(call);
}

// Filled by position, in the member order of OnlineVoiceLibrary. Several entries share a type,
// hangUp and release for one, so a swapped pair would still compile.
const OnlineVoiceLibrary kPlatformLibrary = {
    PlatformInitialise,
    VoiceChat_SetEnabled,
    PlatformSetUp,
    PlatformSetCodec,
    VoiceChat_Tick,
    PlatformTakeSamples,
    VoiceChat_FillPlayback,
    VoiceChat_ReceivePacket,
    VoiceChat_AddPeer,
    VoiceChat_CreateCall,
    PlatformQueryCall,
    PlatformAnswer,
    VoiceChat_EndCall,
    PlatformRelease,
    VoiceChat_GetStatus,
    VoiceChat_Shutdown,
};

// Read by the stream's fill on the sound thread too.
std::atomic<const OnlineVoiceLibrary *> sLibrary { &kPlatformLibrary };

OnlineVoiceServices sServices;

const OnlineVoiceLibrary &Library()
{
    return *sLibrary.load();
}

u64 Now()
{
    return sServices.tick != nullptr ? sServices.tick() : OS_GetTick();
}

u32 OwnAid()
{
    return sServices.ownAid != nullptr ? sServices.ownAid() : HLX_GetMyAid();
}

bool IsGroupService()
{
    return sServices.isGroupService != nullptr && sServices.isGroupService() != 0;
}

u8 *AlignUp(void *block)
{
    // Rounds up to a multiple of 32: 0x1004 becomes 0x1020, and 0x1020 stays. The result moves by
    // at most 31 bytes, which the extra kAlignment in each allocation covers.
    auto address = reinterpret_cast<uintptr_t>(block);
    return reinterpret_cast<u8 *>((address + kAlignment - 1) & ~static_cast<uintptr_t>(kAlignment - 1));
}

void EmptyCompletion(MicResult, void *)
{
}

// The half of the ring the microphone is not writing now.
const u8 *IdleRingHalf(const VoiceChatContext &v)
{
    auto ring = static_cast<u32>(reinterpret_cast<uintptr_t>(v.ring));
    // An offset of 100 means the first half is being written, so the second is returned; 1,200
    // returns the first. An address below the ring wraps to a large offset and also returns the
    // first.
    u32 offset = MIC_GetLastSampleAddress() - ring;
    return offset < kHalfRing ? v.ring + kHalfRing : v.ring;
}

void Fill(u32 active, u32 partCount, void **parts, u32 partSize, void *data)
{
    VoiceChatContext &v = *static_cast<VoiceChatContext *>(data);
    // An inactive stream gets plain silence, and neither the microphone nor the library is
    // touched.
    if (active == 0) {
        for (u32 i = 0; i < partCount; i++) {
            std::memset(parts[i], 0, partSize);
        }
        return;
    }
    // The exchange reads and clears the mark in one step, so later fills do not start the sampling
    // again.
    if (v.micNotStarted.exchange(0) != 0) {
        MIC_StartAutoSamplingAsync(&v.sampling, EmptyCompletion, nullptr);
    }
    // A closed lid still feeds the library, with zeros, whereas muting below hands it nothing at
    // all.
    const u8 *input = v.lidClosed.load() != 0 ? v.silence : IdleRingHalf(v);
    // Taken once, so that one fill talks to one library even if the main thread swaps the table
    // meanwhile.
    const OnlineVoiceLibrary &library = Library();
    if (v.muted.load() == 0) {
        library.takeSamples(input, kHalfRing);
    }
    for (u32 i = 0; i < partCount; i++) {
        // What the library does not write stays silent.
        std::memset(parts[i], 0, partSize);
        library.fillOutput(parts[i], partSize);
    }
    v.fillState.store(kFilled);
}

void EndCall(VoiceChatContext &v)
{
    // Hanging up comes first because the pointer is not used after its release. With no call held
    // only the state is reset, so a repeated EndCall does no harm.
    if (v.call != nullptr) {
        Library().hangUp(v.call);
        Library().release(v.call);
    }
    v.call = nullptr;
    v.callState = CALL_NOT_CONNECTED;
}

void Answer(VoiceChatContext &v, s32 reason)
{
    if (v.call != nullptr) {
        Library().answer(v.call, reason);
    }
}

void OnPairEvent(s32 event, void *argument)
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr) {
        return;
    }
    auto *call = static_cast<VoiceChatCall *>(argument);
    switch (event) {
    case EVENT_INCOMING:
        // A second call is turned away as busy and released at once; the call already held is left
        // untouched.
        if (v->call != nullptr) {
            Library().answer(call, kReasonBusy);
            Library().release(call);
        } else {
            v->call = call;
        }
        break;
    case EVENT_CLOSED:
    case EVENT_LOST:
    case EVENT_TIMED_OUT:
    case EVENT_CANCELLED:
        // Only the call goes and the chat stays up. On AID 0, PlaceIdle can then place another,
        // unless the placing has already reached connected.
        EndCall(*v);
        break;
    case EVENT_REFUSED:
        // Answer needs the held call, and EndCall clears it, so this order matters.
        Answer(*v, kReasonRefused);
        EndCall(*v);
        break;
    case EVENT_CONNECTED:
        // An event for some other call is ignored, and the library must confirm the connection
        // before the state changes.
        if (call == v->call && Library().queryCall(call, ONLINE_VOICE_CALL_CONNECTED) != 0) {
            v->callState = CALL_CONNECTED;
        }
        break;
    case EVENT_HUNG_UP:
        Answer(*v, kReasonAnswer);
        EndCall(*v);
        // The context may be gone when this returns, so v must not be used after it.
        OnlineMatch_StopVoiceChat();
        break;
    case EVENT_ENDED:
        EndCall(*v);
        OnlineMatch_StopVoiceChat();
        break;
    default:
        break;
    }
}

void OnGroupEvent(s32 event, void *argument)
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr) {
        return;
    }
    if (event == EVENT_CONNECTED) {
        Library().queryCall(static_cast<VoiceChatCall *>(argument), ONLINE_VOICE_CALL_CONNECTED);
    } else if (event == EVENT_ENDED || event == EVENT_CANCELLED) {
        EndCall(*v);
    }
}

// Runs once for each new context; a repeated start goes straight to StartChat.
void SetUpDevices(VoiceChatContext &v)
{
    MIC_Init();
    PM_Init();
    PM_SetAmp(kMicAmpOn);
    PM_SetAmpGain(kMicGain);
    v.fillState = 0;
    v.call = nullptr;
    v.callState = CALL_NOT_CONNECTED;
    Library().initialise();
    SndStream_Begin();
    SndStream_Init(&v.stream);
    std::memset(v.silence, 0, sizeof(v.silence));
    v.accumulatorUs = 0;
    // From now, not from the clock's start: the first frame owes one step.
    v.previousTick = Now();
    v.sampling.type = kSampleType;
    v.sampling.buffer = v.ring;
    v.sampling.size = ONLINE_VOICE_RING_BYTES;
    v.sampling.rate = kSamplingPeriod;
    v.sampling.loop = 1;
    Library().setEnabled(1);
}

// The flags, the configuration and the library are set up before SndStream_Start, since Fill may
// run on the sound thread from then on. Each start also clears a mute left from before.
void StartChat(VoiceChatContext &v, s32 codec, s32 peerCount)
{
    // The record never changes; the stream's thread reads it once marked.
    v.micNotStarted = 1;

    const u8 channel = ONLINE_VOICE_CHANNEL;
    // A repeated start keeps the stream it has.
    if (v.stream.channelCount == 0) {
        SndStream_SetChannels(&v.stream, 1, &channel);
    }
    SndStream_SetVolume(&v.stream, 0);
    SndStream_Setup(&v.stream, kStreamFormat, v.playback, sizeof(v.playback), kStreamTimer, kStreamParts, Fill, &v);

    v.call = nullptr;
    v.callState = CALL_NOT_CONNECTED;
    v.mode = IsGroupService() ? ONLINE_VOICE_MODE_GROUP : ONLINE_VOICE_MODE_PAIR;

    v.config = {};
    v.config.work = v.peerTable;
    v.config.peerCount = peerCount;
    v.config.ownStation = static_cast<s32>(OwnAid());
    v.config.eventHandler = v.mode == ONLINE_VOICE_MODE_GROUP ? OnGroupEvent : OnPairEvent;
    v.config.reserved = 0;
    v.config.buffer = v.peerBuffer;
    v.config.bufferSize = static_cast<s32>(v.peerBufferSize);
    Library().setUp(&v.config);
    v.muted = 0;
    v.lidClosed.store(Input_IsLidClosed() ? 1 : 0);
    Library().setCodec(codec);
    SndStream_Start(&v.stream);
    Library().setEnabled(1);
}

VoiceChatContext *CreateContext(u32 heapId, u32 peers)
{
    void *block = Heap_AllocFromHead(heapId, sizeof(VoiceChatContext) + kAlignment);
    // Four peers give 36,608 + 32 = 36,640 bytes for the library; the allocation adds 32 more so
    // that rounding the address up cannot push the buffer past its end.
    u32 peerSize = peers * ONLINE_VOICE_PEER_BYTES + kAlignment;
    void *peerBlock = block != nullptr ? Heap_AllocFromHead(heapId, peerSize + kAlignment) : nullptr;
    // Either allocation may fail. The first block is given back when only the second did, so a
    // null result leaves nothing held.
    if (peerBlock == nullptr) {
        if (block != nullptr) {
            Heap_FreeToHeap(heapId, block);
        }
        return nullptr;
    }
    // The empty braces zero the context: placing begins at idle, no peer is marked, and StartChat
    // sees a channel count of 0 and sets the stream's channel.
    auto *v = new (AlignUp(block)) VoiceChatContext {};
    v->block = block;
    v->peerBlock = peerBlock;
    v->peerBuffer = AlignUp(peerBlock);
    v->peerBufferSize = peerSize;
    std::memset(v->peerBuffer, 0, peerSize);
    v->heapId = heapId;
    v->endCallback = nullptr;
    return v;
}

bool CallConnected(const VoiceChatContext &v)
{
    const OnlineVoiceLibrary &library = Library();
    // All three answers must agree: set up with the peer, not refused, and connected. A null call
    // fails before any query.
    return v.call != nullptr && library.queryCall(v.call, ONLINE_VOICE_CALL_STATE) == kCallSetUp
        && library.queryCall(v.call, ONLINE_VOICE_CALL_REFUSED) == 0
        && library.queryCall(v.call, ONLINE_VOICE_CALL_CONNECTED) != 0;
}

void PlaceIdle(VoiceChatContext &v)
{
    u32 own = OwnAid();
    // Only AID 0 places a call. AID 1 waits here until the call it was given is connected, and
    // other AIDs do nothing.
    if (own != 0) {
        if (own == 1 && CallConnected(v)) {
            v.placingState = PLACING_CONNECTED;
        }
        return;
    }
    // A call that got through is kept; one still unanswered after the wait
    // is given up before the next is placed, so none is left held.
    if (v.call != nullptr && v.callState == CALL_CONNECTED) {
        v.placingState = PLACING_CONNECTED;
        return;
    }
    EndCall(v);
    VoiceChatCall *call = Library().placeCall(1);
    if (call == nullptr) {
        return;
    }
    // A failed call is released without being stored; the state stays idle, so the next frame
    // tries again.
    if (Library().queryCall(call, ONLINE_VOICE_CALL_FAILED) != 0) {
        Library().release(call);
        return;
    }
    v.call = call;
    v.placingState = PLACING_WAITING;
    // Sixty frames, about a second at 60 Hz, before PlaceIdle looks at the call again.
    v.countdown = ONLINE_VOICE_CALL_FRAMES;
}

void PlaceWaiting(VoiceChatContext &v)
{
    if (v.countdown > 0) {
        v.countdown--;
    }
    // The wait runs its full length even if the call connects early. PlaceIdle then either keeps
    // the connected call or ends it and places a new one.
    if (v.countdown == 0) {
        v.placingState = PLACING_IDLE;
    }
}

void PlaceConnected(VoiceChatContext &)
{
}

using PlacingHandler = void (*)(VoiceChatContext &v);
// Indexed by placingState, so the order must follow the values of PlacingState.
const PlacingHandler kPlacingHandlers[] = { PlaceIdle, PlaceWaiting, PlaceConnected };

// Steps owed for the time since the previous frame; keeps the library at 60
// steps a second of real time, catching up after long frames.
u32 StepsDue(VoiceChatContext &v)
{
    u64 now = Now();
    // A clock that went backwards counts as no time passed; the unsigned difference would
    // otherwise be huge.
    u64 elapsedTicks = now >= v.previousTick ? now - v.previousTick : 0;
    v.previousTick = now;
    s64 elapsedUs = static_cast<s64>(elapsedTicks * 64'000 / OS_TICK_NUMERATOR);
    // The step taken away here is the one every frame makes. After a 50,000 us frame from 0,
    // 33,334 is left; the loop takes two more steps, returns 3 and carries 2 us over.
    s64 accumulator = static_cast<s64>(v.accumulatorUs) + elapsedUs - ONLINE_VOICE_STEP_US;
    // A 10,000 us frame from 0 leaves -6,666, which is carried so that later frames make it up. A
    // 5,000 us frame would leave -11,666, past the limit, and starts again from 0.
    if (accumulator < kAheadLimitUs) {
        accumulator = 0;
    }
    u32 steps = 1;
    while (accumulator >= ONLINE_VOICE_STEP_US) {
        accumulator -= ONLINE_VOICE_STEP_US;
        steps++;
    }
    v.accumulatorUs = static_cast<s32>(accumulator);
    return steps;
}

} // namespace

const OnlineVoiceLibrary *OnlineVoice_PlatformLibrary()
{
    return &kPlatformLibrary;
}

void OnlineVoice_SetLibrary(const OnlineVoiceLibrary *library)
{
    sLibrary = library != nullptr ? library : &kPlatformLibrary;
}

void OnlineVoice_SetServices(const OnlineVoiceServices &services)
{
    sServices = services;
}

void OnlineMatch_VoiceStart(u32 heapId, s32 codec, s32 peerCount)
{
    // Keeps the count within the four-entry tables: 0 or -3 becomes 1, and 9 becomes 4.
    u32 peers = peerCount < 1 ? 1 : peerCount > static_cast<s32>(ONLINE_VOICE_PEERS) ? ONLINE_VOICE_PEERS
                                                                                    : static_cast<u32>(peerCount);
    if (sVoice == nullptr) {
        VoiceChatContext *v = CreateContext(heapId, peers);
        // Running out of heap is not reported; the chat just does not run, which
        // OnlineMatch_IsVoiceRunning shows.
        if (v == nullptr) {
            return;
        }
        // Set before StartChat hands the event handlers to the library, because they find the
        // context only through sVoice and drop events while it is null.
        sVoice = v;
        SetUpDevices(*v);
    }
    StartChat(*sVoice, codec, static_cast<s32>(peers));
}

s32 OnlineMatch_VoiceStop()
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr) {
        return 0;
    }
    // Copied now because the callback is called after the context has been freed.
    OnlineVoiceEndCallback end = v->endCallback;
    // The stream's thread is done with the context once it is released, so
    // the microphone is not started there while it is ended here.
    SndStream_Stop(&v->stream);
    SndStream_Release(&v->stream);
    MIC_StopAutoSampling();
    Library().end();
    // Cleared after the library has ended, so its last events still find the context, and before
    // the callback, which therefore sees no chat running.
    sVoice = nullptr;
    // These three values lie inside the block about to be freed, so they are copied out first.
    u32 heapId = v->heapId;
    void *block = v->block;
    void *peerBlock = v->peerBlock;
    // The context was built with placement new, so its destructor must be called by hand before
    // the heap takes the memory back.
    v->~VoiceChatContext();
    Heap_FreeToHeap(heapId, peerBlock);
    Heap_FreeToHeap(heapId, block);
    return end != nullptr ? end() : 1;
}

void OnlineMatch_VoiceFrame()
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr) {
        return;
    }
    // Refreshed every frame for Fill, which must not read the input state itself.
    v->lidClosed.store(Input_IsLidClosed() ? 1 : 0);
    u32 steps = StepsDue(*v);
    for (u32 i = 0; i < steps; i++) {
        Library().step();
        // An event of the step may have ended the chat.
        if (sVoice != v) {
            return;
        }
    }
    if (v->mode == ONLINE_VOICE_MODE_GROUP) {
        return;
    }
    kPlacingHandlers[v->placingState](*v);
}

void OnlineMatch_VoiceMute()
{
    if (sVoice != nullptr) {
        sVoice->muted = 1;
    }
}

void OnlineMatch_VoiceUnmute()
{
    if (sVoice != nullptr) {
        sVoice->muted = 0;
    }
}

u32 OnlineMatch_VoiceSetPeers(u32 aidBitmap, u32 ownAid)
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr || v->mode != ONLINE_VOICE_MODE_GROUP) {
        return 0;
    }
    // With bitmap 0b1011 and own AID 0, AIDs 1 and 3 are added. Those accepted before a refusal
    // stay marked, so a later call goes on from the refused one; bits above 3 are ignored.
    for (u32 aid = 0; aid < ONLINE_VOICE_PEERS; aid++) {
        if (aid == ownAid || ((aidBitmap >> aid) & 1) == 0 || v->peerMarks[aid] != 0) {
            continue;
        }
        if (Library().addPeer(static_cast<s32>(aid)) == 0) {
            return 0;
        }
        v->peerMarks[aid] = 1;
    }
    return 1;
}

u32 OnlineMatch_VoiceReceive(u32 senderAid, const void *message, u32 length)
{
    if (sVoice == nullptr || message == nullptr) {
        return 0;
    }
    return Library().receive(static_cast<s32>(senderAid), message, length) != 0 ? 1 : 0;
}

void OnlineMatch_VoiceStopIfCallEnded()
{
    VoiceChatContext *v = sVoice;
    if (v == nullptr) {
        return;
    }
    // A call still being placed counts as not connected, so calling this before the connected
    // event arrives also stops the chat.
    if (v->call == nullptr || v->callState != CALL_CONNECTED
        || Library().queryCall(v->call, ONLINE_VOICE_CALL_ENDED) != 0) {
        OnlineMatch_StopVoiceChat();
    }
}

s32 OnlineMatch_IsPartnerSpeaking()
{
    if (sVoice == nullptr) {
        return 0;
    }
    // Zeroed first, so a library that writes nothing reads as silence.
    VoiceChatStatus levels {};
    Library().readLevels(&levels);
    // The second value decides and the first is returned: 40 with 3 gives 40, while 40 with 2
    // gives 0.
    return levels.values[1] > kSpeakingThreshold ? levels.values[0] : 0;
}

void OnlineMatch_VoiceSetEndCallback(OnlineVoiceEndCallback callback)
{
    // Without a context the callback is dropped, so it has to be set after a successful start. A
    // repeated start keeps it.
    if (sVoice != nullptr) {
        sVoice->endCallback = callback;
    }
}

u32 OnlineMatch_IsVoiceRunning()
{
    return sVoice != nullptr ? 1 : 0;
}

u32 OnlineMatch_VoiceIsMuted()
{
    return sVoice != nullptr ? sVoice->muted.load() : 0;
}

u32 OnlineMatch_VoiceGetMode()
{
    // 0 is neither of the two modes and means that no chat exists.
    return sVoice != nullptr ? sVoice->mode : 0;
}

u32 OnlineMatch_VoiceGetPlacingState()
{
    // 0 stands for idle as well as for no chat; OnlineMatch_IsVoiceRunning tells them apart.
    return sVoice != nullptr ? sVoice->placingState : 0;
}

const SndStream *OnlineMatch_VoiceGetStream()
{
    // Points into the context, so it must not be kept past OnlineMatch_VoiceStop.
    return sVoice != nullptr ? &sVoice->stream : nullptr;
}

u32 OnlineMatch_VoiceGetFillState()
{
    return sVoice != nullptr ? sVoice->fillState.load() : 0;
}
