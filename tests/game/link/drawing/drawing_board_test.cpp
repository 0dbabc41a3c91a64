// The drawing board as a process over the link seam: two players opening
// together, a late joiner's picture, strokes relayed and drawn alike, the
// paths of leaving and ending, and hostile members.
#include "game/link/drawing/drawing_board.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "support/drawing_board_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using test::DrawingBoardRun;
using test::Pen;

// Screen points of the quit button and of the yes and no answers. The yes point serves both the
// quit question and the parent's end-for-all question after it.
constexpr u16 kQuitX = 220;
constexpr u16 kQuitY = 170;
constexpr u16 kYesX = 220;
constexpr u16 kYesY = 60;
constexpr u16 kNoX = 220;
constexpr u16 kNoY = 100;

// Builds the four payload bytes of DRAWING_CMD_NOTICE in the order they travel, so a result can be
// sent as it is or compared with a captured payload. Kind 0 asks to leave or answers that, kind 1
// says a member goes. Notice(2, 3, 0, 1) is the parent's yes to child 2 with three members
// counted.
std::vector<u8> Notice(u8 id, u8 members, u8 kind, u8 accepted)
{
    return { id, members, kind, accepted };
}

// A parent with children 1 .. children, the board open and drawing.
void OpenParent(DrawingBoardRun &run, u32 children)
{
    ASSERT_TRUE(run.Linked());
    // The children are linked before the board opens, so they belong to it from the start and do
    // not come in as late joiners.
    for (u32 id = 1; id <= children; id++) {
        run.AddPlayer(id);
    }
    run.ParentMode();
    ASSERT_EQ(Comm_GetTransferMode(), 0u);

    // The parent counts itself, so two children make three members.
    ASSERT_EQ(DrawingBoard_CountMembers(), children + 1);
    run.Open();
    ASSERT_TRUE(run.Until([&] { return run.Phase() == DRAWING_PHASE_SESSION; }));
    // The first child announces itself; it is only noted.
    run.Seam().PeerSend(1, DRAWING_CMD_ANNOUNCE, nullptr, 0);
    run.Frames(3);
    ASSERT_EQ(run.App()->firstJoin, 1u);
    ASSERT_TRUE(run.InState(DRAWING_STATE_DRAWING));
}

// Child id connects, announces itself and gets the picture.
void JoinChild(DrawingBoardRun &run, u32 id)
{
    // The info comes before the announcement. Callers add children in id order without gaps, since
    // the member check at the end expects id + 1: child 2 makes three.
    run.AddPlayer(id);
    run.Seam().PeerSend(id, DRAWING_CMD_ANNOUNCE, nullptr, 0);
    // The board is already drawing when the child announces itself, so the picture state has to be
    // seen first. A wait for the drawing state alone would be met at once, before the transfer
    // began.
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_PICTURE); }, 20));
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 600));
    ASSERT_EQ(run.App()->expectedMembers, id + 1);
}

// Child 1 of a parent with the given other children, the board open.
void OpenChild(DrawingBoardRun &run, u32 others)
{
    ASSERT_TRUE(run.Linked());
    run.ParentMode();
    ASSERT_EQ(Comm_GetTransferMode(), 0u);
    run.AddPlayer(0);
    run.RelayOwnInfo();
    // With others = 1 this adds id 2 only; with others = 0 it adds nobody and the game has just
    // its parent.
    for (u32 id = 2; id < 2 + others; id++) {
        run.AddPlayer(id);
    }
    // The seam's other children are not there.
    for (u32 id = 2 + others; id < DRAWING_BOARD_PLAYERS; id++) {
        run.Seam().Leave(id);
    }
    run.Frames(2);
    // Two stands for the parent and the game itself, so one other child makes three connected.
    ASSERT_EQ(Comm_GetConnectedCount(), 2 + others);
    run.Open();
    ASSERT_TRUE(run.Until([&] { return run.Phase() == DRAWING_PHASE_SESSION; }));
    ASSERT_TRUE(run.InState(DRAWING_STATE_DRAWING));
}

// The parent's block as the played parent relays it.
void Broadcast(DrawingBoardRun &run, const DrawingStrokeBlock &block)
{
    run.Seam().PeerBroadcast(DRAWING_CMD_BLOCK, &block, sizeof(block));
}

DrawingStroke StrokeOf(u8 x0, u8 y0, u8 x1, u8 y1, u32 colour, u32 brush, u32 count = 2)
{
    DrawingStroke stroke {};
    stroke.x[0] = x0;
    stroke.y[0] = y0;
    stroke.x[1] = x1;
    stroke.y[1] = y1;
    // Colour sits in bits 0-2, the point count in bits 3-5 and the brush in bits 6-7. Colour 4,
    // count 2 and brush 1 give 4 + 16 + 64 = 84. A colour or count above 7 would spill into the
    // next field.
    stroke.packed = static_cast<u8>(colour | count << 3 | brush << 6);
    return stroke;
}

