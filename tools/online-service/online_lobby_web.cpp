/*
 * Answers the lobby's signed GET requests on one thread, one connection at a time. A request
 * without a hash gets a token for its pid; the next one carries a hash over salt and token plus
 * scrambled data. Handle checks both, picks a given or default reply and signs it. LobbyWebOption
 * must have set the parameters, replies and faults before StartLobbyWeb starts Listen, since they
 * are read without a lock. Faults, chosen by request name, cut in at different steps of Handle.
 */
#include "online_lobby_web.h"

#include "online_listen.h"

#include "math/math_sha1.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kPathPart[] = "/web/enc/lobby/";

int sPort = -1;
// Layout: 20 characters of salt, four numbers of 8 hex digits (multiplier, addend, modulus, check
// mask), then the game's path from character 20 + 4 * 8 = 52 on. The modulus must not be 0, as
// Unscramble divides by it.
std::string sParams = "plazaSaltForLobby01x41c64e6d00003039800000005a5a5a5a/plazalobby";
std::map<std::string, std::string> sReplies;
std::map<std::string, std::string> sFaults;
std::map<int32_t, std::string> sTokens;
std::string sTracePath;
// The fixed seed makes the same sequence of requests get the same tokens in every run.
std::mt19937 sRandom { 252 };

std::string Salt()
{
    return sParams.substr(0, 20);
}

uint32_t Param(size_t index)
{
    // Param(2), for example, reads the 8 characters from 20 + 16 = 36.
    return static_cast<uint32_t>(std::strtoul(sParams.substr(20 + 8 * index, 8).c_str(), nullptr, 16));
}

std::string GamePath()
{
    return sParams.size() > 52 ? sParams.substr(52) : "";
}

std::string ReadFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "online-service: cannot read %s\n", path);
        std::exit(2);
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SendAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void Answer(int fd, const std::string &body)
{
    // Protocol errors travel with status 200 as well; the client can tell them only by the body.
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
}

std::string ReadTarget(int fd, const std::atomic<bool> &stop)
{
    std::string in;
    char buffer[2048];
    while (in.find("\r\n\r\n") == std::string::npos) {
        pollfd p { fd, POLLIN, 0 };
        // Checked at least every 50 ms thanks to the poll limit below. Stopping, an oversized
        // header and a lost peer all give an empty target, which Handle answers with 404.
        if (stop || in.size() > 16384) {
            return "";
        }
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return "";
        }
        in.append(buffer, static_cast<size_t>(n));
    }
    size_t start = in.find(' ');
    // A missing first space is passed on as npos, so one test below covers both spaces.
    size_t end = start == std::string::npos ? start : in.find(' ', start + 1);
    return end == std::string::npos ? "" : in.substr(start + 1, end - start - 1);
}

std::string Field(const std::string &query, const char *name)
{
    const std::string key = std::string(name) + "=";
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) {
            end = query.size();
        }
        // Compared only at the start of a field, so "pid" does not match inside a longer name. In
        // "pid=7&hash=ab" the field "hash" starts at 6 and yields "ab". The first match wins, and
        // values are returned without percent decoding.
        if (query.compare(at, key.size(), key) == 0) {
            return query.substr(at + key.size(), end - at - key.size());
        }
        at = end + 1;
    }
    return "";
}

// '-' and '_' stand where plain Base64 has '+' and '/', which have meanings of their own in a URL.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool DecodeUrlBase64(const std::string &text, std::string *out)
{
    if (text.size() % 4 != 0) {
        return false;
    }
    out->clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        int pads = 0;
        for (size_t j = 0; j < 4; j++) {
            const char c = text[i + j];
            // strchr also finds the terminating null of the alphabet, so a null character has to
            // be ruled out first.
            const char *found = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
            // Padding may fill only the last two places of the last group, and nothing else may
            // follow it.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                pads++;
            } else if (pads != 0 || found == nullptr) {
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(found != nullptr && c != '=' ? found - kAlphabet : 0);
        }
        // A group carries 24 bits, less one byte per pad. "QQ==" has the values 16 and 16, so the
        // top byte is 64 + 1 = 65 and the other two are left out.
        out->push_back(static_cast<char>(group >> 16));
        if (pads < 2) {
            out->push_back(static_cast<char>(group >> 8));
        }
        if (pads < 1) {
            out->push_back(static_cast<char>(group));
        }
    }
    return true;
}

std::string EncodeUrlBase64(const std::string &data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << 16;
        if (i + 1 < data.size()) {
            group |= static_cast<uint32_t>(static_cast<uint8_t>(data[i + 1])) << 8;
        }
        if (i + 2 < data.size()) {
            group |= static_cast<uint8_t>(data[i + 2]);
        }
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        // Places past the end of the data become padding: a single byte 65 gives "QQ==".
        out.push_back(i + 1 < data.size() ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? kAlphabet[group & 63] : '=');
    }
    return out;
}

