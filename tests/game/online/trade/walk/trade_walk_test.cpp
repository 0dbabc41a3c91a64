// Into the trade exchange from the overworld and back: on the home map
// person 1's script closes the map and runs command 178 asking to start
// connected; the exchange connects (stored setting 1, the emulated radio)
// and signs in against tools/online-service (connection test,
// authentication behind the SSL front), asks the trade service's state,
// registers the profile, and its menu's first entry checks the deposit
// (none: the service has none either); the player leaves from the menu;
// the entry says its goodbyes, disconnects and ends; the map comes back
// with the script's result (started 1, nothing traded 0) and its done
// mark, nothing of the visit left. Runs in a forked child.
#include "game/field_events/tasks/field_flow.h"
#include "game/data/records/journal.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_client.h"
#include "game/online/trade/web_request.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"

#include "support/field_overlay.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "support/online_connect_data.h"
#include "support/online_service.h"
#include "support/online_user_record_data.h"
#include "support/recorder_walk_scene.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/trade_anim_data.h"
#include "support/trade_exchange_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string Describe();

constexpr u16 kTestPage = 26320;
constexpr u16 kAuth = 26321;
constexpr u16 kAuthSecure = 26322;
constexpr u16 kStation = 26323;
constexpr u16 kTrade = 26324;
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr s32 kProfile = 77;
constexpr u16 kStarted = 0x4020;
constexpr u16 kTraded = 0x4022;
constexpr u16 kDone = 0x4021;
constexpr const char *kSalt = "walk-salt-0123456789";
constexpr u32 kMultiplier = 0x41C6'4E6D;
constexpr u32 kAddend = 0x3039;
constexpr u32 kMask = 0x0F0F'0F0F;
constexpr u16 kOwnKind = 133;
constexpr u16 kPartnerKind = 25;
bool sDeposit = false;

// Person 1: lock, face, close the map, the exchange started connected,
// its result word, the map again, the done mark.
std::vector<u8> PersonScripts()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll).Op(test::ScriptOp::FaceTargetToPlayer).Op(test::ScriptOp::CloseMap);
    b.Op(test::ScriptOp::OpenTradeExchange).Value(1).Var(kStarted);
    b.Op(test::ScriptOp::GetAppResultWord).Var(kTraded);
    b.Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SetVar).Var(kDone).Value(1).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files)
{
    return test::RecorderWalkServiceArgs(files, kPorts,
        { "--exchange", std::to_string(kTrade), "--exchange-keys",
            std::string(kSalt) + "," + std::to_string(kMultiplier) + "," + std::to_string(kAddend) + ","
                + std::to_string(kMask) });
}

struct WalkScene : test::RecorderWalkScene {
    WalkScene() : RecorderWalkScene(0) {}

    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::TradeMessageBanks();
        banks.merge(test::TitleMessageBanks());
        banks.merge(test::OnlineConnectBanks());
        banks[350] = test::BuildMessageBank(test::TradeSceneMessages(), 0x3500);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteDemoFontArchive();
        test::WriteTradeExchangeGraphics();
        // The trade film of a creature coming home, and the kinds it shows.
        test::WriteCreatureKindArchives({});
        test::WriteTradeSceneArchives({ kOwnKind, kPartnerKind });
        prepare = [](SaveData *save) { SaveData_InitExtraAreas(save); };
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    TradeExchangeWork *Exchange() const
    {
        Process *child = Host();
        return child != nullptr && child->steps.init == TradeExchange_ProcessTemplate.init
            ? static_cast<TradeExchangeWork *>(Process_GetData(child))
            : nullptr;
    }
    bool In(s32 screen, s32 state) const
    {
        const TradeExchangeWork *w = Exchange();
        return w != nullptr && w->screen == screen && w->state == state;
    }
};

const WalkScene *gScene;

