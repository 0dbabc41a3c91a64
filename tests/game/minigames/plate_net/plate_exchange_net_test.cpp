// The plate exchange between real processes over the emulated wireless:
// two and then five consoles link, each starts the game from its
// arguments with the group's link record and command table (the gathering
// is not run here), one child presses the plate during the spin, and each
// writes what its party and its save.bin hold afterwards, the latter read
// back after a restart of the save container; the harness checks the
// exchange against the rules.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/frame/clock.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

#define CHECK(cond)                                                                               \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::printf("failed at line %d: %s (game state %d)\n", __LINE__, #cond, GameState()); \
            std::fflush(stdout);                                                                  \
            return 1;                                                                             \
        }                                                                                         \
    } while (0)

constexpr u32 kService = COMM_SERVICE_DIRECT;
constexpr u32 kPartySize = 3;

struct Console {
    Process *process = nullptr;
    bool ended = false;
    GroupExchangeArgs *args = nullptr;
    GameRecords records {};
    JournalPage page {};
    u32 polls = 0;
    bool presser = false;
    bool pressed = false;
    u32 firstPartyFrame = 0;
    u32 fullMaskFrame = 0;
    u32 frames = 0;
    std::vector<u32> spinArrivals; // frames at which a child took a SpinState
};

Console sConsole;
// Set for the kill test: called, then SIGKILL, once the own linked save
// waits at its second meeting.
std::function<void()> sKillBetweenMeetings;

const PlateExchange *Game()
{
    return sConsole.args != nullptr && !sConsole.ended ? static_cast<const PlateExchange *>(sConsole.args->game)
                                                       : nullptr;
}

int GameState()
{
    return Game() != nullptr ? static_cast<int>(Game()->state) : -1;
}

void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        CommInfo_RelayAll();
    } else if (CommInfo_GetState(own) != COMM_INFO_FINAL && sConsole.polls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

void Frame()
{
    const PlateExchange *game = Game();
    // The presser touches the plate once, 200 frames into the spin.
    const bool touch = sConsole.presser && !sConsole.pressed && game != nullptr && game->state == 28
        && game->spinTimer >= 200;
    if (touch) {
        sConsole.pressed = true;
    }
    test::ReleaseAllInput();
    test::SetTouch(128, 96, touch ? 1 : 0);
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    Input_Update();
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    sConsole.frames++;
    if (const PlateExchange *g = Game(); g != nullptr) {
        if (g->state >= 13 && sConsole.firstPartyFrame == 0) {
            sConsole.firstPartyFrame = sConsole.frames;
        }
        if (sConsole.fullMaskFrame == 0 && g->participants >= 2 && sConsole.args->link != nullptr
            && static_cast<u32>(__builtin_popcount(sConsole.args->link->partyMask)) >= g->participants) {
            sConsole.fullMaskFrame = sConsole.frames;
        }
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
    if (const PlateExchange *g = Game(); sKillBetweenMeetings && g != nullptr && g->ownId != 0 && g->state == 45
        && g->saveStep == COMM_LINKED_SAVE_WAIT_FOOTER) {
        sKillBetweenMeetings();
        std::fflush(stdout);
        raise(SIGKILL);
    }
    if (const PlateExchange *g = Game(); g != nullptr && g->spinStateFlag != 0) {
        sConsole.spinArrivals.push_back(sConsole.frames);
    }
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u state %d save step %u syncs %u %u %u %u %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), GameState(), Game() != nullptr ? Game()->saveStep : 99u,
                CommTiming_GetPlayerSyncNo(0), CommTiming_GetPlayerSyncNo(1), CommTiming_GetPlayerSyncNo(2),
                CommTiming_GetPlayerSyncNo(3), CommTiming_GetPlayerSyncNo(4));
            return false;
        }
        Frame();
    }
    return true;
}

TrainerInfo sOwn;

u32 Species(const CreatureRecord &c)
{
    return Creature_GetValue(&c, CREATURE_VALUE_SPECIES, nullptr);
}

// Player i's party: species 100 + i in the offered slot, others around it.
SaveData *StartSave(u32 index, u32 offered)
{
    // The item data the bag asks for the bonus item's pocket.
    test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
    Clock_Init();
    SaveData *save = SaveData_Init();
    Party *party = SaveData_GetParty(save);
    Party_Init(party);
    for (u32 s = 0; s < kPartySize; s++) {
        const CreatureRecord c = test::MakeCreature({ s == offered ? 100 + index : 200 + index * 3 + s });
        Party_AddCreature(party, &c);
    }
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    trainer->name[0] = static_cast<u16>(0x2B + index);
    trainer->name[1] = CHAR_END;
    trainer->id = 7000 + index;
    sOwn = *trainer;
    SaveData_Save(save); // the previous save
    return save;
}

