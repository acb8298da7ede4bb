# Shared by the scripts beside it: package setup, configure-and-build, the wine prefix.

# Installs the Debian packages among the arguments that are not installed yet; nothing,
# not even apt-get update, when all are.
ensurePackages() {
    command -v dpkg-query >/dev/null || { echo "no dpkg: install $* yourself" >&2; return 0; }
    local missing=() p
    for p in "$@"; do
        [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == *" ok installed" ]] ||
            missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "== installing ${missing[*]}"
    local asRoot=()
    [[ $(id -u) -eq 0 ]] || asRoot=(sudo)
    if [[ " ${missing[*]} " == *":i386 "* ]] &&
        ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${asRoot[@]}" dpkg --add-architecture i386
    fi
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # With recommends: a minimal wine was never tried for these console programs.
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# configureAndBuild DIR [CMAKE ARGS...]: Ninja for a new build folder when there is one,
# otherwise CMake's default; an existing folder keeps the generator it was made with.
configureAndBuild() {
    local dir=$1 generator=()
    shift
    if [[ ! -f $dir/CMakeCache.txt ]] && command -v ninja >/dev/null; then
        generator=(-G Ninja)
    fi
    cmake -S . -B "$dir" "${generator[@]}" "$@"
    cmake --build "$dir" -j "$(nproc)"
}

# The environment tests/CMakeLists.txt gives wine, so that a hand-run wine sees the same
# prefix. The first use of a prefix takes a while (wineboot), so it is made here, once.
prepareWinePrefix() {
    export WINEPREFIX=$PWD/$1/wineprefix WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
    [[ -f $WINEPREFIX/system.reg ]] && return 0
    echo "== preparing the wine prefix $WINEPREFIX (first use only)"
    wineboot -i
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null
    wineserver -w
}
