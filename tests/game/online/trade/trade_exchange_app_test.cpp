// The trade exchange application as the field starts it: its frame runs
// the entry, the menu's first check of the deposit through the transfer
// screen and the hand-offs, against the trade service, and the player
// leaves from the menu. Each case runs in a forked child.
#include "trade_service.h"

#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/link/friend_roster.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/graphics/display.h"
#include "game/link/comm_state.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

#include "auth/hlx_internet.h"
#include "port/port_trade_exchange.h"
#include "soc/wcm.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/trade_exchange_data.h"

#include <algorithm>
#include <fstream>

using namespace tradetest;

namespace {

constexpr u16 kService = 43826;
constexpr u16 kRefusingService = 26305;
u16 sServicePort = kService;

u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

TradeExchangeArgs sArgs;

int SaveDeposited()
{
    SaveData *save = test::StartSaveContainer();
    CreatureRecord mine = test::MakeCreature({ 133 });
    CHECK(Party_AddCreature(SaveData_GetParty(save), &mine) == 1);
    TradeExchangeSaveBlock *block = SaveData_GetTradeExchangeData(save);
    TradeExchangeSave_PutCreature(block, &mine);
    TradeExchangeSave_SetDeposited(block, 1);
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

Process *sProcess = nullptr;

// One frame as the main loop runs it: input, the application, the task
// lists (the trainers' slides, the printers), the host frame and V-blank.
void GameFrame()
{
    if (sProcess != nullptr && test::RunGameFrame(sProcess) != 0) {
        Process_Free(sProcess);
        sProcess = nullptr;
    }
}

// The frames of the application until it ends; the keys answer the menu
// (B, then A on the question to leave). The screens it entered, in order.
// On the menu's second entry, once its message is printed, and at the
// question of leaving, the pictures are compared with the goldens (the
// worse result in *golden).
std::vector<s32> RunApplication(int limit, int *golden)
{
    std::vector<s32> screens;
    bool pictured = false;
    bool asked = false;
    for (int frame = 0; frame < limit && sProcess != nullptr; frame++) {
        auto *work = static_cast<TradeExchangeWork *>(Process_GetData(sProcess));
        test::ReleaseAllInput();
        if (work != nullptr && work->screen == TRADE_SCREEN_MENU && work->state == 6 && !pictured
            && screens.size() >= 5) {
            *golden = test::CompareEachCompositorWithGolden([] { GameFrame(); }, __FILE__, "trade_menu.png");
            pictured = true;
            continue;
        }
        if (work != nullptr && work->screen == TRADE_SCREEN_MENU && work->state == 13 && !asked) {
            // The question's message printed out first.
            for (int i = 0; i < 40; i++) {
                GameFrame();
            }
            *golden = std::max(*golden,
                test::CompareEachCompositorWithGolden([] { GameFrame(); }, __FILE__, "trade_menu_leave.png"));
            asked = true;
            continue;
        }
        if (work != nullptr && work->screen == TRADE_SCREEN_MENU && frame % 2 == 0
            && (work->state == 6 || work->state == 13)) {
            test::HoldButtons({ work->state == 6 ? SIM_BUTTON_B : SIM_BUTTON_A });
        }
        if (work != nullptr && (screens.empty() || screens.back() != work->screen)) {
            screens.push_back(work->screen);
        }
        GameFrame();
        if (frame % 4 == 0) {
            usleep(1000); // the service's turn
        }
    }
    if (sProcess != nullptr) {
        screens.push_back(-1);
    }
    return screens;
}

// In the child: the window, the online stack, the data tree, the task
// lists, printers and fonts as the program starts them, the service's
// keys, and the application started over save.bin as the field starts it.
int StartApplication()
{
    test::OpenCaptureWindow();
    CHECK(test::StartOnlineStack());
    test::WriteCreatureKindArchives({});
    test::WriteTradeExchangeData();
    SaveData *save = test::StartSaveContainer();
    // The task lists, printers and fonts as the program starts them.
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Input_Init();
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    CHECK(WebRequest_SetKeys(&keys) == 1);
    TradeExchangeClient_SetBaseUrl(BaseUrl(sServicePort).c_str());
    TradeExchangeClient_SetPhaseReaderForTests(Connected);
    HLXi_SetInternetConnectStatus(4); // a host network: no access point to join
    PortTradeExchange_RegisterFieldCalls(); // as the program does: the TV's count
    sArgs = {};
    sArgs.save = save;
    sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
    sArgs.party = SaveData_GetParty(save);
    sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    sArgs.globe = SaveData_GetGlobeData(save);
    sArgs.records = SaveData_GetGameRecords(save);
    sArgs.friendRoster = SaveData_GetFriendRoster(save);
    sArgs.profileId = kPid;
    sArgs.options = SaveData_GetOptions(save);
    EnterSignedIn(&sArgs);
    sProcess = Process_Create(&TradeExchange_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
    CHECK(sProcess != nullptr);
    return 0;
}

TEST(TradeExchangeApp, TheFirstEntryChecksTheDepositAndBringsTheTakenCreatureHome)
{
    test::TempDir dir;
    TradeExchangeRecord received {};
    received.creature = test::MakeCreature({ 25 });
    received.offeredSpecies = 25;
    received.exchanged = 1;
    received.country = 5;
    received.region = 3;
    const std::string path = dir.file("received");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&received), sizeof received);
    ASSERT_EQ(test::ForkRun(SaveDeposited).exitCode, 0);
    test::OnlineService service(
        ServiceArgs(kService, { "--exchange-deposit", std::to_string(kPid) + "=" + path }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartApplication() == 0);
        int golden = -1;
        const std::vector<s32> screens = RunApplication(5000, &golden);
        CHECK(golden == 0);
        // Entry, the menu's first check, the trade scene's hand-off, the
        // menu, and the entry again, which ends it.
        const std::vector<s32> expected { 0, 1, 7, 9, 1, 0 };
        if (screens != expected) {
            for (s32 s : screens) {
                std::printf("%d ", s);
            }
            std::printf("\n");
            return 1;
        }
        CHECK(sArgs.result == 1);
        CHECK(Party_GetCount(sArgs.party) == 2);
        CHECK(CommState_GetAuxFlag() == 0);
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        CHECK(Party_GetCount(SaveData_GetParty(save)) == 2);
        CHECK(Creature_GetValue(Party_GetCreature(SaveData_GetParty(save), 1), CREATURE_VALUE_SPECIES, nullptr) == 25);
        CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
        CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 1);
        CHECK(GlobeData_GetMark(SaveData_GetGlobeData(save), 5, 3) == 1); // the partner's place
        // The television's online-trades record counts the trade.
        CHECK(TvWatch_GetOnlineTrades(SaveData_GetTvData(save)) == 1);
        CHECK(TvData_GetWatchRecord(SaveData_GetTvData(save), TV_WATCH_ONLINE_TRADES)[0] == 1);
        return 0;
    }));
}

