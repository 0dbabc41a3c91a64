// Local servers for online tests, all on loopback addresses:
//   --tcp PORT --step STEP...   a TCP peer on 127.0.0.1:PORT running the
//       steps over every connection it accepts: "echo" (echo until the
//       peer closes), "recv:N" (read N bytes), "send:TEXT", "close", "reset"
//       (close with a reset); after the last step it closes.
//   --udp PORT                  a UDP peer on 127.0.0.1:PORT echoing datagrams.
//   --dns NAME=A.B.C.D          a DNS responder on 127.0.0.2 and
//       127.0.0.3 (port 53) answering A queries from the table; other names get
//       "no such name". --dns-silent ADDRESS leaves one of them unanswering;
//       --dns-on FIRST,SECOND puts them on two other loopback addresses,
//       --dns-port N on another port.
// The HTTP peer's options: online_http.h.
// It prints "ready" once every socket listens, and ends when its standard
// input (a pipe) closes or after --lifetime SECONDS (300 by default).
#include "online_http.h"

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> sStop { false };

int Open(int type, const char *address, unsigned port)
{
    int fd = socket(AF_INET, type, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = inet_addr(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "online-service: cannot bind %s:%u\n", address, port);
        std::exit(2);
    }
    if (type == SOCK_STREAM) {
        listen(fd, 16);
    }
    return fd;
}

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

int main(int argc, char **argv)
{
    std::vector<std::thread> servers;
    std::map<std::string, in_addr_t> table;
    std::vector<std::string> silent;
    std::vector<std::string> dnsAddresses { "127.0.0.2", "127.0.0.3" };
    unsigned dnsPort = 53;
    int tcpPort = -1;
    int udpPort = -1;
    long lifetime = 300;
    std::vector<std::string> steps;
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
        } else if (arg == "--step") {
            steps.emplace_back(value);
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
        } else if (!HttpOption(arg, value)) {
            std::fprintf(stderr, "online-service: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (steps.empty()) {
        steps.emplace_back("echo");
    }
    if (tcpPort >= 0) {
        servers.emplace_back(ServeTcp, Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(tcpPort)), steps);
    }
    if (udpPort >= 0) {
        servers.emplace_back(ServeUdp, Open(SOCK_DGRAM, "127.0.0.1", static_cast<unsigned>(udpPort)));
    }
    if (!table.empty()) {
        for (const std::string &address : dnsAddresses) {
            int fd = Open(SOCK_DGRAM, address.c_str(), dnsPort);
            bool quiet = false;
            for (const std::string &s : silent) {
                quiet = quiet || s == address;
            }
            servers.emplace_back(ServeDns, fd, table, quiet);
        }
    }
    StartHttp(servers, sStop);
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
