/*
 * Turns gauge commands into changes of a battler's gauge: sliding it in and out, moving its HP and
 * EXP bars, and updating its icon. A command copies its operands from the command area into the
 * gauge and then either redraws and acknowledges at once or starts a task. The task steps the
 * gauge once per run and acknowledges when the movement is over. The command number and battler
 * are kept in the gauge, or in a separate record for the level-up flash, because the command area
 * is freed as soon as the task starts.
 */
#include "game/battle/display/gauge_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/presentation_log.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

// The EXP sound runs for at least this many task runs, even when the bar is done sooner.
constexpr u32 kMinExpFrames = 8;
constexpr s32 kNoHpChange = 0x7FFF;

// The flash reports its end by writing to done through a pointer, so the record has to stay
// allocated until done becomes 1.
struct LevelUpRecord {
    BattleSystem *system;
    BattleGauge *gauge;
    u8 command;
    u8 battler;
    u8 state;
    u8 done;
};

u32 Read16(const u8 *area, u32 at)
{
    return area[at] | (area[at + 1] << 8);
}

// Low byte first like Read16, but signed, so that HP changes and EXP differences can be negative.
s32 Read32(const u8 *area, u32 at)
{
    return static_cast<s32>(Read16(area, at) | (Read16(area, at + 2) << 16));
}

// Rewinds the gauge's state to 0 and notes who is to be answered and for which command. The gauge
// belongs to the display and is reused, so without the rewind a new task would begin in the state
// where the last one ended.
BattleGauge *Prepare(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = BattlerDisplay_GetGauge(display);
    gauge->state = 0;
    gauge->battleSystem = system;
    gauge->battler = display->battler;
    gauge->commandId = display->commandArea[0];
    return gauge;
}

// Reports the missing sprite but does not stop the command, which still has to be acknowledged.
void NoteMissingSprite(const BattleGauge *gauge)
{
    if (gauge->sprite == nullptr) {
        Debug_AssertFailed();
        BattlePresentation_Log("gauge command: no sprite");
    }
}

// Steps 1 and 2 of 12 and 38.
BattleGauge *Fill(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Prepare(system, display);
    const u8 *area = display->commandArea;
    const u32 kind = BattleGauge_GetKind(display->battlerType, system->battleType);
    // The sprite was made for its kind; the battler type does not change.
    if (gauge->sprite == nullptr || kind == gauge->kind) {
        gauge->kind = static_cast<u8>(kind);
    }
    gauge->hp = static_cast<s16>(Read16(area, 2));
    gauge->maxHp = static_cast<s32>(Read16(area, 4));
    gauge->level = area[1];
    // Byte 7 packs three values: the low five bits are the status icon, the next two the gender
    // and the top bit the caught mark. 0xA3 gives status 3, gender 1 and caught 1.
    gauge->gender = static_cast<u8>((area[7] >> 5) & 3);
    // Drops any change left by an earlier HP command.
    gauge->hpChange = 0;
    gauge->exp = Read32(area, 8);
    gauge->expSpan = Read32(area, 12);
    gauge->partySlot = area[6];
    gauge->statusIcon = static_cast<u8>(area[7] & 0x1F);
    gauge->caught = static_cast<u8>(area[7] >> 7);
    gauge->shownCount = area[16];
    return gauge;
}

void Acknowledge(BattleSystem *system, BattlerDisplay *display)
{
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

// Frees the command area on both paths. On success the gauge task acknowledges later; on failure
// it is done here, so that exactly one acknowledgement is sent.
void StartGaugeTask(SysTaskFunc function, BattleGauge *gauge, BattleSystem *system, BattlerDisplay *display)
{
    gauge->task = SysTask_Create(function, gauge, BATTLE_GAUGE_TASK_PRIORITY);
    // A task the battle system cannot keep track of is removed again and then handled like one
    // that was never created.
    if (gauge->task != nullptr && !BattleDisplay_TrackCreatureTask(system, gauge->task, function)) {
        SysTask_Remove(gauge->task);
        gauge->task = nullptr;
    }
    if (gauge->task == nullptr) {
        BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    }
    BattlerDisplay_FreeCommandArea(display);
}

// Acknowledges, then takes the task off the battle system's list before removing it. The gauge
// itself is not freed, so callers may still use it afterwards.
void EndGaugeTask(SysTask *task, BattleGauge *gauge)
{
    BattleChannel_SendDone(gauge->battleSystem, gauge->battler, gauge->commandId);
    BattleDisplay_ForgetCreatureTask(gauge->battleSystem, task);
    gauge->task = nullptr;
    SysTask_Remove(task);
}

} // namespace

