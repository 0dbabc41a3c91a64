/*
 * Sends one form POST through the callback-driven NHTTP client and turns the outcome into a line
 * of text. PortPostCheck_Run starts the sockets and the library, submits the request, then polls
 * an atomic flag that the completion callback sets, which makes the whole exchange a blocking
 * call. The reply is described before it is freed, and shutting the library down is a second wait
 * of the same kind.
 */
#include "port/port_post_check.h"

#include "nhttp/nhttp.h"
#include "soc/soc.h"
#include "soc/cps_ssl.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    std::atomic<bool> done { false };
    s32 code = -1;
    NHTTPResponse *response = nullptr;
};

// Both plain fields are written before done is stored, so a thread that sees done as true also
// sees the code and response.
s32 Completed(s32 code, NHTTPResponse *response, void *parameter)
{
    auto *o = static_cast<Outcome *>(parameter);
    o->code = code;
    o->response = response;
    o->done.store(true);
    return 0;
}

std::atomic<bool> sEnded { false };

void Ended()
{
    sEnded.store(true);
}

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

bool StartSockets(const PortPostCheck &check)
{
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    return SOC_Startup(&config) == 0;
}

std::string Describe(const PortPostCheck &check, const Outcome &o)
{
    if (o.code != 0) {
        return "Form post: ended with code " + std::to_string(o.code);
    }
    char *text = nullptr;
    std::string line = "Form post: status ";
    // Only a result of 3 is taken as a status, as fits three digits such as 200; any other prints
    // "?".
    line += NHTTP_HeaderValueOf(o.response, "HTTPSTATUSCODE", &text) == 3 ? text : "?";
    line += std::string(", ") + check.header + " ";
    // A result of 0 still counts as present, so only a negative one prints "absent".
    line += NHTTP_HeaderValueOf(o.response, check.header, &text) >= 0 ? text : "absent";
    s32 length = NHTTP_BodyOf(o.response, &text);
    line += ", body of " + std::to_string(length > 0 ? length : 0) + " bytes";
    if (std::strncmp(check.url, "https:", 6) == 0) {
        line += ", over SSL 3.0";
    }
    return line;
}

} // namespace

std::string PortPostCheck_Run(const PortPostCheck &check)
{
    if (!StartSockets(check)) {
        return "Form post: the socket layer did not start";
    }
    if (NHTTP_Begin([](u32 size, s32) { return std::malloc(size); }, [](void *block) { std::free(block); }, 16) == 0) {
        return "Form post: the library did not start";
    }
    // The request holds pointers to body and outcome, so both live in this scope until the library
    // has ended.
    std::vector<char> body(4096);
    Outcome outcome;
    std::string line;
    NHTTPRequest *request = NHTTP_NewRequest(check.url, NHTTP_METHOD_POST, body.data(), body.size(), Completed, &outcome);
    if (request == nullptr) {
        line = "Form post: the URL was refused";
    } else {
        // The download's list of one root: the configured anchors.
        s32 count = 0;
        SslRootCa **roots = CPS_SslConfiguredAnchors(&count);
        NHTTP_UseRootCerts(request, roots, count);
        NHTTP_PutFormText(request, "action", "list");
        if (NHTTP_Submit(request) < 0) {
            NHTTP_FreeRequest(request);
            line = "Form post: the request was refused";
        } else {
            while (!outcome.done.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            line = Describe(check, outcome);
            NHTTP_FreeResponse(outcome.response);
        }
    }
    // The flag is shared by all runs and stays true after the first; without this reset a second
    // run would not wait for the library to end.
    sEnded.store(false);
    NHTTP_EndAsync(Ended);
    while (!sEnded.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return line;
}
