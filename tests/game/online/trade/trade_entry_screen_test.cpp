// The trade exchange's entry screen (sub-screen 0) against the trade service
// or a scripted online library, and the hand-off (sub-screen 9): what it
// says, where it goes, what stays connected; the evolution a trade brings
// and where the evolved creature is stored. Each case runs in a forked child.
#include "trade_service.h"

#include "game/online/trade/trade_entry_screen.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_transfer_screen.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/creature/creature.h"
#include "game/data/link/friend_roster.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/online/online_error.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/evolution_scene_data.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <utility>

using namespace tradetest;

namespace {

constexpr u16 kService = 26300;

u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

using Message = std::pair<u16, u16>; // bank, entry

struct EntryRun {
    std::vector<Message> messages;
    s32 next = -1;
    s32 exit = -1; // what the exit step returned
    u8 online = 0;
    s32 frames = 0;
    s32 shownError = -1;
};

TradeExchangeArgs sArgs;
TradeExchangeWork *sWork;

int StartChild(bool service)
{
    if (service) {
        CHECK(test::StartOnlineStack());
    }
    Input_Init();
    SaveData *save = test::StartSaveContainer();
    CHECK(Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, 0x70000) != 0);
    if (service) {
        // After the save container, which reads the settings again.
        WebRequestKeys keys {};
        std::strcpy(keys.salt, kSalt);
        keys.multiplier = kMultiplier;
        keys.addend = kAddend;
        keys.checkMask = kMask;
        CHECK(WebRequest_SetKeys(&keys) == 1);
        TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
        TradeExchangeClient_SetPhaseReaderForTests(Connected);
    }
    sArgs = {};
    sArgs.save = save;
    sArgs.systemData = SaveData_GetSystemData(save);
    sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
    sArgs.party = SaveData_GetParty(save);
    sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    sArgs.friendRoster = SaveData_GetFriendRoster(save);
    sArgs.profileId = kPid;
    sWork = static_cast<TradeExchangeWork *>(std::calloc(1, sizeof(TradeExchangeWork)));
    sWork->args = &sArgs;
    sWork->selectedBox = TRADE_BOX_PARTY;
    HLX_SetAllocator(Allocate, Release);
    return 0;
}

// The entry from its init until it leaves; keys(work) gives the buttons
// held on alternate frames.
EntryRun RunEntry(int limit, const std::function<std::vector<SimButton>(const TradeExchangeWork &)> &keys = {})
{
    EntryRun run;
    TradeExchangeWork *work = sWork;
    work->screen = TRADE_SCREEN_CONNECTION;
    work->entryBank = 0;
    TradeEntryScreen_Init(work);
    auto note = [&] {
        const Message m { work->entryBank, work->entryMessage };
        if (work->entryBank != 0 && (run.messages.empty() || run.messages.back() != m)) {
            run.messages.push_back(m);
        }
    };
    note();
    for (; run.frames < limit; run.frames++) {
        test::ReleaseAllInput();
        Input_Update();
        if (keys && run.frames % 2 == 0) {
            test::HoldButtons(keys(*work));
        }
        Input_Update();
        TradeExchangeClient_Poll();
        const s32 step = TradeEntryScreen_Main(work);
        note();
        if (work->state == 24) {
            run.shownError = work->shownError;
        }
        if (step == 4) {
            break;
        }
        if (run.frames % 4 == 0) {
            usleep(500); // the service's turn
        }
    }
    run.next = work->nextScreen;
    run.online = work->entryOnline;
    run.exit = TradeEntryScreen_Exit(work);
    return run;
}

std::string Show(const std::vector<Message> &messages)
{
    std::ostringstream out;
    for (const Message &m : messages) {
        out << m.first << "/" << m.second << " ";
    }
    return out.str();
}

