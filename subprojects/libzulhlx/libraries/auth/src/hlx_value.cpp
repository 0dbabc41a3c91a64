/*
 * Turns bytes into text and back in the manner of Base64, with . and - as the last two symbols and
 * * as padding. Both directions return a length, report it alone when output is null, and give -1
 * when the length or the room does not fit. Neither adds a terminator.
 */
#include "auth/hlx_auth_http.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";

u32 SixBits(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return static_cast<u32>(c - 'A');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<u32>(c - 'a') + 26;
    }
    if (c >= '0' && c <= '9') {
        return static_cast<u32>(c - '0') + 52;
    }
    if (c == '.') {
        return 62;
    }
    if (c == '-') {
        return 63;
    }
    // Padding reads as zero bits; the byte count in HLX_DecodeValue keeps them from being written.
    return 0;
}

} // namespace

s32 HLX_EncodeValue(const void *bytes, u32 length, char *output, u32 size)
{
    // Rounded up to whole groups of four: 4 bytes need 8 characters.
    const u64 needed = (static_cast<u64>(length) + 2) / 3 * 4;
    if (needed > 0x7FFF'FFFF) {
        return -1;
    }
    if (output == nullptr) {
        return static_cast<s32>(needed);
    }
    if (needed > size) {
        return -1;
    }
    const u8 *in = static_cast<const u8 *>(bytes);
    u32 out = 0;
    for (u32 i = 0; i < length; i += 3) {
        const u32 left = length - i;
        // Bytes are packed from the top of 24 bits. The single byte 0x41 gives 16 and 16, written
        // as QQ**.
        u32 v = static_cast<u32>(in[i]) << 16;
        if (left > 1) {
            v |= static_cast<u32>(in[i + 1]) << 8;
        }
        if (left > 2) {
            v |= in[i + 2];
        }
        output[out++] = kAlphabet[v >> 18 & 63];
        output[out++] = kAlphabet[v >> 12 & 63];
        output[out++] = left > 1 ? kAlphabet[v >> 6 & 63] : '*';
        output[out++] = left > 2 ? kAlphabet[v & 63] : '*';
    }
    return static_cast<s32>(out);
}

s32 HLX_DecodeValue(const char *text, u32 length, void *output, u32 size)
{
    if (length % 4 != 0 || length > 0x7FFF'FFFF || (text == nullptr && length != 0)) {
        return -1;
    }
    u64 symbols = 0;
    for (u32 i = 0; i < length; ++i) {
        if (text[i] != '*') {
            ++symbols;
        }
    }
    // Each symbol carries 6 bits: QQ** has 2, so 12 bits give 1 byte and the spare 4 are dropped.
    const u32 decoded = static_cast<u32>(symbols * 6 / 8);
    if (output == nullptr) {
        return static_cast<s32>(decoded);
    }
    if (decoded > size) {
        return -1;
    }
    u8 *out = static_cast<u8 *>(output);
    u32 written = 0;
    for (u32 i = 0; i < length && written < decoded; i += 4) {
        const u32 v = SixBits(text[i]) << 18 | SixBits(text[i + 1]) << 12 | SixBits(text[i + 2]) << 6
            | SixBits(text[i + 3]);
        for (u32 k = 0; k < 3 && written < decoded; ++k) {
            out[written++] = static_cast<u8>(v >> (16 - 8 * k));
        }
    }
    return static_cast<s32>(decoded);
}
