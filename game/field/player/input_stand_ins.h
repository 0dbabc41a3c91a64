#pragma once
// Stands in for overworld features still to come; the overworld
// (game/field) replaces it.
//
// What the field's event checks and step control ask of overworld features
// that come later: the catching-zone step and the end of an attached
// effect the player's actions need. Each has its final name and arguments
// and does the least: it starts nothing and answers "no". Pausing and
// unpausing every object lives here beside them.
//
// Sources: input_stand_ins.cpp.
#include "game/field/windows/area_name_popup.h"
#include "game/field_effects/progress/rematch_steps.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct MapObjectManager;

void MapObject_EndAttachedEffect(MapObject *object);
void MapObjectManager_PauseAll(MapObjectManager *manager);
void MapObjectManager_UnpauseAll(MapObjectManager *manager);
