// The built library loaded at run time and NuGetLat found by name, as an
// outside caller does it: dlopen() and dlsym(), or on Windows LoadLibraryA()
// and GetProcAddress().
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

#include "Zonmere.h"

class ZonmereLibrary {
public:
    // Null when loading failed; error() then says why. (Before the
    // constructor: clang-format 14 and 19 lay these out alike only here.)
    zonmere::NuGetLatFunction nuGetLat() const { return nuGetLat_; }
    const std::string& error() const { return error_; }

    explicit ZonmereLibrary(const char* path) {
#ifdef _WIN32
        handle_ = LoadLibraryA(path);
        if (!handle_) {
            error_ = std::string(path) + ": LoadLibraryA failed, error " +
                     std::to_string(GetLastError());
            return;
        }
        // FARPROC is a placeholder type; the export's real type is ours.
        auto* symbol = reinterpret_cast<void*>(GetProcAddress(handle_, zonmere::kNuGetLatSymbol));
        if (!symbol)
            error_ = "GetProcAddress failed, error " + std::to_string(GetLastError());
#else
        handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            error_ = dlerror();
            return;
        }
        void* symbol = dlsym(handle_, zonmere::kNuGetLatSymbol);
        if (!symbol)
            error_ = dlerror();
#endif
        nuGetLat_ = reinterpret_cast<zonmere::NuGetLatFunction>(symbol);
    }
    ~ZonmereLibrary() {
        if (!handle_)
            return;
#ifdef _WIN32
        FreeLibrary(handle_);
#else
        dlclose(handle_);
#endif
    }
    ZonmereLibrary(const ZonmereLibrary&) = delete;
    ZonmereLibrary& operator=(const ZonmereLibrary&) = delete;

private:
#ifdef _WIN32
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
    zonmere::NuGetLatFunction nuGetLat_ = nullptr;
    std::string error_;
};
