/*
 * Turns keys and the player's step phase into field events, or into movement when no event starts.
 * FieldSystem_HandleInput builds a FieldInput and picks a check function by location mode. Within
 * a check the first test that succeeds ends it with 1, so the order of tests is their priority.
 * Events start as scripts, warps, battles or menus, and warps go through starters installed from
 * outside. Besides that pointer and the trainer sight check, state lives in the field system, its
 * save data and the player avatar.
 */
#include "game/field/player/field_input.h"

#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/day_care/day_care.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/encounters/primed_trees.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_header.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/menu/item_field_use.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_actions.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/watch/watch_device.h"
#include "game/field/render/field_hblank.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/sign_board.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/encounter_hooks.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/field_events/tasks/party_helpers.h"
#include "game/link/comm_field.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/underground_visit.h"

namespace {

constexpr u16 kKeyA = 0x1;
constexpr u16 kKeyX = 0x400;
constexpr u16 kKeyY = 0x800;
constexpr u16 kDirectionKeys = 0xF0;
// Indexed by direction: 0 up, 1 down, 2 left, 3 right. The four bits add up to kDirectionKeys,
// 0x40 + 0x80 + 0x20 + 0x10 = 0xF0.
constexpr u16 kDirectionKey[4] = { 0x40, 0x80, 0x20, 0x10 };

constexpr u16 kTrainerTypeTalkScriptZero = 9;
constexpr u32 kPushAgainstGraphicsFirst = 91;
constexpr u32 kPushAgainstGraphicsLast = 96;
constexpr u32 kMoveFieldAction = 127;
constexpr u32 kMoveSurf = 57;
constexpr u32 kBadgeSurf = 3;
constexpr u32 kLevelScriptOnFrame = 1;
constexpr u16 kStepTotalMax = 10000;
constexpr u16 kFriendshipStepPeriod = 128;
constexpr u32 kFriendshipEventSteps = 5;
constexpr u32 kWatchEventEvent = 0;
constexpr u32 kWatchEventStep = 5;
constexpr u32 kLinkRoomLastId = 4;
constexpr s32 kFacingNone = -1;

// Tells the door starter how the door was used: pushed into from the tile before it, stepped onto,
// or left sideways from a 0x5E or 0x5F mat.
enum DoorKind : u32 {
    kDoorPushed = 1,
    kDoorStepped = 2,
    kDoorSide = 3,
};

// Null until installed. The three warp helpers test both this pointer and the member they need, so
// a missing starter means no warp is begun.
const FieldWarpStarters *sWarpStarters;
// Starts with the default check and the setter never stores null, so it can be called without a
// test.
TrainerSightCheck sTrainerSight = FieldSystem_CheckTrainerSight;

PlayerAvatar *AvatarOf(const FieldSystem *fieldSystem)
{
    return FieldSystem_GetPlayerAvatar(fieldSystem);
}

// Gives null when there is no save data, and callers have to allow for that.
VarsFlags *VarsOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData) : nullptr;
}

// Without save data every flag reads as not set.
bool CheckFlag(FieldSystem *fieldSystem, u32 flag)
{
    VarsFlags *vars = VarsOf(fieldSystem);
    return vars != nullptr && VarsFlags_CheckFlag(vars, flag);
}

Party *PartyOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetParty(fieldSystem->saveData) : nullptr;
}

bool PartyKnowsMove(FieldSystem *fieldSystem, u32 move)
{
    Party *party = PartyOf(fieldSystem);
    if (party == nullptr) {
        return false;
    }
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        if (BoxCreature_KnowsMove(Creature_GetBoxForm(Party_GetCreature(party, slot)), move)) {
            return true;
        }
    }
    return false;
}

// Counts the party members that could fight: an egg, an empty species or 0 HP does not count. A
// party of one healthy creature, one fainted and one egg gives 1, which is too few for a double
// battle.
u32 CountAbleCreatures(FieldSystem *fieldSystem)
{
    Party *party = PartyOf(fieldSystem);
    if (party == nullptr) {
        return 0;
    }
    u32 count = 0;
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
            && Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) == 0
            && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) != 0) {
            count++;
        }
    }
    return count;
}

s32 Facing(const FieldSystem *fieldSystem)
{
    return PlayerAvatar_GetDirection(AvatarOf(fieldSystem));
}

void StartScript(FieldSystem *fieldSystem, u16 scriptId, MapObject *object)
{
    ScriptManager_Start(fieldSystem, scriptId, object);
}

void PlainWarp(FieldSystem *fieldSystem, const Location *destination)
{
    if (sWarpStarters != nullptr && sWarpStarters->plain != nullptr) {
        sWarpStarters->plain(fieldSystem, destination);
    }
}

void DoorWarp(FieldSystem *fieldSystem, const Location *destination, u32 kind)
{
    if (sWarpStarters != nullptr && sWarpStarters->door != nullptr) {
        sWarpStarters->door(fieldSystem, destination, kind);
    }
}

void SpinWarp(FieldSystem *fieldSystem, const Location *destination)
{
    if (sWarpStarters != nullptr && sWarpStarters->spin != nullptr) {
        sWarpStarters->spin(fieldSystem, destination);
    }
}

MapObjectManager *ManagerOf(const FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

// The talk to the object in front: turn to it first when standing still.
void TalkToObject(FieldSystem *fieldSystem, MapObject *object)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    // The turn is made only between steps; during a step the script starts without it.
    if (PlayerAvatar_IsBetweenSteps(avatar)) {
        PlayerAvatar_TurnInPlace(avatar, Facing(fieldSystem));
    }
    // Objects of trainer type 9 run script 0 in place of their own script id.
    const u16 script = object->trainerType == kTrainerTypeTalkScriptZero ? 0 : static_cast<u16>(object->scriptId);
    StartScript(fieldSystem, script, object);
}

