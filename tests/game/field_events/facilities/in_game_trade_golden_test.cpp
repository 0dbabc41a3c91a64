// A person's trade on the home map in the real window, as script commands
// 550-553 run it: after the map fades out the trade film plays, and its
// frames are compared with PNG goldens by both compositors (the creature's
// picture with its first message, the ball come to rest after its bounces,
// the ball rising between the cable lights, the ball on the upper screen
// among the streaks, the sent ball mid-flight, both pictures at the end of
// their crossing, the received ball risen over the floor scrolled into place, light
// bands running, and the closing
// message naming the received creature and the partner); then the map is
// back with the slot replaced.
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field_events/facilities/in_game_trade.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/numbers/random.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/scene_field.h"
#include "support/trade_anim_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Script variable set by the script's last command before End; reading 1 afterwards shows that the
// script went on past the trade.
constexpr u16 kAfterTrade = 0x4003;

// Builds one trade record of twenty 32-bit words, 80 bytes. The first word is the species given
// and the last the species asked for.
std::vector<u8> TradeRecord(u32 species, u32 requested)
{
    const u32 words[20] = { species, 31, 30, 29, 28, 27, 26, 0, 0x0001E240, 10, 20, 30, 40, 50, 0x00BC614E, 0, 1,
        0, 2, requested };
    std::vector<u8> bytes;
    for (u32 word : words) {
        for (u32 i = 0; i < 4; i++) {
            // Lowest byte first, on any host: species 133 is stored as 133, 0, 0, 0.
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

// Field fixture that adds the trade's data and message banks, and gives the test a view into the
// running film so that it can wait for exact moments.
class InGameTradeGoldenTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        // The kinds without their names: the fixture's message archive stays.
        test::WriteCreatureKindArchives({ .growthRate = 1 });
        test::WriteTradeSpriteDefaults();
        // Pictures for the two species of this trade: 25 goes out and 133 comes in. They have to
        // agree with the record below and with the creature put in the party.
        test::WriteTradeSceneArchives({ 25, 133 });
        // The archive holds a single record, index 0, the one the script loads.
        test::WriteGameArchive(IN_GAME_TRADE_ARCHIVE, { TradeRecord(133, 25) });
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("KIND"));
        // ZED and ADA stand among one-letter entries, so a message built from a wrong entry shows
        // up in the goldens.
        std::vector<test::Codes> trade = { test::GameText("ZED"), test::GameText("A"), test::GameText("B"),
            test::GameText("C"), test::GameText("ADA"), test::GameText("D"), test::GameText("E"), test::GameText("F") };
        return { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) },
            { IN_GAME_TRADE_BANK, test::BuildMessageBank(trade, 0x1234) },
            { TRADE_ANIM_MESSAGE_BANK, test::BuildMessageBank(test::TradeSceneMessages(), 0x3500) } };
    }

    // Returns the film's state while its process is the field's child, otherwise null. The process
    // is recognised by its main function, and only after that match is its data cast to
    // TradeAnimApp.
    TradeAnimApp *Film()
    {
        const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                    : nullptr;
        if (child == nullptr || child->steps.main != TradeAnim_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<TradeAnimApp *>(child->data);
    }
    // The scene is held as an untyped pointer whose real type depends on sceneIndex. The index is
    // checked before the cast, so Scene must be the type that belongs to the index; otherwise the
    // result is null, which callers test first.
    template <typename Scene>
    Scene *SceneAt(s32 index)
    {
        TradeAnimApp *app = Film();
        return app != nullptr && app->sceneIndex == index ? static_cast<Scene *>(app->scene) : nullptr;
    }
};

// Streaks are counted in twos: 8 visible sprites are 4 pairs, and an odd one is dropped by the
// division. Empty places in the array are skipped.
u32 ShownPairs(const TradeDepartureScene *s)
{
    u32 shown = 0;
    for (const Sprite *sprite : s->streaks) {
        shown += sprite != nullptr && Sprite_GetDrawFlag(sprite) != 0 ? 1 : 0;
    }
    return shown / 2;
}

