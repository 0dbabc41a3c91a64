/*
 * Tests a tile's behaviour byte against single fixed values, one per function, with the same
 * low-byte masking as the other behaviour predicates and no shared state.
 */
#include "game/field/map/tile_behavior.h"

namespace {

// The mask covers behavior and not value, so value has to be 0xFF or less to match; 0x8069 matches
// 0x69.
bool Is(u32 behavior, u32 value)
{
    return (behavior & 0xFF) == value;
}

} // namespace

bool TileBehavior_Is02(u32 behavior)
{
    return Is(behavior, 0x02);
}

bool TileBehavior_Is03(u32 behavior)
{
    return Is(behavior, 0x03);
}

bool TileBehavior_Is80(u32 behavior)
{
    return Is(behavior, 0x80);
}

bool TileBehavior_Is69(u32 behavior)
{
    return Is(behavior, 0x69);
}

bool TileBehavior_Is62(u32 behavior)
{
    return Is(behavior, 0x62);
}

bool TileBehavior_Is63(u32 behavior)
{
    return Is(behavior, 0x63);
}

bool TileBehavior_Is64(u32 behavior)
{
    return Is(behavior, 0x64);
}

bool TileBehavior_Is65(u32 behavior)
{
    return Is(behavior, 0x65);
}

bool TileBehavior_Is6C(u32 behavior)
{
    return Is(behavior, 0x6C);
}

bool TileBehavior_Is6D(u32 behavior)
{
    return Is(behavior, 0x6D);
}

bool TileBehavior_Is6E(u32 behavior)
{
    return Is(behavior, 0x6E);
}

bool TileBehavior_Is6F(u32 behavior)
{
    return Is(behavior, 0x6F);
}