std::vector<std::string> ReadTrace(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The service's answers to the state and profile requests, each with what
// the player reads and where the entry goes; the request-failure mends
// (an answer no service gives, a reply of neither kind) end like a
// server-side error instead of stopping the game.
TEST(TradeEntryScreen, TheServicesAnswersSayWhyAndEndOrOpenTheMenu)
{
    struct Row {
        std::vector<std::string> replies;
        std::vector<Message> said;
        s32 next;
    };
    const Message connecting { 674, 1 };
    const Message closing1 { 671, 178 };
    const Message closing2 { 671, 179 };
    auto ends = [&](u16 entry) {
        return std::vector<Message> { connecting, { 671, entry }, closing1, closing2 };
    };
    const std::vector<Row> rows = {
        { {}, { connecting }, TRADE_SCREEN_MENU },
        { { "setProfile=words:0,1" }, ends(174), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:0,2" }, ends(174), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:0,3" }, ends(177), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:1,7" }, ends(175), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:2,0" }, ends(176), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:0,4" }, ends(150), TRADE_SCREEN_CONNECTION },
        { { "setProfile=words:3,0" }, ends(150), TRADE_SCREEN_CONNECTION },
        { { "setProfile=code:14" }, ends(150), TRADE_SCREEN_CONNECTION },
        { { "info=code:6" }, ends(144), TRADE_SCREEN_CONNECTION },
        { { "info=code:7" }, ends(145), TRADE_SCREEN_CONNECTION },
        { { "info=code:0" }, ends(150), TRADE_SCREEN_CONNECTION },
        { { "info=line:expired" }, ends(150), TRADE_SCREEN_CONNECTION },
        // Replies of the wrong size: any of the failure messages, then the
        // goodbyes; nothing written past the reply's 8 bytes (ASan).
        { { "setProfile=size:0" }, ends(0), TRADE_SCREEN_CONNECTION },
        { { "setProfile=size:7" }, ends(0), TRADE_SCREEN_CONNECTION },
        { { "setProfile=size:9" }, ends(0), TRADE_SCREEN_CONNECTION },
        { { "setProfile=size:65535" }, ends(0), TRADE_SCREEN_CONNECTION },
        // A state reply whose first byte says "open" reads as open.
        { { "info=size:2" }, { connecting }, TRADE_SCREEN_MENU },
        { { "setProfile=close" }, ends(0), TRADE_SCREEN_CONNECTION },
    };
    for (const Row &row : rows) {
        test::TempDir dir;
        const std::string trace = dir.file("trace");
        std::vector<std::string> more { "--exchange-trace", trace };
        for (const std::string &r : row.replies) {
            more.push_back("--exchange-reply");
            more.push_back(r);
        }
        test::OnlineService service(ServiceArgs(kService, more));
        ASSERT_TRUE(service.Ready());
        SCOPED_TRACE(Show(row.said));
        static Row sRow;
        sRow = row;
        ExpectClean(test::ForkRun([] {
            CHECK(StartChild(true) == 0);
            EnterSignedIn(&sArgs);
            EntryRun run = RunEntry(3000);
            // Entry 0 stands for whichever failure message.
            if (run.messages.size() == sRow.said.size() && sRow.said.size() > 1 && sRow.said[1].second == 0) {
                const s32 said = run.messages[1].second;
                CHECK(run.messages[1].first == 671
                    && (said == 144 || said == 145 || said == 149 || said == 150 || (said >= 174 && said <= 177)));
                run.messages[1].second = 0;
            }
            if (run.messages != sRow.said) {
                std::printf("said %s to %s\n", Show(run.messages).c_str(),
                    sRow.replies.empty() ? "-" : sRow.replies[0].c_str());
                return 1;
            }
            CHECK(run.next == sRow.next);
            // The menu keeps the connection; every other way out closes it.
            CHECK(run.online == (sRow.next == TRADE_SCREEN_MENU ? 1 : 0));
            CHECK(run.exit == (sRow.next == TRADE_SCREEN_MENU ? 1 : 5));
            CHECK(TradeExchangeClient_IsIdle() == 1);
            return 0;
        }));
        const std::vector<std::string> lines = ReadTrace(trace);
        ASSERT_GE(lines.size(), 1u) << Show(row.said);
        EXPECT_EQ(lines[0], "info " + std::to_string(kPid) + " 0");
        if (row.replies.empty() || row.replies[0].rfind("setProfile", 0) == 0) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[1], "setProfile " + std::to_string(kPid) + " 100");
        }
    }
}

