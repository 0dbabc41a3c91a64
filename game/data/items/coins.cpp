/*
 * Reads and changes a caller-owned coin counter, keeping each stored result within COINS_MAX.
 */
#include "game/data/items/coins.h"

#include "game/system/frame/debug_assert.h"

u32 Coins_Get(const u16 *coins)
{
    return coins != nullptr ? *coins : 0;
}

void Coins_Set(u16 *coins, u32 value)
{
    if (coins == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (value > COINS_MAX) {
        Debug_AssertFailed();
        value = COINS_MAX;
    }
    *coins = static_cast<u16>(value);
}

// Asks whether all of n fits, whereas Coins_Add also accepts a part.
u32 Coins_CanAdd(const u16 *coins, u32 n)
{
    return coins != nullptr && n <= COINS_MAX && *coins + n <= COINS_MAX ? 1 : 0;
}

u32 Coins_Add(u16 *coins, u32 n)
{
    if (coins == nullptr || *coins >= COINS_MAX) {
        return 0;
    }
    // Testing n first keeps the sum from wrapping; 49,990 plus 20 stores 50,000.
    u32 total = n >= COINS_MAX ? COINS_MAX : *coins + n;
    *coins = static_cast<u16>(total > COINS_MAX ? COINS_MAX : total);
    return 1;
}

u32 Coins_Subtract(u16 *coins, u32 n)
{
    if (coins == nullptr || *coins < n) {
        return 0;
    }
    *coins = static_cast<u16>(*coins - n);
    return 1;
}
