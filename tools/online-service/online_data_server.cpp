/*
 * Answers framed binary requests over TCP, with one thread for each connection and one request for
 * each thread. Listen accepts, and Answer reads the frame, checks length, token and code, takes a
 * body from one of the stores or from BodyOf, and has Frame pack it. The mode set for the
 * request's code then decides how the reply goes out: whole, cut, late, byte by byte or not at
 * all. The threads read the settings without a lock, so every DataServerOption call has to come
 * before StartDataServer.
 */
#include "online_data_server.h"

#include "online_box_store.h"
#include "online_listen.h"
#include "online_photo_store.h"
#include "online_video_store.h"

#include "lib/gds/gds_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds the buffer that a client's length field can make Answer allocate.
constexpr unsigned kLargestRequest = 16384;

int sPort = -1;
std::string sToken;
unsigned sCount = 2;
// Request code to mode; a code without an entry is answered as "ok".
std::map<unsigned, std::string> sModes;

[[noreturn]] void Refuse(const char *why)
{
    std::fprintf(stderr, "online-service: %s\n", why);
    std::exit(2);
}

// Also true on a hangup or an error, which the recv that follows then reports.
bool Readable(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, ms) > 0;
}

bool SendAll(int fd, const u8 *data, size_t length)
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

// Exactly length bytes within a few seconds, or false.
bool ReadAll(int fd, u8 *data, size_t length, const std::atomic<bool> &stop)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (length != 0 && !stop && std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 20 ms, so a stop or the deadline is noticed even if the client sends
        // nothing.
        if (!Readable(fd, 20)) {
            continue;
        }
        ssize_t n = recv(fd, data, length, 0);
        if (n <= 0) {
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return length == 0;
}

// Bytes 'a' to 'z' over and over, from the body's start.
void Fill(std::vector<u8> &body, size_t from, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        body.push_back(static_cast<u8>('a' + (from + i) % 26));
    }
}

void PutU32(std::vector<u8> &out, u32 value)
{
    u8 b[4];
    GDS_WriteU32(b, value);
    out.insert(out.end(), b, b + 4);
}

// A list: the count, its head bytes, then count entries.
std::vector<u8> List(unsigned count, size_t head, size_t entry)
{
    // With count 2, a head of 20 and entries of 240 the body has 4 + 20 + 480 = 504 bytes.
    std::vector<u8> body;
    PutU32(body, count);
    body.insert(body.end(), head, 0);
    Fill(body, 0, count * entry);
    return body;
}

