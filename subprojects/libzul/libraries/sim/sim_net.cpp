/*
 * Links several running copies of the program over ENet: one hosts, the others connect to it, and
 * all share a table of player records indexed by slot. The host owns the table; a client sends in
 * its own record, and the host stores it and sends the whole table back out. Service is the heart:
 * it drops idle peers, takes waiting events, lets Dispatch sort packets by channel and role, and
 * sends owed tables at the end. What the game must hear is queued while the table lock is held and
 * handed to the indication entry after it is let go. The state must go from NONE to IDLE through
 * SIM_Net_Init before a role can be taken, and the shared state lives in sNet.
 */
#include "sim/sim_net.h"

#include "sim/sim_boot.h"
#include "sim/sim_net_admission.h"
#include "sim/sim_net_log.h"
#include "sim/sim_options.h"
#include "sim/sim_shutdown.h"

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <pthread.h>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

// The first four bytes of every packet built here; Dispatch and SIM_Net_ConnectToHost ignore
// packets that start otherwise.
constexpr char kMagic[4] = { 'Z', 'U', 'L', '0' };
constexpr int kChannelMgmt = 0;
constexpr int kChannelMp = 1;
constexpr int kChannels = 2;
constexpr int kNoSlot = -1;
// Table packets a peer may have unacknowledged; past that it gets the
// latest table once one is acknowledged (every table is whole).
constexpr int kTablesInFlightMax = 4;
// Events taken in one service pass, so that a flood cannot keep the pass
// from its time-outs.
constexpr int kEventsPerPass = 256;
// At most one malloc_trim in this time, however many peers leave.
constexpr enet_uint32 kTrimIntervalMs = 1000;

// The table lock, which also tells whether the calling thread holds it.
class TableLock {
public:
    // Recursive, because handlers that already hold the lock call PublishOwnRecord, which takes it
    // again. The depth is raised after the mutex is taken, so it counts levels this thread really
    // owns.
    void lock()
    {
        mutex_.lock();
        depth_++;
    }
    void unlock()
    {
        depth_--;
        mutex_.unlock();
    }
    // The depth is thread-local, so the answer concerns the calling thread and needs no lock.
    static bool HeldHere() { return depth_ > 0; }

private:
    std::recursive_mutex mutex_;
    static thread_local int depth_;
};

thread_local int TableLock::depth_ = 0;

// Join records (a table counts as all of its records) a peer sent in the
// current second.
struct RecordBudget {
    // Time of the first record in the window, in ENet's milliseconds. It means nothing while
    // records is 0.
    enet_uint32 start;
    int records;
};

// When the host gave each slot to its peer.
using AssignedAt = enet_uint32;

// One message for the indication entry. Its data may point into the packet, so the packet has to
// outlive the call.
struct PendingIndication {
    WmspIndication indication;
    ENetPacket *packet; // released once the entry returned
};

// Everything about the session. The atomics may be read without the lock; the table, the peers,
// own and the per-slot arrays belong to whoever holds it.
struct SimNetContext {
    std::atomic<u32> state { SIM_NET_STATE_NONE };
    // Null until a role is taken and again after SIM_Net_Shutdown; Serviced tests it for that
    // reason.
    ENetHost *host = nullptr;
    // Occupied slots, the host's own included, so a host without company has 1.
    s32 playerCount = 0;
    TableLock lock;
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS] {};
    // Indexed by slot like the table. Null means there is no direct link; on a client another
    // console is then reached through peers[0].
    ENetPeer *peers[SIM_NET_MAX_PLAYERS] {};
    // This console's own record, the original of its row in the table. Change it here and call
    // PublishOwnRecord; a change to the row alone is overwritten.
    SimNetPlayerRecord own {};
    // Bit n is set while AID n is given to a child. AIDs are handed out from 1, so bit 0 stays
    // clear.
    u16 aidBitmap = 0;
    std::counting_semaphore<64> joinSemaphore { 0 };
    // The slot a waiting join went to; only its response is taken.
    int joinTarget = kNoSlot;
    // The slot of the parent this process is a child of.
    int parentSlot = kNoSlot;
    std::thread *thread = nullptr; // never destroyed with the statics
    std::atomic<bool> threadRunning { false };
    std::atomic<bool> stopping { false };
    std::atomic<SimNetIndicationEntry> indicationEntry { nullptr };
    std::atomic<SimNetBeaconEntry> beaconEntry { nullptr };
    std::atomic<bool> dumpFrames { true };
    // The host's table changed since it was last sent.
    bool tableDirty = false;
    // Table packets handed to ENet for the slot and not yet freed by it; OnTablePacketFreed counts
    // them down.
    int tablesInFlight[SIM_NET_MAX_PLAYERS] {};
    // The slot missed a table because it was at its limit or no packet could be made;
    // SendOwedTables makes up for it.
    bool tableOwed[SIM_NET_MAX_PLAYERS] {};
    RecordBudget budgets[SIM_NET_MAX_PLAYERS] {};
    AssignedAt assigned[SIM_NET_MAX_PLAYERS] {};
    // A peer left: the memory its traffic took goes back to the system.
    bool trimDue = false;
    enet_uint32 lastTrim = 0;
};

SimNetContext sNet;

// Reports about a peer's packets are logged, never trapped: a peer must not
// be able to stop this process.
void PeerReport(int line, const char *message)
{
    SIM_NetLog_Report("[SIM NET REPORT] sim_net:%d\n%s\n", line, message);
}

void FillHeader(u8 *packet, u32 kind)
{
    // The other header fields stay zero. That includes the relay word, where zero means the packet
    // was sent direct.
    SimNetPacketHeader header {};
    std::memcpy(header.magic, kMagic, 4);
    header.kind = kind;
    std::memcpy(packet, &header, sizeof header);
}

// The size must cover at least the header. The packet is null when ENet has no memory, which
// callers check before they write into it.
ENetPacket *MakePacket(u32 kind, size_t size)
{
    ENetPacket *packet = enet_packet_create(nullptr, size, ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) {
        return nullptr;
    }
    // Given no data, ENet leaves the buffer uninitialised; clearing it keeps stray memory from
    // being sent in fields no caller fills.
    std::memset(packet->data, 0, size);
    FillHeader(packet->data, kind);
    return packet;
}

