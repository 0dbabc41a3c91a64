// The record mixing corner as a process over the link seam: the parent's
// mix with two children through the merge and the linked save, a child's
// leave paths, the parent alone, the parent's end, a leaver seen by the
// others, refused keys while a leave is pending, the palette cycle, and
// hostile or vanishing partners.
#include "game/link/mixing/record_mix_corner.h"

#include "game/data/trainers/trainer_groups.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/display_hardware.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/record_mix_builder.h"
#include "support/record_mix_data.h"
#include "support/record_mix_run.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <random>
#include <vector>

namespace {

using test::RecordMixRun;

// Builds the four bytes of a notice: the player it is about, the connected count, the kind and the
// result. Kind 0 is a leave request or its answer, kind 1 a departure. A child sends count and
// result as 0 and the parent fills them in: Notice(2, 0, 0, 0) asks for player 2 to leave, and
// Notice(2, 3, 0, 1) accepts it with three connected.
std::vector<u8> Notice(u8 id, u8 count, u8 kind, u8 result)
{
    return { id, count, kind, result };
}

// A parent with children 1 .. children, the corner open and idle.
void OpenParent(RecordMixRun &run, u32 children)
{
    // The helper returns void because the ASSERT macros need that. A failed one leaves the helper
    // but not the test that called it, so later failures in the same test may only follow from the
    // first one reported here.
    ASSERT_TRUE(run.Linked());
    for (u32 id = 1; id <= children; id++) {
        run.AddPlayer(id);
    }
    // The parent's own profile counts too, so two children give 3. The corner is opened once all
    // the infos are in, so that nobody is announced as a joiner during the test.
    ASSERT_EQ(RecordMix_CountProfiles(), children + 1);
    run.Open();
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_IDLE) && run.Phase() == RECORD_MIX_PHASE_RUN; }));
}

// Child 1 of a parent with the given other children, the corner open.
void OpenChild(RecordMixRun &run, u32 others)
{
    ASSERT_TRUE(run.Linked());
    run.AddPlayer(0);
    run.RelayOwnInfo();
    for (u32 id = 2; id < 2 + others; id++) {
        run.AddPlayer(id);
    }
    // The ids not played are disconnected so that the connected count comes out at 2 + others, the
    // parent and the game included. With others = 1 the ids 3 and up leave, and 0, 1 and 2 remain,
    // a count of 3.
    for (u32 id = 2 + others; id < RECORD_MIX_PLAYERS; id++) {
        run.Seam().Leave(id);
    }
    run.Frames(2);
    ASSERT_EQ(Comm_GetConnectedCount(), 2 + others);
    run.Open();
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_IDLE) && run.Phase() == RECORD_MIX_PHASE_RUN; }));
}

// Copies the word out with memcpy, so the offset need not be aligned for a u32. The bytes are read
// in the host's order, and the caller has to keep offset + 4 within the block.
u32 BlockWord(const std::vector<u8> &block, u32 offset)
{
    u32 word = 0;
    std::memcpy(&word, block.data() + offset, 4);
    return word;
}

