#pragma once
// A scripted online library and web client for the mail settings screens:
// the connection's status, the sign-in's result and error, a queue of
// replies to the profile requests (a client result, the two reply words,
// how many of the eight bytes arrive, or none at all), the save's result,
// whether the stored profile is valid; and what the screens did.
#include "game/online/mail/mail_settings.h"
#include "game/online/mail/mail_settings_screens.h"
#include "game/system/save/save_data.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace mailtest {

// The service as the screens see it through the library.
struct Reply {
    s32 result = 0;
    s32 word = 0;
    s32 mail = 0;
    bool silent = false;
    u32 bytes = 8; // written into the reply
};

struct FakeService {
    u32 connectStatus = HLX_INTERNET_CONNECTED;
    u32 authResult = HLX_ACCOUNT_SUCCEEDED;
    s32 errorCode = 0;
    u32 errorType = 0;
    std::deque<Reply> replies;
    s32 saveResult = SAVE_RESULT_SUCCESS;
    bool profileValid = true;
    // What happened.
    std::vector<std::vector<u8>> sent;
    s32 halted = 0;
    u32 cleanups = 0;
    u32 resets = 0;
    u32 saves = 0;
    bool busy = false;
    bool silent = false;
    Reply current;
    u8 *replyAt = nullptr;
    s32 result = 0;
};
inline FakeService sService;

inline void InitConnect(HlxInternetConnect *, u32, u32, u32) {}
inline void SelectAuth(u32) {}
inline void ConnectAsync() {}
inline void ProcessConnect() {}
inline u32 ConnectDone()
{
    return 1;
}
inline u32 ConnectStatus()
{
    return sService.connectStatus;
}
inline void Cleanup()
{
    sService.cleanups++;
}
inline u32 StartAuth()
{
    return 1;
}
inline u32 ProcessAuth()
{
    return sService.authResult;
}
inline u32 LastError(s32 *code, u32 *type)
{
    *code = sService.errorCode;
    *type = sService.errorType;
    return 1;
}
inline u32 ClearError()
{
    return 1;
}
inline void Halt(s32 code)
{
    sService.halted = code;
}
inline void ClientInit(s32, u64) {}
inline void ClientReset()
{
    sService.resets++;
    sService.busy = false;
}
inline void ClientPoll()
{
    if (!sService.busy || sService.current.silent) {
        return;
    }
    sService.busy = false;
    sService.result = sService.current.result;
    if (sService.current.result == 0) {
        u8 bytes[8];
        for (u32 i = 0; i < 4; i++) {
            bytes[i] = static_cast<u8>(static_cast<u32>(sService.current.word) >> (8 * i));
            bytes[4 + i] = static_cast<u8>(static_cast<u32>(sService.current.mail) >> (8 * i));
        }
        std::memcpy(sService.replyAt, bytes, std::min<u32>(sService.current.bytes, 8));
    }
}
inline s32 ClientIdle()
{
    return sService.busy ? 0 : 1;
}
inline s32 ClientResult()
{
    return sService.result;
}
inline void SetProfile(const u8 *profile, u8 *reply)
{
    sService.sent.emplace_back(profile, profile + MAIL_PROFILE_SIZE);
    sService.current = sService.replies.empty() ? Reply {} : sService.replies.front();
    if (!sService.replies.empty()) {
        sService.replies.pop_front();
    }
    sService.replyAt = reply;
    sService.busy = true;
}
inline u32 LinkLost()
{
    return 0;
}
inline s32 Save(SaveData *save)
{
    sService.saves++;
    return sService.saveResult == SAVE_RESULT_SUCCESS ? SaveData_Save(save) : sService.saveResult;
}

inline u32 ProfileValid(SaveData *)
{
    return sService.profileValid ? 1 : 0;
}

inline const MailScreensLibrary kFake = { InitConnect, SelectAuth, ConnectAsync, ProcessConnect, ConnectDone, ConnectStatus,
    Cleanup, StartAuth, ProcessAuth, LastError, ClearError, Halt, ClientInit, ClientReset, ClientPoll, ClientIdle,
    ClientResult, SetProfile, LinkLost, Save, ProfileValid };


} // namespace mailtest
