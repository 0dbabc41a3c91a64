// The search's road through the application against the trade service
// with three matching deposits: the menu's second item, the search, a
// touched partner's record with its place, the offer of a box creature
// from the box screen and the exchange. save.bin is read back and the
// record the service got is checked. Then the service's bad answers: lost
// connections, hostile replies and a service that stops mid-way.
#include "trade_deposit_fixture.h"
#include "trade_service.h"

#include "game/data/creature/creature_evolution.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/online/trade/trade_search_screens.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/party/country_table.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

#include "auth/hlx_internet.h"
#include "soc/wcm.h"
#include "port/port_trade_exchange.h"
#include "support/game_frame.h"
#include "support/evolution_scene_data.h"
#include "support/golden_screenshot.h"
#include "support/pxi_channel.h"
#include "support/trade_exchange_data.h"
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>

using namespace tradetest;
using namespace deposittest;

namespace {

// Plays the whole trade application against a local service and then checks what reached save.bin.
// SaveStartingGame writes the save and Offers the service's records; StartApplication prepares the
// stack and the process, and RunApplication steps it while Player picks each press from the
// application's own work. These steps run in forked children, so the counters and sArgs they
// change are lost to the parent: a child checks them itself and reports by its exit code. The save
// must be written and the service ready before the application starts. A further child loads the
// save again, so nothing held in memory can stand in for the file.
constexpr u16 kService = 44400;
constexpr u16 kEvolvingService = 27010; // the evolving exchange's own port
constexpr u32 kGiven = 54;  // in box 0, slot 2: the partners want it
constexpr u32 kWanted = 7;  // what the partners offer
// The deposits count up from here: 801, 802 and 803.
constexpr s32 kFirstId = 801;
static_assert(kWanted == test::kEvolutionOldKind, "the evolution scene's data evolves the offered kind");
constexpr u32 kEvolvedKind = test::kEvolutionNewKind;

// Given to the client as its phase reader, so the client finds a connection without one being
// made.
u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

// The records and the later checks both take the country from here, so they agree whatever number
// the table holds. It is a byte because the record's field is one.
u8 PartnerCountry()
{
    return static_cast<u8>(CountryTable_GetCountryId(1)); // a country with named regions
}

// A party of two, the given creature in box 0 slot 2 (a level 5 one of
// another species beside it), species 7 seen.
int SaveStartingGame()
{
    test::WriteCreatureKindArchives({});
    WriteSpeciesData();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Party *party = SaveData_GetParty(save);
    CreatureRecord first = Creature(133, 12);
    CreatureRecord second = Creature(25, 34);
    CHECK(Party_AddCreature(party, &first) == 1);
    CHECK(Party_AddCreature(party, &second) == 1);
    BoxStorage *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    // Level 15 lies within the 11 to 20 the partners ask for. The other one, of the same species
    // at level 5, lies below it, so taking the wrong slot would show.
    CreatureRecord given = Creature(kGiven, 15);
    CreatureRecord other = Creature(kGiven, 5);
    BoxStorage_SetCreature(boxes, 0, 2, Creature_GetBoxForm(&given));
    BoxStorage_SetCreature(boxes, 0, 1, Creature_GetBoxForm(&other));
    // Player answers the species questions with A alone, so the run counts on species 7 being
    // reached without moving a cursor. It is the kind marked as seen here.
    CreatureRecord seen = test::MakeCreature({ kWanted });
    IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), &seen);
    // The application runs in another process and starts from save.bin, so whatever is not saved
    // here does not exist for it.
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

// The number n makes the partners differ in ways the checks can see. For n = 1: level 21, trainer
// gender 1, region 2 and deposit 802. The tests choose this second partner and look for level 21
// and region 2 afterwards.
TradeExchangeRecord Deposit(s32 n)
{
    TradeExchangeRecord r {};
    r.creature = Creature(kWanted, 20 + static_cast<u32>(n));
    r.offeredSpecies = kWanted;
    r.offeredGender = 1;
    r.offeredLevel = static_cast<u8>(20 + n);
    r.wantedSpecies = kGiven;
    r.wantedGender = 3;
    // The range 11 to 20 takes the level 15 creature in slot 2 and leaves out the level 5 one in
    // slot 1.
    r.wantedMinLevel = 11;
    r.wantedMaxLevel = 20;
    r.trainerGender = static_cast<u8>(n & 1);
    // Only the first character changes with n. The end mark is the third entry and the rest is
    // zero; the copy below takes all sixteen bytes.
    const u16 name[8] = { static_cast<u16>(0x121 + n), 0x122, 0xFFFF };
    std::memcpy(r.trainerName, name, sizeof name);
    r.trainerId = static_cast<u16>(1000 + n);
    r.country = PartnerCountry();
    r.region = static_cast<u8>(n + 1);
    r.trainerAppearance = static_cast<u8>(n);
    r.depositId = kFirstId + n;
    r.gameVersion = 12;
    r.language = 2;
    return r;
}

