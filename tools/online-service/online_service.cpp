// Local servers for online tests, all on loopback addresses:
//   --tcp PORT --step STEP...   a TCP peer on 127.0.0.1:PORT running the
//       steps over every connection it accepts: "echo" (echo until the
//       peer closes), "recv:N" (read N bytes), "send:TEXT", "close", "reset"
//       (close with a reset); after the last step it closes.
//   --udp PORT                  a UDP peer on 127.0.0.1:PORT echoing datagrams.
//   --connect PORT              a TCP client of 127.0.0.1:PORT: tries every
//       10 ms until a connection stands, then runs the steps over it; each
//       --connect is one connection, made after the one before has ended.
//       Step "sendport" sends the connection's own port as decimal text and
//       a line feed.
//   --http PORT                 a web service on 127.0.0.1:PORT answering by
//       path (ServeHttpRequest lists them): fixed bodies, form posts echoed
//       back, slow, chunked and length-less replies, replies of a given
//       size, replies cut short or reset, redirects, errors and replies
//       that are not HTTP.
//   --dns NAME=A.B.C.D          a DNS responder on 127.0.0.2 and
//       127.0.0.3 (port 53) answering A queries from the table; other names get
//       "no such name". --dns-silent ADDRESS leaves one of them unanswering;
//       --dns-on FIRST,SECOND puts them on two other loopback addresses,
//       --dns-port N on another port.
// The HTTP client library's echo peer (--http-echo, --http-reply and
// --http-keep): online_http.h. Its SSL 3.0 front (--https): online_https.h.
// Its data server (--gds): online_data_server.h. The trade service
// (--exchange): online_exchange_server.h; the battle facility's rooms on its
// host (--facility-rooms, --facility-uploads): online_facility_store.h. The
// plaza lobby's web service (--lobby-web): online_lobby_web.h.
// The authentication service (--auth, --auth-reply): online_auth.h. The
// content download service (--download): online_download.h. The
// connection test's pages (--conntest, --conntest-reply, --hotspot):
// online_netcheck.h. The presence service (--presence): online_presence.h.
// The master service (--master): online_master_server.h. The NAT
// negotiation service (--natneg): online_natneg.h.
// It prints "ready" once every socket listens, and ends when its standard
// input (a pipe) closes or after --lifetime SECONDS (300 by default).
#include "online_auth.h"
#include "online_chat_server.h"
#include "online_data_server.h"
#include "online_download.h"
#include "online_exchange_server.h"
#include "online_facility_store.h"
#include "online_http.h"
#include "online_listen.h"
#include "online_lobby_web.h"
#include "online_https.h"
#include "online_master_server.h"
#include "online_natneg.h"
#include "online_netcheck.h"
#include "online_presence.h"

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> sStop { false };


bool Readable(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, ms) > 0;
}

bool SendAll(int fd, const char *data, size_t length)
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

void RunSteps(int fd, const std::vector<std::string> &steps)
{
    char buffer[4096];
    for (const std::string &step : steps) {
        if (step == "echo") {
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0 && SendAll(fd, buffer, static_cast<size_t>(n))) {
            }
            break;
        } else if (step.rfind("recv:", 0) == 0) {
            long want = std::strtol(step.c_str() + 5, nullptr, 10);
            while (want > 0) {
                ssize_t n = recv(fd, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(want)), 0);
                if (n <= 0) {
                    break;
                }
                want -= n;
            }
        } else if (step.rfind("send:", 0) == 0) {
            SendAll(fd, step.c_str() + 5, step.size() - 5);
        } else if (step == "sendport") {
            sockaddr_in own {};
            socklen_t size = sizeof own;
            getsockname(fd, reinterpret_cast<sockaddr *>(&own), &size);
            std::string text = std::to_string(ntohs(own.sin_port)) + "\n";
            SendAll(fd, text.data(), text.size());
        } else if (step == "reset") {
            linger abort { 1, 0 };
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            break;
        } else if (step == "close") {
            break;
        }
    }
    close(fd);
}

void ServeTcp(int listener, std::vector<std::string> steps)
{
    while (!sStop) {
        if (Readable(listener, 20)) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                std::thread(RunSteps, fd, steps).detach();
            }
        }
    }
}

