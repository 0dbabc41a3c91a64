/*
 * Sends one request at a time to the data server and collects the reply on a worker thread.
 * GDS_SendRequest builds the frame and sets state 2; the worker then runs kSteps in order, raising
 * the state after each step until it ends in 8, or in 7 or 9 on an error. All of it shares
 * sClient: the mutex guards state, error and cancel, while the worker uses the other fields
 * without a lock as long as it runs. GDS_StartWithHost comes before the first request, and
 * GDS_Reset joins the worker and clears up after it.
 */
#include "lib/gds/gds.h"

#include "base/hlx_service_settings.h"

#include "base/hlx_memory.h"
#include "os/os_mutex.h"
#include "os/os_thread.h"
#include "os/os_tick.h"
#include "soc/soc.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>

namespace {

constexpr u32 kTicksPerSecond = 523'656;
constexpr u32 kWorkerPriority = 16;
constexpr u32 kWorkerStack = 2'048;
constexpr u32 kConnectTimeout = 15;
constexpr u32 kSendTimeout = 30;
constexpr u32 kReceiveTimeout = 30;

// request is allocated here and freed after sending or by GDS_Reset; response is the caller's
// buffer and is only borrowed.
struct GdsClient {
    u8 identBlock[GDS_IDENT_BLOCK_SIZE];
    u32 tokenValid;
    s32 state;
    char host[GDS_HOST_SIZE];
    u16 port;
    u32 connectTimeout;
    u32 sendTimeout;
    u32 receiveTimeout;
    s32 error;
    u32 requestLength;
    u8 *request;
    u32 capacity; // then the payload length
    u8 *response;
    u32 serverAddress; // network order
    u32 cancel;
    s32 socket;
    u32 priority;
    OsMutex mutex;
    OsThread worker;
    u8 stack[kWorkerStack];
};

// Descriptor 0 counts as valid, so -1 marks no socket; the zeroed state is GDS_STATE_NOT_STARTED.
GdsClient sClient { .socket = -1 };
bool sMutexMade = false;
// True while a thread has yet to be joined, even if it has already ended.
bool sWorkerMade = false;
// Raised by the worker's first statement and not lowered at its end: it tells that the thread got
// going, not that it is busy.
std::atomic<bool> sWorkerRunning { false };
const GdsLocator *sLocator = nullptr;
std::atomic<u64 (*)()> sTick { nullptr };

u64 Now()
{
    u64 (*tick)() = sTick.load();
    return tick != nullptr ? tick() : OS_GetTick();
}

u32 ElapsedSeconds(u64 start)
{
    // Both ticks are cut to whole seconds before subtracting, so the result can run up to a second
    // ahead: start 523,655 and now 523,656 give 1 - 0 = 1.
    return static_cast<u32>(Now() / kTicksPerSecond - start / kTicksPerSecond);
}

void EnsureMutex()
{
    if (!sMutexMade) {
        OS_InitMutex(&sClient.mutex);
        sMutexMade = true;
    }
}

s32 LockedState()
{
    OS_LockMutex(&sClient.mutex);
    s32 state = sClient.state;
    OS_UnlockMutex(&sClient.mutex);
    return state;
}

void SetState(s32 state, s32 error)
{
    // Both change under one lock so that a reader never pairs a new state with an old error.
    OS_LockMutex(&sClient.mutex);
    sClient.state = state;
    sClient.error = error;
    OS_UnlockMutex(&sClient.mutex);
}

// Asked only in ObtainToken and Wait, so a step that never has to wait does not notice a cancel.
bool Cancelled()
{
    OS_LockMutex(&sClient.mutex);
    bool cancel = sClient.cancel != 0;
    OS_UnlockMutex(&sClient.mutex);
    return cancel;
}

// One wait of a step's loop: 0 to try again, else the error that ends it.
s32 Wait(u64 start, u32 timeout, s32 timeoutError)
{
    // A timeout of 0 means no limit. Time is checked before the cancel flag, so the time-out error
    // wins when both apply.
    if (timeout != 0 && ElapsedSeconds(start) >= timeout) {
        return timeoutError;
    }
    if (Cancelled()) {
        return GDS_ERROR_CANCELLED;
    }
    OS_Sleep(1);
    return 0;
}

// The frame takes the block once the token is in it, so the first request
// carries the token too; then it is scrambled.
void SealRequest()
{
    // Offset 8 lies behind the length, the code and the zero word; 8 + 312 = 320, where the body
    // starts.
    std::memcpy(sClient.request + 8, sClient.identBlock, GDS_IDENT_BLOCK_SIZE);
    GDS_Scramble(sClient.request, sClient.requestLength);
}

s32 ObtainToken()
{
    // The token outlives GDS_Reset and is dropped only by a new identification block or
    // GDS_Finish.
    if (sClient.tokenValid != 0) {
        return 0;
    }
    const GdsLocator *locator = sLocator;
    if (locator == nullptr || locator->start == nullptr || locator->poll == nullptr || locator->start("") == 0) {
        return GDS_ERROR_TOKEN;
    }
    char token[GDS_TOKEN_SIZE];
    // Ends on the locator's 3, 4 or 5 or on a cancel; other results poll again.
    for (;;) {
        s32 result = locator->poll(token);
        if (result == 3) {
            std::memcpy(sClient.identBlock + GDS_TOKEN_OFFSET, token, GDS_TOKEN_SIZE);
            sClient.identBlock[GDS_TOKEN_OFFSET + GDS_TOKEN_SIZE - 1] = '\0';
            sClient.tokenValid = 1;
            return 0;
        }
        if (result == 4 || result == 5) {
            return GDS_ERROR_TOKEN;
        }
        if (Cancelled()) {
            return GDS_ERROR_CANCELLED;
        }
        OS_Sleep(1);
    }
}

// The worker's steps: each gives 0 to go on to the next state, else an
// error.
s32 StepToken()
{
    s32 error = ObtainToken();
    // A kept token still needs this, as every request is a new frame whose block is not yet
    // filled.
    if (error == 0) {
        SealRequest();
    }
    return error;
}

// Four groups of 1-3 digits between exactly three dots; values are not
// checked here (the conversion refuses those above 255).
bool IsDottedText(const char *text)
{
    int dots = 0;
    int digits = 0;
    for (const char *c = text; *c != '\0'; c++) {
        if (*c == '.') {
            // digits counts the current group only, so "1..2.3" is refused at its second dot.
            if (digits == 0 || ++dots > 3) {
                return false;
            }
            digits = 0;
        } else if (*c >= '0' && *c <= '9') {
            if (++digits > 3) {
                return false;
            }
        } else {
            return false;
        }
    }
    // Refuses a trailing dot: "1.2.3." has three dots but an empty last group.
    return dots == 3 && digits != 0;
}

s32 StepAddress()
{
    s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    if (s < 0) {
        return GDS_ERROR_SOCKET;
    }
    // Kept before anything else can fail, so that GDS_Reset closes it after an error too.
    sClient.socket = s;
    // Non-blocking mode makes connect, send and receive return at once, which lets Wait check the
    // time and the cancel flag between tries.
    s32 flags = SOC_Fcntl(s, SOC_F_GETFL, 0);
    if (flags < 0 || SOC_Fcntl(s, SOC_F_SETFL, flags | SOC_O_NONBLOCK) < 0) {
        return GDS_ERROR_NON_BLOCKING;
    }
    const char *text = sClient.host;
    if (text[0] == '\0') {
        return GDS_ERROR_HOST;
    }
    if (!IsDottedText(text)) {
        SocHostEntry *entry = SOC_GetHostByName(text);
        if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
            return GDS_ERROR_HOST;
        }
        u32 address;
        std::memcpy(&address, entry->addresses[0], 4);
        text = SOC_InetNtoA(address);
    }
    // Text that does not convert is an error, not the broadcast address.
    u32 address = 0;
    if (text == nullptr || SOC_InetAtoN(text, &address) == 0) {
        return GDS_ERROR_HOST;
    }
    sClient.serverAddress = address;
    return 0;
}

