#pragma once
// A bare ENet server for tests of the online client, in the test's own
// process: it listens on a free port of 127.0.0.1 (one reliable channel)
// and does only what the test asks, from the test's thread. Left without
// Service(), it answers nothing, as a server that fell silent.
//
// Sources: raw_online_server.cpp.
#include <cstdint>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace test {

class RawOnlineServer {
public:
    RawOnlineServer();
    ~RawOnlineServer();
    RawOnlineServer(const RawOnlineServer &) = delete;
    RawOnlineServer &operator=(const RawOnlineServer &) = delete;

    // 0 when it could not listen.
    uint16_t port() const { return port_; }
    bool connected() const { return peer_ != nullptr; }
    bool disconnected() const { return disconnected_; }
    // Every packet from the client so far, in order.
    const std::vector<std::vector<uint8_t>> &received() const { return received_; }

    // Handles what has arrived (connects, packets, leaving) without waiting.
    void Service();
    // Reliable on channel 0, flushed at once; false without a client.
    bool Send(const std::vector<uint8_t> &bytes);
    // Asks the client to go; Service() carries it out.
    void Disconnect();

private:
    _ENetHost *host_ = nullptr;
    _ENetPeer *peer_ = nullptr;
    uint16_t port_ = 0;
    bool disconnected_ = false;
    std::vector<std::vector<uint8_t>> received_;
};

} // namespace test
