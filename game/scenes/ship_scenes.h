#pragma once
// The two ship scenes played after a ship leaves the harbour: the first
// (archive 120) and the second (archive 156). Both end at once and leave
// their 72-byte parameter block as given.
// Sources: ship_scenes.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate ShipScene_FirstProcessTemplate;
extern const ProcessTemplate ShipScene_SecondProcessTemplate;
