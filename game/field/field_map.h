#pragma once
// The map process: the application that shows the current map while the
// overworld is on screen. So far it draws nothing: its init marks the map
// active at once, its main step runs until the map is asked to end (the
// active flag cleared), and its exit frees nothing. Its argument is the
// field system.
//
// Sources: field_map.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 HEAP_ID_FIELD_MAP = 4;

// {FieldMap_Init, FieldMap_Main, FieldMap_Exit}, no overlay.
extern const ProcessTemplate FieldMap_ProcessTemplate;
