// The program's version and the commit it was built from (written at build time by
// cmake/BuildInfo.cmake; "unknown" outside a git checkout, "-dirty" with uncommitted changes).
#pragma once

namespace hunt {

const char* buildVersion();
const char* buildCommit();

}  // namespace hunt
