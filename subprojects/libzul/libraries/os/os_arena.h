#pragma once
// Arenas: address ranges of the emulated memories with a low and a high end
// from which start-up code carves fixed blocks.
#include "zul/types.h"

enum OsArenaId : u32 {
    OS_ARENA_MAIN = 0,
    OS_ARENA_MAIN_SUBPRIV = 1,
    OS_ARENA_MAINEX = 2,
    OS_ARENA_ITCM = 3,
    OS_ARENA_DTCM = 4,
    OS_ARENA_SHARED = 5,
    OS_ARENA_WRAM_MAIN = 6,
    OS_ARENA_WRAM_SUB = 7,
    OS_ARENA_WRAM_SUBPRIV = 8,
    OS_ARENA_COUNT = 9,
};

struct OsArenaInfo {
    void *lo[OS_ARENA_COUNT];
    void *hi[OS_ARENA_COUNT];
};

// Bits 0-1 = 1: no extended main memory, so arena 2 stays empty.
inline constexpr u32 OS_CONSOLE_TYPE = 0x82000001;

// Once per run (until a reset clears the flag): the default bounds of arenas
// 0, 1 and 3-6; arena 2 empty.
void OS_InitArena();
void OS_InitArenaEx();
void OS_InitSubArenas();
// Lets the next OS_InitArena set the bounds again.
void OS_ClearArenaInitFlag();

void OS_ResetArena(u32 id);
void *OS_GetInitArenaLo(u32 id);
void *OS_GetInitArenaHi(u32 id);
void *OS_GetArenaLo(u32 id);
void *OS_GetArenaHi(u32 id);
void OS_SetArenaLo(u32 id, void *lo);
void OS_SetArenaHi(u32 id, void *hi);
OsArenaInfo *OS_GetArenaInfo();

// Null when the arena is empty or too small; nothing changes then.
void *OS_AllocFromArenaLo(u32 id, u32 size, u32 alignment);
void *OS_AllocFromArenaHi(u32 id, u32 size, u32 alignment);

u32 OS_GetConsoleType();