std::string Describe()
{
    const TradeExchangeWork *w = gScene != nullptr ? gScene->Exchange() : nullptr;
    char text[240];
    std::snprintf(text, sizeof text, "host %d started %u done %u exchange %d screen %d state %d message %d/%d result %d",
        gScene != nullptr && gScene->Host() != nullptr, gScene != nullptr ? gScene->Var(kStarted) : 0,
        gScene != nullptr ? gScene->Var(kDone) : 0, w != nullptr,
        w != nullptr ? w->screen : -1, w != nullptr ? w->state : -1, w != nullptr ? w->entryBank : 0,
        w != nullptr ? w->entryMessage : 0, w != nullptr ? w->entryResult : 0);
    return text;
}

int Walk(const ssltest::ServiceFiles &files)
{
    test::FieldOverlayScope overlays;
    WalkScene scene;
    gScene = &scene;
    WALK_CHECK(scene.Open());
    WALK_CHECK(test::PrepareRecorderWalkConsole(files, kPorts));
    // The player has been online before: the profile id is stored.
    test::SetOnlineProfile(scene.save, kProfile);
    SystemData_SetFirstProfileId(SaveData_GetSystemData(scene.save), kProfile);
    if (sDeposit) {
        // The player's creature deposited; the service holds it taken.
        CreatureRecord mine = test::MakeCreature({ kOwnKind });
        TradeExchangeSaveBlock *block = SaveData_GetTradeExchangeData(scene.save);
        TradeExchangeSave_PutCreature(block, &mine);
        TradeExchangeSave_SetDeposited(block, 1);
        // The player keeps the journal: today's page is open, as the field
        // opens it on arrival once the journal is enabled.
        VarsFlags_SetFlag(SaveData_GetVarsFlags(scene.save), FLAG_JOURNAL_ENABLED);
        scene.field->journalPage = Journal_GetTodayPage(SaveData_GetJournal(scene.save), 1);
        WALK_CHECK(Party_GetCount(SaveData_GetParty(scene.save)) == 0
            || Party_GetCount(SaveData_GetParty(scene.save)) < 6);
    }
    Port_OpenDoors();
    // The trade service's keys and address, as the program's settings give.
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    WALK_CHECK(WebRequest_SetKeys(&keys) == 1);
    TradeExchangeClient_SetBaseUrl(("http://127.0.0.1:" + std::to_string(kTrade)).c_str());
    scene.RunUntilOpen(60);
    int failures = 0;

    scene.TalkToPersonOne();
    WALK_CHECK(scene.Until([&] { return scene.Exchange() != nullptr; }));
    std::printf("exchange open: started %u\n", scene.Var(kStarted));
    // Connected, signed in, registered: the menu after its first check.
    std::string seen;
    const bool menu = scene.Until(
        [&] {
            if (const TradeExchangeWork *w = scene.Exchange(); w != nullptr) {
                char step[64];
                std::snprintf(step, sizeof step, "%d.%d:%d/%d ", w->screen, w->state, w->entryBank, w->entryMessage);
                if (seen.size() < 4000 && seen.rfind(step) != seen.size() - std::strlen(step)) {
                    seen += step;
                }
            }
            return scene.In(TRADE_SCREEN_MENU, 6);
        },
        60);
    if (!menu) {
        std::printf("steps %s\n", seen.c_str());
    }
    WALK_CHECK(menu);
    TradeExchangeWork *work = scene.Exchange();
    std::printf("menu: online %u pid %u deposit %u screens %s\n", work->entryOnline,
        SystemData_GetFirstProfileId(SaveData_GetSystemData(scene.save)), work->depositOnServer,
        work->prevScreen == TRADE_SCREEN_TRADE_SCENE ? "after the film" : "first");
    for (int i = 0; i < 30; i++) {
        scene.Frame();
    }
    failures += scene.Compare(__FILE__, sDeposit ? "trade_walk_received.png" : "trade_walk_menu.png") != 0;

    // B: the question of leaving; A: yes.
    scene.Press(SIM_BUTTON_B);
    WALK_CHECK(scene.Until([&] { return scene.In(TRADE_SCREEN_MENU, 13); }));
    for (int i = 0; i < 40; i++) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    // The entry again: its two goodbyes, then the end of the application.
    WALK_CHECK(scene.Until([&] {
        const TradeExchangeWork *w = scene.Exchange();
        return w != nullptr && w->screen == TRADE_SCREEN_CONNECTION && w->entryBank == 695 && w->entryMessage == 27;
    }));
    std::printf("goodbye\n");
    WALK_CHECK(scene.Until([&] { return scene.Exchange() == nullptr; }));
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }, 20));
    scene.RunUntilOpen(120);
    std::printf("map again: started %u traded %u done %u active %d heap %d driver %d icon %d service %d\n",
        scene.Var(kStarted), scene.Var(kTraded), scene.Var(kDone), FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        Heap_Exists(TRADE_EXCHANGE_HEAP) ? 1 : 0, CommWireless_IsDriverStartedOrStarting() != 0 ? 1 : 0,
        WirelessIcon_IsShown() ? 1 : 0, CommState_IsOnlineService());
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(TradeWalkTest, FromTheMapIntoTheExchangesMenuAndBackToTheMap)
{
    test::TempDir dir;
    std::remove("save.bin");
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string output;
    size_t at = 0;
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char *head : { "exchange open", "menu:", "goodbye", "map again", "failures", "failed at" }) {
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    EXPECT_EQ(output, "exchange open: started 1\nmenu: online 1 pid 77 deposit 0 screens first\ngoodbye\n"
                      "map again: started 1 traded 0 done 1 active 1 heap 0 driver 0 icon 0 service 0\n"
                      "failures 0\n");
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

// A taken deposit: the menu's first check brings the partner's creature
// home (saved in two phases around the delete), the trade film plays, and
// the menu comes back with the trainer; the saved game holds the trade
// (the creature, no deposit, record 24, the globe's mark, the television's
// count).
TEST(TradeWalkTest, ATakenDepositComesHomeThroughTheFilm)
{
    test::TempDir dir;
    std::remove("save.bin");
    TradeExchangeRecord received {};
    received.creature = test::MakeCreature({ kPartnerKind });
    received.offeredSpecies = kPartnerKind;
    received.exchanged = 1;
    received.country = 5;
    received.region = 3;
    received.gameVersion = 12;
    received.language = 2;
    const std::string path = dir.file("received");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&received), sizeof received);
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    std::vector<std::string> args = ServiceArgs(files);
    args.insert(args.end(), { "--exchange-deposit", std::to_string(kProfile) + "=" + path });
    test::OnlineService service(args);
    ASSERT_TRUE(service.Ready());
    sDeposit = true;
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    sDeposit = false;
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("menu: online 1 pid 77 deposit 0 screens after the film\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("map again: started 1 traded 1 done 1 active 1 heap 0 driver 0 icon 0 service 0\n"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("failures 0\n"), std::string::npos) << r.output;
    // The saved game: the partner's creature in the party, no deposit, the
    // trade counted, the partner's place marked, the trade in the journal.
    test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        bool home = false;
        for (u32 i = 0; i < Party_GetCount(party); i++) {
            home = home
                || Creature_GetValue(Party_GetCreature(const_cast<Party *>(party), i), CREATURE_VALUE_SPECIES, nullptr)
                    == kPartnerKind;
        }
        // Today's page holds the online trade's interaction.
        const JournalPage *page = Journal_GetPage(SaveData_GetJournal(save), 0);
        u32 journal = 0;
        for (u32 i = 0; page != nullptr && i < JOURNAL_INTERACTION_COUNT; i++) {
            journal += page->interactions[i][0] == JOURNAL_INTERACTION_ONLINE_TRADE ? 1 : 0;
        }
        std::printf("saved: home %d deposited %u trades %u mark %u tv %u journal %u\n", home ? 1 : 0,
            TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)),
            GameRecords_Get(SaveData_GetGameRecords(save), 24), GlobeData_GetMark(SaveData_GetGlobeData(save), 5, 3),
            TvWatch_GetOnlineTrades(SaveData_GetTvData(save)), journal);
        return 0;
    });
    EXPECT_NE(saved.output.find("saved: home 1 deposited 0 trades 1 mark 1 tv 1 journal 1\n"), std::string::npos)
        << saved.output;
}

} // namespace
