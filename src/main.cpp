// Norvane's entry: runs the start-up sequence; its answer is the exit status.
#include "app/StartUp.h"

int main(int argc, char** argv)
{
    return _Main(argc, argv);
}