// enet_peer_send takes the packet only on success; a refused one is freed
// here so that none accumulates.
void SendTo(ENetPeer *peer, int channel, ENetPacket *packet)
{
    // Null is allowed, so callers may pass on the result of MakePacket unchecked.
    if (packet == nullptr) {
        return;
    }
    if (peer == nullptr || enet_peer_send(peer, static_cast<u8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
    }
}

int PeerSlot(const ENetPeer *peer)
{
    if (peer == nullptr || peer->data == nullptr) {
        return kNoSlot;
    }
    // peer->data holds the slot plus one, so that a null pointer means no slot: slot 0 is stored
    // as 1 and slot 3 as 4.
    intptr_t slot = reinterpret_cast<intptr_t>(peer->data) - 1;
    return slot >= 0 && slot < SIM_NET_MAX_PLAYERS ? static_cast<int>(slot) : kNoSlot;
}

void SetPeerSlot(ENetPeer *peer, int slot)
{
    peer->data = reinterpret_cast<void *>(static_cast<intptr_t>(slot + 1));
}

// Clients hold a peer of the host alone: what one sends another goes by
// way of the host. The header's word after the magic says so: to a slot
// (client to host) or from one (host to client); 0 when sent direct.
constexpr u32 kRelayTo = 0x100;
// The low byte carries the slot. When slot 5 sends to slot 3, it marks the packet 0x103; the host
// passes it on as 0x205, and slot 3 treats slot 5 as the sender.
constexpr u32 kRelayFrom = 0x200;

void SetRelayWord(ENetPacket *packet, u32 word)
{
    std::memcpy(packet->data + 4, &word, 4);
}

// The peer that takes a packet for slot: its own, or the host's with the
// packet marked for slot. Called with the lock held.
ENetPeer *RouteTo(int slot, ENetPacket *packet)
{
    // A null packet gives no route, so a failed MakePacket can go through RouteTo and SendTo and
    // nothing happens.
    if (slot < 0 || slot >= SIM_NET_MAX_PLAYERS || packet == nullptr) {
        return nullptr;
    }
    if (sNet.peers[slot] != nullptr) {
        return sNet.peers[slot];
    }
    // A host has nobody to relay through, and slot 0 is the relay itself: without a direct peer
    // neither can be reached this way.
    if (sNet.state != SIM_NET_STATE_CLIENT || slot == 0 || sNet.peers[0] == nullptr) {
        return nullptr;
    }
    SetRelayWord(packet, kRelayTo | static_cast<u32>(slot));
    return sNet.peers[0];
}

// A re-executed or forked program must not inherit the port.
void KeepSocketPrivate(ENetHost *host)
{
    // ShowSdlBox, for one, starts the program again with execl; without the flag that process
    // would keep the socket open. The flags already set are kept.
    fcntl(host->socket, F_SETFD, fcntl(host->socket, F_GETFD) | FD_CLOEXEC);
}

void SetPeerTimeout(ENetPeer *peer)
{
    // A limit of 0 selects ENet's default. With the minimum and maximum equal, the time a reliable
    // packet has gone unacknowledged decides when the peer is lost, not the number of retries. The
    // pings give an otherwise quiet link something to acknowledge.
    enet_peer_timeout(peer, 0, SIM_NET_TIMEOUT_MS, SIM_NET_TIMEOUT_MS);
    enet_peer_ping_interval(peer, SIM_NET_PING_MS);
}

// Whatever a peer sent, a stored record stays inside its own bounds.
void SanitiseRecord(SimNetPlayerRecord *r)
{
    // The array has one byte more than SIM_NET_NAME_SIZE for this terminator.
    r->name[SIM_NET_NAME_SIZE] = 0;
    std::memset(r->pad0, 0, sizeof r->pad0);
    std::memset(r->pad1, 0, sizeof r->pad1);
    // SIM_Net_ListParents copies this many bytes out of gameInfo.
    if (r->gameInfoLength > static_cast<u32>(SIM_NET_GAME_INFO_MAX)) {
        r->gameInfoLength = SIM_NET_GAME_INFO_MAX;
    }
    // AIDs are used as shift counts into 16-bit masks, so nothing above 15 may be stored.
    if (r->aid > 15) {
        r->aid = 0;
    }
}

// What the host keeps per slot about its peer's traffic.
void ResetPeerBooks()
{
    sNet.tableDirty = false;
    std::memset(sNet.tablesInFlight, 0, sizeof sNet.tablesInFlight);
    std::memset(sNet.tableOwed, 0, sizeof sNet.tableOwed);
    std::memset(sNet.budgets, 0, sizeof sNet.budgets);
}

void InitOwnRecord()
{
    // Clears the slot, status, AID and MP state as well, so callers set the slot and status after
    // this call.
    std::memset(&sNet.own, 0, sizeof sNet.own);
    const SimOptions *options = SIM_GetOptions();
    for (int i = 0; i < SIM_NET_NAME_SIZE; i++) {
        // Takes every second byte of the nickname: name[0] from offset 0, name[1] from offset 2. A
        // two-byte character is thereby cut to its first byte.
        sNet.own.name[i] = options->firmwareUserSettings[SIM_FW_NICKNAME + 2 * i];
    }
    std::memcpy(sNet.own.mac, options->macAddr, 6);
}

// ENet frees a table packet once its peer acknowledged it or left; always
// with the table lock held (inside the host's service, a reset or a send).
void ENET_CALLBACK OnTablePacketFreed(ENetPacket *packet)
{
    // The same plus-one coding as in peer->data, set by SendTableTo.
    const intptr_t slot = reinterpret_cast<intptr_t>(packet->userData) - 1;
    if (slot >= 0 && slot < SIM_NET_MAX_PLAYERS && sNet.tablesInFlight[slot] > 0) {
        sNet.tablesInFlight[slot]--;
    }
}

// Sends the slot the table as it is now, or notes that it is owed one. With four tables
// unacknowledged, a fifth change just sets tableOwed; once ENet frees one, the next pass sends the
// latest table, and the states in between are skipped.
void SendTableTo(int slot)
{
    if (sNet.peers[slot] == nullptr) {
        sNet.tableOwed[slot] = false;
        return;
    }
    if (sNet.tablesInFlight[slot] >= kTablesInFlightMax) {
        sNet.tableOwed[slot] = true;
        return;
    }
    ENetPacket *packet = MakePacket(SIM_NET_MGMT_TABLE, SIM_NET_TABLE_PACKET_SIZE);
    if (packet == nullptr) {
        sNet.tableOwed[slot] = true;
        return;
    }
    // OnClientMgmtPacket reads the same places: the player count at byte 12 and the records from
    // byte 16.
    packet->data[12] = static_cast<u8>(sNet.playerCount);
    std::memcpy(packet->data + 16, sNet.table, sizeof sNet.table);
    packet->userData = reinterpret_cast<void *>(static_cast<intptr_t>(slot + 1));
    packet->freeCallback = OnTablePacketFreed;
    // Counted before the send: if ENet refuses the packet, SendTo destroys it, and the free
    // callback takes this one off again.
    sNet.tablesInFlight[slot]++;
    sNet.tableOwed[slot] = false;
    SendTo(sNet.peers[slot], kChannelMgmt, packet);
}

// Each peer gets its own copy, so that one that never acknowledges holds
// only its own few.
void BroadcastPlayerTable()
{
    sNet.tableDirty = false;
    for (int slot = 0; slot < SIM_NET_MAX_PLAYERS; slot++) {
        SendTableTo(slot);
    }
}

void SendOwedTables()
{
    // A broadcast tries every slot, the owed ones included, so the loop below is needed just when
    // the table has not changed.
    if (sNet.tableDirty) {
        BroadcastPlayerTable();
        return;
    }
    for (int slot = 0; slot < SIM_NET_MAX_PLAYERS; slot++) {
        if (sNet.tableOwed[slot]) {
            SendTableTo(slot);
        }
    }
}

ENetPacket *MakeJoinRecord()
{
    ENetPacket *packet = MakePacket(SIM_NET_MGMT_JOIN_RECORD, SIM_NET_JOIN_RECORD_SIZE);
    if (packet != nullptr) {
        // The record starts at byte 12, right where OnHostMgmtPacket copies it from. The lock must
        // be held, since own is read here.
        std::memcpy(packet->data + 12, &sNet.own, sizeof sNet.own);
    }
    return packet;
}

// Makes a change to own known. A client sends its record to the host, whose next table carries it
// to the others; a host writes its own row and broadcasts at once. In any other state nothing
// happens. It may be called with or without the lock.
void PublishOwnRecord()
{
    std::lock_guard guard(sNet.lock);
    if (sNet.state == SIM_NET_STATE_CLIENT) {
        for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
            // The host is recognised by its status in the table, which a client learns from the
            // tables the host sends.
            if (sNet.table[i].status == SIM_NET_SLOT_HOST && sNet.peers[i] != nullptr) {
                SendTo(sNet.peers[i], kChannelMgmt, MakeJoinRecord());
                return;
            }
        }
        SIM_NetLog_Report("Error sending player info: Could not find host!\n");
    } else if (sNet.state == SIM_NET_STATE_HOST) {
        sNet.table[sNet.own.slotIndex] = sNet.own;
        BroadcastPlayerTable();
    }
}

