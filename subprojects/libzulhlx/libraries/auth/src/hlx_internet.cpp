#include "auth/hlx_internet.h"

#include "auth/hlx_ap.h"
#include "auth/hlx_netcheck.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "os/os_thread.h"
#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"

#include <algorithm>
#include <cstring>

namespace {

HlxInternetConnect *sContext;
u32 sPriority = HLX_CONNECT_PRIORITY;
s32 sSavedError;
u32 sShortcut;
bool sTestRunning;
HlxApFallbackOutput sFallbackOut;
void (*sSleep)(u32) = nullptr;

void *Allocate(u32, u32 size)
{
    return HLX_AllocAligned(HLX_ALLOC_AP_CONNECT, size, 32);
}

void Release(u32, void *block, u32)
{
    HLX_Free(HLX_ALLOC_AP_CONNECT, block);
}

void *TestAllocate(u32, u32 size)
{
    return HLX_Alloc(HLX_ALLOC_INTERNAL, size);
}

void TestRelease(u32, void *block, u32)
{
    HLX_Free(HLX_ALLOC_INTERNAL, block);
}

HlxApConfig MakeConfig(const HlxInternetConnect &c)
{
    return { Allocate, Release, static_cast<u8>(c.connectMode), static_cast<u8>(c.connectOption), 0,
        static_cast<u8>(sShortcut != 0 ? 1 : 0) };
}

void Sleep10()
{
    if (sSleep != nullptr) {
        sSleep(10);
    } else {
        OS_Sleep(10);
    }
}

// Bounded: a machine whose teardown never ends must not hang the game.
constexpr u32 kTeardownSteps = 3000;

void TearDownWaiting()
{
    for (u32 i = 0; i < kTeardownSteps && HLXi_ApTeardownStep() == 0; i++) {
        Sleep10();
    }
}

void Reinitialise(HlxInternetConnect &c)
{
    const u16 mode = c.connectMode;
    std::memset(&c, 0, sizeof c);
    c.connectMode = mode;
    c.connectOption = 1;
    c.status = HLX_INTERNET_INITIALISED;
}

// The kind of the access point for the error codes: 99 when unknown.
s32 LinkKind()
{
    const u8 type = HLXi_ApGetApType();
    return type < 100 ? type : 99;
}

// The manager keeps a link in its idle phase here (the access point is
// joined at once) or in its connected one, and the socket layer runs on it.
bool LinkUp()
{
    const u32 phase = WCM_GetPhase();
    return (phase == WCM_PHASE_IDLE || phase == WCM_PHASE_CONNECTED) && SOCL_Running();
}

// The manager's sampled level when it holds the connection; else the
// joined access point's level on the manager's scale.
u32 LevelOfLink()
{
    if (WCM_GetPhase() == WCM_PHASE_CONNECTED) {
        return std::min<u32>(WCM_GetLinkLevel(), 3);
    }
    HlxApInfo chosen {};
    if (HLXi_ApGetChosen(&chosen) == 0) {
        return 0;
    }
    return chosen.level > 27 ? 3 : chosen.level >= 22 ? 2 : chosen.level >= 16 ? 1 : 0;
}

void StartFallback(HlxInternetConnect &c)
{
    std::memset(&sFallbackOut, 0, sizeof sFallbackOut);
    const HlxApConfig config = MakeConfig(c);
    // A search that cannot start has found nothing: the failure is reported.
    c.fallbackPhase = HLXi_StartFallbackScan(&config, &sFallbackOut) == 1 ? HLX_FALLBACK_SCANNING
                                                                           : HLX_FALLBACK_NOTHING;
    c.apResult = 0;
}

void StepNormal(HlxInternetConnect &c)
{
    if (c.status == HLX_INTERNET_CONNECTING) {
        c.apResult = HLXi_ApProcess();
    }
}

void StepScanning(HlxInternetConnect &c)
{
    c.apResult = 0;
    const s32 next = HLXi_StepFallbackScan();
    if (next == HLX_FALLBACK_FOUND || next == HLX_FALLBACK_NOTHING) {
        c.fallbackPhase = static_cast<u32>(next);
    }
}

void StepFound(HlxInternetConnect &c)
{
    HLXi_ReleaseFallbackScan();
    std::memset(&c.fallbackAp, 0, sizeof c.fallbackAp);
    std::memcpy(c.fallbackAp.ssid, sFallbackOut.ssid, sizeof c.fallbackAp.ssid);
    std::memcpy(c.fallbackAp.key, sFallbackOut.key, sizeof c.fallbackAp.key);
    c.fallbackAp.keyType = sFallbackOut.keyType;
    std::memcpy(c.fallbackApId, sFallbackOut.spotInfo, 10);
    c.fallbackPhase = HLX_FALLBACK_NONE;
    char ssid[33] {};
    std::memcpy(ssid, c.fallbackAp.ssid, 32);
    HLX_ConnectToAccessPointAsync(ssid, c.fallbackAp.key, c.fallbackAp.keyType, c.fallbackApId, 8);
}

void StepNothing(HlxInternetConnect &c)
{
    HLXi_ReleaseFallbackScan();
    c.apResult = -1;
    c.final = 1;
}

void StepReported(HlxInternetConnect &)
{
}

using ConnectStep = void (*)(HlxInternetConnect &);
const ConnectStep kConnectSteps[] = { StepNormal, StepScanning, StepFound, StepNothing, StepReported };

u32 Fail(HlxInternetConnect &c, u32 errorClass, s32 code, u16 status)
{
    HLXi_SetError(errorClass, code);
    c.status = status;
    return status;
}

} // namespace

