/*
 * Scans text under a scanf-like format. CStr_ScanV walks format and text side by side, hands
 * numbers to ReadNumber and bracket sets to ReadSet, and writes results through the pointers in
 * the argument list. The helpers take the text position or the argument list by reference, so what
 * they consume stays consumed for the next conversion.
 */
#include "strings/cstr.h"

namespace {

enum class Size { Byte, Half, Word, Long };

void SkipSpace(const char *&p)
{
    while (*p != '\0' && CStr_IsSpace(static_cast<u8>(*p))) {
        p++;
    }
}

// Takes one pointer from the list and writes exactly as many bytes as the size says, so the
// caller's variable must match the length letters in the format.
void Store(va_list &args, Size size, u64 value)
{
    switch (size) {
    case Size::Byte:
        *va_arg(args, u8 *) = static_cast<u8>(value);
        break;
    case Size::Half:
        *va_arg(args, u16 *) = static_cast<u16>(value);
        break;
    case Size::Long:
        *va_arg(args, u64 *) = value;
        break;
    case Size::Word:
        *va_arg(args, u32 *) = static_cast<u32>(value);
        break;
    }
}

s32 DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // Higher than any base used here, so the digit loop stops. Letters beyond the base stop it
    // too, as in decimal 'a' is 10.
    return 99;
}

// Reads a number in the base (0: chosen from its prefix as for %i, 16 with
// an optional 0x); false when no digit was read.
bool ReadNumber(const char *&p, s32 width, s32 base, bool optionalHexPrefix, u64 *value)
{
    SkipSpace(p);
    bool negative = false;
    s32 used = 0;
    // Width 0 means no limit. Signs and a 0x prefix count towards the width, skipped spaces do
    // not.
    auto room = [&] { return width == 0 || used < width; };
    while (room() && (*p == '+' || *p == '-')) {
        // Each minus flips the sign, so "--5" reads as 5.
        negative ^= *p == '-';
        p++;
        used++;
    }
    if (base == 0) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
            used += 2;
        } else if (p[0] == '0') {
            // The 0 is left unread, so that a lone "0" still counts as a digit. "017" gives 15,
            // and "08" gives 0 with the 8 left in the text.
            base = 8;
        } else {
            base = 10;
        }
    } else if (optionalHexPrefix && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        used += 2;
    }
    u64 result = 0;
    bool any = false;
    while (room() && *p != '\0' && DigitValue(*p) < base) {
        // Overflow wraps modulo 2^64. A negative value is formed the same way below: -5 stored as
        // a 32-bit word is 0xFFFFFFFB.
        result = result * static_cast<u64>(base) + static_cast<u64>(DigitValue(*p));
        p++;
        used++;
        any = true;
    }
    *value = negative ? 0 - result : result;
    return any;
}

// A '[' set: returns the format behind the closing ']' and fills member[].
const char *ReadSet(const char *f, bool member[256])
{
    bool invert = false;
    if (*f == '^') {
        invert = true;
        f++;
    }
    for (int i = 0; i < 256; i++) {
        member[i] = false;
    }
    bool first = true;
    // A ']' in first place, also right after '^', is a member and does not close the set. An
    // unclosed set ends with the format.
    while (*f != '\0' && (*f != ']' || first)) {
        u8 c = static_cast<u8>(*f);
        // A '-' just before the closing ']' fails this test and is taken as a plain character.
        if (f[1] == '-' && f[2] != ']' && f[2] != '\0') {
            // An int counter, because a u8 would wrap and not end a range that reaches 255. A
            // range written backwards adds nothing.
            for (int k = c; k <= static_cast<u8>(f[2]); k++) {
                member[k] = true;
            }
            f += 3;
        } else {
            member[c] = true;
            f++;
        }
        first = false;
    }
    if (*f == ']') {
        f++;
    }
    if (invert) {
        for (int i = 0; i < 256; i++) {
            member[i] = !member[i];
        }
    }
    return f;
}

} // namespace

