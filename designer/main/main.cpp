// The designer program.
#include "designer/main/program.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
