// The main function of a benchmark program without widgets; one that
// builds widgets defines its own (qtbenchmarkmain.h), which takes the
// place of this one.
#include "support/benchmarkrun.h"

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
