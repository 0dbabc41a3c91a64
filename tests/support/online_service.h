#pragma once
// Starts tools/online-service for a test: the program whose path the test
// program gets as ZUL_ONLINE_SERVICE (its CMakeLists defines it), with a
// pipe on its standard input. Ready() once it listens; destroying the
// handle closes the pipe, which ends the service, and waits for it. Its name
// servers answer on test::DnsTestPort().
#include "dns_test_port.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test {

// Started with a pipe on its standard input; closing the pipe ends it.
class OnlineService {
public:
    explicit OnlineService(std::vector<std::string> args)
    {
        int in[2];
        int out[2];
        // Close-on-exec: a service started later must not inherit this one's
        // input, or closing it would not end this one while the later runs.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char *> argv { const_cast<char *>(ZUL_ONLINE_SERVICE) };
            std::string dnsPort = std::to_string(DnsTestPort());
            std::string dnsPortFlag = "--dns-port";
            argv.push_back(dnsPortFlag.data());
            argv.push_back(dnsPort.data());
            for (std::string &a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        char line[16] = {};
        ready_ = read(out[0], line, 6) == 6 && std::strncmp(line, "ready\n", 6) == 0;
        close(out[0]);
    }
    ~OnlineService()
    {
        close(input_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool Ready() const { return ready_; }
    // For a test that ends the service in the middle of a visit.
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool ready_ = false;
};

} // namespace test