void HLX_InitInternetConnect(HlxInternetConnect *context, u32 mode, u32, u32 priority)
{
    if (sContext != nullptr || context == nullptr) {
        return;
    }
    std::memset(context, 0, sizeof *context);
    context->connectMode = static_cast<u16>(mode);
    context->connectOption = 1;
    context->status = HLX_INTERNET_INITIALISED;
    sPriority = priority;
    sSavedError = 0;
    sContext = context;
}

void HLX_InitInternetConnectDefault(HlxInternetConnect *context)
{
    HLX_InitInternetConnect(context, HLX_CONNECT_DEFAULT_MODE, 0, HLX_CONNECT_PRIORITY);
}

void HLX_ConnectInternetAsync()
{
    if (sContext == nullptr) {
        HLXi_SetError(HLX_ERROR_FATAL, HLX_CONNECT_ERROR_START);
        return;
    }
    HlxInternetConnect &c = *sContext;
    if (c.status != HLX_INTERNET_INITIALISED) {
        return;
    }
    const HlxApConfig config = MakeConfig(c);
    if (HLXi_ApStart(&config) == 0) {
        HLXi_SetError(HLX_ERROR_FATAL, HLX_CONNECT_ERROR_START);
        return;
    }
    c.status = HLX_INTERNET_CONNECTING;
}

s32 HLX_ConnectToAccessPointAsync(const char *ssid, const u8 *key, u32 keyType, const u8 *apId, u32 length)
{
    HLX_ConnectInternetAsync();
    if (sContext == nullptr) {
        return 0;
    }
    sContext->final = 1;
    const u32 status = HLX_GetInternetConnectStatus();
    if (status != HLX_INTERNET_CONNECTING) {
        return static_cast<s32>(status);
    }
    HLXi_ApSetFixedAccessPoint(ssid, key, keyType, apId, static_cast<u8>(length));
    return HLX_INTERNET_CONNECTING;
}

void HLX_ProcessInternetConnect()
{
    if (sContext == nullptr) {
        return;
    }
    HlxInternetConnect &c = *sContext;
    kConnectSteps[c.fallbackPhase <= HLX_FALLBACK_REPORTED ? c.fallbackPhase : u32(HLX_FALLBACK_REPORTED)](c);
}

// The status read while no connect context exists: none, unless a caller
// that reached the internet another way (the presence checks on a host
// network) said so.
static u32 sStatusWithoutContext = HLX_INTERNET_NONE;

void HLXi_SetInternetConnectStatus(u32 status)
{
    sStatusWithoutContext = status;
}

u32 HLX_GetInternetConnectStatus()
{
    if (sContext == nullptr) {
        return sStatusWithoutContext;
    }
    HlxInternetConnect &c = *sContext;
    switch (c.fallbackPhase) {
    case HLX_FALLBACK_SCANNING:
    case HLX_FALLBACK_FOUND:
        return HLX_INTERNET_CONNECTING;
    case HLX_FALLBACK_NOTHING:
        HLX_ProcessInternetConnect();
        HLXi_SetError(5, sSavedError);
        c.status = HLX_INTERNET_FAILED;
        c.fallbackPhase = HLX_FALLBACK_REPORTED;
        return HLX_INTERNET_FAILED;
    case HLX_FALLBACK_REPORTED:
        return HLX_INTERNET_FAILED;
    default:
        break;
    }
    if (c.status == HLX_INTERNET_INITIALISED) {
        return HLX_INTERNET_INITIALISED;
    }
    // A failure already reported stays so: evaluating again must not
    // restart the fallback search or record the error twice.
    if (c.status == HLX_INTERNET_FAILED || c.status == HLX_INTERNET_FAILED_FATALLY) {
        return c.status;
    }
    const s32 s = HLXi_ApGetStatus();
    // Once connected, a link that went away ends the connection (class 5);
    // a clean-up taking it down is no loss.
    if (c.connectedOnce != 0 && c.status != HLX_INTERNET_CLEANUP_REQUESTED && (s != 5 || !LinkUp())) {
        return Fail(c, 5, -(HLX_ERROR_BASE_LINK_LOST + LinkKind()), HLX_INTERNET_FAILED);
    }
    if (s == 5) {
        c.status = HLX_INTERNET_CONNECTED;
        c.connectedOnce = 1;
        c.final = 1;
        return HLX_INTERNET_CONNECTED;
    }
    if (s >= 0) {
        return HLX_INTERNET_CONNECTING;
    }
    if (s >= -10) {
        return Fail(c, HLX_ERROR_FATAL, HLX_CONNECT_ERROR_START, HLX_INTERNET_FAILED_FATALLY);
    }
    if (c.final != 0) {
        const s32 code = sSavedError != 0 && sSavedError < s ? sSavedError : s;
        return Fail(c, 5, code, HLX_INTERNET_FAILED);
    }
    sSavedError = s;
    TearDownWaiting();
    Reinitialise(c);
    StartFallback(c);
    return HLX_INTERNET_CONNECTING;
}

