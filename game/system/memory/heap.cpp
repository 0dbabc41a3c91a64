/*
 * Divides the arenas into base heaps and carves child heaps out of existing ones, with heaps
 * addressed by a small id. An id goes through idMap to a slot and from there to the heap handle;
 * an unmapped id leads to a slot whose handle is null. Blocks allocated by id carry a hidden
 * header holding that id, which lets Heap_Free find the owner from the pointer alone. A set-up
 * call must come before allocations, since the tables hang on sHeaps, and a later set-up replaces
 * them.
 */
#include "game/system/memory/heap.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "heap/allocator.h"
#include "heap/exp_heap.h"
#include "math/math_md5.h"
#include "os/os_arena.h"
#include "os/os_processor.h"
#include "os/os_system.h"

#include <cstdint>
#include <cstring>

const HeapTemplate kBaseHeapTemplates[HEAP_ID_BASE_COUNT] = {
    { 107520, 0 },
    { 269312, 0 },
    { 32, 0 },
    { 2207744, 0 },
};

namespace {

constexpr u32 kArenaHigh = 2;

// Lives in one block from the low end of arena 0. Handle slots 0..b-1 are the
// base heaps, b..b+23 the child heaps; slot b+24 stays empty and is where ids
// without a heap point.
struct HeapSystem {
    u32 baseCount;
    u32 slotCount;
    u32 idCount;
    // One entry longer than slotCount, so the empty slot can be looked up like the others and
    // gives null.
    ExpHeap **handles;
    // parents and blocks are null for base heaps; for a child they say where its memory goes back
    // on destruction.
    ExpHeap **parents;
    void **blocks;
    // Blocks in use, counted by id rather than by slot.
    u16 *counts;
    u8 *idMap;
};

HeapSystem *sHeaps;
// Set while the fatal screen's heap system is the current one: blocks of
// the heaps before it are still in use by the link layer's exit and are not
// the new heaps' to take.
bool sFatalScreenHeaps;

u32 InvalidSlot()
{
    return sHeaps->baseCount + HEAP_MAX_CHILD_HEAPS;
}

bool IsValidId(u32 id)
{
    return sHeaps != nullptr && id < sHeaps->idCount;
}

// The id must have passed IsValidId; the result is null when no heap is mapped to it.
ExpHeap *HandleOf(u32 id)
{
    return sHeaps->handles[sHeaps->idMap[id]];
}

u8 *HeaderOf(void *block)
{
    return static_cast<u8 *>(block) - HEAP_BLOCK_HEADER_SIZE;
}

u32 IdOf(void *block)
{
    return HeaderOf(block)[HEAP_BLOCK_HEADER_ID_OFFSET];
}

size_t RoundUp(size_t value, size_t alignment)
{
    // With value 50 and alignment 8, 57 / 8 * 8 gives 56.
    return (value + alignment - 1) / alignment * alignment;
}

// The heaps of an earlier set-up are still filed in the middleware's heap
// tree; their memory is about to be reused, so they leave it first.
void UnregisterOldHeaps()
{
    if (sHeaps == nullptr) {
        return;
    }
    // Counting down destroys the child heaps before the base heaps, which lie in the lower slots.
    for (u32 slot = sHeaps->slotCount; slot-- > 0;) {
        if (sHeaps->handles[slot] != nullptr) {
            ExpHeap_Destroy(sHeaps->handles[slot]);
        }
    }
    sHeaps = nullptr;
}

// Has to add up the same arrays as LayOutTables, or the tables would run past their block. With 4
// base heaps there are 28 slots and 29 handles.
size_t TablesSize(u32 baseCount, u32 idCount)
{
    u32 slots = baseCount + HEAP_MAX_CHILD_HEAPS;
    size_t size = RoundUp(sizeof(HeapSystem), alignof(void *));
    size += (slots + 1) * sizeof(ExpHeap *) + slots * sizeof(ExpHeap *) + slots * sizeof(void *);
    return size + idCount * sizeof(u16) + idCount;
}

HeapSystem *LayOutTables(u8 *memory, u32 baseCount, u32 idCount);

HeapSystem *AllocTables(u32 baseCount, u32 idCount)
{
    auto *memory = static_cast<u8 *>(Heap_AllocFromArena0(static_cast<u32>(TablesSize(baseCount, idCount)), alignof(void *)));
    return memory == nullptr ? nullptr : LayOutTables(memory, baseCount, idCount);
}

// Places the arrays behind the struct in falling order of alignment (pointers, u16 counts, bytes),
// so no padding is needed between them. Clearing leaves the id map pointing at slot 0, so the
// caller has to fill it with the empty slot before use.
HeapSystem *LayOutTables(u8 *memory, u32 baseCount, u32 idCount)
{
    u32 slots = baseCount + HEAP_MAX_CHILD_HEAPS;
    size_t size = RoundUp(sizeof(HeapSystem), alignof(void *));
    size_t handlesOffset = size;
    size += (slots + 1) * sizeof(ExpHeap *);
    size_t parentsOffset = size;
    size += slots * sizeof(ExpHeap *);
    size_t blocksOffset = size;
    size += slots * sizeof(void *);
    size_t countsOffset = size;
    size += idCount * sizeof(u16);
    size_t idMapOffset = size;
    size += idCount;
    std::memset(memory, 0, size);
    auto *system = reinterpret_cast<HeapSystem *>(memory);
    system->baseCount = baseCount;
    system->slotCount = slots;
    system->idCount = idCount;
    system->handles = reinterpret_cast<ExpHeap **>(memory + handlesOffset);
    system->parents = reinterpret_cast<ExpHeap **>(memory + parentsOffset);
    system->blocks = reinterpret_cast<void **>(memory + blocksOffset);
    system->counts = reinterpret_cast<u16 *>(memory + countsOffset);
    system->idMap = memory + idMapOffset;
    return system;
}

// An unknown id counts as a failure, like a full heap. failureHandled decides whether the failure
// hook runs before null is returned.
void *AllocFrom(u32 id, u32 size, s32 alignment, bool failureHandled = true)
{
    void *block = nullptr;
    if (IsValidId(id)) {
        block = Heap_AllocFromHeapHandle(HandleOf(id), size, alignment, id);
    }
    if (block == nullptr) {
        if (failureHandled) {
            Heap_OnAllocFailure();
        }
        return nullptr;
    }
    sHeaps->counts[id]++;
    return block;
}

// The heap that may take a block back, or null after the assertion: the id
// must name a heap, the block must lie in it and still be in use. After the
// fatal screen's switch a block of the old heaps is left alone, unreported.
ExpHeap *OwnerForFree(u32 id, void *block)
{
    const bool known = IsValidId(id) && HandleOf(id) != nullptr;
    if (!known || !ExpHeap_ContainsBlock(HandleOf(id), HeaderOf(block))) {
        if (!sFatalScreenHeaps) {
            Debug_AssertFailed();
        }
        return nullptr;
    }
    // Asked after the containment check, so the header being examined lies inside the heap.
    if (!ExpHeap_IsBlockInUse(HeaderOf(block))) {
        Debug_AssertFailed();
        return nullptr;
    }
    return HandleOf(id);
}

} // namespace

