#!/usr/bin/env bash
# The package a distribution makes: on a copy of the tree as a fresh clone
# has it, a plain CMake build with the distribution's CXXFLAGS and LDFLAGS
# installs the same files as `make install`; the programs are hardened;
# `make install` as a normal user, with the test packages missing, checks
# only the build packages and works. Run as root, it runs again from a copy
# of the tree in a private folder (mode 0700, as /root or `mktemp -d`), and
# as a normal user from a copy that user owns.
#   tests/packaging/install_test.sh [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-4}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The other user of the steps that run as another user, when root.
other=nobody

# The tracked and new files of the tree, without what git ignores; a
# copy of them stays as it is, for the runs from other folders.
tree=$tmp/tree
mkdir "$tree" "$tmp/source"
if [ -n "${TARQ_PACKAGING_COPY:-}" ]; then
  tar -C "$src" -cf - . | tar -C "$tmp/source" -xf -  # a copy holds only those files
else
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -C "$tmp/source" -xf -
fi
tar -C "$tmp/source" -cf - . | tar -C "$tree" -xf -

# A plain CMake build of the programs, as a distribution's tools run it.
CXXFLAGS="-O2 -frecord-gcc-switches" LDFLAGS="-Wl,--defsym=tarq_ldflags_probe=0" \
  cmake -S "$tree" -B "$tree/b" -DTARQ_TESTS=OFF -DTARQ_BENCH=OFF >"$tmp/configure.log" ||
  { cat "$tmp/configure.log"; fail "configure"; }
cmake --build "$tree/b" -j "$jobs" --target tarq tarq87 >"$tmp/build.log" ||
  { cat "$tmp/build.log"; fail "build"; }
if grep -q -r --include=flags.make -e -Werror "$tree/b/CMakeFiles"; then
  fail "-Werror in a plain release build"
fi
DESTDIR=$tmp/cmake cmake --install "$tree/b" --prefix /opt/tarq >/dev/null

prefix=$tmp/cmake/opt/tarq
for program in tarq tarq87; do
  elf=$prefix/bin/$program
  [ -x "$elf" ] || fail "$program not installed"
  dynamic=$(readelf -dW "$elf")
  grep -q 'BIND_NOW\|Flags: NOW' <<<"$dynamic" || fail "$program: no BIND_NOW"
  grep -q 'Flags:.* PIE' <<<"$dynamic" || fail "$program: not PIE"
  # cairo and fontconfig are loaded at the first figure, not at the start.
  ! grep -q 'NEEDED.*\(libcairo\|libfontconfig\)' <<<"$dynamic" ||
    fail "$program: linked against cairo or fontconfig"
  grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$program: no RELRO segment"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program: no stack protector"
  grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program: no FORTIFY checks"
  grep -q tarq_ldflags_probe <<<"$(readelf -sW "$elf")" || fail "$program: LDFLAGS not used"
  # The compiler's record of its options (it leaves out the -D macros).
  switches=$(readelf -p .GCC.command.line "$elf")
  for flag in -O2 -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
    grep -q -- " $flag\(=[a-z]*\)\?\( \|\$\)" <<<"$switches" || fail "$program: compiled without $flag"
  done
done

expected="$(printf '%s\n' bin/tarq bin/tarq87 share/doc/tarq/TARQ.DOC \
  share/doc/tarq/LICENSE share/doc/tarq/CHANGELOG.md \
  "share/man/man1/tarq.1" "share/man/man1/tarq87.1 -> tarq.1" \
  $(cd "$src/examples" && printf 'share/doc/tarq/examples/%s\n' *) | sort)"
listing() { (cd "$1" && find . -type f -printf '%P\n' -o -type l -printf '%P -> %l\n' | sort); }
[ "$(listing "$prefix")" = "$expected" ] ||
  fail "cmake --install installed:"$'\n'"$(listing "$prefix")"$'\n'"expected:"$'\n'"$expected"
for doc in share/man/man1/tarq.1 share/doc/tarq/TARQ.DOC; do
  grep -q /opt/tarq/share/doc/tarq "$prefix/$doc" || fail "$doc does not name the prefix"
  if grep -q /usr/local "$prefix/$doc"; then fail "$doc still names /usr/local"; fi
done

# make install as a normal user on a machine without the test packages: a
# dpkg-query that reports them missing and logs every package asked for.
# The build is the one above (-Werror left off, so nothing is compiled
# again).
test_packages=$(sed -n '/^test_packages=(/,/^)/p' "$src/scripts/deps.sh" | grep -v '[()]')
[ -n "$test_packages" ] || fail "no test package list in deps.sh"
mkdir "$tmp/fakebin"
cat >"$tmp/fakebin/dpkg-query" <<FAKE
#!/bin/sh
package=\$(printf '%s\n' "\$@" | tail -1)
echo "\$package" >>"$tmp/asked"
for missing in $(echo $test_packages) \$TARQ_FAKE_MISSING; do
  [ "\$package" = "\$missing" ] && { echo "unknown ok not-installed"; exit 1; }
