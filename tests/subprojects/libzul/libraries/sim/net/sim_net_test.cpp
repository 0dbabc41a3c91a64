// The transport's one dispatch against a hostile peer speaking "ZUL0" on
// both channels: a raw ENet peer in the same process as the transport.
#include "sim/sim_net.h"

#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// The header is the magic at byte 0, the second word at 4 and the kind at 8. The buffer starts at
// 12 bytes or more so the three copies fit, and is then cut to size: Packet(kind, 8) ends before
// its kind. Bytes from 12 on are zero until a caller fills them. The tests pass a non-zero second
// word to get a packet that must be ignored.
Bytes Packet(u32 kind, size_t size, u32 second = 0)
{
    Bytes p(size < 12 ? 12 : size, 0);
    std::memcpy(p.data(), "ZUL0", 4);
    std::memcpy(p.data() + 4, &second, 4);
    std::memcpy(p.data() + 8, &kind, 4);
    p.resize(size);
    return p;
}

// A name as long as the field or longer fills it with no terminator; a shorter one is followed by
// zeros. The last MAC byte tells two records of the same slot apart.
SimNetPlayerRecord Record(s32 slot, const char *name, u8 macLast)
{
    SimNetPlayerRecord r {};
    r.slotIndex = slot;
    std::memcpy(r.name, name, std::min<size_t>(std::strlen(name), sizeof r.name));
    const u8 mac[6] = { 0x98, 0xE2, 0x55, 0, 0, macLast };
    std::memcpy(r.mac, mac, 6);
    return r;
}

// The packet is built at full size so the record fits from byte 12 on, and is cut afterwards. That
// way a size one byte short still carries an otherwise valid record.
Bytes JoinRecord(const SimNetPlayerRecord &r, size_t size = SIM_NET_JOIN_RECORD_SIZE, u32 second = 0)
{
    Bytes p = Packet(SIM_NET_MGMT_JOIN_RECORD, SIM_NET_JOIN_RECORD_SIZE, second);
    std::memcpy(p.data() + 12, &r, sizeof r);
    p.resize(size);
    return p;
}

// The length field and the bytes really carried are set apart, so a packet can claim 9 bytes and
// hold 4. The AID is at byte 12, the port at 14, the length at 16 and the data from 20. Data
// counts up from 0xA0, so three bytes read 160, 161, 162 in the recorded indications.
Bytes MpData(u16 aid, u8 port, u32 length, size_t dataBytes)
{
    Bytes p = Packet(SIM_NET_MP_DATA, SIM_NET_MP_DATA_HEADER_SIZE + dataBytes);
    std::memcpy(p.data() + 12, &aid, 2);
    p[14] = port;
    std::memcpy(p.data() + 16, &length, 4);
    for (size_t i = 0; i < dataBytes; i++) {
        p[20 + i] = static_cast<u8>(0xA0 + i);
    }
    return p;
}

// For the join response and the disconnect sent with this, byte 12 is the AID the message is
// about.
Bytes Short(u32 kind, u8 byte12)
{
    Bytes p = Packet(kind, SIM_NET_SHORT_MP_SIZE);
    p[12] = byte12;
    return p;
}

// A peer that speaks raw packets; serviced on the test's thread.
struct RawPeer {
    // Owned by this struct. The peer below points into the host's own memory and is gone once the
    // host is destroyed.
    ENetHost *host = nullptr;
    ENetPeer *peer = nullptr;
    // Channel and a copy of the bytes, in order of arrival. It grows until a test clears it, so an
    // old answer can satisfy a later search.
    std::vector<std::pair<int, Bytes>> received;
    // Set while pumping when a disconnect event comes, and not reset. A peer that is not pumped
    // does not notice that it was dropped.
    bool disconnected = false;

    // Without an address the host takes a free port and acts as a client; with one it listens
    // there. Both have two channels, 0 for management and 1 for MP packets.
    explicit RawPeer(const ENetAddress *bind = nullptr)
    {
        host = enet_host_create(bind, 16, 2, 0, 0);
    }
    ~RawPeer()
    {
        if (host != nullptr) {
            enet_host_destroy(host);
        }
    }
    // enet_host_connect just starts the hand-shake, so the host has to be serviced until the state
    // changes. A null peer is never connected and runs into the 3 s limit.
    bool Connect()
    {
        ENetAddress address {};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = SIM_Net_GetPort();
        peer = enet_host_connect(host, &address, 2, 0);
        return Pump(3000, [&] { return peer != nullptr && peer->state == ENET_PEER_STATE_CONNECTED; });
    }
    // ENet copies the bytes, so the caller may reuse its buffer at once. The flush sends without
    // reading anything. Reliable packets stay in order within a channel, but not between channel 0
    // and channel 1.
    void Send(int channel, const Bytes &bytes)
    {
        enet_peer_send(peer, static_cast<u8>(channel),
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    // Tests the condition, then the deadline, then handles the waiting events before looking
    // again, so a condition met at the last moment still counts. Servicing also sends the
    // acknowledgements that keep the connection alive, which is why tests wait in here and not in
    // a plain sleep when a peer has to stay connected.
    template <typename Done>
    bool Pump(int milliseconds, Done done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            ENetEvent event;
            while (enet_host_service(host, &event, 2) > 0) {
                // Applies to a listening peer, which has not called Connect. The first one to
                // connect is kept; a later one does not replace it.
                if (event.type == ENET_EVENT_TYPE_CONNECT && peer == nullptr) {
                    peer = event.peer;
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    received.push_back({ event.channelID,
                        Bytes(event.packet->data, event.packet->data + event.packet->dataLength) });
                    // A receive event hands the packet over to the caller, so it is freed here
                    // once its bytes are copied.
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    disconnected = true;
                }
            }
        }
        return true;
    }
    // The condition never holds, so this services the host for the whole time. Checks that nothing
    // happened need such a wait, or they would pass before the packets had arrived.
    void Settle(int milliseconds = 150)
    {
        Pump(milliseconds, [] { return false; });
    }
    // Searches from the newest packet back and compares the low byte of the kind. Packets under 12
    // bytes are passed over. The pointer leads into received, so it must not be kept across a pump
    // or a clear.
    const Bytes *Last(int channel, u8 kind)
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it) {
            if (it->first == channel && it->second.size() >= 12 && it->second[8] == kind) {
                return &it->second;
            }
        }
        return nullptr;
    }
};

