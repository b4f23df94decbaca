#pragma once

#include <optional>

#include "pc/kernel/kernel.h"
#include "pc/kernel/path_resolver.h"
#include "pc/registers.h"

namespace host {

// The file or directory a DOS request names at DS:DX, resolved as the
// kernel resolves it: against its current drive and directories as they
// stand when the request is answered. Nothing for a name without its zero
// byte or one DOS refuses.
std::optional<pc::kernel::ResolvedPath> requestedPath(const pc::kernel::Kernel& kernel,
                                                      const pc::Registers& in);

}  // namespace host
