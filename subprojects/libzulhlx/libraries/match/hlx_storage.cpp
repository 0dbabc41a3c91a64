/*
 * Drives login, saves and loads on the gstats kit and hands their outcomes to callbacks held in
 * the roster. sState gates everything: a login needs state 0, and saves and loads need state 2,
 * which LoginDone sets. Each request the kit accepts is counted in pendingStorageOps, and its
 * completion function takes the count back before calling the game. HLXi_StepStorage pumps the
 * kit, and HLXi_StopStorage returns to state 0 so that a new login can begin.
 */
#include "hlx_storage.h"

#include "base/hlx_error.h"
#include "hlx_login.h"
#include "kit/gstats.h"

#include <cstdint>

namespace {

u32 sState = 0;
// Set while gstatsStep is on the stack. A stop asked for then is only noted in sStopAsked, so the
// kit is not shut down underneath its own step.
bool sInsideStep = false;
bool sStopAsked = false;

// Attempts are made back to back without a wait, and only a busy result leads to another one.
constexpr u32 kInitTries = 5;

// Adds or removes one request in flight; false when the count would leave
// its range (recorded as a fatal error).
bool Count(s32 change)
{
    HlxRosterControl *r = HLXi_GetRoster();
    if (r == nullptr) {
        return false;
    }
    // Stepping up from -1 would give 0, which reads as nothing in flight, and stepping down from 0
    // would mean a completion without a request. Both are refused and leave the count unchanged.
    if ((change > 0 && r->pendingStorageOps == -1) || (change < 0 && r->pendingStorageOps == 0)) {
        HLXi_RosterError(9, -70009);
        return false;
    }
    r->pendingStorageOps += change;
    return true;
}

// The error is recorded first, so the callback already sees it. When called from LoginDone inside
// a step, the stop is deferred and the callback runs before the kit shuts down; outside a step the
// stop comes first.
void Failure(u32 errorClass, s32 code)
{
    HLXi_SetError(errorClass, code);
    if (gstatsIsRunning() != 0) {
        HLXi_StopStorage();
    }
    HlxRosterControl *r = HLXi_GetRoster();
    if (r != nullptr && r->storageLoginCallback != nullptr) {
        r->storageLoginCallback(errorClass, r->storageLoginParam);
    }
}

void LoginDone(u32 localFailure, s32 profile, u32 success, void *)
{
    Count(-1);
    HlxRosterControl *r = HLXi_GetRoster();
    if (r == nullptr) {
        return;
    }
    if (localFailure != 0 || success == 0) {
        Failure(6, -92200);
        return;
    }
    // The profile id is stored before state 2 opens Ready(), and both before the callback, so the
    // callback can begin a save or load of the player's own data at once.
    r->storageProfileId = profile;
    sState = 2;
    if (r->storageLoginCallback != nullptr) {
        r->storageLoginCallback(0, r->storageLoginParam);
    }
}

void SaveDone(u32 success, s32 kind, void *param)
{
    Count(-1);
    HlxRosterControl *r = HLXi_GetRoster();
    if (r != nullptr && r->storageSaveCallback != nullptr) {
        // The second argument tells public from private: a save of kind 3 reports 1, one of kind 1
        // reports 0.
        r->storageSaveCallback(success, kind == 2 || kind == 3 ? 1 : 0, param);
    }
}

void LoadDone(u32 success, s32 profile, const char *data, u32 size, void *param)
{
    Count(-1);
    HlxRosterControl *r = HLXi_GetRoster();
    if (r != nullptr && r->storageLoadCallback != nullptr) {
        // A load that succeeds with no bytes is reported as 0, like a failure, but still passes
        // the data pointer. A failed load passes null and size 0.
        r->storageLoadCallback(success != 0 && size != 0 ? 1 : 0, HLXi_FriendIndexOfProfile(profile),
            success != 0 ? data : nullptr, success != 0 ? size : 0, param);
    }
}

// Callers rely on this to dereference the roster without a check of their own. A recorded error
// blocks new requests even when logged in.
bool Ready()
{
    return sState == 2 && HLXi_IsError() == 0 && HLXi_GetRoster() != nullptr;
}

u32 Save(const char *text, s32 kind, void *param)
{
    // Count comes last in the condition, so a request refused for another reason is never counted.
    if (!Ready() || text == nullptr || !Count(1)) {
        return 0;
    }
    // A return of 0 means the kit did not take the request, so the count taken above is given back
    // here instead of in SaveDone.
    if (gstatsSave(HLXi_GetRoster()->storageProfileId, kind, text, SaveDone, param) == 0) {
        HLXi_GetRoster()->pendingStorageOps--;
        return 0;
    }
    return 1;
}

u32 Load(s32 profile, const char *keys, s32 kind, void *param)
{
    // Profile ids of zero or below are refused, which also stops a friend lookup that yields no
    // usable id.
    if (!Ready() || profile <= 0 || !Count(1)) {
        return 0;
    }
    if (gstatsLoad(profile, kind, keys == nullptr ? "" : keys, LoadDone, param) == 0) {
        HLXi_GetRoster()->pendingStorageOps--;
        return 0;
    }
    return 1;
}

s32 MapInit(GstatsInitResult result)
{
    switch (result) {
    case GSTATS_INIT_MEMORY:
        return -92050;
    case GSTATS_INIT_BUSY:
        return -92030;
    case GSTATS_INIT_NETWORK:
        return -92020;
    case GSTATS_INIT_HOST:
        return -92040;
    case GSTATS_INIT_REFUSED:
        return -92070;
    default:
        return -92000;
    }
}

} // namespace

