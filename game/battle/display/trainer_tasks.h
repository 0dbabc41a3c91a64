#pragma once
// The trainer tasks and the opening flash, started by the trainer
// commands (display_trainer_commands.h) at priority 0 on the main list.
// Entry (8): after 28 frames the side's platform slides in 8 pixels a
// frame with the trainer on it, while layer 3 scrolls back by 4 pixels a
// frame for 33 frames; an arrived enemy trainer plays its animation out.
// Throw (9): the trainer throws a ball of its own (styles 2-4) or hands
// the battler's ball over while it slides out (style 0); the ball stays
// with the display record for the send-out unless the throw ends it.
// Exit (10) and slide (11) move the picture 5 pixels a frame. The tasks
// of 8-11 acknowledge their command when done; the opening flash (1),
// acknowledged by its command, plays the terrain's particle effects and
// fades both screens to the background's flash colour and back.
//
// Bounds: a task without its trainer picture, platform or ball takes the
// path it would take once the missing piece were done (no picture: the
// trainer has arrived or left; the ball is handed over at once); a throw
// whose picture stops animating before its frame 4 goes on as if there;
// animation frames past 5 place no ball; a pose row past the table counts
// as 0; background ids above 22 flash white; a terrain above 24 counts as
// 24. Without palette data the flash only counts its frames. Heap 5; main
// thread.
//
// Sources: trainer_tasks.cpp.
#include "zul/types.h"

struct SysTask;

inline constexpr u32 BATTLE_TRAINER_POSE_ROWS = 10;
inline constexpr u32 BATTLE_TRAINER_POSE_FRAMES = 6;
inline constexpr u32 BATTLE_OPENING_FLASH_TERRAINS = 25;

// The ball's offset from the trainer for a pose row and animation frame;
// false where the ball stays where it is.
bool BattleDisplay_GetThrowPose(u32 row, u32 frame, s16 *dx, s16 *dy);
// The opening flash's first particle resource (the second is + 1) and
// colour.
u32 BattleDisplay_GetOpeningParticleResource(u32 terrain);
u16 BattleDisplay_GetOpeningFlashColour(u32 background);

void BattleDisplay_TrainerEnterTask(SysTask *task, void *data);
void BattleDisplay_TrainerThrowTask(SysTask *task, void *data);
void BattleDisplay_TrainerExitTask(SysTask *task, void *data);
void BattleDisplay_TrainerSlideTask(SysTask *task, void *data);
void BattleDisplay_OpeningFlashTask(SysTask *task, void *data);
