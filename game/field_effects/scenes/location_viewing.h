#pragma once
// The five-spot viewing: the field fades out and warps to five random spots
// of the area in turn (the first on matrix 240, the others on the matrix
// the field then has), shows a wild creature of each spot's map over it
// until 60 frames pass or A is pressed, and warps back to where the player
// stood. The warp-entry hooks are off for the whole viewing; the watch is
// away from the first warp until the return warp. One state's action per
// call of the task. Main thread only; the record comes from heap 11.
//
// A spot whose map lists no land species shows no creature and is still
// shown for its time.
//
// Sources: location_viewing.cpp.
#include "zul/types.h"

struct CreatureView;
struct FieldSystem;
struct FieldTask;
struct ViewTour;

inline constexpr u32 LOCATION_VIEWING_HEAP = 11;
inline constexpr u32 LOCATION_VIEWING_SOUND = 1657;
inline constexpr u32 LOCATION_VIEWING_FRAMES = 60;
inline constexpr u32 LOCATION_VIEWING_WIPE_IN = 17;
inline constexpr u32 LOCATION_VIEWING_WIPE_OUT = 16;
inline constexpr u32 LOCATION_VIEWING_LAST_VISIT = 5;

enum LocationViewingState : u32 {
    LOCATION_VIEWING_START,
    LOCATION_VIEWING_CLOSE_MAP,
    LOCATION_VIEWING_WARP,
    LOCATION_VIEWING_OPEN_MAP,
    LOCATION_VIEWING_SHOW,
    LOCATION_VIEWING_WAIT,
    LOCATION_VIEWING_STOP,
    LOCATION_VIEWING_WAIT_STOPPED,
    LOCATION_VIEWING_END,
};

struct LocationViewing {
    CreatureView *cutIn;
    ViewTour *spots;
    u32 state;
    u32 visit;
    u32 timer;
    u32 species; // shown at the current spot, 0 for none
};

// Calls the viewing as the child of the field's running task; false (nothing
// started) without a task, an open map or room for the record.
bool LocationViewing_Start(FieldSystem *fieldSystem);
// The same on a given task (the script's flow).
bool LocationViewing_Call(FieldTask *task);
// 1 when done.
s32 LocationViewing_Task(FieldTask *task);

// Sees the record each time the task runs, before its state's action
// (null: none).
using LocationViewingObserver = void (*)(const LocationViewing *viewing);
void LocationViewing_SetObserver(LocationViewingObserver observer);
