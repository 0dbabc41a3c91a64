#pragma once
// The looks a player may show others in the union room, as the link
// commands ask for them: the appearance id of a choice with its trainer
// class, from the trainer appearances (trainer_appearance.h). Choices above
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
