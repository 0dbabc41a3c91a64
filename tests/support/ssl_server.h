/*
 * Handshake reads the ClientHello, then either resumes a known session or runs the full exchange.
 * Handshake messages feed two running hashes as they are built or read, and Finished is computed
 * from those, so the order of calls must be the order on the wire. Records are plain until
 * readKeyed or writeKeyed is set, each direction on its own; from then on they carry a MAC and
 * pass through RC4. The sessions map belongs to the caller and carries master secrets from one
 * Server to the next.
 */
#pragma once
// The server side of SSL 3.0 for the secure-socket tests, written on the
// platform's hashes, RC4 and big numbers apart from the client's code. A
// Server runs one scripted handshake on a connected descriptor; the
// script's switches make it misbehave. Header only.
#include "support/ssl_peer.h"

#include <map>
#include <string>
#include <unistd.h>

namespace ssltest {

// For a full handshake the key must be the private half of the leaf certificate's key, since it
// decrypts the client's secret. Suite 4 uses MD5 for the record MAC and suite 5 SHA-1. An idLength
// of 0 offers no session, and none is stored.
struct ServerScript {
    std::vector<Bytes> chain; // certificates, leaf first
    const RsaKey *key = nullptr;
    u16 suite = 0x0005;
    bool requestCertificate = false;
    bool allowResume = true;
    u8 idLength = 32;
    bool badFinished = false;
    bool skipCertificate = false;      // ServerHelloDone straight after the hello
    bool changeCipherEarly = false;    // a ChangeCipherSpec instead of the certificate
    bool serverHelloOnly = false;      // stop after sending the hello records
    Bytes rawAfterHello;               // sent after the ServerHello when not empty
    long closeAfterBytes = -1;         // close the connection once this many handshake bytes went out
};

// Serves one connection, as the hashes, ciphers and sequence numbers are not reset for a second
// handshake. It does not close the descriptor, and the sessions map must outlive it.
struct Server {
    int fd;
    ServerScript script;
    std::map<std::string, Bytes> *sessions; // id -> master
    Sha1Context sha;
    DigestMd5Context md5;
    Bytes clientRandom, serverRandom, master, id;
    Bytes offeredId;
    bool resumed = false;
    bool sawClientKeyExchange = false;
    bool sawNoCertificate = false;
    u16 suite = 0;
    Rc4State readCipher {}, writeCipher {};
    Bytes readMac, writeMac;
    u64 readSeq = 0, writeSeq = 0;
    bool readKeyed = false, writeKeyed = false;
    long sentBytes = 0;
    bool closed = false;

    Server(int f, ServerScript s, std::map<std::string, Bytes> *sess) : fd(f), script(std::move(s)), sessions(sess)
    {
        Sha1_Init(&sha);
        Digest_Md5Begin(&md5);
    }

    u32 MacSize() const { return suite == 4 ? 16 : 20; }

    bool SendRaw(const Bytes &b)
    {
        if (closed) {
            return false;
        }
        size_t n = b.size();
        // The count includes record headers. With a limit of 100 and 80 bytes already sent, a
        // 50-byte send is cut to 20, the connection is shut down and the call returns false.
        // Reaching the limit exactly closes nothing until the next send.
        if (script.closeAfterBytes >= 0 && sentBytes + long(n) > script.closeAfterBytes) {
            n = size_t(script.closeAfterBytes - sentBytes);
            closed = true;
        }
        size_t at = 0;
        while (at < n) {
            // One call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
            // vanished peer into an error return, where a SIGPIPE would end the test program.
            ssize_t r = send(fd, b.data() + at, n - at, MSG_NOSIGNAL);
            if (r <= 0) {
                return false;
            }
            at += size_t(r);
        }
        sentBytes += long(n);
        if (closed) {
            shutdown(fd, SHUT_RDWR);
        }
        return !closed;
    }

    bool ReadExact(u8 *out, size_t n)
    {
        size_t at = 0;
        while (at < n) {
            ssize_t r = recv(fd, out + at, n - at, 0);
            if (r <= 0) {
                return false;
            }
            at += size_t(r);
        }
        return true;
    }

