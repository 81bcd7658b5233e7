#include "app/Entry.h"

int main(int argc, char** argv)
{
    return kiv::RunKiv(argc, argv);
}
