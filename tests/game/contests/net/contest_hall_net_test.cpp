// Two consoles, each its own process, save and data tree, meet at the
// hall's counter and hold one contest as the game does: home's person opens
// the reception (the host 242, the guest 243), and once linked the hall's
// script creates a rank-0 contest of mode 1 (250), links it (256, which
// waits for the exchange) and runs it (257): the dressing with the host's
// countdown, the photo exchange, the visual round, the dance round and the
// results, then the map again. 251 stores what a linked contest leaves:
// the placing's count in save block 33, game record 91 (and 93 for the
// winner) and the journal's contest entry. Both machines must have elected
// link id 0 and end with the same contestants and placings; both screens
// match one golden at slot 3's silhouette, and the guest's results rows
// with the visual round's bars another.
#include "game/contests/contest.h"
#include "game/contests/dance_round.h"
#include "game/contests/results_screen.h"
#include "game/contests/visual_round.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/records/link_contest_records.h"
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/room/field_comm.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/console_pair.h"
#include "support/contest_hall_scene.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/reception_bank.h"
#include "support/reception_keys.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;
constexpr u16 kPlacing = 0x4001;
constexpr u16 kDone = 0x4002;
constexpr u16 kLinked = 2;
constexpr u8 kNotEqual = 5;
// A link service for more than two players, as the contest counter needs.
constexpr u16 kService = 7;
constexpr u16 kType = 0;

struct Side {
    const char *name;
    u32 id;
};

const Side kHost { "ANNA", 0x10000 + 4321 };
const Side kGuest { "BERT", 0x20000 + 5678 };

std::vector<u8> HallScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::StartJournal);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(kService).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::CompareVarToValue).Var(kResult).U16(kLinked);
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To("out");
    b.Op(ScriptOp::CreateContest).Value(0).Value(kType).Value(1).Value(0);
    b.Op(ScriptOp::StartLinkContest);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacing);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Label("out").Op(ScriptOp::SetVar).Var(kDone).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The record the person's script holds, or null.
const ContestManager *Held(FieldSystem *field)
{
    void **handle = static_cast<void **>(
        ScriptManager_GetFieldAddress(ScriptManager_GetCurrent(field), SCRIPT_FIELD_EFFECT_HANDLE));
    return handle != nullptr ? static_cast<const ContestManager *>(*handle) : nullptr;
}

u32 Fnv(const void *data, u32 size)
{
    u32 h = 2166136261u;
    for (u32 i = 0; i < size; i++) {
        h = (h ^ static_cast<const u8 *>(data)[i]) * 16777619u;
    }
    return h;
}

// What both machines must agree on once the results have run.
std::string Contents(const ContestManager *m)
{
    std::ostringstream out;
    out << "host " << static_cast<u32>(m->hostId) << " players " << static_cast<u32>(m->playerCount) << " theme "
        << static_cast<u32>(m->theme) << "\n";
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        const ContestScore &score = m->scores[s];
        out << "slot " << s << ": creature " << Fnv(m->creatures[s], sizeof(CreatureRecord)) << " name "
            << test::ContestText(m->names[s]) << " photo " << Fnv(m->photos[s], sizeof(ContestPhoto)) << " scores "
            << score.condition << "/" << score.accessoryPoints << "/" << score.danceScore << "/" << score.actingScore
            << " placing " << static_cast<u32>(score.placing) << "\n";
    }
    return out.str();
}

