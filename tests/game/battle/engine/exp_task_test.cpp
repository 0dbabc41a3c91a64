/*
 * Runs the battle's experience task on its own, over written kind and item archives, a player's
 * party and two fallen foes. A test places party members and the shares waiting for them, then
 * steps the task frame by frame until it ends, with A presses and queued replies standing in for
 * the player. The states it passes through and the display commands it sends are recorded on the
 * way, and the tests compare them, the party's values and the battle context with fixed numbers.
 * Effort gain and the level-up panel are also called directly, without the task.
 */
#include "game/battle/engine/battle_tasks.h"

#include "command_fixture.h"
#include "game/battle/battle_system.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/kinds/growth_table.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/input/input.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"

#include <cstring>
#include <vector>

namespace test {
namespace {

// Battlers 1 and 3 are the foes here; 1 is the one whose defeat is being paid out.
constexpr u32 kFoe = 1;
constexpr u32 kPowerItem = 290;
constexpr u32 kShareItem = 291;
constexpr u32 kLuckyItem = 292;

// The recorded states and commands pile up over all runs of one test, so a test that runs the task
// more than once must clear them or count across the runs.
class ExpTaskTest : public CommandFixture {
protected:
    TrainerInfo *player_ = nullptr;
    std::vector<u32> states_;
    std::vector<SentCommand> sent_;
    // Replies still to give, first one next. The yes/no prompts (command 19) and the forget choice
    // (command 43) draw from this one queue, so its order must be the order in which the task
    // asks.
    std::vector<u32> prompts_;

    void SetUp() override
    {
        CommandFixture::SetUp();
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x20000), 0u);
        // Plain defaults: no effort yield, no moves to learn and no item effects. A test that
        // needs any of these writes the archives again before it runs the task.
        Kinds({}, {});
        WriteItems({});
        player_ = TrainerInfo_New(HEAP_ID_APPLICATION);
        const u16 name[] = { 0x121, 0x122, CHAR_END };
        TrainerInfo_SetNameChars(player_, name);
        // Member() gives this same id to the player's own creatures and 78 to traded ones.
        TrainerInfo_SetId(player_, 77);
        system_.trainerInfo[0] = player_;
        c_->faintingBattler = kFoe;
        B(kFoe).hp = 0;
        // Both foes start out down, which is what the victory music waits for; a test that wants
        // one standing raises this value.
        B(3).hp = 0;
        B(kFoe).species = 1;
    }
    void TearDown() override
    {
        // A run stopped by its frame cap leaves the task alive, so it is ended before the trainer
        // record that the battle system points to is freed.
        BattleScript_EndRunningTask(c_);
        Heap_Free(player_);
        CommandFixture::TearDown();
    }

    // Growth 1 (level cubed); effort yields of the foe's kind.
    void Kinds(std::array<u8, 6> effort, const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets)
    {
        WriteCreatureKindArchives({ .baseStats = { 60, 60, 60, 60, 60, 60 }, .effort = effort, .growthRate = 1 }, learnsets);
    }

    // A creature of the player's own at this level with no progress in it.
    CreatureRecord *Member(u32 slot, u32 level, bool own = true)
    {
        // Adds creatures until the slot exists, so asking for slot 1 first also creates slot 0.
        while (parties_[0] == nullptr || Party_GetCount(parties_[0]) <= slot) {
            GiveParty(0, { 20 });
        }
        CreatureRecord *creature = Party_GetCreature(parties_[0], slot);
        // The cube matches growth rate 1, so level 10 starts at 1000 and level 11 at 1331.
        // Experience and level are set together because the tests count their gains from the exact
        // start of a level.
        const u32 experience = level * level * level;
        Creature_SetValue(creature, CREATURE_VALUE_EXPERIENCE, &experience);
        Creature_SetValue(creature, CREATURE_VALUE_LEVEL, &level);
        // The owner's name is the player's in both cases, so a traded creature differs by its id
        // alone.
        const u32 id = own ? 77 : 78;
        Creature_SetValue(creature, CREATURE_VALUE_OWNER_ID, &id);
        Creature_SetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, TrainerInfo_GetNameChars(player_));
        return creature;
    }
    u32 Get(u32 slot, u32 id) { return Creature_GetValue(Party_GetCreature(parties_[0], slot), id, nullptr); }
    void Set(u32 slot, u32 id, u32 value) { Creature_SetValue(Party_GetCreature(parties_[0], slot), id, &value); }

    // Bit n of the mask stands for party slot n. The task clears the bits as it serves them, so
    // shares have to be set again before a second run.
    void Shares(u32 mask, s32 participant, s32 holder = 0)
    {
        c_->expParticipants[0] = mask;
        c_->expPerParticipant = participant;
        c_->expPerHolder = holder;
    }

    // Runs the task to its end (or the frame cap), answering prompts and
    // forget choices from prompts_ and keeping every state and command.
    bool Run(u32 frames = 400)
    {
        if (!BattleTask_StartExperienceGain(&system_, c_)) {
            return false;
        }
        for (u32 f = 0; f < frames && c_->runningTask != nullptr; f++) {
            // Taken before the task's step, once per frame. A state that waits is therefore
            // counted for every frame it lasts, and an exact Visits() count suits only states that
            // pass in a single frame.
            states_.push_back(BattleTask_GetExperienceState(c_));
            SysTask_RunList(SysTask_GetMainList());
            for (const SentCommand &s : Sent()) {
                sent_.push_back(s);
                if ((s.command == 19 || s.command == 43) && !prompts_.empty()) {
                    c_->replyArea[s.battler][0] = static_cast<u8>(prompts_.front());
                    prompts_.erase(prompts_.begin());
                } else if (s.command == 19) {
                    // With the queue empty the answer is no. For a fifth move that means no to
                    // forgetting and no to stopping, over and over, until the frame cap makes
                    // Run() return false.
                    c_->replyArea[s.battler][0] = 255;
                } else if (s.command == 43) {
                    c_->replyArea[s.battler][0] = 255;
                }
            }
            // A new press every other frame passes each key wait.
            HoldButtons(f % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
        }
        return c_->runningTask == nullptr;
    }
    std::vector<const SentCommand *> Commands(u32 command) const
    {
        std::vector<const SentCommand *> found;
        for (const SentCommand &s : sent_) {
            if (s.command == command) {
                found.push_back(&s);
            }
        }
        return found;
    }
    u32 Visits(u32 state) const { return static_cast<u32>(std::count(states_.begin(), states_.end(), state)); }
};