// Plays the whole course once, as the parent: prompt, start, exchange of blocks, merge, linked
// save, end sync point and exit. The steps depend on their order, since each wait needs the state
// the step before it has reached.
TEST(RecordMixCornerTest, TheParentMixesWithTwoChildrenAndAllSaveTogether)
{
    RecordMixRun run(0);
    // All groups are emptied first and one known group goes into slot 1. The ids 0x150, 0x160 and
    // 0x170 then show, after the merge, which player each filled slot came from.
    TrainerGroups *groups = SaveData_GetTrainerGroups(run.Save());
    for (TrainerGroup &group : groups->groups) {
        group = test::EmptyTrainerGroup();
    }
    groups->groups[1] = test::MakeTrainerGroup(0x150, 1);
    test::RecordMixBlocks blocks;
    blocks.Group(1, test::MakeTrainerGroup(0x160, 2)).Group(2, test::MakeTrainerGroup(0x170, 3));
    System_InhibitSoftReset(4); // another owner's bit
    OpenParent(run, 2);
    EXPECT_EQ(FieldComm_GetBeaconActivity(), RECORD_MIX_BEACON);
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_PARENT_HELLO);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
    // Three players, the parent and its two children; the entry limit and the mix count below come
    // to the same number.
    EXPECT_EQ(run.Work()->expectedCount, 3u);
    EXPECT_EQ(CommState_GetServiceType(), 7u);
    // A: the prompt, entry closed, then yes.
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MIX_ANSWER); }, 200));
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_MIX_PROMPT);
    EXPECT_EQ(run.Work()->entryLimit, 3u) << "closed at the connected count";
    // The last entry command sent carries 1 for closed, so the children learn of it before the yes
    // or no is given.
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_CLOSED).back(), std::vector<u8> { 1 });
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_WAIT_BLOCKS); }, 30));
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_START).size(), 1u);
    EXPECT_EQ(run.Work()->mixCount, 3u);
    EXPECT_EQ(run.Work()->titleMessage, RECORD_MIX_MSG_TITLE_EXCHANGE);
    EXPECT_EQ(run.Work()->animations[0], RECORD_MIX_CENTRE_EXCHANGE);
    EXPECT_EQ(run.Work()->cycle.active, 1u);
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_EXCHANGE);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(RECORD_MIX_SE_EXCHANGE), 1u);
    // The own block went out sealed; it also comes back to the parent.
    ASSERT_TRUE(run.Until([&] { return !run.Sent(RECORD_MIX_CMD_BLOCK).empty(); }, 600));
    const std::vector<u8> own = run.Sent(RECORD_MIX_CMD_BLOCK)[0];
    ASSERT_EQ(own.size(), RECORD_MIX_BLOCK_SIZE);
    // The sender writes its checksum into the block at a set offset, and recomputing it over the
    // bytes sent must give the same word.
    EXPECT_EQ(BlockWord(own, RECORD_MIX_CHECKSUM_OFFSET), RecordMix_Checksum(own.data()));
    // The block starts with the group of slot 1, which was set to 0x150 above.
    EXPECT_EQ(std::memcmp(own.data(), &groups->groups[1], 44), 0);
    // Bit n of the received bits stands for player n, so bit 0 is the parent's own block. It
    // arrives through the link like the others, and the merge needs it as well.
    ASSERT_TRUE(run.Until([&] { return (run.Work()->receivedBits & 1) != 0; }, 600));
    EXPECT_TRUE(run.InState(RECORD_MIX_WAIT_BLOCKS)) << "waits for every player's block";
    for (u32 id = 1; id <= 2; id++) {
        run.Seam().PeerSendByRef(id, RECORD_MIX_CMD_BLOCK, blocks.Block(id), RECORD_MIX_BLOCK_SIZE);
    }
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_SAVE); }, 900));
    EXPECT_EQ(run.Work()->merged, 1);
    // The mask holds the test's bit 4 and the corner's own bit together while saving. The check
    // after the save shows that the corner takes back its own bit and leaves the other.
    EXPECT_EQ(System_GetSoftResetInhibitMask(), 4u | RECORD_MIX_SOFT_RESET_BIT);
    // The linked save meets the others twice.
    run.PeersSync(COMM_LINKED_SAVE_SYNC_START);
    ASSERT_TRUE(run.Until([&] { return run.Work()->saveProgress == COMM_LINKED_SAVE_WAIT_FOOTER; }, 600));
    run.PeersSync(COMM_LINKED_SAVE_SYNC_FOOTER);
    ASSERT_TRUE(run.Until([&] { return run.Settled(RECORD_MIX_SAVED_DELAY); }, 600));
    EXPECT_EQ(run.Work()->saved, 1);
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_SAVED);
    EXPECT_EQ(run.Work()->cycle.active, 0u);
    EXPECT_EQ(run.Work()->animations[0], 0u);
    EXPECT_EQ(run.Work()->exchange, 0);
    EXPECT_EQ(System_GetSoftResetInhibitMask(), 4u) << "only the own bit is cleared";
    // The others' groups from slot 2 on, newest first.
    EXPECT_EQ(groups->groups[1].groupName[0], 0x150);
    // Player 2's group 0x170 comes before player 1's 0x160, while the parent's own 0x150 stays in
    // slot 1.
    EXPECT_EQ(groups->groups[2].groupName[0], 0x170);
    EXPECT_EQ(groups->groups[3].groupName[0], 0x160);
    EXPECT_EQ(run.journal_.interactions[0][0], 12) << "the journal's mixing entry";
    // After 60 frames the end's sync point, then the fade and the exit.
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_END_SYNC_WAIT); }, 200));
    // A visitor entry is marked as displayed by hand shortly before the end, so the 0 found after
    // the exit shows that the corner cleared it and not that it was unset all along.
    run.visitors_.entries[4].display = 2;
    run.PeersSync(RECORD_MIX_END_SYNC_POINT);
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 200));
    EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
    EXPECT_EQ(run.visitors_.entries[4].display, 0);
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 0u);
    // The inhibit mask is global state, so the test gives back the bit it took, or it would still
    // be set for tests that run later in the same process.
    System_AllowSoftReset(4);
}

