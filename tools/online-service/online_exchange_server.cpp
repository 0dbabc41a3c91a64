/*
 * Serves a record exchange over HTTP, kept in memory, where clients deposit a 292-byte record,
 * search offers and trade. An action takes two requests: the first, without a hash, gets a random
 * token, and the second carries a hash over that token and scrambled data. Handle checks hash,
 * checksum and pid in that order, then lets a scripted mode, the facility store or Serve make the
 * reply. One thread handles the connections one after another, so the tables need no lock.
 * ExchangeOption must have filled them before StartExchange runs.
 */
#include "online_exchange_server.h"

#include "online_facility_store.h"
#include "online_listen.h"
#include "online_mail_profile.h"

#include "base/hlx_service_settings.h"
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

// ReadFile and the post request enforce this length, which is why the offsets below are used on
// stored records without range checks.
constexpr size_t kRecord = 292;
// A non-zero byte here marks a deposit as exchanged.
constexpr size_t kExchangedAt = 289;
constexpr size_t kDepositIdAt = 264;
constexpr size_t kSpeciesAt = 236;
const char kPrefix[] = "/zirbelxwqz/";

int sPort = -1;
// Built with an explicit length, so the salt needs no terminator. --exchange-keys replaces this
// and the three numbers below together.
std::string sSalt(HLX_WebSalt, HLX_WEB_SALT_LENGTH);
uint32_t sMultiplier = HLX_WebKeystreamMultiplier;
uint32_t sAddend = HLX_WebKeystreamAddend;
uint32_t sMask = HLX_WebCheckMask;
// Scripted replies by request name; facility requests have "battletower/" in front of theirs.
std::map<std::string, std::string> sModes;
// How many more signed requests a mode answers; not listed: all of them.
std::map<std::string, long> sModeTimes;
// One deposit for each pid.
std::map<int32_t, std::string> sDeposits;
std::vector<std::string> sOffers;
// The open token of each pid. Asking again replaces the earlier one.
std::map<int32_t, std::string> sTokens;
std::string sTracePath;
std::string sPostedPath;
// Shared by posted records and by option files whose id is 0.
int32_t sNextId = 1000;
// The fixed seed makes the tokens repeat from run to run when the requests come in the same order.
std::mt19937 sRandom { 2027 };

// Runs parallel to kLines. Scripted finds a line by its name here, while Unscramble and Handle use
// fixed indexes, so a change of order must be made in all of them.
const char *const kLineNames[] = { "checksum", "pid", "length", "notfound", "expired", "hash" };
// Each line is padded with spaces to 22 characters.
const char *const kLines[] = {
    "error: check sum      ",
    "error: pid            ",
    "error: data length    ",
    "error: token not found",
    "error: token expired  ",
    "error: incorrect hash ",
};

// A file that cannot be read counts as empty, so it ends the process just like one of the wrong
// length.
std::string ReadFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        data.clear();
    }
    if (data.size() != kRecord) {
        std::fprintf(stderr, "online-service: %s is not a 292-byte record\n", path);
        std::exit(2);
    }
    return data;
}

// Little-endian whatever the host: E8 03 00 00 reads as 1000. The caller makes sure that four
// bytes exist at the offset. Without the unsigned cast, a byte above 7F would spread its sign over
// the higher bits.
int32_t Read32(const std::string &data, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; i++) {
        v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (i * 8);
    }
    return static_cast<int32_t>(v);
}

void Write32(std::string &data, size_t at, int32_t value)
{
    for (size_t i = 0; i < 4; i++) {
        data[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (i * 8));
    }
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

// Error lines and one-byte codes also go out with status 200, so only the body tells them from a
// success.
void Answer(int fd, const std::string &body)
{
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
}

// The request line's target; empty when the peer left or sent too much.
std::string ReadTarget(int fd, const std::atomic<bool> &stop)
{
    std::string in;
    char buffer[2048];
    while (in.find("\r\n\r\n") == std::string::npos) {
        pollfd p { fd, POLLIN, 0 };
        if (stop || in.size() > 16384) {
            return "";
        }
        // The short wait brings the loop back to the stop check while the peer is quiet.
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return "";
        }
        in.append(buffer, static_cast<size_t>(n));
    }
    // "GET /a?b HTTP/1.1" gives "/a?b". Without two spaces the target is empty, which Handle
    // answers with a 404.
    size_t start = in.find(' ');
    size_t end = start == std::string::npos ? start : in.find(' ', start + 1);
    return end == std::string::npos ? "" : in.substr(start + 1, end - start - 1);
}

