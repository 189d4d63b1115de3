#include <cstdio>

int main()
{
    std::puts("dravesx: not built yet");
    return 0;
}
