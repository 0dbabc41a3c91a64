/*
 * Turns a message into one chat line and back. The builder writes six tokens and a double blank
 * before the payload, and the parser cuts at that double blank and then counts the tokens, so a
 * change to the header must be made on both sides. Both report 1 or 0, and their output is meant
 * to be used only after a 1.
 */
#include "lobby_message.h"

#include "base/hlx_text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kHeaderLimit = 41;  // a received header is shorter
constexpr u32 kPayloadLimit = 401; // a received payload text is shorter
// 300 bytes encode to 300 / 3 * 4 = 400 characters, and one more holds the zero.
constexpr u32 kEncodedSize = 401;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

u32 HexValue(char c)
{
    // Expects a hex digit. Setting bit 0x20 turns capitals into small letters: 'C' becomes 'c',
    // which gives 2 + 10 = 12.
    return c <= '9' ? static_cast<u32>(c - '0') : static_cast<u32>((c | 0x20) - 'a' + 10);
}

// Digits up to the first other character; wraps like the 32-bit reader.
u32 ReadHex(const char *text, bool allowSign)
{
    bool negative = false;
    if (allowSign && (*text == '-' || *text == '+')) {
        negative = *text == '-';
        text++;
    }
    u32 value = 0;
    for (; IsHexDigit(*text); text++) {
        // Each digit pushes the older ones up by four bits, so only the last eight survive:
        // "123456789" reads as 0x23456789.
        value = value << 4 | HexValue(*text);
    }
    // Negation is done unsigned and so is defined for every value; "-1" gives 0xFFFFFFFF, which
    // the caller casts to -1.
    return negative ? 0u - value : value;
}

} // namespace

s32 ZVQ_LobbyCompareText(const char *a, const char *b, u32 n)
{
    // Null counts as empty text, and the result says only equal or different, not which sorts
    // first.
    return std::strncmp(a != nullptr ? a : "", b != nullptr ? b : "", n) == 0 ? 0 : 1;
}

void ZVQ_LobbyClearBytes(void *buffer, u32 n)
{
    std::memset(buffer, 0, n);
}

s32 ZVQ_LobbyBuildMessage(s32 binary, s32 application, s32 type, const void *data, u32 length, ZVQ_String *out)
{
    if ((binary == 0 && length > ZVQ_LOBBY_MESSAGE_TEXT_MAX) || (binary != 0 && length > ZVQ_LOBBY_MESSAGE_BINARY_MAX)) {
        return 0;
    }
    if (length != 0 && data == nullptr) {
        return 0;
    }
    // From here on a refusal leaves part of a header in *out.
    out->clear();
    out->append("0 6 ");
    if (binary != 0 && binary != 1) {
        return 0;
    }
    out->append(binary == 1 ? "B " : "S ");
    if (application != 0 && application != 1) {
        return 0;
    }
    out->append(application == 1 ? "A " : "S ");
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<u32>(type));
    // At most seven digits are sent, so a type arrives unchanged only from 0 to 0xfffffff.
    hex[7] = '\0';
    out->append(hex);
    out->append(" _  ");
    if (binary == 0) {
        // The text ends at its first zero or after length - 1 characters.
        const char *text = static_cast<const char *>(data);
        // "hello" comes with length 6, so at most 5 characters are copied. Length 0 is tested
        // apart because 0 - 1 would wrap to a huge count.
        const u32 most = length == 0 ? 0 : length - 1;
        out->append(text != nullptr ? text : "", text != nullptr ? strnlen(text, most) : 0);
        return 1;
    }
    char encoded[kEncodedSize];
    ZVQ_LobbyClearBytes(encoded, sizeof encoded);
    // The size passed is one short, which keeps the last byte of the cleared buffer zero.
    const s32 written = HLX_Base64Encode(data, length, encoded, sizeof encoded - 1);
    if (written < 0) {
        return 0;
    }
    out->append(encoded, static_cast<size_t>(written));
    return 1;
}

s32 ZVQ_LobbyParseMessage(const char *text, ZVQ_LobbyMessage *message)
{
    const ZVQ_StringList parts = ZVQ_LobbySplitString(text, "  ", 2);
    if (parts.size() != 2 || parts[0].size() >= kHeaderLimit || parts[1].size() >= kPayloadLimit) {
        return 0;
    }
    const ZVQ_StringList tokens = ZVQ_LobbySplitString(parts[0].c_str(), " ", 0);
    // Only the first five tokens are read below; the sixth just has to be there.
    if (tokens.size() < 6) {
        return 0;
    }
    message->firstNumber = ReadHex(tokens[0].c_str(), false);
    message->secondNumber = ReadHex(tokens[1].c_str(), false);
    // One character decides: anything but "B" is taken as text, and on the next line anything but
    // "S" as an application message.
    message->binary = ZVQ_LobbyCompareText(tokens[2].c_str(), "B", 1) == 0 ? 1 : 0;
    message->application = ZVQ_LobbyCompareText(tokens[3].c_str(), "S", 1) != 0 ? 1 : 0;
    message->type = static_cast<s32>(ReadHex(tokens[4].c_str(), true));
    if (message->binary == 1) {
        return ZVQ_LobbyDecodeBase64(parts[1].c_str(), &message->payload) ? 1 : 0;
    }
    message->payload.assign(parts[1].begin(), parts[1].end());
    // The payload size of a text includes this zero: "hi" gives 3 bytes.
    message->payload.push_back(0);
    return 1;
}
