// The companion gift's link steps against a scripted transport and save:
// the whole road, the choice of the last parent, the two save phases, the
// time budgets, a loss between the records, a failed save and B.
#include "game/online/companion/companion_gift_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps the gift link frame by frame against a fake whose fields play the transport and the save.
// The operations in kOps reach that fake through sFake, which LinkRun points at its own copy
// before it starts the link. A test sets fields to let the link move on, calls Frames, and then
// reads the counters and the message list. The order matters, since each field has to change while
// the link is waiting for it.
struct Fake {
    u32 found = 0;
    bool connected = false;
    bool transferDone = false;
    bool hasData = false;
    bool finished = false;
    s32 saveStepResult = 0;
    u32 saveState = 1;
    bool storeOk = true;
    u32 selected = 99;
    u32 ends = 0;
    u32 resumes = 0;
    u32 stores = 0;
    u32 saveStarts = 0;
    u32 resets = 0;
    u32 driverStops = 0;
    std::vector<u8> receiveKinds;
    std::vector<u32> messages;
};

// The operations are lambdas without captures, as function pointers require, so they find their
// state here. It belongs to the LinkRun built last, so two runs cannot be stepped side by side.
Fake *sFake;

// The entries are matched by position, so their order has to follow the members of
// CompanionGiftLinkOps. The transfer operations clear transferDone, so a test has to raise it anew
// for each transfer.
const CompanionGiftLinkOps kOps = {
    [] { },
    [] { return sFake->found; },
    [](u32 index) -> s32 { return index < sFake->found; },
    [](u32 index) -> s32 { sFake->selected = index; return 1; },
    []() -> s32 { return sFake->connected; },
    [] { sFake->transferDone = false; },
    [] { sFake->transferDone = false; },
    [](u8 *, u32, u8 kind) -> s32 { sFake->receiveKinds.push_back(kind); sFake->transferDone = false; return 1; },
    []() -> s32 { return sFake->transferDone; },
    []() -> s32 { return sFake->hasData; },
    [] { sFake->ends++; sFake->finished = true; },
    []() -> s32 { return sFake->finished; },
    [](void *) { sFake->saveStarts++; },
    [](void *) { return sFake->saveStepResult; },
    [](void *) { sFake->resumes++; },
    [](void *) { return sFake->saveState; },
    [](void *) -> s32 { sFake->stores++; return sFake->storeOk; },
    [](void *, u32 entry) { sFake->messages.push_back(entry); },
    [](void *, bool) { },
    [](void *, bool) { },
    [](void *, u32) { },
    [](void *) { sFake->driverStops++; },
    [](void *) { sFake->resets++; },
    [](void *) -> u32 { return 100; },
    nullptr,
};

struct LinkRun {
    Fake fake;
    CompanionGiftLink link;
    LinkRun()
    {
        sFake = &fake;
        CompanionGiftLink_Start(&link, &kOps);
    }
    // Holds the same buttons for all n frames and stops at the first result other than 0, so a
    // finished link is not stepped again. A result of 0 means that it is still running.
    s32 Frames(u32 n, bool a = false, bool b = false)
    {
        s32 result = 0;
        for (u32 i = 0; i < n && result == 0; ++i) {
            result = CompanionGiftLink_Step(&link, a, b);
        }
        return result;
    }
    // Up to the first record taken and the save waiting before its footer.
    void ToSecondRecord()
    {
        Frames(2);
        // Two parents make the choice visible: the link has to take index 1, the last, and not
        // index 0.
        fake.found = 2;
        Frames(2);
        fake.connected = true;
        Frames(3);
        Frames(1, true);
        Frames(1);
        fake.transferDone = true;
        Frames(1);
        fake.transferDone = true;
        Frames(2);
        fake.transferDone = true;
        Frames(1);
        Frames(60);
        // A failed ASSERT leaves this method only. The calling test goes on, so later failures
        // there may stem from here.
        ASSERT_EQ(fake.saveStarts, 1u);
        fake.saveStepResult = 1;
        Frames(1);
        fake.saveState = 4;
        // The fake's fixed 100 gives a wait of 100 % 54 = 46 frames, so 53 frames run here, after
        // which the receive of kind 2 has to be open.
        Frames(6 + 100 % 54 + 1);
        ASSERT_EQ(fake.receiveKinds, (std::vector<u8>{ 1, 2 }));
    }
};

