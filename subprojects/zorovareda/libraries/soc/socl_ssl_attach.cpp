/*
 * Stores an SSL record in a stream socket's context and sets its secure mark from whether the
 * pointer is null, holding the list lock so that the lookup, the checks and the switch form one
 * step.
 */
#include "soc/ssl_connection.h"

#include "soc/soc.h"
#include "soc/socl.h"

#include <mutex>

s32 SOCL_AttachSsl(s32 socket, SslConnection *connection)
{
    std::lock_guard<std::recursive_mutex> hold(SOCLi_ListLock());
    SoclSocket *s = SOCLi_SocketFromId(socket);
    if (s == nullptr || s->kind != SOCL_KIND_STREAM) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if ((flags & SOCL_FLAG_CONNECT_STARTED) != 0) {
        return SOC_EINVAL;
    }
    // Before any connect the command threads do not touch the stack socket.
    s->context.ssl = connection;
    s->context.secure = connection != nullptr ? 1 : 0;
    return 0;
}