TEST_F(ExpTaskTest, TheAmountFollowsSharesItemsTrainerAndOwner)
{
    // Each creature starts at 1000 experience with 100 for taking part and 30 for holding the
    // sharing item. One that does both gets the sum, 130.
    struct Case {
        const char *what;
        bool tookPart;
        u32 holdEffect;
        bool trainer;
        bool own;
        u32 language;
        u32 gained;
    };
    const Case cases[] = {
        { "a participant", true, 0, false, true, 2, 100 },
        { "a holder that did not take part", false, 51, false, true, 2, 30 },
        { "a holder that took part", true, 51, false, true, 2, 130 },
        { "the lucky item", true, 66, false, true, 2, 150 },
        { "a trainer battle", true, 0, true, true, 2, 150 },
        { "traded, same language", true, 0, false, false, 2, 150 },
        // 100 x 150 / 100 = 150, x 150 / 100 = 225, x 170 / 100 = 382.
        { "lucky, trainer, traded from abroad", true, 66, true, false, 1, 382 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        sent_.clear();
        parties_[0] = nullptr;
        GiveParty(0, {});
        Member(0, 10, k.own);
        Set(0, CREATURE_VALUE_LANGUAGE, k.language);
        if (k.holdEffect != 0) {
            // The effect comes from the record written here, not from the item's number, so the
            // same item serves as the sharing item (51) and as the lucky one (66).
            WriteItems({ { kShareItem, { { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(k.holdEffect) } } } });
            Set(0, CREATURE_VALUE_HELD_ITEM, kShareItem);
        }
        system_.battleType = k.trainer ? static_cast<u32>(BATTLE_BIT_TRAINER) : 0u;
        Shares(k.tookPart ? 1 : 0, 100, 30);
        // Marked as already played, so the cases differ only in the amount.
        c_->victoryMusicPlayed = 1;
        ASSERT_TRUE(Run());
        EXPECT_EQ(Get(0, CREATURE_VALUE_EXPERIENCE), 1000 + k.gained);
        EXPECT_EQ(c_->expParticipants[0], 0u) << "its bit is cleared";
    }
}

TEST_F(ExpTaskTest, FaintedAndTopLevelCreaturesGetNothing)
{
    Member(0, 10);
    Member(1, 100);
    Set(0, CREATURE_VALUE_HP, 0);
    const u32 top = Get(1, CREATURE_VALUE_EXPERIENCE);
    Shares(3, 100);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Get(0, CREATURE_VALUE_EXPERIENCE), 1000u);
    EXPECT_EQ(Get(1, CREATURE_VALUE_EXPERIENCE), top);
    EXPECT_EQ(Visits(1), 0u) << "no message";
    EXPECT_EQ(c_->expParticipants[0], 0u);
}

