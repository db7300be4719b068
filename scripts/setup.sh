# Shared set-up of ./run and ./test: install missing Debian packages, configure, build.
# Sourced, not run.

TAMVELA_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev libgtest-dev libbenchmark-dev
    qt6-svg-dev poppler-utils libxml2-utils librsvg2-bin
    fonts-dejavu-core fonts-urw-base35 fonts-liberation2 locales
    xvfb xauth xdotool xclip imagemagick python3 x11-utils
    x11-xserver-utils qt6-wayland openbox weston xwayland
    at-spi2-core python3-pyatspi dbus-daemon
    dpkg-dev file help2man
    lintian desktop-file-utils appstream man-db
)

tamvela_missing_packages() {
    local missing=() p
    for p in "${TAMVELA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

tamvela_install_packages() {
    local missing
    missing=$(tamvela_missing_packages)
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
