#pragma once
// The engine's own per-frame tasks that a battle script starts and then
// waits for: the experience task (shares out experience and effort, levels
// up, shows the statistics window, learns and forgets moves) and the
// capture task (the ball's throw, the capture formula's shake checks, the
// catch: index, nickname, party or box). Each runs on the main task list
// from a heap 5 record kept in the context's runningTask, which the task
// clears when it ends; BattleScript_EndRunningTask stops one early.
//
// Bounds: a party slot, battler or reply outside its range ends the
// affected step (the slot is skipped, the choice counts as a refusal); a
// battle without its text resources prints nothing and goes on.
//
// The level-up panel of a creature off the field (its frame, icon and
// name-and-level text as sprites on the main screen) needs the battle's
// sprite system and archives 27, 19 and 35; without them it shows nothing.
//
// Sources: exp_task.cpp, level_up_panel.cpp, capture_task.cpp.
#include "game/battle/battle_context.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/bg/window.h"

struct BattleSystem;
struct CreatureRecord;
struct Party;
struct SpriteHandle;
struct SysTask;
struct TextSprite;
struct TextSpriteManager;

// The panel's sprites, kept in the experience task's record.
struct LevelUpPanel {
    SpriteHandle *panelSprite;
    SpriteHandle *iconSprite;
    TextSprite *panelText;
    CharTransferRange textChars;
    TextSpriteManager *textSpriteManager;
    Window textWindow;
};

// The head every running-task record starts with: its task and how to
// free what it holds.
struct BattleRunningTask {
    SysTask *task;
    void (*release)(BattleRunningTask *record);
};

// Start the tasks (false when heap 5 or the task list has no room).
bool BattleTask_StartExperienceGain(BattleSystem *system, BattleContext *context);
bool BattleTask_StartCapture(BattleSystem *system, BattleContext *context, bool throwStarted);

void BattleTask_ExperienceGain(SysTask *task, void *record);
void BattleTask_GainEffort(Party *party, u32 slot, u32 defeatedKind, u32 defeatedForm);
// Both leave the panel empty when a resource is missing; freeing an empty
// or half-built panel is safe.
void BattleTask_ShowLevelUpPanel(BattleSystem *system, LevelUpPanel *panel, CreatureRecord *creature);
void BattleTask_FreeLevelUpPanel(BattleSystem *system, LevelUpPanel *panel);

// 0-4 shake checks passed, 4 caught; reads defender, msgItem, catchStage
// and turnCount.
u32 BattleRules_CalcCaptureShakes(BattleSystem *system, BattleContext *context);
void BattleTask_Capture(SysTask *task, void *record);

// The state of the running task of that kind (its end state when none runs), for tests.
u32 BattleTask_GetExperienceState(const BattleContext *context);
u32 BattleTask_GetCaptureState(const BattleContext *context);
// The ball the running capture task holds; null without one.
struct BallThrow *BattleTask_GetCaptureBall(const BattleContext *context);
// The new entry the running capture task shows; null without one.
struct NewEntryDisplay *BattleTask_GetCaptureNewEntry(const BattleContext *context);
// The front picture shown after catching a species already caught (test read-out).
struct CreatureSprite *BattleTask_GetCaptureKnownPicture(const BattleContext *context);