// A negative result means no event, so script id 0 still counts as one.
bool TryBgEventAhead(FieldSystem *fieldSystem)
{
    const s32 script = FieldSystem_FindBgEventAhead(fieldSystem, MapEvents_GetBgEvents(fieldSystem),
        MapEvents_GetBgEventCount(fieldSystem));
    if (script < 0) {
        return false;
    }
    StartScript(fieldSystem, static_cast<u16>(script), nullptr);
    return true;
}

// The tile is chosen by the step direction, while the script lookup tests the facing direction for
// its rows that need the player to face up.
bool TryBehaviorScriptAhead(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    const u32 behavior = PlayerAvatar_GetBehaviorAhead(avatar, PlayerAvatar_GetStepDirection(avatar));
    const s32 script = FieldEvents_GetBehaviorScript(fieldSystem, behavior);
    if (script < 0) {
        return false;
    }
    StartScript(fieldSystem, static_cast<u16>(script), nullptr);
    return true;
}

void OpenStartMenu(FieldSystem *fieldSystem)
{
    FieldSound_PlayEffect(SOUND_MENU_OPEN);
    StartMenu_Open(fieldSystem);
}

// Answers only when the player faces up. An object ahead with graphics 91 to 96, both ends
// included, comes before a background event on the same tile. It needs no A press: an ended step
// or a direction held toward the facing side is enough.
bool CheckPushAgainst(FieldSystem *fieldSystem)
{
    if (Facing(fieldSystem) != 0) {
        return false;
    }
    MapObject *object = nullptr;
    if (FieldSystem_GetFacingObject(fieldSystem, &object) && object->graphicsId >= kPushAgainstGraphicsFirst
        && object->graphicsId <= kPushAgainstGraphicsLast) {
        StartScript(fieldSystem, static_cast<u16>(object->scriptId), object);
        return true;
    }
    s32 x = 0;
    s32 z = 0;
    FieldSystem_GetFacingTile(fieldSystem, &x, &z);
    const s32 script = MapEvents_FindFacingUpBgEventAt(MapEvents_GetBgEvents(fieldSystem),
        MapEvents_GetBgEventCount(fieldSystem), x, z);
    if (script < 0) {
        return false;
    }
    StartScript(fieldSystem, static_cast<u16>(script), nullptr);
    return true;
}

bool CheckWildEncounter(FieldSystem *fieldSystem)
{
    // With this flag set the park's own check replaces the ordinary one completely, so a refusal
    // here does not fall through to a normal wild encounter.
    if (CheckFlag(fieldSystem, FLAG_MIGRATION_PARK)) {
        const PlayerAvatar *avatar = AvatarOf(fieldSystem);
        if (MigrationPark_CheckEncounter(fieldSystem, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar)) == 0) {
            return false;
        }
        BattleSetup *setup = MigrationPark_NewBattleSetup(fieldSystem);
        // No setup means no battle, and the step is treated as if nothing was met.
        if (setup == nullptr) {
            return false;
        }
        FieldSystem_StartParkBattle(fieldSystem, setup);
        return true;
    }
    // Maps without encounter data stop here, before the step check is asked.
    if (!MapHeader_HasEncounterData(static_cast<u32>(fieldSystem->location->mapId))) {
        return false;
    }
    return WildEncounter_CheckStep(fieldSystem) != 0;
}

bool CheckCoordEvent(FieldSystem *fieldSystem)
{
    const s32 script = FieldSystem_FindCoordEvent(fieldSystem, MapEvents_GetCoordEvents(fieldSystem),
        MapEvents_GetCoordEventCount(fieldSystem));
    if (script < 0) {
        return false;
    }
    StartScript(fieldSystem, static_cast<u16>(script), nullptr);
    return true;
}

// Gives the direction to arrive in, and leaves it untouched for facing up or down. On a 0x6A tile
// the direction is mirrored, so facing 2 arrives as 3; on a 0x6B tile it stays 2.
bool DoorDirection(u32 behavior, s32 facing, s32 *direction)
{
    if (facing != 2 && facing != 3) {
        return false;
    }
    *direction = TileBehavior_Is6A(behavior) ? (facing == 2 ? 3 : 2) : facing;
    return true;
}

// Handles warps that start by standing on a tile, without a push. The tile's behavior must be one
// of the warping kinds and a warp event must lie there; the behavior also decides which starter is
// used.
bool CheckStepWarp(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    const s32 x = PlayerAvatar_GetX(avatar);
    const s32 z = PlayerAvatar_GetZ(avatar);
    const u32 behavior = PlayerAvatar_GetCurrentBehavior(avatar);
    s32 direction = Facing(fieldSystem);
    const bool door = TileBehavior_Is6A(behavior) || TileBehavior_Is6B(behavior);
    if (door && !DoorDirection(behavior, direction, &direction)) {
        // A door is only walked through sideways.
        Debug_AssertFailed();
        return false;
    }
    const bool spin = TileBehavior_Is67(behavior);
    if (!door && !spin && !TileBehavior_Is64(behavior) && !TileBehavior_Is6E(behavior)) {
        return false;
    }
    Location destination {};
    // The lookup also saves the entrance location, so it comes after the behavior tests and an
    // ordinary tile leaves the save data alone.
    if (!FieldSystem_GetWarpAt(fieldSystem, x, z, &destination)) {
        return false;
    }
    // The arrival direction depends on the kind: a door uses the direction worked out above, a
    // spin warp keeps what the lookup filled in, and a plain warp arrives facing up.
    if (door) {
        destination.direction = direction;
        DoorWarp(fieldSystem, &destination, kDoorStepped);
    } else if (spin) {
        SpinWarp(fieldSystem, &destination);
    } else {
        destination.direction = 0;
        PlainWarp(fieldSystem, &destination);
    }
    return true;
}

