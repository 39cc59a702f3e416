#pragma once

namespace noravi {

// Checks the three host services the program relies on (the application-support folder lookup, the
// preference store's database engine, the native file dialog) one by one. A failure is reported on the
// diagnostic output and otherwise ignored: the features that use the service fail later where they are used.
void registerPlatformServices();

} // namespace noravi
