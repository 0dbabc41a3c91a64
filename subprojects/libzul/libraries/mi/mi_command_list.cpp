/*
 * Sends all four entry points through PostList, which copies the list to the heap and submits it
 * as a geometry command. An empty or null list, or a failed allocation, posts nothing.
 */
#include "mi/mi_command_list.h"

#include "sim/g3/sim_geometry_command.h"

#include <cstdlib>
#include <cstring>

namespace {

void PostList(const void *list, u32 size)
{
    if (size == 0 || list == nullptr) {
        return;
    }
    // The record carries this pointer, and it is not freed here.
    void *copy = std::malloc(size);
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, list, size);
    GeometryCommand record {};
    GeometryCommand_SetList(&record, copy, size);
    SIM_SubmitGeometryCommand(&record);
}

} // namespace

void GX_SendCommandList(u32, const void *list, u32 size)
{
    PostList(list, size);
}

void GX_SendCommandListFast(u32, const void *list, u32 size)
{
    PostList(list, size);
}

void GX_SendCommandListAsync(u32, const void *list, u32 size, MiDmaCallback callback, void *argument)
{
    PostList(list, size);
    // Runs even when PostList posted nothing, so completion is still reported.
    if (callback != nullptr) {
        callback(argument);
    }
}

void GX_SendCommandListAsyncFast(u32 channel, const void *list, u32 size, MiDmaCallback callback, void *argument)
{
    GX_SendCommandListAsync(channel, list, size, callback, argument);
}