void BattleDisplay_GaugeEnterCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Fill(system, display);
    gauge->appearDelay = display->commandArea[20];
    // Hidden from here until the enter task has counted down the delay and started the slide.
    BattleGauge_SetVisible(gauge, 0);
    if (gauge->sprite != nullptr) {
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_ALL);
    } else {
        BattleGauge_BeginHpChange(gauge, 0);
    }
    StartGaugeTask(BattleDisplay_GaugeEnterTask, gauge, system, display);
}

void BattleDisplay_GaugeRefreshCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Fill(system, display);
    if (gauge->sprite != nullptr) {
        // The EXP bar is masked out and not redrawn, although Fill has already stored the new EXP
        // values.
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_ALL & ~static_cast<u32>(BATTLE_GAUGE_DRAW_EXP_BAR));
    }
    Acknowledge(system, display);
}

void BattleDisplay_GaugeLeaveCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Prepare(system, display);
    // Direction 1 is out and 0 is in. The slide begins here, so the leave task has only to wait
    // for its end.
    BattleGauge_StartSlide(gauge, 1);
    StartGaugeTask(BattleDisplay_GaugeLeaveTask, gauge, system, display);
}

void BattleDisplay_HpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Prepare(system, display);
    NoteMissingSprite(gauge);
    const u8 *area = display->commandArea;
    const u32 kind = BattleGauge_GetKind(display->battlerType, system->battleType);
    // A gauge with a sprite keeps the kind the sprite was made for, as in Fill.
    if (gauge->sprite == nullptr || kind == gauge->kind) {
        gauge->kind = static_cast<u8>(kind);
    }
    gauge->hp = static_cast<s16>(Read16(area, 2));
    gauge->maxHp = static_cast<s32>(Read16(area, 4));
    gauge->hpChange = Read32(area, 8);
    gauge->level = area[1];
    // This value is a marker and not an amount: HP and change both become 0, so the bar is not
    // moved by 32767.
    if (gauge->hpChange == kNoHpChange) {
        gauge->hp = 0;
        gauge->hpChange = 0;
    }
    StartGaugeTask(BattleDisplay_HpGaugeTask, gauge, system, display);
}

void BattleDisplay_ExpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge *gauge = Prepare(system, display);
    NoteMissingSprite(gauge);
    const u8 *area = display->commandArea;
    gauge->exp = Read32(area, 4);
    gauge->expSpan = Read32(area, 12);
    // Bytes 4 and 8 hold the EXP before and after: 1000 and 1300 give a change of 300. The
    // subtraction is done in 64 bits because the difference of two 32-bit values may not fit in
    // 32.
    const s64 change = static_cast<s64>(Read32(area, 8)) - Read32(area, 4);
    // Held to the same limit both ways, so the result can always be negated.
    gauge->expChange = static_cast<s32>(change > 0x7FFF'FFFF ? 0x7FFF'FFFF : change < -0x7FFF'FFFF ? -0x7FFF'FFFF : change);
    // Only battler type 0 animates its EXP bar; for the others the values are stored and the
    // command ends here.
    if (display->battlerType != 0) {
        Acknowledge(system, display);
        return;
    }
    StartGaugeTask(BattleDisplay_ExpGaugeTask, gauge, system, display);
}

void BattleDisplay_GaugeStatusCommand(BattleSystem *system, BattlerDisplay *display)
{
    // Prepare is not used, so the state and command number of a gauge task stay as they are.
    BattleGauge *gauge = BattlerDisplay_GetGauge(display);
    NoteMissingSprite(gauge);
    gauge->statusIcon = display->commandArea[1];
    if (gauge->sprite != nullptr) {
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_STATUS);
    }
    Acknowledge(system, display);
}

