#pragma once
// The creature index's order list (member 13 of archive 75, 16-bit species
// numbers) falls into nine groups by initial letter; screens that let the
// player pick a seen species open one group at a time. The ranges are
// positions [begin, end) in that list; a shorter list ends them early.
#include "zul/types.h"

inline constexpr u32 INDEX_ORDER_ARCHIVE = 75;
inline constexpr u32 INDEX_ORDER_MEMBER = 13;
inline constexpr u32 INDEX_ORDER_GROUPS = 9;

struct IndexOrderGroup {
    u16 begin;
    u16 end;
};

inline constexpr IndexOrderGroup kIndexOrderGroups[INDEX_ORDER_GROUPS] = {
    { 0, 87 }, { 87, 136 }, { 136, 191 }, { 191, 235 }, { 235, 303 },
    { 303, 360 }, { 360, 457 }, { 457, 487 }, { 487, 493 },
};
