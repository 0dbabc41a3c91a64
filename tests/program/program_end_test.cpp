// The real program, started as a user starts it, ends every way a user
// ends it: promptly, with the status of that way, its notice boxes gone
// with it and the saved game still loading. Each case runs many times in a
// row, since the hang this guards against was a race.
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/save/field_save_state.h"
#include "game/system/save/save_data.h"
#include "support/fork_run.h"
#include "support/play_data_tree.h"
#include "support/png_image.h"
#include "support/program_process.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <algorithm>
#include <netinet/in.h>
#include <sys/stat.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRounds = 20;
// From the request to the end of the process.
constexpr double kEndLimit = 1.0;
// How long a start may take to reach the state a case ends it in (a
// sanitizer's build on a busy machine starts slowly).
constexpr double kStartLimit = 60.0;

enum class Way { Term, Interrupt, Close };

const char *NameOf(Way way)
{
    switch (way) {
    case Way::Term:
        return "sigterm";
    case Way::Interrupt:
        return "sigint";
    case Way::Close:
        return "close";
    }
    return "?";
}

test::ProgramOptions Options(const std::string &directory)
{
    test::ProgramOptions options;
    // Another build of the program may be tried (ZUL_TEST_PROGRAM).
    const char *other = std::getenv("ZUL_TEST_PROGRAM");
    options.program = other != nullptr ? other : ZUL_PROGRAM_PATH;
    options.directory = directory;
    options.set = { { "LIBGL_ALWAYS_SOFTWARE", "1" }, { "SDL_AUDIODRIVER", "dummy" } };
    // ThreadSanitizer's own pause of a second before a threaded process
    // ends (atexit_sleep_ms) is no part of the program's end.
    const char *tsan = std::getenv("TSAN_OPTIONS");
    options.set.push_back({ "TSAN_OPTIONS", std::string(tsan != nullptr ? tsan : "") + ":atexit_sleep_ms=0" });
    return options;
}

std::string Output(const test::ProgramProcess &process)
{
    return test::ReadFile(process.outputPath);
}

// Ends the program the way asked; its window is needed for a close.
test::ProgramEnd EndThisWay(test::ProgramProcess *process, Way way, unsigned long window)
{
    if (way == Way::Close) {
        const auto start = std::chrono::steady_clock::now();
        test::SendWindowClose(window);
        test::ProgramEnd end = test::WaitForProgramEnd(process, kEndLimit * 3);
        end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return end;
    }
    return test::EndProgramWith(process, way == Way::Term ? SIGTERM : SIGINT, kEndLimit * 3);
}

void ExpectEndedAsAsked(const test::ProgramEnd &end, int status, const std::string &output)
{
    ASSERT_TRUE(end.ended) << "still running after " << end.seconds << " s\n" << output;
    EXPECT_TRUE(end.exited) << "signal " << end.signal << "\n" << output;
    EXPECT_EQ(end.status, status) << output;
    EXPECT_LT(end.seconds, kEndLimit) << output;
    EXPECT_EQ(output.find("ERROR: "), std::string::npos) << output; // a sanitizer's report
    EXPECT_EQ(output.find("WARNING: ThreadSanitizer"), std::string::npos) << output;
}

