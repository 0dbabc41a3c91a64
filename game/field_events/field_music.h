#pragma once
// The field's music choice: the music a map plays and the change to it.
// For now the map's day music from its header, and a change that sets it
// as the field music and plays it; the night music, the overrides and the
// fades come with the field flows.
//
// Sources: field_music.cpp.
#include "zul/types.h"

struct FieldSystem;

u32 FieldMusic_GetForMap(FieldSystem *fieldSystem, u32 mapId);
// Mode 1: change at once.
void FieldMusic_Change(FieldSystem *fieldSystem, u32 music, u32 mode);
