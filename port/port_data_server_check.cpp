/*
 * Sends one 22000 request through the data-server client and describes the outcome in a line. The
 * run borrows process-wide state in order: socket manager and layer, allocator, locator, then the
 * client. Once the client has finished it restores the previous locator, and it undoes the
 * allocator and the socket layer only where it found none. The token travels through a file static
 * because the locator callbacks carry no context.
 */
#include "port/port_data_server_check.h"

#include "base/hlx_memory.h"
#include "lib/gds/gds.h"
#include "os/os_thread.h"
#include "os/os_tick.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *sToken = "";

s32 StartFixedToken(const char *)
{
    return 1;
}

s32 PollFixedToken(char *token)
{
    std::memset(token, 0, GDS_TOKEN_SIZE);
    std::strncpy(token, sToken, GDS_TOKEN_SIZE - 1);
    return 3;
}

const GdsLocator kFixedToken { StartFixedToken, PollFixedToken };

// aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 10 bytes at
// alignment 32 become 32.
void *Allocate(u32, u32 size, u32 alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void Release(u32, void *block, u32)
{
    std::free(block);
}

std::string Describe(s32 state, const u8 *payload, s32 length)
{
    char text[96];
    // The kinds are bytes 4 to 7, so a response shorter than 8 bytes reports its length alone.
    if (state == GDS_STATE_RESPONSE_READY && length >= 8) {
        std::snprintf(text, sizeof text, "%d bytes, kinds %u %u %u %u", length, payload[4], payload[5],
            payload[6], payload[7]);
    } else if (state == GDS_STATE_RESPONSE_READY) {
        std::snprintf(text, sizeof text, "%d bytes", length);
    } else {
        std::snprintf(text, sizeof text, "state %d, error %d", state, GDS_GetError());
    }
    return text;
}

} // namespace

std::string PortDataServerCheck_Run(const PortDataServerCheck &check)
{
    alignas(32) static u8 managerWork[WCM_WORK_SIZE];
    bool ownManager = WCM_Init(managerWork, sizeof managerWork) == WCM_RESULT_DONE;
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.addressMode = 1;
    SOC_Startup(&config);
    // A one-byte allocation that fails is taken to mean that no allocator is installed.
    void *probe = HLX_Alloc(HLX_ALLOC_INTERNAL, 1);
    bool ownAllocator = probe == nullptr;
    HLX_Free(HLX_ALLOC_INTERNAL, probe);
    if (ownAllocator) {
        HLX_SetAllocator(Allocate, Release);
    }
    sToken = check.token;
    const GdsLocator *before = GDS_SetLocator(&kFixedToken);

    // The data station's block: a 32-bit id, then 12 and 2.
    u8 block[GDS_IDENT_BLOCK_SIZE] = { 1, 0, 0, 0, 12, 2 };
    GDS_StartWithHost(check.host, check.port, block);
    static u8 response[12];
    std::string line = std::string("Data server: 22000 from ") + check.host + ":" + std::to_string(check.port) + ": ";
    if (GDS_Request22000(response) == 0) {
        line += "not sent (error " + std::to_string(GDS_GetError()) + ")";
    } else {
        // Polls about once a millisecond; there is no deadline here.
        s32 state;
        while ((state = GDS_GetState()) != GDS_STATE_RESPONSE_READY && state != GDS_STATE_FAILED
            && state != GDS_STATE_CANCELLED) {
            OS_Sleep(1);
        }
        line += Describe(state, GDS_GetResponse(), GDS_GetResponseLength());
    }
    GDS_Finish();

    // After GDS_Finish, so the client keeps the fixed token to its end.
    GDS_SetLocator(before);
    if (ownAllocator) {
        HLX_SetAllocator(nullptr, nullptr);
    }
    if (ownManager) {
        SOC_Cleanup();
        WCM_Finish();
    }
    return line;
}
