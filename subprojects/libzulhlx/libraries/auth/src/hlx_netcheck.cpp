// The connection test and the hotspot login (hlx_netcheck.h): the test's
// thread fetches the connection-test page; a 302 has the caught page parsed
// by the authentication service, logs in where it says and tries again.
#include "auth/hlx_netcheck.h"

#include "auth/hlx_auth.h"
#include "auth/hlx_auth_http.h"
#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr u32 kStackSize = 4096;
constexpr u32 kPriority = 16;
constexpr u32 kCategory = 8;
constexpr u32 kPageReply = 4096;
constexpr u32 kMessageReply = 512;
constexpr s32 kTimeoutMs = 20000;
constexpr s32 kParseTimeoutMs = 40000;
constexpr s32 kLoginTimeoutMs = 120000;
constexpr u32 kWaitCapMs = 180000;
constexpr u32 kSleepStepMs = 100;
constexpr u32 kPollMs = 5;

// An owned, terminated string. size counts the terminator, since the release hook is handed the
// block's full size; null bytes mean nothing is held.
struct Text {
    char *bytes;
    u32 size;
};

// Everything one test needs, in a single hook-allocated block. The worker's stack is part of it,
// so the block can only be released after the thread has been joined. result and detail are atomic
// because callers poll them while the worker writes.
struct NetcheckContext {
    u8 stack[kStackSize];
    std::atomic<s32> result;
    std::atomic<s32> detail;
    HlxNetcheckHooks hooks;
    Text page302;
    // Holds the hotspot's reply between passes; non-null also means the login has been done once,
    // which decides how Pass treats another 302.
    Text answer;
    Text url;
    Text data;
    Text wait;
    OsThread thread;
    bool threadCreated;
    std::atomic<bool> aborting;
};

NetcheckContext *sContext;
// One request object serves the page fetch, the parse, the login and the answer in turn; it is
// cleaned up before it is prepared again.
HlxHttpRequest *sRequest;
HlxNetcheckHooks sHooks; // the running test's, for the request's tagged blocks
HlxHttpParams sParams;
std::mutex sUrlLock;
std::string sUrl;
std::atomic<u32> sAcceptHotspot;
void (*sSleep)(u32 milliseconds);

void *TagAllocate(const char *, u32 size)
{
    return sHooks.allocate(kCategory, size);
}

void TagFree(const char *, void *block, u32 size)
{
    if (block != nullptr) {
        sHooks.release(kCategory, block, size);
    }
}

// Resetting to empty makes a second call do nothing, which lets both the worker's exit and
// HLXi_NetcheckCleanup free the same texts.
void FreeText(Text &t)
{
    TagFree(nullptr, t.bytes, t.size);
    t = {};
}

// Copies length bytes and adds a terminator, so a 5-byte text takes a 6-byte block. An empty
// source still yields a non-null block, while a failed allocation leaves t.bytes null.
bool CopyText(Text &t, const char *from, u32 length)
{
    t.bytes = static_cast<char *>(TagAllocate(nullptr, length + 1));
    if (t.bytes == nullptr) {
        return false;
    }
    t.size = length + 1;
    std::memcpy(t.bytes, from, length);
    t.bytes[length] = '\0';
    return true;
}

// Decimal text: false when out of the integer range; text that is not a
// number reads as 0.
bool ReadNumber(const char *text, s32 *out)
{
    *out = 0;
    if (text == nullptr) {
        return true;
    }
    s64 value = 0;
    for (const char *p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') {
            return true;
        }
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value never grows far enough to overflow 64 bits:
        // "2147483648" fails on its last digit.
        if (value > INT_MAX) {
            return false;
        }
    }
    *out = static_cast<s32>(value);
    return true;
}

// Prepared from the shared parameters; false (result 1) when that failed.
bool Prepare(NetcheckContext *c, const char *url, s32 method, u32 replySize, s32 timeoutMs)
{
    sParams = { url, method, replySize, TagAllocate, TagFree, 0, timeoutMs };
    if (HLXi_HttpPrepare(sRequest, &sParams) != 0) {
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_PREPARE_FAILED);
        return false;
    }
    return true;
}

