// The behaviours that react to another object: following the player (48)
// or a partner trainer (50), lying hidden in the ground (51-54), copying
// the player (55-62) and walking along walls (63-66).
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_behaviour.h"
#include "game/field/objects/movement_behaviour_internal.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/field_effects/kinds/wall_walk.h"

#include <cstddef>
#include <cstring>

namespace {

// The run and fast walk groups hold one action per direction in the same order, so an action moves
// between them by its offset from the first.
constexpr u32 kRunFirst = 88;
constexpr u32 kRunLast = 91;
constexpr u32 kFastWalkFirst = 16;
constexpr u8 kUnknownFacing = 255;
constexpr s32 kHiddenDepth = -32 * 0x1000;
constexpr u32 kCopyTileBehavior = 3;

// Fills the remove and restore slots of rows that have nothing to do there, so those slots still
// hold a callable function instead of null.
void DoNothing(MapObject *)
{
}

bool OnTile(const MapObject *object, s32 x, s32 z)
{
    return object->x == x && object->z == z;
}

// Only selects the facing action; a later MovementBehaviour_RunAction call has to play it.
void SetFacingAction(MapObject *object, s32 direction)
{
    MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, MOVEMENT_ACTION_FACE_UP));
}

// Follow the player: type 48.
struct FollowWork {
    // 0 watches for the player to change tile, 1 plays the step that follows.
    u8 state;
    // 0 while no player tile is recorded. It drops back to 0 when the player is missing, so a
    // stale tile is not compared with a returning player's.
    u8 known;
    // The player's tile as last seen, kept in 16 bits without sign: -1 is stored as 65535 and must
    // be cast back to s16 before it is compared.
    u16 x;
    u16 z;
    u16 marker;
};

FollowWork *FollowOf(MapObject *object)
{
    return reinterpret_cast<FollowWork *>(object->movementWork);
}

// The player's object, recorded the first time it is seen; null: wait.
MapObject *RefreshPlayer(MapObject *object)
{
    FollowWork *work = FollowOf(object);
    MapObject *player = object->manager != nullptr
        ? MapObjectManager_FindByMovementType(object->manager, MAP_OBJECT_MOVEMENT_PLAYER)
        : nullptr;
    if (player == nullptr) {
        work->known = 0;
        return nullptr;
    }
    // A known tile is left alone here even if the player has moved on, because FollowPlayerTick
    // needs the old one to notice the change.
    if (work->known == 0) {
        work->x = static_cast<u16>(player->x);
        work->z = static_cast<u16>(player->z);
        work->known = 1;
    }
    return player;
}

void FollowPlayerInit(MapObject *object)
{
    auto *work = static_cast<FollowWork *>(MapObject_RequestMovementWork(object, sizeof(FollowWork)));
    work->marker = 255;
    MapObject_SetSolid(object, 0);
    RefreshPlayer(object);
    object->animationCode = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
}

// The player's last step as this object's action: runs become fast walks.
u32 PlayerStepAction(const MapObject *object)
{
    const PlayerAvatar *avatar = MovementBehaviour_GetPlayer(object);
    const u32 action = avatar != nullptr ? avatar->lastAction : MOVEMENT_ACTION_NONE;
    if (action >= kRunFirst && action <= kRunLast) {
        // Keeps the offset inside the group of four: run 90 becomes 16 + 2 = 18.
        return kFastWalkFirst + (action - kRunFirst);
    }
    // An id at or above MOVEMENT_ACTION_COUNT cannot be played, so the normal walk stands in for
    // it.
    return action < MOVEMENT_ACTION_COUNT ? action : MOVEMENT_ACTION_WALK_NORMAL_UP;
}

