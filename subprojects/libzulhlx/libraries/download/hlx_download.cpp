#include "download/hlx_download.h"

#include "auth/hlx_service_locator.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_text.h"
#include "download/hlx_download_client.h"
#include "os/os_thread.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

constexpr u32 kTextSize = 32;
constexpr u32 kTokenStack = 2048;
constexpr u32 kTokenPriority = 16;
constexpr u32 kPollMs = 100;
const char kService[] = "9000";

struct HlxDownloadContext {
    HlxDownloadCallback user = nullptr;
    HlxDownloadEndCallback end = nullptr;
    char gameCode[kTextSize] = {};
    char password[kTextSize] = {};
    std::atomic<u32> started { 0 };
    HlxSvlResult token {};
    u8 stack[kTokenStack] = {};
    OsThread thread {};
    std::atomic<bool> running { false };
    std::atomic<bool> ending { false };
    bool joined = false;
};

std::atomic<HlxDownloadContext *> sContext { nullptr };

void *Allocate(u32 size, s32 alignment)
{
    return HLXi_DownloadAlloc(size, static_cast<u32>(alignment));
}

HlxDownloadContext *ContextOf()
{
    return sContext.load();
}

struct ErrorOfCode {
    s32 error;
    u32 errorClass;
    s32 code; // 0: the server code decides
};

// The library error each client error sets; the others set none.
const ErrorOfCode kErrors[] = {
    { HLX_DOWNLOAD_ERROR_MEMORY, HLX_ERROR_FATAL, -(HLX_ERROR_BASE_DOWNLOAD + 1) },
    { HLX_DOWNLOAD_ERROR_HTTP, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -(HLX_ERROR_BASE_DOWNLOAD + 20) },
    { HLX_DOWNLOAD_ERROR_BUFFER, HLX_ERROR_CLASS_DOWNLOAD, -(HLX_ERROR_BASE_DOWNLOAD + 30) },
    { HLX_DOWNLOAD_ERROR_SERVER, HLX_ERROR_CLASS_DOWNLOAD, 0 },
    { HLX_DOWNLOAD_ERROR_START, HLX_ERROR_FATAL, -(HLX_ERROR_BASE_DOWNLOAD + 9) },
};

void Notify(s32 reason, s32 error, s32 serverCode)
{
    for (const ErrorOfCode &e : kErrors) {
        if (e.error == error) {
            HLXi_SetError(e.errorClass, e.code != 0 ? e.code : -(HLX_ERROR_BASE_DOWNLOAD + serverCode));
        }
    }
    auto *context = ContextOf();
    if (context != nullptr && context->user != nullptr) {
        context->user(reason, error, serverCode);
    }
}

// The polls until the locator answers; false when the start-up has ended
// (its outcome already given).
bool WaitForToken(HlxDownloadContext *context)
{
    for (;;) {
        // An end during the wait stops the locator instead of waiting it out.
        if (context->ending.load()) {
            HLX_CancelServiceLocator();
            Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_CANCELLED, -1);
            return false;
        }
        switch (HLX_ProcessServiceLocator()) {
        case HLX_SVL_DONE:
            return true;
        case HLX_SVL_FAILED: {
            s32 code = 0;
            HLX_GetLastErrorClass(&code);
            HLXi_SetError(HLX_ERROR_CLASS_DOWNLOAD, code);
            if (context->user != nullptr) {
                context->user(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_HTTP, -1);
            }
            return false;
        }
        case HLX_SVL_ABORTED:
        // No request at all: nothing will ever answer.
        case HLX_SVL_NO_WORK_AREA:
            Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_CANCELLED, -1);
            return false;
        default:
            OS_Sleep(kPollMs);
        }
    }
}

void StartClient(HlxDownloadContext *context)
{
    // The locator's fields are read within their sizes: one it filled to
    // the end has no terminator and is unusable.
    u32 hostLength = static_cast<u32>(strnlen(context->token.host, sizeof context->token.host));
    char url[HLXi_DL_URL_MAX + 1];
    if (hostLength == sizeof context->token.host || HLXi_DlMakeUrl(url, context->token.host, hostLength) == 0) {
        Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_START, -1);
        return;
    }
    u32 tokenLength = static_cast<u32>(strnlen(context->token.token, sizeof context->token.token));
    char token[HLXi_DL_TOKEN_MAX + 1];
    s32 encoded = HLX_Base64Encode(context->token.token, tokenLength, token, HLXi_DL_TOKEN_MAX);
    if (encoded < 0) {
        Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_START, -1);
        return;
    }
    token[encoded] = '\0';
    if (HLXi_DlInit(Allocate, HLXi_DownloadFree, url, token, context->gameCode, context->password, Notify) == 0) {
        Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_ERROR_START, -1);
        return;
    }
    context->started.store(1);
    Notify(HLX_DOWNLOAD_REASON_START, HLX_DOWNLOAD_OK, -1);
}

