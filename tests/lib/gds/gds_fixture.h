#pragma once
// What the data-server client's tests share: each case runs in a forked
// child (the client, the socket layer and the stack are one per process)
// that starts the stack and the online library's allocator, registers a
// scripted service locator and a test clock, and waits on the client's
// state. A capturing peer on a plain host socket records the raw frames
// the client sends and answers with a script.
#include "lib/gds/gds.h"
#include "base/hlx_service_settings.h"

#include "base/hlx_memory.h"
#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/dns_test_port.h"
#include "support/fork_run.h"
#include "support/loopback_bind.h"
#include "support/online_service.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace gdstest {

constexpr u16 kService = 43650;
constexpr u16 kServiceWide = 43651; // a second service with longer lists
constexpr u16 kPeer = 43652;
constexpr u16 kNobody = 43659; // nothing listens there
constexpr u64 kTicksPerSecond = 523'656;
constexpr const char *kToken = "token-for-tests";

// The caller's part of the identification block.
inline const u8 kCaller[6] = { 0x78, 0x56, 0x34, 0x12, 12, 2 };

inline std::vector<u8> IdentBlock()
{
    std::vector<u8> block(GDS_IDENT_BLOCK_SIZE, 0);
    std::memcpy(block.data(), kCaller, 6);
    return block;
}

inline std::atomic<s64> gBlocks { 0 };
inline std::atomic<s64> gSocketBlocks { 0 }; // the socket layer's, sockets among them
inline std::atomic<bool> gFailAllocations { false };

inline void *Allocate(u32, u32 size, u32)
{
    if (gFailAllocations.load()) {
        return nullptr;
    }
    gBlocks++;
    return std::malloc(size);
}

inline void Release(u32, void *block, u32)
{
    gBlocks--;
    std::free(block);
}

// The scripted locator: the token appears from another thread after a
// short while, as the real one's reply does; its outcome and the number of
// starts are the test's to set and read.
struct Locator {
    std::atomic<s32> outcome { 3 }; // what a finished lookup gives
    std::atomic<s32> starts { 0 };
    std::atomic<bool> startRefused { false };
    std::atomic<bool> finished { false };
    std::mutex mutex;
    std::string token = kToken;
    std::thread lookup;
};
inline Locator gLocator;

inline s32 LocatorStart(const char *serviceCode)
{
    if (gLocator.startRefused.load() || serviceCode == nullptr || serviceCode[0] != '\0') {
        return 0;
    }
    gLocator.starts++;
    if (gLocator.lookup.joinable()) {
        gLocator.lookup.join();
    }
    gLocator.finished.store(false);
    gLocator.lookup = std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gLocator.finished.store(true);
    });
    return 1;
}

inline s32 LocatorPoll(char *token)
{
    if (!gLocator.finished.load()) {
        return 1;
    }
    s32 outcome = gLocator.outcome.load();
    if (outcome == 3) {
        std::lock_guard lock(gLocator.mutex);
        std::memset(token, 0, GDS_TOKEN_SIZE);
        std::strncpy(token, gLocator.token.c_str(), GDS_TOKEN_SIZE - 1);
    }
    return outcome;
}

inline const GdsLocator kLocator { LocatorStart, LocatorPoll };

inline std::atomic<u64> gTicks { 0 };
inline u64 TestTick()
{
    return gTicks.load();
}

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

// The stack with the tests' name servers, the allocator, the locator and
// the test clock; the client started for host and port.
inline int Start(const char *host = "127.0.0.1", u16 port = kService)
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = [](u32 size) {
        gSocketBlocks++;
        return std::malloc(size);
    };
    config.release = [](void *block) {
        gSocketBlocks--;
        std::free(block);
    };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    HLX_SetAllocator(Allocate, Release);
    GDS_SetLocator(&kLocator);
    GDS_SetTickSource(TestTick);
    std::vector<u8> block = IdentBlock();
    CHECK(GDS_StartWithHost(host, port, block.data()) == 1);
    CHECK(GDS_GetState() == GDS_STATE_READY);
    return 0;
}

inline bool Ended(s32 state)
{
    return state == GDS_STATE_RESPONSE_READY || state == GDS_STATE_FAILED || state == GDS_STATE_CANCELLED;
}

// The state once the request has ended (or whatever it is after 15 s).
inline s32 WaitEnd()
{
    test::WaitUntil([] { return Ended(GDS_GetState()); }, 15000);
    return GDS_GetState();
}

// Ends the client and the locator's thread; every block went back.
inline int Stop()
{
    GDS_Finish();
    if (gLocator.lookup.joinable()) {
        gLocator.lookup.join();
    }
    CHECK(gBlocks.load() == 0);
    return 0;
}

inline void PutU32(std::vector<u8> &out, u32 value)
{
    for (int i = 0; i < 4; i++) {
        out.push_back(static_cast<u8>(value >> (8 * i)));
    }
}

