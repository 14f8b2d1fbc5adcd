# Sourced by the screenshot tests, after setting samples_tool and out: a
# work folder holding the sample files (removed at exit), and in
# WAIT_FOR_WINDOW the script the program's X session runs until its window
# is up and painted.
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$samples_tool" "$work/samples" >/dev/null
export WAIT_FOR_WINDOW="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wait_for_window.sh"