TEST(DrawingBoardTest, TwoOpenTogetherWithoutAPictureAndBothCanvasesDrawTheSameBlocks)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    // The child was there when the board opened, so its announcement set firstJoin and started no
    // transfer.
    EXPECT_TRUE(run.Sent(DRAWING_CMD_JOINED).empty()) << "the first 128 sends no picture";
    EXPECT_TRUE(run.Sent(DRAWING_CMD_CHUNK).empty());
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 1u);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
    // The parent draws a line with colour 3, the child another with its
    // own colour; every block the parent sends is the one it draws.
    run.Tap(24 * 3 + 5, 160);
    EXPECT_EQ(run.App()->colour, 3);
    // Blocks already went out while the board opened, so only the growth from here on says
    // something about the 20 frames below.
    const size_t blocksBefore = run.Sent(DRAWING_CMD_BLOCK).size();
    // Both sides draw in the same frames on separate paths: the parent along y 50 to 52, the child
    // from (60, 30) down to (99, 108). One block can therefore carry strokes in both slots.
    for (u16 f = 0; f < 20; f++) {
        const Pen pen { static_cast<u16>(40 + 3 * f), 50, static_cast<u16>(42 + 3 * f), 52 };
        DrawingStroke child = StrokeOf(static_cast<u8>(60 + 2 * f), static_cast<u8>(30 + 4 * f),
            static_cast<u8>(61 + 2 * f), static_cast<u8>(32 + 4 * f), 6, 2);
        run.Seam().PeerSend(1, DRAWING_CMD_STROKE, &child, sizeof(child));
        run.Frame(&pen);
    }
    run.Frames(3);
    const std::vector<std::vector<u8>> blocks = run.Sent(DRAWING_CMD_BLOCK);
    ASSERT_GT(blocks.size(), blocksBefore + 15);
    // The replay starts from a cleared canvas and runs the captured blocks through
    // DrawingCanvas_DrawBlock in the order they were sent. It matches the game's canvas only if
    // the game paints from those blocks and from nothing else, such as its own pen directly.
    std::vector<u8> replay(DRAWING_CANVAS_BYTES);
    DrawingCanvas_Clear(replay.data());
    // Declared outside the loop because the same array is handed to every DrawingCanvas_DrawBlock
    // call; starting it afresh for each block would lose what the block before had left in it.
    DrawingLastPoint last[DRAWING_SLOTS] {};
    bool parentDrew = false;
    bool childDrew = false;
    // The blocks the game drew; later ones are still on their way back.
    const u32 drawn = run.App()->blocksDrawn;
    ASSERT_LE(drawn, blocks.size());
    for (u32 b = 0; b < drawn; b++) {
        const std::vector<u8> &bytes = blocks[b];
        // The size is checked before the copy below, which reads a whole block from these bytes.
        ASSERT_EQ(bytes.size(), sizeof(DrawingStrokeBlock));
        DrawingStrokeBlock block;
        std::memcpy(&block, bytes.data(), sizeof(block));
        // The lock byte of slot 0 carries the parent's member lock to the children. Nobody joins
        // or leaves here, so it stays open in every block drawn.
        EXPECT_EQ(block.slots[0].lock, DRAWING_LOCK_OPEN);
        parentDrew = parentDrew || DrawingStroke_GetCount(&block.slots[0]) != 0;
        childDrew = childDrew || DrawingStroke_GetCount(&block.slots[1]) != 0;
        DrawingCanvas_DrawBlock(replay.data(), &block, last);
    }
    EXPECT_TRUE(parentDrew);
    EXPECT_TRUE(childDrew);
    EXPECT_EQ(std::memcmp(replay.data(), run.App()->canvas, DRAWING_CANVAS_BYTES), 0);
    // The first pen stroke ends at screen point (42, 52). Less the canvas offset of 9 and 17 that
    // is canvas pixel (33, 35).
    EXPECT_EQ(DrawingCanvas_GetPixel(run.App()->canvas, 40 - 9 + 2, 50 - 17 + 2), 4) << "colour 3 paints 4";
}

TEST(DrawingBoardTest, ALateJoinerGetsFifteenChunksAndTheOthersSeeEntryZero)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    // Ten strokes put something on the canvas, so the picture sent later is not just a blank one.
    for (u16 f = 0; f < 10; f++) {
        const Pen pen { static_cast<u16>(30 + 5 * f), 40, static_cast<u16>(32 + 5 * f), 90 };
        run.Frame(&pen);
    }
    run.Frames(2);
    // Child 2 connects: the membership is changing until its picture came.
    run.Seam().Join(2);
    run.Frames(2);
    EXPECT_EQ(run.App()->memberLock, DRAWING_LOCK_LOCKED);
    EXPECT_EQ(run.App()->joinerPending, 1);
    // One bit per link id: child 2 is 1 << 2 = 4.
    EXPECT_EQ(run.App()->joinerBit, 4u);
    const std::vector<u8> record = test::DrawingPlayerRecord('B', 0);
    run.Seam().PeerSend(2, COMM_CMD_OWN_INFO, record.data(), static_cast<u32>(record.size()));
    run.Frames(3);
    run.Seam().PeerSend(2, DRAWING_CMD_ANNOUNCE, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_PICTURE); }, 20));
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_JOINED);
    EXPECT_EQ(run.App()->joinedId, 2u);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 600));
    // The joiner's id goes out once, as a single byte, ahead of the picture.
    const std::vector<std::vector<u8>> joined = run.Sent(DRAWING_CMD_JOINED);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0], std::vector<u8> { 2 });
    const std::vector<std::vector<u8>> chunks = run.Sent(DRAWING_CMD_CHUNK);
    ASSERT_EQ(chunks.size(), DRAWING_CHUNKS);
    // The buffer starts as zeros, while a canvas pixel of the parent holds 1 to 8 even where it is
    // blank. A chunk that was missing or stored at the wrong place would thus fail the comparison
    // below.
    std::vector<u8> picture(DRAWING_CANVAS_BYTES);
    for (u32 n = 0; n < DRAWING_CHUNKS; n++) {
        DrawingPictureChunk chunk;
        ASSERT_EQ(chunks[n].size(), sizeof(chunk));
        std::memcpy(&chunk, chunks[n].data(), sizeof(chunk));
        // The chunks leave in index order, 0 to 14.
        EXPECT_EQ(chunk.index, n);
        EXPECT_TRUE(DrawingChunk_Store(picture.data(), &chunk));
    }
    EXPECT_EQ(std::memcmp(picture.data(), run.App()->canvas, DRAWING_CANVAS_BYTES), 0);
    EXPECT_EQ(run.Sent(DRAWING_CMD_PICTURE_SENT).size(), 1u);
    EXPECT_EQ(run.App()->memberLock, DRAWING_LOCK_OPEN);
    EXPECT_EQ(run.App()->joinerPending, 0);
    EXPECT_EQ(run.App()->expectedMembers, 3u);
}

