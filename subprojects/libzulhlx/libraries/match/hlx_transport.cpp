#include "hlx_transport.h"

#include <cstring>

namespace {

HlxTransportControl *sTransport = nullptr;

} // namespace

void HLX_InitTransport(HlxTransportControl *transport)
{
    sTransport = transport;
    std::memset(transport, 0, sizeof *transport);
}

void HLX_ResetTransportPeer(u32 aid)
{
    if (sTransport == nullptr || aid >= HLX_TRANSPORT_PEERS) {
        return;
    }
    sTransport->activeAidBitmap &= ~(1u << aid);
    sTransport->sentCount[aid] = 0;
    sTransport->receivedCount[aid] = 0;
}

void HLX_ShutdownTransport()
{
    sTransport = nullptr;
}
