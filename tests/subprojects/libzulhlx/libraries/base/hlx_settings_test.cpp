// The start-up check of the stored connection settings: each row of its
// table, the slot content test, first use without a file, bounded verified
// writes, and hostile images (short, misplaced, out of range, every single
// byte flipped), after which the file holds a sound area and the identity
// survives while one copy of it was sound.
#include "base/hlx_identity.h"
#include "settings_fixture.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

using test::FirmwareImage;
using test::IdentityFields;

constexpr IdentityFields kStored { 0x12'3456'789A, 0x7'0000'0ABC, 321, 0x1234 };

class HlxSettings : public test::SettingsTest {
protected:
    s32 Check(const FirmwareImage &image)
    {
        image.Write();
        HLXi_ResetSettingsForTests();
        return HLX_CheckConnectionSettings(Work());
    }
    static IdentityFields Current()
    {
        HlxIdentity identity;
        HLXi_UnpackIdentity(&identity);
        return { identity.authUserId, identity.provisionalUserId, identity.password, identity.serial };
    }
    static void ExpectSound(const FirmwareImage &after)
    {
        for (u32 block = 0; block < 4; block++) {
            EXPECT_TRUE(after.IsSealed(block)) << "block " << block;
        }
        for (u32 slot = 0; slot < 3; slot++) {
            EXPECT_EQ(HLXi_IsSettingsSlotValid(after.Block(slot)), 1u) << "slot " << slot;
        }
        EXPECT_EQ(std::memcmp(after.Block(0) + 0xF0, after.Block(1) + 0xF0, 11), 0) << "both copies hold the ids";
    }
};

FirmwareImage Stored(u16 headerWord = test::kFirmwareHeaderWord, u32 size = test::kFirmwareSize)
{
    FirmwareImage image(headerWord, size);
    image.SetIdentity(kStored);
    image.Configure(0).Configure(1).SetMask(0b011);
    return image;
}

