// Four hosts on 127.0.0.1 forming an anybody group of four against
// tools/online-service (presence 28801, master 28809, negotiation 28810),
// then exchanging data. Each host is a process of its own, with its own
// machine address as each copy of the program has; the hosts log in one
// after another, and once all four are online they all begin to look for
// anybody for four at the same moment, as players pressing together do:
// at once (press_later 0), or past the kit's 10-second gap between two
// listing changes of a host (press_later 1), as players who stayed online a
// while. Pressing at once, each press is listed only when that gap since
// the login's listing has passed, and the searches that found nobody wait
// out their 3-second list refreshes.
//
// Each iteration starts a fresh service: the sign-in stand-in answers every
// host with the same token each time, so a second login of a fresh record
// to a service that kept the first iteration's profiles would find its
// profile already named and sign in again and again.
//
// Figures: the iteration's time is from the press to the last completion
// (the listings, the reservations, the connections, the hand-off to each
// host and the group's synchronisation); "with_login_ms" is from the hosts'
// start (the logins, and the wait of press_later 1). Then every host sends
// 64 KB reliably to each of the other three at once (12 transfers):
// "exchange_ms" from the first send to the last byte received intact,
// "reliable_MBps" the bytes moved over that time; then each pings the
// others ten times in turn: "ping_ms" the mean latency the transport
// measured, "ping_max_ms" the largest. The hosts step every millisecond
// once the group stands (a frame is about 17).
#include <benchmark/benchmark.h>

#include "auth/hlx_internet.h"
#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_memory.h"
#include "base/hlx_user_record.h"
#include "kit/gp.h"
#include "kit/natneg.h"
#include "kit/qr2.h"
#include "match/hlx_friends_match.h"
#include "match/hlx_login.h"
#include "match/hlx_transport.h"
#include "sim/sim_boot.h"
#include "sim/sim_clock.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/online_service.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kHosts = 4;
constexpr u16 kPresence = 28801;
constexpr u16 kMaster = 28809;
constexpr u16 kNat = 28810;
constexpr const char *kDnsPort = "28811";
constexpr u32 kGameCode = 0x41424344;
constexpr u32 kTransfer = 64 * 1024;
constexpr int kPings = 10;
// The kit lists a host's changes at most this often (its first listing at
// login counts).
constexpr u32 kReportGapMs = 10'000;
const char *const kTokens[kHosts] = { "tok-a", "tok-b", "tok-c", "tok-d" };

// Shared between the bench and its four host processes.
struct Shared {
    u32 pressLater;
    std::atomic<u32> online[kHosts];
    std::atomic<u64> startNs;
    std::atomic<u64> beginNs[kHosts];
    std::atomic<u64> doneNs[kHosts];
    std::atomic<u64> sendStartNs[kHosts];
    std::atomic<u64> exchangedNs[kHosts];
    std::atomic<u32> pinged[kHosts];
    std::atomic<u32> finished[kHosts];
    s64 pingSum[kHosts];
    s32 pingMax[kHosts];
    u32 pingCount[kHosts];
    u8 records[kHosts][HLX_USER_RECORD_SIZE];
};

// The hosts' user records, made before the hosts start as the console's.
void MakeRecords(Shared *shared)
{
    for (int self = 0; self < kHosts; self++) {
        u8 *record = shared->records[self];
        HLX_CreateUserRecord(record, kGameCode);
        HLXi_CreateLoginIdEntry(record + HLX_USER_RECORD_PSEUDO_LOGIN_AT, HLXi_GetConsoleUserId(),
            static_cast<u32>(111 * (self + 1)));
        const u32 crc = HLXi_UserRecordCrc(record, HLX_USER_RECORD_CRC_AT);
        for (u32 i = 0; i < 4; i++) {
            record[HLX_USER_RECORD_CRC_AT + i] = static_cast<u8>(crc >> (8 * i));
        }
    }
}

