#pragma once
// One console of a linked test: a process in its own working directory with
// its own sim_config.ini (MAC address, nickname, server address), entering
// its role through the start-up's argument handling. Run several side by
// side with test::ForkRunSideBySide; they meet on one UDP port (2009, or
// ZUL_NET_PORT for runs side by side with another suite), so test
// programs using this hold the ctest resource lock "udp_port_2009".
//
// Header only: the programs that include it link zul_sim. The hostile
// console some of them run beside it is a program of its own,
// tools/net_hostile_peer.cpp.
#include "sim/sim_boot.h"
#include "sim/sim_net.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace test {

struct NetConsole {
    std::string nickname;
    std::string mac;        // twelve hex digits
    const char *role;       // "--net-host", "--net-client" or nullptr
    std::string serverIp = "127.0.0.1";
    // Start the inter-processor threads and the wireless co-processor
    // before the transport, as the program's start-up does.
    bool coprocessor = false;
};

// Creates dir, makes it the working directory, writes the options and runs
// the start-up's file steps and its transport steps.
inline SimNetMode StartNetConsole(const std::string &dir, const NetConsole &console)
{
    mkdir(dir.c_str(), 0700);
    if (chdir(dir.c_str()) != 0) {
        return SIM_NET_MODE_NONE;
    }
    FILE *f = std::fopen("sim_config.ini", "w");
    if (f != nullptr) {
        std::fprintf(f, "[General]\nMacAddr=%s\n\n[OSNVRAM]\nOwner_Nickname=%s\n\n[LAN]\nServerIp=%s\n",
            console.mac.c_str(), console.nickname.c_str(), console.serverIp.c_str());
        std::fclose(f);
    }
    SIM_BootFiles("zul");
    if (console.coprocessor) {
        SIM_StartInterProcessor();
    }
    char program[] = "zul";
    char role[32] = {};
    if (console.role != nullptr) {
        std::snprintf(role, sizeof role, "%s", console.role);
    }
    char *argv[] = { program, role, nullptr };
    return SIM_StartNet(console.role != nullptr ? 2 : 1, argv);
}

// Polls until done() or the time is up; returns done().
inline bool WaitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline bool PathExists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

inline void Touch(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (f != nullptr) {
        std::fclose(f);
    }
}

} // namespace test
