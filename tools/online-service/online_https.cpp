/*
 * Puts an SSL 3.0 front before a plain TCP port on loopback. StartHttps loads the chain and key,
 * then starts Listen, which gives each accepted connection a thread in Serve. Serve does the
 * handshake, connects to the backend and relays decrypted records one way and plain bytes the
 * other. Connections share two things under locks: the sessions of finished handshakes, and the
 * set of open sockets that Listen shuts down at the end.
 */
#include "online_https.h"
#include "online_listen.h"

#include "support/ssl_server.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using ssltest::Bytes;

int sPort = -1;
int sBackend = -1;
std::string sChainPath;
std::string sKeyPath;
u16 sSuite = 0x0005;
std::vector<Bytes> sChain;
ssltest::RsaKey sKey;
std::mutex sSessionLock;
std::map<std::string, Bytes> sSessions;
std::mutex sOpenLock;
std::set<int> sOpen;

[[noreturn]] void Refuse(const char *what)
{
    std::fprintf(stderr, "online-service: %s\n", what);
    std::exit(2);
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Refuse(("cannot read " + path).c_str());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Bytes Base64(const std::string &text)
{
    Bytes out;
    unsigned bits = 0;
    int held = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A'
            : c >= 'a' && c <= 'z'   ? c - 'a' + 26
            : c >= '0' && c <= '9'   ? c - '0' + 52
            : c == '+'               ? 62
            : c == '/'               ? 63
                                     : -1;
        // Padding ends the data; other characters outside the alphabet, such as line breaks, are
        // skipped below.
        if (c == '=') {
            break;
        }
        if (v < 0) {
            continue;
        }
        bits = bits << 6 | unsigned(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            // Older bits are never cleared: they shift out at the top and u8 keeps the low eight.
            // For "TW" the values 19 and 22 give 1238 with 12 bits held; shifted right by 4 that
            // is 77, and 4 bits wait for the next character.
            out.push_back(u8(bits >> held));
        }
    }
    return out;
}

std::vector<Bytes> ReadChain(const std::string &text)
{
    const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    std::vector<Bytes> chain;
    // Certificates keep the order of the text. Each search resumes after the last end marker, and
    // a begin marker with no end finishes the list.
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
        size_t stop = text.find(end, at);
        if (stop == std::string::npos) {
            break;
        }
        chain.push_back(Base64(text.substr(at + begin.size(), stop - at - begin.size())));
        at = stop + end.size();
    }
    return chain;
}

Bytes Hex(const std::string &text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        // Two digits make one byte, in the order written: "010001" gives 01 00 01.
        out.push_back(u8(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return out;
}

ssltest::RsaKey ReadKey(const std::string &text)
{
    ssltest::RsaKey key;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines with other prefixes are ignored, and a repeated one replaces the earlier value.
        if (line.rfind("n=", 0) == 0) {
            key.n = Hex(line.substr(2));
        } else if (line.rfind("e=", 0) == 0) {
            key.e = Hex(line.substr(2));
        } else if (line.rfind("d=", 0) == 0) {
            key.d = Hex(line.substr(2));
        }
    }
    return key;
}

int Connect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One connection: the handshake, then plaintext carried both ways until
// either side ends.
void Serve(int fd)
{
    ssltest::ServerScript script;
    script.chain = sChain;
    script.key = &sKey;
    script.suite = sSuite;
    std::map<std::string, Bytes> sessions;
    {
        std::lock_guard hold(sSessionLock);
        // The handshake works on a private copy, so the lock is not held while it waits for the
        // client and other connections can go on.
        sessions = sSessions;
    }
    ssltest::Server server(fd, script, &sessions);
    int backend = -1;
    if (server.Handshake()) {
        {
            std::lock_guard hold(sSessionLock);
            // Merges instead of assigning: sessions that other threads added during this handshake
            // would be lost if the copy replaced the map.
            sSessions.insert(sessions.begin(), sessions.end());
        }
        // Reached only after a good handshake. Otherwise backend stays -1 and the relay loop is
        // skipped.
        backend = Connect(sBackend);
    }
    while (backend >= 0) {
        pollfd p[2] = { { fd, POLLIN, 0 }, { backend, POLLIN, 0 } };
        if (poll(p, 2, 100) <= 0) {
            continue;
        }
        // Hang-up and error count as readable, so that the read fails and ends the loop; ignored,
        // they would make poll return at once forever.
        if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            u8 type = 0;
            Bytes body;
            // Record type 21 is an SSL alert and ends the connection; type 23 is application data.
            // Records of other types are read and dropped.
            if (!server.ReadRecord(&type, &body) || type == 21) {
                break;
            }
            if (type == 23 && send(backend, body.data(), body.size(), MSG_NOSIGNAL) != ssize_t(body.size())) {
                break;
            }
        }
        if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            // 16384 bytes is the most plaintext one SSL record may hold.
            u8 block[16384];
            ssize_t n = recv(backend, block, sizeof block, 0);
            if (n <= 0 || !server.SendData(Bytes(block, block + n))) {
                break;
            }
        }
    }
    if (backend >= 0) {
        close(backend);
    }
    {
        std::lock_guard hold(sOpenLock);
        // Must come before close, after which a new connection could get the same number and lose
        // its entry here.
        sOpen.erase(fd);
    }
    close(fd);
}

void Listen(int listener, const std::atomic<bool> *stop)
{
    std::vector<std::thread> serving;
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                // Records go out whole; waiting to fill segments would hold
                // each one back for the peer's delayed acknowledgement.
                int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                std::lock_guard hold(sOpenLock);
                sOpen.insert(fd);
                serving.emplace_back(Serve, fd);
            }
        }
    }
    close(listener);
    {
        std::lock_guard hold(sOpenLock);
        for (int fd : sOpen) {
            // Makes the poll in Serve report the socket, so its thread ends and can be joined. The
            // lock must be free again before the joins, since Serve takes it on its way out.
            shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread &t : serving) {
        t.join();
    }
}

} // namespace

bool HttpsOption(const std::string &option, const char *value)
{
    if (option == "--https") {
        if (std::sscanf(value, "%d=%d", &sPort, &sBackend) != 2) {
            Refuse("--https wants PORT=BACKEND");
        }
        return true;
    }
    if (option == "--https-chain") {
        sChainPath = value;
        return true;
    }
    if (option == "--https-key") {
        sKeyPath = value;
        return true;
    }
    if (option == "--https-suite") {
        // Text that is not a number becomes 0 and is refused too.
        int suite = std::atoi(value);
        if (suite != 4 && suite != 5) {
            Refuse("--https-suite wants 4 or 5");
        }
        sSuite = u16(suite);
        return true;
    }
    return false;
}

void StartHttps(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    ssltest::UseProcessHeap();
    // The files are read here and not in HttpsOption, so the options may come in any order. Both
    // values must be set before Listen starts, as the connection threads read them without a lock.
    sChain = ReadChain(ReadFile(sChainPath));
    sKey = ReadKey(ReadFile(sKeyPath));
    if (sChain.empty() || sKey.n.empty() || sKey.e.empty() || sKey.d.empty()) {
        Refuse("--https needs a chain and a key (--https-chain, --https-key)");
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort));
    servers.emplace_back(Listen, fd, &stop);
}
