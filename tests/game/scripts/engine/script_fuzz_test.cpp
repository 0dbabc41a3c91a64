// Random command streams against the engine: random bytes, and built
// opcodes with random operands, slots and offsets, each run as a field task
// to a frame cap and as a run at once. Nothing may fault or hang, and heap
// 11 must come back to where it started after every stream. Later command
// groups add their opcodes to kOperandShapes.
#include "game/data/trainers/trainer_data.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_session.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/union/union_room.h"
#include "game/menu_screens/shop/shop.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/facilities/script_commands_facility.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/system/input/input.h"
#include "script_fixture.h"
#include "support/archive_builder.h"
#include "support/creature_data_tree.h"
#include "support/link_seam.h"
#include "support/title_data_tree.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/tower_archive_builder.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// Each shard is one parameterised test, so 10 shards of 10000 streams give 100000 streams in a
// full run. The shard number seeds every generator, so another shard means other streams, not more
// of the same.
constexpr u32 kShards = 10;
constexpr u32 kStreamsPerShard = 10000;
// Frames a stream gets as a field task before the test starts closing what it left open. Most of
// the cost of a shard scales with this number.
constexpr int kFrameCap = 6;
// Frames allowed after the script run was told to end. A task that outlasts them fails the stream.
constexpr int kChildFrameCap = 32;
constexpr u16 kFirstScript = 9100; // file 0, index = id - 9100

