/*
 * Remembers one service type from the first accepted Create until Destroy; while none is held,
 * readers get 1.
 */
#include "game/link/link_service_stand_ins.h"

#include "game/link/comm_state.h"

namespace {

// 0: no service named.
u32 sServiceType;

} // namespace

void CommState_Create(SaveData *, u32 serviceType)
{
    if (sServiceType != 0 || serviceType > COMM_SERVICE_TYPE_MAX) {
        return;
    }
    sServiceType = serviceType;
}

void CommState_Destroy()
{
    sServiceType = 0;
}

u32 CommState_GetServiceType()
{
    return sServiceType != 0 ? sServiceType : 1;
}
