/*
 * Logs in to the authentication server on a worker thread, with one login at a time held in a
 * context from the caller's allocator. HLXi_AuthStart builds and sends the first request, then
 * starts the thread, which waits for each reply, turns it into a code and either ends or pauses
 * and sends again. The caller polls the state, reads the result and calls HLXi_AuthCleanup, which
 * has to come before the next start. sLock covers building, aborting and the state, so an abort
 * cannot meet a half-built request.
 */
#include "auth/hlx_auth.h"

#include "base/hlx_date.h"
#include "base/hlx_server_clock.h"
#include "base/hlx_settings.h"
#include "os/os_mutex.h"
#include "rtc/rtc.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <atomic>
#include <cstring>

namespace {

const char kThreadName[] = "HLXi_Auth_Thread";
const char kSourceName[] = "subprojects/libzulhlx/libraries/auth/src/hlx_auth";
constexpr u32 kThreadPriority = 16;
constexpr u32 kStackSize = 4096;
constexpr u32 kStoreWorkSize = 1823;
constexpr u32 kPauseStepMs = 100;
// A cookie of up to 64 characters is accepted but cut to its first 43: one of 50 loses 7, and one
// of 65 is not taken at all.
constexpr u32 kCookieLimit = 65;
constexpr u32 kCookieKept = 43;

// What became of one reply. After the last attempt AuthThread stores the outcome as the state
// itself, so these numbers share their range with the HLX_AUTH_ states and must not clash with
// them.
enum Outcome : s32 {
    kOutcomeNoWork = 2,
    kOutcomeUnusable = 14,
    kOutcomeNotStored = 15,
    kOutcome104 = 16,
    kOutcome108 = 17,
    kOutcomeRefused = 18,
    kOutcomeDone = 21,
};

// The thread and its stack live inside this block, so it may be freed only after the thread has
// been joined. state and abortFlag are read and written from both sides.
struct AuthContext {
    s32 state; // atomic
    HlxAuthResult result;
    u16 screenName[HLX_AUTH_SCREEN_NAME_UNITS + 1];
    char gsbrcd[HLX_AUTH_GSBRCD_LENGTH + 1];
    HlxHttpAllocFn allocate;
    HlxHttpFreeFn free;
    HlxHttpRequest *request;
    OsThread thread;
    u8 threadMade;
    u32 abortFlag; // atomic
    u8 stack[kStackSize];
};

char sUrl[HLX_HTTP_URL_SIZE];
// Stays false while sUrl holds the configured address, so HLXi_AuthGetUrl copies it afresh on each
// call.
bool sUrlSet;
HlxHttpParams sParams;
AuthContext *sContext;
OsMutex sLock;
bool sLockMade;
u32 sPauseMs = HLX_AUTH_RETRY_PAUSE_MS;
s32 sTimeoutMs = HLX_AUTH_TIMEOUT_MS;

class Locked {
public:
    Locked() { OS_LockMutex(&sLock); }
    ~Locked() { OS_UnlockMutex(&sLock); }
};

void SetState(AuthContext *c, s32 state)
{
    Locked lock;
    std::atomic_ref<s32>(c->state).store(state);
}

bool Aborted(AuthContext *c)
{
    return std::atomic_ref<u32>(c->abortFlag).load() != 0;
}

// Decodes label into text of at most limit characters; false when it is
// missing, malformed or longer.
bool DecodedText(HlxHttpRequest *r, const char *label, char *text, u32 limit)
{
    if (HLXi_HttpGetResult(r, label) == nullptr) {
        return false;
    }
    return HLXi_HttpGetDecodedResult(r, label, text, limit + 1) >= 0;
}

bool IsDecimal(const char *text, s32 *value)
{
    // Empty text is no number. The value is written only once all characters have passed, so the
    // caller's starting value survives a failure.
    if (text[0] == '\0') {
        return false;
    }
    s32 v = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + (*p - '0');
    }
    *value = v;
    return true;
}

