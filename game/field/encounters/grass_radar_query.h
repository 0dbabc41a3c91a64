#pragma once
// Whether the grass radar shows patches now: the active word (the fifth
// word) of the field system's radar state; false without one.
//
// Sources: grass_radar_query.cpp.
struct FieldSystem;

bool GrassRadar_IsActive(const FieldSystem *fieldSystem);
