/*
 * Speaks a protocol of tab-separated lines over TCP, in which clients log in to profiles to share
 * status, buddy requests and messages, or store text per profile. Listen starts a Serve thread for
 * each connection; Serve cuts the stream into lines and routes them by the connection's state, to
 * LogIn or StorageLogIn first and to Command or StorageCommand afterwards. These handlers hold
 * sLock for a whole line, and ProfileOf and PushStatus expect it to be held already. Profiles
 * outlive their connections, so requests made to an offline profile wait for its next login.
 */
#include "online_presence.h"

#include "online_auth.h"
#include "online_listen.h"

#include <chrono>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sight runs one way: accepting a request adds the accepter to the asker's buddies and leaves the
// accepter's own set unchanged.
struct Profile {
    int id = 0;
    std::string nick;
    int status = 0;
    std::string text;
    std::string location;
    std::set<int> buddies;                 // profiles whose status it sees
    std::map<int, std::string> requests;   // from profile -> reason
    int fd = -1;                           // while online
};

// Besides the maps, this keeps lines whole on the wire: one client's thread may write to another
// client's socket, and two partial sends could otherwise mix.
std::mutex sLock;
int sPort = -1;
bool sSilent = false;
std::string sRaw;
std::string sSearchRaw; // replaces search replies; "{op}" stands for the request's number
std::map<std::string, std::string> sTokens; // token -> account
std::map<std::string, int> sGames;
std::map<std::string, int> sAccounts;       // account -> profile id
std::map<int, Profile> sProfiles;
std::map<int, std::map<int, std::string>> sStored; // profile -> kind -> text
long sLoadSize = -1;                                // announced size of loads, -1 the true one

const char kAuthorized[] = "I have authorized your request to add me to your list";

void SendLine(int fd, const std::string &line)
{
    // An offline profile has fd -1, so callers push to any profile without asking first, and the
    // line is dropped.
    if (fd < 0) {
        return;
    }
    std::string text = line + "\n";
    size_t at = 0;
    while (at < text.size()) {
        ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        at += static_cast<size_t>(n);
    }
}

std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        // Empty fields are kept: an empty line still gives one empty field, which is why callers
        // may read f[0] unchecked.
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

int Number(const std::string &text)
{
    // Text that does not start with a number gives 0, which is never a profile id.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string BuddyLine(const Profile &p)
{
    return "buddy\t" + std::to_string(p.id) + "\t" + std::to_string(p.status) + "\t" + p.text + "\t" + p.location;
}

// Everyone who sees p learns its status.
void PushStatus(const Profile &p)
{
    // The relation is stored with the watcher, so finding who sees p means walking all profiles.
    for (auto &[id, other] : sProfiles) {
        if (other.buddies.count(p.id) != 0) {
            SendLine(other.fd, BuddyLine(p));
        }
    }
}

std::string Unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // Only these two pairs are turned into control characters; any other backslash, or one at
        // the very end, stays as it is.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 't' || text[i + 1] == 'n')) {
            out += text[++i] == 't' ? '\t' : '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The profile of an accepted token (made at its account's first use), or 0.
int ProfileOf(const std::string &token)
{
    std::string account;
    // Tokens from the command line are looked up first and win over those the account service
    // knows.
    auto given = sTokens.find(token);
    if (given != sTokens.end()) {
        account = given->second;
    } else if (!AuthAccountOfToken(token, &account)) {
        return 0;
    }
    // The lookup itself inserts a new account with id 0, so size() below already counts it: the
    // first account gets 100001 + 1 - 1 = 100001, the second 100002. Accounts are never removed,
    // so an id is not given out twice.
    int &id = sAccounts[account];
    if (id == 0) {
        id = 100001 + static_cast<int>(sAccounts.size()) - 1;
        sProfiles[id].id = id;
    }
    return id;
}

int StorageLogIn(int fd, const std::vector<std::string> &f)
{
    std::lock_guard<std::mutex> hold(sLock);
    // Needs exactly three fields, the last of them 32 characters long. Otherwise the id is 0, the
    // reply says refused, and Serve still lets the connection try again.
    int id = f.size() == 3 && f[2].size() == 32 ? ProfileOf(f[1]) : 0;
    SendLine(fd, "slogin\t" + std::to_string(id) + "\t" + (id != 0 ? "1" : "0"));
    return id;
}

