/*
 * Manages one 36-byte state whose leading kind tells which mechanism its data bytes belong to;
 * initialising sets that kind, and fetching the data checks it.
 */
#include "game/data/world/map_gimmick_state.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

void MapGimmickState_Clear(void *state)
{
    std::memset(state, 0, MAP_GIMMICK_STATE_SIZE);
}

u32 MapGimmickState_GetKind(const void *state)
{
    return static_cast<const MapGimmickState *>(state)->kind;
}

void *MapGimmickState_GetData(void *state, u32 kind)
{
    auto *gimmick = static_cast<MapGimmickState *>(state);
    if (gimmick->kind != kind) {
        Debug_AssertFailed();
    }
    return gimmick->data;
}

void *MapGimmickState_InitKind(void *state, u32 kind)
{
    // Clearing first keeps the former kind's bytes from being read as the new kind's data.
    MapGimmickState_Clear(state);
    auto *gimmick = static_cast<MapGimmickState *>(state);
    gimmick->kind = kind;
    return gimmick->data;
}
