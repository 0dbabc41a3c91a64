// The companion packets: the scramble round trip, the judging of received
// packets (hostile lengths included), the stop-and-wait send and the
// acknowledged receive.
#include "game/online/companion/companion_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The child's own beacon info: tag 15, version 1 scrambled, info bytes.
std::vector<u8> OwnBeacon()
{
    // Bytes 0, 1, 4 and 5 reappear in the header of each packet built from this info. Byte 6 does
    // not: the header holds 0 there.
    std::vector<u8> info(COMPANION_BEACON_INFO_SIZE, 0);
    info[0] = 15;
    info[1] = 0x11;
    info[4] = 0x16;
    info[5] = 0x01;
    info[6] = 0x15;
    for (u32 i = 8; i < COMPANION_BEACON_INFO_SIZE; ++i) {
        // Stepping by 7 gives each of the 48 bytes sent as payload its own value, so shifted or
        // swapped bytes show up in a comparison.
        info[i] = static_cast<u8>(i * 7);
    }
    return info;
}

// Plays the child's side: a transfer with its buffers, and an io that records packets instead of
// sending them. The transfer and the io hold pointers into this object, so it must not be copied
// or moved.
struct Harness {
    std::vector<u8> beacon = OwnBeacon();
    std::vector<u8> sendBuffer = std::vector<u8>(COMPANION_PACKET_BUFFER_SIZE);
    std::vector<u8> receiveBuffer = std::vector<u8>(COMPANION_PACKET_BUFFER_SIZE);
    std::vector<std::vector<u8>> sent;
    u16 seed = 0x1234;
    CompanionTransfer transfer{};
    CompanionPacketIo io{};

    Harness()
    {
        transfer.sendPacket = sendBuffer.data();
        transfer.receivePacket = receiveBuffer.data();
        io.beaconInfo = beacon.data();
        io.user = this;
        // Each packet gets another seed: 0x1335 first, then 0x1436. They still differ after bit 0
        // is set, as 0x1335 and 0x1437.
        io.newSeed = [](void *user) { return static_cast<Harness *>(user)->seed += 0x101; };
        // The bytes are copied out, because the transfer builds its next packet in the same send
        // buffer.
        io.sendMp = [](void *user, const u8 *packet, u32 length) {
            static_cast<Harness *>(user)->sent.emplace_back(packet, packet + length);
        };
    }

    void Send(const std::vector<u8> &packet)
    {
        CompanionLink_HandleReceived(&transfer, beacon.data(), packet.data(), static_cast<u32>(packet.size()));
    }

    // The last packet sent, unscrambled.
    std::vector<u8> LastSent()
    {
        // Works on a copy, so `sent` keeps the scrambled bytes. At least one packet must have been
        // sent, since back() on an empty vector is undefined.
        std::vector<u8> packet = sent.back();
        EXPECT_EQ(CompanionLink_UnscramblePacket(packet.data(), static_cast<u32>(packet.size())), 1);
        return packet;
    }
};

// A packet from the parent; `patch` edits the plain bytes before the scramble.
std::vector<u8> ParentPacket(u8 kind, u8 status, const std::vector<u8> &payload, void (*patch)(u8 *) = nullptr,
                             u8 tag = 15, u8 version = 0x11)
{
    // The tag and version go in through the beacon info, because the packet's header is built from
    // it.
    std::vector<u8> beacon = OwnBeacon();
    beacon[0] = tag;
    beacon[1] = version;
    std::vector<u8> packet(COMPANION_HEADER_SIZE + payload.size());
    const u32 length = static_cast<u32>(payload.size());
    CompanionLink_BuildPacket(beacon.data(), packet.data(), payload.data(), length, status, kind, 0x4321);
    if (patch != nullptr) {
        CompanionLink_ScramblePacket(packet.data(), length); // the scramble is its own inverse
        patch(packet.data());
        // The length is that of the real payload, not the one in the header, so a patch that
        // writes a false length into bytes 13 to 15 does not make the scramble run past the
        // packet.
        CompanionLink_ScramblePacket(packet.data(), length);
    }
    return packet;
}

// Gives 42 bytes counting up from `first`, so Record(1) and Record(100) differ in every byte and
// show which packet was taken.
std::vector<u8> Record(u8 first)
{
    std::vector<u8> record(42);
    for (u32 i = 0; i < record.size(); ++i) {
        record[i] = static_cast<u8>(first + i);
    }
    return record;
}

