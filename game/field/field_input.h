#pragma once
// The field's per-frame input and event checks. For now only the gate:
// input counts when it is not paused, the map is active and no field task
// runs; no check or player movement follows yet.
//
// Sources: field_input.cpp.

struct FieldSystem;

// Called first in every field frame.
void FieldSystem_HandleInput(FieldSystem *fieldSystem);
// The gate of the frame's input.
bool FieldSystem_IsInputHandled(const FieldSystem *fieldSystem);
