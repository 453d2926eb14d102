// Prints the settings file's name as the program finds it. With
// "--remove-self" it first removes its own file, as an update that replaces
// the program while it runs does.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/main_settings.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--remove-self") == 0 && ::unlink(argv[0]) != 0) return 2;
    std::printf("%s\n", vesto::settingsFilePath().c_str());
    return 0;
}
