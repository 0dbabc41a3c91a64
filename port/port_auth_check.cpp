/*
 * Signs in twice, runs the service locator once and reads the server date, gathering the outcomes
 * in one line of text. Each request is started, polled every 10 ms on the calling thread, and
 * cleaned up before the next begins. The second sign-in runs only if the first ended as done,
 * while the locator and the date follow in either case.
 */
#include "port/port_auth_check.h"

#include "auth/hlx_auth.h"
#include "auth/hlx_svl.h"
#include "base/hlx_server_clock.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];
bool sSocketsUp;

void *Allocate(const char *, u32 size)
{
    return std::malloc(size);
}

void Release(const char *, void *block, u32)
{
    std::free(block);
}

bool StartSockets(const PortAuthCheck &check)
{
    // Once the flag is set, later runs skip the start, and with it the resolver addresses in
    // check.
    if (sSocketsUp) {
        return true;
    }
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    sSocketsUp = SOC_Startup(&config) == 0;
    return sSocketsUp;
}

// Takes a plain function pointer, so the conditions passed in cannot capture locals. It returns
// only when done() is true.
void Wait(bool (*done)())
{
    while (!done()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The state and code of one sign-in.
s32 SignIn(HlxHttpRequest *request, s32 *code)
{
    static const u16 kName[] = { 'P', 'o', 'r', 't', 0 };
    HlxAuthParams params { kName, "", Allocate, Release };
    if (HLXi_AuthStart(&params, request) != HLX_AUTH_STARTED) {
        *code = 0;
        return -1;
    }
    Wait([] { return HLXi_AuthGetState() != HLX_AUTH_RUNNING; });
    // State and result are both read before the cleanup, and the result goes into a local copy.
    const s32 state = HLXi_AuthGetState();
    HlxAuthResult result;
    HLXi_AuthGetResult(&result);
    HLXi_AuthCleanup();
    *code = result.code;
    return state;
}

// At namespace scope so that the captureless lambda given to Wait can write it and Locate can read
// the last value afterwards.
u32 sPoll;

std::string Locate()
{
    HlxSvlResult located {};
    if (HLXi_SvlInit(Allocate, Release) == 0) {
        return "locator not started";
    }
    // Brings the start's yes-or-no result into the same set of values as the poll, so the line can
    // report sPoll whichever way the locator ended.
    sPoll = HLXi_SvlStart("0000", &located) != 0 ? HLX_SVL_RUNNING : HLX_SVL_NOT_STARTED;
    if (sPoll == HLX_SVL_RUNNING) {
        Wait([] { return (sPoll = HLXi_SvlPoll()) != HLX_SVL_RUNNING; });
    }
    HLXi_SvlFree();
    std::string text = "locator " + std::to_string(sPoll);
    if (sPoll == HLX_SVL_DONE) {
        // The mark depends on the located status and is added only when the locator is done.
        text += located.status != 0 ? " (Y)" : " (N)";
    }
    return text;
}

} // namespace

std::string PortAuthCheck_Run(const PortAuthCheck &check)
{
    if (!StartSockets(check)) {
        return "Sign-in: the socket layer did not start";
    }
    if (check.url != nullptr) {
        HLXi_AuthSetUrl(check.url);
    }
    // One request object serves both sign-ins, so it is deleted only after the loop.
    auto *request = new HlxHttpRequest;
    std::string line = "Sign-in:";
    for (int i = 0; i < 2; ++i) {
        s32 code = 0;
        const s32 state = SignIn(request, &code);
        // Codes 5 and 6, for example, would read "Sign-in: 5 then 6"; a sign-in that is not done
        // adds its state and ends the loop.
        line += (i == 0 ? " " : " then ") + std::to_string(code);
        if (state != HLX_AUTH_DONE) {
            line += " (state " + std::to_string(state) + ")";
            break;
        }
    }
    delete request;
    line += ", " + Locate();
    RtcDate date {};
    RtcTime time {};
    char text[48];
    if (HLX_GetServerDateTime(&date, &time) != 0) {
        // The remainders keep each field to two digits, so a year given as 24 or as 2024 prints as
        // 2024. The text is then 30 characters long, within the buffer of 48.
        std::snprintf(text, sizeof text, ", server date 20%02d-%02d-%02d %02d:%02d", date.year % 100, date.month % 100,
            date.day % 100, time.hour % 100, time.minute % 100);
        line += text;
    } else {
        line += ", no server date";
    }
    return line;
}
