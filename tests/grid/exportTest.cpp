// The shared library as a host meets it: loaded at run time, rainmain found by name and
// nothing else exported; and the example host run as a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/wait.h>
#endif

#include "support/capture.h"

namespace {

#if defined(_WIN32)

class Library {
public:
    explicit Library(const char* path, DWORD flags = 0)
        : module_(LoadLibraryExA(path, nullptr, flags)) {}
    ~Library() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    HMODULE module() const { return module_; }
    void* find(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }

private:
    HMODULE module_;
};

// The headers of a PE image as the loader mapped it: every RVA is an offset from the base.
class LoadedImage {
public:
    explicit LoadedImage(HMODULE module) : base_(reinterpret_cast<const unsigned char*>(module)) {}
    template <class T>
    const T* at(DWORD rva) const {
        return reinterpret_cast<const T*>(base_ + rva);
    }
    const IMAGE_DATA_DIRECTORY& directory(int entry) const {
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        const auto* nt = at<IMAGE_NT_HEADERS>(static_cast<DWORD>(dos->e_lfanew));
        return nt->OptionalHeader.DataDirectory[entry];
    }

private:
    const unsigned char* base_;
};

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

#else

class Library {
public:
    explicit Library(const char* path) : module_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (module_ != nullptr) dlclose(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* module() const { return module_; }
    void* find(const char* name) const { return dlsym(module_, name); }

private:
    void* module_;
};

template <class T>
bool readAt(const std::string& image, size_t offset, T& out) {
    if (offset > image.size() || image.size() - offset < sizeof out) return false;
    std::memcpy(&out, image.data() + offset, sizeof out);
    return true;
}

struct DynamicSymbol {
    std::string name;
    unsigned type;
    unsigned binding;
};

// The defined entries of the file's dynamic symbol table, the list `nm -D --defined-only`
// prints. False when the file is not an ELF image of this process's class.
bool definedDynamicSymbols(const std::string& image, std::vector<DynamicSymbol>& out) {
    ElfW(Ehdr) header;
    if (!readAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_shentsize != sizeof(ElfW(Shdr))) {
        return false;
    }
    for (size_t s = 0; s < header.e_shnum; ++s) {
        ElfW(Shdr) section;
        if (!readAt(image, header.e_shoff + s * sizeof section, section)) return false;
        if (section.sh_type != SHT_DYNSYM) continue;
        ElfW(Shdr) strings;
        if (section.sh_entsize != sizeof(ElfW(Sym)) ||
            !readAt(image, header.e_shoff + section.sh_link * sizeof strings, strings)) {
            return false;
        }
        // Entry 0 is the reserved null symbol.
        for (size_t k = 1; k < section.sh_size / sizeof(ElfW(Sym)); ++k) {
            ElfW(Sym) sym;
            if (!readAt(image, section.sh_offset + k * sizeof sym, sym)) return false;
            if (sym.st_shndx == SHN_UNDEF) continue;
            const size_t nameAt = strings.sh_offset + sym.st_name;
            if (nameAt >= image.size()) return false;
            const char* name = image.data() + nameAt;
            // The type and binding macros are the same for both classes.
            out.push_back({std::string(name, strnlen(name, image.size() - nameAt)),
                           static_cast<unsigned>(ELF64_ST_TYPE(sym.st_info)),
                           static_cast<unsigned>(ELF64_ST_BIND(sym.st_info))});
        }
    }
    return true;
}

#endif

TEST(Export, HostFindsRainmainByName) {
    Library library(VELMORA_LIBRARY);
    ASSERT_NE(library.module(), nullptr) << VELMORA_LIBRARY;
    void* rainmain = library.find("rainmain");
    ASSERT_NE(rainmain, nullptr);
    // The test program links the same code; the address must come from the loaded module.
#if defined(_WIN32)
    HMODULE owner = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCSTR>(rainmain), &owner));
    EXPECT_EQ(owner, library.module());
    EXPECT_EQ(library.find(MAKEINTRESOURCEA(1)), rainmain) << "rainmain is not ordinal 1";
#else
    Dl_info info;
    ASSERT_NE(dladdr(rainmain, &info), 0);
    EXPECT_STREQ(info.dli_fname, VELMORA_LIBRARY);
#endif
}

#if defined(_WIN32)