TEST(DrawingBoardTest, AJoiningChildShowsEntryThirteenAndTakesThePictureChunkByChunk)
{
    DrawingBoardRun run(1);
    OpenChild(run, 1);
    EXPECT_EQ(run.Sent(DRAWING_CMD_ANNOUNCE).size(), 1u) << "the child announces itself once";
    // The parent's picture: a pattern, sent as its 15 chunks.
    std::vector<u8> picture(DRAWING_CANVAS_BYTES);
    // Each chunk must begin with a byte other than 0, because the loop below takes 0 as not yet
    // arrived. Byte 0 is 3, and 1000 bytes further the value moves by 88 modulo 256: chunk 1
    // begins with 91, chunk 2 with 179, chunk 3 with 11, and so on up to 211 for chunk 14.
    for (u32 i = 0; i < picture.size(); i++) {
        picture[i] = static_cast<u8>(i * 7 + 3);
    }
    // The announced joiner is the game's own id, which is why it shows its own joining message and
    // not the one about another player.
    const u8 own = 1;
    run.Seam().PeerBroadcast(DRAWING_CMD_JOINED, &own, 1);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_PICTURE); }, 10));
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_OWN_JOIN);
    // Every chunk has its own element because the link is given a reference, not the bytes.
    // Refilling one shared buffer could change a chunk that is still on its way.
    std::vector<DrawingPictureChunk> chunks(DRAWING_CHUNKS);
    for (u32 n = 0; n < DRAWING_CHUNKS; n++) {
        ASSERT_TRUE(DrawingChunk_Fill(&chunks[n], picture.data(), n));
        run.Seam().PeerBroadcastByRef(DRAWING_CMD_CHUNK, &chunks[n], sizeof(chunks[n]));
        ASSERT_TRUE(run.Until([&] { return run.App()->canvas[n * 1000] == picture[n * 1000]; }, 60)) << n;
        // What came shows at once; the rest is still 0.
        EXPECT_EQ(run.App()->canvas[n * 1000], picture[n * 1000]) << n;
        // The last chunk has no successor whose first byte could be looked at.
        if (n + 1 < DRAWING_CHUNKS) {
            EXPECT_EQ(run.App()->canvas[(n + 1) * 1000], 0) << n;
        }
    }
    EXPECT_EQ(std::memcmp(run.App()->canvas, picture.data(), DRAWING_CANVAS_BYTES), 0);
    run.Seam().PeerBroadcast(DRAWING_CMD_PICTURE_SENT, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 10));
    EXPECT_EQ(run.App()->pictureIn[0], 0) << "the receive buffer is ready for the next join";
    // The child's strokes go to the parent as 119.
    const size_t before = run.Sent(DRAWING_CMD_STROKE).size();
    const Pen pen { 100, 60, 104, 62 };
    run.Frame(&pen);
    run.Frames(2);
    const std::vector<std::vector<u8>> strokes = run.Sent(DRAWING_CMD_STROKE);
    ASSERT_GT(strokes.size(), before);
    DrawingStroke sent;
    std::memcpy(&sent, strokes[before].data(), sizeof(sent));
    EXPECT_EQ(DrawingStroke_GetCount(&sent), 2u);
    // The stroke carries the pen's screen positions unchanged. The canvas offset is taken off when
    // a stroke is drawn, not when it is sent.
    EXPECT_EQ(sent.x[0], 100);
    EXPECT_EQ(sent.x[1], 104);
    // No brush was tapped, so this is the one the board starts with.
    EXPECT_EQ(DrawingStroke_GetBrush(&sent), 1u);
    EXPECT_EQ(sent.lock, 0);
}

TEST(DrawingBoardTest, TheLeavePathsOfAChild)
{
    // Both rows run the same way up to the parent's answer; only its accepted byte differs, and
    // with it whether the board ends.
    struct Row {
        const char *name;
        u8 accepted;
        u32 settle; // the state the child comes to
        bool ends;
    };
    const Row rows[] = {
        { "accepted", 1, DRAWING_STATE_FADE_DELAY, true },
        { "refused", 0, DRAWING_STATE_DRAWING, false },
    };
    for (const Row &r : rows) {
        DrawingBoardRun run(1);
        OpenChild(run, 1);
        run.Tap(kQuitX, kQuitY);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_QUIT_YES_NO); }, 10)) << r.name;
        EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_QUIT);
        run.Tap(kYesX, kYesY);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_LEAVE_ASKED); }, 10)) << r.name;
        run.Frames(2);
        const std::vector<std::vector<u8>> asked = run.Sent(DRAWING_CMD_NOTICE);
        ASSERT_EQ(asked.size(), 1u) << r.name;
        // The child asks with members 0; the count is for the parent to fill in.
        EXPECT_EQ(asked[0], Notice(1, 0, 0, 0));
        const std::vector<u8> answer = Notice(1, 3, 0, r.accepted);
        run.Seam().PeerBroadcast(DRAWING_CMD_NOTICE, answer.data(), 4);
        if (!r.ends) {
            ASSERT_TRUE(run.Until([&] { return run.InState(r.settle); }, 10)) << r.name;
            EXPECT_EQ(run.App()->ownLeave, 0);
            EXPECT_EQ(run.App()->screen.lastMessage, 0xFF) << "no message";
            // An accepted leaver sends its second notice after a little more than 30 frames.
            // Waiting 40 here would show it if a refused child still sent one.
            run.Frames(40);
            EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE).size(), 1u);
            continue;
        }
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_LEAVE_ACCEPTED); }, 10)) << r.name;
        // More than 30 steady frames, then the leaving notice.
        run.Frames(25);
        EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE).size(), 1u);
        ASSERT_TRUE(run.Until([&] { return run.Sent(DRAWING_CMD_NOTICE).size() == 2; }, 20)) << r.name;
        EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE)[1], Notice(1, 0, 1, 0));
        ASSERT_TRUE(run.Until([&] { return run.InState(r.settle); }, 10)) << r.name;
        EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_LEAVING);
        // 60 frames, then the fade and the end; the visitors are cleared.
        run.visitors_.entries[7].display = 2;
        // Still short of the 60 frames, so the fade must not have begun.
        run.Frames(55);
        EXPECT_EQ(run.Phase(), DRAWING_PHASE_SESSION);
        ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 60)) << r.name;
        EXPECT_EQ(run.visitors_.entries[7].display, 0);
        EXPECT_EQ(FieldComm_GetBeaconActivity(), 0u);
    }
}

