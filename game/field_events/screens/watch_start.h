#pragma once
// The wrist watch starts on the lower screen: the lower screen fades to
// black in 2 frames, the empty frame goes (layer 4 and heap 8), the
// watch's owned bit is set, the device is made into the map's watch-device
// slot (one already there stays), and the screen fades back in 4 frames.
// No code overlay is loaded: overlays carry no code here, and one left
// loaded makes the next map's load a failed check. Runs as a child of the
// running field task; each state that did its work hands over to the next
// in the next frame. A fade that is never
// stepped ends its wait a frame after its length. Without a running task
// nothing happens.
//
// Sources: watch_start.cpp.
#include "zul/types.h"

struct FieldSystem;

void FieldSystem_StartWatchDevice(FieldSystem *fieldSystem);
