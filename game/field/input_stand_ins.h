#pragma once
// What the field's event checks and step control ask of overworld features
// that come later: field actions and spin tiles, the registered item, the
// start menus, encounters, the poison and catching-zone steps, the
// area-name popup, the sign board and the player's looks. Each has its final name
// and arguments and does the least: it starts nothing and answers "no".
//
// Sources: input_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObjectManager;
struct PlayerAvatar;

inline constexpr u32 SIGN_BOARD_HIDE_AT_ONCE = 4;

int PlayerAvatar_TryFieldAction(FieldSystem *fieldSystem, s32 direction, u32 bits);
int PlayerAvatar_TrySpinTile(FieldSystem *fieldSystem);
int FieldSystem_UseRegisteredItem(FieldSystem *fieldSystem);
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
void PlayerAvatar_UseWalkingGraphics(PlayerAvatar *avatar);
void PlayerAvatar_UseRunningGraphics(PlayerAvatar *avatar);
void PlayerAvatar_ApplyStateRequests(PlayerAvatar *avatar);
bool PlayerAvatar_CanSurfOnto(FieldSystem *fieldSystem);
bool TileBehavior_IsClimbWallFacing(u32 behavior, s32 direction);
void MapObjectManager_PauseAll(MapObjectManager *manager);
void MapObjectManager_UnpauseAll(MapObjectManager *manager);
