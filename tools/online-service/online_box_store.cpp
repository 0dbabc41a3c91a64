/*
 * Keeps submitted boxes and ranking sums in memory and builds the binary answers for four request
 * codes. Command-line options seed the data and switch the store on; requests then add to the same
 * lists and sums. BoxStoreAnswer holds the lock for its whole run, so the helpers it calls take
 * none themselves. Options do not lock either and belong before any request is served.
 */
#include "online_box_store.h"

#include "lib/gds/gds_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr size_t kBoxRecord = 540;
// A listed box is its 540-byte record followed by 28 zero bytes.
constexpr size_t kBoxEntry = 568;
constexpr size_t kListHead = 28;
constexpr unsigned kListMost = 20;
// The snapshot follows a 128-byte profile, 128 + 412 = 540, which puts the category at byte 503 of
// the record.
constexpr size_t kCategoryAt = 128 + 375;
constexpr size_t kValuesRecord = 464;
constexpr size_t kPositionsRecord = 72;
constexpr unsigned kLooks = 16;
constexpr unsigned kMonths = 12;
constexpr unsigned kSpeciesRows = 20;

// Maps rather than arrays, so numbers outside the usual ranges can be held as well.
struct Sums {
    std::map<u32, u64> looks, months, species;
};

std::mutex sLock;
bool sActive = false;
std::vector<std::vector<u8>> sBoxes; // oldest first
u8 sKinds[3] = { 1, 26, 81 };
std::map<u8, Sums> sRankings;

[[noreturn]] void Refuse(const char *why)
{
    std::fprintf(stderr, "online-service: %s\n", why);
    std::exit(2);
}

// Appends to what is already there. A trailing piece shorter than a record is ignored.
void SeedBoxes(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        Refuse("--gds-boxes: cannot read the file");
    }
    std::vector<u8> record(kBoxRecord);
    while (std::fread(record.data(), 1, kBoxRecord, f) == kBoxRecord) {
        sBoxes.push_back(record);
    }
    std::fclose(f);
}

// One value counts in full towards all three tables. Once requests are being served the caller
// must hold the lock.
void Add(u8 kind, u32 look, u32 month, u32 species, u64 value)
{
    Sums &s = sRankings[kind];
    s.looks[look] += value;
    s.months[month] += value;
    s.species[species] += value;
}

u16 ReadU16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void PutU64(u8 *at, u64 v)
{
    for (int i = 0; i < 8; i++) {
        at[i] = static_cast<u8>(v >> (8 * i));
    }
}

// Every key of the fixed range (with what was added beyond it), largest
// sum first, lower numbers first among equals, at most room.
std::vector<std::pair<u32, u64>> Ordered(const std::map<u32, u64> &sums, u32 first, u32 count, size_t room)
{
    std::map<u32, u64> all = sums;
    for (u32 k = first; k < first + count; k++) {
        // emplace leaves an existing sum alone and merely fills gaps with 0. The map's ascending
        // keys and the stable sort then give the order among equals. If look 20 alone has a sum,
        // 17 rows result: 20 leads, 0 to 14 follow, and 15 falls off at a room of 16.
        all.emplace(k, 0);
    }
    std::vector<std::pair<u32, u64>> rows(all.begin(), all.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (rows.size() > room) {
        rows.resize(room);
    }
    return rows;
}

// Three 464-byte value records come first, then three 72-byte position records, 1608 bytes in all.
// A kind of 0 leaves its records zeroed but in place, so later ones keep their offsets.
std::vector<u8> Rankings()
{
    std::vector<u8> values(3 * kValuesRecord, 0);
    std::vector<u8> positions(3 * kPositionsRecord, 0);
    for (unsigned k = 0; k < 3; k++) {
        const u8 kind = sKinds[k];
        u8 *v = values.data() + k * kValuesRecord;
        u8 *p = positions.data() + k * kPositionsRecord;
        if (kind == 0) {
            continue;
        }
        v[0] = kind;
        p[0] = kind;
        const Sums &s = sRankings[kind];
        const auto looks = Ordered(s.looks, 0, kLooks, kLooks);
        // Keys fill bytes 4 to 19 and sums start at 24. Months follow at 152 and 168, species at
        // 264 and 304, ending at 304 + 20 * 8 = 464.
        for (size_t i = 0; i < looks.size(); i++) {
            v[4 + i] = static_cast<u8>(looks[i].first);
            PutU64(v + 24 + 8 * i, looks[i].second);
            p[4 + i] = static_cast<u8>(looks[i].first);
        }
        const auto months = Ordered(s.months, 1, kMonths, kMonths);
        for (size_t i = 0; i < months.size(); i++) {
            v[152 + i] = static_cast<u8>(months[i].first);
            PutU64(v + 168 + 8 * i, months[i].second);
            p[20 + i] = static_cast<u8>(months[i].first);
        }
        // A count of 0 adds no filler rows, so just species with an entry appear and unused rows
        // stay zero.
        const auto species = Ordered(s.species, 0, 0, kSpeciesRows);
        for (size_t i = 0; i < species.size(); i++) {
            GDS_WriteU16(v + 264 + 2 * i, static_cast<u16>(species[i].first));
            PutU64(v + 304 + 8 * i, species[i].second);
            GDS_WriteU16(p + 32 + 2 * i, static_cast<u16>(species[i].first));
        }
    }
    values.insert(values.end(), positions.begin(), positions.end());
    return values;
}

} // namespace

