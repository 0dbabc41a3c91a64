/*
 * Runs a small ENet server that logs clients in, groups waiting ones into matches of two to eight
 * players and relays their frames by AID, a player's place in its match. One loop takes the ENet
 * events and hands each received packet to OnPacket, which updates the shared Server state and
 * answers through SendTo. A client has to log in before it may ask for a match, and needs a match
 * before its data is relayed. Leaving and disconnecting both go through Leave, which tells the
 * remaining members.
 */
#include "support/online_match_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <enet/enet.h>
#include <unistd.h>
#include <vector>

namespace test {

namespace {

// The wire kinds (game/online/online_match.h).
enum : uint8_t {
    // Kinds 1 to 5 come from clients; 129 to 134 are sent to them.
    MSG_LOGIN = 1,
    MSG_MATCH = 2,
    MSG_DATA = 3,
    MSG_LEAVE = 4,
    MSG_CANCEL = 5,
    MSG_LOGGED_IN = 129,
    MSG_MATCHED = 130,
    MSG_FROM = 131,
    MSG_MEMBERS = 132,
    MSG_LEFT = 133,
    MSG_ENDED = 134,
};

// One past the highest AID, 7; TryMatch uses it to sort newcomers behind returning players.
constexpr int kPlaces = 8;

// match and aid are set and cleared together, both -1 outside a match. lastAid outlives the match,
// and a partner of 0 accepts anyone.
struct Client {
    ENetPeer *peer = nullptr;
    uint32_t profile = 0;
    bool loggedIn = false;
    // Waiting for a match of this many players (0: not waiting).
    uint32_t wants = 0;
    uint32_t partner = 0;
    int match = -1;
    int aid = -1;
    // The AID of the last match it was in (-1: none yet).
    int lastAid = -1;
};

struct Match {
    // The size stays fixed after creation, so an AID keeps its meaning when others leave.
    std::vector<int> members;   // client index by AID, -1 once gone
    bool open = true;
};

// Clients and matches are only ever appended, never erased, so the indexes held in waiting,
// Match::members and Client::match stay valid. The waiting list is in order of arrival.
struct Server {
    const OnlineServerOptions &options;
    ENetHost *host = nullptr;
    std::vector<Client> clients;
    std::vector<Match> matches;
    std::vector<int> waiting;
};

void SendTo(ENetPeer *peer, const uint8_t *bytes, size_t length)
{
    if (peer == nullptr) {
        return;
    }
    ENetPacket *packet = enet_packet_create(bytes, length, ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet once the send succeeds; after a failure it is still ours to destroy.
    if (enet_peer_send(peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

// Sets bit n for each AID n still present: members { 3, -1, 5 } give 0x05.
uint8_t Bitmap(const Match &match)
{
    uint8_t bitmap = 0;
    for (size_t aid = 0; aid < match.members.size(); aid++) {
        if (match.members[aid] >= 0) {
            bitmap = static_cast<uint8_t>(bitmap | 1u << aid);
        }
    }
    return bitmap;
}

int IndexOf(Server &server, ENetPeer *peer)
{
    for (size_t i = 0; i < server.clients.size(); i++) {
        if (server.clients[i].peer == peer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Unwait(Server &server, int index)
{
    // Removes by value, so an index that is not waiting does no harm; the disconnect path relies
    // on this.
    std::erase(server.waiting, index);
    server.clients[index].wants = 0;
}

// Takes a client out of its match; the others hear it.
void Leave(Server &server, int index)
{
    Client &client = server.clients[index];
    if (client.match < 0) {
        return;
    }
    Match &match = server.matches[client.match];
    // The slot is emptied before Bitmap runs, so the others get a bitmap without the leaver. If
    // AID 0 leaves a match of three, AIDs 1 and 2 each receive 0x06 and then MSG_ENDED. They stay
    // members, and cannot ask for a new match, until they leave too.
    match.members[client.aid] = -1;
    const bool hostGone = client.aid == 0;
    client.match = -1;
    client.aid = -1;
    const uint8_t members[2] = { MSG_MEMBERS, Bitmap(match) };
    for (size_t aid = 0; aid < match.members.size(); aid++) {
        const int other = match.members[aid];
        if (other < 0) {
            continue;
        }
        SendTo(server.clients[other].peer, members, sizeof members);
        if (hostGone && match.open) {
            const uint8_t ended = MSG_ENDED;
            SendTo(server.clients[other].peer, &ended, 1);
        }
    }
    if (hostGone) {
        match.open = false;
    }
}

// Checks one direction only; TryMatch asks both ways.
bool Accepts(const Client &a, const Client &b)
{
    return a.partner == 0 || a.partner == b.profile;
}

// Tries each waiting client in turn as the head of a group and adds later ones that want the same
// number of players. Makes at most one match per call.
void TryMatch(Server &server)
{
    for (size_t first = 0; first < server.waiting.size(); first++) {
        const int head = server.waiting[first];
        const uint32_t wants = server.clients[head].wants;
        std::vector<int> group { head };
        for (size_t next = first + 1; next < server.waiting.size() && group.size() < wants; next++) {
            const int candidate = server.waiting[next];
            Client &c = server.clients[candidate];
            bool fits = c.wants == wants;
            for (int member : group) {
                // A candidate must suit every member gathered so far, not just the head. A client
                // naming a partner therefore refuses any other profile, even in a larger group.
                fits = fits && Accepts(server.clients[member], c) && Accepts(c, server.clients[member]);
            }
            if (fits) {
                group.push_back(candidate);
            }
        }
        if (group.size() != wants) {
            continue;
        }
        // Players coming back together keep their places: the last match's
        // host hosts again (its link id 0 rejoins as parent).
        std::stable_sort(group.begin(), group.end(), [&server](int a, int b) {
            const auto place = [&server](int index) {
                const int aid = server.clients[index].lastAid;
                // Last AIDs of 1, none and 0 sort as 0, 1, none. The stable sort leaves newcomers
                // in their waiting order.
                return aid < 0 ? kPlaces : aid;
            };
            return place(a) < place(b);
        });
        Match match;
        match.members = group;
        server.matches.push_back(match);
        const int id = static_cast<int>(server.matches.size() - 1);
        const uint8_t bitmap = Bitmap(server.matches.back());
        for (size_t aid = 0; aid < group.size(); aid++) {
            Client &c = server.clients[group[aid]];
            // Clearing wants also lets the client ask again after this match.
            Unwait(server, group[aid]);
            c.match = id;
            c.aid = static_cast<int>(aid);
            c.lastAid = c.aid;
            const uint8_t matched[3] = { MSG_MATCHED, static_cast<uint8_t>(aid), bitmap };
            SendTo(c.peer, matched, sizeof matched);
        }
        // Unwait has shortened the waiting list, so the scan cannot go on from its old index.
        return;
    }
}

// The hostile server's extras around a forwarded frame.
void SendHostile(ENetPeer *peer, uint8_t from, const uint8_t *data, size_t length, uint8_t bitmap)
{
    std::vector<uint8_t> bytes(2 + 600, 0x5A);
    bytes[0] = MSG_FROM;
    const uint8_t badAids[] = { 8, 9, 15, 200, 255 };
    for (uint8_t aid : badAids) {
        bytes[1] = aid;
        std::memcpy(bytes.data() + 2, data, length);
        SendTo(peer, bytes.data(), 2 + length);
    }
    // An AID inside 0-7 that is not in the match.
    for (uint8_t aid = 0; aid < 8; aid++) {
        // With AIDs 0 and 1 present (0x03) this picks 2; a full match of eight has no such AID and
        // the step sends nothing.
        if ((bitmap & 1u << aid) == 0) {
            bytes[1] = aid;
            SendTo(peer, bytes.data(), 2 + length);
            break;
        }
    }
    // Wrong lengths from the real sender: nothing, one byte, a cut frame, too long.
    bytes[1] = from;
    // For a payload of 10 bytes the totals are 2, 3, 7 and 602.
    const size_t lengths[] = { 2, 3, 2 + length / 2, 2 + 600 };
    for (size_t total : lengths) {
        SendTo(peer, bytes.data(), total);
    }
    // Unknown kinds, known kinds of wrong lengths.
    const uint8_t odd[][4] = { { 0 }, { 77, 1, 2, 3 }, { MSG_MATCHED, 9, 0xFF, 1 }, { MSG_MEMBERS, 0 },
        { MSG_LOGGED_IN, 1 }, { 135, 1 } };
    // Pairs with odd entry by entry, so both lists must grow together. MSG_MATCHED and
    // MSG_LOGGED_IN are one byte too long here, while MSG_MEMBERS has its normal length but an
    // empty bitmap.
    const size_t oddLengths[] = { 1, 4, 4, 2, 2, 2 };
    for (size_t i = 0; i < std::size(oddLengths); i++) {
        SendTo(peer, odd[i], oddLengths[i]);
    }
}

// A packet that fails its checks is dropped without an answer. Nothing here adds clients, so the
// client reference stays valid throughout.
void OnPacket(Server &server, int index, const uint8_t *data, size_t length)
{
    Client &client = server.clients[index];
    if (length == 0) {
        return;
    }
    switch (data[0]) {
    case MSG_LOGIN:
        // One kind byte and a four-byte profile. With answerLogins off the client stays logged
        // out, so its match requests are ignored as well.
        if (length == 5 && server.options.answerLogins) {
            std::memcpy(&client.profile, data + 1, 4);
            client.loggedIn = true;
            const uint8_t ok = MSG_LOGGED_IN;
            SendTo(client.peer, &ok, 1);
        }
        break;
    case MSG_MATCH:
        // Kind, player count, then the partner's profile. The limit of 8 keeps each AID within the
        // one-byte bitmap, and wants == 0 prevents a second entry in the waiting list.
        if (length == 6 && client.loggedIn && client.match < 0 && client.wants == 0 && data[1] >= 2 && data[1] <= 8) {
            client.wants = data[1];
            std::memcpy(&client.partner, data + 2, 4);
            server.waiting.push_back(index);
            TryMatch(server);
        }
        break;
    case MSG_CANCEL:
    case MSG_LEAVE:
        if (client.wants != 0) {
            Unwait(server, index);
        }
        // Does nothing outside a match, yet MSG_LEFT is still sent. A cancel that arrives after
        // the match was made takes the client out of it.
        Leave(server, index);
        {
            const uint8_t left = MSG_LEFT;
            SendTo(client.peer, &left, 1);
        }
        break;
    case MSG_DATA: {
        if (length < 3 || client.match < 0) {
            break;
        }
        Match &match = server.matches[client.match];
        // The mask byte gives way to the sender's AID, so the length is unchanged: { 3, 0x05, 0x42
        // } from AID 1 reaches AIDs 0 and 2 as { 131, 1, 0x42 }.
        const uint8_t mask = data[1];
        std::vector<uint8_t> out(length);
        out[0] = MSG_FROM;
        out[1] = static_cast<uint8_t>(client.aid);
        std::memcpy(out.data() + 2, data + 2, length - 2);
        for (size_t aid = 0; aid < match.members.size(); aid++) {
            const int other = match.members[aid];
            // The sender never gets its own frame back, even with its own bit set.
            if (other < 0 || other == index || (mask & 1u << aid) == 0) {
                continue;
            }
            if (server.options.hostile) {
                SendHostile(server.clients[other].peer, out[1], data + 2, length - 2, Bitmap(match));
            }
            SendTo(server.clients[other].peer, out.data(), out.size());
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

int RunOnlineMatchServer(const OnlineServerOptions &options)
{
    if (enet_initialize() != 0) {
        return 1;
    }
    ENetAddress address {};
    address.host = ENET_HOST_ANY;
    address.port = options.port;
    Server server { options };
    // Up to 16 peers on one channel, with no bandwidth limits.
    server.host = enet_host_create(&address, 16, 1, 0, 0);
    if (server.host == nullptr) {
        return 1;
    }
    if (!options.upMark.empty()) {
        if (FILE *f = std::fopen(options.upMark.c_str(), "w")) {
            // Taken from the host rather than the options, so that port 0 reports the one the
            // system chose. Written once the socket is bound, so a reader can connect straight
            // away.
            std::fprintf(f, "%u\n", static_cast<unsigned>(server.host->address.port));
            std::fclose(f);
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    auto allGone = [&options] {
        for (const std::string &mark : options.goneMarks) {
            if (access(mark.c_str(), F_OK) != 0) {
                return false;
            }
        }
        // Without marks the loop above finds nothing missing; returning true then would stop the
        // server at once.
        return !options.goneMarks.empty();
    };
    while (std::chrono::steady_clock::now() < end
        && (options.stopMark.empty() || access(options.stopMark.c_str(), F_OK) != 0) && !allGone()) {
        ENetEvent event;
        // Waits up to 5 ms for an event; a quiet spell returns to the outer loop, which checks the
        // time and the mark files.
        while (enet_host_service(server.host, &event, 5) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                Client client;
                client.peer = event.peer;
                server.clients.push_back(client);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const int index = IndexOf(server, event.peer);
                if (index >= 0) {
                    OnPacket(server, index, event.packet->data, event.packet->dataLength);
                }
                // A received packet belongs to the receiver and is freed even when no client
                // matched; OnPacket copies what it keeps.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                const int index = IndexOf(server, event.peer);
                if (index >= 0) {
                    Unwait(server, index);
                    Leave(server, index);
                    // ENet reuses peer structures, so a stale pointer would make IndexOf return
                    // this old record for a new connection.
                    server.clients[index].peer = nullptr;
                }
            }
        }
        enet_host_flush(server.host);
    }
    enet_host_destroy(server.host);
    enet_deinitialize();
    return 0;
}

// Returns 0 for a missing or still empty file and for a number above 65,535, so 0 can also mean
// that the server is not up yet.
uint16_t ReadOnlineServerPort(const std::string &upMark)
{
    unsigned port = 0;
    if (FILE *f = std::fopen(upMark.c_str(), "r")) {
        if (std::fscanf(f, "%u", &port) != 1 || port > 0xFFFF) {
            port = 0;
        }
        std::fclose(f);
    }
    return static_cast<uint16_t>(port);
}

} // namespace test
