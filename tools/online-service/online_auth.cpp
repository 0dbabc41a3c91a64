/*
 * Answers form posts with defaults overlaid by scripted replies, and remembers which tokens it
 * handed out. One thread accepts connections in turn and takes each through reading, form
 * decoding, reply selection and text building before closing it. Options fill the port and scripts
 * without taking the lock, so they have to be read before the server thread starts. After that the
 * lock guards the scripts, the reply counter and the issued tokens, which other threads may look
 * up.
 */
#include "online_auth.h"
#include "online_listen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Fields = std::map<std::string, std::string>;

// Negative means no port was given, and StartAuth then starts nothing.
int sPort = -1;
std::mutex sLock;
// Action, or "*", to its queued replies. Once created, a queue keeps at least one entry, because
// ReplyFor does not pop the last.
std::map<std::string, std::deque<Fields>> sScripts;
unsigned sServed = 0;
std::map<std::string, std::string> sIssued; // token -> account

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";

// Three bytes become four characters, with '*' filling the places of missing bytes: "001" gives
// "MDAx" and the single byte "Y" gives "WQ**".
std::string Encode(const std::string &in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const size_t left = in.size() - i;
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        v |= left > 1 ? static_cast<unsigned char>(in[i + 1]) << 8 : 0;
        v |= left > 2 ? static_cast<unsigned char>(in[i + 2]) : 0;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += left > 1 ? kAlphabet[v >> 6 & 63] : '*';
        out += left > 2 ? kAlphabet[v & 63] : '*';
    }
    return out;
}

