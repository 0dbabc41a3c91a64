// The companion link's transport in a console process against the
// companion parent in another: start-up, scan, choice, connection, MP, the
// transfers both ways and the shut-down; and the ends that need no parent.
#include "game/online/companion/companion_link.h"

#include "support/companion_parent.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Ends the enclosing function with 1 when the condition is false, so it fits only functions and
// lambdas that return int. In a console's body that 1 becomes the exit code ExpectEnded compares
// with 0. The flush puts the message out before the child process goes, so that it reaches the
// output ExpectEnded prints.
#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("failed at line %d: %s (link state %u)\n", __LINE__, #cond,                                    \
                        static_cast<unsigned>(CompanionLink_GetState()));                                              \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

// The 64 spare bytes let InitLink hand over a start that is off by 3. Moving that start up to the
// next 32-byte boundary costs 29 bytes, and 61 are spare.
alignas(32) u8 sWork[COMPANION_WORK_SIZE + 64];
const u16 kName[12] = { 0x2B, 0x2C, 0x2D, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
const u16 kId[12] = { 0x121, 0x122, 0x123, 0x124, 0x125, 0xFFFF, 0, 0, 0, 0, 0, 0 };

// The index becomes the last two hex digits of the MAC, so 1 gives 98e255000001; consoles that run
// side by side need different ones. The role may be null, for a console that takes no part in a
// network.
int StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    char mac[16];
    std::snprintf(mac, sizeof mac, "98e2550000%02x", index);
    test::NetConsole console { name, mac, role };
    console.coprocessor = true;
    test::StartNetConsole(dir, console);
    SIM_Net_SetDumpFrames(false);
    return 0;
}