// Queues an indication while the lock is held; Deliver sends it later. The data is not copied, so
// when it points into a packet that packet must be passed too, and the handler must return true to
// keep it from being freed.
void Indicate(std::vector<PendingIndication> *out, u32 kind, u16 aid, u8 port, const u8 *data, u32 length,
    ENetPacket *packet)
{
    WmspIndication indication {};
    indication.kind = kind;
    indication.aid = aid;
    indication.port = port;
    indication.data = data;
    indication.length = length;
    out->push_back({ indication, packet });
}

// Hands the queue to the entry in order and empties it. Call it without the table lock, as the
// entry may block.
void Deliver(std::vector<PendingIndication> *pending)
{
    // Read once, so one batch goes to one entry even if another is set meanwhile. With no entry
    // the indications are lost, but their packets are still freed.
    SimNetIndicationEntry entry = sNet.indicationEntry.load();
    for (PendingIndication &p : *pending) {
        if (entry != nullptr) {
            entry(&p.indication);
        }
        if (p.packet != nullptr) {
            enet_packet_destroy(p.packet);
        }
    }
    pending->clear();
}

void DumpFrame(const char *prefix, const u8 *data, u32 length)
{
    if (!sNet.dumpFrames.load() || !SIM_NetLog_Admit(SIM_NET_LOG_FRAME)) {
        return;
    }
    // Built whole and written with one call, so that lines from several threads do not mix.
    std::string line(prefix);
    char hex[3];
    for (u32 i = 0; i < length; i++) {
        std::snprintf(hex, sizeof hex, "%02x", data[i]);
        line += hex;
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

// Returns true when the packet was kept for an indication.
bool OnMPDataPacket(ENetPacket *packet, int sender, std::vector<PendingIndication> *out)
{
    const u8 *d = packet->data;
    size_t size = packet->dataLength;
    // This has to come first: the subtraction further down is unsigned and would wrap to a huge
    // number for a shorter packet.
    if (size < SIM_NET_MP_DATA_HEADER_SIZE) {
        return false;
    }
    u16 aid;
    u32 length;
    // After the header come the AID at byte 12, the port at 14, the payload length at 16 and the
    // payload from 20. The fields are copied out, so the data need not be aligned.
    std::memcpy(&aid, d + 12, 2);
    std::memcpy(&length, d + 16, 4);
    u8 port = d[14];
    // The sender's AID is the one its record holds, not what it claims.
    if (aid != sNet.table[sender].aid || port > 15 || length > static_cast<u32>(SIM_NET_MP_DATA_MAX)
        || length > size - SIM_NET_MP_DATA_HEADER_SIZE) {
        return false;
    }
    DumpFrame("[RECV] ", d + 20, length);
    // The payload stays inside the packet. Returning true leaves the packet to Deliver.
    Indicate(out, WMSP_IND_MP_DATA, aid, port, d + 20, length, packet);
    return true;
}

// What a console in MP state 1, a parent, does with MP packets. The sender is a slot, possibly one
// reached through the host's relay.
bool OnParentMPPacket(ENetPacket *packet, int sender, std::vector<PendingIndication> *out)
{
    const u8 *d = packet->data;
    size_t size = packet->dataLength;
    switch (d[8]) {
    case SIM_NET_MP_JOIN_REQUEST: {
        if (size < SIM_NET_JOIN_REQUEST_SIZE) {
            return false;
        }
        // The lowest free AID from 1 up: with bits 1 and 2 set in the bitmap, the new child gets
        // 3. With all fifteen taken no answer is sent, and the child's join runs into its
        // time-out.
        int aid = 1;
        while (aid <= 15 && (sNet.aidBitmap & (1u << aid)) != 0) {
            aid++;
        }
        if (aid > 15) {
            return false;
        }
        sNet.aidBitmap |= static_cast<u16>(1u << aid);
        SIM_NetLog_Report("NET: Received join request. Assigning AID %d.\n", aid);
        ENetPacket *response = MakePacket(SIM_NET_MP_JOIN_RESPONSE, SIM_NET_SHORT_MP_SIZE);
        if (response != nullptr) {
            response->data[12] = static_cast<u8>(aid);
        }
        // The child may have come in through the relay, so the answer is routed by slot and not
        // sent to the peer the event came from.
        SendTo(RouteTo(sender, response), kChannelMp, response);
        // Written straight away, so that the child's first frames pass the AID check in
        // OnMPDataPacket before its own record has come round.
        sNet.table[sender].aid = static_cast<u8>(aid);
        sNet.table[sender].mpState = 2;
        // The 24 bytes from offset 13 are the identity that SIM_Net_JoinParent put there. They
        // stay in the packet, hence the return of true.
        Indicate(out, WMSP_IND_CHILD_JOINED, static_cast<u16>(aid), 0, d + 13, 24, packet);
        return true;
    }
    case SIM_NET_MP_JOIN_RESPONSE:
        PeerReport(__LINE__, "Parent device should not receive a join response");
        return false;
    case SIM_NET_MP_DISCONNECT: {
        if (size < SIM_NET_SHORT_MP_SIZE) {
            return false;
        }
        u8 aid = d[12];
        // Only a child's own leave counts.
        if (aid == 0 || aid > 15 || aid != sNet.table[sender].aid) {
            return false;
        }
        // The AID is free for the next join from here on. The indication carries no data, so the
        // packet need not be kept.
        sNet.aidBitmap &= static_cast<u16>(~(1u << aid));
        SIM_NetLog_Report("NET: Parent received disconnect from AID %d\n", aid);
        Indicate(out, WMSP_IND_DISCONNECTED, aid, 0, nullptr, 0, nullptr);
        return false;
    }
    case SIM_NET_MP_DATA:
        return OnMPDataPacket(packet, sender, out);
    default:
        PeerReport(__LINE__, "Unknown MP Packet received.");
        return false;
    }
}

// MP packets at a console that is not a parent, which includes one whose MP state is still 0 while
// its join is waiting.
bool OnChildMPPacket(ENetPacket *packet, int sender, std::vector<PendingIndication> *out)
{
    const u8 *d = packet->data;
    size_t size = packet->dataLength;
    switch (d[8]) {
    case SIM_NET_MP_JOIN_REQUEST:
        SIM_NetLog_Report("NET Warning: Child Device received MP Join request.\n");
        return false;
    case SIM_NET_MP_JOIN_RESPONSE: {
        // A packet too short to hold an AID reads as 0, which the test below refuses.
        u8 aid = size >= SIM_NET_SHORT_MP_SIZE ? d[12] : 0;
        // Only the answer to the join now waiting counts.
        if (size < SIM_NET_SHORT_MP_SIZE || sender != sNet.joinTarget || aid == 0 || aid > 15) {
            return false;
        }
        SIM_NetLog_Report("NET: Received join response. AID %d.\n", aid);
        sNet.own.mpState = 2;
        sNet.own.aid = aid;
        sNet.parentSlot = sender;
        // Cleared so that a repeated answer is not taken a second time.
        sNet.joinTarget = kNoSlot;
        // This wakes SIM_Net_JoinParent, which must take the table lock before it can return. The
        // lock is held here, so the new state is published before the join reports success.
        sNet.joinSemaphore.release();
        PublishOwnRecord();
        return false;
    }
    case SIM_NET_MP_DISCONNECT: {
        if (size < SIM_NET_SHORT_MP_SIZE) {
            return false;
        }
        // This is just logged; whether the disconnect counts is decided by the next test, which
        // wants the parent's slot and the AID its row holds.
        if (d[12] != 0) {
            PeerReport(__LINE__, "disconnectPacket->sendingAid == 0");
        }
        if (sender != sNet.parentSlot || d[12] != sNet.table[sender].aid) {
            return false;
        }
        SIM_NetLog_Report("NET: Child received disconnect. Setting MP state to OFF.\n");
        sNet.own.mpState = 0;
        sNet.own.aid = 0;
        sNet.parentSlot = kNoSlot;
        PublishOwnRecord();
        Indicate(out, WMSP_IND_DISCONNECTED, 0, 0, nullptr, 0, nullptr);
        return false;
    }
    case SIM_NET_MP_DATA:
        return OnMPDataPacket(packet, sender, out);
    default:
        PeerReport(__LINE__, "Unknown MP Packet received");
        return false;
    }
}

// False once the peer has sent more records this second than the table
// holds: no honest console changes its own record that often.
bool TakeRecords(int slot, int records)
{
    RecordBudget &budget = sNet.budgets[slot];
    const enet_uint32 now = enet_time_get();
    // A count of 0 marks a window not yet begun. The difference is unsigned and stays right when
    // the 32-bit clock wraps: from 0xFFFFFF00 to 0x100 gives 0x200, or 512 ms.
    if (budget.records == 0 || now - budget.start >= 1000) {
        budget.start = now;
        budget.records = 0;
    }
    // A whole table costs SIM_NET_MAX_PLAYERS records, so one per second just passes, while one
    // more record in that second goes over.
    budget.records += records;
    return budget.records <= SIM_NET_MAX_PLAYERS;
}

// Returns false when the sender is to be dropped.
bool OnHostMgmtPacket(const ENetPacket *packet, int sender)
{
    const u8 *d = packet->data;
    switch (d[8]) {
    case SIM_NET_MGMT_JOIN_RECORD: {
        // Charged before the size is looked at, so malformed records use up the budget too.
        if (!TakeRecords(sender, 1)) {
            return false;
        }
        if (packet->dataLength < SIM_NET_JOIN_RECORD_SIZE) {
            return true;
        }
        SimNetPlayerRecord record;
        std::memcpy(&record, d + 12, sizeof record);
        // A peer describes its own slot only.
        if (record.slotIndex != sender) {
            PeerReport(__LINE__, "Join record for a slot not assigned to its sender.");
            return true;
        }
        SanitiseRecord(&record);
        // Status and address are set by the host, whatever the record claimed. Leaving
        // SIM_NET_SLOT_CONNECTED also ends the time limit that DropIdlePeers puts on a new peer.
        record.status = SIM_NET_SLOT_CLIENT;
        record.address = sNet.peers[sender]->address.host;
        sNet.table[sender] = record;
        // Sent once the pass has taken what is waiting: one table for a
        // burst of records.
        sNet.tableDirty = true;
        return true;
    }
    case SIM_NET_MGMT_SLOT:
        PeerReport(__LINE__, "Client sent a slot assignment.");
        return true;
    case SIM_NET_MGMT_TABLE:
        SIM_NetLog_Report("NET: Unknown MGMT packet received. ID: %d\n", d[8]);
        // A table from a client is ignored but charged in full, so a second one within the same
        // second gets the client dropped.
        return TakeRecords(sender, SIM_NET_MAX_PLAYERS);
    default:
        SIM_NetLog_Report("NET: Unknown MGMT packet received. ID: %d\n", d[8]);
        return true;
    }
}

void OnClientMgmtPacket(const ENetPacket *packet, int sender)
{
    const u8 *d = packet->data;
    // Tables come from the host alone.
    if (d[8] != SIM_NET_MGMT_TABLE || packet->dataLength < SIM_NET_TABLE_PACKET_SIZE
        || sender != 0 || sNet.peers[0] == nullptr) {
        return;
    }
    // The count comes from the packet and is held to the table's size.
    sNet.playerCount = d[12] > SIM_NET_MAX_PLAYERS ? SIM_NET_MAX_PLAYERS : d[12];
    std::memcpy(sNet.table, d + 16, sizeof sNet.table);
    for (SimNetPlayerRecord &r : sNet.table) {
        SanitiseRecord(&r);
    }
    // The host may have built its table before our latest record reached it; putting own back
    // keeps a newer change from being undone.
    sNet.table[sNet.own.slotIndex] = sNet.own;
}

// Declared ahead: Dispatch drops peers, while DropPeer needs the event handlers further down.
void DropPeer(int slot, bool tell, std::vector<PendingIndication> *out);

// The one place packets from peers enter: size, magic, kind and sender are
// checked here or in the handler the kind selects. Returns true when the
// packet was kept for an indication.
bool Dispatch(ENetPacket *packet, int channel, int sender, std::vector<PendingIndication> *out)
{
    // The header's size covers the relay word and the kind byte, so both can be read below without
    // another check.
    if (packet->dataLength < sizeof(SimNetPacketHeader) || std::memcmp(packet->data, kMagic, 4) != 0) {
        return false;
    }
    u32 relay;
    std::memcpy(&relay, packet->data + 4, 4);
    // On a client this also turns away packets that claim to come from its own slot.
    if (sender == kNoSlot || sender == sNet.own.slotIndex) {
        return false;
    }
    if (relay != 0 && channel == kChannelMp && sNet.state == SIM_NET_STATE_HOST && (relay & ~0xFFu) == kRelayTo) {
        // Passed on as it came, marked with its sender; never to the
        // sender itself nor to the host's own slot.
        const int to = static_cast<int>(relay & 0xFF);
        // For a relay word of 0x103 the target is slot 3. Without a link to that slot the packet
        // is dropped silently.
        if (to > 0 && to < SIM_NET_MAX_PLAYERS && to != sender && sNet.peers[to] != nullptr) {
            // A copy, because the packet received still belongs to Service, which frees it once
            // this returns false.
            ENetPacket *copy = enet_packet_create(packet->data, packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
            if (copy != nullptr) {
                SetRelayWord(copy, kRelayFrom | static_cast<u32>(sender));
                SendTo(sNet.peers[to], kChannelMp, copy);
            }
        }
        return false;
    }
    if (relay != 0 && channel == kChannelMp && sNet.state == SIM_NET_STATE_CLIENT && sender == 0
        && (relay & ~0xFFu) == kRelayFrom) {
        const int from = static_cast<int>(relay & 0xFF);
        // The host's own packets come unmarked, so slot 0 is no valid origin for a relayed one.
        if (from <= 0 || from >= SIM_NET_MAX_PLAYERS || from == sNet.own.slotIndex) {
            return false;
        }
        // From here on the packet is handled as if it had come directly from that slot.
        sender = from;
    } else if (relay != 0) {
        // A relay word anywhere else, such as on the management channel, makes the packet invalid.
        return false;
    }
    if (channel == kChannelMp) {
        return sNet.own.mpState == 1 ? OnParentMPPacket(packet, sender, out) : OnChildMPPacket(packet, sender, out);
    }
    if (channel != kChannelMgmt) {
        return false;
    }
    if (sNet.state == SIM_NET_STATE_HOST) {
        if (!OnHostMgmtPacket(packet, sender)) {
            PeerReport(__LINE__, "A peer sent more join records than the table holds; dropped.");
            // ENet has already handed the packet over, so it outlives the peer and is still freed
            // by Service.
            DropPeer(sender, true, out);
        }
    } else {
        OnClientMgmtPacket(packet, sender);
    }
    return false;
}

// A lost MP partner reaches the co-processor as a disconnect.
void OnPeerLost(int slot, std::vector<PendingIndication> *out)
{
    if (sNet.own.mpState == 1) {
        u8 aid = sNet.table[slot].aid;
        // The bitmap bit tells whether the child is still joined. One that has already sent its
        // disconnect has the bit cleared, so the game is not told twice.
        if (sNet.table[slot].mpState == 2 && aid >= 1 && aid <= 15 && (sNet.aidBitmap & (1u << aid)) != 0) {
            sNet.aidBitmap &= static_cast<u16>(~(1u << aid));
            Indicate(out, WMSP_IND_DISCONNECTED, aid, 0, nullptr, 0, nullptr);
        }
    } else if (sNet.own.mpState == 2 && slot == sNet.parentSlot) {
        // The parent is gone, so this console falls back to no MP state, just as after a
        // disconnect packet from it.
        sNet.own.mpState = 0;
        sNet.own.aid = 0;
        sNet.parentSlot = kNoSlot;
        PublishOwnRecord();
        Indicate(out, WMSP_IND_DISCONNECTED, 0, 0, nullptr, 0, nullptr);
    }
}

// Changes to the host's slots as peers come and go. DropPeer also calls it with a disconnect event
// it made itself.
void OnHostEvent(const ENetEvent &event, std::vector<PendingIndication> *out)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        // At once: a refused peer that never answers must not hold a peer.
        if (sNet.playerCount > 15) {
            enet_peer_disconnect_now(event.peer, 0);
            return;
        }
        // A gap left by an earlier peer is filled first. With players 0, 2 and 3 the count is 3,
        // the search covers slots 0 to 2 and finds 1. If no slot below the count is free, they are
        // all taken and the count itself is the next slot.
        int slot = sNet.playerCount;
        for (int i = 0; i < sNet.playerCount; i++) {
            if (sNet.table[i].status == SIM_NET_SLOT_FREE) {
                slot = i;
                break;
            }
        }
        SetPeerTimeout(event.peer);
        ENetPacket *assignment = MakePacket(SIM_NET_MGMT_SLOT, SIM_NET_SLOT_PACKET_SIZE);
        if (assignment != nullptr) {
            u32 index = static_cast<u32>(slot);
            std::memcpy(assignment->data + 12, &index, 4);
        }
        // The peer enters sNet.peers further down, so no table can be sent ahead of its
        // assignment.
        SendTo(event.peer, kChannelMgmt, assignment);
        sNet.playerCount++;
        // Removes what the slot's former player left, such as the name and AID.
        std::memset(&sNet.table[slot], 0, sizeof sNet.table[slot]);
        sNet.table[slot].slotIndex = slot;
        // The slot is held but not yet a player; the join record makes it SIM_NET_SLOT_CLIENT.
        // Until then its row does not count as a parent or as a destination.
        sNet.table[slot].status = SIM_NET_SLOT_CONNECTED;
        sNet.table[slot].address = event.peer->address.host;
        SetPeerSlot(event.peer, slot);
        sNet.peers[slot] = event.peer;
        // The count of tables in flight is left alone: ENet frees the former peer's packets when
        // it resets the peer, and the callback counts them down.
        sNet.budgets[slot] = {};
        sNet.tableOwed[slot] = false;
        sNet.assigned[slot] = enet_time_get();
        std::printf("NET: A console joined as player %d.\n", slot);
        return;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        int slot = PeerSlot(event.peer);
        // A disconnect for a peer that no longer holds its slot changes nothing; otherwise the
        // player count would drop twice.
        if (slot == kNoSlot || sNet.peers[slot] != event.peer) {
            return;
        }
        std::printf("NET: A console left (player %d).\n", slot);
        OnPeerLost(slot, out);
        sNet.peers[slot] = nullptr;
        sNet.table[slot].slotIndex = 0;
        sNet.table[slot].status = SIM_NET_SLOT_FREE;
        sNet.playerCount--;
        // ENet uses its peer structures again, so a later connection must not inherit this slot.
        event.peer->data = nullptr;
        sNet.tableDirty = true;
        sNet.trimDue = true;
        return;
    }
    default:
        return;
    }
}

