// The start-up check of the online settings and the own online profile as
// the game asks for them.
#include "base/hlx_identity.h"
#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "base/hlx_user_record.h"
#include "game/link/comm.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/save/save_data.h"
#include "support/firmware_image.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The login names the profile id at byte 28, not the record's size at 0.
TEST(CommOnline, TheProfileIdIsReadFromItsPlaceInTheRecord)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    const void *record = FriendRoster_GetUserData(SaveData_GetFriendRoster(save));
    struct Case {
        s32 profile;
        u32 id;
    };
    // A negative profile reads as id 0, the same as no profile, instead of turning into a huge
    // unsigned number.
    for (const Case &c : { Case { 77, 77 }, Case { 1, 1 }, Case { 0, 0 }, Case { -5, 0 } }) {
        test::SetOnlineProfile(save, c.profile);
        EXPECT_EQ(HLX_GetProfileId(record), c.id) << c.profile;
    }
    EXPECT_EQ(HLX_GetProfileId(nullptr), 0u);
}

// Several conditions have to hold together: a positive profile, a confirmed login id, a matching
// seal, and a login id that belongs to this console's own user. The failing rows mostly break one
// of them on an otherwise good record.
TEST(CommOnline, TheProfileCountsOnlyConfirmedAndSealed)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    auto *record = static_cast<u8 *>(FriendRoster_GetUserData(SaveData_GetFriendRoster(save)));
    struct Case {
        const char *name;
        // The rows share one record and one own user id, so each change has to run right before
        // its check, not while the table is being built.
        std::function<void()> make;
        u32 valid;
    };
    const Case cases[] = {
        { "a fresh roster", [&] { std::memset(record, 0, 64); }, 0 },
        { "profile 77", [&] { test::SetOnlineProfile(save, 77); }, 1 },
        { "profile 1", [&] { test::SetOnlineProfile(save, 1); }, 1 },
        { "no profile yet", [&] { test::SetOnlineProfile(save, 0); }, 0 },
        { "a negative profile", [&] { test::SetOnlineProfile(save, -5); }, 0 },
        { "a login id not confirmed", [&] { test::SetOnlineProfile(save, 77, 0); }, 0 },
        { "a friend key, not a login id", [&] { test::SetOnlineProfile(save, 77, 2); }, 0 },
        { "a damaged record", [&] {
             test::SetOnlineProfile(save, 77);
             record[40] ^= 1;
         }, 0 },
        { "resealed after a change", [&] {
             test::SetOnlineProfile(save, 77);
             // The same flipped bit as in the row before, but sealed again: the record passes, so
             // it was the seal that failed there and not the value of byte 40.
             record[40] ^= 1;
             test::SealUserRecord(record);
         }, 1 },
        { "another console's login id", [&] {
             test::SetOnlineProfile(save, 77);
             // The record stays intact and sealed; just the console's side of the comparison
             // changes.
             test::SetOwnUserId(0x999);
         }, 0 },
        { "no authenticated user id on this console", [&] {
             test::SetOnlineProfile(save, 77);
             test::SetOwnUserId(0);
         }, 0 },
    };
    for (const Case &c : cases) {
        c.make();
        EXPECT_EQ(Comm_IsOnlineProfileValid(save), c.valid) << c.name;
    }
    EXPECT_EQ(Comm_IsOnlineProfileValid(nullptr), 0u);
}

TEST(CommOnline, TheSettingsCheckIsSoundAndGivesItsAreaBack)
{
    test::TempDir dir;
    test::HostClock clock;
    clock.SetUtc(2026, 6, 1, 12, 0, 0);
    // The settings state outlives a single test, so it is reset to make the check start from the
    // beginning in this directory.
    HLXi_ResetSettingsForTests();
    test::ResetGameHeaps();
    // Taken before the call, so that both a block left behind and lost bytes would show
    // afterwards.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
    const u32 free = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    EXPECT_EQ(Comm_CheckOnlineSettings(HEAP_ID_APPLICATION), 0);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), free);
    for (u32 region = 0; region < OVERLAY_REGION_COUNT; region++) {
        const OverlaySlot *slots = Overlay_GetSlotTable(region);
        for (int i = 0; i < OVERLAY_SLOT_COUNT; i++) {
            EXPECT_EQ(slots[i].active, 0u) << "the library's code is unloaded again";
        }
    }
    EXPECT_TRUE(test::FileExists("firmware.bin")) << "made on first use";
    EXPECT_EQ(HLX_HasNoIdentity(), 0u);
    // A heap without room for the area still answers.
    constexpr u32 kSmall = 90;
    // The heap of 256 bytes is too small for the work area. The check still returns 0 and leaves
    // no block in it.
    ASSERT_NE(Heap_Create(HEAP_ID_SYSTEM, kSmall, 256), 0);
    EXPECT_EQ(Comm_CheckOnlineSettings(kSmall), 0);
    EXPECT_EQ(Heap_GetBlockCount(kSmall), 0u);
    Heap_Destroy(kSmall);
    // The sealing is the standard CRC-32.
    EXPECT_EQ(HLXi_UserRecordCrc("123456789", 9), 0xCBF43926u);
    HLXi_ResetSettingsForTests();
}

// A configured slot lost to damage is reported once (3: the start-up's
// notice); the repaired file passes the next start.
TEST(CommOnline, ALostConfiguredSlotIsReportedOnce)
{
    test::TempDir dir;
    test::HostClock clock;
    clock.SetUtc(2026, 6, 1, 12, 0, 0);
    test::ResetGameHeaps();
    test::FirmwareImage image;
    // The mask 0b011 names slots 0 and 1 as configured, and slot 1 is then damaged. A slot that is
    // named but unreadable counts as lost, which differs from one that was not set up.
    image.SetIdentity({ 0, 0x5151, 1, 2 }).Configure(0).Configure(1).SetMask(0b011).Damage(1).Write();
    // The reset comes after the image is written, so the check works from this file and not from
    // state left in memory.
    HLXi_ResetSettingsForTests();
    EXPECT_EQ(Comm_CheckOnlineSettings(HEAP_ID_APPLICATION), 3);
    EXPECT_EQ(HLX_GetLastSettingsCheck(), HLX_SETTINGS_SLOT_LOST);
    // This stands in for a restart. The second result of 0 therefore comes from the repaired file
    // and not from a remembered answer.
    HLXi_ResetSettingsForTests();
    EXPECT_EQ(Comm_CheckOnlineSettings(HEAP_ID_APPLICATION), 0);
    HlxIdentityIds ids {};
    HLX_GetIdentity(&ids);
    // The id is the one put into the image above, so the repair did not replace the identity with
    // a new one.
    EXPECT_EQ(ids.provisionalUserId, 0x5151u) << "the identity kept";
    HLXi_ResetSettingsForTests();
}

} // namespace
