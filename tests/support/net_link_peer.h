#pragma once
// One machine's link over ENet, for tests of link play between real
// processes: machine 0 hosts on a loopback port, the others connect to it;
// every link command a machine sends reaches every other machine (the host
// passes the clients' on), in order per sender, and is handed to the link
// as coming from its sender's id. It attaches where a link partner does
// (Comm_AttachPeer, with the players' count), in place of the wireless
// layer, which is not built. Each machine runs in its own forked process
// and polls once a frame, before the frame's work.
//
// Wire: one reliable packet per command: sender id, command (one byte
// each), size (16 bits, little-endian), the data.
//
// Header only: the programs that include it link ENet.
#include "game/link/comm_command.h"

#include "zul/types.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test {

// A loopback UDP port free a moment ago, for a host to take.
inline u16 FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    u16 port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        close(fd);
    }
    return port;
}

class NetLinkPeer {
public:
    static constexpr u8 kHello = 0xFE; // a client names its id
    static constexpr u8 kGo = 0xFF;    // the host: everybody is there
    static constexpr u32 kSharedData = 20;

    NetLinkPeer(u32 ownId, u32 players, u16 port) : ownId_(ownId), players_(players)
    {
        enet_initialize();
        ENetAddress address {};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        if (ownId_ == 0) {
            host_ = enet_host_create(&address, players_, 1, 0, 0);
        } else {
            host_ = enet_host_create(nullptr, 1, 1, 0, 0);
            if (host_ != nullptr) {
                server_ = enet_host_connect(host_, &address, 1, 0);
            }
        }
    }

    ~NetLinkPeer()
    {
        Comm_AttachPeer(nullptr, 0);
        if (host_ != nullptr) {
            enet_host_flush(host_);
            enet_host_destroy(host_);
        }
        enet_deinitialize();
    }

    NetLinkPeer(const NetLinkPeer &) = delete;
    NetLinkPeer &operator=(const NetLinkPeer &) = delete;

    // Waits until every machine is there, then attaches to the link.
    bool Meet(int milliseconds = 20000)
    {
        if (host_ == nullptr) {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!met_ && std::chrono::steady_clock::now() < end) {
            Service(5);
            if (ownId_ == 0 && clients_.size() + 1 == players_) {
                Broadcast(Packet(0, kGo, nullptr, 0), nullptr);
                met_ = true;
            }
        }
        if (met_) {
            const CommPeer peer { Send, this };
            Comm_AttachPeer(&peer, ownId_, players_);
        }
        return met_;
    }

    // Hands what came to the link.
    void Poll() { Service(0); }

    // Keeps the link up a while after the last frame, so the others get
    // what this machine sent last.
    void Linger(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Service(5);
        }
    }

private:
    struct Client {
        ENetPeer *peer;
        u32 id;
    };

    static std::vector<u8> Packet(u32 from, u32 command, const void *data, u32 size)
    {
        std::vector<u8> bytes(4 + size);
        bytes[0] = static_cast<u8>(from);
        bytes[1] = static_cast<u8>(command);
        bytes[2] = static_cast<u8>(size);
        bytes[3] = static_cast<u8>(size >> 8);
        if (size != 0) {
            std::memcpy(bytes.data() + 4, data, size);
        }
        return bytes;
    }

    static void Put(ENetPeer *peer, const std::vector<u8> &bytes)
    {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    // To every client but the one it came from (the host), or to the host.
    void Broadcast(const std::vector<u8> &bytes, ENetPeer *except)
    {
        if (ownId_ != 0) {
            Put(server_, bytes);
        } else {
            for (const Client &client : clients_) {
                if (client.peer != except) {
                    Put(client.peer, bytes);
                }
            }
        }
        enet_host_flush(host_);
    }

    static void Send(void *self, u32 command, const void *data, u32 size)
    {
        auto *link = static_cast<NetLinkPeer *>(self);
        link->Broadcast(Packet(link->ownId_, command, data, size), nullptr);
    }

    void Deliver(const u8 *bytes, size_t length, ENetPeer *from)
    {
        if (length < 4) {
            return;
        }
        const u32 sender = bytes[0];
        const u32 command = bytes[1];
        const u32 size = static_cast<u32>(bytes[2] | bytes[3] << 8);
        if (4 + size > length) {
            return;
        }
        if (command == kHello && ownId_ == 0) {
            clients_.push_back({ from, sender });
            return;
        }
        if (command == kGo) {
            met_ = true;
            return;
        }
        if (ownId_ == 0) {
            Broadcast(std::vector<u8>(bytes, bytes + length), from);
        }
        if (sender == ownId_) {
            return;
        }
        if (command == kSharedData && size >= COMM_SHARED_BLOCK_SIZE) {
            CommTiming_ReceiveSharedData(sender, bytes + 4);
        } else {
            Comm_ReceiveCommand(sender, command, bytes + 4, size);
        }
    }

    void Service(u32 timeout)
    {
        ENetEvent event;
        while (host_ != nullptr && enet_host_service(host_, &event, timeout) > 0) {
            timeout = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT && ownId_ != 0) {
                Put(server_, Packet(ownId_, kHello, nullptr, 0));
                enet_host_flush(host_);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Deliver(event.packet->data, event.packet->dataLength, event.peer);
                enet_packet_destroy(event.packet);
            }
        }
    }

    u32 ownId_;
    u32 players_;
    ENetHost *host_ = nullptr;
    ENetPeer *server_ = nullptr;
    std::vector<Client> clients_;
    bool met_ = false;
};

} // namespace test
