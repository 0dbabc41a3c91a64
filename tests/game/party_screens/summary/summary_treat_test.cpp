// The summary screen's treat modes started with the arguments the feeding
// flow passes: mode 3 choosing a creature (pages 4 and 7) and refusing a
// full one, mode 4 applying the treat and naming each raised condition.
#include "tests/game/party_screens/summary/summary_screen_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/goods/treat_case.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace test;

// Runs the summary screen on scripted button presses and checks its state, its message entry and
// what it leaves in the arguments and the creatures. StartTreat brings the screen to the state in
// which it waits for input, Press plays one button, and Finish closes a run before the next one
// starts. Party creatures go through the shared fixture, while the boxed test builds its arguments
// by hand.
constexpr u8 kChoosePages[] = { 4, 7 };
constexpr u8 kShowPages[] = { 4 };

class SummaryTreatTest : public SummaryScreenTest {
public:
    Treat treat_ {};

    // As the feeding flow starts them: the party, the chosen index, the
    // extra pages on, and for mode 4 the treat.
    void StartTreat(u8 mode, u8 index = 0)
    {
        if (mode == SUMMARY_MODE_SHOW_TREAT) {
            Start(index, mode, 1, kShowPages, sizeof kShowPages);
            args_->treat = &treat_;
        } else {
            Start(index, mode, 1, kChoosePages, sizeof kChoosePages);
        }
        const u32 waiting = mode == SUMMARY_MODE_SHOW_TREAT ? SUMMARY_STATE_TREAT : SUMMARY_STATE_PAGES;
        // Gives up after 40 frames. ended_ is tested first, so that a process which has ended is
        // not read.
        for (int i = 0; i < 40 && !ended_ && process_->subState != waiting; ++i) {
            Frame();
        }
        ASSERT_EQ(process_->subState, waiting);
    }

    u32 Condition(u32 i)
    {
        // Read from the party and not from the screen, so it shows what was really written back to
        // the creature.
        return Creature_GetValue(Party_GetCreature(&party_, args_->index), CREATURE_VALUE_CONTEST_FIRST + i, nullptr);
    }

    void Press(SimButton button = SIM_BUTTON_A) { Play(test::InputScript {}.Press(button)); }
};

TEST_F(SummaryTreatTest, ModeThreeChoosesTheCreatureShownOrRefusesAFullOne)
{
    Add({ .species = 1, .contest = { 10, 10, 10, 10, 10, 255 } });
    Add({ .species = 2, .egg = true });
    Add({ .species = 3, .contest = { 0, 0, 0, 0, 0, 40 } });
    StartTreat(SUMMARY_MODE_CHOOSE_FOR_TREAT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_CONDITION);
    EXPECT_EQ(Screen()->tabByte & 0x0F, SUMMARY_NO_TABS);
    EXPECT_EQ(Screen()->cryCount, 1u);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_HINT).shown) << "the hint beside page window 0";
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_HINT).x, 26 * 8 - 10);

    // Sixth value 255: entry 178, then a press closes, cancelled.
    Press();
    EXPECT_EQ(process_->subState, SUMMARY_STATE_TREAT_DONE);
    EXPECT_EQ(Screen()->messageEntry, 178);
    EXPECT_FALSE(ended_);
    Play(test::InputScript {}.Press(SIM_BUTTON_A), 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 1);
    Finish();

    // The egg is skipped on page 7 too in this mode; A on the third one.
    StartTreat(SUMMARY_MODE_CHOOSE_FOR_TREAT);
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_EXIT);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(args_->index, 2);
    Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_CONDITION);
    // The third creature's sixth value is 40 and not 255, so the same A that was refused for the
    // first one now ends the screen, with cancelled 0 and the choice left in index.
    Play(test::InputScript {}.Press(SIM_BUTTON_A), 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 0);
    EXPECT_EQ(args_->index, 2);
}

