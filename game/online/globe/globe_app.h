#pragma once
// The globe of trade partners: a full-screen application, started by a
// script as the field's child with the SaveData as its argument. On the
// first visit the player registers the home country and, for a country
// with regions, the region (stored in save block 30); afterwards it opens
// straight on a rotating 3D globe with the home mark and a mark on every
// place whose mark the trade exchange or the wireless link has set. Keys
// or drags turn it, A or a tap zooms, X names the nearest marked place, B
// or the exit button leaves.
//
// Missing place, model or message files leave the globe without those
// places, models or texts; a place list past 1,024 entries is cut there
// with one line naming the member.
//
// Sources: globe_app.cpp, globe_places.cpp, globe_control.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate Globe_ProcessTemplate;