TEST(Export, RainmainIsTheOnlyExportAtOrdinalOne) {
    Library library(VELMORA_LIBRARY);
    ASSERT_NE(library.module(), nullptr) << VELMORA_LIBRARY;
    const LoadedImage image(library.module());
    const IMAGE_DATA_DIRECTORY& dir = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(dir.VirtualAddress, 0u) << "no export directory";
    const auto* exports = image.at<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
    EXPECT_STREQ(image.at<char>(exports->Name), "velmora.dll");
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    // Undecorated: not "_rainmain" nor the stdcall "rainmain@36".
    EXPECT_STREQ(image.at<char>(image.at<DWORD>(exports->AddressOfNames)[0]), "rainmain");
    EXPECT_EQ(exports->Base + image.at<WORD>(exports->AddressOfNameOrdinals)[0], 1u);
}

TEST(Export, ImportsOnlySystemLibraries) {
    // The C++ run-time is linked in; a libstdc++, libgcc or libwinpthread DLL here would
    // have to be shipped beside the library.
    const std::vector<std::string> allowed = {"kernel32.dll", "msvcrt.dll"};
    // Mapped without loading what it imports, so that a missing DLL is named, not just fatal.
    Library library(VELMORA_LIBRARY, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(library.module(), nullptr) << VELMORA_LIBRARY;
    const LoadedImage image(library.module());
    const IMAGE_DATA_DIRECTORY& dir = image.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(dir.VirtualAddress, 0u) << "no import directory";
    int imported = 0;
    for (const auto* d = image.at<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name != 0;
         ++d, ++imported) {
        const std::string name = image.at<char>(d->Name);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), lowerCase(name)), allowed.end())
            << "imports " << name;
    }
    EXPECT_GT(imported, 0);
    EXPECT_EQ(image.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
}

#else

TEST(Export, RainmainIsTheOnlyDynamicSymbolDefined) {
    std::vector<DynamicSymbol> symbols;
    ASSERT_TRUE(definedDynamicSymbols(testing_support::readFileBinary(VELMORA_LIBRARY), symbols))
        << "cannot read the dynamic symbols of " << VELMORA_LIBRARY;
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].name, "rainmain");
    EXPECT_EQ(symbols[0].type, unsigned(STT_FUNC));
    EXPECT_EQ(symbols[0].binding, unsigned(STB_GLOBAL));
}

#endif

struct HostRun {
    int exitCode = -1;
    std::string out;
    std::string err;  // "\r\n" already turned into "\n"
};

std::string quoteArg(const std::string& arg) {
#if defined(_WIN32)
    return "\"" + arg + "\"";
#else
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

std::string withoutCarriageReturns(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// Runs the example host through the shell with its output sent to files.
HostRun runHost(const std::vector<std::string>& args) {
    const std::string outPath = testing_support::missingPath();
    const std::string errPath = testing_support::missingPath();
    std::string command = quoteArg(VELMORA_HOST);
    for (const std::string& arg : args) command += " " + quoteArg(arg);
    command += " >" + quoteArg(outPath) + " 2>" + quoteArg(errPath);
#if defined(_WIN32)
    // cmd.exe drops the first and the last quote of a command that starts with one.
    command = "\"" + command + "\"";
#endif
    std::fflush(nullptr);
    const int status = std::system(command.c_str());
    HostRun run;
#if defined(_WIN32)
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = testing_support::readFileBinary(outPath);
    run.err = withoutCarriageReturns(testing_support::readFileBinary(errPath));
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

TEST(ExampleHost, RunsAsAProcessAndReportsItsExit) {
    const std::string example = std::string(VELMORA_EXAMPLE_DIR) + "/hills.txt";
    const std::string missing = testing_support::missingPath();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string errHas;
    };
    const Case cases[] = {
        // 11 by 11 points: the host sizes the array by the library's rule.
        {"shipped example",
         {VELMORA_LIBRARY, example, "0", "100", "0", "100", "10", "10"},
         0,
         " of 121 cells received a value\n"},
        {"library missing",
         {missing, example, "0", "100", "0", "100", "10", "10"},
         1,
         "cannot load rainmain from " + missing + "\n"},
        {"too few arguments", {VELMORA_LIBRARY, example}, 2, "usage: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const HostRun run = runHost(row.args);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_NE(run.err.find(row.errHas), std::string::npos) << run.err;
    }
}

}  // namespace
