#pragma once
// The map gimmick state (36 bytes in save block 10): the kind of the current
// map's special mechanism (0 none, 1-11, 9 the alternate world) and 32 bytes
// of its data.
#include "zul/types.h"

inline constexpr u32 MAP_GIMMICK_STATE_SIZE = 36;
inline constexpr u32 MAP_GIMMICK_DATA_SIZE = 32;

enum MapGimmickKind : u32 {
    MAP_GIMMICK_NONE = 0,
    MAP_GIMMICK_ALTERNATE_WORLD = 9,
};

struct MapGimmickState {
    u32 kind;
    u8 data[MAP_GIMMICK_DATA_SIZE];
};
static_assert(sizeof(MapGimmickState) == MAP_GIMMICK_STATE_SIZE);

void MapGimmickState_Clear(void *state);
u32 MapGimmickState_GetKind(const void *state);
// The data whatever the stored kind; another kind than the one expected is a
// failed check.
void *MapGimmickState_GetData(void *state, u32 kind);
// Clears the state, stores the kind and gives its data.
void *MapGimmickState_InitKind(void *state, u32 kind);
