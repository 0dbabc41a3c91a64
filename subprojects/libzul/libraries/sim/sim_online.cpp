/*
 * Runs one outgoing ENet connection on a host with a single peer and a single channel.
 * SIM_Online_Connect only starts the hand-shake; SIM_Online_Poll drives it, reports its outcome
 * and sets the connected flag that SIM_Online_Send requires. The caller must therefore keep
 * polling, and ends with SIM_Online_Disconnect, which frees everything.
 */
#include "sim/sim_online.h"

#include <cstring>
#include <enet/enet.h>
#include <mutex>

struct SimOnlineClient {
    ENetHost *host = nullptr;
    // Null once the server has gone.
    ENetPeer *server = nullptr;
    bool connected = false;
    u32 dropped = 0;
};

namespace {

// Initialises ENet once per process, even with several threads calling; a failure is remembered
// and not tried again.
bool EnsureEnet()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = enet_initialize() == 0; });
    return ready;
}

} // namespace

SimOnlineClient *SIM_Online_Connect(const char *host, u16 port, u32 timeoutMs)
{
    if (host == nullptr || *host == 0 || !EnsureEnet()) {
        return nullptr;
    }
    ENetAddress address {};
    if (enet_address_set_host(&address, host) != 0) {
        return nullptr;
    }
    address.port = port;
    auto *client = new SimOnlineClient;
    // A null address makes a host that only connects out; the zeros set no bandwidth limit.
    client->host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (client->host != nullptr) {
        client->server = enet_host_connect(client->host, &address, 1, 0);
    }
    // Covers a failed host too, since server is then still null; SIM_Online_Disconnect copes with
    // either being null.
    if (client->server == nullptr) {
        SIM_Online_Disconnect(client);
        return nullptr;
    }
    // Equal minimum and maximum make timeoutMs the deciding time; ENet replaces the 0 limit with
    // its default.
    enet_peer_timeout(client->server, 0, timeoutMs, timeoutMs);
    return client;
}

void SIM_Online_Disconnect(SimOnlineClient *client)
{
    if (client == nullptr) {
        return;
    }
    if (client->host != nullptr) {
        if (client->server != nullptr) {
            // Must come before the host is destroyed, because the peer belongs to it.
            enet_peer_disconnect_now(client->server, 0);
        }
        enet_host_destroy(client->host);
    }
    delete client;
}

u32 SIM_Online_Poll(SimOnlineClient *client, u8 *buffer, u32 capacity, u32 *length)
{
    if (client == nullptr || client->host == nullptr) {
        return SIM_ONLINE_EVENT_NONE;
    }
    ENetEvent event;
    // Does not wait. The loop goes on past a dropped packet to the next event.
    while (enet_host_service(client->host, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            client->connected = true;
            return SIM_ONLINE_EVENT_CONNECTED;
        case ENET_EVENT_TYPE_DISCONNECT:
            client->connected = false;
            // ENet has reset the peer, so sending and disconnecting must no longer touch it.
            client->server = nullptr;
            return SIM_ONLINE_EVENT_DISCONNECTED;
        case ENET_EVENT_TYPE_RECEIVE: {
            const size_t size = event.packet->dataLength;
            const bool fits = size != 0 && size <= capacity && buffer != nullptr && length != nullptr;
            if (fits) {
                std::memcpy(buffer, event.packet->data, size);
                *length = static_cast<u32>(size);
            }
            enet_packet_destroy(event.packet);
            if (fits) {
                return SIM_ONLINE_EVENT_RECEIVED;
            }
            client->dropped++;
            break;
        }
        default:
            break;
        }
    }
    return SIM_ONLINE_EVENT_NONE;
}

u32 SIM_Online_Send(SimOnlineClient *client, const void *data, u32 length)
{
    if (client == nullptr || !client->connected || client->server == nullptr || data == nullptr || length == 0) {
        return 0;
    }
    ENetPacket *packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) {
        return 0;
    }
    if (enet_peer_send(client->server, 0, packet) != 0) {
        // ENet takes over the packet only when the send succeeds.
        enet_packet_destroy(packet);
        return 0;
    }
    enet_host_flush(client->host);
    return 1;
}

u32 SIM_Online_IsConnected(const SimOnlineClient *client)
{
    return client != nullptr && client->connected ? 1 : 0;
}

u32 SIM_Online_GetDroppedCount(const SimOnlineClient *client)
{
    return client != nullptr ? client->dropped : 0;
}
