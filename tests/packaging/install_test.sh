#!/usr/bin/env bash
# The package a distribution makes: on a copy of the tree as a fresh clone
# has it, a plain CMake build with the distribution's CXXFLAGS and LDFLAGS
# installs the same files as `make install`; the programs are hardened;
# `make install` as a normal user, with the test packages missing, checks
# only the build packages and works.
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

# The tracked and new files of the tree, without what git ignores.
tree=$tmp/tree
mkdir "$tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -C "$tree" -xf -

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
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$tree" "$tmp/make"
  as_user=(runuser -u nobody --)
fi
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
for f in share/man/man1/tarq.1 share/doc/tarq/TARQ.DOC $(cd "$src/examples" && printf 'share/doc/tarq/examples/%s\n' *); do
  cmp "$prefix/$f" "$tmp/make/opt/tarq/$f" || fail "$f differs"
done
for program in tarq tarq87; do
  [ "$("$prefix/bin/$program" --version)" = "$("$tmp/make/opt/tarq/bin/$program" --version)" ] ||
    fail "$program differs"
done

# deps.sh as a normal user: a missing build package stops it with the
# apt-get line; the test list is checked only when asked for.
"${as_user[@]}" env PATH="$tmp/fakebin:$PATH" "$src/scripts/deps.sh" >/dev/null ||
  fail "deps.sh fails on missing test packages"
if out=$("${as_user[@]}" env PATH="$tmp/fakebin:$PATH" "$src/scripts/deps.sh" --test); then
  fail "deps.sh --test passes without the test packages"
fi
grep -q "sudo apt-get install .*libgtest-dev" <<<"$out" || fail "deps.sh --test said: $out"
if out=$("${as_user[@]}" env PATH="$tmp/fakebin:$PATH" TARQ_FAKE_MISSING=libpng-dev "$src/scripts/deps.sh"); then
  fail "deps.sh passes without libpng-dev"
fi
[ "$out" = "TARQ needs these Debian packages. Install them with:"$'\n'"  sudo apt-get install libpng-dev" ] ||
  fail "deps.sh without libpng-dev said: $out"
echo "installed the same files both ways; hardened; make install needs only the build packages"
