#pragma once
// Trainers who see the player: after each step of the player the field's
// event check asks whether a trainer not yet beaten sees the player in a
// clear line (FieldSystem_CheckTrainerSight); one that does starts the
// trainer encounter script 3928 and fills the run's trainer records. The
// script then starts the approach task: the trainer turns, shows its icon
// (or pops out of the ground), walks up next to the player and the player
// turns to face it.
//
// Bounds: a double-battle trainer without a partner engages alone (record
// 0 only, encounter kind 0) rather than naming a missing partner; a
// direction outside 0-3 sees nothing; the approach task's record comes
// from the tail of heap 11 and a failed allocation starts nothing.
//
// Sources: trainer_sight.cpp, trainer_approach.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct MapObjectManager;
struct PlayerAvatar;
struct SysTask;

inline constexpr u16 TRAINER_SCRIPT_ENCOUNTER = 3928;

enum TrainerEncounterKind : u32 {
    TRAINER_ENCOUNTER_SINGLE = 0,
    TRAINER_ENCOUNTER_DOUBLE_PAIR = 1, // one double-battle trainer and its partner
    TRAINER_ENCOUNTER_TWO_TRAINERS = 2,
};

struct TrainerSight {
    s32 distance;
    s32 direction;
    s32 scriptId;
    u16 trainerId;
    s32 battleKind;
    MapObject *object;
};

// Trainer types 4-8 count as class 1 (facing direction); 2 watches all
// around; other classes do not watch.
u32 MapObject_GetSightClass(const MapObject *object);
// Tiles from the object to (playerX, playerZ) along the direction within
// range, or -1. Heights are not compared.
s32 MapObject_SightDistance(const MapObject *object, s32 direction, s32 range, s32 playerX, s32 playerZ);
// Whether anything but the player (or the range limit on the way) stands
// in the line of the given length.
bool MapObject_IsSightBlocked(const MapObject *object, s32 direction, s32 distance);
// The distance at which the trainer sees the player in a clear line, or -1.
s32 MapObject_CheckSightOfPlayer(const MapObject *object, const PlayerAvatar *avatar, s32 *directionOut);
s32 MapObject_CheckSightInDirection(const MapObject *object, const PlayerAvatar *avatar, s32 direction, s32 range);
u16 MapObject_GetTrainerId(const MapObject *object);
void TrainerSight_Fill(TrainerSight *sight, MapObject *object, s32 distance, s32 direction);
// The first active unbeaten trainer in array order (skipping skip) that
// sees the player: 1 and the record, else 0.
int FieldSystem_FindTrainerSeeingPlayer(FieldSystem *fieldSystem, MapObjectManager *manager, PlayerAvatar *avatar,
    const MapObject *skip, TrainerSight *out);
MapObject *FieldSystem_FindDoubleBattlePartner(FieldSystem *fieldSystem, MapObjectManager *manager,
    const MapObject *trainer, u16 trainerId);
// For trainer types 1-8: the other active object of the map with the same
// trainer id.
MapObject *MapObject_FindTrainerPartner(MapObject *object);
bool FieldSystem_IsTrainerReady(FieldSystem *fieldSystem, const MapObject *object);
// The sight check of the player's step: 1 when the encounter script was
// started (doubleBattlePossible: the party can fight a double battle).
int FieldSystem_CheckTrainerSight(FieldSystem *fieldSystem, u32 doubleBattlePossible);

// The approach of one trainer record (0 or 1) of an encounter; a task on
// the main list after the objects' (priority 255).
SysTask *TrainerApproach_Start(FieldSystem *fieldSystem, MapObject *trainer, PlayerAvatar *avatar, s32 direction,
    s32 distance, s32 unused, u32 encounterKind, u32 recordIndex);
bool TrainerApproach_IsDone(SysTask *task);
void TrainerApproach_End(SysTask *task);
