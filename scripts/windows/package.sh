#!/bin/bash
# Lays out the Windows programs of BUILD with every DLL and Qt plugin they
# load in BUILD/stage, and makes the installer BUILD/orvella-setup-<version>.exe
# from it with NSIS.
#
#   package.sh BUILD
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: package.sh BUILD}" && pwd)
sdk=$(sed -n 's/^ORVELLA_WIN_SDK:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$sdk" ] && [ -n "$version" ] || { echo "package: $build is not a Windows build" >&2; exit 1; }
triple=x86_64-w64-mingw32
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage"

cp "$build/app/orvella.exe" "$build/tools/pack/orvella-pack.exe" \
    "$build/tools/preview/orvella-preview.exe" "$stage/"
# The help pages the help buttons open, beside the program.
cp -r "$src/resources/help" "$stage/help"

# The plugins Qt loads by folder name beside the program: the window system,
# sound output, the SQLite driver, picture formats, SVG icons, the native
# style and the network bearer (the downloader's network manager loads it).
plugins=(platforms/qwindows.dll audio/qtaudio_windows.dll audio/qtaudio_wasapi.dll
    sqldrivers/qsqlite.dll imageformats/qjpeg.dll imageformats/qsvg.dll imageformats/qico.dll
    imageformats/qgif.dll iconengines/qsvgicon.dll styles/qwindowsvistastyle.dll
    bearer/qgenericbearer.dll)
for p in "${plugins[@]}"; do
    if [ -f "$sdk/plugins/$p" ]; then
        mkdir -p "$stage/$(dirname "$p")"
        cp "$sdk/plugins/$p" "$stage/$p"
    elif [[ $p != audio/qtaudio_wasapi.dll && $p != styles/* && $p != bearer/* ]]; then
        echo "package: Qt plugin $p missing from $sdk/plugins" >&2
        exit 1
    fi
done

# Every DLL that a program or plugin imports, found in the SDK or the
# compiler's runtime, followed to their own imports in turn. Names found
# nowhere are the system's own (KERNEL32, USER32, ...).
gcc_runtime=$(dirname "$($triple-gcc-posix -print-libgcc-file-name)")
search=("$sdk/bin" "$gcc_runtime" "/usr/$triple/lib" "/usr/$triple/bin")
declare -A seen=()
queue=()
while IFS= read -r -d '' f; do queue+=("$f"); done < <(find "$stage" -name '*.exe' -print0 -o -name '*.dll' -print0)
while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        for dir in "${search[@]}"; do
            # The file's case on disk may differ from the import's.
            found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null || true)
            if [ -n "$found" ]; then
                cp "$found" "$stage/"
                queue+=("$stage/$(basename "$found")")
                break
            fi
        done
    done < <($triple-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
done

# The Windows build stores no manual pages; the licence and the notes go along.
cp "$src/packaging/copyright" "$stage/copyright.txt"
python3 "$src/scripts/windows/make-ico.py" "$src/resources/skin/icon.png" "$build/orvella.ico"

out=$build/orvella-setup-$version.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out" \
    -DICON="$build/orvella.ico" "$src/scripts/windows/orvella.nsi"
echo "package: $out ($(du -h "$out" | cut -f1)), $(find "$stage" -type f | wc -l) files"
