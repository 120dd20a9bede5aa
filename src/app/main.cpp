/*
 * The program's entry point: hands argc and argv to app::programMain and returns its result as the
 * exit code.
 */
#include "app/ProgramMain.h"

int main(int argc, char **argv)
{
    return app::programMain(argc, argv);
}
