#pragma once
// The lobby library's small services: its memory (every object and every
// container of the library comes from ZVQ_LobbyAlloc and goes back through
// ZVQ_LobbyFree, over the online library's allocator), its clock (seconds
// since 2000-01-01 of the service's clock), formatting into strings,
// splitting, and the online library's base64 variant for channel data.
//
// Main thread. Sources: lobby_util.cpp; ZVQ_LobbyAlloc is the chat layer's
// (chat/lobby_chat_context.cpp), because its memory reserve lives there.
#include "zul/types.h"

#include <cstddef>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

// Null when the online library's allocator fails and no shortage handler
// can help any more. Size 0 counts as 1.
void *ZVQ_LobbyAlloc(u32 size);
// Nothing for null.
void ZVQ_LobbyFree(void *block);

// The containers' allocator. The library's containers cannot take a null
// block, so a failed allocation throws std::bad_alloc, which the chat
// layer's entry points catch and report as "no memory".
template <typename T>
struct ZVQ_Allocator {
    using value_type = T;
    ZVQ_Allocator() = default;
    template <typename U>
    ZVQ_Allocator(const ZVQ_Allocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t n)
    {
        if (n > 0xFFFF'FFFFu / sizeof(T)) {
            throw std::bad_alloc();
        }
        void *block = ZVQ_LobbyAlloc(static_cast<u32>(n * sizeof(T)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T *>(block);
    }
    void deallocate(T *block, std::size_t) noexcept { ZVQ_LobbyFree(block); }
    template <typename U>
    bool operator==(const ZVQ_Allocator<U> &) const noexcept
    {
        return true;
    }
};

using ZVQ_String = std::basic_string<char, std::char_traits<char>, ZVQ_Allocator<char>>;
using ZVQ_Bytes = std::vector<u8, ZVQ_Allocator<u8>>;
using ZVQ_StringList = std::vector<ZVQ_String, ZVQ_Allocator<ZVQ_String>>;
template <typename K, typename V, typename C = std::less<K>>
using ZVQ_Map = std::map<K, V, C, ZVQ_Allocator<std::pair<const K, V>>>;
template <typename K, typename C = std::less<K>>
using ZVQ_Set = std::set<K, C, ZVQ_Allocator<K>>;

// The service's date and time as seconds since 2000; before the service
// time is known (no login yet), the machine clock uncorrected, and 0 when
// even that cannot be read.
s64 ZVQ_LobbyGetCurrentTime();
// The kit's millisecond clock (for the numeric tails of names).
u64 ZVQ_LobbyGetMilliseconds();
// Tests move the millisecond clock; null restores the real one.
void ZVQi_LobbySetMillisecondsForTests(u64 (*clock)());

// printf-style into at most capacity - 1 characters (capacity 0: empty).
ZVQ_String ZVQ_LobbyFormatString(u32 capacity, const char *format, ...) __attribute__((format(printf, 2, 3)));
// printf-style, the whole text.
ZVQ_String ZVQ_LobbyFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The non-empty pieces between separators; with a maximum other than 0 the
// last piece keeps the rest of the text. An empty separator gives the
// whole text as one piece (none when empty).
ZVQ_StringList ZVQ_LobbySplitString(const char *text, const char *separator, u32 maximum);
// The online library's base64 variant; false for a length not a multiple
// of 4 or a character outside the alphabet.
bool ZVQ_LobbyDecodeBase64(const char *text, ZVQ_Bytes *bytes);