// The profile id the system data holds is the one the client signs with;
// none stored takes the launcher's and keeps it.
TEST(TradeEntryScreen, TheStoredProfileIdSignsTheRequests)
{
    for (const u32 stored : { 0u, 777u }) {
        test::TempDir dir;
        const std::string trace = dir.file("trace");
        test::OnlineService service(ServiceArgs(kService, { "--exchange-trace", trace }));
        ASSERT_TRUE(service.Ready());
        static u32 sStored;
        sStored = stored;
        ExpectClean(test::ForkRun([] {
            CHECK(StartChild(true) == 0);
            EnterSignedIn(&sArgs);
            SystemData_SetFirstProfileId(static_cast<SystemData *>(sArgs.systemData), sStored);
            CHECK(RunEntry(3000).next == TRADE_SCREEN_MENU);
            const u32 expected = sStored == 0 ? static_cast<u32>(kPid) : sStored;
            CHECK(SystemData_GetFirstProfileId(static_cast<SystemData *>(sArgs.systemData)) == expected);
            return 0;
        }));
        const std::vector<std::string> lines = ReadTrace(trace);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "info " + std::to_string(stored == 0 ? kPid : 777) + " 0");
    }
}

// A state request the service never answers is let go after a minute of
// frames and ends as a server-side error, not a stop of the game.
TEST(TradeEntryScreen, ARequestUnansweredForAMinuteEndsTheEntry)
{
    test::OnlineService service(ServiceArgs(kService, { "--exchange-reply", "info=silent" }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartChild(true) == 0);
        EnterSignedIn(&sArgs);
        const EntryRun run = RunEntry(TRADE_ENTRY_POLL_LIMIT + 400);
        const std::vector<Message> said { { 674, 1 }, { 671, 150 }, { 671, 178 }, { 671, 179 } };
        if (run.messages != said) {
            std::printf("said %s\n", Show(run.messages).c_str());
            return 1;
        }
        CHECK(run.frames >= TRADE_ENTRY_POLL_LIMIT);
        CHECK(run.next == TRADE_SCREEN_CONNECTION && run.exit == 5);
        CHECK(TradeExchangeClient_GetState() == TRADE_CLIENT_RESET); // the request let go
        return 0;
    }));
}

namespace {

// The online library as a script: the connection's outcome, the sign-in's,
// the error register, and what was called.
struct Script {
    u32 connectStatus = HLX_INTERNET_CONNECTED;
    u32 authResult = HLX_ACCOUNT_SUCCEEDED;
    s32 errorCode = 0;
    u32 errorType = 0;
    s32 inits = 0;
    s32 cleanups = 0;
    s32 auths = 0;
    s32 halted = 0;
    bool started = false;
};
Script sScript;

const TradeEntryLibrary kScripted = {
    [](HlxInternetConnect *, u32, u32, u32) { sScript.inits++; },
    [](u32) {},
    [] { sScript.started = true; },
    []() -> u32 { return sScript.started ? 1 : 0; },
    []() -> u32 { return sScript.started ? sScript.connectStatus : static_cast<u32>(HLX_INTERNET_NONE); },
    [] {
        sScript.cleanups++;
        sScript.started = false;
    },
    []() -> u32 {
        sScript.auths++;
        return 1;
    },
    []() -> u32 { return sScript.authResult; },
    [](s32 *code, u32 *type) -> u32 {
        *code = sScript.errorCode;
        *type = sScript.errorType;
        return sScript.errorCode != 0 ? 5 : 0;
    },
    []() -> u32 { return 1; },
    [](s32 code) { sScript.halted = code; },
};

int StartScripted(const Script &script)
{
    CHECK(StartChild(false) == 0);
    sScript = script;
    TradeEntryScreen_SetLibraryForTests(&kScripted);
    return 0;
}

std::vector<SimButton> Press(SimButton button, s32 atState)
{
    return sWork->state == atState ? std::vector<SimButton> { button } : std::vector<SimButton> {};
}

} // namespace

// The opening question: no ends the application without connecting; yes
// connects. With the connection up at the start the entry says so,
// disconnects and ends.
TEST(TradeEntryScreen, TheQuestionAndAConnectionAlreadyUp)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartScripted({}) == 0);
        EntryRun run = RunEntry(200, [](const TradeExchangeWork &) { return Press(SIM_BUTTON_B, 1); });
        CHECK(run.messages == (std::vector<Message> { { 695, 17 } }));
        CHECK(run.next == TRADE_SCREEN_CONNECTION && run.exit == 5 && sScript.inits == 0);

        // Yes: the connection, the sign-in; then the client's requests
        // fail (no service), which ends the entry.
        run = RunEntry(2000, [](const TradeExchangeWork &) { return Press(SIM_BUTTON_A, 1); });
        CHECK(run.messages.size() >= 2 && run.messages[0] == Message(695, 17) && run.messages[1] == Message(674, 1));
        CHECK(sScript.inits == 1 && sScript.auths == 1);

        // Connected at the start: the two goodbyes, disconnected, ended.
        sWork->entryOnline = 1;
        sWork->connectStarted = 1;
        sScript.started = true;
        const s32 cleanups = sScript.cleanups;
        run = RunEntry(400);
        CHECK(run.messages == (std::vector<Message> { { 695, 26 }, { 695, 27 } }));
        CHECK(run.next == TRADE_SCREEN_CONNECTION && run.exit == 5 && run.online == 0);
        CHECK(sScript.cleanups == cleanups + 1);
        return 0;
    }));
}

