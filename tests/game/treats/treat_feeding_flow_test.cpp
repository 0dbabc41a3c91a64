// The feeding flow over a save: the treat case, the party menu, the
// confirming summary, the scene and the summary that applies the treat run
// as its children for real; fed and discarded treats leave the save's case
// when the flow ends, in one compaction.
#include "game/treats/treat_case.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/treat_case_data.h"
#include "support/treat_feeding_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Seen = std::vector<std::string>;
using Visits = std::vector<std::vector<SimButton>>;
constexpr SimButton A = SIM_BUTTON_A;
constexpr SimButton B = SIM_BUTTON_B;
constexpr SimButton Down = SIM_BUTTON_DOWN;

struct Conditions {
    std::array<u32, 6> values;
    u32 friendship;
    bool operator==(const Conditions &) const = default;
};

class TreatFeedingFlowTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::WriteTreatCaseData();
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        // Personality 0: a nature with no liked flavour, every gain as it is.
        for (u16 species : { 1, 2 }) {
            CreatureRecord creature = test::MakeCreature({ .species = species, .personality = 0 });
            Party_AddCreature(SaveData_GetParty(save_), &creature);
        }
    }

    TreatCase *Case() { return SaveData_GetTreatCase(save_); }

    Conditions Read(u32 slot)
    {
        const CreatureRecord *creature = Party_GetCreature(SaveData_GetParty(save_), slot);
        Conditions c {};
        for (u32 n = 0; n < 6; ++n) {
            c.values[n] = Creature_GetValue(creature, CREATURE_VALUE_CONTEST_FIRST + n, nullptr);
        }
        c.friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
        return c;
    }

    // The flow run to its end over a record made as the item makes it.
    // Heap 44's and 45's most use: their free space on the first frame each
    // exists (the flow's work alone; the case's loaded screen) less the
    // least free space seen.
    struct Use {
        u32 flowFirst = 0, flowLeast = ~0u, caseFirst = 0, caseLeast = ~0u;
    };
    Seen Run(test::TreatFeedingKeys &keys, Use *use = nullptr)
    {
        TreatCaseArgs *args = TreatCaseArgs_New(save_, HEAP_ID_APPLICATION);
        EXPECT_NE(args, nullptr);
        {
            test::MenuAppRunner run(&TreatFeedingFlowApp, args, nullptr, false);
            Use seen;
            for (int i = 0; i < 3000 && !run.Ended(); ++i) {
                run.Frame(keys.Next(run.GetProcess()));
                for (auto [heap, first, least] : { std::tuple { TREAT_FLOW_HEAP, &seen.flowFirst, &seen.flowLeast },
                         std::tuple { TREAT_CASE_HEAP, &seen.caseFirst, &seen.caseLeast } }) {
                    if (Heap_Exists(heap)) {
                        const u32 free = Heap_GetFreeSize(heap);
                        *first = *first == 0 ? free : *first;
                        *least = std::min(*least, free);
                    }
                }
            }
            EXPECT_TRUE(run.Ended());
            if (use != nullptr) {
                *use = seen;
            }
        }
        EXPECT_FALSE(Heap_Exists(TREAT_FLOW_HEAP));
        EXPECT_FALSE(Heap_Exists(TREAT_CASE_HEAP));
        TreatCaseArgs_Free(args);
        return keys.Seen();
    }
};

TEST_F(TreatFeedingFlowTest, AFedTreatRaisesTheConditionsAndLeavesTheCaseWithTheDiscardedOne)
{
    test::WriteTreats(Case(),
        { test::MakeTreat(0, { 10, 0, 0, 0, 0 }, 5), test::MakeTreat(6, { 0, 12, 0, 0, 0 }, 7),
            test::MakeTreat(12, { 0, 0, 8, 0, 3 }, 9) });
    const Conditions before = Read(0);
    const Conditions other = Read(1);
    // Visit 1: A on the newest treat, A on use. Visit 2: down to the oldest,
    // discard it (yes, then the notice), B closes.
    test::TreatFeedingKeys keys({ { A, A }, { Down, A, Down, A, A, A } });
    Use use;
    EXPECT_EQ(Run(keys, &use), (Seen { "case", "party", "summary confirms", "scene", "summary shows", "case" }));
    Conditions expected = before;
    expected.values[2] += 8;
    expected.values[4] += 3;
    expected.values[5] += 9;
    expected.friendship += 1;
    EXPECT_EQ(Read(0), expected);
    EXPECT_EQ(Read(1), other) << "the other creature";
    EXPECT_EQ(TreatCase_CountTreats(Case()), 1u);
    EXPECT_EQ(Case()->treats[0].kind, 6) << "the kept treat moved to the front";
    EXPECT_EQ(Case()->treats[1].kind, TREAT_KIND_EMPTY);
    std::printf("heap 44: %u bytes free with the work alone, %u at the least\n", use.flowFirst, use.flowLeast);
    std::printf("heap 45: %u bytes free at first, %u at the least\n", use.caseFirst, use.caseLeast);
    EXPECT_GT(use.flowLeast, 0u);
    EXPECT_GT(use.caseLeast, 0u);
}

TEST_F(TreatFeedingFlowTest, ClosingOrCancellingKeepsEveryTreat)
{
    struct Scenario {
        const char *what;
        test::TreatFeedingKeys keys;
        Seen seen;
    };
    Scenario cases[] = {
        { "closed at once", test::TreatFeedingKeys(Visits { { B } }), { "case" } },
        { "party menu cancelled", test::TreatFeedingKeys(Visits { { A, A }, { B } }, { B }), { "case", "party", "case" } },
        { "summary cancelled", test::TreatFeedingKeys(Visits { { A, A }, { B } }, {}, { B }),
            { "case", "party", "summary confirms", "case" } },
    };
    for (Scenario &c : cases) {
        test::WriteTreats(Case(), { test::MakeTreat(0, { 10, 0, 0, 0, 0 }, 5), test::MakeTreat(6, { 0, 12, 0, 0, 0 }, 7) });
        const TreatCase kept = *Case();
        const Conditions before = Read(0);
        EXPECT_EQ(Run(c.keys), c.seen) << c.what;
        EXPECT_EQ(std::memcmp(Case(), &kept, sizeof kept), 0) << c.what;
        EXPECT_EQ(Read(0), before) << c.what;
    }
}

TEST_F(TreatFeedingFlowTest, ThreeFedInOneVisitLeaveTheCaseTogetherAndTheRestMoveUpInOrder)
{
    std::vector<Treat> treats;
    for (u8 n = 0; n < 6; ++n) {
        treats.push_back(test::MakeTreat(n, { 1, 0, 0, 0, 0 }, n));
    }
    test::WriteTreats(Case(), treats);
    const Conditions before = Read(0);
    // Slots 5, 4 and 3 are fed, newest first, each from the list's top.
    test::TreatFeedingKeys keys({ { A, A }, { A, A }, { A, A }, { B } });
    const Seen seen = Run(keys);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scene"), 3);
    EXPECT_EQ(TreatCase_CountTreats(Case()), 3u);
    for (u8 n = 0; n < 3; ++n) {
        EXPECT_EQ(Case()->treats[n].kind, n);
    }
    EXPECT_EQ(Read(0).friendship, before.friendship + 3) << "three treats";
    EXPECT_EQ(Read(0).values[0], before.values[0] + 3);
}

} // namespace
