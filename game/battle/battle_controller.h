#pragma once
// The turn controller's step as the battle application calls it once or
// twice a frame (engine/turn_controller.h has the controller itself).
//
// Sources: engine/turn_controller.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// 1 when the battle is over.
u32 BattleController_RunStep(BattleSystem *system, BattleContext *context);
