/*
 * Runs one access-point connection from start to teardown and turns what was seen into text lines.
 * PortApCheck_Run polls the connection machine until it reports an outcome or the time is up,
 * copies the results, and then steps the teardown. PortApCheck_Lines works from that copied result
 * and does not touch the connection.
 */
#include "port/port_ap_check.h"

#include "auth/hlx_netcheck.h"
#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr u32 kFrameMs = 16;
// 30000 / 16 gives 1875 polls.
constexpr u32 kFrames = 30000 / kFrameMs;
// At 10 ms between steps, this allows about 30 s for the teardown.
constexpr u32 kTeardownSteps = 3000;

void *Allocate(u32, u32 size)
{
    return std::malloc(size);
}

void Release(u32, void *block, u32)
{
    std::free(block);
}

std::string Hex(const u8 *bytes, u32 count)
{
    std::string out;
    // Holds a colon, two hex digits and the terminator; the bytes 0a and ff come out as "0a:ff".
    char part[4];
    for (u32 i = 0; i < count; i++) {
        std::snprintf(part, sizeof part, i == 0 ? "%02x" : ":%02x", bytes[i]);
        out += part;
    }
    return out;
}

} // namespace

PortApResult PortApCheck_Run()
{
    // Zeroed first, so the early return below reads as not started, with nothing joined and no
    // address.
    PortApResult r {};
    HLXi_NetcheckSetUrl(SIM_GetOptions()->onlineConnTestUrl);
    // As the online library starts it: DMA channel 3, every kind, tested.
    const HlxApConfig config { Allocate, Release, 3, 1, 0, 0 };
    if (HLXi_ApStart(&config) == 0) {
        return r;
    }
    r.started = true;
    for (u32 i = 0; i < kFrames && r.outcome == 0; i++) {
        r.outcome = HLXi_ApProcess();
        if (r.outcome == 0) {
            OS_Sleep(kFrameMs);
        }
    }
    // Everything the report needs is read here, before the teardown begins.
    r.state = HLXi_ApGetState();
    r.status = HLXi_ApGetStatus();
    r.joined = HLXi_ApGetChosen(&r.info) == 1;
    r.address = r.outcome > 0 ? SOC_GetHostId() : 0;
    // Runs after a failure or a timeout too. If the steps run out, tornDown stays false and the
    // report says so.
    for (u32 i = 0; i < kTeardownSteps && !r.tornDown; i++) {
        r.tornDown = HLXi_ApTeardownStep() == 1;
        if (!r.tornDown) {
            OS_Sleep(10);
        }
    }
    return r;
}

std::vector<std::string> PortApCheck_Lines(const PortApResult &r)
{
    if (!r.started) {
        return { "Access point: not started" };
    }
    const char *outcome = r.outcome > 0 ? "connected" : r.outcome < 0 ? "failed" : "still working";
    std::vector<std::string> lines;
    lines.push_back("Access point: " + std::string(outcome) + ", state " + std::to_string(r.state) + ", status "
        + std::to_string(r.status) + (r.tornDown ? "" : " (teardown unfinished)"));
    if (r.joined && r.outcome > 0) {
        lines.push_back("  " + std::string(r.info.ssid) + "  " + Hex(r.info.bssid, 6) + "  channel "
            + std::to_string(r.info.channel) + "  level " + std::to_string(r.info.level) + "  setting "
            + std::to_string(r.info.setting));
    }
    if (r.address != 0) {
        char *text = SOC_InetNtoA(r.address);
        // A null text becomes "?", since appending a null pointer to a std::string is undefined.
        lines.push_back(std::string("  Address ") + (text != nullptr ? text : "?"));
    }
    return lines;
}
