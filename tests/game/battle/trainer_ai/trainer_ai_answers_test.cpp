// The input handlers' answers for computer-controlled battlers: the
// action and the move of a trainer's creature come from the trainer AI, a
// wild creature's move is a usable slot at random, and the player's
// battler without a queued reply fights with its first usable slot.
#include "../battle_fixture.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/trainers/trainer_data.h"
#include "support/trainer_ai_program_builder.h"

#include <cstddef>
#include <cstring>
#include <set>

namespace {

using namespace test;

class TrainerAIAnswersTest : public test::BattleFixture {
protected:
    BattleSystem *system_ = nullptr;
    std::vector<u32> program_;

    void Build(u32 type, u32 reserves = 0)
    {
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        NewSetup(type);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        if ((type & BATTLE_TYPE_DOUBLE) != 0) {
            Add(0, { .species = 8 });
            Add(1, { .species = 15 });
        }
        for (u32 n = 0; n < reserves; n++) {
            Add(1, { .species = 17 });
        }
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        for (u32 b = 0; b < 2; b++) {
            for (u32 slot = 0; slot < 4; slot++) {
                system_->ctx->battlers[b].moves[slot] = static_cast<u16>(33 + slot);
                system_->ctx->battlers[b].pp[slot] = 5;
            }
        }
    }
    void TearDown() override
    {
        TrainerAI_SetProgramForTests(nullptr, 0);
        if (system_ != nullptr) {
            BattleSystem_FreeObjects(system_);
            Heap_Free(system_);
        }
        BattleFixture::TearDown();
    }

    // The reply to a request of the battler's display.
    u32 Ask(u32 battler, u8 request)
    {
        // The engine's own senders (they clear the reply area first); the
        // handlers answer from their tasks, which may take a few frames.
        if (request == 14) {
            BattleChannel_SendChooseAction(system_, battler);
        } else {
            BattleChannel_SendChooseMove(system_, battler);
        }
        for (u32 frame = 0; frame <= BATTLE_AI_MOVE_RETRIES && system_->ctx->replyArea[battler][0] == 0; frame++) {
            BattleApp_DeliverMessages(system_);
            SysTask_RunList(SysTask_GetMainList());
            BattleApp_DeliverMessages(system_);
        }
        return system_->ctx->replyArea[battler][0];
    }
};

TEST_F(TrainerAIAnswersTest, AWildCreaturesMoveIsAUsableSlotAtRandom)
{
    Build(BATTLE_TYPE_WILD);
    BattleContext *c = system_->ctx;
    std::set<u32> replies;
    for (u32 n = 0; n < 40; n++) {
        replies.insert(Ask(1, 15));
    }
    EXPECT_EQ(replies, (std::set<u32> { 1, 2, 3, 4 }));
    // Only slot 3 usable: always 4.
    for (u32 slot = 0; slot < 3; slot++) {
        c->battlers[1].pp[slot] = 0;
    }
    for (u32 n = 0; n < 10; n++) {
        EXPECT_EQ(Ask(1, 15), 4u);
    }
    EXPECT_EQ(Ask(1, 14), 1u) << "a wild creature fights";
}

TEST_F(TrainerAIAnswersTest, ATrainersCreatureAsksTheTrainerAi)
{
    Build(BATTLE_TYPE_TRAINER, 1);
    BattleContext *c = system_->ctx;
    // Its action: under a perish count at 0 it switches to its reserve.
    EXPECT_EQ(Ask(1, 14), 1u);
    c->battlers[1].battlerEffectFlags |= 0x20;
    EXPECT_EQ(Ask(1, 14), 3u);
    EXPECT_EQ(BattleRules_GetPendingSlot(system_, 1), 1u);

    // Its move: a routine that raises slot 2 wins; one that flees answers
    // the escape (5).
    TrainerAIProgramBuilder raise;
    raise.Routine(0, "r").Label("r").Op(kAiIfMoveNotEqual, { 35, "end" }).Score(10).Label("end").Return();
    program_ = raise.Build();
    TrainerAI_SetProgramForTests(program_.data(), static_cast<u32>(program_.size()));
    TrainerAI_AttachProgram(c);
    u8 *flags = system_->trainers[BattleSystem_GetPartyIndex(system_, 1)] + offsetof(TrainerDataRecord, aiFlags);
    std::memset(flags, 0, 4);
    flags[0] = 1;
    for (u32 n = 0; n < 10; n++) {
        EXPECT_EQ(Ask(1, 15), 3u);
    }
    TrainerAIProgramBuilder flee;
    flee.Routine(0, "r").Label("r").Op(kAiFlee);
    program_ = flee.Build();
    TrainerAI_SetProgramForTests(program_.data(), static_cast<u32>(program_.size()));
    TrainerAI_AttachProgram(c);
    EXPECT_EQ(Ask(1, 15), 5u);
}

// Nothing changes while the input waits: a choice left undecided (no
// living target) would be asked for again every frame for ever.
TEST_F(TrainerAIAnswersTest, AnUndecidedDoubleBattleChoiceIsAnsweredByChance)
{
    Build(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    ASSERT_EQ(system_->battlerCount, 4u);
    for (u32 b : { 0u, 2u, 3u }) {
        system_->ctx->battlers[b].hp = 0;
    }
    system_->ctx->battlers[1].pp[0] = 0;
    const u32 reply = Ask(1, 15);
    EXPECT_GE(reply, 2u);
    EXPECT_LE(reply, 4u) << "a usable slot";
}

TEST_F(TrainerAIAnswersTest, ThePlayersBattlerWithoutAQueuedReplyFightsWithItsFirstUsableSlot)
{
    Build(BATTLE_TYPE_TRAINER);
    system_->ctx->battlers[0].pp[0] = 0;
    const u32 before = system_->randomState;
    EXPECT_EQ(Ask(0, 14), 1u);
    EXPECT_EQ(Ask(0, 15), 2u);
    EXPECT_EQ(system_->randomState, before) << "no draw for the player";
}

} // namespace
