// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/unique_fd.h"

#include <filesystem>
#include <sys/types.h>

namespace setezor {

// What keeps a directory from holding a user's files safely.
enum class DirectoryFault {
    None,
    CannotCreate,      // errno says why
    CannotExamine,     // errno says why
    NotADirectory,     // a file, or a symbolic link, whatever it points to
    NotOwned,          // another user's
    OpenToOthers,      // group or others may use it beyond what is allowed
};

struct DirectoryCheck {
    DirectoryFault fault = DirectoryFault::None;
    int error = 0;          // for CannotCreate and CannotExamine
    uid_t owner = 0;        // for NotOwned
    UniqueFd directory;     // for None: the directory checked, open
};

// Creates `dir` with mode 0700 when missing (not its parents), then opens it
// and checks what it opened: a directory itself, not a link, owned by this
// user, with none of the `forbidden` permission bits (077: only the user may
// enter; 022: only the user may write). Files reached through the open
// directory are in the very directory checked, whatever its name leads to later.
DirectoryCheck preparePrivateDirectory(const std::filesystem::path& dir, mode_t forbidden);

} // namespace setezor