// Each record is written to a file as its raw bytes and adds two arguments, the option and the
// path. The order of the files is the order of the results: index 1 on the screen is Deposit(1).
// The files live in dir, which therefore has to outlast the service's use of them.
std::vector<std::string> Offers(test::TempDir &dir)
{
    std::vector<std::string> args;
    for (s32 n = 0; n < 3; n++) {
        const std::string path = dir.file("offer" + std::to_string(n));
        const TradeExchangeRecord r = Deposit(n);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&r), sizeof r);
        args.push_back("--exchange-offer");
        args.push_back(path);
    }
    return args;
}

// Static because the process keeps working with its address, and because the tests read the result
// from it after the process is freed.
TradeExchangeArgs sArgs;
// Has to be set before StartApplication, which writes the evolution data by it. A test sets it in
// its child, so the other tests still find false.
bool sTradeEvolves = false;
s32 sHalts = 0;
s32 sLinkErrors = 0;
// Replaces what the transfer screen does when it must stop. The first and third calls are counted,
// and the second does nothing. RunApplication looks at the counters after each frame and ends the
// run, so a stop does not hold the test.
const TradeTransferStops kStops { [] { sHalts++; }, [] {}, [] { sLinkErrors++; } };
// The search uses the real client's calls; only the last entry, the halt, is replaced by the same
// counter the transfer screen uses.
const TradeSearchClient kWebSearch { TradeExchangeClient_Search, TradeExchangeClient_SearchRecord,
    TradeExchangeClient_IsIdle, TradeExchangeClient_GetResult, [] { sHalts++; } };

// What the player saw on the way.
struct Seen {
    // The fields that start at -1 can rightly hold 0, so -1 tells "not reached" from a first
    // result or an argument of 0.
    s32 results = -1;
    u32 placeCountry = 0;
    u32 placeRegion = 0;
    s32 shownIndex = -1;
    s32 boxArgument = -1;
    s32 searchMessageLast = 0;
    // Each change of message in the order seen. The same message in a row is entered once and 0 is
    // left out.
    std::vector<s32> messages;
};

// The player's keys (and touches) by screen and state; every other frame.
struct Player {
    Seen seen;
    // Set when the transfer screen runs the exchange. From then on the menu is left with B and not
    // walked again.
    bool exchanged = false;
    // Lets RIGHT be pressed once on the record, so the next key there is the A that accepts it.
    bool flipped = false;
    bool quitAfterSearch = false;
    bool searched = false;
    // Stays set once a search count was seen, also when no results follow.
    bool sent = false;
    s32 countryEntry = 0; // the country list's entry to choose first; 0 none

    // The default value presses nothing. Keys and touch are kept apart because the second partner
    // is chosen on the touch panel.
    struct Press {
        std::vector<SimButton> keys;
        bool touch = false;
        u16 x = 0;
        u16 y = 0;
    };

