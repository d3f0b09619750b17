#include "system_directory.h"

#include <windows.h>

namespace platform {

unsigned getSystemDirectoryA(char* buffer, unsigned size) {
    return ::GetSystemDirectoryA(buffer, size);
}

} // namespace platform
