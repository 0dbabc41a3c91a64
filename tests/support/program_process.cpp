/*
 * Runs a program as a child in its own process group and watches or drives it through /proc, its
 * output file and the X server. StartProgram hands back a record that owns the child;
 * WaitForProgramEnd is the one place that reaps it and clears the pid, and the destructor, move
 * assignment and EndProgramWith go through it. The window functions each open and close their own
 * display connection, so they share nothing but the window id. Waiting is done by polling with
 * short sleeps against a steady clock.
 */
#include "support/program_process.h"

#include "support/png_image.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

extern char **environ;

namespace test {

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Names to be set are dropped from the inherited list as well, so each appears with the new value
// and not twice. A name in both lists ends up set.
std::vector<std::string> BuildEnvironment(const ProgramOptions &options)
{
    std::vector<std::string> out;
    for (char **entry = environ; *entry != nullptr; entry++) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool drop = false;
        for (const std::string &gone : options.unset) {
            drop = drop || name == gone;
        }
        for (const auto &[setName, value] : options.set) {
            drop = drop || name == setName;
        }
        if (!drop) {
            out.push_back(text);
        }
    }
    for (const auto &[name, value] : options.set) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// Xlib's own answer to an error is to end the test: ignored instead.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The handler applies to the whole process and stays installed. With it, a window that vanishes
// during a call shows up as a failed return value. Returns null when no display can be opened.
Display *OpenDisplay()
{
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(nullptr);
}

bool WindowOfPid(Display *display, Window window, pid_t pid)
{
    // Asks only for an existing atom: while no client has ever named it, no window can carry the
    // property.
    Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
            &data) != Success) {
        return false;
    }
    // Xlib hands back 32-bit items as longs, whatever the size of a long, so the value is read as
    // one before narrowing.
    bool match = data != nullptr && count == 1 && format == 32
        && static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    if (data != nullptr) {
        XFree(data);
    }
    if (!match) {
        return false;
    }
    XWindowAttributes attributes {};
    // A window that exists but is not yet shown does not count.
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Looks at the direct children of the root window and takes the first match.
Window FindWindow(Display *display, pid_t pid)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        if (WindowOfPid(display, children[i], pid)) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

} // namespace

