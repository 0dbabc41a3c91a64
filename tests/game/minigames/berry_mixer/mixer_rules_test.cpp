// The berry mixer's rules on a bare shared record: the messages through
// the one dispatcher and the loopback, the parent's stirring simulation
// frame by frame with the touch reports set by hand, and the treat recipe
// over a small berry archive.
#include "game/minigames/berry_mixer/mixer_rules.h"

#include "game/data/items/berry_data.h"
#include "game/system/numbers/random.h"
#include "support/berry_tag_data.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <vector>

namespace {

// Checks the mixer's rules without a real link by reading back the shared record and the messages
// it tries to send. The fixture rebuilds one set of records per case: alone, messages pass through
// the local queue and wait for a delivery call; linked, they land in a list the test can inspect,
// and replies are fed to the dispatcher by hand. The stirring tests write touches into the player
// records, publish them and step the simulation, while the recipe tests set the final counters
// directly and cook once. The list and the refusal switch are static, so they outlive a single
// test.
constexpr u32 kHeap = 0;

u32 BerryItem(u32 index)
{
    return static_cast<u32>(Berry_GetItemId(index));
}

// Leaves a one-player, unlinked game after SetUp. Tests that need more players, a link or a
// child's view call Start again, usually once per table row.
class MixerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        seed_ = Random_GetSeed();
        // A fixed seed makes the directions drawn during the stirring repeat from run to run.
        RandomMT_Init(77);
        Start(1, 0, false);
    }

    // Foul treats and the pot's directions draw from the game's random
    // numbers: later tests start from the sequences they would see alone.
    void TearDown() override
    {
        Random_SetSeed(seed_);
        RandomMT_Init(5489);
    }

    u32 seed_ = 0;

    // Rebuilds the records for one case. An ownId of 0 makes this side the parent. Unlinked, the
    // send function is null and messages stay in the local queue; linked, they go to LinkSend. The
    // refusal switch is left as it was, so a test that sets it has to clear it again.
    void Start(u32 players, u32 ownId, bool linked)
    {
        // The record is reused from one call to the next, so the pointer to the queue is cleared
        // before the queue is attached anew.
        shared_.comm = nullptr;
        MixerComm_Init(&comm_, &shared_, linked ? 1 : 0, linked ? &LinkSend : nullptr);
        MixerShared_Init(&shared_, players, ownId);
        for (u32 i = 0; i < players; i++) {
            // Player i sits in slot i, which lets the tests use a network id directly as an index
            // into berries, players and expected values.
            shared_.slots[i] = static_cast<u8>(i);
        }
        MixerPlay_Init(&shared_.play);
        sent_.clear();
    }

    // Stands in for the link. It stores the message before it decides on the result, so refused
    // tries are counted as well as accepted ones. It is static because it is passed as a plain
    // function pointer, and that is why its list and switch are static too.
    static u32 LinkSend(u32 message, const void *data, u32 size)
    {
        const auto *bytes = static_cast<const u8 *>(data);
        // The bytes are copied because the caller's buffer need not outlive the call.
        sent_.push_back({ message, std::vector<u8>(bytes, bytes + size) });
        return refuse_ ? 0 : 1;
    }

    // Hands a berry straight to the dispatcher as if it had arrived from netId, without the queue.
    // The result is 1 when the handler ran and 0 when the message was dropped.
    u32 Berry(u32 netId, u32 item)
    {
        return MixerComm_Receive(&shared_, netId, MIXER_MSG_BERRY, 4, &item);
    }

    // Counts the tries since the last Start, which empties the list.
    u32 Count(u32 message) const
    {
        u32 count = 0;
        for (const auto &s : sent_) {
            count += s.message == message;
        }
        return count;
    }

    struct Sent {
        u32 message;
        std::vector<u8> data;
    };
    static inline std::vector<Sent> sent_;
    static inline bool refuse_ = false;
    MixerComm comm_ {};
    MixerShared shared_ {};
};

TEST_F(MixerTest, AloneTheBerryBringsTheStartInTheSamePassWhenItLandsInALaterSlot)
{
    struct Case {
        const char *what;
        u32 busySlotsBefore; // slots taken ahead of the berry, delivered first
        bool startInSamePass;
    };
    // The berry's own slot is still in use while its handler runs, so the
    // start lands after it; when the berry sits in the last slot, the
    // start can only take a slot already passed and waits for the next frame.
    const Case cases[] = { { "berry in slot 0", 0, true }, { "berry in slot 7", 7, false } };
    for (const Case &c : cases) {
        Start(1, 0, false);
        for (u32 i = 0; i < c.busySlotsBefore; i++) {
            // Stir states serve as filler: they take a slot each without adding a berry.
            ASSERT_EQ(MixerComm_Send(&comm_, MIXER_MSG_STIR_STATE, &shared_.own.stir, sizeof(MixerStirState)), 1u);
        }
        const u32 item = BerryItem(3);
        ASSERT_EQ(MixerComm_Send(&comm_, MIXER_MSG_BERRY, &item, 4), 1u) << c.what;
        // Free the earlier slots without delivering them, so that the start
        // finds a slot before the berry's.
        for (u32 i = 0; i < c.busySlotsBefore; i++) {
            // With the berry in slot 7 this empties slots 0 to 6, so the start it triggers goes
            // into a slot that the running pass has already left behind.
            comm_.slots[i].inUse = 0;
        }
        MixerComm_DeliverLocal(&comm_);
        // Handling the start requests state 5 and copies the berries into the record, so these two
        // checks tell whether the start was delivered or is still queued.
        EXPECT_EQ(shared_.requested == 1 && shared_.requestedState == 5, c.startInSamePass) << c.what;
        EXPECT_EQ(shared_.start.berries[0], c.startInSamePass ? item : 0u) << c.what;
        // The second pass delivers the start in the slot 7 case. In the slot 0 case the queue is
        // already empty and the pass must leave the result alone.
        MixerComm_DeliverLocal(&comm_);
        EXPECT_EQ(shared_.requestedState, 5) << c.what;
        EXPECT_EQ(shared_.start.berries[0], item) << c.what;
        EXPECT_EQ(MixerComm_CountQueued(&comm_), 0u) << c.what;
    }
}

