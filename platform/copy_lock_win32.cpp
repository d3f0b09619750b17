#include "copy_lock.h"

namespace platform {

// Temporary files that killed runs left are not looked for on Windows.
CopyLock::CopyLock(const std::filesystem::path&, std::chrono::milliseconds) {}

CopyLock::~CopyLock() = default;

} // namespace platform
