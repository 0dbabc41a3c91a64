// The feeding scene over a creature whose nature likes, dislikes or is
// indifferent to a treat: its cry, its motions after stepping back, the
// message's wait, and that it leaves the creature and the treat alone.
#include "game/minigames/treat_demo/treat_demo.h"
#include "game/minigames/treat_demo/treat_demo_screen.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/goods/treat_case.h"
#include "game/data/goods/treat_rules.h"
#include "game/minigames/minigame_apps.h"
#include "support/creature_builder.h"
#include "support/feeding_scene_data.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"
#include "tests/game/menu_screens/menu_app_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each test hands the scene a copy, so this one stays untouched and Run can compare the copy with
// it afterwards.
const Treat kTreat { 0, { 20, 0, 0, 0, 0 }, 30, 0 };

// A personality whose nature answers the treat with the reaction.
u32 PersonalityFor(u32 reaction)
{
    // p is tried as a nature but returned as a personality, which works as long as a personality
    // below 25 has the nature of the same number; Run checks that on the built creature.
    for (u32 p = 0; p < 25; p++) {
        if (Treat_GetNatureReaction(&kTreat, p) == reaction) {
            return p;
        }
    }
    // ADD_FAILURE records the failure and carries on, since the fatal macros cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "no nature gives reaction " << reaction;
    return 0;
}

// What Run samples after each frame. The starting cry of -1 matches no case, so a run in which the
// scene never appeared fails instead of passing by its defaults.
struct Seen {
    s32 cry = -1;
    u32 framesAfterBackStep = 0;
    s32 maxShake = 0;
    // Offsets upward are negative, so the highest hop is the minimum: a top of 22 pixels gives
    // -22.
    s32 lowestHop = 0;
    u32 hops = 0;
    u32 messageFrames = 0;
    u32 entry = 99;
};

class TreatDemoTest : public testing::Test {
protected:
    // Plays the scene for a creature with the wanted reaction until the app ends or 600 frames
    // have passed. With pressA, A goes down once the message's wait reads 3. Afterwards creature
    // and treat must be unchanged byte for byte and the scene's heap gone.
    Seen Run(u32 reaction, bool pressA)
    {
        CreatureRecord creature = test::MakeCreature({ .species = 3, .personality = PersonalityFor(reaction) });
        EXPECT_EQ(Treat_GetNatureReaction(&kTreat, Creature_GetNature(&creature)), reaction);
        const CreatureRecord before = creature;
        Treat treat = kTreat;
        TreatFeedingSceneArgs args {};
        args.creature = &creature;
        args.treat = &treat;
        args.kind = 3;
        Seen seen;
        {
            // The block ends the runner's life before the comparisons and the heap check, so these
            // also cover what its teardown does.
            test::MenuAppRunner run(&TreatFeedingScene_ProcessTemplate, &args);
            for (int i = 0; i < 600 && !run.Ended(); i++) {
                const TreatDemoScene *scene = TreatDemo_GetRunning();
                const bool message = scene != nullptr && scene->step == 6;
                run.Frame(message && pressA && scene->messageWait == 3 ? std::vector<SimButton> { SIM_BUTTON_A }
                                                                        : std::vector<SimButton> {});
                // Fetched again because the frame may have created or ended the scene, and the
                // pointer read before it would then be out of date.
                scene = TreatDemo_GetRunning();
                if (scene == nullptr) {
                    continue;
                }
                seen.cry = scene->cryVariant;
                // Offsets are sampled in step 4 alone, so movement in other steps cannot pass for
                // a shake or a hop.
                if (scene->step == 4) {
                    seen.framesAfterBackStep++;
                    seen.maxShake = std::max(seen.maxShake, std::abs(scene->offsetX));
                    seen.lowestHop = std::min(seen.lowestHop, scene->offsetY);
                }
                if (scene->step == 6) {
                    seen.messageFrames++;
                    seen.entry = scene->messageEntry;
                }
                // Taken in whatever step the scene is in, so the last value before it ended
                // stands.
                seen.hops = scene->hops;
            }
            EXPECT_TRUE(run.Ended());
        }
        EXPECT_EQ(std::memcmp(&before, &creature, sizeof creature), 0) << "the creature changed";
        EXPECT_EQ(std::memcmp(&kTreat, &treat, sizeof treat), 0) << "the treat changed";
        EXPECT_FALSE(Heap_Exists(TREAT_DEMO_HEAP));
        return seen;
    }

    test::TempDir dir_;
};

