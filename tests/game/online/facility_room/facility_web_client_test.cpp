// The battle facility's web client against the facility rooms of
// tools/online-service: every operation's body reaches the service, its
// replies and transfer failures become the client's results, and no reply
// goes past the caller's buffers. Each case runs in a forked child.
#include "game/online/facility_room/facility_web_client.h"

#include "../trade/trade_service.h"

#include "os/os_system.h"
#include "soc/wcm.h"
#include "support/temp_dir.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

using namespace tradetest;

namespace {

// Every test that needs a single service uses this port, so these tests must run one after
// another.
constexpr u16 kService = 44701;
constexpr u16 kScripted = 44702; // 44702-44717: one service per column of modes
// Lies past the scripted range, and no test here starts a service on it, so a request to it finds
// nobody listening.
constexpr u16 kNobody = 44719;
// Its eight bytes all differ, so a swapped or shifted byte in the uploaded key shows up.
constexpr u64 kKey = 0x1122'3344'5566'7788ull;

// The connection phase the client sees through Phase(). A forked child changes its own copy, so a
// phase set there does not carry over into the next test.
u32 sPhase = WCM_PHASE_CONNECTED;
u32 Phase()
{
    return sPhase;
}

// Brings up the stack and the client inside a forked child and returns 0 once the client is idle.
// The phase is set to connected first, so a case that wants a lost connection must change sPhase
// after this call.
int StartClient(u16 port)
{
    CHECK(StartStack() == 0);
    sPhase = WCM_PHASE_CONNECTED;
    FacilityWebClient_SetPhaseReaderForTests(Phase);
    TradeExchangeClient_SetBaseUrl(BaseUrl(port).c_str());
    FacilityWebClient_Init(kPid, kKey);
    CHECK(FacilityWebClient_IsIdle() == 1);
    return 0;
}

// Drives the request already started to its end and gives its result. The request moves on through
// polls, so the wait's condition polls before each look at the idle flag. Starting a second
// request before this returns would mix up the results.
s32 RunFacility()
{
    test::WaitUntil(
        [&] {
            FacilityWebClient_Poll();
            return FacilityWebClient_IsIdle() == 1;
        },
        15000);
    return FacilityWebClient_GetResult();
}

std::string ReadAll(const std::string &path)
{
    // Read in binary so that record bytes that look like line ends come through unchanged. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A room's bytes as the service builds them.
u8 RoomByte(s32 rank, s32 room, s32 i)
{
    // Rank, room and position all count, so a wrong room or a shifted reply gives other bytes. For
    // rank 3, room 12 the first byte is 111 + 132 = 243, and byte 13 wraps round to 0; room 13
    // would start with 254.
    return static_cast<u8>((rank * 37 + room * 11 + i) & 0xFF);
}

// Room buffers with a guard behind them that no reply may reach.
struct GuardedRoom {
    u8 room[FACILITY_ROOM_SIZE];
    // Follows the room without padding, since both are byte arrays, so a write that runs on past
    // the room lands here first.
    u8 guard[16];
};

TEST(FacilityWebClient, RoomsAreCountedDownloadedAndTheRecordGoesUp)
{
    test::TempDir dir;
    const std::string rooms = dir.path() + "/rooms";
    // Each line is a rank and its number of rooms. The temporary stream closes at the end of the
    // statement, so the file is complete before the service starts.
    std::ofstream(rooms) << "3 12\n2 255\n";
    const std::string uploads = dir.path() + "/uploads";
    test::OnlineService service(
        ServiceArgs(kService, { "--facility-rooms", rooms, "--facility-uploads", uploads }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        FacilityWebClient_RequestRoomCount(3);
        // The state changes with the request itself, before the first poll.
        CHECK(FacilityWebClient_GetState() == FACILITY_CLIENT_ROOM_COUNT);
        CHECK(RunFacility() == 12);
        FacilityWebClient_RequestRoomCount(2);
        CHECK(RunFacility() == FACILITY_ROOMS_MAX); // 255 rooms: no bits for the rest
        FacilityWebClient_RequestRoomCount(1);
        CHECK(RunFacility() == 0); // a rank without rooms: neither a count nor an error

        auto buffer = std::make_unique<GuardedRoom>();
        // Room and guard both get the fill, so bytes the reply did not write stand out in the room
        // and bytes it should not write stand out in the guard.
        std::memset(buffer.get(), 0xEE, sizeof *buffer);
        FacilityWebClient_DownloadRoom(3, 12, &buffer->room);
        CHECK(RunFacility() == 0);
        for (s32 i = 0; i < FACILITY_ROOM_SIZE; i++) {
            CHECK(buffer->room[i] == RoomByte(3, 12, i));
        }
        CHECK(buffer->guard[0] == 0xEE && buffer->guard[15] == 0xEE);
        FacilityWebClient_DownloadRoom(3, 13, &buffer->room);
        CHECK(RunFacility() == FACILITY_RESULT_SERVER_ERROR); // past the last room

        u8 record[FACILITY_RECORD_SIZE];
        for (s32 i = 0; i < FACILITY_RECORD_SIZE; i++) {
            // Gives each position its own value (0x5A, 0x5B, 0x58, ...), so a moved or missing
            // stretch of the record is found at the first wrong byte.
            record[i] = static_cast<u8>(i ^ 0x5A);
        }
        FacilityWebClient_UploadRecord(3, 12, 0x77, &record);
        CHECK(RunFacility() == 0);
        FacilityWebClient_RequestInfo();
        CHECK(RunFacility() == 0);

        u8 profile[FACILITY_PROFILE_SIZE] = {};
        u8 reply[FACILITY_PROFILE_REPLY_SIZE] = {};
        FacilityWebClient_SetProfile(&profile, &reply);
        CHECK(RunFacility() == 0);
        u8 mac[6];
        OS_GetMacAddress(mac);
        // The profile went in as zeros: the client itself writes the console's MAC address into
        // bytes 28 to 33 of the caller's buffer.
        CHECK(std::memcmp(profile + 28, mac, 6) == 0);
        CHECK(sLive == 0);
        return 0;
    }));
    // The upload's body: the record, rank - 1, room - 1, the value, the key.
    const std::string body = ReadAll(uploads);
    // 228 record bytes, one each for rank, room and value, and 8 for the key. The check must stop
    // the test on failure, because the lines below index up to byte 238.
    ASSERT_EQ(body.size(), 239u);
    for (size_t i = 0; i < 228; i++) {
        ASSERT_EQ(static_cast<u8>(body[i]), static_cast<u8>(i ^ 0x5A)) << i;
    }
    // Rank and room travel counted from zero: rank 3 as 2, room 12 as 11.
    EXPECT_EQ(static_cast<u8>(body[228]), 2);
    EXPECT_EQ(static_cast<u8>(body[229]), 11);
    EXPECT_EQ(static_cast<u8>(body[230]), 0x77);
    for (size_t i = 0; i < 8; i++) {
        // The key goes lowest byte first: byte 231 is 0x88 and byte 238 is 0x11.
        EXPECT_EQ(static_cast<u8>(body[231 + i]), static_cast<u8>(kKey >> (i * 8))) << i;
    }
}

// The values index kOpNames, so both lists must keep the same order.
enum Op { ROOMNUM, DOWNLOAD, UPLOAD, INFO, PROFILE };
const char *const kOpNames[] = { "battletower/roomnum", "battletower/download", "battletower/upload",
    "battletower/info", "setProfile" };

struct ReplyCase {
    Op op;
    // The part after the equals sign in the service's --exchange-reply argument.
    const char *mode;
    u32 phase;
    // The same reply code can mean different things per operation: code 3 is a result of 1 for
    // INFO and PROFILE, but -5 for UPLOAD.
    s32 result;
};

// Every reply of the service and every kind of transfer failure.
const ReplyCase kReplyCases[] = {
    { ROOMNUM, "code:0", WCM_PHASE_CONNECTED, 0 },
    { ROOMNUM, "code:255", WCM_PHASE_CONNECTED, FACILITY_ROOMS_MAX },
    { ROOMNUM, "size:0", WCM_PHASE_CONNECTED, -2 }, // no reply bytes
    { ROOMNUM, "size:3", WCM_PHASE_CONNECTED, -5 }, // past the short reply
    { ROOMNUM, "line:expired", WCM_PHASE_CONNECTED, -2 },
    { ROOMNUM, "line:hash", WCM_PHASE_IDLE, -6 },
    { DOWNLOAD, "code:2", WCM_PHASE_CONNECTED, -3 },
    { DOWNLOAD, "code:5", WCM_PHASE_CONNECTED, -2 },
    { DOWNLOAD, "code:9", WCM_PHASE_CONNECTED, -5 },
    { DOWNLOAD, "size:0", WCM_PHASE_CONNECTED, -5 },
    { DOWNLOAD, "size:2615", WCM_PHASE_CONNECTED, -5 }, // first byte 1
    { DOWNLOAD, "size:2616", WCM_PHASE_CONNECTED, 0 },
    { DOWNLOAD, "size:2617", WCM_PHASE_CONNECTED, -5 },
    { DOWNLOAD, "size:65535", WCM_PHASE_CONNECTED, -5 },
    { DOWNLOAD, "line:checksum", WCM_PHASE_CONNECTED, -2 },
    { UPLOAD, "code:1", WCM_PHASE_CONNECTED, 0 },
    { UPLOAD, "code:2", WCM_PHASE_CONNECTED, -3 },
    { UPLOAD, "code:3", WCM_PHASE_CONNECTED, -5 },
    { UPLOAD, "code:4", WCM_PHASE_CONNECTED, -1 },
    { UPLOAD, "code:5", WCM_PHASE_CONNECTED, -2 },
    { INFO, "code:1", WCM_PHASE_CONNECTED, 0 },
    { INFO, "code:3", WCM_PHASE_CONNECTED, 1 },
    { INFO, "code:4", WCM_PHASE_CONNECTED, 2 },
    { INFO, "code:5", WCM_PHASE_CONNECTED, -2 },
    { INFO, "code:2", WCM_PHASE_CONNECTED, -5 },
    { INFO, "size:0", WCM_PHASE_CONNECTED, -5 },
    { PROFILE, "size:8", WCM_PHASE_CONNECTED, 0 },
    { PROFILE, "code:3", WCM_PHASE_CONNECTED, 1 },
    { PROFILE, "code:4", WCM_PHASE_CONNECTED, 2 },
    { PROFILE, "size:9", WCM_PHASE_CONNECTED, -5 },
    { PROFILE, "line:pid", WCM_PHASE_IDLE, -6 },
};

void StartOp(Op op, GuardedRoom *buffer)
{
    // The request is still running when StartOp returns, so the buffers handed to the client must
    // not live on this function's stack.
    static u8 record[FACILITY_RECORD_SIZE];
    static u8 profile[FACILITY_PROFILE_SIZE];
    switch (op) {
    case ROOMNUM:
        FacilityWebClient_RequestRoomCount(1);
        break;
    case DOWNLOAD:
        FacilityWebClient_DownloadRoom(1, 1, &buffer->room);
        break;
    case UPLOAD:
        FacilityWebClient_UploadRecord(1, 1, 0, &record);
        break;
    case INFO:
        FacilityWebClient_RequestInfo();
        break;
    case PROFILE:
        // The room stands in for the shorter profile reply, so the byte just past the reply is
        // still inside the room, where the test can look at it.
        FacilityWebClient_SetProfile(&profile, reinterpret_cast<u8(*)[FACILITY_PROFILE_REPLY_SIZE]>(buffer->room));
        break;
    }
}

TEST(FacilityWebClient, RepliesAndTransferFailuresGiveTheirResults)
{
    // The n-th case of an operation goes to the n-th scripted service.
    std::vector<std::vector<std::string>> columns;
    std::vector<size_t> column(std::size(kReplyCases));
    std::map<int, size_t> seen;
    for (size_t i = 0; i < std::size(kReplyCases); i++) {
        const ReplyCase &c = kReplyCases[i];
        // A new operation starts at 0 and each further case of it gets the next number. DOWNLOAD
        // has the most cases, nine, so nine services run, on ports 44702 to 44710.
        column[i] = seen[c.op]++;
        // One new column is always enough, because the numbers within an operation rise by one.
        if (columns.size() <= column[i]) {
            columns.emplace_back();
        }
        columns[column[i]].push_back("--exchange-reply");
        columns[column[i]].push_back(std::string(kOpNames[c.op]) + "=" + c.mode);
    }
    // Keeps the ports inside the sixteen set aside at kScripted; more cases of one operation than
    // that need a wider range.
    ASSERT_LE(columns.size(), 16u);
    // Each later service holds the earlier ones' input pipes: they end last first.
    std::vector<std::unique_ptr<test::OnlineService>> services;
    // A vector does not promise the order in which it destroys its elements, so this pops them
    // from the back. It is declared after the vector and therefore runs before it, also when an
    // ASSERT leaves the test early.
    struct EndLastFirst {
        std::vector<std::unique_ptr<test::OnlineService>> &services;
        ~EndLastFirst()
        {
            while (!services.empty()) {
                services.pop_back();
            }
        }
    } ender { services };
    for (size_t i = 0; i < columns.size(); i++) {
        services.push_back(std::make_unique<test::OnlineService>(
            ServiceArgs(static_cast<u16>(kScripted + i), columns[i])));
        ASSERT_TRUE(services.back()->Ready()) << "service " << i;
    }
    ExpectClean(test::ForkRun([&] {
        CHECK(StartClient(kScripted) == 0);
        for (size_t i = 0; i < std::size(kReplyCases); i++) {
            const ReplyCase &c = kReplyCases[i];
            auto buffer = std::make_unique<GuardedRoom>();
            // Only the guard is filled: make_unique has zeroed the room, and the PROFILE check
            // below relies on the byte after the reply still being 0.
            std::memset(buffer->guard, 0xEE, sizeof buffer->guard);
            // The client is started once and only its address changes, so each case also shows
            // that the failure before it left the client usable.
            TradeExchangeClient_SetBaseUrl(BaseUrl(static_cast<u16>(kScripted + column[i])).c_str());
            // Set before the request starts, so that the whole request runs under this phase.
            sPhase = c.phase;
            StartOp(c.op, buffer.get());
            const s32 result = RunFacility();
            const bool guarded = buffer->guard[0] == 0xEE && buffer->guard[15] == 0xEE
                && (c.op != PROFILE || buffer->room[FACILITY_PROFILE_REPLY_SIZE] == 0);
            if (result != c.result || !guarded) {
                std::printf("%s %s: %d%s\n", kOpNames[c.op], c.mode, result, guarded ? "" : " past the buffer");
                return 1;
            }
        }
        CHECK(sLive == 0);
        return 0;
    }));
}

TEST(FacilityWebClient, AServiceNotThereOrGoneMidRequest)
{
    test::OnlineService gone(ServiceArgs(kService, { "--exchange-reply", "battletower/download=exit" }));
    ASSERT_TRUE(gone.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kNobody) == 0);
        FacilityWebClient_RequestInfo();
        CHECK(RunFacility() == FACILITY_RESULT_UNREACHABLE);
        CHECK(HLX_GetLastErrorClass(nullptr) == 0); // cleared: the next request runs
        // The address is still the one where nobody answers; the phase alone turns the result from
        // unreachable into connection lost.
        sPhase = WCM_PHASE_IDLE;
        FacilityWebClient_RequestInfo();
        CHECK(RunFacility() == FACILITY_RESULT_CONNECTION_LOST);

