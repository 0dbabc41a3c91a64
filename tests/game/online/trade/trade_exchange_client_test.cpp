// The trade exchange's web client against the trade service: every
// request's body reaches the service, replies become the client's results,
// and the service's failures and hostile replies stay within the caller's
// buffers. Each case runs in a forked child.
#include "trade_service.h"

#include "soc/wcm.h"
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>

using namespace tradetest;

namespace {

// Ports are kept apart because a case may run several services side by side: the search case has
// kService, kSearchA and kSearchB up at once.
constexpr u16 kService = 43823;
constexpr u16 kScripted = 43824;
constexpr u16 kSearchA = 43825;
constexpr u16 kSearchB = 43826;
// No case here starts a service on this port, so a request sent to it finds no listener.
constexpr u16 kNobody = 43829;
constexpr u64 kKey = 0x1122'3344'5566'7788ull;

// What the client is told about the connection. StartClient installs Phase as its reader, so a
// case changes the answer for the next request just by assigning here. Cases assign it inside
// their forked child, so the change does not reach the next case.
u32 sPhase = WCM_PHASE_CONNECTED;
u32 Phase()
{
    return sPhase;
}

// The record starts zeroed, so depositId and exchanged stay 0 unless the caller sets them. The
// creature is one repeated byte, which makes its origin recognisable after a round trip: fill 0x33
// reads back as personality 0x33333333.
TradeExchangeRecord Record(u16 species, u8 fill)
{
    TradeExchangeRecord r {};
    std::memset(&r.creature, fill, sizeof r.creature);
    r.offeredSpecies = species;
    r.offeredLevel = 30;
    r.wantedSpecies = 25;
    r.gameVersion = 12;
    r.language = 2;
    return r;
}

// Writes the raw bytes of the struct, the form in which a record is handed to the service on its
// command line. The stream is a temporary, so the file is flushed and closed before the path is
// returned and a service can be started with it.
std::string WriteRecord(const test::TempDir &dir, const char *name, const TradeExchangeRecord &r)
{
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(&r), sizeof r);
    return path;
}