// A child leaves in steps: it asks, the parent answers, the counts must hold steady for a while,
// then it sends its departure and fades out. The rows break this off at the answer, break it off
// during the steady time, or let it run to the end.
TEST(RecordMixCornerTest, TheLeavePathsOfAChild)
{
    struct Row {
        const char *name;
        u8 result;
        bool countsChange; // a player vanishes before the departure notice
        // The state in which the row comes to rest: the fade for a leave that goes through, idle
        // again for one that does not.
        u32 settle;
    };
    const Row rows[] = {
        { "accepted", 1, false, RECORD_MIX_FADE_DELAY },
        { "refused", 0, false, RECORD_MIX_IDLE },
        { "abandoned", 1, true, RECORD_MIX_IDLE },
    };
    for (const Row &r : rows) {
        RecordMixRun run(1);
        OpenChild(run, 1);
        EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_CHILD_HELLO) << r.name;
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_LEAVE_ANSWER); }, 200)) << r.name;
        EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEAVE_PROMPT);
        run.Press(SIM_BUTTON_A);
        ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_LEAVE_ASKED); }, 10)) << r.name;
        run.Frames(2);
        ASSERT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u) << r.name;
        // The request names the child itself and leaves count and result at 0, as those are the
        // parent's to give.
        EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE)[0], Notice(1, 0, 0, 0));
        const std::vector<u8> answer = Notice(1, 3, 0, r.result);
        // The parent's answer carries count 3, which matches the three players connected at this
        // moment: ids 0, 1 and 2.
        run.Seam().PeerSend(0, RECORD_MIX_CMD_NOTICE, answer.data(), 4);
        if (r.result == 0) {
            ASSERT_TRUE(run.Until([&] { return run.InState(r.settle); }, 200)) << r.name;
            EXPECT_EQ(run.Work()->ownLeave, 0);
            EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u);
            continue;
        }
        ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_LEAVE_ACCEPTED); }, 10)) << r.name;
        if (r.countsChange) {
            // Player 2 drops out, so the connected count goes from 3 to 2 after the answer was
            // given for 3. The child then gives up its leave and returns to idle, and a new
            // request would be needed.
            run.Seam().Leave(2);
            ASSERT_TRUE(run.Until([&] { return run.InState(r.settle); }, 200)) << r.name;
            EXPECT_EQ(run.Work()->ownLeave, 0);
            EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u) << "no departure notice";
            continue;
        }
        // More than 30 steady frames, then the departure notice.
        run.Frames(25);
        // After 25 frames the request is still the sole notice sent; the departure has to follow
        // within the next 20. The two bounds enclose the wait of just over 30 frames without
        // fixing the exact frame.
        EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u);
        ASSERT_TRUE(run.Until([&] { return run.Sent(RECORD_MIX_CMD_NOTICE).size() == 2; }, 20)) << r.name;
        EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE)[1], Notice(1, 0, 1, 0));
        ASSERT_TRUE(run.Until([&] { return run.InState(r.settle); }, 200)) << r.name;
        EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEAVING);
        run.visitors_.entries[9].display = 1;
        ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 120)) << r.name;
        EXPECT_EQ(run.visitors_.entries[9].display, 0);
        EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_IDLE);
    }
}

