#include "nhttp_internal.h"

#include "nhttp/nhttp_download.h"

#include "os/os_message.h"
#include "os/os_mutex.h"
#include "os/os_thread.h"
#include "soc/soc.h"
#include "soc/socl.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kEndStack = 2048;
constexpr u32 kEndPriority = 16;
// A close still in progress after this many waits is given up on.
constexpr s32 kCloseTries = 20;

OsThread sWorker;
std::atomic<bool> sWorkerRunning { false };
OsThread sEndThread;
bool sEndThreadMade = false;
u8 sEndStack[kEndStack];
std::atomic<bool> sEndRunning { false };
OsMessageQueue sWakeQueue;
OsMessage sWakeSlot[1];
OsMutex sLock;

NHTTPiCloseCall sClose = SOC_Close;

struct EndStart {
    NHTTPEndDone done;
};
EndStart sEndStart;

void RunWorker(void *argument)
{
    sWorkerRunning.store(true);
    NHTTPi_CommThreadProc(argument);
}

void RunEnd(void *argument)
{
    sEndRunning.store(true);
    NHTTPi_CleanupThreadProc(argument);
}

void WaitStarted(OsThread *thread, std::atomic<bool> &flag)
{
    while (!flag.load() && OS_IsThreadTerminated(thread) == 0) {
        OS_Sleep(1);
    }
}

} // namespace

s32 NHTTPi_StartWorker(u32 priority, void *stack)
{
    OS_InitMessageQueue(&sWakeQueue, sWakeSlot, 1);
    sWorkerRunning.store(false);
    OS_CreateNamedThread(&sWorker, RunWorker, nullptr, static_cast<u8 *>(stack) + NHTTPi_WORKER_STACK,
        NHTTPi_WORKER_STACK, priority, "NHTTPi_CommThreadProc", "subprojects/libzulhlx/libraries/nhttp/src/nhttp_os_zulan", 0);
    WaitStarted(&sWorker, sWorkerRunning);
    return 1;
}

void NHTTPi_StopWorker()
{
    NHTTPi_PostWakeup();
    OS_JoinThread(&sWorker);
}

void NHTTPi_StartEndThread(NHTTPEndDone done)
{
    NHTTPi_JoinEndThread();
    sEndStart.done = done;
    sEndRunning.store(false);
    OS_CreateNamedThread(&sEndThread, RunEnd, &sEndStart, sEndStack + kEndStack, kEndStack, kEndPriority,
        "NHTTPi_CleanupThreadProc", "subprojects/libzulhlx/libraries/nhttp/src/nhttp_os_zulan", 0);
    sEndThreadMade = true;
    WaitStarted(&sEndThread, sEndRunning);
}

void NHTTPi_JoinEndThread()
{
    // A thread of an earlier end, done by now or about to be: its record is
    // reused.
    if (sEndThreadMade && OS_GetCurrentThread() != &sEndThread) {
        OS_JoinThread(&sEndThread);
        sEndThreadMade = false;
    }
}

void NHTTPi_CreateLock()
{
    OS_InitMutex(&sLock);
}

void NHTTPi_Lock()
{
    OS_LockMutex(&sLock);
}

void NHTTPi_Unlock()
{
    OS_UnlockMutex(&sLock);
}

void NHTTPi_PostWakeup()
{
    OS_SendMessage(&sWakeQueue, nullptr, OS_MESSAGE_NONBLOCKING);
}

void NHTTPi_WaitWakeup()
{
    OsMessage message = nullptr;
    OS_ReceiveMessage(&sWakeQueue, &message, OS_MESSAGE_BLOCKING);
}

u32 NHTTPi_ResolveHost(NHTTPRequest *request)
{
    s32 prefix = request->secure ? 8 : 7;
    char *host = request->url + prefix;
    char *end = request->url + request->hostEnd;
    char kept = *end;
    *end = '\0';
    u32 address = 0;
    bool dotted = true;
    for (const char *c = host; *c != '\0'; c++) {
        dotted = dotted && ((*c >= '0' && *c <= '9') || *c == '.');
    }
    if (dotted) {
        if (SOC_InetAtoN(host, &address) == 0) {
            address = 0;
        }
    } else if (SocHostEntry *entry = SOC_GetHostByName(host)) {
        if (entry->addresses != nullptr && entry->addresses[0] != nullptr) {
            std::memcpy(&address, entry->addresses[0], 4);
        }
    }
    *end = kept;
    return address;
}

s32 NHTTPi_SocOpen(NHTTPRequest *request)
{
    s32 socket = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    if (socket < 0 || !request->secure) {
        return socket;
    }
    NHTTPi_Trace("NHTTPi_SocOpen: going SSL...\n");
    request->ssl->rootCaList = request->roots;
    request->ssl->rootCaCount = request->rootCount;
    request->ssl->verifyCallback = NHTTPi_SslVerifyHook;
    if (SOCL_AttachSsl(socket, request->ssl) < 0) {
        NHTTPi_Trace("NHTTPi_SocOpen: cannot enable SSL\n");
        sClose(socket);
        return -1;
    }
    return socket;
}

s32 NHTTPi_SocConnect(NHTTPRequest *, s32 socket, u32 address, u16 port)
{
    SocAddress to {};
    to.length = 8;
    to.family = SOC_AF_INET;
    to.port = htons(port);
    to.address = address;
    return SOC_Connect(socket, &to) >= 0 ? 0 : NHTTPi_SOCKET_FAILED;
}

