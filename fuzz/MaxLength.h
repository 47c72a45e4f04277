#pragma once
// Included once by each fuzz target: inputs may grow to 1 MiB (libFuzzer's
// own default is 4 KiB), unless the command line sets -max_len itself.

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::vector<char*> arguments;
    static char maxLength[] = "-max_len=1048576";
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(maxLength);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
