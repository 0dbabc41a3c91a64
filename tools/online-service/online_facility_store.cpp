/*
 * Answers the facility's requests from a table of room counts held in memory. FacilityOption fills
 * that table and the upload path while options are read; FacilityServe then turns a path name and
 * a plain body into a reply string and leaves the transport to its caller. Room contents are
 * computed on each request, not stored.
 */
#include "online_facility_store.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

constexpr size_t kRoomSize = 2616;
constexpr size_t kUploadSize = 239;
const std::string kFacility = "battletower/";

std::map<int, int> sRooms; // rank 1-10 -> room count
std::string sUploadsPath;

std::string Code(int code)
{
    return std::string(1, static_cast<char>(code));
}

int RoomsOf(int rank)
{
    const auto found = sRooms.find(rank);
    return found == sRooms.end() ? 0 : found->second;
}

std::string Room(int rank, int room)
{
    std::string out(kRoomSize, '\0');
    for (size_t i = 0; i < out.size(); i++) {
        // Rank 2, room 3 starts at 2 * 37 + 3 * 11 = 107, then 108, wrapping from 255 to 0.
        out[i] = static_cast<char>((static_cast<size_t>(rank) * 37 + static_cast<size_t>(room) * 11 + i) & 0xFF);
    }
    return out;
}

void LoadRooms(const char *path)
{
    std::ifstream in(path);
    int rank = 0;
    int count = 0;
    while (in >> rank >> count) {
        // A count must fit the single byte in which "roomnum" sends it.
        if (rank < 1 || rank > 10 || count < 0 || count > 255) {
            std::fprintf(stderr, "online-service: %s: rank %d count %d out of range\n", path, rank, count);
            std::exit(2);
        }
        sRooms[rank] = count;
    }
    // Reading also stops at text that is not a number; only the end of the file passes.
    if (!in.eof()) {
        std::fprintf(stderr, "online-service: %s wants lines \"RANK COUNT\"\n", path);
        std::exit(2);
    }
}

} // namespace

bool FacilityOption(const std::string &option, const char *value)
{
    if (option == "--facility-rooms") {
        LoadRooms(value);
    } else if (option == "--facility-uploads") {
        sUploadsPath = value;
    } else {
        return false;
    }
    return true;
}

bool FacilityServe(const std::string &name, const std::string &body, std::string *reply)
{
    if (name.rfind(kFacility, 0) != 0) {
        return false;
    }
    const std::string what = name.substr(kFacility.size());
    // Ranks are zero-based in the request: byte 0 means rank 1. An empty body gives rank 0, which
    // LoadRooms never stores.
    const int rank = body.empty() ? 0 : static_cast<uint8_t>(body[0]) + 1;
    if (what == "roomnum") {
        *reply = body.size() == 1 ? std::string { static_cast<char>(RoomsOf(rank)), '\0' } : Code(5);
    } else if (what == "download") {
        // A body of the wrong size becomes room 0, which the range check turns into code 5.
        const int room = body.size() == 2 ? static_cast<uint8_t>(body[1]) + 1 : 0;
        *reply = room >= 1 && room <= RoomsOf(rank) ? Room(rank, room) : Code(5);
    } else if (what == "upload") {
        if (body.size() != kUploadSize) {
            *reply = Code(5);
            return true;
        }
        if (!sUploadsPath.empty()) {
            if (FILE *f = std::fopen(sUploadsPath.c_str(), "ab")) {
                std::fwrite(body.data(), 1, body.size(), f);
                std::fclose(f);
            }
        }
        *reply = Code(1);
    } else if (what == "info") {
        *reply = Code(1);
    } else {
        *reply = Code(5);
    }
    return true;
}
