#pragma once
// The data-server client's service locator: the online library's locator
// front (auth/hlx_service_locator.h), registered at start-up so the
// client's worker asks the configured authentication service for its
// token. One request at a time; called from the client's worker thread.
//
// Sources: port_online_locator.cpp.
#include "lib/gds/gds.h"

const GdsLocator *PortOnlineLocator_Get();
