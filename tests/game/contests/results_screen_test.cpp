// The results screen: the ranking over a bare record, the results block's
// bytes and its refusals, the rows' display tasks frame by frame over a
// bare work record, and the whole application run undrawn (no archives)
// with the main and V-blank task lists stepped by hand.
#include "game/contests/results_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/contest_graphics.h"
#include "support/game_heaps.h"
#include "support/options_screen_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Slots = std::array<s32, CONTEST_SLOTS>;

// A file-level vector because the sink handed to Contest_SetLogSink is a plain function with no
// object to write to. It outlives a single test, so both fixtures clear it in SetUp, and the tests
// that run several cases clear it again before each one.
std::vector<std::string> sLog;
void CaptureLog(const char *line)
{
    sLog.emplace_back(line);
}

// Matches on a part of a line, so a test names only the words it cares about and the rest of the
// message can change. An empty log gives false, which is why a check that something was not logged
// also passes when nothing was logged at all.
bool Logged(const std::string &part)
{
    return std::any_of(sLog.begin(), sLog.end(), [&](const std::string &l) { return l.find(part) != std::string::npos; });
}

// At rank 0 unlinked a condition of 10 h gives h hearts (up to 8) and
// accessory points of 9 four bonus hearts.
void SetVisualRaw(ContestManager *manager, const Slots &raw)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
        // Inverts the rule above, for raw values from 0 to 12. A raw 12 becomes a condition of 80
        // with 9 accessory points (8 + 4 hearts), and a raw 6 becomes a condition of 60 with none.
        // The hearts add up this way only at rank 0 unlinked, which is what a zeroed
        // ContestManager gives.
        const s32 bonus = raw[slot] > 8 ? 4 : 0;
        manager->scores[slot].condition = static_cast<s16>((raw[slot] - bonus) * 10);
        manager->scores[slot].accessoryPoints = static_cast<s16>(bonus == 4 ? 9 : 0);
    }
}

// Copies a block's row of four into a comparable, printable value, since EXPECT_EQ on the bare
// arrays would compare addresses. Widening to s32 lets s16 and u16 rows share one expected type,
// so a total above 32767 keeps its value.
template <typename T>
Slots AsSlots(const T (&values)[CONTEST_SLOTS])
{
    return { values[0], values[1], values[2], values[3] };
}

// Indexed by slot with the place as value, 0 being first. This is the inverse of a block's places,
// which is indexed by place and holds the slot: places { 2, 0, 3, 1 } correspond to placings { 1,
// 3, 0, 2 }.
Slots Placings(const ContestManager *manager)
{
    Slots out {};
    for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
        out[slot] = manager->scores[slot].placing;
    }
    return out;
}

// The order the ranking must give for equal keys: the draws' low 16 bits,
// the higher first, the earlier slot on equal draws.
std::array<u8, 4> OrderByDraws(u32 seed, const Slots &keys)
{
    // Seeding again replays the very draws the ranking made from the same seed, one for each slot
    // in slot order. It leaves the generator moved on by four draws, so a caller must run the
    // ranking before calling this or seed again itself.
    Random_SetSeed(seed);
    std::array<u32, 4> tie {};
    for (u32 &t : tie) {
        t = Random_Next() & 0xFFFF;
    }
    std::array<u8, 4> order { 0, 1, 2, 3 };
    // The stable sort supplies the last rule: with equal keys and equal draws the comparison is
    // false both ways, so the slots stay in ascending order. Without it the result for such a pair
    // would be left to the library.
    std::stable_sort(order.begin(), order.end(), [&](u8 a, u8 b) {
        return keys[a] != keys[b] ? keys[a] > keys[b] : tie[a] > tie[b];
    });
    return order;
}

TEST(ContestResultsRankingTest, ModeTwosVisualScoresGiveTheirPointsPercentagesAndBars)
{
    auto manager = std::make_unique<ContestManager>();
    manager->mode = 2;
    SetVisualRaw(manager.get(), { 12, 6, 6, 3 });
    ContestResultsBlock block {};
    Random_SetSeed(77);
    ContestResults_ComputeResults(manager.get(), &block);
    // Each figure follows from the one before with fractions dropped. Slot 1's 17 points against
    // the best 33 are 51 percent, and 51 percent of the longest bar, 64, is 32. Slot 3's 8 points
    // give 24 percent and a bar of 15.
    EXPECT_EQ(AsSlots(block.points[CONTEST_ROUND_VISUAL]), (Slots { 33, 17, 17, 8 }));
    EXPECT_EQ(AsSlots(block.percent[CONTEST_ROUND_VISUAL]), (Slots { 100, 51, 51, 24 }));
    EXPECT_EQ(AsSlots(block.bars[CONTEST_ROUND_VISUAL]), (Slots { 64, 32, 32, 15 }));
    EXPECT_EQ(AsSlots(block.total), (Slots { 33, 17, 17, 8 }));
    EXPECT_EQ(AsSlots(block.totalBar), (Slots { 64, 32, 32, 15 }));
    for (u32 round : { CONTEST_ROUND_DANCE, CONTEST_ROUND_ACTING }) {
        EXPECT_EQ(AsSlots(block.percent[round]), (Slots { 0, 0, 0, 0 })) << "a best of 0 gives 0 percent";
        EXPECT_EQ(AsSlots(block.bars[round]), (Slots { 0, 0, 0, 0 }));
    }
    // The keys are the total bars just checked. Slots 1 and 2 tie at 32, so only the two middle
    // places depend on the draws, and the first and last can be given as constants further down.
    const std::array<u8, 4> order = OrderByDraws(77, { 64, 32, 32, 15 });
    for (u32 p = 0; p < CONTEST_SLOTS; ++p) {
        EXPECT_EQ(block.places[p], order[p]) << "place " << p;
        // The placing has to reach both the manager's scores and the copy inside the block,
        // because the block is what gets packed and unpacked again. A copy taken before the
        // ranking would carry stale placings.
        EXPECT_EQ(manager->scores[order[p]].placing, p);
        EXPECT_EQ(block.scores[order[p]].placing, p) << "the block takes the placed scores";
    }
    EXPECT_EQ(block.places[0], 0);
    EXPECT_EQ(block.places[3], 3);
}

