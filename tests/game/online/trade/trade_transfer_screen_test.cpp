// The transfer screen's sequences against the trade service, over a save
// container on "save.bin": the local changes, the two saves around the
// confirming request, and what a failing service leaves in the saved game.
// Each case runs in a forked child.
#include "trade_service.h"

#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/trade_transfer_screen.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/link/comm_state.h"
#include "game/system/frame/error_screen.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_backup.h"
#include "game/system/save/save_data.h"

#include "base/hlx_server_clock.h"
#include "rtc/rtc.h"
#include "soc/wcm.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/error_screen_tree.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>

using namespace tradetest;

namespace {

// Runs whole transfer sequences between a saved game and the trade service, and then checks what
// reached the save file. A typical case uses three forked children in turn: one writes the
// starting game, one drives the screen, and one opens the file again to see what a restart would
// find. The service runs beside them and writes the requests it took to a trace file, which the
// parent compares after the child has ended. The children share no memory, so the save file and
// the trace carry the results between them. StartScreen has to come before RunScreen, since it
// fills the work and arguments that the screen uses.
constexpr u16 kService = 43827;
constexpr u64 kKey = 0x0102'0304'0506'0708ull;

// Given to the client as its phase reader, so that requests go out without a wireless connection
// having been made.
u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

// Counted inside the forked child that runs the screen. The parent's copies stay at 0, so the next
// child starts from zero without a reset.
s32 sHalts = 0;
s32 sSaveErrors = 0;
s32 sLinkErrors = 0;
// These take the place of the screen's halt, save error and link error stops. They count and
// return, so the child can go on to check the state it was stopped in.
const TradeTransferStops kStops { [] { sHalts++; }, [] { sSaveErrors++; }, [] { sLinkErrors++; } };

// The work keeps a pointer to the arguments, so both are static and outlive StartScreen.
TradeExchangeArgs sArgs;
TradeExchangeWork sWork;

TradeExchangeRecord PartnerRecord(u32 species, u8 region)
{
    TradeExchangeRecord r {};
    r.creature = test::MakeCreature({ species });
    r.offeredSpecies = static_cast<u16>(species);
    // With exchanged set the record stands for a partner's creature that came in for a deposit.
    // Tests that need an untouched deposit or an open offer clear it afterwards.
    r.exchanged = 1;
    r.country = 5;
    r.region = region;
    r.gameVersion = 12;
    r.language = 2;
    return r;
}

std::string WriteRecord(const std::string &path, const TradeExchangeRecord &r)
{
    // The record is written as its raw bytes. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before a service is started on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&r), sizeof r);
    return path;
}

std::string ReadTrace(const std::string &path)
{
    // A file that can't be opened gives an empty string, so a service that took no request
    // compares equal to an empty trace.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A saved game with one creature in the party and a recorded deposit.
int SaveStartingGame()
{
    SaveData *save = test::StartSaveContainer();
    Party *party = SaveData_GetParty(save);
    CreatureRecord mine = test::MakeCreature({ 133 });
    CHECK(Party_AddCreature(party, &mine) == 1);
    TradeExchangeSaveBlock *block = SaveData_GetTradeExchangeData(save);
    // The same creature stands in the party and in the trade block. Together with the deposit flag
    // this is a game that waits for news of its deposit.
    TradeExchangeSave_PutCreature(block, &mine);
    TradeExchangeSave_SetDeposited(block, 1);
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

// Needs a fresh child, because it sets up the online stack, the client and the static work. It
// loads the game the child before it saved, or a new one where none was written, and leaves the
// screen initialised for the given sequence. Values a case wants in the work have to be set after
// this call, since the work is zeroed here.
int StartScreen(s32 sequence)
{
    CHECK(StartStack() == 0);
    // A received creature's gender is worked out from its species' record.
    test::WriteCreatureKindArchives({});
    SaveData *save = test::StartSaveContainer();
    // The application's heap, which the frame makes before its screens run.
    CHECK(Heap_Create(HEAP_ID_APPLICATION, 62, 0x70000) != 0);
    sArgs = {};
    sArgs.save = save;
    sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
    sArgs.party = SaveData_GetParty(save);
    sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    sArgs.globe = SaveData_GetGlobeData(save);
    sArgs.records = SaveData_GetGameRecords(save);
    sArgs.journalPage = Journal_GetTodayPage(SaveData_GetJournal(save), 1);
    sArgs.profileId = kPid;
    sWork = {};
    sWork.args = &sArgs;
    sWork.screen = TRADE_SCREEN_TRANSFER;
    sWork.screenArg = sequence;
    sWork.returnScreen = 1;
    // Chosen for all the cases: creatures offered or stored are meant for the party, and a case
    // then picks the slot itself.
    sWork.selectedBox = TRADE_BOX_PARTY;
    TradeExchangeClient_SetPhaseReaderForTests(Connected);
    TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
    TradeExchangeClient_Init(kPid, kKey);
    TradeTransferScreen_SetStopsForTests(&kStops);
    // RunScreen treats a nonzero flag as a link error, so it has to be 0 before the first frame.
    CommState_SetAuxFlag(0);
    CHECK(TradeTransferScreen_Init(&sWork) == 2);
    return 0;
}

// The frame's per-frame poll and the screen's step until it leaves, or
// until a stop or a link error holds it.
s32 RunScreen()
{
    // 3 is the step of a screen that stays and 4 of one that leaves. If the wait runs out, the
    // last step is returned, so callers that expect the screen to leave must check for 4.
    s32 step = 3;
    test::WaitUntil(
        [&] {
            // The client is polled before the screen's step, so an answer that came in is seen by
            // the screen in the same frame.
            TradeExchangeClient_Poll();
            step = TradeTransferScreen_Main(&sWork);
            return step == 4 || sHalts != 0 || sLinkErrors != 0 || sSaveErrors != 0 || CommState_GetAuxFlag() != 0;
        },
        20000);
    return step;
}

TEST(TradeTransferScreen, ACheckReceivesTheTakenDepositAndSavesAroundTheDelete)
{
    test::TempDir dir;
    const std::string trace = dir.file("trace");
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    const std::string received = WriteRecord(dir.file("received"), PartnerRecord(25, 3));
    // The service starts out with a deposit for this profile that has already been taken, so the
    // first result request finds the partner's creature.
    test::OnlineService service(ServiceArgs(kService,
        { "--exchange-deposit", std::to_string(kPid) + "=" + received, "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
        CHECK(RunScreen() == 4);
        CHECK(sHalts == 0 && sLinkErrors == 0 && CommState_GetAuxFlag() == 0);
        // The trade scene is started with the take-back sequence as its argument, although this
        // was a check.
        CHECK(sWork.nextScreen == TRADE_SCREEN_TRADE_SCENE && sWork.screenArg == TRADE_SEQUENCE_TAKE_BACK);
        // The starting party holds one creature in slot 0, so the received one goes to slot 1.
        CHECK(sWork.storedBox == TRADE_BOX_PARTY && sWork.storedSlot == 1 && sWork.depositOnServer == 0);
        // Leaving is what moves nextScreen into screen. Until then the transfer screen is still
        // the current one.
        CHECK(TradeTransferScreen_Exit(&sWork) == 1 && sWork.screen == TRADE_SCREEN_TRADE_SCENE);
        return 0;
    }));
    // The confirming delete came after the result; the saved game holds
    // the partner's creature, no deposit and the trade's record.
    EXPECT_EQ(ReadTrace(trace), "result " + std::to_string(kPid) + " 0\ndelete " + std::to_string(kPid) + " 0\n");
    ExpectClean(test::ForkRun([] {
        // The game is loaded anew in another process, so these checks see what is on the backup
        // and not what the screen had in memory.
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        CHECK(Party_GetCount(party) == 2);
        CHECK(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_SPECIES, nullptr) == 25);
        CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
        CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 1);
        // Today's journal page tells of the online trade.
        const JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(save), 1);
        CHECK(page != nullptr && page->interactions[0][0] == JOURNAL_INTERACTION_ONLINE_TRADE);
        return 0;
    }));
}

