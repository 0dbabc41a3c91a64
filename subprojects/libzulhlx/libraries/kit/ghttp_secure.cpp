#include "kit/ghttp.h"

// Stand-in until the socket layer has its secure kind: no secure socket can
// be made, so an https request ends as a refused connection.
bool GHTTPi_SecureSocket(s32, const char *)
{
    return false;
}