// The request frame as the rule says it goes out: the header and body in
// plain, then byte 4 + i (i >= 1) XOR-ed with the key at n + i + byte 4.
inline std::vector<u8> ExpectedWire(u16 code, const std::vector<u8> &body, const std::string &token)
{
    std::vector<u8> plain;
    PutU32(plain, static_cast<u32>(GDS_REQUEST_HEADER_SIZE + body.size()));
    plain.push_back(static_cast<u8>(code));
    plain.push_back(static_cast<u8>(code >> 8));
    plain.push_back(0);
    plain.push_back(0);
    std::vector<u8> block = IdentBlock();
    std::memcpy(block.data() + GDS_TOKEN_OFFSET, token.c_str(), token.size());
    plain.insert(plain.end(), block.begin(), block.end());
    plain.insert(plain.end(), body.begin(), body.end());
    std::vector<u8> wire = plain;
    const size_t n = plain.size() - 4;
    for (size_t i = 1; i < n; i++) {
        wire[4 + i] = static_cast<u8>(plain[4 + i] ^ GDS_KeyTable[(n + i + plain[4]) % 256]);
    }
    return wire;
}

// A response frame of payload, scrambled by the same rule.
inline std::vector<u8> ResponseFrame(const std::vector<u8> &payload)
{
    std::vector<u8> frame;
    PutU32(frame, static_cast<u32>(payload.size() + 4));
    frame.insert(frame.end(), payload.begin(), payload.end());
    const size_t n = payload.size();
    for (size_t i = 1; i < n; i++) {
        frame[4 + i] = static_cast<u8>(payload[i] ^ GDS_KeyTable[(n + i + payload[0]) % 256]);
    }
    return frame;
}

inline bool Readable(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, ms) > 0;
}

inline bool SendAll(int fd, const std::vector<u8> &data)
{
    size_t at = 0;
    while (at < data.size()) {
        ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

// The length word that opens a frame the client sends.
inline u32 FrameLength(const std::vector<u8> &in)
{
    return static_cast<u32>(in[0]) | static_cast<u32>(in[1]) << 8 | static_cast<u32>(in[2]) << 16
        | static_cast<u32>(in[3]) << 24;
}

// Listens on 127.0.0.1:port. For every connection it reads what the client
// sends until the frame's length word is met (or the client goes quiet),
// records the raw bytes, and runs the answer with them.
class CapturePeer {
public:
    using Answer = std::function<void(int fd, const std::vector<u8> &request, const CapturePeer &peer)>;

    CapturePeer(u16 port, Answer answer) : answer_(std::move(answer))
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        bound_ = test::BindRetryingBusy(listen_, a) && listen(listen_, 8) == 0;
        thread_ = std::thread([this] { Run(); });
        // Tests fork right after this: a thread still starting up can hold
        // the allocator's lock at the fork and leave the child waiting on it.
        while (!looping_.load()) {
            std::this_thread::yield();
        }
    }
    ~CapturePeer()
    {
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    bool Bound() const { return bound_; }
    std::vector<std::vector<u8>> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool Stopping() const { return stop_; }

private:
    void Run()
    {
        while (!stop_) {
            looping_ = true;
            if (!Readable(listen_, 5)) {
                continue;
            }
            int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            std::vector<u8> in;
            u8 buffer[4096];
            // Reads on for a moment past the length word: a client that
            // sent more would show it.
            while (Readable(fd, in.size() >= 4 && in.size() >= FrameLength(in) ? 100 : 3000)) {
                ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                in.insert(in.end(), buffer, buffer + n);
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(in);
            }
            answer_(fd, in, *this);
            close(fd);
        }
    }
    Answer answer_;
    int listen_ = -1;
    bool bound_ = false;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> looping_ { false };
    std::mutex mutex_;
    std::vector<std::vector<u8>> requests_;
    std::thread thread_;
};

// A peer of its own process, forked before the test starts any thread: a
// child that later starts threads never inherits a thread's locks, and
// ThreadSanitizer accepts it. It answers each connection in turn with the
// connection's number (0 first) and the bytes read; it ends when the test's
// destructor stops it.
class ProcessPeer {
public:
    using Answer = std::function<void(int fd, int turn, const std::vector<u8> &request)>;

    ProcessPeer(u16 port, const Answer &answer)
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        bound_ = test::BindRetryingBusy(listener, a) && listen(listener, 8) == 0;
        if (!bound_) {
            close(listener);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // A test process that dies takes its peer with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (int turn = 0;; turn++) {
                int fd = accept(listener, nullptr, nullptr);
                if (fd < 0) {
                    continue;
                }
                std::vector<u8> in;
                u8 buffer[4096];
                while (Readable(fd, in.size() >= 4 && in.size() >= FrameLength(in) ? 100 : 3000)) {
                    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        break;
                    }
                    in.insert(in.end(), buffer, buffer + n);
                }
                answer(fd, turn, in);
                close(fd);
            }
        }
        close(listener);
        bound_ = pid_ > 0;
    }
    ~ProcessPeer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProcessPeer(const ProcessPeer &) = delete;
    ProcessPeer &operator=(const ProcessPeer &) = delete;
    bool Bound() const { return bound_; }

private:
    pid_t pid_ = -1;
    bool bound_ = false;
};

// Holds the connection without a word until the client or the test ends.
inline void HoldSilent(int fd, const CapturePeer &peer)
{
    u8 byte;
    while (!peer.Stopping()) {
        if (Readable(fd, 5) && recv(fd, &byte, 1, 0) <= 0) {
            return;
        }
    }
}

} // namespace gdstest