// Compares at the start of a pair, so "xpid=1" does not match "pid". The first of several wins,
// and the value is not unescaped. A missing field and an empty one look the same to the caller.
std::string Field(const std::string &query, const char *name)
{
    const std::string key = std::string(name) + "=";
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) {
            end = query.size();
        }
        if (query.compare(at, key.size(), key) == 0) {
            return query.substr(at + key.size(), end - at - key.size());
        }
        at = end + 1;
    }
    return "";
}

// Strict, unlike a decoder that skips what it does not know: a length that is no multiple of four,
// a foreign character or a misplaced '=' fails. "QQ==" gives the single byte "A". Empty text
// succeeds with no bytes.
bool DecodeUrlBase64(const std::string &text, std::string *out)
{
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    if (text.size() % 4 != 0) {
        return false;
    }
    out->clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        int pads = 0;
        for (size_t j = 0; j < 4; j++) {
            const char c = text[i + j];
            size_t v = 0;
            // Padding may stand only in the last two places of the last group. Once one is seen,
            // the next branch refuses anything else after it.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                pads++;
            } else if (pads != 0 || (v = kAlphabet.find(c)) == std::string::npos) {
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(v);
        }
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

// SHA-1 over the salt followed by the token. The digits are lowercase and Handle compares the text
// exactly, so an uppercase hash is refused.
std::string HashHex(const std::string &token)
{
    const std::string text = sSalt + token;
    uint8_t digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, text.data(), static_cast<uint32_t>(text.size()));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

// The body in the clear, or the error line that refuses it.
const char *Unscramble(const std::string &data, int32_t pid, std::string *body)
{
    std::string plain;
    // Eight bytes are the least: four for the check word and four for the pid.
    if (!DecodeUrlBase64(data, &plain) || plain.size() < 8) {
        return kLines[2];
    }
    // The check word is big-endian, while the pid after it is little-endian.
    uint32_t check = 0;
    for (size_t i = 0; i < 4; i++) {
        check = (check << 8) | static_cast<uint8_t>(plain[i]);
    }
    // Removing the mask leaves the byte sum of the clear text, which also seeds the keystream:
    // 0x0123 gives the state 0x01230123.
    const uint32_t sum = check ^ sMask;
    uint32_t state = sum | (sum << 16);
    uint32_t again = 0;
    for (size_t i = 4; i < plain.size(); i++) {
        // The state advances before each byte, the pid's bytes included, and keeps 31 bits. The
        // cast below uses just bits 16 to 23 of it.
        state = (state * sMultiplier + sAddend) & 0x7FFF'FFFFu;
        plain[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) ^ (state >> 16));
        again += static_cast<uint8_t>(plain[i]);
    }
    // The sum is taken over the decoded bytes, so it can be compared only after the loop. It comes
    // before the pid test because a pid from badly decoded data means nothing.
    if (again != sum) {
        return kLines[0];
    }
    // The pid inside the data must equal the one in the query.
    if (Read32(plain, 4) != pid) {
        return kLines[1];
    }
    *body = plain.substr(8);
    return nullptr;
}

// The code is a raw byte, not a digit. The explicit length keeps code 0 a body of one byte.
std::string Code(int code)
{
    return std::string(1, static_cast<char>(code));
}

