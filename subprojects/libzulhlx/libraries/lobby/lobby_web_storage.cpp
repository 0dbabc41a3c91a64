/*
 * Carries out one signed GET at a time as a state machine held in the single record s. A start
 * builds the whole address with room for the hash; Process then issues the HTTP calls, and
 * OnHttpDone moves the state on as the replies arrive. The token reply gives the hash that is
 * written into the address, and the data reply is kept only if its trailing hash matches. The
 * order is Init, a start, Process until the state is failed or done, GetResult, then Shutdown. The
 * saved hash outlives Shutdown, which lets a later request skip the token phase.
 */
#include "lobby_web_storage.h"

#include "base/hlx_error.h"
#include "base/hlx_http.h"
#include "base/hlx_memory.h"
#include "kit/kit_base64.h"
#include "math/math_sha1.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kGamePathMax = 32;
constexpr u32 kAddressMax = 128;

struct Storage {
    s32 state = LOBBY_WEB_STORAGE_IDLE;
    char base[3][kAddressMax] = { "http://lobby.local/", "http://lobby-dev.local/games/",
        "http://lobby-test.local/games/" };
    s32 kind = 0;
    // Nonzero only after the whole parameter string has passed its checks; starts are refused
    // otherwise.
    s32 valid = 0;
    char gamePath[kGamePathMax] = {};
    char salt[LOBBY_WEB_STORAGE_SALT_LENGTH + 1] = {};
    u32 multiplier = 0;
    u32 increment = 0;
    u32 modulus = 0;
    u32 checksumMask = 0;
    char *address = nullptr;
    // Points into address at the 40 hash characters; hashAt[-6] is the '&' of "&hash=".
    char *hashAt = nullptr;
    // The last hash made from a token. Init and Shutdown leave it alone.
    char savedHash[LOBBY_WEB_STORAGE_HASH_LENGTH + 1] = {};
    LobbyWebStorage_Validator validator = nullptr;
    u8 *reply = nullptr;
    // replyLength counts the whole reply, bodyLength leaves out the 40 hash characters at its end.
    u32 replyLength = 0;
    u32 bodyLength = 0;
    // Running state of the payload scrambler, seeded anew for each payload.
    u32 generator = 0;
    bool httpHeld = false;
};
Storage s;

// Keeps an error that is already pending, so the first cause is the one reported.
void Fail()
{
    if (HLXi_IsError() == 0) {
        HLXi_SetError(LOBBY_WEB_STORAGE_ERROR_CLASS, LOBBY_WEB_STORAGE_ERROR_CODE);
    }
    s.state = LOBBY_WEB_STORAGE_FAILED;
}

void FreeReply()
{
    if (s.reply != nullptr) {
        HLX_Free(HLX_ALLOC_KIT, s.reply);
        s.reply = nullptr;
    }
    s.replyLength = 0;
    s.bodyLength = 0;
}

// hashAt points into the address, so the two are dropped together.
void FreeAddress()
{
    if (s.address != nullptr) {
        HLX_Free(HLX_ALLOC_LOBBY_STORAGE, s.address);
        s.address = nullptr;
    }
    s.hashAt = nullptr;
}

// Reads exactly 8 digits of either case and needs no terminator, since the numbers stand back to
// back. value is untouched on failure.
bool ParseHex(const char *text, u32 *value)
{
    u32 v = 0;
    for (int i = 0; i < 8; i++) {
        const char c = text[i];
        u32 digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<u32>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<u32>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<u32>(c - 'A' + 10);
        } else {
            return false;
        }
        v = v << 4 | digit;
    }
    *value = v;
    return true;
}

void SetParameters(const char *parameters)
{
    // Cleared first, so each early return leaves the parameters marked as not valid.
    s.valid = 0;
    if (parameters == nullptr) {
        return;
    }
    const size_t length = std::strlen(parameters);
    // 20 salt characters and four numbers of 8 digits make 52; the game path is the rest and may
    // be empty.
    if (length < 52) {
        return;
    }
    u32 numbers[4];
    for (int i = 0; i < 4; i++) {
        if (!ParseHex(parameters + 20 + 8 * i, &numbers[i])) {
            return;
        }
    }
    const char *path = parameters + 52;
    // A multiplier of 5 mod 8 and an odd increment give the generator its full period for a
    // power-of-two modulus. With such a modulus, 32-bit wrap-around does not change the remainder
    // either. The path limit leaves room for the NUL.
    if (std::strlen(path) >= kGamePathMax || numbers[0] % 8 != 5 || numbers[1] % 2 == 0 || numbers[2] == 0 ||
        (numbers[2] & (numbers[2] - 1)) != 0) {
        return;
    }
    std::memcpy(s.salt, parameters, LOBBY_WEB_STORAGE_SALT_LENGTH);
    s.salt[LOBBY_WEB_STORAGE_SALT_LENGTH] = '\0';
    std::strcpy(s.gamePath, path);
    s.multiplier = numbers[0];
    s.increment = numbers[1];
    s.modulus = numbers[2];
    s.checksumMask = numbers[3];
    s.valid = 1;
}

