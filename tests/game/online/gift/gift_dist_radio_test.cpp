// The distribution receiver over the wireless library and the emulated
// co-processor (its transport a stand-in whose scans find the beacon a
// feeder thread puts up): a whole transfer arrives and verifies, B before
// any sender stops without data, and a sender that vanishes mid-transfer
// leaves the receiver scanning until it is stopped. Each case runs in a
// forked child, as the co-processor's threads belong to one process.
#include "game/online/gift/gift_dist_receiver.h"
#include "game/online/gift/gift_distribution.h"
#include "support/fake_radio.h"
#include "support/fork_run.h"
#include "support/gift_dist_beacons.h"
#include "wm/wm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Leaves the enclosing function with 1, which becomes a failure in the child's exit code, so it
// fits only functions whose return value can take an int. The text is flushed at once so that it
// isn't left in the child's buffer.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

// Shared by the transfer's address and the parent description, so the beacons come from the
// machine whose address built the transfer.
constexpr u8 kSenderLast = 0x42;
const u8 kSenderMac[6] = { 0x98, 0xE2, 0x55, 0, 0, kSenderLast };

// Polls because the state is moved from other threads. It compares for equality, so wait only for
// states that last: one passed through between two reads would be missed. A timeout prints both
// states and returns false.
bool WaitForState(u32 state, int seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (GiftDist_GetState() != state) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("state %u, waited for %u\n", GiftDist_GetState(), state);
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Puts up the beacons one after another, over and over; once destroyed the
// sender is gone.
class Feeder {
public:
    // The thread starts inside the initialiser list and uses the other members at once, which is
    // why thread_ is declared last.
    Feeder(test::FakeRadio &radio, std::vector<test::DistBeacon> beacons)
        : radio_(radio), beacons_(std::move(beacons)), thread_([this] { Run(); })
    {
    }
    ~Feeder()
    {
        stop_ = true;
        // Joining comes before clearing; otherwise the loop could put a parent back after the list
        // was emptied.
        thread_.join();
        std::lock_guard guard(radio_.lock);
        radio_.parents.clear();
    }

private:
    void Run()
    {
        // The list must not be empty, as the index is taken modulo its size. With ten beacons,
        // showing number 10 starts again at beacon 0.
        for (u32 shown = 0; !stop_; shown++) {
            {
                // Clearing and adding happen under one lock, so a scan that takes it can't find
                // the list half changed. The block ends before the sleep, leaving the radio free
                // in between.
                std::lock_guard guard(radio_.lock);
                radio_.parents.clear();
                radio_.parents.push_back(test::MakeParentDescription(kSenderLast, GIFT_DIST_GROUP_ID, 1,
                    beacons_[shown % beacons_.size()], 0));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(400));
        }
    }

    test::FakeRadio &radio_;
    std::vector<test::DistBeacon> beacons_;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};

std::vector<u8> Pattern(u32 length)
{
    std::vector<u8> data(length);
    for (u32 i = 0; i < length; i++) {
        // The factor 31 is odd, so 256 neighbouring bytes all differ and a misplaced piece shows:
        // the data begins 5, 36, 67.
        data[i] = static_cast<u8>(i * 31 + 5);
    }
    return data;
}

struct Run {
    // Zero filled, so that SenderVanishes can tell bytes that were never written.
    std::vector<u8> buffer = std::vector<u8>(GIFT_DIST_MAX_LENGTH, 0);
    std::vector<u8> work = std::vector<u8>(GiftDistReceiver_GetWorkSize(), 0);
};

int StartReceiver(Run &run)
{
    // The state is set before the start because receiver events move it from then on; setting it
    // afterwards could overwrite one.
    GiftDist_SetState(GIFT_DIST_STARTED);
    CHECK(GiftDistReceiver_Start(run.buffer.data(), GiftDist_OnReceiverEvent, run.work.data()) == 1);
    return 0;
}

int ReceiveWhole()
{
    test::FakeRadio &radio = test::StartFakeRadio();
    radio.Reset();
    const std::vector<u8> plain = Pattern(936);
    test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kSenderMac, "Radio gift");
    std::vector<test::DistBeacon> beacons = t.pieces;
    // 936 bytes make nine pieces of 104, and the description goes in after the fourth, so the
    // feeder cycles through ten beacons.
    beacons.insert(beacons.begin() + 4, t.description);
    Run run;
    // Declared after the receiver's memory, so it's destroyed first on each way out, failed checks
    // included.
    Feeder feeder(radio, beacons);
    if (int failed = StartReceiver(run)) {
        return failed;
    }
    // Nobody calls GiftDistReceiver_End in this case: the receiver stops by itself once the last
    // piece is in.
    CHECK(WaitForState(GIFT_DIST_STOPPED_COMPLETE));
    GiftDistProgress p {};
    CHECK(GiftDistReceiver_GetProgress(&p) == 1);
    CHECK(p.state == GIFT_DIST_RX_STOP);
    CHECK(p.phase == GIFT_DIST_PHASE_COMPLETE);
    CHECK(std::equal(std::begin(kSenderMac), std::end(kSenderMac), p.mac));
    u16 sum = 0;
    CHECK(GiftDistReceiver_Verify(&sum) == 1);
    CHECK(sum == t.checksum);
    // The comparison with the plain bytes comes only after verification has succeeded.
    CHECK(std::equal(plain.begin(), plain.end(), run.buffer.begin()));
    GiftDistReceiver_Release();
    return 0;
}