// Operand words of an opcode: 'b' byte, 'h' u16, 'w' u32, 'o' offset,
// 'v' value, 'r' var, 'g' register, 'c' condition, 'f' flag, 's' script id.
struct Shape {
    // Written as two bytes, low byte first.
    u16 opcode;
    // One letter for each operand, in the order they follow the opcode. b, g and c take one byte;
    // h, v, r, f, s and t take two; w and o take four. The letter t stands for a sub-command of
    // 477. A letter the switch in MakeCommands has no case for writes nothing.
    const char *operands;
};
// Entries are drawn with equal chance, so a repeated entry is drawn more often: 477 stands three
// times for three times the share. The widths have to agree with what the command reads. If they
// don't, the commands after it are decoded out of step and the stream is little better than random
// bytes.
constexpr Shape kOperandShapes[] = {
    { 0, "" }, { 1, "" }, { 2, "" }, { 3, "hr" }, { 4, "gb" }, { 5, "gw" }, { 6, "gw" }, { 7, "wb" }, { 8, "wg" },
    { 9, "gg" }, { 10, "ww" }, { 11, "gg" }, { 12, "gb" }, { 13, "gw" }, { 14, "wg" }, { 15, "wb" }, { 16, "ww" },
    { 17, "rh" }, { 18, "rr" }, { 19, "s" }, { 20, "s" }, { 21, "" }, { 22, "o" }, { 23, "bo" }, { 24, "bo" },
    { 25, "bo" }, { 26, "o" }, { 27, "" }, { 28, "co" }, { 29, "co" }, { 30, "f" }, { 31, "f" }, { 32, "f" },
    { 33, "rr" }, { 34, "r" }, { 35, "v" }, { 36, "v" }, { 37, "v" }, { 38, "rv" }, { 39, "rv" }, { 40, "rh" },
    { 41, "rr" }, { 42, "rv" }, { 156, "" }, { 157, "" }, { 158, "" }, { 159, "" }, { 244, "h" }, { 245, "h" },
    { 247, "" }, { 290, "" }, { 505, "v" },
    { 153, "rvv" }, { 154, "rv" }, { 281, "r" }, { 282, "vr" }, { 375, "r" }, { 408, "rr" }, { 409, "rr" },
    { 410, "r" }, { 411, "rv" }, { 413, "r" }, { 441, "rv" }, { 442, "vv" }, { 443, "vv" }, { 448, "rv" },
    { 456, "rv" },
    { 458, "rvv" }, { 494, "rv" }, { 496, "v" }, { 502, "rv" }, { 583, "r" }, { 584, "rrv" }, { 632, "rv" },
    { 641, "vvr" }, { 695, "r" }, { 715, "rv" }, { 733, "rv" }, { 753, "vv" }, { 773, "vr" }, { 796, "rv" },
    { 815, "vr" }, { 412, "r" }, { 530, "rv" }, { 531, "rv" }, { 558, "rv" }, { 559, "r" }, { 560, "rvv" },
    { 750, "vrrr" }, { 767, "vr" }, { 771, "rr" }, { 823, "vr" }, { 150, "vvvr" }, { 151, "vv" }, { 152, "vvv" },
    { 457, "vv" }, { 503, "rv" }, { 561, "vv" }, { 745, "vvv" }, { 768, "" }, { 769, "rrr" }, { 772, "vvvv" },
    { 797, "r" }, { 798, "vr" },
    { 741, "vvr" }, { 742, "vvr" }, { 746, "vr" }, { 747, "v" }, { 748, "bbvr" }, { 749, "" },
    { 734, "vvrrr" }, { 804, "bbbbrr" }, { 805, "r" }, { 806, "r" },
    { 333, "r" }, { 334, "" }, { 335, "" }, { 438, "r" }, { 439, "rv" }, { 440, "rv" }, { 449, "vr" },
    { 450, "v" }, { 451, "vvv" }, { 452, "vvv" }, { 462, "" }, { 563, "rv" }, { 564, "r" }, { 570, "rrv" },
    { 582, "r" }, { 591, "rrrv" }, { 610, "vr" }, { 611, "v" }, { 612, "r" }, { 616, "r" }, { 619, "r" },
    { 622, "r" }, { 658, "br" }, { 679, "vr" }, { 756, "rrrr" }, { 770, "rrrrr" }, { 808, "v" }, { 811, "r" },
    { 454, "v" }, { 455, "r" }, { 542, "" }, { 543, "rv" }, { 544, "" }, { 545, "v" }, { 546, "" },
    { 547, "r" }, { 548, "vv" }, { 549, "r" }, { 595, "v" }, { 596, "r" }, { 597, "" }, { 598, "vr" },
    { 123, "vvr" }, { 124, "vvr" }, { 125, "vvr" }, { 126, "vvr" }, { 127, "vr" }, { 128, "vr" }, { 129, "" },
    { 130, "" }, { 497, "r" }, { 498, "" }, { 499, "" }, { 500, "rv" }, { 501, "rrv" }, { 678, "vrr" },
    { 766, "vr" }, { 43, "b" }, { 44, "b" }, { 45, "v" }, { 46, "v" }, { 48, "" }, { 50, "" }, { 51, "" },
    { 52, "" }, { 53, "" }, { 62, "r" }, { 400, "v" }, { 621, "h" }, { 704, "v" }, { 94, "vo" }, { 95, "" },
    { 96, "" }, { 97, "" }, { 98, "h" }, { 99, "h" }, { 104, "" }, { 105, "rr" }, { 106, "vrr" }, { 108, "vb" },
    { 109, "vh" }, { 673, "vvv" }, { 685, "rv" }, { 209, "bv" },
    { 64, "bbbbr" }, { 65, "bbbbr" }, { 66, "bb" }, { 669, "vv" }, { 67, "" }, { 697, "" }, { 72, "b" },
    { 68, "bbbbr" }, { 69, "bbbbr" }, { 70, "vvv" }, { 71, "" }, { 807, "v" }, { 774, "rr" }, { 826, "b" },
    { 827, "b" }, { 285, "bbrv" }, { 581, "vv" },
    { 73, "v" }, { 74, "v" }, { 75, "v" }, { 76, "vv" }, { 77, "" }, { 78, "h" }, { 79, "" }, { 80, "h" },
    { 81, "h" }, { 82, "" }, { 83, "h" }, { 84, "hh" }, { 85, "h" }, { 86, "bb" }, { 87, "h" }, { 88, "b" },
    { 89, "r" }, { 90, "r" }, { 91, "" }, { 92, "" }, { 93, "" }, { 643, "vv" }, { 686, "hr" }, { 760, "" },
    { 761, "v" }, { 762, "r" },
    { 100, "v" }, { 101, "v" }, { 102, "vv" }, { 103, "" }, { 776, "vv" }, { 777, "" }, { 107, "vvv" },
    { 110, "" }, { 155, "vr" }, { 522, "r" }, { 523, "" }, { 692, "" },
    { 205, "b" }, { 206, "b" }, { 207, "b" }, { 208, "bv" }, { 210, "bv" }, { 211, "bv" }, { 212, "bv" },
    { 213, "bv" }, { 214, "bv" }, { 215, "bv" }, { 216, "bv" }, { 217, "b" }, { 218, "bvhb" }, { 219, "b" },
    { 220, "b" }, { 221, "b" }, { 223, "bv" }, { 224, "bv" }, { 225, "bv" }, { 226, "bv" }, { 379, "bvv" },
    { 380, "bv" }, { 459, "bvv" }, { 562, "bv" }, { 593, "bv" }, { 609, "bv" }, { 626, "b" }, { 627, "bv" },
    { 640, "bvbb" }, { 691, "bv" }, { 751, "bv" }, { 755, "bv" }, { 757, "bwbb" }, { 765, "bv" }, { 828, "bv" },
    { 829, "bv" }, { 830, "bv" }, { 831, "bv" }, { 832, "bv" }, { 833, "bvhb" }, { 834, "b" }, { 835, "bv" },
    { 836, "bv" }, { 837, "bv" }, { 838, "b" }, { 839, "bb" }, { 47, "b" }, { 49, "" }, { 59, "r" }, { 60, "" },
    { 61, "bbbbbb" }, { 230, "vv" }, { 397, "" }, { 398, "" }, { 506, "vv" }, { 507, "vv" }, { 508, "hhhh" },
    { 509, "hhhh" }, { 510, "b" }, { 511, "bvhb" }, { 520, "vv" }, { 521, "" }, { 524, "" }, { 652, "v" },
    { 653, "" }, { 654, "h" },
    { 161, "" }, { 504, "" }, { 188, "hhhh" }, { 189, "" }, { 190, "vhvvv" }, { 194, "hvv" }, { 515, "hhvvh" },
    { 516, "" }, { 283, "vvvvv" }, { 284, "r" }, { 512, "r" }, { 513, "r" }, { 789, "r" }, { 195, "" },
    { 196, "" }, { 191, "v" }, { 192, "v" }, { 193, "v" }, { 197, "v" }, { 198, "" }, { 199, "r" }, { 202, "r" },
    { 445, "r" }, { 200, "b" }, { 703, "" }, { 201, "b" }, { 203, "h" }, { 204, "" }, { 180, "" }, { 181, "" },
    { 705, "" }, { 706, "" }, { 54, "bbhh" }, { 55, "bh" }, { 56, "b" }, { 57, "" }, { 58, "br" },
    // 176 ends the story: it saves and resets the process; its tests stand
    // beside the completion flow.
    // 301 writes the whole save to disk each time, which would make a shard
    // several times slower; its tests stand beside the record commands.
    { 147, "vr" }, { 148, "vv" }, { 149, "vr" }, { 222, "r" }, { 227, "rr" }, { 246, "" }, { 286, "r" }, { 287, "r" },
    { 288, "r" }, { 289, "r" }, { 291, "br" }, { 292, "vv" }, { 293, "v" }, { 294, "" }, { 295, "" }, { 296, "r" },
    { 297, "" }, { 298, "" }, { 300, "r" }, { 305, "" }, { 306, "r" }, { 307, "v" }, { 308, "vr" },
    { 683, "r" }, { 701, "vv" }, { 726, "" }, { 727, "r" }, { 792, "vv" }, { 793, "vv" },
    { 242, "vvvr" }, { 243, "vvvr" }, { 309, "v" }, { 310, "" }, { 311, "r" }, { 312, "r" }, { 313, "h" },
    { 314, "" }, { 315, "" }, { 316, "h" }, { 317, "" }, { 318, "" }, { 319, "hr" }, { 320, "r" }, { 321, "r" },
    { 322, "" }, { 323, "vv" }, { 324, "r" }, { 325, "r" }, { 326, "vr" }, { 336, "" }, { 337, "" }, { 338, "h" },
    { 339, "" }, { 340, "" }, { 341, "vr" }, { 342, "v" }, { 519, "r" }, { 668, "vr" }, { 675, "r" }, { 676, "r" },
    { 687, "r" }, { 688, "" }, { 689, "" }, { 698, "r" }, { 699, "" }, { 711, "r" }, { 758, "vvr" }, { 759, "r" },
    { 764, "r" }, { 803, "r" }, { 131, "vvr" }, { 132, "vvr" }, { 133, "vvr" }, { 134, "vvr" }, { 135, "vvr" },
    { 136, "vvr" }, { 137, "vvr" }, { 138, "vvr" }, { 139, "vvr" }, { 140, "vvr" }, { 141, "vvr" }, { 142, "vvr" },
    { 143, "vvr" }, { 144, "vvr" }, { 145, "vvr" }, { 146, "vvr" }, { 414, "vr" }, { 415, "v" }, { 416, "" },
    { 417, "bv" }, { 418, "bv" }, { 586, "r" }, { 674, "v" },
    { 474, "" }, { 475, "hh" }, { 476, "" }, { 477, "tvr" }, { 477, "tvr" }, { 477, "tvr" }, { 478, "vvrr" },
    { 479, "r" }, { 480, "r" }, { 481, "vvr" }, { 482, "vh" }, { 483, "rr" }, { 484, "r" }, { 660, "bb" },
    { 661, "" }, { 662, "" }, { 663, "r" }, { 664, "v" }, { 665, "v" }, { 666, "vr" }, { 667, "vvrr" },
    { 709, "vv" }, { 716, "hvh" }, { 719, "vr" }, { 721, "v" }, { 722, "hvh" }, { 723, "vvr" }, { 725, "v" },
    { 729, "hvh" }, { 730, "vvr" }, { 732, "v" }, { 810, "r" },
    { 343, "r" }, { 344, "" }, { 345, "r" }, { 346, "" }, { 347, "vr" }, { 348, "v" }, { 349, "r" }, { 350, "r" },
    { 351, "" }, { 352, "r" }, { 353, "" }, { 354, "" }, { 355, "r" }, { 356, "" }, { 357, "" }, { 358, "r" },
    { 365, "" }, { 366, "r" }, { 420, "rv" }, { 421, "r" }, { 422, "" }, { 423, "" }, { 424, "" }, { 425, "" },
    { 426, "rv" }, { 429, "r" }, { 430, "rv" }, { 431, "hvr" }, { 432, "v" }, { 444, "vvvv" }, { 446, "r" },
    { 447, "r" },
    { 248, "v" }, { 249, "v" }, { 250, "vvvv" }, { 251, "v" }, { 252, "vv" }, { 253, "vv" }, { 254, "vv" },
    { 255, "vv" }, { 256, "" }, { 257, "" }, { 258, "v" }, { 259, "v" }, { 260, "v" }, { 261, "r" }, { 262, "v" },
    { 263, "r" }, { 264, "r" }, { 265, "r" }, { 266, "vr" }, { 267, "vr" }, { 268, "r" }, { 269, "r" },
    { 270, "v" }, { 271, "r" }, { 272, "rrrr" }, { 273, "v" }, { 274, "" }, { 275, "" }, { 276, "" }, { 277, "r" },
    { 278, "" }, { 279, "" }, { 280, "" }, { 574, "hr" }, { 428, "" }, { 490, "" }, { 491, "" }, { 656, "v" },
    { 657, "rr" }, { 708, "b" }, { 712, "vvv" }, { 738, "" }, { 740, "vrr" }, { 739, "" }, { 615, "v" },
    { 599, "" }, { 435, "" }, { 437, "v" }, { 763, "" }, { 800, "" }, { 569, "r" }, { 525, "br" }, { 526, "" },
    { 527, "rh" }, { 528, "hr" }, { 603, "" }, { 604, "" }, { 605, "r" }, { 571, "v" }, { 572, "vv" }, { 602, "v" },
    { 573, "bbvvv" }, { 587, "b" }, { 588, "b" }, { 589, "b" }, { 606, "" }, { 607, "" }, { 670, "vr" },
    { 671, "v" }, { 492, "" }, { 493, "r" }, { 518, "" }, { 539, "" }, { 540, "b" }, { 550, "b" }, { 551, "r" },
    { 552, "r" }, { 553, "v" }, { 554, "" }, { 565, "hr" }, { 567, "hvrr" }, { 568, "vr" }, { 636, "hv" },
    { 566, "v" }, { 696, "v" }, { 779, "" }, { 780, "" }, { 781, "v" }, { 795, "r" }, { 809, "rrrr" }, { 495, "r" },
    { 359, "" }, { 463, "br" }, { 464, "br" }, { 465, "br" }, { 533, "" }, { 534, "r" }, { 535, "rv" }, { 735, "r" },
    { 736, "vr" }, { 737, "vr" }, { 783, "vr" }, { 819, "v" },
    { 401, "" }, { 677, "" }, { 404, "vvvv" }, { 402, "" }, { 403, "r" }, { 405, "rr" }, { 720, "rr" },
    { 724, "rrr" }, { 731, "rrr" }, { 406, "v" }, { 407, "r" }, { 743, "vv" }, { 744, "r" }, { 376, "b" },
    { 377, "r" }, { 186, "r" }, { 187, "vr" }, { 625, "r" }, { 579, "vrr" }, { 580, "vrrr" }, { 165, "" },
    { 782, "r" }, { 164, "r" }, { 170, "" }, { 171, "b" }, { 172, "" }, { 175, "" }, { 177, "" }, { 822, "r" },
    { 178, "vr" }, { 299, "" }, { 517, "" }, { 473, "vv" }, { 471, "h" }, { 784, "" }, { 710, "" }, { 174, "" },
    { 162, "" }, { 163, "" }, { 179, "r" }, { 173, "" }, { 169, "" }, { 472, "r" }, { 166, "vrv" },
    { 167, "hr" }, { 168, "hr" }, { 302, "hr" }, { 303, "hr" }, { 304, "v" },
    { 182, "v" }, { 183, "vr" }, { 184, "r" }, { 185, "vr" }, { 228, "r" }, { 229, "vv" }, { 231, "rrr" },
    { 232, "rrr" }, { 233, "r" }, { 234, "v" }, { 235, "" }, { 236, "r" }, { 237, "r" }, { 238, "r" },
    { 239, "" }, { 240, "" }, { 241, "o" }, { 331, "" }, { 672, "vvv" }, { 700, "r" }, { 788, "r" },
    { 111, "w" }, { 112, "w" }, { 113, "rw" }, { 114, "vv" }, { 115, "" }, { 116, "" }, { 117, "vv" },
    { 118, "" }, { 119, "" }, { 120, "r" }, { 121, "v" }, { 122, "v" }, { 419, "v" }, { 427, "rv" },
    { 628, "rw" }, { 630, "rv" }, { 680, "r" }, { 681, "rr" },
    { 327, "v" }, { 328, "v" }, { 329, "v" }, { 330, "v" }, { 728, "b" }, { 378, "vr" }, { 436, "r" },
    { 466, "vv" }, { 467, "vvr" }, { 468, "vvr" }, { 469, "v" }, { 470, "vr" }, { 620, "r" }, { 633, "vv" },
    { 649, "rvvvvvv" }, { 650, "r" }, { 775, "r" },
    { 453, "" }, { 485, "h" }, { 486, "hrr" }, { 487, "hhhb" }, { 488, "r" }, { 489, "r" }, { 532, "r" },
    { 536, "r" }, { 537, "v" }, { 538, "r" }, { 541, "hvv" }, { 555, "" }, { 556, "" }, { 557, "br" },
    { 585, "rvvvv" }, { 590, "r" }, { 592, "" }, { 594, "r" }, { 608, "h" }, { 613, "" }, { 614, "" }, { 623, "" },
    { 624, "vb" }, { 629, "r" }, { 631, "r" }, { 635, "" }, { 638, "r" }, { 644, "r" }, { 646, "r" }, { 647, "r" },
    { 648, "r" }, { 651, "br" }, { 655, "r" }, { 659, "r" }, { 684, "" }, { 702, "r" }, { 778, "h" }, { 820, "hv" },
    { 821, "hw" },
    { 381, "r" }, { 382, "r" }, { 383, "r" }, { 384, "r" }, { 385, "r" }, { 386, "v" }, { 387, "v" },
    { 388, "h" }, { 389, "" },
    { 160, "" }, { 575, "" }, { 576, "" }, { 577, "" }, { 578, "" }, { 790, "" }, { 812, "rvvv" }, { 813, "" },
    { 814, "" }, { 816, "" }, { 817, "" }, { 818, "" }, { 824, "" }, { 825, "" },
    { 63, "" }, { 367, "" }, { 369, "" }, { 371, "" }, { 372, "" }, { 373, "b" }, { 713, "" }, { 752, "" },
    { 754, "" }, { 799, "" }, { 390, "vvv" }, { 391, "vvvvv" }, { 392, "vv" }, { 393, "vv" }, { 394, "vvv" },
    { 360, "hhvvb" }, { 361, "b" }, { 362, "b" }, { 363, "b" }, { 364, "b" }, { 368, "" }, { 370, "" },
    { 374, "b" }, { 714, "" }, { 617, "vvvvv" }, { 618, "vvv" }, { 600, "" }, { 601, "" }, { 707, "b" },
    { 717, "" }, { 718, "" }, { 785, "v" }, { 786, "v" }, { 801, "v" }, { 802, "" }, { 634, "" },
    { 460, "" }, { 461, "vvvvv" }, { 514, "b" }, { 637, "rv" }, { 639, "r" }, { 682, "rvvvv" }, { 642, "r" },
    { 794, "v" },
    { 395, "vvv" }, { 645, "vv" }, { 396, "vv" }, { 399, "v" }, { 433, "v" }, { 434, "v" }, { 694, "vb" },
    { 791, "rrr" }, { 690, "" }, { 332, "v" }, { 693, "vvv" }, { 529, "b" }, { 787, "v" },
};

