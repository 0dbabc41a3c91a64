#include "nhttp_internal.h"

#include <atomic>
#include <cstring>

namespace {

struct Library {
    std::atomic<bool> started { false };
    std::atomic<s32> lastError { 0 };
    s32 nextId = 0;
    NHTTPAllocate allocate = nullptr;
    NHTTPRelease release = nullptr;
    NHTTPQueueEntry *queue = nullptr;
    NHTTPQueueEntry *current = nullptr;
    std::atomic<bool> stop { false };
    void *workerStack = nullptr;
    u8 io[NHTTPi_IO_BUFFER_SIZE];
};

Library sLib;

// The kept connection: open after a request whose reply allowed it.
struct Connection {
    s32 socket = -1;
    u32 address = 0;
    u16 port = 0;
    u8 secure = 0;
    SslConnection *ssl = nullptr;
    char host[256] = {};
};

void Unlink(NHTTPQueueEntry *entry)
{
    if (entry->next == entry) {
        sLib.queue = nullptr;
    } else {
        entry->previous->next = entry->next;
        entry->next->previous = entry->previous;
        if (sLib.queue == entry) {
            sLib.queue = entry->next;
        }
    }
    entry->previous = entry->next = nullptr;
}

void FreeSsl(SslConnection *ssl)
{
    if (ssl != nullptr) {
        NHTTPi_Free(const_cast<char *>(ssl->hostName));
        NHTTPi_Free(ssl);
    }
}

void CloseConnection(Connection &c)
{
    if (c.socket >= 0) {
        NHTTPi_SocCloseWait(c.socket);
    }
    c.socket = -1;
    FreeSsl(c.ssl);
    c.ssl = nullptr;
}

const char *HostOf(const NHTTPRequest *request, u32 *length)
{
    s32 prefix = request->secure ? 8 : 7;
    *length = static_cast<u32>(request->hostEnd - prefix);
    return request->url + prefix;
}

bool CanReuse(const Connection &c, const NHTTPRequest *request, u32 address)
{
    u32 length = 0;
    const char *host = HostOf(request, &length);
    // The same address may serve other names: an SSL session was checked
    // against the name it was opened for.
    return c.socket >= 0 && c.address == address && c.port == request->port && c.secure == request->secure &&
        length < sizeof c.host && std::strlen(c.host) == length && NHTTPi_SameText(c.host, host, length);
}

// Opens a connection for the request: 0, or a completion code.
s32 Open(Connection &c, NHTTPRequest *request, u32 address)
{
    CloseConnection(c);
    NHTTPi_Trace("NHTTPi_CommThreadProc: !isKeepAlive...\n");
    // A retry after the record moved to a closed connection needs another.
    if (request->secure && request->ssl == nullptr && (request->ssl = NHTTPi_NewSsl(request)) == nullptr) {
        return NHTTP_ERROR_ALLOC;
    }
    s32 socket = NHTTPi_SocOpen(request);
    if (socket < 0) {
        return NHTTP_ERROR_CONNECT;
    }
    c.socket = socket;
    c.ssl = request->ssl;
    request->ssl = nullptr;
    c.address = address;
    c.port = request->port;
    c.secure = request->secure;
    u32 length = 0;
    const char *host = HostOf(request, &length);
    length = length < sizeof c.host - 1 ? length : static_cast<u32>(sizeof c.host - 1);
    std::memcpy(c.host, host, length);
    c.host[length] = '\0';
    if (NHTTPi_SocConnect(request, socket, address, request->port) != 0) {
        return NHTTP_ERROR_CONNECT;
    }
    return NHTTP_ERROR_NONE;
}

// Connects (or reuses) and writes the request: 0, or a completion code.
s32 Send(Connection &c, NHTTPRequest *request, u32 address, bool *reused)
{
    bool fresh = false;
    *reused = CanReuse(c, request, address);
    if (*reused) {
        NHTTPi_Trace("NHTTPi_CommThreadProc: isKeepAlive...\n");
        FreeSsl(request->ssl);
        request->ssl = nullptr;
    } else {
        s32 code = Open(c, request, address);
        if (code != NHTTP_ERROR_NONE) {
            return code;
        }
        fresh = true;
    }
    // A kept connection the peer closed is replaced; a fresh one gets one
    // more try.
    for (s32 freshTries = fresh ? 1 : 0;;) {
        s32 result = NHTTPi_WriteRequest(request, c.socket);
        if (result > 0) {
            return NHTTP_ERROR_NONE;
        }
        if (result < 0 || freshTries >= 2) {
            NHTTPi_Trace("NHTTP: send error\n");
            return NHTTP_ERROR_NETWORK;
        }
        NHTTPi_Trace("NHTTP: connection reset. send retry...\n");
        s32 code = Open(c, request, address);
        if (code != NHTTP_ERROR_NONE) {
            return code;
        }
        freshTries++;
    }
}

s32 Serve(Connection &c, NHTTPRequest *request, bool *keep)
{
    *keep = false;
    u32 address = NHTTPi_ResolveHost(request);
    if (address == 0) {
        NHTTPi_Trace("NHTTP: cannot resolve hostname\n");
        return NHTTP_ERROR_DNS;
    }
    bool reused = false;
    s32 code = Send(c, request, address, &reused);
    if (code != NHTTP_ERROR_NONE) {
        return code;
    }
    NHTTPi_Trace("NHTTP: end of sending\n");
    bool stale = false;
    code = NHTTPi_ReadReply(request, c.socket, keep, &stale);
    // A kept connection that the peer closed while idle takes the request
    // but never answers: it goes again on a new one.
    if (stale && reused) {
        CloseConnection(c);
        code = Send(c, request, address, &reused);
        if (code != NHTTP_ERROR_NONE) {
            return code;
        }
        code = NHTTPi_ReadReply(request, c.socket, keep, &stale);
    }
    return code;
}

void Finish(Connection &c, NHTTPQueueEntry *entry, s32 code, bool keep)
{
    NHTTPi_Trace("NHTTP: finalizing communication\n");
    NHTTPRequest *request = entry->request;
    NHTTPi_Lock();
    NHTTPi_Free(entry);
    sLib.current = nullptr;
    NHTTPi_Unlock();
    if (!(keep && code == NHTTP_ERROR_NONE) && c.socket >= 0) {
        if (NHTTPi_SocClose(request, c.socket) < 0 && code == NHTTP_ERROR_NONE) {
            code = NHTTP_ERROR_NETWORK;
        }
        c.socket = -1;
        FreeSsl(c.ssl);
        c.ssl = nullptr;
    }
    NHTTPResponse *response = request->response;
    response->success = code == NHTTP_ERROR_NONE ? 1 : 0;
    if (code != NHTTP_ERROR_NONE) {
        NHTTPi_SetError(code);
    }
    NHTTPCompletion completion = request->completion;
    void *parameter = request->parameter;
    NHTTPi_DestroyRequest(request);
    completion(code, response, parameter);
}

} // namespace