TEST(DrawingBoardTest, TheOthersSeeALeaverGoAndDrawAgain)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    // Three members are needed: one leaves, and the parent still has a child to go on drawing with
    // afterwards.
    JoinChild(run, 2);
    // Child 2 asks: the counts agree, so it is accepted.
    const std::vector<u8> ask = Notice(2, 0, 0, 0);
    run.Seam().PeerSend(2, DRAWING_CMD_NOTICE, ask.data(), 4);
    run.Frames(3);
    ASSERT_EQ(run.Sent(DRAWING_CMD_NOTICE).size(), 1u);
    // The parent answers with its own count, 3, in place of the 0 that was asked with, and sets
    // accepted to 1.
    EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE)[0], Notice(2, 3, 0, 1));
    // Again a bit per id, 1 << 2 for child 2. It stays set between the accepted question and the
    // leaving notice.
    EXPECT_EQ(run.App()->pendingLeave, 4u);
    EXPECT_EQ(run.App()->connectionLimit, 3u) << "no one more may join";
    const std::vector<u8> leaving = Notice(2, 0, 1, 0);
    run.Seam().PeerSend(2, DRAWING_CMD_NOTICE, leaving.data(), 4);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_MEMBER_LEFT_WAIT); }, 10));
    // The leaver is still linked when its notice is passed on, so the count is still 3 and
    // accepted is 0. A child that vanished without asking gives Notice(2, 2, 1, 1) instead.
    EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE)[1], Notice(2, 3, 1, 0));
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_LEFT);
    EXPECT_EQ(run.App()->pendingLeave, 0u);
    // It waits for the leaver's disconnect, then 60 frames.
    run.Frames(80);
    EXPECT_TRUE(run.InState(DRAWING_STATE_WAIT_DISCONNECT));
    run.Seam().Leave(2);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 10));
    EXPECT_EQ(run.App()->memberLock, DRAWING_LOCK_OPEN);
    EXPECT_EQ(run.App()->connectionLimit, 3u);
    // A notice while the counts disagree (a new child connecting) is refused.
    run.Seam().Join(3);
    run.Frames(2);
    const std::vector<u8> again = Notice(1, 0, 0, 0);
    run.Seam().PeerSend(1, DRAWING_CMD_NOTICE, again.data(), 4);
    run.Frames(3);
    EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE).back(), Notice(1, 2, 0, 0));
}

TEST(DrawingBoardTest, AVanishedChildIsAnnouncedAndTheOthersDrawOn)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    JoinChild(run, 2);
    // The link drops with no notice before it, so the parent has to find the loss by itself and
    // tell the others.
    run.Seam().Leave(2);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_DISCONNECT); }, 20));
    const std::vector<std::vector<u8>> notices = run.Sent(DRAWING_CMD_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], Notice(2, 2, 1, 1)) << "accepted 1: gone already";
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_LEFT);
    EXPECT_EQ(run.App()->names[2][0], 'B') << "the name it had";
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 70));
    // Some frames more, to see that the board does not announce the same loss again once it is
    // drawing.
    run.Frames(5);
    EXPECT_EQ(run.Sent(DRAWING_CMD_NOTICE).size(), 1u) << "announced once";
    EXPECT_EQ(run.App()->connectionLimit, 3u);
}

TEST(DrawingBoardTest, FivePlayersShowActivityEightAndTheConnectionLimitStopsAtFive)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    // Ids 2, 3 and 4 join in turn. The activity stays 1 for three and four members and turns to 8
    // only when id 4 makes the fifth.
    for (u32 id = 2; id < DRAWING_BOARD_PLAYERS; id++) {
        JoinChild(run, id);
        EXPECT_EQ(FieldComm_GetBeaconActivity(), id + 1 == DRAWING_BOARD_PLAYERS ? 8u : 1u) << id;
        EXPECT_LE(run.App()->connectionLimit, DRAWING_BOARD_PLAYERS) << id;
    }
    EXPECT_EQ(DrawingBoard_CountMembers(), DRAWING_BOARD_PLAYERS);
    EXPECT_EQ(run.App()->connectionLimit, DRAWING_BOARD_PLAYERS);
    // One goes: back to activity 1.
    run.Seam().Leave(4);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_DISCONNECT); }, 20));
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 1u);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 80));
}

TEST(DrawingBoardTest, TheParentAloneShowsEntryFiveAndTheExitWaitsForTheLastChild)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    // The child's info goes while it stays connected.
    CommInfo_ClearPlayer(1);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_ALONE_WAIT); }, 10));
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_ALONE);
    EXPECT_EQ(run.App()->waitDisconnect, 1u);
    EXPECT_EQ(run.Phase(), DRAWING_PHASE_ENDING);
    // 58 frames are just short of the 60 the message stays; the fade has to start within the next
    // few.
    run.Frames(58);
    EXPECT_NE(run.Phase(), DRAWING_PHASE_FADE_OUT);
    ASSERT_TRUE(run.Until([&] { return run.Phase() == DRAWING_PHASE_FADE_OUT; }, 10));
    // The exit hands the link back: the parent leaves, its child goes.
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 80));
    // Reaching the end is not enough: the link service must be idle as well, so nothing of the
    // session runs on after the board.
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_IDLE);
}