void OnClientEvent(const ENetEvent &event, std::vector<PendingIndication> *out)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        // A console connecting here is taken just when its address is that of another client in
        // the table whose slot has no peer yet. Others are turned away at once.
        for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
            if (i != sNet.own.slotIndex && sNet.table[i].status == SIM_NET_SLOT_CLIENT
                && sNet.table[i].address == event.peer->address.host && sNet.peers[i] == nullptr) {
                sNet.peers[i] = event.peer;
                SetPeerSlot(event.peer, i);
                SetPeerTimeout(event.peer);
                return;
            }
        }
        enet_peer_disconnect_now(event.peer, 0);
        return;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        int slot = PeerSlot(event.peer);
        if (slot == kNoSlot || sNet.peers[slot] != event.peer) {
            return;
        }
        if (slot == 0) {
            std::printf("NET: The host left.\n");
        }
        OnPeerLost(slot, out);
        sNet.peers[slot] = nullptr;
        // A client does not hand out slots, so the row is marked and not freed; the next table
        // from the host replaces it.
        sNet.table[slot].status = SIM_NET_SLOT_DISCONNECTED;
        event.peer->data = nullptr;
        sNet.trimDue = true;
        return;
    }
    default:
        return;
    }
}

// Drops the peer in slot as its disconnect would; tell sends it word of
// it (a peer that is gone is only forgotten). Called with the lock held.
void DropPeer(int slot, bool tell, std::vector<PendingIndication> *out)
{
    // Kept here because the handler called below clears sNet.peers[slot], while the peer is still
    // needed to end the link.
    ENetPeer *peer = sNet.peers[slot];
    if (peer == nullptr) {
        return;
    }
    // Neither enet_peer_disconnect_now nor enet_peer_reset raises an event on this side, so one is
    // made by hand and the ordinary handler does the clearing.
    ENetEvent lost {};
    lost.type = ENET_EVENT_TYPE_DISCONNECT;
    lost.peer = peer;
    if (sNet.state == SIM_NET_STATE_HOST) {
        OnHostEvent(lost, out);
    } else {
        OnClientEvent(lost, out);
    }
    if (tell) {
        enet_peer_disconnect_now(peer, 0);
    } else {
        enet_peer_reset(peer);
    }
}

