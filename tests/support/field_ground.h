#pragma once
// A field without a map process, for step control and the event checks:
// the home data tree (for the map headers; map 415 has a place name, the
// others not), a save container, heaps 11 and 32, a matrix of 2 x 2 cells
// (64 x 64 tiles) on map 415, map events from zone-event records, and an
// object manager whose ground is a table the test fills (tile behaviours,
// blocked tiles, heights; everything else flat, free, behaviour 0). The
// player stands on a given tile and the map counts as active. Frame() runs
// one program frame: the keys into the input state, the field's frame
// (input; no task chain runs), then the object tasks. Scripts started are
// logged and their runs stay as the field's task until a test drops them.
// Header-only: the test program links the game modules.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "port/port_config.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/port_config_scope.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace test {

struct ScriptStart {
    u16 scriptId;
    MapObject *target;
    bool operator==(const ScriptStart &other) const
    {
        return scriptId == other.scriptId && target == other.target;
    }
};

class FieldGround : public testing::Test {
protected:
    static constexpr s32 kTile = 0x10000;
    static constexpr u32 kMapId = 415;

    void SetUp() override
    {
        WriteFieldDataTree(HomeFieldDataTree());
        MapHeader_LocateTables();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // The start-up installs the port's switches: "60Fps" and
        // "60FpsSpeedFix" on, "WalkThroughWalls" off.
        PortConfig_SetDefaults(PortConfig_Get());
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE), 0);
        sGround = this;
        block_ = FieldProcessBlock {};
        field_ = FieldSystem {};
        field_.processBlock = &block_;
        field_.saveData = save_;
        field_.location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save_));
        Location_Set(field_.location, kMapId, -1, 10, 10, 1);
        field_.mapMatrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
        field_.mapMatrix->width = 2;
        field_.mapMatrix->height = 2;
        for (u16 &id : field_.mapMatrix->mapIds) {
            id = kMapId;
        }
        MapEvents_New(&field_, HEAP_ID_FIELD);
        field_.mapActive = 1;
        // A started run stays as the field's task: its scripts are not here.
        FieldSystem_SetTaskRunner(nullptr);
        ScriptManager_SetStartHook([](u16 id, MapObject *target) { sGround->scripts_.push_back({ id, target }); });
        FieldSound_SetObserver([](u32 effect) { sGround->sounds_.push_back(effect); });
        ReleaseAllInput();
        Input_Update();
    }

    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        FieldSound_SetObserver(nullptr);
        FieldSystem_SetTaskRunner(nullptr);
        if (field_.playerAvatar != nullptr || field_.mapObjectManager != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        // Read once released, so no key stays held for the next test.
        ReleaseAllInput();
        Input_Update();
        MapHeader_SetTables(nullptr, nullptr);
        sGround = nullptr;
    }

    // The events, then the manager with the ground queries and the player.
    void Place(s32 x, s32 z, s32 direction, const ZoneEvents &events = {})
    {
        const std::vector<u8> bytes = BuildZoneEvents(events);
        MapEvents *mapEvents = field_.mapEvents;
        ASSERT_LT(bytes.size(), sizeof(mapEvents->image));
        std::memcpy(mapEvents->image, bytes.data(), bytes.size());
        ASSERT_TRUE(MapEvents_Parse(mapEvents, static_cast<u32>(bytes.size())));
        Location_Set(field_.location, kMapId, -1, x, z, direction);
        FieldSystem_CreatePlayerAndObjects(&field_);
        auto *manager = static_cast<MapObjectManager *>(field_.mapObjectManager);
        ASSERT_NE(manager, nullptr);
        MapObjectManager_SetUnfrozen(manager);
        MapObjectManager_SetHeightQuery(manager, Height);
        MapObjectManager_SetTerrainQueries(manager, Behavior, Blocked);
        avatar_ = FieldSystem_GetPlayerAvatar(&field_);
        ASSERT_NE(avatar_, nullptr);
        player_ = PlayerAvatar_GetMapObject(avatar_);
        // Settle the objects on the ground.
        SysTask_RunList(SysTask_GetMainList());
    }

    void SetGimmickKind(u32 kind)
    {
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), kind);
    }

    // One program frame with exactly these buttons held.
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        Input_Update();
        FieldSystem_RunFrame(&field_);
        SysTask_RunList(SysTask_GetMainList());
    }

    // Frames until the player's object can start an action (at most limit).
    int RunUntilFree(int limit, const std::vector<SimButton> &buttons = {})
    {
        int frames = 0;
        while (!PlayerAvatar_IsFree(avatar_) && frames < limit) {
            Frame(buttons);
            ++frames;
        }
        return frames;
    }

    // A field input of this frame from these keys, as the field builds it.
    FieldInput Input(u16 newKeys, u16 heldKeys)
    {
        FieldInput input {};
        FieldInput_Build(&input, &field_, newKeys, heldKeys);
        return input;
    }

    MapObject *AddObject(s32 x, s32 z, s32 direction, u32 graphicsId, u32 scriptId)
    {
        auto *manager = static_cast<MapObjectManager *>(field_.mapObjectManager);
        MapObject *object = MapObjectManager_AddObject(manager, x, z, direction, graphicsId, 0, kMapId);
        if (object != nullptr) {
            object->scriptId = scriptId;
            object->y = player_->y;
        }
        return object;
    }

    static std::pair<s32, s32> Key(s32 x, s32 z)
    {
        return { x, z };
    }

    static u32 Behavior(FieldSystem *, s32 x, s32 z)
    {
        if (x < 0 || z < 0 || x >= 64 || z >= 64) {
            return 0xFFFFFFFF;
        }
        auto it = sGround->behaviors_.find(Key(x, z));
        return it != sGround->behaviors_.end() ? it->second : 0;
    }

    static s32 HeightAt(s32 x, s32 z)
    {
        auto it = sGround->heights_.find(Key(x, z));
        return it != sGround->heights_.end() ? it->second : 0;
    }

    static int Height(FieldSystem *, const FixedVec3 *position, s32 *height, u8 *kind)
    {
        *height = HeightAt(position->x >> 16, position->z >> 16);
        *kind = 1;
        return 1;
    }

    static int Blocked(FieldSystem *, const FixedVec3 *position, s32 x, s32 z, s8 *heightFlag)
    {
        const s32 difference = HeightAt(x, z) - position->y;
        s8 flag = difference >= 81920 ? 1 : (difference <= -81920 ? -1 : 0);
        if (heightFlag != nullptr) {
            *heightFlag = flag;
        }
        if (flag != 0) {
            return 1;
        }
        return (x < 0 || z < 0 || x >= 64 || z >= 64 || sGround->blocked_.count(Key(x, z)) != 0) ? 1 : 0;
    }

    static inline FieldGround *sGround = nullptr;

    TempDir dir_;
    // The switches go back to what the test found, not to the defaults.
    PortConfigScope portConfig_;
    SaveData *save_ = nullptr;
    FieldProcessBlock block_ {};
    FieldSystem field_ {};
    PlayerAvatar *avatar_ = nullptr;
    MapObject *player_ = nullptr;
    std::map<std::pair<s32, s32>, u32> behaviors_;
    std::map<std::pair<s32, s32>, s32> heights_;
    std::set<std::pair<s32, s32>> blocked_;
    std::vector<ScriptStart> scripts_;
    std::vector<u32> sounds_;
};

} // namespace test