TEST_F(MixerTest, FourPlayersSendTheStartOnceAtTheFourthBerryAndARepeatCountsOnce)
{
    Start(4, 0, true);
    // The berries arrive as 1, 1, 2, 0, 3. After the fourth message three different players have
    // answered, so a plain message counter would start too early.
    EXPECT_EQ(Berry(1, BerryItem(1)), 1u);
    EXPECT_EQ(Berry(1, BerryItem(1)), 1u);
    EXPECT_EQ(Berry(2, BerryItem(2)), 1u);
    EXPECT_EQ(Count(MIXER_MSG_START), 0u) << "a repeated berry from id 1 counted twice";
    Berry(0, BerryItem(0));
    EXPECT_EQ(Count(MIXER_MSG_START), 0u);
    Berry(3, BerryItem(4));
    ASSERT_EQ(Count(MIXER_MSG_START), 1u);
    Berry(3, BerryItem(4));
    EXPECT_EQ(Count(MIXER_MSG_START), 1u) << "a late repeat sent the start again";
    MixerStartRecord start;
    // The size is asserted before the copy, since copying from a shorter message would read past
    // its end.
    ASSERT_EQ(sent_.back().data.size(), sizeof start);
    std::memcpy(&start, sent_.back().data.data(), sizeof start);
    // The start lists berries by player, not by arrival: id 0 came third among the players here
    // but fills entry 0.
    const u32 expected[4] = { BerryItem(0), BerryItem(1), BerryItem(2), BerryItem(4) };
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(start.berries[i], expected[i]);
        // Each cursor begins at (128, 96), the same centre that the stirring and touch tests
        // measure from.
        EXPECT_EQ(start.stir.cursorX[i], 128);
        EXPECT_EQ(start.stir.cursorY[i], 96);
    }
    EXPECT_EQ(start.stir.gauge, 31);
    EXPECT_EQ(start.stir.directionEvent, 1);
}

TEST_F(MixerTest, ARefusedStartIsRetriedUntilTheLinkTakesIt)
{
    Start(2, 0, true);
    refuse_ = true;
    Berry(0, BerryItem(0));
    // The second berry completes the set and makes the first try at once. The link refuses it,
    // which leaves startPending set for MixerComm_SendPending to work on.
    Berry(1, BerryItem(1));
    EXPECT_EQ(shared_.startPending, 1);
    MixerComm_SendPending(&comm_);
    // The switch is cleared here for the retry, and it also has to be off before the next test,
    // because Start does not reset it.
    refuse_ = false;
    MixerComm_SendPending(&comm_);
    EXPECT_EQ(Count(MIXER_MSG_START), 3u) << "two refused tries, then the accepted one";
    EXPECT_EQ(shared_.startSent, 1);
    // Once a start has been accepted, a further call has nothing pending and the count stays at 3.
    MixerComm_SendPending(&comm_);
    EXPECT_EQ(Count(MIXER_MSG_START), 3u);
}

TEST_F(MixerTest, OneNoAmongTheAnswersGivesEveryoneDecisionNo)
{
    struct Case {
        u8 answers[4];
        u8 decision;
    };
    const Case cases[] = { { { 1, 1, 1, 1 }, 1 }, { { 1, 1, 0, 1 }, 0 }, { { 0, 0, 0, 0 }, 0 } };
    for (const Case &c : cases) {
        Start(4, 0, true);
        for (u32 id = 0; id < 4; id++) {
            // Checked before each answer, so the decision may go out only with the fourth. This
            // holds even when an earlier answer was already a no, as in the second and third rows.
            EXPECT_EQ(Count(MIXER_MSG_DECISION), 0u);
            MixerComm_Receive(&shared_, id, MIXER_MSG_ANSWER, 1, &c.answers[id]);
        }
        ASSERT_EQ(Count(MIXER_MSG_DECISION), 1u);
        EXPECT_EQ(sent_.back().data[0], c.decision);
        // The link stub only records what is sent, so the parent's own decision is fed back by
        // hand as a message from id 0. Its handler stores the decision and requests state 12.
        MixerComm_Receive(&shared_, 0, MIXER_MSG_DECISION, 1, sent_.back().data.data());
        EXPECT_EQ(shared_.decision, c.decision);
        EXPECT_EQ(shared_.requestedState, 12);
    }
}

