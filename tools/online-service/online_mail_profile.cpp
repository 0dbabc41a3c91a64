/*
 * Serves mail registration as a two-step exchange. A first record stores four random digits under
 * the player's pid and appends the full code to a file; a later record carrying digits is checked
 * against that entry. MailProfileOption writes its settings without the lock, so options must be
 * taken before requests are served; the lock guards the map, the generator and the file.
 */
#include "online_mail_profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>

namespace {

constexpr size_t kRecord = 100;
constexpr size_t kAddressAt = 36;
constexpr size_t kAddressSize = 56;
constexpr size_t kRandomAt = 96;
constexpr size_t kCodeAt = 98;
constexpr unsigned kNoCode = 0xFFFF;

std::mutex sLock;
std::string sMailPath;
std::map<int, unsigned> sWaiting; // pid -> the four digits mailed
// The fixed seed makes each run deal the same sequence of digits.
std::mt19937 sRandom { 271 };
bool sConfirmScripted = false;
bool sConfirmExits = false;
uint32_t sConfirmWords[2] = {};

unsigned Read16(const std::string &body, size_t at)
{
    return static_cast<uint8_t>(body[at]) | static_cast<unsigned>(static_cast<uint8_t>(body[at + 1])) << 8;
}

std::string Words(uint32_t a, uint32_t b)
{
    std::string out;
    for (uint32_t v : { a, b }) {
        for (int i = 0; i < 4; i++) {
            out.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    return out;
}

} // namespace

bool MailProfileOption(const std::string &option, const char *value)
{
    if (option == "--exchange-mail") {
        sMailPath = value;
        return true;
    }
    if (option == "--exchange-mail-confirm" && std::string(value) == "exit") {
        sConfirmExits = true;
        return true;
    }
    if (option == "--exchange-mail-confirm") {
        char *end = nullptr;
        sConfirmWords[0] = static_cast<uint32_t>(std::strtol(value, &end, 10));
        // For "5,7" end stops at the comma and the second word is 7; for "5" it stops at the
        // terminator and the second word is 0.
        sConfirmWords[1] = static_cast<uint32_t>(std::strtol(*end == ',' ? end + 1 : end, nullptr, 10));
        sConfirmScripted = true;
        return true;
    }
    return false;
}

bool MailProfileServe(int pid, const std::string &body, std::string *reply)
{
    if (sMailPath.empty() || body.size() != kRecord || body[kAddressAt] == '\0') {
        return false;
    }
    std::string address;
    for (size_t i = kAddressAt; i < kAddressAt + kAddressSize && body[i] != '\0'; i++) {
        address.push_back(body[i]);
    }
    const std::lock_guard<std::mutex> hold(sLock);
    const unsigned code = Read16(body, kCodeAt);
    if (code == kNoCode) {
        const unsigned digits = static_cast<unsigned>(sRandom() % 10'000);
        // A repeated registration overwrites the digits, so just the newest code can confirm.
        sWaiting[pid] = digits;
        if (FILE *f = std::fopen(sMailPath.c_str(), "a")) {
            // Zero padding keeps the code at seven digits: a random field of 1234 and digits 56
            // give 2340056.
            std::fprintf(f, "%d %s %03u%04u\n", pid, address.c_str(), Read16(body, kRandomAt) % 1000, digits);
            std::fclose(f);
        }
        *reply = Words(0, 1);
        return true;
    }
    auto waiting = sWaiting.find(pid);
    if (sConfirmExits) {
        std::_Exit(0); // the service vanishes between the registration and the confirmation
    }
    if (sConfirmScripted) {
        *reply = Words(sConfirmWords[0], sConfirmWords[1]);
    } else if (waiting == sWaiting.end()) {
        *reply = Words(0, 1);
    } else if (waiting->second == code) {
        // A code confirms once; a wrong number leaves the entry waiting for another try.
        sWaiting.erase(waiting);
        *reply = Words(0, 0);
    } else {
        *reply = Words(0, 3);
    }
    return true;
}
