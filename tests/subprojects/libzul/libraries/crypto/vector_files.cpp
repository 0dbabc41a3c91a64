/*
 * Locates vector files beside this source and turns their text into lines and bytes for the tests.
 */
#include "vector_files.h"

#include "support/source_path.h"

#include <cctype>
#include <fstream>

namespace test {

std::string VectorPath(const char *name)
{
    return SourceFolder(__FILE__) + "/vectors/" + name;
}

std::vector<std::string> ReadLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    // A file that can't be opened gives an empty list, not an error.
    while (std::getline(file, line)) {
        // Without this, a blank line ending in CR LF would not look empty to the parsers.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<u8> HexBytes(const std::string &text)
{
    std::vector<u8> bytes;
    // Holds the first digit of a pair, or -1 when none waits. "1 2 3" gives 0x12, and the odd last
    // digit is dropped.
    int high = -1;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            continue;
        }
        int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<u8>(high << 4 | value));
            high = -1;
        }
    }
    return bytes;
}

} // namespace test
