#pragma once
// What the linked players and the room's flow call in underground mode:
// the underground's table of hooks, registered at start-up. Until the
// underground registers one the table is empty: every notice is skipped,
// no block is made, the own player is ready and never busy, no tile is
// refused and no step skipped; the start menu answers null, pause and
// resume do nothing, the link record's frame does nothing. A table given
// is used as it is; each null entry answers as in the empty one.
//
// Sources: underground_comm_hooks.cpp.
#include "zul/types.h"

struct UndergroundCommHooks {
    // Bytes of the underground's block in the linked players' record (0:
    // none); made zero-filled from heap 15, then handed to init, and to
    // free before it goes.
    u32 blockSize;
    void (*initBlock)(void *block);
    void (*freeBlock)(void *block);
    // A figure appeared, a player left (command 52), a figure removed, a
    // player's presence cleared.
    void (*appeared)(u32 id);
    void (*left)(u32 id);
    void (*removed)(u32 id);
    void (*cleared)(u32 id);
    // The parent's notices of an id that is not connected, then (still
    // present) the two notices of a lost player; an id without player info.
    void (*notConnected)(u32 id);
    void (*lost)(u32 id);
    void (*lostAfter)(u32 id);
    void (*noInfo)(u32 id);
    // The parent's frame on the block; every connected id's frame.
    void (*perFrame)(void *block);
    void (*perPlayer)(u32 id);
    // The own player ready for input; a player busy (no step is ruled,
    // input is not restarted); a step the parent skips this frame; a tile
    // refused to a player.
    u32 (*isReady)();
    u32 (*isBusy)(u32 id);
    u32 (*skipsStep)(u32 id);
    u32 (*refusesTile)(u16 x, u16 z, u32 id);
    // A step countdown or a slide ran out (value 1).
    void (*stepCountdownEnded)(u32 id, u32 value);
    void (*slideEnded)(u32 id, u32 value);
    // The start menu's request, pause and resume of the underground.
    void *(*startMenu)(u32 argument);
    void (*pause)();
    void (*resume)();
    // The field link record's frame while it serves the underground (its
    // connection cycle) in place of the room's states.
    void (*linkStep)();
};

// Null: the empty table again.
void UndergroundComm_RegisterHooks(const UndergroundCommHooks *hooks);
const UndergroundCommHooks &UndergroundComm_GetHooks();
