/*
 * Carries out the sound opcodes through the table of calls from MoveAnim_GetSoundCalls. Simple
 * ones act at once; sweeps, repeats and delays fill a MoveAnimSoundTaskData block and start a
 * task, whose runs go through MoveAnim_RunSoundTask to the step chosen by the block's behaviour
 * until that step returns 0. Operands are read before the fault is tested, so a script cut short
 * starts no sound. The two wait opcodes hold the position and are polled until they let the script
 * go on.
 */
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kSoundWaitFrames = 90;

const MoveAnimSoundCalls &Calls()
{
    return *MoveAnim_GetSoundCalls();
}

// Only the low byte counts, read as signed: 0x40 is 64 and 0xC0 is -64.
s8 Low(u32 word)
{
    return static_cast<s8>(word & 0xFF);
}

// Ends the task at its first run; it also serves behaviours outside the table.
u32 StepNone(MoveAnimSoundTaskData *)
{
    return 0;
}

u32 StepPanSweep(MoveAnimSoundTaskData *data)
{
    // The pan moves once in interval + 1 runs: with an interval of 2, two runs only count and the
    // third moves.
    u8 before = data->counter++;
    if (before < data->interval) {
        return 1;
    }
    data->counter = 0;
    data->currentPan += data->step;
    // Judged after the move and without clamping: 0 to 10 by 4 sends 4, 8 and 12, then stops. A
    // step of 0 stops after one send.
    bool going = data->step != 0
        && (data->startPan < data->endPan ? data->currentPan < data->endPan : data->currentPan > data->endPan);
    Calls().setAllEffectsPan(data->currentPan);
    // The sweep ends early once nothing plays on the player of its sound.
    if (Calls().countPlayingOnPlayerOf(data->id) == 0) {
        return 0;
    }
    return going ? 1 : 0;
}

u32 StepRepeat(MoveAnimSoundTaskData *data)
{
    u8 before = data->counter++;
    if (before < data->interval) {
        return 1;
    }
    data->counter = 0;
    data->repeats--;
    Calls().playEffect(data->id);
    Calls().setEffectPan(data->id, data->currentPan);
    return data->repeats != 0 ? 1 : 0;
}

u32 StepDelayed(MoveAnimSoundTaskData *data)
{
    // Counts down in interval itself: a delay of 3 passes three runs and plays on the fourth, a
    // delay of 0 plays on the first.
    u8 before = data->interval--;
    if (before != 0) {
        return 1;
    }
    Calls().playEffect(data->id);
    Calls().setEffectPan(data->id, data->currentPan);
    return 0;
}

using SoundStep = u32 (*)(MoveAnimSoundTaskData *data);
// Indexed by behaviour. The sweeps can share one step because StartPanSweep has already settled
// their pans and direction.
constexpr SoundStep kMoveSoundTaskTable[6] = {
    StepNone, StepPanSweep, StepPanSweep, StepPanSweep, StepRepeat, StepDelayed,
};

// Operands of opcodes 24, 35 and 36: id, start, end, step, interval.
void StartPanSweep(MoveAnimSystem *system, u32 opcode)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    u32 start = MoveAnim_NextWord(system);
    u32 end = MoveAnim_NextWord(system);
    u32 step = MoveAnim_NextWord(system);
    u32 interval = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    MoveAnimSoundTaskData *data = MoveAnim_NewSoundTaskData(system);
    // The operands are already read, so without a block the script goes on and only this sound is
    // missing.
    if (data == nullptr) {
        return;
    }
    data->id = static_cast<u16>(id);
    data->interval = static_cast<u8>(interval);
    // Opcode 35 uses its values as written; the other two pass both ends through
    // MoveAnim_MirrorValue. Opcode 36 mirrors the step too, while 24 takes its direction from the
    // mirrored ends.
    if (opcode == 35) {
        data->behaviour = MOVE_ANIM_SOUND_PAN_SWEEP_FIXED;
        data->startPan = Low(start);
        data->endPan = Low(end);
        data->step = Low(step);
    } else {
        data->behaviour = MOVE_ANIM_SOUND_PAN_SWEEP;
        data->startPan = MoveAnim_MirrorValue(system, Low(start));
        data->endPan = MoveAnim_MirrorValue(system, Low(end));
        data->step = opcode == 36 ? MoveAnim_MirrorValue(system, Low(step))
                                  : MoveAnim_StepToward(static_cast<s8>(data->startPan), static_cast<s8>(data->endPan), Low(step));
    }
    data->currentPan = data->startPan;
    // The sound starts at once with the first pan; the task only moves it from there.
    Calls().playEffect(data->id);
    Calls().setEffectPan(data->id, data->startPan);
    MoveAnim_StartSoundTaskData(system, data);
}

} // namespace

void MoveAnim_RunSoundTask(SysTask *task, void *block)
{
    auto *data = static_cast<MoveAnimSoundTaskData *>(block);
    SoundStep step = data->behaviour < 6 ? kMoveSoundTaskTable[data->behaviour] : StepNone;
    if (step(data) != 0) {
        return;
    }
    // The system is read out of the block, so the block has to be freed last.
    MoveAnim_EndSoundTask(data->system, task);
    Heap_Free(data);
}