u32 StoreNewUserId(AuthContext *c)
{
    void *work = c->allocate("ALLOC storework", kStoreWorkSize);
    if (work == nullptr) {
        return kOutcomeNoWork;
    }
    // The identity block is saved before the confirming call, so that a failed write can be undone
    // in memory. The confirming works on a copy of the login record, which replaces the record
    // only on success.
    u8 before[HLX_IDENTITY_BLOCK_SIZE];
    HLX_GetIdentityBlock(before);
    HlxIdentity confirmed = *HLXi_AuthLoginRecord();
    const u32 stored = HLX_ConfirmIdentity(&confirmed, work);
    c->free("FREE storework", work, kStoreWorkSize);
    // What memory holds follows what firmware.bin holds: an account that
    // was not written is not taken as made.
    if (stored == 0) {
        HLXi_SetIdentityBlock(before);
    } else {
        *HLXi_AuthLoginRecord() = confirmed;
    }
    return stored != 0 ? kOutcomeDone : kOutcomeNotStored;
}

void TakeReplyTexts(AuthContext *c)
{
    HlxHttpRequest *r = c->request;
    HlxAuthResult &res = c->result;
    // Cleared first, so a retry shows no text of an earlier reply and a missing label leaves an
    // empty string.
    res.token[0] = res.locator[0] = res.challenge[0] = res.datetime[0] = res.cookie[0] = '\0';
    // A value past its room leaves its text empty.
    if (!DecodedText(r, "token", res.token, sizeof res.token - 1)) {
        res.token[0] = '\0';
    }
    if (!DecodedText(r, "locator", res.locator, sizeof res.locator - 1)) {
        res.locator[0] = '\0';
    }
    if (!DecodedText(r, "challenge", res.challenge, sizeof res.challenge - 1)) {
        res.challenge[0] = '\0';
    }
    if (!DecodedText(r, "datetime", res.datetime, sizeof res.datetime - 1)) {
        res.datetime[0] = '\0';
    }
    const char *cookie = HLXi_HttpGetResult(r, "Set-Cookie");
    if (cookie != nullptr && std::strlen(cookie) < kCookieLimit) {
        std::strncpy(res.cookie, cookie, kCookieKept);
        res.cookie[kCookieKept] = '\0';
    }
}

// The reply of a request that ended with status 8: sets the code and gives
// the outcome.
s32 HandleReply(AuthContext *c)
{
    HlxHttpRequest *r = c->request;
    HlxAuthResult &res = c->result;
    if (HLXi_HttpParseResult(r, 0) == 0) {
        res.code = 20100;
        return kOutcomeUnusable;
    }
    // The clock is synchronised before the HTTP status is judged, so an error reply with a date
    // serves too.
    if (const char *date = HLXi_HttpGetResult(r, "Date")) {
        HLXi_AuthSyncClock(date);
    }
    s32 http = 0;
    const char *status = HLXi_HttpGetResult(r, "httpresult");
    if (status == nullptr || !IsDecimal(status, &http) || http != 200) {
        // Status 404 gives 23404 and 1234 gives 23999. A missing or non-numeric status leaves http
        // at 0 and gives 23000.
        res.code = 23000 + (http > 999 ? 999 : http);
        return kOutcomeUnusable;
    }
    s32 number = 0;
    res.returncd[0] = '\0';
    // At most three digits are accepted, which keeps the code within 20000 to 20999: "002" gives
    // 20002 and "104" gives 20104.
    if (!DecodedText(r, "returncd", res.returncd, 3) || !IsDecimal(res.returncd, &number)) {
        res.returncd[0] = '\0';
        res.code = 20101;
        return kOutcomeUnusable;
    }
    res.code = 20000 + number;
    // Numbers below 100 count as success and bring the reply texts; 100 and above are refusals, of
    // which 104 and 108 have outcomes of their own.
    if (number < 100) {
        TakeReplyTexts(c);
        HLXi_SetAccountResult(number == 40 ? 2 : 1);
    }
    // This code ends in success only when the new account has also been stored; otherwise the
    // thread tries again.
    if (res.code == 20002) {
        const u32 outcome = StoreNewUserId(c);
        if (outcome == kOutcomeNoWork) {
            res.code = 20100;
        }
        return static_cast<s32>(outcome);
    }
    if (res.code < 20100) {
        return kOutcomeDone;
    }
    if (res.code == 20104) {
        return kOutcome104;
    }
    if (res.code == 20108) {
        return kOutcome108;
    }
    return kOutcomeRefused;
}