int StopBeforeAnySender()
{
    test::FakeRadio &radio = test::StartFakeRadio();
    radio.Reset();
    Run run;
    if (int failed = StartReceiver(run)) {
        return failed;
    }
    // Waiting for the scan first makes sure the stop meets a receiver that is already running.
    CHECK(WaitForState(GIFT_DIST_SCANNING));
    CHECK(GiftDistReceiver_End() == 1);
    GiftDist_SetState(GIFT_DIST_STOP_REQUESTED);
    CHECK(WaitForState(GIFT_DIST_STOPPED_EMPTY));
    CHECK(GiftDistReceiver_Verify(nullptr) == 0);
    GiftDistReceiver_Release();
    return 0;
}

int SenderVanishes()
{
    test::FakeRadio &radio = test::StartFakeRadio();
    radio.Reset();
    const std::vector<u8> plain = Pattern(936);
    test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kSenderMac, "Gone");
    Run run;
    {
        // The sender gets five pieces out, then goes.
        Feeder feeder(radio, std::vector<test::DistBeacon>(t.pieces.begin(), t.pieces.begin() + 5));
        if (int failed = StartReceiver(run)) {
            return failed;
        }
        CHECK(WaitForState(GIFT_DIST_RECEIVING));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        GiftDistProgress p {};
        // Asks again until five of the nine pieces are in or the time is up; the check below tells
        // the two endings apart.
        do {
            GiftDistReceiver_GetProgress(&p);
        } while (p.received < 5 && std::chrono::steady_clock::now() < end);
        CHECK(p.received == 5);
    }
    // The feeder is gone by now, yet the state hasn't moved: silence from the sender is no error
    // to the receiver, and only the stop below ends it.
    CHECK(GiftDist_GetState() == GIFT_DIST_RECEIVING);
    CHECK(GiftDistReceiver_End() == 1);
    GiftDist_SetState(GIFT_DIST_STOP_REQUESTED);
    CHECK(WaitForState(GIFT_DIST_STOPPED_EMPTY));
    CHECK(GiftDistReceiver_Verify(nullptr) == 0);
    // Five pieces fill bytes 0 to 519, so everything from 520 on must still be zero.
    CHECK(std::all_of(run.buffer.begin() + 5 * GIFT_DIST_PIECE_SIZE, run.buffer.end(), [](u8 b) { return b == 0; }));
    GiftDistReceiver_Release();
    return 0;
}

void ExpectClean(const test::ChildResult &r)
{
    // A child that did not exit by itself is reported with its signal; either way its printed
    // output goes into the message, which is where a failed CHECK shows up.
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(GiftDistRadio, AWholeTransferArrivesOverTheRadioAndVerifies)
{
    ExpectClean(test::ForkRun(ReceiveWhole, 60));
}

TEST(GiftDistRadio, StoppingBeforeAnySenderEndsWithoutData)
{
    ExpectClean(test::ForkRun(StopBeforeAnySender, 60));
}

TEST(GiftDistRadio, ASenderThatVanishesLeavesNoGift)
{
    ExpectClean(test::ForkRun(SenderVanishes, 60));
}

} // namespace