// Waits until the player's tile differs from the recorded one, then steps toward the tile the
// player just left, which keeps the object one tile behind. A player going from (5,5) to (6,5)
// draws a follower at (4,5) toward (5,5).
void FollowPlayerTick(MapObject *object)
{
    // Repeated on every tick, so solidity set elsewhere lasts no longer than the next tick.
    MapObject_SetSolid(object, 0);
    MapObject *player = RefreshPlayer(object);
    if (player == nullptr) {
        return;
    }
    FollowWork *work = FollowOf(object);
    if (work->state == 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
        if (player->x == static_cast<s16>(work->x) && player->z == static_cast<s16>(work->z)) {
            return;
        }
        // Recorded before the test below, so this change of tile is used up even when no step
        // comes of it.
        work->x = static_cast<u16>(player->x);
        work->z = static_cast<u16>(player->z);
        // Already on the tile the player left: there is no direction to walk in.
        if (OnTile(object, player->previousX, player->previousZ)) {
            return;
        }
        const s32 direction = Direction_FromTo(object->x, object->z, player->previousX, player->previousZ);
        MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, PlayerStepAction(object)));
        MapObject_SetStatus(object, MAP_OBJECT_MOVING);
        work->state = 1;
    }
    // Also reached in the frame that chose the step, so the walk starts without a frame's delay.
    // Returning to state 0 only when the action ends keeps a new step from replacing a running
    // one.
    if (MovementBehaviour_RunAction(object) != 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
        work->state = 0;
    }
}

// Follow the partner trainer: type 50. The reference is a host pointer
// and never meaningful in a saved record.
struct FollowPartnerWork {
    u8 state;
    u8 known;
    u16 x;
    u16 z;
    u16 marker;
    MapObject *partner;
};
// Two bytes, three u16 and an 8-byte pointer come to 16, the whole work area.
static_assert(sizeof(FollowPartnerWork) == MAP_OBJECT_WORK_SIZE);
// MovementBehaviour_ClearSavedReferences wipes bytes 8-15 by number, so the pointer has to stay
// there.
static_assert(offsetof(FollowPartnerWork, partner) == 8);

FollowPartnerWork *PartnerOf(MapObject *object)
{
    return reinterpret_cast<FollowPartnerWork *>(object->movementWork);
}

// The partner is the first other active object on the same map with the same trainer id. The
// object itself has to be skipped, since its own id matches too.
MapObject *FindPartner(MapObject *object)
{
    if (object->manager == nullptr) {
        return nullptr;
    }
    const u16 trainerId = MapObject_GetTrainerId(object);
    u32 index = 0;
    while (MapObject *other = MapObjectManager_NextWithFlags(object->manager, &index, MAP_OBJECT_ACTIVE)) {
        if (other != object && other->mapId == object->mapId && MapObject_GetTrainerId(other) == trainerId) {
            return other;
        }
    }
    return nullptr;
}

// Searches again on every call and returns that result, so callers work with a live object and not
// with the stored pointer.
MapObject *RefreshPartner(MapObject *object)
{
    FollowPartnerWork *work = PartnerOf(object);
    MapObject *partner = FindPartner(object);
    if (partner == nullptr) {
        work->known = 0;
        work->partner = nullptr;
        return nullptr;
    }
    if (work->known == 0) {
        work->x = static_cast<u16>(partner->x);
        work->z = static_cast<u16>(partner->z);
        work->partner = partner;
        work->known = 1;
    }
    return partner;
}

void FollowPartnerInit(MapObject *object)
{
    auto *work = static_cast<FollowPartnerWork *>(MapObject_RequestMovementWork(object, sizeof(FollowPartnerWork)));
    work->marker = 255;
    RefreshPartner(object);
    object->animationCode = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
}

// True when the follower should stay where it is this frame. FollowPartnerTick asks before each
// step, and the order of the tests does not change the answer.
bool PartnerHolds(const MapObject *object, const MapObject *partner)
{
    if (OnTile(object, partner->previousX, partner->previousZ)) {
        return true;
    }
    // A partner that stands still with any one of these three flags set is not followed.
    if (!MapObject_HasStatus(partner, MAP_OBJECT_MOVING)
        && (partner->status & (MAP_OBJECT_MOVEMENT_PAUSED | MAP_OBJECT_TILE_UNKNOWN | MAP_OBJECT_HEIGHT_UNKNOWN)) != 0) {
        return true;
    }
    if (OnTile(object, partner->x, partner->z)) {
        return true;
    }
    // The step aims at the tile the partner left but could land on the partner itself. With the
    // object at (3,3) and the partner at (4,3), come from (5,3), the step would end on (4,3), so
    // it holds.
    const s32 direction = Direction_FromTo(object->x, object->z, partner->previousX, partner->previousZ);
    return OnTile(partner, object->x + Direction_GetDeltaX(direction), object->z + Direction_GetDeltaZ(direction));
}

