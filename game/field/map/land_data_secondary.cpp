/*
 * Builds, fills, draws and tears down a second land-data loader, and trades a window of blocks
 * between it and the field's loader. Each block borrows its model buffer from the loader's pool at
 * its own window position. Resetting points the blocks back at those buffers and gives the four
 * cells to load; immediate reads then fill them, and drawing visits the ones marked loaded. A
 * trade swaps the pools first and copies window, job and tracking state second, so models change
 * hands by pointer. Releasing frees the blocks but keeps pool and archive, so the loader can be
 * filled again.
 */
#include "game/field/map/land_data_secondary.h"

#include "game/field/map/land_data_internal.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_map.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// A null matrix gives sizes of 0, which Window turns into four empty cells. The sizes are cached,
// so they must be set again whenever the matrix pointer changes.
void SetMatrixFields(LandDataLoader *loader, const MapMatrix *matrix)
{
    loader->matrix = matrix;
    loader->width = matrix != nullptr ? MapMatrix_GetWidth(matrix) : 0;
    loader->height = matrix != nullptr ? MapMatrix_GetHeight(matrix) : 0;
    loader->tilesPerRow = loader->width * LAND_DATA_BLOCK_TILES;
}

void UseArchive(LandDataLoader *loader, ArchiveHandle *archive)
{
    // Passing the archive already in use changes nothing, ownership included; without this return
    // an owned handle would be closed and then stored again.
    if (archive != nullptr && archive == loader->archive) {
        return;
    }
    if (loader->ownsArchive && loader->archive != nullptr) {
        Archive_Close(loader->archive);
    }
    // Null means the loader opens its own handle and must close it later; a given handle stays the
    // caller's to close.
    loader->ownsArchive = archive == nullptr ? 1 : 0;
    loader->archive = archive != nullptr ? archive : Archive_Open(ARCHIVE_ID_LAND_DATA, HEAP_ID_FIELD_MAP);
    if (loader->archive == nullptr) {
        loader->ownsArchive = 0;
    }
}

// The block at window position n, made when missing (a released loader
// reused); null only when the heap is full.
LandDataBlock *EnsureBlock(LandDataLoader *loader, u32 n)
{
    LandDataBlock *&block = loader->blocks[n];
    if (block == nullptr) {
        block = static_cast<LandDataBlock *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(LandDataBlock)));
        if (block == nullptr) {
            return nullptr;
        }
        std::memset(block, 0, sizeof *block);
        // DrawModels and TakeBlocksFrom tell an empty block by this mark. The model pointer is
        // still null here; ResetBlock, ReloadBlock or HandOver sets it.
        block->matrixIndex = LAND_DATA_NO_BLOCK;
        if (!loader->noProps) {
            block->props = MapProps_New(HEAP_ID_FIELD_MAP);
        }
        // NewSecondary allocates no height buffers, so blocks made for such a pool keep null
        // heights; TakeBlocksFrom tests for that before clearing.
        if (loader->pool.heights[n] != nullptr) {
            block->heights = HeightData_New(HEAP_ID_FIELD_MAP);
        }
    }
    return block;
}

// Both buffer pointers are taken from the pool again, because LandDataBufferPool_Swap may have
// traded the buffer the block named before.
void ResetBlock(LandDataLoader *loader, u32 n)
{
    LandDataBlock *block = EnsureBlock(loader, n);
    if (block == nullptr) {
        return;
    }
    block->modelLoaded = 0;
    block->model = loader->pool.models[n];
    block->heightBuffer = loader->pool.heights[n];
    MapProps_Clear(block->props);
    block->matrixIndex = LAND_DATA_NO_BLOCK;
}

void Window(const LandDataLoader *loader, s32 tileX, s32 tileZ, s32 cells[4])
{
    if (loader->width == 0 || loader->height == 0) {
        std::fill(cells, cells + 4, LAND_DATA_NO_BLOCK);
        return;
    }
    LandData_InitialWindow(loader, tileX, tileZ, cells);
}