// Reading the record and adding its fields fail with the same result. Like AddField, this cleans
// the request up itself, so callers chain these with && and just stop.
bool AddDeviceFields(NetcheckContext *c)
{
    HlxAuthDeviceRecord device;
    if (HLXi_AuthReadDeviceRecord(&device) == 0 || HLXi_AuthAddDeviceFields(sRequest, &device, 1) == 0) {
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_FIELD_FAILED);
        return false;
    }
    return true;
}

bool AddField(NetcheckContext *c, const char *name, const char *value, u32 length)
{
    if (HLXi_HttpAddField(sRequest, name, value, length) != 0) {
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_FIELD_FAILED);
        return false;
    }
    return true;
}

// Finishes and runs the prepared request to its end: its status, or -1
// when finishing failed (result 1 set).
s32 Run(NetcheckContext *c)
{
    if (HLXi_HttpFinishRequest(sRequest) != 0) {
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_PREPARE_FAILED);
        return -1;
    }
    HLXi_HttpStart(sRequest, kPriority - 1);
    // Only this thread touches the request: an abort is passed on from here.
    while (HLXi_HttpIsRunning(sRequest) != 0) {
        if (c->aborting.load()) {
            HLXi_HttpAbort(sRequest);
        }
        OS_Sleep(kPollMs);
    }
    HLXi_HttpJoin(sRequest);
    return HLXi_HttpGetStatus(sRequest);
}

// A transport outcome: true when the request completed (status 8); else
// the request is cleaned up and the result is 3.
bool Completed(NetcheckContext *c, s32 status)
{
    if (status == HLX_HTTP_COMPLETE) {
        return true;
    }
    // A negative status is Run's own failure, with the request already cleaned up and the result
    // stored; writing 3 here would hide it.
    if (status >= 0) {
        HLXi_HttpCleanup(sRequest);
        if (status == HLX_HTTP_NOT_RESOLVED) {
            c->detail.store(HLX_NETCHECK_DETAIL_UNRESOLVED);
        }
        c->result.store(HLX_NETCHECK_TRANSPORT_FAILED);
    }
    return false;
}

// The result is stored last: a caller that sees it change from running finds the detail already in
// place.
void End(NetcheckContext *c, s32 result, s32 detail)
{
    HLXi_HttpCleanup(sRequest);
    c->detail.store(detail);
    c->result.store(result);
}

// The hotspot answer goes back to the authentication service.
void DeliverAnswer(NetcheckContext *c, const char *authUrl)
{
    // Reached from the second pass, when the page was still caught after a login. Whatever happens
    // here, the test ends without another try.
    c->detail.store(HLX_NETCHECK_DETAIL_ANSWERING);
    if (!Prepare(c, authUrl, HLX_HTTP_POST, kMessageReply, kTimeoutMs) || !AddDeviceFields(c)
        || !AddField(c, "action", "message", 7)
        || !AddField(c, "HotSpotResponse", c->answer.bytes, static_cast<u32>(std::strlen(c->answer.bytes)))) {
        FreeText(c->answer);
        return;
    }
    FreeText(c->answer);
    if (Completed(c, Run(c))) {
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_HOTSPOT_ANSWERED);
    }
}