void StorageCommand(int fd, int me, const std::vector<std::string> &f)
{
    std::lock_guard<std::mutex> hold(sLock);
    if (f[0] == "save" && f.size() == 5) {
        const int kind = Number(f[3]);
        // A profile saves only under its own id, and only kinds 1 and 3 exist.
        const bool ok = Number(f[2]) == me && (kind == 1 || kind == 3);
        if (ok) {
            sStored[me][kind] = f[4];
        }
        SendLine(fd, "saved\t" + f[1] + "\t" + (ok ? "1" : "0"));
    } else if (f[0] == "load" && f.size() == 5) {
        const int profile = Number(f[2]);
        const int kind = Number(f[3]);
        // Kind 3 can be loaded by any logged-in profile, kind 1 only by its owner.
        const bool ok = (kind == 3 || (kind == 1 && profile == me)) && sStored[profile].count(kind) != 0;
        const std::string data = ok ? sStored[profile][kind] : "";
        // The option changes just the announced number; the data itself is still sent in full.
        const long size = sLoadSize >= 0 ? sLoadSize : static_cast<long>(data.size());
        SendLine(fd, "loaded\t" + f[1] + "\t" + (ok ? "1" : "0") + "\t" + std::to_string(size) + "\t" + data);
    }
}

int LogIn(int fd, const std::vector<std::string> &f)
{
    std::lock_guard<std::mutex> hold(sLock);
    const int id = f.size() >= 3 ? ProfileOf(f[1]) : 0;
    if (id == 0) {
        SendLine(fd, "login\t1\t0");
        return 0;
    }
    Profile &me = sProfiles[id];
    me.fd = fd;
    me.status = 0;
    SendLine(fd, "login\t0\t" + std::to_string(id));
    // After the login reply the client gets a line for each buddy, offline ones included, then the
    // waiting requests. A request stays until it is accepted or refused, so it is sent again at
    // each login.
    for (int b : me.buddies) {
        SendLine(fd, BuddyLine(sProfiles[b]));
    }
    for (auto &[from, reason] : me.requests) {
        SendLine(fd, "request\t" + std::to_string(from) + "\t" + reason);
    }
    return id;
}

void Command(int fd, int me, const std::vector<std::string> &f)
{
    std::lock_guard<std::mutex> hold(sLock);
    Profile &self = sProfiles[me];
    const std::string &verb = f[0];
    if (verb == "info" && f.size() == 3) {
        auto found = sProfiles.find(Number(f[2]));
        // Result 1 means no such profile and leaves the nick empty; 0 is followed by the nick.
        SendLine(fd, "info\t" + f[1] + (found == sProfiles.end() ? "\t1\t" + f[2] + "\t" : "\t0\t" + f[2] + "\t" + found->second.nick));
    } else if (verb == "setinfo" && f.size() == 3 && Number(f[1]) == 0x705) {
        for (auto &[id, other] : sProfiles) {
            // Nicks are unique: one held by another profile is refused and the old nick kept.
            // Skipping the own id lets a client set its present nick again.
            if (id != me && other.nick == f[2]) {
                SendLine(fd, "error\t" + std::to_string(0x706));
                return;
            }
        }
        self.nick = f[2];
    } else if (verb == "status" && f.size() == 4) {
        self.status = Number(f[1]);
        self.text = f[2];
        self.location = f[3];
        PushStatus(self);
        if (!sRaw.empty()) {
            std::string raw = Unescape(sRaw);
            // Sent without SendLine, so no line feed is added; the option's text has to carry its
            // own.
            send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
        }
    } else if (verb == "search" && f.size() == 3 && !sSearchRaw.empty()) {
        std::string raw = Unescape(sSearchRaw);
        for (size_t at; (at = raw.find("{op}")) != std::string::npos;) {
            // For search number 7, "searched\t{op}" becomes "searched\t7".
            raw.replace(at, 4, f[1]);
        }
        send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    } else if (verb == "search" && f.size() == 3) {
        for (auto &[id, other] : sProfiles) {
            // A profile that never set a nick has an empty one, so an empty search would otherwise
            // match all of those.
            if (!f[2].empty() && other.nick == f[2]) {
                SendLine(fd, "found\t" + f[1] + "\t" + std::to_string(id));
            }
        }
        // Ends the list of found lines, and is sent even when there were none.
        SendLine(fd, "searched\t" + f[1]);
    } else if (verb == "request" && f.size() == 3) {
        int to = Number(f[1]);
        auto target = sProfiles.find(to);
        // Only an existing buddy gives an error; a request to an unknown profile or to oneself
        // gets no reply.
        if (self.buddies.count(to) != 0) {
            SendLine(fd, "error\t" + std::to_string(0x603));
        } else if (target != sProfiles.end() && to != me) {
            // Keyed by the asker, so asking again replaces the reason instead of queueing a second
            // request.
            target->second.requests[me] = f[2];
            SendLine(target->second.fd, "request\t" + std::to_string(me) + "\t" + f[2]);
        }
    } else if ((verb == "accept" || verb == "refuse") && f.size() == 2) {
        int from = Number(f[1]);
        // erase returns 0 when no such request is waiting, so a client cannot make itself visible
        // to a profile that never asked. Refusing just removes the request, and the asker is not
        // told.
        if (self.requests.erase(from) != 0 && verb == "accept") {
            Profile &asker = sProfiles[from];
            asker.buddies.insert(me);
            SendLine(asker.fd, BuddyLine(self));
            SendLine(asker.fd, "message\t" + std::to_string(me) + "\t" + kAuthorized);
        }
    } else if (verb == "delete" && f.size() == 2) {
        // Removes only this side's view; the other profile's buddies are left alone.
        if (self.buddies.erase(Number(f[1])) == 0) {
            SendLine(fd, "error\t" + std::to_string(0xB01));
        }
    } else if (verb == "message" && f.size() == 3) {
        int to = Number(f[1]);
        if (self.buddies.count(to) == 0) {
            SendLine(fd, "error\t" + std::to_string(0x901));
        } else {
            // A message to an offline buddy is lost, not kept: its fd is -1 and SendLine drops the
            // line.
            SendLine(sProfiles[to].fd, "message\t" + std::to_string(me) + "\t" + f[2]);
        }
    }
}

