/*
 * Keeps a table of game hosts from UDP heartbeats and answers text requests about it over TCP, all
 * in one thread running a poll loop. Heartbeats add, refresh or remove listings; a list request
 * filters them into a text reply, while message and cookie requests are turned into datagrams sent
 * to the host's heartbeat source. The table has no lock because just that thread touches it. The
 * options are plain globals, so they must be set before StartMaster launches the thread.
 */
#include "online_master_server.h"

#include "online_listen.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

struct Listing {
    std::string game;
    unsigned instance = 0;
    // Both addresses are kept in network byte order, while publicPort is in host order.
    in_addr_t publicIp = 0;    // where the heartbeats come from
    in_addr_t shownIp = 0;     // the public address others are told
    unsigned short publicPort = 0;
    std::string privateIp;
    std::string privatePort;
    std::map<std::string, std::string> keys;
    std::chrono::steady_clock::time_point seen;
};

struct Client {
    int fd = -1;
    std::string in;
    std::string peer;
};

int sPort = -1;
bool sOwnPublic = false;      // each reporter shown on a loopback address of its own
bool sOnePublic = false;      // every reporter and browser shown on 127.0.0.9

in_addr_t OnePublic()
{
    return htonl(0x7F000009);
}
// Low 16 bits of the next loopback address to hand out: 10 gives 127.0.0.10.
unsigned sNextShown = 10;
std::map<std::string, std::string> sListRaw; // game -> raw reply
std::vector<std::string> sListHold;          // games whose lists are never answered
std::map<std::string, Listing> sListings; // "ip:port" -> listing

std::string Unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // Any other backslash pair, or a backslash at the very end, is copied through unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 't' || text[i + 1] == 'n')) {
            out.push_back(text[i + 1] == 't' ? '\t' : '\n');
            i++;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string> Split(const std::string &line, char by)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t cut = line.find(by, at);
        // An empty line still gives one empty field, so callers may read element 0 unchecked.
        // Empty fields are kept: "a,,b" gives "a", "" and "b".
        fields.push_back(line.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
        if (cut == std::string::npos) {
            return fields;
        }
        at = cut + 1;
    }
}

// Filters: a small recursive-descent reader over the tokens.
struct FilterReader {
    std::vector<std::string> tokens;
    size_t at = 0;
    // Borrowed, and must be set before Or() runs, since Operand looks names up through it.
    const std::map<std::string, std::string> *keys = nullptr;
    // Once set it is never cleared. It stops the And and Or loops, and whatever value they return
    // then has no meaning.
    bool bad = false;
    int depth = 0; // nested parentheses, bounded so no filter exhausts the stack

    const std::string &Peek() const
    {
        // No token is ever empty, so an empty string can only mean the end of the filter.
        static const std::string end;
        return at < tokens.size() ? tokens[at] : end;
    }
    std::string Take()
    {
        return at < tokens.size() ? tokens[at++] : std::string();
    }
    std::string Operand()
    {
        std::string t = Take();
        if (t.empty() || t == "(" || t == ")" || t == "=" || t == "!=" || t == "<" || t == ">") {
            bad = true;
            return "";
        }
        if (t[0] == '\'') {
            // The tokeniser leaves the opening quote on quoted texts. It keeps the text 'and'
            // apart from the keyword and 'map' apart from a key name, and is dropped here.
            return t.substr(1);
        }
        if (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-') {
            return t;
        }
        auto it = keys->find(t);
        return it != keys->end() ? it->second : "";
    }
    static bool Integer(const std::string &t, long long *v)
    {
        // Eighteen characters always fit a long long, so strtoll cannot overflow; longer numbers
        // are compared as text. An empty value is no integer, so a missing key fails both "<" and
        // ">".
        if (t.empty() || t.size() > 18) {
            return false;
        }
        char *end = nullptr;
        *v = std::strtoll(t.c_str(), &end, 10);
        return *end == '\0';
    }
    bool Comparison()
    {
        if (Peek() == "(") {
            Take();
            if (++depth > 32) {
                bad = true;
                return false;
            }
            bool v = Or();
            depth--;
            if (Take() != ")") {
                bad = true;
            }
            return v;
        }
        std::string left = Operand();
        std::string op = Take();
        std::string right = Operand();
        long long a = 0;
        long long b = 0;
        // Both sides must be integers for a numeric comparison: 10 > 9 holds as numbers, though as
        // text "10" sorts before "9". For "=" this makes "07" equal 7.
        const bool numbers = Integer(left, &a) && Integer(right, &b);
        if (op == "=") {
            return numbers ? a == b : left == right;
        }
        if (op == "!=") {
            return numbers ? a != b : left != right;
        }
        if (op == "<") {
            return numbers && a < b;
        }
        if (op == ">") {
            return numbers && a > b;
        }
        bad = true;
        return false;
    }
    bool And()
    {
        bool v = Comparison();
        while (!bad && Peek() == "and") {
            Take();
            // The comparison stands before v so that it always runs and consumes its tokens. With
            // the operands swapped, a false v would skip it and the leftover tokens would make a
            // good filter look unparsable. Or() relies on the same order.
            v = Comparison() && v;
        }
        return v;
    }
    bool Or()
    {
        // And() is read first, so "and" binds tighter: "a = 1 or b = 1 and c = 1" means a = 1 or
        // (b = 1 and c = 1).
        bool v = And();
        while (!bad && Peek() == "or") {
            Take();
            v = And() || v;
        }
        return v;
    }
};

