// tavrin_test_child [print TEXT] [sleep MS] [exit CODE]...: does each in turn.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    // Words go in pairs; an unknown word is skipped with its value, and a trailing word without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "print") == 0) {
            std::printf("%s\n", argv[i + 1]);
            // Flushed so a reader on a pipe sees each line as soon as it is printed.
            std::fflush(stdout);
        } else if (std::strcmp(argv[i], "sleep") == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[i + 1])));
        } else if (std::strcmp(argv[i], "exit") == 0) {
            return std::atoi(argv[i + 1]);
        }
    }
    return 0;
}
