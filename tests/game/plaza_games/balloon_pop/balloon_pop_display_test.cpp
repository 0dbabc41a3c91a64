// Balloon pop's bonus ring, explosion, balloon queue, pick-up signs and
// counter, stepped frame by frame on one screen's game record.
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/link/comm_command.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Positions and angles here are fixed point with 12 fraction bits, so 30 degrees is stored as 30 *
// 4096 = 122880.
constexpr s32 kOne = 1 << 12;

class BalloonPopDisplayTest : public testing::Test {
protected:
    // The order matters: the heaps are reset first, the game's own heap is then made under the
    // application heap, and only then does Seat initialise a game.
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE), 0);
        Seat(4);
    }
    // Runs before the fixture's members are destroyed, so game_ still exists while its heap is
    // taken down.
    void TearDown() override
    {
        CommCmd_ClearTable();
        Heap_Destroy(HEAP_ID_BALLOON_POP);
    }
    // Starts a fresh game, and a test may call it again for each case. The game is handed the
    // address of app_, so app_ is a fixture member and must outlive game_. Ids are present in
    // plain order 0, 1, 2, and so on; `own` is the local player.
    void Seat(u32 count, u32 own = 0)
    {
        app_ = {};
        app_.count = static_cast<u8>(count);
        for (u32 i = 0; i < count; i++) {
            app_.presentIds[i] = static_cast<u8>(i);
        }
        game_ = std::make_unique<BalloonPopGame>();
        BalloonPop_InitGame(game_.get(), &app_, own);
    }
    BalloonPopRingControl &Ring() { return game_->ring.control; }
    BalloonPopRingItem &Item(u32 i) { return game_->ring.items[i]; }
    void RunRing(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            BalloonPop_RunRing(game_.get());
        }
    }
    BalloonPopApp app_ {};
    std::unique_ptr<BalloonPopGame> game_;
};

// Drops the 12 fraction bits, rounding down. The tests use it for pixel coordinates as well as
// angles, since both share the format.
s32 Degrees(s32 fx)
{
    return fx >> 12;
}

TEST_F(BalloonPopDisplayTest, TheRingStepsPausesAndSpeedsUpEveryTurn)
{
    EXPECT_EQ(Ring().stopped, 1);
    RunRing(50);
    EXPECT_EQ(Ring().angle, 0) << "stopped until the countdown ends";
    EXPECT_EQ(Degrees(Item(0).item.y), 6) << "item 0 rides from the top seat, 24 above it";
    Ring().stopped = 0;
    RunRing(1);
    EXPECT_EQ(Ring().angle, 15360) << "the first step starts at once: 3.75 degrees a frame";
    // Eight frames at 15360 make 122880, which is exactly 30 degrees, so a step takes eight frames
    // and a turn takes twelve steps.
    RunRing(7);
    EXPECT_EQ(Ring().angle, 30 * kOne);
    EXPECT_EQ(Ring().pause, 20);
    // Each level lasts twelve steps and pauses: 336, 300, 264, 216, 168.
    const struct {
        u32 endFrame;
        u8 level;
        u8 pause;
    } levels[] = { { 336, 1, 17 }, { 636, 2, 14 }, { 900, 3, 10 }, { 1116, 4, 6 }, { 1284, 4, 6 } };
    for (const auto &l : levels) {
        // Stops one frame short of the level's end. The subtraction relies on frameCount leaving
        // out the 50 frames run while the ring was stopped.
        RunRing(l.endFrame - 1 - Ring().frameCount);
        // Level 4 is the last and repeats, so before frame 1284 the level is already 4; in the
        // other rows it is still one lower.
        EXPECT_EQ(Ring().level, l.level - (l.endFrame == 1284 ? 0 : 1)) << l.endFrame;
        EXPECT_EQ(Degrees(Ring().angle), 360) << "a full turn rests at 360";
        RunRing(1);
        EXPECT_EQ(Ring().level, l.level) << l.endFrame;
        EXPECT_EQ(Ring().steps, 0);
        RunRing(8);
        EXPECT_EQ(Degrees(Ring().angle), 30) << "the next step snaps from 360 to 30";
        // Read on the very frame the step lands, before the pause has begun to count down.
        EXPECT_EQ(Ring().pause, l.pause);
    }
}

