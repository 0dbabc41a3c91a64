#pragma once
// Matching options. Option 0, minimum complete: an anybody or friends group
// that waited its time-out may complete with fewer hosts than wanted (at
// least minEntry, the own host included) when every host agrees; the check
// runs each frame (HLX_ProcessMinComplete), asking the hosts with command
// 17 and counting their command 18 answers in state 19. Option 1, the
// connect block: a server-type server whose group completed answers every
// further reservation with command 19 until the block is lifted.
//
// The option record is allocated by the first setting of option 0 and freed
// by HLX_ShutdownMatch; the connect block is off after HLX_InitMatch, a new
// option 1 setting, HLX_ClearConnectBlock, server mode's start and shutdown.
// Times are milliseconds of the match clock. Main thread.
// Sources: hlx_options.cpp.
#include "zul/types.h"

enum HlxMatchOptionKind : u32 {
    HLX_OPTION_MIN_COMPLETE = 0,
    HLX_OPTION_CONNECT_BLOCK = 1,
};

// The caller's value of option 0 (8 bytes); option 1 is a u32, nonzero on.
struct HlxMinCompleteValue {
    u8 enabled;
    u8 minEntry;
    u8 reserved[2];
    u32 timeout;
};
static_assert(sizeof(HlxMinCompleteValue) == 8);

struct HlxMatchOption {
    u8 enabled;
    u8 minEntry;
    u8 retryCount; // checks in the current wait, 0 none yet
    u32 timeout;
    u32 respondedBitmap;
    u32 agreedBitmap;
    u64 startTick;
    u64 lastCheckTick;
};

// 0 done; 1 without a match control or (option 0) in state 19; 2 an unknown
// kind; 3 a null value or option 0 enabled with a minimum below 2; 4 the
// record could not be allocated.
u32 HLX_SetMatchOption(u32 kind, const void *value);
// Option 0 writes 8 bytes when set (else nothing, size 0), option 1 a u32
// (size 4). Results as above; size may be null.
u32 HLX_GetMatchOption(u32 kind, void *out, u32 *size);
// 0xFFFFFFFF without an enabled option 0; else the time since the wait's
// start in out and 1 when it reached the time-out, 0 before.
u32 HLX_GetMinCompleteElapsed(u64 *out);
u32 HLX_IsConnectBlocked();
void HLX_ClearConnectBlock();
// A new wait: the answers cleared, the start renewed unless keepStart.
void HLX_ResetMinComplete(u32 keepStart);
void HLX_ProcessMinComplete();

// Matchmaking's hooks: the own answer to command 17, a host's command 18,
// a completed server-type group, whether option 0 lets a friends match
// start with that many listed friends, and the end of the match library.
u32 HLXi_ReadyToComplete();
void HLXi_OnReadyAnswer(u32 senderProfileId, u32 value);
void HLXi_ArmConnectBlock();
u32 HLXi_MinCompleteAllows(s32 friendCount);
// Both clear the connect block; freeRecord also frees option 0's record.
void HLXi_ResetMatchOptions(u32 freeRecord);