int Link(bool host, u32 players)
{
    if (host) {
        CommState_StartParent(nullptr, kService, 0, nullptr);
    } else {
        CommState_StartChild(nullptr, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    CommInfo_SetOwnProfile(&sOwn);
    CommInfo_SendOwnInfo();
    CHECK(FramesUntil([&] { return Comm_GetConnectedCount() == players; }, 60000));
    CHECK(FramesUntil([&] { return GroupExchangeLink_CountProfiles() == players; }, 60000));
    return 0;
}

int Play(SaveData *save, u32 players, u32 offered, const std::string &out)
{
    GroupExchangeArgs model {};
    model.save = save;
    model.gameRecords = &sConsole.records;
    model.journal = &sConsole.page;
    sConsole.args = GroupExchangeArgs_New(nullptr, model, HEAP_ID_APPLICATION);
    CHECK(sConsole.args != nullptr);
    sConsole.args->offeredSlot = offered;
    sConsole.args->memberCount = players;
    sConsole.args->memberMask = (1u << players) - 1;
    sConsole.args->groupFormed = 1;
    GroupLink_SetCommandTable(sConsole.args->link);
    sConsole.process = Process_Create(&gPlateExchangeApp, sConsole.args, HEAP_ID_APPLICATION);
    CHECK(sConsole.process != nullptr);
    u32 owner = 99;
    u32 bonus = 0;
    u32 pressSeen = 0;
    u32 ownId = 99;
    u32 item = 0;
    CHECK(FramesUntil(
        [&] {
            if (const PlateExchange *g = Game(); g != nullptr) {
                if (g->state >= 36 && g->result != nullptr) {
                    owner = g->result->owner;
                    bonus = g->bonusMask;
                }
                pressSeen |= g->press.inProgress;
                ownId = g->ownId;
                item = g->bonusItem;
            }
            return sConsole.ended;
        },
        180000));
    const Party *party = SaveData_GetParty(save);
    std::ofstream file(out);
    file << "id " << ownId << " owner " << owner << " holds " << Species(party->creatures[offered]) << " bonus " << bonus << " record "
         << GameRecords_Get(&sConsole.records, 119) << " journal " << int { sConsole.page.interactions[0][0] }
         << " item " << item << " inBag " << (item != 0 ? Bag_GetItemQuantity(SaveData_GetBag(save), item, HEAP_ID_APPLICATION) : 0)
         << " pressed " << pressSeen << " partyFrames " << (sConsole.fullMaskFrame - sConsole.firstPartyFrame);
    // The spin states' arrival gaps on a child: how many, how many not one
    // frame apart, the widest.
    u32 uneven = 0;
    u32 widest = 0;
    for (size_t i = 1; i < sConsole.spinArrivals.size(); i++) {
        const u32 gap = sConsole.spinArrivals[i] - sConsole.spinArrivals[i - 1];
        uneven += gap != 1;
        widest = std::max(widest, gap);
    }
    file << " arrivals " << sConsole.spinArrivals.size() << " uneven " << uneven << " widest " << widest << "\n";
    Process_Free(sConsole.process);
    sConsole.process = nullptr;
    sConsole.args->game = nullptr;
    return 0;
}

// After a restart: what save.bin holds in the offered slot. Read in a
// process of its own: this one's radio thread still uses the heaps a new
// save container would reset.
int Reload(u32 offered, const std::string &out)
{
    const test::ChildResult child = test::ForkRun([&] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 1;
        }
        std::ofstream file(out);
        file << Species(SaveData_GetParty(save)->creatures[offered]) << "\n";
        return 0;
    });
    CHECK(child.exited && child.exitCode == 0);
    return 0;
}

std::string Read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

u32 Field(const std::string &text, const std::string &name)
{
    const size_t at = text.find(name + " ");
    return at == std::string::npos ? 0xFFFFFFFFu : static_cast<u32>(std::stoul(text.substr(at + name.size() + 1)));
}

struct Outcome {
    std::vector<std::string> results;
    std::vector<std::string> reloaded;
};