TEST(DrawingBoardTest, TheParentEndsForAll)
{
    struct Row {
        const char *name;
        bool childLeaves; // else the child's sync point comes
    };
    // The parent waits at the end for its children. Either way of ending that wait is tried on a
    // board of its own: the only child drops off the link, or it reports the same sync point.
    for (const Row &r : { Row { "alone", true }, Row { "sync", false } }) {
        DrawingBoardRun run(0);
        OpenParent(run, 1);
        run.Tap(kQuitX, kQuitY);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_QUIT_YES_NO); }, 10)) << r.name;
        EXPECT_EQ(run.App()->memberLock, DRAWING_LOCK_LOCKED);
        // This yes answers the question about quitting. The parent gets a second question, as its
        // leaving ends the board for everybody, and the tap at the same point below answers that
        // one.
        run.Tap(kYesX, kYesY);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_END_ALL_YES_NO); }, 10)) << r.name;
        EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_END_ALL);
        run.Tap(kYesX, kYesY);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_END_SYNC); }, 10)) << r.name;
        EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_ENDED);
        EXPECT_EQ(run.Sent(DRAWING_CMD_END).size(), 1u);
        run.Frames(20);
        EXPECT_EQ(run.Phase(), DRAWING_PHASE_ENDING) << "waits at the sync point";
        if (r.childLeaves) {
            run.Seam().Leave(1);
        } else {
            // The sync command carries one byte, the number of the point, which must be the one
            // the parent waits at.
            const u8 point = DRAWING_END_SYNC;
            run.Seam().PeerSend(1, COMM_CMD_SYNC_NO, &point, 1);
        }
        ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 100)) << r.name;
    }
}

TEST(DrawingBoardTest, AChildSeesTheParentsEndAndItsName)
{
    DrawingBoardRun run(1);
    OpenChild(run, 0);
    run.Seam().PeerBroadcast(DRAWING_CMD_END, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_END_SYNC); }, 10));
    EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_ENDED);
    // The child stands at the sync point too, and the parent's going releases it.
    run.Seam().Leave(0);
    ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 100));
}

TEST(DrawingBoardTest, AChildWhoseParentVanishesEndsAsIfAlone)
{
    // The parent is lost once while the child draws and once while the quit question is open. In
    // the second case the question has to be taken down as well, or it would stand over the
    // closing message.
    for (const bool asking : { false, true }) {
        DrawingBoardRun run(1);
        OpenChild(run, 0);
        if (asking) {
            run.Tap(kQuitX, kQuitY);
            ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_QUIT_YES_NO); }, 10));
        }
        run.Seam().Leave(0);
        ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_ALONE_WAIT); }, 10)) << asking;
        EXPECT_EQ(run.App()->screen.lastMessage, DRAWING_MSG_ALONE);
        EXPECT_EQ(run.App()->yesNoShown, 0);
        ASSERT_TRUE(run.Until([&] { return run.Ended(); }, 120)) << asking;
    }
}

TEST(DrawingBoardTest, AJoinerClosesTheQuitQuestionAndQuitIsRefusedWhileMembersChange)
{
    DrawingBoardRun run(0);
    OpenParent(run, 1);
    run.Tap(kQuitX, kQuitY);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_QUIT_YES_NO); }, 10));
    ASSERT_EQ(run.App()->yesNoShown, 1);
    // Player 2 comes while the question is open. The join goes first, and the press is forgotten,
    // so the question does not return after the picture.
    run.AddPlayer(2);
    run.Seam().PeerSend(2, DRAWING_CMD_ANNOUNCE, nullptr, 0);
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_WAIT_PICTURE); }, 10));
    EXPECT_EQ(run.App()->yesNoShown, 0);
    EXPECT_EQ(run.App()->quitPressed, 0);
    // The transfer has to be over before the next part, which would otherwise see the quit press
    // refused because of this join.
    ASSERT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 600));
    // A child connects without info: the quit press is refused.
    run.Seam().Join(3);
    run.Frames(3);
    // The board remembers the bitmap of the members it has settled with. While the connected one
    // differs, somebody is coming or going and a quit press is dropped.
    EXPECT_NE(run.App()->rememberedBitmap, CommMembers_GetConnectedBitmap());
    run.Tap(kQuitX, kQuitY);
    run.Frames(2);
    EXPECT_TRUE(run.InState(DRAWING_STATE_DRAWING));
    EXPECT_EQ(run.App()->quitPressed, 0);
}

TEST(DrawingBoardTest, AChildsQuitIsRefusedWhileTheParentsLockIsOn)
{
    DrawingBoardRun run(1);
    OpenChild(run, 0);
    // All slots are zero, so their point counts are 0 and the block draws nothing. Only the lock
    // byte of slot 0 matters here.
    DrawingStrokeBlock block {};
    block.slots[0].lock = DRAWING_LOCK_LOCKED;
    Broadcast(run, block);
    run.Frames(3);
    run.Tap(kQuitX, kQuitY);
    run.Frames(2);
    EXPECT_TRUE(run.InState(DRAWING_STATE_DRAWING));
    block.slots[0].lock = DRAWING_LOCK_OPEN;
    Broadcast(run, block);
    run.Frames(3);
    run.Tap(kQuitX, kQuitY);
    EXPECT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_QUIT_YES_NO); }, 10));
    // A no closes the question and leads back to drawing, with no notice needed from the parent.
    run.Tap(kNoX, kNoY);
    EXPECT_TRUE(run.Until([&] { return run.InState(DRAWING_STATE_DRAWING); }, 10));
}

