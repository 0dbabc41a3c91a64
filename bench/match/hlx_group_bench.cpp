// Four hosts on 127.0.0.1 forming an anybody group of four against
// tools/online-service (presence 28281, master 28289, negotiation 28290):
// each host is a process of its own, with its own machine address as each
// copy of the program has, that logs in (one after another); once all four
// are online they all begin to look for anybody for four at the same moment,
// as players pressing together do. The time is from that moment to the last completion (the
// listings, the reservations, the connections, the hand-off to each host and
// the group's synchronisation). The "with_login_ms" counter adds the logins,
// from the hosts' start.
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
#include <cstdlib>
#include <cstdio>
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
constexpr u16 kPresence = 28281;
constexpr u16 kMaster = 28289;
constexpr u16 kNat = 28290;
constexpr u32 kGameCode = 0x41424344;
const char *const kTokens[kHosts] = { "tok-a", "tok-b", "tok-c", "tok-d" };

// Shared between the bench and its four host processes.
struct Shared {
    std::atomic<u32> online[kHosts];
    std::atomic<u64> startNs;
    std::atomic<u64> beginNs[kHosts];
    std::atomic<u64> doneNs[kHosts];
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

template <typename Condition>
bool StepUntil(Condition done, int limitMs)
{
    const u64 end = NowNs() + static_cast<u64>(limitMs) * 1'000'000;
    while (!done()) {
        if (NowNs() > end) {
            return false;
        }
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

const u16 kName[] = { 'H', 'o', 's', 't', 0 };
bool sLoggedIn;
u32 sLoginClass;
bool sComplete;
u32 sCompleteClass;

// One host: log in after the one before, look for anybody for four until
// complete, then keep stepping until every host is done.
int Host(Shared *shared, int self)
{
    sToken = kTokens[self];
    // Forked children share the bench's machine address; copies of the
    // program each draw their own, and so do these.
    SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xA0 + self);
    // Log in one after another (the bench times the forming, not the
    // presence service's logins).
    if (self > 0 && !StepUntil([&] { return shared->online[self - 1].load() != 0; }, 60'000)) {
        return 1;
    }
    StartStack();
    u8 *record = shared->records[self];
    static HlxFriendsMatchControl control;
    HLX_SetupFriendsMatch(&control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
    HLX_BeginLogin(kName, nullptr, [](u32 errorClass, s32, void *) {
        sLoggedIn = true;
        sLoginClass = errorClass;
    }, nullptr);
    if (!StepUntil([] { return sLoggedIn; }, 15'000) || sLoginClass != 0
        || !StepUntil([] { return control.match.publicIp != 0 && control.match.publicPort != 0; }, 30'000)) {
        s32 code = 0;
        HLX_GetLastErrorClass(&code);
        std::fprintf(stderr, "host %d: not online (%u, last error %d, control %u login %u) report %p transport %p ip %x port %u\n", self, sLoginClass, code, HLXi_GetFriendsMatchState(), HLXi_GetLoginState(), control.match.reportHandle, static_cast<void *>(control.transportSocket), control.match.publicIp, control.match.publicPort);
        return 1;
    }
    shared->online[self] = 1;
    if (!StepUntil([&] {
            for (int i = 0; i < kHosts; i++) {
                if (shared->online[i].load() == 0) {
                    return false;
                }
            }
            return true;
        }, 60'000)) {
        return 1;
    }
    shared->beginNs[self] = NowNs();
    HLX_BeginAnybodyMatch(kHosts, nullptr, [](u32 errorClass, u32, void *) {
        sComplete = true;
        sCompleteClass = errorClass;
    }, nullptr, nullptr, nullptr);
    if (!StepUntil([] { return sComplete; }, 90'000) || sCompleteClass != 0) {
        std::fprintf(stderr, "host %d: complete %d class %u, state %u, %u hosts\n", self, sComplete ? 1 : 0,
            sCompleteClass, control.match.state, control.match.hostCount);
        return 1;
    }
    shared->doneNs[self] = NowNs();
    StepUntil([&] {
        for (int i = 0; i < kHosts; i++) {
            if (shared->doneNs[i].load() == 0) {
                return false;
            }
        }
        return true;
    }, 60'000);
    HLX_ShutdownFriendsMatch();
    return 0;
}

void BM_HlxAnybodyGroupOfFourForms(benchmark::State &state)
{
    test::OnlineService service({ "--presence", std::to_string(kPresence), "--presence-token", "tok-a=account-a",
        "--presence-token", "tok-b=account-b", "--presence-token", "tok-c=account-c", "--presence-token",
        "tok-d=account-d", "--master", std::to_string(kMaster), "--natneg", std::to_string(kNat) });
    if (!service.Ready()) {
        state.SkipWithError("no service");
        return;
    }
    SIM_GetTicksMs();
    auto *shared = static_cast<Shared *>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    double withLogin = 0;
    for (auto _ : state) {
        new (shared) Shared {};
        MakeRecords(shared);
        shared->startNs = NowNs();
        std::vector<pid_t> hosts;
        for (int i = 0; i < kHosts; i++) {
            const pid_t pid = fork();
            if (pid == 0) {
                _exit(Host(shared, i));
            }
            hosts.push_back(pid);
        }
        bool ok = true;
        for (pid_t pid : hosts) {
            int status = 0;
            waitpid(pid, &status, 0);
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        u64 last = 0;
        u64 firstBegin = ~u64 { 0 };
        for (int i = 0; i < kHosts; i++) {
            last = std::max<u64>(last, shared->doneNs[i].load());
            firstBegin = std::min<u64>(firstBegin, shared->beginNs[i].load());
        }
        if (!ok || firstBegin == 0 || last < firstBegin) {
            state.SkipWithError("the group did not form");
            break;
        }
        state.SetIterationTime(static_cast<double>(last - firstBegin) / 1e9);
        withLogin += static_cast<double>(last - shared->startNs.load()) / 1e6;
    }
    munmap(shared, sizeof(Shared));
    state.counters["with_login_ms"] = benchmark::Counter(withLogin / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HlxAnybodyGroupOfFourForms)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