// A pointer into the source record's own position moves to the target's.
const s32 *Rebase(const s32 *pointer, const LandDataLoader *from, LandDataLoader *to)
{
    // compareLarger and compareSmaller can point at the loader's own last.x or last.z. Copied as
    // they are, they would keep following the source loader; other pointers, null included, pass
    // through unchanged.
    if (pointer == &from->last.x) {
        return &to->last.x;
    }
    if (pointer == &from->last.z) {
        return &to->last.z;
    }
    return pointer;
}

// Window and queue state of one loader handed to the other. Reads in flight
// on either side are stopped: they fill buffers the swap has just traded.
void HandOver(LandDataLoader *from, LandDataLoader *to)
{
    for (LandDataJob &job : to->jobs) {
        LandData_CancelJobTasks(&job);
    }
    for (LandDataJob &job : from->jobs) {
        LandData_CancelJobTasks(&job);
    }
    for (u32 slot = 0; slot < 2; ++slot) {
        LandDataJob &job = to->jobs[slot];
        job = from->jobs[slot];
        job.modelTask = nullptr;
        job.heightTask = nullptr;
        job.modelCounter = 0;
        job.heightCounter = 0;
        // Jobs name blocks by pointer, so each is looked up again by window position: a job block
        // at position 2 of the source becomes whatever to->blocks[2] holds.
        for (u32 i = 0; i < 2; ++i) {
            // The target's block at the same position, not the source's.
            job.blocks[i] = job.blocks[i] != nullptr && job.positions[i] < LAND_DATA_WINDOW_BLOCKS
                ? to->blocks[job.positions[i]]
                : nullptr;
        }
    }
    std::memcpy(to->cancel, from->cancel, sizeof to->cancel);
    to->queued = from->queued;
    to->nextSlot = from->nextSlot;
    to->currentSlot = from->currentSlot;
    to->playerBlock = from->playerBlock;
    to->playerTileIndex = from->playerTileIndex;
    to->playerPosition = from->playerPosition;
    to->playerQuadrant = from->playerQuadrant;
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        LandDataBlock *source = from->blocks[n];
        LandDataBlock *target = EnsureBlock(to, n);
        if (target == nullptr) {
            continue;
        }
        if (source == nullptr) {
            target->modelLoaded = 0;
            target->model = to->pool.models[n];
            target->matrixIndex = LAND_DATA_NO_BLOCK;
            continue;
        }
        target->renderObject = source->renderObject;
        // This pointer is a buffer of the source's old pool, so the pools must be swapped before
        // HandOver runs; otherwise the target would draw from a buffer the other loader still
        // owns. Props, attributes and heights are not copied. The source's blocks keep naming the
        // traded buffers until ResetBlock or ReloadBlock rebinds them.
        target->model = source->model;
        target->modelLoaded = source->modelLoaded;
        target->matrixIndex = source->matrixIndex;
    }
    // The cached sizes move, but the matrix pointer, area data and archive do not; callers deal
    // with the first two.
    to->width = from->width;
    to->height = from->height;
    to->tilesPerRow = from->tilesPerRow;
    to->last = from->last;
    to->tracked = from->tracked;
    to->compareLarger = Rebase(from->compareLarger, from, to);
    to->compareSmaller = Rebase(from->compareSmaller, from, to);
    to->moving = from->moving;
    to->direction = from->direction;
    to->trackingEnabled = from->trackingEnabled;
    to->fixedWindow = from->fixedWindow;
    to->noProps = from->noProps;
    to->originX = from->originX;
    to->originY = from->originY;
    to->originZ = from->originZ;
    to->origin = from->origin;
    to->released = 0;
    to->jobState = from->jobState;
}

