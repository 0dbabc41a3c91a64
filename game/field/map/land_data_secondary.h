#pragma once
// The alternate world's second land-data loader: it holds only the block
// models of the neighbouring matrix, drawn beside the field's blocks, and
// trades its blocks with the field's loader on a change of matrix so the
// swap needs no new model reads. Members are checked as the field's loader
// checks them; a refused member leaves its block empty.
#include "game/field/map/land_data.h"

struct MapMatrix;

// A second loader (heap 4) with tracking off; it shares the given archive
// or opens one of its own when none is given. Null when memory or the
// archive fails.
LandDataLoader *LandDataLoader_NewSecondary(const MapMatrix *matrix, AreaData *areaData, ArchiveHandle *archive);
void LandDataLoader_Reinit(LandDataLoader *loader, const MapMatrix *matrix, AreaData *areaData, ArchiveHandle *archive);
void LandDataLoader_SetMatrixAndArea(LandDataLoader *loader, const MapMatrix *matrix, AreaData *areaData);
void LandDataLoader_AllocBareBlocks(LandDataLoader *loader);
void LandDataLoader_LoadInitialModels(LandDataLoader *loader, s32 tileX, s32 tileZ);
void LandDataLoader_ResetBlocksForTile(LandDataLoader *loader, s32 tileX, s32 tileZ, s32 matrixIndices[4]);
void LandDataLoader_ComputeWindow(LandDataLoader *loader, s32 tileX, s32 tileZ, s32 matrixIndices[4]);
// Reads the model of a cell into window position n at once.
void LandDataLoader_LoadModelNow(LandDataLoader *loader, u32 n, s32 matrixIndex);
// The same, leaving the model undrawn until LandDataLoader_SetBlockLoaded.
void LandDataLoader_LoadModelHidden(LandDataLoader *loader, u32 n, s32 matrixIndex);
void LandDataLoader_ReloadBlock(LandDataLoader *loader, u32 n, s32 matrixIndex);
void LandDataLoader_UpdateModelsOnly(FieldSystem *fieldSystem, LandDataLoader *loader);
void LandDataLoader_DrawModels(const LandDataLoader *loader);
void LandDataLoader_ClearProps(LandDataLoader *loader);
void LandDataLoader_StopForSwap(LandDataLoader *loader);
// The second loader's blocks become the field's: its models are kept, the
// attributes, props and heights of each cell are read afresh. The given
// matrix is copied into the field's matrix.
void LandDataLoader_TakeBlocksFrom(const MapMatrix *matrix, AreaData *areaData, LandDataLoader *secondary,
    LandDataLoader *field, s32 tileX, s32 tileZ);
// The field's blocks become the second loader's; nothing is read.
void LandDataLoader_CopyBlocksFrom(LandDataLoader *secondary, LandDataLoader *field);
void LandDataLoader_ReleaseSecondary(LandDataLoader *loader);
// Frees the pool and the record; a shared archive stays open.
void LandDataLoader_FreeSecondary(LandDataLoader *loader);
void LandDataBufferPool_Swap(LandDataBufferPool *a, LandDataBufferPool *b);
