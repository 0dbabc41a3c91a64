// Stand-ins until the rest of the mode lands.
#include "game/field_events/torn_world_events.h"

// No layer changes yet: the ride goes on over the same layer.
void TornWorld_StartLayerTransition(TornWorldSystem *, TornWorldPlatform *, u32)
{
}

u32 TornWorld_IsLayerTransitionRunning(const TornWorldSystem *)
{
    return 0;
}