TEST(TradeTransferScreen, AServiceThatVanishesBeforeTheDeleteLeavesTheOldSave)
{
    // The link check cancels the unfinished save; or the game is killed
    // between the two phases and nothing cancels it.
    for (bool cancelled : { true, false }) {
        SCOPED_TRACE(cancelled ? "cancelled" : "killed between the phases");
        test::TempDir dir;
        ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
        const std::string received = WriteRecord(dir.file("received"), PartnerRecord(25, 3));
        // The service ends when the delete arrives, so the request goes out but gets no answer. By
        // then the first save phase is written and the second is not.
        test::OnlineService service(ServiceArgs(kService,
            { "--exchange-deposit", std::to_string(kPid) + "=" + received, "--exchange-reply", "delete=exit" }));
        ASSERT_TRUE(service.Ready());
        ExpectClean(test::ForkRun([cancelled] {
            CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
            // Step 3 means the screen is held and doesn't leave. In memory the creature has been
            // received by now, which is why only a reload can show that the old game still counts.
            CHECK(RunScreen() == 3);
            // Link error 4 with the first phase written.
            CHECK(CommState_GetAuxFlag() == 4 && sWork.state == 20);
            if (cancelled) {
                SaveData_CancelIncrementalSave(sArgs.save);
            }
            return 0;
        }));
        ExpectClean(test::ForkRun([] {
            SaveData *save = test::StartSaveContainer();
            // Both ways of stopping give the same result: one creature and the deposit still
            // recorded, so the game can ask for the result again.
            CHECK(Party_GetCount(SaveData_GetParty(save)) == 1);
            CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 1);
            return 0;
        }));
    }
}

