#pragma once
// The map gimmick state (36 bytes in save block 10): the state of the
// current map's special mechanism.
#include "zul/types.h"

inline constexpr u32 MAP_GIMMICK_STATE_SIZE = 36;

void MapGimmickState_Clear(void *state);
