#pragma once
// Timers keyed by number, counted in whole seconds of the lobby clock
// (ZVQ_LobbyGetCurrentTime): an entry is due when now minus its last time
// is greater than its interval, so a 3-second timer fires every 4 seconds.
// The lobby context and the chat context each own one table and run it once
// per frame; a callback returning 0 ends its own timer.
//
// Main thread. Sources: lobby_timer.cpp.
#include "lobby_util.h"

using ZVQ_LobbyTimerCallback = int (*)(void *argument);

struct UnkClass_ov66_02243B64_Sub1_Sub1 {
    s64 lastTime = 0;
    s64 interval = 0;
    void *argument = nullptr;
    ZVQ_LobbyTimerCallback callback = nullptr;
};

struct ZVQ_LobbyTimerTable {
    ZVQ_Map<u32, UnkClass_ov66_02243B64_Sub1_Sub1> entries;
};

void ZVQ_LobbyTimerTable_Init(ZVQ_LobbyTimerTable *table);
// An existing entry of the id is kept with its timing. Start-due entries
// fire at the first run in a later second.
void ZVQ_LobbyTimerTable_Add(ZVQ_LobbyTimerTable *table, u32 id, s64 interval, ZVQ_LobbyTimerCallback callback,
    void *argument, bool startDue);
void ZVQ_LobbyTimerTable_Run(ZVQ_LobbyTimerTable *table);
void ZVQ_LobbyTimerTable_Remove(ZVQ_LobbyTimerTable *table, u32 id);
void ZVQ_LobbyTimerTable_Clear(ZVQ_LobbyTimerTable *table);
void ZVQ_LobbyTimerTable_Destroy(ZVQ_LobbyTimerTable *table);
