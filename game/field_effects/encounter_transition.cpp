/*
 * Times a transition with a task that counts frames and then sets the caller's done flag, which
 * must stay valid until that happens.
 */
#include "game/field_effects/encounter_transition.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kEffectCount = 32;
constexpr u32 kPriority = 5;
constexpr u32 kHeap = 11;

struct TransitionData {
    u32 *done;
    u32 frames;
};

u32 sLastEffect;

void TransitionTask(SysTask *task, void *data)
{
    auto *transition = static_cast<TransitionData *>(data);
    // The count rises before the test, so 15 calls return here and the 16th sets the flag.
    if (++transition->frames < ENCOUNTER_TRANSITION_FRAMES) {
        return;
    }
    *transition->done = 1;
    SysTask_RemoveWithData(task);
}

} // namespace

void EncounterTransition_Start(u32 effect, FieldSystem *, u32 *done)
{
    if (effect >= kEffectCount) {
        Debug_AssertFailed();
    }
    sLastEffect = effect;
    // Without a flag there is nobody to tell, so no task starts, though the index is already
    // recorded.
    if (done == nullptr) {
        return;
    }
    SysTask *task = SysTask_CreateWithData(TransitionTask, sizeof(TransitionData), kPriority, kHeap);
    if (task == nullptr) {
        *done = 1;
        return;
    }
    static_cast<TransitionData *>(SysTask_GetData(task))->done = done;
}

u32 EncounterTransition_GetLastEffect()
{
    return sLastEffect;
}
