/*
 * Runs one account sign-in at a time on top of the authentication client. A start takes a zeroed
 * context from the library's allocator and hands the client pointers into it. The caller then
 * polls, and the first poll that finds the sign-in no longer running turns its state into an
 * outcome, keeps the code for later and frees the context, after which a new start is possible.
 */
#include "auth/hlx_account.h"

#include "auth/hlx_auth.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstring>
#include <new>

namespace {

struct AccountContext {
    HlxHttpRequest request;
    u16 screenName[1]; // empty: the web features' sign-in sends none
};

AccountContext *sContext;
u32 sServer = HLX_AUTH_SERVER_RELEASE;
s32 sLastCode;

void *Allocate(const char *, u32 size)
{
    return HLX_Alloc(HLX_ALLOC_INTERNAL, size);
}

void Release(const char *, void *block, u32)
{
    HLX_Free(HLX_ALLOC_INTERNAL, block);
}

void FreeContext()
{
    // The client was given the request and the screen name inside the context, so it is cleaned up
    // before that memory goes.
    HLXi_AuthCleanup();
    if (sContext != nullptr) {
        sContext->~AccountContext();
        HLX_Free(HLX_ALLOC_INTERNAL, sContext);
        sContext = nullptr;
    }
}

} // namespace

void HLX_SelectAuthServer(u32 server)
{
    if (server > HLX_AUTH_SERVER_RELEASE) {
        return;
    }
    sServer = server;
    HLXi_AuthSetUrl(SIM_GetOptions()->onlineAuthUrl);
}

u32 HLX_GetAuthServer()
{
    return sServer;
}

u32 HLX_StartAccountAuth()
{
    if (sContext != nullptr) {
        return 0;
    }
    void *block = HLX_Alloc(HLX_ALLOC_INTERNAL, sizeof(AccountContext));
    if (block == nullptr) {
        HLXi_SetError(HLX_ERROR_FATAL, HLX_ACCOUNT_ERROR_NO_CONTEXT);
        return 0;
    }
    std::memset(block, 0, sizeof(AccountContext));
    sContext = new (block) AccountContext {};
    const HlxAuthParams params { sContext->screenName, "", Allocate, Release };
    // A start that fails leaves no sign-in: the next poll reports it failed.
    HLXi_AuthStart(&params, &sContext->request);
    return 1;
}

u32 HLX_ProcessAccountAuth()
{
    if (sContext == nullptr) {
        return HLX_ACCOUNT_NONE;
    }
    const s32 state = HLXi_AuthGetState();
    if (state == HLX_AUTH_RUNNING) {
        return HLX_ACCOUNT_RUNNING;
    }
    HlxAuthResult result {};
    HLXi_AuthGetResult(&result);
    u32 outcome = HLX_ACCOUNT_FAILED;
    if (state == HLX_AUTH_DONE) {
        outcome = HLX_ACCOUNT_SUCCEEDED;
    } else if (state == HLX_AUTH_ABORTED) {
        outcome = HLX_ACCOUNT_ABORTED;
    } else {
        // Only codes from -29999 to -20000 pass unchanged; a code of -5, for example, is reported
        // as HLX_ACCOUNT_ERROR_OUTSIDE.
        const s32 code = result.code <= -20000 && result.code >= -29999 ? result.code : HLX_ACCOUNT_ERROR_OUTSIDE;
        HLXi_SetError(2, code);
        result.code = code;
    }
    sLastCode = result.code;
    FreeContext();
    return outcome;
}

void HLX_AbortAccountAuth()
{
    if (sContext != nullptr) {
        // The context stays allocated here; the next poll that finds the sign-in ended reports the
        // outcome and frees it.
        HLXi_AuthAbort();
    }
}

s32 HLX_GetAccountAuthCode()
{
    return sLastCode;
}