u64 NowNs()
{
    using namespace std::chrono;
    return static_cast<u64>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

u64 ClockMs()
{
    return NowNs() / 1'000'000;
}

// The sign-in stand-in: this host's token, done at once.
const char *sToken = "tok-a";
const HlxLoginAuthOps kAuth {
    [](const HlxAuthParams *, void *) -> u32 { return 0; },
    []() -> s32 { return HLX_AUTH_DONE; },
    [](HlxAuthResult *r) {
        *r = {};
        r->code = 20001;
        std::snprintf(r->token, sizeof r->token, "%s", sToken);
        std::snprintf(r->challenge, sizeof r->challenge, "CH000001");
    },
    [] {},
};

alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

void StartStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    WCM_Init(gManagerWork, sizeof gManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    SOC_Startup(&config);
    HLX_SetAllocator([](u32, u32 size, u32) { return std::aligned_alloc(32, (size + 31) / 32 * 32); },
        [](u32, void *block, u32) { std::free(block); });
    gpSetServerAddress("127.0.0.1", kPresence);
    qr2SetMasterAddress("127.0.0.1", kMaster);
    NNSetServerAddress("127.0.0.1", kNat);
    HLXi_SetInternetConnectStatus(HLX_INTERNET_CONNECTED);
    HLXi_SetLoginAuthOps(&kAuth);
    HLXi_SetClockForTests(ClockMs);
}

int sStepMs = 5;

template <typename Condition>
bool StepUntil(Condition done, int limitMs)
{
    const u64 end = NowNs() + static_cast<u64>(limitMs) * 1'000'000;
    while (!done()) {
        if (NowNs() > end) {
            return false;
        }
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(sStepMs));
    }
    return true;
}

template <typename Word>
bool All(const Word (&words)[kHosts])
{
    return std::all_of(std::begin(words), std::end(words), [](const Word &w) { return w.load() != 0; });
}

const u16 kName[] = { 'H', 'o', 's', 't', 0 };

struct HostState {
    bool loggedIn = false;
    u32 loginClass = 0;
    bool complete = false;
    u32 completeClass = 0;
    u32 sendsDone = 0;
    u32 receivedFrom = 0; // a bitmap of AIDs whose 64 KB arrived
    u32 pongs = 0;
    s64 pingSum = 0;
    s32 pingMax = 0;
    std::vector<u8> sent;
    std::vector<u8> received[kHosts];
};
HostState sHost;

// What an AID sends: a pattern of its own, so that the receiver can tell
// the bytes arrived whole and in order.
u8 TransferByte(u32 aid, u32 i)
{
    return static_cast<u8>(i * 7 + (i >> 8) + aid * 101);
}

bool Intact(u32 aid, const u8 *data, u32 length)
{
    if (length != kTransfer) {
        return false;
    }
    for (u32 i = 0; i < length; i++) {
        if (data[i] != TransferByte(aid, i)) {
            return false;
        }
    }
    return true;
}

int Fail(int self, const char *what, const HlxFriendsMatchControl &control)
{
    s32 code = 0;
    const u32 errorClass = HLX_GetLastErrorClass(&code);
    std::fprintf(stderr, "host %d: %s (error %u %d, control %u, login %u, match state %u, %u hosts)\n", self, what,
        errorClass, code, HLXi_GetFriendsMatchState(), HLXi_GetLoginState(), control.match.state,
        control.match.hostCount);
    return 1;
}