TEST_F(BalloonPopDisplayTest, ItemsOneAndTwoFlyInBeforeTheirLevelsEndAndLandOnTheirSpots)
{
    Ring().stopped = 0;
    // Item 1 lands on the last frame of level 1, 636, after a flight begun 15 frames earlier.
    // Frame 620 is therefore the last one on which it is still hidden.
    RunRing(620);
    EXPECT_EQ(Item(1).state, 0);
    EXPECT_EQ(Item(1).item.shown, 0);
    RunRing(1);
    EXPECT_EQ(Item(1).state, 1) << "frame 621";
    EXPECT_EQ(Item(1).item.shown, 1);
    EXPECT_GT(Degrees(Item(1).item.x), 204) << "from the right";
    RunRing(14);
    EXPECT_EQ(Item(1).state, 1);
    RunRing(1);
    EXPECT_EQ(Ring().frameCount, 636u);
    EXPECT_EQ(Item(1).state, 2) << "landed at frame 636";
    EXPECT_EQ(Degrees(Item(1).item.x), 204) << "its riding spot at the right";
    // The top, right and bottom spots are evenly spaced in height: 6, 74 and 142, or 68 pixels
    // apart.
    EXPECT_EQ(Degrees(Item(1).item.y), 74);
    // Moves to frame 884, the last before item 2 starts. Its flight also takes 15 frames and ends
    // with level 2 at 900.
    RunRing(884 - 636);
    EXPECT_EQ(Item(2).state, 0);
    RunRing(1);
    EXPECT_EQ(Item(2).state, 1) << "frame 885";
    EXPECT_GT(Degrees(Item(2).item.y), 142) << "from below";
    RunRing(15);
    EXPECT_EQ(Ring().frameCount, 900u);
    EXPECT_EQ(Item(2).state, 2);
    EXPECT_EQ(Degrees(Ring().angle), 360);
    EXPECT_EQ(Degrees(Item(2).item.x), 128) << "lands on the own seat's spot with the ring at rest at 360";
    EXPECT_EQ(Degrees(Item(2).item.y), 142);
}

TEST_F(BalloonPopDisplayTest, AnItemStandsAtTheOwnSeatOnlyAtRestSpots)
{
    Ring().stopped = 0;
    u32 seatFrames = 0;
    // 600 frames cover the whole first turn (336) and most of the second (300), so item 0 comes to
    // rest at the bottom twice.
    for (u32 frame = 0; frame < 600; frame++) {
        RunRing(1);
        const bool atSeat = Item(0).atOwnSeat != 0;
        if (atSeat) {
            seatFrames++;
            EXPECT_EQ(Ring().stepFrames, 0) << frame;
            // Item 0 starts at the top and the own seat is at the bottom, so it gets there after
            // half a turn. The modulo is needed because a finished turn is held as 360, not 0.
            EXPECT_EQ(Degrees(Ring().angle) % 360, 180) << frame;
        }
        if (Ring().stepFrames != 0) {
            EXPECT_FALSE(atSeat) << "moving items pass 180 without counting, frame " << frame;
        }
    }
    EXPECT_GT(seatFrames, 20u) << "it rested there on each turn";
}

