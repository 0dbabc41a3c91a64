#pragma once
// Reading the published known-answer files kept beside these tests.
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

std::string VectorPath(const char *name);
std::vector<std::string> ReadLines(const std::string &path);
// Hex digits anywhere in the text (blanks and other bytes skipped).
std::vector<u8> HexBytes(const std::string &text);

} // namespace test