// The pause between attempts, in steps that notice an abort; false when
// one came.
bool Pause(AuthContext *c)
{
    for (u32 slept = 0; slept < sPauseMs; slept += kPauseStepMs) {
        if (Aborted(c)) {
            return false;
        }
        // The last step is cut to what is left: a pause of 250 ms sleeps 100, 100 and 50.
        OS_Sleep(sPauseMs - slept < kPauseStepMs ? sPauseMs - slept : kPauseStepMs);
    }
    return !Aborted(c);
}

// false when the thread is to end (the state is then set).
bool Retry(AuthContext *c, u32 reread)
{
    if (!Pause(c)) {
        c->result.code = -20100;
        SetState(c, HLX_AUTH_ABORTED);
        return false;
    }
    // Tearing down and rebuilding under one lock keeps HLXi_AuthAbort away from the request
    // meanwhile. An abort that came just before is caught by the flag check at the end of the
    // build. The state is stored directly below because SetState would take the lock again.
    Locked lock;
    HLXi_HttpCleanup(c->request);
    if (HLXi_AuthBuildRequest(reread) != 0) {
        c->result.code = -20100;
        std::atomic_ref<s32>(c->state).store(HLX_AUTH_BUILD_FAILED);
        return false;
    }
    return true;
}

void AuthThread(void *argument)
{
    auto *c = static_cast<AuthContext *>(argument);
    // Each round waits for a request that is already running, sent by HLXi_AuthStart or by Retry.
    // One counter serves both kinds of failure: a request without a reply ends the login at the
    // fourth attempt, an unwanted reply at the third.
    for (u32 attempt = 0;; ++attempt) {
        HLXi_HttpJoin(c->request);
        const s32 status = HLXi_HttpGetStatus(c->request);
        u32 reread = 1;
        if (status != HLX_HTTP_COMPLETE) {
            c->result.code = -20100;
            if (status == HLX_HTTP_ABORTED || Aborted(c)) {
                SetState(c, HLX_AUTH_ABORTED);
                return;
            }
            if (attempt > 2) {
                SetState(c, status == HLX_HTTP_NOT_RESOLVED ? HLX_AUTH_NOT_RESOLVED : HLX_AUTH_NOT_REACHED);
                return;
            }
        } else {
            const s32 outcome = HandleReply(c);
            if (outcome == kOutcomeDone) {
                SetState(c, HLX_AUTH_DONE);
                return;
            }
            if (attempt > 1) {
                // A negative code marks a final failure: 20103 becomes -20103.
                c->result.code = -c->result.code;
                SetState(c, outcome);
                return;
            }
            // After outcome 104 the login record in memory is kept for the next request; the other
            // outcomes have it read from the stored identity again.
            reread = outcome == kOutcome104 ? 0 : 1;
        }
        if (!Retry(c, reread)) {
            return;
        }
    }
}

