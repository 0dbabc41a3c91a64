/*
 * Holds one layout pointer and one block position in file-wide state, which the setters overwrite
 * and the getters return.
 */
#include "game/link/field_comm_base.h"

namespace {

const BaseLayout *sLayout = nullptr;
u32 sBlockX = 0;
u32 sBlockZ = 0;

} // namespace

const BaseLayout *FieldComm_GetBaseLayout(FieldSystem *)
{
    return sLayout;
}

void FieldComm_SetBaseLayout(const BaseLayout *layout)
{
    // Only the pointer is kept, so the layout must outlive its use here.
    sLayout = layout;
}

u32 Underground_GetBaseBlockX()
{
    return sBlockX;
}

u32 Underground_GetBaseBlockZ()
{
    return sBlockZ;
}

void Underground_SetBaseBlock(u32 blockX, u32 blockZ)
{
    sBlockX = blockX;
    sBlockZ = blockZ;
}