        // The service ends while the download waits for its reply.
        sPhase = WCM_PHASE_CONNECTED;
        TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
        auto buffer = std::make_unique<GuardedRoom>();
        std::memset(buffer.get(), 0xEE, sizeof *buffer);
        FacilityWebClient_DownloadRoom(1, 1, &buffer->room);
        const s32 result = RunFacility();
        // Which failure is reported is left open among these three, but a success is not accepted.
        CHECK(result == FACILITY_RESULT_UNREACHABLE || result == FACILITY_RESULT_SERVER_ERROR
            || result == FACILITY_RESULT_UNEXPECTED);
        // A download that fails must leave the caller's room untouched, down to the last byte.
        for (u8 b : buffer->room) {
            CHECK(b == 0xEE);
        }
        CHECK(sLive == 0);
        return 0;
    }));
}

TEST(FacilityWebClient, ASilentServiceKeepsTheRequestUntilItIsLetGo)
{
    test::OnlineService silent(ServiceArgs(kService, { "--exchange-reply", "battletower/roomnum=silent" }));
    ASSERT_TRUE(silent.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        FacilityWebClient_RequestRoomCount(1);
        // Counts polls, not time: 200 polls without a reply must neither finish nor fail the
        // request.
        for (s32 frame = 0; frame < 200; frame++) {
            FacilityWebClient_Poll();
            CHECK(FacilityWebClient_IsIdle() == 0);
        }
        CHECK(FacilityWebClient_GetState() == FACILITY_CLIENT_ROOM_COUNT);
        FacilityWebClient_Reset();
        // Reset lets go of the running request at once, without a further poll. A reset client
        // does not count as idle, so RunFacility would only run into its time limit here.
        CHECK(sLive == 0 && FacilityWebClient_IsIdle() == 0);
        FacilityWebClient_Poll(); // a reset client ignores polls
        CHECK(FacilityWebClient_GetState() == FACILITY_CLIENT_RESET);
        return 0;
    }));
}

