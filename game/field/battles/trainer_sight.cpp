/*
 * Decides whether a trainer on the map sees the player, and starts the encounter script if so.
 * Each active object is tested first for a straight line within its range, then for obstacles tile
 * by tile, and last for its beaten flag. FieldSystem_CheckTrainerSight ties this together: it
 * takes the first trainer that sees the player, adds a partner or a second trainer where a double
 * battle is possible, and hands one or two records to the script manager. Distances are in tiles,
 * and -1 stands for not seen.
 */
#include "game/field/battles/trainer_sight.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kClassFacing = 1;
constexpr u32 kClassAllAround = 2;

bool IsValidDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

s32 SeeInDirection(const MapObject *object, const MapObject *player, s32 direction, s32 range)
{
    // The comparison of coordinates comes first, so the collision walk runs only for a player
    // already in line and in range. It also guarantees a distance of at least 1 for that walk.
    const s32 distance = MapObject_SightDistance(object, direction, range, player->x, player->z);
    if (distance != -1 && MapObject_IsSightBlocked(object, direction, distance)) {
        return -1;
    }
    return distance;
}

void SetTrainerRecord(FieldSystem *fieldSystem, const TrainerSight &sight, u32 kind, u32 record)
{
    ScriptManager_SetTrainer(fieldSystem, sight.object, sight.distance, sight.direction,
        static_cast<u32>(sight.scriptId), sight.trainerId, kind, record);
}

} // namespace

u32 MapObject_GetSightClass(const MapObject *object)
{
    // Types 4 to 8 fold into class 1; other types are returned unchanged. Types 0 and 3 therefore
    // give classes that match neither constant, and such objects never see the player.
    return object->trainerType >= 4 && object->trainerType <= 8 ? kClassFacing : object->trainerType;
}

s32 MapObject_SightDistance(const MapObject *object, s32 direction, s32 range, s32 playerX, s32 playerZ)
{
    const s32 ox = object->x;
    const s32 oz = object->z;
    // The object's own tile is excluded and the far end is included. With the object at z 10 and
    // range 3, direction 0 sees z 9, 8 and 7 as distances 1, 2 and 3, while z 10 and z 6 give -1.
    switch (direction) {
    case 0:
        return playerX == ox && oz - range <= playerZ && playerZ < oz ? oz - playerZ : -1;
    case 1:
        return playerX == ox && oz < playerZ && playerZ <= oz + range ? playerZ - oz : -1;
    case 2:
        return playerZ == oz && ox - range <= playerX && playerX < ox ? ox - playerX : -1;
    case 3:
        return playerZ == oz && ox < playerX && playerX <= ox + range ? playerX - ox : -1;
    default:
        return -1;
    }
}

bool MapObject_IsSightBlocked(const MapObject *object, s32 direction, s32 distance)
{
    // Without a real line there is nothing to see along, so a zero distance or bad direction
    // counts as blocked.
    if (distance <= 0 || !IsValidDirection(direction)) {
        return true;
    }
    s32 x = object->x;
    s32 z = object->z;
    for (s32 step = 1; step <= distance; step++) {
        x += Direction_GetDeltaX(direction);
        z += Direction_GetDeltaZ(direction);
        // Each tile is tested at the object's own y, whatever the height of the player.
        const u32 collision = MapObject_CheckCollisionAt(object, x, object->y, z, direction);
        // Tiles before the last must be free, apart from the out-of-range bit, which only limits
        // the object's own walking. The last tile must report an object, namely the player, and
        // nothing else. An empty last tile therefore counts as blocked too, as does an object
        // combined with another collision.
        if (step < distance) {
            if ((collision & ~MAP_OBJECT_COLLISION_OUT_OF_RANGE) != 0) {
                return true;
            }
        } else if (collision != MAP_OBJECT_COLLISION_OBJECT
            && collision != (MAP_OBJECT_COLLISION_OBJECT | MAP_OBJECT_COLLISION_OUT_OF_RANGE)) {
            return true;
        }
    }
    return false;
}

s32 MapObject_CheckSightOfPlayer(const MapObject *object, const PlayerAvatar *avatar, s32 *directionOut)
{
    const MapObject *player = avatar != nullptr ? avatar->mapObject : nullptr;
    if (player == nullptr) {
        return -1;
    }
    // The first data value of the object is its sight range in tiles.
    const s32 range = object->data[0];
    switch (MapObject_GetSightClass(object)) {
    case kClassFacing: {
        // The direction is written out only on a hit; on -1 the caller's variable keeps its old
        // value.
        const s32 direction = object->facingDirection;
        const s32 distance = SeeInDirection(object, player, direction, range);
        if (distance != -1) {
            *directionOut = direction;
        }
        return distance;
    }
    case kClassAllAround:
        // The player can be in line in at most one of the four directions, so the order of the
        // loop doesn't change the answer.
        for (s32 direction = 0; direction < 4; direction++) {
            const s32 distance = SeeInDirection(object, player, direction, range);
            if (distance != -1) {
                *directionOut = direction;
                return distance;
            }
        }
        return -1;
    default:
        return -1;
    }
}

s32 MapObject_CheckSightInDirection(const MapObject *object, const PlayerAvatar *avatar, s32 direction, s32 range)
{
    const MapObject *player = avatar != nullptr ? avatar->mapObject : nullptr;
    return player != nullptr ? SeeInDirection(object, player, direction, range) : -1;
}

