// The access-point connection's start, its step by state, the status and
// error codes, and the teardown (hlx_ap.h).
#include "hlx_ap_internal.h"

#include "base/hlx_settings.h"
#include "os/os_tick.h"
#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>

namespace hlxap {

Context *gContext;
SearchArea *gSearch;

std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

u8 LoadState()
{
    // Without a context the answer is 0, the same as the idle state.
    return gContext != nullptr ? std::atomic_ref<u8>(gContext->state).load() : 0;
}

// Needs a context, and leaves highestState alone; SetState is the one that also records progress.
void StoreState(u8 state)
{
    std::atomic_ref<u8>(gContext->state).store(state);
}

namespace {

constexpr u8 kHasContext = 0x01;
constexpr u8 kHasWcm = 0x02;
constexpr u8 kHasSocket = 0x04;
constexpr u8 kHasTestHooks = 0x08;
constexpr u8 kHasSearch = 0x10;
// A real network may take its time to lease an address.
constexpr u64 kAddressWaitMs = 10000;
constexpr u32 kWcmBlockSize = WCM_WORK_SIZE + 31; // the manager wants 32-byte alignment

u64 (*sClock)();
u32 (*sHostAddress)() = SOC_GetHostId;
const HlxApNetcheck kNetcheck = { HLXi_NetcheckStart, HLXi_NetcheckGetResult, HLXi_NetcheckGetDetail,
    HLXi_NetcheckAbort, HLXi_NetcheckCleanup };
const HlxApNetcheck *sNetcheck = &kNetcheck;

// The block as it was allocated. The release needs this address, not the aligned one the manager
// works with.
u8 *sWcmBlock;
bool sWcmHeld; // the manager holds our work area
SocStartConfig *sSocket;
HlxNetcheckHooks *sTestHooks;
bool sTestRunning;
u64 sAddressWaitFrom;
// Kept outside the search area because HLXi_ApProcess goes on returning it after that area is
// freed.
s32 sConnectedResult;
// A copy made in StepConnect, so HLXi_ApGetChosen still has an answer once the search area is
// gone.
HlxApInfo sChosen;
HlxApAllocate sSocAllocate;
HlxApRelease sSocRelease;

Context &C()
{
    return *gContext;
}

u8 *AlignedWcm()
{
    // Adding 31 and clearing the low five bits rounds up to a multiple of 32: a block at 0x1004
    // gives 0x1020. At most 31 bytes are skipped, which is what kWcmBlockSize adds to the work
    // size.
    return reinterpret_cast<u8 *>((reinterpret_cast<uintptr_t>(sWcmBlock) + 31) & ~uintptr_t(31));
}

// The socket layer's blocks, sized so that their frees can name the size.
void *SocAllocate(u32 size)
{
    // Eight bytes in front of the caller's block hold its size. A request for 100 takes 108 bytes,
    // stores 100 at the start and returns the address 8 bytes in; SocRelease steps back 8, reads
    // 100 and names 108 to the release hook.
    auto *block = static_cast<u8 *>(sSocAllocate(HLX_AP_CATEGORY_SOCKET, size + 8));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &size, 4);
    return block + 8;
}

void SocRelease(void *block)
{
    if (block == nullptr) {
        return;
    }
    u8 *start = static_cast<u8 *>(block) - 8;
    u32 size;
    std::memcpy(&size, start, 4);
    sSocRelease(HLX_AP_CATEGORY_SOCKET, start, size + 8);
}

void FreeTestHooks()
{
    // A running test was started with a pointer to these hooks, so it is aborted and cleaned up
    // before their block is released. Clearing the flag and the allocated bit makes a second call
    // do nothing.
    if (sTestRunning) {
        sNetcheck->abort();
        sNetcheck->cleanup();
        sTestRunning = false;
    }
    if ((C().allocated & kHasTestHooks) != 0) {
        C().release(HLX_AP_CATEGORY_TEST, sTestHooks, HLX_AP_TEST_HOOKS_SIZE);
        sTestHooks = nullptr;
        C().allocated &= static_cast<u8>(~kHasTestHooks);
    }
}

void FreeSearch()
{
    if ((C().allocated & kHasSearch) == 0) {
        return;
    }
    // The pointer is cleared under the lock before the block is released, so a thread that looks
    // under the lock finds either a whole area or null.
    SearchArea *search;
    {
        std::lock_guard lock(Lock());
        search = gSearch;
        gSearch = nullptr;
    }
    C().release(HLX_AP_CATEGORY_SEARCH, search, HLX_AP_SEARCH_SIZE);
    C().allocated &= static_cast<u8>(~kHasSearch);
}

// The context goes last, because the release hook and the bits that say what was granted are read
// from it. The bits also let this run after a start that got only some of its blocks.
void FreeAll()
{
    FreeTestHooks();
    FreeSearch();
    Context &c = C();
    if ((c.allocated & kHasSocket) != 0) {
        c.release(HLX_AP_CATEGORY_SOCKET, sSocket, HLX_AP_SOCKET_RECORD_SIZE);
        sSocket = nullptr;
    }
    // A manager stuck in its error phase keeps its work area until the
    // process ends: freeing it would pull its context from under it.
    if ((c.allocated & kHasWcm) != 0 && !(sWcmHeld && WCM_GetPhase() != WCM_PHASE_NONE)) {
        c.release(HLX_AP_CATEGORY_WCM, sWcmBlock, kWcmBlockSize);
    }
    sWcmBlock = nullptr;
    sWcmHeld = false;
    Context *context;
    {
        std::lock_guard lock(Lock());
        context = gContext;
        gContext = nullptr;
    }
    context->release(HLX_AP_CATEGORY_CONTEXT, context, HLX_AP_CONTEXT_SIZE);
}

bool SlotSound(const u8 *slot)
{
    // The checksum is stored low byte first: bytes 0x34, 0x12 read as 0x1234.
    const u16 stored = static_cast<u16>(slot[HLX_SLOT_CRC_AT] | slot[HLX_SLOT_CRC_AT + 1] << 8);
    return HLXi_BlockCrc(slot) == stored;
}

// A setting that cannot be read, or is damaged, counts as not in use.
void ReadSettings(SearchArea &s)
{
    if (HLX_ReadAccessPointSlots(s.settings) == 0) {
        std::memset(s.settings, 0, sizeof s.settings);
        // A zeroed slot would count as in use, since only 255 means unused, so each slot is marked
        // explicitly.
        for (auto &slot : s.settings) {
            slot[kSlotStateAt] = kSlotUnused;
        }
        return;
    }
    for (auto &slot : s.settings) {
        if (slot[kSlotStateAt] != kSlotUnused && !SlotSound(slot)) {
            slot[kSlotStateAt] = kSlotUnused;
        }
    }
}

const u8 *ChosenSetting()
{
    // Settings are numbered from 1. Number 0 or one above 3 gives null, which StepIpStart treats
    // as automatic addressing.
    const u8 n = gSearch->chosenSetting;
    return n >= 1 && n <= 3 ? gSearch->settings[n - 1] : nullptr;
}

u32 Word(const u8 *at)
{
    u32 value;
    std::memcpy(&value, at, 4);
    return value; // stored in network order, kept so
}

void MarkChosen()
{
    std::lock_guard lock(Lock());
    gSearch->found[gSearch->chosenIndex].mark = 1;
}

// True once the layer is down. False means sockets are still closing or the cleanup was refused,
// and the caller repeats the step later.
bool StopSocketLayer()
{
    if (!SOCL_Running()) {
        return true;
    }
    if (SOCL_CloseAllStep() == SOC_EINPROGRESS) {
        return false;
    }
    const s32 result = SOC_Cleanup();
    return result == 0 || result == SOC_ENETRESET;
}

// One teardown step on a state value; 0 and 18 are the ends.
u8 TeardownValue(u8 value)
{
    if (value == HLX_AP_FAILED) {
        return value;
    }
    if (value > HLX_AP_IP_STARTING) {
        if (value == HLX_AP_TESTING) {
            // The test's thread runs over its context: stop it before anything goes.
            if (sTestRunning) {
                sNetcheck->abort();
                sNetcheck->cleanup();
                sTestRunning = false;
            }
            return HLX_AP_ADDRESS_WAIT;
        }
        return StopSocketLayer() ? u8(HLX_AP_IP_STARTING) : value;
    }
    switch (WCM_GetPhase()) {
    case WCM_PHASE_NONE:
        return HLX_AP_IDLE;
    case WCM_PHASE_READY:
        WCM_Finish();
        return value;
    case WCM_PHASE_IDLE:
        WCM_RequestCleanup();
        return value;
    case WCM_PHASE_SEARCHING:
        WCM_RequestSearch(nullptr, nullptr, 0);
        return value;
    case WCM_PHASE_CONNECTED:
        WCM_RequestDisconnect();
        return value;
    case WCM_PHASE_ERROR:
        return HLX_AP_FAILED;
    case WCM_PHASE_NEEDS_RESET:
        WCM_RequestShutdown();
        return value;
    default:
        return value;
    }
}

void StepNothing()
{
}

void StepStart()
{
    // Until the manager is ready the state stays as it is and the next step looks again.
    if (WCM_GetPhase() != WCM_PHASE_READY) {
        return;
    }
    BuildSearchList(false);
    WcmStartupParams params { gSearch->wcmOption, nullptr, 0, 0 };
    const s32 result = WCM_RequestStartup(&params, HLXi_ApOnNotice);
    // The startup may finish later, so a request merely accepted or in progress counts as success
    // here.
    if (result == WCM_RESULT_DONE || result == WCM_RESULT_IN_PROGRESS || result == WCM_RESULT_ACCEPTED) {
        SetState(HLX_AP_WCM_STARTING);
    } else {
        Fail(HLX_AP_ERROR_WCM_START);
    }
}

void StepConnect()
{
    {
        std::lock_guard lock(Lock());
        const SearchArea &s = *gSearch;
        const u8 *bss = s.descriptions[s.chosenIndex];
        sChosen = {};
        std::memcpy(sChosen.bssid, bss + kBssBssid, 6);
        // The length is stored low byte first and cut to the 32 bytes an SSID can have: a stored
        // 64 copies 32.
        const u16 length = static_cast<u16>(bss[kBssSsidLength] | bss[kBssSsidLength + 1] << 8);
        sChosen.ssidLength = static_cast<u8>(length > 32 ? 32 : length);
        std::memcpy(sChosen.ssid, bss + kBssSsid, sChosen.ssidLength);
        sChosen.kind = s.found[s.chosenIndex].kind;
        sChosen.level = s.found[s.chosenIndex].level;
        // Bit 7 is the directed-search flag, not part of the channel: 0x86 is channel 6.
        sChosen.channel = static_cast<u8>(s.found[s.chosenIndex].channel & 0x7F);
        sChosen.setting = s.chosenSetting;
    }
    // The emulated radio joins at once, without a manager request.
    SetState(HLX_AP_JOINED);
}

void StepJoined()
{
    SetState(HLX_AP_IP_STARTING);
}

// Brings the manager back to its idle phase after a failed attempt, one request per step, and only
// then chooses where to go on.
void StepRecover()
{
    switch (WCM_GetPhase()) {
    case WCM_PHASE_IDLE:
        // Selector 1 tries the same access point again, so its failed mark is removed first.
        // Otherwise the search resumes in the state it had noted.
        if (gSearch->retrySelector == 1) {
            std::lock_guard lock(Lock());
            gSearch->found[gSearch->chosenIndex].mark = 0;
            StoreState(HLX_AP_CONNECTING);
        } else {
            SetState(gSearch->searchState);
        }
        return;
    case WCM_PHASE_SEARCHING:
        WCM_RequestSearch(nullptr, nullptr, 0);
        return;
    case WCM_PHASE_CONNECTED:
        WCM_RequestDisconnect();
        return;
    case WCM_PHASE_ERROR:
        // Teardown starts from this state, 9. It lies below the IP states, so TeardownValue goes
        // straight to the manager's phases.
        C().errorState = C().state;
        SetState(HLX_AP_FAILING);
        return;
    case WCM_PHASE_NEEDS_RESET:
        WCM_RequestShutdown();
        C().errorState = C().state;
        SetState(HLX_AP_FAILING);
        return;
    default:
        return;
    }
}

void StepIpStart()
{
    const u8 *setting = ChosenSetting();
    SocStartConfig &r = *sSocket;
    r = {};
    r.allocate = SocAllocate;
    r.release = SocRelease;
    // A first address byte of 0 means the setting has no fixed address, and the address is
    // obtained automatically.
    if (setting != nullptr && setting[kAddressAt] != 0) {
        const u8 prefix = setting[kPrefixAt] > 32 ? 32 : setting[kPrefixAt];
        r.addressMode = 0;
        r.ownAddress = Word(setting + kAddressAt);
        // The other words are already in network order, so the mask is converted to match. A
        // prefix of 24 gives 0xFFFFFF00, or 255.255.255.0. Prefix 0 is handled apart because
        // shifting a 32-bit value by 32 is undefined.
        r.netmask = htonl(prefix == 0 ? 0 : ~0u << (32 - prefix));
        r.gateway = Word(setting + kGatewayAt);
        r.resolver1 = Word(setting + kDnsAt);
        r.resolver2 = Word(setting + kDns2At);
    } else {
        r.addressMode = 1;
    }
    if (SOC_Startup(&r) != 0) {
        Fail(HLX_AP_ERROR_NONE);
        return;
    }
    sAddressWaitFrom = NowMilliseconds();
    SetState(HLX_AP_ADDRESS_WAIT);
}

void StepAddressWait()
{
    if (sHostAddress() == 0) {
        // A wait begun at 5000 ms ends at 15000. The access point is then marked as failed and the
        // IP layer stopped before recovery.
        if (NowMilliseconds() - sAddressWaitFrom >= kAddressWaitMs) {
            MarkChosen();
            SetState(HLX_AP_IP_STOPPING);
        }
        return;
    }
    const u8 *setting = ChosenSetting();
    // An automatic address may still come with resolvers of the user's own. They are set here,
    // once an address exists; a fixed address already passed its resolvers to SOC_Startup.
    if (setting != nullptr && setting[kAddressAt] == 0 && Word(setting + kDnsAt) != 0) {
        SOC_SetResolver(Word(setting + kDnsAt), Word(setting + kDns2At));
    }
    // Selector 1 skips the connection test.
    SetState(gSearch->testSelector == 1 ? HLX_AP_TEST_PASSED : HLX_AP_TEST_STARTING);
}

void StepTestStart()
{
    *sTestHooks = { C().allocate, C().release, nullptr };
    if (sNetcheck->start(sTestHooks) != 0) {
        Fail(HLX_AP_ERROR_NONE);
        return;
    }
    // Tells the teardown and FreeTestHooks that there is a test to abort before its memory goes.
    sTestRunning = true;
    SetState(HLX_AP_TESTING);
}

void StepTesting()
{
    const s32 result = sNetcheck->getResult();
    if (result == HLX_NETCHECK_RUNNING) {
        return;
    }
    // The detail is read before the cleanup, which frees the test.
    const s32 detail = sNetcheck->getDetail();
    // settingNumber belongs to the attempt that got furthest, and the detail must belong to the
    // same one. If setting 1 fails its test and setting 2 then fails too, the detail of setting 1
    // stays.
    if (gSearch->chosenSetting == C().settingNumber) {
        C().testDetail = detail;
    }
    sNetcheck->cleanup();
    sTestRunning = false;
    if (result == HLX_NETCHECK_CONNECTED) {
        SetState(HLX_AP_TEST_PASSED);
    } else {
        MarkChosen();
        SetState(HLX_AP_IP_STOPPING);
    }
}

void StepIpStop()
{
    if (SOCL_Running() && SOCL_CloseAllStep() == SOC_EINPROGRESS) {
        return;
    }
    const s32 result = SOC_Cleanup();
    // Any other result keeps the state, so the next step tries the cleanup again.
    if (result == 0 || result == SOC_ENETRESET) {
        SetState(HLX_AP_RECOVERING);
    }
}

void StepTestPassed()
{
    SetState(HLX_AP_CONNECTED);
}

void StepFailing()
{
    // The state stays at 17 while errorState walks down. A failure in state 13 goes to 10 once the
    // sockets are closed, then to 0 or 18 by the manager's phase; both ends are reported as
    // failed.
    const u8 value = TeardownValue(C().errorState);
    C().errorState = value;
    if (value == HLX_AP_IDLE || value == HLX_AP_FAILED) {
        SetState(HLX_AP_FAILED);
    }
}

using StepHandler = void (*)();
// Indexed by the state value, so the order must follow the state numbers; the assertion below
// checks only the count.
const StepHandler kSteps[] = {
    StepNothing, // 0 idle
    StepStart, // 1 starting the manager
    StepSearch, // 2 manager starting
    StepSearch, // 3 sweep
    StepSearch, // 4 directed search (never entered here)
    StepSearch, // 5 hidden-channel search
    StepSearch, // 6 choosing
    StepConnect, // 7
    StepJoined, // 8
    StepRecover, // 9
    StepIpStart, // 10
    StepIpStop, // 11
    StepAddressWait, // 12
    StepTestStart, // 13
    StepTesting, // 14
    StepTestPassed, // 15
    StepNothing, // 16 connected
    StepFailing, // 17
    StepNothing, // 18 failed
};
static_assert(sizeof kSteps / sizeof kSteps[0] == HLX_AP_FAILED + 1);

// A recorded error kind with a code of its own decides first. Otherwise the code tells how far the
// best attempt got, with the access point's or setting's number added.
s32 ErrorCode()
{
    const Context &c = C();
    switch (c.errorKind) {
    case 0:
        return -10;
    case 1:
        return -9;
    case 2:
        return -8;
    case 3:
        return -7;
    case 4:
        return -6;
    case HLX_AP_ERROR_NOTHING_FOUND:
        return c.seen != 0 ? -51099 : -50099;
    default:
        break;
    }
    const s32 n = c.apNumber != 0 ? c.apNumber : c.settingNumber;
    // Getting no further than state 9 with setting 2 and a record mark of 0 gives -51302.
    if (c.highestState <= HLX_AP_RECOVERING) {
        return c.recordMark == 3 ? -(51100 + n) : c.recordMark == 4 ? -(51200 + n) : -(51300 + n);
    }
    // An attempt that ended while waiting for its address with setting 2 gives -52002.
    if (c.highestState <= HLX_AP_ADDRESS_WAIT) {
        return -(52000 + n);
    }
    struct DetailCode {
        s32 detail;
        s32 base;
    };
    const DetailCode kByDetail[] = {
        { 0, 50000 }, { -1, 52100 }, { -2, 52200 }, { -3, 52300 }, { -4, 53000 }, { -5, 53100 }, { -6, 53200 },
    };
    // Detail -1 with setting 1 gives -52101. A detail outside the table, such as -7, is returned
    // as it is.
    for (const DetailCode &d : kByDetail) {
        if (d.detail == c.testDetail) {
            return -(d.base + n);
        }
    }
    return c.testDetail;
}

} // namespace