// Makes the reply for a mode. Setting close asks for the connection to end without a reply. A mode
// that matches nothing here, such as "token:N", clears handled and the request is served as usual.
std::string Scripted(const std::string &mode, bool *close, bool *handled, const std::atomic<bool> &stop)
{
    *handled = true;
    auto line = [](const std::string &which) -> std::string {
        for (size_t i = 0; i < 6; i++) {
            if (which == kLineNames[i]) {
                return kLines[i];
            }
        }
        return "error: unknown line   ";
    };
    if (mode.rfind("code:", 0) == 0) {
        return Code(std::atoi(mode.c_str() + 5));
    }
    if (mode.rfind("size:", 0) == 0) {
        std::string out(std::strtoul(mode.c_str() + 5, nullptr, 10), '\0');
        for (size_t i = 0; i < out.size(); i++) {
            // A fixed pattern of 1, 8, 15 and so on, cut to a byte, which repeats after 256 bytes.
            out[i] = static_cast<char>(i * 7 + 1);
        }
        return out;
    }
    if (mode.rfind("words:", 0) == 0) {
        // Two 32-bit words, little-endian: the profile's reply.
        std::string out;
        const char *at = mode.c_str() + 6;
        for (int word = 0; word < 2; word++) {
            char *end = nullptr;
            // "words:1,-1" gives 01 00 00 00 FF FF FF FF. A missing second number reads as 0.
            const uint32_t v = static_cast<uint32_t>(std::strtol(at, &end, 10));
            for (int i = 0; i < 4; i++) {
                out.push_back(static_cast<char>(v >> (8 * i)));
            }
            at = *end == ',' ? end + 1 : end;
        }
        return out;
    }
    if (mode.rfind("line:", 0) == 0) {
        return line(mode.substr(5));
    }
    if (mode.rfind("line-short:", 0) == 0) {
        // One character less than a full line.
        return line(mode.substr(11)).substr(0, 21);
    }
    if (mode.rfind("line-off:", 0) == 0) {
        std::string l = line(mode.substr(9));
        // Keeps the length and changes just the last character, whichever it was.
        l.back() = l.back() == ' ' ? '.' : ' ';
        return l;
    }
    if (mode == "close") {
        *close = true;
        return "";
    }
    if (mode == "silent") {
        // Handle runs in the listener's thread, so no other connection is served until the stop.
        while (!stop) {
            pollfd none {};
            poll(&none, 0, 50); // the request held, never answered
        }
        *close = true;
        return "";
    }
    if (mode == "exit") {
        std::_Exit(0); // the service vanishes with the request unanswered
    }
    *handled = false;
    return "";
}

// Carries out one request that passed the checks. Refusals are single-byte codes, while records go
// back whole, so a reply's length tells the two apart.
std::string Serve(const std::string &name, int32_t pid, const std::string &body)
{
    if (name == "post") {
        if (body.size() != kRecord) {
            return Code(5);
        }
        // A second post is refused and the stored record stays as it was.
        if (sDeposits.count(pid) != 0) {
            return Code(7);
        }
        // The file gets the record as it arrived, before the id and the mark are written into it.
        if (!sPostedPath.empty()) {
            if (FILE *f = std::fopen(sPostedPath.c_str(), "wb")) {
                std::fwrite(body.data(), 1, body.size(), f);
                std::fclose(f);
            }
        }
        std::string record = body;
        // The service sets the id and clears the mark itself, whatever the client sent in those
        // bytes.
        Write32(record, kDepositIdAt, sNextId++);
        record[kExchangedAt] = 0;
        sDeposits[pid] = record;
        return Code(1);
    }
    // The finishing steps check only the length; the first step has already changed the tables.
    if (name == "post_finish" || name == "exchange_finish") {
        return Code(body.size() == 8 ? 1 : 5);
    }
    auto own = sDeposits.find(pid);
    if (name == "get") {
        return own != sDeposits.end() ? own->second : Code(5);
    }
    if (name == "result") {
        if (own == sDeposits.end()) {
            return Code(5);
        }
        // Code 4 means the deposit is there but not yet exchanged; "get" hands it out in either
        // state.
        return own->second[kExchangedAt] != 0 ? own->second : Code(4);
    }
    if (name == "delete" || name == "return") {
        if (own == sDeposits.end()) {
            return Code(5);
        }
        // An exchanged deposit cannot be returned, but "delete" still removes it.
        if (name == "return" && own->second[kExchangedAt] != 0) {
            return Code(3);
        }
        sDeposits.erase(own);
        return Code(1);
    }
    if (name == "search") {
        if (body.size() != 7 && body.size() != 8) {
            return Code(5);
        }
        // Read as a signed byte, so a value such as 200 becomes -56 and no offer is listed. The
        // length check above makes the index valid.
        const int count = static_cast<int8_t>(body[6]);
        const uint16_t species = static_cast<uint16_t>(static_cast<uint8_t>(body[0]) | static_cast<uint8_t>(body[1]) << 8);
        std::string out;
        for (const std::string &offer : sOffers) {
            const uint16_t offered = static_cast<uint16_t>(static_cast<uint8_t>(offer[kSpeciesAt])
                | static_cast<uint8_t>(offer[kSpeciesAt + 1]) << 8);
            // The reply's length tells how many offers it already holds: 584 bytes are two.
            if (static_cast<int>(out.size() / kRecord) < count && offered == species) {
                out += offer;
            }
        }
        return out;
    }
    if (name == "exchange") {
        if (body.size() != kRecord + 4) {
            return Code(5);
        }
        // The wanted offer's id follows the 292 bytes of the given record.
        const int32_t id = Read32(body, kRecord);
        for (size_t i = 0; i < sOffers.size(); i++) {
            if (Read32(sOffers[i], kDepositIdAt) == id) {
                // Copied before the erase destroys the entry. Since the offer leaves the list, a
                // second request for the same id gets code 2.
                std::string taken = sOffers[i];
                sOffers.erase(sOffers.begin() + static_cast<long>(i));
                // The player's creature stays with the service (the posted file shows it).
                const std::string given = body.substr(0, kRecord);
                if (!sPostedPath.empty()) {
                    if (FILE *f = std::fopen(sPostedPath.c_str(), "wb")) {
                        std::fwrite(given.data(), 1, given.size(), f);
                        std::fclose(f);
                    }
                }
                return taken;
            }
        }
        return Code(2);
    }
    if (name == "info") {
        return Code(1);
    }
    // The mail profile store sees the request first; a body it declines falls to the plain length
    // test below.
    if (std::string mail; name == "setProfile" && MailProfileServe(pid, body, &mail)) {
        return mail;
    }
    if (name == "setProfile") {
        return body.size() == 100 ? std::string(8, '\0') : Code(5);
    }
    return Code(5);
}