// The backup device under the save container, its writes failing from
// the n-th on (the file itself stays as it is).
u32 sWritesLeft = 0;
// Static because its address is registered as the port and has to stay valid while the child runs.
GamePort sFailingPort;
u32 (*sRealWrite)(u32, const void *, u32, GamePortSaveCallback) = nullptr;

// Lets the first sWritesLeft writes through to the real device, then reports failure by calling
// back with null and writes nothing. For a failing write of 3 the count starts at 2, so writes 1
// and 2 reach the file and the third and later ones don't.
u32 CountedWrite(u32 offset, const void *data, u32 length, GamePortSaveCallback callback)
{
    if (sWritesLeft != 0) {
        sWritesLeft--;
        return sRealWrite(offset, data, length, callback);
    }
    if (callback != nullptr) {
        callback(nullptr);
    }
    return 0;
}

void InstallFailingWrites()
{
    // The current port is copied whole so that its other entries keep working, and its write is
    // kept before being replaced. Call this once in a child: a second call would store
    // CountedWrite as the real write.
    sFailingPort = *GamePort_Get();
    sRealWrite = sFailingPort.writeSave;
    sFailingPort.writeSave = CountedWrite;
    GamePort_Register(&sFailingPort);
}

TEST(TradeTransferScreen, AFailedBackupWriteShowsTheSaveErrorAndKeepsTheOldSave)
{
    struct Case {
        u32 failingWrite; // 1-based, counted from the check's start
        bool deleted;     // the confirming request went out before it
    };
    // The reception's first phase writes five times (both pages but page
    // 1's footer), the second phase once.
    const Case cases[] = { { 1, false }, { 3, false }, { 6, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failingWrite);
        test::TempDir dir;
        const std::string trace = dir.file("trace");
        ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
        // Read before the screen's child runs, so the file can be compared byte for byte after the
        // failure.
        const std::vector<u8> before = test::ReadSaveFile();
        test::WriteErrorScreenTree(static_cast<int>(ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_TIMEOUT)),
            ERROR_SCREEN_BANK_SAVE);
        const std::string received = WriteRecord(dir.file("received"), PartnerRecord(25, 3));
        test::OnlineService service(ServiceArgs(kService,
            { "--exchange-deposit", std::to_string(kPid) + "=" + received, "--exchange-trace", trace }));
        ASSERT_TRUE(service.Ready());
        // This child is expected to halt on the error screen, so the print and the return of 1 are
        // reached only if the save error didn't stop it. The printed state and counts then tell
        // where the screen was.
        const test::ChildResult child = test::RunUntilHalted([&c] {
            CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
            // The font is loaded and the counter set once the screen is ready, so the writes
            // counted are those of the sequence and none from the setup.
            test::LoadErrorScreenFont();
            sWritesLeft = c.failingWrite - 1;
            InstallFailingWrites();
            RunScreen();
            std::printf("state %d, stops %d %d %d\n", sWork.state, sHalts, sSaveErrors, sLinkErrors);
            return 1;
        });
        EXPECT_TRUE(test::HaltedOnErrorScreenWithText(child)) << child.output;
        // The delete goes out between the two phases. Writes 1 and 3 fail inside the first phase,
        // before it, and write 6 fails in the second phase, after it.
        EXPECT_EQ(ReadTrace(trace).find("delete") != std::string::npos, c.deleted) << ReadTrace(trace);
        // Only a failure on the first write leaves the file as it was. In the other cases some
        // writes went through, and the reload below shows that the old game is still the one
        // loaded.
        if (c.failingWrite == 1) {
            EXPECT_EQ(test::ReadSaveFile(), before);
        }
        ExpectClean(test::ForkRun([] {
            SaveData *save = test::StartSaveContainer();
            CHECK(Party_GetCount(SaveData_GetParty(save)) == 1);
            CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 1);
            CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 0);
            return 0;
        }));
    }
}