std::string Sha1Hex(const std::string &text)
{
    uint8_t digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, text.data(), static_cast<uint32_t>(text.size()));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        // Digits are lower case, and Handle compares them exactly, so a client's hash in upper
        // case is refused.
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

// The plain payload, or false when its check sum or pid is wrong.
bool Unscramble(const std::string &data, int32_t pid, std::string *body)
{
    std::string plain;
    // 12 bytes are the least possible: check sum, pid and length, four each.
    if (!DecodeUrlBase64(data, &plain) || plain.size() < 12) {
        return false;
    }
    uint32_t check = 0;
    for (size_t i = 0; i < 4; i++) {
        // The check sum is read highest byte first, unlike the two header words below, which are
        // lowest byte first.
        check = (check << 8) | static_cast<uint8_t>(plain[i]);
    }
    const uint32_t sum = check ^ Param(3);
    // The byte sum also seeds the keystream, repeated in both halves: 0x0123 gives 0x01230123. A
    // damaged check sum thus spoils the decoding as well as the comparison.
    uint32_t state = sum | (sum << 16);
    uint32_t again = 0;
    for (size_t i = 4; i < plain.size(); i++) {
        // The product and sum wrap at 32 bits before the modulo; a wider type would produce
        // another keystream.
        state = (state * Param(0) + Param(1)) % Param(2);
        plain[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) ^ static_cast<uint8_t>(state >> 16));
        // Summed after the xor, over the plain bytes of pid and length too.
        again += static_cast<uint8_t>(plain[i]);
    }
    uint32_t header[2] = {};
    for (size_t w = 0; w < 2; w++) {
        for (size_t i = 0; i < 4; i++) {
            header[w] |= static_cast<uint32_t>(static_cast<uint8_t>(plain[4 + 4 * w + i])) << (8 * i);
        }
    }
    // The pid inside must equal the one in the query, so data made for one pid fails under
    // another. The length counts only what follows the 12 bytes: 32 decoded bytes need a length of
    // 20. On failure *body is left as it was.
    if (again != sum || static_cast<int32_t>(header[0]) != pid || header[1] != plain.size() - 12) {
        return false;
    }
    *body = plain.substr(12);
    return true;
}

std::string DefaultReply(const std::string &name, const std::string &body)
{
    // Each default reply opens with four zero bytes; names not listed below get nothing more.
    std::string reply(4, '\0');
    if (name == "checkProfile") {
        // Returns the client's own data from byte 24 on, or 152 zero bytes when the body is
        // shorter than that.
        reply += body.size() >= 24 ? body.substr(24) : std::string(152, '\0');
    } else if (name == "getSchedule") {
        std::string image(16, '\0');
        image[0] = 30;
        reply += image;
    } else if (name == "getQuestionnaire") {
        std::string record(728, '\0');
        for (size_t i = 0; i < record.size(); i++) {
            // The pattern 1, 4, 7 and so on, modulo 256, makes a shifted or cut record visible.
            record[i] = static_cast<char>(i * 3 + 1);
        }
        reply += record;
    }
    return reply;
}

void Trace(const std::string &name, int32_t pid, size_t length)
{
    if (sTracePath.empty()) {
        return;
    }
    // Opened and closed for each line, so that nothing is left in a buffer when the "exit" fault
    // ends the process without flushing.
    if (FILE *f = std::fopen(sTracePath.c_str(), "a")) {
        std::fprintf(f, "%s %d %zu\n", name.c_str(), pid, length);
        std::fclose(f);
    }
}

void Hang(const std::atomic<bool> &stop)
{
    while (!stop) {
        pollfd none {};
        // With no descriptors poll is a plain 50 ms sleep. The connection stays open and
        // unanswered, and as there is one thread, nobody else is served until the stop.
        poll(&none, 0, 50);
    }
}

// Set by the "vanish" fault: the listener closes after this connection.
bool sVanished = false;