void Trace(const std::string &name, int32_t pid, size_t length)
{
    if (sTracePath.empty()) {
        return;
    }
    // Opened and closed for each line, so a reader sees the line at once. A post by pid 7 gives
    // "post 7 292".
    if (FILE *f = std::fopen(sTracePath.c_str(), "a")) {
        std::fprintf(f, "%s %d %zu\n", name.c_str(), pid, length);
        std::fclose(f);
    }
}

void Handle(int fd, const std::atomic<bool> &stop)
{
    const std::string target = ReadTarget(fd, stop);
    const size_t question = target.find('?');
    std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    if (path.rfind(kPrefix, 0) != 0 || path.size() < 5 || path.compare(path.size() - 4, 4, ".asp") != 0) {
        SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // Takes the part after the last slash without ".asp": the 5 is that ending plus the slash
    // itself. Directories in between are dropped, so "/zirbelxwqz/post.asp" gives "post".
    std::string name = path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 5);
    if (path.rfind("/zirbelxwqz/battletower/", 0) == 0) {
        name = "battletower/" + name; // the facility's names apart from the exchange's
    }
    const int32_t pid = static_cast<int32_t>(std::strtol(Field(query, "pid").c_str(), nullptr, 10));
    auto mode = sModes.find(name);
    const std::string hash = Field(query, "hash");
    // The first request of the pair. A scripted mode has no effect on it, apart from "token:N",
    // which sets the token's length.
    if (hash.empty()) {
        std::string token;
        size_t length = 32;
        if (mode != sModes.end() && mode->second.rfind("token:", 0) == 0) {
            length = std::strtoul(mode->second.c_str() + 6, nullptr, 10);
        }
        for (size_t i = 0; i < length; i++) {
            token.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[sRandom() % 36]);
        }
        sTokens[pid] = token;
        Answer(fd, token);
        return;
    }
    const auto token = sTokens.find(pid);
    if (token == sTokens.end()) {
        Answer(fd, kLines[3]);
        return;
    }
    // Compared before the erase, which ends the life of the entry. The token goes even when the
    // hash is wrong, so it is good for one try.
    const bool signedWell = HashHex(token->second) == hash;
    sTokens.erase(token);
    if (!signedWell) {
        Answer(fd, kLines[5]);
        return;
    }
    std::string body;
    if (const char *refused = Unscramble(Field(query, "data"), pid, &body)) {
        Answer(fd, refused);
        return;
    }
    // Only requests that passed every check are traced, including those a scripted mode then
    // answers.
    Trace(name, pid, body.size());
    // Token requests returned earlier and do not use up the count. With "close*2", two signed
    // requests are dropped and the third is served normally.
    if (const auto times = sModeTimes.find(name); mode != sModes.end() && times != sModeTimes.end()) {
        if (times->second <= 0) {
            mode = sModes.end();
        } else {
            times->second--;
        }
    }
    if (mode != sModes.end()) {
        bool close = false;
        bool handled = false;
        std::string reply = Scripted(mode->second, &close, &handled, stop);
        if (close) {
            return;
        }
        if (handled) {
            Answer(fd, reply);
            return;
        }
    }
    std::string facility;
    // Serve gets just the names the facility store declines.
    Answer(fd, FacilityServe(name, body, &facility) ? facility : Serve(name, pid, body));
}