bool BoxStoreOption(const std::string &option, const char *value)
{
    if (option == "--gds-boxes") {
        SeedBoxes(value);
        sActive = true;
        return true;
    }
    if (option == "--gds-boxes-store") {
        // A later option wins: 0 here switches off a store that an earlier seed had switched on.
        sActive = std::atoi(value) != 0;
        return true;
    }
    if (option == "--gds-ranking") {
        unsigned kind = 0, look = 0, month = 0, species = 0;
        unsigned long long v = 0;
        if (std::sscanf(value, "%u:%u:%u:%u:%llu", &kind, &look, &month, &species, &v) != 5 || kind > 255) {
            Refuse("--gds-ranking wants KIND:LOOK:MONTH:SPECIES:VALUE");
        }
        Add(static_cast<u8>(kind), look, month, species, v);
        sActive = true;
        return true;
    }
    if (option == "--gds-ranking-kinds") {
        unsigned a = 0, b = 0, c = 0;
        if (std::sscanf(value, "%u,%u,%u", &a, &b, &c) != 3 || a > 255 || b > 255 || c > 255) {
            Refuse("--gds-ranking-kinds wants A,B,C");
        }
        sKinds[0] = static_cast<u8>(a);
        sKinds[1] = static_cast<u8>(b);
        sKinds[2] = static_cast<u8>(c);
        sActive = true;
        return true;
    }
    return false;
}

// False for other codes, whatever the options.
bool BoxStoreActive(unsigned code)
{
    return sActive && (code == 21000 || code == 21001 || code == 22000 || code == 22001);
}

// A body that is too short sets the result to 1 and returns no bytes; a code outside the four
// returns none with result 0.
std::vector<u8> BoxStoreAnswer(unsigned code, const u8 *body, size_t length, unsigned *result)
{
    std::lock_guard<std::mutex> hold(sLock);
    *result = 0;
    std::vector<u8> out;
    switch (code) {
    case 21000:
        if (length < 8 + kBoxRecord) {
            *result = 1;
            break;
        }
        sBoxes.emplace_back(body + 8, body + 8 + kBoxRecord);
        out.assign(8, 0);
        break;
    case 21001: {
        // A body under 12 bytes asks for category 0. The full 32-bit number is compared with one
        // byte, so anything above 255 finds nothing.
        const u32 category = length >= 12 ? GDS_ReadU32(body + 8) : 0;
        // Pointers into sBoxes stay valid because the lock keeps other requests from appending
        // meanwhile.
        std::vector<const std::vector<u8> *> found;
        for (auto it = sBoxes.rbegin(); it != sBoxes.rend() && found.size() < kListMost; ++it) {
            if ((*it)[kCategoryAt] == category) {
                found.push_back(&*it);
            }
        }
        out.assign(4 + kListHead, 0);
        GDS_WriteU32(out.data(), static_cast<u32>(found.size()));
        for (const std::vector<u8> *box : found) {
            out.insert(out.end(), box->begin(), box->end());
            out.insert(out.end(), kBoxEntry - kBoxRecord, 0);
        }
        break;
    }
    case 22000:
        out = { sKinds[0], sKinds[1], sKinds[2], 0 };
        break;
    case 22001:
        if (length < 36) {
            *result = 1;
            break;
        }
        // The digest: month 0, look 1, species 4-5; then play time and the
        // three {kind, value} slots.
        for (unsigned k = 0; k < 3; k++) {
            // Slots start at 12, 20 and 28, which is why 36 bytes are required. With month 5, look
            // 2 and species 25, a slot of kind 1 and value 300 adds 300 to each of those three
            // sums.
            const u8 *slot = body + 12 + 8 * k;
            const u8 kind = slot[0];
            if (kind != 0) {
                Add(kind, body[1], body[0], ReadU16(body + 4), GDS_ReadU32(slot + 4));
            }
        }
        // Built after the additions, so the answer already counts this submission. Kinds not in
        // sKinds are summed but not shown.
        out = Rankings();
        break;
    default:
        break;
    }
    return out;
}
