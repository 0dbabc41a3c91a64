#pragma once
// Whole-file loads from the data tree by path.
#include "zul/types.h"

// The whole file in a new block from the head of the heap, or null when the
// file cannot be opened, the heap has no room or fewer bytes arrive.
void *File_LoadByPath(u32 heapId, const char *path);
// Reads the whole file into the caller's buffer, which must hold it.
void File_ReadByPath(const char *path, void **buffer);