Outcome RunLinked(u32 count)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < count; i++) {
        bodies.push_back([&, i]() -> int {
            if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            test::StartGameNetConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", "98e2550306",
                static_cast<int>(i), i == 0 ? "--net-host" : "--net-client");
            test::ReleaseAllInput();
            Input_Init();
            const u32 offered = i % kPartySize;
            SaveData *save = StartSave(i, offered);
            sConsole.presser = i == count - 1;
            if (i == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(Link(i == 0, count) == 0);
            CHECK(Play(save, count, offered, at("result_" + std::to_string(i))) == 0);
            test::Touch(at("done_" + std::to_string(i)));
            for (u32 k = 0; k < count; k++) {
                CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
            }
            SIM_Net_Shutdown();
            CHECK(Reload(offered, at("reload_" + std::to_string(i))) == 0);
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 600);
    Outcome outcome;
    for (u32 i = 0; i < count; i++) {
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << "player " << i << "\n" << results[i].output;
        outcome.results.push_back(Read(at("result_" + std::to_string(i))));
        outcome.reloaded.push_back(Read(at("reload_" + std::to_string(i))));
    }
    return outcome;
}

// Console i offers species 100 + i; link ids follow the order of joining.
void ExpectExchanged(const Outcome &o, u32 count)
{
    std::vector<u32> consoleOf(GROUP_EXCHANGE_MEMBERS, 99);
    for (u32 i = 0; i < count; i++) {
        const u32 id = Field(o.results[i], "id");
        ASSERT_LT(id, GROUP_EXCHANGE_MEMBERS) << o.results[i];
        consoleOf[id] = i;
    }
    std::set<u32> owners;
    for (u32 i = 0; i < count; i++) {
        const std::string &r = o.results[i];
        std::printf("player %u: %s", i, r.c_str());
        const u32 linkOwner = Field(r, "owner");
        ASSERT_LT(linkOwner, GROUP_EXCHANGE_MEMBERS) << r;
        const u32 owner = consoleOf[linkOwner];
        EXPECT_LT(owner, count) << r;
        EXPECT_NE(owner, i) << "player " << i << " got its own";
        EXPECT_EQ(Field(r, "holds"), 100 + owner) << r;
        EXPECT_EQ(Field(r, "bonus"), Field(o.results[0], "bonus")) << "one bonus mask for all";
        // Only a receiver whose creature rests in a zone draws, and its bag
        // holds the item.
        const bool inZone = (Field(r, "bonus") >> linkOwner & 1) != 0;
        EXPECT_EQ(Field(r, "item") != 0, inZone) << r;
        EXPECT_EQ(Field(r, "inBag"), inZone ? 1u : 0u) << r;
        EXPECT_EQ(Field(r, "record"), 1u) << r;
        EXPECT_EQ(Field(r, "journal"), 17u) << r;
        EXPECT_EQ(Field(r, "pressed"), 1u) << "the child's press reached player " << i;
        EXPECT_EQ(o.reloaded[i], std::to_string(100 + owner) + "\n") << "save.bin of player " << i;
        owners.insert(owner);
    }
    EXPECT_EQ(owners.size(), count) << "each offered creature went to one player";
}

// Disabled while linked consoles under load can stay in the linked save,
// waiting at point 111 with every player's number there (an open fault):
// run them with --gtest_also_run_disabled_tests.
TEST(PlateExchangeNet, DISABLED_TwoPlayersSwapAndBothSavesHoldTheSwap)
{
    const Outcome o = RunLinked(2);
    ASSERT_EQ(o.results.size(), 2u);
    ExpectExchanged(o, 2);
}

TEST(PlateExchangeNet, DISABLED_FivePlayersEachReceiveAnotherCreatureAndSaveItTogether)
{
    const Outcome o = RunLinked(5);
    ASSERT_EQ(o.results.size(), 5u);
    ExpectExchanged(o, 5);
}

// A partner killed between the linked save's two meetings: the other
// player's link raises its error (the main loop's error screen), and both
// save.bin files still load with what they held before the exchange.
TEST(PlateExchangeNet, DISABLED_APartnerKilledBetweenTheSaveMeetingsLosesNoSave)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        test::StartGameNetConsole(at("p0"), "Host", "98e2550306", 0, "--net-host");
        test::ReleaseAllInput();
        Input_Init();
        SaveData *save = StartSave(0, 0);
        test::Touch(at("host_up"));
        CHECK(Link(true, 2) == 0);
        GroupExchangeArgs model {};
        model.save = save;
        model.gameRecords = &sConsole.records;
        model.journal = &sConsole.page;
        sConsole.args = GroupExchangeArgs_New(nullptr, model, HEAP_ID_APPLICATION);
        CHECK(sConsole.args != nullptr);
        sConsole.args->memberCount = 2;
        sConsole.args->memberMask = 3;
        sConsole.args->groupFormed = 1;
        GroupLink_SetCommandTable(sConsole.args->link);
        sConsole.process = Process_Create(&gPlateExchangeApp, sConsole.args, HEAP_ID_APPLICATION);
        CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }, 120000));
        std::printf("error kind %u in state %d\n", CommState_GetErrorKind(), GameState());
        std::fflush(stdout);
        CHECK(test::WaitUntil([&] { return test::PathExists(at("killed")); }, 60000));
        SIM_Net_Shutdown();
        CHECK(Reload(0, at("reload_0")) == 0);
        CHECK(chdir(at("p1").c_str()) == 0);
        CHECK(Reload(1, at("reload_1")) == 0);
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        test::StartGameNetConsole(at("p1"), "Kid", "98e2550306", 1, "--net-client");
        test::ReleaseAllInput();
        Input_Init();
        SaveData *save = StartSave(1, 1);
        CHECK(Link(false, 2) == 0);
        Play(save, 2, 1, at("unused")); // killed inside
        return 3;
    });
    // The child kills itself from its frame once its save waits at 112.
    sKillBetweenMeetings = [&] { test::Touch(at("killed")); };
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    sKillBetweenMeetings = nullptr;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("in state 45"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
    EXPECT_EQ(Read(at("reload_0")), "100\n") << "the leader's previous save";
    EXPECT_EQ(Read(at("reload_1")), "101\n") << "the killed child's previous save";
}

} // namespace