TEST(TradeTransferScreen, AHostileReceivedRecordChangesNothing)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    TradeExchangeRecord bad = PartnerRecord(25, 3);
    // Flipping bits with a nonzero mask gives a different checksum whatever the right one is, so
    // the record fails its check while its other fields stay plausible.
    bad.creature.box.checksum ^= 0x5555;
    const std::string received = WriteRecord(dir.file("received"), bad);
    test::OnlineService service(
        ServiceArgs(kService, { "--exchange-deposit", std::to_string(kPid) + "=" + received }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
        RunScreen();
        // As the result request's -13: the link error screen, no change,
        // and the screen held there.
        CHECK(sLinkErrors == 1 && Party_GetCount(sArgs.party) == 1 && sWork.state == 1);
        // One more step shows that the screen stays where it is and doesn't raise the link error a
        // second time.
        TradeTransferScreen_Main(&sWork);
        CHECK(sLinkErrors == 1);
        CHECK(TradeExchangeSave_IsDeposited(sArgs.tradeBlock) == 1);
        return 0;
    }));
}

TEST(TradeTransferScreen, RoomChecksAndPlacesOfReceivedCreatures)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
        const TradeExchangeRecord partner = PartnerRecord(25, 3);
        CHECK(TradeExchange_CheckReceived(&partner) == 1);
        // Each refused record is a copy of the accepted one with one thing changed, so the refusal
        // can be put down to that. The copy is taken again before the flag is set, as the species
        // would otherwise still be 0.
        TradeExchangeRecord wrong = partner;
        wrong.creature = test::MakeCreature({ 494 });
        CHECK(TradeExchange_CheckReceived(&wrong) == 0);
        wrong.creature = test::MakeCreature({ 0 });
        CHECK(TradeExchange_CheckReceived(&wrong) == 0);
        wrong = partner;
        wrong.creature.box.flags = 1; // claims to be open already
        CHECK(TradeExchange_CheckReceived(&wrong) == 0);
        // A full party: the first free box slot from box 0, slot 0.
        for (u32 i = 0; i < 6; i++) {
            // No game was saved before, so the party starts empty and these six fill it, with
            // species 1 to 6.
            CreatureRecord c = test::MakeCreature({ 1 + i });
            Party_AddCreature(sArgs.party, &c);
        }
        const CreatureRecord first = test::MakeCreature({ 7 });
        CHECK(BoxStorage_StoreInBox(sArgs.boxStorage, 0, &first.box) == 1);
        TradeExchange_StoreReceived(&sWork, &partner, 0);
        // Box 0 already holds a creature in slot 0, so the next free place is slot 1 of the same
        // box.
        CHECK(sWork.storedBox == 0 && sWork.storedSlot == 1);
        // 0 means there is room and 1 that there is none. The party is full, so the answer turns
        // on the boxed total.
        CHECK(TradeExchange_CheckRoom(&sWork, &partner) == 0);
        sWork.boxedTotal = TRADE_BOXED_MAX;
        CHECK(TradeExchange_CheckRoom(&sWork, &partner) == 1);
        // A region past the globe's places is not marked.
        TradeExchange_MarkPartnerPlace(&sWork, &partner);
        TradeExchangeRecord far = partner;
        far.region = 64;
        TradeExchange_MarkPartnerPlace(&sWork, &far);
        CHECK(GlobeData_GetMark(sArgs.globe, 5, 3) == 1);
        // The mark is written into a save block with its own checksum. If that weren't renewed
        // with the mark, the block would no longer pass its check.
        CHECK(SaveData_CheckBlockCrc(30) == 1); // renewed with the mark
        GlobeData_AgeMarks(sArgs.save); // the next day: met before
        CHECK(GlobeData_GetMark(sArgs.globe, 5, 3) == 2 && SaveData_CheckBlockCrc(30) == 1);
        for (u32 n : { 0u, 1u, 2u, 60u }) {
            for (int i = 0; i < 200; i++) {
                // Below 0 and below 1 both have to give 0, so an empty range is no special case
                // for callers. For 60 the result lies between 0 and 59.
                CHECK(TradeExchange_RandomBelow(n) < (n < 2 ? 1u : n));
            }
        }
        const RtcDate date { 27, 1, 2, 6 };
        // One byte for each field, from the top: 27 is 0x1B, then 01, 02 and 06.
        CHECK(TradeExchange_PackDate(&date) == 0x1B01'0206u);
        // No server time yet: the device's date is stamped.
        HLXi_ForgetServerClock();
        RtcDate today {};
        CHECK(RTC_GetDate(&today) == 0);
        TradeExchange_StampDate(&sWork, 1);
        CHECK(sArgs.tradeBlock->exchangeDate == TradeExchange_PackDate(&today) && sArgs.tradeBlock->exchangeDate != 0);
        return 0;
    }));
}

