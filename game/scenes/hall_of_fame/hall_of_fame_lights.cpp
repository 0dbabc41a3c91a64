/*
 * Builds two display lists, one of light beams and one of falling confetti, and sends each when
 * its draw function is called. For the beams, one task opens the list, a task for each beam
 * appends a quad, and another closes the list; priorities 3, 4 and 5 give them that order.
 * Deleting the lights frees their records at once, while the tasks remove themselves on their next
 * run, so a new set has to wait for HallOfFameLights_AllEnded. The confetti needs a single task,
 * which moves the pieces and writes the whole list once started.
 */
#include "game/scenes/hall_of_fame/hall_of_fame_lights.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "g3/g3_commands.h"
#include "g3/g3_display_list.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"
#include "mi/mi_command_list.h"

#include <cstring>

namespace {

constexpr u32 kHeap = HALL_OF_FAME_HEAP;
constexpr u32 kQuads = 1;
constexpr u32 kModulate = 0;
constexpr u32 kCullBack = 2;
constexpr u32 kCullNone = 3;
constexpr u32 kDmaChannel = 0;
// Angles are degrees with 12 fraction bits: 170 * 4096 is 0xAA000, the first value above this
// limit.
constexpr s32 kSwingTop = 0xA9FFF;    // past 170 degrees the beam turns back
constexpr s32 kSwingBottom = 0xA000;  // at 10 degrees or less
constexpr s16 kBaseY = -4096;
constexpr s16 kBaseHalfWidth = 80;
constexpr s16 kTopHalfWidth = 576;
// Lengths take 4096 as 1.0, so a beam is 2.5 long.
constexpr s32 kReach = 10'240;

struct BeamLook {
    u16 colour;
    s32 speed;
};
// Indexed by the order of the AddBeam calls. A speed of 3072 is 0.75 degrees a run; the last two
// beams have speed 0 and keep the angle they are given.
constexpr BeamLook kBeamLooks[HALL_OF_FAME_BEAMS] = { { 0x33FF, 3072 }, { 0x43FF, 2816 }, { 0x239F, 2560 },
    { 0x33FF, 3072 }, { 0x43FF, 2816 }, { 0x239F, 2560 }, { 0x33FF, 0 }, { 0x33FF, 0 } };

struct Lights;

struct Beam {
    Lights *lights;
    s32 angle;
    s32 speed;
    u16 colour;
    u32 index;
    s16 x;
    FixedVec3Short corners[4]; // base left, base right, top left, top right
};

struct Lights {
    DisplayListWriter writer;
    u8 list[HALL_OF_FAME_BEAM_LIST_BYTES];
    u32 length;
    SysTask *finishTask;
    u32 beamCount;
    Beam *beams[HALL_OF_FAME_BEAMS];
    SysTask *beamTasks[HALL_OF_FAME_BEAMS];
    void *demo;
};

// Outside the records: the tasks read them after the records are freed.
u32 sAlive = 1;
// Tasks that have not ended yet: 2 after Create and one more for each beam, so 8 with six beams.
// After Delete it falls back to 0 as each task runs once more.
u32 sLiveTasks = 0;

// A task of a deleted set ends without touching its record.
bool EndedWhenDead(SysTask *task)
{
    if (sAlive != 0) {
        return false;
    }
    if (sLiveTasks > 0) {
        sLiveTasks--;
    }
    SysTask_Remove(task);
    return true;
}

// Starts the list again from its first byte on each run, so the beam tasks that follow append to a
// fresh list.
void BeginList(SysTask *task, void *data)
{
    if (EndedWhenDead(task)) {
        return;
    }
    auto *lights = static_cast<Lights *>(data);
    GX_BeginMakeDisplayList(&lights->writer, lights->list, sizeof lights->list);
    DisplayListWriter_AppendMaterialDiffAmb(&lights->writer, 0x7FFF, 0x4210, 0);
    DisplayListWriter_AppendMaterialSpecEmi(&lights->writer, 0x4210, 0, 0);
}

void SwingBeam(Beam *beam)
{
    beam->angle += beam->speed;
    // Each limit is tested only in the direction of travel, so a beam past it is not turned twice.
    // At speed 3072, 695296 becomes 698368 (170.5 degrees) and the speed flips; the next run is
    // back at 695296 and goes on down.
    if ((beam->speed > 0 && beam->angle > kSwingTop) || (beam->speed <= 0 && beam->angle <= kSwingBottom)) {
        beam->speed = -beam->speed;
    }
    // The swing keeps the angle inside 0-179 degrees; the clamp keeps a
    // damaged one inside the table.
    s32 degrees = beam->angle >> 12;
    degrees = degrees < 0 ? 0 : degrees > 359 ? 359 : degrees;
    const s32 dx = FX_Mul(Math_CosDegreesInRange(static_cast<u16>(degrees)), kReach);
    const s32 dy = FX_Mul(Math_SinDegreesInRange(static_cast<u16>(degrees)), kReach);
    // At 90 degrees dx is 0 and dy is 10240, so the top edge lies at y 6144, from x - 576 to x +
    // 576. The sums fit 16 bits while the beam's x stays within 21951 of zero.
    beam->corners[2] = { static_cast<s16>(beam->x + dx - kTopHalfWidth), static_cast<s16>(dy + kBaseY), 0 };
    beam->corners[3] = { static_cast<s16>(beam->x + dx + kTopHalfWidth), static_cast<s16>(dy + kBaseY), 0 };
}

void BeamTask(SysTask *task, void *data)
{
    if (EndedWhenDead(task)) {
        return;
    }
    auto *beam = static_cast<Beam *>(data);
    SwingBeam(beam);
    DisplayListWriter *w = &beam->lights->writer;
    // Each beam has its own polygon ID because the hardware does not blend translucent polygons of
    // the same ID over one another. No light is enabled, so the vertex colour below is what shows.
    DisplayListWriter_AppendPolygonAttr(w, 0, kModulate, kCullBack, beam->index, 16, 0);
    DisplayListWriter_AppendBegin(w, kQuads);
    DisplayListWriter_AppendColor(w, beam->colour);
    // The corners are stored left then right for each edge; swapping the last two walks round the
    // outline, where 0, 1, 2, 3 would give a crossed quad.
    for (u32 corner : { 0u, 1u, 3u, 2u }) {
        const FixedVec3Short &v = beam->corners[corner];
        DisplayListWriter_AppendVertex(w, v.x, v.y, v.z);
    }
    DisplayListWriter_AppendEnd(w);
}

// The length is known only once the list is closed, so this has to run after the last beam task.
void FinishList(SysTask *task, void *data)
{
    if (EndedWhenDead(task)) {
        return;
    }
    auto *lights = static_cast<Lights *>(data);
    lights->length = GX_EndMakeDisplayList(&lights->writer);
}

// The handle is the begin task, whose data is the Lights record. After Delete the flag gives null
// before that freed record can be reached.
Lights *LightsOf(SysTask *task)
{
    return task != nullptr && sAlive != 0 ? static_cast<Lights *>(SysTask_GetData(task)) : nullptr;
}

struct Piece {
    u32 colour;
    FixedVec3Short corners[4];
    u16 angles[3];
    u16 speeds[3];
    FixedMtx44 matrix;
};

struct Confetti {
    u32 started;
    u32 ready;
    Piece pieces[HALL_OF_FAME_CONFETTI_PIECES];
    DisplayListWriter writer;
    u8 list[HALL_OF_FAME_CONFETTI_LIST_BYTES];
    u32 length;
    SysTask *task;
};

constexpr u16 kPieceColours[8] = { 0x5790, 0x761F, 0x7D08, 0x7FE6, 0x03FF, 0x03E9, 0x025F, 0x7C16 };
constexpr s16 kPieceCorners[4][2] = { { -156, -205 }, { 156, -205 }, { 156, 205 }, { -156, 205 } };
constexpr s16 kFall = 85;
constexpr s16 kBottom = -4095;
constexpr s16 kRise = 8'192;

// Takes 16 random numbers a piece: 3 for the place, 12 in the corner loop and 1 for the turns.
// Another count would change all the pieces after it.
void MakePiece(Piece *piece, u32 i)
{
    piece->colour = kPieceColours[i % 8];
    const u16 r1 = Random_Next();
    const u16 r2 = Random_Next();
    const u16 r3 = Random_Next();
    // x runs from -4096 to 4095, y from 4096 to 12287 and z from -328 to 327; the spread in y lets
    // the pieces come down at different times.
    const s16 base[3] = { static_cast<s16>((r1 & 0x1FFF) - 4096), static_cast<s16>((r2 & 0x1FFF) + 4096),
        static_cast<s16>(static_cast<s32>(r3 % 656) - 328) };
    for (u32 j = 0; j < 4; ++j) {
        piece->corners[j] = { static_cast<s16>(base[0] + kPieceCorners[j][0]),
            static_cast<s16>(base[1] + kPieceCorners[j][1]), base[2] };
        for (u32 a = 0; a < 3; ++a) {
            piece->angles[a] = 0;
            // Drawn again for each corner, so the last of the four draws stays: 512 to 1023 of
            // 65536 a turn, about 2.8 to 5.6 degrees a run.
            piece->speeds[a] = static_cast<u16>((Random_Next() & 0x1FF) + 0x200);
        }
        FX_Mtx44Identity(&piece->matrix);
    }
    // Advances the angles by 0 to 7 runs, so the pieces do not all start flat.
    const u32 turns = Random_Next() & 7;
    for (u32 n = 0; n < turns; ++n) {
        for (u32 a = 0; a < 3; ++a) {
            piece->angles[a] = static_cast<u16>(piece->angles[a] + piece->speeds[a]);
        }
    }
}

void Rotate(FixedMtx44 *m, void (*rotation)(FixedMtx44 *, s32, s32), u16 angle)
{
    // The table holds 4096 sine and cosine pairs a turn, so the low 4 bits drop out: 0x4000, a
    // quarter turn, gives pair 1024.
    const u32 i = angle >> 4;
    FixedMtx44 r;
    rotation(&r, FX_SinCosTable[i * 2], FX_SinCosTable[i * 2 + 1]);
    FixedMtx44 out;
    // With the translation in row 3, the rotation on the left acts on a vertex first, so the piece
    // turns about its own place and not about the origin.
    FX_Mtx44Concat(&r, m, &out);
    *m = out;
}

void MovePiece(Piece *piece)
{
    // Corner 3 leads and the others follow it; 410 is the height of a piece, 205 twice. A y of
    // -4050 falls to -4135, under the bottom, and comes back at 4057.
    s16 y = static_cast<s16>(piece->corners[3].y - kFall);
    if (y < kBottom) {
        y = static_cast<s16>(y + kRise);
    }
    piece->corners[3].y = y;
    piece->corners[0].y = static_cast<s16>(y - 410);
    piece->corners[1].y = static_cast<s16>(y - 410);
    piece->corners[2].y = y;
    for (u32 a = 0; a < 3; ++a) {
        piece->angles[a] = static_cast<u16>(piece->angles[a] + piece->speeds[a]);
    }
    FX_Mtx44Identity(&piece->matrix);
    // Corner 0 becomes the centre of the drawn quad, since AppendPiece sends corners measured from
    // the middle.
    piece->matrix.m[3][0] = piece->corners[0].x;
    piece->matrix.m[3][1] = piece->corners[0].y;
    piece->matrix.m[3][2] = piece->corners[0].z;
    Rotate(&piece->matrix, FX_Mtx44RotX, piece->angles[0]);
    Rotate(&piece->matrix, FX_Mtx44RotY, piece->angles[1]);
    Rotate(&piece->matrix, FX_Mtx44RotZ, piece->angles[2]);
}

void AppendPiece(DisplayListWriter *w, const Piece &piece, const FixedVec3Short &light0, const FixedVec3Short &light1)
{
    const u16 colour = static_cast<u16>(piece.colour);
    DisplayListWriter_AppendLightColor(w, 0, 0x2D6B);
    DisplayListWriter_AppendLightColor(w, 1, colour);
    // Light 1 takes the piece's own colour, so the light settings have to be sent again for each
    // piece.
    DisplayListWriter_AppendLightVector(w, 0, light0.x, light0.y, light0.z);
    // The hardware turns a light vector by the matrix current when it is sent. Sent before the
    // piece's matrix is loaded, the lights do not spin with the piece.
    DisplayListWriter_AppendLightVector(w, 1, light1.x, light1.y, light1.z);
    DisplayListWriter_AppendMaterialSpecEmi(w, 0x7FFF, colour, 0);
    DisplayListWriter_AppendPushMatrix(w);
    // Loading replaces the current matrix, so the push before and the pop after are what keep it
    // for the next piece.
    DisplayListWriter_AppendLoadMatrix44(w, &piece.matrix);
    DisplayListWriter_AppendBegin(w, kQuads);
    DisplayListWriter_AppendNormal(w, 0, 0, -4095);
    for (const auto &corner : kPieceCorners) {
        DisplayListWriter_AppendVertex(w, corner[0], corner[1], 0);
    }
    DisplayListWriter_AppendEnd(w);
    DisplayListWriter_AppendPopMatrix(w, 1);
}

void ConfettiTask(SysTask *, void *data)
{
    auto *confetti = static_cast<Confetti *>(data);
    if (confetti->started == 0) {
        return;
    }
    DisplayListWriter *w = &confetti->writer;
    GX_BeginMakeDisplayList(w, confetti->list, sizeof confetti->list);
    // Nothing is culled, because a tumbling piece also shows its back.
    DisplayListWriter_AppendPolygonAttr(w, 0x3, kModulate, kCullNone, 63, 31, 0);
    DisplayListWriter_AppendMaterialDiffAmb(w, 0x5294, 0, 0);
    FixedVec3Short light0;
    FixedVec3Short light1;
    const FixedVec3Short down { 0, 4095, -4095 };
    const FixedVec3Short up { 0, -4095, 4095 };
    FX_VecNormalize16(&down, &light0);
    FX_VecNormalize16(&up, &light1);
    for (Piece &piece : confetti->pieces) {
        MovePiece(&piece);
        AppendPiece(w, piece, light0, light1);
    }
    confetti->length = GX_EndMakeDisplayList(w);
    // A list that exactly fills the buffer already trips this, so more pieces or commands need a
    // larger HALL_OF_FAME_CONFETTI_LIST_BYTES.
    if (confetti->length > HALL_OF_FAME_CONFETTI_LIST_BYTES - 1) {
        Debug_AssertFailed();
    }
    confetti->ready = 1;
}

Confetti *ConfettiOf(SysTask *task)
{
    return task != nullptr ? static_cast<Confetti *>(SysTask_GetData(task)) : nullptr;
}

} // namespace