// Guards sSeen, which the transport fills from its own thread while the test reads and clears it.
std::mutex sSeenLock;
std::vector<std::string> sSeen;

// Turns an indication into one line of text: kind 3 from AID 1 on port 2 with three bytes becomes
// "3:1:p2:n3:160:161:162". The data is copied into the text during the call, so nothing points at
// the indication afterwards.
void RecordIndication(const WmspIndication *ind)
{
    std::string text = std::to_string(ind->kind) + ":" + std::to_string(ind->aid);
    if (ind->kind == WMSP_IND_MP_DATA) {
        text += ":p" + std::to_string(ind->port) + ":n" + std::to_string(ind->length);
        for (u32 i = 0; i < ind->length; i++) {
            text += ":" + std::to_string(ind->data[i]);
        }
    }
    std::lock_guard guard(sSeenLock);
    sSeen.push_back(text);
}

// Returns a copy, so the caller can compare it without holding the lock.
std::vector<std::string> Seen()
{
    std::lock_guard guard(sSeenLock);
    return sSeen;
}

// Fetches the whole table on each call. Two calls in one condition are two snapshots and may fall
// on either side of a change. The index must be below SIM_NET_MAX_PLAYERS.
SimNetPlayerRecord Slot(int i)
{
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
    SIM_Net_GetPlayerTable(table);
    return table[i];
}

// Leaves the enclosing lambda with 1, which becomes the child's exit code, and the printed line
// ends up in the output that the parent shows. As it returns early, it must not be used while a
// std::thread is still to be joined.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            return 1;                                                            \
        }                                                                        \
    } while (0)