// Unlike FollowPlayerTick it does not wait for a change of tile: each frame in state 0 decides
// afresh through PartnerHolds. A follower several tiles behind therefore keeps closing in, at
// normal walking speed whatever the partner's own pace.
void FollowPartnerTick(MapObject *object)
{
    MapObject *partner = RefreshPartner(object);
    if (partner == nullptr) {
        return;
    }
    FollowPartnerWork *work = PartnerOf(object);
    if (work->state == 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
        if (PartnerHolds(object, partner)) {
            return;
        }
        const s32 direction = Direction_FromTo(object->x, object->z, partner->previousX, partner->previousZ);
        MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, MOVEMENT_ACTION_WALK_NORMAL_UP));
        MapObject_SetStatus(object, MAP_OBJECT_MOVING);
        work->state = 1;
    }
    if (MovementBehaviour_RunAction(object) != 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
        work->state = 0;
    }
}

// A pointer from an earlier run means nothing now. Clearing known as well makes the next
// RefreshPartner record both tile and pointer again. A state of 1 may stay, because running a
// missing action counts as finished.
void FollowPartnerRestore(MapObject *object)
{
    PartnerOf(object)->known = 0;
    PartnerOf(object)->partner = nullptr;
}

// Hidden in the ground: types 51-54.
struct HiddenWork {
    u8 state;
    u8 coverKind;
    // Must stay at byte 2, where MapObject_IsRevealed reads it directly.
    u8 revealed;
    // Pads the three bytes before it to 8, so that the pointer starts at byte 8.
    u8 unused[5];
    PoolObject *cover; // the cover's tile model (kind 26)
};
static_assert(sizeof(HiddenWork) == MAP_OBJECT_WORK_SIZE);
static_assert(offsetof(HiddenWork, cover) == TILE_MODEL_LINK_OFFSET);

HiddenWork *HiddenOf(MapObject *object)
{
    return reinterpret_cast<HiddenWork *>(object->movementWork);
}

// Moves only the drawing offset and the shadow; the object's tile does not change.
void Bury(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
    object->movementOffset = { 0, kHiddenDepth, 0 };
}

void HiddenInit(MapObject *object)
{
    auto *work = static_cast<HiddenWork *>(MapObject_RequestMovementWork(object, sizeof(HiddenWork)));
    // Types 51 to 54 give cover kinds 0 to 3.
    work->coverKind = static_cast<u8>(object->movementType - 51);
    object->animationCode = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
    Bury(object);
}

// State 0 is the first tick after init or a restore and tries to place the cover once. Later ticks
// only retry a missing cover and keep the shadow hidden, until the object is marked revealed.
void HiddenTick(MapObject *object)
{
    HiddenWork *work = HiddenOf(object);
    if (work->state == 0) {
        // A restored object that was already revealed gets no new cover.
        if (work->revealed == 0) {
            work->cover = FieldEffect_AddTileModel(object, work->coverKind);
        }
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
        work->state = 1;
        return;
    }
    if (work->revealed != 0) {
        return;
    }
    // The first attempt can leave the cover null; it is repeated only once the object is ready to
    // be drawn.
    if (work->cover == nullptr && MapObject_IsDrawReady(object)) {
        work->cover = FieldEffect_AddTileModel(object, work->coverKind);
    }
    MapObject_SetStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
}