    // Chooses the next press from the work alone, without counting frames, so it keeps step
    // however long the service takes. States that wait for nothing get an empty press. Messages
    // are noted here too, which means on the frames in which this is called.
    Press Keys(const TradeExchangeWork &w)
    {
        if (w.message != 0 && (seen.messages.empty() || seen.messages.back() != w.message)) {
            seen.messages.push_back(w.message);
        }
        switch (w.screen) {
        case TRADE_SCREEN_MENU:
            if (w.state == 6) {
                // A search that failed comes back to the menu as well. Without looking at
                // searched, the player would enter the search again and again until the frame
                // limit.
                if (exchanged || searched) {
                    return { { SIM_BUTTON_B } };
                }
                // The search is the second item: from cursor 0 comes DOWN, and at 1 comes A.
                return { { w.menuCursor != 1 ? SIM_BUTTON_DOWN : SIM_BUTTON_A } };
            }
            return w.state == 13 ? Press { { SIM_BUTTON_A } } : Press {};
        case TRADE_SCREEN_SEARCH:
            searched = true;
            sent = sent || w.searchCount != 0;
            if (w.state == 1) {
                // The order of these checks is the order of the player's steps: a species first,
                // then the country if one is asked for, then the results, and the search itself
                // last. State 1 comes back after each step, and what the work holds by then tells
                // how far the player is.
                if (w.searchWanted.species == 0) {
                    return { { SIM_BUTTON_A } };
                }
                // Item 3 opens the country list, where state 16 chooses the entry. Once
                // searchCountry is set this step is passed over.
                if (countryEntry != 0 && w.searchCountry == 0) {
                    return { { w.searchItem != 3 ? SIM_BUTTON_DOWN : SIM_BUTTON_A } };
                }
                if (w.resultsSelectable != 0) {
                    seen.results = w.resultCount;
                    if (quitAfterSearch) {
                        return { { SIM_BUTTON_B } };
                    }
                    return { {}, true, 96, 55 }; // the second partner
                }
                // This has to come after the look at the results, since sent is true with results
                // as well and B would then leave them unused.
                if (sent) {
                    return { { SIM_BUTTON_B } }; // nothing to choose: give up
                }
                // RIGHT leads to item 4, which starts the search.
                return { { w.searchItem != 4 ? SIM_BUTTON_RIGHT : SIM_BUTTON_A } };
            }
            if (w.state == 16) {
                // The marked row is the scroll position plus the cursor. DOWN goes on while its
                // value is below the wanted entry, so the values must rise down the list: for
                // entry 3 the rows 1 and 2 are passed and 3 is taken.
                const s32 at = w.list.scroll + w.list.cursor;
                return { { w.list.values[at] < countryEntry ? SIM_BUTTON_DOWN : SIM_BUTTON_A } };
            }
            return w.state == 5 || w.state == 7 || w.state == 26 ? Press { { SIM_BUTTON_A } } : Press {};
        case TRADE_SCREEN_RESULT:
            seen.shownIndex = w.resultIndex;
            // RIGHT turns the record to its trainer's place. The place is read at the next wait in
            // state 1, before A accepts the partner.
            if (w.state == 1 && !flipped) {
                flipped = true;
                return { { SIM_BUTTON_RIGHT } };
            }
            if (w.state == 1) {
                seen.placeCountry = w.placePanel.countryName;
                seen.placeRegion = w.placePanel.regionName;
                return { { SIM_BUTTON_A } };
            }
            return w.state == 5 ? Press { { SIM_BUTTON_A } } : Press {};
        case TRADE_SCREEN_BOX:
            // Keeps the argument from the first time the box screen is seen; the -1 guards it
            // against later values.
            if (seen.boxArgument == -1) {
                seen.boxArgument = w.screenArg;
            }
            if (w.state == 1) {
                // From the party the way to the boxes leads up to the title and then right. In the
                // box DOWN is pressed until slot 2 is marked, where the given creature lies.
                if (w.selectedBox == TRADE_BOX_PARTY) {
                    return { { w.selectedSlot != TRADE_BOX_TITLE ? SIM_BUTTON_UP : SIM_BUTTON_RIGHT } };
                }
                return { { w.selectedSlot != 2 ? SIM_BUTTON_DOWN : SIM_BUTTON_A } };
            }
            if (w.state == 10) {
                // The second entry of the choice offers the creature, so the cursor is moved off 0
                // first.
                return { { w.choice.cursor == 0 ? SIM_BUTTON_DOWN : SIM_BUTTON_A } };
            }
            return {};
        case TRADE_SCREEN_TRANSFER:
            // The transfer screen also runs before the menu is first used, so the screen alone
            // would set this too early; the argument tells the exchange from the rest.
            if (w.screenArg == TRADE_SEQUENCE_EXCHANGE) {
                exchanged = true;
            }
            return {};
        default:
            return {};
        }
    }
};

// Gives back the screens passed, each entered when it changes. A run that ended by itself has its
// last screen at the end, a stopped one -2 and one that reached the limit -1. The process is not
// freed here; that is the caller's part in all three cases.
std::vector<s32> RunApplication(Process *process, Player &player, int limit)
{
    std::vector<s32> screens;
    for (int frame = 0; frame < limit; frame++) {
        auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process));
        // The released keys are sampled first and the press after them, so each press is new to
        // the game, even when the same key comes again two frames later.
        test::ReleaseAllInput();
        Input_Update();
        // There is no work to look at until the process has made it. Keys come on even frames,
        // which leaves a frame without a press between two of them.
        if (work != nullptr && frame % 2 == 0) {
            const Player::Press press = player.Keys(*work);
            test::HoldButtons(press.keys);
            if (press.touch) {
                test::SetTouch(press.x, press.y, 1);
            }
        }
        Input_Update();
        // Lifted straight after the sample, so a touch lasts for one frame.
        test::SetTouch(0, 0, 0);
        if (work != nullptr && (screens.empty() || screens.back() != work->screen)) {
            screens.push_back(work->screen);
        }
        if (Process_Run(process) == 1) {
            return screens;
        }
        // The third sign is needed beside the counters: when the service vanishes before the
        // finish, the auxiliary flag is 4 while no halt is counted.
        if (sHalts != 0 || sLinkErrors != 0 || CommState_GetAuxFlag() != 0) {
            screens.push_back(-2); // stopped: the error screens take over
            return screens;
        }
        // The process runs first, then the main tasks, the wipe and the vertical blank tasks.
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        // The frames run without waiting for a display, so the service's process is given time
        // here. At the limit of 20,000 frames that makes 5,000 sleeps, at least five seconds.
        if (frame % 4 == 0) {
            usleep(1000); // the service's turn
        }
    }
    // The limit was reached: the place where the run was held is printed, as the list of screens
    // alone does not tell the state.
    if (auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process))) {
        std::printf("held on screen %d state %d message %d results %d\n", work->screen, work->state, work->message,
            work->resultCount);
    }
    screens.push_back(-1);
    return screens;
}

