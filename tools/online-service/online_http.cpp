/*
 * Runs a small HTTP server whose replies exercise a client: echoes, scripted texts, endless
 * streams and a chunked body. HttpOption records the port and the scripts; StartHttp then opens
 * the socket and starts Listen, which gives each accepted connection its own thread in Serve. Open
 * descriptors are shared through sOpen under its lock, so that Listen can wake the connection
 * threads at the end and join them.
 */
#include "online_http.h"
#include "online_listen.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Scripted {
    std::string text;
    bool keep;
};

int sPort = -1;
// Must be complete before StartHttp, since the connection threads read it without a lock.
std::map<std::string, Scripted> sScripts;
std::atomic<int> sConnections { 0 };
// Open connections, shut down at the end so that their threads can be
// joined before the scripts go away.
std::mutex sOpenLock;
std::set<int> sOpen;

bool Send(int fd, const std::string &data)
{
    size_t at = 0;
    while (at < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a departed peer
        // an error return; a SIGPIPE would end the whole service.
        ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

// One request: header and Content-Length body; false when the peer left.
bool ReadRequest(int fd, std::string *request, std::string *target)
{
    request->clear();
    char byte;
    while (request->size() < 65536) {
        // Reading one byte at a time stops exactly after the blank line, so the body or the next
        // request stays in the socket and needs no carry-over buffer.
        if (recv(fd, &byte, 1, 0) != 1) {
            return false;
        }
        request->push_back(byte);
        if (request->size() >= 4 && request->compare(request->size() - 4, 4, "\r\n\r\n") == 0) {
            break;
        }
    }
    size_t length = 0;
    size_t at = request->find("Content-Length: ");
    // Matched with this exact spelling; without it the length stays 0 and no body is read. The 16
    // skips the name, colon and space.
    if (at != std::string::npos) {
        length = std::strtoul(request->c_str() + at + 16, nullptr, 10);
    }
    std::string body(length, '\0');
    size_t got = 0;
    while (got < length) {
        ssize_t n = recv(fd, body.data() + got, length - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    *request += body;
    // The target lies between the first two spaces: "GET /echo HTTP/1.1" gives "/echo".
    size_t space = request->find(' ');
    size_t end = request->find(' ', space + 1);
    *target = space == std::string::npos || end == std::string::npos ? "" : request->substr(space + 1, end - space - 1);
    return true;
}

std::string Echo(const std::string &version, const std::string &request, int connection)
{
    return version + " 200 OK\r\nContent-Length: " + std::to_string(request.size()) + "\r\nX-Connection: " +
        std::to_string(connection) + "\r\n\r\n" + request;
}

void Stream(int fd, const std::string &head, char fill)
{
    if (!Send(fd, head)) {
        return;
    }
    std::string block(65536, fill);
    // Ends only when a send fails, because the peer left or Listen shut the socket down.
    while (Send(fd, block)) {
    }
}

void Serve(int fd)
{
    int connection = ++sConnections;
    std::string request;
    std::string target;
    while (ReadRequest(fd, &request, &target)) {
        auto scripted = sScripts.find(target);
        // Scripts are looked up first, so one for "/echo" replaces the built-in answer.
        if (scripted != sScripts.end()) {
            if (!Send(fd, scripted->second.text) || !scripted->second.keep) {
                break;
            }
        } else if (target == "/echo" || target.rfind("/echo/", 0) == 0 || target == "/slow") {
            if (target == "/slow") {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            if (!Send(fd, Echo("HTTP/1.1", request, connection))) {
                break;
            }
        } else if (target == "/echo10") {
            if (!Send(fd, Echo("HTTP/1.0", request, connection))) {
                break;
            }
        } else if (target == "/endless-header") {
            Stream(fd, "HTTP/1.1 200 OK\r\nX-Long: ", 'a');
            break;
        } else if (target == "/gib") {
            Stream(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", 'b');
            break;
        } else if (target == "/chunked-mib") {
            std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            // Chunk sizes are hexadecimal: "1000" is 4096 bytes, and 256 chunks make 1,048,576.
            // The "0" chunk sent after them ends the body.
            std::string chunk = "1000\r\n" + std::string(4096, 'c') + "\r\n";
            for (int i = 0; i < 256; i++) {
                reply += chunk;
            }
            if (!Send(fd, reply + "0\r\n\r\n")) {
                break;
            }
        } else if (!Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")) {
            break;
        }
    }
    {
        // The descriptor leaves the set before it is closed. Once closed, its number may be given
        // to a new connection, whose entry this erase would then remove.
        std::lock_guard<std::mutex> hold(sOpenLock);
        sOpen.erase(fd);
    }
    close(fd);
}

void Listen(int listener, const std::atomic<bool> *stop)
{
    std::vector<std::thread> serving;
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        // The 20 ms limit lets the loop notice the stop flag when nobody connects.
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                std::lock_guard<std::mutex> hold(sOpenLock);
                sOpen.insert(fd);
                serving.emplace_back(Serve, fd);
            }
        }
    }
    close(listener);
    {
        std::lock_guard<std::mutex> hold(sOpenLock);
        for (int fd : sOpen) {
            // Wakes a thread blocked in recv or send; closing stays with Serve. The lock is
            // released before the joins, because Serve needs it to finish.
            shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread &t : serving) {
        t.join();
    }
}

} // namespace

bool HttpOption(const std::string &option, const char *value)
{
    if (option == "--http-echo") {
        sPort = std::atoi(value);
        return true;
    }
    if (option == "--http-reply" || option == "--http-keep") {
        const char *equals = std::strchr(value, '=');
        if (equals == nullptr) {
            std::fprintf(stderr, "online-service: %s wants PATH=TEXT\n", option.c_str());
            std::exit(2);
        }
        // Split at the first '=', so the text may contain more of them but the path may not. A
        // path given twice keeps its last text.
        sScripts[std::string(value, equals)] = Scripted { equals + 1, option == "--http-keep" };
        return true;
    }
    return false;
}

void StartHttp(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort));
    servers.emplace_back(Listen, fd, &stop);
}