void BattleDisplay_LevelUpEffectCommand(BattleSystem *system, BattlerDisplay *display)
{
    auto *record = static_cast<LevelUpRecord *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(LevelUpRecord)));
    if (record == nullptr) {
        Acknowledge(system, display);
        return;
    }
    *record = { system, BattlerDisplay_GetGauge(display), display->commandArea[0], display->battler, 0, 0 };
    // On failure the record was not taken over, so it is freed here and the command acknowledged.
    if (!BattleDisplay_StartKeptTask(system, BattleDisplay_LevelUpTask, record)) {
        Heap_Free(record);
        Acknowledge(system, display);
        return;
    }
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_StopBobCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleGauge_StopBob(BattlerDisplay_GetGauge(display));
    BattlerDisplay_StopSpriteBob(display);
    Acknowledge(system, display);
}

void BattleDisplay_GaugeEnterTask(SysTask *task, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    switch (gauge->state) {
    case 0:
        // A delay of 3 uses up three runs, and the slide starts on the fourth.
        if (gauge->appearDelay > 0) {
            gauge->appearDelay--;
            return;
        }
        BattleGauge_StartSlide(gauge, 0);
        BattleGauge_SetVisible(gauge, 1);
        gauge->state = 1;
        return;
    case 1:
        // The end of the slide is seen here, and the acknowledgement goes out on the next run.
        if ((gauge->flags & BATTLE_GAUGE_SLIDE_FINISHED) != 0) {
            gauge->state = 2;
        }
        return;
    default:
        EndGaugeTask(task, gauge);
        return;
    }
}

void BattleDisplay_GaugeLeaveTask(SysTask *task, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    if (gauge->state == 0) {
        if ((gauge->flags & BATTLE_GAUGE_SLIDE_FINISHED) != 0) {
            gauge->state = 1;
        }
        return;
    }
    EndGaugeTask(task, gauge);
    // Hiding the gauge after the task has ended works because EndGaugeTask leaves the gauge itself
    // alone.
    BattleGauge_SetVisible(gauge, 0);
}

void BattleDisplay_HpGaugeTask(SysTask *task, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    switch (gauge->state) {
    case 0:
        BattleGauge_BeginHpChange(gauge, gauge->hpChange);
        gauge->state = 1;
        // Falling through takes the first step in the same run that begins the change.
        [[fallthrough]];
    case 1:
        // -1 means the bar has reached its end; other values mean it is still moving.
        if (BattleGauge_StepHpChange(gauge) == -1) {
            gauge->state = 2;
        }
        return;
    default:
        EndGaugeTask(task, gauge);
        return;
    }
}

void BattleDisplay_ExpGaugeTask(SysTask *task, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    switch (gauge->state) {
    case 0:
        gauge->expFrames = 0;
        Sound_PlayEffect(GAUGE_EXP_SOUND);
        BattleGauge_BeginExpChange(gauge, gauge->expChange);
        gauge->state = 1;
        [[fallthrough]];
    case 1:
        // The count stops at 8, so a long fill cannot run it over.
        if (gauge->expFrames < kMinExpFrames) {
            gauge->expFrames++;
        }
        if (BattleGauge_StepExpChange(gauge) == -1) {
            // A bar done on run 3 moves to state 2, which counts five more runs, 4 to 8, before
            // stopping the sound. A bar that took 8 runs or more stops it at once.
            if (gauge->expFrames < kMinExpFrames) {
                gauge->state = 2;
            } else {
                Sound_StopEffect(GAUGE_EXP_SOUND, 0);
                gauge->state = 3;
            }
        }
        return;
    case 2:
        gauge->expFrames++;
        if (gauge->expFrames >= kMinExpFrames) {
            Sound_StopEffect(GAUGE_EXP_SOUND, 0);
            gauge->state = 3;
        }
        return;
    default:
        EndGaugeTask(task, gauge);
        return;
    }
}

void BattleDisplay_LevelUpTask(SysTask *task, void *data)
{
    auto *record = static_cast<LevelUpRecord *>(data);
    if (record->state == 0) {
        // The flash is given the address of done inside this record and sets it to 1 when
        // finished; until then the task just returns.
        BattleGauge_StartLevelUpFlash(record->gauge, &record->done);
        Sound_PlayEffect(GAUGE_LEVEL_UP_SOUND);
        record->state = 1;
        return;
    }
    if (record->done != 1) {
        return;
    }
    // The record supplies the arguments of this call and the next, so it is freed only after both.
    BattleChannel_SendDone(record->system, record->battler, record->command);
    BattleDisplay_ForgetCreatureTask(record->system, task);
    Heap_Free(record);
    SysTask_Remove(task);
}
