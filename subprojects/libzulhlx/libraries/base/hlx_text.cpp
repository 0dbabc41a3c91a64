#include "base/hlx_text.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";
constexpr char kPad = '*';

// Appends c at text[at] when it fits below the limit with a terminator.
u32 Put(char *text, u32 at, const char *part)
{
    for (; *part != '\0' && at + 1 < HLX_KEY_VALUE_TEXT_MAX; part++) {
        text[at++] = *part;
    }
    text[at] = '\0';
    return at;
}

u32 AppendPair(char *text, u32 at, const char *key, const char *value, char delimiter)
{
    const char delim[2] = { delimiter, '\0' };
    at = Put(text, at, delim);
    at = Put(text, at, key);
    at = Put(text, at, delim);
    return Put(text, at, value);
}

s32 DecodeChar(char c)
{
    const char *at = std::strchr(kAlphabet, c);
    return c != '\0' && at != nullptr ? static_cast<s32>(at - kAlphabet) : -1;
}

} // namespace

s32 HLX_FormatKeyValue(const char *key, const char *value, char *text, char delimiter)
{
    if (text == nullptr || key == nullptr || value == nullptr) {
        return 0;
    }
    text[0] = '\0';
    return static_cast<s32>(AppendPair(text, 0, key, value, delimiter));
}

s32 HLX_AppendKeyValue(const char *key, const char *value, char *text, char delimiter)
{
    if (text == nullptr || key == nullptr || value == nullptr) {
        return 0;
    }
    const u32 length = static_cast<u32>(strnlen(text, HLX_KEY_VALUE_TEXT_MAX - 1));
    return static_cast<s32>(AppendPair(text, length, key, value, delimiter));
}

s32 HLX_FindKeyValue(const char *key, char *value, u32 capacity, const char *text, char delimiter)
{
    if (key == nullptr || value == nullptr || text == nullptr) {
        return -1;
    }
    const size_t keyLength = std::strlen(key);
    for (const char *at = std::strchr(text, delimiter); at != nullptr && delimiter != '\0';
         at = std::strchr(at + 1, delimiter)) {
        if (std::strncmp(at + 1, key, keyLength) != 0 || at[1 + keyLength] != delimiter) {
            continue;
        }
        const char *start = at + 1 + keyLength + 1;
        const char *end = std::strchr(start, delimiter);
        const size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
        // A peer's text may hold a value longer than the caller's buffer.
        if (length + 1 > capacity) {
            return -1;
        }
        std::memcpy(value, start, length);
        value[length] = '\0';
        return static_cast<s32>(length);
    }
    return -1;
}

s32 HLX_Base64Encode(const void *data, u32 length, char *text, u32 capacity)
{
    const u64 needed = (static_cast<u64>(length) + 2) / 3 * 4;
    if (needed > 0x7FFF'FFFF) {
        return -1;
    }
    if (text == nullptr) {
        return static_cast<s32>(needed);
    }
    if (needed > capacity) {
        return -1;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    u32 out = 0;
    for (u32 i = 0; i < length; i += 3) {
        const u32 left = length - i;
        const u32 word = static_cast<u32>(bytes[i]) << 16 | (left > 1 ? static_cast<u32>(bytes[i + 1]) << 8 : 0)
            | (left > 2 ? bytes[i + 2] : 0);
        text[out++] = kAlphabet[word >> 18 & 63];
        text[out++] = kAlphabet[word >> 12 & 63];
        text[out++] = left > 1 ? kAlphabet[word >> 6 & 63] : kPad;
        text[out++] = left > 2 ? kAlphabet[word & 63] : kPad;
    }
    return static_cast<s32>(out);
}

s32 HLX_Base64Decode(const char *text, u32 length, void *data, u32 capacity)
{
    if (text == nullptr || length % 4 != 0) {
        return -1;
    }
    u32 needed = length / 4 * 3;
    if (length != 0 && text[length - 1] == kPad) {
        needed -= text[length - 2] == kPad ? 2 : 1;
    }
    if (data == nullptr) {
        return static_cast<s32>(needed);
    }
    if (needed > capacity) {
        return -1;
    }
    auto *bytes = static_cast<u8 *>(data);
    u32 out = 0;
    for (u32 i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        s32 values[4];
        for (u32 k = 0; k < 4; k++) {
            const bool pad = last && k >= 2 && text[i + k] == kPad && (k == 3 || text[i + 3] == kPad);
            values[k] = pad ? 0 : DecodeChar(text[i + k]);
            if (values[k] < 0) {
                return -1;
            }
        }
        const u32 word = static_cast<u32>(values[0]) << 18 | static_cast<u32>(values[1]) << 12
            | static_cast<u32>(values[2]) << 6 | static_cast<u32>(values[3]);
        for (u32 k = 0; k < 3 && out < needed; k++) {
            bytes[out++] = static_cast<u8>(word >> (16 - 8 * k));
        }
    }
    return static_cast<s32>(out);
}

u32 HLX_WideStrLen(const u16 *text)
{
    u32 length = 0;
    while (text != nullptr && text[length] != 0) {
        length++;
    }
    return length;
}
