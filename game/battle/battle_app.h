#pragma once
// The battle application: a child process of the field whose argument is
// the BattleSetup. It makes the battle heap (5), builds the battle system
// from the setup, sets up the screens, runs the controller and the
// battlers' display steps every frame (twice in a local battle unless the
// first pass ended it), writes the results, parties, bag, index, counters
// and TV record back through the door (battle_setup_access.h), frees
// everything and then shows the evolutions earned (heap 73), lowest party
// slot first.
//
// Bounds: a process without a setup ends at once. A heap 5 that cannot be
// made, or a battle system that does not fit it, ends the application with
// the setup unchanged (result 0), logged. Absent or short graphics
// archives (7, 27, 147) leave the battle undrawn; it still runs to its end.
// A link battle that is not a playback first waits for the link exchange
// (the met players recorded, game record 20 or, online, 25 counted), runs
// its intros, meets the others at sync point 61, and ends with the result
// screen instead of evolutions (battle_app_link.h). Main thread only.
//
// Sources: battle_app.cpp, battle_app_graphics.cpp (the screens' own calls
// are battle_screens.h).
#include "zul/types.h"

struct BattleSetup;
struct BattleSystem;
struct Process;
struct ProcessTemplate;

inline constexpr s32 BATTLE_APP_OVERLAY = 0;
inline constexpr u32 BATTLE_APP_HEAP_SIZE = 0xB0000;
inline constexpr u32 BATTLE_EVOLUTION_HEAP = 73;
inline constexpr u32 BATTLE_EVOLUTION_HEAP_SIZE = 0x60000;

enum BattleAppState : u32 {
    BATTLE_APP_CREATE_HEAP = 0,
    BATTLE_APP_LINK_WAIT = 1,
    BATTLE_APP_LINK_EXCHANGE = 2,
    BATTLE_APP_CREATE_SYSTEM = 3,
    BATTLE_APP_WAIT_PAIRING = 4,
    BATTLE_APP_VERSUS = 5,
    BATTLE_APP_WAIT_VERSUS = 6,
    BATTLE_APP_WAIT_SYNC = 7,
    BATTLE_APP_INIT_GRAPHICS = 8,
    BATTLE_APP_RUN = 9,
    BATTLE_APP_RESULT_SCREEN = 10,
    BATTLE_APP_WAIT_RESULT = 11,
    BATTLE_APP_AFTER_RESULT = 12,
    BATTLE_APP_NEXT_EVOLUTION = 13,
    BATTLE_APP_WAIT_EVOLUTION = 14,
    BATTLE_APP_DONE = 15,
};

// Init and exit do nothing; main is BattleApp_Main; overlay 0.
extern const ProcessTemplate BattleApp_ProcessTemplate;

s32 BattleApp_Main(Process *process, u32 *subState);

// Steps of the state machine, for the tests that walk it.
// False when the battle runs undrawn.
bool BattleApp_InitGraphics(BattleSystem *system);
// Both screens to black and the screens' resources freed.
void BattleApp_FreeGraphics(BattleSystem *system);
// The 3D state (linked texture and palette managers, 2 slots each) and
// the creature sprites' 32 KB of textures and 192 bytes of palettes; each
// false (a failed check) when it cannot be had.
bool BattleApp_Init3D(BattleSystem *system);
bool BattleApp_ReserveTextureVram(BattleSystem *system);
// The colour the screens fade from (RGB555), by background and time of day.
u16 BattleApp_GetStartColour(const BattleSystem *system);
// One pass of the channel: the engine's message to the display side, then
// each battler's display step and its answer back.
void BattleApp_DeliverMessages(BattleSystem *system);
u32 BattleApp_RunFrame(BattleSystem *system);
void BattleApp_Teardown(BattleSystem *system, BattleSetup *setup);
// The next target kind (0: none left), its slot and method; clears the
// slot's bit of the setup's mask.
u32 BattleApp_FindNextEvolution(BattleSetup *setup, u32 *slot, u32 *method);

// How many battles started since the last call with true.
u32 BattleApp_CountStarts(bool reset);
// The states the last battle passed through, a frame each, in order (at
// most 4,096 frames).
struct BattleAppTrace {
    u8 states[4'096];
    u32 count;
    u32 evolutionsStarted;
    u8 evolutionSlots[6];
};
const BattleAppTrace *BattleApp_GetTrace();