    // The SSL 3.0 MAC, older than HMAC: the secret and a pad are hashed with the sequence number,
    // type, length and data, then the secret and a second pad with that result. The pad is 40
    // bytes for SHA-1 and 48 for MD5, and the version is not covered.
    Bytes Mac(const Bytes &secret, u64 seq, u8 type, const u8 *data, size_t n)
    {
        bool sha1 = suite == 5;
        size_t pad = sha1 ? 40 : 48;
        Bytes head(11);
        for (int i = 0; i < 8; i++) {
            head[size_t(i)] = u8(seq >> (56 - 8 * i));
        }
        head[8] = type;
        head[9] = u8(n >> 8);
        head[10] = u8(n);
        Bytes innerIn = Cat({ secret, Bytes(pad, 0x36), head, Bytes(data, data + n) });
        Bytes inner = Digest(innerIn, sha1);
        return Digest(Cat({ secret, Bytes(pad, 0x5C), inner }), sha1);
    }

    // Type and plaintext of the next record; false when the stream ended or a MAC failed.
    bool ReadRecord(u8 *type, Bytes *body)
    {
        u8 h[5];
        if (!ReadExact(h, 5)) {
            return false;
        }
        body->resize(size_t(h[3]) << 8 | h[4]);
        if (!ReadExact(body->data(), body->size())) {
            return false;
        }
        *type = h[0];
        if (readKeyed) {
            Rc4_Process(&readCipher, body->data(), u32(body->size()), body->data());
            // Without this check the subtraction below would wrap for a record shorter than its
            // MAC.
            if (body->size() < MacSize()) {
                return false;
            }
            size_t plain = body->size() - MacSize();
            Bytes mac = Mac(readMac, readSeq++, h[0], body->data(), plain);
            if (!std::equal(mac.begin(), mac.end(), body->begin() + long(plain))) {
                return false;
            }
            body->resize(plain);
        }
        return true;
    }

    Bytes Record(u8 type, Bytes body, bool corruptMac = false)
    {
        // The MAC covers the plaintext and is then encrypted with it. Both the sequence number and
        // the RC4 state move on with each record, so records must be sent in the order they were
        // built.
        if (writeKeyed) {
            Bytes mac = Mac(writeMac, writeSeq++, type, body.data(), body.size());
            if (corruptMac) {
                mac[0] ^= 1;
            }
            body.insert(body.end(), mac.begin(), mac.end());
            Rc4_Process(&writeCipher, body.data(), u32(body.size()), body.data());
        }
        // Sized once: an optimiser misreads insertions behind a short list.
        Bytes out(5 + body.size());
        out[0] = type;
        out[1] = 3;
        out[2] = 0;
        out[3] = u8(body.size() >> 8);
        out[4] = u8(body.size());
        std::copy(body.begin(), body.end(), out.begin() + 5);
        return out;
    }

    // Building a message also adds it to the running hashes, so each one must be built once, in
    // sending order, and a Finished value must be computed before its own message is built.
    Bytes Message(u8 type, const Bytes &body)
    {
        Bytes m(4 + body.size());
        m[0] = type;
        m[1] = u8(body.size() >> 16);
        m[2] = u8(body.size() >> 8);
        m[3] = u8(body.size());
        std::copy(body.begin(), body.end(), m.begin() + 4);
        Sha1_Update(&sha, m.data(), u32(m.size()));
        Digest_Md5Feed(&md5, m.data(), u32(m.size()));
        return m;
    }

