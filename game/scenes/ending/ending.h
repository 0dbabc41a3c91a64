#pragma once
// The ending after the hall of fame, as the field's child process: seven
// scenes over one music track (three 3D flights, two runs of picture pages,
// four cross-faded pages and a last screen with one centred message) while
// two credit rolls rise through the lower and then the upper screen. A
// player who has completed the game before may press START (scenes 0-5)
// to wipe to the last screen. The argument block stays the caller's and is
// only read; everything the ending makes lives in heap 75, gone at exit.
//
// Sources: ending_app.cpp (the shell, the scene driver, display, draw and
// V-blank), ending_pages.cpp (scenes 1, 3, 5 and 6), ending_flights.cpp
// (scenes 0, 2 and 4), ending_credit_roll.cpp (the credit roll).
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 ENDING_HEAP = 75;
inline constexpr u32 ENDING_HEAP_SIZE = 0x80000;
inline constexpr u32 ENDING_ARCHIVE = 127;
inline constexpr u32 ENDING_BANK = 548;
inline constexpr u32 ENDING_LAST_MESSAGE = 236;
inline constexpr u32 ENDING_MUSIC_SCENE = 14;
inline constexpr u32 ENDING_MUSIC = 1186;
inline constexpr u32 ENDING_SCENE_COUNT = 7;
inline constexpr u32 ENDING_MEMBER_COUNT = 103;

// The launcher's block: the player's gender (0 the first graphics set) and
// whether the game had been completed before this completion.
struct EndingArgs {
    u32 gender;
    u32 clearedBefore;
};
static_assert(sizeof(EndingArgs) == 8);

extern const ProcessTemplate Ending_ProcessTemplate;

// Read-outs of a running ending (its process data), for tests and tools.
struct EndingStatus {
    u32 frameCounter;
    u8 skipState;   // 0 none, 1 wipe running, 2 skipped
    u8 scene;       // 0-6
    u8 sceneReady;
    u8 threeDActive;
    u8 pageCounter;
    u8 flightGroups;
    u8 rollsAlive;
    u8 twoD;        // the 2D layout is set up
    u8 modelsLoaded;
    const void *bgConfig;
};
EndingStatus Ending_GetStatus(const void *processData);
