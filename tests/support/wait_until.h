#pragma once
// Polls a condition that another thread makes true. The bound is generous:
// tests check what happened, never how fast.
#include <chrono>
#include <functional>
#include <thread>

namespace test {

inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace test
