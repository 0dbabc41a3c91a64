/*
 * Answers HTTP form posts from a table of test files that the options fill. DownloadOption stores
 * the port, token, files and scripted replies in file-wide tables; StartDownload then starts a
 * listener thread, which starts one thread per connection. Such a thread reads a request, decodes
 * its form and sends a scripted reply or the one Answer picks, until the peer leaves or a send
 * fails. The option tables are read without a lock, so they must be complete before StartDownload
 * runs; while serving, only the set of open sockets changes, under sOpenLock.
 */
#include "online_download.h"
#include "online_listen.h"

#include "base/hlx_service_settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Selected matches the attributes. A filled size goes into list lines as given, so a list can
// disagree with the contents; an empty one is replaced by the length of bytes.
struct File {
    std::string name;
    std::string attributes[3];
    std::string text;
    std::string size;
    std::string bytes;
};

int sPort = -1;
std::string sToken;
std::vector<File> sFiles;
// Keys are ACTION or ACTION/ATTR1, and the longer key is looked up first.
std::map<std::string, std::string> sReturnCodes;
// Whole replies under the same kind of keys, sent before the game code, password or token is
// checked.
std::map<std::string, std::string> sReplies;
std::set<std::string> sSlow;
std::mutex sOpenLock;
// Sockets being served, so that Listen can wake their threads at the stop.
std::set<int> sOpen;

// A character's position is its value, so the order matters. Padding is '*', which is not in the
// table.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";

// Three bytes become four characters. The single byte "A" (0x41) makes the word 0x410000, whose
// first two indexes are both 16, so the result is "QQ**".
std::string Encode(const std::string &data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        size_t left = data.size() - i;
        unsigned word = unsigned(u_char(data[i])) << 16 | (left > 1 ? unsigned(u_char(data[i + 1])) << 8 : 0) |
            (left > 2 ? unsigned(u_char(data[i + 2])) : 0);
        out += kAlphabet[word >> 18 & 63];
        out += kAlphabet[word >> 12 & 63];
        out += left > 1 ? kAlphabet[word >> 6 & 63] : '*';
        out += left > 2 ? kAlphabet[word & 63] : '*';
    }
    return out;
}

// Ends at the first character outside the alphabet, which is how the padding stops it, and drops
// leftover bits: "QQ**" yields 12 bits, of which 8 make "A".
std::string Decode(const std::string &text)
{
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (char c : text) {
        // strchr would find the table's own terminator for a zero byte and give index 64, so that
        // byte is ruled out first.
        const char *at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
        if (at == nullptr) {
            break;
        }
        bits = bits << 6 | unsigned(at - kAlphabet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += char(bits >> held & 0xFF);
        }
    }
    return out;
}

// A '%' without two characters after it is kept as it is.
std::string Unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The form's fields, decoded.
std::map<std::string, std::string> FormOf(const std::string &body)
{
    std::map<std::string, std::string> form;
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        end = end == std::string::npos ? body.size() : end;
        std::string pair = body.substr(at, end - at);
        size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            // The pair is split before unescaping, so an escaped '&' or '=' cannot cut a field.
            // Only values are in base64; of duplicate names the last one stays.
            form[Unescape(pair.substr(0, equals))] = Decode(Unescape(pair.substr(equals + 1)));
        }
        at = end + 1;
    }
    return form;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer into a
// false return instead of a signal that ends the process.
bool Send(int fd, const std::string &data)
{
    size_t at = 0;
    while (at < data.size()) {
        ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        at += size_t(n);
    }
    return true;
}

// A slow file's reply goes out in pieces: its header, then the body a
// little at a time.
bool SendPaced(int fd, const std::string &reply, bool slow)
{
    if (!slow) {
        return Send(fd, reply);
    }
    size_t body = reply.find("\r\n\r\n");
    body = body == std::string::npos ? reply.size() : body + 4;
    if (!Send(fd, reply.substr(0, body))) {
        return false;
    }
    // A body of 1300 bytes goes out as 512, 512 and 276 bytes, with a pause before each piece.
    for (size_t at = body; at < reply.size(); at += 512) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (!Send(fd, reply.substr(at, 512))) {
            return false;
        }
    }
    return true;
}

