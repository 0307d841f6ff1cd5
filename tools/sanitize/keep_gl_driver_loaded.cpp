// Linked into the sanitized executable only. Mesa unloads its software driver (swrast_dri.so)
// when the window closes, and the few bytes that driver keeps for the process are then reported
// by LeakSanitizer with no module left to name, so no suppression can match them. Declining to
// unload that one library keeps it mapped until the process ends, where its memory is still
// reachable; every other library is closed as usual.
#include <cstring>
#include <dlfcn.h>
#include <link.h>

extern "C" int dlclose(void* handle) {
    using Close = int (*)(void*);
    static const Close real_dlclose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::strstr(map->l_name, "swrast_dri.so"))
        return 0;
    return real_dlclose(handle);
}
