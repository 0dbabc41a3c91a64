#pragma once
// The catching zone's TV record as the visit commands use it, before the
// TV topics are built: a visit's start marks nothing and the record never
// holds a result, so its end records no topic. The names and arguments are
// the final ones.
//
// Sources: catching_zone_tv_stand_in.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 CATCHING_ZONE_TV_TOPIC = 15;

void CatchingZoneTv_StartVisit(void *tvData);
// Records topic 15 when the record holds a result; false when none did.
bool CatchingZoneTv_RecordTopic(FieldSystem *fieldSystem);
