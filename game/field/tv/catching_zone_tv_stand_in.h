#pragma once
// Stands in for the catching zone's TV record; the overworld's TV
// (game/field_effects/tv/tv_topics.h) replaces it.
//
// The catching zone's TV record as the visit commands use it: a visit's
// start opens the record (game/field_effects/tv/tv_topics.h) and its end
// records topic 15 when the visit caught anything.
//
// Sources: catching_zone_tv_stand_in.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 CATCHING_ZONE_TV_TOPIC = 15;

void CatchingZoneTv_StartVisit(void *tvData);
// Records topic 15 when the record counts a catch; false when none did.
bool CatchingZoneTv_RecordTopic(FieldSystem *fieldSystem);
