#pragma once
// The land-data loader: keeps the 2 x 2 window of 32 x 32-tile blocks
// nearest to the player in memory, draws them, and streams blocks in and
// out as the tracked position crosses a block's middle line (each block's
// model read in chunks over several frames by system tasks). Land-data
// members are checked where they are read: section sizes past the member, a
// model section over 61,440 bytes or not holding exactly one model, an
// attribute section other than 2,048 bytes or a bad height section refuse
// the block with one message, leaving it empty (attributes 0xFFFF, no
// model). Everything lives in the map's heap 4.
//
// Sources: land_data.cpp, land_data_read.cpp.
#include "fx/fx_types.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct AreaData;
struct ArchiveHandle;
struct BuildingAnimationSet;
struct FieldSystem;
struct MapMatrix;

inline constexpr u32 ARCHIVE_ID_LAND_DATA = 67;
inline constexpr u32 LAND_DATA_HEADER_SIZE = 16;
inline constexpr u32 LAND_DATA_ATTRIBUTES_SIZE = LAND_DATA_TILE_COUNT * 2;
inline constexpr u32 LAND_DATA_MODEL_BUFFER_SIZE = 61440;
inline constexpr u32 LAND_DATA_MODEL_CHUNK = 57344;
inline constexpr u32 LAND_DATA_WINDOW_BLOCKS = 4;
inline constexpr s32 LAND_DATA_NO_BLOCK = -1;
// Window position answered for a block not in the window.
inline constexpr u32 LAND_DATA_NOT_IN_WINDOW = 4;

enum LandDataMode : u32 {
    LAND_DATA_MODE_FULL = 0,       // attributes, heights, models, props
    LAND_DATA_MODE_MODELS_ONLY = 1, // models and props
};

enum LandDataStep : u32 {
    LAND_DATA_STEP_NONE = 0,
    LAND_DATA_STEP_POS_X = 1,
    LAND_DATA_STEP_POS_Z = 2,
    LAND_DATA_STEP_NEG_X = 3,
    LAND_DATA_STEP_NEG_Z = 4,
};

enum LandDataJobState : u32 {
    LAND_DATA_JOB_START = 0,
    LAND_DATA_JOB_WAIT = 1,
    LAND_DATA_JOB_IDLE = 2,
    LAND_DATA_JOB_DRAIN = 3,
};

struct LandDataBlock {
    u16 attributes[LAND_DATA_TILE_COUNT];
    RenderObject renderObject;
    u8 *model;
    u8 *heightBuffer; // null in the models-only mode
    HeightData *heights;
    s32 matrixIndex;
    u32 modelLoaded;
    MapProp *props; // null with the no-props flag
};

struct LandDataBufferPool {
    u16 kind;  // 1: one area of four model buffers; 2: four buffers of their own
    u16 flags; // 2: height buffers allocated
    u8 *models[LAND_DATA_WINDOW_BLOCKS];
    u8 *heights[LAND_DATA_WINDOW_BLOCKS];
};

struct LandDataReadTask;

struct LandDataJob {
    LandDataBlock *blocks[2];
    LandDataReadTask *modelTask;
    LandDataReadTask *heightTask;
    u32 modelCounter;
    u32 heightCounter;
    s32 matrixIndices[2];
    u32 positions[2];
    u32 nextBlock; // 0-2
    u32 done;
    u32 inUse;
    u32 direction;
};

using LandDataBlockLoadedFunc = void (*)(void *argument, s32 matrixIndex, MapProp *props);

struct LandDataLoader {
    LandDataBufferPool pool;
    LandDataJob jobs[2];
    LandDataJob pending;
    u32 hasPending;
    u32 cancel[LAND_DATA_WINDOW_BLOCKS];
    LandDataBlock *blocks[LAND_DATA_WINDOW_BLOCKS]; // 0 top-left .. 3 bottom-right
    u32 queued;
    u32 nextSlot;
    u32 currentSlot;
    s32 playerBlock;
    u32 playerTileIndex;
    u32 playerPosition;
    u32 playerQuadrant;
    u32 released;
    u32 jobState;
    AreaData *areaData;
    const MapMatrix *matrix;
    u32 width;
    u32 height;
    u32 tilesPerRow;
    FixedVec3 last;
    const FixedVec3 *tracked;
    const s32 *compareLarger;
    const s32 *compareSmaller;
    u32 moving;
    u32 direction;
    u32 trackingEnabled;
    BuildingAnimationSet *animations;
    u32 mode;
    ArchiveHandle *archive;
    LandDataBlockLoadedFunc blockLoaded;
    void *blockLoadedArgument;
    u32 fixedWindow;
    u32 noProps;
    s32 originX;
    s32 originY;
    s32 originZ;
    FixedVec3 origin;
    u32 liveTasks; // read tasks not yet ended, cancelled ones included
    u32 modelsOnlyBlocks; // reads step over attributes and props (the second loader)
    u32 ownsArchive;
    u32 bytesRead; // from the archive since creation
};

