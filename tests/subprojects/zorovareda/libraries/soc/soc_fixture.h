#pragma once
// Steps the IP stack's tests share: each case runs in a forked child (the
// stack is one per process), starts the stack with a fixed seed and a local
// address from the options, and reports a failed check by its line.
#include "soc/cps.h"
#include "soc_peers.h"

#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/wait_until.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace soctest {

inline void StartStack(const char *localAddress = "127.0.0.1")
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, localAddress);
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CpsStackConfig config {};
    config.seed = 1;
    CPS_Start(&config);
}

// A zero-filled socket record with its receive buffer, as a user makes one.
struct Socket {
    explicit Socket(u32 capacity) : buffer(capacity)
    {
        record.receiveBuffer = buffer.data();
        record.receiveCapacity = capacity;
    }
    CpsSocket record {};
    std::vector<u8> buffer;
};

// Attached to the calling thread and reset; a datagram one bound to peer.
inline std::unique_ptr<Socket> OpenSocket(u32 capacity, bool datagram, u16 localPort, u16 remotePort,
    const char *remote = "127.0.0.1")
{
    auto s = std::make_unique<Socket>(capacity);
    CPS_SocAttach(&s->record);
    CPS_SocReset();
    if (datagram) {
        CPS_SocSetDatagramMode();
    }
    CPS_SocBindHost(localPort, remotePort, Peer(remote));
    return s;
}

// Makes an already attached record the thread's socket again (attaching
// anew would forget its host socket).
inline void Use(Socket *s)
{
    OS_GetCurrentThread()->socket = s != nullptr ? &s->record : nullptr;
}

// The receive thread writes these; the tests read them as the stack does.
inline u8 StateOf(CpsSocket &s)
{
    return std::atomic_ref<u8>(s.state).load(std::memory_order_acquire);
}

inline u32 LengthOf(CpsSocket &s)
{
    return std::atomic_ref<u32>(s.receivedLength).load(std::memory_order_acquire);
}

inline std::string Held(CpsSocket &s)
{
    u32 length = LengthOf(s);
    return std::string(reinterpret_cast<const char *>(s.receiveBuffer), length);
}

inline size_t Count(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        n++;
    }
    return n;
}

// The part of a child's output between two marker lines.
inline std::string Between(const std::string &output, const std::string &from, const std::string &to)
{
    size_t a = output.find(from);
    size_t b = output.find(to);
    return a == std::string::npos || b == std::string::npos || b < a ? "" : output.substr(a, b - a);
}

inline bool DescriptorOpen(int fd)
{
    return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

// A plain UDP socket of the test on 127.0.0.1:port.
inline int UdpAt(u16 port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Address("127.0.0.1", port);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    return fd;
}

inline void SendUdp(int fd, u16 port, const std::string &data)
{
    sockaddr_in to = Address("127.0.0.1", port);
    sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

} // namespace soctest
