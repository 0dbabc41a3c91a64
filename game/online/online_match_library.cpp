/*
 * Binds the match context's operation table to the functions of the online library and holds the
 * pointer to the table in use. The pointer starts at the real table, a test may point it
 * elsewhere, and a null table puts it back, so the getter does not return null.
 */
#include "game/online/online_match_library.h"

#include "auth/hlx_account.h"
#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "match/hlx_match_report.h"
#include "match/hlx_options.h"

namespace {

// The join takes its progress hook untyped; the context's is typed.
u32 BeginServerJoin(s32 friendIndex, HlxServerMatchCallback callback, void *param, HlxNewHostFn progress,
    void *progressParam)
{
    // A function pointer does not convert to void * on its own, hence the cast. The wrapper exists
    // because the library's own signature would not fit the table's typed entry.
    return HLX_BeginServerJoin(friendIndex, callback, param, reinterpret_cast<void *>(progress), progressParam);
}

// Filled by position, so the order must follow the struct's members exactly. Neighbours with the
// same signature, such as the two record checks, would swap without a compile error.
const OnlineMatchLibrary kLibrary {
    HLX_SetAllocator,
    HLX_InitInternetConnect,
    HLX_SelectAuthServer,
    HLX_ConnectInternetAsync,
    HLX_ProcessInternetConnect,
    HLX_IsInternetConnectDone,
    HLX_GetInternetConnectStatus,
    HLX_CleanupInternetConnect,
    HLX_GetLastError,
    HLX_ClearError,
    HLX_CheckHasProfile,
    HLX_IsOwnConsoleRecord,
    HLX_CheckDirtyFlag,
    HLX_ClearDirtyFlag,
    HLX_SetupFriendsMatch,
    OS_GetOwnerInfo,
    HLX_BeginLogin,
    HLX_StepFriendsMatch,
    HLX_BeginRosterUpdate,
    HLX_SetStatusChangeCallback,
    HLX_ShutdownFriendsMatch,
    HLX_SetMatchOption,
    HLX_RegisterStringKey,
    HLX_BeginAnybodyMatch,
    HLX_BeginServerMode,
    BeginServerJoin,
    HLX_CancelMatch,
    HLX_StopAcceptingClients,
    HLX_SetClosedCallback,
    HLX_CloseAllGracefully,
    HLX_DropConnectionsInBitmap,
    HLX_CountGroupHosts,
    HLX_GetMyAid,
    HLX_GetConnectedAidBitmap,
    HLX_CanSendReliable,
    HLX_FilterAidBitmap,
    HLX_SetReceiveBuffer,
    HLX_SetSendDoneCallback,
    HLX_SetReceiveCallback,
    HLX_SetReceiveTimeoutCallback,
    HLX_SetReceiveTimeout,
    HLX_IsMutualFriend,
    HLX_GetFriendStatusData,
    HLX_PutOwnStatusData,
};

const OnlineMatchLibrary *sLibrary = &kLibrary;

} // namespace

const OnlineMatchLibrary *OnlineMatch_GetLibrary()
{
    return sLibrary;
}

void OnlineMatch_SetLibraryForTests(const OnlineMatchLibrary *library)
{
    sLibrary = library != nullptr ? library : &kLibrary;
}

const OnlineMatchLibrary &OnlineMatch_RealLibrary()
{
    return kLibrary;
}