void *NHTTPi_Alloc(u32 size, s32 alignment)
{
    return sLib.allocate(size, alignment);
}

void NHTTPi_Free(void *block)
{
    if (block != nullptr) {
        sLib.release(block);
    }
}

void NHTTPi_SetError(s32 code)
{
    sLib.lastError.store(code);
}

void NHTTPi_Trace(const char *)
{
}

u8 *NHTTPi_IoBuffer()
{
    return sLib.io;
}

bool NHTTPi_StopRequested()
{
    return sLib.stop.load();
}

void NHTTPi_SetBodyLength(NHTTPResponse *response, s32 length)
{
    std::atomic_ref<s32>(response->bodyLength).store(length, std::memory_order_relaxed);
}

void NHTTPi_SetContentLength(NHTTPRequest *request, s32 length)
{
    std::atomic_ref<s32>(request->contentLength).store(length, std::memory_order_relaxed);
}

s32 NHTTPi_CurrentId()
{
    NHTTPi_Lock();
    s32 id = sLib.current != nullptr ? sLib.current->id : -1;
    NHTTPi_Unlock();
    return id;
}

void NHTTPi_CommThreadProc(void *)
{
    Connection c;
    for (;;) {
        if (sLib.stop.load()) {
            CloseConnection(c);
            return;
        }
        NHTTPi_Lock();
        NHTTPQueueEntry *entry = sLib.queue;
        if (entry != nullptr) {
            Unlink(entry);
            sLib.current = entry;
        }
        NHTTPi_Unlock();
        if (entry == nullptr) {
            NHTTPi_WaitWakeup();
            continue;
        }
        bool keep = false;
        s32 code = Serve(c, entry->request, &keep);
        Finish(c, entry, code, keep);
    }
}

void NHTTPi_CleanupThreadProc(void *argument)
{
    NHTTPEndDone done = *static_cast<NHTTPEndDone *>(argument);
    NHTTPi_Lock();
    sLib.stop.store(true);
    NHTTPi_Unlock();
    NHTTPi_StopWorker();
    NHTTPi_Free(sLib.workerStack);
    sLib.workerStack = nullptr;
    sLib.started.store(false);
    if (done != nullptr) {
        done();
    }
}

