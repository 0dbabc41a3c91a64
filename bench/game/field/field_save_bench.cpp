// One save from the field: the player and 63 people written into the
// objects' block, the player's place into the location, then the whole
// container written to "save.bin" (two pages, every block filled).
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

// Times whole saves of a populated field. The save container is started and filled first, then a
// field system is put together by hand with just the save, location, object manager and player
// set. After 63 objects have joined the player, each iteration saves the same unchanged field
// again, so the set-up stays out of the time.
void BM_FieldSystem_SaveGame_FullImage(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 0x5A);
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    FieldSystem field {};
    field.saveData = save;
    field.location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save));
    // The location comes from the save's own field state, so it is set after the image fill, which
    // could overwrite it.
    field.location->mapId = 1;
    MapObjectManager *manager = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    field.mapObjectManager = manager;
    PlayerAvatar *avatar = PlayerAvatar_New(manager, 15, 15, 1, 0, 0, 0, nullptr);
    field.playerAvatar = avatar;
    for (u32 localId = 1; localId <= 63; ++localId) {
        ObjectEvent event {};
        event.localId = static_cast<u16>(localId);
        event.graphicsId = 1;
        // Spreads the objects over rows of 30 from z = 2, each on its own tile: id 31 stands at x
        // = 1, z = 3.
        event.x = static_cast<u16>(localId % 30);
        event.z = static_cast<u16>(localId / 30 + 2);
        MapObjectManager_AddFromEvent(manager, &event, 1);
    }
    u32 saved = 0;
    for (auto _ : state) {
        saved += FieldSystem_SaveGame(&field);
    }
    // Sums the results of the saves, to be read against the iteration count.
    state.counters["saved"] = saved;
    state.counters["objects"] = static_cast<double>(MapObjectManager_GetCount(manager));
    PlayerAvatar_FreeRecord(avatar);
    MapObjectManager_DeleteAll(manager);
    MapObjectManager_Free(manager);
}
BENCHMARK(BM_FieldSystem_SaveGame_FullImage)->Unit(benchmark::kMillisecond);

} // namespace
