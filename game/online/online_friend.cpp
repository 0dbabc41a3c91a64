/*
 * Keeps one module-wide index that reads ONLINE_NO_FRIEND until something is set.
 */
#include "game/online/online_friend.h"

namespace {

u32 sCurrentFriend = ONLINE_NO_FRIEND;

} // namespace

u32 Online_GetCurrentFriend()
{
    return sCurrentFriend;
}

void Online_SetCurrentFriend(u32 friendIndex)
{
    sCurrentFriend = friendIndex;
}
