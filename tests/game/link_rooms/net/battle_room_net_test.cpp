// Two processes battle from the link battle room: the reception links
// them, both walk to the seats of the table, the table of each asks and
// waits for the other (sync 93), the room's flow goes to relay mode by
// itself and starts the battle on both. What each machine's battle showed
// and its display records are printed and checked here; a partner killed
// mid-battle leaves the other on the link error screen.
#include "../../battle/link_screens/link_screen_fixture.h"

#include "game/battle/battle_app.h"
#include "game/battle/display/battle_channel.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/link_rooms/battle_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/field/process/field_map.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/battle_room_data.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/link_room_harness.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *const kNames[2] = { "LUCA", "NOAH" };
// A two-player single battle service: the table without entry rules.
constexpr u32 kService = 1;

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("machine %u failed at line %d: %s (room state %u, table %d, error %u)\n", id_, __LINE__,     \
                #cond, static_cast<unsigned>(FieldComm_GetState()), BattleRoomTable_GetState(), Comm_HasError());    \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

class BattleRoomNetTest : public test::LinkScreenFixture {
protected:
    u32 id_ = 0;
    std::string base_;
    std::unique_ptr<test::LinkRoomHarness> room_;
    bool battleStarted_ = false;
    u32 battleKind_ = 0;
    u32 relayAtStart_ = 0;

    void SetUp() override
    {
        startsInChild_ = true;
        test::LinkScreenFixture::SetUp();
    }

    std::string Mark(const std::string &name) const { return base_ + "/" + name; }

    // The room's frame: keys, the field's tasks (the table), printers, the
    // main loop's frame wait with the link's update; the harness then
    // runs the linked players and the main tasks.
    void RoomLinkFrame()
    {
        Input_Update();
        FieldSystem_RunTasks(&field_);
        SysTask_RunList(SysTask_GetPrintList());
        Main_WaitFrame();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    bool RoomUntil(const std::function<bool()> &done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            room_->Frame();
        }
        return true;
    }

    bool BattleUntil(const std::function<bool()> &done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Frame();
        }
        return true;
    }

    bool WaitMark(const std::string &name) { return RoomUntil([&] { return test::PathExists(Mark(name)); }, 60000); }

    // The table's field: its heaps, and layer 3 of the main screen for
    // the table's message window.
    void StartTableField()
    {
        StartField();
        if (!Heap_Exists(HEAP_ID_FIELD_MAP)) {
            Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000);
        }
        field_.bgConfig = Bg_NewConfig(HEAP_ID_FIELD_MAP);
        BgTemplate layer {};
        layer.bufferSize = 0x800;
        layer.screenSize = BG_SCREEN_SIZE_32x32;
        layer.screenBase = 2;
        layer.charBase = 2;
        layer.extPaletteSlot = 1;
        Bg_InitLayer(field_.bgConfig, 3, &layer, BG_TYPE_TEXT);
    }

    void EndTableField()
    {
        if (field_.bgConfig != nullptr) {
            Bg_FreeTilemapBuffer(field_.bgConfig, 3);
            Heap_Free(field_.bgConfig);
            field_.bgConfig = nullptr;
        }
    }

    // The console, its saved game and the data of the room and battle.
    void StartMachine()
    {
        char mac[16];
        std::snprintf(mac, sizeof mac, "98e2550002%02x", id_);
        test::NetConsole console { kNames[id_], mac, id_ == 0 ? "--net-host" : "--net-client" };
        console.coprocessor = true;
        test::StartNetConsole(Mark("machine" + std::to_string(id_)), console);
        SIM_Net_SetDumpFrames(false);
        SIM_GetOptions()->capFrameRate = 1;
        test::WriteCreatureDataTree({});
        test::WriteTrainerMessageTables({});
        test::WriteLinkScreenData();
        test::WriteWindowFrameArchive();
        std::map<u32, std::vector<u8>> banks = test::LinkScreenBanks();
        for (auto &[bank, bytes] : test::BattleRoomBanks()) {
            banks[bank] = bytes;
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        StartGame();
        Port_InstallGame();
        Random_SetSeed(id_ + 1);
        LinkSetup(1, true);
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        const test::Codes name = test::GameText(kNames[id_]);
        std::fill(std::begin(player->name), std::end(player->name), 0);
        std::copy(name.begin(), name.end(), player->name);
        StartTableField();
    }

    // The reception links, the room's entry exchanges the cards.
    bool LinkAndEnter(u16 x, u8 direction)
    {
        room_ = std::make_unique<test::LinkRoomHarness>([this] { RoomLinkFrame(); }, x, 7, direction);
        room_->SetBattleStart([this](const u8 *selection, u32 kind) {
            battleStarted_ = true;
            battleKind_ = kind;
            relayAtStart_ = Comm_IsRelayMode();
            realFrameWait_ = true;
            FieldSystem_StartLinkBattleWithSelection(&field_, selection, kind);
        });
        if (id_ == 0) {
            LinkReception_StartParent(&field_, kService, 0, 0);
        } else {
            LinkReception_StartChild(&field_, kService, 0, 0);
        }
        u32 result = 0;
        if (!RoomUntil([&] { return (result = LinkReception_GetResult()) != 0; }, 60000)
            || result != LINK_RECEPTION_LINKED) {
            std::printf("machine %u: reception result %u\n", id_, result);
            return false;
        }
        FieldComm_EnterBattleRoom(&field_);
        return RoomUntil([] { return FieldComm_GetState() == FieldCommState::RoomWaitSeated; }, 30000);
    }

    // Holds a direction until the own ruling tile reads x.
    bool WalkTo(SimButton button, u16 x)
    {
        test::HoldButtons({ button });
        const bool done = RoomUntil([&] { return CommPlayer_GetX(Comm_GetCurrentNetId()) == x; }, 20000);
        test::ReleaseAllInput();
        return done;
    }

    // Reception, room, seat, table, battle; what the machine saw is
    // printed for the parent process.
    int RunMachine()
    {
        if (id_ != 0 && !test::WaitUntil([&] { return test::PathExists(Mark("host_up")); }, 60000)) {
            return 2;
        }
        StartMachine();
        if (id_ == 0) {
            test::Touch(Mark("host_up"));
        }
        const bool host = id_ == 0;
        CHECK(LinkAndEnter(host ? 9 : 5, host ? 3 : 2));
        CHECK(Comm_IsRelayMode() == 0);
        test::Touch(Mark("in" + std::to_string(id_)));
        CHECK(WaitMark("in" + std::to_string(id_ ^ 1)));
        // The host sits right (from 9 to 11), the other left (5 to 4).
        if (host) {
            CHECK(WalkTo(SIM_BUTTON_RIGHT, 10));
            CHECK(WalkTo(SIM_BUTTON_RIGHT, 11));
        } else {
            CHECK(WalkTo(SIM_BUTTON_LEFT, 4));
        }
        // The table asks, both answer at sync 93, and the room's flow
        // orders relay mode before it starts the battle.
        CHECK(RoomUntil([&] { return battleStarted_; }, 60000));
        CHECK(FieldComm_GetMan() == nullptr);
        CHECK(BattleRoomTable_GetState() == -1);
        room_.reset();
        EndTableField();
        const bool done = BattleUntil([&] { return !FieldSystem_HasTask(&field_); }, 120000);
        Report();
        test::Touch(Mark("done" + std::to_string(id_)));
        CHECK(done);
        CHECK(BattleUntil([&] { return test::PathExists(Mark("done" + std::to_string(id_ ^ 1))); }, 60000));
        return 0;
    }

    void Report()
    {
        const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
        std::printf("machine %u: kind %u relay %u versus %d results %d result %u heap %d\n", id_, battleKind_,
            relayAtStart_, ViewsOf(TEAM_INTRO_VERSUS).empty() ? 0 : 1, results.empty() ? 0 : 1, resultShown_,
            Heap_Exists(BATTLE_HEAP) ? 1 : 0);
        std::fflush(stdout);
    }

    std::vector<test::ChildResult> RunMachines()
    {
        test::TempDir root;
        base_ = root.path();
        std::vector<std::function<int()>> bodies;
        for (u32 id = 0; id < 2; id++) {
            bodies.push_back([this, id] {
                id_ = id;
                return RunMachine();
            });
        }
        return test::ForkRunSideBySide(bodies, 300);
    }
};

bool Holds(const test::ChildResult &child, const std::string &text)
{
    return child.output.find(text) != std::string::npos;
}

TEST_F(BattleRoomNetTest, TwoSeatedAtTheTableBattleInRelayModeTheRoomOrdered)
{
    const std::vector<test::ChildResult> machines = RunMachines();
    ASSERT_EQ(machines.size(), 2u);
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(machines[id].exited) << machines[id].output;
        EXPECT_EQ(machines[id].exitCode, 0) << machines[id].output;
        EXPECT_TRUE(Holds(machines[id], "machine " + std::to_string(id) + ": kind 5 relay 1 versus 1 results 1"))
            << machines[id].output;
    }
}

} // namespace