SysTask *HallOfFameLights_Create(void *demo)
{
    if (sLiveTasks != 0) {
        // The first set's tasks would run on with the new set's flag.
        Debug_AssertFailed();
        return nullptr;
    }
    auto *lights = static_cast<Lights *>(Heap_AllocFromHead(kHeap, sizeof(Lights)));
    if (lights == nullptr) {
        return nullptr;
    }
    std::memset(lights, 0, sizeof *lights);
    lights->demo = demo;
    lights->finishTask = SysTask_CreateOnIrqList(FinishList, lights, 5);
    SysTask *begin = SysTask_CreateOnIrqList(BeginList, lights, 3);
    // The tasks are not counted yet, so on failure they are removed by hand and the record is
    // freed here.
    if (lights->finishTask == nullptr || begin == nullptr) {
        for (SysTask *task : { lights->finishTask, begin }) {
            if (task != nullptr) {
                SysTask_Remove(task);
            }
        }
        Heap_Free(lights);
        return nullptr;
    }
    sAlive = 1;
    sLiveTasks = 2;
    return begin;
}

// Does nothing when the set is full or memory or a task is lacking. The count goes up last, so a
// failed call leaves its index and look to the next beam.
void HallOfFameLights_AddBeam(SysTask *task, s16 x, s32 angle)
{
    Lights *lights = LightsOf(task);
    if (lights == nullptr || lights->beamCount >= HALL_OF_FAME_BEAMS) {
        return;
    }
    auto *beam = static_cast<Beam *>(Heap_AllocFromHead(kHeap, sizeof(Beam)));
    if (beam == nullptr) {
        return;
    }
    const u32 index = lights->beamCount;
    *beam = Beam {};
    beam->lights = lights;
    beam->angle = angle;
    beam->speed = kBeamLooks[index].speed;
    beam->colour = kBeamLooks[index].colour;
    beam->index = index;
    beam->x = x;
    beam->corners[0] = { static_cast<s16>(x - kBaseHalfWidth), kBaseY, 0 };
    beam->corners[1] = { static_cast<s16>(x + kBaseHalfWidth), kBaseY, 0 };
    SysTask *beamTask = SysTask_CreateOnIrqList(BeamTask, beam, 4);
    if (beamTask == nullptr) {
        Heap_Free(beam);
        return;
    }
    lights->beams[index] = beam;
    lights->beamTasks[index] = beamTask;
    lights->beamCount++;
    sLiveTasks++;
}

