#pragma once
// The registry of the 25 watch applets by id: entering an id stores that
// applet's init and exit in the device. An id above 24 enters applet 0.
//
// Sources: watch_registry.cpp.
#include "zul/types.h"

struct WatchDevice;

void WatchRegistry_Enter(WatchDevice *device, u32 appletId);
