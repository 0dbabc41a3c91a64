#pragma once
// The creature-index data, loaded for one use and freed after it: per
// species the height and the weight (u32, members 0 and 1) and the size
// comparison's trainer and creature picture offsets and scales (u16,
// members 9, 10, 5, 6 for a male player, 7, 8, 3, 4 for a female one) of
// the current variant's index data archive. Variant 0 reads archive 194
// with text banks 708 and 710, variant 1 archive 75 with banks 707 and
// 709. The language table maps the index's per-species language bits 0-5
// to language codes 1, 2, 3, 5, 4, 7.
//
// Bounds: each table is as long as its member; a species past it, a
// missing archive or member, a null or unloaded holder are a failed check
// and read 0.
//
// Sources: index_data.cpp.
#include "zul/types.h"

struct IndexData;

inline constexpr u32 INDEX_DATA_SPECIES = 496;
inline constexpr u32 INDEX_LANGUAGE_NONE = 6;

// Zero-filled from the heap's head; null when the heap has no room.
IndexData *IndexData_New(u32 heapId);
// The female flag chooses the size-comparison members; the holder keeps it
// (as 0 or 1). A holder already loaded is a failed check and keeps its
// tables.
void IndexData_Load(IndexData *holder, u32 playerFemale, u32 heapId);
u32 IndexData_GetPlayerFemale(const IndexData *holder);
void IndexData_Unload(IndexData *holder);
// Frees the tables too.
void IndexData_Free(IndexData *holder);
u32 IndexData_GetHeight(const IndexData *holder, u32 species);
u32 IndexData_GetWeight(const IndexData *holder, u32 species);
u32 IndexData_GetTrainerOffset(const IndexData *holder, u32 species);
u32 IndexData_GetCreatureOffset(const IndexData *holder, u32 species);
u32 IndexData_GetTrainerScale(const IndexData *holder, u32 species);
u32 IndexData_GetCreatureScale(const IndexData *holder, u32 species);
// Non-zero chooses variant 1. A loaded holder keeps its tables.
void IndexData_SetVariant(u32 variant);
u32 IndexData_GetArchive();
u32 IndexData_GetBankA();
u32 IndexData_GetBankB();
// One species' height or weight through a holder of its own on the heap
// (the variant as it is); 0 when the heap has no room.
u32 IndexData_ReadHeight(u32 species, u32 heapId);
u32 IndexData_ReadWeight(u32 species, u32 heapId);

// The bit position 0-5 of a language code, INDEX_LANGUAGE_NONE for a code
// not in the table.
u32 IndexLanguage_ToBit(u32 language);
// A position above 5 is a failed check and reads 0.
u32 IndexLanguage_FromBit(u32 bit);
