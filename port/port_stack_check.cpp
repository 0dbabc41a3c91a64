/*
 * Resolves a host name through the given DNS servers, connects to it over TCP and expects "pong"
 * in answer to "ping". PortStackCheck_Run attaches a local socket, on which the later CPS_Soc
 * calls work without being passed it, and finally detaches it and puts the earlier DNS servers
 * back. Each stage extends the same line, so the text shows how far the check got.
 */
#include "port/port_stack_check.h"

#include "soc/cps.h"

#include <cstring>
#include <vector>

namespace {

std::string Dotted(u32 peer)
{
    const u8 *b = reinterpret_cast<const u8 *>(&peer);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "."
        + std::to_string(b[3]);
}

u32 PeerForm(const char *dotted)
{
    u32 address = 0;
    return dotted != nullptr && CPSi_ParseDottedQuad(dotted, &address) ? address : 0;
}

// The reply, or what arrived before the stream ended.
std::string Exchange()
{
    if (CPS_SocSend("ping", 4) != 4) {
        return "";
    }
    std::string reply;
    // TCP may deliver the answer in pieces, such as "po" and then "ng", so this gathers until four
    // bytes are in.
    while (reply.size() < 4) {
        u32 count = 0;
        u8 *data = CPS_SocPeek(&count);
        if (data == nullptr) {
            break;
        }
        // The bytes are copied out before the discard gives up their place in the receive buffer.
        reply.append(reinterpret_cast<char *>(data), count);
        CPS_SocDiscard(count);
    }
    return reply;
}

} // namespace

std::string PortStackCheck_Run(const PortStackCheck &check)
{
    CpsStackConfig config {};
    CPS_Start(&config);
    u32 savedFirst;
    u32 savedSecond;
    CPS_GetDnsServers(&savedFirst, &savedSecond);
    CPS_SetDnsServers(PeerForm(check.dnsFirst), PeerForm(check.dnsSecond));

    std::vector<u8> buffer(2920);
    CpsSocket socket {};
    socket.receiveBuffer = buffer.data();
    socket.receiveCapacity = static_cast<u32>(buffer.size());
    CPS_SocAttach(&socket);

    std::string line = "IP stack: ";
    u32 address = CPS_ResolveHost(check.host);
    if (address == 0) {
        line += std::string(check.host) + " did not resolve";
    } else {
        line += std::string(check.host) + " is " + Dotted(address);
        CPS_SocReset();
        CPS_SocBindHost(0, check.port, address);
        if (CPS_SocConnect() != 0) {
            line += ", no connection on port " + std::to_string(check.port);
        } else {
            std::string reply = Exchange();
            line += reply == "pong" ? ", TCP round trip of 4 bytes" : ", the round trip broke";
        }
        CPS_SocClose();
        CPS_SocUnbindHost();
    }
    // The attached socket and its buffer are locals, so the stack must let go of them before this
    // function returns.
    CPS_SocDetach();
    CPS_SetDnsServers(savedFirst, savedSecond);
    return line;
}