// A pick-up sends the item one spot ahead while the ring rests, two while
// it moves, and to spot 1 with the next level's timing at a turn's end:
// where the ring comes to rest next. The hop aims eight frames after the
// pick-up (the flash and blink of level 0).
TEST_F(BalloonPopDisplayTest, APickedItemFlashesAndHopsToWhereTheRingRestsNext)
{
    const struct {
        u32 frames; // ring frames before the pick-up
        const char *when;
        s32 restAngle; // where the ring rests when the item has landed
    } cases[] = { { 92, "resting", 150 }, { 107, "moving", 180 }, { 312, "at the turn's end", 30 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        Seat(4);
        Ring().stopped = 0;
        RunRing(c.frames);
        // Setting state 3 directly stands in for a pick-up. That state covers both the flash and
        // the hop, and the item returns to state 2, riding, when it lands.
        BalloonPop_SetRingItemState(&Item(0), 3);
        RunRing(1);
        EXPECT_EQ(Item(0).flash.shown, 1) << "the flash shows";
        EXPECT_EQ(Item(0).item.animation, 14u) << "double's second flash frame";
        // The guard bounds the loop, so an item that never lands fails the state check below
        // instead of hanging the test.
        u32 guard = 0;
        while (Item(0).state == 3 && guard++ < 100) {
            RunRing(1);
        }
        ASSERT_EQ(Item(0).state, 2);
        EXPECT_EQ(Item(0).flash.shown, 0);
        // The hop keeps its own position, separate from item.x and item.y, which riding recomputes
        // from the ring's angle.
        const s32 landedX = Item(0).hopX >> 12;
        const s32 landedY = Item(0).hopY >> 12;
        guard = 0;
        // Waits for a real rest: a pause still to run and no step under way. The item may land
        // while the ring is still moving towards its spot.
        while (!(Ring().pause > 0 && Ring().stepFrames == 0) && guard++ < 100) {
            RunRing(1);
        }
        EXPECT_EQ(Degrees(Ring().angle) % 360, c.restAngle);
        s32 x;
        s32 y;
        // Each item sits at its own offset from the ring's angle, so the expected point needs
        // both.
        BalloonPop_RingPoint(Ring().angle + Item(0).angleOffset, &x, &y);
        // The flight's speed is truncated: it lands within a pixel, and riding
        // puts it on the spot.
        EXPECT_NEAR(landedX, x, 1) << "landed where the ring rests next";
        EXPECT_NEAR(landedY, y, 1);
        EXPECT_EQ(Degrees(Item(0).item.x), x);
        EXPECT_EQ(Degrees(Item(0).item.y), y - 24) << "riding again at its spot";
    }
}

TEST_F(BalloonPopDisplayTest, ConfettiFollowsTheAirSharesAndThePopEndsWhenNoPieceMoves)
{
    const struct {
        // The whole that the shares are measured against is air plus pending, not air alone.
        s32 air, pending;
        s32 bySeat[4];
        u32 expected[4]; // confetti by seat
    } cases[] = {
        { 300, 100, { 300, 100, 0, 0 }, { 27, 9, 0, 0 } },
        { 3, 0, { 1, 1, 1, 0 }, { 12, 12, 12, 0 } },
        { 301, 0, { 100, 100, 100, 1 }, { 11, 11, 11, 0 } },
        { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } }, // a balloon without air: fragments and skin only
        // Shares past the total (a peer's screen, an overflow) stop at slot 35,
        // in the present order: seats 0, 2, 3, 1.
        { INT32_MAX, INT32_MAX, { INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX }, { 18, 0, 18, 0 } },
        { 1, 0, { INT32_MAX, INT32_MAX, 5, 0 }, { 36, 0, 0, 0 } },
    };
    const u32 kAnimationBySeat[4] = { 22, 21, 23, 24 }; // four players: seats 0-3 through the present order
    for (const auto &c : cases) {
        SCOPED_TRACE(c.air);
        Seat(4);
        game_->balloon.air = c.air;
        game_->balloon.pending = c.pending;
        std::copy(std::begin(c.bySeat), std::end(c.bySeat), game_->balloon.airBySeat);
        game_->balloonActive = 1;
        ASSERT_EQ(BalloonPop_StartExplosion(game_.get()), 1u);
        EXPECT_EQ(game_->balloonActive, 0);
        EXPECT_EQ(game_->balloon.air, 0);
        u32 bySeat[4] = {};
        u32 confetti = 0;
        for (u32 i = 0; i < BALLOON_POP_CONFETTI; i++) {
            const BalloonPopMark &m = game_->explosion.pieces[i].mark;
            // Slots left over by rounding or by an airless balloon are never made, so they must
            // not be counted.
            if (m.made == 0) {
                continue;
            }
            confetti++;
            EXPECT_EQ(m.palette, 5);
            for (u32 seat = 0; seat < 4; seat++) {
                bySeat[seat] += m.animation == kAnimationBySeat[seat] ? 1 : 0;
            }
        }
        EXPECT_LE(confetti, BALLOON_POP_CONFETTI);
        for (u32 seat = 0; seat < 4; seat++) {
            EXPECT_EQ(bySeat[seat], c.expected[seat]) << "seat " << seat;
        }
        // The slots after the confetti hold fragments and skin, which are made whatever the air
        // was.
        for (u32 i = BALLOON_POP_CONFETTI; i < BALLOON_POP_PIECES; i++) {
            EXPECT_EQ(game_->explosion.pieces[i].mark.made, 1) << "fragment or skin " << i;
        }
        EXPECT_EQ(BalloonPop_StartExplosion(game_.get()), 0u) << "a pop while the last one runs changes nothing";
        u32 frames = 0;
        while (game_->explosion.active != 0 && frames < 100) {
            BalloonPop_RunExplosion(game_.get());
            frames++;
            for (const BalloonPopPiece &piece : game_->explosion.pieces) {
                if (piece.mark.made != 0) {
                    // 0xA0000 is 160 * 4096.
                    EXPECT_LE(piece.radius, 0xA0000) << "within 160 pixels";
                }
            }
        }
        // The shortest life, 20 frames, plus the closing frame gives 21.
        EXPECT_GE(frames, 21u);
        EXPECT_LE(frames, 36u) << "lives of 20-34 frames, then a frame with nothing moving";
        // balloonActive is already 0 here, so what holds back a new pop is only an explosion still
        // running.
        EXPECT_EQ(BalloonPop_StartExplosion(game_.get()), 1u) << "a new pop once it ended";
        BalloonPop_DeleteExplosion(game_.get());
    }
}

TEST_F(BalloonPopDisplayTest, TheQueueWarnsOnceAtSeventySixPercentAndMovesOnByFiveThroughSeventeenBalloons)
{
    Seat(2);
    for (u32 i = 0; i < BALLOON_POP_QUEUE_ICONS; i++) {
        EXPECT_EQ(game_->queueIcons[i].balloonNumber, static_cast<s16>(i));
        // Slot 0 is the front at x 72, and the others trail leftwards at 56, 40, 24 and 8.
        EXPECT_EQ(BalloonPopMark_X(&game_->queueIcons[i].mark), 72 - static_cast<s32>(i) * 16);
    }
    for (u32 popped = 0; popped < 17; popped++) {
        SCOPED_TRACE(popped);
        BalloonPop_NewBalloon(game_.get(), BalloonPop_GetSizeClass(popped));
        game_->balloonActive = 1;
        BalloonPopQueueIcon *front = nullptr;
        for (BalloonPopQueueIcon &icon : game_->queueIcons) {
            // Icons are reused in place and only their slot changes, so the front one has to be
            // searched for by slot, not taken by index.
            front = icon.slot == 0 ? &icon : front;
        }
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->balloonNumber, static_cast<s16>(popped)) << "the front icon is the balloon in play";
        // 75 and 77 percent lie on either side of the warning threshold, clear of any rounding in
        // the integer division.
        game_->balloon.air = game_->balloon.capacity * 75 / 100;
        BalloonPop_RunQueueIcons(game_.get());
        EXPECT_EQ(front->state, 1);
        game_->balloon.air = game_->balloon.capacity * 77 / 100;
        BalloonPop_RunQueueIcons(game_.get());
        EXPECT_EQ(front->state, 2);
        EXPECT_EQ(front->mark.animation, front->sizeClass + 3u);
        BalloonPop_RunQueueIcons(game_.get());
        EXPECT_EQ(front->state, 2) << "warned once";
        ASSERT_EQ(BalloonPop_StartExplosion(game_.get()), 1u);
        EXPECT_EQ(front->state, 3);
        // The explosion must run to its end, or the next balloon's StartExplosion would return 0.
        while (game_->explosion.active != 0) {
            BalloonPop_RunExplosion(game_.get());
        }
        // Forty frames are enough for the burst icon to vanish, move to the back and finish
        // sliding in.
        for (u32 f = 0; f < 40; f++) {
            BalloonPop_RunQueueIcons(game_.get());
        }
        EXPECT_EQ(front->slot, 4) << "the burst icon goes to the back";
        EXPECT_EQ(front->balloonNumber, static_cast<s16>(popped + 5));
        // The number may run past the last balloon tested, up to 16 + 5 = 21, so the icon's size
        // lookup has to accept it.
        EXPECT_EQ(front->sizeClass, BalloonPop_GetIconSizeClass(popped + 5));
        EXPECT_EQ(BalloonPopMark_X(&front->mark), 8) << "slid in from the left";
    }
}

TEST_F(BalloonPopDisplayTest, APickupSignFallsTwelveFramesBeforeTheShotCrossesAndOnlyForOthersKnownKinds)
{
    // Through the received air record: player 2 of four (seat 3, at the
    // right), triple.
    BalloonPopAirRecord record {};
    record.sender = 2;
    record.bonusKind = 3;
    record.amount = record.baseAmount = 300;
    const u32 frames = BalloonPop_AddShot(game_.get(), &record);
    ASSERT_EQ(frames, 10u) << "from x 256";
    BalloonPopPickupSign &sign = game_->signs[0];
    ASSERT_EQ(sign.active, 1);
    EXPECT_EQ(sign.kind, 3);
    EXPECT_EQ(sign.sign.palette, 3) << "seat 3's colour in a game of four";
    // The sign falls 96 pixels in 12 frames, 8 a frame, and comes to rest at 72.
    EXPECT_EQ(sign.restingY, 96 - 24) << "over the right seat";
    u32 landed = 0;
    for (u32 f = 1; f <= 20 && landed == 0; f++) {
        BalloonPop_RunPickupSigns(game_.get());
        // Keeps the first frame on which the sign has reached step 2, which also ends the loop.
        landed = sign.step >= 2 ? f : 0;
    }
    EXPECT_EQ(landed, 12u) << "a shot needing fewer than 12 frames: falls at once, 96 pixels in 12 frames";
    for (u32 f = 0; f < 40 && sign.active != 0; f++) {
        BalloonPop_RunPickupSigns(game_.get());
    }
    EXPECT_EQ(sign.active, 0) << "flashed and rose away";
    EXPECT_EQ(sign.sign.shown, 0);

    BalloonPop_ShowPickupSign(game_.get(), 2, 1, 30);
    // The fall takes 12 frames, so a shot crossing in 30 waits 30 - 12 = 18. The finished sign's
    // entry 0 is free again and gets reused.
    EXPECT_EQ(game_->signs[0].delay, 18);
    for (u32 kind : { 0u, 4u, 9u, 255u }) {
        BalloonPop_ShowPickupSign(game_.get(), kind, 3, 30);
    }
    BalloonPop_ShowPickupSign(game_.get(), 3, game_->ownId, 30);
    // Entry 0 is still taken by the sign above, so a wrongly accepted call would have shown up in
    // entry 1.
    EXPECT_EQ(game_->signs[1].active, 0) << "no sign for kinds outside 1-3 or the own shot";
    // With one sign already waiting, these three calls ask for one more than there is room for;
    // the extra one is dropped.
    BalloonPop_ShowPickupSign(game_.get(), 1, 2, 30);
    BalloonPop_ShowPickupSign(game_.get(), 1, 3, 30);
    BalloonPop_ShowPickupSign(game_.get(), 1, 1, 30);
    u32 active = 0;
    for (const BalloonPopPickupSign &s : game_->signs) {
        active += s.active;
    }
    EXPECT_EQ(active, BALLOON_POP_SIGNS) << "a fourth sign waits for none";
}

TEST_F(BalloonPopDisplayTest, TheCounterRollsRightToLeftAndSettlesOnTheNewTotal)
{
    const struct {
        u32 total;
        u8 digits[6];
    } cases[] = { { 123456, { 1, 2, 3, 4, 5, 6 } }, { 1234, { 0, 0, 1, 2, 3, 4 } }, { 1234567, { 2, 3, 4, 5, 6, 7 } } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total);
        BalloonPopCounter counter;
        BalloonPop_InitCounter(&counter);
        BalloonPop_SetCounterValue(&counter, c.total);
        bool leadingMoved = false;
        std::vector<u32> settleOrder;
        u8 passesBefore[6] = {};
        u32 frames = 0;
        for (; frames < 400; frames++) {
            BalloonPop_RunCounter(&counter);
            // For 1234 the first digit starts and ends at 0, so its spin can only be seen while
            // the roll is under way.
            leadingMoved = leadingMoved || counter.position[0] != 0;
            for (u32 i = 0; i < 6; i++) {
                // A digit has settled when its pass count reaches 2. Comparing with the previous
                // frame records each arrival once, in order.
                if (counter.passes[i] == 2 && passesBefore[i] != 2) {
                    settleOrder.push_back(i);
                }
                passesBefore[i] = counter.passes[i];
            }
            // State 0 alone does not mark the end of the roll; the pause that follows it must have
            // begun too.
            if (counter.state == 0 && counter.pause > 0) {
                break;
            }
        }
        ASSERT_LT(frames, 400u) << "the roll settles";
        for (u32 i = 0; i < 6; i++) {
            // Each digit takes up 16 units of the strip, so a settled 3 stands at 48.
            EXPECT_EQ(counter.position[i], c.digits[i] * 16) << "digit " << i;
        }
        EXPECT_TRUE(leadingMoved) << "a leading zero spins a full turn";
        EXPECT_EQ(settleOrder, (std::vector<u32> { 5, 4, 3, 2, 1, 0 })) << "right to left";
    }
}

TEST_F(BalloonPopDisplayTest, StillDigitsShowTheOwnTotalBeforeAndAfterPlay)
{
    EXPECT_EQ(game_->counter.stillShown, 1) << "drawn for 0 at init";
    game_->ownTotal = 4321;
    // Drawn while the digits from init are still showing, so this also covers replacing them
    // without deleting them first.
    BalloonPop_DrawStillDigits(game_.get());
    const u8 expected[6] = { 0, 0, 4, 3, 2, 1 };
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), game_->counter.stillDigits));
    BalloonPop_DeleteStillDigits(game_.get());
    EXPECT_EQ(game_->counter.stillShown, 0);
}

} // namespace
