#pragma once
// The creature-index size tables, loaded for one use and freed after it:
// per species (0-495) the height and the weight, members 0 and 1 of the
// current variant's index data archive (variant 0: archive 194, variant 1:
// archive 75). The size-comparison offsets and scales come with the index
// screens.
//
// Bounds: a member shorter than the table leaves the missing species at 0,
// a missing archive leaves every entry 0; a null or unloaded holder and a
// species past 495 are a failed check and read 0.
//
// Sources: index_data.cpp.
#include "zul/types.h"

struct IndexData;

inline constexpr u32 INDEX_DATA_SPECIES = 496;

// Zero-filled from the heap's head; null when the heap has no room.
IndexData *IndexData_New(u32 heapId);
// The female flag chooses the size-comparison members, not read yet; the
// holder keeps it (as 0 or 1). A holder already loaded is a failed check
// and keeps its tables.
void IndexData_Load(IndexData *holder, u32 playerFemale, u32 heapId);
u32 IndexData_GetPlayerFemale(const IndexData *holder);
void IndexData_Unload(IndexData *holder);
// Frees the tables too.
void IndexData_Free(IndexData *holder);
u32 IndexData_GetHeight(const IndexData *holder, u32 species);
u32 IndexData_GetWeight(const IndexData *holder, u32 species);
// Non-zero chooses variant 1. A loaded holder keeps its tables.
void IndexData_SetVariant(u32 variant);
u32 IndexData_GetArchive();