// A failed connection or sign-in shows the library's code with its
// message and, on A, asks again; fatal handling types stop the game.
TEST(TradeEntryScreen, ConnectionAndSignInFailuresShowTheCodeAndAskAgain)
{
    struct Row {
        u32 connectStatus;
        u32 authResult;
        s32 code;
        u32 type;
        s32 halted;
    };
    const Row rows[] = {
        { HLX_INTERNET_FAILED, HLX_ACCOUNT_SUCCEEDED, -50199, 1, 0 },
        { HLX_INTERNET_CONNECTED, HLX_ACCOUNT_FAILED, -20101, 0, 0 },
        { HLX_INTERNET_CONNECTED, HLX_ACCOUNT_FAILED, -20998, 5, -20998 },
        { HLX_INTERNET_CONNECTED, HLX_ACCOUNT_ABORTED, -20100, 7, -20100 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        static Row sRow;
        sRow = row;
        ExpectClean(test::ForkRun([] {
            Script script;
            script.connectStatus = sRow.connectStatus;
            script.authResult = sRow.authResult;
            script.errorCode = sRow.code;
            script.errorType = sRow.type;
            CHECK(StartScripted(script) == 0);
            sArgs.launchValue = 1;
            // A at the error window: the question again, then no.
            int answered = 0;
            const EntryRun run = RunEntry(600, [&](const TradeExchangeWork &w) {
                if (w.state == 24) {
                    answered = 1;
                    return std::vector<SimButton> { SIM_BUTTON_A };
                }
                return w.state == 1 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {};
            });
            CHECK(answered == 1);
            CHECK(run.shownError == OnlineError_GetMessageIndex(-sRow.code, static_cast<s32>(sRow.type))
                || (run.shownError == 11 && OnlineError_GetMessageIndex(-sRow.code, static_cast<s32>(sRow.type)) < 0));
            CHECK(run.messages == (std::vector<Message> { { 674, 1 }, { 695, 17 } }));
            CHECK(sScript.cleanups == 1 && run.online == 0);
            CHECK(sScript.halted == sRow.halted);
            CHECK(run.next == TRADE_SCREEN_CONNECTION && run.exit == 5);
            return 0;
        }));
    }
}

// A connection that ends neither up nor failed says the service cannot be
// reached and ends.
TEST(TradeEntryScreen, AConnectionEndingNeitherWayEnds)
{
    ExpectClean(test::ForkRun([] {
        Script script;
        script.connectStatus = HLX_INTERNET_FAILED_FATALLY;
        CHECK(StartScripted(script) == 0);
        sArgs.launchValue = 1;
        const EntryRun run = RunEntry(400);
        CHECK(run.messages == (std::vector<Message> { { 674, 1 }, { 671, 150 }, { 671, 178 }, { 671, 179 } }));
        CHECK(run.next == TRADE_SCREEN_CONNECTION && run.exit == 5 && sScript.auths == 0);
        return 0;
    }));
}

// --- the hand-off ---

namespace {

constexpr u16 kEvolving = test::kEvolutionOldKind;
constexpr u16 kEvolved = test::kEvolutionNewKind;

// The evolution scene's data, its old kind evolving by trade.
void WriteTradeEvolution()
{
    test::WriteEvolutionSceneData({}, false);
    std::vector<test::Bytes> evolutions(test::kCreatureDataSpecies, test::EvolutionMember({}));
    evolutions[kEvolving] = test::EvolutionMember({ { EVOLUTION_METHOD_TRADE, 0, kEvolved } });
    test::WriteGameArchive(34, evolutions);
}

// The hand-off of a kind from init to its leaving, frames as the game
// runs them (the evolution scene is a task).
s32 RunHandoff(s32 kind, int limit)
{
    sWork->screen = TRADE_SCREEN_TRADE_SCENE;
    sWork->screenArg = kind;
    TradeHandoffScreen_Init(sWork);
    for (int frame = 0; frame < limit; frame++) {
        s32 step = 3;
        test::RunGameFrameWith([&] {
            step = TradeHandoffScreen_Main(sWork);
            return 0;
        });
        if (step == 4) {
            TradeHandoffScreen_Exit(sWork);
            return frame;
        }
    }
    return -1;
}

} // namespace

// A received creature of an evolving kind runs the evolution and is stored
// evolved where it went, then the transfer screen saves (sequence 12); the
// player's own creature come back (kind 8 or 10: same kind and
// personality as the deposited one) starts none and goes to the menu.
TEST(TradeHandoffScreen, ATradeEvolvesTheReceivedCreatureButNotTheOwnOneComeBack)
{
    test::TempDir dir;
    ExpectClean(test::ForkRun([] {
        test::OpenCaptureWindow();
        WriteTradeEvolution();
        CHECK(StartChild(false) == 0);
        // The task lists, printers and fonts the scene runs on.
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        // The deposited creature and the received one, both stored.
        const CreatureRecord own = test::MakeCreature({ kEvolving });
        TradeExchangeSave_PutCreature(sArgs.tradeBlock, &own);
        sWork->ownRecord.creature = own;
        CHECK(Party_AddCreature(sArgs.party, &own) == 1);
        sWork->storedBox = TRADE_BOX_PARTY;
        sWork->storedSlot = 0;
        for (s32 kind : { 8, 10 }) {
            CHECK(RunHandoff(kind, 50) >= 0);
            CHECK(sWork->nextScreen == TRADE_SCREEN_MENU && sWork->evolvedKind == 0);
        }
        // Kind 7 (sent) never evolves.
        CHECK(RunHandoff(7, 50) >= 0 && sWork->nextScreen == TRADE_SCREEN_MENU);

        // An exchange: the partner's creature in box 2 slot 5 evolves; box
        // 0 has room, so it goes there.
        const CreatureRecord partner = test::MakeCreature({ .species = kEvolving, .personality = 0x1234'5678u });
        Party_RemoveCreature(sArgs.party, 0);
        CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 2, &partner.box) == 1);
        sWork->storedBox = 2;
        sWork->storedSlot = 0;
        sWork->results[1].creature = partner;
        sWork->resultIndex = 1;
        CHECK(RunHandoff(9, 3000) >= 0);
        CHECK(sWork->nextScreen == TRADE_SCREEN_TRANSFER && sWork->screenArg == TRADE_SEQUENCE_SAVE);
        CHECK(sWork->evolvedKind == kEvolved);
        CHECK(sWork->storedBox == 0 && sWork->storedSlot == 0);
        CHECK(BoxStorage_GetCreature(sArgs.boxStorage, 2, 0) != nullptr);
        CreatureRecord stored {};
        BoxCreature_ToCreature(BoxStorage_GetCreature(sArgs.boxStorage, 0, 0), &stored);
        CHECK(Creature_GetValue(&stored, CREATURE_VALUE_SPECIES, nullptr) == kEvolved);
        CreatureRecord left {};
        BoxCreature_ToCreature(BoxStorage_GetCreature(sArgs.boxStorage, 2, 0), &left);
        CHECK(Creature_GetValue(&left, CREATURE_VALUE_SPECIES, nullptr) == 0);
        return 0;
    }));
}

// An evolution scene that cannot run (here: no task list for it) ends at
// once with the creature unchanged: the hand-off neither stores it again
// nor saves, and names no evolved kind.
TEST(TradeHandoffScreen, AnEvolutionThatDoesNotHappenStoresAndSavesNothing)
{
    test::TempDir dir;
    ExpectClean(test::ForkRun([] {
        test::OpenCaptureWindow();
        WriteTradeEvolution();
        CHECK(StartChild(false) == 0);
        const CreatureRecord partner = test::MakeCreature({ .species = kEvolving, .personality = 0x1234'5678u });
        CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 2, &partner.box) == 1);
        sWork->storedBox = 2;
        sWork->storedSlot = 0;
        sWork->results[1].creature = partner;
        sWork->resultIndex = 1;
        CHECK(RunHandoff(9, 3000) >= 0);
        CHECK(sWork->evolvedKind == 0);
        CHECK(sWork->nextScreen == TRADE_SCREEN_MENU);
        CHECK(sWork->storedBox == 2 && sWork->storedSlot == 0);
        CreatureRecord stored {};
        BoxCreature_ToCreature(BoxStorage_GetCreature(sArgs.boxStorage, 2, 0), &stored);
        CHECK(Creature_GetValue(&stored, CREATURE_VALUE_SPECIES, nullptr) == kEvolving);
        return 0;
    }));
}

// Where the evolved creature goes: over its party slot; out of its box
// slot into the first box with room searching from box 0; a place outside
// the party and boxes stores nothing.
TEST(TradeHandoffScreen, TheEvolvedCreatureIsStoredWhereItBelongs)
{
    test::TempDir dir;
    ExpectClean(test::ForkRun([] {
        test::WriteCreatureKindArchives({});
        CHECK(StartChild(false) == 0);
        const CreatureRecord first = test::MakeCreature({ 1 });
        const CreatureRecord evolved = test::MakeCreature({ kEvolved });
        CHECK(Party_AddCreature(sArgs.party, &first) == 1);
        CHECK(Party_AddCreature(sArgs.party, &first) == 1);
        sWork->storedBox = TRADE_BOX_PARTY;
        sWork->storedSlot = 1;
        TradeApp_StoreEvolved(sWork, &evolved);
        CHECK(Creature_GetValue(Party_GetCreature(sArgs.party, 1), CREATURE_VALUE_SPECIES, nullptr) == kEvolved);
        CHECK(Creature_GetValue(Party_GetCreature(sArgs.party, 0), CREATURE_VALUE_SPECIES, nullptr) == 1);

        // Box 0 full, box 1 with room: the creature in box 4 moves to box 1.
        for (s32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
            CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 0, &first.box) == 1);
        }
        CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 1, &first.box) == 1);
        CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 4, &first.box) == 1);
        sWork->storedBox = 4;
        sWork->storedSlot = 0;
        TradeApp_StoreEvolved(sWork, &evolved);
        CHECK(sWork->storedBox == 1 && sWork->storedSlot == 1);
        CHECK(BoxStorage_CountInBox(sArgs.boxStorage, 4) == 0);
        CHECK(BoxStorage_CountInBox(sArgs.boxStorage, 1) == 2);

        // Places that are neither: nothing changes.
        for (const std::pair<s32, s32> &place : { std::pair { 18, 6 }, { 19, 0 }, { -1, 0 }, { 3, 30 } }) {
            sWork->storedBox = place.first;
            sWork->storedSlot = place.second;
            TradeApp_StoreEvolved(sWork, &evolved);
        }
        CHECK(Party_GetCount(sArgs.party) == 2);
        CHECK(BoxStorage_CountInBox(sArgs.boxStorage, 3) == 0 && BoxStorage_CountInBox(sArgs.boxStorage, 1) == 2);
        return 0;
    }));
}