// The pid stays -1 when the output file cannot be opened or the fork fails. A relative outputPath
// is resolved in the caller's directory, but a relative program path in options.directory, as the
// child changes directory before execve.
ProgramProcess StartProgram(const ProgramOptions &options, const std::string &outputPath)
{
    ProgramProcess process;
    process.outputPath = outputPath;
    std::vector<std::string> arguments { options.program };
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    // The pointer arrays are built before the fork, since allocating memory in the child of a
    // threaded process could deadlock. They point into the strings, which must not change from
    // here on.
    std::vector<char *> argv;
    for (std::string &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = BuildEnvironment(options);
    std::vector<char *> envp;
    for (std::string &entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // Close-on-exec keeps this descriptor out of the program; the copies made by dup2 do not
    // inherit the flag and stay open.
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) {
        return process;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after a fork of a threaded process.
        setpgid(0, 0);
        // Has the kernel kill the child when the thread that forked it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent was gone before prctl took effect, no signal would come; the changed
        // parent id reveals that.
        if (getppid() != parent || chdir(options.directory.c_str()) != 0) {
            _exit(126);
        }
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execve(options.program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. The caller sees this as exit status 127, and a failed
        // setup as 126.
        _exit(127);
    }
    close(output);
    process.pid = pid;
    return process;
}

// The source is left with pid -1, so only one record ever kills and reaps the child.
ProgramProcess::ProgramProcess(ProgramProcess &&other) noexcept
    : pid(std::exchange(other.pid, -1)), outputPath(std::move(other.outputPath))
{
}

ProgramProcess &ProgramProcess::operator=(ProgramProcess &&other) noexcept
{
    if (this != &other) {
        // The program held so far is ended first; overwriting its pid would leave it running with
        // no owner.
        WaitForProgramEnd(this, 0);
        pid = std::exchange(other.pid, -1);
        outputPath = std::move(other.outputPath);
    }
    return *this;
}

ProgramProcess::~ProgramProcess()
{
    WaitForProgramEnd(this, 0);
}

// Polls until the child ends or the limit passes, then kills what remains. A limit of 0 still
// looks once, so a child that has already ended is reported as ended.
ProgramEnd WaitForProgramEnd(ProgramProcess *process, double limitSeconds)
{
    ProgramEnd end;
    // Also protects the caller: with pid 0 the group kill below would hit its own process group.
    if (process->pid <= 0) {
        return end;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    pid_t got = 0;
    while ((got = waitpid(process->pid, &status, WNOHANG)) == 0 && SecondsSince(start) < limitSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Taken before any killing, so the time for that is not counted.
    end.seconds = SecondsSince(start);
    if (got == process->pid) {
        end.ended = true;
    } else {
        // The group may not exist yet if the child has not reached setpgid, so the process is
        // signalled by its own id as well. The wait that follows can then block, and is repeated
        // when a signal interrupts it.
        kill(-process->pid, SIGKILL);
        kill(process->pid, SIGKILL);
        do {
            got = waitpid(process->pid, &status, 0);
        } while (got < 0 && errno == EINTR);
    }
    // Whatever is left of its group goes with it.
    kill(-process->pid, SIGKILL);
    // A child killed at the limit usually shows ended false, status -1 and signal 9.
    if (got == process->pid) {
        end.exited = WIFEXITED(status);
        end.status = end.exited ? WEXITSTATUS(status) : -1;
        end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // A reaped pid can be given to another process, so it is forgotten here; a second call returns
    // the default result.
    process->pid = -1;
    return end;
}

ProgramEnd EndProgramWith(ProgramProcess *process, int signal, double limitSeconds)
{
    if (process->pid > 0) {
        // Only the process itself gets this signal; the rest of its group gets SIGKILL once the
        // wait is over.
        kill(process->pid, signal);
    }
    return WaitForProgramEnd(process, limitSeconds);
}

unsigned long WaitForProgramWindow(pid_t pid, double seconds)
{
    Display *display = OpenDisplay();
    if (display == nullptr) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    Window window = 0;
    // Gives up early when the program has ended, as no window can come any more.
    while ((window = FindWindow(display, pid)) == 0 && SecondsSince(start) < seconds && ProcessExists(pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (window != 0) {
        // Windows of programs run side by side lie over each other; the
        // server keeps what is drawn under another, for CaptureWindow.
        XSetWindowAttributes attributes {};
        attributes.backing_store = Always;
        XChangeWindowAttributes(display, window, CWBackingStore, &attributes);
        // Makes sure the server has handled the request before the connection closes.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return window;
}

bool SendWindowClose(unsigned long window)
{
    Display *display = OpenDisplay();
    if (display == nullptr) {
        return false;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. A true
    // result means it was sent, not that the program acted on it.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool SendWindowKey(unsigned long window, unsigned long keysym, int holdMs)
{
    Display *display = OpenDisplay();
    if (display == nullptr) {
        return false;
    }
    XEvent event {};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.time = CurrentTime;
    // Key events carry keycodes, so the symbol is translated through the server's current keyboard
    // mapping. No modifier is set in the event.
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    XSendEvent(display, window, True, KeyPressMask, &event);
    XSync(display, False);
    // The caller is blocked for the whole hold time. The press was synced first, so the program
    // can see the key as down meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    event.xkey.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool CaptureWindow(unsigned long window, RgbImage *image)
{
    Display *display = OpenDisplay();
    if (display == nullptr) {
        return false;
    }
    XWindowAttributes attributes {};
    XImage *picture = nullptr;
    // The size is asked for at this moment, so the picture follows a resized window.
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        picture = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (picture != nullptr) {
        image->width = picture->width;
        image->height = picture->height;
        image->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
        for (int y = 0; y < picture->height; y++) {
            for (int x = 0; x < picture->width; x++) {
                const unsigned long pixel = XGetPixel(picture, x, y);
                u8 *out = &image->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
                const unsigned long masks[3] = { picture->red_mask, picture->green_mask, picture->blue_mask };
                for (int c = 0; c < 3; c++) {
                    // Masks the channel and shifts it down to bit 0: pixel 0x123456 with mask
                    // 0xFF0000 gives 0x12. An empty mask is caught first because counting its
                    // trailing zeros is undefined.
                    out[c] = masks[c] == 0 ? 0 : static_cast<u8>((pixel & masks[c]) >> __builtin_ctzl(masks[c]));
                }
            }
        }
        XDestroyImage(picture);
    }
    XCloseDisplay(display);
    return picture != nullptr;
}

// The kernel lists a child under the thread that started it, so every thread's list is read. An
// empty result can also mean that the process is gone.
std::vector<ChildProcess> ListChildProcesses(pid_t pid)
{
    std::vector<ChildProcess> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr) {
        return out;
    }
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream children(tasks + "/" + entry->d_name + "/children");
        pid_t child = 0;
        while (children >> child) {
            std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
            std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
            for (char &c : text) {
                // Each argument ends in a zero byte, the last one too, so the text ends with a
                // space: "sh", "-c" becomes "sh -c ".
                c = c == '\0' ? ' ' : c;
            }
            out.push_back({ child, text });
        }
    }
    closedir(dir);
    return out;
}

bool ProcessExists(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    // The program name stands in parentheses and may itself contain spaces or parentheses, so the
    // last one is searched for. In "42 (a) b) S 1" the state letter S is two places after it.
    size_t close = line.rfind(')');
    // A line without a readable state counts as a running process.
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool WaitForOutput(const std::string &path, const std::string &text, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Opened again in each round, so the whole text so far is searched, even when it arrived
        // in pieces. A file that does not exist yet reads as empty.
        std::ifstream file(path);
        std::stringstream contents;
        contents << file.rdbuf();
        if (contents.str().find(text) != std::string::npos) {
            return true;
        }
        // Tested after the search, so the file is looked at once even with a limit of 0.
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace test