u64 NowMilliseconds()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

void SetState(u8 state)
{
    Context &c = C();
    StoreState(state);
    // The mark only rises, so stepping back from 12 to 11 and 9 leaves it at 12. States 16 to 18
    // are left out because they tell nothing about how far an attempt came.
    if (state <= HLX_AP_TEST_PASSED && state > c.highestState) {
        c.highestState = state;
        // Saved for ErrorCode, which may run after the search area is freed. A later attempt that
        // only gets equally far does not replace these values.
        if (state >= HLX_AP_JOINED && gSearch != nullptr) {
            c.recordMark = gSearch->found[gSearch->chosenIndex].mark;
            c.settingNumber = gSearch->chosenSetting;
        }
    }
}

void Fail(s32 kind)
{
    C().errorKind = kind;
    // Saved before SetState overwrites it, because StepFailing has to undo the work from the state
    // that failed.
    C().errorState = C().state;
    SetState(HLX_AP_FAILING);
}

} // namespace hlxap

using namespace hlxap;

s32 HLXi_ApStart(const HlxApConfig *config)
{
    if (config == nullptr || config->allocate == nullptr || config->release == nullptr || gContext != nullptr) {
        return 0;
    }
    auto *context = static_cast<Context *>(config->allocate(HLX_AP_CATEGORY_CONTEXT, HLX_AP_CONTEXT_SIZE));
    if (context == nullptr) {
        return 0;
    }
    std::memset(context, 0, HLX_AP_CONTEXT_SIZE);
    context->allocate = config->allocate;
    context->release = config->release;
    context->allocated = kHasContext;
    context->state = HLX_AP_STARTING;
    context->highestState = HLX_AP_STARTING;
    {
        // The context is filled in before it is published, so the manager's thread cannot find it
        // half set up.
        std::lock_guard lock(Lock());
        gContext = context;
    }
    sSocAllocate = config->allocate;
    sSocRelease = config->release;
    sConnectedResult = 1;
    sTestRunning = false;
    // Zeroes each granted block and sets its bit. A refused block leaves its bit clear, so the
    // single check after the four requests finds a shortage and FreeAll releases just what was
    // granted.
    auto take = [&](u32 category, u32 size, u8 bit) -> void * {
        void *block = config->allocate(category, size);
        if (block != nullptr) {
            std::memset(block, 0, size);
            context->allocated |= bit;
        }
        return block;
    };
    auto *search = static_cast<SearchArea *>(take(HLX_AP_CATEGORY_SEARCH, HLX_AP_SEARCH_SIZE, kHasSearch));
    sWcmBlock = static_cast<u8 *>(take(HLX_AP_CATEGORY_WCM, kWcmBlockSize, kHasWcm));
    sSocket = static_cast<SocStartConfig *>(take(HLX_AP_CATEGORY_SOCKET, HLX_AP_SOCKET_RECORD_SIZE, kHasSocket));
    sTestHooks = static_cast<HlxNetcheckHooks *>(take(HLX_AP_CATEGORY_TEST, HLX_AP_TEST_HOOKS_SIZE, kHasTestHooks));
    {
        std::lock_guard lock(Lock());
        gSearch = search;
    }
    if (context->allocated != (kHasContext | kHasWcm | kHasSocket | kHasTestHooks | kHasSearch)) {
        FreeAll();
        return 0;
    }
    search->wcmOption = config->wcmOption;
    // The masks keep the selectors in range: 0 to 3 here, 0 to 15 for the kind filter.
    search->storedSetting = config->storedSetting & 3;
    search->kindFilter = config->kindFilter & 15;
    search->testSelector = config->testSelector & 3;
    // Runs before the name is written into slot 1, so the checksum is compared with the slot as
    // stored.
    ReadSettings(*search);
    // The emulated radio hears one access point; stored setting 1 names it.
    std::memcpy(search->settings[0] + kSsidAt, "ZovID", 6);
    const s32 init = WCM_Init(AlignedWcm(), WCM_WORK_SIZE);
    if (init != WCM_RESULT_DONE) {
        FreeAll();
        return 0;
    }
    // Set only after the manager accepted the block; after a failed init FreeAll can release it
    // without asking for the phase.
    sWcmHeld = true;
    return 1;
}

