/*
 * Introduces two UDP peers that name the same cookie: each init records its sender's address under
 * cookie and side, and once both sides are in, each is sent the other's address. One thread runs
 * Serve, which passes datagrams to Take; Take answers through SendTo and SendPartner on the same
 * socket. NatNegOption fills the port and cookie sets before StartNatNeg starts that thread, and
 * from then on only the thread touches sMeetings, so there is no lock.
 */
#include "online_natneg.h"

#include "online_listen.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned char kMagic[6] = { 0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2 };
constexpr unsigned char kVersion = 1;
constexpr unsigned char kInit = 1;
constexpr unsigned char kInitAck = 2;
constexpr unsigned char kPartner = 3;
// Magic at bytes 0 to 5, version at 6, kind at 7, cookie at 8 to 11, side at 12.
constexpr size_t kHeaderSize = 13;

struct Side {
    bool in = false;
    sockaddr_in from {};
};

struct Meeting {
    Side sides[2];
    std::chrono::steady_clock::time_point last;
};

int sPort = -1;
std::set<unsigned> sDeadbeat;
std::set<unsigned> sSilent;
std::map<unsigned, Meeting> sMeetings;

void SendTo(int udp, const sockaddr_in &to, unsigned char kind, unsigned cookie, unsigned char side,
    const unsigned char *extra, size_t extraLength)
{
    // The 7 spare bytes fit SendPartner's body, so extraLength must not exceed 7.
    unsigned char d[kHeaderSize + 7] = {};
    std::memcpy(d, kMagic, sizeof kMagic);
    d[6] = kVersion;
    d[7] = kind;
    for (int i = 0; i < 4; i++) {
        // Low byte first, as Take reads it back: cookie 0x01020304 goes out as 04 03 02 01.
        d[8 + i] = static_cast<unsigned char>(cookie >> (8 * i));
    }
    d[12] = side;
    if (extraLength > 0) {
        std::memcpy(d + kHeaderSize, extra, extraLength);
    }
    sendto(udp, d, kHeaderSize + extraLength, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

// Status, the other side's address (network order) and port (big-endian).
void SendPartner(int udp, unsigned cookie, unsigned char side, const sockaddr_in &to, const sockaddr_in *other)
{
    unsigned char body[7] = {};
    if (other == nullptr) {
        body[0] = 1;
    } else {
        // Both fields are already in network order inside sockaddr_in, so they are copied without
        // swapping.
        std::memcpy(body + 1, &other->sin_addr.s_addr, 4);
        std::memcpy(body + 5, &other->sin_port, 2);
    }
    SendTo(udp, to, kPartner, cookie, side, body, sizeof body);
}

void Expire()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = sMeetings.begin(); it != sMeetings.end();) {
        // erase returns the following iterator, so the walk never steps from a removed entry.
        it = now - it->second.last > std::chrono::seconds(60) ? sMeetings.erase(it) : std::next(it);
    }
}

void Take(int udp, const unsigned char *d, size_t n, const sockaddr_in &from)
{
    // The length test comes first because the other tests read as far as d[12].
    if (n < kHeaderSize || std::memcmp(d, kMagic, sizeof kMagic) != 0 || d[6] != kVersion || d[7] != kInit
        || d[12] > 1) {
        return;
    }
    const unsigned cookie = static_cast<unsigned>(d[8]) | static_cast<unsigned>(d[9]) << 8
        | static_cast<unsigned>(d[10]) << 16 | static_cast<unsigned>(d[11]) << 24;
    const unsigned char side = d[12];
    // Tested before a record is made, so a silent cookie gets neither an acknowledgement nor a
    // meeting.
    if (sSilent.count(cookie) != 0) {
        return;
    }
    // Runs before the lookup, so an init arriving 61 s after the cookie's last one starts a fresh
    // meeting instead of being paired with the old address.
    Expire();
    Meeting &m = sMeetings[cookie];
    m.last = std::chrono::steady_clock::now();
    m.sides[side].in = true;
    m.sides[side].from = from;
    SendTo(udp, from, kInitAck, cookie, side, nullptr, 0);
    if (sDeadbeat.count(cookie) != 0) {
        SendPartner(udp, cookie, side, from, nullptr);
        return;
    }
    // side is 0 or 1 here, so the XOR names the opposite one.
    const Side &other = m.sides[side ^ 1];
    if (other.in) {
        SendPartner(udp, cookie, side, from, &other.from);
        SendPartner(udp, cookie, static_cast<unsigned char>(side ^ 1), other.from, &from);
    }
}

void Serve(int udp, const std::atomic<bool> *stop)
{
    while (!*stop) {
        pollfd fd { udp, POLLIN, 0 };
        if (poll(&fd, 1, 50) <= 0) {
            continue;
        }
        unsigned char data[2048];
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(udp, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (n > 0) {
            Take(udp, data, static_cast<size_t>(n), from);
        }
    }
    close(udp);
}

} // namespace

bool NatNegOption(const std::string &option, const char *value)
{
    if (option == "--natneg") {
        sPort = std::atoi(value);
    } else if (option == "--natneg-deadbeat") {
        sDeadbeat.insert(static_cast<unsigned>(std::strtoul(value, nullptr, 10)));
    } else if (option == "--natneg-silent") {
        sSilent.insert(static_cast<unsigned>(std::strtoul(value, nullptr, 10)));
    } else {
        return false;
    }
    return true;
}

void StartNatNeg(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort >= 0) {
        // The socket is bound on the calling thread, before Serve starts; Serve closes it. stop
        // goes by pointer and must outlive the thread.
        servers.emplace_back(Serve, OnlineService_Open(SOCK_DGRAM, "127.0.0.1", static_cast<unsigned>(sPort)), &stop);
    }
}
