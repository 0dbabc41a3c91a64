// Friend entries and keys: a key's check ties it to its profile id and the
// game code, its text is twelve digits, each kind of entry names its
// profile or none, and the unique nick spells a login id.
#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "support/online_user_record_data.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr u32 kGame = 0x4A515841; // "JQXA"

// Builds a record by hand with just the fields the key functions need: the size, the kind bits of
// a login id entry at 16, the profile id at 28 and the game code at 36. The seal comes last
// because the check covers what was written before it.
std::array<u8, 64> RecordWithProfile(s32 profile, u32 game = kGame)
{
    std::array<u8, 64> record {};
    test::PutWord(record.data(), 0, 64);
    test::PutWord(record.data(), 16, 1u << 11);
    test::PutWord(record.data(), 28, static_cast<u32>(profile));
    test::PutWord(record.data(), 36, game);
    test::SealUserRecord(record.data());
    return record;
}

// Word 0 holds 11 bits of the user id with the kind in the two bits above: 1 login id, 2 friend
// key, 3 profile id. For a login id, word 1 is the rest of the user id and word 2 the player; for
// a profile id, word 1 is the id.
std::array<u8, 12> Entry(u32 word0, u32 word1, u32 word2)
{
    std::array<u8, 12> entry {};
    test::PutWord(entry.data(), 0, word0);
    test::PutWord(entry.data(), 4, word1);
    test::PutWord(entry.data(), 8, word2);
    return entry;
}

