/*
 * Adapts the field's avatars, map, tasks, battles and messages to the plain function table that
 * the link room calls through. Most entries are thin: they turn results into 0 or 1, cast opaque
 * pointers back to their types and give a fixed answer when the field system is missing. Figures
 * are created here with a local id, and that id is how their map objects are found again later.
 * Nothing is stored in this code; the state stays in the field system and in the avatars.
 */
#include "game/link_rooms/link_room_field.h"

#include "game/field/map/map_events.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/screens/field_message.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/records/game_options.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/scripts/engine/script_manager.h"

namespace {

constexpr u32 kTilesPerCell = 32;
constexpr u32 kPullFlags = 128 | 256;

MapObjectManager *Objects(FieldSystem *fieldSystem)
{
    // The field system holds the manager as an untyped pointer; callers check it for null before
    // coming here.
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

PlayerAvatar *OwnAvatar(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
}

void AvatarTile(const PlayerAvatar *avatar, u16 *x, u16 *z, u8 *direction)
{
    *x = static_cast<u16>(PlayerAvatar_GetX(avatar));
    *z = static_cast<u16>(PlayerAvatar_GetZ(avatar));
    // Directions are 0-3. Anything else, a negative value included, becomes 0xFF, so a value such
    // as 4 never passes for a facing.
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    *direction = facing >= 0 && facing <= 3 ? static_cast<u8>(facing) : 0xFF;
}

u32 AvatarMoveState(const PlayerAvatar *avatar)
{
    const MapObject *object = PlayerAvatar_GetMapObject(avatar);
    // Gives 1 while the map object cannot take a new movement action. An avatar without an object
    // counts as standing still.
    return object != nullptr && !MapObject_CanStartMovementAction(object) ? 1 : 0;
}

u32 AvatarStepBegan(const PlayerAvatar *avatar)
{
    return PlayerAvatar_GetStepPhase(avatar) == PLAYER_STEP_BEGAN ? 1 : 0;
}

void SetAvatarFacing(PlayerAvatar *avatar, u32 direction)
{
    PlayerAvatar_SetDirection(avatar, static_cast<s32>(direction));
}

u32 AvatarCanAct(const PlayerAvatar *avatar)
{
    return PlayerAvatar_IsFree(avatar) ? 1 : 0;
}

void AvatarStartAction(PlayerAvatar *avatar, u32 action)
{
    // The range is half open: it starts at the slowest walk up and stops before the first walk in
    // place. Walking in place therefore runs under the stand class, as do the actions outside the
    // range. A new walking action must fall inside these bounds to be treated as a walk.
    const bool walk = action >= MOVEMENT_ACTION_WALK_SLOWER_UP && action < MOVEMENT_ACTION_WALK_IN_PLACE_SLOWER_UP;
    PlayerAvatar_StartAction(avatar, action, walk ? PLAYER_CLASS_WALK : PLAYER_CLASS_STAND);
}

void AvatarSetPullFlags(PlayerAvatar *avatar, u32 on)
{
    // Both status bits are set and cleared together; an avatar without a map object is left alone.
    if (MapObject *object = PlayerAvatar_GetMapObject(avatar); object != nullptr) {
        if (on != 0) {
            MapObject_SetStatus(object, kPullFlags);
        } else {
            MapObject_ClearStatus(object, kPullFlags);
        }
    }
}

// Creates a figure on the map for the given local id, or returns null when there is no object
// manager or the avatar cannot be made. The caller keeps the figure and gives it back through
// DeleteFigure.
PlayerAvatar *NewFigure(FieldSystem *fieldSystem, u32 localId, u16 x, u16 z, u32 direction, u32 gender, u32 fixedLook)
{
    if (fieldSystem == nullptr || fieldSystem->mapObjectManager == nullptr) {
        return nullptr;
    }
    PlayerAvatar *figure
        = PlayerAvatar_New(Objects(fieldSystem), x, z, static_cast<s32>(direction), 0, gender, fixedLook, nullptr);
    if (MapObject *object = figure != nullptr ? PlayerAvatar_GetMapObject(figure) : nullptr; object != nullptr) {
        // The id is set after creation, since PlayerAvatar_New is not given it. Without it
        // DeleteObjectWithLocalId could not find this object.
        object->localId = localId;
    }
    return figure;
}

// With deleteObject 0 just the avatar record goes and the map object stays behind;
// DeleteObjectWithLocalId can then remove it by its id.
void DeleteFigure(FieldSystem *, PlayerAvatar *avatar, u32 deleteObject)
{
    if (deleteObject != 0) {
        PlayerAvatar_Delete(avatar);
    } else {
        PlayerAvatar_FreeRecord(avatar);
    }
}

void DeleteObjectWithLocalId(FieldSystem *fieldSystem, u32 localId)
{
    if (fieldSystem == nullptr || fieldSystem->mapObjectManager == nullptr) {
        return;
    }
    // An id that no object carries is ignored, so this can be called without knowing whether the
    // figure is still there.
    if (MapObject *object = MapObjectManager_FindByLocalId(Objects(fieldSystem), localId); object != nullptr) {
        MapObject_Delete(object);
    }
}

void PlaceFigure(PlayerAvatar *avatar, u16 x, u16 z, u32 direction)
{
    if (MapObject *object = PlayerAvatar_GetMapObject(avatar); object != nullptr) {
        // Sets the tile and facing directly, with no movement action, and always at height 0.
        MapObject_SetTilePositionAndDirection(object, x, 0, z, static_cast<s32>(direction));
    }
}

u32 IsTerrainBlocked(FieldSystem *fieldSystem, u16 x, u16 z)
{
    // A missing field system counts as not blocked, whereas IsInsideMap answers that case with
    // outside.
    return fieldSystem != nullptr && TerrainAttributes_IsBlocked(fieldSystem, x, z) ? 1 : 0;
}

u32 IsObjectEventAt(FieldSystem *fieldSystem, u16 x, u16 z)
{
    if (fieldSystem == nullptr) {
        return 0;
    }
    // Looks at the positions in the map's event list, not at the live map objects, so an object
    // that has walked away still counts at its listed tile.
    const ObjectEvent *events = MapEvents_GetObjectEvents(fieldSystem);
    const u32 count = MapEvents_GetObjectEventCount(fieldSystem);
    for (u32 i = 0; events != nullptr && i < count; i++) {
        if (events[i].x == x && events[i].z == z) {
            return 1;
        }
    }
    return 0;
}

u32 IsInsideMap(FieldSystem *fieldSystem, u16 x, u16 z)
{
    if (fieldSystem == nullptr || fieldSystem->mapMatrix == nullptr) {
        return 0;
    }
    // The matrix is measured in cells of 32 tiles. With a width of 2, x 63 is inside and x 64 is
    // not. The coordinates are unsigned, so no lower bound is needed.
    return x < MapMatrix_GetWidth(fieldSystem->mapMatrix) * kTilesPerCell
            && z < MapMatrix_GetHeight(fieldSystem->mapMatrix) * kTilesPerCell
        ? 1
        : 0;
}

SaveData *SaveOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->saveData : nullptr;
}

void FillOwnCard(FieldSystem *fieldSystem, void *card)
{
    // The cast checks nothing: the caller's block must have room for a whole TrainerCardRecord.
    TrainerCard_Build(0, 0, 0, 255, fieldSystem, static_cast<TrainerCardRecord *>(card));
}

u32 IsFieldTaskRunning(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && FieldSystem_HasTask(fieldSystem) ? 1 : 0;
}

void StartScript(FieldSystem *fieldSystem, u16 scriptId)
{
    if (fieldSystem != nullptr) {
        ScriptManager_Start(fieldSystem, scriptId, nullptr);
    }
}

void StartBattleWithParty(FieldSystem *fieldSystem, const void *party, u32 battleKind)
{
    // The table passes the party as an untyped pointer, so the caller must hand in a real Party;
    // the battle kind goes through unchanged.
    FieldSystem_StartLinkBattleWithParty(fieldSystem, static_cast<const Party *>(party), battleKind);
}

void StartBattleWithSelection(FieldSystem *fieldSystem, const u8 *selection, u32 battleKind)
{
    FieldSystem_StartLinkBattleWithSelection(fieldSystem, selection, battleKind);
}

BgConfig *ReceptionLayers(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->bgConfig : nullptr;
}

// Prints a message in the field's message window and returns the printer's number, or 0xFF when
// there are no background layers to draw on. The window belongs to the caller and stays open
// afterwards.
u8 PrintReceptionMessage(FieldSystem *fieldSystem, Window *window, const String *text, u32 slow)
{
    if (fieldSystem == nullptr || fieldSystem->bgConfig == nullptr) {
        return 0xFF;
    }
    const Options *options = SaveData_GetOptions(fieldSystem->saveData);
    // A window already in use is kept, so a following message is drawn in the same one and is not
    // added twice.
    if (!Window_IsInUse(window)) {
        FieldMessage_AddWindow(fieldSystem->bgConfig, window, FIELD_MESSAGE_LAYER_MAIN);
    }
    // A map that showed no message yet has no font colours.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    // The frame is drawn before the text starts, so the printer writes into a prepared window.
    FieldMessage_DrawFrame(window, options);
    // The slow form does not hand the player's options to the printer, so the text setting does
    // not affect it; the normal form passes them on.
    if (slow != 0) {
        return FieldMessage_PrintTextEx(window, text, FIELD_MESSAGE_FONT, 1, 1, 0);
    }
    return FieldMessage_PrintText(window, text, options, 1);
}

const void *EntryRulesOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->entryRules : nullptr;
}

