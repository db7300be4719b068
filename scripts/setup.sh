# Shared set-up of ./run, ./test and ./package: install missing Debian packages, configure,
# build. Sourced, not run.

# What building and running need: the compiler, Qt and Qt's own German texts, Google Highway
# (the map's arithmetic on the vector units), libcsv and GeographicLib (a flight log's rows read
# and placed on the ellipsoid), libxcb's headers (where the pointer is on a scaled
# X desktop), the fonts the layout was drawn for, the icon renderer and help2man that the build
# makes icons and man pages with, and xdotool, with which ./run looks for a display.
TAMVELA_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev qt6-wayland qt6-translations-l10n libxcb1-dev libpng-dev zlib1g-dev
    libhwy-dev libcsv-dev libgeographiclib-dev
    fonts-dejavu-core fonts-urw-base35 fonts-liberation2
    librsvg2-bin help2man xdotool
)

# What packing and checking the Debian package adds.
TAMVELA_PACKAGE_PACKAGES=(
    dpkg-dev file
    lintian desktop-file-utils appstream man-db
)

# What the tests and benchmarks add: their libraries, the readers of the written files, the
# display servers and window managers of the end-to-end tests, a FUSE file system without
# unnamed temporary files (bindfs), and the package's checks.
TAMVELA_TEST_PACKAGES=(
    libgtest-dev libbenchmark-dev
    poppler-utils libxml2-utils locales bindfs
    xvfb xauth xclip imagemagick python3 x11-utils
    x11-xserver-utils openbox weston xwayland
    at-spi2-core python3-pyatspi dbus-daemon
    "${TAMVELA_PACKAGE_PACKAGES[@]}"
)

# tamvela_missing_packages PACKAGE...: those of the packages that are not installed.
tamvela_missing_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

# tamvela_install_packages PACKAGE...: installs those of the packages that are missing.
tamvela_install_packages() {
    local missing
    missing=$(tamvela_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "Installing missing Debian packages: $missing"
    local -a as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "error: these Debian packages are missing and there is neither root nor sudo:" >&2
            echo "  $missing" >&2
            echo "Install them as root:  apt-get install $missing" >&2
            exit 1
        fi
    fi
    # shellcheck disable=SC2086
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# tamvela_build PRESET: configures and builds one of the trees of CMakePresets.json.
tamvela_build() {
    # Configured every time, so that an option changed in the preset reaches an existing tree.
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j"$(nproc)"
}