// The push direction each warp mat the player stands on answers.
s32 MatPushDirection(u32 behavior)
{
    // Mats answer right, left or down; none answers up.
    if (TileBehavior_Is62(behavior) || TileBehavior_Is6C(behavior) || TileBehavior_Is5E(behavior)) {
        return 3;
    }
    if (TileBehavior_Is63(behavior) || TileBehavior_Is6D(behavior) || TileBehavior_Is5F(behavior)) {
        return 2;
    }
    if (TileBehavior_Is65(behavior) || TileBehavior_Is6F(behavior)) {
        return 1;
    }
    // A real push is 0 to 3, so -1 can never match it and a tile that is no mat fails the caller's
    // comparison.
    return kFacingNone;
}

// A missing manager, query or player object counts as not blocked, which makes the push check skip
// its door branch and go on to the mats.
bool IsTileAheadBlocked(FieldSystem *fieldSystem, s32 x, s32 z)
{
    const MapObjectManager *manager = ManagerOf(fieldSystem);
    const MapObject *object = PlayerAvatar_GetMapObject(AvatarOf(fieldSystem));
    if (manager == nullptr || manager->terrainBlockQuery == nullptr || object == nullptr) {
        return false;
    }
    return manager->terrainBlockQuery(fieldSystem, &object->position, x, z, nullptr) != 0;
}

// Handles warps that need the player to push in the facing direction. A door in the blocked tile
// ahead is tried first, then a mat under the player. The push direction is present only while the
// key for the facing direction is held.
bool CheckPushWarp(FieldInput *input, FieldSystem *fieldSystem)
{
    if (input->pushDirection == FIELD_INPUT_NO_DIRECTION) {
        return false;
    }
    const s32 push = input->pushDirection;
    const u32 kind = FieldSystem_GetMapGimmickKind(fieldSystem);
    const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(fieldSystem);
    // On maps of gimmick kind 4 the hook sees the push before any warp and can use it up.
    if (kind == 4 && hooks->push != nullptr && hooks->push(fieldSystem, push) != 0) {
        return true;
    }
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    s32 x = 0;
    s32 z = 0;
    FieldSystem_GetFacingTile(fieldSystem, &x, &z);
    Location destination {};
    // A door tile is looked for only when the way ahead is blocked. If it is no door or has no
    // warp, control falls on to the mat test.
    if (IsTileAheadBlocked(fieldSystem, x, z)) {
        if (TileBehavior_Is69(PlayerAvatar_GetBehaviorInDirection(avatar, push))
            && FieldSystem_GetWarpAt(fieldSystem, x, z, &destination)) {
            s32 direction = push;
            // Gimmick kind 2 may change the arrival direction; otherwise the player arrives facing
            // the way of the push.
            if (kind == 2 && hooks->adjustWarpDirection != nullptr) {
                direction = hooks->adjustWarpDirection(fieldSystem, x, z, direction);
            }
            destination.direction = direction;
            DoorWarp(fieldSystem, &destination, kDoorPushed);
            return true;
        }
    }
    const u32 behavior = PlayerAvatar_GetCurrentBehavior(avatar);
    // The direction is compared first, so the warp lookup and its write to the save happen only on
    // a matching push: a 0x65 mat needs 1, down.
    if (MatPushDirection(behavior) != push
        || !FieldSystem_GetWarpAt(fieldSystem, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar), &destination)) {
        return false;
    }
    destination.direction = push;
    // These two mats use the door starter as side doors, while the other mats warp plainly.
    if (behavior == 0x5E || behavior == 0x5F) {
        DoorWarp(fieldSystem, &destination, kDoorSide);
    } else {
        PlainWarp(fieldSystem, &destination);
    }
    return true;
}

// The count lives in a script variable and so lasts between calls. The step that brings it from
// 127 to 128 resets it to 0 and updates each party member, so friendship changes on every 128th
// counted step.
void FriendshipStep(FieldSystem *fieldSystem)
{
    VarsFlags *vars = VarsOf(fieldSystem);
    if (vars == nullptr) {
        return;
    }
    u16 *steps = VarsFlags_GetVarAddress(vars, VAR_FRIENDSHIP_STEPS);
    if (++*steps < kFriendshipStepPeriod) {
        return;
    }
    *steps = 0;
    Party *party = PartyOf(fieldSystem);
    const u32 place = MapHeader_GetPlaceNameId(static_cast<u32>(fieldSystem->location->mapId));
    for (u32 slot = 0; party != nullptr && slot < Party_GetCount(party); slot++) {
        Creature_UpdateFriendship(Party_GetCreature(party, slot), kFriendshipEventSteps, place);
    }
}

// The total stops at 10000, so it can never wrap round in its 16 bits.
void CountStep(FieldSystem *fieldSystem)
{
    VarsFlags *vars = VarsOf(fieldSystem);
    if (vars == nullptr) {
        return;
    }
    u16 *total = VarsFlags_GetVarAddress(vars, VAR_STEP_TOTAL);
    if (*total < kStepTotalMax) {
        ++*total;
    }
}

// The saved counter runs 1, 2, 3, 0 and poison acts when it reaches 0, on every fourth counted
// step. The mask also brings a larger stored value back into this range.
bool CheckPoisonStep(FieldSystem *fieldSystem)
{
    if (fieldSystem->saveData == nullptr) {
        return false;
    }
    u16 *counter = FieldSaveState_GetStepCounter(SaveData_GetFieldSaveState(fieldSystem->saveData));
    *counter = (*counter + 1) & 3;
    if (*counter != 0) {
        return false;
    }
    const u32 place = MapHeader_GetPlaceNameId(static_cast<u32>(fieldSystem->location->mapId));
    const u32 poisoned = Party_ApplyPoisonStep(PartyOf(fieldSystem), place);
    // The wobble is shown for any poison effect, but only the case below starts a script; in the
    // other cases the step goes on to the later checks.
    if (poisoned != POISON_STEP_NONE && fieldSystem->mapContext != nullptr) {
        PoisonWobble_Start(static_cast<PoisonWobble *>(fieldSystem->mapContext->poisonWobble));
    }
    if (poisoned != POISON_STEP_BROUGHT_TO_ONE) {
        return false;
    }
    StartScript(fieldSystem, SCRIPT_POISON_FAINT, nullptr);
    return true;
}