// A console without an account makes one before anything is decided.
bool EnsureAccount(NetcheckContext *c)
{
    HLXi_AuthReadLoginRecord();
    if (HLXi_AuthLoginRecord()->authUserId != 0) {
        return true;
    }
    c->detail.store(HLX_NETCHECK_DETAIL_CREATING);
    const u16 noName[1] = { 0 };
    const HlxAuthParams params { noName, "", TagAllocate, TagFree };
    // The sign-in borrows the same request object, which is why Pass cleans it up before coming
    // here and why each way out after the start cleans it up again.
    if (HLXi_AuthStart(&params, sRequest) != 0) {
        HLXi_AuthCleanup();
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_AUTH_START_FAILED);
        return false;
    }
    // The abort is passed on from this thread, which owns the sign-in.
    while (HLXi_AuthGetState() == HLX_AUTH_RUNNING) {
        if (c->aborting.load()) {
            HLXi_AuthAbort();
        }
        OS_Sleep(10);
    }
    HLXi_AuthJoin();
    const s32 state = HLXi_AuthGetState();
    if (state != HLX_AUTH_DONE) {
        HlxAuthResult result;
        HLXi_AuthGetResult(&result);
        // After an abort the sign-in's code is not reported; NetcheckThread stores the aborted
        // detail instead.
        if (!c->aborting.load()) {
            c->detail.store(state == HLX_AUTH_NOT_RESOLVED ? HLX_NETCHECK_DETAIL_UNRESOLVED : result.code);
        }
        HLXi_AuthCleanup();
        HLXi_HttpCleanup(sRequest);
        c->result.store(HLX_NETCHECK_REFUSED);
        return false;
    }
    HLXi_AuthCleanup();
    HLXi_HttpCleanup(sRequest);
    return true;
}

// A decoded reply value in a block of its own; 0 missing or malformed, -1
// no memory.
s32 TakeDecoded(const char *label, Text &out)
{
    if (HLXi_HttpGetResult(sRequest, label) == nullptr) {
        return 0;
    }
    // Called with no buffer, the decoder reports the length only; the block gets one byte more for
    // the terminator. A 10-character value gives an 11-byte block.
    const s32 length = HLXi_HttpGetDecodedResult(sRequest, label, nullptr, 0);
    if (length < 0) {
        return 0;
    }
    out.bytes = static_cast<char *>(TagAllocate(nullptr, static_cast<u32>(length) + 1));
    if (out.bytes == nullptr) {
        return -1;
    }
    out.size = static_cast<u32>(length) + 1;
    if (HLXi_HttpGetDecodedResult(sRequest, label, out.bytes, out.size) < 0) {
        FreeText(out);
        return 0;
    }
    return 1;
}

