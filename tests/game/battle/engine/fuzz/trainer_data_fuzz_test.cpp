// Trainer battles on hostile trainer data: records of any class, party
// kind, party size and items, party members of any level and kind (and
// raw noise), and player's creatures of levels the data never holds,
// loaded the field's way and fought on the demonstration's scripts with
// the commands that read classes, party sizes and levels (the prize money,
// the items found, the replacement and switch-in, the party indicators):
// no fault, no read past a table, the money within what the data can pay,
// and an ended battle leaves no heap 5.
#include "../../battle_fixture.h"
#include "../command_fixture.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/records/trainer_info.h"
#include "game/system/input/input.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/fuzz.h"
#include "support/input_registers.h"
#include "support/trainer_builder.h"

#include <algorithm>
#include <random>

namespace {

using test::BattleScriptBuilder;
using test::Bytes;

constexpr u32 kFrameCap = 1500;

void Silent(const char *) { }

// A byte now and then at the edges the tables end at.
u32 EdgeByte(std::mt19937 &random, std::initializer_list<u32> edges)
{
    if (random() % 2 == 0) {
        return *(edges.begin() + random() % edges.size());
    }
    return random() % 256;
}

test::TrainerFields RandomTrainer(std::mt19937 &random)
{
    test::TrainerFields t;
    t.partyKind = static_cast<u8>(random() % 3 == 0 ? random() : random() % 4);
    t.trainerClass = static_cast<u8>(EdgeByte(random, { 0, 1, 63, 111, 112, 113, 255 }));
    t.byte2 = static_cast<u8>(random());
    t.partySize = static_cast<u8>(EdgeByte(random, { 0, 1, 6, 7, 255 }));
    for (u16 &item : t.items) {
        item = static_cast<u16>(random() % 2 == 0 ? 0 : random());
    }
    t.aiFlags = static_cast<u32>(random());
    return t;
}

Bytes RandomMembers(std::mt19937 &random, u8 partyKind)
{
    if (random() % 5 == 0) {
        Bytes noise(random() % (TRAINER_PARTY_BUFFER_SIZE + 20));
        for (u8 &byte : noise) {
            byte = static_cast<u8>(random());
        }
        return noise;
    }
    const u16 levels[] = { 0, 1, 99, 100, 101, 255, 0xFFFF };
    std::vector<test::TrainerMemberFields> members(random() % 8);
    for (test::TrainerMemberFields &m : members) {
        m.difficulty = static_cast<u8>(random());
        m.level = random() % 2 == 0 ? levels[random() % std::size(levels)] : static_cast<u16>(random() % 120);
        m.species = static_cast<u16>(random() % 4 == 0 ? random() % 1024 : 1 + random() % 20);
        m.form = static_cast<u16>(random() % 4 == 0 ? random() % 64 : 0);
        m.item = static_cast<u16>(random() % 3 == 0 ? random() : 0);
        for (u16 &move : m.moves) {
            move = static_cast<u16>(random() % 3 == 0 ? random() : test::kDemoMove);
        }
    }
    return test::TrainerPartyMembers(partyKind, members);
}

// The demonstration's opening, then the commands that read the trainer's
// class, its party and the creatures' levels.
Bytes Opening(std::mt19937 &random)
{
    Bytes bytes = test::BattleDemoSubScripts().at(0);
    if (bytes.size() >= 4) {
        bytes.resize(bytes.size() - 4); // its return
    }
    BattleScriptBuilder more;
    more.Op(74, { 2 })
        .Op(75, { 2 })
        .Op(67, { 2, static_cast<u32>(random() % 256) })
        .Op(189, { 1 })
        .Op(189, { 2 })
        .Op(191, { 2 })
        .Op(73, { 1 })
        .Op(72, { 1 })
        .Op(14)
        .Return();
    for (u32 word : more.ToWords()) {
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    return bytes;
}

// The ends: the prize money (won or lost), the items found after a won
// battle, then the demonstration's message and fade.
Bytes End(u32 message, bool won)
{
    BattleScriptBuilder end;
    end.Op(68);
    if (won) {
        end.Op(163).Op(205);
    }
    end.Op(test::kBtlPrintMessage, { message, 0 })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlFadeOutBattle)
        .Op(test::kBtlWaitDisplay)
        .Return();
    return end.Build();
}

// A fainted battler's replacement (276) and the offer to switch when the
// trainer sends its next creature (231): the trainer's choice by the
// replacement rule, the player's question and choice, the switch-in.
Bytes Replacement(bool offer)
{
    constexpr u32 kSwitching = 6;
    BattleScriptBuilder b;
    b.Op(test::kBtlRequestReplacements).Op(test::kBtlWaitReplacements);
    if (offer) {
        b.Op(175, { 0 }).Op(176, { "yes", "trainer" }).Label("yes").Op(177).Op(178, { "trainer" });
        b.Op(test::kBtlSwitchInBattler, { kSwitching }).Op(test::kBtlSendOutCreature, { kSwitching });
        b.Op(test::kBtlWaitDisplay).Label("trainer");
    }
    b.Op(test::kBtlFindBattlerToSwitch, { "found" })
        .Return()
        .Label("found")
        .Op(test::kBtlSwitchInBattler, { kSwitching })
        .Op(test::kBtlSendOutCreature, { kSwitching })
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

class TrainerDataFuzzTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(Silent);
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        test::WriteBattleDemoData();
        // No evolutions: a creature that levels up checks for one at the end.
        test::WriteGameArchive(34, std::vector<Bytes>(test::kCreatureDataSpecies, Bytes(44, 0)));
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    // The application with the system tasks each frame, as the main loop
    // runs them; whether it ended before the cap.
    bool Fight()
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        u32 frames = 0;
        while (frames < kFrameCap && Process_Run(process) == 0) {
            // A every other frame: a level-up's statistics window waits for it.
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
            SysTask_RunList(SysTask_GetMainList());
            frames++;
        }
        Process_Free(process);
        return frames < kFrameCap;
    }
};