// The parent grants a leave when the connected count agrees with the number of players whose info
// it holds. The first request finds 3 and 3 and is granted; the last comes while they differ.
TEST(RecordMixCornerTest, TheParentAnswersALeaveRequestByTheCounts)
{
    RecordMixRun run(0);
    OpenParent(run, 2);
    const std::vector<u8> ask = Notice(2, 0, 0, 0);
    run.Seam().PeerSend(2, RECORD_MIX_CMD_NOTICE, ask.data(), 4);
    run.Frames(3);
    ASSERT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u);
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE)[0], Notice(2, 3, 0, 1));
    // Bit 2 is set for player 2, hence 1 << 2 = 4. While the bitmap is not zero the parent refuses
    // to mix or to open its menu.
    EXPECT_EQ(run.Work()->leaveBitmap, 4u);
    EXPECT_EQ(run.Work()->entryLimit, 3u);
    // While the leave is pending A and the menus refuse.
    Sound_ResetEffectLog();
    run.Press(SIM_BUTTON_A);
    run.Press(SIM_BUTTON_B);
    EXPECT_EQ(Sound_CountLoggedEffect(RECORD_MIX_SE_REFUSED), 2u);
    EXPECT_TRUE(run.InState(RECORD_MIX_IDLE));
    // The departure notice is relayed; everybody shows the leaver's name.
    const std::vector<u8> leaving = Notice(2, 0, 1, 0);
    run.Seam().PeerSend(2, RECORD_MIX_CMD_NOTICE, leaving.data(), 4);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MEMBER_LEFT_HOLD); }, 20));
    // Index 0 is the earlier answer, so the relay is index 1. It is the leaver's own notice with
    // the count 0 replaced by 3, since player 2 is still connected.
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE)[1], Notice(2, 3, 1, 0));
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEFT);
    EXPECT_EQ(run.Work()->leaveBitmap, 0u);
    // A second request while a child connects without info is refused.
    run.Seam().Join(3);
    run.Frames(2);
    const std::vector<u8> again = Notice(1, 0, 0, 0);
    run.Seam().PeerSend(1, RECORD_MIX_CMD_NOTICE, again.data(), 4);
    run.Frames(3);
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).back()[3], 0) << "counts disagree";
}

// The notice stays up for at least about 60 frames, then until the connected count changes, and
// for about 300 frames at the longest. The rows take each bound in turn: a leaver gone at frame 0
// still gives 61 or more, one gone at 100 ends it soon after, and one that stays runs into the
// limit.
TEST(RecordMixCornerTest, ALeaverSeenByTheOthersHoldsTheNoticeUntilTheCountChanges)
{
    struct Row {
        const char *name;
        int leaveAt; // frame after the notice at which the leaver disconnects, -1 never
        int minFrames, maxFrames;
    };
    const Row rows[] = {
        { "gone at once", 0, 61, 70 },
        { "gone at frame 100", 100, 100, 110 },
        { "never gone", -1, 299, 310 },
    };
    for (const Row &r : rows) {
        RecordMixRun run(1);
        OpenChild(run, 1);
        const std::vector<u8> leaving = Notice(2, 3, 1, 0);
        run.Seam().PeerSend(0, RECORD_MIX_CMD_NOTICE, leaving.data(), 4);
        ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MEMBER_LEFT_WAIT); }, 20)) << r.name;
        EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEFT);
        EXPECT_EQ(run.Work()->knownNames[2][0], 'B');
        int frames = 0;
        // Either the greeting or a settled idle state counts as the end of the notice. The cap of
        // 400 lies above the largest bound of 310, so a notice that does not end fails the checks
        // below instead of looping on.
        while (frames < 400 && !run.InState(RECORD_MIX_GREET) && !run.Settled(RECORD_MIX_IDLE)) {
            // The count starts at 0 and goes up, so a leaveAt of -1 does not match and the leaver
            // stays connected.
            if (frames == r.leaveAt) {
                run.Seam().Leave(2);
            }
            run.Frame();
            frames++;
        }
        EXPECT_GE(frames, r.minFrames) << r.name;
        EXPECT_LE(frames, r.maxFrames) << r.name;
    }
}

TEST(RecordMixCornerTest, TheParentLeftAloneShowsItsNoticeAndEnds)
{
    RecordMixRun run(0);
    OpenParent(run, 1);
    // Both halves have to go: the connection through the seam and the stored profile through
    // CommInfo_ClearPlayer. After that the parent is the one player left, which is why the entry
    // limit below is 1.
    run.Seam().Leave(1);
    CommInfo_ClearPlayer(1);
    ASSERT_TRUE(run.Until([&] { return run.Phase() == RECORD_MIX_PHASE_ALONE; }, 30));
    EXPECT_EQ(run.Work()->entryMode, RECORD_MIX_ENTRY_ALONE);
    EXPECT_EQ(run.Work()->entryLimit, 1u);
    ASSERT_TRUE(run.Until([&] { return run.Phase() == RECORD_MIX_PHASE_FADE_OUT; }, 200));
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_ALONE);
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 60));
}