// With all four bars equal the draws alone decide the order, so several seeds are tried to see
// different orders. Mode 3 gives the visual round the whole 192 pixels, hence the four keys of
// 192.
TEST(ContestResultsRankingTest, EqualBarSumsAreOrderedByTheDraws)
{
    for (u32 seed : { 1u, 2u, 3u, 99u, 12345u, 0xBEEFu }) {
        auto manager = std::make_unique<ContestManager>();
        manager->mode = 3;
        SetVisualRaw(manager.get(), { 5, 5, 5, 5 });
        ContestResultsBlock block {};
        Random_SetSeed(seed);
        ContestResults_ComputeResults(manager.get(), &block);
        const std::array<u8, 4> order = OrderByDraws(seed, { 192, 192, 192, 192 });
        EXPECT_EQ((std::array<u8, 4> { block.places[0], block.places[1], block.places[2], block.places[3] }), order)
            << "seed " << seed;
        EXPECT_EQ(Random_GetSeed(), (Random_SetSeed(seed), Random_Next(), Random_Next(), Random_Next(), Random_Next(),
                                        Random_GetSeed()))
            << "one draw per slot";
    }
}

// Slot 0 leads in raw scores (6 + 100) over slot 1 (12 + 50), yet its
// visual bar is half of slot 1's and its acting bar only twice as long.
TEST(ContestResultsRankingTest, ASlotAheadInRawScoresIsPlacedLowerByTheNormalisedBars)
{
    auto manager = std::make_unique<ContestManager>();
    manager->mode = 0;
    SetVisualRaw(manager.get(), { 6, 12, 0, 0 });
    manager->scores[0].actingScore = 100;
    manager->scores[1].actingScore = 50;
    ContestResultsBlock block {};
    Random_SetSeed(5);
    ContestResults_ComputeResults(manager.get(), &block);
    // In mode 0 the longest visual bar is 115 and the longest acting bar 77, together 192. Slot 0
    // ends with 57 + 77 = 134 and slot 1 with 115 + 38 = 153, so slot 1 is first although its raw
    // sum is 62 against 106.
    EXPECT_EQ(AsSlots(block.bars[CONTEST_ROUND_VISUAL]), (Slots { 57, 115, 0, 0 }));
    EXPECT_EQ(AsSlots(block.bars[CONTEST_ROUND_ACTING]), (Slots { 77, 38, 0, 0 }));
    EXPECT_EQ(AsSlots(block.bars[CONTEST_ROUND_DANCE]), (Slots { 0, 0, 0, 0 })) << "mode 0 holds no dance";
    EXPECT_EQ(block.places[0], 1);
    EXPECT_EQ(block.places[1], 0);
    EXPECT_EQ(manager->scores[0].placing, 1);
}

// Fills the fields with values that show a wrong width, sign or position: negative conditions and
// bars, totals above the s16 range, and a different value for each slot in most rows. The placings
// and the places both run 3, 2, 1, 0, and since that order is its own inverse the two agree with
// each other.
ContestResultsBlock SampleBlock()
{
    ContestResultsBlock block {};
    for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
        // The slot is unsigned, so -100 - slot wraps to a large value first, and the cast to s16
        // brings it back to -100, -101, -102 and -103.
        block.scores[slot] = { static_cast<s16>(-100 - slot), static_cast<s16>(slot), 7, 300,
            static_cast<u8>(3 - slot), { 1, 2, 3 } };
        block.rowOrder[slot] = static_cast<u8>(3 - slot);
        block.places[slot] = static_cast<u8>(3 - slot);
        block.total[slot] = static_cast<u16>(40000 + slot);
        block.totalBar[slot] = static_cast<s16>(190 - slot);
        for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; ++round) {
            block.points[round][slot] = static_cast<s16>(round * 10 + slot);
            block.percent[round][slot] = static_cast<s16>(100 - slot);
            block.bars[round][slot] = static_cast<s16>(-(static_cast<s32>(round) + 1));
        }
    }
    return block;
}