u32 NextScrambleValue()
{
    s.generator = (s.generator * s.multiplier + s.increment) % s.modulus;
    return s.generator;
}

void ToHex(const u8 *digest, char *hex)
{
    static const char kDigits[] = "0123456789abcdef";
    for (u32 i = 0; i < SHA1_DIGEST_SIZE; i++) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    hex[LOBBY_WEB_STORAGE_HASH_LENGTH] = '\0';
}

u32 DecimalDigits(s32 value)
{
    // The sign counts too: a negative pid must not overrun the address.
    u32 digits = value < 0 ? 2 : 1;
    // Negating as unsigned also works for the lowest s32. For -15 the count starts at 2, the
    // magnitude 15 adds one, and the result is 3.
    u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    while (magnitude >= 10) {
        magnitude /= 10;
        digits++;
    }
    return digits;
}

void OnProgress(s32, const char *, s32, s32, s32, void *) {}

bool CheckReply(const u8 *reply, u32 length)
{
    // At least one body byte has to stand before the hash.
    if (length <= LOBBY_WEB_STORAGE_HASH_LENGTH) {
        return false;
    }
    const u32 body = length - LOBBY_WEB_STORAGE_HASH_LENGTH;
    char hex[LOBBY_WEB_STORAGE_HASH_LENGTH + 1];
    LobbyWebStorage_SignBody(s.salt, reply, body, hex);
    // An empty hex string means SignBody had no memory; such a reply is refused.
    if (hex[0] == '\0' || std::memcmp(hex, reply + body, LOBBY_WEB_STORAGE_HASH_LENGTH) != 0) {
        return false;
    }
    s.bodyLength = body;
    return true;
}

// Called by the HTTP wrapper for both phases; the state tells which reply this is. The buffer is
// only read, and a data reply is copied.
void OnHttpDone(char *buffer, s32 length, s32 result, void *)
{
    if (s.state == LOBBY_WEB_STORAGE_FAILED) {
        return;
    }
    if (result != 0 || length < 0 || (buffer == nullptr && length > 0)) {
        Fail();
        return;
    }
    const u32 size = static_cast<u32>(length);
    if (s.state == LOBBY_WEB_STORAGE_TOKEN) {
        if (size != LOBBY_WEB_STORAGE_TOKEN_LENGTH || s.hashAt == nullptr) {
            Fail();
            return;
        }
        u8 input[LOBBY_WEB_STORAGE_SALT_LENGTH + LOBBY_WEB_STORAGE_TOKEN_LENGTH];
        std::memcpy(input, s.salt, LOBBY_WEB_STORAGE_SALT_LENGTH);
        std::memcpy(input + LOBBY_WEB_STORAGE_SALT_LENGTH, buffer, LOBBY_WEB_STORAGE_TOKEN_LENGTH);
        u8 digest[SHA1_DIGEST_SIZE];
        Sha1_Digest(digest, input, sizeof input);
        char hex[LOBBY_WEB_STORAGE_HASH_LENGTH + 1];
        ToHex(digest, hex);
        std::memcpy(s.hashAt, hex, LOBBY_WEB_STORAGE_HASH_LENGTH);
        // Puts back the '&' that StartRequest had replaced by a NUL, so the address now runs on
        // through hash and data.
        s.hashAt[-6] = '&';
        std::memcpy(s.savedHash, hex, sizeof s.savedHash);
        s.state = LOBBY_WEB_STORAGE_DATA_DUE;
        return;
    }
    if (s.state != LOBBY_WEB_STORAGE_DATA) {
        return;
    }
    if (size >= 6 && std::memcmp(buffer, "error:", 6) == 0) {
        Fail();
        return;
    }
    // Has to come before CheckReply, which sets the bodyLength that FreeReply resets.
    FreeReply();
    if (!CheckReply(reinterpret_cast<const u8 *>(buffer), size) ||
        (s.validator != nullptr && s.validator(reinterpret_cast<const u8 *>(buffer), size, size) == 0)) {
        s.bodyLength = 0;
        Fail();
        return;
    }
    s.reply = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_KIT, size));
    if (s.reply == nullptr) {
        s.bodyLength = 0;
        Fail();
        return;
    }
    std::memcpy(s.reply, buffer, size);
    s.replyLength = size;
    s.state = LOBBY_WEB_STORAGE_DONE;
}

