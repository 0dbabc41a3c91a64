/*
 * Turns a byte buffer into padded base64 text in one pass, three input bytes to four characters,
 * once the result is known to fit.
 */
#include "kit/kit_base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

u32 KitBase64_EncodedLength(u32 length)
{
    return (length + 2) / 3 * 4;
}

u32 KitBase64_EncodeUrl(const void *data, u32 length, char *out, u32 capacity)
{
    const u32 encoded = KitBase64_EncodedLength(length);
    // Equality fails as well, since the NUL needs a place: 3 bytes make 4 characters and need a
    // capacity of 5.
    if (out == nullptr || capacity <= encoded || (length != 0 && data == nullptr)) {
        return 0;
    }
    const u8 *in = static_cast<const u8 *>(data);
    u32 o = 0;
    for (u32 i = 0; i < length; i += 3) {
        const u32 left = length - i;
        // Missing bytes count as zero: the single byte 0x4D gives 0x4D0000, indexes 19 and 16,
        // hence TQ==.
        const u32 group = (static_cast<u32>(in[i]) << 16) | (left > 1 ? static_cast<u32>(in[i + 1]) << 8 : 0)
            | (left > 2 ? in[i + 2] : 0);
        out[o++] = kAlphabet[(group >> 18) & 63];
        out[o++] = kAlphabet[(group >> 12) & 63];
        out[o++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out[o++] = left > 2 ? kAlphabet[group & 63] : '=';
    }
    out[o] = '\0';
    return o;
}
