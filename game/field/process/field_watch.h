#pragma once
// The overworld's side of the watch: the map's watch device (the slot of a
// kind-1 bottom screen; null for any other kind or before the device
// exists), the field events passed on to it, and the record of calls the
// device makes on the running field, which port/ registers.
//
// Sources: field_watch.cpp.
#include "zul/types.h"

struct FieldSystem;
struct WatchDevice;
struct WatchFieldAccess;

extern const WatchFieldAccess FieldWatch_Access;

WatchDevice *FieldSystem_GetWatchDevice(FieldSystem *fieldSystem);
// Events: 0 (value 0) the field task chain finished, (value 1) the input
// started an event; 1 the map frame saw a new tile; 4 before saving; 5 a
// step taken. Without a device nothing happens.
void FieldSystem_NotifyWatch(FieldSystem *fieldSystem, u32 event, u32 value);