// Peers silent past SIM_NET_SILENCE_DROP_MS are dropped as ENet would drop
// them, by the same disconnect handling; so, at a host, is a peer that has
// not sent its join record SIM_NET_TIMEOUT_MS after it was given its slot
// (a console sends it at once; the slot is only held for it). Called with
// the lock held.
void DropIdlePeers(std::vector<PendingIndication> *out)
{
    const enet_uint32 now = enet_time_get();
    for (int slot = 0; slot < SIM_NET_MAX_PLAYERS; slot++) {
        ENetPeer *peer = sNet.peers[slot];
        if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED) {
            continue;
        }
        // A time of 0 means nothing has been received from the peer yet, so its silence cannot be
        // measured.
        if (peer->lastReceiveTime != 0
            && static_cast<enet_uint32>(now - peer->lastReceiveTime) >= SIM_NET_SILENCE_DROP_MS) {
            DropPeer(slot, false, out);
        } else if (sNet.state == SIM_NET_STATE_HOST && sNet.table[slot].status == SIM_NET_SLOT_CONNECTED
            && now - sNet.assigned[slot] >= SIM_NET_TIMEOUT_MS) {
            // This peer may well be alive, just without a join record, so it is told that the link
            // has ended.
            DropPeer(slot, true, out);
        }
    }
}

// Whether there is anything to service: before a role is taken there is not, nor after
// SIM_Net_Shutdown, which removes the host but leaves the state as it was.
bool Serviced(u32 state)
{
    return sNet.host != nullptr && (state == SIM_NET_STATE_HOST || state == SIM_NET_STATE_CLIENT);
}

// What every pass does before taking events (what it owes peers goes out
// at the pass's end). Called with the lock held.
void Housekeep(std::vector<PendingIndication> *out)
{
    DropIdlePeers(out);
    SIM_NetAdmission_Tick(sNet.host);
}

