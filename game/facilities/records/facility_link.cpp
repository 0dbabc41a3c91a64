/*
 * Routes link messages to whichever facility state currently owns the table. Registration fills
 * sEntries, installing sets sContext and hands sTable to the link layer, and incoming commands
 * then pass through per-entry functions into one dispatcher. The dispatcher and the buffer lookup
 * both refuse a context other than sContext, so releasing a context cuts off messages that still
 * carry it.
 */
#include "game/facilities/records/facility_link.h"

#include "game/link/comm_command.h"
#include "game/system/frame/game_log.h"

#include <array>
#include <utility>

#define Link_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility link: " __VA_ARGS__)

namespace {

std::array<FacilityLinkEntry, FACILITY_LINK_ENTRIES> sEntries {};
void *sContext = nullptr;

void Receive(u32 entry, u32 netId, u32 size, const void *data, void *context)
{
    const FacilityLinkEntry &e = sEntries[entry];
    if (context == nullptr || context != sContext || e.counter == nullptr) {
        Link_Log("command %u reached no live state", FacilityLink_CommandOf(entry));
        return;
    }
    if (netId >= FACILITY_LINK_SENDERS) {
        Link_Log("command %u from link id %u dropped", FacilityLink_CommandOf(entry), netId);
        return;
    }
    if ((e.flags & FACILITY_LINK_BY_REFERENCE) != 0 && size > FACILITY_LINK_BY_REFERENCE_SIZE) {
        Link_Log("command %u of %u bytes dropped: by reference holds %u", FacilityLink_CommandOf(entry), size,
            FACILITY_LINK_BY_REFERENCE_SIZE);
        return;
    }
    u8 *counter = e.counter(context);
    if (counter == nullptr) {
        return;
    }
    // Counted before the own, child-only and short-message exits, so a message from id 0 raises
    // the count on both players but can be stored only on id 1. The oversize check sits above, so
    // a message dropped there is not counted.
    ++*counter;
    const u32 own = Comm_GetCurrentNetId();
    if (netId == own || ((e.flags & FACILITY_LINK_CHILD_ONLY) != 0 && own == 0) || e.store == nullptr) {
        return;
    }
    if (data == nullptr || size < e.size) {
        Link_Log("command %u of %u bytes is shorter than its %u; not stored", FacilityLink_CommandOf(entry), size,
            e.size);
        return;
    }
    e.store(context, netId, data, size);
}

void *Buffer(u32 entry, u32 netId, void *context, u32 size)
{
    const FacilityLinkEntry &e = sEntries[entry];
    // Mirrors the dispatcher's early refusals, so no buffer is handed out for a message that it
    // would drop; the counter is only probed here, not raised.
    if (context == nullptr || context != sContext || e.buffer == nullptr || netId >= FACILITY_LINK_SENDERS
        || size > FACILITY_LINK_BY_REFERENCE_SIZE || e.counter == nullptr || e.counter(context) == nullptr) {
        return nullptr;
    }
    return e.buffer(context, netId);
}

// The callback is not told its entry, so each entry gets its own instance with the index built in.
template <u32 N> void ReceiveEntry(u32 netId, u32 size, const void *data, void *context)
{
    Receive(N, netId, size, data, context);
}

template <u32 N> void *BufferEntry(u32 netId, void *context, u32 size)
{
    return Buffer(N, netId, context, size);
}

template <std::size_t... N> std::array<CommCmdEntry, FACILITY_LINK_ENTRIES> MakeTable(std::index_sequence<N...>)
{
    // buffer stays null until FacilityLink_SetEntry marks the entry by reference.
    return { CommCmdEntry { ReceiveEntry<N>, CommCmd_SizeVariable, nullptr }... };
}

template <std::size_t... N>
std::array<CommCmdBufferFn, FACILITY_LINK_ENTRIES> MakeBuffers(std::index_sequence<N...>)
{
    return { BufferEntry<N>... };
}

std::array<CommCmdEntry, FACILITY_LINK_ENTRIES> sTable = MakeTable(std::make_index_sequence<FACILITY_LINK_ENTRIES>());
const std::array<CommCmdBufferFn, FACILITY_LINK_ENTRIES> kBuffers
    = MakeBuffers(std::make_index_sequence<FACILITY_LINK_ENTRIES>());

} // namespace

void FacilityLink_SetEntry(u32 entry, const FacilityLinkEntry &handlers)
{
    if (entry >= FACILITY_LINK_ENTRIES) {
        Link_Log("entry %u is past the table's %u", entry, FACILITY_LINK_ENTRIES);
        return;
    }
    sEntries[entry] = handlers;
    // Registering an entry again without the flag clears its buffer function.
    sTable[entry].buffer = (handlers.flags & FACILITY_LINK_BY_REFERENCE) != 0 ? kBuffers[entry] : nullptr;
}

void FacilityLink_SetCommandTable(void *context)
{
    sContext = context;
    CommCmd_SetTable(sTable.data(), FACILITY_LINK_ENTRIES, context);
}

void FacilityLink_ReleaseContext(const void *context)
{
    if (context == nullptr || context != sContext) {
        return;
    }
    sContext = nullptr;
    // Another context's table may have been installed since, and must be left in place.
    if (CommCmd_GetContext() == context) {
        CommCmd_ClearTable();
    }
}

bool FacilityLink_IsInstalledFor(const void *context)
{
    return context != nullptr && context == sContext && CommCmd_GetContext() == context;
}