TEST(TradeTransferScreen, ARequestUnansweredForAMinuteStopsTheGame)
{
    test::TempDir dir;
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    // The result request is taken but gets no reply, so the client stays busy and the screen's own
    // limit has to end the wait.
    test::OnlineService service(ServiceArgs(kService, { "--exchange-reply", "result=silent" }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
        s32 frames = 0;
        // The frames are counted here instead of using RunScreen, because the limit is in frames
        // and not in time. The extra 100 ends the loop if the screen doesn't stop.
        while (sHalts == 0 && frames < TRADE_POLL_LIMIT + 100) {
            TradeExchangeClient_Poll();
            TradeTransferScreen_Main(&sWork);
            frames++;
        }
        // 3,600 frames of polling after the start and the request frames.
        CHECK(sHalts == 1 && frames >= TRADE_POLL_LIMIT && frames <= TRADE_POLL_LIMIT + 2);
        // The screen is still in the state that waits for the result, and nothing was added to the
        // party.
        CHECK(sWork.state == 1 && Party_GetCount(sArgs.party) == 1);
        return 0;
    }));
}

u32 sSpecialMark = 0;

TEST(TradeTransferScreen, AReceivedCreatureFromTheSpecialPlaceSetsTheMarkOnce)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        CHECK(StartScreen(TRADE_SEQUENCE_CHECK) == 0);
        TradeExchangeFieldCalls calls {};
        // The mark is kept in a static because the calls are plain function pointers, and a lambda
        // that captures can't be turned into one.
        calls.getSpecialTradeMark = [](SaveData *) { return sSpecialMark; };
        calls.setSpecialTradeMark = [](SaveData *, u32 mark) { sSpecialMark = mark; };
        TradeExchange_RegisterFieldCalls(&calls);
        struct Case {
            u32 species;
            u32 place;
            u32 exchanged;
            u32 mark;
        };
        const Case cases[] = {
            { 493, 86, 1, 1 },
            { 493, 85, 1, 0 },
            { 492, 86, 1, 0 },
            { 493, 86, 0, 0 }, // the player's own creature coming back
        };
        // The party starts empty and the four cases fill slots 0 to 3, so the creatures go to the
        // party and storedSlot can be used to find each of them again.
        for (const Case &c : cases) {
            sSpecialMark = 0;
            TradeExchangeRecord record = PartnerRecord(c.species, 1);
            Creature_SetValue(&record.creature, CREATURE_VALUE_MET_LOCATION, &c.place);
            TradeExchange_StoreReceived(&sWork, &record, c.exchanged);
            CHECK(sSpecialMark == c.mark);
            // A partner's creature comes with the friendship of a newcomer.
            CreatureRecord *stored = Party_GetCreature(sArgs.party, static_cast<u32>(sWork.storedSlot));
            CHECK(c.exchanged == 0 || Creature_GetValue(stored, CREATURE_VALUE_FRIENDSHIP, nullptr) == 70);
        }
        TradeExchange_RegisterFieldCalls(nullptr);
        return 0;
    }));
}