bool CheckDayCareStep(FieldSystem *fieldSystem)
{
    // Zero means nothing happened. Otherwise the hatched egg is added to the records before its
    // script starts.
    if (DayCare_Step(fieldSystem) == 0) {
        return false;
    }
    GameRecords_Increment(SaveData_GetGameRecords(FieldSystem_GetSaveData(fieldSystem)), GAME_RECORD_EGGS_HATCHED);
    StartScript(fieldSystem, SCRIPT_DAY_CARE, nullptr);
    return true;
}

// Everything an ended walk can cause, in order of priority. The first event ends it, so a step
// that starts a coordinate event or a warp does not advance the step counters further down.
bool CheckStep(FieldSystem *fieldSystem)
{
    const u32 kind = FieldSystem_GetMapGimmickKind(fieldSystem);
    const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(fieldSystem);
    // Only gimmick kind 3 and the alternate world have their step hook called here; it runs before
    // all other step events and can replace them.
    if ((kind == 3 || kind == MAP_GIMMICK_ALTERNATE_WORLD) && hooks->step != nullptr
        && hooks->step(fieldSystem) != 0) {
        return true;
    }
    if (PlayerAvatar_TrySpinTile(fieldSystem) != 0 || CheckCoordEvent(fieldSystem)) {
        return true;
    }
    if (CheckStepWarp(fieldSystem)) {
        // Reads the player's tile and the current map, so it relies on both still being those of
        // the map being left after the warp has been started.
        FieldSystem_RememberWorldExit(fieldSystem);
        return true;
    }
    // Steps made under forced movement stop here. They can still hit coordinate events and warps,
    // but they add nothing to the watch, poison, day care or friendship counts.
    if (PlayerAvatar_HasStateBits(AvatarOf(fieldSystem), PLAYER_STATE_FORCED_MOVE)) {
        return false;
    }
    FieldSystem_NotifyWatch(fieldSystem, kWatchEventStep, 1);
    // The catching zone's steps come with the zone.
    if (CheckPoisonStep(fieldSystem) || CheckDayCareStep(fieldSystem)) {
        return true;
    }
    FieldSystem_StepCounters(fieldSystem);
    GrassRadar_ChargeStep(fieldSystem);
    // When this starts an event, the step is left out of the friendship count and the step total.
    if (FieldSystem_CountItemSteps(FieldSystem_GetSaveData(fieldSystem), fieldSystem) != 0) {
        return true;
    }
    FriendshipStep(fieldSystem);
    CountStep(fieldSystem);
    return false;
}

// Answers the A press, nearest thing first: an object, a background event, a special tree, the
// behavior of the tile ahead, and last the map gimmick. The later tests are reached only when the
// earlier ones find nothing.
bool CheckTalk(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    MapObject *object = nullptr;
    if (FieldSystem_GetFacingObject(fieldSystem, &object)) {
        TalkToObject(fieldSystem, object);
        return true;
    }
    const u32 orientation = PlayerAvatar_GetOrientation(avatar);
    // Background events are tried only for orientation 0 or 1, and trees only for 0.
    if (orientation <= 1 && TryBgEventAhead(fieldSystem)) {
        return true;
    }
    u16 treeScript = 0;
    if (orientation == 0 && SpecialTree_CheckTalk(fieldSystem, &treeScript)) {
        StartScript(fieldSystem, treeScript, nullptr);
        return true;
    }
    if (TryBehaviorScriptAhead(fieldSystem)) {
        return true;
    }
    const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(fieldSystem);
    s32 x = 0;
    s32 z = 0;
    FieldSystem_GetFacingTile(fieldSystem, &x, &z);
    // The hooks are read with no test of the kind, so MapGimmick_GetEventHooks has to give a valid
    // table on every map; single hooks in it may be null.
    return hooks->check != nullptr && hooks->check(fieldSystem, x, z, Facing(fieldSystem)) != 0;
}

bool IsAltWorld(const FieldSystem *fieldSystem)
{
    return FieldSystem_GetMapGimmickKind(fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD;
}

// Clears the field's overlays so that they do not stay up during the event, and tells the watch
// about it. The normal mode also clears the move state, which the alternate world leaves as it is.
void AfterEventStarted(FieldSystem *fieldSystem, bool clearMoveState)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    FieldSystem_HideAreaNamePopup(fieldSystem);
    FieldSystem_SetSignBoardCommandNow(fieldSystem, SIGN_BOARD_HIDE);
    if (clearMoveState) {
        PlayerAvatar_ClearMoveState(avatar);
    }
    PlayerAvatar_UseWalkingGraphics(avatar);
    FieldSystem_NotifyWatch(fieldSystem, kWatchEventEvent, 1);
}

void MovePlayer(FieldSystem *fieldSystem, const FieldInput &input)
{
    // The watch's touch-held flag goes to the step control.
    PlayerAvatar_Update(AvatarOf(fieldSystem), fieldSystem->landDataLoader, kFacingNone, input.newKeys,
        input.heldKeys, WatchDevice_IsTouchHeld(FieldSystem_GetWatchDevice(fieldSystem)));
}

} // namespace

// Stores the pointer and does not copy the table, so the table must outlive its use here. Null
// takes the starters away.
void FieldInput_SetWarpStarters(const FieldWarpStarters *starters)
{
    sWarpStarters = starters;
}

// Passing null brings the default check back.
void FieldInput_SetTrainerSightCheck(TrainerSightCheck check)
{
    sTrainerSight = check != nullptr ? check : FieldSystem_CheckTrainerSight;
}

// A running task blocks field input, so an event that runs as a task is not interrupted by another
// one from the keys.
bool FieldSystem_IsInputHandled(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock->inputPaused == 0 && fieldSystem->mapActive != 0 && fieldSystem->task == nullptr;
}

// Direction 0 is up, so the directions need their own empty value: a merely zeroed input would
// read as up being held. The key fields are not touched.
void FieldInput_Clear(FieldInput *input)
{
    input->bits = 0;
    input->keyDirection = FIELD_INPUT_NO_DIRECTION;
    input->pushDirection = FIELD_INPUT_NO_DIRECTION;
}