// Freed memory of a flood goes back to the system once its peers have left.
void TrimIfDue()
{
    const enet_uint32 now = enet_time_get();
    {
        std::lock_guard guard(sNet.lock);
        // When it is too early, trimDue stays set and a later pass does the work, so several peers
        // leaving together cost one trim.
        if (!sNet.trimDue || now - sNet.lastTrim < kTrimIntervalMs) {
            return;
        }
        sNet.trimDue = false;
        sNet.lastTrim = now;
    }
    // Outside the lock, since walking the heap may take a while.
    malloc_trim(0);
}

// One pass over the network, run by the NET thread or by SIM_Net_Poll. The lock is taken anew for
// each event, so other threads get their turn even when many are waiting.
void Service()
{
    std::vector<PendingIndication> pending;
    {
        std::lock_guard guard(sNet.lock);
        if (!Serviced(sNet.state)) {
            return;
        }
        Housekeep(&pending);
    }
    // Peers dropped by the housekeeping are reported before new events are taken.
    Deliver(&pending);
    for (int taken = 0; taken < kEventsPerPass; taken++) {
        {
            std::lock_guard guard(sNet.lock);
            u32 state = sNet.state;
            // While the entry ran, another thread may have shut the host down, so this is asked
            // again. Nothing is lost on return: Deliver has emptied the queue.
            if (!Serviced(state)) {
                return;
            }
            ENetEvent event;
            // A time-out of 0 returns at once when nothing is waiting. An error ends the taking of
            // events as well.
            if (enet_host_service(sNet.host, &event, 0) <= 0) {
                break;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // The packet has one owner: on false it is freed here, on true it sits in the
                // queue and Deliver frees it.
                if (!Dispatch(event.packet, event.channelID, PeerSlot(event.peer), &pending)) {
                    enet_packet_destroy(event.packet);
                }
            } else if (state == SIM_NET_STATE_HOST) {
                OnHostEvent(event, &pending);
            } else {
                OnClientEvent(event, &pending);
            }
            // What answers the event goes out before the entry may wait.
            if (!pending.empty()) {
                enet_host_flush(sNet.host);
            }
        }
        // Without the lock: the entry may wait for the game.
        Deliver(&pending);
    }
    {
        std::lock_guard guard(sNet.lock);
        if (!Serviced(sNet.state)) {
            return;
        }
        // Once per pass, after the events, so that many changed records go out in a single table.
        // Clients do not send tables.
        if (sNet.state == SIM_NET_STATE_HOST) {
            SendOwedTables();
        }
        // Sends what is queued now; otherwise it would wait for the next call of
        // enet_host_service.
        enet_host_flush(sNet.host);
    }
    SIM_NetLog_Tick();
    TrimIfDue();
}

void ThreadMain()
{
    pthread_setname_np(pthread_self(), "NET");
    // Looked at between passes, so stopping takes effect once the current pass, and any entry it
    // is waiting in, has returned.
    while (sNet.threadRunning.load()) {
        Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

// May be changed while the NET thread runs; Deliver reads it once per batch. Null drops the
// indications.
void SIM_Net_SetIndicationEntry(SimNetIndicationEntry entry)
{
    sNet.indicationEntry = entry;
}

void SIM_Net_SetBeaconEntry(SimNetBeaconEntry entry)
{
    sNet.beaconEntry = entry;
}

void SIM_Net_SetDumpFrames(bool on)
{
    sNet.dumpFrames = on;
}

void SIM_Net_Init()
{
    if (sNet.state != SIM_NET_STATE_NONE) {
        PeerReport(__LINE__, "Net is already initialized!");
        return;
    }
    // On failure the state stays NONE, so both ways of taking a role refuse, and SIM_Net_Init may
    // be called again.
    if (enet_initialize() != 0) {
        std::printf("NET: ENet could not be initialised.\n");
        return;
    }
    sNet.state = SIM_NET_STATE_IDLE;
}

void SIM_Net_StartThread()
{
    // The exchange lets just one caller through, so a second call while the thread runs does
    // nothing.
    if (sNet.threadRunning.exchange(true)) {
        return;
    }
    sNet.thread = new std::thread(ThreadMain);
    // The thread ends with the other host threads; then peers hear at once
    // that this copy ended.
    static std::once_flag registered;
    // The steps are registered once, even if the thread is stopped and started again.
    std::call_once(registered, [] {
        SIM_AddShutdownStep(SIM_SHUTDOWN_THREADS, "NET", SIM_Net_Stop, SIM_Net_StopThread);
        SIM_AddShutdownStep(SIM_SHUTDOWN_TRANSPORT, "network transport", nullptr, SIM_Net_Shutdown);
    });
}

void SIM_Net_Stop()
{
    // Set before the semaphore is released: the join that wakes up reads it and reports failure
    // instead of success. This function does not wait for the thread; SIM_Net_StopThread does.
    sNet.stopping.store(true);
    sNet.threadRunning.store(false);
    // A join waiting for its answer gives up.
    sNet.joinSemaphore.release();
}

// One pass on the caller's thread, where the indication entry then runs too. Do not hold the table
// lock here: it is recursive and would stay held while the entry waits.
void SIM_Net_Poll()
{
    Service();
}

u16 SIM_Net_GetPort()
{
    const char *text = std::getenv("ZUL_NET_PORT");
    if (text == nullptr || *text == '\0') {
        return SIM_NET_PORT;
    }
    char *end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The text must be a whole decimal number from 1024 to 65535. "7000x" stops at the x, "80" is
    // too low and an overflowing number becomes LONG_MAX, so all three give SIM_NET_PORT.
    return *end == '\0' && port >= 1024 && port <= 65535 ? static_cast<u16>(port) : SIM_NET_PORT;
}

// Takes the host's role, with this console in slot 0. If the port cannot be opened, the state
// stays IDLE and the call may be repeated.
bool SIM_Net_StartHost()
{
    std::lock_guard guard(sNet.lock);
    if (sNet.state != SIM_NET_STATE_IDLE) {
        return false;
    }
    ENetAddress address {};
    address.host = ENET_HOST_ANY;
    address.port = SIM_Net_GetPort();
    ENetHost *host = enet_host_create(&address, SIM_NET_ENET_PEERS, kChannels, 0, 0);
    if (host == nullptr) {
        std::printf("NET: Could not listen on port %d.\n", address.port);
        return false;
    }
    KeepSocketPrivate(host);
    SIM_NetAdmission_Attach(host);
    sNet.host = host;
    ResetPeerBooks();
    // This clears the whole record, so the slot and status are set after it and the row is copied
    // last.
    InitOwnRecord();
    sNet.playerCount = 1;
    sNet.own.slotIndex = 0;
    sNet.own.status = SIM_NET_SLOT_HOST;
    std::memset(sNet.table, 0, sizeof sNet.table);
    std::memset(sNet.peers, 0, sizeof sNet.peers);
    sNet.table[0] = sNet.own;
    // Set last, since SIM_Net_GetState reads it without the lock.
    sNet.state = SIM_NET_STATE_HOST;
    std::printf("NET: Hosting on port %d.\n", SIM_Net_GetPort());
    return true;
}

// Connects and waits, for up to SIM_NET_TIMEOUT_MS, until the host has assigned a slot. The new
// host stays in a local variable meanwhile, and sNet receives it once the assignment has come.
bool SIM_Net_ConnectToHost(const char *addressText)
{
    if (sNet.state != SIM_NET_STATE_IDLE || addressText == nullptr) {
        return false;
    }
    // Until the role is taken the NET thread leaves this host alone.
    ENetHost *host = enet_host_create(nullptr, SIM_NET_ENET_PEERS, kChannels, 0, 0);
    if (host == nullptr) {
        return false;
    }
    KeepSocketPrivate(host);
    SIM_NetAdmission_Attach(host);
    {
        std::lock_guard guard(sNet.lock);
        ResetPeerBooks();
        InitOwnRecord();
    }
    ENetAddress address {};
    address.port = SIM_Net_GetPort();
    ENetPeer *server = nullptr;
    if (enet_address_set_host(&address, addressText) == 0) {
        server = enet_host_connect(host, &address, kChannels, 0);
    }
    // Reached when the address does not resolve as well as when ENet has no peer to give.
    if (server == nullptr) {
        SIM_NetAdmission_Detach(host);
        enet_host_destroy(host);
        return false;
    }
    SetPeerTimeout(server);
    auto start = std::chrono::steady_clock::now();
    bool up = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(SIM_NET_TIMEOUT_MS)) {
        ENetEvent event;
        if (enet_host_service(host, &event, 10) <= 0) {
            continue;
        }
        // A full host answers with a disconnect, which ends the wait early.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            break;
        }
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // Nobody else has business with a console not yet linked.
            if (event.peer != server) {
                enet_peer_disconnect_now(event.peer, 0);
            }
            up = up || event.peer == server;
            continue;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) {
            continue;
        }
        const u8 *d = event.packet->data;
        u32 slot = 0;
        // Begins as 1 so that a packet whose relay word was not read cannot pass. An assignment
        // comes direct, so its word must be 0.
        u32 zero = 1;
        bool assignment = up && event.peer == server && event.channelID == kChannelMgmt
            && event.packet->dataLength >= SIM_NET_SLOT_PACKET_SIZE && std::memcmp(d, kMagic, 4) == 0;
        if (assignment) {
            std::memcpy(&zero, d + 4, 4);
            std::memcpy(&slot, d + 12, 4);
        }
        // Read before the packet is destroyed, because d points into it. The kind byte is looked
        // at after the length has been checked.
        bool kindOk = assignment && d[8] == SIM_NET_MGMT_SLOT;
        enet_packet_destroy(event.packet);
        // Slot 0 is the host's; anything past the table cannot be ours.
        if (!kindOk || zero != 0 || slot == 0 || slot >= static_cast<u32>(SIM_NET_MAX_PLAYERS)) {
            continue;
        }
        std::lock_guard guard(sNet.lock);
        // Must be set before the join record is made: the host refuses a record whose slot is not
        // the one it gave the sender.
        sNet.own.slotIndex = static_cast<s32>(slot);
        std::memset(sNet.table, 0, sizeof sNet.table);
        std::memset(sNet.peers, 0, sizeof sNet.peers);
        sNet.table[slot] = sNet.own;
        SendTo(server, kChannelMgmt, MakeJoinRecord());
        sNet.peers[0] = server;
        SetPeerSlot(server, 0);
        sNet.host = host;
        enet_host_flush(host);
        // With the host and the state set, Serviced becomes true and the NET thread takes over as
        // soon as the lock is released.
        sNet.state = SIM_NET_STATE_CLIENT;
        std::printf("NET: Connected to %s as player %u.\n", addressText, slot);
        return true;
    }
    // Reached on time-out and on refusal. Destroying the host also ends the attempt still under
    // way to the server.
    SIM_NetAdmission_Detach(host);
    enet_host_destroy(host);
    std::printf("NET: No host answered at %s.\n", addressText);
    return false;
}

