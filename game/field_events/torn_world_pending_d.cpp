// Stand-ins until the rest of the mode lands.
#include "game/field_events/torn_world_events.h"

#include "game/field/map_object.h"
#include "game/field_events/field_task.h"

namespace {

s32 EndList(FieldTask *task)
{
    static_cast<TornWorldSystem *>(FieldTask_GetEnv(task))->eventRunner.active = 0;
    return 1;
}

} // namespace

const TornWorldEventCommand kTornWorldSurfDropList[] = { { TORN_WORLD_CMD_SURF_DROP, nullptr },
    { TORN_WORLD_CMD_END, nullptr } };
const TornWorldEventCommand kTornWorldSurfRiseList[] = { { TORN_WORLD_CMD_SURF_RISE, nullptr },
    { TORN_WORLD_CMD_END, nullptr } };

// The list is kept and its task ends at once: no command runs yet.
void TornWorld_StartEventCommands(TornWorldSystem *system, const TornWorldEventCommand *list)
{
    system->eventRunner.active = 1;
    system->eventRunner.commandIndex = 0;
    system->eventRunner.stepIndex = 0;
    system->eventRunner.list = list;
    FieldTask_Start(system->fieldSystem, EndList, system);
}

u32 TornWorld_CheckEventTriggers(TornWorldSystem *, s32, s32, s32)
{
    return 0;
}

// No layer changes yet: the ride goes on over the same layer.
void TornWorld_StartLayerTransition(TornWorldSystem *, TornWorldPlatform *, u32)
{
}

u32 TornWorld_IsLayerTransitionRunning(const TornWorldSystem *)
{
    return 0;
}

void TornWorld_RemoveExtraObject(TornWorldSystem *, MapObject *object)
{
    MapObject_Delete(object);
}
