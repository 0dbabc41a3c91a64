/*
 * Compares the facility profile record, byte for byte, with an image built by hand from the same
 * inputs. SetUp fills the save with a name, id, appearance, two party copies, a value and four
 * sentences. Expected then lays them out at fixed offsets for a given selector and shared flag.
 * The last test covers a missing save and a missing record.
 */
#include "game/field_effects/facilities/facility_profile.h"

#include "game/data/facilities/facility_data.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Writes the low byte first and doesn't check the vector's size: 0x4321 with width 2 becomes 0x21,
// 0x43.
void Put(Bytes &b, u32 at, u32 value, u32 width)
{
    for (u32 i = 0; i < width; i++) {
        b[at + i] = static_cast<u8>(value >> (8 * i));
    }
}

struct FacilityProfileTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    // Seven characters and the 0xFFFF end mark, which the record stores too.
    const u16 name[8] = { 0x140, 0x141, 0x142, 0x143, 0x144, 0x145, 0x146, 0xFFFF };
    u8 copies[2][FACILITY_PARTY_COPY_SIZE] {};
    Sentence sentences[4] {};

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        TrainerInfo *info = SaveData_GetTrainerInfo(save);
        TrainerInfo_SetNameChars(info, name);
        TrainerInfo_SetId(info, 0xA1B2C3D4);
        TrainerInfo_SetGender(info, 1);
        TrainerInfo_SetAppearance(info, TrainerAppearance_GetChoice(0, 1, 2));
        FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
        for (u32 copy = 0; copy < 2; copy++) {
            for (u32 i = 0; i < FACILITY_PARTY_COPY_SIZE; i++) {
                // The two copies differ at each index, starting with 1 and 102, so taking the
                // wrong one can't pass.
                copies[copy][i] = static_cast<u8>(i * 3 + copy * 101 + 1);
            }
            FacilityPlayer_StorePartyCopy(player, copy, copies[copy]);
        }
        FacilityPlayer_SetValue(player, 0x4321);
        for (u32 n = 0; n < 4; n++) {
            sentences[n] = { static_cast<u16>(n), static_cast<u16>(10 + n),
                { static_cast<u16>(100 + n), static_cast<u16>(200 + n) } };
            Records_SetStoredSentence(save, n, &sentences[n]);
        }
    }

    Bytes Expected(u32 selector, bool shared)
    {
        Bytes b(FACILITY_PROFILE_SIZE, 0);
        // Selector 1 takes the first party copy whatever the flag says. Otherwise the second copy
        // is used if shared, and the area stays zero if not; the rest of the image is filled in
        // each case.
        if (selector == 1) {
            std::memcpy(b.data(), copies[0], FACILITY_PARTY_COPY_SIZE);
        } else if (shared) {
            std::memcpy(b.data(), copies[1], FACILITY_PARTY_COPY_SIZE);
        }
        for (u32 i = 0; i < 8; i++) {
            Put(b, 168 + 2 * i, name[i], 2);
        }
        b[184] = 12;
        b[185] = 2;
        Put(b, 188, 0xA1B2C3D4, 4);
        // The fourth sentence comes first, at 192; the other three follow from 202, 8 bytes apart.
        std::memcpy(b.data() + 192, &sentences[3], 8);
        b[200] = 2;
        b[201] = static_cast<u8>(TrainerAppearance_Get(1, TrainerAppearance_GetChoice(0, 1, 2), 1));
        for (u32 n = 0; n < 3; n++) {
            std::memcpy(b.data() + 202 + 8 * n, &sentences[n], 8);
        }
        // The stored value belongs to selector 1 alone; for the other selector this word only says
        // whether the party was shared.
        Put(b, 226, selector == 1 ? 0x4321 : (shared ? 1 : 0), 2);
        return b;
    }
};

TEST_F(FacilityProfileTest, ByteImageForBothSelectorsAndTheSharedFlag)
{
    struct Case {
        u32 selector;
        bool shared;
        u32 result;
    };
    for (const Case c : { Case { 1, false, 1 }, Case { 1, true, 1 }, Case { 0, true, 1 }, Case { 0, false, 0 } }) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << " shared " << c.shared);
        FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), FACILITY_PROFILE_SHARED_FLAG,
            c.shared ? FACILITY_OP_SET : FACILITY_OP_CLEAR);
        FacilityProfileRecord record;
        // A byte that the build leaves alone shows up as 0xEE, including those that must be zero.
        std::memset(&record, 0xEE, sizeof record);
        EXPECT_EQ(FacilityProfile_Build(save, c.selector, &record), c.result);
        const auto *bytes = reinterpret_cast<const u8 *>(&record);
        EXPECT_EQ(Bytes(bytes, bytes + FACILITY_PROFILE_SIZE), Expected(c.selector, c.shared));
    }
}

TEST_F(FacilityProfileTest, WithoutASaveTheRecordIsZeroAndTheResultZero)
{
    FacilityProfileRecord record;
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_EQ(FacilityProfile_Build(nullptr, 1, &record), 0u);
    const auto *bytes = reinterpret_cast<const u8 *>(&record);
    EXPECT_EQ(Bytes(bytes, bytes + FACILITY_PROFILE_SIZE), Bytes(FACILITY_PROFILE_SIZE, 0));
    // A null record is accepted and gives 0, as a missing save does.
    EXPECT_EQ(FacilityProfile_Build(save, 1, nullptr), 0u);
}

} // namespace
