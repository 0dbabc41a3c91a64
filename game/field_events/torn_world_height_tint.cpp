#include "game/field_events/torn_world.h"

// The tint's levels are not kept yet: the colours stay as loaded, so there
// is nothing to transfer.
void TornWorld_TransferHeightTint(TornWorldSystem *)
{
}