TEST(CompanionGiftLink, TheWholeRoadSavesInTwoPhasesAndEndsWithSuccess)
{
    LinkRun run;
    run.ToSecondRecord();
    Fake &f = run.fake;
    EXPECT_EQ(f.selected, 1u) << "the parent listed last";
    EXPECT_EQ(f.stores, 1u);
    EXPECT_EQ(f.resumes, 0u) << "the last footer waits for the second record";
    // The data is in but transferDone is still false: the save resumes on the record's arrival and
    // does not wait for the transfer to end.
    f.hasData = true;
    run.Frames(1);
    EXPECT_EQ(f.resumes, 1u);
    f.saveState = 1;
    run.Frames(5);
    // State 2 marks the save as finished, and together with the finished transfer it lets the link
    // close the connection.
    f.saveState = 2;
    f.transferDone = true;
    run.Frames(2);
    EXPECT_EQ(f.ends, 1u);
    EXPECT_EQ(run.Frames(5), 0) << "waits for A";
    EXPECT_EQ(f.driverStops, 1u);
    EXPECT_EQ(run.Frames(1, true), COMPANION_GIFT_LINK_DONE);
    // The whole list is compared, so a message shown once too often or in another order fails as
    // well.
    EXPECT_EQ(f.messages, (std::vector<u32>{ COMPANION_MSG_CONNECTED, COMPANION_MSG_SENDING, COMPANION_MSG_RECEIVING,
                                             COMPANION_MSG_RECEIVING, COMPANION_MSG_SAVING, COMPANION_MSG_SUCCESS }));
    EXPECT_EQ(f.resets, 0u);
}

TEST(CompanionGiftLink, FailuresEndWithTheMessageAndAResetOnA)
{
    struct Case {
        const char *what;
        void (*drive)(LinkRun &);
        // Whether the save had been told to go on before the failure, which is the case once the
        // second record's data has arrived.
        bool resumed;
    };
    const Case cases[] = {
        { "no parent in 1,600 frames", [](LinkRun &r) { r.Frames(1 + 1600); }, false },
        { "no connection in 1,800 frames",
          [](LinkRun &r) {
              r.Frames(1);
              r.fake.found = 1;
              // Two frames lead from the listed parent to the connection attempt, and 1,800 more
              // use up its time.
              r.Frames(2 + 1800);
          },
          false },
        { "lost between the records",
          [](LinkRun &r) {
              r.ToSecondRecord();
              r.fake.connected = false;
              r.Frames(1);
          },
          false },
        { "second record over its time",
          [](LinkRun &r) {
              r.ToSecondRecord();
              r.Frames(1200);
          },
          false },
        { "800 frames in the last save step",
          [](LinkRun &r) {
              r.ToSecondRecord();
              r.fake.hasData = true;
              r.Frames(1);
              r.fake.saveState = 1;
              // State 1 keeps the save busy. After 799 frames the connection must still be open,
              // and the 800th closes it.
              r.Frames(799);
              EXPECT_EQ(r.fake.ends, 0u);
              r.Frames(1);
          },
          true },
        { "the save fails before its last footer",
          [](LinkRun &r) {
              // The same road as ToSecondRecord, but it stops once the save has started, so that
              // state 3 strikes before the second record is asked for.
              r.Frames(2);
              r.fake.found = 1;
              r.Frames(2);
              r.fake.connected = true;
              r.Frames(3);
              r.Frames(1, true);
              r.Frames(1);
              r.fake.transferDone = true;
              r.Frames(1);
              r.fake.transferDone = true;
              r.Frames(2);
              r.fake.transferDone = true;
              r.Frames(1);
              r.Frames(60);
              EXPECT_EQ(r.fake.saveStarts, 1u);
              r.fake.saveState = 3;
              r.Frames(1);
          },
          false },
        { "the save fails in the last step",
          [](LinkRun &r) {
              r.ToSecondRecord();
              r.fake.hasData = true;
              r.Frames(1);
              r.fake.saveState = 3;
              r.Frames(1);
          },
          true },
    };
    for (const Case &c : cases) {
        LinkRun run;
        c.drive(run);
        Fake &f = run.fake;
        EXPECT_EQ(f.ends, 1u) << c.what;
        // The failure message stays up until A: the link keeps returning 0 and does not reset by
        // itself.
        EXPECT_EQ(run.Frames(3), 0) << c.what;
        ASSERT_FALSE(f.messages.empty()) << c.what;
        EXPECT_EQ(f.messages.back(), COMPANION_MSG_FAILURE) << c.what;
        EXPECT_EQ(f.resumes, c.resumed ? 1u : 0u) << c.what;
        EXPECT_EQ(f.resets, 0u) << c.what;
        run.Frames(1, true);
        EXPECT_EQ(f.resets, 1u) << c.what;
        EXPECT_EQ(f.driverStops, 1u) << c.what;
    }
}

TEST(CompanionGiftLink, BWhileWaitingCancelsOnceTheTransportFinished)
{
    LinkRun run;
    run.Frames(2);
    // B ends the transport in this frame but still returns 0. The fake reports finished from then
    // on, so the next frame returns the cancel.
    EXPECT_EQ(run.Frames(1, false, true), 0);
    EXPECT_EQ(run.fake.ends, 1u);
    EXPECT_EQ(run.Frames(1), COMPANION_GIFT_LINK_CANCELLED);
    EXPECT_EQ(run.fake.driverStops, 1u);
    EXPECT_TRUE(run.fake.messages.empty());
}

}