TEST(ContestResultsBlockTest, The154BytesKeepTheirPlacesAndComeBackWhole)
{
    const ContestResultsBlock block = SampleBlock();
    u8 bytes[CONTEST_RESULTS_BLOCK];
    ContestResults_PackBlock(&block, bytes);
    // Values are stored low byte first: -100 is 0xFF9C, so 0x9C comes at offset 0 and 0xFF at
    // offset 1. Each score takes 12 bytes with the placing at its offset 8, which puts the four
    // scores in bytes 0 to 47.
    EXPECT_EQ(bytes[0], static_cast<u8>(-100));
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[8], 3) << "slot 0's placing";
    EXPECT_EQ(bytes[12 + 9], 1) << "the further bytes copied";
    EXPECT_EQ(bytes[48], 3) << "row order";
    EXPECT_EQ(bytes[52], 0);
    EXPECT_EQ(bytes[53], 3) << "first place";
    EXPECT_EQ(bytes[57], 0);
    // A round's row is four values of 2 bytes. The points start at 58, so round 1 starts at 58 + 8
    // = 66 and its slot 1 lies 2 bytes further, holding 1 * 10 + 1 = 11. The bars work alike: they
    // start at 130, and round 2's first is at 130 + 16 = 146.
    EXPECT_EQ(bytes[66 + 2], 11) << "dance points of slot 1";
    EXPECT_EQ(bytes[82] | bytes[83] << 8, 40000);
    EXPECT_EQ(bytes[114], 0);
    EXPECT_EQ(bytes[122], 190) << "total bar of slot 0";
    EXPECT_EQ(bytes[146], static_cast<u8>(-3)) << "acting bar of slot 0";
    ContestResultsBlock back {};
    ASSERT_TRUE(ContestResults_UnpackBlock(bytes, sizeof bytes, &back));
    // Comparing the whole struct also covers the fields the byte checks above pass over, such as
    // the percentages. Both blocks start zeroed, so no stray bytes can make them differ.
    EXPECT_EQ(std::memcmp(&back, &block, sizeof block), 0);
}

TEST(ContestResultsBlockTest, ABlockThatCannotBeTrustedIsRefusedAndLeavesWhatWasHeld)
{
    struct Case {
        const char *what;
        u32 at;
        u8 value;
        u32 size;
    };
    // Each case changes one byte of a block that is otherwise accepted, so a refusal can have only
    // that cause. The sample's places are 3, 2, 1, 0 from offset 53, hence a 3 at 54 repeats the
    // first place. Offset 44 is slot 3's placing, 3 * 12 + 8. The short case changes no byte, and
    // its offset and value go unused.
    const std::vector<Case> cases {
        { "a place named twice", 54, 3, CONTEST_RESULTS_BLOCK },
        { "a place past slot 3", 53, 4, CONTEST_RESULTS_BLOCK },
        { "a placing of 4", 8, 4, CONTEST_RESULTS_BLOCK },
        { "a placing of 255", 44, 255, CONTEST_RESULTS_BLOCK },
        { "a row order naming a slot twice", 49, 3, CONTEST_RESULTS_BLOCK },
        { "a short block", 0, 0, CONTEST_RESULTS_BLOCK - 1 },
    };
    const ContestResultsBlock block = SampleBlock();
    for (const Case &c : cases) {
        u8 bytes[CONTEST_RESULTS_BLOCK];
        ContestResults_PackBlock(&block, bytes);
        if (c.size == CONTEST_RESULTS_BLOCK) {
            bytes[c.at] = c.value;
        }
        ContestResultsBlock held {};
        // The 9 is a mark that no accepted block could hold as a place. If unpacking wrote to the
        // destination before it had checked everything, the mark would be gone after the refusal.
        held.places[0] = 9;
        EXPECT_FALSE(ContestResults_UnpackBlock(bytes, c.size, &held)) << c.what;
        EXPECT_EQ(held.places[0], 9) << c.what;
    }
    // With neither bytes nor a destination the call must refuse before touching either pointer,
    // even though the size is right.
    EXPECT_FALSE(ContestResults_UnpackBlock(nullptr, CONTEST_RESULTS_BLOCK, nullptr));
}

// --- rows over a bare work record ---

class ContestResultsRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // Made by hand because the application, which otherwise creates this heap, does not run in
        // these tests. It has to exist before any message is posted, as the rows' tasks rely on
        // it.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, CONTEST_RESULTS_HEAP, CONTEST_RESULTS_HEAP_SIZE), 0);
        BlendFade_Init();
        manager_ = std::make_unique<ContestManager>();
        manager_->playerCount = 1;
        work_ = std::make_unique<ContestResultsWork>();
        work_->manager = manager_.get();
        for (u32 i = 0; i < CONTEST_SLOTS; ++i) {
            // The rows run opposite to the slots: slot 3 on row 0, slot 2 on row 1, down to slot 0
            // on row 3. A row's bar lies at y = 32 + 32 * row, which is why the tests expect 64
            // for slot 2 and 32 for slot 3.
            work_->results.rowOrder[i] = static_cast<u8>(3 - i);
            work_->results.places[i] = static_cast<u8>(i);
        }
        InitChannel();
        Sound_ResetEffectLog();
        Random_SetSeed(1234);
        sLog.clear();
        Contest_SetLogSink(CaptureLog);
        Comm_ClearCommandError();
    }

    void TearDown() override
    {
        // The confetti generator goes on until it is told to stop, so the flag is set and a few
        // frames run for the tasks to end by themselves. Whatever is still listed after that is
        // removed with its data while the heap still exists, and only then is the heap destroyed.
        work_->confettiStop = 1;
        for (int i = 0; i < 4; ++i) {
            Frame();
        }
        for (SysTask *task : work_->tasks) {
            if (task != nullptr) {
                SysTask_RemoveWithData(task);
            }
        }
        Heap_Destroy(CONTEST_RESULTS_HEAP);
        Contest_SetLogSink(nullptr);
        Comm_ClearCommandError();
    }

    // The channel takes its own id, the link flag and the host id from the manager at this moment.
    // A test that changes manager_->linked has to call this again for the channel to follow.
    void InitChannel()
    {
        const ContestChannelInit init { ContestResults_GetRows(), CONTEST_RESULTS_ROWS, manager_->ownId,
            manager_->linked, manager_->hostId };
        ContestChannel_Init(&work_->channel, &init);
    }

    // Sends a request and handles it in the same call, so the row's operation has already run on
    // return but no display task has had a frame yet. The counts from FramesToAck therefore start
    // with the task's first frame.
    void Post(u32 row, const void *data, u32 size)
    {
        ContestChannel_SendRequest(&work_->channel, CONTEST_TARGET_ALL, row, data, size);
        ContestChannel_Flush(&work_->channel);
        ContestChannel_Receive(&work_->channel, work_.get());
    }

    // A received message handed to the receive operation as the channel would.
    void Deliver(u32 row, const void *data, u32 size)
    {
        // Skips sending and flushing, so the receive operation can be tested with the link flag
        // set and no partner present.
        ContestChannelHeader header { static_cast<u16>(size + CONTEST_CHANNEL_HEADER), static_cast<u16>(row),
            CONTEST_TARGET_ALL, 1, 0, 0 };
        ContestResults_Receive(&work_->channel, work_.get(), &header, data);
    }

    // The payload starts zeroed and only the named offsets are set, so a flag left out, such as
    // RESULTS_KEEP_OPEN, counts as 0.
    void PostPayload(u32 row, const std::vector<std::pair<u32, u8>> &bytes = {})
    {
        u8 payload[CONTEST_RESULTS_PAYLOAD] {};
        for (auto [at, value] : bytes) {
            payload[at] = value;
        }
        Post(row, payload, sizeof payload);
    }

    // One frame: the tasks, the fades, then the channel; true when an ack came.
    bool Frame()
    {
        // The tasks run before the channel is flushed, so an answer a task queues in this frame is
        // seen in this same frame. The expected frame counts of the tests rest on this order, and
        // moving the flush first would shift them.
        SysTask_RunList(SysTask_GetMainList());
        BlendFade_Update();
        ScreenWipe_Update();
        Sound_Update();
        if (ContestChannel_Flush(&work_->channel) == 1) {
            ContestChannelHeader header {};
            const u8 *data = nullptr;
            ContestChannel_GetSlot(&work_->channel, work_->channel.ownId, &header, &data);
            ContestChannel_Receive(&work_->channel, work_.get());
            return header.isAck == 1;
        }
        return false;
    }

    // Counts from 1, so an answer in the very first frame gives 1, and 0 means that none came
    // within the limit. Tests that do not care about the exact length therefore check for more
    // than 0.
    int FramesToAck(int limit)
    {
        for (int f = 1; f <= limit; ++f) {
            if (Frame()) {
                return f;
            }
        }
        return 0;
    }

    std::unique_ptr<ContestManager> manager_;
    std::unique_ptr<ContestResultsWork> work_;
};

TEST_F(ContestResultsRowsTest, ABarTakesCeilOfItsLengthOver16SegmentsAndItsRoundsFrames)
{
    // The stored lengths place the bars that follow: with 100 and 30 here, slot 2's dance bar
    // starts at 48 + 100 = 148 and its acting bar at 148 + 30 = 178, whatever length is being
    // drawn at the time.
    work_->results.bars[CONTEST_ROUND_VISUAL][2] = 100;
    work_->results.bars[CONTEST_ROUND_DANCE][2] = 30;
    struct Case {
        u32 round;
        s32 length;
        u32 segments;
        std::vector<u8> frames;
        s16 firstX;
    };
    // A segment's frame is the round times 16 plus its filled pixels, 1 to 16. An acting bar of 31
    // needs two segments, a full one at 32 + 16 = 48 and one of 15 pixels at 32 + 15 = 47. Lengths
    // of 0 or less draw nothing, and 500 is held at twelve segments.
    const std::vector<Case> cases {
        { CONTEST_ROUND_VISUAL, 0, 0, {}, 0 },
        { CONTEST_ROUND_VISUAL, -5, 0, {}, 0 },
        { CONTEST_ROUND_VISUAL, 16, 1, { 16 }, 48 },
        { CONTEST_ROUND_VISUAL, 17, 2, { 16, 1 }, 48 },
        { CONTEST_ROUND_DANCE, 17, 2, { 32, 17 }, 148 },
        { CONTEST_ROUND_ACTING, 31, 2, { 48, 47 }, 178 },
        { CONTEST_ROUND_VISUAL, 192, 12, std::vector<u8>(12, 16), 48 },
        { CONTEST_ROUND_VISUAL, 500, 12, std::vector<u8>(12, 16), 48 },
    };
    for (const Case &c : cases) {
        work_->bars[c.round][2] = {};
        ContestResults_DrawBar(work_.get(), 2, c.round, c.length, 1);
        const ContestResultsBar &bar = work_->bars[c.round][2];
        ASSERT_EQ(bar.segments, c.segments) << "length " << c.length;
        EXPECT_EQ(std::vector<u8>(bar.frames, bar.frames + bar.segments), c.frames) << "length " << c.length;
        if (c.segments > 0) {
            EXPECT_EQ(bar.x[0], c.firstX);
            EXPECT_EQ(bar.x[c.segments - 1], c.firstX + 16 * static_cast<s32>(c.segments - 1));
            EXPECT_EQ(bar.y, 64) << "row 1";
        }
    }
    // There are four slots and three rounds, so slot 4 and round 3 lie just past the tables. These
    // calls have no expectation of their own: they must only return without writing out of bounds.
    ContestResults_DrawBar(work_.get(), 4, 0, 16, 0);
    ContestResults_DrawBar(work_.get(), 0, 3, 16, 0);
    ContestResults_DrawBar(work_.get(), 0, 0, 16, 4);
}

