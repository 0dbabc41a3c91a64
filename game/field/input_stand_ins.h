#pragma once
// What the field's event checks and step control ask of overworld features
// that come later: field actions and spin tiles, the
// registered item, special trees, the grass radar, the
// day-care, encounters, the poison and catching-zone steps, the area-name
// popup and the player's looks. Each has its final name
// and arguments and does the least: it starts nothing and answers "no".
//
// Sources: input_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObjectManager;
struct PlayerAvatar;

int PlayerAvatar_TryFieldAction(FieldSystem *fieldSystem, s32 direction, u32 bits);
int PlayerAvatar_TrySpinTile(FieldSystem *fieldSystem);
int FieldSystem_UseRegisteredItem(FieldSystem *fieldSystem);
bool SpecialTree_CheckTalk(FieldSystem *fieldSystem, u16 *scriptId);
void GrassRadar_ChargeStep(FieldSystem *fieldSystem);
int DayCare_Step(FieldSystem *fieldSystem);
int FieldEncounter_CheckStep(FieldSystem *fieldSystem);
// 0 nothing, 1 a creature is poisoned, 2 one was left at 1 hit point.
int Party_DoPoisonStep(FieldSystem *fieldSystem);
int FieldSystem_StepCounters(FieldSystem *fieldSystem);
void FieldSystem_HideAreaNamePopup(FieldSystem *fieldSystem);
void PlayerAvatar_UseWalkingGraphics(PlayerAvatar *avatar);
void PlayerAvatar_UseRunningGraphics(PlayerAvatar *avatar);
void PlayerAvatar_ApplyStateRequests(PlayerAvatar *avatar);
bool PlayerAvatar_CanSurfOnto(FieldSystem *fieldSystem);
bool TileBehavior_IsClimbWallFacing(u32 behavior, s32 direction);
void MapObjectManager_PauseAll(MapObjectManager *manager);
void MapObjectManager_UnpauseAll(MapObjectManager *manager);