// Button bits are set only between steps, so an A press in mid-step starts no talk. Both
// directions are filled in whatever the phase. The step phase must be up to date before this is
// called.
void FieldInput_Build(FieldInput *input, FieldSystem *fieldSystem, u16 newKeys, u16 heldKeys)
{
    FieldInput_Clear(input);
    input->newKeys = newKeys;
    input->heldKeys = heldKeys;
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    const u32 phase = PlayerAvatar_GetStepPhase(avatar);
    const bool between = phase == PLAYER_STEP_IDLE || phase == PLAYER_STEP_ENDED;
    if (phase == PLAYER_STEP_ENDED) {
        input->bits |= FIELD_INPUT_STEP_ENDED;
        // An ended step counts as a walk only when the move input was a step. Step events and
        // their counters depend on this bit, while encounters need only the ended step.
        if (PlayerAvatar_GetMoveInput(avatar) == PLAYER_MOVE_STEP) {
            input->bits |= FIELD_INPUT_WALK_ENDED;
        }
    }
    if (between) {
        if (newKeys & kKeyA) {
            input->bits |= FIELD_INPUT_CHECK;
        }
        if (newKeys & kKeyX) {
            input->bits |= FIELD_INPUT_MENU;
        }
        if (newKeys & kKeyY) {
            input->bits |= FIELD_INPUT_USE_ITEM;
        }
        if (heldKeys & kDirectionKeys) {
            input->bits |= FIELD_INPUT_DIR_HELD | FIELD_INPUT_DIR_PUSHED;
        }
    }
    // This is the direction the avatar reads from the keys, whatever way it faces.
    const s32 direction = PlayerAvatar_DirectionFromKeys(avatar, newKeys, heldKeys);
    if (direction >= 0 && direction <= 3) {
        input->keyDirection = static_cast<u8>(direction);
    }
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    // A push needs the key of the facing direction itself. Facing left, 2, with 0x20 held gives 2;
    // with only 0x40 held there is no push.
    if (facing >= 0 && facing <= 3 && (heldKeys & kDirectionKey[facing])) {
        input->pushDirection = static_cast<u8>(facing);
    }
}

void FieldSystem_HandleInput(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    // The checks use the avatar and its map object without testing them again, so both must exist
    // before input counts as handled.
    bool handled = FieldSystem_IsInputHandled(fieldSystem) && avatar != nullptr
        && PlayerAvatar_GetMapObject(avatar) != nullptr;
    FieldInput input {};
    FieldInput_Clear(&input);
    if (handled) {
        // Must come first, because FieldInput_Build reads the phase this sets.
        PlayerAvatar_UpdateStepPhase(avatar);
        FieldInput_Build(&input, fieldSystem, static_cast<u16>(Input_NewKeys()), static_cast<u16>(Input_HeldKeys()));
    }
    s32 mode = fieldSystem->locationMode;
    // This one map uses the normal checks whatever the location mode says.
    if (fieldSystem->location != nullptr && fieldSystem->location->mapId == MAP_ID_ALWAYS_NORMAL_INPUT) {
        mode = LOCATION_MODE_NORMAL;
    }
    switch (mode) {
    case LOCATION_MODE_ALTERNATE_WORLD:
        if (!handled) {
            return;
        }
        // Returning here leaves the avatar without its update on the call that starts an event.
        if (FieldEvents_CheckAlternateWorld(&input, fieldSystem)) {
            AfterEventStarted(fieldSystem, false);
            return;
        }
        // An A press that started nothing still hides the area name.
        if (input.newKeys & kKeyA) {
            FieldSystem_HideAreaNamePopup(fieldSystem);
        }
        MovePlayer(fieldSystem, input);
        return;
    case LOCATION_MODE_LINK_ROOM:
        // The field update below must run on every call so that linked players keep going. An
        // event, or a link that is not ready, only lowers the flag given to it.
        if (handled && (CommPlayer_IsReady() == 0 || FieldEvents_CheckLinkRoom(&input, fieldSystem))) {
            handled = false;
        }
        CommPlayer_FieldUpdate(fieldSystem, handled ? 1 : 0);
        return;
    case LOCATION_MODE_UNDERGROUND:
        // Alone (no linked players yet) the underground takes input.
        if (handled && (CommPlayer_GetMan() == nullptr || CommPlayer_IsReady() != 0)) {
            // The result is not used, so unlike in the link room a started script does not lower
            // the flag given to the field update.
            FieldEvents_CheckUnderground(&input, fieldSystem);
        }
        CommPlayer_FieldUpdate(fieldSystem, handled ? 1 : 0);
        return;
    case LOCATION_MODE_UNION_ROOM:
        if (!handled || FieldEvents_CheckUnionRoom(&input, fieldSystem)) {
            return;
        }
        // Passes 0 where the other modes pass the watch's touch state.
        PlayerAvatar_Update(avatar, fieldSystem->landDataLoader, kFacingNone, input.newKeys, input.heldKeys, 0);
        return;
    default:
        if (!handled) {
            return;
        }
        if (FieldEvents_CheckNormal(&input, fieldSystem)) {
            AfterEventStarted(fieldSystem, true);
            return;
        }
        if (input.newKeys & kKeyA) {
            FieldSystem_HideAreaNamePopup(fieldSystem);
        }
        MovePlayer(fieldSystem, input);
        return;
    }
}

