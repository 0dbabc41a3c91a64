#include "game/system/numbers/data_scramble.h"

#include "game/system/numbers/random.h"

u32 DataScramble_Encode(u16 *buffer, u32 length, u32 seed)
{
    u32 state = seed;
    u32 words = length / 2;
    for (u32 i = 0; i < words; i++) {
        buffer[i] ^= Random_NextFromState(&state);
    }
    return words;
}

u32 DataScramble_Decode(u16 *buffer, u32 length, u32 seed)
{
    return DataScramble_Encode(buffer, length, seed);
}
