// A link command from queueing on one player to its handler on another:
// packed into an own frame, carried to the parent and, in relay mode, back
// out in the parent's relay frame, then parsed and dispatched.
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"

#include "support/frame_percentiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

u32 sDispatched;

void Count(u32, u32, const void *, void *)
{
    sDispatched++;
}

const CommCmdEntry kEntries[] = { { Count, CommCmd_Size<8> } };

void LinkFrames(benchmark::State &state)
{
    const auto mode = static_cast<CommFrameMode>(state.range(0));
    // The frame size follows the mode. The same size goes to CommFrames_Init and to
    // CommSys_OnChildFrame, so the two have to stay in step.
    const u32 size = mode == COMM_MODE_RELAY ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE;
    CommCmd_SetTable(kEntries, 1, nullptr);
    auto child = std::make_unique<CommFrames>();
    auto parent = std::make_unique<CommFrames>();
    auto other = std::make_unique<CommFrames>();
    for (CommFrames *frames : { child.get(), parent.get(), other.get() }) {
        CommFrames_Init(frames, mode, 3, 96, size);
    }
    // Bits 0 to 2 are set, for three players; the child's frame is handed in below as coming from
    // player 1.
    parent->connected = 0b111;
    const u8 data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    u8 own[COMM_RELAY_FRAME_SIZE];
    u8 relay[COMM_PARENT_FRAME_SIZE];
    std::vector<double> micros;
    // Room for 65536 samples is more than the 20,000 iterations need, so the vector never grows
    // during the run.
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CommQueue_Add(&child->send, COMM_FIRST_TABLE_ID, data, sizeof data, true);
        CommSys_BuildOwnFrame(child.get(), own);
        CommSys_OnChildFrame(parent.get(), 1, own, size);
        // In relay mode the command takes one more hop: the parent packs what it received into a
        // relay frame, and other parses that and calls the handler. In parent mode the parent
        // parses the child's frame itself, and other takes no part in the loop.
        if (mode == COMM_MODE_RELAY) {
            CommSys_BuildRelayFrame(parent.get(), relay);
            CommSys_OnParentFrame(other.get(), relay, sizeof relay);
            CommSys_ParsePlayers(other.get());
        } else {
            CommSys_ParsePlayers(parent.get());
        }
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    benchmark::DoNotOptimize(sDispatched);
    if (Comm_HasError() != 0 || sDispatched < state.iterations()) {
        state.SkipWithError("a command was lost");
    }
    test::ReportFramePercentiles(state, micros);
    // The command table is global, so each run sets it at its start and clears it here.
    CommCmd_ClearTable();
}

} // namespace

// Each mode is a run of its own, and the argument comes back as the CommFrameMode in LinkFrames.
BENCHMARK(LinkFrames)->Arg(COMM_MODE_PARENT)->Arg(COMM_MODE_RELAY)->Iterations(20'000);