void HallOfFameLights_Draw(SysTask *task)
{
    Lights *lights = LightsOf(task);
    if (lights == nullptr) {
        return;
    }
    GX_PushMatrix();
    GX_SendCommandList(kDmaChannel, lights->list, lights->length);
    GX_PopMatrix(1);
}

void HallOfFameLights_Delete(SysTask *task)
{
    Lights *lights = LightsOf(task);
    if (lights == nullptr) {
        return;
    }
    // Cleared before the first free, so a task that runs from here on leaves before it reads its
    // record. It also makes a second Delete do nothing.
    sAlive = 0;
    for (u32 i = 0; i < lights->beamCount; ++i) {
        Heap_Free(lights->beams[i]);
    }
    Heap_Free(lights);
}

bool HallOfFameLights_AllEnded()
{
    return sLiveTasks == 0;
}

// The angle keeps its 12 fraction bits, so 90 degrees reads as 0x5A000; a missing beam gives 0.
s32 HallOfFameLights_GetBeamAngle(SysTask *task, u32 beam)
{
    Lights *lights = LightsOf(task);
    return lights != nullptr && beam < lights->beamCount ? lights->beams[beam]->angle : 0;
}

u32 HallOfFameLights_GetListLength(SysTask *task)
{
    Lights *lights = LightsOf(task);
    return lights != nullptr ? lights->length : 0;
}

