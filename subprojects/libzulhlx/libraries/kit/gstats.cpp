/*
 * Logs in to a statistics service at the presence server's address and saves and loads player data
 * over a connection of its own. All state is file-wide, so there is one session at a time, and
 * nothing locks it. gstatsInitialize must succeed first; login, save and load then send a line and
 * return, and gstatsStep must be called repeatedly to read replies and run the callbacks. Each
 * save or load has a number that its reply repeats. A bad line or a lost connection ends the
 * session and fails whatever is waiting.
 */
#include "gstats.h"

#include "gp.h"
#include "kit_line.h"
#include "kit_md5.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exactly one of save and load is set, and that tells the two kinds of request apart. Profile and
// kind are kept because the replies carry only the id.
struct Op {
    u32 id;
    s32 profile;
    s32 kind;
    GstatsSaveFn save;
    GstatsLoadFn load;
    void *param;
};

KitLine sLine;
bool sRunning = false;
bool sLoginPending = false;
GstatsLoginFn sLoginCallback = nullptr;
void *sLoginParam = nullptr;
u32 sNextOp = 1;
std::vector<Op> sOps;

std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

bool Number(const std::string &text, long long low, long long high, long long *value)
{
    // Eleven characters hold any 32-bit value and cannot overflow strtoll. The output is written
    // even when the range check fails, so it is valid only on true.
    if (text.empty() || text.size() > 11) {
        return false;
    }
    char *end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && *value >= low && *value <= high;
}

std::string Field(const char *text)
{
    std::string s = text == nullptr ? "" : text;
    for (char &c : s) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return s;
}