void DropEntryRules(FieldSystem *fieldSystem)
{
    if (fieldSystem != nullptr) {
        // This just forgets the pointer. The rules are not freed here, so their owner still has to
        // do that.
        fieldSystem->entryRules = nullptr;
    }
}

} // namespace

// The link room reaches the field through this table alone. Designated initialisers must follow
// the order of the struct's members, so a new entry goes at the matching place in both. The two
// input entries point straight at the field system's functions, whose signatures already fit.
const LinkRoomFieldAccess LinkRoomField_Access = {
    .ownAvatar = OwnAvatar,
    .avatarTile = AvatarTile,
    .avatarMoveState = AvatarMoveState,
    .avatarStepBegan = AvatarStepBegan,
    .setAvatarFacing = SetAvatarFacing,
    .avatarCanAct = AvatarCanAct,
    .avatarStartAction = AvatarStartAction,
    .avatarSetPullFlags = AvatarSetPullFlags,
    .newFigure = NewFigure,
    .deleteFigure = DeleteFigure,
    .deleteObjectWithLocalId = DeleteObjectWithLocalId,
    .placeFigure = PlaceFigure,
    .isTerrainBlocked = IsTerrainBlocked,
    .isObjectEventAt = IsObjectEventAt,
    .isInsideMap = IsInsideMap,
    .pauseInput = FieldSystem_PauseInput,
    .resumeInput = FieldSystem_ResumeInput,
    .saveData = SaveOf,
    .fillOwnCard = FillOwnCard,
    .isFieldTaskRunning = IsFieldTaskRunning,
    .startScript = StartScript,
    .startBattleWithParty = StartBattleWithParty,
    .startBattleWithSelection = StartBattleWithSelection,
    .bgConfig = ReceptionLayers,
    .printMessage = PrintReceptionMessage,
    .entryRules = EntryRulesOf,
    .dropEntryRules = DropEntryRules,
};
