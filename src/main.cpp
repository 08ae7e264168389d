/*
 * Hands the command line to ClientStart::run, whose result becomes the exit code.
 */
#include "app/clientstart.h"

int main(int argc, char *argv[])
{
    return ClientStart::run(argc, argv);
}
