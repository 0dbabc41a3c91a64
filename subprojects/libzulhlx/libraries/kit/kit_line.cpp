/*
 * Runs one outgoing TCP connection through repeated calls. Open resolves the host and starts the
 * connect; Pump then finishes it, sends what Send queued and collects received bytes, from which
 * Take cuts lines. A failure found on the way stays set until Close or the next Open.
 */
#include "kit_line.h"

#include "soc/soc.h"

#include <cstring>

bool KitLine_Open(KitLine *line, const char *host, u16 port)
{
    // Closing first also empties both buffers, so text queued before Open is lost.
    KitLine_Close(line);
    u32 address = 0;
    if (SOC_InetAtoN(host, &address) == 0) {
        SocHostEntry *entry = SOC_GetHostByName(host);
        if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
            return false;
        }
        std::memcpy(&address, entry->addresses[0], 4);
    }
    line->socket = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    if (line->socket <= 0) {
        line->socket = 0;
        return false;
    }
    // Set before connecting, so that the connect reports progress instead of waiting.
    SOC_Fcntl(line->socket, SOC_F_SETFL, SOC_O_NONBLOCK);
    SocAddress to {};
    to.length = sizeof to;
    to.family = SOC_AF_INET;
    to.port = static_cast<u16>((port >> 8) | (port << 8));
    to.address = address;
    s32 result = SOC_Connect(line->socket, &to);
    if (result != 0 && result != SOC_EINPROGRESS && result != SOC_EALREADY) {
        KitLine_Close(line);
        return false;
    }
    return true;
}

void KitLine_Close(KitLine *line)
{
    if (line->socket > 0) {
        SOC_Close(line->socket);
    }
    line->socket = 0;
    line->connected = false;
    line->failed = false;
    line->out.clear();
    line->in.clear();
}

// Only queues; the bytes leave in Pump. A newline inside text splits it into several lines for the
// receiver.
void KitLine_Send(KitLine *line, const std::string &text)
{
    line->out += text;
    line->out += '\n';
}

namespace {

// Asks again how the pending connect stands. True covers both still connecting and connected, so
// Pump looks at the connected flag afterwards.
bool Connect(KitLine *line)
{
    SocAddress none {};
    s32 result = SOC_Connect(line->socket, &none);
    if (result == SOC_EINPROGRESS || result == SOC_EALREADY) {
        return true;
    }
    if (result != 0 && result != SOC_EISCONN) {
        return false;
    }
    line->connected = true;
    return true;
}

} // namespace

bool KitLine_Pump(KitLine *line, u32 limit)
{
    if (line->socket <= 0 || line->failed) {
        return false;
    }
    if (!line->connected && !Connect(line)) {
        line->failed = true;
        return false;
    }
    if (!line->connected) {
        return true;
    }
    while (!line->out.empty()) {
        s32 sent = SOC_Send(line->socket, line->out.data(), static_cast<s32>(line->out.size()), SOC_MSG_DONTWAIT);
        if (sent == SOC_EWOULDBLOCK) {
            break;
        }
        if (sent <= 0) {
            line->failed = true;
            return false;
        }
        // A send may take only part of the queue; the rest stays in front for the next round.
        line->out.erase(0, static_cast<size_t>(sent));
    }
    char buffer[512];
    // At most 16 x 512 = 8192 bytes per call, so a busy sender cannot hold the caller here.
    for (int reads = 0; reads < 16; reads++) {
        s32 n = SOC_Recv(line->socket, buffer, sizeof buffer, SOC_MSG_DONTWAIT);
        if (n == SOC_EWOULDBLOCK) {
            break;
        }
        if (n <= 0) {
            line->failed = true;
            return false;
        }
        line->in.append(buffer, static_cast<size_t>(n));
        size_t last = line->in.rfind('\n');
        // Only the unfinished tail is measured: "ab\ncdef" has a tail of 4, which passes a limit
        // of 4 and fails 3. Take measures complete lines.
        if (line->in.size() - (last == std::string::npos ? 0 : last + 1) > limit) {
            line->failed = true;
            return false;
        }
    }
    return true;
}

// Does not look at the failed flag, so complete lines that came before a close can still be taken.
bool KitLine_Take(KitLine *line, std::string *text, u32 limit)
{
    size_t end = line->in.find('\n');
    if (end == std::string::npos) {
        return false;
    }
    if (end > limit) {
        line->failed = true;
        return false;
    }
    text->assign(line->in, 0, end);
    line->in.erase(0, end + 1);
    return true;
}
