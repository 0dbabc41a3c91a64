#pragma once
// Warp transitions: the task a warp tile, a door or a script starts to
// take the player to another map. It plays the kind's leaving animation on
// the old map, fades the music out when the destination's differs, closes
// the map, changes the location, opens the new map, runs the kind's
// after-load step, waits for the music fade, starts the new music, shows
// the area name and plays the kind's arriving animation. Kinds 0-6:
//   0  sound and fade out; arrival through the door when on one, else a
//      directional wipe
//   1  walk in through the door, then fade out; arrival (door or wipe)
//   2  escalator (side door) departure and arrival, then one tile along x
//   3  side step out and in, shifted off the side mat
//   4  sound wipe out; arrival
//   5  white wipe out and in
//   6  sound and fade out; arrival
// An arrival on a door tile (0x69) always walks out through the door. The
// automatic kind comes from the map types of both maps. A warp while a
// field task runs, to a map outside the header table or of a kind above 6
// is reported and starts nothing. Main thread only; the work comes from
// the tail of heap 11.
//
// Sources: warp_transition.cpp.
#include "game/field/save/field_save_state.h"
#include "zul/types.h"

struct DoorSequence;
struct FieldSystem;

inline constexpr u32 WARP_TRANSITION_KINDS = 7;
inline constexpr u32 WARP_TRANSITION_HEAP = 11;
inline constexpr u32 TILE_BEHAVIOR_DOOR = 0x69;
inline constexpr u32 TILE_BEHAVIOR_SIDE_MAT_RIGHT = 0x5E;
inline constexpr u32 TILE_BEHAVIOR_SIDE_MAT_LEFT = 0x5F;

enum WarpTransitionKind : u32 {
    WARP_KIND_FADE_DOOR_AWARE = 0,
    WARP_KIND_DOOR = 1,
    WARP_KIND_ESCALATOR = 2,
    WARP_KIND_SIDE_STEP = 3,
    WARP_KIND_SOUND_WIPE = 4,
    WARP_KIND_WHITE_WIPE = 5,
    WARP_KIND_FADE = 6,
};

struct WarpTransitionWork {
    u32 state;
    u32 subState;
    Location destination;
    u32 kind;
    DoorSequence *sequence;
    u32 walking; // a side step's walk was started
};

void WarpTransition_Start(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction, u32 kind);
void WarpTransition_StartAuto(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
// The kind between two maps by their types (dungeon, building, outdoor).
u32 WarpTransition_KindForMaps(u32 fromMapId, u32 toMapId);

// Hands the warp starters to the field's event checks.
void WarpTransition_Register();
