/*
 * Exchanges values in plain storage through std::atomic_ref, which needs the word suitably
 * aligned.
 */
#include "mi/mi_swap.h"

#include <atomic>

u32 MI_SwapWord(u32 value, u32 *word)
{
    return std::atomic_ref<u32>(*word).exchange(value);
}

u8 MI_SwapByte(u8 value, u8 *byte)
{
    return std::atomic_ref<u8>(*byte).exchange(value);
}
