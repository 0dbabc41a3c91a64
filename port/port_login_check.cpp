/*
 * Logs in to presence, updates the roster and waits for the friends to become mutual, reporting
 * each stage in one line. PortLoginCheck_LogIn starts the sockets and the friends-match control,
 * and PortLoginCheck_StepUntil drives the control while each wait lasts. The library's callbacks
 * write to a shared Outcome, which the wait conditions read. A successful login leaves the control
 * running, so whoever called PortLoginCheck_LogIn must shut it down.
 */
#include "port/port_login_check.h"

#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "match/hlx_friends_match.h"
#include "auth/hlx_internet.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

bool StartSockets(const PortLoginCheck &check)
{
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    return SOC_Startup(&config) == 0;
}

} // namespace

// done is asked before the clock, so a condition that already holds succeeds even with ms at 0 and
// without a step. False means that the time ran out.
bool PortLoginCheck_StepUntil(const std::function<bool()> &done, u32 ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

// The callbacks are lambdas without captures, so they reach their results through a file-level
// object instead of a local one.
struct Outcome {
    bool loginDone = false;
    u32 loginClass = 0;
    s32 profile = 0;
    bool rosterDone = false;
    u32 rosterClass = 0;
    u32 changed = 0;
};
Outcome o;

// Mutual entries are counted over the whole list, and valid gets the number of entries that pass
// HLX_IsValidFriendEntry.
u32 CountMutual(const u8 *list, s32 count, u32 *valid)
{
    u32 mutual = 0;
    *valid = 0;
    for (s32 i = 0; i < count; i++) {
        const u8 *entry = list + static_cast<size_t>(i) * HLX_FRIEND_ENTRY_SIZE;
        *valid += HLX_IsValidFriendEntry(entry) != 0 ? 1 : 0;
        mutual += HLX_IsMutualFriend(entry);
    }
    return mutual;
}

} // namespace

std::string PortLoginCheck_LogIn(const PortLoginCheck &check, void *userRecord, u8 *friendList, s32 friendCount,
    s32 *profile)
{
    if (userRecord == nullptr || HLX_CheckUserRecord(userRecord) == 0) {
        return "no user record";
    }
    if (!StartSockets(check)) {
        return "the socket layer did not start";
    }
    if (check.presenceHost != nullptr) {
        gpSetServerAddress(check.presenceHost, check.presencePort);
    }
    HLXi_SetInternetConnectStatus(HLX_INTERNET_CONNECTED);
    // Static because the control stays in use after this function returns.
    static HlxFriendsMatchControl control;
    // Clears the roster fields as well, so PortLoginCheck_Run starts with rosterDone false.
    o = {};
    HLX_SetupFriendsMatch(&control, userRecord, HLX_PRODUCT_ID, HLX_GAME_NAME, "zq7k2m", 0, 0, friendList, friendCount);
    static const u16 kName[] = { 'P', 'o', 'r', 't', 0 };
    HLX_BeginLogin(kName, nullptr, [](u32 errorClass, s32 profile, void *) {
        o.loginDone = true;
        o.loginClass = errorClass;
        o.profile = profile;
    }, nullptr);
    // Both a timeout and a non-zero class count as failure; after a timeout loginClass is still 0,
    // so the first number in the text is 0.
    if (!PortLoginCheck_StepUntil([] { return o.loginDone; }, 60'000) || o.loginClass != 0) {
        s32 code = 0;
        HLX_GetLastErrorClass(&code);
        HLX_ShutdownFriendsMatch();
        return "login failed (" + std::to_string(o.loginClass) + ", " + std::to_string(code) + ")";
    }
    *profile = o.profile;
    return "";
}

std::string PortLoginCheck_Run(const PortLoginCheck &check, void *userRecord, u8 *friendList, s32 friendCount)
{
    std::string line = "Presence: ";
    s32 profile = 0;
    // No shutdown is needed on this path: PortLoginCheck_LogIn has done it or failed before the
    // control was set up.
    if (std::string failed = PortLoginCheck_LogIn(check, userRecord, friendList, friendCount, &profile);
        !failed.empty()) {
        return line + failed;
    }
    line += "profile " + std::to_string(o.profile);
    HLX_BeginRosterUpdate(nullptr, [](u32 errorClass, u32 changed, void *) {
        o.rosterDone = true;
        o.rosterClass = errorClass;
        o.changed = changed;
    }, nullptr, nullptr, nullptr, nullptr, nullptr);
    PortLoginCheck_StepUntil([] { return o.rosterDone; }, check.waitMs);
    line += o.rosterDone ? ", roster " + std::to_string(o.rosterClass) + (o.changed != 0 ? " changed" : " unchanged")
                         : ", roster unfinished";
    u32 valid = 0;
    // An empty list passes at once, as 0 equals 0; with three valid entries and two mutual the
    // wait goes on.
    PortLoginCheck_StepUntil([&] { return CountMutual(friendList, friendCount, &valid) == valid; }, check.waitMs);
    const u32 mutual = CountMutual(friendList, friendCount, &valid);
    line += ", friends " + std::to_string(valid) + " (" + std::to_string(mutual) + " mutual)";
    // The other side may still be waiting for this one's answer.
    PortLoginCheck_StepUntil([] { return false; }, 1500);
    s32 status = 0;
    HLX_GetOwnStatus(&status, nullptr, nullptr);
    line += ", status " + std::to_string(status);
    HLX_ShutdownFriendsMatch();
    return line;
}