bool Tokenise(const std::string &text, std::vector<std::string> *tokens)
{
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ') {
            i++;
        } else if (c == '(' || c == ')' || c == '=' || c == '<' || c == '>') {
            tokens->emplace_back(1, c);
            i++;
        } else if (c == '!' && i + 1 < text.size() && text[i + 1] == '=') {
            tokens->emplace_back("!=");
            i += 2;
        } else if (c == '\'') {
            // There is no escape for a quote inside a text; the next quote ends it.
            size_t end = text.find('\'', i + 1);
            if (end == std::string::npos) {
                return false;
            }
            // Appended, not "'" + ...: GCC's -Wrestrict misreads the operator.
            std::string quoted(1, '\'');
            quoted.append(text, i + 1, end - i - 1);
            tokens->push_back(std::move(quoted));
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
            size_t start = i;
            // A minus is accepted only as the first character, so "a-1" becomes the two tokens "a"
            // and "-1".
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                (text[i] == '-' && i == start))) {
                i++;
            }
            tokens->push_back(text.substr(start, i - start));
        } else {
            return false;
        }
    }
    return true;
}

void Send(int fd, const std::string &text)
{
    size_t at = 0;
    while (at < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the process.
        ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        at += static_cast<size_t>(n);
    }
}

std::string AddressText(in_addr_t ip)
{
    in_addr a {};
    a.s_addr = ip;
    // inet_ntoa returns a shared static buffer; the conversion to std::string copies it before
    // another call can overwrite it.
    return inet_ntoa(a);
}

void Expire()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = sListings.begin(); it != sListings.end();) {
        // erase returns the following element, so the loop advances in just one of the two
        // branches.
        it = now - it->second.seen > std::chrono::seconds(60) ? sListings.erase(it) : std::next(it);
    }
}

void PutLe32(std::string *out, unsigned v)
{
    for (int i = 0; i < 4; i++) {
        // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
        out->push_back(static_cast<char>(v >> (8 * i)));
    }
}