void SIM_Net_BeaconTick()
{
    bool parent;
    {
        std::lock_guard guard(sNet.lock);
        parent = sNet.own.mpState == 1;
    }
    SimNetBeaconEntry entry = sNet.beaconEntry.load();
    // Runs the entry without the table lock, and just while this console is a parent.
    if (parent && entry != nullptr) {
        entry();
    }
}

void SIM_Net_StopThread()
{
    sNet.threadRunning.store(false);
    if (sNet.thread != nullptr) {
        // A thread cannot join itself. When the stop comes from an entry running on the NET
        // thread, the thread is detached and leaves its loop by the cleared flag.
        if (sNet.thread->get_id() == std::this_thread::get_id()) {
            sNet.thread->detach();
        } else if (sNet.thread->joinable()) {
            sNet.thread->join();
        }
        delete sNet.thread;
        sNet.thread = nullptr;
    }
}

void SIM_Net_Shutdown()
{
    // Before the lock is taken: the NET thread needs the lock to finish its pass, so joining it
    // with the lock held could wait for ever.
    SIM_Net_StopThread();
    std::lock_guard guard(sNet.lock);
    if (sNet.host != nullptr) {
        // By reference, so that the entry in sNet.peers itself is cleared.
        for (ENetPeer *&peer : sNet.peers) {
            if (peer != nullptr) {
                enet_peer_disconnect_now(peer, 0);
                peer = nullptr;
            }
        }
        enet_host_flush(sNet.host);
        SIM_NetAdmission_Detach(sNet.host);
        enet_host_destroy(sNet.host);
        // Makes Serviced false and a second shutdown harmless.
        sNet.host = nullptr;
    }
}

void SIM_Net_SetParentInfo(u32 groupId, u32 instanceId, const void *gameInfo, s32 length)
{
    {
        std::lock_guard guard(sNet.lock);
        sNet.own.groupId = groupId;
        sNet.own.instanceId = instanceId;
        // Without game info just the two ids change, and the info set earlier stays. A negative
        // length counts as 0, and one that is too long is cut.
        if (gameInfo != nullptr) {
            s32 n = length < 0 ? 0 : (length > SIM_NET_GAME_INFO_MAX ? SIM_NET_GAME_INFO_MAX : length);
            std::memcpy(sNet.own.gameInfo, gameInfo, static_cast<size_t>(n));
            sNet.own.gameInfoLength = static_cast<u32>(n);
        }
    }
    PublishOwnRecord();
}

void SIM_Net_SetMPState(s32 state)
{
    {
        std::lock_guard guard(sNet.lock);
        // 1 is a parent, 2 a joined child and 0 neither; any other value, such as 3 or -1, becomes
        // 0.
        sNet.own.mpState = state >= 0 && state <= 2 ? static_cast<u32>(state) : 0;
        if (state != 2) {
            // A disconnect arriving late from the former parent then no longer matches a slot.
            sNet.parentSlot = kNoSlot;
        }
    }
    PublishOwnRecord();
}

// Writes one 192-byte entry for each parent in the table and returns how many there are. The
// buffer must hold 192 times capacity bytes.
s32 SIM_Net_ListParents(u8 *out, s32 capacity)
{
    if (out == nullptr || capacity <= 0) {
        return 0;
    }
    std::lock_guard guard(sNet.lock);
    s32 count = 0;
    for (int i = 0; i < SIM_NET_MAX_PLAYERS && count < capacity; i++) {
        const SimNetPlayerRecord &r = sNet.table[i];
        if ((r.status != SIM_NET_SLOT_CLIENT && r.status != SIM_NET_SLOT_HOST) || r.mpState != 1) {
            continue;
        }
        u8 *d = out + 192 * count;
        std::memset(d, 0, 192); // nothing of an earlier scan stays in the slot
        std::memcpy(d + 4, r.mac, 6);
        u16 v16 = 16;
        std::memcpy(d + 60, &v16, 2);
        v16 = 1;
        std::memcpy(d + 64, &v16, 2);
        std::memcpy(d + 68, &r.groupId, 4);
        // The entry has room for the low 16 bits alone.
        v16 = static_cast<u16>(r.instanceId);
        std::memcpy(d + 72, &v16, 2);
        d[75] = 1;
        u32 length = r.gameInfoLength > static_cast<u32>(SIM_NET_GAME_INFO_MAX) ? SIM_NET_GAME_INFO_MAX
                                                                                  : r.gameInfoLength;
        // Without game info the length byte at 74 stays 0 from the clearing above.
        if (length != 0) {
            d[74] = static_cast<u8>(length);
            std::memcpy(d + 80, r.gameInfo, length);
        }
        count++;
    }
    return count;
}