u32 Heap_HostSize(u32 size)
{
    // The product is formed in 64 bits and clamped, because a wrapped one would give a heap far
    // too small.
    u64 scaled = u64 { size } * HEAP_HOST_SIZE_FACTOR;
    return scaled > UINT32_MAX ? UINT32_MAX : static_cast<u32>(scaled);
}

u32 Heap_CalcStartOffset()
{
    u32 entropy[OS_LOW_ENTROPY_WORDS];
    OS_GetLowEntropyData(entropy);
    // The digest service computes nothing and leaves the buffer as it was, so
    // the buffer starts cleared to make the offset a defined value.
    u8 digest[MD5_DIGEST_SIZE] = {};
    Md5_Digest(digest, entropy, sizeof entropy);
    u32 sum = 0;
    for (u8 byte : digest) {
        sum += byte;
    }
    // Takes the low byte and rounds it up to a multiple of 4: a sum of 0x1FD gives 253 and then
    // 256. The result lies between 0 and 256, and a zero digest gives 0.
    return ((sum & 0xFF) + 3) & ~3u;
}

void Heap_InitBaseHeaps()
{
    Heap_InitSystem(kBaseHeapTemplates, HEAP_ID_BASE_COUNT, HEAP_ID_COUNT, Heap_CalcStartOffset());
}

