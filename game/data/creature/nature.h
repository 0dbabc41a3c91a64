#pragma once
// Natures: personality mod 25. Nature n raises stat n / 5 and lowers stat
// n mod 5 of Atk, Def, Spe, SpA, SpD (natures 0, 6, 12, 18 and 24 change
// none); it likes the flavour that goes with the raised stat and dislikes
// the one of the lowered (Atk spicy, Def sour, Spe sweet, SpA dry, SpD
// bitter).
#include "zul/types.h"

inline constexpr u32 NATURE_COUNT = 25;

// The five stats a nature acts on, in its order.
enum NatureStat : u32 {
    NATURE_STAT_ATTACK = 0,
    NATURE_STAT_DEFENSE = 1,
    NATURE_STAT_SPEED = 2,
    NATURE_STAT_SP_ATTACK = 3,
    NATURE_STAT_SP_DEFENSE = 4,
    NATURE_STAT_COUNT = 5,
};

// Flavours 0-4, the order of the berries' flavour values.
enum Flavor : u32 {
    FLAVOR_SPICY = 0,
    FLAVOR_DRY = 1,
    FLAVOR_SWEET = 2,
    FLAVOR_BITTER = 3,
    FLAVOR_SOUR = 4,
    FLAVOR_COUNT = 5,
};

u32 Nature_FromPersonality(u32 personality);
// +1 raised, -1 lowered, 0 neither (also for a nature or stat out of range).
s32 Nature_GetStatEffect(u32 nature, u32 stat);
// +1 liked, -1 disliked, 0 neither (also for a flavour out of range).
s32 Nature_GetFlavorPreference(u32 personality, u32 flavor);