// Characters outside the alphabet, the '*' padding among them, are skipped. Leftover bits short of
// a byte are dropped: "WQ**" supplies 12 bits, of which 8 make "Y" and 4 are discarded.
std::string Decode(const std::string &in)
{
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : in) {
        // strchr would find the terminator for a NUL and yield index 64, hence the separate test.
        const char *at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
        if (at == nullptr) {
            continue;
        }
        bits = bits << 6 | static_cast<unsigned>(at - kAlphabet);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// send may take just part of the data, so it loops. MSG_NOSIGNAL turns a departed peer into an
// error return instead of a SIGPIPE that would end the process.
bool Send(int fd, const std::string &data)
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

// The request's header and Content-Length body; false when the peer left
// or the header ran past 16 KiB.
bool ReadRequest(int fd, std::string *head, std::string *body)
{
    // Reading single bytes stops exactly after the blank line, so no body byte is swallowed with
    // the header.
    char byte;
    while (head->size() < 16384) {
        if (recv(fd, &byte, 1, 0) != 1) {
            return false;
        }
        head->push_back(byte);
        if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) {
            break;
        }
    }
    size_t length = 0;
    // The name is matched in this exact spelling; 16 is its length with the colon and space.
    // Without it the body stays empty, which Serve answers with a 400. Lengths above 65536 are cut
    // to that.
    const size_t at = head->find("Content-Length: ");
    if (at != std::string::npos) {
        length = std::min<size_t>(std::strtoul(head->c_str() + at + 16, nullptr, 10), 65536);
    }
    body->assign(length, '\0');
    size_t got = 0;
    while (got < length) {
        ssize_t n = recv(fd, body->data() + got, length - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// Pairs split at the first '=', and pairs without one are ignored. Keys are taken as they stand,
// values are decoded, and a repeated key keeps its last value.
Fields ParseForm(const std::string &body)
{
    Fields form;
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            form[pair.substr(0, equals)] = Decode(pair.substr(equals + 1));
        }
        at = end + 1;
    }
    return form;
}

std::string HttpDate(std::time_t now)
{
    char text[40];
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

std::string Stamp(std::time_t now)
{
    char text[20];
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    return text;
}

// The counter makes the cookie and tokens differ from reply to reply. SVCLOC returns early, so it
// has no token, locator, challenge or datetime of its own.
Fields Defaults(const std::string &action, unsigned served)
{
    const std::time_t now = std::time(nullptr);
    const std::string n = std::to_string(served);
    Fields f { { "status", "200" }, { "date", HttpDate(now) }, { "cookie", "session=local" + n } };
    if (action == "SVCLOC") {
        f["returncd"] = "001";
        f["svchost"] = "dls.local";
        f["servicetoken"] = "svc-token-" + n;
        f["statusdata"] = "Y";
        return f;
    }
    f["returncd"] = action == "acctcreate" ? "002" : action == "login" || action == "parse" || action == "message" ? "001" : "109";
    f["token"] = "local-token-" + n;
    f["locator"] = "local.service";
    // Zero-padded to six digits and cut there, so the challenge stays eight characters long: reply
    // 12 gives "CH000012".
    f["challenge"] = "CH" + std::string(6 - std::min<size_t>(6, n.size()), '0') + n.substr(0, 6);
    f["datetime"] = Stamp(now);
    return f;
}

// The reply to one action: the defaults under the next script for it.
Fields ReplyFor(const std::string &action)
{
    std::lock_guard<std::mutex> hold(sLock);
    Fields f = Defaults(action, ++sServed);
    // The action's own queue goes before "*", and just one script is applied. With A and B queued,
    // successive requests get A, B, B, B.
    for (const std::string &key : { action, std::string("*") }) {
        auto script = sScripts.find(key);
        if (script == sScripts.end() || script->second.empty()) {
            continue;
        }
        for (const auto &[k, v] : script->second.front()) {
            f[k] = v;
        }
        if (script->second.size() > 1) {
            script->second.pop_front();
        }
        break;
    }
    return f;
}

// Fields go out in this fixed order whatever the script's order. Control keys such as "hang" and
// "cut" are not in the list, so they do not reach the client.
std::string Text(const Fields &f)
{
    auto raw = f.find("raw");
    if (raw != f.end()) {
        return raw->second;
    }
    std::string body;
    for (const char *key :
        { "returncd", "token", "locator", "challenge", "datetime", "svchost", "servicetoken", "statusdata" }) {
        auto v = f.find(key);
        if (v != f.end() && v->second != "-") {
            if (!body.empty()) {
                body += '&';
            }
            body.append(key).append("=").append(Encode(v->second));
        }
    }
    std::string head = "HTTP/1.0 " + f.at("status") + " X\r\n";
    if (f.at("date") != "-") {
        head += "Date: " + f.at("date") + "\r\n";
    }
    if (f.at("cookie") != "-") {
        head += "Set-Cookie: " + f.at("cookie") + "\r\n";
    }
    return head + "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void Serve(int fd, const std::atomic<bool> *stop)
{
    std::string head;
    std::string body;
    if (!ReadRequest(fd, &head, &body)) {
        return;
    }
    const Fields form = ParseForm(body);
    auto action = form.find("action");
    if (action == form.end()) {
        Send(fd, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    // ReplyFor releases the lock before returning; the block below takes it again, and std::mutex
    // must not be locked twice by one thread.
    const Fields f = ReplyFor(action->second);
    if (auto token = f.find("token"); token != f.end() && (action->second == "login" || action->second == "acctcreate")) {
        auto user = form.find("userid");
        auto player = form.find("gsbrcd");
        std::lock_guard<std::mutex> hold(sLock);
        // Recorded before the reply is sent, so a client can present the token elsewhere as soon
        // as it has it.
        sIssued[token->second] = (user == form.end() ? "" : user->second) + "/" + (player == form.end() ? "" : player->second);
    }
    if (auto hang = f.find("hang"); hang != f.end()) {
        // Sleeps in 10 ms steps so that a stop is noticed: hang=25 waits 30 ms. A hang returns
        // before any cut is considered.
        for (long waited = 0; waited < std::atol(hang->second.c_str()) && !*stop; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return;
    }
    std::string text = Text(f);
    if (auto cut = f.find("cut"); cut != f.end()) {
        // The cut counts from the status line, headers included. Content-Length was computed
        // before it and still states the full body.
        text = text.substr(0, std::min<size_t>(text.size(), std::strtoul(cut->second.c_str(), nullptr, 10)));
    }
    Send(fd, text);
}

// Owns the listener and closes it on leaving. The 20 ms poll timeout lets the loop see a stop
// while idle. Serve runs on this thread, so a hanging reply also delays the connections behind it.
void Listen(int listener, const std::atomic<bool> *stop)
{
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                Serve(fd, stop);
                close(fd);
            }
        }
    }
    close(listener);
}

} // namespace

// Leaves the account untouched when the token is unknown.
bool AuthAccountOfToken(const std::string &token, std::string *account)
{
    std::lock_guard<std::mutex> hold(sLock);
    auto found = sIssued.find(token);
    if (found == sIssued.end()) {
        return false;
    }
    *account = found->second;
    return true;
}

// Malformed scripts end the process with status 2. The action ends at the first ':' and each key
// at its first '=', so values may contain both, but not ';'. "login:returncd=109;token=-" queues
// two overrides for login, while a bare "login:" queues one plain default reply.
bool AuthOption(const std::string &option, const char *value)
{
    if (option == "--auth") {
        sPort = std::atoi(value);
        return true;
    }
    if (option != "--auth-reply") {
        return false;
    }
    const char *colon = std::strchr(value, ':');
    if (colon == nullptr) {
        std::fprintf(stderr, "online-service: --auth-reply wants ACTION:KEY=VALUE;...\n");
        std::exit(2);
    }
    Fields f;
    std::string rest = colon + 1;
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find(';', at);
        if (end == std::string::npos) {
            end = rest.size();
        }
        const std::string pair = rest.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "online-service: --auth-reply field without '='\n");
            std::exit(2);
        }
        f[pair.substr(0, equals)] = pair.substr(equals + 1);
        at = end + 1;
    }
    sScripts[std::string(value, colon)].push_back(f);
    return true;
}

void StartAuth(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    // The port is opened here, before the thread exists. The thread keeps a pointer to stop, which
    // must therefore outlive it.
    servers.emplace_back(Listen, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort)), &stop);
}
