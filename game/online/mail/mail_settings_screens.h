#pragma once
// The mail settings screens, the sequencer's sub-application 0: the main
// menu (view, setting, delete or register), the notice before a
// registration, the questions, the online part of a registration
// (connect, sign in, the profile record with the new address, the mailed
// confirmation code) and the messages that say how each step went. Each
// keypad in between ends this process; the sequencer starts it again at
// the context's return state.
//
// The service's answers are read once, where they arrive: any result or
// reply word outside the listed ones, and a request left unanswered for
// MAIL_SCREENS_POLL_LIMIT frames, show the service-error message, take the
// connection down and end the sequence. Only the online library's fatal
// handling types (5, 7) halt. The mail block changes only when the code
// was confirmed and the password typed (state 24), or through the menu's
// setting and delete.
//
// Main thread. Sources: mail_settings_screens.cpp, mail_settings_states.cpp,
// mail_screens_look.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <vector>

struct HlxInternetConnect;
struct SaveData;

inline constexpr s32 MAIL_SCREENS_POLL_LIMIT = 3'600;
inline constexpr u32 MAIL_SCREENS_STATES = 39;

// The online library's and the web client's calls the screens make, and
// the save; tests replace them.
struct MailScreensLibrary {
    void (*initConnect)(HlxInternetConnect *context, u32 mode, u32 ignored, u32 priority);
    void (*selectAuthServer)(u32 server);
    void (*connectAsync)();
    void (*processConnect)();
    u32 (*isConnectDone)();
    u32 (*getConnectStatus)();
    void (*cleanupConnect)();
    u32 (*startAccountAuth)();
    u32 (*processAccountAuth)();
    u32 (*getLastError)(s32 *code, u32 *handlingType);
    u32 (*clearError)();
    void (*halt)(s32 code);
    void (*clientInit)(s32 pid, u64 key);
    void (*clientReset)();
    void (*clientPoll)();
    s32 (*clientIsIdle)();
    s32 (*clientResult)();
    void (*clientSetProfile)(const u8 *profile, u8 *reply);
    u32 (*checkLinkLost)();
    s32 (*save)(SaveData *save);
    u32 (*profileValid)(SaveData *save);
};
// Null restores the real ones.
void MailSettingsScreens_SetLibraryForTests(const MailScreensLibrary *library);
const MailScreensLibrary *MailSettingsScreens_Library();

// The argument is the MailSettingsContext.
extern const ProcessTemplate MailSettingsScreens;

// For tests: the current state of the running screens (-1 when none), the
// messages shown (bank << 16 | entry, the latest last) and the error
// code last explained.
s32 MailSettingsScreens_GetState();
u32 MailSettingsScreens_GetLastMessage();
std::vector<u32> MailSettingsScreens_TakeMessages();
s32 MailSettingsScreens_GetExplainedError();
