/*
 * Builds, scrambles and checks packets, and runs one transfer at a time as a small state machine.
 * A sender alternates between sending and waiting until a good answer completes it; a receiver
 * waits for data, then answers several times and completes. The step functions act once per frame
 * and the receive handler once per incoming packet, and they hand over to each other through the
 * phase and the received packet's status byte. Nothing here locks, so the caller must serialise
 * them.
 */
#include "game/online/companion/companion_packet.h"

#include "math/math_rand.h"

#include <cstring>

namespace {

constexpr u8 kScrambledMode = 1;
constexpr u8 kSendInterval = 60;
constexpr u8 kAcknowledgements = 4;

u32 ReadLe24(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16;
}

bool IsScrambled(const u8 *packet)
{
    // Byte 1 holds the mode in its upper four bits and the protocol version in its lower four.
    return (packet[1] >> 4) == kScrambledMode;
}

// XORs `count` little-endian words with the generator's keystream: two
// successive outputs make one word, the first in the upper half.
void CompanionLink_Scramble(MathRand32Context *random, u8 *words, u32 count)
{
    // XOR undoes itself, so the same call scrambles and unscrambles, provided the seed and the
    // word order match. Outputs 0x1122 and 0x3344 make the key 0x11223344, applied as 44 33 22 11.
    for (u32 w = 0; w < count; ++w) {
        const u32 high = MathRand32_Next(random, 0);
        const u32 low = MathRand32_Next(random, 0);
        const u32 key = high << 16 | low;
        u8 *p = words + w * 4;
        p[0] ^= static_cast<u8>(key);
        p[1] ^= static_cast<u8>(key >> 8);
        p[2] ^= static_cast<u8>(key >> 16);
        p[3] ^= static_cast<u8>(key >> 24);
    }
}

// The parent speaks our protocol at a version we understand.
bool IsOwnProtocol(const u8 *beaconInfo, const u8 *packet)
{
    return packet[0] == beaconInfo[0] && (packet[1] & 0x0F) <= (beaconInfo[1] & 0x0F);
}

// Copies a received packet into the transfer's buffer and judges it once;
// 0 when it is to be ignored.
s32 TakePacket(CompanionTransfer *transfer, const u8 *beaconInfo, const u8 *bytes, u32 length)
{
    if (bytes == nullptr || length < COMPANION_HEADER_SIZE || length > COMPANION_PACKET_BUFFER_SIZE) {
        return 0;
    }
    u8 *packet = transfer->receivePacket;
    // Unscrambling works in place, so it runs on this copy. The copy also replaces the status byte
    // that CompanionLink_ReceiveStep reads, which is why callers test the phase first.
    std::memcpy(packet, bytes, length);
    if (!IsOwnProtocol(beaconInfo, packet) || !CompanionLink_UnscramblePacket(packet, length)) {
        return 0;
    }
    // The kind lies in the scrambled part, so it can be compared only now.
    return packet[8] == transfer->kind;
}

u16 CheckWord(const u8 *packet)
{
    return static_cast<u16>(packet[10] | packet[11] << 8);
}

void SendPacket(const CompanionTransfer *transfer, const CompanionPacketIo *io, const u8 *source, u32 length,
                u8 status)
{
    const u32 size = CompanionLink_BuildPacket(io->beaconInfo, transfer->sendPacket, source, length, status,
                                               transfer->kind, io->newSeed(io->user));
    io->sendMp(io->user, transfer->sendPacket, size);
}

}

