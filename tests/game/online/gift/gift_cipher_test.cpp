// The gift cipher: the check value of CRC-16/ARC, the key's word chain and
// order, a round trip between two machines' addresses, and a heap without
// room refusing instead of writing.
#include "game/online/gift/gift_cipher.h"
#include "game/online/gift/gift_record.h"
#include "game/system/memory/heap.h"
#include "os/os_system.h"
#include "support/game_heaps.h"
#include "support/gift_packet_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

class GiftCipherTest : public ::testing::Test {
protected:
    // Each cipher call names a heap to work on, so every case starts from freshly reset game
    // heaps.
    void SetUp() override { test::ResetGameHeaps(); }
};

TEST_F(GiftCipherTest, TheHeaderSumIsCrc16Arc)
{
    // The array holds ten bytes with its terminator; the length of 9 keeps the terminator out of
    // the sum.
    const char check[] = "123456789";
    u16 crc = 0;
    ASSERT_TRUE(GiftCipher_Crc16(check, 9, HEAP_ID_APPLICATION, &crc));
    EXPECT_EQ(crc, 0xBB3D);
    // The variable still holds 0xBB3D here, so reading 0 shows that an empty input succeeds and
    // writes the starting value.
    ASSERT_TRUE(GiftCipher_Crc16(check, 0, HEAP_ID_APPLICATION, &crc));
    EXPECT_EQ(crc, 0);
}

TEST_F(GiftCipherTest, TheKeyChainsTheWordsFromTheSeed)
{
    const u8 mac[6] = { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66 };
    std::array<u8, 8> key {};
    // The second argument is the word v and the third the seed. The chain gives 0x3146, 0x8FA9,
    // 0xE9FC and 0xADCF, stored low byte first as 46 31 A9 8F FC E9 CF AD.
    GiftCipher_BuildKey(mac, 0xBEEF, 0x1357, key.data());
    // m0 = 0x2211, v, m2 = 0x6655, m1 = 0x4433, each XORed with the last.
    const u16 k0 = 0x2211 ^ 0x1357;
    const u16 k1 = 0xBEEF ^ k0;
    const u16 k2 = 0x6655 ^ k1;
    const u16 k3 = 0x4433 ^ k2;
    const std::array<u8, 8> expected = { static_cast<u8>(k0), static_cast<u8>(k0 >> 8), static_cast<u8>(k1),
        static_cast<u8>(k1 >> 8), static_cast<u8>(k2), static_cast<u8>(k2 >> 8), static_cast<u8>(k3),
        static_cast<u8>(k3 >> 8) };
    EXPECT_EQ(key, expected);
}

TEST_F(GiftCipherTest, TheSendersCardDecipheresUnderItsAddressOnly)
{
    const GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = 77, .flags = GIFT_CARD_FLAG_STORE_CARD });
    // Starting from a copy keeps the header identical, since only the card is replaced by
    // enciphered bytes.
    GiftPacket sent = packet;
    ASSERT_TRUE(GiftCipher_EncipherForSend(&packet, reinterpret_cast<u8 *>(&sent.card), HEAP_ID_APPLICATION));
    EXPECT_NE(std::memcmp(&sent.card, &packet.card, sizeof packet.card), 0);

    u8 mine[6];
    OS_GetMacAddress(mine);
    GiftPacket received = sent;
    ASSERT_TRUE(GiftCipher_DecipherReceived(&received, mine, &received.card, HEAP_ID_APPLICATION));
    EXPECT_EQ(std::memcmp(&received.card, &packet.card, sizeof packet.card), 0) << "in place";

    u8 other[6];
    std::memcpy(other, mine, sizeof other);
    // One flipped address bit is enough to spoil the card. The call still returns true, so success
    // says nothing about the key having been right.
    other[5] ^= 1;
    GiftPacket wrong = sent;
    ASSERT_TRUE(GiftCipher_DecipherReceived(&wrong, other, &wrong.card, HEAP_ID_APPLICATION));
    EXPECT_NE(std::memcmp(&wrong.card, &packet.card, sizeof packet.card), 0);

    GiftPacket otherHeader = sent;
    // Only the id moves, from 77 to 78; the address and the enciphered card stay as sent.
    otherHeader.header.giftId = 78;
    ASSERT_TRUE(GiftCipher_DecipherReceived(&otherHeader, mine, &otherHeader.card, HEAP_ID_APPLICATION));
    EXPECT_NE(std::memcmp(&otherHeader.card, &packet.card, sizeof packet.card), 0) << "the header keys the body";
}

TEST_F(GiftCipherTest, AHeapWithoutRoomRefusesAndWritesNothing)
{
    constexpr u32 kTinyHeap = 91;
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kTinyHeap, 128), 0);
    const GiftPacket packet = test::MakeGiftPacket({});
    std::array<u8, GIFT_CARD_SIZE> out {};
    EXPECT_FALSE(GiftCipher_EncipherForSend(&packet, out.data(), kTinyHeap));
    EXPECT_EQ(out, (std::array<u8, GIFT_CARD_SIZE> {}));
    u16 crc = 0x1234;
    // Even a sum over 80 bytes needs more working room than the 128-byte heap can give, so the
    // refusal is reported through the return value.
    EXPECT_FALSE(GiftCipher_Crc16(&packet, 80, kTinyHeap, &crc));
    Heap_Destroy(kTinyHeap);
}

} // namespace
