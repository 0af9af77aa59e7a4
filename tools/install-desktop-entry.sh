#!/bin/sh
# Makes the desktop open received article files (*.hvqarticle) with the app:
# installs the app's desktop entry and the article's file type for this user
# only (under $XDG_DATA_HOME, default ~/.local/share), no root needed.
#   tools/install-desktop-entry.sh [PATH-TO-HOVAQUIN]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$here/build/default/hovaquin}
case "$app" in
/*) ;;
*) app="$(pwd)/$app" ;;
esac
[ -x "$app" ] || { echo "no app at $app (build it, or name it)" >&2; exit 1; }
data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications" "$data/mime/packages"
# The path is quoted for the desktop entry's Exec line.
quoted=$(printf '%s' "$app" | sed 's/["`$\\]/\\&/g')
sed "s|@HOVAQUIN@|\"$quoted\"|" "$here/resources/desktop/hovaquin.desktop" > "$data/applications/hovaquin.desktop"
cp "$here/resources/desktop/hovaquin-article.xml" "$data/mime/packages/hovaquin-article.xml"
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$data/mime"
fi
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$data/applications"
fi
if command -v xdg-mime >/dev/null 2>&1; then
    XDG_DATA_HOME="$data" xdg-mime default hovaquin.desktop application/x-hovaquin-article || true
fi
echo "installed $data/applications/hovaquin.desktop and the article file type"
