/*
 * Looks up the host and token of an online service by posting a request to the authentication
 * address and reading its reply. One work area at a time hangs off sWork: HLXi_SvlInit makes it,
 * HLXi_SvlStart sends the request, HLXi_SvlPoll watches it and fills the caller's result, and
 * HLXi_SvlFree must follow before the next init. started marks a request that still has to be
 * joined and cleaned up.
 */
#include "auth/hlx_svl.h"

#include "auth/hlx_auth.h"

#include <cstring>

namespace {

constexpr u32 kServiceCodeLength = 4;

struct SvlWork {
    HlxHttpAllocFn allocate;
    HlxHttpFreeFn free;
    HlxHttpRequest request;
    // Belongs to the caller and is written when a poll reads the reply, so it must stay valid
    // until then.
    HlxSvlResult *result;
    u8 started;
};

SvlWork *sWork;

// Undoes a half-built request but keeps the work area, so another start can follow without a new
// init.
u32 Fail(SvlWork *w)
{
    HLXi_HttpCleanup(&w->request);
    w->started = 0;
    return 0;
}

u32 ReadDecimal(const char *text)
{
    u32 v = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return 0;
        }
        v = v * 10 + static_cast<u32>(*p - '0');
    }
    return v;
}

// 3 when the reply was read, else 4; the record keeps what was filled.
u32 ReadReply(SvlWork *w)
{
    HlxHttpRequest *r = &w->request;
    HlxSvlResult *out = w->result;
    if (HLXi_HttpParseResult(r, 0) == 0) {
        return HLX_SVL_FAILED;
    }
    const char *status = HLXi_HttpGetResult(r, "httpresult");
    if (status == nullptr || std::strcmp(status, "200") != 0) {
        return HLX_SVL_FAILED;
    }
    char code[4] = {};
    if (HLXi_HttpGetResult(r, "returncd") == nullptr || HLXi_HttpGetDecodedResult(r, "returncd", code, sizeof code) < 0
        || ReadDecimal(code) >= 100) {
        return HLX_SVL_FAILED;
    }
    if (HLXi_HttpGetResult(r, "svchost") == nullptr
        || HLXi_HttpGetDecodedResult(r, "svchost", out->host, sizeof out->host) < 0) {
        out->host[0] = '\0';
        return HLX_SVL_FAILED;
    }
    // A token past its room stays empty; the reply still counts as read.
    if (HLXi_HttpGetDecodedResult(r, "servicetoken", out->token, HLX_SVL_TOKEN_LENGTH + 1) < 0) {
        out->token[0] = '\0';
    }
    char flag[2] = {};
    if (HLXi_HttpGetResult(r, "statusdata") == nullptr
        || HLXi_HttpGetDecodedResult(r, "statusdata", flag, sizeof flag) < 0) {
        return HLX_SVL_FAILED;
    }
    // A first character other than Y gives 0; a missing or undecodable value has already failed
    // above, with host and token left as filled.
    out->status = flag[0] == 'Y' ? 1 : 0;
    return HLX_SVL_DONE;
}

} // namespace

u32 HLXi_SvlInit(HlxHttpAllocFn allocate, HlxHttpFreeFn free)
{
    if (sWork != nullptr || allocate == nullptr || free == nullptr) {
        return 0;
    }
    auto *w = static_cast<SvlWork *>(allocate("ALLOC intwork", sizeof(SvlWork)));
    if (w == nullptr) {
        return 0;
    }
    // Zeroing makes started 0, which HLXi_SvlPoll reports as not started.
    std::memset(static_cast<void *>(w), 0, sizeof *w);
    w->allocate = allocate;
    w->free = free;
    sWork = w;
    return 1;
}

u32 HLXi_SvlStart(const char *serviceCode, HlxSvlResult *result)
{
    SvlWork *w = sWork;
    // A lookup still running is not replaced; one that has ended unpolled is cleaned up below and
    // its reply dropped.
    if (w == nullptr || serviceCode == nullptr || result == nullptr
        || (w->started != 0 && HLXi_HttpIsRunning(&w->request) != 0)) {
        return 0;
    }
    if (w->started != 0) {
        HLXi_HttpCleanup(&w->request);
        w->started = 0;
    }
    w->result = result;
    std::memset(result, 0, sizeof *result);
    const HlxHttpParams params { HLXi_AuthGetUrl(), HLX_HTTP_POST, HLX_AUTH_REPLY_SIZE, w->allocate, w->free, 0,
        HLX_AUTH_TIMEOUT_MS };
    if (HLXi_HttpPrepare(&w->request, &params) != 0) {
        return Fail(w);
    }
    HlxAuthDeviceRecord device;
    if (HLXi_AuthReadDeviceRecord(&device) == 0 || HLXi_AuthAddDeviceFields(&w->request, &device, 0) == 0) {
        return Fail(w);
    }
    // At most four characters are sent: "ABCDE" goes out as "ABCD".
    const u32 codeLength = static_cast<u32>(strnlen(serviceCode, kServiceCodeLength));
    if (HLXi_HttpAddField(&w->request, "action", "SVCLOC", 6) != 0
        || HLXi_HttpAddField(&w->request, "svc", serviceCode, codeLength) != 0
        || HLXi_HttpFinishRequest(&w->request) != 0) {
        return Fail(w);
    }
    HLXi_HttpStart(&w->request, HLX_SVL_PRIORITY);
    w->started = 1;
    return 1;
}

u32 HLXi_SvlPoll()
{
    SvlWork *w = sWork;
    if (w == nullptr) {
        return HLX_SVL_NO_WORK_AREA;
    }
    if (w->started == 0) {
        return HLX_SVL_NOT_STARTED;
    }
    if (HLXi_HttpIsRunning(&w->request) != 0) {
        return HLX_SVL_RUNNING;
    }
    HLXi_HttpJoin(&w->request);
    const s32 status = HLXi_HttpGetStatus(&w->request);
    u32 poll = HLX_SVL_FAILED;
    if (status == HLX_HTTP_ABORTED) {
        poll = HLX_SVL_ABORTED;
    } else if (status == HLX_HTTP_COMPLETE) {
        poll = ReadReply(w);
    }
    // The end is reported once: the request is cleaned up here, so the next poll says not started.
    HLXi_HttpCleanup(&w->request);
    w->started = 0;
    return poll;
}

// Returns 1 only when the request has already ended, so there is nothing to abort. 0 covers both
// no request and an abort just sent, whose end HLXi_SvlPoll still has to see.
u32 HLXi_SvlAbort()
{
    SvlWork *w = sWork;
    if (w == nullptr || w->started == 0) {
        return 0;
    }
    if (HLXi_HttpIsRunning(&w->request) == 0) {
        return 1;
    }
    HLXi_HttpAbort(&w->request);
    return 0;
}

void HLXi_SvlFree()
{
    SvlWork *w = sWork;
    if (w == nullptr) {
        return;
    }
    HLXi_HttpCleanup(&w->request);
    sWork = nullptr;
    w->free("FREE intwork", w, sizeof *w);
}
