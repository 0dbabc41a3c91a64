#pragma once
// The area a map belongs to: its 8-byte record (archive 42), the building
// list (archive 43: u16 count, then the ids), the map texture set (archive
// 44) and the building texture set (archive 71), both uploaded to texture
// VRAM and then shrunk to their headers, the building models (archive 40,
// one per listed id, building 0 always), their automatic animations and the
// material-shape table. Lives in the map's heap 4.
//
// Everything is checked where it is read, once: a building list whose count
// is 768 or more, or that is shorter than its count, is refused whole (no
// buildings but building 0); a listed id of 768 or more, or one listed
// twice, is skipped; a model member that is not a sound model file is not
// loaded; a texture set that cannot be read or uploaded leaves its block
// null. Each refusal prints one message and fails the check. Building 0
// stands in for an id that is not loaded.
//
// Sources: area_data.cpp.
#include "game/field/process/field_map.h"
#include "zul/types.h"

inline constexpr u32 AREA_DATA_RECORD_SIZE = 8;
inline constexpr u32 AREA_BUILDING_MODELS = 768;
inline constexpr u32 ARCHIVE_ID_BUILDING_MODELS = 40;
inline constexpr u32 ARCHIVE_ID_AREA_DATA = 42;
inline constexpr u32 ARCHIVE_ID_AREA_BUILDINGS = 43;
inline constexpr u32 ARCHIVE_ID_MAP_TEXTURE_SETS = 44;
inline constexpr u32 ARCHIVE_ID_BUILDING_TEXTURE_SETS = 71;
inline constexpr const char *MAT_SHAPE_TABLE_PATH = "fielddata/build_model/build_model_matshp.dat";
// Edge colour of every entry but entry 0 outside the area's lights.
inline constexpr u16 AREA_EDGE_COLOR = 0x1084;

struct BuildingAnimationSet;
struct MatShapeTable;
struct TextureBlock;

struct AreaDataLoadRecord {
    u32 areaId;
    BuildingAnimationSet *animations;
    u16 buildingCount;
};

struct AreaData {
    void *buildingModels[AREA_BUILDING_MODELS]; // null: not loaded
    void *mapTextureFile;
    void *buildingTextureFile;
    TextureBlock *mapTextures;
    TextureBlock *buildingTextures; // null when the list is empty
    MatShapeTable *matShapeTable;
    u8 record[AREA_DATA_RECORD_SIZE];
    AreaDataLoadRecord *load; // only while loading
    u16 *buildingList;        // null when refused
    u32 areaId;
};

// Null on a failed allocation; nothing is read yet.
AreaData *AreaData_New(u32 areaId, BuildingAnimationSet *animations);
void AreaData_Load(AreaData *areaData);
void AreaData_Free(AreaData **areaData);
// The model file slot of the id, or building 0's when it is not loaded
// (which may hold null when building 0 could not be read either).
void **AreaData_GetBuildingModel(u32 buildingId, AreaData *areaData);
bool AreaData_IsBuildingLoaded(const AreaData *areaData, u32 buildingId);
TextureBlock *AreaData_GetMapTextures(const AreaData *areaData);
TextureBlock *AreaData_GetBuildingTextures(const AreaData *areaData);
MatShapeTable *AreaData_GetMatShapeTable(const AreaData *areaData);
u32 AreaData_GetLightKind(const AreaData *areaData);
// Light kinds 0 and 3.
bool AreaData_UsesAreaLight(const AreaData *areaData);
// Entry 0 is the count, 1..N the ids; 0 past the list.
u16 AreaData_GetBuildingId(const AreaData *areaData, u32 n);
// Binds the area's map textures to a land model file: 1 on success (also
// when the area has no map textures or the file has no textures to bind).
int AreaData_BindMapTextures(const AreaData *areaData, void *modelFile);