// With the texts and fonts the box prints at speed 1: a parent left alone
// while the leave prompt still prints keeps that prompt, and its notice
// shows only when nothing prints.
TEST(RecordMixCornerTest, TheParentAlonesNoticeShowsOnlyWhenNothingPrints)
{
    for (const bool printing : { false, true }) {
        test::TempDir dir;
        // Each case runs in its own process, so its fonts, archives and heaps do not carry over to
        // the other. The exit code tells the step that failed: 2 idle not reached, 3 prompt
        // already printed, 4 the alone phase not entered, 5 the corner not ended.
        const test::ChildResult child = test::ForkRun([printing]() -> int {
            // The archives are written before the run is set up and the fonts loaded after it,
            // because setting up the run resets the heaps.
            test::WriteLetterFontArchive();
            test::WriteWindowFrameArchive();
            test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::RecordMixMessageBanks());
            test::WriteRecordMixGraphics();
            RecordMixRun run(0, false);
            Font_InitManager();
            TextPrinter_ResetSlots();
            Font_Load(0, HEAP_ID_APPLICATION);
            Font_Load(1, HEAP_ID_APPLICATION);
            run.AddPlayer(1);
            run.Open();
            if (!run.Until([&] { return run.InState(RECORD_MIX_IDLE) && RecordMix_IsPrinted(run.Work()); }, 600)) {
                return 2;
            }
            if (printing) {
                run.Press(SIM_BUTTON_B);
                // The case needs a prompt that is still being printed when the child leaves. If it
                // were already complete, the alone notice could show and the check would prove
                // nothing.
                if (RecordMix_IsPrinted(run.Work())) {
                    return 3;
                }
            }
            run.Seam().Leave(1);
            CommInfo_ClearPlayer(1);
            // The wait is short so that the phase changes while the prompt is still printing; a
            // long one could let the text finish first.
            if (!run.Until([&] { return run.Phase() == RECORD_MIX_PHASE_ALONE; }, 5)) {
                return 4;
            }
            run.Frames(2);
            std::printf("message %u\n", run.Work()->lastMessage);
            std::fflush(stdout);
            return run.Until([&] { return run.Ended(); }, 600) ? 0 : 5;
        });
        EXPECT_TRUE(child.exited && child.exitCode == 0) << printing << " " << child.exitCode << child.output;
        const std::string expected = "message " + std::to_string(printing ? RECORD_MIX_MSG_LEAVE_PROMPT : RECORD_MIX_MSG_ALONE);
        EXPECT_NE(child.output.find(expected), std::string::npos) << printing << child.output;
    }
}

// The parent answers two prompts with A, one to leave and one to end the corner for everyone. The
// end command goes out after the second, and the parent then waits at the sync point for the
// peers.
TEST(RecordMixCornerTest, TheParentEndsTheCornerForAll)
{
    RecordMixRun run(0);
    OpenParent(run, 1);
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_LEAVE_ANSWER); }, 200));
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_END_ANSWER); }, 200));
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_END_PROMPT);
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_END_SYNC_WAIT); }, 200));
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_END).size(), 1u);
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEAVING);
    // The peers have not reported the sync point yet, so 20 frames must pass without a change.
    // Once PeersSync reports it, the corner may fade and end.
    run.Frames(20);
    EXPECT_TRUE(run.InState(RECORD_MIX_END_SYNC_WAIT)) << "waits at sync point 201";
    run.PeersSync(RECORD_MIX_END_SYNC_POINT);
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 100));
}

// The end command alone brings the child to the same sync point as the parent, with no prompt or
// key press on its side.
TEST(RecordMixCornerTest, AChildFollowsTheParentsEnd)
{
    RecordMixRun run(1);
    OpenChild(run, 0);
    run.Seam().PeerSend(0, RECORD_MIX_CMD_END, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_END_SYNC_WAIT); }, 200));
    EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_PARENT_ENDS);
    run.PeersSync(RECORD_MIX_END_SYNC_POINT);
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 100));
}

TEST(RecordMixCornerTest, AJoinerIsAnnouncedAndEntryOpensByOne)
{
    RecordMixRun run(0);
    OpenParent(run, 1);
    run.AddPlayer(2);
    run.Seam().PeerSend(2, RECORD_MIX_CMD_ARRIVED, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return !run.Sent(RECORD_MIX_CMD_JOINED).empty(); }, 20));
    EXPECT_EQ(run.Sent(RECORD_MIX_CMD_JOINED)[0], std::vector<u8> { 2 });
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_IDLE) && run.Work()->expectedCount == 3; }, 60));
    // With three players in, the limit is 3 + 1 = 4, so one more may enter. Entry grows step by
    // step with each announced joiner instead of opening all slots at once.
    EXPECT_EQ(run.Work()->entryLimit, 4u);
    EXPECT_EQ(run.Work()->display[2], RECORD_MIX_DISPLAY_SHOWN);
}