s32 StepConnect()
{
    SocAddress to { 8, SOC_AF_INET, htons(sClient.port), sClient.serverAddress };
    u64 start = Now();
    for (;;) {
        // Calling again on the same socket polls the attempt: SOC_EINPROGRESS waits and
        // SOC_EISCONN means it has succeeded.
        s32 result = SOC_Connect(sClient.socket, &to);
        if (result >= 0 || result == SOC_EISCONN) {
            return 0;
        }
        if (result != SOC_EINPROGRESS) {
            return GDS_ERROR_CONNECT;
        }
        if (s32 error = Wait(start, sClient.connectTimeout, GDS_ERROR_CONNECT_TIMEOUT); error != 0) {
            return error;
        }
    }
}

s32 SendAll()
{
    u64 start = Now();
    u32 sent = 0;
    while (sent < sClient.requestLength) {
        s32 result = SOC_Send(sClient.socket, sClient.request + sent, static_cast<s32>(sClient.requestLength - sent), 0);
        if (result < 0 && result != SOC_EWOULDBLOCK) {
            return GDS_ERROR_SEND;
        }
        if (result > 0) {
            // A send may take only part of the frame: 200 of 348 bytes leaves 148 to go from
            // offset 200.
            sent += static_cast<u32>(result);
            continue;
        }
        if (s32 error = Wait(start, sClient.sendTimeout, GDS_ERROR_SEND); error != 0) {
            return error;
        }
    }
    return 0;
}