// The partner's name comes from the record, ended even when the service
// sent none; the hand-off record by kind.
TEST(TradeHandoffScreen, TheTrainerInfoAndTheRecordByKind)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartChild(false) == 0);
        TradeExchangeRecord record {};
        for (u16 &c : record.trainerName) {
            c = 0x0123; // no terminator
        }
        record.gameVersion = 12;
        record.language = 2;
        TrainerInfo *info = TradeRecord_MakeTrainerInfo(&record);
        CHECK(info != nullptr);
        CHECK(TrainerInfo_GetGameVersion(info) == 12 && TrainerInfo_GetLanguage(info) == 2);
        const u16 *name = TrainerInfo_GetNameChars(info);
        CHECK(name[0] == 0x0123 && name[6] == 0x0123 && name[7] == 0xFFFF);
        Heap_Free(info);

        CHECK(TradeApp_GetHandoffRecord(sWork, 8) == &sWork->ownRecord);
        CHECK(TradeApp_GetHandoffRecord(sWork, 10) == &sWork->ownRecord);
        sWork->resultIndex = 6;
        CHECK(TradeApp_GetHandoffRecord(sWork, 9) == &sWork->results[6]);
        for (s32 index : { -1, 7, 1000 }) {
            sWork->resultIndex = index;
            CHECK(TradeApp_GetHandoffRecord(sWork, 9) == nullptr);
        }
        CHECK(TradeApp_GetHandoffRecord(sWork, 7) == nullptr && TradeApp_GetHandoffRecord(sWork, 11) == nullptr);
        // A kind outside 7-10 plays nothing and goes back to the menu.
        CHECK(RunHandoff(11, 10) >= 0 && sWork->nextScreen == TRADE_SCREEN_MENU);
        return 0;
    }));
}