TEST(DrawingBoardTest, HostileMembersReachNeitherTheStatesNorOutsideTheBuffers)
{
    struct Row {
        const char *name;
        u32 from;
        u32 command;
        std::vector<u8> data;
    };
    DrawingPictureChunk far {};
    // Indexes run from 0 to 14, so 15 is the first one past the picture. The fill of 0x99 puts 9
    // in both pixels of a byte, a value no colour paints, so one stored byte would show in the
    // pixel check at the end.
    far.index = 15;
    std::memset(far.data, 0x99, sizeof(far.data));
    std::vector<u8> farBytes(sizeof(far));
    std::memcpy(farBytes.data(), &far, sizeof(far));
    DrawingStrokeBlock wild {};
    for (u32 i = 0; i < DRAWING_SLOTS; i++) {
        // The counts run from 3 up to 7 over the five slots, and slot 3 gets brush 3, one past the
        // last brush.
        wild.slots[i] = StrokeOf(255, 255, 1, 1, 7, i % 4, 3 + i);
    }
    std::vector<u8> wildBytes(sizeof(wild));
    std::memcpy(wildBytes.data(), &wild, sizeof(wild));
    // Colour 7, count 7 and brush 3 fill all the bits of the packed byte: 7 + 56 + 192 = 255.
    DrawingStroke huge = StrokeOf(250, 190, 0, 0, 7, 3, 7);
    std::vector<u8> hugeBytes(sizeof(huge));
    std::memcpy(hugeBytes.data(), &huge, sizeof(huge));
    // On the game as the parent, from children.
    const Row parentRows[] = {
        { "120 from a child", 1, DRAWING_CMD_BLOCK, wildBytes },
        { "123 from a child", 1, DRAWING_CMD_JOINED, { 1 } },
        { "127 from a child", 1, DRAWING_CMD_END, {} },
        { "126 naming id 7", 1, DRAWING_CMD_NOTICE, Notice(7, 0, 1, 0) },
        { "126 naming id 200", 1, DRAWING_CMD_NOTICE, Notice(200, 0, 0, 0) },
        { "119 with count 7 and brush 3", 1, DRAWING_CMD_STROKE, hugeBytes },
        { "118 from a child", 1, DRAWING_CMD_CHUNK, farBytes },
    };
    {
        DrawingBoardRun run(0);
        OpenParent(run, 1);
        // All rows go to the same board one after another, so something an earlier row left behind
        // would also be caught by a later check.
        for (const Row &r : parentRows) {
            run.Seam().PeerSend(r.from, r.command, r.data.data(), static_cast<u32>(r.data.size()));
            run.Frames(3);
            EXPECT_TRUE(run.InState(DRAWING_STATE_DRAWING)) << r.name;
            EXPECT_EQ(run.Phase(), DRAWING_PHASE_SESSION) << r.name;
        }
        EXPECT_TRUE(run.Sent(DRAWING_CMD_NOTICE).empty()) << "notices naming no board slot are dropped";
        // The quit question locks the members; a child's 129 cannot open it.
        run.Tap(kQuitX, kQuitY);
        // The lock must be seen on before the child's unlock is sent; otherwise the check after it
        // would prove nothing.
        ASSERT_EQ(run.App()->memberLock, DRAWING_LOCK_LOCKED);
        run.Seam().PeerSend(1, DRAWING_CMD_UNLOCK, nullptr, 0);
        run.Frames(3);
        EXPECT_EQ(run.App()->memberLock, DRAWING_LOCK_LOCKED) << "129 from a child";
        EXPECT_TRUE(run.Sent(DRAWING_CMD_CHUNK).empty());
        // The child's wild stroke is relayed as it came and draws nothing.
        std::vector<u8> blank(DRAWING_CANVAS_BYTES);
        DrawingCanvas_Clear(blank.data());
        EXPECT_EQ(std::memcmp(run.App()->canvas, blank.data(), DRAWING_CANVAS_BYTES), 0);
    }
    // On the game as a child, from the parent and the others.
    const Row childRows[] = {
        { "118 index 15", 0, DRAWING_CMD_CHUNK, farBytes },
        { "120 from another child", 2, DRAWING_CMD_BLOCK, wildBytes },
        { "120 with counts 3-7 and brush 3", 0, DRAWING_CMD_BLOCK, wildBytes },
        { "119 from the parent", 0, DRAWING_CMD_STROKE, hugeBytes },
        { "123 naming id 9", 0, DRAWING_CMD_JOINED, { 9 } },
        { "126 naming id 5", 0, DRAWING_CMD_NOTICE, Notice(5, 2, 1, 0) },
    };
    // One other child is needed, since a row below sends a block from id 2.
    DrawingBoardRun run(1);
    OpenChild(run, 1);
    for (const Row &r : childRows) {
        // What comes from the parent goes out as a broadcast, as a real parent sends it; a child's
        // command goes by the ordinary send.
        if (r.from == 0) {
            run.Seam().PeerBroadcast(r.command, r.data.data(), static_cast<u32>(r.data.size()));
        } else {
            run.Seam().PeerSend(r.from, r.command, r.data.data(), static_cast<u32>(r.data.size()));
        }
        run.Frames(3);
        EXPECT_TRUE(run.InState(DRAWING_STATE_DRAWING)) << r.name;
    }
    // The wild block drew its slots of brush 0-2 (two points each, cut at
    // the edges) and nothing of the chunk beyond the picture.
    u32 painted = 0;
    for (s32 y = 0; y < DRAWING_CANVAS_HEIGHT; y++) {
        for (s32 x = 0; x < DRAWING_CANVAS_WIDTH; x++) {
            const u8 value = DrawingCanvas_GetPixel(run.App()->canvas, x, y);
            EXPECT_TRUE(value == DRAWING_BLANK || value == 8) << x << "," << y;
            // Colour 7 paints 8. Counting these pixels shows that the parent's block was drawn and
            // not simply thrown away, which the value check alone would also accept.
            painted += value == 8 ? 1 : 0;
        }
    }
    EXPECT_GT(painted, 0u);
}

// What a hostile stream may never bring about: a state or phase outside the
// tables, a queue or counter past its end, a name without its end, or heap
// 39 blocks coming or going.
void ExpectSound(const DrawingBoardRun &run, u32 heapBlocks, const char *where, u32 frame)
{
    const DrawingBoardApp *app = run.App();
    // Without the board's data there is nothing to check; the caller makes sure after its loop
    // that the board is still there.
    if (app == nullptr) {
        return;
    }
    ASSERT_LT(app->state, DRAWING_STATES) << where << " frame " << frame;
    ASSERT_LT(app->nextState, DRAWING_STATES) << where << " frame " << frame;
    ASSERT_LE(app->phase, DRAWING_PHASE_FADE_OUT) << where << " frame " << frame;
    ASSERT_LE(app->arrivedCount, DRAWING_BLOCKS_QUEUED) << where << " frame " << frame;
    ASSERT_LT(app->chunkCounter, DRAWING_CHUNKS) << where << " frame " << frame;
    ASSERT_LT(app->joinedId, DRAWING_BOARD_PLAYERS) << where << " frame " << frame;
    ASSERT_LT(app->leaverId, DRAWING_BOARD_PLAYERS) << where << " frame " << frame;
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        // A name never filled in begins with 0 and counts as ended. Any other must have CHAR_END
        // within its first DRAWING_NAME_CHARS + 1 characters.
        bool ends = app->names[n][0] == 0;
        for (u32 i = 0; i <= DRAWING_NAME_CHARS && !ends; i++) {
            ends = app->names[n][i] == CHAR_END;
        }
        ASSERT_TRUE(ends) << where << " name " << n << " frame " << frame;
    }
    ASSERT_EQ(Heap_GetBlockCount(DRAWING_BOARD_HEAP), heapBlocks) << where << " frame " << frame;
}