TEST(CompanionPacket, ScrambleRoundTripRestoresHeaderAndPayload)
{
    const std::vector<u8> beacon = OwnBeacon();
    for (u32 length : { 0u, 42u, 48u }) {
        std::vector<u8> payload = Record(0x30);
        // The payload is 48 bytes for every length tried, so the builder never reads past it.
        payload.resize(48, 0x77);
        std::vector<u8> packet(COMPANION_HEADER_SIZE + length);
        EXPECT_EQ(CompanionLink_BuildPacket(beacon.data(), packet.data(), payload.data(), length, 3, 254, 0x2468),
                  COMPANION_HEADER_SIZE + length);
        EXPECT_EQ(packet[2] | packet[3] << 8, 0x2469) << "seed in the clear, bit 0 set";
        EXPECT_NE(packet[8], 254) << "the kind is scrambled";
        ASSERT_EQ(CompanionLink_UnscramblePacket(packet.data(), static_cast<u32>(packet.size())), 1);
        // The header after unscrambling: the seed in bytes 2 and 3, the kind in 8, the status in
        // 9, the check word in 10 and 11 (0 when good), the header length in 12 and the payload
        // length in 13 to 15, low byte first.
        const u8 header[] = { 15, 0x11, 0x69, 0x24, 0x16, 0x01, 0, 0, 254, 3, 0, 0, 16,
                              static_cast<u8>(length), 0, 0 };
        EXPECT_EQ(std::memcmp(packet.data(), header, sizeof header), 0) << length;
        EXPECT_EQ(std::memcmp(packet.data() + 16, payload.data(), length), 0) << length;
    }

    // A packet of another scramble mode is used as it is.
    std::vector<u8> plain = OwnBeacon();
    // The high half of this byte is the scramble mode, so 0x01 is version 1 without the scramble
    // and the kind stays readable in byte 8.
    plain[1] = 0x01;
    std::vector<u8> packet(COMPANION_HEADER_SIZE + 4);
    const u8 payload[] = { 9, 8, 7, 6 };
    CompanionLink_BuildPacket(plain.data(), packet.data(), payload, 4, 3, 1, 0x10);
    const std::vector<u8> before = packet;
    EXPECT_EQ(packet[8], 1);
    EXPECT_EQ(CompanionLink_UnscramblePacket(packet.data(), static_cast<u32>(packet.size())), 1);
    EXPECT_EQ(packet, before);
}

TEST(CompanionPacket, SendRepeatsUntilGoodAcknowledgement)
{
    struct Case {
        const char *what;
        std::vector<u8> ack;
        u32 framesUntilResend; // 0: done instead
    };
    // A refusal or a bad check word in the awaited kind brings the resend in the next frame. A
    // packet that does not belong to the exchange is ignored, so the resend comes when the 60
    // frames of waiting are over.
    const Case cases[] = {
        { "good", ParentPacket(254, 0, {}), 0 },
        { "status 1", ParentPacket(254, 1, {}), 1 },
        { "bad check word", ParentPacket(254, 0, {}, [](u8 *p) { p[10] = 1; }), 1 },
        { "another kind", ParentPacket(253, 0, {}), 60 },
        { "foreign tag", ParentPacket(254, 0, {}, nullptr, 14), 60 },
        { "higher version", ParentPacket(254, 0, {}, nullptr, 15, 0x12), 60 },
        { "header length 20", ParentPacket(254, 0, {}, [](u8 *p) { p[12] = 20; }), 60 },
    };
    for (const Case &c : cases) {
        Harness h;
        CompanionLink_StartSendTransfer(&h.transfer, COMPANION_KIND_INFO, h.beacon.data() + 8, 48, 120);
        CompanionLink_SendStep(&h.transfer, &h.io);
        ASSERT_EQ(h.sent.size(), 1u);
        ASSERT_EQ(h.sent[0].size(), COMPANION_PACKET_MAX);
        const std::vector<u8> data = h.LastSent();
        EXPECT_EQ(data[8], 254);
        EXPECT_EQ(data[9], 3);
        EXPECT_EQ(std::memcmp(data.data() + 16, h.beacon.data() + 8, 48), 0);

        h.Send(c.ack);
        if (c.framesUntilResend == 0) {
            EXPECT_EQ(h.transfer.phase, COMPANION_PHASE_DONE) << c.what;
            // 100 frames are well past the 60 after which an unanswered packet is repeated, so
            // silence here proves the transfer has ended.
            for (int i = 0; i < 100; ++i) {
                CompanionLink_SendStep(&h.transfer, &h.io);
            }
            EXPECT_EQ(h.sent.size(), 1u) << c.what;
            continue;
        }
        // Runs the frames that must stay silent: 59 for a wait of 60, and none for a wait of 1.
        for (u32 frame = 1; frame < c.framesUntilResend; ++frame) {
            CompanionLink_SendStep(&h.transfer, &h.io);
        }
        EXPECT_EQ(h.sent.size(), 1u) << c.what;
        CompanionLink_SendStep(&h.transfer, &h.io);
        EXPECT_EQ(h.sent.size(), 2u) << c.what;
        EXPECT_NE(h.sent[0][2] | h.sent[0][3] << 8, h.sent[1][2] | h.sent[1][3] << 8) << "a fresh seed";
    }
}

