#pragma once
// The local time of day at a player's place: the hour offset between the
// plaza's reference place and the given one, taken from the longitudes in
// the globe's place archive (102), added to a time of day. A place beyond
// the archive's rows is a failed check that reads the longitude 0 (a
// country) or row 0 (a region); without the archive every place has the
// reference's time.
//
// Main thread. Sources: plaza_place.cpp.
#include "game/plaza_lobby/news/lobby_news.h"
#include "zul/types.h"

inline constexpr u32 PLAZA_PLACE_REFERENCE_COUNTRY = 219;
inline constexpr u32 PLAZA_PLACE_REFERENCE_REGION = 3;

LobbyTimeOfDay PlazaPlace_GetLocalTime(u32 country, u32 region, LobbyTimeOfDay time, u32 heapId);