// The loaders share no matrix record; the target's is written in place.
void CopyMatrixInto(const MapMatrix *source, LandDataLoader *target)
{
    // HandOver copies the sizes but not the matrix pointer, so the contents must follow by this
    // copy. The target's record has to be writable despite the const.
    if (source == nullptr || target->matrix == nullptr || source == target->matrix) {
        return;
    }
    MapMatrix_Copy(source, const_cast<MapMatrix *>(target->matrix));
}

} // namespace

// Only the kind and the model buffers change hands. Height buffers stay, and block pointers are
// not updated, so HandOver or a reset must follow.
void LandDataBufferPool_Swap(LandDataBufferPool *a, LandDataBufferPool *b)
{
    std::swap(a->kind, b->kind);
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        std::swap(a->models[n], b->models[n]);
    }
}

LandDataLoader *LandDataLoader_NewSecondary(const MapMatrix *matrix, AreaData *areaData, ArchiveHandle *archive)
{
    auto *loader = static_cast<LandDataLoader *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(LandDataLoader)));
    if (loader == nullptr) {
        return nullptr;
    }
    // Zeroing first lets FreeSecondary run on a half-built loader, where null blocks and a null
    // archive are skipped. Blocks are made later, by AllocBareBlocks or a reset.
    std::memset(loader, 0, sizeof *loader);
    loader->pool.kind = 2;
    bool sound = true;
    for (u8 *&model : loader->pool.models) {
        model = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, LAND_DATA_MODEL_BUFFER_SIZE));
        if (model == nullptr) {
            sound = false;
            break;
        }
        std::memset(model, 0, LAND_DATA_MODEL_BUFFER_SIZE);
    }
    loader->mode = LAND_DATA_MODE_MODELS_ONLY;
    loader->modelsOnlyBlocks = 1;
    loader->areaData = areaData;
    SetMatrixFields(loader, matrix);
    loader->trackingEnabled = 0;
    loader->jobState = LAND_DATA_JOB_IDLE;
    if (sound) {
        UseArchive(loader, archive);
        sound = loader->archive != nullptr;
    }
    if (!sound) {
        LandDataLoader_FreeSecondary(loader);
        return nullptr;
    }
    return loader;
}

// Reuses the loader and its pool for another matrix. Blocks are not touched, so their cells refer
// to the old matrix until LoadInitialModels or AllocBareBlocks follows.
void LandDataLoader_Reinit(LandDataLoader *loader, const MapMatrix *matrix, AreaData *areaData, ArchiveHandle *archive)
{
    LandDataLoader_SetMatrixAndArea(loader, matrix, areaData);
    loader->trackingEnabled = 0;
    // Jobs stop before UseArchive, which may close the handle the loader has been using.
    LandData_CancelAllJobs(loader);
    loader->released = 0;
    loader->jobState = LAND_DATA_JOB_IDLE;
    UseArchive(loader, archive);
}

void LandDataLoader_SetMatrixAndArea(LandDataLoader *loader, const MapMatrix *matrix, AreaData *areaData)
{
    loader->areaData = areaData;
    SetMatrixFields(loader, matrix);
}

// New blocks get no model buffer here, so this suits a loader about to receive a HandOver, which
// fills in the models.
void LandDataLoader_AllocBareBlocks(LandDataLoader *loader)
{
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        if (LandDataBlock *block = EnsureBlock(loader, n)) {
            block->modelLoaded = 0;
            block->matrixIndex = LAND_DATA_NO_BLOCK;
        }
    }
}

void LandDataLoader_LoadInitialModels(LandDataLoader *loader, s32 tileX, s32 tileZ)
{
    s32 cells[4];
    // This has to come first: it makes missing blocks, which LoadModelNow only reports, and it
    // fills cells.
    LandDataLoader_ResetBlocksForTile(loader, tileX, tileZ, cells);
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        LandDataLoader_LoadModelNow(loader, n, cells[n]);
    }
    if (loader->width != 0 && loader->height != 0) {
        LandDataLoader_SetPlayerTile(loader, tileX, tileZ);
    }
}