// One request's head and body; false when the peer left first.
bool ReadRequest(int fd, std::string *head, std::string *body)
{
    head->clear();
    char byte;
    // Read byte by byte, because anything taken past the blank line would be lost to the body or
    // to the next request on this connection.
    while (head->size() < 65536) {
        if (recv(fd, &byte, 1, 0) != 1) {
            return false;
        }
        *head += byte;
        if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) {
            break;
        }
    }
    size_t length = 0;
    for (size_t at = head->find("\r\n"); at != std::string::npos; at = head->find("\r\n", at + 2)) {
        // The offset 2 skips the line break and 17 also skips the 15 characters of the header's
        // name; strtoul passes over the space.
        if (strncasecmp(head->c_str() + at + 2, "Content-Length:", 15) == 0) {
            length = std::strtoul(head->c_str() + at + 17, nullptr, 10);
        }
    }
    // Checked before the body is allocated; a longer one ends the connection without a reply.
    if (length > (1u << 20)) {
        return false;
    }
    body->assign(length, '\0');
    size_t got = 0;
    while (got < length) {
        ssize_t n = recv(fd, body->data() + got, length - got, 0);
        if (n <= 0) {
            return false;
        }
        got += size_t(n);
    }
    return true;
}

std::string Ok(const std::string &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string ReturnCode(const std::string &code)
{
    // Keeps the last three characters: "7" becomes "0007" and then "007".
    std::string digits = (std::string(3, '0') + code).substr(code.size());
    std::string body = "returncd=" + Encode(digits) + "&retry=0";
    return "HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A missing or empty attribute in the form selects every value; others must match exactly.
bool Selected(const File &f, const std::map<std::string, std::string> &form)
{
    static const char *const kNames[] = { "attr1", "attr2", "attr3" };
    for (int i = 0; i < 3; i++) {
        auto at = form.find(kNames[i]);
        if (at != form.end() && !at->second.empty() && at->second != f.attributes[i]) {
            return false;
        }
    }
    return true;
}

// The reply to one form, or an empty text for a scripted reply sent already.
std::string Answer(const std::map<std::string, std::string> &form)
{
    auto field = [&form](const char *name) {
        auto at = form.find(name);
        return at == form.end() ? std::string() : at->second;
    };
    std::string action = field("action");
    if (field("gamecd") != HLX_DownloadGameCode || field("passwd") != HLX_DownloadPassword) {
        return ReturnCode("101");
    }
    if (field("token").empty() || (!sToken.empty() && field("token") != sToken)) {
        return ReturnCode("102");
    }
    // Scripted codes come after the credential checks, so a request with a bad token still gets
    // 102.
    auto scripted = sReturnCodes.find(action + "/" + field("attr1"));
    if (scripted == sReturnCodes.end()) {
        scripted = sReturnCodes.find(action);
    }
    if (scripted != sReturnCodes.end()) {
        return ReturnCode(scripted->second);
    }
    std::vector<const File *> chosen;
    for (const File &f : sFiles) {
        if (Selected(f, form)) {
            chosen.push_back(&f);
        }
    }
    if (action == "count") {
        return Ok(std::to_string(chosen.size()));
    }
    if (action == "list") {
        size_t offset = std::strtoul(field("offset").c_str(), nullptr, 10);
        size_t number = std::strtoul(field("num").c_str(), nullptr, 10);
        std::string body;
        // An offset past the end gives an empty list, not an error. With four files chosen, offset
        // 2 and num 3 list the last two.
        for (size_t i = offset; i < chosen.size() && i < offset + number; i++) {
            const File &f = *chosen[i];
            std::string size = f.size.empty() ? std::to_string(f.bytes.size()) : f.size;
            body += f.name + "\t" + Encode(f.text) + "\t" + f.attributes[0] + "\t" + f.attributes[1] + "\t" +
                f.attributes[2] + "\t" + size + "\r\n";
        }
        return Ok(body);
    }
    if (action == "contents") {
        // Searches the chosen files only, so a known name with the wrong attributes also gets 104.
        for (const File *f : chosen) {
            if (f->name == field("contents")) {
                return Ok(f->bytes);
            }
        }
        return ReturnCode("104");
    }
    return ReturnCode("103");
}

void Serve(int fd)
{
    std::string head;
    std::string body;
    while (ReadRequest(fd, &head, &body)) {
        std::map<std::string, std::string> form = FormOf(body);
        // The lookups add empty fields where the form has none, which Selected treats like missing
        // ones.
        auto scripted = sReplies.find(form["action"] + "/" + form["attr1"]);
        if (scripted == sReplies.end()) {
            scripted = sReplies.find(form["action"]);
        }
        if (head.rfind("POST /download ", 0) != 0) {
            if (!Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")) {
                break;
            }
        } else if (scripted != sReplies.end()) {
            Send(fd, scripted->second);
            break;
        } else if (!SendPaced(fd, Answer(form), form["action"] == "contents" && sSlow.count(form["contents"]) != 0)) {
            break;
        }
    }
    {
        // Taken out before the close: afterwards the system may reuse the number, and Listen could
        // shut down a stranger's socket.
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
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                // Held until the thread exists, so Serve cannot erase the socket before it is in
                // the set.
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
            // Wakes threads blocked in recv or send; without it the joins below would wait for the
            // clients to leave. Serve still does the closing.
            shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread &t : serving) {
        t.join();
    }
}

[[noreturn]] void Refuse(const std::string &option, const char *form)
{
    std::fprintf(stderr, "online-service: %s wants %s\n", option.c_str(), form);
    std::exit(2);
}

// Only the first six bars split, so BYTES may hold more: "a|1|2|3|t||x|y" has an empty size and
// the bytes "x|y".
File FileOf(const std::string &option, const std::string &spec)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (int i = 0; i < 6; i++) {
        size_t bar = spec.find('|', at);
        if (bar == std::string::npos) {
            Refuse(option, "NAME|ATTR1|ATTR2|ATTR3|TEXT|SIZE|BYTES");
        }
        parts.push_back(spec.substr(at, bar - at));
        at = bar + 1;
    }
    return File { parts[0], { parts[1], parts[2], parts[3] }, parts[4], parts[5], spec.substr(at) };
}

// Two hex digits a byte; anything else ends the bytes.
std::string FromHex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) {
            break;
        }
        out += static_cast<char>(value);
    }
    return out;
}

} // namespace

bool DownloadOption(const std::string &option, const char *value)
{
    if (option == "--download") {
        sPort = std::atoi(value);
    } else if (option == "--download-token") {
        sToken = value;
    } else if (option == "--download-slow") {
        sSlow.insert(value);
    } else if (option == "--download-file") {
        sFiles.push_back(FileOf(option, value));
    } else if (option == "--download-file-hex") {
        File file = FileOf(option, value);
        // Decoded here, so that a list counts the real bytes and not the digits.
        file.bytes = FromHex(file.bytes);
        sFiles.push_back(file);
    } else if (option == "--download-returncd" || option == "--download-reply") {
        // The first '=' splits, so the value may contain others.
        const char *equals = std::strchr(value, '=');
        if (equals == nullptr) {
            Refuse(option, "ACTION=VALUE");
        }
        auto &table = option == "--download-reply" ? sReplies : sReturnCodes;
        table[std::string(value, equals)] = equals + 1;
    } else {
        return false;
    }
    return true;
}

void StartDownload(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    int fd = OnlineService_Open(SOCK_STREAM, "127.0.0.1", unsigned(sPort));
    // The thread keeps the address of stop, which must outlive it.
    servers.emplace_back(Listen, fd, &stop);
}
