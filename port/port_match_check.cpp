#include "port/port_match_check.h"

#include "base/hlx_error.h"
#include "kit/qr2.h"
#include "match/hlx_friends_match.h"
#include "match/hlx_transport.h"

#include <vector>

namespace {

// Connected: the finder a member of the one found (1), which completes the
// group of two (16 on).
bool Connected()
{
    const u32 state = HLX_GetMatchState();
    const HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    return c != nullptr && c->match.hostCount == 1 && (state == 1 || state == 16 || state == 17);
}

constexpr u32 kTransferBytes = 64 * 1024;

// What each side sends: a pattern of its own AID, so that the receiver can
// tell the bytes arrived whole and in order.
u8 TransferByte(u32 aid, u32 i)
{
    return static_cast<u8>(i * 7 + (i >> 8) + aid * 101);
}

struct Transfer {
    std::vector<u8> sent;
    std::vector<u8> received;
    u32 receivedBytes;
    bool sendDone;
};

Transfer sTransfer;

// After the group completes, 64 KB each way over the reliable transport;
// the line tells the AIDs and what came in.
std::string RunTransfer(const PortMatchCheck &check)
{
    const u32 own = HLX_GetMyAid();
    const u32 other = own == 0 ? 1 : 0;
    Transfer &t = sTransfer;
    t.sent.resize(kTransferBytes);
    for (u32 i = 0; i < kTransferBytes; i++) {
        t.sent[i] = TransferByte(own, i);
    }
    HLX_SetSendDoneCallback([](u32 length, u32) { sTransfer.sendDone = length == kTransferBytes; });
    HLX_SetReceiveCallback([](u32, const u8 *, u32 length) { sTransfer.receivedBytes = length; });
    if (HLX_SendToAidReliable(other, t.sent.data(), kTransferBytes) == 0) {
        return "\nGroup complete as AID " + std::to_string(own) + ": the send to AID " + std::to_string(other)
            + " did not start";
    }
    PortLoginCheck_StepUntil([] { return sTransfer.sendDone && sTransfer.receivedBytes == kTransferBytes; },
        check.login.waitMs);
    u32 intact = 0;
    while (intact < t.receivedBytes && t.received[intact] == TransferByte(other, intact)) {
        intact++;
    }
    std::string line = "\nGroup complete as AID " + std::to_string(own) + ": "
        + std::to_string(t.sendDone ? kTransferBytes : 0) + " bytes sent to AID " + std::to_string(other) + ", "
        + std::to_string(t.receivedBytes) + " received" + (intact == kTransferBytes ? " intact" : "");
    // AID 0 stays until the other has taken the last chunks and gone, so
    // that its acknowledgements are not cut off.
    if (own == 0) {
        PortLoginCheck_StepUntil([other] { return HLX_IsConnectedAid(other) == 0; }, check.holdMs);
    }
    HLX_SetSendDoneCallback(nullptr);
    HLX_SetReceiveCallback(nullptr);
    return line;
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
    // Both AIDs of the pair take the transfer from the start: the other's
    // first chunks may come as soon as it sees the group complete.
    sTransfer = {};
    sTransfer.received.assign(kTransferBytes, 0);
    HLX_SetReceiveBuffer(0, sTransfer.received.data(), kTransferBytes);
    HLX_SetReceiveBuffer(1, sTransfer.received.data(), kTransferBytes);
    PortLoginCheck_StepUntil([] { return done; }, check.login.waitMs);
    if (done && doneClass == 0) {
        line += RunTransfer(check);
        HLX_CloseAllGracefully();
        PortLoginCheck_StepUntil([] { return HLXi_GetFriendsMatchState() == HLX_FM_ONLINE; }, check.holdMs);
    } else {
        line += done ? "\nGroup failed (" + std::to_string(doneClass) + ")" : "\nGroup not complete";
        HLX_CancelMatch();
    }
    HLX_ShutdownFriendsMatch();
    return line;
}
