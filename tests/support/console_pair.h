#pragma once
// Two game consoles over the emulated network, each a forked process of its
// own: the host's body first, then the guest's, both of which must end with
// 0; what each printed is read back with Holds. CONSOLE_CHECK ends a
// console's body with 1 where a step fails, saying where the link and the
// room stood. Header-only.
#include "game/link/comm_state.h"
#include "game/link/room/field_comm.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#define CONSOLE_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("failed at line %d: %s (link %u, room %u)\n", __LINE__, #cond,                                 \
                static_cast<unsigned>(CommState_GetState()), static_cast<unsigned>(FieldComm_GetState()));             \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

namespace test {

inline void ExpectEachEnded(const std::vector<ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// The host and the guest side by side, sharing a fresh folder for their
// marks; the timeout covers both.
inline std::vector<ChildResult> RunHostAndGuest(
    const std::function<int(bool host, const std::string &base)> &console, int timeoutSeconds)
{
    TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return console(true, base); });
    bodies.push_back([&] { return console(false, base); });
    const std::vector<ChildResult> results = ForkRunSideBySide(bodies, timeoutSeconds);
    ExpectEachEnded(results);
    return results;
}

// A whole line of the child's output.
inline bool Holds(const ChildResult &child, const std::string &line)
{
    return child.output.find(line + "\n") != std::string::npos;
}

} // namespace test