// Runs one step and answers from the state it leaves: 0 while under way, 1 or 2 when connected, -1
// when failed or without a context.
s32 HLXi_ApProcess()
{
    if (gContext == nullptr) {
        return -1;
    }
    const u8 state = C().state;
    kSteps[state <= HLX_AP_FAILED ? state : u8(HLX_AP_FAILED)]();
    switch (C().state) {
    case HLX_AP_CONNECTED:
        if (gSearch != nullptr) {
            // The comparison needs the list of found access points, so it is made before the area
            // is freed. Later calls find gSearch null and return the stored answer.
            sConnectedResult = ChosenHasTwin() ? 2 : 1;
            FreeSearch();
            FreeTestHooks();
        }
        return sConnectedResult;
    case HLX_AP_FAILED:
        // The context itself stays, so HLXi_ApGetStatus can still give the error code until the
        // teardown.
        FreeSearch();
        FreeTestHooks();
        return -1;
    default:
        return 0;
    }
}

s32 HLXi_ApGetStatus()
{
    if (gContext == nullptr) {
        return 0;
    }
    switch (C().state) {
    case HLX_AP_IDLE:
    case HLX_AP_STARTING:
        return 0;
    case HLX_AP_WCM_STARTING:
    case HLX_AP_SWEEP:
    case HLX_AP_DIRECTED:
    case HLX_AP_HIDDEN:
    case HLX_AP_CHOOSING:
        return 1;
    case HLX_AP_CONNECTING:
    case HLX_AP_JOINED:
        return 2;
    case HLX_AP_RECOVERING:
    case HLX_AP_IP_STOPPING:
    case HLX_AP_FAILING:
        return 4;
    case HLX_AP_CONNECTED:
        return 5;
    case HLX_AP_FAILED:
        return ErrorCode();
    default:
        // States 10 and 12 to 15: getting an address and testing the connection.
        return 3;
    }
}

