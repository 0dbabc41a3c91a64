// Stand-ins until the rest of the mode lands.
#include "game/field_events/torn_world_events.h"

void TornWorld_StartLayerTransition(TornWorldSystem *, TornWorldPlatform *, u32) { }
