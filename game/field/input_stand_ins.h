#pragma once
// What the field's event checks and step control ask of overworld features
// that come later: the start menus, encounters, the poison and
// catching-zone steps, the area-name popup and the sign board; and the two
// map-object calls the player's actions need (the sprite offset, the end of
// an attached effect). Each has its final name
// and arguments and does the least: it starts nothing and answers "no".
//
// Sources: input_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapObject;
struct MapObjectManager;
struct PlayerAvatar;

inline constexpr u32 SIGN_BOARD_HIDE_AT_ONCE = 4;

void StartMenu_Open(FieldSystem *fieldSystem);
// The end callback a script installs to open the start menu once it ends.
void StartMenu_OpenAfterScript(FieldSystem *fieldSystem);
void StartMenu_OpenUnionRoom(FieldSystem *fieldSystem);
void StartMenu_OpenLinkRoom(FieldSystem *fieldSystem);
int FieldEncounter_CheckStep(FieldSystem *fieldSystem);
// 0 nothing, 1 a creature is poisoned, 2 one was left at 1 hit point.
int Party_DoPoisonStep(FieldSystem *fieldSystem);
int FieldSystem_StepCounters(FieldSystem *fieldSystem);
void FieldSystem_HideAreaNamePopup(FieldSystem *fieldSystem);
void SignBoard_SetCommand(FieldSystem *fieldSystem, u32 command);
void MapObject_EndAttachedEffect(MapObject *object);
void MapObjectManager_PauseAll(MapObjectManager *manager);
void MapObjectManager_UnpauseAll(MapObjectManager *manager);
