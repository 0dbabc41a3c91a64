#pragma once
// The gauge commands fill, show, animate and hide a battler's gauge: 12
// fills it from its payload, draws it whole and slides it in after its
// appear delay, 13 slides it out and hides it, 24 drains or fills the HP
// bar, 25 fills the experience bar (the player's single-battle creature
// only; any other battler is acknowledged at once) with its sound for at
// least 8 frames, 30 redraws the status icon, 36 runs the level-up flash,
// 38 refills and redraws it where it stands, 41 stops the gauge's and the
// creature's bob. Each task below runs once a frame until its animation
// ends, then acknowledges its command in the next frame; the gauge tasks
// run at priority 1000 with the gauge as their data and sit in its task
// field while they run.
//
// Bounds: payload values are checked where they enter: HP is read signed
// (65,535 is -1, shown as an empty bar), the maximum unsigned, the change
// of 24 at 32767 means HP 0 and no change; out-of-range values are then
// clamped by the gauge. A gauge without a sprite still runs its tasks to
// their end (logged). A task that cannot start acknowledges at once.
// Heap 5; main thread.
//
// Sources: gauge_commands.cpp (the handlers are declared in
// display_handlers.h).
#include "zul/types.h"

struct SysTask;

inline constexpr u32 GAUGE_EXP_SOUND = 1803;
inline constexpr u32 GAUGE_LEVEL_UP_SOUND = 1804;

void BattleDisplay_GaugeEnterTask(SysTask *task, void *data);
void BattleDisplay_GaugeLeaveTask(SysTask *task, void *data);
void BattleDisplay_HpGaugeTask(SysTask *task, void *data);
void BattleDisplay_ExpGaugeTask(SysTask *task, void *data);
void BattleDisplay_LevelUpTask(SysTask *task, void *data);