TEST(TradeTransferScreen, ATakeBackWithNoRoomAsksNothing)
{
    test::TempDir dir;
    const std::string trace = dir.file("trace");
    test::OnlineService service(ServiceArgs(kService, { "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartScreen(TRADE_SEQUENCE_TAKE_BACK) == 0);
        // The party and boxes are filled after the screen was initialised, so the room has to be
        // judged while the sequence runs.
        for (u32 i = 0; i < 6; i++) {
            CreatureRecord c = test::MakeCreature({ 1 + i });
            Party_AddCreature(sArgs.party, &c);
        }
        const CreatureRecord filler = test::MakeCreature({ 9 });
        for (s32 box = 0; box < 18; box++) {
            // Stores until a box takes no more, so the loop needs no count of slots.
            while (BoxStorage_StoreInBox(sArgs.boxStorage, box, &filler.box) == 1) {
            }
        }
        CHECK(RunScreen() == 4);
        CHECK(sWork.message == 29 && sWork.nextScreen == TRADE_SCREEN_MENU);
        return 0;
    }));
    // An empty trace shows that the room is checked before the first request. A creature fetched
    // without room would have no place to go.
    EXPECT_EQ(ReadTrace(trace), "");
}

} // namespace

namespace {

// A saved game with two creatures in the party and no deposit.
int SaveTwoInParty()
{
    SaveData *save = test::StartSaveContainer();
    Party *party = SaveData_GetParty(save);
    // Slot 0 gets 133 and slot 1 gets 54. The cases offer slot 1, so the checks can tell by
    // species which creature left.
    for (u32 species : { 133u, 54u }) {
        CreatureRecord c = test::MakeCreature({ species });
        CHECK(Party_AddCreature(party, &c) == 1);
    }
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

u32 SpeciesAt(const Party *party, u32 slot)
{
    // The slot has to be filled, so the callers test the party's count first and join the two with
    // &&.
    return Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_SPECIES, nullptr);
}

// A row runs in order: saved writes the game, prepare changes the work once StartScreen has filled
// it, the sequence runs, and checkSaved looks at the reloaded game. When nextScreen is -1, nextArg
// isn't compared.
struct SequenceCase {
    const char *name;
    int (*saved)();
    s32 sequence;
    std::vector<std::string> service; // beyond the keys and the trace
    void (*prepare)();
    std::string trace;   // the requests the service took, "name length" a line
    s32 nextScreen;      // -1: the screen is held (link error or stop)
    s32 nextArg;
    u32 auxFlag;
    int (*checkSaved)(); // the saved game afterwards, the unfinished save cancelled
};

void OfferPartySlot1()
{
    sWork.selectedSlot = 1;
    // The work carries a copy of the creature as the record to send, and the slot tells which
    // party member has to go. Both must name the same creature.
    sWork.ownRecord.creature = *Party_GetCreature(sArgs.party, 1);
}

void TakeOffer777()
{
    OfferPartySlot1();
    // The number has to match the offer file's depositId for the exchange to find it. The case of
    // a deposit gone uses it with no offer on the service.
    sWork.results[0].depositId = 777;
    sWork.resultIndex = 0;
}

void ServerKnowsADeposit()
{
    // The service holds a deposit while the saved game records none, which makes the check fetch
    // it and have it returned.
    sWork.depositOnServer = 1;
}

int DepositSaved()
{
    SaveData *save = test::StartSaveContainer();
    // 54 has left the party for the deposit, so 133 stands alone in slot 0.
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 1 && SpeciesAt(SaveData_GetParty(save), 0) == 133);
    CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 1);
    CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 44) == 1);
    return 0;
}

int NothingChanged()
{
    SaveData *save = test::StartSaveContainer();
    // 54 still in slot 1 means that the creature offered was neither removed nor replaced in the
    // saved game.
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 2 && SpeciesAt(SaveData_GetParty(save), 1) == 54);
    CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
    return 0;
}