TEST(SimNetHostDispatch, HostilePacketsAreDroppedOrClampedAndOthersStillServed)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        // Registered before the transport starts, so no indication can come before the recorder is
        // in place.
        SIM_Net_SetIndicationEntry(RecordIndication);
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        CHECK(SIM_Net_GetState() == SIM_NET_STATE_HOST);
        // No host has been announced as MP parent yet, so the list is empty though there is room
        // for 16 entries of 192 bytes.
        CHECK(SIM_Net_ListParents(std::vector<u8>(192 * 16).data(), 16) == 0);

        RawPeer fuzz;
        CHECK(fuzz.Connect());
        CHECK(fuzz.Pump(3000, [&] { return fuzz.Last(0, SIM_NET_MGMT_SLOT) != nullptr; }));
        u32 slot;
        std::memcpy(&slot, fuzz.Last(0, SIM_NET_MGMT_SLOT)->data() + 12, 4);
        // The host itself holds slot 0, so the first peer to connect gets 1.
        CHECK(slot == 1);

        // A record naming the host's slot or a slot nobody was given.
        fuzz.Send(0, JoinRecord(Record(0, "Thief", 9)));
        fuzz.Send(0, JoinRecord(Record(5, "Thief", 9)));
        fuzz.Send(0, JoinRecord(Record(-7, "Thief", 9)));
        // This and the next name the peer's own slot, so the missing byte and the non-zero second
        // word are the sole reasons to refuse them.
        fuzz.Send(0, JoinRecord(Record(1, "Thief", 9), SIM_NET_JOIN_RECORD_SIZE - 1));
        fuzz.Send(0, JoinRecord(Record(1, "Thief", 9), SIM_NET_JOIN_RECORD_SIZE, 1));
        // A kind that the host sends and does not expect back, then an unknown kind, then a packet
        // that ends inside the magic.
        fuzz.Send(0, Packet(SIM_NET_MGMT_SLOT, 16));
        fuzz.Send(0, Packet(0x77, 40));
        fuzz.Send(0, Bytes { 'Z', 'U', 'L' });
        fuzz.Settle();
        CHECK(std::strcmp(reinterpret_cast<const char *>(Slot(0).name), "Host") == 0);
        CHECK(Slot(0).status == SIM_NET_SLOT_HOST);
        CHECK(Slot(5).status == SIM_NET_SLOT_FREE);
        // Still connected and not yet a client: none of the eight packets was taken as a join
        // record.
        CHECK(Slot(1).status == SIM_NET_SLOT_CONNECTED);

        // Its own slot, with an unterminated name, a game info length past
        // the field and an AID past 15.
        SimNetPlayerRecord own = Record(1, "", 7);
        std::memset(own.name, 'N', sizeof own.name);
        own.gameInfoLength = 255;
        own.aid = 200;
        own.status = 2;
        fuzz.Send(0, JoinRecord(own));
        fuzz.Settle();
        SimNetPlayerRecord stored = Slot(1);
        CHECK(stored.status == SIM_NET_SLOT_CLIENT);
        // The ten characters show that the stored name is terminated inside its field although the
        // one sent was not.
        CHECK(std::string(reinterpret_cast<const char *>(stored.name)) == "NNNNNNNNNN");
        // The length 255 is cut down to 112, while the AID 200 is not cut to 15 but replaced by 0.
        CHECK(stored.gameInfoLength == 112);
        CHECK(stored.aid == 0);

        // Random bytes behind the magic on both channels. Management
        // records stay within what one second may bring (more would drop
        // the peer), in a second of their own.
        fuzz.Settle(1000);
        // The fixed seed gives the same packets on each run, so a failure can be repeated.
        std::mt19937 random(149);
        int records = 0;
        for (int i = 0; i < 300; i++) {
            u32 kind = random() % 5;
            const u32 second = random() % 4 == 0 ? 1 : 0;
            const int channel = static_cast<int>(random() % 2);
            // Tables, and join records after the tenth, get 0x10 added to the kind, which moves it
            // from the range 0 to 4 up to 16 to 20. Packets with a non-zero second word or on
            // channel 1 are left alone and not counted.
            if (channel == 0 && second == 0 && (kind == SIM_NET_MGMT_TABLE || (kind == SIM_NET_MGMT_JOIN_RECORD && ++records > 10))) {
                kind |= 0x10;
            }
            // Sizes run from 8 to 3007, so a few packets end before or inside the kind.
            Bytes p = Packet(kind, 8 + random() % 3000, second);
            for (size_t k = 12; k < p.size(); k++) {
                p[k] = static_cast<u8>(random());
            }
            // Naming slot 1 lets join records get past the slot check, so that the random fields
            // behind it are looked at too. On channel 1 the same bytes read as AID 1 and port 0.
            if (p.size() >= 24) {
                s32 s = 1;
                std::memcpy(p.data() + 12, &s, 4);
            }
            fuzz.Send(channel, p);
        }
        fuzz.Settle(300);
        CHECK(Slot(0).status == SIM_NET_SLOT_HOST);
        // The host and this peer: the random packets neither dropped it nor added anyone.
        CHECK(SIM_Net_GetPlayerCount() == 2);

        // The host as MP parent: joins, claimed AIDs and ports, lengths.
        fuzz.Send(0, JoinRecord(Record(1, "Fuzz", 7)));
        SIM_Net_SetMPState(1);
        {
            // The random packets on channel 1 may have left indications; the list compared below
            // has to begin with the join.
            std::lock_guard guard(sSeenLock);
            sSeen.clear();
        }
        // One byte short of a join request. The single "0:1" expected below shows that just the
        // 40-byte one counted.
        fuzz.Send(1, Packet(SIM_NET_MP_JOIN_REQUEST, 39));
        fuzz.Send(1, Packet(SIM_NET_MP_JOIN_REQUEST, 40));
        CHECK(fuzz.Pump(3000, [&] { return fuzz.Last(1, SIM_NET_MP_JOIN_RESPONSE) != nullptr; }));
        // Byte 12 of the response is the AID given out; the first child gets 1.
        CHECK((*fuzz.Last(1, SIM_NET_MP_JOIN_RESPONSE))[12] == 1);
        fuzz.Send(1, MpData(2, 0, 4, 4));    // another child's AID
        fuzz.Send(1, MpData(1, 16, 4, 4));   // port past 15
        fuzz.Send(1, MpData(1, 0, 600, 600)); // longer than a frame may be
        fuzz.Send(1, MpData(1, 0, 9, 4));    // longer than the packet
        fuzz.Send(1, Short(SIM_NET_MP_JOIN_RESPONSE, 3));
        fuzz.Send(1, Short(SIM_NET_MP_DISCONNECT, 3)); // not its own AID
        // An empty frame on the highest port is valid and must arrive as "p15:n0".
        fuzz.Send(1, MpData(1, 15, 0, 0));
        fuzz.Send(1, MpData(1, 2, 3, 3));
        fuzz.Settle(300);
        // The accepted join and the last two frames. The six packets between them leave no entry,
        // neither cut short nor under another AID.
        std::vector<std::string> expected = { "0:1", "3:1:p15:n0", "3:1:p2:n3:160:161:162" };
        CHECK(Seen() == expected);
        CHECK(Slot(1).aid == 1 && Slot(1).mpState == 2);

        // The host's own frames: none for a mask naming nobody.
        size_t before = fuzz.received.size();
        u8 bytes[2] = { 5, 6 };
        // Bit n of the mask stands for AID n: 0x0004 names AID 2, which nobody holds, and 0x0002
        // below names AID 1.
        SIM_Net_SendMPData(0x0004, 1, bytes, 2);
        fuzz.Settle();
        CHECK(fuzz.received.size() == before);
        SIM_Net_SendMPData(0x0002, 1, bytes, 2);
        CHECK(fuzz.Pump(2000, [&] { return fuzz.Last(1, SIM_NET_MP_DATA) != nullptr; }));

        // Its own leave counts; then AID 1 is handed out again.
        fuzz.Send(1, Short(SIM_NET_MP_DISCONNECT, 1));
        fuzz.Settle();
        // Without this the response to the first join would still be found and the wait below
        // would end at once.
        fuzz.received.clear();
        fuzz.Send(1, Packet(SIM_NET_MP_JOIN_REQUEST, 40));
        CHECK(fuzz.Pump(3000, [&] { return fuzz.Last(1, SIM_NET_MP_JOIN_RESPONSE) != nullptr; }));
        CHECK((*fuzz.Last(1, SIM_NET_MP_JOIN_RESPONSE))[12] == 1);

        // A second, honest peer is still served.
        RawPeer honest;
        CHECK(honest.Connect());
        CHECK(honest.Pump(3000, [&] { return honest.Last(0, SIM_NET_MGMT_SLOT) != nullptr; }));
        honest.Send(0, JoinRecord(Record(2, "Ann", 2)));
        CHECK(honest.Pump(3000, [&] {
            // The records start at byte 16 and take 164 bytes each, with the name 12 bytes in.
            // Slot 2's name is therefore at 16 + 328 + 12 = 356. The count of 3 is the host, the
            // first peer and Ann.
            const Bytes *t = honest.Last(0, SIM_NET_MGMT_TABLE);
            return t != nullptr && t->size() == SIM_NET_TABLE_PACKET_SIZE && (*t)[12] == 3
                && std::strcmp(reinterpret_cast<const char *>(t->data() + 16 + 2 * 164 + 12), "Ann") == 0;
        }));

        // The fuzz peer vanishes without a word: after the time-out its slot
        // is free and the co-processor hears its AID left.
        {
            std::lock_guard guard(sSeenLock);
            sSeen.clear();
        }
        // Forgets the connection on this side without telling the other, so the host can notice it
        // only through ENet's time-out.
        enet_peer_reset(fuzz.peer);
        // The slot, the count and the co-processor's indication change in
        // one pass of the NET thread; a loaded machine may see them apart.
        CHECK(honest.Pump(15000, [] {
            // The two left are the host and Ann. The honest peer does the pumping so that it keeps
            // answering and is not timed out as well.
            return Slot(1).status == SIM_NET_SLOT_FREE && SIM_Net_GetPlayerCount() == 2;
        }));
        honest.Settle(50);
        // One leave, for AID 1. Ann never sent an MP join, so she has no entry.
        expected = { "2:1" };
        CHECK(Seen() == expected);
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Before the co-processor registers its entries (start-up does so before the
// transport starts) nothing is delivered and nothing is kept: the packets
// are freed on the way. Once set, the entries get what follows.
TEST(SimNetHostDispatch, IndicationsAndBeaconsBeforeTheEntriesAreSetAreDropped)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        CHECK(SIM_Net_GetState() == SIM_NET_STATE_HOST);
        SIM_Net_BeaconTick(); // not a parent yet: no beacon
        RawPeer peer;
        CHECK(peer.Connect());
        CHECK(peer.Pump(3000, [&] { return peer.Last(0, SIM_NET_MGMT_SLOT) != nullptr; }));
        peer.Send(0, JoinRecord(Record(1, "Kid", 7)));
        SIM_Net_SetMPState(1);
        Bytes join = Packet(SIM_NET_MP_JOIN_REQUEST, SIM_NET_JOIN_REQUEST_SIZE);
        peer.Send(1, join);
        CHECK(peer.Pump(3000, [&] { return peer.Last(1, SIM_NET_MP_JOIN_RESPONSE) != nullptr; }));
        // The claimed lengths run from 0 to 15 and each packet carries 16 bytes, so all of these
        // are valid frames that would be delivered if an entry were set.
        for (u32 i = 0; i < SIM_NET_MAX_PLAYERS * 5; i++) {
            peer.Send(1, MpData(1, 3, i % 16, 16));
        }
        peer.Settle(300);
        // The host is a parent by now, so what keeps this tick quiet is the missing beacon entry.
        SIM_Net_BeaconTick();
        CHECK(Seen().empty());

        // Static, so the lambda below can use it without a capture and still serve as a plain
        // function pointer.
        static std::atomic<int> beacons { 0 };
        SIM_Net_SetIndicationEntry(RecordIndication);
        SIM_Net_SetBeaconEntry([] { beacons++; });
        peer.Send(1, MpData(1, 2, 1, 1));
        // Exactly one entry: frames kept from before the entry was set would show up as more.
        CHECK(peer.Pump(3000, [] { return Seen().size() == 1; }));
        CHECK(Seen()[0].rfind("3:1:p2:n1:", 0) == 0);
        SIM_Net_BeaconTick();
        // Read right after the tick, so the beacon entry has to be called within
        // SIM_Net_BeaconTick itself.
        CHECK(beacons == 1);
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A fake host on port 2009 that the transport joins as a client.
TEST(SimNetClientDispatch, TablesAndMPPacketsFromAHostileHost)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        SIM_Net_SetIndicationEntry(RecordIndication);
        ENetAddress bind {};
        bind.host = ENET_HOST_ANY;
        bind.port = SIM_Net_GetPort();
        // The fake host is created before the console starts, so ENet has to be initialised here
        // first.
        enet_initialize();
        RawPeer fake(&bind);
        CHECK(fake.host != nullptr);
        std::atomic<bool> stop { false };
        // An ENet host must not be used by two threads at once. The server thread's pumping, the
        // test's sends and any look at fake.received all go through this lock.
        std::mutex fakeLock;
        // The fake host answers on its own thread while the transport waits.
        std::thread server([&] {
            bool assigned = false;
            while (!stop) {
                // Room for the test's own sends between passes.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::lock_guard guard(fakeLock);
                fake.Pump(5, [] { return false; });
                if (!assigned && fake.peer != nullptr) {
                    // One past the last slot, 15. The client must ignore it and still take the 3
                    // that follows, as its own index shows below.
                    s32 bad = 16;
                    Bytes p = Packet(SIM_NET_MGMT_SLOT, 16);
                    std::memcpy(p.data() + 12, &bad, 4);
                    fake.Send(0, p);
                    s32 good = 3;
                    std::memcpy(p.data() + 12, &good, 4);
                    fake.Send(0, p);
                    assigned = true;
                }
            }
        });
        test::StartNetConsole(base + "/client", { "Cli", "98e255000003", "--net-client" });
        // Results are collected in variables up to the join of the server thread. A CHECK that
        // returned earlier would destroy a running std::thread, which ends the process.
        bool client = SIM_Net_GetState() == SIM_NET_STATE_CLIENT && SIM_Net_GetOwnIndex() == 3;
        // Fills slots 0 and 1 whatever the count says. The host's name has no terminator and its
        // game info length of 250 is past the field. The table is cut to size at the end, so a
        // short one is otherwise valid.
        auto table = [&](u8 count, size_t size, u32 second, bool parent) {
            Bytes p = Packet(SIM_NET_MGMT_TABLE, SIM_NET_TABLE_PACKET_SIZE, second);
            p[12] = count;
            SimNetPlayerRecord host = Record(0, "", 0);
            std::memset(host.name, 'H', sizeof host.name);
            host.status = SIM_NET_SLOT_HOST;
            host.mpState = parent ? 1 : 0;
            host.groupId = 0x1234;
            host.gameInfoLength = 250;
            std::memcpy(p.data() + 16, &host, sizeof host);
            SimNetPlayerRecord other = Record(1, "Ann", 1);
            other.status = SIM_NET_SLOT_CLIENT;
            std::memcpy(p.data() + 16 + 164, &other, sizeof other);
            p.resize(size);
            return p;
        };
        auto send = [&](int channel, const Bytes &p) {
            std::lock_guard guard(fakeLock);
            fake.Send(channel, p);
        };
        if (client) {
            send(0, table(2, SIM_NET_TABLE_PACKET_SIZE - 1, 0, false));
            send(0, table(2, SIM_NET_TABLE_PACKET_SIZE, 1, false));
            test::WaitUntil([] { return false; }, 200);
        }
        // A count of 0 shows that neither the table one byte short nor the one with a non-zero
        // second word was taken.
        bool shortIgnored = Slot(1).status == SIM_NET_SLOT_FREE && SIM_Net_GetPlayerCount() == 0;
        send(0, table(255, SIM_NET_TABLE_PACKET_SIZE, 0, true));
        bool taken = test::WaitUntil([] { return Slot(1).status == SIM_NET_SLOT_CLIENT; }, 3000);
        SimNetPlayerRecord host = Slot(0);
        // The count 255 becomes 16, the name ends after ten characters and the length 250 becomes
        // 112. Slot 3, left zero in the table, reads as free.
        bool clamped = SIM_Net_GetPlayerCount() == 16 && std::strlen(reinterpret_cast<const char *>(host.name)) == 10
            && host.gameInfoLength == 112 && Slot(3).status == SIM_NET_SLOT_FREE;
        // There is room for two entries of 192 bytes, filled with 0xEE. Byte 192 must keep that
        // value, which shows that nothing was written past the one parent listed.
        std::vector<u8> parents(192 * 2, 0xEE);
        s32 listed = SIM_Net_ListParents(parents.data(), 2);
        u32 group = 0;
        std::memcpy(&group, parents.data() + 68, 4);
        bool listOk = listed == 1 && parents[4] == 0x98 && parents[74] == 112 && group == 0x1234
            && parents[192] == 0xEE;

        // An answer nobody asked for is not kept for the next join.
        send(1, Short(SIM_NET_MP_JOIN_RESPONSE, 5));
        send(1, Short(SIM_NET_MP_DISCONNECT, 0));
        test::WaitUntil([] { return false; }, 200);
        bool unasked = SIM_Net_GetOwnAid() == 0;
        const u8 hostMac[6] = { 0x98, 0xE2, 0x55, 0, 0, 0 };
        const u8 identity[24] = {};
        auto startJoin = std::chrono::steady_clock::now();
        // Nobody answers this join, so it fails after about 5 s. Had the earlier response with AID
        // 5 been kept, it would return early and succeed.
        bool staleJoin = SIM_Net_JoinParent(hostMac, identity);
        auto waited = std::chrono::steady_clock::now() - startJoin;
        bool requested = false;
        {
            std::lock_guard guard(fakeLock);
            const Bytes *r = fake.Last(1, SIM_NET_MP_JOIN_REQUEST);
            // Byte 12 of the request carries the client's own slot.
            requested = r != nullptr && r->size() == 40 && (*r)[12] == 3;
        }
        // Now an answered join, then the host vanishes. The earlier requests
        // are cleared before the answer waits, or it could answer one of
        // them before this join asks (and be refused as unasked).
        {
            std::lock_guard guard(fakeLock);
            fake.received.clear();
        }
        // SIM_Net_JoinParent blocks this thread, so the answer has to come from another. The lock
        // is released after each look, because send takes it again and a std::mutex cannot be
        // locked twice by one thread.
        std::thread answer([&] {
            test::WaitUntil([&] {
                std::lock_guard guard(fakeLock);
                return fake.received.size() > 0 && fake.Last(1, SIM_NET_MP_JOIN_REQUEST) != nullptr;
            });
            send(1, Short(SIM_NET_MP_JOIN_RESPONSE, 4));
        });
        bool joined = SIM_Net_JoinParent(hostMac, identity) && SIM_Net_GetOwnAid() == 4;
        answer.join();
        {
            std::lock_guard guard(sSeenLock);
            sSeen.clear();
        }
        {
            std::lock_guard guard(fakeLock);
            // Sends one notice that is not repeated and drops the connection at once. If the
            // notice is lost, the client has to time out, hence the long wait below.
            enet_peer_disconnect_now(fake.peer, 0);
        }
        bool lost = test::WaitUntil([] { return Slot(0).status == SIM_NET_SLOT_DISCONNECTED; }, 8000);
        // The parent is AID 0, so its loss is reported as a leave of 0. The client's own AID goes
        // back to 0 while the transport stays in the client state.
        std::vector<std::string> expected = { "2:0" };
        bool told = Seen() == expected && SIM_Net_GetOwnAid() == 0 && SIM_Net_GetState() == SIM_NET_STATE_CLIENT;
        stop = true;
        server.join();
        CHECK(client);
        CHECK(shortIgnored);
        CHECK(taken);
        CHECK(clamped);
        CHECK(listOk);
        CHECK(unasked);
        CHECK(!staleJoin);
        CHECK(waited >= std::chrono::milliseconds(4900));
        CHECK(requested);
        CHECK(joined);
        CHECK(lost);
        CHECK(told);
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Connects and takes the slot the host assigns; -1 when none came.
s32 JoinHost(RawPeer *peer)
{
    // Sends no join record. Until the caller does, the slot is merely connected and can be taken
    // back.
    if (!peer->Connect() || !peer->Pump(3000, [&] { return peer->Last(0, SIM_NET_MGMT_SLOT) != nullptr; })) {
        return -1;
    }
    s32 slot;
    std::memcpy(&slot, peer->Last(0, SIM_NET_MGMT_SLOT)->data() + 12, 4);
    return slot;
}

// Lines that start with start (or, with anywhere, hold it).
size_t CountLines(const std::string &text, const std::string &start, bool anywhere = false)
{
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        // A last line without a line break ends at the end of the text; the step past it then ends
        // the loop.
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        // rfind from position 0 can match just at the start of the line, and the result adds 0 or
        // 1.
        n += anywhere ? line.find(start) != std::string::npos : line.rfind(start, 0) == 0;
        at = end + 1;
    }
    return n;
}

