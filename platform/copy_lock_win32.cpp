#include "copy_lock.h"

namespace platform {

// Temporary files that killed runs left are not looked for on Windows.
CopyLock::CopyLock(const std::filesystem::path&) {}

CopyLock::~CopyLock() = default;

} // namespace platform