// Drives the palette task directly, without a process or a link, on a work that is zero except for
// the fields set here. One call stands for one frame.
TEST(RecordMixCornerTest, ThePaletteCyclesTwoThreeFourZero)
{
    RecordMixWork work {};
    work.cycle.active = 1;
    // 0 is a palette of the cycle, so a zeroed field would look like one already loaded. Starting
    // from -1 keeps the frames before the first change apart.
    work.lastCycledPalette = -1;
    std::vector<s32> seen;
    // One round is 10 + 10 + 10 + 26 = 56 frames, so 112 calls cover two rounds and the wrap from
    // 0 back to 2 is seen.
    for (u32 frame = 0; frame < 112; frame++) {
        RecordMix_PaletteTask(nullptr, &work);
        seen.push_back(work.lastCycledPalette);
    }
    // Runs of 10, 10, 10 and 26 frames: 3, 4, 0 after the first 10, then 2.
    struct Run {
        s32 palette;
        u32 frames;
    };
    std::vector<Run> runs;
    for (s32 palette : seen) {
        if (runs.empty() || runs.back().palette != palette) {
            runs.push_back({ palette, 0 });
        }
        runs.back().frames++;
    }
    ASSERT_GE(runs.size(), 6u);
    // The first change comes on the tenth call, so -1 is seen 9 times. Palette 0 then holds for
    // the long step of 26 frames, and 2 first appears after the wrap, at call 56.
    const Run expected[] = { { -1, 9 }, { 3, 10 }, { 4, 10 }, { 0, 26 }, { 2, 10 }, { 3, 10 } };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(runs[i].palette, expected[i].palette) << i;
        EXPECT_EQ(runs[i].frames, expected[i].frames) << i;
    }
    work.cycle.active = 0;
    const u32 step = work.cycle.step;
    RecordMix_PaletteTask(nullptr, &work);
    EXPECT_EQ(work.cycle.step, step) << "off: nothing moves";
}

// Each row sends a command from a player who may not give it, or with an id outside the slots, and
// expects the corner to stay idle. The rows run one after another on the same corner, so a change
// left behind by one would show in those after it.
TEST(RecordMixCornerTest, HostileCommandsReachNeitherTheStatesNorOutsideTheSlots)
{
    struct Row {
        const char *name;
        u32 from;
        u32 command;
        std::vector<u8> data;
    };
    // On the game as the parent.
    const Row parentRows[] = {
        { "110 from a child", 1, RECORD_MIX_CMD_JOINED, { 1 } },
        { "111 from a child", 1, RECORD_MIX_CMD_RESTART, {} },
        { "112 naming id 7", 1, RECORD_MIX_CMD_NOTICE, Notice(7, 0, 0, 0) },
        { "112 naming id 200", 1, RECORD_MIX_CMD_NOTICE, Notice(200, 9, 1, 1) },
        { "113 from a child", 1, RECORD_MIX_CMD_END, {} },
        { "115 from a child", 1, RECORD_MIX_CMD_START, {} },
        { "117 from a child", 1, RECORD_MIX_CMD_CLOSED, { 1 } },
    };
    {
        // The inner scope ends the parent's run before the child's is set up below, so the two do
        // not exist at once.
        RecordMixRun run(0);
        OpenParent(run, 1);
        for (const Row &r : parentRows) {
            run.Seam().PeerSend(r.from, r.command, r.data.data(), static_cast<u32>(r.data.size()));
            run.Frames(3);
            EXPECT_TRUE(run.InState(RECORD_MIX_IDLE)) << r.name << " state " << run.State();
            EXPECT_EQ(run.Work()->exchange, 0) << r.name;
        }
        EXPECT_TRUE(run.Sent(RECORD_MIX_CMD_NOTICE).empty()) << "notices naming no slot are dropped";
        EXPECT_EQ(run.Work()->leaveBitmap, 0u);
        // A block before the exchange is not counted.
        std::vector<u8> noise(RECORD_MIX_BLOCK_SIZE, 0xA5);
        run.Seam().PeerSendByRef(1, RECORD_MIX_CMD_BLOCK, noise.data(), RECORD_MIX_BLOCK_SIZE);
        // The block gets time to come through before the counters are read, since a check made
        // right away could pass simply because nothing had arrived.
        run.Frames(300);
        EXPECT_EQ(run.Work()->receivedCount, 0u);
        EXPECT_EQ(run.Work()->receivedBits, 0u);
    }
    // On the game as a child, from the parent and the other child.
    const Row childRows[] = {
        { "110 naming id 9", 0, RECORD_MIX_CMD_JOINED, { 9 } },
        { "112 answer for another", 0, RECORD_MIX_CMD_NOTICE, Notice(2, 3, 0, 1) },
        { "112 answer unasked", 0, RECORD_MIX_CMD_NOTICE, Notice(1, 3, 0, 1) },
        { "112 naming id 5", 0, RECORD_MIX_CMD_NOTICE, Notice(5, 3, 1, 0) },
        { "113 from another child", 2, RECORD_MIX_CMD_END, {} },
        { "115 from another child", 2, RECORD_MIX_CMD_START, {} },
        { "117 from another child", 2, RECORD_MIX_CMD_CLOSED, { 1 } },
        { "114 at a child", 2, RECORD_MIX_CMD_ARRIVED, {} },
    };
    RecordMixRun run(1);
    OpenChild(run, 1);
    for (const Row &r : childRows) {
        run.Seam().PeerSend(r.from, r.command, r.data.data(), static_cast<u32>(r.data.size()));
        run.Frames(3);
        EXPECT_TRUE(run.Settled(RECORD_MIX_IDLE)) << r.name << " state " << run.State();
        EXPECT_EQ(run.Work()->closed, 0u) << r.name;
    }
    // An arrival is announced by the parent, so the arrival sent to this child must not make it
    // send a joined command.
    EXPECT_TRUE(run.Sent(RECORD_MIX_CMD_JOINED).empty());
}

