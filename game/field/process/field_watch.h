#pragma once
// Field events passed on to the watch device of the bottom screen. No
// bottom-screen device exists yet, so nothing receives them.
//
// Sources: field_watch.cpp.
#include "zul/types.h"

struct FieldSystem;

// Events: 0 (value 0) the field task chain finished, (value 1) the input
// started an event; 1 the map frame saw a new tile; 4 before saving; 5 a
// step taken.
void FieldSystem_NotifyWatch(FieldSystem *fieldSystem, u32 event, u32 value);
