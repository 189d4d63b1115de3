// Runs inside the test guest: shows that a program built like the project's
// tests (same compiler flags, sanitizers and shared libraries) starts and
// exits cleanly there, and that its output and exit status come back.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("probe: running in the guest");
    for (int i = 1; i < argc; ++i)
        std::printf(" [%s]", argv[i]);
    std::printf("\n");
    return 0;
}