// Requests whose hand-shakes are never completed (one socket, never read
// again) hold room of their own: a console connecting meanwhile gets in,
// and none of them is left after 2 s.
TEST(SimNetPeerLimits, HalfOpenHandshakesHaveRoomOfTheirOwnAndEndAfterTwoSeconds)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        CHECK(SIM_Net_GetState() == SIM_NET_STATE_HOST);
        // This host is flushed but never serviced, so the replies to its 100 requests stay unread
        // and the hand-shakes remain half done.
        ENetHost *stranger = enet_host_create(nullptr, 100, 2, 0, 0);
        CHECK(stranger != nullptr);
        ENetAddress address {};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = SIM_Net_GetPort();
        for (int i = 0; i < 100; i++) {
            enet_host_connect(stranger, &address, 2, 0);
        }
        enet_host_flush(stranger);
        const auto start = std::chrono::steady_clock::now();
        // The first 16 show that requests are arriving; the wait after it lets the rest come in
        // before they are counted.
        CHECK(test::WaitUntil([] { return SIM_Net_GetLoad().pendingHandshakes >= 16; }, 3000));
        test::WaitUntil([] { return false; }, 200);
        const s32 held = SIM_Net_GetLoad().pendingHandshakes;

        RawPeer honest;
        CHECK(JoinHost(&honest) == 1);
        honest.Send(0, JoinRecord(Record(1, "Ann", 1)));
        CHECK(honest.Pump(3000, [] { return Slot(1).status == SIM_NET_SLOT_CLIENT; }));
        std::printf("pending before the console joined: %d\n", held);
        // Of 100 requests 64 are held, and the honest peer still got slot 1, so pending ones take
        // up no player slot.
        CHECK(held == 64);

        CHECK(honest.Pump(4000, [] { return SIM_Net_GetLoad().pendingHandshakes == 0; }));
        const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("pending hand-shakes gone after %lld ms\n", static_cast<long long>(gone.count()));
        // The 2 s limit plus some room for polling and a loaded machine.
        CHECK(gone.count() <= 2600);
        CHECK(SIM_Net_GetPlayerCount() == 2 && !honest.disconnected);
        enet_host_destroy(stranger);
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// No console changes its own record 17 times a second: one that does is
// dropped, as is one that sends a table and then a record in the second.
// One that keeps within the table each second stays.
TEST(SimNetPeerLimits, APeerSendingMoreRecordsThanTheTableHoldsIsDropped)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        RawPeer steady;
        CHECK(JoinHost(&steady) == 1);
        for (int second = 0; second < 3; second++) {
            // 14 records a round, and the wait after them passes the second. The three rounds make
            // 42, far above 16, so a limit on the total would drop this peer where one per second
            // does not.
            for (int i = 0; i < SIM_NET_MAX_PLAYERS - 2; i++) {
                steady.Send(0, JoinRecord(Record(1, "Ann", static_cast<u8>(i))));
            }
            steady.Settle(1100);
        }
        CHECK(!steady.disconnected && Slot(1).status == SIM_NET_SLOT_CLIENT);

        RawPeer flood;
        CHECK(JoinHost(&flood) == 2);
        for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
            flood.Send(0, JoinRecord(Record(2, "Bob", static_cast<u8>(i))));
        }
        flood.Settle(200);
        // The sixteenth record has 15 as its last MAC byte, so it was still applied. The short
        // wait keeps the next one, the seventeenth, in the same second.
        CHECK(!flood.disconnected && Slot(2).status == SIM_NET_SLOT_CLIENT && Slot(2).mac[5] == 15);
        flood.Send(0, JoinRecord(Record(2, "Bob", 99)));
        CHECK(flood.Pump(3000, [&] { return flood.disconnected; }));
        CHECK(test::WaitUntil([] { return Slot(2).status == SIM_NET_SLOT_FREE && SIM_Net_GetPlayerCount() == 2; }, 3000));

        RawPeer tabler;
        CHECK(JoinHost(&tabler) == 2);
        // One table uses up the whole second's allowance without going over it, so the single
        // record after it is enough to be dropped.
        tabler.Send(0, Packet(SIM_NET_MGMT_TABLE, SIM_NET_TABLE_PACKET_SIZE));
        tabler.Settle(100);
        CHECK(!tabler.disconnected);
        tabler.Send(0, JoinRecord(Record(2, "Cid", 3)));
        CHECK(tabler.Pump(3000, [&] { return tabler.disconnected; }));

        CHECK(!steady.disconnected);
        // This peer was not pumped during the other two connections, so its flag alone proves
        // little. A record that still reaches the table does.
        steady.Send(0, JoinRecord(Record(1, "Ann", 77)));
        CHECK(steady.Pump(3000, [] { return Slot(1).mac[5] == 77; }));
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A peer that completes ENet's hand-shake but never sends its join record
// (a console sends it at once) gives its slot back after 5 s, though it
// keeps answering; one that joined stays.
TEST(SimNetPeerLimits, APeerThatNeverJoinsGivesItsSlotBackAfterFiveSeconds)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        RawPeer joined;
        CHECK(JoinHost(&joined) == 1);
        joined.Send(0, JoinRecord(Record(1, "Ann", 1)));
        RawPeer idle;
        CHECK(JoinHost(&idle) == 2);
        const auto start = std::chrono::steady_clock::now();
        CHECK(idle.Pump(8000, [&] {
            // Services the joined peer from inside the other's wait, so both keep answering on one
            // thread and neither is lost to ENet's time-out.
            joined.Settle(1);
            return idle.disconnected;
        }));
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("slot held for %lld ms\n", static_cast<long long>(held.count()));
        // Measured from when the peer saw its slot, slightly after the host gave it, so a little
        // under 5 s has to be allowed. The pump above sets the upper limit of 8 s.
        CHECK(held.count() >= 4500);
        CHECK(test::WaitUntil([] { return Slot(2).status == SIM_NET_SLOT_FREE && SIM_Net_GetPlayerCount() == 2; }, 2000));
        CHECK(!joined.disconnected && Slot(1).status == SIM_NET_SLOT_CLIENT);
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A peer that stops acknowledging holds only a few tables however often
// the table changes, and gets the latest one once it reads again.
TEST(SimNetPeerLimits, APeerThatDoesNotAcknowledgeHoldsOnlyAFewTables)
{
    test::TempDir root;
    std::string base = root.path();
    test::ChildResult child = test::ForkRun([&] {
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        RawPeer quiet;
        CHECK(JoinHost(&quiet) == 1);
        quiet.Send(0, JoinRecord(Record(1, "Ann", 1)));
        CHECK(quiet.Pump(3000, [] { return Slot(1).status == SIM_NET_SLOT_CLIENT; }));
        quiet.Settle(100);
        CHECK(SIM_Net_GetLoad().tablesInFlight == 0);

        // Not read for a while: nothing it is sent is acknowledged.
        for (u32 i = 1; i <= 200; i++) {
            // Each call gives the host another group ID, so the table changes 200 times while this
            // peer acknowledges nothing.
            SIM_Net_SetParentInfo(i, 0, nullptr, 0);
        }
        test::WaitUntil([] { return false; }, 300);
        const s32 held = SIM_Net_GetLoad().tablesInFlight;
        std::printf("tables held for the quiet peer: %d\n", held);
        // At least one shows that changes were sent at all; at most four shows that they do not
        // pile up with the 200 changes.
        CHECK(held >= 1 && held <= 4);

        quiet.received.clear();
        // Reads the group ID from the host's record, the first in the table. Only the last change
        // has 200, so an older table does not pass.
        auto latest = [&] {
            const Bytes *t = quiet.Last(0, SIM_NET_MGMT_TABLE);
            u32 group = 0;
            if (t != nullptr && t->size() == SIM_NET_TABLE_PACKET_SIZE) {
                std::memcpy(&group, t->data() + 16 + offsetof(SimNetPlayerRecord, groupId), 4);
            }
            return group == 200;
        };
        CHECK(quiet.Pump(3000, [&] { return latest() && SIM_Net_GetLoad().tablesInFlight == 0; }));
        return 0;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A child floods the host (its MP parent) with data frames and packets of
// unknown kinds for two seconds: each second prints at most its share of
// dumps and reports and one summary line, while every frame still reaches
// the co-processor.
TEST(SimNetPeerLimits, AFloodPrintsAFewLinesAndOneSummaryASecond)
{
    test::TempDir root;
    std::string base = root.path();
    const int frames = 6000;
    test::ChildResult child = test::ForkRun([&] {
        SIM_Net_SetIndicationEntry(RecordIndication);
        test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
        SIM_Net_SetMPState(1);
        // Inside this lambda the name means the peer, not the result of the fork outside.
        RawPeer child;
        CHECK(JoinHost(&child) == 1);
        child.Send(0, JoinRecord(Record(1, "Kid", 1)));
        child.Send(1, Packet(SIM_NET_MP_JOIN_REQUEST, SIM_NET_JOIN_REQUEST_SIZE));
        CHECK(child.Pump(3000, [&] { return child.Last(1, SIM_NET_MP_JOIN_RESPONSE) != nullptr; }));
        // The parent cuts the output at this line, so what was printed while connecting is not
        // counted.
        std::printf("flood starts\n");
        const auto start = std::chrono::steady_clock::now();
        // Makes 6000 frames and 2000 packets of an unknown kind. The 200 pauses of 10 ms, one for
        // each 30 frames, spread them over about two seconds.
        for (int i = 0; i < frames; i++) {
            child.Send(1, MpData(1, 2, 8, 8));
            if (i % 3 == 0) {
                child.Send(1, Packet(0x7E, 16));
            }
            if (i % 30 == 0) {
                child.Pump(10, [] { return false; });
            }
        }
        CHECK(child.Pump(20000, [&] {
            const std::vector<std::string> seen = Seen();
            // Data frames are kind 3, so their text starts with that digit; the join's entry
            // starts with 0 and is left out.
            return std::count_if(seen.begin(), seen.end(), [](const std::string &s) { return s[0] == '3'; }) == frames;
        }));
        // The last second's summary.
        test::WaitUntil([] { return false; }, 1200);
        std::printf("flood lasted %lld ms\n",
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
        return 0;
    }, 120);
    // Stops here on failure, since the marks searched for below may then be missing.
    ASSERT_EQ(child.exitCode, 0) << child.output.substr(0, 4000);
    const std::string flood = child.output.substr(child.output.find("flood starts"));
    long long ms = 0;
    std::sscanf(flood.c_str() + flood.find("flood lasted"), "flood lasted %lld", &ms);
    // The division drops the started second, and the flood may begin and end inside one, so two
    // are added: 3400 ms gives 5. That allows 600 dumps, 50 reports and 5 summaries.
    const size_t seconds = static_cast<size_t>(ms / 1000 + 2);
    const size_t dumps = CountLines(flood, "[RECV] ");
    const size_t reports = CountLines(flood, "[SIM NET REPORT]");
    const size_t summaries = CountLines(flood, "left out in the last second", true);
    std::printf("%lld ms: %zu dumps, %zu reports, %zu summaries\n", ms, dumps, reports, summaries);
    EXPECT_LE(dumps, 120 * seconds);
    EXPECT_LE(reports, 10 * seconds);
    EXPECT_GE(summaries, 1u);
    EXPECT_LE(summaries, seconds);
    EXPECT_NE(flood.find("reports left out in the last second"), std::string::npos);
}

} // namespace

// Runs in the test process itself, so the variable has to be put back for the tests that follow.
TEST(SimNetPort, TheEnvironmentNamesAnotherPortAndBadValuesFallBack)
{
    const char *saved = std::getenv("ZUL_NET_PORT");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string kept = saved != nullptr ? saved : "";
    const struct {
        const char *text;
        u16 port;
    } cases[] = {
        { "", SIM_NET_PORT },
        { "2109", 2109 },
        { "65535", 65535 },
        { "1023", SIM_NET_PORT },
        { "65536", SIM_NET_PORT },
        { "21x", SIM_NET_PORT },
        { "-5", SIM_NET_PORT },
    };
    for (const auto &c : cases) {
        setenv("ZUL_NET_PORT", c.text, 1);
        // The port is read from the environment on each call; a value kept from the first would
        // fail the next case.
        EXPECT_EQ(SIM_Net_GetPort(), c.port) << c.text;
    }
    unsetenv("ZUL_NET_PORT");
    EXPECT_EQ(SIM_Net_GetPort(), SIM_NET_PORT);
    // A variable that was not set stays unset, which is not the same as setting it to an empty
    // text.
    if (saved != nullptr) {
        setenv("ZUL_NET_PORT", kept.c_str(), 1);
    }
}
