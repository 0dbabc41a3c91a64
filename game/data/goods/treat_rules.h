#pragma once
// The two treat rules the summary and the feeding scene share: whether a
// creature's nature likes a treat, and how a treat raises its conditions.
// A nature comes from the personality (mod 25), so no byte of the treat or
// the creature can index past the table.
//
// Sources: treat_rules.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct Treat;

enum TreatReaction : u32 {
    TREAT_REACTION_LIKED = 0,
    TREAT_REACTION_DISLIKED = 1,
    TREAT_REACTION_NEITHER = 2,
};

u32 Treat_GetNatureReaction(const Treat *treat, u32 nature);
// Conditions 19-23 and sheen 24 go up by flavours 1-5 and the quality byte
// (the liked flavour's gain x 1.1, the disliked one's x 0.9, truncated),
// each at most 255; friendship + 1 below 255.
void Treat_ApplyToCreature(const Treat *treat, CreatureRecord *creature);
