#pragma once
// The service's sockets on a loopback address: SO_REUSEADDR, bound (tried
// again for a few seconds while the port is in use), and listening when a
// stream. A port that cannot be had ends the service with status 2.

int OnlineService_Open(int type, const char *address, unsigned port);