// Has the caught page parsed: true with url, data and the wait in place
// when the login is to be tried.
bool ParseHotspot(NetcheckContext *c, const char *authUrl, u32 *waitMs)
{
    c->detail.store(HLX_NETCHECK_DETAIL_PARSING);
    // Read once, so a change of the flag during the exchange cannot mix two answers. With 1, three
    // outcomes count as connected: no connection to the service, HTTP 302 and return code 114.
    const u32 accept = sAcceptHotspot.load();
    const bool fields = Prepare(c, authUrl, HLX_HTTP_POST, kPageReply, kParseTimeoutMs) && AddDeviceFields(c)
        && AddField(c, "action", "parse", 5)
        && AddField(c, "HTML", c->page302.bytes, static_cast<u32>(std::strlen(c->page302.bytes)));
    FreeText(c->page302);
    if (!fields) {
        return false;
    }
    const s32 status = Run(c);
    if (status == HLX_HTTP_CONNECT_FAILED && accept == 1) {
        End(c, HLX_NETCHECK_CONNECTED, HLX_NETCHECK_DETAIL_CONNECTED);
        return false;
    }
    if (!Completed(c, status)) {
        return false;
    }
    s32 http = 0;
    if (HLXi_HttpParseResult(sRequest, 0) == 0 || !ReadNumber(HLXi_HttpGetResult(sRequest, "httpresult"), &http)) {
        End(c, HLX_NETCHECK_PARSE_FAILED, c->detail.load());
        return false;
    }
    if (http != 200) {
        if (accept == 1 && http == 302) {
            End(c, HLX_NETCHECK_CONNECTED, HLX_NETCHECK_DETAIL_CONNECTED);
        } else {
            End(c, HLX_NETCHECK_PARSE_FAILED, c->detail.load());
        }
        return false;
    }
    char code[4] = {};
    s32 returnCode = 0;
    if (HLXi_HttpGetResult(sRequest, "returncd") == nullptr
        || HLXi_HttpGetDecodedResult(sRequest, "returncd", code, sizeof code) <= 0 || !ReadNumber(code, &returnCode)) {
        End(c, HLX_NETCHECK_BAD_INSTRUCTIONS, c->detail.load());
        return false;
    }
    // Tested before the general rule, under which 114 would be a refusal: codes from 100 up
    // refuse, lower ones carry instructions.
    if (returnCode == 114 && accept == 1) {
        End(c, HLX_NETCHECK_CONNECTED, HLX_NETCHECK_DETAIL_CONNECTED);
        return false;
    }
    if (returnCode >= 100) {
        End(c, HLX_NETCHECK_REFUSED, c->detail.load());
        return false;
    }
    const s32 url = TakeDecoded("url", c->url);
    // data is only taken once url was. A failure leaves a block taken so far in the context, and
    // NetcheckThread frees it after the last pass.
    const s32 data = url == 1 ? TakeDecoded("data", c->data) : 0;
    if (url < 0 || data < 0) {
        End(c, HLX_NETCHECK_NO_MEMORY, c->detail.load());
        return false;
    }
    if (url == 0 || data == 0) {
        End(c, HLX_NETCHECK_BAD_INSTRUCTIONS, c->detail.load());
        return false;
    }
    *waitMs = 0;
    if (HLXi_HttpGetResult(sRequest, "wait") != nullptr) {
        const s32 wait = TakeDecoded("wait", c->wait);
        s32 seconds = 0;
        if (wait < 0) {
            End(c, HLX_NETCHECK_NO_MEMORY, c->detail.load());
            return false;
        }
        // ReadNumber takes text such as "5x" as 0, so the digits are checked first; an empty or
        // odd wait counts as bad instructions instead of no wait. A reply without the value leaves
        // the wait at 0.
        bool digits = wait == 1 && c->wait.bytes[0] != '\0';
        for (const char *p = digits ? c->wait.bytes : ""; *p != '\0'; p++) {
            digits = digits && *p >= '0' && *p <= '9';
        }
        if (!digits || !ReadNumber(c->wait.bytes, &seconds)) {
            End(c, HLX_NETCHECK_BAD_INSTRUCTIONS, c->detail.load());
            return false;
        }
        // Multiplied in 64 bits, as a large count of seconds would overflow 32. 30 gives 30000 ms;
        // 200 gives 200000, cut to 180000.
        const u64 ms = static_cast<u64>(seconds) * 1000;
        *waitMs = ms > kWaitCapMs ? kWaitCapMs : static_cast<u32>(ms);
    }
    HLXi_HttpCleanup(sRequest);
    return true;
}

// Posts the instructions' data to the hotspot and holds its answer.
bool LogIn(NetcheckContext *c)
{
    c->detail.store(HLX_NETCHECK_DETAIL_LOGGING_IN);
    if (!Prepare(c, c->url.bytes, HLX_HTTP_POST, kPageReply, kLoginTimeoutMs)) {
        return false;
    }
    if (HLXi_HttpAppendBody(sRequest, c->data.bytes) != 0) {
        End(c, HLX_NETCHECK_FIELD_FAILED, c->detail.load());
        return false;
    }
    if (!Completed(c, Run(c))) {
        return false;
    }
    if (HLXi_HttpParseResult(sRequest, 1) == 0) {
        End(c, HLX_NETCHECK_PARSE_FAILED, c->detail.load());
        return false;
    }
    u32 length = 0;
    const char *text = HLXi_HttpReplyText(sRequest, &length);
    // A null reply is kept as an empty string, so c->answer is non-null after a successful login
    // and the next pass knows one was made.
    if (!CopyText(c->answer, text != nullptr ? text : "", text != nullptr ? length : 0)) {
        End(c, HLX_NETCHECK_NO_MEMORY, c->detail.load());
        return false;
    }
    HLXi_HttpCleanup(sRequest);
    return true;
}