namespace {

s32 Fold(s32 result)
{
    if (result >= 0) {
        return result;
    }
    return result == SOC_ENOTCONN ? 0 : NHTTPi_SOCKET_FAILED;
}

} // namespace

s32 NHTTPi_SocRecv(NHTTPRequest *, s32 socket, void *buffer, s32 count, s32 flags)
{
    return Fold(SOC_Recv(socket, buffer, count, flags));
}

s32 NHTTPi_SocSend(NHTTPRequest *, s32 socket, const void *bytes, s32 count, s32 flags)
{
    return Fold(SOC_Send(socket, bytes, count, flags));
}

s32 NHTTPi_SocClose(NHTTPRequest *, s32 socket)
{
    return sClose(socket);
}

s32 NHTTPi_SocCloseWait(s32 socket)
{
    s32 result = sClose(socket);
    for (s32 tries = 1; result == SOC_EINPROGRESS && tries < kCloseTries; tries++) {
        NHTTPi_Trace("NHTTPi_SocCloseWait: waiting closed...\n");
        OS_Sleep(500);
        result = sClose(socket);
    }
    return result;
}

s32 NHTTPi_SocShutdown(s32 fallback, s32 socket)
{
    return socket < 0 ? fallback : SOC_Shutdown(socket, 2);
}

s32 NHTTPi_SslVerifyHook(s32 flags, SslConnection *, s32)
{
    struct Finding {
        s32 lowByte;
        const char *text;
    };
    static const Finding kFindings[] = {
        { 1, "SSL: No root CA installed\n" },
        { 2, "SSL: Bad signature\n" },
        { 3, "SSL: Unknown signature algorithm\n" },
        { 4, "SSL: Unknown public key alrorithm\n" },
    };
    if ((flags & 0x8000) != 0) {
        NHTTPi_Trace("SSL: Certificate is out-of-date\n");
        flags &= ~0x8000;
    }
    if ((flags & 0x4000) != 0) {
        NHTTPi_Trace("SSL: Server name does not match\n");
    }
    for (const Finding &f : kFindings) {
        if ((flags & 0xFF) == f.lowByte) {
            NHTTPi_Trace(f.text);
        }
    }
    NHTTPi_Trace(flags == 0 ? "SSL: authorized\n" : "SSL: not authorized\n");
    return flags;
}

void NHTTPi_SetCloseCall(NHTTPiCloseCall call)
{
    sClose = call != nullptr ? call : SOC_Close;
}

namespace {

OsMutex sDlLock;
OsMutex sDlBusyLock;
s32 sDlBusy;

} // namespace

s32 HLXi_DlCreateBusyLock()
{
    OS_InitMutex(&sDlBusyLock);
    sDlBusy = 0;
    return 1;
}

s32 HLXi_DlCreateLock()
{
    OS_InitMutex(&sDlLock);
    return 1;
}

void HLXi_DlLock()
{
    OS_LockMutex(&sDlLock);
}

void HLXi_DlUnlock()
{
    OS_UnlockMutex(&sDlLock);
}

s32 HLXi_DlTryBusy()
{
    OS_LockMutex(&sDlBusyLock);
    s32 taken = sDlBusy == 0 ? 1 : 0;
    sDlBusy = 1;
    OS_UnlockMutex(&sDlBusyLock);
    return taken;
}

void HLXi_DlClearBusy()
{
    OS_LockMutex(&sDlBusyLock);
    sDlBusy = 0;
    OS_UnlockMutex(&sDlBusyLock);
}

void HLXi_DlWake(OsMessageQueue *queue)
{
    OS_SendMessage(queue, nullptr, OS_MESSAGE_NONBLOCKING);
}

void HLXi_DlZero(void *destination, u32 count)
{
    std::memset(destination, 0, count);
}

void HLXi_DlCopy(void *destination, const void *source, u32 count)
{
    std::memmove(destination, source, count);
}

s32 HLXi_DlCompare(const char *a, const char *b)
{
    const u8 *x = reinterpret_cast<const u8 *>(a);
    const u8 *y = reinterpret_cast<const u8 *>(b);
    while (*x != 0 && *x == *y) {
        x++;
        y++;
    }
    return static_cast<s32>(*x) - static_cast<s32>(*y);
}

s32 HLXi_DlCompareN(const void *a, const void *b, u32 count)
{
    const u8 *x = static_cast<const u8 *>(a);
    const u8 *y = static_cast<const u8 *>(b);
    for (u32 i = 0; i < count; i++) {
        if (x[i] != y[i]) {
            return static_cast<s32>(x[i]) - static_cast<s32>(y[i]);
        }
    }
    return 0;
}

u32 HLXi_DlLength(const char *text)
{
    return static_cast<u32>(std::strlen(text));
}

s32 HLXi_DlFormatInt(char *buffer, s32 value)
{
    return std::snprintf(buffer, 12, "%d", value);
}

s32 HLXi_DlParseInt(const char *text, u32 count)
{
    u32 i = 0;
    while (i < count && text[i] == ' ') {
        i++;
    }
    s64 value = 0;
    u32 digits = 0;
    for (; i < count && text[i] != ' ' && text[i] != '\0'; i++) {
        if (text[i] < '0' || text[i] > '9' || ++digits > 10) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF) {
            return -1;
        }
    }
    return digits == 0 ? -1 : static_cast<s32>(value);
}
