// The platform's library entry. Windows supplies its types; elsewhere a minimal layer of
// our own with the same contract, so the entry is built and tested on every platform.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdint>
using BOOL = int;
using DWORD = uint32_t;
using HINSTANCE = void*;
using LPVOID = void*;
#define WINAPI
#ifndef TRUE
#define TRUE 1
#endif
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
#endif

// Succeeds for every notification and does nothing else: the run-time's start-up has
// already made the heap and the standard streams.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