void ConnectTcp(std::vector<unsigned> ports, std::vector<std::string> steps)
{
    for (unsigned port : ports) {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        while (!sStop) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
                RunSteps(fd, steps);
                break;
            }
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void ServeUdp(int fd)
{
    char buffer[65536];
    while (!sStop) {
        if (!Readable(fd, 20)) {
            continue;
        }
        sockaddr_in from {};
        socklen_t size = sizeof from;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (n >= 0) {
            sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&from), size);
        }
    }
}

// A request's head and body; false when the peer left first.
bool ReadHttpRequest(int fd, std::string *head, std::string *body)
{
    std::string in;
    char buffer[4096];
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0 || in.size() > 65536) {
            return false;
        }
        in.append(buffer, static_cast<size_t>(n));
    }
    *head = in.substr(0, end + 2);
    *body = in.substr(end + 4);
    size_t at = 0;
    size_t length = 0;
    while ((at = head->find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head->c_str() + at, "Content-Length:", 15) == 0) {
            length = std::strtoul(head->c_str() + at + 15, nullptr, 10);
        }
    }
    while (body->size() < length) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        body->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

std::string HeaderOf(const std::string &head, const char *name)
{
    size_t at = 0;
    size_t n = std::strlen(name);
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, name, n) == 0 && head[at + n] == ':') {
            size_t start = head.find_first_not_of(' ', at + n + 1);
            return head.substr(start, head.find("\r\n", start) - start);
        }
    }
    return "";
}

std::string Reply(const char *status, const std::string &body)
{
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// Bytes 'a' to 'z' over and over: a receiver can check every one.
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<char>('a' + i % 26);
    }
    return out;
}

void Reset(int fd)
{
    linger abort { 1, 0 };
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One request per connection; the reply ends with the connection.
void ServeHttpRequest(int fd)
{
    std::string head;
    std::string body;
    if (!ReadHttpRequest(fd, &head, &body)) {
        close(fd);
        return;
    }
    size_t pathStart = head.find(' ') + 1;
    std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    const char *ok = "200 OK";
    if (path == "/hello") {
        std::string r = Reply(ok, "hello from the service");
        SendAll(fd, r.data(), r.size());
    } else if (path.rfind("/size/", 0) == 0) {
        std::string r = Reply(ok, Pattern(std::strtoul(path.c_str() + 6, nullptr, 10)));
        SendAll(fd, r.data(), r.size());
    } else if (path == "/form") {
        std::string r = Reply(ok, "Content-Type: " + HeaderOf(head, "Content-Type") + "\r\n\r\n" + body);
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked") {
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "5\r\nfirst\r\n1;part=2\r\n-\r\nA\r\nsecond-one\r\n0\r\nTrailer: x\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked-big") {
        // Chunks of many sizes, larger and smaller than a read: 60,000 bytes.
        std::string p = Pattern(60000);
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        char size[16];
        for (size_t at = 0, n = 1; at < p.size(); at += n, n = n * 3 % 9001 + 1) {
            n = std::min(n, p.size() - at);
            std::snprintf(size, sizeof size, "%zX\r\n", n);
            r += size + p.substr(at, n) + "\r\n";
        }
        r += "0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked-short") {
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\nonly this much";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked-bad-size") {
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked-huge-size") {
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000\r\nhello\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/chunked-no-end") {
        std::string r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX3\r\nabc\r\n0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/no-length") {
        std::string r = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + Pattern(3000);
        SendAll(fd, r.data(), r.size());
    } else if (path == "/slow") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n";
        SendAll(fd, r.data(), r.size());
        std::string p = Pattern(2000);
        for (size_t at = 0; at < p.size(); at += 400) {
            Pause(60);
            SendAll(fd, p.data() + at, 400);
        }
    } else if (path == "/silent") {
        Pause(3000);
    } else if (path == "/short") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(20);
        SendAll(fd, r.data(), r.size());
    } else if (path == "/reset") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + Pattern(1000);
        SendAll(fd, r.data(), r.size());
        Pause(100);
        Reset(fd);
    } else if (path == "/huge-length") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 4294967295\r\n\r\n" + Pattern(100);
        SendAll(fd, r.data(), r.size());
    } else if (path == "/bad-length") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nhello";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/headers-cut") {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Part";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/headers-endless") {
        std::string r = "HTTP/1.1 200 OK\r\n";
        while (r.size() < 20000) {
            r += "X-Filler: " + Pattern(60) + "\r\n";
        }
        SendAll(fd, r.data(), r.size());
        Pause(200);
    } else if (path == "/not-http") {
        std::string r = "WELCOME TO THE SERVICE\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/bad-status") {
        std::string r = "HTTP/1.1 2x0 Fine\r\nContent-Length: 0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/redirect") {
        std::string r = "HTTP/1.1 302 Found\r\nLocation: /hello\r\nContent-Length: 0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/redirect-loop") {
        std::string r = "HTTP/1.1 302 Found\r\nLocation: /redirect-loop\r\nContent-Length: 0\r\n\r\n";
        SendAll(fd, r.data(), r.size());
    } else if (path == "/error") {
        std::string r = Reply("500 Internal Server Error", "broken");
        SendAll(fd, r.data(), r.size());
    } else if (path == "/forbidden") {
        std::string r = Reply("403 Forbidden", "no");
        SendAll(fd, r.data(), r.size());
    } else {
        std::string r = Reply("404 Not Found", "no such path");
        SendAll(fd, r.data(), r.size());
    }
    close(fd);
}

