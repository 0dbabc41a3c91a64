/*
 * Starts HTTP requests on the kit's client and keeps one heap record per running request in the
 * list sRequests. The record travels through the kit as the callback parameter, so the adapters
 * HLXi_HttpCompleted and HLXi_HttpProgress can find the caller's own callbacks and parameter. A
 * record leaves the list and is freed on completion, on cancel, on a failed start or when the last
 * user ends. Progress and completion depend on HLX_StepHttp being called regularly between
 * HLX_InitHttp and HLX_ProcessHttp.
 */
#include "base/hlx_http.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"

namespace {

HlxHttpRequest *sRequests;
// HLX_InitHttp calls not yet matched by HLX_ProcessHttp; the records are freed when this falls to
// 0.
s32 sUsers;

struct HttpError {
    s32 result;
    u32 errorClass;
    s32 code;
};

// Kit results and this wrapper's own -5 mapped to an error class and code. Each result appears
// once; one that is not listed gets the defaults in HLXi_SetHttpError.
const HttpError kHttpErrors[] = {
    { 1, 9, -98001 }, { 19, 9, -98001 }, { 2, 7, -98840 }, { -5, 7, -98840 }, { 3, 7, -98850 },
    { 4, 7, -98030 }, { 5, 7, -98050 }, { 6, 7, -98020 }, { 11, 7, -98020 }, { 12, 7, -98020 },
    { 7, 7, -98860 }, { 8, 7, -98870 }, { 9, 7, -98870 }, { 10, 7, -98870 }, { 13, 7, -98880 },
    { 14, 7, -98880 }, { 15, 7, -98890 }, { 16, 7, -98900 }, { 17, 7, -98910 }, { -7, 7, -98800 },
    { -6, 7, -98810 }, { -4, 7, -98820 }, { -3, 7, -98820 }, { -2, 7, -98820 }, { -1, 7, -98830 },
};

void Unlink(HlxHttpRequest *record)
{
    // Walks the links rather than the records, so removing the head needs no special case. A
    // record that is not in the list changes nothing.
    for (HlxHttpRequest **at = &sRequests; *at != nullptr; at = &(*at)->next) {
        if (*at == record) {
            *at = record->next;
            return;
        }
    }
}

void Drop(HlxHttpRequest *record)
{
    Unlink(record);
    HLX_Free(HLX_ALLOC_INTERNAL, record);
}

// The start-up failure path: error, callback with no buffer, nothing left.
s32 Fail(HlxHttpRequest *record, s32 result, HlxHttpCompletedFn completed, void *param)
{
    // The error is set before the callback runs, so the callback can already see it.
    HLXi_SetHttpError(result);
    if (completed != nullptr) {
        completed(nullptr, 0, result, param);
    }
    if (record != nullptr) {
        HLX_Free(HLX_ALLOC_INTERNAL, record->ownBuffer);
        Drop(record);
    }
    return result;
}

s32 HLXi_HttpCompleted(GHTTPRequest, GHTTPResult result, char *buffer, u32 length, void *param)
{
    auto *record = static_cast<HlxHttpRequest *>(param);
    // Off the list before the callback: a cancel or the last end called
    // from it must not free the record under this adapter.
    Unlink(record);
    if (record->completed != nullptr) {
        if (result == GHTTP_SUCCESS) {
            record->completed(buffer, static_cast<s32>(length), 0, record->param);
        } else {
            HLXi_SetHttpError(result);
            record->completed(nullptr, 0, result, record->param);
        }
    }
    // After a failure the callback got no buffer, so nobody else could release it: that happens
    // here even with rule 0. An own buffer is freed directly; for a kit buffer the rule is turned
    // to 1, and the return value then asks the kit to release it.
    if (result != GHTTP_SUCCESS || record->releaseRule == 1) {
        if (record->ownBuffer != nullptr) {
            HLX_Free(HLX_ALLOC_INTERNAL, record->ownBuffer);
        } else {
            record->releaseRule = 1;
        }
    }
    // Copied out because the record is gone by the time the return value is formed.
    u32 rule = record->releaseRule;
    HLX_Free(HLX_ALLOC_INTERNAL, record);
    return rule == 1 ? 1 : 0;
}

void HLXi_HttpProgress(GHTTPRequest, GHTTPState state, const char *buffer, u32 length, u32 received,
    s32 total, void *param)
{
    auto *record = static_cast<HlxHttpRequest *>(param);
    if (record->progress != nullptr) {
        record->progress(state, buffer, static_cast<s32>(length), static_cast<s32>(received), total,
            record->param);
    }
}

enum class Kind { Get, Post, Extended };

s32 StartRequest(Kind kind, const char *url, u32 bufferSize, u32 releaseRule, GHTTPPost post,
    HlxHttpProgressFn progress, HlxHttpCompletedFn completed, void *param)
{
    // No record exists yet and the completion callback is not called on this path; the caller
    // learns of it from the return value alone.
    if (HLXi_IsError() != 0) {
        return HLX_HTTP_ERROR_SET;
    }
    auto *record = static_cast<HlxHttpRequest *>(HLX_Alloc(HLX_ALLOC_INTERNAL, sizeof(HlxHttpRequest)));
    if (record == nullptr) {
        return Fail(nullptr, HLX_HTTP_NO_MEMORY, completed, param);
    }
    *record = { param, completed, progress, releaseRule, nullptr, -1, sRequests };
    // Linked before the kit is called, so every later way out finds the record in the list. Its id
    // stays -1 until the kit has returned one.
    sRequests = record;
    // A size of 0 leaves ownBuffer null, and the kit is then passed no buffer and a length of 0.
    if (kind == Kind::Extended && bufferSize >= 1) {
        record->ownBuffer = static_cast<char *>(HLX_Alloc(HLX_ALLOC_INTERNAL, bufferSize));
        if (record->ownBuffer == nullptr) {
            return Fail(record, HLX_HTTP_NO_MEMORY, completed, param);
        }
    }
    s32 id;
    if (kind == Kind::Get) {
        id = ghttpGetA(url, 0, HLXi_HttpCompleted, record);
    } else if (kind == Kind::Post) {
        id = ghttpPostExA(url, nullptr, post, 0, 0, nullptr, HLXi_HttpCompleted, record);
    } else {
        id = ghttpGetExA(url, nullptr, record->ownBuffer, record->ownBuffer != nullptr ? bufferSize : 0, post, 0,
            0, HLXi_HttpProgress, HLXi_HttpCompleted, record);
    }
    // A negative id is the kit's error code, so it goes through the same table as a completion
    // result: -1 becomes class 7, code -98830.
    if (id < 0) {
        return Fail(record, id, completed, param);
    }
    record->requestId = id;
    return id;
}

} // namespace