// Asks the parent with this MAC address to take us in, and waits for its answer. Another thread
// has to run Service meanwhile; called from the indication entry on the NET thread, it would wait
// until the time-out.
bool SIM_Net_JoinParent(const u8 *mac, const u8 *identity)
{
    if (mac == nullptr) {
        return false;
    }
    {
        std::lock_guard guard(sNet.lock);
        int match = kNoSlot;
        for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
            const SimNetPlayerRecord &r = sNet.table[i];
            if ((r.status == SIM_NET_SLOT_CLIENT || r.status == SIM_NET_SLOT_HOST) && r.mpState == 1
                && std::memcmp(r.mac, mac, 6) == 0) {
                match = i;
            }
        }
        // The parent must have a peer of its own or be reachable through the host. Slot 0 is the
        // host, so without its peer there is no way round.
        if (match == kNoSlot || (sNet.peers[match] == nullptr && (match == 0 || sNet.peers[0] == nullptr))) {
            return false;
        }
        // A late answer to an earlier join must not complete this one.
        while (sNet.joinSemaphore.try_acquire()) {
        }
        ENetPacket *request = MakePacket(SIM_NET_MP_JOIN_REQUEST, SIM_NET_JOIN_REQUEST_SIZE);
        if (request == nullptr) {
            return false;
        }
        request->data[12] = static_cast<u8>(sNet.own.slotIndex);
        if (identity != nullptr) {
            std::memcpy(request->data + 13, identity, 24);
        }
        // Set under the same lock as the send, so the answer cannot be handled before the target
        // is known.
        sNet.joinTarget = match;
        SendTo(RouteTo(match, request), kChannelMp, request);
        enet_host_flush(sNet.host);
    }
    // Waits without the lock, which Service needs in order to take the answer.
    bool answered = sNet.joinSemaphore.try_acquire_for(std::chrono::milliseconds(SIM_NET_TIMEOUT_MS))
        && !sNet.stopping.load();
    std::lock_guard guard(sNet.lock);
    // After a time-out an answer still on its way finds no target and is ignored.
    sNet.joinTarget = kNoSlot;
    return answered;
}

// Tells the consoles whose AID bit is in the mask that this one is leaving or letting them go: a
// mask of 0x0006 means AIDs 1 and 2. The bits reached are added to what the caller already has in
// reached, so it should start at 0. The result is 1 on every path.
s32 SIM_Net_Disconnect(u16 aidMask, u16 *reached)
{
    bool sent = false;
    {
        std::lock_guard guard(sNet.lock);
        if (sNet.host == nullptr) {
            return 1;
        }
        for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
            const SimNetPlayerRecord &r = sNet.table[i];
            if ((r.status != SIM_NET_SLOT_CLIENT && r.status != SIM_NET_SLOT_HOST)
                || (r.mpState != 1 && r.mpState != 2) || r.aid > 15 || (aidMask & (1u << r.aid)) == 0
                || i == sNet.own.slotIndex || (sNet.peers[i] == nullptr && sNet.peers[0] == nullptr)) {
                continue;
            }
            ENetPacket *packet = MakePacket(SIM_NET_MP_DISCONNECT, SIM_NET_SHORT_MP_SIZE);
            if (packet != nullptr) {
                // The receiver compares this with the AID in its row for us and ignores the packet
                // if they differ.
                packet->data[12] = sNet.own.aid;
            }
            ENetPeer *peer = RouteTo(i, packet);
            if (peer == nullptr) {
                enet_packet_destroy(packet);
                continue;
            }
            SendTo(peer, kChannelMp, packet);
            sent = true;
            if (reached != nullptr) {
                *reached = static_cast<u16>(*reached | (1u << r.aid));
            }
            if (sNet.own.mpState == 1) {
                // A parent frees the AID for the next child to join.
                sNet.aidBitmap &= static_cast<u16>(~(1u << r.aid));
            }
        }
        enet_host_flush(sNet.host);
        // A parent keeps its state after sending children away; a child gives up its AID and
        // state, provided a disconnect was handed on for at least one console.
        if (!sent || sNet.own.mpState != 2) {
            return 1;
        }
        sNet.own.aid = 0;
        sNet.own.mpState = 0;
        sNet.parentSlot = kNoSlot;
    }
    PublishOwnRecord();
    return 1;
}

// Sends one frame to the consoles whose AID bits are in the mask. The result is 1 whether or not
// anything was sent, so callers cannot tell from it that a frame was refused.
s32 SIM_Net_SendMPData(u16 destinationMask, u8 port, const void *data, s32 length)
{
    if (length < 0 || length > SIM_NET_MP_DATA_MAX || (data == nullptr && length > 0)) {
        return 1;
    }
    // Built once and copied into a packet per receiver: ENet takes over each packet, and the relay
    // word can differ between them.
    std::vector<u8> frame(SIM_NET_MP_DATA_HEADER_SIZE + static_cast<size_t>(length), 0);
    FillHeader(frame.data(), SIM_NET_MP_DATA);
    u32 n = static_cast<u32>(length);
    std::lock_guard guard(sNet.lock);
    u16 aid = sNet.own.aid;
    // Our own AID, which the receivers check against our row in their table.
    std::memcpy(frame.data() + 12, &aid, 2);
    frame[14] = port;
    std::memcpy(frame.data() + 16, &n, 4);
    if (n != 0) {
        std::memcpy(frame.data() + 20, data, n);
    }
    DumpFrame("[SEND] ", frame.data() + 20, n);
    if (sNet.host == nullptr) {
        return 1;
    }
    for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
        const SimNetPlayerRecord &r = sNet.table[i];
        if ((r.status != SIM_NET_SLOT_CLIENT && r.status != SIM_NET_SLOT_HOST)
            || (r.mpState != 1 && r.mpState != 2) || r.aid > 15 || (destinationMask & (1u << r.aid)) == 0
            || i == sNet.own.slotIndex) {
            continue;
        }
        ENetPacket *packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
        // Marks the packet itself when it has to go by way of the host, so this must come before
        // the send.
        ENetPeer *peer = RouteTo(i, packet);
        if (peer == nullptr) {
            if (packet != nullptr) {
                enet_packet_destroy(packet);
            }
            continue;
        }
        SendTo(peer, kChannelMp, packet);
    }
    enet_host_flush(sNet.host);
    return 1;
}

u8 SIM_Net_GetOwnAid()
{
    std::lock_guard guard(sNet.lock);
    return sNet.own.aid;
}

bool SIM_Net_HoldsTableLock()
{
    return TableLock::HeldHere();
}

u32 SIM_Net_GetState()
{
    return sNet.state;
}

s32 SIM_Net_GetPlayerCount()
{
    std::lock_guard guard(sNet.lock);
    return sNet.playerCount;
}

s32 SIM_Net_GetOwnIndex()
{
    std::lock_guard guard(sNet.lock);
    return sNet.own.slotIndex;
}

// The caller's array must hold SIM_NET_MAX_PLAYERS records. The lock makes it a copy of one
// moment.
void SIM_Net_GetPlayerTable(SimNetPlayerRecord *out)
{
    std::lock_guard guard(sNet.lock);
    std::memcpy(out, sNet.table, sizeof sNet.table);
}

SimNetLoad SIM_Net_GetLoad()
{
    std::lock_guard guard(sNet.lock);
    SimNetLoad load { SIM_NetAdmission_CountPending(sNet.host), 0 };
    // The sum over all slots.
    for (int n : sNet.tablesInFlight) {
        load.tablesInFlight += n;
    }
    return load;
}