// While the check's request is held unanswered the transfer screen shows
// its message at once with the wait icon beside it.
TEST(TradeExchangeApp, TheTransferScreenWaitsWithItsMessageAndTheWaitIcon)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveDeposited).exitCode, 0);
    test::OnlineService service(ServiceArgs(kService, { "--exchange-reply", "result=silent" }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartApplication() == 0);
        auto work = [] { return static_cast<TradeExchangeWork *>(Process_GetData(sProcess)); };
        int frames = 0;
        auto waiting = [&] {
            return work() != nullptr && work()->screen == TRADE_SCREEN_TRANSFER && work()->state == 25;
        };
        for (; frames < 600 && sProcess != nullptr && !waiting(); frames++) {
            GameFrame();
        }
        CHECK(sProcess != nullptr && waiting());
        CHECK(work()->message == 24 && work()->waitIcon == 1);
        for (int i = 0; i < 20; i++) {
            GameFrame();
        }
        CHECK(work()->state == 25);
        CHECK(test::CompareEachCompositorWithGolden([] { GameFrame(); }, __FILE__, "trade_transfer_wait.png") == 0);
        return 0;
    }));
}

// A service that refuses the profile: the entry says why over its title,
// says its goodbyes and ends the application without the menu.
TEST(TradeExchangeApp, ARefusedProfileIsSaidAndTheApplicationEnds)
{
    test::TempDir dir;
    test::OnlineService service(ServiceArgs(kRefusingService, { "--exchange-reply", "setProfile=words:0,1" }));
    ASSERT_TRUE(service.Ready());
    sServicePort = kRefusingService;
    ExpectClean(test::ForkRun([] {
        CHECK(StartApplication() == 0);
        auto work = [] { return static_cast<TradeExchangeWork *>(Process_GetData(sProcess)); };
        auto refused = [&] {
            return work() != nullptr && work()->screen == TRADE_SCREEN_CONNECTION && work()->entryBank == 671
                && work()->entryMessage == 174;
        };
        int frames = 0;
        for (; frames < 3000 && sProcess != nullptr && !refused(); frames++) {
            GameFrame();
            if (frames % 4 == 0) {
                usleep(1000); // the service's turn
            }
        }
        CHECK(sProcess != nullptr && refused());
        // Printed out; the pictures are taken with the application held
        // there, before its goodbyes follow.
        for (int i = 0; i < 200 && !TradeExchange_MessageDone(work()); i++) {
            GameFrame();
        }
        CHECK(refused() && TradeExchange_MessageDone(work()));
        CHECK(test::CompareEachCompositorWithGolden([] { test::RunGameFrameWith([] { return 0; }); }, __FILE__,
                  "trade_entry_refused.png")
            == 0);
        // The backdrop's moving colours (one line in this fixture) sit in
        // BG palette 0 of both screens, over the backdrop palette's own.
        CHECK(PaletteRam_GetMainBg()[1] == test::Rgb15(2, 4, 9) && PaletteRam_GetSubBg()[1] == test::Rgb15(2, 4, 9));
        bool menu = false;
        for (frames = 0; frames < 2000 && sProcess != nullptr; frames++) {
            menu = menu || work()->screen == TRADE_SCREEN_MENU;
            GameFrame();
        }
        CHECK(sProcess == nullptr && !menu);
        CHECK(CommState_GetAuxFlag() == 0);
        return 0;
    }));
    sServicePort = kService;
}

