#pragma once
// A move animation run without sound, for benchmarks that time only the
// script and its effects: sound calls that do nothing (no effect or cry is
// ever playing), and a task that runs the system's frame on the main list.
#include "game/move_animation/move_anim.h"
#include "game/system/memory/sys_task.h"

namespace test {

inline const MoveAnimSoundCalls kQuietMoveAnimSound = {
    [](u32) {},
    [](u32, s32) {},
    [](u32, s32) {},
    [](s32) {},
    [] { return false; },
    [](u32) { return 1u; },
    [](const void *, u32, u32, u32, s32, s32, s32, u32) {},
    [] { return false; },
    [](s32) {},
};

inline void DriveMoveAnim(SysTask *, void *data)
{
    MoveAnim_RunFrame(static_cast<MoveAnimSystem *>(data));
}

} // namespace test