// A fuzz peer: the corner's commands with any bytes from any played id,
// then blocks of any bytes in the exchange; only the five slots and the
// save's checked records change, and the merge runs once every block came.
TEST(RecordMixCornerTest, AFuzzPeerAndBlocksOfAnyBytesMergeOnlyCheckedRecords)
{
    RecordMixRun run(0);
    OpenParent(run, 2);
    // The seed is fixed and the output of mt19937 is set by the standard, so a failing round comes
    // back with the same bytes on the next run.
    std::mt19937 random(157);
    const u32 commands[] = { 108, 109, 110, 111, 112, 113, 114, 115, 117 };
    for (u32 round = 0; round < 60; round++) {
        const u32 command = commands[random() % std::size(commands)];
        // The length comes from the command table, so the bytes are random but the size is the one
        // the command is declared with.
        const u32 size = CommCmd_GetSize(command);
        std::vector<u8> data(size);
        for (u8 &byte : data) {
            byte = static_cast<u8>(random());
        }
        // Children only: the parent is the game.
        run.Seam().PeerSend(1 + random() % 2, command, data.data(), size);
        run.Frame();
        ASSERT_NE(run.Work(), nullptr) << round;
        ASSERT_LT(run.State(), RECORD_MIX_STATES) << round;
        EXPECT_EQ(run.Work()->exchange, 0) << "115 counts only from the parent";
    }
    // Random notices may have left a leave pending, and while one is, A is refused. The mix can be
    // started once the state is idle and the bitmap is back to 0.
    ASSERT_TRUE(run.Until([&] { return run.Settled(RECORD_MIX_IDLE) && run.Work()->leaveBitmap == 0; }, 600));
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MIX_ANSWER); }, 200));
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_WAIT_BLOCKS); }, 30));
    // Three different blocks: the first two are both sent by player 1, the third by player 2. That
    // way the kept block can be told from the dropped one.
    std::vector<std::vector<u8>> noise(3, std::vector<u8>(RECORD_MIX_BLOCK_SIZE));
    for (auto &block : noise) {
        for (u8 &byte : block) {
            byte = static_cast<u8>(random());
        }
    }
    run.Seam().PeerSendByRef(1, RECORD_MIX_CMD_BLOCK, noise[0].data(), RECORD_MIX_BLOCK_SIZE);
    run.Seam().PeerSendByRef(1, RECORD_MIX_CMD_BLOCK, noise[1].data(), RECORD_MIX_BLOCK_SIZE);
    // 3 is bits 0 and 1, the parent's own block and player 1's. Bit 2 is still missing, so the
    // merge has to wait although player 1 sent twice.
    ASSERT_TRUE(run.Until([&] { return (run.Work()->receivedBits & 3) == 3; }, 900));
    EXPECT_TRUE(run.InState(RECORD_MIX_WAIT_BLOCKS)) << "player 2's block is missing";
    EXPECT_EQ(std::memcmp(run.Work()->received[1], noise[0].data(), RECORD_MIX_BLOCK_SIZE), 0)
        << "a second block of a sender is dropped";
    run.Seam().PeerSendByRef(2, RECORD_MIX_CMD_BLOCK, noise[2].data(), RECORD_MIX_BLOCK_SIZE);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_SAVE); }, 900));
    // Three blocks are counted although four were sent in all, the parent's own included, as the
    // repeated one does not count.
    EXPECT_EQ(run.Work()->receivedCount, 3u);
    EXPECT_TRUE(SaveData_CheckBlockCrc(27)) << "the TV block is sound";
}

