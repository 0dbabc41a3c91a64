/*
 * Zeroes all 36 bytes, so the caller's buffer must hold them.
 */
#include "game/data/map_gimmick_state.h"

#include <cstring>

void MapGimmickState_Clear(void *state)
{
    std::memset(state, 0, MAP_GIMMICK_STATE_SIZE);
}