// Sleeps in steps so that an abort is heard within one.
void Wait(NetcheckContext *c, u32 ms)
{
    if (sSleep != nullptr) {
        sSleep(ms);
        return;
    }
    // The last step is shortened: 250 ms is slept as 100, 100 and 50. ms - slept cannot wrap,
    // because the body runs only while slept is below ms.
    for (u32 slept = 0; slept < ms && !c->aborting.load(); slept += kSleepStepMs) {
        OS_Sleep(ms - slept < kSleepStepMs ? ms - slept : kSleepStepMs);
    }
}

// One pass of the test; true when it is to run again.
bool Pass(NetcheckContext *c, const std::string &testUrl, const std::string &authUrl)
{
    c->detail.store(HLX_NETCHECK_DETAIL_TESTING);
    // Caught here because the abort may have arrived during Wait, when no request was there to
    // carry it.
    if (c->aborting.load()) {
        c->result.store(HLX_NETCHECK_TRANSPORT_FAILED);
        return false;
    }
    if (!Prepare(c, testUrl.c_str(), HLX_HTTP_GET, kPageReply, kTimeoutMs) || !Completed(c, Run(c))) {
        return false;
    }
    s32 http = 0;
    if (HLXi_HttpParseResult(sRequest, 0) == 0 || !ReadNumber(HLXi_HttpGetResult(sRequest, "httpresult"), &http)) {
        End(c, HLX_NETCHECK_PARSE_FAILED, c->detail.load());
        return false;
    }
    if (http == 302) {
        // An answer in hand means the login was already done. It is sent on instead of logging in
        // again, so NetcheckThread runs two passes at most.
        if (c->answer.bytes != nullptr) {
            HLXi_HttpCleanup(sRequest);
            DeliverAnswer(c, authUrl.c_str());
            return false;
        }
        u32 length = 0;
        const char *page = HLXi_HttpReplyText(sRequest, &length);
        if (page == nullptr) {
            End(c, HLX_NETCHECK_PARSE_FAILED, c->detail.load());
            return false;
        }
        if (!CopyText(c->page302, page, length)) {
            End(c, HLX_NETCHECK_NO_MEMORY, c->detail.load());
            return false;
        }
    } else if (http != 200) {
        End(c, HLX_NETCHECK_UNEXPECTED_STATUS, c->detail.load());
        return false;
    }
    HLXi_HttpCleanup(sRequest);
    // Needed for an open connection as well as a caught one: a 200 is only reported as connected
    // once there is an account.
    if (!EnsureAccount(c)) {
        return false;
    }
    if (http == 200) {
        c->detail.store(HLX_NETCHECK_DETAIL_CONNECTED);
        c->result.store(HLX_NETCHECK_CONNECTED);
        return false;
    }
    u32 waitMs = 0;
    if (!ParseHotspot(c, authUrl.c_str(), &waitMs) || !LogIn(c)) {
        return false;
    }
    // Released before the wait, so the next pass starts with these texts empty and TakeDecoded
    // does not overwrite blocks still held. The answer stays for that pass.
    FreeText(c->url);
    FreeText(c->data);
    FreeText(c->wait);
    Wait(c, waitMs);
    return true;
}

void NetcheckThread(void *argument)
{
    auto *c = static_cast<NetcheckContext *>(argument);
    std::string testUrl;
    {
        std::lock_guard lock(sUrlLock);
        testUrl = sUrl;
    }
    // The game sets no page of its own: the configured one, as the account
    // front takes its endpoint from the configuration.
    if (testUrl.empty()) {
        testUrl = SIM_GetOptions()->onlineConnTestUrl;
    }
    const std::string authUrl = HLXi_AuthGetUrl() != nullptr ? HLXi_AuthGetUrl() : "";
    while (Pass(c, testUrl, authUrl)) {
    }
    FreeText(c->url);
    FreeText(c->data);
    FreeText(c->wait);
    if (c->aborting.load()) {
        c->detail.store(HLX_NETCHECK_DETAIL_ABORTED);
    }
    // If a pass stopped without storing a result, this keeps callers from polling a running state
    // forever.
    if (c->result.load() == HLX_NETCHECK_RUNNING) {
        c->result.store(HLX_NETCHECK_TRANSPORT_FAILED);
    }
}

} // namespace

