#!/bin/sh
# A received article file opens in the app: the desktop entry and file type
# install for this user and name the app, and `--open-url file://...` shows
# the article; a damaged file is refused with the read failure alert.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots data
src="$2"

# The install step writes under XDG_DATA_HOME only.
XDG_DATA_HOME="$home/data" sh "$src/tools/install-desktop-entry.sh" "$app" >/dev/null
entry="$home/data/applications/hovaquin.desktop"
grep -qx "Exec=\"$app\" --open-url %u" "$entry" || { echo "the entry does not run the app"; cat "$entry"; exit 1; }
grep -qx 'MimeType=application/x-hovaquin-article;' "$entry" || { echo "the entry takes no article files"; exit 1; }
grep -q '<glob pattern="\*.hvqarticle"/>' "$home/data/mime/packages/hovaquin-article.xml" || { echo "no file type"; exit 1; }

# An article as the share sheet writes it: a keyed archive of one article.
article="$home/The Merger.hvqarticle"
python3 - "$article" <<'PY'
import plistlib, sys
UID = plistlib.UID
objects = [
    "$null",
    {"$class": UID(5), "url": UID(2), "headline": UID(3), "summary": UID(4)},
    "https://www.hovaquin.example/2026/12/29/business/shared-merger.html",
    "The Retailer Weighs a Shared Merger",
    "Shares rose in early trading.",
    {"$classname": "HVQArticle", "$classes": ["HVQArticle", "HVQAsset", "NSObject"]},
]
archive = {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID(1)}, "$objects": objects}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY)
PY
damaged="$home/damaged.hvqarticle"
head -c 40 "$article" > "$damaged"
url=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$article")
bad=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$damaged")

run_app "the first run" --headless
cat > "$home/open.script" <<SCRIPT
wait 2
open-url $url
wait 2
screenshot article.png
dump-tree article.txt
open-url $bad
wait 1
screenshot refused.png
dump-tree refused.txt
SCRIPT
run_app "the run with the files" --headless --script "$home/open.script" --screenshots "$home/shots"
printf '%s\n' "$out"
expect_png "$home/shots/article.png"
grep -q 'The Retailer Weighs a Shared Merger' "$home/shots/article.txt" || { echo "the article did not open"; exit 1; }
grep -q 'Unable to read the shared file.' "$home/shots/refused.txt" || { echo "the damaged file was not refused"; exit 1; }
