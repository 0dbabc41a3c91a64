/*
 * Runs callbacks at intervals from a map keyed by id. Add sets the starting time, and Run visits
 * the entries in rising id order, restarts each due one and drops it when its callback returns 0.
 */
#include "lobby_timer.h"

void ZVQ_LobbyTimerTable_Init(ZVQ_LobbyTimerTable *table)
{
    table->entries.clear();
}

void ZVQ_LobbyTimerTable_Add(ZVQ_LobbyTimerTable *table, u32 id, s64 interval, ZVQ_LobbyTimerCallback callback,
    void *argument, bool startDue)
{
    if (table->entries.count(id) != 0) {
        return;
    }
    const s64 now = ZVQ_LobbyGetCurrentTime();
    UnkClass_ov66_02243B64_Sub1_Sub1 entry;
    // With interval 3 at time 100, a start-due entry gets 97: the difference of 3 is not yet
    // greater, so it fires from 101.
    entry.lastTime = startDue ? now - interval : now;
    entry.interval = interval;
    entry.argument = argument;
    entry.callback = callback;
    table->entries.emplace(id, entry);
}

void ZVQ_LobbyTimerTable_Run(ZVQ_LobbyTimerTable *table)
{
    const s64 now = ZVQ_LobbyGetCurrentTime();
    // A callback may add or remove entries (its own among them), so the
    // visit goes by id rather than by iterator.
    u64 next = 0;
    for (;;) {
        auto it = table->entries.lower_bound(static_cast<u32>(next));
        // After id 0xFFFFFFFF the 64-bit next no longer fits; cast to 32 bits it would restart at
        // 0.
        if (next > 0xFFFF'FFFFu || it == table->entries.end()) {
            return;
        }
        const u32 id = it->first;
        next = static_cast<u64>(id) + 1;
        UnkClass_ov66_02243B64_Sub1_Sub1 &entry = it->second;
        if (now - entry.lastTime <= entry.interval) {
            continue;
        }
        entry.lastTime = now;
        if (entry.callback == nullptr || entry.callback(entry.argument) == 0) {
            // Erasing by id does nothing if the callback already removed the entry.
            table->entries.erase(id);
        }
    }
}

void ZVQ_LobbyTimerTable_Remove(ZVQ_LobbyTimerTable *table, u32 id)
{
    table->entries.erase(id);
}

void ZVQ_LobbyTimerTable_Clear(ZVQ_LobbyTimerTable *table)
{
    table->entries.clear();
}

void ZVQ_LobbyTimerTable_Destroy(ZVQ_LobbyTimerTable *table)
{
    ZVQ_Map<u32, UnkClass_ov66_02243B64_Sub1_Sub1>().swap(table->entries);
}