// The order below is the priority: the map's frame script, trainers, the ended walk, field
// actions, the ended step, pushing, talk, push warps, the registered item and the start menu.
// Moving a test changes which event wins when several are possible in the same call.
int FieldEvents_CheckNormal(FieldInput *input, FieldSystem *fieldSystem)
{
    if (FieldSystem_RunLevelScript(fieldSystem, kLevelScriptOnFrame)) {
        return 1;
    }
    const u32 kind = FieldSystem_GetMapGimmickKind(fieldSystem);
    const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(fieldSystem);
    // Two creatures able to fight are enough for a double battle, and so is a following partner,
    // even with a single able creature of the player's own.
    const u32 doubleBattle = CountAbleCreatures(fieldSystem) >= 2 || CheckFlag(fieldSystem, FLAG_PARTNER_FOLLOWS);
    // On gimmick kind 2 the hook replaces the trainer check altogether; without a hook nobody sees
    // the player there.
    const bool seen = kind == 2 ? hooks->sight != nullptr && hooks->sight(fieldSystem) != 0
                                : sTrainerSight(fieldSystem, doubleBattle) != 0;
    if (seen) {
        // The player's move state is cleared and all objects are paused, so nothing walks on while
        // the trainer's event begins.
        PlayerAvatar_ClearMoveState(AvatarOf(fieldSystem));
        MapObjectManager_PauseAll(ManagerOf(fieldSystem));
        return 1;
    }
    if (input->bits & FIELD_INPUT_WALK_ENDED) {
        // The mark is cleared before the step events, so a script started by this step already
        // finds it clear.
        if (VarsFlags *vars = VarsOf(fieldSystem)) {
            VarsFlags_ClearFlag(vars, FLAG_WALK_ENDED_MARK);
        }
        if (CheckStep(fieldSystem)) {
            return 1;
        }
    }
    // Three separate permissions gathered as bits: 1 for the flag, 2 for a party member knowing
    // the move, 4 from the alternate world's hook. The flag and the move together give 3.
    u32 actionBits = CheckFlag(fieldSystem, FLAG_FIELD_ACTION_1) ? 1 : 0;
    if (PartyKnowsMove(fieldSystem, kMoveFieldAction)) {
        actionBits |= 2;
    }
    if (kind == MAP_GIMMICK_ALTERNATE_WORLD && hooks->allowsFieldAction != nullptr
        && hooks->allowsFieldAction(fieldSystem) != 0) {
        actionBits |= 4;
    }
    // The input's empty value is turned into -1, the form the avatar and the hook below work with.
    const s32 keyDirection = input->keyDirection == FIELD_INPUT_NO_DIRECTION ? kFacingNone : input->keyDirection;
    if (PlayerAvatar_TryFieldAction(fieldSystem, AvatarOf(fieldSystem), keyDirection, actionBits) != 0) {
        return 1;
    }
    if (input->bits & FIELD_INPUT_STEP_ENDED) {
        // A wild encounter comes before the object or event being pushed against.
        if (CheckWildEncounter(fieldSystem) || CheckPushAgainst(fieldSystem)) {
            return 1;
        }
        if (kind == MAP_GIMMICK_ALTERNATE_WORLD && hooks->stepEnded != nullptr
            && hooks->stepEnded(fieldSystem, keyDirection == kFacingNone ? Facing(fieldSystem) : keyDirection) != 0) {
            return 1;
        }
    }
    // The held key must agree with the facing direction, so pressing up only to turn does not
    // start the script at once.
    if ((input->bits & FIELD_INPUT_DIR_HELD) && Facing(fieldSystem) == keyDirection && CheckPushAgainst(fieldSystem)) {
        return 1;
    }
    if ((input->bits & FIELD_INPUT_CHECK) && CheckTalk(fieldSystem)) {
        return 1;
    }
    if (input->bits & FIELD_INPUT_DIR_PUSHED) {
        if (kind == MAP_GIMMICK_ALTERNATE_WORLD) {
            // In the alternate world the hook's result is ignored and no push warp is tried, so
            // the item and menu checks below still run.
            if (hooks->push != nullptr && input->pushDirection != FIELD_INPUT_NO_DIRECTION) {
                hooks->push(fieldSystem, input->pushDirection);
            }
        } else if (CheckPushWarp(input, fieldSystem)) {
            // A pushed door lies on the tile ahead and not under the player, which is why the
            // function also searches the facing tile.
            FieldSystem_RememberWorldExit(fieldSystem);
            return 1;
        }
    }
    // An item that could not be used returns 0 and leaves the call open for the menu and movement.
    if ((input->bits & FIELD_INPUT_USE_ITEM) && FieldSystem_UseRegisteredItem(fieldSystem) != 0) {
        return 1;
    }
    // On a map without a place name the X press does nothing, and movement goes on.
    if ((input->bits & FIELD_INPUT_MENU) && MapHeader_HasPlaceName(fieldSystem)) {
        OpenStartMenu(fieldSystem);
        return 1;
    }
    return 0;
}

// A shorter list than the normal one: trainers, step events, encounters and field actions are not
// tested. The menu opens here whether or not the map has a place name.
int FieldEvents_CheckAlternateWorld(FieldInput *input, FieldSystem *fieldSystem)
{
    if (FieldSystem_RunLevelScript(fieldSystem, kLevelScriptOnFrame)) {
        return 1;
    }
    if (input->bits & FIELD_INPUT_CHECK) {
        MapObject *object = nullptr;
        if (FieldSystem_GetFacingObject(fieldSystem, &object)) {
            TalkToObject(fieldSystem, object);
            return 1;
        }
        // The background event is tried in any orientation, unlike in the normal talk.
        if (TryBgEventAhead(fieldSystem) || TryBehaviorScriptAhead(fieldSystem)) {
            return 1;
        }
    }
    if ((input->bits & FIELD_INPUT_DIR_PUSHED) && CheckPushWarp(input, fieldSystem)) {
        return 1;
    }
    if ((input->bits & FIELD_INPUT_USE_ITEM) && FieldSystem_UseRegisteredItem(fieldSystem) != 0) {
        return 1;
    }
    if (input->bits & FIELD_INPUT_MENU) {
        OpenStartMenu(fieldSystem);
        return 1;
    }
    return 0;
}

