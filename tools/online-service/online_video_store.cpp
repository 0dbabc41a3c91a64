/*
 * Keeps battle videos in memory and builds the reply bodies for codes 23000 to 23003.
 * VideoStoreOption fills the store and sets its switches, VideoStoreActive tells whether a code
 * belongs here, and VideoStoreAnswer then stores, lists, returns or reports a video under one
 * lock. The helpers take no lock themselves, and options change the same state without it, so they
 * belong before the first request. Hostile mode alters replies, not the stored records.
 */
#include "online_video_store.h"

#include "lib/gds/gds_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kRecord = 7504;
constexpr size_t kUpload = 7500;
constexpr size_t kListed = 232;
constexpr size_t kEntry = 248;
constexpr size_t kListMost = 30;
constexpr size_t kHeader = 128;
constexpr size_t kHeaderId = kHeader + 88;
// An offset in the kept record; it equals kUpload because the record is 4 bytes longer than an
// upload.
constexpr size_t kBodyCheck = 7500;
constexpr u64 kFirstId = 100'000'000'001ull;
constexpr size_t kBody = 232;
constexpr size_t kUploadBody = 228; // where the body starts in an upload
constexpr unsigned kUnknownId = 1;
constexpr unsigned kUploadRefused = 2;

// The record is kRecord bytes long from creation on, which lets the code below use fixed offsets
// without checking sizes.
struct Video {
    u64 id;
    u32 reports;
    u64 serial; // higher: newer
    std::vector<u8> record;
};

std::mutex sLock;
std::vector<Video> sVideos;
u64 sSerial = 0;
bool sHostile = false;
bool sActive = false;

u64 ReadU64(const u8 *at)
{
    u64 v = 0;
    for (int i = 7; i >= 0; i--) {
        v = v << 8 | at[i];
    }
    return v;
}

u16 ReadU16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void PutU32(std::vector<u8> &out, u32 value)
{
    u8 b[4];
    GDS_WriteU32(b, value);
    out.insert(out.end(), b, b + 4);
}

void PutU64(std::vector<u8> &out, u64 value)
{
    u8 b[8];
    GDS_WriteU64(b, value);
    out.insert(out.end(), b, b + 8);
}

// The id lives in the header too, where the screens read it.
void SetId(std::vector<u8> &record, u64 id)
{
    GDS_WriteU64(record.data() + kHeaderId, id);
}

// Each seed is a 12-byte head and a record. Later ones get higher serials and so count as newer; a
// cut-off last one is dropped.
void Seed(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "online-service: cannot read %s\n", path);
        std::exit(2);
    }
    u8 head[12];
    while (std::fread(head, 1, sizeof head, f) == sizeof head) {
        Video v { ReadU64(head), GDS_ReadU32(head + 8), ++sSerial, std::vector<u8>(kRecord) };
        if (std::fread(v.record.data(), 1, kRecord, f) != kRecord) {
            break;
        }
        SetId(v.record, v.id);
        sVideos.push_back(std::move(v));
    }
    std::fclose(f);
}

