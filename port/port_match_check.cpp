#include "port/port_match_check.h"

#include "base/hlx_error.h"
#include "kit/qr2.h"
#include "match/hlx_friends_match.h"

namespace {

// Connected: the finder a member of the one found (1), which completes the
// group of two (16 on).
bool Connected()
{
    const u32 state = HLX_GetMatchState();
    const HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    return c != nullptr && c->match.hostCount == 1 && (state == 1 || state == 16 || state == 17);
}

} // namespace

std::string PortMatchCheck_Run(const PortMatchCheck &check, void *userRecord, u8 *friendList, s32 friendCount)
{
    std::string line = "Anybody match for two: ";
    if (check.masterHost != nullptr) {
        qr2SetMasterAddress(check.masterHost, check.masterPort);
    }
    s32 profile = 0;
    if (std::string failed = PortLoginCheck_LogIn(check.login, userRecord, friendList, friendCount, &profile);
        !failed.empty()) {
        return line + failed;
    }
    static bool done;
    static u32 doneClass;
    done = false;
    doneClass = 0;
    HLX_BeginAnybodyMatch(2, check.filter, [](u32 errorClass, u32, void *) {
        done = true;
        doneClass = errorClass;
    }, nullptr, nullptr, nullptr);
    PortLoginCheck_StepUntil([] { return done || Connected(); }, check.login.waitMs);
    const HlxMatchControl &m = HLXi_GetFriendsMatchControl()->match;
    if (!Connected()) {
        s32 code = 0;
        HLX_GetLastErrorClass(&code);
        line += done ? "failed (" + std::to_string(doneClass) + ", " + std::to_string(code) + ")"
                     : "nobody reserved, state " + std::to_string(HLX_GetMatchState());
        HLX_ShutdownFriendsMatch();
        return line;
    }
    const u32 state = HLX_GetMatchState();
    if (state == 1) {
        line += "listed profile " + std::to_string(m.profileIds[0]) + ", connected to it";
    } else {
        line += "connected by profile " + std::to_string(m.profileIds[1]);
    }
    line += ", held in state " + std::to_string(state);
    PortLoginCheck_StepUntil([] { return !Connected(); }, check.holdMs);
    HLX_CancelMatch();
    HLX_ShutdownFriendsMatch();
    return line;
}
