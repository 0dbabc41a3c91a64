/*
 * Gives the same answer at each call and holds no state.
 */
#include "game/online/online_link_level.h"

u32 HLX_GetLinkLevel()
{
    return 0;
}