void LandDataLoader_ResetBlocksForTile(LandDataLoader *loader, s32 tileX, s32 tileZ, s32 matrixIndices[4])
{
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        ResetBlock(loader, n);
    }
    Window(loader, tileX, tileZ, matrixIndices);
}

// Unlike a reset, this keeps each block's cell and buffer and only stops the model from being
// drawn.
void LandDataLoader_ComputeWindow(LandDataLoader *loader, s32 tileX, s32 tileZ, s32 matrixIndices[4])
{
    Window(loader, tileX, tileZ, matrixIndices);
    for (LandDataBlock *block : loader->blocks) {
        if (block != nullptr) {
            block->modelLoaded = 0;
        }
    }
}

void LandDataLoader_LoadModelNow(LandDataLoader *loader, u32 n, s32 matrixIndex)
{
    if (n >= LAND_DATA_WINDOW_BLOCKS || loader->blocks[n] == nullptr) {
        Debug_AssertFailed();
        return;
    }
    LandData_ReadModelNow(loader, loader->blocks[n], matrixIndex);
}

void LandDataLoader_LoadModelHidden(LandDataLoader *loader, u32 n, s32 matrixIndex)
{
    LandDataLoader_LoadModelNow(loader, n, matrixIndex);
    // The tests are repeated because LoadModelNow reports a bad position but returns nothing to
    // tell of it.
    if (n < LAND_DATA_WINDOW_BLOCKS && loader->blocks[n] != nullptr) {
        loader->blocks[n]->modelLoaded = 0;
    }
}

void LandDataLoader_ReloadBlock(LandDataLoader *loader, u32 n, s32 matrixIndex)
{
    if (n >= LAND_DATA_WINDOW_BLOCKS || EnsureBlock(loader, n) == nullptr) {
        Debug_AssertFailed();
        return;
    }
    LandDataBlock *block = loader->blocks[n];
    // Rebinding comes before the clear and the read, so both work on the loader's present buffers.
    block->model = loader->pool.models[n];
    block->heightBuffer = loader->pool.heights[n];
    LandData_ClearBlock(loader, block);
    LandData_ReadBlockNow(loader, block, matrixIndex);
}

void LandDataLoader_UpdateModelsOnly(FieldSystem *fieldSystem, LandDataLoader *loader)
{
    // The blocks of this loader skip attributes and props when started.
    LandDataLoader_Update(fieldSystem, loader);
}

