#pragma once
// The lower screen while the overworld runs, by the field system's
// bottom-screen kind: 1 the watch, 2 the underground's screen, 3 the
// union-room panel, 4 the bare watch frame. Kind 1 makes the watch device
// (game/watch/watch_device.h) into the map's slot when the watch is owned
// and flag 2428 is clear, else the empty frame, which kind 4 always shows;
// taking it down waits until the device has ended. Kind 2 brings the radar
// back while an underground visit lasts (game/underground/underground_radar.h)
// and waits for it to end; kind 3 makes the union room's panel over the
// room the field holds (game/link/union/union_room_log.h).
//
// Sources: bottom_screen.cpp.

struct FieldSystem;

enum BottomScreenKind : unsigned {
    BOTTOM_SCREEN_WATCH = 1,
    BOTTOM_SCREEN_UNDERGROUND = 2,
    BOTTOM_SCREEN_UNION_ROOM = 3,
    BOTTOM_SCREEN_WATCH_FRAME = 4,
};

// A kind of 0 or above 4 is reported and makes nothing.
void FieldSystem_CreateBottomScreen(FieldSystem *fieldSystem);
bool FieldSystem_IsBottomScreenCreated(FieldSystem *fieldSystem);
void FieldSystem_DestroyBottomScreen(FieldSystem *fieldSystem);
bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *fieldSystem);