    Bytes Derive(const Bytes &secret, const Bytes &a, const Bytes &b, size_t blocks)
    {
        Bytes out;
        for (size_t i = 0; i < blocks; i++) {
            // Each block is 16 bytes, the MD5 of the secret and a SHA-1 hash whose label grows
            // from "A" to "BB" to "CCC". Three blocks make the 48-byte master secret.
            Bytes inner = Digest(Cat({ Bytes(i + 1, u8('A' + i)), secret, a, b }), true);
            Bytes part = Digest(Cat({ secret, inner }), false);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    void MakeKeys()
    {
        size_t h = MacSize();
        // Two MAC secrets and two 16-byte keys are needed: with SHA-1 that is 2 * 20 + 32 = 72
        // bytes, rounded up to 5 blocks. The server's random comes first here but second when the
        // master secret is derived.
        Bytes k = Derive(master, serverRandom, clientRandom, (2 * h + 32 + 15) / 16);
        Bytes clientMac(k.begin(), k.begin() + long(h)), serverMac(k.begin() + long(h), k.begin() + long(2 * h));
        // The client's half of each pair is for reading and the server's for writing.
        readMac = clientMac;
        writeMac = serverMac;
        Rc4_Init(&readCipher, k.data() + 2 * h, 16);
        Rc4_Init(&writeCipher, k.data() + 2 * h + 16, 16);
    }

    Bytes Finished(const char *sender)
    {
        // The hashes are copied because finishing ends a context, while the running ones must go
        // on to take in later messages.
        Sha1Context s = sha;
        DigestMd5Context m = md5;
        Bytes pad1(48, 0x36), pad2(48, 0x5C);
        u8 inner[20], out[36];
        Digest_Md5Feed(&m, sender, 4);
        Digest_Md5Feed(&m, master.data(), 48);
        Digest_Md5Feed(&m, pad1.data(), 48);
        Digest_Md5Finish(inner, &m);
        Bytes md5Part = Digest(Cat({ master, pad2, Bytes(inner, inner + 16) }), false);
        Sha1_Update(&s, sender, 4);
        Sha1_Update(&s, master.data(), 48);
        Sha1_Update(&s, pad1.data(), 40);
        Sha1_Final(&s, inner);
        Bytes shaPart = Digest(Cat({ master, Bytes(pad2.begin(), pad2.begin() + 40), Bytes(inner, inner + 20) }), true);
        std::copy(md5Part.begin(), md5Part.end(), out);
        std::copy(shaPart.begin(), shaPart.end(), out + 16);
        return Bytes(out, out + 36);
    }

    bool SendChangeAndFinished()
    {
        // The ChangeCipherSpec record must be built before writeKeyed is set, as it still goes out
        // in the old state; the Finished after it is the first protected record, with sequence
        // number 0.
        Bytes ccs = Record(20, { 1 });
        writeKeyed = true;
        writeSeq = 0;
        Bytes fin = Finished("SRVR");
        if (script.badFinished) {
            // The bit is flipped before the record is built, so the MAC still matches and only the
            // Finished value is wrong.
            fin[3] ^= 1;
        }
        return SendRaw(Cat({ ccs, Record(22, Message(20, fin)) }));
    }

    bool ReadChangeAndFinished()
    {
        u8 type;
        Bytes body;
        if (!ReadRecord(&type, &body) || type != 20) {
            return false;
        }
        readKeyed = true;
        readSeq = 0;
        // The expected value is computed before the client's Finished joins the hashes. The
        // message is added afterwards because, in a full handshake, the server's own Finished
        // covers it. Its 40 bytes are a 4-byte header, 16 of MD5 and 20 of SHA-1.
        Bytes expected = Finished("CLNT");
        if (!ReadRecord(&type, &body) || type != 22 || body.size() != 40 || body[0] != 20 ||
            !std::equal(expected.begin(), expected.end(), body.begin() + 4)) {
            return false;
        }
        Sha1_Update(&sha, body.data(), 40);
        Digest_Md5Feed(&md5, body.data(), 40);
        return true;
    }

    // The whole handshake; true when established.
    bool Handshake()
    {
        u8 type;
        Bytes body;
        // The header takes 4 bytes, the version 2 and the random 32, so the session id's length is
        // at index 38 and the message needs at least 39 bytes.
        if (!ReadRecord(&type, &body) || type != 22 || body.size() < 39 || body[0] != 1) {
            return false;
        }
        Sha1_Update(&sha, body.data(), u32(body.size()));
        Digest_Md5Feed(&md5, body.data(), u32(body.size()));
        clientRandom.assign(body.begin() + 6, body.begin() + 38);
        offeredId.assign(body.begin() + 39, body.begin() + 39 + body[38]);
        suite = script.suite;
        serverRandom.resize(32);
        for (size_t i = 0; i < 32; i++) {
            // A fixed pattern (1, 8, 15 and so on when nothing has been sent) keeps runs
            // repeatable.
            serverRandom[i] = u8(i * 7 + 1 + sentBytes);
        }
        auto known = sessions->find(std::string(offeredId.begin(), offeredId.end()));
        resumed = script.allowResume && !offeredId.empty() && known != sessions->end();
        if (resumed) {
            id = offeredId;
            master = known->second;
        } else {
            id.assign(script.idLength, 0);
            for (size_t i = 0; i < id.size(); i++) {
                // The number of stored sessions shifts the pattern, so ids start at A0 with none
                // stored and at A3 with one.
                id[i] = u8(0xA0 + i + sessions->size() * 3);
            }
        }
        Bytes hello = Cat({ Bytes { 3, 0 }, serverRandom, Bytes { u8(id.size()) }, id,
            Bytes { u8(suite >> 8), u8(suite), 0 } });
        Bytes flight = Message(2, hello);
        if (script.serverHelloOnly) {
            // The trailing false reports that no session was established even when all the bytes
            // went out.
            return SendRaw(Record(22, flight)) && SendRaw(script.rawAfterHello) && false;
        }
        // A resumed session makes new keys from the old master secret and both new randoms. The
        // server sends its Finished first here, whereas in a full handshake the client does.
        if (resumed) {
            MakeKeys();
            return SendRaw(Record(22, flight)) && SendChangeAndFinished() && ReadChangeAndFinished();
        }
        if (script.changeCipherEarly) {
            return SendRaw(Cat({ Record(22, flight), Record(20, { 1 }) })) && false;
        }
        if (!script.skipCertificate) {
            Bytes list;
            for (const Bytes &c : script.chain) {
                // Each certificate has a 3-byte length in front, and so has the whole list: 700
                // bytes are written 00 02 BC.
                list.insert(list.end(), { u8(c.size() >> 16), u8(c.size() >> 8), u8(c.size()) });
                list.insert(list.end(), c.begin(), c.end());
            }
            Bytes certs = Cat({ Bytes { u8(list.size() >> 16), u8(list.size() >> 8), u8(list.size()) }, list });
            Bytes m = Message(11, certs);
            flight.insert(flight.end(), m.begin(), m.end());
        }
        if (script.requestCertificate) {
            // One certificate type, RSA signing, and an empty list of authorities.
            Bytes m = Message(13, { 1, 1, 0, 0 });
            flight.insert(flight.end(), m.begin(), m.end());
        }
        Bytes done = Message(14, {});
        flight.insert(flight.end(), done.begin(), done.end());
        if (!SendRaw(Record(22, flight))) {
            return false;
        }
        for (;;) {
            if (!ReadRecord(&type, &body)) {
                return false;
            }
            // Alerts are passed over and stay out of the hashes. Warning 41 is how an SSL 3.0
            // client says that it has no certificate.
            if (type == 21) {
                sawNoCertificate = body.size() == 2 && body[0] == 1 && body[1] == 41;
                continue;
            }
            break;
        }
        if (type != 22 || body.size() < 4 || body[0] != 16) {
            return false;
        }
        sawClientKeyExchange = true;
        Sha1_Update(&sha, body.data(), u32(body.size()));
        Digest_Md5Feed(&md5, body.data(), u32(body.size()));
        // SSL 3.0 puts the encrypted secret straight after the message header, with no length of
        // its own. The decrypted block has the full modulus size, and its last 48 bytes are the
        // pre-master secret.
        Bytes block = PrivateOp(*script.key, Bytes(body.begin() + 4, body.end()));
        Bytes pre(block.end() - 48, block.end());
        master = Derive(pre, clientRandom, serverRandom, 3);
        if (!id.empty()) {
            (*sessions)[std::string(id.begin(), id.end())] = master;
        }
        MakeKeys();
        return ReadChangeAndFinished() && SendChangeAndFinished();
    }

    // To be called after Handshake has returned true; before that the record would go out in
    // plain, and corruptMac would change nothing.
    bool SendData(const Bytes &data, bool corruptMac = false)
    {
        return SendRaw(Record(23, data, corruptMac));
    }
};

} // namespace ssltest