done
exec /usr/bin/dpkg-query "\$@"
FAKE
chmod 755 "$tmp/fakebin/dpkg-query"
touch "$tmp/asked"
chmod 666 "$tmp/asked"
mkdir "$tmp/make"
# As root, the steps of a normal user run as $other on the copy of the
# tree, which it owns; they are skipped, with a line, when it cannot reach
# the copy (a TMPDIR inside a private folder).
as_user=()
as_user_steps=yes
if [ "$(id -u)" -eq 0 ]; then
  chown -R "$other" "$tree" "$tmp/make"
  as_user=(runuser -u "$other" --)
  if ! "${as_user[@]}" test -x "$tree/scripts/deps.sh"; then
    echo "SKIP: $other cannot reach $tmp (is TMPDIR private?); the steps of a normal user are left out"
    as_user_steps=
  fi
fi
if [ -n "$as_user_steps" ]; then
"${as_user[@]}" env PATH="$tmp/fakebin:$PATH" make -C "$tree" --no-print-directory install \
  BUILD=b JOBS="$jobs" CMAKE_FLAGS=-DTARQ_WERROR=OFF PREFIX=/opt/tarq DESTDIR="$tmp/make" \
  >"$tmp/make.log" 2>&1 ||
  { cat "$tmp/make.log"; fail "make install as a normal user"; }
if grep -q 'apt-get\|Debian packages' "$tmp/make.log"; then
  fail "make install asked for packages: $(cat "$tmp/make.log")"
fi
grep -qx libpng-dev "$tmp/asked" || fail "make install did not check the build packages"
for p in $test_packages; do
  if grep -qx "$p" "$tmp/asked"; then fail "make install checked the test package $p"; fi
done

# The same files, the same texts, the same links.
[ "$(listing "$tmp/make/opt/tarq")" = "$expected" ] ||
  fail "make install installed:"$'\n'"$(listing "$tmp/make/opt/tarq")"
for f in share/man/man1/tarq.1 share/doc/tarq/TARQ.DOC share/doc/tarq/LICENSE \
  share/doc/tarq/CHANGELOG.md $(cd "$src/examples" && printf 'share/doc/tarq/examples/%s\n' *); do
  cmp "$prefix/$f" "$tmp/make/opt/tarq/$f" || fail "$f differs"
done
for program in tarq tarq87; do
  [ "$("$prefix/bin/$program" --version)" = "$("$tmp/make/opt/tarq/bin/$program" --version)" ] ||
    fail "$program differs"
done

# deps.sh as a normal user, from the copy the user owns (the source tree
# may be in a folder only root can reach): a missing build package stops
# it with the apt-get line; the test list is checked only when asked for.
deps=$tree/scripts/deps.sh
"${as_user[@]}" env PATH="$tmp/fakebin:$PATH" "$deps" >/dev/null ||
  fail "deps.sh fails on missing test packages"
if out=$("${as_user[@]}" env PATH="$tmp/fakebin:$PATH" "$deps" --test); then
  fail "deps.sh --test passes without the test packages"
fi
grep -q "sudo apt-get install .*libgtest-dev" <<<"$out" || fail "deps.sh --test said: $out"
if out=$("${as_user[@]}" env PATH="$tmp/fakebin:$PATH" TARQ_FAKE_MISSING=libpng-dev "$deps"); then
  fail "deps.sh passes without libpng-dev"
fi
[ "$out" = "TARQ needs these Debian packages. Install them with:"$'\n'"  sudo apt-get install libpng-dev" ] ||
  fail "deps.sh without libpng-dev said: $out"
fi

# Run as root, once more from a copy in a private folder, as a clone in
# /root is, and once as a normal user from a copy that user owns. The
# copies run only the checks above.
if [ "$(id -u)" -eq 0 ] && [ -z "${TARQ_PACKAGING_COPY:-}" ]; then
  private=$(mktemp -d)
  trap 'rm -rf "$tmp" "$private"' EXIT
  chmod 700 "$private"
  tar -C "$tmp/source" -cf - . | tar -C "$private" -xf -
  TARQ_PACKAGING_COPY=1 "$private/tests/packaging/install_test.sh" "$jobs" >"$tmp/private.log" 2>&1 ||
    { cat "$tmp/private.log"; fail "from a copy in a private folder, as root"; }
  if [ -n "$as_user_steps" ]; then
    mkdir "$tmp/user"
    tar -C "$tmp/source" -cf - . | tar -C "$tmp/user" -xf -
    chown -R "$other" "$tmp/user"
    runuser -u "$other" -- env TARQ_PACKAGING_COPY=1 "$tmp/user/tests/packaging/install_test.sh" "$jobs" \
      >"$tmp/user.log" 2>&1 || { cat "$tmp/user.log"; fail "from a copy of its own, as $other"; }
  fi
  echo "passes from a private folder as root and as $other"
fi
echo "installed the same files both ways; hardened; make install needs only the build packages"