// The save in the directory still loads: the last copy written whole.
void ExpectSaveLoads(const std::string &directory)
{
    test::ChildResult child = test::ForkRun([directory] {
        if (chdir(directory.c_str()) != 0) {
            return 2;
        }
        SaveData *save = test::StartSaveContainer();
        if (SaveData_Exists(save) == 0) {
            return 3;
        }
        return (SaveData_GetLoadFlags(save) & SAVE_LOAD_UNUSABLE) != 0 ? 4 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

std::vector<pid_t> BoxProcesses(pid_t program)
{
    std::vector<pid_t> out;
    for (const test::ChildProcess &child : test::ListChildProcesses(program)) {
        if (child.commandLine.find("--show-notice") != std::string::npos) {
            out.push_back(child.pid);
        }
    }
    return out;
}

// A saved game one step west of the route's grass, facing it, with a
// creature in the party (without one the grass starts no battle).
void WriteSavedGameBesideTheGrass()
{
    test::ChildResult child = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save))
            = { static_cast<s32>(test::kPlayRouteMap), -1, test::kPlayGrassFirstX - 1, test::kPlayRowZ, 3 };
        CreatureRecord creature {};
        Creature_Init(&creature, test::kPlayGiftKind, test::kPlayGiftLevel, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN,
            0x12345678);
        Party_AddCreature(SaveData_GetParty(save), &creature);
        return SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 2;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// What the window shows, told by its colours: the field's checkered ground
// over a black lower screen, or a battle's lit lower screen (the command
// menu) over a top screen that is not the field.
struct ScreenKind {
    bool field = false;
    bool battle = false;
};

ScreenKind LookAt(unsigned long window)
{
    test::RgbImage image;
    ScreenKind kind;
    if (!test::CaptureWindow(window, &image) || image.width < 64 || image.height < 64) {
        return kind;
    }
    auto pixel = [&](int x, int y) { return &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3]; };
    int ground = 0;
    int topCount = 0;
    int lowerLit = 0;
    int lowerCount = 0;
    for (int y = 0; y < image.height; y += 4) {
        for (int x = 0; x < image.width; x += 4) {
            const u8 *p = pixel(x, y);
            if (y < image.height / 2) {
                topCount++;
                ground += (p[0] == 115 && p[1] == 255 && p[2] == 115) || (p[0] == 58 && p[1] == 123 && p[2] == 58);
            } else {
                lowerCount++;
                lowerLit += p[0] + p[1] + p[2] > 60;
            }
        }
    }
    const bool groundOnTop = ground * 2 > topCount;
    kind.field = groundOnTop && lowerLit * 50 < lowerCount;
    kind.battle = !groundOnTop && lowerLit * 4 > lowerCount * 3;
    return kind;
}

void KeepPicture(unsigned long window, const std::string &path)
{
    test::RgbImage image;
    if (test::CaptureWindow(window, &image)) {
        test::WritePng(path, image);
    }
}

// Keys until the screen shows what is wanted: A passes the opening, the
// title and the main menu's Continue; Right and Left in turn walk the grass
// until a creature comes (a step there does not always bring one).
bool PressUntil(unsigned long window, std::vector<unsigned long> keysyms, int holdMs,
    bool (*wanted)(const ScreenKind &))
{
    const auto start = std::chrono::steady_clock::now();
    auto lastPress = start - std::chrono::seconds(10);
    size_t next = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(static_cast<int>(kStartLimit))) {
        if (wanted(LookAt(window))) {
            return true;
        }
        if (std::chrono::steady_clock::now() - lastPress > std::chrono::milliseconds(500)) {
            test::SendWindowKey(window, keysyms[next++ % keysyms.size()], holdMs);
            lastPress = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Where the program stands when it is ended.
enum class Place { Notice, Chooser, Title, Field, Battle, Saving };

// The last change of "save.bin" (nanoseconds of its modification time).
long long SaveChangedAt(const std::string &directory)
{
    struct stat info {};
    if (stat((directory + "/save.bin").c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

// The file's last change before the confirming A of this round, and the
// thread that holds the A down while the round ends the program.
long long sSaveBefore = 0;
std::thread sConfirming;

class ProgramEnds : public testing::TestWithParam<std::tuple<Place, Way>> {};

std::string CaseName(const testing::TestParamInfo<std::tuple<Place, Way>> &info)
{
    const char *places[] = { "notice", "chooser", "title", "field", "battle", "saving" };
    return std::string(places[static_cast<int>(std::get<0>(info.param))]) + "_" + NameOf(std::get<1>(info.param));
}

// Brings the program to the place; false (with the reason) when it never
// got there.
bool Reach(Place place, int round, const std::string &directory, test::ProgramProcess *process,
    unsigned long *window, std::vector<pid_t> *boxes, std::string *why)
{
    *window = test::WaitForProgramWindow(process->pid, kStartLimit);
    if (*window == 0) {
        *why = "no window";
        return false;
    }
    if (place == Place::Title) {
        // The opening runs; A passes it, and the title waits for the player.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        test::SendWindowKey(*window, XK_z, 80);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return true;
    }
    if (place == Place::Field || place == Place::Battle || place == Place::Saving) {
        if (!PressUntil(*window, { XK_z }, 80, [](const ScreenKind &kind) { return kind.field; })) {
            *why = "the field never showed";
            return false;
        }
        if (place == Place::Saving) {
            // The start menu (X) holds the trainer card, Save, the options
            // and Exit here; Save, and A confirms it.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            test::SendWindowKey(*window, XK_c, 200);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            test::SendWindowKey(*window, XK_Down, 80);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sSaveBefore = SaveChangedAt(directory);
            const unsigned long target = *window;
            // The save writes in the first frames after A: the rounds end
            // the program from the press on, 10 ms later each time.
            const auto pressed = std::chrono::steady_clock::now();
            sConfirming = std::thread([target] { test::SendWindowKey(target, XK_z, 80); });
            std::this_thread::sleep_until(pressed + std::chrono::milliseconds(10 * round));
            return true;
        }
        // B between the steps: a slow machine's steps may drift the player
        // into the trainer's sight, whose words B passes to the battle.
        if (place == Place::Battle
            && !PressUntil(*window, { XK_Right, XK_Left, XK_x }, 400,
                [](const ScreenKind &kind) { return kind.battle; })) {
            *why = "no battle came";
            return false;
        }
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    while ((*boxes = BoxProcesses(process->pid)).empty()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(static_cast<int>(kStartLimit))) {
            *why = "no notice box";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (place == Place::Notice) {
        return true;
    }
    // The box's process gone is the box dismissed: the chooser comes next.
    for (pid_t box : *boxes) {
        kill(-box, SIGKILL);
        kill(box, SIGKILL);
    }
    if (!test::WaitForOutput(process->outputPath, "Choose the game's cartridge image", kStartLimit)) {
        *why = "no chooser";
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}

TEST_P(ProgramEnds, WithinASecondAndWithStatusZero)
{
    const auto [place, way] = GetParam();
    test::TempDir dir;
    if (place != Place::Notice && place != Place::Chooser) {
        test::WritePlayDataTree();
        WriteSavedGameBesideTheGrass();
    }
    int endedBeforeTheWrite = 0;
    int endedAfterAWrite = 0;
    for (int round = 0; round < kRounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::ProgramProcess process = test::StartProgram(Options(dir.path()), dir.file("output.txt"));
        ASSERT_GT(process.pid, 0);
        unsigned long window = 0;
        std::vector<pid_t> boxes;
        std::string why;
        if (!Reach(place, round, dir.path(), &process, &window, &boxes, &why)) {
            // Outside the directory, which goes with the test.
            const std::string picture = "/tmp/program_end_" + CaseName({ GetParam(), 0 }) + ".png";
            KeepPicture(window, picture);
            test::WaitForProgramEnd(&process, 0);
            if (sConfirming.joinable()) {
                sConfirming.join();
            }
            FAIL() << why << " (the window's last picture: " << picture << ")\n" << Output(process);
        }
        test::ProgramEnd end = EndThisWay(&process, way, window);
        if (sConfirming.joinable()) {
            sConfirming.join();
        }
        const std::string output = Output(process);
        ExpectEndedAsAsked(end, 0, output);
        for (pid_t box : boxes) {
            EXPECT_FALSE(test::ProcessExists(box)) << "box " << box << " outlived the program\n" << output;
        }
        if (place == Place::Saving) {
            (SaveChangedAt(dir.path()) == sSaveBefore ? endedBeforeTheWrite : endedAfterAWrite)++;
        }
        if (place != Place::Notice && place != Place::Chooser) {
            ExpectSaveLoads(dir.path());
        }
        if (HasFailure()) {
            return;
        }
    }
    // The rounds of a save fell both before its first write and after.
    if (place == Place::Saving) {
        std::printf("ended before the save's first write %d times, after it %d times\n", endedBeforeTheWrite,
            endedAfterAWrite);
        EXPECT_GT(endedBeforeTheWrite, 0);
        EXPECT_GT(endedAfterAWrite, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ProgramEnds,
    testing::Combine(
        testing::Values(Place::Notice, Place::Chooser, Place::Title, Place::Field, Place::Battle, Place::Saving),
        testing::Values(Way::Term, Way::Interrupt, Way::Close)),
    CaseName);

TEST(ProgramEndsAlone, ASighupEndsItWithStatusZero)
{
    test::TempDir dir;
    test::WritePlayDataTree();
    for (int round = 0; round < kRounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::ProgramProcess process = test::StartProgram(Options(dir.path()), dir.file("output.txt"));
        ASSERT_NE(test::WaitForProgramWindow(process.pid, kStartLimit), 0u) << Output(process);
        test::ProgramEnd end = test::EndProgramWith(&process, SIGHUP, kEndLimit * 3);
        ExpectEndedAsAsked(end, 0, Output(process));
        if (HasFailure()) {
            return;
        }
    }
}

// No display at all: the program says so and ends with status 1, the
// threads it had started already ended with it.
TEST(ProgramEndsAlone, WithoutADisplayItEndsWithStatusOne)
{
    test::TempDir dir;
    test::WritePlayDataTree();
    for (int round = 0; round < kRounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::ProgramOptions options = Options(dir.path());
        options.unset = { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" };
        test::ProgramProcess process = test::StartProgram(options, dir.file("output.txt"));
        // Counted from the start: nothing is waited for without a display.
        test::ProgramEnd end = test::WaitForProgramEnd(&process, kEndLimit * 3);
        const std::string output = Output(process);
        ExpectEndedAsAsked(end, 1, output);
        EXPECT_NE(output.find("no display was found"), std::string::npos) << output;
        if (HasFailure()) {
            return;
        }
    }
}

u16 FreeUdpPort()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr *>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// Host and client linked over the transport: the one that quits says
// goodbye, and the other sees it leave at once, not after the time-out.
TEST(ProgramEndsLinked, EachSideSeesTheOtherLeaveAndEndsWithStatusZero)
{
    test::TempDir dir;
    for (const char *side : { "host", "client" }) {
        const std::string tree = dir.file(side);
        mkdir(tree.c_str(), 0755);
        ASSERT_EQ(chdir(tree.c_str()), 0);
        test::WritePlayDataTree();
        test::WriteSavedGame(test::kPlayHomeMap, -1, 4, 6, 0);
    }
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (int round = 0; round < kRounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string port = std::to_string(FreeUdpPort());
        test::ProgramOptions hostOptions = Options(dir.file("host"));
        hostOptions.arguments = { "--net-host" };
        hostOptions.set.push_back({ "ZUL_NET_PORT", port });
        test::ProgramOptions clientOptions = Options(dir.file("client"));
        clientOptions.arguments = { "--net-client" };
        clientOptions.set.push_back({ "ZUL_NET_PORT", port });
        test::ProgramProcess host = test::StartProgram(hostOptions, dir.file("host.txt"));
        ASSERT_TRUE(test::WaitForOutput(host.outputPath, "NET: Hosting on port", kStartLimit)) << Output(host);
        test::ProgramProcess client = test::StartProgram(clientOptions, dir.file("client.txt"));
        const bool linked = test::WaitForOutput(host.outputPath, "NET: A console joined", kStartLimit);
        // Odd rounds the host quits first.
        test::ProgramProcess *first = round % 2 == 0 ? &client : &host;
        test::ProgramProcess *second = round % 2 == 0 ? &host : &client;
        if (!linked) {
            test::WaitForProgramEnd(&client, 0);
            test::WaitForProgramEnd(&host, 0);
            FAIL() << "never linked\n" << Output(host) << "\n" << Output(client);
        }
        const std::string leave = round % 2 == 0 ? "NET: A console left" : "NET: The host left";
        test::ProgramEnd firstEnd = test::EndProgramWith(first, round % 4 < 2 ? SIGTERM : SIGINT, kEndLimit * 3);
        ExpectEndedAsAsked(firstEnd, 0, Output(*first));
        // Well before the 4.5 s of silence that would drop it otherwise.
        EXPECT_TRUE(test::WaitForOutput(second->outputPath, leave, kEndLimit)) << Output(*second);
        test::ProgramEnd secondEnd = test::EndProgramWith(second, SIGTERM, kEndLimit * 3);
        ExpectEndedAsAsked(secondEnd, 0, Output(*second));
        ExpectSaveLoads(dir.file("host"));
        ExpectSaveLoads(dir.file("client"));
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace

