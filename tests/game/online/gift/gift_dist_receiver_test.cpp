// The distribution receiver's beacon reassembly and checks, driven beacon
// by beacon without the radio: packet counts and the last piece, the
// description in any order, channel stepping and the sender's filter,
// other groups and transfers, hostile beacons, the verification, and the
// reception's distribution states.
#include "game/online/gift/gift_dist_receiver.h"
#include "game/online/gift/gift_distribution.h"
#include "game/online/gift/gift_record.h"
#include "support/gift_dist_beacons.h"
#include "support/gift_packet_builder.h"
#include "wm/wm.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr u8 kMac[6] = { 0x00, 0x09, 0xBF, 0x12, 0x34, 0x56 };
constexpr u8 kOtherMac[6] = { 0x00, 0x09, 0xBF, 0x65, 0x43, 0x21 };
// Fills the buffer as well as the space behind it, so untouched bytes can be recognised in both.
constexpr u8 kGuard = 0xA5;
constexpr u32 kGuardSize = 256;

// Lives at file level because the receiver's callback gets just the event number, with no pointer
// to the fixture.
std::vector<u32> sEvents;

void Record(u32 event)
{
    sEvents.push_back(event);
}

std::vector<u8> Pattern(u32 length, u32 salt = 0)
{
    std::vector<u8> data(length);
    for (u32 i = 0; i < length; i++) {
        // The salt gives different data of equal length. The i >> 8 term keeps the pattern from
        // repeating every 256 bytes: with salt 0, byte 0 is 0 and byte 256 is 1.
        data[i] = static_cast<u8>(i * 7 + salt * 13 + (i >> 8));
    }
    return data;
}

class GiftDistReceiverTest : public ::testing::Test {
protected:
    // Cases also call this by hand to begin a new reception within one test, sometimes without a
    // release in between, so preparing again has to start from nothing.
    void SetUp() override
    {
        sEvents.clear();
        // The extra bytes lie past the longest transfer; a piece written too far lands there and
        // guardIntact sees it.
        buffer.assign(GIFT_DIST_MAX_LENGTH + kGuardSize, kGuard);
        work.assign(GiftDistReceiver_GetWorkSize(), 0);
        GiftDistReceiver_Prepare(buffer.data(), Record, work.data());
        // As the radio's start-up leaves it: scanning has begun.
        WmScanParam scan {};
        ASSERT_EQ(GiftDistReceiver_PrepareScan(0x1FFF, &scan), 0u);
    }
    // Loops that call this themselves are followed by the framework's own call, so releasing twice
    // in a row has to do no harm.
    void TearDown() override { GiftDistReceiver_Release(); }

    // The defaults describe a fitting beacon; a case overrides just the group, channel or address
    // it is about.
    u32 take(const test::DistBeacon &b, u32 group = GIFT_DIST_GROUP_ID, u16 channel = 7, const u8 *mac = kMac)
    {
        return GiftDistReceiver_TakeBeacon(b.data(), static_cast<u32>(b.size()), group, channel, mac);
    }

    GiftDistProgress progress()
    {
        GiftDistProgress p {};
        GiftDistReceiver_GetProgress(&p);
        return p;
    }

    bool guardIntact() const
    {
        for (u32 i = GIFT_DIST_MAX_LENGTH; i < buffer.size(); i++) {
            if (buffer[i] != kGuard) {
                return false;
            }
        }
        return true;
    }

    std::vector<u8> buffer;
    std::vector<u8> work;
};

TEST_F(GiftDistReceiverTest, TransfersOfEveryShapeAreRebuiltAndVerified)
{
    struct Case {
        u32 length;
        u32 count;
    };
    // The count is the length divided by 104, rounded up. The pairs 104 and 105, and 936 and 937,
    // sit on either side of a full last piece; 4096 needs 40 because 39 pieces hold only 4056
    // bytes.
    const Case cases[] = { { 1, 1 }, { 104, 1 }, { 105, 2 }, { 936, 9 }, { 937, 10 }, { 4096, 40 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        SetUp();
        const std::vector<u8> plain = Pattern(c.length);
        const test::DistTransfer t = test::MakeDistTransfer(plain.data(), c.length, kMac, "Gift");
        ASSERT_EQ(t.pieces.size(), c.count);
        // Starts as a value other than the expected one, so it has to come from a beacon.
        u32 last = GIFT_DIST_TAKE_IGNORED;
        for (const auto &piece : t.pieces) {
            last = take(piece);
        }
        EXPECT_EQ(last, u32 { GIFT_DIST_TAKE_COMPLETE });
        const GiftDistProgress p = progress();
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.received, c.count);
        // Exactly two events, however many pieces there are. A transfer of one piece raises both
        // from the same beacon.
        EXPECT_EQ(sEvents, (std::vector<u32> { GIFT_DIST_EVENT_FOUND, GIFT_DIST_EVENT_COMPLETE }));
        u16 sum = 0;
        EXPECT_EQ(GiftDistReceiver_Verify(&sum), 1u);
        EXPECT_EQ(sum, t.checksum);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buffer.begin()));
        // The last piece carries only its share; the buffer past it is untouched.
        if (c.length < GIFT_DIST_MAX_LENGTH) {
            // For the transfer of one byte this is buffer[1], although a piece has room for 104.
            EXPECT_EQ(buffer[c.length], kGuard);
        }
        EXPECT_TRUE(guardIntact());
        TearDown();
    }
}

TEST_F(GiftDistReceiverTest, PiecesInAnyOrderAndRepeatsCountOnce)
{
    const std::vector<u8> plain = Pattern(936);
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Gift");
    // Ten beacons but eight different pieces: 3 and 8 come twice and 4 is held back. Counting
    // beacons instead of pieces would finish too early.
    const u32 order[] = { 8, 3, 3, 0, 5, 1, 8, 7, 2, 6 };
    for (u32 i : order) {
        EXPECT_NE(take(t.pieces[i]), u32 { GIFT_DIST_TAKE_COMPLETE });
    }
    EXPECT_EQ(progress().received, 8);
    EXPECT_EQ(take(t.pieces[4]), u32 { GIFT_DIST_TAKE_COMPLETE });
    EXPECT_EQ(GiftDistReceiver_Verify(nullptr), 1u);
}

TEST_F(GiftDistReceiverTest, TheDescriptionMayComeAfterTheDataOrNever)
{
    const std::vector<u8> plain = Pattern(936);
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Late");
    for (const auto &piece : t.pieces) {
        take(piece);
    }
    // Completion does not wait for it.
    EXPECT_EQ(sEvents.back(), u32 { GIFT_DIST_EVENT_COMPLETE });
    EXPECT_EQ(GiftDistReceiver_GetDescription(), nullptr);
    // Once the transfer is complete even its own description is no longer taken.
    EXPECT_EQ(take(t.description), u32 { GIFT_DIST_TAKE_IGNORED });

    SetUp();
    take(t.description);
    const u8 *d = GiftDistReceiver_GetDescription();
    ASSERT_NE(d, nullptr);
    // Characters take two bytes each, so "Late" has its L at 0 and its e at 6, and the end mark
    // starts at 8. The description is available before any piece and does not count as one.
    EXPECT_EQ(d[0], 'L');
    EXPECT_EQ(d[6], 'e');
    EXPECT_EQ(d[8], 0xFF);
    EXPECT_EQ(progress().received, 0);
}

TEST_F(GiftDistReceiverTest, ScansStepTheAllowedChannelsThenStayOnTheSendersWithItsAddress)
{
    struct Case {
        u16 allowed;
        std::array<u16, 5> channels;
    };
    // Bit n of the mask allows channel n + 1, so 0x0421 is bits 0, 5 and 10. With 2 scanned last,
    // the search finds 6, then 11, then wraps round to 1. A mask with one channel returns to it
    // each time.
    const Case cases[] = {
        { 0x1FFF, { 3, 4, 5, 6, 7 } }, // the search starts after index 0: SetUp scanned 2
        { 0x0421, { 6, 11, 1, 6, 11 } }, // channels 1, 6 and 11
        { 0x1000, { 13, 13, 13, 13, 13 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.allowed);
        SetUp();
        for (u16 expected : c.channels) {
            WmScanParam scan {};
            ASSERT_EQ(GiftDistReceiver_PrepareScan(c.allowed, &scan), 0u);
            EXPECT_EQ(scan.channel, expected);
            EXPECT_EQ(scan.scanTime, GIFT_DIST_SCAN_STAY_MS);
            // Until a sender is found the address filter is the broadcast address, which lets any
            // parent through.
            EXPECT_EQ(scan.bssid[0], 0xFF);
        }
        TearDown();
    }
    SetUp();
    const std::vector<u8> plain = Pattern(936);
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Gift");
    // The first piece taken fixes the sender: its channel and address go into each later scan,
    // though the mask still allows all thirteen channels.
    take(t.pieces[0], GIFT_DIST_GROUP_ID, 7);
    for (int i = 0; i < 3; i++) {
        WmScanParam scan {};
        ASSERT_EQ(GiftDistReceiver_PrepareScan(0x1FFF, &scan), 0u);
        EXPECT_EQ(scan.channel, 7);
        EXPECT_TRUE(std::equal(std::begin(kMac), std::end(kMac), scan.bssid));
    }
    EXPECT_EQ(progress().cursor, 7);
    WmScanParam scan {};
    // Neither mask has a bit among the thirteen channels. Each is refused with its own nonzero
    // code, even while a sender is held.
    EXPECT_EQ(GiftDistReceiver_PrepareScan(0x8000, &scan), 3u);
    EXPECT_EQ(GiftDistReceiver_PrepareScan(0, &scan), 22u);
}

TEST_F(GiftDistReceiverTest, OtherGroupsShortBeaconsAndUnfitLengthsAreNeverTaken)
{
    const std::vector<u8> plain = Pattern(936);
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Gift");
    // The near misses lie one below and one above the group id, and 0x318 is its low half alone,
    // so the whole 32-bit value has to match.
    for (u32 group : { 0u, 0x400317u, 0x400319u, 0xFFFFFFFFu, 0x318u }) {
        EXPECT_EQ(take(t.pieces[0], group), u32 { GIFT_DIST_TAKE_IGNORED });
    }
    // Each size here ends inside the header, so its fields can't all be read and nothing may be
    // taken from them.
    for (u32 size = 0; size < GIFT_DIST_BEACON_HEADER; size++) {
        EXPECT_EQ(GiftDistReceiver_TakeBeacon(t.pieces[0].data(), size, GIFT_DIST_GROUP_ID, 7, kMac),
            u32 { GIFT_DIST_TAKE_IGNORED });
    }
    const u8 piece[GIFT_DIST_PIECE_SIZE] = {};
    // Zero and anything above 4096 are refused before a piece count matters. For 0xFFFFFFFF,
    // rounding up by adding 103 would wrap to 102 and give no pieces at all.
    for (u32 length : { 0u, 4097u, 5000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(take(test::MakeDistBeacon(0x1234, 0, length, piece, sizeof piece)), u32 { GIFT_DIST_TAKE_IGNORED });
    }
    EXPECT_TRUE(sEvents.empty());
    EXPECT_EQ(progress().phase, 1);
    EXPECT_TRUE(guardIntact());
    EXPECT_EQ(buffer[0], kGuard);
}

TEST_F(GiftDistReceiverTest, SequenceNumbersAtOrPastTheCountAreAnErrorAndWriteNothing)
{
    const u8 piece[GIFT_DIST_PIECE_SIZE] = { 1, 2, 3 };
    // 936 bytes have pieces 0 to 8, so 9 is the first number past the end. The larger ones would
    // land further out, up to far beyond the buffer.
    for (u16 sequence : { u16 { 9 }, u16 { 10 }, u16 { 40 }, u16 { 0xFFFE } }) {
        SCOPED_TRACE(sequence);
        // Each number gets a fresh receiver, because the one before left it in the error state.
        SetUp();
        EXPECT_EQ(take(test::MakeDistBeacon(0x1234, sequence, 936, piece, sizeof piece)), u32 { GIFT_DIST_TAKE_ERROR });
        EXPECT_EQ(sEvents.back(), u32 { GIFT_DIST_EVENT_ERROR });
        EXPECT_EQ(progress().state, u32 { GIFT_DIST_RX_ERROR });
        EXPECT_EQ(progress().received, 0);
        // Covers the buffer and the guard together: the number is checked before anything is
        // copied.
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](u8 b) { return b == kGuard; }));
        TearDown();
    }
}

TEST_F(GiftDistReceiverTest, AShortPieceIsNotStoredAsIfWhole)
{
    const std::vector<u8> plain = Pattern(936);
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Gift");
    // Begins with a header and no payload, then adds 13 bytes at a time, stopping short of a full
    // beacon. The same piece sent whole is stored afterwards, so the cut ones did not mark it as
    // received.
    for (u32 size = GIFT_DIST_BEACON_HEADER; size < GIFT_DIST_BEACON_SIZE; size += 13) {
        take(test::DistBeacon(t.pieces[2].begin(), t.pieces[2].begin() + size));
    }
    EXPECT_EQ(progress().received, 0);
    EXPECT_EQ(take(t.pieces[2]), u32 { GIFT_DIST_TAKE_STORED });
    EXPECT_EQ(progress().received, 1);
}

TEST_F(GiftDistReceiverTest, AnotherTransferIsTakenOnlyAfterSixteenOfItsBeacons)
{
    const std::vector<u8> first = Pattern(936, 1);
    const std::vector<u8> second = Pattern(936, 2);
    const test::DistTransfer a = test::MakeDistTransfer(first.data(), 936, kMac, "A");
    const test::DistTransfer b = test::MakeDistTransfer(second.data(), 936, kMac, "B");
    // The checksum is what tells the transfers apart, so the rest of the case means nothing if the
    // two are equal.
    ASSERT_NE(a.checksum, b.checksum);
    take(a.pieces[0]);
    take(a.pieces[1]);
    // Sixteen beacons run through pieces 0 to 8 and then 0 to 6. The first transfer keeps its two
    // pieces, and no event reports the strangers.
    for (u32 i = 0; i < GIFT_DIST_SWITCH_AFTER; i++) {
        EXPECT_EQ(take(b.pieces[i % 9]), u32 { GIFT_DIST_TAKE_IGNORED });
    }
    EXPECT_EQ(progress().checksum, a.checksum);
    EXPECT_EQ(progress().received, 2);
    EXPECT_EQ(sEvents.back(), u32 { GIFT_DIST_EVENT_FOUND });
    // The seventeenth starts over from it.
    EXPECT_EQ(take(b.pieces[0]), u32 { GIFT_DIST_TAKE_STORED });
    EXPECT_EQ(sEvents.back(), u32 { GIFT_DIST_EVENT_RESTARTED });
    EXPECT_EQ(progress().checksum, b.checksum);
    // Starting over drops both pieces of the first transfer; the count covers the new one alone.
    EXPECT_EQ(progress().received, 1);
    for (u32 i = 1; i < 9; i++) {
        take(b.pieces[i]);
    }
    EXPECT_EQ(GiftDistReceiver_Verify(nullptr), 1u);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin()));
}

