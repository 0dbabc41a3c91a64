#pragma once
// The names the operating system shows for this process's threads
// (/proc/self/task/*/comm; at most 15 characters each).
#include <string>
#include <vector>

namespace test {

std::vector<std::string> ListThreadNames();
bool HasThreadNamed(const std::string &name);
std::string CurrentThreadName();

} // namespace test
