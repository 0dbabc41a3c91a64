#pragma once
// The finale's rides as the plaza's people use them: the own player
// boarding from one of the three boarding cells (step attributes 33-35 give
// boarding points 2, 1, 0), jumping onto the seat, riding with hops on the
// ride's cue and leaving the plaza 121 frames after its x fell below 96.0;
// and another player's person shown on its seat until the ride is done.
//
// The seat is the lobby's (LobbyRides_*): taken once per boarding, given
// back with B or Down while waiting, kept once the jump has begun. A map
// without the ride (a test's, or a 3D map that failed to load) places the
// seat at the origin rather than indexing past its rides. A visitor routine
// started without a seat is a failed check and returns to the visitor's
// present routine.
//
// Main thread. Sources: plaza_rides.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaEventRoutine;
struct PlazaPerson;
struct PlazaRoomWork;

enum PlazaHopState : u8 {
    PLAZA_HOP_OFF = 0,
    PLAZA_HOP_WAITING = 1,
    PLAZA_HOP_HOPPING = 2,
};

struct PlazaHop {
    s32 offset; // height, 20.12
    u8 frame;
    u8 state;
    u8 waitFrames;
    u8 repeat; // 1: hop again after each hop
};
static_assert(sizeof(PlazaHop) == 8);

inline constexpr u32 PLAZA_RIDE_JUMP_FRAMES = 24;
inline constexpr u32 PLAZA_RIDE_LAND_FRAMES = 16;
inline constexpr u32 PLAZA_RIDE_END_FRAMES = 121;
inline constexpr s32 PLAZA_RIDE_END_X = 96 << 12;

// Set by the step-event table on a boarding cell.
extern const PlazaEventRoutine PlazaRide_Board;
// Set by the visitor's present routine for a seated player in the finale.
extern const PlazaEventRoutine PlazaVisitor_Ride;

void PlazaHop_Start(PlazaHop *hop);
void PlazaHop_Stop(PlazaHop *hop);
u32 PlazaHop_IsOn(const PlazaHop *hop);
void PlazaHop_Step(PlazaHop *hop);

// The seat's position (the origin when the map lacks the ride).
void PlazaRide_GetSeatPos(PlazaRoomWork *room, u32 seat, FixedVec3 *position);
u32 PlazaRide_IsSeatReached(PlazaRoomWork *room, PlazaPerson *person, u32 seat);
// Frame 1-24 of the jump; 1 on the last.
u32 PlazaRide_StepJump(PlazaRoomWork *room, PlazaPerson *person, u32 seat, u32 frame);
// Frame 1-16 of the landing; 1 on the last.
u32 PlazaRide_StepLand(PlazaPerson *person, u32 frame);
void PlazaRide_StickToSeat(PlazaRoomWork *room, PlazaPerson *person, u32 seat);
void PlazaRide_CameraFollow(PlazaRoomWork *room, PlazaPerson *person);
// Starts or winds down the hop by the ride's cue, then raises the model.
void PlazaRide_StepHop(PlazaRoomWork *room, PlazaPerson *person, u32 seat, PlazaHop *hop);