TEST(FacilityWebClient, RequestsOutsideTheRanksAndRoomsSendNothing)
{
    test::TempDir dir;
    const std::string trace = dir.path() + "/trace";
    test::OnlineService service(ServiceArgs(kService, { "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartClient(kService) == 0);
        auto buffer = std::make_unique<GuardedRoom>();
        const u8 record[FACILITY_RECORD_SIZE] = {};
        // Values just outside the limits, such as ranks 0 and 11 and rooms 0 and 201, along with a
        // negative rank and null buffers.
        const std::function<void()> starts[] = {
            [] { FacilityWebClient_RequestRoomCount(0); },
            [] { FacilityWebClient_RequestRoomCount(11); },
            [&] { FacilityWebClient_DownloadRoom(1, 0, &buffer->room); },
            [&] { FacilityWebClient_DownloadRoom(1, 201, &buffer->room); },
            [&] { FacilityWebClient_DownloadRoom(-1, 1, &buffer->room); },
            [] { FacilityWebClient_DownloadRoom(1, 1, nullptr); },
            [&] { FacilityWebClient_UploadRecord(11, 1, 0, &record); },
            [] { FacilityWebClient_SetProfile(nullptr, nullptr); },
        };
        for (const auto &start : starts) {
            start();
            // No poll comes between start and check: a refused request is finished, with its
            // result set, when the call returns.
            CHECK(FacilityWebClient_GetState() == FACILITY_CLIENT_FINISHED);
            CHECK(FacilityWebClient_IsIdle() == 1 && FacilityWebClient_GetResult() == FACILITY_RESULT_UNEXPECTED);
        }
        CHECK(sLive == 0);
        return 0;
    }));
    // Read after the child has ended, so a request sent late would show up too.
    EXPECT_EQ(ReadAll(trace), "");
}

