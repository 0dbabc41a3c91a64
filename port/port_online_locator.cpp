#include "port/port_online_locator.h"

#include "auth/hlx_service_locator.h"
#include "lib/gds/gds_frame.h"

#include <cstring>

namespace {

HlxSvlResult sResult;

s32 Start(const char *serviceCode)
{
    std::memset(&sResult, 0, sizeof sResult);
    return HLX_StartServiceLocator(serviceCode != nullptr ? serviceCode : "", &sResult);
}

s32 Poll(char *token)
{
    const s32 state = HLX_ProcessServiceLocator();
    if (state == HLX_SVL_DONE && token != nullptr) {
        // The result's token is longer than the client's: a longer one
        // would not fit its request, so it is refused, never cut.
        const size_t length = strnlen(sResult.token, sizeof sResult.token);
        if (length >= GDS_TOKEN_SIZE) {
            return HLX_SVL_FAILED;
        }
        std::memset(token, 0, GDS_TOKEN_SIZE);
        std::memcpy(token, sResult.token, length);
    }
    return state;
}

const GdsLocator kLocator { Start, Poll };

} // namespace

const GdsLocator *PortOnlineLocator_Get()
{
    return &kLocator;
}