void SendToListing(int udp, const Listing &l, char kind, const std::string &body)
{
    std::string packet { static_cast<char>(0xFE), static_cast<char>(0xFD), kind };
    PutLe32(&packet, l.instance);
    packet += body;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    // Sent to the heartbeat's source and not to shownIp, which may be an invented loopback
    // address. The socket is the one heartbeats arrive on, so the answer comes from the address
    // the reporter wrote to.
    to.sin_addr.s_addr = l.publicIp;
    to.sin_port = htons(l.publicPort);
    sendto(udp, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

// Heartbeat: 'H', flags, instance, then zero-ended texts (see kit/qr2.h).
void TakeHeartbeat(int udp, const unsigned char *data, size_t n, const sockaddr_in &from)
{
    if (n < 6 || data[0] != 'H') {
        return;
    }
    std::vector<std::string> texts;
    std::string current;
    for (size_t i = 6; i < n; i++) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // Game, private address and private port are required, in a leaving heartbeat too. A last text
    // without its closing zero was not collected above.
    if (texts.size() < 3) {
        return;
    }
    const std::string id = AddressText(from.sin_addr.s_addr) + ":" + std::to_string(ntohs(from.sin_port));
    if ((data[1] & 2) != 0) {
        sListings.erase(id);
        return;
    }
    // Creates the listing or reuses the one from the same source, in which case shownIp survives.
    // It is chosen only while zero, so a host keeps its shown address until its listing is erased.
    Listing &l = sListings[id];
    l.game = texts[0];
    l.instance = static_cast<unsigned>(data[2]) | static_cast<unsigned>(data[3]) << 8 |
        static_cast<unsigned>(data[4]) << 16 | static_cast<unsigned>(data[5]) << 24;
    if (l.shownIp == 0) {
        // As if each sat behind a router of its own; relays still go to the
        // heartbeat's source.
        l.shownIp = sOnePublic ? OnePublic()
            : sOwnPublic       ? htonl(0x7F000000u | (sNextShown++ & 0xFFFFu))
                               : from.sin_addr.s_addr;
    }
    l.publicIp = from.sin_addr.s_addr;
    l.publicPort = ntohs(from.sin_port);
    l.privateIp = texts[1];
    l.privatePort = texts[2];
    l.seen = std::chrono::steady_clock::now();
    // Each heartbeat carries the whole key set; without the clear, keys a host stopped reporting
    // would linger.
    l.keys.clear();
    // An empty name ends the pairs, and a name without a value is ignored.
    for (size_t i = 3; i + 1 < texts.size() && !texts[i].empty(); i += 2) {
        l.keys[texts[i]] = texts[i + 1];
    }
    std::string body(6, '\0');
    // The address is already in network order, so its bytes are copied as they are. The port
    // follows high byte first: 6500 is sent as 0x19 0x64.
    std::memcpy(body.data(), &l.shownIp, 4);
    body[4] = static_cast<char>(l.publicPort >> 8);
    body[5] = static_cast<char>(l.publicPort);
    SendToListing(udp, l, 'A', body);
}

std::string Unhex(const std::string &hex)
{
    std::string out;
    // A lone digit at the end is dropped: "4a4" gives the single byte 0x4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    }
    return out;
}

const Listing *Find(const std::string &ip, const std::string &port)
{
    // The map is keyed by the heartbeat's source, but browsers name a host by its shown address,
    // so the table is searched. The pointer returned is good only until that listing is erased.
    for (const auto &entry : sListings) {
        const Listing &l = entry.second;
        if (AddressText(l.shownIp) == ip && std::to_string(l.publicPort) == port) {
            return &l;
        }
    }
    return nullptr;
}

void TakeRequest(int udp, Client &c, const std::string &line)
{
    const std::vector<std::string> f = Split(line, '\t');
    if (f[0] == "list" && f.size() >= 5) {
        for (const std::string &game : sListHold) {
            if (game == f[1]) {
                return;
            }
        }
        auto raw = sListRaw.find(f[1]);
        if (raw != sListRaw.end()) {
            Send(c.fd, Unescape(raw->second));
            // Shut down but not closed: Serve owns the descriptor, and its next recv returns 0 and
            // closes it there. Closing here would leave a stale number in the client list.
            shutdown(c.fd, SHUT_RDWR);
            return;
        }
        Expire();
        const int limit = std::atoi(f[2].c_str());
        std::string reply = "me\t" + (sOnePublic ? AddressText(OnePublic()) : c.peer) + "\n";
        int count = 0;
        for (const auto &entry : sListings) {
            const Listing &l = entry.second;
            // A limit of zero or below, or text that atoi reads as zero, gives a reply with just
            // the "me" and "end" lines.
            if (l.game != f[1] || count >= limit) {
                continue;
            }
            const int pass = MasterFilterPasses(f[4], l.keys);
            if (pass < 0) {
                // The reply is built whole before sending, so the error line goes out alone, with
                // no partial list before it.
                Send(c.fd, "error\tfilter\n");
                return;
            }
            if (pass == 0) {
                continue;
            }
            count++;
            reply += "server\t" + AddressText(l.shownIp) + "\t" + std::to_string(l.publicPort) + "\t" + l.privateIp +
                "\t" + l.privatePort;
            for (const std::string &name : Split(f[3], ',')) {
                // Keys the host did not report are left out, so fields must be read as name and
                // value pairs, not by position.
                auto it = l.keys.find(name);
                if (it != l.keys.end()) {
                    reply += "\t" + name + "\t" + it->second;
                }
            }
            reply += "\n";
        }
        Send(c.fd, reply + "end\n");
    } else if (f[0] == "msg" && f.size() >= 4) {
        if (const Listing *l = Find(f[1], f[2])) {
            SendToListing(udp, *l, 'M', Unhex(f[3]));
        }
    } else if (f[0] == "cookie" && f.size() >= 4) {
        if (const Listing *l = Find(f[1], f[2])) {
            std::string body;
            PutLe32(&body, static_cast<unsigned>(std::strtoul(f[3].c_str(), nullptr, 10)));
            SendToListing(udp, *l, 'N', body);
        }
    }
}

void Serve(int udp, int listener, const std::atomic<bool> *stop)
{
    std::vector<Client> clients;
    while (!*stop) {
        std::vector<pollfd> fds { { udp, POLLIN, 0 }, { listener, POLLIN, 0 } };
        for (const Client &c : clients) {
            fds.push_back({ c.fd, POLLIN, 0 });
        }
        // The 50 ms timeout bounds how long an idle loop takes to notice stop.
        if (poll(fds.data(), fds.size(), 50) <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            unsigned char data[2048];
            sockaddr_in from {};
            socklen_t length = sizeof from;
            ssize_t n = recvfrom(udp, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (n > 0) {
                TakeHeartbeat(udp, data, static_cast<size_t>(n), from);
            }
        }
        // Counted before accept: a client added in this round has no entry in fds yet and waits
        // for the next one.
        const size_t polled = clients.size();
        if ((fds[1].revents & POLLIN) != 0) {
            sockaddr_in peer {};
            socklen_t length = sizeof peer;
            int fd = accept(listener, reinterpret_cast<sockaddr *>(&peer), &length);
            if (fd >= 0) {
                clients.push_back({ fd, "", AddressText(peer.sin_addr.s_addr) });
            }
        }
        for (size_t i = 0; i < polled; i++) {
            if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Client &c = clients[i];
            char buffer[4096];
            ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            // Zero means the peer closed. The size test bounds what a client can pile up without
            // ever ending a line.
            if (n <= 0 || c.in.size() > 65536) {
                close(c.fd);
                c.fd = -1;
                continue;
            }
            c.in.append(buffer, static_cast<size_t>(n));
            size_t end;
            // TCP keeps no message boundaries: one recv may hold several requests, served in
            // order, or a part of one, which stays in c.in until its newline arrives.
            while ((end = c.in.find('\n')) != std::string::npos) {
                std::string line = c.in.substr(0, end);
                c.in.erase(0, end + 1);
                TakeRequest(udp, c, line);
            }
        }
        // Closed connections leave at the end of a round: fds indexes match until then.
        for (size_t i = clients.size(); i-- > 0;) {
            if (clients[i].fd < 0) {
                // Walking backwards means an erase shifts only elements already looked at.
                clients.erase(clients.begin() + static_cast<long>(i));
            }
        }
    }
    for (const Client &c : clients) {
        close(c.fd);
    }
    close(udp);
    close(listener);
}

} // namespace

int MasterFilterPasses(const std::string &filter, const std::map<std::string, std::string> &keys)
{
    FilterReader r;
    if (!Tokenise(filter, &r.tokens)) {
        return -1;
    }
    // An empty or blank filter lets each listing pass.
    if (r.tokens.empty()) {
        return 1;
    }
    r.keys = &keys;
    const bool v = r.Or();
    // Or() stops at the first token it cannot use, so "a = 1 b" leaves "b" unread and counts as
    // unparsable.
    if (r.bad || r.at != r.tokens.size()) {
        return -1;
    }
    return v ? 1 : 0;
}

bool MasterOption(const std::string &option, const char *value)
{
    if (option == "--master") {
        sPort = std::atoi(value);
    } else if (option == "--master-one-public") {
        sOnePublic = std::atoi(value) != 0;
    } else if (option == "--master-own-public") {
        sOwnPublic = std::atoi(value) != 0;
    } else if (option == "--master-list-hold") {
        sListHold.emplace_back(value);
    } else if (option == "--master-list-raw" && std::strchr(value, '=') != nullptr) {
        const char *equals = std::strchr(value, '=');
        // Split at the first equals sign, so the text may hold more: "g=a=b" answers game "g" with
        // "a=b".
        sListRaw[std::string(value, equals)] = equals + 1;
    } else {
        return false;
    }
    return true;
}

void StartMaster(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort >= 0) {
        const unsigned port = static_cast<unsigned>(sPort);
        // The thread takes over both sockets and closes them when it ends. It keeps a pointer to
        // stop, which must outlive it.
        servers.emplace_back(Serve, OnlineService_Open(SOCK_DGRAM, "127.0.0.1", port),
            OnlineService_Open(SOCK_STREAM, "127.0.0.1", port), &stop);
    }
}
