#include "port/port_match_check.h"

#include "base/hlx_error.h"
#include "kit/qr2.h"
#include "match/hlx_friends_match.h"

namespace {

// A reservation: the finder waits for the route (6), the one found waits
// for the newcomer's (11).
bool Reserved()
{
    const u32 state = HLX_GetMatchState();
    return state == 6 || state == 11;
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
    PortLoginCheck_StepUntil([] { return done || Reserved(); }, check.login.waitMs);
    const HlxMatchControl &m = HLXi_GetFriendsMatchControl()->match;
    if (!Reserved()) {
        s32 code = 0;
        HLX_GetLastErrorClass(&code);
        line += done ? "failed (" + std::to_string(doneClass) + ", " + std::to_string(code) + ")"
                     : "nobody reserved, state " + std::to_string(HLX_GetMatchState());
        HLX_ShutdownFriendsMatch();
        return line;
    }
    const u32 state = HLX_GetMatchState();
    if (state == 6) {
        line += "listed profile " + std::to_string(m.profileIds[0]) + ", reserved with it";
    } else {
        line += "reserved by listed profile " + std::to_string(m.reservationHolder);
    }
    line += ", held in state " + std::to_string(state);
    PortLoginCheck_StepUntil([] { return !Reserved(); }, check.holdMs);
    HLX_CancelMatch();
    HLX_ShutdownFriendsMatch();
    return line;
}