u16 MapObject_GetTrainerId(const MapObject *object)
{
    // The id isn't stored in the object but derived from its script id, cut to 16 bits. Objects
    // that aren't trainers have script ids too, so a caller should check the sight class or the
    // sight itself before relying on it.
    return Script_GetTrainerIdFromScript(static_cast<u16>(object->scriptId));
}

void TrainerSight_Fill(TrainerSight *sight, MapObject *object, s32 distance, s32 direction)
{
    sight->distance = distance;
    sight->direction = direction;
    sight->scriptId = static_cast<s32>(object->scriptId);
    sight->trainerId = MapObject_GetTrainerId(object);
    // 1 marks a trainer of a double battle, which makes FieldSystem_CheckTrainerSight look for the
    // partner.
    sight->battleKind = Script_IsDoubleBattleTrainer(sight->trainerId) ? 1 : 0;
    sight->object = object;
}

int FieldSystem_FindTrainerSeeingPlayer(FieldSystem *fieldSystem, MapObjectManager *manager, PlayerAvatar *avatar,
    const MapObject *skip, TrainerSight *out)
{
    u32 index = 0;
    // The iterator moves index on by itself, so continue goes to the next object.
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (object == skip) {
            continue;
        }
        s32 direction = -1;
        const s32 distance = MapObject_CheckSightOfPlayer(object, avatar, &direction);
        // An object that sees nothing is dropped before its beaten flag is looked up. The output
        // record stays untouched unless the function answers 1.
        if (distance == -1 || FieldSystem_CheckTrainerFlag(fieldSystem, MapObject_GetTrainerId(object))) {
            continue;
        }
        TrainerSight_Fill(out, object, distance, direction);
        return 1;
    }
    return 0;
}

MapObject *FieldSystem_FindDoubleBattlePartner(FieldSystem *, MapObjectManager *manager, const MapObject *trainer,
    u16 trainerId)
{
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        const u32 sightClass = MapObject_GetSightClass(object);
        // Partners share one trainer id, so the trainer itself has to be excluded or it could be
        // found as its own partner.
        if (object != trainer && (sightClass == kClassFacing || sightClass == kClassAllAround)
            && MapObject_GetTrainerId(object) == trainerId) {
            return object;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

MapObject *MapObject_FindTrainerPartner(MapObject *object)
{
    // Unlike the search above, this one checks the map, doesn't test the sight class of the other
    // object, and treats a missing partner as a normal result without an assert.
    if (object->trainerType < 1 || object->trainerType > 8 || object->manager == nullptr) {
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

bool FieldSystem_IsTrainerReady(FieldSystem *fieldSystem, const MapObject *object)
{
    const u32 sightClass = MapObject_GetSightClass(object);
    // Tells only whether the object is a watching trainer that isn't beaten yet; the player's
    // position plays no part.
    return (sightClass == kClassFacing || sightClass == kClassAllAround)
        && !FieldSystem_CheckTrainerFlag(fieldSystem, MapObject_GetTrainerId(object));
}

int FieldSystem_CheckTrainerSight(FieldSystem *fieldSystem, u32 doubleBattlePossible)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (manager == nullptr || avatar == nullptr) {
        return 0;
    }
    TrainerSight first {};
    if (FieldSystem_FindTrainerSeeingPlayer(fieldSystem, manager, avatar, nullptr, &first) == 0) {
        return 0;
    }
    TrainerSight second {};
    u32 kind = TRAINER_ENCOUNTER_SINGLE;
    if (first.battleKind == 1) {
        // A double-battle trainer can't engage a party unable to fight one. The check ends here
        // without looking for another trainer.
        if (doubleBattlePossible == 0) {
            return 0;
        }
        MapObject *partner = FieldSystem_FindDoubleBattlePartner(fieldSystem, manager, first.object, first.trainerId);
        // The script is started before SetTrainerRecord on each path, because the records belong
        // to the run that this call begins.
        ScriptManager_Start(fieldSystem, TRAINER_SCRIPT_ENCOUNTER, first.object);
        if (partner == nullptr) {
            SetTrainerRecord(fieldSystem, first, TRAINER_ENCOUNTER_SINGLE, 0);
            return 1;
        }
        // The partner needn't see the player itself. It takes over the first trainer's distance
        // and direction, so at distance 3 both are given a walk of two tiles.
        TrainerSight_Fill(&second, partner, first.distance, first.direction);
        kind = TRAINER_ENCOUNTER_DOUBLE_PAIR;
    } else {
        ScriptManager_Start(fieldSystem, TRAINER_SCRIPT_ENCOUNTER, first.object);
        // A second trainer is searched for only when a double battle is possible, and the first is
        // skipped so that it isn't found twice.
        if (doubleBattlePossible != 1
            || FieldSystem_FindTrainerSeeingPlayer(fieldSystem, manager, avatar, first.object, &second) == 0) {
            SetTrainerRecord(fieldSystem, first, TRAINER_ENCOUNTER_SINGLE, 0);
            return 1;
        }
        kind = TRAINER_ENCOUNTER_TWO_TRAINERS;
    }
    // Both records carry the same kind; the record number 0 or 1 tells the trainers apart.
    SetTrainerRecord(fieldSystem, first, kind, 0);
    SetTrainerRecord(fieldSystem, second, kind, 1);
    return 1;
}
