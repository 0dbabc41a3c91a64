/*
 * Turns a PEM file of trusted certificates into the root list that the certificate check searches.
 * CPS_SslReadAnchorsPem cuts out each BEGIN/END block, decodes it and lets CPSi_CertReadAnchor
 * pull name and key into a scratch connection before copying them to the store.
 * CPS_SslConfiguredAnchors takes the path from the options and keeps the parsed stores under one
 * process-wide lock, reading again when the path changes.
 */
#include "soc/cps_ssl.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

namespace {

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Base64 with line breaks; stops at the first '='.
std::vector<u8> Decode(std::string_view text)
{
    std::vector<u8> out;
    u32 bits = 0;
    int held = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        int v = Sextet(c);
        if (v < 0) {
            continue;
        }
        // Older bits fall off the top of the 32-bit value after they have been written out. For
        // "TWFu", T and W give 19 and 22: bits is 1238, held is 12, and 1238 >> 4 is 77, the byte
        // 'M'.
        bits = bits << 6 | u32(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(u8(bits >> held));
        }
    }
    return out;
}

} // namespace

s32 CPS_SslReadAnchorsPem(const char *text, u32 length, SslAnchorStore *store)
{
    static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    std::memset(store, 0, sizeof *store);
    if (text == nullptr) {
        return 0;
    }
    std::string_view all(text, length);
    auto scratch = std::make_unique<SslConnection>();
    size_t at = 0;
    while (store->count < s32(SSL_ANCHOR_LIMIT)) {
        size_t begin = all.find(kBegin, at);
        if (begin == std::string_view::npos) {
            break;
        }
        size_t end = all.find(kEnd, begin + kBegin.size());
        if (end == std::string_view::npos) {
            break;
        }
        // Moves on before the block is judged, so a certificate skipped below isn't found again on
        // the next pass.
        at = end + kEnd.size();
        std::vector<u8> der = Decode(all.substr(begin + kBegin.size(), end - begin - kBegin.size()));
        if (der.empty() || CPSi_CertReadAnchor(der.data(), u32(der.size()), scratch.get()) != 0) {
            continue;
        }
        s32 i = store->count++;
        std::memcpy(store->names[i], scratch->subjectText, SSL_NAME_SIZE);
        std::memcpy(store->moduli[i], scratch->leafModulus, scratch->leafModulusLength);
        std::memcpy(store->exponents[i], scratch->leafExponent, scratch->leafExponentLength);
        // The anchor points at arrays inside the same store, so a filled store must not be copied
        // or moved to another address.
        store->anchors[i] = { store->names[i], s32(scratch->leafModulusLength), store->moduli[i],
            scratch->leafExponentLength, store->exponents[i] };
        store->list[i] = &store->anchors[i];
    }
    return store->count;
}

namespace {

struct Configured {
    std::mutex lock;
    std::string path;
    // Stores once handed out stay until the process ends: connections that
    // began under an earlier file may still point into them.
    std::vector<std::unique_ptr<SslAnchorStore>> stores;
};

Configured &TheConfigured()
{
    static Configured configured;
    return configured;
}

} // namespace

SslRootCa **CPS_SslConfiguredAnchors(s32 *count)
{
    Configured &c = TheConfigured();
    std::lock_guard hold(c.lock);
    const char *path = SIM_GetOptions()->onlineAnchors;
    // A file that can't be opened yields an empty store, which is kept like a loaded one and not
    // tried again until the path differs. onlineAnchors must be a string, not null, as it is
    // compared and indexed here.
    if (c.stores.empty() || c.path != path) {
        auto store = std::make_unique<SslAnchorStore>();
        std::memset(store.get(), 0, sizeof *store);
        std::string text;
        if (path[0] != '\0') {
            if (std::FILE *f = std::fopen(path, "rb")) {
                char block[4096];
                size_t n;
                // A trust file is a handful of certificates; more is not one.
                while ((n = std::fread(block, 1, sizeof block, f)) > 0 && text.size() < (1u << 20)) {
                    text.append(block, n);
                }
                std::fclose(f);
            }
        }
        CPS_SslReadAnchorsPem(text.data(), u32(text.size()), store.get());
        c.path = path;
        c.stores.push_back(std::move(store));
    }
    SslAnchorStore *current = c.stores.back().get();
    *count = current->count;
    return current->count > 0 ? current->list : nullptr;
}
