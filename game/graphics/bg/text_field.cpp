/*
 * Splits text in memory into bounded fields and turns their digits into numbers, with no state
 * kept between calls.
 */
#include "game/graphics/bg/text_field.h"

#include "strings/cstr.h"

u32 Text_Length(const char *text)
{
    return static_cast<u32>(CStr_Length(text));
}

const char *Text_ReadField(const char *source, char *destination, char delimiter)
{
    u32 n = 0;
    while (source[n] != delimiter && source[n] != '\0') {
        // Measuring before copying leaves the destination untouched on failure: 255 characters
        // still fit with their NUL, the 256th gives null.
        if (++n >= TEXT_FIELD_MAX) {
            return nullptr;
        }
    }
    for (u32 i = 0; i < n; ++i) {
        destination[i] = source[i];
    }
    destination[n] = '\0';
    const char *next = source + n + 1;
    if (source[n] == '\r' && delimiter == '\r' && *next == '\n') {
        ++next;
    }
    return next;
}

s32 Text_ParseInt(const char *text)
{
    s32 length = static_cast<s32>(Text_Length(text));
    // Unsigned so that a long run of digits wraps instead of overflowing.
    u32 value = 0;
    u32 weight = 1;
    // "-12" adds 2, then 1 * 10, and at index 0 negates the sum to -12. An empty text skips the
    // loop and gives 0.
    for (s32 i = length - 1; i >= 0; --i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            value += static_cast<u32>(c - '0') * weight;
            weight *= 10;
        } else if (i != 0) {
            return -1;
        } else if (c == '-') {
            value = 0u - value;
        }
    }
    return static_cast<s32>(value);
}

bool CharCode_IsAtMost288(u16 code)
{
    return code <= 288;
}