int DepositStillRecorded()
{
    SaveData *save = test::StartSaveContainer();
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 1);
    CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 1);
    return 0;
}

int TakenBackSaved()
{
    SaveData *save = test::StartSaveContainer();
    // The creature taken back goes behind the one in the starting party, so it is looked for in
    // slot 1.
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 2 && SpeciesAt(SaveData_GetParty(save), 1) == 133);
    CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
    return 0;
}

int PartnerReceivedSaved()
{
    SaveData *save = test::StartSaveContainer();
    // 25 in slot 1 instead of 133 tells the partner's creature from the player's own coming back.
    CHECK(Party_GetCount(SaveData_GetParty(save)) == 2 && SpeciesAt(SaveData_GetParty(save), 1) == 25);
    CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
    return 0;
}

int ExchangedSaved()
{
    SaveData *save = test::StartSaveContainer();
    const Party *party = SaveData_GetParty(save);
    // 54 left slot 1 and the received 152 took the place behind 133. The trade block keeps the
    // creature that was sent, which is checked next.
    CHECK(Party_GetCount(party) == 2 && SpeciesAt(party, 0) == 133 && SpeciesAt(party, 1) == 152);
    CreatureRecord sent {};
    TradeExchangeSave_GetCreature(SaveData_GetTradeExchangeData(save), &sent);
    CHECK(Creature_GetValue(&sent, CREATURE_VALUE_SPECIES, nullptr) == 54);
    CHECK(GameRecords_Get(SaveData_GetGameRecords(save), 24) == 1);
    return 0;
}

