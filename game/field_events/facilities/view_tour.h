#pragma once
// The remote view tour's record: five random spots of matrix 240 (archive
// 106 member 11, 36 spots; the same spot may come twice) and the player's
// own tile as stop 5, the location of each stop for the warp, and the wild
// creature shown at a stop. The record comes from a heap's tail; the
// five-spot viewing (game/field_effects/scenes/location_viewing.h) drives the
// fades, warps and waits.
//
// Sources: view_tour.cpp.
#include "game/field/save/field_save_state.h"
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 VIEW_TOUR_SPOT_MEMBER = 11;
inline constexpr u32 VIEW_TOUR_SPOT_COUNT = 36;
inline constexpr u32 VIEW_TOUR_STOPS = 5;
inline constexpr u32 VIEW_TOUR_RETURN_STOP = 5;
inline constexpr u32 VIEW_TOUR_MATRIX = 240;

struct ViewTourSpot {
    u16 x;
    u16 z;
};

struct ViewTour {
    ViewTourSpot spots[VIEW_TOUR_STOPS + 1];
    Location location;
    FieldSystem *fieldSystem;
    u32 mapId;
};

// Null when the heap has no room.
ViewTour *ViewTour_New(u32 heapId, FieldSystem *fieldSystem);
// Stop 0-5; another stop is a failed check and leaves the location as it is.
void ViewTour_MakeLocation(u32 stop, ViewTour *tour);
const Location *ViewTour_GetLocation(const ViewTour *tour);
void ViewTour_Free(ViewTour *tour);
// One of the 12 land species of the current map's table, with the
// time-of-day pair, the catching zone's pair and (national index only) the
// second-slot pair in place.
u32 ViewTour_PickSpecies(FieldSystem *fieldSystem);

// The names the field's scene tasks know the tour by.
inline constexpr auto ViewingSpots_New = ViewTour_New;
inline constexpr auto ViewingSpots_MakeLocation = ViewTour_MakeLocation;
inline constexpr auto ViewingSpots_Free = ViewTour_Free;