// Id 0 is the parent. Begin, stop, start, results, treat and decision are refused from other ids,
// ids of 4 and above are refused in a four-player game, and a size must match its message exactly.
TEST_F(MixerTest, TheDispatcherDropsBadSendersSizesAndNumbersBeforeAnyHandler)
{
    struct Case {
        const char *what;
        u32 ownId;
        u32 netId;
        u32 message;
        u32 size;
        bool runs;
    };
    const Case cases[] = {
        { "begin from the parent", 1, 0, MIXER_MSG_BEGIN, 0, true },
        { "begin from a child", 1, 2, MIXER_MSG_BEGIN, 0, false },
        { "stop from a child", 1, 1, MIXER_MSG_STOP, 0, false },
        { "start from a child", 1, 3, MIXER_MSG_START, 36, false },
        { "results from a child", 1, 1, MIXER_MSG_RESULTS, 20, false },
        { "treat from a child", 1, 1, MIXER_MSG_TREAT, 8, false },
        { "decision from a child", 1, 2, MIXER_MSG_DECISION, 1, false },
        { "a record from id 4", 0, 4, MIXER_MSG_PLAYER_RECORD, 28, false },
        { "a touch from id 7", 0, 7, MIXER_MSG_TOUCH, 8, false },
        { "a touch from id 3", 0, 3, MIXER_MSG_TOUCH, 8, true },
        { "a record one byte short", 0, 1, MIXER_MSG_PLAYER_RECORD, 27, false },
        { "a berry one byte long", 0, 1, MIXER_MSG_BERRY, 5, false },
        { "number 21", 0, 0, 21, 0, false },
        { "number 33", 0, 0, 33, 0, false },
    };
    // The buffer is longer than the largest size in the table, 36, and its non-zero bytes would
    // stand out if a dropped message were stored in a zeroed field.
    std::vector<u8> data(64, 0x5A);
    for (const Case &c : cases) {
        Start(4, c.ownId, true);
        // Taken after Start, so the comparison below covers just the one call.
        const MixerShared before = shared_;
        EXPECT_EQ(MixerComm_Receive(&shared_, c.netId, c.message, c.size, data.data()), c.runs ? 1u : 0u) << c.what;
        if (!c.runs) {
            // Comparing the whole record byte by byte catches a change in a field nobody thought
            // of listing. Accepted rows are left out because their handlers are meant to write.
            EXPECT_EQ(std::memcmp(&before, &shared_, sizeof before), 0) << c.what << " changed the game";
        }
    }
}

TEST_F(MixerTest, EverySizeFromEveryLinkIdNeverReachesOutsideTheRecords)
{
    // Bytes of 0xFF give unsigned fields their largest value, which pushes a handler that uses one
    // as an index or a count to its extreme. The buffer is far longer than the largest size tried,
    // 64.
    std::vector<u8> data(300, 0xFF);
    for (u32 ownId = 0; ownId < 2; ownId++) {
        // The range runs past the message numbers at both ends. With two own ids, 15 numbers, 8
        // senders and 65 sizes the loops make 15,600 calls.
        for (u32 message = 20; message < 35; message++) {
            for (u32 netId = 0; netId < 8; netId++) {
                for (u32 size = 0; size <= 64; size++) {
                    // Accepted messages change the record, so each call gets a fresh one.
                    Start(4, ownId, true);
                    const bool runs = MixerComm_Receive(&shared_, netId, message, size, data.data()) == 1;
                    if (runs) {
                        EXPECT_LT(netId, 4u);
                        // A message that runs must have exactly the size the message table gives
                        // for its number.
                        EXPECT_EQ(size, MixerMessage_GetSize(message));
                    }
                }
            }
        }
    }
    // Message 31 has no sender in the game but stores the stir part.
    Start(2, 0, true);
    MixerStirState stir {};
    stir.gauge = 17;
    stir.phase = 2;
    EXPECT_EQ(MixerComm_Receive(&shared_, 1, MIXER_MSG_STIR_STATE, sizeof stir, &stir), 1u);
    EXPECT_EQ(shared_.players[1].stir.gauge, 17);
    EXPECT_EQ(shared_.players[1].stir.phase, 2);
}

TEST_F(MixerTest, BerriesOutsideTheBerryItemsAndTreatKindsAbove28AreTamed)
{
    Start(2, 0, true);
    Berry(0, 148);
    // A non-berry is stored as 0 but still counts as that player's choice. Dropping it instead
    // would leave the others waiting for a start that never comes.
    Berry(1, 0xFFFFFFFF);
    ASSERT_EQ(Count(MIXER_MSG_START), 1u);
    MixerStartRecord start;
    std::memcpy(&start, sent_.back().data.data(), sizeof start);
    EXPECT_EQ(start.berries[0], 0u);
    EXPECT_EQ(start.berries[1], 0u);
    for (u32 kind = 0; kind < 256; kind++) {
        Treat treat { static_cast<u8>(kind), { 1, 2, 3, 4, 5 }, 20, 0 };
        MixerComm_Receive(&shared_, 0, MIXER_MSG_TREAT, sizeof treat, &treat);
        // Kind 28 passes unchanged, while 29 to 255 become 27, the kind the recipe tests expect
        // for a foul treat.
        EXPECT_EQ(shared_.treat.kind, kind <= 28 ? kind : 27u) << kind;
    }
    // A start carrying a non-berry shows none.
    start.berries[2] = 500;
    start.berries[3] = BerryItem(63);
    // The receiving side filters as well: 500 turns into 0 although it came inside a start from
    // the parent, and the real berry beside it is kept.
    MixerComm_Receive(&shared_, 0, MIXER_MSG_START, sizeof start, &start);
    EXPECT_EQ(shared_.start.berries[2], 0u);
    EXPECT_EQ(shared_.start.berries[3], BerryItem(63));
}