// Values are filled in order up to 255 each and 510 in all. In the part-way case 255 + 250 + 3
// makes 508: the first value is full and uses up nothing, the second takes 2 of its 3 points, and
// the rest get none. A power item adds its 4 before any doubling, so (3 + 4) x 2 gives 14.
TEST_F(ExpTaskTest, EffortStopsAtTheTotalAndAtEachValuesTop)
{
    Kinds({ 3, 3, 3, 3, 3, 3 }, {});
    struct Case {
        const char *what;
        std::array<u32, 6> before;
        u32 holdEffect;
        s32 power;
        bool doubled;
        std::array<u32, 6> after;
    };
    const Case cases[] = {
        { "plain", {}, 0, 0, false, { 3, 3, 3, 3, 3, 3 } },
        { "the power item of Atk", {}, 117, 4, false, { 3, 7, 3, 3, 3, 3 } },
        { "the power item of HP, doubled", {}, 122, 4, true, { 14, 6, 6, 6, 6, 6 } },
        { "the doubling item", {}, 50, 0, false, { 6, 6, 6, 6, 6, 6 } },
        { "a value cut to 255", { 254, 0, 0, 0, 0, 0 }, 0, 0, false, { 255, 3, 3, 3, 3, 3 } },
        { "the total reached part way", { 255, 250, 0, 0, 3, 0 }, 0, 0, false, { 255, 252, 0, 0, 3, 0 } },
        { "the total already full", { 255, 255, 0, 0, 0, 0 }, 0, 0, false, { 255, 255, 0, 0, 0, 0 } },
    };
    Member(0, 10);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        for (u32 i = 0; i < 6; i++) {
            Set(0, CREATURE_VALUE_EFFORT_HP + i, k.before[i]);
        }
        WriteItems({ { kPowerItem, { { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(k.holdEffect) }, { ITEM_PARAM_HOLD_EFFECT_POWER, k.power } } } });
        Set(0, CREATURE_VALUE_HELD_ITEM, k.holdEffect != 0 ? kPowerItem : 0);
        Set(0, CREATURE_VALUE_INFECTION, k.doubled ? 1 : 0);
        BattleTask_GainEffort(parties_[0], 0, 1, 0);
        for (u32 i = 0; i < 6; i++) {
            EXPECT_EQ(Get(0, CREATURE_VALUE_EFFORT_HP + i), k.after[i]) << "stat " << i;
        }
    }
    BattleTask_GainEffort(parties_[0], 6, 1, 0); // no such slot: nothing
    BattleTask_GainEffort(nullptr, 0, 1, 0);
}

TEST_F(ExpTaskTest, SeveralLevelsEachRunTheGaugeWindowAndMoves)
{
    Kinds({}, { { 1, { { 11, 33 }, { 12, 33 }, { 12, 45 } } } });
    Member(0, 10);
    // 10 into level 10, then enough for 12 and some.
    Set(0, CREATURE_VALUE_EXPERIENCE, 1010);
    // Ends at 1733, 5 past level 12's 1728. The gauge runs from 1010 to 1331, from there to 1728,
    // and then over the last 5.
    Shares(1, 1728 - 1010 + 5);
    c_->battlers[0].experience = 1010;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Get(0, CREATURE_VALUE_LEVEL), 12u);
    const auto gauges = Commands(25);
    ASSERT_EQ(gauges.size(), 3u) << "one run per level and one for the rest";
    EXPECT_EQ(gauges[0]->Field(4, 4), 10u) << "the first run starts from the old progress";
    EXPECT_EQ(gauges[1]->Field(4, 4), 0u);
    EXPECT_EQ(gauges[0]->Field(12, 4), 1331u - 1000u);
    EXPECT_EQ(Commands(36).size(), 2u);
    EXPECT_EQ(Commands(38).size(), 2u);
    const auto animations = Commands(22);
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0]->Field(76, 4), 1u);
    EXPECT_EQ(animations[0]->Field(80, 4), 8u);
    EXPECT_EQ(Visits(10), 2u) << "the window's first view once per level";
    EXPECT_EQ(c_->levelUpSlots, 1);
    EXPECT_EQ(c_->battlers[0].level, 12) << "the battler on the field is refreshed";
    // Move 33 is learned at 11 and skipped at 12; 45 follows it.
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + 0), 33u);
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + 1), 45u);
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + 2), 0u);
}

