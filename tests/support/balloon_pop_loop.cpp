/*
 * Queues the commands the game sends through the link ops and replays them into the command
 * dispatcher on Deliver. Queue and sync point share one static Loop, which Install and Remove both
 * reset.
 */
#include "support/balloon_pop_loop.h"

#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include <utility>
#include <vector>

namespace {

struct Loop {
    std::vector<std::pair<u32, std::vector<u8>>> sent;
    // With -1, point 0 does not count as reached before it is started.
    s32 syncPoint = -1;
};
Loop sLoop;

u32 LoopSend(void *, u32 command, const void *data, u32 size)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    // Copied, because dispatch comes later, when the caller's buffer may have changed.
    sLoop.sent.push_back({ command, std::vector<u8>(bytes, bytes + size) });
    return 1;
}

void LoopStartSync(void *, u32 point)
{
    sLoop.syncPoint = static_cast<s32>(point);
}

u32 LoopIsSyncReached(void *, u32 point)
{
    // Reached once the own side has started this point; starting another replaces it.
    return sLoop.syncPoint == static_cast<s32>(point) ? 1 : 0;
}

u32 LoopOwnId(void *)
{
    return CommSession_GetOwnNetId();
}

const BalloonPopLinkOps kLoopOps = { LoopSend, LoopStartSync, LoopIsSyncReached, LoopOwnId, nullptr };

} // namespace

namespace test {

void BalloonPopLoop_Install()
{
    sLoop = {};
    BalloonPop_SetLinkOpsForTests(&kLoopOps);
}

void BalloonPopLoop_Remove()
{
    BalloonPop_SetLinkOpsForTests(nullptr);
    sLoop = {};
}

void BalloonPopLoop_Deliver(u32 peer)
{
    std::vector<std::pair<u32, std::vector<u8>>> batch;
    // Emptied before dispatching, so a command sent by a handler waits for the next call instead
    // of growing the vector being walked.
    batch.swap(sLoop.sent);
    for (const auto &[command, data] : batch) {
        CommCmd_Dispatch(CommSession_GetOwnNetId(), command, static_cast<u32>(data.size()), data.data());
        if (command == BALLOON_POP_CMD_READY) {
            const u8 lower[4] = {};
            CommCmd_Dispatch(peer, BALLOON_POP_CMD_READY, 4, lower);
        }
    }
}

} // namespace test