// Frames of the child: the link's update, at the frame rate.
template <typename Done>
bool RunFrames(Done done, int frames)
{
    // The condition is tested after the update, so at least one update runs even if it held
    // before. The sleep makes the limit real time, which the other process needs to answer: 60 *
    // 20 frames last at least 19 seconds. A condition that is always false simply runs the given
    // number of frames.
    for (int i = 0; i < frames; ++i) {
        CompanionLink_SetStartChannel(1);
        CompanionLink_Update();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

// Start and size are both shifted by 3, so the area is misaligned but still ends with the array.
// The link has to round the start up itself before using it.
void InitLink()
{
    const CompanionLinkConfig config = { 0x16, 0x01, 0x0015, kId, kName };
    CompanionLink_Init(&config, sWork + 3, sizeof sWork - 3);
}

// A child killed by a signal fails the first check, one that failed a CHECK the second. EXPECT
// keeps the loop going, so both sides' outputs are shown when one of them breaks the other.
void ExpectEnded(const std::vector<test::ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// Parent and child are separate processes that share just the temporary directory and the
// simulated network. Marker files order them: the child waits for parent_up before it starts its
// console, and the parent stays until child_done.
TEST(CompanionLink, ChildFindsParentSendsItsInfoAndTakesBothRecords)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("parent"), "Parent", 0, "--net-host");
        static test::CompanionParent parent;
        // Record 0 holds 1 to 42 and record 1 holds 0x80 to 0xA9. No byte is zero, so a byte that
        // never arrived differs from the child's zeroed buffer.
        for (u32 i = 0; i < 42; ++i) {
            parent.records[0][i] = static_cast<u8>(i + 1);
            parent.records[1][i] = static_cast<u8>(0x80 + i);
        }
        CHECK(test::StartCompanionParent(parent) == 0);
        test::Touch(at("parent_up"));
        CHECK(test::CompanionParentAcceptChild(parent, 60 * 40) == 0);
        // Host frames run until the child's info has arrived, with no more than 1200 of them. If a
        // packet came in while the child was being accepted, the loop runs none.
        for (int frame = 0; parent.childInfoPackets == 0; ++frame) {
            CHECK(frame < 60 * 20);
            SIM_RunHostFrame();
        }
        // The name comes first: 12 codes of two bytes fill bytes 0 to 23, starting with 0x2B. The
        // id follows from byte 24, low byte first, so 0x121 reads as 0x21, 0x01.
        CHECK(parent.childPayload[0] == 0x2B && parent.childPayload[24] == 0x21 && parent.childPayload[25] == 0x01);
        CHECK(test::CompanionParentSendRecord(parent, 0, 60 * 20) == 0);
        CHECK(test::CompanionParentSendRecord(parent, 1, 60 * 20) == 0);
        // The parent's process outlives the child's shut-down, so the child ends its link by its
        // own request and not because the parent went away.
        CHECK(test::WaitUntil([&] { return test::PathExists(at("child_done")); }, 30000));
        return 0;
    });
    bodies.push_back([&]() -> int {
        CHECK(test::WaitUntil([&] { return test::PathExists(at("parent_up")); }, 30000));
        StartConsole(at("child"), "Child", 1, "--net-client");
        InitLink();
        CHECK(CompanionLink_GetState() == COMPANION_STATE_INITIALISED);
        CompanionLink_StartChild();
        CHECK(RunFrames([] { return CompanionLink_GetState() == COMPANION_STATE_SCAN_ENDED; }, 60 * 20));
        CHECK(CompanionLink_GetFoundCount() == 1);
        // With one parent found, index 0 can be chosen and index 1 is already past the end.
        CHECK(CompanionLink_CanSelectParent(0) && !CompanionLink_CanSelectParent(1));
        CHECK(CompanionLink_SelectParent(0) == 1);
        CHECK(RunFrames([] { return CompanionLink_GetState() == COMPANION_STATE_MP; }, 60 * 20));
        CHECK(CompanionLink_IsConnected());
        CompanionLink_StartSendInfo();
        CHECK(RunFrames([] { return CompanionLink_IsTransferDone() != 0; }, 60 * 20));
        u8 records[2][42] = {};
        // Kinds count from 1 and the buffers from 0. Each receive has to drop the done mark of the
        // transfer before it; otherwise the wait would end after one frame and the bytes below
        // would be missing.
        for (u8 kind = 1; kind <= 2; ++kind) {
            CHECK(CompanionLink_StartReceive(records[kind - 1], 42, kind) == 1);
            CHECK(RunFrames([] { return CompanionLink_IsTransferDone() != 0; }, 60 * 20));
        }
        CHECK(records[0][0] == 1 && records[0][41] == 42 && records[1][0] == 0x80 && records[1][41] == 0x80 + 41);
        // Ending a running link is a request: the updates that follow carry it out, so the frames
        // must go on until the link reports that it has finished.
        CompanionLink_End();
        CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
        CHECK(CompanionLink_GetState() == COMPANION_STATE_FINISHED);
        CHECK(CompanionLink_GetLinkLevel() == 0);
        test::Touch(at("child_done"));
        return 0;
    });
    ExpectEnded(test::ForkRunSideBySide(bodies, 90));
}

