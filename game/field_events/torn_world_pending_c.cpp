// Stand-ins until the rest of the mode lands.
#include "game/field_events/torn_world_events.h"

namespace {

// Reports done on its first call and reads none of its arguments, so the event ends without
// effect.
u32 Done(TornWorldSystem *, FieldTask *, u16 *, const void *)
{
    return TORN_WORLD_STEP_DONE;
}

constexpr TornWorldEventStep kDone[] = { Done };

} // namespace

// The 1 is the number of entries in kDone and must change with it.
const TornWorldEventSteps kTornWorldSurfRiseSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldSurfDropSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldRevealFigureSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldRiseAndDiveASteps { kDone, 1 };
const TornWorldEventSteps kTornWorldRiseAndDiveBSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldRiseAndDiveCSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldShowLayerObjectsSteps { kDone, 1 };
const TornWorldEventSteps kTornWorldHideLayerObjectsSteps { kDone, 1 };

// The END entry closes the list, as no length is stored.
const TornWorldEventCommand kTornWorldSurfDropList[] = { { TORN_WORLD_CMD_SURF_DROP, nullptr },
    { TORN_WORLD_CMD_END, nullptr } };
const TornWorldEventCommand kTornWorldSurfRiseList[] = { { TORN_WORLD_CMD_SURF_RISE, nullptr },
    { TORN_WORLD_CMD_END, nullptr } };

// Always null, so callers must cope with getting no object.
MapObject *TornWorld_AddExtraObject(TornWorldSystem *, u32, u32)
{
    return nullptr;
}

// Nothing was added, so nothing needs removing.
void TornWorld_RemoveExtraObjectById(FieldSystem *, u32) {}
