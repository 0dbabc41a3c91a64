#pragma once
// Field readers shared by the 3D command handlers.
#include "sim/g3/sim_geometry_command.h"
#include "zul/types.h"

namespace SIM::G3 {

// The command's first parameter word.
inline u32 CommandWord(const GeometryCommand &c)
{
    return GeometryCommand_Read32(&c, 8);
}

inline s32 SignExtend10(u32 value)
{
    value &= 0x3FF;
    return (value & 0x200) != 0 ? static_cast<s32>(value) - 0x400 : static_cast<s32>(value);
}

// The quotients are computed once; a table entry equals the division.
struct FractionTables {
    float tenBit[1024];  // signed 10-bit field / 511
    float byte[256];     // colour byte / 255
    FractionTables()
    {
        for (u32 i = 0; i < 1024; ++i) {
            tenBit[i] = static_cast<float>(SignExtend10(i)) / 511.0f;
        }
        for (u32 i = 0; i < 256; ++i) {
            byte[i] = static_cast<float>(i) / 255.0f;
        }
    }
};

inline const FractionTables kFractions;

inline float Fraction10(u32 value)
{
    return kFractions.tenBit[value & 0x3FF];
}

inline float Unit(u8 value)
{
    return kFractions.byte[value];
}

} // namespace SIM::G3