// Prepares everything the application reads, runs it and frees it. The return value 0 says nothing
// about how the run ended; the caller has to look at the screens. The port has to be the one the
// test's service was started with.
int StartApplication(Player &player, std::vector<s32> *screens, u16 port = kService)
{
    CHECK(test::StartOnlineStack());
    test::StartPxiChannelInChild(); // the touch panel's samples
    Input_Init();
    // One member for each species, all without an evolution. The evolving case replaces the member
    // of species 7 alone.
    std::vector<test::Bytes> evolutions(test::kCreatureDataSpecies, test::EvolutionMember({}));
    if (sTradeEvolves) {
        // The offered kind evolves by trade: the hand-off runs the scene.
        test::WriteEvolutionSceneData({}, false);
        evolutions[kWanted] = test::EvolutionMember({ { EVOLUTION_METHOD_TRADE, 0, kEvolvedKind } });
    }
    test::WriteCreatureKindArchives({});
    // Otherwise no kind evolves by trading (the hand-off looks).
    test::WriteGameArchive(34, evolutions);
    WriteSpeciesData();
    WriteSpeciesOrder(NumberOrder());
    SaveData *save = test::StartSaveContainer();
    if (sTradeEvolves) {
        SysTask_InitSystemLists(); // the scene is a task on the game's main list
    }
    // The keys, the address and the phase reader are all in place before the process is created,
    // so its first request already uses them.
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    CHECK(WebRequest_SetKeys(&keys) == 1);
    TradeExchangeClient_SetBaseUrl(BaseUrl(port).c_str());
    TradeExchangeClient_SetPhaseReaderForTests(Connected);
    TradeTransferScreen_SetStopsForTests(&kStops);
    TradeSearchScreen_SetClientForTests(&kWebSearch);
    HLXi_SetInternetConnectStatus(4);
    PortTradeExchange_RegisterFieldCalls(); // as the program does: the TV's count, the trainers' looks
    // Cleared first, so fields that are not set below are zero. The pointers lead into the save's
    // own areas, so the application works on the data that it later saves.
    sArgs = {};
    sArgs.save = save;
    sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
    sArgs.party = SaveData_GetParty(save);
    sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    sArgs.globe = SaveData_GetGlobeData(save);
    sArgs.records = SaveData_GetGameRecords(save);
    sArgs.friendRoster = SaveData_GetFriendRoster(save);
    sArgs.trainerInfo = SaveData_GetTrainerInfo(save);
    sArgs.creatureIndex = SaveData_GetIndexProgress(save);
    sArgs.journalPage = Journal_GetTodayPage(SaveData_GetJournal(save), 1);
    // This number comes back in the service's trace, where each request line carries it.
    sArgs.profileId = kPid;
    EnterSignedIn(&sArgs);
    Process *process = Process_Create(&TradeExchange_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
    CHECK(process != nullptr);
    *screens = RunApplication(process, player, 20000);
    // Also reached after a stop, when the process has not finished by itself.
    Process_Free(process);
    return 0;
}

// Prints the screens really passed when they differ, since the child's exit code alone would not
// show where the run left its road.
bool Same(const std::vector<s32> &screens, const std::vector<s32> &expected)
{
    if (screens == expected) {
        return true;
    }
    for (s32 s : screens) {
        std::printf("%d ", s);
    }
    std::printf("\n");
    return false;
}

TEST(TradeSearchFlow, AFoundPartnersCreatureIsExchangedForABoxCreature)
{
    test::TempDir dir;
    const std::string posted = dir.file("posted");
    const std::string trace = dir.file("trace");
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    std::vector<std::string> args = Offers(dir);
    args.insert(args.end(), { "--exchange-posted", posted, "--exchange-trace", trace });
    test::OnlineService service(ServiceArgs(kService, args));
    ASSERT_TRUE(service.Ready());
    // The function given to ForkRun captures nothing, so it uses constants and statics only. The
    // posted and trace paths therefore stay with the parent, which reads both files afterwards.
    ExpectClean(test::ForkRun([] {
        Player player;
        std::vector<s32> screens;
        CHECK(StartApplication(player, &screens) == 0);
        // Entry, the first check, the menu, the search, the second
        // partner's record, the boxes, the exchange, its scene, the menu.
        CHECK(Same(screens, { 0, 1, 7, 1, 4, 3, 5, 7, 9, 1, 0 }));
        CHECK(player.seen.results == 3);
        // Index 1 shows that the touch at 96, 55 met the second partner.
        CHECK(player.seen.shownIndex == 1);
        CHECK(player.seen.placeCountry == PartnerCountry());
        // The second partner has n = 1, and its region is n + 1 = 2.
        CHECK(player.seen.placeRegion == 2);
        CHECK(player.seen.boxArgument == 6);
        CHECK(sArgs.result == 1);
        return 0;
    }));
    const std::string seen = [&] {
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    const std::string pid = std::to_string(kPid);
    // The three lines are looked for as one piece, so no other request may come between them. The
    // 296 of the exchange is four more than the 292 bytes of the record the service keeps.
    EXPECT_NE(seen.find("search " + pid + " 7\nexchange " + pid + " 296\nexchange_finish " + pid + " 8\n"),
        std::string::npos)
        << seen;
    // The service holds the player's creature.
    const std::vector<unsigned char> record = test::ReadBytes(posted);
    // The size is asserted first, because the bytes below are read by their offsets.
    ASSERT_EQ(record.size(), 292u);
    // The offered species is stored low byte first: 54 is 54 in byte 236 and 0 in byte 237. The
    // level follows at 239.
    EXPECT_EQ(record[236] | record[237] << 8, static_cast<int>(kGiven));
    EXPECT_EQ(record[239], 15);
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        // The party had two members and a free place, so the received creature is the third, at
        // index 2. Its level 21 is the second partner's, 20 + 1.
        CHECK(Party_GetCount(party) == 3);
        CHECK(Creature_GetValue(Party_GetCreature(party, 2), CREATURE_VALUE_SPECIES, nullptr) == kWanted);
        CHECK(Creature_GetValue(Party_GetCreature(party, 2), CREATURE_VALUE_LEVEL, nullptr) == 21);
        BoxStorage *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        // The given creature has left its slot, while its neighbour of the same species is still
        // there.
        CHECK(BoxCreature_GetValue(BoxStorage_GetCreature(boxes, 0, 2), CREATURE_VALUE_SPECIES, nullptr) == 0);
        CHECK(BoxCreature_GetValue(BoxStorage_GetCreature(boxes, 0, 1), CREATURE_VALUE_SPECIES, nullptr) == kGiven);
        CHECK(GlobeData_GetMark(SaveData_GetGlobeData(save), PartnerCountry(), 2) == 1);
        // SaveUnchanged expects 0 for this record in the same starting game, so the 1 comes from
        // the exchange.
        CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 1);
        const JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(save), 1);
        CHECK(page != nullptr && page->interactions[0][0] == JOURNAL_INTERACTION_ONLINE_TRADE);
        CHECK(TvWatch_GetOnlineTrades(SaveData_GetTvData(save)) == 1);
        return 0;
    }));
}