// Builds the address and sets the state; the HTTP call itself is left to Process. With reuseHash,
// an earlier token phase must have filled savedHash. An older address is freed once the arguments
// have passed.
s32 StartRequest(const char *path, s32 pid, const void *data, u32 length, LobbyWebStorage_Validator validator,
    bool reuseHash)
{
    if (s.valid == 0) {
        return 3;
    }
    if (path == nullptr || (data == nullptr && length != 0) || length > 0x10000) {
        return 3;
    }
    FreeAddress();
    const char *base = s.base[s.kind];
    // The 58 covers "?pid=" (5), "&hash=" (6), the hash (40), "&data=" (6) and the NUL. The 12
    // added to the length are the checksum, pid and length words in front of the data.
    const u32 size = static_cast<u32>(std::strlen(base) + std::strlen(s.gamePath) + std::strlen(path)) +
        DecimalDigits(pid) + LobbyWebStorage_Base64Length(length + 12) + 58;
    char *address = static_cast<char *>(HLX_Alloc(HLX_ALLOC_LOBBY_STORAGE, size));
    if (address == nullptr) {
        return 2;
    }
    const int written = std::snprintf(address, size, "%s%s%s?pid=%d&hash=%s&data=", base, s.gamePath, path, pid,
        "0000000000000000000000000000000000000000");
    if (written < 0 || static_cast<u32>(written) >= size) {
        HLX_Free(HLX_ALLOC_LOBBY_STORAGE, address);
        return 2;
    }
    if (!LobbyWebStorage_EncodePayload(pid, data, length, address + written, size - static_cast<u32>(written))) {
        HLX_Free(HLX_ALLOC_LOBBY_STORAGE, address);
        return 2;
    }
    s.address = address;
    // The search starts after the base address, so the same text inside the base is not taken for
    // the hash.
    s.hashAt = std::strstr(address + std::strlen(base), "&hash=") + 6;
    if (reuseHash) {
        std::memcpy(s.hashAt, s.savedHash, LOBBY_WEB_STORAGE_HASH_LENGTH);
        s.state = LOBBY_WEB_STORAGE_DATA_DUE;
    } else {
        // Cuts the address after the pid: the token phase asks for the same address without hash
        // and data.
        s.hashAt[-6] = '\0';
        s.state = LOBBY_WEB_STORAGE_TOKEN_DUE;
    }
    s.validator = validator;
    return 0;
}

} // namespace

void LobbyWebStorage_SetBaseAddress(s32 kind, const char *address)
{
    if (kind < 0 || kind > 2 || address == nullptr || std::strlen(address) >= kAddressMax) {
        return;
    }
    std::strcpy(s.base[kind], address);
}

const char *LobbyWebStorage_GetBaseAddress(s32 kind)
{
    return kind >= 0 && kind <= 2 ? s.base[kind] : "";
}

// Drops the old pointers without freeing them, so Shutdown has to come before a second Init. A
// kind outside 0-2 keeps the former one. Parameters that fail show up only when a start returns 3.
void LobbyWebStorage_Init(s32 kind, const char *parameters)
{
    s.address = nullptr;
    s.hashAt = nullptr;
    s.reply = nullptr;
    s.replyLength = 0;
    s.bodyLength = 0;
    if (kind >= 0 && kind <= 2) {
        s.kind = kind;
    }
    SetParameters(parameters);
    if (!s.httpHeld) {
        s.httpHeld = HLX_InitHttp("lobby") != 0;
    }
    s.state = LOBBY_WEB_STORAGE_READY;
}

s32 LobbyWebStorage_Get(const char *path, s32 pid, const void *data, u32 length, LobbyWebStorage_Validator validator)
{
    return StartRequest(path, pid, data, length, validator, false);
}

s32 LobbyWebStorage_GetWithLastHash(const char *path, s32 pid, const void *data, u32 length,
    LobbyWebStorage_Validator validator)
{
    return StartRequest(path, pid, data, length, validator, true);
}

s32 LobbyWebStorage_Process()
{
    switch (s.state) {
    case LOBBY_WEB_STORAGE_TOKEN_DUE:
    case LOBBY_WEB_STORAGE_DATA_DUE: {
        const s32 next = s.state + 1;
        // Set before the call, so that OnHttpDone finds the waiting state even if it runs inside
        // it. Each due state is directly followed by its waiting state: 4 to 5, 6 to 7.
        s.state = next;
        if (HLX_GetHttpToBuffer(s.address, 0, 1, OnProgress, OnHttpDone, nullptr) < 0) {
            Fail();
        }
        break;
    }
    case LOBBY_WEB_STORAGE_TOKEN:
    case LOBBY_WEB_STORAGE_DATA:
        if (HLX_StepHttp() == 0 || HLXi_IsError() != 0) {
            Fail();
        }
        break;
    case LOBBY_WEB_STORAGE_FAILED:
        Fail();
        break;
    default:
        break;
    }
    return s.state;
}

