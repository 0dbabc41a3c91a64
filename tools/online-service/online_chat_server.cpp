/*
 * Runs a line-based chat service on one thread: Serve polls the sockets, cuts input into lines,
 * and Command answers them from the channel tables. Fire is called at fixed points of that path
 * and Act carries out the matching scenario steps. Clients, channels and steps are file-level
 * variables without a lock, so options must be given before StartChat and only the service thread
 * may touch the state after it. A client that has to go is only marked closing, and Close removes
 * it at the end of a poll round, so Client pointers hold while lines are handled.
 */
#include "online_chat_server.h"

#include "online_listen.h"

#include "math/math_sha1.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both checks refuse only larger sizes, so a nick of exactly 30 characters is taken.
constexpr size_t kNickMax = 30;
constexpr char kNickChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-[]{}|^`";
constexpr size_t kLineMax = 4096; // a longer line from a client ends it

// One connection, owned by sClients. It becomes welcomed only after a right LOGIN (gameOk), a USER
// line and an accepted nick; until then Command acts on nothing but QUIT, PING and the login
// lines.
struct Client {
    int fd = -1;
    std::string in;
    std::string challenge;
    bool gameOk = false;
    bool user = false;
    std::string nick; // once welcomed
    bool welcomed = false;
    // Write drops every line for a silent client, but its commands are still read and carried out,
    // so it can go on changing channels without getting an answer.
    bool silent = false;
    bool loginSeen = false;
    // Index into the numerics of TryNick. Values outside 1 to 6 refuse nothing.
    int nickError = 0;
    bool closing = false;
    std::set<std::string> ignored;
    std::string fuzzChannel;
};

// Refers to the client by its fd and not by a pointer, so a member whose client is gone leads to a
// failed lookup in ClientOf and not to a dangling pointer.
struct Member {
    int client = -1; // -1 for a bot
    bool op = false;
};

// A channel is in sChannels only while it has members: both places that create one add a member at
// once, and Leave erases it with the last one, along with topic, password, keys and modes.
struct Channel {
    std::string topic;
    std::string password;
    std::map<std::string, Member> members; // nick ->
    std::map<std::string, std::string> keys;
    // By nick, then by key. Leave drops a nick's whole map, so the values do not survive a part
    // and a new join.
    std::map<std::string, std::map<std::string, std::string>> userKeys;
    // The index is the letter's place in "ipsmnte", which ModeText and ApplyMode each spell out;
    // Join relies on index 0 being i. All three have to change together.
    int mode[7] = {}; // i p s m n t e
    int limit = 0;
};

// One scenario line. "joined #a utm #a bob hi there" gives the trigger joined, the channel #a, the
// words utm, #a and bob, and the rest "hi there".
struct Step {
    std::string trigger;
    std::string channel; // for joined, names, utm
    std::vector<std::string> words; // the action and its arguments
    std::string rest;              // text after the action's fixed words
    bool fired = false;
};

int sPort = -1;
std::map<std::string, std::string> sGames; // game -> secret key
std::string sScenarioPath;
std::vector<Step> sSteps;
std::map<int, std::unique_ptr<Client>> sClients; // fd ->
std::map<std::string, Channel> sChannels;
// The fixed seed makes each run hand out the same sequence of challenges, so a login can be
// replayed.
std::mt19937 sRandom(12345);
int sListings = 0; // LIST answers given, for the listed trigger

// Bots of a channel talking at a steady rate (the chatter action).
struct Chatter {
    std::string channel;
    long remaining = 0;
    double perSecond = 0;
    // Paces the messages against the elapsed time, and also picks the next bot and numbers the
    // text.
    long sent = 0;
    std::chrono::steady_clock::time_point start;
};
Chatter sChatter;

// Sends one line with its CRLF, looping because send may take only part of it. A null, closing or
// silent client is skipped, so callers need not check for any of these.
void Write(Client *c, const std::string &line)
{
    if (c == nullptr || c->closing || c->silent) {
        return;
    }
    std::string text = line + "\r\n";
    size_t at = 0;
    while (at < text.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE would
        // end the whole process. The client is only marked here, since callers may be walking
        // sClients or holding the pointer.
        ssize_t n = send(c->fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            c->closing = true;
            return;
        }
        at += static_cast<size_t>(n);
    }
}

// Gives null for a bot, as -1 is never a key of sClients.
Client *ClientOf(const Member &m)
{
    auto found = sClients.find(m.client);
    return found == sClients.end() ? nullptr : found->second.get();
}

Client *ClientNamed(const std::string &nick)
{
    for (auto &[fd, c] : sClients) {
        if (c->welcomed && c->nick == nick) {
            return c.get();
        }
    }
    return nullptr;
}

// Bots have no Client and exist only as channel members, so the channels have to be searched as
// well as the clients.
bool NickTaken(const std::string &nick)
{
    if (ClientNamed(nick) != nullptr) {
        return true;
    }
    for (auto &[name, ch] : sChannels) {
        if (ch.members.count(nick) != 0) {
            return true;
        }
    }
    return false;
}

// The sender is passed as except for its own messages, while joins, parts and mode changes go to
// everybody, the one who caused them included.
void ToChannel(Channel &ch, const std::string &line, const Client *except = nullptr)
{
    for (auto &[nick, m] : ch.members) {
        Client *c = ClientOf(m);
        if (c != nullptr && c != except) {
            Write(c, line);
        }
    }
}

std::string Prefix(const std::string &nick)
{
    return ":" + nick + "!u@127.0.0.1";
}

std::string Me(const Client *c)
{
    return c != nullptr && !c->nick.empty() ? c->nick : "*";
}

// A channel that does not exist still gets the closing 366 line, so the asker is not left waiting
// for the end of the list.
void SendNames(Client *c, const std::string &name)
{
    auto found = sChannels.find(name);
    if (found != sChannels.end()) {
        std::string list;
        for (auto &[nick, m] : found->second.members) {
            std::string word = (m.op ? "@" : "") + nick;
            // Starts a new 353 line before the list would pass 300 characters, so a large channel
            // is spread over several lines. The cleared list makes the next word start without a
            // space.
            if (list.size() + word.size() > 300) {
                Write(c, ":SERVER 353 " + Me(c) + " = " + name + " :" + list);
                list.clear();
            }
            list += (list.empty() ? "" : " ") + word;
        }
        Write(c, ":SERVER 353 " + Me(c) + " = " + name + " :" + list);
    }
    Write(c, ":SERVER 366 " + Me(c) + " " + name + " :End of NAMES list");
}

// With n and t set and a limit of 5 this gives "+ntl 5"; with nothing set, a bare "+".
std::string ModeText(const Channel &ch)
{
    static const char kLetters[] = "ipsmnte";
    std::string flags = "+";
    for (int i = 0; i < 7; i++) {
        if (ch.mode[i] != 0) {
            flags += kLetters[i];
        }
    }
    if (ch.limit > 0) {
        flags += "l " + std::to_string(ch.limit);
    }
    return flags;
}

// A sign holds until the next one, and flags before any sign are switched on. "+nl-t" with the
// limit "5" sets n, sets the limit to 5 and clears t. Unknown letters are skipped, and a limit
// that is no number becomes 0, which means no limit.
void ApplyMode(Channel &ch, const std::string &flags, const std::string &limit)
{
    static const char kLetters[] = "ipsmnte";
    bool on = true;
    for (char f : flags) {
        if (f == '+' || f == '-') {
            on = f == '+';
        } else if (f == 'l') {
            ch.limit = on ? std::atoi(limit.c_str()) : 0;
        } else if (const char *at = std::strchr(kLetters, f); at != nullptr && f != '\0') {
            // strchr also finds the terminating NUL, which would give index 7, one past the end of
            // mode; the test for '\0' in the condition keeps a NUL among the flags out of here.
            ch.mode[at - kLetters] = on ? 1 : 0;
        }
    }
}

// Shared by parts, kicks and quits, which differ only in the line they pass. Nothing is sent if
// the nick is not in the channel.
void Leave(const std::string &name, const std::string &nick, const std::string &line)
{
    auto found = sChannels.find(name);
    if (found == sChannels.end() || found->second.members.count(nick) == 0) {
        return;
    }
    // Sent before the erase, so the one who leaves gets the line too.
    ToChannel(found->second, line);
    found->second.members.erase(nick);
    found->second.userKeys.erase(nick);
    if (found->second.members.empty()) {
        // Ends the channel, so the next to join it becomes operator and sets a new password.
        // References to this channel are dead from here on.
        sChannels.erase(found);
    }
}

// Moves the membership in each channel to the new nick, keeping the client and the operator flag.
// It serves bots and clients alike; for a bot there is no self to update.
void Rename(const std::string &oldNick, const std::string &newNick)
{
    // A set, so that a client sharing several channels with the renamed nick is told only once.
    std::set<Client *> told;
    for (auto &[name, ch] : sChannels) {
        auto m = ch.members.find(oldNick);
        if (m == ch.members.end()) {
            continue;
        }
        Member member = m->second;
        ch.members.erase(m);
        ch.members[newNick] = member;
        for (auto &[nick, other] : ch.members) {
            if (Client *c = ClientOf(other); c != nullptr) {
                told.insert(c);
            }
        }
    }
    Client *self = ClientNamed(oldNick);
    if (self != nullptr) {
        // Added by hand because a client that is in no channel would not be found by the loop
        // above.
        told.insert(self);
        self->nick = newNick;
    }
    for (Client *c : told) {
        Write(c, Prefix(oldNick) + " NICK :" + newNick);
    }
}

// Turns \r, \n and \0 into the control characters and drops the backslash before anything else, so
// "\\" gives one backslash and "\%me" gives the plain text %me. A backslash at the very end is
// kept.
std::string Unescape(const std::string &text, const Client *c)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'r' ? '\r' : n == 'n' ? '\n' : n == '0' ? '\0' : n;
        } else if (text.compare(i, 3, "%me") == 0) {
            out += Me(c);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Delivers one message to a channel or a nick. Scenario steps pass a null from: then nobody is
// left out of the channel's delivery, and a missing target is passed over in silence because there
// is no one to send the error to.
void Said(Client *from, const std::string &fromNick, const std::string &command, const std::string &target,
    const std::string &text)
{
    const std::string line = Prefix(fromNick) + " " + command + " " + target + " :" + text;
    if (!target.empty() && target[0] == '#') {
        auto found = sChannels.find(target);
        if (found != sChannels.end()) {
            ToChannel(found->second, line, from);
        } else if (from != nullptr) {
            Write(from, ":SERVER 403 " + Me(from) + " " + target + " :No such channel");
        }
        return;
    }
    Client *to = ClientNamed(target);
    if (to != nullptr) {
        Write(to, line);
    } else if (from != nullptr) {
        Write(from, ":SERVER 401 " + Me(from) + " " + target + " :No such nick");
    }
}

// A nick of "*" or an empty one means the channel's own keys. All members get the 702 line for
// each pair, the one who set it included.
void SetKey(Channel &ch, const std::string &name, const std::string &nick, const std::string &key,
    const std::string &value)
{
    if (nick == "*" || nick.empty()) {
        ch.keys[key] = value;
    } else {
        ch.userKeys[nick][key] = value;
    }
    ToChannel(ch, ":SERVER 702 " + name + " " + (nick.empty() ? "*" : nick) + " :\\" + key + "\\" + value);
}

void Act(const Step &s, Client *c);

// Runs the steps that wait for this trigger, in file order. Login and welcome pass an empty
// channel, matching steps for which LoadScenario read none.
void Fire(const std::string &trigger, const std::string &channel, Client *c)
{
    for (Step &s : sSteps) {
        if (!s.fired && s.trigger == trigger && s.channel == channel) {
            // Set before Act, which marks the step as used up even if its action finds nothing to
            // do.
            s.fired = true;
            Act(s, c);
        }
    }
}

// All refusals come before the channel is looked up with [], so a refused join never creates one.
// Joining a channel again does nothing and sends nothing.
void Join(Client *c, const std::string &name, const std::string &password)
{
    const std::string me = Me(c);
    if (name.size() < 2 || name[0] != '#') {
        Write(c, ":SERVER 479 " + me + " " + name + " :Bad channel name");
        return;
    }
    auto found = sChannels.find(name);
    if (found != sChannels.end()) {
        Channel &ch = found->second;
        if (ch.members.count(c->nick) != 0) {
            return;
        }
        if (!ch.password.empty() && ch.password != password) {
            Write(c, ":SERVER 475 " + me + " " + name + " :Bad channel key");
            return;
        }
        if (ch.mode[0] != 0) {
            Write(c, ":SERVER 473 " + me + " " + name + " :Invite only");
            return;
        }
        // Bots count as members: with a limit of 2, one bot and one client already keep the next
        // client out.
        if (ch.limit > 0 && static_cast<int>(ch.members.size()) >= ch.limit) {
            Write(c, ":SERVER 471 " + me + " " + name + " :Channel is full");
            return;
        }
    }
    // Creates the channel if it is new. The first to join becomes operator, and the password given
    // with that join becomes the channel's.
    Channel &ch = sChannels[name];
    const bool first = ch.members.empty();
    if (first) {
        ch.password = password;
    }
    ch.members[c->nick] = Member { c->fd, first };
    ToChannel(ch, Prefix(c->nick) + " JOIN " + name);
    if (!ch.topic.empty()) {
        Write(c, ":SERVER 332 " + me + " " + name + " :" + ch.topic);
    }
    SendNames(c, name);
    // Has to stay last: a step fired here may kick the client and thereby erase the channel that
    // ch refers to.
    Fire("joined", name, c);
}

// Matches the whole text, with * for any run of characters and ? for exactly one. At a * it first
// lets the star match nothing, then lets it swallow one character and tries again, so "#a*c"
// matches "#abc" once the star has taken the b.
bool Glob(const char *pattern, const char *text)
{
    if (*pattern == '\0') {
        return *text == '\0';
    }
    if (*pattern == '*') {
        return Glob(pattern + 1, text) || (*text != '\0' && Glob(pattern, text + 1));
    }
    return *text != '\0' && (*pattern == '?' || *pattern == *text) && Glob(pattern + 1, text + 1);
}

bool ValidNick(const std::string &nick)
{
    return !nick.empty() && nick.find_first_not_of(kNickChars) == std::string::npos && !(nick[0] >= '0' && nick[0] <= '9');
}

// Decides on the nick of a client that has passed LOGIN and USER. A refused nick leaves the client
// connected and unwelcomed, free to send another.
void TryNick(Client *c, const std::string &nick)
{
    static const int kNumerics[] = { 0, 433, 432, 710, 711, 712, 713 };
    // The login steps fire once, with the first nick. They run before the nick is judged, so a
    // nickerror step already counts for this one, and a drop, refuse or silent step ends the
    // attempt.
    if (!c->loginSeen) {
        c->loginSeen = true;
        Fire("login", "", c);
        if (c->closing || c->silent) {
            return;
        }
    }
    // Refuses whatever nick was sent, a good one too: type 3 answers 710. Clearing the value lets
    // the next attempt through to the normal checks.
    if (c->nickError >= 1 && c->nickError <= 6) {
        Write(c, ":SERVER " + std::to_string(kNumerics[c->nickError]) + " * " + nick + " :Nick refused");
        c->nickError = 0;
        return;
    }
    if (nick.size() > kNickMax) {
        Write(c, ":SERVER 713 * " + nick + " :Nick too long");
    } else if (!ValidNick(nick)) {
        Write(c, ":SERVER 432 * " + nick + " :Erroneous nickname");
    } else if (NickTaken(nick)) {
        Write(c, ":SERVER 433 * " + nick + " :Nickname is already in use");
    } else {
        c->nick = nick;
        c->welcomed = true;
        Write(c, ":SERVER 001 " + nick + " :Welcome");
        Fire("welcome", "", c);
    }
}

// Splits at runs of spaces. A word that starts with a colon takes the rest of the line, so "UTM #a
// :hi there" gives UTM, #a and "hi there". A colon on the first word is kept as part of it.
std::vector<std::string> Words(const std::string &line, std::string *trailing)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            at++;
            continue;
        }
        if (line[at] == ':' && !words.empty()) {
            *trailing = line.substr(at + 1);
            // Pushed even when nothing follows the colon, so callers can tell an empty argument
            // from a missing one by the number of words.
            words.push_back(*trailing);
            return words;
        }
        size_t space = line.find(' ', at);
        words.push_back(line.substr(at, space == std::string::npos ? std::string::npos : space - at));
        at = space == std::string::npos ? line.size() : space + 1;
    }
    return words;
}

// Lower-case digits, two a byte; the login compares this text exactly, so upper-case hex is
// refused.
std::string Hex(const u8 *bytes, size_t n)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Handles one line without its line ending. An ignored command is dropped before anything else, so
// a scenario can suppress even the PONG or the login. Before the welcome, lines that do not fit
// the login are passed over without an answer.
void Command(Client *c, const std::string &line)
{
    std::string trailing;
    std::vector<std::string> w = Words(line, &trailing);
    if (w.empty()) {
        return;
    }
    const std::string cmd = w[0];
    if (c->ignored.count(cmd) != 0) {
        return;
    }
    // Missing arguments read as empty strings, so the branches below need no bounds checks.
    auto arg = [&w](size_t i) { return i < w.size() ? w[i] : std::string(); };
    if (cmd == "QUIT") {
        c->closing = true;
        return;
    }
    if (cmd == "PING") {
        Write(c, "PONG :" + arg(1));
        return;
    }
    if (!c->welcomed) {
        if (cmd == "LOGIN") {
            auto game = sGames.find(arg(1));
            u8 digest[SHA1_DIGEST_SIZE];
            // The right answer is the hex SHA-1 of the game's key followed directly by this
            // connection's challenge. An unknown game is refused whatever digest comes with it.
            const std::string keyed = (game != sGames.end() ? game->second : std::string()) + c->challenge;
            Sha1_Digest(digest, keyed.data(), static_cast<u32>(keyed.size()));
            c->gameOk = game != sGames.end() && arg(2) == Hex(digest, sizeof digest);
            if (!c->gameOk) {
                Write(c, ":SERVER 708 * :Bad login");
                c->closing = true;
            }
        } else if (cmd == "USER") {
            // LOGIN and USER may come in either order, but a nick is not looked at until both are
            // there.
            c->user = true;
        } else if ((cmd == "NICK" || cmd == "REGNICK") && c->gameOk && c->user) {
            TryNick(c, cmd == "NICK" ? arg(1) : arg(2));
        }
        return;
    }
    // A copy, because Rename assigns c->nick before it builds its line from the old nick; a
    // reference would show the new nick on both sides.
    const std::string me = c->nick;
    if (cmd == "NICK") {
        const std::string nick = arg(1);
        if (!ValidNick(nick) || nick.size() > kNickMax) {
            Write(c, ":SERVER 432 " + me + " " + nick + " :Erroneous nickname");
        } else if (NickTaken(nick)) {
            Write(c, ":SERVER 433 " + me + " " + nick + " :Nickname is already in use");
        } else {
            Rename(me, nick);
        }
    } else if (cmd == "JOIN") {
        Join(c, arg(1), arg(2));
    } else if (cmd == "PART") {
        Leave(arg(1), me, Prefix(me) + " PART " + arg(1) + " :" + arg(2));
    } else if (cmd == "UTM" || cmd == "PRIVMSG" || cmd == "NOTICE" || cmd == "ATM") {
        Said(c, me, cmd, arg(1), arg(2));
        if (cmd == "UTM") {
            Fire("utm", arg(1), c);
        }
    } else if (cmd == "SETCHANKEY" || cmd == "SETCKEY") {
        const bool user = cmd == "SETCKEY";
        auto found = sChannels.find(arg(1));
        if (found == sChannels.end()) {
            Write(c, ":SERVER 403 " + me + " " + arg(1) + " :No such channel");
            return;
        }
        std::string pairs = user ? arg(3) : arg(2);
        std::vector<std::string> f;
        size_t at = pairs.empty() || pairs[0] != '\\' ? 0 : 1;
        // The values come as \key\value\key\value, and the leading backslash is skipped. Running
        // up to and including the size lets a last value be empty: "\a\" gives a and an empty
        // string, which sets the key a to nothing.
        while (at <= pairs.size()) {
            size_t slash = pairs.find('\\', at);
            f.push_back(pairs.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
            if (slash == std::string::npos) {
                break;
            }
            at = slash + 1;
        }
        // Steps through whole pairs only, so a key without a value at the end is dropped.
        for (size_t i = 0; i + 1 < f.size(); i += 2) {
            SetKey(found->second, arg(1), user ? arg(2) : "*", f[i], f[i + 1]);
        }
    } else if (cmd == "GETCHANKEY" || cmd == "GETCKEY") {
        const bool user = cmd == "GETCKEY";
        const std::string cookie = user ? arg(3) : arg(2);
        const std::string nick = user ? arg(2) : "*";
        auto found = sChannels.find(arg(1));
        if (found == sChannels.end() || (user && found->second.members.count(nick) == 0)) {
            Write(c, ":SERVER 705 " + me + " " + cookie + " :No such channel or user");
            return;
        }
        // Asking for a member who has set nothing leaves an empty map under the nick, which Leave
        // removes later.
        const std::map<std::string, std::string> &keys = user ? found->second.userKeys[nick] : found->second.keys;
        std::string answer;
        std::string names = user ? arg(5) : arg(4);
        size_t at = names.empty() || names[0] != '\\' ? 0 : 1;
        // Answers the keys in the order asked, with an empty value for an unset one: for "\a\b"
        // with only a set to 1 the answer is "\a\1\b\".
        while (at < names.size()) {
            size_t slash = names.find('\\', at);
            std::string key = names.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            auto value = keys.find(key);
            answer += "\\" + key + "\\" + (value != keys.end() ? value->second : std::string());
            at = slash == std::string::npos ? names.size() : slash + 1;
        }
        Write(c, ":SERVER 704 " + me + " " + arg(1) + " " + nick + " " + cookie + " :" + answer);
    } else if (cmd == "LIST") {
        const std::string pattern = arg(1).empty() ? "*" : arg(1);
        for (auto &[name, ch] : sChannels) {
            if (Glob(pattern.c_str(), name.c_str())) {
                Write(c, ":SERVER 322 " + me + " " + name + " " + std::to_string(ch.members.size()) + " :" + ch.topic);
            }
        }
        Write(c, ":SERVER 323 " + me + " :End of LIST");
        // The number of the answer stands in for the channel: the first LIST fires the steps whose
        // channel text is "1". The count runs over all clients.
        Fire("listed", std::to_string(++sListings), c);
    } else if (cmd == "NAMES") {
        // Fired before the names are collected, so bots that a step adds or removes here already
        // show in the answer.
        Fire("names", arg(1), c);
        SendNames(c, arg(1));
    } else if (cmd == "MODE") {
        auto found = sChannels.find(arg(1));
        if (found == sChannels.end()) {
            Write(c, ":SERVER 403 " + me + " " + arg(1) + " :No such channel");
        } else if (w.size() <= 2) {
            // With no flags the command is a question, and only the asker gets the modes.
            Write(c, ":SERVER 324 " + me + " " + arg(1) + " " + ModeText(found->second));
        } else {
            ApplyMode(found->second, arg(2), arg(3));
            ToChannel(found->second, Prefix(me) + " MODE " + arg(1) + " " + arg(2) + (arg(3).empty() ? "" : " " + arg(3)));
        }
    } else if (cmd == "TOPIC") {
        auto found = sChannels.find(arg(1));
        // Counts words instead of testing for text, so "TOPIC #a :" clears the topic.
        if (found != sChannels.end() && w.size() > 2) {
            found->second.topic = arg(2);
            ToChannel(found->second, Prefix(me) + " TOPIC " + arg(1) + " :" + arg(2));
        }
    } else {
        Write(c, ":SERVER 421 " + me + " " + cmd + " :Unknown command");
    }
}

// Hostile lines for the client's parser: numerics and commands it knows,
// cut short, stretched, with NUL bytes, nicks without ids, unknown cookies
// and channel names shorter than any prefix.
void Fuzz(Client *c, int count, unsigned seed)
{
    // A generator of its own, so the lines depend on the seed given and not on how many challenges
    // were drawn before.
    std::mt19937 random(seed);
    const std::string me = Me(c);
    const std::string chan = c->fuzzChannel.empty() ? "#x" : c->fuzzChannel;
    const std::vector<std::string> templates {
        ":N_5_1!u@h JOIN " + chan, ":N_5_1!u@h PART " + chan + " :bye", ":N_5_1!u@h NICK :N_5_2",
        ":nobody!u@h JOIN " + chan, ":N_5_2!u@h UTM " + chan + " :0 6 S A 1 _  hello",
        ":N_5_1!u@h UTM " + me + " :0 6 B A 1 _  AAEC", ":SERVER!s@h PRIVMSG " + me + " :Excess Flood :7",
        ":SERVER 353 " + me + " = " + chan + " :N_5_1 @N_6_1 nobody N__ N_x_1",
        ":SERVER 366 " + me + " " + chan + " :End", ":SERVER 704 " + me + " " + chan + " * 999999 :\\k\\v",
        ":SERVER 704 " + me + " " + chan + " N_5_1 1 :\\k", ":SERVER 705 " + me + " 424242 :no",
        ":SERVER 322 " + me + " #G 3 :topic", ":SERVER 323 " + me + " :End", ":SERVER 324 " + me + " # +l",
        ":SERVER 702 " + chan + " * :\\a\\b\\c", ":SERVER 332 " + me + " " + chan + " :topic",
        ":N_5_1!u@h KICK " + chan + " N_6_1 :out", ":N_6_1!u@h QUIT :gone", ":N_5_1!u@h MODE " + chan + " +l -3",
        ":SERVER 433 * x :in use", ":SERVER 001", ":SERVER 471 " + me + " " + chan, ":SERVER 403 " + me + " #",
        "PING :abc", ":", "::::", " ", ":SERVER 999 " + me + " :unknown", ":SERVER 1234", ":a!b@c UTM",
        ":SERVER 704", ":SERVER 322", ":N_-2147483649_1!u@h JOIN " + chan, ":N_99999999999_1!u@h JOIN " + chan,
    };
    for (int i = 0; i < count && !c->closing; i++) {
        std::string line = templates[random() % templates.size()];
        // Four of the six values change the line; the other two send it as it is, so about a third
        // stay whole.
        switch (random() % 6) {
        case 0:
            // The new length runs from 0 to the full size, so a line of 10 characters may come out
            // empty or uncut.
            line.resize(random() % (line.size() + 1));
            break;
        case 1:
            line.insert(random() % (line.size() + 1), std::string(1, '\0'));
            break;
        case 2:
            line += std::string(random() % 1500, static_cast<char>('a' + random() % 26));
            break;
        case 3:
            // No template is empty, which keeps the modulo from dividing by zero. The new byte may
            // be a line feed, and then the client sees two lines.
            line[random() % line.size()] = static_cast<char>(random() % 256);
            break;
        default:
            break;
        }
        Write(c, line);
    }
}

// Carries out one step. The client is null for start steps, so actions that need one are skipped
// then, as are unknown words.
void Act(const Step &s, Client *c)
{
    const std::vector<std::string> &w = s.words;
    auto arg = [&w](size_t i) { return i < w.size() ? w[i] : std::string(); };
    const std::string action = arg(0);
    // With no client, %me turns into "*", as Me has no nick to give.
    auto target = [c](const std::string &t) { return t == "%me" ? Me(c) : t; };
    if (action == "join") {
        Channel &ch = sChannels[arg(1)];
        if (ch.members.count(arg(2)) == 0) {
            // The right side is evaluated before the new entry is made, so empty() still tells
            // whether the bot is the first and becomes operator.
            ch.members[arg(2)] = Member { -1, ch.members.empty() };
            ToChannel(ch, Prefix(arg(2)) + " JOIN " + arg(1));
        }
    } else if (action == "part") {
        Leave(arg(1), arg(2), Prefix(arg(2)) + " PART " + arg(1) + " :bye");
    } else if (action == "nick") {
        Rename(arg(1), arg(2));
    } else if (action == "utm" || action == "privmsg") {
        // The scenario names the target first and the sender second, the reverse of the parameters
        // of Said.
        Said(nullptr, target(arg(2)), action == "utm" ? "UTM" : "PRIVMSG", target(arg(1)), Unescape(s.rest, c));
    } else if (action == "key") {
        auto found = sChannels.find(arg(1));
        if (found != sChannels.end()) {
            SetKey(found->second, arg(1), target(arg(2)), arg(3), s.rest);
        }
    } else if (action == "mode") {
        auto found = sChannels.find(arg(1));
        if (found != sChannels.end()) {
            ApplyMode(found->second, arg(2), arg(3));
        }
    } else if (action == "topic") {
        auto found = sChannels.find(arg(1));
        if (found != sChannels.end()) {
            found->second.topic = s.rest;
            ToChannel(found->second, ":SERVER TOPIC " + arg(1) + " :" + s.rest);
        }
    } else if (action == "kick") {
        const std::string nick = target(arg(2));
        Leave(arg(1), nick, ":SERVER!s@127.0.0.1 KICK " + arg(1) + " " + nick + " :kicked");
    } else if (action == "raw" && c != nullptr) {
        const bool wasSilent = c->silent;
        // Lifted for this one line, so a scenario can silence the service's own answers and still
        // send its own in their place.
        c->silent = false;
        Write(c, Unescape(s.rest, c));
        c->silent = wasSilent;
    } else if (action == "long" && c != nullptr) {
        // The number counts the x characters only; the prefix, the nick and the CRLF come on top.
        Write(c, ":SERVER 999 " + Me(c) + " :" + std::string(static_cast<size_t>(std::atoi(arg(1).c_str())), 'x'));
    } else if (action == "drop" && c != nullptr) {
        c->closing = true;
    } else if (action == "silent" && c != nullptr) {
        c->silent = true;
    } else if (action == "ignore" && c != nullptr) {
        c->ignored.insert(arg(1));
    } else if (action == "refuse" && c != nullptr) {
        Write(c, ":SERVER 708 * :Refused");
        c->closing = true;
    } else if (action == "chatter") {
        // There is one chatter at a time, so a new action replaces a running one and starts its
        // count and clock afresh.
        sChatter.channel = arg(1);
        sChatter.remaining = std::atol(arg(2).c_str());
        sChatter.perSecond = std::atof(arg(3).c_str());
        sChatter.sent = 0;
        sChatter.start = std::chrono::steady_clock::now();
    } else if (action == "fuzz" && c != nullptr) {
        c->fuzzChannel = arg(3);
        Fuzz(c, std::atoi(arg(1).c_str()), static_cast<unsigned>(std::atoi(arg(2).c_str())));
    } else if (action == "nickerror" && c != nullptr) {
        c->nickError = std::atoi(arg(1).c_str());
    }
}

// Action words taken before the free text, per action.
size_t FixedWords(const std::string &action)
{
    static const std::map<std::string, size_t> kWords { { "utm", 3 }, { "privmsg", 3 }, { "key", 4 },
        { "topic", 2 }, { "raw", 1 } };
    auto found = kWords.find(action);
    // 99 marks an action without free text: LoadScenario then takes all words as arguments and
    // leaves rest empty.
    return found == kWords.end() ? 99 : found->second;
}

// Has to run before the service thread starts, as that thread walks sSteps without a lock. Empty
// lines and lines starting with # are skipped, and a file that cannot be opened gives no steps.
void LoadScenario()
{
    std::ifstream file(sScenarioPath);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        Step s;
        words >> s.trigger;
        if (s.trigger == "joined" || s.trigger == "names" || s.trigger == "utm" || s.trigger == "listed") {
            words >> s.channel;
        }
        std::string action;
        words >> action;
        s.words.push_back(action);
        const size_t fixed = FixedWords(action);
        std::string word;
        while (s.words.size() < fixed && words >> word) {
            s.words.push_back(word);
        }
        if (fixed != 99) {
            // Takes the text as it stands, so runs of spaces inside it survive. Only the one space
            // that parts it from the last word is removed.
            std::getline(words, s.rest);
            if (!s.rest.empty() && s.rest[0] == ' ') {
                s.rest.erase(0, 1);
            }
        }
        sSteps.push_back(s);
    }
}

// Sends the chatter messages that are due, from the channel's bots in turn.
void Chat()
{
    if (sChatter.remaining <= 0) {
        return;
    }
    auto found = sChannels.find(sChatter.channel);
    if (found == sChannels.end()) {
        sChatter.remaining = 0;
        return;
    }
    // Collected anew on each call, because bots may have left or been renamed since the last one.
    std::vector<std::string> bots;
    for (auto &[nick, m] : found->second.members) {
        if (m.client < 0) {
            bots.push_back(nick);
        }
    }
    if (bots.empty()) {
        sChatter.remaining = 0;
        return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - sChatter.start).count();
    // Works from the time since the start instead of a fixed interval, so late rounds catch up: at
    // 100 a second, 0.05 seconds in with 3 sent, 2 are due.
    long due = static_cast<long>(elapsed * sChatter.perSecond) - sChatter.sent;
    for (; due > 0 && sChatter.remaining > 0; due--, sChatter.remaining--, sChatter.sent++) {
        const std::string &bot = bots[static_cast<size_t>(sChatter.sent) % bots.size()];
        Said(nullptr, bot, "UTM", sChatter.channel, "0 6 S A 1 _  chatter " + std::to_string(sChatter.sent));
    }
}

// Takes a client out of its channels, closes its socket and frees it. Marking it closing first
// keeps Write from sending it its own QUIT line.
void Close(int fd)
{
    auto found = sClients.find(fd);
    if (found == sClients.end()) {
        return;
    }
    const std::string nick = found->second->welcomed ? found->second->nick : std::string();
    found->second->closing = true;
    if (!nick.empty()) {
        // The names are gathered first because Leave may erase the channel, which would break a
        // loop over sChannels.
        std::vector<std::string> names;
        for (auto &[name, ch] : sChannels) {
            if (ch.members.count(nick) != 0) {
                names.push_back(name);
            }
        }
        for (const std::string &name : names) {
            Leave(name, nick, Prefix(nick) + " QUIT :gone");
        }
    }
    // Comes after the channels are left: the system may give the same number to the next
    // connection, which would otherwise inherit the memberships.
    close(fd);
    sClients.erase(found);
}

// The loop of the service thread. Start steps run before the first connection is accepted, so
// their bots and channels are there for the first client.
void Serve(int listener, const std::atomic<bool> *stop)
{
    for (Step &s : sSteps) {
        if (s.trigger == "start") {
            s.fired = true;
            Act(s, nullptr);
        }
    }
    char buffer[4096];
    while (!*stop) {
        // Built anew each round, with the listener always at index 0 and the clients after it. A
        // client accepted in this round is first read in the next.
        std::vector<pollfd> fds { { listener, POLLIN, 0 } };
        for (auto &[fd, c] : sClients) {
            fds.push_back({ fd, POLLIN, 0 });
        }
        Chat();
        // The timeout bounds how long a stop goes unseen, 20 ms at most; while bots chatter it
        // drops to 1 ms so that their rate is kept.
        if (poll(fds.data(), fds.size(), sChatter.remaining > 0 ? 1 : 20) <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                auto c = std::make_unique<Client>();
                c->fd = fd;
                char challenge[17];
                // Two numbers of eight hex digits fill 16 characters, and the 17th holds the NUL.
                // The casts are needed because the generator's result type may be wider than %x
                // expects.
                std::snprintf(challenge, sizeof challenge, "%08x%08x", static_cast<unsigned>(sRandom()),
                    static_cast<unsigned>(sRandom()));
                c->challenge = challenge;
                Write(c.get(), ":SERVER 700 * " + c->challenge);
                sClients[fd] = std::move(c);
            }
        }
        for (size_t i = 1; i < fds.size(); i++) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            auto found = sClients.find(fds[i].fd);
            if (found == sClients.end()) {
                continue;
            }
            Client *c = found->second.get();
            ssize_t n = recv(c->fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                c->closing = true;
                continue;
            }
            c->in.append(buffer, static_cast<size_t>(n));
            size_t end;
            // One read may hold several lines or only part of one; what has no line feed yet waits
            // in c->in. Once a line marks the client closing, the lines after it are not carried
            // out.
            while (!c->closing && (end = c->in.find('\n')) != std::string::npos) {
                std::string line = c->in.substr(0, end);
                c->in.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                Command(c, line);
            }
            // Measured after the whole lines are taken out, so only an unfinished line counts.
            // This bounds the memory a client can use by never sending a line feed.
            if (c->in.size() > kLineMax) {
                c->closing = true;
            }
        }
        // The fds are gathered first, as Close erases from sClients and may mark further clients
        // through failed sends; those wait for a later round.
        std::vector<int> closing;
        for (auto &[fd, c] : sClients) {
            if (c->closing) {
                closing.push_back(fd);
            }
        }
        for (int fd : closing) {
            Close(fd);
        }
    }
    std::vector<int> all;
    for (auto &[fd, c] : sClients) {
        all.push_back(fd);
    }
    for (int fd : all) {
        close(fd);
    }
    sClients.clear();
    close(listener);
}

} // namespace

// Returns false for an option that is not its own, and for a --chat-game without an equals sign.
// The value must not be null.
bool ChatOption(const std::string &option, const char *value)
{
    std::string v = value;
    size_t equals = v.find('=');
    if (option == "--chat") {
        sPort = std::atoi(value);
    } else if (option == "--chat-game" && equals != std::string::npos) {
        // Split at the first equals sign, so "a=b=c" gives the game a the key "b=c".
        sGames[v.substr(0, equals)] = v.substr(equals + 1);
    } else if (option == "--chat-scenario") {
        sScenarioPath = v;
    } else {
        return false;
    }
    return true;
}

// Does nothing unless --chat was given. The thread keeps the address of stop, so stop has to
// outlive it.
void StartChat(std::vector<std::thread> &servers, const std::atomic<bool> &stop)
{
    if (sPort < 0) {
        return;
    }
    if (!sScenarioPath.empty()) {
        LoadScenario();
    }
    servers.emplace_back(Serve, OnlineService_Open(SOCK_STREAM, "127.0.0.1", static_cast<unsigned>(sPort)), &stop);
}
