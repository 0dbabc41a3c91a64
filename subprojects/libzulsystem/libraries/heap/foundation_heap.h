#pragma once
// The header shared by the middleware's heap kinds, kept at the start of
// every heap's memory, and the tree that files each heap under the heap
// whose memory holds it.
#include "heap/link_list.h"
#include "zul/types.h"

inline constexpr u32 EXPHEAP_SIGNATURE = 0x45585048; // "EXPH"
inline constexpr u32 FRMHEAP_SIGNATURE = 0x46524D48; // "FRMH"
inline constexpr u32 UNITHEAP_SIGNATURE = 0x554E5448; // "UNTH"

// Bit 0 of the option byte: fill every block or unit with 0 when handed out.
inline constexpr u32 HEAP_OPTION_ZERO_ON_ALLOC = 1;

// Lives at any 4-byte boundary; the padding keeps the host layout's 72 bytes,
// from which the creation thresholds follow.
#pragma pack(push, 4)
struct FoundationHeap {
    u32 signature;
    u32 reserved0;
    ListLink link;
    LinkList children;
    u32 reserved1;
    u8 *start;
    u8 *end;
    u32 options;
    u32 reserved2;
};
#pragma pack(pop)
static_assert(sizeof(FoundationHeap) == 72);

// Deepest registered heap whose area [start, end) holds the address.
FoundationHeap *FoundationHeap_FindContaining(const void *address);
void FoundationHeap_Dump(const FoundationHeap *heap);

// For the heap kinds: fill the header and file the heap in the tree.
void FoundationHeap_Register(FoundationHeap *heap, u32 signature, u8 *start, u8 *end, u32 options);
// Takes the heap out of its parent's child list (or the root list) only.
void FoundationHeap_Unregister(FoundationHeap *heap);
bool FoundationHeap_ZeroesBlocks(const FoundationHeap *heap);

// The span of a caller's memory block with its start rounded up and its end
// rounded down to 4; false when the end lies below the start.
bool FoundationHeap_RoundSpan(void *memory, u32 size, u8 **start, u8 **end);
