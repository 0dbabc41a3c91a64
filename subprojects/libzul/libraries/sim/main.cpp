/*
 * Passes the process arguments to SIM_Main and returns its status.
 */
#include "sim/sim_boot.h"

int main(int argc, char **argv)
{
    return SIM_Main(argc, argv);
}