// Serves as the remove callback and for MapObject_RemoveHiddenCover. Clearing the pointer at the
// end makes a second call harmless, as the cover is then not released twice.
void HiddenRemove(MapObject *object)
{
    HiddenWork *work = HiddenOf(object);
    // With the map's effects gone the cover went with them.
    if (work->cover != nullptr && FieldEffectManager_FromMapObject(object) != nullptr) {
        FieldEffectManager_RemoveObject(work->cover);
    }
    work->cover = nullptr;
}

// State 0 makes the next tick build a new cover, and the saved pointer is dropped without being
// released. Only an object not yet revealed goes back underground.
void HiddenRestore(MapObject *object)
{
    HiddenWork *work = HiddenOf(object);
    work->state = 0;
    work->cover = nullptr;
    if (work->revealed == 0) {
        Bury(object);
    }
}

// Copy the player: types 55-62 (59-62 step only onto tiles of behaviour 3).
struct CopyWork {
    u8 state;
    // The player's facing when first watched; 255 until then.
    u8 firstFacing;
    u8 mode;
};

CopyWork *CopyOf(MapObject *object)
{
    return reinterpret_cast<CopyWork *>(object->movementWork);
}

void CopyInit(MapObject *object)
{
    auto *work = static_cast<CopyWork *>(MapObject_RequestMovementWork(object, sizeof(CopyWork)));
    work->firstFacing = kUnknownFacing;
    work->mode = object->movementType >= 59 ? 1 : 0;
    object->facingDirection = 0;
}

// Answers 1, so CopyFaceWait starts the facing action in the same frame.
int CopyFace(MapObject *object)
{
    SetFacingAction(object, object->facingDirection);
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
    CopyOf(object)->state = 1;
    return 1;
}

int CopyFaceWait(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return 0;
    }
    CopyOf(object)->state = 2;
    return 1;
}

// Holds the machine here until there is an avatar, then passes on to CopyRepeat in the same frame.
// CopyStep returns here after each copied action.
int CopyWatch(MapObject *object)
{
    CopyWork *work = CopyOf(object);
    const PlayerAvatar *avatar = MovementBehaviour_GetPlayer(object);
    if (avatar == nullptr) {
        return 0;
    }
    if (work->firstFacing == kUnknownFacing) {
        work->firstFacing = static_cast<u8>(avatar->mapObject->facingDirection);
    }
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
    work->state = 3;
    return 1;
}

bool CopyBlocked(const MapObject *object, s32 direction, u8 mode)
{
    const bool blocked = MapObject_CheckCollisionInDirection(object, direction) != 0;
    if (mode == 0) {
        return blocked;
    }
    // In mode 1 a free tile is not enough: the tile ahead must also have behaviour 3.
    return blocked || MapObject_GetTileBehaviorInDirection(object, direction) != kCopyTileBehavior;
}

// Turns the class of the player's last action into one of the object's own: 0 and 1 face the
// player's direction, 2 to 6 walk that way, slowest first. Class 4, for example, takes kWalks[2],
// the normal walk.
int CopyRepeat(MapObject *object)
{
    CopyWork *work = CopyOf(object);
    const PlayerAvatar *avatar = MovementBehaviour_GetPlayer(object);
    if (avatar == nullptr) {
        work->state = 2;
        return 0;
    }
    static const u32 kWalks[5] = { MOVEMENT_ACTION_WALK_SLOWER_UP, MOVEMENT_ACTION_WALK_SLOW_UP,
        MOVEMENT_ACTION_WALK_NORMAL_UP, MOVEMENT_ACTION_WALK_FAST_UP, MOVEMENT_ACTION_WALK_FASTER_UP };
    const s32 direction = avatar->mapObject->facingDirection;
    const u32 kind = avatar->lastActionClass;
    if (kind <= 1) {
        SetFacingAction(object, direction);
    } else if (kind <= 6) {
        if (CopyBlocked(object, direction, work->mode)) {
            // A blocked walk still turns the object, but without the moving status.
            SetFacingAction(object, direction);
        } else {
            MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, kWalks[kind - 2]));
            MapObject_SetStatus(object, MAP_OBJECT_MOVING);
        }
    } else {
        // Nothing to repeat: no action runs, so the copy waits for the next.
        work->state = 2;
        // Answering 1 would bounce between states 2 and 3 until the frame's hand-overs ran out.
        return 0;
    }
    work->state = 4;
    return 1;
}