// Null (after the failed check) for a mode other than 0 or 1, a missing
// matrix, an empty matrix or a failed allocation.
LandDataLoader *LandDataLoader_New(const MapMatrix *matrix, AreaData *areaData, BuildingAnimationSet *animations, u32 mode);
void LandDataLoader_SetOrigin(LandDataLoader *loader, s32 x, s32 y, s32 z);
void LandDataLoader_SetFixedWindow(LandDataLoader *loader);
void LandDataLoader_SetNoProps(LandDataLoader *loader);
void LandDataLoader_SetBlockLoadedCallback(LandDataLoader *loader, LandDataBlockLoadedFunc function, void *argument);
void LandDataLoader_LoadInitial(LandDataLoader *loader, s32 tileX, s32 tileZ);
void LandDataLoader_TrackPosition(LandDataLoader *loader, const FixedVec3 *position);
void LandDataLoader_StopTracking(LandDataLoader *loader);
void LandDataLoader_Update(FieldSystem *fieldSystem, LandDataLoader *loader);
void LandDataLoader_Draw(const LandDataLoader *loader, const void *renderState);
void LandDataLoader_ReleaseBlocks(LandDataLoader *loader);
bool LandDataLoader_IsReleased(const LandDataLoader *loader);
void LandDataLoader_Free(LandDataLoader *loader);
void LandDataLoader_SetPlayerTile(LandDataLoader *loader, s32 tileX, s32 tileZ);
s32 LandDataLoader_GetOriginX(const LandDataLoader *loader);
s32 LandDataLoader_GetOriginZ(const LandDataLoader *loader);
const FixedVec3 *LandDataLoader_GetOriginPosition(const LandDataLoader *loader);
u32 LandDataLoader_GetPlayerBlockBuffer(const LandDataLoader *loader);
// LAND_DATA_NO_BLOCK for n above 3 (after the failed check).
s32 LandDataLoader_GetBlockMatrixIndex(const LandDataLoader *loader, u32 n);
MapProp *LandDataLoader_GetBlockProps(const LandDataLoader *loader, u32 n);
void LandDataLoader_SetMatrix(LandDataLoader *loader, const MapMatrix *matrix);
void LandDataLoader_SetBlockLoaded(LandDataLoader *loader, u32 n, u32 loaded);
ArchiveHandle *LandDataLoader_GetArchive(const LandDataLoader *loader);
// Block centre of a matrix cell with its altitude height; -1 gives the
// centre of cell 0 and no height.
void LandData_GetBlockOrigin(s32 matrixIndex, u32 width, const MapMatrix *matrix, FixedVec3 *out);

// Block lookups on the window.
bool LandDataLoader_FindBlockForTile(const LandDataLoader *loader, s32 tileX, s32 tileZ, u32 *position);
u32 LandDataLoader_FindBlockBuffer(s32 matrixIndex, const LandDataLoader *loader);
LandDataBlock *LandDataLoader_GetBlock(const LandDataLoader *loader, u32 n);
HeightData *LandDataLoader_GetBlockHeights(const LandDataLoader *loader, u32 n);
// The attribute word of a world tile; 0xFFFF (behaviour 255, blocked) for
// a tile outside the window or a block not read yet.
u16 LandDataLoader_GetTileAttribute(const LandDataLoader *loader, s32 tileX, s32 tileZ);
// The same once the tile's window position is known.
u16 LandDataLoader_GetTileAttributeInBlock(const LandDataLoader *loader, u32 position, s32 tileX, s32 tileZ);
