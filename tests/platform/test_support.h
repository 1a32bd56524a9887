// Shared by the platform tests: one Platform for the whole run (the toolkit allows one
// application object), over the browser's resources plus whatever a test adds.
#pragma once

#include <string>

#include "engine/io/resource_provider.h"
#include "platform/platform.h"

namespace vek::test {

MemoryResources& resources();
Platform& platform();

// Adds a dialog template (text form) as dialog resource id.
void addTemplate(uint16_t id, const std::string& text);

}  // namespace vek::test
