#pragma once
// A facility trainer in a battle set-up's trainer slot: its 32-bit id, the
// low byte of its class, its name (at most 8 characters) and its win and
// lose phrases; nothing else of the slot changes. A slot past the set-up's
// four is refused (logged).
//
// Sources: battle_setup_facility.cpp.
#include "zul/types.h"

struct BattleSetup;
struct FacilityTrainer;

// count and heapId are not used.
void BattleSetup_SetFacilityTrainer(BattleSetup *setup, const FacilityTrainer *t, int count, int slot, u32 heapId);
