#include <cstdio>

int main()
{
    std::puts("dravix: the diagnostics front end is not built yet");
    return 0;
}