// The zeroed block belongs to the caller until it is started; from then on MoveAnim_RunSoundTask
// frees it when its step returns 0.
MoveAnimSoundTaskData *MoveAnim_NewSoundTaskData(MoveAnimSystem *system)
{
    if (system == nullptr) {
        return nullptr;
    }
    auto *data = static_cast<MoveAnimSoundTaskData *>(Heap_AllocFromHead(system->heapId, sizeof(MoveAnimSoundTaskData)));
    if (data != nullptr) {
        std::memset(data, 0, sizeof *data);
        data->system = system;
    }
    return data;
}

void MoveAnim_StartSoundTaskData(MoveAnimSystem *system, MoveAnimSoundTaskData *data)
{
    if (system == nullptr || data == nullptr) {
        return;
    }
    data->system = system;
    MoveAnim_StartSoundTaskWithPriority(system, MoveAnim_RunSoundTask, data, MOVE_ANIM_TASK_PRIORITY);
}

void MoveAnimOp_PlaySound(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    if (system->fault == 0) {
        Calls().playEffect(id);
    }
}

void MoveAnimOp_StopSound(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    if (system->fault == 0) {
        Calls().stopEffect(id, 0);
    }
}

void MoveAnimOp_PlaySoundPan(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    u32 pan = MoveAnim_NextWord(system);
    if (system->fault == 0) {
        Calls().playEffect(id);
        Calls().setEffectPan(id, MoveAnim_MirrorValue(system, Low(pan)));
    }
}

void MoveAnimOp_PanAllSounds(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 pan = MoveAnim_NextWord(system);
    if (system->fault == 0) {
        Calls().setAllEffectsPan(MoveAnim_MirrorValue(system, Low(pan)));
    }
}

void MoveAnimOp_PanSweep(MoveAnimSystem *system)
{
    StartPanSweep(system, 24);
}

void MoveAnimOp_PanSweepFixed(MoveAnimSystem *system)
{
    StartPanSweep(system, 35);
}

void MoveAnimOp_PanSweepMirrored(MoveAnimSystem *system)
{
    StartPanSweep(system, 36);
}

void MoveAnimOp_RepeatSound(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    u32 pan = MoveAnim_NextWord(system);
    u32 interval = MoveAnim_NextWord(system);
    u32 count = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    MoveAnimSoundTaskData *data = MoveAnim_NewSoundTaskData(system);
    if (data == nullptr) {
        return;
    }
    data->behaviour = MOVE_ANIM_SOUND_REPEAT;
    data->id = static_cast<u16>(id);
    data->currentPan = MoveAnim_MirrorValue(system, Low(pan));
    data->interval = static_cast<u8>(interval);
    // A full counter makes the first sound play on the task's first run. An interval of 4 and a
    // count of 3 play on runs 1, 6 and 11.
    data->counter = data->interval;
    data->repeats = static_cast<u8>(count);
    MoveAnim_StartSoundTaskData(system, data);
}

void MoveAnimOp_DelayedSound(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    u32 pan = MoveAnim_NextWord(system);
    u32 delay = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    MoveAnimSoundTaskData *data = MoveAnim_NewSoundTaskData(system);
    if (data == nullptr) {
        return;
    }
    data->behaviour = MOVE_ANIM_SOUND_DELAYED;
    data->id = static_cast<u16>(id);
    data->currentPan = MoveAnim_MirrorValue(system, Low(pan));
    // Cut to 8 bits, so a delay of 256 acts like 0.
    data->interval = static_cast<u8>(delay);
    MoveAnim_StartSoundTaskData(system, data);
}

// Waits first for the sound tasks, without limit, then for sounds still playing. Live tasks
// restart the count, and after 90 frames of waiting the next poll lets the script go on even if a
// sound still plays.
void MoveAnimOp_WaitForSounds(MoveAnimSystem *system)
{
    if (system->soundTasks != 0) {
        system->soundWaitFrames = 0;
        system->waitCounter = 1;
        return;
    }
    if (Calls().isAnyEffectPlaying()) {
        system->soundWaitFrames++;
        if (system->soundWaitFrames <= kSoundWaitFrames) {
            system->waitCounter = 1;
            return;
        }
    }
    system->soundWaitFrames = 0;
    system->waitCounter = 0;
    MoveAnim_AdvancePc(system);
}

void MoveAnimOp_PlayCry(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 kind = MoveAnim_NextWord(system);
    u32 pan = MoveAnim_NextWord(system);
    u32 volume = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    const MoveAnimContext *context = system->context;
    u32 attacker = context->attacker;
    Calls().playCry(context->recordedCry, kind, MoveAnim_GetBattlerSpecies(system, attacker),
        MoveAnim_GetBattlerForm(system, attacker), MoveAnim_MirrorValue(system, Low(pan)), static_cast<s32>(volume),
        static_cast<s32>(context->cryFlag), system->heapId);
}

void MoveAnimOp_WaitForCry(MoveAnimSystem *system)
{
    // Read without moving the position, because the opcode runs again each frame until the cry is
    // over, with no frame limit; only then are the opcode and its operand skipped together.
    u32 frames = MoveAnim_ReadWord(system, system->position + 1);
    if (system->fault != 0) {
        return;
    }
    if (Calls().isCryPlaying()) {
        system->waitCounter = 1;
        return;
    }
    Calls().stopCry(static_cast<s32>(frames));
    system->waitCounter = 0;
    MoveAnim_SkipWords(system, 2);
}