// The child plays the trade and compares the pictures, then prints the final state for the parent
// to check. Exit code 20 means that the map did not open and 30 that a moment was missed.
TEST_F(InGameTradeGoldenTest, TheTradeFilmPlaysBetweenTheMapsFadeOutAndItsReturn)
{
    test::ChildResult child = test::ForkRun([&] {
        // The film's backgrounds follow the time of day: pinned at night.
        test::HostClock clock { "UTC0" };
        clock.SetUtc(2026, 12, 30, 2, 0, 0);
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ScriptBuilder b;
        test::HomeScripts(b);
        // The record is loaded, used for party slot 0 and then freed, and the variable is written
        // last.
        b.Op(test::ScriptOp::LoadInGameTrade).U8(0);
        b.Op(test::ScriptOp::RunInGameTrade).Value(0);
        b.Op(test::ScriptOp::FreeInGameTrade);
        b.Op(test::ScriptOp::SetVar).Var(kAfterTrade).U16(1).Op(test::ScriptOp::End);
        Open(b.Build(), { "HELLO" });
        if (!opened_) {
            return 20;
        }
        Party *party = SaveData_GetParty(save_);
        // Empties the party first, so the creature added below lands in slot 0, the slot the
        // script trades.
        Party_Init(party);
        CreatureRecord creature;
        Creature_Init(&creature, 25, 20, 5, 1, 0x1020, 1, 0x5555);
        Party_AddCreature(party, &creature);
        // A fixed seed just before the script starts makes this generator's draws repeat from run
        // to run, which the goldens depend on.
        RandomMT_Init(0x1234'5678);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        // A golden's file name and the test, asked before each frame, that tells when the film has
        // got there.
        struct Moment {
            const char *golden;
            std::function<bool()> reached;
        };
        // Listed in the order the film reaches them. The loop below only moves forward, so a
        // moment placed too early in the list would make it run past the ones after it.
        const Moment moments[] = {
            { "trade_farewell_message.png",
                [this] {
                    // Asks for frame 20 exactly, so the picture is taken at the same point of the
                    // message on each run.
                    const auto *s = SceneAt<TradeFarewellScene>(0);
                    return s != nullptr && s->subStep == 2 && s->frames == 20;
                } },
            { "trade_farewell_ball_landed.png",
                [this] {
                    const auto *s = SceneAt<TradeFarewellScene>(0);
                    return s != nullptr && s->bounce.count == 3;
                } },
            { "trade_departure_rising.png",
                [this] {
                    // The flight and the lights can still be null early in the scene, so each is
                    // tested before it is used. Positions have 12 fractional bits, so -20 * 4096
                    // is a height of -20.
                    const auto *s = SceneAt<TradeDepartureScene>(1);
                    return s != nullptr && s->flight != nullptr && TradeFlight_GetPhase(s->flight) == TRADE_FLIGHT_RISE
                        && s->subStep == 2 && s->lightsRunning != 0 && s->lights != nullptr && s->lights->liveCount >= 1
                        && TradeModel_GetPosition(s->ball).y > -20 * 4096;
                } },
            { "trade_departure_streaks.png",
                [this] {
                    // At least four pairs, which is eight visible sprites.
                    const auto *s = SceneAt<TradeDepartureScene>(1);
                    return s != nullptr && ShownPairs(s) >= 4;
                } },
            { "trade_flight_up.png",
                [this] {
                    const auto *s = SceneAt<TradeFlightScene>(2);
                    return s != nullptr && s->motion.task != nullptr && s->motion.phase == 1;
                } },
            { "trade_cross_passed.png",
                [this] {
                    const auto *s = SceneAt<TradeCrossScene>(3);
                    return s != nullptr && s->slideDone != 0;
                } },
            { "trade_landing_risen.png",
                [this] {
                    // The rise is over once its task pointer is null; the frame count then fixes
                    // the point within the sub-step.
                    const auto *s = SceneAt<TradeLandingScene>(5);
                    return s != nullptr && s->subStep == 4 && s->frames == 20 && s->riseTask == nullptr;
                } },
            { "trade_arrival_message.png",
                [this] {
                    const auto *s = SceneAt<TradeArrivalScene>(6);
                    return s != nullptr && s->lastEntry == 2 && s->subStep == 2 && s->frames >= 20;
                } },
        };
        int result = 0;
        int frames = 0;
        bool mapFadedBeforeFilm = false;
        for (const Moment &m : moments) {
            // The frame count is not reset between moments, so 12000 is a limit for the film up to
            // its last golden, not for each picture.
            for (; frames < 12000 && !m.reached(); ++frames) {
                if (Film() != nullptr && !mapFadedBeforeFilm) {
                    // Stays true once the film has been seen with the map process stopped; until
                    // then it is tried again on each frame of the film.
                    mapFadedBeforeFilm = !FieldSystem_IsMapProcessRunning(fieldSystem_);
                }
                test::RunGameFrame(process_);
            }
            std::printf("%s at frame %d\n", m.golden, frames);
            if (!m.reached()) {
                std::printf("%s never reached\n", m.golden);
                result = std::max(result, 30);
            }
            // A missed or differing picture does not end the run: the largest code is kept and the
            // remaining moments are still tried. The film moves on during the comparison, so the
            // next moment must lie beyond those frames.
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process_); }, __FILE__, m.golden));
            ++frames;
        }
        // Runs on until the script's task has ended, which includes the way back to the map, with
        // a higher limit on the same count.
        for (; frames < 16000 && FieldSystem_HasTask(fieldSystem_); ++frames) {
            test::RunGameFrame(process_);
        }
        const u32 species = Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr);
        std::printf("map closed for the film %d, back %d, slot species %u, after %u\n", mapFadedBeforeFilm,
            FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, species, Var(kAfterTrade));
        // The parent reads this text through the child's output, so it must leave the buffer
        // before the child ends.
        std::fflush(stdout);
        return result;
    }, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // One line proves four things: the map was closed during the film, it is active again, slot 0
    // now holds 133 instead of 25, and the script reached its last command.
    EXPECT_NE(child.output.find("map closed for the film 1, back 1, slot species 133, after 1"), std::string::npos)
        << child.output;
}

} // namespace
