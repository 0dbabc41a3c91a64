#pragma once
// What the system's sources share inside the module: the frame steps, the
// opcode handlers of each source and the end of live tasks.
#include "game/move_animation/move_anim.h"

using MoveAnimOpcode = void (*)(MoveAnimSystem *system);

inline constexpr u32 MOVE_ANIM_OPCODE_SLOTS = 86;

// The opcode loop and the wait countdown (move_anim_script.cpp).
void MoveAnim_RunOpcodes(MoveAnimSystem *system);
void MoveAnim_RunWaitCountdown(MoveAnimSystem *system);
// Removes every counted task still live and frees its block; counts 0.
void MoveAnim_EndLiveTasks(MoveAnimSystem *system);

// A task nothing waits for, still ended by a delete.
SysTask *MoveAnim_StartUncountedTask(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority);
void MoveAnim_EndUncountedTask(MoveAnimSystem *system, SysTask *task);

// Logs a start (move_anim_effects.cpp).
void MoveAnim_NoteStart(const MoveAnimParams *params, u32 member, const MoveAnimEnvironment *environment);

// Sound opcodes (move_anim_sound.cpp).
void MoveAnimOp_PlaySound(MoveAnimSystem *system);
void MoveAnimOp_PlaySoundPan(MoveAnimSystem *system);
void MoveAnimOp_PanAllSounds(MoveAnimSystem *system);
void MoveAnimOp_PanSweep(MoveAnimSystem *system);
void MoveAnimOp_PanSweepFixed(MoveAnimSystem *system);
void MoveAnimOp_PanSweepMirrored(MoveAnimSystem *system);
void MoveAnimOp_RepeatSound(MoveAnimSystem *system);
void MoveAnimOp_DelayedSound(MoveAnimSystem *system);
void MoveAnimOp_WaitForSounds(MoveAnimSystem *system);
void MoveAnimOp_StopSound(MoveAnimSystem *system);
void MoveAnimOp_PlayCry(MoveAnimSystem *system);
void MoveAnimOp_WaitForCry(MoveAnimSystem *system);

// Effect opcodes (move_anim_effect_tasks.cpp).
void MoveAnimOp_StartEffect(MoveAnimSystem *system);
void MoveAnimOp_StartSpriteEffect(MoveAnimSystem *system);
