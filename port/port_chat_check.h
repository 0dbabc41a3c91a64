#pragma once
// The debug panel's visit to the plaza chat service: connects the lobby
// chat layer under the given user id to the host "<game>.<[Online]
// ChatDomain>", enters a channel, and reports its members, one channel key
// and the first lobby message that arrives (up to the given time), then
// disconnects. Starts the socket layer and blocks.
#include "zul/types.h"

#include <string>
#include <vector>

struct PortChatCheck {
    const char *game;
    const char *secretKey;
    const char *channel; // base name
    const char *key;     // a channel key to read
    s32 userId;
    u16 port;            // 0: the chat service's own
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
    u32 waitMs;
};

inline constexpr PortChatCheck PORT_CHAT_CHECK_CONFIGURED = { "zul", "zul", "lobby", "b_lib_c_time", 77, 0,
    "127.0.0.2", "127.0.0.3", 10'000 };

// "Chat: ..." lines: the outcome, then the members, the key and the message.
std::vector<std::string> PortChatCheck_Lines(const PortChatCheck &check);