TEST_F(TreatDemoTest, TheReactionChoosesTheCryAndTheMotionAfterSteppingBack)
{
    struct Case {
        const char *what;
        u32 reaction;
        s32 cry;
        u32 hops;
        bool shakes;
    };
    const Case cases[] = {
        { "liked: three hops", TREAT_REACTION_LIKED, 0, 3, false },
        { "disliked: cry 11 and shaking", TREAT_REACTION_DISLIKED, 11, 0, true },
        { "neither: cry 0, no move", TREAT_REACTION_NEITHER, 0, 0, false },
    };
    for (const Case &c : cases) {
        const Seen seen = Run(c.reaction, false);
        EXPECT_EQ(seen.cry, c.cry) << c.what;
        EXPECT_EQ(seen.hops, c.hops) << c.what;
        // Comparing two conditions checks both ways: the disliked case must shake and the others
        // must not. The hop line below works alike: -22 < -20 goes with 3 > 0, while a lowest
        // offset of 0 goes with no hops.
        EXPECT_EQ(seen.maxShake > 0, c.shakes) << c.what;
        EXPECT_EQ(seen.lowestHop < -20, c.hops > 0) << c.what << " hops reach 22 pixels up";
        EXPECT_EQ(seen.entry, c.reaction) << c.what;
        if (c.reaction == TREAT_REACTION_NEITHER) {
            EXPECT_LE(seen.framesAfterBackStep, 1u) << "it stands still";
        }
    }
}

TEST_F(TreatDemoTest, AEndsTheMessageAtOnceOtherwiseItCloses90FramesLater)
{
    const Seen waited = Run(TREAT_REACTION_NEITHER, false);
    EXPECT_EQ(waited.messageFrames, TREAT_DEMO_MESSAGE_FRAMES);
    const Seen pressed = Run(TREAT_REACTION_NEITHER, true);
    // A is given when the wait reads 3, so the message closes a few frames in; the bound leaves a
    // little room instead of fixing the exact count.
    EXPECT_LT(pressed.messageFrames, 6u);
}

TEST_F(TreatDemoTest, WithoutACreatureOrATreatTheSceneEndsAtOnce)
{
    Treat treat = kTreat;
    TreatFeedingSceneArgs args {};
    // args {} leaves the creature null, and that alone has to end the scene although a treat is
    // set.
    args.treat = &treat;
    test::MenuAppRunner run(&TreatFeedingScene_ProcessTemplate, &args);
    for (int i = 0; i < 3 && !run.Ended(); i++) {
        run.Frame();
    }
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(TreatDemo_GetRunning(), nullptr);
}

// The backdrop layers as archive 87 gives them: a missing archive, short
// or foreign members leave their layer empty and the scene still plays to
// its end.
TEST_F(TreatDemoTest, MissingOrShortBackdropMembersLeaveTheirLayerEmptyAndTheSceneEnds)
{
    struct Case {
        const char *what;
        bool archive;
        std::vector<u32> shortMembers; // cut to 4 bytes
        u32 members; // kept, from the front
        // A mask, not a count: bit 0 is the upper layer and bit 1 the lower. Cutting the lower
        // tilemap leaves 1, cutting an upper member leaves 2, and losing members 4 and 5 leaves 0.
        u8 layers;
    };
    const Case cases[] = {
        { "whole", true, {}, 6, 3 },
        { "no archive", false, {}, 6, 0 },
        { "the lower tilemap short", true, { 5 }, 6, 1 },
        { "the upper palette short", true, { 0 }, 6, 2 },
        { "the upper characters short", true, { 2 }, 6, 2 },
        { "four members only", true, {}, 4, 0 },
        { "every member short", true, { 0, 1, 2, 3, 4, 5 }, 6, 0 },
    };
    // Written once and left alone by the loop, since the treat's picture has to load in each case,
    // even with no backdrop archive.
    test::WriteTreatCaseGraphics();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's archive; otherwise "no archive" would still find the whole
        // one written before it.
        std::remove(Archive_GetPath(TREAT_DEMO_ARCHIVE));
        if (c.archive) {
            std::vector<std::vector<u8>> members = test::FeedingSceneMembers();
            // Members are cut before the list is trimmed, so the numbers in shortMembers refer to
            // the full list.
            for (u32 m : c.shortMembers) {
                members[m].resize(4);
            }
            members.resize(c.members);
            test::WriteFeedingSceneArchive(members);
        }
        CreatureRecord creature = test::MakeCreature({ .species = 3, .personality = PersonalityFor(2) });
        Treat treat = kTreat;
        TreatFeedingSceneArgs args {};
        args.creature = &creature;
        args.treat = &treat;
        args.kind = 3;
        // 0xFF is no case's result, so a screen that never appeared fails the layer check.
        u8 layers = 0xFF;
        bool thrown = false;
        {
            test::MenuAppRunner run(&TreatFeedingScene_ProcessTemplate, &args);
            for (int i = 0; i < 600 && !run.Ended(); i++) {
                run.Frame();
                if (const TreatDemoScreen *screen = TreatDemo_GetRunningScreen(); screen != nullptr) {
                    layers = screen->layersLoaded;
                    // Latched, because the sprite may exist for just part of the scene and the
                    // screen is gone by the end.
                    thrown = thrown || (screen->treat != nullptr && TreatPicture_GetSprite(screen->treat) != nullptr);
                }
            }
            EXPECT_TRUE(run.Ended());
        }
        EXPECT_EQ(layers, c.layers);
        EXPECT_TRUE(thrown) << "the treat's picture comes from its own archive";
        EXPECT_EQ(TreatDemo_GetRunningScreen(), nullptr);
        EXPECT_FALSE(Heap_Exists(TREAT_DEMO_HEAP));
    }
}

} // namespace
