#pragma once
// The game's main: start-up of the game's services in a fixed order, then
// one game frame per V-blank for ever (link, input, soft reset, the current
// application and the task lists, clock and play time, the wait, and the
// work after it). Also the soft reset, the link-error path and the lid step
// that the blocking screens reuse.
#include "zul/types.h"

struct ProcessTemplate;
struct SaveData;

// The argument block of every top-level application; lives for the run.
struct MainArgs {
    s32 word;      // -1 at start
    s32 resetKind; // 0 normal start, 1 start after a reset of kind 1
    SaveData *saveData;
};

// L, R, Start and Select held together.
inline constexpr u32 MAIN_SOFT_RESET_KEYS = 0x30C;
// Frames the link-error screen ignores A for.
inline constexpr u32 MAIN_LINK_ERROR_MIN_FRAMES = 30;

// The applications above the core that start the game: the opening movie on
// a normal start, the continue screen after a reset of kind 1, and the title
// screen's first-entry flag, set once the first one is queued. The program
// registers them before the game's main runs.
struct MainFirstProcesses {
    const ProcessTemplate *opening;
    const ProcessTemplate *continueGame;
    int *firstEntryFlag;
};
void Main_SetFirstProcesses(const MainFirstProcesses *first);

// The link layer's part in each frame. Until the program registers it (null
// restores this), the link is down and reports no error.
struct MainLinkHooks {
    s32 (*checkOnlineSettings)(u32 heapId);
    s32 (*update)();
    bool (*isLinkDown)();
    u32 (*getErrorKind)();
    s32 (*beginExit)();
    s32 (*isOnlineService)();
};
void Main_SetLinkHooks(const MainLinkHooks *hooks);

[[noreturn]] void Main_GameLoop();

// One frame of waiting for the blocking screens and the reset path.
void Main_WaitFrame();
[[noreturn]] void Main_SoftReset(u32 parameter);
void Main_HandleLidSleep();
void Main_SeedRandom();
void Main_CheckLinkError();
[[noreturn]] void Main_ShowLinkErrorAndReset(u32 kindClass, u32 errorKind);
MainArgs *Main_GetArgs();
