#!/bin/sh
# The libraries the Windows build links, built for MinGW-w64 from Debian's own source packages
# (apt-get source): SDL2 (a DLL beside the game), libpng, libjpeg-turbo and libepoxy (static).
# zlib comes built in libz-mingw-w64-dev. Installed into a folder of the cache named after the
# source versions and the compiler's, so a later build finds them there and builds nothing.
#   tools/windows/deps.sh CACHE_ROOT   prints the prefix it installed into (last line)
set -eu
root=$1
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64.cmake
sources="libsdl2 libpng1.6 libjpeg-turbo libepoxy"

# Source package lines beside each binary one, once.
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  list=/etc/apt/sources.list.d/tessary-deb-src.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    sed -n '/^Types:.*deb/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/'
    echo
  done > "$list.new"
  mv "$list.new" "$list"
  [ -f /etc/apt/sources.list ] && grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
    > /etc/apt/sources.list.d/tessary-deb-src.list || true
  apt-get update -q >&2
fi

# The versions of each source package, newest first. Not every archive serves its sources (a
# security update's may be missing): the newest that downloads is built. Which one that was is
# kept under the list of versions offered, so a warm cache is found without a download.
versions() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | {
    list=""
    while read -r v; do list="$list $v"; done
    for v in $list; do
      n=0
      for w in $list; do dpkg --compare-versions "$w" gt "$v" && n=$((n + 1)); done
      echo "$n $v"
    done | sort -n | cut -d' ' -f2; }
}
compiler="gcc$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"
offered=$compiler
for s in $sources; do offered="$offered $s $(versions "$s" | tr '\n' ' ')"; done
choice=$root/choice-$(echo "$offered" | md5sum | cut -c1-16)
mkdir -p "$root"
if [ -f "$choice" ] && [ -f "$root/$(cat "$choice")/.complete" ]; then
  echo "$root/$(cat "$choice")"
  exit 0
fi

work=$root/work-$$
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$work"
key=$compiler
# The newest version whose whole source downloads, patches applied; failing that, the upstream
# tarball Debian ships (the archive may lack a Debian part).
for s in $sources; do
  mkdir "$work/dl-$s"
  cd "$work/dl-$s"
  got=""
  for v in $(versions "$s"); do
    if apt-get source -q --download-only "$s=$v" >&2; then
      dpkg-source -x "$(ls ./*.dsc | head -1)" "$work/$s" >&2
      got=$v
      break
    fi
  done
  if [ -z "$got" ]; then
    for v in $(versions "$s"); do
      apt-get source -q --download-only "$s=$v" >&2 || true
      orig=$(ls ./*_"$(echo "$v" | sed 's/^[0-9]*://; s/-[^-]*$//')".orig.tar.* 2>/dev/null | head -1)
      if [ -n "$orig" ]; then
        echo "deps.sh: $s $v: only the upstream source could be downloaded; building that" >&2
        mkdir "$work/$s"
        tar -xf "$orig" -C "$work/$s" --strip-components=1
        got=$v-orig
        break
      fi
    done
  fi
  [ -n "$got" ] || { echo "deps.sh: no source package $s could be downloaded" >&2; exit 1; }
  key="$key-$s-$(echo "$got" | tr ':~+' '___')"
done
cd "$work"
prefix=$root/$key
echo "Building the Windows libraries from Debian's source packages into $prefix" >&2
rm -rf "$prefix"
mkdir -p "$prefix"

cmake_lib() {
  name=$1; shift
  cmake -S "$work/$name" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESSARY_MINGW_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@" >&2
  cmake --build "$work/build-$name" -j "$jobs" >&2
  cmake --install "$work/build-$name" >&2
}
cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF
# libjpeg-turbo reads a relative library folder as one below the current folder.
cmake_lib libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
cmake_lib libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON

# libepoxy builds with meson.
cat > "$work/cross.txt" <<CROSS
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
pkgconfig = 'pkg-config'
[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
meson setup "$work/build-epoxy" "$work/libepoxy" --cross-file "$work/cross.txt" \
  --prefix "$prefix" --libdir lib --buildtype release -Ddefault_library=static \
  -Dtests=false -Ddocs=false -Degl=no -Dglx=no -Dx11=false >&2
ninja -C "$work/build-epoxy" -j "$jobs" >&2
ninja -C "$work/build-epoxy" install >&2

touch "$prefix/.complete"
echo "$key" > "$choice"
echo "$prefix"
