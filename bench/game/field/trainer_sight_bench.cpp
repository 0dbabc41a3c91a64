// The trainer-sight check of one player step with 63 all-around trainers
// whose ranges reach the player: 32 stand in the player's row and column,
// each line closed by a tree next to the player so that every one is
// walked tile by tile to its end, and 31 stand off those lines. Nobody
// sees the player, so the check examines all of them, as a step through a
// crowded area does. The player steps back and forth between two such
// places.
#include "game/field/battles/trainer_sight.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/object_ground.h"

#include <benchmark/benchmark.h>

namespace {

constexpr s32 kRange = 9;

MapObject *AddTrainer(MapObjectManager *manager, s32 x, s32 z, u32 localId)
{
    ObjectEvent event {};
    event.localId = static_cast<u16>(localId);
    event.graphicsId = 1;
    event.trainerType = 2;
    event.scriptId = static_cast<u16>(3000 + localId);
    event.data[0] = kRange;
    event.rangeX = -1;
    event.rangeZ = -1;
    event.x = static_cast<u16>(x);
    event.z = static_cast<u16>(z);
    return MapObjectManager_AddFromEvent(manager, &event, 1);
}

void BM_TrainerSight_63AllAroundPerStep(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    FieldSystem field {};
    MapObjectManager *manager = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    field.mapObjectManager = manager;
    test::ObjectGround ground;
    ground.Install(manager);
    constexpr s32 kPx = 15;
    constexpr s32 kPz = 15;
    // Trees around both places the player stands on, (15, 15) and (16, 15).
    ground.SetBlocked(kPx - 1, kPz);
    ground.SetBlocked(kPx + 2, kPz);
    for (const s32 x : { kPx, kPx + 1 }) {
        ground.SetBlocked(x, kPz - 1);
        ground.SetBlocked(x, kPz + 1);
    }
    PlayerAvatar *avatar = PlayerAvatar_New(manager, kPx, kPz, 1, 0, 0, 0, nullptr);
    field.playerAvatar = avatar;
    u32 localId = 1;
    for (s32 d = 2; d <= 9; d++) {
        AddTrainer(manager, kPx, kPz - d, localId++);
        AddTrainer(manager, kPx, kPz + d, localId++);
        AddTrainer(manager, kPx - d, kPz, localId++);
        AddTrainer(manager, kPx + 1 + d, kPz, localId++);
    }
    const s32 offLineX[7] = { 8, 10, 12, 14, 17, 19, 21 };
    const s32 offLineZ[5] = { 8, 11, 13, 18, 20 };
    for (s32 n = 0; localId <= 63; n++) {
        AddTrainer(manager, offLineX[n % 7], offLineZ[n / 7], localId++);
    }
    MapObject *player = avatar->mapObject;
    SysTask_RunList(SysTask_GetMainList()); // tiles and heights known
    int seen = 0;
    s32 step = 0;
    for (auto _ : state) {
        player->previousX = player->x;
        player->x = kPx + (step ^= 1);
        seen += FieldSystem_CheckTrainerSight(&field, 1);
    }
    state.counters["trainers"] = static_cast<double>(MapObjectManager_GetCount(manager) - 1);
    state.counters["seen"] = seen;
    PlayerAvatar_FreeRecord(avatar);
    MapObjectManager_DeleteAll(manager);
    MapObjectManager_Free(manager);
}
BENCHMARK(BM_TrainerSight_63AllAroundPerStep);

} // namespace
