/*
 * Serves two small HTTP pages on loopback: a connection test whose statuses follow a script, and a
 * hotspot login with one fixed answer. Each page has its own Listen thread, which accepts a
 * connection, lets ServeTest or ServeHotspot read the request and reply, and closes it before
 * taking the next. The redirect of ServeTest names the hotspot's port, so NetcheckOption must have
 * set both ports before StartNetcheck runs.
 */
#include "online_netcheck.h"
#include "online_listen.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int sTestPort = -1;
int sHotspotPort = -1;
std::mutex sLock;
std::deque<int> sStatuses;

// With "302,200" the first call returns 302 and removes it; later calls return 200, because the
// last entry stays in the queue.
int NextStatus()
{
    std::lock_guard<std::mutex> hold(sLock);
    if (sStatuses.empty()) {
        return 200;
    }
    const int status = sStatuses.front();
    if (sStatuses.size() > 1) {
        sStatuses.pop_front();
    }
    return status;
}

void Send(int fd, const std::string &data)
{
    size_t at = 0;
    while (at < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // left into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        at += static_cast<size_t>(n);
    }
}

// The header and as much of a Content-Length body as it names (16 KiB at most).
bool ReadRequest(int fd)
{
    std::string head;
    char byte;
    while (head.size() < 16384) {
        pollfd p { fd, POLLIN, 0 };
        // Reading byte by byte stops exactly at the blank line, so no body byte is swallowed
        // before the body is counted below. The 5 s limit applies to each byte, not to the whole
        // header.
        if (poll(&p, 1, 5000) <= 0 || recv(fd, &byte, 1, 0) != 1) {
            return false;
        }
        head.push_back(byte);
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) {
            break;
        }
    }
    const size_t at = head.find("Content-Length: ");
    // 16 is the length of "Content-Length: ". Without that exact text the body counts as empty.
    size_t left = at != std::string::npos ? std::min<size_t>(std::strtoul(head.c_str() + at + 16, nullptr, 10), 16384) : 0;
    char buffer[1024];
    while (left > 0) {
        // The body is thrown away but has to be read: closing a TCP socket with unread data can
        // reset the connection and lose the reply.
        const ssize_t n = recv(fd, buffer, std::min(left, sizeof buffer), 0);
        if (n <= 0) {
            return false;
        }
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string Reply(int status, const std::string &reason, const std::string &extra, const std::string &body)
{
    // extra is pasted in as it stands, so each header line in it must bring its own line end.
    return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n" + extra
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void ServeTest(int fd)
{
    if (!ReadRequest(fd)) {
        return;
    }
    const int status = NextStatus();
    if (status == 200) {
        Send(fd, Reply(200, "OK", "Content-Type: text/plain\r\n", "ok"));
    } else if (status == 302) {
        const std::string login = "http://127.0.0.1:" + std::to_string(sHotspotPort) + "/login";
        Send(fd, Reply(302, "Found", "Location: " + login + "\r\nContent-Type: text/html\r\n",
            "<html><body><p>Sign in to the hotspot first.</p></body></html>"));
    } else {
        Send(fd, Reply(status, "Other", "", ""));
    }
}

void ServeHotspot(int fd)
{
    if (ReadRequest(fd)) {
        Send(fd, Reply(200, "OK", "Content-Type: text/plain\r\n", "hotspot=accepted"));
    }
}

void Listen(int listener, void (*serve)(int), const std::atomic<bool> *stop)
{
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            const int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                // Runs on this thread, so a second client waits in the listen queue until the
                // first is done.
                serve(fd);
                close(fd);
            }
        }
    }
    close(listener);
}

} // namespace

bool NetcheckOption(const std::string &option, const char *value)
{
    if (option == "--conntest") {
        sTestPort = std::atoi(value);
        return true;
    }
    if (option == "--hotspot") {
        sHotspotPort = std::atoi(value);
        return true;
    }
    if (option != "--conntest-reply") {
        return false;
    }
    std::lock_guard<std::mutex> hold(sLock);
    for (const char *p = value; *p != '\0';) {
        // atoi stops at the comma. Repeating the option appends to the script rather than
        // replacing it.
        sStatuses.push_back(std::atoi(p));
        const char *comma = std::strchr(p, ',');
        p = comma != nullptr ? comma + 1 : p + std::strlen(p);
    }
    return true;
}

void StartNetcheck(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sTestPort >= 0) {
        servers.emplace_back(Listen, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sTestPort)),
            ServeTest, &stop);
    }
    if (sHotspotPort >= 0) {
        servers.emplace_back(Listen,
            OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sHotspotPort)), ServeHotspot, &stop);
    }
}
