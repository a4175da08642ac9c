#!/usr/bin/env bash
# Fetches the real-world inputs that tests/realworld/inputs.txt names from Debian's packages
# (binary packages with apt-get download, upstream tarballs with apt-get source through a
# private deb-src list), keeps only the files used, decodes each image with ImageMagick as the
# tests' reference, decodes each sound with sox (MP3 with mpg123), and makes the hostile paths. Nothing fetched
# is committed.
#
# Usage: tools/reliability/fetch-realworld.sh [CACHE]   (default: build-realworld/ in the repository)
# A second run with everything present does no network.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
manifest="$root/tests/realworld/inputs.txt"
cache="${1:-$root/build-realworld}"
started=$SECONDS

# The wrapper some machines put first on PATH changes pictures for display; use the real one.
convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert

mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
downloads="$cache/downloads"
files="$cache/files"
refs="$cache/refs"
stamp="$cache/stamp"
key="$(cat "$manifest" "${BASH_SOURCE[0]}" | sha256sum | cut -d' ' -f1)"

summary() {
    local bytes
    bytes=$(du -sb "$downloads" | cut -f1)
    echo "real-world inputs in $cache:"
    for dir in "$files"/*/; do
        printf '  %-24s %4d files\n' "$(basename "$dir")" "$(find "$dir" -type f | wc -l)"
    done
    echo "  references: $(find "$refs" -name '*.sizes' | wc -l) images decoded by ImageMagick"
    echo "  downloaded: $((bytes / 1000000)) MB in $(find "$downloads" -type f | wc -l) files"
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    summary
    exit 0
fi
rm -f "$stamp"

# package -> its path patterns, and the patterns whose files are images or sounds to decode.
declare -A patterns
image_patterns=()
sound_patterns=()
while read -r group package path expected _; do
    case "$group" in '' | '#'*) continue ;; esac
    [[ $'\n'"${patterns[$package]:-}" == *$'\n'"$path"$'\n'* ]] || patterns[$package]+="$path"$'\n'
    case "$expected" in
    exact | within:* | blended:*) image_patterns+=("$package/$path") ;;
    sound) sound_patterns+=("$package/$path") ;;
    esac
done <"$manifest"

# A private apt state on the system's own Debian mirror, with its deb-src twin; the system's
# sources, lists and caches are left alone.
apt_dir="$cache/apt"
apt_options=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/none"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o Acquire::Languages=none -o APT::Get::List-Cleanup=false
)
if [ "$(id -u)" -eq 0 ]; then
    apt_options+=(-o APT::Sandbox::User=root)
fi
apt_ready=
apt_prepare() {
    [ -n "$apt_ready" ] && return
    local codename mirror
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mirror="$(apt-get indextargets --no-release-info \
        --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
        awk -v release="$codename" '$2 == release && $3 == "main" { print $1; exit }')"
    if [ -z "$mirror" ]; then
        echo "fetch-realworld: no '$codename main' entry among the system's apt sources" >&2
        exit 1
    fi
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
    printf 'deb %s %s main\ndeb-src %s %s main\n' "$mirror" "$codename" "$mirror" "$codename" \
        >"$apt_dir/sources.list"
    apt-get "${apt_options[@]}" -qq update
    apt_ready=1
}

# Downloads a package once; sets package_dir to the folder of its .deb or its source files.
download() {
    local package="$1"
    if [[ $package == src:* ]]; then
        package_dir="$downloads/${package#src:}.src"
        if ! compgen -G "$package_dir/*.orig.tar.*" >/dev/null; then
            apt_prepare
            mkdir -p "$package_dir"
            # The packaging tarball may be gone from the mirror while the upstream one arrived:
            # judge by the file needed, not by the exit status.
            (cd "$package_dir" &&
                apt-get "${apt_options[@]}" -qq source --download-only "${package#src:}" \
                    >/dev/null 2>&1) || true
            if ! compgen -G "$package_dir/*.orig.tar.*" >/dev/null; then
                echo "fetch-realworld: no upstream tarball of $package" >&2
                exit 1
            fi
        fi
    else
        package_dir="$downloads/$package"
        if ! compgen -G "$package_dir/*.deb" >/dev/null; then
            apt_prepare
            mkdir -p "$package_dir"
            (cd "$package_dir" && apt-get "${apt_options[@]}" -qq download "$package" >/dev/null)
        fi
    fi
}

# Unpacks the files a package's patterns name into a scratch folder and copies the regular
# ones (links to other files are left out).
extract() {
    local package="$1" scratch top pattern file
    local -a members=() found
    download "$package"
    scratch="$(mktemp -d)"
    while IFS= read -r pattern; do
        [ -n "$pattern" ] && members+=("*/$pattern")
    done <<<"${patterns[$package]}"
    if [[ $package == src:* ]]; then
        tar -xf "$(compgen -G "$package_dir/*.orig.tar.*" | grep -v '\.asc$' | head -n 1)" \
            -C "$scratch" --wildcards --no-wildcards-match-slash "${members[@]}"
        top="$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    else
        dpkg-deb --fsys-tarfile "$package_dir"/*.deb |
            tar -xf - -C "$scratch" --wildcards --no-wildcards-match-slash "${members[@]}"
        top="$scratch"
    fi
    rm -rf "${files:?}/$package"
    mkdir -p "$files/$package"
    while IFS= read -r pattern; do
        [ -n "$pattern" ] || continue
        found=()
        for file in "$top"/$pattern; do
            [ -f "$file" ] && [ ! -L "$file" ] && found+=("${file#"$top"/}")
        done
        if [ ${#found[@]} -eq 0 ]; then
            echo "fetch-realworld: nothing in $package matches $pattern" >&2
            exit 1
        fi
        (cd "$top" && cp --parents "${found[@]}" "$files/$package/")
    done <<<"${patterns[$package]}"
    rm -rf "$scratch"
}

shopt -s nullglob
for package in "${!patterns[@]}"; do
    [ "$package" = derived ] || extract "$package"
done

# Variants no Debian package ships, made from real files with a standard tool (the rows of
# package "derived").
mkdir -p "$files/derived"
"$convert" "$files/src:libjpeg-turbo/testimages/testorig.jpg" -colorspace CMYK \
    "$files/derived/testorig-cmyk.jpg"
cp "$files/src:libjpeg-turbo/testimages/testorig.jpg" "$files/derived/testorig-jpeg.tga"
icon="$files/tango-icon-theme/usr/share/icons/Tango/32x32/mimetypes/x-office-drawing-template.png"
"$convert" "$icon" "ICO:$files/derived/x-office-drawing-template.ico"
# ImageMagick 6 writes cursors as icons: set the type field (bytes 2-3) to 2, a cursor.
cp "$files/derived/x-office-drawing-template.ico" "$files/derived/x-office-drawing-template.cur"
printf '\002' | dd of="$files/derived/x-office-drawing-template.cur" bs=1 seek=2 conv=notrunc \
    status=none
# Opus, AIFF and MPEG 2.5 (8,000 Hz MP3) of a game's sound; sox decodes the references,
# opusdec the Opus one and mpg123 the MP3 ones (sox's reader keeps the encoder's delay and
# padding that LAME's header declares). MIDI plays through a General MIDI soundfont, which the
# tests need installed.
source "$root/tools/platform/apt.sh"
apt_install_current sox libsox-fmt-all opus-tools timgm6mb-soundfont lame mpg123
cheer="$files/tuxtype-data/usr/share/tuxtype/sounds/cheer.wav"
opusenc --quiet "$cheer" "$files/derived/cheer.opus"
sox "$cheer" "$files/derived/cheer.aiff"
lame --quiet -b 32 --resample 8 "$cheer" "$files/derived/cheer-8000.mp3"

# Each image as ImageMagick decodes it, frame by frame: FILE.sizes lists "width height
# colourspace" per frame, FILE-N.rgba holds frame N as 8-bit RGBA rows, top first. Samples stay
# as stored, without gamma correction, as the engine uploads them: files that read as linear
# (PNGs with a gamma of 1.0) are decoded again, labelled sRGB so that nothing converts them.
# One ImageMagick run decodes all files of a row and lists the file of each frame.
decode() { # decode [--linear] FILE...
    local relabel=() scratch frame=0 file width height colourspace out previous= index=0
    if [ "$1" = --linear ]; then
        relabel=(-set colorspace sRGB)
        shift
    fi
    scratch="$(mktemp -d)"
    "$convert" -quiet "$@" -set source '%i' -auto-orient "${relabel[@]}" -alpha set -depth 8 \
        -format '%[source] %w %h %[colorspace]\n' -write "info:$scratch/list" \
        +adjoin "RGBA:$scratch/%d.rgba"
    while read -r file width height colourspace; do
        out="$refs/${file#"$files"/}"
        if [ "$file" != "$previous" ]; then
            mkdir -p "${out%/*}"
            : >"$out.sizes"
            index=0
        fi
        mv "$scratch/$frame.rgba" "$out-$index.rgba"
        echo "$width $height $colourspace" >>"$out.sizes"
        previous="$file"
        frame=$((frame + 1))
        index=$((index + 1))
    done <"$scratch/list"
    rm -rf "$scratch"
}
rm -rf "$refs"
for pattern in "${image_patterns[@]}"; do
    decode "$files"/$pattern
done
for sizes in $(grep -rlE ' (RGB|LinearGray)$' --include='*.sizes' "$refs"); do
    file="$files/${sizes#"$refs"/}"
    decode --linear "${file%.sizes}"
done

# Each sound as sox (opusdec, mpg123) decodes it: FILE.seconds holds its length, FILE.wav its first half second
# resampled to the engine's 48,000 Hz stereo, 16-bit, without dither (silence stays 0).
scratch="$(mktemp -d)"
for pattern in "${sound_patterns[@]}"; do
    for file in "$files"/$pattern; do
        out="$refs/${file#"$files"/}"
        mkdir -p "${out%/*}"
        decoded="$file"
        if [[ $file == *.opus ]]; then
            decoded="$scratch/opus.wav"
            opusdec --quiet "$file" "$decoded"
        elif [[ $file == *.mp3 ]]; then
            decoded="$scratch/mp3.wav"
            mpg123 --quiet -w "$decoded" "$file"
        fi
        soxi -D "$decoded" >"$out.seconds"
        sox -D "$decoded" -r 48000 -c 2 -b 16 "$out.wav" trim 0 0.5 2>/dev/null
    done
done
rm -rf "$scratch"

# Paths no loader should open; the last folder holds copies of real files under a name with
# spaces and non-ASCII letters, which must load.
hostile="$cache/hostile"
rm -rf "$hostile"
mkdir -p "$hostile/folder" "$hostile/dossier avec espaces"
mkfifo "$hostile/pipe"
ln -s loop-b "$hostile/loop-a"
ln -s loop-a "$hostile/loop-b"
ln -s nowhere "$hostile/dangling"
unicode="$hostile/dossier avec espaces/Ünïcødé ☃ файл"
cp "$files/tango-icon-theme/usr/share/icons/Tango/32x32/apps/utilities-terminal.png" "$unicode.png"
cp "$files/fonts-dejavu-core/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" "$unicode.ttf"
cp "$root/data/shaders/spriteShader.vert" "$unicode.vert"

echo "$key" >"$stamp"
summary
echo "  took $((SECONDS - started)) s"
