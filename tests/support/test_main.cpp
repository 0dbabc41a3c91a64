#include "support/fork_run.h"

#include "sim/sim_message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>

// Weak: only programs that link the host's message boxes have it, and only
// they can show one.
SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler) __attribute__((weak));
int SIM_RunNoticeProcess(int argc, char **argv) __attribute__((weak));

namespace {

// No one clicks a box in a test: each is answered at once, its text kept in
// the output. A test of the boxes themselves sets its own handler.
void AnswerMessageBox(const char *title, const char *text)
{
    std::printf("[message box] %s: %s\n", title, text);
    std::fflush(stdout);
    // A data file the test's fixture lacks: the chooser that follows would
    // wait for a player for ever, so the test ends here, loudly.
    if (std::strcmp(title, "ROM Extraction Required") == 0) {
        std::fprintf(stderr, "a test opened a data file its fixture does not have (the line above names it)\n");
        std::abort();
    }
}

// CTest starts every case of a program in the same directory, many at
// once: whatever a case writes there without a directory of its own (the
// port's save.bin, its settings, its log) another case running beside it
// may read half-written. Each test process works in a directory of its own.
class PrivateDirectory {
public:
    PrivateDirectory()
    {
        char pattern[] = "/tmp/zul-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr && chdir(pattern) == 0) {
            path_ = pattern;
            owner_ = getpid();
        }
    }
    ~PrivateDirectory()
    {
        // Forked children leave the tree to the process that made it.
        if (!path_.empty() && getpid() == owner_) {
            std::error_code ignored;
            std::filesystem::current_path("/tmp", ignored);
            std::filesystem::remove_all(path_, ignored);
        }
    }
    PrivateDirectory(const PrivateDirectory &) = delete;
    PrivateDirectory &operator=(const PrivateDirectory &) = delete;

private:
    std::string path_;
    pid_t owner_ = -1;
};

} // namespace

int main(int argc, char **argv)
{
    // SDL's own box runs in the program started again (sim_message_box.h).
    if (SIM_RunNoticeProcess != nullptr) {
        const int notice = SIM_RunNoticeProcess(argc, argv);
        if (notice >= 0) {
            return notice;
        }
    }
    if (const char *probe = std::getenv(test::kArgvProbeVariable)) {
        FILE *out = std::fopen(probe, "w");
        if (out != nullptr) {
            for (int i = 0; i < argc; i++) {
                std::fprintf(out, "%s\n", argv[i]);
            }
            std::fclose(out);
        }
        return 0;
    }
    if (SIM_SetMessageBoxHandler != nullptr) {
        SIM_SetMessageBoxHandler(AnswerMessageBox);
    }
    testing::InitGoogleTest(&argc, argv);
    const PrivateDirectory directory;
    return RUN_ALL_TESTS();
}