void Heap_InitSystem(const HeapTemplate *templates, u32 baseCount, u32 idCount, u32 startOffset)
{
    UnregisterOldHeaps();
    sFatalScreenHeaps = false;
    // The id map holds slot numbers in bytes.
    if (baseCount + HEAP_MAX_CHILD_HEAPS > UINT8_MAX) {
        Debug_AssertFailed();
        return;
    }
    // There are at least as many ids as slots, so a small idCount is raised: with 4 base heaps, 10
    // becomes 28.
    u32 ids = idCount > baseCount + HEAP_MAX_CHILD_HEAPS ? idCount : baseCount + HEAP_MAX_CHILD_HEAPS;
    if (startOffset != 0) {
        // The block itself is not used; taking it shifts what is allocated next in arena 0 by the
        // offset.
        Heap_AllocFromArena0((startOffset + 3) & ~3u, 4);
    }
    HeapSystem *system = AllocTables(baseCount, ids);
    if (system == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // InvalidSlot reads sHeaps, so this comes before the loop.
    sHeaps = system;
    for (u32 id = 0; id < ids; id++) {
        system->idMap[id] = static_cast<u8>(InvalidSlot());
    }
    for (u32 i = 0; i < baseCount; i++) {
        u32 size = Heap_HostSize(templates[i].size);
        void *memory = templates[i].arena == kArenaHigh ? Heap_AllocFromArena2(size, 4) : Heap_AllocFromArena0(size, 4);
        if (memory == nullptr) {
            Debug_AssertFailed();
            // The id stays on the empty slot, and the remaining heaps are still created.
            continue;
        }
        system->handles[i] = ExpHeap_Create(memory, size, 0);
        system->idMap[i] = static_cast<u8>(i);
    }
}

void Heap_InitFatalScreenHeap()
{
    constexpr u32 kIds = 1 + HEAP_MAX_CHILD_HEAPS;
    constexpr size_t kTables = 1024;
    constexpr size_t kHeap = size_t { HEAP_FATAL_SCREEN_SIZE } * HEAP_HOST_SIZE_FACTOR;
    // Set aside with the process so that no live block of the old heaps is
    // reused; those heaps are left as they are until the reset.
    alignas(16) static u8 sReserve[kTables + kHeap];
    // With 8-byte pointers the tables for 1 base heap and 25 ids take 739 bytes.
    if (TablesSize(1, kIds) > kTables) {
        Debug_AssertFailed();
        return;
    }
    HeapSystem *system = LayOutTables(sReserve, 1, kIds);
    for (u32 id = 0; id < kIds; id++) {
        // InvalidSlot would still answer for the old heap system here, so the slot, 25, is worked
        // out directly.
        system->idMap[id] = static_cast<u8>(1 + HEAP_MAX_CHILD_HEAPS);
    }
    system->handles[0] = ExpHeap_Create(sReserve + kTables, static_cast<u32>(kHeap), 0);
    system->idMap[0] = 0;
    sHeaps = system;
    sFatalScreenHeaps = true;
}

int Heap_Create(u32 parentId, u32 id, u32 size)
{
    return Heap_CreateAligned(parentId, id, size, 4);
}

int Heap_CreateAtEnd(u32 parentId, u32 id, u32 size)
{
    return Heap_CreateAligned(parentId, id, size, -4);
}

// Takes the child's memory from the parent without an id header, so it is missing from the
// parent's block count and has to go back through ExpHeap_Free. The id must be unmapped and the
// parent must exist. The sign of the alignment picks the end of the parent: positive the head,
// negative the tail.
int Heap_CreateAligned(u32 parentId, u32 id, u32 size, s32 alignment)
{
    if (!IsValidId(id) || !IsValidId(parentId) || sHeaps->idMap[id] != InvalidSlot()) {
        Debug_AssertFailed();
        return 0;
    }
    ExpHeap *parent = HandleOf(parentId);
    s32 slot = Heap_FindFreeSlot();
    if (parent == nullptr || slot < 0) {
        Debug_AssertFailed();
        return 0;
    }
    u32 hostSize = Heap_HostSize(size);
    void *memory = ExpHeap_Alloc(parent, hostSize, alignment);
    if (memory == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    ExpHeap *heap = ExpHeap_Create(memory, hostSize, 0);
    if (heap == nullptr) {
        ExpHeap_Free(parent, memory);
        Debug_AssertFailed();
        return 0;
    }
    sHeaps->handles[slot] = heap;
    sHeaps->parents[slot] = parent;
    sHeaps->blocks[slot] = memory;
    sHeaps->idMap[id] = static_cast<u8>(slot);
    return 1;
}

void Heap_Destroy(u32 id)
{
    if (!IsValidId(id)) {
        Debug_AssertFailed();
        return;
    }
    u32 slot = sHeaps->idMap[id];
    ExpHeap *heap = sHeaps->handles[slot];
    if (heap == nullptr) {
        return;
    }
    // The heap is destroyed before its memory returns to the parent, which may then reuse it.
    ExpHeap_Destroy(heap);
    if (sHeaps->parents[slot] != nullptr && sHeaps->blocks[slot] != nullptr) {
        ExpHeap_Free(sHeaps->parents[slot], sHeaps->blocks[slot]);
    } else {
        Debug_AssertFailed();
    }
    sHeaps->handles[slot] = nullptr;
    sHeaps->parents[slot] = nullptr;
    sHeaps->blocks[slot] = nullptr;
    sHeaps->idMap[id] = static_cast<u8>(InvalidSlot());
}

void *Heap_AllocFromHead(u32 id, u32 size)
{
    return AllocFrom(id, size, HEAP_BLOCK_ALIGNMENT);
}

void *Heap_AllocFromTail(u32 id, u32 size)
{
    return AllocFrom(id, size, -HEAP_BLOCK_ALIGNMENT);
}

// The Try calls skip the failure hook, so the caller has to deal with null itself.
void *Heap_TryAllocFromHead(u32 id, u32 size)
{
    return AllocFrom(id, size, HEAP_BLOCK_ALIGNMENT, false);
}

void *Heap_TryAllocFromTail(u32 id, u32 size)
{
    return AllocFrom(id, size, -HEAP_BLOCK_ALIGNMENT, false);
}

void *Heap_AllocFromHeapHandle(ExpHeap *heap, u32 size, s32 alignment, u32 id)
{
    if (heap == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Without this the sum would wrap and a huge request would get a tiny block.
    if (size > UINT32_MAX - HEAP_BLOCK_HEADER_SIZE) {
        return nullptr;
    }
    u32 state = OS_DisableInterrupts();
    // The alignment applies to the header; the address handed out lies HEAP_BLOCK_HEADER_SIZE
    // bytes further. Interrupts are off so that a handler cannot get into the heap's lists halfway
    // through a change.
    auto *header = static_cast<u8 *>(ExpHeap_Alloc(heap, size + HEAP_BLOCK_HEADER_SIZE, alignment));
    OS_RestoreInterrupts(state);
    if (header == nullptr) {
        return nullptr;
    }
    std::memset(header, 0, HEAP_BLOCK_HEADER_SIZE);
    // IdOf reads this byte back on free, so an id has to fit in a byte.
    header[HEAP_BLOCK_HEADER_ID_OFFSET] = static_cast<u8>(id);
    return header + HEAP_BLOCK_HEADER_SIZE;
}

void Heap_OnAllocFailure()
{
    if (FatalError_LinkExists()) {
        FatalError_ShowScreen();
    }
}

void Heap_Free(void *block)
{
    if (block == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Read before the block is freed, while the header is still intact.
    u32 id = IdOf(block);
    ExpHeap *heap = OwnerForFree(id, block);
    if (heap == nullptr) {
        return;
    }
    if (sHeaps->counts[id] == 0) {
        Debug_AssertFailed();
    } else {
        sHeaps->counts[id]--;
    }
    u32 state = OS_DisableInterrupts();
    ExpHeap_Free(heap, HeaderOf(block));
    OS_RestoreInterrupts(state);
}

void Heap_FreeToHeap(u32 id, void *block)
{
    if (block == nullptr) {
        Debug_AssertFailed();
        return;
    }
    ExpHeap *heap = OwnerForFree(id, block);
    if (heap == nullptr) {
        return;
    }
    // A block of another heap would tear this heap's lists apart.
    if (IdOf(block) != id) {
        // A child's memory lies inside its parent's, so the address alone cannot settle the owner.
        Debug_AssertFailed();
        return;
    }
    u32 state = OS_DisableInterrupts();
    ExpHeap_Free(heap, HeaderOf(block));
    OS_RestoreInterrupts(state);
    if (sHeaps->counts[id] == 0) {
        Debug_AssertFailed();
    } else {
        sHeaps->counts[id]--;
    }
}

u32 Heap_GetFreeSize(u32 id)
{
    if (!IsValidId(id) || HandleOf(id) == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // This is a total over the free pieces, so one allocation of this size can still fail.
    return ExpHeap_GetTotalFreeSize(HandleOf(id));
}

void Heap_InitAllocator(Allocator *allocator, u32 id, s32 alignment)
{
    if (!IsValidId(id) || HandleOf(id) == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Middleware records hold pointers too; see HEAP_BLOCK_ALIGNMENT.
    if (alignment >= 0 && alignment < HEAP_BLOCK_ALIGNMENT) {
        // The sign is kept because it selects the end of the heap to allocate from; 0 counts as
        // positive.
        alignment = HEAP_BLOCK_ALIGNMENT;
    } else if (alignment < 0 && alignment > -HEAP_BLOCK_ALIGNMENT) {
        alignment = -HEAP_BLOCK_ALIGNMENT;
    }
    Allocator_InitForExpHeap(allocator, HandleOf(id), alignment);
}

void Heap_ShrinkBlock(void *block, u32 newSize)
{
    if (block == nullptr) {
        Debug_AssertFailed();
        return;
    }
    ExpHeap *heap = OwnerForFree(IdOf(block), block);
    if (heap == nullptr) {
        return;
    }
    u8 *header = HeaderOf(block);
    // Compared in 64 bits, as newSize plus the header could wrap. Passing means the sum is no
    // larger than the present block, so the 32-bit sum below cannot overflow.
    if (u64 { ExpHeap_GetBlockSize(header) } < u64 { newSize } + HEAP_BLOCK_HEADER_SIZE) {
        Debug_AssertFailed();
        return;
    }
    ExpHeap_ResizeBlock(heap, header, newSize + HEAP_BLOCK_HEADER_SIZE);
}

u32 Heap_GetBlockSize(void *block)
{
    if (block == nullptr || OwnerForFree(IdOf(block), block) == nullptr) {
        // OwnerForFree does its own reporting, but null is caught before reaching it.
        if (block == nullptr) {
            Debug_AssertFailed();
        }
        return 0;
    }
    return ExpHeap_GetBlockSize(HeaderOf(block)) - HEAP_BLOCK_HEADER_SIZE;
}

s32 Heap_FindFreeSlot()
{
    if (sHeaps == nullptr) {
        return -1;
    }
    // Starts behind the base heaps, so the slot of a base heap that could not be created is not
    // handed to a child; with 4 base heaps it searches slots 4 to 27.
    for (u32 slot = sHeaps->baseCount; slot < sHeaps->slotCount; slot++) {
        if (sHeaps->handles[slot] == nullptr) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

void *Heap_AllocFromArena0(u32 size, u32 alignment)
{
    return OS_AllocFromArenaLo(OS_ARENA_MAIN, size, alignment);
}

void *Heap_AllocFromArena2(u32 size, u32 alignment)
{
    return OS_AllocFromArenaHi(OS_ARENA_MAINEX, size, alignment);
}

u32 Heap_GetBlockCount(u32 id)
{
    return IsValidId(id) ? sHeaps->counts[id] : 0;
}

bool Heap_Exists(u32 id)
{
    // Does not assert, so it can be asked before set-up or for an id without a heap.
    return IsValidId(id) && HandleOf(id) != nullptr;
}