// Once a child is connected, only the group script can start: talking, leaving and the menu are
// all held back. Returning 0 in that state still lets the player move.
int FieldEvents_CheckUnionRoom(FieldInput *input, FieldSystem *fieldSystem)
{
    if (CommField_IsAnyChildConnected()) {
        bool profile = false;
        for (u32 id = 1; id <= kLinkRoomLastId; id++) {
            // One profile among ids 1 to 4 is enough, and after the first is found the remaining
            // ids are not asked.
            profile = profile || CommField_HasProfileFrom(id);
        }
        // Both a received profile and at least two connected are needed; with only one of them the
        // function waits for a later call.
        if (profile && CommField_CountConnected() >= 2) {
            StartScript(fieldSystem, SCRIPT_UNION_ROOM_GROUP, nullptr);
            return 1;
        }
        return 0;
    }
    MapObject *object = nullptr;
    if ((input->bits & FIELD_INPUT_CHECK) && FieldSystem_GetFacingObject(fieldSystem, &object)) {
        PlayerAvatar *avatar = AvatarOf(fieldSystem);
        if (PlayerAvatar_IsBetweenSteps(avatar)) {
            PlayerAvatar_TurnInPlace(avatar, Facing(fieldSystem));
        }
        // The busy state is set before the script starts, so it already holds when the
        // conversation begins.
        CommField_SetLocalBusy();
        StartScript(fieldSystem, static_cast<u16>(object->scriptId), object);
        return 1;
    }
    if ((input->bits & FIELD_INPUT_WALK_ENDED)
        && TileBehavior_Is67(PlayerAvatar_GetCurrentBehavior(AvatarOf(fieldSystem)))) {
        // Leaving the union room ends it (its context and link would
        // otherwise run on where the player went) and goes back to where it
        // was entered, in mode 0.
        if (fieldSystem->saveData != nullptr && sWarpStarters != nullptr && sWarpStarters->leaveLinkRoom != nullptr) {
            sWarpStarters->leaveLinkRoom(fieldSystem);
        }
        return 1;
    }
    // The menu is refused once a second participant is connected.
    if ((input->bits & FIELD_INPUT_MENU) && CommField_CountConnected() <= 1) {
        FieldSound_PlayEffect(SOUND_MENU_OPEN);
        StartMenu_OpenUnionRoom(fieldSystem);
        CommField_NoticeMenu();
        return 1;
    }
    return 0;
}

// The exit works even when the player is not roaming, since it is tested first; talking and the
// menu need roaming.
int FieldEvents_CheckLinkRoom(FieldInput *input, FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    // Standing on the mat is not enough: the player must face down and hold down.
    if (TileBehavior_Is65(PlayerAvatar_GetCurrentBehavior(avatar)) && input->pushDirection == 1) {
        StartScript(fieldSystem, SCRIPT_LINK_ROOM_EXIT, nullptr);
        return 1;
    }
    if (FieldComm_IsRoaming() == 0) {
        return 0;
    }
    if (input->bits & FIELD_INPUT_CHECK) {
        MapObject *object = nullptr;
        // Objects that stand for players are not given a script of their own; they go to the
        // link's own talk below.
        if (FieldSystem_GetFacingObject(fieldSystem, &object) && object->movementType != MAP_OBJECT_MOVEMENT_PLAYER) {
            PlayerAvatar_TurnInPlace(avatar, Facing(fieldSystem));
            StartScript(fieldSystem, static_cast<u16>(object->scriptId), object);
            return 1;
        }
        FieldComm_TalkToPlayerAhead(fieldSystem);
        // The A press is used up even when nobody is ahead, so the menu is not considered in the
        // same call.
        return 1;
    }
    if (input->bits & FIELD_INPUT_MENU) {
        FieldSound_PlayEffect(SOUND_MENU_OPEN);
        StartMenu_OpenLinkRoom(fieldSystem);
        return 1;
    }
    return 0;
}

// Sends requests and starts no event itself, so only the frame script gives 1. The cooldown ticks
// on every call that gets past that script.
int FieldEvents_CheckUnderground(FieldInput *input, FieldSystem *fieldSystem)
{
    if (FieldSystem_RunLevelScript(fieldSystem, kLevelScriptOnFrame)) {
        return 1;
    }
    UndergroundVisit_TickActionCooldown();
    // One message is sent in each call. A comes before X, and the touch state goes out only when
    // neither is set, whether or not the screen is touched.
    if (input->bits & FIELD_INPUT_CHECK) {
        UndergroundVisit_SendActionRequest(0);
    } else if (input->bits & FIELD_INPUT_MENU) {
        UndergroundVisit_RequestMenu();
    } else {
        const SystemInput *touch = Input_GetState();
        UndergroundVisit_SendPing(touch->touchNew, touch->touchX, touch->touchY);
    }
    return 0;
}

void FieldSystem_GetFacingTile(FieldSystem *fieldSystem, s32 *x, s32 *z)
{
    PlayerAvatar_GetFacingTile(AvatarOf(fieldSystem), x, z);
}

// The result is null whenever this returns false, so a caller may test either one. Only an object
// on the player's own height counts, and never the player.
bool FieldSystem_GetFacingObject(FieldSystem *fieldSystem, MapObject **object)
{
    *object = nullptr;
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    const MapObject *player = PlayerAvatar_GetMapObject(avatar);
    MapObjectManager *manager = ManagerOf(fieldSystem);
    if (player == nullptr || manager == nullptr) {
        return false;
    }
    const s32 facing = player->facingDirection;
    s32 x = 0;
    s32 z = 0;
    s32 y = 0;
    if (IsAltWorld(fieldSystem)) {
        PlayerAvatar_GetFacingTile3D(avatar, &x, &y, &z);
    } else {
        PlayerAvatar_GetFacingTile(avatar, &x, &z);
        // Across a counter the person behind it is talked to.
        if (TileBehavior_Is80(PlayerAvatar_GetBehaviorInDirection(avatar, facing))) {
            x += Direction_GetDeltaX(facing);
            z += Direction_GetDeltaZ(facing);
        }
    }
    MapObject *found = MapObjectManager_FindAtTile(manager, x, z, false);
    if (found == nullptr || found == player || found->y != player->y) {
        return false;
    }
    *object = found;
    return true;
}