// A party of six and box 0 full: the given creature in slot 2, the level 5
// one of its kind in slot 1, 28 of kind 1 around them.
int SaveFullGame()
{
    // Builds on the ordinary starting game and loads it again, so slots 1 and 2 of box 0 are
    // already as the exchange needs them.
    CHECK(SaveStartingGame() == 0);
    SaveData *save = test::StartSaveContainer();
    Party *party = SaveData_GetParty(save);
    // Four more members, at levels 12 to 15, bring the party from two to six.
    for (u32 n = 2; n < 6; n++) {
        CreatureRecord member = Creature(25, 10 + n);
        CHECK(Party_AddCreature(party, &member) == 1);
    }
    BoxStorage *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    const CreatureRecord filler = Creature(1, 3);
    for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        // Only empty slots are filled, which keeps the two creatures of species 54. With the party
        // full as well, the one place near at hand for a received creature is the slot the given
        // one leaves.
        if (BoxCreature_GetValue(BoxStorage_GetCreature(boxes, 0, slot), CREATURE_VALUE_SPECIES, nullptr) == 0) {
            BoxStorage_SetCreature(boxes, 0, slot, Creature_GetBoxForm(&filler));
        }
    }
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

// The partner's creature evolves by trade: the hand-off runs the evolution,
// the transfer screen saves again, and save.bin read back in a process of
// its own holds the evolved creature where the received one was stored
// (the party being full, a box), the unevolved kind nowhere.
TEST(TradeSearchFlow, AReceivedCreatureThatEvolvesByTradeIsSavedEvolved)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveFullGame).exitCode, 0);
    test::OnlineService service(ServiceArgs(kEvolvingService, Offers(dir)));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        // Set before StartApplication, which writes the evolution data from it; the change stays
        // in this child.
        sTradeEvolves = true;
        Player player;
        std::vector<s32> screens;
        CHECK(StartApplication(player, &screens, kEvolvingService) == 0);
        // As the plain exchange, and after the scene the save sequence.
        CHECK(Same(screens, { 0, 1, 7, 1, 4, 3, 5, 7, 9, 7, 1, 0 }));
        CHECK(player.seen.shownIndex == 1);
        CHECK(sArgs.result == 1);
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        // Still six: the given creature came out of a box and the received one went into a box.
        CHECK(Party_GetCount(party) == 6);
        for (u32 n = 0; n < 6; n++) {
            CHECK(Creature_GetValue(Party_GetCreature(party, n), CREATURE_VALUE_SPECIES, nullptr) != kWanted);
        }
        BoxStorage *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        s32 evolvedAt = -1;
        // All 18 boxes are looked through, so a second copy or an unevolved one left anywhere is
        // found, not just one in box 0.
        for (s32 box = 0; box < 18; box++) {
            for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
                const u32 kind
                    = BoxCreature_GetValue(BoxStorage_GetCreature(boxes, box, slot), CREATURE_VALUE_SPECIES, nullptr);
                // Only the level 5 one of the given kind stays (slot 1).
                CHECK(kind != kWanted && (kind != kGiven || (box == 0 && slot == 1)));
                if (kind == kEvolvedKind) {
                    // Fails when a second evolved creature turns up.
                    CHECK(evolvedAt == -1);
                    // Box and slot are packed into one number, so box 0 slot 2 gives 2. Division
                    // and remainder by the slots of a box take them apart again below.
                    evolvedAt = box * TRADE_GRID_SLOTS + static_cast<s32>(slot);
                }
            }
        }
        // The place the given creature left in the full box 0.
        CHECK(evolvedAt == 2);
        CreatureRecord stored {};
        // Turned back into its full form before the level and the personality are read.
        BoxCreature_ToCreature(
            BoxStorage_GetCreature(boxes, evolvedAt / TRADE_GRID_SLOTS, static_cast<u32>(evolvedAt % TRADE_GRID_SLOTS)),
            &stored);
        CHECK(Creature_GetValue(&stored, CREATURE_VALUE_LEVEL, nullptr) == 21);
        const TradeExchangeRecord partner = Deposit(1);
        // The partner's record is made anew here, so this relies on Deposit giving the same
        // creature each time. Equal personalities show that the stored creature is the partner's
        // own, evolved, and not a new one.
        CHECK(Creature_GetValue(&stored, CREATURE_VALUE_PERSONALITY, nullptr)
            == Creature_GetValue(&partner.creature, CREATURE_VALUE_PERSONALITY, nullptr));
        // The game was saved a second time after the evolution, yet the trade is counted once.
        CHECK(TvWatch_GetOnlineTrades(SaveData_GetTvData(save)) == 1);
        return 0;
    }));
}