// A slot's three bars join end to end and stop at 48 + its total, at most
// 240; a damaged block cannot push them further.
TEST_F(ContestResultsRowsTest, TheThreeBarsOfASlotEndAt48PlusItsTotal)
{
    const s16 lengths[4][3] = { { 64, 64, 64 }, { 115, 0, 77 }, { 30, 0, 0 }, { 150, 150, 150 } };
    for (const auto &l : lengths) {
        // All three lengths are stored before any bar is drawn, because each bar's start and
        // remaining room follow from the stored lengths of the rounds before it.
        for (u32 round = 0; round < 3; ++round) {
            work_->results.bars[round][1] = l[round];
            work_->bars[round][1] = {};
        }
        s32 end = 48;
        for (u32 round = 0; round < 3; ++round) {
            ContestResults_DrawBar(work_.get(), 1, round, l[round], 2);
            const ContestResultsBar &bar = work_->bars[round][1];
            if (bar.segments > 0) {
                const u8 last = bar.frames[bar.segments - 1];
                EXPECT_GE(bar.x[0], end) << "no bar overlaps the one before";
                // Turns the last frame back into filled pixels. A visual bar of 115 has eight
                // segments, the last at x = 48 + 112 = 160 with frame 3, so it ends at 160 + 3 =
                // 163, which is 48 + 115. A bar without segments leaves the end where it was.
                end = bar.x[bar.segments - 1] + (last - 1) % 16 + 1;
            }
        }
        EXPECT_EQ(end, 48 + std::min(l[0] + l[1] + l[2], 192)) << l[0] << " " << l[1] << " " << l[2];
    }
}

TEST_F(ContestResultsRowsTest, BarsGrowAPixelAFrameWithTheirSoundsAndNoneForZeroTargets)
{
    work_->results.bars[CONTEST_ROUND_VISUAL][0] = 20;
    work_->results.bars[CONTEST_ROUND_VISUAL][3] = 5;
    PostPayload(RESULTS_ROW_BARS, { { RESULTS_BAR_ROUND, 0 } });
    // The longest target sets the time: slot 0 needs 20 frames while slot 3 stops at 5 and waits.
    // The answer comes once for all four rows, not once for each bar.
    EXPECT_EQ(FramesToAck(400), 1 + 46 + 21 + 1) << "46 frames' wait, 20 growing, the one that ends, the answer";
    EXPECT_EQ(work_->shown.grown[0][0], 20);
    EXPECT_EQ(work_->shown.grown[0][3], 5);
    EXPECT_EQ(work_->bars[0][0].segments, 2);
    EXPECT_EQ(work_->bars[0][3].y, 32) << "slot 3 on the top row";
    EXPECT_EQ(Sound_CountLoggedEffect(1786), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1787), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1785), 1u);

    Sound_ResetEffectLog();
    // No dance length was set, so there is nothing to grow. The row must still answer, or the
    // sequence would wait for good, but of the three effects only 1786 is heard.
    PostPayload(RESULTS_ROW_BARS, { { RESULTS_BAR_ROUND, 1 } });
    EXPECT_GT(FramesToAck(400), 0);
    EXPECT_EQ(Sound_CountLoggedEffect(1786), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1787), 0u);
    EXPECT_EQ(Sound_CountLoggedEffect(1785), 0u);
    EXPECT_EQ(work_->bars[1][0].segments, 0);

    // Lengths from a damaged block: below 0 nothing, far above 192 twelve segments.
    work_->results.bars[CONTEST_ROUND_ACTING][1] = -300;
    work_->results.bars[CONTEST_ROUND_ACTING][2] = 30000;
    PostPayload(RESULTS_ROW_BARS, { { RESULTS_BAR_ROUND, 2 } });
    // The target of 30000 is held at 192, giving 192 growing frames and the one that ends. Unheld,
    // the growth would run far past the limit of 400 and FramesToAck would return 0.
    EXPECT_EQ(FramesToAck(400), 1 + 46 + 193 + 1);
    EXPECT_EQ(work_->bars[2][1].segments, 0);
    EXPECT_EQ(work_->bars[2][2].segments, 12);
    EXPECT_EQ(work_->bars[2][2].x[11], 48 + 16 * 11);
}

TEST_F(ContestResultsRowsTest, BadgesComeFromFourthToFirst33FramesApart)
{
    // The payload lists slots from first place to fourth: 2, 0, 3, 1. The badges appear in
    // reverse, so slot 1 is first to get one and the winner, slot 2, is last.
    PostPayload(RESULTS_ROW_PLACINGS, { { RESULTS_PLACES, 2 }, { RESULTS_PLACES + 1, 0 }, { RESULTS_PLACES + 2, 3 },
                                          { RESULTS_PLACES + 3, 1 } });
    // The first badge comes on frame 2 and the others 33 frames apart, the fourth at 2 + 3 * 33 =
    // 101. The answer waits another 33 frames after it, at 134, so the last badge is on show as
    // long as the others.
    EXPECT_EQ(FramesToAck(300), 2 + 33 * 4);
    const ContestResultsShown &shown = work_->shown;
    EXPECT_EQ(shown.badges, 4);
    EXPECT_EQ((std::vector<u8> { shown.badgeSlots[0], shown.badgeSlots[1], shown.badgeSlots[2], shown.badgeSlots[3] }),
        (std::vector<u8> { 1, 3, 0, 2 }));
    EXPECT_EQ((std::vector<u16> { shown.badgeFrames[0], shown.badgeFrames[1], shown.badgeFrames[2],
                  shown.badgeFrames[3] }),
        (std::vector<u16> { 2, 35, 68, 101 }));
    EXPECT_EQ(Sound_CountLoggedEffect(1501), 4u);
}

