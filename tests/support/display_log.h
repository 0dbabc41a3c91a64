#pragma once
// The display commands a battle delivered, read from the channel's log
// (display/battle_channel.h): each kind 1 message in delivery order with
// its battler, command number, size and bytes, and the count of replies
// and acknowledgements delivered. `value` is the payload's bytes 1-4 as a
// little-endian word; `answer` the first reply the battler sent after the
// command (0 when none came), which shows what a request was answered.
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/display_handlers.h"
#include "support/battle_reply_queue.h"
#include "zul/types.h"

#include <cstring>
#include <vector>

namespace test {

struct DisplayCommandEntry {
    u8 battler;
    u8 command;
    u32 value;
    u16 size;
    u8 payload[BATTLE_CHANNEL_MAX_PAYLOAD];
    u32 answer;
};

struct DisplayCommandLog {
    std::vector<DisplayCommandEntry> entries;
    u32 count;
    u32 acknowledged;
    u32 replies;
};

// A fresh reading of the channel's log at each call.
inline const DisplayCommandLog *DisplayLog()
{
    static DisplayCommandLog log;
    const BattleChannelLog *channel = BattleChannel_GetLog();
    log.entries.clear();
    // Per battler, the latest command still waiting for its reply.
    s32 waiting[4] = { -1, -1, -1, -1 };
    for (u32 i = 0; i < channel->count; i++) {
        const BattleChannelLogEntry &e = channel->entries[i];
        if (e.kind == BATTLE_CHANNEL_REPLY && e.battler < 4 && waiting[e.battler] >= 0) {
            log.entries[static_cast<size_t>(waiting[e.battler])].answer
                = e.bytes[0] | (e.bytes[1] << 8) | (e.bytes[2] << 16) | (static_cast<u32>(e.bytes[3]) << 24);
            waiting[e.battler] = -1;
        }
        if (e.kind != BATTLE_CHANNEL_COMMAND) {
            continue;
        }
        if (e.battler < 4) {
            waiting[e.battler] = static_cast<s32>(log.entries.size());
        }
        DisplayCommandEntry entry {};
        entry.battler = e.battler;
        entry.command = e.bytes[0];
        entry.value = e.bytes[1] | (e.bytes[2] << 8) | (e.bytes[3] << 16) | (static_cast<u32>(e.bytes[4]) << 24);
        entry.size = e.size;
        std::memcpy(entry.payload, e.bytes, sizeof entry.payload);
        log.entries.push_back(entry);
    }
    log.count = static_cast<u32>(log.entries.size());
    log.acknowledged = channel->delivered[BATTLE_CHANNEL_DONE];
    log.replies = channel->delivered[BATTLE_CHANNEL_REPLY];
    return &log;
}

// Empties the channel's log, the reply seams and the dispatcher's count.
inline void ResetDisplayLog()
{
    BattleChannel_ResetLog();
    BattleDisplay_ResetStandIns();
    BattleDisplay_ResetRefusedCount();
}

// A little-endian field of a logged payload (0 past its size).
inline u32 ReadField(const DisplayCommandEntry &entry, u32 offset, u32 width)
{
    u32 value = 0;
    for (u32 i = 0; i < width && offset + i < entry.size && offset + i < BATTLE_CHANNEL_MAX_PAYLOAD; i++) {
        value |= static_cast<u32>(entry.payload[offset + i]) << (8 * i);
    }
    return value;
}

} // namespace test
