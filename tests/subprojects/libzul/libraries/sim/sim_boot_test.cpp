/*
 * Checks the start-up services of the simulator: the cartridge header and the window title made
 * from it, the choice of link mode, restarting, assertions, the debug log and the revision
 * strings. The header, log and title functions share state inside the process, so a test loads or
 * resets before it reads. Tests that write files do so under a temporary directory. Calls that
 * replace or trap the process run in a forked child, whose exit code, signal and output are then
 * examined. Two further tests read the project's README and hold it to its promises to players.
 */
#include "sim/sim_boot.h"

#include "sim/sim_assert.h"
#include "support/fork_run.h"
#include "support/source_path.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds a file image with a title in bytes 0 to 11, a game code in 12 to 15 and a maker code in
// 16 and 17. Both codes differ from the ones the loader forces, so a loader that kept the file's
// codes would be noticed.
std::vector<unsigned char> HeaderBytes(size_t size)
{
    // At least 18 bytes are allocated so that the three copies below stay in bounds; the final
    // resize cuts the result back to the size asked for, even to 0.
    std::vector<unsigned char> bytes(size < 18 ? 18 : size);
    for (size_t i = 0; i < size; i++) {
        // The filler runs from 0x40 to 0x7F and is never zero, so file content can be told from
        // zero padding.
        bytes[i] = static_cast<unsigned char>(0x40 + i % 64);
    }
    std::memcpy(bytes.data(), "ADVENTURE\0\0\0", 12);
    std::memcpy(bytes.data() + 12, "ABCD", 4);
    std::memcpy(bytes.data() + 16, "ZZ", 2);
    bytes.resize(size);
    return bytes;
}

std::string Title()
{
    char title[64];
    SIM_BuildWindowTitle(title, sizeof title);
    return title;
}

struct HeaderCase {
    const char *name;
    size_t size; // 0: no file
};

// Found by gtest through argument-dependent lookup; it prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const HeaderCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimBootHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(SimBootHeader, CodesAreForcedWhateverTheFile)
{
    test::TempDir dir;
    if (GetParam().size > 0) {
        test::WriteBytes(SIM_CARTRIDGE_HEADER_PATH, HeaderBytes(GetParam().size));
    }
    SIM_LoadCartridgeHeader();
    const u8 *header = SIM_GetCartridgeHeader();
    EXPECT_EQ(std::memcmp(header + 12, "YRVE", 4), 0);
    EXPECT_EQ(std::memcmp(header + 16, "01", 2), 0);

    // The expected header is the file's bytes cut or zero-padded to the header size, with the
    // codes written over. For the 100-byte file, everything from byte 100 on must read as zero; of
    // the 16384-byte file only the start counts.
    std::vector<unsigned char> expected = HeaderBytes(GetParam().size);
    expected.resize(SIM_CARTRIDGE_HEADER_SIZE, 0);
    std::memcpy(expected.data() + 12, "YRVE01", 6);
    if (GetParam().size == 0) {
        expected.assign(SIM_CARTRIDGE_HEADER_SIZE, 0);
        std::memcpy(expected.data() + 12, "YRVE01", 6);
    }
    EXPECT_EQ(std::memcmp(header, expected.data(), SIM_CARTRIDGE_HEADER_SIZE), 0);
    EXPECT_EQ(Title(), GetParam().size > 0 ? "ADVENTURE [YRVE01]" : "libzul Application");
}