bool ReadNumber(const char *text, u32 digits, s32 *value)
{
    s32 v = 0;
    for (u32 i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

// Runs with sLock held by the caller and returns 0 once the request has been started. A failure
// can leave the request prepared, so cleaning it up falls to HLXi_AuthStart or HLXi_AuthCleanup.
u32 HLXi_AuthBuildRequest(u32 reread)
{
    AuthContext *c = sContext;
    if (c == nullptr) {
        return HLX_AUTH_NO_REQUEST;
    }
    HlxHttpRequest *r = c->request;
    sParams.url = HLXi_AuthGetUrl();
    sParams.method = HLX_HTTP_POST;
    sParams.replySize = HLX_AUTH_REPLY_SIZE;
    sParams.timeoutMs = sTimeoutMs;
    if (HLXi_HttpPrepare(r, &sParams) != 0) {
        return HLX_AUTH_NO_REQUEST;
    }
    if (reread == 1) {
        HLXi_AuthReadLoginRecord();
    }
    if (HLXi_AuthAddLoginFields(r, c->gsbrcd, c->screenName) != 0 || HLXi_HttpFinishRequest(r) != 0) {
        return HLX_AUTH_NO_REQUEST;
    }
    HLXi_HttpStart(r, 0);
    // An abort that came while the request was being built.
    if (Aborted(c)) {
        HLXi_HttpAbort(r);
    }
    return 0;
}

u32 HLXi_AuthSyncClock(const char *text)
{
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The length is checked first, which makes the fixed offsets valid: day at 5, month at 8, year
    // at 12, time from 17. Weekday and zone name are not looked at.
    if (text == nullptr || std::strlen(text) != 29 || text[7] != ' ' || text[11] != ' ' || text[16] != ' '
        || text[25] != ' ' || text[19] != ':' || text[22] != ':') {
        return 0;
    }
    RtcDate server {};
    RtcTime serverTime {};
    s32 year = 0;
    if (!ReadNumber(text + 5, 2, &server.day) || !ReadNumber(text + 12, 4, &year)
        || !ReadNumber(text + 17, 2, &serverTime.hour) || !ReadNumber(text + 20, 2, &serverTime.minute)
        || !ReadNumber(text + 23, 2, &serverTime.second)) {
        return 0;
    }
    server.month = 0;
    for (s32 m = 0; m < 12; ++m) {
        if (std::strncmp(text + 8, kMonths + 3 * m, 3) == 0) {
            // "Mar" matches at m = 2 and gives 3; a month of 0 afterwards means that no name
            // matched.
            server.month = m + 1;
        }
    }
    server.year = year - 2000;
    // Years 2000 to 2099 pass as 0 to 99, so 1999 gives -1 and is refused. The fields hold digits
    // only, so the time needs no lower bound.
    if (server.month == 0 || server.day < 1 || server.day > 31 || server.year < 0 || server.year > 99
        || serverTime.hour > 23 || serverTime.minute > 59 || serverTime.second > 59) {
        return 0;
    }
    RtcDate date {};
    RtcTime time {};
    if (RTC_GetDateTime(&date, &time) != RTC_RESULT_SUCCESS) {
        return 0;
    }
    const s64 serverSeconds = HLXi_DateTimeToSeconds(&server, &serverTime);
    const s64 deviceSeconds = HLXi_DateTimeToSeconds(&date, &time);
    if (serverSeconds < 0 || deviceSeconds < 0) {
        return 0;
    }
    // The device clock is not changed; only the difference is kept. A device at 1060 s and a
    // server at 1000 s give 60, to be taken off device time.
    HLXi_SetServerClock(deviceSeconds - serverSeconds, deviceSeconds);
    return 1;
}

void HLXi_AuthSetUrl(const char *url)
{
    std::memset(sUrl, 0, sizeof sUrl);
    if (url != nullptr) {
        std::strncpy(sUrl, url, sizeof sUrl - 1);
    }
    sUrlSet = true;
}

const char *HLXi_AuthGetUrl()
{
    // Until the online library chooses an endpoint, the configured one.
    if (!sUrlSet) {
        HLXi_AuthSetUrl(SIM_GetOptions()->onlineAuthUrl);
        // HLXi_AuthSetUrl has just set the flag; clearing it keeps the configured address from
        // counting as a chosen one.
        sUrlSet = false;
    }
    return sUrl;
}

void HLXi_AuthSetTimingsForTests(u32 pauseMs, s32 timeoutMs)
{
    // 0 brings back the default, so a pause or timeout of 0 cannot be asked for.
    sPauseMs = pauseMs != 0 ? pauseMs : HLX_AUTH_RETRY_PAUSE_MS;
    sTimeoutMs = timeoutMs != 0 ? timeoutMs : HLX_AUTH_TIMEOUT_MS;
}

u32 HLXi_AuthStart(const HlxAuthParams *params, HlxHttpRequest *request)
{
    if (!sLockMade) {
        OS_InitMutex(&sLock);
        sLockMade = true;
    }
    // A login that has not been cleaned up blocks a new one. Missing parameters and a failed
    // allocation give the same answer.
    if (sContext != nullptr || params == nullptr || request == nullptr || params->allocate == nullptr
        || params->free == nullptr) {
        return HLX_AUTH_BUSY;
    }
    auto *c = static_cast<AuthContext *>(params->allocate("HLXAuth", sizeof(AuthContext)));
    if (c == nullptr) {
        return HLX_AUTH_BUSY;
    }
    std::memset(static_cast<void *>(c), 0, sizeof *c);
    // -1 lies outside the valid codes, so HLXi_AuthGetResult gives -20998 until a reply or failure
    // sets one. The zeroed block also ends the texts copied below, which are cut one short of
    // their arrays.
    c->result.code = -1;
    for (u32 i = 0; params->screenName != nullptr && i < HLX_AUTH_SCREEN_NAME_UNITS && params->screenName[i] != 0;
         ++i) {
        c->screenName[i] = params->screenName[i];
    }
    if (params->gsbrcd != nullptr) {
        std::strncpy(c->gsbrcd, params->gsbrcd, HLX_AUTH_GSBRCD_LENGTH);
    }
    c->allocate = params->allocate;
    c->free = params->free;
    c->request = request;
    sParams.allocate = params->allocate;
    sParams.free = params->free;
    sContext = c;
    {
        Locked lock;
        // The first request is built before the thread exists, so a failure here needs no join and
        // the context can be freed at once.
        if (HLXi_AuthBuildRequest(1) != 0) {
            HLXi_HttpCleanup(request);
            sContext = nullptr;
            c->free("HLXauth", c, sizeof *c);
            return HLX_AUTH_NO_REQUEST;
        }
    }
    // The stack is given by its upper end, as it grows downwards.
    OS_CreateNamedThread(&c->thread, AuthThread, c, c->stack + kStackSize, kStackSize, kThreadPriority, kThreadName,
        kSourceName, __LINE__);
    c->threadMade = 1;
    OS_WakeupThreadAndWait(&c->thread);
    return HLX_AUTH_STARTED;
}

s32 HLXi_AuthGetState()
{
    if (sContext == nullptr) {
        return HLX_AUTH_NO_CONTEXT;
    }
    Locked lock;
    return std::atomic_ref<s32>(sContext->state).load();
}

void HLXi_AuthGetResult(HlxAuthResult *result)
{
    if (sContext == nullptr) {
        std::memset(result, 0, sizeof *result);
    } else {
        *result = sContext->result;
    }
    const s32 code = result->code;
    // Covers a missing context, whose zeroed result has code 0, as well as a login that has no
    // code yet.
    if (!(code >= 20000 && code <= 29999) && !(code >= -29999 && code <= -20000)) {
        result->code = -20998;
    }
}

u32 HLXi_AuthAbort()
{
    AuthContext *c = sContext;
    if (c == nullptr) {
        return 0;
    }
    {
        // The flag is set before the request is aborted, so a thread between two attempts sees it
        // too. The lock must be released before the join, because the thread takes it to store its
        // last state.
        Locked lock;
        std::atomic_ref<u32>(c->abortFlag).store(1);
        HLXi_HttpAbort(c->request);
    }
    HLXi_AuthJoin();
    return 1;
}

void HLXi_AuthJoin()
{
    if (sContext != nullptr && sContext->threadMade != 0) {
        OS_JoinThread(&sContext->thread);
    }
}

void HLXi_AuthCleanup()
{
    AuthContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    // A thread that is still running is aborted first, so the join does not have to wait for
    // further attempts.
    if (c->threadMade != 0 && OS_IsThreadTerminated(&c->thread) == 0) {
        HLXi_AuthAbort();
    }
    HLXi_AuthJoin();
    HLXi_HttpCleanup(c->request);
    sContext = nullptr;
    // Comes last, since the thread object and the stack are part of this block.
    c->free("HLXauth", c, sizeof *c);
}