TEST_F(SummaryTreatTest, ModeFourNamesEachRaisedConditionOnePressAtATime)
{
    // Bit i of raised stands for condition i, and messages lists the entries in the order the
    // presses bring them up. So 0x05 is bits 0 and 2: conditions 1 and 3, with entries 172 and
    // 175. The entry numbers do not follow the order of the conditions, as the fifth one has 173.
    struct Case {
        const char *name;
        std::array<u8, 6> contest;
        std::array<u8, 5> flavours;
        u8 quality;
        std::vector<u16> messages;
        u8 raised;
    };
    const Case cases[] = {
        { "nothing changes", { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 }, 0, { 177 }, 0 },
        { "all full already", { 255, 255, 255, 255, 255, 255 }, { 30, 30, 30, 30, 30 }, 30, { 177 }, 0 },
        { "conditions 1 and 3", { 5, 5, 5, 5, 5, 0 }, { 10, 0, 10, 0, 0 }, 3, { 172, 175 }, 0x05 },
        { "every condition, bytes of any value", { 250, 0, 1, 2, 3, 200 }, { 255, 255, 255, 255, 255 }, 255,
            { 172, 174, 175, 176, 173 }, 0x1F },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty party, so its creature is at index 0, the one StartTreat
        // shows by default.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add({ .contest = c.contest });
        treat_ = { 5, { c.flavours[0], c.flavours[1], c.flavours[2], c.flavours[3], c.flavours[4] }, c.quality, 0 };
        StartTreat(SUMMARY_MODE_SHOW_TREAT);
        EXPECT_EQ(Page(), SUMMARY_PAGE_CONDITION);
        EXPECT_EQ(Screen()->cryCount, 1u);
        Play(test::InputScript {}, 4);
        EXPECT_EQ(Condition(0), c.contest[0]) << "nothing before the first press";
        Press();
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_EQ(Sprite(SUMMARY_SPRITE_RAISED + i).shown, (c.raised >> i & 1) != 0) << i;
            // A condition that starts at 250 with a flavour of 255 must stop at 255 and not wrap
            // around.
            EXPECT_LE(Condition(i), 255u);
            EXPECT_EQ(Screen()->data.contest[i], Condition(i));
        }
        if (c.raised != 0) {
            EXPECT_EQ(process_->subState, SUMMARY_STATE_TREAT_MESSAGES);
            Play(test::InputScript {}, 4);
            EXPECT_EQ(Screen()->chart.stepCount, 4u) << "the chart grows to the new values";
            EXPECT_GT(Condition(0) + Condition(2), static_cast<u32>(c.contest[0] + c.contest[2]));
        }
        std::vector<u16> shown;
        // The first press above applied the treat; from here each press brings up one message, and
        // the state becomes done with the last one. With nothing raised that state is reached at
        // once, the loop body does not run and entry 177 is taken afterwards. Eight rounds are
        // more than the five messages possible.
        for (int i = 0; i < 8 && !ended_ && process_->subState != SUMMARY_STATE_TREAT_DONE; ++i) {
            Press();
            shown.push_back(Screen()->messageEntry);
        }
        if (c.raised == 0) {
            shown.push_back(Screen()->messageEntry);
        }
        EXPECT_EQ(shown, c.messages);
        ASSERT_EQ(process_->subState, SUMMARY_STATE_TREAT_DONE);
        EXPECT_FALSE(ended_) << "the last message waits for a press";
        Play(test::InputScript {}.Press(SIM_BUTTON_B), 20);
        EXPECT_TRUE(ended_);
        Finish();
    }
}

TEST_F(SummaryTreatTest, ModeFourWithoutATreatChangesNothing)
{
    Add({ .contest = { 7, 7, 7, 7, 7, 7 } });
    StartTreat(SUMMARY_MODE_SHOW_TREAT);
    // Cleared after the start and before the press, which is when the screen applies the treat. It
    // must then report entry 177, as for a treat without effect.
    args_->treat = nullptr;
    Press();
    EXPECT_EQ(Screen()->messageEntry, 177);
    EXPECT_EQ(Condition(0), 7u);
}

TEST_F(SummaryTreatTest, ABoxedCreatureKeepsWhatTheTreatRaised)
{
    // Two boxed records, with the second one shown, let the test see that the other is left alone.
    // The arguments point at this array, so it has to outlive the run.
    BoxCreatureRecord boxes[2];
    for (u32 i = 0; i < 2; ++i) {
        const CreatureRecord full = Make({ .species = static_cast<u16>(10 + i), .contest = { 1, 1, 1, 1, 1, 1 } });
        Creature_StoreBoxPart(&full, &boxes[i]);
    }
    treat_ = { 5, { 0, 20, 0, 0, 0 }, 4, 0 };
    args_ = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    // Clears the fields that are not set below. It has to come before SummaryScreen_SetPages,
    // whose result it would wipe.
    std::memset(args_, 0, sizeof(*args_));
    args_->creatures = boxes;
    args_->kind = SUMMARY_KIND_BOXED;
    args_->count = 2;
    args_->index = 1;
    args_->mode = SUMMARY_MODE_SHOW_TREAT;
    args_->contestPages = 1;
    args_->treat = &treat_;
    SummaryScreen_SetPages(args_, kShowPages, sizeof kShowPages);
    process_ = Process_Create(&SummaryScreen_ProcessTemplate, args_, kHeap);
    for (int i = 0; i < 40 && process_->subState != SUMMARY_STATE_TREAT; ++i) {
        Frame();
    }
    ASSERT_EQ(process_->subState, SUMMARY_STATE_TREAT);
    Press();
    EXPECT_EQ(process_->subState, SUMMARY_STATE_TREAT_MESSAGES);
    EXPECT_GT(BoxCreature_GetValue(&boxes[1], CREATURE_VALUE_CONTEST_FIRST + 1, nullptr), 1u) << "written back";
    EXPECT_EQ(BoxCreature_GetValue(&boxes[0], CREATURE_VALUE_CONTEST_FIRST + 1, nullptr), 1u) << "the other one";
    Press();
    EXPECT_EQ(Screen()->messageEntry, 174);
}

} // namespace
