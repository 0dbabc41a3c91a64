#pragma once
// The field cut-in that shows a party creature before a field move. For now
// a record in a small pool that keeps what it was started with; it has
// nothing to animate, so it is done from its start. Each start is logged
// so that the actions that ask for one can be checked.
//
// Bounds: the pool holds FIELD_CUT_IN_POOL_SIZE cut-ins; a full pool starts
// none (null, reported). End and IsDone take null.
//
// Sources: field_cut_in.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 FIELD_CUT_IN_POOL_SIZE = 4;

struct FieldCutIn {
    u32 variant;
    const void *creature;
    u32 gender;
    u32 live;
};

FieldCutIn *FieldCutIn_Start(FieldSystem *fieldSystem, u32 variant, const void *creature, u32 gender);
bool FieldCutIn_IsDone(const FieldCutIn *cutIn);
void FieldCutIn_End(FieldCutIn *cutIn);
// Starts since the last reset.
u32 FieldCutIn_GetStartCount();
u32 FieldCutIn_CountLive();
void FieldCutIn_ResetAll();