TEST_F(ContestResultsRowsTest, TheWinnerComesUnderConfettiThatNeverPasses48AndGoesWithTheFade)
{
    PostPayload(RESULTS_ROW_WINNER, { { RESULTS_WINNER, 2 } });
    EXPECT_EQ(work_->confettiCount, 0);
    Frame();
    EXPECT_EQ(work_->confettiCount, 8) << "eight at once";
    const int ack = FramesToAck(1000);
    EXPECT_GT(ack, 12 + 21 + 60) << "the band opens in 12 frames, the slide takes 21, then 60";
    EXPECT_EQ(work_->shown.bandTop, 48);
    EXPECT_EQ(work_->shown.bandBottom, 144);
    EXPECT_EQ(work_->window0[1], 48);
    EXPECT_EQ(work_->window0[3], 144);
    EXPECT_EQ(work_->window1[0], 1);
    EXPECT_EQ(work_->shown.winnerX, 128);
    EXPECT_EQ(work_->shown.cried, 1);
    // The answer does not end the confetti, which goes on falling until the fade. 600 frames are
    // enough for pieces to leave and be replaced, which is when a wrong count would climb past the
    // limit.
    for (int i = 0; i < 600; ++i) {
        Frame();
        ASSERT_LE(work_->confettiCount, CONTEST_CONFETTI_MAX);
    }
    // The recorded peak also covers the frames spent inside FramesToAck, where the loop above did
    // not look.
    EXPECT_LE(work_->shown.confettiPeak, CONTEST_CONFETTI_MAX);
    EXPECT_GT(work_->shown.confettiMade, 48u) << "pieces fall out and new ones come";
    PostPayload(RESULTS_ROW_FADE_OUT);
    const int fade = FramesToAck(400);
    EXPECT_GE(fade, 90 + 60);
    EXPECT_EQ(work_->shown.white, 1);
    EXPECT_EQ(work_->confettiCount, 0) << "all gone when the fades end";
    // One further frame lets tasks that finished during the fade leave the list. After it
    // work_->tasks must hold no entry, as a stale one would point to a task that has ended.
    Frame();
    u32 live = 0;
    for (SysTask *task : work_->tasks) {
        live += task != nullptr ? 1 : 0;
    }
    EXPECT_EQ(live, 0u) << "the generator and the pieces ended";
}

TEST_F(ContestResultsRowsTest, AMessageKeptOpenStaysAndKindZeroAnswersOnItsSecondFrame)
{
    PostPayload(RESULTS_ROW_MESSAGE, { { RESULTS_MESSAGE_KIND, 0 } });
    EXPECT_EQ(FramesToAck(10), 2);
    EXPECT_EQ(work_->shown.messageKind, 0);
    PostPayload(RESULTS_ROW_MESSAGE,
        { { RESULTS_MESSAGE_KIND, 5 }, { RESULTS_SUBJECT, 1 }, { RESULTS_NUMBER, 3 }, { RESULTS_KEEP_OPEN, 1 } });
    EXPECT_GT(FramesToAck(10), 0);
    EXPECT_EQ(work_->shown.messageKind, 5);
    EXPECT_EQ(work_->shown.messageNumber, 3);
    EXPECT_EQ(work_->shown.messageOpen, 1);
    // Replaces the message that was kept open. Its own payload leaves RESULTS_KEEP_OPEN at 0, so
    // it closes after its frames and messageOpen falls back to 0.
    PostPayload(RESULTS_ROW_MESSAGE, { { RESULTS_MESSAGE_KIND, 2 }, { RESULTS_KEEP_FRAMES, 5 } });
    EXPECT_EQ(FramesToAck(20), 1 + 6 + 1);
    EXPECT_EQ(work_->shown.messageOpen, 0);
    PostPayload(RESULTS_ROW_MESSAGE, { { RESULTS_MESSAGE_KIND, 200 } });
    EXPECT_EQ(FramesToAck(10), 2) << "a kind past 6 shows nothing";
}

TEST_F(ContestResultsRowsTest, ARefusedResultsBlockKeepsTheScoresAndLinkedRaisesTheError)
{
    for (u8 linked : { 0, 1 }) {
        manager_->linked = linked;
        InitChannel();
        Comm_ClearCommandError();
        // The placings are set afresh on each pass, because the unlinked pass ends by accepting a
        // sound block that writes 3, 2, 1, 0. Without this the linked pass could not tell kept
        // scores from overwritten ones.
        for (ContestScore &score : manager_->scores) {
            score.placing = 2;
        }
        ContestResultsBlock block = SampleBlock();
        u8 bytes[CONTEST_RESULTS_BLOCK];
        ContestResults_PackBlock(&block, bytes);
        // Byte 53 is the first place, and 7 names no slot. The rest of the block stays sound, and
        // putting 3 back further down is enough to have it accepted.
        bytes[53] = 7;
        sLog.clear();
        const ContestResultsBlock held = work_->results;
        Deliver(RESULTS_ROW_BLOCK, bytes, sizeof bytes);
        EXPECT_EQ(Placings(manager_.get()), (Slots { 2, 2, 2, 2 }));
        EXPECT_EQ(std::memcmp(&work_->results, &held, sizeof held), 0) << "the held block stays";
        EXPECT_TRUE(Logged("refused"));
        EXPECT_EQ(Comm_HasError() != 0, linked == 1);
        if (linked == 0) {
            // Unlinked, a refusal is still answered in the next frame, as there is no partner
            // whose error handling could end the screen. Linked, the command error is raised, and
            // this test asks for no answer.
            EXPECT_EQ(FramesToAck(3), 1) << "answered, so the sequence goes on";
            bytes[53] = 3;
            Deliver(RESULTS_ROW_BLOCK, bytes, sizeof bytes);
            EXPECT_EQ(Placings(manager_.get()), (Slots { 3, 2, 1, 0 })) << "a sound block is taken";
            EXPECT_EQ(manager_->scores[0].condition, -100);
            // Uses up the answer to the accepted block, so that it is not left queued when the
            // channel is set up again for the linked pass.
            FramesToAck(3);
        }
    }
    Comm_ClearCommandError();
}