TEST(TradeTransferScreen, EverySequenceChangesTheSaveOnlyAroundItsConfirmation)
{
    test::TempDir dir;
    const std::string offer = dir.file("offer");
    TradeExchangeRecord offered = PartnerRecord(152, 2);
    offered.exchanged = 0;
    offered.depositId = 777;
    WriteRecord(offer, offered);
    TradeExchangeRecord mine = PartnerRecord(133, 0);
    mine.exchanged = 0;
    const std::string own = WriteRecord(dir.file("own"), mine);
    const std::string taken = WriteRecord(dir.file("taken"), PartnerRecord(25, 3));
    const std::string pid = std::to_string(kPid);
    // The rows follow one pattern. If the first request is refused, the screen goes to the menu
    // with the save as it was. If the confirming request gets no good answer, the screen is held
    // with link error 4 and the game from before has to load. A new game is seen after a reload
    // only where the confirmation came through.
    const SequenceCase cases[] = {
        { "deposit", SaveTwoInParty, TRADE_SEQUENCE_DEPOSIT, {}, OfferPartySlot1, "post 292\npost_finish 8\n",
            TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_DEPOSIT, 0, DepositSaved },
        { "deposit, post-finish lost", SaveTwoInParty, TRADE_SEQUENCE_DEPOSIT,
            { "--exchange-reply", "post_finish=line:expired" }, OfferPartySlot1, "post 292\npost_finish 8\n", -1, 0, 4,
            NothingChanged },
        { "deposit refused", SaveTwoInParty, TRADE_SEQUENCE_DEPOSIT, { "--exchange-reply", "post=code:8" },
            OfferPartySlot1, "post 292\n", TRADE_SCREEN_MENU, 0, 0, NothingChanged },
        { "deposit, service gone after post", SaveTwoInParty, TRADE_SEQUENCE_DEPOSIT,
            { "--exchange-reply", "post_finish=exit" }, OfferPartySlot1, "post 292\npost_finish 8\n", -1, 0, 4,
            NothingChanged },
        { "take back", SaveStartingGame, TRADE_SEQUENCE_TAKE_BACK, { "--exchange-deposit", pid + "=" + own }, nullptr,
            "get 0\nreturn 0\n", TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_TAKE_BACK, 0, TakenBackSaved },
        { "take back, service gone after get", SaveStartingGame, TRADE_SEQUENCE_TAKE_BACK,
            { "--exchange-deposit", pid + "=" + own, "--exchange-reply", "return=exit" }, nullptr, "get 0\nreturn 0\n",
            -1, 0, 4, DepositStillRecorded },
        { "take back of a taken deposit", SaveStartingGame, TRADE_SEQUENCE_TAKE_BACK,
            { "--exchange-deposit", pid + "=" + taken }, nullptr, "get 0\nresult 0\ndelete 0\n",
            TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_TAKE_BACK, 0, PartnerReceivedSaved },
        { "exchange", SaveTwoInParty, TRADE_SEQUENCE_EXCHANGE, { "--exchange-offer", offer }, TakeOffer777,
            "exchange 296\nexchange_finish 8\n", TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_EXCHANGE, 0,
            ExchangedSaved },
        { "exchange, service gone after exchange", SaveTwoInParty, TRADE_SEQUENCE_EXCHANGE,
            { "--exchange-offer", offer, "--exchange-reply", "exchange_finish=exit" }, TakeOffer777,
            "exchange 296\nexchange_finish 8\n", -1, 0, 4, NothingChanged },
        { "exchange of a deposit gone", SaveTwoInParty, TRADE_SEQUENCE_EXCHANGE, {}, TakeOffer777, "exchange 296\n",
            TRADE_SCREEN_MENU, 0, 0, NothingChanged },
        { "check, not taken", SaveStartingGame, TRADE_SEQUENCE_CHECK, { "--exchange-deposit", pid + "=" + own },
            nullptr, "result 0\nget 0\n", TRADE_SCREEN_MENU, 0, 0, DepositStillRecorded },
        { "check, an orphan deposit", SaveTwoInParty, TRADE_SEQUENCE_CHECK, { "--exchange-deposit", pid + "=" + own },
            ServerKnowsADeposit, "result 0\nget 0\nreturn 0\n", TRADE_SCREEN_MENU, 0, 0, NothingChanged },
        { "check, gone without a recorded deposit", SaveTwoInParty, TRADE_SEQUENCE_CHECK,
            { "--exchange-reply", "result=code:3" }, nullptr, "result 0\n", TRADE_SCREEN_MENU, 0, 0, NothingChanged },
        { "plain save", SaveTwoInParty, TRADE_SEQUENCE_SAVE, {}, nullptr, "", TRADE_SCREEN_MENU, TRADE_SEQUENCE_SAVE, 0,
            NothingChanged },
    };
    for (const SequenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string trace = dir.file("trace");
        // A row that sends nothing has to find no trace, so the file of the row before is removed.
        std::remove(trace.c_str());
        std::remove(dir.file("save.bin").c_str()); // each case from a new game
        ASSERT_EQ(test::ForkRun(c.saved).exitCode, 0);
        std::vector<std::string> args = c.service;
        args.push_back("--exchange-trace");
        args.push_back(trace);
        test::OnlineService service(ServiceArgs(kService, args));
        ASSERT_TRUE(service.Ready());
        ExpectClean(test::ForkRun([&c] {
            CHECK(StartScreen(c.sequence) == 0);
            if (c.prepare != nullptr) {
                // Comes after StartScreen, which zeroes the work and loads the party that the
                // offer is copied from.
                c.prepare();
            }
            const s32 step = RunScreen();
            CHECK(sHalts == 0 && sLinkErrors == 0 && sSaveErrors == 0);
            CHECK(CommState_GetAuxFlag() == c.auxFlag);
            if (c.nextScreen >= 0) {
                CHECK(step == 4 && sWork.nextScreen == c.nextScreen && sWork.screenArg == c.nextArg);
            } else {
                CHECK(step == 3);
                // What the main loop's link check does with the save.
                SaveData_CancelIncrementalSave(sArgs.save);
            }
            return 0;
        }));
        std::string expected;
        // The rows leave out the profile so that they stay short. It is put between the name and
        // the length here: "post 292" becomes "post 16909060 292". An empty trace gives no lines
        // and so an empty string.
        std::istringstream lines(c.trace);
        for (std::string line; std::getline(lines, line);) {
            expected += line.substr(0, line.find(' ')) + " " + pid + line.substr(line.find(' ')) + "\n";
        }
        EXPECT_EQ(ReadTrace(trace), expected);
        // Runs once the screen's child has ended, so its writes to the file are over before the
        // game is loaded again.
        ExpectClean(test::ForkRun(c.checkSaved));
    }
}

} // namespace
