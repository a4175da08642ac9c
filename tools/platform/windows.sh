#!/usr/bin/env bash
# Cross-builds the engine, the demo and the tests for 64-bit Windows with MinGW-w64 and runs
# the tests (the demo's end-to-end play among them) under Wine, on the same Xvfb and Mesa
# llvmpipe as the Linux tests. Ends with ctest's summary line.
#
#   tools/platform/windows.sh
#
# Everything goes under build-windows/: the dependencies' Debian sources and builds, the prefix
# they are installed into (kept between runs; delete build-windows/ to start afresh), Wine's
# prefix, and the engine's build in build-windows/ombrix.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/platform/xvfb.sh"
xvfb_reexec 1280x1024x24 "$0" "$@"

out="$root/build-windows"
prefix="$out/prefix"
sources="$out/sources"
build="$out/ombrix"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
jobs="$(nproc)"

stage_times=()
stage_start=$SECONDS
# stage NAME: closes the previous stage, noting its duration, and opens the next.
stage() {
    if ((${#stage_times[@]} > 0)); then
        stage_times[-1]+=" $((SECONDS - stage_start)) s"
    fi
    stage_start=$SECONDS
    if [[ -n "$1" ]]; then
        stage_times+=("$1")
        echo "== $1"
    fi
}

stage "packages"
source "$root/tools/platform/apt.sh"
# The -posix compilers (the -win32 ones have no std::thread); Wine draws with the host's GL.
apt_install_current \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev \
    wine wine64 libgl1 libgl1-mesa-dri \
    cmake make tar xz-utils googletest libglm-dev \
    xvfb xauth xdotool x11-xserver-utils imagemagick python3

stage "dependency sources"
# No MinGW builds of these are packaged: their Debian sources are, through a deb-src twin of
# each configured deb entry for this release, kept in a private apt state so that the
# system's configuration stays as it was.
source_packages=(libsdl2 libpng1.6 libjpeg-turbo libsdl2-image libsdl2-net glew freetype harfbuzz
    fribidi libsdl2-mixer flac mpg123)
orig_tarball() { compgen -G "$sources/$1_*.orig.tar.*" | grep -v '\.asc$' | head -n 1; }
fetch_sources() {
    local apt="$out/apt"
    local codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -e "$file" ]] || continue
        # deb822 stanzas of type deb for this release, retyped deb-src.
        awk -v codename="$codename" '
            BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ &&
            match($0, /(^|\n)Suites:[^\n]*/) &&
            (" " substr($0, RSTART, RLENGTH) " ") ~ ("[[:space:]]" codename "[[:space:]]") {
                sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
                print
            }' "$file" >>"$apt/sources.list.d/deb-src.sources"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -e "$file" ]] || continue
        awk -v codename="$codename" '$1 == "deb" && index(" " $0 " ", " " codename " ") {
            $1 = "deb-src"; print }' "$file" >>"$apt/sources.list.d/deb-src.list"
    done
    local private=(-o "Dir::Etc::sourcelist=$apt/none.list"
        -o "Dir::Etc::sourceparts=$apt/sources.list.d" -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${private[@]}" update -qq
    mkdir -p "$sources"
    # Some Debian packaging tarballs are missing from the mirror, which makes apt-get fail;
    # only the upstream .orig tarballs are needed, and they are checked below.
    (cd "$sources" && apt-get "${private[@]}" source --download-only -qq "${source_packages[@]}") ||
        true
}
have_sources() {
    local package
    for package in "${source_packages[@]}"; do
        [[ -n "$(orig_tarball "$package")" ]] || return 1
    done
}
have_sources || fetch_sources
for package in "${source_packages[@]}"; do
    [[ -n "$(orig_tarball "$package")" ]] || { echo "no source of $package" >&2; exit 1; }
done

stage "dependencies"
# The compilers' cache, when there is one, only speeds up later runs.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" "${launcher[@]}")

# build_dependency NAME SOURCE_DIR CMAKE_ARGUMENT...: builds and installs into the prefix once
# (an interrupted build goes on where it stopped), and again when its arguments change.
# built NAME ARGUMENT...: whether NAME is installed in the prefix, built with these arguments.
built() {
    local name="$1"
    shift
    [[ -f "$prefix/built/$name" && "$(cat "$prefix/built/$name")" == "$*" ]]
}
# mark_built NAME ARGUMENT...: records that NAME is installed, built with these arguments.
mark_built() {
    local name="$1"
    shift
    mkdir -p "$prefix/built"
    printf '%s' "$*" >"$prefix/built/$name"
}

build_dependency() {
    local name="$1" source="$2"
    shift 2
    if built "$name" "$@"; then
        return 0
    fi
    echo "-- $name"
    local work="$out/deps/$name"
    if [[ -f "$prefix/built/$name" ]]; then
        rm -rf "$work"
    fi
    cmake -S "$source" -B "$work" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$out/deps/$name.log"
    cmake --build "$work" -j"$jobs" >>"$out/deps/$name.log"
    cmake --install "$work" >>"$out/deps/$name.log"
    mark_built "$name" "$@"
}

# build_autotools_dependency NAME SOURCE_DIR CONFIGURE_ARGUMENT...: the same for a dependency
# that only configure builds (FriBidi: its Unicode tables come generated in the tarball, so
# nothing has to run on the build machine).
build_autotools_dependency() {
    local name="$1" source="$2"
    shift 2
    if built "$name" "$@"; then
        return 0
    fi
    echo "-- $name"
    local work="$out/deps/$name"
    rm -rf "$work"
    mkdir -p "$work"
    local cc="$triple-gcc-posix"
    if command -v ccache >/dev/null; then
        cc="ccache $cc"
    fi
    (cd "$work" && "$source/configure" --host="$triple" --prefix="$prefix" CC="$cc" "$@" \
        >"$out/deps/$name.log" &&
        make -j"$jobs" >>"$out/deps/$name.log" && make install >>"$out/deps/$name.log")
    mark_built "$name" "$@"
}

# unpack PACKAGE: the upstream tree of a source package, unpacked once; prints its directory.
unpack() {
    local dir="$out/deps/src/$1"
    if [[ ! -d "$dir" ]]; then
        mkdir -p "$dir.partial"
        tar -xf "$(orig_tarball "$1")" -C "$dir.partial" --strip-components=1
        mv "$dir.partial" "$dir"
    fi
    echo "$dir"
}

mkdir -p "$out/deps"
build_dependency SDL2 "$(unpack libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
# PNG and JPEG through libpng and libjpeg-turbo, as on Linux, not SDL_image's built-in stb
# reader, which takes damaged and paletted files that libpng refuses and has no CMYK.
build_dependency libpng "$(unpack libpng1.6)" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF
build_dependency libjpeg "$(unpack libjpeg-turbo)" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
build_dependency SDL2_image "$(unpack libsdl2-image)" -DBUILD_SHARED_LIBS=ON \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_SAMPLES=OFF
build_dependency SDL2_net "$(unpack libsdl2-net)" -DBUILD_SHARED_LIBS=ON -DSDL2NET_SAMPLES=OFF
# Sound with the decoders SDL_mixer carries in its own source, compiled in: stb_vorbis for Ogg
# Vorbis, dr_flac and dr_mp3; no other format, nothing loaded at run time.
build_dependency SDL2_mixer "$(unpack libsdl2-mixer)" -DBUILD_SHARED_LIBS=ON \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
# FLAC and MP3 are decoded by the engine itself, at their own rate (Linux links the same two).
build_dependency FLAC "$(unpack flac)" -DBUILD_SHARED_LIBS=ON -DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF
build_autotools_dependency mpg123 "$(unpack mpg123)" --enable-shared --disable-static \
    --enable-modules=no --with-cpu=generic_fpu
build_dependency freetype "$(unpack freetype)" -DBUILD_SHARED_LIBS=ON \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
# HarfBuzz shapes through FreeType's faces, so it comes after FreeType (which is built without
# HarfBuzz: each would need the other).
build_dependency harfbuzz "$(unpack harfbuzz)" -DBUILD_SHARED_LIBS=ON -DHB_HAVE_FREETYPE=ON \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
build_autotools_dependency fribidi "$(unpack fribidi)" --enable-shared --disable-static
build_dependency GLEW "$(unpack glew)/build/cmake" -DBUILD_UTILS=OFF
build_dependency googletest /usr/src/googletest
# glm is headers only: Debian's copy, with its package files, serves every target.
if [[ ! -f "$prefix/built/glm" ]]; then
    mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/built"
    cp -r /usr/include/glm "$prefix/include/"
    cp -r /usr/share/cmake/glm "$prefix/share/cmake/"
    touch "$prefix/built/glm"
fi
# The compiler's runtime and zlib, next to the dependencies' DLLs, where Wine finds them all.
cp "/usr/lib/gcc/$triple/"*-posix/{libstdc++-6,libgcc_s_seh-1}.dll \
    "/usr/$triple/lib/"{libwinpthread-1,zlib1}.dll "$prefix/bin/"

stage "engine, demo and tests"
# ctest runs each program through tools/platform/wine_run.sh and wine-run.exe: Wine kills a process whose
# Unix side is still ending half a second after its last Windows thread, and on a busy machine a
# test that passed would then count as killed.
"$triple-g++-posix" -O2 -static -o "$out/wine-run.exe" "$root/tools/platform/wine_run.cpp"
cmake -S "$root" -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIX_WARNINGS_AS_ERRORS=ON -DOMBRIX_BUILD_DEMO=ON -DOMBRIX_BUILD_TESTS=ON \
    -DOMBRIX_BUILD_BENCH=OFF -DOMBRIX_BUILD_FUZZ=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/tools/platform/wine_run.sh;$out/wine-run.exe"
cmake --build "$build" -j"$jobs"

stage "Wine"
export WINEPREFIX="$out/wine" WINEARCH=win64
# No prompts to install Mono or Gecko; missing DLLs still reported (a program that cannot
# load one exits with 53 and says nothing otherwise).
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG="fixme-all,err-all,err+module"
export WINEPATH="Z:$prefix/bin"
# One persistent server for every program of the run, and Wine's helper services and desktop
# process started now, inside this X server, with their output away from ctest's pipes: a
# test that started them would never end, as they would hold its output open. The desktop
# process ends when no program needs it any more; tools/platform/wine_desktop.cpp keeps it.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot --init >"$out/wine.log" 2>&1
"$triple-g++-posix" -O2 -static -o "$out/wine-desktop.exe" "$root/tools/platform/wine_desktop.cpp"
# Its word comes through a pipe: "desktop ready", or the end of the pipe when it failed. How
# long Wine takes on a busy machine is no sign of anything; the limit only ends a hung start.
rm -f "$out/wine-desktop.pipe"
mkfifo "$out/wine-desktop.pipe"
wine "$out/wine-desktop.exe" >"$out/wine-desktop.pipe" 2>>"$out/wine.log" &
# Kept open for the whole run: the program would die of writing into a pipe without a reader.
exec {desktop}<"$out/wine-desktop.pipe"
word=""
asked=$SECONDS
read -r -t 1800 word <&"$desktop" || true
if [[ "${word%$'\r'}" != "desktop ready" ]]; then
    echo "Wine's desktop did not start (${word:-no word}); see $out/wine.log" >&2
    exit 1
fi
echo "Wine's desktop ready after $((SECONDS - asked)) s"

stage "tests under Wine"
export SDL_AUDIODRIVER=dummy
(cd "$build" && ctest --output-on-failure -j"$jobs") | tee "$build/ctest.out"
stage ""

printf '== %s\n' "${stage_times[@]}"
grep -E '^[0-9]+% tests passed' "$build/ctest.out"