TEST_F(ContestResultsRowsTest, TheHBlankPutsTheMessageRowsInFrontOnlyOnceTheRowsAreShown)
{
    Bg_SetPriority(1, 2);
    ContestResults_HBlankLine(work_.get(), 148);
    EXPECT_EQ(Bg_GetPriority(nullptr, 1), 2u) << "the stage layout keeps BG1 where it is";
    ContestResults_HBlankLine(nullptr, 148);
    work_->layoutShown = 1;
    struct Case {
        u32 line;
        u32 priority;
    };
    for (const Case &c : std::vector<Case> { { 144, 0 }, { 152, 0 }, { 143, 2 }, { 148, 0 }, { 153, 0 }, { 0, 2 },
             { 200, 2 } }) {
        ContestResults_HBlankLine(work_.get(), c.line);
        EXPECT_EQ(Bg_GetPriority(nullptr, 1), c.priority) << "line " << c.line << " (past 152 nothing changes)";
    }
}

// --- the whole application, undrawn ---

class ContestResultsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        BlendFade_Init();
        manager_ = std::make_unique<ContestManager>();
        manager_->playerCount = 1;
        Sound_ResetEffectLog();
        Random_SetSeed(4321);
        sLog.clear();
        Contest_SetLogSink(CaptureLog);
    }

    void TearDown() override
    {
        Contest_SetLogSink(nullptr);
        // Checked after every test of this fixture, because a heap left behind would stand in the
        // way of the next run of the screen, and some tests run it more than once.
        EXPECT_FALSE(Heap_Exists(CONTEST_RESULTS_HEAP)) << "heap 24 goes with the screen";
    }

    struct Run {
        int frames = 0;
        int firstMessage = -1;
        u8 roundsGrown = 0;
        u8 winnerNumber = 0;
        u8 winnerSubject = 0xFF;
        ContestResultsShown shown {};
    };

    // Plays the part of the game's main loop: the process first, then the main and V-blank task
    // lists, then the fades, the wipe and the sound. The limit of 6000 frames keeps a screen that
    // does not end from hanging the test, and callers see it as frames reaching 6000.
    Run RunScreen()
    {
        Run run;
        Process *process = Process_Create(&ContestResults, manager_.get(), HEAP_ID_APPLICATION);
        EXPECT_NE(process, nullptr);
        if (process == nullptr) {
            return run;
        }
        for (; run.frames < 6000; ++run.frames) {
            const bool done = Process_Run(process) != 0;
            if (ContestResultsWork *work = ContestResults_GetRunning()) {
                if (run.firstMessage < 0 && work->shown.messageKind == 1) {
                    run.firstMessage = run.frames;
                }
                if (work->shown.messageKind == 5) {
                    run.winnerNumber = work->shown.messageNumber;
                    run.winnerSubject = work->shown.messageSubject;
                }
                // The work record goes away with the screen, so its shown state is copied on each
                // frame. After the loop the copy holds the last state seen while the screen was
                // running.
                run.shown = work->shown;
                EXPECT_EQ(manager_->roundWork, work);
            }
            if (done) {
                break;
            }
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
            BlendFade_Update();
            ScreenWipe_Update();
            Sound_Update();
        }
        Process_Free(process);
        // Both ways to the work record must be cleared at the end, as a pointer left in the
        // manager would outlive the record it names.
        EXPECT_EQ(ContestResults_GetRunning(), nullptr);
        EXPECT_EQ(manager_->roundWork, nullptr);
        return run;
    }

    std::unique_ptr<ContestManager> manager_;
};

TEST_F(ContestResultsScreenTest, ModeZeroGrowsTheVisualAndActingBarsAndPlacesTheWinner)
{
    manager_->mode = 0;
    SetVisualRaw(manager_.get(), { 3, 4, 12, 2 });
    manager_->scores[2].actingScore = 40;
    manager_->scores[1].actingScore = 20;
    const Run run = RunScreen();
    EXPECT_TRUE(Logged("runs undrawn"));
    EXPECT_LT(run.frames, 6000) << "the screen ends";
    // One bit for each round whose bars have grown: visual is bit 0, dance bit 1 and acting bit 2.
    // 0b101 is thus visual and acting, and mode 1 gives 0b011.
    EXPECT_EQ(run.shown.roundsGrown, 0b101) << "mode 0 has no dance bars";
    EXPECT_EQ(run.shown.grown[CONTEST_ROUND_VISUAL][2], 115);
    EXPECT_EQ(run.shown.grown[CONTEST_ROUND_ACTING][2], 77);
    EXPECT_EQ(manager_->scores[2].placing, 0);
    EXPECT_EQ(manager_->scores[1].placing, 1);
    EXPECT_EQ(run.shown.badges, 4);
    EXPECT_EQ(run.shown.badgeSlots[3], 2) << "the first place last";
    EXPECT_EQ(run.winnerSubject, 2);
    EXPECT_EQ(run.winnerNumber, 2) << "4 - slot";
    EXPECT_EQ(run.shown.winnerArrived, 1);
    EXPECT_EQ(run.shown.white, 1);
    EXPECT_EQ(run.shown.layoutShown, 1);
}