TEST(CompanionPacket, AcknowledgementWhileNotWaitingIsIgnored)
{
    Harness h;
    CompanionLink_StartSendTransfer(&h.transfer, COMPANION_KIND_INFO, h.beacon.data() + 8, 48, 120);
    // The acknowledgement arrives before the first step. Were it accepted, the transfer would end
    // without its data ever being sent.
    h.Send(ParentPacket(254, 0, {}));
    EXPECT_EQ(h.transfer.phase, COMPANION_PHASE_SEND) << "nothing sent yet";
    CompanionLink_SendStep(&h.transfer, &h.io);
    EXPECT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.transfer.phase, COMPANION_PHASE_WAIT_ACK);
}

TEST(CompanionPacket, GoodDataIsAcknowledgedFourTimesThenDone)
{
    Harness h;
    std::vector<u8> record(42, 0xEE);
    ASSERT_EQ(CompanionLink_StartReceiveTransfer(&h.transfer, record.data(), 42, 1), 1);
    h.Send(ParentPacket(2, 3, Record(1))); // another kind
    // The packet of kind 2 was not for this receive, so no acknowledgement, good or bad, may go
    // out.
    CompanionLink_ReceiveStep(&h.transfer, &h.io);
    EXPECT_TRUE(h.sent.empty());

    // The record is filled as the packet is handled, before any step. The transfer reports data
    // only after the first acknowledgement has gone out.
    h.Send(ParentPacket(1, 3, Record(1)));
    EXPECT_EQ(record, Record(1));
    EXPECT_FALSE(CompanionLink_TransferHasData(&h.transfer)) << "no acknowledgement out yet";
    for (u32 frame = 1; frame <= 4; ++frame) {
        CompanionLink_ReceiveStep(&h.transfer, &h.io);
        ASSERT_EQ(h.sent.size(), frame);
        EXPECT_TRUE(CompanionLink_TransferHasData(&h.transfer));
        const std::vector<u8> ack = h.LastSent();
        EXPECT_EQ(ack.size(), COMPANION_HEADER_SIZE);
        EXPECT_EQ(ack[8], 1);
        EXPECT_EQ(ack[9], COMPANION_STATUS_GOOD);
        // A second data packet while acknowledgements are due is ignored.
        h.Send(ParentPacket(1, 3, Record(100)));
        EXPECT_EQ(record, Record(1));
    }
    EXPECT_NE(h.transfer.phase, COMPANION_PHASE_DONE);
    // The fifth step sends nothing and only closes the transfer, so the count stays at 4.
    CompanionLink_ReceiveStep(&h.transfer, &h.io);
    EXPECT_EQ(h.transfer.phase, COMPANION_PHASE_DONE);
    EXPECT_EQ(h.sent.size(), 4u);
}

