/*
 * Keeps the registered heaps in a tree, in which a heap created inside another heap's memory hangs
 * on that heap's child list and the others hang on the root list. Registering and unregistering
 * both search the tree for the address of the heap's own header to find the right list. The root
 * list is set up by the first registration, and until then lookups find nothing.
 */
#include "heap/foundation_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

LinkList sRootList;
bool sRootReady;

// Descends into the first heap whose half-open range holds the address and returns the deepest
// match; an address equal to end is outside.
FoundationHeap *FindIn(const LinkList *list, const u8 *address)
{
    for (auto *heap = static_cast<FoundationHeap *>(LinkList_GetNext(list, nullptr)); heap != nullptr;
         heap = static_cast<FoundationHeap *>(LinkList_GetNext(list, heap))) {
        if (heap->start > address) {
            continue;
        }
        if (address < heap->end) {
            FoundationHeap *child = FindIn(&heap->children, address);
            return child != nullptr ? child : heap;
        }
    }
    return nullptr;
}

// A heap's header lies in front of its own start, so the search yields the parent and not the heap
// itself, even if it is already registered.
LinkList *ListHolding(const FoundationHeap *heap)
{
    FoundationHeap *parent = FindIn(&sRootList, reinterpret_cast<const u8 *>(heap));
    return parent != nullptr ? &parent->children : &sRootList;
}

} // namespace

FoundationHeap *FoundationHeap_FindContaining(const void *address)
{
    if (!sRootReady) {
        return nullptr;
    }
    return FindIn(&sRootList, static_cast<const u8 *>(address));
}

void FoundationHeap_Register(FoundationHeap *heap, u32 signature, u8 *start, u8 *end, u32 options)
{
    if (!sRootReady) {
        LinkList_Init(&sRootList, offsetof(FoundationHeap, link));
        sRootReady = true;
    }
    heap->signature = signature;
    heap->start = start;
    heap->end = end;
    heap->options = options & 0xFF;
    LinkList_Init(&heap->children, offsetof(FoundationHeap, link));
    // Existing heaps are not moved: one that lies inside the new heap's area stays on the list it
    // was on.
    LinkList_Append(ListHolding(heap), heap);
}

// Children still filed under the heap are not handed to its parent, so they drop out of reach of
// the root with it.
void FoundationHeap_Unregister(FoundationHeap *heap)
{
    if (!sRootReady) {
        return;
    }
    // A heap whose parent was destroyed first is no longer reachable from the
    // root; unlinking it from a list it is not in would break that list.
    LinkList *list = ListHolding(heap);
    for (void *member = LinkList_GetNext(list, nullptr); member != nullptr; member = LinkList_GetNext(list, member)) {
        if (member == heap) {
            LinkList_Remove(list, heap);
            return;
        }
    }
}

bool FoundationHeap_ZeroesBlocks(const FoundationHeap *heap)
{
    return (heap->options & HEAP_OPTION_ZERO_ON_ALLOC) != 0;
}

// For 10 bytes at 0x1001 the span is 0x1004 to 0x1008. For 2 bytes the end rounds down to 0x1000,
// below the start, and the outputs stay unset. An empty span still succeeds.
bool FoundationHeap_RoundSpan(void *memory, u32 size, u8 **start, u8 **end)
{
    uintptr_t first = (reinterpret_cast<uintptr_t>(memory) + 3) & ~uintptr_t { 3 };
    uintptr_t last = (reinterpret_cast<uintptr_t>(memory) + size) & ~uintptr_t { 3 };
    if (last < first) {
        return false;
    }
    *start = reinterpret_cast<u8 *>(first);
    *end = reinterpret_cast<u8 *>(last);
    return true;
}

void FoundationHeap_Dump(const FoundationHeap *heap)
{
    const char *kind = "";
    switch (heap->signature) {
    case EXPHEAP_SIGNATURE:
        kind = "Exp";
        break;
    case FRMHEAP_SIGNATURE:
        kind = "Frame";
        break;
    case UNITHEAP_SIGNATURE:
        kind = "Unit";
        break;
    default:
        break;
    }
    std::printf("[VNS Foundation %s Heap]\n", kind);
    // The range starts at the heap's header rather than at its area.
    std::printf("    whole [%p - %p)\n", static_cast<const void *>(heap), static_cast<const void *>(heap->end));
}
