#pragma once
// The real program as a separate process: started (fork and exec) in a
// directory with its output in a file, watched from outside (its window on
// the X display, its child processes, its output) and ended the ways a
// user ends it. Every process started here is ended by the time the
// helpers that wait for it return, killed when it does not end in time.
//
// Sources: program_process.cpp.
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

struct ProgramOptions {
    std::string program;          // the executable
    std::string directory;        // its working directory
    std::vector<std::string> arguments;
    std::vector<std::string> unset; // environment variables removed
    std::vector<std::pair<std::string, std::string>> set; // and added
};

// A program still running when its record goes (a test failed on the
// way) is killed and reaped with its group.
struct ProgramProcess {
    pid_t pid = -1;
    std::string outputPath; // stdout and stderr

    ProgramProcess() = default;
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;
    ProgramProcess(ProgramProcess &&other) noexcept;
    ProgramProcess &operator=(ProgramProcess &&other) noexcept;
    ~ProgramProcess();
};

ProgramProcess StartProgram(const ProgramOptions &options, const std::string &outputPath);

struct ProgramEnd {
    bool ended = false;   // by itself within the limit (else it was killed)
    bool exited = false;  // through exit, with status
    int status = -1;
    int signal = 0;
    double seconds = 0;   // from the call to the end
};

// Waits up to limitSeconds for the process to end, and reaps it; one still
// running then is killed with SIGKILL (ended false).
ProgramEnd WaitForProgramEnd(ProgramProcess *process, double limitSeconds);
// Sends the signal and waits as WaitForProgramEnd does, the time counted
// from the signal.
ProgramEnd EndProgramWith(ProgramProcess *process, int signal, double limitSeconds);

// The process's top-level X window (by its _NET_WM_PID) on $DISPLAY once
// mapped; 0 when none came within the time.
unsigned long WaitForProgramWindow(pid_t pid, double seconds);
// A window manager's close: WM_DELETE_WINDOW in a WM_PROTOCOLS client
// message. False when the display could not be opened.
bool SendWindowClose(unsigned long window);
// A key pressed (and released after holdMs) in the window, by X key symbol.
bool SendWindowKey(unsigned long window, unsigned long keysym, int holdMs);

// The window's picture as the X server holds it; false when it cannot be read.
struct RgbImage;
bool CaptureWindow(unsigned long window, RgbImage *image);

// Children of the process (any of its threads'), with their command lines.
struct ChildProcess {
    pid_t pid;
    std::string commandLine; // arguments joined by spaces
};
std::vector<ChildProcess> ListChildProcesses(pid_t pid);
bool ProcessExists(pid_t pid); // a zombie counts as gone

// True once the file holds the text (polled until the time is up).
bool WaitForOutput(const std::string &path, const std::string &text, double seconds);

} // namespace test
