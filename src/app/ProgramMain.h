#pragma once
// The whole program, from its command line to its end: main() hands its arguments here, so that a
// test runs the program's own start-up as the program runs it.

namespace app {

// Makes the application (what the program installs on it first), finds the program directory
// (`--home DIR`, else the executable's folder), and runs the start window and the main window until
// the program ends. Returns the program's exit code: 2 when the program directory is wrong.
int programMain(int argc, char **argv);

} // namespace app