s32 StepSend()
{
    s32 error = SendAll();
    // The frame is done with whether sending worked or not; the null keeps GDS_Reset from freeing
    // it twice.
    HLX_Free(HLX_ALLOC_INTERNAL, sClient.request);
    sClient.request = nullptr;
    return error;
}

// Asks only for the bytes the frame still lacks, so a reply never lands
// past its length word or its capacity.
s32 StepReceive()
{
    u64 start = Now();
    u32 received = 0;
    u32 total = GDS_RESPONSE_HEADER_SIZE;
    bool knowTotal = false;
    for (;;) {
        s32 result = SOC_Recv(sClient.socket, sClient.response + received, static_cast<s32>(total - received), 0);
        if (result == 0 || (result < 0 && result != SOC_EWOULDBLOCK)) {
            return GDS_ERROR_RECEIVE;
        }
        if (result > 0) {
            received += static_cast<u32>(result);
            if (!knowTotal && received == GDS_RESPONSE_HEADER_SIZE) {
                total = GDS_ReadU32(sClient.response);
                knowTotal = true;
                // Below 4 the next count, total - received, would wrap; above the capacity the
                // reply would overrun the caller's buffer. Exactly 4 is an empty payload.
                if (total < GDS_RESPONSE_HEADER_SIZE || total > sClient.capacity) {
                    return GDS_ERROR_RECEIVE;
                }
            }
            if (knowTotal && received == total) {
                GDS_Scramble(sClient.response, total);
                // From here the field holds the payload length, which GDS_GetResponseLength
                // returns: a 54-byte frame leaves 50.
                sClient.capacity = total - GDS_RESPONSE_HEADER_SIZE;
                return 0;
            }
            continue;
        }
        if (s32 error = Wait(start, sClient.receiveTimeout, GDS_ERROR_RECEIVE_TIMEOUT); error != 0) {
            return error;
        }
    }
}

using Step = s32 (*)();

// By state, from 2 (token) to 6 (receiving).
const Step kSteps[] = { StepToken, StepAddress, StepConnect, StepSend, StepReceive };

// Runs one step per pass and picks it by the state, so the thread ends by itself once the state
// leaves 2 to 6.
void RunWorker(void *)
{
    sWorkerRunning.store(true);
    for (;;) {
        s32 state = LockedState();
        if (state < GDS_STATE_TOKEN || state > GDS_STATE_RECEIVING) {
            return;
        }
        s32 error = kSteps[state - GDS_STATE_TOKEN]();
        if (error != 0) {
            SetState(error == GDS_ERROR_CANCELLED ? GDS_STATE_CANCELLED : GDS_STATE_FAILED, error);
            return;
        }
        // Receiving jumps from 6 to 8, since 6 + 1 is the cancelled state.
        SetState(state == GDS_STATE_RECEIVING ? GDS_STATE_RESPONSE_READY : state + 1, GDS_ERROR_NONE);
    }
}