// The sub-commands of 477, so that streams reach the record's.
constexpr u16 kTowerSubCommands[] = { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 30, 31, 32, 35, 37, 38, 39,
    41, 43, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 100, 7 };

// Makes one script file for each call to Make. A file is a table of four-byte entry offsets
// followed by the commands. What comes out depends on the seed and on the calls made before, so a
// failing stream is reached again by making all the earlier ones of its shard first.
class StreamMaker {
public:
    explicit StreamMaker(u32 seed) : random_(seed) {}

    // Returns the file and sets slots to the number of script indexes worth asking for. The caller
    // draws an index below it, so it must be at least 1, which both paths keep.
    std::vector<u8> Make(u32 *slots)
    {
        // One stream in four is plain random bytes. The engine then takes its entry offsets from
        // those bytes as well.
        if (Below(4) == 0) {
            *slots = 1 + Below(3);
            // 0 to 95 bytes, so the file can be empty or end inside the offset table that the
            // chosen index points into.
            std::vector<u8> bytes(Below(96));
            for (u8 &byte : bytes) {
                byte = static_cast<u8>(random_());
            }
            return bytes;
        }
        return MakeCommands(slots);
    }

private:
    // A number from 0 to n - 1. n must not be 0, as it divides; callers that pass a list's size
    // rely on the list having an entry.
    u32 Below(u32 n) { return static_cast<u32>(random_() % n); }