struct HallConsole : test::LinkSceneWindow {
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    bool Open(bool host)
    {
        test::ContestHallSetup setup;
        setup.script = HallScript(host);
        setup.data = test::ContestHallVisualData();
        setup.graphics = true;
        test::AddReceptionBank(setup.extraBanks);
        const test::FieldDataTree tree = test::WriteContestHallData(setup);
        test::WriteContestResultsArchives({ test::kContestHallSpecies });
        test::WriteDemoFontArchive();
        const Side &me = host ? kHost : kGuest;
        if (!OpenLinked(tree, me.name, me.id)) {
            return false;
        }
        // The counter's parent starts the link once the guest is in.
        answerReception = false;
        auto inner = beforeInput;
        beforeInput = [inner, this] {
            inner();
            if (LinkReception_Get() != nullptr) {
                test::AnswerReceptionAndStart(2, seen);
            }
        };
        RunFadesEachFrame(true);
        Port_OpenDoors();
        Input_Init();
        // The host's entrant is in top condition (cool, value 19) and wins; the guest's is not.
        CreatureRecord creature = test::MakeCreature({ .species = test::kContestHallSpecies });
        const u8 cool = host ? 255 : 0;
        Creature_SetValue(&creature, 19, &cool);
        Party_AddCreature(SaveData_GetParty(save), &creature);
        return true;
    }
};

int RunConsole(bool host, const std::string &base)
{
    auto at = [&](const std::string &name) { return base + "/" + (host ? "host_" : "guest_") + name; };
    auto other = [&](const std::string &name) { return base + "/" + (host ? "guest_" : "host_") + name; };
    const Side &me = host ? kHost : kGuest;
    if (!host && !test::WaitUntil([&] { return test::PathExists(base + "/host_up"); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at("dir"), me.name, "98e2550188", host ? 0 : 1, host ? "--net-host" : "--net-client");
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    HallConsole console;
    CONSOLE_CHECK(console.Open(host));
    if (host) {
        test::Touch(base + "/host_up");
    }
    SaveData *save = console.save;
    GameRecords *records = SaveData_GetGameRecords(save);
    const u32 entered = GameRecords_Get(records, 91);
    const u32 won = GameRecords_Get(records, 93);
    console.TalkToPersonOne();

    // The record as the results show it, with the host each machine
    // elected, and the dressing's clock.
    std::string contents;
    u32 electedHost = 0xFF;
    u32 countdown = 0;
    // Both machines at slot 3's silhouette, the guest's placings on the results.
    bool silhouette = false;
    bool rows = false;
    int failures = 0;
    console.watch = [&] {
        if (const DressUpStudio *studio = ContestDressUp_GetRunning(); studio != nullptr && studio->link != nullptr) {
            countdown = std::max(countdown, studio->link->seconds);
        }
        if (ContestVisualRoundWork *round = ContestVisualRound_GetRunning();
            round != nullptr && !silhouette && round->shown.presented == 3 && round->shown.silhouette == 1) {
            silhouette = true;
            // The stage lights turn a step each frame from the round's start,
            // which the link's delivery shifts by a frame or two: the picture
            // holds them at one angle for the frames it takes to show.
            auto holdLights = [round] {
                for (SpriteHandle *light : round->stage.sprites) {
                    if (light != nullptr && light->sprite != nullptr) {
                        light->sprite->rotation = 0;
                    }
                }
            };
            for (int i = 0; i < 3; ++i) {
                holdLights();
                console.Frame();
            }
            holdLights();
            // One golden for both: the machines show the same presentation.
            failures += console.Compare("contest_hall_net_silhouette.png") != 0;
        }
        if (const ContestResultsWork *results = ContestResults_GetRunning(); results != nullptr) {
            contents = Contents(results->manager);
            electedHost = results->manager->hostId;
            // The visual round's bars, which the host's judging alone gives:
            // the computer dancers' scores differ from run to run.
            if (!host && !rows && results->shown.roundsGrown == 1) {
                rows = true;
                failures += console.Compare("contest_hall_net_guest_results.png") != 0;
            }
        }
    };
    CONSOLE_CHECK(console.Until([] { return ContestDressUp_GetRunning() != nullptr; }, 120000));
    // Dressing for a few seconds: the host's clock reaches both.
    u32 frames = 0;
    CONSOLE_CHECK(console.Until(
        [&] { return ContestDressUp_GetRunning()->mainState == 13 && ++frames > 180; }, 60000));
    test::TouchStudioDone(console, ContestDressUp_GetRunning());
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }, 240000));
    std::printf("%s result %u placing %u elected %u countdown seen %u\n", me.name, console.Var(kResult),
        console.Var(kPlacing), electedHost, countdown);
    std::printf("%s goldens silhouette %d rows %d\n", me.name, silhouette ? 1 : 0, rows ? 1 : 0);
    const u32 placing = console.Var(kPlacing);
    const JournalPage *page = static_cast<const JournalPage *>(console.field->journalPage);
    CONSOLE_CHECK(page != nullptr);
    u32 journalPlacing = 0;
    for (const auto &interaction : page->interactions) {
        if (interaction[0] == JOURNAL_INTERACTION_LINK_CONTEST) {
            journalPlacing = interaction[1];
        }
    }
    std::printf("%s block33 %u records 91 +%u 93 +%u journal %u held %d\n", me.name,
        LinkContestRecords_Get(save, kType, placing), GameRecords_Get(records, 91) - entered,
        GameRecords_Get(records, 93) - won, journalPlacing, Held(console.field) != nullptr ? 1 : 0);
    test::WriteFile(at("contents.txt"), contents);
    test::Touch(at("finished"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("finished")); }));
    CONSOLE_CHECK(FieldComm_EndLink() != nullptr);
    CONSOLE_CHECK(console.Until([] { return CommState_Exists() == 0 && FieldComm_GetMan() == nullptr; }, 20000));
    return console.EndRun(me.name, at("ended"), other("ended"), failures);
}