TEST_F(TrainerDataFuzzTest, TrainerBattlesOnHostileTrainerDataEndOrRunToTheCapWithoutAFault)
{
    const u32 count = std::max(test::FuzzCount() / 100, 30u);
    u32 ended = 0;
    u32 replaced = 0;
    u32 offered = 0;
    for (u32 index = 0; index < count; index++) {
        SCOPED_TRACE(index);
        std::mt19937 random(0x7A11'0000u + index);
        const bool twoASide = random() % 3 == 0;
        std::vector<Bytes> records { test::TrainerRecord({}) };
        std::vector<Bytes> parties { Bytes {} };
        for (u32 trainer = 1; trainer <= 2; trainer++) {
            const test::TrainerFields fields = RandomTrainer(random);
            records.push_back(test::TrainerRecord(fields));
            parties.push_back(RandomMembers(random, fields.partyKind));
        }
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, records);
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, parties);
        std::map<u32, Bytes> subs = test::BattleDemoSubScripts();
        subs[0] = Opening(random);
        subs[4] = End(test::kDemoWonMessage, true);
        subs[5] = End(test::kDemoLostMessage, false);
        subs[231] = Replacement(true);
        subs[10] = Replacement(false);
        subs[276] = Replacement(false);
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));

        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        // A battle cut off at the cap leaves its heap and tasks behind.
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetDisplayLog();
        NewSetup(BATTLE_TYPE_TRAINER | (twoASide ? static_cast<u32>(BATTLE_TYPE_DOUBLE) : 0u));
        test::GiveBattleDemoBadges(setup_);
        const u32 levels[] = { 0, 1, 100, 101, 255 };
        for (u32 n = 0; n < (twoASide ? 2u : 1u) + random() % 3; n++) {
            const u32 level = random() % 2 == 0 ? levels[random() % std::size(levels)] : 1 + random() % 100;
            test::AddBattleDemoFighter(setup_, 0, { .species = 7, .hp = static_cast<u32>(1 + random() % 60), .attack = 100,
                .defense = 100, .level = level, .ability = static_cast<u32>(random() % 128) });
        }
        setup_->trainerIds[1] = 1;
        if (twoASide) {
            setup_->trainerIds[3] = 2;
        }
        BattleSetup_LoadTrainers(setup_, nullptr, HEAP_ID_APPLICATION);
        // The player now and then declines the offer to switch.
        BattleDisplay_QueuePromptReply(random() % 2 == 0 ? 1 : 255);
        for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
            if (setup_->parties[slot] != nullptr) {
                ASSERT_LE(Party_GetCount(setup_->parties[slot]), TRAINER_MEMBER_MAX);
            }
        }
        const u32 money = random() % (TRAINER_MONEY_MAX + 1);
        TrainerInfo_SetMoney(setup_->trainerInfos[0], money);
        const bool fought = Fight();
        const test::DisplayCommandLog *log = test::DisplayLog();
        const auto sent = [&](u32 command) {
            return std::any_of(log->entries.begin(), log->entries.end(),
                [&](const test::DisplayCommandEntry &e) { return e.command == command; });
        };
        replaced += sent(18) ? 1 : 0;
        offered += sent(19) ? 1 : 0;
        if (fought) {
            ended++;
            ASSERT_FALSE(Heap_Exists(BATTLE_HEAP));
            // Two trainers at most, each paying level (a byte) x the
            // largest payout x 8, twice with the doubling item.
            const u32 now = TrainerInfo_GetMoney(setup_->trainerInfos[0]);
            if (setup_->result == 1) {
                EXPECT_GE(now, money);
                EXPECT_LE(now - money, 2u * 255 * 50 * 8 * 2);
            } else {
                EXPECT_LE(now, money) << "a loss never pays";
            }
        }
    }
    EXPECT_GT(ended, count / 2);
    EXPECT_GT(replaced, 0u) << "some trainers send in another creature";
    EXPECT_GT(offered, 0u) << "and some players are asked to switch";
}

