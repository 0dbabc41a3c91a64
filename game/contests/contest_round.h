#pragma once
// What every contest round shares besides the channel (contest_channel.h):
// the round screens' 3D set-up and the flash sequences.
//
// Sources: contest_round.cpp.
#include "zul/types.h"

struct Render3DState;
struct SysTask;

// Two 128 KiB texture slots and 16 KiB of palettes, linked managers; null
// when the state cannot be made (the round then runs undrawn).
Render3DState *ContestRound_Create3D(u32 heapId);
void ContestRound_Free3D(Render3DState *state);
// The 3D layer shown; translucent polygons in submission order, toon
// shading, alpha blend and anti-aliasing on, clear colour 0 alpha 0 depth
// 0x7FFF id 63, viewport (0, 0)-(255, 191).
void ContestRound_Setup3D();

inline constexpr u8 CONTEST_FLASH_ENDLESS = 255;
inline constexpr u32 CONTEST_FLASH_SOUND = 1528;

struct ContestFlashes {
    SysTask *task;
    void *context;
    u32 counter;
    const u16 *delays;
    u8 count;
    u8 position;
    u8 repeatsLeft; // 255 endless
};

// Each flash comes when the frame counter passes its delay (a 6-frame
// brightening from +4 on the main screen and sound 1528); after the last
// the list repeats while repeats are left. Null (nothing started) for no
// delays, a count of 0 or no room.
ContestFlashes *ContestFlashes_Start(u32 heapId, void *context, const u16 *delays, u32 count, u32 repeats,
    u32 taskPriority);
void ContestFlashes_Delete(ContestFlashes *flashes);
bool ContestFlashes_IsFadeDone();
// The task's step (the main list calls it each frame).
void ContestFlashes_Task(SysTask *task, void *data);