// A fuzz peer among the drawers: commands 118-129 with random bytes, sizes
// right and wrong, from every link id, mixed with the others' honest
// strokes and the game's own pen, on the game as the parent and as a child.
// Afterwards the others go and the board ends as a board alone does.
TEST(DrawingBoardTest, AFuzzPeerAmongTheDrawersLeavesEveryStateAndBufferSound)
{
    struct Side {
        const char *name;
        u32 ownId;
    };
    const Side sides[] = { { "the game as the parent", 0 }, { "the game as a child", 1 } };
    for (const Side &side : sides) {
        // Outlives the run, whose link may still pack it.
        std::vector<u8> chunk(DRAWING_CHUNK_SIZE + 16);
        // The seed is fixed for each side, so a failing run can be repeated exactly.
        std::mt19937 random(0xD7A3u + side.ownId);
        auto below = [&](u32 n) { return static_cast<u32>(random() % n); };
        DrawingBoardRun run(side.ownId);
        if (side.ownId == 0) {
            OpenParent(run, 2);
        } else {
            OpenChild(run, 2);
        }
        ASSERT_NE(run.App(), nullptr) << side.name;
        // The board's heap beyond its blocks, as one marked block: a write
        // past a buffer of the work lands in it (the sanitizers do not see
        // inside the game's heaps). Room is left for the board's own
        // allocations.
        const u32 guardSize = Heap_GetFreeSize(DRAWING_BOARD_HEAP) - 0x8000;
        auto *guard = static_cast<u8 *>(Heap_AllocFromTail(DRAWING_BOARD_HEAP, guardSize));
        ASSERT_NE(guard, nullptr);
        std::memset(guard, 0xA5, guardSize);
        const std::vector<u8> marks(guardSize, 0xA5);
        // Counted after the guard was taken, so the guard is part of the number that ExpectSound
        // compares with in every frame.
        const u32 heapBlocks = Heap_GetBlockCount(DRAWING_BOARD_HEAP);
        // The payload size of each command from 118 to 129, indexed by the command less
        // DRAWING_CMD_CHUNK. Entry 8, for instance, is the notice, command 126.
        constexpr u32 kSizes[] = { DRAWING_CHUNK_SIZE, sizeof(DrawingStroke), sizeof(DrawingStrokeBlock), 1, 1, 1,
            0, 0, sizeof(DrawingMemberNotice), 0, 0, 0 };
        std::vector<u8> bytes(DRAWING_CHUNK_SIZE + 16);
        u32 delivered[12] {};
        for (u32 frame = 0; frame < 600 && !run.Ended(); frame++) {
            // Between none and three commands in a frame.
            for (u32 n = below(4); n > 0; n--) {
                const u32 command = DRAWING_CMD_CHUNK + below(12);
                // Three times out of four the size is the right one; otherwise it is anything from
                // 0 up to 15 bytes more than a chunk.
                const u32 size = below(4) != 0 ? kSizes[command - DRAWING_CMD_CHUNK]
                                               : below(static_cast<u32>(bytes.size()));
                for (u8 &byte : bytes) {
                    // Two thirds of the bytes stay below 16, so that ids and chunk indexes often
                    // fall in or just outside their range. Fully random bytes would mostly be
                    // turned down at the first check.
                    byte = static_cast<u8>(below(3) == 0 ? below(256) : below(16));
                }
                // Ends, leaves and joins would stop the drawing early or
                // hold it in the picture's transfer: most of those are left
                // out, some get through.
                const bool stops = command == DRAWING_CMD_END || command == DRAWING_CMD_NOTICE
                    || command == DRAWING_CMD_ANNOUNCE || command == DRAWING_CMD_JOINED;
                if (stops && below(8) != 0) {
                    continue;
                }
                const u32 from = below(DRAWING_BOARD_PLAYERS);
                if (from == side.ownId) {
                    continue;
                }
                u32 queued = 0;
                if (command == DRAWING_CMD_CHUNK) {
                    // Chunks go by reference, as the parent sends them.
                    std::memcpy(chunk.data(), bytes.data(), chunk.size());
                    // Only the parent broadcasts, so this happens when the game is a child and the
                    // sender is id 0. All other senders use the ordinary send.
                    queued = side.ownId != 0 && from == 0 ? run.Seam().PeerBroadcastByRef(command, chunk.data(), size)
                                                          : run.Seam().PeerSendByRef(from, command, chunk.data(), size);
                } else {
                    queued = side.ownId != 0 && from == 0 ? run.Seam().PeerBroadcast(command, bytes.data(), size)
                                                          : run.Seam().PeerSend(from, command, bytes.data(), size);
                }
                // Counts only what the link took at the right size. The check after the loop needs
                // at least one of each command, or the stream would have left some of them
                // untried.
                if (queued != 0 && size == kSizes[command - DRAWING_CMD_CHUNK]) {
                    delivered[command - DRAWING_CMD_CHUNK]++;
                }
            }
            // An honest drawer (child 2; on a child, in the parent's
            // block) and the game's own pen.
            const DrawingStroke honest = StrokeOf(static_cast<u8>(20 + frame % 200), static_cast<u8>(20 + frame % 90),
                static_cast<u8>(22 + frame % 200), static_cast<u8>(21 + frame % 90), frame % 8, frame % 3);
            if (side.ownId == 0) {
                run.Seam().PeerSend(2, DRAWING_CMD_STROKE, &honest, sizeof(honest));
            } else {
                DrawingStrokeBlock block {};
                block.slots[2] = honest;
                // Set in each block, so the honest parent keeps the members unlocked whatever the
                // random commands did in between.
                block.slots[0].lock = DRAWING_LOCK_OPEN;
                Broadcast(run, block);
            }
            const Pen pen { static_cast<u16>(10 + frame % 240), static_cast<u16>(18 + frame % 120),
                static_cast<u16>(12 + frame % 240), static_cast<u16>(19 + frame % 120) };
            // The pen is down for nine frames and up for four, so strokes also begin and end
            // during the stream.
            run.Frame(frame % 13 < 9 ? &pen : nullptr);
            ExpectSound(run, heapBlocks, side.name, frame);
            ASSERT_EQ(std::memcmp(guard, marks.data(), guardSize), 0) << side.name << " wrote past the work, frame "
                                                                     << frame;
            // A failed ASSERT inside ExpectSound leaves only that function. This check stops the
            // test itself.
            if (HasFatalFailure()) {
                return;
            }
            // Only strokes paint the parent's canvas: colours 0-7 paint 1-8
            // (a child's may also hold whatever picture its parent sent).
            if (run.App() != nullptr && side.ownId == 0) {
                // Every seventh row and fifth column are enough for a check made in each frame.
                for (s32 y = 0; y < DRAWING_CANVAS_HEIGHT; y += 7) {
                    for (s32 x = 0; x < DRAWING_CANVAS_WIDTH; x += 5) {
                        const u8 value = DrawingCanvas_GetPixel(run.App()->canvas, x, y);
                        ASSERT_TRUE(value >= 1 && value <= DRAWING_COLOURS) << side.name << " " << x << "," << y;
                    }
                }
            }
        }
        // The loop also stops when the board ends, so this tells a stream that ran through from
        // one that was cut short.
        ASSERT_NE(run.App(), nullptr) << side.name << " ended during the stream";
        for (u32 c = 0; c < 12; c++) {
            EXPECT_GT(delivered[c], 0u) << side.name << " command " << DRAWING_CMD_CHUNK + c;
        }
        EXPECT_GT(run.App()->blocksDrawn, 100u) << side.name << " drew on";
        if (side.ownId != 0) {
            EXPECT_GT(run.App()->chunksStored, 0u) << "chunks at indexes 0-14 were taken";
        }
        // The guard lies in the board's own heap, so it is given back while the board still runs,
        // before the leaves below bring it to its end.
        Heap_Free(guard);
        // Everybody else goes: the board ends on its own.
        for (u32 id = 0; id < DRAWING_BOARD_PLAYERS; id++) {
            if (id != side.ownId) {
                run.Seam().Leave(id);
            }
        }
        EXPECT_TRUE(run.Until([&] { return run.Ended(); }, 600)) << side.name << " state " << run.State();
    }
}

} // namespace