// Every host sends 64 KB to each other AID at once and takes theirs.
bool Exchange(Shared *shared, int self)
{
    const u32 own = HLX_GetMyAid();
    HostState &h = sHost;
    h.sent.resize(kTransfer);
    for (u32 i = 0; i < kTransfer; i++) {
        h.sent[i] = TransferByte(own, i);
    }
    HLX_SetSendDoneCallback([](u32 length, u32) { sHost.sendsDone += length == kTransfer ? 1 : 0; });
    HLX_SetReceiveCallback([](u32 aid, const u8 *data, u32 length) {
        if (aid < kHosts && Intact(aid, data, length)) {
            sHost.receivedFrom |= 1u << aid;
        }
    });
    shared->sendStartNs[self] = NowNs();
    for (u32 aid = 0; aid < kHosts; aid++) {
        if (aid != own && HLX_SendToAidReliable(aid, h.sent.data(), kTransfer) == 0) {
            std::fprintf(stderr, "host %d: the send to AID %u did not start\n", self, aid);
            return false;
        }
    }
    const u32 others = ((1u << kHosts) - 1) & ~(1u << own);
    if (!StepUntil([&] { return h.sendsDone == kHosts - 1 && h.receivedFrom == others; }, 30'000)) {
        std::fprintf(stderr, "host %d: %u sends done, received from %x\n", self, h.sendsDone, h.receivedFrom);
        return false;
    }
    shared->exchangedNs[self] = NowNs();
    return true;
}

// Each other AID in turn, ten pings each, one answer awaited at a time.
bool Ping(Shared *shared, int self)
{
    HostState &h = sHost;
    HLX_SetPingCallback([](s32 latency, u32) {
        sHost.pongs++;
        sHost.pingSum += latency;
        sHost.pingMax = std::max(sHost.pingMax, latency);
    });
    const u32 own = HLX_GetMyAid();
    for (u32 aid = 0; aid < kHosts; aid++) {
        for (int i = 0; aid != own && i < kPings; i++) {
            const u32 before = h.pongs;
            if (HLX_PingAid(aid) == 0 || !StepUntil([&] { return h.pongs > before; }, 5'000)) {
                std::fprintf(stderr, "host %d: no answer to ping %d of AID %u\n", self, i, aid);
                return false;
            }
        }
    }
    shared->pingSum[self] = h.pingSum;
    shared->pingMax[self] = h.pingMax;
    shared->pingCount[self] = h.pongs;
    shared->pinged[self] = 1;
    return true;
}

// One host: log in after the one before, look for anybody for four until
// complete, exchange, ping, then keep stepping until every host is done.
int Host(Shared *shared, int self)
{
    sToken = kTokens[self];
    // Forked children share the bench's machine address; copies of the
    // program each draw their own, and so do these.
    SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xA0 + self);
    if (self > 0 && !StepUntil([&] { return shared->online[self - 1].load() != 0; }, 60'000)) {
        return 1;
    }
    StartStack();
    static HlxFriendsMatchControl control;
    HLX_SetupFriendsMatch(&control, shared->records[self], HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
    HLX_BeginLogin(kName, nullptr, [](u32 errorClass, s32, void *) {
        sHost.loggedIn = true;
        sHost.loginClass = errorClass;
    }, nullptr);
    if (!StepUntil([] { return sHost.loggedIn; }, 15'000) || sHost.loginClass != 0
        || !StepUntil([] { return control.match.publicIp != 0 && control.match.publicPort != 0; }, 30'000)) {
        return Fail(self, "not online", control);
    }
    shared->online[self] = 1;
    if (!StepUntil([&] { return All(shared->online); }, 60'000)) {
        return 1;
    }
    // Players who stayed online a while: past the kit's gap between two
    // listing changes, so that the press is listed at once.
    if (shared->pressLater != 0) {
        StepUntil([] { return false; }, static_cast<int>(kReportGapMs));
    }
    // Buffers before the match: a host that completes first sends at once.
    for (u32 aid = 0; aid < kHosts; aid++) {
        sHost.received[aid].resize(kTransfer);
        HLX_SetReceiveBuffer(aid, sHost.received[aid].data(), kTransfer);
    }
    shared->beginNs[self] = NowNs();
    HLX_BeginAnybodyMatch(kHosts, nullptr, [](u32 errorClass, u32, void *) {
        sHost.complete = true;
        sHost.completeClass = errorClass;
    }, nullptr, nullptr, nullptr);
    if (!StepUntil([] { return sHost.complete; }, 90'000) || sHost.completeClass != 0) {
        return Fail(self, "no group", control);
    }
    shared->doneNs[self] = NowNs();
    sStepMs = 1;
    if (!StepUntil([&] { return All(shared->doneNs); }, 60'000) || !Exchange(shared, self)
        || !StepUntil([&] { return All(shared->exchangedNs); }, 60'000) || !Ping(shared, self)) {
        return Fail(self, "no exchange", control);
    }
    // Stay until every host is done, so that none loses its last answers.
    shared->finished[self] = 1;
    StepUntil([&] { return All(shared->finished); }, 60'000);
    StepUntil([] { return false; }, 200);
    HLX_ShutdownFriendsMatch();
    return 0;
}

struct Figures {
    double formedMs;
    double withLoginMs;
    double exchangeMs;
    double pingMs;
    double pingMaxMs;
};

// One group of four from a fresh service; false when it did not form.
bool FormOnce(Shared *shared, bool pressLater, Figures *out)
{
    test::OnlineService service({ "--presence", std::to_string(kPresence), "--presence-token", "tok-a=account-a",
        "--presence-token", "tok-b=account-b", "--presence-token", "tok-c=account-c", "--presence-token",
        "tok-d=account-d", "--master", std::to_string(kMaster), "--natneg", std::to_string(kNat) });
    if (!service.Ready()) {
        return false;
    }
    new (shared) Shared {};
    shared->pressLater = pressLater ? 1 : 0;
    MakeRecords(shared);
    shared->startNs = NowNs();
    std::vector<pid_t> hosts;
    for (int i = 0; i < kHosts; i++) {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(Host(shared, i));
        }
        if (pid > 0) {
            hosts.push_back(pid);
        }
    }
    bool ok = hosts.size() == kHosts;
    for (pid_t pid : hosts) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!ok) {
        return false;
    }
    u64 firstBegin = ~u64 { 0 };
    u64 lastDone = 0;
    u64 firstSend = ~u64 { 0 };
    u64 lastExchanged = 0;
    s64 pingSum = 0;
    u32 pings = 0;
    s32 pingMax = 0;
    for (int i = 0; i < kHosts; i++) {
        firstBegin = std::min<u64>(firstBegin, shared->beginNs[i].load());
        lastDone = std::max<u64>(lastDone, shared->doneNs[i].load());
        firstSend = std::min<u64>(firstSend, shared->sendStartNs[i].load());
        lastExchanged = std::max<u64>(lastExchanged, shared->exchangedNs[i].load());
        pingSum += shared->pingSum[i];
        pings += shared->pingCount[i];
        pingMax = std::max(pingMax, shared->pingMax[i]);
    }
    out->formedMs = static_cast<double>(lastDone - firstBegin) / 1e6;
    out->withLoginMs = static_cast<double>(lastDone - shared->startNs.load()) / 1e6;
    out->exchangeMs = static_cast<double>(lastExchanged - firstSend) / 1e6;
    out->pingMs = pings != 0 ? static_cast<double>(pingSum) / pings : 0;
    out->pingMaxMs = pingMax;
    return true;
}

void BM_HlxAnybodyGroupOfFourFormsAndExchanges(benchmark::State &state)
{
    // The service's name servers stay off the tests' port.
    setenv("ZUL_DNS_TEST_PORT", kDnsPort, 0);
    SIM_GetTicksMs();
    auto *shared = static_cast<Shared *>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) {
        state.SkipWithError("no shared memory");
        return;
    }
    Figures sum {};
    for (auto _ : state) {
        Figures f {};
        if (!FormOnce(shared, state.range(0) != 0, &f)) {
            state.SkipWithError("the group did not form or exchange");
            break;
        }
        state.SetIterationTime(f.formedMs / 1e3);
        sum.withLoginMs += f.withLoginMs;
        sum.exchangeMs += f.exchangeMs;
        sum.pingMs += f.pingMs;
        sum.pingMaxMs = std::max(sum.pingMaxMs, f.pingMaxMs);
    }
    munmap(shared, sizeof(Shared));
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double bytes = static_cast<double>(kHosts * (kHosts - 1)) * kTransfer;
    state.counters["with_login_ms"] = benchmark::Counter(sum.withLoginMs / n);
    state.counters["exchange_ms"] = benchmark::Counter(sum.exchangeMs / n);
    state.counters["reliable_MBps"] = benchmark::Counter(sum.exchangeMs > 0 ? bytes * n / (sum.exchangeMs / 1e3) / 1e6 : 0);
    state.counters["ping_ms"] = benchmark::Counter(sum.pingMs / n);
    state.counters["ping_max_ms"] = benchmark::Counter(sum.pingMaxMs);
}
// Argument 0: the hosts press as soon as all four are online; 1: past the
// kit's listing gap after the last login.
BENCHMARK(BM_HlxAnybodyGroupOfFourFormsAndExchanges)
    ->ArgName("press_later")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