// Copies the request out and removes it before its callback runs, so a repeated reply finds
// nothing and the callback may add requests freely.
bool TakeOp(long long id, Op *op)
{
    for (size_t i = 0; i < sOps.size(); i++) {
        if (sOps[i].id == id) {
            *op = sOps[i];
            sOps.erase(sOps.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

// Everything still outstanding fails once the service is gone.
void FailAll()
{
    KitLine_Close(&sLine);
    sRunning = false;
    // The list is moved aside because a callback may start a new session or change sOps, which
    // would upset the loop below. sRunning is already false, so a save tried from a callback is
    // refused unless it initializes again.
    std::vector<Op> ops;
    ops.swap(sOps);
    if (sLoginPending) {
        sLoginPending = false;
        sLoginCallback(1, 0, 0, sLoginParam);
    }
    for (const Op &op : ops) {
        if (op.save != nullptr) {
            op.save(0, op.kind, op.param);
        } else {
            op.load(0, op.profile, nullptr, 0, op.param);
        }
    }
}

bool Handle(const std::vector<std::string> &f)
{
    long long a = 0;
    long long b = 0;
    Op op {};
    // An "slogin" line that nobody waits for matches no branch and ends the session.
    if (f[0] == "slogin" && f.size() == 3 && Number(f[1], 0, INT32_MAX, &a) && Number(f[2], 0, 1, &b) && sLoginPending) {
        sLoginPending = false;
        sLoginCallback(0, static_cast<s32>(a), static_cast<u32>(b), sLoginParam);
        return true;
    }
    if (f[0] == "saved" && f.size() == 3 && Number(f[1], 0, UINT32_MAX, &a) && Number(f[2], 0, 1, &b)) {
        if (TakeOp(a, &op) && op.save != nullptr) {
            op.save(static_cast<u32>(b), op.kind, op.param);
        }
        return true;
    }
    long long size = 0;
    if (f[0] == "loaded" && f.size() == 5 && Number(f[1], 0, UINT32_MAX, &a) && Number(f[2], 0, 1, &b)
        && Number(f[3], 0, GSTATS_DATA_LIMIT, &size)) {
        if (TakeOp(a, &op) && op.load != nullptr) {
            // Data that is not as long as announced is not data.
            const bool whole = f[4].size() == static_cast<size_t>(size);
            op.load(whole ? static_cast<u32>(b) : 0, op.profile, whole ? f[4].c_str() : nullptr,
                whole ? static_cast<u32>(size) : 0, op.param);
        }
        return true;
    }
    return false;
}

} // namespace

GstatsInitResult gstatsInitialize()
{
    // A running session must be shut down first.
    if (sRunning) {
        return GSTATS_INIT_BUSY;
    }
    if (!KitLine_Open(&sLine, gpGetServerHost(), gpGetServerPort())) {
        return GSTATS_INIT_HOST;
    }
    sRunning = true;
    sOps.clear();
    return GSTATS_INIT_OK;
}

void gstatsComputeResponse(const char *challenge, char *response)
{
    KitMd5Context context;
    KitMd5_Init(&context);
    const std::string c = challenge == nullptr ? "" : challenge;
    KitMd5_Update(&context, c.data(), static_cast<u32>(c.size()));
    u8 digest[16];
    KitMd5_Final(digest, &context);
    for (u32 i = 0; i < 16; i++) {
        // Each pass writes two hex digits and a terminator that the next pass overwrites, so byte
        // 10 becomes "0a". The buffer needs 33 bytes: 32 digits and the final terminator.
        std::snprintf(response + i * 2, 3, "%02x", digest[i]);
    }
}

u32 gstatsLoginPreAuthenticated(const char *token, const char *response, GstatsLoginFn callback, void *param)
{
    // One login may wait at a time. A return of 1 means only that the request went out; the
    // callback later gets 0 first for success or 1 for failure.
    if (!sRunning || callback == nullptr || sLoginPending) {
        return 0;
    }
    sLoginPending = true;
    sLoginCallback = callback;
    sLoginParam = param;
    KitLine_Send(&sLine, "slogin\t" + Field(token) + "\t" + Field(response));
    return 1;
}

u32 gstatsSave(s32 profile, s32 kind, const char *text, GstatsSaveFn callback, void *param)
{
    if (!sRunning || callback == nullptr || text == nullptr) {
        return 0;
    }
    // Recorded with a null load function, which marks it as a save. Tabs and line ends in the text
    // are sent as spaces.
    const u32 id = sNextOp++;
    sOps.push_back({ id, profile, kind, callback, nullptr, param });
    KitLine_Send(&sLine, "save\t" + std::to_string(id) + "\t" + std::to_string(profile) + "\t" + std::to_string(kind) + "\t" + Field(text));
    return 1;
}

u32 gstatsLoad(s32 profile, s32 kind, const char *keys, GstatsLoadFn callback, void *param)
{
    if (!sRunning || callback == nullptr) {
        return 0;
    }
    const u32 id = sNextOp++;
    // Null keys are allowed and travel as an empty field.
    sOps.push_back({ id, profile, kind, nullptr, callback, param });
    KitLine_Send(&sLine, "load\t" + std::to_string(id) + "\t" + std::to_string(profile) + "\t" + std::to_string(kind) + "\t" + Field(keys));
    return 1;
}

void gstatsStep()
{
    if (!sRunning) {
        return;
    }
    const bool open = KitLine_Pump(&sLine, GP_LINE_LIMIT);
    std::string line;
    // sRunning is tested again for each line, since a callback may have called gstatsShutdown.
    while (sRunning && KitLine_Take(&sLine, &line, GP_LINE_LIMIT)) {
        if (!Handle(Split(line))) {
            FailAll();
            return;
        }
    }
    // Lines received before the connection closed have been handled by now; only what is still
    // unanswered fails.
    if (sRunning && (!open || sLine.failed)) {
        FailAll();
    }
}

void gstatsShutdown()
{
    // Unlike FailAll, this drops the waiting login and requests without calling their callbacks.
    KitLine_Close(&sLine);
    sRunning = false;
    sLoginPending = false;
    sOps.clear();
}

u32 gstatsIsRunning()
{
    return sRunning ? 1 : 0;
}