TEST_F(GiftDistReceiverTest, VerificationFailsForAnyFault)
{
    const std::vector<u8> plain = Pattern(936);
    struct Case {
        const char *name;
        bool wrongChecksum;
        const u8 *senderMac;
        // Index into the whole transfer; 0xFFFFFFFF means that no byte is damaged.
        u32 flipAt;
    };
    const Case cases[] = {
        { "wrong checksum", true, kMac, 0xFFFFFFFF },
        { "another sender's key", false, kOtherMac, 0xFFFFFFFF },
        { "a damaged byte", false, kMac, 500 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        test::DistTransfer t = test::MakeDistTransfer(plain.data(), 936, kMac, "Gift");
        // The checksum is changed in each beacon alike. Changed in one alone, that beacon would
        // look like another transfer and the reception would stay incomplete.
        for (auto &piece : t.pieces) {
            if (c.wrongChecksum) {
                piece[0] ^= 1;
            }
        }
        if (c.flipAt != 0xFFFFFFFF) {
            // Byte 500 is in piece 4, at offset 84 behind the header, since 4 * 104 is 416.
            t.pieces[c.flipAt / GIFT_DIST_PIECE_SIZE][GIFT_DIST_BEACON_HEADER + c.flipAt % GIFT_DIST_PIECE_SIZE] ^= 0x40;
        }
        for (const auto &piece : t.pieces) {
            // The address passed with the beacon is the one verification works with, so a foreign
            // address spoils the result although the bytes are intact.
            take(piece, GIFT_DIST_GROUP_ID, 7, c.senderMac);
        }
        EXPECT_EQ(GiftDistReceiver_Verify(nullptr), 0u);
        TearDown();
    }
    SetUp();
    // Nothing received: nothing to verify.
    EXPECT_EQ(GiftDistReceiver_Verify(nullptr), 0u);
}

TEST(GiftChecksumTest, WordsAreAddedThenRotated)
{
    struct Case {
        std::vector<u8> data;
        u16 sum;
    };
    // Words are read low byte first and the sum is rotated left by one after each. In the fifth
    // case 1 becomes 2, then 2 + 1 = 3 becomes 6. In the last, 0xFFFF rotates to itself, adding 2
    // wraps to 1, and that becomes 2.
    const Case cases[] = {
        { {}, 0 },
        { { 0x01 }, 0 },              // a trailing odd byte does not count
        { { 0x01, 0x00 }, 0x0002 },
        { { 0x00, 0x80 }, 0x0001 },   // the top bit comes round
        { { 0x01, 0x00, 0x01, 0x00 }, 0x0006 },
        { { 0xFF, 0xFF, 0x02, 0x00, 0x07 }, 0x0002 }, // the sum wraps at 16 bits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GiftChecksum_RotateAdd(c.data.data(), static_cast<u32>(c.data.size())), c.sum);
    }
}

TEST(GiftDistStateTest, ReceiverEventsMoveTheDistributionState)
{
    struct Case {
        u32 from;
        u32 event;
        u32 to;
    };
    // STOPPED leads to a different end depending on where it finds the state: after ALL_RECEIVED
    // the transfer counts as complete, from the other two states tried it ends empty. RESTARTED
    // leaves RECEIVING as it is.
    const Case cases[] = {
        { GIFT_DIST_STARTED, GIFT_DIST_EVENT_SCANNING, GIFT_DIST_SCANNING },
        { GIFT_DIST_SCANNING, GIFT_DIST_EVENT_FOUND, GIFT_DIST_RECEIVING },
        { GIFT_DIST_RECEIVING, GIFT_DIST_EVENT_COMPLETE, GIFT_DIST_ALL_RECEIVED },
        { GIFT_DIST_ALL_RECEIVED, GIFT_DIST_EVENT_STOPPED, GIFT_DIST_STOPPED_COMPLETE },
        { GIFT_DIST_STOP_REQUESTED, GIFT_DIST_EVENT_STOPPED, GIFT_DIST_STOPPED_EMPTY },
        { GIFT_DIST_SCANNING, GIFT_DIST_EVENT_STOPPED, GIFT_DIST_STOPPED_EMPTY },
        { GIFT_DIST_RECEIVING, GIFT_DIST_EVENT_ERROR, GIFT_DIST_FAILED },
        { GIFT_DIST_RECEIVING, GIFT_DIST_EVENT_RESTARTED, GIFT_DIST_RECEIVING },
    };
    for (const Case &c : cases) {
        // The state is global to the distribution, so each row sets its own start and does not
        // depend on the one before.
        GiftDist_SetState(c.from);
        GiftDist_OnReceiverEvent(c.event);
        EXPECT_EQ(GiftDist_GetState(), c.to) << c.from << " " << c.event;
    }
}

} // namespace