s32 HLXi_SetHttpError(s32 result)
{
    // Success leaves an error that is already held untouched.
    if (result == 0) {
        return 0;
    }
    u32 errorClass = 7;
    s32 code = -98000;
    for (const HttpError &e : kHttpErrors) {
        if (e.result == result) {
            errorClass = e.errorClass;
            code = e.code;
        }
    }
    HLXi_SetError(errorClass, code);
    return result;
}

s32 HLX_InitHttp(const char *)
{
    // The hooks go in before the start-up so that the kit's allocations go through the library's
    // allocator from the beginning.
    ghttpSetMemoryHooks(HLXi_KitAlloc, HLXi_KitFree);
    ghttpStartup();
    sUsers++;
    return 1;
}

s32 HLX_ProcessHttp()
{
    // An unmatched call stops here, before it could undo a kit start-up that is not this
    // wrapper's.
    if (sUsers <= 0) {
        return 1;
    }
    // Runs once per user to balance the start-up each HLX_InitHttp made, while the records wait
    // for the last one.
    ghttpCleanup();
    if (--sUsers == 0) {
        while (sRequests != nullptr) {
            HlxHttpRequest *record = sRequests;
            // The head moves on before the record is freed, as its next field cannot be read
            // afterwards. The completion callbacks of these requests are not called from here.
            sRequests = record->next;
            // Another starter may keep the kit running: its request must not
            // call back into a freed record.
            ghttpCancelRequest(record->requestId);
            HLX_Free(HLX_ALLOC_INTERNAL, record->ownBuffer);
            HLX_Free(HLX_ALLOC_INTERNAL, record);
        }
    }
    return 1;
}

s32 HLX_StepHttp()
{
    if (HLXi_IsError() != 0) {
        return 0;
    }
    ghttpThink();
    return 1;
}

s32 HLX_GetHttp(const char *url, HlxHttpCompletedFn completed, void *param)
{
    // Release rule 1: the reply is valid only during the completion callback, which must copy what
    // it wants to keep.
    return StartRequest(Kind::Get, url, 0, 1, nullptr, nullptr, completed, param);
}

s32 HLX_PostHttp(const char *url, GHTTPPost post, HlxHttpCompletedFn completed, void *param)
{
    return StartRequest(Kind::Post, url, 0, 1, post, nullptr, completed, param);
}

s32 HLX_GetHttpToBuffer(const char *url, u32 bufferSize, u32 releaseRule, HlxHttpProgressFn progress,
    HlxHttpCompletedFn completed, void *param)
{
    return StartRequest(Kind::Extended, url, bufferSize, releaseRule, nullptr, progress, completed, param);
}

s32 HLX_GetHttpToBufferWithPost(const char *url, u32 bufferSize, u32 releaseRule, GHTTPPost post,
    HlxHttpProgressFn progress, HlxHttpCompletedFn completed, void *param)
{
    return StartRequest(Kind::Extended, url, bufferSize, releaseRule, post, progress, completed, param);
}

void HLX_CancelHttp(s32 requestId)
{
    // The kit is stopped first, since until then it may still use the record and the own buffer
    // freed below. An id without a record frees nothing.
    ghttpCancelRequest(requestId);
    for (HlxHttpRequest *record = sRequests; record != nullptr; record = record->next) {
        if (record->requestId == requestId) {
            HLX_Free(HLX_ALLOC_INTERNAL, record->ownBuffer);
            Drop(record);
            return;
        }
    }
}

s32 HLX_GetHttpState(s32 requestId)
{
    // A failed start returns a negative value; passing that on here gives -1 without asking the
    // kit.
    return requestId < 0 ? -1 : ghttpGetState(requestId);
}

void HLX_NewHttpPost(GHTTPPost *post)
{
    *post = ghttpNewPost();
    // Sets class 7, code -98840 and leaves the caller's pointer null, which is how the caller
    // detects the failure.
    if (*post == nullptr) {
        HLXi_SetHttpError(HLX_HTTP_NO_MEMORY);
    }
}

s32 HLX_AddHttpPostString(GHTTPPost post, const char *name, const char *value)
{
    return ghttpPostAddStringA(post, name, value) != 0 ? 1 : 0;
}

s32 HLX_AddHttpPostFile(GHTTPPost post, const char *name, const char *buffer, u32 length, const char *fileName,
    const char *contentType)
{
    return ghttpPostAddFileFromMemoryA(post, name, buffer, length, fileName, contentType) != 0 ? 1 : 0;
}

const HlxHttpRequest *HLXi_HttpRequests()
{
    return sRequests;
}

s32 HLXi_HttpUsers()
{
    return sUsers;
}