void Serve(int fd, const std::atomic<bool> *stop)
{
    std::string in;
    int me = 0;
    int stored = 0; // a storage connection's profile
    char buffer[512];
    while (!*stop) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        in.append(buffer, static_cast<size_t>(n));
        size_t end;
        // One recv may bring several lines or only part of one; the unfinished rest stays in the
        // buffer for the next round.
        while ((end = in.find('\n')) != std::string::npos) {
            std::vector<std::string> f = Split(in.substr(0, end));
            in.erase(0, end + 1);
            if (f[0] == "available" && f.size() == 2) {
                std::lock_guard<std::mutex> hold(sLock);
                auto game = sGames.find(f[1]);
                SendLine(fd, "available\t" + std::to_string(game == sGames.end() ? 0 : game->second));
            } else if (f[0] == "slogin" && me == 0 && stored == 0) {
                stored = StorageLogIn(fd, f);
            } else if (stored != 0) {
                StorageCommand(fd, stored, f);
            } else if (f[0] == "login" && me == 0 && !sSilent) {
                me = LogIn(fd, f);
            } else if (me != 0) {
                Command(fd, me, f);
            }
        }
    }
    std::lock_guard<std::mutex> hold(sLock);
    if (me != 0) {
        // Cleared under the lock before close, since the system may give the same descriptor
        // number to a new connection and a later push would land there.
        sProfiles[me].fd = -1;
        sProfiles[me].status = 0;
        PushStatus(sProfiles[me]);
    }
    close(fd);
}

void Listen(int listener, const std::atomic<bool> *stop)
{
    std::vector<std::thread> clients;
    while (!*stop) {
        pollfd p { listener, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                clients.emplace_back(Serve, fd, stop);
            }
        }
    }
    // Serve sees the stop flag within about 20 ms when idle, so these joins end soon after it is
    // set.
    for (std::thread &t : clients) {
        t.join();
    }
    close(listener);
}

} // namespace

bool PresenceOption(const std::string &option, const char *value)
{
    std::string v = value;
    // Splits at the first equals sign: "a=b=c" gives token "a" and account "b=c". Where a pair is
    // needed and the sign is missing, the option falls through to false.
    size_t equals = v.find('=');
    if (option == "--presence") {
        sPort = std::atoi(value);
    } else if (option == "--presence-token" && equals != std::string::npos) {
        sTokens[v.substr(0, equals)] = v.substr(equals + 1);
    } else if (option == "--presence-game" && equals != std::string::npos) {
        sGames[v.substr(0, equals)] = std::atoi(v.c_str() + equals + 1);
    } else if (option == "--presence-silent") {
        sSilent = v == "1";
    } else if (option == "--presence-load-size") {
        sLoadSize = std::atol(value);
    } else if (option == "--presence-search-raw") {
        sSearchRaw = v;
    } else if (option == "--presence-raw") {
        sRaw = v;
    } else {
        return false;
    }
    return true;
}

void StartPresence(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort >= 0) {
        // The listener is opened here, before the thread starts, so the port already accepts
        // connections when this returns.
        servers.emplace_back(Listen, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort)), &stop);
    }
}