// A send returns 0 and leaves the queue as it was when there is no free slot, when the size does
// not fit the message, or when the number is unknown. Callers have to look at the result, since a
// refused message is not kept for later.
TEST_F(MixerTest, TheLoopbackRefusesWhenFullOrMisSizedAndTakesAgainOnceDelivered)
{
    MixerStirState stir {};
    for (u32 i = 0; i < MIXER_QUEUE_SLOTS; i++) {
        ASSERT_EQ(MixerComm_Send(&comm_, MIXER_MSG_STIR_STATE, &stir, sizeof stir), 1u);
    }
    EXPECT_EQ(MixerComm_Send(&comm_, MIXER_MSG_BEGIN, nullptr, 0), 0u) << "a full queue took a message";
    EXPECT_EQ(MixerComm_CountQueued(&comm_), MIXER_QUEUE_SLOTS);
    MixerComm_DeliverLocal(&comm_);
    EXPECT_EQ(MixerComm_Send(&comm_, MIXER_MSG_BEGIN, nullptr, 0), 1u);
    // The buffer really holds 40 bytes, so the oversized send would not read beyond it even if it
    // were accepted. A touch takes 8 bytes, so 7 and 40 miss on either side.
    u8 big[40] = {};
    EXPECT_EQ(MixerComm_Send(&comm_, MIXER_MSG_TOUCH, big, 7), 0u);
    EXPECT_EQ(MixerComm_Send(&comm_, MIXER_MSG_TOUCH, big, 40), 0u);
    EXPECT_EQ(MixerComm_Send(&comm_, 40, big, 0), 0u);
    // Only the begin sent after the delivery is waiting; the three refused sends took no slot.
    EXPECT_EQ(MixerComm_CountQueued(&comm_), 1u);
}