TEST_F(ContestResultsScreenTest, ModeOneGrowsTheVisualAndDanceBarsAndTheEntryNumberIsFourLessTheSlot)
{
    manager_->mode = 1;
    SetVisualRaw(manager_.get(), { 12, 4, 1, 2 });
    manager_->scores[0].danceScore = 10;
    const Run run = RunScreen();
    EXPECT_EQ(run.shown.roundsGrown, 0b011);
    EXPECT_EQ(manager_->scores[0].placing, 0);
    EXPECT_EQ(run.winnerNumber, 4);
}

TEST_F(ContestResultsScreenTest, PartnersOfTheFirstVersionDelayTheBlockBy120Frames)
{
    manager_->mode = 3;
    const Run plain = RunScreen();
    ASSERT_GT(plain.firstMessage, 0);
    // A new manager, since the first run wrote its placings into the old one. The two runs then
    // differ in versionZeroCount alone, and the shift of the first message is the delay itself.
    manager_ = std::make_unique<ContestManager>();
    manager_->playerCount = 1;
    manager_->mode = 3;
    manager_->versionZeroCount = 1;
    const Run waited = RunScreen();
    EXPECT_EQ(waited.firstMessage, plain.firstMessage + 120);
}

// Hostile data trees: archives 45, 46 and 19 whole, without a member, or
// with members cut short. The screen runs drawn or undrawn as they allow,
// says so, ends, and the placings are always written.
TEST_F(ContestResultsScreenTest, MissingOrShortArchiveMembersLeaveTheScreenUndrawnOrPartlyDrawnButPlaced)
{
    struct Case {
        const char *what;
        std::vector<test::ContestMemberCut> cuts;
        bool icons;
        bool iconPalettes;
        bool drawn;
        const char *logged;
    };
    // The numbers in a cut are archive, member and the bytes kept. Only archive 19 or a usable
    // stage map decides whether the screen is drawn at all: without either it runs undrawn. The
    // other losses cost just the graphics concerned, and the screen still counts as drawn.
    const std::vector<Case> cases {
        { "whole", {}, true, true, true, nullptr },
        { "no archive 19", {}, false, true, false, "runs undrawn" },
        { "no stage map", { { 45, 22, 0 } }, true, true, false, "runs undrawn" },
        { "a short stage map", { { 45, 22, 3 } }, true, true, false, "runs undrawn" },
        { "a stage map cut to 40 bytes", { { 45, 22, 40 } }, true, true, true, nullptr },
        { "no rows map", { { 45, 25, 0 } }, true, true, true, "no results rows" },
        { "rows tiles cut to 24 bytes", { { 45, 27, 24 } }, true, true, true, nullptr },
        { "no bar characters", { { 46, 87, 0 } }, true, true, true, "no bar, badge or confetti" },
        { "confetti cells cut", { { 46, 101, 12 } }, true, true, true, nullptr },
        { "no icon palettes", {}, true, false, true, "icons are left out" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a directory of its own, so an archive written whole or cut for one case
        // cannot serve the next. For the case without icons archive 19 is not written at all.
        test::TempDir dir;
        test::WriteOptionsFrameArchive();
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::DressUpSpriteBanks(1, 1, 4, 0, 0)[1]);
        test::WriteContestGraphicsArchives(true, c.cuts);
        if (c.icons) {
            test::WriteContestResultsArchives({ 25 }, c.iconPalettes);
        }
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        BlendFade_Init();
        sLog.clear();
        manager_ = std::make_unique<ContestManager>();
        manager_->playerCount = 1;
        manager_->mode = 0;
        SetVisualRaw(manager_.get(), { 1, 2, 3, 4 });
        bool drawn = false;
        Process *process = Process_Create(&ContestResults, manager_.get(), HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        int frames = 0;
        for (; frames < 6000 && Process_Run(process) == 0; ++frames) {
            // Read on every frame because the record is gone once the process ends, so drawn keeps
            // the last value seen while the screen was up.
            if (const ContestResultsWork *work = ContestResults_GetRunning()) {
                drawn = work->drawn != 0;
            }
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
            BlendFade_Update();
            ScreenWipe_Update();
            Sound_Update();
        }
        Process_Free(process);
        EXPECT_LT(frames, 6000) << "the screen ends";
        EXPECT_EQ(drawn, c.drawn);
        if (c.logged != nullptr) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        } else {
            EXPECT_FALSE(Logged("undrawn"));
        }
        // The placings come from the scores alone, so they must be the same in every case,
        // whatever could be drawn.
        EXPECT_EQ(Placings(manager_.get()), (Slots { 3, 2, 1, 0 })) << "slot 3's four hearts place it first";
        EXPECT_FALSE(Heap_Exists(CONTEST_RESULTS_HEAP));
    }
}

} // namespace