TEST(RecordMixCornerTest, APartnerLostBeforeTheMixIsAnnouncedAndAfterItIsALinkError)
{
    {
        RecordMixRun run(0);
        OpenParent(run, 2);
        // Player 2 goes without sending a notice, so the parent makes the departure notice itself.
        // Its count is already 2, not 3, because the connection was gone before the notice was
        // written.
        run.Seam().Leave(2);
        ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MEMBER_LEFT_HOLD); }, 60));
        EXPECT_EQ(run.Work()->lastMessage, RECORD_MIX_MSG_LEFT);
        EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).back(), Notice(2, 2, 1, 0)) << "announced for it";
        // The count fell before the notice: the hold runs its 300 frames.
        ASSERT_TRUE(run.Until([&] { return run.Settled(RECORD_MIX_IDLE); }, 400));
        EXPECT_EQ(run.Work()->expectedCount, 2u);
        EXPECT_EQ(run.Sent(RECORD_MIX_CMD_NOTICE).size(), 1u) << "announced once";
    }
    RecordMixRun run(0);
    OpenParent(run, 2);
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_MIX_ANSWER); }, 200));
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.Until([&] { return run.InState(RECORD_MIX_WAIT_BLOCKS); }, 30));
    test::RecordMixBlocks blocks;
    // Player 1's block is sent and player 2's is not, so the exchange stays incomplete however
    // long it runs.
    run.Seam().PeerSendByRef(1, RECORD_MIX_CMD_BLOCK, blocks.Block(1), RECORD_MIX_BLOCK_SIZE);
    run.Seam().Leave(2);
    // Either sign of a link error ends the wait. The 60 frames after it give the corner time to
    // merge if it were going to, so merged still being 0 says something.
    ASSERT_TRUE(run.Until([&] { return CommState_GetErrorKind() != 0 || Comm_HasError() != 0; }, 900));
    run.Frames(60);
    EXPECT_EQ(run.Work()->merged, 0) << "no merge with a block missing";
    EXPECT_EQ(run.Work()->exchange, 1);
}

} // namespace

namespace {

// Sets up the process by hand, without the link seam and with no player added. The corner must
// then come to its end by itself within 300 frames.
TEST(RecordMixCornerTest, WithoutALinkTheCornerEndsAsIfAlone)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    test::StartPxiChannel();
    Input_Init();
    ScreenWipe_Abort();
    // Just the save is passed in; the other four arguments are null, so this also covers a corner
    // opened without them.
    RecordMixArgs args { save, nullptr, nullptr, nullptr, nullptr };
    Process *process = Process_Create(&RecordMix_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    bool ended = false;
    u32 lastState = 0;
    u32 lastPhase = 0;
    for (int frame = 0; frame < 300 && !ended; frame++) {
        Input_Update();
        ended = Process_Run(process) != 0;
        // The work is read while the process still runs and its data exists; after the end it may
        // be gone. The last state and phase are copied out so that a failure can tell where the
        // corner stopped.
        if (!ended && Process_GetData(process) != nullptr) {
            lastState = static_cast<RecordMixWork *>(Process_GetData(process))->state;
            lastPhase = static_cast<RecordMixWork *>(Process_GetData(process))->phase;
        }
        // This stands in for the frame loop of the run helper: process, main tasks, screen wipe,
        // then the vertical blank's callback and tasks. Without the wipe update a fade would not
        // move on and the corner could not end.
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    EXPECT_TRUE(ended) << "state " << lastState << " phase " << lastPhase;
    Process_Free(process);
}

} // namespace