void ServeHttp(int listener)
{
    while (!sStop) {
        if (Readable(listener, 20)) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                std::thread(ServeHttpRequest, fd).detach();
            }
        }
    }
}

// The dotted name of a query, lower case; empty when malformed.
std::string QueryName(const unsigned char *q, size_t length, size_t *end)
{
    std::string name;
    size_t pos = 12;
    while (pos < length && q[pos] != 0) {
        size_t label = q[pos];
        if (label > 63 || pos + 1 + label >= length) {
            return "";
        }
        if (!name.empty()) {
            name += '.';
        }
        for (size_t i = 0; i < label; i++) {
            name += static_cast<char>(std::tolower(q[pos + 1 + i]));
        }
        pos += 1 + label;
    }
    *end = pos + 1;
    return name;
}

void ServeDns(int fd, std::map<std::string, in_addr_t> table, bool silent)
{
    unsigned char q[512];
    while (!sStop) {
        if (!Readable(fd, 20)) {
            continue;
        }
        sockaddr_in from {};
        socklen_t size = sizeof from;
        ssize_t n = recvfrom(fd, q, sizeof q, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (silent) {
            continue;
        }
        size_t end = 0;
        std::string name = n > 12 ? QueryName(q, static_cast<size_t>(n), &end) : "";
        if (name.empty() || end + 4 > static_cast<size_t>(n)) {
            continue;
        }
        std::vector<unsigned char> r(q, q + end + 4);
        r[2] = 0x81;
        auto found = table.find(name);
        r[3] = found != table.end() ? 0x80 : 0x83;
        r[6] = 0;
        r[7] = found != table.end() ? 1 : 0;
        r[8] = r[9] = r[10] = r[11] = 0;
        if (found != table.end()) {
            const unsigned char record[] = { 0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4 };
            r.insert(r.end(), record, record + sizeof record);
            const unsigned char *address = reinterpret_cast<const unsigned char *>(&found->second);
            r.insert(r.end(), address, address + 4);
        }
        sendto(fd, r.data(), r.size(), 0, reinterpret_cast<sockaddr *>(&from), size);
    }
}

} // namespace