    // Used for both v and r operands. Of six draws, one falls in 0x4000 to 0x401F, two in 0x8000
    // to 0x800F, one in 0 to 15, and two are any 16-bit number. The narrow ranges make commands of
    // one stream meet on the same ids, so that what one writes another reads.
    u16 VarId()
    {
        switch (Below(6)) {
        case 0:
            return static_cast<u16>(0x4000 + Below(0x20));
        case 1:
        case 2:
            return static_cast<u16>(0x8000 + Below(16));
        case 3:
            return static_cast<u16>(Below(0x10));
        default:
            return static_cast<u16>(random_());
        }
    }

    // Works in three passes, because a jump may go forward to a command not yet written. First the
    // commands are written with random fillers for their offsets, then the offsets are aimed once
    // all command starts are known, and last the entry table is put in front.
    std::vector<u8> MakeCommands(u32 *slots)
    {
        const u32 slotCount = 1 + Below(4);
        // At least one command, so starts has an entry by the time offsets and slots draw from it.
        const u32 commandCount = 1 + Below(24);
        std::vector<u8> code;
        std::vector<u32> starts;
        std::vector<std::pair<u32, bool>> offsets; // operand position, aimed at a command
        for (u32 i = 0; i < commandCount; ++i) {
            // Positions count from the start of the code, not of the file; the table's size is
            // added where a file position is needed.
            starts.push_back(static_cast<u32>(code.size()));
            // Of 40 picks, one gives any 16-bit opcode and one gives an opcode within the command
            // table, both without operands, so that a command takes the bytes of the next ones as
            // its own. The other 38 use a known shape.
            const u32 pick = Below(40);
            // The conditional makes a temporary Shape, even when the entry comes from the table.
            // Binding it to a const reference keeps it alive to the end of this pass of the loop.
            const Shape &shape = pick == 0 ? Shape { static_cast<u16>(Below(0x10000)), "" }
                : pick == 1 ? Shape { static_cast<u16>(Below(SCRIPT_COMMAND_COUNT)), "" }
                : kOperandShapes[Below(sizeof kOperandShapes / sizeof kOperandShapes[0])];
            Put(code, shape.opcode, 2);
            for (const char *word = shape.operands; *word != '\0'; ++word) {
                switch (*word) {
                case 'b':
                    Put(code, Below(256), 1);
                    break;
                case 'g':
                    Put(code, Below(6), 1);
                    break;
                case 'c':
                    Put(code, Below(8), 1);
                    break;
                case 'h':
                    // Three in four are 0 to 5, since a wide random number would mostly be turned
                    // down as out of range before the command does any work.
                    Put(code, Below(4) == 0 ? Below(0x10000) : Below(6), 2);
                    break;
                case 't':
                    Put(code, kTowerSubCommands[Below(std::size(kTowerSubCommands))], 2);
                    break;
                case 'w':
                    Put(code, static_cast<u32>(random_()), 4);
                    break;
                case 'v':
                case 'r':
                    Put(code, VarId(), 2);
                    break;
                case 'f':
                    // Half the flags come from the first 64, so that setting, clearing and
                    // checking in one stream often name the same flag.
                    Put(code, Below(2) == 0 ? Below(64) : Below(0x10000), 2);
                    break;
                case 's':
                    // Three in four are 9100 to 9105, which lead back into this same file. A
                    // stream can so start itself again. The table has four entries at most, so
                    // 9104 and 9105 always lie past it.
                    Put(code, Below(4) == 0 ? Below(0x10000) : kFirstScript + Below(6), 2);
                    break;
                case 'o':
                    // The position is noted before the filler is written, so it names the
                    // operand's first byte. Four offsets in five will be aimed at a command; the
                    // fifth keeps its random filler and jumps anywhere.
                    offsets.emplace_back(static_cast<u32>(code.size()), Below(5) != 0);
                    Put(code, static_cast<u32>(random_()), 4);
                    break;
                }
            }
        }
        // Seven streams in eight get an end command. The others run on past their last command,
        // and half of those lose their last byte too, which is one stream in sixteen.
        if (Below(8) != 0) {
            Put(code, 2, 2); // end
        } else if (!code.empty() && Below(2) == 0) {
            code.pop_back(); // cut a command short
        }
        for (const auto &[at, aimed] : offsets) {
            if (aimed) {
                const s64 target = starts[Below(static_cast<u32>(starts.size()))];
                // Offsets count from the byte after the operand, hence at + 4. With a jump of
                // shape o as the first command, the operand is at 2: a target at 6 gives 0, and a
                // jump to itself at 0 gives -6. Backward targets are allowed, so streams can loop
                // without end.
                const s32 offset = static_cast<s32>(target - static_cast<s64>(at + 4));
                for (int i = 0; i < 4; ++i) {
                    // Overwrites the filler low byte first. The cast to u32 gives the two's
                    // complement bytes of a negative offset: -6 becomes FA FF FF FF.
                    code[at + i] = static_cast<u8>(static_cast<u32>(offset) >> (8 * i));
                }
            }
        }
        // The table's size must be settled before its entries, as each command's place in the file
        // is 4 * slotCount plus its place in the code.
        std::vector<u8> file(4 * slotCount);
        for (u32 n = 0; n < slotCount; ++n) {
            // One entry in six is random and points anywhere. The others name the file position of
            // some command, and several entries may name the same one.
            const u32 start = Below(6) == 0 ? static_cast<u32>(random_()) : 4 * slotCount + starts[Below(static_cast<u32>(starts.size()))];
            // An entry counts from the end of its own four bytes. With two slots and a command at
            // 6 in the code, the file position is 8 + 6 = 14, so entry 0 holds 14 - 4 = 10 and
            // entry 1 holds 14 - 8 = 6. For a random start the subtraction may wrap, which does no
            // harm.
            test::PutU32(file, 4 * n, start - (4 * n + 4));
        }
        // Moving the code behind the table leaves its jumps right, since they are relative to
        // their own place.
        file.insert(file.end(), code.begin(), code.end());
        *slots = slotCount + 1; // one past the table too
        return file;
    }

