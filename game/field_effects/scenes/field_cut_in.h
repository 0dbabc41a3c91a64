#pragma once
// The field cut-in: a band opens across the top screen over the running
// field, a party creature's picture rushes through it and cries, and the
// band closes (variant 0). Variant 1, the flight move, goes on with a
// flying creature that carries the player's figure off and ends in a wipe
// to white. The cut-in is a task on the main list; its window task on the
// interrupt list writes window 0 every frame while updates are enabled.
//
// The sprites are position records here; with a field system the cut-in's
// graphics (field_cut_in_graphics.h) draw a sprite for each and the band
// background on layer 3. Without one only the records move.
//
// The pooled start and end below serve the flight arrival too.
//
// Bounds: the pool holds FIELD_CUT_IN_POOL_SIZE cut-ins; a full pool starts
// none (null, reported). A variant above 1 runs variant 0. End and IsDone
// take null; End before done tears the cut-in down at once.
//
// Sources: field_cut_in.cpp.
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

#include <cstddef>

struct FieldCutInGraphics;
struct FieldSystem;
struct ObjectPool;
struct PoolObject;

inline constexpr u32 FIELD_CUT_IN_POOL_SIZE = 4;
inline constexpr u32 FIELD_CUT_IN_STREAK_ROWS = 13;
inline constexpr u32 FIELD_CUT_IN_STREAKS = FIELD_CUT_IN_STREAK_ROWS * 2;
inline constexpr u32 FIELD_CUT_IN_OBJECTS = 32;
inline constexpr u32 FIELD_CUT_IN_SOUND_SWOOP = 1609;

struct FieldCutInSprite {
    s32 x;
    s32 y;
    u32 visible;
    u32 animation;
    u32 animating;
    u32 priority;
    u32 affine;
    s32 scale; // 20.12
    s32 rotation;
    u32 live;
};

struct FieldCutInWindow {
    u32 updates;
    u32 enable;
    u32 insideMask;
    u32 insideEffect;
    u32 outsideMask;
    u32 outsideEffect;
    s32 left; // 20.12 pixels
    s32 right;
    s32 top;
    s32 bottom;
};

struct FieldCutIn {
    u32 step;
    u32 done;
    u32 frames;
    u32 gender;
    u32 drawing;
    u32 bandState;
    u32 flightStarted;
    u32 variant;
    u32 savedPriority0;
    u32 savedPriority3;
    FieldCutInWindow window;
    s32 bandSpeed; // 20.12
    s32 pictureSpeed;
    const void *creature;
    FieldSystem *fieldSystem;
    FieldCutInGraphics *graphics;
    FieldCutInSprite figure;
    FieldCutInSprite picture;
    FieldCutInSprite flyer;
    FieldCutInSprite streaks[FIELD_CUT_IN_STREAKS];
    ObjectPool *pool;
    PoolObject *visibilityObject;
    PoolObject *flyerObject;
    PoolObject *jumpObject;
    SysTask *task;
    SysTask *drawTask;
    SysTask *loaderTask;
    SysTask *loaderVBlankTask;
    SysTask *windowTask;
    u32 ready;
    u32 loaderStage;
    u32 live;
    u32 frameCount;  // frames the task has run
    u32 cryFrame;    // frame of the cry, 0 for none yet
    u32 wipeFrame;   // frame the white wipe started (variant 1)
    u32 bandClosedFrame;
};

FieldCutIn *FieldCutIn_Start(FieldSystem *fieldSystem, u32 variant, const void *creature, u32 gender);
bool FieldCutIn_IsDone(const FieldCutIn *cutIn);
void FieldCutIn_End(FieldCutIn *cutIn);
// The jump object on a sprite record: state 1 the high bounce (animation
// 5), 2 the low one (animation 4), 0 stops it. Null for a full pool.
PoolObject *FieldCutInJump_Add(ObjectPool *pool, FieldCutInSprite *sprite);
void FieldCutInJump_Start(PoolObject *jump, u32 state);
// Starts since the last reset.
u32 FieldCutIn_GetStartCount();
u32 FieldCutIn_CountLive();
// Forgets every cut-in (their tasks and heaps are taken to be reset too)
// and clears the start count.
void FieldCutIn_ResetAll();

// A record's step task and its draw task on the main list; when either
// cannot be made it is reported, neither stays and the result is false.
bool FieldCutIn_CreateTasks(void *record, SysTaskFunc step, u32 priority, SysTaskFunc draw, u32 drawPriority,
    SysTask **task, SysTask **drawTask);
void FieldCutIn_RemoveTasks(SysTask **task, SysTask **drawTask);
void FieldCutIn_ReportFullPool();

// The first free slot (live 0) of a pool of records with live, done, task
// and drawTask members: the start record written in, live, with its tasks.
// Null, reported, for a full pool or no room on the task list.
template <typename Record, size_t N>
Record *FieldCutIn_TakeSlot(Record (&pool)[N], const Record &start, SysTaskFunc step, u32 priority,
    SysTaskFunc draw, u32 drawPriority)
{
    for (Record &slot : pool) {
        if (slot.live != 0) {
            continue;
        }
        slot = start;
        slot.live = 1;
        if (!FieldCutIn_CreateTasks(&slot, step, priority, draw, drawPriority, &slot.task, &slot.drawTask)) {
            slot = Record {};
            return nullptr;
        }
        return &slot;
    }
    FieldCutIn_ReportFullPool();
    return nullptr;
}

// Frees a taken slot; a record not done yet is torn down first. Null and
// free slots are nothing to do.
template <typename Record, typename TearDown>
void FieldCutIn_ReleaseSlot(Record *record, TearDown tearDown)
{
    if (record == nullptr || record->live == 0) {
        return;
    }
    if (record->done == 0) {
        tearDown(record);
    }
    FieldCutIn_RemoveTasks(&record->task, &record->drawTask);
    *record = Record {};
}