int OnlineService_Open(int type, const char *address, unsigned port)
{
    int fd = socket(AF_INET, type, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = inet_addr(address);
    // The tests' fixed ports lie in the range the kernel lends to outgoing
    // connections: one may hold the port for a moment, so binding is tried
    // again for a few seconds before giving up.
    bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    for (int tries = 0; fd >= 0 && !bound && errno == EADDRINUSE && tries < 100; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bound = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    if (!bound) {
        std::fprintf(stderr, "online-service: cannot bind %s:%u\n", address, port);
        std::exit(2);
    }
    if (type == SOCK_STREAM) {
        listen(fd, 16);
    }
    return fd;
}

int main(int argc, char **argv)
{
    std::vector<std::thread> servers;
    std::map<std::string, in_addr_t> table;
    std::vector<std::string> silent;
    std::vector<std::string> dnsAddresses { "127.0.0.2", "127.0.0.3" };
    unsigned dnsPort = 53;
    int tcpPort = -1;
    int udpPort = -1;
    int httpPort = -1;
    long lifetime = 300;
    std::vector<std::string> steps;
    std::vector<unsigned> connects;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) {
            std::fprintf(stderr, "online-service: %s needs a value\n", arg.c_str());
            return 2;
        }
        i++;
        if (arg == "--tcp") {
            tcpPort = std::atoi(value);
        } else if (arg == "--connect") {
            connects.push_back(static_cast<unsigned>(std::atoi(value)));
        } else if (arg == "--step") {
            steps.emplace_back(value);
        } else if (arg == "--http") {
            httpPort = std::atoi(value);
        } else if (arg == "--udp") {
            udpPort = std::atoi(value);
        } else if (arg == "--dns") {
            const char *equals = std::strchr(value, '=');
            if (equals == nullptr) {
                std::fprintf(stderr, "online-service: --dns wants NAME=ADDRESS\n");
                return 2;
            }
            std::string name(value, equals);
            for (char &c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            table[name] = inet_addr(equals + 1);
        } else if (arg == "--dns-on") {
            const char *comma = std::strchr(value, ',');
            if (comma == nullptr) {
                std::fprintf(stderr, "online-service: --dns-on wants FIRST,SECOND\n");
                return 2;
            }
            dnsAddresses = { std::string(value, comma), std::string(comma + 1) };
        } else if (arg == "--dns-port") {
            dnsPort = static_cast<unsigned>(std::atoi(value));
        } else if (arg == "--dns-silent") {
            silent.emplace_back(value);
        } else if (arg == "--lifetime") {
            lifetime = std::strtol(value, nullptr, 10);
        } else if (MasterOption(arg, value)) {
            // Taken by the master service.
        } else if (NatNegOption(arg, value)) {
            // Taken by the NAT negotiation service.
        } else if (!HttpOption(arg, value) && !HttpsOption(arg, value) && !DataServerOption(arg, value) &&
            !AuthOption(arg, value) && !DownloadOption(arg, value) && !NetcheckOption(arg, value) &&
            !PresenceOption(arg, value) && !ChatOption(arg, value) && !ExchangeOption(arg, value) &&
            !FacilityOption(arg, value) && !LobbyWebOption(arg, value)) {
            std::fprintf(stderr, "online-service: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (steps.empty()) {
        steps.emplace_back("echo");
    }
    if (tcpPort >= 0) {
        servers.emplace_back(ServeTcp, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(tcpPort)), steps);
    }
    if (httpPort >= 0) {
        servers.emplace_back(ServeHttp, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(httpPort)));
    }
    if (udpPort >= 0) {
        servers.emplace_back(ServeUdp, OnlineService_Open(SOCK_DGRAM, "127.0.0.1", static_cast<unsigned>(udpPort)));
    }
    if (!table.empty()) {
        for (const std::string &address : dnsAddresses) {
            int fd = OnlineService_Open(SOCK_DGRAM, address.c_str(), dnsPort);
            bool quiet = false;
            for (const std::string &s : silent) {
                quiet = quiet || s == address;
            }
            servers.emplace_back(ServeDns, fd, table, quiet);
        }
    }
    if (!connects.empty()) {
        servers.emplace_back(ConnectTcp, connects, steps);
    }
    StartMaster(servers, sStop);
    StartNatNeg(servers, sStop);
    StartHttp(servers, sStop);
    StartHttps(servers, sStop);
    StartDataServer(servers, sStop);
    StartAuth(servers, sStop);
    StartDownload(servers, sStop);
    StartNetcheck(servers, sStop);
    StartPresence(servers, sStop);
    StartChat(servers, sStop);
    StartExchange(servers, sStop);
    StartLobbyWeb(servers, sStop);
    std::printf("ready\n");
    std::fflush(stdout);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
    // Only a pipe from the test that started it says when to end.
    struct stat in {};
    bool piped = fstat(STDIN_FILENO, &in) == 0 && S_ISFIFO(in.st_mode);
    char byte;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!piped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } else if (Readable(STDIN_FILENO, 50) && read(STDIN_FILENO, &byte, 1) <= 0) {
            break;
        }
    }
    sStop = true;
    for (std::thread &t : servers) {
        t.join();
    }
    return 0;
}