// A parent with one fault beside a child; `child` checks what the child saw.
void RunAgainstFaultyParent(const test::CompanionParentFaults &faults, bool connects,
                            const std::function<int()> &child)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [base](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("parent"), "Parent", 0, "--net-host");
        static test::CompanionParent parent;
        parent.faults = faults;
        for (u32 i = 0; i < 42; ++i) {
            parent.records[0][i] = static_cast<u8>(i + 1);
        }
        CHECK(test::StartCompanionParent(parent) == 0);
        test::Touch(at("parent_up"));
        // Without a connection to expect, the parent skips the accept and just runs host frames
        // until the child is done.
        if (connects) {
            CHECK(test::CompanionParentAcceptChild(parent, 60 * 40) == 0);
            // The result is left unchecked, because the child does not take a record with a bad
            // check word and the send cannot be expected to succeed. It gets 180 frames of trying.
            if (faults.badCheckWord) {
                test::CompanionParentSendRecord(parent, 0, 60 * 3);
            }
            if (faults.dropAfterFirst) {
                CHECK(test::CompanionParentSendRecord(parent, 0, 60 * 20) == 0);
                // Leaves: the child is left without its parent.
                SIM_Net_Shutdown();
                // No more host frames run after the shut-down. The process merely waits, so that
                // its own exit code is still 0 when the child has seen the loss.
                CHECK(test::WaitUntil([&] { return test::PathExists(at("child_done")); }, 30000));
                return 0;
            }
        }
        for (int frame = 0; !test::PathExists(at("child_done")); ++frame) {
            CHECK(frame < 60 * 40);
            SIM_RunHostFrame();
        }
        return 0;
    });
    bodies.push_back([&]() -> int {
        CHECK(test::WaitUntil([&] { return test::PathExists(at("parent_up")); }, 30000));
        StartConsole(at("child"), "Child", 1, "--net-client");
        InitLink();
        CompanionLink_StartChild();
        // The result is held back until the marker is written. If a failing child returned at
        // once, the parent would run into its own frame limit and report a second, misleading
        // failure.
        const int failed = child();
        test::Touch(at("child_done"));
        return failed;
    });
    ExpectEnded(test::ForkRunSideBySide(bodies, 90));
}

TEST(CompanionLink, ForeignParentsAreNeverListed)
{
    struct Case {
        const char *what;
        test::CompanionParentFaults faults;
    };
    Case cases[3];
    // Each case alters one field and leaves the others at their defaults, with which the first
    // test's parent is found. So that one field is what keeps the parent off the list.
    cases[0] = { "tag 14", {} };
    cases[0].faults.tag = 14;
    cases[1] = { "version 2", {} };
    cases[1].faults.version = 0x12;
    cases[2] = { "another info word", {} };
    cases[2].faults.infoWord = 0x0016;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunAgainstFaultyParent(c.faults, false, []() -> int {
            // Two seconds of scanning: many beacons, none taken.
            RunFrames([] { return false; }, 120);
            CHECK(CompanionLink_GetState() == COMPANION_STATE_SCANNING ||
                  CompanionLink_GetState() == COMPANION_STATE_BUSY);
            CHECK(CompanionLink_GetFoundCount() == 0);
            CHECK(!CompanionLink_CanSelectParent(0));
            CompanionLink_End();
            CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
            return 0;
        });
    }
}

// Up to the running MP exchange with the one parent.
int ConnectToParent()
{
    // A CHECK in here leaves just this function, so callers must test the result and return 1
    // themselves.
    CHECK(RunFrames([] { return CompanionLink_GetState() == COMPANION_STATE_SCAN_ENDED; }, 60 * 20));
    CHECK(CompanionLink_SelectParent(0) == 1);
    CHECK(RunFrames([] { return CompanionLink_GetState() == COMPANION_STATE_MP; }, 60 * 20));
    return 0;
}

TEST(CompanionLink, SilentParentLeavesTheSendRepeating)
{
    test::CompanionParentFaults faults;
    faults.silent = true;
    RunAgainstFaultyParent(faults, true, []() -> int {
        if (ConnectToParent() != 0) {
            return 1;
        }
        CompanionLink_StartSendInfo();
        // 150 frames are about two and a half seconds. The result is ignored since the condition
        // never holds; what counts is that the send is still open and the connection still up
        // afterwards.
        RunFrames([] { return false; }, 150);
        CHECK(!CompanionLink_IsTransferDone());
        CHECK(CompanionLink_IsConnected());
        CompanionLink_End();
        CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
        return 0;
    });
}