// Raises the cancel flag and waits for the worker's end.
void StopWorker()
{
    if (!sWorkerMade) {
        return;
    }
    OS_LockMutex(&sClient.mutex);
    // Stays raised until GDS_Reset lowers it, so a reset must follow before the next worker
    // starts.
    sClient.cancel = 1;
    OS_UnlockMutex(&sClient.mutex);
    OS_JoinThread(&sClient.worker);
    sWorkerMade = false;
}

bool StartWorker()
{
    // The record is reused only once its thread was joined.
    sWorkerRunning.store(false);
    OS_CreateNamedThread(&sClient.worker, RunWorker, nullptr, sClient.stack + kWorkerStack, kWorkerStack,
        sClient.priority, "GDS_Worker", "lib/gds/src/gds_client", 0);
    sWorkerMade = true;
    // A quick worker may have finished already, but its flag is still up and counts as started;
    // the termination test ends the wait for one that never ran.
    while (!sWorkerRunning.load() && OS_IsThreadTerminated(&sClient.worker) == 0) {
        OS_Sleep(1);
    }
    return sWorkerRunning.load();
}

} // namespace

const GdsLocator *GDS_SetLocator(const GdsLocator *locator)
{
    const GdsLocator *before = sLocator;
    sLocator = locator;
    return before;
}

void GDS_SetTickSource(u64 (*tick)())
{
    sTick.store(tick);
}

s32 GDS_Start(const u8 *identBlock)
{
    return GDS_StartWithHost(GDS_DefaultHost, GDS_DEFAULT_PORT, identBlock);
}

s32 GDS_StartWithHost(const char *host, u16 port, const u8 *identBlock)
{
    EnsureMutex();
    // The worker reads the block, host and port, so it must be gone before they change.
    StopWorker();
    if (identBlock != nullptr) {
        std::memcpy(sClient.identBlock, identBlock, GDS_IDENT_BLOCK_SIZE);
        sClient.tokenValid = 0;
    }
    if (OS_IsTickAvailable() == 0) {
        OS_InitTick();
    }
    sClient.priority = kWorkerPriority;
    std::memset(sClient.host, 0, sizeof sClient.host);
    if (host != nullptr) {
        std::strncpy(sClient.host, host, sizeof sClient.host - 1);
    }
    sClient.port = port;
    GDS_Reset();
    return 1;
}

void GDS_Finish()
{
    GDS_Reset();
    std::memset(sClient.identBlock, 0, sizeof sClient.identBlock);
    sClient.tokenValid = 0;
    std::memset(sClient.host, 0, sizeof sClient.host);
    sClient.port = 0;
}

void GDS_Reset()
{
    EnsureMutex();
    // With the worker joined first, the socket and buffers below can be torn down without the
    // lock.
    StopWorker();
    if (sClient.socket >= 0) {
        SOC_Shutdown(sClient.socket, 2);
        SOC_Close(sClient.socket);
        sClient.socket = -1;
    }
    HLX_Free(HLX_ALLOC_INTERNAL, sClient.request);
    sClient.request = nullptr;
    sClient.connectTimeout = kConnectTimeout;
    sClient.sendTimeout = kSendTimeout;
    sClient.receiveTimeout = kReceiveTimeout;
    sClient.requestLength = 0;
    sClient.capacity = 0;
    sClient.response = nullptr;
    sClient.serverAddress = 0;
    OS_LockMutex(&sClient.mutex);
    // Lowered only after the join, or a running worker could miss the cancel.
    sClient.cancel = 0;
    sClient.state = GDS_STATE_READY;
    sClient.error = GDS_ERROR_NONE;
    OS_UnlockMutex(&sClient.mutex);
}

