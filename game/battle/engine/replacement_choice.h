#pragma once
// The creature a computer-controlled battler sends in: the benched
// creature whose types fare best against a foe picked at random, kept only
// when it carries a super-effective move; failing every such creature, the
// one whose moves the damage estimate rates highest. Scores are 8-bit and
// wrap (two scores of 160 sum to 64), and the damage pass carries its
// score from slot to slot, as the rule has always done.
//
// Bounds: a battler of 4 or more, or a party without a creature that can
// come in, answers BATTLE_NO_SLOT (6).
//
// Sources: replacement_choice.cpp.
#include "zul/types.h"

struct BattleSystem;

u32 BattleRules_ChooseReplacement(BattleSystem *system, u32 battler);
