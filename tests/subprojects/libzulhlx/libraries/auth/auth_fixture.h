#pragma once
// What the authentication side's tests share: each case runs in a forked
// child (the IP stack and the online library's state are one per process)
// that starts the socket layer as the game does, counts every block of the
// client's hooks, and talks to a scripted peer: a thread that takes one
// connection after another, keeps each request and answers it with the
// next scripted reply.
#include "auth/hlx_auth_http.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <netinet/in.h>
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

namespace authtest {

constexpr u16 kPeer = 43631;    // the scripted peer
constexpr u16 kSecure = 43632;  // the SSL front before the scripted peer
constexpr u16 kNobody = 43633;  // nothing listens there
constexpr u16 kService = 43634; // tools/online-service's authentication service
constexpr u16 kServiceSecure = 43635;

inline std::atomic<s64> gBlocks { 0 };
inline std::atomic<s32> gFailAfter { -1 };
inline std::atomic<s32> gBadTags { 0 }; // frees without a tag or of another size

inline void *Allocate(const char *tag, u32 size)
{
    if (tag == nullptr) {
        gBadTags++;
    }
    if (gFailAfter.load() == 0) {
        return nullptr;
    }
    if (gFailAfter.load() > 0) {
        gFailAfter--;
    }
    auto *block = static_cast<u64 *>(std::malloc(size + 16));
    block[0] = size;
    gBlocks++;
    return block + 2;
}

inline void Free(const char *tag, void *pointer, u32 size)
{
    u64 *block = static_cast<u64 *>(pointer) - 2;
    if (tag == nullptr || block[0] != size) {
        gBadTags++;
    }
    gBlocks--;
    std::free(block);
}

inline void *SocAllocate(u32 size)
{
    return std::malloc(size);
}

inline void SocRelease(void *block)
{
    std::free(block);
}

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

inline int StartStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

// What the peer does with one connection.
struct Script {
    std::string reply;     // sent whole, then the connection is closed
    bool readFirst = true; // wait for the whole request before answering
    int holdMs = 0;        // stays silent this long after sending (0: closes)
    bool resetAtOnce = false;
};

// The request as the peer read it: header text and body.
struct Seen {
    std::string head;
    std::string body;
};

class ScriptedPeer {
public:
    explicit ScriptedPeer(u16 port) : port_(port)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(0x7F000001);
        ok_ = bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(listener_, 8) == 0;
        if (ok_) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~ScriptedPeer()
    {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool Ok() const { return ok_; }
    void Push(Script s)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scripts_.push_back(std::move(s));
    }
    void Push(const std::string &reply) { Push(Script { reply }); }
    std::vector<Seen> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    int Connections() const { return connections_.load(); }

private:
    void Serve()
    {
        while (!stop_) {
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            connections_++;
            Script s;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!scripts_.empty()) {
                    s = scripts_.front();
                    scripts_.pop_front();
                }
            }
            if (s.resetAtOnce) {
                close(c);
                continue;
            }
            Seen seen;
            if (s.readFirst) {
                seen = ReadRequest(c);
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(seen);
            }
            size_t sent = 0;
            while (sent < s.reply.size()) {
                ssize_t n = send(c, s.reply.data() + sent, s.reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            // Holds until the time is up or the client has gone.
            for (int waited = 0; waited < s.holdMs && !stop_; waited += 10) {
                char byte;
                if (recv(c, &byte, 1, MSG_DONTWAIT) == 0) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            close(c);
        }
    }
    static Seen ReadRequest(int c)
    {
        std::string text;
        char chunk[2048];
        size_t need = std::string::npos;
        for (;;) {
            size_t blank = text.find("\r\n\r\n");
            if (blank != std::string::npos && need == std::string::npos) {
                size_t at = text.find("Content-Length: ");
                need = blank + 4 + (at != std::string::npos && at < blank ? std::stoul(text.substr(at + 16)) : 0);
            }
            if (need != std::string::npos && text.size() >= need) {
                break;
            }
            ssize_t n = recv(c, chunk, sizeof chunk, 0);
            if (n <= 0) {
                break;
            }
            text.append(chunk, static_cast<size_t>(n));
        }
        Seen s;
        size_t blank = text.find("\r\n\r\n");
        s.head = blank == std::string::npos ? text : text.substr(0, blank + 4);
        s.body = blank == std::string::npos ? "" : text.substr(blank + 4);
        return s;
    }

    u16 port_;
    int listener_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_ { false };
    std::atomic<int> connections_ { 0 };
    std::thread thread_;
    std::mutex mutex_;
    std::deque<Script> scripts_;
    std::vector<Seen> seen_;
};

inline HlxHttpParams Params(const char *url, s32 method = HLX_HTTP_POST, u32 replySize = 4096, s32 timeoutMs = 0)
{
    return { url, method, replySize, Allocate, Free, 0, timeoutMs };
}

// Runs a started request to the end of its worker; its status.
inline s32 Finish(HlxHttpRequest *r)
{
    HLXi_HttpJoin(r);
    return HLXi_HttpGetStatus(r);
}

inline std::string Value(const char *value)
{
    return value != nullptr ? value : "<none>";
}

inline std::string Encoded(const std::string &text)
{
    std::string out(static_cast<size_t>(HLX_EncodeValue(text.data(), static_cast<u32>(text.size()), nullptr, 0)), ' ');
    HLX_EncodeValue(text.data(), static_cast<u32>(text.size()), out.data(), static_cast<u32>(out.size()));
    return out;
}

inline std::string Decoded(const std::string &text)
{
    std::string out(text.size(), '\0');
    s32 n = HLX_DecodeValue(text.data(), static_cast<u32>(text.size()), out.data(), static_cast<u32>(out.size()));
    return n < 0 ? "<bad>" : out.substr(0, static_cast<size_t>(n));
}

// A reply of the service: the status line, extra header lines, and the
// body's fields in the value encoding.
inline std::string Reply(const std::vector<std::pair<std::string, std::string>> &fields, int status = 200,
    const std::string &headers = "")
{
    std::string body;
    for (const auto &[label, value] : fields) {
        body += (body.empty() ? "" : "&") + label + "=" + Encoded(value);
    }
    return "HTTP/1.0 " + std::to_string(status) + " X\r\n" + headers + "Content-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// The decoded value of a form field of a request body, or "<none>".
inline std::string Field(const std::string &body, const std::string &label)
{
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (pair.rfind(label + "=", 0) == 0) {
            return Decoded(pair.substr(label.size() + 1));
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return "<none>";
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace authtest
