#pragma once
// The child of the host-exit test: the test program started again with this
// option as its first argument plays a host that ends its process without
// unloading the plug-in (PluginHostTest.cpp) instead of running the tests.
inline constexpr const char* HostChildOption = "--host-child";

// Runs the child; answers its exit code.
int RunHostChild(int argc, char** argv);
