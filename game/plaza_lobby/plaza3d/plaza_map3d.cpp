#include "game/plaza_lobby/plaza3d/plaza_map3d.h"

#include "game/system/memory/heap.h"

#include <cstring>

// Nothing is loaded yet: the map is drawn empty and its objects do nothing.
struct PlazaMap3D {
    u32 gateState;
};

PlazaMap3D *PlazaMap3D_Create(u32 layout, u32 variant, const PlazaMap *gridMap, u32 heapId, u32 workHeapId)
{
    (void)layout; (void)variant; (void)gridMap; (void)workHeapId;
    auto *map = static_cast<PlazaMap3D *>(Heap_AllocFromHead(heapId, sizeof(PlazaMap3D)));
    if (map != nullptr) {
        std::memset(map, 0, sizeof(*map));
    }
    return map;
}

void PlazaMap3D_Delete(PlazaMap3D *map)
{
    Heap_Free(map);
}

void PlazaMap3D_Update(PlazaMap3D *map)
{
}

void PlazaMap3D_Draw(PlazaMap3D *map)
{
}

void PlazaMap3D_VBlank(PlazaMap3D *map)
{
}

void PlazaMap3D_SetRideBase(PlazaMap3D *map, u32 ride, s32 x)
{
}

void PlazaMap3D_SetRideOffset(PlazaMap3D *map, u32 ride, const FixedVec3 *offset)
{
}

void PlazaMap3D_GetRideSeatPos(const PlazaMap3D *map, u32 ride, u32 seat, FixedVec3 *position)
{
}

u32 PlazaMap3D_StartRideAnimA(PlazaMap3D *map, u32 ride)
{
    return 0;
}

u32 PlazaMap3D_StartRideAnimB(PlazaMap3D *map, u32 ride)
{
    return 0;
}

u32 PlazaMap3D_IsRideAnimAPlaying(const PlazaMap3D *map, u32 ride)
{
    return 0;
}

u32 PlazaMap3D_IsRideAnimBPlaying(const PlazaMap3D *map, u32 ride)
{
    return 0;
}

void PlazaMap3D_SetRideVisible(PlazaMap3D *map, u32 ride, u32 visible)
{
}

void PlazaMap3D_SetRideTilt(PlazaMap3D *map, u32 ride, u16 angle)
{
}

u32 PlazaMap3D_GetRideCount(const PlazaMap3D *map)
{
    return 0;
}

void PlazaMap3D_StartFinaleAnim(PlazaMap3D *map)
{
}

void PlazaMap3D_StopFinaleAnim(PlazaMap3D *map)
{
}

void PlazaMap3D_TouchObjectsAt(PlazaMap3D *map, u32 column, u32 row)
{
}

void PlazaMap3D_SetKind15Active(PlazaMap3D *map, u32 on)
{
}

void PlazaMap3D_LightKind1to4(PlazaMap3D *map)
{
}

void PlazaMap3D_SetGateState(PlazaMap3D *map, u32 mode)
{
}

u32 PlazaMap3D_GetGateState(const PlazaMap3D *map)
{
    return 0;
}

u32 PlazaMap3D_StartKind13(PlazaMap3D *map, u32 index, u32 on, s32 speed)
{
    return 0;
}

void PlazaMap3D_StartKind13All(PlazaMap3D *map, u32 on, s32 speed)
{
}

void PlazaMap3D_StartKind14All(PlazaMap3D *map, s32 speed)
{
}

void PlazaMap3D_StartKind16All(PlazaMap3D *map, s32 speed)
{
}

void PlazaMap3D_UpdateAttraction(PlazaMap3D *map, u32 attraction, u32 joined, u32 recruiting, u32 closed, u32 event15)
{
}

