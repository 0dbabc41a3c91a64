// The link system over the test seam's consoles: a command from queueing
// on the parent to its handler on a child, frame by frame, in both modes;
// and one `Comm_Update` with the V-blank send on a parent of four children
// that all send every frame.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/system/memory/sys_task.h"

#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

u32 sOnPartner;

void Count(u32, u32, const void *, void *)
{
    sOnPartner += test::LinkSeam::Receiver() != 0 ? 1 : 0;
}

const CommCmdEntry kEntries[] = { { Count, CommCmd_Size<8> } };

void QueueToPartner(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::LinkSeam seam(0, 1);
    seam.Start();
    CommCmd_SetTable(kEntries, 1, nullptr);
    if (state.range(0) == 1) {
        Comm_RequestRelayMode();
        seam.Frames(3);
    }
    const u8 data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const u32 before = sOnPartner;
        const auto start = std::chrono::steady_clock::now();
        if (state.range(0) == 1) {
            Comm_SendCommand(COMM_FIRST_TABLE_ID, data, sizeof data);
        } else {
            Comm_SendServerCommand(COMM_FIRST_TABLE_ID, data, sizeof data);
        }
        for (u32 frame = 0; frame < 8 && sOnPartner == before; frame++) {
            seam.Frame();
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (sOnPartner == before) {
            state.SkipWithError("a command was lost");
            break;
        }
    }
    test::ReportFramePercentiles(state, micros);
}

void UpdateWithFourChildren(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    // Service 7: four children.
    test::LinkSeam seam(0, 7);
    seam.Start();
    CommCmd_SetTable(kEntries, 1, nullptr);
    const u8 data[8] = {};
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        for (u32 id = 1; id <= 4; id++) {
            seam.PeerSend(id, COMM_FIRST_TABLE_ID, data, sizeof data);
        }
        Comm_SendServerCommand(COMM_FIRST_TABLE_ID, data, sizeof data);
        // The parent's own work of a frame; the seam's consoles are not timed.
        const auto start = std::chrono::steady_clock::now();
        Comm_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        seam.Respond();
    }
    if (Comm_HasError() != 0) {
        state.SkipWithError("command error");
    }
    test::ReportFramePercentiles(state, micros);
}

} // namespace

BENCHMARK(QueueToPartner)->Arg(0)->Arg(1)->Iterations(20'000);
BENCHMARK(UpdateWithFourChildren)->Iterations(20'000);