TEST(ContestHallNet, TwoConsolesLinkedAtTheCounterHoldOneContestAndStoreItsOutcome)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return RunConsole(true, base); });
    bodies.push_back([&] { return RunConsole(false, base); });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 600);
    test::ExpectEachEnded(results);
    ASSERT_EQ(results.size(), 2u);
    const std::string host = test::ReadFile(base + "/host_contents.txt");
    ASSERT_FALSE(host.empty()) << results[0].output;
    EXPECT_EQ(test::ReadFile(base + "/guest_contents.txt"), host);
    EXPECT_NE(host.find("host 0 players 2"), std::string::npos) << host;
    EXPECT_NE(host.find("name ANNA"), std::string::npos) << host;
    EXPECT_NE(host.find("name BERT"), std::string::npos) << host;
    std::printf("%s", host.c_str());
    for (const test::ChildResult &result : results) {
        const char *name = &result == &results[0] ? kHost.name : kGuest.name;
        // The own placing, 0-3, is what both the block and the journal (as place + 1) keep.
        u32 placing = 9;
        const size_t at = result.output.find(std::string(name) + " result ");
        ASSERT_NE(at, std::string::npos) << result.output;
        u32 linked = 0;
        u32 elected = 0;
        u32 countdown = 0;
        ASSERT_EQ(std::sscanf(result.output.c_str() + at + std::strlen(name), " result %u placing %u elected %u countdown seen %u",
                      &linked, &placing, &elected, &countdown),
            4)
            << result.output;
        EXPECT_EQ(linked, kLinked);
        EXPECT_TRUE(test::Holds(result, std::string(name) + " goldens silhouette 1 rows " + (&result == &results[0] ? "0" : "1")))
            << result.output;
        // The host's entrant in top condition wins: both outcomes are stored.
        EXPECT_EQ(placing == 0, &result == &results[0]) << result.output;
        EXPECT_EQ(elected, 0u);
        EXPECT_GT(countdown, 0u) << "the host's countdown reached " << name;
        const std::string stored = std::string(name) + " block33 1 records 91 +1 93 +" + (placing == 0 ? "1" : "0")
            + " journal " + std::to_string(placing + 1) + " held 0";
        EXPECT_TRUE(test::Holds(result, stored)) << stored << "\n" << result.output;
    }
}

} // namespace