// The built-in answers for codes that no store takes. A code without a case gets an empty body, so
// its frame is the 8-byte header alone.
std::vector<u8> BodyOf(unsigned code, unsigned count, const u8 *request, size_t requestLength)
{
    std::vector<u8> body;
    const u8 *requestBody = request + GDS_REQUEST_HEADER_SIZE;
    switch (code) {
    case 0:
        body.assign(requestBody, requestBody + std::min<size_t>(requestLength - GDS_REQUEST_HEADER_SIZE, 1024));
        break;
    case 20000:
    case 21000:
        body.assign(8, 0);
        break;
    case 20001:
        body = List(count, 20, 240);
        break;
    case 21001:
        body = List(count, 28, 568);
        break;
    case 22000:
        body = { 1, 2, 3, 4 };
        break;
    case 22001:
        Fill(body, 0, 1392 + 216);
        break;
    case 23000:
        body.assign(8, 0);
        GDS_WriteU64(body.data(), 0x0000'0123'4567'89ABull);
        break;
    case 23001:
        body = List(count, 4, 248);
        break;
    case 23002:
        PutU32(body, 1);
        PutU32(body, 0);
        body.insert(body.end(), requestBody, requestBody + 8);
        Fill(body, 0, 7504);
        break;
    default:
        break;
    }
    return body;
}

// The length field counts its own header: a body of 504 bytes gives 512. Scrambling comes last, as
// it runs over the finished frame.
std::vector<u8> Frame(unsigned code, unsigned result, const std::vector<u8> &body)
{
    std::vector<u8> frame(8);
    GDS_WriteU32(frame.data(), static_cast<u32>(8 + body.size()));
    GDS_WriteU16(frame.data() + 4, static_cast<u16>(code));
    GDS_WriteU16(frame.data() + 6, static_cast<u16>(result));
    frame.insert(frame.end(), body.begin(), body.end());
    GDS_Scramble(frame.data(), static_cast<u32>(frame.size()));
    return frame;
}

bool TokenTaken(const u8 *request)
{
    const char *token = reinterpret_cast<const char *>(request + 8 + GDS_TOKEN_OFFSET);
    // strnlen stops at the field's end, so a token without a NUL is not read past it; such a token
    // is refused, like an empty one.
    size_t length = strnlen(token, GDS_TOKEN_SIZE);
    if (length == 0 || length == GDS_TOKEN_SIZE) {
        return false;
    }
    // With no token configured, any that passed the checks above will do.
    return sToken.empty() || sToken == std::string(token, length);
}

void Answer(int fd, const std::atomic<bool> *stop)
{
    u8 head[4];
    if (!ReadAll(fd, head, 4, *stop)) {
        close(fd);
        return;
    }
    u32 length = GDS_ReadU32(head);
    // The lower bound also keeps the later subtractions of the header size from wrapping around.
    if (length < GDS_REQUEST_HEADER_SIZE || length > kLargestRequest) {
        close(fd);
        return;
    }
    std::vector<u8> request(length);
    // The length was read from the raw bytes; they go back in front because GDS_Scramble runs over
    // the whole request.
    std::memcpy(request.data(), head, 4);
    if (!ReadAll(fd, request.data() + 4, length - 4, *stop)) {
        close(fd);
        return;
    }
    GDS_Scramble(request.data(), length);
    unsigned code = request[4] | request[5] << 8;
    if (!TokenTaken(request.data()) || GDS_FindCodeSizes(static_cast<s32>(code)) == nullptr) {
        close(fd);
        return;
    }
    auto found = sModes.find(code);
    std::string mode = found != sModes.end() ? found->second : "ok";
    // rfind with position 0 tests for a prefix, so "result:5" gives 5 and other modes give 0.
    unsigned result = mode.rfind("result:", 0) == 0 ? static_cast<unsigned>(std::atoi(mode.c_str() + 7)) : 0;
    unsigned count = mode.rfind("count:", 0) == 0 ? static_cast<unsigned>(std::atoi(mode.c_str() + 6)) : sCount;
    count = std::min(count, 1000u);
    std::vector<u8> frame;
    // A forced result bypasses the box store, so its answer is not asked for at all.
    if (BoxStoreActive(code) && result == 0) {
        unsigned stored = 0;
        const std::vector<u8> answer = BoxStoreAnswer(code, request.data() + GDS_REQUEST_HEADER_SIZE,
            length - GDS_REQUEST_HEADER_SIZE, &stored);
        frame = Frame(code, stored, answer);
    } else if (PhotoStoreActive(code)) {
        frame = Frame(code, result, PhotoStoreAnswer(code, request.data() + GDS_REQUEST_HEADER_SIZE,
            length - GDS_REQUEST_HEADER_SIZE));
    } else if (VideoStoreActive(code)) {
        unsigned frameCode = code;
        const u8 *body = request.data() + GDS_REQUEST_HEADER_SIZE;
        unsigned stored = 0;
        std::vector<u8> answer = VideoStoreAnswer(code, body, length - GDS_REQUEST_HEADER_SIZE, &stored, &frameCode);
        // A result from the video store itself wins over the forced one, and the store may also
        // change the code of the answer.
        frame = Frame(frameCode, stored != 0 ? stored : result, answer);
    } else {
        frame = Frame(code, result, BodyOf(code, count, request.data(), length));
    }
    // Sends nothing, though the stores have already handled the request by now.
    if (mode == "close") {
    } else if (mode == "silent") {
        u8 byte;
        // Holds the connection open and throws away what arrives, until the client closes or the
        // service stops.
        while (!*stop && (!Readable(fd, 20) || recv(fd, &byte, 1, 0) > 0)) {
        }
    } else if (mode.rfind("cut:", 0) == 0) {
        size_t n = std::min<size_t>(std::strtoul(mode.c_str() + 4, nullptr, 10), frame.size());
        SendAll(fd, frame.data(), n);
    } else if (mode.rfind("length:", 0) == 0) {
        // Overwrites the length after scrambling, so the header claims the given number while the
        // bytes sent stay the same.
        GDS_WriteU32(frame.data(), static_cast<u32>(std::strtoul(mode.c_str() + 7, nullptr, 10)));
        SendAll(fd, frame.data(), frame.size());
    } else if (mode == "garbage") {
        std::vector<u8> junk;
        Fill(junk, 0, 64);
        SendAll(fd, junk.data(), junk.size());
    } else if (mode.rfind("late:", 0) == 0) {
        const auto wait = std::chrono::milliseconds(std::min(std::strtoul(mode.c_str() + 5, nullptr, 10), 10000ul));
        const auto end = std::chrono::steady_clock::now() + wait;
        // Sleeps in short slices so that a stop cuts the wait, which is at most 10 seconds.
        while (!*stop && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        SendAll(fd, frame.data(), frame.size());
    } else if (mode == "drip") {
        // At 2 ms a byte, a frame of 512 bytes takes at least about a second.
        for (size_t i = 0; i < frame.size() && !*stop; i++) {
            SendAll(fd, frame.data() + i, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } else {
        SendAll(fd, frame.data(), frame.size());
    }
    // Lets the client read everything before the close.
    shutdown(fd, SHUT_WR);
    u8 rest[256];
    // Closing with unread input can make TCP reset the connection and lose the reply, so input is
    // drained until the client closes or is quiet for 200 ms.
    while (!*stop && Readable(fd, 200) && recv(fd, rest, sizeof rest, 0) > 0) {
    }
    close(fd);
}

// Every answer ends (they all watch stop) before the service does, so none
// outlives the settings it reads.
void Listen(int listener, const std::atomic<bool> *stop)
{
    std::vector<std::thread> answers;
    while (!*stop) {
        if (Readable(listener, 20)) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                answers.emplace_back(Answer, fd, stop);
            }
        }
    }
    for (std::thread &answer : answers) {
        answer.join();
    }
    close(listener);
}

} // namespace

bool DataServerOption(const std::string &option, const char *value)
{
    // The stores are asked first, and an option one of them takes goes no further.
    if (VideoStoreOption(option, value) || BoxStoreOption(option, value) || PhotoStoreOption(option, value)) {
        return true;
    }
    if (option == "--gds") {
        sPort = std::atoi(value);
        return true;
    }
    if (option == "--gds-token") {
        sToken = value;
        return true;
    }
    if (option == "--gds-count") {
        sCount = static_cast<unsigned>(std::atoi(value));
        return true;
    }
    if (option == "--gds-reply") {
        unsigned code = 0;
        char mode[64] = {};
        // "20001=count:5" gives code 20001 and mode "count:5". The width of 63 leaves room for the
        // NUL, and the mode ends at the first space.
        if (std::sscanf(value, "%u=%63s", &code, mode) != 2) {
            Refuse("--gds-reply wants CODE=MODE");
        }
        sModes[code] = mode;
        return true;
    }
    return false;
}

// Without --gds nothing is started. The threads keep the address of stop, so it has to outlive
// them.
void StartDataServer(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort));
    servers.emplace_back(Listen, fd, &stop);
}
