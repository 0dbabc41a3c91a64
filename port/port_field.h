#pragma once
// The running overworld, registered for the debug panel's map jump.

struct FieldSystem;

void Port_SetFieldSystem(FieldSystem *fieldSystem);
FieldSystem *Port_GetFieldSystem();