// A return of 0 means nothing was begun and the callback was not stored. A return of 1 does not
// promise success: a failed initialisation also returns 1, after the callback has been given the
// error.
u32 HLX_BeginStorageLogin(HlxStorageLoginFn callback, void *param)
{
    HlxRosterControl *r = HLXi_GetRoster();
    const char *token = nullptr;
    const char *challenge = nullptr;
    if (r == nullptr || HLX_GetAuthToken(&token, &challenge) == 0 || sState != 0) {
        return 0;
    }
    r->storageLoginCallback = callback;
    r->storageLoginParam = param;
    GstatsInitResult init = GSTATS_INIT_BUSY;
    for (u32 i = 0; i < kInitTries && init == GSTATS_INIT_BUSY; i++) {
        init = gstatsInitialize();
    }
    if (init != GSTATS_INIT_OK) {
        Failure(6, MapInit(init));
        return 1;
    }
    // Leaving state 0 before the request goes out makes a second call fail while this one is
    // pending.
    sState = 1;
    char response[GSTATS_RESPONSE_SIZE];
    gstatsComputeResponse(challenge, response);
    if (gstatsLoginPreAuthenticated(token, response, LoginDone, nullptr) != 0) {
        Count(1);
    }
    return 1;
}

u32 HLX_SetStorageCallbacks(HlxStorageSaveFn save, HlxStorageLoadFn load)
{
    HlxRosterControl *r = HLXi_GetRoster();
    if (r == nullptr) {
        return 0;
    }
    // Completions read these at the moment they arrive, so a change also applies to requests
    // already in flight. Null is allowed and drops the result.
    r->storageSaveCallback = save;
    r->storageLoadCallback = load;
    return 1;
}

u32 HLX_BeginPublicSave(const char *text, void *param)
{
    return Save(text, HLX_STORAGE_PUBLIC, param);
}

u32 HLX_BeginPrivateSave(const char *text, void *param)
{
    return Save(text, HLX_STORAGE_PRIVATE, param);
}

u32 HLX_BeginOwnPublicLoad(const char *keys, void *param)
{
    // Ready() is tested before Load does so again, because the roster is read here to form the
    // argument.
    return Ready() ? Load(HLXi_GetRoster()->storageProfileId, keys, HLX_STORAGE_PUBLIC, param) : 0;
}

u32 HLX_BeginOwnPrivateLoad(const char *keys, void *param)
{
    return Ready() ? Load(HLXi_GetRoster()->storageProfileId, keys, HLX_STORAGE_PRIVATE, param) : 0;
}

u32 HLX_BeginFriendPublicLoad(const char *keys, s32 friendIndex, void *param)
{
    return Load(HLXi_FriendProfileId(friendIndex), keys, HLX_STORAGE_PUBLIC, param);
}

void HLXi_StopStorage()
{
    if (sInsideStep) {
        sStopAsked = true;
        return;
    }
    gstatsShutdown();
    sState = 0;
    if (HLXi_GetRoster() != nullptr) {
        // Without this, HLXi_StepStorage would see requests pending and go on stepping a kit that
        // has been shut down.
        HLXi_GetRoster()->pendingStorageOps = 0;
    }
}

void HLXi_StepStorage()
{
    HlxRosterControl *r = HLXi_GetRoster();
    if (gstatsIsRunning() == 0 && (r == nullptr || r->pendingStorageOps == 0)) {
        return;
    }
    sInsideStep = true;
    gstatsStep();
    sInsideStep = false;
    // sInsideStep is already clear here, so the deferred call does the real shutdown. The flag is
    // cleared first so that one request gives one stop.
    if (sStopAsked) {
        sStopAsked = false;
        HLXi_StopStorage();
    }
}

u32 HLXi_GetStorageState()
{
    return sState;
}
