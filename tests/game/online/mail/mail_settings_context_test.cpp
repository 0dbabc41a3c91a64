// The mail settings context: the address entry's results, the numbers the
// keypads give, the address built from an entry and split again, the
// profile record's bytes and the registration stored in the mail block.
#include "game/online/mail/mail_settings.h"

#include "game/data/link/mail_block.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives typed digits as the screens receive them from a keypad: 289 is the character for 0, so
// "42" becomes 293, 291 and the end code 0xFFFF. An empty string gives the end code alone, which
// stands for nothing typed.
std::vector<u16> Entry(const std::string &digits)
{
    std::vector<u16> out;
    for (char c : digits) {
        out.push_back(static_cast<u16>(289 + (c - '0')));
    }
    out.push_back(0xFFFF);
    return out;
}

struct MailContextTest : testing::Test {
    MailSettingsContext context {};
    void SetUp() override
    {
        // Zeroed memory has no end code at the front of firstEntry, so the next line sets one to
        // say that no first entry is held. The address's prefix and domain live outside the
        // context and outlast a test, which is why they go back to their defaults here too.
        std::memset(&context, 0, sizeof context);
        context.firstEntry[0] = 0xFFFF;
        MailAddress_SetParts(nullptr, nullptr);
    }
};

} // namespace

// Each row types one entry after the rows before it in the same context.
TEST_F(MailContextTest, AddressEntriesAreTakenFirstThenComparedAndADifferenceStartsAgain)
{
    struct Row {
        const char *typed;
        u32 result;
    };
    // The order of the rows matters because the context remembers the entry before. A confirmed
    // pair is finished, so 1111222233334444 counts as a new first entry, and 1111222233334445 is
    // then compared with it and differs in the last digit.
    const Row rows[] = {
        { "0000000000000000", MAIL_ENTRY_ALL_ZERO },
        { "1234567890123456", MAIL_ENTRY_FIRST },
        { "1234567890123456", MAIL_ENTRY_CONFIRMED },
        { "1111222233334444", MAIL_ENTRY_FIRST },
        { "1111222233334445", MAIL_ENTRY_DIFFERENT },
        { "9999888877776666", MAIL_ENTRY_FIRST }, // after a difference: a new first entry
        { "0000000000000000", MAIL_ENTRY_ALL_ZERO },
        { "5555666677778888", MAIL_ENTRY_FIRST }, // zeros keep no first entry
        { "5555666677778888", MAIL_ENTRY_CONFIRMED },
    };
    for (const Row &row : rows) {
        MailSettingsContext_TakeAddressEntry(&context, Entry(row.typed).data());
        EXPECT_EQ(MailSettingsContext_GetEntryResult(&context), row.result) << row.typed;
    }
    char address[64];
    // Confirming leaves the digits in firstEntry, and the address is built from there.
    MailAddress_Build(context.firstEntry, address, sizeof address);
    EXPECT_STREQ(address, "z5555666677778888@post.zirbel.test");
}

TEST_F(MailContextTest, SixteenZerosAndTheEmptyEntryAreAllZero)
{
    EXPECT_EQ(MailAddress_IsAllZero(Entry("0000000000000000").data()), 1u);
    // An entry without digits has no digit other than 0, so it gets the same answer as sixteen
    // zeros. The two rows below show that a single 1 at either end is enough to change it.
    EXPECT_EQ(MailAddress_IsAllZero(Entry("").data()), 1u);
    EXPECT_EQ(MailAddress_IsAllZero(Entry("0000000000000001").data()), 0u);
    EXPECT_EQ(MailAddress_IsAllZero(Entry("1000000000000000").data()), 0u);
}

TEST_F(MailContextTest, TheConfirmationKeepsTheLastFourDigitsAndThePasswordAllFour)
{
    // Seven digits go in and the last four stay: 1234567 gives 4567. The number carries no leading
    // zeros, so 9990012 gives 12, and a later entry replaces the earlier one.
    MailSettingsContext_TakeConfirmEntry(&context, Entry("1234567").data());
    EXPECT_EQ(MailSettingsContext_GetMailCode(&context), 4567u);
    MailSettingsContext_TakeConfirmEntry(&context, Entry("9990012").data());
    EXPECT_EQ(MailSettingsContext_GetMailCode(&context), 12u);
    MailSettingsContext_TakePasswordEntry(&context, Entry("0420").data());
    EXPECT_EQ(MailSettingsContext_GetPassword(&context), 420u);
    MailSettingsContext_TakePasswordEntry(&context, Entry("9999").data());
    EXPECT_EQ(MailSettingsContext_GetPassword(&context), 9999u);
}

TEST(MailAddress, SplitDigitsGivesFourNumbersAndStopsAtTheEnd)
{
    struct Row {
        const char *address;
        u32 size;
        u32 numbers[4];
    };
    const Row rows[] = {
        { "z1234567890123456@post.zirbel.test", 52, { 1234, 5678, 9012, 3456 } },
        // Digits of the domain are never reached.
        { "a0001000200030004@mail9.test77", 52, { 1, 2, 3, 4 } },
        // Fewer than sixteen: what there is, 0 for the rest.
        { "z123456@x.test", 52, { 1234, 56, 0, 0 } },
        { "", 52, { 0, 0, 0, 0 } },
        // A size that ends before the NUL ends there too.
        { "z12345678", 5, { 1234, 0, 0, 0 } },
    };
    for (const Row &row : rows) {
        // Filled with 7 beforehand, so that a number the split leaves unwritten shows up where 0
        // is expected.
        u32 out[4] = { 7, 7, 7, 7 };
        MailAddress_SplitDigits(row.address, row.size, out);
        EXPECT_EQ(std::vector<u32>(out, out + 4), std::vector<u32>(row.numbers, row.numbers + 4)) << row.address;
    }
    // No NUL within the size: nothing past it is read (ASan).
    std::vector<char> full(8, '9');
    u32 out[4];
    MailAddress_SplitDigits(full.data(), static_cast<u32>(full.size()), out);
    // The text has no prefix letter, and its first 9 still counts. Leaving out the first character
    // unseen would give 9999 and 999 instead.
    EXPECT_EQ(out[0], 9999u);
    EXPECT_EQ(out[1], 9999u);
}

