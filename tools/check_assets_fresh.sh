#!/usr/bin/env bash
# Regenerates every asset into a temporary folder and fails when a committed file
# under assets/ (or the contact sheet) differs from what the generator makes now.
# assets/settings.qarn is the player's own file: never generated, never compared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$root/tools/gen_assets.py" --out "$tmp" >/dev/null
bad=()
while IFS= read -r rel; do
  [ "$rel" = "settings.qarn" ] && continue
  if [ ! -f "$root/assets/$rel" ]; then
    bad+=("assets/$rel (missing from the repository)")
  elif ! cmp -s "$tmp/assets/$rel" "$root/assets/$rel"; then
    bad+=("assets/$rel")
  fi
done < <(cd "$tmp/assets" && find . -type f | sed 's|^\./||' | sort)
while IFS= read -r rel; do
  [ "$rel" = "settings.qarn" ] && continue
  [ -f "$tmp/assets/$rel" ] || bad+=("assets/$rel (not made by the generator)")
done < <(cd "$root/assets" && find . -type f | sed 's|^\./||' | sort)
cmp -s "$tmp/docs/contact_sheet.png" "$root/docs/contact_sheet.png" || bad+=("docs/contact_sheet.png")
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_assets_fresh: these files differ from what tools/gen_assets.py makes:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "run: /usr/bin/python3 tools/gen_assets.py  and commit the result" >&2
  exit 1
fi
echo "check_assets_fresh: committed assets match the generator"