// A trace file that was never created reads as an empty string, the same as one with nothing in
// it.
std::string ReadTrace(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs in the forked child. The phase reader and the address are in place before Init, so the
// first request already uses them.
int StartClient(u16 port)
{
    CHECK(StartStack() == 0);
    sPhase = WCM_PHASE_CONNECTED;
    TradeExchangeClient_SetPhaseReaderForTests(Phase);
    TradeExchangeClient_SetBaseUrl(BaseUrl(port).c_str());
    TradeExchangeClient_Init(kPid, kKey);
    CHECK(TradeExchangeClient_IsIdle() == 1);
    return 0;
}

// The steps build on what the service remembers, so their order matters: each expected result
// depends on whether the earlier requests left a deposit behind.
TEST(TradeExchangeClient, ADepositGoesUpIsReadBackAndTakenBack)
{
    test::TempDir dir;
    const std::string trace = dir.path() + "/trace";
    test::OnlineService service(ServiceArgs(kService, { "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([&] {
        CHECK(StartClient(kService) == 0);
        const TradeExchangeRecord mine = Record(133, 0x5A);
        TradeExchangeRecord read {};
        u8 profile[TRADE_PROFILE_SIZE] = {};
        u8 profileReply[TRADE_PROFILE_REPLY_SIZE + 1] = {};
        // One guard byte beyond the reply's size. A client that wrote even one byte too many would
        // change 0xEE, which is checked after SetProfile.
        profileReply[TRADE_PROFILE_REPLY_SIZE] = 0xEE;
        TradeExchangeClient_Get(&read);
        CHECK(RunClient() == -3); // nothing deposited yet
        TradeExchangeClient_Post(&mine);
        // The state changes in the call itself, before any poll has run.
        CHECK(TradeExchangeClient_GetState() == TRADE_CLIENT_POST);
        CHECK(RunClient() == 0);
        TradeExchangeClient_PostFinish();
        CHECK(RunClient() == 0);
        TradeExchangeClient_Post(&mine);
        CHECK(RunClient() == -1); // one deposit per player
        TradeExchangeClient_Get(&read);
        CHECK(RunClient() == 0);
        // The record sent had depositId 0, so a nonzero one was given by the service.
        CHECK(std::memcmp(&read.creature, &mine.creature, sizeof mine.creature) == 0 && read.depositId != 0);
        TradeExchangeClient_Result(&read);
        CHECK(RunClient() == 0); // code 4: still deposited, not taken
        TradeExchangeClient_Return();
        CHECK(RunClient() == 0);
        TradeExchangeClient_Delete();
        // Return has already removed the deposit, so Delete gets the same -3 as the Get made
        // before anything was posted.
        CHECK(RunClient() == -3);
        TradeExchangeClient_Info();
        CHECK(RunClient() == 0);
        TradeExchangeClient_SetProfile(profile, profileReply);
        CHECK(RunClient() == 0 && profileReply[TRADE_PROFILE_REPLY_SIZE] == 0xEE);
        CHECK(sLive == 0);
        return 0;
    }));
    // The bodies the service read: the record, the key, the profile.
    const std::string seen = ReadTrace(trace);
    const std::string pid = std::to_string(kPid);
    // The search text spans both lines, so the finish must directly follow its post. 292 bytes is
    // one whole record and 8 bytes is the size of the u64 key.
    EXPECT_NE(seen.find("post " + pid + " 292\npost_finish " + pid + " 8\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("info " + pid + " 0\nsetProfile " + pid + " 100\n"), std::string::npos) << seen;
}

TEST(TradeExchangeClient, ATakenDepositIsCollectedAndAnOfferExchanged)
{
    test::TempDir dir;
    TradeExchangeRecord received = Record(25, 0x33);
    // This mark makes Result answer 1 and deliver the record, where an untaken deposit answers 0.
    received.exchanged = 1;
    TradeExchangeRecord offer = Record(152, 0x44);
    offer.depositId = 777;
    test::OnlineService service(ServiceArgs(kService,
        { "--exchange-deposit", std::to_string(kPid) + "=" + WriteRecord(dir, "taken", received),
            "--exchange-offer", WriteRecord(dir, "offer", offer) }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        TradeExchangeRecord got {};
        TradeExchangeClient_Result(&got);
        CHECK(RunClient() == 1);
        CHECK(got.offeredSpecies == 25 && got.exchanged == 1 && got.creature.box.personality == 0x3333'3333u);
        // A taken deposit leaves the service the opposite way from an untaken one: Return is
        // refused and Delete succeeds.
        TradeExchangeClient_Return();
        CHECK(RunClient() == -4); // taken already: no return
        TradeExchangeClient_Delete();
        CHECK(RunClient() == 0);
        const TradeExchangeRecord mine = Record(1, 0x11);
        TradeExchangeClient_Exchange(776, &mine, &got);
        CHECK(RunClient() == -5); // no such deposit
        TradeExchangeClient_Exchange(777, &mine, &got);
        CHECK(RunClient() == 0);
        // The buffer still held species 25 from the Result above, so 152 shows that the exchange
        // overwrote it with the offer and not with the record sent.
        CHECK(got.offeredSpecies == 152 && got.depositId == 777);
        TradeExchangeClient_ExchangeFinish();
        CHECK(RunClient() == 0);
        return 0;
    }));
}

// The room for a reply is the requested count times 292 bytes, so three records give 876. The
// result is the number of whole records received, or a negative code.
TEST(TradeExchangeClient, SearchRepliesFitTheRoomOfTheCount)
{
    test::TempDir dir;
    const std::string one = WriteRecord(dir, "one", Record(25, 0x01));
    // The same file is offered twice, so a search for species 25 has two matches.
    test::OnlineService service(ServiceArgs(kService, { "--exchange-offer", one, "--exchange-offer", one }));
    // 293 is one record and one byte over; 877 is three records and one byte over.
    test::OnlineService cut(ServiceArgs(kSearchA, { "--exchange-reply", "search=size:293" }));
    test::OnlineService over(ServiceArgs(kSearchB, { "--exchange-reply", "search=size:877" }));
    ASSERT_TRUE(service.Ready() && cut.Ready() && over.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        struct Case {
            u16 port;
            u16 species;
            s8 count;
            s32 result;
        };
        const Case cases[] = {
            { kService, 26, 3, 0 },  // nothing found: an empty reply
            { kService, 25, 1, 1 },  // one of the two
            { kService, 25, 3, 2 },
            { kSearchA, 25, 3, 1 },  // 293 bytes: the remainder ignored
            { kSearchB, 25, 3, -13 }, // 877 bytes into room for 876
        };
        for (const Case &c : cases) {
            TradeExchangeRecord room[4] {};
            // The largest count in the table is 3, so the fourth record begins exactly where the
            // 876 bytes end. A reply running past its room would overwrite this mark.
            room[3].offeredSpecies = 0xBEEF;
            TradeExchangeClient_SetBaseUrl(BaseUrl(c.port).c_str());
            TradeExchangeSearchRequest request { c.species, 3, 0, 0, 0, c.count, 1 };
            TradeExchangeClient_SearchRecord(&request, room);
            const s32 result = RunClient();
            if (result != c.result || room[3].offeredSpecies != 0xBEEF) {
                std::printf("port %u species %u count %d: %d\n", c.port, c.species, c.count, result);
                return 1;
            }
        }
        // The short form asks the same.
        TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
        // The species takes the first two bytes, low byte first: 25 + 0 * 256 = 25. The 3 follows
        // as in the long request.
        const u8 key[6] = { 25, 0, 3, 0, 0, 0 };
        TradeExchangeRecord room[7];
        TradeExchangeClient_Search(key, 7, room);
        // Room for seven is asked for, but the result counts what was found.
        CHECK(RunClient() == 2);
        return 0;
    }));
}

TEST(TradeExchangeClient, CountsOutsideOneToSevenSendNothing)
{
    test::TempDir dir;
    const std::string trace = dir.path() + "/trace";
    test::OnlineService service(ServiceArgs(kService, { "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        TradeExchangeRecord room[8];
        for (s8 count : { 0, 8, -1, -128 }) {
            TradeExchangeSearchRequest request { 25, 3, 0, 0, 0, count, 1 };
            TradeExchangeClient_SearchRecord(&request, room);
            // The refusal happens inside the call: the client is finished with no request sent and
            // no poll needed.
            CHECK(TradeExchangeClient_GetState() == TRADE_CLIENT_FINISHED);
            // A poll when finished changes nothing; the idle test once ends it.
            TradeExchangeClient_Poll();
            CHECK(TradeExchangeClient_GetState() == TRADE_CLIENT_FINISHED);
            // IsIdle is not a plain query: on a finished client it answers 1 and moves the state
            // to idle. The state must therefore be read after it, which the order of &&
            // guarantees.
            CHECK(TradeExchangeClient_IsIdle() == 1 && TradeExchangeClient_GetState() == TRADE_CLIENT_IDLE);
            // The result outlives the move to idle.
            CHECK(TradeExchangeClient_GetResult() == -13);
        }
        return 0;
    }));
    // Read in the parent once the child has ended; a single request sent would have left a line
    // here.
    EXPECT_EQ(ReadTrace(trace), "");
}

TEST(TradeExchangeClient, CodesErrorLinesAndLostConnections)
{
    // Each scripted reply is tied to one request name, so one service can serve the whole table.
    test::OnlineService service(ServiceArgs(kScripted,
        { "--exchange-reply", "exchange_finish=code:3", "--exchange-reply", "post=code:12", "--exchange-reply",
            "delete=code:2", "--exchange-reply", "info=code:6", "--exchange-reply", "get=size:291",
            "--exchange-reply", "result=line:expired", "--exchange-reply", "return=size:3", "--exchange-reply",
            "exchange=size:293", "--exchange-reply", "post_finish=line-off:pid" }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kScripted) == 0);
        TradeExchangeRecord buffer {};
        const TradeExchangeRecord mine = Record(1, 0x11);
        struct Case {
            const char *what;
            // The lambdas capture nothing, so they convert to plain function pointers. Each gets
            // both records and uses the ones its request needs.
            void (*start)(TradeExchangeRecord *, const TradeExchangeRecord *);
            u32 phase;
            s32 result;
        };
        // A record reply must be exactly 292 bytes, so 291 and 293 both give -13. Codes are read
        // per request: 12 means -6 for post and 6 means 1 for info, while a code the request does
        // not expect gives -13. The expired line gives -2 when connected, but the same reply gives
        // -14 when the phase says otherwise.
        const Case cases[] = {
            { "exchange_finish 3", [](TradeExchangeRecord *, const TradeExchangeRecord *) { TradeExchangeClient_ExchangeFinish(); }, WCM_PHASE_CONNECTED, -13 },
            { "post 12", [](TradeExchangeRecord *, const TradeExchangeRecord *m) { TradeExchangeClient_Post(m); }, WCM_PHASE_CONNECTED, -6 },
            { "delete 2", [](TradeExchangeRecord *, const TradeExchangeRecord *) { TradeExchangeClient_Delete(); }, WCM_PHASE_CONNECTED, -13 },
            { "info 6", [](TradeExchangeRecord *, const TradeExchangeRecord *) { TradeExchangeClient_Info(); }, WCM_PHASE_CONNECTED, 1 },
            { "get 291 bytes", [](TradeExchangeRecord *b, const TradeExchangeRecord *) { TradeExchangeClient_Get(b); }, WCM_PHASE_CONNECTED, -13 },
            { "expired", [](TradeExchangeRecord *b, const TradeExchangeRecord *) { TradeExchangeClient_Result(b); }, WCM_PHASE_CONNECTED, -2 },
            { "expired unconnected", [](TradeExchangeRecord *b, const TradeExchangeRecord *) { TradeExchangeClient_Result(b); }, WCM_PHASE_IDLE, -14 },
            { "coded reply too long", [](TradeExchangeRecord *, const TradeExchangeRecord *) { TradeExchangeClient_Return(); }, WCM_PHASE_CONNECTED, -13 },
            { "exchange 293 bytes", [](TradeExchangeRecord *b, const TradeExchangeRecord *m) { TradeExchangeClient_Exchange(5, m, b); }, WCM_PHASE_CONNECTED, -13 },
            { "an error line one off", [](TradeExchangeRecord *, const TradeExchangeRecord *) { TradeExchangeClient_PostFinish(); }, WCM_PHASE_CONNECTED, -13 },
        };
        for (const Case &c : cases) {
            // Set before the request starts, so the client sees this phase for the whole of it.
            sPhase = c.phase;
            c.start(&buffer, &mine);
            const s32 result = RunClient();
            if (result != c.result) {
                std::printf("%s: %d\n", c.what, result);
                return 1;
            }
        }
        // Nobody there: not reached while connected, lost when not.
        TradeExchangeClient_SetBaseUrl(BaseUrl(kNobody).c_str());
        sPhase = WCM_PHASE_CONNECTED;
        TradeExchangeClient_Info();
        // The same failed connection has two results, told apart by the phase alone: -15 here and
        // -14 below.
        CHECK(RunClient() == -15);
        sPhase = WCM_PHASE_IDLE;
        TradeExchangeClient_Info();
        CHECK(RunClient() == -14);
        // The failed GET's library error was cleared, so the next one runs.
        u32 errorClass = HLX_GetLastErrorClass(nullptr);
        CHECK(errorClass == 0);
        CHECK(sLive == 0);
        return 0;
    }));
}

TEST(TradeExchangeClient, AResetClientIgnoresPollsAndLetsGoOfItsRequest)
{
    test::OnlineService service(ServiceArgs(kService));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        TradeExchangeRecord buffer {};
        TradeExchangeClient_Get(&buffer);
        // One poll gets the request under way, so Reset has something to let go of.
        TradeExchangeClient_Poll();
        TradeExchangeClient_Reset();
        CHECK(TradeExchangeClient_GetState() == TRADE_CLIENT_RESET && sLive == 0);
        TradeExchangeClient_Poll();
        // A reset client is neither idle nor finished, and asking does not move it on as it does
        // after a finished request. Init is what makes it usable again.
        CHECK(TradeExchangeClient_IsIdle() == 0);
        TradeExchangeClient_Init(kPid, kKey);
        TradeExchangeClient_Info();
        CHECK(RunClient() == 0);
        return 0;
    }));
}

} // namespace
