#pragma once
// The complex's link table: 52 entries, entry n carrying link command
// 22 + n, sizes travelling with each message. Each facility registers its
// entries once (how to reach its receive counter and store its payload)
// and installs the table with its state as context before its first
// exchange.
//
// One dispatcher runs before every store: a sender other than link id 0
// or 1 is dropped; every other message counts once on the context's
// receive counter, the player's own included; the own copy stops there,
// a child-only message stops there on the parent, and a message shorter
// than its entry's size is counted and not stored (logged). By-reference
// entries gather into the context's 512-byte buffer of the sender; a
// larger message is dropped. Releasing a context that holds the table
// uninstalls it, so no message reaches a freed state.
//
// The words messages carry and the live-state guard of each facility's
// entries are inline helpers here.
//
// Sources: facility_link.cpp.
#include "zul/types.h"

inline constexpr u32 FACILITY_LINK_ENTRIES = 52;
inline constexpr u32 FACILITY_LINK_FIRST_COMMAND = 22;
inline constexpr u32 FACILITY_LINK_BY_REFERENCE_SIZE = 512;
inline constexpr u32 FACILITY_LINK_SENDERS = 2;

enum FacilityLinkEntryFlag : u8 {
    FACILITY_LINK_CHILD_ONLY = 1u << 0,
    FACILITY_LINK_BY_REFERENCE = 1u << 1,
};

struct FacilityLinkEntry {
    // Null when the context is no live state of the entry's owner.
    u8 *(*counter)(void *context);
    void (*store)(void *context, u32 netId, const void *data, u32 size);
    // The sender's 512-byte receive buffer, by-reference entries only.
    u8 *(*buffer)(void *context, u32 netId);
    u16 size;
    u8 flags;
};

inline constexpr u32 FacilityLink_CommandOf(u32 entry)
{
    return FACILITY_LINK_FIRST_COMMAND + entry;
}

// An entry past 51 is refused (logged).
void FacilityLink_SetEntry(u32 entry, const FacilityLinkEntry &handlers);
void FacilityLink_SetCommandTable(void *context);
// Uninstalls the table when context is the one it was installed with.
void FacilityLink_ReleaseContext(const void *context);
bool FacilityLink_IsInstalledFor(const void *context);

// Word i of a message or send block, 16 bits little-endian.
inline u16 FacilityLink_GetWord(const void *data, u32 i)
{
    const u8 *p = static_cast<const u8 *>(data) + 2 * i;
    return static_cast<u16>(p[0] | p[1] << 8);
}

inline void FacilityLink_SetWord(u8 *block, u32 i, u32 value)
{
    block[2 * i] = static_cast<u8>(value);
    block[2 * i + 1] = static_cast<u8>(value >> 8);
}

// A facility's one live state as its entries see it: a context that is not
// the live state (another facility's, or one freed) reaches nothing.
template <typename State> struct FacilityLinkLive {
    State *live = nullptr;

    State *Of(void *context) const { return context != nullptr && context == live ? live : nullptr; }
    bool Is(const void *state) const { return state != nullptr && state == live; }
};

// The counter of an entry whose context is Live's state, its receiveCount.
template <auto &Live> u8 *FacilityLink_LiveCounter(void *context)
{
    auto *state = Live.Of(context);
    return state != nullptr ? &state->receiveCount : nullptr;
}
