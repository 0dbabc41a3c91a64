/*
 * Turns a format string and its arguments into bytes in a single pass of Format, which every
 * formatting function here reaches. Ordinary text goes straight to a Sink; a '%' fills a fresh
 * Spec with flags, width, precision and length, in that order, and the conversion letter then
 * picks the helper that lays out the field. The helpers know nothing of the buffer's size, because
 * Sink::Put decides for each byte whether it is stored or only counted.
 */
#include "strings/format.h"

#include "strings/sjis.h"

#include <cstdint>
#include <cstdio>

namespace {

// Stands in for a size in the calls that take none, so their buffer must have room for the whole
// output and its NUL.
constexpr u64 kUnlimited = 0x7FFFFFFF;

// The output of one call: bytes are stored while capacity remains; the
// position counts every byte produced.
struct Sink {
    char *start;
    u64 size;
    u64 remaining;
    u64 position;

    void Put(char c)
    {
        // Once remaining is 0 it stays 0 and start is not touched again; a null destination begins
        // that way and is only measured.
        if (remaining != 0) {
            start[position] = c;
            remaining--;
        }
        position++;
    }
    void PutRepeated(char c, s64 n)
    {
        // A negative n writes nothing; PutInteger relies on that when its fill or zeros come out
        // below 0.
        for (s64 i = 0; i < n; i++) {
            Put(c);
        }
    }
    void PutBytes(const char *bytes, s64 n)
    {
        for (s64 i = 0; i < n; i++) {
            Put(bytes[i]);
        }
    }
};

struct Spec {
    bool blank = false;
    bool plus = false;
    bool left = false;
    bool zero = false;
    bool separator = false;
    s32 width = 0;
    // -1 means not given, because 0 has a meaning of its own: "%.0d" prints no digits for the
    // value 0.
    s32 precision = -1;
    enum Length { None, Hh, H, L, Ll } length = None;
};

bool IsLead(u8 b)
{
    // Flipping bit 5 joins the two lead ranges: 0x81-0x9F becomes 0xA1-0xBF and 0xE0-0xFC becomes
    // 0xC0-0xDC. Subtracting 0xA1 then leaves 0 to 0x3B, and the cast wraps lower bytes to values
    // above that.
    return static_cast<u8>((b ^ 0x20) - 0xA1) <= 0x3B;
}

void PutField(Sink &sink, const Spec &spec, const char *bytes, s64 n, bool zeroFill)
{
    s64 fill = spec.width > n ? spec.width - n : 0;
    if (spec.left) {
        sink.PutBytes(bytes, n);
        sink.PutRepeated(' ', fill);
    } else {
        sink.PutRepeated(zeroFill ? '0' : ' ', fill);
        sink.PutBytes(bytes, n);
    }
}

void PutInteger(Sink &sink, Spec spec, u64 magnitudeOrValue, bool isSigned, bool negative, s32 base, bool upper,
    bool pointer)
{
    if (spec.left) {
        spec.zero = false;
    }
    // Without a precision at least one digit is printed, which is how 0 becomes "0", since the
    // digit loop yields nothing for it. A given precision turns off zero padding to the width.
    if (spec.precision < 0) {
        spec.precision = 1;
    } else {
        spec.zero = false;
    }
    // Two places are enough: a sign needs isSigned and "0x" needs pointer, and no caller sets
    // both.
    char prefix[2];
    s32 prefixLength = 0;
    u64 value = magnitudeOrValue;
    if (isSigned) {
        if (negative) {
            prefix[prefixLength++] = '-';
        } else if (value != 0 || spec.precision != 0) {
            if (spec.plus) {
                prefix[prefixLength++] = '+';
            } else if (spec.blank) {
                prefix[prefixLength++] = ' ';
            }
        }
    }
    if (pointer && value != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = 'x';
    }
    // Digits are collected lowest first and written backwards below. The longest case, 64 bits in
    // octal, takes 22.
    char digits[24];
    s32 count = 0;
    const char *letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (u64 v = value; v != 0; v /= static_cast<u64>(base)) {
        digits[count++] = letters[v % static_cast<u64>(base)];
    }
    // For -42 under "%06d", count is 2 and prefixLength 1, so zeros goes from -1 to 3 and fill is
    // 0: "-00042". The prefix is written before the zeros to keep the sign in front.
    s32 zeros = spec.precision - count;
    if (spec.zero && zeros < spec.width - count - prefixLength) {
        zeros = spec.width - count - prefixLength;
    }
    s32 fill = spec.width - (zeros > 0 ? zeros : 0) - prefixLength - count;
    if (!spec.left) {
        sink.PutRepeated(' ', fill);
    }
    sink.PutBytes(prefix, prefixLength);
    sink.PutRepeated('0', zeros);
    for (s32 i = count - 1; i >= 0; i--) {
        sink.Put(digits[i]);
    }
    if (spec.left) {
        sink.PutRepeated(' ', fill);
    }
}

// A UTF-16 unit as Shift-JIS bytes; nothing for 0 or a unit without a form.
s32 UnitBytes(u16 unit, char *out)
{
    u8 bytes[2];
    s32 n = Sjis_Utf16CharToSjis(bytes, unit);
    if (n <= 0) {
        return 0;
    }
    for (s32 i = 0; i < n; i++) {
        out[i] = static_cast<char>(bytes[i]);
    }
    return n;
}

void PutWideField(Sink &sink, const Spec &spec, const u16 *units, s32 count)
{
    // The field counts one character per unit.
    s32 fill = spec.width > count ? spec.width - count : 0;
    // Padding follows units, not bytes: two units of two bytes each in a width of 4 get two fill
    // characters and take six bytes.
    if (!spec.left) {
        sink.PutRepeated(spec.zero ? '0' : ' ', fill);
    }
    for (s32 i = 0; i < count; i++) {
        char bytes[2];
        sink.PutBytes(bytes, UnitBytes(units[i], bytes));
    }
    if (spec.left) {
        sink.PutRepeated(' ', fill);
    }
}

void PutByteDump(Sink &sink, const Spec &spec, const u8 *bytes, bool upper)
{
    const char *letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Here width is the number of bytes to dump and precision the number per line. Bytes 1 to 6
    // under "%:6.4b" give "01:02:03:04", a line break, then "05:06".
    s32 count = spec.width < 1 ? 1 : spec.width;
    for (s32 i = 0; i < count; i++) {
        if (i > 0) {
            bool newline = spec.precision > 0 && i % spec.precision == 0;
            bool colon = !newline && spec.separator;
            if (newline) {
                sink.Put('\n');
            } else if (colon) {
                sink.Put(':');
            }
            if (spec.blank && (!spec.left || (!newline && !colon))) {
                sink.Put(' ');
            }
        }
        sink.Put(letters[bytes[i] >> 4]);
        sink.Put(letters[bytes[i] & 15]);
    }
}

s32 Format(char *dst, u64 size, const char *format, va_list list, bool wide)
{
    va_list args;
    // The arguments are read from a copy, so the caller's list is not advanced.
    va_copy(args, list);
    Sink sink { dst, size, dst == nullptr ? 0 : size, 0 };
    const char *f = format;
    while (*f != '\0') {
        u8 b = static_cast<u8>(*f);
        if (IsLead(b)) {
            sink.Put(*f++);
            // The byte after a lead byte is copied unexamined and cannot start a conversion. The
            // test keeps a lead byte at the very end from stepping over the NUL.
            if (*f != '\0') {
                sink.Put(*f++);
            }
            continue;
        }
        if (*f != '%') {
            sink.Put(*f++);
            continue;
        }
        const char *open = f++;
        Spec spec;
        // Flags may come in any order. '+' counts only straight after a blank, so "%+d" leaves the
        // loop at the '+', is copied as text and takes no argument.
        for (;;) {
            if (*f == ' ') {
                spec.blank = true;
            } else if (*f == '-') {
                spec.left = true;
            } else if (*f == '0') {
                spec.zero = true;
            } else if (*f == '+' && f[-1] == ' ') {
                spec.plus = true;
            } else if (wide && *f == ':') {
                spec.separator = true;
            } else {
                break;
            }
            f++;
        }
        if (*f == '*') {
            s32 width = va_arg(args, s32);
            // A width argument of -8 acts like "%-8".
            if (width < 0) {
                spec.left = true;
                width = -width;
            }
            spec.width = width;
            f++;
        } else {
            while (*f >= '0' && *f <= '9') {
                spec.width = spec.width * 10 + (*f++ - '0');
            }
        }
        if (*f == '.') {
            f++;
            if (*f == '*') {
                s32 precision = va_arg(args, s32);
                spec.precision = precision < 0 ? -1 : precision;
                f++;
            } else {
                spec.precision = 0;
                while (*f >= '0' && *f <= '9') {
                    spec.precision = spec.precision * 10 + (*f++ - '0');
                }
            }
        }
        if (f[0] == 'h' && f[1] == 'h') {
            spec.length = Spec::Hh;
            f += 2;
        } else if (f[0] == 'h') {
            spec.length = Spec::H;
            f++;
        } else if (f[0] == 'l' && f[1] == 'l') {
            spec.length = Spec::Ll;
            f += 2;
        } else if (f[0] == 'l') {
            spec.length = Spec::L;
            f++;
        }
        char c = *f;
        // Copies from the '%' up to, but not including, the character at f. The main loop then
        // looks at that character afresh: "%5q" gives "%5" and then an ordinary q.
        auto unrecognised = [&] { sink.PutBytes(open, f - open); };
        if (c == '%') {
            // Only a bare "%%" makes a percent sign. In "%5%d" the text "%5" is copied and the
            // second '%' opens a conversion of its own.
            if (f == open + 1) {
                sink.Put('%');
                f++;
            } else {
                unrecognised();
            }
            continue;
        }
        // Decided ahead of the switch, which takes "%lc" and "%ls" as bytes when wide is off.
        bool wideChar = wide && (c == 'C' || (c == 'c' && spec.length == Spec::L));
        bool wideString = wide && (c == 'S' || (c == 's' && spec.length == Spec::L));
        if (wideChar) {
            u16 unit = static_cast<u16>(va_arg(args, s32));
            PutWideField(sink, spec, &unit, 1);
            f++;
            continue;
        }
        if (wideString) {
            const u16 *units = va_arg(args, const u16 *);
            s32 count = 0;
            while (units[count] != 0 && (spec.precision < 0 || count < spec.precision)) {
                count++;
            }
            PutWideField(sink, spec, units, count);
            f++;
            continue;
        }
        if (wide && (c == 'b' || c == 'B')) {
            PutByteDump(sink, spec, va_arg(args, const u8 *), c == 'B');
            f++;
            continue;
        }
        switch (c) {
        case 'c': {
            // A character with a precision is copied as text, and its argument stays unread for
            // the next conversion.
            if (spec.precision >= 0) {
                unrecognised();
                continue;
            }
            char byte = static_cast<char>(va_arg(args, s32));
            PutField(sink, spec, &byte, 1, spec.zero && !spec.left);
            break;
        }
        case 's': {
            const char *text = va_arg(args, const char *);
            s64 n = 0;
            while (text[n] != '\0' && (spec.precision < 0 || n < spec.precision)) {
                n++;
            }
            PutField(sink, spec, text, n, spec.zero && !spec.left);
            break;
        }
        case 'n': {
            switch (spec.length) {
            // With hh nothing is stored, but the argument is still taken so that later conversions
            // get theirs.
            case Spec::Hh:
                (void)va_arg(args, void *);
                break;
            case Spec::H:
                *va_arg(args, s16 *) = static_cast<s16>(sink.position);
                break;
            case Spec::Ll:
                *va_arg(args, s64 *) = static_cast<s64>(sink.position);
                break;
            default:
                *va_arg(args, s32 *) = static_cast<s32>(sink.position);
                break;
            }
            break;
        }
        case 'd':
        case 'i': {
            s64 value;
            // l and ll both read 64 bits. The shorter lengths arrive as a full s32 and are cut
            // down: 70000 under "%hd" prints 4464.
            if (spec.length == Spec::L || spec.length == Spec::Ll) {
                value = va_arg(args, s64);
            } else {
                s32 v = va_arg(args, s32);
                value = spec.length == Spec::H ? static_cast<s16>(v) : spec.length == Spec::Hh ? static_cast<s8>(v) : v;
            }
            bool negative = value < 0;
            // Negating in unsigned arithmetic also works for the lowest s64, whose positive
            // counterpart does not fit in s64.
            u64 magnitude = negative ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
            PutInteger(sink, spec, magnitude, true, negative, 10, false, false);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            u64 value;
            if (spec.length == Spec::L || spec.length == Spec::Ll) {
                value = va_arg(args, u64);
            } else {
                u32 v = va_arg(args, u32);
                value = spec.length == Spec::H ? static_cast<u16>(v) : spec.length == Spec::Hh ? static_cast<u8>(v) : v;
            }
            s32 base = c == 'u' ? 10 : c == 'o' ? 8 : 16;
            PutInteger(sink, spec, value, false, false, base, c == 'X', false);
            break;
        }
        case 'p': {
            auto value = static_cast<u64>(reinterpret_cast<uintptr_t>(va_arg(args, void *)));
            // Replaces any precision from the format: 0x1234 prints as 0x00001234, and a null
            // pointer as 00000000 without the prefix.
            spec.precision = 8;
            PutInteger(sink, spec, value, false, false, 16, false, true);
            break;
        }
        default:
            // Also the format's NUL: the bytes from the '%' stand as they are.
            unrecognised();
            continue;
        }
        f++;
    }
    // The NUL is not counted in the result. In a full buffer it replaces the last stored byte:
    // "hello" into 4 bytes leaves "hel" and returns 5, so a result of size or more means the text
    // was cut.
    if (sink.remaining != 0) {
        sink.start[sink.position] = '\0';
    } else if (sink.start != nullptr && sink.size != 0) {
        sink.start[sink.size - 1] = '\0';
    }
    va_end(args);
    return static_cast<s32>(sink.position);
}

} // namespace

s32 OS_FormatToBuffer(char *dst, u64 size, const char *format, va_list args)
{
    return Format(dst, size, format, args, false);
}

s32 OS_PrintToBufferNV(char *dst, u64 size, const char *format, va_list args)
{
    return OS_FormatToBuffer(dst, size, format, args);
}

s32 OS_PrintToBufferN(char *dst, u64 size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    s32 result = OS_PrintToBufferNV(dst, size, format, args);
    va_end(args);
    return result;
}

s32 OS_PrintToBufferV(char *dst, const char *format, va_list args)
{
    return OS_PrintToBufferNV(dst, kUnlimited, format, args);
}

s32 OS_PrintToBuffer(char *dst, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    s32 result = OS_PrintToBufferV(dst, format, args);
    va_end(args);
    return result;
}

s32 OS_FormatToBufferWide(char *dst, u64 size, const char *format, va_list args)
{
    return Format(dst, size, format, args, true);
}

s32 OS_PrintToBufferWide(char *dst, u64 size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    s32 result = OS_FormatToBufferWide(dst, size, format, args);
    va_end(args);
    return result;
}

s32 OS_PutString(const char *text)
{
    // Adds no line break; the result is that of fputs, EOF on failure.
    return std::fputs(text, stdout);
}
