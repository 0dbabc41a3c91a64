#pragma once
// The two screens that frame a plaza visit, run by the sub-application
// manager. The entry screen asks whether to connect (unless told to skip
// the question), connects the link in its lobby mode with the own lobby
// profile, waits for the lobby room, writes the clock's seconds into the
// overworld's entry-time store and reports entered = 1; errors show their
// number, and a retry is offered unless the error is fatal. The exit
// screen publishes the own place to the room's world-place list (at most
// LOBBY_LEAVE_PUBLISH_FRAMES frames), disconnects and says goodbye.
//
// Both leave at once, through their fade-out, when the lobby's own data
// are found damaged.
//
// Main thread. Sources: lobby_entry_screen.cpp, lobby_leave_screen.cpp,
// lobby_screen_setup.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct LobbySystem;
struct SaveData;

inline constexpr u32 LOBBY_SCREEN_HEAP = 112;
inline constexpr u32 LOBBY_SCREEN_HEAP_SIZE = 0x20000;
inline constexpr u32 LOBBY_ENTRY_MUSIC = 1175;
inline constexpr u32 LOBBY_ENTRY_SOUND_SCENE = 11;
inline constexpr u32 LOBBY_ENTRY_SCORE_EVENT = 44;
inline constexpr s32 LOBBY_LEAVE_PUBLISH_FRAMES = 900;
inline constexpr s32 LOBBY_LEAVE_GOODBYE_FRAMES = 90;

struct LobbyEntryArgs {
    SaveData *save;
    LobbySystem *lobby;
    s32 skipQuestion;
    s64 *entryTime;
    u32 entered; // 0 at start, 1 once in the lobby room
};

// Sub-applications 9 and 10; the screen does not read the variant.
struct LobbyLeaveArgs {
    SaveData *save;
    LobbySystem *lobby;
    u32 variant;
};

s32 LobbyEntry_Init(Process *process, u32 *subState);
s32 LobbyEntry_Main(Process *process, u32 *subState);
s32 LobbyEntry_Exit(Process *process, u32 *subState);
s32 LobbyLeave_Init(Process *process, u32 *subState);
s32 LobbyLeave_Main(Process *process, u32 *subState);
s32 LobbyLeave_Exit(Process *process, u32 *subState);

extern const ProcessTemplate LobbyEntry_ProcessTemplate;
extern const ProcessTemplate LobbyLeave_ProcessTemplate;

// What a running screen shows (tests and the debug panel): the bank and
// entry of the last message, the error number, whether the wait icon and
// the yes/no menu are up. Bank 0 when none.
struct LobbyScreenView {
    u32 bank;
    u32 entry;
    s32 errorNumber; // -1: no error shown
    u32 waitIcon;
    u32 yesNo;
    u32 paletteRow;
};
// 1 and the view while the entry (or exit) screen runs, else 0.
u32 LobbyEntry_GetView(LobbyScreenView *view);
u32 LobbyLeave_GetView(LobbyScreenView *view);

// The link's calls the screens make (game/link/comm_state.h); tests
// replace them (null restores the link's own).
struct LobbyScreenLink {
    void (*startLobby)(SaveData *save, void *ownProfile);
    u32 (*isError)();
    u32 (*isLobbyError)();
    u32 (*isLoginDone)();
    u32 (*isLobbyRunning)();
    u32 (*getErrorRecord)(s32 *code, s32 *type);
    void (*startDisconnect)();
    u32 (*exists)();
    void (*showWirelessIcon)();
};
void LobbyScreens_SetLinkForTests(const LobbyScreenLink *link);

// The lobby record's and client's calls the screens make; tests replace
// them (null restores the lobby's own).
struct LobbyScreenLobby {
    void *(*getOwnProfile)(LobbySystem *lobby);
    void (*publishPresence)(LobbySystem *lobby);
    void (*freePresence)(LobbySystem *lobby);
    u32 (*isDataCorrupted)(LobbySystem *lobby);
    s32 (*getClientErrorNumber)(LobbySystem *lobby);
    void (*publishOwnPlace)(LobbySystem *lobby);
    u32 (*isPlacePublished)(LobbySystem *lobby);
};
void LobbyScreens_SetLobbyForTests(const LobbyScreenLobby *lobby);
