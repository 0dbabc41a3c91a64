#pragma once
// The underground's connection cycle and its hold table. The cycle runs in
// the field link record's task (one state a frame, unless the record is
// paused): it searches for other players, joins a group as its parent (id
// 0) or a child, exchanges the shared state when a group forms and falls
// back to searching when the group breaks. Alone the player is parent and
// its own host. Leaving ends everything three frames after
// Underground_Leave: the visit, the link, heap 33 and the link record.
//
// The hold table (one entry per link id, in the linked players' record)
// is how traps stop players: ids above 7 have no entry.
//
// Sources: underground_cycle.cpp.
#include "zul/types.h"

struct FieldSystem;

enum class UndergroundCycleState : u8 {
    None,
    Start,
    WaitFeature,
    Delay,
    Search,
    ChildJoin,
    ChildSendInfo,
    ChildWaitFlags,
    ChildWaitTraps,
    ChildWaitBases,
    ChildConnected,
    ParentJoin,
    ParentConnected,
    WaitSearching,
    Restart,
    RestartAfterLeave,
    End,
    // A warp between the main area and a base holds the cycle still.
    ParentPause,
    ChildPause,
    SearchPause,
    ParentPaused,
    ChildPaused,
    SearchPaused,
    ParentResume,
    ChildResume,
    SearchResume,
    // The radio switched on again after a solo visit: waits for it, then
    // starts over.
    Relink,
    Count,
};

inline constexpr u32 UNDERGROUND_HEAP_SIZE = 0xE800;
inline constexpr u32 UNDERGROUND_FEATURE_FLAG = 2450;
inline constexpr u32 UNDERGROUND_SCORE_EVENT = 36;
inline constexpr u16 UNDERGROUND_END_FRAMES = 3;
inline constexpr u16 UNDERGROUND_CHILD_JOIN_FRAMES = 120;
inline constexpr u16 UNDERGROUND_CHILD_FLAG_FRAMES = 200;
inline constexpr u16 UNDERGROUND_PARENT_JOIN_FRAMES = 60;
inline constexpr u16 UNDERGROUND_RESTART_FRAMES = 30;
inline constexpr u16 UNDERGROUND_SEARCH_DELAY = 24;

// Before the warp down: the link service, the link record and heap 33
// (nothing when the record exists already); without flag 2450 the link
// waits alone instead of searching.
void Underground_StartLink(FieldSystem *fieldSystem);
// After the warp: the visit and the cycle from Start.
void Underground_Enter();
void Underground_Leave();
// 1 from Enter until End has run.
u32 Underground_IsActive();
u32 Underground_IsCycleConnected();

void UndergroundCycle_Step();
// From Search, ParentConnected or ChildConnected to its pause (1, also
// while pausing); 0 in every other state, which stays. Callers retry.
u32 Underground_PauseCycle();
// From a paused state to its resume (1), which tells the host the visit's
// step is over (command 56); 0 otherwise.
u32 Underground_ResumeCycle();
// Held while two players deal with each other, so the group cannot change:
// no one joins, and a searching player looks for no parent.
void Underground_CloseLinkEntry();
void Underground_OpenLinkEntry();
// Switches the radio on again and, once it is on, tells the host the
// visit's step is over and starts the cycle over.
void Underground_ResumeLinking();
void UndergroundCycle_SetState(UndergroundCycleState state, u16 frames);
UndergroundCycleState UndergroundCycle_GetState();
// 1 while the cycle stands paused (after a pause, before the resume).
u32 Underground_IsCyclePaused();

struct UndergroundHold {
    u8 state;
    s32 countdown;
};

struct UndergroundHolds {
    UndergroundHold entries[8];
};

void UndergroundHolds_Init(void *table);
void UndergroundHolds_Free(void *table);
// Null above id 7.
UndergroundHold *UndergroundHolds_Get(UndergroundHolds *table, u32 id);
void UndergroundHolds_Tick(void *table);
u32 UndergroundHold_IsFree(const UndergroundHold *hold);
// States 0, 1, 3 and 4 let the player move.
u32 UndergroundHold_AllowsMove(const UndergroundHold *hold);
// 0 without a table or for an id without an entry.
u32 Underground_IsHeld(u32 id);
// States 1-6 hold until cleared; nothing for an id without an entry.
void Underground_SetHold(u32 id, u32 state);
void Underground_ClearHold(u32 id);