INSTANTIATE_TEST_SUITE_P(Files, SimBootHeader,
    testing::Values(HeaderCase { "absent", 0 }, HeaderCase { "short", 100 }, HeaderCase { "exact", 352 },
        HeaderCase { "long", 16384 }),
    [](const testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

// The twelve letters fill the title field and the forced code follows directly at byte 12. A title
// read up to a zero byte would run on into YRVE01, so the length has to be limited to 12.
TEST(SimBoot, TitleOfTwelveCharactersHasNoTerminator)
{
    test::TempDir dir;
    std::vector<unsigned char> bytes = HeaderBytes(352);
    std::memcpy(bytes.data(), "TWELVELETTER", 12);
    test::WriteBytes(SIM_CARTRIDGE_HEADER_PATH, bytes);
    SIM_LoadCartridgeHeader();
    EXPECT_EQ(Title(), "TWELVELETTER [YRVE01]");
}

TEST(SimBoot, OnlyTheFirstArgumentIsRead)
{
    struct Case {
        std::vector<const char *> words;
        SimNetMode mode;
    };
    // The word after the program name decides alone and is compared case-sensitively. With
    // --verbose first, the --net-host behind it is not looked at and the mode stays NONE.
    const Case cases[] = {
        { { "zul" }, SIM_NET_MODE_NONE },
        { { "zul", "--net-host" }, SIM_NET_MODE_HOST },
        { { "zul", "--net-client" }, SIM_NET_MODE_CLIENT },
        { { "zul", "--net-host", "--net-client" }, SIM_NET_MODE_HOST },
        { { "zul", "--verbose", "--net-host" }, SIM_NET_MODE_NONE },
        { { "zul", "--NET-HOST" }, SIM_NET_MODE_NONE },
    };
    for (const Case &c : cases) {
        std::vector<char *> argv;
        for (const char *w : c.words) {
            argv.push_back(const_cast<char *>(w));
        }
        EXPECT_EQ(SIM_ParseNetMode(static_cast<int>(argv.size()), argv.data()), c.mode) << c.words.size();
    }
}

// Both link modes only title the window for now; the README must not offer
// them as working.
TEST(SimBoot, ReadmeSaysHowToPlayLinked)
{
    const std::string here = test::SourcePath(__FILE__);
    // The project root is whatever precedes the last /tests/ in this source file's path.
    const std::string readme = test::ReadFile(here.substr(0, here.rfind("/tests/")) + "/README.md");
    const size_t linked = readme.find("\n## Playing linked\n");
    // Must stop the test here: npos + 1 wraps to 0, and the search for the section's end would
    // then start at the top of the file.
    ASSERT_NE(linked, std::string::npos);
    // Starting one past the heading avoids finding it again. If the section is the last one, end
    // is npos and the comparison below still holds.
    const size_t end = readme.find("\n## ", linked + 1);
    for (const char *word : { "--net-host", "--net-client", "ServerIp", "[LAN]", "2009" }) {
        size_t at = readme.find(word, linked);
        EXPECT_TRUE(at != std::string::npos && at < end) << word;
    }
}

// A new player must find how to quit beside the keys.
TEST(SimBoot, ReadmeSaysHowToQuit)
{
    const std::string here = test::SourcePath(__FILE__);
    const std::string readme = test::ReadFile(here.substr(0, here.rfind("/tests/")) + "/README.md");
    const size_t keys = readme.find("\n## Keys\n");
    ASSERT_NE(keys, std::string::npos);
    const size_t end = readme.find("\n## ", keys + 1);
    for (const char *words : { "close the window", "Ctrl+C" }) {
        size_t at = readme.find(words, keys);
        EXPECT_TRUE(at != std::string::npos && at < end) << words;
    }
}

TEST(SimBoot, RestartRunsTheProgramAgainWithOnlyItsPath)
{
    test::TempDir dir;
    const std::string probe = dir.file("argv.txt");
    test::ChildResult child = test::ForkRun([&] {
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        SIM_BootFiles("/opt/games/zul");
        // Does not return when it succeeds, so the exit code 1 below means the restart failed. The
        // restarted program leaves its arguments in the probe file, one line for the path alone.
        SIM_RestartProcess();
        return 1;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(test::ReadFile(probe), "/opt/games/zul\n");
}

TEST(SimBoot, AssertionPrintsFileLineAndMessageThenTraps)
{
    test::ChildResult trapped = test::ForkRun([] {
        SIM_AssertFailed("../sim/src/sim_net", 42, "peer table full");
        return 0;
    });
    EXPECT_EQ(trapped.signal, SIGTRAP);
    EXPECT_EQ(trapped.output, "[SIM ASSERTION FAILED] ../sim/src/sim_net:42\npeer table full\n");

    // With SIGTRAP ignored, both assertion calls return and the child reaches its own exit code 3.
    // The signal setting is changed only in the child, so the test process keeps its own.
    test::ChildResult ignored = test::ForkRun([] {
        std::signal(SIGTRAP, SIG_IGN);
        SIM_AssertFailed("a.cpp", 7, "");
        SIM_AssertFailedFmt("b.cpp", 8, "size %d over %d", 9, 4);
        return 3;
    });
    ASSERT_TRUE(ignored.exited);
    EXPECT_EQ(ignored.exitCode, 3);
    EXPECT_EQ(ignored.output, "[SIM ASSERTION FAILED] a.cpp:7\n[SIM ASSERTION FAILED] b.cpp:8\nsize 9 over 4\n");
}

TEST(SimBoot, DebugLogAppendsAfterReset)
{
    test::TempDir dir;
    test::WriteFile("DbgLog.txt", "stale\n");
    SIM_ResetDebugLog();
    SIM_DebugLog("frame %d\n", 1);
    SIM_DebugLog("frame %d\n", 2);
    SIM_ProfileBegin("a.cpp", 10);
    SIM_ProfileEnd("b.cpp", 20);
    std::string log = test::ReadFile("DbgLog.txt");
    // rfind with position 0 is a starts-with test: the stale line must be gone and both frames
    // kept in order. The measured time varies, so only the text around it is compared.
    EXPECT_EQ(log.rfind("frame 1\nframe 2\n[", 0), 0u);
    EXPECT_NE(log.find("ms] a.cpp:10 -> b.cpp:20\n"), std::string::npos);
}

// Only the lengths are fixed, so the revisions themselves may change freely.
TEST(SimBoot, Revisions)
{
    EXPECT_EQ(std::strlen(SIM_GetRevision()), 7u);
    EXPECT_EQ(std::strlen(SIM_GetAppRevision()), 8u);
}

} // namespace
