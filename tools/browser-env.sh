# Launch environment of the embedded browser (sourced by the run and test
# scripts; the program itself reads no environment).
# The browser's sandbox refuses to run as root.
if [[ $EUID -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# Without a GPU the browser renders in software.
if [[ ! -e /dev/dri ]]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
fi
