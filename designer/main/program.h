// The designer program's body, shared by main() and the start-up benchmark.
#ifndef QUILTMARK_DESIGNER_MAIN_PROGRAM_H
#define QUILTMARK_DESIGNER_MAIN_PROGRAM_H

// Makes the application, loads and shows the start-up window frmMain (whose
// Load event runs the start-up) and runs the event loop. The program ends
// only through frmMain's close button, or through the runtime's report of an
// error.
int RunProgram(int argc, char** argv);

#endif
