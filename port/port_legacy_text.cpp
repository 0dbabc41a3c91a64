/*
 * Parses pairs of hex digits into byte codes, runs them through LegacyText_ToGameChars and prints
 * the resulting characters as decimal numbers. Bad input returns early with a message, before any
 * conversion.
 */
#include "port/port_legacy_text.h"

#include "game/online/legacy_text.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Room for the longest names of the older generation and their end.
constexpr u32 kCapacity = 16;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // tolower needs a value in the unsigned char range, so a negative char is cast first.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}

std::string PortLegacyText_Convert(const std::string &hex, u32 language)
{
    std::vector<u8> codes;
    // -1 means that no first digit is pending; a space leaves it alone, so "1 F" also gives 0x1F.
    int high = -1;
    for (char c : hex) {
        if (c == ' ') {
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            return "not hex: " + hex;
        }
        if (high < 0) {
            high = digit;
        } else {
            codes.push_back(static_cast<u8>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        return "odd number of digits";
    }
    // Unterminated input is cut at the capacity like a stored name.
    codes.resize(kCapacity, 0xFF);
    u16 out[kCapacity];
    const s32 result = LegacyText_ToGameChars(codes.data(), out, kCapacity, language);
    std::string line = result != 0 ? "converted:" : "no character:";
    // The end mark or the full capacity stops the list.
    for (u32 i = 0; i < kCapacity && out[i] != LEGACY_TEXT_END; ++i) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, " %u", static_cast<unsigned>(out[i]));
        line += buffer;
    }
    return line + " end";
}
