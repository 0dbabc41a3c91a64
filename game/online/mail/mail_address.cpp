/*
 * Builds mail addresses from typed digits and turns digit text back into numbers. The prefix and
 * domain are shared state that starts at the defaults; MailAddress_SetParts checks replacements,
 * and MailAddress_Build uses whatever is set at that moment. The other conversions depend only on
 * their arguments. A null entry is treated as an empty one throughout.
 */
#include "game/online/mail/mail_settings.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// The digit codes run in sequence, so subtracting the first gives the value: 291 - 289 = 2.
constexpr u16 kHalfWidthZero = 289;
constexpr u16 kHalfWidthNine = 298;
constexpr u16 kEnd = 0xFFFF;

char sPrefix[2] = { 'z', 0 };
char sDomain[MAIL_DOMAIN_MAX_LENGTH + 1] = "post.zirbel.test";

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDomainChar(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Accepts 1 to 51 - 16 - 2 = 33 characters, which is what lets SetParts copy the result into
// sDomain.
bool IsDomain(const char *domain)
{
    const size_t length = std::strlen(domain);
    if (length == 0 || length > MAIL_DOMAIN_MAX_LENGTH) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        if (!IsDomainChar(domain[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void MailAddress_SetParts(const char *prefix, const char *domain)
{
    // Each part is checked alone, so a refused prefix does not discard a good domain.
    sPrefix[0] = prefix != nullptr && IsLetter(prefix[0]) ? prefix[0] : MAIL_DEFAULT_PREFIX[0];
    std::strcpy(sDomain, domain != nullptr && IsDomain(domain) ? domain : MAIL_DEFAULT_DOMAIN);
}

const char *MailAddress_GetPrefix()
{
    return sPrefix;
}

const char *MailAddress_GetDomain()
{
    return sDomain;
}

void MailAddress_Build(const u16 *entry, char *out, u32 size)
{
    if (out == nullptr || size == 0) {
        return;
    }
    std::memset(out, 0, size);
    u32 at = 0;
    auto put = [&](char c) {
        // Leaves the last byte untouched, so the zero fill ends the text even when the address is
        // cut.
        if (at + 1 < size) {
            out[at++] = c;
        }
    };
    put(sPrefix[0]);
    for (u32 i = 0; entry != nullptr && i < MAIL_ENTRY_DIGITS && entry[i] != kEnd; i++) {
        if (entry[i] < kHalfWidthZero || entry[i] > kHalfWidthNine) {
            Debug_AssertFailed(); // the keypad gives digits only
            continue;
        }
        put(static_cast<char>('0' + (entry[i] - kHalfWidthZero)));
    }
    put('@');
    for (const char *c = sDomain; *c != 0; c++) {
        put(*c);
    }
}

u32 MailAddress_IsAllZero(const u16 *entry)
{
    for (u32 i = 0; entry != nullptr && i < MAIL_ENTRY_SIZE && entry[i] != kEnd; i++) {
        if (entry[i] != kHalfWidthZero) {
            return 0;
        }
    }
    return 1;
}

void MailAddress_SplitDigits(const char *address, u32 size, u32 out[4])
{
    for (u32 i = 0; i < 4; i++) {
        out[i] = 0;
    }
    u32 digits = 0;
    for (u32 i = 0; address != nullptr && i < size && address[i] != 0 && digits < MAIL_ENTRY_DIGITS; i++) {
        if (address[i] < '0' || address[i] > '9') {
            continue;
        }
        // The count of digits so far picks the group: "12345" gives 1234 and 5.
        out[digits / 4] = out[digits / 4] * 10 + static_cast<u32>(address[i] - '0');
        digits++;
    }
}

// Nine digits always fit in the 32-bit result; longer entries can wrap.
u32 MailSettings_EntryNumber(const u16 *entry)
{
    u32 value = 0;
    for (u32 i = 0; entry != nullptr && i < MAIL_ENTRY_DIGITS && entry[i] != kEnd; i++) {
        if (entry[i] < kHalfWidthZero || entry[i] > kHalfWidthNine) {
            Debug_AssertFailed();
            continue;
        }
        value = value * 10 + (entry[i] - kHalfWidthZero);
    }
    return value;
}
