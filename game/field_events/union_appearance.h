#pragma once
// The looks a player may show others in the union room: eight per gender,
// each an appearance number and a trainer class, and for each value of the
// low three bits of the trainer id the four of them offered. Choices above
// 3 count as choice 0.
//
// Sources: union_appearance.cpp.
#include "zul/types.h"

inline constexpr u32 UNION_APPEARANCE_CHOICES = 4;

struct UnionAppearance {
    u8 appearance;
    u8 trainerClass;
};

UnionAppearance UnionAppearance_GetChoice(u32 gender, u32 trainerId, u32 choice);