// The pointer leads into sVideos and may dangle once a video is added. Among equal ids the first
// stored wins.
Video *Find(u64 id)
{
    for (Video &v : sVideos) {
        if (v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

// The search's groups of modes: the four groups of the modes below 14 and
// all of them; any other value below 255 is that mode.
struct ModeGroup {
    u8 filter;
    u8 first;
    u8 last;
};
constexpr ModeGroup kModeGroups[5] = { { 250, 0, 3 }, { 251, 4, 7 }, { 252, 8, 11 }, { 253, 12, 13 },
    { 254, 0, 13 } };
constexpr size_t kOwnerCountry = 21;
constexpr size_t kOwnerRegion = 22;

// Filter 252 accepts modes 8 to 11, filter 9 just mode 9. Mode 14 passes 255 but not 254, which
// ends at 13.
bool ModeMatches(u8 filter, u8 videoMode)
{
    if (filter == 255) {
        return true;
    }
    for (const ModeGroup &g : kModeGroups) {
        if (g.filter == filter) {
            return videoMode >= g.first && videoMode <= g.last;
        }
    }
    return videoMode == filter;
}

// The defaults let any video through.
struct Conditions {
    u16 species = 0xFFFF;
    u8 mode = 255;
    u8 country = 255;
    u8 region = 255;
};

bool Matches(const Video &v, const Conditions &c)
{
    const u8 *header = v.record.data() + kHeader;
    if (!ModeMatches(c.mode, header[38])) {
        return false;
    }
    if (c.country != 255 && v.record[kOwnerCountry] != c.country) {
        return false;
    }
    if (c.region != 255 && v.record[kOwnerRegion] != c.region) {
        return false;
    }
    if (c.species == 0xFFFF) {
        return true;
    }
    for (u32 i = 0; i < 12; i++) {
        if (ReadU16(header + 2 * i) == c.species) {
            return true;
        }
    }
    return false;
}

// What a hostile station does to a listed entry: no name end, species out
// of range, a mode past the table.
void Spoil(u8 *listed, size_t k)
{
    for (u32 i = 0; i < 8; i++) {
        listed[i * 2] = 0x34;
        listed[i * 2 + 1] = 0x12;
    }
    u8 *header = listed + kHeader;
    // The slot and the entry number rotate these values: entry 1 starts with 0xFFFF, 601, 494.
    const u16 species[3] = { 494, 0xFFFF, static_cast<u16>(600 + k) };
    for (u32 i = 0; i < 12; i++) {
        const u16 s = species[(i + k) % 3];
        header[2 * i] = static_cast<u8>(s);
        header[2 * i + 1] = static_cast<u8>(s >> 8);
        header[24 + i] = 0xFF;
    }
    header[38] = static_cast<u8>(33 + k * 40);
}

// A body under 2 bytes counts as form 0. The pointers in chosen stay valid because the caller
// holds the lock and nothing is added meanwhile.
std::vector<u8> List(const u8 *body, size_t length)
{
    const u16 form = length >= 2 ? ReadU16(body) : 0;
    std::vector<const Video *> chosen;
    Conditions c;
    // A short body leaves the remaining conditions open: 7 bytes set species and mode, while
    // country and region match anything.
    if (length >= 6) {
        c.species = ReadU16(body + 4);
    }
    c.mode = length >= 7 ? body[6] : 255;
    c.country = length >= 8 ? body[7] : 255;
    c.region = length >= 9 ? body[8] : 255;
    for (const Video &v : sVideos) {
        if (form != 0 || Matches(v, c)) {
            chosen.push_back(&v);
        }
    }
    // Serials are unique, so the order never depends on the sort. Sorting has to come before the
    // cut to 30, or better-placed videos could be lost.
    std::sort(chosen.begin(), chosen.end(), [form](const Video *a, const Video *b) {
        if (form == 2 && a->reports != b->reports) {
            return a->reports > b->reports;
        }
        return a->serial > b->serial;
    });
    if (chosen.size() > kListMost) {
        chosen.resize(kListMost);
    }
    std::vector<u8> out;
    PutU32(out, static_cast<u32>(sHostile ? chosen.size() + 40 : chosen.size()));
    PutU32(out, 0);
    for (size_t k = 0; k < chosen.size(); k++) {
        PutU64(out, chosen[k]->id);
        PutU64(out, 0);
        // Kept as an offset, since the insert may move the buffer.
        const size_t at = out.size();
        out.insert(out.end(), chosen[k]->record.begin(), chosen[k]->record.begin() + kListed);
        std::memset(out.data() + at + 228, 0, 4);
        if (sHostile) {
            Spoil(out.data() + at, k);
        }
    }
    return out;
}

} // namespace

bool VideoStoreOption(const std::string &option, const char *value)
{
    if (option == "--gds-videos") {
        Seed(value);
        sActive = true;
        return true;
    }
    if (option == "--gds-hostile") {
        // Even a value of 0 switches the store on; a later --gds-store 0 switches it off again.
        sHostile = std::atoi(value) != 0;
        sActive = true;
        return true;
    }
    if (option == "--gds-store") {
        sActive = std::atoi(value) != 0;
        return true;
    }
    return false;
}

bool VideoStoreActive(unsigned code)
{
    return sActive && code >= 23000 && code <= 23003;
}

std::vector<u8> VideoStoreAnswer(unsigned code, const u8 *body, size_t length, unsigned *result, unsigned *frameCode)
{
    std::lock_guard<std::mutex> hold(sLock);
    *result = 0;
    *frameCode = code;
    std::vector<u8> out;
    switch (code) {
    case 23000: {
        u64 id = kFirstId;
        // Takes the lowest free id, so gaps are filled: with ...001 and ...003 seeded, an upload
        // becomes ...002.
        while (Find(id) != nullptr) {
            id++;
        }
        // Bytes past kUpload are ignored rather than refused.
        if (length < kUpload) {
            *result = kUploadRefused;
            break;
        }
        // Sent from the owner's profile on: profile and header, then the
        // body and its check value, which the kept form holds 4 bytes on.
        Video v { id, 0, ++sSerial, std::vector<u8>(kRecord, 0) };
        // Upload bytes 0 to 227 keep their place and 228 to 7499 move to 232 to 7503. Record bytes
        // 228 to 231 stay zero from the vector's fill.
        std::memcpy(v.record.data(), body, kUploadBody);
        std::memcpy(v.record.data() + kBody, body + kUploadBody, kUpload - kUploadBody);
        // Has to follow the copies, as the first one overwrites the header's id field with the
        // sender's bytes.
        SetId(v.record, id);
        sVideos.push_back(std::move(v));
        PutU64(out, id);
        break;
    }
    case 23001:
        out = List(body, length);
        break;
    case 23002: {
        const Video *v = length >= 8 ? Find(ReadU64(body)) : nullptr;
        if (v == nullptr) {
            *result = kUnknownId;
            break;
        }
        PutU32(out, 1);
        PutU32(out, 0);
        PutU64(out, v->id);
        out.insert(out.end(), v->record.begin(), v->record.end());
        // The record is the last part of the reply, so counting back from the end finds it: 7520 -
        // 7504 + 7500 gives byte 7516.
        if (sHostile) {
            // The body check no longer matches.
            out[out.size() - kRecord + kBodyCheck] ^= 0x5A;
        }
        break;
    }
    case 23003: {
        Video *v = length >= 8 ? Find(ReadU64(body)) : nullptr;
        if (v == nullptr) {
            *result = kUnknownId;
            break;
        }
        // The new count affects the next form 2 list. The reply body stays empty, here as for a
        // refused request.
        v->reports++;
        if (sHostile) {
            *frameCode = 23001;
        }
        break;
    }
    default:
        break;
    }
    return out;
}
