#pragma once
// The link's local movement word, which the field clears while its input is
// paused around a link exchange and marks (bit 15) when input resumes. No
// link sends it yet; it is kept for the field's calls.
//
// Sources: comm_movement.cpp.
#include "zul/types.h"

inline constexpr u16 COMM_MOVEMENT_RESUMED = 0x8000;

void CommLink_PauseMovement();
void CommLink_ResumeMovement();
u16 CommLink_GetLocalMovement();
