#pragma once
// Inside the VRAM managers: request rounding, the dump's used line, and the
// free lists of the linked-list managers over caller work memory.
//
// Sources: vram_block_list.cpp.
#include "zul/types.h"

namespace tex_vram {

// The rounded size, or 0 when the request cannot be encoded in a key.
u32 RoundTexSize(u32 size);
u32 RoundPlttSize(u32 size);

void PrintUsedLine(u32 used, u32 total);

struct VramBlock {
    u32 start;
    u32 size;
    VramBlock *prev;
    VramBlock *next;
};

struct VramBlockList {
    VramBlock *head;
};

// The records not in use.
struct VramBlockPool {
    VramBlock *spare;
};

// Every record of the work memory becomes spare, chained in array order.
// Memory that is not pointer-aligned loses its first bytes.
void Pool_Init(VramBlockPool *pool, void *work, u32 workSize);
u32 Pool_RecordCount(u32 workSize);

// Adds {start, size} at the front; false when no record is spare. A size of
// 0 adds nothing and succeeds.
bool List_Add(VramBlockList *list, VramBlockPool *pool, u32 start, u32 size);
// First fit with the alignment (1 or a power of two): the address, or false.
bool List_Alloc(VramBlockList *list, VramBlockPool *pool, u32 size, u32 alignment, u32 *address);
// The region absorbs its free neighbours and goes to the front of the list;
// false (the space lost) when no record is spare.
bool List_Free(VramBlockList *list, VramBlockPool *pool, u32 start, u32 size);
// Joins every run of adjacent blocks into one.
void List_MergeAll(VramBlockList *list, VramBlockPool *pool);

void List_ForEach(const VramBlockList *list, void (*visitor)(u32 start, u32 size, void *user), void *user);
// The block listing of the dumps, measured against measure bytes.
void List_Print(const VramBlockList *list, u32 measure);

} // namespace tex_vram