    // Appends the low size bytes of value, lowest first, and drops the rest. size is 1, 2 or 4
    // here.
    static void Put(std::vector<u8> &bytes, u32 value, int size)
    {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<u8>(value >> (8 * i)));
        }
    }

    // Every choice draws from this one generator, so adding or removing a single draw changes all
    // streams after it for the same seed.
    std::mt19937 random_;
};

// Peers of a link some streams run under: they join with or without a
// player info, send garbage and well-formed messages alike, and leave.
class FuzzPeers {
public:
    // The peers have a generator of their own, so a change to what they send leaves the command
    // streams of a shard as they were.
    explicit FuzzPeers(u32 seed) : random_(seed) {}

    // Called before each stream; End undoes it after. room belongs to the caller and must live
    // until End, as the field may point at it meanwhile.
    void Start(FieldSystem *field, UnionRoom *room)
    {
        // Cleared before the early return, so that a stream without a session has no room either.
        field->unionRoomState = nullptr;
        // Two streams in three run without a session.
        if (Below(3) != 0) {
            return;
        }
        CommSession_Start(Below(2));
        for (u32 peer = 0; peer < 3; ++peer) {
            // Joining and sending info are separate draws, so info can come from a peer that has
            // not joined, and a peer can join and stay nameless.
            if (Below(2) == 0) {
                CommSession_Join(peer);
            }
            if (Below(2) == 0) {
                u8 info[sizeof(CommSessionInfo)];
                Fill(info, sizeof info);
                CommSession_Receive(peer, COMM_CMD_PLAYER_INFO, info, sizeof info);
            }
        }
        // Half the streams with a session also get a union room. It is emptied first, so nothing
        // of the last stream's room stays in it.
        if (Below(2) == 0) {
            *room = {};
            room->cancelled = Below(4) == 0 ? 1 : 0;
            // Three in four rooms have no activity; the rest hold 1 to 6.
            room->activity = Below(4) == 0 ? static_cast<s32>(1 + Below(6)) : 0;
            room->greeting.kind = static_cast<u16>(Below(7));
            // One beacon of the first ten is drawn and is present half the time. The others stay
            // absent from the reset above.
            room->beacons[Below(10)].present = Below(2);
            field->unionRoomState = room;
        }
    }

