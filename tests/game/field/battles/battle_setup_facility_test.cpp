// A facility trainer in a set-up's slot: id, class byte, name of at most
// 8 characters and the two phrases, the rest of the slot kept, and slots
// past the four refused.
#include "game/data/facilities/facility_opponent_records.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/battles/battle_setup_facility.h"
#include "game/system/frame/game_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

void Quiet(const char *) {}

TEST(BattleSetupFacility, TheSlotTakesIdClassNameAndPhrasesOnly)
{
    auto setup = std::make_unique<BattleSetup>();
    // A pattern that is not 0 makes any byte the call should have kept stand out; an untouched id
    // reads 0x5A5A5A5A.
    std::memset(setup.get(), 0x5A, sizeof *setup);
    FacilityTrainer t {};
    t.trainerId = 0x12345678;
    t.trainerClass = 0x1234;
    for (u16 i = 0; i < 8; ++i) {
        t.name[i] = static_cast<u16>(0x100 + i); // eight characters, no terminator
    }
    // The intro is given values of its own, so that it would be noticed in place of the win or
    // lose phrase.
    t.intro = { 0xFFFF, { 9, 9, 9 } };
    t.win = { 0xFFFF, { 1, 0, 0 } };
    t.lose = { 7, { 2, 3, 4 } };
    // Copied before the call, as the fields that must be kept are compared with it.
    const BattleTrainer before = setup->trainers[2];
    BattleSetup_SetFacilityTrainer(setup.get(), &t, 3, 2, 11);
    EXPECT_EQ(setup->trainerIds[2], 0x12345678u);
    const BattleTrainer &after = setup->trainers[2];
    // Only the low byte of the class 0x1234 fits, which leaves 0x34.
    EXPECT_EQ(after.data.trainerClass, 0x34u);
    EXPECT_EQ(after.data.partyKind, before.data.partyKind);
    EXPECT_EQ(after.data.aiFlags, before.data.aiFlags);
    EXPECT_EQ(after.name[7], 0x107u);
    // The win phrase fills the first 8 bytes and the lose phrase the next 8.
    EXPECT_EQ(std::memcmp(after.facilityMessages, &t.win, 8), 0);
    EXPECT_EQ(std::memcmp(after.facilityMessages + 8, &t.lose, 8), 0);
    EXPECT_EQ(setup->trainerIds[1], 0x5A5A5A5Au) << "other slots untouched";

    t.name[3] = 0xFFFF;
    BattleSetup_SetFacilityTrainer(setup.get(), &t, 0, 0, 0);
    EXPECT_EQ(setup->trainers[0].name[3], 0xFFFFu);
    // The source still holds 0x105 at this place, so copying must stop at the end mark at index 3.
    EXPECT_EQ(setup->trainers[0].name[5], 0xFFFFu) << "filled past the end";

    GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
    // Taken after the accepted calls, so that only the refused ones can make a difference.
    const auto copy = std::make_unique<BattleSetup>(*setup);
    for (int slot : { -1, 4, 1000 }) {
        BattleSetup_SetFacilityTrainer(setup.get(), &t, 0, slot, 0);
    }
    // Slot 1 is valid, which leaves the missing trainer as the reason for refusing.
    BattleSetup_SetFacilityTrainer(setup.get(), nullptr, 0, 1, 0);
    EXPECT_EQ(std::memcmp(copy.get(), setup.get(), sizeof *setup), 0);
    GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
}

} // namespace
