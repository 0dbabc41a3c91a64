#pragma once
// Two programs against one online service: the other program, forked from
// the test's thread before the shot's child (forking from a second thread
// could copy a lock another thread holds), runs in a folder of its own with
// the console's [Online] settings and ends with 0 when peer passes; then the
// window's program shoots the Online window (640 wide) after prepare. The
// test fails when either fails, and is skipped without a display.
#include "online_window_shot.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace porttest {

inline void ShootOnlineWindowWithPeer(const std::string &golden, const ssltest::ServiceFiles &files,
    const std::string &authUrl, const std::function<bool()> &peer, const std::function<bool()> &prepare)
{
    const pid_t pid = fork();
    if (pid == 0) {
        test::TempDir own;
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        std::strcpy(SIM_GetOptions()->onlineAuthUrl, authUrl.c_str());
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        _exit(peer() ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    const std::string online = "LocalAddress=127.0.0.1\nAnchors=" + files.anchors + "\nAuthUrl=" + authUrl + "\n";
    test::ChildResult child = ShootOnlineWindow(golden, online, prepare, 640);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace porttest