s32 NHTTP_Begin(NHTTPAllocate allocate, NHTTPRelease release, u32 priority)
{
    if (sLib.started.load() || allocate == nullptr || release == nullptr) {
        return 0;
    }
    NHTTPi_JoinEndThread();
    sLib.lastError.store(0);
    sLib.nextId = 0;
    sLib.queue = nullptr;
    sLib.current = nullptr;
    sLib.stop.store(false);
    sLib.allocate = allocate;
    sLib.release = release;
    NHTTPi_CreateLock();
    sLib.workerStack = allocate(NHTTPi_WORKER_STACK, 8);
    if (sLib.workerStack == nullptr) {
        sLib.lastError.store(NHTTP_ERROR_ALLOC);
        return 0;
    }
    NHTTPi_StartWorker(priority, sLib.workerStack);
    sLib.started.store(true);
    return 1;
}

void NHTTP_EndAsync(NHTTPEndDone done)
{
    if (!sLib.started.load()) {
        return;
    }
    NHTTPi_StartEndThread(done);
}

s32 NHTTP_LastError()
{
    return sLib.lastError.load();
}

s32 NHTTP_Submit(NHTTPRequest *request)
{
    if (request == nullptr || request->sent || (request->method == NHTTP_METHOD_POST && request->forms == nullptr)) {
        NHTTPi_SetError(NHTTP_ERROR_UNKNOWN);
        return -1;
    }
    auto *entry = static_cast<NHTTPQueueEntry *>(NHTTPi_Alloc(sizeof(NHTTPQueueEntry), 4));
    if (entry == nullptr) {
        NHTTPi_SetError(NHTTP_ERROR_ALLOC);
        return -1;
    }
    NHTTPi_Lock();
    entry->request = request;
    entry->id = sLib.nextId;
    sLib.nextId = sLib.nextId == 0x7FFFFFFF ? 0 : sLib.nextId + 1;
    if (sLib.queue == nullptr) {
        entry->previous = entry->next = entry;
        sLib.queue = entry;
    } else {
        NHTTPQueueEntry *tail = sLib.queue->previous;
        entry->previous = tail;
        entry->next = sLib.queue;
        tail->next = entry;
        sLib.queue->previous = entry;
    }
    request->sent = 1;
    s32 id = entry->id;
    NHTTPi_PostWakeup();
    NHTTPi_Unlock();
    return id;
}

s32 NHTTP_Withdraw(s32 id)
{
    NHTTPi_Lock();
    NHTTPQueueEntry *found = nullptr;
    if (sLib.queue != nullptr) {
        NHTTPQueueEntry *e = sLib.queue;
        do {
            if (e->id == id) {
                found = e;
                break;
            }
            e = e->next;
        } while (e != sLib.queue);
    }
    if (found != nullptr) {
        Unlink(found);
    }
    NHTTPi_Unlock();
    if (found == nullptr) {
        return 0;
    }
    NHTTPRequest *request = found->request;
    NHTTPi_Free(found);
    NHTTPResponse *response = request->response;
    response->success = 0;
    NHTTPCompletion completion = request->completion;
    void *parameter = request->parameter;
    NHTTPi_DestroyRequest(request);
    NHTTPi_SetError(NHTTP_ERROR_CANCELED);
    completion(NHTTP_ERROR_CANCELED, response, parameter);
    return 1;
}

void NHTTP_WithdrawAll()
{
    for (;;) {
        NHTTPi_Lock();
        s32 id = sLib.queue != nullptr ? sLib.queue->id : -1;
        NHTTPi_Unlock();
        if (id < 0 || NHTTP_Withdraw(id) == 0) {
            return;
        }
    }
}

s32 NHTTP_QueryProgress(u32 *received, u32 *total)
{
    NHTTPi_Lock();
    *received = 0;
    *total = 0;
    bool busy = false;
    if (sLib.current != nullptr) {
        NHTTPRequest *request = sLib.current->request;
        s32 length = std::atomic_ref<s32>(request->contentLength).load(std::memory_order_relaxed);
        if (length != 0) {
            *received = static_cast<u32>(std::atomic_ref<s32>(request->response->bodyLength).load(std::memory_order_relaxed));
            *total = length == -1 ? 0 : static_cast<u32>(length);
        }
        busy = true;
    } else {
        busy = sLib.queue != nullptr;
    }
    NHTTPi_Unlock();
    return busy && *total != 0 ? 1 : 0;
}

s32 NHTTP_Sync()
{
    NHTTPi_Lock();
    NHTTPi_Unlock();
    return 0;
}
