/*
 * Puts a layer of function pointers between the match context and the online library. A caller
 * fetches the current table and calls through its entries, while the setter exchanges the whole
 * table at once and the reference accessor gives the real entries as a base for a modified copy.
 * The entries have no default values, so a replacement table must fill each one that the context
 * will call.
 */
#pragma once
// The online library as the match context calls it: one table of the
// library's operations, the real ones by default. Tests put in their own
// table to drive the context's states, results and callbacks without a
// network; a null table restores the library.
//
// Sources: online_match_library.cpp.
#include "auth/hlx_internet.h"
#include "base/hlx_memory.h"
#include "match/hlx_friends_match.h"
#include "os/os_system.h"
#include "zul/types.h"

// The member order is part of the contract, because the real table is initialised by position. A
// new entry needs its function at the same place there.
struct OnlineMatchLibrary {
    void (*setAllocator)(HlxAllocFn alloc, HlxFreeFn release);
    void (*initInternetConnect)(HlxInternetConnect *context, u32 mode, u32 ignored, u32 priority);
    void (*selectAuthServer)(u32 server);
    void (*connectInternetAsync)();
    void (*processInternetConnect)();
    u32 (*isInternetConnectDone)();
    u32 (*getInternetConnectStatus)();
    void (*cleanupInternetConnect)();
    u32 (*getLastError)(s32 *code, u32 *type);
    u32 (*clearError)();
    u32 (*checkHasProfile)(const void *record);
    u32 (*isOwnConsoleRecord)(const void *record);
    u32 (*checkDirtyFlag)(const void *record);
    void (*clearDirtyFlag)(void *record);
    // The list's length travels separately in friendCount. By the context's constants, 32 friends
    // with keys of 12 bytes take 384 bytes.
    void (*setupFriendsMatch)(HlxFriendsMatchControl *control, void *userRecord, s32 productId,
        const char *gameName, const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount);
    void (*getOwnerInfo)(OsOwnerInfo *info);
    u32 (*beginLogin)(const u16 *screenName, void *unused, HlxLoginCallback callback, void *param);
    u32 (*stepFriendsMatch)();
    u32 (*beginRosterUpdate)(void *unused, HlxUpdateServersCallback done, void *doneParam,
        HlxFriendStatusFn status, void *statusParam, HlxFriendDeletedFn deleted, void *deletedParam);
    void (*setStatusChangeCallback)(HlxFriendStatusFn callback, void *param);
    void (*shutdownFriendsMatch)();
    u32 (*setMatchOption)(u32 kind, const void *value);
    u32 (*registerStringKey)(u32 keyId, const char *name, const char *value);
    // The group size is a u8 here, while the context's start functions take a u32. A value above
    // 255 would lose its upper bits: 260 would arrive as 4.
    u32 (*beginAnybodyMatch)(u8 groupSize, const char *filter, HlxMatchCallback callback, void *param,
        HlxEvaluateFn evaluate, void *evaluateParam);
    u32 (*beginServerMode)(u8 groupSize, HlxServerMatchCallback callback, void *param, HlxNewHostFn progress,
        void *progressParam);
    // The progress hook is typed as in beginServerMode, so the context can pass the same kind of
    // function to both. The real entry is an adapter that casts it.
    u32 (*beginServerJoin)(s32 friendIndex, HlxServerMatchCallback callback, void *param, HlxNewHostFn progress,
        void *progressParam);
    u32 (*cancelMatch)();
    u32 (*stopAcceptingClients)(HlxStopFn callback, void *param);
    u32 (*setClosedCallback)(HlxConnectionClosedCallback callback, void *param);
    s32 (*closeAllGracefully)();
    s32 (*dropConnectionsInBitmap)(u32 *bitmap);
    u32 (*countGroupHosts)();
    u32 (*getMyAid)();
    u32 (*getConnectedAidBitmap)();
    u32 (*canSendReliable)(u32 aid);
    u32 (*filterAidBitmap)(u32 bitmap, const u8 *data, u32 length);
    u32 (*setReceiveBuffer)(u32 aid, u8 *buffer, u32 size);
    u32 (*setSendDoneCallback)(HlxSendDoneCallback callback);
    u32 (*setReceiveCallback)(HlxReceiveCallback callback);
    u32 (*setReceiveTimeoutCallback)(HlxReceiveTimeoutCallback callback);
    u32 (*setReceiveTimeout)(u32 aid, u32 periodMs);
    u32 (*isMutualFriend)(const u8 *entry);
    s32 (*getFriendStatusData)(const u8 *entry, void *data, u32 capacity, s32 *size);
    u32 (*putOwnStatusData)(const void *data, u32 size);
};

const OnlineMatchLibrary *OnlineMatch_GetLibrary();
// Keeps the pointer and copies nothing, so the table must outlive its use.
void OnlineMatch_SetLibraryForTests(const OnlineMatchLibrary *library);
// The real library's table (for tests that change a few entries).
const OnlineMatchLibrary &OnlineMatch_RealLibrary();
