#pragma once
// Files for tools/online-service's SSL front and its clients, written by a
// test into its own directory: the served chain (PEM, leaf first), the
// leaf's key ("n=", "e=", "d=" hex lines) and the anchors a client trusts
// (PEM, the root). Keys come from seeds and serve tests only.
#include "support/ssl_peer.h"

#include <fstream>
#include <string>

namespace ssltest {

inline std::string Pem(const Bytes &der)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < der.size(); i += 3) {
        u32 v = u32(der[i]) << 16 | (i + 1 < der.size() ? u32(der[i + 1]) << 8 : 0) |
            (i + 2 < der.size() ? der[i + 2] : 0);
        text += kDigits[v >> 18 & 63];
        text += kDigits[v >> 12 & 63];
        text += i + 1 < der.size() ? kDigits[v >> 6 & 63] : '=';
        text += i + 2 < der.size() ? kDigits[v & 63] : '=';
        if ((i / 3 + 1) % 16 == 0) {
            text += '\n';
        }
    }
    return "-----BEGIN CERTIFICATE-----\n" + text + "\n-----END CERTIFICATE-----\n";
}

inline std::string HexOf(const Bytes &b)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (u8 x : b) {
        text += kHex[x >> 4];
        text += kHex[x & 15];
    }
    return text;
}

struct ServiceFiles {
    std::string chain = "https_chain.pem";
    std::string key = "https_key.txt";
    std::string anchors = "https_anchors.pem";
};

// A root and a leaf for host (its common name), 1,024-bit keys from seeds.
inline ServiceFiles WriteServiceFiles(const std::string &host, const std::string &directory = ".")
{
    static const RsaKey root = MakeKey(1024, 41);
    static const RsaKey leaf = MakeKey(1024, 42);
    Subject rootName { "Local Service Trust", "Local Service Root" };
    CertSpec rootSpec;
    rootSpec.subject = rootName;
    rootSpec.issuer = rootName;
    rootSpec.key = &root;
    rootSpec.issuerKey = &root;
    CertSpec leafSpec;
    leafSpec.subject = { "Local Service", host };
    leafSpec.issuer = rootName;
    leafSpec.key = &leaf;
    leafSpec.issuerKey = &root;
    ServiceFiles files;
    files.chain = directory + "/" + files.chain;
    files.key = directory + "/" + files.key;
    files.anchors = directory + "/" + files.anchors;
    std::ofstream(files.chain) << Pem(BuildCert(leafSpec));
    std::ofstream(files.key) << "n=" << HexOf(leaf.n) << "\ne=" << HexOf(leaf.e) << "\nd=" << HexOf(leaf.d) << "\n";
    std::ofstream(files.anchors) << Pem(BuildCert(rootSpec));
    return files;
}

} // namespace ssltest
