/*
 * Runs one ENet host on loopback and turns its events into state a test can read. Service() sets
 * peer_ on a connect and clears it on a disconnect, so Send() and Disconnect() have no effect
 * until it has seen a client arrive.
 */
#include "support/raw_online_server.h"

#include <enet/enet.h>

namespace test {

RawOnlineServer::RawOnlineServer()
{
    if (enet_initialize() != 0) {
        return;
    }
    ENetAddress address {};
    enet_address_set_host(&address, "127.0.0.1");
    // Port 0 lets the system pick a free port, so the real number has to be read back from the
    // bound socket.
    address.port = 0;
    host_ = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound {};
    if (host_ != nullptr && enet_socket_get_address(host_->socket, &bound) == 0) {
        port_ = bound.port;
    }
}

RawOnlineServer::~RawOnlineServer()
{
    if (host_ != nullptr) {
        enet_host_destroy(host_);
    }
}

void RawOnlineServer::Service()
{
    ENetEvent event;
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            peer_ = event.peer;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            received_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected_ = true;
            peer_ = nullptr;
        }
    }
}

bool RawOnlineServer::Send(const std::vector<uint8_t> &bytes)
{
    if (peer_ == nullptr) {
        return false;
    }
    ENetPacket *packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // Once queued, a packet belongs to ENet; one that enet_peer_send refuses is still ours to
    // destroy.
    if (packet == nullptr || enet_peer_send(peer_, 0, packet) != 0) {
        if (packet != nullptr) {
            enet_packet_destroy(packet);
        }
        return false;
    }
    enet_host_flush(host_);
    return true;
}

void RawOnlineServer::Disconnect()
{
    if (peer_ != nullptr) {
        enet_peer_disconnect(peer_, 0);
    }
}

} // namespace test