void LandDataLoader_DrawModels(const LandDataLoader *loader)
{
    static constexpr FixedMtx33 kIdentity { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
    static constexpr FixedVec3 kUnit { FX_ONE, FX_ONE, FX_ONE };
    if (loader == nullptr) {
        return;
    }
    for (LandDataBlock *block : loader->blocks) {
        if (block == nullptr || block->matrixIndex == LAND_DATA_NO_BLOCK || !block->modelLoaded) {
            continue;
        }
        FixedVec3 position;
        // The cell's place in the matrix plus the loader's origin gives the translation, so moving
        // the origin moves all blocks together. Rotation and scale stay neutral.
        LandData_GetBlockOrigin(block->matrixIndex, loader->width, loader->matrix, &position);
        position.x += loader->origin.x;
        position.y += loader->origin.y;
        position.z += loader->origin.z;
        Global3D_SetBaseTranslation(&position);
        Global3D_SetBaseRotation(&kIdentity);
        Global3D_SetBaseScale(&kUnit);
        Global3D_Flush();
        RenderObject_Draw(&block->renderObject);
    }
}

void LandDataLoader_ClearProps(LandDataLoader *loader)
{
    for (LandDataBlock *block : loader->blocks) {
        if (block != nullptr) {
            MapProps_Clear(block->props);
        }
    }
}

// Unlike ReleaseSecondary, this keeps the blocks, their cells and their buffers. A later HandOver
// into this loader clears released and takes jobState and trackingEnabled from the source.
void LandDataLoader_StopForSwap(LandDataLoader *loader)
{
    for (LandDataJob &job : loader->jobs) {
        LandData_CancelJobTasks(&job);
    }
    for (LandDataBlock *block : loader->blocks) {
        if (block != nullptr) {
            block->modelLoaded = 0;
            std::fill(std::begin(block->attributes), std::end(block->attributes), TILE_ATTRIBUTES_NONE);
        }
    }
    loader->jobState = LAND_DATA_JOB_DRAIN;
    loader->released = 1;
    loader->trackingEnabled = 0;
}

void LandDataLoader_TakeBlocksFrom(const MapMatrix *matrix, AreaData *areaData, LandDataLoader *secondary,
    LandDataLoader *field, s32 tileX, s32 tileZ)
{
    if (secondary == nullptr || field == nullptr || secondary == field) {
        Debug_AssertFailed();
        return;
    }
    // The order matters: pools are traded before HandOver copies the model pointers, and the
    // matrix contents arrive before the player tile is set and cells are read.
    LandDataBufferPool_Swap(&secondary->pool, &field->pool);
    CopyMatrixInto(matrix, field);
    HandOver(secondary, field);
    field->areaData = areaData;
    if (field->width != 0 && field->height != 0) {
        LandDataLoader_SetPlayerTile(field, tileX, tileZ);
    }
    for (LandDataBlock *block : field->blocks) {
        if (block == nullptr) {
            continue;
        }
        // Fresh attributes and heights: an empty cell keeps none of the old ones.
        if (block->heights != nullptr) {
            HeightData_Clear(block->heights);
        }
        MapProps_Clear(block->props);
        std::fill(std::begin(block->attributes), std::end(block->attributes), TILE_ATTRIBUTES_NONE);
        if (block->matrixIndex != LAND_DATA_NO_BLOCK) {
            LandData_ReadBlockWithoutModel(field, block, block->matrixIndex);
        }
    }
}

void LandDataLoader_CopyBlocksFrom(LandDataLoader *secondary, LandDataLoader *field)
{
    if (secondary == nullptr || field == nullptr || secondary == field) {
        Debug_AssertFailed();
        return;
    }
    LandDataBufferPool_Swap(&secondary->pool, &field->pool);
    // This overwrites the record the second loader points at, so any other holder of that record
    // sees the change.
    CopyMatrixInto(field->matrix, secondary);
    HandOver(field, secondary);
    secondary->areaData = field->areaData;
}

void LandDataLoader_ReleaseSecondary(LandDataLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    for (LandDataJob &job : loader->jobs) {
        LandData_CancelJobTasks(&job);
    }
    for (LandDataBlock *&block : loader->blocks) {
        if (block == nullptr) {
            continue;
        }
        block->modelLoaded = 0;
        MapProps_Free(block->props);
        HeightData_Free(block->heights);
        // Model buffers belong to the pool and are not freed with the block. The slot is then
        // nulled, so EnsureBlock makes a new block on the next use.
        Heap_Free(block);
        block = nullptr;
    }
    loader->jobState = LAND_DATA_JOB_DRAIN;
    loader->released = 1;
    loader->trackingEnabled = 0;
}

void LandDataLoader_FreeSecondary(LandDataLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    // Releasing comes first so tasks are cancelled while the archive and the pool buffers still
    // exist.
    if (loader->blocks[0] != nullptr || loader->blocks[1] != nullptr || loader->blocks[2] != nullptr
        || loader->blocks[3] != nullptr) {
        LandDataLoader_ReleaseSecondary(loader);
    }
    if (loader->ownsArchive && loader->archive != nullptr) {
        Archive_Close(loader->archive);
    }
    LandDataBufferPool_FreeBuffers(&loader->pool);
    Heap_Free(loader);
}
