#include "game/field/field_map.h"

#include "game/field/field_system.h"

namespace {

FieldSystem *FieldOf(Process *process)
{
    return static_cast<FieldSystem *>(Process_GetArgs(process));
}

s32 FieldMap_Init(Process *process, u32 *subState)
{
    FieldOf(process)->mapActive = 1;
    return 1;
}

s32 FieldMap_Main(Process *process, u32 *subState)
{
    return FieldOf(process)->mapActive == 0 ? 1 : 0;
}

s32 FieldMap_Exit(Process *process, u32 *subState)
{
    return 1;
}

} // namespace

const ProcessTemplate FieldMap_ProcessTemplate = {
    FieldMap_Init,
    FieldMap_Main,
    FieldMap_Exit,
    -1,
};