u8 HLXi_ApGetApType()
{
    // The type is given only from state 10 to 16; outside that range, or without a context, it is
    // 255.
    if (gContext == nullptr || C().state < HLX_AP_IP_STARTING || C().state > HLX_AP_CONNECTED) {
        return 255;
    }
    return C().apType;
}

s32 HLXi_ApGetSpotInfo(u8 *out)
{
    const u8 type = HLXi_ApGetApType();
    if (out == nullptr || (type != 4 && type != 8)) {
        return 0;
    }
    // The caller's buffer must hold ten bytes.
    std::memcpy(out, C().spotInfo, sizeof C().spotInfo);
    return 1;
}

// Called repeatedly until it returns 1. Without a context it returns 1 at once.
s32 HLXi_ApTeardownStep()
{
    if (gContext == nullptr) {
        return 1;
    }
    // Worked out before the lock is taken: TeardownValue calls the manager, whose thread holds its
    // own lock when it notifies.
    const u8 value = TeardownValue(C().state);
    {
        std::lock_guard lock(Lock());
        StoreState(value);
    }
    if (value != HLX_AP_IDLE && value != HLX_AP_FAILED) {
        return 0;
    }
    FreeAll();
    return 1;
}

void HLXi_ApSetFixedAccessPoint(const char *ssid, const u8 *key, u32 keyType, const u8 *spotInfo, u8 apNumber)
{
    if (gContext == nullptr || gSearch == nullptr) {
        return;
    }
    Context &c = C();
    SearchArea &s = *gSearch;
    s.kindFilter = 1;
    std::memset(c.spotInfo, 0, sizeof c.spotInfo);
    if (spotInfo != nullptr) {
        std::memcpy(c.spotInfo, spotInfo, sizeof c.spotInfo);
    }
    // Unless it is 0, this number replaces the setting's number in the error codes; 255 is lowered
    // to 254.
    c.apNumber = apNumber == 255 ? 254 : apNumber;
    u8 *setting = s.settings[0];
    // Clears the first 240 of the 256 bytes. The slot state at 231 becomes 0, so the slot no
    // longer counts as unused, and the address byte becomes 0, which selects automatic addressing.
    std::memset(setting, 0, 240);
    if (ssid != nullptr) {
        // A name of 32 characters fills the field and has no terminating zero.
        std::memcpy(setting + kSsidAt, ssid, strnlen(ssid, 32));
    }
    const u32 kKeyLengths[] = { 0, 5, 13, 16 };
    // Key types 1, 2 and 3 copy 5, 13 and 16 bytes. With another type or no key the mode stays 0
    // from the clearing above.
    if (key != nullptr && keyType >= 1 && keyType <= 3) {
        std::memcpy(setting + kKeyAt, key, kKeyLengths[keyType]);
        setting[kWepModeAt] = static_cast<u8>(keyType);
    }
}

s32 HLXi_ApGetChosen(HlxApInfo *out)
{
    const u8 state = LoadState();
    // sChosen keeps its contents after an attempt ends, so the state decides whether it is
    // current: 8 to 16 only.
    if (out == nullptr || gContext == nullptr || state < HLX_AP_JOINED || state > HLX_AP_CONNECTED) {
        return 0;
    }
    *out = sChosen;
    return 1;
}

u8 HLXi_ApGetState()
{
    return LoadState();
}

s32 HLXi_ApGetErrorKind()
{
    return gContext != nullptr ? C().errorKind : 0;
}

void HLXi_ApSetClockForTests(u64 (*milliseconds)())
{
    sClock = milliseconds;
}

void HLXi_ApSetNetcheckForTests(const HlxApNetcheck *netcheck)
{
    // Null puts the real connection test back.
    sNetcheck = netcheck != nullptr ? netcheck : &kNetcheck;
}

void HLXi_ApSetAddressSourceForTests(u32 (*hostAddress)())
{
    sHostAddress = hostAddress != nullptr ? hostAddress : SOC_GetHostId;
}
