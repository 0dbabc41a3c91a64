#include "game/online/online_friend_key.h"

#include <cstring>

void HLX_MakeOwnFriendKey(const void *userData, u8 *key)
{
    if (key == nullptr) {
        return;
    }
    if (userData == nullptr) {
        std::memset(key, 0, HLX_FRIEND_KEY_SIZE);
        return;
    }
    std::memcpy(key, userData, HLX_FRIEND_KEY_SIZE);
}
