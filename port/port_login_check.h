#pragma once
// The debug panel's login to the presence service: signs in at the
// account service [Online] AuthUrl names, logs in to presence through the
// online library's friends-match control, keeps the given friend list in
// step with the buddy list, and waits (up to the given time) until every
// listed friend is mutual. Its line tells the profile, the roster update,
// the friends and the own status; nothing of the token. Starts the socket
// layer (which here stands for the internet connection) and blocks.
#include "zul/types.h"

#include <functional>
#include <string>

struct PortLoginCheck {
    const char *presenceHost; // null: the one [Online] PresenceAddress names
    u16 presencePort;
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
    u32 waitMs;
};

inline constexpr PortLoginCheck PORT_LOGIN_CHECK_CONFIGURED = { nullptr, 0, "127.0.0.2", "127.0.0.3", 15'000 };

// "Presence: ..." with the outcome. The record is the 64-byte user record,
// the list friendCount entries of 12 bytes; both are updated as the login
// and the roster update change them.
std::string PortLoginCheck_Run(const PortLoginCheck &check, void *userRecord, u8 *friendList, s32 friendCount);
// The login alone: "" with the control online (the caller shuts it down)
// and the profile, else what failed.
std::string PortLoginCheck_LogIn(const PortLoginCheck &check, void *userRecord, u8 *friendList, s32 friendCount,
    s32 *profile);
// Steps the control every 10 ms until done() or the time is up.
bool PortLoginCheck_StepUntil(const std::function<bool()> &done, u32 ms);
