#pragma once
// Stands in for the link state machine's life cycle, which the wireless
// link (this module, game/link) replaces with its state machine and
// services.
//
// A starter names the link's service type (what the link is for: 1 a
// single battle, 2 a double, 3 a mixed one, 4 four players...) and it
// holds until the link is destroyed. Nothing else of a context is made:
// no driver, no heap, no state; CommState_Exists still follows the
// session (comm_state.h). A second start while one is named keeps the
// first; a type above 36 names nothing.
//
// Sources: link_service_stand_ins.cpp (also CommState_GetServiceType of
// comm_state.h).
#include "zul/types.h"

struct SaveData;

inline constexpr u32 COMM_SERVICE_TYPE_MAX = 36;

void CommState_Create(SaveData *save, u32 serviceType);
void CommState_Destroy();
