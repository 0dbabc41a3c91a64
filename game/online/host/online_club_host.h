#pragma once
// The online club host: the application a script starts as the field's
// child when the player goes online. It owns heap 116 (0x28000 bytes from
// heap 3), carves the online library's 128 KiB heap out of it, starts the
// wireless driver, installs the library's allocator, then runs the club's
// matching application (the connection screen), the activity it led to and
// the connection screen again, and releases everything in its exit step.
// A club result other than 1 skips the activity and the second run.
// Every allocation failure ends the visit instead of going on without
// memory.
//
// Main thread. Sources: online_club_host.cpp.
#include "game/recorder/recorder.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct ExpHeap;
struct SaveData;

inline constexpr u32 ONLINE_CLUB_HEAP = 116;
inline constexpr u32 ONLINE_CLUB_HEAP_SIZE = 0x28000;
inline constexpr u32 ONLINE_CLUB_BLOCK_SIZE = 0x20020;
inline constexpr u32 ONLINE_CLUB_ONLINE_HEAP_SIZE = 0x20000;

// Allocated by the starter from the tail of the field's heap; the host
// frees them in its exit step.
struct OnlineClubArgs {
    void *fieldSystem;
    SaveData *save;
    u32 value; // the connect-at-once flag
    u32 val; // the activity index (the recorder's start kind)
};

struct OnlineClubHostWork {
    OnlineClubArgs *args;
    s32 inActivity;
    Process *child;
    void *onlineBlock;
    ExpHeap *onlineHeap;
    s32 onlineReady;
    // Set by the club's matching application: 1 goes on to the activity.
    s32 clubResult;
    // What the recorder's online start kinds get from the field.
    RecorderHostArgs activityArgs;
};

extern const ProcessTemplate OnlineClubHost_ProcessTemplate;

s32 OnlineClubHost_Init(Process *process, u32 *subState);
s32 OnlineClubHost_Main(Process *process, u32 *subState);
s32 OnlineClubHost_Exit(Process *process, u32 *subState);
// 1 when the online heap and the driver request are in place.
s32 OnlineClubHost_SetUpOnline(OnlineClubHostWork *work);
void OnlineClubHost_TearDownOnline(OnlineClubHostWork *work);
// The online library's allocator pair over the online heap; the context
// argument is not read. Null without an online heap.
void *OnlineClubHost_Alloc(u32 context, u32 size, u32 alignment);
void OnlineClubHost_Free(u32 context, void *block, u32 size);

// The club's matching application the host runs (argument: the host
// work). Null restores the connection screen's own.
void OnlineClubHost_SetClubTemplate(const ProcessTemplate *clubTemplate);