// A key carries the profile id in its low word and a seven-bit check in bits 32 to 38. The check
// covers the game code as well, so a key made for one game fails against another game's record.
TEST(HlxFriendKey, AKeyHoldsOnlyWithItsOwnCheckProfileAndGame)
{
    // The check of profile 1234: CRC-8 0x17 of D2 04 00 00 41 58 51 4A.
    const auto own = RecordWithProfile(1234);
    // 0x17 already fits in seven bits and goes in unchanged, giving 98784249042 in decimal.
    const u64 key = u64 { 0x17 } << 32 | 1234;
    EXPECT_EQ(HLX_GetOwnFriendKey(own.data()), key);
    // Bytes "12345678": CRC-8 0xC7, seven bits 0x47.
    const auto digits = RecordWithProfile(0x34333231, 0x38373635);
    EXPECT_EQ(HLX_GetOwnFriendKey(digits.data()), u64 { 0x47 } << 32 | 0x34333231);
    // Each bad key breaks one rule. In the row with bits above 38, the check and the profile id
    // are still right, so only a limit on the key's range can refuse it.
    const struct {
        const char *name;
        const void *record;
        u64 key;
        u32 valid;
    } cases[] = {
        { "its own key", own.data(), key, 1 },
        { "another check", own.data(), key ^ (u64 { 1 } << 32), 0 },
        { "another profile under the same check", own.data(), key + 1, 0 },
        { "bit 31 set", own.data(), key | 0x8000'0000u, 0 },
        { "bit 31 set, whatever the high word", own.data(), HLXi_MakeFriendKey(1, kGame) | 0x8000'0000u, 0 },
        { "bits above 38", own.data(), key | u64 { 1 } << 40, 0 },
        { "another game's record", digits.data(), key, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLX_IsValidFriendKey(c.record, c.key), c.valid) << c.name;
    }
    EXPECT_EQ(HLX_GetOwnFriendKey(RecordWithProfile(0).data()), 0u) << "no profile, no key";
}

// The largest key of 39 bits is 549755813887, so twelve digits hold any key, and shorter numbers
// are padded with zeros.
TEST(HlxFriendKey, TheTextIsTwelveDigitsThatParseBack)
{
    const auto own = RecordWithProfile(1);
    const u64 key = HLX_GetOwnFriendKey(own.data());
    char text[HLX_FRIEND_KEY_TEXT_SIZE];
    HLX_FormatFriendKey(text, key);
    // 3 times 2^32 is 12884901888, and adding profile 1 gives the eleven digits behind the leading
    // zero.
    EXPECT_STREQ(text, "012884901889") << "profile 1, check 3, leading zero";
    EXPECT_EQ(HLX_ParseFriendKey(text), key);
    EXPECT_EQ(HLX_IsValidFriendKey(own.data(), HLX_ParseFriendKey(text)), 1u);
    // Changing any one digit gives a key that fails (no collision here).
    for (u32 i = 0; i < 12; i++) {
        std::string changed = text;
        // A 9 becomes 0, so the text stays twelve digits and still parses. The refusal therefore
        // comes from the key's check and not from the parser.
        changed[i] = changed[i] == '9' ? '0' : static_cast<char>(changed[i] + 1);
        EXPECT_EQ(HLX_IsValidFriendKey(own.data(), HLX_ParseFriendKey(changed.c_str())), 0u) << changed;
    }
    // Parsing wants a digit in each of the first twelve places and ignores what follows. It does
    // not judge the key: 999999999999 is more than 39 bits can hold and is still returned, so a
    // caller has to validate the result separately.
    const struct {
        const char *text;
        u64 key;
    } parses[] = {
        { "01288490188a", 0 },
        { "01288490188", 0 },
        { " 12884901889", 0 },
        { "999999999999", 999'999'999'999 },
        { "0128849018891", 12'884'901'889 },
    };
    for (const auto &p : parses) {
        EXPECT_EQ(HLX_ParseFriendKey(p.text), p.key) << p.text;
    }
    EXPECT_EQ(HLX_ParseFriendKey(nullptr), 0u);
}

TEST(HlxFriendEntry, EachKindNamesItsProfileOrNone)
{
    const auto own = RecordWithProfile(50);
    // The key belongs to another profile of the same game. The own record supplies only the game
    // code for its check.
    const u64 good = HLX_GetOwnFriendKey(RecordWithProfile(777).data());
    std::array<u8, 12> fromKey {};
    HLX_CreateFriendKeyEntry(fromKey.data(), good);
    std::array<u8, 12> badKey {};
    // Bit 33 lies within the check, so the profile id 777 is intact but must not be given out.
    HLX_CreateFriendKeyEntry(badKey.data(), good ^ (u64 { 1 } << 33));
    // Validity depends on the kind alone: an entry with a failing key is valid yet names profile
    // 0, while one of kind 0 is invalid even with content. A login id gives -1, which keeps it
    // apart from the 0 for no profile.
    const struct {
        const char *name;
        std::array<u8, 12> entry;
        s32 profile;
        u32 valid;
    } cases[] = {
        { "a profile id", Entry(3u << 11, 900, 0), 900, 1 },
        { "a friend key", fromKey, 777, 1 },
        { "a friend key whose check fails", badKey, 0, 1 },
        { "a login id", Entry(1u << 11 | 5, 6, 7), -1, 1 },
        { "an empty entry", Entry(0, 0, 0), 0, 0 },
        { "an empty entry with content", Entry(0, 0, 1), 0, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLX_GetProfileIdOfEntry(own.data(), c.entry.data()), c.profile) << c.name;
        EXPECT_EQ(HLX_IsValidFriendEntry(c.entry.data()), c.valid) << c.name;
    }
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(fromKey.data()), good);
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Entry(3u << 11, 900, 0).data()), 0u);
    // Three entries of 12 bytes, with only the middle one filled. The zeroed ones are of kind 0
    // and are not counted.
    std::array<u8, 36> list {};
    std::copy(fromKey.begin(), fromKey.end(), list.begin() + 12);
    EXPECT_EQ(HLX_CountValidFriendEntries(list.data(), 3), 1u);
    EXPECT_EQ(HLX_CountValidFriendEntries(nullptr, 3), 0u);
}

TEST(HlxFriendEntry, SamenessComparesTheKindsContentOnly)
{
    // What counts depends on the kind: word 1 alone for profile ids, all of the user id and the
    // player for login ids. Entries of different kinds differ even with equal words, and two empty
    // entries are not the same.
    const struct {
        const char *name;
        std::array<u8, 12> a;
        std::array<u8, 12> b;
        u32 same;
    } cases[] = {
        { "profile ids, other bits aside", Entry(3u << 11, 9, 1), Entry(3u << 11 | 1u << 13, 9, 2), 1 },
        { "other profile ids", Entry(3u << 11, 9, 0), Entry(3u << 11, 8, 0), 0 },
        { "login ids", Entry(1u << 11 | 5, 6, 7), Entry(1u << 11 | 5, 6, 7), 1 },
        { "login ids of other players", Entry(1u << 11 | 5, 6, 7), Entry(1u << 11 | 5, 6, 8), 0 },
        { "login ids of other users", Entry(1u << 11 | 4, 6, 7), Entry(1u << 11 | 5, 6, 7), 0 },
        { "keys", Entry(2u << 11, 1, 3), Entry(2u << 11, 1, 3), 1 },
        { "other kinds", Entry(2u << 11, 9, 0), Entry(3u << 11, 9, 0), 0 },
        { "empty entries", Entry(0, 0, 0), Entry(0, 0, 0), 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HLX_IsSameFriendEntry(c.a.data(), c.b.data()), c.same) << c.name;
    }
}

TEST(HlxFriendEntry, FlagsKeepTheirBitsAndTheMutualFlagOnlyProfileIds)
{
    // All 11 user id bits start set, so a flag or kind change that spilled into them would show in
    // the last check.
    auto entry = Entry(1u << 11 | 0x7FF, 0, 0);
    // The flags fill the 21 bits above the user id, 11 + 21 = 32. Flag bit 21 would be shifted out
    // of the word, so it is refused with 0 and the kind stays.
    EXPECT_EQ(HLXi_SetFriendEntryFlags(entry.data(), 1u << 21), 0u) << "a bit past the 21";
    EXPECT_EQ(HLXi_GetFriendEntryKind(entry.data()), 1u);
    HLXi_SetMutualFriend(entry.data(), 1);
    EXPECT_EQ(HLX_IsMutualFriend(entry.data()), 0u) << "a login id has no mutual flag";
    HLXi_SetFriendEntryKind(entry.data(), HLX_FRIEND_ENTRY_PROFILE);
    HLXi_SetMutualFriend(entry.data(), 1);
    EXPECT_EQ(HLX_IsMutualFriend(entry.data()), 1u);
    // Setting the kind must rewrite its two bits only, or the mutual flag set just before would be
    // lost.
    HLXi_SetFriendEntryKind(entry.data(), HLX_FRIEND_ENTRY_PROFILE);
    EXPECT_EQ(HLX_IsMutualFriend(entry.data()), 1u) << "the kind changed, the flag kept";
    EXPECT_EQ(test::Word(entry.data(), 0) & 0x7FF, 0x7FFu) << "the user id bits untouched";
}

TEST(HlxUniqueNick, ALoginIdSpellsUserIdGameAndPlayer)
{
    const auto record = RecordWithProfile(0);
    std::array<u8, 12> entry {};
    HLXi_CreateLoginIdEntry(entry.data(), 0x123'4567'89AB, 0xDEADBEEF);
    EXPECT_EQ(HLXi_GetEntryUserId(entry.data()), 0x123'4567'89ABu);
    char nick[HLX_UNIQUE_NICK_SIZE];
    HLXi_EntryToUniqueNick(record.data(), entry.data(), nick);
    // The user id takes nine base-32 digits, 14d2mf2db, then come the game code's four characters
    // from the record, then seven digits for the player, 3farfnf. Digits run from 0 to 9 and on to
    // v; nine of them hold 45 bits, enough for the 43-bit user id, and seven hold 35 for the
    // 32-bit player id.
    EXPECT_STREQ(nick, "14d2mf2dbJQXA3farfnf");
}

} // namespace
