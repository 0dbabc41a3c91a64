/*
 * Gives the map its three process steps, which share the field system passed as the process
 * argument. Init makes the map heap and raises mapActive, main polls that flag, and exit destroys
 * the heap.
 */
#include "game/field/field_map.h"

#include "game/field/field_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

FieldSystem *FieldOf(Process *process)
{
    return static_cast<FieldSystem *>(Process_GetArgs(process));
}

s32 FieldMap_Init(Process *process, u32 *subState)
{
    FieldSystem *fieldSystem = FieldOf(process);
    const LocationModeRow *row = LocationMode_GetRow(fieldSystem->locationMode);
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, row->mapHeapSize) == 0) {
        Debug_AssertFailed();
    }
    fieldSystem->drawFlags = 15;
    // From here main keeps returning 0 until a map-end request or a child start clears the flag.
    fieldSystem->mapActive = 1;
    return 1;
}

s32 FieldMap_Main(Process *process, u32 *subState)
{
    return FieldOf(process)->mapActive == 0 ? 1 : 0;
}

s32 FieldMap_Exit(Process *process, u32 *subState)
{
    Heap_Destroy(HEAP_ID_FIELD_MAP);
    return 1;
}

} // namespace

const ProcessTemplate FieldMap_ProcessTemplate = {
    FieldMap_Init,
    FieldMap_Main,
    FieldMap_Exit,
    -1,
};
