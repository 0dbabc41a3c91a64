/*
 * Turns game character codes into ASCII through a 512-entry table built at compile time, in which
 * a zero entry marks a code without an ASCII form.
 */
#include "port/game_text_ascii.h"

#include <array>

namespace {

constexpr int kTableSize = 512;

constexpr void PutRun(std::array<char, kTableSize> &table, int first, const char *text)
{
    // Stops before the terminator, so the entry after the run keeps its value.
    for (int i = 0; text[i] != '\0'; i++) {
        table[static_cast<size_t>(first + i)] = text[i];
    }
}

constexpr std::array<char, kTableSize> BuildTable()
{
    std::array<char, kTableSize> t {};
    const char *digits = "0123456789";
    const char *upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char *lower = "abcdefghijklmnopqrstuvwxyz";
    t[1] = ' ';
    // Digits and letters each have two code ranges: 165 and 292 both become '3'.
    PutRun(t, 162, digits);
    PutRun(t, 289, digits);
    PutRun(t, 172, upper);
    PutRun(t, 299, upper);
    PutRun(t, 198, lower);
    PutRun(t, 325, lower);
    PutRun(t, 224, " !?,.");
    PutRun(t, 230, "./''\"\"");
    PutRun(t, 236, "()MF");
    PutRun(t, 240, "+-*/=~:;.,");
    t[260] = '@';
    t[262] = '%';
    t[274] = '$';
    t[288] = '&';
    // Four neighbouring codes share one plain letter: 359 to 362 all give 'E'.
    PutRun(t, 359, "EEEE");
    PutRun(t, 391, "eeee");
    t[478] = ' ';
    return t;
}

constexpr std::array<char, kTableSize> kAsciiOfCode = BuildTable();

} // namespace

// Each code yields at most one byte, so out needs room for count bytes.
int GameText_ToAscii(const u16 *codes, int count, char *out)
{
    int written = 0;
    for (int i = 0; i < count; i++) {
        // Checked before the lookup, as a u16 can lie far beyond the table.
        if (codes[i] >= kTableSize) {
            continue;
        }
        char c = kAsciiOfCode[codes[i]];
        if (c != 0) {
            out[written++] = c;
        }
    }
    return written;
}