// The bytes stay owned by the client and last until Shutdown. The length leaves out the signature:
// a reply of 140 bytes gives 100.
const u8 *LobbyWebStorage_GetResult(u32 *length)
{
    if (length != nullptr) {
        *length = s.state == LOBBY_WEB_STORAGE_DONE ? s.bodyLength : 0;
    }
    return s.state == LOBBY_WEB_STORAGE_DONE ? s.reply : nullptr;
}

void LobbyWebStorage_Shutdown()
{
    FreeAddress();
    FreeReply();
    if (s.httpHeld) {
        HLX_ProcessHttp();
        s.httpHeld = false;
    }
    s.state = LOBBY_WEB_STORAGE_IDLE;
}

bool LobbyWebStorage_ParametersValid()
{
    return s.valid != 0;
}

// Full groups with padding: 14 bytes give 16 / 3 = 5 groups, so 20 characters.
u32 LobbyWebStorage_Base64Length(u32 n)
{
    return (n + 2) / 3 * 4;
}

// Layout before base64: 4 checksum bytes, then pid, length and data scrambled. For pid 1 and data
// 03 04 the plain bytes add up to 1 + 2 + 3 + 4 = 10.
bool LobbyWebStorage_EncodePayload(s32 pid, const void *data, u32 length, char *out, u32 capacity)
{
    const u32 n = 8 + length;
    u8 *buffer = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_LOBBY_STORAGE, n + 4));
    if (buffer == nullptr) {
        return false;
    }
    const u32 header[2] = { static_cast<u32>(pid), length };
    for (int w = 0; w < 2; w++) {
        for (int i = 0; i < 4; i++) {
            buffer[4 + 4 * w + i] = static_cast<u8>(header[w] >> (8 * i));
        }
    }
    if (length != 0) {
        std::memcpy(buffer + 12, data, length);
    }
    // The sum is taken over the plain bytes, before the loop below scrambles them, because it also
    // seeds the generator: a sum of 10 gives 0x000A000A.
    u32 sum = 0;
    for (u32 i = 0; i < n; i++) {
        sum += buffer[4 + i];
    }
    s.generator = sum | (sum << 16);
    for (u32 i = 0; i < n; i++) {
        buffer[4 + i] ^= static_cast<u8>(NextScrambleValue() >> 16);
    }
    const u32 check = sum ^ s.checksumMask;
    // The checksum is stored high byte first, unlike the two header words, and is not scrambled.
    buffer[0] = static_cast<u8>(check >> 24);
    buffer[1] = static_cast<u8>(check >> 16);
    buffer[2] = static_cast<u8>(check >> 8);
    buffer[3] = static_cast<u8>(check);
    const u32 written = KitBase64_EncodeUrl(buffer, n + 4, out, capacity);
    HLX_Free(HLX_ALLOC_LOBBY_STORAGE, buffer);
    return written != 0;
}

void LobbyWebStorage_SignBody(const char *salt, const u8 *body, u32 length, char *hex)
{
    // Left empty when memory runs out; CheckReply relies on this.
    hex[0] = '\0';
    const u32 encoded = LobbyWebStorage_Base64Length(length);
    const u32 size = 2 * LOBBY_WEB_STORAGE_SALT_LENGTH + encoded + 1;
    char *buffer = static_cast<char *>(HLX_Alloc(HLX_ALLOC_LOBBY_STORAGE, size));
    if (buffer == nullptr) {
        return;
    }
    std::memcpy(buffer, salt, LOBBY_WEB_STORAGE_SALT_LENGTH);
    if (encoded != 0) {
        KitBase64_EncodeUrl(body, length, buffer + LOBBY_WEB_STORAGE_SALT_LENGTH, encoded + 1);
    }
    // Written after the encoding, so it covers the terminator for which the encoder was given one
    // extra byte.
    std::memcpy(buffer + LOBBY_WEB_STORAGE_SALT_LENGTH + encoded, salt, LOBBY_WEB_STORAGE_SALT_LENGTH);
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, buffer, 2 * LOBBY_WEB_STORAGE_SALT_LENGTH + encoded);
    HLX_Free(HLX_ALLOC_LOBBY_STORAGE, buffer);
    ToHex(digest, hex);
}

const char *LobbyWebStorage_GetAddress()
{
    return s.address;
}

const char *LobbyWebStorage_GetSavedHash()
{
    return s.savedHash;
}

void LobbyWebStorage_ForgetSavedHashForTests()
{
    std::memset(s.savedHash, 0, sizeof s.savedHash);
}
