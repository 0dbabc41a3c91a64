#pragma once
// The watch's display tasks: short-lived system tasks that do one display
// command each (a setup, a redraw, an animation), started from a per-owner
// command table and tracked in a small list of slots so that the owner can
// wait for a command or for all of them. A task ends itself with
// WatchDisplayTask_End. Full slots, a missing table row or a lack of memory
// start nothing (reported), and a caller waiting on the command sees it as
// done.
//
// Sources: watch_tasks.cpp.
#include "zul/types.h"

struct SysTask;
struct WatchDisplayTask;

inline constexpr u32 WATCH_TASK_SLOTS_MAGIC = 0x12345678;
inline constexpr u32 WATCH_TASK_SLOTS_MAX = 16;
inline constexpr s32 WATCH_TASK_TABLE_END = -1;

struct WatchTaskSlots {
    u32 count;
    u32 magic;
    s32 ids[WATCH_TASK_SLOTS_MAX];
};

using WatchDisplayTaskFunc = void (*)(WatchDisplayTask *task);

// Tables end with a row whose id is WATCH_TASK_TABLE_END.
struct WatchDisplayCommand {
    s32 id;
    WatchDisplayTaskFunc function;
    u32 localSize;
};

struct WatchDisplayTask {
    s32 command;
    u32 step;
    void *work;
    void *local;
    const void *arg;
    SysTask *task;
    WatchDisplayTaskFunc function;
};

// A count above 16 is cut to 16.
void WatchTaskSlots_Init(WatchTaskSlots *slots, u32 count);
u32 WatchTaskSlots_Add(WatchTaskSlots *slots, s32 id);
void WatchTaskSlots_Remove(WatchTaskSlots *slots, s32 id);
u32 WatchTaskSlots_IsDone(const WatchTaskSlots *slots, s32 id);
u32 WatchTaskSlots_IsEmpty(const WatchTaskSlots *slots);

// Runs the command's function once at once when it starts; 1 when started.
u32 WatchDisplayTask_Start(const WatchDisplayCommand *table, s32 command, void *work, const void *arg,
    WatchTaskSlots *slots, u32 priority, u32 heapId);
void WatchDisplayTask_End(WatchTaskSlots *slots, WatchDisplayTask *task);
void *WatchDisplayTask_GetWork(const WatchDisplayTask *task);
const void *WatchDisplayTask_GetArg(const WatchDisplayTask *task);
void *WatchDisplayTask_GetLocal(const WatchDisplayTask *task);
u32 WatchDisplayTask_GetStep(const WatchDisplayTask *task);
void WatchDisplayTask_NextStep(WatchDisplayTask *task);
