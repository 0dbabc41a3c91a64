// The online client's friend keys and codes and the own user data as the
// stand-in makes them: a code's check ties it to its profile and the
// product, a code key names its profile only while its check holds, and a
// fresh record is sealed with a pseudo login id and no profile.
#include "game/online/online_friend_key.h"
#include "game/online/online_user_record.h"
#include "support/online_user_record_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

constexpr u32 kProduct = 0x4A515841;

// A sealed record holding a confirmed login id and the profile.
std::array<u8, 64> RecordWithProfile(s32 profile, u32 product = kProduct)
{
    std::array<u8, 64> record {};
    test::PutWord(record.data(), 0, 64);
    test::PutWord(record.data(), 16, 1u << 11);
    test::PutWord(record.data(), 28, static_cast<u32>(profile));
    test::PutWord(record.data(), 36, product);
    test::SealUserRecord(record.data());
    return record;
}

std::array<u8, 12> Key(u32 word0, u32 word1, u32 word2)
{
    std::array<u8, 12> key {};
    test::PutWord(key.data(), 0, word0);
    test::PutWord(key.data(), 4, word1);
    test::PutWord(key.data(), 8, word2);
    return key;
}

TEST(OnlineFriendKey, ACodeHoldsOnlyWithItsOwnCheckProfileAndProduct)
{
    // The check of profile 1234 with the product: CRC-8 0x17 of the bytes
    // D2 04 00 00 41 58 51 4A.
    const auto own = RecordWithProfile(1234);
    const u64 code = u64 { 0x17 } << 32 | 1234;
    EXPECT_EQ(HLX_GetOwnFriendCode(own.data()), code);
    // Bytes "12345678": CRC-8 0xC7, seven bits 0x47.
    const auto digits = RecordWithProfile(0x34333231, 0x38373635);
    EXPECT_EQ(HLX_GetOwnFriendCode(digits.data()), u64 { 0x47 } << 32 | 0x34333231);
    const struct {
        const char *name;
        const void *userData;
        u64 code;
        u32 valid;
    } cases[] = {
        { "its own code", own.data(), code, 1 },
        { "another check", own.data(), code ^ (u64 { 1 } << 32), 0 },
        { "another profile under the same check", own.data(), code + 1, 0 },
        { "a negative profile", own.data(), u64 { 0x8000'0000u }, 0 },
        { "another product's user data", digits.data(), code, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLX_IsFriendCodeValid(c.userData, c.code), c.valid) << c.name;
    }
    EXPECT_EQ(HLX_GetOwnFriendCode(RecordWithProfile(0).data()), 0u) << "no profile, no code";
}

TEST(OnlineFriendKey, EachKindOfKeyNamesItsProfileOrNone)
{
    const auto own = RecordWithProfile(50);
    const u64 good = HLX_GetOwnFriendCode(RecordWithProfile(777).data());
    std::array<u8, 12> fromCode {};
    HLX_MakeFriendKeyFromCode(fromCode.data(), good);
    std::array<u8, 12> badCode {};
    HLX_MakeFriendKeyFromCode(badCode.data(), good ^ (u64 { 1 } << 33));
    const struct {
        const char *name;
        std::array<u8, 12> key;
        s32 profile;
    } cases[] = {
        { "a profile key", Key(3u << 11, 900, 0), 900 },
        { "a code key", fromCode, 777 },
        { "a code key whose check fails", badCode, 0 },
        { "a login id", Key(1u << 11 | 5, 6, 7), -1 },
        { "an empty key", Key(0, 0, 0), 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLX_GetFriendKeyProfileId(own.data(), c.key.data()), c.profile) << c.name;
    }
    EXPECT_EQ(HLX_IsFriendKeyValid(Key(0, 0, 0).data()), 0u);
    EXPECT_EQ(HLX_IsFriendKeyValid(Key(0, 0, 1).data()), 1u);
    EXPECT_EQ(HLX_IsSameFriendKey(fromCode.data(), fromCode.data()), 1u);
    EXPECT_EQ(HLX_IsSameFriendKey(fromCode.data(), badCode.data()), 0u);
}

TEST(OnlineFriendKey, AFreshRecordIsSealedWithAPseudoLoginIdAndNoProfile)
{
    std::array<u8, 64> record;
    record.fill(0xEE);
    HLX_CreateUserData(record.data(), kProduct);
    EXPECT_EQ(HLX_CheckUserData(record.data()), 1u);
    EXPECT_EQ(record[32] & 1, 1) << "changed until sealed";
    HLX_SealUserData(record.data());
    EXPECT_EQ(HLX_CheckUserData(record.data()), 1u);
    EXPECT_EQ(record[32] & 1, 0);
    EXPECT_EQ(record[0], 64);
    EXPECT_EQ((record[5] >> 3) & 3, 1) << "the pseudo login id is a login id";
    EXPECT_EQ(std::memcmp(&record[36], "\x41\x58\x51\x4A", 4), 0) << "the product code";
    EXPECT_EQ(HLX_CheckHasProfile(record.data()), 0u);
    EXPECT_EQ(record[40], 0) << "the reserved bytes are cleared";
    record[40] ^= 1;
    EXPECT_EQ(HLX_CheckUserData(record.data()), 0u) << "a damaged record";

    // The own key: the record's first bytes without a profile, a profile
    // key with one.
    HLX_CreateUserData(record.data(), kProduct);
    std::array<u8, 12> key {};
    HLX_GetOwnFriendKey(record.data(), key.data());
    EXPECT_EQ(std::memcmp(key.data(), record.data(), 12), 0);
    EXPECT_EQ(HLX_GetFriendKeyProfileId(record.data(), key.data()), 0);
    const auto confirmed = RecordWithProfile(4321);
    HLX_GetOwnFriendKey(confirmed.data(), key.data());
    EXPECT_EQ(key, Key(3u << 11, 4321, 0));
}

} // namespace