// One test at a time: until HLXi_NetcheckCleanup clears sContext, another start returns 4, as do
// missing hooks and failed allocations. 0 means the thread was set going.
s32 HLXi_NetcheckStart(const HlxNetcheckHooks *hooks)
{
    if (sContext != nullptr || hooks == nullptr || hooks->allocate == nullptr || hooks->release == nullptr) {
        return 4;
    }
    void *block = hooks->allocate(kCategory, sizeof(NetcheckContext));
    if (block == nullptr) {
        return 4;
    }
    void *request = hooks->allocate(kCategory, sizeof(HlxHttpRequest));
    if (request == nullptr) {
        hooks->release(kCategory, block, sizeof(NetcheckContext));
        return 4;
    }
    std::memset(block, 0, sizeof(NetcheckContext));
    std::memset(request, 0, sizeof(HlxHttpRequest));
    // Constructed in place, because the atomics and the thread object live in raw memory;
    // HLXi_NetcheckCleanup calls the destructor by hand before releasing it.
    auto *c = new (block) NetcheckContext {};
    c->hooks = *hooks;
    c->result.store(HLX_NETCHECK_RUNNING);
    c->detail.store(HLX_NETCHECK_DETAIL_NOT_RUN);
    // The globals are filled in before the thread exists, since its first request already uses
    // sHooks and sRequest.
    sHooks = *hooks;
    sRequest = static_cast<HlxHttpRequest *>(request);
    sContext = c;
    OS_CreateNamedThread(&c->thread, NetcheckThread, c, c->stack + kStackSize, kStackSize, kPriority,
        "HLXi_Netcheck_Thread", __FILE__, __LINE__);
    c->threadCreated = true;
    return 0;
}

s32 HLXi_NetcheckGetResult()
{
    return sContext != nullptr ? sContext->result.load() : HLX_NETCHECK_RUNNING;
}

s32 HLXi_NetcheckGetDetail()
{
    return sContext != nullptr ? sContext->detail.load() : HLX_NETCHECK_DETAIL_NOT_RUN;
}

// Blocks until the worker has noticed the flag and ended. The context is kept, so the outcome can
// still be read and HLXi_NetcheckCleanup is still required.
void HLXi_NetcheckAbort()
{
    NetcheckContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    c->aborting.store(true);
    if (c->threadCreated) {
        OS_JoinThread(&c->thread);
        c->threadCreated = false;
    }
    c->detail.store(HLX_NETCHECK_DETAIL_ABORTED);
}

// Sets no abort, so on a running test it waits for the natural end, including requests and the
// hotspot's wait; call HLXi_NetcheckAbort first to leave early. The join precedes the frees
// because the worker uses what they release.
void HLXi_NetcheckCleanup()
{
    NetcheckContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    if (c->threadCreated) {
        OS_JoinThread(&c->thread);
        c->threadCreated = false;
    }
    HLXi_HttpCleanup(sRequest);
    HLXi_AuthCleanup();
    FreeText(c->page302);
    FreeText(c->answer);
    FreeText(c->url);
    FreeText(c->data);
    FreeText(c->wait);
    const HlxNetcheckHooks hooks = c->hooks;
    hooks.release(kCategory, sRequest, sizeof(HlxHttpRequest));
    sRequest = nullptr;
    sContext = nullptr;
    c->~NetcheckContext();
    hooks.release(kCategory, c, sizeof(NetcheckContext));
}

// A running test keeps the address it copied when its thread began. Null clears it, which selects
// the configured page.
void HLXi_NetcheckSetUrl(const char *url)
{
    std::lock_guard lock(sUrlLock);
    sUrl = url != nullptr ? url : "";
}

// Only the value 1 has an effect; it is read when a caught page is parsed, so it can still be set
// after the start.
void HLXi_NetcheckSetAcceptHotspot(u32 flag)
{
    sAcceptHotspot.store(flag);
}

void HLXi_NetcheckSetSleepForTests(void (*sleep)(u32 milliseconds))
{
    sSleep = sleep;
}
