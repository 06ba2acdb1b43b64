// Included once by each screenshot program (*_xcb.cpp), which runs on a real X server.
// Under the sanitizers, the X connection's own libraries are not this program's to fix:
// libxkbcommon-x11 copies counted names with strndup, which strict string checks read
// past; libdbus keeps a block for the process's life; and Qt's D-Bus connection thread,
// started when the menu bar asks for a global menu, can still be winding down when the
// process exits, leaving its thread's records behind. Qt is built without frame pointers,
// so only the slow unwinder sees the D-Bus frames that name that last leak.
#pragma once

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_suppressions()
{
    return "interceptor_via_lib:libxkbcommon-x11.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libQt6DBus.so\n";
}