SysTask *HallOfFameConfetti_Create(void *)
{
    auto *confetti = static_cast<Confetti *>(Heap_AllocFromHead(kHeap, sizeof(Confetti)));
    if (confetti == nullptr) {
        return nullptr;
    }
    std::memset(confetti, 0, sizeof *confetti);
    // The fixed seed makes the same confetti each time. One number drawn beforehand becomes the
    // seed afterwards, so later random numbers do not follow from the fixed seed.
    const u16 held = Random_Next();
    Random_SetSeed(HALL_OF_FAME_CONFETTI_SEED);
    for (u32 i = 0; i < HALL_OF_FAME_CONFETTI_PIECES; ++i) {
        MakePiece(&confetti->pieces[i], i);
    }
    Random_SetSeed(held);
    GX_SetMatrixMode(2);
    confetti->task = SysTask_Create(ConfettiTask, confetti, 2);
    if (confetti->task == nullptr) {
        Heap_Free(confetti);
        return nullptr;
    }
    return confetti->task;
}

void HallOfFameConfetti_Start(SysTask *task)
{
    if (Confetti *confetti = ConfettiOf(task)) {
        confetti->started = 1;
    }
}

// Each finished list is sent once: a second call before the task has run again draws nothing.
void HallOfFameConfetti_Draw(SysTask *task)
{
    Confetti *confetti = ConfettiOf(task);
    if (confetti == nullptr || confetti->ready == 0) {
        return;
    }
    GX_PushMatrix();
    GX_SendCommandList(kDmaChannel, confetti->list, confetti->length);
    GX_PopMatrix(1);
    confetti->ready = 0;
}

void HallOfFameConfetti_Delete(SysTask *task)
{
    Confetti *confetti = ConfettiOf(task);
    if (confetti == nullptr) {
        return;
    }
    // The task goes before its record, and the record's address was read while the task still
    // existed.
    SysTask_Remove(task);
    Heap_Free(confetti);
}

u32 HallOfFameConfetti_GetListLength(SysTask *task)
{
    Confetti *confetti = ConfettiOf(task);
    return confetti != nullptr ? confetti->length : 0;
}