u32 CompanionLink_BuildPacket(const u8 *beaconInfo, u8 *packet, const u8 *source, u32 length, u8 status, u8 kind,
                              u16 seed)
{
    // Done before the seed is stored, so both sides start the generator from the same odd value.
    seed |= 1;
    packet[0] = beaconInfo[0];
    packet[1] = beaconInfo[1];
    packet[2] = static_cast<u8>(seed);
    packet[3] = static_cast<u8>(seed >> 8);
    packet[4] = beaconInfo[4];
    packet[5] = beaconInfo[5];
    packet[6] = 0;
    packet[7] = 0;
    packet[8] = kind;
    packet[9] = status;
    packet[10] = 0;
    packet[11] = 0;
    packet[12] = static_cast<u8>(COMPANION_HEADER_SIZE);
    packet[13] = static_cast<u8>(length);
    packet[14] = static_cast<u8>(length >> 8);
    packet[15] = static_cast<u8>(length >> 16);
    if (length > 0) {
        std::memcpy(packet + COMPANION_HEADER_SIZE, source, length);
    }
    // Comes last because it covers the header from byte 4 on as well as the payload.
    CompanionLink_ScramblePacket(packet, length);
    return COMPANION_HEADER_SIZE + length;
}

void CompanionLink_ScramblePacket(u8 *packet, u32 length)
{
    if (!IsScrambled(packet)) {
        return;
    }
    MathRand32Context random;
    MathRand32_Init(&random, static_cast<u32>(packet[2] | packet[3] << 8));
    // The first four bytes stay plain, as the receiver needs the mode and the seed from them. Only
    // whole words are covered: a length of 10 gives 22 / 4 = 5 words, leaving the last two payload
    // bytes plain.
    CompanionLink_Scramble(&random, packet + 4, (12 + length) / 4);
}

s32 CompanionLink_UnscramblePacket(u8 *packet, u32 received)
{
    if (received < COMPANION_HEADER_SIZE) {
        return 0;
    }
    MathRand32Context random;
    const bool scrambled = IsScrambled(packet);
    if (scrambled) {
        MathRand32_Init(&random, static_cast<u32>(packet[2] | packet[3] << 8));
        // The header is undone first because it holds the payload length. The generator then
        // carries on into the payload, matching the sender's single pass.
        CompanionLink_Scramble(&random, packet + 4, 3);
    }
    // The declared lengths are only trusted once they fit what arrived.
    const u32 payload = ReadLe24(packet + 13);
    if (packet[12] != COMPANION_HEADER_SIZE || payload > received - COMPANION_HEADER_SIZE) {
        return 0;
    }
    if (scrambled) {
        CompanionLink_Scramble(&random, packet + COMPANION_HEADER_SIZE, payload / 4);
    }
    return 1;
}

// The first packet goes out on the next step, since the timer counts only while waiting for an
// answer. `source` is kept as a pointer and read again for each repeat, so it must outlive the
// transfer.
void CompanionLink_StartSendTransfer(CompanionTransfer *transfer, u8 kind, const u8 *source, u32 expectedLength,
                                     u8 timer)
{
    transfer->source = source;
    transfer->expectedLength = expectedLength;
    transfer->mode = COMPANION_MODE_SEND;
    transfer->phase = COMPANION_PHASE_SEND;
    transfer->timer = timer;
    transfer->acksLeft = 0;
    transfer->kind = kind;
}

s32 CompanionLink_StartReceiveTransfer(CompanionTransfer *transfer, u8 *destination, u32 length, u8 kind)
{
    // A refused request leaves the current transfer untouched.
    if (kind > COMPANION_KIND_LAST_RECEIVABLE || destination == nullptr) {
        return 0;
    }
    transfer->destination = destination;
    transfer->expectedLength = length;
    transfer->mode = COMPANION_MODE_RECEIVE;
    transfer->phase = COMPANION_PHASE_WAIT_DATA;
    transfer->timer = 120;
    transfer->acksLeft = 0;
    transfer->kind = kind;
    return 1;
}