// With a country the search goes out in its long form; the same partners
// come back (the service does not look at the country).
TEST(TradeSearchFlow, ACountryCriterionSendsTheLongForm)
{
    test::TempDir dir;
    const std::string trace = dir.file("trace");
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    std::vector<std::string> args = Offers(dir);
    args.insert(args.end(), { "--exchange-trace", trace });
    test::OnlineService service(ServiceArgs(kService + 3, args));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        Player player;
        // The list's entries count from 1 and 0 means that no country is asked for, so the country
        // found at index 4 would be entry 5.
        const u8 *order = CountryTable_GetRegionOrder(0);
        for (u32 i = 0; i < CountryTable_GetRegionCount(0); i++) {
            if (order[i] == PartnerCountry()) {
                player.countryEntry = static_cast<s32>(i + 1);
            }
        }
        // Without an entry the player would search with no country, and the run would not be about
        // the long form.
        CHECK(player.countryEntry != 0);
        std::vector<s32> screens;
        CHECK(StartApplication(player, &screens, kService + 3) == 0);
        CHECK(Same(screens, { 0, 1, 7, 1, 4, 3, 5, 7, 9, 1, 0 }));
        CHECK(player.seen.results == 3);
        return 0;
    }));
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    // The short search ends in 7 in the trace; with the country it is 8.
    EXPECT_NE(text.str().find("search " + std::to_string(kPid) + " 8\n"), std::string::npos) << text.str();
}

// The saved game as it was before the run.
int SaveUnchanged()
{
    // Looks at what a finished exchange changes and expects the old values: two in the party, the
    // given creature in its slot, and no record, mark or counted trade. It loads the save itself,
    // so it has to run in a process other than the application's.
    SaveData *save = test::StartSaveContainer();
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 2);
    BoxStorage *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    CHECK(BoxCreature_GetValue(BoxStorage_GetCreature(boxes, 0, 2), CREATURE_VALUE_SPECIES, nullptr) == kGiven);
    CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 0);
    // Region 2 is that of the second partner, the one the player chooses.
    CHECK(GlobeData_GetMark(SaveData_GetGlobeData(save), PartnerCountry(), 2) == 0);
    CHECK(TvWatch_GetOnlineTrades(SaveData_GetTvData(save)) == 0);
    return 0;
}

// The order is not looked at, and messages beyond the expected ones do not matter.
bool Has(const std::vector<s32> &messages, s32 message)
{
    for (s32 m : messages) {
        if (m == message) {
            return true;
        }
    }
    return false;
}

// One bad answer and what must come of it. The arguments are added after the three offers, so the
// offers still stand behind each case.
struct BadCase {
    const char *name;
    std::vector<std::string> args;
    std::vector<s32> messages; // each shown on the way
    s32 last;                  // the last screen: 0 left the exchange, -2 stopped
    s32 halts;
    u32 auxFlag;
};