TEST(CompanionLink, RecordsWithBadCheckWordsAreNeverTaken)
{
    test::CompanionParentFaults faults;
    faults.badCheckWord = true;
    RunAgainstFaultyParent(faults, true, []() -> int {
        if (ConnectToParent() != 0) {
            return 1;
        }
        u8 record[42] = {};
        CHECK(CompanionLink_StartReceive(record, 42, 1) == 1);
        RunFrames([] { return false; }, 120);
        CHECK(!CompanionLink_IsTransferDone() && !CompanionLink_HasReceivedData());
        // The caller's buffer must stay untouched: not even part of a record with a bad check word
        // may be copied into it.
        for (u8 byte : record) {
            CHECK(byte == 0);
        }
        CompanionLink_End();
        CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
        return 0;
    });
}

TEST(CompanionLink, ParentLeavingBetweenTheRecordsIsSeenAsLost)
{
    test::CompanionParentFaults faults;
    faults.dropAfterFirst = true;
    RunAgainstFaultyParent(faults, true, []() -> int {
        if (ConnectToParent() != 0) {
            return 1;
        }
        u8 records[2][42] = {};
        CHECK(CompanionLink_StartReceive(records[0], 42, 1) == 1);
        // The parent may be gone before the last acknowledgement went out.
        CHECK(RunFrames([] { return CompanionLink_IsTransferDone() != 0 || CompanionLink_IsConnected() == 0; },
                        60 * 20));
        // Whichever condition ended the wait, the first record must be complete in the buffer: a
        // loss right behind it may not cost the data.
        CHECK(records[0][0] == 1 && records[0][41] == 42);
        // The second receive is asked for only while the link is still up. Either way the loss
        // must follow, with the second buffer still zero.
        if (CompanionLink_IsConnected()) {
            CHECK(CompanionLink_StartReceive(records[1], 42, 2) == 1);
        }
        CHECK(RunFrames([] { return CompanionLink_IsConnected() == 0; }, 60 * 20));
        CHECK(CompanionLink_IsLost());
        CHECK(!CompanionLink_HasReceivedData());
        CHECK(records[1][0] == 0);
        CompanionLink_End();
        CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
        return 0;
    });
}

// No frame runs between the end and the checks, so finishing before a start may not depend on an
// update.
TEST(CompanionLink, EndBeforeTheStartFinishesAtOnce)
{
    test::TempDir root;
    const std::string base = root.path();
    ExpectEnded({ test::ForkRun([&]() -> int {
        StartConsole(base + "/child", "Child", 1, nullptr);
        InitLink();
        CompanionLink_End();
        CHECK(CompanionLink_IsFinished());
        CHECK(CompanionLink_GetLinkLevel() == 0);
        return 0;
    }) });
}

TEST(CompanionLink, EndDuringAScanResetsAndFinishes)
{
    test::TempDir root;
    const std::string base = root.path();
    ExpectEnded({ test::ForkRun([&]() -> int {
        StartConsole(base + "/child", "Child", 1, "--net-host");
        InitLink();
        CompanionLink_StartChild();
        // The end has to fall into a running scan, so the test first waits for that state; no
        // other console is there to be found.
        CHECK(RunFrames([] { return CompanionLink_GetState() == COMPANION_STATE_SCANNING; }, 60 * 10));
        CompanionLink_End();
        CHECK(RunFrames([] { return CompanionLink_IsFinished() != 0; }, 60 * 10));
        CHECK(CompanionLink_GetState() == COMPANION_STATE_FINISHED);
        return 0;
    }) });
}

TEST(CompanionLink, WorkAreaTooSmallIsRefused)
{
    const CompanionLinkConfig config = { 0x16, 0x01, 0x0015, kId, kName };
    // The size passed is the full COMPANION_WORK_SIZE, but the start is one byte past a 32-byte
    // boundary. Rounding it up takes 31 bytes away, so the area must be refused. No console is
    // needed, so this runs in the test's own process.
    EXPECT_EQ(CompanionLink_Init(&config, sWork + 1, COMPANION_WORK_SIZE), 0) << "rounding leaves too little";
    EXPECT_EQ(CompanionLink_Init(&config, nullptr, sizeof sWork), 0);
}

}