void Handle(int fd, const std::atomic<bool> &stop)
{
    const std::string target = ReadTarget(fd, stop);
    const size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    const std::string prefix = GamePath() + kPathPart;
    // The base address may carry a folder ("/games/") in front.
    const size_t at = path.find(prefix);
    // The 5 is ".asp" plus at least one character, so the name cut out below is never empty.
    if (at == std::string::npos || path.size() < at + prefix.size() + 5 ||
        path.compare(path.size() - 4, 4, ".asp") != 0) {
        SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // With the game path "/game", "/game/web/enc/lobby/getSchedule.asp" gives "getSchedule".
    const std::string name = path.substr(at + prefix.size(), path.size() - at - prefix.size() - 4);
    const int32_t pid = static_cast<int32_t>(std::strtol(Field(query, "pid").c_str(), nullptr, 10));
    const auto fault = sFaults.find(name);
    const std::string mode = fault != sFaults.end() ? fault->second : "";
    if (mode == "exit") {
        // This fault and the next three come before any check, so they strike the token request
        // too. _Exit ends the process without waiting for the other threads.
        std::_Exit(0);
    }
    if (mode == "close") {
        return;
    }
    if (mode == "vanish") {
        sVanished = true;
        return;
    }
    if (mode == "hang") {
        Hang(stop);
        return;
    }
    const std::string hash = Field(query, "hash");
    // Without "&hash=" this is the first of the two requests and gets a token. The '&' matters: a
    // hash as the first field does not count.
    if (query.find("&hash=") == std::string::npos) {
        size_t length = 32;
        if (mode.rfind("token:", 0) == 0) {
            length = std::strtoul(mode.c_str() + 6, nullptr, 10);
        }
        std::string token;
        for (size_t i = 0; i < length; i++) {
            token.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[sRandom() % 36]);
        }
        // Replaces any earlier token of this pid, so hashes made with the old one stop working.
        sTokens[pid] = token;
        Answer(fd, token);
        return;
    }
    // A reused hash signs with the last token of the pid, which stays.
    const auto token = sTokens.find(pid);
    if (token == sTokens.end() || Sha1Hex(Salt() + token->second) != hash) {
        // The spaces pad the text to 22 characters, the length of the other error texts as well.
        Answer(fd, "error: incorrect hash ");
        return;
    }
    std::string body;
    if (!Unscramble(Field(query, "data"), pid, &body)) {
        Answer(fd, "error: check sum      ");
        return;
    }
    // Written only for requests that passed both checks, but before the "error" fault, so those
    // refused by it are traced too.
    Trace(name, pid, body.size());
    if (mode == "error") {
        Answer(fd, "error: refused        ");
        return;
    }
    std::string reply;
    if (mode == "status6") {
        reply = std::string(1, '\6') + std::string(3, '\0');
    } else {
        const auto given = sReplies.find(name);
        // A given reply replaces the default whole, including its four leading bytes.
        reply = given != sReplies.end() ? given->second : DefaultReply(name, body);
    }
    // The hash covers the Base64 form of the reply between two salts, while the reply itself is
    // sent as plain bytes with the 40 hex digits behind it.
    std::string hex = Sha1Hex(Salt() + EncodeUrlBase64(reply) + Salt());
    if (mode == "badhash") {
        // Always changes the last digit: '0' becomes '1', anything else '0'.
        hex.back() = hex.back() == '0' ? '1' : '0';
    }
    std::string signedReply = mode == "nohash" ? reply : reply + hex;
    if (mode.rfind("short:", 0) == 0) {
        // Cuts the reply together with its hash, so a small N loses the hash first; an N beyond
        // the end changes nothing.
        signedReply = signedReply.substr(0, std::strtoul(mode.c_str() + 6, nullptr, 10));
    }
    Answer(fd, signedReply);
}

void Listen(int listener, const std::atomic<bool> *stop)
{
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                Handle(fd, *stop);
                // Reached for the faults that return without an answer too, so the client sees the
                // connection end.
                shutdown(fd, SHUT_WR);
                close(fd);
            }
            // Leaving the loop closes the listener, so later connections find no server while the
            // rest of the service runs on.
            if (sVanished) {
                break;
            }
        }
    }
    close(listener);
}

bool Pair(const char *value, const char *option, std::string *name, std::string *rest)
{
    const char *equals = std::strchr(value, '=');
    if (equals == nullptr) {
        std::fprintf(stderr, "online-service: %s wants NAME=VALUE\n", option);
        std::exit(2);
    }
    *name = std::string(value, equals);
    *rest = equals + 1;
    return true;
}

} // namespace

bool LobbyWebOption(const std::string &option, const char *value)
{
    std::string name;
    std::string rest;
    if (option == "--lobby-web") {
        sPort = std::atoi(value);
    } else if (option == "--lobby-web-params") {
        sParams = value;
        // Salt, Param and GamePath rely on this length; substr throws when it starts past the end.
        if (sParams.size() < 52) {
            std::fprintf(stderr, "online-service: --lobby-web-params wants 52 characters or more\n");
            std::exit(2);
        }
    } else if (option == "--lobby-web-reply") {
        Pair(value, "--lobby-web-reply", &name, &rest);
        // The file is read now, so changing it later has no effect on the replies.
        sReplies[name] = ReadFile(rest.c_str());
    } else if (option == "--lobby-web-fault") {
        Pair(value, "--lobby-web-fault", &name, &rest);
        sFaults[name] = rest;
    } else if (option == "--lobby-web-trace") {
        sTracePath = value;
    } else {
        return false;
    }
    return true;
}

void StartLobbyWeb(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort));
    servers.emplace_back(Listen, fd, &stop);
}
