// `hunt validate`: load every scene and template of the content and list each fault.
#pragma once

#include <iosfwd>
#include <memory>

#include "platform/scene/Content.h"

namespace hunt {

/// Number of faults found; each is printed as "file: object path: field: message".
int validateContent(const std::shared_ptr<const platform::Content>& content, std::ostream& out);

}  // namespace hunt
