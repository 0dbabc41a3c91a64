#pragma once
// Steps the SSL client's tests share: the test's keys and certificates, a
// server process forked from the test's child that serves one script per
// connection and reports what it saw, and a secure client socket.
#include "../soc_fixture.h"
#include "support/loopback_bind.h"
#include "support/ssl_server.h"
#include "soc/cps_ssl.h"

#include <cstdlib>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace ssltest {

inline u16 PortBase()
{
    const char *text = std::getenv("ZUL_NET_PORT");
    return text != nullptr ? u16(std::atoi(text)) : u16(43560);
}

struct Pki {
    RsaKey rootKey = MakeKey(1024, 1);
    RsaKey middleKey = MakeKey(1024, 2);
    RsaKey leafKey = MakeKey(1024, 3);
    Subject root { "Test Trust", "Test Root CA" };
    Subject middle { "Test Trust", "Test Intermediate" };
    SslRootCa anchor {};
    SslRootCa *anchors[1] = { &anchor };
    std::string rootName = root.Text();

    Pki()
    {
        anchor.name = rootName.c_str();
        anchor.modulusLength = s32(rootKey.n.size());
        anchor.modulus = rootKey.n.data();
        anchor.exponentLength = u32(rootKey.e.size());
        anchor.exponent = rootKey.e.data();
    }

    Bytes Leaf(const std::string &cn, bool sha1 = true) const
    {
        CertSpec s;
        s.subject = { "Test Service", cn };
        s.issuer = root;
        s.key = &leafKey;
        s.issuerKey = &rootKey;
        s.sha1 = sha1;
        return BuildCert(s);
    }
};

// What the server process saw on one connection.
struct Seen {
    int established = 0;
    int resumed = 0;
    int keyExchange = 0;
    int noCertificate = 0;
    int offeredId = 0;
    std::string extra;
};

using AfterHandshake = std::function<std::string(Server &server)>;

struct Step {
    ServerScript script;
    AfterHandshake after;
};

// A forked process that accepts one connection per step, in order.
class ServerProcess {
public:
    // forever: the steps start again after the last (a benchmark's server).
    ServerProcess(u16 port, std::vector<Step> steps, bool forever = false)
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = soctest::Address("127.0.0.1", port);
        test::BindRetryingBusy(listener, a);
        listen(listener, 8);
        int p[2];
        if (pipe(p) != 0) {
            std::abort();
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(p[0]);
            std::map<std::string, Bytes> sessions;
            for (size_t i = 0; i < steps.size(); i = forever && i + 1 == steps.size() ? 0 : i + 1) {
                Step &step = steps[i];
                int fd = accept(listener, nullptr, nullptr);
                Server server(fd, step.script, &sessions);
                bool ok = server.Handshake();
                std::string extra = ok && step.after ? step.after(server) : "";
                char line[256];
                std::snprintf(line, sizeof line, "%d %d %d %d %d %s\n", ok ? 1 : 0, server.resumed ? 1 : 0,
                    server.sawClientKeyExchange ? 1 : 0, server.sawNoCertificate ? 1 : 0,
                    int(server.offeredId.size()), extra.c_str());
                if (!forever && write(p[1], line, std::strlen(line)) < 0) {
                    _exit(1);
                }
                // Wait for the client's close so nothing is cut short.
                u8 sink[512];
                while (recv(fd, sink, sizeof sink, 0) > 0) {
                }
                close(fd);
            }
            _exit(0);
        }
        close(listener);
        close(p[1]);
        report_ = p[0];
    }

    ~ServerProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Every step's report; waits for the process to end.
    std::vector<Seen> Finish()
    {
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = read(report_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, size_t(n));
        }
        close(report_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        std::vector<Seen> seen;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            Seen s;
            char extra[200] = "";
            std::sscanf(line.c_str(), "%d %d %d %d %d %199s", &s.established, &s.resumed, &s.keyExchange,
                &s.noCertificate, &s.offeredId, extra);
            s.extra = extra;
            seen.push_back(s);
            at = end + 1;
        }
        return seen;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
};

// Made once in the test process, before any child forks.
inline const Pki &TestPki()
{
    static Pki pki;
    return pki;
}

inline SslRootCa **TestAnchors()
{
    return const_cast<Pki &>(TestPki()).anchors;
}

inline ServerScript Plain(u16 suite = 0x0005)
{
    ServerScript s;
    s.chain = { TestPki().Leaf("ssl.test") };
    s.key = &TestPki().leafKey;
    s.suite = suite;
    return s;
}

// Echoes application records until the client closes; reports the sizes seen.
inline std::string EchoRecords(Server &server)
{
    std::string sizes;
    u8 type;
    Bytes body;
    while (server.ReadRecord(&type, &body)) {
        if (type == 21) {
            sizes += "alert" + std::to_string(body.size() == 2 ? body[1] : 255) + ",";
            break;
        }
        sizes += std::to_string(body.size()) + ",";
        server.SendData(body);
    }
    return sizes;
}

inline void *Allocate(u32 size)
{
    return std::malloc(size);
}

inline void Release(void *p)
{
    std::free(p);
}

inline void StartSecureStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CpsStackConfig config {};
    config.seed = 1;
    config.allocate = Allocate;
    config.release = Release;
    CPS_Start(&config);
}

// A secure stream socket to port with its own zero-filled connection record.
struct SecureSocket {
    std::unique_ptr<soctest::Socket> socket;
    SslConnection ssl {};

    SecureSocket(u16 port, SslRootCa **anchors, s32 count, const char *host)
    {
        socket = soctest::OpenSocket(4096, false, 0, port);
        socket->record.ssl = &ssl;
        CPS_SocSetSslFlag(1);
        ssl.hostName = host;
        CPS_SocSetRootCaList(anchors, count);
    }
    // Back to a fresh host socket for the next connect, keeping the record.
    void Reopen(u16 port)
    {
        CPS_SocUnbindHost();
        CPS_SocReset();
        CPS_SocBindHost(0, port, soctest::Peer("127.0.0.1"));
        socket->record.ssl = &ssl;
        CPS_SocSetSslFlag(1);
    }
    ~SecureSocket()
    {
        CPS_SocShutdown();
        CPS_SocUnbindHost();
        if (ssl.record != nullptr) {
            std::free(ssl.record);
        }
    }
};

} // namespace ssltest
