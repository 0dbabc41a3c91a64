#pragma once
// The recorder: the two-screen touch menu from which the player views and
// erases the battle videos kept in the save. It runs as a process of its
// host, which the field starts as its child (kind 0) and the online club
// host starts for its services (kinds 1-6); the host owns the recorder's
// record in heap 119 for the whole visit and ends with the field's
// process waiting for it. Leaving writes the colour theme into save
// block 10 (local start only).
//
// Sources: recorder_host.cpp (the host's processes); the application is
// in recorder_internal.h.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 RECORDER_START_KINDS = 7;

// The save variables of the five facility symbols, in the screen's order.
inline constexpr u32 RECORDER_FACILITY_SYMBOLS = 5;
inline constexpr u16 RECORDER_FACILITY_SYMBOL_VARS[RECORDER_FACILITY_SYMBOLS] = { 0x404F, 0x4050, 0x4053, 0x4052, 0x4051 };

// What the caller hands to the host: the save, arrival flag 53 and the
// journal's enabled flag, which the caller reads (the recorder does not
// reach the field's flags). Kinds 2-6 write their interaction into today's
// journal page when it is enabled.
struct RecorderHostArgs {
    SaveData *save;
    u32 fullMenu;
    u32 journalEnabled;
    // The caller map's default music and its music now, played again after
    // a battle video (0: leave the music as the battle left it).
    u32 fieldMusic;
    u32 mapMusic;
    // The facility symbol variables as the caller read them.
    u16 facilitySymbols[RECORDER_FACILITY_SYMBOLS];
};

// The overworld's battle set-up, which the host's video playback builds on;
// registered at start-up, as the recorder sits below the field. Without it
// no video plays (the recorder comes straight back, logged).
struct BattleSetup;
struct RecorderBattleCalls {
    BattleSetup *(*newSetup)(u32 heapId, u32 battleType);
    void (*freeSetup)(BattleSetup *setup);
};
// Null: none.
void RecorderHost_RegisterBattleCalls(const RecorderBattleCalls *calls);

// The host's template of a start kind (kinds above 6 give kind 0's).
const ProcessTemplate *RecorderHost_GetTemplate(u32 kind);
