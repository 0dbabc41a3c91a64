#pragma once
// Evolution: which species a creature becomes on a level-up (class 0, the
// parameter the caller's place code), a trade (class 1, the parameter the
// item it holds) or an item used on it (class 3, the item). The first of
// its species' usable evolution entries that the creature meets wins; its
// method goes to the out word (when given). An egg, a species outside the
// data, another class or no match gives 0, and 0 goes to the out word.
//
// Methods: 1-3 friendship 220 or more (any time, day, night); 4 level; 5
// trade; 6 trade holding the item; 7 the item used; 8-10 level with Atk
// above, equal to, below Def; 11, 12 level with the low 16 bits of the
// personality mod 10 below 5, or 5 and up; 13, 14 level (14's copy is the
// caller's); 15 beauty at least the parameter; 16, 17 the item used on a
// male, a female; 18, 19 holding the item by day, by night; 20 knowing the
// move; 21 the species in the party; 22, 23 level, male, female; 24-26 at
// the place whose code is the method. Night is the clock's night and late
// night; the rest is day.
//
// Sources: creature_evolution.cpp.
#include "game/data/storage/party.h"

enum EvolutionClass : u32 {
    EVOLUTION_CLASS_LEVEL_UP = 0,
    EVOLUTION_CLASS_TRADE = 1,
    EVOLUTION_CLASS_ITEM = 3,
};

enum EvolutionMethod : u32 {
    EVOLUTION_METHOD_FRIENDSHIP = 1,
    EVOLUTION_METHOD_FRIENDSHIP_DAY = 2,
    EVOLUTION_METHOD_FRIENDSHIP_NIGHT = 3,
    EVOLUTION_METHOD_LEVEL = 4,
    EVOLUTION_METHOD_TRADE = 5,
    EVOLUTION_METHOD_TRADE_ITEM = 6,
    EVOLUTION_METHOD_ITEM = 7,
    EVOLUTION_METHOD_ATTACK_ABOVE = 8,
    EVOLUTION_METHOD_ATTACK_EQUAL = 9,
    EVOLUTION_METHOD_ATTACK_BELOW = 10,
    EVOLUTION_METHOD_PERSONALITY_LOW = 11,
    EVOLUTION_METHOD_PERSONALITY_HIGH = 12,
    EVOLUTION_METHOD_SPLIT = 13,
    EVOLUTION_METHOD_SPLIT_COPY = 14,
    EVOLUTION_METHOD_BEAUTY = 15,
    EVOLUTION_METHOD_ITEM_MALE = 16,
    EVOLUTION_METHOD_ITEM_FEMALE = 17,
    EVOLUTION_METHOD_HOLD_DAY = 18,
    EVOLUTION_METHOD_HOLD_NIGHT = 19,
    EVOLUTION_METHOD_KNOWS_MOVE = 20,
    EVOLUTION_METHOD_PARTY_SPECIES = 21,
    EVOLUTION_METHOD_LEVEL_MALE = 22,
    EVOLUTION_METHOD_LEVEL_FEMALE = 23,
    EVOLUTION_METHOD_PLACE_1 = 24,
    EVOLUTION_METHOD_PLACE_2 = 25,
    EVOLUTION_METHOD_PLACE_3 = 26,
};

inline constexpr u32 EVOLUTION_FRIENDSHIP = 220;

// The party may be null (method 21 then never matches).
u32 Creature_GetEvolution(const Party *party, CreatureRecord *creature, u32 methodClass, u32 parameter,
    u32 *outMethod);