    // linked: the running link's frames are the seam's, update included.
    void Frame(bool linked)
    {
        // Asks the session itself, not what Start drew, so frames with no running session cost
        // nothing and draw nothing.
        if (!CommSession_IsRunning()) {
            return;
        }
        constexpr u8 kCommands[] = { COMM_CMD_PLAYER_INFO, COMM_CMD_SYNC, COMM_CMD_ENTRY_STATE, COMM_CMD_SHARED_DATA,
            UNION_CMD_REQUEST, UNION_CMD_CHOICE, UNION_CMD_ANSWER };
        // 0 to 3 messages in a frame.
        for (u32 n = Below(4); n > 0; --n) {
            // Has to hold the largest size chosen below. If CommSessionInfo or
            // COMM_SHARED_BLOCK_SIZE outgrew 80 bytes, this must grow with it.
            u8 bytes[80];
            Fill(bytes, sizeof bytes);
            // One message in four has any command number from 0 to 255, the rest one from the
            // list. sizeof serves as the count because the entries are single bytes.
            const u32 command = Below(4) == 0 ? Below(256) : kCommands[Below(sizeof kCommands)];
            // One message in three has a random length of 0 to 79, whatever its command. The
            // others have the length that suits the command: the info struct, the shared block, 2
            // bytes for a sync and 1 for all else.
            const u32 size = Below(3) == 0 ? Below(sizeof bytes) : command == COMM_CMD_PLAYER_INFO ? sizeof(CommSessionInfo)
                : command == COMM_CMD_SHARED_DATA ? COMM_SHARED_BLOCK_SIZE : command == COMM_CMD_SYNC ? 2 : 1;
            // Senders run from 0 to 9 though Start joins no peer above 2, so messages from
            // strangers are covered. One message in sixteen has no data but still gives its
            // length.
            CommSession_Receive(Below(10), command, Below(16) == 0 ? nullptr : bytes, size);
        }
        // The peer that leaves is 0 to 3, whether or not it ever joined.
        if (Below(8) == 0) {
            CommSession_Leave(Below(4));
        }
        // With a partner this would step the link twice in one frame.
        if (!linked) {
            Comm_Update();
        }
    }