// Checks the mapping directly, without a service or a fork. An idle phase turns only some codes
// into a lost connection: 12 and 31 give -6, while 14 and 32 stay at -5.
TEST(FacilityWebClient, TransferFailureGroups)
{
    struct Case {
        s32 code;
        u32 phase;
        s32 result;
    };
    const Case cases[] = {
        { 11, WCM_PHASE_CONNECTED, -7 }, { 13, WCM_PHASE_CONNECTED, -7 }, { 12, WCM_PHASE_IDLE, -6 },
        { 15, WCM_PHASE_CONNECTED, -2 }, { 19, WCM_PHASE_CONNECTED, -2 }, { 26, WCM_PHASE_CONNECTED, -2 },
        { 31, WCM_PHASE_IDLE, -6 }, { 10, WCM_PHASE_CONNECTED, -5 }, { 14, WCM_PHASE_IDLE, -5 },
        { 20, WCM_PHASE_CONNECTED, -5 }, { 25, WCM_PHASE_CONNECTED, -5 }, { 32, WCM_PHASE_IDLE, -5 },
    };
    FacilityWebClient_SetPhaseReaderForTests(Phase);
    for (const Case &c : cases) {
        sPhase = c.phase;
        EXPECT_EQ(FacilityWebClient_MapRequestError(c.code), c.result) << c.code << " phase " << c.phase;
    }
    // This test runs in the parent process, so the reader is put back for the tests after it.
    // EXPECT does not leave the loop, so this line is reached even after a mismatch.
    FacilityWebClient_SetPhaseReaderForTests(nullptr);
}

} // namespace
