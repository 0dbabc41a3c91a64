#pragma once
// What the link rooms borrow from the overworld, which sits above the link:
// the own avatar and the remote figures, the map's terrain and object
// events, the field's input pause, the trainer card, the battle start and
// script starts. The port registers the overworld's calls at start-up;
// without a registration (or with a null entry) the rooms behave as on an
// empty map: no figures, nothing blocked, nothing started.
//
// Sources: comm_player.cpp (registration).
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct PlayerAvatar;
struct SaveData;
struct String;
struct Window;

struct LinkRoomFieldAccess {
    PlayerAvatar *(*ownAvatar)(FieldSystem *fieldSystem);
    // Tile and facing of a figure.
    void (*avatarTile)(const PlayerAvatar *avatar, u16 *x, u16 *z, u8 *direction);
    // 0 standing, 1 moving; 1 on the frame a step began.
    u32 (*avatarMoveState)(const PlayerAvatar *avatar);
    u32 (*avatarStepBegan)(const PlayerAvatar *avatar);
    void (*setAvatarFacing)(PlayerAvatar *avatar, u32 direction);
    // 1 when the figure may start an action or interrupt the current one
    // (free, or bumping in place with actions 28-31).
    u32 (*avatarCanAct)(const PlayerAvatar *avatar);
    void (*avatarStartAction)(PlayerAvatar *avatar, u32 action);
    // The map object's status flags 128 and 256 (a pull's direction lock).
    void (*avatarSetPullFlags)(PlayerAvatar *avatar, u32 on);
    PlayerAvatar *(*newFigure)(FieldSystem *fieldSystem, u32 localId, u16 x, u16 z, u32 direction, u32 gender,
        u32 fixedLook);
    // Frees the figure's record; its map object goes too with deleteObject.
    void (*deleteFigure)(FieldSystem *fieldSystem, PlayerAvatar *avatar, u32 deleteObject);
    void (*deleteObjectWithLocalId)(FieldSystem *fieldSystem, u32 localId);
    void (*placeFigure)(PlayerAvatar *avatar, u16 x, u16 z, u32 direction);
    u32 (*isTerrainBlocked)(FieldSystem *fieldSystem, u16 x, u16 z);
    u32 (*isObjectEventAt)(FieldSystem *fieldSystem, u16 x, u16 z);
    u32 (*isInsideMap)(FieldSystem *fieldSystem, u16 x, u16 z);
    void (*pauseInput)();
    void (*resumeInput)();
    // The room flow's.
    SaveData *(*saveData)(FieldSystem *fieldSystem);
    void (*fillOwnCard)(FieldSystem *fieldSystem, void *card);
    u32 (*isFieldTaskRunning)(FieldSystem *fieldSystem);
    void (*startScript)(FieldSystem *fieldSystem, u16 scriptId);
    void (*startBattleWithParty)(FieldSystem *fieldSystem, const void *party, u32 battleKind);
    void (*startBattleWithSelection)(FieldSystem *fieldSystem, const u8 *selection, u32 battleKind);
    // The reception's screen: the field's layers, and its message window
    // (added when absent, framed in the options' style, printed at their
    // speed, or slowly at speed 1 with speed-up by button); the printer id.
    BgConfig *(*bgConfig)(FieldSystem *fieldSystem);
    u8 (*printMessage)(FieldSystem *fieldSystem, Window *window, const String *text, u32 slow);
    // The battle entry rules chosen on the field (32 bytes, or null), which
    // the link's player info carries; the drop forgets them.
    const void *(*entryRules)(FieldSystem *fieldSystem);
    void (*dropEntryRules)(FieldSystem *fieldSystem);
};

void LinkRoom_RegisterFieldAccess(const LinkRoomFieldAccess *access);
// Never null: an empty record when nothing was registered.
const LinkRoomFieldAccess *LinkRoom_GetFieldAccess();