namespace {

TEST(DrawingBoardTest, WithoutALinkTheBoardEndsAsIfAlone)
{
    // The setup is done by hand, without DrawingBoardRun, because that brings a link with it. The
    // heaps come first, as the process is created from one of them.
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::StartPxiChannel();
    Input_Init();
    TouchScreen_ResetSampling();
    ScreenWipe_Abort();
    DrawingBoardArgs args {};
    Process *process = Process_Create(&DrawingBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    bool ended = false;
    u32 lastState = 0;
    for (int frame = 0; frame < 300 && !ended; frame++) {
        // One frame in fixed order: input, the process, its tasks, the screen wipe and the VBlank
        // callback. The wipe must be updated each time, or a fade would make no progress.
        Input_Update();
        ended = Process_Run(process) != 0;
        if (!ended && Process_GetData(process) != nullptr) {
            // Kept for the failure message, so that a board which does not end within 300 frames
            // names the state it hangs in.
            lastState = static_cast<DrawingBoardApp *>(Process_GetData(process))->state;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
    }
    EXPECT_TRUE(ended) << "state " << lastState;
    Process_Free(process);
    TouchScreen_StopSampling();
}

} // namespace

namespace {

// The board's set shares the field's numbering but not its sizes: a late
// command of another set is read as a placeholder byte (four for 112) and
// dropped, whatever its size in the set that sent it.
TEST(DrawingBoardTest, TheBoardsSetReadsOtherSetsCommandsAsPlaceholders)
{
    struct Case {
        u32 command;
        u32 size;
    };
    // From 118 to 129 the sizes are those of the board's own payloads, such as 50 for a block of
    // five strokes of 10 bytes. The commands around them take the placeholder size.
    const Case cases[] = { { 22, 1 }, { 48, 1 }, { 88, 1 }, { 107, 1 }, { 108, 1 }, { 110, 1 }, { 111, 1 },
        { 112, 4 }, { 113, 1 }, { 115, 1 }, { 116, 1 }, { 117, 1 }, { 118, 1008 }, { 119, 10 }, { 120, 50 },
        { 121, 1 }, { 122, 1 }, { 123, 1 }, { 124, 0 }, { 125, 0 }, { 126, 4 }, { 127, 0 }, { 128, 0 }, { 129, 0 },
        { 130, 1 }, { 131, 1 } };
    DrawingComm_SetTable(nullptr);
    for (const Case &c : cases) {
        EXPECT_EQ(CommCmd_GetSize(c.command), c.size) << c.command;
        // A chunk is the one command received straight into a buffer of the board.
        EXPECT_EQ(CommCmd_HasBuffer(c.command), c.command == 118 ? 1u : 0u) << c.command;
    }
    // The set ends at 131, so 132 is the first number it does not know.
    EXPECT_EQ(CommCmd_IsKnown(132), 0u);
    // With no board, a chunk has nowhere to go and is read and dropped.
    EXPECT_EQ(CommCmd_GetBuffer(118, 1, 1008), nullptr);
    // Takes the board's set out again, so it does not stay installed for whatever test runs next.
    CommCmd_ClearTable();
}

} // namespace