void CompanionLink_SendStep(CompanionTransfer *transfer, const CompanionPacketIo *io)
{
    if (transfer->mode != COMPANION_MODE_SEND) {
        return;
    }
    if (transfer->phase == COMPANION_PHASE_WAIT_ACK) {
        if (transfer->timer > 0) {
            // Set to 60 after a send, the timer reaches 0 on the sixtieth step, which sends again
            // at once. There is no limit on repeats; giving up is the caller's task.
            --transfer->timer;
        }
        if (transfer->timer != 0) {
            return;
        }
        transfer->phase = COMPANION_PHASE_SEND;
    }
    if (transfer->phase == COMPANION_PHASE_SEND) {
        // The full payload size is sent whatever `expectedLength` says, so the source must hold
        // that many bytes.
        SendPacket(transfer, io, transfer->source, COMPANION_PAYLOAD_SIZE, COMPANION_STATUS_DATA);
        transfer->phase = COMPANION_PHASE_WAIT_ACK;
        transfer->timer = kSendInterval;
    }
}

void CompanionLink_ReceiveStep(CompanionTransfer *transfer, const CompanionPacketIo *io)
{
    if (transfer->mode != COMPANION_MODE_RECEIVE || transfer->phase != COMPANION_PHASE_SEND) {
        return;
    }
    if (transfer->receivePacket[9] != COMPANION_STATUS_GOOD) {
        SendPacket(transfer, io, nullptr, 0, COMPANION_STATUS_BAD);
        return;
    }
    // From 4, four steps each send one acknowledgement and the fifth completes the transfer. The
    // repeats cover an acknowledgement lost on the way.
    if (transfer->acksLeft == 0) {
        transfer->phase = COMPANION_PHASE_DONE;
        return;
    }
    --transfer->acksLeft;
    SendPacket(transfer, io, nullptr, 0, COMPANION_STATUS_GOOD);
}

void CompanionLink_HandleReceived(CompanionTransfer *transfer, const u8 *beaconInfo, const u8 *bytes, u32 length)
{
    if (transfer->mode == COMPANION_MODE_SEND) {
        if (transfer->phase != COMPANION_PHASE_WAIT_ACK || !TakePacket(transfer, beaconInfo, bytes, length)) {
            return;
        }
        const u8 *packet = transfer->receivePacket;
        // Any status but BAD counts as an acknowledgement if the check word is zero. Otherwise the
        // next step sends again without waiting out the timer.
        const bool good = CheckWord(packet) == 0 && packet[9] != COMPANION_STATUS_BAD;
        transfer->phase = good ? COMPANION_PHASE_DONE : COMPANION_PHASE_SEND;
        return;
    }
    // The phase is tested before TakePacket runs, so a late duplicate cannot overwrite the verdict
    // while the answers go out.
    if (transfer->mode != COMPANION_MODE_RECEIVE || transfer->phase != COMPANION_PHASE_WAIT_DATA ||
        transfer->acksLeft != 0 || !TakePacket(transfer, beaconInfo, bytes, length)) {
        return;
    }
    u8 *packet = transfer->receivePacket;
    transfer->phase = COMPANION_PHASE_SEND;
    if (CheckWord(packet) != 0) {
        packet[9] = COMPANION_STATUS_BAD;
        return;
    }
    // A longer payload than expected is cut to the destination.
    u32 payload = ReadLe24(packet + 13);
    if (payload > transfer->expectedLength) {
        payload = transfer->expectedLength;
    }
    // A shorter payload is accepted too and leaves the rest of the destination as it was.
    std::memcpy(transfer->destination, packet + COMPANION_HEADER_SIZE, payload);
    // From here on byte 9 is this side's verdict for CompanionLink_ReceiveStep, no longer the
    // sender's status.
    packet[9] = COMPANION_STATUS_GOOD;
    transfer->acksLeft = kAcknowledgements;
}

bool CompanionLink_TransferHasData(const CompanionTransfer *transfer)
{
    // True once the first acknowledgement is out, with 3 left, and false again when the phase
    // becomes DONE.
    return transfer->mode == COMPANION_MODE_RECEIVE && transfer->phase == COMPANION_PHASE_SEND &&
           transfer->receivePacket[9] == COMPANION_STATUS_GOOD && transfer->acksLeft <= 3;
}
