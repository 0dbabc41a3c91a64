#include "sim7/src/wm/wmsp.h"

// Wireless requests are not served yet, so no request thread is needed.
void WMSP_Init()
{
}