s32 FieldSystem_FindBgEventAhead(FieldSystem *fieldSystem, const BgEvent *events, u32 count)
{
    s32 x = 0;
    s32 z = 0;
    FieldSystem_GetFacingTile(fieldSystem, &x, &z);
    return MapEvents_FindBgEventAt(events, count, x, z, Facing(fieldSystem), VarsOf(fieldSystem));
}

s32 FieldSystem_FindCoordEvent(FieldSystem *fieldSystem, const CoordEvent *events, u32 count)
{
    const PlayerAvatar *avatar = AvatarOf(fieldSystem);
    return MapEvents_FindCoordEventAt(fieldSystem, events, count, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar));
}

// Success also writes the map, warp index, tile and facing direction into the saved entrance
// location. Call it only when the warp is about to be taken, or the remembered entrance changes
// without one.
bool FieldSystem_GetWarpAt(FieldSystem *fieldSystem, s32 x, s32 z, Location *destination)
{
    const s32 index = MapEvents_FindWarpAt(fieldSystem, x, z);
    // The destination is fetched before the entrance is written, so a warp without a valid
    // destination changes nothing in the save.
    if (index < 0 || !MapEvents_GetWarpDestination(fieldSystem, static_cast<u32>(index), destination)) {
        return false;
    }
    Location_Set(FieldSaveState_GetEntranceLocation(SaveData_GetFieldSaveState(fieldSystem->saveData)),
        fieldSystem->location->mapId, index, x, z, Facing(fieldSystem));
    return true;
}

// Looks for a fixed row first, then a climbable wall, and last water the player may surf onto. A
// result of -1 means that the tile has no script.
s32 FieldEvents_GetBehaviorScript(FieldSystem *fieldSystem, u32 behavior)
{
    struct Row {
        u8 behavior;
        bool facingUpOnly;
        u16 script;
    };
    // Rows marked for facing up are passed over in other directions, and the search then goes on
    // to the wall and water tests.
    static constexpr Row kRows[] = {
        { 0x83, true, 2018 },
        { 0xE0, false, 2500 },
        { 0xEA, false, 2501 },
        { 0xE1, false, 2502 },
        { 0xE2, false, 2503 },
        { 0xE4, false, 2504 },
        { 0xE5, false, 2505 },
        { 0xEB, false, 2506 },
        { 0xEC, false, 2507 },
        { 0x13, false, 10006 },
        { 0x85, false, 2508 },
        { 0xDB, false, 2030 },
        { 0x86, true, 10100 },
    };
    const s32 facing = Facing(fieldSystem);
    // The rows hold one byte, so a value such as 0x1E0 has to be cut to 0xE0 before it can match
    // and give 2500.
    behavior &= 0xFF;
    for (const Row &row : kRows) {
        if (row.behavior == behavior && (!row.facingUpOnly || facing == 0)) {
            return row.script;
        }
    }
    if (TileBehavior_IsClimbWallFacing(behavior, facing)) {
        return 10003;
    }
    PlayerAvatar *avatar = AvatarOf(fieldSystem);
    // A player already surfing is not offered to surf again.
    if (PlayerAvatar_GetForm(avatar) == PLAYER_FORM_SURFING) {
        return -1;
    }
    // Needs a tile that can be surfed onto from the current one, badge 3 and a party member
    // knowing move 57. Save data is tested before the trainer info is taken from it.
    if (PlayerAvatar_CanSurfOnto(avatar, PlayerAvatar_GetCurrentBehavior(avatar), behavior) && fieldSystem->saveData != nullptr
        && TrainerInfo_HasBadge(SaveData_GetTrainerInfo(fieldSystem->saveData), kBadgeSurf)
        && PartyKnowsMove(fieldSystem, kMoveSurf)) {
        return 10004;
    }
    return -1;
}

// Copies the location by value, so the caller may pass a local one.
void FieldSystem_SetEscapeLocation(FieldSystem *fieldSystem, const Location *location)
{
    if (fieldSystem->saveData != nullptr) {
        *FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(fieldSystem->saveData)) = *location;
    }
}

// Stores the place to come back to when the player goes from a map of the world matrix into one
// outside it. Every other warp leaves the stored place alone, so going deeper inside keeps the
// outdoor one.
void FieldSystem_RememberWorldExit(FieldSystem *fieldSystem)
{
    const PlayerAvatar *avatar = AvatarOf(fieldSystem);
    s32 x = PlayerAvatar_GetX(avatar);
    s32 z = PlayerAvatar_GetZ(avatar);
    s32 index = MapEvents_FindWarpAt(fieldSystem, x, z);
    if (index < 0) {
        // This overwrites x and z, so the place stored below is the door's tile when the warp was
        // ahead of the player.
        FieldSystem_GetFacingTile(fieldSystem, &x, &z);
        index = MapEvents_FindWarpAt(fieldSystem, x, z);
    }
    const WarpEvent *warp = index >= 0 ? MapEvents_GetWarp(fieldSystem, static_cast<u32>(index)) : nullptr;
    // The range is tested before the map id is used to look up its header.
    if (warp == nullptr || warp->destMapId >= MAP_HEADER_COUNT) {
        return;
    }
    const u32 current = static_cast<u32>(fieldSystem->location->mapId);
    if (!MapHeader_UsesWorldMatrix(current) || MapHeader_UsesWorldMatrix(warp->destMapId)) {
        return;
    }
    const s32 facing = Facing(fieldSystem);
    Location escape {};
    // Someone who entered facing up comes back one tile below the warp and not on it: a warp at
    // (10, 20) is stored as (10, 21). For the other directions the tile is kept as it is.
    Location_Set(&escape, fieldSystem->location->mapId, -1, x, z + (facing == 0 ? 1 : 0), facing);
    FieldSystem_SetEscapeLocation(fieldSystem, &escape);
}