TEST_F(ExpTaskTest, AFifthMoveAsksWhichToForget)
{
    Kinds({}, { { 1, { { 11, 50 } } } });
    Member(0, 10);
    for (u32 slot = 0; slot < 4; slot++) {
        Creature_ReplaceMoveInSlot(Party_GetCreature(parties_[0], 0), 20 + slot, slot);
    }
    // Values the new move must not inherit; without them the checks for no PP-ups and full PP
    // could pass on an untouched slot.
    Set(0, CREATURE_VALUE_PP_UPS_1 + 2, 3);
    Set(0, CREATURE_VALUE_PP_1 + 2, 1);
    Shares(1, 1331 - 1000);
    // The forget choice counts from 1, so 3 means slot 2.
    prompts_ = { 1, 3 }; // yes, the move in slot 2
    ASSERT_TRUE(Run());
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + 2), 50u);
    EXPECT_EQ(Get(0, CREATURE_VALUE_PP_UPS_1 + 2), 0u);
    EXPECT_EQ(Get(0, CREATURE_VALUE_PP_1 + 2), 10u) << "full PP";
    EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + 1), 21u);
    const auto asked = Commands(19);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->Field(1, 1), 1u);
    EXPECT_EQ(asked[0]->Field(2, 2), 1180u);
    const auto forget = Commands(43);
    ASSERT_EQ(forget.size(), 1u);
    EXPECT_EQ(forget[0]->Field(2, 2), 50u);
    for (u32 state : { 24u, 26u, 28u, 30u }) {
        EXPECT_EQ(Visits(state), 1u) << state;
    }
}

TEST_F(ExpTaskTest, RefusingLeadsToTheStopQuestionAndBackAgain)
{
    Kinds({}, { { 1, { { 11, 50 } } } });
    Member(0, 10);
    for (u32 slot = 0; slot < 4; slot++) {
        Creature_ReplaceMoveInSlot(Party_GetCreature(parties_[0], 0), 20 + slot, slot);
    }
    Shares(1, 1331 - 1000);
    // No; then no to stopping (asked again); yes, cancel the choice (a
    // reply past the slots); then yes to stopping.
    prompts_ = { 255, 255, 1, 9, 1 };
    ASSERT_TRUE(Run());
    const auto asked = Commands(19);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1]->Field(2, 2), 1185u);
    EXPECT_EQ(asked[1]->Field(4, 4), 50u) << "the move as the menu's argument";
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(Get(0, CREATURE_VALUE_MOVE_1 + slot), 20 + slot);
    }
    EXPECT_EQ(Visits(35), 1u);
}

TEST_F(ExpTaskTest, VictoryMusicOnceOnlyWhenBothFoesAreDown)
{
    Member(0, 10);
    Member(1, 10);
    // Even after all three runs both creatures stay below 1331, so no level-up mixes into the
    // music checks.
    Shares(3, 10);
    B(3).hp = 5;
    ASSERT_TRUE(Run());
    EXPECT_EQ(c_->victoryMusicPlayed, 0) << "a foe still stands";
    B(3).hp = 0;
    Shares(3, 10);
    ASSERT_TRUE(Run());
    EXPECT_EQ(c_->victoryMusicPlayed, 1);
    EXPECT_EQ(BattleSystem_GetAlarmState(&system_), 2u);
    c_->victoryMusicPlayed = 0;
    system_.battleType = BATTLE_BIT_TRAINER;
    Shares(3, 10);
    ASSERT_TRUE(Run());
    EXPECT_EQ(c_->victoryMusicPlayed, 0) << "not in a trainer battle";
}

// A holder off the field levels up in a battle without sprites: its panel
// stays empty, the window and moves go on, and the empty panel is freed
// safely (also twice).
TEST_F(ExpTaskTest, AnOffFieldLevelWithoutSpritesShowsNoPanelAndGoesOn)
{
    WriteItems({ { kShareItem, { { ITEM_PARAM_HOLD_EFFECT, 51 } } } });
    Member(0, 10);
    Member(1, 10);
    Set(1, CREATURE_VALUE_HELD_ITEM, kShareItem);
    c_->partySlot[0] = 0;
    // Slot 0 took part but its share is 0. Slot 1 has no bit in the mask and is served for its
    // item alone: 1000 + 400 passes level 11's 1331 but not level 12's 1728.
    Shares(0x1, 0, 400);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Get(1, CREATURE_VALUE_LEVEL), 11u);
    EXPECT_GE(Visits(9), 1u) << "the window opened";
    EXPECT_GE(Visits(15), 1u);

    LevelUpPanel panel;
    // Filled with junk first, so the null pointers below show that the call itself sets them.
    std::memset(&panel, 0xA5, sizeof panel);
    BattleTask_ShowLevelUpPanel(&system_, &panel, Party_GetCreature(parties_[0], 1));
    EXPECT_EQ(panel.panelSprite, nullptr);
    EXPECT_EQ(panel.iconSprite, nullptr);
    EXPECT_EQ(panel.panelText, nullptr);
    BattleTask_FreeLevelUpPanel(&system_, &panel);
    BattleTask_FreeLevelUpPanel(&system_, &panel);
}

TEST_F(ExpTaskTest, NobodyToServeEndsAtOnce)
{
    Member(0, 10);
    Shares(0, 100);
    // Two frames are the whole allowance: with no participant and no sharing item the task must
    // finish without sending a command.
    ASSERT_TRUE(Run(2));
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(Get(0, CREATURE_VALUE_EXPERIENCE), 1000u);
}

} // namespace
} // namespace test