s32 CStr_ScanV(const char *text, const char *format, va_list list)
{
    va_list args;
    // Store takes va_list by reference; where va_list is an array type, a parameter has become a
    // pointer and would not bind, but this local copy does.
    va_copy(args, list);
    const char *p = text;
    const char *f = format;
    s32 stored = 0;
    bool converted = false;
    while (*f != '\0') {
        // A run of spaces in the format matches any run in the text, even none.
        if (CStr_IsSpace(static_cast<u8>(*f))) {
            SkipSpace(f);
            SkipSpace(p);
            continue;
        }
        if (*f != '%') {
            if (*p != *f) {
                break;
            }
            p++;
            f++;
            continue;
        }
        f++;
        bool suppress = false;
        if (*f == '*') {
            suppress = true;
            f++;
        }
        s32 width = 0;
        while (*f >= '0' && *f <= '9') {
            width = width * 10 + (*f - '0');
            f++;
        }
        Size size = Size::Word;
        if (f[0] == 'h' && f[1] == 'h') {
            size = Size::Byte;
            f += 2;
        } else if (f[0] == 'h') {
            size = Size::Half;
            f++;
        } else if (f[0] == 'l' && f[1] == 'l') {
            size = Size::Long;
            f += 2;
        } else if (f[0] == 'l') {
            // A single 'l' keeps the 32-bit size.
            f++;
        }
        // If the format ends after '%', this steps past its NUL; the scan then ends below without
        // reading further.
        char conversion = *f++;
        // Suppressed conversions count as well: "%*d%d" on "5" returns 0, not -1, because the
        // first one has set converted.
        if (*p == '\0' && conversion != 'n' && !converted) {
            va_end(args);
            return -1;
        }
        s32 base = -1;
        bool hexPrefix = false;
        switch (conversion) {
        case 'd':
        case 'u':
            base = 10;
            break;
        case 'i':
            base = 0;
            break;
        case 'o':
            base = 8;
            break;
        case 'x':
        case 'X':
        case 'p':
            base = 16;
            hexPrefix = true;
            break;
        default:
            break;
        }
        if (base >= 0) {
            u64 value;
            if (!ReadNumber(p, width, base, hexPrefix, &value)) {
                // Leaves the scan loop, as the switch is already closed; the values stored so far
                // are returned.
                break;
            }
            converted = true;
            if (!suppress) {
                Store(args, size, value);
                stored++;
            }
            continue;
        }
        if (conversion == 's' || conversion == 'c' || conversion == '[') {
            bool member[256];
            if (conversion == '[') {
                f = ReadSet(f, member);
            }
            // Leading spaces are skipped for 's' alone among these three; 'c' and '[' take them as
            // characters.
            if (conversion == 's') {
                SkipSpace(p);
            }
            char *out = suppress ? nullptr : va_arg(args, char *);
            // A bare 'c' takes one character. For the others a limit of 0 means no limit.
            s32 limit = conversion == 'c' && width == 0 ? 1 : width;
            s32 n = 0;
            while (*p != '\0' && (limit == 0 || n < limit)) {
                u8 c = static_cast<u8>(*p);
                if ((conversion == 's' && CStr_IsSpace(c)) || (conversion == '[' && !member[c])) {
                    break;
                }
                if (out != nullptr) {
                    out[n] = *p;
                }
                n++;
                p++;
            }
            if (out != nullptr && (conversion != 'c' || *p == '\0')) {
                out[n] = '\0';
            }
            converted = true;
            if (!suppress) {
                stored++;
            }
            continue;
        }
        // Stores the bytes consumed so far, without counting as a stored value or as a conversion.
        if (conversion == 'n') {
            if (!suppress) {
                Store(args, size, static_cast<u64>(p - text));
            }
            continue;
        }
        break;
    }
    va_end(args);
    return stored;
}
