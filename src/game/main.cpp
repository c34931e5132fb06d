/*
 * Hands the process arguments to RunBeastway and returns its result as the exit status.
 */
#include "game/Cli.h"

int main(int argc, char** argv) {
  return bw::RunBeastway(argc, argv);
}
