// The creature flight until it is built: its template and work size, doing
// the least. It reaches its end phase on its first update so a polling
// script ends.
#include "game/field/map_tasks.h"
#include "game/field_events/field_scenes.h"

#include <cstring>

namespace {

constexpr s32 kPriority = 1024;
constexpr u16 kFlightWork = 408;

void Clear(FieldMapTask *task, FieldSystem *, void *work)
{
    std::memset(work, 0, task->taskTemplate->workSize);
}

void Forget(FieldMapTask *task, FieldSystem *, void *)
{
    FieldScene_ForgetTask(task);
}

void Nothing(FieldMapTask *, FieldSystem *, void *)
{
}

void FlightUpdate(FieldMapTask *, FieldSystem *, void *work)
{
    *static_cast<u32 *>(work) = FIELD_SCENE_FLIGHT_DONE;
}

} // namespace

const FieldMapTaskTemplate FieldScene_FlightTemplate = { kPriority, kFlightWork, Clear, Forget, FlightUpdate,
    Nothing };
