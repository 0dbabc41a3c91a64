#pragma once
// The fixed 16-bit codes some events leave in saved variables: four unlock
// codes (variables 0x4036-0x4039, stored by a script and tested when maps
// and screens open) and four check codes (variables 0x4043-0x4046, compared
// by scripts and the bag). The values are this game's own; a save made by
// another build of the game may hold other codes there.
#include "zul/types.h"

struct EventCode {
    u16 variable;
    u16 code;
};

inline constexpr u32 EVENT_CODE_GROUP_SIZE = 4;
inline constexpr u32 EVENT_UNLOCK_FIRST = 0;
inline constexpr u32 EVENT_CHECK_FIRST = 4;

inline constexpr EventCode EVENT_CODES[2 * EVENT_CODE_GROUP_SIZE] = {
    { 0x4036, 0x5A3C },
    { 0x4037, 0x61E7 },
    { 0x4038, 0x7D12 },
    { 0x4039, 0x4B98 },
    { 0x4043, 0x3C91 },
    { 0x4044, 0x52E4 },
    { 0x4045, 0x6A07 },
    { 0x4046, 0x7F5B },
};

// Unlock n or check n (0-3); null for another n.
inline const EventCode *EventCode_Unlock(u32 n)
{
    return n < EVENT_CODE_GROUP_SIZE ? &EVENT_CODES[EVENT_UNLOCK_FIRST + n] : nullptr;
}
inline const EventCode *EventCode_Check(u32 n)
{
    return n < EVENT_CODE_GROUP_SIZE ? &EVENT_CODES[EVENT_CHECK_FIRST + n] : nullptr;
}
