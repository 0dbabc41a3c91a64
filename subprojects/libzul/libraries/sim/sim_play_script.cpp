/*
 * Runs a play script as a small state machine that advances once per host frame. Loading splits
 * the file into verb and operand without checking them, so a bad step is found only when it is
 * reached. Each frame the current line is run again with its own frame counter until it reports
 * done, and buttons go down and up through the host's input calls. All progress sits in one static
 * state shared by the helpers, and a failing line ends the program from wherever it is detected.
 */
#include "sim/sim_play_script.h"

#include "sim/sim_input.h"
#include "sim/sim_options.h"
#include "sim/sim_shutdown.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kSettleFrames = 4;
constexpr int kTapPeriod = 16;
constexpr int kDefaultLimit = 3600;

// One step of the script; number is its 1-based line in the file, counting skipped lines, so
// messages point at the right place.
struct PlayLine {
    int number;
    std::string verb;
    std::string rest;
};

struct PlayScript {
    std::vector<PlayLine> lines;
    size_t at = 0;
    int frame = 0;     // frames into the current step
    int heldFor = 0;   // frames the condition has held in a row
    int limit = kDefaultLimit;
    // Buttons the script has pressed and not yet lifted.
    std::vector<SimButton> held;
    bool loaded = false;
    SimPlayCondition condition = nullptr;
};

PlayScript sScript;

const std::pair<const char *, SimButton> kKeyNames[] = { { "A", SIM_BUTTON_A }, { "B", SIM_BUTTON_B },
    { "X", SIM_BUTTON_X }, { "Y", SIM_BUTTON_Y }, { "L", SIM_BUTTON_L }, { "R", SIM_BUTTON_R },
    { "START", SIM_BUTTON_START }, { "SELECT", SIM_BUTTON_SELECT }, { "UP", SIM_BUTTON_UP },
    { "DOWN", SIM_BUTTON_DOWN }, { "LEFT", SIM_BUTTON_LEFT }, { "RIGHT", SIM_BUTTON_RIGHT } };

// Only a timeout (3) asks for the report; bad lines (4) skip it. Callers rely on this not
// returning: they go on to use values that were just rejected here.
[[noreturn]] void Stop(const PlayLine &line, int code, const char *why)
{
    std::printf("play script line %d (%s %s): %s\n", line.number, line.verb.c_str(), line.rest.c_str(), why);
    if (sScript.condition != nullptr && code == 3) {
        sScript.condition("report");
    }
    std::fflush(stdout);
    SIM_Quit(code);
}

