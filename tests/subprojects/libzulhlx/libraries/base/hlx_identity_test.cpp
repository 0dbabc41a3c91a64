// The console's identity: its bit layout, the provisional user id's
// scramble and inverse, creation from a stored serial number or a drawn
// one, writing into both copies, confirmation, and the start-up's results.
#include "base/hlx_identity.h"
#include "settings_fixture.h"

#include <cstring>
#include <set>

namespace {

using test::FirmwareImage;
using test::IdentityFields;

class HlxIdentityTest : public test::SettingsTest {};

TEST(HlxIdentityBits, TheBlockPacksEachFieldAtItsBits)
{
    const HlxIdentity identity { 0x7FF'FFFF'FFFF, 0x2AA'AAAA'AAAA, 999, 0xBEEF };
    u8 block[HLX_IDENTITY_BLOCK_SIZE];
    HLXi_EncodeIdentityBlock(&identity, block);
    EXPECT_EQ(test::ReadIdentityBlock(block), (IdentityFields { 0x7FF'FFFF'FFFF, 0x2AA'AAAA'AAAA, 999, 0xBEEF }));
    HlxIdentity back {};
    HLXi_DecodeIdentityBlock(block, &back);
    EXPECT_EQ(back.authUserId, identity.authUserId);
    EXPECT_EQ(back.provisionalUserId, identity.provisionalUserId);
    EXPECT_EQ(back.password, identity.password);
    EXPECT_EQ(back.serial, identity.serial);
}

TEST(HlxIdentityScramble, TheInverseGivesBackEveryInput)
{
    struct Case {
        u16 serial;
        u32 device;
        u32 vendor;
        u32 kind;
    };
    const Case cases[] = { { 0, 0, 0, 0 }, { 1, 0, 0, 0 }, { 0xFFFF, 0xFF'FFFF, 1, 3 }, { 6, 0x12'3456, 1, 0 },
        { 0x8000, 0x80'0001, 0, 2 } };
    std::set<u64> ids;
    for (const Case &c : cases) {
        const u64 id = HLXi_ScrambleUserId(c.serial, c.device, c.vendor, c.kind);
        EXPECT_EQ(id & ~HLX_USER_ID_MASK, 0u);
        ids.insert(id);
        u16 serial = 0;
        u32 device = 0;
        u32 vendor = 0;
        u32 kind = 0;
        HLXi_UnscrambleUserId(id, &serial, &device, &vendor, &kind);
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(device, c.device);
        EXPECT_EQ(vendor, c.vendor);
        EXPECT_EQ(kind, c.kind);
    }
    EXPECT_EQ(ids.size(), std::size(cases)) << "distinct inputs, distinct ids";
    EXPECT_NE(HLXi_ScrambleUserId(6, 0x12'3456, 1, 0), (u64 { 6 } << 27 | u64 { 0x12'3456 } << 3 | 4))
        << "not the plain value";
}

TEST_F(HlxIdentityTest, ACreatedIdentityCarriesTheNextSerialNumber)
{
    const HlxIdentity stored { 0x55, 0x66, 7, 5 };
    HLXi_PackIdentity(&stored);
    HlxIdentity created {};
    ASSERT_EQ(HLXi_CreateIdentity(&created), 1u);
    EXPECT_EQ(created.serial, 6);
    EXPECT_EQ(created.authUserId, 0u);
    EXPECT_LT(created.password, 1000);
    u16 serial = 0;
    u32 device = 0;
    u32 vendor = 0;
    u32 kind = 0;
    HLXi_UnscrambleUserId(created.provisionalUserId, &serial, &device, &vendor, &kind);
    EXPECT_EQ(serial, 6);
    EXPECT_EQ(kind, 0u);
    HlxIdentity current {};
    HLXi_UnpackIdentity(&current);
    EXPECT_EQ(current.serial, 5) << "nothing stored by creating";

    HlxIdentity again {};
    ASSERT_EQ(HLXi_RecreateIdentity(&again), 1u);
    EXPECT_NE(again.serial, 5) << "a drawn serial number other than the previous one";
    EXPECT_NE(again.provisionalUserId, 0u);
}

TEST_F(HlxIdentityTest, StartUpGivesANewUserIdOnceThenKeepsIt)
{
    // Sound settings, empty slots, no ids: 1, then 0 with the same identity.
    FirmwareImage().Write();
    EXPECT_EQ(HLX_Init(Work()), HLX_INIT_NEW_USER_ID);
    const IdentityFields first = FirmwareImage::Read().Identity(0);
    EXPECT_NE(first.provisionalUserId, 0u);
    EXPECT_EQ(FirmwareImage::Read().Identity(1), first);
    HLXi_ResetSettingsForTests();
    EXPECT_EQ(HLX_Init(Work()), HLX_INIT_SOUND);
    EXPECT_EQ(FirmwareImage::Read().Identity(0), first);
    HlxIdentityIds ids {};
    HLX_GetIdentity(&ids);
    EXPECT_EQ(ids.provisionalUserId, first.provisionalUserId);
    EXPECT_EQ(ids.hasAuthUserId, 0u);
}

TEST_F(HlxIdentityTest, StartUpResultsFollowTheCheck)
{
    struct Case {
        const char *name;
        FirmwareImage image;
        s32 result;
    };
    FirmwareImage stored;
    stored.SetIdentity({ 0, 0x123, 1, 2 }).Configure(0).Configure(1).SetMask(0b011);
    FirmwareImage storedDamaged = stored;
    storedDamaged.Damage(1);
    FirmwareImage noIdsDamaged;
    noIdsDamaged.Configure(0).Configure(1).SetMask(0b011).Damage(1);
    const Case cases[] = {
        { "sound with an id", stored, HLX_INIT_SOUND },
        { "slot 1 configured and damaged", storedDamaged, HLX_INIT_DAMAGED },
        { "slot 1 damaged, no ids", noIdsDamaged, HLX_INIT_DAMAGED_NEW_USER_ID },
    };
    for (const Case &c : cases) {
        c.image.Write();
        HLXi_ResetSettingsForTests();
        EXPECT_EQ(HLX_Init(Work()), c.result) << c.name;
    }
    // Unreadable: damaged, and an identity made in memory all the same.
    test::WriteBytes("firmware.bin", {});
    HLXi_ResetSettingsForTests();
    EXPECT_EQ(HLX_Init(Work()), HLX_INIT_DAMAGED_NEW_USER_ID);
}

TEST_F(HlxIdentityTest, ConfirmingMovesTheProvisionalIdIntoTheAuthenticatedOne)
{
    FirmwareImage().SetIdentity({ 0, 0x4567, 12, 3 }).Write();
    ASSERT_EQ(HLX_CheckConnectionSettings(Work()), 0);
    HlxIdentity reply { 0, 0x4567, 12, 3 };
    ASSERT_EQ(HLX_ConfirmIdentity(&reply, Work()), 1u);
    EXPECT_EQ(HLX_GetStoredUserId(), 0x4567u);
    const FirmwareImage after = FirmwareImage::Read();
    for (u32 slot = 0; slot < 2; slot++) {
        EXPECT_EQ(after.Identity(slot), (IdentityFields { 0x4567, 0x4567, 12, 3 }));
        EXPECT_TRUE(after.IsSealed(slot));
    }
}

TEST_F(HlxIdentityTest, ErasingEmptiesACopyAndTheNextCheckRebuildsIt)
{
    FirmwareImage().SetIdentity({ 0x99, 0x77, 5, 4 }).Write();
    ASSERT_EQ(HLX_CheckConnectionSettings(Work()), 0);
    HLX_EraseStoredSettings(Work(), 1);
    FirmwareImage after = FirmwareImage::Read();
    EXPECT_TRUE(after.IsSealed(0));
    EXPECT_EQ(after.Identity(0).authUserId, 0u);
    EXPECT_EQ(after.Identity(0).provisionalUserId, 0u);
    EXPECT_EQ(after.Identity(1).authUserId, 0x99u);
    HLX_EraseStoredSettings(Work(), 3);
    after = FirmwareImage::Read();
    EXPECT_FALSE(after.IsSealed(0) && after.Block(0)[0xE7] == 0xFF) << "block 0 zeroed";
    HLXi_ResetSettingsForTests();
    EXPECT_EQ(HLX_CheckConnectionSettings(Work()), 0);
    HlxIdentityIds ids {};
    HLX_GetIdentity(&ids);
    EXPECT_EQ(ids.authUserId, 0x99u) << "rebuilt from the other copy";
}

} // namespace
