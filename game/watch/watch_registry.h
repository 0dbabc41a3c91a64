#pragma once
// The registry of the 25 watch applets by id: entering an id stores that
// applet's init and exit in the device. Ids not built yet enter the blank
// face (layer 6 cleared, the theme palette, ready at once), so every id
// switches. An id above 24 enters applet 0.
//
// Sources: watch_registry.cpp, blank_face_applet.cpp (the blank face).
#include "zul/types.h"

struct WatchDevice;

void WatchRegistry_Enter(WatchDevice *device, u32 appletId);
void BlankFaceApplet_Entry(WatchDevice *device);