TEST(TradeSearchFlow, BadAnswersAndAVanishingServiceChangeNothing)
{
    // A reply is read as whole records of 292 bytes. An empty one means nothing found, while 1
    // byte, or 2045 = 7 × 292 + 1, cannot be divided so and halts, as does one above the room for
    // results. Errors and lost connections in the search, and refusals of the exchange, show their
    // messages and the player leaves in the ordinary way. Losing the service before the finish
    // stops the run through the auxiliary flag.
    const BadCase cases[] = {
        { "nothing found", { "--exchange-reply", "search=size:0" }, { 13, 14 }, 0, 0, 0 },
        { "one byte", { "--exchange-reply", "search=size:1" }, { 13 }, -2, 1, 0 },
        { "seven records and a byte", { "--exchange-reply", "search=size:2045" }, { 13 }, -2, 1, 0 },
        { "more than the room", { "--exchange-reply", "search=size:4096" }, { 13 }, -2, 1, 0 },
        { "server error", { "--exchange-reply", "search=code:14" }, { 13, 147, 152 }, 0, 0, 0 },
        { "closed during the search", { "--exchange-reply", "search=close" }, { 13, 147, 152 }, 0, 0, 0 },
        { "service gone during the search", { "--exchange-reply", "search=exit" }, { 13, 147, 152 }, 0, 0, 0 },
        { "taken already", { "--exchange-reply", "exchange=code:2" }, { 13, 32, 141 }, 0, 0, 0 },
        { "refused -6", { "--exchange-reply", "exchange=code:12" }, { 13, 32, 26 }, 0, 0, 0 },
        { "refused -8", { "--exchange-reply", "exchange=code:8" }, { 13, 32, 26 }, 0, 0, 0 },
        { "refused -11", { "--exchange-reply", "exchange=code:11" }, { 13, 32, 26 }, 0, 0, 0 },
        { "service gone before the finish", { "--exchange-reply", "exchange_finish=exit" }, { 13, 32 }, -2, 0, 4 },
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own directory, save and service. The port is the same for all of them,
        // so one service has to be gone before the next starts; it ends with its turn of the loop.
        test::TempDir dir;
        ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
        std::vector<std::string> args = Offers(dir);
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::OnlineService service(ServiceArgs(kService + 1, args));
        ASSERT_TRUE(service.Ready());
        // The forked function cannot capture the case, but it can use a static. The pointer is set
        // before the fork, so the child finds the right case.
        static const BadCase *sCase;
        sCase = &c;
        ExpectClean(test::ForkRun([] {
            Player player;
            std::vector<s32> screens;
            CHECK(StartApplication(player, &screens, kService + 1) == 0);
            for (s32 m : sCase->messages) {
                if (!Has(player.seen.messages, m)) {
                    std::printf("message %d not shown\n", m);
                    return 1;
                }
            }
            // The road differs from case to case, so only its end is compared, as two lists of one
            // screen each.
            CHECK(Same({ screens.back() }, { sCase->last }));
            CHECK(sHalts == sCase->halts);
            CHECK(CommState_GetAuxFlag() == sCase->auxFlag);
            return 0;
        }));
        // Run after each case, also after those that stopped in the middle of the exchange.
        ExpectClean(test::ForkRun(SaveUnchanged));
    }
}

// The records the service offers may hold anything: they are shown within
// every table, and one whose creature fails its checks is not taken in.
TEST(TradeSearchFlow, HostileRecordsAreShownDefinedAndABrokenOneIsNotTakenIn)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    TradeExchangeRecord wild {};
    std::memset(&wild, 0xFF, sizeof wild);
    // The fill with 0xFF would have made each character an end mark, so all of them are replaced
    // by an ordinary one.
    for (u16 &c : wild.trainerName) {
        c = 0x0121; // no end
    }
    // Put back after the fill, so that this record still carries the species asked for. The other
    // fields set below are each too large in their own way.
    wild.offeredSpecies = kWanted; // found by the search
    wild.trainerGender = 9;
    wild.trainerAppearance = 200;
    wild.offeredGender = 77;
    wild.country = 250;
    wild.region = 200;
    wild.depositId = 901;
    TradeExchangeRecord broken = Deposit(1);
    // Turning over a fixed set of bits changes the sum whatever it was, so it can no longer agree
    // with the creature's data.
    broken.creature.box.checksum ^= 0x5A5A; // its creature fails its sum
    broken.depositId = 902;
    std::vector<std::string> args;
    // The order matters: the wild record is result 0 and is drawn among the partners, and the
    // broken one is result 1, which the player touches and asks for.
    for (const auto &[name, r] : { std::pair { "wild", wild }, std::pair { "broken", broken } }) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&r), sizeof r);
        args.push_back("--exchange-offer");
        args.push_back(path);
    }
    test::OnlineService service(ServiceArgs(kService + 2, args));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        Player player;
        std::vector<s32> screens;
        CHECK(StartApplication(player, &screens, kService + 2) == 0);
        CHECK(player.seen.results == 2);
        CHECK(player.seen.shownIndex == 1);
        // The exchange's reply fails the received record's checks.
        CHECK(Same(screens, { 0, 1, 7, 1, 4, 3, 5, 7, -2 }));
        // The halt is counted once. The run ends on the transfer screen, before the trade's scene
        // could follow.
        CHECK(sHalts == 1);
        return 0;
    }));
    ExpectClean(test::ForkRun(SaveUnchanged));
}