void TokenWait(void *argument)
{
    auto *context = static_cast<HlxDownloadContext *>(argument);
    context->running.store(true);
    if (WaitForToken(context)) {
        StartClient(context);
    }
}

void JoinTokenThread(HlxDownloadContext *context)
{
    if (!context->joined) {
        OS_JoinThread(&context->thread);
        context->joined = true;
    }
}

void FinishEnd()
{
    auto *context = ContextOf();
    if (context == nullptr) {
        return;
    }
    JoinTokenThread(context);
    HlxDownloadEndCallback end = context->end;
    context->~HlxDownloadContext();
    HLX_Free(HLX_ALLOC_DOWNLOAD, context);
    sContext.store(nullptr);
    if (end != nullptr) {
        end();
    }
}

// The front's operations need a context that is not ending and a library
// without an error.
bool Usable()
{
    auto *context = ContextOf();
    return HLXi_IsError() == 0 && context != nullptr && !context->ending.load();
}

} // namespace

s32 HLX_DownloadStart(HlxDownloadCallback callback, const char *gameCode, const char *password)
{
    if (HLXi_IsError() != 0 || sContext.load() != nullptr || gameCode == nullptr || password == nullptr) {
        return 0;
    }
    void *block = HLX_AllocAligned(HLX_ALLOC_DOWNLOAD, sizeof(HlxDownloadContext), 32);
    if (block == nullptr) {
        return 0;
    }
    std::memset(block, 0, sizeof(HlxDownloadContext));
    auto *context = new (block) HlxDownloadContext;
    context->user = callback;
    std::strncpy(context->gameCode, gameCode, kTextSize - 1);
    std::strncpy(context->password, password, kTextSize - 1);
    if (HLX_StartServiceLocator(kService, &context->token) == 0) {
        context->~HlxDownloadContext();
        HLX_Free(HLX_ALLOC_DOWNLOAD, block);
        return 0;
    }
    sContext.store(context);
    OS_CreateNamedThread(&context->thread, TokenWait, context, context->stack + kTokenStack, kTokenStack,
        kTokenPriority, "HLXi_SVLTokenWaitThread", "subprojects/libzulhlx/libraries/download/hlx_download", 0);
    while (!context->running.load() && OS_IsThreadTerminated(&context->thread) == 0) {
        OS_Sleep(1);
    }
    return 1;
}

s32 HLX_DownloadSetAttributes(const char *attr1, const char *attr2, const char *attr3)
{
    return Usable() ? HLXi_DlSetAttributes(attr1, attr2, attr3) : 0;
}

s32 HLX_DownloadRequestCount(s32 *count)
{
    return Usable() ? HLXi_DlRequestCount(count) : 0;
}

s32 HLX_DownloadRequestList(HlxDownloadFileInfo *records, s32 offset, s32 number)
{
    if (!Usable()) {
        return 0;
    }
    if (records != nullptr && number > 0 && number <= HLX_DOWNLOAD_LIST_MAX) {
        std::memset(records, 0, sizeof(HlxDownloadFileInfo) * static_cast<u32>(number));
    }
    return HLXi_DlRequestList(records, offset, number);
}

s32 HLX_DownloadRequestContents(const HlxDownloadFileInfo *record, void *buffer, u32 size)
{
    return Usable() ? HLXi_DlRequestContents(record, buffer, size) : 0;
}

s32 HLX_DownloadGetProgress(u32 *received, u32 *expected)
{
    return Usable() ? HLXi_DlGetProgress(received, expected) : 0;
}

s32 HLX_DownloadCancel()
{
    return 0;
}

s32 HLX_DownloadEnd(HlxDownloadEndCallback callback)
{
    auto *context = ContextOf();
    if (context == nullptr || OS_GetCurrentThread() == &context->thread || context->ending.exchange(true)) {
        return 0;
    }
    context->end = callback;
    // The token thread sees the end within a poll; once it has ended, the
    // started flag says whether a client runs.
    JoinTokenThread(context);
    if (context->started.load() != 0) {
        HLXi_DlShutdown(FinishEnd);
    } else {
        FinishEnd();
    }
    return 1;
}

s32 HLX_DownloadGetError()
{
    return HLXi_DlGetError();
}