void Listen(int listener, const std::atomic<bool> *stop)
{
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                Handle(fd, *stop);
                // Handle leaves the socket open on all its paths, the scripted close among them,
                // so the connection ends here.
                shutdown(fd, SHUT_WR);
                close(fd);
            }
        }
    }
    close(listener);
}

// Base 0 accepts decimal, hexadecimal with 0x and octal with a leading 0.
uint32_t Number(const char *text)
{
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
}

} // namespace

bool ExchangeOption(const std::string &option, const char *value)
{
    if (MailProfileOption(option, value)) {
        return true;
    }
    if (option == "--exchange") {
        sPort = std::atoi(value);
    } else if (option == "--exchange-keys") {
        std::string text = value;
        size_t a = text.find(',');
        size_t b = a == std::string::npos ? a : text.find(',', a + 1);
        size_t c = b == std::string::npos ? b : text.find(',', b + 1);
        // A missing comma carries through to c, so one test finds it. The salt must have exactly
        // the built-in length and cannot contain a comma.
        if (c == std::string::npos || a != HLX_WEB_SALT_LENGTH) {
            std::fprintf(stderr, "online-service: --exchange-keys wants SALT,MULTIPLIER,ADDEND,MASK\n");
            std::exit(2);
        }
        sSalt = text.substr(0, a);
        sMultiplier = Number(text.c_str() + a + 1);
        sAddend = Number(text.c_str() + b + 1);
        sMask = Number(text.c_str() + c + 1);
    } else if (option == "--exchange-deposit") {
        const char *equals = std::strchr(value, '=');
        if (equals == nullptr) {
            std::fprintf(stderr, "online-service: --exchange-deposit wants PID=FILE\n");
            std::exit(2);
        }
        std::string record = ReadFile(equals + 1);
        // An id of 0 in the file asks for the next free number; another id is kept, so a test can
        // know it beforehand.
        if (Read32(record, kDepositIdAt) == 0) {
            Write32(record, kDepositIdAt, sNextId++);
        }
        sDeposits[static_cast<int32_t>(std::strtol(value, nullptr, 10))] = record;
    } else if (option == "--exchange-offer") {
        std::string record = ReadFile(value);
        if (Read32(record, kDepositIdAt) == 0) {
            Write32(record, kDepositIdAt, sNextId++);
        }
        sOffers.push_back(record);
    } else if (option == "--exchange-reply") {
        const char *equals = std::strchr(value, '=');
        if (equals == nullptr) {
            std::fprintf(stderr, "online-service: --exchange-reply wants NAME=MODE\n");
            std::exit(2);
        }
        std::string mode = equals + 1;
        // The last '*' splits off the count: "code:3*2" is the mode "code:3" for two requests.
        if (const size_t star = mode.rfind('*'); star != std::string::npos) {
            sModeTimes[std::string(value, equals)] = std::strtol(mode.c_str() + star + 1, nullptr, 10);
            mode.erase(star);
        }
        sModes[std::string(value, equals)] = mode;
    } else if (option == "--exchange-trace") {
        sTracePath = value;
    } else if (option == "--exchange-posted") {
        sPostedPath = value;
    } else {
        return false;
    }
    return true;
}

void StartExchange(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort));
    // The thread keeps the address of stop, so the flag must outlive it.
    servers.emplace_back(Listen, fd, &stop);
}
