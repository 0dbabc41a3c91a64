#pragma once
// Binds a test peer's socket, trying again for a few seconds while the port
// is busy: the tests' fixed ports lie in the kernel's ephemeral range, so a
// port can be lent for a moment to another program's outgoing connection.

#include <cerrno>
#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>

namespace test {

inline bool BindRetryingBusy(int fd, const sockaddr_in &address)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            return true;
        }
        if (errno != EADDRINUSE || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace test