    // Must follow the last use of the stream's script, and come before the next Start, so that no
    // session or room is carried into another stream.
    void End(FieldSystem *field)
    {
        CommSession_End();
        field->unionRoomState = nullptr;
    }

private:
    u32 Below(u32 n) { return static_cast<u32>(random_() % n); }
    // Three bytes in four are 0 to 7, so that fields often hold a number small enough to be taken
    // up, and the fourth can be anything.
    void Fill(u8 *bytes, u32 size)
    {
        for (u32 i = 0; i < size; ++i) {
            bytes[i] = static_cast<u8>(Below(4) == 0 ? Below(256) : Below(8));
        }
    }

    std::mt19937 random_;
};

// Counts from the start of the process, over all the shards it runs.
u32 sLogLines;
// Stands in for the fixture's sink, which keeps the text of every line and would grow through
// thousands of streams.
void CountLog(const char *)
{
    ++sLogLines;
}

// Takes the reset request and returns, so that the test process goes on.
void IgnoreReset(u32) {}

// Joins the script fixture with a shard number, so each shard starts from fresh heaps and a new
// save.
class ScriptFuzzTest : public test::ScriptFixture, public testing::WithParamInterface<u32> {
protected:
    // A stream that asked for the start menu leaves it open once its run
    // ends; B closes it as a player would, giving its heap back.
    void CloseStartMenu()
    {
        // HasTask comes before field_.task is read, as there may be no task. The loop also stops
        // when the menu gives way to another task, which is left to the caller.
        for (int frame = 0; frame < 60 && FieldSystem_HasTask(&field_) && field_.task->function == StartMenu_RunTask;
             ++frame) {
            // B is down on even frames and up on odd ones, since a button held throughout would be
            // one press, not many. Input_Update has to run before the frame for it to see the
            // change.
            test::HoldButtons(frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
            Input_Update();
            Frame();
        }
        // Without this second update the last B could still count as held when the next stream
        // begins.
        test::ReleaseAllInput();
        Input_Update();
    }
};

// For each stream: write its file, run the script as a task for a few frames with peers talking,
// close whatever it left open, run the same script once more at once, then free what outlives a
// run and compare the block counts of three heaps.
TEST_P(ScriptFuzzTest, RandomStreamsNeitherFaultNorHangAndGiveHeap11Back)
{
    // Comes after SetUp, which put in the capturing sink. TearDown takes this one out.
    Script_SetLogSink(CountLog);
    // The picture commands mark species seen, which reads their records;
    // the gift and battle commands make creatures.
    test::WriteCreatureDataTree({});
    // With the index obtained, the save window counts regional species; the
    // index commands count them too.
    test::WriteGameArchive(145, { test::Bytes(422) });
    // 734 lists species of archive 75's lists 18-26.
    test::WriteGameArchive(75, std::vector<test::Bytes>(27, test::Bytes { 1, 0, 25, 0 }));
    // 211 looks for the machines' moves and the tutors for their table in
    // the program files.
    // 550 loads the in-game trades.
    test::WriteGameArchive(115, std::vector<test::Bytes>(4, test::Bytes(88, 0x11)));
    // 492 draws the daily pair from a short list of two species.
    std::vector<test::Bytes> encounterLists(9, test::Bytes {});
    // The eight members before this one stay empty and hold their places, so that the list is
    // member 8.
    encounterLists[8] = test::Bytes { 1, 0, 0, 0, 2, 0, 0, 0 };
    test::WriteGameArchive(106, encounterLists);
    // 565 reads the TV schedule and programmes: bytes and types in and out
    // of range.
    test::Bytes schedule(TV_SCHEDULE_ROWS * TV_SCHEDULE_DAYS);
    test::Bytes programmes(TV_PROGRAMME_SIZE * TV_PROGRAMME_COUNT);
    for (size_t i = 0; i < schedule.size(); ++i) {
        schedule[i] = static_cast<u8>(i % 12);
    }
    // The first byte of each record runs through 0 to 6, and the rest lie in 0 to 30. Record 8,
    // for example, begins with 8 % 7 = 1.
    for (size_t i = 0; i < programmes.size(); ++i) {
        programmes[i] = static_cast<u8>(i % TV_PROGRAMME_SIZE == 0 ? i / TV_PROGRAMME_SIZE % 7 : i * 7 % 31);
    }
    test::WriteGameArchive(TV_ARCHIVE, { schedule, programmes });
    // 211 looks for the machines' moves in the program file.
    test::WriteDataFile("arm9.bin", {});
    test::WriteDataFile("arm9ovt.bin", {});
    // The battles load their trainers; trainers 1 and 3 fight double battles.
    std::vector<test::Bytes> trainers(8, test::TrainerRecord({}));
    trainers[1] = trainers[3] = test::TrainerRecord({ .battleKind = 1 });
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
    // As many members as the trainer data has, so that each of the eight trainers has a member
    // here under the same number, though an empty one.
    test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(8, test::Bytes {}));
    const u32 shard = GetParam();
    // The tower's trainers; sub-command 2 must not restart the process;
    // odd shards talk to a partner sending garbage.
    test::WriteDefaultTowerArchives();
    // Screens a stream opens over a save frame and print their windows.
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    TowerCommands_SetResetHandler(IgnoreReset);
    std::unique_ptr<test::LinkSeam> partner;
    if (shard % 2 == 1) {
        // Shards 1, 5 and 9 pass 0 and shards 3 and 7 pass 1, so both values are covered.
        partner = std::make_unique<test::LinkSeam>(shard % 4 == 1 ? 0 : 1, 1);
        partner->Start();
        Comm_RequestRelayMode();
        // Gives the relay request a few frames before the garbage starts.
        partner->Frames(3);
        partner->SendGarbage(shard);
    }
    StreamMaker maker(0x5C121u + shard);
    // Draws the script index, the target's id and whether there is a target, apart from the stream
    // maker, so neither disturbs the other's sequence.
    std::mt19937 pick(shard);
    MapObject target {};
    FuzzPeers peers(0x11A6u + shard);
    UnionRoom room {};
    // The menus' heap, so that menus are made, filled and given up.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
    // The counts are taken after all the set-up above, so blocks it keeps are part of the baseline
    // and not taken for leaks.
    const u32 startMenuBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    const u32 startBlocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    const u32 startTaskBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_TASKS);
    u32 capped = 0;
    for (u32 stream = 0; stream < kStreamsPerShard; ++stream) {
        u32 slots = 1;
        const std::vector<u8> file = maker.Make(&slots);
        // Each stream replaces the whole archive with one member, the file 0 that ids from 9100
        // lead to.
        test::WriteDataFile("fielddata/script/scr_seq.narc", test::BuildArchive({ file }));
        // slots can count one index past the table, so some runs ask for a script the file does
        // not have.
        const u16 scriptId = static_cast<u16>(kFirstScript + pick() % slots);
        target.localId = pick() % 4;
        peers.Start(&field_, &room);
        // Half the runs have a target object, with a local id of 0 to 3, and half have none.
        ScriptManager_Start(&field_, scriptId, pick() % 2 == 0 ? &target : nullptr);
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < kFrameCap) {
            // Messages arrive before the field's frame, so commands that wait on the link can see
            // them in the same frame.
            peers.Frame(partner != nullptr);
            Frame();
            if (partner) {
                partner->Frame();
            }
            ++frames;
        }
        // A child task a command started in the last frame (a partner
        // check, a party choice) ends in a few more.
        for (int extra = 0; extra < 8 && FieldSystem_HasTask(&field_) && ScriptManager_GetCurrent(&field_) == nullptr
             && field_.task->function != StartMenu_RunTask;
             ++extra) {
            // Here a task is left though no script run is current. The start menu is kept out,
            // since it waits for a button and would use up these frames for nothing.
            Frame();
        }
        // Counts the streams that needed more than the frames above. CloseStartMenu does no frames
        // if the task is not the start menu.
        if (FieldSystem_HasTask(&field_)) {
            ++capped;
            CloseStartMenu();
        }
        // A shop a stream opened waits for the player: B at its menu, A
        // through its messages.
        for (int frame = 0; frame < 120 && Shop_GetView(nullptr); ++frame) {
            ShopView view {};
            // Read again each frame, because the key depends on the state the last frame left the
            // shop in.
            Shop_GetView(&view);
            const SimButton key = view.state == 1 ? SIM_BUTTON_B : SIM_BUTTON_A;
            test::HoldButtons(frame % 2 != 0 ? std::vector<SimButton> {} : std::vector<SimButton> { key });
            Input_Update();
            Frame();
        }
        test::ReleaseAllInput();
        Input_Update();
        // What is left now is waiting for something these frames don't bring, so the run is told
        // to end and its tasks get time to unwind.
        if (FieldSystem_HasTask(&field_)) {
            // A run waiting on a battle ends once the battle hands back.
            FieldSystem_EndScriptRun(&field_);
            for (int frame = 0; frame < kChildFrameCap && FieldSystem_HasTask(&field_); ++frame) {
                // A shop is left as above.
                ShopView view {};
                // The view starts zeroed and its state counts only if a shop is open, so A is the
                // key in all other cases. The next statement presses nothing at all without a
                // shop.
                const SimButton key = Shop_GetView(&view) && view.state == 1 ? SIM_BUTTON_B : SIM_BUTTON_A;
                test::HoldButtons(frame % 2 != 0 || !Shop_GetView(nullptr) ? std::vector<SimButton> {}
                                                                            : std::vector<SimButton> { key });
                Input_Update();
                Frame();
            }
            test::ReleaseAllInput();
            Input_Update();
        }
        // The test for hanging. By now a stream has had at most 6 + 8 + 60 + 120 + 32 = 226
        // frames, and no task may be left after them.
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << stream;
        // The second way to run a script, without frames and without a target. It reads the same
        // file, but starts from the variables and flags the first run left behind.
        FieldSystem_RunScriptNow(&field_, scriptId);
        // After the run at once, so that it too meets the session and the room.
        peers.End(&field_);
        // The tower's record outlives a run by design; the stream is over.
        BattleTower_Free(static_cast<BattleTower *>(field_.facilityCommandData));
        // The field would otherwise keep pointing at the freed record and hand it to the next
        // stream.
        field_.facilityCommandData = nullptr;
        // A wipe a stream started would run on with the display; it gives
        // its blocks of heap 4 back when it ends.
        ScreenWipe_Abort();
        // Checked after every stream and not just at the end, so that a lost block is tied to the
        // stream that lost it. The record and the wipe above must be gone first, or what they hold
        // could count as lost.
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), startBlocks) << "stream " << stream;
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), startTaskBlocks) << "stream " << stream;
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), startMenuBlocks) << "stream " << stream << " frames " << frames << " capped " << capped;
    }
    // Guards against a pass in which the streams did nothing the engine would log.
    EXPECT_GT(sLogLines, 0u);
    // For the test report; no limit is set on it.
    RecordProperty("capped", static_cast<int>(capped));
    // The handler outlives the test, so it is taken out before other tests run in this process.
    TowerCommands_SetResetHandler(nullptr);
}

// The end of the range is not included, so the shards are 0 to 9. Each is a test of its own and
// can be run alone or beside the others.
INSTANTIATE_TEST_SUITE_P(Shards, ScriptFuzzTest, testing::Range(0u, kShards));

} // namespace
