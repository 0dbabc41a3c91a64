/*
 * Opens a TCP stream to an echo peer, checks that a 1000-byte block returns unchanged, then times
 * a 100-byte message there and back. PortSocketCheck_Run brings up the manager, the socket
 * library, the socket and the connection in that order and takes them down in reverse. Exchange
 * moves the data through WriteAll and ReadAll, which absorb partial transfers. A failure travels
 * as a code plus a step name, which PortSocketCheck_Line puts into words.
 */
#include "port/port_socket_check.h"

#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

void *Allocate(u32 size)
{
    return std::malloc(size);
}

void Release(void *block)
{
    std::free(block);
}

// Sends all of data; the result of the first failing write, else 0.
s32 WriteAll(s32 s, const u8 *data, u32 length)
{
    u32 sent = 0;
    while (sent < length) {
        const s32 r = SOC_Write(s, data + sent, static_cast<s32>(length - sent));
        if (r <= 0) {
            // A write of 0 makes no progress, and returning that 0 would read as success, so it
            // becomes SOC_ENOTCONN.
            return r < 0 ? r : SOC_ENOTCONN;
        }
        sent += static_cast<u32>(r);
    }
    return 0;
}

// Reads until length bytes came or the stream ends; the count read.
u32 ReadAll(s32 s, u8 *out, u32 length)
{
    u32 got = 0;
    while (got < length) {
        const s32 r = SOC_Read(s, out + got, static_cast<s32>(length - got));
        // End of stream and a read error both stop here; the caller sees only a count below
        // length.
        if (r <= 0) {
            break;
        }
        got += static_cast<u32>(r);
    }
    return got;
}

// The length must not exceed the size of either vector, as nothing here checks it.
u32 EqualPrefix(const std::vector<u8> &a, const std::vector<u8> &b, u32 length)
{
    u32 i = 0;
    while (i < length && a[i] == b[i]) {
        ++i;
    }
    return i;
}

PortSocketResult Exchange(s32 s)
{
    PortSocketResult result { 0, "", 0, 0 };
    std::vector<u8> block(PORT_SOCKET_CHECK_BLOCK);
    for (u32 i = 0; i < block.size(); ++i) {
        // The values run 3, 10, 17 and so on, modulo 256. As 7 is odd they repeat only every 256
        // bytes, so an echo shifted by fewer bytes than that does not match.
        block[i] = static_cast<u8>(i * 7 + 3);
    }
    std::vector<u8> back(block.size());
    if (s32 r = WriteAll(s, block.data(), PORT_SOCKET_CHECK_BLOCK); r != 0) {
        return { r, "send", 0, 0 };
    }
    const u32 got = ReadAll(s, back.data(), PORT_SOCKET_CHECK_BLOCK);
    // Comparing only the bytes read makes one count cover both faults: if 600 arrive and the one
    // at index 200 differs, echoed is 200; if all 600 match, it is 600.
    result.echoed = EqualPrefix(block, back, got);
    if (result.echoed != PORT_SOCKET_CHECK_BLOCK) {
        result.failure = SOC_ECONNRESET;
        result.step = "echo";
        return result;
    }
    // The clock starts once the whole block is back, so none of its traffic is counted in the
    // round trip.
    const auto begin = std::chrono::steady_clock::now();
    if (s32 r = WriteAll(s, block.data(), PORT_SOCKET_CHECK_MESSAGE); r != 0) {
        return { r, "send", result.echoed, 0 };
    }
    if (ReadAll(s, back.data(), PORT_SOCKET_CHECK_MESSAGE) != PORT_SOCKET_CHECK_MESSAGE) {
        return { SOC_ECONNRESET, "round trip", result.echoed, 0 };
    }
    const auto took = std::chrono::steady_clock::now() - begin;
    result.roundTripUs = static_cast<u32>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    return result;
}

std::string Grouped(u32 n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1000 has three left at i
        // = 1 and gives "1,000". The i > 0 test keeps 100 from becoming ",100".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

} // namespace

PortSocketResult PortSocketCheck_Run(const PortSocketCheck &check)
{
    u32 address = 0;
    if (check.address == nullptr || SOC_InetAtoN(check.address, &address) == 0) {
        return { SOC_EINVAL, "address", 0, 0 };
    }
    const bool managerStarted = WCM_Init(sManagerWork, sizeof sManagerWork) == WCM_RESULT_DONE;
    SocStartConfig config {};
    config.allocate = Allocate;
    config.release = Release;
    config.addressMode = 1;
    PortSocketResult result { 0, "", 0, 0 };
    if (s32 r = SOC_Startup(&config); r != 0) {
        result = { r, "start", 0, 0 };
    } else if (s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0); s <= 0) {
        result = { s, "socket", 0, 0 };
        // Startup has succeeded by now, so it needs its cleanup, but there is no socket to close.
        SOC_Cleanup();
    } else {
        SocAddress peer {};
        peer.length = sizeof peer;
        peer.family = SOC_AF_INET;
        peer.port = htons(check.port);
        peer.address = address;
        if (s32 r = SOC_Connect(s, &peer); r != 0) {
            result = { r, "connect", 0, 0 };
        } else {
            result = Exchange(s);
        }
        SOC_Close(s);
        SOC_Cleanup();
    }
    // Finishes the manager only if this call's WCM_Init reported it done; otherwise its state is
    // left as it was.
    if (managerStarted) {
        WCM_Finish();
    }
    return result;
}

std::string PortSocketCheck_Line(const PortSocketCheck &check, const PortSocketResult &result)
{
    const std::string peer = std::string(check.address != nullptr ? check.address : "?") + ":"
        + std::to_string(check.port);
    if (result.failure != 0) {
        const std::string name = SOC_GetErrorName(result.failure);
        std::string line = "Sockets: " + peer + ", " + result.step + " failed ("
            + (name.empty() ? std::to_string(result.failure) : name) + ")";
        if (result.echoed != 0) {
            line += " after " + Grouped(result.echoed) + " bytes";
        }
        return line;
    }
    char trip[32];
    // Integer division cuts rather than rounds: 1278 us gives 1 and 278 / 100 = 2, printed as "1.2
    // ms".
    std::snprintf(trip, sizeof trip, "%u.%u ms", result.roundTripUs / 1000, result.roundTripUs % 1000 / 100);
    return "Sockets: " + Grouped(result.echoed) + " bytes echoed by " + peer + ", round trip " + trip;
}
