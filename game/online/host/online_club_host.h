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
// Main thread. Sources: online_club_host.cpp, online_connect_screen.cpp.
#include "game/recorder/recorder.h"
#include "game/online/online_connect_calls.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

#include "auth/hlx_internet.h"

struct ExpHeap;
struct SaveData;

inline constexpr u32 ONLINE_CLUB_HEAP = 116;
inline constexpr u32 ONLINE_CLUB_HEAP_SIZE = 0x28000;
inline constexpr u32 ONLINE_CLUB_ONLINE_HEAP_SIZE = 0x20000;

// Allocated by the starter from the tail of the field's heap; the host
// frees them in its exit step.
struct OnlineClubArgs {
    void *fieldSystem;
    SaveData *save;
    u32 value; // the connect-at-once flag
    u32 val; // the activity index (the recorder's start kind)
    u32 fullMenu = 0; // arrival flag 53 as the field saw it: the recorder's full lists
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
    // The connection screen's: the online library's connect context, and
    // 1 for its second run, which only disconnects.
    HlxInternetConnect connectContext;
    s32 disconnectMode;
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
// The club's matching application the host runs (argument: the host
// work). Null restores the connection screen's own.
void OnlineClubHost_SetClubTemplate(const ProcessTemplate *clubTemplate);

// The connection screen (argument: the host work, heap 117 of its own
// under heap 3). Its first run asks, connects to the access point, signs
// the account in, stores the profile id once and sets the host's club
// result to 1 only then; errors show their 5-digit number (banks 671,
// 674 and 695, graphics of archive 92). With the host's disconnect mode
// set it only disconnects.
inline constexpr u32 ONLINE_CONNECT_HEAP = 117;
inline constexpr u32 ONLINE_CONNECT_HEAP_SIZE = 0x50000;
extern const ProcessTemplate OnlineClub_ProcessTemplate;
s32 OnlineConnectScreen_Init(Process *process, u32 *subState);
s32 OnlineConnectScreen_Main(Process *process, u32 *subState);
s32 OnlineConnectScreen_Exit(Process *process, u32 *subState);
// The screen's state (0-13), -1 when none runs.
s32 OnlineConnectScreen_GetState();
// The number the error window shows (the library's code negated), 0
// before an error or when no screen runs.
s32 OnlineConnectScreen_GetShownError();

// What the screen asks of the link and the online library; tests put a
// scripted library in its place. Null restores the real one.
struct OnlineConnectLibrary {
    OnlineConnectCalls connect;
    s32 (*getProfileId)(SaveData *save);
    void (*haltOnFatalError)(s32 code);
};
void OnlineConnectScreen_SetLibrary(const OnlineConnectLibrary *library);