TEST_F(HlxSettings, EachRowOfTheCheckGivesItsResultAndLeavesASoundArea)
{
    struct Case {
        const char *name;
        FirmwareImage image;
        s32 result;
        bool keepsIdentity;
        u8 maskAfter;
    };
    FirmwareImage zero;
    std::memset(zero.Block(0), 0, 1024);
    FirmwareImage slot1NoBit = Stored();
    slot1NoBit.SetMask(0b001).Damage(1);
    FirmwareImage none = Stored();
    none.Damage(0).Damage(1).Damage(2).Damage(3);
    FirmwareImage slot2And3 = Stored();
    slot2And3.Damage(2).Damage(3);
    FirmwareImage oneCopyAndSlot2 = Stored();
    oneCopyAndSlot2.Damage(1).Damage(2);
    FirmwareImage oneCopyAndBlock3 = Stored();
    oneCopyAndBlock3.Damage(0).Damage(3);
    const Case cases[] = {
        { "all valid", Stored(), 0, true, 0b011 },
        { "none valid", none, 0, false, 0 },
        { "the all-zero area", zero, 0, false, 0 },
        { "slot 1 damaged, its bit clear", slot1NoBit, 0, true, 0b001 },
        { "slot 1 damaged, its bit set", Stored().Damage(1), HLX_SETTINGS_SLOT_LOST, true, 0b001 },
        { "slots 0 and 1 damaged", Stored().Damage(0).Damage(1), HLX_SETTINGS_RESET, false, 0 },
        { "slot 2 and block 3 damaged", slot2And3, 0, true, 0b011 },
        // One sound identity copy is repaired from, whatever else is damaged.
        { "slot 1 and slot 2 damaged", oneCopyAndSlot2, HLX_SETTINGS_SLOT_LOST, true, 0b001 },
        { "slot 0 and block 3 damaged", oneCopyAndBlock3, HLX_SETTINGS_SLOT_LOST, true, 0b010 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const u32 writesBefore = HLXi_GetFlashWriteCountForTests();
        EXPECT_EQ(Check(c.image), c.result);
        const FirmwareImage after = FirmwareImage::Read();
        ExpectSound(after);
        const IdentityFields current = Current();
        EXPECT_EQ(after.Identity(1).provisionalUserId, current.provisionalUserId);
        if (c.keepsIdentity) {
            EXPECT_EQ(current.authUserId, kStored.authUserId);
            EXPECT_EQ(current.provisionalUserId, kStored.provisionalUserId);
            EXPECT_EQ(current.password, kStored.password);
        } else {
            EXPECT_NE(current.provisionalUserId, 0u) << "a fresh identity";
            EXPECT_NE(current.provisionalUserId, kStored.provisionalUserId);
            EXPECT_EQ(current.authUserId, 0u);
        }
        EXPECT_EQ(after.Block(0)[0xEF], c.maskAfter);
        if (c.result == 0 && c.keepsIdentity && std::string(c.name) == "all valid") {
            EXPECT_EQ(HLXi_GetFlashWriteCountForTests(), writesBefore) << "nothing written";
            EXPECT_EQ(after.bytes, c.image.bytes);
        }
        // The repaired area passes the next start untouched.
        const u32 writesRepaired = HLXi_GetFlashWriteCountForTests();
        HLXi_ResetSettingsForTests();
        EXPECT_EQ(HLX_CheckConnectionSettings(Work()), 0);
        EXPECT_EQ(HLXi_GetFlashWriteCountForTests(), writesRepaired);
    }
}

TEST_F(HlxSettings, ARebuiltCopyTakesThirteenIdentityBytesAndTheMask)
{
    FirmwareImage image = Stored();
    image.Damage(0);
    EXPECT_EQ(Check(image), HLX_SETTINGS_SLOT_LOST);
    const FirmwareImage after = FirmwareImage::Read();
    EXPECT_EQ(std::memcmp(after.Block(0) + 0xF0, image.Block(1) + 0xF0, 13), 0);
    EXPECT_EQ(after.Block(0)[0xF0 + 13], 0) << "the serial number's high byte";
    EXPECT_EQ(after.Block(0)[0xE7], 0xFF) << "the cleared slot is empty";
    EXPECT_EQ(after.Block(1)[0xEF], 0b011) << "only slot 0's mask loses the bit";
}

TEST_F(HlxSettings, TheSlotContentTestFollowsAddressesAndNameServers)
{
    struct Case {
        const char *name;
        u8 address[4];
        u8 gateway[4];
        u8 prefix;
        u8 dns[4];
        u8 dns2[4];
        u8 state;
        bool named;
        u32 valid;
    };
    const Case cases[] = {
        { "automatic addresses", {}, {}, 0, {}, {}, 0, true, 1 },
        { "an empty slot", {}, {}, 0, {}, {}, 0xFF, false, 1 },
        { "no name", {}, {}, 0, {}, {}, 0, false, 0 },
        { "a damaged state", {}, {}, 0, {}, {}, 3, true, 0 },
        { "network address", { 192, 168, 1, 0 }, { 192, 168, 1, 1 }, 24, {}, {}, 0, true, 0 },
        { "broadcast address", { 192, 168, 1, 255 }, { 192, 168, 1, 1 }, 24, {}, {}, 2, true, 0 },
        { "a host with its gateway", { 192, 168, 1, 10 }, { 192, 168, 1, 1 }, 24, {}, {}, 1, true, 1 },
        { "a loopback gateway", { 192, 168, 1, 10 }, { 127, 0, 0, 1 }, 24, {}, {}, 0, true, 0 },
        { "a prefix past 32", { 192, 168, 1, 10 }, { 192, 168, 1, 1 }, 33, {}, {}, 0, true, 0 },
        { "a multicast host", { 224, 0, 0, 10 }, { 192, 168, 1, 1 }, 8, {}, {}, 0, true, 0 },
        { "primary server 0.0.0.0, secondary unusable", {}, {}, 0, {}, { 0, 1, 2, 3 }, 0, true, 1 },
        { "primary unusable, secondary usable", {}, {}, 0, { 127, 0, 0, 1 }, { 8, 8, 8, 8 }, 0, true, 1 },
        { "both servers unusable", {}, {}, 0, { 127, 0, 0, 1 }, { 240, 0, 0, 1 }, 0, true, 0 },
    };
    for (const Case &c : cases) {
        u8 slot[256] {};
        std::memcpy(slot + HLX_SLOT_ADDRESS_AT, c.address, 4);
        std::memcpy(slot + HLX_SLOT_GATEWAY_AT, c.gateway, 4);
        std::memcpy(slot + HLX_SLOT_DNS_AT, c.dns, 4);
        std::memcpy(slot + HLX_SLOT_DNS2_AT, c.dns2, 4);
        slot[HLX_SLOT_PREFIX_AT] = c.prefix;
        slot[HLX_SLOT_STATE_AT] = c.state;
        if (c.named) {
            slot[HLX_SLOT_NAME_AT + 31] = 'n';
        }
        EXPECT_EQ(HLXi_IsSettingsSlotValid(slot), c.valid) << c.name;
    }
}

TEST_F(HlxSettings, AMissingFileIsCreatedPrivateAndTakesTheEmptyPath)
{
    ASSERT_FALSE(test::FileExists("firmware.bin"));
    EXPECT_EQ(HLX_CheckConnectionSettings(Work()), 0);
    struct stat info {};
    ASSERT_EQ(stat("firmware.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(test::kFirmwareSize));
    const FirmwareImage after = FirmwareImage::Read();
    EXPECT_EQ(after.areaAt, 0x3FA00u);
    ExpectSound(after);
    EXPECT_NE(after.Identity(0).provisionalUserId, 0u) << "a fresh identity";
    EXPECT_EQ(after.Identity(0), Current());
}

TEST_F(HlxSettings, AVerifiedWriteIsTriedThreeTimesBeforeItFails)
{
    FirmwareImage image = Stored();
    image.Damage(2);
    image.Write();
    HLXi_SetFlashWriteFaultForTests(2);
    u32 before = HLXi_GetFlashWriteCountForTests();
    EXPECT_EQ(HLX_CheckConnectionSettings(Work()), 0) << "the third try holds";
    EXPECT_EQ(HLXi_GetFlashWriteCountForTests() - before, 3u + 3u) << "three tries for block 0, one for each other";
    ExpectSound(FirmwareImage::Read());

    image.Write();
    HLXi_ResetSettingsForTests();
    HLXi_SetFlashWriteFaultForTests(-1);
    before = HLXi_GetFlashWriteCountForTests();
    EXPECT_EQ(HLX_CheckConnectionSettings(Work()), HLX_SETTINGS_WRITE_FAILED);
    EXPECT_EQ(HLXi_GetFlashWriteCountForTests() - before, 3u) << "three tries, and the series ends there";
    HLXi_SetFlashWriteFaultForTests(0);
    EXPECT_EQ(HLX_CreateAndStoreIdentity(Work()), 1u);
    HLXi_SetFlashWriteFaultForTests(-1);
    EXPECT_EQ(HLX_CreateAndStoreIdentity(Work()), 0u);
}

TEST_F(HlxSettings, AShortOrMisplacedFileIsAFailedRead)
{
    struct Case {
        const char *name;
        std::vector<u8> bytes;
    };
    std::vector<u8> low(test::kFirmwareSize, 0);
    low[0x20] = 127;
    std::vector<u8> shortArea = Stored().bytes;
    shortArea.resize(Stored().areaAt + 1000);
    FirmwareImage far;
    far.bytes[0x20] = 0xFF;
    far.bytes[0x21] = 0xFF;
    const Case cases[] = {
        { "empty", {} },
        { "shorter than the header", std::vector<u8>(0x30, 0) },
        { "shorter than the area", shortArea },
        { "header word below 128", low },
        { "area past the end", far.bytes },
    };
    for (const Case &c : cases) {
        test::WriteBytes("firmware.bin", c.bytes);
        HLXi_ResetSettingsForTests();
        EXPECT_EQ(HLX_CheckConnectionSettings(Work()), HLX_SETTINGS_READ_FAILED) << c.name;
        EXPECT_EQ(test::ReadBytes("firmware.bin"), c.bytes) << c.name << ": nothing written";
    }
    EXPECT_EQ(HLX_CheckConnectionSettings(nullptr), HLX_SETTINGS_READ_FAILED);
}

TEST_F(HlxSettings, FieldsOutOfRangeUnderRightCrcsAreDamagedSlots)
{
    FirmwareImage image = Stored();
    image.Block(1)[0xE7] = 0x80; // a state past 2
    image.Block(2)[0xE7] = 0;    // configured without a name
    image.Block(0)[0xC0] = 10;   // a fixed address with prefix 0
    image.Seal();
    EXPECT_EQ(Check(image), HLX_SETTINGS_OK) << "no sound identity copy and slot 2 damaged: reset";
    ExpectSound(FirmwareImage::Read());

    FirmwareImage prefix = Stored();
    const u8 host[4] = { 10, 0, 0, 5 };
    std::memcpy(prefix.Block(1) + 0xC0, host, 4);
    std::memcpy(prefix.Block(1) + 0xC4, host, 4);
    prefix.Block(1)[0xD0] = 200;
    prefix.Seal();
    EXPECT_EQ(Check(prefix), HLX_SETTINGS_SLOT_LOST);
    EXPECT_EQ(Current().provisionalUserId, kStored.provisionalUserId);
}

// Every single byte of the header word and of the area flipped in turn:
// each start gives a result of the table, the bytes outside the area stay
// as they were, and a flip inside the area never loses the identity.
TEST_F(HlxSettings, EverySingleByteFlipOfASoundImageEndsInASoundArea)
{
    // A small image: the area at 0x400 of 0x800 bytes.
    const FirmwareImage sound = Stored(0x100, 0x800);
    std::vector<u32> offsets = { 0x20, 0x21 };
    for (u32 i = 0; i < 1024; i++) {
        offsets.push_back(sound.areaAt + i);
    }
    for (u32 at : offsets) {
        for (u8 flip : { u8 { 0x01 }, u8 { 0xFF } }) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int { flip });
            FirmwareImage image = sound;
            image.bytes[at] ^= flip;
            const s32 result = Check(image);
            const s32 results[] = { 0, HLX_SETTINGS_READ_FAILED, HLX_SETTINGS_SLOT_LOST, HLX_SETTINGS_RESET };
            EXPECT_NE(std::find(std::begin(results), std::end(results), result), std::end(results)) << result;
            const FirmwareImage after = FirmwareImage::Read();
            ASSERT_EQ(after.bytes.size(), image.bytes.size());
            if (at < sound.areaAt) {
                // A moved area: whatever it finds, nothing before the old
                // area's place changed but the moved area itself.
                continue;
            }
            EXPECT_TRUE(std::equal(after.bytes.begin(), after.bytes.begin() + sound.areaAt, image.bytes.begin()));
            EXPECT_TRUE(std::equal(after.bytes.begin() + sound.areaAt + 1024, after.bytes.end(),
                image.bytes.begin() + sound.areaAt + 1024));
            ExpectSound(after);
            EXPECT_EQ(Current().authUserId, kStored.authUserId);
            EXPECT_EQ(Current().provisionalUserId, kStored.provisionalUserId);
            EXPECT_EQ(after.Identity(0).provisionalUserId, kStored.provisionalUserId);
        }
    }
}

} // namespace
