#!/usr/bin/env bash
# scripts/check-links on a small tree of pages: each kind of broken link is
# reported with its file and line, and links it must not follow (in code, with
# a scheme, to a heading that exists) pass.
# Usage: check-links-test.sh CHECK-LINKS
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/html/sub"
cd "$work"
cat > README.md <<'MD'
# Top

## A heading, with `code`!

[page](docs/page.md) [here](#a-heading-with-code) [folder](docs) [web](https://example.invalid/x)
`[in code](missing-in-span.md)` [there](docs/page.md#second-part) ![image](docs/shot.png)
[gone](docs/gone.md)
[no heading](docs/page.md#nowhere)

```
[in a fence](missing-in-fence.md)
```
MD
printf '# Page\n\n## Second part\n\n[up](../README.md#top)\n' > docs/page.md
touch docs/shot.png
printf '<a href="sub/b.html#x">b</a> <img src="gone.png"> <a href="https://example.invalid/">w</a>\n' > html/a.html
printf '<p id="x">x</p>\n<a href="../a.html#y">a</a>\n' > html/sub/b.html

fail=0
expect() {  # WHAT EXPECTED-OUTPUT COMMAND...
  local what=$1 want=$2 got rc=0
  shift 2
  got=$("$@" 2>&1) || rc=$?
  if [ "$got" != "$want" ] || { [ -n "$want" ] && [ $rc -ne 1 ]; } || { [ -z "$want" ] && [ $rc -ne 0 ]; }; then
    echo "$what: exit $rc, printed:"; echo "$got"; echo "expected:"; echo "$want"; fail=1
  else
    echo "ok: $what"
  fi
}
expect "markdown" "README.md:7: broken link: docs/gone.md (no docs/gone.md)
README.md:8: broken link: docs/page.md#nowhere (no heading #nowhere in docs/page.md)" \
  "$check" README.md docs/page.md
expect "markdown, all good" "" "$check" docs/page.md
expect "html" "html/a.html:1: broken link: gone.png
html/sub/b.html:2: broken link: ../a.html#y (no #y)" "$check" --html html
exit $fail
