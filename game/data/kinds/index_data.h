#pragma once
// The creature-index tables the overworld reads: for now the per-species
// height (in tenths of a metre), which the size record scales. The holder
// is loaded for a call and freed after it.
//
// Sources: index_data.cpp.
#include "zul/types.h"

struct IndexData;

IndexData *IndexData_New(u32 heapId);
void IndexData_Load(IndexData *holder, u32 variant, u32 heapId);
void IndexData_Free(IndexData *holder);
// Null holder or a species beyond the table: a failed check and 0.
u32 IndexData_GetHeight(const IndexData *holder, u32 species);