TEST(MailAddress, PrefixAndDomainSettingsKeepTheAddressWithinTheBlock)
{
    struct Row {
        const char *prefix;
        const char *domain;
        const char *address;
    };
    // One prefix letter, sixteen digits, the @ and 33 characters of domain make 51, the greatest
    // length. A domain of 34 would make 52 and is refused.
    const std::string longest(33, 'd');
    const std::string tooLong(34, 'd');
    // Prefix and domain are judged apart: the last row keeps its k while its domain falls back. A
    // refused part returns to the default, not to the value of the row before, as the second row
    // shows after q and example.test.
    const Row rows[] = {
        { "q", "example.test", "q1111222233334444@example.test" },
        { "7", "a b", "z1111222233334444@post.zirbel.test" }, // neither taken
        { "k", longest.c_str(), nullptr },
        { "k", tooLong.c_str(), "k1111222233334444@post.zirbel.test" },
    };
    const std::vector<u16> entry = Entry("1111222233334444");
    for (const Row &row : rows) {
        MailAddress_SetParts(row.prefix, row.domain);
        char address[MAIL_BLOCK_ADDRESS_SIZE];
        MailAddress_Build(entry.data(), address, sizeof address);
        if (row.address != nullptr) {
            EXPECT_STREQ(address, row.address);
        } else {
            EXPECT_EQ(std::strlen(address), MAIL_ADDRESS_MAX_LENGTH) << "the longest domain fills the block";
            EXPECT_EQ(std::string(address), "k1111222233334444@" + longest);
        }
    }
    // These settings outlive the test, and a plain TEST has no fixture to reset them for the next
    // one.
    MailAddress_SetParts(nullptr, nullptr);
}

TEST_F(MailContextTest, TheProfileRecordAndTheStoredRegistrationHaveTheirBytes)
{
    test::TempDir dir;
    context.save = test::StartSaveContainer();
    ASSERT_NE(context.save, nullptr);
    MailBlock_Erase(context.save);
    // The profile takes its address from firstEntry, so an entry has to come before the build; a
    // single one, not yet confirmed, is enough. The fixed seed makes the code drawn in the build
    // the same in each run.
    MailSettingsContext_TakeAddressEntry(&context, Entry("1234567890123456").data());
    Random_SetSeed(77);
    MailSettingsContext_BuildProfile(&context);
    // Points into the context, so the confirmation code written further down is seen through it
    // without fetching it again.
    const u8 *p = context.profile;
    EXPECT_EQ(p[0], 12);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p + 36)), "z1234567890123456@post.zirbel.test");
    // The address is 34 characters long and starts at byte 36, so bytes 70 to 91 are the unused
    // end of its field.
    for (u32 i = 36 + 34; i < 92; i++) {
        EXPECT_EQ(p[i], 0) << "the address's rest is zero at " << i;
    }
    for (u32 i = 24; i < 36; i++) {
        EXPECT_EQ(p[i], 0) << i;
    }
    EXPECT_EQ(p[92] | p[93] << 8 | p[94] << 16 | p[95] << 24, 1) << "the block's setting (1 when erased)";
    const u16 code = static_cast<u16>(p[96] | p[97] << 8);
    EXPECT_LT(code, 1000);
    EXPECT_EQ(code, context.randomCode);
    // Until a confirmation code is set, its two bytes read 0xFFFF, which no four-digit code can
    // be.
    EXPECT_EQ(p[98], 0xFF);
    EXPECT_EQ(p[99], 0xFF);
    const u32 id = TrainerInfo_GetId(SaveData_GetTrainerInfo(context.save));
    EXPECT_EQ(static_cast<u32>(p[4] | p[5] << 8 | p[6] << 16 | p[7] << 24), id);

    MailSettingsContext_TakeConfirmEntry(&context, Entry("0004321").data());
    // Taking the entry keeps the number in the context; this call puts it into the record, low
    // byte first: 4321 is 0x10E1, stored as E1 10.
    MailSettingsContext_SetConfirmCode(&context);
    EXPECT_EQ(p[98] | p[99] << 8, 4321);

    MailSettingsContext_TakePasswordEntry(&context, Entry("0815").data());
    MailSettingsContext_StoreRegistration(&context);
    // The address opens the block, so the offsets below count from its start: the drawn code at
    // 56, the confirmation code at 58 and the password at 60.
    const auto *block = static_cast<const u8 *>(static_cast<const void *>(MailBlock_GetAddress(context.save)));
    EXPECT_STREQ(reinterpret_cast<const char *>(block), "z1234567890123456@post.zirbel.test");
    EXPECT_EQ(block[56] | block[57] << 8, code);
    EXPECT_EQ(block[58] | block[59] << 8, 4321);
    // The password stays in the clear, as saved games hold it.
    EXPECT_EQ(block[60] | block[61] << 8 | block[62] << 16 | block[63] << 24, 815);
    EXPECT_EQ(MailBlock_IsRegistered(context.save), 1u);
}