// Names are case-sensitive and carry no spaces: "A,B" gives two buttons, while "A, B" and "A,,B"
// fail. Empty text fails too, through the final check.
bool ParseKeys(const std::string &text, std::vector<SimButton> *keys)
{
    keys->clear();
    std::stringstream list(text);
    std::string name;
    while (std::getline(list, name, ',')) {
        bool found = false;
        for (const auto &[keyName, button] : kKeyNames) {
            if (name == keyName) {
                keys->push_back(button);
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    return !keys->empty();
}

// Replaces the held list instead of adding to it, so earlier keys must be released first or
// nothing would lift them.
void Hold(const std::vector<SimButton> &keys)
{
    for (SimButton button : keys) {
        SIM_PressButton(button);
    }
    sScript.held = keys;
}

void ReleaseHeld()
{
    for (SimButton button : sScript.held) {
        SIM_ReleaseButton(button);
    }
    sScript.held.clear();
}

// The first word and the rest of a line's operand.
std::pair<std::string, std::string> Split(const std::string &text)
{
    const size_t space = text.find(' ');
    if (space == std::string::npos) {
        return { text, "" };
    }
    // Expects text without trailing spaces, which the trimming at load ensures; otherwise no
    // second word would be found and substr would throw.
    return { text.substr(0, space), text.substr(text.find_first_not_of(' ', space)) };
}

int Count(const PlayLine &line, const std::string &text)
{
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A missing operand arrives as empty text and stops here. Numbers too large for long are
    // clamped by strtol and so fail the upper bound.
    if (text.empty() || *end != '\0' || value < 0 || value > 1'000'000) {
        Stop(line, 4, "not a frame count");
    }
    return static_cast<int>(value);
}

// Whether the condition held long enough; ends the program past the limit.
bool Holds(const PlayLine &line, const std::string &condition)
{
    const int answer = sScript.condition != nullptr ? sScript.condition(condition.c_str()) : -1;
    if (answer < 0) {
        Stop(line, 4, "the game knows no such condition");
    }
    // One miss restarts the count: answers 1, 1, 0, 1, 1, 1, 1 succeed on the seventh call.
    sScript.heldFor = answer != 0 ? sScript.heldFor + 1 : 0;
    if (sScript.heldFor >= kSettleFrames) {
        return true;
    }
    if (sScript.frame > sScript.limit) {
        Stop(line, 3, "never came");
    }
    return false;
}

// One frame of the line; true when the line is done.
bool RunLine(const PlayLine &line)
{
    std::vector<SimButton> keys;
    const auto [first, second] = Split(line.rest);
    if (line.verb == "press") {
        if (sScript.frame == 0) {
            if (!ParseKeys(line.rest, &keys)) {
                Stop(line, 4, "unknown key");
            }
            Hold(keys);
            return false;
        }
        ReleaseHeld();
        return true;
    }
    if (line.verb == "hold") {
        if (sScript.frame == 0) {
            if (!ParseKeys(first, &keys)) {
                Stop(line, 4, "unknown key");
            }
            Hold(keys);
        }
        // With N = 3 the keys go down at frame 0 and up at frame 3. The count is parsed again on
        // every call.
        if (sScript.frame >= Count(line, second)) {
            ReleaseHeld();
            return true;
        }
        return false;
    }
    if (line.verb == "idle") {
        return sScript.frame >= Count(line, line.rest);
    }
    if (line.verb == "wait") {
        return Holds(line, line.rest);
    }
    if (line.verb == "touch") {
        std::stringstream words(line.rest);
        std::string x, y, n;
        words >> x >> y >> n;
        const int px = Count(line, x);
        const int py = Count(line, y);
        const int frames = Count(line, n);
        if (px > 255 || py > 191 || frames == 0) {
            Stop(line, 4, "not a point of the lower screen");
        }
        // For N = 5 the pen is down in frames 0 to 4 and lifted in frame 5.
        if (sScript.frame < frames) {
            SIM_PenDown(static_cast<u16>(px), static_cast<u16>(py));
            return false;
        }
        SIM_PenUp();
        return true;
    }
    if (line.verb == "walk" || line.verb == "tap" || line.verb == "plaza-walk") {
        if (!ParseKeys(first, &keys)) {
            Stop(line, 4, "unknown key");
        }
        // Asked before any key is pressed, so a condition that already holds causes no step. It
        // also stops the program when no condition function is registered, which makes the direct
        // calls below valid.
        if (Holds(line, second)) {
            ReleaseHeld();
            return true;
        }
        // A press lasts one frame, and none comes while the condition is
        // settling: a step taken then would go past the place.
        if (!sScript.held.empty() || sScript.heldFor > 0) {
            ReleaseHeld();
            return false;
        }
        const bool down = line.verb == "walk" ? sScript.condition("field") == 1
            : line.verb == "plaza-walk"       ? sScript.condition("plaza") == 1
                                              : sScript.frame % kTapPeriod == 0;
        if (down) {
            Hold(keys);
        }
        return false;
    }
    if (line.verb == "limit") {
        // Stays in force for all later lines, until another limit replaces it.
        sScript.limit = Count(line, line.rest);
        return true;
    }
    if (line.verb == "print") {
        std::printf("%s\n", line.rest.c_str());
        std::fflush(stdout);
        return true;
    }
    if (line.verb == "quit") {
        std::printf("play script done\n");
        std::fflush(stdout);
        // SIM_Quit must not return, or control would run on into the unknown-step stop.
        SIM_Quit(0);
    }
    Stop(line, 4, "unknown step");
}

} // namespace

void SIM_SetPlayCondition(SimPlayCondition condition)
{
    sScript.condition = condition;
}

bool SIM_LoadPlayScript(const std::string &path)
{
    std::ifstream file(path);
    if (!file) {
        std::printf("play script %s cannot be read\n", path.c_str());
        return false;
    }
    sScript.lines.clear();
    std::string text;
    int number = 0;
    while (std::getline(file, text)) {
        number++;
        // Carriage return counts as blank, so files with CRLF line ends parse the same.
        const size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos || text[start] == '#') {
            continue;
        }
        const size_t end = text.find_last_not_of(" \t\r");
        const auto [verb, rest] = Split(text.substr(start, end - start + 1));
        sScript.lines.push_back({ number, verb, rest });
    }
    sScript.at = 0;
    sScript.frame = 0;
    sScript.heldFor = 0;
    sScript.loaded = true;
    return true;
}

// Once the last line is done this does nothing more, and the program keeps running unless the
// script had a quit.
void SIM_RunPlayScriptFrame()
{
    if (!sScript.loaded || sScript.at >= sScript.lines.size()) {
        return;
    }
    if (sScript.condition != nullptr) {
        sScript.condition("frame");
    }
    // A line that ends at once lets the next one start in the same frame.
    while (sScript.at < sScript.lines.size()) {
        const PlayLine &line = sScript.lines[sScript.at];
        const bool done = RunLine(line);
        sScript.frame++;
        if (!done) {
            return;
        }
        sScript.at++;
        // Both counters belong to a single line, so two waits in a row on the same condition each
        // need their own settling frames.
        sScript.frame = 0;
        sScript.heldFor = 0;
        const std::string &verb = line.verb;
        // These verbs use up the frame they finish in, even "idle 0". The others do not: "limit
        // 600", "print x" and a following wait all start in one frame.
        if (verb == "press" || verb == "hold" || verb == "idle" || verb == "walk" || verb == "tap"
            || verb == "wait" || verb == "touch" || verb == "plaza-walk") {
            return;
        }
    }
}

std::string SIM_FindPlayScriptArgument(int argc, char **argv)
{
    // The bound leaves room for the path, so the option as the last argument counts as absent. The
    // first match wins.
    for (int i = 1; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], "--play-script") == 0) {
            return argv[i + 1];
        }
    }
    return {};
}
