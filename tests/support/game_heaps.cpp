/*
 * Resets the arenas first, then builds the heap system anew.
 */
#include "support/game_heaps.h"

#include "game/system/memory/heap.h"
#include "os/os_arena.h"

namespace test {

void ResetGameHeaps()
{
    OS_InitArena();
    OS_ResetArena(OS_ARENA_MAIN);
    // Null for both bounds leaves this arena empty.
    OS_SetArenaLo(OS_ARENA_MAINEX, nullptr);
    OS_SetArenaHi(OS_ARENA_MAINEX, nullptr);
    Heap_InitSystem(kBaseHeapTemplates, HEAP_ID_BASE_COUNT, HEAP_ID_COUNT, 0);
}

} // namespace test