// Drawn, as the program runs it: the search with its three partners
// standing around the player's trainer, and the second partner's record
// turned to its trainer's place; each picture compared with its golden by
// both compositors.
TEST(TradeSearchFlow, TheSearchAndTheRecordAreDrawn)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    test::OnlineService service(ServiceArgs(kService + 4, Offers(dir)));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        test::OpenCaptureWindow();
        CHECK(test::StartOnlineStack());
        test::StartPxiChannelInChild();
        test::WriteCreatureKindArchives({});
        // The screens' own data is written as well, since here the pictures count and not just the
        // work.
        test::WriteTradeExchangeData();
        WriteSpeciesData();
        WriteSpeciesOrder(NumberOrder());
        SaveData *save = test::StartSaveContainer();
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
        TradeExchangeClient_SetBaseUrl(BaseUrl(kService + 4).c_str());
        // The phase reader is replaced as in the other tests, but the stops and the search client
        // are left as the program has them.
        TradeExchangeClient_SetPhaseReaderForTests(Connected);
        HLXi_SetInternetConnectStatus(4);
        PortTradeExchange_RegisterFieldCalls();
        sArgs = {};
        sArgs.save = save;
        sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
        sArgs.party = SaveData_GetParty(save);
        sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        sArgs.globe = SaveData_GetGlobeData(save);
        sArgs.records = SaveData_GetGameRecords(save);
        sArgs.friendRoster = SaveData_GetFriendRoster(save);
        sArgs.trainerInfo = SaveData_GetTrainerInfo(save);
        sArgs.creatureIndex = SaveData_GetIndexProgress(save);
        sArgs.profileId = kPid;
        sArgs.options = SaveData_GetOptions(save);
        // Static so that the frame function below can reach it without a capture, which lets it be
        // handed on as a plain function.
        static Process *sProcess;
        EnterSignedIn(&sArgs);
        sProcess = Process_Create(&TradeExchange_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        // Once the process has ended it is freed and the pointer cleared, so further calls do
        // nothing. The comparison calls this function too, which means that the process may move
        // on while a picture is taken.
        auto frame = [] {
            if (sProcess != nullptr && test::RunGameFrame(sProcess) != 0) {
                Process_Free(sProcess);
                sProcess = nullptr;
            }
        };
        Player player;
        // Keeps the worse of the two comparisons, so one bad picture is enough to fail the check
        // for 0 at the end.
        int worst = 0;
        bool partners = false;
        bool place = false;
        for (int i = 0; i < 20000 && sProcess != nullptr; i++) {
            auto *work = static_cast<TradeExchangeWork *>(Process_GetData(sProcess));
            test::ReleaseAllInput();
            test::SetTouch(0, 0, 0);
            // The picture is taken when the results can first be chosen and before the player
            // touches one. The flag keeps this from being repeated on the next turn, when the same
            // condition still holds.
            if (work != nullptr && !partners && work->screen == TRADE_SCREEN_SEARCH && work->state == 1
                && work->resultsSelectable != 0) {
                for (int f = 0; f < 60; f++) {
                    frame(); // the partners' appear animations and the message
                }
                worst = std::max(worst, test::CompareEachCompositorWithGolden(frame, __FILE__, "trade_search_partners.png"));
                partners = true;
                continue;
            }
            // Holds after the player has turned the record with RIGHT and before the A that would
            // leave the screen, since this comes before the keys are chosen.
            if (work != nullptr && !place && work->screen == TRADE_SCREEN_RESULT && work->state == 1
                && work->showTrainerPlace != 0) {
                for (int f = 0; f < 10; f++) {
                    frame();
                }
                worst = std::max(worst, test::CompareEachCompositorWithGolden(frame, __FILE__, "trade_search_place.png"));
                place = true;
                continue;
            }
            if (work != nullptr && i % 2 == 0) {
                const Player::Press press = player.Keys(*work);
                test::HoldButtons(press.keys);
                if (press.touch) {
                    test::SetTouch(press.x, press.y, 1);
                }
            }
            frame();
            if (i % 4 == 0) {
                usleep(1000); // the service's turn
            }
        }
        // A run that passed by either screen without a picture would leave worst at 0, so both
        // must have been taken.
        CHECK(partners && place);
        CHECK(worst == 0);
        // The process has to have ended by itself within the turns allowed; otherwise it is still
        // set here.
        CHECK(sProcess == nullptr);
        CHECK(player.exchanged);
        return 0;
    }));
}

} // namespace
