/*
 * Keeps the terrain of the chain's next map loaded beside the field's own, through a second land
 * data loader with its own matrix. Loading places it at the map's directory origin and makes it
 * track the player, and the draw and update steps act only while the drawn word and the loader are
 * set. Area data and archive are borrowed from the field.
 */
#include "game/field_events/torn_world/torn_world_layers.h"

#include "game/field/map/land_data_secondary.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kOneTileUp = 0x10000;
constexpr s32 kHalfTile = 0x8000;

// The first set-up puts the player one tile above the terrain's origin.
void PlaceOnFirstVisit(TornWorldSystem *system)
{
    MapObject *player = TornWorld_GetPlayerObject(system);
    const LandDataLoader *main = system->fieldSystem->landDataLoader;
    if (player == nullptr || main == nullptr) {
        return;
    }
    // Positions use 0x10000 to a tile, while the object's y counts half tiles: an origin of
    // 0x20000 gives a position of 0x30000 and a y of 6. previousY has to take the old y before it
    // is replaced.
    player->position.y = main->origin.y + kOneTileUp;
    player->previousY = player->y;
    player->y = player->position.y / kHalfTile;
}

} // namespace

// Only the word is written; no model is loaded or freed here, and empty block entries are skipped.
void TornWorld_SetTerrainVisible(LandDataLoader *loader, u32 visible)
{
    if (loader == nullptr) {
        return;
    }
    for (LandDataBlock *block : loader->blocks) {
        if (block != nullptr) {
            block->modelLoaded = visible;
        }
    }
}

// Terrain already held must be freed first, since the matrix and loader pointers are overwritten.
// A failed allocation puts mapId back to TORN_WORLD_NO_MAP.
void TornWorld_LoadNextLayerTerrain(TornWorldSystem *system)
{
    TornWorldNextTerrain &terrain = system->nextTerrain;
    terrain.mapId = TORN_WORLD_NO_MAP;
    const u32 next = TornWorld_GetMapLink(TornWorld_GetMapId(system)).next;
    FieldSystem *fieldSystem = system->fieldSystem;
    // A field without terrain of its own has nothing for the next layer to stand beside.
    if (next == TORN_WORLD_NO_MAP || fieldSystem == nullptr || fieldSystem->landDataLoader == nullptr) {
        return;
    }
    terrain.mapId = next;
    terrain.matrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD_MAP);
    if (terrain.matrix == nullptr) {
        terrain.mapId = TORN_WORLD_NO_MAP;
        return;
    }
    MapMatrix_Load(next, terrain.matrix);
    terrain.areaData = fieldSystem->areaData;
    terrain.loader = LandDataLoader_NewSecondary(terrain.matrix, terrain.areaData,
        LandDataLoader_GetArchive(fieldSystem->landDataLoader));
    if (terrain.loader == nullptr) {
        MapMatrix_Free(terrain.matrix);
        terrain.matrix = nullptr;
        terrain.areaData = nullptr;
        terrain.mapId = TORN_WORLD_NO_MAP;
        return;
    }
    LandDataLoader *loader = terrain.loader;
    LandDataLoader_SetNoProps(loader);
    s32 x, y, z;
    TornWorld_GetMapOrigin(system, next, &x, &y, &z);
    LandDataLoader_SetOrigin(loader, x, y, z);
    s32 tileX, tileY, tileZ;
    TornWorld_GetPlayerTile(system, &tileX, &tileY, &tileZ);
    LandDataLoader_LoadInitialModels(loader, tileX, tileZ);
    // It follows the player as the field's loader does, reading models only.
    if (PlayerAvatar *avatar = TornWorld_GetPlayerAvatar(system)) {
        LandDataLoader_TrackPosition(loader, PlayerAvatar_GetPositionRef(avatar));
        loader->trackingEnabled = 1;
    }
    // Set last, so the draw and update steps pass over a terrain that is still being built.
    terrain.drawn = 1;
    terrain.loaded = 1;
    if (!TornWorld_IsSaveStateValid(system)) {
        PlaceOnFirstVisit(system);
    }
}

// The loader goes before the matrix it was made on. The area data belongs to the field, so its
// pointer is dropped and not freed.
void TornWorld_FreeNextLayerTerrain(TornWorldSystem *system)
{
    TornWorldNextTerrain &terrain = system->nextTerrain;
    if (terrain.loader != nullptr) {
        LandDataLoader_StopTracking(terrain.loader);
        LandDataLoader_ReleaseSecondary(terrain.loader);
        LandDataLoader_FreeSecondary(terrain.loader);
        terrain.loader = nullptr;
    }
    terrain.areaData = nullptr;
    MapMatrix_Free(terrain.matrix);
    terrain.matrix = nullptr;
    terrain.loaded = 0;
    terrain.drawn = 0;
}

void TornWorld_DrawNextLayerTerrain(FieldSystem *fieldSystem)
{
    const TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system != nullptr && system->nextTerrain.drawn && system->nextTerrain.loader != nullptr) {
        LandDataLoader_DrawModels(system->nextTerrain.loader);
    }
}

void TornWorld_UpdateNextLayerTerrain(FieldSystem *fieldSystem)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    // Updating asks for exactly 1, while drawing accepts any nonzero word.
    if (system != nullptr && system->nextTerrain.drawn == 1 && system->nextTerrain.loader != nullptr) {
        LandDataLoader_UpdateModelsOnly(fieldSystem, system->nextTerrain.loader);
    }
}
