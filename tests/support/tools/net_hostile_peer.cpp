// net_hostile_peer MODE PORT ...: a hostile console against a host on
// 127.0.0.1 (never any other address), for the transport's two-process
// tests. It ends by itself, and with the process that started it.
//
//   handshakes PORT PER_SECOND SECONDS
//     every second, PER_SECOND connection requests from sockets of their
//     own, each closed once its request is out: the host's half of every
//     hand-shake stays open until the host gives up on it.
//   join-flood PORT PEERS RECORDS PER_SECOND
//     PEERS consoles connect, take their slots and join, then never read
//     again (no acknowledgement reaches the host) and send RECORDS join
//     records between them, unreliably, PER_SECOND of them a second; then
//     they vanish without a word.
#include "sim/sim_net.h"

#include <enet/enet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

ENetAddress Loopback(int port)
{
    ENetAddress address {};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    return address;
}

int SendHandshakes(int port, int perSecond, int seconds)
{
    const ENetAddress address = Loopback(port);
    const Clock::time_point start = Clock::now();
    int sent = 0;
    for (int second = 0; second < seconds; second++) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        for (int i = 0; i < perSecond; i++) {
            ENetHost *host = enet_host_create(nullptr, 1, 2, 0, 0);
            if (host == nullptr) {
                continue;
            }
            if (enet_host_connect(host, &address, 2, 0) != nullptr) {
                enet_host_flush(host);
                sent++;
            }
            enet_host_destroy(host);
        }
    }
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
    std::printf("hostile: %d half-open hand-shakes sent\n", sent);
    return 0;
}

struct FloodPeer {
    ENetHost *host = nullptr;
    ENetPeer *peer = nullptr;
    s32 slot = -1;
};

std::vector<u8> JoinRecord(s32 slot, u32 sequence)
{
    std::vector<u8> p(SIM_NET_JOIN_RECORD_SIZE, 0);
    std::memcpy(p.data(), "ZUL0", 4);
    const u32 kind = SIM_NET_MGMT_JOIN_RECORD;
    std::memcpy(p.data() + 8, &kind, 4);
    SimNetPlayerRecord record {};
    record.slotIndex = slot;
    std::memcpy(record.name, "Flood", 5);
    record.mac[0] = 0x02;
    record.mac[5] = static_cast<u8>(slot);
    record.groupId = sequence;
    std::memcpy(p.data() + 12, &record, sizeof record);
    return p;
}

// Services every peer until each has its slot or the time is up.
void TakeSlots(std::vector<FloodPeer> &peers, int milliseconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (bool waiting = true; waiting && Clock::now() < end;) {
        waiting = false;
        for (FloodPeer &p : peers) {
            ENetEvent event;
            while (p.host != nullptr && enet_host_service(p.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    const ENetPacket *packet = event.packet;
                    if (p.slot < 0 && event.channelID == 0 && packet->dataLength >= SIM_NET_SLOT_PACKET_SIZE
                        && packet->data[8] == SIM_NET_MGMT_SLOT) {
                        std::memcpy(&p.slot, packet->data + 12, 4);
                    }
                    enet_packet_destroy(event.packet);
                }
            }
            waiting = waiting || (p.host != nullptr && p.slot < 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int FloodJoinRecords(int port, int peerCount, int records, int perSecond)
{
    const ENetAddress address = Loopback(port);
    std::vector<FloodPeer> peers(static_cast<size_t>(peerCount));
    for (FloodPeer &p : peers) {
        p.host = enet_host_create(nullptr, 1, 2, 0, 0);
        if (p.host != nullptr) {
            p.peer = enet_host_connect(p.host, &address, 2, 0);
        }
    }
    TakeSlots(peers, 10000);
    int joined = 0;
    for (FloodPeer &p : peers) {
        if (p.slot < 0) {
            continue;
        }
        const std::vector<u8> record = JoinRecord(p.slot, 0);
        enet_peer_send(p.peer, 0, enet_packet_create(record.data(), record.size(), ENET_PACKET_FLAG_RELIABLE));
        joined++;
    }
    // Long enough for the joins to be taken and acknowledged.
    const Clock::time_point settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle) {
        for (FloodPeer &p : peers) {
            ENetEvent event;
            while (p.host != nullptr && enet_host_service(p.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("hostile: %d of %d flood peers joined\n", joined, peerCount);
    std::fflush(stdout);

    // From here on nothing is read: the host's packets are never acknowledged.
    const Clock::time_point start = Clock::now();
    const int batch = 7; // about a datagram's worth per peer and flush
    int sent = 0;
    while (sent < records && joined > 0) {
        for (FloodPeer &p : peers) {
            if (p.slot < 0) {
                continue;
            }
            for (int i = 0; i < batch && sent < records; i++, sent++) {
                const std::vector<u8> record = JoinRecord(p.slot, static_cast<u32>(sent));
                enet_peer_send(p.peer, 0, enet_packet_create(record.data(), record.size(), 0));
            }
            enet_host_flush(p.host);
        }
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * sent / perSecond));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("hostile: %d join records sent in %.2f s\n", sent, seconds);
    for (FloodPeer &p : peers) {
        if (p.host != nullptr) {
            enet_host_destroy(p.host);
        }
    }
    return 0;
}

int Usage(const char *program)
{
    std::fprintf(stderr,
        "usage: %s handshakes PORT PER_SECOND SECONDS\n"
        "       %s join-flood PORT PEERS RECORDS PER_SECOND\n",
        program, program);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Never outlive the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    alarm(120);
    if (argc < 3 || enet_initialize() != 0) {
        return Usage(argv[0]);
    }
    const std::string mode = argv[1];
    const int port = std::atoi(argv[2]);
    if (port < 1024 || port > 65535) {
        return Usage(argv[0]);
    }
    std::vector<int> n;
    for (int i = 3; i < argc; i++) {
        n.push_back(std::atoi(argv[i]));
    }
    if (mode == "handshakes" && n.size() == 2 && n[0] > 0 && n[0] <= 1000 && n[1] > 0 && n[1] <= 60) {
        return SendHandshakes(port, n[0], n[1]);
    }
    if (mode == "join-flood" && n.size() == 3 && n[0] > 0 && n[0] <= 64 && n[1] > 0 && n[2] > 0) {
        return FloodJoinRecords(port, n[0], n[1], n[2]);
    }
    return Usage(argv[0]);
}
