/*
 * Keeps photos in memory and answers lists of them by species. PhotoStoreActive tells whether a
 * code is handled here, and PhotoStoreAnswer then either stores the body through Keep or builds a
 * reply through List. PhotoStoreOption and PhotoStoreAnswer take sLock; Keep, Seed and List take
 * no lock themselves and count on their caller holding it.
 */
#include "online_photo_store.h"

#include "lib/gds/gds_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kUpload = 224;
constexpr size_t kEntry = 240;
constexpr size_t kHead = 20;
constexpr size_t kListMost = 9;
constexpr size_t kSpeciesAt = 128 + 8;
constexpr size_t kAskedAt = 8;

struct Photo {
    u16 species;
    std::vector<u8> record;
};

std::mutex sLock;
std::vector<Photo> sPhotos; // oldest first
bool sActive = false;
bool sCut = false;

u16 SpeciesOf(const std::vector<u8> &record)
{
    // Low byte first: bytes 0x19 0x01 give 0x0119, which is 281.
    return static_cast<u16>(record[kSpeciesAt] | record[kSpeciesAt + 1] << 8);
}

void Keep(const u8 *record, size_t length)
{
    // A short upload is filled up with zeros and a long one cut, so SpeciesOf and List can rely on
    // 224 bytes in each record.
    Photo p { 0, std::vector<u8>(kUpload, 0) };
    std::memcpy(p.record.data(), record, std::min(length, kUpload));
    p.species = SpeciesOf(p.record);
    sPhotos.push_back(std::move(p));
}

void Seed(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "online-service: cannot read %s\n", path);
        std::exit(2);
    }
    u8 record[kUpload];
    // Only whole records count; a shorter rest at the end of the file is dropped.
    while (std::fread(record, 1, sizeof record, f) == sizeof record) {
        Keep(record, sizeof record);
    }
    std::fclose(f);
}

std::vector<u8> List(const u8 *body, size_t length)
{
    // A body under 12 bytes asks for species 0. The word is 32 bits wide and stored species 16, so
    // a value above 65535 finds nothing.
    const u32 asked = length >= kAskedAt + 4 ? GDS_ReadU32(body + kAskedAt) : 0;
    std::vector<const Photo *> found;
    for (auto it = sPhotos.rbegin(); it != sPhotos.rend() && found.size() < kListMost; ++it) {
        if (it->species == asked) {
            // The pointers stay valid because the caller's lock keeps Keep from growing sPhotos
            // meanwhile.
            found.push_back(&*it);
        }
    }
    std::vector<u8> out(4 + kHead, 0);
    GDS_WriteU32(out.data(), static_cast<u32>(found.size() + (sCut && !found.empty() ? 1 : 0)));
    for (const Photo *p : found) {
        out.insert(out.end(), p->record.begin(), p->record.end());
        out.insert(out.end(), kEntry - kUpload, 0);
    }
    if (sCut && !found.empty()) {
        // With 3 photos found the reply is 24 + 3 * 240 = 744 bytes; the cut leaves 624 while the
        // count says 4.
        out.resize(out.size() - kEntry / 2);
    }
    return out;
}

} // namespace

bool PhotoStoreOption(const std::string &option, const char *value)
{
    std::lock_guard<std::mutex> hold(sLock);
    if (option == "--gds-photos") {
        Seed(value);
        sActive = true;
        return true;
    }
    if (option == "--gds-photo-store") {
        sActive = std::atoi(value) != 0;
        return true;
    }
    if (option == "--gds-photos-cut") {
        sCut = std::atoi(value) != 0;
        sActive = true;
        return true;
    }
    return false;
}

bool PhotoStoreActive(unsigned code)
{
    return sActive && (code == 20000 || code == 20001);
}

std::vector<u8> PhotoStoreAnswer(unsigned code, const u8 *body, size_t length)
{
    std::lock_guard<std::mutex> hold(sLock);
    if (code == 20000) {
        Keep(body, length);
        return std::vector<u8>(8, 0);
    }
    return List(body, length);
}