// Two records can arrive before a frame shows the first. If the second simply replaced it, a
// direction event would be lost, so the event and its sign stay while the other values move on. A
// child's own player record is not treated this way and overwrites everything.
TEST_F(MixerTest, ThePlayerRecordKeepsADirectionEventFromTheParentUntilShown)
{
    struct Case {
        const char *what;
        u32 message;
        u32 netId;
        bool kept;
    };
    const Case cases[] = {
        { "26 from the parent", MIXER_MSG_PLAYER_RECORD, 0, true },
        { "26 from a child", MIXER_MSG_PLAYER_RECORD, 1, false },
        { "31 from a child", MIXER_MSG_STIR_STATE, 1, true },
    };
    for (const Case &c : cases) {
        Start(2, 1, true);
        MixerPlayerRecord record {};
        record.stir.directionEvent = 1;
        record.stir.direction = 1;
        record.stir.sign = 1;
        record.stir.gauge = 20;
        // This points into the record itself and not at a copy, so the edits below are what the
        // second receive reads.
        const void *first = c.message == MIXER_MSG_PLAYER_RECORD ? static_cast<const void *>(&record) : &record.stir;
        const u32 size = MixerMessage_GetSize(c.message);
        MixerComm_Receive(&shared_, c.netId, c.message, size, first);
        record.stir.directionEvent = 0;
        record.stir.sign = 0;
        record.stir.gauge = 19;
        MixerComm_Receive(&shared_, c.netId, c.message, size, first);
        const MixerStirState &stored = shared_.players[c.netId].stir;
        EXPECT_EQ(stored.directionEvent, c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(stored.sign, c.kept ? 1 : 0) << c.what;
        // The gauge goes from 20 to 19 in all three rows, which shows that keeping the event does
        // not hold back the rest of the state.
        EXPECT_EQ(stored.gauge, 19) << c.what;
    }
}

// Each budget starts at 2. A touch from id 1, 2 or 3 adds one to the entry of that id, and a
// player record from the parent adds one to entry 5, which a child spends when it sends.
TEST_F(MixerTest, BudgetsFollowTheRecordsAndTouchesOfIdsOneToThree)
{
    Start(4, 0, true);
    MixerTouchReport touch {};
    for (u32 id = 1; id < 4; id++) {
        MixerComm_Receive(&shared_, id, MIXER_MSG_TOUCH, sizeof touch, &touch);
    }
    // Id 0 has no entry to refill and id 5 is not in the game, so neither touch changes a budget.
    MixerComm_Receive(&shared_, 0, MIXER_MSG_TOUCH, sizeof touch, &touch);
    MixerComm_Receive(&shared_, 5, MIXER_MSG_TOUCH, sizeof touch, &touch);
    const s16 expected[6] = { 2, 3, 3, 3, 2, 2 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(shared_.budgets[i], expected[i]) << i;
    }
    MixerPlayerRecord record {};
    MixerComm_Receive(&shared_, 0, MIXER_MSG_PLAYER_RECORD, sizeof record, &record);
    EXPECT_EQ(shared_.budgets[5], 3);
}

// Zero as the chosen message means nothing is sent this frame. Online, a parent sends only if each
// child's entry has something left, then takes one from each: { 1, 2, 3 } becomes { 0, 1, 2 }. A
// child looks at entry 5 alone. Offline, neither the frame number nor the budgets matter.
TEST_F(MixerTest, OnlineTheStirringSendsEverySecondFrameWithinTheBudgets)
{
    struct Case {
        const char *what;
        u32 ownId;
        s16 budgets[6];
        u32 frame;
        bool online;
        u32 message;
        s16 after[6];
    };
    const Case cases[] = {
        { "not online: every frame", 0, { 2, 0, 0, 0, 2, 2 }, 1, false, MIXER_MSG_PLAYER_RECORD, { 2, 0, 0, 0, 2, 2 } },
        { "odd frame", 0, { 2, 2, 2, 2, 2, 2 }, 1, true, 0, { 2, 2, 2, 2, 2, 2 } },
        { "parent, every child has budget", 0, { 2, 1, 2, 3, 2, 2 }, 4, true, MIXER_MSG_PLAYER_RECORD,
            { 2, 0, 1, 2, 2, 2 } },
        { "parent, one child spent", 0, { 2, 2, 0, 2, 2, 2 }, 4, true, 0, { 2, 2, 0, 2, 2, 2 } },
        { "child with budget", 2, { 0, 0, 0, 0, 0, 1 }, 6, true, MIXER_MSG_TOUCH, { 0, 0, 0, 0, 0, 0 } },
        { "child spent", 2, { 2, 2, 2, 2, 2, 0 }, 6, true, 0, { 2, 2, 2, 2, 2, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MixerShared_Init(&shared_, 4, c.ownId);
        for (u32 k = 0; k < 4; k++) {
            shared_.slots[k] = static_cast<u8>(k);
        }
        std::copy(c.budgets, c.budgets + 6, shared_.budgets);
        const u32 message = MixerComm_ChooseStirSend(&shared_, c.frame, c.online);
        EXPECT_EQ(message, c.message);
        // Budgets are spent only for a message that goes out online, so the offline row ends with
        // the values it began with.
        if (message != 0 && c.online) {
            MixerComm_SpendBudgets(&shared_, message);
        }
        EXPECT_TRUE(std::equal(c.after, c.after + 6, shared_.budgets));
    }
}

// The stirring, with each player's touch report set by hand.
class MixerStirTest : public MixerTest {
protected:
    // A report carries size and direction apart, so -2000 is stored as magnitude 2000 with sign 1.
    // The magnitude has 16 bits, which is ample for the largest drag used here, 30000.
    void Touch(u32 id, u8 x, u8 y, s32 delta)
    {
        MixerTouchReport &t = shared_.players[id].touch;
        t.x = x;
        t.y = y;
        t.magnitude = static_cast<u16>(delta < 0 ? -delta : delta);
        t.sign = delta < 0;
    }

    // Cursors as the parent would write them into record 0.
    void Publish()
    {
        MixerPlay_WriteState(&shared_.play, &shared_, &shared_.players[0].stir);
    }

    // Publishing comes first so that record 0 holds the cursors of this frame's touches when the
    // step runs. The result stays 0 until the last phase is over.
    u32 Step()
    {
        Publish();
        return MixerPlay_Step(&shared_.play, &shared_, shared_.playerCount);
    }
};

TEST_F(MixerStirTest, TheCentreStirsAtHalfStrengthAndNeverEarnsABonus)
{
    // Same drag at the centre and on the ring: the centre's first step is
    // half of the ring's (before friction).
    s32 speeds[2];
    // 130 is two pixels from the centre at 128, and 168 is forty pixels out on the ring.
    const u8 xs[2] = { 130, 128 + 40 };
    for (u32 i = 0; i < 2; i++) {
        Start(2, 0, false);
        Touch(0, xs[i], 96, 2000);
        Touch(1, xs[i], 96, 2000);
        shared_.play.speed = 2000;
        Step();
        speeds[i] = shared_.play.speed;
    }
    // Both runs began at 2000 and friction took 64, so adding 64 back leaves just the push from
    // the drag. The comparison below allows 1 for the rounding of the half.
    const s32 full = speeds[1] - 2000 + 64;
    const s32 half = speeds[0] - 2000 + 64;
    EXPECT_GT(full, 0);
    EXPECT_NEAR(half, full / 2, 1);
    Start(2, 0, false);
    for (u32 f = 0; f < 300; f++) {
        Touch(0, 130, 96, 3000);
        // The cursors are one pixel apart, so distance cannot be what keeps the bonus away; the
        // place in the centre has to be.
        Touch(1, 130, 97, 3000);
        // Written back each frame because the simulation would otherwise draw a new direction when
        // its timer runs out.
        shared_.play.direction = 0;
        Step();
        EXPECT_EQ(shared_.play.fullEffect, 0u);
    }
    EXPECT_EQ(shared_.play.bonusCount, 0u);
}

TEST_F(MixerStirTest, TopSpeedSpillsEveryThirtyFramesExceptInTheLastPhase)
{
    struct Case {
        u32 phase;
        u32 spills;
    };
    const Case cases[] = { { 0, 3 }, { 1, 3 }, { 2, 0 } };
    for (const Case &c : cases) {
        Start(1, 0, false);
        // The phase timer receives the same small number, so 95 more frames stay far from the 600
        // that would end the phase.
        shared_.play.phase = shared_.play.phaseTimer = c.phase;
        u32 events = 0;
        // Three runs of 30 frames fit into 95, with five frames over for getting up to top speed,
        // and a fourth run does not fit.
        for (u32 f = 0; f < 95; f++) {
            // Sixteen turns also end a phase, so the count is held at zero to stay in the phase
            // under test.
            shared_.play.rotations = 0;
            Touch(0, 168, 96, 30000);
            Step();
            events += shared_.play.spillEvent;
        }
        EXPECT_EQ(shared_.play.speed, MIXER_SPEED_MAX) << c.phase;
        EXPECT_EQ(shared_.play.spills, c.spills) << c.phase;
        // The event is set in the frame of a spill and gone in the next, so adding it up must give
        // the same number as the counter.
        EXPECT_EQ(events, c.spills) << c.phase;
    }
}

TEST_F(MixerStirTest, NinetySlowFramesWarnAndEachFurtherNinetyBurn)
{
    u32 warnings = 0;
    std::vector<u32> burnFrames;
    // No touch is set, so the pot stands still for the whole run. 400 frames cover the warning at
    // 90 and the burns at 180, 270 and 360, and stop before 450 and before the phase ends at 600.
    for (u32 f = 1; f <= 400; f++) {
        Step();
        if (shared_.play.burnEvent == 2) {
            warnings++;
            EXPECT_EQ(f, 90u);
        } else if (shared_.play.burnEvent == 1) {
            burnFrames.push_back(f);
        }
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(burnFrames, (std::vector<u32> { 180, 270, 360 }));
    // The warning is reported as event 2 and is not counted as a burn.
    EXPECT_EQ(shared_.play.burns, 3u);
}

TEST_F(MixerStirTest, TheDirectionTimerStandsWhileTurningTheWrongWayOrInABonus)
{
    Start(2, 0, false);
    shared_.play.direction = 0;
    shared_.play.directionTimer = 50;
    // With direction 0 the required way is positive speed, so -2000 is the wrong way.
    shared_.play.speed = -2000;
    for (u32 f = 0; f < 20; f++) {
        Touch(0, 168, 96, -2000);
        Touch(1, 168, 96, -2000);
        Step();
        // The drags of -2000 must keep the pot turning backwards; if it slowed to zero the check
        // on the timer would prove nothing.
        ASSERT_LT(shared_.play.speed, 0);
    }
    EXPECT_EQ(shared_.play.directionTimer, 50) << "ran while the pot turned the wrong way";
    // Both players together at the same spot and fast enough: the bonus
    // starts after four joint frames and then holds the timer.
    Start(2, 0, false);
    shared_.play.direction = 0;
    // Long enough that the timer cannot expire in 12 frames if it runs one count a frame, so a
    // standstill can only come from the bonus.
    shared_.play.directionTimer = 500;
    shared_.play.speed = 2000;
    s32 timers[12];
    for (u32 f = 0; f < 12; f++) {
        Touch(0, 168, 96, 1500);
        Touch(1, 170, 96, 1500);
        Step();
        timers[f] = shared_.play.directionTimer;
    }
    EXPECT_EQ(shared_.play.bonusActive, 1u);
    EXPECT_GT(shared_.play.bonusCount, 0u);
    // The timer still drops during the first joint frames, then holds. Frames 6 and 11 both lie
    // within the bonus and must read the same.
    EXPECT_EQ(timers[11], timers[6]) << "ran during a bonus";
    EXPECT_LT(timers[3], 500);
}

TEST_F(MixerStirTest, APhaseEndsAfter600FramesOrSixteenTurns)
{
    u32 frames = 0;
    while (shared_.play.phase == 0 && frames < 1000) {
        Step();
        frames++;
    }
    // Steps 1 to 600 belong to the first phase, and step 601 moves on and is already the first
    // frame of the second. The limit of 1000 keeps the loop finite if the phase never changes.
    EXPECT_EQ(frames, 601u) << "the phase changes in the step after its 600th frame";
    Start(1, 0, false);
    shared_.play.rotations = 16;
    Step();
    EXPECT_EQ(shared_.play.phase, 1u);
    EXPECT_EQ(shared_.play.rotations, 0u);
    // Three phases of 600: the step after the last frame reports the end.
    Start(1, 0, false);
    u32 steps = 0;
    // Frames are counted only after a step that returned 0. Steps 601 and 1201 change the phase,
    // and step 1801 returns 1 before it is counted, so both totals stop at 1800.
    while (MixerPlay_Step(&shared_.play, &shared_, 1) == 0 && steps < 5000) {
        MixerPlay_CountFrame(&shared_.play);
        steps++;
    }
    EXPECT_EQ(steps, 1800u);
    EXPECT_EQ(shared_.play.frames, 1800u);
    // The end is reported again on a further call, so a caller that misses it once does not stir
    // on.
    EXPECT_EQ(MixerPlay_Step(&shared_.play, &shared_, 1), 1u);
}

TEST_F(MixerStirTest, TurningTheRequiredWayCountsFullTurns)
{
    u32 last = 0;
    // The bound of 500 is below the 600-frame limit, so leaving the first phase within it can only
    // come from the turns.
    for (u32 f = 0; f < 500 && shared_.play.phase == 0; f++) {
        shared_.play.direction = 0;
        Touch(0, 168, 96, 30000);
        Step();
        last = shared_.play.rotations;
    }
    EXPECT_EQ(shared_.play.phase, 1u) << "sixteen turns at top speed end the phase before 600 frames";
    // The last value is read after the step that changed the phase, which also set the turns back
    // to zero.
    EXPECT_EQ(last, 0u);
}

TEST_F(MixerStirTest, CursorsMoreThan32PixelsApartNeverEarnABonus)
{
    struct Case {
        u8 spread;
        bool bonus;
    };
    const Case cases[] = { { 33, false }, { 32, true } };
    for (const Case &c : cases) {
        Start(4, 0, false);
        shared_.play.direction = 0;
        shared_.play.speed = 2000;
        for (u32 f = 0; f < 40; f++) {
            shared_.play.direction = 0;
            Touch(0, 168, 96, 1500);
            for (u32 id = 1; id < 4; id++) {
                // Ids 0 and 2 stay at y 96 and id 1 at 98. With a spread of 33, id 3 is at 129:
                // within 32 of id 1 but 33 from the others, so a single pair too far apart is
                // enough to refuse the bonus. At 128 the distance is exactly 32, which still
                // counts.
                Touch(id, 168, static_cast<u8>(96 + (id == 3 ? c.spread : (id == 1 ? 2 : 0))), 1500);
            }
            Step();
        }
        EXPECT_EQ(shared_.play.bonusCount > 0, c.bonus) << int { c.spread };
    }
}

// The tracker measures how far the stylus turns about (128, 96), so a report needs two touched
// frames. Before the first touch it gives the centre.
TEST_F(MixerStirTest, TheTouchTrackerReportsADragAroundTheCentre)
{
    MixerTouch touch;
    MixerTouch_Init(&touch);
    MixerTouchReport report;
    MixerTouch_WriteReport(&touch, &report);
    EXPECT_EQ(report.x, 128);
    EXPECT_EQ(report.y, 96);
    MixerTouch_Update(&touch, true, 168, 96);
    EXPECT_EQ(touch.delta, 0) << "a new touch starts where it lands";
    // Ten pixels down at forty pixels from the centre is a turn of about 14 degrees.
    MixerTouch_Update(&touch, true, 168, 106);
    MixerTouch_WriteReport(&touch, &report);
    EXPECT_GT(report.magnitude, 0);
    const u8 sign = report.sign;
    MixerTouch_Update(&touch, true, 168, 96);
    MixerTouch_WriteReport(&touch, &report);
    EXPECT_NE(report.sign, sign) << "dragging back turns the other way";
    // The position passed along with a released stylus is ignored: the report keeps the last x of
    // 168 and sets the drag to zero.
    MixerTouch_Update(&touch, false, 0, 0);
    MixerTouch_WriteReport(&touch, &report);
    EXPECT_EQ(report.magnitude, 0);
    EXPECT_EQ(report.x, 168);
}

// The recipe over an archive of berries whose flavours and smoothness are known.
class MixerRecipeTest : public MixerTest {
protected:
    void SetUp() override
    {
        // The base goes first because it resets the heaps and builds the game records before the
        // berry archive is written.
        MixerTest::SetUp();
        test::WriteBerryRecords({
            { 0, { 0, 0, { 10, 0, 0, 0, 0 }, 25 } },
            { 1, { 0, 0, { 0, 10, 0, 0, 0 }, 30 } },
            { 2, { 0, 0, { 0, 0, 10, 0, 0 }, 40 } },
            { 3, { 0, 0, { 0, 0, 0, 10, 0 }, 20 } },
            { 4, { 0, 0, { 10, 10, 10, 10, 10 }, 60 } },
            { 5, { 0, 0, { 40, 0, 0, 0, 0 }, 3 } },
            { 6, { 0, 0, { 200, 0, 0, 0, 0 }, 200 } },
        });
    }

    // Cooks one treat from final counters, with one player per berry. Numbers below 64 are berry
    // indices, while larger ones are used as raw item numbers, so 300 stands for something that is
    // no berry. The counters are set after Start, which would clear them.
    Treat Make(const std::vector<u32> &berries, u32 frames = 1800, u32 burns = 0, u32 spills = 0, u32 bonus = 0)
    {
        Start(static_cast<u32>(berries.size()), 0, false);
        for (u32 i = 0; i < berries.size(); i++) {
            shared_.berries[i] = berries[i] < 64 ? BerryItem(berries[i]) : berries[i];
        }
        shared_.play.frames = frames;
        shared_.play.burns = burns;
        shared_.play.spills = spills;
        shared_.play.bonusCount = bonus;
        Treat treat {};
        MixerPlay_MakeTreat(&shared_.play, &treat, &shared_, shared_.playerCount, kHeap);
        return treat;
    }

    // As a member it is constructed before SetUp writes the archive and lives until the test is
    // over.
    test::TempDir dir_;
};

// Each flavour is its sum minus the next one's, with the last wrapping to the first, less one per
// negative result. Berries 0 and 2 sum to 10, 0, 10, 0, 0, giving 10, -10, 10, 0, -10; two
// negatives make that 8, 0, 8, 0, 0. Strength grows as the time falls below 1,800 frames, and each
// spill and burn costs a point.
TEST_F(MixerRecipeTest, FlavoursSmoothnessAndKindFollowTheBerriesAndTheStirring)
{
    struct Case {
        const char *what;
        std::vector<u32> berries;
        u32 frames, burns, spills, bonus;
        u8 kind;
        u8 flavours[5];
        u8 smoothness;
    };
    // Smoothness is the average less the number of players, and at least 15: 65 / 2 gives 32, less
    // 2 is 30. With four berries 115 / 4 gives 28, less 4 and the capped bonus of 10 is 14, which
    // is raised to 15.
    const Case cases[] = {
        // Alone: 10 - 0 = 10 in the first flavour, 0 - 10 = -10 in the last; one negative takes 1 from each.
        { "alone, 1,800 frames", { 0 }, 1800, 0, 0, 0, 0, { 9, 0, 0, 0, 0 }, 24 },
        { "alone, smoothness floor", { 5 }, 1800, 0, 0, 0, 0, { 39, 0, 0, 0, 0 }, 15 },
        { "each spill and burn take a point", { 0 }, 1800, 2, 3, 0, 0, { 4, 0, 0, 0, 0 }, 24 },
        { "900 frames double", { 0 }, 900, 0, 0, 0, 0, { 18, 0, 0, 0, 0 }, 24 },
        { "two berries, no bonus", { 0, 2 }, 1800, 0, 0, 0, 2, { 8, 0, 8, 0, 0 }, 30 },
        { "four berries with a bonus of ten", { 0, 1, 2, 3 }, 1800, 0, 0, 600, 18, { 0, 0, 0, 9, 0 }, 15 },
        { "equal sums are foul", { 4 }, 1800, 0, 0, 0, 27, { 0, 0, 0, 0, 0 }, 59 },
        { "the same berry twice is foul", { 0, 0 }, 1800, 0, 0, 0, 27, { 0, 0, 0, 0, 0 }, 23 },
        { "no berry at all", { 300 }, 1800, 0, 0, 0, 27, { 0, 0, 0, 0, 0 }, 15 },
        { "a flavour past 255 is kept at 255", { 6 }, 600, 0, 0, 0, 28, { 255, 0, 0, 0, 0 }, 199 },
        { "zero frames count as one", { 0 }, 0, 0, 0, 0, 28, { 255, 0, 0, 0, 0 }, 24 },
    };
    for (const Case &c : cases) {
        const Treat treat = Make(c.berries, c.frames, c.burns, c.spills, c.bonus);
        EXPECT_EQ(treat.kind, c.kind) << c.what;
        // A foul treat draws its flavours from random numbers, so only its kind and smoothness can
        // be compared.
        if (c.kind != TREAT_KIND_FOUL) {
            for (u32 f = 0; f < 5; f++) {
                EXPECT_EQ(treat.flavours[f], c.flavours[f]) << c.what << " flavour " << f;
            }
        }
        EXPECT_EQ(treat.quality, c.smoothness) << c.what;
        EXPECT_EQ(shared_.play.treatKind, c.kind) << c.what;
    }
}

TEST_F(MixerRecipeTest, ResultsShowTheCookingTimeAndTheUncappedBonus)
{
    struct Case {
        u32 frames;
        u8 minutes, seconds, hundredths;
    };
    // Thirty frames make a second: 1234 is 41 seconds and 4 frames, and 4 * 100 / 30 gives 13
    // hundredths.
    const Case cases[] = { { 1234, 0, 41, 13 }, { 1800, 1, 0, 0 }, { 3601, 2, 0, 3 }, { 0, 0, 0, 0 } };
    for (const Case &c : cases) {
        shared_.play.frames = c.frames;
        MixerResults results;
        MixerPlay_WriteResults(&shared_.play, &results, 1);
        EXPECT_EQ(results.minutes, c.minutes) << c.frames;
        EXPECT_EQ(results.seconds, c.seconds) << c.frames;
        EXPECT_EQ(results.hundredths, c.hundredths) << c.frames;
    }
    struct Bonus {
        u32 count, players, value;
    };
    // 600 joint frames are ten units of 60, worth one, five or ten points each with two, three or
    // four players. Alone there is no bonus, less than a unit gives nothing, and the largest count
    // stops at 9999 without wrapping.
    const Bonus bonuses[] = { { 6000, 1, 0 }, { 600, 2, 10 }, { 600, 3, 50 }, { 600, 4, 100 }, { 5, 4, 0 },
        { 0xFFFFFFFF, 4, 9999 } };
    for (const Bonus &b : bonuses) {
        EXPECT_EQ(MixerBonus_GetSmoothnessBonus(b.count, b.players), b.value) << b.count << " " << b.players;
    }
    shared_.play.bonusCount = 600;
    shared_.play.spills = 4;
    shared_.play.burns = 5;
    MixerResults results;
    MixerPlay_WriteResults(&shared_.play, &results, 4);
    EXPECT_EQ(results.bonus, 100u) << "the results show the bonus before its cap of ten";
    EXPECT_EQ(results.spills, 4u);
    EXPECT_EQ(results.burns, 5u);
}

TEST_F(MixerRecipeTest, AShortBerryArchiveGivesNoFlavourInsteadOfACrash)
{
    // Replaces the archive from SetUp with three members of four bytes, too short for a berry
    // record. Missing data counts as zero, so the result is foul and the smoothness is the lower
    // limit of 15.
    test::WriteGameArchive(68, std::vector<test::Bytes>(3, test::Bytes(4, 9)));
    const Treat treat = Make({ 0, 1, 40 });
    EXPECT_EQ(treat.kind, TREAT_KIND_FOUL);
    EXPECT_EQ(treat.quality, 15);
}

} // namespace