int CopyStep(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return 0;
    }
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
    CopyOf(object)->state = 2;
    // Ends the frame even after a finished action, so the next copy begins no earlier than the
    // following frame.
    return 0;
}

// The order is fixed: handlers write the next state as an index into this table.
const BehaviourStep kCopySteps[] = { CopyFace, CopyFaceWait, CopyWatch, CopyRepeat, CopyStep };

void CopyTick(MapObject *object)
{
    MovementBehaviour_RunStates(object, &CopyOf(object)->state, kCopySteps, 5);
}

// Wall walkers: types 63-66, their kind and hand by type.
WallFollowData *WallWalkOf(MapObject *object)
{
    return reinterpret_cast<WallFollowData *>(object->movementWork);
}

void WallWalkInit(MapObject *object)
{
    // Rows are types 63 to 66 and columns are kind and hand: type 65 reads row 2, kind 2 and hand
    // 0. Other types would index outside the table.
    static const u32 kModes[4][2] = { { 0, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } };
    auto *data = static_cast<WallFollowData *>(MapObject_RequestMovementWork(object, sizeof(WallFollowData)));
    const u32 index = object->movementType - 63;
    data->kind = kModes[index][0];
    data->hand = kModes[index][1];
}

int WallWalkReady(MapObject *object)
{
    return WallFollow_StepPrepare(object, WallWalkOf(object));
}

int WallWalkChoose(MapObject *object)
{
    return WallFollow_StepMove(object, WallWalkOf(object));
}

int WallWalkWait(MapObject *object)
{
    // The action is run before the call, so it advances on every waiting frame and the step learns
    // whether it has just finished.
    return WallFollow_StepWait(object, WallWalkOf(object), MovementBehaviour_RunAction(object) != 0);
}

const BehaviourStep kWallWalkSteps[] = { WallWalkReady, WallWalkChoose, WallWalkWait };

void WallWalkTick(MapObject *object)
{
    MovementBehaviour_RunStates(object, &WallWalkOf(object)->step, kWallWalkSteps, 3);
}

} // namespace

// Needs no restore: its work area holds tiles and flags but no pointer.
const MovementBehaviour kFollowPlayerBehaviour = { FollowPlayerInit, FollowPlayerTick, DoNothing, DoNothing };
const MovementBehaviour kFollowPartnerBehaviour = { FollowPartnerInit, FollowPartnerTick, DoNothing,
    FollowPartnerRestore };
const MovementBehaviour kHiddenBehaviour = { HiddenInit, HiddenTick, HiddenRemove, HiddenRestore };
const MovementBehaviour kCopyPlayerBehaviour = { CopyInit, CopyTick, DoNothing, DoNothing };
const MovementBehaviour kWallWalkerBehaviour = { WallWalkInit, WallWalkTick, DoNothing, DoNothing };

// Leaves the revealed flag alone. Unless MapObject_MarkRevealed is called too, the next HiddenTick
// may put a new cover in place.
void MapObject_RemoveHiddenCover(MapObject *object)
{
    if (object->movementType >= 51 && object->movementType <= 54) {
        HiddenRemove(object);
    }
}

void MapObject_MarkRevealed(MapObject *object)
{
    if (object->movementType >= 51 && object->movementType <= 54) {
        HiddenOf(object)->revealed = 1;
    }
}

bool MapObject_IsRevealed(const MapObject *object)
{
    return object->movementType >= 51 && object->movementType <= 54 && object->movementWork[2] != 0;
}

void MovementBehaviour_ClearSavedReferences(u32 movementType, u8 *movementWork)
{
    // The partner pointer of type 50 and the cover pointer of types 51-54 share bytes 8-15; the
    // state before them is kept.
    if (movementType == 50 || (movementType >= 51 && movementType <= 54)) {
        std::memset(movementWork + 8, 0, 8);
    }
}