TEST(CompanionPacket, BadCheckWordIsRefusedEveryFrameAndNothingMoreTaken)
{
    Harness h;
    std::vector<u8> record(42, 0xEE);
    CompanionLink_StartReceiveTransfer(&h.transfer, record.data(), 42, 2);
    // Byte 11 is the high half of the check word, so this shows that both halves are tested. The
    // record must keep its 0xEE fill.
    h.Send(ParentPacket(2, 3, Record(1), [](u8 *p) { p[11] = 0x80; }));
    EXPECT_EQ(record, std::vector<u8>(42, 0xEE));
    // Six frames go beyond the four acknowledgements of a good packet: a refusal is repeated
    // without that limit.
    for (int frame = 0; frame < 6; ++frame) {
        CompanionLink_ReceiveStep(&h.transfer, &h.io);
        EXPECT_EQ(h.LastSent()[9], COMPANION_STATUS_BAD);
    }
    EXPECT_EQ(h.sent.size(), 6u);
    // Even a correct packet is not taken once the transfer is refusing; the record stays
    // untouched.
    h.Send(ParentPacket(2, 3, Record(1)));
    EXPECT_EQ(record, std::vector<u8>(42, 0xEE));
    EXPECT_FALSE(CompanionLink_TransferHasData(&h.transfer));
}

TEST(CompanionPacket, ReceiveOfKindAbove240IsRefused)
{
    Harness h;
    u8 record[42] = {};
    ASSERT_EQ(CompanionLink_StartReceiveTransfer(&h.transfer, record, 42, 1), 1);
    const CompanionTransfer before = h.transfer;
    // The pointer, size and kind all differ from the running transfer, so a refusal that had
    // already stored one of them would fail the comparison.
    EXPECT_EQ(CompanionLink_StartReceiveTransfer(&h.transfer, record + 1, 7, 241), 0);
    EXPECT_EQ(std::memcmp(&before, &h.transfer, sizeof before), 0);
    EXPECT_EQ(CompanionLink_StartReceiveTransfer(&h.transfer, record, 42, 240), 1);
}

TEST(CompanionPacket, HostileLengthsAreIgnoredOrCut)
{
    // The destination is exactly 42 bytes: the sanitizers catch any write past it.
    struct Case {
        const char *what;
        std::vector<u8> packet;
        bool taken;
        u32 copied;
    };
    // With its header this payload fills the packet buffer exactly, the largest packet accepted.
    // The next one is longer by the size of a header.
    std::vector<u8> big(COMPANION_PACKET_BUFFER_SIZE - COMPANION_HEADER_SIZE, 0x55);
    std::vector<u8> tooBig(COMPANION_PACKET_BUFFER_SIZE, 0x55);
    std::vector<u8> truncated = ParentPacket(1, 3, Record(1));
    // The header still announces 42 bytes of payload, but only 40 - 16 = 24 of them arrived.
    truncated.resize(40);
    // Bytes 13 to 15 hold the payload length, so this claims 16,777,215 bytes in a packet that
    // carries 42.
    std::vector<u8> huge = ParentPacket(1, 3, Record(1), [](u8 *p) { p[13] = p[14] = p[15] = 0xFF; });
    const Case cases[] = {
        { "empty", {}, false, 0 },
        { "one byte", { 15 }, false, 0 },
        { "fifteen bytes", std::vector<u8>(15, 15), false, 0 },
        { "header length 8", ParentPacket(1, 3, Record(1), [](u8 *p) { p[12] = 8; }), false, 0 },
        { "header length 255", ParentPacket(1, 3, Record(1), [](u8 *p) { p[12] = 255; }), false, 0 },
        { "payload 2^24 - 1", huge, false, 0 },
        { "payload past the received bytes", truncated, false, 0 },
        { "largest packet, cut to 42", ParentPacket(1, 3, big), true, 42 },
        { "shorter payload", ParentPacket(1, 3, std::vector<u8>(10, 0x55)), true, 10 },
        { "past the packet buffer", ParentPacket(1, 3, tooBig), false, 0 },
    };
    for (const Case &c : cases) {
        Harness h;
        std::vector<u8> record(42, 0xEE);
        CompanionLink_StartReceiveTransfer(&h.transfer, record.data(), 42, 1);
        h.Send(c.packet);
        // A packet that is taken moves the transfer on to sending acknowledgements. An ignored one
        // leaves it waiting, so a good packet can still follow.
        EXPECT_EQ(h.transfer.phase, c.taken ? COMPANION_PHASE_SEND : COMPANION_PHASE_WAIT_DATA) << c.what;
        for (u32 i = 0; i < record.size(); ++i) {
            // Bytes past the copied part must keep their 0xEE fill: with a payload of 10, bytes 0
            // to 9 are 0x55 and bytes 10 to 41 are unchanged.
            EXPECT_EQ(record[i], i < c.copied ? 0x55 : 0xEE) << c.what << " byte " << i;
        }
    }
}

}