// The party indicator of sides whose parties hold more creatures than
// the payload has room for, with party orders of any value and every
// arrangement of trainers: never a byte past its 8.
class PartyIndicatorFuzzTest : public test::CommandFixture { };

TEST_F(PartyIndicatorFuzzTest, TheIndicatorStaysInsideItsPayloadForAnyPartyAndOrder)
{
    const u32 types[] = { 0, BATTLE_BIT_DOUBLE, BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK | BATTLE_BIT_FOUR_PLAYERS,
        BATTLE_BIT_DOUBLE | BATTLE_BIT_TWO_OPPONENTS, 75, 203 };
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        GiveParty(b, { 20, 0, 20, 0, 20, 20 });
    }
    const u32 count = std::max(test::FuzzCount() / 10, 200u);
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x1D1C'0000u + index);
        Double();
        system_.battleType = types[random() % std::size(types)];
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            for (u8 &slot : c_->partyOrder[b]) {
                slot = static_cast<u8>(random() % 3 == 0 ? random() : random() % 6);
            }
        }
        u8 out[16];
        std::memset(out, 0xA5, sizeof out);
        const u32 battler = random() % BATTLE_MAX_BATTLERS;
        BattleChannel_BuildPartyIndicator(&system_, c_, battler, 48 + random() % 4, out);
        for (u32 i = 8; i < sizeof out; i++) {
            ASSERT_EQ(out[i], 0xA5) << "input " << index << ", byte " << i;
        }
        for (u32 i = 2; i < 8; i++) {
            ASSERT_LE(out[i], 3u) << "input " << index << ": a condition code";
        }
    }
}

} // namespace
