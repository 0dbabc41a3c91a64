#pragma once
// Real peers for the IP stack's tests, on loopback addresses: a DNS
// responder answering from a function, a TCP peer running a script over its
// first accepted connection, and a plain UDP socket. Each runs on a thread
// of its own and stops when destroyed.
#include "soc/cps.h"
#include "support/dns_test_port.h"
#include "support/loopback_bind.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace soctest {

inline constexpr u16 kPortBase = 43400;

inline u32 Peer(const char *dotted)
{
    return inet_addr(dotted);
}

inline sockaddr_in Address(const char *dotted, u16 port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(dotted);
    return a;
}

// Waits at most ms for the descriptor to become readable.
inline bool Readable(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, ms) > 0;
}

struct Datagram {
    std::vector<u8> bytes;
    int delayMs = 0; // waited before this one is sent
};

// Name of a query as dotted text; empty when malformed.
inline std::string QueryName(const std::vector<u8> &query)
{
    std::string name;
    size_t pos = 12;
    while (pos < query.size() && query[pos] != 0) {
        size_t length = query[pos];
        if (pos + 1 + length > query.size()) {
            return "";
        }
        if (!name.empty()) {
            name += '.';
        }
        name.append(reinterpret_cast<const char *>(&query[pos + 1]), length);
        pos += 1 + length;
    }
    return name;
}

class DnsResponder {
public:
    using Answer = std::function<std::vector<Datagram>(const std::vector<u8> &query)>;

    DnsResponder(const char *dotted, Answer answer) : answer_(std::move(answer))
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = Address(dotted, test::DnsTestPort());
        bound_ = test::BindRetryingBusy(fd_, a);
        thread_ = std::thread([this] { Run(); });
    }
    ~DnsResponder()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    bool Bound() const { return bound_; }
    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return names_;
    }
    std::vector<std::vector<u8>> Queries()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return queries_;
    }

private:
    void Run()
    {
        while (!stop_) {
            if (!Readable(fd_, 5)) {
                continue;
            }
            u8 buffer[1500];
            sockaddr_in from {};
            socklen_t size = sizeof from;
            ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &size);
            if (n <= 0) {
                continue;
            }
            std::vector<u8> query(buffer, buffer + n);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                names_.push_back(QueryName(query));
                queries_.push_back(query);
            }
            for (const Datagram &d : answer_(query)) {
                if (d.delayMs != 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(d.delayMs));
                }
                sendto(fd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr *>(&from), size);
            }
        }
    }

    Answer answer_;
    int fd_ = -1;
    bool bound_ = false;
    std::atomic<bool> stop_ { false };
    std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::vector<u8>> queries_;
    std::thread thread_;
};

// A reply to query: its header and question, then the given answer bytes.
inline std::vector<u8> Reply(const std::vector<u8> &query, u8 code, u16 answers, const std::vector<u8> &records)
{
    std::vector<u8> r = query;
    r[2] = 0x81;
    r[3] = static_cast<u8>(0x80 | code);
    r[6] = static_cast<u8>(answers >> 8);
    r[7] = static_cast<u8>(answers);
    r.insert(r.end(), records.begin(), records.end());
    return r;
}

// An answer record named by a pointer to the question's name.
inline std::vector<u8> Record(u16 type, const std::vector<u8> &data)
{
    std::vector<u8> r = { 0xC0, 0x0C, static_cast<u8>(type >> 8), static_cast<u8>(type), 0, 1, 0, 0, 0, 60,
        static_cast<u8>(data.size() >> 8), static_cast<u8>(data.size()) };
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// Listens on 127.0.0.1:port; the script gets the first accepted connection.
class TcpPeer {
public:
    using Script = std::function<void(int fd)>;

    TcpPeer(u16 port, Script script) : script_(std::move(script))
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = Address("127.0.0.1", port);
        test::BindRetryingBusy(listen_, a);
        listen(listen_, 4);
        thread_ = std::thread([this] { Run(); });
    }
    ~TcpPeer()
    {
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    bool Stopping() const { return stop_; }

private:
    void Run()
    {
        while (!stop_) {
            if (!Readable(listen_, 5)) {
                continue;
            }
            int fd = accept(listen_, nullptr, nullptr);
            if (fd >= 0) {
                script_(fd);
                close(fd);
                return;
            }
        }
    }

    Script script_;
    int listen_ = -1;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};

// Sends all of data on a blocking descriptor; false when the peer went.
inline bool SendAll(int fd, const u8 *data, size_t length)
{
    while (length != 0) {
        ssize_t n = send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace soctest