s32 GDS_SendRequest(s32 code, const void *body, void *response, s32 bodyLength)
{
    EnsureMutex();
    s32 state = LockedState();
    if (state == GDS_STATE_NOT_STARTED) {
        SetState(GDS_STATE_FAILED, GDS_ERROR_NOT_READY);
        return 0;
    }
    // A running worker owns the buffers and the socket: refused, untouched.
    if (state >= GDS_STATE_TOKEN && state <= GDS_STATE_RECEIVING) {
        return 0;
    }
    // States 7 to 9 may still hold a thread to join and an open socket; resetting here spares the
    // caller from doing it between requests.
    if (state != GDS_STATE_READY) {
        GDS_Reset();
    }
    const GdsCodeSizes *sizes = GDS_FindCodeSizes(code);
    if (sizes == nullptr || response == nullptr || bodyLength < -1
        || (bodyLength > 0 && body == nullptr) || (bodyLength == -1 && sizes->bodySize != 0 && body == nullptr)) {
        SetState(GDS_STATE_FAILED, GDS_ERROR_UNKNOWN_CODE);
        return 0;
    }
    u32 length = bodyLength == -1 ? sizes->requestSize : GDS_REQUEST_HEADER_SIZE + static_cast<u32>(bodyLength);
    // The header alone takes 320 bytes, so a shorter frame would be overrun by the block.
    if (length < GDS_REQUEST_HEADER_SIZE) {
        SetState(GDS_STATE_FAILED, GDS_ERROR_UNKNOWN_CODE);
        return 0;
    }
    auto *request = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_INTERNAL, length));
    if (request == nullptr) {
        return 0;
    }
    GDS_WriteU32(request, length);
    GDS_WriteU16(request + 4, static_cast<u16>(code));
    GDS_WriteU16(request + 6, 0);
    if (length > GDS_REQUEST_HEADER_SIZE) {
        std::memcpy(request + GDS_REQUEST_HEADER_SIZE, body, length - GDS_REQUEST_HEADER_SIZE);
    }
    sClient.request = request;
    sClient.requestLength = length;
    sClient.capacity = sizes->capacity;
    sClient.response = static_cast<u8 *>(response);
    // Set before the thread starts, since RunWorker returns at once in state 1.
    SetState(GDS_STATE_TOKEN, GDS_ERROR_NONE);
    if (!StartWorker()) {
        // The frame stays in sClient, and the reset before the next request frees it.
        SetState(GDS_STATE_FAILED, GDS_ERROR_WORKER);
        return 0;
    }
    return 1;
}

s32 GDS_GetState()
{
    EnsureMutex();
    return LockedState();
}

s32 GDS_GetError()
{
    EnsureMutex();
    OS_LockMutex(&sClient.mutex);
    // A cancel keeps its 13 readable in state 7.
    bool ended = sClient.state == GDS_STATE_FAILED || sClient.state == GDS_STATE_CANCELLED;
    s32 error = ended ? sClient.error : GDS_ERROR_NONE;
    OS_UnlockMutex(&sClient.mutex);
    return error;
}

const u8 *GDS_GetResponse()
{
    EnsureMutex();
    OS_LockMutex(&sClient.mutex);
    // Points into the caller's buffer without a copy, so it holds only as long as that buffer
    // does.
    const u8 *payload = sClient.state == GDS_STATE_RESPONSE_READY ? sClient.response + GDS_RESPONSE_HEADER_SIZE : nullptr;
    OS_UnlockMutex(&sClient.mutex);
    return payload;
}

s32 GDS_GetResponseLength()
{
    EnsureMutex();
    OS_LockMutex(&sClient.mutex);
    s32 length = sClient.state == GDS_STATE_RESPONSE_READY ? static_cast<s32>(sClient.capacity) : -1;
    OS_UnlockMutex(&sClient.mutex);
    return length;
}

s32 GDS_GetResponseBufferSize(s32 code)
{
    if (code == -1) {
        return static_cast<s32>(GDS_LargestCapacity() + 8);
    }
    const GdsCodeSizes *sizes = GDS_FindCodeSizes(code);
    return sizes != nullptr ? static_cast<s32>(sizes->capacity) : -1;
}