TEST(TradeExchangeApp, TheBoxCountAndTheCooldownRunEveryFrame)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        SaveData *save = test::StartSaveContainer();
        TradeExchangeArgs args {};
        args.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        TradeExchangeWork work {};
        work.args = &args;
        const CreatureRecord c = test::MakeCreature({ 1 });
        for (s32 box : { 0, 0, 17 }) {
            CHECK(BoxStorage_StoreInBox(args.boxStorage, box, &c.box) == 1);
        }
        work.cooldown = TRADE_MENU_COOLDOWN;
        TradeExchange_StartBoxCount(&work);
        for (int frame = 0; frame < 17; frame++) {
            TradeExchange_EndFrame(&work);
        }
        CHECK(work.boxedTotal == 2 && work.boxedCountStep == 18); // box 17 not yet
        TradeExchange_EndFrame(&work);
        CHECK(work.boxedTotal == 3 && work.boxedCountStep == 0);
        TradeExchange_EndFrame(&work);
        CHECK(work.boxedTotal == 3 && work.cooldown == TRADE_MENU_COOLDOWN - 19);
        for (int frame = 0; frame < TRADE_MENU_COOLDOWN; frame++) {
            TradeExchange_EndFrame(&work);
        }
        CHECK(work.cooldown == 0);
        return 0;
    }));
}

} // namespace