u32 HLX_IsInternetConnectDone()
{
    if (sContext == nullptr || sContext->apResult == 0) {
        return 0;
    }
    if (sContext->status != HLX_INTERNET_FAILED && sContext->status != HLX_INTERNET_FAILED_FATALLY) {
        sContext->status = HLX_INTERNET_RESULT_PENDING;
    }
    HLX_GetInternetConnectStatus();
    return sContext->final;
}

void HLX_CleanupInternetConnect()
{
    if (sContext == nullptr) {
        return;
    }
    if (sContext->status != HLX_INTERNET_INITIALISED) {
        TearDownWaiting();
    }
    HLXi_ReleaseFallbackScan();
    sContext = nullptr;
}

u32 HLX_CleanupInternetConnectAsync()
{
    if (sContext == nullptr) {
        return 1;
    }
    if (sContext->status == HLX_INTERNET_FAILED_FATALLY) {
        return 0;
    }
    sContext->status = HLX_INTERNET_CLEANUP_REQUESTED;
    if (HLXi_ApTeardownStep() == 0) {
        return 0;
    }
    HLXi_ReleaseFallbackScan();
    sContext = nullptr;
    return 1;
}

u32 HLX_IsLinkLost()
{
    return sContext != nullptr && sContext->status == HLX_INTERNET_LINK_LOST ? 1 : 0;
}

u32 HLXi_CheckLinkLost()
{
    HLX_ProcessInternetConnect();
    // The evaluation is where a lost link is noticed (it then reads 7).
    if (sContext != nullptr && sContext->status == HLX_INTERNET_CONNECTED) {
        HLX_GetInternetConnectStatus();
    }
    if (HLX_IsLinkLost() == 0) {
        return 0;
    }
    HLXi_SetError(8, -(HLX_ERROR_BASE_LINK_LOST + LinkKind()));
    return 1;
}

u32 HLX_GetLinkLevel()
{
    if (sContext == nullptr || sContext->status != HLX_INTERNET_CONNECTED) {
        return 0;
    }
    return LinkUp() ? LevelOfLink() : 0;
}

u32 HLX_GetApInfo(HlxApInfoRecord *record)
{
    if (record == nullptr) {
        return 0;
    }
    std::memset(record, 0, sizeof *record);
    record->digit = 255;
    if (sContext == nullptr || sContext->status != HLX_INTERNET_CONNECTED) {
        return 0;
    }
    record->kind = static_cast<u32>(LinkKind());
    u8 spot[10];
    if (HLXi_ApGetSpotInfo(spot) == 1 && spot[0] >= '0' && spot[0] <= '9') {
        record->digit = spot[0] - '0';
        std::memcpy(record->spotInfo, spot + 1, sizeof record->spotInfo);
    }
    HlxApInfo chosen {};
    if (HLXi_ApGetChosen(&chosen) == 1) {
        if (record->kind <= 2) {
            std::memcpy(record->ssid, chosen.ssid, std::min<size_t>(chosen.ssidLength, 32));
        }
        std::memcpy(record->bssid, chosen.bssid, sizeof record->bssid);
    }
    return 1;
}

u32 HLX_GetDroppedPacketCount()
{
    return SOC_GetDroppedForSpace();
}

u32 HLX_CheckServiceAccessPoint(const u8 *ssid, u32 length)
{
    return ssid != nullptr && length == 32 ? static_cast<u32>(HLXi_ApIsShopSsid(ssid, length)) : 0;
}

void HLX_EnableConnectionTestShortcut(u32 flag)
{
    sShortcut = flag;
}

u32 HLX_StartConnectionTest(u32 option)
{
    if (sContext == nullptr || sContext->status != HLX_INTERNET_CONNECTED || sTestRunning) {
        return 0;
    }
    HLXi_NetcheckSetAcceptHotspot(option);
    static const HlxNetcheckHooks kHooks { TestAllocate, TestRelease, nullptr };
    if (HLXi_NetcheckStart(&kHooks) != 0) {
        return 0;
    }
    sTestRunning = true;
    return 1;
}

u32 HLX_ProcessConnectionTest()
{
    if (!sTestRunning) {
        return 0;
    }
    const s32 result = HLXi_NetcheckGetResult();
    if (result == HLX_NETCHECK_RUNNING) {
        return 1;
    }
    HLXi_NetcheckCleanup();
    sTestRunning = false;
    if (result == HLX_NETCHECK_CONNECTED) {
        return 2;
    }
    HLXi_SetError(8, -(HLX_ERROR_BASE_LINK_LOST + 100 + result));
    return 3;
}

void HLXi_InternetSetSleepForTests(void (*sleep)(u32 milliseconds))
{
    sSleep = sleep;
}
